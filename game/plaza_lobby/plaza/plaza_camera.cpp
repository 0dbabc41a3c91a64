/*
 * Wraps one scene camera and the point it looks at, and keeps that point on a followed figure.
 * Creation makes the camera active and deletion clears it. Between the two, the update is meant to
 * run regularly: it refreshes the target from the followed person's model position, then updates
 * the active camera.
 */
#include "game/plaza_lobby/plaza/plaza_camera.h"

#include "game/graphics/scene3d/camera.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/system/memory/heap.h"

struct PlazaCamera {
    Camera *camera;
    // Borrowed and never freed here; stop following before the person goes away, since the update
    // reads through it.
    PlazaPerson *followed;
    FixedVec3 target;
};

namespace {

constexpr s32 kOffsetX = 8 * FX_ONE;
constexpr s32 kOffsetZ = -32 * FX_ONE;

} // namespace

PlazaCamera *PlazaCamera_Create(u32 heapId)
{
    auto *camera = static_cast<PlazaCamera *>(Heap_TryAllocFromHead(heapId, sizeof(PlazaCamera)));
    if (camera == nullptr) {
        return nullptr;
    }
    camera->followed = nullptr;
    camera->target = {};
    camera->camera = Camera_New(heapId);
    if (camera->camera == nullptr) {
        // The wrapper is freed when no camera could be made, so a failed creation leaves nothing
        // behind.
        Heap_Free(camera);
        return nullptr;
    }
    const CameraAngle angles { PLAZA_CAMERA_ANGLE_X, 0, 0, 0 };
    Camera_InitWithTarget(&camera->target, PLAZA_CAMERA_DISTANCE, &angles, PLAZA_CAMERA_FOV, CAMERA_PERSPECTIVE, 1,
        camera->camera);
    Camera_SetActive(camera->camera);
    Camera_SetClipPlanes(PLAZA_CAMERA_NEAR, PLAZA_CAMERA_FAR, camera->camera);
    return camera;
}

void PlazaCamera_Delete(PlazaCamera *camera)
{
    if (camera == nullptr) {
        return;
    }
    // The active camera is cleared before its memory is freed, so the scene isn't left pointing at
    // it.
    Camera_ClearActive();
    Camera_Free(camera->camera);
    Heap_Free(camera);
}

void PlazaCamera_Update(PlazaCamera *camera)
{
    if (camera == nullptr) {
        return;
    }
    // Without a figure the target keeps its last value and the view holds still.
    if (PlazaPerson_GetFigure(camera->followed) != nullptr) {
        FixedVec3 position {};
        PlazaPerson_GetModelPos(camera->followed, &position);
        PlazaCamera_SetTargetFromModelPos(camera, position.x, position.y, position.z);
    }
    Camera_UpdateActive();
}

void PlazaCamera_SetTarget(PlazaCamera *camera, s32 x, s32 y, s32 z)
{
    if (camera != nullptr) {
        camera->target = { x, y, z };
    }
}

void PlazaCamera_SetTargetFromModelPos(PlazaCamera *camera, s32 x, s32 y, s32 z)
{
    // A model at x 10, z 40 (in FX_ONE units) gives target x 18, z 8; y is unchanged.
    PlazaCamera_SetTarget(camera, x + kOffsetX, y, z + kOffsetZ);
}

void PlazaCamera_Follow(PlazaCamera *camera, PlazaPerson *person)
{
    if (camera != nullptr) {
        camera->followed = person;
    }
}

void PlazaCamera_StopFollow(PlazaCamera *camera)
{
    PlazaCamera_Follow(camera, nullptr);
}

FixedVec3 PlazaCamera_GetTarget(const PlazaCamera *camera)
{
    return camera != nullptr ? camera->target : FixedVec3 {};
}
