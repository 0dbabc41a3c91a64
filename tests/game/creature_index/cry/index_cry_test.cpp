// The cry tab's arithmetic: the trace's amplitudes and sample steps, the
// meter's cells and peaks, the dial's turns.
#include "game/creature_index/cry/index_cry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IndexCryTrace, AmplitudesRunFromMinus32To32AndTheTwoMiddlesMeet)
{
    struct Case {
        u8 sample;
        s32 amplitude;
    };
    // 128 and above count down from 255: 255 is 0 like 0, 128 is -127; the
    // integer part of a negative quotient is the whole number below it.
    for (Case c : { Case { 0, 0 }, Case { 127, 32 }, Case { 128, -32 }, Case { 255, 0 }, Case { 64, 16 },
             Case { 191, -17 }, Case { 4, 1 }, Case { 3, 0 } }) {
        EXPECT_EQ(IndexCryPage_Amplitude(c.sample), c.amplitude) << +c.sample;
    }
}

TEST(IndexCryTrace, FourColumnsSampleTheWayFromTheLastPositionIncludingAFallBackToZero)
{
    std::string steps;
    for (u32 k = 0; k < 4; k++) {
        steps += std::to_string(IndexCryPage_TraceSample(100, 132, k)) + " ";
    }
    for (u32 k = 0; k < 4; k++) {
        steps += std::to_string(IndexCryPage_TraceSample(2390, 0, k)) + " ";
    }
    // A quarter of the speed: 8 samples a frame, 2 a column.
    for (u32 k = 0; k < 4; k++) {
        steps += std::to_string(IndexCryPage_TraceSample(400, 408, k)) + " ";
    }
    EXPECT_EQ(steps, "100 108 116 124 2390 1792 1195 597 400 402 404 406 ");
    // Positions beyond any fixed-point range.
    EXPECT_EQ(IndexCryPage_TraceSample(0, 0xFFFFFFF0u, 2), 0x7FFFFFF8u);
}

// The lit cells (bottom up) and the peak after each frame of the levels.
std::string Levels(std::initializer_list<s32> levels)
{
    IndexCryColumn column {};
    std::string out;
    for (s32 level : levels) {
        IndexCryPage_StepColumn(&column, level);
        for (u32 j = 0; j < INDEX_CRY_CELLS; j++) {
            out += column.shown[j] != 0 ? '#' : '.';
        }
        out += " " + std::to_string(column.peak) + (column.peakShown != 0 ? "^" : "") + "|";
    }
    return out;
}

TEST(IndexCryMeter, CellsGoOutFromTheBottomAndPeaksFallAfterTheirHold)
{
    // Level 4 once: cell j stays lit 2j frames more (cell 0 goes at once).
    EXPECT_EQ(Levels({ 4, 0, 0, 0, 0, 0, 0, 0 }),
        "####..... 4^|.###..... 4^|.###..... 4^|..##..... 4^|..##..... 4^|...#..... 4^|...#..... 4^|"
        "......... 4^|");
    // A peak holds 16 frames after it was last reached, then falls a cell a
    // frame until it is out.
    IndexCryColumn column {};
    IndexCryPage_StepColumn(&column, 1);
    std::string fall;
    for (int frame = 1; frame <= 20; frame++) {
        IndexCryPage_StepColumn(&column, 0);
        fall += std::to_string(column.peak) + (column.peakShown != 0 ? "^" : "") + " ";
    }
    EXPECT_EQ(fall, "1^ 1^ 1^ 1^ 1^ 1^ 1^ 1^ 1^ 1^ 1^ 1^ 1^ 1^ 1^ 1^ 0^ 0 0 0 ");
    // Lit cells reaching the peak again hold it; a higher level lifts it.
    EXPECT_EQ(Levels({ 2, 2, 5, 9, 12, -3 }),
        "##....... 2^|##....... 2^|#####.... 5^|######### 9^|######### 9^|.######## 9^|");
    IndexCryPage_StepColumn(nullptr, 3);
}

TEST(IndexCryDial, TurnsStopAt32And56AndWrapBelow0)
{
    struct Case {
        s32 position;
        s32 d;
        s32 next;
    };
    for (Case c : { Case { 0, 5, 5 }, Case { 30, 1, 31 }, Case { 31, 1, 32 }, Case { 32, 1, 32 }, Case { 30, 9, 32 },
             Case { 0, -1, 87 }, Case { 57, -1, 56 }, Case { 56, -3, 56 }, Case { 56, 3, 59 }, Case { 50, 3, 32 }, Case { 87, 1, 0 },
             Case { 86, 5, 3 }, Case { 10, -200, 74 }, Case { 10, 200, 32 }, Case { 10, 190, 24 }, Case { 58, -2, 56 } }) {
        EXPECT_EQ(IndexCryControls_TurnDial(c.position, c.d), c.next) << c.position << " " << c.d;
    }
}

} // namespace
