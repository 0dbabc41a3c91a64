// Transitions 6-11, the ones trainer battles get by the standard choice,
// and the stand-in of the special transitions 12-30.
//
// Their effect sprites come from archive 112; without them (a missing or
// broken member) the motions still run and time the states.
#include <cstring>

#include "game/field/process/field_system.h"
#include "game/field_effects/transitions/effect_sprite_ops.h"
#include "game/field_effects/transitions/encounter_effect.h"
#include "game/field_effects/transitions/encounter_graphics.h"
#include "game/field_effects/transitions/encounter_painters.h"
#include "game/field_effects/transitions/encounter_ramps.h"
#include "game/field_effects/transitions/encounter_sprites.h"
#include "game/field_effects/transitions/encounter_sweeps.h"
#include "game/field_effects/transitions/encounter_transitions.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/bg/window.h"
#include "game/system/memory/heap.h"
#include "gx/gx_window_regs.h"

namespace {

using effect_sprite::kAffineDouble;
using effect_sprite::kFx;
constexpr u8 kPaintColour = 15;

// The camera pointer is looked up once at the start of a motion and may be null. The distance ramp
// runs either way, so a transition that has no camera keeps the same frame count.
struct CameraMotion {
    Camera *camera;
    AccelMotion distance;
};

// The target is relative to the camera's distance at the time of the call: from 1200 * kFx with a
// delta of -500 * kFx the ramp aims at 700 * kFx. With no camera it runs from 0 to delta, and the
// value is computed but goes nowhere.
void CameraBegin(CameraMotion *motion, const EncounterEffect *effect, s32 delta, s32 velocity, s32 frames)
{
    motion->camera = EncounterEffect_GetCamera(effect);
    const s32 d = motion->camera != nullptr ? Camera_GetDistance(motion->camera) : 0;
    AccelMotion_Init(&motion->distance, d, d + delta, velocity, frames);
}

// Steps the ramp before the null check, so the returned end flag is right without a camera too.
// CameraBegin must have run first, since both the pointer and the ramp come from it.
u32 CameraStep(CameraMotion *motion)
{
    const u32 ended = AccelMotion_Step(&motion->distance);
    if (motion->camera != nullptr) {
        Camera_SetDistance(motion->distance.value, motion->camera);
    }
    return ended;
}

// Entries of a sprite group can be null, and Sprite_SetPriority is called directly here, so the
// check has to be made in this function.
void SetListPriority(Sprite *sprite, u16 priority)
{
    if (sprite != nullptr) {
        Sprite_SetPriority(sprite, priority);
    }
}

void StartWave(WaveEffect *wave)
{
    WaveEffect_Start(wave, 0, 191, 682, 12 * kFx, 800, WaveEffect_MainBg0Scroll(), 0, ENCOUNTER_HEAP);
    wave->active = 1;
}

// Transition 6

struct SpinSplitWork {
    AccelMotion scale;
    LinearRamp rotation;
    AccelMotion x;
    StripSplit *split;
    EffectSpriteGroup sprites;
    CameraMotion camera;
};

// Transition 7

struct SpinCrossWork {
    FxRamp x;
    LinearRamp rotation;
    CornerWipe *wipe;
    EffectSpriteGroup sprites;
    CameraMotion camera;
};

// Transition 8

struct SpinFadeWork {
    WaveEffect wave;
    s32 waveCountdown;
    LinearRamp blend;
    LinearRamp rotation;
    AccelMotion scale;
    EffectSpriteGroup sprites;
    CameraMotion camera;
};

// Transition 9

struct Column {
    PaintRect *rect;
    LinearRamp y;
    LinearRamp rotation;
    u32 active;
};

// countdown serves two purposes in turn: the delay of the wave during the flash, then the gaps
// between the column starts. It is set anew when the flash ends, so nothing is carried from the
// first use into the second.
struct SlashColumnsWork {
    WaveEffect wave;
    s32 countdown;
    Column columns[3];
    Window *window;
    EffectSpriteGroup sprites;
    CameraMotion camera;
};

// The columns start in the order left, right, middle. The centres lie 86 apart, the same 86 that
// StartColumn passes to the trail: bands of that width around 43, 129 and 215 reach from 0 to 258,
// just past the 256 pixels of a line.
constexpr s32 kColumnX[3] = {43, 215, 129};
constexpr s32 kColumnTurn[3] = {0xFFFF, -0xFFFF, 0xFFFF};

// Called once per column, with i also choosing the sprite. It runs inside the switch, so the loop
// after the switch already takes the column's first step in the same call. The rectangle may be
// null here; the loop then ends the column by its y ramp.
void StartColumn(SlashColumnsWork *work, u32 i)
{
    Column &column = work->columns[i];
    LinearRamp_Init(&column.y, 231, -32, 6);
    LinearRamp_Init(&column.rotation, 0, kColumnTurn[i], 6);
    PaintRect_StartTrail(column.rect, kColumnX[i], kColumnX[i], 312, 0, 6, work->window, 86, 64, kPaintColour);
    column.active = 1;
    Sprite *sprite = work->sprites.sprites[i];
    effect_sprite::PlaceFx(sprite, kColumnX[i] * kFx, 231 * kFx);
    effect_sprite::Show(sprite, true);
}

// Transition 10

struct FallingSpinWork {
    AccelMotion y;
    AccelMotion scaleX;
    AccelMotion scaleY;
    LinearRamp rotation;
    EffectSpriteGroup sprites;
    CameraMotion camera;
};

// Transition 11

struct DroppingSprite {
    LinearRamp y;
    LinearRamp rotation;
    u32 active;
};

// countdown first spaces the three drops and later counts frames in state 8 when fill is null. The
// second use needs it to be 0 on entry, which the last entry of kDropPause provides.
struct TileFallWork {
    DroppingSprite drops[3];
    s16 countdown;
    Window *window;
    TileFall *fill;
    EffectSpriteGroup sprites;
    CameraMotion camera;
};

constexpr s32 kDropTurn[3] = {0xFFFF, -0xFFFF, 0xFFFF};
// Each entry is the wait after that drop starts, tested by a decrement and <= 0. A pause of 1
// starts the next drop one frame later and 3 starts it three frames later, so the drops begin on
// frames 0, 1 and 4. The last entry must stay 0, because state 8 of the transition may count up
// from it.
constexpr s16 kDropPause[3] = {1, 3, 0};
constexpr s32 kDropX[3] = {128, 208, 48};

} // namespace

// Runs once per frame and does the work of one state. The two sprites grow and spin in the centre
// (3 and 4), then the picture splits into halves that slide apart with one sprite moving along
// each (5 and 6), and the default state blackens the screens and cleans up.
void EncounterEffect_SpinSplitDark(SysTask *task, void *data)
{
    EncounterEffect *effect = EncounterEffect_FromData(data);
    auto *work = static_cast<SpinSplitWork *>(effect->work);
    switch (effect->state) {
    case 0:
        // work was read from effect->work before it existed, so it has to be assigned here. On
        // failure the function must return rather than break, since the update after the switch
        // dereferences work.
        if ((work = EncounterEffect_BeginWork<SpinSplitWork>(task, effect)) == nullptr) {
            return;
        }
        work->split = StripSplit_New();
        EffectSpriteGroup_Open(&work->sprites, effect->archive, 2, EFFECT_GRAPHIC_A, 128, 96);
        SetListPriority(work->sprites.sprites[0], 0);
        SetListPriority(work->sprites.sprites[1], 2);
        effect->state = 1;
        break;
    case 1:
        // This case does not write effect->state; the advance to state 2 has to come through the
        // helper, which is given effect. State 2 is left for state 3 in the same way.
        EncounterEffect_StartFlash(effect, -16);
        break;
    case 2:
        EncounterEffect_FlashEnded(effect);
        break;
    case 3:
        // The scales are fixed point with 4096 as 1.0, so the sprites grow from about 0.01 to full
        // size in 10 frames. The rotation below gets the same 10 frames, which lets the end of the
        // scale alone close state 4.
        AccelMotion_Init(&work->scale, 41, 4096, 2, 10);
        for (u32 i = 0; i < 2; i++) {
            Sprite *sprite = work->sprites.sprites[i];
            effect_sprite::Show(sprite, true);
            effect_sprite::Affine(sprite, kAffineDouble);
            effect_sprite::Scale(sprite, work->scale.value, work->scale.value, work->scale.value);
        }
        LinearRamp_Init(&work->rotation, 0, 0xFFFF, 10);
        effect->state = 4;
        break;
    case 4: {
        LinearRamp_Step(&work->rotation);
        const u32 ended = AccelMotion_Step(&work->scale);
        for (u32 i = 0; i < 2; i++) {
            effect_sprite::Scale(work->sprites.sprites[i], work->scale.value, work->scale.value, work->scale.value);
        }
        effect_sprite::Rotate(work->sprites.sprites[0], work->rotation.value);
        // Sprite 1 trails sprite 0 by a constant 256 units, about 1.4 degrees if 0xFFFF is a full
        // turn. State 5 sets both angles to 0, which removes this lag before the sprites part.
        effect_sprite::Rotate(work->sprites.sprites[1], work->rotation.value - 256);
        if (ended == 1) {
            effect->state = 5;
        }
        break;
    }
    case 5:
        // A band height of 96 cuts the 192 lines into two halves. The start, end, velocity and
        // frame count are the same as those given to work->x below, so the sprites keep pace with
        // the halves.
        StripSplit_Start(effect, work->split, 96, 6, 0, 255 * kFx, 10 * kFx);
        effect_sprite::Animate(work->sprites.sprites[0], 1);
        effect_sprite::Animate(work->sprites.sprites[1], 2);
        effect_sprite::Rotate(work->sprites.sprites[0], 0);
        effect_sprite::Rotate(work->sprites.sprites[1], 0);
        // With no split record nothing would set subEffectDone, and state 6 would wait for it
        // without end. Setting it here lets state 6 place the sprites once and move on.
        if (work->split == nullptr) {
            effect->subEffectDone = 1;
        }
        AccelMotion_Init(&work->x, 0, 255 * kFx, 10 * kFx, 6);
        CameraBegin(&work->camera, effect, -500 * kFx, -10 * kFx, 6);
        effect->state = 6;
        break;
    case 6:
        AccelMotion_Step(&work->x);
        effect_sprite::PlaceFx(work->sprites.sprites[0], 128 * kFx - work->x.value, 96 * kFx);
        effect_sprite::PlaceFx(work->sprites.sprites[1], 128 * kFx + work->x.value, 96 * kFx);
        CameraStep(&work->camera);
        // The sweep decides when the state ends, not the x ramp or the camera. Its flag comes one
        // frame after its motion has ended, so the final position is shown before the screens go
        // black.
        if (effect->subEffectDone == 1) {
            effect->state = 7;
        }
        break;
    default:
        // The screens are blackened first, so the removal of sprites and split is not seen.
        // EncounterEffect_Finish comes last because the two calls before it still read work.
        ScreenWipe_SetBothBrightnessToColor(SCREEN_WIPE_BLACK);
        EncounterEffect_SetDone(effect);
        EffectSpriteGroup_Close(&work->sprites);
        StripSplit_Free(work->split);
        EncounterEffect_Finish(task, effect);
        return;
    }
    // Reached by all states but the default one, which returns earlier because its sprite group is
    // already closed.
    effect_sprite::Update(&work->sprites.set);
}

// Two sprites cross the screen in opposite directions while spinning (3 and 4); then the corner
// wipe and the camera run together for 8 frames (5 and 6). The states are handled as in
// EncounterEffect_SpinSplitDark.
void EncounterEffect_SpinCrossBright(SysTask *task, void *data)
{
    EncounterEffect *effect = EncounterEffect_FromData(data);
    auto *work = static_cast<SpinCrossWork *>(effect->work);
    switch (effect->state) {
    case 0:
        if ((work = EncounterEffect_BeginWork<SpinCrossWork>(task, effect)) == nullptr) {
            return;
        }
        work->wipe = CornerWipe_New();
        EffectSpriteGroup_Open(&work->sprites, effect->archive, 2, EFFECT_GRAPHIC_B, 128, 0);
        effect_sprite::Affine(work->sprites.sprites[0], kAffineDouble);
        effect_sprite::Affine(work->sprites.sprites[1], kAffineDouble);
        effect->state = 1;
        break;
    case 1:
        EncounterEffect_StartFlash(effect, 16);
        break;
    case 2:
        EncounterEffect_FlashEnded(effect);
        break;
    case 3:
        FxRamp_Init(&work->x, -192 * kFx, 192 * kFx, 8);
        effect_sprite::Show(work->sprites.sprites[0], true);
        effect_sprite::Show(work->sprites.sprites[1], true);
        effect_sprite::PlaceFx(work->sprites.sprites[0], 128 * kFx - work->x.value, 64 * kFx);
        effect_sprite::PlaceFx(work->sprites.sprites[1], 128 * kFx + work->x.value, 128 * kFx);
        // 0x1FFFE is twice 0xFFFF, so each sprite turns twice as far as those of the other
        // transitions here. The 8 frames match the x ramp, whose end alone closes state 4.
        LinearRamp_Init(&work->rotation, 0, 0x1FFFE, 8);
        effect->state = 4;
        break;
    case 4: {
        const u32 ended = FxRamp_Step(&work->x);
        effect_sprite::PlaceFx(work->sprites.sprites[0], 128 * kFx - work->x.value, 64 * kFx);
        effect_sprite::PlaceFx(work->sprites.sprites[1], 128 * kFx + work->x.value, 128 * kFx);
        LinearRamp_Step(&work->rotation);
        effect_sprite::Rotate(work->sprites.sprites[0], work->rotation.value);
        effect_sprite::Rotate(work->sprites.sprites[1], -work->rotation.value);
        if (ended == 1) {
            effect->state = 5;
        }
        break;
    }
    case 5:
        CornerWipe_Start(effect, work->wipe, 8, kFx, kFx);
        // Stands in for the flag the wipe would set; state 6 has no other way out.
        if (work->wipe == nullptr) {
            effect->subEffectDone = 1;
        }
        CameraBegin(&work->camera, effect, -500 * kFx, -10 * kFx, 8);
        effect->state = 6;
        break;
    case 6:
        CameraStep(&work->camera);
        if (effect->subEffectDone == 1) {
            effect->state = 7;
        }
        break;
    default:
        ScreenWipe_SetBothBrightnessToColor(SCREEN_WIPE_BLACK);
        EncounterEffect_SetDone(effect);
        EffectSpriteGroup_Close(&work->sprites);
        CornerWipe_Free(work->wipe);
        EncounterEffect_Finish(task, effect);
        return;
    }
    effect_sprite::Update(&work->sprites.set);
}

// The sprites fade in while turning (3 and 4), then shrink while the main screen is wiped to black
// (5 and 6). A wave can start during the flash and goes on through the later states, driven by the
// code after the switch.
void EncounterEffect_SpinFadeDark(SysTask *task, void *data)
{
    EncounterEffect *effect = EncounterEffect_FromData(data);
    auto *work = static_cast<SpinFadeWork *>(effect->work);
    switch (effect->state) {
    case 0:
        if ((work = EncounterEffect_BeginWork<SpinFadeWork>(task, effect)) == nullptr) {
            return;
        }
        WaveEffect_Init(&work->wave, ENCOUNTER_HEAP);
        work->waveCountdown = 12;
        EffectSpriteGroup_Open(&work->sprites, effect->archive, 2, EFFECT_GRAPHIC_A, 128, 96);
        SetListPriority(work->sprites.sprites[0], 0);
        SetListPriority(work->sprites.sprites[1], 1);
        effect->state = 1;
        break;
    case 1:
        EncounterEffect_StartFlash(effect, -16);
        break;
    case 2:
        // Starts the wave on the twelfth frame of state 2. The counter goes on below 0 afterwards,
        // so the test for exactly 0 can succeed only once.
        if (--work->waveCountdown == 0) {
            StartWave(&work->wave);
        }
        if (EncounterEffect_FlashEnded(effect)) {
        }
        break;
    case 3:
        LinearRamp_Init(&work->blend, 0, 16, 8);
        // The first plane mask can be 0 because sprites in object mode 1 are semi-transparent and
        // blend as the first target by themselves. The weights start at 0 and 16, so the sprites
        // are invisible when they are first shown.
        GX_SetMainBlendAlpha(0, 15, 0, 16);
        for (Sprite *sprite : work->sprites.sprites) {
            effect_sprite::Show(sprite, true);
            effect_sprite::Affine(sprite, kAffineDouble);
            effect_sprite::ObjMode(sprite, 1);
        }
        LinearRamp_Init(&work->rotation, 0, 0xFFFF, 8);
        effect->state = 4;
        break;
    case 4: {
        const u32 ended = LinearRamp_Step(&work->blend);
        // The two weights add up to 16 at each step, for example 4 for the sprites and 12 for the
        // picture behind, so the brightness stays even during the fade.
        GX_ChangeBlendAlpha(static_cast<u32>(work->blend.value), static_cast<u32>(16 - work->blend.value));
        // Taken before the step so that sprite 1 can be drawn at the angle sprite 0 had one frame
        // earlier. On the last step both are set to 0, or sprite 1 would be left behind by that
        // frame's turn.
        const s32 previous = work->rotation.value;
        if (LinearRamp_Step(&work->rotation) == 1) {
            effect_sprite::Rotate(work->sprites.sprites[0], 0);
            effect_sprite::Rotate(work->sprites.sprites[1], 0);
        } else {
            effect_sprite::Rotate(work->sprites.sprites[0], work->rotation.value);
            effect_sprite::Rotate(work->sprites.sprites[1], previous);
        }
        if (ended) {
            // Blending and the semi-transparent object mode are undone together once the fade is
            // over, so the sprites are drawn as normal ones while they shrink.
            GX_BlendNone();
            effect_sprite::ObjMode(work->sprites.sprites[0], 0);
            effect_sprite::ObjMode(work->sprites.sprites[1], 0);
            effect->state = 5;
        }
        break;
    }
    case 5:
        AccelMotion_Init(&work->scale, 4096, 41, 410, 8);
        CameraBegin(&work->camera, effect, -500 * kFx, -10 * kFx, 8);
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, 24, 0, SCREEN_WIPE_BLACK, 8, 1, ENCOUNTER_HEAP);
        effect->state = 6;
        break;
    case 6: {
        const u32 ended = AccelMotion_Step(&work->scale);
        for (Sprite *sprite : work->sprites.sprites) {
            effect_sprite::Scale(sprite, work->scale.value, work->scale.value, work->scale.value);
        }
        CameraStep(&work->camera);
        // Both ends are needed: the shrinking and the wipe run independently, and leaving early
        // would cut one of them short.
        if (ended && ScreenWipe_IsDone()) {
            effect->state = 7;
        }
        break;
    }
    default:
        // The wipe of state 5 covered the main screen only, so the sub screen is set to black
        // directly.
        ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_SUB, SCREEN_WIPE_BLACK);
        EncounterEffect_SetDone(effect);
        WaveEffect_Free(&work->wave);
        EffectSpriteGroup_Close(&work->sprites);
        EncounterEffect_Finish(task, effect);
        return;
    }
    if (work->wave.active) {
        WaveEffect_Zipper(&work->wave, 2);
    }
    effect_sprite::Update(&work->sprites.set);
}

// Three columns are slashed one after another, each a sprite running up the screen with a painted
// trail. States 3 to 5 only start them; the loop after the switch moves those that are active, and
// state 6 waits until none is left.
void EncounterEffect_SlashColumnsBright(SysTask *task, void *data)
{
    EncounterEffect *effect = EncounterEffect_FromData(data);
    auto *work = static_cast<SlashColumnsWork *>(effect->work);
    switch (effect->state) {
    case 0:
        if ((work = EncounterEffect_BeginWork<SlashColumnsWork>(task, effect)) == nullptr) {
            return;
        }
        WaveEffect_Init(&work->wave, ENCOUNTER_HEAP);
        work->countdown = 14;
        for (Column &column : work->columns) {
            column.rect = PaintRect_New(ENCOUNTER_HEAP);
        }
        EffectSpriteGroup_Open(&work->sprites, effect->archive, 3, EFFECT_GRAPHIC_B, 0, 0);
        for (Sprite *sprite : work->sprites.sprites) {
            effect_sprite::Affine(sprite, kAffineDouble);
        }
        work->window = EncounterPaint_OpenWindow(effect);
        effect->state = 1;
        break;
    case 1:
        EncounterEffect_StartFlash(effect, 16);
        break;
    case 2:
        if (--work->countdown == 0) {
            StartWave(&work->wave);
        }
        if (EncounterEffect_FlashEnded(effect)) {
            // The test in state 3 is < 0 after the decrement, so a value of n waits n + 1 frames:
            // 6 gives the first column on the seventh frame, 4 puts the second five frames after
            // it, and 2 puts the third three frames after that.
            work->countdown = 6;
        }
        break;
    case 3:
        if (--work->countdown < 0) {
            CameraBegin(&work->camera, effect, -500 * kFx, -10 * kFx, 16);
            StartColumn(work, 0);
            work->countdown = 4;
            effect->state = 4;
        }
        break;
    case 4:
        if (--work->countdown < 0) {
            StartColumn(work, 1);
            work->countdown = 2;
            effect->state = 5;
        }
        break;
    case 5:
        if (--work->countdown < 0) {
            StartColumn(work, 2);
            effect->state = 6;
        }
        break;
    case 6:
        CameraStep(&work->camera);
        // The flags are cleared after the switch, so this sees the end of the last column one call
        // later, when its final position has already been shown.
        if (!work->columns[0].active && !work->columns[1].active && !work->columns[2].active) {
            effect->state = 7;
        }
        break;
    default:
        ScreenWipe_SetBothBrightnessToColor(SCREEN_WIPE_BLACK);
        EncounterEffect_SetDone(effect);
        WaveEffect_Free(&work->wave);
        EffectSpriteGroup_Close(&work->sprites);
        for (Column &column : work->columns) {
            PaintRect_Free(column.rect);
        }
        EncounterPaint_CloseWindow(effect, work->window);
        EncounterEffect_Finish(task, effect);
        return;
    }
    if (work->wave.active) {
        WaveEffect_Zipper(&work->wave, 2);
    }
    for (u32 i = 0; i < 3; i++) {
        Column &column = work->columns[i];
        if (!column.active) {
            continue;
        }
        // While a rectangle exists its trail decides when the column ends. The code does not leave
        // the loop body after clearing active, so the sprite still gets its last position and
        // angle.
        if (PaintRect_StepTrail(column.rect) == 1 && column.rect != nullptr) {
            column.active = 0;
        }
        const u32 ended = LinearRamp_Step(&column.y);
        LinearRamp_Step(&column.rotation);
        // Without its rectangle the column's own ramp times it.
        if (column.rect == nullptr && ended) {
            column.active = 0;
        }
        Sprite *sprite = work->sprites.sprites[i];
        if (sprite != nullptr) {
            // x is read back from the sprite, so it stays where StartColumn put it. The ramp holds
            // whole pixels and has to be multiplied by kFx for the position.
            effect_sprite::PlaceFx(sprite, Sprite_GetPosition(sprite)->x, column.y.value * kFx);
            effect_sprite::Rotate(sprite, column.rotation.value);
        }
    }
    // The trails are painted into the window's own pixels, so the window is queued for copying on
    // each frame for the new parts to reach the screen.
    if (work->window != nullptr) {
        Window_ScheduleCopyToVram(work->window);
    }
    effect_sprite::Update(&work->sprites.set);
}

// One sprite falls through the screen, growing and spinning (3 and 4), and then the main screen is
// wiped to black while the camera moves (5 and 6). The last state follows from the wipe alone.
void EncounterEffect_FallingSpinDark(SysTask *task, void *data)
{
    EncounterEffect *effect = EncounterEffect_FromData(data);
    auto *work = static_cast<FallingSpinWork *>(effect->work);
    switch (effect->state) {
    case 0:
        if ((work = EncounterEffect_BeginWork<FallingSpinWork>(task, effect)) == nullptr) {
            return;
        }
        EffectSpriteGroup_Open(&work->sprites, effect->archive, 1, EFFECT_GRAPHIC_B, 128, -32);
        effect->state = 1;
        break;
    case 1:
        EncounterEffect_StartFlash(effect, -16);
        break;
    case 2:
        EncounterEffect_FlashEnded(effect);
        break;
    case 3:
        AccelMotion_Init(&work->y, 0, 256 * kFx, 2 * kFx, 12);
        // Grows from about 0.1 to 2.0 with 4096 as 1.0. All four ramps get 12 frames, so the end
        // of y in state 4 stands for the end of the others.
        AccelMotion_Init(&work->scaleX, 410, 8192, 0, 12);
        AccelMotion_Init(&work->scaleY, 410, 8192, 0, 12);
        effect_sprite::Show(work->sprites.sprites[0], true);
        if (Sprite *sprite = work->sprites.sprites[0]) {
            const FixedVec3 scale { work->scaleX.value, work->scaleY.value, 0 };
            Sprite_SetAffineScaleAndMode(sprite, &scale, kAffineDouble);
        }
        LinearRamp_Init(&work->rotation, 0, 0xFFFF, 12);
        effect->state = 4;
        break;
    case 4: {
        AccelMotion_Step(&work->scaleX);
        AccelMotion_Step(&work->scaleY);
        LinearRamp_Step(&work->rotation);
        const u32 ended = AccelMotion_Step(&work->y);
        Sprite *sprite = work->sprites.sprites[0];
        effect_sprite::PlaceFx(sprite, 128 * kFx, work->y.value - 32 * kFx);
        effect_sprite::Scale(sprite, work->scaleX.value, work->scaleY.value, 0);
        effect_sprite::Rotate(sprite, work->rotation.value);
        if (ended == 1) {
            effect_sprite::Show(sprite, false);
            effect->state = 5;
        }
        break;
    }
    case 5:
        // Stopped for the duration of the wipe and started again in the default state. The two
        // calls must stay paired on this path.
        EncounterEffect_StopHBlank(effect);
        CameraBegin(&work->camera, effect, -1000 * kFx, 10 * kFx, 8);
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, 18, 0, SCREEN_WIPE_BLACK, 8, 1, ENCOUNTER_HEAP);
        effect->state = 6;
        break;
    case 6:
        CameraStep(&work->camera);
        if (ScreenWipe_IsDone()) {
            effect->state = 7;
        }
        break;
    default:
        ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_SUB, SCREEN_WIPE_BLACK);
        EncounterEffect_StartHBlank(effect);
        EncounterEffect_SetDone(effect);
        EffectSpriteGroup_Close(&work->sprites);
        EncounterEffect_Finish(task, effect);
        return;
    }
    effect_sprite::Update(&work->sprites.set);
}

// Three sprites drop one after another (3 to 6), then the window is filled with tiles until it
// covers the picture (7 and 8). The loop after the switch moves the drops, while the switch only
// starts them and waits for them.
void EncounterEffect_TileFallBright(SysTask *task, void *data)
{
    EncounterEffect *effect = EncounterEffect_FromData(data);
    auto *work = static_cast<TileFallWork *>(effect->work);
    switch (effect->state) {
    case 0:
        if ((work = EncounterEffect_BeginWork<TileFallWork>(task, effect)) == nullptr) {
            return;
        }
        EffectSpriteGroup_Open(&work->sprites, effect->archive, 3, EFFECT_GRAPHIC_B, 0, -32);
        work->window = EncounterPaint_OpenWindow(effect);
        work->fill = TileFall_New(ENCOUNTER_HEAP);
        effect->state = 1;
        break;
    case 1:
        EncounterEffect_StartFlash(effect, 16);
        break;
    case 2:
        if (EncounterEffect_FlashEnded(effect)) {
            // With 0 the first decrement gives -1, so the first sprite starts on the very next
            // call.
            work->countdown = 0;
        }
        break;
    case 3:
    case 4:
    case 5: {
        // States 3, 4 and 5 share this code and give i = 0, 1 and 2. The increment of
        // effect->state below moves on to the next drop and, after the third, to state 6.
        const u32 i = effect->state - 3;
        if (--work->countdown <= 0) {
            DroppingSprite &sprite = work->drops[i];
            LinearRamp_Init(&sprite.y, -32, 224, 5);
            LinearRamp_Init(&sprite.rotation, 0, kDropTurn[i], 5);
            sprite.active = 1;
            Sprite *shown = work->sprites.sprites[i];
            effect_sprite::PlaceFx(shown, kDropX[i] * kFx, -32 * kFx);
            effect_sprite::Show(shown, true);
            effect_sprite::Affine(shown, kAffineDouble);
            work->countdown = kDropPause[i];
            effect->state++;
        }
        break;
    }
    case 6:
        // A drop's flag is cleared after the switch, so the sprites are hidden one call after the
        // last one has been drawn at its end position.
        if (!work->drops[0].active && !work->drops[1].active && !work->drops[2].active) {
            for (Sprite *sprite : work->sprites.sprites) {
                effect_sprite::Show(sprite, false);
            }
            effect->state = 7;
        }
        break;
    case 7:
        TileFall_Start(work->fill, 1, 1, work->window, kPaintColour);
        CameraBegin(&work->camera, effect, -1000 * kFx, 10 * kFx, 64);
        effect->state = 8;
        break;
    // The fill decides the end. The camera was given 64 frames, so with the 49 counted when fill
    // is null its motion is left before its last step. That count relies on countdown being 0
    // here, as state 5 left it.
    case 8: {
        // Without its blocks the fill is timed as if it ran: 49 frames.
        const u32 ended = work->fill != nullptr ? TileFall_Step(work->fill) : ++work->countdown >= 49;
        if (work->window != nullptr) {
            Window_ScheduleCopyToVram(work->window);
        }
        CameraStep(&work->camera);
        if (ended) {
            effect->state = 9;
        }
        break;
    }
    default:
        ScreenWipe_SetBothBrightnessToColor(SCREEN_WIPE_BLACK);
        EncounterEffect_SetDone(effect);
        EffectSpriteGroup_Close(&work->sprites);
        TileFall_Free(work->fill);
        EncounterPaint_CloseWindow(effect, work->window);
        EncounterEffect_Finish(task, effect);
        return;
    }
    // Handles the drops apart from the state, because a drop that began in state 3 is still
    // falling in the states after it. A drop that ends in this pass still gets its final position
    // and angle.
    for (u32 i = 0; i < 3; i++) {
        DroppingSprite &drop = work->drops[i];
        if (drop.active) {
            if (LinearRamp_Step(&drop.y) == 1) {
                drop.active = 0;
            }
            LinearRamp_Step(&drop.rotation);
            if (Sprite *sprite = work->sprites.sprites[i]) {
                effect_sprite::PlaceFx(sprite, Sprite_GetPosition(sprite)->x, drop.y.value * kFx);
                effect_sprite::Rotate(sprite, drop.rotation.value);
            }
        }
    }
    effect_sprite::Update(&work->sprites.set);
}

// Keeps the signature of the other transition functions, but goes straight to the end without
// reading or changing effect->state here.
void EncounterEffect_SpecialStandIn(SysTask *task, void *data)
{
    EncounterEffect_EndAtOnce(task, EncounterEffect_FromData(data));
}
