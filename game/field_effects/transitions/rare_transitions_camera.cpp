// Transitions 25 and 26: the field seen through the motion blur while the
// camera cuts between sixteen key views, or while its view widens and it
// dives; both end under a white wipe.
#include "game/field_effects/transitions/display_capture.h"
#include "game/field_effects/transitions/encounter_effect.h"
#include "game/field_effects/transitions/encounter_ramps.h"
#include "game/field_effects/transitions/rare_transitions.h"
#include "game/graphics/display.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "gx/gx_window_regs.h"

namespace {

constexpr u32 kMainBg1To3 = 0x0E;
constexpr u32 kKeyDistance = 2731713;

// The hold is the wait before a view is applied, not the time it stays. The waits shorten from 4
// to 1, so the cuts come faster towards the end.
constexpr CameraKey kKeys[CAMERA_KEY_COUNT] = {
    { kKeyDistance, 0xD602, 0x0000, 0x05C1, 4 }, { kKeyDistance, 0xCF02, 0xFF00, 0x0601, 4 },
    { kKeyDistance, 0xE602, 0x1000, 0x0691, 4 }, { kKeyDistance, 0xD602, 0x0A00, 0x0711, 3 },
    { kKeyDistance, 0xE102, 0xF000, 0x0780, 3 }, { kKeyDistance, 0xC602, 0x0000, 0x0751, 3 },
    { kKeyDistance, 0xE002, 0xF000, 0x0800, 3 }, { kKeyDistance, 0xD602, 0x0000, 0x0802, 3 },
    { kKeyDistance, 0xD002, 0x1000, 0x0800, 3 }, { kKeyDistance, 0xD902, 0xF500, 0x0751, 3 },
    { kKeyDistance, 0xD002, 0x0A00, 0x04C1, 2 }, { kKeyDistance, 0xE002, 0xF000, 0x03C1, 2 },
    { kKeyDistance, 0xD002, 0xF000, 0x0650, 1 }, { kKeyDistance, 0xE002, 0xA000, 0x0241, 1 },
    { kKeyDistance, 0xE1A2, 0x0500, 0x0500, 1 }, { kKeyDistance, 0xD602, 0x0000, 0x0241, 1 },
};

// Without a camera nothing is applied, but the caller goes on counting, so the transition keeps
// its length.
void ApplyCameraKey(const EncounterEffect *effect, const CameraKey &key)
{
    Camera *camera = EncounterEffect_GetCamera(effect);
    if (camera == nullptr) {
        return;
    }
    Camera_SetFovY(key.fovY, camera);
    Camera_SetDistance(static_cast<s32>(key.distance), camera);
    const CameraAngle angle = { key.angleX, key.angleY, 0, 0 };
    Camera_SetAngle(&angle, camera);
}

void StartFlash(EncounterEffect *effect)
{
    // The flash reports its end through effect->flashDone; state 2 of both transitions polls it
    // for 1.
    EncounterFlash_Start(1, 16, 16, &effect->flashDone, 1);
}

// The last state of both: white screens, the blur ended, done.
void EndWhite(SysTask *task, EncounterEffect *effect, MotionBlur *blur)
{
    ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_SUB, SCREEN_WIPE_WHITE);
    // The blur is passed in by value, so it was read from the work before EncounterEffect_Finish.
    // The line after Finish uses neither the effect nor the work.
    MotionBlur_End(blur);
    GX_BlendNone();
    EncounterEffect_SetDone(effect);
    EncounterEffect_Finish(task, effect);
    ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_SUB, SCREEN_WIPE_WHITE);
}

// key is the index of the next view to apply, and hold counts down the calls left before it.
struct CameraCutsWork {
    MotionBlur *blur;
    u32 key;
    s32 hold;
};

// fov and distance run one after the other, with countdown as the pause between them.
struct FovZoomWork {
    MotionBlur *blur;
    LinearRamp fov;
    s32 countdown;
    AccelMotion distance;
};

} // namespace

// Indexes 0 to 15 give a pointer into the constant table, which stays valid and needs no freeing;
// 16 and above give null.
const CameraKey *EncounterEffect_GetCameraKey(u32 index)
{
    return index < CAMERA_KEY_COUNT ? &kKeys[index] : nullptr;
}

void EncounterEffect_CameraCuts(SysTask *task, void *data)
{
    EncounterEffect *effect = EncounterEffect_FromData(data);
    // Read before state 0 has allocated the work, so state 0 doesn't use this pointer. Later calls
    // fetch it afresh from the effect.
    auto *work = static_cast<CameraCutsWork *>(effect->work);
    switch (effect->state) {
    case 0:
        if (EncounterEffect_BeginWork<CameraCutsWork>(task, effect) == nullptr) {
            return;
        }
        // Hides BG1 to BG3 (bits 2 + 4 + 8) and leaves BG0, the 3D layer, for the camera moves to
        // show in.
        Display_ShowMainLayers(kMainBg1To3, 0);
        effect->state = 1;
        break;
    case 1:
        StartFlash(effect);
        effect->state = 2;
        break;
    case 2:
        if (effect->flashDone == 1) {
            effect->state = 3;
        }
        break;
    case 3:
        work->blur = MotionBlur_Start(3, 15);
        work->key = 0;
        work->hold = kKeys[0].hold;
        effect->state = 4;
        break;
    case 4:
        // A hold of n lets n calls pass and acts on the next: with 4, the counter goes 3, 2, 1, 0
        // and the view is applied at -1, on the fifth call. Over the table the holds add up to 41,
        // so with one extra call for each of the 16 keys this state lasts 57 calls.
        if (--work->hold >= 0) {
            break;
        }
        ApplyCameraKey(effect, kKeys[work->key]);
        // The index moves on before the next hold is read. After key 15 it becomes 16, and the
        // branch keeps the table from being read past its end.
        if (++work->key >= CAMERA_KEY_COUNT) {
            effect->state = 5;
        } else {
            work->hold = kKeys[work->key].hold;
        }
        break;
    case 5:
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, 0, 0, SCREEN_WIPE_WHITE, 10, 1, ENCOUNTER_HEAP);
        effect->state = 6;
        break;
    case 6:
        if (ScreenWipe_IsDone()) {
            // Put back to 0 after use, since the flash left it at 1.
            effect->flashDone = 0;
            effect->state = 7;
        }
        break;
    default:
        EndWhite(task, effect, work->blur);
        break;
    }
}

void EncounterEffect_FovZoom(SysTask *task, void *data)
{
    EncounterEffect *effect = EncounterEffect_FromData(data);
    auto *work = static_cast<FovZoomWork *>(effect->work);
    // May be null. The states below then start their ramps from 0 and skip the camera calls, so
    // the timing is the same with or without a camera.
    Camera *camera = EncounterEffect_GetCamera(effect);
    switch (effect->state) {
    case 0:
        if (EncounterEffect_BeginWork<FovZoomWork>(task, effect) == nullptr) {
            return;
        }
        Display_ShowMainLayers(kMainBg1To3, 0);
        effect->state = 1;
        break;
    case 1:
        StartFlash(effect);
        effect->state = 2;
        break;
    case 2:
        if (effect->flashDone == 1) {
            effect->state = 3;
        }
        break;
    case 3: {
        work->blur = MotionBlur_Start(5, 13);
        const s32 fov = camera != nullptr ? Camera_GetFovY(camera) : 0;
        // Widens the view by 256 angle units over 40 steps, relative to what the camera has now:
        // from 1473 it would end at 1729, about 6.4 a step.
        LinearRamp_Init(&work->fov, fov, fov + 256, 40);
        effect->state = 4;
        break;
    }
    case 4: {
        const u32 ended = LinearRamp_Step(&work->fov);
        // The value is applied before the end is tested, so the last step's value reaches the
        // camera too.
        if (camera != nullptr) {
            Camera_SetFovY(static_cast<u16>(work->fov.value), camera);
        }
        if (ended == 1) {
            work->countdown = 5;
            effect->state = 5;
        }
        break;
    }
    case 5:
        // Starting from 5, the counter falls below 0 on the sixth call.
        if (--work->countdown < 0) {
            // The distance is read when the dive starts, so it continues from the camera's present
            // position. The target is 2350 whole units nearer, which is 2350 * 4096 = 9625600 in
            // fixed point, reached in 8 steps.
            const s32 d = camera != nullptr ? Camera_GetDistance(camera) : 0;
            AccelMotion_Init(&work->distance, d, d - 2350 * 4096, 0x800, 8);
            effect->state = 6;
        }
        break;
    case 6: {
        const u32 ended = AccelMotion_Step(&work->distance);
        if (camera != nullptr) {
            Camera_SetDistance(work->distance.value, camera);
        }
        if (ended == 1) {
            effect->state = 7;
        }
        break;
    }
    case 7:
        // Same wipe as in EncounterEffect_CameraCuts, but with 60 in place of 10.
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, 0, 0, SCREEN_WIPE_WHITE, 60, 1, ENCOUNTER_HEAP);
        effect->state = 8;
        break;
    case 8:
        if (ScreenWipe_IsDone()) {
            effect->flashDone = 0;
            effect->state = 9;
        }
        break;
    default:
        EndWhite(task, effect, work->blur);
        break;
    }
}
