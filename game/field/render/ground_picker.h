#pragma once
// The ground picker: turns a pixel of the 256 x 192 upper screen into the
// x and z where the camera's view ray through it meets the level plane at
// the height of the camera's target, with fixed-point arithmetic only. Set
// up from a camera; the target is read again at each query. A ray that
// never meets the plane (parallel to it) answers the target's x and z.
//
// Sources: ground_picker.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct Camera;

struct GroundPicker {
    u16 verticalAngle;
    u16 horizontalAngle;
    FixedVec3 offset; // camera position - target
    FixedVec3 up;
    s32 height;       // up . offset
    FixedMtx43 pitch;
    const Camera *camera;
};

// Null on a failed allocation (heap 4).
GroundPicker *GroundPicker_New(const Camera *camera);
void GroundPicker_Init(GroundPicker *picker, const Camera *camera);
void GroundPicker_Free(GroundPicker **picker);
void GroundPicker_ScreenToGround(const GroundPicker *picker, u32 screenX, u32 screenY, s32 *groundX, s32 *groundZ);
