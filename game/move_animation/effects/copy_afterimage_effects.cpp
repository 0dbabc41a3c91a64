/*
 * Plays move effects that show sprite copies of a battler beside or in place of its creature
 * sprite. A MoveEffect function checks that the sprites it needs exist, fills a record with home
 * positions and movers, and hands it to a task; a missing sprite means that nothing starts. The
 * task's Run function is called once a frame, steps the movers, writes positions, scales and blend
 * weights, and ends through Finish. Most of them move through a small state field and draw through
 * the system's own sprite manager. The copyfx helpers at the end are shared: blend fades, tinted
 * palettes and the sprite checks.
 */
#include "game/data/creature/creature_picture.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/effects/battler_motion_effects.h"
#include "game/move_animation/effects/copy_effects.h"
#include "game/move_animation/move_anim_support.h"
#include "game/system/files/archive.h"

#include "fx/fx_trig.h"
#include "renderer2d/renderer_core.h"

namespace {

using motion::Finish;
using motion::NewRecord;
using motion::Start;

s32 Cx(const CreatureSprite *s) { return CreatureSprite_GetAttribute(s, CREATURE_SPRITE_X); }
s32 Cy(const CreatureSprite *s) { return CreatureSprite_GetAttribute(s, CREATURE_SPRITE_Y); }
// Creature sprites keep elevation apart from Y, while sprite handles do not, so a copy is placed
// at Y minus this value.
s32 Height(const CreatureSprite *s) { return CreatureSprite_GetAttribute(s, CREATURE_SPRITE_ELEVATION); }
void SetXY(CreatureSprite *s, s32 x, s32 y)
{
    CreatureSprite_SetAttribute(s, CREATURE_SPRITE_X, x);
    CreatureSprite_SetAttribute(s, CREATURE_SPRITE_Y, y);
}
void Place(SpriteHandle *h, s32 x, s32 y) { SpriteHandle_SetPosition(h, static_cast<s16>(x), static_cast<s16>(y)); }

// Object mode 1 makes the hardware blend the sprite with what lies behind it. The double-size
// affine mode gives a scaled picture a larger area, so that its edges are not cut off.
void Translucent(SpriteHandle *h, u16 listPriority, u8 oamPriority, bool affine)
{
    SpriteHandle_SetObjMode(h, 1);
    SpriteHandle_SetPriority(h, listPriority);
    SpriteHandle_SetOamPriority(h, oamPriority);
    if (affine) {
        SpriteHandle_SetAffineMode(h, RENDERER_AFFINE_DOUBLE);
    }
}

// ---- 8: orbit with two afterimages ----

struct Orbit {
    // x and y are the attacker's position before the effect. It is kept because the orbit writes
    // over the sprite's own.
    MoveAnimSystem *system;
    CreatureSprite *attacker;
    s16 x;
    s16 y;
    AnimMover orbit;
    AnimMoverGroup group;
};

void RunOrbit(SysTask *task, void *block)
{
    auto *o = static_cast<Orbit *>(block);
    // The circle is centred 8 below the home position. Both updates run before the test, so
    // neither the attacker nor the trailing copies stall while the other finishes.
    s32 moving = AnimMover_UpdateCircleCreatureSprite(&o->orbit, o->x, static_cast<s16>(o->y + 8), o->attacker);
    s32 trailing = AnimMoverGroup_Update(&o->group);
    copyfx::UpdateOwnSprites(o->system);
    if (moving == 0 && trailing == 0) {
        // The attacker may stop away from its start, so it is set back exactly.
        SetXY(o->attacker, o->x, o->y);
        Finish(task, o, o->system);
    }
}

// ---- 11: the defender wobbles under a stretched copy ----

struct Wobble {
    // x, y and h are the defender's home position and elevation. jitter switches between 1 and -1.
    MoveAnimSystem *system;
    CreatureSprite *defender;
    SpriteHandle *copy;
    s16 x;
    s16 y;
    s16 h;
    u8 state;
    s8 jitter;
    AnimMover shake;
    AnimMover scale;
};

// Moves the defender and its copy by the same shake; the copy is also raised by the elevation. The
// jitter makes the width flutter: a scale of 1.0 is drawn as 1.1 on one frame and 0.9 on the next.
// The result is true when the scale has finished; the shake's own end is not looked at.
bool WobbleFrame(Wobble *w)
{
    AnimMover_UpdateShake(&w->shake);
    s32 running = AnimMover_UpdateScaleXY(&w->scale);
    SetXY(w->defender, w->x + w->shake.x, w->y + w->shake.y);
    Place(w->copy, w->x + w->shake.x, w->y - w->h + w->shake.y);
    float sx = 0;
    float sy = 0;
    AnimMover_GetScaleFloat(&w->scale, &sx, &sy);
    SpriteHandle_SetAffineScale(w->copy, sx + 0.1f * w->jitter, sy);
    w->jitter = static_cast<s8>(-w->jitter);
    return running == 0;
}

void RunWobble(SysTask *task, void *block)
{
    auto *w = static_cast<Wobble *>(block);
    switch (w->state) {
    case 0:
        if (WobbleFrame(w)) {
            // Same start and end pairs as in MoveEffect_WobbleStretchDefender, but swapped: the
            // copy goes from 1.2 x 1.5 back to 1.0 x 1.0, in 4 frames instead of 7.
            AnimMover_InitScaleXY(&w->scale, 12, 10, 15, 10, 10, 4);
            w->state = 1;
        }
        break;
    case 1:
        if (WobbleFrame(w)) {
            // The shake may have left an offset, so the defender goes back to its home position
            // before the task ends.
            SetXY(w->defender, w->x, w->y);
            w->state = 2;
        }
        break;
    default:
        Finish(task, w, w->system);
        return;
    }
    copyfx::UpdateOwnSprites(w->system);
}

// ---- 17: a copy fades in large and shrinks ----

struct FadeShrink {
    // mirror is -1 in contests and 1 elsewhere; it is multiplied into the x scale, which flips the
    // copy.
    MoveAnimSystem *system;
    SpriteHandle *copy;
    u8 state;
    s32 hold;
    float mirror;
    AnimValueFx value;
    AnimMover scale;
};

void RunFadeShrink(SysTask *task, void *block)
{
    auto *f = static_cast<FadeShrink *>(block);
    switch (f->state) {
    case 0:
        if (AnimValueFx_Update(&f->value) != 0) {
            // The weights always add up to 31: a value of 4 gives 4 and 27, and the last value of
            // 16 gives 16 and 15.
            MoveAnim_SetBlendWeights(f->value.value, 31 - f->value.value);
        } else {
            f->hold = 32;
            f->state = 1;
        }
        break;
    case 1:
        if (motion::HoldDone(&f->hold)) {
            f->state = 2;
        }
        break;
    case 2:
        // Shrinks from 1.4 to 1.0. When the mover has finished, the copy is hidden and the task
        // ends on the next call.
        if (AnimMover_UpdateScale(&f->scale) != 0) {
            float sx = 0;
            float sy = 0;
            AnimMover_GetScaleFloat(&f->scale, &sx, &sy);
            SpriteHandle_SetAffineScale(f->copy, f->mirror * sx, sy);
        } else {
            SpriteHandle_SetDrawFlag(f->copy, 0);
            f->state = 3;
        }
        break;
    default:
        Finish(task, f, f->system);
        return;
    }
    copyfx::UpdateOwnSprites(f->system);
}

// ---- 18: the defender shakes and darkens ----

struct Darken {
    // paired is set for two combinations of battler types. The creature sprite is then hidden, and
    // the copy shakes and darkens in its place.
    MoveAnimSystem *system;
    CreatureSprite *defender;
    SpriteHandle *copy; // own sprite 1 when paired
    u32 defenderBattler;
    s16 x;
    s16 y;
    s16 h;
    u8 state;
    bool paired;
    s32 palette;
    AnimMover shake;
};

// Both are moved, although in the paired case the creature sprite is normally hidden, so that it
// is in the right place when it shows again.
void DarkenFrame(Darken *d)
{
    AnimMover_UpdateShake(&d->shake);
    SetXY(d->defender, d->x + d->shake.x, d->y + d->shake.y);
    if (d->paired) {
        Place(d->copy, d->x + d->shake.x, d->y - d->h + d->shake.y);
    }
}

void FadeCopyPalette(Darken *d, u8 from, u8 to)
{
    PaletteData *palettes = MoveAnim_GetPaletteData(d->system);
    // The fade takes a bit mask of palettes: palette 3 gives 0x0008. A palette of -1 must not
    // reach the shift.
    if (d->paired && palettes != nullptr && d->palette >= 0) {
        PaletteData_StartFade(palettes, 1u << PALETTE_KIND_MAIN_OBJ, static_cast<u16>(1u << d->palette), 0, from, to, 0);
    }
}

void RunDarken(SysTask *task, void *block)
{
    auto *d = static_cast<Darken *>(block);
    switch (d->state) {
    case 0:
        DarkenFrame(d);
        // The fade to 16 was started by MoveEffect_ShakeDarkenDefender. Once it is over, the one
        // back to 0 starts here for the sprite and the copy together.
        if (!CreatureSprite_IsFading(d->defender)) {
            CreatureSprite_StartFade(d->defender, 16, 0, 0, 0);
            FadeCopyPalette(d, 16, 0);
            d->state = 1;
        }
        break;
    case 1:
        DarkenFrame(d);
        if (!CreatureSprite_IsFading(d->defender)) {
            SetXY(d->defender, d->x, d->y);
            if (d->paired) {
                // The sprite is shown again only if the battler is not meant to be hidden, the
                // same test that guarded hiding it at the start.
                if (!MoveAnim_IsBattlerHidden(d->system, d->defenderBattler)) {
                    CreatureSprite_SetAttribute(d->defender, CREATURE_SPRITE_HIDDEN, 0);
                }
                Place(d->copy, d->x, d->y - d->h);
            }
            d->state = 2;
        }
        break;
    default:
        Finish(task, d, d->system);
        break;
    }
}

// ---- 23: the attacker vanishes, its copy circles ----

struct Vanish {
    // The orbit moves the copy while fade changes the blend weights; the two have lengths of their
    // own.
    MoveAnimSystem *system;
    CreatureSprite *attacker;
    SpriteHandle *copy;
    s16 x;
    s16 y;
    u8 state;
    s32 hold;
    AnimMover orbit;
    copyfx::Fade fade;
};

void RunVanish(SysTask *task, void *block)
{
    auto *v = static_cast<Vanish *>(block);
    // Stepped on each call before the states look at it. State 1 restarts the fade, which clears
    // its done flag, so state 2 can only see the end of the new one and not that of the first.
    const bool fadeDone = copyfx::StepFade(&v->fade);
    switch (v->state) {
    case 0:
        if (AnimMover_UpdateCircleSpriteHandle(&v->orbit, v->x, v->y, v->copy) == 0) {
            v->hold = 16;
            v->state = 1;
        }
        break;
    case 1:
        if (motion::HoldDone(&v->hold)) {
            // Reverses the first fade, which ran from 16 and 0 to 0 and 16.
            copyfx::StartFade(&v->fade, 0, 16, 16, 0, 32);
            v->state = 2;
        }
        break;
    case 2:
        if (fadeDone) {
            SpriteHandle_SetDrawFlag(v->copy, 1);
            CreatureSprite_SetAttribute(v->attacker, CREATURE_SPRITE_HIDDEN, 0);
            v->state = 3;
        }
        break;
    default:
        Finish(task, v, v->system);
        return;
    }
    copyfx::UpdateOwnSprites(v->system);
}

// ---- 32: the attacker's copy stretches away, the defender's drops in ----

struct Teleport {
    // s[0] is the attacker's copy and s[1] the defender's. s[2] and s[3] are shown along with them
    // only for battler types 2 and 5. sub and counter belong to the phase functions and are reset
    // before either phase begins.
    MoveAnimSystem *system;
    SpriteHandle *s[4];
    u8 state;
    u8 sub;
    s32 hold;
    s32 counter;
    s32 y0;
    s32 height;
    float mirrorA;
    float mirrorD;
    u8 attackerType;
    u8 defenderType;
    AnimMover scale;
    AnimMover uniform;
    AnimMover line;
    copyfx::Fade fade;
};

// mirror goes into the x scale alone: -1 turns the picture left to right and leaves the height as
// it is.
void ApplyScale(SpriteHandle *h, const AnimMover *scale, float mirror)
{
    float sx = 0;
    float sy = 0;
    AnimMover_GetScaleFloat(scale, &sx, &sy);
    SpriteHandle_SetAffineScale(h, mirror * sx, sy);
}

// Mixes colour 0 at strength 8 into the one palette the sprite uses. The index is tested first,
// because a negative one cannot be shifted into a mask.
void HalfDark(Teleport *t, SpriteHandle *h)
{
    PaletteData *palettes = MoveAnim_GetPaletteData(t->system);
    s32 palette = MoveAnim_GetSpritePaletteIndex(h);
    if (palettes != nullptr && palette >= 0) {
        PaletteData_BlendPalettes(palettes, PALETTE_KIND_MAIN_OBJ, static_cast<u16>(1u << palette), 8, 0);
    }
}

// First the copy grows taller, then it narrows at full height until it is gone. The result is true
// on the call that hides it.
bool TeleportPhaseA(Teleport *t)
{
    if (t->sub == 0) {
        AnimMover_UpdateScaleXY(&t->scale);
        ApplyScale(t->s[0], &t->scale, t->mirrorA);
        // Scaling works around the sprite's centre, so Y is corrected after each new scale; the
        // scale mover has to be updated before this call.
        MoveAnim_AnchorSpriteHandleY(t->s[0], t->y0, t->height, t->scale.y, 0);
        // counter starts at 6 and the test is below 0, so this part takes seven calls.
        if (--t->counter < 0) {
            AnimMover_InitScaleXY(&t->scale, 10, 1, 20, 20, 10, 4);
            t->sub = 1;
        }
        return false;
    }
    AnimMover_UpdateScaleXY(&t->scale);
    if (AnimMover_UpdateScale(&t->uniform) != 0) {
        // The width comes from the uniform mover, which runs from 1.0 to 0.1, while the height
        // stays with the other mover at 2.0. The end of the uniform mover also ends the phase.
        t->scale.x = t->uniform.x;
        ApplyScale(t->s[0], &t->scale, t->mirrorA);
        MoveAnim_AnchorSpriteHandleY(t->s[0], t->y0, t->height, t->scale.y, 0);
        return false;
    }
    SpriteHandle_SetDrawFlag(t->s[2], 0);
    SpriteHandle_SetDrawFlag(t->s[0], 0);
    return true;
}

// First the copy only drops, then its stretch goes back to normal. Together with the one update
// made in state 3, the seven calls here match the 8 frames the line was set up with.
bool TeleportPhaseB(Teleport *t)
{
    if (t->sub == 0) {
        AnimMover_UpdateLinearSpriteHandle(&t->line, t->s[1]);
        if (--t->counter < 0) {
            t->sub = 1;
        }
        return false;
    }
    AnimMover_UpdateLinearSpriteHandle(&t->line, t->s[1]);
    if (AnimMover_UpdateScaleXY(&t->scale) != 0) {
        ApplyScale(t->s[1], &t->scale, t->mirrorD);
        return false;
    }
    return true;
}

void RunTeleport(SysTask *task, void *block)
{
    auto *t = static_cast<Teleport *>(block);
    // Stepped before the states, as in RunVanish: a fade started in a state is first seen running
    // on the next call.
    const bool fadeDone = copyfx::StepFade(&t->fade);
    switch (t->state) {
    case 0:
        MoveAnim_SetSpriteBlend(t->system, 0, 16);
        copyfx::StartFade(&t->fade, 0, 8, 16, 8, 8);
        t->state = 1;
        break;
    case 1:
        if (fadeDone) {
            // The attacker's copy is set to grow from 1.0 to 2.0 in height with its width
            // unchanged.
            AnimMover_InitScaleXY(&t->scale, 10, 10, 10, 20, 10, 8);
            AnimMover_InitScale(&t->uniform, 10, 10, 1, 4);
            t->counter = 6;
            t->sub = 0;
            // Types 2 and 5 are shown with a second sprite beside the copy.
            SpriteHandle_SetDrawFlag(t->s[2], t->attackerType == 2 || t->attackerType == 5 ? 1 : 0);
            SpriteHandle_SetDrawFlag(t->s[0], 1);
            // The scale is applied once before the sprite is first drawn, so that it does not
            // appear with an older one.
            ApplyScale(t->s[0], &t->scale, t->mirrorA);
            HalfDark(t, t->s[0]);
            t->state = 2;
        }
        break;
    case 2:
        if (TeleportPhaseA(t)) {
            t->hold = 2;
            t->state = 3;
        }
        break;
    case 3:
        if (motion::HoldDone(&t->hold)) {
            s16 x1 = 0;
            s16 y1 = 0;
            // The position set by MoveEffect_StretchTeleport is where the drop ends; it starts 64
            // above that. With y1 at 60 the line runs from -4 to 60.
            SpriteHandle_GetPosition(t->s[1], &x1, &y1);
            AnimMover_InitLinear(&t->line, x1, x1, static_cast<s16>(y1 - 64), y1, 8);
            AnimMover_InitScaleXY(&t->scale, 2, 10, 20, 10, 10, 8);
            ApplyScale(t->s[1], &t->scale, t->mirrorD);
            // Puts the copy on its line before it is shown, otherwise it would appear at the
            // landing point for a frame.
            AnimMover_UpdateLinearSpriteHandle(&t->line, t->s[1]);
            t->counter = 6;
            t->sub = 0;
            SpriteHandle_SetDrawFlag(t->s[3], t->defenderType == 2 || t->defenderType == 5 ? 1 : 0);
            SpriteHandle_SetDrawFlag(t->s[1], 1);
            HalfDark(t, t->s[1]);
            t->state = 4;
        }
        break;
    case 4:
        if (TeleportPhaseB(t)) {
            // Reverses the fade of state 0: from 8 and 8 back to 0 and 16.
            copyfx::StartFade(&t->fade, 8, 0, 8, 16, 8);
            t->state = 5;
        }
        break;
    case 5:
        if (fadeDone) {
            t->state = 6;
        }
        break;
    default:
        // The system is read out of t here, before Finish; t is not used afterwards.
        copyfx::UpdateOwnSprites(t->system);
        Finish(task, t, t->system);
        return;
    }
    copyfx::UpdateOwnSprites(t->system);
}

// ---- 46: one script sprite flies forward ----

struct Fly {
    // slot is the sprite's index in the system's script sprites, needed to clear that entry at the
    // end.
    MoveAnimSystem *system;
    SpriteHandle *sprite;
    u32 slot;
    AnimMover line;
};

void RunFly(SysTask *task, void *block)
{
    auto *f = static_cast<Fly *>(block);
    s32 moving = AnimMover_UpdateLinearSpriteHandle(&f->line, f->sprite);
    // This sprite belongs to the script and not to the own sprites, so the first sprite manager is
    // the one to update.
    SpriteManager *first = MoveAnim_GetFirstSpriteManager(f->system);
    if (first != nullptr) {
        SpriteSystem_UpdateSprites(first);
    }
    if (moving == 0) {
        // This effect owns the sprite from its start. The slot is cleared with the delete, so that
        // the script is not left with a dead pointer.
        SpriteHandle_Delete(f->sprite);
        f->system->sprites[f->slot] = nullptr;
        Finish(task, f, f->system);
    }
}

// ---- 59: the attacker dashes with two grey afterimages ----

struct Dash {
    // yc is y minus the elevation, the line on which the copies run. movers[0] drives the
    // attacker, the other two drive the copies.
    MoveAnimSystem *system;
    CreatureSprite *attacker;
    SpriteHandle *copies[2];
    s16 x;
    s16 y;
    s16 yc;
    u8 state;
    u8 pass;
    AnimMover movers[3];
};

void RunDash(SysTask *task, void *block)
{
    auto *d = static_cast<Dash *>(block);
    switch (d->state) {
    // Sets up one leg: x to x + 48 on the first pass, back again on the second. For x 100 that is
    // 100 to 148 and back. The attacker takes 3 frames, the copies 6 and then 8 or 9, which is
    // what makes them trail.
    case 0: {
        const s16 from = d->pass == 0 ? d->x : static_cast<s16>(d->x + 48);
        const s16 to = d->pass == 0 ? static_cast<s16>(d->x + 48) : d->x;
        const u16 lastFrames = d->pass == 0 ? 8 : 9;
        AnimMover_InitLinear(&d->movers[0], from, to, d->y, d->y, 3);
        AnimMover_InitLinear(&d->movers[1], from, to, d->yc, d->yc, 6);
        AnimMover_InitLinear(&d->movers[2], from, to, d->yc, d->yc, lastFrames);
        d->pass++;
        d->state = 1;
        break;
    }
    case 1: {
        // The three results are stored first. Written directly into the condition, && would skip
        // the later movers as soon as one is still running.
        s32 a = AnimMover_UpdateLinearCreatureSprite(&d->movers[0], d->attacker);
        s32 b = AnimMover_UpdateLinearSpriteHandle(&d->movers[1], d->copies[0]);
        s32 c = AnimMover_UpdateLinearSpriteHandle(&d->movers[2], d->copies[1]);
        if (a == 0 && b == 0 && c == 0) {
            // pass was raised while the leg was set up, so 1 means the first leg has just ended
            // and the way back is still to come.
            d->state = d->pass == 1 ? 0 : 2;
        }
        break;
    }
    default:
        Finish(task, d, d->system);
        return;
    }
    SpriteHandle_TickAnimation(d->copies[0]);
    copyfx::UpdateOwnSprites(d->system);
}

// ---- 70: a copy fades in, whitens and squashes flat ----

// A palette blend toward white stepped by the effect itself (the palette
// blend task's steps), so that a delete leaves no task behind.
struct Whiten {
    bool active;
    u16 firstColor;
    u8 level;
    u8 endLevel;
    s8 step;
};

// s[0] is the copy that gets squashed; blends[0] whitens it and blends[1] whitens s[2]. started
// holds the blends back on the first call.
struct Squash {
    MoveAnimSystem *system;
    SpriteHandle *s[3];
    u8 state;
    u8 steps;
    bool started;
    s32 eva;
    s32 evb;
    float sx;
    float sy;
    float mirror;
    Whiten blends[2];
};

Whiten StartWhiten(SpriteHandle *h, u8 from, u8 to)
{
    const s32 palette = MoveAnim_GetSpritePaletteIndex(h);
    // Without a palette the blend is inactive from the start, which BlendDone reports as finished,
    // so RunSquash does not wait for it.
    if (palette < 0) {
        return {};
    }
    // firstColor counts colours: palette 2 starts at 32.
    return { true, static_cast<u16>(palette * 16), from, to, static_cast<s8>(from < to ? 1 : -1) };
}

void StepWhiten(MoveAnimSystem *system, Whiten *w)
{
    PaletteData *palettes = MoveAnim_GetPaletteData(system);
    if (!w->active) {
        return;
    }
    // The level still advances without palette data, so the effect comes to its end all the same.
    if (palettes != nullptr) {
        PaletteData_Blend(palettes, PALETTE_KIND_MAIN_OBJ, w->firstColor, 16, w->level, 0xFFFF);
    }
    // Compared after the blend, so the end level is painted too: 0 to 15 takes 16 calls.
    if (w->level == w->endLevel) {
        w->active = false;
        return;
    }
    w->level = static_cast<u8>(w->level + w->step);
}

bool BlendDone(const Whiten &w)
{
    return !w.active;
}

void RunSquash(SysTask *task, void *block)
{
    auto *q = static_cast<Squash *>(block);
    switch (q->state) {
    case 0:
        // Fifteen calls take the weights from 0 and 15 to 15 and 0. The squash starts only after
        // that, because the break leaves the state early.
        if (q->steps < 15) {
            q->steps++;
            MoveAnim_SetBlendWeights(++q->eva, --q->evb);
            break;
        }
        // What the height loses the width gains: 1.0 x 1.0 becomes 1.2 wide and 0.8 high. At a
        // height of about 0.2 the copy is hidden instead of being drawn thinner.
        q->sy -= 0.2f;
        q->sx += 0.2f;
        if (q->sy <= 0.2f) {
            SpriteHandle_SetDrawFlag(q->s[0], 0);
            q->state = 1;
        } else {
            SpriteHandle_SetAffineScale(q->s[0], q->mirror * q->sx, q->sy);
        }
        break;
    case 1:
        // Waits until s[2] is fully white, then blends it back from 15 to 0. The blend of s[0] is
        // dropped, since that copy is hidden by now.
        if (BlendDone(q->blends[1])) {
            q->blends[0] = {};
            q->blends[1] = StartWhiten(q->s[2], 15, 0);
            q->state = 2;
        }
        break;
    default:
        if (BlendDone(q->blends[1])) {
            SpriteHandle_TickAnimation(q->s[1]);
            Finish(task, q, q->system);
            return;
        }
        break;
    }
    for (SpriteHandle *h : q->s) {
        SpriteHandle_TickAnimation(h);
    }
    copyfx::UpdateOwnSprites(q->system);
    // The blends first step on the frame after the creator's.
    if (q->started) {
        StepWhiten(q->system, &q->blends[0]);
        StepWhiten(q->system, &q->blends[1]);
    }
    q->started = true;
}

} // namespace

void MoveEffect_OrbitWithAfterimages(MoveAnimSystem *system)
{
    const u32 attacker = MoveAnim_GetAttacker(system);
    CreatureSprite *sprite = MoveAnim_GetCreatureSprite(system, attacker);
    // The script must have made the copies beforehand. Here and in the other starters the checks
    // come before the record is allocated, so leaving early has nothing to free.
    if (sprite == nullptr || !copyfx::HaveOwnSprites(system, 2)) {
        return;
    }
    auto *o = NewRecord<Orbit>(system);
    if (o == nullptr) {
        return;
    }
    const s32 s = MoveAnim_GetFacingSign(system, attacker);
    o->system = system;
    o->attacker = sprite;
    o->x = static_cast<s16>(Cx(sprite));
    o->y = static_cast<s16>(Cy(sprite));
    AnimMover_InitOrbit(&o->orbit, 1, 8);
    // Multiplying by the facing sign reverses the direction of the circle for the other side.
    o->orbit.w[2] *= s;
    AnimMover orbitTemplate {};
    // The copies circle with 10 where the attacker has 8, which makes them fall behind.
    AnimMover_InitOrbit(&orbitTemplate, 1, 10);
    orbitTemplate.w[2] *= s;
    SpriteHandle *a = MoveAnim_GetOwnSprite(system, 0);
    SpriteHandle *b = MoveAnim_GetOwnSprite(system, 1);
    Translucent(a, 100, 1, false);
    Translucent(b, 100, 1, false);
    MoveAnim_SetSpriteBlend(system, -1, -1);
    // The copies' centre has the elevation taken off, the attacker's in RunOrbit does not: sprite
    // handles have no elevation of their own.
    AnimMoverGroup_Init(&o->group, &orbitTemplate, AnimMover_UpdateCircle, o->x,
        static_cast<s16>(o->y + 8 - Height(sprite)), 2, 2, 0, a, b, nullptr, nullptr);
    Start(system, RunOrbit, o);
}

void MoveEffect_WobbleStretchDefender(MoveAnimSystem *system)
{
    CreatureSprite *sprite = MoveAnim_GetCreatureSprite(system, MoveAnim_GetDefender(system));
    if (sprite == nullptr || !copyfx::HaveOwnSprites(system, 1)) {
        return;
    }
    auto *w = NewRecord<Wobble>(system);
    if (w == nullptr) {
        return;
    }
    w->system = system;
    w->defender = sprite;
    w->copy = MoveAnim_GetOwnSprite(system, 0);
    w->x = static_cast<s16>(Cx(sprite));
    w->y = static_cast<s16>(Cy(sprite));
    w->h = static_cast<s16>(Height(sprite));
    // Must start as 1 or -1; from 0 the sign change would have no effect and the width would not
    // flutter.
    w->jitter = 1;
    AnimMover_InitShake(&w->shake, 2, 0, 1, 6);
    Translucent(w->copy, 100, 1, true);
    AnimMover_InitScaleXY(&w->scale, 10, 12, 10, 15, 10, 7);
    MoveAnim_SetSpriteBlend(system, 28, 15);
    Start(system, RunWobble, w);
}

void MoveEffect_FadeInShrinkSprite(MoveAnimSystem *system)
{
    if (!copyfx::HaveOwnSprites(system, 1)) {
        return;
    }
    auto *f = NewRecord<FadeShrink>(system);
    if (f == nullptr) {
        return;
    }
    f->system = system;
    f->copy = MoveAnim_GetOwnSprite(system, 0);
    f->mirror = MoveAnim_GetMode(system) == MOVE_ANIM_MODE_CONTEST ? -1.0f : 1.0f;
    SpriteHandle_SetObjMode(f->copy, 1);
    // Weights of 0 and 31 are where RunFadeShrink's blend begins, so the copy starts invisible.
    MoveAnim_SetSpriteBlend(system, 0, 31);
    SpriteHandle_SetAffineMode(f->copy, RENDERER_AFFINE_DOUBLE);
    // Same size as the first value of the shrink below, 14 / 10, so the copy does not jump when
    // the shrink starts.
    SpriteHandle_SetAffineScale(f->copy, f->mirror * 1.4f, 1.4f);
    SpriteHandle_SetPriority(f->copy, 100);
    SpriteHandle_SetOamPriority(f->copy, 1);
    AnimValueFx_Init(&f->value, 0, 16, 8);
    AnimMover_InitScale(&f->scale, 14, 10, 10, 8);
    Start(system, RunFadeShrink, f);
}

void MoveEffect_ShakeDarkenDefender(MoveAnimSystem *system)
{
    const u32 attacker = MoveAnim_GetAttacker(system);
    const u32 defender = MoveAnim_GetDefender(system);
    CreatureSprite *sprite = MoveAnim_GetCreatureSprite(system, defender);
    if (sprite == nullptr) {
        return;
    }
    const u8 ta = MoveAnim_ReadBattlerType(system, attacker);
    const u8 td = MoveAnim_ReadBattlerType(system, defender);
    // Only these two type combinations use the copy. For others own sprite 1 may be null, and the
    // effect works on the creature sprite alone.
    const bool paired = (ta == 2 && td == 4) || (ta == 5 && td == 3);
    SpriteHandle *copy = MoveAnim_GetOwnSprite(system, 1);
    if (paired && copy == nullptr) {
        return;
    }
    auto *d = NewRecord<Darken>(system);
    if (d == nullptr) {
        return;
    }
    d->system = system;
    d->defender = sprite;
    d->copy = copy;
    d->defenderBattler = defender;
    d->paired = paired;
    d->x = static_cast<s16>(Cx(sprite));
    d->y = static_cast<s16>(Cy(sprite));
    d->h = static_cast<s16>(Height(sprite));
    const s32 sd = MoveAnim_GetFacingSign(system, defender);
    AnimMover_InitShake(&d->shake, 4, 0, 1, 4);
    // Its outputs run 4, -sD, -4, sD, ...
    d->shake.x = static_cast<s16>(sd);
    CreatureSprite_StartFade(sprite, 0, 16, 0, 0);
    // -1 for an unpaired defender makes FadeCopyPalette do nothing.
    d->palette = paired ? MoveAnim_GetSpritePaletteIndex(copy) : -1;
    FadeCopyPalette(d, 0, 16);
    // The copy stands in for the sprite while it shakes. RunDarken undoes this under the same
    // test.
    if (paired && !MoveAnim_IsBattlerHidden(system, defender)) {
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_HIDDEN, 1);
    }
    Start(system, RunDarken, d);
}

void MoveEffect_VanishOrbitSprite(MoveAnimSystem *system)
{
    const u32 attacker = MoveAnim_GetAttacker(system);
    CreatureSprite *sprite = MoveAnim_GetCreatureSprite(system, attacker);
    if (sprite == nullptr || !copyfx::HaveOwnSprites(system, 1)) {
        return;
    }
    auto *v = NewRecord<Vanish>(system);
    if (v == nullptr) {
        return;
    }
    v->system = system;
    v->attacker = sprite;
    v->copy = MoveAnim_GetOwnSprite(system, 0);
    v->x = static_cast<s16>(Cx(sprite));
    // The same centre the attacker's own orbit would have, 8 below its position, with the
    // elevation taken off for a sprite handle.
    v->y = static_cast<s16>(Cy(sprite) + 8 - Height(sprite));
    SpriteHandle_SetObjMode(v->copy, 1);
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_HIDDEN, 1);
    AnimMover_InitOrbit(&v->orbit, 2, 16);
    v->orbit.w[2] *= MoveAnim_GetFacingSign(system, attacker);
    // Start values of the fade on the next line; both have to be changed together.
    MoveAnim_SetSpriteBlend(system, 16, 0);
    copyfx::StartFade(&v->fade, 16, 0, 0, 16, 32);
    Start(system, RunVanish, v);
    // The task has not run yet, so the own sprites are updated once here, after the creature
    // sprite was hidden.
    copyfx::UpdateOwnSprites(system);
}

void MoveEffect_StretchTeleport(MoveAnimSystem *system)
{
    const u32 attacker = MoveAnim_GetAttacker(system);
    const u32 defender = MoveAnim_GetDefender(system);
    CreatureSprite *a = MoveAnim_GetCreatureSprite(system, attacker);
    CreatureSprite *d = MoveAnim_GetCreatureSprite(system, defender);
    if (a == nullptr || d == nullptr || !copyfx::HaveOwnSprites(system, 4)) {
        return;
    }
    auto *t = NewRecord<Teleport>(system);
    if (t == nullptr) {
        return;
    }
    t->system = system;
    for (u32 i = 0; i < 4; i++) {
        t->s[i] = MoveAnim_GetOwnSprite(system, i);
        // All four stay hidden until RunTeleport reaches the phase that shows them.
        SpriteHandle_SetDrawFlag(t->s[i], 0);
    }
    Place(t->s[0], Cx(a), Cy(a) - Height(a));
    Place(t->s[1], Cx(d), Cy(d) - Height(d));
    SpriteHandle_SetAffineTranslation(t->s[1], 0, 40);
    Translucent(t->s[0], 100, 1, true);
    Translucent(t->s[1], 100, 1, true);
    t->mirrorA = MoveAnim_ShouldFlipInContest(system, 0) == 1 ? -1.0f : 1.0f;
    t->mirrorD = MoveAnim_ShouldFlipInContest(system, 1) == 1 ? -1.0f : 1.0f;
    t->y0 = Cy(a) - Height(a);
    t->height = MoveAnim_GetBattlerHeight(system, attacker);
    t->attackerType = MoveAnim_ReadBattlerType(system, attacker);
    t->defenderType = MoveAnim_ReadBattlerType(system, defender);
    // No fade is set up until the task's first state. Marking it done keeps the StepFade at the
    // top of that call from stepping an unset mover.
    t->fade.done = 1;
    Start(system, RunTeleport, t);
}

void MoveEffect_FlySideSprite(MoveAnimSystem *system)
{
    const u32 attacker = MoveAnim_GetAttacker(system);
    const bool player = MoveAnim_GetBattlerSide(system, attacker) == 3;
    // An attacker on side 3 uses script sprite 0, any other one sprite 1.
    const u32 flies = player ? 0 : 1;
    SpriteHandle *sprite = MoveAnim_GetSprite(system, flies);
    // The other one goes first, whatever happens to this one.
    if (SpriteHandle *other = MoveAnim_GetSprite(system, 1 - flies); other != nullptr) {
        SpriteHandle_Delete(other);
        system->sprites[1 - flies] = nullptr;
    }
    if (!copyfx::Usable(sprite)) {
        return;
    }
    auto *f = NewRecord<Fly>(system);
    if (f == nullptr) {
        return;
    }
    const s32 s = MoveAnim_GetFacingSign(system, attacker);
    const s32 dsign = MoveAnim_GetSideSign(system, attacker);
    s16 hx = 0;
    s16 hy = 0;
    MoveAnim_GetHomePos(system, attacker, &hx, &hy);
    f->system = system;
    f->sprite = sprite;
    f->slot = flies;
    Place(sprite, hx + 64 * s, hy - 16 * dsign);
    // From home 64, 112 with both signs 1 the sprite flies from 128, 96 to 176, 80. The first
    // point equals the position set just above, so it does not jump.
    AnimMover_InitLinear(&f->line, static_cast<s16>(hx + 64 * s), static_cast<s16>(hx + 112 * s),
        static_cast<s16>(hy - 16 * dsign), static_cast<s16>(hy - 32 * dsign), 6);
    Start(system, RunFly, f);
}

void MoveEffect_DashWithAfterimages(MoveAnimSystem *system)
{
    const u32 attacker = MoveAnim_GetAttacker(system);
    CreatureSprite *sprite = MoveAnim_GetCreatureSprite(system, attacker);
    if (sprite == nullptr || !copyfx::HaveOwnSprites(system, 2)) {
        return;
    }
    auto *d = NewRecord<Dash>(system);
    if (d == nullptr) {
        return;
    }
    d->system = system;
    d->attacker = sprite;
    d->x = static_cast<s16>(Cx(sprite));
    d->y = static_cast<s16>(Cy(sprite));
    d->yc = static_cast<s16>(Cy(sprite) - Height(sprite));
    for (u32 i = 0; i < 2; i++) {
        d->copies[i] = MoveAnim_GetOwnSprite(system, i);
        // A higher number is drawn further back, so the afterimages sit behind the effect layer.
        SpriteHandle_SetOamPriority(d->copies[i], static_cast<u8>(MoveAnim_GetEffectBgLayer(system) + 1));
        // The same factor for the three channels darkens the palette evenly, without a colour
        // cast.
        copyfx::LoadTintedCopyPalette(system, attacker, d->copies[i], 196);
        SpriteHandle_SetObjMode(d->copies[i], 1);
    }
    MoveAnim_SetSpriteBlend(system, -1, -1);
    MoveAnim_SetBlendWeights(8, 8);
    Start(system, RunDash, d);
}

void MoveEffect_FadeInSquashSprite(MoveAnimSystem *system)
{
    const u32 attacker = MoveAnim_GetAttacker(system);
    const u32 defender = MoveAnim_GetDefender(system);
    if (!copyfx::HaveOwnSprites(system, 3)) {
        return;
    }
    auto *q = NewRecord<Squash>(system);
    if (q == nullptr) {
        return;
    }
    q->system = system;
    for (u32 i = 0; i < 3; i++) {
        q->s[i] = MoveAnim_GetOwnSprite(system, i);
    }
    q->sx = 1.0f;
    q->sy = 1.0f;
    q->mirror = MoveAnim_ShouldFlipInContest(system, 1) == 1 ? -1.0f : 1.0f;
    s16 x1 = 0;
    s16 y1 = 0;
    SpriteHandle_GetPosition(q->s[1], &x1, &y1);
    const s32 s = MoveAnim_GetFacingSign(system, attacker);
    // Places s[0] 32 to the side of s[1], against the facing direction. Only this x survives: it
    // is read back below, and y is replaced by the battler's screen position.
    Place(q->s[0], x1 - 32 * s, y1);
    SpriteHandle_SetAffineMode(q->s[0], RENDERER_AFFINE_DOUBLE);
    SpriteHandle_SetAffineScale(q->s[0], q->mirror, 1.0f);
    // s[0] and s[2] whiten in step. RunSquash waits for the second one only.
    q->blends[0] = StartWhiten(q->s[0], 0, 15);
    q->blends[1] = StartWhiten(q->s[2], 0, 15);
    const bool player = MoveAnim_GetBattlerSide(system, attacker) == 3;
    ScreenPos screen {};
    MoveAnim_GetBattlerScreenPos(system, attacker, &screen);
    const u32 yOffset = CreatureSprite_GetYOffset(MoveAnim_GetBattlerSpecies(system, defender),
        MoveAnim_GetBattlerGender(system, defender), player ? 0 : 2, MoveAnim_GetBattlerForm(system, defender),
        MoveAnim_GetBattlerPersonality(system, defender));
    s16 x0 = 0;
    s16 y0 = 0;
    SpriteHandle_GetPosition(q->s[0], &x0, &y0);
    // The offset is unsigned; casting it back keeps a negative one negative instead of adding a
    // huge number.
    Place(q->s[0], x0, screen.y + static_cast<s32>(yOffset));
    SpriteHandle_SetOamPriority(q->s[0], player ? 1 : 2);
    SpriteHandle_SetPriority(q->s[0], 0);
    SpriteHandle_SetDrawFlag(q->s[0], 1);
    MoveAnim_SetSpriteBlend(system, -1, -1);
    q->eva = 0;
    q->evb = 15;
    // Together with eva and evb above, the start of the fifteen blend steps in RunSquash.
    MoveAnim_SetBlendWeights(0, 15);
    SysTask *task = MoveAnim_StartEffectTask(system, RunSquash, q);
    if (task == nullptr) {
        return;
    }
    // Runs the first frame at once instead of waiting for the task. started is still unset, so
    // this call leaves the blends alone.
    RunSquash(task, q);
}

// ---- shared helpers ----

s32 MoveAnim_SinIdx(u32 angle)
{
    // The cast keeps the low 16 bits, so an angle past a full turn wraps round: 0x10010 gives the
    // same result as 0x0010.
    return FX_SinAngle(static_cast<u16>(angle));
}

void copyfx::StartFade(Fade *fade, s16 evaFrom, s16 evaTo, s16 evbFrom, s16 evbTo, u16 frames)
{
    // The mover's x carries eva and its y carries evb. Nothing is written here; the first weights
    // are set by the next StepFade.
    AnimMover_InitLinear(&fade->mover, evaFrom, evaTo, evbFrom, evbTo, frames);
    fade->done = 0;
}

bool copyfx::StepFade(Fade *fade)
{
    // A finished fade leaves the weights alone, so it can be stepped on without disturbing values
    // set elsewhere.
    if (fade->done != 0) {
        return true;
    }
    if (AnimMover_UpdateLinear(&fade->mover) == 0) {
        fade->done = 1;
        return true;
    }
    // Weights below 0 are cut to 0. The call that finds the mover finished writes none, so those
    // of the step before it stay in force.
    MoveAnim_SetBlendWeights(fade->mover.x < 0 ? 0 : fade->mover.x, fade->mover.y < 0 ? 0 : fade->mover.y);
    return false;
}

void copyfx::LoadTintedCopyPalette(MoveAnimSystem *system, u32 battler, SpriteHandle *sprite, u16 factor)
{
    PaletteData *palettes = MoveAnim_GetPaletteData(system);
    const s32 palette = MoveAnim_GetSpritePaletteIndex(sprite);
    const s32 archive = MoveAnim_GetBattlerPaletteArchive(system, battler);
    const s32 member = MoveAnim_GetBattlerPaletteMember(system, battler);
    // The signs are tested before the casts below, which would turn a negative archive or member
    // into a huge number.
    if (palettes == nullptr || palette < 0 || archive < 0 || member < 0) {
        return;
    }
    // A missing member would open the cartridge's dialog.
    const u32 a = static_cast<u32>(archive);
    const u32 m = static_cast<u32>(member);
    if (!Archive_Exists(a) || m >= Archive_GetMemberCountById(a) || Archive_GetMemberSizeById(a, m) == 0) {
        return;
    }
    PaletteData_LoadTintedFromArchive(palettes, a, m, MoveAnim_GetHeapId(system), PALETTE_KIND_MAIN_OBJ, 32,
        static_cast<u32>(palette) * 16, factor, factor, factor);
}

void copyfx::UpdateOwnSprites(MoveAnimSystem *system)
{
    if (SpriteManager *manager = MoveAnim_GetOwnSpriteManager(system); manager != nullptr) {
        SpriteSystem_UpdateSprites(manager);
    }
}

void copyfx::TickAndUpdateOwn(MoveAnimSystem *system, SpriteHandle *const *sprites, u32 count)
{
    // Null entries are skipped. The animations are ticked before the manager is updated, so that
    // the new frame is the one it draws.
    for (u32 i = 0; i < count; i++) {
        if (sprites[i] != nullptr) {
            SpriteHandle_TickAnimation(sprites[i]);
        }
    }
    UpdateOwnSprites(system);
}

bool copyfx::HaveOwnSprites(const MoveAnimSystem *system, u32 count)
{
    // Tests slots 0 up to count - 1 without gaps, so a caller may then fetch those sprites without
    // checking them again.
    for (u32 i = 0; i < count; i++) {
        if (!Usable(MoveAnim_GetOwnSprite(system, i))) {
            return false;
        }
    }
    return true;
}
