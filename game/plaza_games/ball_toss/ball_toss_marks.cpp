// Score markers, tap markers, the combo display and the cross-fade, as state.
#include "game/plaza_games/ball_toss/ball_toss_marks.h"

#include "fx/fx.h"
#include "fx/fx_vec.h"
#include "game/plaza_games/ball_toss/ball_toss.h"
#include "game/system/numbers/math_util.h"

#include <cstring>

namespace {

// Keeps the small 2D effects of the ball toss as plain counters and positions, which are read to
// place sprites and layers. Each effect has an init or start call that sets its counters and a
// step call that moves them on by one frame; nothing here draws. The combo display runs on two
// motion curves evaluated at its own slide and hop counters, so playing a counter backwards plays
// the motion backwards. Positions and scales that need fractions are 20.12 fixed point, while the
// marker and plate tables hold whole numbers. The demonstration at the end drives the real ball
// code instead of a recording.
constexpr s32 kOne = FX_ONE;

// By own index, then count 2-4, then player index.
const BallTossPoint kMarkerPos[4][3][4] = {
    { { { 128, 144 }, { 128, 48 } }, { { 128, 144 }, { 208, 64 }, { 48, 64 } },
        { { 128, 144 }, { 128, 48 }, { 208, 96 }, { 48, 96 } } },
    { { { 128, 48 }, { 128, 144 } }, { { 48, 64 }, { 128, 144 }, { 208, 64 } },
        { { 128, 48 }, { 128, 144 }, { 48, 96 }, { 208, 96 } } },
    { {}, { { 208, 64 }, { 48, 64 }, { 128, 144 } }, { { 48, 96 }, { 208, 96 }, { 128, 144 }, { 128, 48 } } },
    { {}, {}, { { 208, 96 }, { 48, 96 }, { 128, 48 }, { 128, 144 } } },
};

// Same indexing as the marker table, but in tiles. The own player's slot stays (0, 0), which the
// plate drawing takes as no plate, so a real plate can never sit in column 0 or row 0.
const BallTossPoint kPlateTiles[4][3][4] = {
    { { {}, { 12, 2 } }, { {}, { 23, 4 }, { 1, 4 } }, { {}, { 12, 2 }, { 23, 6 }, { 1, 6 } } },
    { { { 12, 2 }, {} }, { { 1, 4 }, {}, { 23, 4 } }, { { 12, 2 }, {}, { 1, 6 }, { 23, 6 } } },
    { {}, { { 23, 4 }, { 1, 4 }, {} }, { { 1, 6 }, { 23, 6 }, {}, { 12, 2 } } },
    { {}, {}, { { 23, 6 }, { 1, 6 }, { 12, 2 }, {} } },
};

// The test for count >= 2 must hold before the tables are read, because they are indexed with
// count - 2 and an unsigned 0 or 1 would wrap. Rows with own >= count are empty in the tables and
// are refused here too.
bool InTable(u32 own, u32 count, u32 index)
{
    return count >= 2 && count <= 4 && own < count && index < count;
}

} // namespace

BallTossPoint BallToss_MarkerPos(u32 own, u32 count, u32 index)
{
    return InTable(own, count, index) ? kMarkerPos[own][count - 2][index] : BallTossPoint {};
}

BallTossPoint BallToss_PlateTiles(u32 own, u32 count, u32 index)
{
    return InTable(own, count, index) ? kPlateTiles[own][count - 2][index] : BallTossPoint {};
}

void BallToss_InitMarkers(BallTossMarkerSet *set, BallTossPoint base, bool own)
{
    std::memset(set, 0, sizeof *set);
    set->base = base;
    set->isOwn = own ? 1 : 0;
    for (u8 &animation : set->animation) {
        animation = 2;
    }
}

// Picks one sprite for the new landing and restarts it at priority 0. The sprites already showing
// move back by one first, so the newest landing keeps the lowest number.
u32 BallToss_ShowLanding(BallTossMarkerSet *set, u32 playerIndex, s32 combo, s32 phase)
{
    // The last hidden sprite, else the one drawn furthest back (later on a tie).
    s32 chosen = -1;
    for (u32 i = 0; i < BALL_TOSS_MARKER_SPRITES; i++) {
        if (set->shown[i] != 0) {
            set->priority[i]++;
        } else {
            chosen = static_cast<s32>(i);
        }
    }
    if (chosen < 0) {
        chosen = 0;
        for (u32 i = 1; i < BALL_TOSS_MARKER_SPRITES; i++) {
            if (set->priority[i] >= set->priority[chosen]) {
                chosen = static_cast<s32>(i);
            }
        }
    }
    // Combos past 2 share the last animation. Own markers use 2-4, or 5-7 in phase 2; the others
    // use 8-10, or 11-13. An own landing with combo 1 in phase 2 gives 5 + 1 = 6.
    const u32 c = combo < 0 ? 0 : combo > 2 ? 2 : static_cast<u32>(combo);
    const u32 first = set->isOwn != 0 ? (phase == 2 ? 5 : 2) : (phase == 2 ? 11 : 8);
    const u32 s = static_cast<u32>(chosen);
    set->animation[s] = static_cast<u8>(first + c);
    // Phase 2 has one palette for everybody; before that, players 0-3 get palettes 3-6.
    set->palette[s] = static_cast<u8>(phase == 2 ? 7 : (playerIndex & 3) + 3);
    set->rise[s] = 0;
    set->shown[s] = 1;
    set->priority[s] = 0;
    return s;
}

// A marker is visible for 16 steps of rise and is hidden on the 17th. The count stays at 17
// afterwards, until the sprite is chosen again.
void BallToss_StepMarkers(BallTossMarkerSet *set)
{
    for (u32 i = 0; i < BALL_TOSS_MARKER_SPRITES; i++) {
        if (set->shown[i] == 0) {
            continue;
        }
        set->rise[i]++;
        if (set->rise[i] >= 17) {
            set->shown[i] = 0;
        }
    }
}

// Only a rise of 1-16 lifts the sprite: base y 144 with rise 5 gives 139. A fresh marker (0) and a
// finished one (17) both stand at the base.
s32 BallToss_MarkerY(const BallTossMarkerSet *set, u32 sprite)
{
    if (sprite >= BALL_TOSS_MARKER_SPRITES) {
        return set->base.y;
    }
    const s32 rise = set->rise[sprite];
    return set->base.y - (rise >= 1 && rise <= 16 ? rise : 0);
}

s32 BallToss_StartTap(BallTossTap *taps, s32 x, s32 y)
{
    for (u32 i = 0; i < BALL_TOSS_TAPS; i++) {
        BallTossTap &tap = taps[i];
        if (tap.active != 0) {
            continue;
        }
        tap = {};
        tap.active = 1;
        // The 512 added to y sets tap markers in their own band of coordinates. The limits in the
        // step, 480 to 736, are in that same band, so the two must change together.
        tap.at = { x * kOne, (y + 512) * kOne };
        // Markers drift towards the nearer side: x 127 goes left, x 128 goes right.
        tap.movesLeft = x < 128 ? 1 : 0;
        tap.scale = FX_Div(9 * kOne, 10 * kOne);
        return static_cast<s32>(i);
    }
    return -1;
}

// Moves each active marker along three arcs chosen by its frame count, with a smaller step on
// each. The third arc has no last frame, so a marker ends only by leaving the limits, which frees
// its slot for the next tap.
void BallToss_StepTaps(BallTossTap *taps)
{
    for (u32 i = 0; i < BALL_TOSS_TAPS; i++) {
        BallTossTap &tap = taps[i];
        if (tap.active == 0) {
            continue;
        }
        const s32 k = tap.frames;
        s32 angle = 0;
        s32 radius = 0;
        if (k <= 15) {
            // The angle runs from 190 towards 125 degrees over 16 frames; frame 8 gives 190 - 520
            // / 16 = 158. These angles have a negative cosine for the most part, so dx as computed
            // points left.
            angle = 190 + k * (125 - 190) / 16;
            radius = 8;
        } else if (k <= 25) {
            angle = 182 + (k - 16) * (140 - 182) / 10;
            radius = 4;
        } else {
            angle = 180 + (k - 26) * (160 - 180) / 6;
            radius = 3;
        }
        // The shift drops the fraction towards minus infinity, so the marker moves in whole
        // pixels: cos 190 times 8 is about -7.9 and becomes -8.
        const s32 dx = FX_Mul(Math_CosDegreesInRange(angle), radius << 12) >> 12;
        const s32 dy = FX_Mul(Math_SinDegreesInRange(angle), radius << 12) >> 12;
        tap.frames = k + 1;
        // The integer division makes the scale fall in steps of a tenth: frames 1-10 keep 0.9, and
        // frame 11 gives 33 / -32 = -1 and so 0.8.
        tap.scale = FX_Div(((tap.frames * 3 / -32) + 9) << 12, 10 * kOne);
        // The arcs are laid out for a leftward drift; the rightward one mirrors x and leaves y
        // alone.
        tap.at.x += (tap.movesLeft != 0 ? dx : -dx) * kOne;
        tap.at.y += dy * kOne;
        if (tap.at.x < -32 * kOne || tap.at.x > 288 * kOne || tap.at.y < 480 * kOne || tap.at.y > 736 * kOne) {
            tap.active = 0;
        }
    }
}

// Solves value = start + speed * t + acceleration * t * t / 2 so that the curve meets end at t =
// length; 8192 is 2.0 in 20.12. For the combo's x, from -64 to 32 at speed 36 over 8 frames, this
// gives 2 * (96 - 288) / 64 = -6. The curve then passes its end, reaching 44 at t = 6, and settles
// back to 32.
void BallToss_InitCurve(BallTossCurve *curve, s32 start, s32 end, s32 speed, s32 length)
{
    std::memset(curve, 0, sizeof *curve);
    curve->start = start;
    curve->value = start;
    curve->speed = speed;
    curve->length = length;
    const s32 square = length * length;
    // A curve of no length stands at its start.
    curve->acceleration = square > 0 ? FX_Div(FX_Mul(end - start - FX_Mul(speed, length << 12), 8192), square << 12) : 0;
}

// Works from the t it is given and not from the stored time, so the caller may hold t still or
// count it down. The combo display relies on that to slide out along the path it came in by.
u32 BallToss_StepCurve(BallTossCurve *curve, s32 t)
{
    curve->value = FX_Mul(curve->speed, t << 12) + FX_Div(FX_Mul(curve->acceleration, (t * t) << 12), 8192)
        + curve->start;
    if (t < curve->length) {
        curve->time = static_cast<u16>(t + 1);
        return 0;
    }
    curve->time = static_cast<u16>(curve->length);
    return 1;
}

void BallToss_InitCombo(BallTossComboDisplay *combo)
{
    std::memset(combo, 0, sizeof *combo);
    BallToss_InitCurve(&combo->x, -64 * kOne, 32 * kOne, 36 * kOne, 8);
    BallToss_InitCurve(&combo->y, 48 * kOne, 48 * kOne, 12 * kOne, 4);
    // Hop 4 is the end of the y curve, so a new display rests at y 48 instead of hopping at once.
    combo->hop = 4;
    combo->x.value = -64 * kOne;
}

// Leaves the slide counter as it is: opened again halfway out, the display turns round from where
// it stands. Clearing hold drops a wait left over from the last closing.
void BallToss_OpenCombo(BallTossComboDisplay *combo, s32 number)
{
    combo->number = number < 0 ? 0 : number % 100;
    combo->shown = 1;
    combo->state = BALL_TOSS_COMBO_SLIDING_IN;
    combo->hold = 0;
}

// Restarting the hop makes each new number bounce: y goes from 48 to 60 at hop 2 and is back at
// hop 4. A display on its way out keeps its old number. Numbers wrap to two digits, so 123 is
// stored as 23.
void BallToss_UpdateCombo(BallTossComboDisplay *combo, s32 number)
{
    if (combo->state == BALL_TOSS_COMBO_SLIDING_OUT) {
        return;
    }
    combo->number = number < 0 ? 0 : number % 100;
    combo->hop = 0;
}

void BallToss_CloseCombo(BallTossComboDisplay *combo)
{
    if (combo->state == BALL_TOSS_COMBO_SLIDING_OUT) {
        return;
    }
    // Only a display that has fully slid in lingers for 12 steps before it leaves; one still
    // sliding in turns back on the next step.
    if (combo->state == BALL_TOSS_COMBO_SHOWN) {
        combo->hold = 12;
    }
    combo->state = BALL_TOSS_COMBO_SLIDING_OUT;
}

// Moves slide between 0 and 8 and takes one further step at either end to change state, so opening
// from rest takes 9 steps. Closing a shown display takes 12 of hold, 8 of slide and 1 to hide, 21
// in all. Both curves are evaluated last, so x and y match the counters just changed.
void BallToss_StepCombo(BallTossComboDisplay *combo)
{
    if (combo->state == BALL_TOSS_COMBO_SLIDING_IN) {
        if (combo->slide < 8) {
            combo->slide++;
        } else {
            combo->state = BALL_TOSS_COMBO_SHOWN;
        }
    } else if (combo->state == BALL_TOSS_COMBO_SLIDING_OUT) {
        if (combo->hold > 0) {
            combo->hold--;
        } else if (combo->slide > 0) {
            combo->slide--;
        } else {
            combo->state = BALL_TOSS_COMBO_CLOSED;
            combo->shown = 0;
        }
    }
    if (combo->hop <= 3) {
        combo->hop++;
    }
    BallToss_StepCurve(&combo->y, combo->hop);
    BallToss_StepCurve(&combo->x, combo->slide);
}

// Starts in the same order that SetOrder gives for layer 2, the current one: it holds priority 2,
// and the layers before it hold 1 and 0.
void BallToss_InitFlash(BallTossFlash *flash, u32 own)
{
    std::memset(flash, 0, sizeof *flash);
    flash->current = 2;
    flash->own = static_cast<u8>(own & 3);
    flash->priority[0] = 0;
    flash->priority[1] = 1;
    flash->priority[2] = 2;
}

namespace {

// Gives layer a priority 2, the layer before it 1 and the one before that 0. Adding 3 after the
// remainder keeps the index in range for a negative a: -1 gives layer 2.
void SetOrder(BallTossFlash *flash, s32 a)
{
    for (s32 i = 0; i < 3; i++) {
        const s32 layer = ((a - i) % 3 + 3) % 3;
        flash->priority[layer] = static_cast<u8>(2 - i);
    }
    flash->orderChanged = 1;
}

} // namespace

// Every tenth stroke selects the next layer in the ring 0, 1, 2 and asks for a cross-fade.
// Starting from layer 2, the first fade goes to layer 0.
void BallToss_CountStroke(BallTossFlash *flash)
{
    flash->strokes++;
    if (flash->strokes >= 10) {
        flash->strokes = 0;
        flash->state = 1;
        flash->current = static_cast<u16>((flash->current + 1) % 3);
    }
}

// A requested fade sets its order and blends in the same step, so the first weights are 15 and 1.
// They always add up to 16 and reach 0 and 16 on the 16th step; the 17th restores the resting
// order. State 3 then idles until the next tenth stroke.
void BallToss_StepFlash(BallTossFlash *flash)
{
    if (flash->state == 1) {
        // During the fade the new layer holds priority 0. Once the blend is complete, SetOrder
        // with current moves it to 2.
        SetOrder(flash, flash->current - 1);
        flash->state = 2;
        flash->count = 0;
    }
    if (flash->state == 2) {
        if (flash->count <= 15) {
            flash->count++;
            flash->blendFirst = static_cast<u8>(flash->current);
            flash->blendWeights[0] = static_cast<u8>(16 - flash->count);
            flash->blendWeights[1] = static_cast<u8>(flash->count);
        } else {
            flash->state = 3;
            flash->count = 0;
            SetOrder(flash, flash->current);
            flash->blendFirst = static_cast<u8>(flash->current);
            flash->blendWeights[0] = 0;
            flash->blendWeights[1] = 16;
        }
    }
}

namespace {

const u8 kDemoAimY[12] = { 177, 167, 147, 137, 127, 117, 107, 97, 87, 77, 77, 77 };

// Builds a fixed throw from the middle of the touch screen and turns it to the own player's side.
// The horizontal part is (0, 16), below the limit of about 30.1, so it stays uncapped.
void DemoThrow(BallTossGame *game)
{
    const s32 dx = (128 - 128) / 2;
    const s32 dz = (96 - 64) / 2;
    FixedVec3 v { dx << 12, 0, dz << 12 };
    if (FX_VecMag(&v) > 0x1E200) {
        FixedVec3 n;
        FX_VecNormalize(&v, &n);
        v = { FX_Mul(n.x, 0x1E200), 0, FX_Mul(n.z, 0x1E200) };
    }
    // Height is set after the cap, so the limit covers only the horizontal speed. The length of
    // (0, 38, 16) is about 41.2, and 2458 / 4096 = 0.6 of it gives a speed near 24.7.
    v.y = 38 * kOne;
    BallTossThrow t {};
    t.speed = FX_Mul(FX_VecMag(&v), 2458);
    FixedVec3 dir;
    FX_VecNormalize(&v, &dir);
    const FixedVec3 start = BallToss_ScreenToArena(128, 64);
    const u32 own = static_cast<u32>(game->ownIndex);
    const u32 count = static_cast<u32>(game->playerCount);
    t.direction = BallToss_RotateToSide(&dir, own, count);
    t.start = BallToss_RotateToSide(&start, own, count);
    t.thrower = static_cast<u16>(own);
    BallToss_SpawnBall(game, &t, BALL_TOSS_BALL_REMOTE);
    BallToss_PlaySound(game, 1616);
}

} // namespace

void BallToss_StartDemo(BallTossDemo *demo)
{
    std::memset(demo, 0, sizeof *demo);
    demo->active = 1;
    demo->handShown = 1;
}

// Runs aim, throw, pause and a second throw, then waits for the balls to end. Without a game or a
// running demonstration it reports the end at once.
u32 BallToss_StepDemo(BallTossDemo *demo, BallTossGame *game)
{
    if (demo->active == 0 || game == nullptr) {
        return 1;
    }
    switch (demo->state) {
    case 0:
        demo->handFrame = 0;
        demo->aimShown = 1;
        demo->aim = { 128, 177 };
        demo->thrown = 0;
        demo->state = 1;
        break;
    case 1: {
        // Two animation frames pass per step, so the fifth step reaches frame 10 and throws, and
        // the sixth reaches 12 and ends the loop. The thrown flag keeps frame 12 from throwing
        // again.
        demo->handFrame += 2 * kOne;
        const s32 f = demo->handFrame >> 12;
        if (f >= 10 && demo->thrown == 0) {
            demo->thrown = 1;
            DemoThrow(game);
        }
        if (f >= 11) {
            demo->loops++;
            demo->aimShown = 0;
            // The first loop goes on to a pause of 16 steps and then starts over; the second goes
            // on to wait for the balls.
            demo->state = demo->loops == 1 ? 2 : 3;
            demo->wait = 16;
        }
        demo->aim = { 128, kDemoAimY[f < 0 ? 0 : f > 11 ? 11 : f] };
        break;
    }
    case 2:
        if (--demo->wait <= 0) {
            demo->state = 0;
        }
        break;
    default:
        if (!BallToss_AnyBallActive(game)) {
            demo->handShown = 0;
            demo->active = 0;
            return 1;
        }
        break;
    }
    BallToss_StepBalls(game);
    BallToss_FinishBalls(game);
    return 0;
}
