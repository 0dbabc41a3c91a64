#pragma once
// The platform library's start-up: each OS module, the inter-processor
// channel, DMA, the cartridge-slot, card and power-management libraries, in
// a fixed order. Ticks and alarms are started by the game itself.

// Once per process, from the game's system start-up.
void OS_Init();

// Told the name of each start-up step after it ran (start-up diagnostics).
using OsInitStepHook = void (*)(const char *step);
void OS_SetInitStepHook(OsInitStepHook hook);
