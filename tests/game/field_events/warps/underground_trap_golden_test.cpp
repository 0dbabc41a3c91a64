// Traps in the real window, alone (the host's and the player's commands
// relayed over the seam): saved natural traps beside the landing spot; the
// player stands on a push trap: the burst, message 70 with the trap's name,
// command 38 after the opening, the host's push of 27 tiles, the end and the
// escape news; then an alert: its text on the radar's ticker, no escape
// text; a sink: sunk into model 32 until eight turns free him; a twist: 30
// steps with reversed keys; then a fifth trap disarmed with A into the bag
// (message 18). Each saved entry is cleared at once.
#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/field/map/terrain_heights.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/warps/map_change.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/link/comm.h"
#include "game/link/comm_frame.h"
#include "game/link/comm_keys.h"
#include "game/link/room/comm_player.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/underground/buried_spheres.h"
#include "game/underground/trap_games.h"
#include "game/underground/trap_manager.h"
#include "mic/mic.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_radar.h"
#include "game/underground/underground_visit.h"
#include "game/system/text/string.h"
#include "support/field_effect_archive.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/input_registers.h"
#include "support/land_data_builder.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"
#include "support/trap_game_archive.h"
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

// The dig site's tile, shared by both places that must agree on it: TrapTree walls this tile, and
// PlayTrapGames enters it as dig site 0 of the save. Changed apart, the saved site would no longer
// lie in a wall.
constexpr u16 kSiteX = 41;
constexpr u16 kSiteZ = 121;

// Builds on the tree of the plain trip down and replaces its underground matrix, two land members
// and two effect models, so whatever the walk down needs stays as the trip tests have it.
test::FieldDataTree TrapTree()
{
    test::FieldDataTree tree = test::UndergroundTripTree();
    // One wall tile, a dig site, beside where the ping lands: (41, 121), in
    // block (1, 3) whose land is 21.
    std::vector<u16> underLand(256, 20);
    // The matrix is 16 blocks wide with 32 tiles to a block: 121 / 32 = 3 and 41 / 32 = 1 give
    // entry 3 * 16 + 1 = 49. The other 255 entries keep land 20, which is built from default
    // parts.
    underLand[kSiteZ / 32 * 16 + kSiteX / 32] = 21;
    tree.matrices.back() = test::BuildMatrixMember({ 16, 16, "under", {}, {}, underLand });
    tree.landData[20] = test::BuildLandData(test::LandDataParts {});
    test::LandDataParts walled;
    // The tile's place inside its block: 121 % 32 = 25 and 41 % 32 = 9, so attribute 25 * 32 + 9 =
    // 809 is the one that blocks.
    walled.attributes[kSiteZ % 32 * 32 + kSiteX % 32] = TILE_ATTRIBUTE_COLLISION;
    // The list is only ever grown: a tree that already holds more lands keeps them, and a shorter
    // one gets the slot 21 that is written next.
    if (tree.landData.size() < 22) {
        tree.landData.resize(22);
    }
    tree.landData[21] = test::BuildLandData(walled);
    // The burst a yellow square over the player, the sink's model 32 a wide
    // brown one on the ground.
    tree.fieldEffects = test::FieldEffectArchiveMembers();
    // The colours are 15-bit with red in the low bits: 0x03FF is red 31, green 31, blue 0, and
    // 0x0935 is red 21, green 9, blue 2. The two differ strongly, so the goldens tell burst and
    // sink apart.
    tree.fieldEffects[58] = test::ColouredSquareModel(10, 4 * 4096, 0x03FF);
    tree.fieldEffects[25] = test::ColouredSquareModel(8, 4096 / 2, 0x0935);
    return tree;
}

// Each bank is filled with a dummy word first and then only the entries the tests show are set, so
// a wrong message number appears in a golden as a bare x or TRAP instead of reading past the bank.
std::map<u32, std::vector<u8>> TrapBanks()
{
    // Entry 124 is the last of the 125, so the bank has to stay at least this long for the
    // question's text to have a place.
    std::vector<test::Codes> question(125, test::GameText("x"));
    question[124] = test::GameText("GO DOWN");
    std::vector<test::Codes> words(140, test::GameText("x"));
    words[TRAP_MSG_CAUGHT] = test::UndergroundText("CAUGHT IN A ", { 0 });
    words[TRAP_MSG_FOUND] = test::UndergroundText("FOUND A ", { 3 });
    // Slot 0 takes the player's name. PlayTrapGames searches the ticker for the finished text, GOT
    // FREE: ME, so this wording and the name given to SeamPlayerArrives have to change together
    // with that search.
    words[TRAP_NEWS_ESCAPED] = test::UndergroundText("GOT FREE: ", { 0 });
    words[TRAP_NEWS_ALERT] = test::UndergroundText("ALERT! ", { 0 });
    words[UNDERGROUND_MSG_ARRIVED] = test::UndergroundText("HELLO ", { 1 });
    words[77] = test::UndergroundText("TOUCH TO GET FREE!");
    words[76] = test::UndergroundText("BLOW TO GET FREE!");
    // Indexed by trap kind: the kinds that the two saved lists use have names of their own, and
    // the others share TRAP. Both name banks below are built from this one list.
    std::vector<test::Codes> names(40, test::GameText("TRAP"));
    names[1] = test::GameText("PUSH TRAP");
    names[24] = test::GameText("ALERT TRAP");
    names[13] = test::GameText("TWIST TRAP");
    names[11] = test::GameText("SINK TRAP");
    names[19] = test::GameText("DUST TRAP");
    names[20] = test::GameText("ROCK TRAP");
    names[22] = test::GameText("BUBBLE TRAP");
    names[29] = test::GameText("LEAF TRAP");
    names[31] = test::GameText("BALLOON TRAP");
    return { { 221, test::BuildMessageBank(question, 0x2345) },
        { UNDERGROUND_MESSAGE_BANK, test::BuildMessageBank(words, 0x1234) },
        { 630, test::BuildMessageBank(names, 0x3456) }, { 631, test::BuildMessageBank(names, 0x4567) } };
}

// Both sides over the seam: the own id is the host's (0), so the player's
// commands go to the host's handlers and the host's to the player's.
struct Relay {
    // Index of the next sent command to deliver. It is kept between calls, so each command is
    // handled once although the seam's list is never emptied; clearing that list during a run
    // would leave this index past its end.
    size_t done = 0;
    // Holds every command in the order sent, also those without a handler below, so Count works
    // for commands that the relay does not deliver.
    std::vector<u32> seen;
    void operator()()
    {
        auto &sent = test::Seam().sent;
        // The size is read anew on each pass because a handler may itself send: a request answered
        // by the host puts its answer at the end of the list, and that answer is delivered in this
        // same call.
        while (done < sent.size()) {
            // A copy, not a reference: if the handler sends a command the list may grow and move,
            // and the data pointer handed to the handler would then point into freed memory.
            const test::SentCommand c = sent[done++];
            seen.push_back(c.command);
            const u32 size = static_cast<u32>(c.data.size());
            const void *data = c.data.data();
            using H = void (*)(u32, u32, const void *, void *);
            H handler = nullptr;
            switch (c.command) {
            case UNDERGROUND_CMD_ACTION_REQUEST: handler = UndergroundVisit_HandleActionRequest; break;
            case TRAP_CMD_PUSH_START: handler = TrapManager_HandlePushStart; break;
            case TRAP_CMD_DONE: handler = TrapManager_HandleTrapDone; break;
            case TRAP_CMD_CAUGHT: handler = TrapManager_HandleCaught; break;
            case TRAP_CMD_ENDED: handler = TrapManager_HandleTrapEnded; break;
            case TRAP_CMD_DISARMED: handler = TrapManager_HandleDisarmed; break;
            case UNDERGROUND_CMD_PING: handler = UndergroundVisit_HandlePing; break;
            case UNDERGROUND_CMD_PING_TRAPS: handler = UndergroundVisit_HandlePingTraps; break;
            case UNDERGROUND_CMD_PING_SITES: handler = UndergroundVisit_HandlePingSites; break;
            default: break;
            }
            if (handler != nullptr) {
                // The sender is link id 0 throughout, since host and player are the same person
                // here. The handlers get the raw bytes and their size, and the bytes live only
                // until this pass ends.
                handler(0, size, data, nullptr);
            }
        }
    }
    // Counts from the start of the run, not from the last call. The waits therefore compare with
    // running totals: the push ends as number 1, the alert as 2, the sink as 3 and the twist as 4.
    u32 Count(u32 command) const { return static_cast<u32>(std::count(seen.begin(), seen.end(), command)); }
};

TEST(UndergroundTrapGolden, NaturalTrapsCatchThePlayerAndOneIsDisarmed)
{
    test::TempDir dir;
    // The scene runs in a child process and reports in two ways: the exit code is the number of
    // goldens that differ, or 90 if the window did not open, and the printed lines carry the
    // measured values that the parent looks up below.
    test::ChildResult child = test::ForkRun(
        [] {
            test::FieldOverlayScope overlays;
            test::SceneWindow scene;
            const test::FieldDataTree tree = TrapTree();
            // The text banks, the radar's graphics and the effect archive are written before the
            // window is opened on the tree, so they are in place when the scene starts.
            test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, TrapBanks());
            test::WriteUndergroundRadarGraphics();
            test::WriteUndergroundEffectArchive();
            if (!scene.OpenWindowOn(tree)) {
                return 90;
            }
            // The seam is emptied before the link is set and the relay made, so the relay's index
            // 0 matches the start of the list.
            test::Seam() = {};
            UndergroundLink_Set(&test::kSeamLink);
            test::SeamPlayerArrives(0, "ME");
            Relay relay;
            // The scene's own callback is kept by value, because the lambda that replaces it still
            // has to call it at the end of each frame. The relay is captured by reference and must
            // outlive the last frame that is run.
            const std::function<void()> host = scene.afterFrame;
            // The seam's link is no real one: the host's movement step runs
            // here as the field runs it while linked, and the own frame's
            // direction key (with the trap's key effect) reaches the host as
            // link id 0's.
            scene.afterFrame = [host, &relay] {
                Sound_Update();
                BlendFade_Update();
                if (CommFrames *keys = CommSys_GetCurrentFrames(); keys != nullptr && !Comm_IsLinkActive()) {
                    // Only the low 15 bits come from the held keys. Bit 15 belongs to the key word
                    // itself and is left as the link code set it.
                    keys->keyWord = static_cast<u16>(keys->keyWord | (Input_HeldKeys() & 0x7FFF));
                    // The trap's effect is applied before the keys are packed, so the direction
                    // decoded for link id 0 is already the altered one. Packed first, the twist
                    // would not turn the player's steps round.
                    CommSys_ApplyKeyEffect(keys);
                    u8 header = 0;
                    CommSys_EncodeKeyHeader(keys, &header);
                    CommSys_DecodeKeyHeader(keys, 0, header);
                    // Drops this frame's keys and keeps bit 15. The keys are ORed in above, so
                    // without this a released direction would stay in the word and the player
                    // would walk on.
                    keys->keyWord &= 0x8000;
                }
                if (!Comm_IsLinkActive() && CommPlayer_GetMan() != nullptr) {
                    // The escape notice (command 40) goes through the link
                    // itself, not the seam: relayed here as it is sent.
                    CommPlayerMan *man = CommPlayer_GetMan();
                    // Read before the movement step, which counts it down: the fall from 2 to 1 is
                    // seen only by comparing both values, and it is passed on in just the one
                    // frame in which it happens.
                    const u8 escape = man->escapeCount[0];
                    CommPlayer_ArbitrateMoves();
                    if (escape == 2 && man->escapeCount[0] == 1) {
                        const u8 id = 0;
                        TrapManager_HandleSinkEscape(0, 1, &id, nullptr);
                    }
                }
                // Commands sent by the movement step just above are delivered in the same frame,
                // which is why a trap stepped on is reported as caught after 1.
                relay();
                host();
            };
            scene.RunUntilOpen(60);
            UndergroundBlock *block = UndergroundBlock_Get(scene.field->saveData);
            block->flags = 0;
            test::StartTheTripDown(scene);
            auto frames = [&](int n) { test::RunFrames(scene, n); };
            auto until = [&](const std::function<bool()> &done, int limit) { return test::RunFramesUntil(scene, done, limit); };
            auto radar = [&] { return test::TripRadar(scene); };
            // A answers the question before the trip.
            const int down = test::WalkDownToTheRadar(scene);
            // For the log of a failed run only; the parent does not look for this line.
            std::printf("down after %d: radar %d\n", down, radar() != nullptr ? 1 : 0);
            // The landing tile. All traps and standing places are given relative to it, so they
            // move along if the trip lands elsewhere.
            const s32 x0 = PlayerAvatar_GetX(scene.Avatar());
            const s32 z0 = PlayerAvatar_GetZ(scene.Avatar());
            // Natural traps 0-4 in the save, loaded as a group's start does.
            const struct {
                u8 kind;
                s32 dx;
                // The traps stand in one column, four tiles apart, so a player put on one of them
                // touches none of the others. The last is of kind 11 like the third, and that kind
                // is what the bag must hold at the end.
                s32 dz;
            } saved[] = { { 1, 0, 2 }, { 24, 0, 6 }, { 11, 0, 10 }, { 13, 0, 14 }, { 11, 0, 18 } };
            for (u32 n = 0; n < 5; n++) {
                block->naturalTrapKinds[n] = saved[n].kind;
                // A packed position takes three bytes, so entry n starts at byte 3 * n: the fifth
                // at byte 12.
                UndergroundBlock_PackPosition(block->naturalTrapPositions + 3 * n, static_cast<u16>(x0 + saved[n].dx),
                    static_cast<u16>(z0 + saved[n].dz));
            }
            // The traps are indexed from the save here, so the entries must be complete before
            // this call. The count printed next proves that all five were taken up.
            TrapManager_Reset(0);
            std::printf("loaded %u\n", TrapManager_CountIndexed());
            // The player stands on a tile; the host holds him there (his
            // position comes over the link, which the seam does not carry).
            auto standOn = [&](s32 x, s32 z, u32 facing) {
                // The player's place is kept twice: by his map object and avatar, which are drawn,
                // and by the host's records, which decide where he is. Both are set, or the two
                // would disagree on the next movement step.
                MapObject_SetTilePositionAndDirection(PlayerAvatar_GetMapObject(scene.Avatar()), x, 0, z, facing);
                PlayerAvatar_SetDirection(scene.Avatar(), facing);
                CommPlayerMan *man = CommPlayer_GetMan();
                if (man != nullptr) {
                    man->ruling[0] = { static_cast<u16>(x), static_cast<u16>(z), static_cast<u8>(facing), 0, 0, 0 };
                    // The shown place is set equal to the ruling one, so the jump to the new tile
                    // leaves no distance to be walked.
                    man->shown[0] = man->ruling[0];
                    man->present[0] = 1;
                    man->inputState[0] = 1;
                    man->movable[0] = 1;
                }
            };
            // Waits for an own trap of any kind, so the trap before must be over when the player
            // is put on the next one. A kind left standing would end this wait at once and be
            // printed as the new catch.
            auto caught = [&] {
                return until([&] { return TrapManager_Get() != nullptr && TrapManager_Get()->ownKind != 0; }, 30);
            };
            int failures = 0;
            // The push trap.
            standOn(x0, z0 + 2, 1);
            const int pushCaught = caught();
            frames(6);
            UndergroundMessageBox *box = UndergroundVisit_Get()->boxes[0];
            std::printf("push: caught after %d kind %u message %u saved %u\n", pushCaught, TrapManager_Get()->ownKind,
                UndergroundMessageBox_GetLastEntry(box), block->naturalTrapKinds[0]);
            // A differing picture adds one to the failures and the run goes on, so a single run
            // reports on all the goldens.
            failures += scene.Compare(__FILE__, "underground_trap_caught.png") != 0;
            const int started = until([&] { return relay.Count(TRAP_CMD_PUSH_START) != 0; }, 120);
            CommPlayerMan *man = CommPlayer_GetMan();
            // The 7 is the one frame until the catch plus the six run before the picture, so the
            // number counts from the moment he was put on the trap: a wait of 25 prints as 32.
            std::printf("push start after %d: slide %u\n", started + 7, man->slideCount[0]);
            // Taken as the push begins, while the whole slide is still to come; the distance
            // printed after the end is measured from here, without regard to its direction.
            const u16 startZ = man->ruling[0].z;
            until([&] { return relay.Count(TRAP_CMD_ENDED) != 0; }, 600);
            std::printf("push end: moved %d own %u escaped news %u\n", std::abs(man->ruling[0].z - startZ),
                TrapManager_Get()->ownKind, TrapManager_Get()->escapedNews[0]);
            frames(60);
            // The alert.
            standOn(x0, z0 + 6, 1);
            const int alertCaught = caught();
            // The push already counted one end, so the alert's is the second.
            const int ended = until([&] { return relay.Count(TRAP_CMD_ENDED) == 2; }, 300);
            std::printf("alert: caught after %d ended after %d saved %u escaped news %u\n", alertCaught, ended, block->naturalTrapKinds[1],
                TrapManager_Get()->escapedNews[0]);
            frames(120);
            failures += scene.Compare(__FILE__, "underground_trap_alert.png") != 0;
            // The sink: sunk into model 32 after the opening; eight changes
            // of direction and the escape jump free him.
            standOn(x0, z0 + 10, 1);
            const int sinkCaught = caught();
            until([&] { return TrapManager_Get()->effectRunning != 0 && TrapManager_Get()->effect.state == 7; }, 120);
            frames(4);
            std::printf("sink: caught after %d saved %u\n", sinkCaught, block->naturalTrapKinds[2]);
            failures += scene.Compare(__FILE__, "underground_trap_sunk.png") != 0;
            int turns = 0;
            for (int i = 0; i < 400 && relay.Count(TRAP_CMD_ENDED) < 3; ++i) {
                const u8 before = man->ruling[0].direction;
                // Left and right change every 12 frames: frames 0 to 11 hold left, 12 to 23 right.
                // Eight changes thus take about 8 * 12 = 96 frames, well inside the limit of 400.
                scene.Frame({ (i / 12) % 2 == 0 ? SIM_BUTTON_LEFT : SIM_BUTTON_RIGHT });
                // Counts changes in the direction the host holds, not key presses, so a press that
                // the host ignores is not counted as a turn.
                turns += man->ruling[0].direction != before ? 1 : 0;
            }
            frames(10);
            // The place is printed relative to the landing tile. The trap lay at 0, 10, so the
            // same numbers show that struggling did not carry him off it.
            std::printf("sink: turns %d ended %u own %u at %u %u\n", turns, relay.Count(TRAP_CMD_ENDED),
                TrapManager_Get()->ownKind, man->ruling[0].x - x0, man->ruling[0].z - z0);
            // The twist: the keys reversed for 30 steps.
            standOn(x0, z0 + 14, 1);
            const int twistCaught = caught();
            until([&] { return TrapManager_Get()->effectRunning != 0 && TrapManager_Get()->effect.state == 1; }, 120);
            const u16 twistZ = man->ruling[0].z;
            int steps = 0;
            for (int i = 0; i < 900 && relay.Count(TRAP_CMD_ENDED) < 4; ++i) {
                const u16 before = man->ruling[0].z;
                scene.Frame({ SIM_BUTTON_DOWN });
                // Counts frames in which the host's z changed. Steps and distance are printed side
                // by side: 30 tiles in 30 steps is possible only if each step was one tile and
                // none went the other way.
                steps += man->ruling[0].z != before ? 1 : 0;
            }
            std::printf("twist: caught after %d saved %u down pressed, moved up %d in %d steps, ended %u\n",
                twistCaught, block->naturalTrapKinds[3], twistZ - man->ruling[0].z, steps,
                relay.Count(TRAP_CMD_ENDED));
            // Down is still held from the last frame of the walk; it is let go before he is put in
            // front of the last trap.
            test::ReleaseAllInput();
            frames(30);
            // A with a trap in front: into the bag.
            standOn(x0, z0 + 17, 1);
            frames(10);
            scene.Frame({ SIM_BUTTON_A });
            until([&] { return relay.Count(TRAP_CMD_DISARMED) != 0; }, 60);
            frames(10);
            // Four traces of one disarming: the message, the kind in the first bag slot, the
            // emptied save entry and the map without a trap at that tile. A disarming that forgot
            // one of them would show here.
            std::printf("disarm: message %u bag %u saved %u trap %u\n", UndergroundMessageBox_GetLastEntry(box),
                block->trapBag[0], block->naturalTrapKinds[4],
                TrapManager_HasTrapAt(static_cast<u16>(x0), static_cast<u16>(z0 + 18)));
            std::printf("failures %d\n", failures);
            // The parent reads this text, so it is pushed out before the child ends and cannot
            // stay behind in the buffer.
            std::fflush(stdout);
            test::ReleaseAllInput();
            UndergroundLink_Set(nullptr);
            return failures;
        },
        300);
    // If the child crashed or ran out of time, the checks below would only repeat that, so the
    // test stops here and shows what was printed so far.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("loaded 5\n"), std::string::npos) << child.output;
    // The host's movement step catches in the next frame.
    EXPECT_NE(child.output.find("push: caught after 1 kind 1 message 70 saved 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("push start after 32: slide 27\n"), std::string::npos) << child.output;
    const size_t moved = child.output.find("push end: moved ");
    ASSERT_NE(moved, std::string::npos) << child.output;
    // The searched text is 16 characters long, so the number starts right behind it, and atoi
    // stops at the space that follows.
    EXPECT_EQ(std::atoi(child.output.c_str() + moved + 16), 27) << child.output;
    EXPECT_NE(child.output.find(" own 0 escaped news 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("alert: caught after 1 ended after "), std::string::npos) << child.output;
    // The frames until the alert's end are not fixed by the test, so the line is checked in two
    // pieces around that number. This second piece fits the alert's line alone.
    EXPECT_NE(child.output.find(" saved 0 escaped news 0\n"), std::string::npos) << child.output;
    // The sink: eight changes of direction free him where he was caught.
    EXPECT_NE(child.output.find("sink: caught after 1 saved 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("sink: turns 8 ended 3 own 0 at 0 10\n"), std::string::npos) << child.output;
    // The twist: down walks him up, 30 steps, then the end.
    EXPECT_NE(child.output.find("twist: caught after 1 saved 0 down pressed, moved up 30 in 30 steps, ended 4\n"),
        std::string::npos)
        << child.output;
    EXPECT_NE(child.output.find("disarm: message 18 bag 11 saved 0 trap 0\n"), std::string::npos) << child.output;
}

// The games of five saved natural traps, each won on the caught player's own
// screen: a stroke rubs half the cover away, 11 taps break the rock, seven
// bubbles pop, the leaves and the balloon are blown off by the fallback
// button (or, with samples, at the microphone's reply); each ends with
// command 41 and the escape news.
int PlayTrapGames(bool samples)
{
    test::FieldOverlayScope overlays;
    test::SceneWindow scene;
    const test::FieldDataTree tree = TrapTree();
    test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, TrapBanks());
    test::WriteUndergroundRadarGraphics();
    test::WriteUndergroundEffectArchive();
    test::WriteTrapGameArchive();
    // The run has its own exit codes besides the count of failures: 90 for no window, 91 for a
    // trap that opened no game and 93 for a ping without a display.
    if (!scene.OpenWindowOn(tree)) {
        return 90;
    }
    test::Seam() = {};
    UndergroundLink_Set(&test::kSeamLink);
    test::SeamPlayerArrives(0, "ME");
    Relay relay;
    const std::function<void()> host = scene.afterFrame;
    // Static, so the frame callback can read it without capturing it while the game loop below
    // switches it. Each run has its own child process and starts quiet.
    static bool sBlow = false;
    scene.afterFrame = [host, &relay, samples] {
        Sound_Update();
        BlendFade_Update();
        if (!Comm_IsLinkActive() && CommPlayer_GetMan() != nullptr) {
            CommPlayer_ArbitrateMoves();
        }
        relay();
        host();
        // The sampler's answer to the frame's request: loud or quiet.
        if (samples) {
            // The sample sits from bit 16 upwards, so loud is 120 << 16 = 0x780000 and quiet is 0.
            // It is sent after the scene's own callback, so a request made in this frame is
            // answered in the same one.
            MIC_PxiCallback(MIC_PXI_TAG, static_cast<u64>(sBlow ? 120 : 0) << 16, 0);
        }
    };
    Input_SetTouchAutoSampling(1);
    scene.RunUntilOpen(60);
    UndergroundBlock *block = UndergroundBlock_Get(scene.field->saveData);
    block->flags = 0;
    // The site lies on the tile that TrapTree walls. It is the single site that the ping at the
    // end has to find.
    UndergroundBlock_SetDigSite(block, 0, kSiteX, kSiteZ);
    test::StartTheTripDown(scene);
    auto frames = [&](int n) { test::RunFrames(scene, n); };
    auto until = [&](const std::function<bool()> &done, int limit) { return test::RunFramesUntil(scene, done, limit); };
    auto radar = [&] { return test::TripRadar(scene); };
    test::WalkDownToTheRadar(scene);
    const s32 x0 = PlayerAvatar_GetX(scene.Avatar());
    const s32 z0 = PlayerAvatar_GetZ(scene.Avatar());
    // The touch games come first and the two blowing games last, so the run with samples can
    // simply start at entry 3.
    const u8 kinds[5] = { 19, 20, 22, 29, 31 };
    for (u32 n = 0; n < 5; n++) {
        block->naturalTrapKinds[n] = kinds[n];
        UndergroundBlock_PackPosition(block->naturalTrapPositions + 3 * n, static_cast<u16>(x0), static_cast<u16>(z0 + 2 + 4 * n));
    }
    TrapManager_Reset(0);
    std::printf("loaded %u\n", TrapManager_CountIndexed());
    // Sets the drawn player and the host's records alike, as in the first test, and also gives the
    // host's leave to move back after the trap before.
    auto standOn = [&](s32 x, s32 z, u32 facing) {
        MapObject_SetTilePositionAndDirection(PlayerAvatar_GetMapObject(scene.Avatar()), x, 0, z, facing);
        PlayerAvatar_SetDirection(scene.Avatar(), facing);
        CommPlayerMan *man = CommPlayer_GetMan();
        if (man != nullptr) {
            man->ruling[0] = { static_cast<u16>(x), static_cast<u16>(z), static_cast<u8>(facing), 0, 0, 0 };
            man->shown[0] = man->ruling[0];
            man->present[0] = 1;
            man->inputState[0] = 1;
            man->movable[0] = 1;
        }
    };
    auto playing = [&] {
        // The wait gives back its limit when it runs out, so a result below 120 means that the
        // game is open and ready for input.
        return until([&] { return TrapGame_Get() != nullptr && TrapGame_Get()->state == 7; }, 120) < 120;
    };
    // One frame down and one frame up make a separate tap. Without the frame between, two taps in
    // a row would be one long touch.
    auto touch = [&](u16 x, u16 y) {
        test::SetTouch(x, y, 1);
        scene.Frame();
        test::SetTouch(0, 0, 0);
        scene.Frame();
    };
    auto ended = [&](u32 count) { return until([&] { return relay.Count(TRAP_CMD_ENDED) == count; }, 120) < 120; };
    int failures = 0;
    // The number of escape lines in the ticker after the trap before; a new escape shows as a
    // higher number.
    u32 escapes = 0;
    const bool goldens = !samples;
    for (u32 n = samples ? 3 : 0; n < 5; n++) {
        // Taken before he steps on the trap, so the loops below notice this trap's own command 41
        // whatever the earlier ones added.
        const u32 done = relay.Count(TRAP_CMD_DONE);
        standOn(x0, z0 + 2 + 4 * static_cast<s32>(n), 1);
        if (!playing()) {
            std::printf("kind %u: no game\n", kinds[n]);
            return 91;
        }
        TrapGame *g = TrapGame_Get();
        switch (kinds[n]) {
        case 19:
            // Strokes over the upper half of the screen.
            for (u16 y = 4; y < 96; y += 8) {
                // Each stroke has 17 points, 16 pixels apart. The last falls on x = 256, outside
                // the screen, and is drawn in to 255 so the stroke reaches the right edge.
                for (u16 x = 0; x < 256 + 16; x += 16) {
                    test::SetTouch(x < 256 ? x : 255, y, 1);
                    scene.Frame();
                }
                // The pen is lifted between rows, or the jump from the right edge back to the left
                // would itself be a stroke across the cover.
                test::SetTouch(0, 0, 0);
                scene.Frame();
            }
            if (goldens) {
                failures += scene.Compare(__FILE__, "underground_trap_rub_half.png") != 0;
            }
            // The lower half is rubbed only until the game reports its win. That is checked before
            // each row, so a row once begun is finished.
            for (u16 y = 100; y < 192 && relay.Count(TRAP_CMD_DONE) == done; y += 8) {
                for (u16 x = 0; x < 256 + 16; x += 16) {
                    test::SetTouch(x < 256 ? x : 255, y, 1);
                    scene.Frame();
                }
                test::SetTouch(0, 0, 0);
                scene.Frame();
            }
            break;
        case 20: {
            until([&] { return g->smash.subState == 3; }, 120);
            u32 taps = 0;
            bool shot = false;
            // A tap is given only in substate 3, and after it the loop waits until substate 4 is
            // left, so no tap falls into the answer to the one before. The limit of 30 ends the
            // loop if the rock never breaks.
            while (g->smash.subState == 3 && taps < 30) {
                // The object's height is read anew for each tap; x = 128 is the middle of the 256
                // pixels.
                touch(128, static_cast<u16>(g->smash.objectY));
                taps++;
                until([&] { return g->smash.subState != 4; }, 30);
                // The picture stays at 4 for more than one tap if the rock needs it, so the flag
                // makes sure the golden is compared once.
                if (goldens && !shot && g->smash.picture == 4) {
                    frames(2);
                    failures += scene.Compare(__FILE__, "underground_trap_rock_third.png") != 0;
                    shot = true;
                }
            }
            std::printf("rock: %u taps\n", taps);
            break;
        }
        case 22: {
            // The clock's seed replaced by a fixed one: the same bubbles
            // every run.
            TrapBubble_Setup(&g->bubbles, 22, 0x5EED);
            u32 pops = 0;
            bool shot = false;
            for (u32 i = 0; i < 40 && pops < 7; i++) {
                const TrapBubbleGame &b = g->bubbles;
                for (u32 k = 0; k < b.count; k++) {
                    if (b.popped[k] == 0) {
                        // Positions have 12 fraction bits: 409600 / 4096 is pixel 100. Only the
                        // first bubble still whole is tapped in each pass, so a missed one is
                        // tried again in the next pass at the place it has by then.
                        touch(static_cast<u16>(b.x[k] / 4096), static_cast<u16>(b.y[k] / 4096));
                        break;
                    }
                }
                // Counted again from the game's own flags and not from the taps, so a tap that
                // missed does not count as a popped bubble.
                pops = 0;
                for (u32 k = 0; k < b.count; k++) {
                    pops += b.popped[k] != 0 ? 1 : 0;
                }
                if (goldens && pops == 4 && !shot) {
                    failures += scene.Compare(__FILE__, "underground_trap_bubbles.png") != 0;
                    shot = true;
                }
            }
            std::printf("bubbles: %u popped\n", pops);
            break;
        }
        default:
            if (kinds[n] == 31 && goldens) {
                frames(2);
                failures += scene.Compare(__FILE__, "underground_trap_balloon.png") != 0;
            }
            for (int i = 0; i < 600 && relay.Count(TRAP_CMD_DONE) == done; i++) {
                sBlow = true;
                // With samples no button is pressed, so only the microphone's replies can win the
                // game; without them A alone has to do it.
                scene.Frame(samples ? std::vector<SimButton> {} : std::vector<SimButton> { SIM_BUTTON_A });
            }
            // Back to quiet, so the next game does not open with a loud reply already coming in.
            sBlow = false;
            break;
        }
        until([&] { return relay.Count(TRAP_CMD_DONE) != done; }, 200);
        std::printf("kind %u: command 41 %u, ", kinds[n], relay.Count(TRAP_CMD_DONE) - done);
        // Each trap in this run is won, so ends and wins run level: after the third win the wait
        // is for the third end.
        const bool end = ended(relay.Count(TRAP_CMD_DONE));
        test::ReleaseAllInput();
        // The escape news reaches the radar's ticker.
        const std::vector<u16> escape = test::GameChars("GOT FREE: ME");
        u32 told = 0;
        until([&] {
            // The lines are counted from nothing on each check, since the same log is read again
            // every frame.
            told = 0;
            for (String *line : radar()->log.lines) {
                const u16 *chars = String_GetChars(line);
                const std::vector<u16> text(chars, chars + String_GetLength(line));
                // A search inside the line, so text before or after the news does no harm. The
                // length is taken from the string and not from an end mark.
                told += std::search(text.begin(), text.end(), escape.begin(), escape.end()) != text.end() ? 1 : 0;
            }
            return told > escapes;
        }, 300);
        std::printf("ended %d, own %u, game %d, escape told %d\n", end ? 1 : 0, TrapManager_Get()->ownKind,
            TrapGame_Get() != nullptr ? 1 : 0, told > escapes ? 1 : 0);
        escapes = told;
        frames(20);
    }
    if (!samples) {
        // A touch on the radar near two traps, a buried sphere and the
        // dig site: the ring and the four icons, the player held 21 frames.
        // The radar's point nearest the player, so the icons lie in view.
        const s32 ax = PlayerAvatar_GetX(scene.Avatar());
        const s32 az = PlayerAvatar_GetZ(scene.Avatar());
        s32 px = 0;
        s32 py = 0;
        u16 cx = 0;
        u16 cz = 0;
        // Larger than any distance on the map, so it stands for no tile found. Points where the
        // radar gives no tile get the same value and can never win.
        s32 best = 1 << 30;
        for (s32 ty = 0; ty < 192; ty++) {
            for (s32 tx = 0; tx < 256; tx++) {
                u16 x = 0;
                u16 z = 0;
                // The distance is the sum of both axes. Every pixel of the 256 by 192 screen is
                // tried, and as only a smaller distance replaces the best, the first such pixel
                // from the top left is kept.
                const s32 d = UndergroundRadar_TouchToTile(static_cast<u16>(tx), static_cast<u16>(ty), &x, &z)
                    ? std::abs(x - ax) + std::abs(z - az)
                    : 1 << 30;
                if (d < best) {
                    best = d;
                    px = tx;
                    py = ty;
                    cx = x;
                    cz = z;
                }
            }
        }
        // The two traps and the sphere are put at most two tiles from the touched one on either
        // axis, so all three are in the ping's reach. The five played traps are gone by now, which
        // leaves exactly two to be counted.
        TrapManager_AddRecord(static_cast<u16>(cx + 1), static_cast<u16>(cz + 1), TRAP_NATURAL_GROUP + 3, 1);
        TrapManager_AddRecord(static_cast<u16>(cx), static_cast<u16>(cz - 2), TRAP_NATURAL_GROUP + 3, 2);
        UndergroundSpheres_Add({ static_cast<u16>(cx - 1), static_cast<u16>(cz), 20, 5, 2 });
        std::printf("ping at %d %d\n", cx - x0, cz - z0);
        // The host takes his requests again (the seam carries no input
        // state).
        CommPlayer_GetMan()->inputState[0] = 1;
        CommPlayer_GetMan()->movable[0] = 1;
        frames(40);
        // The field takes the lower screen's touch when its events run.
        int taps = 0;
        // Touches until the request is seen on the seam. The first one should do it; the loop goes
        // on so that a late answer is printed as a number of taps and does not just fail.
        for (; taps < 20 && relay.Count(UNDERGROUND_CMD_PING) == 0; taps++) {
            test::SetTouch(static_cast<u16>(px), static_cast<u16>(py), 1);
            scene.Frame();
            test::SetTouch(0, 0, 0);
            frames(3);
        }
        // Only the start of this line, with its one tap, is checked. The rest is the state that
        // can keep a ping from being taken, for the log of a failed run.
        std::printf("ping sent after %d taps, cooldowns %u %u, held %u, stop %x, boxes", taps,
            UndergroundVisit_Get()->actionCooldown, UndergroundVisit_Get()->pingCooldown, Underground_IsHeld(0),
            CommPlayer_GetMan()->stopReasons);
        for (UndergroundMessageBox *b : UndergroundVisit_Get()->boxes) {
            std::printf(" %u", UndergroundMessageBox_IsOpen(b));
        }
        std::printf(" last %u paused %u hook %p dialog %u\n", UndergroundMessageBox_GetLastEntry(UndergroundVisit_Get()->boxes[0]), UndergroundVisit_Get()->paused, UndergroundVisit_Get()->closeHookTask,
            UndergroundVisit_Get()->objectDialog);
        const int started = until([&] { return TrapManager_Get()->ping != nullptr; }, 30);
        TrapPingDisplay *ping = TrapManager_Get()->ping;
        if (ping == nullptr) {
            // The three counts tell where it stopped: no request sent, or a request without the
            // two lists that answer it.
            std::printf("no ping display: pings %u lists %u %u\n", relay.Count(UNDERGROUND_CMD_PING),
                relay.Count(UNDERGROUND_CMD_PING_TRAPS), relay.Count(UNDERGROUND_CMD_PING_SITES));
            return 93;
        }
        // The picture is taken at frame 11, and ten more pass until the display is gone, which
        // together make the 21 frames of holding.
        until([&] { return ping->frame == 11; }, 30);
        failures += scene.Compare(__FILE__, "underground_trap_ping.png") != 0;
        std::printf("ping after %d: traps %u sites %u spheres %u, icons", started, ping->counts[0], ping->counts[1],
            ping->counts[2]);
        // Sprite 0 is left out and only the icons are listed. Expected are 1 and 2 for the traps,
        // 9 for the dig site and 17 for the sphere.
        for (u32 n = 1; n < TRAP_PING_SPRITES; n++) {
            if (ping->shown[n] != 0) {
                std::printf(" %u", n);
            }
        }
        std::printf("\n");
        // The display is gone after this wait, so the pointer taken above must not be read from
        // here on; the counts and icons are printed before it for that reason.
        const int held = until([&] { return TrapManager_Get()->ping == nullptr; }, 40);
        frames(2);
        // An input state of 1 shows that the player, held while the display ran, may move again.
        std::printf("display over after %d more frames, input %u\n", held, CommPlayer_GetOwnInputState());
    }
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    test::ReleaseAllInput();
    UndergroundLink_Set(nullptr);
    return failures;
}

TEST(UndergroundTrapGolden, TheTouchAndBreathGamesAreWonOnTheCaughtPlayersScreen)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return PlayTrapGames(false); }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    // Zero means that all goldens matched and none of the early returns was taken.
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("loaded 5\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("rock: 11 taps\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("bubbles: 7 popped\n"), std::string::npos) << child.output;
    // The last game's instruction closed with its end: the ping is taken
    // at the first touch.
    EXPECT_NE(child.output.find("ping sent after 1 taps"), std::string::npos) << child.output;
    // Two traps, the dig site and the sphere: an icon of each range.
    EXPECT_NE(child.output.find("traps 2 sites 1 spheres 1, icons 1 2 9 17\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("display over after 10 more frames, input 1\n"), std::string::npos) << child.output;
    // The same line for each kind, in one piece: one command 41, the trap ended, no own trap, no
    // game left open and the escape told. The kind in front keeps one trap's result from passing
    // for another's.
    for (const char *kind : { "19", "20", "22", "29", "31" }) {
        EXPECT_NE(child.output.find(std::string("kind ") + kind + ": command 41 1, ended 1, own 0, game 0, escape told 1\n"),
            std::string::npos)
            << kind << "\n" << child.output;
    }
}

TEST(UndergroundTrapGolden, TheBreathGamesAreWonBySamplesAtTheMicrophonesReply)
{
    test::TempDir dir;
    // The run with samples plays kinds 29 and 31 only and compares no goldens, so its exit code
    // can only be 0 or one of the early returns.
    test::ChildResult child = test::ForkRun([] { return PlayTrapGames(true); }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    for (const char *kind : { "29", "31" }) {
        EXPECT_NE(child.output.find(std::string("kind ") + kind + ": command 41 1, ended 1, own 0, game 0, escape told 1\n"),
            std::string::npos)
            << kind << "\n" << child.output;
    }
}

} // namespace
