/*
 * Shakes the picture by making a copy of the field camera active and moving the point it looks at.
 * One repeat has four legs, out and back on one side and then on the other, driven by two linear
 * tweens that share a time counter. The short and long field tasks own a shake through a ShakeEnv,
 * step it once per call and free it at the end; the long one also silences the music, plays a
 * rumble and lets the swing die down. A new shake ignores steps until it has been started.
 */
#include "game/field_events/scenes/camera_shake.h"

#include "fx/fx.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/scene3d/camera.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

// In 20.12 this is 2.0 units, and the long shake's 0x4000 is 4.0. With one frame per leg a repeat
// takes four steps, so the short shake needs 16 * 4 = 64 steps and one more to restore the camera.
constexpr s32 kShortAmplitude = 0x2000;
constexpr s32 kShortRepeats = 16;
constexpr s32 kLongAmplitude = 0x4000;
constexpr s32 kLongRepeats = 24;
constexpr s32 kLongWaitFrames = 16;
constexpr s32 kMusicFullVolume = 127;

// Offsets are taken from the saved base, not from the last target, so they cannot add up over a
// long shake. A sign of -1 mirrors the same swing to the other side.
void AimTarget(CameraShake *shake, s32 sign)
{
    shake->target.x = shake->baseTarget.x + sign * shake->xSwing.current;
    shake->target.y = shake->baseTarget.y + sign * shake->ySwing.current;
}

u32 StepSwings(CameraShake *shake)
{
    // Both swings are started with the same duration, so the x result speaks for both.
    const u32 done = LinearTween_Step(&shake->xSwing, shake->time);
    LinearTween_Step(&shake->ySwing, shake->time);
    return done;
}

struct ShakeEnv {
    CameraShake *shake;
    // The repeat count last seen; the long shake compares it to notice that a repeat has ended.
    s32 lastRepeats;
    s32 wait;
};

// The shake is started here, so the copied camera is active and the shake sound is requested
// before the task first runs. On null nothing is left allocated.
ShakeEnv *NewShakeEnv(FieldTask *task, s32 amplitude, s32 repeats)
{
    if (task == nullptr || task->fieldSystem == nullptr || task->fieldSystem->camera == nullptr) {
        return nullptr;
    }
    auto *env = static_cast<ShakeEnv *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(ShakeEnv)));
    if (env == nullptr) {
        return nullptr;
    }
    std::memset(env, 0, sizeof(*env));
    env->shake = CameraShake_New(HEAP_ID_FIELD_MAP);
    if (env->shake == nullptr) {
        Heap_Free(env);
        return nullptr;
    }
    CameraShake_Start(env->shake, amplitude, 0, 1, repeats, task->fieldSystem->camera);
    env->lastRepeats = repeats;
    return env;
}

void FreeShakeEnv(ShakeEnv *env)
{
    CameraShake_Free(env->shake);
    Heap_Free(env);
}

s32 ShortShakeTask(FieldTask *task)
{
    auto *env = static_cast<ShakeEnv *>(FieldTask_GetEnv(task));
    CameraShake_Step(env->shake);
    if (!CameraShake_IsDone(env->shake)) {
        return 0;
    }
    FreeShakeEnv(env);
    return 1;
}

enum LongShakeStep : u32 {
    LONG_SILENCE,
    LONG_WAIT_SILENT,
    LONG_WAIT_RUMBLE,
    LONG_SHAKE,
    LONG_WAIT_CALM,
    LONG_FADE_IN,
    LONG_WAIT_FADE,
    LONG_END,
};

// The shake is stepped only in LONG_SHAKE, so the copied camera stands still through the silence
// and the first wait.
s32 LongShakeTask(FieldTask *task)
{
    auto *env = static_cast<ShakeEnv *>(FieldTask_GetEnv(task));
    u32 *state = FieldTask_GetState(task);
    switch (*state) {
    case LONG_SILENCE:
        Sound_StartBgmFadeOut(0, 1);
        *state = LONG_WAIT_SILENT;
        break;
    case LONG_WAIT_SILENT:
        if (Sound_GetFadeCounter() == 0) {
            env->wait = kLongWaitFrames;
            *state = LONG_WAIT_RUMBLE;
        }
        break;
    case LONG_WAIT_RUMBLE:
        // Counting down before the test makes a wait of 16 last exactly 16 calls.
        if (--env->wait <= 0) {
            FieldSound_PlayEffect(CAMERA_SHAKE_RUMBLE_SOUND);
            *state = LONG_SHAKE;
        }
        break;
    case LONG_SHAKE: {
        CameraShake_Step(env->shake);
        const s32 repeats = CameraShake_GetRepeatsLeft(env->shake);
        // Each finished repeat takes an eighth off the swing: 0x4000 (16384) becomes 14336, then
        // 12544. The swing is back at zero when the count changes, so the smaller amplitude causes
        // no jump.
        if (repeats != env->lastRepeats) {
            env->lastRepeats = repeats;
            const s32 amplitude = CameraShake_GetAmplitudeX(env->shake);
            CameraShake_SetAmplitudeX(env->shake, amplitude - FX_Div(amplitude, 8 * FX_ONE));
        }
        if (CameraShake_IsDone(env->shake)) {
            Sound_StopEffect(CAMERA_SHAKE_RUMBLE_SOUND, 0);
            env->wait = kLongWaitFrames;
            *state = LONG_WAIT_CALM;
        }
        break;
    }
    case LONG_WAIT_CALM:
        if (--env->wait <= 0) {
            *state = LONG_FADE_IN;
        }
        break;
    case LONG_FADE_IN:
        Sound_StartBgmFade(kMusicFullVolume, kLongWaitFrames, 0);
        *state = LONG_WAIT_FADE;
        break;
    case LONG_WAIT_FADE:
        if (Sound_GetFadeCounter() == 0) {
            *state = LONG_END;
        }
        break;
    default:
        FreeShakeEnv(env);
        return 1;
    }
    return 0;
}

bool StartShakeTask(FieldTask *task, FieldTaskFunc function, s32 amplitude, s32 repeats)
{
    ShakeEnv *env = NewShakeEnv(task, amplitude, repeats);
    if (env == nullptr) {
        return false;
    }
    if (FieldTask_Call(task, function, env) == nullptr) {
        // The shake is already running at this point, so freeing it also gives the view back to
        // the field camera.
        FreeShakeEnv(env);
        return false;
    }
    return true;
}

} // namespace

void LinearTween_Init(LinearTween *tween, s32 start, s32 end, s32 frames)
{
    tween->current = start;
    tween->start = start;
    // The distance is stored instead of the end. With a start of 0, as the shakes use, it equals
    // the amplitude, which is what the amplitude getter and setter work on.
    tween->delta = end - start;
    tween->duration = frames;
}

u32 LinearTween_Step(LinearTween *tween, s32 t)
{
    // A tween of no frames would divide by zero: it is complete as it stands.
    if (tween->duration <= 0) {
        return 1;
    }
    const u32 complete = t >= tween->duration ? 1 : 0;
    if (complete) {
        t = tween->duration;
    }
    // Worked out from the start each time, so a falling t retraces the same path. With start 0,
    // delta 0x2000 and duration 4, t = 1 gives 0x800, a quarter of the way.
    tween->current = tween->start + FX_Div(FX_Mul(tween->delta, t * FX_ONE), tween->duration * FX_ONE);
    return complete;
}

CameraShake *CameraShake_New(u32 heapId)
{
    auto *shake = static_cast<CameraShake *>(Heap_AllocFromHead(heapId, sizeof(CameraShake)));
    if (shake == nullptr) {
        return nullptr;
    }
    std::memset(shake, 0, sizeof(*shake));
    shake->phase = CAMERA_SHAKE_PHASE_DONE;
    shake->shakeCamera = Camera_New(heapId);
    if (shake->shakeCamera == nullptr) {
        Heap_Free(shake);
        return nullptr;
    }
    return shake;
}

void CameraShake_Free(CameraShake *shake)
{
    if (shake == nullptr) {
        return;
    }
    // A shake freed before its restore step still has its camera active; the field camera must
    // take over before the copy is freed.
    if (Camera_GetActive() == shake->shakeCamera) {
        Camera_SetActive(shake->fieldCamera);
    }
    Camera_Free(shake->shakeCamera);
    Heap_Free(shake);
}

void CameraShake_Start(CameraShake *shake, s32 amplitudeX, s32 amplitudeY, s32 quarterFrames, s32 repeats,
    Camera *fieldCamera)
{
    if (shake == nullptr || fieldCamera == nullptr) {
        return;
    }
    shake->xSwing = {};
    shake->ySwing = {};
    shake->phase = 0;
    shake->time = 0;
    shake->repeats = 0;
    Camera_Copy(fieldCamera, shake->shakeCamera);
    // The copy would step the field camera's own delay ring.
    shake->shakeCamera->delay = nullptr;
    shake->baseTarget = Camera_GetTarget(fieldCamera);
    shake->target = shake->baseTarget;
    // The camera is given the address of the target, so writing the target moves the view. The
    // record must therefore stay in place while its camera is in use.
    Camera_SetTrackTarget(&shake->target, shake->shakeCamera);
    Camera_SetActive(shake->shakeCamera);
    shake->fieldCamera = fieldCamera;
    LinearTween_Init(&shake->xSwing, 0, amplitudeX, quarterFrames);
    LinearTween_Init(&shake->ySwing, 0, amplitudeY, quarterFrames);
    shake->repeats = repeats;
    FieldSound_PlayEffect(CAMERA_SHAKE_SOUND);
}

void CameraShake_Step(CameraShake *shake)
{
    if (shake == nullptr) {
        return;
    }
    switch (shake->phase) {
    case 0:
        // Time runs up to the leg's length here and back to 0 in the next phase, without a reset
        // between. With four frames per leg it goes 1 to 4, then 3 to 0, so a repeat takes 16
        // steps.
        shake->time++;
        if (StepSwings(shake)) {
            shake->phase = 1;
        }
        AimTarget(shake, 1);
        break;
    case 1:
        shake->time--;
        StepSwings(shake);
        AimTarget(shake, 1);
        if (shake->time <= 0) {
            shake->phase = 2;
        }
        break;
    case 2:
        shake->time++;
        if (StepSwings(shake)) {
            shake->phase = 3;
        }
        AimTarget(shake, -1);
        break;
    case 3:
        shake->time--;
        StepSwings(shake);
        AimTarget(shake, -1);
        if (shake->time <= 0) {
            // The count drops only after both sides are done, and is tested afterwards, so a start
            // with 0 repeats still shakes once.
            shake->repeats--;
            shake->phase = shake->repeats <= 0 ? CAMERA_SHAKE_PHASE_RESTORE : 0;
        }
        break;
    // Restoring takes a step of its own. The last leg ended on the base target, so the switch
    // shows no jump if the field camera has stayed where it was.
    case CAMERA_SHAKE_PHASE_RESTORE:
        Camera_SetActive(shake->fieldCamera);
        shake->phase = CAMERA_SHAKE_PHASE_DONE;
        break;
    default:
        break;
    }
}

bool CameraShake_IsDone(const CameraShake *shake)
{
    return shake == nullptr || shake->phase == CAMERA_SHAKE_PHASE_DONE;
}

// Needs a real shake, unlike CameraShake_IsDone, which accepts null.
s32 CameraShake_GetRepeatsLeft(const CameraShake *shake)
{
    return shake->repeats;
}

s32 CameraShake_GetAmplitudeX(const CameraShake *shake)
{
    return shake->xSwing.delta;
}

// Takes effect at the next step. Changed in the middle of a leg it would make the view jump, so
// change it between repeats.
void CameraShake_SetAmplitudeX(CameraShake *shake, s32 value)
{
    shake->xSwing.delta = value;
}

bool CameraShake_StartShort(FieldTask *task)
{
    return StartShakeTask(task, ShortShakeTask, kShortAmplitude, kShortRepeats);
}

bool CameraShake_StartLong(FieldTask *task)
{
    return StartShakeTask(task, LongShakeTask, kLongAmplitude, kLongRepeats);
}
