#pragma once
// The save-in-progress marker: while a save runs the link layer reports no
// error, so a link loss does not abort the save with the error screen.
#include "zul/types.h"

inline constexpr u32 SAVE_GUARD_MAGIC = 0x2F93A1BC;

// Four bytes from the tail of the heap hold the magic.
void SaveGuard_Begin(u32 heapId);
void SaveGuard_End();
bool SaveGuard_IsActive();
// At start-up: no save runs.
void SaveGuard_Reset();
