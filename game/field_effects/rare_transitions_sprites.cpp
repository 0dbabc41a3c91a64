// Transitions 27-30: six spinning sprites converging, a translucent
// sprite under a growing mosaic while eight wedges close, a translucent
// sprite that shrinks under a wipe, and four sprites spreading from the
// centre. The motions and ramps run and time the states as they will with
// the sprites drawn.
#include "game/field/field_system.h"
#include "game/field_effects/encounter_effect.h"
#include "game/field_effects/encounter_painters.h"
#include "game/field_effects/encounter_ramps.h"
#include "game/field_effects/rare_transitions.h"
#include "game/graphics/bg_config.h"
#include "game/graphics/screen_wipe.h"
#include "game/graphics/window.h"
#include "game/system/memory/heap.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"

namespace {

// 1.0 in fixed point with 12 fraction bits.
constexpr s32 kFx = 4096;
constexpr u8 kPaintColour = 15;
constexpr u32 kWindowLayer = 3;

EncounterEffect *EffectOf(void *data)
{
    return static_cast<EncounterEffect *>(data);
}

// Shared state 0 of the four transitions. It gets the work block, which later calls find in
// effect->work, and turns sprite display on. On null the effect has already been ended, so the
// caller must return without touching it further.
template <typename Work>
Work *BeginWork(SysTask *task, EncounterEffect *effect)
{
    auto *work = static_cast<Work *>(EncounterEffect_AllocWork(effect, sizeof(Work)));
    if (work == nullptr) {
        EncounterEffect_EndAtOnce(task, effect);
        return nullptr;
    }
    DisplayRegisters.main.dispcnt |= DISPCNT_OBJ_ON;
    return work;
}

bool FlashSeen(EncounterEffect *effect)
{
    // EncounterFlash_Start is handed the address of flashDone, so the states after it only need to
    // poll the value here.
    return effect->flashDone == 1;
}

// The wipe transitions' last state: sub screen black, the H-blank
// dispatcher running again, done.
void EndUnderWipe(SysTask *task, EncounterEffect *effect)
{
    // StartBlackWipe covers the main screen only, so the sub screen is blackened separately.
    ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_SUB, SCREEN_WIPE_BLACK);
    EncounterEffect_StartHBlank(effect);
    EncounterEffect_SetDone(effect);
    EncounterEffect_Finish(task, effect);
}

// Stops the H-blank dispatcher before the wipe starts. A transition that calls this must finish
// through EndUnderWipe, which starts the dispatcher again.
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
    // Nonzero while the sprite is in flight. StartFlying sets it, and the end of the x motion
    // clears it.
    u32 active;
};

struct FlyRow {
    // Positions and speeds are whole numbers; StartFlying multiplies them by kFx.
    s16 x0, x1, vx;
    s16 y0, y1, vy;
    // Calls to let pass before this sprite starts, counted from the previous start. A wait of 4
    // skips four calls and starts on the fifth.
    s16 wait;
    // Total rotation over the flight; the sign gives the direction.
    s32 turn;
};

constexpr u32 kFlyingSprites = 6;
// Rows launch in this order, and each one ends at (128, 100), which makes the sprites converge.
constexpr FlyRow kRows[kFlyingSprites] = {
    { 260, 128, -30, 0, 100, 20, 4, 2 * 65535 },  { -16, 128, 30, 160, 100, -20, 3, 65535 },
    { 0, 128, 30, -16, 100, 20, 4, -3 * 65535 },  { 140, 128, -10, 160, 100, -20, 2, -2 * 65535 },
    { 260, 128, -30, 80, 100, 1, 3, -3 * 65535 }, { 0, 128, 30, 160, 100, -20, 3, 65535 },
};

struct SixSpritesWork {
    FlyingSprite sprites[kFlyingSprites];
    // Row to launch next. It reaches kFlyingSprites as state 3 ends and is not used as an index
    // after that.
    u32 next;
    s32 countdown;
};

void StartFlying(FlyingSprite *sprite, const FlyRow &row)
{
    AccelMotion_Init(&sprite->x, row.x0 * kFx, row.x1 * kFx, row.vx * kFx, 8);
    AccelMotion_Init(&sprite->y, row.y0 * kFx, row.y1 * kFx, row.vy * kFx, 8);
    // Scale runs from 2.0 (8192) down to about 0.01 (41), with a starting speed near -0.4. All
    // four motions share the length 8, so they finish together.
    AccelMotion_Init(&sprite->scale, 8192, 41, -1638, 8);
    LinearRamp_Init(&sprite->rotation, 0, row.turn, 8);
    sprite->active = 1;
}

void StepFlying(SixSpritesWork *work)
{
    for (FlyingSprite &sprite : work->sprites) {
        if (!sprite.active) {
            continue;
        }
        if (AccelMotion_Step(&sprite.x) == 1) {
            // Only the x motion is checked for its end. The other three still take their last step
            // below in this same pass, and the sprite is skipped from the next call on.
            sprite.active = 0;
        }
        AccelMotion_Step(&sprite.y);
        AccelMotion_Step(&sprite.scale);
        LinearRamp_Step(&sprite.rotation);
    }
}

// Transition 28

struct MosaicWedgesWork {
    LinearRamp blend;
    LinearRamp mosaic;
    s32 countdown;
    WedgeFill *wedges;
    // Null when no window could be opened; the transition then runs with the same states and skips
    // the copies.
    Window *window;
};

// Opens a 32 by 32 tile window, 256 by 256 pixels, which covers the screen for the wedges to paint
// on. Each failure returns null with nothing left allocated.
Window *OpenPaintWindow(EncounterEffect *effect)
{
    BgConfig *config = effect->fieldSystem != nullptr ? effect->fieldSystem->bgConfig : nullptr;
    if (config == nullptr) {
        return nullptr;
    }
    Window *window = Window_NewArray(ENCOUNTER_HEAP, 1);
    if (window == nullptr) {
        return nullptr;
    }
    Window_Add(config, window, kWindowLayer, 0, 0, 32, 32, 0, 0);
    if (!Window_IsInUse(window)) {
        Heap_Free(window);
        return nullptr;
    }
    const u16 black = 0;
    // Loads black into palette entry 15, the wedge colour. The offset is in bytes at two per
    // colour, hence 30.
    Bg_LoadPalette(kWindowLayer, &black, sizeof(black), kPaintColour * 2);
    Window_FillColor(window, 0);
    Window_ScheduleCopyToVram(window);
    return window;
}

// Undoes OpenPaintWindow and accepts its null. The window is cleared and removed before its memory
// is freed, since both calls still use it.
void ClosePaintWindow(EncounterEffect *effect, Window *window)
{
    if (window == nullptr) {
        return;
    }
    Window_ClearAndCopyToVram(window);
    Window_Remove(window);
    Heap_Free(window);
    Bg_ClearTilesRange(kWindowLayer, 32, 0, ENCOUNTER_HEAP);
    if (effect->fieldSystem != nullptr && effect->fieldSystem->bgConfig != nullptr) {
        Bg_ClearTilemap(effect->fieldSystem->bgConfig, kWindowLayer);
    }
}

// Transition 29

struct FadeInShrinkWork {
    LinearRamp blend;
    AccelMotion scale;
    // Remembers that the shrink has ended while the wipe may still be running.
    u32 scaleEnded;
};

// Transition 30

struct FourWaySplitWork {
    AccelMotion a;
    AccelMotion b;
};

} // namespace

void EncounterEffect_SixSprites(SysTask *task, void *data)
{
    EncounterEffect *effect = EffectOf(data);
    auto *work = static_cast<SixSpritesWork *>(effect->work);
    switch (effect->state) {
    case 0:
        if (BeginWork<SixSpritesWork>(task, effect) == nullptr) {
            return;
        }
        // Returns instead of breaking, because the local work was read before the block existed
        // and StepFlying would use that old pointer.
        effect->state = 1;
        return;
    case 1:
        EncounterFlash_Start(1, -16, -16, &effect->flashDone, 2);
        effect->state = 2;
        break;
    case 2:
        if (FlashSeen(effect)) {
            work->next = 0;
            work->countdown = kRows[0].wait;
            effect->state = 3;
        }
        break;
    case 3:
        if (--work->countdown >= 0) {
            break;
        }
        // The new sprite takes its first step in this same call, through StepFlying at the end.
        StartFlying(&work->sprites[work->next], kRows[work->next]);
        if (++work->next < kFlyingSprites) {
            work->countdown = kRows[work->next].wait;
        } else {
            effect->state = 4;
        }
        break;
    case 4:
        // Sprites have equal flight lengths and this one starts last, so its end means that all
        // six have landed.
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
        EndUnderWipe(task, effect);
        return;
    }
    // Runs from state 1 on, before a sprite has been started, so the active fields must begin at 0
    // in the work block.
    StepFlying(work);
}

// Uses no screen wipe: the wedges do the covering. The H-blank dispatcher is therefore never
// stopped, and the last state does its own blackening and cleanup instead of calling EndUnderWipe.
void EncounterEffect_MosaicWedges(SysTask *task, void *data)
{
    EncounterEffect *effect = EffectOf(data);
    auto *work = static_cast<MosaicWedgesWork *>(effect->work);
    switch (effect->state) {
    case 0:
        // Assigns work again because this state fills in its fields right away.
        if ((work = BeginWork<MosaicWedgesWork>(task, effect)) == nullptr) {
            return;
        }
        work->wedges = WedgeFill_New(ENCOUNTER_HEAP);
        work->window = OpenPaintWindow(effect);
        effect->state = 1;
        break;
    case 1:
        EncounterFlash_Start(1, 16, -16, &effect->flashDone, 2);
        effect->state = 2;
        break;
    case 2:
        if (FlashSeen(effect)) {
            effect->state = 3;
        }
        break;
    case 3:
        LinearRamp_Init(&work->blend, 0, 16, 15);
        // The two weights add up to 16 throughout, so the sprite fades in as the background behind
        // it gives way: a ramp value of 4 gives 4 and 12.
        GX_SetMainBlendAlpha(0, 15, work->blend.value, 16 - work->blend.value);
        effect->state = 4;
        break;
    case 4: {
        const u32 ended = LinearRamp_Step(&work->blend);
        GX_ChangeBlendAlpha(work->blend.value, 16 - work->blend.value);
        if (ended == 1) {
            GX_BlendNone();
            work->countdown = 16;
            effect->state = 5;
        }
        break;
    }
    case 5:
        // Counting down from 16, the first 15 calls only wait and the 16th starts the mosaic and
        // the wedges.
        if (--work->countdown <= 0) {
            LinearRamp_Init(&work->mosaic, 0, 14, 16);
            WedgeFill_Start(work->wedges, 16, work->window, kPaintColour);
            effect->state = 6;
        }
        break;
    case 6:
        // The mosaic grows to 14, within the hardware's limit of 15, over the same 16 steps given
        // to the wedge fill. The wedge fill alone decides when the state ends.
        LinearRamp_Step(&work->mosaic);
        GX_SetBgMosaicSize(work->mosaic.value, work->mosaic.value);
        if (WedgeFill_Step(work->wedges) == 1) {
            effect->state = 7;
        }
        if (work->window != nullptr) {
            Window_ScheduleCopyToVram(work->window);
        }
        break;
    default:
        // Both screens go black first, so closing the window and resetting the mosaic happen out
        // of sight. Finish comes last because the lines above still read work.
        ScreenWipe_SetBothBrightnessToColor(SCREEN_WIPE_BLACK);
        WedgeFill_Free(work->wedges);
        EncounterEffect_SetDone(effect);
        ClosePaintWindow(effect, work->window);
        GX_SetBgMosaicSize(0, 0);
        EncounterEffect_Finish(task, effect);
        return;
    }
}

void EncounterEffect_FadeInShrink(SysTask *task, void *data)
{
    EncounterEffect *effect = EffectOf(data);
    auto *work = static_cast<FadeInShrinkWork *>(effect->work);
    switch (effect->state) {
    case 0:
        if (BeginWork<FadeInShrinkWork>(task, effect) == nullptr) {
            return;
        }
        effect->state = 1;
        break;
    case 1:
        EncounterFlash_Start(1, 16, -16, &effect->flashDone, 2);
        effect->state = 2;
        break;
    case 2:
        if (FlashSeen(effect)) {
            effect->state = 3;
        }
        break;
    case 3:
        LinearRamp_Init(&work->blend, 0, 16, 12);
        GX_SetMainBlendAlpha(0, 15, work->blend.value, 16 - work->blend.value);
        effect->state = 4;
        break;
    case 4: {
        const u32 ended = LinearRamp_Step(&work->blend);
        GX_ChangeBlendAlpha(work->blend.value, 16 - work->blend.value);
        if (ended == 1) {
            GX_BlendNone();
            effect->state = 5;
        }
        break;
    }
    case 5:
        // Shrinks from 1.0 (4096) to about 0.1 (410) in 6 steps while the wipe runs alongside.
        AccelMotion_Init(&work->scale, 4096, 410, 1, 6);
        StartBlackWipe(effect, 16, 6);
        effect->state = 6;
        break;
    case 6:
        if (AccelMotion_Step(&work->scale) == 1) {
            work->scaleEnded = 1;
        }
        // Waits for whichever ends later, the shrink or the wipe.
        if (work->scaleEnded && ScreenWipe_IsDone()) {
            effect->state = 7;
        }
        break;
    default:
        EndUnderWipe(task, effect);
        return;
    }
}

void EncounterEffect_FourWaySplit(SysTask *task, void *data)
{
    EncounterEffect *effect = EffectOf(data);
    auto *work = static_cast<FourWaySplitWork *>(effect->work);
    switch (effect->state) {
    case 0:
        if (BeginWork<FourWaySplitWork>(task, effect) == nullptr) {
            return;
        }
        effect->state = 1;
        break;
    case 1:
        EncounterFlash_Start(1, 16, -16, &effect->flashDone, 2);
        effect->state = 2;
        break;
    case 2:
        if (FlashSeen(effect)) {
            effect->state = 3;
        }
        break;
    case 3:
        // Both motions start at 0 and have length 4, one reaching 128 and the other 160, so state
        // 4 needs to test only the second for the end.
        AccelMotion_Init(&work->a, 0, 128 * kFx, 410, 4);
        AccelMotion_Init(&work->b, 0, 160 * kFx, 410, 4);
        effect->state = 4;
        break;
    case 4:
        AccelMotion_Step(&work->a);
        if (AccelMotion_Step(&work->b) == 1) {
            effect->state = 5;
        }
        break;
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
        EndUnderWipe(task, effect);
        return;
    }
}
