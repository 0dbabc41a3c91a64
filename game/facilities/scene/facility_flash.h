#pragma once
// The brightness flash: one screen's master brightness goes 0 -> level -> 0
// in 3 steps each way, count times, while the other screen moves to its own
// level in 8 steps and stays there. A main-list task (priority 5) on a
// record from heap 11; the brightness is written by end-of-frame tasks.
//
// Bounds: a null done word is allowed; a screen other than 1 counts as the
// sub screen; a count of 0 counts as 1. No task (the done word set to 1 at
// once, logged by the caller) when the heap or the list has no room.
#include "zul/types.h"

inline constexpr u32 FACILITY_FLASH_MAIN = 1;
inline constexpr u32 FACILITY_FLASH_SUB = 2;

void FacilityFlash_Start(u32 screen, s32 level, s32 otherLevel, u32 *done, u32 count);
// Flashes still running (tests and the room's teardown).
u32 FacilityFlash_CountRunning();
// The flash that writes this done word ends now, the word left as it is
// (its owner goes first).
void FacilityFlash_StopFor(const u32 *done);
// Every running flash ends now, its done word set.
void FacilityFlash_StopAll();
