/*
 * Tracks which of two caller-owned line buffers is current, so one can be written while the other
 * feeds the HBlank DMA. The set holds only pointers, a toggling index and a switch for the
 * toggling; freeing it leaves the buffers alone. The DMA calls take no set: they share one fixed
 * channel, so there is one such transfer at a time.
 */
#include "game/graphics/scanline/scanline.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "mi/mi_dma.h"

namespace {

constexpr u32 kHBlankDmaChannel = 0;

bool Checked(const ScanlineBuffer *set)
{
    if (set == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

} // namespace

ScanlineBuffer *ScanlineBuffer_New(u32 heapId, void *buffer0, void *buffer1)
{
    auto *set = static_cast<ScanlineBuffer *>(Heap_AllocFromHead(heapId, sizeof(ScanlineBuffer)));
    if (set == nullptr) {
        return nullptr;
    }
    set->buffers[0] = buffer0;
    set->buffers[1] = buffer1;
    set->current = 0;
    set->swapEnabled = 1;
    return set;
}

void ScanlineBuffer_Free(ScanlineBuffer *set)
{
    if (Checked(set)) {
        Heap_Free(set);
    }
}

void *ScanlineBuffer_GetCurrent(ScanlineBuffer *set)
{
    return Checked(set) ? set->buffers[set->current & 1] : nullptr;
}

void *ScanlineBuffer_GetOther(ScanlineBuffer *set)
{
    return Checked(set) ? set->buffers[(set->current ^ 1) & 1] : nullptr;
}

void ScanlineBuffer_SetSwapEnabled(ScanlineBuffer *set, u8 enabled)
{
    if (Checked(set)) {
        set->swapEnabled = enabled;
    }
}

void ScanlineBuffer_Swap(ScanlineBuffer *set)
{
    // A null set is ignored here without the assertion that the other calls raise.
    if (set != nullptr && set->swapEnabled != 0) {
        set->current ^= 1;
    }
}

void ScanlineBuffer_StartHBlankDma(const void *source, void *destination, u32 unitSize, u32 is32)
{
    if (is32 == 1) {
        MI_StartHBlankCopy32(kHBlankDmaChannel, source, destination, unitSize);
    } else {
        MI_StartHBlankCopy16(kHBlankDmaChannel, source, destination, unitSize);
    }
}

void ScanlineBuffer_StopHBlankDma()
{
    // Waits after stopping, so that on return no copy is still reading the source and its memory
    // can be freed or reused.
    MI_StopDma(kHBlankDmaChannel);
    MI_WaitDma(kHBlankDmaChannel);
}
