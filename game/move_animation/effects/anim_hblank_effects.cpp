/*
 * Feeds a display register with per-line values by HBlank DMA, from a buffer the caller fills or
 * from a scanline wave. Both effects share one head: a VBlank-list task swaps the double buffer
 * and starts the transfer, and an IRQ-list task restarts it once afterwards. The head's callbacks
 * hide which kind is running. Stopping only clears a flag that the tasks read, while freeing
 * removes the tasks and releases the memory.
 */
#include "game/graphics/scanline/scanline.h"
#include "game/move_animation/effects/anim_movers.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "reg/reg_display.h"

#include <cstring>

namespace {

void RunFrameEnd(SysTask *, void *data)
{
    auto *effect = static_cast<HBlankEffect *>(data);
    // A stopped effect keeps its tasks until it is freed, and each run here turns the DMA off
    // again.
    if (effect->enabled == 0) {
        ScanlineBuffer_StopHBlankDma();
        return;
    }
    // Arms RunIrq for one restart; startTransfer is the callback that also swaps the buffers.
    effect->pending = 1;
    effect->startTransfer(effect);
}

void RunIrq(SysTask *, void *data)
{
    auto *effect = static_cast<HBlankEffect *>(data);
    // The pending flag limits this to one restart per frame end, however often the list runs.
    if (effect->enabled != 0 && effect->pending != 0) {
        effect->restartTransfer(effect);
        effect->pending = 0;
    }
}

void InitTasks(HBlankEffect *effect)
{
    effect->enabled = 1;
    effect->frameEndTask = SysTask_CreateOnVBlankList(RunFrameEnd, effect, 0);
    effect->irqTask = SysTask_CreateOnIrqList(RunIrq, effect, 0);
}

// Has to run before the buffers are freed, since both the tasks and the DMA use them.
void RemoveTasks(HBlankEffect *effect)
{
    if (effect->frameEndTask != nullptr) {
        SysTask_Remove(effect->frameEndTask);
    }
    if (effect->irqTask != nullptr) {
        SysTask_Remove(effect->irqTask);
    }
    effect->frameEndTask = nullptr;
    effect->irqTask = nullptr;
    ScanlineBuffer_StopHBlankDma();
}

void RestartBuffer(HBlankEffect *head)
{
    auto *effect = static_cast<HBlankBufferEffect *>(head->user);
    ScanlineBuffer_StopHBlankDma();
    // The DMA reads the buffer that is not current, so callers can write the current one without
    // disturbing the lines being shown.
    ScanlineBuffer_StartHBlankDma(ScanlineBuffer_GetOther(static_cast<ScanlineBuffer *>(head->object)),
        effect->destination, 4, 1);
}

void SwapAndRestartBuffer(HBlankEffect *head)
{
    // What the caller wrote since the last swap becomes the other buffer, which RestartBuffer then
    // sends out.
    ScanlineBuffer_Swap(static_cast<ScanlineBuffer *>(head->object));
    RestartBuffer(head);
}

void RestartWave(HBlankEffect *head)
{
    ScanlineWave_RestartDma(static_cast<ScanlineWave *>(head->object));
}

void SwapAndRestartWave(HBlankEffect *head)
{
    ScanlineWave_SwapBuffers(static_cast<ScanlineWave *>(head->object));
    ScanlineWave_RestartDma(static_cast<ScanlineWave *>(head->object));
}

} // namespace

u32 *MoveAnim_GetBgOffsetRegister(u32 layer)
{
    // Layers 0 to 3 have an offset register; a higher number gives null.
    return layer < 4 ? &DisplayRegisters.main.bgofs[layer].ofs : nullptr;
}

HBlankBufferEffect *MoveAnim_NewHBlankBuffer(u32 *destination, u32 fill, u32 heapId)
{
    auto *effect = static_cast<HBlankBufferEffect *>(Heap_AllocFromHead(heapId, sizeof(HBlankBufferEffect)));
    if (effect == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    std::memset(effect, 0, sizeof *effect);
    // The two line buffers are part of the effect's own block, so they go with it in Heap_Free.
    ScanlineBuffer *buffer = ScanlineBuffer_New(heapId, effect->buffers[0], effect->buffers[1]);
    if (buffer == nullptr) {
        Debug_AssertFailed();
        Heap_Free(effect);
        return nullptr;
    }
    effect->destination = destination;
    // Both buffers get the fill value, so the first transfers are defined even before the caller
    // writes a line.
    for (u32 &word : effect->buffers[0]) {
        word = fill;
    }
    for (u32 &word : effect->buffers[1]) {
        word = fill;
    }
    effect->head.object = buffer;
    // RestartBuffer gets from the head back to the effect this way, to find the destination.
    effect->head.user = effect;
    effect->head.startTransfer = SwapAndRestartBuffer;
    effect->head.restartTransfer = RestartBuffer;
    // Comes last because the tasks call the callbacks and use the object set above.
    InitTasks(&effect->head);
    return effect;
}

// The result changes with each swap, so fetch it again for every frame instead of keeping it.
u32 *MoveAnim_GetHBlankBuffer(HBlankBufferEffect *effect)
{
    return static_cast<u32 *>(ScanlineBuffer_GetCurrent(static_cast<ScanlineBuffer *>(effect->head.object)));
}

void MoveAnim_StopHBlankBuffer(HBlankBufferEffect *effect)
{
    // The transfer itself stops at the next frame end, when RunFrameEnd sees the flag.
    effect->head.enabled = 0;
}

void MoveAnim_FreeHBlankBuffer(HBlankBufferEffect *effect)
{
    if (effect == nullptr) {
        return;
    }
    RemoveTasks(&effect->head);
    ScanlineBuffer_Free(static_cast<ScanlineBuffer *>(effect->head.object));
    Heap_Free(effect);
}

ScanlineWaveEffect *MoveAnim_StartScanlineWave(u8 firstLine, u8 lastLine, u16 angleStep, s32 amplitude, s16 speed,
    u32 layer, u32 priority, u32 baseWord, u32 heapId)
{
    // Checked before anything is allocated, so a bad layer returns null with nothing to undo.
    u32 *destination = MoveAnim_GetBgOffsetRegister(layer);
    if (destination == nullptr) {
        return nullptr;
    }
    auto *effect = static_cast<ScanlineWaveEffect *>(Heap_AllocFromHead(heapId, sizeof(ScanlineWaveEffect)));
    if (effect == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    std::memset(effect, 0, sizeof *effect);
    ScanlineWave *wave = ScanlineWave_New(heapId);
    if (wave == nullptr) {
        Debug_AssertFailed();
        Heap_Free(effect);
        return nullptr;
    }
    effect->head.object = wave;
    effect->head.user = effect;
    effect->head.startTransfer = SwapAndRestartWave;
    effect->head.restartTransfer = RestartWave;
    // The cast keeps the bits of a negative speed: -1 is passed as 65535.
    ScanlineWave_StartHorizontal(wave, firstLine, lastLine, angleStep, amplitude, static_cast<u16>(speed), destination,
        baseWord, priority);
    InitTasks(&effect->head);
    return effect;
}

u32 *MoveAnim_GetScanlineWaveBuffer(ScanlineWaveEffect *effect)
{
    return ScanlineWave_GetCurrentBuffer(static_cast<ScanlineWave *>(effect->head.object));
}

void MoveAnim_StopScanlineWave(ScanlineWaveEffect *effect)
{
    effect->head.enabled = 0;
}

void MoveAnim_FreeScanlineWave(ScanlineWaveEffect *effect)
{
    if (effect == nullptr) {
        return;
    }
    // With the tasks gone, no callback can reach the wave once it is freed.
    RemoveTasks(&effect->head);
    ScanlineWave_StopAndFree(static_cast<ScanlineWave *>(effect->head.object));
    Heap_Free(effect);
}
