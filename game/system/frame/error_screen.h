#pragma once
// The screens that take the whole system over: link error, fatal error,
// the stored-settings notice, missing backup device, halt and save error.
// Each tears down whatever was showing and draws one framed message from
// the message archive on the top screen (a 26 x 18 window at (3, 3) over a
// blue backdrop), then returns, waits for A (read as held), or halts with
// host frames still running. The fatal screen runs once per process and
// draws from a heap of its own set aside at start-up, so blocks still in
// use by the link layer's exit keep their bytes.
#include "zul/types.h"

inline constexpr u32 ERROR_SCREEN_BANK_DEVICE = 5;
inline constexpr u32 ERROR_SCREEN_BANK_SAVE = 6;
inline constexpr u32 ERROR_SCREEN_BANK_LINK = 214;
inline constexpr u32 ERROR_SCREEN_BANK_NOTICE = 695;
inline constexpr u16 ERROR_SCREEN_BACKDROP = 0x6C21;

// The entry each screen shows.
u32 ErrorScreen_LinkErrorEntry(u32 type);
u32 ErrorScreen_SaveErrorEntry(u32 kind);

// Returns after drawing; the caller waits and resets.
void ErrorScreen_ShowLinkError(u32 heapId, u32 type, u32 number);
// Waits until A is held, then removes itself and returns.
void ErrorScreen_ShowNotice(u32 heapId, u32 value);
[[noreturn]] void ErrorScreen_NoBackupDevice(u32 heapId);
[[noreturn]] void ErrorScreen_ShowHalt(u32 heapId);
[[noreturn]] void ErrorScreen_SaveError(u32 heapId, u32 kind);
// Once per process (a second call returns at once): ends the link, waits
// for A and resets.
void ErrorScreen_Fatal();

// The link layer's exit as the fatal screen drives it. Null restores the
// defaults (nothing to end: the link counts as down).
struct ErrorScreenLinkExit {
    s32 (*beginExit)();
    s32 (*update)();
    bool (*isLinkDown)();
};
void ErrorScreen_SetLinkExit(const ErrorScreenLinkExit *linkExit);
