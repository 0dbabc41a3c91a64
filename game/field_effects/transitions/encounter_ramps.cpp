/*
 * Moves values over a fixed number of frames and drives the two screens' master brightness with
 * them. A Step works the value out from the step counter instead of adding to the last one, so
 * rounding does not pile up. A brightness ramp hands its value to a one-shot V-blank task. The
 * flash is a task that walks a state machine over two such ramps, one pulsing the chosen screen
 * and one taking the other screen to its level, then sets the caller's flag and frees its record.
 */
#include "game/field_effects/transitions/encounter_ramps.h"

#include <cstring>

#include "fx/fx.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

namespace {

constexpr u32 kApplyPriority = 10;
constexpr u32 kMainApplyPriority = 1024;
constexpr s32 kOtherFrames = 8;
constexpr s32 kFlashFrames = 3;

s32 Frames(s32 frames)
{
    return frames < 1 ? 1 : frames;
}

// Called after the value is worked out, so the first step yields the start value. With 3 frames
// the calls return 0, 0, 0, 1 and the counter stays at 3.
template <typename Ramp>
u32 Advance(Ramp *ramp, s32 *counter, s32 frames)
{
    if (*counter < frames) {
        ++*counter;
        return 0;
    }
    *counter = frames;
    return 1;
}

struct ApplyTask {
    u32 screen;
    s32 level;
};

void ApplyBrightnessTask(SysTask *task, void *data)
{
    auto *apply = static_cast<ApplyTask *>(data);
    EncounterEffect_SetMasterBrightness(apply->screen, apply->level);
    SysTask_Remove(task);
    Heap_FreeToHeap(ENCOUNTER_HEAP, apply);
}

// The task frees the block once it has run. When the block or the task cannot be had, the level is
// written at once, so the step is not lost.
void ApplyAtVBlank(u32 screen, s32 level, u32 priority)
{
    auto *apply = static_cast<ApplyTask *>(Heap_AllocFromHead(ENCOUNTER_HEAP, sizeof(ApplyTask)));
    if (apply == nullptr) {
        EncounterEffect_SetMasterBrightness(screen, level);
        return;
    }
    *apply = {screen, level};
    if (SysTask_CreateOnVBlankList(ApplyBrightnessTask, apply, priority) == nullptr) {
        Heap_FreeToHeap(ENCOUNTER_HEAP, apply);
        EncounterEffect_SetMasterBrightness(screen, level);
    }
}

u32 OtherScreen(u32 screen)
{
    return screen == 1 ? 2 : 1;
}

// A pulse takes 10 calls: one to set up the way to the level, four to step it, and the same again
// for the way back to 0. Even with a count of 1 the other ramp is stepped 11 times, two more than
// its 8 frames need, so it has reached its level before the record goes.
void FlashTask(SysTask *task, void *data)
{
    auto *flash = static_cast<EncounterFlash *>(data);
    switch (flash->state) {
    case 0:
        BrightnessRamp_Init(&flash->other, 0, flash->otherLevel, OtherScreen(flash->screen), kOtherFrames);
        flash->state = 1;
        break;
    case 1:
        BrightnessRamp_Init(&flash->flash, 0, flash->level, flash->screen, kFlashFrames);
        flash->state = 2;
        break;
    case 2:
        if (BrightnessRamp_Step(&flash->flash) == 1) {
            flash->state = 3;
        }
        break;
    case 3:
        BrightnessRamp_Init(&flash->flash, flash->level, 0, flash->screen, kFlashFrames);
        flash->state = 4;
        break;
    case 4:
        if (BrightnessRamp_Step(&flash->flash) == 1) {
            ++flash->done;
            flash->state = flash->done >= flash->count ? 5 : 1;
        }
        break;
    default:
        // Leaves without reaching the step below, which would read the freed record.
        if (flash->doneFlag != nullptr) {
            *flash->doneFlag = 1;
        }
        SysTask_Remove(task);
        Heap_FreeToHeap(ENCOUNTER_HEAP, flash);
        return;
    }
    BrightnessRamp_Step(&flash->other);
}

} // namespace

void LinearRamp_Init(LinearRamp *ramp, s32 start, s32 end, s32 frames)
{
    *ramp = {start, start, end - start, 0, Frames(frames)};
}

u32 LinearRamp_Step(LinearRamp *ramp)
{
    // Multiplying before dividing keeps the fraction: 0 to 16 in 3 frames gives 0, 5, 10, 16.
    ramp->value = ramp->start + ramp->delta * ramp->step / ramp->frames;
    return Advance(ramp, &ramp->step, ramp->frames);
}

void FxRamp_Init(FxRamp *ramp, s32 start, s32 end, s32 frames)
{
    *ramp = {start, start, end - start, 0, Frames(frames)};
}

u32 FxRamp_Step(FxRamp *ramp)
{
    ramp->value = ramp->start + FX_Div(FX_Mul(ramp->delta, ramp->step * 4096), ramp->frames * 4096);
    return Advance(ramp, &ramp->step, ramp->frames);
}

void AccelMotion_Init(AccelMotion *motion, s32 start, s32 end, s32 velocity, s32 frames)
{
    frames = Frames(frames);
    motion->value = start;
    motion->start = start;
    motion->velocity = velocity;
    // Solves end = start + v * n + a * n * n / 2 for a, with 0x2000 as 2.0. From 0 to 16.0 in 4
    // frames without velocity a is 2.0 and the values are 0, 1, 4, 9, 16. The divisor fits in s32
    // up to 724 frames.
    motion->acceleration = FX_Div(FX_Mul(end - start - FX_Mul(velocity, frames * 4096), 0x2000),
                                  frames * frames * 4096);
    motion->t = 0;
    motion->frames = frames;
}

u32 AccelMotion_Step(AccelMotion *motion)
{
    const s32 t = motion->t;
    motion->value = FX_Mul(motion->velocity, t * 4096) + FX_Div(FX_Mul(motion->acceleration, t * t * 4096), 0x2000)
                    + motion->start;
    return Advance(motion, &motion->t, motion->frames);
}

void BrightnessRamp_Init(BrightnessRamp *ramp, s32 from, s32 to, u32 screen, s32 frames)
{
    LinearRamp_Init(&ramp->ramp, from, to, frames);
    ramp->screen = screen;
}

u32 BrightnessRamp_Step(BrightnessRamp *ramp)
{
    const u32 result = LinearRamp_Step(&ramp->ramp);
    ApplyAtVBlank(ramp->screen, ramp->ramp.value, kApplyPriority);
    return result;
}

void EncounterEffect_SetMasterBrightness(u32 screen, s32 level)
{
    if (screen == 1) {
        ScreenWipe_SetMainMasterBrightness(level);
    } else {
        ScreenWipe_SetSubMasterBrightness(level);
    }
}

void EncounterEffect_SetMainBrightnessAtVBlank(const s32 *value)
{
    if (value == nullptr) {
        return;
    }
    ApplyAtVBlank(1, *value, kMainApplyPriority);
}

void EncounterFlash_Start(u32 screen, s32 level, s32 otherLevel, s32 *doneFlag, u32 count)
{
    if (screen != 1 && screen != 2) {
        Debug_AssertFailed();
        screen = 1;
    }
    if (count == 0) {
        Debug_AssertFailed();
        count = 1;
    }
    if (doneFlag != nullptr) {
        *doneFlag = 0;
    }
    auto *flash = static_cast<EncounterFlash *>(Heap_AllocFromHead(ENCOUNTER_HEAP, sizeof(EncounterFlash)));
    if (flash != nullptr) {
        std::memset(flash, 0, sizeof(*flash));
        flash->doneFlag = doneFlag;
        flash->screen = screen;
        flash->level = level;
        flash->otherLevel = otherLevel;
        flash->count = count;
        // From here the task owns the record, and doneFlag has to stay valid until the task sets
        // it.
        if (SysTask_Create(FlashTask, flash, ENCOUNTER_TASK_PRIORITY) != nullptr) {
            return;
        }
        Heap_FreeToHeap(ENCOUNTER_HEAP, flash);
    }
    EncounterEffect_SetMasterBrightness(OtherScreen(screen), otherLevel);
    EncounterEffect_SetMasterBrightness(screen, 0);
    if (doneFlag != nullptr) {
        *doneFlag = 1;
    }
}
