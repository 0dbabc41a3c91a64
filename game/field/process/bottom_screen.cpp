/*
 * Builds and takes down the lower screen by branching on the field system's bottomScreenKind.
 * Creation happens in one call, but the radar and the watch device are merely asked to end, so
 * FieldSystem_DestroyBottomScreen must be followed by polling FieldSystem_IsBottomScreenDestroyed
 * until it returns true. Each function reads the kind afresh, so it has to stay the same from
 * creation to the last poll.
 */
#include "game/field/process/bottom_screen.h"

#include "game/data/world/watch_save_data.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/link/union/union_room.h"
#include "game/link/union/union_room_log.h"
#include "game/link/union/union_room_visitors.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_radar.h"
#include "game/watch/watch_device.h"

namespace {

bool KnownKind(const FieldSystem *fieldSystem)
{
    const u32 kind = fieldSystem->bottomScreenKind;
    if (kind < BOTTOM_SCREEN_WATCH || kind > BOTTOM_SCREEN_WATCH_FRAME) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

bool IsRadar(const FieldSystem *fieldSystem)
{
    return fieldSystem->bottomScreenKind == BOTTOM_SCREEN_UNDERGROUND;
}

// The radar comes back with the map while the visit lasts (the trip down
// makes the first one).
void CreateRadar(FieldSystem *fieldSystem)
{
    // A radar that is already there is kept, and outside a visit the slot stays null, which the
    // destroyed check counts as finished.
    if (fieldSystem->undergroundState == nullptr && Underground_IsActive() != 0) {
        fieldSystem->undergroundState = UndergroundRadar_New(fieldSystem);
    }
}

// A radar still setting up takes no end request: it is asked each frame.
void EndRadar(FieldSystem *fieldSystem)
{
    UndergroundRadar_RequestEnd(static_cast<UndergroundRadar *>(fieldSystem->undergroundState));
}

constexpr u32 kFlagWatchHidden = 2428;
constexpr s32 kSubOam = 1;

bool IsWatchKind(const FieldSystem *fieldSystem)
{
    return fieldSystem->bottomScreenKind == BOTTOM_SCREEN_WATCH
        || fieldSystem->bottomScreenKind == BOTTOM_SCREEN_WATCH_FRAME;
}

// The device only with the watch owned and flag 2428 clear; else the empty frame.
void OpenWatch(FieldSystem *fieldSystem)
{
    SaveData *save = fieldSystem->saveData;
    // The order matters: the null tests on the save and the map context come before the calls that
    // use them.
    if (fieldSystem->bottomScreenKind == BOTTOM_SCREEN_WATCH_FRAME || save == nullptr
        || fieldSystem->mapContext == nullptr || WatchSaveData_IsObtained(SaveData_GetWatchSaveData(save)) == 0
        || VarsFlags_CheckFlag(SaveData_GetVarsFlags(save), kFlagWatchHidden)) {
        WatchDevice_LoadFrame(fieldSystem->bgConfig);
        return;
    }
    // The device gets the address of the map context's slot, and WatchOf later reads the device
    // from there.
    WatchDevice_New(fieldSystem, &fieldSystem->mapContext->bottomScreenDevice, save, fieldSystem->bgConfig,
        GlobalOam_Exists() ? GlobalOam_Get(kSubOam) : nullptr);
}

WatchDevice *WatchOf(FieldSystem *fieldSystem)
{
    return fieldSystem->mapContext != nullptr ? static_cast<WatchDevice *>(fieldSystem->mapContext->bottomScreenDevice)
                                              : nullptr;
}

} // namespace

void FieldSystem_CreateBottomScreen(FieldSystem *fieldSystem)
{
    if (!KnownKind(fieldSystem)) {
        return;
    }
    if (IsRadar(fieldSystem)) {
        CreateRadar(fieldSystem);
        return;
    }
    if (IsWatchKind(fieldSystem)) {
        OpenWatch(fieldSystem);
        return;
    }
    // Radar and watch kinds have returned by now, so kind 3 is what passes; an existing panel is
    // kept instead of being overwritten.
    if (fieldSystem->bottomScreenKind != BOTTOM_SCREEN_UNION_ROOM || fieldSystem->unionRoomPanel != nullptr) {
        return;
    }
    fieldSystem->unionRoomPanel = UnionPanel_New(fieldSystem,
        static_cast<UnionRoomVisitors *>(fieldSystem->unionRoomPlayers),
        static_cast<UnionRoom *>(fieldSystem->unionRoomState),
        fieldSystem->saveData != nullptr ? SaveData_GetTrainerInfo(fieldSystem->saveData) : nullptr,
        fieldSystem->bgConfig);
}

bool FieldSystem_IsBottomScreenCreated(FieldSystem *)
{
    return true;
}

void FieldSystem_DestroyBottomScreen(FieldSystem *fieldSystem)
{
    if (!KnownKind(fieldSystem)) {
        return;
    }
    if (IsRadar(fieldSystem)) {
        EndRadar(fieldSystem);
    }
    if (IsWatchKind(fieldSystem)) {
        // A null device means OpenWatch loaded the empty frame, so there is a frame to unload and
        // nothing to close.
        if (WatchOf(fieldSystem) != nullptr) {
            WatchDevice_RequestClose(WatchOf(fieldSystem));
        } else {
            WatchDevice_UnloadFrame(fieldSystem->bgConfig);
        }
    }
    // This runs whatever the kind is, and the null lets a later creation build a new panel.
    if (fieldSystem->unionRoomPanel != nullptr) {
        UnionPanel_Delete(static_cast<UnionPanel *>(fieldSystem->unionRoomPanel));
        fieldSystem->unionRoomPanel = nullptr;
    }
}

// The radar and the watch device each end over frames; the device clears
// the map's slot itself once it has ended.
bool FieldSystem_IsBottomScreenDestroyed(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr) {
        return true;
    }
    if (IsWatchKind(fieldSystem)) {
        return WatchDevice_IsClosed(WatchOf(fieldSystem)) != 0;
    }
    if (fieldSystem->bottomScreenKind != BOTTOM_SCREEN_UNDERGROUND || fieldSystem->undergroundState == nullptr) {
        return true;
    }
    // Each poll repeats the request and answers false, so true comes at the earliest on the next
    // call, once undergroundState is null.
    EndRadar(fieldSystem);
    return false;
}
