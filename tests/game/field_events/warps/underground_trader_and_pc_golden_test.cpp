// The sphere trader at (72, 104) and the own base's PC in the real window,
// alone. The trader: down through the trip with spheres of kinds 1-5 in the
// bag, the talk command for the tile in front of the player opens the goods
// trader, buy: the day's five offers with the price panel of the first.
// The PC (the radio off, five PC goods, ten flags): decorate, the mode with
// the goods in hand, one set down, the put-away cursor in front of the PC,
// leave: block 12's layout byte by byte.
#include "game/data/blocks/block_access.h"
#include "game/data/items/bag.h"
#include "game/data/underground/base_layout.h"
#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/data/underground/underground_goods_table.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_events/warps/map_change.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/link/comm.h"
#include "game/link/room/comm_player.h"
#include "game/sound/sound.h"
#include "game/system/text/string.h"
#include "game/underground/menus/underground_base_pc_menu.h"
#include "game/underground/menus/underground_decoration.h"
#include "game/underground/menus/underground_trader.h"
#include "game/underground/underground_base_pc.h"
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
#include "support/scroll_arrow_data.h"
#include "support/script_builder.h"
#include "support/start_menu_data.h"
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

// Two golden tests each play a whole menu scene in a forked child, which prints what it observed
// and returns its count of picture mismatches, or 90 when the window does not open; the parent
// matches the exit code and the printed lines. Map tree, text banks and archives go to disk first,
// then the window opens with the player on a seam link, the save block is filled, and the walk
// down begins. From there button presses drive the menus, and waits on their state numbers keep
// the presses in step. Each child cancels the interaction and detaches the link before it returns.
test::FieldDataTree MenuTree()
{
    test::FieldDataTree tree = test::UndergroundTripTree();
    // Land data 20 is replaced by one built from default parts; the rest of the trip's tree stays
    // as it came.
    tree.landData[20] = test::BuildLandData(test::LandDataParts {});
    return tree;
}

std::map<u32, std::vector<u8>> TraderBanks()
{
    // Each bank starts out filled with a filler text, so an entry that is not named below still
    // exists when a menu asks for it. The size has to stay above the highest index written: 125
    // entries for index 124 here.
    std::vector<test::Codes> question(125, test::GameText("x"));
    question[124] = test::GameText("GO DOWN");
    std::vector<test::Codes> menu(140, test::GameText("x"));
    menu[UNDERGROUND_MSG_ARRIVED] = test::UndergroundText("HELLO ", { 1 });
    std::vector<test::Codes> people(40, test::GameText("x"));
    people[0] = test::GameText("SPHERES FOR GOODS!");
    people[2] = test::GameText("A DEAL?");
    people[8] = test::GameText("ANYTHING ELSE?");
    people[9] = test::GameText("BYE");
    people[21] = test::GameText("GOODS");
    people[23] = test::GameText("PRICE");
    people[25] = test::UndergroundText("", { 1, 2 });
    people[26] = test::GameText("NOT TAKEN");
    std::vector<test::Codes> first(20, test::GameText("x"));
    std::vector<test::Codes> items(130, test::GameText("A STONE"));
    const char *kinds[] = { "", "RED", "BLUE", "GREEN", "PALE", "DARK" };
    // Starts at 1 because the spheres count their kinds from 1. The first string in kinds just
    // keeps index and kind equal, and items[0] keeps its filler.
    for (u32 k = 1; k <= 5; k++) {
        items[k] = test::GameText(kinds[k]);
    }
    items[60] = test::GameText("CANCEL");
    std::vector<test::Codes> goods(300, test::GameText("A CHAIR"));
    goods[10] = test::GameText("BIG TABLE");
    goods[7] = test::GameText("PLANT");
    goods[25] = test::GameText("DESK");
    goods[38] = test::GameText("BED");
    goods[28] = test::GameText("ROCK PILE");
    // The second text of goods 10 lies 138 entries behind its name, at 148, which is why this bank
    // needs far more entries than there are goods named here.
    goods[10 + 138] = test::GameText("A TABLE FOR NINE");
    std::vector<test::Codes> yesNo(50, test::GameText("x"));
    yesNo[41] = test::GameText("YES");
    yesNo[42] = test::GameText("NO");
    std::vector<test::Codes> pc(70, test::GameText("x"));
    const char *pcRows[] = { "DECORATE", "DEPOSIT", "WITHDRAW", "RECORDS", "RADAR", "CLOSE" };
    // The order here is the order of the PC's rows, and the test below counts its presses by it:
    // DECORATE is row 0, DEPOSIT 1, WITHDRAW 2, RADAR 4.
    for (u32 i = 0; i < 6; i++) {
        pc[i] = test::GameText(pcRows[i]);
    }
    std::vector<test::Codes> decoration(30, test::GameText("x"));
    decoration[0] = test::GameText("BASE");
    const char *topRows[] = { "PLACE", "PUT AWAY", "MOVE", "LEAVE" };
    // Shifted by one because entry 0 holds the title: PLACE lands in entry 1 and LEAVE in entry 4.
    for (u32 i = 0; i < 4; i++) {
        decoration[1 + i] = test::GameText(topRows[i]);
    }
    decoration[9] = test::GameText("GOODS");
    decoration[10] = test::UndergroundText("", { 0, 1 });
    decoration[11] = test::UndergroundText("PLACED ", { 0 });
    return { { 221, test::BuildMessageBank(question, 0x2345) },
        { UNDERGROUND_MESSAGE_BANK, test::BuildMessageBank(menu, 0x1234) },
        { 628, test::BuildMessageBank(items, 0x4567) }, { 626, test::BuildMessageBank(goods, 0x5678) },
        { 636, test::BuildMessageBank(people, 0x6789) }, { 361, test::BuildMessageBank(yesNo, 0x89AB) },
        { 637, test::BuildMessageBank(decoration, 0x9ABC) }, { 639, test::BuildMessageBank(pc, 0xABCD) } };
}

// The window on the tree with the trader's banks, the own player alone on
// the seam's link, sound and fades stepped each frame.
bool OpenAlone(test::SceneWindow &scene, const test::FieldDataTree &tree)
{
    // All files are written before OpenWindowOn, so whatever the field loads while it opens
    // already finds them.
    test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, TraderBanks());
    test::WriteUndergroundRadarGraphics();
    test::WriteUndergroundEffectArchive();
    // 600 equal records, so that any item number below 600 finds one.
    test::WriteGameArchive(15, std::vector<test::Bytes>(600, test::ItemRecord({})));
    test::WriteUndergroundMenuIconArchive();
    // The PC's and the decoration's lists make their scroll arrows.
    test::WriteScrollArrowArchive();
    if (!scene.OpenWindowOn(tree)) {
        return false;
    }
    UndergroundGoods_UseKnownRows();
    // The seam is cleared before the link is pointed at it and before player 0 arrives; clearing
    // it afterwards would wipe what the arrival had set up there.
    test::Seam() = {};
    UndergroundLink_Set(&test::kSeamLink);
    test::SeamPlayerArrives(0, "ME");
    // Copied by value because the next statement replaces scene.afterFrame. A lambda that called
    // the member itself would call itself without end. The scene must have a hook by now, as
    // calling an empty std::function throws.
    const std::function<void()> host = scene.afterFrame;
    scene.afterFrame = [host] {
        Sound_Update();
        BlendFade_Update();
        host();
    };
    scene.RunUntilOpen(60);
    return true;
}

// From the way down at home to the underground with its greeting closed;
// the frames the walk down took.
int GoDownAlone(test::SceneWindow &scene)
{
    // The returned count covers just the walk to the radar, not the frames spent on the greeting
    // below; the callers use it for output at most.
    test::StartTheTripDown(scene);
    const int down = test::WalkDownToTheRadar(scene);
    test::RunFramesUntil(scene, [] { return UndergroundMessageBox_IsOpen(UndergroundVisit_Get()->boxes[0]) == 0; }, 10);
    test::RunFrames(scene, 30);
    // The greeting may still be open after the wait. A is pressed at most four times, and the box
    // is checked before each press, so no A goes to the field once it has closed.
    for (int i = 0; i < 4 && UndergroundMessageBox_IsOpen(UndergroundVisit_Get()->boxes[0]) != 0; i++) {
        scene.Frame({ SIM_BUTTON_A });
        test::RunFrames(scene, 3);
    }
    return down;
}

// Enters the trader through the talk command and stops in state 5, where offers and price panel
// are up together. The panel has to show the price of the first offer, goods 10: kind 4, size 12.
TEST(UndergroundTraderGolden, TheGoodsTradersOffersWithThePricePanel)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(
        [] {
            test::FieldOverlayScope overlays;
            test::SceneWindow scene;
            const test::FieldDataTree tree = MenuTree();
            if (!OpenAlone(scene, tree)) {
                return 90;
            }
            UndergroundBlock *block = UndergroundBlock_Get(scene.field->saveData);
            // Fixed flags and seed, so the offers checked at the end do not hang on what the save
            // happened to hold.
            block->flags = 0;
            block->seed = 0;
            // The goods and sphere calls take this other view of the same save memory, so a change
            // made through data is a change to the block.
            auto *data = reinterpret_cast<UndergroundData *>(block);
            for (u32 kind = 1; kind <= 5; kind++) {
                // Kind k comes with 10 * k: kind 1 with 10, kind 4 with 40, which is above the 12
                // of kind 4 that the first offer costs.
                Underground_AddSphere(data, kind, 10 * kind);
            }
            std::printf("down after %d\n", GoDownAlone(scene));
            auto frames = [&](int n) { test::RunFrames(scene, n); };
            auto until = [&](const std::function<bool()> &done, int limit) { return test::RunFramesUntil(scene, done, limit); };
            // One frame with the button down and three without it, so that the same button pressed
            // twice arrives as two separate presses.
            auto press = [&](SimButton button) {
                scene.Frame({ button });
                frames(3);
            };
            // The own player below the trader, facing it: the host's talk.
            CommPlayerMan *man = CommPlayer_GetMan();
            if (man != nullptr) {
                man->present[0] = 1;
                // z grows downwards, so 105 is the tile just below the trader at 104. The shown
                // copy is set along with the ruling one, so the two do not disagree about where
                // the player stands.
                man->ruling[0] = { 72, 105, 0, 0, 0, 0 };
                man->shown[0] = man->ruling[0];
            }
            // The one byte of data lives in a temporary vector that is gone at the end of this
            // statement; its pointer is good for the duration of the call.
            UndergroundVisit_HandleTalkToObject(0, 1, std::vector<u8> { 0 }.data(), nullptr);
            std::printf("trader open %u\n", UndergroundTrader_IsOpen());
            UndergroundMessageBox *box2 = UndergroundVisit_Get()->boxes[2];
            // The answer is pressed once the trader has reached state 3 and box 2 has finished
            // printing, so that the press is meant for the menu and not for the running text.
            until([] { return UndergroundTrader_GetState() == 3; }, 300);
            until([&] { return UndergroundMessageBox_IsPrinting(box2) == 0; }, 300);
            frames(4);
            press(SIM_BUTTON_A);
            const int offers = until([] { return UndergroundTrader_GetState() == 5; }, 300);
            frames(20);
            // With no offers shown this is null. The line below then prints 0 as the first offer,
            // and the parent's search for 10 fails in place of a crash here.
            const UndergroundTraderOffers *shown = UndergroundTrader_GetShownOffers();
            std::printf("offers after %d: first %u, panel kind %u size %u\n", offers,
                shown != nullptr ? shown->ids[0] : 0, UndergroundTrader_GetPanelPrice().kind,
                UndergroundTrader_GetPanelPrice().size);
            // A mismatch is kept as a count and not returned at once, so the closing steps below
            // still run.
            int failures = scene.Compare(__FILE__, "underground_trader_offers.png") != 0;
            press(SIM_BUTTON_B);
            frames(10);
            std::printf("failures %d\n", failures);
            // Redirected output is buffered in blocks; the flush makes sure the lines are out
            // however the child process ends.
            std::fflush(stdout);
            test::ReleaseAllInput();
            // The interaction is cancelled while the link is still attached, and the link goes
            // last.
            UndergroundVisit_CancelInteraction();
            UndergroundLink_Set(nullptr);
            return failures;
        },
        300);
    // An exit code means something only if the child ended by itself, so this check comes first
    // and is fatal.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("trader open 1\n"), std::string::npos) << child.output;
    // The search starts behind the frame count, so the menu may take longer or shorter to open
    // without failing the test.
    EXPECT_NE(child.output.find(": first 10, panel kind 4 size 12\n"), std::string::npos) << child.output;
}

// One walk through the PC's menu, which keeps its row between visits, so the presses add up: one
// down to DEPOSIT, one more to WITHDRAW, two more to RADAR, then four up to DECORATE. A step added
// or removed shifts all that follow.
TEST(UndergroundBasePcGolden, DecoratingFromThePcWritesTheLayout)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(
        [] {
            // Declared before the scene and so destroyed after it: the overlays stay in place for
            // as long as the scene lives.
            test::FieldOverlayScope overlays;
            test::SceneWindow scene;
            const test::FieldDataTree tree = MenuTree();
            if (!OpenAlone(scene, tree)) {
                return 90;
            }
            UndergroundBlock *block = UndergroundBlock_Get(scene.field->saveData);
            block->flags = 0;
            // The flag count of ten; the radar step below relies on it for its rank.
            block->records[14] = 10;
            auto *data = reinterpret_cast<UndergroundData *>(block);
            // The order matters, as the lists show the goods in it: goods 7 is the first row and
            // is the one placed later, and goods deposited afterwards come sixth.
            for (u32 goods : { 7u, 25u, 10u, 28u, 38u }) {
                Underground_AddGoods(data, goods);
            }
            GoDownAlone(scene);
            auto frames = [&](int n) { test::RunFrames(scene, n); };
            auto until = [&](const std::function<bool()> &done, int limit) { return test::RunFramesUntil(scene, done, limit); };
            auto press = [&](SimButton button) {
                scene.Frame({ button });
                frames(3);
            };
            // Alone in the own base with the radio off: the host's answer for
            // the own PC.
            test::Seam().wirelessOff = 1;
            CommPlayer_StopInput();
            const std::vector<u8> own { 0, 0, 0 };
            // The 3 is the length of the bytes in own, and has to follow if that vector changes.
            UndergroundBasePc_HandlePcCommand(0, 3, own.data(), nullptr);
            frames(4);
            std::printf("pc open %u rows %u\n", UndergroundBasePc_IsOpen(), UndergroundBasePc_GetMainRowCount());
            UndergroundMessageBox *box2 = UndergroundVisit_Get()->boxes[2];
            // Waits for the text to end before the A, so that the press closes the message.
            auto dismiss = [&] {
                until([&] { return UndergroundMessageBox_IsPrinting(box2) == 0; }, 300);
                press(SIM_BUTTON_A);
            };
            // Deposit the carried goods 20, then withdraw it again.
            Underground_AddCarriedGoods(data, 20);
            press(SIM_BUTTON_DOWN);
            press(SIM_BUTTON_A);
            // State 18 is the deposit list. Further down 21 is the withdraw list, 9 the radar's
            // rows and 1 the PC's main rows.
            until([] { return UndergroundBasePc_GetState() == 18; }, 60);
            press(SIM_BUTTON_A);
            // The five goods in the PC become six and the one carried becomes none, which shows a
            // move and not a copy.
            std::printf("deposit: entry %u, PC goods %u, carried %u\n", UndergroundMessageBox_GetLastEntry(box2),
                Underground_CountGoods(data), Underground_CountCarriedGoods(data));
            dismiss();
            press(SIM_BUTTON_B);
            until([] { return UndergroundBasePc_GetState() == 1; }, 60);
            press(SIM_BUTTON_DOWN);
            press(SIM_BUTTON_A);
            until([] { return UndergroundBasePc_GetState() == 21; }, 60);
            // Five presses go from row 0 to row 5, the sixth row, where goods 20 was added behind
            // the first five.
            for (int i = 0; i < 5; i++) {
                press(SIM_BUTTON_DOWN);
            }
            press(SIM_BUTTON_A);
            std::printf("withdraw: entry %u, PC goods %u, carried %u\n", UndergroundMessageBox_GetLastEntry(box2),
                Underground_CountGoods(data), Underground_CountCarriedGoods(data));
            dismiss();
            press(SIM_BUTTON_B);
            until([] { return UndergroundBasePc_GetState() == 1; }, 60);
            // The radar at rank 3 with the radio off: only its message.
            press(SIM_BUTTON_DOWN);
            press(SIM_BUTTON_DOWN);
            press(SIM_BUTTON_A);
            until([] { return UndergroundBasePc_GetState() == 9; }, 60);
            press(SIM_BUTTON_A);
            std::printf("radar: entry %u\n", UndergroundMessageBox_GetLastEntry(box2));
            dismiss();
            // After the message the radar's rows come back, and the mode printed next must still
            // be 0: the choice was answered but not carried out.
            until([] { return UndergroundBasePc_GetState() == 9; }, 60);
            std::printf("radar mode %u\n", UndergroundVisit_Get()->radarMode);
            press(SIM_BUTTON_B);
            until([] { return UndergroundBasePc_GetState() == 1; }, 60);
            for (int i = 0; i < 4; i++) {
                press(SIM_BUTTON_UP);
            }
            press(SIM_BUTTON_A);
            const int started = until([] { return UndergroundDecoration_GetState() == 3; }, 200);
            frames(10);
            std::printf("decorating after %d: task %d\n", started, FieldSystem_HasTask(scene.field) ? 1 : 0);
            press(SIM_BUTTON_A);
            until([] { return UndergroundDecoration_GetState() == 4; }, 60);
            frames(4);
            // The cursor has not moved, so this takes the first row, goods 7. Substate 2 is the
            // mode with the goods in hand.
            press(SIM_BUTTON_A);
            until([] { return UndergroundDecoration_GetSubstate() == 2; }, 60);
            // Two tiles further in z, which brings the goods to (16, 15). The layout record must
            // name the same tile at the end.
            press(SIM_BUTTON_DOWN);
            press(SIM_BUTTON_DOWN);
            frames(6);
            std::printf("held at %u,%u blink %u\n", UndergroundDecoration_GetHeldX(), UndergroundDecoration_GetHeldZ(),
                UndergroundDecoration_GetBlinkProp() != UNDERGROUND_DECORATION_NONE ? 1u : 0u);
            int failures = scene.Compare(__FILE__, "underground_decoration_held.png") != 0;
            press(SIM_BUTTON_A);
            // State 3 with substate 1 is the top menu ready for input. State 3 alone is not enough
            // for the next press to count on.
            until([] { return UndergroundDecoration_GetState() == 3 && UndergroundDecoration_GetSubstate() == 1; }, 200);
            // Put away: the cursor model shows on (16, 13), where nothing stands.
            press(SIM_BUTTON_DOWN);
            press(SIM_BUTTON_A);
            const int putting = until([] { return UndergroundDecoration_GetState() == 5; }, 60);
            frames(4);
            // The goods stand two tiles below the cursor at (16, 15), so nothing may blink yet.
            std::printf("put away after %d: blink %u\n", putting,
                UndergroundDecoration_GetBlinkProp() != UNDERGROUND_DECORATION_NONE ? 1u : 0u);
            failures += scene.Compare(__FILE__, "underground_decoration_cursor.png") != 0;
            press(SIM_BUTTON_B);
            until([] { return UndergroundDecoration_GetState() == 3 && UndergroundDecoration_GetSubstate() == 1; }, 200);
            // The top menu keeps its row: from put away down to leave.
            for (int i = 0; i < 2; i++) {
                press(SIM_BUTTON_DOWN);
            }
            press(SIM_BUTTON_A);
            // Both halves are needed: the decoration must have ended and the PC must be open again
            // before the record is read.
            const int back = until([] { return UndergroundBasePc_IsOpen() != 0 && UndergroundDecoration_IsRunning() == 0; }, 300);
            const UndergroundBaseRecord *base = UndergroundBaseRecord_Get(scene.field->saveData);
            // Slots count from 1 and the array from 0, so slot 1 is goods[0]. Its bytes are x, z
            // and goods: 16, 15, 7.
            std::printf("back after %d: slot 1 %u %u %u, placement %u, task %d\n", back, base->goods[0][0],
                base->goods[0][1], base->goods[0][2], Underground_GetPlacement(data, 1),
                FieldSystem_HasTask(scene.field) ? 1 : 0);
            std::fflush(stdout);
            test::ReleaseAllInput();
            UndergroundVisit_CancelInteraction();
            UndergroundLink_Set(nullptr);
            return failures;
        },
        300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("pc open 1 rows 6\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("deposit: entry 37, PC goods 6, carried 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("withdraw: entry 36, PC goods 5, carried 1\n"), std::string::npos) << child.output;
    // Searching both lines as one string also proves that nothing was printed between them.
    EXPECT_NE(child.output.find("radar: entry 57\nradar mode 0\n"), std::string::npos) << child.output;
    // The leading colon ties this to the decorating line; the last line has a comma in front of
    // its task.
    EXPECT_NE(child.output.find(": task 1\n"), std::string::npos) << "decorating runs as the field's task\n"
                                                                  << child.output;
    EXPECT_NE(child.output.find("held at 16,15 blink 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("put away after"), std::string::npos) << child.output;
    // In the line of the held goods no colon comes before blink, so this can match the put-away
    // line alone.
    EXPECT_NE(child.output.find(": blink 0\n"), std::string::npos) << "nothing under the cursor\n" << child.output;
    EXPECT_NE(child.output.find(": slot 1 16 15 7, placement 1, task 0\n"), std::string::npos) << child.output;
}

} // namespace
