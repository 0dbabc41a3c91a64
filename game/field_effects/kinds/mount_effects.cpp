/*
 * Draws ridden mounts and a current arrow as pooled effects, each with an init, update, draw and
 * delete function that the object pool runs. An add function checks the manager, kind and
 * resource, then passes a context on its own stack, from which the init copies what the effect
 * keeps. Updates follow the map object and set the pool position that the draws read back. The
 * kind's resource holds the model shared by its effects, so it must outlive them. Setters and
 * getters reach a live effect's work through WorkOf.
 */
#include "game/field_effects/kinds/mount_effects.h"

#include "fx/fx_mtx.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/graphics/object_pool.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/system/frame/debug_assert.h"


namespace {

constexpr s32 kOne = FX_ONE;
constexpr s32 kTile = 16 * kOne;
// The bob runs between 1 and 4 units in quarter steps, 12 updates each way.
constexpr s32 kBobLow = kOne;
constexpr s32 kBobHigh = 4 * kOne;
constexpr s32 kBobStep = kOne / 4;
constexpr s32 kRiderLift = 7 * kOne;
constexpr s32 kRiderBack = 4 * kOne;
constexpr s32 kHopFrames = 16;
constexpr s32 kHop = 2 * kOne;
constexpr FixedVec3 kUnitScale { kOne, kOne, kOne };
constexpr u32 kArrowMember = 80;
constexpr u32 kMountMember = 81;
constexpr u32 kStillMember = 82;

// Rotation about the vertical axis by direction: 180, 0, 270 and 90 degrees.
constexpr s32 kRotation[4][2] = { { 0, -kOne }, { 0, kOne }, { -kOne, 0 }, { kOne, 0 } };
// Tile step in x and z by direction: 0 is -z, 1 is +z, 2 is -x and 3 is +x.
constexpr s32 kStep[4][2] = { { 0, -1 }, { 0, 1 }, { -1, 0 }, { 1, 0 } };

// Guards the four-row tables kRotation and kStep; a direction of -1 must not reach them as an
// index.
bool IsDirection(s32 direction)
{
    return direction >= 0 && direction <= 3;
}

// An adopted object is told apart by its flag instead of its map id. The inits save this value and
// the updates hand it to MapObject_MatchesIds.
u32 MapIdOf(const MapObject *object)
{
    return MapObject_HasStatus(object, MAP_OBJECT_ADOPTED) ? object->flag : object->mapId;
}

// Direction 3 takes the pair kOne, 0 as sine and cosine, a turn of 90 degrees. The direction is
// tested before it indexes the table.
void DrawTurned(RenderObject *renderObj, const ModelResource &model, const FixedVec3 &at, s32 direction)
{
    if (model.model == nullptr || !IsDirection(direction)) {
        return;
    }
    FixedMtx33 rotation;
    FX_Mtx33RotY(&rotation, kRotation[direction][0], kRotation[direction][1]);
    Model3D_DrawAtScaled(renderObj, &at, &kUnitScale, &rotation);
}

// Gives the tile's centre: tile 3 lies at 3 * 16 + 8 = 56 units. The height comes from the map's
// query, and stays the object's own when there is no query or it returns 0.
FixedVec3 OnTile(MapObject *object, s32 tileX, s32 tileZ)
{
    FixedVec3 at { tileX * kTile + kTile / 2, object->position.y, tileZ * kTile + kTile / 2 };
    s32 height = 0;
    u8 kind = 0;
    const MapObjectManager *objects = object->manager;
    if (objects != nullptr && objects->heightQuery != nullptr
        && objects->heightQuery(objects->fieldSystem, &at, &height, &kind) != 0) {
        at.y = height;
    }
    return at;
}

// Lives on the stack of AddMount, so the inits copy its fields and keep no pointer to it.
struct MountContext {
    s32 direction;
    FieldEffectManager *manager;
    void *resource;
    MapObject *object;
};

// ---- mount (kind 15)

struct MountWork {
    u32 hidden;
    // The rider's latest direction, which may be invalid; drawnDirection keeps the last valid one
    // taken while attached.
    s32 directionRead;
    s32 drawnDirection;
    u32 localId;
    u32 mapId;
    u32 attached;
    s32 bob;
    s32 bobStep;
    FieldEffectManager *manager;
    MountResource *resource;
    MapObject *object;
};

int MountInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<MountWork *>(workData);
    const auto *context = static_cast<const MountContext *>(ObjectPool_GetObjectContext(effect));
    work->drawnDirection = context->direction;
    work->directionRead = context->direction;
    work->manager = context->manager;
    work->resource = static_cast<MountResource *>(context->resource);
    work->object = context->object;
    work->localId = work->object->localId;
    work->mapId = MapIdOf(work->object);
    work->attached = ObjectPool_GetObjectParameter(effect) != 0 ? 1 : 0;
    work->bob = kBobLow;
    work->bobStep = kBobStep;
    return 1;
}

// The object pointer alone cannot show that its record now serves another map object, so the ids
// saved at init are compared as well.
bool RiderStays(const MountWork *work)
{
    return MapObject_MatchesIds(work->object, work->localId, work->mapId);
}

void MountDelete(PoolObject *, void *workData)
{
    auto *work = static_cast<MountWork *>(workData);
    // The sprite offset is reset just for the same rider; otherwise the call would shift an object
    // that never rode this mount.
    if (RiderStays(work)) {
        const FixedVec3 none {};
        MapObject_SetSpriteOffset(work->object, &none);
    }
}

// Moves the bob one step and turns it round at either end, clamped to the limit. From 1 the 12th
// step reaches 4 and flips the sign, and 12 more return to 1, a cycle of 24 updates.
void Bob(MountWork *work)
{
    work->bob += work->bobStep;
    if (work->bob > kBobHigh - 1) {
        work->bob = kBobHigh;
        work->bobStep = -work->bobStep;
    } else if (work->bob <= kBobLow) {
        work->bob = kBobLow;
        work->bobStep = -work->bobStep;
    }
}

void MountUpdate(PoolObject *effect, void *workData)
{
    auto *work = static_cast<MountWork *>(workData);
    if (!RiderStays(work)) {
        ObjectPool_RemoveObject(effect);
        return;
    }
    work->directionRead = work->object->facingDirection;
    // Worked out before the attached test, so a waiting mount hides on a bad direction too.
    work->hidden = IsDirection(work->directionRead) ? 0 : 1;
    if (work->attached == 0 || work->hidden != 0) {
        return;
    }
    work->drawnDirection = work->directionRead;
    Bob(work);
    // The rider goes from 8 to 11 units up while the mount below goes from 0 to 3, so both rise by
    // the same amount and stay together.
    const FixedVec3 lift { 0, kRiderLift + work->bob, kRiderBack };
    MapObject_SetSpriteOffset(work->object, &lift);
    FixedVec3 at = work->object->position;
    at.y += work->bob - kBobLow;
    ObjectPool_SetObjectPosition(effect, &at);
}

void MountDraw(PoolObject *effect, void *workData)
{
    auto *work = static_cast<MountWork *>(workData);
    if (work->hidden != 0 || work->resource == nullptr) {
        return;
    }
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    DrawTurned(&work->resource->renderObj, work->resource->model, at, work->drawnDirection);
}

constexpr ObjectPoolTemplate kMountTemplate =
    ObjectPool_MakeTemplate<MountWork>(MountInit, MountDelete, MountUpdate, MountDraw);

// ---- still mount (kind 16)

struct StillWork {
    s32 direction;
    u32 attached;
    FieldEffectManager *manager;
    MountStillResource *resource;
    MapObject *object;
};

// Counts the live effects on the shared model. With two mounts the count goes 1, 2, 1, 0: the
// first init loads the model and the last delete frees it.
int StillInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<StillWork *>(workData);
    const auto *context = static_cast<const MountContext *>(ObjectPool_GetObjectContext(effect));
    work->direction = context->direction;
    work->attached = ObjectPool_GetObjectParameter(effect) != 0 ? 1 : 0;
    work->manager = context->manager;
    work->resource = static_cast<MountStillResource *>(context->resource);
    work->object = context->object;
    MountStillResource *resource = work->resource;
    if (resource->liveCount == 0) {
        FieldEffectManager_LoadRenderObject(work->manager, &resource->model, &resource->renderObj, kStillMember, 1);
        resource->loaded = 1;
    }
    resource->liveCount++;
    return 1;
}

void StillDelete(PoolObject *, void *workData)
{
    auto *work = static_cast<StillWork *>(workData);
    MountStillResource *resource = work->resource;
    // A count already at 0 would go to -1, and the next init, testing for 0, would skip the load.
    if (resource->liveCount <= 0) {
        Debug_AssertFailed();
        return;
    }
    if (--resource->liveCount == 0) {
        ModelResource_Free(&resource->model);
        resource->loaded = 0;
    }
}

void StillUpdate(PoolObject *effect, void *workData)
{
    auto *work = static_cast<StillWork *>(workData);
    if (work->attached == 0) {
        return;
    }
    const FixedVec3 none {};
    MapObject_SetSpriteOffset(work->object, &none);
    ObjectPool_SetObjectPosition(effect, &work->object->position);
}

void StillDraw(PoolObject *effect, void *workData)
{
    auto *work = static_cast<StillWork *>(workData);
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    DrawTurned(&work->resource->renderObj, work->resource->model, at, work->direction);
}

constexpr ObjectPoolTemplate kStillTemplate =
    ObjectPool_MakeTemplate<StillWork>(StillInit, StillDelete, StillUpdate, StillDraw);

// Shared by both mount kinds. Returns null before anything is made when a test fails. The resource
// must match the template's init, so kind and tmpl go in pairs.
PoolObject *AddMount(MapObject *object, u32 kind, const ObjectPoolTemplate *tmpl, s32 tileX, s32 tileZ,
    s32 direction, s32 attached)
{
    FieldEffectManager *manager = FieldEffectManager_FromMapObject(object);
    if (manager == nullptr || !IsDirection(direction) || !FieldEffectManager_IsKindLoaded(manager, kind)) {
        return nullptr;
    }
    void *resource = FieldEffectManager_GetKindResource(manager, kind);
    if (resource == nullptr) {
        return nullptr;
    }
    const FixedVec3 at = attached != 0 ? object->position : OnTile(object, tileX, tileZ);
    MountContext context { direction, manager, resource, object };
    return FieldEffectManager_AddObject(manager, tmpl, &at, attached != 0 ? 1 : 0, &context,
        MapObject_TaskPriority(object, 2));
}

// ---- current arrow (kind 14)

struct ArrowContext {
    FieldEffectManager *manager;
    MountResource *resource;
    PlayerAvatar *avatar;
};

struct ArrowWork {
    u32 hidden;
    s32 direction;
    u32 behavior;
    u32 localId;
    u32 mapId;
    s32 counter;
    s32 phase;
    FieldEffectManager *manager;
    MountResource *resource;
    PlayerAvatar *avatar;
};

// The arrow starts hidden with direction -1, so nothing is drawn until an update finds a current.
int ArrowInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<ArrowWork *>(workData);
    const auto *context = static_cast<const ArrowContext *>(ObjectPool_GetObjectContext(effect));
    work->manager = context->manager;
    work->resource = context->resource;
    work->avatar = context->avatar;
    work->direction = -1;
    work->hidden = 1;
    const MapObject *player = PlayerAvatar_GetMapObject(work->avatar);
    work->localId = player->localId;
    work->mapId = MapIdOf(player);
    return 1;
}

void ArrowDelete(PoolObject *, void *) { }

// Shows the arrow while the player faces the way the current of its tile runs. The player object
// is fetched anew from the avatar and checked by its ids, and the effect ends when they no longer
// match.
void ArrowUpdate(PoolObject *effect, void *workData)
{
    auto *work = static_cast<ArrowWork *>(workData);
    const MapObject *player = PlayerAvatar_GetMapObject(work->avatar);
    if (player == nullptr || !MapObject_MatchesIds(player, work->localId, work->mapId)) {
        ObjectPool_RemoveObject(effect);
        return;
    }
    work->behavior = player->tileBehavior & 0xFF;
    const s32 direction = CurrentArrow_GetDirection(work->behavior);
    // Phase and counter restart here, so an arrow that comes back starts again in phase 0.
    if (direction == -1 || direction != PlayerAvatar_GetDirection(work->avatar)) {
        work->hidden = 1;
        work->direction = direction;
        work->counter = 0;
        work->phase = 0;
        return;
    }
    if (direction != work->direction) {
        work->counter = 0;
        work->phase = 0;
    }
    work->direction = direction;
    work->hidden = 0;
    // Centre of the tile in front: at x 5 with direction 3 it is (5 + 1) * 16 + 8 = 104 units. The
    // height is the player's own.
    const FixedVec3 at { (player->x + kStep[direction][0]) * kTile + kTile / 2, player->position.y,
        (player->z + kStep[direction][1]) * kTile + kTile / 2 };
    ObjectPool_SetObjectPosition(effect, &at);
    if (++work->counter >= kHopFrames) {
        work->counter = 0;
        work->phase ^= 1;
    }
}

void ArrowDraw(PoolObject *effect, void *workData)
{
    auto *work = static_cast<ArrowWork *>(workData);
    if (work->hidden != 0 || !IsDirection(work->direction) || work->resource == nullptr) {
        return;
    }
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    // Phase 1 shifts a local copy by 2 units, so the pool position stays on the tile's centre.
    if (work->phase != 0) {
        at.x += kStep[work->direction][0] * kHop;
        at.z += kStep[work->direction][1] * kHop;
    }
    DrawTurned(&work->resource->renderObj, work->resource->model, at, work->direction);
}

constexpr ObjectPoolTemplate kArrowTemplate =
    ObjectPool_MakeTemplate<ArrowWork>(ArrowInit, ArrowDelete, ArrowUpdate, ArrowDraw);

// The effect's kind is not checked, so the caller must name the work type the effect was made
// with.
template <typename Work> Work *WorkOf(PoolObject *effect)
{
    if (effect == nullptr || !ObjectPool_IsObjectActive(effect)) {
        return nullptr;
    }
    return static_cast<Work *>(ObjectPool_GetObjectWork(effect));
}

void *NewMountResource(FieldEffectManager *manager, u32 member)
{
    auto *resource =
        static_cast<MountResource *>(FieldEffectManager_AllocFilled(manager, sizeof(MountResource), 0, 0));
    if (resource != nullptr) {
        resource->manager = manager;
        FieldEffectManager_LoadRenderObject(manager, &resource->model, &resource->renderObj, member, 0);
    }
    return resource;
}

} // namespace

// The codes do not follow the order of the directions: 0x62 gives 3 while 0x64 gives 0. Test for
// -1 before using the result as an index.
s32 CurrentArrow_GetDirection(u32 behavior)
{
    switch (behavior) {
    case 0x64:
        return 0;
    case 0x65:
        return 1;
    case 0x63:
        return 2;
    case 0x62:
        return 3;
    default:
        return -1;
    }
}

void *CurrentArrowResource_New(FieldEffectManager *manager)
{
    return NewMountResource(manager, kArrowMember);
}

void *MountResource_New(FieldEffectManager *manager)
{
    return NewMountResource(manager, kMountMember);
}

void MountResource_Free(void *data)
{
    auto *resource = static_cast<MountResource *>(data);
    if (resource == nullptr) {
        return;
    }
    // The model record lies inside the block and has to be released before it.
    ModelResource_Free(&resource->model);
    FieldEffectManager_FreeBlock(resource);
}

// The model is left to StillInit, which loads it when the first mount is made.
void *MountStillResource_New(FieldEffectManager *manager)
{
    auto *resource =
        static_cast<MountStillResource *>(FieldEffectManager_AllocFilled(manager, sizeof(MountStillResource), 0, 0));
    if (resource != nullptr) {
        resource->manager = manager;
    }
    return resource;
}

void MountStillResource_Free(void *data)
{
    auto *resource = static_cast<MountStillResource *>(data);
    if (resource == nullptr) {
        return;
    }
    // Covers a resource freed while still mounts live; after the last StillDelete the flag is 0
    // and the model is gone already.
    if (resource->loaded != 0) {
        ModelResource_Free(&resource->model);
    }
    FieldEffectManager_FreeBlock(resource);
}

PoolObject *FieldEffect_AddMount(MapObject *object, s32 tileX, s32 tileZ, s32 direction, s32 attached)
{
    FieldEffect_Log(FIELD_EFFECT_MOUNT, object, attached, direction, tileX, 0, tileZ);
    PoolObject *mount = AddMount(object, FIELD_EFFECT_KIND_MOUNT, &kMountTemplate, tileX, tileZ, direction, attached);
    if (mount != nullptr && attached != 0) {
        const FixedVec3 lift { 0, kRiderLift, kRiderBack };
        MapObject_SetSpriteOffset(object, &lift);
    }
    return mount;
}

// Restarts the bob from its low point. When attached, the mount and the rider's sprite are moved
// by the next MountUpdate, not here.
void FieldEffect_SetMountAttached(PoolObject *mount, u32 attached)
{
    if (MountWork *work = WorkOf<MountWork>(mount)) {
        work->attached = attached;
        work->bob = kBobLow;
        work->bobStep = kBobStep;
    }
}

PoolObject *FieldEffect_AddMountStill(MapObject *object, s32 tileX, s32 tileZ, s32 direction, s32 attached)
{
    FieldEffect_Log(FIELD_EFFECT_MOUNT_STILL, object, attached, direction, tileX, 0, tileZ);
    return AddMount(object, FIELD_EFFECT_KIND_MOUNT_STILL, &kStillTemplate, tileX, tileZ, direction, attached);
}

void FieldEffect_SetMountStillAttached(PoolObject *mount, u32 attached)
{
    if (StillWork *work = WorkOf<StillWork>(mount)) {
        work->attached = attached;
    }
}

PoolObject *FieldEffect_AddCurrentArrow(PlayerAvatar *avatar)
{
    MapObject *player = avatar != nullptr ? PlayerAvatar_GetMapObject(avatar) : nullptr;
    FieldEffect_Log(FIELD_EFFECT_CURRENT_ARROW, player, 0, 0);
    FieldEffectManager *manager = FieldEffectManager_FromMapObject(player);
    if (manager == nullptr || !FieldEffectManager_IsKindLoaded(manager, FIELD_EFFECT_KIND_CURRENT_ARROW)) {
        return nullptr;
    }
    ArrowContext context { manager,
        static_cast<MountResource *>(FieldEffectManager_GetKindResource(manager, FIELD_EFFECT_KIND_CURRENT_ARROW)),
        avatar };
    // The origin is never seen: the arrow is hidden until ArrowUpdate sets its place.
    const FixedVec3 origin {};
    return FieldEffectManager_AddObject(manager, &kArrowTemplate, &origin, 0, &context,
        MapObject_TaskPriority(player, 2));
}

// A live mount's bob is between 4096 and 16384, so -1 cannot be mistaken for one.
s32 MountEffect_GetBob(PoolObject *mount)
{
    const MountWork *work = WorkOf<MountWork>(mount);
    return work != nullptr ? work->bob : -1;
}

s32 MountEffect_IsAttached(PoolObject *mount)
{
    const MountWork *work = WorkOf<MountWork>(mount);
    return work != nullptr ? (work->attached != 0 ? 1 : 0) : -1;
}

s32 MountStillEffect_IsAttached(PoolObject *mount)
{
    const StillWork *work = WorkOf<StillWork>(mount);
    return work != nullptr ? (work->attached != 0 ? 1 : 0) : -1;
}

s32 MountEffect_IsShown(PoolObject *mount)
{
    const MountWork *work = WorkOf<MountWork>(mount);
    return work != nullptr ? (work->hidden == 0 ? 1 : 0) : -1;
}

s32 CurrentArrowEffect_GetPhase(PoolObject *arrow)
{
    const ArrowWork *work = WorkOf<ArrowWork>(arrow);
    return work != nullptr ? work->phase : -1;
}

s32 CurrentArrowEffect_IsShown(PoolObject *arrow)
{
    const ArrowWork *work = WorkOf<ArrowWork>(arrow);
    return work != nullptr ? (work->hidden == 0 && IsDirection(work->direction) ? 1 : 0) : -1;
}
