#pragma once
// The handheld's interrupt model as bookkeeping: a handler table, an enable
// mask, a master enable, a request word and check flags. Nothing arrives on
// its own: only the H-blank and V-blank handlers run, on the main thread,
// inside the host frame that the V-blank wait runs.
#include "zul/types.h"

using OsIrqHandler = void (*)();
// DMA and timer completion callbacks.
using OsIrqCallback = void (*)(void *argument);

enum OsIrqMask : u32 {
    OS_IRQ_VBLANK = 0x1,
    OS_IRQ_HBLANK = 0x2,
    OS_IRQ_VCOUNT = 0x4,
    OS_IRQ_TIMER0 = 0x8,
    OS_IRQ_TIMER1 = 0x10,
    OS_IRQ_TIMER2 = 0x20,
    OS_IRQ_TIMER3 = 0x40,
    OS_IRQ_DMA0 = 0x100,
    OS_IRQ_DMA1 = 0x200,
    OS_IRQ_DMA2 = 0x400,
    OS_IRQ_DMA3 = 0x800,
    OS_IRQ_CARTRIDGE = 0x2000,
    OS_IRQ_PXI_SYNC = 0x20000,
    OS_IRQ_PXI_RECEIVE = 0x40000,
    OS_IRQ_CARD = 0x80000,
    OS_IRQ_GEOMETRY_FIFO = 0x200000,
};

inline constexpr int OS_IRQ_TABLE_SIZE = 25;
inline constexpr int OS_IRQ_INDEX_VBLANK = 0;
inline constexpr int OS_IRQ_INDEX_HBLANK = 1;
inline constexpr int OS_DMA_CHANNEL_COUNT = 4;
inline constexpr int OS_TIMER_COUNT = 4;
// Records 0-3 belong to DMA channels 0-3, records 4-7 to timers 0-3.
inline constexpr int OS_IRQ_CALLBACK_RECORDS = 8;

// One host frame when the mask is exactly the V-blank bit (the only wait
// callers make); otherwise polls the check flags in 1 ms sleeps until a bit
// of the mask is set (by the frame or by OS_SetIrqCheckFlag on any thread).
u32 OS_WaitIrq(s32 clear, u32 mask);
void OS_WaitVBlank();
void OS_SleepOnIrqQueue();
void OS_WaitIrqSpinning(s32 clear, u32 mask);
void OS_InitIrqTable();

// Replaces what OS_WaitIrq runs as the host frame (null: the real frame).
using OsHostFrameHook = void (*)();
OsHostFrameHook OS_SetHostFrameHook(OsHostFrameHook hook);

void OS_SetIrqHandler(u32 mask, OsIrqHandler handler);
OsIrqHandler OS_GetIrqHandler(u32 mask);
// Calls table entry index (0-24) when it holds a handler.
void OS_CallIrqHandler(int index);
// The host frame's interrupt step: the H-blank handler, the V-blank handler,
// then check bit 0. The enable mask is not consulted.
void OS_RunHostFrameIrqs();

void OS_SetDmaIrqCallback(u32 channel, OsIrqCallback callback, void *argument);
void OS_SetTimerIrqCallback(u32 timer, OsIrqCallback callback, void *argument);
// Runs a DMA or timer record's callback once as its interrupt would; nothing
// on the host raises those interrupts.
void OS_DispatchDmaTimerIrq(u32 record, u32 value);

u32 OS_SetIrqMask(u32 mask);
u32 OS_GetIrqMask();
u32 OS_EnableIrqMask(u32 mask);
u32 OS_DisableIrqMask(u32 mask);
u32 OS_SetIrqRequest(u32 value);
u32 OS_GetIrqRequest();

u16 OS_DisableIrq();
u16 OS_RestoreIrq(u16 value);
u16 OS_EnableIrq();

void OS_SetIrqCheckFlag(u32 mask);
void OS_ClearIrqCheckFlag(u32 mask);
u32 OS_GetIrqCheckFlag();
