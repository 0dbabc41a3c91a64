#include "game/field/process/field_watch.h"

#include "game/field/day_care/day_care.h"
#include "game/field/encounters/grass_radar.h"
#include "game/field/process/bottom_screen.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field_events/encounters/encounter_slots.h"
#include "game/field_events/tasks/field_task.h"
#include "game/watch/watch_device.h"

namespace {

bool FieldHasTask(FieldSystem *fieldSystem)
{
    return FieldSystem_HasTask(fieldSystem);
}

u32 ChainCount(FieldSystem *fieldSystem)
{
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

} // namespace

const WatchFieldAccess FieldWatch_Access = { FieldHasTask, ChainCount, ChainSpecies, GrassRadar_GetBestChainSpecies,
    GrassRadar_GetBestChainLength, DayCareSlot_GetLevelNow, CompatibilityLevel };

WatchDevice *FieldSystem_GetWatchDevice(FieldSystem *fieldSystem)
{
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
