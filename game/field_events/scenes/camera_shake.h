#pragma once
// Camera shakes: a second camera, copied from the field camera, is active
// while its target swings sideways and back; then the field camera, never
// touched, is active again. Also the linear tween the scenes share.
// The short and long shakes run as a child field task of the script.
//
// Bounds: a tween of duration 0 or below is complete from its start and
// stays at its start value. Start, Step and Free take null.
//
// Sources: camera_shake.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct Camera;
struct FieldTask;

// 20.12 values.
struct LinearTween {
    s32 current;
    s32 start;
    s32 delta;
    s32 duration;
};

void LinearTween_Init(LinearTween *tween, s32 start, s32 end, s32 frames);
// 1 once t has reached the duration (t clamped to it).
u32 LinearTween_Step(LinearTween *tween, s32 t);

inline constexpr u32 CAMERA_SHAKE_PHASE_RESTORE = 4;
inline constexpr u32 CAMERA_SHAKE_PHASE_DONE = 5;
inline constexpr u32 CAMERA_SHAKE_SOUND = 1749;
inline constexpr u32 CAMERA_SHAKE_RUMBLE_SOUND = 1628;

struct CameraShake {
    Camera *shakeCamera;
    Camera *fieldCamera;
    LinearTween xSwing;
    LinearTween ySwing;
    FixedVec3 target;
    FixedVec3 baseTarget;
    u32 phase;
    s32 time;
    s32 repeats;
};

// Null (nothing kept) when the heap has no room for the record or its camera.
CameraShake *CameraShake_New(u32 heapId);
void CameraShake_Free(CameraShake *shake);
// A null field camera starts nothing: the shake stays done.
void CameraShake_Start(CameraShake *shake, s32 amplitudeX, s32 amplitudeY, s32 quarterFrames, s32 repeats,
    Camera *fieldCamera);
void CameraShake_Step(CameraShake *shake);
bool CameraShake_IsDone(const CameraShake *shake);
s32 CameraShake_GetRepeatsLeft(const CameraShake *shake);
s32 CameraShake_GetAmplitudeX(const CameraShake *shake);
void CameraShake_SetAmplitudeX(CameraShake *shake, s32 value);

// Script command 671's tasks, children of the running task; false (and
// nothing started) without a task, a field camera or heap room.
bool CameraShake_StartShort(FieldTask *task);
bool CameraShake_StartLong(FieldTask *task);
