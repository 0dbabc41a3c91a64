/*
 * Loads the models and animations of nine effect kinds and runs the pool objects that show them.
 * The New functions fill one resource block per kind, and the Free functions release it. An add
 * call checks that the kind is loaded, fills a Context and passes it through Add, which puts in
 * the manager and the kind's resource. The init callback copies what it needs from that context
 * into the object's work, and the update and draw callbacks use only the work. Since the work
 * points into the shared resource, a resource has to outlive the objects of its kind.
 */
#include "game/field_effects/kinds/underground_effects.h"

#include "fx/fx_mtx.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/graphics/object_pool.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/system/frame/debug_assert.h"
#include "global3d/global3d.h"


namespace {

constexpr s32 kOne = FX_ONE;
// Tiles are 16 units wide, so tile 3 begins at 48 units.
constexpr s32 kTile = 16 * kOne;
constexpr FixedVec3 kUnitScale { kOne, kOne, kOne };
// Scale gained per update: a model growing to 1.0 from 0 gets there in five updates.
constexpr double kGrowthStep = 0.2;

// One record serves the adds of all kinds. Each add sets only the fields its init callback reads
// and leaves the rest zero.
struct Context {
    FieldSystem *fieldSystem;
    FieldEffectManager *manager;
    void *resource;
    MapObject *object;
    u32 modelIndex;
    float scale;
    float target;
    s32 tileX;
    s32 tileZ;
};

// Only the init callbacks call this; what a later callback needs must be copied into the work.
const Context &ContextOf(PoolObject *effect)
{
    return *static_cast<const Context *>(ObjectPool_GetObjectContext(effect));
}

// Returns null when the block cannot be allocated. The load itself is not checked here: the draw
// functions test the render object's model instead.
void *NewModel(FieldEffectManager *manager, u32 member)
{
    auto *resource =
        static_cast<UgModelResource *>(FieldEffectManager_AllocFilled(manager, sizeof(UgModelResource), 0, 0));
    if (resource != nullptr) {
        resource->manager = manager;
        FieldEffectManager_LoadRenderObject(manager, &resource->model, &resource->renderObj, member, 0);
    }
    return resource;
}

// Loads only the data that objects of the kind share. There is no render object here, because
// AnimInit sets one up in each object's work.
void *NewAnim(FieldEffectManager *manager, u32 modelMember, u32 animMember)
{
    auto *resource =
        static_cast<UgAnimResource *>(FieldEffectManager_AllocFilled(manager, sizeof(UgAnimResource), 0, 0));
    if (resource != nullptr) {
        resource->manager = manager;
        FieldEffectManager_LoadRenderModel(manager, &resource->model, 0, modelMember, 0);
        FieldEffectManager_LoadRenderAnim(manager, &resource->anim, 0, animMember, 0);
    }
    return resource;
}

// The null test comes first, so a missing field system ends as a null manager. Adds that start
// from a map object find their manager through FieldEffectManager_FromMapObject instead.
FieldEffectManager *ManagerFor(FieldSystem *fieldSystem, u32 kind)
{
    FieldEffectManager *manager = fieldSystem != nullptr ? FieldSystem_GetFieldEffects(fieldSystem) : nullptr;
    return manager != nullptr && FieldEffectManager_IsKindLoaded(manager, kind) ? manager : nullptr;
}

// The context comes by value, so filling in the manager and resource leaves the caller's copy
// alone. Kind and template must belong together: the init callback casts the untyped resource to
// its own kind's struct.
PoolObject *Add(FieldEffectManager *manager, u32 kind, const ObjectPoolTemplate *tmpl, const FixedVec3 &at,
    Context context, u32 priority)
{
    context.manager = manager;
    context.resource = FieldEffectManager_GetKindResource(manager, kind);
    if (context.resource == nullptr) {
        return nullptr;
    }
    return FieldEffectManager_AddObject(manager, tmpl, &at, 0, &context, priority);
}

// A quarter turn about x, then the camera's own turn: the model faces the
// camera.
void DrawFacingCamera(RenderObject *renderObj, const FixedVec3 &at)
{
    if (renderObj->model == nullptr) {
        return;
    }
    FixedMtx33 quarter;
    // Sine one and cosine zero make the 90 degree turn.
    FX_Mtx33RotX(&quarter, kOne, 0);
    FixedMtx33 camera;
    const FixedMtx43 *inverse = Global3D_GetInvCameraMatrix();
    for (int row = 0; row < 3; row++) {
        for (int column = 0; column < 3; column++) {
            // Takes only the 3x3 turning part of the inverse camera matrix. Its translation is
            // left out, since the model's place comes from the position passed to the draw call.
            // With no matrix the camera turn is the identity.
            camera.m[row][column] = inverse != nullptr ? inverse->m[row][column] : (row == column ? kOne : 0);
        }
    }
    FixedMtx33 rotation;
    FX_Mtx33Concat(&quarter, &camera, &rotation);
    Model3D_DrawAtScaled(renderObj, &at, &kUnitScale, &rotation);
}

// ---- scaled model (kind 3)

struct ScaledWork {
    s32 modelIndex;
    float scale;
    float target;
    s32 tileX;
    s32 tileZ;
    FieldSystem *fieldSystem;
    FieldEffectManager *manager;
    UgScaledModelResource *resource;
};

int ScaledInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<ScaledWork *>(workData);
    const Context &context = ContextOf(effect);
    work->modelIndex = static_cast<s32>(context.modelIndex);
    work->scale = context.scale;
    work->target = context.target;
    work->tileX = context.tileX;
    work->tileZ = context.tileZ;
    work->fieldSystem = context.fieldSystem;
    work->manager = context.manager;
    work->resource = static_cast<UgScaledModelResource *>(context.resource);
    return 1;
}

// The scale is compared before the step and not clamped after it, so it can end above the target:
// with target 0.5 it goes 0.2, 0.4, 0.6 and stays there. A model whose scale equals its target
// from the start never changes.
void ScaledUpdate(PoolObject *, void *workData)
{
    auto *work = static_cast<ScaledWork *>(workData);
    if (work->scale < work->target) {
        work->scale = static_cast<float>(static_cast<double>(work->scale) + kGrowthStep);
    }
}

void ScaledDraw(PoolObject *effect, void *workData)
{
    auto *work = static_cast<ScaledWork *>(workData);
    // AddScaled has already refused an index past the last model, so none is checked here.
    RenderObject *renderObj = &work->resource->renderObjs[work->modelIndex];
    if (renderObj->model == nullptr) {
        return;
    }
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    // Shifts a local copy, so the pool object's position stays as AddScaled set it. A model on
    // tile x 3, z 2 is stored at x 57, z 32 and drawn at x 56.5, y -1, z 37.
    at.x -= kOne / 2;
    at.y -= kOne;
    at.z += 5 * kOne;
    // 4096 is 1.0 in fixed point; a scale of 0.2 becomes 819, the fraction being cut off.
    const s32 size = static_cast<s32>(4096.0f * work->scale);
    const FixedVec3 scale { size, size, size };
    FixedMtx33 none;
    FX_Mtx33Identity(&none);
    Model3D_DrawAtScaled(renderObj, &at, &scale, &none);
}

// No delete callback is given: the work only points at the resource, which
// UgScaledModelResource_Free releases.
constexpr ObjectPoolTemplate kScaledTemplate =
    ObjectPool_MakeTemplate<ScaledWork>(ScaledInit, nullptr, ScaledUpdate, ScaledDraw);

PoolObject *AddScaled(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, float scale, float target, u32 modelIndex)
{
    FieldEffectManager *manager = ManagerFor(fieldSystem, FIELD_EFFECT_KIND_UG_SCALED_MODEL);
    if (manager == nullptr || modelIndex >= UG_SCALED_MODEL_COUNT) {
        return nullptr;
    }
    Context context {};
    context.fieldSystem = fieldSystem;
    context.modelIndex = modelIndex;
    context.scale = scale;
    context.target = target;
    context.tileX = tileX;
    context.tileZ = tileZ;
    const FixedVec3 at { tileX * kTile + 9 * kOne, 0, tileZ * kTile };
    return Add(manager, FIELD_EFFECT_KIND_UG_SCALED_MODEL, &kScaledTemplate, at, context, 255);
}

// ---- marks (kinds 5, 6, 7)

struct MarkWork {
    u32 state;
    // The ids at creation, kept so that FollowObject can tell whether the pointer still leads to
    // the same map object.
    u32 localId;
    u32 mapId;
    FieldEffectManager *manager;
    UgModelResource *resource;
    MapObject *object;
    // Set for each mark but counted down only by MarkCUpdate.
    s32 countdown;
};

// An adopted object is known by its flag field instead of its map id. The result is stored once,
// in MarkInit, and compared on each update.
u32 MapIdOf(const MapObject *object)
{
    return MapObject_HasStatus(object, MAP_OBJECT_ADOPTED) ? object->flag : object->mapId;
}

int MarkInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<MarkWork *>(workData);
    const Context &context = ContextOf(effect);
    work->manager = context.manager;
    work->resource = static_cast<UgModelResource *>(context.resource);
    work->object = context.object;
    work->localId = work->object->localId;
    work->mapId = MapIdOf(work->object);
    work->countdown = static_cast<s32>(UG_MARK_C_UPDATES);
    return 1;
}

// False when the mark has gone with its object.
bool FollowObject(PoolObject *effect, MarkWork *work)
{
    // The ids are checked before the position is read, so a mark never follows another object that
    // has taken the place of its own.
    if (!MapObject_MatchesIds(work->object, work->localId, work->mapId)) {
        // The creator should have removed the mark first.
        Debug_AssertFailed();
        ObjectPool_RemoveObject(effect);
        return false;
    }
    FixedVec3 at = work->object->position;
    // The stored position is 10 units less in z than the object's, and MarkDraw takes off 5 more:
    // for an object at z 40 the mark is stored at 30 and drawn at 25. Before its first update a
    // mark still has the object's own position, from AddMark.
    at.z -= 10 * kOne;
    ObjectPool_SetObjectPosition(effect, &at);
    return true;
}

void MarkUpdate(PoolObject *effect, void *workData)
{
    FollowObject(effect, static_cast<MarkWork *>(workData));
}

void MarkCUpdate(PoolObject *effect, void *workData)
{
    auto *work = static_cast<MarkWork *>(workData);
    // Zero is tested before counting, so the mark follows its object for 60 updates and the 61st
    // removes it.
    if (work->countdown == 0) {
        ObjectPool_RemoveObject(effect);
        return;
    }
    // After a false result the mark is already removed, so its work must not be touched again.
    if (FollowObject(effect, work)) {
        work->countdown--;
    }
}

void MarkDraw(PoolObject *effect, void *workData)
{
    auto *work = static_cast<MarkWork *>(workData);
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    // The height is added only when drawing; the stored position keeps the object's y.
    at.y += 25 * kOne;
    at.z -= 5 * kOne;
    DrawFacingCamera(&work->resource->renderObj, at);
}

constexpr ObjectPoolTemplate kMarkTemplate =
    ObjectPool_MakeTemplate<MarkWork>(MarkInit, nullptr, MarkUpdate, MarkDraw);
// Differs from the other mark template only in its update, which adds the countdown.
constexpr ObjectPoolTemplate kMarkCTemplate =
    ObjectPool_MakeTemplate<MarkWork>(MarkInit, nullptr, MarkCUpdate, MarkDraw);

// The object's position is read only after a manager has been found for it.
PoolObject *AddMark(MapObject *object, u32 kind, const ObjectPoolTemplate *tmpl)
{
    FieldEffectManager *manager = FieldEffectManager_FromMapObject(object);
    if (manager == nullptr || !FieldEffectManager_IsKindLoaded(manager, kind)) {
        return nullptr;
    }
    Context context {};
    context.object = object;
    return Add(manager, kind, tmpl, object->position, context, 255);
}

// ---- animated models (kinds 8, 9, 10)

struct AnimWork {
    // Each object has its own animation state and render object, so two effects of one kind can be
    // at different frames while sharing model and animation data.
    AnimResource anim;
    RenderObject renderObj;
    FieldEffectManager *manager;
    UgAnimResource *resource;
};

int AnimInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<AnimWork *>(workData);
    const Context &context = ContextOf(effect);
    work->manager = context.manager;
    work->resource = static_cast<UgAnimResource *>(context.resource);
    UgAnimResource *resource = work->resource;
    // Still returns 1 without a model: the object is made, and AnimUpdate removes it when it finds
    // no animation object.
    if (resource->model.model == nullptr) {
        return 1;
    }
    if (resource->anim.animation != nullptr) {
        FieldEffectManager_BindRenderAnim(work->manager, &work->anim, &resource->model, &resource->anim, 0);
    }
    // The order matters: binding makes the animation object, and the render object must be
    // initialised before that is attached to it.
    RenderObject_Init(&work->renderObj, resource->model.model);
    if (work->anim.animObject != nullptr) {
        RenderObject_AddAnimObject(&work->renderObj, work->anim.animObject);
    }
    return 1;
}

// Releases only this object's binding. The shared model and animation stay until
// UgAnimResource_Free.
void AnimDelete(PoolObject *, void *workData)
{
    AnimResource_Free(&static_cast<AnimWork *>(workData)->anim);
}

void AnimUpdate(PoolObject *effect, void *workData)
{
    auto *work = static_cast<AnimWork *>(workData);
    // The end is tested before stepping, so the object goes on the update after the one that
    // reached the end. A missing animation removes it at once, as it could never end.
    if (work->anim.animObject == nullptr || AnimResource_HasEnded(&work->anim)) {
        ObjectPool_RemoveObject(effect);
        return;
    }
    AnimResource_Step(&work->anim, kOne, 0);
}

void BurstDraw(PoolObject *effect, void *workData)
{
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    DrawFacingCamera(&static_cast<AnimWork *>(workData)->renderObj, at);
}

// Keeps the model's own orientation, unlike BurstDraw, which turns it to the camera.
void PlainDraw(PoolObject *effect, void *workData)
{
    auto *work = static_cast<AnimWork *>(workData);
    if (work->renderObj.model == nullptr) {
        return;
    }
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    Model3D_DrawAt(&work->renderObj, &at);
}

constexpr ObjectPoolTemplate kBurstTemplate =
    ObjectPool_MakeTemplate<AnimWork>(AnimInit, AnimDelete, AnimUpdate, BurstDraw);
constexpr ObjectPoolTemplate kPlainAnimTemplate =
    ObjectPool_MakeTemplate<AnimWork>(AnimInit, AnimDelete, AnimUpdate, PlainDraw);

// Offset in x and z, in units, to the next tile for each facing: 0 is towards smaller z, 1 larger
// z, 2 smaller x, 3 larger x.
constexpr s32 kFront[4][2] = { { 0, -16 }, { 0, 16 }, { -16, 0 }, { 16, 0 } };

} // namespace

void *UgModelAResource_New(FieldEffectManager *manager)
{
    return NewModel(manager, 17);
}

void *UgModelBResource_New(FieldEffectManager *manager)
{
    return NewModel(manager, 21);
}

void *UgMarkAResource_New(FieldEffectManager *manager)
{
    return NewModel(manager, 22);
}

void *UgMarkBResource_New(FieldEffectManager *manager)
{
    return NewModel(manager, 23);
}

void *UgMarkCResource_New(FieldEffectManager *manager)
{
    return NewModel(manager, 24);
}

// Serves the two plain models and the three marks alike, as NewModel builds them all. The model
// lies inside the block, so it must be freed first.
void UgModelResource_Free(void *data)
{
    auto *resource = static_cast<UgModelResource *>(data);
    if (resource == nullptr) {
        return;
    }
    ModelResource_Free(&resource->model);
    FieldEffectManager_FreeBlock(resource);
}

void *UgScaledModelResource_New(FieldEffectManager *manager)
{
    auto *resource = static_cast<UgScaledModelResource *>(
        FieldEffectManager_AllocFilled(manager, sizeof(UgScaledModelResource), 0, 0));
    if (resource == nullptr) {
        return nullptr;
    }
    resource->manager = manager;
    for (u32 n = 0; n < UG_SCALED_MODEL_COUNT; n++) {
        // Indexes 0 to 31 take members 26 to 57 in order, so index 5 loads member 31; the last
        // index, 32, takes member 25, just before that run.
        const u32 member = n < 32 ? 26 + n : 25;
        FieldEffectManager_LoadRenderObject(manager, &resource->models[n], &resource->renderObjs[n], member, 0);
    }
    return resource;
}

void UgScaledModelResource_Free(void *data)
{
    auto *resource = static_cast<UgScaledModelResource *>(data);
    if (resource == nullptr) {
        return;
    }
    for (ModelResource &model : resource->models) {
        ModelResource_Free(&model);
    }
    FieldEffectManager_FreeBlock(resource);
}

void *UgBurstResource_New(FieldEffectManager *manager)
{
    return NewAnim(manager, 58, 162);
}

void *UgTileAnimResource_New(FieldEffectManager *manager)
{
    return NewAnim(manager, 92, 164);
}

void *UgFrontAnimResource_New(FieldEffectManager *manager)
{
    return NewAnim(manager, 91, 163);
}

void UgAnimResource_Free(void *data)
{
    auto *resource = static_cast<UgAnimResource *>(data);
    if (resource == nullptr) {
        return;
    }
    AnimResource_Free(&resource->anim);
    ModelResource_Free(&resource->model);
    FieldEffectManager_FreeBlock(resource);
}

// Passing the scale as its own target keeps ScaledUpdate from growing it.
PoolObject *FieldEffect_AddScaledModel(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, float scale, u32 modelIndex)
{
    return AddScaled(fieldSystem, tileX, tileZ, scale, scale, modelIndex);
}

PoolObject *FieldEffect_AddGrowingModel(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, float target, u32 modelIndex)
{
    return AddScaled(fieldSystem, tileX, tileZ, 0.0f, target, modelIndex);
}

PoolObject *FieldEffect_AddUgMarkA(MapObject *object)
{
    return AddMark(object, FIELD_EFFECT_KIND_UG_MARK_A, &kMarkTemplate);
}

PoolObject *FieldEffect_AddUgMarkB(MapObject *object)
{
    return AddMark(object, FIELD_EFFECT_KIND_UG_MARK_B, &kMarkTemplate);
}

PoolObject *FieldEffect_AddUgMarkC(MapObject *object)
{
    return AddMark(object, FIELD_EFFECT_KIND_UG_MARK_C, &kMarkCTemplate);
}

// The third parameter is ignored; the height is fixed at 10 units. Tile x 3, z 2 gives x 56, z 32.
PoolObject *FieldEffect_AddUgBurst(FieldSystem *fieldSystem, s32 tileX, s32, s32 tileZ)
{
    FieldEffectManager *manager = ManagerFor(fieldSystem, FIELD_EFFECT_KIND_UG_BURST);
    if (manager == nullptr) {
        return nullptr;
    }
    const FixedVec3 at { tileX * kTile + 8 * kOne, 10 * kOne, tileZ * kTile };
    PoolObject *burst = Add(manager, FIELD_EFFECT_KIND_UG_BURST, &kBurstTemplate, at, Context {}, 255);
    // Played whether or not an object was made, so a full pool still gives the sound; a kind that
    // is not loaded returned earlier and is silent.
    FieldSound_PlayEffect(UG_BURST_SOUND);
    return burst;
}

PoolObject *FieldEffect_AddUgTileAnim(FieldSystem *fieldSystem, s32 tileX, s32 tileZ)
{
    FieldEffectManager *manager = ManagerFor(fieldSystem, FIELD_EFFECT_KIND_UG_TILE_ANIM);
    if (manager == nullptr) {
        return nullptr;
    }
    // The centre of the tile: x 3, z 2 gives x 56, z 40.
    const FixedVec3 at { tileX * kTile + 8 * kOne, 0, tileZ * kTile + 8 * kOne };
    return Add(manager, FIELD_EFFECT_KIND_UG_TILE_ANIM, &kPlainAnimTemplate, at, Context {}, 255);
}

PoolObject *FieldEffect_AddUgFrontAnim(MapObject *object)
{
    FieldEffectManager *manager = FieldEffectManager_FromMapObject(object);
    if (manager == nullptr || !FieldEffectManager_IsKindLoaded(manager, FIELD_EFFECT_KIND_UG_FRONT_ANIM)) {
        return nullptr;
    }
    FixedVec3 at = object->position;
    const s32 facing = object->facingDirection;
    // Any other facing would index outside kFront; the effect then starts at the object's own
    // position. The place is taken once and does not follow the object.
    if (facing >= 0 && facing <= 3) {
        at.x += kFront[facing][0] * kOne;
        at.z += kFront[facing][1] * kOne;
    }
    return Add(manager, FIELD_EFFECT_KIND_UG_FRONT_ANIM, &kPlainAnimTemplate, at, Context {},
        MapObject_TaskPriority(object, 2));
}

// The effect must come from one of the two scaled-model adds, since its work is read as
// ScaledWork. Activity is tested before that read.
float UgScaledModel_GetScale(PoolObject *effect)
{
    if (effect == nullptr || !ObjectPool_IsObjectActive(effect)) {
        return -1.0f;
    }
    return static_cast<const ScaledWork *>(ObjectPool_GetObjectWork(effect))->scale;
}
