#pragma once
// Map objects on a synthetic ground (support/object_ground.h) in a field
// system of their own: fresh game heaps and task lists, the save container
// started from "save.bin" in the working directory (so the working
// directory should be a fresh one), heaps 11 and 32, a manager of 64 objects at
// task priority 5, and optionally the player avatar and the map's
// field-effect manager (heap 4, archive 107 written). Objects are placed
// from object events; a frame runs the main task list once. Header-only,
// so that benchmarks use it too.
#include "game/field/map/map_events.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/effect_field.h"
#include "support/object_ground.h"
#include "support/save_fixture.h"

namespace test {

struct ObjectPlacement {
    u16 localId = 1;
    u16 x = 8;
    u16 z = 8;
    s16 direction = 1;
    u16 movementType = 0;
    u16 trainerType = 0;
    u16 scriptId = 1;
    u16 graphicsId = 1;
    s16 rangeX = -1;
    s16 rangeZ = -1;
    u16 data[3] = { 0, 0, 0 };
};

struct ObjectWorld {
    FieldSystem field {};
    FieldProcessBlock block {};
    SaveData *save = nullptr;
    MapObjectManager *manager = nullptr;
    PlayerAvatar *avatar = nullptr;
    PlayerSaveState playerState {};
    ObjectGround ground;
    FieldEffectsScope effects;
    u32 mapId = 30;

    bool Make(bool withEffects = false)
    {
        save = StartSaveContainer();
        SysTask_InitSystemLists();
        if (save == nullptr || Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE) == 0
            || Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_TASKS, FIELD_TASKS_HEAP_SIZE) == 0) {
            return false;
        }
        field = FieldSystem {};
        field.processBlock = &block;
        field.saveData = save;
        manager = MapObjectManager_New(&field, MAP_OBJECT_COUNT_FIELD, MAP_OBJECT_TASK_PRIORITY_FIELD);
        if (manager == nullptr) {
            return false;
        }
        field.mapObjectManager = manager;
        ground.Install(manager);
        if (withEffects) {
            if (Heap_Create(HEAP_ID_APPLICATION, FIELD_EFFECT_HEAP_ID, 0x20000) == 0) {
                return false;
            }
            effects.Open(&field, HEAP_ID_FIELD);
        }
        return true;
    }

    void Free()
    {
        if (manager == nullptr) {
            return;
        }
        effects.Close();
        PlayerAvatar_FreeRecord(avatar);
        avatar = nullptr;
        field.playerAvatar = nullptr;
        MapObjectManager_DeleteAll(manager);
        MapObjectManager_Free(manager);
        manager = nullptr;
        field.mapObjectManager = nullptr;
    }

    PlayerAvatar *AddPlayer(s32 x, s32 z, s32 direction)
    {
        avatar = PlayerAvatar_New(manager, x, z, direction, 0, 0, 0, &playerState);
        field.playerAvatar = avatar;
        return avatar;
    }

    MapObject *PlayerObject() const { return avatar != nullptr ? avatar->mapObject : nullptr; }

    MapObject *Add(const ObjectPlacement &placement)
    {
        ObjectEvent event {};
        event.localId = placement.localId;
        event.graphicsId = placement.graphicsId;
        event.movementType = placement.movementType;
        event.trainerType = placement.trainerType;
        event.scriptId = placement.scriptId;
        event.direction = placement.direction;
        for (u32 n = 0; n < 3; n++) {
            event.data[n] = placement.data[n];
        }
        event.rangeX = placement.rangeX;
        event.rangeZ = placement.rangeZ;
        event.x = placement.x;
        event.z = placement.z;
        return MapObjectManager_AddFromEvent(manager, &event, mapId);
    }

    // Moves the player's object one tile as a finished step would leave it.
    void StepPlayer(s32 direction)
    {
        static const s32 kDx[4] = { 0, 0, -1, 1 };
        static const s32 kDz[4] = { -1, 1, 0, 0 };
        MapObject *player = PlayerObject();
        player->previousX = player->x;
        player->previousZ = player->z;
        player->x += kDx[direction];
        player->z += kDz[direction];
        player->position.x = player->x * ObjectGround::kTile + ObjectGround::kTile / 2;
        player->position.z = player->z * ObjectGround::kTile + ObjectGround::kTile / 2;
        player->facingDirection = direction;
        player->movementDirection = direction;
    }

    void Frame() { SysTask_RunList(SysTask_GetMainList()); }
    void Frames(int count)
    {
        for (int n = 0; n < count; n++) {
            Frame();
        }
    }
};

} // namespace test
