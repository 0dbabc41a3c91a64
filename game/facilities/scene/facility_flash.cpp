/*
 * Runs up to eight brightness flashes at once, each a heap record driven by its own task.
 * FacilityFlash_Start fills the record and lists it in sRunning; FlashTask then moves it on by one
 * state or one fade step per run. StepFade hands each new level to a one-shot WriteTask on the
 * vertical blank list. However a flash ends, Finish frees its record, so nothing may touch the
 * record afterwards.
 */
#include "game/facilities/scene/facility_flash.h"

#include "game/facilities/facility_app.h"
#include "game/facilities/scene/facility_lerp.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

constexpr u32 kFlashPriority = 5;
constexpr u32 kWritePriority = 10;
constexpr s32 kFlashSteps = 3;
constexpr s32 kOtherSteps = 8;
constexpr u32 kMaxFlashes = 8;

struct Fade {
    FacilityLerp lerp;
    u32 screen;
};

struct Flash {
    u32 state;
    u32 count;
    u32 flashes;
    u32 screen;
    s32 level;
    s32 otherLevel;
    Fade flash;
    Fade other;
    // Belongs to the caller and may be null. It must outlive the flash unless
    // FacilityFlash_StopFor ends the flash first.
    u32 *done;
    SysTask *task;
};

Flash *sRunning[kMaxFlashes];

void WriteTask(SysTask *task, void *data)
{
    const auto packed = reinterpret_cast<uintptr_t>(data);
    // The cast through s8 restores the sign: level -16 on screen 1 travels as 0x1F0, and its low
    // byte 0xF0 reads as -16 again.
    const s32 level = static_cast<s32>(static_cast<s8>(packed & 0xFF));
    ScreenWipe_SetMasterBrightness((packed >> 8) == FACILITY_FLASH_MAIN ? SCREEN_WIPE_MAIN : SCREEN_WIPE_SUB, level);
    SysTask_Remove(task);
}

s32 StepFade(Fade *fade)
{
    const s32 done = FacilityLerp_Step(&fade->lerp);
    const uintptr_t packed = static_cast<uintptr_t>(fade->screen) << 8 | (static_cast<u32>(fade->lerp.value) & 0xFF);
    SysTask_CreateOnVBlankList(WriteTask, reinterpret_cast<void *>(packed), kWritePriority);
    return done;
}

void Finish(Flash *flash)
{
    if (flash->done != nullptr) {
        *flash->done = 1;
    }
    for (Flash *&slot : sRunning) {
        if (slot == flash) {
            slot = nullptr;
        }
    }
    // Null when FacilityFlash_Start could not create the task and calls here to clean up.
    if (flash->task != nullptr) {
        SysTask_Remove(flash->task);
    }
    Heap_Free(flash);
}

void FlashTask(SysTask *, void *data)
{
    auto *flash = static_cast<Flash *>(data);
    switch (flash->state) {
    case 0:
        flash->other.screen = flash->screen == FACILITY_FLASH_MAIN ? FACILITY_FLASH_SUB : FACILITY_FLASH_MAIN;
        FacilityLerp_Init(&flash->other.lerp, 0, flash->otherLevel, kOtherSteps);
        flash->state = 1;
        break;
    case 1:
        flash->flash.screen = flash->screen;
        FacilityLerp_Init(&flash->flash.lerp, 0, flash->level, kFlashSteps);
        flash->state = 2;
        break;
    // Three steps take four runs, because step 0 writes the start: a level of -16 gives 0, -5,
    // -10, -16.
    case 2:
        if (StepFade(&flash->flash)) {
            flash->state = 3;
        }
        break;
    case 3:
        FacilityLerp_Init(&flash->flash.lerp, flash->level, 0, kFlashSteps);
        flash->state = 4;
        break;
    case 4:
        if (StepFade(&flash->flash)) {
            flash->flashes++;
            // The next flash starts from state 1, since state 0 would restart the other screen's
            // fade.
            flash->state = flash->flashes >= flash->count ? 5 : 1;
        }
        break;
    default:
        Finish(flash);
        return;
    }
    // Eight steps take nine runs and a single flash takes eleven, so the other screen reaches its
    // level before Finish. Later runs write that level again.
    StepFade(&flash->other);
}

} // namespace

void FacilityFlash_Start(u32 screen, s32 level, s32 otherLevel, u32 *done, u32 count)
{
    if (done != nullptr) {
        *done = 0;
    }
    Flash **slot = nullptr;
    for (Flash *&candidate : sRunning) {
        if (candidate == nullptr) {
            slot = &candidate;
            break;
        }
    }
    auto *flash = slot != nullptr ? static_cast<Flash *>(Heap_AllocFromHead(FACILITY_HEAP, sizeof(Flash))) : nullptr;
    if (flash == nullptr) {
        if (done != nullptr) {
            *done = 1;
        }
        return;
    }
    std::memset(flash, 0, sizeof *flash);
    flash->screen = screen == FACILITY_FLASH_MAIN ? FACILITY_FLASH_MAIN : FACILITY_FLASH_SUB;
    flash->level = level;
    flash->otherLevel = otherLevel;
    flash->count = count != 0 ? count : 1;
    flash->done = done;
    flash->task = SysTask_Create(FlashTask, flash, kFlashPriority);
    if (flash->task == nullptr) {
        Finish(flash);
        return;
    }
    *slot = flash;
}

u32 FacilityFlash_CountRunning()
{
    u32 count = 0;
    for (const Flash *flash : sRunning) {
        count += flash != nullptr ? 1 : 0;
    }
    return count;
}

void FacilityFlash_StopAll()
{
    for (Flash *flash : sRunning) {
        if (flash != nullptr) {
            Finish(flash);
        }
    }
}

void FacilityFlash_StopFor(const u32 *done)
{
    for (Flash *flash : sRunning) {
        if (flash != nullptr && done != nullptr && flash->done == done) {
            // Cleared first so that Finish leaves the word alone.
            flash->done = nullptr;
            Finish(flash);
        }
    }
}
