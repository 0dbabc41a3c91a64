#pragma once
// The game side's start-up of the inter-processor channel and the
// handheld's FIFO and sync register images. Nothing answers on the host:
// the start-up exchange gives up after its polls, and the FIFO receive
// interrupt is installed but never raised.
#include "zul/types.h"

inline constexpr u16 PXI_FIFO_CONTROL_START = 0xC408;
inline constexpr u16 PXI_FIFO_CONTROL_SEND_IRQ = 0x0004;
inline constexpr int PXI_FIFO_DEPTH = 16;

enum PxiFifoResult : s32 {
    PXI_FIFO_OK = 0,
    PXI_FIFO_SEND_ERROR = -1,
    PXI_FIFO_SEND_FULL = -2,
    PXI_FIFO_RECEIVE_ERROR = -3,
    PXI_FIFO_RECEIVE_EMPTY = -4,
};

// Every platform library calls it in its own start-up; only the first call
// acts. It clears the game side's callbacks (the second processor's stay).
void PXI_Init();

s32 PXI_WriteFifo(u32 word);
s32 PXI_ReadFifo(u32 *word);
void PXI_FifoRecvHandler();
void PXI_SetSyncHandler(void (*handler)());

u16 PXI_GetFifoControl();
u16 PXI_GetSyncImage();
