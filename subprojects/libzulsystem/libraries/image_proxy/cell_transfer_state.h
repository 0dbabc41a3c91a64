#pragma once
// Cell VRAM-transfer states: a cell animation whose bank streams its
// characters requests the characters of each new cell; the renderer marks
// for which VRAM kinds the cell was drawn; the per-frame update hands one
// copy per drawn kind that still needs the characters to the game's
// transfer function (which queues it for the V-blank).
#include "image_proxy/vram_location.h"
#include "zul/types.h"

struct CellTransferState {
    VramLocation destinations;
    u32 areaSize;  // bytes of VRAM reserved at each destination
    const void *objSource;
    const void *textureSource;
    u32 sourceSize;
    u32 inUse;
    u32 drawnBits;    // bit k: drawn for kind k this frame
    u32 pendingBits;  // bit k: kind k still needs the requested characters
    u32 requestOffset;
    u32 requestSize;
};

// Destination codes handed to the transfer function: the transfer kinds of
// the VRAM transfer queue.
inline constexpr u32 CELL_TRANSFER_DESTINATION_CODES[VRAM_KIND_COUNT] = { 0, 19, 35 };

// Nonzero when the copy was accepted.
using CellTransferFunction = u32 (*)(u32 destinationCode, u32 destination, const void *source, u32 size);

void CellTransferState_InitManager(CellTransferState *states, u32 count, CellTransferFunction transfer);
// The first state not in use, now in use; -1 when all are.
s32 CellTransferState_Alloc();
void CellTransferState_Free(s32 index);
// Each address VRAM_LOCATION_NONE (-1) for a kind the cell is not drawn on.
void CellTransferState_Setup(s32 index, u32 textureAddress, u32 mainObjAddress, u32 subObjAddress, u32 areaSize,
    const void *objSource, const void *textureSource, u32 sourceSize);
// A request for characters outside the source, or larger than the
// destination area, is dropped.
void CellTransferState_Request(s32 index, u32 sourceOffset, u32 size);
void CellTransferState_MarkDrawn(s32 index, u32 kind, bool drawn);
void CellTransferState_UpdateAll();
// Null for an index outside the manager's states.
const CellTransferState *CellTransferState_Get(s32 index);
