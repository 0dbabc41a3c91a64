/*
 * Steps a board effect, one call at a time: FootprintBoard_StepFlash pulses the brightness twice
 * and raises effectReady, and FootprintBoard_StepEffect moves the camera through the effect that
 * runningEffect names. A return of 1 means finished, 0 not yet. Progress is kept in the field's
 * flash and effect structs, which must be zero when a run begins, since step 0 is what triggers
 * the start sound and the saving of camera values.
 */
#include "fx/fx.h"
#include "game/plaza_footprint/footprint_field.h"
#include "game/sound/sound.h"
#include "game/system/numbers/math_util.h"

namespace {

constexpr s32 ONE = 4096;
// 360 degrees in fixed point, with 4096 as 1.0.
constexpr s32 FULL_TURN_DEGREES = 1474560;
constexpr u32 SOUND_EFFECT_START = 1470;

// The board state's steps: 0 first call, then each effect's own.
enum : u8 {
    STEP_START = 0,
    STEP_OUT,
    STEP_REST,
    STEP_BACK,
    STEP_DONE,
};

// One subtraction is enough, because the steps used, 24 and 32 degrees, are far below a full turn.
s32 WrapPhase(FootprintEffectState &e, s32 step)
{
    e.phase += step;
    if (e.phase > FULL_TURN_DEGREES - 1) {
        e.phase -= FULL_TURN_DEGREES;
        e.wraps++;
    }
    return e.phase;
}

// sign 1 moves in, -1 out. Thirty steps of 6826 cover 204780, five calls rest, and six steps of
// 34133 cover 204798 on the way back. The 18 too many are why the saved distance is set outright
// at the end.
u32 Zoom(FootprintEffectState &e, Camera *camera, s32 sign)
{
    switch (e.step) {
    case STEP_START:
        e.savedDistance = Camera_GetDistance(camera);
        e.step = STEP_OUT;
        [[fallthrough]];
    case STEP_OUT:
        Camera_AdjustDistance(-sign * 6826, camera);
        if (++e.counter >= 30) {
            e.counter = 0;
            e.step = STEP_REST;
        }
        return 0;
    case STEP_REST:
        if (++e.counter > 4) {
            e.counter = 0;
            e.step = STEP_BACK;
        }
        return 0;
    default: {
        Camera_AdjustDistance(sign * 34133, camera);
        e.counter++;
        const s32 distance = Camera_GetDistance(camera);
        const bool back = sign > 0 ? distance >= e.savedDistance : distance <= e.savedDistance;
        if (e.counter > 5 || back) {
            Camera_SetDistance(e.savedDistance, camera);
            return 1;
        }
        return 0;
    }
    }
}

// Turns the up vector with straight-line waves in place of sine and cosine: counter 4 gives (4096,
// 0), 8 gives (0, -4096) and 12 gives (-4096, 0). Between those it is shorter than 1.0, such as
// (2048, 2048) at 2. A turn takes 16 calls, and call 33 reports the end.
u32 Roll(FootprintEffectState &e, Camera *camera)
{
    if (e.turn >= 2) {
        return 1;
    }
    e.counter++;
    const s32 b = e.counter * 1024;
    const s32 y = b <= 8191 ? ONE - b : b - 12288;
    const s32 x = b <= 4095 ? b : (b <= 12287 ? 8192 - b : b - 16384);
    FixedVec3 up = { x, y, 0 };
    Camera_SetUp(&up, camera);
    if (e.counter >= 16) {
        up = { 0, ONE, 0 };
        Camera_SetUp(&up, camera);
        e.counter = 0;
        e.turn++;
    }
    return 0;
}

// Orbits and tilts: out by step until more than 8191 from the saved angle,
// a rest of 16 steps, back by 512 until at the saved angle again.
u32 Orbit(FootprintEffectState &e, Camera *camera, u32 axis, s32 step)
{
    if (e.step == STEP_START) {
        e.savedAngles = Camera_GetAngle(camera);
        e.step = STEP_OUT;
    }
    const u16 saved = axis == 0 ? e.savedAngles.x : e.savedAngles.y;
    // Reading the 16-bit difference as signed keeps it right across the wrap: saved 256 and now
    // 61696 give -4096.
    const auto offset = [&]() {
        const CameraAngle now = Camera_GetAngle(camera);
        return static_cast<s32>(static_cast<s16>(static_cast<u16>((axis == 0 ? now.x : now.y) - saved)));
    };
    const auto adjust = [&](s32 delta) {
        CameraAngle change = {};
        (axis == 0 ? change.x : change.y) = static_cast<u16>(delta);
        Camera_AdjustAngle(&change, camera);
    };
    switch (e.step) {
    case STEP_OUT:
        adjust(step);
        // A full turn is 65536, so the limit is about 45 degrees. A step of 4096 stops at 8192
        // after two calls, one of 2730 at 10920 after four.
        if ((step < 0 && offset() < -8191) || (step > 0 && offset() > 8191)) {
            e.step = STEP_REST;
        }
        return 0;
    case STEP_REST:
        if (++e.counter > 15) {
            e.counter = 0;
            e.step = STEP_BACK;
        }
        return 0;
    default:
        adjust(step < 0 ? 512 : -512);
        if ((step < 0 && offset() >= 0) || (step > 0 && offset() <= 0)) {
            // Steps of 512 need not land on the saved angle, as from 10920, so it is set exactly.
            Camera_SetAngle(&e.savedAngles, camera);
            return 1;
        }
        return 0;
    }
}

u32 LookAround(FootprintEffectState &e, Camera *camera)
{
    if (e.step == STEP_START) {
        e.savedAngles = Camera_GetAngle(camera);
        e.step = STEP_OUT;
    } else if (e.step == STEP_DONE) {
        return 1;
    }
    // At 24 degrees a call, two turns take 30 calls and end at phase 0; the next call returns 1.
    WrapPhase(e, 24 * ONE);
    if (e.wraps >= 2) {
        e.phase = 0;
        e.step = STEP_DONE;
    }
    CameraAngle angles = e.savedAngles;
    // y becomes the sine itself, at most 4096 or 22.5 degrees to either side, and is not added to
    // the saved y.
    angles.y = static_cast<u16>(FX_Mul(Math_SinDegreesFx(e.phase), ONE));
    Camera_SetAngleAroundPosition(&angles, camera);
    return 0;
}

u32 Sway(FootprintEffectState &e, Camera *camera, bool sideways)
{
    if (e.step == STEP_START) {
        e.savedTarget = Camera_GetTarget(camera);
        e.savedPosition = Camera_GetPosition(camera);
        e.step = STEP_OUT;
    } else if (e.step == STEP_DONE) {
        return 1;
    }
    WrapPhase(e, 32 * ONE);
    if (e.wraps >= 4) {
        e.phase = 0;
        e.step = STEP_DONE;
    }
    // Each call starts again from the saved pair, or the offsets would add up. Four turns at 32
    // degrees a call end after 45 calls at phase 0, so the last offset is 0.
    Camera_SetTarget(&e.savedTarget, camera);
    Camera_SetPosition(&e.savedPosition, camera);
    const s32 offset = FX_Mul(Math_SinDegreesFx(e.phase), (sideways ? 16 : 8) * ONE);
    const FixedVec3 delta = sideways ? FixedVec3 { offset, 0, 0 } : FixedVec3 { 0, offset, 0 };
    Camera_Move(&delta, camera);
    return 0;
}

u32 ZoomIn(FootprintEffectState &e, Camera *camera)
{
    return Zoom(e, camera, 1);
}

u32 RollTwice(FootprintEffectState &e, Camera *camera)
{
    // Roll tracks its progress in counter and turn, but step must still leave 0, or the start
    // sound would play on each call.
    e.step = STEP_OUT;
    return Roll(e, camera);
}

u32 OrbitOneWay(FootprintEffectState &e, Camera *camera)
{
    return Orbit(e, camera, 1, -4096);
}

u32 OrbitOtherWay(FootprintEffectState &e, Camera *camera)
{
    return Orbit(e, camera, 1, 4096);
}

u32 Tilt(FootprintEffectState &e, Camera *camera)
{
    return Orbit(e, camera, 0, 2730);
}

u32 ZoomOut(FootprintEffectState &e, Camera *camera)
{
    return Zoom(e, camera, -1);
}

u32 SwaySideways(FootprintEffectState &e, Camera *camera)
{
    return Sway(e, camera, true);
}

u32 SwayUpAndDown(FootprintEffectState &e, Camera *camera)
{
    return Sway(e, camera, false);
}

u32 TiltOtherWay(FootprintEffectState &e, Camera *camera)
{
    return Orbit(e, camera, 0, -2730);
}

using EffectStep = u32 (*)(FootprintEffectState &e, Camera *camera);

// By effect number - 1.
constexpr EffectStep kEffects[10] = { ZoomIn, RollTwice, OrbitOneWay, OrbitOtherWay, Tilt, LookAround, ZoomOut,
    SwaySideways, SwayUpAndDown, TiltOtherWay };

} // namespace

u32 FootprintBoard_StepFlash(FootprintStampField *field, u32 runState, u32 board)
{
    // Leaving freezes the flash unfinished, so it requests no brightness during the fade-out.
    if (runState == FOOTPRINT_RUN_LEAVING) {
        return 0;
    }
    FootprintFlash &flash = field->flash;
    const s32 sign = board == 1 ? 1 : -1;
    if (flash.phase == 0) {
        // The level takes four calls up to 2048 and four down, twice, so call 17 reports the end.
        // The brightness asked for runs 2, 4, 6, 8, 6, 4, 2, 0, positive on board 1 and negative
        // on board 0.
        flash.level = static_cast<s16>(flash.level + 512);
        if (flash.level > 2047) {
            flash.level = 2048;
            flash.phase = 1;
        }
    } else if (flash.phase == 1) {
        flash.level = static_cast<s16>(flash.level - 512);
        if (flash.level <= 0) {
            flash.level = 0;
            flash.pulses++;
            flash.phase = flash.pulses <= 1 ? 0 : 2;
        }
    } else {
        field->effectReady = 1;
        return 1;
    }
    field->brightnessRequested = 1;
    field->brightness = static_cast<s16>(sign * (flash.level >> 8));
    return 0;
}

u32 FootprintBoard_StepEffect(FootprintStampField *field, Camera *camera)
{
    FootprintEffectState &e = field->effect;
    if (camera == nullptr) {
        return 1;
    }
    if (e.step == STEP_START) {
        Sound_PlayEffect(SOUND_EFFECT_START);
    }
    const u8 effect = field->runningEffect;
    // Keeps the table index within 0 to 9; any other number ends the effect at once.
    if (effect < 1 || effect > 10) {
        return 1;
    }
    return kEffects[effect - 1](e, camera);
}
