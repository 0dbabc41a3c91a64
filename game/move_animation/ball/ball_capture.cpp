/*
 * Runs the capture as a chain of numbered states on a BallThrow, at most one state step per call
 * of BallCapture_RunState. A caller picks a phase with BallThrow_SetCapturePhase and then polls
 * BallThrow_PollCapturePhase; the first poll jumps to the phase's first state, and the states hand
 * on through Enter until the phase's finish state is reached. The states share step and counter,
 * so each relies on Enter having zeroed them. The chain moves only while the ball's motion is the
 * capture motion and the ball is still running.
 */
#include "game/move_animation/effects/anim_movers.h"
#include "game/move_animation/ball/ball_throw.h"
#include "game/move_animation/ball/ball_throw_internal.h"
#include "game/move_animation/effects/battler_sprite_copies.h"
#include "game/move_animation/move_anim_support.h"

namespace {

struct PhaseRow {
    u8 first;
    u8 finish;
};

// Each row holds the state a phase starts in and the state that ends it. Row 3 runs through 7, 8,
// 9, 10, 11, 13 and 14. Rows 5 and 7 end in 27, which also ends the motion.
constexpr PhaseRow kPhases[BALL_CAPTURE_PHASES] = {
    { 1, 2 }, { 3, 4 }, { 5, 6 }, { 7, 14 }, { 15, 18 }, { 19, 27 }, { 21, 22 }, { 23, 27 },
};

constexpr s8 kBounceEnd = 127; // the table's 255
struct BounceRow {
    s8 y;
    u8 frame;
};
constexpr u32 kBounceRows = 21;
// The y values are steps per frame, not heights. Each hop adds up to 0, as in -5 -3 -2 +2 +3 +5,
// so the ball comes to rest where the bounce began; a changed row has to keep that balance.
constexpr BounceRow kBounce[kBounceRows] = {
    { -7, 1 }, { -5, 0 }, { -3, 0 }, { -2, 0 }, { 2, 0 }, { 3, 0 }, { 5, 0 }, { 7, 1 }, { -5, 1 }, { -3, 0 }, { -2, 0 },
    { 2, 0 }, { 3, 0 }, { 5, 1 }, { -2, 0 }, { -1, 0 }, { 1, 0 }, { 2, 0 }, { -2, 1 }, { 2, 1 }, { kBounceEnd, 0 },
};

struct BounceSound {
    u8 counter;
    u16 effect;
};
// The counter is compared after its increment, so 8 sounds with row 7, the last step of the first
// hop. 14, 18 and 20 fall on the last steps of the later hops in the same way.
constexpr BounceSound kBounceSounds[] = { { 1, 1510 }, { 8, 1510 }, { 14, 1511 }, { 18, 1512 }, { 20, 1513 } };

constexpr u32 kShakeRows = 3;
constexpr u32 kShakeSteps = 12;
constexpr s8 kShakeEnd = 127;
// Sideways steps per frame, each row adding up to 0. The third row's five extra zeros hold the
// ball still for longer before that shake ends.
constexpr s8 kShakes[kShakeRows][kShakeSteps] = {
    { -2, 0, 2, 2, 0, -2, kShakeEnd, kShakeEnd, kShakeEnd, kShakeEnd, kShakeEnd, kShakeEnd },
    { -1, 0, 1, 1, 0, -1, kShakeEnd, kShakeEnd, kShakeEnd, kShakeEnd, kShakeEnd, kShakeEnd },
    { -1, 0, 1, 1, 0, -1, 0, 0, 0, 0, 0, kShakeEnd },
};
constexpr u32 kShakeSound = 1534;
constexpr s32 kShakeSoundCounter = 5;
constexpr u16 kFlashColor = 0x037F;

void Enter(BallThrow *ball, s32 state)
{
    ball->captureState = state;
    ball->step = 0;
    ball->counter = 0;
    ball->swingToggle = 0;
}

// Returns 1 even when the flight is over, because a 0 would make the ball's task stop the whole
// motion instead of moving to the next state.
s32 RunFlightState(BallThrow *ball, s32 next)
{
    if (BallThrow_RunFlight(ball) == 0) {
        Enter(ball, next);
    }
    return 1;
}

s32 RunOpen(BallThrow *ball)
{
    switch (ball->step) {
    case 0:
        BallThrow_SetAnimation(ball, 1);
        if (ball->params.spriteSource != nullptr) {
            ball->spriteCopies = BattlerSpriteCopies_NewAll(ball->params.spriteSource,
                static_cast<u32>(ball->params.heapId));
        }
        ball->burst = BallThrow_CreateBurst(ball, BALL_BURST_ALL_EMITTERS, 0);
        ball->step = 1;
        break;
    case 1:
        // The frame advances only while animating is 1. Without a sprite the task counts animFrame
        // itself, so this wait still ends.
        if (BallThrow_GetAnimFrame(ball) >= 2) {
            ball->animating = 0;
            ball->step = 2;
        }
        break;
    case 2:
        BallBurst_Start(ball->burst);
        BallThrow_FreeSpriteCopies(ball);
        ball->step = 3;
        break;
    case 3:
        if (!BallBurst_Update(ball->burst)) {
            BallThrow_SetAnimFrame(ball, 0);
            BallThrow_FreeBurst(ball);
            ball->step = 4;
        }
        break;
    default:
        Enter(ball, 4);
        break;
    }
    return 1;
}

s32 RunKnockedAway(BallThrow *ball)
{
    // The flight's first step reads these fields, so they are set once, before RunFlightState. The
    // counter marks that; the flight itself works with step and flightCounter.
    if (ball->counter == 0) {
        ball->flightStartX = ball->x;
        ball->flightStartY = ball->y;
        ball->flightEndX = 60;
        ball->flightEndY = 180;
        ball->flightFrames = 10;
        ball->arcHeight = 12;
        ball->counter = 1;
    }
    return RunFlightState(ball, 6);
}

s32 RunColorFlash(BallThrow *ball)
{
    switch (ball->step) {
    case 0:
        BallThrow_StartPaletteFade(ball, -1, 0, 12, kFlashColor);
        ball->step = 1;
        break;
    case 1:
        // Without a palette no fade starts and none is reported as running, so the state passes
        // through instead of hanging.
        if (!BallThrow_IsPaletteFading(ball)) {
            BallThrow_StartPaletteFade(ball, -1, 12, 0, kFlashColor);
            ball->step = 2;
        }
        break;
    default:
        if (!BallThrow_IsPaletteFading(ball)) {
            Enter(ball, 10);
        }
        break;
    }
    return 1;
}

s32 RunDrop(BallThrow *ball)
{
    if (ball->step == 0) {
        // A straight fall of 32 pixels in 10 frames from wherever the ball is. The start is taken
        // once; reading ball->y again each frame would move the target along with the ball.
        AnimMover_InitLinear(&ball->flightLine, ball->x, ball->x, ball->y, static_cast<s16>(ball->y + 32), 10);
        ball->step = 1;
    }
    if (AnimMover_UpdateLinear(&ball->flightLine) != 0) {
        BallThrow_SetPosition(ball, ball->flightLine.x, ball->flightLine.y);
    } else {
        Enter(ball, 13);
    }
    return 1;
}

s32 RunBounce(BallThrow *ball)
{
    if (ball->step == 0) {
        BallThrow_SetAnimation(ball, 1);
        BallThrow_SetAnimFrame(ball, 0);
        ball->step = 1;
    } else if (ball->step == 2) {
        Enter(ball, 14);
        return 1;
    }
    // Step 0 falls through to here, so the first row is applied on the same frame that sets the
    // animation. The index is held at the end row if the counter runs past the table.
    const BounceRow &row = kBounce[static_cast<u32>(ball->counter) < kBounceRows ? ball->counter : kBounceRows - 1];
    BallThrow_SetAnimFrame(ball, row.frame);
    ball->counter++;
    for (const BounceSound &sound : kBounceSounds) {
        if (sound.counter == ball->counter) {
            BallThrow_PlaySound(sound.effect);
        }
    }
    // Reading the end row makes the counter 21, so its 127 is never added to y. The next call then
    // enters idle state 14.
    if (ball->counter > 20 || row.y == kBounceEnd) {
        ball->step = 2;
    } else {
        BallThrow_MoveBy(ball, 0, row.y);
    }
    return 1;
}

s32 RunWait(BallThrow *ball)
{
    ball->counter++;
    if (ball->counter >= 14) {
        Enter(ball, 16);
    }
    return 1;
}

s32 RunShake(BallThrow *ball)
{
    if (ball->counter == 0 && ball->shakeNumber >= static_cast<s32>(kShakeRows)) {
        // The table has three rows: a fourth shake moves nothing.
        BallThrow_LogFault(BALL_THROW_FAULT_EXTRA_SHAKE, ball->shakeNumber);
        Enter(ball, 18);
        return 1;
    }
    // shakeNumber picks the row and counter the column. A finished shake raises shakeNumber, so
    // the next run of phase 4 plays the next row.
    const s8 x = static_cast<u32>(ball->counter) < kShakeSteps ? kShakes[ball->shakeNumber][ball->counter] : kShakeEnd;
    ball->counter++;
    if (ball->counter > 11 || x == kShakeEnd) {
        ball->shakeNumber++;
        BallThrow_SetRotation(ball, 0);
        Enter(ball, 18);
        return 1;
    }
    if (ball->counter == kShakeSoundCounter) {
        BallThrow_PlaySound(kShakeSound);
    }
    BallThrow_MoveBy(ball, x, 0);
    // With 65536 to a full turn this rolls the ball about two degrees per pixel: a step of 2 gives
    // 262140 / 360 = 728, close to 4 degrees.
    BallThrow_AddRotation(ball, x * 131070 / 360);
    return 1;
}

s32 RunCaught(BallThrow *ball)
{
    switch (ball->step) {
    case 0:
        // The palette is left at level 10 of colour 0 when this state ends; RunBrighten starts
        // from that level and takes it back to 0.
        BallThrow_StartPaletteFade(ball, -5, 0, 10, 0);
        ball->step = 1;
        break;
    case 1:
        if (!BallThrow_IsPaletteFading(ball)) {
            const s32 emitter = static_cast<s32>(BallBurst_GetCaptureEmitter(ball->params.ballId));
            ball->burst = BallThrow_CreateBurst(ball, emitter, 0);
            ball->step = 2;
        }
        break;
    case 2:
        BallBurst_Start(ball->burst);
        ball->step = 3;
        break;
    case 3:
        if (!BallBurst_Update(ball->burst)) {
            BallThrow_SetAnimFrame(ball, 0);
            BallThrow_FreeBurst(ball);
            ball->step = 4;
        }
        break;
    default:
        // The query covers the whole palette data, so a fade started elsewhere also holds the ball
        // here.
        if (!BallThrow_IsPaletteFading(ball)) {
            Enter(ball, 22);
        }
        break;
    }
    return 1;
}

s32 RunBrighten(BallThrow *ball)
{
    if (ball->step == 0) {
        BallThrow_StartPaletteFade(ball, -5, 10, 0, 0);
        ball->step = 1;
    } else if (ball->step == 1) {
        if (!BallThrow_IsPaletteFading(ball)) {
            ball->step = 2;
        }
    } else {
        Enter(ball, 24);
    }
    return 1;
}

s32 RunFadeOut(BallThrow *ball)
{
    if (ball->step == 2) {
        Enter(ball, 26);
        return 1;
    }
    if (ball->step == 0) {
        BallThrow_SetObjMode(ball, 1);
        ball->step = 1;
    }
    // The weights start at 16 and 0 and keep a sum of 16 while they cross. After 16 frames they
    // are 0 and 16, and the 17th frame hides the ball.
    if (ball->firstWeight > 0) {
        ball->firstWeight--;
        ball->secondWeight++;
    } else {
        ball->firstWeight = 0;
        ball->secondWeight = 15;
        BallThrow_SetVisible(ball, 0);
        ball->step = 2;
    }
    MoveAnim_SetBlendWeights(ball->firstWeight, ball->secondWeight);
    return 1;
}

} // namespace

// Returns 0 only in state 27. The idle states return 1, which keeps the task alive until a poll
// starts the next phase.
s32 BallCapture_RunState(BallThrow *ball)
{
    switch (ball->captureState) {
    case 1: return RunFlightState(ball, 2);
    case 2: Enter(ball, 3); return 1;
    case 3: return RunOpen(ball);
    case 5: return RunKnockedAway(ball);
    case 7: Enter(ball, 8); return 1;
    case 8: Enter(ball, 9); return 1;
    case 9: return RunColorFlash(ball);
    case 10: Enter(ball, 11); return 1;
    case 11: return RunDrop(ball);
    case 13: return RunBounce(ball);
    case 15: return RunWait(ball);
    case 16: Enter(ball, 17); return 1;
    case 17: return RunShake(ball);
    case 19: Enter(ball, 20); return 1;
    case 20: Enter(ball, 27); return 1;
    case 21: return RunCaught(ball);
    case 23: return RunBrighten(ball);
    case 24: Enter(ball, 25); return 1;
    case 25: return RunFadeOut(ball);
    case 26: Enter(ball, 27); return 1;
    case 27: return 0;
    default: return 1; // the idle states 0, 4, 6, 12, 14, 18, 22
    }
}

void BallThrow_SetCapturePhase(BallThrow *ball, u32 phase)
{
    if (ball == nullptr) {
        return;
    }
    if (phase >= BALL_CAPTURE_PHASES) {
        // An unknown phase would read past the table: it finishes at once.
        BallThrow_LogFault(BALL_THROW_FAULT_BAD_PHASE, static_cast<s32>(phase));
        phase = 5;
    }
    // Only records the request; captureState changes at the next poll, so a phase that is never
    // polled never starts.
    ball->capturePhase = static_cast<s32>(phase);
    ball->phaseStarted = 0;
}

bool BallThrow_PollCapturePhase(BallThrow *ball)
{
    if (ball == nullptr) {
        return false;
    }
    const PhaseRow &phase = kPhases[static_cast<u32>(ball->capturePhase) % BALL_CAPTURE_PHASES];
    if (ball->phaseStarted == 0) {
        ball->phaseStarted = 1;
        // step and counter are not touched here. They are still zero from the Enter that led to
        // the idle state.
        ball->captureState = phase.first;
    }
    return ball->captureState != phase.finish;
}
