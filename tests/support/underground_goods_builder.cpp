/*
 * Builds the goods table as one flat byte buffer: the seed first fills rows 1 to 138 with
 * patterned values, then fixed rows are written over them through the same row writer. Two last
 * loops patch only a price, so the seeded rest of those rows still varies with the seed. Row 0
 * stays all zero.
 */
#include "support/underground_goods_builder.h"

#include <cstring>

namespace test {

namespace {

constexpr u32 kRows = 139;
constexpr u32 kRowSize = 28;

void Put32(u8 *at, u32 value)
{
    for (u32 i = 0; i < 4; i++) {
        at[i] = static_cast<u8>(value >> (8 * i));
    }
}

void PutRow(std::vector<u8> &table, u32 goods, u8 width, u8 depth, const u8 (&cells)[9], u8 kind, u8 lo, u8 hi,
    u32 price, u32 interaction, u8 flagA, u8 flagB)
{
    u8 *row = table.data() + goods * kRowSize;
    // Clears what an earlier pass left, so bytes 14, 15, 26 and 27 read as zero.
    std::memset(row, 0, kRowSize);
    row[0] = width;
    row[1] = depth;
    std::memcpy(row + 2, cells, 9);
    row[11] = kind;
    row[12] = lo;
    row[13] = hi;
    Put32(row + 16, price);
    Put32(row + 20, interaction);
    row[24] = flagA;
    row[25] = flagB;
}

} // namespace

std::vector<u8> BuildUndergroundGoodsTable(u8 seed)
{
    std::vector<u8> table(kRows * kRowSize);
    constexpr u8 full[9] = { 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    constexpr u8 none[9] = {};
    constexpr u8 one[9] = { 1 };
    for (u32 goods = 1; goods < kRows; goods++) {
        // Wraps at 256: seed 0x40 gives row 10 the range 74 to 77, but seeds above 114 make the
        // last rows wrap.
        const u8 v = static_cast<u8>(seed + goods);
        PutRow(table, goods, 1 + goods % 3, 1 + goods % 2, one, static_cast<u8>(1 + goods % 6), v, static_cast<u8>(v + 3),
            goods * 10u, 0, 0, 0);
    }
    PutRow(table, 10, 3, 3, full, 4, 12, 15, 0, 0, 0, 0);
    PutRow(table, 28, 3, 3, { 0, 1, 0, 0, 0, 0, 0, 1, 0 }, 4, 33, 40, 0, 0, 0, 0);
    // The cells keep a stride of three even at width 2, hence the zero closing each group.
    PutRow(table, 38, 2, 3, { 1, 1, 0, 1, 1, 0, 1, 1, 0 }, 1, 90, 99, 0, 45, 0, 0);
    PutRow(table, 7, 1, 1, none, 3, 8, 10, 500, 0, 0, 0);
    PutRow(table, 25, 2, 1, { 1, 1, 0, 0, 0, 0, 0, 0, 0 }, 1, 9, 10, 4'500, 32, 0, 0);
    PutRow(table, 46, 3, 3, full, 0, 0, 0, 0, 33, 0, 1);
    for (u32 goods = 56; goods <= 71; goods++) {
        PutRow(table, goods, 1, 1, none, 2, 5, 6, 0, 0, 1, 0);
    }
    for (u32 goods = 72; goods <= 91; goods++) {
        PutRow(table, goods, 2, 2, one, 0, 0, 0, 0, 0, 0, 1);
    }
    for (u32 goods = 115; goods <= 117; goods++) {
        Put32(table.data() + goods * kRowSize + 16, 2'000);
    }
    for (u32 goods = 119; goods <= 121; goods++) {
        Put32(table.data() + goods * kRowSize + 16, 3'000);
    }
    return table;
}

} // namespace test
