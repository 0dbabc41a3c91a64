// Transitions 0-5, the ones wild battles get by the standard choice.
#include "game/field_effects/transitions/encounter_effect.h"
#include "game/field_effects/transitions/encounter_graphics.h"
#include "game/field_effects/transitions/encounter_ramps.h"
#include "game/field_effects/transitions/encounter_sweeps.h"
#include "game/field_effects/transitions/encounter_transitions.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "gx/gx_window_regs.h"

namespace {

constexpr s32 kFx = 4096;

struct CameraMotion {
    Camera *camera;
    AccelMotion distance;
};

// Falls back to 0 so that a motion can be set up and timed without a camera.
s32 CameraDistance(const CameraMotion &motion)
{
    return motion.camera != nullptr ? Camera_GetDistance(motion.camera) : 0;
}

// Starts from the distance at the time of the call, so a second motion carries on from where the
// first one left the camera. motion->camera has to be set before, as this function only reads it.
void CameraMotion_Begin(CameraMotion *motion, s32 delta, s32 velocity, s32 frames)
{
    const s32 d = CameraDistance(*motion);
    AccelMotion_Init(&motion->distance, d, d + delta, velocity, frames);
}

// The ramp advances even when there is no camera. RunStripSplit depends on this, because it leaves
// states 3 and 4 by the returned flag.
u32 CameraMotion_Step(CameraMotion *motion)
{
    const u32 ended = AccelMotion_Step(&motion->distance);
    if (motion->camera != nullptr) {
        Camera_SetDistance(motion->distance.value, motion->camera);
    }
    return ended;
}

// Transitions 0 and 1

struct StripSplitWork {
    CameraMotion camera;
    StripSplit *split;
};

// The split moves in two legs: from 0 back to recoilEnd, then from recoilEnd out to 255.
// returnDelta and returnVelocity belong to the camera's second leg; its first leg is the same for
// both variants.
struct StripSplitParams {
    s32 flashLevel;
    u32 bandHeight;
    s32 recoilEnd;
    s32 returnDelta;
    s32 returnVelocity;
};

constexpr StripSplitParams kStripDark = {-16, 5, -2 * kFx, -30 * kFx, -100 * kFx};
constexpr StripSplitParams kStripBright = {16, 2, -3 * kFx, -50 * kFx, -255 * kFx};

// The flash is followed by a short recoil of the bands while the camera moves away (3), then by
// the bands sliding fully apart while it comes back (4). The dark variant aims at 50 - 30 = 20
// beyond the first distance, the bright one at 50 - 50 = 0.
void RunStripSplit(SysTask *task, EncounterEffect *effect, const StripSplitParams &p)
{
    auto *work = static_cast<StripSplitWork *>(effect->work);
    switch (effect->state) {
    case 0:
        work = static_cast<StripSplitWork *>(EncounterEffect_AllocWork(effect, sizeof(StripSplitWork)));
        // The order matters: split is only written once work is known to be there. Either failure
        // ends the transition at once, so the later states can use both without checks.
        if (work == nullptr || (work->split = StripSplit_New()) == nullptr) {
            EncounterEffect_EndAtOnce(task, effect);
            return;
        }
        work->camera.camera = EncounterEffect_GetCamera(effect);
        effect->state = 1;
        break;
    case 1:
        EncounterEffect_StartFlash(effect, p.flashLevel);
        break;
    case 2:
        if (EncounterEffect_FlashEnded(effect)) {
            effect->flashDone = 0;
            StripSplit_Start(effect, work->split, p.bandHeight, 7, 0, p.recoilEnd, -12 * kFx);
            CameraMotion_Begin(&work->camera, 50 * kFx, 30 * kFx, 6);
        }
        break;
    case 3:
        if (CameraMotion_Step(&work->camera) == 1) {
            effect->state = 4;
            // The new start equals the end of the recoil, so the bands go on from there without a
            // jump. This happens when the camera's 6 frames are over, although the recoil was
            // given 7.
            StripSplit_Restart(effect, work->split, p.bandHeight, 6, p.recoilEnd, 255 * kFx, 30 * kFx);
            CameraMotion_Begin(&work->camera, p.returnDelta, p.returnVelocity, 6);
        }
        break;
    case 4:
        // The camera step has to stand on the left of the &&. On the right it would be skipped in
        // each frame in which the split is not done yet, and the camera would stand still.
        if (CameraMotion_Step(&work->camera) == 1 && effect->subEffectDone == 1) {
            effect->state = 5;
        }
        break;
    default:
        ScreenWipe_SetBothBrightnessToColor(SCREEN_WIPE_BLACK);
        // The offsets are reset after both screens have gone black, so the picture is not seen
        // moving back.
        for (u32 layer = 0; layer < 4; layer++) {
            GX_SetBgOffset(layer, 0, 0);
        }
        EncounterEffect_SetDone(effect);
        StripSplit_Free(work->split);
        EncounterEffect_Finish(task, effect);
        break;
    }
}

// Transitions 2 and 3

struct WaveWipeWork {
    WaveEffect wave;
    s32 countdown;
};

struct WaveWipeParams {
    s32 flashLevel;
    u32 angleStep;
    s32 amplitude;
};

constexpr WaveWipeParams kWaveDark = {-16, 682, 12 * kFx};
constexpr WaveWipeParams kWaveBright = {16, 1023, 15 * kFx};

// The picture starts to wave during or after the flash, and a wipe of the main screen follows.
// States 2 and 3 run on fixed counts and do not ask whether the flash has ended.
void RunWaveWipe(SysTask *task, EncounterEffect *effect, const WaveWipeParams &p)
{
    auto *work = static_cast<WaveWipeWork *>(effect->work);
    switch (effect->state) {
    case 0:
        if ((work = EncounterEffect_BeginWork<WaveWipeWork>(task, effect)) == nullptr) {
            return;
        }
        WaveEffect_Init(&work->wave, ENCOUNTER_HEAP);
        // Stopped from here until the default state, which starts it again after the wave has been
        // freed.
        EncounterEffect_StopHBlank(effect);
        effect->state = 1;
        break;
    case 1:
        EncounterEffect_StartFlash(effect, p.flashLevel);
        work->countdown = 10;
        break;
    case 2:
        // The test is < 0 after the decrement, so 10 lets the wave start on the eleventh frame of
        // state 2, and the 12 set below holds state 3 for thirteen frames before the wipe.
        if (--work->countdown < 0) {
            effect->state = 3;
            work->countdown = 12;
            WaveEffect_Start(&work->wave, 0, 191, p.angleStep, p.amplitude, 800, WaveEffect_MainBg0Scroll(), 0,
                             ENCOUNTER_HEAP);
        }
        break;
    case 3:
        if (--work->countdown < 0) {
            effect->state = 4;
        }
        break;
    case 4:
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, 30, 0, SCREEN_WIPE_BLACK, 8, 1, ENCOUNTER_HEAP);
        effect->state = 5;
        break;
    case 5:
        if (ScreenWipe_IsDone()) {
            effect->state = 6;
        }
        break;
    default:
        WaveEffect_Free(&work->wave);
        EncounterEffect_StartHBlank(effect);
        EncounterEffect_SetDone(effect);
        EncounterEffect_Finish(task, effect);
        // Can follow EncounterEffect_Finish because it uses neither effect nor work. The wipe was
        // for the main screen only, so the sub screen is blackened here.
        ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_SUB, SCREEN_WIPE_BLACK);
        break;
    }
}

// Transitions 4 and 5

struct ZoomWipeParams {
    s32 flashLevel;
    s32 dive;
    s32 velocity;
};

constexpr ZoomWipeParams kZoomDark = {-16, -400 * kFx, -2 * kFx};
constexpr ZoomWipeParams kZoomBright = {16, -800 * kFx, -5 * kFx};

// The work record is a bare CameraMotion. After the flash, the camera dives while the main screen
// is wiped, both started in state 3. Only the wipe's end leads out of state 4, so a null camera
// does not hold it up.
void RunZoomWipe(SysTask *task, EncounterEffect *effect, const ZoomWipeParams &p)
{
    auto *work = static_cast<CameraMotion *>(effect->work);
    switch (effect->state) {
    case 0:
        if ((work = EncounterEffect_BeginWork<CameraMotion>(task, effect)) == nullptr) {
            return;
        }
        work->camera = EncounterEffect_GetCamera(effect);
        effect->state = 1;
        break;
    case 1:
        EncounterEffect_StartFlash(effect, p.flashLevel);
        break;
    case 2:
        EncounterEffect_FlashEnded(effect);
        break;
    case 3:
        // The field's H-blank work rests while the wipe runs and is resumed in the default state.
        EncounterEffect_StopHBlank(effect);
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, 16, 16, SCREEN_WIPE_BLACK, 12, 1, ENCOUNTER_HEAP);
        CameraMotion_Begin(work, p.dive, p.velocity, 12);
        effect->state = 4;
        break;
    case 4:
        CameraMotion_Step(work);
        if (ScreenWipe_IsDone()) {
            effect->state = 5;
        }
        break;
    default:
        EncounterEffect_StartHBlank(effect);
        EncounterEffect_SetDone(effect);
        EncounterEffect_Finish(task, effect);
        ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_SUB, SCREEN_WIPE_BLACK);
        break;
    }
}

} // namespace

void EncounterEffect_StripSplitDark(SysTask *task, void *data)
{
    RunStripSplit(task, EncounterEffect_FromData(data), kStripDark);
}

void EncounterEffect_StripSplitBright(SysTask *task, void *data)
{
    RunStripSplit(task, EncounterEffect_FromData(data), kStripBright);
}

void EncounterEffect_WaveWipeDark(SysTask *task, void *data)
{
    RunWaveWipe(task, EncounterEffect_FromData(data), kWaveDark);
}

void EncounterEffect_WaveWipeBright(SysTask *task, void *data)
{
    RunWaveWipe(task, EncounterEffect_FromData(data), kWaveBright);
}

void EncounterEffect_ZoomWipeDark(SysTask *task, void *data)
{
    RunZoomWipe(task, EncounterEffect_FromData(data), kZoomDark);
}

void EncounterEffect_ZoomWipeBright(SysTask *task, void *data)
{
    RunZoomWipe(task, EncounterEffect_FromData(data), kZoomBright);
}
