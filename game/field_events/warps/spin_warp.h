#pragma once
// Spin warps: the player spins faster while the camera closes in, the screen
// wipes out, the map changes to a remembered place, and on arrival the
// player spins down to a stop while the camera pulls back. Kind 0 (a field
// callback) and kind 1 (a field move, after the creature's cut-in) go to the
// escape location with a white wipe; kind 2 (a field move, after the cut-in)
// goes to the last heal spot with a black wipe. Kind 1 notes the current map
// in the journal when it starts, kind 2 the new map when it arrives.
//
// The halves are field tasks over a SpinWarp work record; the departure
// hands over to the warp task (FieldTask_ChangeToSpinWarp), which calls the
// arrival as its child (SpinWarp_CallArrival).
//
// Bounds: a kind above 2 is taken as kind 0 (reported, except by the
// arrival, whose warp task reports it); a null work ends
// the task at once. The departure's cut-in and the camera task never exist
// together.
//
// Sources: spin_warp.cpp.
#include "zul/types.h"

struct FieldSystem;
struct FieldTask;
struct MapObject;
struct SysTask;
struct FieldCutIn;

inline constexpr u32 SPIN_WARP_SOUND = 1539;
inline constexpr u32 SPIN_WARP_SOUND_HEAL_SPOT = 1614;
inline constexpr s32 SPIN_WARP_CAMERA_DELTA = -614400; // -150.0: closer
inline constexpr u32 SPIN_WARP_JOURNAL_ESCAPE = 10;
inline constexpr u32 SPIN_WARP_JOURNAL_HEAL_SPOT = 9;

struct SpinWarp {
    s32 step;
    s32 spinCount;
    s32 kind;
    SysTask *movement;
    FieldCutIn *cutIn;
    SysTask *camera;
    MapObject *player;
    FieldSystem *fieldSystem;
    const void *creature;
    u32 heapId;
};

SpinWarp *SpinWarp_NewDeparture(FieldSystem *fieldSystem, u32 heapId);
SpinWarp *SpinWarp_NewCutInDeparture(FieldSystem *fieldSystem, const void *creature, u32 heapId, u32 kind);
s32 SpinWarp_DepartureTask(FieldTask *task);
s32 SpinWarp_CutInDepartureTask(FieldTask *task);
SpinWarp *SpinWarp_NewArrival(FieldSystem *fieldSystem, u32 heapId, u32 kind);
s32 SpinWarp_ArrivalTask(FieldTask *task);
// The arrival as a child of the warp task; reported and skipped without a
// running map process.
void SpinWarp_CallArrival(FieldTask *task, u32 kind);

// The item's escape is the kind-0 departure.
inline void *EscapeTask_New(FieldSystem *fieldSystem, u32 heapId)
{
    return SpinWarp_NewDeparture(fieldSystem, heapId);
}

inline s32 EscapeTask_Run(FieldTask *task)
{
    return SpinWarp_DepartureTask(task);
}
