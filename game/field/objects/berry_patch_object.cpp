/*
 * Keeps a berry plot's plant picture in step with its growth stage. The movement tick copies the
 * stage from the plot into the movement work area, and the draw tick compares it with the stage
 * last drawn, swapping the actor only when they differ. Suspend and resume release and rebuild
 * that actor around the kept graphics id. Both work areas are raw storage in the map object,
 * reached through casts.
 */
#include "game/field/objects/berry_patch_object.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_draw.h"
#include "game/field/objects/map_object_graphics.h"
#include "game/field/objects/movement_behaviour_internal.h"
#include "game/field_effects/kinds/object_models.h"
#include "game/field_effects/kinds/splash_effects.h"
#include "game/field_events/berries/berry_patches.h"
#include "game/graphics/scene3d/actor3d.h"
#include "game/system/frame/debug_assert.h"

namespace {

constexpr u32 kSprout = 4096;
constexpr u32 kFirstPlant = 4097;
constexpr s32 kOneFrame = 0x1000;

struct PatchWork {
    s16 stage;
    s16 removed;
};

// The graphics id and last stage outlive the actor, so a resumed object gets the same picture back
// without the draw tick seeing a stage change.
struct PatchDraw {
    s32 graphicsId;
    s32 lastStage;
    Actor3D *actor;
    MapObjectSavedActor saved;
};
// DrawOf casts the object's fixed storage to this type, so a larger struct would run past its end.
static_assert(sizeof(PatchDraw) <= MAP_OBJECT_DRAW_WORK_SIZE);

PatchWork *WorkOf(MapObject *object)
{
    return reinterpret_cast<PatchWork *>(object->movementWork);
}

PatchDraw *DrawOf(MapObject *object)
{
    return reinterpret_cast<PatchDraw *>(object->drawWork);
}

FieldSystem *FieldOf(const MapObject *object)
{
    return object->manager != nullptr ? object->manager->fieldSystem : nullptr;
}

void PatchInit(MapObject *object)
{
    MapObject_RequestMovementWork(object, sizeof(PatchWork));
}

void PatchTick(MapObject *object)
{
    WorkOf(object)->stage = static_cast<s16>(BerryPatch_GetGrowthStage(FieldOf(object), object));
}

void PatchNothing(MapObject *)
{
}

void DrawInit(MapObject *object)
{
    auto *draw = static_cast<PatchDraw *>(MapObject_RequestDrawWork(object, sizeof(PatchDraw)));
    draw->graphicsId = MAP_OBJECT_GRAPHICS_NONE;
    FieldEffect_AddPatch(object);
}

// A null actor is normal here, since stages 0 and 1 have no picture. A frozen object stops
// animating but still has its position and visibility updated.
void ShowActor(MapObject *object, PatchDraw *draw)
{
    if (draw->actor == nullptr) {
        return;
    }
    MapObject_UpdateActorPosition(object, draw->actor);
    if (!MapObject_IsAnimationFrozen(object)) {
        Actor3D_AdvanceAnim(draw->actor, kOneFrame);
    }
    MapObject_UpdateActorVisibility(object, draw->actor);
}

void DrawTick(MapObject *object)
{
    // Returning early loses no stage change: lastStage stays old, so the difference is still found
    // on a later tick.
    if (MapObject_HasStatus(object, MAP_OBJECT_GRAPHICS_PENDING)) {
        return;
    }
    PatchDraw *draw = DrawOf(object);
    PatchWork *work = WorkOf(object);
    if (work->stage != draw->lastStage) {
        // The release needs the old graphics id, so it comes before the id is overwritten.
        MapObject_ReleaseActorForGraphics(object, &draw->actor, static_cast<u32>(draw->graphicsId));
        const u32 graphicsId = BerryPatch_GetGraphicsId(BerryPatch_GetBerryKind(FieldOf(object), object),
            static_cast<u32>(work->stage));
        draw->graphicsId = static_cast<s32>(graphicsId);
        if (graphicsId != MAP_OBJECT_GRAPHICS_NONE) {
            // From stage 0 the plant appears without the change effect; going from 2 to 3, for
            // example, adds it.
            if (draw->lastStage != 0) {
                FieldEffect_AddPatchChange(object);
            }
            MapObject_RequestActor(object, &draw->actor, graphicsId);
        } else if (draw->lastStage != 0 && work->removed == 0) {
            FieldEffect_AddPatchChange(object);
        }
        // The mark covers a single stage change, whichever branch was taken.
        work->removed = 0;
        draw->lastStage = work->stage;
    }
    if (MapObject_HasStatus(object, MAP_OBJECT_GRAPHICS_PENDING)) {
        return;
    }
    ShowActor(object, draw);
}

void DrawDelete(MapObject *object)
{
    PatchDraw *draw = DrawOf(object);
    MapObject_ReleaseActorForGraphics(object, &draw->actor, static_cast<u32>(draw->graphicsId));
}

void DrawSuspend(MapObject *object)
{
    PatchDraw *draw = DrawOf(object);
    // The state is saved first because the release gives up the actor it is read from.
    if (draw->actor != nullptr) {
        MapObjectActor_SaveState(draw->actor, &draw->saved);
    }
    MapObject_ReleaseActorForGraphics(object, &draw->actor, static_cast<u32>(draw->graphicsId));
    MapObject_SetStatus(object, MAP_OBJECT_DRAW_SUSPENDED);
}

// May need more than one call: the suspended status stays set until an actor exists or there is no
// picture to restore.
void DrawResume(MapObject *object)
{
    if (MapObject_HasStatus(object, MAP_OBJECT_GRAPHICS_PENDING)) {
        return;
    }
    PatchDraw *draw = DrawOf(object);
    if (draw->actor == nullptr) {
        if (static_cast<u32>(draw->graphicsId) == MAP_OBJECT_GRAPHICS_NONE) {
            MapObject_ClearStatus(object, MAP_OBJECT_DRAW_SUSPENDED);
        } else {
            MapObject_RequestActor(object, &draw->actor, static_cast<u32>(draw->graphicsId));
        }
        FieldEffect_AddPatch(object);
    }
    if (draw->actor != nullptr) {
        MapObjectActor_RestoreState(draw->actor, &draw->saved);
        MapObject_UpdateActorPosition(object, draw->actor);
        MapObject_ClearStatus(object, MAP_OBJECT_DRAW_SUSPENDED);
    }
}

constexpr ObjectDrawCallbacks kPatchDraw = { DrawInit, DrawTick, DrawDelete, DrawSuspend, DrawResume };

} // namespace

const MovementBehaviour kBerryPatchBehaviour = { PatchInit, PatchTick, PatchNothing, PatchNothing };

u32 BerryPatch_GetGraphicsId(u32 berryKind, u32 growthStage)
{
    if (growthStage <= 1 || growthStage > 5 || berryKind < 1 || berryKind > 64) {
        return MAP_OBJECT_GRAPHICS_NONE;
    }
    if (growthStage == 2) {
        return kSprout;
    }
    // Kind 5 at stage 4 gives 4097 + 3 * 4 + 1 = 4110; the last id, kind 64 at stage 5, is 4288.
    return kFirstPlant + 3 * (berryKind - 1) + (growthStage - 3);
}

u32 MapObject_GetBerryPatchGraphicsId(const MapObject *object)
{
    const s16 stage = reinterpret_cast<const PatchWork *>(object->movementWork)->stage;
    if (stage == 0 || !MapObject_IsDrawReady(object)) {
        return MAP_OBJECT_GRAPHICS_NONE;
    }
    const auto *draw = reinterpret_cast<const PatchDraw *>(object->drawWork);
    // Between a stage change and the next draw tick this is still the old picture's id.
    return draw->lastStage != 0 ? static_cast<u32>(draw->graphicsId) : MAP_OBJECT_GRAPHICS_NONE;
}

Actor3D *MapObject_GetBerryPatchActor(MapObject *object)
{
    if (object->graphicsId != MAP_OBJECT_GRAPHICS_DYNAMIC) {
        Debug_AssertFailed();
        return nullptr;
    }
    return MapObject_HasStatus(object, MAP_OBJECT_DRAW_READY) ? DrawOf(object)->actor : nullptr;
}

// Call this before the draw tick sees the emptied plot; otherwise the effect is added and the mark
// stays for the next stage change.
void MapObject_SetBerryPatchRemoved(MapObject *object)
{
    WorkOf(object)->removed = 1;
}

const ObjectDrawCallbacks *BerryPatch_GetDrawCallbacks()
{
    return &kPatchDraw;
}
