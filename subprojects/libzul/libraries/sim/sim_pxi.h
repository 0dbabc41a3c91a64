#pragma once
// The inter-processor channel between the game side and the emulated
// second processor.

void PXI_InitRings();
int PXI_ThreadMain(void *unused);
int PXI7to9_ThreadMain(void *unused);
