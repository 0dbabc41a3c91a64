#pragma once
// Processor-state calls of the handheld that have nothing to do on the host:
// interrupt handlers never preempt anything, so every critical section is
// already safe, and hardware settling delays do not exist.
#include "zul/types.h"

// The interrupt-handler mode that callers compare OS_GetProcessorMode with.
inline constexpr u32 OS_PROCESSOR_MODE_IRQ = 18;

u32 OS_DisableInterrupts();
u32 OS_RestoreInterrupts(u32 state);
u32 OS_EnableInterrupts();
// The pair that also keeps fast interrupts out.
u32 OS_DisableAllInterrupts();
u32 OS_RestoreAllInterrupts(u32 state);
u32 OS_EnableAllInterrupts();
u32 OS_GetProcessorMode();
// An idle hint inside spin loops.
u32 OS_WaitForInterrupt();

// Called where a platform precondition fails: the failure is ignored and the
// caller goes on.
void OS_Halt();
[[noreturn]] void OS_Terminate();

void OS_WaitByLoop(s32 count);
void OS_SpinWait(u32 cycles);
