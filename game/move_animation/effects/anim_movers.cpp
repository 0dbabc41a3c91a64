/*
 * Steps positions, scales, angles and plain values a frame at a time, and writes the results to
 * sprites. An Init function stores the frame count, steps and accumulators in the record, mostly
 * as fixed point with 12 fraction bits, and the matching Update advances them and leaves whole
 * numbers in x and y or value. The w slots mean different things in each family, so a mover must
 * be updated by the function that belongs to its Init. The sprite variants wrap these updates, and
 * a group runs up to four copies of one mover with staggered starts. The rest computes ground
 * anchoring, small geometry and the battlers' home positions.
 */
#include "game/move_animation/effects/anim_movers.h"

#include "fx/fx.h"
#include "fx/fx_trig.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/move_anim_support.h"
#include "game/system/frame/debug_assert.h"

namespace {

// The column is the battler type, plus 2 in contests; the row is 1 when MoveAnim_IsBattleTypeBit1
// returns 1.
constexpr ScreenPos kBattlerHomePosTable[2][6] = {
    { { 64, 112 }, { 192, 48 }, { 216, 112 }, { 80, 42 }, { 0, 0 }, { 0, 0 } },
    { { 64, 112 }, { 192, 48 }, { 40, 112 }, { 216, 50 }, { 80, 120 }, { 176, 42 } },
};

s32 SinOf(u32 angle)
{
    // A full turn is 65536. The table holds sine and cosine in pairs for 4096 angles, so the low
    // four bits are dropped; 0x4000 reads pair 1024. The mask wraps negative angles.
    return FX_SinCosTable[((angle & 0xFFFF) >> 4) * 2];
}

s32 CosOf(u32 angle)
{
    return FX_SinCosTable[((angle & 0xFFFF) >> 4) * 2 + 1];
}

// Arithmetic shift toward minus infinity.
s32 Whole(s32 fx)
{
    // -6144, which is -1.5, becomes -2, where a division would give -1.
    return fx >> 12;
}

} // namespace

s32 AnimMath_StepFx(s32 from, s32 to, s32 frames)
{
    if (frames == 0) {
        return 0;
    }
    // Both ends are already fixed point, so the frame count is shifted to match. From 0 to 10 in 4
    // frames gives 10240, or 2.5 a frame.
    return FX_Div(to - from, frames << 12);
}

// Counts the steps needed to cover the distance, rounded up: from 0 to 10 by 4 is 2.5, so 3 steps.
// The step must point from the start toward the end.
s32 AnimMath_CountSteps(s32 from, s32 to, s32 step)
{
    if (step == 0) {
        return 0;
    }
    s32 q = FX_Div(to - from, step);
    s32 whole = 0;
    s32 fraction = FX_SplitFraction(q, &whole);
    if (fraction != 0) {
        whole += FX_ONE;
    }
    return (whole < 0 ? -whole : whole) >> 12;
}

// x and y hold the start at once, so the position can be used before the first update.
void AnimMover_InitLinear(AnimMover *mover, s16 x0, s16 x1, s16 y0, s16 y1, u16 frames)
{
    mover->x = x0;
    mover->y = y0;
    mover->w[0] = frames;
    mover->w[1] = AnimMath_StepFx(x0 << 12, x1 << 12, frames);
    mover->w[2] = AnimMath_StepFx(y0 << 12, y1 << 12, frames);
    mover->w[3] = x0 << 12;
    mover->w[4] = y0 << 12;
}

// Nothing snaps to the target at the end. From 0 to 10 in 3 frames the step is 13653, the sum
// reaches 40959 and x ends at 9, so a caller that needs the exact end sets it itself.
s32 AnimMover_UpdateLinear(AnimMover *mover)
{
    if (mover->w[0] == 0) {
        return 0;
    }
    mover->w[3] += mover->w[1];
    mover->w[4] += mover->w[2];
    mover->x = static_cast<s16>(Whole(mover->w[3]));
    mover->y = static_cast<s16>(Whole(mover->w[4]));
    mover->w[0]--;
    return 1;
}

// A null handle still lets the mover run. Once the frames are spent the sprite stays where the
// last step put it.
s32 AnimMover_UpdateLinearSpriteHandle(AnimMover *mover, SpriteHandle *handle)
{
    s32 r = AnimMover_UpdateLinear(mover);
    if (r != 0 && handle != nullptr) {
        SpriteHandle_SetPosition(handle, mover->x, mover->y);
    }
    return r;
}

s32 AnimMover_UpdateLinearCreatureSprite(AnimMover *mover, CreatureSprite *sprite)
{
    s32 r = AnimMover_UpdateLinear(mover);
    if (r != 0 && sprite != nullptr) {
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_X, mover->x);
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_Y, mover->y);
    }
    return r;
}

// x and y follow separate angles, which allows ellipses and one-axis swings. Angles are 65536 to a
// turn and the radii are fixed point. x and y are left untouched until the first update.
void AnimMover_InitCircle(AnimMover *mover, u16 xFrom, u16 xTo, u16 yFrom, u16 yTo, s32 xRadius, s32 yRadius, u32 frames)
{
    mover->w[0] = static_cast<s32>(frames);
    mover->w[1] = xFrom;
    mover->w[2] = xRadius;
    mover->w[3] = yFrom;
    mover->w[4] = yRadius;
    if (frames == 0) {
        mover->w[5] = 0;
        mover->w[6] = 0;
        return;
    }
    // Whole division drops the remainder: 0 to 65535 in 16 frames steps by 4095 and ends at 65520.
    mover->w[5] = (static_cast<s32>(xTo) - static_cast<s32>(xFrom)) / static_cast<s32>(frames);
    mover->w[6] = (static_cast<s32>(yTo) - static_cast<s32>(yFrom)) / static_cast<s32>(frames);
}

// The speed is the x angle's change per frame, and its sign follows the direction from xFrom to
// xTo. From 0 to 1000 at 300 takes 4 frames, so the x angle ends at 1200, past its target, while
// the y angle is spread over the same 4 frames.
void AnimMover_InitCircleBySpeed(AnimMover *mover, u16 xFrom, u16 xTo, u16 yFrom, u16 yTo, s32 xRadius, s32 yRadius, u16 speed)
{
    s16 signedSpeed = static_cast<s16>(xTo < xFrom ? -speed : speed);
    s32 frames = AnimMath_CountSteps(xFrom << 12, xTo << 12, signedSpeed << 12);
    mover->w[0] = frames;
    mover->w[1] = xFrom;
    mover->w[2] = xRadius;
    mover->w[3] = yFrom;
    mover->w[4] = yRadius;
    mover->w[5] = frames != 0 ? signedSpeed : 0;
    mover->w[6] = frames != 0 ? (static_cast<s32>(yTo) - static_cast<s32>(yFrom)) / frames : 0;
}

// The radii are 32 and -8 pixels, so the orbit is a flat ellipse that begins near (0, -8).
void AnimMover_InitOrbit(AnimMover *mover, u32 turns, u32 framesPerTurn)
{
    AnimMover_InitCircle(mover, 0, 65535, 0, 65535, 0x20000, -0x8000, framesPerTurn);
    // Replaces the count after the step was worked out for a single turn: 2 turns of 16 frames run
    // 32 frames at 4095 each.
    mover->w[0] = static_cast<s32>(framesPerTurn * turns);
}

s32 AnimMover_UpdateCircle(AnimMover *mover)
{
    if (mover->w[0] == 0) {
        return 0;
    }
    // The angles move before they are used, so the start angle itself is not output. The masks
    // wrap backward steps as well.
    mover->w[1] = (mover->w[1] + mover->w[5]) & 0xFFFF;
    mover->w[3] = (mover->w[3] + mover->w[6]) & 0xFFFF;
    mover->w[0]--;
    // x takes the sine and y the cosine, so angle 0 lies at x 0 and the full y radius.
    mover->x = static_cast<s16>(FX_Mul(SinOf(mover->w[1]), mover->w[2]) >> 12);
    mover->y = static_cast<s16>(FX_Mul(CosOf(mover->w[3]), mover->w[4]) >> 12);
    return 1;
}

s32 AnimMover_UpdateCircleSpriteHandle(AnimMover *mover, s16 centreX, s16 centreY, SpriteHandle *handle)
{
    s32 r = AnimMover_UpdateCircle(mover);
    if (r != 0 && handle != nullptr) {
        SpriteHandle_SetPosition(handle, static_cast<s16>(mover->x + centreX), static_cast<s16>(mover->y + centreY));
    }
    return r;
}

s32 AnimMover_UpdateCircleCreatureSprite(AnimMover *mover, s16 centreX, s16 centreY, CreatureSprite *sprite)
{
    s32 r = AnimMover_UpdateCircle(mover);
    if (r != 0 && sprite != nullptr) {
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_X, mover->x + centreX);
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_Y, mover->y + centreY);
    }
    return r;
}

void AnimMover_InitArc(AnimMover *line, AnimMover *arc, s16 x0, s16 x1, s16 y0, s16 y1, u16 frames, s32 height)
{
    AnimMover_InitLinear(line, x0, x1, y0, y1, frames);
    arc->x = 0;
    arc->y = 0;
    // The x radius is 0 and the y angle runs from a quarter to three quarters of a turn. The
    // cosine goes 0, -1, 0 there, so a positive height, in fixed point, lifts the path by that
    // much halfway and returns to the line at the end.
    AnimMover_InitCircle(arc, 0, 0, 0x3FFF, 0xBFFF, 0, height, frames);
}

s32 AnimMover_UpdateArc(AnimMover *line, AnimMover *arc)
{
    s32 a = AnimMover_UpdateLinear(line);
    s32 b = AnimMover_UpdateCircle(arc);
    // While it runs, the line update rebuilds x and y from its accumulators, so the arc's offset
    // is added afresh each frame and does not pile up.
    line->x = static_cast<s16>(line->x + arc->x);
    line->y = static_cast<s16>(line->y + arc->y);
    return a != 0 || b != 0 ? 1 : 0;
}

s32 AnimMover_UpdateArcSpriteHandle(AnimMover *line, AnimMover *arc, SpriteHandle *handle)
{
    s32 r = AnimMover_UpdateArc(line, arc);
    if (handle != nullptr) {
        SpriteHandle_SetPosition(handle, line->x, line->y);
    }
    return r;
}

void AnimValue_Init(AnimValue *value, s32 from, s32 to, s32 frames)
{
    value->value = from;
    value->framesLeft = frames;
    // The step is a whole number rounded down: 0 to 10 in 4 frames steps by 2 and ends at 8, and 0
    // to -10 steps by -3 and ends at -12. AnimValueFx keeps the fraction.
    value->step = AnimMath_StepFx(from << 12, to << 12, frames) >> 12;
}

s32 AnimValue_Update(AnimValue *value)
{
    if (value->framesLeft == 0) {
        return 0;
    }
    value->value += value->step;
    value->framesLeft--;
    return 1;
}

void AnimValueFx_Init(AnimValueFx *value, s16 from, s16 to, s32 frames)
{
    value->value = from;
    value->framesLeft = frames;
    value->step = AnimMath_StepFx(from << 12, to << 12, frames);
    value->accumulator = from << 12;
}

// The fraction stays in the accumulator, so 0 to 10 in 4 frames shows 2, 5, 7, 10.
s32 AnimValueFx_Update(AnimValueFx *value)
{
    if (value->framesLeft == 0) {
        return 0;
    }
    value->accumulator += value->step;
    value->value = Whole(value->accumulator);
    value->framesLeft--;
    return 1;
}

void AnimWave_Init(AnimWave *wave, u16 angleFrom, u16 angleTo, s32 amplitude, u32 frames)
{
    wave->value = 0;
    wave->framesLeft = static_cast<s32>(frames);
    wave->angle = angleFrom;
    wave->amplitude = amplitude;
    u32 difference = static_cast<u32>(static_cast<s32>(angleTo) - static_cast<s32>(angleFrom));
    // Whole division again: 0 to 65535 in 32 frames steps by 2047.
    wave->angleStep = frames != 0 ? static_cast<s32>(difference / frames) : 0;
}

s32 AnimWave_Update(AnimWave *wave)
{
    if (wave->framesLeft == 0) {
        return 0;
    }
    wave->angle = (wave->angle + wave->angleStep) & 0xFFFF;
    wave->framesLeft--;
    // The wave follows the cosine, so angle 0 gives the full amplitude and 0x8000 its negative.
    // The amplitude is fixed point: 8 << 12 swings between 8 and -8.
    wave->value = FX_Mul(CosOf(wave->angle), wave->amplitude) >> 12;
    return 1;
}

void AnimMover_InitScale(AnimMover *mover, s16 from, s16 base, s16 to, u32 frames)
{
    if (base == 0) {
        *mover = {};
        return;
    }
    // 256 is full size. With base 100, going from 100 to 150 means 256 to 384, or 16 a frame over
    // 8 frames.
    s32 s = from * 256 / base;
    s32 e = to * 256 / base;
    mover->w[0] = static_cast<s32>(frames);
    mover->w[1] = AnimMath_StepFx(s << 12, e << 12, static_cast<s32>(frames));
    mover->x = static_cast<s16>(s);
    mover->y = static_cast<s16>(s);
    mover->w[3] = s << 12;
    // w[4] is the y scale with its fraction. Ground anchoring takes it directly, with 0x100000 as
    // full size.
    mover->w[4] = s << 12;
}

s32 AnimMover_UpdateScale(AnimMover *mover)
{
    if (mover->w[0] == 0) {
        return 0;
    }
    mover->w[0]--;
    // Both axes share the step in w[1], so x and y stay equal.
    mover->w[3] += mover->w[1];
    mover->w[4] += mover->w[1];
    mover->x = static_cast<s16>(Whole(mover->w[3]));
    mover->y = static_cast<s16>(Whole(mover->w[4]));
    return 1;
}

// Suits either scale family, as both keep 256 for full size: 384 becomes 1.5.
void AnimMover_GetScaleFloat(const AnimMover *mover, float *x, float *y)
{
    *x = mover->x / 256.0f;
    *y = mover->y / 256.0f;
}

s32 AnimMover_UpdateScaleSpriteHandle(AnimMover *mover, SpriteHandle *handle)
{
    s32 r = AnimMover_UpdateScale(mover);
    if (r != 0 && handle != nullptr) {
        float x, y;
        AnimMover_GetScaleFloat(mover, &x, &y);
        SpriteHandle_SetAffineScale(handle, x, y);
    }
    return r;
}

s32 AnimMover_UpdateScaleCreatureSprite(AnimMover *mover, CreatureSprite *sprite)
{
    s32 r = AnimMover_UpdateScale(mover);
    if (r != 0 && sprite != nullptr) {
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SCALE_X, mover->x);
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SCALE_Y, mover->y);
    }
    return r;
}

void AnimMover_InitScaleXY(AnimMover *mover, s16 xFrom, s16 xTo, s16 yFrom, s16 yTo, s16 base, u32 frames)
{
    if (base == 0) {
        *mover = {};
        return;
    }
    s32 xs = xFrom * 256 / base;
    s32 xe = xTo * 256 / base;
    s32 ys = yFrom * 256 / base;
    s32 ye = yTo * 256 / base;
    mover->w[0] = static_cast<s32>(frames);
    mover->w[1] = AnimMath_StepFx(xs << 12, xe << 12, static_cast<s32>(frames));
    // The y axis has its own step in w[2], which AnimMover_UpdateScale does not read, so this
    // setup needs AnimMover_UpdateScaleXY.
    mover->w[2] = AnimMath_StepFx(ys << 12, ye << 12, static_cast<s32>(frames));
    mover->x = static_cast<s16>(xs);
    mover->y = static_cast<s16>(ys);
    mover->w[3] = xs << 12;
    mover->w[4] = ys << 12;
}

s32 AnimMover_UpdateScaleXY(AnimMover *mover)
{
    if (mover->w[0] == 0) {
        return 0;
    }
    mover->w[0]--;
    mover->w[3] += mover->w[1];
    mover->w[4] += mover->w[2];
    mover->x = static_cast<s16>(Whole(mover->w[3]));
    mover->y = static_cast<s16>(Whole(mover->w[4]));
    return 1;
}

s32 AnimMover_UpdateScaleXYCreatureSprite(AnimMover *mover, CreatureSprite *sprite)
{
    s32 r = AnimMover_UpdateScaleXY(mover);
    if (r != 0 && sprite != nullptr) {
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SCALE_X, mover->x);
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SCALE_Y, mover->y);
    }
    return r;
}

void AnimMover_InitShake(AnimMover *mover, s16 xAmplitude, s16 yAmplitude, u32 interval, u32 cycles)
{
    // The counter starts at the full interval, so the first update already moves. w[2], not w[0],
    // decides when the shake ends.
    mover->w[0] = static_cast<s32>(interval);
    mover->w[1] = static_cast<s32>(interval);
    mover->w[2] = static_cast<s32>(cycles);
    mover->w[3] = 0;
    mover->w[4] = xAmplitude;
    mover->w[5] = yAmplitude;
    mover->w[6] = -xAmplitude;
    mover->w[7] = -yAmplitude;
    mover->x = 0;
    mover->y = 0;
}

s32 AnimMover_UpdateShake(AnimMover *mover)
{
    if (mover->w[2] == 0) {
        return 0;
    }
    mover->w[0]++;
    if (mover->w[0] < mover->w[1]) {
        // Frames spent waiting for the interval return 1 too, with the offset unchanged.
        return 1;
    }
    mover->w[0] = 0;
    s16 x = mover->x;
    s16 y = mover->y;
    // Taking the negated stored value and storing the old one yields four positions in turn. With
    // amplitude 4, x goes 4, 0, -4, 0.
    mover->x = static_cast<s16>(-mover->w[6]);
    mover->y = static_cast<s16>(-mover->w[7]);
    mover->w[6] = x;
    mover->w[7] = y;
    mover->w[3]++;
    // Four moves make a cycle, so a finished shake rests at offset 0. Ten cycles with interval 0
    // or 1 take 40 updates.
    if (mover->w[3] > 3) {
        mover->w[3] = 0;
        mover->w[2]--;
    }
    return 1;
}

s32 AnimMover_UpdateShakeCreatureSprite(AnimMover *mover, s16 baseX, s16 baseY, CreatureSprite *sprite)
{
    s32 r = AnimMover_UpdateShake(mover);
    if (r != 0 && sprite != nullptr) {
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_X, mover->x + baseX);
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_Y, mover->y + baseY);
    }
    return r;
}

// The given mover is a template that must already be set up; each member gets its own copy.
// Sprites stay hidden until their member starts.
void AnimMoverGroup_Init(AnimMoverGroup *group, const AnimMover *mover, AnimMoverUpdate update, s16 baseX, s16 baseY,
    u16 delay, u8 count, u8 mode, SpriteHandle *s0, SpriteHandle *s1, SpriteHandle *s2, SpriteHandle *s3)
{
    group->baseX = baseX;
    group->baseY = baseY;
    group->update = update;
    group->delay = delay == 0 ? 1 : delay;
    group->count = count > 4 ? 4 : count;
    group->mode = mode;
    group->timer = 0;
    group->started = 0;
    group->sprites[0] = s0;
    group->sprites[1] = s1;
    group->sprites[2] = s2;
    group->sprites[3] = s3;
    for (u32 i = 0; i < group->count; i++) {
        group->movers[i] = *mover;
        if (group->sprites[i] != nullptr) {
            SpriteHandle_SetDrawFlag(group->sprites[i], 0);
        }
    }
}

s32 AnimMoverGroup_Update(AnimMoverGroup *group)
{
    // Members that have not started count as running, which keeps the group alive through the
    // delays.
    s32 running[4] = { 1, 1, 1, 1 };
    // At most one member starts per call, in order. With delay 2 the first starts on the third
    // call and the next on the fifth. It is also updated in that call, so it gets a position or
    // scale right after being shown.
    if (group->timer >= group->delay && group->started < group->count) {
        if (group->sprites[group->started] != nullptr) {
            SpriteHandle_SetDrawFlag(group->sprites[group->started], 1);
        }
        group->started++;
        group->timer = 0;
    }
    if (group->started < group->count) {
        group->timer++;
    }
    for (u32 i = 0; i < group->started; i++) {
        s32 r = group->update != nullptr ? group->update(&group->movers[i]) : 0;
        running[i] = r;
        SpriteHandle *sprite = group->sprites[i];
        if (sprite == nullptr) {
            continue;
        }
        if (r == 0) {
            // A spent member hides its sprite while the others go on.
            SpriteHandle_SetDrawFlag(sprite, 0);
        } else if (group->mode == 0) {
            SpriteHandle_SetPosition(sprite, static_cast<s16>(group->baseX + group->movers[i].x),
                static_cast<s16>(group->baseY + group->movers[i].y));
        } else {
            float x, y;
            AnimMover_GetScaleFloat(&group->movers[i], &x, &y);
            SpriteHandle_SetAffineScale(sprite, x, y);
        }
    }
    for (u32 i = 0; i < group->count; i++) {
        // Compared with exactly 1, so a group's update function must return 1 while it runs.
        if (running[i] == 1) {
            return 1;
        }
    }
    return 0;
}

s16 MoveAnim_ScaleGroundOffset(s32, s32 heightOffset, s32 yScale)
{
    // Heights are bytes; a wild one would overflow the products.
    heightOffset = heightOffset < -255 ? -255 : heightOffset > 255 ? 255 : heightOffset;
    // The result is (40 - heightOffset) * (1 - scale), worked out doubled and halved at the end.
    // With heightOffset 0, half size gives 20, full size 0 and one and a half times -20. The first
    // parameter is not used.
    s32 t = (40 - heightOffset) * (1 << 13);
    s32 r = t - FX_Div(FX_Mul(t, yScale), 0x100000);
    s32 whole = 0;
    s32 fraction = FX_SplitFraction(r, &whole);
    if (fraction != 0) {
        // Half a unit makes the shift below round to the nearest whole number.
        fraction += 0x800;
    }
    r = whole + fraction;
    return static_cast<s16>((r >> 12) / 2);
}

// Sets an absolute y, so the same resting y can be passed on each frame. With flip 1 the offset is
// subtracted and heightOffset is taken off as well; other flip values add the offset.
void MoveAnim_AnchorCreatureSpriteY(CreatureSprite *sprite, s32 y, s32 heightOffset, s32 yScale, u32 flip)
{
    if (sprite == nullptr) {
        return;
    }
    s16 o = MoveAnim_ScaleGroundOffset(y, heightOffset, yScale);
    s32 value = flip == 1 ? static_cast<s16>(y - heightOffset) + static_cast<s16>(-o) : y + o;
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_Y, value);
}

void MoveAnim_AnchorSpriteHandleY(SpriteHandle *handle, s32 y, s32 heightOffset, s32 yScale, u32 flip)
{
    if (handle == nullptr) {
        return;
    }
    s16 o = MoveAnim_ScaleGroundOffset(y, heightOffset, yScale);
    s32 value = flip == 1 ? static_cast<s16>(y - heightOffset) + static_cast<s16>(-o) : y + o;
    s16 x = 0, oldY = 0;
    // The setter takes both coordinates, so the current x is read back to keep it.
    SpriteHandle_GetPosition(handle, &x, &oldY);
    SpriteHandle_SetPosition(handle, x, static_cast<s16>(value));
}

void AnimMath_Midpoint(s16 x0, s16 y0, s16 x1, s16 y1, s16 *x, s16 *y)
{
    *x = static_cast<s16>((x0 + x1) / 2);
    *y = static_cast<s16>((y0 + y1) / 2);
}

// The result is fixed point: differences of 3 and 4 give 20480, or 5.0. The sum of squares must
// stay below 524288 for the shift to fit.
void AnimMath_Distance(s16 x0, s16 y0, s16 x1, s16 y1, s32 *out)
{
    s32 dx = static_cast<s16>(x0 - x1);
    s32 dy = static_cast<s16>(y1 - y0);
    *out = FX_Sqrt((dx * dx + dy * dy) << 12);
}

void AnimMath_Angle(s16 x0, s16 y0, s16 x1, s16 y1, u16 *out)
{
    s32 dx = static_cast<s16>(x0 - x1);
    s32 dy = static_cast<s16>(y1 - y0);
    u16 a = static_cast<u16>(FX_Atan2Idx(dy << 12, dx << 12));
    // Note that dx runs from the second point to the first. Angles with negative dy are mirrored:
    // 0xE000 becomes 0x9FFF.
    if (a != 0 && dy < 0) {
        a = static_cast<u16>((0x7FFF - a) & 0xFFFF);
    }
    *out = a;
}

// Returns 1 once the target is reached and never passes it: 8 plus 3 toward 10 stores 10. The
// step's sign selects the comparison, so a step pointing away from the target lands on it at once.
s32 AnimMath_StepToward(s32 *value, s32 target, s32 step)
{
    if (step < 0) {
        if (*value + step > target) {
            *value += step;
            return 0;
        }
    } else if (*value + step < target) {
        *value += step;
        return 0;
    }
    *value = target;
    return 1;
}

void BattlerHomePos_Get(u32 row, u32 column, s16 *x, s16 *y)
{
    ScreenPos pos = row < 2 && column < 6 ? kBattlerHomePosTable[row][column] : ScreenPos { 0, 0 };
    if (x != nullptr) {
        *x = pos.x;
    }
    if (y != nullptr) {
        *y = pos.y;
    }
}

void MoveAnim_GetHomePos(const MoveAnimSystem *system, u32 battler, s16 *x, s16 *y)
{
    u8 type = MoveAnim_GetBattlerType(system, battler);
    u32 column = type + (MoveAnim_GetMode(system) == MOVE_ANIM_MODE_CONTEST ? 2 : 0);
    u32 row = MoveAnim_IsBattleTypeBit1(system) == 1 ? 1 : 0;
    // Row 2 lies outside the table, so a type above 5 yields (0, 0). Type 0 in a contest reads
    // column 2: (216, 112) in row 0 and (40, 112) in row 1.
    BattlerHomePos_Get(type <= 5 ? row : 2, column, x, y);
}

s16 MoveAnim_GetHomeCoord(const MoveAnimSystem *system, u32 battler, u32 which)
{
    s16 x = 0, y = 0;
    MoveAnim_GetHomePos(system, battler, &x, &y);
    switch (which) {
    case 0:
    case 2:
        return x;
    case 1:
    case 3:
        return y;
    default:
        Debug_AssertFailed();
        return 0;
    }
}

s32 MoveAnim_GetFacingSign(const MoveAnimSystem *system, u32 battler)
{
    u32 side = MoveAnim_GetBattlerSide(system, battler);
    bool contest = MoveAnim_GetMode(system) == MOVE_ANIM_MODE_CONTEST;
    // The side that gives -1 depends on the mode: 4 outside contests, 3 in them.
    // MoveAnim_GetSideSign ignores the mode.
    return (!contest && side == 4) || (contest && side == 3) ? -1 : 1;
}

s32 MoveAnim_GetSideSign(const MoveAnimSystem *system, u32 battler)
{
    return MoveAnim_GetBattlerSide(system, battler) == 4 ? -1 : 1;
}

s32 MoveAnim_GetSpritePaletteIndex(SpriteHandle *handle)
{
    if (handle == nullptr || handle->sprite == nullptr) {
        return -1;
    }
    const PaletteProxy *proxy = Sprite_GetPaletteProxy(handle->sprite);
    return proxy != nullptr ? PlttTransfer_GetPaletteIndex(proxy, SPRITE_SCREEN_MAIN) : -1;
}

u32 MoveAnim_PackOffsets(s32 x, s32 y)
{
    // The masks keep a negative x from spilling into the y half: x -1 and y 2 give 0x0002FFFF.
    return (static_cast<u32>(y) & 0xFFFF) << 16 | (static_cast<u32>(x) & 0xFFFF);
}

// The size is in bytes, and a rest under 4 is not written: 10 bytes fill two words.
void MoveAnim_FillWords(void *destination, u32 value, u32 size)
{
    auto *words = static_cast<u32 *>(destination);
    for (u32 i = 0; i < size / 4; i++) {
        words[i] = value;
    }
}
