#pragma once
// Shared by the loader's window logic and its block reads.
#include "game/field/map/land_data.h"

// A block read in the background: the model task reads the model section
// in chunks, the height task waits for it and then reads the heights. A
// cancelled task ends at its next run without touching the block.
struct LandDataReadTask {
    LandDataLoader *loader;
    LandDataJob *job;
    LandDataBlock *block;
    u32 fileOffset; // of the section
    u32 size;
    u32 done; // model bytes read, or the height read's step
    u32 cancelled;
    u16 landDataId; // named in messages
    u8 heightHeader[HEIGHT_SECTION_HEADER_SIZE];
};

// Resets a block to empty: no model, no heights, no props, attributes 0xFFFF.
void LandData_ClearBlock(LandDataLoader *loader, LandDataBlock *block);
// Reads a whole block at once.
void LandData_ReadBlockNow(LandDataLoader *loader, LandDataBlock *block, s32 matrixIndex);
// Reads header, attributes and props at once, then starts the model and
// height tasks of the job.
void LandData_StartBlockRead(LandDataLoader *loader, LandDataJob *job, u32 n);
void LandData_CancelJobTasks(LandDataJob *job);
// Cancels every job's tasks and forgets all queued and pending reads.
void LandData_CancelAllJobs(LandDataLoader *loader);
// Whether a matrix index names a cell of the matrix.
bool LandData_IsValidIndex(const LandDataLoader *loader, s32 matrixIndex);
// The window of the initial load around a tile (fixed or by quadrant).
void LandData_InitialWindow(const LandDataLoader *loader, s32 tileX, s32 tileZ, s32 cells[4]);
// Reads only the model of a cell into the block (no attributes, props or
// heights); the member's sections are checked as for a full read.
void LandData_ReadModelNow(LandDataLoader *loader, LandDataBlock *block, s32 matrixIndex);
// Reads attributes, props and heights of a cell, stepping over its model.
void LandData_ReadBlockWithoutModel(LandDataLoader *loader, LandDataBlock *block, s32 matrixIndex);
// Frees the pool's model buffers by its kind, and its height buffers.
void LandDataBufferPool_FreeBuffers(LandDataBufferPool *pool);
