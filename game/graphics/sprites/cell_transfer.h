#pragma once
// Cell transfers: the pool of cell VRAM-transfer states that the
// middleware's cell-transfer manager works on, for sprites whose cells'
// characters are sent to VRAM frame by frame. The pool is the manager's
// only one; its copies go to the game-wide VRAM transfer queue and happen
// in the V-blank. Main thread only.
#include "image_proxy/cell_transfer_state.h"
#include "zul/types.h"

// Count states from the heap, registered with the middleware (null when the
// heap has no room).
CellTransferState *CellTransfer_New(s32 count, u32 heapId);
void CellTransfer_Update();
// The middleware keeps no pointer to the freed pool.
void CellTransfer_Free(CellTransferState *states);
u32 CellTransfer_Callback(u32 type, u32 destination, const void *source, u32 size);
