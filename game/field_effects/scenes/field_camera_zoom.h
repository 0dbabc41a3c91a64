#pragma once
// The camera distance tween: a main-list task that moves the field camera's
// distance in equal steps for event animations. Mode 1 changes it by a delta
// over n frames; mode 2 brings it back over n frames to the distance it had
// when the task was made. The last frame lands on the target exactly, so the
// truncated steps never leave a remainder. Mode 0 is idle (done at once).
//
// Bounds: frames of 0 count as 1; a null field system or camera makes a task
// that only reports done. Every call takes null.
//
// The FieldCameraZoom_* names are the same calls under the field events'
// names for them.
//
// Sources: field_camera_zoom.cpp.
#include "zul/types.h"

struct FieldSystem;
struct SysTask;

inline constexpr u32 CAMERA_DISTANCE_TWEEN_IDLE = 0;
inline constexpr u32 CAMERA_DISTANCE_TWEEN_BY_DELTA = 1;
inline constexpr u32 CAMERA_DISTANCE_TWEEN_BACK = 2;

// Null when the heap has no room or the main list is full.
SysTask *CameraDistanceTween_Start(FieldSystem *fieldSystem, u32 heapId);
void CameraDistanceTween_Set(SysTask *task, u32 mode, s32 delta, u32 frames);
bool CameraDistanceTween_IsDone(SysTask *task);
void CameraDistanceTween_Free(SysTask *task);

inline SysTask *FieldCameraZoom_Start(FieldSystem *fieldSystem, u32 heapId)
{
    return CameraDistanceTween_Start(fieldSystem, heapId);
}

inline void FieldCameraZoom_Set(SysTask *task, u32 mode, s32 delta, u32 frames)
{
    CameraDistanceTween_Set(task, mode, delta, frames);
}

inline bool FieldCameraZoom_IsDone(SysTask *task)
{
    return CameraDistanceTween_IsDone(task);
}

inline void FieldCameraZoom_Free(SysTask *task)
{
    CameraDistanceTween_Free(task);
}
