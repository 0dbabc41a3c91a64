// The cards' rules without a screen: what every card holds, the prizes,
// the match, where a touch lands, the mask and the scratch surface.
#include "game/minigames/scratch_cards/scratch_cards.h"

#include "game/system/numbers/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace {

// Checks the rules by calling them directly, with no process, heap or display set up. The random
// deals are repeated over many seeds, and each deal is judged by counting. The match and touch
// rules run through tables of inputs and expected answers, with points picked on both sides of an
// edge. The mask and surface tests work on plain byte buffers, some with spare bytes at the end
// that must keep their value. No state passes between the tests except the random generator, which
// is seeded again before every deal.
TEST(ScratchCardRules, EveryCardHoldsThreeTwoTwoAndTwoWilds)
{
    for (u32 seed = 0; seed < 500; seed++) {
        // Loop value 0 seeds with 1 and loop value 1 with 7920, so a failure's printed seed must
        // go through this formula again to replay its deal.
        Random_SetSeed(seed * 7919 + 1);
        u8 symbols[SCRATCH_PANELS];
        ScratchCard_FillPanels(symbols);
        std::array<int, 5> counts {};
        for (u8 symbol : symbols) {
            // Has to stop the test rather than just record a failure, since a larger symbol would
            // index past the five counters on the next line.
            ASSERT_LE(symbol, SCRATCH_WILD) << "seed " << seed;
            counts[symbol]++;
        }
        EXPECT_EQ(counts[SCRATCH_WILD], 2) << "seed " << seed;
        // s is the symbol held three times; s + 1 and s + 2 twice, s + 3 never.
        const auto three = std::find(counts.begin(), counts.begin() + 4, 3);
        // The search covers slots 0-3 only, so the wild's count is never taken for the triple.
        // With no triple, s would be 4 and the checks below would mean nothing.
        ASSERT_NE(three, counts.begin() + 4) << "seed " << seed;
        const int s = static_cast<int>(three - counts.begin());
        // The symbols wrap round: with s = 3 the pairs are symbols 0 and 1, and symbol 2 is
        // absent. 3 + 2 + 2 and two wilds fill the nine panels.
        EXPECT_EQ(counts[(s + 1) % 4], 2) << "seed " << seed;
        EXPECT_EQ(counts[(s + 2) % 4], 2) << "seed " << seed;
        EXPECT_EQ(counts[(s + 3) % 4], 0) << "seed " << seed;
    }
}

TEST(ScratchCardRules, OnePrizePlaceHoldsItem92AndTheOtherThreeDiffer)
{
    const std::set<u16> table { 169, 170, 171, 172, 173, 174, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194,
        195, 196, 197, 198, 199, 200 };
    // Gathers places over all the seeds, while the set of other prizes starts empty for each deal.
    std::set<u32> placesOf92;
    for (u32 seed = 0; seed < 400; seed++) {
        Random_SetSeed(seed * 104729 + 3);
        u16 prizes[SCRATCH_PRIZES];
        ScratchCard_PickPrizes(prizes);
        std::set<u16> others;
        for (u32 place = 0; place < SCRATCH_PRIZES; place++) {
            if (prizes[place] == SCRATCH_SINGLE_PRIZE) {
                placesOf92.insert(place);
                // Item 92 is not in the table, so it must skip both the table check and the set of
                // the others.
                continue;
            }
            EXPECT_TRUE(table.count(prizes[place]) == 1) << prizes[place];
            others.insert(prizes[place]);
        }
        // A set drops repeats: prizes 169, 169 and 184 would leave a size of 2. A second 92 would
        // also leave at most two others.
        EXPECT_EQ(others.size(), 3u) << "seed " << seed;
    }
    EXPECT_EQ(placesOf92.size(), 4u) << "item 92 comes up in every place";
    EXPECT_EQ(ScratchCard_GetPrizeCount(92), 1);
    EXPECT_EQ(ScratchCard_GetPrizeCount(169), 3);
    EXPECT_EQ(ScratchCard_GetPrizeCount(200), 3);
}

TEST(ScratchCardRules, MatchTable)
{
    constexpr u8 W = SCRATCH_WILD;
    struct Case {
        std::vector<u8> revealed;
        // Two equal symbols, or a wild beside another symbol, set this. It stays set after a third
        // panel spoils the match, as in { W, 2, 3 }.
        bool nearWin;
        // Follows the number of panels alone: the rows with three symbols are decided, won or
        // lost.
        bool decided;
        bool matched;
        u8 winning;
    };
    const Case cases[] = {
        { {}, false, false, false, 0 },
        { { 2 }, false, false, false, 0 },
        { { 2, 2 }, true, false, false, 0 },
        { { 2, 3 }, false, false, false, 0 },
        { { W, 3 }, true, false, false, 0 },
        { { 1, 1, 1 }, true, true, true, 1 },
        { { W, W, 3 }, true, true, true, 3 },
        { { W, 3, W }, true, true, true, 3 },
        { { 0, W, W }, true, true, true, 0 },
        { { W, 2, 2 }, true, true, true, 2 },
        { { 2, W, 2 }, true, true, true, 2 },
        { { 2, 2, W }, true, true, true, 2 },
        { { W, 2, 3 }, true, true, false, 2 },
        { { 0, 1, 2 }, false, true, false, 0 },
        { { 3, 0, 1 }, false, true, false, 3 },
        { { 1, 1, 2 }, true, true, false, 1 },
        { { W, W, W }, true, true, true, 0 },
    };
    for (const Case &c : cases) {
        // The first row passes a count of 0, and data() of an empty vector may be null, so nothing
        // may be read before the count is looked at.
        const ScratchCardMatch m = ScratchCard_CheckMatch(c.revealed.data(), static_cast<u32>(c.revealed.size()));
        // Widened to int so that the trace shows plain numbers instead of characters.
        SCOPED_TRACE(testing::PrintToString(std::vector<int>(c.revealed.begin(), c.revealed.end())));
        EXPECT_EQ(m.nearWin, c.nearWin);
        EXPECT_EQ(m.decided, c.decided);
        EXPECT_EQ(m.matched, c.matched);
        if (c.matched) {
            EXPECT_EQ(m.winningSymbol, c.winning);
        }
        // Checked for losing and undecided rows too: the symbol stays usable as an index into the
        // four prizes whatever the result.
        EXPECT_LT(m.winningSymbol, SCRATCH_PRIZES);
    }
    // Three equal values would match by equality alone, so this shows that the range of the symbol
    // counts as well.
    const u8 bad[] = { 200, 200, 200 };
    EXPECT_FALSE(ScratchCard_CheckMatch(bad, 3).matched) << "no symbol past the prize table wins";
}

TEST(ScratchCardRules, TouchesOnCardsPanelsAndTheEndButton)
{
    // Both lookups run on every point and are independent; -1 means that nothing was hit.
    struct Case {
        u32 x, y;
        s32 card;
        s32 panel;
    };
    // Card 0 still holds x 79 and y 42 to 153, x 80 falls in a gap, and card 1 holds x 88. Panel 0
    // ends at x 88 and y 53 for this lookup.
    const Case cases[] = {
        { 0, 42, 0, -1 }, { 79, 153, 0, -1 }, { 80, 100, -1, -1 }, { 88, 99, 1, 3 }, { 253, 100, 3, -1 },
        { 100, 41, -1, -1 }, { 100, 154, -1, -1 },
        { 32, 21, -1, 0 }, { 88, 53, 1, 0 }, { 89, 30, -1, -1 }, { 40, 54, 0, -1 },
        { 102, 68, 1, 4 }, { 226, 147, 3, 8 }, { 227, 147, 3, -1 }, { 226, 148, 3, -1 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ScratchCard_FindCard(c.x, c.y), c.card) << c.x << "," << c.y;
        EXPECT_EQ(ScratchCard_FindPanel(c.x, c.y), c.panel) << c.x << "," << c.y;
    }
    // A sample on the right or bottom edge is inside for scratching only.
    EXPECT_TRUE(ScratchCard_IsInsidePanel(0, 89, 30));
    EXPECT_TRUE(ScratchCard_IsInsidePanel(0, 40, 54));
    EXPECT_FALSE(ScratchCard_IsInsidePanel(0, 90, 30));
    // Panels are numbered 0-8, so index 9 names none and must be refused for a point that panel 0
    // would accept.
    EXPECT_FALSE(ScratchCard_IsInsidePanel(9, 40, 30));
    // The first argument is the card's index, since the button's width depends on the card.
    EXPECT_TRUE(ScratchCard_IsOnEndButton(0, 76, 164));
    EXPECT_TRUE(ScratchCard_IsOnEndButton(1, 179, 190));
    EXPECT_FALSE(ScratchCard_IsOnEndButton(1, 180, 170));
    EXPECT_FALSE(ScratchCard_IsOnEndButton(2, 80, 170)) << "the last card's button is narrower";
    EXPECT_TRUE(ScratchCard_IsOnEndButton(2, 94, 170));
    EXPECT_FALSE(ScratchCard_IsOnEndButton(2, 164, 170));
}

TEST(ScratchCardRules, TheMaskStaysInsideItsBoundsAndRevealsAt380Cells)
{
    // The 64 extra bytes catch writes that run past the last row.
    std::vector<u8> mask(SCRATCH_MASK_WIDTH * SCRATCH_MASK_HEIGHT + 64, 0);
    // The values sit around the edges and at the largest 16-bit number, where taking the brush's
    // reach from 0 or adding it at the far side could leave the mask.
    for (u32 x : { 0u, 1u, 239u, 240u, 300u, 65535u }) {
        for (u32 y : { 0u, 1u, 159u, 160u, 191u, 65535u }) {
            ScratchCard_MarkMask(mask.data(), x, y);
        }
    }
    for (size_t i = SCRATCH_MASK_WIDTH * SCRATCH_MASK_HEIGHT; i < mask.size(); i++) {
        EXPECT_EQ(mask[i], 0) << "past the mask";
    }
    for (u32 x = 0; x < SCRATCH_MASK_WIDTH; x++) {
        EXPECT_EQ(mask[x], 0) << "row 0 is never marked";
    }
    std::fill(mask.begin(), mask.end(), 0);
    // Panel 4's reveal area is 25 x 20 cells from (117, 74).
    for (u32 y = 74; y < 94; y++) {
        for (u32 x = 117; x < 142; x++) {
            mask[y * SCRATCH_MASK_WIDTH + x] = 1;
        }
    }
    EXPECT_EQ(ScratchCard_CountRevealArea(mask.data(), 4), 500u);
    // Panel 3 shares these rows but lies further left, so a count of 0 shows that columns are
    // bounded too.
    EXPECT_EQ(ScratchCard_CountRevealArea(mask.data(), 3), 0u);
    EXPECT_EQ(ScratchCard_CountRevealArea(mask.data(), 9), 0u);
    std::fill(mask.begin(), mask.end(), 0);
    // All 36 cells are counted, so the whole brush falls within the area even this close to its
    // left edge at x 117.
    ScratchCard_MarkMask(mask.data(), 120, 80);
    EXPECT_EQ(ScratchCard_CountRevealArea(mask.data(), 4), 36u) << "a sample marks 6 x 6 cells";
}

TEST(ScratchCardRules, ScratchingClearsTheMappedTilesPixelsAndNothingElse)
{
    // Two tiles: 0 blank, 1 solid colour 1; the map puts tile 1 everywhere
    // in the top-left 32 x 32 block.
    std::vector<u8> characters(64, 0);
    // A tile is 32 bytes, four to a row with two pixels in each, so 0x11 sets both pixels of a
    // byte to colour 1.
    std::fill(characters.begin() + 32, characters.end(), 0x11);
    std::vector<u16> map(32 * 32, 1);
    EXPECT_EQ(ScratchCard_ScratchSurface(characters.data(), 64, map.data(), static_cast<u32>(map.size()), 12, 12), 36u);
    // (12, 12) clears x and y 9-14, all in the tile at (1, 1).
    u32 cleared = 0;
    for (u32 i = 32; i < 64; i++) {
        cleared += (characters[i] & 0x0F) == 0;
        cleared += (characters[i] >> 4) == 0;
    }
    EXPECT_EQ(cleared, 36u);
    EXPECT_TRUE(std::all_of(characters.begin(), characters.begin() + 32, [](u8 b) { return b == 0; }));
    // An even x is the low nibble.
    std::fill(characters.begin() + 32, characters.end(), 0x11);
    // The brush reaches from 3 below the point to 2 above it, here 0-5. Row 0 and column 0 are
    // left out, so 1-5 are cleared.
    ScratchCard_ScratchSurface(characters.data(), 64, map.data(), static_cast<u32>(map.size()), 3, 3);
    EXPECT_EQ(characters[32 + 4 * 0 + 0], 0x11) << "row 0 is outside 1-191";
    EXPECT_EQ(characters[32 + 4 * 1 + 0], 0x01) << "x 0 keeps its pixel, x 1 is cleared";
    EXPECT_EQ(characters[32 + 4 * 1 + 2], 0x00) << "x 4 and 5 cleared";
    EXPECT_EQ(characters[32 + 4 * 1 + 3], 0x11) << "x 6 is past the brush";
}

TEST(ScratchCardRules, TilesPastTheCharactersAndAShortMapAreLeftAlone)
{
    std::vector<u8> characters(40, 0x11); // one tile and a stub
    // Tile 1000 would start at byte 32000, far past the 32 bytes that the calls below declare.
    std::vector<u16> map(32 * 32, 1000);
    EXPECT_EQ(ScratchCard_ScratchSurface(characters.data(), 32, map.data(), static_cast<u32>(map.size()), 100, 100), 0u);
    std::vector<u16> shortMap(4, 0);
    // Point (100, 100) lies in column 12 of row 12, which is map entry 12 x 32 + 12 = 396, while
    // the map has four.
    EXPECT_EQ(ScratchCard_ScratchSurface(characters.data(), 32, shortMap.data(), 4, 100, 100), 0u)
        << "entries past the map";
    EXPECT_EQ(ScratchCard_ScratchSurface(characters.data(), 32, shortMap.data(), 4, 4, 4), 36u)
        << "(4, 4) clears x and y 1-6 of map entry 0's tile";
    EXPECT_EQ(ScratchCard_ScratchSurface(nullptr, 32, map.data(), 4, 4, 4), 0u);
    // Only 32 bytes were declared to the calls, so the eight bytes of the stub must come through
    // all of them unchanged.
    EXPECT_TRUE(std::all_of(characters.begin() + 32, characters.end(), [](u8 b) { return b == 0x11; }));
}

} // namespace
