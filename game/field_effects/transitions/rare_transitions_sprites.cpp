// Transitions 27-30: six spinning sprites converging, a translucent
// sprite under a growing mosaic while eight wedges close, a translucent
// sprite that shrinks under a wipe, and four sprites spreading from the
// centre. Without their graphics (a missing or broken member) the sprites
// stay null and the motions still time the states.
#include "game/field/process/field_system.h"
#include "game/field_effects/transitions/effect_sprite_ops.h"
#include "game/field_effects/transitions/encounter_effect.h"
#include "game/field_effects/transitions/encounter_painters.h"
#include "game/field_effects/transitions/encounter_ramps.h"
#include "game/field_effects/transitions/encounter_sprites.h"
#include "game/field_effects/transitions/rare_transitions.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/bg/window.h"
#include "game/system/memory/heap.h"
#include "gx/gx_window_regs.h"

namespace {

using effect_sprite::kFx;
namespace es = effect_sprite;
constexpr u8 kPaintColour = 15;

// The wipe transitions' last state: sub screen black, the H-blank
// dispatcher running again, done.
void EndUnderWipe(SysTask *task, EncounterEffect *effect, EffectSpriteGroup *drawn)
{
    // The counterpart of StartBlackWipe, which stopped the H-blank dispatcher. The sprite group is
    // part of the work, so it is closed before EncounterEffect_Finish; callers must return at once
    // and not touch the work again.
    ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_SUB, SCREEN_WIPE_BLACK);
    EncounterEffect_StartHBlank(effect);
    EncounterEffect_SetDone(effect);
    EffectSpriteGroup_Close(drawn);
    EncounterEffect_Finish(task, effect);
}

// Stops the H-blank dispatcher before the wipe starts. A transition that calls this has to finish
// through EndUnderWipe, which starts it again.
void StartBlackWipe(const EncounterEffect *effect, u32 type, u32 divisions)
{
    EncounterEffect_StopHBlank(effect);
    ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, type, 0, SCREEN_WIPE_BLACK, divisions, 1, ENCOUNTER_HEAP);
}

// Transition 27

struct FlyingSprite {
    AccelMotion x;
    AccelMotion y;
    AccelMotion scale;
    LinearRamp rotation;
    u32 active;
};

// Start, end and starting speed for each axis in whole pixels, the wait before launch in calls,
// and the total rotation. The rotations are multiples of 65535, just under a full 16-bit turn,
// with the sign giving the direction.
struct FlyRow {
    s16 x0, x1, vx;
    s16 y0, y1, vy;
    s16 wait;
    s32 turn;
};

constexpr u32 kFlyingSprites = 6;
// The six rows start from different places around the screen and all end at (128, 100). A flight
// lasts 8 steps and launches are 3 to 5 calls apart, so flights overlap.
constexpr FlyRow kRows[kFlyingSprites] = {
    { 260, 128, -30, 0, 100, 20, 4, 2 * 65535 },  { -16, 128, 30, 160, 100, -20, 3, 65535 },
    { 0, 128, 30, -16, 100, 20, 4, -3 * 65535 },  { 140, 128, -10, 160, 100, -20, 2, -2 * 65535 },
    { 260, 128, -30, 80, 100, 1, 3, -3 * 65535 }, { 0, 128, 30, 160, 100, -20, 3, 65535 },
};

struct SixSpritesWork {
    EffectSpriteGroup drawn;
    FlyingSprite sprites[kFlyingSprites];
    u32 next;
    s32 countdown;
};

void StartFlying(FlyingSprite *sprite, const FlyRow &row)
{
    AccelMotion_Init(&sprite->x, row.x0 * kFx, row.x1 * kFx, row.vx * kFx, 8);
    AccelMotion_Init(&sprite->y, row.y0 * kFx, row.y1 * kFx, row.vy * kFx, 8);
    // Scale in 1/4096 units: from 8192, which is 2.0, down to 41, about 0.01, so the sprite all
    // but vanishes as it arrives. All four motions take 8 steps and end together.
    AccelMotion_Init(&sprite->scale, 8192, 41, -1638, 8);
    LinearRamp_Init(&sprite->rotation, 0, row.turn, 8);
    sprite->active = 1;
}

void LaunchFlying(SixSpritesWork *work, u32 r)
{
    const FlyRow &row = kRows[r];
    StartFlying(&work->sprites[r], row);
    Sprite *sprite = work->drawn.sprites[r];
    // Position, size and affine mode are set before the sprite is shown, so it doesn't appear with
    // old values. The double-size affine mode gives a sprite at scale 2.0 twice the drawing area,
    // where the plain one would clip it.
    es::Place(sprite, row.x0, row.y0);
    es::Scale(sprite, 2 * kFx, 2 * kFx, 0);
    es::Affine(sprite, es::kAffineDouble);
    es::Show(sprite, true);
}

void StepFlying(SixSpritesWork *work)
{
    for (u32 i = 0; i < kFlyingSprites; i++) {
        FlyingSprite &flying = work->sprites[i];
        Sprite *sprite = work->drawn.sprites[i];
        if (!flying.active) {
            continue;
        }
        // x alone decides the end, since the other motions have the same length. The final values
        // are still written below, to a sprite that is already hidden.
        if (AccelMotion_Step(&flying.x) == 1) {
            flying.active = 0;
            es::Show(sprite, false);
        }
        AccelMotion_Step(&flying.y);
        AccelMotion_Step(&flying.scale);
        LinearRamp_Step(&flying.rotation);
        es::PlaceFx(sprite, flying.x.value, flying.y.value);
        es::Scale(sprite, flying.scale.value, flying.scale.value, 0);
        es::Rotate(sprite, flying.rotation.value);
    }
    es::Update(&work->drawn.set);
}

// Transition 28

struct MosaicWedgesWork {
    EffectSpriteGroup drawn;
    LinearRamp blend;
    LinearRamp mosaic;
    s32 countdown;
    WedgeFill *wedges;
    // May be null; the copy to VRAM in state 6 tests for it.
    Window *window;
};

// Transition 29

struct FadeInShrinkWork {
    EffectSpriteGroup drawn;
    LinearRamp blend;
    AccelMotion scale;
    // Remembers that the shrink has ended while the wipe may still be running.
    u32 scaleEnded;
};

// Transition 30

struct FourWaySplitWork {
    EffectSpriteGroup drawn;
    AccelMotion a;
    AccelMotion b;
};

} // namespace

void EncounterEffect_SixSprites(SysTask *task, void *data)
{
    EncounterEffect *effect = EncounterEffect_FromData(data);
    auto *work = static_cast<SixSpritesWork *>(effect->work);
    switch (effect->state) {
    case 0:
        // The local pointer is replaced here because this same call goes on to use it, in the
        // lines below and in StepFlying after the switch.
        if ((work = EncounterEffect_BeginWork<SixSpritesWork>(task, effect)) == nullptr) {
            return;
        }
        EffectSpriteGroup_Open(&work->drawn, effect->archive, kFlyingSprites, EFFECT_GRAPHIC_B, 0, 0);
        effect->state = 1;
        break;
    case 1:
        // No state is set here or in state 2: EncounterEffect_StartFlash and
        // EncounterEffect_FlashEnded have to advance effect->state themselves. The other
        // transitions here depend on this too.
        EncounterEffect_StartFlash(effect, -16);
        break;
    case 2:
        // Runs once, as the flash ends, to prepare the first launch before state 3 reads the
        // countdown.
        if (EncounterEffect_FlashEnded(effect)) {
            work->next = 0;
            work->countdown = kRows[0].wait;
        }
        break;
    case 3:
        // A wait of n launches on call n + 1: the first row's 4 means the fifth call. The break
        // leads to StepFlying below, so sprites already launched keep moving during the wait. A
        // new sprite also takes its first step in the call that launches it.
        if (--work->countdown >= 0) {
            break;
        }
        LaunchFlying(work, work->next);
        if (++work->next < kFlyingSprites) {
            work->countdown = kRows[work->next].wait;
        } else {
            effect->state = 4;
        }
        break;
    case 4:
        // Flights are equally long, so the last one launched is the last to arrive and checking it
        // covers all six.
        if (!work->sprites[kFlyingSprites - 1].active) {
            effect->state = 5;
        }
        break;
    case 5:
        StartBlackWipe(effect, 34, 12);
        effect->state = 6;
        break;
    case 6:
        if (ScreenWipe_IsDone()) {
            effect->state = 7;
        }
        break;
    default:
        EndUnderWipe(task, effect, &work->drawn);
        // Returns rather than breaks, because StepFlying must not run on the work that has just
        // been finished.
        return;
    }
    StepFlying(work);
}

void EncounterEffect_MosaicWedges(SysTask *task, void *data)
{
    EncounterEffect *effect = EncounterEffect_FromData(data);
    auto *work = static_cast<MosaicWedgesWork *>(effect->work);
    switch (effect->state) {
    case 0:
        if ((work = EncounterEffect_BeginWork<MosaicWedgesWork>(task, effect)) == nullptr) {
            return;
        }
        // (128, 96) is the centre of the 256x192 screen.
        EffectSpriteGroup_Open(&work->drawn, effect->archive, 1, EFFECT_GRAPHIC_C, 128, 96);
        es::ObjMode(work->drawn.sprites[0], es::kObjTranslucent);
        es::OamPriority(work->drawn.sprites[0], 1);
        work->wedges = WedgeFill_New(ENCOUNTER_HEAP);
        work->window = EncounterPaint_OpenWindow(effect);
        effect->state = 1;
        break;
    case 1:
        EncounterEffect_StartFlash(effect, 16);
        break;
    case 2:
        EncounterEffect_FlashEnded(effect);
        break;
    case 3:
        LinearRamp_Init(&work->blend, 0, 16, 15);
        EffectSpriteGroup_ShowAll(&work->drawn);
        // The two weights add up to 16, so the picture keeps its brightness: 0 and 16 make the
        // sprite invisible, 4 and 12 a quarter visible, 16 and 0 solid. No layer is given as first
        // target because a translucent sprite blends by its own object mode; 15 selects BG0 to BG3
        // as what it blends with.
        GX_SetMainBlendAlpha(0, 15, work->blend.value, 16 - work->blend.value);
        effect->state = 4;
        break;
    case 4: {
        const u32 ended = LinearRamp_Step(&work->blend);
        GX_ChangeBlendAlpha(work->blend.value, 16 - work->blend.value);
        if (ended == 1) {
            // Blending is turned off and the sprite goes back to normal mode in the same call, now
            // that it is fully opaque.
            GX_BlendNone();
            es::ObjMode(work->drawn.sprites[0], es::kObjNormal);
            work->countdown = 16;
            effect->state = 5;
        }
        break;
    }
    case 5:
        // Tested with <= 0, so a countdown of 16 ends on the sixteenth call; the countdown in
        // EncounterEffect_SixSprites runs one call longer than its number.
        if (--work->countdown <= 0) {
            // The mosaic grows from 0 to 14 over 16 steps, the same length given to the wedges, so
            // both finish together.
            LinearRamp_Init(&work->mosaic, 0, 14, 16);
            WedgeFill_Start(work->wedges, 16, work->window, kPaintColour);
            effect->state = 6;
        }
        break;
    case 6:
        LinearRamp_Step(&work->mosaic);
        GX_SetBgMosaicSize(work->mosaic.value, work->mosaic.value);
        // The wedges alone decide when the state ends. The window copy comes after their step so
        // that it includes what they have just painted.
        if (WedgeFill_Step(work->wedges) == 1) {
            effect->state = 7;
        }
        if (work->window != nullptr) {
            Window_ScheduleCopyToVram(work->window);
        }
        break;
    default:
        // Both screens go black first, which hides the removal of the window and the mosaic.
        // EndUnderWipe is not used because this transition runs no wipe and never stops the
        // H-blank dispatcher. The wedges are freed before the window they were given is closed.
        ScreenWipe_SetBothBrightnessToColor(SCREEN_WIPE_BLACK);
        WedgeFill_Free(work->wedges);
        EncounterEffect_SetDone(effect);
        EffectSpriteGroup_Close(&work->drawn);
        EncounterPaint_CloseWindow(effect, work->window);
        GX_SetBgMosaicSize(0, 0);
        EncounterEffect_Finish(task, effect);
        return;
    }
    es::Update(&work->drawn.set);
}

void EncounterEffect_FadeInShrink(SysTask *task, void *data)
{
    EncounterEffect *effect = EncounterEffect_FromData(data);
    auto *work = static_cast<FadeInShrinkWork *>(effect->work);
    switch (effect->state) {
    case 0:
        if ((work = EncounterEffect_BeginWork<FadeInShrinkWork>(task, effect)) == nullptr) {
            return;
        }
        EffectSpriteGroup_Open(&work->drawn, effect->archive, 1, EFFECT_GRAPHIC_A, 128, 96);
        es::ObjMode(work->drawn.sprites[0], es::kObjTranslucent);
        effect->state = 1;
        break;
    case 1:
        EncounterEffect_StartFlash(effect, 16);
        break;
    case 2:
        EncounterEffect_FlashEnded(effect);
        break;
    case 3:
        // Fades the sprite in over 12 steps, with the same pair of weights adding up to 16 as in
        // EncounterEffect_MosaicWedges.
        LinearRamp_Init(&work->blend, 0, 16, 12);
        GX_SetMainBlendAlpha(0, 15, work->blend.value, 16 - work->blend.value);
        EffectSpriteGroup_ShowAll(&work->drawn);
        effect->state = 4;
        break;
    case 4: {
        const u32 ended = LinearRamp_Step(&work->blend);
        GX_ChangeBlendAlpha(work->blend.value, 16 - work->blend.value);
        if (ended == 1) {
            GX_BlendNone();
            es::ObjMode(work->drawn.sprites[0], es::kObjNormal);
            effect->state = 5;
        }
        break;
    }
    case 5:
        // Shrinks from 4096, which is 1.0, to 410, about 0.1, in 6 steps. The wipe starts in this
        // same call, so the sprite shrinks while the screen closes.
        AccelMotion_Init(&work->scale, 4096, 410, 1, 6);
        es::Affine(work->drawn.sprites[0], es::kAffineDouble);
        es::Scale(work->drawn.sprites[0], work->scale.value, work->scale.value, work->scale.value);
        StartBlackWipe(effect, 16, 6);
        effect->state = 6;
        break;
    case 6:
        if (AccelMotion_Step(&work->scale) == 1) {
            work->scaleEnded = 1;
        }
        es::Scale(work->drawn.sprites[0], work->scale.value, work->scale.value, work->scale.value);
        // Waits for whichever of the two ends last. The stored flag means the test doesn't rely on
        // AccelMotion_Step returning 1 again in later calls.
        if (work->scaleEnded && ScreenWipe_IsDone()) {
            effect->state = 7;
        }
        break;
    default:
        EndUnderWipe(task, effect, &work->drawn);
        return;
    }
    es::Update(&work->drawn.set);
}

void EncounterEffect_FourWaySplit(SysTask *task, void *data)
{
    EncounterEffect *effect = EncounterEffect_FromData(data);
    auto *work = static_cast<FourWaySplitWork *>(effect->work);
    switch (effect->state) {
    case 0:
        if ((work = EncounterEffect_BeginWork<FourWaySplitWork>(task, effect)) == nullptr) {
            return;
        }
        // All four sprites open at the centre, on top of each other, and stay there until state 4
        // moves them apart.
        EffectSpriteGroup_Open(&work->drawn, effect->archive, 4, EFFECT_GRAPHIC_B, 128, 96);
        effect->state = 1;
        break;
    case 1:
        EncounterEffect_StartFlash(effect, 16);
        break;
    case 2:
        EncounterEffect_FlashEnded(effect);
        break;
    case 3:
        // a is the vertical travel and b the horizontal. From the centre, 128 takes the upper and
        // lower sprites to y = -32 and 224, and 160 takes the side ones to x = -32 and 288, so
        // each pair ends 32 pixels beyond its edges.
        AccelMotion_Init(&work->a, 0, 128 * kFx, 410, 4);
        AccelMotion_Init(&work->b, 0, 160 * kFx, 410, 4);
        EffectSpriteGroup_ShowAll(&work->drawn);
        effect->state = 4;
        break;
    case 4: {
        AccelMotion_Step(&work->a);
        // Both motions take 4 steps, so the result of b is enough to end the state. The positions
        // are written before the test, which lets the final ones take effect.
        const u32 ended = AccelMotion_Step(&work->b);
        Sprite *const *sprites = work->drawn.sprites;
        es::PlaceFx(sprites[0], 128 * kFx, 96 * kFx - work->a.value);
        es::PlaceFx(sprites[1], 128 * kFx, 96 * kFx + work->a.value);
        es::PlaceFx(sprites[2], 128 * kFx - work->b.value, 96 * kFx);
        es::PlaceFx(sprites[3], 128 * kFx + work->b.value, 96 * kFx);
        if (ended == 1) {
            effect->state = 5;
        }
        break;
    }
    case 5:
        StartBlackWipe(effect, 34, 8);
        effect->state = 6;
        break;
    case 6:
        if (ScreenWipe_IsDone()) {
            effect->state = 7;
        }
        break;
    default:
        EndUnderWipe(task, effect, &work->drawn);
        // The group is closed by now, so the es::Update below has to be skipped.
        return;
    }
    es::Update(&work->drawn.set);
}
