/*
 * Plays nine motions of the battlers' creature pictures: tilts, swings, bobs, dashes, scaling,
 * shakes, lunges and a run across the screen. Each MoveEffect function reads the battlers from the
 * animation system, stores the picture's resting position in a new record and hands that record to
 * motion::Start with its Run function. The Run function is a state machine: a call performs one
 * step of the current mover, or sets up the next one, and the last state passes the record to
 * Finish. Offsets are worked out from the stored resting position, so the position must be read
 * before the first step moves the picture. If a picture or a record cannot be had, the creator
 * returns without starting a task.
 */
#include "game/graphics/creature/creature_sprite.h"
#include "game/move_animation/effects/anim_movers.h"
#include "game/move_animation/effects/battler_motion_effects.h"
#include "game/move_animation/move_anim_support.h"
#include "game/move_animation/effects/picture_change.h"

namespace {

using motion::Finish;
using motion::HoldDone;

constexpr s32 kPlayerSide = 3;

// A picture and the position it had when the effect began. Run functions treat x and y as home:
// they add offsets to them and write them back at the end, so they must not be updated while the
// motion runs.
struct Picture {
    CreatureSprite *sprite;
    s16 x;
    s16 y;
};

// Returns false, with out->sprite null and x and y untouched, when the battler has no picture. The
// attributes are narrowed to s16 because the movers take their start and end points in that width.
bool TakePicture(MoveAnimSystem *system, u32 battler, Picture *out)
{
    out->sprite = MoveAnim_GetCreatureSprite(system, battler);
    if (out->sprite == nullptr) {
        return false;
    }
    out->x = static_cast<s16>(CreatureSprite_GetAttribute(out->sprite, CREATURE_SPRITE_X));
    out->y = static_cast<s16>(CreatureSprite_GetAttribute(out->sprite, CREATURE_SPRITE_Y));
    return true;
}

// A motion's record over one battler's picture, its system and picture
// set; null when the battler has no picture or there is no room.
template <typename Record>
Record *NewPictureRecord(MoveAnimSystem *system, u32 battler)
{
    // The picture is looked up before the record is allocated, so a battler without one leaves no
    // record to release. The creators do not set state, phase or pass themselves; the motions
    // depend on a new record starting with these at zero.
    Picture picture {};
    if (!TakePicture(system, battler, &picture)) {
        return nullptr;
    }
    auto *record = motion::NewRecord<Record>(system);
    if (record == nullptr) {
        return nullptr;
    }
    record->system = system;
    record->picture = picture;
    return record;
}

void SetXY(CreatureSprite *sprite, s32 x, s32 y)
{
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_X, x);
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_Y, y);
}

// 256 on an axis is the unscaled size; the scaling motions write it back at their end, so no
// rounding from the last scale step stays on the picture.
void SetScale(CreatureSprite *sprite, s32 x, s32 y)
{
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SCALE_X, x);
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SCALE_Y, y);
}

// ---- 9: rear back ----

struct RearBack {
    u8 state;
    s32 hold;
    MoveAnimSystem *system;
    Picture picture;
    AnimMover offset;
    AnimValue angle;
};

void ApplyOffset(RearBack *r)
{
    SetXY(r->picture.sprite, r->picture.x + r->offset.x, r->picture.y + r->offset.y);
}

// Order of the motion: slide back, tilt, short hold, slide home while still tilted, longer hold,
// then untilt. The two holds share one counter, which is therefore loaded just before the state
// that counts it down. Each mover for a way back is set up when its way out ends, and may wait
// there through several states.
void RunRearBack(SysTask *task, void *block)
{
    auto *r = static_cast<RearBack *>(block);
    CreatureSprite *sprite = r->picture.sprite;
    switch (r->state) {
    case 0:
        if (AnimMover_UpdateLinear(&r->offset) != 0) {
            ApplyOffset(r);
        } else {
            // Starts from the offset actually reached, so the way home needs no second mirroring:
            // after a slide to -32 it runs -32 to 0, after a mirrored one 32 to 0.
            AnimMover_InitLinear(&r->offset, r->offset.x, 0, 0, 0, 2);
            r->state = 1;
        }
        break;
    case 1:
        if (AnimValue_Update(&r->angle) != 0) {
            // The cast wraps a negative angle into 16 bits: -455 is written as 65081, which is the
            // same turn on a 65536-step circle.
            CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_ROTATION_Z, static_cast<u16>(r->angle.value));
        } else {
            // The tilt back is prepared here but first updated in state 5, after both holds and
            // the slide home.
            AnimValue_Init(&r->angle, r->angle.value, 0, 4);
            r->hold = 2;
            r->state = 2;
        }
        break;
    case 2:
        if (HoldDone(&r->hold)) {
            r->state = 3;
        }
        break;
    case 3:
        if (AnimMover_UpdateLinear(&r->offset) != 0) {
            ApplyOffset(r);
        } else {
            r->hold = 32;
            r->state = 4;
        }
        break;
    case 4:
        if (HoldDone(&r->hold)) {
            r->state = 5;
        }
        break;
    case 5:
        if (AnimValue_Update(&r->angle) != 0) {
            CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_ROTATION_Z, static_cast<u16>(r->angle.value));
        } else {
            r->state = 6;
        }
        break;
    default:
        // Writes the exact resting position and angle, whatever the movers' last steps left,
        // before the record is given up. Nothing may use r after Finish.
        SetXY(sprite, r->picture.x, r->picture.y);
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_ROTATION_Z, 0);
        Finish(task, r, r->system);
        break;
    }
}

// ---- 25: wobble swings ----

struct Wobble {
    u8 state;
    // Step within one swing: 0 starts it, 1 swings out and dips, 2 swings back and rises, 3 marks
    // it as finished for RunWobble.
    u8 phase;
    u8 sideFlag;
    u8 swings;
    MoveAnimSystem *system;
    Picture picture;
    AnimValueFx angle;
    AnimMover dip;
};

// Prepares one swing of 0 to 2730 in 3 steps, 910 a step. With sideFlag set, the step is negated
// and the rotation centre moves from -16 to 16, so the picture leans the other way about the
// opposite point. The centre is changed between swings, when the angle is 0, so the picture does
// not jump.
void SetUpSwing(Wobble *w)
{
    AnimValueFx_Init(&w->angle, 0, 2730, 3);
    if (w->sideFlag != 0) {
        w->angle.step = -w->angle.step;
        CreatureSprite_SetAttribute(w->picture.sprite, CREATURE_SPRITE_ROTATION_CENTER_X, 16);
    } else {
        CreatureSprite_SetAttribute(w->picture.sprite, CREATURE_SPRITE_ROTATION_CENTER_X, -16);
    }
    w->phase = 0;
}

void RunSwing(Wobble *w)
{
    CreatureSprite *sprite = w->picture.sprite;
    const s16 x = w->picture.x;
    const s16 y = w->picture.y;
    switch (w->phase) {
    case 0:
        AnimValueFx_Update(&w->angle);
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_ROTATION_Z, static_cast<u16>(w->angle.value));
        // The dip is set up one call after the angle has begun, so its 2 steps run beside the rest
        // of the 3-step swing. X is the same at both ends, and just Y moves, by 2 pixels.
        AnimMover_InitLinear(&w->dip, x, x, y, static_cast<s16>(y + 2), 2);
        w->phase = 1;
        break;
    case 1:
        if (AnimValueFx_Update(&w->angle) != 0) {
            CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_ROTATION_Z, static_cast<u16>(w->angle.value));
        }
        // The end of the dip, not of the angle, turns the swing round. The return starts from the
        // angle reached, which already carries the side's sign.
        if (AnimMover_UpdateLinearCreatureSprite(&w->dip, sprite) == 0) {
            AnimValueFx_Init(&w->angle, static_cast<s16>(w->angle.value), 0, 3);
            AnimMover_InitLinear(&w->dip, x, x, static_cast<s16>(y + 2), y, 2);
            w->phase = 2;
        }
        break;
    case 2:
        AnimMover_UpdateLinearCreatureSprite(&w->dip, sprite);
        if (AnimValueFx_Update(&w->angle) != 0) {
            CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_ROTATION_Z, static_cast<u16>(w->angle.value));
        } else {
            // Ends the swing exactly at rest, so the next one starts from a clean position and
            // angle and small errors cannot add up over the swings.
            SetXY(sprite, x, y);
            CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_ROTATION_Z, 0);
            w->phase = 3;
        }
        break;
    default:
        break;
    }
}

void RunWobble(SysTask *task, void *block)
{
    auto *w = static_cast<Wobble *>(block);
    if (w->state != 0) {
        Finish(task, w, w->system);
        return;
    }
    RunSwing(w);
    if (w->phase != 3) {
        return;
    }
    // Four swings in all. The fourth sets state, and Finish runs on the next call, leaving the
    // last resting pose in place for that call.
    if (++w->swings >= 4) {
        w->state = 1;
        return;
    }
    // Flips the side and takes the first step of the new swing in the same call, so no idle frame
    // falls between two swings.
    w->sideFlag ^= 1;
    SetUpSwing(w);
    RunSwing(w);
}

// ---- 29: bob ----

struct Bob {
    u8 state;
    u8 pass;
    MoveAnimSystem *system;
    Picture picture;
    AnimMover offset;
};

void RunBob(SysTask *task, void *block)
{
    auto *b = static_cast<Bob *>(block);
    switch (b->state) {
    case 0:
        // Even passes go down from 0 to 32 and odd passes come back from 32 to 0, in 6 steps each.
        // Setting up a pass takes a call of its own in which the picture does not move.
        if (b->pass % 2 == 0) {
            AnimMover_InitLinear(&b->offset, 0, 0, 0, 32, 6);
        } else {
            AnimMover_InitLinear(&b->offset, 0, 0, 32, 0, 6);
        }
        b->state = 1;
        break;
    case 1:
        if (AnimMover_UpdateLinear(&b->offset) != 0) {
            SetXY(b->picture.sprite, b->picture.x + b->offset.x, b->picture.y + b->offset.y);
        } else {
            // Passes 0 to 3 run, which makes two full bobs; when pass becomes 4 the task goes on
            // to finish. The count has to stay even, or the picture would be left 32 pixels down.
            b->pass++;
            b->state = b->pass > 3 ? 2 : 0;
        }
        break;
    default:
        Finish(task, b, b->system);
        break;
    }
}

// ---- 30: orbit, dash and push ----

struct OrbitDash {
    u8 state;
    // The attacker's facing sign, used for both battlers: the defender is pushed the way the
    // attacker dashes, not by its own facing.
    s32 sign;
    MoveAnimSystem *system;
    Picture attacker;
    Picture defender;
    AnimMover mover;
};

// One mover serves every leg in turn, so each leg must end before the next is set up. The attacker
// circles, dashes 32 pixels and stays there while the defender is pushed 32 pixels; then the
// attacker returns, and after it the defender.
void RunOrbitDash(SysTask *task, void *block)
{
    auto *o = static_cast<OrbitDash *>(block);
    CreatureSprite *a = o->attacker.sprite;
    CreatureSprite *d = o->defender.sprite;
    switch (o->state) {
    case 0:
        AnimMover_InitOrbit(&o->mover, 1, 64);
        // Reverses the direction of the circle when the attacker faces the other way; it must
        // follow the init, which fills the mover's words.
        o->mover.w[2] *= o->sign;
        o->state = 1;
        break;
    case 1:
        if (AnimMover_UpdateCircleCreatureSprite(&o->mover, o->attacker.x, static_cast<s16>(o->attacker.y + 8), a) == 0) {
            // The circle runs about a point 8 pixels below home, so the picture is put back home
            // first. The dash's first step is then taken in this same call; with home X 64 and
            // sign 1 the line leads to 96.
            SetXY(a, o->attacker.x, o->attacker.y);
            AnimMover_InitLinear(&o->mover, o->attacker.x, static_cast<s16>(o->attacker.x + 32 * o->sign), o->attacker.y,
                o->attacker.y, 2);
            AnimMover_UpdateLinear(&o->mover);
            CreatureSprite_SetAttribute(a, CREATURE_SPRITE_X, o->mover.x);
            o->state = 2;
        }
        break;
    case 2:
        if (AnimMover_UpdateLinear(&o->mover) != 0) {
            CreatureSprite_SetAttribute(a, CREATURE_SPRITE_X, o->mover.x);
        } else {
            // Zero for both Y ends is harmless, as from here on the mover's X alone is written to
            // the pictures.
            AnimMover_InitLinear(&o->mover, o->defender.x, static_cast<s16>(o->defender.x + 32 * o->sign), 0, 0, 2);
            o->state = 3;
        }
        break;
    case 3:
        if (AnimMover_UpdateLinear(&o->mover) != 0) {
            CreatureSprite_SetAttribute(d, CREATURE_SPRITE_X, o->mover.x);
        } else {
            // Reads back where the dash really left the attacker, so the 8-step return starts
            // without a jump even if the line stopped short of 32 pixels.
            s16 x = static_cast<s16>(CreatureSprite_GetAttribute(a, CREATURE_SPRITE_X));
            AnimMover_InitLinear(&o->mover, x, o->attacker.x, 0, 0, 8);
            o->state = 4;
        }
        break;
    case 4:
        if (AnimMover_UpdateLinear(&o->mover) != 0) {
            CreatureSprite_SetAttribute(a, CREATURE_SPRITE_X, o->mover.x);
        } else {
            // Snaps the attacker home before the mover is reused for the defender, since a
            // division into 8 steps may not land exactly on it.
            CreatureSprite_SetAttribute(a, CREATURE_SPRITE_X, o->attacker.x);
            s16 x = static_cast<s16>(CreatureSprite_GetAttribute(d, CREATURE_SPRITE_X));
            AnimMover_InitLinear(&o->mover, x, o->defender.x, 0, 0, 8);
            o->state = 5;
        }
        break;
    case 5:
        if (AnimMover_UpdateLinear(&o->mover) != 0) {
            CreatureSprite_SetAttribute(d, CREATURE_SPRITE_X, o->mover.x);
        } else {
            CreatureSprite_SetAttribute(d, CREATURE_SPRITE_X, o->defender.x);
            o->state = 6;
        }
        break;
    default:
        Finish(task, o, o->system);
        break;
    }
}

// ---- 31: grow ----

struct Grow {
    u8 state;
    u8 phase;
    // Used twice: first for the pause at full growth, loaded by the creator, then for the pause
    // after the picture is back to size.
    s32 hold;
    s32 height;
    MoveAnimSystem *system;
    Picture picture;
    AnimMover scale;
};

// Takes one scale step and re-anchors Y for the new height. The anchor is computed from the
// resting Y rather than the current one, so corrections do not pile up. On the call where the
// scale ends, neither is written and the phase moves on.
void StepGrowScale(Grow *g, u8 next)
{
    if (AnimMover_UpdateScaleCreatureSprite(&g->scale, g->picture.sprite) != 0) {
        MoveAnim_AnchorCreatureSpriteY(g->picture.sprite, g->picture.y, g->height, g->scale.w[4], 0);
    } else {
        g->phase = next;
    }
}

void RunGrow(SysTask *task, void *block)
{
    auto *g = static_cast<Grow *>(block);
    if (g->state != 0) {
        if (HoldDone(&g->hold)) {
            Finish(task, g, g->system);
        }
        return;
    }
    switch (g->phase) {
    case 0:
        StepGrowScale(g, 1);
        break;
    case 1:
        if (HoldDone(&g->hold)) {
            // The creator's 10 to 15 run backwards in the same 8 steps: the first and third values
            // trade places, the base of 10 stays.
            AnimMover_InitScale(&g->scale, 15, 10, 10, 8);
            g->phase = 2;
        }
        break;
    case 2:
        StepGrowScale(g, 3);
        break;
    default:
        SetScale(g->picture.sprite, 256, 256);
        g->hold = 16;
        g->state = 1;
        break;
    }
}

// ---- 43: stretch and shake the defender ----

struct StretchShake {
    u8 state;
    s32 repeats;
    s32 height;
    MoveAnimSystem *system;
    Picture picture;
    AnimMover scale;
    AnimMover shake;
};

// True once the scale has ended.
bool StepStretchShake(StretchShake *s)
{
    CreatureSprite *sprite = s->picture.sprite;
    // The shake is applied from the resting position, and the anchor comes last because it settles
    // Y for the scale just set. The shake's own end is ignored: the scale alone decides when a leg
    // is over, and the shake is not restarted for later legs.
    AnimMover_UpdateShakeCreatureSprite(&s->shake, s->picture.x, s->picture.y, sprite);
    s32 moved = AnimMover_UpdateScaleXYCreatureSprite(&s->scale, sprite);
    MoveAnim_AnchorCreatureSpriteY(sprite, s->picture.y, s->height, s->scale.w[4], 0);
    return moved == 0;
}

void RunStretchShake(SysTask *task, void *block)
{
    auto *s = static_cast<StretchShake *>(block);
    switch (s->state) {
    case 0:
        // X narrows from 10 to 7 while Y stretches from 10 to 30, over a base of 10. State 2 swaps
        // both pairs to undo it, in 3 steps instead of 4. Both states also take their first step
        // at once.
        AnimMover_InitScaleXY(&s->scale, 10, 7, 10, 30, 10, 4);
        StepStretchShake(s);
        s->state = 1;
        break;
    case 1:
        if (StepStretchShake(s)) {
            s->state = 2;
        }
        break;
    case 2:
        AnimMover_InitScaleXY(&s->scale, 7, 10, 30, 10, 10, 3);
        StepStretchShake(s);
        s->state = 3;
        break;
    case 3:
        if (StepStretchShake(s)) {
            // Counted after a stretch and its return, so a repeat begins at normal size. With the
            // creator's value of 1 the count reaches 0 here and the motion ends after one round.
            s->repeats--;
            s->state = s->repeats <= 0 ? 4 : 0;
        }
        break;
    default:
        SetXY(s->picture.sprite, s->picture.x, s->picture.y);
        SetScale(s->picture.sprite, 256, 256);
        Finish(task, s, s->system);
        break;
    }
}

// ---- 47: shake and lunge; 48: knock back ----

struct Lunge {
    u8 state;
    s32 hold;
    // Signed distance from home to the far point, already mirrored for the battler's side; the way
    // back uses the same pair from the other end.
    s16 dx;
    s16 dy;
    MoveAnimSystem *system;
    Picture picture;
    AnimMover mover;
};

// Shakes at home, moves out by dx and dy in 4 steps, holds, and comes back in 4. The return line
// starts from the computed far point, not from the sprite's current attributes.
void RunShakeLunge(SysTask *task, void *block)
{
    auto *l = static_cast<Lunge *>(block);
    CreatureSprite *sprite = l->picture.sprite;
    const s16 x = l->picture.x;
    const s16 y = l->picture.y;
    switch (l->state) {
    case 0:
        AnimMover_InitShake(&l->mover, 4, 0, 1, 4);
        l->state = 1;
        break;
    case 1:
        if (AnimMover_UpdateShakeCreatureSprite(&l->mover, x, y, sprite) == 0) {
            AnimMover_InitLinear(&l->mover, x, static_cast<s16>(x + l->dx), y, static_cast<s16>(y + l->dy), 4);
            l->state = 2;
        }
        break;
    case 2:
        if (AnimMover_UpdateLinearCreatureSprite(&l->mover, sprite) == 0) {
            l->hold = 8;
            l->state = 3;
        }
        break;
    case 3:
        if (HoldDone(&l->hold)) {
            AnimMover_InitLinear(&l->mover, static_cast<s16>(x + l->dx), x, static_cast<s16>(y + l->dy), y, 4);
            l->state = 4;
        }
        break;
    case 4:
        if (AnimMover_UpdateLinearCreatureSprite(&l->mover, sprite) == 0) {
            l->state = 5;
        }
        break;
    default:
        SetXY(sprite, x, y);
        Finish(task, l, l->system);
        break;
    }
}

// The same record as the lunge, with the shake at the far point instead of at home and no hold.
void RunKnockBack(SysTask *task, void *block)
{
    auto *l = static_cast<Lunge *>(block);
    CreatureSprite *sprite = l->picture.sprite;
    const s16 x = l->picture.x;
    const s16 y = l->picture.y;
    switch (l->state) {
    case 0:
        AnimMover_InitLinear(&l->mover, x, static_cast<s16>(x + l->dx), y, static_cast<s16>(y + l->dy), 4);
        l->state = 1;
        break;
    case 1:
        if (AnimMover_UpdateLinearCreatureSprite(&l->mover, sprite) == 0) {
            AnimMover_InitShake(&l->mover, 4, 0, 1, 4);
            l->state = 2;
        }
        break;
    case 2:
        if (AnimMover_UpdateShake(&l->mover) != 0) {
            // Added to the picture's current position, because it now stands dx and dy away from
            // home; the shake update used by the lunge would pull it back to the resting point.
            CreatureSprite_AddToAttribute(sprite, CREATURE_SPRITE_X, l->mover.x);
            CreatureSprite_AddToAttribute(sprite, CREATURE_SPRITE_Y, l->mover.y);
        } else {
            // Starts from the exact far point, which drops any offset the shake may have left.
            AnimMover_InitLinear(&l->mover, static_cast<s16>(x + l->dx), x, static_cast<s16>(y + l->dy), y, 4);
            l->state = 3;
        }
        break;
    case 3:
        if (AnimMover_UpdateLinearCreatureSprite(&l->mover, sprite) == 0) {
            l->state = 4;
        }
        break;
    default:
        SetXY(sprite, x, y);
        Finish(task, l, l->system);
        break;
    }
}

// ---- 71: run around ----

struct RunAroundRecord {
    u8 state;
    u8 leg;
    u8 changePicture;
    // End X of the current leg, kept so that StepLeg can place the picture exactly there once the
    // line is done.
    s16 target;
    s32 sign;
    s16 startZ;
    s16 attackerHomeX;
    s16 legTwoY;
    MoveAnimSystem *system;
    Picture picture;
    AnimMover mover;
    PictureChangeRecord change;
};

// Sets up one of three 15-step legs: out past one screen edge, across to beyond the other edge at
// legTwoY, then home. 335 and -80 both lie outside the 256-pixel screen. Z changes with each leg,
// 10 on the leg towards 335 and -650 on the one towards -80, and returns to its starting value for
// the last. Later legs begin at the sprite's current X, which StepLeg has set to the previous
// target.
void SetUpLeg(RunAroundRecord *r)
{
    const bool player = r->sign > 0;
    s16 target = 0;
    s16 y = r->picture.y;
    s32 z = r->startZ;
    switch (r->leg) {
    case 0:
        target = player ? 335 : -80;
        z = player ? 10 : -650;
        break;
    case 1:
        target = player ? -80 : 335;
        y = r->legTwoY;
        z = player ? -650 : 10;
        break;
    default:
        target = r->attackerHomeX;
        break;
    }
    CreatureSprite *sprite = r->picture.sprite;
    s16 from = r->leg == 0 ? r->picture.x : static_cast<s16>(CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_X));
    AnimMover_InitLinear(&r->mover, from, target, y, y, 15);
    r->target = target;
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_Z, z);
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SHADOW_Y_FOLLOWS, 1);
}

void StepLeg(RunAroundRecord *r)
{
    if (AnimMover_UpdateLinearCreatureSprite(&r->mover, r->picture.sprite) != 0) {
        return;
    }
    // The line's fifteenths can fall a pixel short of the edge or home.
    CreatureSprite_SetAttribute(r->picture.sprite, CREATURE_SPRITE_X, r->target);
    r->leg++;
    // The picture is exchanged after leg 0 and restored after leg 1, at moments when it stands
    // beyond a screen edge and the change cannot be seen. The change record is filled afresh
    // before each of the two.
    if (r->leg <= 2 && r->changePicture != 0) {
        const u32 heapId = MoveAnim_GetHeapId(r->system);
        MoveAnim_FillPictureChange(r->system, &r->change, 3);
        if (r->leg == 1) {
            CreatureSpriteData_SetFromSourceOtherSide(&r->change, heapId);
        } else {
            CreatureSpriteData_Restore(&r->change, heapId);
        }
    }
    r->state = r->leg > 2 ? 2 : 0;
}

void RunRunAround(SysTask *task, void *block)
{
    auto *r = static_cast<RunAroundRecord *>(block);
    switch (r->state) {
    case 0:
        SetUpLeg(r);
        // State must be set before StepLeg, which overwrites it when a leg ends; the other order
        // would lose that change.
        r->state = 1;
        StepLeg(r);
        break;
    case 1:
        StepLeg(r);
        break;
    default:
        CreatureSprite_SetAttribute(r->picture.sprite, CREATURE_SPRITE_SHADOW_Y_FOLLOWS, 0);
        Finish(task, r, r->system);
        break;
    }
}

} // namespace

void MoveEffect_RearBack(MoveAnimSystem *system)
{
    const u32 attacker = MoveAnim_GetAttacker(system);
    const u32 defender = MoveAnim_GetDefender(system);
    auto *r = NewPictureRecord<RearBack>(system, attacker);
    if (r == nullptr) {
        return;
    }
    const s32 s = MoveAnim_GetFacingSign(system, attacker);
    AnimMover_InitLinear(&r->offset, 0, -32, 0, 0, 3);
    // Multiplying the step by the facing sign mirrors the slide: with -1, 0 to -32 becomes 0 to
    // 32. The angle step below is mirrored the same way, so slide and tilt keep matching.
    r->offset.w[1] *= s;
    AnimValue_Init(&r->angle, 0, 3640, 8);
    r->angle.step *= s;
    const u32 sideA = MoveAnim_GetBattlerSide(system, attacker);
    const u32 sideD = MoveAnim_GetBattlerSide(system, defender);
    // The rotation centre normally follows the defender's facing. When both battlers share a side,
    // a fixed value for that side replaces it: -40 for side 3, 40 for side 4.
    s32 centreX = 40 * MoveAnim_GetFacingSign(system, defender);
    if (sideA == sideD && sideA == static_cast<u32>(kPlayerSide)) {
        centreX = -40;
    } else if (sideA == sideD && sideA == 4) {
        centreX = 40;
    }
    CreatureSprite_SetAttribute(r->picture.sprite, CREATURE_SPRITE_ROTATION_CENTER_X, centreX);
    CreatureSprite_SetAttribute(r->picture.sprite, CREATURE_SPRITE_ROTATION_CENTER_Y, 40);
    motion::Start(system, RunRearBack, r);
}

void MoveEffect_WobbleSwings(MoveAnimSystem *system)
{
    const u32 attacker = MoveAnim_GetAttacker(system);
    const u32 battler = MoveAnim_GetArg(system, 0) != 0 ? MoveAnim_GetDefender(system) : attacker;
    auto *w = NewPictureRecord<Wobble>(system, battler);
    if (w == nullptr) {
        return;
    }
    CreatureSprite_SetAttribute(w->picture.sprite, CREATURE_SPRITE_ROTATION_CENTER_Y, 50);
    // The side comes from the attacker even when the defender swings.
    w->sideFlag = MoveAnim_GetFacingSign(system, attacker) != 1 ? 1 : 0;
    SetUpSwing(w);
    motion::Start(system, RunWobble, w);
}

void MoveEffect_BobAttacker(MoveAnimSystem *system)
{
    auto *b = NewPictureRecord<Bob>(system, MoveAnim_GetAttacker(system));
    if (b == nullptr) {
        return;
    }
    motion::Start(system, RunBob, b);
}

void MoveEffect_OrbitDashPush(MoveAnimSystem *system)
{
    const u32 attacker = MoveAnim_GetAttacker(system);
    Picture a {};
    Picture d {};
    // Both pictures are required before the record is allocated; if either is missing, neither
    // battler moves.
    if (!TakePicture(system, attacker, &a) || !TakePicture(system, MoveAnim_GetDefender(system), &d)) {
        return;
    }
    auto *o = motion::NewRecord<OrbitDash>(system);
    if (o == nullptr) {
        return;
    }
    o->system = system;
    o->attacker = a;
    o->defender = d;
    o->sign = MoveAnim_GetFacingSign(system, attacker);
    motion::Start(system, RunOrbitDash, o);
}

void MoveEffect_GrowAttacker(MoveAnimSystem *system)
{
    const u32 attacker = MoveAnim_GetAttacker(system);
    auto *g = NewPictureRecord<Grow>(system, attacker);
    if (g == nullptr) {
        return;
    }
    g->height = MoveAnim_GetBattlerHeight(system, attacker);
    AnimMover_InitScale(&g->scale, 10, 10, 15, 8);
    g->hold = 4;
    motion::Start(system, RunGrow, g);
}

void MoveEffect_StretchShakeDefender(MoveAnimSystem *system)
{
    const u32 defender = MoveAnim_GetDefender(system);
    auto *s = NewPictureRecord<StretchShake>(system, defender);
    if (s == nullptr) {
        return;
    }
    s->height = MoveAnim_GetBattlerHeight(system, defender);
    s->repeats = 1;
    AnimMover_InitShake(&s->shake, 2, 0, 1, 2);
    motion::Start(system, RunStretchShake, s);
}

void MoveEffect_ShakeLungeAttacker(MoveAnimSystem *system)
{
    const u32 attacker = MoveAnim_GetAttacker(system);
    auto *l = NewPictureRecord<Lunge>(system, attacker);
    if (l == nullptr) {
        return;
    }
    l->dx = static_cast<s16>(40 * MoveAnim_GetFacingSign(system, attacker));
    // The vertical distance uses the side sign and the horizontal one the facing sign, two
    // separate values. With both at 1 the attacker lunges by 40 and -7.
    l->dy = static_cast<s16>(-7 * MoveAnim_GetSideSign(system, attacker));
    motion::Start(system, RunShakeLunge, l);
}

void MoveEffect_KnockBackDefender(MoveAnimSystem *system)
{
    const u32 defender = MoveAnim_GetDefender(system);
    auto *l = NewPictureRecord<Lunge>(system, defender);
    if (l == nullptr) {
        return;
    }
    // The minus sign sends the defender against its own facing: with both signs at 1 it is knocked
    // to x - 40, y + 16.
    l->dx = static_cast<s16>(-40 * MoveAnim_GetFacingSign(system, defender));
    l->dy = static_cast<s16>(16 * MoveAnim_GetSideSign(system, defender));
    motion::Start(system, RunKnockBack, l);
}

void MoveEffect_RunAround(MoveAnimSystem *system)
{
    BattlerSpriteEntry entries[4] {};
    u32 count = 0;
    // Argument 0 selects the sprites to collect, and just the first entry is moved. An empty
    // result or a null first sprite starts no task.
    MoveAnim_CollectBattlerSprites(system, MoveAnim_GetArg(system, 0), entries, &count);
    if (count == 0 || entries[0].sprite == nullptr) {
        return;
    }
    auto *r = motion::NewRecord<RunAroundRecord>(system);
    if (r == nullptr) {
        return;
    }
    const u32 attacker = MoveAnim_GetAttacker(system);
    const u32 defender = MoveAnim_GetDefender(system);
    r->system = system;
    r->picture.sprite = entries[0].sprite;
    r->picture.x = static_cast<s16>(CreatureSprite_GetAttribute(entries[0].sprite, CREATURE_SPRITE_X));
    r->picture.y = static_cast<s16>(CreatureSprite_GetAttribute(entries[0].sprite, CREATURE_SPRITE_Y));
    r->startZ = static_cast<s16>(CreatureSprite_GetAttribute(entries[0].sprite, CREATURE_SPRITE_Z));
    const u32 sideA = MoveAnim_GetBattlerSide(system, attacker);
    r->sign = sideA == static_cast<u32>(kPlayerSide) ? 1 : -1;
    ScreenPos homeA {};
    ScreenPos homeD {};
    MoveAnim_GetBattlerScreenPos(system, attacker, &homeA);
    MoveAnim_GetBattlerScreenPos(system, defender, &homeD);
    r->attackerHomeX = homeA.x;
    // Shifts the picture's own Y by the distance between the two home positions, so its offset
    // from home is kept. With a picture at 118, the attacker's home at 112 and the defender's at
    // 48, the second leg runs at 54.
    r->legTwoY = static_cast<s16>(r->picture.y + homeD.y - homeA.y);
    // Between battlers on the same side the picture is left as it is for the whole run.
    r->changePicture = sideA != MoveAnim_GetBattlerSide(system, defender) ? 1 : 0;
    motion::Start(system, RunRunAround, r);
}
