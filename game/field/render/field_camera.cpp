/*
 * Creates the field's camera from a preset, makes it the active one and tears it down again. The
 * pointer in FieldSystem is the only link between the two functions: Init overwrites it without
 * freeing, so each Init needs a Free before the next.
 */
#include "game/field/render/field_camera.h"

#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/render/field_render_state.h"
#include "game/graphics/scene3d/camera.h"

namespace {

constexpr u32 kLagPositions = 7;
constexpr u32 kLagFrames = 6;

} // namespace

void FieldCamera_Init(const FixedVec3 *target, FieldSystem *fieldSystem, u32 presetId, u32 lag)
{
    const FieldCameraPreset *preset = FieldCamera_GetPreset(presetId);
    Camera *camera = Camera_New(HEAP_ID_FIELD_MAP);
    // Stored before the test, so a failed allocation leaves null, which FieldCamera_Free accepts.
    fieldSystem->camera = camera;
    if (camera == nullptr) {
        return;
    }
    const CameraAngle angles { preset->angles[0], preset->angles[1], preset->angles[2], 0 };
    Camera_InitWithTarget(target, static_cast<s32>(preset->distance), &angles, preset->fov, preset->projection, 1, camera);
    Camera_SetActive(camera);
    Camera_SetClipPlanes(preset->nearClip, preset->farClip, camera);
    if (lag) {
        // Delays the height alone, with one more position than the frames of lag.
        Camera_SetTrackDelay(kLagPositions, kLagFrames, CAMERA_DELAY_Y, HEAP_ID_FIELD_MAP, camera);
    }
}

void FieldCamera_Free(FieldSystem *fieldSystem)
{
    if (fieldSystem->camera == nullptr) {
        return;
    }
    // The active camera and its delay are cleared while the camera still exists.
    Camera_ClearActive();
    Camera_ClearTrackDelay(fieldSystem->camera);
    Camera_Free(fieldSystem->camera);
    fieldSystem->camera = nullptr;
}
