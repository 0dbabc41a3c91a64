/*
 * Checks the sine, cosine and arctangent functions, both table-driven and computed as a series.
 * Table angles are binary, with 65536 to a full turn, while the series functions take radians with
 * 12 fractional bits and return 32 fractional bits. The tables are checked against the C math
 * library first, and the lookup tests then compare with table entries or fixed values.
 */
#include "fx/fx_trig.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(FxTrig, SinCosTableTellingRows)
{
    const struct {
        int entry;
        s16 sine;
        s16 cosine;
    } rows[] = {
        {0, 0, 4096},     {1, 6, 4096},      {2, 13, 4096},    {512, 2896, 2896},
        {1024, 4096, 0},  {2048, 0, -4096},  {3072, -4096, 0}, {4095, -6, 4096},
    };
    for (const auto &row : rows) {
        // Sine and cosine are interleaved: entry i has its sine at 2i and its cosine at 2i + 1.
        EXPECT_EQ(FX_SinCosTable[2 * row.entry], row.sine) << row.entry;
        EXPECT_EQ(FX_SinCosTable[2 * row.entry + 1], row.cosine) << row.entry;
    }
}

// Every entry is 4096 sin and cos of 2 pi i / 4096 to the nearest integer;
// no entry lies within 1e-3 of a rounding boundary, so double suffices.
TEST(FxTrig, SinCosTableMatchesItsFormulaEverywhere)
{
    for (int i = 0; i < 4096; i++) {
        double angle = 2 * M_PI * i / 4096;
        ASSERT_EQ(FX_SinCosTable[2 * i], std::lround(4096 * std::sin(angle))) << i;
        ASSERT_EQ(FX_SinCosTable[2 * i + 1], std::lround(4096 * std::cos(angle))) << i;
    }
}

TEST(FxTrig, AtanTableMatchesItsFormula)
{
    const int rows[][2] = {{0, 0},     {1, 81},     {2, 163},    {32, 2555},
                           {64, 4836}, {96, 6712},  {127, 8151}, {128, 8192}};
    for (const auto &row : rows) {
        EXPECT_EQ(FX_AtanTable[row[0]], row[1]) << row[0];
    }
    // The bound is inclusive: the table has 129 entries, so that a ratio of exactly 1 can read
    // entry 128, which is 8192 or 45 degrees.
    for (int i = 0; i <= 128; i++) {
        ASSERT_EQ(FX_AtanTable[i], std::lround(std::atan(i / 128.0) * 32768 / M_PI)) << i;
    }
}

TEST(FxTrig, AngleLookupsReadEntryAngleOver16)
{
    EXPECT_EQ(FX_SinAngle(0x4000), 4096);
    EXPECT_EQ(FX_CosAngle(0x4000), 0);
    // The low four bits are dropped, so these sixteen angles share entry 1024; 0x4010 is the first
    // to reach entry 1025.
    for (u16 angle = 0x4000; angle <= 0x400F; angle++) {
        EXPECT_EQ(FX_SinAngle(angle), FX_SinCosTable[2 * 1024]) << angle;
        EXPECT_EQ(FX_CosAngle(angle), FX_SinCosTable[2 * 1024 + 1]) << angle;
    }
    EXPECT_EQ(FX_SinAngle(0x4010), 4096);
    EXPECT_EQ(FX_CosAngle(0x4010), -6);
    EXPECT_EQ(FX_SinAngle(0xFFFF), -6);
    // A negative angle wraps to 0xE000, entry 3584, which is 315 degrees.
    EXPECT_EQ(FX_SinAngle(static_cast<u16>(-8192)), -2896);
}

TEST(FxTrig, SeriesSineAndCosine)
{
    const s64 one = s64{1} << 32;
    // 6434 is slightly more than a quarter turn (6433.98), hence the small negative cosine. Paired
    // signs show that sine is odd and cosine even.
    const struct {
        s32 x;
        s64 sine;
        s64 cosine;
    } cases[] = {
        {0, 0, one},
        {6434, one, -19131},
        {12868, -38263, -one},
        {1, 1048575, 4294967170},
        {-1, -1048575, 4294967170},
        {-6434, -one, -19131},
        {1000, 1038190332, 4167601819},
        {-1000, -1038190332, 4167601819},
        {3217, 3037007369, 3036993744},
        {25736, 76528, one},
        {100000, -2827766769, 3232720136},
        {-77777, -594950009, 4253560693},
        // The scaled angle wraps on 64 bits for the largest arguments.
        {INT_MAX, 719037919, 4234351019},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FX_SinRad64(c.x), c.sine) << c.x;
        EXPECT_EQ(FX_CosRad64(c.x), c.cosine) << c.x;
    }
}

TEST(FxTrig, ArctangentOfARatio)
{
    // The magnitude is looked up at x >> 5 and the sign applied afterwards, so 31 and -1 both give
    // 0. Above 1.0 the reciprocal is used: 8192 inverts to 2048, entry 64 holds 4836, and 16384 -
    // 4836 = 11548.
    const s32 cases[][2] = {
        {0, 0},         {31, 0},          {32, 81},         {4095, 8151},
        {4096, 8192},   {4097, 8233},     {8192, 11548},    {40960, 15409},
        {-1, 0},        {-100, -244},     {-4096, -8192},   {-4097, -8233},
        {-8192, -11548}, {INT_MAX, 16384}, {-INT_MAX, -16384},
        {INT_MIN, -16384},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FX_AtanIdx(c[0]), c[1]) << c[0];
    }
}

// One case per row of the direction table, plus the extremes.
TEST(FxTrig, DirectionOfAVector)
{
    // The angle runs from the positive second axis toward the positive first. For {100, 300} the
    // ratio 1365 >> 5 selects entry 42, or 3307; swapping the components gives 16384 - 3307 =
    // 13077. A half turn appears as -32768 for {0, -1} but as 32768 in the last row, so the result
    // needs more than 16 bits.
    const s32 cases[][3] = {
        {0, 5, 0},
        {0, 0, 0},
        {0, -1, -32768},
        {7, 0, 16384},
        {-1, 0, -16384},
        {100, 300, 3307},
        {4096, 4096, 8192},
        {300, 100, 13077},
        {300, -100, 19691},
        {300, -300, 24576},
        {100, -300, 29461},
        {-100, -300, -29461},
        {-300, -300, -24576},
        {-300, -100, -19691},
        {-300, 100, -13077},
        {-300, 300, -8192},
        {-100, 300, -3307},
        {1, INT_MAX, 0},
        {INT_MAX, 1, 16384},
        {INT_MIN, INT_MIN, -24576},
        {INT_MIN, 1, -16384},
        {5000, INT_MIN, 32768},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FX_Atan2Idx(c[0], c[1]), c[2]) << c[0] << ", " << c[1];
    }
}

}
