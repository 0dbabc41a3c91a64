/*
 * Turns pending request bits into changes of the player's form and graphics, and keeps the surf
 * blob in step with them. Callers add bits to the avatar's request word;
 * PlayerAvatar_ApplyStateRequests then runs the handler of each set bit from a table indexed by
 * bit number. The look handlers pick an appearance type, which becomes a graphics id by gender and
 * goes through PlayerAvatar_ChangeGraphics. Poses take the same path under a system task that
 * ticks the object's drawing until PlayerAvatar_EndPose puts the walking look back.
 */
#include "game/field/player/player_forms.h"

#include "game/field/map/map_gimmick.h"
#include "game/field/map/tile_behavior.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_draw.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/field_events/torn_world/torn_world.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

namespace {

constexpr u32 kGimmickKindTwo = 2;
// Running is recognised by graphics id alone. An id that Run can set has to be listed here, or
// PlayerAvatar_UseWalkingGraphics would leave the running look on.
constexpr u32 kRunningGraphics[] = { 196, 197, 270, 271, 274, 275 };
constexpr u32 kPoseTaskPriority = 0xFFFF;

// Heap block that belongs to one pose task: PlayerAvatar_StartPose allocates it and
// PlayerAvatar_EndPose frees it.
struct PoseTask {
    PlayerAvatar *avatar;
};

MapObject *ObjectOf(const PlayerAvatar *avatar)
{
    return avatar != nullptr ? avatar->mapObject : nullptr;
}

FieldSystem *FieldOf(const PlayerAvatar *avatar)
{
    const MapObject *object = ObjectOf(avatar);
    return object != nullptr ? MapObject_GetFieldSystem(object) : nullptr;
}

bool IsKindTwo(const PlayerAvatar *avatar)
{
    const FieldSystem *fieldSystem = FieldOf(avatar);
    return fieldSystem != nullptr && FieldSystem_GetMapGimmickKind(fieldSystem) == kGimmickKindTwo;
}

void UseAppearance(PlayerAvatar *avatar, u32 type)
{
    PlayerAvatar_ChangeGraphics(avatar, PlayerAppearance_GetGraphicsId(type, avatar->gender));
}

// The alternate world's look first, then the kind-2 look, else the usual.
void UseLook(PlayerAvatar *avatar, u32 altWorld, u32 kindTwo, u32 usual)
{
    if (PlayerAvatar_IsInAlternateWorld(avatar)) {
        UseAppearance(avatar, altWorld);
    } else {
        UseAppearance(avatar, IsKindTwo(avatar) ? kindTwo : usual);
    }
}

void Walk(PlayerAvatar *avatar)
{
    UseLook(avatar, 24, 28, 0);
    PlayerAvatar_SetForm(avatar, PLAYER_FORM_WALKING);
    PlayerAvatar_ResetSpeed(avatar);
    PlayerAvatar_RemoveSurfBlob(avatar);
}

void Cycle(PlayerAvatar *avatar)
{
    UseAppearance(avatar, 1);
    PlayerAvatar_SetForm(avatar, PLAYER_FORM_CYCLING);
    PlayerAvatar_ResetSpeed(avatar);
    PlayerAvatar_RemoveSurfBlob(avatar);
    FieldSound_PlayEffect(SOUND_CYCLE_ON);
}

void Surf(PlayerAvatar *avatar)
{
    // An older blob goes first, because PlayerAvatar_SetSurfBlob below replaces the pointer; a
    // second surf request would otherwise lose track of the first blob.
    PlayerAvatar_RemoveSurfBlob(avatar);
    MapObject *object = ObjectOf(avatar);
    const s32 direction = PlayerAvatar_GetStepDirection(avatar);
    PoolObject *blob = nullptr;
    if (PlayerAvatar_IsInAlternateWorld(avatar)) {
        // The alternate world counts height in halves of the object's y, as its tile checks do: y
        // 6 is passed as 3.
        blob = AltWaterMount_Create(avatar, object->x, object->y / 2, object->z, direction, 1,
            PlayerAvatar_GetOrientation(avatar));
        UseAppearance(avatar, 25);
    } else {
        blob = FieldEffect_AddMount(object, object->x, object->z, direction, 1);
        UseAppearance(avatar, 2);
    }
    PlayerAvatar_SetSurfBlob(avatar, blob);
    PlayerAvatar_SetForm(avatar, PLAYER_FORM_SURFING);
    PlayerAvatar_ResetSpeed(avatar);
}

// Changes neither form nor look. ForcedMoveKind reads the bit and, the bicycle's bridge roll
// aside, forces nothing until AfterStep clears it.
void SuppressForcedMove(PlayerAvatar *avatar)
{
    PlayerAvatar_SetStateBits(avatar, PLAYER_STATE_FORCED_MOVE_SUPPRESSED);
}

void Look17(PlayerAvatar *avatar)
{
    UseAppearance(avatar, 17);
}

void Look19(PlayerAvatar *avatar)
{
    UseAppearance(avatar, 19);
}

void Run(PlayerAvatar *avatar)
{
    UseLook(avatar, 27, 30, 20);
}

void Pose(PlayerAvatar *avatar)
{
    UseLook(avatar, 26, 29, 21);
}

void Look22(PlayerAvatar *avatar)
{
    UseAppearance(avatar, 22);
}

void PoseEffect(PlayerAvatar *avatar)
{
    UseAppearance(avatar, 23);
}

using RequestHandler = void (*)(PlayerAvatar *avatar);
// The index is the bit number, so the order must match PlayerRequestBit: 0x40 is bit 6 and calls
// Run.
constexpr RequestHandler kRequestHandlers[PLAYER_REQUEST_BIT_COUNT] = {
    Walk, Cycle, Surf, SuppressForcedMove, Look17, Look19, Run, Pose, Look22, PoseEffect,
};

// Applies one look at once. Bits that were already waiting run in the same pass and are put back
// afterwards. PlayerAvatar_Update empties the word before it switches looks, so the saved value is
// normally 0 there.
void ApplyKeepingPending(PlayerAvatar *avatar, u32 bit)
{
    const u32 saved = PlayerAvatar_GetRequests(avatar);
    PlayerAvatar_AddRequestBits(avatar, bit);
    PlayerAvatar_ApplyStateRequests(avatar);
    PlayerAvatar_AddRequestBits(avatar, saved);
}

bool TakesRunningLook(const PlayerAvatar *avatar)
{
    const MapObject *object = ObjectOf(avatar);
    return object != nullptr && MapObject_IsDrawReady(object) && avatar->form == PLAYER_FORM_WALKING;
}

void RefreshPose(SysTask *, void *data)
{
    auto *pose = static_cast<PoseTask *>(data);
    if (MapObject *object = ObjectOf(pose->avatar)) {
        MapObject_TickDraw(object);
    }
}

} // namespace

void PlayerAvatar_ApplyStateRequests(PlayerAvatar *avatar)
{
    if (ObjectOf(avatar) == nullptr) {
        return;
    }
    // The word is read once and cleared at the end, so a bit that a handler adds during the loop
    // is dropped. With two forms set, the higher bit has the last word: 0x3 walks, then cycles.
    // Without a map object the early return leaves the requests waiting.
    const u32 requests = PlayerAvatar_GetRequests(avatar);
    for (u32 bit = 0; bit < PLAYER_REQUEST_BIT_COUNT; bit++) {
        if (requests & (1u << bit)) {
            kRequestHandlers[bit](avatar);
        }
    }
    PlayerAvatar_SetRequests(avatar, 0);
}

void PlayerAvatar_ChangeGraphics(PlayerAvatar *avatar, u32 graphicsId)
{
    MapObject *object = ObjectOf(avatar);
    if (object == nullptr) {
        return;
    }
    if (!PlayerAvatar_IsInAlternateWorld(avatar)) {
        MapObject_ChangeGraphics(object, graphicsId, nullptr, nullptr);
        return;
    }
    FieldSystem *fieldSystem = FieldOf(avatar);
    // Read before the swap: AltWorld_ReleaseDrawing is handed to the swap for the old drawing, and
    // the new one has to be registered with the same orientation.
    const u32 orientation = AltWorld_GetObjectOrientation(fieldSystem, object);
    Actor3D *copy = MapObject_ChangeGraphics(object, graphicsId, AltWorld_ReleaseDrawing, fieldSystem);
    AltWorld_RegisterDrawing(fieldSystem, copy, orientation);
}

bool PlayerGraphics_IsRunning(u32 graphicsId)
{
    for (u32 id : kRunningGraphics) {
        if (id == graphicsId) {
            return true;
        }
    }
    return false;
}

void PlayerAvatar_UseRunningGraphics(PlayerAvatar *avatar)
{
    // The id check keeps repeated calls from applying the same look again.
    if (TakesRunningLook(avatar) && !PlayerGraphics_IsRunning(ObjectOf(avatar)->graphicsId)) {
        ApplyKeepingPending(avatar, PLAYER_REQUEST_RUN);
    }
}

void PlayerAvatar_UseWalkingGraphics(PlayerAvatar *avatar)
{
    if (TakesRunningLook(avatar) && PlayerGraphics_IsRunning(ObjectOf(avatar)->graphicsId)) {
        ApplyKeepingPending(avatar, PLAYER_REQUEST_WALK);
    }
}

void PlayerAvatar_RemoveSurfBlob(PlayerAvatar *avatar)
{
    if (avatar == nullptr || avatar->surfBlob == nullptr) {
        return;
    }
    // With the map's effects gone the mount went with them.
    if (FieldEffectManager_FromMapObject(PlayerAvatar_GetMapObject(avatar)) != nullptr) {
        FieldEffectManager_RemoveObject(static_cast<PoolObject *>(avatar->surfBlob));
    }
    PlayerAvatar_SetSurfBlob(avatar, nullptr);
}

bool PlayerAvatar_IsInAlternateWorld(const PlayerAvatar *avatar)
{
    return avatar != nullptr && PlayerAvatar_GetOrientation(avatar) != 0;
}

// Nothing about the player changes until both the block and the task exist, so a null result needs
// no undoing. A task returned from here has to end in PlayerAvatar_EndPose, which frees the block.
SysTask *PlayerAvatar_StartPose(FieldSystem *fieldSystem, u32 requestBit)
{
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    MapObject *object = ObjectOf(avatar);
    if (object == nullptr || PlayerAvatar_GetForm(avatar) != PLAYER_FORM_WALKING) {
        return nullptr;
    }
    auto *pose = static_cast<PoseTask *>(Heap_AllocFromTail(HEAP_ID_FIELD_MAP, sizeof(PoseTask)));
    if (pose == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    pose->avatar = avatar;
    SysTask *task = SysTask_Create(RefreshPose, pose, kPoseTaskPriority);
    if (task == nullptr) {
        Debug_AssertFailed();
        Heap_Free(pose);
        return nullptr;
    }
    MapObject_UnpauseMovement(object);
    PlayerAvatar_AddRequestBits(avatar, requestBit);
    PlayerAvatar_ApplyStateRequests(avatar);
    return task;
}

void PlayerAvatar_EndPose(SysTask *task)
{
    if (task == nullptr) {
        return;
    }
    // The block is reached through the task, so it has to be fetched before SysTask_Remove.
    auto *pose = static_cast<PoseTask *>(SysTask_GetData(task));
    if (pose != nullptr && ObjectOf(pose->avatar) != nullptr) {
        // Walk is called directly instead of through a request bit, so requests waiting in the
        // word stay untouched.
        Walk(pose->avatar);
    }
    if (pose != nullptr) {
        Heap_Free(pose);
    }
    SysTask_Remove(task);
}

bool PlayerAvatar_CanSurfOnto(const PlayerAvatar *avatar, u32 behaviorHere, u32 behaviorAhead)
{
    const MapObject *object = ObjectOf(avatar);
    if (object == nullptr || !TileBehavior_IsWater(behaviorAhead)) {
        return false;
    }
    // The bridge tile alone refuses nothing: a player passing under a bridge lacks the ON_BRIDGE
    // status and may surf onto the water ahead, while one on top of it may not.
    const bool bridgeHere = TileBehavior_IsBridgeStart(behaviorHere) || TileBehavior_IsBridge(behaviorHere);
    return !(bridgeHere && MapObject_HasStatus(object, MAP_OBJECT_ON_BRIDGE));
}

bool TileBehavior_IsClimbWallFacing(u32 behavior, s32 direction)
{
    if (TileBehavior_Is4B(behavior)) {
        return direction == 0 || direction == 1;
    }
    if (TileBehavior_Is4C(behavior)) {
        return direction == 2 || direction == 3;
    }
    return false;
}

MapObject *PlayerAvatar_GetObjectInDirection(const PlayerAvatar *avatar, s32 direction)
{
    MapObject *object = ObjectOf(avatar);
    if (object == nullptr) {
        return nullptr;
    }
    s32 x = 0;
    s32 z = 0;
    // A direction outside 0 to 3 leaves x and z on the player's own tile, and the search then
    // looks there.
    PlayerAvatar_GetTileInDirection(avatar, direction, &x, &z);
    return MapObjectManager_FindAtTile(object->manager, x, z, false);
}
