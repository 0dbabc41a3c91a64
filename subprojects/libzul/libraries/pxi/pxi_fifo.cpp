/*
 * Queues words to and from the other processor and hands received ones to callbacks by tag.
 * PXI_Init must run first to install the receive handler, which drains sReceive through
 * PXI_ReadFifo. One mutex guards both queues and the two register images.
 */
#include "pxi/pxi_fifo.h"

#include "os/os_irq.h"
#include "sim/sim_pxi.h"

#include <mutex>

namespace {

struct FifoImage {
    u32 words[PXI_FIFO_DEPTH];
    int count;
};

constexpr int kSyncPolls = 1000;
constexpr int kSyncPasses = 4;
constexpr u32 kTagMask = 0x1F;
constexpr u32 kErrorBit = 0x20;
constexpr int kDataShift = 6;

// The platform libraries start on several threads.
std::mutex sFifoLock;
bool sInitialised;
u16 sFifoControl;
u16 sSync;
FifoImage sSend;
FifoImage sReceive;

void StartUpExchange()
{
    for (int pass = 1;; pass++) {
        u16 s = sSync & 0xF;
        // Echoes the low four bits in bits 8-11 and clears the low bits, so a nonzero value counts
        // as changed at the first poll, while zero uses up the polls and ends the exchange.
        sSync = static_cast<u16>(s << 8);
        if (s == 0 && pass > kSyncPasses) {
            return;
        }
        bool changed = false;
        for (int poll = 0; poll < kSyncPolls && !changed; poll++) {
            changed = (sSync & 0xF) != s;
        }
        if (!changed) {
            return;
        }
    }
}

} // namespace

void PXI_Init()
{
    // Held to the end, so a second caller waits until start-up is complete. The mutex is not
    // recursive: nothing called from here may take it again.
    std::lock_guard<std::mutex> lock(sFifoLock);
    if (sInitialised) {
        return;
    }
    sInitialised = true;
    PXI_ClearMainCallbacks();
    sFifoControl = PXI_FIFO_CONTROL_START;
    OS_DisableIrqMask(OS_IRQ_PXI_RECEIVE);
    OS_SetIrqHandler(OS_IRQ_PXI_RECEIVE, PXI_FifoRecvHandler);
    OS_EnableIrqMask(OS_IRQ_PXI_RECEIVE);
    StartUpExchange();
}

s32 PXI_WriteFifo(u32 word)
{
    std::lock_guard<std::mutex> lock(sFifoLock);
    if (sSend.count >= PXI_FIFO_DEPTH) {
        return PXI_FIFO_SEND_FULL;
    }
    sSend.words[sSend.count++] = word;
    return PXI_FIFO_OK;
}

s32 PXI_ReadFifo(u32 *word)
{
    std::lock_guard<std::mutex> lock(sFifoLock);
    if (sReceive.count == 0) {
        return PXI_FIFO_RECEIVE_EMPTY;
    }
    *word = sReceive.words[0];
    for (int i = 1; i < sReceive.count; i++) {
        sReceive.words[i - 1] = sReceive.words[i];
    }
    sReceive.count--;
    return PXI_FIFO_OK;
}

void PXI_FifoRecvHandler()
{
    u32 word;
    // The lock is free again before the callback runs, so a callback may call PXI_WriteFifo. Word
    // 0x48 gives tag 8, data 1, error 0; with no callback it goes back as 0x68.
    while (PXI_ReadFifo(&word) == PXI_FIFO_OK) {
        u32 tag = word & kTagMask;
        if (tag == 0) {
            continue;
        }
        if (PxiCallback callback = PXI_GetMainCallback(tag)) {
            callback(tag, word >> kDataShift, (word & kErrorBit) != 0 ? 1 : 0);
        } else {
            PXI_WriteFifo(word | kErrorBit);
        }
    }
}

void PXI_SetSyncHandler(void (*handler)())
{
    OS_SetIrqHandler(OS_IRQ_PXI_SYNC, handler);
    std::lock_guard<std::mutex> lock(sFifoLock);
    sFifoControl |= PXI_FIFO_CONTROL_SEND_IRQ;
}

u16 PXI_GetFifoControl()
{
    std::lock_guard<std::mutex> lock(sFifoLock);
    return sFifoControl;
}

u16 PXI_GetSyncImage()
{
    std::lock_guard<std::mutex> lock(sFifoLock);
    return sSync;
}
