/*
 * Models the bellows pump that the player squeezes by touch and turns each finished stroke into
 * air. Every update tries to grab, then releases, then moves the bellows, and a stroke is the
 * volume lost between grab and release. Depths grow downwards from 0, while the stored y values
 * are their negatives in 12-bit fixed point. A stroke feeds the meter, sets the spring's speed and
 * makes an air record that is both pushed out and shot locally.
 */
#include "game/plaza_games/balloon_pop/balloon_pop.h"

#include "fx/fx_trig.h"
#include "game/sound/sound.h"

#include <cstring>

namespace {

constexpr s32 FX_ONE = 4096;
// The bellows is 112 pixels high at rest, so a full squeeze still leaves 12 pixels.
constexpr s32 DEPTH_LIMIT = 100 * FX_ONE;
constexpr u32 SE_METER_FULL = 1398;
constexpr u32 SE_SQUEEZE = 1399;
constexpr u32 SE_STROKE = 1400;
constexpr u32 SE_BONUS_STROKE = 1402;

// The grab limits are in touch pixels. topOffset is where the unsqueezed top edge lies in touch
// coordinates, and it moves down with the depth.
struct PumpKind {
    s32 widthScale;
    s32 heightScale;
    s32 grabXFrom;
    s32 grabXTo;
    s32 topOffset;
    s32 grabYTo;
};

const PumpKind kKinds[3] = {
    { 6 * FX_ONE, 6 * FX_ONE, 64, 192, 16, 168 },
    { 9 * FX_ONE, 7 * FX_ONE, 40, 216, 0, 168 },
    { 4 * FX_ONE, 26 * FX_ONE / 4, 84, 172, 8, 168 },
};

const PumpKind &KindOf(const BalloonPopPump *pump)
{
    return kKinds[pump->kind >= 0 && pump->kind <= 2 ? pump->kind : 0];
}

s32 LeftDepth(const BalloonPopPump *pump)
{
    return -pump->leftY[0];
}

s32 RightDepth(const BalloonPopPump *pump)
{
    return -pump->rightY[0];
}

void RecomputeCentre(BalloonPopPump *pump)
{
    pump->centreDepth = -(pump->leftY[0] + pump->rightY[0]) / 2;
}

// Goes by where the press began, so sliding sideways does not change the side. Starts from 112 to
// 144 count as the middle and give 0, below that is left (1) and above it right (2).
u32 PressSide(const BalloonPopPump *pump)
{
    if (pump->pressing == 0) {
        return 0;
    }
    if (pump->startX < 128 - 16) {
        return 1;
    }
    if (pump->startX > 128 + 16) {
        return 2;
    }
    return 0;
}

// The top edge is a 128-pixel bar turning about its middle; the six lower
// band edges between it and band 6's fixed bottom share the squeeze and
// the turn evenly, so the bellows bends back to level at the bottom.
void PlaceCorner(s32 angle, s32 depth, s32 *x, s32 *y)
{
    // A full turn is 65536, so the cast wraps negative angles. Angle 0 gives x 128, the right
    // corner, and 32768 gives x 0, the left one.
    const u16 a = static_cast<u16>(angle);
    *x = 64 * FX_ONE + 64 * FX_CosAngle(a);
    *y = -depth - 64 * FX_SinAngle(a);
}

// Rebuilds the bands from the wanted depths of both top corners. Returns 2 when a depth went past
// the limit, which makes MovePump end the press, and 0 otherwise, also when nothing changed.
u32 ShapePump(BalloonPopPump *pump, s32 left, s32 right, u32 side)
{
    const s32 h = (left - right) / 2 + right;
    if (h == pump->centreDepth && left == LeftDepth(pump) && right == RightDepth(pump)) {
        return 0;
    }
    bool limit = false;
    left = left < 0 ? 0 : left;
    right = right < 0 ? 0 : right;
    const s32 centre = h < 0 ? 0 : h;
    if (left > DEPTH_LIMIT) {
        left = DEPTH_LIMIT;
        limit = true;
    } else if (centre > DEPTH_LIMIT) {
        limit = true;
    }
    if (right > DEPTH_LIMIT) {
        right = DEPTH_LIMIT;
        limit = true;
    }
    const s32 m = centre < DEPTH_LIMIT ? centre : DEPTH_LIMIT;
    s32 o = 0;
    s32 r = 0;
    // The tilt is taken from one corner's height against the middle, the left one for a left press
    // and the right one otherwise; the opposite corner is half a turn away.
    if (side == 1) {
        o = FX_Atan2Idx(left - m, -64 * FX_ONE);
        r = o - 32768;
    } else {
        r = FX_Atan2Idx(right - m, 64 * FX_ONE);
        o = r - 32768;
    }
    // With the middle at depth 28 each band is 12 high: edges lie at 28, 40 and so on to 100, and
    // the fixed bottom at 112.
    const s32 v = (112 * FX_ONE - m) / 7;
    // Read as signed, a slight tilt the other way stays small: 65000 becomes -536 and turns each
    // band by -76, where the unsigned value would give 9285.
    const s32 w = static_cast<s16>(static_cast<u16>(r)) / 7;
    for (s32 i = 0; i < 7; i++) {
        PlaceCorner(o - i * w, m + i * v, &pump->leftX[i], &pump->leftY[i]);
        PlaceCorner(r - i * w, m + i * v, &pump->rightX[i], &pump->rightY[i]);
    }
    return limit ? 2 : 0;
}

// Ends a press and sets the stroke, both when the touch is lifted and when the bellows hits its
// limit. From a level rest, a squeeze of 24 pixels or less counts as no stroke.
void Release(BalloonPopPump *pump)
{
    if (pump->pressing == 0) {
        return;
    }
    pump->pressing = 0;
    pump->previousY = -1;
    pump->stroke = pump->startVolume - BalloonPop_GetPumpVolume(pump);
    if (pump->stroke <= 24) {
        pump->stroke = 0;
    }
}

void TryGrab(BalloonPopPump *pump)
{
    const PumpKind &kind = KindOf(pump);
    const s32 top = pump->centreDepth / FX_ONE + kind.topOffset;
    if (pump->pressing != 0 || pump->newTouch == 0 || pump->touchX < kind.grabXFrom || pump->touchX > kind.grabXTo
        || pump->touchY < top || pump->touchY > kind.grabYTo) {
        return;
    }
    pump->pressing = 1;
    pump->startX = pump->touchX;
    pump->startY = pump->touchY;
    // Keeps the distance between finger and top edge so that the pump does not jump on contact.
    // For kind 0 at rest, a touch at 30 gives 14, and dragging to 50 then asks for a depth of 50 -
    // 14 - 16 = 20.
    pump->grabOffset = pump->touchY - top;
    RecomputeCentre(pump);
    pump->startVolume = BalloonPop_GetPumpVolume(pump);
}

void MovePump(BalloonPopPump *pump)
{
    u32 result = 0;
    if (pump->pressing != 0) {
        // Only a touch moving down squeezes; holding still or moving up leaves the bellows as it
        // is. The -1 set on release lets the first update of a press through.
        if (pump->touchY <= pump->previousY) {
            return;
        }
        const s32 target = (pump->touchY - pump->grabOffset - KindOf(pump).topOffset) * FX_ONE;
        const s32 move = target - pump->centreDepth;
        const s32 lc = LeftDepth(pump);
        const s32 rc = RightDepth(pump);
        s32 l = lc + move;
        s32 r = rc + move;
        const u32 side = PressSide(pump);
        bool cut = false;
        if (side == 1) {
            if (l > DEPTH_LIMIT) {
                l = DEPTH_LIMIT;
                cut = true;
            }
            // The far side rises by a quarter of the move: from 20 on both sides, a move of 8 asks
            // for 28 and 18. If the pressed side is still the higher one, the far side waits for
            // it.
            r = lc < rc ? rc : rc - move / 4;
        } else if (side == 2) {
            if (r > DEPTH_LIMIT) {
                r = DEPTH_LIMIT;
                cut = true;
            }
            l = rc < lc ? lc : lc - move / 4;
        }
        if (pump->previousY != -1 && Sound_CountPlayingOnPlayerOf(SE_SQUEEZE) == 0) {
            Sound_PlayEffect(SE_SQUEEZE);
        }
        pump->previousY = pump->touchY;
        result = ShapePump(pump, l, r, side);
        // The depth was already cut to the limit above, so ShapePump need not report it and the
        // press is ended from here.
        if (cut) {
            result = 2;
        }
    } else {
        // Without a press the spring lifts both sides by the same amount, and ShapePump stops them
        // at depth 0.
        result = ShapePump(pump, LeftDepth(pump) - pump->springSpeed, RightDepth(pump) - pump->springSpeed, 0);
    }
    if (result == 2) {
        Release(pump);
    }
    RecomputeCentre(pump);
}

// A tilted stroke puffs dust from the lower side; a full stroke with the
// bonus bursts from the top.
void PlayStrokeEffect(BalloonPopGame *game, bool bonus)
{
    const BalloonPopPump *pump = &game->pump;
    if (bonus && pump->stroke >= 98) {
        BalloonPop_StartPumpParticles(game, 0);
        Sound_PlayEffect(SE_BONUS_STROKE);
    } else if (pump->stroke <= 97 && pump->leftY[0] != pump->rightY[0]) {
        // Y values are negative downwards, so the smaller one belongs to the lower side.
        BalloonPop_StartPumpParticles(game, pump->leftY[0] < pump->rightY[0] ? 2 : 1);
        Sound_PlayEffect(SE_STROKE);
    }
}

} // namespace

void BalloonPop_InitPump(BalloonPopPump *pump, u32 kind)
{
    std::memset(pump, 0, sizeof *pump);
    pump->kind = static_cast<s32>(kind <= 2 ? kind : 0);
    // Fills eight edges, though ShapePump moves only the first seven; the last stays at the
    // bottom, -112.
    for (s32 i = 0; i < 8; i++) {
        pump->leftY[i] = pump->rightY[i] = -16 * i * FX_ONE;
        pump->leftX[i] = 0;
        pump->rightX[i] = 128 * FX_ONE;
    }
    pump->bottomLeftX = 0;
    pump->bottomRightX = 128 * FX_ONE;
    pump->bottomY = -112 * FX_ONE;
    pump->widthScale = KindOf(pump).widthScale;
    pump->heightScale = KindOf(pump).heightScale;
    pump->springSpeed = 2 * FX_ONE;
    pump->previousY = -1;
}

// Area of the trapezium between top and bottom edge, scaled so that a level pump's volume equals
// its height: 112 at rest and 12 at the limit, which makes a full stroke 100. The product needs 64
// bits.
s32 BalloonPop_GetPumpVolume(const BalloonPopPump *pump)
{
    const s64 top = pump->rightX[0] - pump->leftX[0];
    const s64 bottom = pump->bottomRightX - pump->bottomLeftX;
    const s64 height = pump->rightY[0] + (pump->leftY[0] - pump->rightY[0]) / 2 - pump->bottomY;
    const s64 area = ((top + bottom) * height >> 12) / 2;
    return static_cast<s32>(area / 0x80000);
}

void BalloonPop_UpdatePump(BalloonPopGame *game, s32 touchX, s32 touchY, s32 held, s32 newTouch)
{
    BalloonPopPump *pump = &game->pump;
    // Cleared first, so a stroke is seen only in the update that ends the press.
    pump->stroke = 0;
    pump->touchX = touchX;
    pump->touchY = touchY;
    pump->held = held;
    pump->newTouch = newTouch;
    TryGrab(pump);
    // Releasing comes before the move, so the volume is measured before the spring lifts the
    // bellows in the same update.
    if (held == 0) {
        Release(pump);
    }
    MovePump(pump);
    if (pump->swell > 0) {
        pump->swell = static_cast<s16>(pump->swell + 8 > 30 ? 30 : pump->swell + 8);
        // A full meter blinks: half-red on the fourth frame, full on the eighth.
        pump->flashCounter++;
        if (pump->flashCounter == 4) {
            BalloonPop_TintPump(game, pump->meter / 2);
        } else if (pump->flashCounter >= 8) {
            BalloonPop_TintPump(game, pump->meter);
            pump->flashCounter = 0;
        }
    }
    // The pump still moves when no game is running, but its strokes then give no air and leave the
    // meter alone.
    if (game->running == 0 || game->gameOver != 0 || pump->stroke < 1) {
        return;
    }
    bool bonus = false;
    // A full meter is spent by the next stroke, which adds nothing to it. At 780, a stroke of 60
    // fills it to 800 without a bonus, and the stroke after that gets it.
    if (pump->meter >= 800) {
        pump->meter = 0;
        BalloonPop_TintPump(game, 0);
        pump->swell = 0;
        bonus = true;
    } else {
        pump->meter = pump->meter + pump->stroke > 800 ? 800 : pump->meter + pump->stroke;
        BalloonPop_TintPump(game, pump->meter);
        if (pump->meter == 800) {
            pump->swell = 8;
            pump->flashCounter = 0;
            Sound_PlayEffect(SE_METER_FULL);
        }
    }
    const s32 air = BalloonPop_GetStrokeAir(static_cast<u32>(pump->kind), pump->stroke, bonus);
    BalloonPopAirRecord record;
    BalloonPop_MakeAirRecord(game, static_cast<u32>(game->balloonNumber), air, &record);
    BalloonPop_PushAirRecord(game, &record);
    // The own shot starts here at once, which is why OnAirMessage skips records with the own id.
    BalloonPop_AddShot(game, &record);
    // Strokes of 98 or more in a row speed up the return by one pixel per update each, from 2 up
    // to 17; a weaker one drops it back to 2.
    if (pump->stroke < 98) {
        pump->springSpeed = 2 * FX_ONE;
    } else {
        pump->springSpeed = pump->springSpeed + FX_ONE >= 17 * FX_ONE ? 17 * FX_ONE : pump->springSpeed + FX_ONE;
    }
    PlayStrokeEffect(game, bonus);
}

s32 BalloonPop_GetTintFraction(s32 value)
{
    // Adding 128 rounds to the nearest step: 400 gives 6 and a full meter of 800 gives 12.
    const s32 f = (value * 3072 / 800 + 128) >> 8;
    return f < 0 ? 0 : f > 16 ? 16 : f;
}
