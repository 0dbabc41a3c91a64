/*
 * Reads a material-shape file into a table and answers which run of pairs belongs to a building.
 * The file is two 16-bit counts, then one four-byte range per building, then the four-byte pairs.
 * MatShapeTable_Load keeps the file block and points ranges and pairs into it, so the block lives
 * until MatShapeTable_Free. Callers get a count and a first index from MatShapeTable_GetRange,
 * then fetch pairs one by one.
 */
#include "game/field/map/map_props.h"

#include "game/system/files/file_load.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr u32 kHeaderSize = 4;
constexpr u32 kRecordSize = 4;

u16 ReadU16(const u8 *bytes)
{
    return static_cast<u16>(bytes[0] | bytes[1] << 8);
}

// A range that runs past the pairs draws the building whole.
bool RangeIsSound(const MatShapeTable *table, u32 buildingId)
{
    // The id must already be below buildingCount. With 8 pairs, count 3 at first 5 ends at 8 and
    // passes; first 6 ends at 9 and fails.
    const u8 *range = table->ranges + kRecordSize * buildingId;
    return u32 { ReadU16(range) } + ReadU16(range + 2) <= table->pairCount;
}

} // namespace

MatShapeTable *MatShapeTable_New(u32 heapId)
{
    auto *table = static_cast<MatShapeTable *>(Heap_AllocFromHead(heapId, sizeof(MatShapeTable)));
    if (table != nullptr) {
        // Zeroed counts and pointers let lookups and MatShapeTable_Free work on a table that has
        // not been loaded.
        std::memset(table, 0, sizeof *table);
    }
    return table;
}

bool MatShapeTable_Load(const char *path, MatShapeTable *table, u32 heapId)
{
    if (table == nullptr) {
        return false;
    }
    auto *file = static_cast<u8 *>(File_LoadByPath(heapId, path));
    if (file == nullptr) {
        return false;
    }
    const u32 size = Heap_GetBlockSize(file);
    const u32 buildings = size >= kHeaderSize ? ReadU16(file) : 0;
    const u32 pairs = size >= kHeaderSize ? ReadU16(file + 2) : 0;
    // Two buildings and five pairs need 4 + 4 * 7 = 32 bytes, with the pairs starting at byte 12.
    if (size < kHeaderSize || u64 { kHeaderSize } + kRecordSize * (u64 { buildings } + pairs) > size) {
        std::printf("the material-shape table is shorter than its counts; buildings are drawn whole\n");
        Debug_AssertFailed();
        Heap_Free(file);
        return false;
    }
    table->file = file;
    table->buildingCount = buildings;
    table->pairCount = pairs;
    table->ranges = file + kHeaderSize;
    table->pairs = table->ranges + kRecordSize * buildings;
    // Bad ranges are counted but do not fail the load, since MatShapeTable_GetRange tests the
    // range again at each lookup.
    u32 refused = 0;
    for (u32 id = 0; id < buildings; ++id) {
        refused += RangeIsSound(table, id) ? 0 : 1;
    }
    if (refused != 0) {
        std::printf("the material-shape table has %u ranges past its pairs; those buildings are drawn whole\n",
            refused);
        Debug_AssertFailed();
    }
    return true;
}

void MatShapeTable_Free(MatShapeTable *table)
{
    if (table == nullptr) {
        return;
    }
    if (table->file != nullptr) {
        Heap_Free(table->file);
    }
    Heap_Free(table);
}

void MatShapeTable_GetRange(u32 buildingId, const MatShapeTable *table, u32 *count, u32 *first)
{
    *count = 0;
    *first = 0;
    if (table == nullptr || buildingId >= table->buildingCount || !RangeIsSound(table, buildingId)) {
        return;
    }
    const u8 *range = table->ranges + kRecordSize * buildingId;
    *count = ReadU16(range);
    *first = ReadU16(range + 2);
}

u32 MatShapeTable_GetPairCount(u32 buildingId, const MatShapeTable *table)
{
    u32 count = 0;
    u32 first = 0;
    MatShapeTable_GetRange(buildingId, table, &count, &first);
    return count;
}

// The index counts from the start of the whole pair array, so a building's pairs run from first to
// first + count - 1.
MatShapePair MatShapeTable_GetPair(u32 index, const MatShapeTable *table)
{
    if (table == nullptr || index >= table->pairCount) {
        return { 0, 0 };
    }
    const u8 *pair = table->pairs + kRecordSize * index;
    return { ReadU16(pair), ReadU16(pair + 2) };
}
