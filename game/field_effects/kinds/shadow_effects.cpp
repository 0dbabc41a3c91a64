/*
 * Draws shadows under map objects and wobbling reflections below them, as pool objects driven by
 * init, update, draw and delete callbacks. Shadows share one resource, whose scale and first
 * model's alpha a separate task moves toward values for the time of day. An effect that follows a
 * map object stores the object's ids at init and removes itself once they stop matching. The
 * reflection of a bare actor follows nothing and stays until it is removed from outside. The
 * matching kind, 0 for shadows and 1 for reflections, must be loaded before an effect can be
 * added.
 */
#include "game/field_effects/kinds/shadow_effects.h"

#include "fx/fx_mtx.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_draw.h"
#include "game/field/objects/map_object_graphics.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/kinds/anim_resource.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/field_effects/kinds/keyed_block_store.h"
#include "game/graphics/object_pool.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "model_file/model_file.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr s32 kOne = FX_ONE;
// Scales are 20.12, so going from 1.0 to 1.25 covers 1024 raw units and takes 64 runs of the day
// task.
constexpr s32 kScaleStep = 16;
// One eighth of an alpha level per run: 14 to 18 takes 32 runs and 18 to 8 takes 80, so alpha and
// scale can arrive at different times.
constexpr s32 kAlphaStep = 512;
// Bits 16-20, the five-bit alpha field of the polygon attributes.
constexpr u32 kAlphaBits = 0x1F0000;
constexpr FixedVec3 kShadowOffset { -kOne / 2, -4 * kOne, kOne };
constexpr FixedVec3 kUnitScale { kOne, kOne, kOne };
constexpr s32 kWobbleStep = 64;
// The limits are 1.125 and 0.875 in 20.12. With the full step, a scale starting at 1.0 reaches the
// top in 8 updates, and each later sweep between the limits takes 16.
constexpr s32 kWobbleHigh = 4608;
constexpr s32 kWobbleLow = 3584;
constexpr s32 kReflectionBack = 0x7000;
constexpr u32 kStillGround = 2;

// Alpha is a 20.12 level from 0 to 31, so it can move by fractions although the model takes whole
// levels.
struct DayTarget {
    s32 alpha;
    FixedVec3 scale;
};

// The row index is the clock's time-of-day value, so the order of the rows must follow the clock's
// numbering.
constexpr DayTarget kDayTargets[SHADOW_TIME_PERIODS] = {
    { 14 * kOne, { kOne, kOne, kOne } },
    { 18 * kOne, { kOne + kOne / 4, kOne, kOne + kOne / 4 } },
    { 18 * kOne, { kOne + kOne / 4, kOne, kOne } },
    { 8 * kOne, { kOne + kOne / 8, kOne, kOne } },
    { 4 * kOne, { kOne - kOne / 8, kOne, kOne - kOne / 8 } },
};

// The ids are a snapshot from init, compared with the live object on later updates. The object
// pointer is borrowed and proves nothing by itself, since the object behind it may have changed.
struct ShadowWork {
    u32 graphicsId;
    u32 localId;
    u32 mapId;
    u32 hidden;
    s32 parameter;
    FieldEffectManager *manager;
    ShadowResource *resource;
    MapObject *object;
};

struct ReflectionWork {
    u32 localId;
    u32 mapId;
    u32 graphicsId;
    u32 actorMade;
    u32 groundType;
    FieldSystem *fieldSystem;
    FieldEffectManager *manager;
    ReflectionResource *resource;
    MapObject *object;
    // Owned by the effect. Null until the object's graphics are ready, and removed in the delete
    // callback.
    Actor3D *actor;
    FixedVec3 scale;
    s32 wobbleStep;
};

struct ActorReflectionWork {
    Actor3DResource record;
    // Read only at init, to copy the animation state, so the reflection does not follow later
    // changes of the source.
    Actor3D *source;
    Actor3D *actor;
    u32 groundType;
    FixedVec3 scale;
    s32 wobbleStep;
    // The unreflected position. The pool position is overwritten with the reflected one, so
    // working from that would push the effect seven units further back on each update.
    FixedVec3 base;
    FieldEffectManager *manager;
};

// Lives on the stack of the add call. Init must copy whatever the later callbacks need.
struct ActorReflectionContext {
    FieldEffectManager *manager;
    const Actor3DResource *record;
    Actor3D *source;
    s32 groundType;
};

const DayTarget &TargetOf(u32 period)
{
    // A period outside the table falls back to row 0 instead of reading past the end.
    return kDayTargets[period < SHADOW_TIME_PERIODS ? period : 0];
}

// Moves by one step and clamps at the target, so it never overshoots and the exact comparison in
// the day task can succeed. With step 16, 5110 toward 5120 gives 5120, not 5126.
s32 Toward(s32 value, s32 target, s32 step)
{
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

// Changes the model itself, so everything drawn with model 0 gets the new alpha, including
// fixed-model shadows of index 0.
void ApplyAlpha(ShadowResource *resource)
{
    if (Model *model = resource->models[0].model) {
        Model_SetPolyAttrMask(model, 1, kAlphaBits);
        // The shift drops the fraction: one step down from 18.0 is 73728 - 512 = 73216, which
        // already gives level 17.
        Model_SetAllMaterialsAlpha(model, static_cast<u32>(resource->alpha >> 12) & 31);
    }
}

void DayTask(SysTask *, void *data)
{
    ShadowResource_RunDayTask(static_cast<ShadowResource *>(data));
}

// An adopted object answers with its flag field instead of its map id. Both shadows and
// reflections take their stored id from here for the later match.
u32 MapIdOf(const MapObject *object)
{
    return MapObject_HasStatus(object, MAP_OBJECT_ADOPTED) ? object->flag : object->mapId;
}

// A change of graphics counts as a different object too, which ends an effect made for the old
// look.
bool IsSameObject(const MapObject *object, u32 localId, u32 mapId, u32 graphicsId)
{
    return object != nullptr && MapObject_MatchesIds(object, localId, mapId)
        && MapObject_GetEffectiveGraphicsId(object) == graphicsId;
}

// Read once at init, so switching the speed fix later does not alter reflections that already
// exist.
s32 WobbleStepFor(u32 groundType)
{
    if (groundType == kStillGround) {
        return 0;
    }
    return AnimResource_IsSpeedFixOn() ? kWobbleStep / 2 : kWobbleStep;
}

// Moves the width and turns round at either limit. Setting the scale exactly to the limit before
// flipping the sign keeps it in range for any step size; a step of 0 leaves 1.0 untouched.
void Wobble(FixedVec3 *scale, s32 *step)
{
    scale->x += *step;
    if (scale->x > kWobbleHigh - 1) {
        scale->x = kWobbleHigh;
        *step = -*step;
    } else if (scale->x <= kWobbleLow) {
        scale->x = kWobbleLow;
        *step = -*step;
    }
}

s32 DepthOf(u32 groundType)
{
    return groundType == 1 ? 16 * kOne : 12 * kOne;
}

// The reflection's place under a position: behind and below the ground.
FixedVec3 ReflectionPlace(MapObjectManager *objects, FixedVec3 at, const FixedVec3 &offset, u32 groundType)
{
    s32 height = 0;
    u8 kind = 0;
    // The query uses the position before the offsets are added, so the height is that of the
    // ground under the object itself.
    const bool found = objects != nullptr && objects->heightQuery != nullptr
        && objects->heightQuery(objects->fieldSystem, &at, &height, &kind) != 0;
    at.x += offset.x;
    // The z offset is mirrored, so a sprite shifted forward has its reflection shifted back, on
    // top of the fixed seven units.
    at.z += -offset.z - kReflectionBack;
    // The y that came in is replaced, not adjusted. Ground at 16 units gives 4 for types 0 and 2
    // and 0 for type 1; with no ground found the result is 0.
    at.y = found ? height - DepthOf(groundType) : 0;
    return at;
}

// ---- shadow

int ShadowInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<ShadowWork *>(workData);
    const auto *context = static_cast<const FieldEffectContext *>(ObjectPool_GetObjectContext(effect));
    // The context belongs to the add call that is still running, so its pointers are copied into
    // the work here.
    work->manager = context->manager;
    work->resource = static_cast<ShadowResource *>(context->resource);
    work->object = context->object;
    work->parameter = ObjectPool_GetObjectParameter(effect);
    work->graphicsId = MapObject_GetEffectiveGraphicsId(work->object);
    work->localId = work->object->localId;
    work->mapId = MapIdOf(work->object);
    return 1;
}

void ShadowDelete(PoolObject *, void *)
{
}

// Removes the effect when its object is gone or changed, otherwise copies the object's position.
// While hidden, the last position stays. The flag says whether the manager's no-shadows setting
// also ends the effect.
void ShadowFollow(PoolObject *effect, ShadowWork *work, bool managerFlag)
{
    MapObject *object = work->object;
    if (!IsSameObject(object, work->localId, work->mapId, work->graphicsId)
        || (managerFlag && (object->manager->flags & MAP_OBJECT_MANAGER_NO_SHADOWS) != 0)) {
        ObjectPool_RemoveObject(effect);
        return;
    }
    // Either bit hides it.
    work->hidden = (object->status & (MAP_OBJECT_SHADOW_HIDDEN | MAP_OBJECT_HIDDEN)) != 0 ? 1 : 0;
    if (work->hidden == 0) {
        ObjectPool_SetObjectPosition(effect, &object->position);
    }
}

void ShadowUpdate(PoolObject *effect, void *workData)
{
    ShadowFollow(effect, static_cast<ShadowWork *>(workData), true);
}

// Passes false, so a fixed-model shadow survives the manager's no-shadows setting that removes the
// normal one.
void ShadowModelUpdate(PoolObject *effect, void *workData)
{
    ShadowFollow(effect, static_cast<ShadowWork *>(workData), false);
}

void DrawShadowModel(PoolObject *effect, const ShadowWork *work, u32 index, const FixedVec3 &scale)
{
    ShadowResource *resource = work->resource;
    // The index comes from an object parameter cast to unsigned, so a negative value also fails
    // the range test.
    if (work->hidden != 0 || resource == nullptr || index >= SHADOW_MODEL_COUNT
        || resource->models[index].model == nullptr) {
        return;
    }
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    // The offset goes into a local copy. The pool position stays equal to the object's.
    at.x += kShadowOffset.x;
    at.y += kShadowOffset.y;
    at.z += kShadowOffset.z;
    FixedMtx33 rotation;
    FX_Mtx33Identity(&rotation);
    Model3D_DrawAtScaled(&resource->renderObjs[index], &at, &scale, &rotation);
}

// Uses the scale in the shared resource, so the shadows of all objects change size together as the
// day moves on.
void ShadowDraw(PoolObject *effect, void *workData)
{
    auto *work = static_cast<ShadowWork *>(workData);
    if (work->resource != nullptr) {
        DrawShadowModel(effect, work, 0, work->resource->scale);
    }
}

// Draws the model picked by the parameter at a fixed scale of 1.0, whatever the time of day.
void ShadowModelDraw(PoolObject *effect, void *workData)
{
    auto *work = static_cast<ShadowWork *>(workData);
    DrawShadowModel(effect, work, static_cast<u32>(work->parameter), kUnitScale);
}

constexpr ObjectPoolTemplate kShadowTemplate =
    ObjectPool_MakeTemplate<ShadowWork>(ShadowInit, ShadowDelete, ShadowUpdate, ShadowDraw);
constexpr ObjectPoolTemplate kShadowModelTemplate =
    ObjectPool_MakeTemplate<ShadowWork>(ShadowInit, ShadowDelete, ShadowModelUpdate, ShadowModelDraw);

// Both shadow types use the resource of kind 0 and differ only in template and parameter. The
// object must not be null, as its position is read here.
PoolObject *AddShadow(MapObject *object, const ObjectPoolTemplate *tmpl, s32 parameter)
{
    FieldEffectManager *manager = FieldEffectManager_FromMapObject(object);
    if (manager == nullptr || !FieldEffectManager_IsKindLoaded(manager, 0)) {
        return nullptr;
    }
    FieldEffectContext context { MapObject_GetFieldSystem(object), manager,
        FieldEffectManager_GetKindResource(manager, 0), object };
    return FieldEffectManager_AddObject(manager, tmpl, &object->position, parameter, &context,
        MapObject_TaskPriority(object, 2));
}

// ---- reflection

void TryMakeActor(PoolObject *effect, ReflectionWork *work)
{
    MapObject *object = work->object;
    // Called at init and again on each update, so a reflection whose object still waits for
    // graphics gets its actor later. Once the actor exists, this returns at once.
    if (work->actor != nullptr || MapObject_HasStatus(object, MAP_OBJECT_GRAPHICS_PENDING)) {
        return;
    }
    FieldEffectResources *set = work->manager->resources;
    Actor3DResource record {};
    if (set == nullptr || !KeyedBlockStore_Has(set->models, REFLECTION_MODEL_KEY)
        || MapObjectDrawState_CopyResourceRecord(object->manager, work->graphicsId, &record) == 0) {
        return;
    }
    // The record is a copy of the one the object is drawn with. Only its model is swapped for the
    // shared reflection model, so the object's own record is not touched.
    record.modelFile = FieldEffectManager_GetModel(work->manager, REFLECTION_MODEL_KEY);
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    work->actor = FieldEffectManager_AddActor(work->manager, &record, &at);
    work->actorMade = work->actor != nullptr ? 1 : 0;
}

void PlaceReflection(PoolObject *effect, const ReflectionWork *work)
{
    const FixedVec3 at =
        ReflectionPlace(work->object->manager, work->object->position, work->object->spriteOffset, work->groundType);
    ObjectPool_SetObjectPosition(effect, &at);
}

// Besides a changed object, a cleared reflection-made status ends the effect. That status must
// therefore be set before the first update, and nothing here sets it.
bool ReflectionGone(const ReflectionWork *work)
{
    const MapObject *object = work->object;
    return !IsSameObject(object, work->localId, work->mapId, work->graphicsId)
        || !MapObject_HasStatus(object, MAP_OBJECT_REFLECTION_MADE);
}

int ReflectionInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<ReflectionWork *>(workData);
    const auto *context = static_cast<const FieldEffectContext *>(ObjectPool_GetObjectContext(effect));
    work->fieldSystem = static_cast<FieldSystem *>(context->owner);
    work->manager = context->manager;
    work->resource = static_cast<ReflectionResource *>(context->resource);
    work->object = context->object;
    work->groundType = static_cast<u32>(ObjectPool_GetObjectParameter(effect));
    work->localId = work->object->localId;
    work->mapId = MapIdOf(work->object);
    work->graphicsId = MapObject_GetEffectiveGraphicsId(work->object);
    work->scale = kUnitScale;
    work->wobbleStep = WobbleStepFor(work->groundType);
    // The place must be set before the actor is made, because the actor is created at the effect's
    // pool position.
    PlaceReflection(effect, work);
    TryMakeActor(effect, work);
    return 1;
}

// The only place that removes the actor, whichever callback asked for the effect to end.
void ReflectionDelete(PoolObject *, void *workData)
{
    auto *work = static_cast<ReflectionWork *>(workData);
    if (work->actor != nullptr) {
        Actor3D_Remove(work->actor);
        work->actor = nullptr;
    }
}

void ReflectionUpdate(PoolObject *effect, void *workData)
{
    auto *work = static_cast<ReflectionWork *>(workData);
    if (ReflectionGone(work)) {
        ObjectPool_RemoveObject(effect);
        return;
    }
    Wobble(&work->scale, &work->wobbleStep);
    PlaceReflection(effect, work);
    TryMakeActor(effect, work);
}

// Checks again that the object still matches, since it may have changed after the update, and
// reads it only after that.
void ReflectionDraw(PoolObject *effect, void *workData)
{
    auto *work = static_cast<ReflectionWork *>(workData);
    if (ReflectionGone(work)) {
        ObjectPool_RemoveObject(effect);
        return;
    }
    if (work->actor == nullptr) {
        return;
    }
    Actor3D_SetDrawFlag(work->actor, MapObject_HasStatus(work->object, MAP_OBJECT_HIDDEN) ? 0 : 1);
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    Actor3D_SetPosition(work->actor, &at);
    Actor3D_SetScale(work->actor, &work->scale);
    // Copies animation and frame on each draw to keep the reflection in step with the object.
    // Without an actor on the object, the reflection keeps its last frame.
    if (const Actor3D *own = MapObject_GetDrawActor(work->object)) {
        Actor3D_SetAnim(work->actor, Actor3D_GetAnim(own));
        Actor3D_SetAnimFrame(work->actor, Actor3D_GetAnimFrame(own));
    }
}

constexpr ObjectPoolTemplate kReflectionTemplate =
    ObjectPool_MakeTemplate<ReflectionWork>(ReflectionInit, ReflectionDelete, ReflectionUpdate, ReflectionDraw);

// Reflects an actor that has no map object. With no object manager to ask for the ground height,
// the reflection sits at y 0 and the ground type decides only whether it wobbles.
int ActorReflectionInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<ActorReflectionWork *>(workData);
    const auto *context = static_cast<const ActorReflectionContext *>(ObjectPool_GetObjectContext(effect));
    work->manager = context->manager;
    // Copied by value because the model is replaced below and the caller's record must stay as it
    // was.
    work->record = *context->record;
    work->source = context->source;
    work->groundType = static_cast<u32>(context->groundType);
    work->scale = kUnitScale;
    work->wobbleStep = WobbleStepFor(work->groundType);
    ObjectPool_GetObjectPosition(effect, &work->base);
    const FixedVec3 at = ReflectionPlace(nullptr, work->base, FixedVec3 {}, work->groundType);
    ObjectPool_SetObjectPosition(effect, &at);
    FieldEffectResources *set = work->manager->resources;
    if (set != nullptr && KeyedBlockStore_Has(set->models, REFLECTION_MODEL_KEY)) {
        work->record.modelFile = FieldEffectManager_GetModel(work->manager, REFLECTION_MODEL_KEY);
        work->actor = FieldEffectManager_AddActor(work->manager, &work->record, &at);
    }
    // The source is optional. Without it, the reflection keeps the animation state its new actor
    // started with.
    if (work->actor != nullptr && work->source != nullptr) {
        Actor3D_SetAnim(work->actor, Actor3D_GetAnim(work->source));
        Actor3D_SetAnimRelativeFrame(work->actor, Actor3D_GetAnimRelativeFrame(work->source));
        Actor3D_SetAnimFrame(work->actor, Actor3D_GetAnimFrame(work->source));
        Actor3D_AdvanceAnim(work->actor, 0);
        Actor3D_UpdateTexPatternSlot(work->actor);
    }
    ObjectPool_RunObjectUpdate(effect);
    return 1;
}

// Has no check that could end the effect, so whoever added it has to remove it.
void ActorReflectionUpdate(PoolObject *effect, void *workData)
{
    auto *work = static_cast<ActorReflectionWork *>(workData);
    Wobble(&work->scale, &work->wobbleStep);
    const FixedVec3 at = ReflectionPlace(nullptr, work->base, FixedVec3 {}, work->groundType);
    ObjectPool_SetObjectPosition(effect, &at);
}

void ActorReflectionDraw(PoolObject *effect, void *workData)
{
    auto *work = static_cast<ActorReflectionWork *>(workData);
    if (work->actor == nullptr) {
        return;
    }
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    Actor3D_SetPosition(work->actor, &at);
    Actor3D_SetScale(work->actor, &work->scale);
}

void ActorReflectionDelete(PoolObject *, void *workData)
{
    auto *work = static_cast<ActorReflectionWork *>(workData);
    if (work->actor != nullptr) {
        Actor3D_Remove(work->actor);
        work->actor = nullptr;
    }
}

constexpr ObjectPoolTemplate kActorReflectionTemplate = ObjectPool_MakeTemplate<ActorReflectionWork>(
    ActorReflectionInit, ActorReflectionDelete, ActorReflectionUpdate, ActorReflectionDraw);

} // namespace

// Loads the shadow models and starts the day task. A failed allocation gives null; a model that
// fails to load leaves its slot empty and is skipped when drawing.
void *ShadowResource_New(FieldEffectManager *manager)
{
    auto *resource =
        static_cast<ShadowResource *>(FieldEffectManager_AllocFilled(manager, sizeof(ShadowResource), 0, 0));
    if (resource == nullptr) {
        return nullptr;
    }
    resource->manager = manager;
    for (u32 n = 0; n < SHADOW_MODEL_COUNT; n++) {
        FieldEffectManager_LoadRenderModel(manager, &resource->models[n], 0, SHADOW_FIRST_MEMBER + n, 0);
        if (resource->models[n].model != nullptr) {
            std::memset(&resource->renderObjs[n], 0, sizeof resource->renderObjs[n]);
            RenderObject_Init(&resource->renderObjs[n], resource->models[n].model);
        }
    }
    const FieldSystem *fieldSystem = FieldEffectManager_GetFieldSystem(manager);
    const auto *objects =
        fieldSystem != nullptr ? static_cast<const MapObjectManager *>(fieldSystem->mapObjectManager) : nullptr;
    const u32 priority = objects != nullptr ? objects->taskPriority : MAP_OBJECT_TASK_PRIORITY_FIELD;
    // One less than the map objects' priority. The test for 0 keeps the unsigned value from
    // wrapping to the largest number.
    resource->task = SysTask_Create(DayTask, resource, priority > 0 ? priority - 1 : 0);
    if (resource->task == nullptr) {
        Debug_AssertFailed();
    }
    return resource;
}

void ShadowResource_Free(void *data)
{
    auto *resource = static_cast<ShadowResource *>(data);
    if (resource == nullptr) {
        return;
    }
    // The task goes first, because it writes to model 0 and must not run once the models are
    // freed.
    if (resource->task != nullptr) {
        SysTask_Remove(resource->task);
    }
    for (ModelResource &model : resource->models) {
        ModelResource_Free(&model);
    }
    FieldEffectManager_FreeBlock(resource);
}

// Sets the values outright on the first run, then waits for the period to change and moves a step
// per run until they all match. The target is looked up again each run, so a period that changes
// midway simply redirects the movement from the current values.
void ShadowResource_RunDayTask(ShadowResource *resource)
{
    if (resource == nullptr) {
        return;
    }
    const u32 period = Clock_GetTimeOfDay();
    const DayTarget &target = TargetOf(period);
    switch (resource->state) {
    case SHADOW_DAY_START:
        resource->alpha = target.alpha;
        resource->scale = target.scale;
        ApplyAlpha(resource);
        resource->period = period;
        resource->state = SHADOW_DAY_STEADY;
        return;
    case SHADOW_DAY_STEADY:
        if (period == resource->period) {
            return;
        }
        resource->state = SHADOW_DAY_MOVING;
        // Falling through makes the first step in the same run that noticed the change.
        [[fallthrough]];
    default:
        resource->scale.x = Toward(resource->scale.x, target.scale.x, kScaleStep);
        resource->scale.y = Toward(resource->scale.y, target.scale.y, kScaleStep);
        resource->scale.z = Toward(resource->scale.z, target.scale.z, kScaleStep);
        resource->alpha = Toward(resource->alpha, target.alpha, kAlphaStep);
        ApplyAlpha(resource);
        // The period is stored only on arrival, when all four values match. From period 0 to 1,
        // alpha is done after 32 runs but the state stays moving until the scale arrives after 64.
        if (resource->scale.x == target.scale.x && resource->scale.y == target.scale.y
            && resource->scale.z == target.scale.z && resource->alpha == target.alpha) {
            resource->period = period;
            resource->state = SHADOW_DAY_STEADY;
        }
        return;
    }
}

// The model goes into the manager's keyed store, not into this resource, so effects look it up by
// key and cope with it being absent.
void *ReflectionResource_New(FieldEffectManager *manager)
{
    auto *resource =
        static_cast<ReflectionResource *>(FieldEffectManager_AllocFilled(manager, sizeof(ReflectionResource), 0, 0));
    if (resource == nullptr) {
        return nullptr;
    }
    resource->manager = manager;
    FieldEffectManager_LoadModel(manager, REFLECTION_MODEL_KEY, REFLECTION_MODEL_MEMBER);
    return resource;
}

void ReflectionResource_Free(void *data)
{
    auto *resource = static_cast<ReflectionResource *>(data);
    if (resource == nullptr) {
        return;
    }
    FieldEffectResources *set = resource->manager != nullptr ? resource->manager->resources : nullptr;
    // Frees the model only if the store has it, as the load may have failed.
    if (set != nullptr && KeyedBlockStore_Has(set->models, REFLECTION_MODEL_KEY)) {
        FieldEffectManager_FreeModel(resource->manager, REFLECTION_MODEL_KEY);
    }
    FieldEffectManager_FreeBlock(resource);
}

// Logs the request before any test, so calls that end up making nothing are logged as well.
PoolObject *FieldEffect_AddShadow(MapObject *object)
{
    FieldEffect_Log(FIELD_EFFECT_SHADOW, object, 0, 0);
    return object != nullptr ? AddShadow(object, &kShadowTemplate, 0) : nullptr;
}

PoolObject *FieldEffect_AddShadowModel(MapObject *object, u32 modelIndex)
{
    if (object == nullptr || modelIndex >= SHADOW_MODEL_COUNT) {
        return nullptr;
    }
    return AddShadow(object, &kShadowModelTemplate, static_cast<s32>(modelIndex));
}

// A ground type outside 0-2 makes nothing. Type 2 gives a still reflection, and type 1 sits 16
// units below the ground instead of 12.
PoolObject *FieldEffect_AddReflection(MapObject *object, s32 groundType)
{
    FieldEffect_Log(FIELD_EFFECT_REFLECTION, object, 0, groundType);
    FieldEffectManager *manager = FieldEffectManager_FromMapObject(object);
    if (manager == nullptr || groundType < 0 || groundType > 2 || !FieldEffectManager_IsKindLoaded(manager, 1)) {
        return nullptr;
    }
    FieldEffectContext context { MapObject_GetFieldSystem(object), manager,
        FieldEffectManager_GetKindResource(manager, 1), object };
    return FieldEffectManager_AddObject(manager, &kReflectionTemplate, &object->position, groundType, &context,
        MapObject_TaskPriority(object, 2));
}

// The position is that of the thing reflected, not of the reflection; its x is kept, its z is
// moved back seven units and its y is ignored. The record is copied, but the ground type is read
// from the context rather than from the parameter.
PoolObject *FieldEffect_AddActorReflection(FieldEffectManager *manager, const Actor3DResource *record,
    Actor3D *source, const FixedVec3 *position, s32 groundType, u32 priority)
{
    if (manager == nullptr || record == nullptr || groundType < 0 || groundType > 2
        || !FieldEffectManager_IsKindLoaded(manager, 1)) {
        return nullptr;
    }
    ActorReflectionContext context { manager, record, source, groundType };
    return FieldEffectManager_AddObject(manager, &kActorReflectionTemplate, position, groundType, &context, priority);
}

// The work is cast without a type check, so pass only effects made by the two shadow add
// functions. An ended effect counts as not shown.
bool ShadowEffect_IsShown(PoolObject *effect)
{
    if (!ObjectPool_IsObjectActive(effect)) {
        return false;
    }
    return static_cast<const ShadowWork *>(ObjectPool_GetObjectWork(effect))->hidden == 0;
}

// Only for effects from FieldEffect_AddReflection, since the actor reflection's work has another
// layout. The actor still belongs to the effect, and the result is null until it has been made.
Actor3D *ReflectionEffect_GetActor(PoolObject *effect)
{
    if (!ObjectPool_IsObjectActive(effect)) {
        return nullptr;
    }
    return static_cast<const ReflectionWork *>(ObjectPool_GetObjectWork(effect))->actor;
}

// The current wobble width in 20.12, from 3584 to 4608 while the effect lives, so 0 can only mean
// that it has ended. Takes the same kind of effect as the function above.
s32 ReflectionEffect_GetScaleX(PoolObject *effect)
{
    if (!ObjectPool_IsObjectActive(effect)) {
        return 0;
    }
    return static_cast<const ReflectionWork *>(ObjectPool_GetObjectWork(effect))->scale.x;
}
