#pragma once
// Cameras: a target orbited at a distance by a position, with three 16-bit
// angles (z takes no part in the orbit), a vertical field-of-view angle,
// clip distances, an up vector and a perspective or orthographic
// projection. Applying a projection writes it into the 3D library's global
// state at once; the one active camera writes its look-at there every
// frame. A camera may follow a vector owned by someone else, moving by
// however much it moved, on chosen axes, optionally some frames late.
//
// Cameras come from a game heap uncleared; the active pointer is not
// cleared by Camera_Free. A followed vector must outlive the following.
// Main thread only.
#include "fx/fx_types.h"
#include "zul/types.h"

struct CameraAngle {
    u16 x;
    u16 y;
    u16 z;
    u16 spare;
};

inline constexpr u8 CAMERA_PERSPECTIVE = 0;
inline constexpr u8 CAMERA_ORTHOGRAPHIC = 1;

inline constexpr u32 CAMERA_DELAY_X = 1 << 0;
inline constexpr u32 CAMERA_DELAY_Y = 1 << 1;
inline constexpr u32 CAMERA_DELAY_Z = 1 << 2;

struct CameraDelay {
    u32 count;
    u32 readIndex;
    u32 writeIndex;
    u32 delay;
    u32 primed;
    u32 delayX;
    u32 delayY;
    u32 delayZ;
    FixedVec3 *slots;
};

struct Camera {
    s32 fovSine;
    s32 fovCosine;
    s32 aspect;
    s32 near;
    s32 far;
    FixedVec3 position;
    FixedVec3 target;
    FixedVec3 up;
    s32 distance;
    CameraAngle angles;
    u8 projection;
    u16 fovY;
    FixedVec3 lastSeen;
    const FixedVec3 *followed;
    u32 followX;
    u32 followY;
    u32 followZ;
    CameraDelay *delay;
};

// Null when the heap has no room.
Camera *Camera_New(u32 heapId);
void Camera_Free(Camera *camera);
// Every field, the delay record's pointer too (the two then share it).
void Camera_Copy(const Camera *source, Camera *destination);
void Camera_SetActive(Camera *camera);
void Camera_ClearActive();
Camera *Camera_GetActive();

void Camera_InitWithTarget(const FixedVec3 *target, s32 distance, const CameraAngle *angles, u16 fovY, u8 projection,
    u32 follow, Camera *camera);
void Camera_InitWithPosition(const FixedVec3 *position, s32 distance, const CameraAngle *angles, u16 fovY,
    u8 projection, Camera *camera);
void Camera_InitWithTargetAndPosition(const FixedVec3 *target, const FixedVec3 *position, u16 fovY, u8 projection,
    u32 follow, Camera *camera);

void Camera_SetProjection(u8 projection, Camera *camera);
void Camera_SetFovY(u16 fovY, Camera *camera);
void Camera_AdjustFovY(s16 delta, Camera *camera);
void Camera_SetClipPlanes(s32 near, s32 far, Camera *camera);

// These move the position around the target.
void Camera_SetAngle(const CameraAngle *angles, Camera *camera);
void Camera_AdjustAngle(const CameraAngle *delta, Camera *camera);
void Camera_SetDistance(s32 distance, Camera *camera);
void Camera_AdjustDistance(s32 delta, Camera *camera);
void Camera_SetTargetKeepOrbit(const FixedVec3 *target, Camera *camera);
// These move the target around the position.
void Camera_SetAngleAroundPosition(const CameraAngle *angles, Camera *camera);
void Camera_AdjustAngleAroundPosition(const CameraAngle *delta, Camera *camera);

void Camera_Move(const FixedVec3 *delta, Camera *camera);
void Camera_SetTarget(const FixedVec3 *target, Camera *camera);
void Camera_SetPosition(const FixedVec3 *position, Camera *camera);
void Camera_SetUp(const FixedVec3 *up, Camera *camera);

void Camera_SetTrackTarget(const FixedVec3 *vector, Camera *camera);
void Camera_ClearTrackTarget(Camera *camera);
// Only for a following camera; refused (no record) unless 0 <= delay <
// count. axes: CAMERA_DELAY_X | _Y | _Z. 0 when refused or out of memory.
int Camera_SetTrackDelay(u32 count, u32 delay, u32 axes, u32 heapId, Camera *camera);
void Camera_ClearTrackDelay(Camera *camera);

u16 Camera_GetFovY(const Camera *camera);
s32 Camera_GetDistance(const Camera *camera);
CameraAngle Camera_GetAngle(const Camera *camera);
FixedVec3 Camera_GetTarget(const Camera *camera);
FixedVec3 Camera_GetPosition(const Camera *camera);

// Once per frame before the scene is drawn.
void Camera_UpdateActive();
// The overworld's variant for its special view mode.
void Camera_UpdateActiveWithRoll();

// The word the overworld passes as its swap request's depth-buffer mode;
// every projection change resets it to 0.
u32 Camera_GetWBufferRequest();
void Camera_SetWBufferRequest(u32 request);
