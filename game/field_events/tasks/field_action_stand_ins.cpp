/*
 * Connects the player's field actions to the modules that do the work: object roll goes to the
 * torn world's rotation entries, and the climb and waterfall models to map-task effects. A Start
 * call gives an opaque handle that must go back to the matching End call, which casts it to its
 * task type. The underground entry finishes on its first step and frees its environment.
 */
#include "game/field_events/tasks/field_action_stand_ins.h"

#include "game/field/map/map_header.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/field_input.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/berries/berry_patches.h"
#include "game/field_events/scenes/hidden_move_effects.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/torn_world/torn_world.h"
#include "game/graphics/scene3d/actor3d.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

// The caller owns the block; a failed allocation is reported and gives null, so the result must be
// tested.
void *AllocZeroed(u32 heapId, u32 size)
{
    void *block = Heap_AllocFromTail(heapId, size);
    if (block == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    std::memset(block, 0, size);
    return block;
}

// Returning 1 ends a field task, so the environment has to be freed before that; a task started
// without one is fine.
s32 EndAtOnce(FieldTask *task)
{
    if (void *env = FieldTask_GetEnv(task)) {
        Heap_Free(env);
    }
    return 1;
}

} // namespace

u32 AltWorld_GetObjectOrientation(FieldSystem *fieldSystem, MapObject *object)
{
    return static_cast<u32>(TornWorld_GetObjectRollAngle(fieldSystem, object));
}

// The object's own entry moves its roll to the new actor by itself; the
// copy gets an entry of its own for as long as it is shown.
void AltWorld_ReleaseDrawing(void *user, Actor3D *copy)
{
    auto *fieldSystem = static_cast<FieldSystem *>(user);
    // AltWorld_RegisterDrawing skips a null or free copy, so a copy may reach this point without
    // an entry to remove.
    if (TornWorld_HasRotationForActor(fieldSystem, copy)) {
        TornWorld_RemoveRotationForActor(fieldSystem, copy);
    }
}

// The angle travels as u32 and is cut back to s16 here, which keeps its sign: -90 arrives as
// 4294967206 and becomes -90 again.
void AltWorld_RegisterDrawing(FieldSystem *fieldSystem, Actor3D *copy, u32 orientation)
{
    if (copy != nullptr && copy->mode != ACTOR3D_MODE_FREE) {
        TornWorld_AddRotationForActor(fieldSystem, copy, static_cast<s16>(orientation));
    }
}

void *WallClimb_StartModels(FieldSystem *fieldSystem)
{
    return TrailEffect_Add(fieldSystem);
}

void WallClimb_EndModels(void *models)
{
    TrailEffect_Remove(static_cast<FieldMapTask *>(models));
}

void *WaterfallRide_StartModels(FieldSystem *fieldSystem)
{
    return ClimbEffect_Add(fieldSystem);
}

void WaterfallRide_EndModels(void *models)
{
    ClimbEffect_Remove(static_cast<FieldMapTask *>(models));
}

u32 FieldActionModels_CountLive()
{
    return FieldActionEffects_CountLive();
}

void *FieldSystem_NewUndergroundTarget(FieldSystem *)
{
    return AllocZeroed(HEAP_ID_FIELD, 88);
}

s32 UndergroundEntry_Run(FieldTask *task)
{
    return EndAtOnce(task);
}
