/*
 * Draws models for map objects: one per graphics id, a patch picked by growth and value, an
 * animation that plays out as an object ends, and a model fixed to a tile. Each kind has a
 * resource that owns its loaded models and pooled effects that draw from it, so the resource must
 * outlive them. Add functions fill a Context that Add completes and the init copies. Models by
 * graphics id need FieldEffect_InitObjectModels after the resource is made, or lookups find
 * nothing.
 */
#include "game/field_effects/kinds/object_models.h"

#include "game/field/objects/map_object.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/graphics/object_pool.h"
#include "game/field_events/berries/berry_patches.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/system/frame/debug_assert.h"


namespace {

constexpr s32 kOne = FX_ONE;
constexpr s32 kTile = 16 * kOne;

// Each row pairs a graphics id with the archive member of its model: id 91 loads member 69.
constexpr u32 kObjectModels[OBJECT_MODEL_COUNT][2] = {
    { 91, 69 }, { 92, 70 }, { 93, 71 }, { 94, 72 }, { 95, 73 }, { 96, 74 }, { 183, 79 }, { 209, 110 }, { 262, 149 },
};
// Indexed by value level: level 0 draws member 77 and level 2 member 75.
constexpr u32 kPatchMembers[3] = { 77, 76, 75 };
constexpr u32 kObjectAnimModel = 78;
constexpr u32 kObjectAnimAnim = 165;
constexpr u32 kTileMembers[TILE_MODEL_COUNT] = { 103, 104, 105, 106 };

// The ids saved at init go to MapObject_MatchesIds later, so this choice between flag and map id
// decides whether an adopted object is still recognised.
u32 MapIdOf(const MapObject *object)
{
    return MapObject_HasStatus(object, MAP_OBJECT_ADOPTED) ? object->flag : object->mapId;
}

// Catches a missing model at draw time: without the test a failed load would reach Model3D_DrawAt
// with no model.
void DrawIfLoaded(RenderObject *renderObj, const FixedVec3 &at)
{
    if (renderObj != nullptr && renderObj->model != nullptr) {
        Model3D_DrawAt(renderObj, &at);
    }
}

FixedVec3 WithSpriteOffset(const MapObject *object)
{
    return { object->position.x + object->spriteOffset.x, object->position.y + object->spriteOffset.y,
        object->position.z + object->spriteOffset.z };
}

template <typename Resource> Resource *NewResource(FieldEffectManager *manager)
{
    auto *resource = static_cast<Resource *>(FieldEffectManager_AllocFilled(manager, sizeof(Resource), 0, 0));
    if (resource != nullptr) {
        resource->manager = manager;
    }
    return resource;
}

// A resource holding one model and render object per archive member.
template <typename Resource, size_t N>
Resource *NewModelSet(FieldEffectManager *manager, const u32 (&members)[N])
{
    // A member list of the wrong length fails to compile rather than leaving models unloaded or
    // writing past the array.
    static_assert(N == sizeof(Resource::models) / sizeof(Resource::models[0]));
    auto *resource = NewResource<Resource>(manager);
    if (resource != nullptr) {
        for (size_t n = 0; n < N; n++) {
            FieldEffectManager_LoadRenderObject(manager, &resource->models[n], &resource->renderObjs[n], members[n], 0);
        }
    }
    return resource;
}

template <typename Resource> void FreeModelSet(void *data)
{
    auto *resource = static_cast<Resource *>(data);
    if (resource == nullptr) {
        return;
    }
    // The models lie inside the block, so they are released before it. A record left empty by a
    // failed load passes through ModelResource_Free without effect.
    for (ModelResource &model : resource->models) {
        ModelResource_Free(&model);
    }
    FieldEffectManager_FreeBlock(resource);
}

// What an add function hands to an init. Add fills manager, resource and object itself; offset,
// renderObj and index mean something just to the kinds that set them, and stay zero for the
// others.
struct Context {
    FieldEffectManager *manager;
    void *resource;
    MapObject *object;
    FixedVec3 offset;
    RenderObject *renderObj;
    u32 index;
};

// Takes context by value and completes its own copy, whose address goes to the pool. The copy ends
// with this call, so the init must read it at once.
PoolObject *Add(MapObject *object, u32 kind, const ObjectPoolTemplate *tmpl, const FixedVec3 &at, Context context,
    u32 priorityOffset)
{
    context.manager = FieldEffectManager_FromMapObject(object);
    if (context.manager == nullptr || !FieldEffectManager_IsKindLoaded(context.manager, kind)) {
        return nullptr;
    }
    context.resource = FieldEffectManager_GetKindResource(context.manager, kind);
    if (context.resource == nullptr) {
        return nullptr;
    }
    context.object = object;
    return FieldEffectManager_AddObject(context.manager, tmpl, &at, 0, &context,
        MapObject_TaskPriority(object, priorityOffset));
}

const Context &ContextOf(PoolObject *effect)
{
    return *static_cast<const Context *>(ObjectPool_GetObjectContext(effect));
}

// ---- object model (kind 29)

struct ObjectModelWork {
    u32 localId;
    u32 mapId;
    FixedVec3 offset;
    // Points into the resource's entry, so it is shared by all objects of this graphics id and not
    // freed here.
    RenderObject *renderObj;
    u32 graphicsId;
    FieldEffectManager *manager;
    MapObject *object;
};

int ObjectModelInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<ObjectModelWork *>(workData);
    const Context &context = ContextOf(effect);
    work->object = context.object;
    work->manager = context.manager;
    work->localId = work->object->localId;
    work->mapId = MapIdOf(work->object);
    work->graphicsId = context.index;
    work->renderObj = context.renderObj;
    work->offset = context.offset;
    return 1;
}

// Position, sprite offset and the add's own offset are summed anew each time: heights of 32, 2 and
// 1 units put the model at 35. An object whose ids no longer match ends the effect before its
// position is read.
void ObjectModelUpdate(PoolObject *effect, void *workData)
{
    auto *work = static_cast<ObjectModelWork *>(workData);
    if (!MapObject_MatchesIds(work->object, work->localId, work->mapId)) {
        ObjectPool_RemoveObject(effect);
        return;
    }
    FixedVec3 at = WithSpriteOffset(work->object);
    at.x += work->offset.x;
    at.y += work->offset.y;
    at.z += work->offset.z;
    ObjectPool_SetObjectPosition(effect, &at);
}

void ObjectModelDraw(PoolObject *effect, void *workData)
{
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    DrawIfLoaded(static_cast<ObjectModelWork *>(workData)->renderObj, at);
}

// No delete function, since the work owns nothing.
constexpr ObjectPoolTemplate kObjectModelTemplate =
    ObjectPool_MakeTemplate<ObjectModelWork>(ObjectModelInit, nullptr, ObjectModelUpdate, ObjectModelDraw);

// Also finds an unused entry, when asked for OBJECT_MODEL_FREE. With several matches the first is
// returned.
ObjectModelEntry *FindEntry(ObjectModelResource *resource, u32 graphicsId)
{
    for (ObjectModelEntry &entry : resource->entries) {
        if (entry.graphicsId == graphicsId) {
            return &entry;
        }
    }
    return nullptr;
}

// ---- patch (kind 12)

struct PatchWork {
    u32 localId;
    u32 mapId;
    u32 hidden;
    u32 modelIndex;
    FieldEffectManager *manager;
    PatchResource *resource;
    MapObject *object;
};

int PatchInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<PatchWork *>(workData);
    const Context &context = ContextOf(effect);
    work->manager = context.manager;
    work->resource = static_cast<PatchResource *>(context.resource);
    work->object = context.object;
    work->localId = work->object->localId;
    work->mapId = MapIdOf(work->object);
    // Hidden until the first update has tested the growth stage and chosen a model.
    work->hidden = 1;
    return 1;
}

void PatchUpdate(PoolObject *effect, void *workData)
{
    auto *work = static_cast<PatchWork *>(workData);
    MapObject *object = work->object;
    if (!MapObject_MatchesIds(object, work->localId, work->mapId)) {
        ObjectPool_RemoveObject(effect);
        return;
    }
    FieldSystem *fieldSystem = MapObject_GetFieldSystem(object);
    // A hidden object or growth stage 0 shows nothing; modelIndex and position then keep their old
    // values, which PatchDraw does not use.
    work->hidden = MapObject_HasStatus(object, MAP_OBJECT_HIDDEN) || BerryPatch_GetGrowthStage(fieldSystem, object) == 0
        ? 1
        : 0;
    if (work->hidden != 0) {
        return;
    }
    work->modelIndex = BerryPatch_GetValueLevel(fieldSystem, object);
    // Levels above 2 use the last of the three models: level 3 becomes 2, which keeps the index
    // inside renderObjs.
    if (work->modelIndex > 2) {
        work->modelIndex = 2;
    }
    ObjectPool_SetObjectPosition(effect, &object->position);
}

void PatchDraw(PoolObject *effect, void *workData)
{
    auto *work = static_cast<PatchWork *>(workData);
    if (work->hidden != 0) {
        return;
    }
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    DrawIfLoaded(&work->resource->renderObjs[work->modelIndex], at);
}

constexpr ObjectPoolTemplate kPatchTemplate =
    ObjectPool_MakeTemplate<PatchWork>(PatchInit, nullptr, PatchUpdate, PatchDraw);

// ---- object animation (kind 13)

struct ObjectAnimWork {
    u32 localId;
    u32 mapId;
    u32 finishing;
    FieldEffectManager *manager;
    ObjectAnimResource *resource;
    MapObject *object;
    // Each effect binds its own animation and render object over the shared model, so that one can
    // play out while others hold still.
    AnimResource anim;
    RenderObject renderObj;
};

int ObjectAnimInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<ObjectAnimWork *>(workData);
    const Context &context = ContextOf(effect);
    work->manager = context.manager;
    work->resource = static_cast<ObjectAnimResource *>(context.resource);
    work->object = context.object;
    work->localId = work->object->localId;
    work->mapId = MapIdOf(work->object);
    ObjectAnimResource *resource = work->resource;
    if (resource->model.model != nullptr) {
        // Without an animation the model is still drawn, but a finishing effect then ends at its
        // next update.
        if (resource->anim.animation != nullptr) {
            FieldEffectManager_BindRenderAnim(work->manager, &work->anim, &resource->model, &resource->anim, 0);
        }
        RenderObject_Init(&work->renderObj, resource->model.model);
        if (work->anim.animObject != nullptr) {
            RenderObject_AddAnimObject(&work->renderObj, work->anim.animObject);
        }
    }
    const FixedVec3 at = WithSpriteOffset(work->object);
    ObjectPool_SetObjectPosition(effect, &at);
    return 1;
}

// Frees this effect's binding; the animation file and model stay with the resource for other
// effects.
void ObjectAnimDelete(PoolObject *, void *workData)
{
    AnimResource_Free(&static_cast<ObjectAnimWork *>(workData)->anim);
}

// Has two states. Until FieldEffect_FinishObjectAnim is called it follows the object and the
// animation is not stepped; afterwards it stays at the last position, ignores the object, steps
// the animation and removes itself when that has ended.
void ObjectAnimUpdate(PoolObject *effect, void *workData)
{
    auto *work = static_cast<ObjectAnimWork *>(workData);
    if (work->finishing == 0) {
        if (!MapObject_MatchesIds(work->object, work->localId, work->mapId)) {
            ObjectPool_RemoveObject(effect);
            return;
        }
        const FixedVec3 at = WithSpriteOffset(work->object);
        ObjectPool_SetObjectPosition(effect, &at);
        return;
    }
    // The object is gone by now: only the animation is left to play.
    if (work->anim.animObject == nullptr || AnimResource_HasEnded(&work->anim)) {
        ObjectPool_RemoveObject(effect);
        return;
    }
    // The end is tested before the step, so an animation that ends with this step is removed at
    // the next update.
    AnimResource_Step(&work->anim, kOne, 0);
}

void ObjectAnimDraw(PoolObject *effect, void *workData)
{
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    DrawIfLoaded(&static_cast<ObjectAnimWork *>(workData)->renderObj, at);
}

constexpr ObjectPoolTemplate kObjectAnimTemplate =
    ObjectPool_MakeTemplate<ObjectAnimWork>(ObjectAnimInit, ObjectAnimDelete, ObjectAnimUpdate, ObjectAnimDraw);

// ---- tile model (kind 26)

struct TileModelWork {
    u32 localId;
    u32 mapId;
    u32 modelIndex;
    FieldEffectManager *manager;
    TileModelResource *resource;
    MapObject *object;
    RenderObject *renderObj;
};

int TileModelInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<TileModelWork *>(workData);
    const Context &context = ContextOf(effect);
    work->manager = context.manager;
    work->resource = static_cast<TileModelResource *>(context.resource);
    work->object = context.object;
    work->localId = work->object->localId;
    work->mapId = MapIdOf(work->object);
    work->modelIndex = context.index;
    // The index is not checked here; FieldEffect_AddTileModel has refused values from
    // TILE_MODEL_COUNT up.
    work->renderObj = &work->resource->renderObjs[context.index];
    return 1;
}

// Clears the link to this effect that the object keeps in its movement work. The ids are compared
// first because movementWork may by then hold another object's data.
void TileModelDelete(PoolObject *effect, void *workData)
{
    auto *work = static_cast<TileModelWork *>(workData);
    if (!MapObject_MatchesIds(work->object, work->localId, work->mapId)) {
        return;
    }
    // Cleared so that the movement type makes a new one when it needs it.
    PoolObject **link = reinterpret_cast<PoolObject **>(work->object->movementWork + TILE_MODEL_LINK_OFFSET);
    // A link that already points to a newer effect is left alone.
    if (*link == effect) {
        *link = nullptr;
    }
}

void TileModelDraw(PoolObject *effect, void *workData)
{
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    DrawIfLoaded(static_cast<TileModelWork *>(workData)->renderObj, at);
}

// No update function: the model stays on the tile where it was added, even when the object walks
// off.
constexpr ObjectPoolTemplate kTileModelTemplate =
    ObjectPool_MakeTemplate<TileModelWork>(TileModelInit, TileModelDelete, nullptr, TileModelDraw);

template <typename Work> Work *WorkOf(PoolObject *effect)
{
    if (effect == nullptr || !ObjectPool_IsObjectActive(effect)) {
        return nullptr;
    }
    return static_cast<Work *>(ObjectPool_GetObjectWork(effect));
}

} // namespace

void *ObjectModelResource_New(FieldEffectManager *manager)
{
    auto *resource = NewResource<ObjectModelResource>(manager);
    if (resource != nullptr) {
        resource->count = OBJECT_MODEL_COUNT;
        // Entries need the free mark from the start: FieldEffect_InitObjectModels looks for it to
        // claim an entry, and ObjectModelResource_Free uses it to skip unclaimed ones.
        for (ObjectModelEntry &entry : resource->entries) {
            entry.graphicsId = OBJECT_MODEL_FREE;
        }
    }
    return resource;
}

void ObjectModelResource_Free(void *data)
{
    auto *resource = static_cast<ObjectModelResource *>(data);
    if (resource == nullptr) {
        return;
    }
    for (ObjectModelEntry &entry : resource->entries) {
        if (entry.graphicsId != OBJECT_MODEL_FREE) {
            ModelResource_Free(&entry.model);
        }
    }
    FieldEffectManager_FreeBlock(resource);
}

// Claims an entry for each row and loads its model. Ids already present are skipped, so a repeated
// call loads nothing twice.
void FieldEffect_InitObjectModels(FieldEffectManager *manager)
{
    if (!FieldEffectManager_IsKindLoaded(manager, FIELD_EFFECT_KIND_OBJECT_MODEL)) {
        return;
    }
    auto *resource =
        static_cast<ObjectModelResource *>(FieldEffectManager_GetKindResource(manager, FIELD_EFFECT_KIND_OBJECT_MODEL));
    if (resource == nullptr) {
        return;
    }
    for (const auto &row : kObjectModels) {
        if (FindEntry(resource, row[0]) != nullptr) {
            continue;
        }
        ObjectModelEntry *entry = FindEntry(resource, OBJECT_MODEL_FREE);
        if (entry == nullptr) {
            Debug_AssertFailed();
            return;
        }
        // Claimed before the load, so a model that fails to load keeps its entry, is not tried
        // again and draws nothing.
        entry->graphicsId = row[0];
        FieldEffectManager_LoadRenderObject(manager, &entry->model, &entry->renderObj, row[1], 0);
    }
}

// Unlike in FieldEffect_AddObjectModel, an unknown id counts as a failure here and is asserted.
RenderObject *FieldEffect_GetObjectModel(FieldEffectManager *manager, u32 graphicsId)
{
    auto *resource = FieldEffectManager_IsKindLoaded(manager, FIELD_EFFECT_KIND_OBJECT_MODEL)
        ? static_cast<ObjectModelResource *>(FieldEffectManager_GetKindResource(manager, FIELD_EFFECT_KIND_OBJECT_MODEL))
        : nullptr;
    // OBJECT_MODEL_FREE is refused as an id because FindEntry would answer with an unclaimed
    // entry.
    ObjectModelEntry *entry =
        resource != nullptr && graphicsId != OBJECT_MODEL_FREE ? FindEntry(resource, graphicsId) : nullptr;
    if (entry == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return &entry->renderObj;
}

// An object whose effective graphics id has no entry gets no model and null, without an assertion,
// so this can be called for objects of any graphics id.
PoolObject *FieldEffect_AddObjectModel(MapObject *object, const FixedVec3 *offset)
{
    FieldEffectManager *manager = FieldEffectManager_FromMapObject(object);
    if (manager == nullptr || !FieldEffectManager_IsKindLoaded(manager, FIELD_EFFECT_KIND_OBJECT_MODEL)) {
        return nullptr;
    }
    auto *resource =
        static_cast<ObjectModelResource *>(FieldEffectManager_GetKindResource(manager, FIELD_EFFECT_KIND_OBJECT_MODEL));
    const u32 graphicsId = MapObject_GetEffectiveGraphicsId(object);
    ObjectModelEntry *entry = resource != nullptr ? FindEntry(resource, graphicsId) : nullptr;
    if (entry == nullptr || graphicsId == OBJECT_MODEL_FREE) {
        return nullptr;
    }
    Context context {};
    context.offset = offset != nullptr ? *offset : FixedVec3 {};
    context.renderObj = &entry->renderObj;
    context.index = graphicsId;
    const FixedVec3 at = object->position;
    return Add(object, FIELD_EFFECT_KIND_OBJECT_MODEL, &kObjectModelTemplate, at, context, 2);
}

void *PatchResource_New(FieldEffectManager *manager)
{
    return NewModelSet<PatchResource>(manager, kPatchMembers);
}

void PatchResource_Free(void *data)
{
    FreeModelSet<PatchResource>(data);
}

PoolObject *FieldEffect_AddPatch(MapObject *object)
{
    FieldEffect_Log(FIELD_EFFECT_PATCH, object, 0, 0);
    // The add below reads object->position, so null has to stop here.
    if (object == nullptr) {
        return nullptr;
    }
    return Add(object, FIELD_EFFECT_KIND_PATCH, &kPatchTemplate, object->position, Context {}, 1);
}

void *ObjectAnimResource_New(FieldEffectManager *manager)
{
    auto *resource = NewResource<ObjectAnimResource>(manager);
    if (resource != nullptr) {
        // No render object here: each effect builds its own from this model in ObjectAnimInit.
        FieldEffectManager_LoadRenderModel(manager, &resource->model, 0, kObjectAnimModel, 0);
        FieldEffectManager_LoadRenderAnim(manager, &resource->anim, 0, kObjectAnimAnim, 0);
    }
    return resource;
}

void ObjectAnimResource_Free(void *data)
{
    auto *resource = static_cast<ObjectAnimResource *>(data);
    if (resource == nullptr) {
        return;
    }
    AnimResource_Free(&resource->anim);
    ModelResource_Free(&resource->model);
    FieldEffectManager_FreeBlock(resource);
}

PoolObject *FieldEffect_AddObjectAnim(MapObject *object)
{
    FieldEffect_Log(FIELD_EFFECT_OBJECT_ANIM, object, 0, 0);
    if (object == nullptr) {
        return nullptr;
    }
    return Add(object, FIELD_EFFECT_KIND_OBJECT_ANIM, &kObjectAnimTemplate, object->position, Context {}, 2);
}

// Must come before the first update after the object goes, or that update finds the ids changed
// and removes the effect with its animation unplayed.
void FieldEffect_FinishObjectAnim(PoolObject *effect)
{
    if (ObjectAnimWork *work = WorkOf<ObjectAnimWork>(effect)) {
        work->finishing = 1;
    }
}

void *TileModelResource_New(FieldEffectManager *manager)
{
    return NewModelSet<TileModelResource>(manager, kTileMembers);
}

void TileModelResource_Free(void *data)
{
    FreeModelSet<TileModelResource>(data);
}

PoolObject *FieldEffect_AddTileModel(MapObject *object, u32 modelIndex)
{
    FieldEffect_Log(FIELD_EFFECT_TILE_MODEL, object, 0, static_cast<s32>(modelIndex));
    if (object == nullptr || modelIndex >= TILE_MODEL_COUNT) {
        return nullptr;
    }
    // Tile 2 has its centre at 2 * 16 + 8 = 40 units. The object's height stands unless the query
    // returns non-zero.
    FixedVec3 at { object->x * kTile + kTile / 2, object->position.y, object->z * kTile + kTile / 2 };
    s32 height = 0;
    u8 kind = 0;
    const MapObjectManager *objects = object->manager;
    if (objects != nullptr && objects->heightQuery != nullptr
        && objects->heightQuery(objects->fieldSystem, &at, &height, &kind) != 0) {
        at.y = height;
    }
    Context context {};
    context.index = modelIndex;
    return Add(object, FIELD_EFFECT_KIND_TILE_MODEL, &kTileModelTemplate, at, context, 2);
}

// Gives -1 both for an ended effect and for a hidden patch.
s32 PatchEffect_GetShownModel(PoolObject *patch)
{
    const PatchWork *work = WorkOf<PatchWork>(patch);
    return work != nullptr && work->hidden == 0 ? static_cast<s32>(work->modelIndex) : -1;
}

s32 ObjectAnimEffect_GetFrame(PoolObject *effect)
{
    const ObjectAnimWork *work = WorkOf<ObjectAnimWork>(effect);
    return work != nullptr ? AnimResource_GetFrame(&work->anim) : -1;
}

// The index given at the add, 0 to TILE_MODEL_COUNT - 1, which does not change later.
s32 TileModelEffect_GetModel(PoolObject *effect)
{
    const TileModelWork *work = WorkOf<TileModelWork>(effect);
    return work != nullptr ? static_cast<s32>(work->modelIndex) : -1;
}
