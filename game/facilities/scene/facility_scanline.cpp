/*
 * Feeds display registers line by line through H-blank DMA, in two independent ways. A stream owns
 * two buffers of lines: the game fills the current one, one task swaps them and points the DMA at
 * the buffer just filled, and a second task restarts the DMA once after a swap. A wave record
 * wraps a ScanlineWave and a task that restarts its DMA and swaps its buffers at intervals. Both
 * hand their own address to their tasks, so the tasks are removed before the memory they use is
 * freed.
 */
#include "game/facilities/scene/facility_scanline.h"

#include "game/graphics/scanline/scanline.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "reg/reg_display.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr u32 kStreamPriority = 0;
constexpr u32 kWaveTaskPriority = 1024;
// 192 lines of 32 bytes are 6144 bytes per buffer, so a stream carries 12288 bytes of lines.
constexpr u32 kBufferBytes = FACILITY_SCANLINE_LINES * FACILITY_SCANLINE_LINE_BYTES;

u32 sLive;

} // namespace

// The lines lie inside the stream itself, so the DMA has to stop before the stream is freed. ready
// is 1 from a swap until VBlankTask has restarted the DMA for it.
struct FacilityScanlineStream {
    SysTask *vblankTask;
    SysTask *endFrameTask;
    u32 enabled;
    u32 ready;
    ScanlineBuffer *buffer;
    void *destination;
    u8 lines[2][kBufferBytes];
};

namespace {

void RestartDma(FacilityScanlineStream *stream)
{
    ScanlineBuffer_StopHBlankDma();
    ScanlineBuffer_StartHBlankDma(ScanlineBuffer_GetOther(stream->buffer), stream->destination,
        FACILITY_SCANLINE_LINE_BYTES, 1);
}

void EndFrameTask(SysTask *, void *data)
{
    auto *stream = static_cast<FacilityScanlineStream *>(data);
    if (!stream->enabled) {
        ScanlineBuffer_StopHBlankDma();
        return;
    }
    // After the swap the buffer just written is the "other" one, which RestartDma reads;
    // restarting before the swap would show the older lines again.
    stream->ready = 1;
    ScanlineBuffer_Swap(stream->buffer);
    RestartDma(stream);
}

void VBlankTask(SysTask *, void *data)
{
    auto *stream = static_cast<FacilityScanlineStream *>(data);
    if (stream->enabled && stream->ready) {
        RestartDma(stream);
        stream->ready = 0;
    }
}

void WaveTask(SysTask *, void *data)
{
    auto *record = static_cast<FacilityScanlineWave *>(data);
    // With counter starting at 0, the first three calls see 0, 1 and 2; the third swaps, sets 0
    // and leaves 1, so the fifth swaps next. The DMA is restarted on each call, swap or not.
    if (record->counter > 1) {
        ScanlineWave_SwapBuffers(record->wave);
        record->counter = 0;
    }
    ScanlineWave_RestartDma(record->wave);
    record->counter++;
}

} // namespace

FacilityScanlineStream *FacilityScanlineStream_New(void *destination, const void *templateLine, u32 heapId)
{
    auto *stream = static_cast<FacilityScanlineStream *>(Heap_AllocFromHead(heapId, sizeof(FacilityScanlineStream)));
    if (stream == nullptr) {
        return nullptr;
    }
    std::memset(stream, 0, sizeof *stream);
    for (auto &buffer : stream->lines) {
        for (u32 line = 0; line < FACILITY_SCANLINE_LINES; line++) {
            std::memcpy(buffer + line * FACILITY_SCANLINE_LINE_BYTES, templateLine, FACILITY_SCANLINE_LINE_BYTES);
        }
    }
    stream->destination = destination;
    stream->buffer = ScanlineBuffer_New(heapId, stream->lines[0], stream->lines[1]);
    if (stream->buffer != nullptr) {
        stream->endFrameTask = SysTask_CreateOnVBlankList(EndFrameTask, stream, kStreamPriority);
        stream->vblankTask = SysTask_CreateOnIrqList(VBlankTask, stream, kStreamPriority);
    }
    if (stream->buffer == nullptr || stream->endFrameTask == nullptr || stream->vblankTask == nullptr) {
        // Half a stream would feed the registers from nowhere.
        FacilityScanlineStream_Free(stream);
        return nullptr;
    }
    // Set last: a Free after a failure above finds 0 here and leaves sLive alone, since that
    // stream was never counted.
    stream->enabled = 1;
    sLive++;
    return stream;
}

// The address changes with each swap, so it has to be asked for again each frame. The buffer then
// holds older lines than the ones on show, so a line left unwritten falls back to them.
u8 *FacilityScanlineStream_GetCurrentBuffer(FacilityScanlineStream *stream)
{
    return stream != nullptr ? static_cast<u8 *>(ScanlineBuffer_GetCurrent(stream->buffer)) : nullptr;
}

const u8 *FacilityScanlineStream_GetShownBuffer(FacilityScanlineStream *stream)
{
    return stream != nullptr ? static_cast<const u8 *>(ScanlineBuffer_GetOther(stream->buffer)) : nullptr;
}

void FacilityScanlineStream_Free(FacilityScanlineStream *stream)
{
    if (stream == nullptr) {
        return;
    }
    if (stream->endFrameTask != nullptr) {
        SysTask_Remove(stream->endFrameTask);
    }
    if (stream->vblankTask != nullptr) {
        SysTask_Remove(stream->vblankTask);
    }
    if (stream->enabled) {
        sLive--;
    }
    ScanlineBuffer_StopHBlankDma();
    if (stream->buffer != nullptr) {
        ScanlineBuffer_Free(stream->buffer);
    }
    Heap_Free(stream);
}

void *FacilityScanlineStream_MainAffineRegisters()
{
    // Two groups of 16 bytes, adjacent in memory, make up the 32 bytes of a line, so one copy
    // covers both layers.
    static_assert(sizeof(BgAffineRegisters) * 2 == FACILITY_SCANLINE_LINE_BYTES);
    static_assert(offsetof(EngineRegisters, bg3) == offsetof(EngineRegisters, bg2) + sizeof(BgAffineRegisters));
    return &DisplayRegisters.main.bg2;
}

u32 FacilityScanlineStream_CountLive()
{
    return sLive;
}

// Overwrites the record without freeing what it held, so a used one has to be stopped first. The
// task keeps the record's address: the record must not move or go away before Stop.
void FacilityScanlineWave_Init(FacilityScanlineWave *record, u32 heapId)
{
    *record = {};
    record->wave = ScanlineWave_New(heapId);
    if (record->wave != nullptr) {
        record->task = SysTask_CreateOnIrqList(WaveTask, record, kWaveTaskPriority);
    }
}

void FacilityScanlineWave_Start(FacilityScanlineWave *record, u8 firstLine, u8 lastLine, u16 angleStep,
    s32 amplitude, u16 speed, u32 *destination, u32 baseValue, u32 priority)
{
    if (record == nullptr || record->wave == nullptr) {
        return;
    }
    ScanlineWave_StartHorizontal(record->wave, firstLine, lastLine, angleStep, amplitude, speed, destination,
        baseValue, priority);
}

void FacilityScanlineWave_Stop(FacilityScanlineWave *record)
{
    if (record == nullptr) {
        return;
    }
    // WaveTask uses record->wave without a check, so the task goes before the wave. The cleared
    // pointers turn a second Stop into a no-op.
    if (record->task != nullptr) {
        SysTask_Remove(record->task);
        record->task = nullptr;
    }
    if (record->wave != nullptr) {
        ScanlineWave_StopAndFree(record->wave);
        record->wave = nullptr;
    }
    record->counter = 0;
}

u32 FacilityScanlineWave_IsRunning(const FacilityScanlineWave *record)
{
    return record != nullptr && record->wave != nullptr && record->wave->task != nullptr ? 1 : 0;
}
