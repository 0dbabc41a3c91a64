#pragma once
// A walking field on a gimmick tree whose map is set up again with a
// gimmick kind stored, as after a battle: the map process ends, the kind
// and its data are written, and the map process starts anew. Header-only.
#include "game/data/world/map_gimmick_state.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/system/records/misc_data.h"
#include "support/walk_field.h"

#include <cstring>
#include <functional>

namespace test {

struct GimmickField : WalkField {
    struct Call {
        std::function<bool(FieldSystem *)> service;
        bool result = false;
    };
    static s32 CallTask(FieldTask *task)
    {
        u32 *state = FieldTask_GetState(task);
        if (*state == 0) {
            *state = 1;
            auto *call = static_cast<Call *>(FieldTask_GetEnv(task));
            call->result = call->service(FieldTask_GetFieldSystem(task));
            return 0;
        }
        return 1;
    }
    // Starts a task that calls the service once (a script command's way of
    // calling it) and ends when the service's child task has ended.
    void StartService(Call *call)
    {
        FieldTask_Start(field, CallTask, call);
    }

    // The map rebuilt with the kind stored and its data edited.
    void ReopenWith(u32 kind, const std::function<void(u8 *data)> &edit = {})
    {
        CloseMap();
        auto *data = static_cast<u8 *>(MapGimmickState_InitKind(SaveData_GetMapGimmickState(save), kind));
        if (edit) {
            edit(data);
        }
        OpenMap();
    }

    void CloseMap()
    {
        FieldSystem_RequestMapEnd(field);
        for (int i = 0; i < 10 && FieldSystem_IsMapProcessRunning(field); ++i) {
            Frame();
        }
    }

    void OpenMap()
    {
        FieldSystem_CreateMapProcess(field);
        for (int i = 0; i < 20 && !FieldSystem_IsMapActive(field); ++i) {
            Frame();
        }
    }

    u8 *Data()
    {
        return static_cast<MapGimmickState *>(SaveData_GetMapGimmickState(save))->data;
    }

    MapObject *Player() { return PlayerAvatar_GetMapObject(Avatar()); }

    void PutPlayer(s32 x, s32 z, s32 direction = 0)
    {
        MapObject_SetTilePositionAndDirection(Player(), x, Player()->y, z, direction);
        Frame();
    }
};

} // namespace test
