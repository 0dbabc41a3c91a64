// The slot machine's rules on a bare game record: draws, reels, lines,
// the payout count-up and the game flow, frame by frame with the keys
// set by hand.
#include "game/minigames/slot_machine/slot_game.h"

#include "game/sound/sound.h"
#include "game/system/numbers/random.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Checks the machine by planting values in one shared SlotMachineGame record and reading back what
// the rules make of them. Lottery and line tests call a single rule directly; reel tests place a
// window with SetReel, then use Spin and StopReel; flow tests write a number into game_.state and
// advance with Frame. Order matters: SetUp clears the record, so windows, lottery flags and slide
// settings go in after it, and Spin comes before the stops. The random generator lies outside the
// record, so tests that need repeatable draws seed it themselves or through SetUp.
constexpr u32 kCoinSound = 1581;

class SlotRulesTest : public testing::Test {
protected:
    // Several tests call it again inside a loop, so it has to rebuild the whole starting state:
    // zeroed record, non-zero defaults and seed. Anything set before such a call is lost, which is
    // why those loops place their reels after it.
    void SetUp() override
    {
        test::ResetGameHeaps();
        std::memset(&game_, 0, sizeof game_);
        game_.reelSpeed = SLOT_REEL_SPEED;
        game_.musicRequested = 3;
        game_.messageShown = -1;
        Random_SetSeed(0x1234);
    }

    // Sets index and position together, because the reel code reads both. Position runs against
    // the index: top 20 of a 21-place strip lies one symbol into the loop, top 19 two symbols. For
    // top 0 the product is a whole strip, and the modulo keeps it inside the loop. With between
    // set, only the position moves on by one frame's speed; the index stays.
    void SetReel(u32 reel, s32 top, bool between = false)
    {
        game_.reelTopIndex[reel] = top;
        game_.reelPosition[reel] = ((SLOT_STRIP_LENGTH - top) * SLOT_SYMBOL_UNITS) % SLOT_REEL_LOOP
            + (between ? SLOT_REEL_SPEED : 0);
    }

    // Starts the reels directly, without the flow, a bet or a lottery draw. Clearing the stop
    // order lets the coming stops count from the first place again.
    void Spin()
    {
        for (u32 r = 0; r < SLOT_REEL_COUNT; r++) {
            SlotReel_Start(&game_, r);
            game_.reelKeys[r] = 1;
        }
        SlotStopOrder_Clear(&game_);
    }

    // The reel decides, slides and settles; the frames it took.
    u32 StopReel(u32 reel)
    {
        game_.reelKeys[reel] = 2;
        SlotReel_RequestStop(&game_, reel);
        u32 frames = 0;
        // The limit of 200 frames turns a reel that keeps moving into failed checks instead of an
        // endless loop.
        while (SlotReel_IsMoving(&game_, reel) && frames < 200) {
            SlotReel_Run(&game_, reel);
            ++frames;
        }
        return frames;
    }

    // One frame as the application runs it: the flow, then the tasks.
    bool Frame(u32 keysNew = 0, u32 keysHeld = 0)
    {
        game_.keysNew = keysNew;
        // A newly pressed key also counts as held, as on real buttons, so callers pass a fresh
        // press once.
        game_.keysHeld = keysHeld | keysNew;
        // The flow goes first, so a reel start, payout or director sequence it sets off is already
        // worked on by the tasks in the same frame. Its result is kept until the end, so the tasks
        // still run on the frame that ends the game.
        const bool over = SlotGame_Run(&game_);
        for (u32 r = 0; r < SLOT_REEL_COUNT; r++) {
            SlotReel_Run(&game_, r);
        }
        SlotPayout_Run(&game_);
        SlotDirector_Run(&game_);
        SlotMusic_Run(&game_);
        return over;
    }

    // Runs without keys and drops the result of Frame, so a game that ends on the way goes
    // unreported here.
    void Frames(u32 n)
    {
        for (u32 i = 0; i < n; i++) {
            Frame();
        }
    }

    SlotMachineGame game_;
    // Belongs to the fixture, not to the record, so the memset in SetUp does not touch it.
    test::AssertCounter asserts_;
};

// --- lottery ---

struct DrawRates {
    s32 setting;
    // A share of all draws, while the two fields after it are shares of the winning draws only.
    // For setting 0, 200,000 draws should give about 50,000 wins, of which about 2,500 are bonus
    // entries and 19,500 replays.
    double win;
    double bonusEntryOfWins;
    double replayOfWins;
};

class SlotLotteryRatesTest : public SlotRulesTest, public testing::WithParamInterface<DrawRates> {};

TEST_P(SlotLotteryRatesTest, NormalDrawsFollowTheSettingsOdds)
{
    const DrawRates &c = GetParam();
    game_.setting = c.setting;
    constexpr int kDraws = 200'000;
    int wins = 0;
    int entries = 0;
    int replays = 0;
    for (int i = 0; i < kDraws; i++) {
        SlotLottery_DrawNormal(&game_);
        if (game_.lotteryFlags == 0) {
            continue;
        }
        ++wins;
        // Subtracting one and masking removes the lowest set bit, so only a single bit leaves
        // zero: 8 & 7 is 0, but 12 & 11 is 8.
        EXPECT_EQ(game_.lotteryFlags & (game_.lotteryFlags - 1), 0) << "one flag a draw";
        entries += (game_.lotteryFlags & SLOT_FLAG_BONUS_ENTRY) != 0;
        // Compared whole, unlike the masked test above it, so SLOT_FLAG_REPLAY_BONUS does not
        // count as a plain replay.
        replays += game_.lotteryFlags == SLOT_FLAG_REPLAY;
    }
    // The tolerance is wide enough for chance: the standard error is about 0.001 for the win rate
    // and at most about 0.0022 for the shares of at least 50,000 wins.
    EXPECT_NEAR(static_cast<double>(wins) / kDraws, c.win, 0.01);
    EXPECT_NEAR(static_cast<double>(entries) / wins, c.bonusEntryOfWins, 0.01);
    EXPECT_NEAR(static_cast<double>(replays) / wins, c.replayOfWins, 0.01);
}

// Setting 9 lies beyond the others and must draw at the rates of 4 and 5, so an out-of-range
// setting still has odds.
INSTANTIATE_TEST_SUITE_P(Settings, SlotLotteryRatesTest,
    testing::Values(DrawRates { 0, 0.25, 0.05, 0.39 }, DrawRates { 1, 0.25, 0.05, 0.39 },
        DrawRates { 2, 0.30, 0.10, 0.38 }, DrawRates { 3, 0.30, 0.11, 0.38 }, DrawRates { 4, 0.35, 0.16, 0.37 },
        DrawRates { 5, 0.35, 0.16, 0.37 }, DrawRates { 9, 0.35, 0.16, 0.37 }));

TEST_F(SlotRulesTest, TheSameSeedDrawsTheSameGame)
{
    std::vector<s32> first;
    Random_SetSeed(77);
    for (int i = 0; i < 50; i++) {
        SlotLottery_DrawNormal(&game_);
        first.push_back(game_.lotteryFlags);
    }
    // Only the generator is put back. The record keeps the flag of the fiftieth draw, so the
    // second series also shows that a draw does not depend on the one before it.
    Random_SetSeed(77);
    for (int i = 0; i < 50; i++) {
        SlotLottery_DrawNormal(&game_);
        EXPECT_EQ(game_.lotteryFlags, first[i]) << i;
    }
}

TEST_F(SlotRulesTest, BonusModeDrawsTheBigSymbolOfTheIndexWhenNoSmallWinComes)
{
    for (u32 index = 0; index < 6; index++) {
        game_.bonusIndex = index;
        bool big = false;
        // One draw may give a small win or a replay instead, so the big symbol only has to turn up
        // somewhere in 200 draws. A draw with no flag at all fails, unlike in normal play.
        for (int i = 0; i < 200; i++) {
            SlotLottery_DrawBonusMode(&game_);
            const s32 f = game_.lotteryFlags;
            EXPECT_TRUE(f == SLOT_FLAG_REPLAY || f == SLOT_FLAG_SMALL3 || f == SLOT_FLAG_SMALL4 || f == SLOT_FLAG_SMALL5
                || f == SLOT_FLAG_BIG0 || f == SLOT_FLAG_BIG1)
                << f;
            if (f == SLOT_FLAG_BIG0 || f == SLOT_FLAG_BIG1) {
                big = true;
                // Indexes 0 to 2 belong to the first big symbol and 3 to 5 to the second.
                EXPECT_EQ(f, index <= 2 ? SLOT_FLAG_BIG0 : SLOT_FLAG_BIG1) << index;
            }
        }
        EXPECT_TRUE(big);
    }
}

TEST_F(SlotRulesTest, AContinueChanceOfZeroMakesEveryGameTheLast)
{
    game_.continueChance = 0;
    for (int i = 0; i < 500; i++) {
        // A chance of zero has to lose on each roll; a comparison that let a roll of zero through
        // would show up within these 500 tries.
        EXPECT_FALSE(SlotLottery_RollContinue(&game_));
        const u32 show = SlotLottery_DrawContinueShow(&game_);
        EXPECT_LE(show, 2u) << "the last row still draws a show";
    }
}

TEST_F(SlotRulesTest, NinetyFallsByTenAGameToZeroWhenTheRiskLineWon)
{
    game_.continueChance = 90;
    game_.risk = 2;
    std::vector<s32> seen;
    for (int i = 0; i < 11; i++) {
        SlotLottery_LowerContinueChance(&game_);
        seen.push_back(game_.continueChance);
    }
    // The ninth call reaches 90 - 9 * 10 = 0; the last two calls show that the chance stays there
    // instead of going to -10.
    EXPECT_EQ(seen, (std::vector<s32> { 80, 70, 60, 50, 40, 30, 20, 10, 0, 0, 0 }));
}

TEST_F(SlotRulesTest, BonusIndexSetsItsContinueChanceAndAPartner)
{
    for (s32 setting = 0; setting < 6; setting++) {
        game_.setting = setting;
        for (int i = 0; i < 300; i++) {
            SlotLottery_DrawBonusIndex(&game_);
            // Has to stop the test, because the index is used on the six-entry table just below.
            ASSERT_LE(game_.bonusIndex, 5u);
            // An index and the one three above it share a chance: 0 and 3 give 50, 1 and 4 give
            // 70, 2 and 5 give 90.
            const s32 expected[6] = { 50, 70, 90, 50, 70, 90 };
            EXPECT_EQ(game_.continueChance, expected[game_.bonusIndex]);
            SlotLottery_DrawPartnerKind(&game_);
            EXPECT_LE(game_.director.partnerKind, 2u);
        }
    }
    EXPECT_EQ(asserts_.count(), 0);
}

// --- lines ---

TEST_F(SlotRulesTest, ALeftReelThreeWinsItsLinesAlone)
{
    SetReel(0, 0); // rows 3, 1, 0
    SetReel(1, 1); // rows 0, 1, 5
    SetReel(2, 2); // rows 0, 2, 5
    s32 mask = 0;
    EXPECT_EQ(SlotLines_EvaluateAll(&game_, &mask), 3u);
    // The 3 sits in row 1 of the left reel, and two lines begin there: bit 1 across rows 1, 1, 1
    // and bit 3 across rows 1, 2, 3. The other reels show no 3, and none is needed.
    EXPECT_EQ(mask, 0x2 | 0x8) << "the top row and the falling diagonal start on it";
    game_.winningSymbol = 3;
    game_.winningLines = mask;
    // Two lines at 2 coins each.
    EXPECT_EQ(SlotLines_GetPayout(&game_), 4);
}

// The strips never put a 3 above a 5 on the left reel, so the order rule is
// checked on every window with two differing winning symbols.
TEST_F(SlotRulesTest, TheLastWinningLineNamesTheSymbolAndEveryLineIsPaidAtItsRate)
{
    // The order in which lines are judged, which is not bit order: top row, middle row, bottom
    // row, falling diagonal, rising diagonal. The last winner in this order names the symbol.
    const s32 order[5] = { 0x2, 0x1, 0x4, 0x8, 0x10 };
    // Coins per line, indexed by symbol. Symbol 2 pays nothing here; its reward is the replay.
    const s32 rate[6] = { 100, 100, 0, 2, 10, 15 };
    int mixed = 0;
    for (s32 a = 0; a < 21; a++) {
        for (s32 b = 0; b < 21; b++) {
            for (s32 c = 0; c < 21; c++) {
                SetReel(0, a);
                SetReel(1, b);
                SetReel(2, c);
                s32 mask = 0;
                const u32 symbol = SlotLines_EvaluateAll(&game_, &mask);
                if (mask == 0) {
                    ASSERT_EQ(symbol, SLOT_NO_SYMBOL);
                    continue;
                }
                s32 last = 0;
                for (s32 bit : order) {
                    // Keeps the latest winner in judging order. Mask 0x3 leaves 0x1, the middle
                    // row, although 0x2 is the higher bit.
                    last = (mask & bit) != 0 ? bit : last;
                }
                // Indexed by line bit, giving the row crossed on the left, middle and right reel.
                // The check reads only the left one, since a 3 may win there with other symbols
                // beside it.
                const s32 rows[5][3] = { { 2, 2, 2 }, { 1, 1, 1 }, { 3, 3, 3 }, { 1, 2, 3 }, { 3, 2, 1 } };
                const u32 bitIndex = static_cast<u32>(__builtin_ctz(static_cast<u32>(last)));
                ASSERT_EQ(symbol, SlotReel_GetVisibleSymbol(&game_, 0, rows[bitIndex][0]));
                // Counts windows where the middle row wins, another line wins as well, and the
                // named symbol differs from the middle row's. Without such windows the order rule
                // would pass unproven.
                mixed += mask != last && symbol != SlotReel_GetVisibleSymbol(&game_, 0, 2) && (mask & 1) != 0;
                game_.winningSymbol = symbol;
                game_.winningLines = mask;
                // Lines are not priced one by one: the single named symbol sets the rate for all
                // of them, even when an earlier line won with a different symbol.
                ASSERT_EQ(SlotLines_GetPayout(&game_), rate[symbol] * __builtin_popcount(static_cast<u32>(mask)));
            }
        }
    }
    EXPECT_GT(mixed, 0) << "some window wins the middle row and a later line with another symbol";
    // Mask 5 is the middle and bottom rows, so 2 lines * 15 coins = 30.
    game_.winningSymbol = 5;
    game_.winningLines = 5;
    EXPECT_EQ(SlotLines_GetPayout(&game_), 30);
}

TEST_F(SlotRulesTest, AReelBetweenSymbolsReadsOneEarlier)
{
    for (s32 top = 0; top < 21; top++) {
        SetReel(1, top);
        const u32 aligned = SlotReel_GetVisibleSymbol(&game_, 1, 2);
        const u32 earlier = SlotReel_GetSymbol(&game_, 1, 1);
        // Off a symbol, every row reads one place earlier although reelTopIndex is unchanged. Row
        // 2 then shows what index 1 held, and row 3 shows what row 2 showed while aligned.
        SetReel(1, top, true);
        EXPECT_EQ(game_.reelTopIndex[1], top);
        EXPECT_EQ(SlotReel_GetVisibleSymbol(&game_, 1, 2), earlier);
        EXPECT_EQ(SlotReel_GetVisibleSymbol(&game_, 1, 3), aligned);
    }
}

TEST_F(SlotRulesTest, IndexMinusOneReadsTheLastPlaceAndNothingOutsideAStrip)
{
    SetReel(0, 0);
    SetReel(1, 0);
    SetReel(2, 0);
    EXPECT_EQ(SlotReel_GetSymbol(&game_, 0, -1), 4u);
    EXPECT_EQ(SlotReel_GetSymbol(&game_, 1, -1), 2u);
    EXPECT_EQ(SlotReel_GetSymbol(&game_, 2, -1), 5u);
    // Added together, top and index come to -4,000,000,000, below the range of s32, so a plain
    // 32-bit sum would overflow. The lookup must still land on a symbol from 0 to 5.
    game_.reelTopIndex[0] = -2'000'000'000;
    EXPECT_LT(SlotReel_GetSymbol(&game_, 0, -2'000'000'000), 6u);
    EXPECT_EQ(SlotReel_GetSymbol(&game_, 3, 0), SLOT_NO_SYMBOL);
}

TEST_F(SlotRulesTest, StopOrderBYAIsNotLeftToRightButMatchesHintTwo)
{
    game_.stopOrderHint = 2;
    // Y, B, A is left to right, so B as the first stop already breaks that order. The hint is
    // compared only as far as stops exist, so it matches after one, two and three of them.
    for (s32 key : { SLOT_KEY_B, SLOT_KEY_Y, SLOT_KEY_A }) {
        SlotStopOrder_Record(&game_, key);
        EXPECT_FALSE(SlotStopOrder_IsLeftToRight(&game_));
        EXPECT_TRUE(SlotStopOrder_MatchesHint(&game_));
    }
    // The record has three places. The extra key raises an assert and leaves the third entry as it
    // was.
    SlotStopOrder_Record(&game_, SLOT_KEY_Y);
    EXPECT_EQ(asserts_.count(), 1) << "a fourth stop is refused";
    EXPECT_EQ(game_.stopKeys[2], SLOT_KEY_A);
}

// --- reels ---

TEST_F(SlotRulesTest, TheLeftReelStoppedFirstLinesUpADrawnThree)
{
    for (s32 top = 0; top < 21; top++) {
        // Gives each starting place the same seed and a clean record, so the results differ only
        // by the reel's position.
        SetUp();
        SetReel(0, top);
        game_.lotteryFlags = SLOT_FLAG_SMALL3;
        game_.winHelp = 1;
        game_.longSlide = 1;
        Spin();
        StopReel(0);
        // The row in which the reel means to line up the drawn symbol; 0 would mean that none was
        // within reach.
        const s32 row = game_.reels[0].targetRow;
        ASSERT_GE(row, 1) << top;
        ASSERT_LE(row, 3) << top;
        EXPECT_EQ(SlotReel_GetVisibleSymbol(&game_, 0, row), 3u) << top;
        EXPECT_EQ(game_.winHelp, 1);
    }
}

TEST_F(SlotRulesTest, ASymbolBeyondTheShortLimitIsLostAndEveryLineAvoided)
{
    // Right strip places 20 and 0-5 hold no 3: out of reach of a short slide.
    SetReel(0, 0);
    SetReel(1, 5);
    SetReel(2, 2);
    game_.lotteryFlags = SLOT_FLAG_SMALL3;
    game_.winHelp = 1;
    game_.longSlide = 0;
    Spin();
    // The right reel goes first, with no other reel stopped, so only the distance to a 3 decides
    // whether the help survives.
    StopReel(2);
    EXPECT_EQ(game_.reels[2].targetRow, 0);
    EXPECT_EQ(game_.winHelp, 0) << "the help is gone for the spin";
    EXPECT_EQ(game_.reelTopIndex[2], 2) << "a first right reel stops without sliding";
    // With the help gone, the remaining reels have to dodge all five lines, including those a lone
    // 3 on the left would win.
    StopReel(1);
    StopReel(0);
    // Starts at -1 so that the check below proves the evaluation writes 0 when no line wins,
    // rather than leaving the caller's value.
    s32 mask = -1;
    EXPECT_EQ(SlotLines_EvaluateAll(&game_, &mask), SLOT_NO_SYMBOL);
    EXPECT_EQ(mask, 0);
}

TEST_F(SlotRulesTest, WithTheLongSlideTheSameSymbolIsReached)
{
    SetReel(0, 0);
    SetReel(1, 5);
    SetReel(2, 2);
    game_.lotteryFlags = SLOT_FLAG_SMALL3;
    game_.winHelp = 1;
    // The only difference from the short-slide case: same window, same flag, same reel stopped
    // first.
    game_.longSlide = 1;
    Spin();
    StopReel(2);
    ASSERT_NE(game_.reels[2].targetRow, 0);
    EXPECT_EQ(SlotReel_GetVisibleSymbol(&game_, 2, game_.reels[2].targetRow), 3u);
}

TEST_F(SlotRulesTest, TheMiddleReelFirstStopsWithoutSliding)
{
    for (s32 top = 0; top < 21; top++) {
        SetUp();
        SetReel(1, top);
        Spin();
        StopReel(1);
        EXPECT_EQ(game_.reelTopIndex[1], top);
        // An unchanged index alone would not show a reel resting between two symbols, so the
        // position is checked too.
        EXPECT_EQ(game_.reelPosition[1] % SLOT_SYMBOL_UNITS, 0);
    }
}

TEST_F(SlotRulesTest, SettlingLastsSixteenFramesWithTheGivenOffsets)
{
    SetReel(1, 4);
    Spin();
    game_.reelKeys[1] = 2;
    SlotReel_RequestStop(&game_, 1);
    std::vector<s32> shown;
    // The first pass runs unconditionally so that at least one offset is recorded; after that the
    // loop follows the reel until it rests.
    for (int i = 0; i < 40 && (shown.empty() || SlotReel_IsMoving(&game_, 1)); i++) {
        SlotReel_Run(&game_, 1);
        shown.push_back(game_.reelBounce[1]);
    }
    // Each swing goes as far up as down and is a quarter of the one before: 0x4000, 0x1000, 0x400
    // and so on. The last 1 is followed by 0 instead of -1, which makes 16 frames. No slide
    // precedes them, as a middle reel stopped first stays where it is.
    EXPECT_EQ(shown, (std::vector<s32> { 0x4000, -0x4000, 0x1000, -0x1000, 0x400, -0x400, 0x100, -0x100, 0x40, -0x40,
                         0x10, -0x10, 4, -4, 1, 0 }));
    EXPECT_FALSE(SlotReel_IsMoving(&game_, 1));
}

TEST_F(SlotRulesTest, AReelStoppedBetweenSymbolsEndsAligned)
{
    SetReel(0, 7, true);
    SetReel(1, 3);
    SetReel(2, 3);
    Spin();
    StopReel(0);
    EXPECT_EQ(game_.reelPosition[0] % SLOT_SYMBOL_UNITS, 0);
    EXPECT_FALSE(SlotReel_IsMoving(&game_, 0));
}

// --- payout ---

struct CountCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char *name;
    u32 keysHeld;
    u32 keysNew;
    // Runs needed to pay 100 coins: 400 without keys is four frames a coin, 200 with a key held is
    // two, and a fresh press of X pays everything in one.
    u32 frames;
};

class SlotPayoutTest : public SlotRulesTest, public testing::WithParamInterface<CountCase> {};

TEST_P(SlotPayoutTest, AHundredCoinsCountAtTheirPace)
{
    const CountCase &c = GetParam();
    game_.coins = 10;
    game_.payout = 100;
    game_.winningLines = 1;
    SlotPayout_Start(&game_);
    // Keeps a key press out of the opening run, which is not counted, so c.frames measures the
    // count-up alone.
    game_.keysNew = 0;
    SlotPayout_Run(&game_); // the flashes are added
    u32 frames = 0;
    while (game_.payout > 0 && frames < 1'000) {
        game_.keysHeld = c.keysHeld | c.keysNew;
        game_.keysNew = c.keysNew;
        SlotPayout_Run(&game_);
        ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(game_.coins, 110);
    // An empty payout is not required to be done at once; the finish is checked after one more run
    // without keys.
    game_.keysNew = game_.keysHeld = 0;
    SlotPayout_Run(&game_);
    EXPECT_TRUE(SlotPayout_IsDone(&game_));
}

INSTANTIATE_TEST_SUITE_P(Keys, SlotPayoutTest,
    testing::Values(CountCase { "none", 0, 0, 400 }, CountCase { "a", SLOT_KEY_A, 0, 200 },
        CountCase { "b", SLOT_KEY_B, 0, 200 }, CountCase { "y", SLOT_KEY_Y, 0, 200 },
        CountCase { "x_held", SLOT_KEY_X, 0, 200 }, CountCase { "x_pressed", 0, SLOT_KEY_X, 1 }),
    [](const testing::TestParamInfo<CountCase> &info) { return std::string(info.param.name); });

TEST_F(SlotRulesTest, APayoutNeverRaisesTheCoinsAboveTheCap)
{
    game_.coins = 49'990;
    game_.payout = 15;
    game_.inBonusGame = 1;
    SlotPayout_Start(&game_);
    for (int i = 0; i < 100 && !SlotPayout_IsDone(&game_); i++) {
        SlotPayout_Run(&game_);
    }
    // 49,990 + 15 would pass the cap, so the coins stop there, while bonusCoins still records the
    // full 15 won.
    EXPECT_EQ(game_.coins, SLOT_COINS_MAX);
    EXPECT_EQ(game_.bonusCoins, 15);
    game_.coins = 49'990;
    game_.payout = 15;
    SlotPayout_Start(&game_);
    SlotPayout_Run(&game_);
    // The skip pays the rest in one step, a separate path from the coin-by-coin count, so it needs
    // the cap as well.
    game_.keysNew = SLOT_KEY_X;
    SlotPayout_Run(&game_);
    EXPECT_EQ(game_.coins, SLOT_COINS_MAX) << "skipped with X";
}

TEST_F(SlotRulesTest, APayoutOfZeroFinishesAtOnce)
{
    game_.coins = 7;
    game_.payout = 0;
    game_.winningLines = 1;
    // Empties the log so that the count below covers only this payout.
    Sound_ResetEffectLog();
    SlotPayout_Start(&game_);
    SlotPayout_Run(&game_);
    // Even an empty payout takes two runs: the first leaves it unfinished, the second ends it.
    EXPECT_FALSE(SlotPayout_IsDone(&game_));
    SlotPayout_Run(&game_);
    EXPECT_TRUE(SlotPayout_IsDone(&game_));
    EXPECT_EQ(game_.coins, 7);
    // The coin sound once, for the finish; further frames add none.
    SlotPayout_Run(&game_);
    SlotPayout_Run(&game_);
    ASSERT_EQ(Sound_GetEffectLog()->count, 1u);
    EXPECT_EQ(Sound_GetEffectLog()->effects[0], kCoinSound);
}

// --- flow ---

TEST_F(SlotRulesTest, ThreeCoinsPlay)
{
    game_.coins = 3;
    Frame();
    EXPECT_EQ(game_.state, 1);
    // The first X places the three-coin bet, the second starts the reels. Each is a fresh press on
    // its own frame.
    Frame(SLOT_KEY_X);
    EXPECT_EQ(game_.coins, 0);
    EXPECT_EQ(game_.state, 2);
    Frame(SLOT_KEY_X);
    EXPECT_EQ(game_.state, 4);
    EXPECT_TRUE(SlotReel_IsMoving(&game_, 0));
}

TEST_F(SlotRulesTest, TwoCoinsShowEntryZeroAndEnd)
{
    game_.coins = 2;
    Frame();
    EXPECT_EQ(game_.messageShown, 0);
    // The message waits for a key. B closes it, and only the frame after that reports the end,
    // with the two coins untouched.
    EXPECT_FALSE(Frame());
    EXPECT_FALSE(Frame(SLOT_KEY_B));
    EXPECT_EQ(game_.messageShown, -1);
    EXPECT_TRUE(Frame());
    EXPECT_EQ(game_.coins, 2);
}

TEST_F(SlotRulesTest, NoCoinsShowEntryTwoAndEnd)
{
    game_.coins = 0;
    Frame();
    // An empty purse has its own message, apart from entry 0 for too few coins.
    EXPECT_EQ(game_.messageShown, 2);
    Frame(SLOT_KEY_A);
    EXPECT_TRUE(Frame());
}

TEST_F(SlotRulesTest, FiftyThousandShowsEntryOneAndPlaysOn)
{
    game_.coins = SLOT_COINS_MAX;
    Frame();
    EXPECT_EQ(game_.messageShown, 1);
    // Closing this message leads on to the betting state instead of ending the game, and the next
    // X takes three coins from the full purse.
    Frame(SLOT_KEY_A);
    EXPECT_EQ(game_.state, 1);
    Frame(SLOT_KEY_X);
    EXPECT_EQ(game_.coins, SLOT_COINS_MAX - 3);
}

// A window with symbol 2 on the middle row.
void LineUpTwos(SlotMachineGame *game)
{
    // Each strip holds its 2 in a different place, so the three reels need different tops to bring
    // it to row 2.
    const s32 tops[3] = { 2, 3, 20 };
    for (u32 r = 0; r < 3; r++) {
        game->reelTopIndex[r] = tops[r];
        game->reelPosition[r] = ((SLOT_STRIP_LENGTH - tops[r]) * SLOT_SYMBOL_UNITS) % SLOT_REEL_LOOP;
    }
}

TEST_F(SlotRulesTest, ASymbolTwoLineSpinsAgainWithoutABet)
{
    LineUpTwos(&game_);
    ASSERT_EQ(SlotReel_GetVisibleSymbol(&game_, 0, 2), 2u);
    ASSERT_EQ(SlotReel_GetVisibleSymbol(&game_, 1, 2), 2u);
    ASSERT_EQ(SlotReel_GetVisibleSymbol(&game_, 2, 2), 2u);
    game_.coins = 30;
    game_.lotteryFlags = SLOT_FLAG_REPLAY;
    // Enters the flow where the reels have already stopped, so the window set above is judged as
    // it stands.
    game_.state = 7;
    std::vector<s32> states;
    for (int i = 0; i < 40 && game_.state != 4; i++) {
        Frame();
        states.push_back(game_.state);
    }
    EXPECT_EQ(states.front(), 15);
    EXPECT_EQ(game_.state, 4) << "a new spin without a bet";
    // Neither a bet nor a payout has touched the coins: the replay is free and symbol 2 pays 0 a
    // line.
    EXPECT_EQ(game_.coins, 30);
}

struct EntryCase {
    s32 flags;
    // The state where bonus mode begins: 29 for the replay entry, 26 for the three small-win
    // entries.
    s32 bonusState;
};

class SlotBonusEntryTest : public SlotRulesTest, public testing::WithParamInterface<EntryCase> {};

TEST_P(SlotBonusEntryTest, TheBonusEntryDecidesWhetherBonusModeStartsWithABet)
{
    // Every case shows the same window, so the route taken can only come from the lottery flag.
    LineUpTwos(&game_);
    game_.coins = 30;
    game_.lotteryFlags = GetParam().flags;
    game_.state = 7;
    // Stops at either state, so a wrong route fails on the comparison below instead of running on
    // past it.
    for (int i = 0; i < 200 && game_.state != 26 && game_.state != 29; i++) {
        Frame();
    }
    EXPECT_EQ(game_.state, GetParam().bonusState);
    EXPECT_EQ(game_.coins, 30);
    EXPECT_EQ(game_.musicCurrent, 1u);
    EXPECT_LE(game_.bonusIndex, 5u);
}

INSTANTIATE_TEST_SUITE_P(Flags, SlotBonusEntryTest,
    testing::Values(EntryCase { SLOT_FLAG_REPLAY_BONUS, 29 }, EntryCase { SLOT_FLAG_SMALL3_BONUS, 26 },
        EntryCase { SLOT_FLAG_SMALL4_BONUS, 26 }, EntryCase { SLOT_FLAG_SMALL5_BONUS, 26 }));

TEST_F(SlotRulesTest, OutOfOrderStopsKeepTheShortSlide)
{
    game_.state = 5;
    game_.longSlide = 1;
    Spin();
    // Y is the left reel and fits left to right. A then skips the middle reel, which drops the
    // long slide for the rest of the spin.
    Frame(SLOT_KEY_Y);
    EXPECT_EQ(game_.longSlide, 1);
    Frame(SLOT_KEY_A);
    EXPECT_EQ(game_.longSlide, 0);
    Frame(SLOT_KEY_B);
    EXPECT_EQ(game_.state, 6);
}

TEST_F(SlotRulesTest, ABonusSpinOutOfTheHintedOrderAvoidsSymbolTwo)
{
    for (s32 top = 0; top < 21; top++) {
        SetUp();
        SetReel(0, top);
        // Multiplying by 5 and by 11 modulo 21 visits all 21 places of each strip once over the
        // loop, in a different order from the left reel. For top 4 the others stand at 20 and 2.
        SetReel(1, (top * 5) % 21);
        SetReel(2, (top * 11) % 21);
        game_.inBonusGame = 1;
        game_.lotteryFlags = SLOT_FLAG_REPLAY;
        game_.winHelp = 1;
        game_.longSlide = 1;
        game_.stopOrderHint = 0;
        game_.bonusSpinsLeft = 5;
        game_.state = 48;
        Spin();
        for (u32 key : { SLOT_KEY_A, SLOT_KEY_B, SLOT_KEY_Y }) {
            Frame(key);
        }
        // The wrong order costs the help, although the drawn flag is still the replay. The reels
        // then avoid every line, not just those of symbol 2.
        EXPECT_EQ(game_.winHelp, 0);
        Frames(40);
        EXPECT_EQ(game_.winningSymbol, SLOT_NO_SYMBOL) << top;
    }
}

TEST_F(SlotRulesTest, ABonusSpinInTheHintedOrderLinesUpSymbolTwo)
{
    for (s32 top = 0; top < 21; top++) {
        SetUp();
        SetReel(0, top);
        SetReel(1, (top * 5) % 21);
        SetReel(2, (top * 11) % 21);
        game_.inBonusGame = 1;
        game_.lotteryFlags = SLOT_FLAG_REPLAY;
        game_.winHelp = 1;
        game_.longSlide = 1;
        game_.stopOrderHint = 2;
        game_.bonusSpinsLeft = 5;
        game_.coins = 10;
        game_.state = 48;
        Spin();
        for (u32 key : { SLOT_KEY_B, SLOT_KEY_Y, SLOT_KEY_A }) {
            Frame(key);
        }
        // Longer than the wait after a lost spin, because the payout has to finish too: 15 coins
        // at four frames each would take 60 frames after the reels settle.
        Frames(120);
        EXPECT_EQ(game_.winningSymbol, 2u) << top;
        // In a bonus spin the symbol 2 line pays 15 coins, 10 + 15 = 25, where normal play pays
        // none.
        EXPECT_EQ(game_.coins, 25) << top;
    }
}

TEST_F(SlotRulesTest, TheStreakStaysAtMostNineHundredNinetyNineAndBonusCoinsAtLeastZero)
{
    game_.bonusStreak = SLOT_STREAK_MAX;
    game_.continueChance = 50;
    game_.coins = 10;
    game_.state = 42;
    // Beginning another bonus game adds one to the streak, which is already at its limit and must
    // stay there.
    Frame();
    EXPECT_EQ(game_.bonusStreak, SLOT_STREAK_MAX);
    EXPECT_EQ(game_.state, 44);
    game_.bonusCoins = 0;
    Frame(SLOT_KEY_X);
    // The bonus bet takes one coin, 10 to 9, and would take bonusCoins to -1 if zero were not the
    // floor.
    EXPECT_EQ(game_.bonusCoins, 0);
    EXPECT_EQ(game_.coins, 9);
}

TEST_F(SlotRulesTest, StartAfterTheOneCoinBetReturnsIt)
{
    game_.coins = 10;
    game_.state = 44;
    game_.inBonusGame = 1;
    Frame(SLOT_KEY_X);
    EXPECT_EQ(game_.coins, 9);
    Frame(SLOT_KEY_START);
    // Leaving after the bet gives the coin back, 9 to 10, and the following frame reports the end.
    EXPECT_EQ(game_.coins, 10);
    EXPECT_TRUE(Frame());
}

TEST_F(SlotRulesTest, SureContinueCarriesALastGameOn)
{
    game_.inBonusGame = 1;
    game_.bonusSpinsLeft = 1;
    game_.lastGame = 1;
    game_.sureContinue = 1;
    game_.continueChance = 50;
    game_.bonusStreak = 3;
    game_.coins = 10;
    game_.state = 54;
    for (int i = 0; i < 200 && game_.state != 44; i++) {
        Frame();
    }
    // sureContinue outweighs lastGame: the run goes on and the streak rises from 3 to 4.
    EXPECT_EQ(game_.state, 44) << "another game begins";
    EXPECT_EQ(game_.bonusStreak, 4);
}

TEST_F(SlotRulesTest, ALastGameEndsTheRunAndKeepsTheBestStreak)
{
    game_.inBonusGame = 1;
    game_.bonusSpinsLeft = 1;
    game_.lastGame = 1;
    game_.bonusStreak = 6;
    game_.bestStreak = 4;
    game_.coins = 10;
    game_.state = 54;
    for (int i = 0; i < 200 && game_.state != 1; i++) {
        Frame();
    }
    EXPECT_EQ(game_.state, 1);
    // The finished streak of 6 beats the stored 4 and replaces it.
    EXPECT_EQ(game_.bestStreak, 6);
    EXPECT_EQ(game_.inBonusGame, 0);
    EXPECT_EQ(game_.musicCurrent, 0u);
}

// Between two bonus games the drawn show picks the director's sequence:
// show 2 (or a sure continue) the curtain, show 1 the partner's swap,
// show 0 the cry alone and the next game at once.
TEST_F(SlotRulesTest, TheShowBetweenTwoGamesStartsItsSequence)
{
    struct Case {
        // The show to be drawn, found by searching for a seed. The last case pairs show 1 with a
        // sure continue and must still give the curtain.
        u32 show;
        s32 sureContinue;
        u32 sequence;
        s32 state;
    };
    const Case cases[] = {
        { 2, 0, 5, 56 },
        { 1, 0, 12, 57 },
        { 0, 0, 0, 42 },
        { 1, 1, 5, 56 },
    };
    for (const Case &c : cases) {
        SetUp();
        game_.inBonusGame = 1;
        game_.continueChance = 50;
        game_.sureContinue = c.sureContinue;
        game_.state = 55;
        u32 seed = 1;
        for (; seed < 10'000; seed++) {
            // The search works on a copy, since lowering the chance changes the record. It makes
            // the same two calls in the order the flow does; another random draw placed before or
            // between them in the flow would make the found seed useless.
            SlotMachineGame copy = game_;
            Random_SetSeed(seed);
            SlotLottery_LowerContinueChance(&copy);
            if (SlotLottery_DrawContinueShow(&copy) == c.show) {
                break;
            }
        }
        // The search has advanced the generator, which the copy does not hold, so the seed is set
        // again for the real frame.
        Random_SetSeed(seed);
        Frame();
        EXPECT_EQ(game_.director.sequence, c.sequence) << c.show << " " << c.sureContinue;
        EXPECT_EQ(game_.state, c.state) << c.show << " " << c.sureContinue;
    }
}

TEST_F(SlotRulesTest, ACorruptStateEndsTheGame)
{
    game_.state = 999;
    // An unknown state number is reported once and ends the game instead of leaving it stuck.
    EXPECT_TRUE(Frame());
    EXPECT_EQ(asserts_.count(), 1);
}

} // namespace
