#include "game/field_events/gimmick_stand_ins.h"

#include "game/data/map_gimmick_state.h"
#include "game/field/field_system.h"
#include "game/field/map_object.h"
#include "game/field/player_avatar.h"
#include "game/field_events/field_task.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/records/misc_data.h"

#include <cstring>

namespace {

constexpr u32 kKindLevels = 2;

u32 sTasks = 0;

s32 PuzzleTask(FieldTask *)
{
    return 1;
}

bool PushPuzzleTask(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->task == nullptr
        || FieldTask_Call(fieldSystem->task, PuzzleTask, nullptr) == nullptr) {
        return false;
    }
    ++sTasks;
    return true;
}

// The gimmick data when the map's state is of that kind, else null.
u8 *DataOf(FieldSystem *fieldSystem, u32 kind)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return nullptr;
    }
    void *state = SaveData_GetMapGimmickState(fieldSystem->saveData);
    if (state == nullptr || MapGimmickState_GetKind(state) != kind) {
        return nullptr;
    }
    return static_cast<u8 *>(MapGimmickState_GetData(state, kind));
}

const MapObject *PlayerOf(FieldSystem *fieldSystem)
{
    return PlayerAvatar_GetMapObject(FieldSystem_GetPlayerAvatar(fieldSystem));
}

} // namespace

u32 FieldGimmick_GetTaskCount()
{
    return sTasks;
}

void FieldGimmick_ToggleKind2(FieldSystem *fieldSystem)
{
    const MapObject *player = fieldSystem != nullptr ? PlayerOf(fieldSystem) : nullptr;
    const bool ground = player != nullptr && player->y == 0;
    if (!PushPuzzleTask(fieldSystem)) {
        return;
    }
    if (u8 *data = DataOf(fieldSystem, kKindLevels)) {
        data[0] = ground ? 1 : 0;
    }
}

void AltWorld_AddObject(FieldSystem *, u16)
{
    Debug_AssertFailed();
}

void AltWorld_RemoveObject(FieldSystem *, u16)
{
    Debug_AssertFailed();
}

void AltWorld_StartEffect(FieldSystem *, u16)
{
    Debug_AssertFailed();
}

void AltWorld_StopEffect(FieldSystem *)
{
}
