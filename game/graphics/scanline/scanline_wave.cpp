/*
 * Bends a picture line by line: a table of sine offsets is added to per-line values, which an
 * HBlank DMA copies to a destination. Starting a wave builds the table and creates a task that
 * adds the wave to the current buffer each time it runs. ScanlineWave_SwapBuffers then makes that
 * buffer the one to send and refills the new current one with the base value, and
 * ScanlineWave_RestartDma sends it. The refill matters because the task adds to whatever the
 * buffer holds.
 */
#include "game/graphics/scanline/scanline.h"

#include "fx/fx.h"
#include "fx/fx_trig.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u8 kLastLine = SCANLINE_LINES - 1;
constexpr u32 kVerticalLead = 180; // the y half reads the table this far on

void Fill(u32 *values, u32 value)
{
    std::fill(values, values + SCANLINE_LINES, value);
}

u32 *Current(ScanlineWave *wave)
{
    return static_cast<u32 *>(ScanlineBuffer_GetCurrent(wave->buffer));
}

void RunWave(SysTask *, void *data)
{
    auto *wave = static_cast<ScanlineWave *>(data);
    u32 *values = Current(wave);
    // The phase counts hundredths of a table entry, so a speed of 50 moves the wave one entry
    // every second run.
    u32 index = wave->phase / 100u;
    for (u32 line = wave->firstLine; line <= wave->lastLine; line++) {
        if (wave->vertical != 0) {
            values[line] += static_cast<u32>(wave->offsets[(index + kVerticalLead) % SCANLINE_LINES]) << 16;
        } else {
            // Masked to the low half so that a negative offset cannot borrow from the y half:
            // 0x00100002 with offset -3 becomes 0x0010FFFF.
            u32 x = (values[line] + static_cast<u32>(wave->offsets[index])) & 0xFFFF;
            values[line] = (values[line] & 0xFFFF0000u) | x;
        }
        index = (index + 1) % SCANLINE_LINES;
    }
    // Read as signed, a speed above 0x7FFF runs the wave backwards: 0xFF9C from phase 0 gives
    // -100, which then wraps to SCANLINE_PHASE_RANGE - 100.
    s16 phase = static_cast<s16>(wave->phase + wave->speed);
    if (phase > static_cast<s32>(SCANLINE_PHASE_RANGE) - 1) {
        phase = static_cast<s16>(phase % static_cast<s32>(SCANLINE_PHASE_RANGE));
    } else if (phase < 0) {
        phase = static_cast<s16>(phase + static_cast<s32>(SCANLINE_PHASE_RANGE));
    }
    wave->phase = static_cast<u16>(phase);
}

void Start(ScanlineWave *wave, bool vertical, u8 firstLine, u8 lastLine, u16 angleStep, s32 amplitude, u16 speed,
    u32 *destination, u32 baseValue, u32 taskPriority)
{
    // A wave that is still running is refused; ScanlineWave_Stop clears the task, after which it
    // can be started again.
    if (wave == nullptr || wave->task != nullptr) {
        Debug_AssertFailed();
        return;
    }
    wave->firstLine = std::min(firstLine, kLastLine);
    wave->lastLine = std::min(lastLine, kLastLine);
    wave->vertical = vertical ? 1 : 0;
    wave->phase = 0;
    wave->speed = speed;
    wave->destination = destination;
    wave->baseValue = baseValue;
    u16 angle = 0;
    for (s16 &offset : wave->offsets) {
        // The table holds sine and cosine in pairs, hence the doubled index. With a 20.12
        // amplitude of 0x5000, the peak sine of 0x1000 gives 0x5000, and the shift leaves an
        // offset of 5.
        s32 sine = FX_SinCosTable[(angle >> 4) * 2];
        offset = static_cast<s16>(FX_Mul(sine, amplitude) >> 12);
        angle = static_cast<u16>(angle + angleStep);
    }
    wave->task = SysTask_Create(RunWave, wave, taskPriority);
    if (wave->task == nullptr) {
        Debug_AssertFailed();
    }
    Fill(wave->lineValuesA, baseValue);
    Fill(wave->lineValuesB, baseValue);
}

} // namespace

ScanlineWave *ScanlineWave_New(u32 heapId)
{
    auto *wave = static_cast<ScanlineWave *>(Heap_AllocFromHead(heapId, sizeof(ScanlineWave)));
    if (wave == nullptr) {
        return nullptr;
    }
    std::memset(wave, 0, sizeof *wave);
    // The set points at arrays inside the wave itself, so the wave must outlive it.
    wave->buffer = ScanlineBuffer_New(heapId, wave->lineValuesA, wave->lineValuesB);
    if (wave->buffer == nullptr) {
        Heap_Free(wave);
        return nullptr;
    }
    return wave;
}

void ScanlineWave_StartHorizontal(ScanlineWave *wave, u8 firstLine, u8 lastLine, u16 angleStep, s32 amplitude,
    u16 speed, u32 *destination, u32 baseValue, u32 taskPriority)
{
    Start(wave, false, firstLine, lastLine, angleStep, amplitude, speed, destination, baseValue, taskPriority);
}

void ScanlineWave_StartVertical(ScanlineWave *wave, u8 firstLine, u8 lastLine, u16 angleStep, s32 amplitude,
    u16 speed, u32 *destination, u32 baseValue, u32 taskPriority)
{
    Start(wave, true, firstLine, lastLine, angleStep, amplitude, speed, destination, baseValue, taskPriority);
}

void ScanlineWave_Stop(ScanlineWave *wave)
{
    if (wave->task != nullptr) {
        SysTask_Remove(wave->task);
        wave->task = nullptr;
    }
    Fill(Current(wave), wave->baseValue);
}

void ScanlineWave_StopAndFree(ScanlineWave *wave)
{
    ScanlineWave_Stop(wave);
    // The DMA may still be reading the wave's buffers, so it is stopped before they are freed.
    ScanlineBuffer_StopHBlankDma();
    ScanlineBuffer_Free(wave->buffer);
    Heap_Free(wave);
}

u32 *ScanlineWave_GetCurrentBuffer(ScanlineWave *wave)
{
    return Current(wave);
}

void ScanlineWave_SwapBuffers(ScanlineWave *wave)
{
    if (wave->task == nullptr) {
        return;
    }
    ScanlineBuffer_Swap(wave->buffer);
    Fill(Current(wave), wave->baseValue);
}

void ScanlineWave_RestartDma(ScanlineWave *wave)
{
    if (wave->task == nullptr || wave->destination == nullptr) {
        return;
    }
    ScanlineBuffer_StopHBlankDma();
    ScanlineBuffer_StartHBlankDma(ScanlineBuffer_GetOther(wave->buffer), wave->destination, 4, 1);
}
