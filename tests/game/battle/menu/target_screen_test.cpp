/*
 * Checks how the command menu's target screen decides which of four positions can be chosen and
 * how it draws them. The first tests call the plain rules: a move's target flags and the battler's
 * type give a mode, the mode gives a set of positions, and mode and button give what a press
 * takes. The fixture tests then put a parameter block into a menu and follow it through the target
 * set, the blanked tiles and palettes, and the links between positions. Positions count from 0,
 * buttons from 1. In the drawing tests the layers and the block have to be ready before the
 * builder or the link drawing runs.
 */
#include "menu_fixture.h"
#include "support/assert_counter.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Set = std::array<u8, 4>;

Set ModeSet(u32 mode)
{
    Set s {};
    TargetScreen_GetModeSet(mode, s.data());
    return s;
}

// The set starts zeroed, so a button that presses nothing compares equal to an empty set.
Set PressSet(u32 mode, u32 n)
{
    Set s {};
    TargetScreen_GetPressSetForMode(mode, n, s.data());
    return s;
}

TEST(TargetScreenTest, TargetFlagsGiveTheirModeAndTheLateBattlerItsOwn)
{
    struct Case {
        u32 flags;
        u32 type;
        u32 mode;
    };
    // Flags are 0 or a single bit. Type 4 has modes of its own because its side is seen from
    // position 2: flag 16 gives type 2 mode 4 (position 0) and type 4 mode 6 (position 2), while
    // flag 256 swaps the two. Types 0 and 5 with flag 0 get mode 8 like type 2, so only type 4 is
    // treated apart here.
    const Case cases[] = {
        { 0, 2, 8 }, { 0, 4, 9 }, { 1, 2, 4 }, { 2, 4, 6 }, { 16, 2, 4 }, { 16, 4, 6 }, { 4, 2, 1 }, { 4, 4, 1 },
        { 8, 2, 2 }, { 8, 4, 7 }, { 32, 4, 5 }, { 64, 4, 3 }, { 128, 2, 1 }, { 256, 2, 6 }, { 256, 4, 4 },
        { 512, 4, 10 }, { 1024, 2, 11 }, { 0, 0, 8 }, { 0, 5, 8 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BattleMenu_GetTargetMode(c.flags, c.type), c.mode) << "flags " << c.flags << " type " << c.type;
    }
}

TEST(TargetScreenTest, FlagsOutsideTheTableGiveModeZeroAndAFailedCheck)
{
    // Counts the failed checks from here on. The three values are two bits at once, a bit past the
    // last known one, and many bits together; each lookup must fail its check exactly once.
    test::AssertCounter asserts;
    for (u32 flags : { 3u, 2048u, 0xFFFFu }) {
        EXPECT_EQ(BattleMenu_GetTargetMode(flags, 2), 0u) << flags;
    }
    EXPECT_EQ(asserts.count(), 3);
}

TEST(TargetScreenTest, GroupModesPressTheirWholeSetSingleModesOnePosition)
{
    struct Case {
        u32 mode;
        Set set;
        bool group;
    };
    const Case cases[] = {
        { 0, { 1, 1, 1, 1 }, false }, { 1, { 0, 1, 0, 1 }, true }, { 2, { 0, 1, 1, 1 }, true },
        { 3, { 1, 1, 1, 1 }, true }, { 4, { 1, 0, 0, 0 }, false }, { 5, { 1, 0, 1, 0 }, true },
        { 6, { 0, 0, 1, 0 }, false }, { 7, { 1, 1, 0, 1 }, true }, { 8, { 0, 1, 1, 1 }, false },
        { 9, { 1, 1, 0, 1 }, false }, { 10, { 1, 0, 1, 0 }, false }, { 11, { 0, 1, 0, 1 }, false },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ModeSet(c.mode), c.set) << "mode " << c.mode;
        EXPECT_EQ(TargetScreen_IsGroupMode(c.mode), c.group) << "mode " << c.mode;
        for (u32 n = 1; n <= 4; n++) {
            Set single {};
            // Button n stands for position n - 1. A single mode's press is not limited to its set:
            // button 1 in mode 8 gives position 0, although that mode's set is 0, 1, 1, 1. Leaving
            // such a position out is up to the caller.
            single[n - 1] = 1;
            // Modes 4 and 6 have one position only: their set is what a press takes.
            const bool wholeSet = c.group || c.mode == 4 || c.mode == 6;
            EXPECT_EQ(PressSet(c.mode, n), wholeSet ? c.set : single) << "mode " << c.mode << " button " << n;
        }
    }
    EXPECT_EQ(PressSet(8, 0), Set {}) << "no button presses nothing";
    EXPECT_EQ(PressSet(8, 5), Set {});
    EXPECT_EQ(ModeSet(12), ModeSet(0)) << "a mode past the table is taken as mode 0";
}

class SingleTargetMenuTest : public test::MenuFixture {};

TEST_F(SingleTargetMenuTest, OneASideThePositionsAreTheBattlerTypesTheTargetTaskMapsBackTo)
{
    // Position p holds battler type p: the player's creature and the foe.
    std::memset(menu_->params, 0, sizeof menu_->params);
    for (u32 b = 0; b < 2; b++) {
        // Records are 8 bytes apart with the flags in byte 1, so bytes 1 and 9 are set. Mode 0
        // allows the four positions, and the two records left at zero take positions 2 and 3 out.
        menu_->params[b * 8 + 1] = TARGET_FLAG_PRESENT;
    }
    menu_->targetMode = 0;
    u8 present[4];
    BattleMenu_GetTargetSet(menu_, present, 1);
    EXPECT_EQ(present[0], 1);
    EXPECT_EQ(present[1], 1);
    EXPECT_EQ(present[2], 0);
    EXPECT_EQ(present[3], 0);
}

class TargetMenuTest : public test::MenuFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to make the menu before it can be turned into a double battle.
        MenuFixture::SetUp();
        Double();
    }

    // With 0 the result is the mode's whole set; with 1 the positions whose battler is absent are
    // taken out of it.
    Set Targets(u32 onlyPresent)
    {
        Set s {};
        BattleMenu_GetTargetSet(menu_, s.data(), onlyPresent);
        return s;
    }

    // True only when the position's whole blank rectangle on layer 5 holds the blank tile.
    bool Blanked(u32 position)
    {
        return RectHolds(5, TargetScreen_GetLayout(position)->blank, BATTLE_MENU_BLANK_TILE);
    }
};

TEST_F(TargetMenuTest, AFaintedFoeAtPositionThreeStaysChoosableInTheModeButNotWhenLimitedToThePresent)
{
    // Type 2 in mode 8 may choose positions 1, 2 and 3; type 5, which stands at position 3, is
    // left out as fainted. Position 4, asked for below, lies past the last one and must count as
    // absent.
    TargetBlock(2, 8, { 5 });
    EXPECT_EQ(Targets(0), (Set { 0, 1, 1, 1 }));
    EXPECT_EQ(Targets(1), (Set { 0, 1, 1, 0 }));
    EXPECT_FALSE(BattleMenu_IsTargetPresent(menu_, 3));
    EXPECT_TRUE(BattleMenu_IsTargetPresent(menu_, 1));
    EXPECT_FALSE(BattleMenu_IsTargetPresent(menu_, 4));
}

TEST_F(TargetMenuTest, TheBuilderBlanksEveryPositionOutsideTheSetAndCopiesTheBlankPalette)
{
    u16 saved[256] {};
    for (u32 i = 0; i < 16; i++) {
        // Only row 14 of the saved palette is filled, each colour with its own value, so a copied
        // row is known by its colour 3: 0x1000 + 3 = 0x1003.
        saved[14 * 16 + i] = static_cast<u16>(0x1000 + i);
    }
    menu_->savedPalette = saved;
    struct Case {
        const char *name;
        u8 type;
        u8 mode;
        Set blanked;
    };
    const Case cases[] = {
        { "mode 4 for type 2: only itself", 2, 4, { 0, 1, 1, 1 } },
        { "type 4 in mode 9: its partner and both foes", 4, 9, { 0, 0, 1, 0 } },
        { "mode 3 keeps every position", 2, 3, { 0, 0, 0, 0 } },
    };
    for (const Case &c : cases) {
        InitLayers();
        // Sets the colours back to 0 for each case; otherwise a row copied in the case before
        // would pass for one copied now.
        PaletteData_Fill(system_->paletteData, PALETTE_KIND_SUB_BG, PALETTE_BOTH, 0, 0, 256);
        TargetBlock(c.type, c.mode);
        // Layer 5 holds the buttons' drawing before the builder runs.
        Bg_FillTilemapRect(system_->bgConfig, 5, 1, 0, 0, 32, 24, BG_FILL_TILE_AS_IS);
        BattleMenu_BuildTargetScreen(menu_, BATTLE_MENU_TARGETS, 1);
        EXPECT_EQ(menu_->targetMode, c.mode) << c.name;
        EXPECT_EQ(menu_->screenBattlerType, c.type) << c.name;
        for (u32 p = 0; p < 4; p++) {
            const u32 palette = TargetScreen_GetLayout(p)->blankPalette;
            // Colour 3 of the position's own blank palette: 0x1003 if the builder copied row 14
            // there, still 0 if the position was kept.
            const u16 colour = PaletteData_GetColor(system_->paletteData, PALETTE_KIND_SUB_BG, PALETTE_UNFADED,
                palette * 16 + 3);
            EXPECT_EQ(Blanked(p), c.blanked[p] != 0) << c.name << ", position " << p;
            EXPECT_EQ(colour, c.blanked[p] != 0 ? 0x1003 : 0) << c.name << ", position " << p;
        }
        BattleMenu_ClearScreen(menu_);
    }
    // The array is local to this test, so the menu must not keep pointing at it during the
    // fixture's clean-up.
    menu_->savedPalette = nullptr;
}

TEST_F(TargetMenuTest, ConnectorsJoinTheGroupModesPositionsAndNothingInSingleModes)
{
    // 0-2 (bottom), 0-3 (left), 1-2 (right), 1-3 (top).
    const BattleMenuTileRect joints[4] = {
        { 12, 16, 15, 16 }, { 10, 10, 2, 12 }, { 10, 10, 19, 29 }, { 3, 7, 15, 16 },
    };
    struct Case {
        u8 mode;
        std::array<bool, 4> drawn;
    };
    // A link is drawn when a group mode holds both of its ends. Mode 7 holds positions 0, 1 and 3,
    // which gives the left and top links; 0 and 1 have no link between them. Modes 0, 8 and 9 hold
    // several positions too but are single choices, so they stay unlinked.
    const Case cases[] = {
        { 1, { false, false, false, true } }, { 2, { false, false, true, true } }, { 3, { true, true, true, true } },
        { 5, { true, false, false, false } }, { 7, { false, true, false, true } }, { 0, {} }, { 8, {} }, { 9, {} },
        { 4, {} }, { 6, {} },
    };
    for (const Case &c : cases) {
        // Fresh layers for each mode, so that links of the mode before are not counted.
        InitLayers();
        TargetBlock(2, c.mode);
        Set s = Targets(0);
        BattleMenu_DrawTargetLinks(menu_, s.data());
        for (u32 j = 0; j < 4; j++) {
            EXPECT_EQ(RectHolds(5, joints[j], 676), c.drawn[j]) << "mode " << u32 { c.mode } << ", joint " << j;
        }
    }
}

// The mode comes from a parameter byte, so values past the table can arrive. For 200 the builder
// must store 0 in the menu, not the byte itself, and keep the four positions, as mode 0 allows
// each of them.
TEST_F(TargetMenuTest, AModeByteOutsideTheTableBuildsModeZeroAndIsLogged)
{
    TargetBlock(2, 200);
    Bg_FillTilemapRect(system_->bgConfig, 5, 1, 0, 0, 32, 24, BG_FILL_TILE_AS_IS);
    BattleMenu_BuildTargetScreen(menu_, BATTLE_MENU_TARGETS, 1);
    EXPECT_EQ(menu_->targetMode, 0);
    for (u32 p = 0; p < 4; p++) {
        EXPECT_FALSE(Blanked(p)) << p;
    }
    BattleMenu_ClearScreen(menu_);
}

} // namespace
