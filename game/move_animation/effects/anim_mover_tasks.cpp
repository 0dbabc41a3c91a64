/*
 * Runs two effects as system tasks, a blend weight fade and a stepped palette blend, and turns the
 * main background palette grey or brings it back. The fade lives in a record the caller owns, and
 * its task removes itself at the end. The palette blend lives on the heap. Its task merely goes
 * idle when finished, so the owner polls PaletteBlendTask_IsRunning and then calls
 * PaletteBlendTask_Free.
 */
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/effects/anim_movers.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/move_anim_support.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

constexpr u32 kBgColors = 128;
constexpr u32 kContestBgColors = 48;

void RunBlendFade(SysTask *task, void *data)
{
    auto *fade = static_cast<BlendWeightFade *>(data);
    // The last weights are set on the last moving step, so done is raised one run later.
    if (AnimMover_UpdateLinear(&fade->mover) == 0) {
        fade->done = 1;
        // Cleared together with the removal, so a later MoveAnim_StopBlendFade does not remove the
        // task twice.
        fade->task = nullptr;
        SysTask_Remove(task);
        return;
    }
    // An accumulator just under 0 is floored to -1, so negative weights are held at 0.
    MoveAnim_SetBlendWeights(fade->mover.x < 0 ? 0 : fade->mover.x, fade->mover.y < 0 ? 0 : fade->mover.y);
}

void RunPaletteBlend(SysTask *, void *data)
{
    auto *blend = static_cast<PaletteBlendTask *>(data);
    if (blend->active == 0) {
        return;
    }
    blend->delayCounter++;
    // Compared as signed bytes. With delay 2 a blend happens on every second run; delays 0 and 1
    // both blend on each run.
    if (static_cast<s8>(blend->delayCounter) < static_cast<s8>(blend->delay)) {
        return;
    }
    blend->delayCounter = 0;
    if (blend->paletteData != nullptr) {
        PaletteData_Blend(blend->paletteData, blend->kind, blend->firstColor, blend->count, blend->currentLevel,
            blend->targetColor);
    }
    // Tested after the blend, so the end level has been applied before the record goes inactive.
    if (blend->currentLevel == blend->endLevel) {
        blend->active = 0;
        return;
    }
    u8 next = static_cast<u8>(blend->currentLevel + blend->step);
    if (blend->step > 0) {
        blend->currentLevel = next < blend->endLevel ? next : blend->endLevel;
    } else {
        // A falling level can wrap below 0: level 1 with step -2 gives 255, which reads as -1 here
        // and is held at an end level of 0.
        blend->currentLevel = static_cast<s8>(next) > static_cast<s8>(blend->endLevel) ? next : blend->endLevel;
    }
}

} // namespace

void MoveAnim_StartBlendFade(BlendWeightFade *fade, s16 evaFrom, s16 evaTo, s16 evbFrom, s16 evbTo, u16 frames)
{
    AnimMover_InitLinear(&fade->mover, evaFrom, evaTo, evbFrom, evbTo, frames);
    fade->done = 0;
    fade->task = SysTask_Create(RunBlendFade, fade, 0);
    if (fade->task == nullptr) {
        // Without a task nothing would ever raise done, and a caller waiting for it would hang.
        fade->done = 1;
    }
}

s32 MoveAnim_IsBlendFadeDone(const BlendWeightFade *fade)
{
    return fade->done;
}

void MoveAnim_StopBlendFade(BlendWeightFade *fade)
{
    if (fade->task != nullptr) {
        SysTask_Remove(fade->task);
        fade->task = nullptr;
    }
    fade->done = 1;
}

PaletteBlendTask *PaletteBlendTask_Start(PaletteData *data, u32 heapId, u32 kind, u16 firstColor, u16 count, u8 delay,
    u8 step, u8 startLevel, u8 endLevel, u16 targetColor, u32 priority)
{
    auto *blend = static_cast<PaletteBlendTask *>(Heap_AllocFromHead(heapId, sizeof(PaletteBlendTask)));
    if (blend == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    std::memset(blend, 0, sizeof *blend);
    blend->kind = kind;
    blend->firstColor = firstColor;
    blend->count = count;
    blend->targetColor = targetColor;
    blend->startLevel = startLevel;
    blend->endLevel = endLevel;
    blend->currentLevel = startLevel;
    blend->delay = delay;
    // Starting at the full delay makes the first run blend at once, at startLevel.
    blend->delayCounter = delay;
    blend->step = static_cast<s8>(startLevel < endLevel ? step : -step);
    blend->paletteData = data;
    blend->active = 1;
    blend->task = SysTask_Create(RunPaletteBlend, blend, priority);
    if (blend->task == nullptr) {
        Heap_Free(blend);
        return nullptr;
    }
    return blend;
}

// Reads the record directly, so a null result of PaletteBlendTask_Start must not be passed.
s32 PaletteBlendTask_IsRunning(const PaletteBlendTask *task)
{
    return task->active;
}

void PaletteBlendTask_Free(PaletteBlendTask *task)
{
    if (task == nullptr) {
        return;
    }
    SysTask_Remove(task->task);
    Heap_Free(task);
}

u16 Palette_MakeGrayscale(u16 *colors, u16 count)
{
    for (u32 i = 0; i < count; i++) {
        u32 r = colors[i] & 0x1F;
        u32 g = (colors[i] >> 5) & 0x1F;
        u32 b = (colors[i] >> 10) & 0x1F;
        // The weights add up to 256, so white stays 31. Pure red gives 31 * 76 >> 8 = 9.
        u32 l = (r * 76 + g * 151 + b * 29) >> 8;
        // 1057 is 1 + 32 + 1024, which copies the level into all three channels and leaves bit 15
        // clear.
        colors[i] = static_cast<u16>(l * 1057);
    }
    return count;
}

void MoveAnim_GrayscaleBgPalettes(MoveAnimSystem *system)
{
    PaletteData *data = MoveAnim_GetPaletteData(system);
    u16 *colors = data != nullptr ? PaletteData_GetFadedBuffer(data, PALETTE_KIND_MAIN_BG) : nullptr;
    if (colors == nullptr) {
        return;
    }
    u32 count = MoveAnim_GetMode(system) == MOVE_ANIM_MODE_CONTEST ? kContestBgColors : kBgColors;
    // The size is in bytes and a colour takes two, so the smaller of both counts stays inside the
    // buffer.
    u32 held = data->buffers[PALETTE_KIND_MAIN_BG].size / 2;
    Palette_MakeGrayscale(colors, static_cast<u16>(count < held ? count : held));
}

void MoveAnim_RestoreBgPalettes(MoveAnimSystem *system)
{
    PaletteData *data = MoveAnim_GetPaletteData(system);
    if (data == nullptr || PaletteData_GetUnfadedBuffer(data, PALETTE_KIND_MAIN_BG) == nullptr) {
        return;
    }
    u32 colors = MoveAnim_GetMode(system) == MOVE_ANIM_MODE_CONTEST ? kContestBgColors : kBgColors;
    u32 held = data->buffers[PALETTE_KIND_MAIN_BG].size / 2;
    // Back to bytes: 128 colours are 256 bytes, 48 are 96.
    PaletteData_CopyPart(data, PALETTE_KIND_MAIN_BG, 0, PALETTE_KIND_MAIN_BG, 0, (colors < held ? colors : held) * 2);
}
