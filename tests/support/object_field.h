#pragma once
// Map objects on a synthetic ground (object_ground.h): heaps 11 and 4, the
// main task list, a field manager whose terrain queries answer from the
// ground, and objects made on it. Objects can be marked drawn without the
// drawing being set up (do-nothing draw callbacks), so that the tile
// reactions run. The walks run without the 60 Hz speed fix until Close.
// Header-only.
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/game_heaps.h"
#include "support/object_ground.h"

namespace test {

// Graphics ids by their info bits.
inline constexpr u32 GRAPHICS_FEET_TRACKS = 1; // shadow, tracks 0x40, reflection
inline constexpr u32 GRAPHICS_WHEEL_TRACKS = 21; // shadow, tracks 0x80, reflection
inline constexpr u32 GRAPHICS_NO_TRACKS = 203; // shadow, reflection
inline constexpr u32 GRAPHICS_PLAIN = 202; // none of them

class ObjectField {
public:
    void Open()
    {
        ResetGameHeaps();
        SysTask_InitSystemLists();
        Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE);
        Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x4000);
        manager = MapObjectManager_New(&field, MAP_OBJECT_COUNT_FIELD, MAP_OBJECT_TASK_PRIORITY_FIELD);
        field.mapObjectManager = manager;
        ground.Install(manager);
        FieldEffect_ResetAll();
        MovementAction_SetSpeedFixSwitch(&kSpeedFixOff);
    }

    void Close()
    {
        if (manager != nullptr) {
            MapObjectManager_DeleteAll(manager);
            MapObjectManager_Free(manager);
            manager = nullptr;
        }
        FieldEffect_ResetAll();
        MovementAction_SetSpeedFixSwitch(nullptr);
    }

    MapObject *Add(s32 x, s32 z, s32 direction = 1, u32 graphicsId = GRAPHICS_FEET_TRACKS)
    {
        return MapObjectManager_AddObject(manager, x, z, direction, graphicsId, 0, 0);
    }

    // Drawn as far as the reactions can tell.
    static void MarkDrawn(MapObject *object)
    {
        static const ObjectDrawCallbacks kNothing = { Nothing, Nothing, Nothing, Nothing, Nothing };
        object->manager->flags |= MAP_OBJECT_MANAGER_DRAWING;
        object->draw = kNothing;
        MapObject_SetStatus(object, MAP_OBJECT_DRAW_READY);
    }

    static void Frame() { SysTask_RunList(SysTask_GetMainList()); }

    static void Frames(int count)
    {
        for (int n = 0; n < count; n++) {
            Frame();
        }
    }

    FieldSystem field {};
    MapObjectManager *manager = nullptr;
    ObjectGround ground;

private:
    static constexpr s32 kSpeedFixOff = 0;
    static void Nothing(MapObject *) { }
};

} // namespace test
