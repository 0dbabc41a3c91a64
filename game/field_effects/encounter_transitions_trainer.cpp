// Transitions 6-11, the ones trainer battles get by the standard choice,
// and the stand-in of the special transitions 12-30.
//
// The effect sprites these draw over the field are not made yet: their
// motions and ramps run and time the states, as they will with sprites.
#include <cstring>

#include "game/field/field_system.h"
#include "game/field_effects/encounter_effect.h"
#include "game/field_effects/encounter_graphics.h"
#include "game/field_effects/encounter_painters.h"
#include "game/field_effects/encounter_ramps.h"
#include "game/field_effects/encounter_sweeps.h"
#include "game/field_effects/encounter_transitions.h"
#include "game/graphics/bg_config.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/screen_wipe.h"
#include "game/graphics/window.h"
#include "game/system/memory/heap.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"

namespace {

// 1.0 in fx32, so 255 * kFx is 255 pixels or units.
constexpr s32 kFx = 4096;
// The same colour index OpenPaintWindow loads as black: entry 15 at 2 bytes an entry is palette
// offset 30.
constexpr u8 kPaintColour = 15;
constexpr u32 kWindowLayer = 3;

EncounterEffect *EffectOf(void *data)
{
    return static_cast<EncounterEffect *>(data);
}

// A timed change of the camera's distance. CameraBegin sets it up and CameraStep must then run
// once a frame.
struct CameraMotion {
    Camera *camera;
    AccelMotion distance;
};

void CameraBegin(CameraMotion *motion, const EncounterEffect *effect, s32 delta, s32 velocity, s32 frames)
{
    motion->camera = EncounterEffect_GetCamera(effect);
    // Without a camera the motion starts from 0 and still runs, so CameraStep reports its end as
    // usual and only the write to the camera is left out.
    const s32 d = motion->camera != nullptr ? Camera_GetDistance(motion->camera) : 0;
    AccelMotion_Init(&motion->distance, d, d + delta, velocity, frames);
}

u32 CameraStep(CameraMotion *motion)
{
    const u32 ended = AccelMotion_Step(&motion->distance);
    if (motion->camera != nullptr) {
        Camera_SetDistance(motion->distance.value, motion->camera);
    }
    return ended;
}

// Sets the one bit and leaves the other layers as they are.
void ShowObjLayer()
{
    DisplayRegisters.main.dispcnt |= DISPCNT_OBJ_ON;
}

// Allocates a transition's state block in its state 0; later calls reach it again through
// effect->work. On null the effect has already been ended, so the caller must return at once and
// touch neither task nor effect. The block has to start cleared, because flags such as
// Column::active are read before anything sets them.
template <typename Work>
Work *BeginWork(SysTask *task, EncounterEffect *effect)
{
    auto *work = static_cast<Work *>(EncounterEffect_AllocWork(effect, sizeof(Work)));
    if (work == nullptr) {
        EncounterEffect_EndAtOnce(task, effect);
    }
    return work;
}

// The full-screen BG3 window the painters draw into, colour 15 black.
Window *OpenPaintWindow(EncounterEffect *effect)
{
    FieldSystem *fieldSystem = effect->fieldSystem;
    BgConfig *config = fieldSystem != nullptr ? fieldSystem->bgConfig : nullptr;
    if (config == nullptr) {
        return nullptr;
    }
    Window *window = Window_NewArray(ENCOUNTER_HEAP, 1);
    if (window == nullptr) {
        return nullptr;
    }
    Window_Add(config, window, kWindowLayer, 0, 0, 32, 32, 0, 0);
    // A window that got no tiles was never added, so only its memory is given back. Callers keep
    // the null and run the transition without painting.
    if (!Window_IsInUse(window)) {
        Heap_Free(window);
        return nullptr;
    }
    const u16 black = 0;
    Bg_LoadPalette(kWindowLayer, &black, sizeof(black), 30);
    // Pixel value 0 is transparent on a background layer, so the field stays visible until a
    // painter draws in colour 15.
    Window_FillColor(window, 0);
    Window_ScheduleCopyToVram(window);
    return window;
}

// Undoes OpenPaintWindow and accepts its null. The window is cleared on screen while it still
// exists, then removed, and only then freed; the layer's tiles and tilemap follow so that no
// painted black is left behind.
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
    // May be null; state 5 then marks the sub-effect as done itself.
    StripSplit *split;
    CameraMotion camera;
};

// Transition 7

struct SpinCrossWork {
    FxRamp x;
    LinearRamp rotation;
    CornerWipe *wipe;
    CameraMotion camera;
};

// Transition 8

struct SpinFadeWork {
    WaveEffect wave;
    // Frames of state 2 left before the wave starts.
    s32 waveCountdown;
    LinearRamp blend;
    LinearRamp rotation;
    AccelMotion scale;
    CameraMotion camera;
};

// Transition 9

struct Column {
    // May be null; the column is then timed by its y ramp.
    PaintRect *rect;
    LinearRamp y;
    LinearRamp rotation;
    u32 active;
};

struct SlashColumnsWork {
    WaveEffect wave;
    // Used twice: first the delay before the wave, then the pauses between the columns.
    s32 countdown;
    Column columns[3];
    Window *window;
    CameraMotion camera;
};

// Column centres in start order: left, right, middle. Sorted they are 43, 129 and 215, which is 86
// apart and matches the 86 given to the trail, so the three together cover the 256-pixel width.
constexpr s32 kColumnX[3] = {43, 215, 129};
// 0xFFFF is one full turn in 16-bit angle units; the sign gives the direction, so the second
// column turns against the other two.
constexpr s32 kColumnTurn[3] = {0xFFFF, -0xFFFF, 0xFFFF};

// Sends column i up the screen. The ramps and the trail share a length of 6 frames, and the active
// mark makes the common tail of the transition step them, beginning in the same frame.
void StartColumn(SlashColumnsWork *work, u32 i)
{
    Column &column = work->columns[i];
    LinearRamp_Init(&column.y, 231, -32, 6);
    LinearRamp_Init(&column.rotation, 0, kColumnTurn[i], 6);
    PaintRect_StartTrail(column.rect, kColumnX[i], kColumnX[i], 312, 0, 6, work->window, 86, 64, kPaintColour);
    column.active = 1;
}

// Transition 10

struct FallingSpinWork {
    AccelMotion y;
    AccelMotion scaleX;
    AccelMotion scaleY;
    LinearRamp rotation;
    CameraMotion camera;
};

// Transition 11

struct DroppingSprite {
    LinearRamp y;
    LinearRamp rotation;
    u32 active;
};

struct TileFallWork {
    DroppingSprite sprites[3];
    // Used twice: the pause before the next sprite, then in state 8 the frame count that replaces
    // a missing fill.
    s16 countdown;
    Window *window;
    TileFall *fill;
    CameraMotion camera;
};

constexpr s32 kDropTurn[3] = {0xFFFF, -0xFFFF, 0xFFFF};
// The pause set after each sprite starts. From a countdown of 0 the sprites start on frames 1, 2
// and 5 of the dropping states. The last 0 also matters later, since state 8 may count up from it.
constexpr s16 kDropPause[3] = {1, 3, 0};

} // namespace

// Runs one state a call: setup, flash, a growing spin, then a split of the picture with a camera
// move. The states advance on the flash flag, on the end of the scale motion and on the sub-effect
// flag in turn. State 7 falls to the default case, which cleans up.
void EncounterEffect_SpinSplitDark(SysTask *task, void *data)
{
    EncounterEffect *effect = EffectOf(data);
    auto *work = static_cast<SpinSplitWork *>(effect->work);
    switch (effect->state) {
    case 0:
        if ((work = BeginWork<SpinSplitWork>(task, effect)) == nullptr) {
            return;
        }
        work->split = StripSplit_New();
        ShowObjLayer();
        effect->state = 1;
        break;
    case 1:
        EncounterFlash_Start(1, -16, -16, &effect->flashDone, 2);
        effect->state = 2;
        break;
    case 2:
        if (effect->flashDone == 1) {
            effect->state = 3;
        }
        break;
    case 3:
        AccelMotion_Init(&work->scale, 41, 4096, 2, 10);
        // Same 10 frames as the scale, so state 4 needs to test only one of the two for the end.
        LinearRamp_Init(&work->rotation, 0, 0xFFFF, 10);
        effect->state = 4;
        break;
    case 4:
        LinearRamp_Step(&work->rotation);
        if (AccelMotion_Step(&work->scale) == 1) {
            effect->state = 5;
        }
        break;
    case 5:
        StripSplit_Start(effect, work->split, 96, 6, 0, 255 * kFx, 10 * kFx);
        // Nothing else would raise the flag without a split, and state 6 would wait for ever. Set
        // here, it lets state 6 end after a single frame.
        if (work->split == nullptr) {
            effect->subEffectDone = 1;
        }
        AccelMotion_Init(&work->x, 0, 255 * kFx, 10 * kFx, 6);
        CameraBegin(&work->camera, effect, -500 * kFx, -10 * kFx, 6);
        effect->state = 6;
        break;
    case 6:
        AccelMotion_Step(&work->x);
        CameraStep(&work->camera);
        // The split decides the end; the camera's own result is ignored.
        if (effect->subEffectDone == 1) {
            effect->state = 7;
        }
        break;
    default:
        // Both screens turn black before the split is freed, so the field does not show again. The
        // split is reached through the work block, so it has to be freed before
        // EncounterEffect_Finish.
        ScreenWipe_SetBothBrightnessToColor(SCREEN_WIPE_BLACK);
        EncounterEffect_SetDone(effect);
        StripSplit_Free(work->split);
        EncounterEffect_Finish(task, effect);
        break;
    }
}

// Follows the same path as EncounterEffect_SpinSplitDark, with a sideways crossing in place of the
// growing spin and a corner wipe in place of the split.
void EncounterEffect_SpinCrossBright(SysTask *task, void *data)
{
    EncounterEffect *effect = EffectOf(data);
    auto *work = static_cast<SpinCrossWork *>(effect->work);
    switch (effect->state) {
    case 0:
        if ((work = BeginWork<SpinCrossWork>(task, effect)) == nullptr) {
            return;
        }
        work->wipe = CornerWipe_New();
        ShowObjLayer();
        effect->state = 1;
        break;
    case 1:
        EncounterFlash_Start(1, 16, -16, &effect->flashDone, 2);
        effect->state = 2;
        break;
    case 2:
        if (effect->flashDone == 1) {
            effect->state = 3;
        }
        break;
    case 3:
        FxRamp_Init(&work->x, -192 * kFx, 192 * kFx, 8);
        // Two full turns of 0xFFFF each, spread over the 8 frames of the crossing.
        LinearRamp_Init(&work->rotation, 0, 0x1FFFE, 8);
        effect->state = 4;
        break;
    case 4:
        LinearRamp_Step(&work->rotation);
        if (FxRamp_Step(&work->x) == 1) {
            effect->state = 5;
        }
        break;
    case 5:
        CornerWipe_Start(effect, work->wipe, 8, kFx, kFx);
        // As with a missing split, the flag is raised by hand so that state 6 can end.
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
        CornerWipe_Free(work->wipe);
        EncounterEffect_Finish(task, effect);
        break;
    }
}

// Overlaps a scroll wave with the flash, fades the spin in by alpha blending, then shrinks it
// while the main screen wipes to black. The wave runs beside the states: once started it is
// stepped after the switch, whatever the state, until cleanup.
void EncounterEffect_SpinFadeDark(SysTask *task, void *data)
{
    EncounterEffect *effect = EffectOf(data);
    auto *work = static_cast<SpinFadeWork *>(effect->work);
    switch (effect->state) {
    case 0:
        if ((work = BeginWork<SpinFadeWork>(task, effect)) == nullptr) {
            return;
        }
        WaveEffect_Init(&work->wave, ENCOUNTER_HEAP);
        work->waveCountdown = 12;
        ShowObjLayer();
        effect->state = 1;
        break;
    case 1:
        EncounterFlash_Start(1, -16, -16, &effect->flashDone, 2);
        effect->state = 2;
        break;
    case 2:
        // The wave starts on the 12th frame of this state. If the flash ends sooner the countdown
        // stops above 0, and the transition goes on without a wave.
        if (--work->waveCountdown == 0) {
            StartWave(&work->wave);
        }
        if (effect->flashDone == 1) {
            effect->state = 3;
        }
        break;
    case 3:
        LinearRamp_Init(&work->blend, 0, 16, 8);
        // Starts at weights 0 and 16, so the first picture is fully unseen until state 4 raises
        // its share.
        GX_SetMainBlendAlpha(0, 15, 0, 16);
        LinearRamp_Init(&work->rotation, 0, 0xFFFF, 8);
        effect->state = 4;
        break;
    case 4: {
        const u32 ended = LinearRamp_Step(&work->blend);
        // The weights always add up to 16, keeping the brightness even: a blend value of 4 gives 4
        // and 12.
        GX_ChangeBlendAlpha(static_cast<u32>(work->blend.value), static_cast<u32>(16 - work->blend.value));
        LinearRamp_Step(&work->rotation);
        if (ended) {
            // Blending goes off at full weight, 16 and 0, where the picture looks the same without
            // it.
            GX_BlendNone();
            effect->state = 5;
        }
        break;
    }
    case 5:
        // Shrinks from 4096, full size, to 41, about a hundredth.
        AccelMotion_Init(&work->scale, 4096, 41, 410, 8);
        CameraBegin(&work->camera, effect, -500 * kFx, -10 * kFx, 8);
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, 24, 0, SCREEN_WIPE_BLACK, 8, 1, ENCOUNTER_HEAP);
        effect->state = 6;
        break;
    case 6: {
        const u32 ended = AccelMotion_Step(&work->scale);
        CameraStep(&work->camera);
        // The scale and the wipe must both have ended; waiting for one alone could cut the other
        // short.
        if (ended && ScreenWipe_IsDone()) {
            effect->state = 7;
        }
        break;
    }
    default:
        // The wipe covered only the main screen, so the sub screen is blackened here.
        ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_SUB, SCREEN_WIPE_BLACK);
        EncounterEffect_SetDone(effect);
        WaveEffect_Free(&work->wave);
        EncounterEffect_Finish(task, effect);
        // Returns instead of breaking, because the code after the switch reads the work block that
        // has just been given up.
        return;
    }
    if (work->wave.active) {
        WaveEffect_Zipper(&work->wave, 2);
    }
}

// Flashes over a scroll wave, then sends three painted columns up the screen one after another.
// The states only decide when each column starts; the loop after the switch moves the active ones
// and clears their marks, and state 6 waits for all three marks to drop.
void EncounterEffect_SlashColumnsBright(SysTask *task, void *data)
{
    EncounterEffect *effect = EffectOf(data);
    auto *work = static_cast<SlashColumnsWork *>(effect->work);
    switch (effect->state) {
    case 0:
        if ((work = BeginWork<SlashColumnsWork>(task, effect)) == nullptr) {
            return;
        }
        WaveEffect_Init(&work->wave, ENCOUNTER_HEAP);
        work->countdown = 14;
        for (Column &column : work->columns) {
            column.rect = PaintRect_New(ENCOUNTER_HEAP);
        }
        ShowObjLayer();
        work->window = OpenPaintWindow(effect);
        effect->state = 1;
        break;
    case 1:
        EncounterFlash_Start(1, 16, -16, &effect->flashDone, 2);
        effect->state = 2;
        break;
    case 2:
        if (--work->countdown == 0) {
            StartWave(&work->wave);
        }
        if (effect->flashDone == 1) {
            // Reuses the counter, so a wave that has not started by now never will. The test for
            // below 0 makes a value of 6 last seven frames; the later 4 and 2 put the next columns
            // five and three frames apart.
            work->countdown = 6;
            effect->state = 3;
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
        if (!work->columns[0].active && !work->columns[1].active && !work->columns[2].active) {
            effect->state = 7;
        }
        break;
    default:
        ScreenWipe_SetBothBrightnessToColor(SCREEN_WIPE_BLACK);
        EncounterEffect_SetDone(effect);
        WaveEffect_Free(&work->wave);
        for (Column &column : work->columns) {
            // The rectangles paint into the window, so they go before it is closed.
            PaintRect_Free(column.rect);
        }
        ClosePaintWindow(effect, work->window);
        EncounterEffect_Finish(task, effect);
        return;
    }
    if (work->wave.active) {
        WaveEffect_Zipper(&work->wave, 2);
    }
    for (Column &column : work->columns) {
        if (!column.active) {
            continue;
        }
        // A missing rectangle must not end the column here; the ramp below does that.
        if (PaintRect_StepTrail(column.rect) == 1 && column.rect != nullptr) {
            column.active = 0;
        }
        const u32 ended = LinearRamp_Step(&column.y);
        LinearRamp_Step(&column.rotation);
        // Without its rectangle the column's own ramp times it.
        if (column.rect == nullptr && ended) {
            column.active = 0;
        }
    }
    // One copy a frame, after every active column has painted, shows all their changes together.
    if (work->window != nullptr) {
        Window_ScheduleCopyToVram(work->window);
    }
}

// Drops a growing, spinning picture down the screen in 12 frames, then pulls the camera in while
// the main screen wipes to black. The wipe alone ends the last part.
void EncounterEffect_FallingSpinDark(SysTask *task, void *data)
{
    EncounterEffect *effect = EffectOf(data);
    auto *work = static_cast<FallingSpinWork *>(effect->work);
    switch (effect->state) {
    case 0:
        if ((work = BeginWork<FallingSpinWork>(task, effect)) == nullptr) {
            return;
        }
        ShowObjLayer();
        effect->state = 1;
        break;
    case 1:
        EncounterFlash_Start(1, -16, -16, &effect->flashDone, 2);
        effect->state = 2;
        break;
    case 2:
        if (effect->flashDone == 1) {
            effect->state = 3;
        }
        break;
    case 3:
        AccelMotion_Init(&work->y, 0, 256 * kFx, 2 * kFx, 12);
        // From 410, a tenth of full size, to 8192, double size. All four motions last 12 frames,
        // so the end of y stands for the others.
        AccelMotion_Init(&work->scaleX, 410, 8192, 0, 12);
        AccelMotion_Init(&work->scaleY, 410, 8192, 0, 12);
        LinearRamp_Init(&work->rotation, 0, 0xFFFF, 12);
        effect->state = 4;
        break;
    case 4:
        AccelMotion_Step(&work->scaleX);
        AccelMotion_Step(&work->scaleY);
        LinearRamp_Step(&work->rotation);
        if (AccelMotion_Step(&work->y) == 1) {
            effect->state = 5;
        }
        break;
    case 5:
        // Paired with EncounterEffect_StartHBlank in the default case; a new way out after this
        // point has to restart it too.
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
        EncounterEffect_Finish(task, effect);
        break;
    }
}

// Drops three spinning sprites one after another, then fills the screen with black blocks while
// the camera moves. States 3 to 5 are one step run for sprites 0 to 2, and the loop after the
// switch moves whichever are active.
void EncounterEffect_TileFallBright(SysTask *task, void *data)
{
    EncounterEffect *effect = EffectOf(data);
    auto *work = static_cast<TileFallWork *>(effect->work);
    switch (effect->state) {
    case 0:
        if ((work = BeginWork<TileFallWork>(task, effect)) == nullptr) {
            return;
        }
        ShowObjLayer();
        work->window = OpenPaintWindow(effect);
        work->fill = TileFall_New(ENCOUNTER_HEAP);
        effect->state = 1;
        break;
    case 1:
        EncounterFlash_Start(1, 16, -16, &effect->flashDone, 2);
        effect->state = 2;
        break;
    case 2:
        if (effect->flashDone == 1) {
            work->countdown = 0;
            effect->state = 3;
        }
        break;
    case 3:
    case 4:
    case 5: {
        const u32 i = effect->state - 3;
        // Starting from 0 the first sprite drops at once. A pause of 3 counts 2, 1, 0 and so
        // starts the next one on the third frame.
        if (--work->countdown <= 0) {
            DroppingSprite &sprite = work->sprites[i];
            LinearRamp_Init(&sprite.y, -32, 224, 5);
            LinearRamp_Init(&sprite.rotation, 0, kDropTurn[i], 5);
            sprite.active = 1;
            work->countdown = kDropPause[i];
            effect->state++;
        }
        break;
    }
    case 6:
        // Reached only after all three have been started, so three cleared marks mean that each
        // has finished its fall.
        if (!work->sprites[0].active && !work->sprites[1].active && !work->sprites[2].active) {
            effect->state = 7;
        }
        break;
    case 7:
        TileFall_Start(work->fill, 1, 1, work->window, kPaintColour);
        CameraBegin(&work->camera, effect, -1000 * kFx, 10 * kFx, 64);
        effect->state = 8;
        break;
    case 8: {
        // Without its blocks the fill is timed as if it ran: 49 frames.
        const u32 ended = work->fill != nullptr ? TileFall_Step(work->fill) : ++work->countdown >= 49;
        // The fill draws into the window's memory, so the copy has to follow its step to show the
        // new blocks this frame.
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
        TileFall_Free(work->fill);
        ClosePaintWindow(effect, work->window);
        EncounterEffect_Finish(task, effect);
        // The sprite loop below reads the work block, so the cleanup must not fall through to it.
        return;
    }
    // A sprite started in this call takes its first step right away, and the ramp's end clears the
    // mark state 6 waits for.
    for (DroppingSprite &sprite : work->sprites) {
        if (sprite.active) {
            if (LinearRamp_Step(&sprite.y) == 1) {
                sprite.active = 0;
            }
            LinearRamp_Step(&sprite.rotation);
        }
    }
}

// Ends on its first call without allocating a work block, so there is nothing to clean up.
void EncounterEffect_SpecialStandIn(SysTask *task, void *data)
{
    EncounterEffect_EndAtOnce(task, EffectOf(data));
}
