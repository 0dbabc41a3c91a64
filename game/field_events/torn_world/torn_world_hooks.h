#pragma once
// The alternate world's part in the field's event checks (gimmick kind 9):
// the move check the avatar's field actions ask, the check after a step
// onto a new tile, the check when a movement action has ended and the one
// while a direction is held; and the platform ride they start, a field task
// that shakes the platform, carries the player (and a companion) to another
// layer and starts the layer transition at the leg's switch point. Each
// hook answers 0 while the mode is not set up. Main thread only.
//
// Sources: torn_world_hooks.cpp, torn_world_ride.cpp.
#include "fx/fx_types.h"
#include "game/field_events/torn_world/torn_world.h"
#include "zul/types.h"

struct FieldSystem;
struct FieldTask;
struct MapObject;
struct SysTask;

// 1 when an event started (the field's check ends for this frame).
u32 TornWorld_CheckMoveEvents(FieldSystem *fieldSystem, s32 direction);
// The avatar's name for it.
inline constexpr auto AltWorld_TryStepAction = TornWorld_CheckMoveEvents;
u32 TornWorld_CheckStepEvents(FieldSystem *fieldSystem);
u32 TornWorld_CheckBumpEvents(FieldSystem *fieldSystem, s32 direction);
u32 TornWorld_CheckHeldDirectionEvents(FieldSystem *fieldSystem, s32 direction);

// What the field asks before the avatar's field actions: 1 while the mode
// is set up, so that every move attempt reaches the move check.
u32 TornWorld_AllowsMoveEvents(FieldSystem *fieldSystem);

enum TornWorldRideStep : u16 {
    TORN_WORLD_RIDE_START_LEG = 0,
    TORN_WORLD_RIDE_SHAKE = 1,
    TORN_WORLD_RIDE_TO_SWITCH = 2,
    TORN_WORLD_RIDE_SWITCH = 3,
    TORN_WORLD_RIDE_TO_END = 4,
    TORN_WORLD_RIDE_LAND = 5,
    TORN_WORLD_RIDE_WALK = 6,
    TORN_WORLD_RIDE_WALK_END = 7,
};

inline constexpr u16 TORN_WORLD_RIDE_SOUND = 1481;

// The ride's work: the start of the system's scratch. Movements are 20.12;
// the final tile's y is in half tiles.
struct TornWorldRideWork {
    u8 direction; // 1 toward the next layer, 0 toward the previous
    u8 shaken;
    u16 rideMove;
    u16 step;
    u16 targetMap;
    s16 nextLeg;
    s16 finalX, finalY, finalZ;
    u16 setFlag, clearFlag; // event-object flags, 11 for none
    FixedVec3 position;
    s32 steps[3];
    s32 whole[3];
    s32 switchPoint[3];
    s32 travelled[3];
    s32 playerBaseY;
    s32 companionBaseY;
    s32 platformBaseY;
    s32 amplitude;
    u32 shakeCounter;
    TornWorldPlatform *platform;
    MapObject *companion; // null for none
    SysTask *walk;        // the movement script of step 6
};
static_assert(sizeof(TornWorldRideWork) <= TORN_WORLD_SCRATCH_SIZE);

TornWorldRideWork *TornWorld_GetRideWork(TornWorldSystem *system);
void TornWorld_StartPlatformRide(TornWorldSystem *system, TornWorldPlatform *platform);
s32 TornWorld_RunPlatformRideTask(FieldTask *task);
