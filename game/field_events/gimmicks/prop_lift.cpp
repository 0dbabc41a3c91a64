/*
 * Carries one prop between three stops along z and keeps the current stop in the map's gimmick
 * data. Set-up places the prop at the stored stop. Starting a ride turns that stop and a choice
 * into a route, stores the new stop and hands a heap-allocated PropLiftRide to a child task. The
 * task starts the prop's animation, waits out the start sound, then calls one motion function a
 * frame until it reports arrival. Both motion functions use speedIndex, but MoveAlone starts at
 * its fastest entry and counts up to slow down, while MoveWithPlayer counts up to walk by later
 * table entries and back down.
 */
#include "game/field_events/gimmicks/prop_lift.h"

#include "game/field/map/area_data.h"
#include "game/field/map/building_animation.h"
#include "game/field/map/map_gimmick.h"
#include "game/field/map/map_props.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kKind = 6;
constexpr s32 kOne = 4096;
constexpr s32 kStopX = 1056 * kOne;
constexpr s32 kStopY = 16 * kOne;
constexpr s32 kStopZ[PROP_LIFT_STOPS] = { 640 * kOne, 1312 * kOne, 1728 * kOne };
// The last valid speedIndex. The speed and walk tables have an entry for it; kAloneFrames has
// none, because the last speed is held until arrival.
constexpr u32 kLastIndex = 6;
constexpr s32 kAloneSpeed[kLastIndex + 1] = { 8 * kOne, 4 * kOne, 4 * kOne, 2 * kOne, 2 * kOne, kOne, kOne / 2 };
// Frames spent at each speed once slowing has begun. Every speed covers 16.0, one tile, before the
// next: 2 x 8.0, 4 x 4.0, 8 x 2.0, 16 x 1.0.
constexpr u8 kAloneFrames[kLastIndex] = { 2, 4, 4, 8, 8, 16 };
// Movement actions by speedIndex; the entries of the two tables differ by one for the direction,
// so both must change together.
constexpr u8 kWalkToSmaller[kLastIndex + 1] = { 4, 8, 12, 12, 16, 16, 20 };
constexpr u8 kWalkToLarger[kLastIndex + 1] = { 5, 9, 13, 13, 17, 17, 21 };
constexpr u16 kRideAlone = 3;
constexpr u16 kRideWithSound = 4;
constexpr u32 kStartSound = 1755;
constexpr u32 kFasterSound = 1753;
constexpr u32 kSlowerSound = 1754;

struct Route {
    u8 direction; // 1 towards larger z
    u8 stop;
    // Where slowing starts. The tile's centre lies 120.0 before the target towards larger z and
    // 104.0 before it towards smaller z: tile 74 is centred on 1192.0 for the stop at 1312.0.
    s32 slowTile;
};

struct PropLiftRide {
    bool (*motion)(FieldSystem *fieldSystem, PropLiftRide *ride, FixedVec3 *position);
    u8 state;
    u8 direction;
    u8 speedIndex;
    u8 counter;
    u16 rideKind;
    s32 targetZ;
    s32 slowTile;
};

// Reads the stop by memcpy because the data is a plain byte buffer. A value above 2 asserts and
// reads as 2, so the result can index kStopZ directly.
u16 StoredStop(const u8 *data)
{
    u16 stop = 0;
    std::memcpy(&stop, data, sizeof stop);
    if (stop >= PROP_LIFT_STOPS) {
        Debug_AssertFailed();
        return PROP_LIFT_STOPS - 1;
    }
    return stop;
}

// The result differs from the present stop in every case, and direction agrees with the order of
// kStopZ. From stop 1, choice 0 leads to stop 0 and any other choice to stop 2. The default case
// is stop 2, as StoredStop returns nothing higher.
Route RouteOf(u16 stop, u16 choice)
{
    switch (stop) {
    case 0:
        return choice == 1 ? Route { 1, 1, 74 } : Route { 1, 2, 100 };
    case 1:
        return choice != 0 ? Route { 1, 2, 100 } : Route { 0, 0, 46 };
    default:
        return choice != 0 ? Route { 0, 1, 88 } : Route { 0, 0, 46 };
    }
}

bool Arrived(const PropLiftRide *ride, s32 z)
{
    return ride->direction == 1 ? z >= ride->targetZ : z <= ride->targetZ;
}

// From stop 0 to stop 1 the prop moves 8.0 a frame from 640.0 and reaches tile 74 at 1192.0 after
// 69 frames. Two frames there count towards the next speed, the five middle speeds take it from
// 1200.0 to 1280.0, and 0.5 a frame covers the last 32.0 in 64 frames.
bool MoveAlone(FieldSystem *, PropLiftRide *ride, FixedVec3 *position)
{
    const s32 speed = kAloneSpeed[ride->speedIndex];
    position->z += ride->direction == 1 ? speed : -speed;
    if (Arrived(ride, position->z)) {
        position->z = ride->targetZ;
        return true;
    }
    if (ride->speedIndex < kLastIndex) {
        const s32 tile = (position->z - 8 * kOne) / (16 * kOne);
        const bool slowing = ride->direction == 0 ? tile <= ride->slowTile : tile >= ride->slowTile;
        if (slowing && ++ride->counter >= kAloneFrames[ride->speedIndex]) {
            ride->counter = 0;
            if (ride->speedIndex == 0) {
                FieldSound_PlayEffect(kSlowerSound);
            }
            ++ride->speedIndex;
        }
    }
    return false;
}

// The player leads and the prop follows: its z is the player's z plus 8.0 each frame. A new walk
// starts when the last one has ended, so speedIndex changes once per walk, not once per frame. It
// climbs before the slow tile and falls after it, then stays at 0 until the target is reached.
bool MoveWithPlayer(FieldSystem *fieldSystem, PropLiftRide *ride, FixedVec3 *position)
{
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    MapObject *player = PlayerAvatar_GetMapObject(avatar);
    if (player == nullptr) {
        return true;
    }
    FixedVec3 at;
    PlayerAvatar_GetPosition(avatar, &at);
    position->z = at.z + 8 * kOne;
    // Tested before a new walk is started, so the player is not sent on past the stop.
    if (Arrived(ride, position->z)) {
        position->z = ride->targetZ;
        return true;
    }
    if (!MapObject_CanStartMovementAction(player)) {
        return false;
    }
    const u8 *walks = ride->direction == 1 ? kWalkToLarger : kWalkToSmaller;
    MapObject_StartMovementAction(player, walks[ride->speedIndex]);
    const bool short_ = ride->direction == 1 ? player->z < ride->slowTile : player->z > ride->slowTile;
    if (short_) {
        if (ride->speedIndex < kLastIndex) {
            if (ride->speedIndex == 0) {
                FieldSound_PlayEffect(kFasterSound);
            }
            ++ride->speedIndex;
        }
    } else if (ride->speedIndex > 0) {
        if (ride->speedIndex == kLastIndex) {
            FieldSound_PlayEffect(kSlowerSound);
        }
        --ride->speedIndex;
    }
    return false;
}

MapProp *LiftProp(FieldSystem *fieldSystem)
{
    return fieldSystem->mapProps != nullptr
        ? MapProp_FindByModelId(static_cast<MapProp *>(fieldSystem->mapProps), PROP_LIFT_MODEL)
        : nullptr;
}

BuildingAnimationSet *SetOf(FieldSystem *fieldSystem)
{
    return static_cast<BuildingAnimationSet *>(fieldSystem->buildingAnimations);
}

BuildingAnimationGroups *GroupsOf(FieldSystem *fieldSystem)
{
    return static_cast<BuildingAnimationGroups *>(fieldSystem->buildingAnimationGroups);
}

// States run 0 to 5: create the animation, start the sound, wait for it, move, delete the
// animation, free the ride. Returning 1 ends the task, and the ride must not be used after that.
s32 PropLift_RideTask(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *ride = static_cast<PropLiftRide *>(FieldTask_GetEnv(task));
    MapProp *prop = LiftProp(fieldSystem);
    // State 4 works without the prop, so just the states before it are skipped when the prop is
    // gone.
    if (prop == nullptr && ride->state < 4) {
        ride->state = 5;
    }
    switch (ride->state) {
    case 0:
        if (GroupsOf(fieldSystem) != nullptr) {
            BuildingAnimationGroup_Create(SetOf(fieldSystem), GroupsOf(fieldSystem), PROP_LIFT_ANIM_GROUP,
                PROP_LIFT_MODEL, MapProp_GetRenderObject(prop), MapProp_GetModel(prop),
                AreaData_GetBuildingTextures(fieldSystem->areaData), 1, 255, 0);
            BuildingAnimationGroup_Play(GroupsOf(fieldSystem), PROP_LIFT_ANIM_GROUP, 0);
        }
        ride->state = 1;
        return 0;
    case 1:
        if (ride->rideKind == kRideWithSound) {
            FieldSound_PlayEffect(kStartSound);
        }
        ride->state = Sound_CountPlayingOnPlayerOf(kStartSound) == 0 ? 3 : 2;
        return 0;
    case 2:
        if (Sound_CountPlayingOnPlayerOf(kStartSound) == 0) {
            ride->state = 3;
        }
        return 0;
    case 3: {
        // The motion functions change z in this copy, so x and y keep the prop's present values.
        FixedVec3 position = *MapProp_GetPosition(prop);
        const bool arrived = ride->motion(fieldSystem, ride, &position);
        MapProp_SetPosition(prop, &position);
        if (arrived) {
            ride->state = 4;
        }
        return 0;
    }
    case 4:
        if (GroupsOf(fieldSystem) != nullptr) {
            BuildingAnimationGroup_Delete(SetOf(fieldSystem), GroupsOf(fieldSystem), PROP_LIFT_ANIM_GROUP);
        }
        ride->state = 5;
        return 0;
    default:
        Heap_Free(ride);
        return 1;
    }
}

} // namespace

void PropLift_Setup(FieldSystem *fieldSystem)
{
    const u8 *data = FieldSystem_GetGimmickData(fieldSystem, kKind);
    if (data == nullptr || fieldSystem->mapProps == nullptr) {
        return;
    }
    const FixedVec3 position = { kStopX, kStopY, kStopZ[StoredStop(data)] };
    MapProp_Add(static_cast<MapProp *>(fieldSystem->mapProps), fieldSystem->areaData, PROP_LIFT_MODEL, &position,
        nullptr, SetOf(fieldSystem));
}

bool PropLift_StartRide(FieldTask *task, u16 choice, u16 rideKind)
{
    FieldSystem *fieldSystem = task != nullptr ? FieldTask_GetFieldSystem(task) : nullptr;
    u8 *data = fieldSystem != nullptr ? FieldSystem_GetGimmickData(fieldSystem, kKind) : nullptr;
    if (data == nullptr) {
        return false;
    }
    const Route route = RouteOf(StoredStop(data), choice);
    const u16 stop = route.stop;
    std::memcpy(data, &stop, sizeof stop);
    // Without the prop there is nothing to carry: the stop is stored all the same.
    if (LiftProp(fieldSystem) == nullptr) {
        return false;
    }
    auto *ride = static_cast<PropLiftRide *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(PropLiftRide)));
    if (ride == nullptr) {
        return false;
    }
    *ride = {};
    // Any kind but 3 walks with the player; kind 4 also plays the start sound.
    ride->motion = rideKind == kRideAlone ? MoveAlone : MoveWithPlayer;
    ride->direction = route.direction;
    ride->rideKind = rideKind;
    ride->targetZ = kStopZ[route.stop];
    ride->slowTile = route.slowTile;
    // Once the call succeeds the task owns the ride and frees it; on failure it is still owned
    // here.
    if (FieldTask_Call(task, PropLift_RideTask, ride) == nullptr) {
        Heap_Free(ride);
        return false;
    }
    return true;
}

// Compares the raw stored value, without the limit StoredStop applies.
u32 PropLift_IsAtStop(FieldSystem *fieldSystem, u16 stop)
{
    const u8 *data = FieldSystem_GetGimmickData(fieldSystem, kKind);
    if (data == nullptr) {
        return PROP_LIFT_ELSEWHERE;
    }
    u16 stored = 0;
    std::memcpy(&stored, data, sizeof stored);
    return stored == stop ? PROP_LIFT_AT_STOP : PROP_LIFT_ELSEWHERE;
}
