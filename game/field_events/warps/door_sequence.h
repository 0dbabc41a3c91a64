#pragma once
// Door and transition sequences: walking in through a door (the door opens,
// the player steps up into it and is hidden, the door closes) and out of
// one (the door opens under a wipe, the player steps down, the door closes
// while the camera's angle comes back), the side doors of buildings 130,
// 131, 425 and 426, the camera's zoom steps, and the five transition field
// tasks of plain arrivals and departures. Each step returns 1 when done.
// Doors use building animation group 1, side doors group 2. A missing door
// prop is reported: the entry and side-door sequences end at once, the
// exit falls back to a plain fade-in. An animation count other than 2 or 4
// is reported and the door plays its animations 0 and 1; a movement action
// that cannot start yet is waited for. Building 75 leaves the camera alone.
// Main thread only; records come from the tail of heap 4.
//
// Sources: door_sequence.cpp, transition_tasks.cpp.
#include "zul/types.h"

struct Camera;
struct FieldSystem;
struct FieldTask;

inline constexpr u8 DOOR_GROUP_KEY = 1;
inline constexpr u8 SIDE_DOOR_GROUP_KEY = 2;
inline constexpr u32 DOOR_SEQUENCE_HEAP = 4;
inline constexpr u32 DOOR_WIPE_HEAP = 11;
inline constexpr u32 SIDE_DOOR_SOUND = 1557;
inline constexpr u32 LEAVE_ZOOM_SOUND = 1539;
// The angle the sequences take off the camera's field of view.
inline constexpr s32 DOOR_ZOOM_ANGLE = 96;

struct DoorSequence {
    u32 state;
    u32 tileX;
    u32 tileZ;
    u8 searchKind; // 1 door, 2 side door
    u8 zoomCounter;
    u8 animationCount;
    u32 zoomFlag;
    s16 savedFov;
};

struct DoorTaskWork {
    u32 state;
    u8 zoomCounter;
    u32 zoomFlag;
    s16 savedFov;
};

// Null on a failed allocation.
DoorSequence *DoorSequence_New();
void DoorSequence_SetTile(s32 x, s32 z, DoorSequence *sequence);
void DoorSequence_Free(DoorSequence *sequence);
s32 DoorSequence_EnterStep(FieldSystem *fieldSystem, DoorSequence *sequence);
// The caller's task is the field system's current task: the wipe is its child.
s32 DoorSequence_ExitStep(FieldSystem *fieldSystem, DoorSequence *sequence);
s32 SideDoorSequence_ArriveStep(FieldSystem *fieldSystem, DoorSequence *sequence, s32 direction);
s32 SideDoorSequence_LeaveStep(FieldSystem *fieldSystem, DoorSequence *sequence, s32 direction);

void FieldCamera_ZoomInStep(Camera *camera, u8 *counter);
void FieldCamera_ZoomOutStep(Camera *camera, u8 *counter);

DoorTaskWork *DoorSequence_NewTaskWork();
// Field task functions over a DoorTaskWork env, which they free at the end.
s32 FieldTask_ArriveZoomOut(FieldTask *task);
s32 FieldTask_LeaveZoomInWipe(FieldTask *task);
s32 FieldTask_LeaveZoomInFieldWipe(FieldTask *task);
s32 FieldTask_ArriveDirectionalWipe(FieldTask *task);
s32 FieldTask_ArriveWipe(FieldTask *task);

// A child field task that ends, freeing its byte, in the first frame in
// which the door group of the tag is done.
void FieldTask_CallWaitDoorAnimation(FieldTask *task, u8 tag);
