#pragma once
// The game's layer over the platform: the start-up sequence, the VRAM start
// state, the game's V-blank and H-blank handlers with the running
// application's callbacks, the frame counters of the main loop, and the
// masks that hold off the soft reset and sleep.
//
// Sources: system_init.cpp (start-up and VRAM), system_state.cpp (the
// handlers, counters and masks) and system_launch.cpp (starting another
// program image).
#include "zul/types.h"

using SystemCallback = void (*)(void *data);

// Called once each, in this order, by the game's main.
void System_Init();
void System_InitVram();

// Called once per game frame after the V-blank wait; null clears it.
void VBlank_SetCallback(SystemCallback callback, void *data);
void VBlank_RunCallback();
// 1, or 0 when a callback is already set (nothing changes). A null callback
// clears it and turns the H-blank interrupt off.
s32 HBlank_SetCallback(SystemCallback callback, void *data);
void HBlank_ClearCallback();

// The start-up installs the V-blank handler on interrupt bit 0; setting an
// H-blank callback installs the H-blank handler on bit 1.
void System_VBlankHandler();
void System_HBlankHandler();
// The error screens' handler: no task list, no count.
void System_MinimalVBlankHandler();

// V-blank waits made by the main loop and the blocking screens.
u32 System_GetFrameCounter();
void System_CountFrame();
// Counted by the game's V-blank handler, cleared after each main-loop wait.
u32 System_GetVBlanksSinceWait();
void System_ClearVBlanksSinceWait();

// While the soft-reset mask is not 0, L+R+Start+Select does not reset.
u8 System_InhibitSoftReset(u8 bits);
void System_AllowSoftReset(u8 bits);
u8 System_GetSoftResetInhibitMask();
void System_InhibitSleep(u8 bits);
u8 System_AllowSleep(u8 bits);
u8 System_GetSleepInhibitMask();
void System_SetSleepType(u8 type);
u8 System_GetSleepType();

// The kind number (1-5) of the older game the title menu found in the
// second cartridge slot; 0 when none. It lasts until the next title menu.
void System_SetSecondSlotGameKind(u8 kind);
u8 System_GetSecondSlotGameKind();

// Start-up values of the callbacks, the save guard, the frame counter and
// the top-screen setting; the masks keep theirs.
void System_ResetState();

// Opens the data file, records its length as the image to boot and resets
// the system, which does not return; 0 when the file does not open (a
// missing data file first brings up the cartridge-image chooser).
s32 System_LaunchFileAndReset(const char *path);
