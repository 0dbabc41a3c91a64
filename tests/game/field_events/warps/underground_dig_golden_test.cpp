// A dig in the real window: down the trip's way on a save that asks for new
// dig sites and has never dug, the player faces a generated site and
// presses A (the host's answers relayed over the seam): the offer and its
// yes/no; yes: the dig screen with its three items and no rocks, the count
// and first-dig messages; scripted touches uncover an item (after its
// flash), the items are announced and put into the lists, the records
// counted, the field comes back and the site is gone from memory and save.
// Then a second dig (rocks, two to four items) until the wall gives way,
// and a sphere buried earlier dug up with A.
#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/warps/map_change.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/link/room/comm_player.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "reg/reg_display.h"
#include "game/underground/buried_spheres.h"
#include "game/underground/dig_screen.h"
#include "game/underground/dig_sites.h"
#include "game/underground/dig_wall.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_radar.h"
#include "game/underground/underground_visit.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/input_registers.h"
#include "support/land_data_builder.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"
#include "support/underground_dig_data.h"
#include "support/underground_effect_archive.h"
#include "support/underground_radar_data.h"
#include "support/underground_seam.h"
#include "support/underground_trip_tree.h"
#include "support/underground_trip_walk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// Plays a whole visit with scripted input in a forked child, which prints one line per checkpoint,
// while the parent checks the exit code and those lines. Commands the player sends pile up in the
// seam's list, and Relay, run from the frame hook, passes them to their handlers, so requests,
// offers and strikes take effect as frames run. The steps depend on their order: later ones reuse
// the save block, message box and wall pointer fetched earlier, and the sent list is never emptied
// in between. Three pictures are compared, and each mismatch adds one to the child's exit code.
constexpr u32 kWallColumn = 8;

// The trip's tree; the underground's land has a wall down column 8 of
// every block with walkable ground on both sides.
test::FieldDataTree DigTree()
{
    test::FieldDataTree tree = test::UndergroundTripTree();
    test::LandDataParts walls;
    for (u32 z = 0; z < 32; z++) {
        // Attributes are stored row by row, 32 tiles to a row, so the wall tile of row 2 is at 2 *
        // 32 + 8 = 72. The other tiles keep the builder's defaults.
        walls.attributes[z * 32 + kWallColumn] = 0x8000;
    }
    // Only entry 20 of the trip's tree is replaced; the rest stays as the way down needs it.
    tree.landData[20] = test::BuildLandData(walls);
    return tree;
}

std::map<u32, std::vector<u8>> DigBanks()
{
    // The fillers exist so that an entry's index equals the message number asked for: with 125
    // entries, 124 is the last one.
    std::vector<test::Codes> question(125, test::GameText("x"));
    question[124] = test::GameText("GO DOWN");
    std::vector<test::Codes> words(120, test::GameText("x"));
    words[19] = test::GameText("DIG HERE?");
    // The number in braces is the placeholder that the game fills in when it shows the message.
    words[62] = test::UndergroundText("ITEMS: ", { 0 });
    words[85] = test::GameText("TAP THE WALL");
    words[64] = test::GameText("ALL FOUND");
    words[17] = test::UndergroundText("FOUND ", { 2 });
    // Entry 69 is the first of the two messages the sphere step expects. The second, 75, keeps its
    // filler text, as that step checks entry numbers and takes no picture.
    words[69] = test::UndergroundText("SPHERE ", { 1 });
    words[63] = test::GameText("IT FELL");
    words[65] = test::GameText("FULL");
    // All 70 entries read the same, so text taken from this bank does not depend on which entry is
    // asked for.
    std::vector<test::Codes> names(70, test::GameText("THING"));
    return { { 221, test::BuildMessageBank(question, 0x2345) },
        { UNDERGROUND_MESSAGE_BANK, test::BuildMessageBank(words, 0x1234) },
        { 629, test::BuildMessageBank(names, 0x3456) } };
}

// The host's side over the seam: every command the own player sent is
// handed to the host's handler (the own id is the host's, 0).
struct Relay {
    // Index of the first command not yet passed on. It only grows, so a command is relayed once
    // while the list keeps its history, from which the test later counts the dig ends. The seam
    // must not be emptied while a Relay is in use, or the index would point past the new commands.
    size_t done = 0;
    void operator()()
    {
        auto &sent = test::Seam().sent;
        // The size is read again on each pass, because a handler may send a command itself; that
        // one is then relayed in the same call.
        while (done < sent.size()) {
            // Taken as a copy: if a handler sends, the list can grow and move its elements, and a
            // reference or the data pointer into it would no longer hold.
            const test::SentCommand c = sent[done++];
            const u32 size = static_cast<u32>(c.data.size());
            const void *data = c.data.data();
            switch (c.command) {
            case UNDERGROUND_CMD_ACTION_REQUEST: UndergroundVisit_HandleActionRequest(0, size, data, nullptr); break;
            case UNDERGROUND_CMD_DIG_OFFER: UndergroundDig_HandleOffer(0, size, data, nullptr); break;
            case UNDERGROUND_CMD_DIG_ANSWER: UndergroundDig_HandleOfferAnswer(0, size, data, nullptr); break;
            case UNDERGROUND_CMD_DIG_START: UndergroundDig_HandleDigStart(0, size, data, nullptr); break;
            case UNDERGROUND_CMD_DIG_END: UndergroundDig_HandleDigEnd(0, size, data, nullptr); break;
            case UNDERGROUND_CMD_DIG_STRIKE: UndergroundDig_HandleStrike(0, size, data, nullptr); break;
            case UNDERGROUND_CMD_SPHERE_DIG_UP: UndergroundSpheres_HandleDigUp(0, size, data, nullptr); break;
            // Other commands are passed over but still counted, so they do not hold up the ones
            // behind them.
            default: break;
            }
        }
    }
};

TEST(UndergroundDigGolden, AFirstDigFromTheOfferToTheListsAndBack)
{
    test::TempDir dir;
    // The parent sees only the child's exit code and output, so the child prints its findings
    // instead of using gtest checks.
    test::ChildResult child = test::ForkRun(
        [] {
            test::FieldOverlayScope overlays;
            test::SceneWindow scene;
            const test::FieldDataTree tree = DigTree();
            test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, DigBanks());
            test::WriteUndergroundRadarGraphics();
            test::WriteUndergroundEffectArchive();
            test::WriteUndergroundDigGraphics();
            if (!scene.OpenWindowOn(tree)) {
                return 90;
            }
            // Emptied before the link is set and before Relay starts counting at 0, so index and
            // list begin together.
            test::Seam() = {};
            UndergroundLink_Set(&test::kSeamLink);
            Relay relay;
            // The window's own hook is kept and called last, so it still runs after sound, fade
            // and relayed commands have moved on. The relay is captured by reference because its
            // index has to carry over from frame to frame.
            const std::function<void()> host = scene.afterFrame;
            scene.afterFrame = [host, &relay] {
                Sound_Update();
                BlendFade_Update();
                relay();
                host();
            };
            Input_SetTouchAutoSampling(1);
            scene.RunUntilOpen(60);
            // A sphere buried on an earlier visit, grown since.
            UndergroundBlock_SetBuriedSphere(UndergroundBlock_Get(scene.field->saveData), 0, { 110, 120, 20, 5, 2 });
            // The sphere is written to the save before the trip starts, so the visit made on the
            // way finds it there. The last part of the test digs it up at 110, 120.
            test::StartTheTripDown(scene);
            // Runs frames until done holds or the limit is reached, and returns how many ran, 0 if
            // it held at once. A is down on odd frames and up on even ones, so each is a fresh
            // press and messages are moved on along the way; a limit of 60 gives up to 30 presses.
            // Reaching the limit raises no error, so the lines printed afterwards have to show
            // whether the state was reached.
            auto until = [&](const std::function<bool()> &done, int limit) {
                int frames = 0;
                for (; !done() && frames < limit; ++frames) {
                    scene.Frame(frames % 2 == 0 ? std::vector<SimButton> {} : std::vector<SimButton> { SIM_BUTTON_A });
                }
                return frames;
            };
            auto radar = [&] { return test::TripRadar(scene); };
            // Both halves matter: the trip's task must be over, and the radar must exist and be
            // running. The null check comes first because there may be no radar yet during the
            // trip.
            until([&] {
                return !FieldSystem_HasTask(scene.field) && radar() != nullptr && radar()->state == UNDERGROUND_RADAR_RUNNING;
            }, 900);
            UndergroundBlock *block = UndergroundBlock_Get(scene.field->saveData);
            // Regenerate 0 shows that the save's request for new sites was met on the way down,
            // and dug 0 that the coming dig still counts as the first.
            std::printf("down: visit %d sites %u regenerate %d dug %d\n", UndergroundVisit_Get() != nullptr ? 1 : 0,
                UndergroundDig_CountSites(), UndergroundBlock_NeedsRegeneration(block) ? 1 : 0,
                UndergroundBlock_HasDug(block) ? 1 : 0);
            // The nearest site; the player steps left of it, facing it.
            const DigSite *site = nullptr;
            for (u32 i = 0; i < DIG_SITE_COUNT; i++) {
                const DigSite *s = UndergroundDig_GetSite(i);
                // A slot with x at -1 holds no site. Distance is counted in steps along both axes:
                // from 10, 10 a site at 13, 12 is 3 + 2 = 5 away. On a tie the earlier slot stays,
                // as the comparison is strict.
                if (s->x != -1 && (site == nullptr || std::abs(s->x - PlayerAvatar_GetX(scene.Avatar())) + std::abs(s->z - PlayerAvatar_GetZ(scene.Avatar()))
                        < std::abs(site->x - PlayerAvatar_GetX(scene.Avatar())) + std::abs(site->z - PlayerAvatar_GetZ(scene.Avatar())))) {
                    site = s;
                }
            }
            if (site == nullptr) {
                // Like 90 above, 4 cannot be taken for the normal result, which counts at most 3
                // mismatched pictures.
                return 4;
            }
            // The position is copied out because the dig removes the site, and the checks
            // afterwards still ask about its old place.
            const s16 siteX = site->x;
            const s16 siteZ = site->z;
            // The player steps left of a tile, facing it. The host's view of
            // the own player comes over the link, which the seam does not
            // carry: it is set as the host would hold it.
            auto face = [&](s32 x, s32 z) {
                // The map made after a dig has its own figure.
                MapObject_SetTilePositionAndDirection(PlayerAvatar_GetMapObject(scene.Avatar()), x - 1, 0, z, 3);
                // The avatar gets the direction as well as its map object, so the two agree. 3
                // faces right, from x - 1 towards the target at x.
                PlayerAvatar_SetDirection(scene.Avatar(), 3);
                // Frames without buttons let the move settle and make the next A a fresh press.
                for (int i = 0; i < 30; ++i) {
                    scene.Frame();
                }
                CommPlayerMan *man = CommPlayer_GetMan();
                if (man != nullptr) {
                    // For the target 110, 120 this stores 109, 120 and direction 3. Both records
                    // get the same values, so the host's view matches where the figure stands.
                    man->ruling[0] = { static_cast<u16>(x - 1), static_cast<u16>(z), 3, 0, 0, 0 };
                    man->shown[0] = man->ruling[0];
                    man->inputState[0] = 1;
                    man->movable[0] = 1;
                }
            };
            face(siteX, siteZ);
            scene.Frame({ SIM_BUTTON_A });
            const int offered = until([&] { return UndergroundDig_IsOfferOpen() != 0; }, 60);
            // No buttons here: the text gets time to print, and an A would answer the yes/no
            // before the picture is taken.
            for (int i = 0; i < 60; ++i) {
                scene.Frame();
            }
            // This pointer is read again after each dig, so it relies on the visit keeping its
            // boxes while the dig screen comes and goes.
            UndergroundMessageBox *box = UndergroundVisit_Get()->boxes[0];
            std::printf("offer after %d frames: message %u\n", offered, UndergroundMessageBox_GetLastEntry(box));
            int failures = scene.Compare(__FILE__, "underground_dig_offer.png") != 0;
            scene.Press(SIM_BUTTON_A);
            // The wall's generator starts from the clock; the picture needs
            // the same wall each run.
            bool seeded = false;
            const int started = until([&] {
                // The seed is written once, while the state is 0 to 3: below 0 there is no screen
                // yet. The flag is printed and expected to be 1, so a run that missed these states
                // fails instead of comparing a random wall.
                if (!seeded && DigScreen_GetState() >= 0 && DigScreen_GetState() < 4) {
                    UndergroundDig_GetWall()->random.state = 0x1234'5678;
                    seeded = true;
                }
                return DigScreen_GetState() == 12;
            }, 600);
            // The three items take slots 0 to 2, so slot 3 is the first that could hold a rock,
            // and no def there means there are none. Site kept 0 and saved 0 show that the site is
            // given up as soon as the dig opens, not when it ends.
            std::printf("screen after %d frames: seeded %d items %u rocks %d site kept %u saved %d\n", started,
                seeded ? 1 : 0, DigScreen_GetItemCount(), UndergroundDig_GetWall()->pieces[3].def != nullptr ? 1 : 0,
                UndergroundDig_HasSiteAt(siteX, siteZ), [&] {
                    // Searches every saved slot for the old position, since the save keeps its own
                    // list apart from the sites in memory.
                    for (u32 slot = 0; slot < UNDERGROUND_DIG_SITES; slot++) {
                        u16 x = 0;
                        u16 z = 0;
                        UndergroundBlock_GetDigSite(block, slot, &x, &z);
                        if (x == siteX && z == siteZ) {
                            return 1;
                        }
                    }
                    return 0;
                }());
            // Waits without buttons until the message is fully printed, so the picture does not
            // catch half a line.
            for (int i = 0; i < 300 && UndergroundMessageBox_IsPrinting(box) != 0; ++i) {
                scene.Frame();
            }
            failures += scene.Compare(__FILE__, "underground_dig_wall.png") != 0;
            // The wall is where the touches come from, the lower screen.
            auto mainOnTop = [] { return (DisplayRegisters.powcnt & POWCNT_MAIN_ON_TOP) != 0 ? 1 : 0; };
            std::printf("wall: main engine on top %d\n", mainOnTop());
            auto touch = [&](u16 x, u16 y) {
                // One frame down and one frame up, so each call is a separate tap and not part of
                // a long hold.
                test::SetTouch(x, y, 1);
                scene.Frame();
                test::SetTouch(0, 0, 0);
                scene.Frame();
            };
            touch(100, 100);
            // strikeItem taps only in the play state, so this line tells where a run that uncovers
            // nothing came to a stop.
            std::printf("play: state %d\n", DigScreen_GetState());
            DigWall *wall = UndergroundDig_GetWall();
            // Item 1 first, then the others, light strikes on cells with layers.
            auto strikeItem = [&](u32 slot) {
                // One pass taps each covered cell of the item once, and up to four passes wear
                // down cells with several layers. The state is checked before every tap because
                // the dig can end in the middle of a pass.
                for (int pass = 0; pass < 4 && DigScreen_GetState() == DIG_SCREEN_PLAY_STATE; ++pass) {
                    for (u32 r = 0; r < DIG_ROWS; r++) {
                        for (u32 c = 0; c < DIG_COLUMNS; c++) {
                            if (DigScreen_GetState() == DIG_SCREEN_PLAY_STATE && wall->itemGrid[r][c] == slot
                                && wall->layerGrid[r][c] != 0) {
                                // Cells are 16 pixels square and the grid starts 32 pixels down;
                                // the extra 8 aims at the middle. Row 2, column 5 is tapped at 88,
                                // 72.
                                touch(static_cast<u16>(16 * c + 8), static_cast<u16>(16 * r + 40));
                            }
                        }
                    }
                }
            };
            strikeItem(1);
            // Quiet frames let the flash of the uncovered item pass before the picture.
            for (int i = 0; i < 20; ++i) {
                scene.Frame();
            }
            // The item grid counts from 1 and the pieces from 0, so grid value 1 belongs to
            // pieces[0].
            std::printf("item 1 uncovered %d gauge %d\n", wall->pieces[0].uncovered != 0 ? 1 : 0, wall->gauge);
            failures += scene.Compare(__FILE__, "underground_dig_found.png") != 0;
            strikeItem(2);
            strikeItem(3);
            std::vector<u32> messages;
            u32 asked = UndergroundMessageBox_GetAskedCount(box);
            // No buttons are pressed: the announcements have to run through and the screen has to
            // close, which is state -1, by themselves within the limit.
            for (int i = 0; i < 1'200 && DigScreen_GetState() != -1; ++i) {
                scene.Frame();
                // A changed count marks a new message even when the same entry is asked for twice
                // in a row, which comparing entries would miss.
                if (UndergroundMessageBox_GetAskedCount(box) != asked) {
                    asked = UndergroundMessageBox_GetAskedCount(box);
                    messages.push_back(UndergroundMessageBox_GetLastEntry(box));
                }
            }
            std::string shown;
            for (u32 m : messages) {
                shown += " " + std::to_string(m);
            }
            // The goods functions take the same save block under another type. The cast copies
            // nothing, so counts read through it follow later changes.
            auto *goods = reinterpret_cast<UndergroundData *>(block);
            std::printf("messages%s\n", shown.c_str());
            std::printf("field: main engine on top %d\n", mainOnTop());
            // Lists and records are summed over their kinds, so the expected 3 and 3 do not depend
            // on how the three items split between spheres and the rest.
            std::printf("back: screen %d lists %u records %u dug %d site %u end %zu map %d\n", DigScreen_GetState(),
                Underground_CountSpheres(goods) + Underground_CountTreasures(goods),
                UndergroundBlock_GetRecord(block, UNDERGROUND_RECORD_SPHERES_DUG)
                    + UndergroundBlock_GetRecord(block, UNDERGROUND_RECORD_FOSSILS_DUG)
                    + UndergroundBlock_GetRecord(block, UNDERGROUND_RECORD_TREASURES_DUG),
                UndergroundBlock_HasDug(block) ? 1 : 0, UndergroundDig_HasSiteAt(siteX, siteZ),
                test::Seam().Sent(UNDERGROUND_CMD_DIG_END).size(),
                FieldSystem_IsMapProcessRunning(scene.field) ? 1 : 0);
            // A second dig: rocks and two to four items; heavy strikes until
            // the wall gives way.
            const DigSite *second = nullptr;
            // Any remaining site will do, as face puts the player straight beside it.
            for (u32 i = 0; i < DIG_SITE_COUNT && second == nullptr; i++) {
                if (UndergroundDig_GetSite(i)->x != -1) {
                    second = UndergroundDig_GetSite(i);
                }
            }
            // Without a site nothing is printed, and the parent then stops at its search for the
            // missing line.
            if (second != nullptr) {
                face(second->x, second->z);
                scene.Frame({ SIM_BUTTON_A });
                until([&] { return UndergroundDig_IsOfferOpen() != 0; }, 60);
                for (int i = 0; i < 30; ++i) {
                    scene.Frame();
                }
                scene.Press(SIM_BUTTON_A);
                until([&] { return DigScreen_GetState() == DIG_SCREEN_PLAY_STATE; }, 600);
                u32 rocks = 0;
                // Rocks are looked for in the slots behind the items. Their number can vary, so
                // only whether there are any is printed.
                for (u32 i = DigScreen_GetItemCount(); i < DIG_SLOTS; i++) {
                    rocks += wall->pieces[i].def != nullptr && wall->pieces[i].item >= DIG_FIRST_ROCK ? 1 : 0;
                }
                std::printf("second: items %u rocks %d\n", DigScreen_GetItemCount(), rocks > 0 ? 1 : 0);
                // The strikes below reach x 200 at most; this tap lies to the right of them and
                // picks the heavy strikes.
                touch(232, 80);
                for (u32 n = 0; n < 40 && DigScreen_GetState() == DIG_SCREEN_PLAY_STATE; n++) {
                    // Column and row advance together and wrap at 13 and 10, which share no
                    // factor, so the 40 taps fall on 40 different cells: n = 12 gives 200, 72 and
                    // n = 13 gives 8, 88.
                    touch(static_cast<u16>(16 * (n % 13) + 8), static_cast<u16>(16 * (n % 10) + 40));
                }
                until([&] { return DigScreen_GetState() == -1; }, 1'500);
                std::printf("second back: screen %d gauge %d end %zu\n", DigScreen_GetState(), wall->gauge,
                    test::Seam().Sent(UNDERGROUND_CMD_DIG_END).size());
            }
            // The buried sphere, dug up with A.
            face(110, 120);
            messages.clear();
            asked = UndergroundMessageBox_GetAskedCount(box);
            // The digs may have added spheres already, so only the difference from this count
            // tells whether the buried one arrived.
            const u32 spheresBefore = Underground_CountSpheres(goods);
            // Two messages alone are not enough to stop: the digging up must also be over before
            // the lists are read.
            for (int i = 0; i < 400 && (messages.size() < 2 || UndergroundSpheres_IsDiggingUp()); ++i) {
                // A is down on frames 0, 4, 8 and so on, with three free frames between presses.
                scene.Frame(i % 4 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
                if (UndergroundMessageBox_GetAskedCount(box) != asked) {
                    asked = UndergroundMessageBox_GetAskedCount(box);
                    messages.push_back(UndergroundMessageBox_GetLastEntry(box));
                }
            }
            shown.clear();
            for (u32 m : messages) {
                shown += " " + std::to_string(m);
            }
            // The new sphere is the last in the list, so its size is at count - 1. If nothing was
            // added the size prints as 0, which also avoids an index below zero.
            std::printf("sphere:%s buried %u list +%u size %u\n", shown.c_str(), UndergroundSpheres_HasSphereAt(110, 120),
                Underground_CountSpheres(goods) - spheresBefore,
                Underground_CountSpheres(goods) > spheresBefore ? block->sphereSizes[Underground_CountSpheres(goods) - 1] : 0u);
            std::printf("failures %d\n", failures);
            // Flushed before the cleanup, so the report reaches the parent whatever happens while
            // the scene is taken down.
            std::fflush(stdout);
            Input_SetTouchAutoSampling(0);
            test::ReleaseAllInput();
            UndergroundLink_Set(nullptr);
            return failures;
        },
        300);
    // Without a normal exit the exit code below would mean nothing.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("regenerate 0 dug 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("message 19\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("seeded 1 items 3 rocks 0 site kept 0 saved 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("item 1 uncovered 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("wall: main engine on top 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("field: main engine on top 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("back: screen -1 lists 3 records 3 dug 1 site 0 end 1 map 1\n"), std::string::npos)
        << child.output;
    const size_t second = child.output.find("second: items ");
    ASSERT_NE(second, std::string::npos) << child.output;
    // The searched text is 14 characters long, so the digit of the item count stands right behind
    // it. One digit is enough, as only 2 to 4 pass.
    const u32 items = static_cast<u32>(child.output[second + 14] - '0');
    EXPECT_GE(items, 2u) << child.output;
    EXPECT_LE(items, 4u) << child.output;
    EXPECT_NE(child.output.find(" rocks 1\n"), std::string::npos) << child.output;
    // Gauge 0 is the wall given way, and end 2 counts both digs, as the sent list still holds the
    // first one.
    EXPECT_NE(child.output.find("second back: screen -1 gauge 0 end 2\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("sphere: 69 75 buried 0 list +1 size 25\n"), std::string::npos) << child.output;
}

} // namespace
