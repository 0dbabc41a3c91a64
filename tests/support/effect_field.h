#pragma once
// Map objects on a synthetic ground (object_ground.h) with the map's
// field-effect manager: heaps 11 and 4, the main task list, texture VRAM,
// the actor system, a map-object manager of 64 objects at priority 5 and
// archive 107 written from the given members into the working directory
// (which should be a fresh one). Objects can be marked drawn without their
// drawing being set up, so that the tile reactions add their effects.
// Header-only, so that benchmarks use it too.
#include "game/field/objects/map_object.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/graphics/scene3d/actor3d.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_vram.h"
#include "support/display_hardware.h"
#include "support/field_effect_archive.h"
#include "support/game_heaps.h"
#include "support/object_ground.h"
#include "tex_vram/tex_vram.h"

#include <vector>

namespace test {

inline constexpr u32 kEffectFieldMapHeapSize = 0x30000;

class EffectField {
public:
    // Heaps, lists and objects; the manager follows with MakeEffects.
    void OpenWorld(const std::vector<std::vector<u8>> &members, s32 locationMode = LOCATION_MODE_NORMAL)
    {
        ResetDisplayHardware();
        ResetGameHeaps();
        SysTask_InitSystemLists();
        GX_SetBankForTex(GX_VRAM_A | GX_VRAM_B | GX_VRAM_C | GX_VRAM_D);
        GX_SetBankForTexPltt(GX_VRAM_E);
        LnkTexVramManager_Init(TEX_VRAM_SIZE, 0x20000, texWork, sizeof texWork, 1);
        LnkPlttVramManager_Init(0x4000, plttWork, sizeof plttWork, 1);
        Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE);
        Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, kEffectFieldMapHeapSize);
        Actor3D_InitSystem(4, HEAP_ID_FIELD_MAP);
        field = FieldSystem {};
        field.locationMode = locationMode;
        manager = MapObjectManager_New(&field, MAP_OBJECT_COUNT_FIELD, MAP_OBJECT_TASK_PRIORITY_FIELD);
        field.mapObjectManager = manager;
        ground.Install(manager);
        FieldEffect_ResetAll();
        WriteFieldEffectArchive(members);
    }

    FieldEffectManager *MakeEffects()
    {
        FieldSystem_CreateFieldEffects(&field);
        return Effects();
    }

    void Open(const std::vector<std::vector<u8>> &members = FieldEffectArchiveMembers(),
        s32 locationMode = LOCATION_MODE_NORMAL)
    {
        OpenWorld(members, locationMode);
        MakeEffects();
    }

    void Close()
    {
        FieldSystem_FreeFieldEffects(&field);
        if (manager != nullptr) {
            MapObjectManager_DeleteAll(manager);
            MapObjectManager_Free(manager);
            manager = nullptr;
        }
        Actor3D_FreeSystem();
        FieldEffect_ResetAll();
        Gfd_ResetVramHooks();
    }

    FieldEffectManager *Effects() const { return FieldSystem_GetFieldEffects(&field); }

    MapObject *Add(s32 x, s32 z, u32 graphicsId = 1, s32 direction = 1)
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
    static void Nothing(MapObject *) { }
    alignas(8) u8 texWork[16 * 256] {};
    alignas(8) u8 plttWork[16 * 256] {};
};

// The map's field-effect manager on a field system whose heaps (4 among
// them) a fixture made already: texture VRAM, the actor system on the given
// heap and archive 107 in the working directory. Close before the objects
// are freed, as the map does.
class FieldEffectsScope {
public:
    void Open(FieldSystem *fieldSystem, u32 actorHeapId,
        const std::vector<std::vector<u8>> &members = FieldEffectArchiveMembers())
    {
        GX_SetBankForTex(GX_VRAM_A | GX_VRAM_B | GX_VRAM_C | GX_VRAM_D);
        GX_SetBankForTexPltt(GX_VRAM_E);
        LnkTexVramManager_Init(TEX_VRAM_SIZE, 0x20000, texWork, sizeof texWork, 1);
        LnkPlttVramManager_Init(0x4000, plttWork, sizeof plttWork, 1);
        Actor3D_InitSystem(4, actorHeapId);
        WriteFieldEffectArchive(members);
        field = fieldSystem;
        FieldSystem_CreateFieldEffects(field);
    }

    void Close()
    {
        if (field == nullptr) {
            return;
        }
        FieldSystem_FreeFieldEffects(field);
        field = nullptr;
        Actor3D_FreeSystem();
        Gfd_ResetVramHooks();
    }

    FieldEffectManager *Effects() const { return field != nullptr ? FieldSystem_GetFieldEffects(field) : nullptr; }
    s32 LiveCount() const
    {
        FieldEffectManager *effects = Effects();
        return effects != nullptr ? ObjectPool_GetActiveCount(effects->pool) : 0;
    }

private:
    FieldSystem *field = nullptr;
    alignas(8) u8 texWork[16 * 256] {};
    alignas(8) u8 plttWork[16 * 256] {};
};

} // namespace test
