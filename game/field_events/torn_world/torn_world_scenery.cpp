/*
 * Places standing models on certain torn world maps and runs a single model that flies past in a
 * straight line. Both run as objects added through the field effect manager, whose init, update,
 * draw and delete callbacks work on a per-object block and draw through render slots of the torn
 * world system. Scenery objects acquire and release their own render slot, whereas the flyby's
 * slot is held in the system and outlives a model that is replaced. The remaining functions answer
 * whether a model kind, model slot or animation is still in use here.
 */
#include "game/field_events/torn_world/torn_world.h"

#include "game/field/objects/map_object_step.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/graphics/object_pool.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"

#include <cstring>

namespace {

constexpr u32 kFlybyKind = 20;
constexpr u32 kFlybyAnimation = 0;
constexpr u32 kFlybyPolygonId = 8;
constexpr u32 kFlybySpecies = 487;
constexpr u32 kFlybySound = 1609;
constexpr s32 kUnit = 4096;

struct SceneryList {
    u32 mapId;
    TornWorldSceneryDef def;
};

// One model a map; lists end with kind 25 in the stored tables.
constexpr SceneryList kScenery[] = {
    { 573, { 0, 24, 55, 289, 39, { 0, 0 } } },
    { 579, { 0, 21, 106, 153, 78, { 0, 0 } } },
    { 582, { 0, 24, 15, 1, 12, { 5, 14 } } },
    { 583, { 0, 24, 116, 65, 74, { 0, 0 } } },
};

// With 48 units a frame for 64 frames the model covers 3072 units along x, or 192 tiles of 16
// units.
constexpr TornWorldFlybyDef kScriptFlyby {
    6, 297, 42, 3, 1, { kUnit, kUnit, kUnit }, { 48 * kUnit, 0, 0 }, 64
};

constexpr u16 kOrientations[5][3] = { { 0, 0, 0 }, { 0, 180, 0 }, { 0, 90, 0 }, { 0, 270, 0 }, { 90, 0, 0 } };

FieldEffectManager *Effects(TornWorldSystem *system)
{
    return system->fieldSystem != nullptr ? FieldSystem_GetFieldEffects(system->fieldSystem) : nullptr;
}

struct SceneryContext {
    TornWorldSystem *system;
    TornWorldScenerySlot *slot;
};

struct SceneryWork {
    SceneryContext context;
    TornWorldRenderSlot *slot;
    FixedVec3 position;
    u32 kind;
    u32 visible;
};

// Tile heights are 16 units and the point is set half a tile up, so a y of 2 gives 40 units before
// the kind's own offset is added.
void PlaceOnTile(u32 kind, s32 x, s32 y, s32 z, FixedVec3 *position)
{
    Position_SetTileCenterXZ(x, z, position);
    position->y = (y * 16 + 8) * kUnit;
    FixedVec3 offset;
    TornWorld_GetPlacementOffset(kind, &offset);
    position->x += offset.x;
    position->y += offset.y;
    position->z += offset.z;
}

// The context is a local of the code that adds the object, so it is copied here. The scenery slot
// it points to stays in the system, and its def must be filled in before the object is added.
int SceneryModel_Init(PoolObject *object, void *data)
{
    auto *work = static_cast<SceneryWork *>(data);
    work->context = *static_cast<const SceneryContext *>(ObjectPool_GetObjectContext(object));
    const TornWorldSceneryDef &def = work->context.slot->def;
    work->kind = def.modelKind;
    u32 found = 0;
    work->slot = TornWorld_AcquireRenderSlot(work->context.system, work->kind, &found);
    // A slot that was found already set up for this kind is shared as it stands; only a new one
    // gets its render object built.
    if (work->slot != nullptr && !found) {
        TornWorld_InitRenderObjectOfKind(work->context.system, work->kind, work->slot);
    }
    PlaceOnTile(work->kind, def.x, def.y, def.z, &work->position);
    return 1;
}

void SceneryModel_Delete(PoolObject *, void *data)
{
    auto *work = static_cast<SceneryWork *>(data);
    TornWorld_ReleaseRenderSlot(work->context.system, work->slot);
    work->slot = nullptr;
}

void SceneryModel_Update(PoolObject *, void *data)
{
    auto *work = static_cast<SceneryWork *>(data);
    if (work->slot != nullptr && TornWorld_KindHasAnimation(work->kind)) {
        AnimResource_Step(&work->slot->animation, kUnit, 1);
    }
    // Draw goes by the answer stored here, so visibility is as fresh as the last update.
    work->visible = TornWorld_IsKindVisibleAt(work->context.system, work->kind, &work->position);
}

void SceneryModel_Draw(PoolObject *, void *data)
{
    auto *work = static_cast<SceneryWork *>(data);
    if (work->visible && work->slot != nullptr && work->slot->renderObject.model != nullptr) {
        Model3D_DrawAt(&work->slot->renderObject, &work->position);
    }
}

constexpr ObjectPoolTemplate kSceneryModel = ObjectPool_MakeTemplate<SceneryWork>(SceneryModel_Init,
    SceneryModel_Delete, SceneryModel_Update, SceneryModel_Draw);

// The def is held by value, so the one passed to TornWorld_StartFlyby need not outlive the call.
struct FlybyContext {
    TornWorldSystem *system;
    TornWorldRenderSlot *slot;
    TornWorldFlybyDef def;
};

// Init leaves state, counter, done and held alone, so the flyby relies on receiving a zeroed
// block, in which state reads as kFlybyStart.
struct FlybyWork {
    FlybyContext context;
    u16 state;
    u16 held;
    s32 counter;
    s32 done;
    u16 angles[3];
    FixedVec3 position;
};

enum FlybyState : u16 { kFlybyStart, kFlybyMoving, kFlybyFinished };

int FlybyModel_Init(PoolObject *object, void *data)
{
    auto *work = static_cast<FlybyWork *>(data);
    work->context = *static_cast<const FlybyContext *>(ObjectPool_GetObjectContext(object));
    const TornWorldFlybyDef &def = work->context.def;
    // An orientation outside 0 to 4 falls back to row 0 in place of reading past the table.
    const u32 orientation = def.orientation >= 0 && def.orientation < 5 ? static_cast<u32>(def.orientation) : 0;
    std::memcpy(work->angles, kOrientations[orientation], sizeof work->angles);
    work->position = { def.x * 16 * kUnit, def.y * 16 * kUnit, def.z * 16 * kUnit };
    if (orientation == 4) {
        work->position.x += 8 * kUnit;
    }
    return 1;
}

// Nothing to release: the render slot belongs to system->flyby, and TornWorld_StartFlyby relies on
// it surviving when it swaps one model for another.
void FlybyModel_Delete(PoolObject *, void *)
{
}

void FlybyModel_Update(PoolObject *, void *data)
{
    auto *work = static_cast<FlybyWork *>(data);
    const TornWorldFlybyDef &def = work->context.def;
    // The start state runs on into the move, so the first update both plays the sound and takes
    // one step. With 64 frames, the 64th update makes the last step and ends the flight; from then
    // on held stops the animation and the drawing, so the end position itself is not drawn.
    if (work->state == kFlybyStart) {
        if (def.sound == 1) {
            Sound_PlayCreatureCry(kFlybySpecies, 0);
        } else if (def.sound == 2) {
            Sound_PlayEffect(kFlybySound);
        }
        work->state = kFlybyMoving;
    }
    if (work->state == kFlybyMoving) {
        work->position.x += def.velocity[0];
        work->position.y += def.velocity[1];
        work->position.z += def.velocity[2];
        if (++work->counter >= def.frames) {
            work->state = kFlybyFinished;
            work->done = 1;
            work->held = 1;
        }
    }
    if (!work->held && work->context.slot != nullptr) {
        AnimResource_Step(&work->context.slot->animation, kUnit, 1);
    }
}

void FlybyModel_Draw(PoolObject *, void *data)
{
    auto *work = static_cast<FlybyWork *>(data);
    TornWorldRenderSlot *slot = work->context.slot;
    if (work->held || slot == nullptr || slot->renderObject.model == nullptr) {
        return;
    }
    TornWorld_SetKindPolygonId(work->context.system, kFlybyKind, kFlybyPolygonId);
    const FixedVec3 scale { work->context.def.scale[0], work->context.def.scale[1], work->context.def.scale[2] };
    Model3D_DrawAtWithAngles(&slot->renderObject, &work->position, &scale, work->angles);
}

constexpr ObjectPoolTemplate kFlybyModel = ObjectPool_MakeTemplate<FlybyWork>(FlybyModel_Init, FlybyModel_Delete,
    FlybyModel_Update, FlybyModel_Draw);

bool SceneryKindNeeds(u32 kind, u32 slot, bool animation)
{
    const TornWorldModelKind *row = TornWorld_GetModelKind(kind);
    return row != nullptr && (animation ? row->animationSlot : row->modelSlot) == slot;
}

} // namespace

void TornWorld_CreateScenery(TornWorldSystem *system)
{
    const u32 mapId = TornWorld_GetMapId(system);
    TornWorld_CreateSceneryOfMap(system, mapId);
    // The scenery of the linked next map is made along with the current one, each tagged with its
    // own map id so that either can be freed alone.
    const u32 next = TornWorld_GetMapLink(mapId).next;
    if (next != TORN_WORLD_NO_MAP) {
        TornWorld_CreateSceneryOfMap(system, next);
    }
}

// Nothing here looks for scenery the map already has, so a second call without
// TornWorld_FreeSceneryOfMap in between adds the model again and uses up another slot.
void TornWorld_CreateSceneryOfMap(TornWorldSystem *system, u32 mapId)
{
    for (const SceneryList &row : kScenery) {
        if (row.mapId != mapId || !TornWorld_CheckCondition(system, &row.def.condition, 0)) {
            continue;
        }
        TornWorldScenerySlot *slot = nullptr;
        // A null model marks a free slot. Should the add below return null, the slot therefore
        // stays free although its def and mapId are filled in.
        for (TornWorldScenerySlot &candidate : system->scenery) {
            if (candidate.model == nullptr) {
                slot = &candidate;
                break;
            }
        }
        if (slot == nullptr) {
            Debug_AssertFailed();
            return;
        }
        FieldEffectManager *effects = Effects(system);
        if (effects == nullptr) {
            return;
        }
        slot->mapId = static_cast<u16>(mapId);
        slot->def = row.def;
        SceneryContext context { system, slot };
        slot->model = FieldEffectManager_AddObject(effects, &kSceneryModel, nullptr, 0, &context, 2);
    }
}

void TornWorld_FreeSceneryOfMap(TornWorldSystem *system, u32 mapId)
{
    for (TornWorldScenerySlot &slot : system->scenery) {
        if (slot.model != nullptr && slot.mapId == mapId) {
            // Removal comes before the wipe, because the slot holds the only pointer kept here to
            // the object; the object's delete callback gives up its render slot.
            ObjectPool_RemoveObject(slot.model);
            std::memset(&slot, 0, sizeof slot);
        }
    }
}

void TornWorld_FreeAllScenery(TornWorldSystem *system)
{
    for (TornWorldScenerySlot &slot : system->scenery) {
        if (slot.model != nullptr) {
            ObjectPool_RemoveObject(slot.model);
        }
        std::memset(&slot, 0, sizeof slot);
    }
}

// Reports the result of the last update, not a new test. The frame is 0 when the model got no
// render slot, and the frame pointer may be null.
u32 TornWorld_IsSceneryModelVisible(PoolObject *model, s32 *frame)
{
    const auto *work = static_cast<const SceneryWork *>(ObjectPool_GetObjectWork(model));
    if (frame != nullptr) {
        *frame = work->slot != nullptr ? AnimResource_GetFrame(&work->slot->animation) : 0;
    }
    return work->visible;
}

u32 TornWorld_IsKindUsedByScenery(const TornWorldSystem *system, u32 kind)
{
    for (const TornWorldScenerySlot &slot : system->scenery) {
        if (slot.model != nullptr && slot.def.modelKind == kind) {
            return 1;
        }
    }
    return 0;
}

u32 TornWorld_IsModelSlotUsedByScenery(const TornWorldSystem *system, u32 slot)
{
    for (const TornWorldScenerySlot &scenery : system->scenery) {
        if (scenery.model != nullptr && SceneryKindNeeds(scenery.def.modelKind, slot, false)) {
            return 1;
        }
    }
    return 0;
}

u32 TornWorld_IsAnimationUsedByScenery(const TornWorldSystem *system, u32 slot)
{
    for (const TornWorldScenerySlot &scenery : system->scenery) {
        if (scenery.model != nullptr && SceneryKindNeeds(scenery.def.modelKind, slot, true)) {
            return 1;
        }
    }
    return 0;
}

void TornWorld_ShowFlyby(FieldSystem *fieldSystem, u32 n)
{
    TornWorldSystem *system = TornWorld_Get(fieldSystem);
    if (n != 0 || system == nullptr) {
        Debug_AssertFailed();
        return;
    }
    TornWorld_StartFlyby(system, &kScriptFlyby);
}

void TornWorld_EndFlyby(FieldSystem *fieldSystem)
{
    if (TornWorldSystem *system = TornWorld_Get(fieldSystem)) {
        TornWorld_FreeFlyby(system);
    }
}

void TornWorld_StartFlyby(TornWorldSystem *system, const TornWorldFlybyDef *def)
{
    FieldEffectManager *effects = Effects(system);
    if (effects == nullptr) {
        return;
    }
    // One at a time: a second start replaces the running model.
    if (system->flyby.model != nullptr) {
        ObjectPool_RemoveObject(system->flyby.model);
        system->flyby.model = nullptr;
    }
    // The active flag says that the render slot is held, apart from whether a model exists. A
    // restart keeps the slot and skips this setup; a failed acquire leaves active at 0 and no
    // flyby starts.
    if (!system->flyby.active) {
        u32 found = 0;
        system->flyby.slot = TornWorld_AcquireRenderSlot(system, kFlybyKind, &found);
        if (system->flyby.slot == nullptr) {
            return;
        }
        TornWorld_InitRenderObjectOfKind(system, kFlybyKind, system->flyby.slot);
        system->flyby.active = 1;
    }
    FlybyContext context { system, system->flyby.slot, *def };
    system->flyby.model = FieldEffectManager_AddObject(effects, &kFlybyModel, nullptr, 0, &context, 0);
}

// A finished model stays in place with done set until TornWorld_FreeFlyby, so this can be polled.
// With no model it asserts but answers 1, which lets a caller that waits for the end go on.
u32 TornWorld_IsFlybyDone(const TornWorldSystem *system)
{
    if (system->flyby.model == nullptr) {
        Debug_AssertFailed();
        return 1;
    }
    return static_cast<const FlybyWork *>(ObjectPool_GetObjectWork(system->flyby.model))->done != 0 ? 1 : 0;
}

void TornWorld_FreeFlyby(TornWorldSystem *system)
{
    // The model goes before the slot it draws through. The two checks are separate because the
    // slot can be held with no model, as when adding the object failed.
    if (system->flyby.model != nullptr) {
        ObjectPool_RemoveObject(system->flyby.model);
        system->flyby.model = nullptr;
    }
    if (system->flyby.active) {
        TornWorld_ClearRenderSlot(system, system->flyby.slot);
        system->flyby.slot = nullptr;
        TornWorld_ReleaseAnimation(system, kFlybyAnimation);
        // The flyby's kind number doubles as its model slot number, here and in
        // TornWorld_IsModelSlotUsedByFlyby.
        TornWorld_FreeModelSlot(system, kFlybyKind);
        system->flyby.active = 0;
    }
}

// Returns 0 and leaves the outputs untouched when no flyby model exists. Each output may be null;
// angles needs room for three values.
u32 TornWorld_GetFlybyState(const TornWorldSystem *system, FixedVec3 *position, u32 *held, u16 *angles)
{
    if (system->flyby.model == nullptr) {
        return 0;
    }
    const auto *work = static_cast<const FlybyWork *>(ObjectPool_GetObjectWork(system->flyby.model));
    if (position != nullptr) {
        *position = work->position;
    }
    if (held != nullptr) {
        *held = work->held;
    }
    if (angles != nullptr) {
        std::memcpy(angles, work->angles, sizeof work->angles);
    }
    return 1;
}

u32 TornWorld_IsKindUsedByFlyby(const TornWorldSystem *system, u32 kind)
{
    return system->flyby.active && kind == kFlybyKind ? 1 : 0;
}

u32 TornWorld_IsModelSlotUsedByFlyby(const TornWorldSystem *system, u32 slot)
{
    if (slot >= TORN_WORLD_NO_MODEL_SLOT) {
        Debug_AssertFailed();
    }
    return system->flyby.active && slot == kFlybyKind ? 1 : 0;
}

u32 TornWorld_IsAnimationUsedByFlyby(const TornWorldSystem *system, u32 slot)
{
    if (slot >= TORN_WORLD_NO_ANIMATION) {
        Debug_AssertFailed();
    }
    return system->flyby.active && slot == kFlybyAnimation ? 1 : 0;
}
