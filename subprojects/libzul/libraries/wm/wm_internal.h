#pragma once
// What the library's two sources share: the work buffer's regions while
// the library is initialised.
#include "wm/wm.h"

// The status record, or null before initialisation.
u8 *WMi_GetStatusRecord();
// The co-processor region, or null before initialisation.
u8 *WMi_GetCoprocessorRegion();
u8 *WMi_GetResultBuffer();
u16 WMi_GetState();
// The lay-out step that WM_Init and WM_InitForScanOnly share.
u16 WMi_InitCore(void *workBuffer, u16 dmaChannel, u32 size);
// The game-info copy area of WM_SetGameInfo (112 bytes).
u8 *WMi_GetGameInfoArea();
