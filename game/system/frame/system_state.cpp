/*
 * Holds the state that the main loop shares with the interrupt handlers, and the handlers
 * themselves. The V-blank handler runs the interrupt task list and counts, while the V-blank
 * callback is run later by the main loop, outside the interrupt. The H-blank callback does run
 * inside its interrupt, so its setter and clearer take care over the order of their steps.
 */
#include "game/system/frame/system.h"

#include "game/system/frame/top_screen.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_guard.h"
#include "gx/gx_display.h"
#include "mi/mi_dma.h"
#include "os/os_irq.h"

namespace {

constexpr u32 kVBlankDmaChannel = 3;

struct SystemState {
    SystemCallback vblankCallback;
    void *vblankData;
    SystemCallback hblankCallback;
    void *hblankData;
    // Raised in the V-blank interrupt and cleared by the main loop.
    u32 vblanksSinceWait;
    u32 frameCounter;
    u8 softResetInhibitMask;
    u8 sleepInhibitMask;
    u8 sleepType;
    u8 secondSlotGameKind;
};

SystemState sSystem;

void DisableHBlank()
{
    OS_DisableIrqMask(OS_IRQ_HBLANK);
    GX_EnableHBlankIrq(0);
}

} // namespace

void VBlank_SetCallback(SystemCallback callback, void *data)
{
    // Replaces whatever was set before, unlike HBlank_SetCallback, which refuses a second
    // callback.
    sSystem.vblankCallback = callback;
    sSystem.vblankData = data;
}

void VBlank_RunCallback()
{
    if (sSystem.vblankCallback != nullptr) {
        sSystem.vblankCallback(sSystem.vblankData);
    }
}

s32 HBlank_SetCallback(SystemCallback callback, void *data)
{
    if (callback == nullptr) {
        HBlank_ClearCallback();
        return 1;
    }
    // The first callback stays until it is cleared, so a new owner must call HBlank_ClearCallback
    // before setting its own.
    if (sSystem.hblankCallback != nullptr) {
        return 0;
    }
    // Data and callback are both in place before the interrupt is enabled, so the handler cannot
    // run with half a pair.
    sSystem.hblankData = data;
    sSystem.hblankCallback = callback;
    OS_SetIrqHandler(OS_IRQ_HBLANK, System_HBlankHandler);
    OS_EnableIrqMask(OS_IRQ_HBLANK);
    GX_EnableHBlankIrq(1);
    return 1;
}

void HBlank_ClearCallback()
{
    // The interrupt goes off first; otherwise the handler could call the old callback with null
    // data.
    DisableHBlank();
    sSystem.hblankCallback = nullptr;
    sSystem.hblankData = nullptr;
}

void System_VBlankHandler()
{
    // OS_WaitIrq watches this flag, so without it the main loop would never wake from its V-blank
    // wait.
    OS_SetIrqCheckFlag(OS_IRQ_VBLANK);
    MI_WaitDma(kVBlankDmaChannel);
    SysTask_RunList(SysTask_GetIrqList());
    sSystem.vblanksSinceWait++;
}

void System_HBlankHandler()
{
    // System_ResetState drops the callback without turning the interrupt off, so a null here is
    // possible.
    if (sSystem.hblankCallback != nullptr) {
        sSystem.hblankCallback(sSystem.hblankData);
    }
}

void System_MinimalVBlankHandler()
{
    OS_SetIrqCheckFlag(OS_IRQ_VBLANK);
    MI_WaitDma(kVBlankDmaChannel);
}

u32 System_GetFrameCounter()
{
    return sSystem.frameCounter;
}

void System_CountFrame()
{
    sSystem.frameCounter++;
}

u32 System_GetVBlanksSinceWait()
{
    return sSystem.vblanksSinceWait;
}

void System_ClearVBlanksSinceWait()
{
    sSystem.vblanksSinceWait = 0;
}

u8 System_InhibitSoftReset(u8 bits)
{
    // Bits are not counted: with mask 0x01, adding 0x04 gives 0x05, and allowing 0x01 leaves 0x04,
    // which still blocks the reset. Two holders of the same bit would both be released by the
    // first allow, so each needs its own.
    sSystem.softResetInhibitMask |= bits;
    return sSystem.softResetInhibitMask;
}

void System_AllowSoftReset(u8 bits)
{
    sSystem.softResetInhibitMask &= static_cast<u8>(~bits);
}

u8 System_GetSoftResetInhibitMask()
{
    return sSystem.softResetInhibitMask;
}

void System_InhibitSleep(u8 bits)
{
    sSystem.sleepInhibitMask |= bits;
}

u8 System_AllowSleep(u8 bits)
{
    sSystem.sleepInhibitMask &= static_cast<u8>(~bits);
    return sSystem.sleepInhibitMask;
}

u8 System_GetSleepInhibitMask()
{
    return sSystem.sleepInhibitMask;
}

void System_SetSleepType(u8 type)
{
    sSystem.sleepType = type;
}

u8 System_GetSleepType()
{
    return sSystem.sleepType;
}

void System_SetSecondSlotGameKind(u8 kind)
{
    sSystem.secondSlotGameKind = kind;
}

u8 System_GetSecondSlotGameKind()
{
    return sSystem.secondSlotGameKind;
}

// The V-blank count, the sleep type and the second-slot kind also keep their values.
void System_ResetState()
{
    sSystem.vblankCallback = nullptr;
    sSystem.vblankData = nullptr;
    sSystem.hblankCallback = nullptr;
    sSystem.hblankData = nullptr;
    SaveGuard_Reset();
    sSystem.frameCounter = 0;
    System_SetTopScreen(0);
}
