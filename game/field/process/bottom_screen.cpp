#include "game/field/process/bottom_screen.h"

#include "game/field/process/field_system.h"
#include "game/link/union/union_room.h"
#include "game/link/union/union_room_log.h"
#include "game/link/union/union_room_visitors.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_radar.h"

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
    if (fieldSystem->undergroundState == nullptr && Underground_IsActive() != 0) {
        fieldSystem->undergroundState = UndergroundRadar_New(fieldSystem);
    }
}

// A radar still setting up takes no end request: it is asked each frame.
void EndRadar(FieldSystem *fieldSystem)
{
    UndergroundRadar_RequestEnd(static_cast<UndergroundRadar *>(fieldSystem->undergroundState));
}

} // namespace

void FieldSystem_CreateBottomScreen(FieldSystem *fieldSystem)
{
    if (KnownKind(fieldSystem) && IsRadar(fieldSystem)) {
        CreateRadar(fieldSystem);
        return;
    }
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
    if (IsRadar(fieldSystem)) {
        EndRadar(fieldSystem);
    }
    if (fieldSystem->unionRoomPanel != nullptr) {
        UnionPanel_Delete(static_cast<UnionPanel *>(fieldSystem->unionRoomPanel));
        fieldSystem->unionRoomPanel = nullptr;
    }
}

bool FieldSystem_IsBottomScreenDestroyed(FieldSystem *fieldSystem)
{
    if (fieldSystem->bottomScreenKind != BOTTOM_SCREEN_UNDERGROUND || fieldSystem->undergroundState == nullptr) {
        return true;
    }
    EndRadar(fieldSystem);
    return false;
}
