// The summary screen run as an application on a party of the test's
// making, driven by keys and touches: page and creature stepping with their
// skips and edges, the exit page and tab, the contest-page lock, what the
// pages show of a creature (bars, icons, marks, ball), the chart's growth
// and stars, and hostile records and launch values.
#include "tests/game/party_screens/summary/summary_screen_fixture.h"

#include "support/creature_anim_builder.h"
#include "support/sound_layer.h"
#include "support/summary_screen_data.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/party_screens/summary/ribbon_table.h"
#include "game/party_screens/status_icon.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/archive_builder.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/input_script.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace test;

// Each byte of the list sets one bit of the mask until the value 8 ends the list or eight bytes
// have been read. In { 3, 5, 8, 0 } the 0 comes after the end, so the mask is 0x08 | 0x20 = 0x28.
TEST(SummaryScreenArgsTest, SetPagesMarksEachListedPageUpToEightOrTheEnd)
{
    SummaryScreenArgs args {};
    struct Case {
        std::vector<u8> list;
        u8 mask;
    };
    const Case cases[] = {
        { { 0, 1, 2, 4, 3, 5, 6, 7, 8 }, 0xFF },
        { { 3, 5, 8, 0 }, 0x28 },
        { { 4, 7 }, 0x90 },
        { { 8, 1 }, 0 },
        { { 0, 1, 2, 3, 7, 8 }, 0x8F },
        { { 1, 1, 1, 1, 1, 1, 1, 1, 2 }, 0x02 }, // the ninth byte is past the list
        { { 33 }, 0x02 },                        // value & 31
    };
    for (const Case &c : cases) {
        // The old mask is filled with junk first, so bits that were merely added to it would show.
        // The list { 8, 1 } ends at once and must still leave 0.
        args.pageMask = 0x55;
        SummaryScreen_SetPages(&args, c.list.data(), static_cast<u32>(c.list.size()));
        EXPECT_EQ(args.pageMask, c.mask);
    }
}

TEST_F(SummaryScreenTest, LeftAndRightStepThroughTheMaskAndWrapWhileUpAndDownDoNot)
{
    Add({ .species = 1 });
    Add({ .species = 2 });
    Open(0);
    EXPECT_EQ(Page(), SUMMARY_PAGE_INFO);
    // Eight presses from page 0 walk up to page 7, and the last one wraps back to 0.
    const u8 expectedRight[] = { 1, 2, 3, 4, 5, 6, 7, 0 };
    for (u8 page : expectedRight) {
        Play(test::InputScript {}.Press(SIM_BUTTON_RIGHT));
        EXPECT_EQ(Page(), page);
    }
    Play(test::InputScript {}.Press(SIM_BUTTON_LEFT));
    EXPECT_EQ(Page(), 7) << "left from page 0 wraps to page 7";
    // Eight steps right and one left make nine page sounds, so a wrapping step sounds like an
    // ordinary one.
    EXPECT_EQ(SoundCount(SUMMARY_SOUND_PAGE), 9u);

    // The count is taken before the refused step, because opening the screen may already have made
    // a cry.
    const u8 before = Screen()->cryCount;
    Play(test::InputScript {}.Press(SIM_BUTTON_UP));
    EXPECT_EQ(args_->index, 0) << "no wrap above the first creature";
    EXPECT_EQ(Screen()->cryCount, before) << "and no cry";
    Play(test::InputScript {}.Press(SIM_BUTTON_DOWN));
    EXPECT_EQ(args_->index, 1);
    EXPECT_EQ(Screen()->data.species, 2);
    Play(test::InputScript {}.Press(SIM_BUTTON_DOWN));
    EXPECT_EQ(args_->index, 1) << "no wrap below the last creature";
    // The extra frames let the screen run its closing through before the end is checked.
    Play(test::InputScript {}.Press(SIM_BUTTON_B), 20);
    EXPECT_TRUE(ended_);
    EXPECT_EQ(args_->cancelled, 1);
    // The screen writes its position back into the launch arguments, so the caller can read there
    // which creature was shown last.
    EXPECT_EQ(args_->index, 1) << "the creature shown last";
}

// The egg sits between two hatched creatures, so one press down tells the rules apart: index 2
// means it was stepped over, index 1 means the step stopped on it.
TEST_F(SummaryScreenTest, StepsSkipEmptyEntriesAndEggsExceptOnPages1And7)
{
    Add({ .species = 1 });
    Add({ .species = 2, .egg = true });
    Add({ .species = 3 });
    struct Case {
        const char *name;
        u8 page;
        u8 expected;
    };
    const Case cases[] = { { "info", 0, 2 }, { "memo", 1, 1 }, { "skills", 2, 2 }, { "exit", 7, 1 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens a new run at index 0. Going on from the last case's index would change
        // what a single press down can reach.
        Open(0);
        SummaryScreen_ShowPage(Screen(), c.page);
        Play(test::InputScript {}.Press(SIM_BUTTON_DOWN));
        EXPECT_EQ(args_->index, c.expected);
        Finish();
    }
}

// An egg narrows the page steps to 1 and 7 although the launch mask allows more, so two presses
// right come back to the memo. The opening page is moved as well, since page 0 is not among an
// egg's pages.
TEST_F(SummaryScreenTest, AnEggOpensOnTheMemoAndItsPagesAreTheMemoAndTheExitOnly)
{
    Add({ .species = 2, .egg = true });
    Open(0);
    EXPECT_EQ(Page(), SUMMARY_PAGE_MEMO);
    Play(test::InputScript {}.Press(SIM_BUTTON_RIGHT));
    EXPECT_EQ(Page(), SUMMARY_PAGE_EXIT);
    Play(test::InputScript {}.Press(SIM_BUTTON_RIGHT));
    EXPECT_EQ(Page(), SUMMARY_PAGE_MEMO);
    EXPECT_TRUE(Sprite(SUMMARY_SPRITE_TAB_ICONS + 1).shown);
    EXPECT_FALSE(Sprite(SUMMARY_SPRITE_TAB_ICONS + 0).shown);
    EXPECT_EQ(Screen()->cryCount, 0u) << "an egg has no cry";
}

TEST_F(SummaryScreenTest, APressOpensThePagesListsClosesOnTheExitPageAndDoesNothingElsewhere)
{
    // The first creature needs a move and a ribbon, so that the lists on pages 3, 5 and 6 have
    // something to open on. The second has no ribbons, for the last part of the test.
    Add({ .species = 1, .moves = { 33 }, .ribbons = { 3 } });
    Add({ .species = 2 });
    Open(0);
    struct Case {
        u8 page;
        u32 state;
    };
    // Page 6 has to stay the last case: the step to the creature without ribbons below relies on
    // the screen still being on that page.
    const Case cases[] = {
        { 0, SUMMARY_STATE_PAGES },
        { 1, SUMMARY_STATE_PAGES },
        { 2, SUMMARY_STATE_PAGES },
        { 4, SUMMARY_STATE_PAGES },
        { 3, SUMMARY_STATE_MOVE_LIST },
        { 5, SUMMARY_STATE_MOVE_LIST },
        { 6, SUMMARY_STATE_RIBBON_BROWSER },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.page));
        SummaryScreen_ShowPage(Screen(), c.page);
        Play(test::InputScript {}.Press(SIM_BUTTON_A), 6);
        EXPECT_FALSE(ended_);
        EXPECT_EQ(process_->subState, c.state);
        // The same button B that leaves the screen from the pages only closes the list here.
        // Closing it also puts the state back for the next case.
        if (c.state != SUMMARY_STATE_PAGES) {
            Play(test::InputScript {}.Press(SIM_BUTTON_B), 6);
            EXPECT_EQ(process_->subState, SUMMARY_STATE_PAGES) << "B closes the list";
        }
    }
    // Without ribbons page 6 has nothing to browse.
    Play(test::InputScript {}.Press(SIM_BUTTON_DOWN));
    // This stops the test if the step failed, since the press below would then open the first
    // creature's ribbons and say nothing about a creature without them.
    ASSERT_EQ(args_->index, 1);
    Play(test::InputScript {}.Press(SIM_BUTTON_A), 6);
    EXPECT_EQ(process_->subState, SUMMARY_STATE_PAGES);
    SummaryScreen_ShowPage(Screen(), SUMMARY_PAGE_EXIT);
    Play(test::InputScript {}.Press(SIM_BUTTON_A), 20);
    EXPECT_TRUE(ended_);
    EXPECT_EQ(args_->cancelled, 1);
}

TEST_F(SummaryScreenTest, TouchingATabShowsItsPageAndTheExitTabClosesWhenTheTouchEnds)
{
    Add({ .species = 1 });
    Open(0);
    EXPECT_EQ(Screen()->tabByte & 0x0F, 0) << "eight tabs with the contest pages";
    // The skills tab {2, 2, 5, 15}: its square is x 40-79, y 120-159.
    Play(test::InputScript {}.Touch(60, 140), 2);
    EXPECT_EQ(Page(), SUMMARY_PAGE_SKILLS);
    EXPECT_EQ(SoundCount(SUMMARY_SOUND_TAB), 1u);
    // The touch sprite is animated and may have finished by this frame, so either being shown or
    // having reached frame 2 proves that it ran.
    EXPECT_TRUE(Sprite(SUMMARY_SPRITE_TOUCH).shown || Sprite(SUMMARY_SPRITE_TOUCH).frame >= 2);
    // The sprite belongs at the middle of the 40-pixel square: x is 5 * 8 + 20 = 60, and y is 15 *
    // 8 + 20 = 140 with 192 added, which gives 332.
    EXPECT_EQ(Sprite(SUMMARY_SPRITE_TOUCH).x, 5 * 8 + 20);
    EXPECT_EQ(Sprite(SUMMARY_SPRITE_TOUCH).y, 15 * 8 + 20 + 192);
    // Ten frames without a touch must leave the screen on its pages. Only the exit tab closes it,
    // though both tabs are handled as presses.
    Play(test::InputScript {}, 10);
    EXPECT_EQ(process_->subState, SUMMARY_STATE_PAGES);
    EXPECT_FALSE(ended_);

    // The exit tab {7, 4, 26, 4}: x 208-247, y 32-71.
    Play(test::InputScript {}.Touch(228, 52), 1);
    // The exit tab works in two steps. In the frame of the touch the page changes and the screen
    // still runs; it ends in the frames after the touch is let go.
    EXPECT_EQ(Page(), SUMMARY_PAGE_EXIT) << "the exit page shows first";
    EXPECT_FALSE(ended_);
    Play(test::InputScript {}, 20);
    EXPECT_TRUE(ended_);
    EXPECT_EQ(args_->cancelled, 1);
}

// With the last launch value at 0 the pages 4, 5 and 6 drop out, and the mask, the tab layout, the
// page steps and the icon row must all agree on that. The mask 0x8F holds bits 0 to 3 and bit 7.
TEST_F(SummaryScreenTest, LockedContestPagesLeaveFiveTabsOnALayerShifted4Pixels)
{
    Add({ .species = 1 });
    Open(0, SUMMARY_MODE_VIEW, 0);
    EXPECT_EQ(args_->pageMask, 0x8F);
    EXPECT_EQ(Screen()->tabByte & 0x0F, 1);
    EXPECT_EQ(SummaryTabs_GetCount(Screen()), 5u);
    // One frame is run before the layer's offset is read, so that a shift set during the frame's
    // work is in place.
    Play(test::InputScript {}, 1);
    EXPECT_EQ(Bg_GetXOffset(Screen()->bgConfig, SUMMARY_TAB_LAYER), 4);
    // The step right from page 3 goes straight to 7, over the three locked pages, and the next one
    // wraps to 0.
    const u8 expectedRight[] = { 1, 2, 3, 7, 0 };
    for (u8 page : expectedRight) {
        Play(test::InputScript {}.Press(SIM_BUTTON_RIGHT));
        EXPECT_EQ(Page(), page);
    }
    // Five icons: start = 184 - 40 = 144, left arrow 12 before it.
    EXPECT_EQ(Sprite(SUMMARY_SPRITE_TAB_ICONS + 0).x, 144);
    // The exit icon is fifth in the row, four steps of 16 from the start, and stands 8 further
    // off: 144 + 64 + 8 = 216. The right arrow at 372 - 144 = 228 is then 12 past it, as the left
    // arrow is 12 before the first icon.
    EXPECT_EQ(Sprite(SUMMARY_SPRITE_TAB_ICONS + 7).x, 144 + 16 * 4 + 8);
    EXPECT_FALSE(Sprite(SUMMARY_SPRITE_TAB_ICONS + 4).shown);
    EXPECT_EQ(Sprite(SUMMARY_SPRITE_ARROW_LEFT).x, 132);
    EXPECT_EQ(Sprite(SUMMARY_SPRITE_ARROW_RIGHT).x, 372 - 144);
    // The five-tab layout's exit tab {7, 4, 26, 9}: x 204-243, y 72-111.
    Play(test::InputScript {}.Touch(224, 90), 20);
    EXPECT_TRUE(ended_);
    EXPECT_EQ(args_->cancelled, 1);
}

TEST_F(SummaryScreenTest, WhatThePagesShowOfACreature)
{
    // Each case pairs one creature with the checks on it. The checks get the fixture as a
    // parameter because the lambdas capture nothing.
    struct Case {
        const char *name;
        Member member;
        std::function<void(SummaryScreenTest &)> check;
    };
    const Case cases[] = {
        { "level 100: an empty bar and 0 to go", { .level = 100, .experience = 100'000 },
            [](SummaryScreenTest &t) {
                EXPECT_EQ(SummaryScreen_GetExpBarPixels(&t.Screen()->data), 0u);
                EXPECT_EQ(SummaryScreen_GetExpToNextLevel(&t.Screen()->data), 0u);
                const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(t.Screen()->bgConfig, 3));
                // The bar lies in row 23 of the map, in columns 23 to 29: seven tiles of 8 pixels,
                // 56 in all. Tile 172 is the empty one, so the first and the last column are
                // looked at.
                EXPECT_EQ(map[23 * 32 + 23], 172);
                EXPECT_EQ(map[23 * 32 + 29], 172);
            } },
        { "level 10 halfway: 28 of 56 pixels", { .level = 10, .experience = 1000 + 105 },
            [](SummaryScreenTest &t) {
                // Level 10 starts at 1000 points here and level 11 at 1210, a span of 210. With
                // 105 of them gained, half of the 56 pixels are filled.
                EXPECT_EQ(SummaryScreen_GetExpToNextLevel(&t.Screen()->data), 1210u - 1105u);
                const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(t.Screen()->bgConfig, 3));
                const u32 pixels = SummaryScreen_GetExpBarPixels(&t.Screen()->data);
                EXPECT_EQ(pixels, 28u);
                // A tile number is 172 plus the filled pixels in that tile. 28 pixels fill columns
                // 23 to 25 (180 each), leave 4 for column 26 (176) and none for column 27 (172).
                EXPECT_EQ(map[23 * 32 + 23], 180);
                EXPECT_EQ(map[23 * 32 + 26], 176);
                EXPECT_EQ(map[23 * 32 + 27], 172);
            } },
        { "equal types: one icon at (216, 80)", { .species = 7 },
            [](SummaryScreenTest &t) {
                EXPECT_TRUE(t.Sprite(SUMMARY_SPRITE_TYPE_1).shown);
                // A single icon stands midway between the two places used for a pair, 199 and 233.
                EXPECT_EQ(t.Sprite(SUMMARY_SPRITE_TYPE_1).x, 216);
                EXPECT_FALSE(t.Sprite(SUMMARY_SPRITE_TYPE_2).shown);
            } },
        { "two types: icons at 199 and 233", { .species = 8 },
            [](SummaryScreenTest &t) {
                EXPECT_EQ(t.Sprite(SUMMARY_SPRITE_TYPE_1).x, 199);
                EXPECT_EQ(t.Sprite(SUMMARY_SPRITE_TYPE_2).x, 233);
                EXPECT_TRUE(t.Sprite(SUMMARY_SPRITE_TYPE_2).shown);
            } },
        { "kind 29 unnamed: no gender mark", { .species = 29 },
            [](SummaryScreenTest &t) { EXPECT_NE(t.Screen()->data.levelByte & SUMMARY_LEVEL_NO_GENDER, 0); } },
        { "kind 25: the mark", { .species = 25 },
            [](SummaryScreenTest &t) { EXPECT_EQ(t.Screen()->data.levelByte & SUMMARY_LEVEL_NO_GENDER, 0); } },
        { "HP 0: status icon 6", { .hp = 0, .status = 0x40 },
            [](SummaryScreenTest &t) {
                EXPECT_TRUE(t.Sprite(SUMMARY_SPRITE_STATUS).shown);
                // The creature also carries status 0x40, so this shows that 0 HP wins over a
                // stored status.
                EXPECT_EQ(t.Sprite(SUMMARY_SPRITE_STATUS).animation, STATUS_ICON_FAINTED);
                EXPECT_FALSE(t.Sprite(SUMMARY_SPRITE_INFECTION).shown);
            } },
        { "infected without a status: the mark instead", { .infection = 0x12 },
            [](SummaryScreenTest &t) {
                EXPECT_FALSE(t.Sprite(SUMMARY_SPRITE_STATUS).shown);
                // The values 0x12 and 0x20 of this case and the next differ in whether the low
                // four bits are 0: with 2 there the infection mark shows, with 0 the cured mark.
                // The two marks exclude each other.
                EXPECT_TRUE(t.Sprite(SUMMARY_SPRITE_INFECTION).shown);
                EXPECT_FALSE(t.Sprite(SUMMARY_SPRITE_CURED).shown);
            } },
        { "cured: the cured mark", { .infection = 0x20 },
            [](SummaryScreenTest &t) {
                EXPECT_TRUE(t.Sprite(SUMMARY_SPRITE_CURED).shown);
                EXPECT_FALSE(t.Sprite(SUMMARY_SPRITE_STATUS).shown);
            } },
        { "ball 0 shows ball 1's picture", { .ball = 0 },
            [](SummaryScreenTest &t) {
                // The picture is 20 plus the ball number, with ball 0 drawn as ball 1, which gives
                // 21; ball 5 gives 25. The palettes do not follow the number that way, so they are
                // checked on their own.
                EXPECT_EQ(t.Screen()->ballPicture, 21);
                EXPECT_EQ(t.Screen()->ballPalette, 39);
            } },
        { "ball 5", { .ball = 5 },
            [](SummaryScreenTest &t) {
                EXPECT_EQ(t.Screen()->ballPicture, 25);
                EXPECT_EQ(t.Screen()->ballPalette, 38);
            } },
        { "ball 40 (past 16) shows as ball 0", { .ball = 40 },
            [](SummaryScreenTest &t) {
                // A number past the table first becomes 0 and then takes ball 0's way to picture
                // 21. Used as it is, 40 would give picture 60.
                EXPECT_EQ(t.Screen()->ballPicture, 21);
                EXPECT_EQ(t.Screen()->ballPalette, 39);
            } },
        { "moves past the table show as empty slots", { .moves = { 33, 468, 0xFFFF, 467 } },
            [](SummaryScreenTest &t) {
                const u16 *moves = t.Screen()->data.moves;
                // Move 467 is the last one accepted and 468 the first one dropped. Dropped moves
                // become 0 in their own slots, and the later ones do not move up.
                EXPECT_EQ(std::vector<u16>(moves, moves + 4), (std::vector<u16> { 33, 0, 0, 467 }));
                SummaryScreen_ShowPage(t.Screen(), SUMMARY_PAGE_BATTLE_MOVES);
                EXPECT_TRUE(t.Sprite(SUMMARY_SPRITE_MOVE_TYPES + 0).shown);
                EXPECT_FALSE(t.Sprite(SUMMARY_SPRITE_MOVE_TYPES + 1).shown);
                // The fourth move keeps the fourth row although two slots above it are empty: 3
                // rows of 32 pixels are the 96 added to 42.
                EXPECT_EQ(t.Sprite(SUMMARY_SPRITE_MOVE_TYPES + 3).y, 42 + 96);
            } },
        { "twelve of fifteen ribbons as icons, ranked by index", { .ribbons = { 79, 0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 32 } },
            [](SummaryScreenTest &t) {
                EXPECT_EQ(t.Screen()->ribbonCount, 15);
                SummaryScreen_ShowPage(t.Screen(), SUMMARY_PAGE_RIBBONS);
                for (u32 i = 0; i < SUMMARY_RIBBON_ICONS; ++i) {
                    EXPECT_TRUE(t.Sprite(SUMMARY_SPRITE_RIBBONS + i).shown) << i;
                }
                // Rank follows the ribbon's index and not the order in which ribbons were given:
                // sorted, the list runs 0, 5, 6 and so on up to 16, 32, 79. Rank 11 is ribbon 15,
                // the last with an icon; ranks 12 to 14 can still be asked for.
                EXPECT_EQ(SummaryScreen_GetRibbonAt(t.Screen(), 0), 0u);
                EXPECT_EQ(SummaryScreen_GetRibbonAt(t.Screen(), 11), 15u);
                EXPECT_EQ(SummaryScreen_GetRibbonAt(t.Screen(), 14), 79u);
                // The answer 0 past the end is also the index of a real ribbon, the one at rank 0
                // here. A caller has to compare the rank with ribbonCount first.
                EXPECT_EQ(SummaryScreen_GetRibbonAt(t.Screen(), 15), 0u) << "none past the count";
                EXPECT_EQ(t.Sprite(SUMMARY_SPRITE_RIBBONS + 5).palette, Ribbon_GetInfo(9, 2) + 7) << "ribbon 9 at rank 5";
                SummaryScreen_ShowPage(t.Screen(), SUMMARY_PAGE_INFO);
                EXPECT_FALSE(t.Sprite(SUMMARY_SPRITE_RIBBONS).shown);
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The party is emptied for each case, so the new member lands at index 0, where the screen
        // opens.
        party_ = {};
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        Add(c.member);
        Open(0);
        c.check(*this);
        Finish();
    }
}

// Five conditions shape the chart and carry stars; the sixth value sets the sparkles. Two of the
// five tie at 255 and one is 254, which shows that a tie gives stars to both and that a near miss
// gives none.
TEST_F(SummaryScreenTest, TheChartGrowsInFourFramesAndShowsTheStarsOfTheHighestConditions)
{
    Add({ .contest = { 255, 40, 255, 0, 254, 100 } });
    Open(0);
    SummaryScreen_ShowPage(Screen(), SUMMARY_PAGE_CONDITION);
    SummaryScreen *screen = Screen();
    EXPECT_EQ(screen->chart.stepCount, 0u);
    for (u32 v = 0; v < SUMMARY_CHART_VERTICES; ++v) {
        // Before the first step the outline is drawn in to two x values, 5045 for vertices 4 to 11
        // and 5138 for the rest, whatever the conditions are.
        EXPECT_EQ(screen->chart.current[v][0], v < 4 ? 5138 : (v < 8 ? 5045 : (v < 12 ? 5045 : 5138)));
    }
    Play(test::InputScript {}, 3);
    EXPECT_EQ(screen->chart.stepCount, 3u);
    EXPECT_FALSE(Sprite(SUMMARY_SPRITE_STARS).shown) << "no stars while it grows";
    Play(test::InputScript {}, 1);
    EXPECT_EQ(screen->chart.stepCount, 4u);
    // A step is a whole-number quarter of the way, so four of them can fall short by up to 3
    // units. The finished shape must equal the target exactly on every axis.
    for (u32 v = 0; v < SUMMARY_CHART_VERTICES; ++v) {
        for (u32 axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(screen->chart.current[v][axis], screen->chart.target[v][axis]) << v << "/" << axis;
        }
    }
    // Conditions 0 and 2 hold the highest value.
    const bool expected[5] = { true, false, true, false, false };
    for (u32 i = 0; i < 5; ++i) {
        EXPECT_EQ(Sprite(SUMMARY_SPRITE_STARS + i).shown, expected[i]) << i;
    }
    EXPECT_EQ(Sprite(SUMMARY_SPRITE_STARS + 0).x, 180);
    // The star moves from y 90 towards 57 in proportion to the value: -33 * 255 / 256 is cut to
    // -32, so it stands at 58. The multiplication has to come first, as 255 / 256 alone would be
    // 0.
    EXPECT_EQ(Sprite(SUMMARY_SPRITE_STARS + 0).y, 90 + (57 - 90) * 255 / 256);
    // 100 * 12 / 256 is cut down to 4 sparkles.
    EXPECT_EQ(screen->sparkleCount, 100 * 12 / 256);
    // The count is taken before the page changes, so it covers just the 3 + 1 frames run on the
    // chart's page and can be compared again afterwards.
    const u32 drawn = screen->chartQuadsDrawn;
    Play(test::InputScript {}.Press(SIM_BUTTON_RIGHT));
    EXPECT_FALSE(Sprite(SUMMARY_SPRITE_STARS).shown) << "a page change hides the stars";
    Play(test::InputScript {}, 2);
    EXPECT_EQ(screen->chartQuadsDrawn, drawn) << "nothing of the chart on other pages";
    EXPECT_EQ(drawn, 4u) << "one draw for each frame on the page";
}

TEST(SummaryChartTest, VertexPositionsAndStepsFromTheCurrentShape)
{
    s16 out[3];
    struct Case {
        u32 row;
        u32 value;
        std::array<s16, 3> position;
    };
    // Row 0 climbs 12 units in y for each point from 735, so 254 gives 3783. At 255 the same sum
    // would give 3795, but 3784 is expected: the highest value has its own end position. Row 2
    // moves on both axes, 7 in x and -11 in y for each point.
    const Case cases[] = {
        { 0, 255, { 5138, 3784, 0 } }, { 0, 254, { 5138, 735 + 254 * 12, 0 } }, { 0, 0, { 5138, 735, 0 } },
        { 2, 100, { 5380 + 700, -106 - 1100, 0 } }, { 15, 255, { 3106, -2955, 0 } }, { 3, 200, { 5138, 300, 0 } },
        { 10, 1, { 5299 + 7, -106 - 11, 0 } },
    };
    for (const Case &c : cases) {
        SummaryChart_GetVertexPosition(c.row, c.value, out);
        EXPECT_EQ((std::array<s16, 3> { out[0], out[1], out[2] }), c.position) << c.row << " " << c.value;
    }
    // A treat raising condition 2 later grows the chart from its shape.
    SummaryScreenArgs args {};
    // The chart functions need no running application here: zeroed records with the arguments and
    // the page set are enough. All conditions start at 0.
    SummaryScreen screen {};
    screen.args = &args;
    screen.page = SUMMARY_PAGE_CONDITION;
    SummaryChart_Reset(&screen);
    // Four steps finish the first growth, so the current shape is the one for all zeros and no
    // longer the drawn-in outline. The steps expected below are measured from there.
    for (int i = 0; i < 4; ++i) {
        SummaryChart_StepAnimation(&screen);
    }
    EXPECT_EQ(screen.chart.current[2][1], -106);
    screen.data.contest[2] = 100;
    SummaryChart_SetTargets(&screen);
    // New targets start another growth of four steps, with the count back at 0. Only vertices
    // whose condition changed get a step: x of row 2 goes from 5380 to 6080, 175 a frame, while
    // row 0 stays still.
    EXPECT_EQ(screen.chart.stepCount, 0u);
    EXPECT_EQ(screen.chart.step[2][1], static_cast<s16>(-275)) << "(-1206 - -106) / 4";
    EXPECT_EQ(screen.chart.step[2][0], static_cast<s16>(175));
    EXPECT_EQ(screen.chart.step[0][1], 0);
}

// The contest pages are unlocked in these modes, yet there are still no tabs: the mode decides
// before the lock does.
TEST(SummaryTabsTest, WithoutTabsEveryQueryIsNoneAndAPressEndsAtOnce)
{
    for (u8 mode : { SUMMARY_MODE_LEARN_MOVE, SUMMARY_MODE_CHOOSE_FOR_TREAT, SUMMARY_MODE_SHOW_TREAT }) {
        SummaryScreenArgs args {};
        args.mode = mode;
        args.contestPages = 1;
        SummaryScreen screen {};
        screen.args = &args;
        SummaryTabs_Init(&screen);
        EXPECT_EQ(screen.tabByte & 0x0F, SUMMARY_NO_TABS);
        EXPECT_EQ(SummaryTabs_GetCount(&screen), 0u);
        EXPECT_EQ(SummaryTabs_GetPressed(&screen), -1);
        EXPECT_EQ(SummaryTabs_GetHeld(&screen), -1);
        // The answer 1 means the press is over. With no tab that can be held, it has to come on
        // the first call.
        EXPECT_EQ(SummaryTabs_UpdatePress(&screen), 1u);
        // The page queries answer with the end value instead of a page number, because 0 would be
        // a real page.
        EXPECT_EQ(SummaryTabs_GetButtonPage(&screen, 0), SUMMARY_PAGE_END);
        EXPECT_EQ(screen.soundCount, 0) << "no press sound";
    }
    // The layouts' pages in order.
    SummaryScreenArgs args {};
    args.contestPages = 0;
    SummaryScreen screen {};
    screen.args = &args;
    SummaryTabs_Init(&screen);
    // The pages are read through the tab count, so this also checks that the count and the
    // layout's page order fit together. Tab 4 leads to page 7.
    std::vector<u32> pages;
    for (u32 tab = 0; tab < SummaryTabs_GetCount(&screen); ++tab) {
        pages.push_back(SummaryTabs_GetButtonPage(&screen, tab));
    }
    EXPECT_EQ(pages, (std::vector<u32> { 0, 1, 2, 3, 7 }));
}

// An unknown kind or a count of 0 leaves nothing to show, so the screen ends as cancelled. A bad
// index can be mended: it falls back to the start of the list, and from there the empty entry 0 is
// passed over to reach index 1.
TEST_F(SummaryScreenTest, HostileLaunchValuesCloseAtOnceOrStartOnTheFirstCreature)
{
    struct Case {
        const char *name;
        u8 kind;
        u8 count;
        u8 index;
        bool closes;
        // This is read only for cases that stay open; the 0 in the closing cases is a filler.
        u8 shown;
    };
    const Case cases[] = {
        { "kind 3", 3, 3, 0, true, 0 },
        { "kind 255", 255, 3, 0, true, 0 },
        { "count 0", SUMMARY_KIND_PARTY, 0, 0, true, 0 },
        { "index at the count", SUMMARY_KIND_PARTY, 3, 3, false, 1 },
        { "index 200", SUMMARY_KIND_PARTY, 3, 200, false, 1 },
        { "index on an empty entry", SUMMARY_KIND_CREATURES, 3, 0, false, 1 },
    };
    Add({ .species = 0 });
    Add({ .species = 4 });
    Add({ .species = 5 });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        args_ = static_cast<SummaryScreenArgs *>(Heap_AllocFromHead(kHeap, sizeof(SummaryScreenArgs)));
        // The block is cleared so that the mode and the other fields not set below start at 0.
        std::memset(args_, 0, sizeof(*args_));
        // The kind decides what the pointer means: a bare array of creatures, or a whole party
        // record. The unknown kinds get the party as well, but must close instead of reading it as
        // either.
        args_->creatures = c.kind == SUMMARY_KIND_CREATURES ? static_cast<void *>(party_.creatures) : &party_;
        args_->kind = c.kind;
        args_->count = c.count;
        args_->index = c.index;
        SummaryScreen_SetPages(args_, kAllPages, sizeof kAllPages);
        process_ = Process_Create(&SummaryScreen_ProcessTemplate, args_, kHeap);
        // The flag still holds the last case's result, and a closing case would otherwise make the
        // next one look ended.
        ended_ = false;
        for (int i = 0; i < 3; ++i) {
            Frame();
        }
        EXPECT_EQ(ended_, c.closes);
        if (c.closes) {
            EXPECT_EQ(args_->cancelled, 1);
        } else {
            // The screen is looked at only on this branch, where the process is still running.
            // Species 4 confirms that the creature at the mended index was also loaded.
            EXPECT_EQ(args_->index, c.shown);
            EXPECT_EQ(Screen()->data.species, 4);
        }
        Finish();
    }
}

// A boxed record holds only part of a full one, and its array has its own element size. Stepping
// to the second entry checks that the screen moves by that size and makes a new copy for each
// creature shown.
TEST_F(SummaryScreenTest, BoxedRecordsAreShownThroughAFullCopy)
{
    BoxCreatureRecord boxes[2];
    for (u32 i = 0; i < 2; ++i) {
        const CreatureRecord full = Make({ .species = static_cast<u16>(10 + i), .level = 7 });
        Creature_StoreBoxPart(&full, &boxes[i]);
    }
    args_ = static_cast<SummaryScreenArgs *>(Heap_AllocFromHead(kHeap, sizeof(SummaryScreenArgs)));
    std::memset(args_, 0, sizeof(*args_));
    args_->creatures = boxes;
    args_->kind = SUMMARY_KIND_BOXED;
    args_->count = 2;
    SummaryScreen_SetPages(args_, kAllPages, sizeof kAllPages);
    process_ = Process_Create(&SummaryScreen_ProcessTemplate, args_, kHeap);
    // The limit on the frames makes an opening that never reaches the pages fail the checks below
    // instead of hanging the test.
    for (int i = 0; i < 20 && process_->subState != SUMMARY_STATE_PAGES; ++i) {
        Frame();
    }
    EXPECT_EQ(Screen()->data.species, 10);
    Play(test::InputScript {}.Press(SIM_BUTTON_DOWN));
    EXPECT_EQ(args_->index, 1);
    EXPECT_EQ(Screen()->data.species, 11);
}

TEST_F(SummaryScreenTest, ThePictureMovesByItsMotionAndEachCreatureShownCries)
{
    test::WriteSummaryPictures({ 25, 26 });
    // Kind 25: frame 0, frame 1 moved 8 right, frame 0 moved 8 left, then
    // back to the start 20 times.
    const test::CreatureAnimFace front { 0, 0, { { 0, 4, 0 }, { 1, 4, 8 }, { 0, 4, -8 }, { -2, 20, 0 } } };
    // Only kind 25 gets a motion. Kind 26 has a picture but no entry here, which is why its
    // picture must come to rest at offset 0.
    test::WriteCreatureAnimArchive({ { 25, { front } } });
    test::SoundArchiveDesc sounds = test::SparseSoundArchive(600);
    for (u32 cry : { 25, 26 }) {
        sounds.sequences[cry] = test::TimedSequence(30, 0);
    }
    test::SoundLayer layer(sounds);
    Add({ .species = 25 });
    Add({ .species = 2, .egg = true });
    Add({ .species = 26 });
    // The screen is started without being run to its pages, so the frames of the opening can go
    // through the lambda below and no cry is missed.
    Start(0);
    std::vector<u32> cries;
    auto frame = [&] {
        Frame();
        // The sound layer is stepped once after each frame of the game, and the sequences prepared
        // in that step are noted. Skipping it for a frame would lose that frame's cries.
        for (u32 id : layer.Prepared(layer.Frame())) {
            cries.push_back(id);
        }
    };
    for (int i = 0; i < 40 && process_->subState != SUMMARY_STATE_PAGES; ++i) {
        frame();
    }
    ASSERT_EQ(process_->subState, SUMMARY_STATE_PAGES);
    frame();
    EXPECT_EQ(cries, std::vector<u32> { 25 }) << "the cry after the opening fade";
    ASSERT_NE(Screen()->picture, nullptr);
    std::vector<s16> offsets;
    // The first three entries last 4 frames each, so 16 frames cover a whole pass of 12 wherever
    // in the motion the count begins. For that reason the offsets are only searched for, not
    // compared frame by frame.
    for (int i = 0; i < 16; ++i) {
        frame();
        offsets.push_back(Screen()->picture->transform.xOffset);
    }
    EXPECT_NE(std::find(offsets.begin(), offsets.end(), 8), offsets.end());
    EXPECT_NE(std::find(offsets.begin(), offsets.end(), -8), offsets.end());
    EXPECT_NE(std::find(offsets.begin(), offsets.end(), 0), offsets.end());

    // Down over the egg: kind 26 cries; its motion ends at once.
    cries.clear();
    // The button is held for a single frame and then let go, so that the press counts as one step.
    test::HoldButtons({ SIM_BUTTON_DOWN });
    frame();
    test::ReleaseAllInput();
    for (int i = 0; i < 4; ++i) {
        frame();
    }
    EXPECT_EQ(args_->index, 2);
    // The list holds 26 alone: the egg passed on the way made no sound, and kind 25 did not cry
    // again.
    EXPECT_EQ(cries, std::vector<u32> { 26 });
    EXPECT_EQ(Screen()->picture->transform.xOffset, 0);
}

TEST_F(SummaryScreenTest, Heap19AndArchive147LiveForTheScreensRunOnly)
{
    test::WriteGameArchive(147, { test::Bytes(89 * 10, 0) });
    Add({ .species = 1 });
    // The free size is read before the screen opens, as the figure that both checks below compare
    // with.
    const u32 freeBefore = Heap_GetFreeSize(3);
    Open(0);
    EXPECT_NE(Screen()->pictureArchive, nullptr);
    EXPECT_GT(Heap_GetFreeSize(SUMMARY_HEAP), 0u);
    // While the screen runs, heap 3 must have lost at least the size of the screen's heap, less an
    // allowance of 64 bytes.
    EXPECT_LE(Heap_GetFreeSize(3) + SUMMARY_HEAP_SIZE, freeBefore + 64) << "heap 19 comes out of heap 3";
    Finish();
    // After the end there is no allowance: a single block left behind, from the archive, the
    // arguments or the heap itself, would make the two sizes differ.
    EXPECT_EQ(Heap_GetFreeSize(3), freeBefore) << "every block back";
}

} // namespace
