// A visit to another player's base in the real window, the own process
// being the host (the commands relayed over the seam): the other player's
// base arrives, its door marker stands in the main area; the player walks
// into it: the door dialog (message 45 and the yes/no); A admits him and
// the warp takes him into the base's region, where the goods stand as
// the base's record puts them; sent out after the group was lost, the
// notice that the owner left closes by itself once someone links.
// Alone: the own door while searching asks to enter and to go alone, the
// own base with its goods; its exit asks twice; a new base dug in front of
// a wall (the dig dialog), the new base with its 16 boulders.
#include "game/data/underground/base_layout.h"
#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/data/underground/underground_goods_table.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/display.h"
#include "game/field_events/warps/map_change.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/link/comm.h"
#include "game/link/comm_frame.h"
#include "game/link/comm_keys.h"
#include "game/link/room/comm_player.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/underground/underground_bases.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/trap_manager.h"
#include "game/underground/underground_radar.h"
#include "game/underground/underground_visit.h"
#include "support/building_builder.h"
#include "support/field_effect_archive.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/input_registers.h"
#include "support/land_data_builder.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"
#include "support/underground_dig_data.h"
#include "support/underground_effect_archive.h"
#include "support/underground_radar_data.h"
#include "support/underground_seam.h"
#include "support/underground_base_tree.h"
#include "support/underground_trip_tree.h"
#include "support/underground_trip_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

// The prints name this id as goods 56, the one that springs the sink, while the plain goods are 10
// and catch nobody.
constexpr u16 kGoodsTrap = test::kBaseGoodsTrap;
constexpr u16 kGoodsPlain = test::kBaseGoodsPlain;
// The row counts within a 32-tile block: the second test's door at z 3 * 32 + kWallRow is expected
// at 100, so the row is 4.
constexpr u32 kWallRow = test::kBaseWallRow;

// Only the test that puts a door in the wall and digs asks for walls; the other two place the
// other player's door by its record alone.
test::FieldDataTree BaseTree(bool walls = false)
{
    return test::UndergroundBaseTree(walls);
}

// Builds the message banks the dialogs read. Entries nobody sets hold "x", so a wrong message
// number shows in the pictures as well as in the printed numbers. The texts are part of the golden
// pictures: rewording one that is on screen at a comparison changes that picture.
std::map<u32, std::vector<u8>> BaseBanks()
{
    std::vector<test::Codes> question(125, test::GameText("x"));
    question[124] = test::GameText("GO DOWN");
    std::vector<test::Codes> words(140, test::GameText("x"));
    words[UNDERGROUND_MSG_ARRIVED] = test::UndergroundText("HELLO ", { 1 });
    words[UNDERGROUND_MSG_OTHER_DOOR] = test::UndergroundText("ENTER THE BASE?");
    words[UNDERGROUND_MSG_EXIT] = test::UndergroundText("GO OUT?");
    words[51] = test::UndergroundText("THE OWNER LEFT.");
    words[UNDERGROUND_MSG_OWN_DOOR] = test::UndergroundText("YOUR BASE. ENTER?");
    words[UNDERGROUND_MSG_GO_SOLO] = test::UndergroundText("GO IN LINKED OR ALONE?");
    words[38] = test::UndergroundText("LINKED");
    words[39] = test::UndergroundText("ALONE");
    words[UNDERGROUND_MSG_SOLO_EXIT] = test::UndergroundText("LEAVE THE BASE?");
    words[UNDERGROUND_MSG_SOLO_EXIT_AGAIN] = test::UndergroundText("REALLY LEAVE?");
    // Entries 33 to 36 belong to the dig dialog. 35 and 36 are alternatives for its question: a
    // player who already has a base gets 36, so the second test sees 33, 34, 36 and not 35.
    words[33] = test::UndergroundText("DIG A BASE.");
    words[34] = test::UndergroundText("HERE?");
    words[35] = test::UndergroundText("DIG A NEW BASE HERE?");
    words[36] = test::UndergroundText("MOVE YOUR BASE HERE?");
    words[68] = test::UndergroundText("WELCOME HOME.");
    words[104] = test::UndergroundText("VISITED BY ", { 0 });
    words[TRAP_MSG_CAUGHT] = test::UndergroundText("CAUGHT IN A ", { 0 });
    // The trap names are indexed by trap kind, so entry 11 is the one that a catch on goods 56
    // puts into "CAUGHT IN A". Both name banks get the same list.
    std::vector<test::Codes> names(40, test::GameText("TRAP"));
    names[11] = test::GameText("SINK TRAP");
    return { { 221, test::BuildMessageBank(question, 0x2345) },
        { UNDERGROUND_MESSAGE_BANK, test::BuildMessageBank(words, 0x1234) },
        { 630, test::BuildMessageBank(names, 0x3456) }, { 631, test::BuildMessageBank(names, 0x4567) } };
}

using Handler = void (*)(u32, u32, const void *, void *);

// One process is host and player: everything sent goes to its handlers as
// from id 0.
struct Relay {
    // Counts how many entries of the seam's sent list have been delivered. It only grows, so the
    // seam has to be reset before the relay starts: a list emptied later would leave this beyond
    // its end and new commands would go undelivered.
    size_t done = 0;
    // Holds the number of every command taken from the list, also of those with no handler in the
    // table, so a count here tells what was sent and not what was handled.
    std::vector<u32> seen;
    // Delivers everything sent since the last call, in the order it was sent. A handler's own
    // replies land at the end of the same list and are delivered before the call returns, so a
    // question and its answer can pass within one frame.
    void operator()()
    {
        // A command missing from this table is still counted but reaches no handler. A test that
        // follows a new command must have it added here.
        static const std::pair<u32, Handler> kHandlers[] = {
            { UNDERGROUND_CMD_PLAYER_BASE, UndergroundBases_HandlePlayerBase },
            { UNDERGROUND_CMD_BASE_ADMITTED, UndergroundBases_HandleAdmitted },
            { UNDERGROUND_CMD_DOOR_POSITIONS, UndergroundBases_HandlePositions },
            { UNDERGROUND_CMD_VISIT_ENDED, UndergroundBases_HandleVisitEnded },
            { UNDERGROUND_CMD_SEND_BACK, UndergroundBases_HandleSendBack },
            { UNDERGROUND_CMD_DOOR_REACHED, UndergroundBases_HandleDoorReached },
            { UNDERGROUND_CMD_DOOR_ANSWER, UndergroundBases_HandleDoorAnswer },
            { UNDERGROUND_CMD_ENTRY_REFUSED, UndergroundBases_HandleEntryRefused },
            { UNDERGROUND_CMD_DIG_BASE, UndergroundBases_HandleDigRequest },
            { UNDERGROUND_CMD_DIG_BASE_ANSWER, UndergroundBases_HandleDigAnswer },
            { TRAP_CMD_CAUGHT, TrapManager_HandleCaught },
            { TRAP_CMD_DONE, TrapManager_HandleTrapDone },
            { TRAP_CMD_ENDED, TrapManager_HandleTrapEnded },
        };
        auto &sent = test::Seam().sent;
        while (done < sent.size()) {
            // Taken as a copy on purpose: the handler called below may send again, and the growing
            // list could move its entries while the handler still reads the data.
            const test::SentCommand c = sent[done++];
            seen.push_back(c.command);
            // The same command also carries the choice to enter alone, with 1 as its first byte;
            // that must not redraw the base, so only values from 2 up get here. The seeded layout
            // has to be made before the handlers run, as the request is answered from there.
            if (c.command == UNDERGROUND_CMD_DIG_BASE && !c.data.empty() && c.data[0] >= 2) {
                // The new layout is drawn from the clock: the picture needs
                // the same boulders each run.
                UndergroundBases_CreateOwnBase(0x5eed'0194);
            }
            // Each command stands in the table once, so at most one handler runs although the loop
            // goes on after a match.
            for (const auto &[command, handler] : kHandlers) {
                if (command == c.command) {
                    // The sender is fixed to 0, the own process. Whatever should come from player
                    // 1 cannot go through the relay; the tests call the handler themselves with 1
                    // instead.
                    handler(0, static_cast<u32>(c.data.size()), c.data.data(), nullptr);
                }
            }
        }
    }
    // Counts over the whole run. For a later phase the tests remember the count before it and look
    // at the difference.
    u32 Count(u32 command) const { return static_cast<u32>(std::count(seen.begin(), seen.end(), command)); }
};

// The visit is played in a forked child that prints what it sees; the parent checks the printed
// lines and the exit code. The stages build on one another (marker, dialog, inside, owner gone),
// so a stage that fails early usually spoils the lines after it.
TEST(UndergroundBaseGolden, AnotherPlayersDoorItsDialogAndTheInsideWithItsGoods)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(
        [] {
            test::FieldOverlayScope overlays;
            test::SceneWindow scene;
            UndergroundGoods_UseKnownRows();
            const test::FieldDataTree tree = BaseTree();
            test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, BaseBanks());
            test::WriteUndergroundRadarGraphics();
            test::WriteUndergroundEffectArchive();
            test::WriteUndergroundWindowPalette();
            if (!scene.OpenWindowOn(tree)) {
                // Ends the run with a code that cannot be mistaken for the number of failed
                // pictures, of which there are at most four.
                return 90;
            }
            // The seam is shared state, so it goes back to its defaults first; the connected
            // players, the link and the own player are set on top of that, and resetting it later
            // would drop them.
            test::Seam() = {};
            // One bit for each player: 0x03 has players 0 and 1 connected from the start, though
            // player 1 only arrives with a base further down.
            test::Seam().connected = 0x03;
            UndergroundLink_Set(&test::kSeamLink);
            test::SeamPlayerArrives(0, "ME");
            Relay relay;
            // Keeps the window's own hook, which the assignment below replaces; the new hook calls
            // it last. The relay is captured by reference, so frames may only run while it is
            // alive.
            const std::function<void()> host = scene.afterFrame;
            scene.afterFrame = [host, &relay] {
                Sound_Update();
                BlendFade_Update();
                // Stands in for the host's movement step while no link is active. The player
                // manager is not there before the trip underground, hence the null check. The
                // arbitration comes before the relay so that commands it sends are handled in the
                // same frame.
                if (!Comm_IsLinkActive() && CommPlayer_GetMan() != nullptr) {
                    CommPlayer_ArbitrateMoves();
                }
                relay();
                host();
            };
            scene.RunUntilOpen(60);
            UndergroundBlock_Get(scene.field->saveData)->flags = 0;
            // The feature is on: alone, the cycle searches (and pauses for
            // the warps).
            UndergroundField_SetFlag(scene.field, UNDERGROUND_FEATURE_FLAG);
            test::StartTheTripDown(scene);
            auto frames = [&](int n) { test::RunFrames(scene, n); };
            auto until = [&](const std::function<bool()> &done, int limit) { return test::RunFramesUntil(scene, done, limit); };
            const int down = test::WalkDownToTheRadar(scene);
            // The arrival spot is the base of all later positions: it is (40, 104), so a door two
            // tiles north is at (40, 102), which the marker line expects.
            const s32 x0 = PlayerAvatar_GetX(scene.Avatar());
            const s32 z0 = PlayerAvatar_GetZ(scene.Avatar());
            std::printf("down after %d at %d %d\n", down, x0, z0);
            // Player 1 arrives with a base whose door is two tiles north.
            test::SeamPlayerArrives(1, "ANN");
            UndergroundBaseRecord record {};
            UndergroundBaseRecord_SetDoor(&record, static_cast<u16>(x0), static_cast<u16>(z0 - 2), 2);
            // Goods positions count from the corner of the base's region. Once the base is region
            // 2, which begins at x 64, goods at (12, 20) stand at (76, 20) on the map.
            UndergroundBaseRecord_SetGoods(&record, 1, kGoodsTrap, 12, 20);
            UndergroundBaseRecord_SetGoods(&record, 2, kGoodsPlain, 20, 18);
            UndergroundBaseEntry entry { UNDERGROUND_BASE_OWN_SLOT, 0, record };
            // Called directly with 1 as the sender, and the entry names the own slot as seen by
            // that sender: this is player 1's own base, which then appears here as marker 1.
            UndergroundBases_HandlePlayerBase(1, sizeof entry, &entry, nullptr);
            frames(30);
            UndergroundBases *bases = UndergroundBases_Get();
            std::printf("marker prop %u at %u %u placements %u\n", bases->markers[1].prop, bases->markers[1].x,
                bases->markers[1].z, bases->markerPlacements != 0 ? 1u : 0u);
            // A picture that differs is counted and the run goes on, so one run compares all the
            // pictures. The count becomes the child's exit code.
            int failures = scene.Compare(__FILE__, "underground_base_door_marker.png") != 0;
            // One step in front of the door, facing it. The seam carries no
            // keys: the host's step into the door is asked as its movement
            // step asks.
            MapObject_SetTilePositionAndDirection(PlayerAvatar_GetMapObject(scene.Avatar()), x0, 0, z0 - 1, 0);
            PlayerAvatar_SetDirection(scene.Avatar(), 0);
            CommPlayerMan *man = CommPlayer_GetMan();
            man->ruling[0] = { static_cast<u16>(x0), static_cast<u16>(z0 - 1), 0, 0, 0, 0 };
            // With the shown position equal to the ruled one, no step is left over to be played
            // from the old spot to the new one.
            man->shown[0] = man->ruling[0];
            man->present[0] = 1;
            man->inputState[0] = 1;
            man->movable[0] = 1;
            frames(4);
            // More than a query: asking about the door tile is what reports the player at the door
            // and so starts the dialog. The answer 1 keeps him from walking onto the door.
            const u32 refused = CommPlayer_IsTileBlocked(static_cast<u16>(x0), static_cast<u16>(z0 - 2), 0);
            int asked = 0;
            // The bound of 60 frames keeps a dialog that never opens from hanging the child. The
            // frames counted are part of the check: the dialog must be up after one.
            for (; asked < 60 && UndergroundBases_GetDialogState() == UNDERGROUND_BASE_NO_DIALOG; ++asked) {
                scene.Frame();
            }
            std::printf("door refused %u\n", refused);
            test::ReleaseAllInput();
            // Gives the question time to print in full and the yes/no to appear, since the picture
            // would otherwise show a half-written text.
            frames(40);
            UndergroundMessageBox *box = UndergroundVisit_Get()->boxes[0];
            std::printf("asked after %d: 58 %u message %u entering %u\n", asked, relay.Count(UNDERGROUND_CMD_DOOR_REACHED),
                UndergroundMessageBox_GetLastEntry(box), bases->enteringSlot[0]);
            failures += scene.Compare(__FILE__, "underground_base_door_dialog.png") != 0;
            // Yes: admitted, warped in.
            scene.Frame({ SIM_BUTTON_A });
            test::ReleaseAllInput();
            // Both conditions matter: the counter tells that a warp took place, the absent task
            // that its script is over too. Comparing with 0 is enough here, as this is the first
            // warp of the run.
            const int inside = until([&] { return bases->warpsDone != 0 && !FieldSystem_HasTask(scene.field); }, 600);
            frames(30);
            std::printf("inside after %d: at %d %d region %u %u goods %u\n", inside, PlayerAvatar_GetX(scene.Avatar()),
                PlayerAvatar_GetZ(scene.Avatar()), UndergroundBases_GetVisitedRegionX(),
                UndergroundBases_GetVisitedRegionZ(),
                UndergroundBases_GetVisitedRecord() != nullptr
                    ? UndergroundBaseRecord_GetGoodsId(UndergroundBases_GetVisitedRecord(), 1)
                    : 0u);
            std::printf("cycle %u 56 %u visit %u\n", static_cast<u32>(UndergroundCycle_GetState()),
                relay.Count(UNDERGROUND_CMD_VISIT_ENDED), bases->visitState);
            failures += scene.Compare(__FILE__, "underground_base_inside.png") != 0;
            // The group is lost while inside: sent out with the owner gone,
            // message 51 until someone links again, which closes it.
            test::Seam().connected = 0;
            // Entering has already sent this command once, so the count is kept and only what is
            // added on the way out is printed.
            const size_t ended = relay.Count(UNDERGROUND_CMD_VISIT_ENDED);
            UndergroundBases_SendBack(1, 0, 1);
            // Waits for the notice itself and not a set time. The print turns the frame count into
            // 0 or 1, so the length of the way out is not pinned, only that the notice appeared.
            const int notice = until([&] { return UndergroundMessageBox_IsOpen(box) != 0; }, 300);
            frames(20);
            std::printf("owner left after %d: message %u task %d at %d %d\n", notice > 0 ? 1 : 0,
                UndergroundMessageBox_GetLastEntry(box), FieldSystem_HasTask(scene.field) ? 1 : 0,
                PlayerAvatar_GetX(scene.Avatar()), PlayerAvatar_GetZ(scene.Avatar()));
            failures += scene.Compare(__FILE__, "underground_base_owner_left.png") != 0;
            test::Seam().connected = 0x03;
            // No button is pressed from here on, so the box can only close because the players are
            // connected again. Ten frames are allowed and two are expected.
            const int closed = until([&] { return !FieldSystem_HasTask(scene.field); }, 10);
            frames(4);
            std::printf("closed by itself after %d: open %u 56 %u\n", closed, UndergroundMessageBox_IsOpen(box),
                relay.Count(UNDERGROUND_CMD_VISIT_ENDED) - static_cast<u32>(ended));
            std::printf("failures %d\n", failures);
            // The parent judges the run by this text, so it is pushed out before the child ends.
            std::fflush(stdout);
            test::ReleaseAllInput();
            UndergroundLink_Set(nullptr);
            return failures;
        },
        300);
    // A child that crashed or hung has no meaningful exit code, so the remaining checks are
    // skipped then; its output goes along with every message.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("marker prop 0 at 40 102 placements 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("door refused 1\n"), std::string::npos) << child.output;
    // The text stops before the end of the printed line: the entering slot is shown for reading
    // but not checked.
    EXPECT_NE(child.output.find("asked after 1: 58 1 message 45"), std::string::npos) << child.output;
    // Slot 1's region, two tiles south of its door spot's row.
    EXPECT_NE(child.output.find(": at 79 23 region 2 0 goods 56\n"), std::string::npos) << child.output;
    // Searching alone, the cycle was paused and its resume told the host.
    EXPECT_NE(child.output.find("cycle 4 56 1 visit 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("owner left after 1: message 51 task 1 at 72 438\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("closed by itself after 2: open 0 56 1\n"), std::string::npos) << child.output;
}

// The own base alone, then a new one dug: the own process is host and only
// player, searching for others; the seam's wireless goes off once the
// dialogs switch it off.
TEST(UndergroundBaseGolden, AloneTheOwnBaseItsExitAndANewBaseDugInFrontOfAWall)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(
        [] {
            test::FieldOverlayScope overlays;
            test::SceneWindow scene;
            UndergroundGoods_UseKnownRows();
            const test::FieldDataTree tree = BaseTree(true);
            test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, BaseBanks());
            test::WriteUndergroundRadarGraphics();
            test::WriteUndergroundEffectArchive();
            test::WriteUndergroundWindowPalette();
            if (!scene.OpenWindowOn(tree)) {
                return 90;
            }
            test::Seam() = {};
            // Only the own bit is set: nobody else is connected, while the search for others is
            // on. That is the state in which the own door asks whether to enter linked or alone.
            test::Seam().connected = 0x01;
            test::Seam().searching = 1;
            UndergroundLink_Set(&test::kSeamLink);
            test::SeamPlayerArrives(0, "ME");
            Relay relay;
            const std::function<void()> host = scene.afterFrame;
            scene.afterFrame = [host, &relay] {
                Sound_Update();
                BlendFade_Update();
                if (!Comm_IsLinkActive() && CommPlayer_GetMan() != nullptr) {
                    CommPlayer_ArbitrateMoves();
                }
                relay();
                // Switched off, the radio is off from the next frame; on
                // again, it is on.
                const bool off = test::Seam().Calls("switch off") > test::Seam().Calls("switch on");
                test::Seam().wirelessOff = off ? 1 : 0;
                if (off) {
                    // Nothing sets the search again after the radio is back on, so from the solo
                    // visit onward the player is alone and not searching.
                    test::Seam().searching = 0;
                }
                host();
            };
            scene.RunUntilOpen(60);
            UndergroundBlock_Get(scene.field->saveData)->flags = 0;
            UndergroundField_SetFlag(scene.field, UNDERGROUND_FEATURE_FLAG);
            // The own base's door in the wall row north of where the trip
            // arrives, goods 56 and 10 inside.
            constexpr s32 kDoorX = 40;
            // Row 4 of the fourth block down: 3 * 32 + 4 = 100. The player can stand in front of
            // it at z 101.
            constexpr s32 kDoorZ = 3 * 32 + kWallRow;
            // This points at the record in the save, not at a copy: after the dig the new door
            // position is read through the same pointer. It is filled in before the trip down, so
            // the base is known on arrival.
            UndergroundBaseRecord *own = UndergroundBaseRecord_Get(scene.field->saveData);
            UndergroundBaseRecord_Clear(own);
            UndergroundBaseRecord_SetDoor(own, kDoorX, kDoorZ, 0);
            UndergroundBaseRecord_SetGoods(own, 1, kGoodsTrap, 12, 20);
            UndergroundBaseRecord_SetGoods(own, 2, kGoodsPlain, 20, 18);
            test::StartTheTripDown(scene);
            auto frames = [&](int n) { test::RunFrames(scene, n); };
            auto until = [&](const std::function<bool()> &done, int limit) { return test::RunFramesUntil(scene, done, limit); };
            // A press is one frame with the button and one without. The empty frame is needed so
            // that the next press of the same button counts as a new one and not as holding it.
            auto press = [&](SimButton button) {
                scene.Frame({ button });
                test::ReleaseAllInput();
                scene.Frame();
            };
            const int down = test::WalkDownToTheRadar(scene);
            test::ReleaseAllInput();
            frames(10);
            UndergroundBases *bases = UndergroundBases_Get();
            UndergroundMessageBox *box = UndergroundVisit_Get()->boxes[0];
            CommPlayerMan *man = CommPlayer_GetMan();
            // Stands at (x, z) facing north, as the host rules it.
            auto standAt = [&](s32 x, s32 z) {
                MapObject_SetTilePositionAndDirection(PlayerAvatar_GetMapObject(scene.Avatar()), x, 0, z, 0);
                PlayerAvatar_SetDirection(scene.Avatar(), 0);
                man->ruling[0] = { static_cast<u16>(x), static_cast<u16>(z), 0, 0, 0, 0 };
                man->shown[0] = man->ruling[0];
                man->present[0] = 1;
                man->inputState[0] = 1;
                man->movable[0] = 1;
                // A few frames let the map and the host's record settle on the new tile before a
                // door is asked about.
                frames(4);
            };
            // The order of messages seen, without direct repeats: a box open over many frames adds
            // one entry. It fills only while dialogUntil runs, and is cleared before the next
            // dialog is followed.
            std::vector<u32> messages;
            // Runs frames until the dialog reaches the given state, noting each message on the
            // way. The entry is noted only while the box is open, as a closed box would give a
            // number that is no longer on screen.
            auto dialogUntil = [&](u32 state, int limit) {
                return until([&] {
                    const u32 entry = UndergroundMessageBox_GetLastEntry(box);
                    if (UndergroundMessageBox_IsOpen(box) != 0 && (messages.empty() || messages.back() != entry)) {
                        messages.push_back(entry);
                    }
                    return UndergroundBases_GetDialogState() == state;
                }, limit);
            };
            std::printf("down after %d, own door %u %u\n", down, UndergroundBaseRecord_GetDoorX(&bases->entries[16].record),
                UndergroundBaseRecord_GetDoorZ(&bases->entries[16].record));
            int failures = 0;

            // The map made anew takes the window palette's second colour
            // (white) back at line 10.
            PaletteRam_GetMainBg()[161] = 0x1234;
            // The own door while searching: enter? yes; then the second
            // row, alone.
            standAt(kDoorX, kDoorZ + 1);
            const u32 door = CommPlayer_IsTileBlocked(kDoorX, kDoorZ, 0);
            // In state 5 the own door's question waits for yes or no; state 7 is the choice
            // between linked and alone that follows a yes.
            dialogUntil(5, 300);
            press(SIM_BUTTON_A);
            dialogUntil(7, 300);
            frames(10);
            failures += scene.Compare(__FILE__, "underground_base_go_alone.png") != 0;
            // The cursor starts on the linked row, so one step down is needed before A picks
            // alone.
            press(SIM_BUTTON_DOWN);
            press(SIM_BUTTON_A);
            const u32 warps = bases->warpsDone;
            const int in = dialogUntil(UNDERGROUND_BASE_NO_DIALOG, 300)
                + until([&] { return bases->warpsDone != warps
                    || (UndergroundMessageBox_IsOpen(box) != 0 && FieldSystem_HasTask(scene.field)
                        && bases->insideBase != 0); }, 600);
            frames(30);
            std::printf("door %u, solo after %d: messages", door, in > 0 ? 1 : 0);
            for (u32 m : messages) {
                std::printf(" %u", m);
            }
            std::printf("; 86 %u 87 %u inside %u at %d %d region %u goods %u\n", relay.Count(UNDERGROUND_CMD_DIG_BASE),
                relay.Count(UNDERGROUND_CMD_DIG_BASE_ANSWER), bases->insideBase, PlayerAvatar_GetX(scene.Avatar()),
                PlayerAvatar_GetZ(scene.Avatar()), UndergroundBases_GetVisitedRegionX(),
                UndergroundBaseRecord_GetGoodsId(UndergroundBases_GetVisitedRecord(), 1));
            // Read while the greeting is still open, because closing it turns the player round: he
            // faces 1, down, during the greeting and 0, up, afterwards.
            const s32 greeted = PlayerAvatar_GetDirection(scene.Avatar());
            failures += scene.Compare(__FILE__, "underground_base_solo.png") != 0;
            press(SIM_BUTTON_A);
            until([&] { return !FieldSystem_HasTask(scene.field); }, 300);
            frames(10);
            std::printf("window palette %04x, facing %d then %d, radar mode %u\n", PaletteRam_GetMainBg()[161], greeted,
                PlayerAvatar_GetDirection(scene.Avatar()), UndergroundVisit_Get()->radarMode);

            // Back on the door spot inside: asked twice, then out.
            messages.clear();
            // The solo base lies in region 0, so positions in the region and on the map are the
            // same: (15, 23) is the entry spot and (15, 24) the door. The door tile is asked about
            // directly, so facing north does not matter.
            standAt(15, 23);
            const u32 exitDoor = CommPlayer_IsTileBlocked(15, 24, 0);
            // First the dialog has to start, then its text has to finish printing; checking the
            // box alone could catch one still left open or half written.
            until([&] { return UndergroundBases_GetDialogState() != UNDERGROUND_BASE_NO_DIALOG; }, 60);
            until([&] { return UndergroundMessageBox_IsOpen(box) != 0 && !UndergroundMessageBox_IsPrinting(box); }, 300);
            frames(20);
            std::printf("exit %u: message %u dialog %u\n", exitDoor, UndergroundMessageBox_GetLastEntry(box),
                UndergroundBases_GetDialogState());
            failures += scene.Compare(__FILE__, "underground_base_exit_dialog.png") != 0;
            press(SIM_BUTTON_A);
            // The first yes only leads to the second question. Waiting for its message number
            // makes sure the next A answers that one.
            until([&] { return UndergroundMessageBox_GetLastEntry(box) == UNDERGROUND_MSG_SOLO_EXIT_AGAIN; }, 300);
            frames(40);
            const u32 again = UndergroundMessageBox_GetLastEntry(box);
            press(SIM_BUTTON_A);
            const u32 outWarps = bases->warpsDone;
            until([&] { return bases->warpsDone != outWarps && !FieldSystem_HasTask(scene.field); }, 600);
            frames(10);
            std::printf("asked again %u, out at %d %d inside %u radar mode %u\n", again, PlayerAvatar_GetX(scene.Avatar()),
                PlayerAvatar_GetZ(scene.Avatar()), bases->insideBase, UndergroundVisit_Get()->radarMode);
            // Out of the solo visit the radio is on again and the cycle
            // starts over, no longer paused.
            const UndergroundCycleState cycle = UndergroundCycle_GetState();
            std::printf("relinked: switch on %u, paused %u, waiting %u\n", test::Seam().Calls("switch on"),
                Underground_IsCyclePaused(), cycle == UndergroundCycleState::Relink ? 1 : 0);

            // Six tiles east, facing the wall: the dig tool.
            standAt(kDoorX + 6, kDoorZ + 1);
            // Choosing to enter alone already sent this command once, so only the ones that belong
            // to the dig are counted from here.
            const size_t digs = relay.Count(UNDERGROUND_CMD_DIG_BASE);
            UndergroundBases_RequestDig();
            messages.clear();
            // State 6 is the dig's yes/no. Messages 33 and 34 pass before it and are picked up on
            // the way by dialogUntil.
            dialogUntil(6, 600);
            frames(20);
            std::printf("dig dialog: messages");
            for (u32 m : messages) {
                std::printf(" %u", m);
            }
            std::printf("; marker %u at %u %u\n", bases->markers[16].kind, bases->markers[16].x, bases->markers[16].z);
            failures += scene.Compare(__FILE__, "underground_base_dig_dialog.png") != 0;
            press(SIM_BUTTON_A);
            const u32 digWarps = bases->warpsDone;
            // The warp alone would be too early for the picture: the box that greets the player in
            // the new base has to be open as well.
            until([&] { return bases->warpsDone != digWarps && UndergroundMessageBox_IsOpen(box) != 0; }, 900);
            frames(30);
            u32 boulders = 0;
            // A new base keeps its boulders, goods 6, in slots 16 to 31, so all sixteen must be
            // filled.
            for (u32 slot = 16; slot < 32; slot++) {
                boulders += UndergroundBaseRecord_GetGoodsId(UndergroundBases_GetVisitedRecord(), slot) == 6 ? 1 : 0;
            }
            std::printf("dug: 86 %u, boulders %u, door %u %u, at %d %d\n",
                static_cast<u32>(relay.Count(UNDERGROUND_CMD_DIG_BASE) - digs), boulders,
                UndergroundBaseRecord_GetDoorX(own), UndergroundBaseRecord_GetDoorZ(own),
                PlayerAvatar_GetX(scene.Avatar()), PlayerAvatar_GetZ(scene.Avatar()));
            failures += scene.Compare(__FILE__, "underground_base_dug.png") != 0;
            press(SIM_BUTTON_A);
            until([&] { return !FieldSystem_HasTask(scene.field); }, 300);
            // The last call is printed too, since equal counts alone would not show that the entry
            // was left open in the end.
            std::printf("entry closed %u, open again %u, last %s\n", test::Seam().Calls("entry closed"),
                test::Seam().Calls("entry open"), test::Seam().calls.back().c_str());
            std::printf("failures %d\n", failures);
            std::fflush(stdout);
            test::ReleaseAllInput();
            UndergroundLink_Set(nullptr);
            return failures;
        },
        300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // Pins the length of the walk as well: a change to the trip that takes more or fewer frames
    // than 114 fails here although the base is right.
    EXPECT_NE(child.output.find("down after 114, own door 40 100\n"), std::string::npos) << child.output;
    // Enter? yes; linked or alone? alone (86 {1}, 87 {0, 2}) into region 0.
    EXPECT_NE(child.output.find("door 1, solo after 1: messages 41 37; 86 1 87 1 inside 1 at 15 23 region 0 goods 56\n"),
        std::string::npos) << child.output;
    // State 4 is the exit's question, with message 47 on screen; the second question, 48, is
    // checked in the next line.
    EXPECT_NE(child.output.find("exit 1: message 47 dialog 4\n"), std::string::npos) << child.output;
    // Alone and no longer searching, the return is the player's own.
    EXPECT_NE(child.output.find("asked again 48, out at 72 438 inside 0 radar mode 1\n"), std::string::npos)
        << child.output;
    // The radio was switched on once, the pause is lifted, and the cycle is not waiting to link
    // again.
    EXPECT_NE(child.output.find("relinked: switch on 1, paused 0, waiting 0\n"), std::string::npos) << child.output;
    // Greeted facing down, then up again; alone in a base the radar shows
    // no hints.
    EXPECT_NE(child.output.find("window palette 7fff, facing 1 then 0, radar mode 0\n"), std::string::npos)
        << child.output;
    // The base exists: the dialog offers to move it, the entrance marker
    // stands in the wall in front.
    EXPECT_NE(child.output.find("dig dialog: messages 33 34 36; marker 1 at 46 100\n"), std::string::npos)
        << child.output;
    EXPECT_NE(child.output.find("dug: 86 2, boulders 16, door 46 100, at 15 23\n"), std::string::npos) << child.output;
    // Each of the three warps closes the link entry and opens it again.
    EXPECT_NE(child.output.find("entry closed 3, open again 3, last entry open\n"), std::string::npos) << child.output;
}

// A visitor inside the other player's base (region 2, the seam's player 1
// "ANN" the owner) steps onto its goods 56: a sink without a trap record;
// eight turns free him, and once off the goods the next step onto them
// catches again.
TEST(UndergroundBaseGolden, AVisitorSteppingOnSinkGoodsIsCaughtAndFreeAgainOffThem)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(
        [] {
            test::FieldOverlayScope overlays;
            test::SceneWindow scene;
            UndergroundGoods_UseKnownRows();
            // Not const here, unlike in the other tests, because the effect models are put in
            // before the window opens on the tree.
            test::FieldDataTree tree = BaseTree();
            // The sink's model 25 a wide brown square on the ground.
            tree.fieldEffects = test::FieldEffectArchiveMembers();
            tree.fieldEffects[25] = test::ColouredSquareModel(8, 4096 / 2, 0x0935);
            test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, BaseBanks());
            test::WriteUndergroundRadarGraphics();
            test::WriteUndergroundEffectArchive();
            test::WriteUndergroundWindowPalette();
            if (!scene.OpenWindowOn(tree)) {
                return 90;
            }
            test::Seam() = {};
            test::Seam().connected = 0x03;
            UndergroundLink_Set(&test::kSeamLink);
            test::SeamPlayerArrives(0, "ME");
            Relay relay;
            const std::function<void()> host = scene.afterFrame;
            // The own frame's direction keys (with the trap's key effect)
            // reach the host as link id 0's; the escape notice goes through
            // the link itself and is relayed as it is sent.
            scene.afterFrame = [host, &relay] {
                Sound_Update();
                BlendFade_Update();
                if (CommFrames *keys = CommSys_GetCurrentFrames(); keys != nullptr && !Comm_IsLinkActive()) {
                    // The keys are added to the word, and the top bit is left out of the mask, so
                    // a bit 15 already set there stays as it was.
                    keys->keyWord = static_cast<u16>(keys->keyWord | (Input_HeldKeys() & 0x7FFF));
                    // The trap's effect has to change the keys before they are encoded, or the
                    // host would get what was pressed and not what the trap makes of it.
                    CommSys_ApplyKeyEffect(keys);
                    u8 header = 0;
                    CommSys_EncodeKeyHeader(keys, &header);
                    // The keys go through the same one-byte header as over a link and come back as
                    // those of player 0, which is where the arbitration below reads them.
                    CommSys_DecodeKeyHeader(keys, 0, header);
                    // Clears this frame's keys again and keeps only bit 15. Left in place they
                    // would add up with the next frame's, and a released direction would still
                    // count as held.
                    keys->keyWord &= 0x8000;
                }
                if (!Comm_IsLinkActive() && CommPlayer_GetMan() != nullptr) {
                    CommPlayerMan *man = CommPlayer_GetMan();
                    // Read before the arbitration, which counts it down, so that the step from 2
                    // to 1 can be seen. That step happens once for an escape, so the notice is
                    // given once and not on every frame spent at 1.
                    const u8 escape = man->escapeCount[0];
                    CommPlayer_ArbitrateMoves();
                    if (escape == 2 && man->escapeCount[0] == 1) {
                        const u8 id = 0;
                        TrapManager_HandleSinkEscape(0, 1, &id, nullptr);
                    }
                }
                relay();
                host();
            };
            scene.RunUntilOpen(60);
            UndergroundBlock_Get(scene.field->saveData)->flags = 0;
            UndergroundField_SetFlag(scene.field, UNDERGROUND_FEATURE_FLAG);
            test::StartTheTripDown(scene);
            auto frames = [&](int n) { test::RunFrames(scene, n); };
            auto until = [&](const std::function<bool()> &done, int limit) { return test::RunFramesUntil(scene, done, limit); };
            test::WalkDownToTheRadar(scene);
            test::ReleaseAllInput();
            const s32 x0 = PlayerAvatar_GetX(scene.Avatar());
            const s32 z0 = PlayerAvatar_GetZ(scene.Avatar());
            test::SeamPlayerArrives(1, "ANN");
            UndergroundBaseRecord record {};
            UndergroundBaseRecord_SetDoor(&record, static_cast<u16>(x0), static_cast<u16>(z0 - 2), 2);
            UndergroundBaseRecord_SetGoods(&record, 1, kGoodsTrap, 12, 20);
            UndergroundBaseRecord_SetGoods(&record, 2, kGoodsPlain, 20, 18);
            UndergroundBaseEntry entry { UNDERGROUND_BASE_OWN_SLOT, 0, record };
            UndergroundBases_HandlePlayerBase(1, sizeof entry, &entry, nullptr);
            frames(30);
            UndergroundBases *bases = UndergroundBases_Get();
            CommPlayerMan *man = CommPlayer_GetMan();
            // Unlike standAt in the test before, this takes a facing and runs no frames, so the
            // caller decides when the first frame on the new tile counts; the wait for the catch
            // depends on that.
            auto standOn = [&](s32 x, s32 z, u8 facing) {
                MapObject_SetTilePositionAndDirection(PlayerAvatar_GetMapObject(scene.Avatar()), x, 0, z, facing);
                PlayerAvatar_SetDirection(scene.Avatar(), facing);
                man->ruling[0] = { static_cast<u16>(x), static_cast<u16>(z), facing, 0, 0, 0 };
                man->shown[0] = man->ruling[0];
                man->present[0] = 1;
                man->inputState[0] = 1;
                man->movable[0] = 1;
            };
            // Into ANN's base by its door, yes to the dialog.
            standOn(x0, z0 - 1, 0);
            frames(4);
            // Called for what it sets off; the answer was already checked in the first test.
            CommPlayer_IsTileBlocked(static_cast<u16>(x0), static_cast<u16>(z0 - 2), 0);
            until([&] { return UndergroundBases_GetDialogState() != UNDERGROUND_BASE_NO_DIALOG; }, 60);
            frames(40);
            scene.Frame({ SIM_BUTTON_A });
            test::ReleaseAllInput();
            until([&] { return bases->warpsDone != 0 && !FieldSystem_HasTask(scene.field); }, 600);
            frames(30);
            std::printf("inside %u at %d %d radar mode %u\n", bases->insideBase, PlayerAvatar_GetX(scene.Avatar()),
                PlayerAvatar_GetZ(scene.Avatar()), UndergroundVisit_Get()->radarMode);

            // Region 2 starts at x 64: the goods' tile is (76, 20).
            const size_t caughtBefore = relay.Count(TRAP_CMD_CAUGHT);
            standOn(76, 20, 1);
            const int caught = until([&] { return relay.Count(TRAP_CMD_CAUGHT) != caughtBefore; }, 60);
            // The catch is reported before the sink is drawn. The picture waits until the effect
            // is running and has come to state 7, so it always shows the same stage.
            until([&] { return TrapManager_Get()->effectRunning != 0 && TrapManager_Get()->effect.state == 7; }, 120);
            frames(4);
            std::printf("sink: caught after %d kind %u mark %u\n", caught, TrapManager_Get()->ownKind,
                bases->goodsStepShown[0]);
            int failures = scene.Compare(__FILE__, "underground_base_goods_sink.png") != 0;
            int turns = 0;
            // Left and right change every 12 frames: frames 0 to 11 hold left, 12 to 23 right. The
            // loop ends with the trap, or after 400 frames if the player never gets free.
            for (int i = 0; i < 400 && relay.Count(TRAP_CMD_ENDED) < 1; ++i) {
                const u8 before = man->ruling[0].direction;
                scene.Frame({ (i / 12) % 2 == 0 ? SIM_BUTTON_LEFT : SIM_BUTTON_RIGHT });
                // Counts the turns the host really ruled, not the keys held, since many frames
                // with a key down bring no new direction.
                turns += man->ruling[0].direction != before ? 1 : 0;
            }
            test::ReleaseAllInput();
            frames(20);
            std::printf("sink: turns %d ended %u own %u at %u %u mark %u\n", turns, relay.Count(TRAP_CMD_ENDED),
                TrapManager_Get()->ownKind, man->ruling[0].x, man->ruling[0].z, bases->goodsStepShown[0]);
            // Off the goods the mark goes; back on them, caught again.
            standOn(76, 21, 1);
            frames(4);
            const u8 off = bases->goodsStepShown[0];
            standOn(76, 20, 1);
            // The first catch already raised the count by one, so only a further one ends this
            // wait.
            const int again = until([&] { return relay.Count(TRAP_CMD_CAUGHT) != caughtBefore + 1; }, 60);
            std::printf("off: mark %u, caught again after %d\n", off, again);
            std::printf("failures %d\n", failures);
            std::fflush(stdout);
            test::ReleaseAllInput();
            UndergroundLink_Set(nullptr);
            return failures;
        },
        300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // Linked, the radar keeps its hints inside a base.
    EXPECT_NE(child.output.find("inside 1 at 79 23 radar mode 1\n"), std::string::npos) << child.output;
    // Goods 56 spring trap kind 11, the sink.
    EXPECT_NE(child.output.find("sink: caught after 1 kind 11 mark 1\n"), std::string::npos) << child.output;
    // Freed where he was caught, still on the goods: the mark holds.
    EXPECT_NE(child.output.find(" ended 1 own 0 at 76 20 mark 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("off: mark 0, caught again after 1\n"), std::string::npos) << child.output;
}

} // namespace
