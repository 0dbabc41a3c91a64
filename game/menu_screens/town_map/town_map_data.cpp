/*
 * Looks up blocks, markers, names and grid cells for the town map, from fixed tables and from
 * block records read off a file into a heap table. The caller loads that table, queries it while
 * the map runs and frees it at the end. Lookups answer null, -1, 0 or false when nothing matches.
 * The recent marks change over time: a build call fills them from the trail and resets their
 * counter, then one blink call per frame steps through them.
 */
#include "game/menu_screens/town_map/town_map_data.h"

#include "game/menu_screens/town_map/town_map_args.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "fs/fs_file.h"

#include <algorithm>
#include <cstring>

namespace {

// Map 172 stands twice, and kinds 2 and 3 tell its rows apart by block. For kinds 1 to 3 the last
// two values are 7 times the block, without the offsets of TownMap_BlockPixel: 26, 18 gives 182,
// 126.
constexpr TownMapMarkerRow kMarkers[TOWN_MAP_MARKER_COUNT] = {
    { 411, 0, 0, 0, 21, 189 },
    { 418, 0, 0, 0, 35, 182 },
    { 426, 1, 0, 0, 35, 136 },
    { 433, 5, 0, 0, 122, 140 },
    { 442, 0, 0, 0, 98, 112 },
    { 450, 0, 0, 0, 140, 70 },
    { 457, 0, 0, 0, 175, 98 },
    { 3, 2, 1, 0, 31, 164 },
    { 33, 1, 1, 0, 7, 157 },
    { 45, 4, 1, 0, 60, 164 },
    { 65, 3, 1, 0, 66, 115 },
    { 86, 2, 1, 0, 101, 150 },
    { 120, 2, 1, 0, 129, 178 },
    { 132, 2, 1, 0, 150, 129 },
    { 150, 2, 1, 0, 185, 164 },
    { 165, 1, 1, 0, 77, 45 },
    { 188, 5, 1, 0, 137, 91 },
    { 392, 6, 1, 1, 63, 196 },
    { 172, 6, 1, 2, 182, 126 },
    { 172, 0, 1, 3, 182, 119 },
};

struct Substitute {
    u8 x;
    u8 y;
    u16 mapId;
};
constexpr Substitute kSubstitutes[] = {
    { 11, 19, 207 },
    { 11, 20, 207 },
    { 11, 21, 207 },
    { 11, 22, 207 },
    { 12, 12, 207 },
    { 12, 13, 207 },
    { 12, 14, 207 },
    { 12, 15, 207 },
    { 12, 16, 207 },
    { 12, 17, 207 },
    { 12, 18, 207 },
    { 12, 19, 207 },
    { 20, 12, 560 },
};

// Kinds 1-3 stand on one block each; kind 0 on any.
constexpr s32 kKindBlocks[4][2] = { { -1, -1 }, { 9, 28 }, { 26, 18 }, { 26, 17 } };
constexpr u16 kTrailValues[4] = { 0, 2, 3, 1 };
constexpr u32 kBlinkFrames = 26;

u16 ReadU16(const u8 *bytes)
{
    return static_cast<u16>(bytes[0] | bytes[1] << 8);
}

bool KindAccepts(u8 kind, s32 x, s32 y)
{
    if (kind == 0) {
        return true;
    }
    return kind < 4 && kKindBlocks[kind][0] == x && kKindBlocks[kind][1] == y;
}

} // namespace

// Once the table record is allocated, each failure still returns it: a file that cannot be opened
// or is too short for its count gives count 0 and null blocks. The caller releases the result with
// TownMapBlockTable_Free.
TownMapBlockTable *TownMapBlockTable_Load(const char *path, u32 heapId)
{
    auto *table = static_cast<TownMapBlockTable *>(Heap_AllocFromHead(heapId, sizeof(TownMapBlockTable)));
    if (table == nullptr) {
        return nullptr;
    }
    table->count = 0;
    table->blocks = nullptr;
    FsFile file;
    FS_InitFile(&file);
    if (path == nullptr || !FS_DataFileExists(path) || FS_OpenFile(&file, path) != 1) {
        Debug_AssertFailed();
        return table;
    }
    u8 head[4] = {};
    const u32 length = FS_GetFileLength(&file);
    // Four bytes read means length is at least 4, so length - 4 below cannot wrap. A file of 54
    // bytes holds 50 / 24 = 2 whole records.
    if (FS_ReadFile(&file, head, 4) != 4) {
        Debug_AssertFailed();
        FS_CloseFile(&file);
        return table;
    }
    u32 count = static_cast<u32>(head[0] | head[1] << 8 | head[2] << 16) | static_cast<u32>(head[3]) << 24;
    // The count is trusted only as far as the file and the heap go.
    count = std::min(count, (length - 4) / TOWN_MAP_BLOCK_RECORD_SIZE);
    count = std::min(count, Heap_GetFreeSize(heapId) / (TOWN_MAP_BLOCK_RECORD_SIZE * HEAP_HOST_SIZE_FACTOR));
    if (count != 0) {
        table->blocks = static_cast<TownMapBlock *>(Heap_AllocFromHead(heapId, count * TOWN_MAP_BLOCK_RECORD_SIZE));
    }
    if (table->blocks == nullptr) {
        count = 0;
    }
    u32 read = 0;
    for (; read < count; read++) {
        u8 record[TOWN_MAP_BLOCK_RECORD_SIZE];
        if (FS_ReadFile(&file, record, TOWN_MAP_BLOCK_RECORD_SIZE) != static_cast<s32>(TOWN_MAP_BLOCK_RECORD_SIZE)) {
            break;
        }
        // Fills the struct as twelve consecutive u16 from x on, so its field order is the file's
        // order; a field moved or widened would break the read.
        u16 *fields = &table->blocks[read].x;
        for (u32 i = 0; i < TOWN_MAP_BLOCK_RECORD_SIZE / 2; i++) {
            fields[i] = ReadU16(record + 2 * i);
        }
        // The file's last field gives way to the record's position, by which
        // TownMapBlock_TextAllowed picks the condition byte.
        table->blocks[read].index = static_cast<u16>(read);
    }
    table->count = read;
    FS_CloseFile(&file);
    return table;
}

void TownMapBlockTable_Free(TownMapBlockTable *table)
{
    if (table == nullptr) {
        return;
    }
    if (table->blocks != nullptr) {
        Heap_Free(table->blocks);
    }
    Heap_Free(table);
}

const TownMapBlock *TownMapBlockTable_Find(const TownMapBlockTable *table, s32 x, s32 y, u32 features)
{
    if (table == nullptr || table->blocks == nullptr) {
        return nullptr;
    }
    for (u32 i = 0; i < table->count; i++) {
        const TownMapBlock &block = table->blocks[i];
        if (block.x == x && block.y == y) {
            // One shared bit is enough: a record with features 6 passes for unlocked bits 2 and
            // fails for 1.
            return block.features == 0 || (block.features & features) != 0 ? &block : nullptr;
        }
    }
    return nullptr;
}

bool TownMapBlock_TextAllowed(const TownMapBlock *block, const u8 *conditions, u32 conditionCount, u32 which)
{
    if (block == nullptr || which > 1) {
        return false;
    }
    if ((which == 0 ? block->textA : block->textB) == TOWN_MAP_NO_TEXT) {
        return false;
    }
    const u32 byte = conditions != nullptr && block->index < conditionCount ? conditions[block->index] : 0;
    // With byte 0x10 text B is held back, its low pair being 1 and its result pair 0; 0x50 lets it
    // through. Text A passes under both.
    const u32 bits = byte >> (which * 4);
    return (bits & 0x3) == 0 || (bits & 0xC) != 0;
}

const TownMapMarkerRow *TownMapMarkers_GetRow(u32 row)
{
    return row < TOWN_MAP_MARKER_COUNT ? &kMarkers[row] : nullptr;
}

s32 TownMapMarkers_FindRow(u32 mapId, s32 x, s32 y)
{
    for (u32 i = 0; i < TOWN_MAP_MARKER_COUNT; i++) {
        if (kMarkers[i].mapId == mapId && KindAccepts(kMarkers[i].kind, x, y)) {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

u32 TownMap_NameMapId(u32 mapId, s32 x, s32 y)
{
    if (mapId != 0) {
        return mapId;
    }
    for (const Substitute &substitute : kSubstitutes) {
        if (substitute.x == x && substitute.y == y) {
            return substitute.mapId;
        }
    }
    return 0;
}

u16 TownMapGrid_GetMapId(const u16 *grid, s32 x, s32 y)
{
    // x needs its own test: 30 would otherwise read the first cell of the next row.
    if (grid == nullptr || x < 0 || y < 0 || x >= TOWN_MAP_GRID_WIDTH || y >= TOWN_MAP_GRID_WIDTH) {
        return 0;
    }
    return grid[x + TOWN_MAP_GRID_WIDTH * y];
}

void TownMap_ScrollForBlock(s32 x, s32 y, s32 *scrollX, s32 *scrollY)
{
    *scrollX = 16 * x - 104;
    *scrollY = 16 * (y - 6);
}

// Columns 7 to 22 and rows 11 to 25 pass through unchanged: column 7 gives 16 * 7 - 104 = 8, row
// 25 gives 16 * 19 = 304. Beyond them the layer stands still.
void TownMap_ClampScroll(s32 scrollX, s32 scrollY, s32 *layerX, s32 *layerY)
{
    *layerX = std::clamp(scrollX, 8, 248);
    *layerY = std::clamp(scrollY, 80, 304);
}

void TownMap_BlockPixel(s32 x, s32 y, s32 *pixelX, s32 *pixelY)
{
    *pixelX = 7 * x + 25;
    *pixelY = 7 * y - 34;
}

void TownMapRecent_Build(TownMapRecentMarks *trail, const TownMapTrailStop *stops, u32 stopCount, s32 playerX, s32 playerY)
{
    // Also zeroes the frame counter, so the first blink call changes a mark at once.
    std::memset(trail, 0, sizeof *trail);
    for (u32 i = 0; stops != nullptr && i < stopCount && i < TOWN_MAP_TRAIL_LENGTH; i++) {
        const TownMapTrailStop &stop = stops[i];
        if (stop.valid == 0) {
            break;
        }
        if (stop.blockX == playerX && stop.blockZ == playerY) {
            continue;
        }
        u32 at = 0;
        while (at < trail->count && (trail->marks[at].x != stop.blockX || trail->marks[at].y != stop.blockZ)) {
            at++;
        }
        if (at == trail->count) {
            trail->count++;
        }
        // A repeated block keeps its place in the list but takes the kind and index of the later
        // stop.
        TownMapRecentMark &mark = trail->marks[at];
        mark.x = stop.blockX;
        mark.y = stop.blockZ;
        mark.value = stop.kind < 4 ? kTrailValues[stop.kind] : 0;
        mark.index = static_cast<u16>(i);
    }
    // The blink walks down towards 0 from here: three marks are shown as 2, 1, 0, then 2 again.
    trail->current = trail->count != 0 ? trail->count - 1 : 0;
    trail->previous = trail->current;
}

bool TownMapRecent_Blink(TownMapRecentMarks *trail)
{
    if (trail == nullptr || trail->count == 0) {
        return false;
    }
    if (trail->frames != 0) {
        trail->frames--;
        return false;
    }
    // The changing call counts as one of the 26, so 25 calls returning false follow it.
    trail->frames = kBlinkFrames - 1;
    trail->shown = true;
    trail->previous = trail->current;
    // Wraps to the last mark rather than below zero.
    trail->current = trail->current == 0 ? trail->count - 1 : trail->current - 1;
    return true;
}
