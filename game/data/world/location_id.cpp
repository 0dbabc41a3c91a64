/*
 * Converts a location id to a range and an index and back, using one table of range starts for
 * both directions.
 */
#include "game/data/world/location_id.h"

#include "game/system/frame/debug_assert.h"

namespace {

constexpr u32 kRangeStarts[] = { 0, 2000, 3000 };

} // namespace

u32 LocationId_GetRange(u32 locationId)
{
    return locationId >= kRangeStarts[2] ? 2 : locationId >= kRangeStarts[1] ? 1 : 0;
}

u32 LocationId_GetIndexInRange(u32 locationId)
{
    // 2005 is in range 1 and gives index 5; 3000 gives index 0 of range 2.
    return locationId - kRangeStarts[LocationId_GetRange(locationId)];
}

u32 LocationId_FromRange(u32 range, u32 index)
{
    if (range >= sizeof kRangeStarts / sizeof kRangeStarts[0]) {
        Debug_AssertFailed();
        return 0;
    }
    return kRangeStarts[range] + index;
}
