#pragma once
// The one-time upgrade of a "save.bin" written in this edition's older
// layout, which padded three records for 8-byte fields, into the handheld's
// own layout. Before the conversion is written, the original goes to
// "save.bin.bak", which is written once: a backup that already holds
// anything is never replaced, and the original is then kept beside
// "save.bin" as a file that did not load is (see "port/save_keep.h").
#include "zul/types.h"

inline constexpr u32 SAVE_UPGRADE_HALF_SIZE = 0x40000;
// Where the older layout keeps its page-0 footer magic.
inline constexpr u32 SAVE_UPGRADE_OLD_MAGIC_OFFSET = 0xCF38;

// 1 when "save.bin" was converted and written back (the caller then resets).
u32 SaveUpgrade_Run();
// 1 and the half converted in place when it holds an older-layout page 0.
u32 SaveUpgrade_TryHalf(u8 *half);
void SaveUpgrade_ConvertHalf(u8 *half);
