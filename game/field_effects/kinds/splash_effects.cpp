/*
 * Loads and frees the files of seven effect kinds and puts their effects in the manager's object
 * pool. Each Add function fills a context on its own stack, the template's init copies it into the
 * effect's work, and from then on update decides when the effect ends while draw places it.
 * Splashes step a plain model, four kinds share one set of actor callbacks that branch on a kind
 * row, and the patch change counts its live effects to know when to load and free its files. A
 * kind has to be loaded in the manager before an Add for it gives anything but null.
 */
#include "game/field_effects/kinds/splash_effects.h"

#include "game/field/objects/map_object.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/graphics/object_pool.h"
#include "game/graphics/scene3d/actor3d.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/system/frame/debug_assert.h"

#include <cstring>

namespace {

constexpr s32 kOne = FX_ONE;
// A tile is 16 units wide in 20.12, so tile n starts at 16 * n units and its centre is 8 units
// further on.
constexpr s32 kTile = 16 * kOne;
constexpr u32 kKeepFile = 1;
constexpr u32 kLandingExtraCount = 3;

// One row holds all that LoadActorSet needs to build an actor resource and FreeActorSet needs to
// undo it. The keys are what later calls look things up by; the members are used for loading, and
// texAnimMember also decides whether the row owns its texture animation.
struct ActorSetRow {
    u32 modelKey, modelMember;
    u32 texAnimKey, texAnimMember; // member 0: the key is another kind's
    u32 textureKey, textureMember;
    u32 actorId;
    const Actor3DAnimRange *range;
};

constexpr Actor3DAnimRange kTileLoopRange[] = { { 0, 12, 1 } };
constexpr Actor3DAnimRange kMarkRange[] = { { 0, 1, 1 } };
constexpr Actor3DAnimRange kNineRange[] = { { 0, 9, 1 } };
constexpr Actor3DAnimRange kSevenRange[] = { { 0, 7, 1 } };

constexpr ActorSetRow kTileLoopSet { 3, 86, 2, 174, 2, 5, 3, kTileLoopRange };
constexpr ActorSetRow kMarkSet { 4, 87, 0, 0, 3, 6, 4, kMarkRange };
constexpr ActorSetRow kLandingSet { 6, 88, 6, 175, 7, 7, 8, kNineRange };
constexpr ActorSetRow kActionSet { 9, 107, 9, 180, 10, 12, 11, kSevenRange };
constexpr ActorSetRow kPatchSet { 11, 109, 11, 181, 12, 14, 13, kNineRange };
// Pairs of model key and model member. Row n belongs with kLandingExtraActors[n] and is landing
// index n + 1 in FieldEffect_AddLandingAt, so the two tables must keep the same order.
constexpr u32 kLandingExtraModels[kLandingExtraCount][2] = { { 12, 159 }, { 13, 157 }, { 14, 158 } };
constexpr u32 kLandingExtraActors[kLandingExtraCount] = { 14, 15, 16 };
// Indexed by the landing index itself: 0 is the ordinary landing and 1-3 are the extras. Indexes 1
// and 2 mirror each other at 11 units to either side, and 3 sits 32 units up over the centre.
constexpr FixedVec3 kLandingOffsets[4] = {
    { 0, 0, 8 * kOne },
    { 11 * kOne, 14 * kOne, 17 * kOne },
    { -11 * kOne, 14 * kOne, 17 * kOne },
    { 0, 32 * kOne, 8 * kOne },
};
// Animation step per update for each pass, indexed by PatchWork::pass. Passes 0, 1 and 4 advance
// one frame at a time, passes 2 and 3 two frames.
constexpr s32 kPassSpeeds[PATCH_CHANGE_PASSES] = { kOne, kOne, 2 * kOne, 2 * kOne, kOne };

// The actor resource comes last because it is created from the keys of the model, texture
// animation and texture loaded just before it.
void LoadActorSet(FieldEffectManager *manager, const ActorSetRow &row)
{
    FieldEffectManager_LoadModel(manager, row.modelKey, row.modelMember);
    // kMarkSet has member 0 here, so nothing is loaded for it, yet its texAnimKey still goes into
    // the actor resource below.
    if (row.texAnimMember != 0) {
        FieldEffectManager_LoadTexAnim(manager, row.texAnimKey, row.texAnimMember);
    }
    FieldEffectManager_LoadTextureIfPresent(manager, row.textureKey, row.textureMember, kKeepFile);
    FieldEffectManager_CreateActorResourceIfLoaded(manager, row.actorId, row.modelKey, row.texAnimKey, row.textureKey, 0,
        row.range);
}

void FreeActorSet(FieldEffectManager *manager, const ActorSetRow &row)
{
    FieldEffectManager_FreeModelIfLoaded(manager, row.modelKey);
    // The same test as in LoadActorSet keeps a row from freeing a texture animation that it did
    // not load.
    if (row.texAnimMember != 0) {
        FieldEffectManager_FreeTexAnimIfLoaded(manager, row.texAnimKey);
    }
    FieldEffectManager_FreeTextureIfLoaded(manager, row.textureKey);
    FieldEffectManager_ReleaseActorResourceIfLoaded(manager, row.actorId);
}

// The results of the loads are not checked here: the block is returned even if a file is missing,
// and each effect copes with a null actor later. extrasLoaded is not set either, so it depends on
// the block being filled with zero.
ActorAnimResource *NewActorResource(FieldEffectManager *manager, const ActorSetRow &row)
{
    auto *resource =
        static_cast<ActorAnimResource *>(FieldEffectManager_AllocFilled(manager, sizeof(ActorAnimResource), 0, 0));
    if (resource == nullptr) {
        return nullptr;
    }
    resource->manager = manager;
    LoadActorSet(manager, row);
    return resource;
}

// The row must be the one the resource was created with, since the block does not record it. A
// null resource is accepted and does nothing.
void FreeActorResource(void *data, const ActorSetRow &row)
{
    auto *resource = static_cast<ActorAnimResource *>(data);
    if (resource == nullptr) {
        return;
    }
    FreeActorSet(resource->manager, row);
    FieldEffectManager_FreeBlock(resource);
}

// An adopted object is identified by its flag field in place of mapId. The result is stored when
// an effect starts and later handed to MapObject_MatchesIds.
u32 MapIdOf(const MapObject *object)
{
    return MapObject_HasStatus(object, MAP_OBJECT_ADOPTED) ? object->flag : object->mapId;
}

// Gives the middle of the object's tile, not its momentary position: x = 5 gives 5 * 16 + 8 = 88
// units even while the object is between tiles. Only the height is taken from the live position.
FixedVec3 TileCentre(const MapObject *object)
{
    return { object->x * kTile + kTile / 2, object->position.y, object->z * kTile + kTile / 2 };
}

FixedVec3 Plus(FixedVec3 at, const FixedVec3 &offset)
{
    return { at.x + offset.x, at.y + offset.y, at.z + offset.z };
}

// ---- splashes

struct SplashWork {
    AnimResource anim;
    RenderObject renderObj;
};

// Both splash kinds use this with different members, and SplashResource_Free serves both. Missing
// files are left for SplashInit to notice.
SplashResource *NewSplash(FieldEffectManager *manager, u32 modelMember, u32 animMember)
{
    auto *resource =
        static_cast<SplashResource *>(FieldEffectManager_AllocFilled(manager, sizeof(SplashResource), 0, 0));
    if (resource == nullptr) {
        return nullptr;
    }
    resource->manager = manager;
    FieldEffectManager_LoadRenderModel(manager, &resource->model, 0, modelMember, 0);
    FieldEffectManager_LoadRenderAnim(manager, &resource->anim, 0, animMember, 0);
    return resource;
}

// Each splash binds its own animation and render object to the shared model, so that several
// splashes can be at different frames. The work must arrive zeroed, because the early return
// leaves animObject and renderObj.model as they were.
int SplashInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<SplashWork *>(workData);
    const auto *context = static_cast<const FieldEffectContext *>(ObjectPool_GetObjectContext(effect));
    auto *resource = static_cast<SplashResource *>(context->resource);
    // With either file missing nothing is bound and the init still returns 1. SplashDraw then
    // skips the null model, and the first SplashUpdate removes the effect.
    if (resource->model.model == nullptr || resource->anim.animation == nullptr) {
        return 1;
    }
    FieldEffectManager_BindRenderAnim(context->manager, &work->anim, &resource->model, &resource->anim, 0);
    std::memset(&work->renderObj, 0, sizeof work->renderObj);
    RenderObject_Init(&work->renderObj, resource->model.model);
    if (work->anim.animObject != nullptr) {
        RenderObject_AddAnimObject(&work->renderObj, work->anim.animObject);
    }
    return 1;
}

void SplashDelete(PoolObject *, void *workData)
{
    AnimResource_Free(&static_cast<SplashWork *>(workData)->anim);
}

void SplashUpdate(PoolObject *effect, void *workData)
{
    auto *work = static_cast<SplashWork *>(workData);
    // Without an animation there is nothing to play: the splash ends.
    if (work->anim.animObject == nullptr || AnimResource_HasEnded(&work->anim)) {
        ObjectPool_RemoveObject(effect);
        return;
    }
    AnimResource_Step(&work->anim, kOne, 0);
}

void SplashDraw(PoolObject *effect, void *workData)
{
    auto *work = static_cast<SplashWork *>(workData);
    if (work->renderObj.model == nullptr) {
        return;
    }
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    Model3D_DrawAt(&work->renderObj, &at);
}

constexpr ObjectPoolTemplate kSplashTemplate =
    ObjectPool_MakeTemplate<SplashWork>(SplashInit, SplashDelete, SplashUpdate, SplashDraw);

// zLift is a 20.12 distance towards positive z: the ordinary splash passes one unit, the deep one
// 0.
PoolObject *AddSplash(MapObject *object, u32 kind, s32 tileX, s32 tileY, s32 tileZ, s32 zLift)
{
    FieldEffectManager *manager = FieldEffectManager_FromMapObject(object);
    if (manager == nullptr || !FieldEffectManager_IsKindLoaded(manager, kind)) {
        return nullptr;
    }
    // The height comes from the object's previousY in steps of 8 units, less 8: previousY = 3
    // gives 16 units. Sideways the splash is centred on the given tile, so tileX = 3 gives 3 * 16
    // + 8 = 56 units.
    const FixedVec3 at { tileX * kTile + kTile / 2, (8 * object->previousY - 8) * kOne,
        tileZ * kTile + kTile / 2 + (8 * tileY) / 4096 + zLift };
    FieldEffectContext context { MapObject_GetFieldSystem(object), manager,
        FieldEffectManager_GetKindResource(manager, kind), object };
    return FieldEffectManager_AddObject(manager, &kSplashTemplate, &at, 0, &context,
        MapObject_TaskPriority(object, 2));
}

// ---- actor animations (kinds 21, 22, 23, 27)

enum ActorKindId : u32 {
    // These values index kActorKinds as well as selecting the branch in ActorUpdate and ActorDraw,
    // so a new id needs its row at the same position in that table.
    ACTOR_TILE_LOOP,
    ACTOR_OBJECT_MARK,
    ACTOR_LANDING,
    ACTOR_ACTION,
};

struct ActorKind {
    u32 kind;
    u32 id;
    // Whole frames, compared with the actor's relative frame in ReachedLast.
    s32 lastFrame;
};

// Rows stand in ActorKindId order. Each lastFrame equals the second number of the range its actors
// are created with (12, 1, 9 and 7), and the two must be changed together. The object mark's value
// is not consulted, since that branch never calls ReachedLast.
constexpr ActorKind kActorKinds[] = {
    { FIELD_EFFECT_KIND_TILE_LOOP, ACTOR_TILE_LOOP, 12 },
    { FIELD_EFFECT_KIND_OBJECT_MARK, ACTOR_OBJECT_MARK, 1 },
    { FIELD_EFFECT_KIND_LANDING, ACTOR_LANDING, 9 },
    { FIELD_EFFECT_KIND_ACTION_ANIM, ACTOR_ACTION, 7 },
};

// Lives on the stack of AddActorEffect, so ActorInit copies its fields. The kind pointer may be
// kept because it points into the constant kActorKinds table.
struct ActorContext {
    const ActorKind *kind;
    u32 actorId;
    FieldEffectManager *manager;
    MapObject *object;
};

// graphicsId, localId and mapId are a snapshot from the start of the effect. They are compared
// with the live object to find out whether the pointer still stands for the same object.
struct ActorWork {
    u32 graphicsId;
    u32 localId;
    u32 mapId;
    s32 parameter;
    const ActorKind *kind;
    FieldEffectManager *manager;
    MapObject *object;
    Actor3D *actor;
};

// A non-null pointer alone does not prove that the object is still the one the effect was made
// for, so the saved ids are checked as well. The object mark uses only this test and so survives a
// change of graphics.
bool SameIds(const ActorWork *work)
{
    return work->object != nullptr && MapObject_MatchesIds(work->object, work->localId, work->mapId);
}

// Stricter than SameIds: a change of the effective graphics id also counts as another object. The
// tile loop uses this and ends when its object changes appearance.
bool SameObject(const ActorWork *work)
{
    return SameIds(work) && MapObject_GetEffectiveGraphicsId(work->object) == work->graphicsId;
}

int ActorInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<ActorWork *>(workData);
    const auto *context = static_cast<const ActorContext *>(ObjectPool_GetObjectContext(effect));
    work->kind = context->kind;
    work->manager = context->manager;
    work->object = context->object;
    work->parameter = ObjectPool_GetObjectParameter(effect);
    work->graphicsId = MapObject_GetEffectiveGraphicsId(work->object);
    work->localId = work->object->localId;
    work->mapId = MapIdOf(work->object);
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    // The actor stays null if its resource did not load. The effect is still created, and
    // ReachedLast treats the null as a finished animation.
    work->actor = FieldEffectManager_AddActorIfLoaded(work->manager, context->actorId, &at);
    return 1;
}

void ActorDelete(PoolObject *, void *workData)
{
    auto *work = static_cast<ActorWork *>(workData);
    if (work->actor != nullptr) {
        Actor3D_Remove(work->actor);
        work->actor = nullptr;
    }
}

// Frames are 20.12, so a landing is finished once the relative frame is at least 9 * 4096 = 36864.
// The comparison is not for equality, so a step past the last frame also ends it.
bool ReachedLast(const ActorWork *work)
{
    return work->actor == nullptr
        || static_cast<s32>(Actor3D_GetAnimRelativeFrame(work->actor)) >= work->kind->lastFrame * kOne;
}

// The parameter selects how long the loop lives. With 0 it plays once; with 1 it repeats while the
// object keeps MAP_OBJECT_TILE_EFFECT_MADE; with another value it repeats until the object goes
// away or changes.
void TileLoopUpdate(PoolObject *effect, ActorWork *work)
{
    const bool onTile = work->parameter != 1 || MapObject_HasStatus(work->object, MAP_OBJECT_TILE_EFFECT_MADE);
    if (!SameObject(work) || !onTile) {
        ObjectPool_RemoveObject(effect);
        return;
    }
    Actor3D_AdvanceAnim(work->actor, kOne);
    if (!ReachedLast(work)) {
        return;
    }
    // A missing actor ends the effect for every parameter, as there is nothing to rewind.
    if (work->parameter == 0 || work->actor == nullptr) {
        ObjectPool_RemoveObject(effect);
        return;
    }
    Actor3D_SetAnimRelativeFrame(work->actor, 0);
}

void ActorUpdate(PoolObject *effect, void *workData)
{
    auto *work = static_cast<ActorWork *>(workData);
    switch (work->kind->id) {
    case ACTOR_TILE_LOOP:
        TileLoopUpdate(effect, work);
        return;
    // The mark has no animation to advance: it stays until its object's ids stop matching.
    case ACTOR_OBJECT_MARK:
        if (!SameIds(work)) {
            ObjectPool_RemoveObject(effect);
        }
        return;
    // Landings and action animations play once from where they were placed and do not look at the
    // object again, so they finish even if it goes away.
    default:
        Actor3D_AdvanceAnim(work->actor, kOne);
        if (ReachedLast(work)) {
            ObjectPool_RemoveObject(effect);
        }
        return;
    }
}

// This only moves the actor; no model is drawn here. The tile loop and the mark are placed afresh
// from the object at each call, while the others keep the position stored in the pool.
void ActorDraw(PoolObject *effect, void *workData)
{
    auto *work = static_cast<ActorWork *>(workData);
    FixedVec3 at {};
    switch (work->kind->id) {
    case ACTOR_TILE_LOOP:
        // The object is tested again here because it can go away or change after the last update,
        // and its position is read just below.
        if (!SameObject(work)) {
            ObjectPool_RemoveObject(effect);
            return;
        }
        at = Plus(work->object->position, { 0, 0, 8 * kOne });
        break;
    case ACTOR_OBJECT_MARK:
        if (!SameIds(work)) {
            ObjectPool_RemoveObject(effect);
            return;
        }
        // Adding spriteOffset keeps the mark with the sprite when the sprite is shifted from the
        // object's position.
        at = Plus(Plus(work->object->position, work->object->spriteOffset), { 0, 0, 12 * kOne });
        break;
    case ACTOR_ACTION:
        ObjectPool_GetObjectPosition(effect, &at);
        // The action animation gets its 8 units of z here, whereas the landing already has them
        // from kLandingOffsets when it is added.
        at.z += 8 * kOne;
        break;
    default:
        ObjectPool_GetObjectPosition(effect, &at);
        break;
    }
    Actor3D_SetPosition(work->actor, &at);
}

constexpr ObjectPoolTemplate kActorTemplate =
    ObjectPool_MakeTemplate<ActorWork>(ActorInit, ActorDelete, ActorUpdate, ActorDraw);

// The kind must be a row of kActorKinds, since the effect keeps its address. The actor id is
// separate from the kind because one landing kind serves four different actors.
PoolObject *AddActorEffect(MapObject *object, const ActorKind &kind, u32 actorId, const FixedVec3 &at, s32 parameter)
{
    FieldEffectManager *manager = FieldEffectManager_FromMapObject(object);
    if (manager == nullptr || !FieldEffectManager_IsKindLoaded(manager, kind.kind)) {
        return nullptr;
    }
    ActorContext context { &kind, actorId, manager, object };
    return FieldEffectManager_AddObject(manager, &kActorTemplate, &at, parameter, &context,
        MapObject_TaskPriority(object, 2));
}

// ---- patch change (kind 28)

struct PatchContext {
    FieldEffectManager *manager;
    PatchChangeResource *resource;
    MapObject *object;
};

// PatchInit does not set pass or passDone, so the work must arrive zeroed for the effect to start
// at pass 0.
struct PatchWork {
    u32 passDone;
    s32 pass;
    FieldEffectManager *manager;
    PatchChangeResource *resource;
    MapObject *object;
    Actor3D *actor;
};

int PatchInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<PatchWork *>(workData);
    const auto *context = static_cast<const PatchContext *>(ObjectPool_GetObjectContext(effect));
    work->manager = context->manager;
    work->resource = context->resource;
    work->object = context->object;
    // The first live effect loads the set for all that follow. This has to happen before the actor
    // is added and before the count goes up.
    if (work->resource->liveCount == 0) {
        LoadActorSet(work->manager, kPatchSet);
        work->resource->loaded = 1;
    }
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    work->actor = FieldEffectManager_AddActorIfLoaded(work->manager, kPatchSet.actorId, &at);
    work->resource->liveCount++;
    return 1;
}

// The actor is removed before the count drops, so the set is freed only when no patch actor uses
// it any more. The shared resource is written here, which means these effects must be deleted
// before PatchChangeResource_Free releases it.
void PatchDelete(PoolObject *, void *workData)
{
    auto *work = static_cast<PatchWork *>(workData);
    if (work->actor != nullptr) {
        Actor3D_Remove(work->actor);
        work->actor = nullptr;
    }
    PatchChangeResource *resource = work->resource;
    // A count of zero or less means that inits and deletes are out of balance. Stopping here keeps
    // the set from being freed twice.
    if (resource->liveCount <= 0) {
        Debug_AssertFailed();
        return;
    }
    if (--resource->liveCount == 0 && resource->loaded != 0) {
        FreeActorSet(work->manager, kPatchSet);
        resource->loaded = 0;
    }
}

// A finished pass is only flagged, and the next update starts the following one, so the last frame
// of a pass can be drawn before the rewind. Without an actor the effect still counts through its
// passes: updates 1 to 5 each flag one, and update 6 raises pass to 5 and removes the effect.
void PatchUpdate(PoolObject *effect, void *workData)
{
    auto *work = static_cast<PatchWork *>(workData);
    if (work->passDone != 0) {
        work->passDone = 0;
        // Leaving here when pass reaches PATCH_CHANGE_PASSES also keeps the kPassSpeeds lookup
        // below within its five entries.
        if (++work->pass >= static_cast<s32>(PATCH_CHANGE_PASSES)) {
            ObjectPool_RemoveObject(effect);
            return;
        }
        Actor3D_SetAnimFrame(work->actor, 0);
    }
    // Without an actor each pass ends at once.
    if (work->actor == nullptr || Actor3D_AdvanceAnim(work->actor, kPassSpeeds[work->pass]) != 0) {
        work->passDone = 1;
    }
}

void PatchDraw(PoolObject *effect, void *workData)
{
    auto *work = static_cast<PatchWork *>(workData);
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    Actor3D_SetPosition(work->actor, &at);
}

constexpr ObjectPoolTemplate kPatchTemplate =
    ObjectPool_MakeTemplate<PatchWork>(PatchInit, PatchDelete, PatchUpdate, PatchDraw);

} // namespace

void *SplashResource_New(FieldEffectManager *manager)
{
    return NewSplash(manager, 15, 160);
}

void *DeepSplashResource_New(FieldEffectManager *manager)
{
    return NewSplash(manager, 16, 161);
}

// Releases what NewSplash loaded, for either splash kind; the block goes last because both
// resources are stored inside it.
void SplashResource_Free(void *data)
{
    auto *resource = static_cast<SplashResource *>(data);
    if (resource == nullptr) {
        return;
    }
    AnimResource_Free(&resource->anim);
    ModelResource_Free(&resource->model);
    FieldEffectManager_FreeBlock(resource);
}

void *TileLoopResource_New(FieldEffectManager *manager)
{
    return NewActorResource(manager, kTileLoopSet);
}

void TileLoopResource_Free(void *resource)
{
    FreeActorResource(resource, kTileLoopSet);
}

void *ObjectMarkResource_New(FieldEffectManager *manager)
{
    return NewActorResource(manager, kMarkSet);
}

void ObjectMarkResource_Free(void *resource)
{
    FreeActorResource(resource, kMarkSet);
}

void *LandingResource_New(FieldEffectManager *manager)
{
    return NewActorResource(manager, kLandingSet);
}

// The extras borrow the texture and texture animation of kLandingSet, so only their models and
// actor resources are released here. FreeActorResource then frees the shared part and the block,
// which is why it must come after the loop has read the resource.
void LandingResource_Free(void *data)
{
    auto *resource = static_cast<ActorAnimResource *>(data);
    if (resource != nullptr && resource->extrasLoaded != 0) {
        for (u32 n = 0; n < kLandingExtraCount; n++) {
            FieldEffectManager_FreeModelIfLoaded(resource->manager, kLandingExtraModels[n][0]);
            FieldEffectManager_ReleaseActorResourceIfLoaded(resource->manager, kLandingExtraActors[n]);
        }
    }
    FreeActorResource(data, kLandingSet);
}

void *ActionAnimResource_New(FieldEffectManager *manager)
{
    return NewActorResource(manager, kActionSet);
}

void ActionAnimResource_Free(void *resource)
{
    FreeActorResource(resource, kActionSet);
}

// No files are loaded here: PatchInit does that when the first effect starts. liveCount and loaded
// are expected to be zero from the fill.
void *PatchChangeResource_New(FieldEffectManager *manager)
{
    auto *resource =
        static_cast<PatchChangeResource *>(FieldEffectManager_AllocFilled(manager, sizeof(PatchChangeResource), 0, 0));
    if (resource != nullptr) {
        resource->manager = manager;
    }
    return resource;
}

void PatchChangeResource_Free(void *data)
{
    auto *resource = static_cast<PatchChangeResource *>(data);
    if (resource == nullptr) {
        return;
    }
    // Normally the last PatchDelete has already freed the set and cleared loaded; this covers a
    // set that is still marked as loaded.
    if (resource->loaded != 0) {
        FreeActorSet(resource->manager, kPatchSet);
    }
    FieldEffectManager_FreeBlock(resource);
}

PoolObject *FieldEffect_AddSplash(MapObject *object, s32 tileX, s32 tileY, s32 tileZ)
{
    // Logging comes before the checks, so a request that ends up making nothing is logged too.
    FieldEffect_Log(FIELD_EFFECT_SPLASH, object, 0, 0, tileX, tileY, tileZ);
    return object != nullptr ? AddSplash(object, FIELD_EFFECT_KIND_SPLASH, tileX, tileY, tileZ, kOne) : nullptr;
}

PoolObject *FieldEffect_AddDeepSplash(MapObject *object, s32 tileX, s32 tileY, s32 tileZ)
{
    FieldEffect_Log(FIELD_EFFECT_SPLASH_DEEP, object, 0, 0, tileX, tileY, tileZ);
    return object != nullptr ? AddSplash(object, FIELD_EFFECT_KIND_SPLASH_DEEP, tileX, tileY, tileZ, 0) : nullptr;
}

PoolObject *FieldEffect_AddTileLoop(MapObject *object, s32 parameter)
{
    FieldEffect_Log(FIELD_EFFECT_TILE_LOOP, object, parameter, 0);
    if (object == nullptr) {
        return nullptr;
    }
    // The position is only a placeholder at the origin; ActorDraw puts the actor at the object.
    // FieldEffect_AddObjectMark does the same.
    return AddActorEffect(object, kActorKinds[ACTOR_TILE_LOOP], kTileLoopSet.actorId, FixedVec3 {}, parameter);
}

PoolObject *FieldEffect_AddObjectMark(MapObject *object)
{
    FieldEffect_Log(FIELD_EFFECT_OBJECT_MARK, object, 0, 0);
    if (object == nullptr) {
        return nullptr;
    }
    return AddActorEffect(object, kActorKinds[ACTOR_OBJECT_MARK], kMarkSet.actorId, FixedVec3 {}, 0);
}

PoolObject *FieldEffect_AddLanding(MapObject *object)
{
    FieldEffect_Log(FIELD_EFFECT_LANDING, object, 0, 0);
    if (object == nullptr) {
        return nullptr;
    }
    return AddActorEffect(object, kActorKinds[ACTOR_LANDING], kLandingSet.actorId,
        Plus(TileCentre(object), kLandingOffsets[0]), 0);
}

// Index 0 is the ordinary landing and works without the extras; 1-3 need an earlier
// FieldEffect_LoadLandingExtras. Index 2, for example, uses actor 15 from kLandingExtraActors[1],
// at 11 units to the negative x side, 14 up and 17 along z from the tile centre.
PoolObject *FieldEffect_AddLandingAt(MapObject *object, s32 index)
{
    FieldEffect_Log(FIELD_EFFECT_LANDING, object, index, 1);
    FieldEffectManager *manager = FieldEffectManager_FromMapObject(object);
    if (manager == nullptr || index < 0 || index > 3 || !FieldEffectManager_IsKindLoaded(manager, 23)) {
        return nullptr;
    }
    const auto *resource =
        static_cast<const ActorAnimResource *>(FieldEffectManager_GetKindResource(manager, FIELD_EFFECT_KIND_LANDING));
    if (index > 0 && (resource == nullptr || resource->extrasLoaded == 0)) {
        Debug_AssertFailed();
        return nullptr;
    }
    const u32 actorId = index == 0 ? kLandingSet.actorId : kLandingExtraActors[index - 1];
    return AddActorEffect(object, kActorKinds[ACTOR_LANDING], actorId, Plus(TileCentre(object), kLandingOffsets[index]),
        index);
}

// Repeated calls do nothing once extrasLoaded is set. The landing kind must already be loaded,
// because the extra actors are built with its texture and texture animation keys.
void FieldEffect_LoadLandingExtras(FieldEffectManager *manager)
{
    if (!FieldEffectManager_IsKindLoaded(manager, FIELD_EFFECT_KIND_LANDING)) {
        return;
    }
    auto *resource =
        static_cast<ActorAnimResource *>(FieldEffectManager_GetKindResource(manager, FIELD_EFFECT_KIND_LANDING));
    if (resource == nullptr || resource->extrasLoaded != 0) {
        return;
    }
    for (u32 n = 0; n < kLandingExtraCount; n++) {
        FieldEffectManager_LoadModel(manager, kLandingExtraModels[n][0], kLandingExtraModels[n][1]);
        FieldEffectManager_CreateActorResourceIfLoaded(manager, kLandingExtraActors[n], kLandingExtraModels[n][0],
            kLandingSet.texAnimKey, kLandingSet.textureKey, 0, kNineRange);
    }
    // This records that the loads were made, not that each one succeeded. It lets
    // FieldEffect_AddLandingAt accept 1-3 and tells LandingResource_Free to release the extras.
    resource->extrasLoaded = 1;
}

PoolObject *FieldEffect_AddActionAnim(MapObject *object)
{
    FieldEffect_Log(FIELD_EFFECT_ACTION_ANIM, object, 0, 0);
    if (object == nullptr) {
        return nullptr;
    }
    return AddActorEffect(object, kActorKinds[ACTOR_ACTION], kActionSet.actorId, TileCentre(object), 0);
}

PoolObject *FieldEffect_AddPatchChange(MapObject *object)
{
    FieldEffect_Log(FIELD_EFFECT_PATCH_CHANGE, object, 0, 0);
    FieldEffectManager *manager = FieldEffectManager_FromMapObject(object);
    if (manager == nullptr || !FieldEffectManager_IsKindLoaded(manager, FIELD_EFFECT_KIND_PATCH_CHANGE)) {
        return nullptr;
    }
    PatchContext context { manager,
        static_cast<PatchChangeResource *>(FieldEffectManager_GetKindResource(manager, FIELD_EFFECT_KIND_PATCH_CHANGE)),
        object };
    if (context.resource == nullptr) {
        return nullptr;
    }
    // The draw position is read once, so the patch animation stays where it began even if the
    // object moves afterwards.
    FixedVec3 at {};
    MapObject_GetDrawPosition(object, &at);
    at.z += 8 * kOne;
    return FieldEffectManager_AddObject(manager, &kPatchTemplate, &at, 0, &context, 255);
}

// The work is read as ActorWork without a check of the effect's type, so pass only effects made
// through AddActorEffect, not splashes or patch changes. Null can also mean that the actor did not
// load.
Actor3D *ActorAnimEffect_GetActor(PoolObject *effect)
{
    if (effect == nullptr || !ObjectPool_IsObjectActive(effect)) {
        return nullptr;
    }
    return static_cast<const ActorWork *>(ObjectPool_GetObjectWork(effect))->actor;
}

// Valid only for patch change effects, whose pass runs from 0 to 4 while they are active.
s32 PatchChangeEffect_GetPass(PoolObject *effect)
{
    if (effect == nullptr || !ObjectPool_IsObjectActive(effect)) {
        return -1;
    }
    return static_cast<const PatchWork *>(ObjectPool_GetObjectWork(effect))->pass;
}
