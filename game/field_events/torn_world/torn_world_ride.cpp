/*
 * Carries the player, and sometimes a companion, on a platform from one map to the next or back. A
 * field task runs a table of steps over one work record in the system's scratch memory: the
 * platform shakes, moves to a switch point where the layer transition starts, moves on to its end
 * and lands. A ride may consist of several legs; later ones go back to the first step but skip the
 * shake. One particular arrival adds a short walk by another object before the task ends.
 */
#include "game/field_events/torn_world/torn_world_hooks.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/objects/movement_script.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/torn_world/torn_world_events.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

constexpr u16 kStageVar = 0x4055;
constexpr u16 kWalkVar = 0x405B;
// Marks a set or clear entry of a ride move as unused; Switch skips it.
constexpr u32 kNoFlag = 11;
constexpr s32 kShakeStart = 0x6000;
// One below 0x4000, so that the second amplitude still takes the big step down, from 0x4000 to
// 0x2000.
constexpr s32 kShakeBig = 0x3FFF;
constexpr s32 kShakeBigStep = 0x2000;
constexpr s32 kShakeStep = 4096;
// The counter is raised before it is compared with this, so the smallest shake is done eight
// times.
constexpr u32 kShakeCounts = 7;
// Fixed-point length of one tile: a travel of 3 becomes 196608.
constexpr s32 kTileToFx = 16 * 4096;

// The companions: who rides along from which map at which stage.
constexpr u32 kFirstCompanionMap = 573;
constexpr u16 kFirstCompanionStage = 2;
constexpr u32 kFirstCompanionId = 129;
constexpr u32 kSecondCompanionMap = 580;
constexpr u16 kSecondCompanionStage = 7;
constexpr u32 kSecondCompanionId = 134;
constexpr u32 kRiderLocalId = 128;
constexpr u32 kRiderScript = 6;
constexpr u32 kRiderScriptlessMap = 574;

// After the second leg of ride 8 the way back appears on map 579.
constexpr u16 kChainEndMove = 9;
constexpr u32 kChainEndFlag = 7;
constexpr u32 kWayBackMap = 579;

// Arriving on 577 by platform 1 the first time, object 134 walks off.
constexpr u32 kWalkMap = 577;
constexpr u16 kWalkPlatform = 1;
constexpr u32 kWalker = 134;
constexpr s32 kWalkFirstX = 88;
constexpr u16 kActionSide = 15;
constexpr u16 kActionAway = 12;
constexpr u16 kActionEnd = 254;
constexpr MovementScriptCommand kWalkFar[] = { { kActionSide, 2 }, { kActionAway, 4 }, { kActionEnd, 0 } };
constexpr MovementScriptCommand kWalkNear[] = { { kActionSide, 1 }, { kActionAway, 4 }, { kActionEnd, 0 } };
constexpr MovementScriptCommand kWalkStraight[] = { { kActionAway, 4 }, { kActionEnd, 0 } };
// The end pointer lies past the closing kActionEnd command, which is therefore part of the range.
struct WalkScript {
    const MovementScriptCommand *begin, *end;
};
// Indexed by the walker's x minus kWalkFirstX: 88 takes the first, 89 the second and 90 the third.
// Each place further along needs one side step fewer.
constexpr WalkScript kWalks[] = {
    { kWalkFar, std::end(kWalkFar) },
    { kWalkNear, std::end(kWalkNear) },
    { kWalkStraight, std::end(kWalkStraight) },
};

// A missing var reads as 0 and so looks the same as one that was never set.
u16 VarValue(TornWorldSystem *system, u16 id)
{
    const u16 *var = TornWorld_GetVarAddress(system, id);
    return var != nullptr ? *var : 0;
}

// Null when the platform has no model. Callers then skip the model, and the ride goes on for the
// player and companion.
FixedVec3 *ModelPosition(const TornWorldRideWork *work)
{
    return work->platform->model != nullptr ? TornWorld_GetPlatformModelPosition(work->platform->model) : nullptr;
}

void SetSpriteY(MapObject *object, s32 y)
{
    FixedVec3 offset = object->spriteOffset;
    offset.y = y;
    MapObject_SetSpriteOffset(object, &offset);
}

// The player on the ride position, the companion beside it at its height.
void PlaceRiders(TornWorldSystem *system, TornWorldRideWork *work)
{
    if (MapObject *player = TornWorld_GetPlayerObject(system)) {
        TornWorld_SetObjectPositionAndActor(player, &work->position);
    }
    if (work->companion != nullptr) {
        FixedVec3 at = work->companion->position;
        at.y = work->position.y;
        TornWorld_SetObjectPositionAndActor(work->companion, &at);
    }
}

// Sets heights from the bases stored at the start of the ride plus the offset, never from the
// current ones, so the swings do not add up and an offset of 0 restores everything.
void SetShake(TornWorldSystem *system, TornWorldRideWork *work, s32 offset)
{
    if (MapObject *player = TornWorld_GetPlayerObject(system)) {
        SetSpriteY(player, work->playerBaseY + offset);
    }
    if (work->companion != nullptr) {
        SetSpriteY(work->companion, work->companionBaseY + offset);
    }
    if (FixedVec3 *model = ModelPosition(work)) {
        model->y = work->platformBaseY + offset;
    }
    PlaceRiders(system, work);
}

// One frame toward the whole movement. Each axis moves by its step's size
// toward the target and stops on it, so a step that does not divide the
// travel (or has the wrong sign, or is zero) still arrives.
void Move(TornWorldSystem *system, TornWorldRideWork *work)
{
    s32 moved[3] = { 0, 0, 0 };
    for (int axis = 0; axis < 3; ++axis) {
        const s32 left = work->whole[axis] - work->travelled[axis];
        if (left == 0) {
            continue;
        }
        // A step of zero takes the whole remainder in one frame. With 65536 to go and a step of
        // 5000, thirteen frames cover 65000 and the fourteenth moves the last 536.
        const s32 size = work->steps[axis] != 0 ? std::abs(work->steps[axis]) : std::abs(left);
        const s32 delta = size >= std::abs(left) ? left : (left < 0 ? -size : size);
        work->travelled[axis] += delta;
        moved[axis] = delta;
    }
    work->position.x += moved[0];
    work->position.y += moved[1];
    work->position.z += moved[2];
    // The model gets the same clipped amounts as the riders, so they stay together even on the
    // short last frame.
    if (FixedVec3 *model = ModelPosition(work)) {
        model->x += moved[0];
        model->y += moved[1];
        model->z += moved[2];
    }
    PlaceRiders(system, work);
}

// Reached or passed on every axis (an axis already at its whole movement
// counts as there, whatever its switch point says).
bool AtSwitchPoint(const TornWorldRideWork *work)
{
    for (int axis = 0; axis < 3; ++axis) {
        const s32 d = work->travelled[axis];
        const s32 whole = work->whole[axis];
        const s32 at = work->switchPoint[axis];
        // The comparison turns with the direction of travel: with a whole of -131072 and a switch
        // point of -65536, the axis is there once travelled is -65536 or lower.
        const bool reached = d == whole || (whole > 0 ? d >= at : d <= at);
        if (!reached) {
            return false;
        }
    }
    return true;
}

// Exact comparison works because Move never passes the target.
bool AtEnd(const TornWorldRideWork *work)
{
    for (int axis = 0; axis < 3; ++axis) {
        if (work->travelled[axis] != work->whole[axis]) {
            return false;
        }
    }
    return true;
}

// Move changes only the fixed-point position, so the tile coordinates are brought up to date here.
// The previous tile is set to the same one, leaving no step between the two. The companion gets
// just the new height.
void PutOnFinalTile(TornWorldRideWork *work, MapObject *player)
{
    player->x = work->finalX;
    player->y = work->finalY;
    player->z = work->finalZ;
    player->previousX = player->x;
    player->previousY = player->y;
    player->previousZ = player->z;
    if (work->companion != nullptr) {
        work->companion->y = work->finalY;
    }
}

// Must run before Switch gives the companion its new local id, since the search goes by the old
// one. Returns null for a ride without a companion as well as for one that cannot be found.
MapObject *FindCompanion(TornWorldSystem *system, u32 mapId)
{
    const u16 stage = VarValue(system, kStageVar);
    u32 localId = 0;
    if (mapId == kFirstCompanionMap && stage == kFirstCompanionStage) {
        localId = kFirstCompanionId;
    } else if (mapId == kSecondCompanionMap && stage == kSecondCompanionStage) {
        localId = kSecondCompanionId;
    } else {
        return nullptr;
    }
    MapObject *companion = TornWorld_FindObjectByLocalId(system, localId);
    if (companion == nullptr) {
        Debug_AssertFailed(); // rides alone
    }
    return companion;
}

// Flags for rides back, applied as the leg starts. The flags from the ride move's own row follow
// later, in Switch.
void ApplyReturnFlags(TornWorldSystem *system, u16 rideMove)
{
    switch (rideMove) {
    case 11:
        TornWorld_SetEventObjectFlag(system, 6);
        TornWorld_ClearEventObjectFlag(system, 3);
        TornWorld_ClearEventObjectFlag(system, 5);
        break;
    case 10:
        TornWorld_ClearEventObjectFlag(system, 5);
        break;
    case 13:
        TornWorld_SetEventObjectFlag(system, 3);
        TornWorld_ClearEventObjectFlag(system, 4);
        break;
    default:
        break;
    }
}

// Reads the ride move from the platform and fills in the travel data for one leg. The first leg
// goes on to the shake; a later one, known by shaken, goes straight to moving, with the sound
// still playing.
u32 StartLeg(TornWorldSystem *system, TornWorldRideWork *work)
{
    TornWorldPlatform *platform = work->platform;
    MapObject *player = TornWorld_GetPlayerObject(system);
    const u32 mapId = TornWorld_GetMapId(system);
    work->direction = static_cast<u8>(platform->def.rideDirection);
    work->rideMove = platform->def.rideMove;
    // A ride move not in the table (a saved one) or a fixed platform goes nowhere.
    const TornWorldRideMove *row = TornWorld_GetRideMove(work->rideMove);
    const bool rides = work->direction == TORN_WORLD_RIDE_NEXT || work->direction == TORN_WORLD_RIDE_PREVIOUS;
    // This test comes before the final tile is overwritten, so a later leg that fails here can
    // still land on the tile of the leg before it.
    if (row == nullptr || !rides || player == nullptr) {
        if (!rides) {
            Debug_AssertFailed();
        }
        // A later leg has already moved and shaken: land where the last leg ended.
        if (work->shaken && player != nullptr) {
            Sound_StopEffect(TORN_WORLD_RIDE_SOUND, 0);
            work->step = TORN_WORLD_RIDE_LAND;
            return TORN_WORLD_STEP_AGAIN;
        }
        return TORN_WORLD_STEP_DONE;
    }
    const TornWorldMapLink link = TornWorld_GetMapLink(mapId);
    if (work->direction == TORN_WORLD_RIDE_NEXT) {
        work->targetMap = static_cast<u16>(link.next);
        // A companion already riding (renamed at the last switch) rides on.
        if (!work->shaken) {
            work->companion = FindCompanion(system, mapId);
        }
    } else {
        work->targetMap = static_cast<u16>(link.previous);
        work->companion = nullptr;
        ApplyReturnFlags(system, work->rideMove);
    }
    work->position = player->position;
    // Keeps the terrain height out of the way while the ride sets the player's height. Land clears
    // it, which is why a failed later leg has to go there and not simply end.
    MapObject_SetStatus(player, MAP_OBJECT_NO_TERRAIN_HEIGHT);
    std::memset(work->travelled, 0, sizeof work->travelled);
    work->finalX = static_cast<s16>(player->x + row->travel[0]);
    // Tile heights count two for each unit of travel: a travel of 3 raises y by 6, while the
    // fixed-point position rises by 3 * 65536.
    work->finalY = static_cast<s16>(player->y + 2 * row->travel[1]);
    work->finalZ = static_cast<s16>(player->z + row->travel[2]);
    for (int axis = 0; axis < 3; ++axis) {
        work->whole[axis] = row->travel[axis] * kTileToFx;
        work->switchPoint[axis] = row->switchPoint[axis] * kTileToFx;
        work->steps[axis] = row->speed[axis];
    }
    work->nextLeg = static_cast<s16>(row->next);
    work->setFlag = row->setFlag;
    work->clearFlag = row->clearFlag;
    if (work->shaken) {
        work->step = TORN_WORLD_RIDE_TO_SWITCH;
        return TORN_WORLD_STEP_WAIT;
    }
    work->amplitude = kShakeStart;
    // The bases must be taken before the first offset is applied, because SetShake measures from
    // them until the shake is over.
    work->playerBaseY = player->spriteOffset.y;
    work->companionBaseY = work->companion != nullptr ? work->companion->spriteOffset.y : 0;
    const FixedVec3 *model = ModelPosition(work);
    work->platformBaseY = model != nullptr ? model->y : 0;
    work->shaken = 1;
    Sound_PlayEffect(TORN_WORLD_RIDE_SOUND);
    work->step = TORN_WORLD_RIDE_SHAKE;
    return TORN_WORLD_STEP_WAIT;
}

// Six, four, two and eight times one unit up and down: 22 frames.
u32 Shake(TornWorldSystem *system, TornWorldRideWork *work)
{
    SetShake(system, work, work->amplitude);
    work->amplitude = -work->amplitude;
    // The amplitude turns negative after the upward half and positive after the downward one, so
    // it shrinks only after a full swing.
    if (work->amplitude < 0) {
        return TORN_WORLD_STEP_WAIT;
    }
    if (work->amplitude > kShakeBig) {
        work->amplitude -= kShakeBigStep;
    } else if (work->amplitude > kShakeStep) {
        work->amplitude -= kShakeStep;
    } else if (++work->shakeCounter > kShakeCounts) {
        work->amplitude -= kShakeStep;
    }
    // Only the last small swing brings it to zero. The extra call puts riders and platform back at
    // their base heights before Move starts adding to them.
    if (work->amplitude <= 0) {
        SetShake(system, work, 0);
        work->step = TORN_WORLD_RIDE_TO_SWITCH;
    }
    return TORN_WORLD_STEP_WAIT;
}

u32 ToSwitch(TornWorldSystem *system, TornWorldRideWork *work)
{
    Move(system, work);
    if (!AtSwitchPoint(work)) {
        return TORN_WORLD_STEP_WAIT;
    }
    work->step = TORN_WORLD_RIDE_SWITCH;
    return TORN_WORLD_STEP_AGAIN;
}

// Runs once per leg, in the middle of the movement. Flags and the platform's change of map wait
// for the last leg, whereas the companion is moved to the target map and the transition started on
// every leg.
u32 Switch(TornWorldSystem *system, TornWorldRideWork *work)
{
    TornWorld_SetPlatformCarrying(work->platform, 1);
    if (work->nextLeg == TORN_WORLD_NO_RIDE_MOVE) {
        if (work->setFlag != kNoFlag) {
            TornWorld_SetEventObjectFlag(system, work->setFlag);
        }
        if (work->clearFlag != kNoFlag) {
            TornWorld_ClearEventObjectFlag(system, work->clearFlag);
        }
        TornWorld_MovePlatformToMap(system, work->platform, work->targetMap);
    }
    if (MapObject *companion = work->companion) {
        // From here on the companion is no longer found under its old id, so work->companion is
        // the way to reach it.
        companion->localId = kRiderLocalId;
        if (work->targetMap != kRiderScriptlessMap) {
            companion->scriptId = kRiderScript;
        }
        companion->mapId = work->targetMap;
    }
    TornWorld_StartLayerTransition(system, work->platform, work->direction == TORN_WORLD_RIDE_NEXT ? 2 : 1);
    work->step = TORN_WORLD_RIDE_TO_END;
    return TORN_WORLD_STEP_WAIT;
}

u32 ToEnd(TornWorldSystem *system, TornWorldRideWork *work)
{
    Move(system, work);
    if (!AtEnd(work)) {
        return TORN_WORLD_STEP_WAIT;
    }
    if (work->nextLeg == TORN_WORLD_NO_RIDE_MOVE) {
        Sound_StopEffect(TORN_WORLD_RIDE_SOUND, 0);
        work->step = TORN_WORLD_RIDE_LAND;
        return TORN_WORLD_STEP_AGAIN;
    }
    // StartLeg counts the next final tile from the player's tile, so this leg has to be booked
    // first. From x 20 with legs of 4 and 3 the ride ends at 27; without this it would end at 23.
    if (MapObject *player = TornWorld_GetPlayerObject(system)) {
        PutOnFinalTile(work, player);
    }
    // StartLeg takes its ride move from the platform, so this is what selects the next leg. The
    // platform's object holds the number too and is kept equal.
    work->platform->def.rideMove = static_cast<u16>(work->nextLeg);
    if (work->platform->object != nullptr) {
        work->platform->object->data[2] = work->nextLeg;
    }
    work->step = TORN_WORLD_RIDE_START_LEG;
    return TORN_WORLD_STEP_AGAIN;
}

u32 Land(TornWorldSystem *system, TornWorldRideWork *work)
{
    // The movement can finish before the transition does; the player is not put down until it has
    // ended.
    if (TornWorld_IsLayerTransitionRunning(system)) {
        return TORN_WORLD_STEP_WAIT;
    }
    if (MapObject *player = TornWorld_GetPlayerObject(system)) {
        PutOnFinalTile(work, player);
        MapObject_ClearStatus(player, MAP_OBJECT_NO_TERRAIN_HEIGHT);
        // Comes last, after the final tile is set and terrain height is allowed again.
        MapObject_SnapToTerrainHeight(player);
    }
    // A transition the layer code refused never cleared it.
    TornWorld_SetPlatformCarrying(work->platform, 0);
    if (work->direction == TORN_WORLD_RIDE_NEXT && work->rideMove == kChainEndMove) {
        TornWorld_SetEventObjectFlag(system, kChainEndFlag);
        TornWorld_CreatePlatform(system, kWayBackMap, 0);
    }
    // The var is checked last and set by FinishWalk, so the walk plays on the first such arrival
    // only.
    if (work->targetMap == kWalkMap && work->direction == TORN_WORLD_RIDE_NEXT
        && work->platform->def.id == kWalkPlatform && VarValue(system, kWalkVar) == 0) {
        work->step = TORN_WORLD_RIDE_WALK;
        return TORN_WORLD_STEP_AGAIN;
    }
    return TORN_WORLD_STEP_DONE;
}

// Sets the var even when the walker has gone, so the scene does not come back on a later ride.
void FinishWalk(TornWorldSystem *system, MapObject *walker)
{
    if (walker != nullptr) {
        TornWorld_RemoveExtraObject(system, walker);
    }
    if (u16 *var = TornWorld_GetVarAddress(system, kWalkVar)) {
        *var = 1;
    }
}

u32 StartWalk(TornWorldSystem *system, TornWorldRideWork *work)
{
    MapObject *walker = TornWorld_FindObjectByLocalId(system, kWalker);
    if (walker == nullptr) {
        Debug_AssertFailed(); // nobody to walk off
        return TORN_WORLD_STEP_DONE;
    }
    // Also guards the table: x 87 gives -1 and x 91 gives 3, both outside the three walks.
    const s32 n = walker->x - kWalkFirstX;
    if (n < 0 || n >= static_cast<s32>(std::size(kWalks))) {
        // No walk from there: it leaves at once.
        Debug_AssertFailed();
        FinishWalk(system, walker);
        return TORN_WORLD_STEP_DONE;
    }
    work->walk = MovementScript_Start(walker, kWalks[n].begin, kWalks[n].end);
    // If the movement cannot be started, the walker is removed and the var set just as after a
    // finished walk.
    if (work->walk == nullptr) {
        FinishWalk(system, walker);
        return TORN_WORLD_STEP_DONE;
    }
    work->step = TORN_WORLD_RIDE_WALK_END;
    return TORN_WORLD_STEP_WAIT;
}

u32 EndWalk(TornWorldSystem *system, TornWorldRideWork *work)
{
    if (!MovementScript_IsDone(work->walk)) {
        return TORN_WORLD_STEP_WAIT;
    }
    // The movement is ended before the walker it belongs to is removed.
    MovementScript_End(work->walk);
    work->walk = nullptr;
    FinishWalk(system, TornWorld_FindObjectByLocalId(system, kWalker));
    return TORN_WORLD_STEP_DONE;
}

using RideStep = u32 (*)(TornWorldSystem *system, TornWorldRideWork *work);
// Indexed by work->step, so the order must match the TORN_WORLD_RIDE_ values. StartLeg has to stay
// first, because a cleared record starts at 0.
constexpr RideStep kSteps[] = { StartLeg, Shake, ToSwitch, Switch, ToEnd, Land, StartWalk, EndWalk };

} // namespace

// The record is a view of the system's scratch memory, so nothing else may write there while a
// ride runs.
TornWorldRideWork *TornWorld_GetRideWork(TornWorldSystem *system)
{
    return reinterpret_cast<TornWorldRideWork *>(system->scratch);
}

void TornWorld_StartPlatformRide(TornWorldSystem *system, TornWorldPlatform *platform)
{
    // Zeroing resets the step, the shaken mark, the shake counter and the companion. It must come
    // before the platform is stored, which lies in the same memory.
    std::memset(system->scratch, 0, TORN_WORLD_SCRATCH_SIZE);
    TornWorld_GetRideWork(system)->platform = platform;
    FieldTask_Start(system->fieldSystem, TornWorld_RunPlatformRideTask, system);
}

// Returns 1 when the ride is over and 0 to be called again. A step that answers AGAIN is followed
// by the next in the same call, so the end of one leg and the start of the next share a frame.
s32 TornWorld_RunPlatformRideTask(FieldTask *task)
{
    auto *system = static_cast<TornWorldSystem *>(FieldTask_GetEnv(task));
    TornWorldRideWork *work = TornWorld_GetRideWork(system);
    if (work->platform == nullptr) {
        return 1;
    }
    // Legs chain through step 0 at once; no row runs more than a few steps in a frame.
    for (int calls = 0; calls < 16; ++calls) {
        if (work->step >= std::size(kSteps)) {
            Debug_AssertFailed();
            return 1;
        }
        const u32 result = kSteps[work->step](system, work);
        if (result == TORN_WORLD_STEP_DONE) {
            return 1;
        }
        if (result == TORN_WORLD_STEP_WAIT) {
            return 0;
        }
    }
    // Sixteen steps in one call without a wait give the frame back, and the ride resumes at the
    // stored step.
    return 0;
}
