#pragma once
// Block wipes: a 256 x 256-pixel window filled with one colour, 96 blocks
// started in batches of 4, each sliding 32 pixels over its duration. The
// row pattern sweeps 12 bands of 16 lines (32 x 16 blocks), the column
// pattern 16 columns of 16 pixels (16 x 32 blocks). The caller steps a wipe
// once a frame and copies the window to VRAM after every step.
//
// Bounds: a step of a wipe not armed (or null) reports 1 at once; parts of
// a block outside the window are not drawn, and a block of zero size or
// wholly outside draws nothing. Null from New when the heap has no room.
#include "zul/types.h"

struct FacilityBlockWipe;
struct Window;

inline constexpr u32 FACILITY_BLOCK_WIPE_BLOCKS = 96;

FacilityBlockWipe *FacilityBlockWipe_New(u32 heapId);
void FacilityBlockWipe_Free(FacilityBlockWipe *wipe);
void FacilityBlockWipe_Start(FacilityBlockWipe *wipe, u8 duration, s8 interval, Window *window, u8 colour);
// 0 while running, 1 when every block has arrived (the wipe is then not
// armed; it may be started again).
s32 FacilityBlockWipe_StepRows(FacilityBlockWipe *wipe);
s32 FacilityBlockWipe_StepColumns(FacilityBlockWipe *wipe);
// Blocks started so far (tests).
u32 FacilityBlockWipe_GetStartedBlocks(const FacilityBlockWipe *wipe);
// The clipped fill a block makes (left, top, right, bottom in pixels).
void FacilityBlockWipe_FillClipped(Window *window, s32 left, s32 top, s32 right, s32 bottom, u8 colour);
