#include "game/field/process/bottom_screen.h"

#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/link/union/union_room.h"
#include "game/link/union/union_room_log.h"
#include "game/link/union/union_room_visitors.h"
#include "game/system/frame/debug_assert.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/save/save_data.h"
#include "game/data/world/watch_save_data.h"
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
    if (fieldSystem->bottomScreenKind == BOTTOM_SCREEN_WATCH_FRAME || save == nullptr
        || fieldSystem->mapContext == nullptr || WatchSaveData_IsObtained(SaveData_GetWatchSaveData(save)) == 0
        || VarsFlags_CheckFlag(SaveData_GetVarsFlags(save), kFlagWatchHidden)) {
        WatchDevice_LoadFrame(fieldSystem->bgConfig);
        return;
    }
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
    if (IsWatchKind(fieldSystem)) {
        OpenWatch(fieldSystem);
        return;
    }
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
    if (IsWatchKind(fieldSystem)) {
        if (WatchOf(fieldSystem) != nullptr) {
            WatchDevice_RequestClose(WatchOf(fieldSystem));
        } else {
            WatchDevice_UnloadFrame(fieldSystem->bgConfig);
        }
    }
    if (fieldSystem->unionRoomPanel != nullptr) {
        UnionPanel_Delete(static_cast<UnionPanel *>(fieldSystem->unionRoomPanel));
        fieldSystem->unionRoomPanel = nullptr;
    }
}

// The device clears the slot itself once it has ended.
bool FieldSystem_IsBottomScreenDestroyed(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || !IsWatchKind(fieldSystem)) {
        return true;
    }
    return WatchDevice_IsClosed(WatchOf(fieldSystem)) != 0;
}
