#pragma once
// The VRAM transfer task queue: copies into VRAM, palette and OAM images
// prepared during the frame and performed together in the V-blank. A ring
// of tasks over a caller's array; the queue holds only pointers, so every
// source must stay valid until the queue has run.
#include "zul/types.h"

enum VramTransferType : u32 {
    VRAM_TRANSFER_TEXTURE = 0,
    VRAM_TRANSFER_TEXTURE_PALETTE = 1,
    VRAM_TRANSFER_CLEAR_COLOR = 2,
    VRAM_TRANSFER_CLEAR_DEPTH = 3,
    VRAM_TRANSFER_MAIN_BG0_CHAR = 4,    // .. 7 for BG3
    VRAM_TRANSFER_MAIN_BG0_SCREEN = 8,  // .. 11 for BG3
    VRAM_TRANSFER_MAIN_BG2_BITMAP = 12,
    VRAM_TRANSFER_MAIN_BG3_BITMAP = 13,
    VRAM_TRANSFER_MAIN_OBJ_PALETTE = 14,
    VRAM_TRANSFER_MAIN_BG_PALETTE = 15,
    VRAM_TRANSFER_MAIN_OBJ_EXT_PALETTE = 16,
    VRAM_TRANSFER_MAIN_BG_EXT_PALETTE = 17,
    VRAM_TRANSFER_MAIN_OAM = 18,
    VRAM_TRANSFER_MAIN_OBJ_CHAR = 19,
    VRAM_TRANSFER_SUB_BG0_CHAR = 20,    // .. 23 for BG3
    VRAM_TRANSFER_SUB_BG0_SCREEN = 24,  // .. 27 for BG3
    VRAM_TRANSFER_SUB_BG2_BITMAP = 28,
    VRAM_TRANSFER_SUB_BG3_BITMAP = 29,
    VRAM_TRANSFER_SUB_OBJ_PALETTE = 30,
    VRAM_TRANSFER_SUB_BG_PALETTE = 31,
    VRAM_TRANSFER_SUB_OBJ_EXT_PALETTE = 32,
    VRAM_TRANSFER_SUB_BG_EXT_PALETTE = 33,
    VRAM_TRANSFER_SUB_OAM = 34,
    VRAM_TRANSFER_SUB_OBJ_CHAR = 35,
    VRAM_TRANSFER_TYPE_COUNT = 36
};

struct VramTransferTask {
    u32 type;
    const void *source;
    u32 destination;  // bytes, in the destination's own address space
    u32 size;
};

// Keeps the array and clears the queue. Indices are 16-bit, so at most
// 65,535 tasks are used of a larger array.
void VramTransferManager_Init(VramTransferTask *tasks, u32 capacity);
// Drops the queued tasks unrun.
void VramTransferManager_Clear();
// 1 queued; 0 when the queue is full, has no array, or the type is unknown.
u32 VramTransferManager_Register(u32 type, u32 destination, const void *source, u32 size);
// Runs every queued task in queue order and empties the queue.
void VramTransferManager_DoTransfer();
u32 VramTransferManager_GetPendingSize();

// The system core's name for running the queue.
inline void VramTransferManager_RunAll() { VramTransferManager_DoTransfer(); }
