/*
 * Runs move effects that shake the scene or animate copies of a battler. Each MoveEffect function
 * fills a record from NewRecord and hands it to Start with a Run function, which advances the
 * record a step per call until it calls Finish. An effect that can't get its record, or a sprite
 * it can't do without, returns before Start. Run functions keep their progress in the record
 * alone, mostly as a small state number plus AnimMover values, and stop touching the record once
 * Finish has been called.
 */
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/effects/battler_motion_effects.h"
#include "game/move_animation/effects/copy_effects.h"
#include "game/move_animation/move_anim_support.h"
#include "renderer2d/renderer_core.h"

namespace {

using motion::Finish;
using motion::NewRecord;
using motion::Start;

constexpr u32 kQuakeLayer = 3;

void Place(SpriteHandle *h, s32 x, s32 y) { SpriteHandle_SetPosition(h, static_cast<s16>(x), static_cast<s16>(y)); }

// With setY false the layer keeps its vertical offset, whatever y is passed.
void SetBgOffsets(MoveAnimSystem *system, u32 layer, s32 x, s32 y, bool setY)
{
    if (BgConfig *config = MoveAnim_GetBgConfig(system); config != nullptr) {
        Bg_SetOffset(config, layer, 0, x);
        if (setY) {
            Bg_SetOffset(config, layer, 3, y);
        }
    }
}

// Once a frame toward (0, 15); true when there.
bool StepFadeOut(s32 *eva, s32 *evb, s32 evbLimit)
{
    // The two weights move separately and the slower one decides the end. From (8, 6) with a limit
    // of 15, the eighth call gives (0, 14) and the ninth gives (0, 15) and returns true.
    if (*eva > 0) {
        (*eva)--;
    }
    if (*evb <= evbLimit - 1) {
        (*evb)++;
    }
    MoveAnim_SetBlendWeights(*eva, *evb);
    return *eva == 0 && *evb == evbLimit;
}

// ---- 7: grey copies slide out and back ----

struct SlideRow {
    s16 from;
    s16 to;
    u16 frames;
};
constexpr SlideRow kSlideA[2] = { { 0, 32, 7 }, { 32, 0, 7 } };
constexpr SlideRow kSlideB[2] = { { 0, 32, 10 }, { 32, 0, 10 } };

struct Slide {
    MoveAnimSystem *system;
    SpriteHandle *s[4];
    s16 x;
    s16 y;
    u8 state;
    u8 slide;
    s32 eva;
    s32 evb;
    AnimMover lines[4];
};

// Copies 0 and 1 mirror each other around x, as do 2 and 3 on the slower rows. Even slides go out
// by 32 and odd ones come back, and less shortens them as they go on. With x at 64, slide 0 takes
// copy 0 from 64 to 96 in 7 frames and copy 2 in 10; slide 1 returns them in 6 and 9. At slide 8
// the counts are down to 3 and 6; far more slides would bring the first pair's count to 0.
void SetUpSlide(Slide *d)
{
    const SlideRow &a = kSlideA[d->slide % 2];
    const SlideRow &b = kSlideB[d->slide % 2];
    const u16 less = static_cast<u16>((d->slide + 1) / 2);
    AnimMover_InitLinear(&d->lines[0], static_cast<s16>(d->x + a.from), static_cast<s16>(d->x + a.to), d->y, d->y,
        static_cast<u16>(a.frames - less));
    AnimMover_InitLinear(&d->lines[1], static_cast<s16>(d->x - a.from), static_cast<s16>(d->x - a.to), d->y, d->y,
        static_cast<u16>(a.frames - less));
    AnimMover_InitLinear(&d->lines[2], static_cast<s16>(d->x + b.from), static_cast<s16>(d->x + b.to), d->y, d->y,
        static_cast<u16>(b.frames - less));
    AnimMover_InitLinear(&d->lines[3], static_cast<s16>(d->x - b.from), static_cast<s16>(d->x - b.to), d->y, d->y,
        static_cast<u16>(b.frames - less));
}

bool StepSlide(Slide *d)
{
    bool moving = false;
    for (u32 i = 0; i < 4; i++) {
        // The update stands before the || so that it runs for each copy; the other way round, one
        // moving copy would keep those after it from being stepped.
        moving = AnimMover_UpdateLinearSpriteHandle(&d->lines[i], d->s[i]) != 0 || moving;
    }
    return !moving;
}

void RunSlide(SysTask *task, void *block)
{
    auto *d = static_cast<Slide *>(block);
    switch (d->state) {
    case 0:
        SetUpSlide(d);
        // The first step is taken in the same frame as the setup, so there is no idle frame
        // between slides.
        StepSlide(d);
        d->state = 1;
        break;
    case 1:
        if (StepSlide(d)) {
            d->slide++;
            // Slides 0 to 8 make nine runs. The last is an even one, so the copies fade while
            // standing 32 out on either side.
            d->state = d->slide > 8 ? 2 : 0;
        }
        break;
    case 2:
        if (StepFadeOut(&d->eva, &d->evb, 15)) {
            d->state = 3;
        }
        break;
    default:
        Finish(task, d, d->system);
        return;
    }
    copyfx::TickAndUpdateOwn(d->system, d->s, 4);
}

// ---- 21: a grey copy through the OBJ window ----

struct GreyWindow {
    MoveAnimSystem *system;
    SpriteHandle *s[2];
    u8 state;
    s32 frames;
};

// Waits ten calls with both copies hidden, shows them for ten more and then hides them. The
// windows are switched off one call later, in the default state, after the hidden sprites have
// been through an update.
void RunGreyWindow(SysTask *task, void *block)
{
    auto *g = static_cast<GreyWindow *>(block);
    switch (g->state) {
    case 0:
        if (++g->frames >= 10) {
            SpriteHandle_SetDrawFlag(g->s[0], 1);
            SpriteHandle_SetDrawFlag(g->s[1], 1);
            SpriteHandle_SetObjMode(g->s[1], 2);
            // The counter is shared by both waits, so it has to be cleared or the copies would
            // vanish on the next call.
            g->frames = 0;
            g->state = 1;
        }
        break;
    case 1:
        if (++g->frames >= 10) {
            MoveAnim_SetWindowOutside(31, 0);
            MoveAnim_SetObjWindowPlanes(31, 0);
            SpriteHandle_SetDrawFlag(g->s[0], 0);
            SpriteHandle_SetDrawFlag(g->s[1], 0);
            g->state = 2;
        }
        break;
    default:
        MoveAnim_SetWindowEnables(0);
        Finish(task, g, g->system);
        return;
    }
    copyfx::TickAndUpdateOwn(g->system, g->s, 2);
}

// ---- 22: three ghost copies shrink in turn, three times ----

constexpr s32 kGhostStart[3] = { 2, 7, 13 };

// sub is 0 while the copy waits for its start frame, 1 while it shrinks and 2 once it is done for
// this cycle.
struct Ghost {
    u8 sub;
    s32 frames;
    SpriteHandle *sprite;
    AnimMover scale;
};

struct Ghosts {
    MoveAnimSystem *system;
    CreatureSprite *attacker;
    u8 state;
    u8 cycles;
    float sign;
    s32 baseY;
    s32 height;
    Ghost copies[3];
};

// The sign goes into the drawn x scale only and never into the mover, so a mirrored copy still
// shrinks by positive percentages. Since the sprite scales about its own point, y is worked out
// afresh from baseY, the height and the current y scale.
void ApplyGhost(Ghosts *g, Ghost *c)
{
    float sx = 0;
    float sy = 0;
    AnimMover_GetScaleFloat(&c->scale, &sx, &sy);
    SpriteHandle_SetAffineScale(c->sprite, g->sign * sx, sy);
    MoveAnim_AnchorSpriteHandleY(c->sprite, g->baseY, g->height, c->scale.y, 0);
}

// Also starts the later cycles. The attacker's PARTIAL_DRAW attribute stays 1 from here until the
// copies have grown back in state 1.
void StartCycle(Ghosts *g)
{
    CreatureSprite_SetAttribute(g->attacker, CREATURE_SPRITE_PARTIAL_DRAW, 1);
    for (Ghost &c : g->copies) {
        c.sub = 0;
        c.frames = 0;
    }
}

void RunGhosts(SysTask *task, void *block)
{
    auto *g = static_cast<Ghosts *>(block);
    switch (g->state) {
    case 0: {
        bool all = true;
        for (u32 j = 0; j < 3; j++) {
            Ghost &c = g->copies[j];
            if (c.sub == 0) {
                // The staggered starts come from this count: copies begin on calls 2, 7 and 13 of
                // a cycle. A copy that has only just begun still clears all, because its shrinking
                // lies ahead.
                if (++c.frames >= kGhostStart[j]) {
                    AnimMover_InitScaleXY(&c.scale, 100, 5, 100, 5, 100, 5);
                    c.sub = 1;
                }
                all = false;
            } else if (c.sub == 1) {
                if (AnimMover_UpdateScaleXY(&c.scale) != 0) {
                    ApplyGhost(g, &c);
                    all = false;
                } else {
                    // Leaves all as it is, so the cycle can end on the very call in which the last
                    // copy finishes.
                    c.sub = 2;
                }
            }
        }
        if (!all) {
            break;
        }
        if (++g->cycles < 3) {
            for (Ghost &c : g->copies) {
                s16 x = 0;
                s16 y = 0;
                SpriteHandle_GetPosition(c.sprite, &x, &y);
                // ApplyGhost has moved y while shrinking, so only x is kept and y returns to baseY
                // for the next cycle.
                Place(c.sprite, x, g->baseY);
                SpriteHandle_SetAffineScale(c.sprite, g->sign, 1.0f);
            }
            StartCycle(g);
        } else {
            for (Ghost &c : g->copies) {
                // After the third cycle the copies leave the blended mode 1 set at the start, then
                // grow together from 5 to 100 percent without a stagger.
                SpriteHandle_SetObjMode(c.sprite, 0);
                AnimMover_InitScaleXY(&c.scale, 5, 100, 5, 100, 100, 5);
            }
            g->state = 1;
        }
        break;
    }
    case 1: {
        bool growing = false;
        for (Ghost &c : g->copies) {
            if (AnimMover_UpdateScaleXY(&c.scale) != 0) {
                ApplyGhost(g, &c);
                growing = true;
            }
        }
        if (!growing) {
            CreatureSprite_SetAttribute(g->attacker, CREATURE_SPRITE_PARTIAL_DRAW, 0);
            g->state = 2;
        }
        break;
    }
    default:
        Finish(task, g, g->system);
        return;
    }
    // The handles sit inside separate Ghost entries, while the update call takes them as one
    // array.
    SpriteHandle *sprites[3] = { g->copies[0].sprite, g->copies[1].sprite, g->copies[2].sprite };
    copyfx::TickAndUpdateOwn(g->system, sprites, 3);
}

// ---- 24: the scene quakes with black and white flashes ----

constexpr s16 kQuakeAmplitudes[8] = { 12, 10, 8, 6, 4, 2, 1, 0 };

struct QuakeFlash {
    MoveAnimSystem *system;
    u8 state;
    u8 shake;
    s32 flashLeft;
    u32 count;
    BattlerSpriteEntry entries[4];
    AnimMover mover;
};

// Offsets are added to the stored starting x, not to the current one, so errors can't build up
// over the shakes. Entries without a sprite are skipped.
void PlaceQuaked(QuakeFlash *q)
{
    for (u32 i = 0; i < q->count; i++) {
        if (q->entries[i].sprite != nullptr) {
            CreatureSprite_SetAttribute(q->entries[i].sprite, CREATURE_SPRITE_X, q->entries[i].x + q->mover.x);
        }
    }
    SetBgOffsets(q->system, kQuakeLayer, q->mover.x, 0, false);
}

// Even shakes tint the main background black and odd ones white (0x7FFF in 15-bit colour).
// Amplitudes fall from 12 to 0, so the eighth round flashes white with no sideways movement.
void StartShake(QuakeFlash *q)
{
    AnimMover_InitShake(&q->mover, kQuakeAmplitudes[q->shake], 0, 0, 5);
    if (PaletteData *palettes = MoveAnim_GetPaletteData(q->system); palettes != nullptr) {
        PaletteData_BlendPalettes(palettes, PALETTE_KIND_MAIN_BG, 0xFF, 10, q->shake % 2 == 0 ? 0x0000 : 0x7FFF);
    }
    q->flashLeft = 3;
}

void RunQuakeFlash(SysTask *task, void *block)
{
    auto *q = static_cast<QuakeFlash *>(block);
    PaletteData *palettes = MoveAnim_GetPaletteData(q->system);
    switch (q->state) {
    case 0:
        // Holds the quake back until the fade begun by MoveEffect_QuakeFlashBg is over, since both
        // work on the palettes. Without palette data there is nothing to wait for.
        if (palettes == nullptr || (PaletteData_GetFadingKinds(palettes) & 0xFFFF) == 0) {
            q->shake = 0;
            StartShake(q);
            q->state = 1;
        }
        break;
    case 1:
        // Blending at strength 0 takes the tint away once, on the third call after the flash. The
        // test for a positive count comes first so that the counter rests at 0 until the next
        // shake.
        if (q->flashLeft > 0 && --q->flashLeft == 0 && palettes != nullptr) {
            PaletteData_BlendPalettes(palettes, PALETTE_KIND_MAIN_BG, 0xFF, 0, 0x0000);
        }
        if (AnimMover_UpdateShake(&q->mover) != 0) {
            PlaceQuaked(q);
            break;
        }
        if (++q->shake < 8) {
            StartShake(q);
            break;
        }
        // A zero offset puts the sprites and the layer back exactly where they began, whatever the
        // last shake step left.
        q->mover.x = 0;
        PlaceQuaked(q);
        Finish(task, q, q->system);
        break;
    }
}

// ---- 26: a copy drifts away while fading ----

struct Drift {
    MoveAnimSystem *system;
    SpriteHandle *copy;
    AnimMover line;
    copyfx::Fade fade;
};

// The line alone decides when the effect ends; whether the fade has run its course isn't looked
// at.
void RunDrift(SysTask *task, void *block)
{
    auto *d = static_cast<Drift *>(block);
    copyfx::StepFade(&d->fade);
    if (AnimMover_UpdateLinearSpriteHandle(&d->line, d->copy) == 0) {
        Finish(task, d, d->system);
        return;
    }
    copyfx::TickAndUpdateOwn(d->system, &d->copy, 1);
}

// ---- 28: a quake by the move's power ----

struct PowerRow {
    s32 power;
    s16 amplitude;
};
constexpr PowerRow kPowerRows[] = { { 30, 1 }, { 50, 2 }, { 70, 3 }, { 90, 4 }, { 110, 5 }, { 150, 6 } };

struct QuakePower {
    MoveAnimSystem *system;
    CreatureSprite *sprites[4];
    s16 x[4];
    AnimMover mover;
};

// Battlers move sideways only, while the background layer takes both offsets.
void PlacePower(QuakePower *q, s32 dx, s32 dy)
{
    for (u32 b = 0; b < 4; b++) {
        if (q->sprites[b] != nullptr) {
            CreatureSprite_SetAttribute(q->sprites[b], CREATURE_SPRITE_X, q->x[b] + dx);
        }
    }
    SetBgOffsets(q->system, kQuakeLayer, dx, dy, true);
}

void RunQuakePower(SysTask *task, void *block)
{
    auto *q = static_cast<QuakePower *>(block);
    if (AnimMover_UpdateShake(&q->mover) != 0) {
        PlacePower(q, q->mover.x, q->mover.y);
        return;
    }
    PlacePower(q, 0, 0);
    Finish(task, q, q->system);
}

// ---- 39: two copies shake over the defender ----

struct Pair {
    MoveAnimSystem *system;
    SpriteHandle *s[2];
    s16 x;
    s16 y;
    AnimMover mover;
};

void RunPair(SysTask *task, void *block)
{
    auto *p = static_cast<Pair *>(block);
    if (AnimMover_UpdateShake(&p->mover) == 0) {
        Finish(task, p, p->system);
        return;
    }
    Place(p->s[0], p->x + p->mover.x, p->y + p->mover.y);
    // Mirrored in x but level in y: with x at 190 and an offset of 20, the copies stand at 210 and
    // 170.
    Place(p->s[1], p->x - p->mover.x, p->y + p->mover.y);
    copyfx::TickAndUpdateOwn(p->system, p->s, 2);
}

// ---- 49: a flattened sprite springs up ----

struct Spring {
    MoveAnimSystem *system;
    SpriteHandle *active;
    u8 state;
    s32 wait;
    s32 eva;
    s32 evb;
    float sign;
    s16 x;
    s16 y;
    AnimMover scale;
};

// Here the sign is already part of the mover's x values, unlike in ApplyGhost, so sx needs no
// extra factor. The ground offset follows the y scale to correct the sprite's height on screen as
// it stretches.
void ApplySpring(Spring *s)
{
    float sx = 0;
    float sy = 0;
    AnimMover_GetScaleFloat(&s->scale, &sx, &sy);
    SpriteHandle_SetAffineScale(s->active, sx, sy);
    Place(s->active, s->x, s->y + MoveAnim_ScaleGroundOffset(s->y, 16, s->scale.y));
}

void RunSpring(SysTask *task, void *block)
{
    auto *s = static_cast<Spring *>(block);
    switch (s->state) {
    case 0:
        if (AnimMover_UpdateScaleXY(&s->scale) != 0) {
            ApplySpring(s);
            // The weights are clamped at 31 and 4 but end with the stretch, not at the clamps: 12
            // steps from (0, 31) reach only (12, 19).
            s->eva = s->eva < 31 ? s->eva + 1 : 31;
            s->evb = s->evb > 4 ? s->evb - 1 : 4;
            MoveAnim_SetBlendWeights(s->eva, s->evb);
        } else {
            s->wait = 4;
            s->state = 1;
        }
        break;
    case 1:
        // Holds the stretched shape for four calls; the second scaling then starts from the 60 by
        // 150 percent at which the first ended.
        if (--s->wait <= 0) {
            const s16 sign = static_cast<s16>(s->sign);
            AnimMover_InitScaleXY(&s->scale, static_cast<s16>(sign * 60), static_cast<s16>(sign * 150), 150, 10, 100,
                12);
            s->state = 2;
        }
        break;
    case 2:
        if (AnimMover_UpdateScaleXY(&s->scale) != 0) {
            ApplySpring(s);
            s->eva = s->eva > 0 ? s->eva - 1 : 0;
            s->evb = s->evb < 31 ? s->evb + 1 : 31;
            MoveAnim_SetBlendWeights(s->eva, s->evb);
        } else {
            // Clears both slots, the hidden sprite's too, and empties the system's pointers so
            // that nothing later finds a deleted handle. The return below also matters: s->active
            // is one of these two, and the code after the switch would use it.
            for (u32 i = 0; i < 2; i++) {
                if (SpriteHandle *h = MoveAnim_GetSprite(s->system, i); h != nullptr) {
                    SpriteHandle_Delete(h);
                    s->system->sprites[i] = nullptr;
                }
            }
            Finish(task, s, s->system);
            return;
        }
        break;
    }
    SpriteHandle_TickAnimation(s->active);
    if (SpriteManager *first = MoveAnim_GetFirstSpriteManager(s->system); first != nullptr) {
        SpriteSystem_UpdateSprites(first);
    }
}

} // namespace

void MoveEffect_SlideGreyCopies(MoveAnimSystem *system)
{
    const u32 attacker = MoveAnim_GetAttacker(system);
    CreatureSprite *sprite = MoveAnim_GetCreatureSprite(system, attacker);
    // Tested before NewRecord, so an early return has no record to give back.
    if (sprite == nullptr || !copyfx::HaveOwnSprites(system, 4)) {
        return;
    }
    // state and slide aren't set in this function, so the effect counts on the new record being
    // zeroed.
    auto *d = NewRecord<Slide>(system);
    if (d == nullptr) {
        return;
    }
    d->system = system;
    d->x = static_cast<s16>(CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_X));
    d->y = static_cast<s16>(CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_Y)
        - CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_ELEVATION));
    MoveAnim_SetSpriteBlend(system, -1, -1);
    d->eva = 8;
    d->evb = 6;
    MoveAnim_SetBlendWeights(8, 6);
    const bool player = MoveAnim_GetBattlerSide(system, attacker) == 3;
    // The order depends on the side: on side 3 the faster pair gets priority 10, otherwise the
    // slower one does. The tints below swap along with it, so the pair at priority 10 has 128 and
    // the one at 20 has 196 either way.
    const u16 priorities[2][4] = { { 20, 20, 10, 10 }, { 10, 10, 20, 20 } };
    for (u32 i = 0; i < 4; i++) {
        d->s[i] = MoveAnim_GetOwnSprite(system, i);
        SpriteHandle_SetObjMode(d->s[i], 1);
        SpriteHandle_SetOamPriority(d->s[i], static_cast<u8>(MoveAnim_GetEffectBgLayer(system)));
        SpriteHandle_SetPriority(d->s[i], priorities[player ? 1 : 0][i]);
    }
    copyfx::LoadTintedCopyPalette(system, attacker, d->s[0], player ? 128 : 196);
    copyfx::LoadTintedCopyPalette(system, attacker, d->s[2], player ? 196 : 128);
    Start(system, RunSlide, d);
}

void MoveEffect_ShowGreyCopyWindow(MoveAnimSystem *system)
{
    if (!copyfx::HaveOwnSprites(system, 2)) {
        return;
    }
    auto *g = NewRecord<GreyWindow>(system);
    if (g == nullptr) {
        return;
    }
    g->system = system;
    g->s[0] = MoveAnim_GetOwnSprite(system, 0);
    g->s[1] = MoveAnim_GetOwnSprite(system, 1);
    MoveAnim_SetWindowEnables(4);
    MoveAnim_SetWindowOutside(31, 0);
    MoveAnim_SetObjWindowPlanes(18, 0);
    copyfx::LoadTintedCopyPalette(system, MoveAnim_GetAttacker(system), g->s[0], 256);
    // Both copies stay hidden from the start, since RunGreyWindow shows them only after its first
    // wait.
    SpriteHandle_SetDrawFlag(g->s[0], 0);
    SpriteHandle_SetDrawFlag(g->s[1], 0);
    Start(system, RunGreyWindow, g);
}

void MoveEffect_ShrinkGhostCopies(MoveAnimSystem *system)
{
    const u32 attacker = MoveAnim_GetAttacker(system);
    CreatureSprite *sprite = MoveAnim_GetCreatureSprite(system, attacker);
    if (sprite == nullptr || !copyfx::HaveOwnSprites(system, 3)) {
        return;
    }
    auto *g = NewRecord<Ghosts>(system);
    if (g == nullptr) {
        return;
    }
    g->system = system;
    g->attacker = sprite;
    g->baseY = CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_Y)
        - CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_ELEVATION);
    g->height = MoveAnim_GetBattlerHeight(system, attacker);
    MoveAnim_SetSpriteBlend(system, -1, -1);
    MoveAnim_SetBlendWeights(12, 6);
    // -1 mirrors the copies in x. The value is kept in the record because each later scale write
    // has to repeat it.
    g->sign = MoveAnim_ShouldFlipInContest(system, 0) == 1 ? -1.0f : 1.0f;
    for (u32 j = 0; j < 3; j++) {
        SpriteHandle *h = MoveAnim_GetOwnSprite(system, j);
        g->copies[j].sprite = h;
        SpriteHandle_SetAffineMode(h, RENDERER_AFFINE_DOUBLE);
        SpriteHandle_SetObjMode(h, 1);
        SpriteHandle_SetPriority(h, static_cast<u16>(j + 1));
        SpriteHandle_SetAffineScale(h, g->sign, 1.0f);
    }
    StartCycle(g);
    Start(system, RunGhosts, g);
}

void MoveEffect_QuakeFlashBg(MoveAnimSystem *system)
{
    auto *q = NewRecord<QuakeFlash>(system);
    if (q == nullptr) {
        return;
    }
    q->system = system;
    MoveAnim_CollectBattlerSprites(system, MoveAnim_GetMode(system) == MOVE_ANIM_MODE_CONTEST ? 0x40 : 0x0A,
        q->entries, &q->count);
    // The loop below and PlaceQuaked index entries by count, which may not go past its four slots.
    if (q->count > 4) {
        q->count = 4;
    }
    // Records the resting x that shake offsets are added to.
    for (u32 i = 0; i < q->count; i++) {
        if (q->entries[i].sprite != nullptr) {
            q->entries[i].x = static_cast<s16>(CreatureSprite_GetAttribute(q->entries[i].sprite, CREATURE_SPRITE_X));
            q->entries[i].y = static_cast<s16>(CreatureSprite_GetAttribute(q->entries[i].sprite, CREATURE_SPRITE_Y));
        }
    }
    if (PaletteData *palettes = MoveAnim_GetPaletteData(system); palettes != nullptr) {
        PaletteData_StartFade(palettes, 1, static_cast<u16>(MoveAnim_GetBgFadeMask(system)), 1, 0, 10, 0);
    }
    Start(system, RunQuakeFlash, q);
}

void MoveEffect_DriftFadeSprite(MoveAnimSystem *system)
{
    const u32 battler = MoveAnim_GetArg(system, 0) != 0 ? MoveAnim_GetAttacker(system) : MoveAnim_GetDefender(system);
    CreatureSprite *sprite = MoveAnim_GetCreatureSprite(system, battler);
    if (sprite == nullptr || !copyfx::HaveOwnSprites(system, 1)) {
        return;
    }
    auto *d = NewRecord<Drift>(system);
    if (d == nullptr) {
        return;
    }
    d->system = system;
    d->copy = MoveAnim_GetOwnSprite(system, 0);
    ScreenPos pos {};
    MoveAnim_GetCreatureSpritePos(sprite, &pos);
    const s32 y = pos.y - CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_ELEVATION);
    const s32 f = MoveAnim_GetFacingSign(system, battler);
    const s32 s = MoveAnim_GetSideSign(system, battler);
    // Drifts 20 pixels each way over 20 frames, with signs taken from the battler. From (190, 60)
    // with f 1 and s -1, the copy ends at (170, 40).
    AnimMover_InitLinear(&d->line, pos.x, static_cast<s16>(pos.x - 20 * f), static_cast<s16>(y),
        static_cast<s16>(y + 20 * s), 20);
    // Shifts bind tighter than |, so this is 0x21 plus one bit for each of two layers. Layers 2
    // and 3 would give 0x2D.
    const u32 planes = 0x21 | 1u << MoveAnim_GetBgLayerAlt(system, 1) | 1u << MoveAnim_GetBgLayerAlt(system, 2);
    MoveAnim_SetSpriteBlendOver(system, planes, -1, -1);
    copyfx::StartFade(&d->fade, 31, 0, 0, 31, 15);
    SpriteHandle_SetObjMode(d->copy, 1);
    Start(system, RunDrift, d);
}

void MoveEffect_QuakeByParam(MoveAnimSystem *system)
{
    auto *q = NewRecord<QuakePower>(system);
    if (q == nullptr) {
        return;
    }
    q->system = system;
    const s32 power = MoveAnim_GetParamValue(system, 1);
    s16 a = 0;
    // Only exact powers match. 70 gives a = 3 and a shake of 5 across and 3 down; 60 is in no row,
    // so a stays 0 and the shake is 2 across and none down.
    for (const PowerRow &row : kPowerRows) {
        if (row.power == power) {
            a = row.amplitude;
        }
    }
    AnimMover_InitShake(&q->mover, static_cast<s16>(a + 2), a, 0, 10);
    for (u32 b = 0; b < 4; b++) {
        q->sprites[b] = MoveAnim_GetCreatureSprite(system, b);
        // A battler without a sprite keeps a null entry, which PlacePower skips.
        if (q->sprites[b] != nullptr) {
            q->x[b] = static_cast<s16>(CreatureSprite_GetAttribute(q->sprites[b], CREATURE_SPRITE_X));
        }
    }
    Start(system, RunQuakePower, q);
}

void MoveEffect_ShakeSpritePair(MoveAnimSystem *system)
{
    CreatureSprite *defender = MoveAnim_GetCreatureSprite(system, MoveAnim_GetDefender(system));
    if (defender == nullptr || !copyfx::HaveOwnSprites(system, 2)) {
        return;
    }
    auto *p = NewRecord<Pair>(system);
    if (p == nullptr) {
        return;
    }
    p->system = system;
    p->s[0] = MoveAnim_GetOwnSprite(system, 0);
    p->s[1] = MoveAnim_GetOwnSprite(system, 1);
    p->x = static_cast<s16>(CreatureSprite_GetAttribute(defender, CREATURE_SPRITE_X));
    p->y = static_cast<s16>(CreatureSprite_GetAttribute(defender, CREATURE_SPRITE_Y));
    AnimMover_InitShake(&p->mover, 20, 0, 0, 10);
    Start(system, RunPair, p);
}

void MoveEffect_SpringSprite(MoveAnimSystem *system)
{
    const bool contest = MoveAnim_GetMode(system) == MOVE_ANIM_MODE_CONTEST;
    // Contests never count as the opponent's side, so they use slot 0, with a mirrored sprite at x
    // 179.
    const bool opponent = !contest && MoveAnim_GetBattlerSide(system, MoveAnim_GetAttacker(system)) == 4;
    const u32 activeSlot = opponent ? 1 : 0;
    SpriteHandle *active = MoveAnim_GetSprite(system, activeSlot);
    if (!copyfx::Usable(active)) {
        return;
    }
    auto *s = NewRecord<Spring>(system);
    if (s == nullptr) {
        return;
    }
    s->system = system;
    s->active = active;
    MoveAnim_SetSpriteBlend(system, -1, -1);
    s->eva = 0;
    s->evb = 31;
    // The sprite starts with weight 0 and so can't be seen until RunSpring raises it.
    MoveAnim_SetBlendWeights(0, 31);
    if (SpriteHandle *other = MoveAnim_GetSprite(system, 1 - activeSlot); other != nullptr) {
        SpriteHandle_SetDrawFlag(other, 0);
    }
    SpriteHandle_SetAnimation(active, activeSlot);
    s->sign = contest ? -1.0f : 1.0f;
    s->x = static_cast<s16>(contest ? 179 : opponent ? 144 : 76);
    s->y = static_cast<s16>(opponent ? 64 : 120);
    if (!opponent) {
        SpriteHandle_SetOamPriority(active, static_cast<u8>(MoveAnim_GetEffectBgLayer(system) + 1));
    }
    SpriteHandle_SetAffineMode(active, RENDERER_AFFINE_DOUBLE);
    SpriteHandle_SetObjMode(active, 1);
    const s16 sign = static_cast<s16>(s->sign);
    // A one-frame scaling to 100 by 5 percent, applied at once, flattens the sprite before the
    // task's first call; otherwise it could appear at full size. The mover is then set up again
    // below for the real stretch.
    AnimMover_InitScaleXY(&s->scale, static_cast<s16>(sign * 100), static_cast<s16>(sign * 100), 100, 5, 100, 1);
    AnimMover_UpdateScaleXY(&s->scale);
    ApplySpring(s);
    AnimMover_InitScaleXY(&s->scale, static_cast<s16>(sign * 100), static_cast<s16>(sign * 60), 5, 150, 100, 12);
    Start(system, RunSpring, s);
}
