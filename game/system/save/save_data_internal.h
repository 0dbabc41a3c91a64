#pragma once
// Shared by the save container's own files only.
#include "game/system/save/save_data.h"

// The sleep-inhibit bit that every flash write sequence holds.
inline constexpr u8 SAVE_SLEEP_INHIBIT_BIT = 1;

void SaveData_SetGlobal(SaveData *save);
// Null while no container exists, without reporting.
SaveData *SaveData_GetGlobalOrNull();

// Writes 20 bytes of 0xFF over a page footer in one slot; 1 when written.
u32 SaveData_InvalidatePageFooter(SaveData *save, u32 slot, u32 page);
// The four footers: both pages in the slot not current, then in the current.
u32 SaveData_InvalidateAllFooters(SaveData *save);
