/*
 * Runs each icon as a pool object with a small state machine, in an immediate and a delayed form
 * that share their jump, stand, draw and delete code. FieldEffect_AddEmote passes a context to the
 * pool, the init function copies it into the work block, each update moves the base position to
 * the object's head and advances the state, and drawing adds the jump's offset. The icons share
 * one EmoteResource, whose live counts decide when a set's graphics are loaded and unloaded. A
 * count must therefore rise in init and fall in delete exactly once per icon.
 */
#include "game/field_effects/kinds/emote_effects.h"

#include "game/field/objects/map_object.h"
#include "game/field/player/player_step.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/graphics/object_pool.h"
#include "game/graphics/scene3d/actor3d.h"
#include "game/system/frame/debug_assert.h"
#include "model_file/model_file.h"

namespace {

constexpr s32 kOne = FX_ONE;
// With these values the offset runs 6, 10, 12, 12, 10, 6, 0, so the icon lands on the seventh
// step. Arc tests for exactly 0, so twice the start speed must stay a whole multiple of the drop;
// otherwise the icon passes 0 and keeps falling.
constexpr s32 kStartSpeed = 6 * kOne;
constexpr s32 kSpeedDrop = 2 * kOne;
constexpr s32 kStandUpdates = 30;
constexpr FixedVec3 kAboveHead { 0, 32 * kOne, kOne };
constexpr u32 kFogBit = 15;
constexpr u32 kKeepFile = 1;

constexpr Actor3DAnimRange kIconRange[] = { { 0, 1, 0 } };

struct IconSet {
    u32 modelKey, modelMember;
    u32 texAnimKey, texAnimMember;
    u32 textureKey, textureMember;
    u32 actorId;
};

// The two sets use different keys throughout, even for the animation member 170 they have in
// common, so one set can be unloaded while icons of the other are still alive.
constexpr IconSet kSets[EMOTE_SET_COUNT] = {
    { 1, 85, 1, 170, 1, 4, 1 },
    { 10, 108, 10, 170, 11, 13, 12 },
};

enum ImmediateState : u32 {
    EMOTE_ARC = 0,
    EMOTE_STAND = 1,
    EMOTE_DONE = 2,
};

enum DelayedState : u32 {
    DELAYED_WAIT_FIRST = 0,
    DELAYED_WAIT_SECOND = 1,
    DELAYED_MAKE = 2,
    DELAYED_SHOW = 3,
    DELAYED_ARC = 4,
    DELAYED_STAND = 5,
    DELAYED_DONE = 6,
};

// Lives on the stack of FieldEffect_AddEmote, so init copies the fields and must not keep the
// pointer.
struct EmoteContext {
    u32 set;
    FieldEffectManager *manager;
    EmoteResource *resource;
    MapObject *object;
};

// InitCommon leaves the state, the hidden and done marks, the offset and the counter alone; the
// code relies on the block starting out zeroed.
struct EmoteWork {
    u32 state;
    u32 localId;
    u32 mapId;
    u32 hidden;
    u32 done;
    FixedVec3 offset;
    s32 holdCounter;
    s32 speed;
    u32 set;
    FieldEffectManager *manager;
    EmoteResource *resource;
    MapObject *object;
    Actor3D *actor;
};

// The actor resource comes last because it is put together from the model, animation and texture
// keys loaded before it.
void LoadIconSet(EmoteResource *resource, u32 set)
{
    const IconSet &row = kSets[set];
    FieldEffectManager *manager = resource->manager;
    FieldEffectManager_LoadModel(manager, row.modelKey, row.modelMember);
    FieldEffectManager_LoadTexAnim(manager, row.texAnimKey, row.texAnimMember);
    FieldEffectManager_LoadTextureIfPresent(manager, row.textureKey, row.textureMember, kKeepFile);
    FieldEffectManager_CreateActorResourceIfLoaded(manager, row.actorId, row.modelKey, row.texAnimKey, row.textureKey, 0,
        kIconRange);
    resource->loaded[set] = 1;
}

void UnloadIconSet(EmoteResource *resource, u32 set)
{
    const IconSet &row = kSets[set];
    FieldEffectManager *manager = resource->manager;
    FieldEffectManager_FreeModelIfLoaded(manager, row.modelKey);
    FieldEffectManager_FreeTexAnimIfLoaded(manager, row.texAnimKey);
    FieldEffectManager_FreeTextureIfLoaded(manager, row.textureKey);
    FieldEffectManager_ReleaseActorResourceIfLoaded(manager, row.actorId);
    resource->loaded[set] = 0;
}

// Makes the actor at the effect's current position. The fog setting is read here alone, so
// changing it later does not touch icons that already have an actor.
void MakeActor(PoolObject *effect, EmoteWork *work)
{
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    work->actor = FieldEffectManager_AddActorIfLoaded(work->manager, kSets[work->set].actorId, &at);
    if (work->actor == nullptr || work->resource->fogOff != 1) {
        return;
    }
    if (Model *model = Actor3D_GetModel(work->actor)) {
        Model_SwitchAllMaterialsFlag(model, kFogBit, 0);
    }
}

// An adopted object is known by its flag value in place of its map id. The result is stored with
// the local id so that FollowObject can tell whether the pointer still means the same object.
u32 MapIdOf(const MapObject *object)
{
    return MapObject_HasStatus(object, MAP_OBJECT_ADOPTED) ? object->flag : object->mapId;
}

void InitCommon(PoolObject *effect, EmoteWork *work)
{
    const auto *context = static_cast<const EmoteContext *>(ObjectPool_GetObjectContext(effect));
    work->set = context->set;
    work->manager = context->manager;
    work->resource = context->resource;
    work->object = context->object;
    work->localId = work->object->localId;
    work->mapId = MapIdOf(work->object);
    work->speed = kStartSpeed;
    // The first icon of a set loads it. This has to happen before MakeActor, which looks up the
    // set's actor resource.
    if (work->resource->liveCounts[work->set] == 0) {
        LoadIconSet(work->resource, work->set);
    }
    work->resource->liveCounts[work->set]++;
}

int ImmediateInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<EmoteWork *>(workData);
    InitCommon(effect, work);
    MakeActor(effect, work);
    // The creator's sound argument arrives as the object's parameter; values other than 1 are
    // silent.
    if (ObjectPool_GetObjectParameter(effect) == 1) {
        FieldSound_PlayEffect(EMOTE_SOUND);
    }
    return 1;
}

// Makes no actor yet: DelayedUpdate does so on its third update, and until the fourth the hidden
// mark keeps EmoteDraw from using it.
int DelayedInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<EmoteWork *>(workData);
    InitCommon(effect, work);
    work->hidden = 1;
    return 1;
}

void EmoteDelete(PoolObject *, void *workData)
{
    auto *work = static_cast<EmoteWork *>(workData);
    // The actor is removed before the count can reach 0, since unloading the set takes away the
    // resources it was made from.
    if (work->actor != nullptr) {
        Actor3D_Remove(work->actor);
        work->actor = nullptr;
    }
    u16 &count = work->resource->liveCounts[work->set];
    if (count == 0) {
        Debug_AssertFailed();
        return;
    }
    if (--count == 0) {
        UnloadIconSet(work->resource, work->set);
    }
}

// Follows the object's head; a gone object is reported and its last place
// kept.
void FollowObject(PoolObject *effect, const EmoteWork *work)
{
    if (!MapObject_MatchesIds(work->object, work->localId, work->mapId)) {
        Debug_AssertFailed();
    }
    FixedVec3 at {};
    MapObject_GetDrawPosition(work->object, &at);
    at.x += kAboveHead.x;
    at.y += kAboveHead.y;
    at.z += kAboveHead.z;
    ObjectPool_SetObjectPosition(effect, &at);
}

// One step of the jump; true when the icon has landed.
bool Arc(EmoteWork *work)
{
    // The offset moves before the speed drops, so the first step rises by the full start speed.
    work->offset.y += work->speed;
    if (work->offset.y != 0) {
        work->speed -= kSpeedDrop;
        return false;
    }
    work->speed = 0;
    return true;
}

// True when the icon has stood its time.
bool Stand(EmoteWork *work)
{
    if (++work->holdCounter < kStandUpdates) {
        return false;
    }
    work->done = 1;
    return true;
}

// The landing step and the first standing step fall on separate updates: seven for the arc and
// thirty for the stand make the icon done on update 37.
void ImmediateUpdate(PoolObject *effect, void *workData)
{
    auto *work = static_cast<EmoteWork *>(workData);
    FollowObject(effect, work);
    if (work->state == EMOTE_ARC && Arc(work)) {
        work->state = EMOTE_STAND;
    } else if (work->state == EMOTE_STAND && Stand(work)) {
        work->state = EMOTE_DONE;
    }
}

// Updates 1 and 2 only wait, update 3 makes the actor with drawing off, and update 4 shows it and
// takes the first arc step. The icon lands on update 10 and is done on update 40.
void DelayedUpdate(PoolObject *effect, void *workData)
{
    auto *work = static_cast<EmoteWork *>(workData);
    FollowObject(effect, work);
    switch (work->state) {
    case DELAYED_WAIT_FIRST:
    case DELAYED_WAIT_SECOND:
        work->state++;
        return;
    case DELAYED_MAKE:
        // FollowObject has just run, so the actor is made at the object's present place and not
        // where it stood at creation.
        MakeActor(effect, work);
        Actor3D_SetDrawFlag(work->actor, 0);
        work->state = DELAYED_SHOW;
        return;
    case DELAYED_SHOW:
        Actor3D_SetDrawFlag(work->actor, 1);
        work->hidden = 0;
        if (ObjectPool_GetObjectParameter(effect) == 1) {
            FieldSound_PlayEffect(EMOTE_SOUND);
        }
        work->state = DELAYED_ARC;
        // Falling through lets the icon begin its jump on the same update that shows it and plays
        // the sound.
        [[fallthrough]];
    case DELAYED_ARC:
        if (Arc(work)) {
            work->state = DELAYED_STAND;
        }
        return;
    case DELAYED_STAND:
        if (Stand(work)) {
            work->state = DELAYED_DONE;
        }
        return;
    default:
        return;
    }
}

void EmoteDraw(PoolObject *effect, void *workData)
{
    auto *work = static_cast<EmoteWork *>(workData);
    if (work->hidden != 0) {
        return;
    }
    // The offset goes onto a copy. Writing it back to the effect would mix the jump into the base
    // position.
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    at.x += work->offset.x;
    at.y += work->offset.y;
    at.z += work->offset.z;
    Actor3D_SetPosition(work->actor, &at);
}

constexpr ObjectPoolTemplate kImmediateTemplate =
    ObjectPool_MakeTemplate<EmoteWork>(ImmediateInit, EmoteDelete, ImmediateUpdate, EmoteDraw);
constexpr ObjectPoolTemplate kDelayedTemplate =
    ObjectPool_MakeTemplate<EmoteWork>(DelayedInit, EmoteDelete, DelayedUpdate, EmoteDraw);

// Gives null for a null or ended icon, which lets the public functions below share one check.
EmoteWork *WorkOf(PoolObject *icon)
{
    if (icon == nullptr || !ObjectPool_IsObjectActive(icon)) {
        return nullptr;
    }
    return static_cast<EmoteWork *>(ObjectPool_GetObjectWork(icon));
}

} // namespace

void *EmoteResource_New(FieldEffectManager *manager)
{
    auto *resource =
        static_cast<EmoteResource *>(FieldEffectManager_AllocFilled(manager, sizeof(EmoteResource), 0, 0));
    if (resource != nullptr) {
        resource->manager = manager;
    }
    return resource;
}

void EmoteResource_Free(void *data)
{
    auto *resource = static_cast<EmoteResource *>(data);
    if (resource == nullptr) {
        return;
    }
    // Both sets: a set left loaded here would outlive its store.
    if (resource->loaded[0] != 0) {
        UnloadIconSet(resource, 0);
    }
    if (resource->loaded[1] != 0) {
        UnloadIconSet(resource, 1);
    }
    FieldEffectManager_FreeBlock(resource);
}

// The manager lookup gives null for a null object, so the object is not read below unless it
// exists. Only a delayed value of exactly 1 picks the delayed form.
PoolObject *FieldEffect_AddEmote(MapObject *object, u32 set, s32 sound, s32 delayed)
{
    FieldEffect_Log(FIELD_EFFECT_EMOTE, object, static_cast<s32>(set), delayed);
    FieldEffectManager *manager = FieldEffectManager_FromMapObject(object);
    if (manager == nullptr || set >= EMOTE_SET_COUNT
        || !FieldEffectManager_IsKindLoaded(manager, FIELD_EFFECT_KIND_EMOTE)) {
        return nullptr;
    }
    auto *resource = static_cast<EmoteResource *>(FieldEffectManager_GetKindResource(manager, FIELD_EFFECT_KIND_EMOTE));
    if (resource == nullptr) {
        return nullptr;
    }
    EmoteContext context { set, manager, resource, object };
    return FieldEffectManager_AddObject(manager, delayed == 1 ? &kDelayedTemplate : &kImmediateTemplate,
        &object->position, sound, &context, MapObject_TaskPriority(object, 1));
}

// A null or ended icon counts as done, so a script waiting on an icon that was never made does not
// wait forever.
int FieldEffect_IsEmoteDone(PoolObject *icon)
{
    const EmoteWork *work = WorkOf(icon);
    return work == nullptr || work->done != 0 ? 1 : 0;
}

// Hiding does not stop the updates: the icon still runs through its stand and reports done.
void FieldEffect_HideEmote(PoolObject *icon)
{
    if (EmoteWork *work = WorkOf(icon)) {
        work->hidden = 1;
        if (work->actor != nullptr) {
            Actor3D_SetDrawFlag(work->actor, 0);
        }
    }
}

void FieldEffect_SetEmoteFogOff(FieldSystem *fieldSystem, u32 fogOff)
{
    FieldEffectManager *manager = fieldSystem != nullptr ? FieldSystem_GetFieldEffects(fieldSystem) : nullptr;
    if (manager == nullptr || !FieldEffectManager_IsKindLoaded(manager, FIELD_EFFECT_KIND_EMOTE)) {
        return;
    }
    if (auto *resource =
            static_cast<EmoteResource *>(FieldEffectManager_GetKindResource(manager, FIELD_EFFECT_KIND_EMOTE))) {
        // MakeActor compares with exactly 1, so other values leave the fog bit as the model has
        // it.
        resource->fogOff = static_cast<u8>(fogOff);
    }
}

s32 EmoteEffect_GetOffsetY(PoolObject *icon)
{
    const EmoteWork *work = WorkOf(icon);
    return work != nullptr ? work->offset.y : 0;
}

Actor3D *EmoteEffect_GetActor(PoolObject *icon)
{
    const EmoteWork *work = WorkOf(icon);
    return work != nullptr ? work->actor : nullptr;
}
