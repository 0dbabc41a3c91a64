/*
 * Keeps interrupt handlers, masks and flags, and runs handlers from ordinary calls. Waiting for
 * V-blank runs a host frame; the simulator holds OS_RunHostFrameIrqs as its raiser, which runs the
 * handlers and sets the check flag that the wait reads back. Waits on other bits sleep until a
 * flag is set. DMA and timer sources use callback records, the remaining ones sHandlers.
 */
#include "os/os_irq.h"

#include "os/os_processor.h"
#include "os/os_thread.h"
#include "sim/sim_host.h"

#include <atomic>

namespace {

struct CallbackRecord {
    OsIrqCallback callback;
    // 0 makes OS_DispatchDmaTimerIrq mask the source after its callback.
    s32 reenable;
    void *argument;
};

// The inverse of the bit - 8 and bit + 1 indexing in OS_SetIrqHandler, so they must change
// together: timer 2 is bit 5 and record 6.
const u32 kRecordSourceBits[OS_IRQ_CALLBACK_RECORDS] = { 8, 9, 10, 11, 3, 4, 5, 6 };

void DoNothing()
{
}

OsIrqHandler sHandlers[OS_IRQ_TABLE_SIZE] = {
    DoNothing, DoNothing, DoNothing, DoNothing, DoNothing, DoNothing, DoNothing, DoNothing, DoNothing,
    DoNothing, DoNothing, DoNothing, DoNothing, DoNothing, DoNothing, DoNothing, DoNothing, DoNothing,
    DoNothing, DoNothing, DoNothing, DoNothing, DoNothing, DoNothing, DoNothing,
};
CallbackRecord sRecords[OS_IRQ_CALLBACK_RECORDS];

// Library threads write the mask and request word, and any thread may wait
// on the check flags.
std::atomic<u16> sMasterEnable;
std::atomic<u32> sEnableMask;
std::atomic<u32> sRequest;
std::atomic<u32> sCheckFlags;

OsThreadQueue sIrqQueue;
OsHostFrameHook sHostFrameHook;

bool IsDmaBit(u32 bit)
{
    return bit >= 8 && bit <= 11;
}

bool IsTimerBit(u32 bit)
{
    return bit >= 3 && bit <= 6;
}

// Each host frame raises this library's interrupt lines, from the first one.
[[maybe_unused]] const bool sRaiserSet = (SIM_SetVBlankRaiser(OS_RunHostFrameIrqs), true);

void RunHostFrame()
{
    if (sHostFrameHook != nullptr) {
        sHostFrameHook();
    } else {
        SIM_RunHostFrame();
    }
}

} // namespace

u32 OS_WaitIrq(s32 clear, u32 mask)
{
    OS_DisableInterrupts();
    // Drops old flags so that only a later event ends the sleeping wait; with clear 0, a flag
    // already set returns at once.
    if (clear != 0) {
        OS_ClearIrqCheckFlag(mask);
    }
    if (mask == OS_IRQ_VBLANK) {
        RunHostFrame();
        SIM_EndVBlank();
        // The flag is returned but stays set. A frame hook that does not raise it can make this 0.
        return OS_GetIrqCheckFlag() & mask;
    }
    for (;;) {
        u32 flags = OS_GetIrqCheckFlag() & mask;
        if (flags != 0) {
            return flags;
        }
        OS_SleepThread(&sIrqQueue);
    }
}

void OS_WaitVBlank()
{
    OS_WaitByLoop(1);
    OS_WaitIrq(1, OS_IRQ_VBLANK);
}

void OS_SleepOnIrqQueue()
{
    OS_SleepThread(&sIrqQueue);
}

void OS_WaitIrqSpinning(s32 clear, u32 mask)
{
    if (clear != 0) {
        OS_ClearIrqCheckFlag(mask);
    }
    while ((OS_GetIrqCheckFlag() & mask) == 0) {
        OS_WaitForInterrupt();
    }
    // Consumes the awaited bits, which OS_WaitIrq leaves set.
    OS_ClearIrqCheckFlag(mask);
    sMasterEnable = 1;
}

void OS_InitIrqTable()
{
    OS_InitThreadQueue(&sIrqQueue);
}

OsHostFrameHook OS_SetHostFrameHook(OsHostFrameHook hook)
{
    OsHostFrameHook old = sHostFrameHook;
    sHostFrameHook = hook;
    return old;
}

// Gives one handler to each source in the mask. Bits beyond the table are ignored, and the enable
// mask is not changed.
void OS_SetIrqHandler(u32 mask, OsIrqHandler handler)
{
    for (u32 bit = 0; bit < OS_IRQ_TABLE_SIZE; bit++) {
        if ((mask & (1u << bit)) == 0) {
            continue;
        }
        // Never called through the record: the handler only has to come
        // back unchanged from OS_GetIrqHandler.
        OsIrqCallback callback = reinterpret_cast<OsIrqCallback>(handler);
        if (IsDmaBit(bit)) {
            sRecords[bit - 8] = { callback, 1, nullptr };
        } else if (IsTimerBit(bit)) {
            sRecords[bit + 1] = { callback, 1, nullptr };
        } else {
            sHandlers[bit] = handler;
        }
    }
}

OsIrqHandler OS_GetIrqHandler(u32 mask)
{
    // The lowest set bit decides: mask 0x18 reads timer 0's record and ignores timer 1. Null
    // results when no bit lies within the table.
    for (u32 bit = 0; bit < OS_IRQ_TABLE_SIZE; bit++) {
        if ((mask & (1u << bit)) == 0) {
            continue;
        }
        if (IsDmaBit(bit)) {
            return reinterpret_cast<OsIrqHandler>(sRecords[bit - 8].callback);
        }
        if (IsTimerBit(bit)) {
            return reinterpret_cast<OsIrqHandler>(sRecords[bit + 1].callback);
        }
        return sHandlers[bit];
    }
    return nullptr;
}

void OS_CallIrqHandler(int index)
{
    // An entry can be null because OS_SetIrqHandler stores whatever it is given.
    if (index < 0 || index >= OS_IRQ_TABLE_SIZE || sHandlers[index] == nullptr) {
        return;
    }
    sHandlers[index]();
}

void OS_RunHostFrameIrqs()
{
    OS_CallIrqHandler(OS_IRQ_INDEX_HBLANK);
    OS_CallIrqHandler(OS_IRQ_INDEX_VBLANK);
    // Set last, so a thread that sees the flag knows both handlers have returned.
    OS_SetIrqCheckFlag(OS_IRQ_VBLANK);
}

void OS_SetDmaIrqCallback(u32 channel, OsIrqCallback callback, void *argument)
{
    if (channel >= OS_DMA_CHANNEL_COUNT) {
        OS_Halt();
        return;
    }
    u32 bit = 1u << (8 + channel);
    // The mask from before this call is remembered, so a channel that was disabled is disabled
    // again after its callback.
    u32 old = OS_EnableIrqMask(bit);
    sRecords[channel] = { callback, (old & bit) != 0 ? 1 : 0, argument };
}

void OS_SetTimerIrqCallback(u32 timer, OsIrqCallback callback, void *argument)
{
    if (timer >= OS_TIMER_COUNT) {
        OS_Halt();
        return;
    }
    sRecords[4 + timer] = { callback, 1, argument };
    OS_EnableIrqMask(1u << (3 + timer));
}

void OS_DispatchDmaTimerIrq(u32 record, u32 value)
{
    if (record >= OS_IRQ_CALLBACK_RECORDS) {
        return;
    }
    CallbackRecord &entry = sRecords[record];
    OsIrqCallback callback = entry.callback;
    // Cleared before the call so that the callback can register a successor without losing it. As
    // entry is a reference, the reenable value read below is then the successor's.
    entry.callback = nullptr;
    if (callback != nullptr) {
        callback(entry.argument);
    }
    u32 bit = 1u << kRecordSourceBits[record];
    OS_SetIrqCheckFlag(bit);
    if (entry.reenable == 0) {
        OS_DisableIrqMask(bit);
    }
}

u32 OS_SetIrqMask(u32 mask)
{
    return sEnableMask.exchange(mask);
}

u32 OS_GetIrqMask()
{
    return sEnableMask.load();
}

u32 OS_EnableIrqMask(u32 mask)
{
    return sEnableMask.fetch_or(mask);
}

u32 OS_DisableIrqMask(u32 mask)
{
    return sEnableMask.fetch_and(~mask);
}

u32 OS_SetIrqRequest(u32 value)
{
    return sRequest.exchange(value);
}

u32 OS_GetIrqRequest()
{
    return sRequest.load();
}

// Hands back the old value for OS_RestoreIrq, so nested pairs unwind to the outer state.
u16 OS_DisableIrq()
{
    return sMasterEnable.exchange(0);
}

u16 OS_RestoreIrq(u16 value)
{
    return sMasterEnable.exchange(value);
}

u16 OS_EnableIrq()
{
    return 1;
}

void OS_SetIrqCheckFlag(u32 mask)
{
    sCheckFlags.fetch_or(mask);
}

void OS_ClearIrqCheckFlag(u32 mask)
{
    sCheckFlags.fetch_and(~mask);
}

u32 OS_GetIrqCheckFlag()
{
    return sCheckFlags.load();
}
