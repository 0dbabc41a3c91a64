// The underground's start menu in the real window, alone (the player's
// command 27 and the host's answer 29 relayed over the seam): a save whose
// block 12 holds 3 traps, 2 spheres, 2 goods and 2 treasures; down through
// the trip; X opens the start menu on row 0 (its icon looping, the icons
// following the cursor); the traps list with the first
// trap's description; one trap thrown away (130); a treasure into the bag
// (79); the own profile; Leave, yes: the way up. A person's script message
// prints bank 636 with the player's name.
#include "game/data/blocks/block_access.h"
#include "game/data/items/bag.h"
#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_events/warps/map_change.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/link/comm.h"
#include "game/link/room/comm_player.h"
#include "game/sound/sound.h"
#include "game/system/text/string.h"
#include "game/underground/menus/underground_list_selection.h"
#include "game/underground/menus/underground_menu.h"
#include "game/underground/menus/underground_records.h"
#include "game/underground/menus/underground_script_messages.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_flags.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_radar.h"
#include "game/underground/underground_visit.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/land_data_builder.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/script_builder.h"
#include "support/start_menu_data.h"
#include "support/scroll_arrow_data.h"
#include "support/temp_dir.h"
#include "support/underground_effect_archive.h"
#include "support/underground_radar_data.h"
#include "support/underground_seam.h"
#include "support/underground_trip_tree.h"
#include "support/underground_trip_walk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// Drives the menu by single button presses in a forked child and prints a line after each step,
// which the parent compares with the expected text. Choosing something can send a request; Relay
// hands it to the host's handler and carries the answer back through the same list of sent
// commands. The save block filled before the trip is what the lists show, and it is read again
// afterwards to see what was thrown away or taken. The cursor keeps its row between steps, so each
// run of presses counts from where the one before it ended, and leaving one out shifts all that
// follow.
test::FieldDataTree MenuTree()
{
    test::FieldDataTree tree = test::UndergroundTripTree();
    // The default parts are used unchanged, as no step here needs a wall.
    tree.landData[20] = test::BuildLandData(test::LandDataParts {});
    return tree;
}

// Texts by bank number. The vectors are padded with fillers so that an entry's index is the number
// the game asks for.
std::map<u32, std::vector<u8>> MenuBanks()
{
    std::vector<test::Codes> question(125, test::GameText("x"));
    question[124] = test::GameText("GO DOWN");
    std::vector<test::Codes> menu(140, test::GameText("x"));
    const char *rows[] = { "TRAPS", "SPHERES", "GOODS", "TREASURES", "PROFILE", "LEAVE", "CLOSE" };
    for (u32 i = 0; i < 7; i++) {
        // The rows' labels lie in order from entry 121: TRAPS on row 0 is 121, PROFILE on row 4 is
        // 125 and CLOSE on row 6 is 127.
        menu[121 + i] = test::GameText(rows[i]);
    }
    menu[UNDERGROUND_MSG_ARRIVED] = test::UndergroundText("HELLO ", { 1 });
    menu[52] = test::GameText("GO UP?");
    menu[66] = test::GameText("NOT HERE");
    menu[79] = test::UndergroundText("INTO THE BAG: ", { 0 });
    menu[128] = test::UndergroundText("", { 2 });
    menu[129] = test::UndergroundText("WHAT OF ", { 2 });
    menu[130] = test::UndergroundText("THREW AWAY ", { 2 });
    menu[132] = test::GameText("THROW");
    menu[133] = test::GameText("BACK");
    menu[134] = test::GameText("USE");
    menu[135] = test::GameText("TAKE");
    std::vector<test::Codes> traps(70, test::GameText("A TRAP"));
    traps[3] = test::GameText("PUSH TRAP");
    traps[7] = test::GameText("SINK TRAP");
    traps[12] = test::GameText("ALERT TRAP");
    traps[34] = test::GameText("CANCEL");
    // Names and descriptions share this bank, with a trap's description 34 entries behind its
    // name. Trap 3 has its name at 3 and its description at 37, the number expected when the list
    // opens on it.
    traps[3 + 34] = test::GameText("PUSHES ANYONE AWAY");
    traps[7 + 34] = test::GameText("SINKS ANYONE IN");
    std::vector<test::Codes> items(130, test::GameText("A STONE"));
    // Entries 2 and 20 match the first sphere and the first treasure put into the save below.
    items[2] = test::GameText("RED SPHERE");
    items[20] = test::GameText("MOON STONE");
    items[60] = test::GameText("CANCEL");
    std::vector<test::Codes> goods(300, test::GameText("A CHAIR"));
    std::vector<test::Codes> people(20, test::GameText("x"));
    // Placeholder 0 takes the player's name, so the finished text is 9 letters plus the length of
    // the name.
    people[4] = test::UndergroundText("WELCOME, ", { 0 });
    std::vector<test::Codes> records(30, test::GameText(""));
    records[0] = test::GameText("PROFILE");
    records[4] = test::UndergroundText("", { 0 });
    records[5] = test::UndergroundText("ID ", { 6 });
    for (u32 i = 0; i < 7; i++) {
        records[6 + i] = test::GameText("DUG");
    }
    records[13] = test::UndergroundText("", { 6 });
    // The rank names are entries 20 to 24; the profile is expected to show the first of them.
    for (u32 i = 0; i < 5; i++) {
        records[20 + i] = test::GameText("RANK");
    }
    std::vector<test::Codes> yesNo(50, test::GameText("x"));
    yesNo[41] = test::GameText("YES");
    yesNo[42] = test::GameText("NO");
    return { { 221, test::BuildMessageBank(question, 0x2345) },
        { UNDERGROUND_MESSAGE_BANK, test::BuildMessageBank(menu, 0x1234) },
        { 630, test::BuildMessageBank(traps, 0x3456) }, { 628, test::BuildMessageBank(items, 0x4567) },
        { 626, test::BuildMessageBank(goods, 0x5678) }, { 636, test::BuildMessageBank(people, 0x6789) },
        { 640, test::BuildMessageBank(records, 0x789A) }, { 361, test::BuildMessageBank(yesNo, 0x89AB) } };
}

// The player's commands to the host's handlers and back (own id 0 is the
// host's).
struct Relay {
    // Counts the commands already passed on. They stay in the seam's list, so this has to be kept
    // from frame to frame or old requests would be handled again.
    size_t done = 0;
    void operator()()
    {
        auto &sent = test::Seam().sent;
        // An answer sent while a request is being handled lands at the end of this same list, so
        // the loop reaches it before it stops and both pass in one call.
        while (done < sent.size()) {
            // A copy, because the handler may add to the list while it is still reading this
            // command's data.
            const test::SentCommand c = sent[done++];
            const u32 size = static_cast<u32>(c.data.size());
            if (c.command == UNDERGROUND_CMD_MENU_REQUEST) {
                UndergroundMenu_HandleRequest(0, size, c.data.data(), nullptr);
            } else if (c.command == UNDERGROUND_CMD_MENU_ANSWER) {
                UndergroundMenu_HandleAnswer(0, size, c.data.data(), nullptr);
            }
        }
    }
};

TEST(UndergroundMenusGolden, TheStartMenuItsListsAndTheProfileThenTheWayUp)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(
        [] {
            test::FieldOverlayScope overlays;
            test::SceneWindow scene;
            const test::FieldDataTree tree = MenuTree();
            test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, MenuBanks());
            test::WriteUndergroundRadarGraphics();
            test::WriteUndergroundEffectArchive();
            // 600 equal item records, so that item 20, which later goes into the bag, has one.
            test::WriteGameArchive(15, std::vector<test::Bytes>(600, test::ItemRecord({})));
            test::WriteUndergroundMenuIconArchive();
            test::WriteScrollArrowArchive();
            if (!scene.OpenWindowOn(tree)) {
                // Far above the count of mismatched pictures, which is 3 at most, so the two
                // results cannot be confused.
                return 90;
            }
            test::Seam() = {};
            UndergroundLink_Set(&test::kSeamLink);
            // Has to follow the reset of the seam, which would wipe the player again. The name
            // shows up later in the person's message.
            test::SeamPlayerArrives(0, "ME");
            Relay relay;
            const std::function<void()> host = scene.afterFrame;
            // Wraps the window's hook instead of replacing it. Commands sent during a frame are
            // relayed before that hook runs.
            scene.afterFrame = [host, &relay] {
                Sound_Update();
                BlendFade_Update();
                relay();
                host();
            };
            scene.RunUntilOpen(60);
            UndergroundBlock *block = UndergroundBlock_Get(scene.field->saveData);
            // Flags and lists are set before the trip starts, so the visit finds them in place
            // when it begins.
            block->flags = 0;
            auto *data = reinterpret_cast<UndergroundData *>(block);
            // Trap 3 goes in first and so stands on the list's first row, where its description is
            // checked.
            for (u32 trap : { 3u, 7u, 12u }) {
                Underground_AddTrap(data, trap);
            }
            Underground_AddSphere(data, 2, 14);
            Underground_AddSphere(data, 4, 31);
            Underground_AddCarriedGoods(data, 5);
            Underground_AddCarriedGoods(data, 9);
            // Treasure 20 goes in first, as the steps below take the first row and then look for
            // item 20 in the bag.
            Underground_AddTreasure(data, 20);
            Underground_AddTreasure(data, 29);
            test::StartTheTripDown(scene);
            auto frames = [&](int n) { test::RunFrames(scene, n); };
            auto until = [&](const std::function<bool()> &done, int limit) { return test::RunFramesUntil(scene, done, limit); };
            // One frame with the button and three more behind it, so pressing the same button
            // twice counts as two presses.
            auto press = [&](SimButton button) {
                scene.Frame({ button });
                frames(3);
            };
            auto radar = [&] { return test::TripRadar(scene); };
            const int down = test::WalkDownToTheRadar(scene);
            std::printf("down after %d: radar %d\n", down, radar() != nullptr ? 1 : 0);
            CommPlayerMan *man = CommPlayer_GetMan();
            if (man != nullptr) {
                // The seam does not carry the own player's state, so entry 0 is marked by hand as
                // present and able to move.
                man->present[0] = 1;
                man->inputState[0] = 1;
                man->movable[0] = 1;
            }
            // Box 0's arrival greeting first.
            until([] { return UndergroundMessageBox_IsOpen(UndergroundVisit_Get()->boxes[0]) == 0; }, 10);
            frames(30);
            // Presses A only while the greeting is open, and four times at most, so no spare A
            // reaches the field and starts something there.
            for (int i = 0; i < 4 && UndergroundMessageBox_IsOpen(UndergroundVisit_Get()->boxes[0]) != 0; i++) {
                press(SIM_BUTTON_A);
            }
            int failures = 0;
            press(SIM_BUTTON_X);
            // Waits for the menu to take input; a button pressed earlier could be lost and every
            // later row would be off.
            const int opened = until([] { return Underground_GetMenuState() == UNDERGROUND_MENU_INPUT; }, 60);
            frames(20);
            std::printf("start menu after %d: row %u, state %u, icon %u\n", opened, Underground_GetStartMenuRow(),
                Underground_GetMenuState(), Underground_GetStartMenuIconAnimation(0));
            failures += scene.Compare(__FILE__, "underground_menu_start.png") != 0;
            // Down and back: the icons follow the cursor.
            press(SIM_BUTTON_DOWN);
            // Read straight after the move, because ten frames later the icon has gone on to its
            // next animation.
            const u32 chosen = Underground_GetStartMenuIconAnimation(1);
            frames(10);
            std::printf("icons: row 0 %u, row 1 %u then %u\n", Underground_GetStartMenuIconAnimation(0), chosen,
                Underground_GetStartMenuIconAnimation(1));
            // Back on row 0, so that A opens the traps.
            press(SIM_BUTTON_UP);
            frames(10);
            press(SIM_BUTTON_A);
            frames(10);
            UndergroundMessageBox *box0 = UndergroundVisit_Get()->boxes[0];
            UndergroundMessageBox *box4 = UndergroundVisit_Get()->boxes[4];
            // Four rows are the three traps and the cancel row.
            std::printf("traps list: rows %u, description %u\n", Underground_GetListRowCount(),
                UndergroundMessageBox_GetLastEntry(box4));
            failures += scene.Compare(__FILE__, "underground_menu_traps.png") != 0;
            // A opens the choices for the first trap, Down goes to the second choice and A takes
            // it. Message 130 and the trap count going from 3 to 2 show that this was the throwing
            // away.
            press(SIM_BUTTON_A);
            press(SIM_BUTTON_DOWN);
            press(SIM_BUTTON_A);
            // The text has to be complete first, so that the next A closes the message and is not
            // spent on the printing.
            until([&] { return UndergroundMessageBox_IsPrinting(box0) == 0; }, 200);
            std::printf("thrown away: message %u, traps %u\n", UndergroundMessageBox_GetLastEntry(box0),
                Underground_CountTraps(data));
            // A closes the message and B leaves the list. The start menu comes back with its
            // cursor still on row 0, so three steps down reach row 3, the treasures.
            press(SIM_BUTTON_A);
            press(SIM_BUTTON_B);
            frames(4);
            for (int i = 0; i < 3; i++) {
                press(SIM_BUTTON_DOWN);
            }
            // Three presses: open the list, pick its first treasure, take the first choice.
            press(SIM_BUTTON_A);
            press(SIM_BUTTON_A);
            press(SIM_BUTTON_A);
            until([&] { return UndergroundMessageBox_IsPrinting(box0) == 0; }, 200);
            // One treasure left and one in the bag show that it was moved, not copied.
            std::printf("treasure: message %u, treasures %u, in the bag %u\n", UndergroundMessageBox_GetLastEntry(box0),
                Underground_CountTreasures(data),
                Bag_GetItemQuantity(SaveData_GetBag(scene.field->saveData), 20, HEAP_ID_FIELD));
            press(SIM_BUTTON_A);
            press(SIM_BUTTON_B);
            frames(4);
            // The cursor stayed on row 3, so one step down is the profile on row 4.
            press(SIM_BUTTON_DOWN);
            press(SIM_BUTTON_A);
            frames(10);
            std::printf("profile: open %u, rank entry %u\n", UndergroundRecords_IsWindowOpen(),
                UndergroundRecords_GetShownRankEntry());
            failures += scene.Compare(__FILE__, "underground_menu_profile.png") != 0;
            press(SIM_BUTTON_B);
            frames(4);
            // A person's script message on box 2, over the open menu.
            UndergroundMessageBox *box2 = UndergroundVisit_Get()->boxes[2];
            // Another bank is set on purpose: the 636 printed below then proves that showing the
            // message chooses its own bank.
            UndergroundMessageBox_SetBank(box2, 640);
            UndergroundScript_ShowBaseMessage(4);
            until([&] { return UndergroundMessageBox_IsPrinting(box2) == 0; }, 200);
            // WELCOME with its comma and space is 9 letters and ME is 2, which gives the expected
            // 11.
            std::printf("people: bank %u, entry %u, text %u letters\n", UndergroundMessageBox_GetBank(box2),
                UndergroundMessageBox_GetLastEntry(box2), String_GetLength(UndergroundMessageBox_GetText(box2)));
            // The menu stays open under the message, with the cursor on row 4, so the next Down
            // reaches LEAVE on row 5.
            UndergroundScript_CloseBaseMessage();
            press(SIM_BUTTON_DOWN);
            press(SIM_BUTTON_A);
            // The question has to be waiting for its answer before A is pressed; A then takes yes,
            // where the cursor starts.
            until([&] { return Underground_GetMenuState() == UNDERGROUND_MENU_LEAVE_ANSWER; }, 200);
            std::printf("leave: message %u, state %u\n", UndergroundMessageBox_GetLastEntry(box0),
                Underground_GetMenuState());
            press(SIM_BUTTON_A);
            // The mode alone is not enough: the task of the way up must have ended too, or the
            // field would still be changing.
            const int up = until([&] { return scene.field->locationMode == 0 && !FieldSystem_HasTask(scene.field); }, 900);
            // Visit 0 means the visit has been taken down, so the box pointers fetched from it
            // must not be used from here on.
            std::printf("up after %d: mode %d, visit %d\n", up, scene.field->locationMode,
                UndergroundVisit_Get() != nullptr ? 1 : 0);
            std::printf("failures %d\n", failures);
            // Flushed before the cleanup, so the parent gets the whole report even if taking the
            // scene down fails.
            std::fflush(stdout);
            test::ReleaseAllInput();
            // The link points at the seam's functions and is cleared after the last frame has run.
            UndergroundLink_Set(nullptr);
            return failures;
        },
        300);
    // The exit code below counts only if the child ended by itself, so the test stops here
    // otherwise.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("start menu after "), std::string::npos) << child.output;
    // The number of frames the menu took is printed before this text but not checked, as it is no
    // fixed value.
    EXPECT_NE(child.output.find(": row 0, state 1, icon 2\n"), std::string::npos) << child.output;
    // The numbers fit three animations for each row: row r rests at 3r, starts at 3r + 1 and loops
    // at 3r + 2. Row 0 is back at 0, while row 1 goes from 4 to 5.
    EXPECT_NE(child.output.find("icons: row 0 0, row 1 4 then 5\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("traps list: rows 4, description 37\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("thrown away: message 130, traps 2\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("treasure: message 79, treasures 1, in the bag 1\n"), std::string::npos)
        << child.output;
    EXPECT_NE(child.output.find("profile: open 1, rank entry 20\n"), std::string::npos) << child.output;
    // "WELCOME, " and "ME".
    EXPECT_NE(child.output.find("people: bank 636, entry 4, text 11 letters\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("leave: message 52, state 12\n"), std::string::npos) << child.output;
    // Mode 0 is the field above ground again, and the frame count in front of it is left out of
    // the check.
    EXPECT_NE(child.output.find(": mode 0, visit 0\n"), std::string::npos) << child.output;
}

} // namespace
