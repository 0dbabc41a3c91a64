// The base PC menu on the screen, opened by the host's answer to the own
// PC: its rows by flag rank, the radar submenu switching the site list,
// sphere radar and trap radar (and BG0's darkening) with the link up and
// suspended, depositing and withdrawing goods with their refusals, and
// decorating refused or closed.
#include "game/data/underground/underground_goods.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/underground/buried_spheres.h"
#include "game/underground/dig_sites.h"
#include "game/underground/menus/underground_base_pc_menu.h"
#include "game/underground/trap_manager.h"
#include "game/underground/underground_base_pc.h"
#include "reg/reg_display.h"
#include "support/underground_menu_screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Index of the block's record that SetFlags overwrites. The menu derives the flag rank from it, so
// a test has to set it before opening the menu.
constexpr u32 kFlagCountWord = 14;

// Drives the menu as a player would: Open, then Choose a row, Reach the expected state, and
// Dismiss the message. States are the plain numbers of UndergroundBasePc_GetState: 1 is the main
// menu, 9 the radar submenu, 18 and 21 the deposit and withdraw lists, and 16, 19, 22 and 23 show
// messages.
class UndergroundBasePcMenuTest : public test::UndergroundMenuScreen {
protected:
    void SetUp() override
    {
        test::UndergroundMenuScreen::SetUp();
        BlendFade_Init();
        // The cycle's first frame gives the field its input.
        Frame();
    }
    void SetFlags(u32 count) { block_->records[kFlagCountWord] = count; }
    // The host's answer for the own PC opens the menu.
    void Open()
    {
        const std::vector<u8> own { 0, 0, 0 };
        UndergroundBasePc_HandlePcCommand(0, 3, own.data(), nullptr);
        // A failed ASSERT in a helper leaves just the helper, not the test that called it. The
        // result of Reach below is dropped too, so a menu that stays stuck shows up at the test's
        // next check.
        ASSERT_EQ(UndergroundBasePc_IsOpen(), 1u);
        Reach(1);
    }
    bool Reach(u32 state, u32 limit = 60)
    {
        // The state is read before each frame, so no frame passes if it is already there, and the
        // loop stops on the first frame that shows it. The limit turns a menu that hangs into a
        // failure instead of an endless loop.
        for (u32 i = 0; i < limit && UndergroundBasePc_GetState() != state; i++) {
            Frame();
        }
        return UndergroundBasePc_GetState() == state;
    }
    // Row `row` of the open list chosen with A (lists remember their row).
    void Choose(u32 row)
    {
        // Eight presses up bring the cursor to the top from any of the first nine rows, provided
        // the list stops there and doesn't wrap. Longer lists would need more presses.
        Press(SIM_BUTTON_UP, 8);
        Press(SIM_BUTTON_DOWN, row);
        Press(SIM_BUTTON_A);
    }
    // The message printed, then A.
    void Dismiss()
    {
        WaitPrinted();
        Press(SIM_BUTTON_A);
    }
    u32 Entry() const { return UndergroundMessageBox_GetLastEntry(Underground_GetBaseMessageBox()); }
    static u32 Bg0Darkness()
    {
        const BlendRegisters &blend = DisplayRegisters.main.blend;
        // Bit 0 of BLDCNT makes BG0 a first target, and the value 3 in bits 6 and 7 selects the
        // darkening effect. For example, 0xC1 meets both tests and BLDY is returned; other
        // effects, or darkening without BG0, count as 0.
        return (blend.bldcnt & 1) != 0 && (blend.bldcnt >> 6 & 3) == 3 ? blend.bldy : 0;
    }
    std::vector<u32> PcGoods() const
    {
        // The ids are collected in slot order, so comparing the vectors checks the order of the
        // goods as well as their presence.
        std::vector<u32> ids;
        for (u32 i = 0; i < Underground_CountGoods(Data()); i++) {
            ids.push_back(Underground_GetGoods(Data(), i));
        }
        return ids;
    }
    std::vector<u32> Carried() const
    {
        std::vector<u32> ids;
        for (u32 i = 0; i < Underground_CountCarriedGoods(Data()); i++) {
            ids.push_back(Underground_GetBagItem(Data(), UNDERGROUND_BAG_CARRIED_GOODS, i));
        }
        return ids;
    }
};

TEST_F(UndergroundBasePcMenuTest, TheRadarRowComesAtFlagRankThree)
{
    struct Case {
        u32 flags;
        u32 rows;
    };
    // 9 and 10 flags sit on either side of the step at which the radar row appears. 50 flags show
    // that a higher count adds no further row.
    const Case cases[] = { { 0, 5 }, { 9, 5 }, { 10, 6 }, { 50, 6 } };
    for (const Case &c : cases) {
        SetFlags(c.flags);
        Open();
        EXPECT_EQ(UndergroundBasePc_GetMainRowCount(), c.rows) << c.flags << " flags";
        // The fifth row: the radar at rank 3, else the cancel row.
        Choose(4);
        // With six rows the fifth opens the submenu, and it takes two presses of B to get out: one
        // back to the main menu, one to close it. With five rows the same choice has already
        // closed the menu.
        if (c.rows == 6) {
            EXPECT_TRUE(Reach(9)) << "the radar submenu";
            Press(SIM_BUTTON_B);
            ASSERT_TRUE(Reach(1));
            Press(SIM_BUTTON_B);
        }
        // Closing takes some frames to run its course. The cases share one fixture, so the menu
        // must be shut and the hook task gone before the next Open.
        for (u32 i = 0; i < 5; i++) {
            Frame();
        }
        EXPECT_EQ(UndergroundBasePc_IsOpen(), 0u) << c.flags << " flags: closed";
        EXPECT_FALSE(InputStopped()) << c.flags << " flags";
        EXPECT_EQ(UndergroundVisit_Get()->closeHookTask, nullptr);
    }
}

TEST_F(UndergroundBasePcMenuTest, EachRadarChoiceRunsItsRadarUntilTheMessageIsDismissed)
{
    struct Case {
        u32 row;
        u32 mode;
        u32 message;
        u32 suspendedMessage;
    };
    // The modes don't follow the rows: row 0 starts mode 3, row 1 mode 2 and row 2 mode 4.
    const Case cases[] = { { 0, 3, 48, 57 }, { 1, 2, 49, 58 }, { 2, 4, 50, 59 } };
    // Asks the radar itself instead of trusting radarMode, so a mode that was set without its
    // radar starting is noticed. The trap manager is tested for null before its task is read.
    auto running = [](u32 mode) {
        switch (mode) {
        case 3: return UndergroundDig_IsSiteListOn() != 0;
        case 2: return UndergroundSpheres_IsRadarOn() != 0;
        default: return TrapManager_Get() != nullptr && TrapManager_Get()->radarTask != nullptr;
        }
    };
    SetFlags(10);
    for (const Case &c : cases) {
        for (u32 suspended : { 0u, 1u }) {
            s_.wirelessOff = suspended;
            // Each round starts from mode 1, which makes it visible that a suspended link leaves
            // the mode alone while the message is shown.
            UndergroundVisit_SetRadarMode(1);
            Open();
            Choose(4);
            ASSERT_TRUE(Reach(9));
            Choose(c.row);
            ASSERT_TRUE(Reach(16)) << c.row;
            // The fade is updated by hand before Bg0Darkness reads the display registers, here and
            // again after the message is dismissed.
            BlendFade_Update();
            EXPECT_EQ(Entry(), suspended != 0 ? c.suspendedMessage : c.message) << c.row;
            EXPECT_EQ(UndergroundVisit_Get()->radarMode, suspended != 0 ? 1u : c.mode) << c.row;
            EXPECT_EQ(Bg0Darkness(), suspended != 0 ? 0u : 6u) << c.row << " BG0 darkened to -6";
            // Looking at the three radars together proves that the chosen one runs and the other
            // two don't, and that none runs while the link is suspended.
            for (u32 mode : { 2u, 3u, 4u }) {
                EXPECT_EQ(running(mode), suspended == 0 && mode == c.mode) << c.row << " radar " << mode;
            }
            Dismiss();
            ASSERT_TRUE(Reach(9)) << "back to the submenu";
            BlendFade_Update();
            EXPECT_EQ(Bg0Darkness(), 0u) << c.row;
            // The two paths end differently: with the link up the mode goes back from the radar's
            // to 1, while with the link suspended it drops from 1 to 0.
            EXPECT_EQ(UndergroundVisit_Get()->radarMode, suspended != 0 ? 0u : 1u) << c.row;
            for (u32 mode : { 2u, 3u, 4u }) {
                EXPECT_FALSE(running(mode)) << c.row << " radar " << mode << " stopped";
            }
            // The menu is still in its submenu at this point, so the interaction is cancelled to
            // let the next round open it afresh.
            UndergroundVisit_CancelInteraction();
        }
    }
}

TEST_F(UndergroundBasePcMenuTest, DepositingMovesTheGoodsAndAFullPcRefuses)
{
    for (u32 id : { 20u, 30u }) {
        Underground_AddCarriedGoods(Data(), id);
    }
    Open();
    Choose(1);
    ASSERT_TRUE(Reach(18));
    // The row count follows whichever list is open, not just the main menu: here 2 goods + 1
    // cancel row = 3.
    EXPECT_EQ(UndergroundBasePc_GetMainRowCount(), 3u) << "two goods and the cancel row";
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(Reach(19));
    EXPECT_EQ(Entry(), 37u);
    EXPECT_EQ(PcGoods(), (std::vector<u32> { 20 }));
    EXPECT_EQ(Carried(), (std::vector<u32> { 30 }));
    Dismiss();
    ASSERT_TRUE(Reach(18)) << "the list again";
    // Counting starts at 1 because goods 20 already takes a slot, so the PC ends up exactly full.
    for (u32 i = 1; i < UNDERGROUND_GOODS_SLOTS; i++) {
        Underground_AddGoods(Data(), 7);
    }
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(Reach(19));
    EXPECT_EQ(Entry(), 38u) << "a full PC";
    // A refusal must neither take the goods from the bag nor change the PC, so both sides are
    // checked.
    EXPECT_EQ(Carried(), (std::vector<u32> { 30 }));
    EXPECT_EQ(Underground_CountGoods(Data()), UNDERGROUND_GOODS_SLOTS);
    Dismiss();
    ASSERT_TRUE(Reach(18));
    Press(SIM_BUTTON_B);
    EXPECT_TRUE(Reach(1)) << "B: the main menu";
}

TEST_F(UndergroundBasePcMenuTest, WithdrawingRefusesPlacedGoodsAndAFullBagAndPullsTheListBack)
{
    for (u32 id : { 10u, 20u, 30u }) {
        Underground_AddGoods(Data(), id);
    }
    // Puts the goods at index 0, id 10, into placement 4. The placement stores the index plus one,
    // so it reads 1 at the end of the test.
    Underground_PlaceGoods(Data(), 0, 4);
    Open();
    Choose(2);
    ASSERT_TRUE(Reach(21));
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(Reach(22));
    EXPECT_EQ(Entry(), 55u) << "the goods stands in the base";
    EXPECT_EQ(PcGoods(), (std::vector<u32> { 10, 20, 30 }));
    Dismiss();
    ASSERT_TRUE(Reach(21));
    // The last goods: taken, and the list comes back one shorter with the
    // cursor on its new last goods.
    Press(SIM_BUTTON_DOWN, 2);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(Reach(22));
    EXPECT_EQ(Entry(), 36u);
    EXPECT_EQ(PcGoods(), (std::vector<u32> { 10, 20 }));
    EXPECT_EQ(Carried(), (std::vector<u32> { 30 }));
    Dismiss();
    ASSERT_TRUE(Reach(21));
    EXPECT_EQ(UndergroundBasePc_GetMainRowCount(), 3u);
    EXPECT_EQ(UndergroundBasePc_GetListRow(true), 2u) << "on the cancel row, the list's end";
    // Forty carried: refused.
    for (u32 i = 1; i < UNDERGROUND_BAG_SLOTS; i++) {
        Underground_AddCarriedGoods(Data(), 7);
    }
    // From the cancel row, one step up lands on goods 20. It isn't placed, so the refusal can come
    // only from the full bag and not from the placement check.
    Press(SIM_BUTTON_UP);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(Reach(22));
    EXPECT_EQ(Entry(), 39u);
    EXPECT_EQ(PcGoods(), (std::vector<u32> { 10, 20 }));
    EXPECT_EQ(Underground_GetPlacement(Data(), 4), 1u) << "the placement still names goods 10";
}

TEST_F(UndergroundBasePcMenuTest, WithdrawingBelowAPlacedGoodsRenumbersItsPlacement)
{
    for (u32 id : { 10u, 20u, 30u }) {
        Underground_AddGoods(Data(), id);
    }
    // Goods 30 at index 2 goes into placement 1, stored as 3. Once goods 10 leaves index 0, goods
    // 30 moves to index 1 and the placement must read 2; left at 3, it would point past the end of
    // the list.
    Underground_PlaceGoods(Data(), 2, 1);
    Open();
    Choose(2);
    ASSERT_TRUE(Reach(21));
    Choose(0);
    ASSERT_TRUE(Reach(22));
    EXPECT_EQ(PcGoods(), (std::vector<u32> { 20, 30 }));
    EXPECT_EQ(Underground_GetGoods(Data(), Underground_GetPlacement(Data(), 1) - 1), 30u);
}

TEST_F(UndergroundBasePcMenuTest, DecoratingIsRefusedWithoutGoodsOrARestingLink)
{
    struct Case {
        const char *name;
        u32 goods;
        u32 suspended;
        u32 entry;
    };
    // Each case breaks one condition: the first has the link at rest but no goods, the second has
    // goods but the link up. The empty PC must come first, since goods added for a case stay for
    // those after it.
    const Case cases[] = {
        { "an empty PC", 0, 1, 60 },
        { "the link up", 1, 0, 56 },
    };
    for (const Case &c : cases) {
        if (c.goods != 0 && Underground_CountGoods(Data()) == 0) {
            Underground_AddGoods(Data(), 20);
        }
        s_.wirelessOff = c.suspended;
        Open();
        Choose(0);
        ASSERT_TRUE(Reach(23)) << c.name;
        EXPECT_EQ(Entry(), c.entry) << c.name;
        Dismiss();
        EXPECT_TRUE(Reach(1)) << c.name;
        UndergroundVisit_CancelInteraction();
    }
}

TEST_F(UndergroundBasePcMenuTest, DecoratingWhileAFieldTaskRunsClosesAndFreesTheInput)
{
    Underground_AddGoods(Data(), 20);
    s_.wirelessOff = 1;
    Open();
    EXPECT_TRUE(InputStopped());
    // With goods in the PC and the link at rest, neither refusal applies, so the choice gets as
    // far as the field task. The task is set after Open, so the menu itself still opens normally.
    s_.fieldTask = true;
    Choose(0);
    for (u32 i = 0; i < 5; i++) {
        Frame();
    }
    EXPECT_EQ(UndergroundBasePc_IsOpen(), 0u);
    EXPECT_FALSE(InputStopped()) << "the field gets its input back";
    EXPECT_EQ(UndergroundVisit_Get()->closeHookTask, nullptr);
}

TEST_F(UndergroundBasePcMenuTest, AnEmptyPcListsOnlyTheCancelRow)
{
    Open();
    Choose(2);
    ASSERT_TRUE(Reach(21));
    EXPECT_EQ(UndergroundBasePc_GetMainRowCount(), 1u);
    // The cancel row is the sole row and has the cursor, so A must lead back to the main menu
    // without trying to withdraw anything.
    Press(SIM_BUTTON_A);
    EXPECT_TRUE(Reach(1)) << "the cancel row: the main menu";
    EXPECT_TRUE(PcGoods().empty());
    EXPECT_TRUE(Carried().empty());
}

} // namespace
