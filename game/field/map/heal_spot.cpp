/*
 * Looks up heal spots in one constant table, by number, by map or by tile, and handles the arrival
 * flags that go with them. Callers use numbers from 1 while the rows count from 0: the searches
 * return row + 1, with 0 for no match, and lookups by number go through HealSpot_ToIndex.
 * MarkArrival and HasArrived agree on a flag by adding the row's arrivalFlag to
 * ARRIVAL_FLAG_FIRST.
 */
#include "game/field/map/heal_spot.h"

#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/debug_assert.h"

namespace {

constexpr s32 kBlockTiles = 32;

struct HealSpotEntry {
    u16 insideMap;
    u16 insideX;
    u16 insideZ;
    u16 outsideMap;
    u16 outsideX;
    u16 outsideZ;
    // Read by the two searches that take just a map; the search by position and the lookups by
    // number ignore it.
    u8 usable;
    u8 marksArrival;
    u16 arrivalFlag;
};

// The row order is the numbering, so a row put in the middle would renumber those after it.
// Outside map 172 stands at both 15 and 20, so the order also decides which of them a search by
// map returns.
constexpr HealSpotEntry kHealSpots[HEAL_SPOT_COUNT] = {
    { 414, 8, 8, 411, 116, 886, 1, 1, 0 },
    { 420, 8, 6, 418, 177, 843, 1, 1, 1 },
    { 428, 8, 6, 426, 176, 667, 1, 1, 2 },
    { 435, 8, 6, 433, 566, 657, 1, 1, 3 },
    { 443, 8, 6, 442, 472, 539, 1, 1, 4 },
    { 6, 8, 6, 3, 180, 777, 1, 1, 7 },
    { 36, 8, 6, 33, 58, 723, 1, 1, 8 },
    { 48, 8, 6, 45, 303, 757, 1, 1, 9 },
    { 69, 8, 6, 65, 305, 531, 1, 1, 10 },
    { 101, 8, 6, 86, 465, 698, 1, 1, 11 },
    { 123, 8, 6, 120, 600, 816, 1, 1, 12 },
    { 134, 8, 6, 132, 717, 612, 1, 1, 13 },
    { 151, 8, 6, 150, 860, 785, 1, 1, 14 },
    { 168, 8, 6, 165, 379, 234, 1, 1, 15 },
    { 173, 8, 6, 172, 842, 599, 1, 0, 16 },
    { 189, 8, 6, 188, 647, 430, 1, 1, 17 },
    { 452, 8, 6, 450, 659, 339, 1, 1, 5 },
    { 459, 8, 6, 457, 802, 473, 1, 1, 6 },
    { 393, 8, 6, 392, 306, 910, 0, 0, 66 },
    { 175, 4, 3, 172, 847, 560, 1, 0, 68 },
};

const HealSpotEntry &Entry(u32 spot)
{
    return kHealSpots[HealSpot_ToIndex(spot)];
}

VarsFlags *FlagsOf(FieldSystem *fieldSystem)
{
    return SaveData_GetVarsFlags(fieldSystem->saveData);
}

} // namespace

u32 HealSpot_ToIndex(u32 spot)
{
    // The 0 of a failed search also ends up here and reads as spot 1.
    if (spot < 1 || spot > HEAL_SPOT_COUNT) {
        Debug_AssertFailed();
        return 0;
    }
    return spot - 1;
}

u32 HealSpot_DefaultId()
{
    return 1;
}

void HealSpot_GetExitLocation(u32 spot, Location *out)
{
    const HealSpotEntry &entry = Entry(spot);
    Location_Set(out, entry.outsideMap, -1, entry.outsideX, entry.outsideZ, 1);
}

void HealSpot_GetInsideLocation(u32 spot, Location *out)
{
    const HealSpotEntry &entry = Entry(spot);
    Location_Set(out, entry.insideMap, -1, entry.insideX, entry.insideZ, 0);
}

u32 HealSpot_FindByInsideMap(u32 mapId)
{
    for (u32 i = 0; i < HEAL_SPOT_COUNT; i++) {
        if (kHealSpots[i].usable != 0 && kHealSpots[i].insideMap == mapId) {
            return i + 1;
        }
    }
    return 0;
}

u32 HealSpot_FindByExitMap(u32 mapId)
{
    for (u32 i = 0; i < HEAL_SPOT_COUNT; i++) {
        if (kHealSpots[i].usable != 0 && kHealSpots[i].outsideMap == mapId) {
            return i + 1;
        }
    }
    return 0;
}

u32 HealSpot_FindByExitPosition(u32 mapId, s32 x, s32 z)
{
    u32 remembered = 0;
    for (u32 i = 0; i < HEAL_SPOT_COUNT; i++) {
        const HealSpotEntry &entry = kHealSpots[i];
        if (entry.outsideMap != mapId) {
            continue;
        }
        // On map 172, tile (850, 570) is in block (26, 17), which is spot 20's, and (842, 599) is
        // in block (26, 18), spot 15's. A tile in neither block gives 20, the later row.
        if (x / kBlockTiles == entry.outsideX / kBlockTiles && z / kBlockTiles == entry.outsideZ / kBlockTiles) {
            return i + 1;
        }
        remembered = i + 1;
    }
    return remembered;
}

bool HealSpot_MarksArrival(u32 spot)
{
    return Entry(spot).marksArrival != 0;
}

void HealSpot_MarkArrival(FieldSystem *fieldSystem, u32 mapId)
{
    for (const HealSpotEntry &entry : kHealSpots) {
        // Both rows of map 172 have marksArrival 0, so reaching that map sets no flag here.
        if (entry.outsideMap == mapId && entry.marksArrival != 0) {
            VarsFlags_SetFlag(FlagsOf(fieldSystem), ARRIVAL_FLAG_FIRST + entry.arrivalFlag);
            return;
        }
    }
}

bool HealSpot_HasArrived(FieldSystem *fieldSystem, u32 spot)
{
    return VarsFlags_CheckFlag(FlagsOf(fieldSystem), ARRIVAL_FLAG_FIRST + Entry(spot).arrivalFlag);
}
