/*
 * Connects the watch and the overworld in both directions. The device reads the field through
 * FieldWatch_Access, a table of small adapters that turn missing objects into plain values such as
 * 0; the field reaches the device through FieldSystem_NotifyWatch, which looks it up in the map's
 * context.
 */
#include "game/field/process/field_watch.h"

#include "game/field/day_care/day_care.h"
#include "game/field/encounters/grass_radar.h"
#include "game/field/process/bottom_screen.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field_events/encounters/encounter_slots.h"
#include "game/field/map/map_header.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_events/tasks/field_task.h"
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/link/comm_wireless.h"
#include "game/scripts/field/hidden_items.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "game/watch/watch_device.h"

namespace {

bool FieldHasTask(FieldSystem *fieldSystem)
{
    return FieldSystem_HasTask(fieldSystem);
}

u32 ChainCount(FieldSystem *fieldSystem)
{
    // Without a radar the answer is 0.
    const GrassRadar *radar = FieldSystem_GetGrassRadar(fieldSystem);
    return radar != nullptr ? GrassRadar_GetChainCount(radar) : 0;
}

u32 ChainSpecies(FieldSystem *fieldSystem)
{
    const GrassRadar *radar = FieldSystem_GetGrassRadar(fieldSystem);
    return radar != nullptr ? GrassRadar_GetChainSpecies(radar, nullptr) : 0;
}

u32 CompatibilityLevel(const BoxCreatureRecord *first, const BoxCreatureRecord *second)
{
    return Compatibility_MessageOf(DayCare_GetPairCompatibility(first, second));
}

u32 NearbyHiddenItems(FieldSystem *fieldSystem, WatchHiddenItem *items, u32 capacity)
{
    // The list is allocated on the watch applet's heap and belongs to this function, which must
    // free it after copying. An entry with range 255 ends it. Copying also stops at capacity: five
    // entries found with room for three give 3.
    HiddenItemNearby *list = FieldSystem_GetNearbyHiddenItems(fieldSystem, WATCH_APPLET_HEAP);
    if (list == nullptr) {
        return 0;
    }
    u32 count = 0;
    for (const HiddenItemNearby *entry = list; entry->range != 255 && count < capacity; ++entry) {
        items[count++] = { entry->column, entry->row, entry->range };
    }
    Heap_Free(list);
    return count;
}

// Signed division by 32, rounding toward zero.
void PlayerBlock(FieldSystem *fieldSystem, s32 *blockX, s32 *blockZ)
{
    // Without a location both outputs keep the values the caller put there.
    const Location *location = fieldSystem->location;
    if (location == nullptr) {
        return;
    }
    // On a map outside the world matrix the player's own tile says nothing about the place in the
    // world, so the escape location stands in. A tile x of 100 gives block 3.
    if (!MapHeader_UsesWorldMatrix(static_cast<u32>(location->mapId))) {
        location = FieldSaveState_GetEscapeLocation(SaveData_GetFieldSaveState(fieldSystem->saveData));
    }
    *blockX = location->x / 32;
    *blockZ = location->z / 32;
}

bool IsPlaceUnlocked(FieldSystem *fieldSystem, u32 i)
{
    // The range test comes first, so an index of 4 or more is answered with false and never
    // reaches the flags.
    return i < 4 && SystemVars_IsUnlockSet(SaveData_GetVarsFlags(fieldSystem->saveData), i);
}

bool IsMapType5(FieldSystem *fieldSystem)
{
    return fieldSystem->location != nullptr && MapHeader_IsMapType5(static_cast<u32>(fieldSystem->location->mapId));
}

// The scanner starts nothing while another link is up; the applet must
// know, or it would wait for a scan that never comes.
u32 IsLinkActive()
{
    // A scanner that is already running counts too, because its comm state exists. A second
    // StartBeaconScan therefore returns 0 until that state has ended.
    return Comm_IsLinkActive() || CommState_Exists() != 0 ? 1 : 0;
}

u32 StartBeaconScan(FieldSystem *fieldSystem)
{
    if (IsLinkActive() != 0) {
        return 0;
    }
    CommState_StartScanner(fieldSystem->saveData);
    return CommState_Exists();
}

u32 IsBeaconScanning()
{
    return CommState_IsScanning();
}

} // namespace

// Filled by position, so the order must match the members of WatchFieldAccess. ChainCount and
// ChainSpecies have the same signature, and swapping them would still compile.
const WatchFieldAccess FieldWatch_Access = { FieldHasTask, ChainCount, ChainSpecies, GrassRadar_GetBestChainSpecies,
    GrassRadar_GetBestChainLength, DayCareSlot_GetLevelNow, CompatibilityLevel, NearbyHiddenItems, PlayerBlock,
    IsPlaceUnlocked, IsMapType5, StartBeaconScan, IsBeaconScanning, CommState_End, IsLinkActive,
    CommWireless_SumFoundBeaconCounts };

WatchDevice *FieldSystem_GetWatchDevice(FieldSystem *fieldSystem)
{
    // The kind must be tested before the cast: for other kinds the same slot holds a different
    // device.
    if (fieldSystem == nullptr || fieldSystem->bottomScreenKind != BOTTOM_SCREEN_WATCH
        || fieldSystem->mapContext == nullptr) {
        return nullptr;
    }
    return static_cast<WatchDevice *>(fieldSystem->mapContext->bottomScreenDevice);
}

void FieldSystem_NotifyWatch(FieldSystem *fieldSystem, u32 event, u32)
{
    WatchDevice_Notify(FieldSystem_GetWatchDevice(fieldSystem), event);
}
