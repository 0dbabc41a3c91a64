/*
 * Finds the goods table inside the program files by comparing every byte offset with a set of rows
 * and value ranges known beforehand. A single match over all files is copied into one static
 * table; with none or several, that table is filled from the known values alone. The accessors go
 * through Row, which starts the search on first use, and later calls read the stored copy. The
 * known values thus serve both as the search pattern and as the fallback, so changing one changes
 * both.
 */
#include "game/data/underground/underground_goods_table.h"

#include "game/data/blocks/program_files.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Byte offsets inside a 28-byte row. kPrice and kInteraction start four-byte values, the others
// used here are single bytes except the nine-byte footprint.
enum RowField : u32 {
    kWidth = 0,
    kDepth = 1,
    kFootprint = 2,
    kSphereKind = 11,
    kMinSize = 12,
    kMaxSize = 13,
    kPrice = 16,
    kInteraction = 20,
    kFlagA = 24,
    kFlagB = 25,
};

// Footprint cells run in rows of three, x first, whatever the goods' width: kTwoByThree fills the
// first two cells of each row.
constexpr u8 kFull[9] = { 1, 1, 1, 1, 1, 1, 1, 1, 1 };
constexpr u8 kEnds[9] = { 0, 1, 0, 0, 0, 0, 0, 1, 0 };
constexpr u8 kTwoByThree[9] = { 1, 1, 0, 1, 1, 0, 1, 1, 0 };
constexpr u8 kNone[9] = {};

// What is known of a row; a null footprint is not known.
struct KnownRow {
    u8 goods;
    u8 width, depth;
    const u8 *footprint;
    u8 kind, minSize, maxSize;
    u32 price, interaction;
    u8 flagB;
};

const KnownRow kKnownRows[] = {
    { 10, 3, 3, kFull, 4, 12, 15, 0, 0, 0 },
    { 28, 3, 3, kEnds, 4, 33, 40, 0, 0, 0 },
    { 38, 2, 3, kTwoByThree, 1, 90, 99, 0, 45, 0 },
    { 7, 1, 1, kNone, 3, 8, 10, 500, 0, 0 },
    { 25, 2, 1, nullptr, 1, 9, 10, 4'500, 32, 0 },
    { 46, 3, 3, kFull, 0, 0, 0, 0, 33, 1 },
};

// One field that has the same value for all goods from first to last, both included.
struct KnownRange {
    u8 first, last;
    u32 field;
    u32 value;
};

const KnownRange kKnownRanges[] = {
    { 56, 71, kFlagA, 1 },
    { 72, 91, kSphereKind, 0 },
    { 72, 91, kFlagB, 1 },
    { 115, 117, kPrice, 2'000 },
    { 119, 121, kPrice, 3'000 },
};

u32 ReadU32(const u8 *at)
{
    // Low byte first, built from single bytes because the search reads at any alignment: 0x94,
    // 0x11, 0, 0 gives 4500. The cast keeps a top byte of 128 or more from being shifted into the
    // sign bit of an int.
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<u32>(at[3]) << 24;
}

void WriteU32(u8 *at, u32 value)
{
    for (u32 i = 0; i < 4; i++) {
        at[i] = static_cast<u8>(value >> (8 * i));
    }
}

u32 FieldAt(const u8 *row, u32 field)
{
    // Only these two fields are four bytes wide; a new wide field must be added here and in the
    // range loop of FillKnownRows.
    return field == kPrice || field == kInteraction ? ReadU32(row + field) : row[field];
}

bool KnownRowAt(const u8 *table, const KnownRow &known)
{
    const u8 *row = table + known.goods * UNDERGROUND_GOODS_ROW_SIZE;
    // An unknown footprint is not compared, so it can neither confirm nor rule out a place.
    const bool footprint = known.footprint == nullptr || std::memcmp(row + kFootprint, known.footprint, 9) == 0;
    return footprint && row[kWidth] == known.width && row[kDepth] == known.depth && row[kSphereKind] == known.kind
        && row[kMinSize] == known.minSize && row[kMaxSize] == known.maxSize && ReadU32(row + kPrice) == known.price
        && ReadU32(row + kInteraction) == known.interaction && row[kFlagB] == known.flagB;
}

bool TableAt(const u8 *table)
{
    // Row 0 must be all zeros. This cheap test comes first as it runs for every offset, but a
    // block of zeros passes it and is only turned away by the known rows.
    for (u32 i = 0; i < UNDERGROUND_GOODS_ROW_SIZE; i++) {
        if (table[i] != 0) {
            return false;
        }
    }
    for (const KnownRow &known : kKnownRows) {
        if (!KnownRowAt(table, known)) {
            return false;
        }
    }
    for (const KnownRange &range : kKnownRanges) {
        for (u32 goods = range.first; goods <= range.last; goods++) {
            if (FieldAt(table + goods * UNDERGROUND_GOODS_ROW_SIZE, range.field) != range.value) {
                return false;
            }
        }
    }
    // These goods must have an empty footprint as well. FillKnownRows needs no matching step,
    // because its memset already leaves those cells 0.
    for (u32 goods = 56; goods <= 71; goods++) {
        if (std::memcmp(table + goods * UNDERGROUND_GOODS_ROW_SIZE + kFootprint, kNone, 9) != 0) {
            return false;
        }
    }
    return true;
}

void FillKnownRows(u8 *table)
{
    std::memset(table, 0, UNDERGROUND_GOODS_TABLE_SIZE);
    for (const KnownRow &known : kKnownRows) {
        u8 *row = table + known.goods * UNDERGROUND_GOODS_ROW_SIZE;
        row[kWidth] = known.width;
        row[kDepth] = known.depth;
        if (known.footprint != nullptr) {
            std::memcpy(row + kFootprint, known.footprint, 9);
        } else {
            // Only the size is known: the cells it covers.
            for (u32 z = 0; z < known.depth; z++) {
                for (u32 x = 0; x < known.width; x++) {
                    // The step is 3 and not the width, to match the fixed grid. Goods 25, 2 wide
                    // and 1 deep, get cells 0 and 1.
                    row[kFootprint + z * 3 + x] = 1;
                }
            }
        }
        row[kSphereKind] = known.kind;
        row[kMinSize] = known.minSize;
        row[kMaxSize] = known.maxSize;
        WriteU32(row + kPrice, known.price);
        WriteU32(row + kInteraction, known.interaction);
        row[kFlagB] = known.flagB;
    }
    for (const KnownRange &range : kKnownRanges) {
        for (u32 goods = range.first; goods <= range.last; goods++) {
            u8 *row = table + goods * UNDERGROUND_GOODS_ROW_SIZE;
            if (range.field == kPrice) {
                WriteU32(row + kPrice, range.value);
            } else {
                row[range.field] = static_cast<u8>(range.value);
            }
        }
    }
}

struct Table {
    bool located = false;
    u32 source = UNDERGROUND_GOODS_SOURCE_KNOWN_ROWS;
    u8 rows[UNDERGROUND_GOODS_TABLE_SIZE];
};

Table sTable;

const u8 *Row(u32 goods)
{
    // Either outcome of the search sets `located`, so the files are read once and not on every
    // access.
    if (!sTable.located) {
        UndergroundGoods_LocateTable();
    }
    // An id past the table falls back to row 0, which is all zeros in both a found table and the
    // filled one.
    return sTable.rows + (goods < UNDERGROUND_GOODS_COUNT ? goods : 0) * UNDERGROUND_GOODS_ROW_SIZE;
}

} // namespace

s64 UndergroundGoods_FindTable(const u8 *bytes, u32 size, u32 *matches)
{
    s64 found = -1;
    u32 count = 0;
    // The size test also protects the loop bound: with a smaller size the unsigned subtraction
    // would wrap to a huge number.
    if (bytes != nullptr && size >= UNDERGROUND_GOODS_TABLE_SIZE) {
        for (u32 offset = 0; offset <= size - UNDERGROUND_GOODS_TABLE_SIZE; offset++) {
            if (TableAt(bytes + offset)) {
                // Keeps the lowest matching offset but goes on counting, since the caller must
                // know whether the place is unique.
                found = count == 0 ? offset : found;
                count++;
            }
        }
    }
    if (matches != nullptr) {
        *matches = count;
    }
    return found;
}

void UndergroundGoods_LocateTable()
{
    sTable.located = true;
    u32 count = 0;
    for (const std::string &path : ProgramFiles_GetPaths()) {
        std::vector<u8> bytes = ProgramFiles_Read(path);
        u32 matches = 0;
        const s64 at = UndergroundGoods_FindTable(bytes.data(), static_cast<u32>(bytes.size()), &matches);
        // Only the first match is copied. `at` is -1 when this file has none, so the match count
        // has to be tested before it is used.
        if (matches != 0 && count == 0) {
            std::memcpy(sTable.rows, bytes.data() + at, UNDERGROUND_GOODS_TABLE_SIZE);
        }
        // Adds up over all files, so one match in each of two files is as ambiguous as two in one.
        count += matches;
    }
    if (count == 1) {
        sTable.source = UNDERGROUND_GOODS_SOURCE_PROGRAM;
        return;
    }
    std::printf("The underground goods table was %s in the program files; only its known rows are used.\n",
        count == 0 ? "not found" : "found more than once");
    std::fflush(stdout);
    // Overwrites the rows copied above when there were several matches, so no doubtful table stays
    // in use.
    UndergroundGoods_UseKnownRows();
}

u32 UndergroundGoods_GetSource()
{
    // Does not start a search itself; until one has run it gives the known-rows value.
    return sTable.source;
}

void UndergroundGoods_UseKnownRows()
{
    sTable.located = true;
    sTable.source = UNDERGROUND_GOODS_SOURCE_KNOWN_ROWS;
    FillKnownRows(sTable.rows);
}

u32 UndergroundGoods_GetWidth(u32 goods)
{
    return Row(goods)[kWidth];
}

u32 UndergroundGoods_GetDepth(u32 goods)
{
    return Row(goods)[kDepth];
}

const u8 *UndergroundGoods_GetFootprint(u32 goods)
{
    return Row(goods) + kFootprint;
}

u32 UndergroundGoods_GetSphereKind(u32 goods)
{
    return Row(goods)[kSphereKind];
}

u32 UndergroundGoods_GetMinSphereSize(u32 goods)
{
    return Row(goods)[kMinSize];
}

u32 UndergroundGoods_GetMaxSphereSize(u32 goods)
{
    return Row(goods)[kMaxSize];
}

u32 UndergroundGoods_GetPrice(u32 goods)
{
    return ReadU32(Row(goods) + kPrice);
}

u32 UndergroundGoods_GetInteractionId(u32 goods)
{
    return ReadU32(Row(goods) + kInteraction);
}

u32 UndergroundGoods_GetFlagA(u32 goods)
{
    return Row(goods)[kFlagA];
}

u32 UndergroundGoods_GetFlagB(u32 goods)
{
    return Row(goods)[kFlagB];
}
