#pragma once
// The emulated wireless co-processor.

void WMSP_Init();
