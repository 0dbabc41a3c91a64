/*
 * Copies the live field state into the save data before a save. The full save and the guarded
 * variant both go through FieldSystem_PrepareSave; only the guarded one looks at the map and the
 * link, so a direct save is not held back by either.
 */
#include "game/field/save/field_save.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/saved_map_objects.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/process/field_watch.h"
#include "game/field/save/field_save_state.h"
#include "game/link/comm.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"

namespace {

constexpr u32 kWatchBeforeSave = 4;
constexpr s32 kMapsWithoutSave[] = { 332, 333, 466 };

bool IsSaveFreeMap(s32 mapId)
{
    for (s32 map : kMapsWithoutSave) {
        if (map == mapId) {
            return true;
        }
    }
    return false;
}

} // namespace

void FieldSystem_PrepareSave(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr) {
        Debug_AssertFailed();
        return;
    }
    FieldSystem_SaveMapObjects(fieldSystem);
    FieldSystem_NotifyWatch(fieldSystem, kWatchBeforeSave, 0);
    const PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    // By now the objects are saved and the watch is notified; without a location or an avatar only
    // the player's position is left out.
    if (fieldSystem->location == nullptr || avatar == nullptr) {
        return;
    }
    // The map id is not written here, so the location must already name the current map.
    fieldSystem->location->x = PlayerAvatar_GetX(avatar);
    fieldSystem->location->z = PlayerAvatar_GetZ(avatar);
    fieldSystem->location->warpId = -1;
    fieldSystem->location->direction = PlayerAvatar_GetDirection(avatar);
}

void FieldSystem_PrepareSaveIfAllowed(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // A missing location does not block the preparation, as there is no map to compare.
    if (fieldSystem->location != nullptr && IsSaveFreeMap(fieldSystem->location->mapId)) {
        return;
    }
    if (Comm_IsLinkActiveForSave()) {
        return;
    }
    FieldSystem_PrepareSave(fieldSystem);
}

u32 FieldSystem_SaveGame(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    // Preparation comes first so that the container is written with the current objects and
    // position.
    FieldSystem_PrepareSave(fieldSystem);
    return SaveData_Save(fieldSystem->saveData) == SAVE_RESULT_SUCCESS ? 1 : 0;
}
