/*
 * Restarts the process after sending the second processor a notice. OS_ResetSystem takes the ROM
 * bus, stops the DMA channels, stores the parameter, sends the notice with a limited number of
 * retries and then restarts, without waiting for an answer. OS_InitReset has to run beforehand for
 * an answer to reach OS_ResetPxiCallback, which sets the acknowledged flag.
 */
#include "os/startup/os_reset.h"

#include "card/card.h"
#include "mi/mi_dma.h"
#include "os/os_arena.h"
#include "os/os_irq.h"
#include "os/os_lock_word.h"
#include "os/os_processor.h"
#include "os/os_system.h"
#include "os/os_thread.h"
#include "pxi/pxi_fifo.h"
#include "reg/reg_system_work.h"
#include "sim/sim_boot.h"
#include "sim/sim_pxi.h"

#include <atomic>

namespace {

constexpr u32 kResetCommand = 16;
// A ring that stays full (or was never made) would keep the send failing; the
// notice is given up after this many 1 ms retries, and the restart goes on.
constexpr int kSendAttempts = 100;

std::atomic<u16> sResetAcknowledged;
bool sResetInitialized;
u32 sBootImageLength;

u32 CommandOf(u64 data)
{
    // The command sits in bits 8 to 14: data 0x1000 gives 16, which is kResetCommand.
    return (static_cast<u32>(data) >> 8) & 0x7F;
}

} // namespace

void OS_InitReset()
{
    // Later calls return here, so the callback is registered once.
    if (sResetInitialized) {
        return;
    }
    sResetInitialized = true;
    PXI_Init();
    PXI_SetMainCallback(OS_RESET_PXI_TAG, OS_ResetPxiCallback);
}

void OS_ResetPxiCallback(u32 tag, u64 data, u32 word)
{
    if (CommandOf(data) == kResetCommand) {
        sResetAcknowledged = 1;
    } else {
        OS_Halt();
    }
}

u16 OS_IsResetAcknowledged()
{
    return sResetAcknowledged;
}

void OS_SetBootImageLength(u32 length)
{
    sBootImageLength = length;
}

u32 OS_GetBootImageLength()
{
    return sBootImageLength;
}

void OS_ResetSystem(u32 parameter)
{
    if (OS_IsSpecialBoot()) {
        OS_Halt();
    }
    CARD_AcquireRomBus(static_cast<u16>(OS_GetLockID()));
    for (u32 channel = 0; channel < OS_DMA_CHANNEL_COUNT; channel++) {
        MI_StopDma(channel);
    }
    OS_SetIrqMask(OS_IRQ_PXI_RECEIVE);
    OS_SetIrqRequest(0xFFFFFFFF);
    OS_GetSystemWork()->resetParameter = parameter;
    for (int attempt = 0; attempt < kSendAttempts; attempt++) {
        // A result of 0 means the notice was accepted; any other result leads to another try after
        // the 1 ms sleep.
        if (PXI_SendToSecondary(OS_RESET_PXI_TAG, OS_RESET_NOTICE, 0) == 0) {
            break;
        }
        OS_Sleep(1);
    }
    OS_ClearArenaInitFlag();
    SIM_RestartProcess();
}
