#include "game/field/process/bottom_screen.h"

#include "game/field/process/field_system.h"
#include "game/link/union/union_room.h"
#include "game/link/union/union_room_log.h"
#include "game/link/union/union_room_visitors.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"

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

} // namespace

void FieldSystem_CreateBottomScreen(FieldSystem *fieldSystem)
{
    if (!KnownKind(fieldSystem) || fieldSystem->bottomScreenKind != BOTTOM_SCREEN_UNION_ROOM
        || fieldSystem->unionRoomPanel != nullptr) {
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
    if (fieldSystem->unionRoomPanel != nullptr) {
        UnionPanel_Delete(static_cast<UnionPanel *>(fieldSystem->unionRoomPanel));
        fieldSystem->unionRoomPanel = nullptr;
    }
}

bool FieldSystem_IsBottomScreenDestroyed(FieldSystem *)
{
    return true;
}
