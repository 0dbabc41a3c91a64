/*
 * Drives move effects built round one given sprite, from swings and arcs to pulses, strokes and
 * blended fades. A starter gets its record from NewSingle, which fills the shared Head, then loads
 * the first movers and starts the matching Run function. Each run acts on head.state, advances a
 * mover or fade, and changes state when that reports its end. The closing state calls End, which
 * deletes the sprite and finishes the task, and returns at once. Movers are reused, so a state
 * often loads the values that a later one will run. Fields a starter does not set are read as
 * zero.
 */
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/effects/sprite_effects.h"

namespace {

using sprite_fx::Finish;
using sprite_fx::kAffineDouble;
using sprite_fx::kObjSemiTransparent;

// Shared part of the records. NewSingle and End reach it through a member called head, so a new
// record type needs one by that name.
struct Head {
    u32 tag;
    // Begins at 0; what the numbers mean is up to the Run function that owns the record.
    u8 state;
    MoveAnimSystem *system;
    SpriteSystem *spriteSystem;
    SpriteManager *manager;
    SpriteHandle *sprite;
};

template <class T>
T *NewSingle(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    // Takes charge of the sprite: when no record can be had the sprite is deleted here, so a
    // caller just returns on null and must not delete it again.
    auto *t = sprite_fx::NewRecord<T>(system);
    if (t == nullptr) {
        sprite_fx::Delete(sprite);
        return nullptr;
    }
    t->head = { sprite_fx::kRecordTag, 0, system, spriteSystem, manager, sprite };
    return t;
}

template <class T>
void End(SysTask *task, T *t)
{
    // Deletes the head sprite alone. An effect with further sprites has to delete them before
    // calling this, as RunStack does, because the record is given up in Finish.
    sprite_fx::Delete(t->head.sprite);
    Finish(task, t, t->head.system);
}

// sign goes on the x factor alone, so -1 mirrors the sprite left to right without changing its
// size.
void SetUniformScale(SpriteHandle *sprite, const AnimMover &m, float sign)
{
    float x = 0;
    float y = 0;
    AnimMover_GetScaleFloat(&m, &x, &y);
    SpriteHandle_SetAffineScale(sprite, sign * x, y);
}

// ---- 4: a sprite in front of the attacker swings ----

struct SwingSprite {
    Head head;
    // Either 1 or -1, the x sign applied while the sprite grows and again while it shrinks.
    float m;
    AnimMover scale;
    AnimValue swing;
    // Angle the current swing set out from, which makes it the target of the next one.
    s32 swingStart;
    s32 swingsLeft;
};

// State 0 grows the sprite, 1 swings it, 2 shrinks it and 3 ends the effect.
void RunSwingSprite(SysTask *task, void *block)
{
    auto *s = static_cast<SwingSprite *>(block);
    switch (s->head.state) {
    case 0:
        if (AnimMover_UpdateScale(&s->scale) != 0) {
            SetUniformScale(s->head.sprite, s->scale, s->m);
            break;
        }
        s->swingsLeft = 5;
        // Loaded now for state 2, from 10 down to 1 out of 10 in 8 frames. The mover stays
        // untouched while the swings run.
        AnimMover_InitScale(&s->scale, 10, 10, 1, 8);
        s->head.state = 1;
        break;
    case 1:
        if (AnimValue_Update(&s->swing) != 0) {
            SpriteHandle_SetRotation(s->head.sprite, static_cast<u16>(s->swing.value));
            break;
        }
        if (s->swingsLeft == 0) {
            s->head.state = 2;
            break;
        }
        // Turns the swing round: the next one goes from the present angle to the last start, and
        // the present angle becomes the new start. The swing loaded by the starter and the five
        // counted here make six, an even number, so the sprite finishes at the angle it began
        // with.
        s->swingsLeft--;
        {
            const s32 now = s->swing.value;
            AnimValue_Init(&s->swing, now, s->swingStart, 4);
            s->swingStart = now;
        }
        break;
    case 2:
        if (AnimMover_UpdateScale(&s->scale) != 0) {
            SetUniformScale(s->head.sprite, s->scale, s->m);
        } else {
            s->head.state = 3;
        }
        break;
    default:
        End(task, s);
        return;
    }
    sprite_fx::Update(s->head.manager);
}

// ---- 5: four stacked sprites over the defender ----

struct Stacked {
    // Null when a copy could not be made. The scale mover still runs in that case, so the timing
    // of the stack does not change.
    SpriteHandle *sprite;
    AnimMover scale;
    s32 repeats;
    // Start and target of the next scaling, exchanged each time one is loaded.
    s16 a;
    s16 b;
    u8 mirrored;
    u8 done;
};

struct Stack {
    Head head;
    CreatureSprite *defender;
    s16 x;
    s16 y;
    AnimMover shake;
    Stacked members[4];
    // Index of the next member to show; state 0 ends as it reaches 4, before it could run past the
    // array.
    u32 shown;
    u32 counter;
};

// Only the width is scaled. The first mover goes from 10 to 8, and the three repeats go 8 to 10,
// 10 to 8 and 8 to 10, so the sprite ends at full width.
void StepStacked(Stacked *m)
{
    if (m->done != 0) {
        return;
    }
    if (AnimMover_UpdateScale(&m->scale) != 0) {
        float x = 0;
        float y = 0;
        AnimMover_GetScaleFloat(&m->scale, &x, &y);
        if (m->sprite != nullptr) {
            // The sign has to be applied again on each step, because the mover itself knows
            // nothing of the mirroring.
            SpriteHandle_SetAffineScale(m->sprite, m->mirrored != 0 ? -x : x, 1.0f);
        }
        return;
    }
    if (m->repeats > 0) {
        m->repeats--;
        AnimMover_InitScale(&m->scale, m->a, 10, m->b, 8);
        const s16 t = m->a;
        m->a = m->b;
        m->b = t;
        return;
    }
    m->done = 1;
}

// State 0 shows the sprites one by one, 1 shakes the defender, 2 squeezes the stack and 3 cleans
// up.
void RunStack(SysTask *task, void *block)
{
    auto *s = static_cast<Stack *>(block);
    switch (s->head.state) {
    case 0:
        // The counter is reset and then raised in the same run, so the first sprite appears on run
        // 5 and the others on runs 9, 13 and 17.
        if (s->counter > 3) {
            s->counter = 0;
            SpriteHandle *next = s->members[s->shown++].sprite;
            sprite_fx::Show(next, true);
            if (next != nullptr) {
                SpriteHandle_SetAutoAnimate(next, 1);
            }
            if (s->shown == 4) {
                s->head.state = 1;
            }
        }
        s->counter++;
        break;
    case 1:
        if (AnimMover_UpdateShakeCreatureSprite(&s->shake, s->x, s->y, s->defender) == 0) {
            s->head.state = 2;
        }
        break;
    case 2:
        for (Stacked &m : s->members) {
            StepStacked(&m);
        }
        // The members share the same frame counts and repeats, so they finish on the same run and
        // testing the last one is enough.
        if (s->members[3].done != 0) {
            s->head.state = 3;
        }
        break;
    default:
        // The shake moved the defender, so its saved position is written back. Member 0 is the
        // head sprite and is left to End; starting the loop at 0 would delete it twice.
        CreatureSprite_SetAttribute(s->defender, CREATURE_SPRITE_X, s->x);
        CreatureSprite_SetAttribute(s->defender, CREATURE_SPRITE_Y, s->y);
        for (u32 i = 1; i < 4; i++) {
            sprite_fx::Delete(s->members[i].sprite);
        }
        End(task, s);
        return;
    }
    sprite_fx::Update(s->head.manager);
}

// ---- 6: the sprite arcs to the defender and back ----

struct ArcBack {
    Head head;
    CreatureSprite *attacker;
    s16 xA;
    s16 yA;
    s16 xD;
    s16 yD;
    // Facing sign of the attacker. Both leans are multiplied by -s, so they go against the facing
    // direction.
    s32 s;
    AnimMover offset;
    AnimMover line;
    AnimMover arc;
};

// Adds dx to the saved position instead of the current one, so the leans leave no drift behind.
void PlaceAttacker(ArcBack *a, s16 dx)
{
    CreatureSprite_SetAttribute(a->attacker, CREATURE_SPRITE_X, a->xA + dx);
    CreatureSprite_SetAttribute(a->attacker, CREATURE_SPRITE_Y, a->yA);
}

// States 0 and 4 lean out, 1 and 5 lean back, 2 and 3 fly the sprite out and home, and 6 ends. The
// leans can share their cases because state++ leads from 0 to 1 and from 4 to 5.
void RunArcBack(SysTask *task, void *block)
{
    auto *a = static_cast<ArcBack *>(block);
    switch (a->head.state) {
    case 0:
    case 4:
        if (AnimMover_UpdateLinear(&a->offset) != 0) {
            PlaceAttacker(a, a->offset.x);
            break;
        }
        // The return starts at the offset just reached. It takes 2 frames after the first lean and
        // 4 after the second.
        AnimMover_InitLinear(&a->offset, a->offset.x, 0, 0, 0, a->head.state == 0 ? 2 : 4);
        a->head.state++;
        break;
    case 1:
    case 5:
        if (AnimMover_UpdateLinear(&a->offset) != 0) {
            PlaceAttacker(a, a->offset.x);
            break;
        }
        PlaceAttacker(a, 0);
        if (a->head.state == 1) {
            // The second lean is twice as wide as the first, 32 against 16. It is loaded here and
            // waits through both flights until state 4 runs it.
            AnimMover_InitLinear(&a->offset, 0, static_cast<s16>(-32 * a->s), 0, 0, 4);
            a->head.state = 2;
        } else {
            a->head.state = 6;
        }
        break;
    case 2:
        if (AnimMover_UpdateArcSpriteHandle(&a->line, &a->arc, a->head.sprite) == 0) {
            // The way home exchanges the end points and negates the height; 0x20000 is 32 at 4096
            // per unit.
            AnimMover_InitArc(&a->line, &a->arc, a->xD, a->xA, a->yD, a->yA, 10, -0x20000);
            a->head.state = 3;
        }
        break;
    case 3:
        if (AnimMover_UpdateArcSpriteHandle(&a->line, &a->arc, a->head.sprite) == 0) {
            SpriteHandle_SetDrawFlag(a->head.sprite, 0);
            a->head.state = 4;
        }
        break;
    default:
        End(task, a);
        return;
    }
    // The test sees the state as the switch left it, so the manager is first updated on the run
    // that enters state 2 and no longer on the one that enters state 6.
    if (a->head.state >= 2 && a->head.state <= 5) {
        sprite_fx::Update(a->head.manager);
    }
}

// ---- 7: the attacker stretches; the sprite rises, grows and fades ----

struct RiseGrow {
    Head head;
    CreatureSprite *attacker;
    s16 anchorX;
    s16 anchorY;
    AnimMover move;
    AnimMover scale;
    AnimMover attackerScale;
    // 0 while stretching, 1 while going back and 2 when the attacker is at rest again.
    u8 attackerPhase;
    u8 spritePhase;
    sprite_fx::Fade fade;
};

// Two sequences run side by side in each call, one for the attacker and one for the sprite. Only
// the sprite's sets head.state, so the attacker's must stay the shorter one: its two legs of 12
// frames are over before the 32-frame move and the 8-frame fade.
void RunRiseGrow(SysTask *task, void *block)
{
    auto *r = static_cast<RiseGrow *>(block);
    if (r->head.state != 0) {
        End(task, r);
        return;
    }
    if (r->attackerPhase < 2) {
        if (AnimMover_UpdateScale(&r->attackerScale) != 0) {
            CreatureSprite_SetAttribute(r->attacker, CREATURE_SPRITE_SCALE_Y, r->attackerScale.y);
        } else if (r->attackerPhase == 0) {
            AnimMover_InitScale(&r->attackerScale, 15, 10, 10, 12);
            r->attackerPhase = 1;
        } else {
            // The resting value is written outright, so nothing from the last mover step stays on
            // the attacker.
            CreatureSprite_SetAttribute(r->attacker, CREATURE_SPRITE_SCALE_Y, 256);
            r->attackerPhase = 2;
        }
    }
    if (r->spritePhase == 0) {
        AnimMover_UpdateScaleSpriteHandle(&r->scale, r->head.sprite);
        if (AnimMover_UpdateLinear(&r->move) != 0) {
            SpriteHandle_SetPosition(r->head.sprite, static_cast<s16>(r->anchorX + r->move.x),
                static_cast<s16>(r->anchorY + r->move.y));
        } else {
            // The first weight drops from 16 to 0 while the second rises from 14 to 16, over 8
            // frames.
            sprite_fx::StartFade(&r->fade, 16, 0, 14, 16, 8);
            r->spritePhase = 1;
        }
    } else if (r->spritePhase == 1 && sprite_fx::StepFade(&r->fade)) {
        SpriteHandle_SetDrawFlag(r->head.sprite, 0);
        r->spritePhase = 2;
        r->head.state = 1;
    }
    sprite_fx::Update(r->head.manager);
}

// ---- 8: strokes round the defender ----

constexpr s16 kStrokes8[6][2] = { { 40, 40 }, { 0, -80 }, { -80, 80 }, { 0, -80 }, { 80, 80 }, { -40, -40 } };

struct Strokes {
    Head head;
    CreatureSprite *defender;
    // Start of the current stroke. The six rows of kStrokes8 add up to zero on both axes, so
    // measured from home the sprite goes through (40, 40), (40, -40), (-40, 40), (-40, -40) and
    // (40, 40), then back to (0, 0).
    s16 tx;
    s16 ty;
    u32 stroke;
    u32 counter;
    AnimMover mover;
    sprite_fx::Fade fade;
};

// States 0 and 1 alternate for the six strokes, 2 fades the sprite out while the defender is
// tinted, 3 takes the tint off again and 4 ends.
void RunStrokes(SysTask *task, void *block)
{
    auto *s = static_cast<Strokes *>(block);
    switch (s->head.state) {
    case 0:
        s->counter++;
        // The counter must pass 4, which puts a wait of five runs before each stroke, the first
        // included.
        if (s->counter > 4) {
            s->counter = 0;
            AnimMover_InitLinear(&s->mover, 0, kStrokes8[s->stroke][0], 0, kStrokes8[s->stroke][1], 8);
            s->head.state = 1;
        }
        break;
    case 1:
        // The mover counts from 0, so its value is added to the point where the stroke began.
        if (AnimMover_UpdateLinear(&s->mover) != 0) {
            SpriteHandle_SetPosition(s->head.sprite, static_cast<s16>(s->tx + s->mover.x),
                static_cast<s16>(s->ty + s->mover.y));
            break;
        }
        // Adding the full row instead of the mover's last value makes the next stroke begin
        // exactly where this one should end.
        s->tx = static_cast<s16>(s->tx + kStrokes8[s->stroke][0]);
        s->ty = static_cast<s16>(s->ty + kStrokes8[s->stroke][1]);
        s->stroke++;
        if (s->stroke < 6) {
            s->head.state = 0;
            break;
        }
        SpriteHandle_SetObjMode(s->head.sprite, kObjSemiTransparent);
        sprite_fx::StartFade(&s->fade, 16, 0, 0, 16, 16);
        CreatureSprite_StartFade(s->defender, 0, 10, 0, 0x7FFF);
        s->head.state = 2;
        break;
    case 2:
        // The fade and the tint run side by side, and the tint alone moves the state on. State 3
        // therefore goes on stepping the fade in case it is the longer of the two.
        if (sprite_fx::StepFade(&s->fade)) {
            SpriteHandle_SetDrawFlag(s->head.sprite, 0);
        }
        if (!CreatureSprite_IsFading(s->defender)) {
            CreatureSprite_StartFade(s->defender, 10, 0, 0, 0x7FFF);
            s->head.state = 3;
        }
        break;
    case 3:
        sprite_fx::StepFade(&s->fade);
        if (!CreatureSprite_IsFading(s->defender)) {
            s->head.state = 4;
        }
        break;
    default:
        End(task, s);
        return;
    }
    sprite_fx::Update(s->head.manager);
}

// ---- 9: a zigzag over the defender and a white flash ----

constexpr s16 kStrokes9[4][2] = { { 80, 80 }, { 0, -80 }, { -80, 80 }, { 40, -40 } };

struct Zigzag {
    Head head;
    CreatureSprite *pictures[4];
    // Start of the current stroke. It begins at (-40, -40) from home, and the rows of kStrokes9
    // lead it through (40, 40), (40, -40) and (-40, 40) to (0, 0), so the sprite comes to rest on
    // the home position.
    s16 tx;
    s16 ty;
    s32 counter;
    u32 stroke;
    s32 hold;
    s32 blinks;
    // Draw flag to set at the next blink, flipped after each use.
    u8 draw;
    AnimMover mover;
    PaletteData *paletteData;
};

void FadePictures(Zigzag *z, u8 from, u8 to)
{
    for (CreatureSprite *picture : z->pictures) {
        if (picture != nullptr) {
            CreatureSprite_StartFade(picture, from, to, 0, 0xFFFF);
        }
    }
}

// Without palette data there is no background fade to wait for, so this gives false and the
// waiting states move on at once.
bool BgFading(const Zigzag *z)
{
    return z->paletteData != nullptr && (PaletteData_GetFadingKinds(z->paletteData) & 0xFFFF) != 0;
}

void FadeBg(Zigzag *z, u8 from, u8 to)
{
    if (z->paletteData != nullptr) {
        PaletteData_StartFade(z->paletteData, 1, static_cast<u16>(MoveAnim_GetBgFadeMask(z->head.system)), -8, from, to,
            0xFFFF);
    }
}

// States 0 and 1 draw the strokes, 2 holds, 3 waits for the flash to reach full strength, 4 waits
// for it to clear, 5 blinks the sprite and 6 ends.
void RunZigzag(SysTask *task, void *block)
{
    auto *z = static_cast<Zigzag *>(block);
    switch (z->head.state) {
    case 0:
        z->counter++;
        if (z->counter > 1) {
            z->counter = 0;
            AnimMover_InitLinear(&z->mover, 0, kStrokes9[z->stroke][0], 0, kStrokes9[z->stroke][1], 4);
            z->head.state = 1;
        }
        break;
    case 1:
        if (AnimMover_UpdateLinear(&z->mover) != 0) {
            SpriteHandle_SetPosition(z->head.sprite, static_cast<s16>(z->tx + z->mover.x),
                static_cast<s16>(z->ty + z->mover.y));
            break;
        }
        z->tx = static_cast<s16>(z->tx + kStrokes9[z->stroke][0]);
        z->ty = static_cast<s16>(z->ty + kStrokes9[z->stroke][1]);
        z->stroke++;
        if (z->stroke < 4) {
            z->head.state = 0;
            break;
        }
        z->hold = 8;
        SpriteHandle_SetAnimation(z->head.sprite, 1);
        SpriteHandle_SetAutoAnimate(z->head.sprite, 1);
        z->head.state = 2;
        break;
    case 2:
        // hold starts at 8 and has to drop below 0, which takes nine runs.
        z->hold--;
        if (z->hold < 0) {
            FadeBg(z, 0, 16);
            FadePictures(z, 14, 16);
            z->head.state = 3;
        }
        break;
    case 3:
        // Only the background fade is waited for. The fades of the pictures are started next to it
        // and not checked.
        if (!BgFading(z)) {
            FadeBg(z, 16, 0);
            FadePictures(z, 2, 0);
            z->head.state = 4;
        }
        break;
    case 4:
        if (!BgFading(z)) {
            z->counter = 4;
            z->blinks = 4;
            z->draw = 0;
            z->head.state = 5;
        }
        break;
    case 5:
        // The draw flag is written every fifth run, four times in all: off, on, off, on. At the
        // next count blinks drops to -1 and the effect moves to its end.
        z->counter--;
        if (z->counter < 0) {
            z->counter = 4;
            z->blinks--;
            if (z->blinks < 0) {
                z->head.state = 6;
                break;
            }
            SpriteHandle_SetDrawFlag(z->head.sprite, z->draw);
            z->draw = static_cast<u8>(z->draw ^ 1);
        }
        break;
    default:
        End(task, z);
        return;
    }
    sprite_fx::Update(z->head.manager);
}

// ---- 11: pulses ever smaller, then the background flashes ----

struct PulseFlash {
    Head head;
    // f is the frame count of one scaling, a and b its two end scales. They are kept in hundredths
    // so that taking off a third does not lose the fraction between pulses.
    s32 f;
    s32 a;
    s32 b;
    s32 pulsesLeft;
    u8 phase;
    u8 turn;
    u8 sequenceDone;
    AnimMover scale;
    sprite_fx::Fade fade;
    // Counts down to 0, then holds -1 while the first blend fade runs and -2 once the second has
    // been started.
    s32 flash;
};

// Divides the hundredths back to whole numbers. The first pulse scales from 15 to 10 out of 10 in
// 4 frames, and its fade lasts twice as long, 8 frames.
void SetUpPulse(PulseFlash *p)
{
    AnimMover_InitScale(&p->scale, static_cast<s16>(p->a / 100), 10, static_cast<s16>(p->b / 100),
        static_cast<u32>(p->f / 100));
    MoveAnim_SetSpriteBlend(p->head.system, 16, 0);
    sprite_fx::StartFade(&p->fade, 16, 10, 0, 6, static_cast<u16>(2 * (p->f / 100)));
    p->phase = 0;
    p->turn = 0;
}

// True once the pulse is done.
bool StepPulse(PulseFlash *p)
{
    // The fade runs along with the scaling. A pulse consists of two rounds from a to b and back,
    // and it counts as done only once the fade has ended too.
    sprite_fx::StepFade(&p->fade);
    switch (p->phase) {
    case 0:
        if (AnimMover_UpdateScaleSpriteHandle(&p->scale, p->head.sprite) == 0) {
            AnimMover_InitScale(&p->scale, static_cast<s16>(p->b / 100), 10, static_cast<s16>(p->a / 100),
                static_cast<u32>(p->f / 100));
            p->phase = 1;
        }
        return false;
    case 1:
        if (AnimMover_UpdateScaleSpriteHandle(&p->scale, p->head.sprite) == 0) {
            // turn counts full rounds, so it goes up when the way back to a is finished and not at
            // b.
            p->turn++;
            if (p->turn >= 2) {
                p->phase = 2;
            } else {
                AnimMover_InitScale(&p->scale, static_cast<s16>(p->a / 100), 10, static_cast<s16>(p->b / 100),
                    static_cast<u32>(p->f / 100));
                p->phase = 0;
            }
        }
        return false;
    default:
        return sprite_fx::StepFade(&p->fade);
    }
}

void StepPulseSequence(PulseFlash *p)
{
    if (!StepPulse(p)) {
        return;
    }
    // The count has to fall below 0, so a start of 3 gives four pulses.
    p->pulsesLeft--;
    if (p->pulsesLeft < 0) {
        p->sequenceDone = 1;
        return;
    }
    // Takes off a third, truncated towards zero. f goes 400, 267, 178, 119, which gives 4, 2, 1
    // and 1 frames after the division by 100. One more pulse would bring f to 80 and the frame
    // count to 0, so pulsesLeft and the starting f belong together.
    p->f += p->f / -3;
    p->a += p->a / -3;
    p->b += p->b / -3;
    SetUpPulse(p);
}

// State 0 runs the pulses, 1 plays animation 0 with the flash, 2 waits for the flash, 3 fades the
// sprite out and 4 ends.
void RunPulseFlash(SysTask *task, void *block)
{
    auto *p = static_cast<PulseFlash *>(block);
    SpriteHandle *sprite = p->head.sprite;
    switch (p->head.state) {
    case 0:
        StepPulseSequence(p);
        if (p->sequenceDone != 0) {
            p->flash = 30;
            SpriteHandle_SetAnimation(sprite, 0);
            SpriteHandle_SetAutoAnimate(sprite, 1);
            SpriteHandle_SetAffineScale(sprite, 1.0f, 1.0f);
            sprite_fx::StartFade(&p->fade, 0, 16, 16, 0, 4);
            p->head.state = 1;
        }
        break;
    case 1:
        sprite_fx::StepFade(&p->fade);
        // flash moves only in this state, and the state is left when the animation stops. An
        // animation that ends before the countdown would therefore skip the flash.
        if (p->flash == 0) {
            BlendFade_Start(8, 16, 0, 13, 1);
            p->flash = -1;
        } else if (p->flash > 0) {
            p->flash--;
        } else if (p->flash == -1 && BlendFade_IsDone(1)) {
            BlendFade_Start(8, 0, 16, 13, 1);
            p->flash = -2;
        }
        if (!SpriteHandle_IsAnimating(sprite)) {
            p->head.state = 2;
        }
        break;
    case 2:
        // The running blend fade is allowed to finish before the sprite's own weights are set, so
        // the two do not drive the blending at the same time.
        if (BlendFade_IsDone(1)) {
            MoveAnim_SetSpriteBlend(p->head.system, 16, 0);
            sprite_fx::StartFade(&p->fade, 16, 0, 0, 16, 8);
            p->head.state = 3;
        }
        break;
    case 3:
        if (sprite_fx::StepFade(&p->fade)) {
            SpriteHandle_SetDrawFlag(sprite, 0);
            p->head.state = 4;
        }
        break;
    default:
        End(task, p);
        return;
    }
    sprite_fx::Update(p->head.manager);
}

// ---- 13: the sprite absorbs the attacker ----

struct Absorb {
    Head head;
    CreatureSprite *attacker;
    // Home position of the attacker, used both as the target of its shrinking move and as the
    // place of the sprite.
    s16 hx;
    s16 hy;
    AnimMover move;
    AnimMover scale;
};

// State 0 starts the animation, 1 waits for it, 2 draws the attacker in, 3 waits for the second
// animation, 4 moves the sprite up and 5 ends.
void RunAbsorb(SysTask *task, void *block)
{
    auto *a = static_cast<Absorb *>(block);
    SpriteHandle *sprite = a->head.sprite;
    switch (a->head.state) {
    case 0:
        SpriteHandle_SetAutoAnimate(sprite, 1);
        a->head.state = 1;
        break;
    case 1:
        if (!SpriteHandle_IsAnimating(sprite)) {
            SpriteHandle_SetAutoAnimate(sprite, 0);
            // The attacker shrinks from 10 to 0 out of 10 and travels home in the same 8 frames,
            // which is why state 2 can wait on the scaling alone.
            AnimMover_InitScale(&a->scale, 10, 10, 0, 8);
            AnimMover_InitLinear(&a->move, static_cast<s16>(CreatureSprite_GetAttribute(a->attacker, CREATURE_SPRITE_X)),
                a->hx, static_cast<s16>(CreatureSprite_GetAttribute(a->attacker, CREATURE_SPRITE_Y)), a->hy, 8);
            a->head.state = 2;
        }
        break;
    case 2:
        AnimMover_UpdateLinearCreatureSprite(&a->move, a->attacker);
        if (AnimMover_UpdateScaleCreatureSprite(&a->scale, a->attacker) == 0) {
            // Hiding comes before the reset, so the attacker does not show up again at full size.
            // It is still hidden when the effect ends, but with its scale back to normal for later
            // use.
            CreatureSprite_SetAttribute(a->attacker, CREATURE_SPRITE_HIDDEN, 1);
            MoveAnim_ResetCreatureSpriteScale(a->attacker);
            SpriteHandle_SetAnimation(sprite, 1);
            SpriteHandle_SetAnimSpeed(sprite, 4096);
            SpriteHandle_SetAutoAnimate(sprite, 1);
            a->head.state = 3;
        }
        break;
    case 3:
        if (!SpriteHandle_IsAnimating(sprite)) {
            SpriteHandle_SetAutoAnimate(sprite, 0);
            // Only y matters in this move, from hy to 0; x is loaded as 0 to 0 and state 4 uses hx
            // in its place.
            AnimMover_InitLinear(&a->move, 0, 0, a->hy, 0, 8);
            a->head.state = 4;
        }
        break;
    case 4:
        if (AnimMover_UpdateLinear(&a->move) != 0) {
            SpriteHandle_SetPosition(sprite, a->hx, a->move.y);
        } else {
            a->head.state = 5;
        }
        break;
    default:
        End(task, a);
        return;
    }
    sprite_fx::Update(a->head.manager);
}

// ---- 18, 31: blend in, play, blend out ----

struct FadePlay {
    Head head;
    // Nonzero selects the palette-cycling variant, as the two starters share RunFadePlay.
    u8 cycle;
    // Palette offset the sprite had at the start, the base of the cycle. It is read only when
    // cycle is set.
    u32 p0;
    sprite_fx::Fade fade;
};

void RunFadePlay(SysTask *task, void *block)
{
    auto *f = static_cast<FadePlay *>(block);
    SpriteHandle *sprite = f->head.sprite;
    switch (f->head.state) {
    case 0:
        if (f->cycle != 0) {
            // The cycling variant goes from weights 0 and 20 to 16 and 4, a sum of 20 throughout,
            // where the plain one keeps a sum of 16. Its sprite was hidden by the starter and is
            // shown only now, in the run that sets the blend.
            sprite_fx::StartFade(&f->fade, 0, 16, 20, 4, 10);
            SpriteHandle_SetDrawFlag(sprite, 1);
            MoveAnim_SetSpriteBlend(f->head.system, 0, 20);
        } else {
            MoveAnim_SetSpriteBlend(f->head.system, 0, 16);
            sprite_fx::StartFade(&f->fade, 0, 16, 16, 0, 8);
        }
        f->head.state = 1;
        break;
    case 1:
        if (sprite_fx::StepFade(&f->fade)) {
            // The plain variant has been animating since its starter, so it plays through the
            // blend in. The cycling one holds still until here.
            if (f->cycle != 0) {
                SpriteHandle_SetAnimSpeed(sprite, 4096);
                SpriteHandle_SetAutoAnimate(sprite, 1);
            }
            f->head.state = 2;
        }
        break;
    case 2:
        if (f->cycle != 0) {
            // Steps through three palettes by animation frame: frame 4 gives p0 + 1, and frame 6
            // is back at p0.
            SpriteHandle_SetPaletteOffset(sprite, f->p0 + SpriteHandle_GetAnimFrame(sprite) % 3);
        }
        if (!SpriteHandle_IsAnimating(sprite)) {
            if (f->cycle != 0) {
                sprite_fx::StartFade(&f->fade, 16, 0, 4, 20, 8);
            } else {
                sprite_fx::StartFade(&f->fade, 16, 0, 0, 16, 8);
            }
            f->head.state = 3;
        }
        break;
    case 3:
        if (sprite_fx::StepFade(&f->fade)) {
            if (f->cycle != 0) {
                SpriteHandle_SetDrawFlag(sprite, 0);
            }
            f->head.state = 4;
        }
        break;
    default:
        End(task, f);
        return;
    }
    sprite_fx::Update(f->head.manager);
}

} // namespace

void MoveSpriteEffect_SwingSprite(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    auto *s = NewSingle<SwingSprite>(system, spriteSystem, manager, sprite);
    if (s == nullptr) {
        return;
    }
    const u32 attacker = MoveAnim_GetAttacker(system);
    const s32 facing = MoveAnim_GetFacingSign(system, attacker);
    const bool flip = MoveAnim_ShouldFlipInContest(system, 0) == 1;
    s->m = flip ? -1.0f : 1.0f;
    // Two signs are kept apart: facing decides on which side of the attacker the sprite stands, 40
    // from home, while c also takes the contest flip into account and sets the pivot shift and the
    // swing direction.
    const s32 c = flip ? -facing : facing;
    SpriteHandle_SetAffineMode(sprite, kAffineDouble);
    SpriteHandle_SetAffineScale(sprite, 1.0f, 1.0f);
    s16 hx = 0;
    s16 hy = 0;
    MoveAnim_GetHomePos(system, attacker, &hx, &hy);
    SpriteHandle_SetPosition(sprite, hx, hy);
    SpriteHandle_Move(sprite, static_cast<s16>(40 * facing), 0);
    sprite_fx::PlaceNormally(sprite);
    SpriteHandle_SetAffineTranslation(sprite, static_cast<s16>(-12 * c), 12);
    SpriteHandle_SetAnimation(sprite, MoveAnim_GetBattlerSide(system, attacker) == 4 ? 1 : 0);
    AnimMover_InitScale(&s->scale, 1, 10, 10, 8);
    // The two cases swing in opposite directions over similar ranges: 0 up to 7281, or 65352 down
    // to 58253. swingStart has to match the first value, as the second swing returns to it.
    if (c < 0) {
        AnimValue_Init(&s->swing, 0, 7281, 4);
        s->swingStart = 0;
    } else {
        AnimValue_Init(&s->swing, 65352, 58253, 4);
        s->swingStart = 65352;
    }
    MoveAnim_StartEffectTask(system, RunSwingSprite, s);
}

void MoveSpriteEffect_StackOverDefender(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    CreatureSprite *defender = MoveAnim_GetCreatureSprite(system, MoveAnim_GetDefender(system));
    // Tested before NewSingle has taken the sprite over, so this exit has to delete it itself.
    if (defender == nullptr) {
        sprite_fx::Delete(sprite);
        return;
    }
    auto *s = NewSingle<Stack>(system, spriteSystem, manager, sprite);
    if (s == nullptr) {
        return;
    }
    s->defender = defender;
    s->x = static_cast<s16>(CreatureSprite_GetAttribute(defender, CREATURE_SPRITE_X));
    s->y = static_cast<s16>(CreatureSprite_GetAttribute(defender, CREATURE_SPRITE_Y));
    AnimMover_InitShake(&s->shake, 4, 0, 1, 1);
    for (u32 i = 0; i < 4; i++) {
        Stacked &m = s->members[i];
        m.sprite = i == 0 ? sprite : sprite_fx::Copy(system, spriteSystem, manager);
        m.mirrored = static_cast<u8>(i % 2);
        // This first leg goes from 10 to 8, so a and b start as 8 and 10 for the return leg.
        AnimMover_InitScale(&m.scale, 10, 10, 8, 8);
        m.repeats = 3;
        m.a = 8;
        m.b = 10;
        if (m.sprite == nullptr) {
            continue;
        }
        // The offsets from the defender's y are 16, 6, -4 and -14. i is cast to s32 so that the
        // sum is signed and may go below zero.
        SpriteHandle_SetPosition(m.sprite, s->x, static_cast<s16>(s->y + 16 - 10 * static_cast<s32>(i)));
        SpriteHandle_SetAffineMode(m.sprite, kAffineDouble);
        sprite_fx::PlaceNormally(m.sprite);
        // Hidden until RunStack shows the members in turn.
        SpriteHandle_SetDrawFlag(m.sprite, 0);
        if (m.mirrored != 0) {
            SpriteHandle_SetAffineScale(m.sprite, -1.0f, 1.0f);
        }
    }
    MoveAnim_StartEffectTask(system, RunStack, s);
}

void MoveSpriteEffect_ArcThereAndBack(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    const u32 attacker = MoveAnim_GetAttacker(system);
    CreatureSprite *from = MoveAnim_GetCreatureSprite(system, attacker);
    CreatureSprite *to = MoveAnim_GetCreatureSprite(system, MoveAnim_GetDefender(system));
    if (from == nullptr || to == nullptr) {
        sprite_fx::Delete(sprite);
        return;
    }
    auto *a = NewSingle<ArcBack>(system, spriteSystem, manager, sprite);
    if (a == nullptr) {
        return;
    }
    a->attacker = from;
    // Both positions are saved before anything moves; the leans, the two arcs and the final
    // placing of the attacker work from these values.
    a->xA = static_cast<s16>(CreatureSprite_GetAttribute(from, CREATURE_SPRITE_X));
    a->yA = static_cast<s16>(CreatureSprite_GetAttribute(from, CREATURE_SPRITE_Y));
    a->xD = static_cast<s16>(CreatureSprite_GetAttribute(to, CREATURE_SPRITE_X));
    a->yD = static_cast<s16>(CreatureSprite_GetAttribute(to, CREATURE_SPRITE_Y));
    a->s = MoveAnim_GetFacingSign(system, attacker);
    SpriteHandle_SetAutoAnimate(sprite, 1);
    sprite_fx::PlaceNormally(sprite);
    AnimMover_InitLinear(&a->offset, 0, static_cast<s16>(-16 * a->s), 0, 0, 4);
    AnimMover_InitArc(&a->line, &a->arc, a->xA, a->xD, a->yA, a->yD, 10, 0x20000);
    MoveAnim_StartEffectTask(system, RunArcBack, a);
}

void MoveSpriteEffect_RiseGrowFade(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    const u32 attacker = MoveAnim_GetAttacker(system);
    CreatureSprite *creature = MoveAnim_GetCreatureSprite(system, attacker);
    if (creature == nullptr) {
        sprite_fx::Delete(sprite);
        return;
    }
    auto *r = NewSingle<RiseGrow>(system, spriteSystem, manager, sprite);
    if (r == nullptr) {
        return;
    }
    r->attacker = creature;
    const s32 s = MoveAnim_GetFacingSign(system, attacker);
    MoveAnim_SetMainBlendAlpha(0, 63, 31, 26);
    SpriteHandle_SetAutoAnimate(sprite, 1);
    SpriteHandle_SetAffineMode(sprite, kAffineDouble);
    SpriteHandle_SetObjMode(sprite, kObjSemiTransparent);
    sprite_fx::PlaceNormally(sprite);
    r->anchorX = static_cast<s16>(CreatureSprite_GetAttribute(creature, CREATURE_SPRITE_X) + 32 * s);
    r->anchorY = static_cast<s16>(CreatureSprite_GetAttribute(creature, CREATURE_SPRITE_Y));
    SpriteHandle_SetPosition(sprite, r->anchorX, r->anchorY);
    const bool playerSide = MoveAnim_GetSideSign(system, attacker) > 0;
    // On the player side the sprite moves 24 up, otherwise 8 down. The growth from 5 to 12 out of
    // 10 takes the same 32 frames.
    AnimMover_InitLinear(&r->move, 0, 0, 0, playerSide ? -24 : 8, 32);
    AnimMover_InitScale(&r->scale, 5, 10, 12, 32);
    AnimMover_InitScale(&r->attackerScale, 10, 10, 15, 12);
    MoveAnim_StartEffectTask(system, RunRiseGrow, r);
}

void MoveSpriteEffect_StrokeAroundDefender(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    const u32 defender = MoveAnim_GetDefender(system);
    CreatureSprite *creature = MoveAnim_GetCreatureSprite(system, defender);
    if (creature == nullptr) {
        sprite_fx::Delete(sprite);
        return;
    }
    auto *s = NewSingle<Strokes>(system, spriteSystem, manager, sprite);
    if (s == nullptr) {
        return;
    }
    s->defender = creature;
    MoveAnim_GetHomePos(system, defender, &s->tx, &s->ty);
    SpriteHandle_SetPosition(sprite, s->tx, s->ty);
    MoveAnim_StartEffectTask(system, RunStrokes, s);
}

void MoveSpriteEffect_ZigzagFlash(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    auto *z = NewSingle<Zigzag>(system, spriteSystem, manager, sprite);
    if (z == nullptr) {
        return;
    }
    const u32 defender = MoveAnim_GetDefender(system);
    s16 x0 = 0;
    s16 y0 = 0;
    MoveAnim_GetHomePos(system, defender, &x0, &y0);
    MoveAnim_SetMainBlendAlpha(0, 63, 31, 26);
    sprite_fx::PlaceNormally(sprite);
    SpriteHandle_SetObjMode(sprite, kObjSemiTransparent);
    z->tx = static_cast<s16>(x0 - 40);
    z->ty = static_cast<s16>(y0 - 40);
    SpriteHandle_SetPosition(sprite, z->tx, z->ty);
    for (u32 b = 0; b < 4; b++) {
        // Absent battlers have none and are skipped.
        z->pictures[b] = MoveAnim_GetCreatureSprite(system, b);
    }
    // From -16 the counter needs 18 runs to pass 1, so the first stroke comes late; the later ones
    // follow a wait of 2 runs.
    z->counter = -16;
    z->paletteData = MoveAnim_GetPaletteData(system);
    MoveAnim_StartEffectTask(system, RunZigzag, z);
}

void MoveSpriteEffect_PulseShrinkFlash(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    auto *p = NewSingle<PulseFlash>(system, spriteSystem, manager, sprite);
    if (p == nullptr) {
        return;
    }
    sprite_fx::PlaceNormally(sprite);
    SpriteHandle_SetAffineMode(sprite, kAffineDouble);
    SpriteHandle_SetObjMode(sprite, kObjSemiTransparent);
    SpriteHandle_SetAnimFrame(sprite, 4);
    // Values in hundredths: 4 frames, and scales 15 and 10 out of 10. They must be set before
    // SetUpPulse, which loads the first pulse from them.
    p->f = 400;
    p->a = 1500;
    p->b = 1000;
    p->pulsesLeft = 3;
    SetUpPulse(p);
    MoveAnim_StartEffectTask(system, RunPulseFlash, p);
}

void MoveSpriteEffect_AbsorbAttacker(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    const u32 attacker = MoveAnim_GetAttacker(system);
    CreatureSprite *creature = MoveAnim_GetCreatureSprite(system, attacker);
    if (creature == nullptr) {
        sprite_fx::Delete(sprite);
        return;
    }
    auto *a = NewSingle<Absorb>(system, spriteSystem, manager, sprite);
    if (a == nullptr) {
        return;
    }
    a->attacker = creature;
    // The attacker has to be visible at the start, since the effect shows it shrinking into the
    // sprite.
    CreatureSprite_SetAttribute(creature, CREATURE_SPRITE_HIDDEN, 0);
    MoveAnim_GetHomePos(system, attacker, &a->hx, &a->hy);
    sprite_fx::PlaceNormally(sprite);
    SpriteHandle_SetPosition(sprite, a->hx, a->hy);
    MoveAnim_StartEffectTask(system, RunAbsorb, a);
}

void MoveSpriteEffect_FadeInOutSprite(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    auto *f = NewSingle<FadePlay>(system, spriteSystem, manager, sprite);
    if (f == nullptr) {
        return;
    }
    // Animation is switched on before the blend in, as RunFadePlay starts it only for the cycling
    // variant.
    SpriteHandle_SetAutoAnimate(sprite, 1);
    SpriteHandle_SetObjMode(sprite, kObjSemiTransparent);
    MoveAnim_StartEffectTask(system, RunFadePlay, f);
}

void MoveSpriteEffect_PaletteCycleSprite(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    auto *f = NewSingle<FadePlay>(system, spriteSystem, manager, sprite);
    if (f == nullptr) {
        return;
    }
    f->cycle = 1;
    SpriteHandle_SetDrawFlag(sprite, 0);
    SpriteHandle_SetObjMode(sprite, kObjSemiTransparent);
    sprite_fx::PlaceNormally(sprite);
    // Read before the task begins, because RunFadePlay overwrites the offset while it cycles.
    f->p0 = SpriteHandle_GetPaletteOffset(sprite);
    MoveAnim_StartEffectTask(system, RunFadePlay, f);
}
