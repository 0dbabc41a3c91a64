#pragma once
// The distant view: the screen fades out, the field moves to map 172 with
// the player hidden and a fixed camera, waits for a new A or B press
// (a key held from before does not end it), and brings the player back to
// the saved tile of map 164, facing up. Flag 2428 is set only while the
// player stands on map 172; the scene flag keeps the map-entry records
// out of the journal meanwhile. One state's action per call of the task.
// Main thread only; the environment comes from the tail of heap 11.
//
// Sources: distant_view.cpp.
#include "zul/types.h"

struct FieldTask;

inline constexpr u16 DISTANT_VIEW_FLAG = 2428;
inline constexpr s32 DISTANT_VIEW_MAP = 172;
inline constexpr s32 DISTANT_VIEW_RETURN_MAP = 164;
inline constexpr u32 DISTANT_VIEW_SOUND = 1657;
inline constexpr u32 DISTANT_VIEW_STATES = 12;

struct DistantView {
    u16 x;
    u16 z;
    u8 state;
};

// Calls the view as the task's child; false (nothing started) when the
// environment cannot be had.
bool DistantView_Start(FieldTask *task);
inline constexpr auto FieldSystem_RunViewingTrip = DistantView_Start;
// 1 when done.
s32 DistantView_Run(FieldTask *task);

// Sees each state number as its action runs (null: none).
using DistantViewObserver = void (*)(u32 state);
void DistantView_SetObserver(DistantViewObserver observer);
