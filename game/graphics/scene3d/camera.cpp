/*
 * Keeps a camera's position and target a set distance and direction apart, and hands the view to
 * the 3D library. An Init call comes first, as it clears the camera; the orbit setters then
 * recompute whichever end is not held fixed. Projection changes reach the library at once for the
 * camera passed, while position, target and up wait for an update of the active camera. That
 * update moves a following camera by its vector's change, through a ring of past changes if a
 * delay is set, before sending the look-at.
 */
#include "game/graphics/scene3d/camera.h"

#include "fx/fx.h"
#include "fx/fx_vec.h"
#include "game/graphics/scene3d/geometry_math.h"
#include "game/graphics/scene3d/projection.h"
#include "game/system/memory/heap.h"
#include "global3d/global3d.h"

#include <cstring>

namespace {

// 4:3 in 20.12: 5461 / 4096 is about 1.333.
constexpr s32 kAspect = 5461;
constexpr s32 kNear = 150 * FX_ONE;
constexpr s32 kFar = 900 * FX_ONE;

Camera *sActive;
u32 sWBufferRequest;

// Vector from target to position. With all angles 0 it points along +z; y uses the sine of -x, so
// a small positive x lowers the position and x = 0xC000 puts it straight above the target.
FixedVec3 OrbitOffset(const CameraAngle &angles, s32 distance)
{
    s32 cosX = Math_CosAngle(angles.x);
    return {
        FX_Mul(FX_Mul(Math_SinAngle(angles.y), distance), cosX),
        FX_Mul(Math_SinAngle(static_cast<u16>(-angles.x)), distance),
        FX_Mul(FX_Mul(Math_CosAngle(angles.y), distance), cosX),
    };
}

void PositionFromTarget(Camera *camera)
{
    FixedVec3 offset = OrbitOffset(camera->angles, camera->distance);
    FX_VecAdd(&camera->target, &offset, &camera->position);
}

void TargetFromPosition(Camera *camera)
{
    FixedVec3 offset = OrbitOffset(camera->angles, camera->distance);
    FX_VecSub(&camera->position, &offset, &camera->target);
}

// Wipes the followed vector and the delay pointer too, so a delay record from earlier use must be
// freed before the camera is set up again.
void SetDefaults(u16 fovY, Camera *camera)
{
    std::memset(camera, 0, sizeof *camera);
    camera->fovY = fovY;
    camera->fovSine = Math_SinAngle(fovY);
    camera->fovCosine = Math_CosAngle(fovY);
    camera->aspect = kAspect;
    camera->near = kNear;
    camera->far = kFar;
    camera->up = { 0, FX_ONE, 0 };
}

void Follow(const FixedVec3 *vector, Camera *camera)
{
    camera->followed = vector;
    // Starting from the vector's present value makes the first change zero, so the camera does not
    // jump.
    camera->lastSeen = *vector;
    camera->followX = camera->followY = camera->followZ = 1;
}

CameraAngle AddAngles(const CameraAngle &a, const CameraAngle &b)
{
    return { static_cast<u16>(a.x + b.x), static_cast<u16>(a.y + b.y), static_cast<u16>(a.z + b.z), a.spare };
}

// Stores the new change and returns the one to apply now. With count 4 and delay 2, reading starts
// at slot 0 and writing at slot 2. Calls 1 to 3 apply their own change, and call 3 sets primed.
// Call 4 reads slot 3, written by call 2, and from then on each call applies the change from two
// calls before.
FixedVec3 DelayStep(CameraDelay *d, const FixedVec3 &delta)
{
    FixedVec3 applied;
    if (d->primed != 0) {
        applied = d->slots[d->readIndex];
    } else {
        applied = delta;
        if (d->readIndex == d->delay) {
            d->primed = 1;
        }
    }
    d->readIndex = (d->readIndex + 1) % d->count;
    d->slots[d->writeIndex] = delta;
    d->writeIndex = (d->writeIndex + 1) % d->count;
    if (d->delayX == 0) {
        applied.x = delta.x;
    }
    if (d->delayY == 0) {
        applied.y = delta.y;
    }
    if (d->delayZ == 0) {
        applied.z = delta.z;
    }
    return applied;
}

void FollowStep(Camera *camera)
{
    FixedVec3 current = *camera->followed;
    FixedVec3 delta;
    FX_VecSub(&current, &camera->lastSeen, &delta);
    if (camera->followX == 0) {
        delta.x = 0;
    }
    if (camera->followY == 0) {
        delta.y = 0;
    }
    if (camera->followZ == 0) {
        delta.z = 0;
    }
    FixedVec3 applied = camera->delay != nullptr ? DelayStep(camera->delay, delta) : delta;
    Camera_Move(&applied, camera);
    camera->lastSeen = current;
}

} // namespace

Camera *Camera_New(u32 heapId)
{
    return static_cast<Camera *>(Heap_AllocFromHead(heapId, sizeof(Camera)));
}

// Frees the camera block alone; a delay record has to be released first with
// Camera_ClearTrackDelay, which finds it through the camera.
void Camera_Free(Camera *camera)
{
    if (camera != nullptr) {
        Heap_Free(camera);
    }
}

void Camera_Copy(const Camera *source, Camera *destination)
{
    *destination = *source;
}

void Camera_SetActive(Camera *camera)
{
    sActive = camera;
}

void Camera_ClearActive()
{
    sActive = nullptr;
}

Camera *Camera_GetActive()
{
    return sActive;
}

void Camera_InitWithTarget(const FixedVec3 *target, s32 distance, const CameraAngle *angles, u16 fovY, u8 projection,
    u32 follow, Camera *camera)
{
    SetDefaults(fovY, camera);
    camera->target = *target;
    camera->distance = distance;
    camera->angles = *angles;
    // Needs the distance and angles already stored; the projection below reads the distance too
    // when it is orthographic.
    PositionFromTarget(camera);
    Camera_SetProjection(projection, camera);
    if (follow != 0) {
        Follow(target, camera);
    }
}

void Camera_InitWithPosition(const FixedVec3 *position, s32 distance, const CameraAngle *angles, u16 fovY,
    u8 projection, Camera *camera)
{
    SetDefaults(fovY, camera);
    camera->position = *position;
    camera->distance = distance;
    camera->angles = *angles;
    TargetFromPosition(camera);
    Camera_SetProjection(projection, camera);
}

void Camera_InitWithTargetAndPosition(const FixedVec3 *target, const FixedVec3 *position, u16 fovY, u8 projection,
    u32 follow, Camera *camera)
{
    SetDefaults(fovY, camera);
    camera->target = *target;
    camera->position = *position;
    FixedVec3 v;
    FX_VecSub(position, target, &v);
    camera->distance = FX_VecMag(&v);
    // Derives the orbit angles from v. For v = (0, 1, 1) the y angle is 0 and the x angle is minus
    // 45 degrees, 0xE000; with the distance of 1.414, OrbitOffset turns these back into (0, 1, 1).
    const FixedVec3 alongZ { 0, 0, FX_ONE };
    const FixedVec3 flatY { v.x, 0, v.z };
    const FixedVec3 alongX { FX_ONE, 0, 0 };
    const FixedVec3 flatX { v.z, 0, v.y };
    camera->angles = { Vec_AngleBetweenXZ(&alongX, &flatX), Vec_AngleBetweenXZ(&alongZ, &flatY), 0, 0 };
    Camera_SetProjection(projection, camera);
    if (follow != 0) {
        Follow(target, camera);
    }
}

void Camera_SetProjection(u8 projection, Camera *camera)
{
    sWBufferRequest = 0;
    if (projection == CAMERA_PERSPECTIVE) {
        Global3D_SetPerspective(camera->fovSine, camera->fovCosine, camera->aspect, camera->near, camera->far);
        camera->projection = CAMERA_PERSPECTIVE;
        return;
    }
    // fovY runs from the view axis to the top edge, so its tangent times the distance is half the
    // view's height at the target. With 0x2000 (45 degrees) and distance 100, the view reaches 100
    // up and down and about 133 to each side. A later change of distance leaves these extents
    // until the projection is set again.
    s32 top = FX_Mul(FX_Div(camera->fovSine, camera->fovCosine), camera->distance);
    s32 right = FX_Mul(top, camera->aspect);
    Global3D_SetOrtho(top, -top, -right, right, camera->near, camera->far);
    camera->projection = CAMERA_ORTHOGRAPHIC;
}

void Camera_SetFovY(u16 fovY, Camera *camera)
{
    camera->fovY = fovY;
    camera->fovSine = Math_SinAngle(fovY);
    camera->fovCosine = Math_CosAngle(fovY);
    Camera_SetProjection(camera->projection, camera);
}

void Camera_AdjustFovY(s16 delta, Camera *camera)
{
    Camera_SetFovY(static_cast<u16>(camera->fovY + delta), camera);
}

void Camera_SetClipPlanes(s32 near, s32 far, Camera *camera)
{
    camera->near = near;
    camera->far = far;
    Camera_SetProjection(camera->projection, camera);
}

void Camera_SetAngle(const CameraAngle *angles, Camera *camera)
{
    camera->angles = *angles;
    PositionFromTarget(camera);
}

void Camera_AdjustAngle(const CameraAngle *delta, Camera *camera)
{
    camera->angles = AddAngles(camera->angles, *delta);
    PositionFromTarget(camera);
}

void Camera_SetDistance(s32 distance, Camera *camera)
{
    camera->distance = distance;
    PositionFromTarget(camera);
}

void Camera_AdjustDistance(s32 delta, Camera *camera)
{
    Camera_SetDistance(camera->distance + delta, camera);
}

void Camera_SetTargetKeepOrbit(const FixedVec3 *target, Camera *camera)
{
    camera->target = *target;
    PositionFromTarget(camera);
}

void Camera_SetAngleAroundPosition(const CameraAngle *angles, Camera *camera)
{
    camera->angles = *angles;
    TargetFromPosition(camera);
}

void Camera_AdjustAngleAroundPosition(const CameraAngle *delta, Camera *camera)
{
    camera->angles = AddAngles(camera->angles, *delta);
    TargetFromPosition(camera);
}

void Camera_Move(const FixedVec3 *delta, Camera *camera)
{
    FX_VecAdd(&camera->position, delta, &camera->position);
    FX_VecAdd(&camera->target, delta, &camera->target);
}

// Position, distance and angles stay as they are. The next orbit setter works from the stored
// distance and angles, not from the gap between the two points.
void Camera_SetTarget(const FixedVec3 *target, Camera *camera)
{
    camera->target = *target;
}

void Camera_SetPosition(const FixedVec3 *position, Camera *camera)
{
    camera->position = *position;
}

void Camera_SetUp(const FixedVec3 *up, Camera *camera)
{
    camera->up = *up;
}

void Camera_SetTrackTarget(const FixedVec3 *vector, Camera *camera)
{
    Follow(vector, camera);
}

void Camera_ClearTrackTarget(Camera *camera)
{
    camera->followed = nullptr;
    camera->followX = camera->followY = camera->followZ = 0;
}

int Camera_SetTrackDelay(u32 count, u32 delay, u32 axes, u32 heapId, Camera *camera)
{
    // The second test also turns away a count of 0, which the ring's modulo could not take.
    if (camera->followed == nullptr || delay >= count) {
        return 0;
    }
    auto *record = static_cast<CameraDelay *>(Heap_AllocFromHead(heapId, sizeof(CameraDelay)));
    if (record == nullptr) {
        return 0;
    }
    record->slots = static_cast<FixedVec3 *>(Heap_AllocFromHead(heapId, sizeof(FixedVec3) * count));
    if (record->slots == nullptr) {
        Heap_Free(record);
        return 0;
    }
    std::memset(record->slots, 0, sizeof(FixedVec3) * count);
    record->count = count;
    record->readIndex = 0;
    record->writeIndex = delay;
    record->delay = delay;
    record->primed = 0;
    record->delayX = axes & CAMERA_DELAY_X;
    record->delayY = axes & CAMERA_DELAY_Y;
    record->delayZ = axes & CAMERA_DELAY_Z;
    // The old record goes only once the new one is complete, so a failed allocation leaves the
    // earlier delay in force.
    Camera_ClearTrackDelay(camera);
    camera->delay = record;
    return 1;
}

void Camera_ClearTrackDelay(Camera *camera)
{
    if (camera->delay == nullptr) {
        return;
    }
    Heap_Free(camera->delay->slots);
    Heap_Free(camera->delay);
    camera->delay = nullptr;
}

u16 Camera_GetFovY(const Camera *camera)
{
    return camera->fovY;
}

s32 Camera_GetDistance(const Camera *camera)
{
    return camera->distance;
}

CameraAngle Camera_GetAngle(const Camera *camera)
{
    return camera->angles;
}

FixedVec3 Camera_GetTarget(const Camera *camera)
{
    return camera->target;
}

FixedVec3 Camera_GetPosition(const Camera *camera)
{
    return camera->position;
}

void Camera_UpdateActive()
{
    Camera *camera = sActive;
    if (camera == nullptr) {
        return;
    }
    if (camera->followed != nullptr) {
        FollowStep(camera);
    }
    Global3D_LookAt(&camera->position, &camera->up, &camera->target);
}

void Camera_UpdateActiveWithRoll()
{
    Camera *camera = sActive;
    if (camera == nullptr) {
        return;
    }
    if (camera->followed == nullptr) {
        Global3D_LookAt(&camera->position, &camera->up, &camera->target);
        return;
    }
    FollowStep(camera);
    // Looks at the followed vector itself, not the stored target. The eye keeps the stored x and
    // y, but its z is rebuilt from the vector and so skips any track delay. Only local copies
    // change.
    const CameraAngle &a = camera->angles;
    FixedVec3 eye = camera->position;
    eye.z = FX_Mul(FX_Mul(Math_CosAngle(a.y), camera->distance), Math_CosAngle(a.x)) + camera->followed->z;
    s32 sinZ = Math_SinAngle(a.z);
    // Adding the turned up direction to the default up halves the tilt: with y 0 and z 0x4000, (1,
    // 0, 0) + (0, 1, 0) gives (1, 1, 0), 45 degrees. With z 0 the sum is (0, 2, 0), which is no
    // tilt.
    const FixedVec3 roll { FX_Mul(sinZ, Math_CosAngle(a.y)), Math_CosAngle(a.z), -FX_Mul(sinZ, Math_SinAngle(a.y)) };
    FixedVec3 up;
    FX_VecAdd(&camera->up, &roll, &up);
    Global3D_LookAt(&eye, &up, camera->followed);
}

u32 Camera_GetWBufferRequest()
{
    return sWBufferRequest;
}

void Camera_SetWBufferRequest(u32 request)
{
    sWBufferRequest = request;
}
