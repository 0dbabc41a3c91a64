/*
 * Bends BG scroll line by line with a scanline wave, kept in step by a task on the interrupt list.
 * WaveEffect_Init makes the wave and its task, WaveEffect_Start sets the wave's shape and target
 * register, and WaveEffect_Free takes both down. The task and the main thread share the holder.
 */
#include "game/field_effects/transitions/encounter_graphics.h"

#include "game/graphics/scanline/scanline.h"
#include "game/system/memory/sys_task.h"
#include "reg/reg_display.h"

namespace {

constexpr u32 kWaveTaskPriority = 1023;

void WaveIrqTask(SysTask *, void *data)
{
    auto *holder = static_cast<WaveEffect *>(data);
    // Swaps on every second run: from 0 the counter reaches 2 after two runs, and the third swaps,
    // resets it and leaves it at 1. The DMA restarts on each run, swap or not.
    if (holder->counter > 1) {
        ScanlineWave_SwapBuffers(holder->wave);
        holder->counter = 0;
    }
    ScanlineWave_RestartDma(holder->wave);
    holder->counter++;
}

} // namespace

void WaveEffect_Init(WaveEffect *holder, u32 heapId)
{
    *holder = {};
    holder->wave = ScanlineWave_New(heapId);
    if (holder->wave == nullptr) {
        return;
    }
    holder->task = SysTask_CreateOnIrqList(WaveIrqTask, holder, WAVE_EFFECT_PRIORITY);
}

void WaveEffect_Start(WaveEffect *holder, u32 firstLine, u32 lastLine, u32 angleStep, s32 amplitude, s32 speed,
                      u32 *destination, u32 base, u32)
{
    if (holder->wave == nullptr) {
        return;
    }
    ScanlineWave_StartHorizontal(holder->wave, static_cast<u8>(firstLine), static_cast<u8>(lastLine),
                                 static_cast<u16>(angleStep), amplitude, static_cast<u16>(speed), destination, base,
                                 kWaveTaskPriority);
}

void WaveEffect_Free(WaveEffect *holder)
{
    // The task goes first because it uses holder->wave without a null check.
    if (holder->task != nullptr) {
        SysTask_Remove(holder->task);
        holder->task = nullptr;
    }
    if (holder->wave != nullptr) {
        ScanlineWave_Stop(holder->wave);
        ScanlineWave_StopAndFree(holder->wave);
        holder->wave = nullptr;
    }
    holder->active = 0;
}

void WaveEffect_Zipper(WaveEffect *holder, u32 n)
{
    if (holder->wave == nullptr) {
        return;
    }
    u32 *lines = ScanlineWave_GetCurrentBuffer(holder->wave);
    if (lines == nullptr) {
        return;
    }
    if (n == 0) {
        n = 1;
    }
    for (u32 line = 0; line < SCANLINE_LINES; line++) {
        u16 x = static_cast<u16>(lines[line] & 0xFFFF);
        if ((line / n) % 2 != 0) {
            x = static_cast<u16>(-x);
        }
        lines[line] = x;
    }
}

u32 *WaveEffect_MainBg0Scroll()
{
    return &DisplayRegisters.main.bgofs[0].ofs;
}
