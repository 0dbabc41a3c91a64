/*
 * Runs the player's walks through doors as state machines that advance by repeated step calls. A
 * caller makes a DoorSequence, sets its tile, calls one step function until it returns 1, then
 * frees the record. State 0 finds the door prop and makes its animation group, the middle states
 * wait in turn for door animations and player movement, and the last one deletes the group. The
 * enter and exit steps also move the camera's angle after the state has run, using the record's
 * zoom flag and counter.
 */
#include "game/field_events/warps/door_sequence.h"

#include "game/field/map/area_data.h"
#include "game/field/map/building_animation.h"
#include "game/field/map/map_props.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field/process/map_tasks.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

namespace {

constexpr u32 kWalkLeft = 10;
constexpr u32 kWalkRight = 11;
constexpr u32 kWalkUp = 12;
constexpr u32 kWalkDown = 13;
constexpr u32 kHoldAnimation = 73;
constexpr u32 kReleaseAnimation = 74;
constexpr s32 kLeft = 2;
constexpr s32 kRight = 3;
constexpr u32 kCameraDoor = 75;
constexpr u32 kSideDoors[] = { 130, 131, 425, 426 };

BuildingAnimationSet *SetOf(FieldSystem *fieldSystem)
{
    return static_cast<BuildingAnimationSet *>(fieldSystem->buildingAnimations);
}

BuildingAnimationGroups *GroupsOf(FieldSystem *fieldSystem)
{
    return static_cast<BuildingAnimationGroups *>(fieldSystem->buildingAnimationGroups);
}

MapObject *PlayerOf(FieldSystem *fieldSystem)
{
    return PlayerAvatar_GetMapObject(FieldSystem_GetPlayerAvatar(fieldSystem));
}

// Waits (false) until the player may take a new action.
bool StartAction(FieldSystem *fieldSystem, u32 action)
{
    MapObject *player = PlayerOf(fieldSystem);
    if (player == nullptr || !MapObject_CanStartMovementAction(player)) {
        return false;
    }
    MapObject_StartMovementAction(player, action);
    return true;
}

// Ends the finished action in the same call that reports it, so a caller must leave its state as
// soon as this returns true.
bool ActionDone(FieldSystem *fieldSystem)
{
    MapObject *player = PlayerOf(fieldSystem);
    if (player == nullptr || !MapObject_IsMovementActionDone(player)) {
        return false;
    }
    MapObject_EndMovementAction(player);
    return true;
}

void SetPlayerHidden(FieldSystem *fieldSystem, u32 hidden)
{
    if (MapObject *player = PlayerOf(fieldSystem)) {
        MapObject_SetHidden(player, hidden);
    }
}

// The door prop in the rectangle and its group; false when none is found.
bool MakeGroup(FieldSystem *fieldSystem, DoorSequence *sequence, const MapPropRect &rect, const u32 *ids, u32 count,
    u8 key, s32 animations, u32 reverse)
{
    MapProp *prop = nullptr;
    u32 building = 0;
    if (!MapProp_FindAnyInRect(fieldSystem, ids, count, &rect, &prop, &building)) {
        Debug_AssertFailed();
        return false;
    }
    BuildingAnimationSet *set = SetOf(fieldSystem);
    // A negative count asks for as many animations as the building has, as the front doors do;
    // side doors pass 1.
    if (animations < 0) {
        animations = static_cast<s32>(BuildingAnimationSet_CountAnimations(set, building));
    }
    sequence->animationCount = static_cast<u8>(animations);
    return BuildingAnimationGroup_Create(set, GroupsOf(fieldSystem), key, building, MapProp_GetRenderObject(prop),
        MapProp_GetModel(prop), AreaData_GetBuildingTextures(fieldSystem->areaData), animations, 1, reverse);
}

u32 DoorBuilding(FieldSystem *fieldSystem)
{
    return BuildingAnimationGroup_GetBuildingId(GroupsOf(fieldSystem), DOOR_GROUP_KEY);
}

// Animations 0/1 going in; 2/3 coming out of a four-animation door.
void PlayDoor(FieldSystem *fieldSystem, const DoorSequence *sequence, bool opening, bool comingOut)
{
    const u32 count = sequence->animationCount;
    if (count != 2 && count != 4) {
        Debug_AssertFailed();
    }
    // Closing behind a player who comes out gives 1 + 2 = 3 with four animations, but 1 with two,
    // where both directions share the pair.
    const u32 index = (opening ? 0 : 1) + (comingOut && count == 4 ? 2 : 0);
    const u32 kind = DoorModel_GetSoundKind(DoorBuilding(fieldSystem));
    BuildingAnimationGroup_PlayWithSound(GroupsOf(fieldSystem), DOOR_GROUP_KEY, index,
        opening ? DoorModel_GetOpenSound(kind) : DoorModel_GetCloseSound(kind));
}

bool DoorDone(FieldSystem *fieldSystem, u8 key)
{
    return BuildingAnimationGroup_IsDone(GroupsOf(fieldSystem), key);
}

void ShiftFov(FieldSystem *fieldSystem, s32 delta)
{
    if (fieldSystem->camera != nullptr) {
        // The sum is cut to 16 bits, so a negative delta subtracts as expected: 1000 with -96
        // becomes 904.
        Camera_SetFovY(static_cast<u16>(Camera_GetFovY(fieldSystem->camera) + delta), fieldSystem->camera);
    }
}

s16 Fov(FieldSystem *fieldSystem)
{
    return fieldSystem->camera != nullptr ? static_cast<s16>(Camera_GetFovY(fieldSystem->camera)) : 0;
}

// Returns 1 once the sequence is over, 0 while it must be called again. Each state either advances
// by one or repeats on the next call.
s32 EnterState(FieldSystem *fieldSystem, DoorSequence *s)
{
    switch (s->state) {
    case 0: {
        s->zoomFlag = 0;
        s->zoomCounter = 0;
        s->searchKind = 1;
        MapPropRect rect;
        MapProp_MakeSearchRect(static_cast<s32>(s->tileX), static_cast<s32>(s->tileZ), -1, -1, 3, 1, &rect);
        if (!MakeGroup(fieldSystem, s, rect, kDoorBuildingIds, DOOR_BUILDING_COUNT, DOOR_GROUP_KEY, -1, 0)) {
            return 1;
        }
        ++s->state;
        return 0;
    }
    case 1:
        // The zoom needs a camera and a door other than building 75. The track target is released
        // before the flag lets the angle change.
        if (DoorBuilding(fieldSystem) != kCameraDoor && fieldSystem->camera != nullptr) {
            Camera_ClearTrackTarget(fieldSystem->camera);
            s->zoomFlag = 1;
        }
        PlayDoor(fieldSystem, s, true, false);
        ++s->state;
        return 0;
    case 2:
        // Adding 0 keeps the sequence in this state until the opening animation ends, so the
        // player does not walk into a closed door.
        s->state += DoorDone(fieldSystem, DOOR_GROUP_KEY) ? 1 : 0;
        return 0;
    case 3:
        s->state += StartAction(fieldSystem, kWalkUp) ? 1 : 0;
        return 0;
    case 4:
        if (ActionDone(fieldSystem)) {
            // The player is hidden only after the step into the doorway has ended, and before the
            // door starts to close.
            SetPlayerHidden(fieldSystem, 1);
            PlayDoor(fieldSystem, s, false, false);
            ++s->state;
        }
        return 0;
    default:
        if (!DoorDone(fieldSystem, DOOR_GROUP_KEY)) {
            return 0;
        }
        // The group is kept until the closing animation is over, because DoorDone and PlayDoor
        // look it up by its key.
        BuildingAnimationGroup_Delete(SetOf(fieldSystem), GroupsOf(fieldSystem), DOOR_GROUP_KEY);
        return 1;
    }
}

// Mirrors EnterState with the door's coming-out animations, and holds the end back until the wipe
// and the zoom have finished too.
s32 ExitState(FieldSystem *fieldSystem, DoorSequence *s)
{
    switch (s->state) {
    case 0: {
        s->zoomFlag = 0;
        s->zoomCounter = 0;
        s->searchKind = 1;
        MapPropRect rect;
        MapProp_MakeSearchRect(static_cast<s32>(s->tileX), static_cast<s32>(s->tileZ), -1, 0, 3, 1, &rect);
        if (!MakeGroup(fieldSystem, s, rect, kDoorBuildingIds, DOOR_BUILDING_COUNT, DOOR_GROUP_KEY, -1, 0)) {
            FieldMap_StartFade(1);
            // State 6 falls to the default case, which waits for the fade alone; the states
            // between would use a group that was not made.
            s->state = 6;
            return 0;
        }
        // The angle must be saved before it is narrowed, since state 5 compares against this
        // value. From 1000 the shift gives 904, and six zoom steps of 16 bring back 1000.
        s->savedFov = Fov(fieldSystem);
        if (DoorBuilding(fieldSystem) != kCameraDoor) {
            ShiftFov(fieldSystem, -DOOR_ZOOM_ANGLE);
        }
        ++s->state;
        return 0;
    }
    case 1:
        FieldTask_CallScreenWipe(fieldSystem->task, 0, 9, 1, 0x0000, 6, 1, DOOR_WIPE_HEAP);
        if (DoorBuilding(fieldSystem) != kCameraDoor) {
            s->zoomFlag = 1;
        }
        PlayDoor(fieldSystem, s, true, true);
        ++s->state;
        return 0;
    case 2:
        if (DoorDone(fieldSystem, DOOR_GROUP_KEY)) {
            // The player appears once the door is fully open, just before the step down is asked
            // for.
            SetPlayerHidden(fieldSystem, 0);
            ++s->state;
        }
        return 0;
    case 3:
        s->state += StartAction(fieldSystem, kWalkDown) ? 1 : 0;
        return 0;
    case 4:
        if (ActionDone(fieldSystem)) {
            PlayDoor(fieldSystem, s, false, true);
            ++s->state;
        }
        return 0;
    case 5:
        // Door, wipe and camera can finish in any order, so the three are tested together. Without
        // a camera both angles read 0, and for building 75 the angle was never shifted, so the
        // last test then holds nothing up.
        if (!DoorDone(fieldSystem, DOOR_GROUP_KEY) || !ScreenWipe_IsDone() || Fov(fieldSystem) != s->savedFov) {
            return 0;
        }
        BuildingAnimationGroup_Delete(SetOf(fieldSystem), GroupsOf(fieldSystem), DOOR_GROUP_KEY);
        return 1;
    default:
        return ScreenWipe_IsDone() ? 1 : 0;
    }
}

bool MakeSideGroup(FieldSystem *fieldSystem, DoorSequence *s, s32 direction, u32 reverse)
{
    s->searchKind = 2;
    MapPropRect rect;
    // For a door on the left the search starts one tile further left: tile 10 gives 9 for
    // direction 2 and 10 for direction 3.
    const s32 x = static_cast<s32>(s->tileX) - (direction == kLeft ? 1 : 0);
    MapProp_MakeSearchRect(x, static_cast<s32>(s->tileZ), 0, 0, 2, 1, &rect);
    return MakeGroup(fieldSystem, s, rect, kSideDoors, 4, SIDE_DOOR_GROUP_KEY, 1, reverse);
}

// Shared last state of both side-door sequences: the group is deleted and the door sound stopped
// only when the animation and the fade are both over.
s32 SideDoneAndDelete(FieldSystem *fieldSystem)
{
    if (!DoorDone(fieldSystem, SIDE_DOOR_GROUP_KEY) || !ScreenWipe_IsDone()) {
        return 0;
    }
    BuildingAnimationGroup_Delete(SetOf(fieldSystem), GroupsOf(fieldSystem), SIDE_DOOR_GROUP_KEY);
    Sound_StopEffect(SIDE_DOOR_SOUND, 0);
    return 1;
}

} // namespace

DoorSequence *DoorSequence_New()
{
    auto *sequence = static_cast<DoorSequence *>(Heap_AllocFromTail(DOOR_SEQUENCE_HEAP, sizeof(DoorSequence)));
    // A cleared record starts in state 0, where each sequence begins. The tile must still be set
    // before the first step, because state 0 reads it.
    if (sequence != nullptr) {
        *sequence = {};
    }
    return sequence;
}

void DoorSequence_SetTile(s32 x, s32 z, DoorSequence *sequence)
{
    // Negative coordinates survive the unsigned fields, as the states cast them back: -1 is stored
    // as 4294967295 and read as -1.
    sequence->tileX = static_cast<u32>(x);
    sequence->tileZ = static_cast<u32>(z);
}

void DoorSequence_Free(DoorSequence *sequence)
{
    if (sequence != nullptr) {
        Heap_Free(sequence);
    }
}

// Takes 12 off the angle per call while the counter is 0 to 8, so nine calls take 108 and later
// ones do nothing.
void FieldCamera_ZoomInStep(Camera *camera, u8 *counter)
{
    if (camera == nullptr || *counter * 12 > 96) {
        return;
    }
    const u16 fov = Camera_GetFovY(camera);
    // An angle of exactly 12 is left alone because it would become 0; the counter still advances,
    // so the zoom ends on time.
    if (fov != 12) {
        Camera_SetFovY(static_cast<u16>(fov - 12), camera);
    }
    ++*counter;
}

// Adds 16 per call while the counter is 0 to 5, so six calls add 96, the amount ExitState takes
// off beforehand.
void FieldCamera_ZoomOutStep(Camera *camera, u8 *counter)
{
    if (camera == nullptr || *counter * 16 > 95) {
        return;
    }
    const u16 fov = Camera_GetFovY(camera);
    // The sum wraps at 16 bits, so an angle of 65520 would become 0 and is left as it is.
    if (static_cast<u16>(fov + 16) != 0) {
        Camera_SetFovY(static_cast<u16>(fov + 16), camera);
    }
    ++*counter;
}

s32 DoorSequence_EnterStep(FieldSystem *fieldSystem, DoorSequence *sequence)
{
    const s32 done = EnterState(fieldSystem, sequence);
    // Testing the flag after the state means the first zoom step falls in the same call that sets
    // it.
    if (sequence->zoomFlag != 0) {
        FieldCamera_ZoomInStep(fieldSystem->camera, &sequence->zoomCounter);
    }
    return done;
}

s32 DoorSequence_ExitStep(FieldSystem *fieldSystem, DoorSequence *sequence)
{
    const s32 done = ExitState(fieldSystem, sequence);
    if (sequence->zoomFlag != 0) {
        FieldCamera_ZoomOutStep(fieldSystem->camera, &sequence->zoomCounter);
    }
    return done;
}

// Brings the player in through a side door: two walks in the same direction, with the door's
// single animation made in reverse. Direction 3 walks right and any other value walks left.
s32 SideDoorSequence_ArriveStep(FieldSystem *fieldSystem, DoorSequence *s, s32 direction)
{
    const u32 walk = direction == kRight ? kWalkRight : kWalkLeft;
    switch (s->state) {
    case 0:
        if (!MakeSideGroup(fieldSystem, s, direction, 1)) {
            return 1;
        }
        s->state += StartAction(fieldSystem, kHoldAnimation) ? 1 : 0;
        return 0;
    case 1:
        if (!StartAction(fieldSystem, walk)) {
            return 0;
        }
        // Fade, door animation and sound start only in the call where the first walk is accepted,
        // so they stay in step with the player.
        FieldMap_StartFade(1);
        BuildingAnimationGroup_PlayWithSound(GroupsOf(fieldSystem), SIDE_DOOR_GROUP_KEY, 0, SIDE_DOOR_SOUND);
        ++s->state;
        return 0;
    case 2:
        s->state += StartAction(fieldSystem, kReleaseAnimation) ? 1 : 0;
        return 0;
    case 3:
        s->state += StartAction(fieldSystem, walk) ? 1 : 0;
        return 0;
    case 4:
        // Only the last walk needs this wait; the earlier actions are waited for by StartAction,
        // which refuses until a new one can begin.
        s->state += ActionDone(fieldSystem) ? 1 : 0;
        return 0;
    default:
        return SideDoneAndDelete(fieldSystem);
    }
}

// Takes the player out through a side door with a single walk and the animation made forwards. The
// fade is started after the release action has been accepted, so the walk is seen first.
s32 SideDoorSequence_LeaveStep(FieldSystem *fieldSystem, DoorSequence *s, s32 direction)
{
    switch (s->state) {
    case 0:
        if (!MakeSideGroup(fieldSystem, s, direction, 0)) {
            return 1;
        }
        s->state += StartAction(fieldSystem, kHoldAnimation) ? 1 : 0;
        return 0;
    case 1:
        if (!StartAction(fieldSystem, direction == kLeft ? kWalkLeft : kWalkRight)) {
            return 0;
        }
        BuildingAnimationGroup_PlayWithSound(GroupsOf(fieldSystem), SIDE_DOOR_GROUP_KEY, 0, SIDE_DOOR_SOUND);
        ++s->state;
        return 0;
    case 2:
        if (StartAction(fieldSystem, kReleaseAnimation)) {
            FieldMap_StartFade(0);
            ++s->state;
        }
        return 0;
    case 3:
        s->state += ActionDone(fieldSystem) ? 1 : 0;
        return 0;
    default:
        return SideDoneAndDelete(fieldSystem);
    }
}

namespace {

s32 WaitDoorAnimation(FieldTask *task)
{
    auto *tag = static_cast<u8 *>(FieldTask_GetEnv(task));
    // The tag is read before its byte is freed; returning 1 in that same call ends the task, so
    // the byte is not read again.
    if (!BuildingAnimationGroup_IsDone(GroupsOf(FieldTask_GetFieldSystem(task)), *tag)) {
        return 0;
    }
    Heap_Free(tag);
    return 1;
}

} // namespace

void FieldTask_CallWaitDoorAnimation(FieldTask *task, u8 tag)
{
    // The tag goes into its own heap byte because the child task outlives this call.
    // WaitDoorAnimation frees it; if the allocation fails, no child is called and nothing is
    // waited for.
    auto *env = static_cast<u8 *>(Heap_AllocFromTail(DOOR_SEQUENCE_HEAP, 1));
    if (env == nullptr) {
        Debug_AssertFailed();
        return;
    }
    *env = tag;
    FieldTask_Call(task, WaitDoorAnimation, env);
}
