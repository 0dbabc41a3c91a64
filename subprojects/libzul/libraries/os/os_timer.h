#pragma once
// The four hardware timers as register images and a reservation mask;
// nothing on the host counts them.
#include "zul/types.h"

enum OsTimerPrescaler : u16 {
    OS_TIMER_PRESCALER_1 = 0,
    OS_TIMER_PRESCALER_64 = 1,
    OS_TIMER_PRESCALER_256 = 2,
    OS_TIMER_PRESCALER_1024 = 3,
};

enum OsTimerControl : u16 {
    OS_TIMER_CASCADE = 0x04,
    OS_TIMER_IRQ = 0x40,
    OS_TIMER_RUN = 0x80,
};

struct OsTimerImage {
    u16 counter;
    u16 control;
};

OsTimerImage *OS_GetTimerImage(u32 timer);

void OS_StartTimer16(u32 timer, u16 count, u16 prescaler);
// Chained timers: timer and the next one (32 bits), the next two (48 bits);
// the 64-bit form uses all four.
void OS_StartTimer32(u32 timer, u32 count, u16 prescaler);
void OS_StartTimer48(u32 timer, u64 count, u16 prescaler);
void OS_StartTimer64(u64 count, u16 prescaler);
void OS_StopTimer(u32 timer);
void OS_StopTimer32(u32 timer);
void OS_StopTimer48(u32 timer);
void OS_StopTimer64();

s32 OS_IsTimerReserved(u32 timer);
void OS_SetTimerReserved(u32 timer);
void OS_UnsetTimerReserved(u32 timer);
