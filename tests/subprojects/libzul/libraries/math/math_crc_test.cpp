/*
 * Checks the CRC functions for 8, 16 and 32 bits against known values. A caller builds a table for
 * one polynomial and bit order, then passes it either to a one-call Calc or to an Init, Update and
 * Finish sequence. The table must match the form that reads it, so the tests rebuild it whenever
 * they change form.
 */
#include "math/math_crc.h"

#include <gtest/gtest.h>

namespace {

const char kCheck[] = "123456789";
// Leaves out the string's terminating zero, which would change every CRC.
constexpr u32 kCheckLength = 9;

// The catalogue's check values of "123456789" for each form and polynomial.
TEST(Crc, StandardCheckValues)
{
    u8 table8[CRC_TABLE_SIZE];
    Crc8_BuildTable(table8, 0x07);
    EXPECT_EQ(Crc8_Calc(table8, kCheck, kCheckLength), 0xF4);  // CRC-8/SMBUS
    // Reflected tables take the polynomial with its bits reversed: 0x31 becomes 0x8C, as 0x8005
    // becomes 0xA001 below.
    Crc8_BuildTableReflected(table8, 0x8C);
    // One Calc serves both bit orders here, because with an 8-bit CRC the whole state is combined
    // with the byte to index the table.
    EXPECT_EQ(Crc8_Calc(table8, kCheck, kCheckLength), 0xA1);  // CRC-8/MAXIM-DOW

    u16 table16[CRC_TABLE_SIZE];
    Crc16_BuildTable(table16, 0x1021);
    EXPECT_EQ(Crc16_Calc(table16, kCheck, kCheckLength), 0x29B1);  // CRC-16/CCITT-FALSE
    Crc16_BuildTableReflected(table16, 0xA001);
    EXPECT_EQ(Crc16_CalcReflected(table16, kCheck, kCheckLength), 0xBB3D);  // CRC-16/ARC

    u32 table32[CRC_TABLE_SIZE];
    Crc32_BuildTableReflected(table32, 0xEDB88320);
    EXPECT_EQ(Crc32_Calc(table32, kCheck, kCheckLength), 0xCBF43926u);  // CRC-32/ISO-HDLC
    Crc32_BuildTable(table32, 0x04C11DB7);
    EXPECT_EQ(Crc32_CalcMsbFirst(table32, kCheck, kCheckLength), 0x765E7680u);  // CRC-32/CKSUM
}

TEST(Crc, TableEntryIsTheCrcOfOneByte)
{
    u16 table16[CRC_TABLE_SIZE];
    Crc16_BuildTable(table16, 0x1021);
    EXPECT_EQ(table16[0], 0);
    // A lone low bit is shifted out on the eighth step, which leaves just the polynomial.
    EXPECT_EQ(table16[1], 0x1021);
    EXPECT_EQ(table16[0x80], 0x9188);
    EXPECT_EQ(table16[0xFF], 0x1EF0);
    u32 table32[CRC_TABLE_SIZE];
    Crc32_BuildTableReflected(table32, 0xEDB88320);
    EXPECT_EQ(table32[1], 0x77073096u);
    EXPECT_EQ(table32[0xFF], 0x2D02EF8Du);
}

// With no data the result is the start value after the final inversion, if there is one.
// Crc32_Calc starts at 0xFFFFFFFF and inverts to 0; the MSB-first form starts at 0 and inverts to
// 0xFFFFFFFF.
TEST(Crc, ZeroLengthGivesTheInitialValueThroughTheFinish)
{
    u8 table8[CRC_TABLE_SIZE];
    u16 table16[CRC_TABLE_SIZE];
    u32 table32[CRC_TABLE_SIZE];
    Crc8_BuildTable(table8, 0x07);
    Crc16_BuildTable(table16, 0x1021);
    EXPECT_EQ(Crc8_Calc(table8, kCheck, 0), 0);
    EXPECT_EQ(Crc16_Calc(table16, kCheck, 0), 0xFFFF);
    Crc16_BuildTableReflected(table16, 0xA001);
    EXPECT_EQ(Crc16_CalcReflected(table16, kCheck, 0), 0);
    Crc32_BuildTableReflected(table32, 0xEDB88320);
    EXPECT_EQ(Crc32_Calc(table32, kCheck, 0), 0u);
    Crc32_BuildTable(table32, 0x04C11DB7);
    EXPECT_EQ(Crc32_CalcMsbFirst(table32, kCheck, 0), 0xFFFFFFFFu);
}

// Splits the nine bytes at a different point for each form; the result must equal that of one
// call.
TEST(Crc, ContextFormsContinueAcrossUpdates)
{
    u16 table16[CRC_TABLE_SIZE];
    Crc16_BuildTable(table16, 0x1021);
    u16 crc16;
    Crc16_Init(&crc16);
    Crc16_Update(&crc16, kCheck, 4, table16);
    Crc16_Update(&crc16, kCheck + 4, 5, table16);
    EXPECT_EQ(Crc16_Finish(&crc16), 0x29B1);

    u32 table32[CRC_TABLE_SIZE];
    Crc32_BuildTableReflected(table32, 0xEDB88320);
    u32 crc32;
    Crc32_Init(&crc32);
    Crc32_Update(&crc32, kCheck, 1, table32);
    // The Crc32i form takes the table first and the context second. Continuing a context begun
    // with Crc32_Update shows that both share the same running state.
    Crc32i_Update(table32, &crc32, kCheck + 1, 8);
    EXPECT_EQ(Crc32_Finish(&crc32), 0xCBF43926u);

    Crc16_BuildTableReflected(table16, 0xA001);
    Crc16_InitReflected(&crc16);
    Crc16_UpdateReflected(&crc16, kCheck, 2, table16);
    Crc16i_UpdateReflected(table16, &crc16, kCheck + 2, 7);
    EXPECT_EQ(Crc16_FinishReflected(&crc16), 0xBB3D);

    u8 table8[CRC_TABLE_SIZE];
    Crc8_BuildTable(table8, 0x07);
    u8 crc8;
    Crc8_Init(&crc8);
    Crc8_Update(&crc8, kCheck, 5, table8);
    Crc8i_Update(table8, &crc8, kCheck + 5, 4);
    EXPECT_EQ(Crc8_Finish(&crc8), 0xF4);

    Crc32_BuildTable(table32, 0x04C11DB7);
    Crc32_InitMsbFirst(&crc32);
    Crc32_UpdateMsbFirst(&crc32, kCheck, 3, table32);
    Crc32i_UpdateMsbFirst(table32, &crc32, kCheck + 3, 6);
    EXPECT_EQ(Crc32_FinishMsbFirst(&crc32), 0x765E7680u);
}

}
