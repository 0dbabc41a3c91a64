/*
 * Runs each encounter effect as a small state machine kept in a record. Step starts the flash and
 * waits for done, then StartEffect sets up the chosen effect and RunEffect polls it until it
 * returns 1; effect 5 skips the flash and goes straight to its wave. The line slide runs beside
 * this as a system task that writes a scanline buffer, and when its effect ends it is left to that
 * task, which frees it. The tables sLive and sSlides let ReleaseScene find the effects and slides
 * that still hang on a scene.
 */
#include "game/facilities/scene/facility_encounter_effect.h"

#include "game/facilities/engine/facility_script.h"
#include "game/facilities/scene/facility_block_wipe.h"
#include "game/facilities/scene/facility_flash.h"
#include "game/facilities/scene/facility_scanline.h"
#include "game/facilities/scene/facility_scene_internal.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "reg/reg_display.h"

#include <cstring>

namespace {

constexpr u32 kMaxEffects = FACILITY_THREAD_SLOTS;
constexpr u32 kWipeLayer = 1;
constexpr u32 kWipeType = 32;
constexpr u32 kWipeDivisions = 12;
constexpr u8 kBlockColour = 15;
constexpr u32 kFadeFrames = 40;
constexpr u32 kPlanesWithText = 2 | 4 | 8 | 16; // BG1, BG2, BG3, OBJ
// The same planes without BG1: effect 4 keeps the text layer out of the blend fade.
constexpr u32 kPlanesMap = 4 | 8 | 16;
constexpr u32 kSlidePriority = 4096;
// 1.0 with 8 fractional bits, the format of the affine matrix entries.
constexpr s16 kAffineOne = 0x100;
constexpr u16 kWaveAngleStep = 682;
constexpr s32 kWaveAmplitude = 0x12000;
constexpr u16 kWaveSpeed = 400;
constexpr u32 kWavePriority = 4;
constexpr u8 kWaveLastLine = 191;
constexpr u32 kWaveLayer = 3;

// A new record is zeroed, so kStartFlash has to stay 0 for it to begin there.
enum Step : u32 { kStartFlash, kAwaitFlash, kRun };

struct Slide {
    FacilitySlideLine lines[FACILITY_SLIDE_RECORDS];
    FacilityScanlineStream *stream;
    SysTask *task;
    BgConfig *config;
    // Set by RunEffect when the effect ends. The next run of SlideTask then writes one last
    // unshifted frame and frees the slide.
    u32 finishing;
};

// Holds a slide from the end of StartSlide until FreeSlide, also after its effect has let go of
// it.
Slide *sSlides[kMaxEffects];

} // namespace

struct FacilityEncounterEffect {
    FacilityScene *scene;
    u32 step;
    u32 effect;
    // The flash is given this address and is stopped by it too, so the record must stay in place
    // while a flash runs.
    u32 done;
    Window window;
    FacilityBlockWipe *wipe;
    Slide *slide;
    FacilityScanlineWave wave;
};

namespace {

// An entry stays until FacilityEncounterEffect_Free, even when the scene has gone before. A full
// table makes New return null.
FacilityEncounterEffect *sLive[kMaxEffects];

void WriteAffine(u8 *line, s32 x2, s32 y2, s32 x3, s32 y3)
{
    // BG2 comes first, then BG3. The scroll values carry 8 fractional bits, so 5 pixels are
    // written as 1280.
    const BgAffineRegisters layers[2] = {
        { kAffineOne, 0, 0, kAffineOne, x2 * 256, y2 * 256 },
        { kAffineOne, 0, 0, kAffineOne, x3 * 256, y3 * 256 },
    };
    std::memcpy(line, layers, sizeof layers);
}

// StartSlide also uses this to clear up a half-built slide, which has no task and is not in the
// table yet.
void FreeSlide(Slide *slide)
{
    for (Slide *&entry : sSlides) {
        if (entry == slide) {
            entry = nullptr;
        }
    }
    // The task writes into the stream's buffer, so it has to go before the stream does.
    if (slide->task != nullptr) {
        SysTask_Remove(slide->task);
    }
    FacilityScanlineStream_Free(slide->stream);
    Heap_Free(slide);
}

void SlideTask(SysTask *, void *data)
{
    auto *slide = static_cast<Slide *>(data);
    // Read afresh on each run, so the slide adds to whatever scroll the layers have at that
    // moment.
    const s32 base2[2] = { Bg_GetXOffset(slide->config, 2), Bg_GetYOffset(slide->config, 2) };
    const s32 base3[2] = { Bg_GetXOffset(slide->config, 3), Bg_GetYOffset(slide->config, 3) };
    if (slide->finishing) {
        for (FacilitySlideLine &line : slide->lines) {
            line.xShift = 0;
            line.yShift = 0;
        }
    }
    // The last frame must not move, or the steps would be added again to the shifts just set to 0.
    FacilitySlide_WriteFrame(slide->lines, FacilityScanlineStream_GetCurrentBuffer(slide->stream), base2, base3,
        !slide->finishing);
    if (slide->finishing) {
        // The task removes itself here, so slide must not be touched after this call.
        FreeSlide(slide);
    }
}

Slide *StartSlide(FacilityScene *scene, u32 mode)
{
    Slide **slot = nullptr;
    for (Slide *&entry : sSlides) {
        if (entry == nullptr) {
            slot = &entry;
            break;
        }
    }
    // Nothing is allocated when the table is full; a full table and a full heap end in the same
    // log line.
    auto *slide = slot != nullptr ? static_cast<Slide *>(Heap_AllocFromHead(FACILITY_SCENE_HEAP, sizeof(Slide)))
                                  : nullptr;
    if (slide == nullptr) {
        Facility_Log("encounter effect: no room for the line slide");
        return nullptr;
    }
    std::memset(slide, 0, sizeof *slide);
    slide->config = scene->config;
    FacilitySlide_InitLines(slide->lines, mode);
    u8 identity[FACILITY_SCANLINE_LINE_BYTES];
    WriteAffine(identity, 0, 0, 0, 0);
    slide->stream = FacilityScanlineStream_New(FacilityScanlineStream_MainAffineRegisters(), identity,
        FACILITY_SCENE_HEAP);
    slide->task = slide->stream != nullptr ? SysTask_Create(SlideTask, slide, kSlidePriority) : nullptr;
    // This catches a missing stream as well, since no task is made without one.
    if (slide->task == nullptr) {
        Facility_Log("encounter effect: the register stream cannot be made; the layers do not slide");
        FreeSlide(slide);
        return nullptr;
    }
    *slot = slide;
    return slide;
}

// Can run twice on one record, from ReleaseScene and later from Free. That is why the pointers are
// cleared and the window is tested before it is removed.
void ReleaseParts(FacilityEncounterEffect *effect)
{
    FacilityFlash_StopFor(&effect->done);
    FacilityScanlineWave_Stop(&effect->wave);
    if (effect->slide != nullptr) {
        FreeSlide(effect->slide);
        effect->slide = nullptr;
    }
    // The wipe holds a pointer to the window, so it is freed first.
    if (effect->wipe != nullptr) {
        FacilityBlockWipe_Free(effect->wipe);
        effect->wipe = nullptr;
    }
    if (Window_IsInUse(&effect->window)) {
        Window_Remove(&effect->window);
    }
}

void StartBlockWipe(FacilityEncounterEffect *effect)
{
    FacilityScene *scene = effect->scene;
    // 32 x 32 tiles are 256 x 256 pixels, the size FacilityBlockWipe_FillClipped clips to.
    Window_Add(scene->config, &effect->window, kWipeLayer, 0, 0, 32, 32, 0, 0);
    effect->wipe = Window_IsInUse(&effect->window) ? FacilityBlockWipe_New(FACILITY_HEAP) : nullptr;
    // With wipe left null, StepBlockWipe returns 1 and the effect ends. A window that was added
    // stays until ReleaseParts removes it.
    if (effect->wipe == nullptr) {
        Facility_Log("encounter effect %u: no window or wipe; it ends", effect->effect);
        return;
    }
    Window_FillColor(&effect->window, 0);
    PaletteData_Fill(scene->palette, PALETTE_KIND_MAIN_BG, PALETTE_BOTH, 0, 0, 16);
    Window_PutAndCopy(&effect->window);
    // Duration 1 and interval 1: a batch of four starts on each step, so all 96 blocks have been
    // started after 24 steps.
    FacilityBlockWipe_Start(effect->wipe, 1, 1, &effect->window, kBlockColour);
}

// 1 when the wipe and any screen wipe are over.
s32 StepBlockWipe(FacilityEncounterEffect *effect)
{
    if (effect->wipe == nullptr) {
        return 1;
    }
    const s32 over = effect->effect == 1 ? FacilityBlockWipe_StepRows(effect->wipe)
                                         : FacilityBlockWipe_StepColumns(effect->wipe);
    Window_ScheduleCopyToVram(&effect->window);
    // A finished wipe keeps returning 1, so it can go on being stepped here while a screen wipe is
    // still running.
    if (!over || !ScreenWipe_IsDone()) {
        return 0;
    }
    FacilityBlockWipe_Free(effect->wipe);
    effect->wipe = nullptr;
    Window_ClearAndCopyToVram(&effect->window);
    Window_Remove(&effect->window);
    ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_MAIN, SCREEN_WIPE_BLACK);
    ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_SUB, SCREEN_WIPE_BLACK);
    Bg_ClearTilesRange(kWipeLayer, 32, 0, FACILITY_HEAP);
    Bg_ClearTilemap(effect->scene->config, kWipeLayer);
    return 1;
}

void StartEffect(FacilityEncounterEffect *effect)
{
    switch (effect->effect) {
    case 0:
        ScreenWipe_DisableWindows(SCREEN_WIPE_MAIN);
        ScreenWipe_DisableWindows(SCREEN_WIPE_SUB);
        ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, kWipeType, kWipeType, SCREEN_WIPE_BLACK, kWipeDivisions, 1,
            FACILITY_HEAP);
        break;
    case 1:
    case 2:
        StartBlockWipe(effect);
        break;
    // Effects 3 and 4 end up here: Step sends 5 to StartWave, and New refuses higher numbers.
    default:
        effect->slide = StartSlide(effect->scene, effect->effect == 3 ? 1 : 2);
        BlendFade_Start(kFadeFrames, -16, 0, effect->effect == 3 ? kPlanesWithText : kPlanesMap, BLEND_FADE_MAIN);
        break;
    }
}

s32 RunEffect(FacilityEncounterEffect *effect)
{
    switch (effect->effect) {
    case 0:
        return ScreenWipe_IsDone() ? 1 : 0;
    case 1:
    case 2:
        return StepBlockWipe(effect);
    default:
        if (!BlendFade_IsDone(BLEND_FADE_MAIN)) {
            return 0;
        }
        // slide is null when it could not be made, and the fade alone then times the effect.
        // Otherwise the task now owns the slide, and dropping the pointer keeps ReleaseParts from
        // freeing it a second time.
        if (effect->slide != nullptr) {
            effect->slide->finishing = 1;
            effect->slide = nullptr;
        }
        Bg_ToggleLayer(3, 0);
        Bg_SetOffset(effect->scene->config, 3, BG_OP_SET_X, 0);
        Bg_SetOffset(effect->scene->config, 3, BG_OP_SET_Y, 0);
        return 1;
    }
}

void StartWave(FacilityEncounterEffect *effect)
{
    FacilityScanlineWave_Init(&effect->wave, FACILITY_SCENE_HEAP);
    // Without a wave the effect still moves on to kRun and keeps returning 0.
    if (effect->wave.wave == nullptr) {
        Facility_Log("encounter effect 5: no room for the wave");
        return;
    }
    FacilityScanlineWave_Start(&effect->wave, 0, kWaveLastLine, kWaveAngleStep, kWaveAmplitude, kWaveSpeed,
        &DisplayRegisters.main.bgofs[kWaveLayer].ofs, 0, kWavePriority);
}

} // namespace

FacilityEncounterEffect *FacilityEncounterEffect_New(FacilityScene *scene, u32 effect)
{
    if (effect >= FACILITY_ENCOUNTER_EFFECTS) {
        return nullptr;
    }
    FacilityEncounterEffect **slot = nullptr;
    for (FacilityEncounterEffect *&entry : sLive) {
        if (entry == nullptr) {
            slot = &entry;
            break;
        }
    }
    auto *record = slot != nullptr ? static_cast<FacilityEncounterEffect *>(
                                         Heap_AllocFromHead(FACILITY_HEAP, sizeof(FacilityEncounterEffect)))
                                   : nullptr;
    if (record == nullptr) {
        return nullptr;
    }
    std::memset(record, 0, sizeof *record);
    Window_Init(&record->window);
    record->scene = scene;
    record->effect = effect;
    // A null scene is accepted; Step then treats the record like one whose room is gone.
    if (scene != nullptr) {
        PaletteData_Fill(scene->palette, PALETTE_KIND_MAIN_BG, PALETTE_BOTH, 0, 0, 1);
    }
    *slot = record;
    return record;
}

// Needs a record: null is not caught here as it is in Free and the getters.
s32 FacilityEncounterEffect_Step(FacilityEncounterEffect *effect)
{
    if (effect->scene == nullptr) {
        // The room is gone: the wave does not come back, the others end.
        return effect->effect == 5 ? 0 : 1;
    }
    switch (effect->step) {
    case kStartFlash:
        if (effect->effect == 5) {
            StartWave(effect);
            effect->step = kRun;
            return 0;
        }
        FacilityFlash_Start(FACILITY_FLASH_MAIN, 16, -16, &effect->done, 2);
        effect->step = kAwaitFlash;
        return 0;
    case kAwaitFlash:
        if (!effect->done) {
            return 0;
        }
        // Effects 0, 3 and 4 are just started on this step; RunEffect first checks them on the
        // next one.
        StartEffect(effect);
        effect->step = kRun;
        // The block wipes start in the frame the flash ends.
        return effect->effect == 1 || effect->effect == 2 ? RunEffect(effect) : 0;
    default:
        return effect->effect == 5 ? 0 : RunEffect(effect);
    }
}

void FacilityEncounterEffect_Free(FacilityEncounterEffect *effect)
{
    if (effect == nullptr) {
        return;
    }
    // Must come before the heap call, since the flash and the wave were given addresses inside the
    // record.
    ReleaseParts(effect);
    for (FacilityEncounterEffect *&entry : sLive) {
        if (entry == effect) {
            entry = nullptr;
        }
    }
    Heap_Free(effect);
}

void FacilityEncounterEffect_ReleaseScene(FacilityScene *scene)
{
    for (FacilityEncounterEffect *effect : sLive) {
        if (effect != nullptr && effect->scene == scene) {
            // The record itself stays with its owner. The null scene tells Step not to touch
            // anything of the room again.
            ReleaseParts(effect);
            effect->scene = nullptr;
        }
    }
    // Slides left finishing when their effect ended.
    for (Slide *slide : sSlides) {
        // Matched by config, because no effect points at these slides any more.
        if (slide != nullptr && slide->config == scene->config) {
            FreeSlide(slide);
        }
    }
}

u32 FacilityEncounterEffect_CountLive()
{
    u32 count = 0;
    for (const FacilityEncounterEffect *effect : sLive) {
        count += effect != nullptr ? 1 : 0;
    }
    return count;
}

u32 FacilityEncounterEffect_CountSlides()
{
    u32 count = 0;
    for (const Slide *slide : sSlides) {
        // Finishing slides count too, so this can be above 0 just after effect 3 or 4 has returned
        // 1.
        count += slide != nullptr ? 1 : 0;
    }
    return count;
}

u32 FacilityEncounterEffect_GetStep(const FacilityEncounterEffect *effect)
{
    return effect != nullptr ? effect->step : 0;
}

u32 FacilityEncounterEffect_GetWipeBlocks(const FacilityEncounterEffect *effect)
{
    // Drops back to 0 once the effect is over, because StepBlockWipe has freed the wipe and null
    // gives 0.
    return effect != nullptr ? FacilityBlockWipe_GetStartedBlocks(effect->wipe) : 0;
}

u32 FacilityEncounterEffect_IsWaveRunning(const FacilityEncounterEffect *effect)
{
    return effect != nullptr ? FacilityScanlineWave_IsRunning(&effect->wave) : 0;
}

void FacilitySlide_InitLines(FacilitySlideLine *lines, u32 mode)
{
    for (s32 i = 0; i < static_cast<s32>(FACILITY_SLIDE_RECORDS); i++) {
        FacilitySlideLine &line = lines[i];
        line = {};
        if (mode == 1) {
            // Division and remainder round toward zero, so the steps shrink to nothing near record
            // 49 and turn negative below it: record 0 gets 1 and 12, record 49 gets 0 and 0,
            // record 95 gets -6 and -11.
            line.xStep = static_cast<s16>((49 - i) % 8);
            line.yStep = static_cast<s16>((49 - i) / 4);
        } else {
            // Odd records run against even ones: record 0 gets an x step of 7, record 1 gets -6.
            // The y step climbs to 48 at record 48 and falls back to 1 at record 95.
            const s16 x = static_cast<s16>((48 - i) / 8 + 1);
            line.xStep = (i & 1) != 0 ? static_cast<s16>(-x) : x;
            line.yStep = static_cast<s16>(i <= 47 ? i : 96 - i);
        }
    }
}

void FacilitySlide_WriteFrame(FacilitySlideLine *lines, u8 *buffer, const s32 base2[2], const s32 base3[2],
    bool move)
{
    // Leaves before the shifts move, so a frame without a buffer pauses the slide instead of
    // skipping ahead.
    if (buffer == nullptr) {
        return;
    }
    for (u32 i = 0; i < FACILITY_SLIDE_RECORDS; i++) {
        FacilitySlideLine &line = lines[i];
        if (move) {
            // The shifts add up: a step of 3 gives 3, 6 and 9 pixels on successive frames.
            line.xShift += line.xStep;
            line.yShift += line.yStep;
        }
        for (u32 half = 0; half < 2; half++) {
            WriteAffine(buffer + (2 * i + half) * FACILITY_SCANLINE_LINE_BYTES, base2[0] + line.xShift,
                base2[1] + line.yShift, base3[0] + line.xShift, base3[1] + line.yShift);
        }
    }
}
