// The battle bag's pocket page and pocket 0's item list through the real
// window.
#include "../menu/menu_battle_fixture.h"
#include "game/battle/bag/bag_internal.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/battler_input_controllers.h"
#include "game/battle/display/display_handlers.h"
#include "game/battle/display/display_request_commands.h"
#include "game/data/items/bag.h"
#include "game/graphics/palette/palette_data.h"
#include "support/battle_bag_data.h"
#include "support/battle_gauge_data.h"
#include "support/fork_run.h"
#include "support/input_registers.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Drives the battle bag by touch in a real battle and compares what it shows with golden
// screenshots, or reads sprite positions and palette entries directly. The data archives are
// written first, then a forked child starts a battle, fills the bag, hands battler 0 to the
// player's controller and writes an item command into its command area, which opens the bag. From
// there a one-frame touch followed by settling frames walks through the pages. The bag has to be
// closed again before the battle is ended. The child's exit code carries the result back: 0 when
// everything matched, with its printed output kept for the failure message.
class BattleBagGoldenTest : public test::MenuBattleFixture {
protected:
    // The comparison advances the battle itself through the callback, so taking a golden uses up
    // game time. Callers that count frames have to allow for it. The callback runs Frame alone,
    // without the print list that Settle also runs.
    static int Golden(Process *process, const char *name)
    {
        return test::CompareEachCompositorWithGolden([&] { Frame(process); }, test::GoldenPath(__FILE__, name));
    }

    // Input is released before the first frame, so a touch set by the caller and followed by one
    // Frame lasts exactly that frame. The print list is run by hand after each frame to keep text
    // printing in step with the battle.
    static void Settle(Process *process, int frames)
    {
        test::ReleaseAllInput();
        for (int f = 0; f < frames; f++) {
            Frame(process);
            SysTask_RunList(SysTask_GetPrintList());
        }
    }
};

// The archives are written before the fork, so the child finds them in place when the battle loads
// its graphics and texts.
TEST_F(BattleBagGoldenTest, ThePocketPageAndPocketZerosList)
{
    WriteData();
    test::WritePointingHandArchive();
    test::WriteBattleBagItems();
    test::WriteBattleBagTexts();
    test::WriteBattleBagGraphics();
    test::ChildResult child = test::ForkRun([&] {
        Process *process = StartBattle(BATTLE_TYPE_WILD, 1);
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        // The bag is started afresh so that the list shows just the items added below, whatever
        // the battle setup put in it.
        Bag_Init(system->bag);
        Bag_TryAddItem(system->bag, test::kBagPotion, 3, BATTLE_HEAP);
        Bag_TryAddItem(system->bag, test::kBagBall, 5, BATTLE_HEAP);
        BattlerDisplay *display = system->battlers[0];
        display->controllerKind = BATTLER_CONTROLLER_PLAYER;
        BattlerDisplay_AssignInputHandlers(system, display);
        // The area is cleared first so that no bytes of an earlier command are left behind the one
        // byte set here.
        std::memset(display->commandArea, 0, sizeof display->commandArea);
        display->commandArea[0] = 17;
        BattleDisplay_ChooseItemCommand(system, display);
        Settle(process, 30);
        int result = Golden(process, "battle_bag_pockets.png");
        // Opens pocket 0 from the pocket page. The single Frame delivers the touch, and Settle
        // then lifts it and lets the list finish opening.
        test::SetTouch(60, 40, 1);
        Frame(process);
        Settle(process, 20);
        // Taking the larger result keeps a mismatch of the first golden even when the second
        // matches, and both pictures are compared in either case.
        result = std::max(result, Golden(process, "battle_bag_pocket_0_list.png"));
        // Back and cancelled, so the battle ends as it began.
        for (int i = 0; i < 2; i++) {
            // The same spot serves both steps: the first tap goes from the list to the pocket
            // page, the second leaves the bag.
            test::SetTouch(236, 170, 1);
            Frame(process);
            Settle(process, 20);
        }
        End(process, system->bottomScreen);
        return result;
    }, 240);
    // A child that did not exit by itself has no meaningful exit code, so the test stops here
    // before reading it.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace

namespace {

// The demonstration's hand over the ball pocket's first item, which it
// taps by itself.
TEST_F(BattleBagGoldenTest, TheDemonstrationsHandOnTheFirstBall)
{
    WriteData();
    test::WritePointingHandArchive();
    test::WriteBattleBagItems();
    test::WriteBattleBagTexts();
    test::WriteBattleBagGraphics();
    test::ChildResult child = test::ForkRun([&] {
        Process *process = StartBattle(BATTLE_TYPE_WILD, 1);
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        // The bit is added once the battle is running but before the bag opens, so the battle
        // starts as an ordinary wild one and the bag opens as a demonstration.
        system->battleType |= BATTLE_BIT_DEMO;
        Bag_Init(system->bag);
        Bag_TryAddItem(system->bag, test::kBagBall, 5, BATTLE_HEAP);
        BattlerDisplay *display = system->battlers[0];
        display->controllerKind = BATTLER_CONTROLLER_PLAYER;
        BattlerDisplay_AssignInputHandlers(system, display);
        std::memset(display->commandArea, 0, sizeof display->commandArea);
        display->commandArea[0] = 17;
        BattleDisplay_ChooseItemCommand(system, display);
        // The opening, the hand's tap on the ball pocket and the list.
        Settle(process, 110);
        // No touch has been set up to this point: Settle only releases input, so whatever page is
        // open here was reached by the demonstration's own taps.
        const int result = Golden(process, "battle_bag_demonstration_hand.png");
        // There are no back or cancel taps in this test. These frames give the demonstration time
        // to finish with the bag before the battle is ended.
        Settle(process, 200);
        End(process, system->bottomScreen);
        return result;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace

namespace {

// A potion from pocket 0's list for the creature in party slot `slot`
// (5 HP of 25): the bag, the list and the item page by touch, then the
// party list's panel.
class BattleBagPotionGoldenTest : public BattleBagGoldenTest {
protected:
    // From the panel's tap: 12 frames into the count, 60 into the gauge's
    // rise back in battle, 150 to the message after it.
    static constexpr int kCountFrames = 12, kRiseFrames = 60, kMessageFrames = 150;
    // The released frame beforehand makes the touch a new press even if the screen was touched
    // just before. The touch then lasts one frame, and settle counts the frames after it, so the
    // default of 12 runs 14 frames in all. The print list follows each of them, including the two
    // run outside Settle.
    static void Tap(Process *process, u16 x, u16 y, int settle = 12)
    {
        test::ReleaseAllInput();
        Frame(process);
        SysTask_RunList(SysTask_GetPrintList());
        test::SetTouch(x, y, 1);
        Frame(process);
        SysTask_RunList(SysTask_GetPrintList());
        Settle(process, settle);
    }

    // Returns with the potion chosen and the party list open, so the caller's next tap picks the
    // creature. With reserve set, the battler keeps its HP and a hurt copy of it joins the party;
    // otherwise the battler itself is hurt.
    Process *OpenBagWithHurtCreatures(bool reserve)
    {
        Process *process = StartBattle(BATTLE_TYPE_WILD, 1);
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        Bag_Init(system->bag);
        Bag_TryAddItem(system->bag, test::kBagPotion, 3, BATTLE_HEAP);
        // A cursor is made only when the battle has none, so one that came with the setup is not
        // replaced.
        if (system->bagCursor == nullptr) {
            system->bagCursor = BagCursor_New(HEAP_ID_APPLICATION);
        }
        const u32 hp = 5;
        CreatureRecord *battler = BattleSystem_GetPartyCreature(system, 0, 0);
        if (reserve) {
            Party *party = BattleSystem_GetParty(system, 0);
            // The HP is changed in a copy, which leaves the battler's own record as it was and
            // makes the reserve the only hurt creature.
            CreatureRecord copy = *battler;
            Creature_SetValue(&copy, CREATURE_VALUE_HP, &hp);
            Party_AddCreature(party, &copy);
        } else {
            Creature_SetValue(battler, CREATURE_VALUE_HP, &hp);
        }
        BattlerDisplay *display = system->battlers[0];
        // The battler's gauge at level 10 with its HP of 20, as the engine
        // shows it when the creature comes in.
        std::memset(display->commandArea, 0, sizeof display->commandArea);
        // The third byte has to agree with the branch above: 20 when the battler was left alone, 5
        // when its record was set to 5. The 5 is written separately from hp, so the two must be
        // changed together. The array's unlisted last bytes are zero.
        const u8 enter[16] = { 12, 10, static_cast<u8>(reserve ? 20 : 5), 0, 20, 0, 0, 0, 0, 0, 0, 0, 100 };
        std::memcpy(display->commandArea, enter, sizeof enter);
        BattleDisplay_Dispatch(system, display);
        // The gauge's colours, which the intro's fade would bring.
        PaletteData_LoadBuffer(system->paletteData, system->subPaletteBackup, PALETTE_KIND_MAIN_OBJ, 0,
            sizeof system->subPaletteBackup);
        // The command sent above gets these frames to play out before the same command area is
        // cleared and used for the item command.
        Settle(process, 20);
        display->controllerKind = BATTLER_CONTROLLER_PLAYER;
        BattlerDisplay_AssignInputHandlers(system, display);
        std::memset(display->commandArea, 0, sizeof display->commandArea);
        display->commandArea[0] = 17;
        // Fills four rows of six bytes from byte 8 on, each row counting 0 to 5. The last one, b 3
        // and i 5, lands on byte 8 + 18 + 5 = 31. The tests that never open the party list leave
        // these bytes zero.
        for (u32 b = 0; b < 4; b++) {
            for (u32 i = 0; i < 6; i++) {
                display->commandArea[8 + b * 6 + i] = static_cast<u8>(i);
            }
        }
        BattleDisplay_ChooseItemCommand(system, display);
        Settle(process, 30);
        // Pocket 0, the potion, USE; then the party list opens.
        Tap(process, 60, 40);
        Tap(process, 60, 30);
        // USE gets 40 frames instead of the default 12 because the party list has to open before
        // the caller can tap a panel.
        Tap(process, 100, 170, 40);
        return process;
    }
};

// The golden catches the count halfway, so the number in the picture depends on the exact frames
// since the tap. A change to Tap or kCountFrames changes the picture.
TEST_F(BattleBagPotionGoldenTest, AReserveCreaturesHpCountsUpOnePointAFrame)
{
    WriteData();
    test::WritePointingHandArchive();
    test::WriteBattleBagItems();
    test::WriteBattleBagTexts();
    test::WriteBattleBagGraphics();
    // Needed beyond the other tests' data because the potion leads on to the party list, and the
    // battler's gauge is shown as well.
    test::WriteBattlePartyListGraphics();
    test::WriteGaugeFontArchive();
    test::ChildResult child = test::ForkRun([&] {
        Process *process = OpenBagWithHurtCreatures(true);
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        // The reserve creature's panel, then frames into the count.
        Tap(process, 190, 30, kCountFrames);
        const int result = Golden(process, "battle_bag_potion_reserve_counting.png");
        // At one point a frame, going from 5 HP to at most 25 takes 20 frames, so the count is
        // over well before the A press below.
        Settle(process, 60);
        // A is held for a single frame, since the Settle that follows releases it. The bag needs
        // no back taps here, as using the potion ends it.
        test::HoldButtons({ SIM_BUTTON_A });
        Frame(process);
        Settle(process, 60);
        End(process, system->bottomScreen);
        return result;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

// Both pictures come from one run: the gauge on its way up, then the message that names the
// restored HP. The second depends on the frames spent on the first.
TEST_F(BattleBagPotionGoldenTest, OnTheBattlerItsGaugeRisesAndTheRestoredHpIsNamed)
{
    WriteData();
    test::WritePointingHandArchive();
    test::WriteBattleBagItems();
    test::WriteBattleBagTexts();
    test::WriteBattleBagGraphics();
    test::WriteBattlePartyListGraphics();
    test::WriteGaugeFontArchive();
    test::ChildResult child = test::ForkRun([&] {
        Process *process = OpenBagWithHurtCreatures(false);
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        Tap(process, 60, 20, kRiseFrames);
        int result = Golden(process, "battle_bag_potion_battler_gauge_rising.png");
        // The one taken off is the frame the first golden runs itself: 60 + 1 + 89 makes the 150
        // frames from the tap to the message.
        Settle(process, kMessageFrames - kRiseFrames - 1);
        result = std::max(result, Golden(process, "battle_bag_potion_battler_hp_message.png"));
        Settle(process, 120);
        End(process, system->bottomScreen);
        return result;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace

namespace {

// 36 battle items listed on six pages: after one touch of the next-page
// button the page number reads 2 before the separator and the count 6
// after it.
TEST_F(BattleBagGoldenTest, ThePageNumberAndCountOfALongPocket)
{
    WriteData();
    test::WritePointingHandArchive();
    test::WriteBattleBagItems();
    test::WriteBattleBagTexts();
    test::WriteBattleBagGraphics();
    test::ChildResult child = test::ForkRun([&] {
        Process *process = StartBattle(BATTLE_TYPE_WILD, 1);
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        Bag_Init(system->bag);
        // Consecutive item numbers, one of each, so that each item takes a list slot of its own
        // instead of raising a quantity. Six slots to a page turn 36 listed items into six pages.
        for (u32 item = test::kBagManyFirst; item < test::kBagManyFirst + 37; item++) {
            Bag_TryAddItem(system->bag, item, 1, BATTLE_HEAP);
        }
        BattlerDisplay *display = system->battlers[0];
        display->controllerKind = BATTLER_CONTROLLER_PLAYER;
        BattlerDisplay_AssignInputHandlers(system, display);
        std::memset(display->commandArea, 0, sizeof display->commandArea);
        display->commandArea[0] = 17;
        BattleDisplay_ChooseItemCommand(system, display);
        Settle(process, 30);
        // The first touch opens pocket 3 and the second is the next-page button. Each settles
        // before the next, because the button belongs to the list that the first one opens.
        for (auto [x, y] : { std::pair<u16, u16> { 200, 120 }, std::pair<u16, u16> { 60, 170 } }) {
            test::SetTouch(x, y, 1);
            Frame(process);
            Settle(process, 20);
        }
        const int result = Golden(process, "battle_bag_pocket_3_second_page.png");
        // Two taps are enough although the second page is showing: back leads from any page of the
        // list to the pocket page, and the next tap leaves the bag.
        for (int i = 0; i < 2; i++) {
            test::SetTouch(236, 170, 1);
            Frame(process);
            Settle(process, 20);
        }
        End(process, system->bottomScreen);
        return result;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace

namespace {

// The potion's icon from the item icon archive beside its name in pocket
// 0's list; a tap on the slot lifts the slot's window and the icon with it
// by 4 on the press's first frame, and both settle back.
TEST_F(BattleBagGoldenTest, AnItemIconMovesWithItsWindowOnAPress)
{
    WriteData();
    test::WritePointingHandArchive();
    test::WriteBattleBagItems();
    test::WriteBattleBagTexts();
    test::WriteBattleBagGraphics();
    test::WriteItemIconArchive({ { test::kBagPotion, { test::Rgb15(4, 20, 30), test::Rgb15(31, 31, 8) } },
        { test::kBagBall, { test::Rgb15(30, 4, 4), test::Rgb15(31, 31, 31) } } });
    test::ChildResult child = test::ForkRun([&] {
        Process *process = StartBattle(BATTLE_TYPE_WILD, 1);
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        Bag_Init(system->bag);
        Bag_TryAddItem(system->bag, test::kBagPotion, 3, BATTLE_HEAP);
        BattlerDisplay *display = system->battlers[0];
        display->controllerKind = BATTLER_CONTROLLER_PLAYER;
        BattlerDisplay_AssignInputHandlers(system, display);
        std::memset(display->commandArea, 0, sizeof display->commandArea);
        display->commandArea[0] = 17;
        BattleDisplay_ChooseItemCommand(system, display);
        Settle(process, 30);
        test::SetTouch(60, 40, 1);
        Frame(process);
        Settle(process, 20);
        const BattleBagScreen *bag = BattleBag_GetOpenScreen();
        // Everything below reads the first icon's sprite, so a bag that failed to open or has no
        // icon ends the child with 1 and a printed reason.
        if (bag == nullptr || bag->icons[0] == nullptr) {
            std::printf("no icon\n");
            return 1;
        }
        s16 x = 0, y = 0;
        // The position is read relative to the offset of the lower screen's sprites. All three
        // reads pass the same offset, which makes their results comparable.
        SpriteSystem_GetSpritePositionWithSubOffset(bag->icons[0]->sprite, &x, &y, BATTLE_MENU_SUB_OFFSET * FX_ONE);
        std::printf("icon at rest %d %d\n", x, y);
        int result = Golden(process, "battle_bag_item_icon_at_rest.png");
        // A frame without touch separates this press from the earlier ones, so the bag sees a new
        // press.
        test::ReleaseAllInput();
        Frame(process);
        test::SetTouch(60, 30, 1);
        // No Frame is run between setting the touch and this call: the comparison's own frame
        // delivers the press. The picture and the position read after it therefore show the
        // press's first frame, and an extra frame here would miss it.
        result = std::max(result, Golden(process, "battle_bag_item_icon_pressed.png"));
        SpriteSystem_GetSpritePositionWithSubOffset(bag->icons[0]->sprite, &x, &y, BATTLE_MENU_SUB_OFFSET * FX_ONE);
        std::printf("icon pressed %d %d\n", x, y);
        test::ReleaseAllInput();
        // Two released frames are enough for the slot to drop back, so the third reading must
        // equal the one at rest.
        Frame(process);
        Frame(process);
        SpriteSystem_GetSpritePositionWithSubOffset(bag->icons[0]->sprite, &x, &y, BATTLE_MENU_SUB_OFFSET * FX_ONE);
        std::printf("icon after the press %d %d\n", x, y);
        // The item page, back twice and cancel, so the battle ends as it began.
        Settle(process, 20);
        // The tap on the slot also opened the item page, one level deeper than the list. That
        // takes three taps: to the list, to the pocket page and out.
        for (int i = 0; i < 3; i++) {
            test::SetTouch(236, 170, 1);
            Frame(process);
            Settle(process, 20);
        }
        End(process, system->bottomScreen);
        return result;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // Only y changes over the three readings: 45 at rest, 45 - 4 = 41 on the press and 45 again.
    // The line end in each string keeps a longer number from matching.
    EXPECT_NE(child.output.find("icon at rest 44 45\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("icon pressed 44 41\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("icon after the press 44 45\n"), std::string::npos) << child.output;
}

} // namespace

namespace {

// With the cursor frame's palette in slot 0, each icon in pocket 0's list
// is drawn through the slot its own palette went to (the icon archive's
// palettes record 256 colours for 16-colour pictures): the colours the
// icon's palette number reads are the item's, not the frame's.
TEST_F(BattleBagGoldenTest, EachItemIconReadsItsOwnPaletteBesideTheCursorFrame)
{
    WriteData();
    test::WritePointingHandArchive();
    test::WriteBattleBagItems();
    test::WriteBattleBagTexts();
    test::WriteBattleBagGraphics();
    // The four colours all differ, so an icon that reads the other item's palette is told apart
    // from one that reads its own.
    const u16 potionRing = test::Rgb15(4, 20, 30), potionCore = test::Rgb15(31, 31, 8);
    const u16 ballRing = test::Rgb15(30, 4, 4), ballCore = test::Rgb15(31, 31, 31);
    test::WriteItemIconArchive(
        { { test::kBagPotion, { potionRing, potionCore } }, { test::kBagBall, { ballRing, ballCore } } });
    test::ChildResult child = test::ForkRun([&] {
        Process *process = StartBattle(BATTLE_TYPE_WILD, 1);
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        Bag_Init(system->bag);
        Bag_TryAddItem(system->bag, test::kBagPotion, 3, BATTLE_HEAP);
        Bag_TryAddItem(system->bag, test::kBagBall, 5, BATTLE_HEAP);
        BattlerDisplay *display = system->battlers[0];
        display->controllerKind = BATTLER_CONTROLLER_PLAYER;
        BattlerDisplay_AssignInputHandlers(system, display);
        std::memset(display->commandArea, 0, sizeof display->commandArea);
        display->commandArea[0] = 17;
        BattleDisplay_ChooseItemCommand(system, display);
        Settle(process, 30);
        int result = 0;
        // Pocket 0 (the potion), then back and the ball pocket.
        const struct {
            s16 x, y;
            u16 ring, core;
        } pockets[] = { { 60, 40, potionRing, potionCore }, { 190, 40, ballRing, ballCore } };
        // Each round starts and ends on the pocket page, which the next pocket's tap relies on. A
        // wrong colour only sets the result, so both pockets are still checked and printed.
        for (const auto &pocket : pockets) {
            test::SetTouch(pocket.x, pocket.y, 1);
            Frame(process);
            Settle(process, 20);
            const BattleBagScreen *bag = BattleBag_GetOpenScreen();
            if (bag == nullptr || bag->frame == nullptr || bag->icons[0] == nullptr) {
                std::printf("no frame or icon\n");
                return 1;
            }
            const u32 slot = Sprite_GetPaletteOffset(bag->icons[0]->sprite);
            // A slot is 16 colours, so slot 2 would start at entry 32. Entry 0 of an object
            // palette is transparent, and the item's ring and core are expected in entries 1 and
            // 2.
            const u16 *colours = PaletteRam_GetSubObj() + slot * 16;
            std::printf("icon slot %u colours %04x %04x\n", slot, colours[1], colours[2]);
            // The 256 object colours hold slots 0 to 15, so a slot of 16 or more fails whatever
            // the colours read.
            if (slot >= 16 || colours[1] != pocket.ring || colours[2] != pocket.core) {
                result = 1;
            }
            test::SetTouch(236, 170, 1);
            Frame(process);
            Settle(process, 20);
        }
        // The loop's last tap went back to the pocket page, and this one leaves the bag so that
        // the battle can end.
        test::SetTouch(236, 170, 1);
        Frame(process);
        Settle(process, 20);
        End(process, system->bottomScreen);
        return result;
    }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
