/*
 * Turns world blocks, special places and map ids into watch face positions, by formula for blocks
 * and by table for the rest.
 */
#include "game/watch/watch_map.h"

#include "game/system/frame/debug_assert.h"

namespace {

struct Place {
    u16 mapId;
    u8 x;
    u8 y;
};

constexpr u8 kSpecial[4][2] = { { 32, 42 }, { 50, 42 }, { 168, 122 }, { 194, 58 } };

// Searched in this order.
constexpr Place kMaps[] = {
    { 342, 47, 150 }, { 343, 56, 144 }, { 344, 65, 132 }, { 345, 50, 126 }, { 346, 50, 120 },
    { 347, 62, 108 }, { 349, 74, 90 }, { 350, 80, 111 }, { 353, 83, 126 }, { 354, 101, 126 },
    { 356, 125, 126 }, { 362, 128, 102 }, { 363, 122, 90 }, { 365, 92, 90 }, { 366, 104, 90 },
    { 367, 110, 138 }, { 371, 119, 150 }, { 373, 152, 147 }, { 380, 152, 120 }, { 382, 140, 102 },
    { 383, 86, 66 }, { 385, 80, 51 }, { 388, 41, 132 }, { 391, 56, 156 }, { 467, 59, 162 },
    { 392, 74, 162 }, { 395, 170, 138 }, { 200, 68, 114 }, { 204, 56, 102 },
};

} // namespace

// Blocks are 6 pixels apart, and rows 0-4 all share y 0. Block (10, 7) gives x 26 + 60 = 86 and y
// 24 + 12 = 36. If either coordinate is out of range both are reset, giving (26, 0).
void WatchMap_GetBlockPos(u32 blockX, u32 blockZ, u32 *x, u32 *y)
{
    if (blockX > 29 || blockZ > 32) {
        Debug_AssertFailed();
        blockX = 0;
        blockZ = 0;
    }
    *x = 26 + 6 * blockX;
    *y = blockZ <= 4 ? 0 : 24 + 6 * (blockZ - 5);
}

void WatchMap_GetSpecialPos(u32 index, u32 *x, u32 *y)
{
    if (index > 3) {
        Debug_AssertFailed();
        index = 0;
    }
    *x = kSpecial[index][0];
    *y = kSpecial[index][1];
}

u32 WatchMap_GetMapPos(u32 mapId, u32 *x, u32 *y)
{
    // The ids are not in ascending order (467 comes before 392), so the search cannot stop early
    // at a larger id.
    for (const Place &place : kMaps) {
        if (place.mapId == mapId) {
            *x = place.x;
            *y = place.y;
            return 1;
        }
    }
    return 0;
}
