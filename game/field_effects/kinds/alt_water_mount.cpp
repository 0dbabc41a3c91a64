/*
 * Runs a pooled 3D model that moves with a map object, bobs up and down and turns with the
 * object's facing and the avatar's orientation. AltWaterMount_Create packs a context, MountInit
 * copies it into the work, MountUpdate turns the player's state into a position and rotation, and
 * MountDraw shows them. The effect kind must be loaded before Create, or no mount is made. The
 * public calls steer a mount through flag bits and override values in its work, which they reach
 * through WorkOf.
 */
#include "game/field_effects/kinds/alt_water_mount.h"

#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/graphics/object_pool.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/numbers/math_util.h"

#include <cstring>

namespace {

constexpr s32 kOne = FX_ONE;
constexpr s32 kTile = 16 * kOne;
constexpr s32 kBobLow = kOne;
constexpr s32 kBobHigh = 4 * kOne;
// A quarter unit a step takes the bob from 1 to 4 units in 12 updates, and back in 12 more.
constexpr s32 kBobStep = kOne / 4;
constexpr s32 kLift = 8 * kOne;
constexpr u16 kRadius = 20;
constexpr u32 kMountMember = 81;
constexpr u32 kOrientationCount = 6;

// start places a mount that is not following, measured from the tile's corner. centre and angle
// place it around the object on each update, and rotation is indexed by direction.
struct OrientationRow {
    FixedVec3 start;
    FixedVec3 centre;
    u16 angle;
    u16 rotation[4][3];
};

// Indexed by orientation. Rows 0 to 2 are equal, and so are 3 and 4; row 5 starts 40 units up and
// has 180 as its x angle in every direction.
constexpr OrientationRow kOrientations[kOrientationCount] = {
    { { 8 * kOne, 0, 8 * kOne }, { kOne / 4, 6 * kOne, -5 * kOne }, 270,
        { { 0, 180, 0 }, { 0, 0, 0 }, { 0, 270, 0 }, { 0, 90, 0 } } },
    { { 8 * kOne, 0, 8 * kOne }, { kOne / 4, 6 * kOne, -5 * kOne }, 270,
        { { 0, 180, 0 }, { 0, 0, 0 }, { 0, 270, 0 }, { 0, 90, 0 } } },
    { { 8 * kOne, 0, 8 * kOne }, { kOne / 4, 6 * kOne, -5 * kOne }, 270,
        { { 0, 180, 0 }, { 0, 0, 0 }, { 0, 270, 0 }, { 0, 90, 0 } } },
    { { 8 * kOne, 0, 8 * kOne }, { 0, 0, 0 }, 0, { { 0, 180, 0 }, { 0, 0, 0 }, { 0, 270, 0 }, { 0, 90, 0 } } },
    { { 8 * kOne, 0, 8 * kOne }, { 0, 0, 0 }, 0, { { 0, 180, 0 }, { 0, 0, 0 }, { 0, 270, 0 }, { 0, 90, 0 } } },
    { { 8 * kOne, 40 * kOne, 8 * kOne }, { 0, 0, 6 * kOne }, 90,
        { { 180, 180, 0 }, { 180, 0, 0 }, { 180, 90, 0 }, { 180, 270, 0 } } },
};

struct MountContext {
    s32 direction;
    u32 orientation;
    FieldEffectManager *manager;
    AltWaterMountResource *resource;
    MapObject *object;
    PlayerAvatar *avatar;
};

struct MountWork {
    u32 flags;
    s32 direction;
    u16 angle;
    u16 radius;
    // TakeRotation copies just the first three.
    u16 rotation[4]; // x, y, z and padding
    FixedVec3 customOffset;
    FixedVec3 customCentre;
    s32 bob;
    s32 bobStep;
    u32 orientation;
    // Copied by value, since Create's context is a local that ends with its call. Its direction
    // and orientation are the starting ones; the current ones are the fields above.
    MountContext context;
    u16 frames;
    u16 facingNowhere;
};

bool IsDirection(s32 direction)
{
    return direction >= 0 && direction <= 3;
}

void TakeRotation(MountWork *work, s32 direction, u32 orientation)
{
    // A bad index is reported and leaves the previous rotation in place.
    if (orientation >= kOrientationCount || !IsDirection(direction)) {
        Debug_AssertFailed();
        return;
    }
    std::memcpy(work->rotation, kOrientations[orientation].rotation[direction], 3 * sizeof(u16));
}

void TakeAngle(MountWork *work)
{
    if (work->orientation < kOrientationCount) {
        work->angle = kOrientations[work->orientation].angle;
    }
}

int MountInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<MountWork *>(workData);
    work->context = *static_cast<const MountContext *>(ObjectPool_GetObjectContext(effect));
    work->direction = work->context.direction;
    work->orientation = work->context.orientation;
    work->bob = kBobLow;
    work->bobStep = kBobStep;
    TakeRotation(work, work->direction, work->orientation);
    TakeAngle(work);
    work->radius = kRadius;
    // Without a parameter of 1 the mount stays where it was created until ALT_WATER_MOUNT_ACTIVE
    // is set; it is drawn all the same, as MountDraw doesn't test that flag.
    if (ObjectPool_GetObjectParameter(effect) == 1) {
        work->flags |= ALT_WATER_MOUNT_ACTIVE;
    }
    return 1;
}

void MountDelete(PoolObject *, void *) { }

void Bob(MountWork *work)
{
    work->bob += work->bobStep;
    // Clamps at each end and then turns the step round. From 3.75 units the next step reaches 4
    // and the one after gives 3.75 again.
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
    if ((work->flags & ALT_WATER_MOUNT_ACTIVE) == 0) {
        return;
    }
    MapObject *object = work->context.object;
    const s32 direction = object->facingDirection;
    const u32 orientation = PlayerAvatar_GetOrientation(work->context.avatar);
    // Facing nowhere: nothing can be looked up for this frame.
    work->facingNowhere = IsDirection(direction) ? 0 : 1;
    // The bob, rotation and position all hold, and MountDraw skips the model until a valid
    // direction returns.
    if (work->facingNowhere != 0) {
        return;
    }
    work->direction = direction;
    work->orientation = orientation;
    Bob(work);
    if ((work->flags & ALT_WATER_MOUNT_KEEP_ROTATION) == 0) {
        TakeRotation(work, direction, orientation);
    }
    if ((work->flags & ALT_WATER_MOUNT_KEEP_ANGLE) == 0) {
        TakeAngle(work);
    }
    // Placed after the bob and the lookups, so a frozen mount still bobs in its counter and turns;
    // just its position and the object's sprite offset stand still.
    if ((work->flags & ALT_WATER_MOUNT_FROZEN) != 0) {
        return;
    }
    const bool custom = (work->flags & ALT_WATER_MOUNT_CUSTOM_OFFSET) != 0;
    // The same lift goes to the object's sprite and to the mount, so the two rise and fall
    // together. A custom offset replaces the bob in both, while the bob goes on counting
    // underneath.
    const FixedVec3 lift = custom ? work->customOffset : FixedVec3 { 0, work->bob, 0 };
    MapObject_SetSpriteOffset(object, &lift);
    const FixedVec3 &centre =
        (work->flags & ALT_WATER_MOUNT_CUSTOM_CENTRE) != 0 ? work->customCentre : kOrientations[orientation].centre;
    FixedVec3 at = object->position;
    // The angle puts the mount on a circle of radius 20 around the centre. In orientation 0, at
    // 270 degrees, x gains a quarter unit and y gains 6 - 20 + 8 = -6 units plus the bob, so the
    // mount sits 5 to 2 units below the object's position.
    at.x += centre.x + Math_CosDegreesInRange(work->angle) * work->radius + lift.x;
    at.y += centre.y + Math_SinDegreesInRange(work->angle) * work->radius + kLift + lift.y;
    at.z += centre.z + lift.z;
    ObjectPool_SetObjectPosition(effect, &at);
}

void MountDraw(PoolObject *effect, void *workData)
{
    auto *work = static_cast<MountWork *>(workData);
    AltWaterMountResource *resource = work->context.resource;
    if ((work->flags & ALT_WATER_MOUNT_HIDDEN) == 0 && work->facingNowhere == 0 && resource != nullptr
        && resource->model.model != nullptr) {
        FixedVec3 at {};
        ObjectPool_GetObjectPosition(effect, &at);
        Model3D_DrawAtWithAnglesUnitScale(&resource->renderObj, &at, work->rotation);
    }
    // Counts hidden and skipped draws too.
    work->frames++;
}

constexpr ObjectPoolTemplate kMountTemplate =
    ObjectPool_MakeTemplate<MountWork>(MountInit, MountDelete, MountUpdate, MountDraw);

// The public calls come through here, so a null or inactive mount makes setters do nothing and
// getters return their fallback.
MountWork *WorkOf(PoolObject *mount)
{
    if (mount == nullptr || !ObjectPool_IsObjectActive(mount)) {
        return nullptr;
    }
    return static_cast<MountWork *>(ObjectPool_GetObjectWork(mount));
}

} // namespace

void *AltWaterMountResource_New(FieldEffectManager *manager)
{
    auto *resource = static_cast<AltWaterMountResource *>(
        FieldEffectManager_AllocFilled(manager, sizeof(AltWaterMountResource), 0, 0));
    if (resource == nullptr) {
        return nullptr;
    }
    resource->manager = manager;
    FieldEffectManager_LoadRenderModel(manager, &resource->model, 0, kMountMember, 0);
    // A model that failed to load still leaves a usable resource: the render object is not set up,
    // and MountDraw tests the same pointer before drawing.
    if (resource->model.model != nullptr) {
        RenderObject_Init(&resource->renderObj, resource->model.model);
    }
    return resource;
}

void AltWaterMountResource_Free(void *data)
{
    auto *resource = static_cast<AltWaterMountResource *>(data);
    if (resource == nullptr) {
        return;
    }
    // The model goes first because its record lies inside the block freed next.
    ModelResource_Free(&resource->model);
    FieldEffectManager_FreeBlock(resource);
}

PoolObject *AltWaterMount_Create(PlayerAvatar *avatar, s32 tileX, s32 tileY, s32 tileZ, s32 direction, s32 follow,
    u32 orientation)
{
    MapObject *object = avatar != nullptr ? PlayerAvatar_GetMapObject(avatar) : nullptr;
    // Logged before the checks, so a refused request shows in the log as well.
    FieldEffect_Log(FIELD_EFFECT_ALT_MOUNT, object, follow, direction, tileX, tileY, tileZ);
    FieldEffectManager *manager = FieldEffectManager_FromMapObject(object);
    // orientation and direction are checked here because the start table is indexed below without
    // another test.
    if (manager == nullptr || !FieldEffectManager_IsKindLoaded(manager, FIELD_EFFECT_KIND_ALT_MOUNT)
        || orientation >= kOrientationCount || !IsDirection(direction)) {
        return nullptr;
    }
    FixedVec3 at {};
    // A following mount starts at the object's own position with the sprite offset cleared, so the
    // object isn't raised until an update does it. Otherwise the tile decides: tile 3 with a start
    // of 8 gives 3 * 16 + 8 = 56 units.
    if (follow != 0) {
        at = object->position;
        const FixedVec3 none {};
        MapObject_SetSpriteOffset(object, &none);
    } else {
        const FixedVec3 &start = kOrientations[orientation].start;
        at = { tileX * kTile + start.x, tileY * kTile + start.y, tileZ * kTile + start.z };
    }
    MountContext context { direction, orientation, manager,
        static_cast<AltWaterMountResource *>(FieldEffectManager_GetKindResource(manager, FIELD_EFFECT_KIND_ALT_MOUNT)),
        object, avatar };
    return FieldEffectManager_AddObject(manager, &kMountTemplate, &at, follow, &context,
        MapObject_TaskPriority(object, 2));
}

// Points into the mount's live work, so writes take effect directly; use it only while the mount
// is active.
u16 *AltWaterMount_GetRotation(PoolObject *mount)
{
    MountWork *work = WorkOf(mount);
    return work != nullptr ? work->rotation : nullptr;
}

void AltWaterMount_SetRotation(PoolObject *mount, s32 direction, u32 orientation)
{
    if (MountWork *work = WorkOf(mount)) {
        // An active mount's next update overwrites this from the table unless
        // ALT_WATER_MOUNT_KEEP_ROTATION is set.
        TakeRotation(work, direction, orientation);
    }
}

void AltWaterMount_SetFlags(PoolObject *mount, u32 bits)
{
    if (MountWork *work = WorkOf(mount)) {
        work->flags |= bits;
    }
}

void AltWaterMount_ClearFlags(PoolObject *mount, u32 bits)
{
    if (MountWork *work = WorkOf(mount)) {
        work->flags &= ~bits;
    }
}

// MountUpdate reads the offset only while ALT_WATER_MOUNT_CUSTOM_OFFSET is set; the custom centre
// has its own flag in the same way.
FixedVec3 *AltWaterMount_GetCustomOffset(PoolObject *mount)
{
    MountWork *work = WorkOf(mount);
    return work != nullptr ? &work->customOffset : nullptr;
}

FixedVec3 *AltWaterMount_GetCustomCentre(PoolObject *mount)
{
    MountWork *work = WorkOf(mount);
    return work != nullptr ? &work->customCentre : nullptr;
}

void AltWaterMount_SetAngle(PoolObject *mount, u16 angle)
{
    if (MountWork *work = WorkOf(mount)) {
        // Lasts past the next update only with ALT_WATER_MOUNT_KEEP_ANGLE set.
        work->angle = angle;
    }
}

u32 AltWaterMount_GetFlags(PoolObject *mount)
{
    MountWork *work = WorkOf(mount);
    return work != nullptr ? work->flags : 0;
}

s32 AltWaterMount_GetBob(PoolObject *mount)
{
    MountWork *work = WorkOf(mount);
    // A running mount's bob stays within 1 to 4 units, so 0 means there is none.
    return work != nullptr ? work->bob : 0;
}

s32 AltWaterMount_GetOrientation(PoolObject *mount)
{
    MountWork *work = WorkOf(mount);
    // -1 marks no mount, since 0 is a valid orientation.
    return work != nullptr ? static_cast<s32>(work->orientation) : -1;
}

s32 AltWaterMount_IsShown(PoolObject *mount)
{
    MountWork *work = WorkOf(mount);
    // Goes by the hidden flag and the facing alone; a missing model doesn't change the answer.
    return work != nullptr && (work->flags & ALT_WATER_MOUNT_HIDDEN) == 0 && work->facingNowhere == 0 ? 1 : 0;
}
