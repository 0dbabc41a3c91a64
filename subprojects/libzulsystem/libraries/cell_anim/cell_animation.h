#pragma once
// A cell animation: an animation controller bound to a cell bank. After
// every frame change it looks up the cell the shown element names, keeps
// the element's scale, rotation and translation, and, when the bank
// streams its characters, requests the new cell's characters from its
// cell VRAM-transfer state.
//
// An element naming a cell beyond the bank leaves no current cell (null):
// drawing and Cell_MakeOams take that as a cell without OBJs. Sequence and
// bank must outlive the animation.
#include "cell_anim/anim_controller.h"
#include "cell_anim/srt_control.h"
#include "g2d_resource/g2d_records.h"
#include "zul/types.h"

inline constexpr s32 CELL_ANIMATION_NO_TRANSFER = -1;

struct CellAnimation {
    AnimController controller;
    const Cell *currentCell;
    const CellBank *cellBank;
    s32 transferHandle;  // CELL_ANIMATION_NO_TRANSFER when the characters are not streamed
    SrtControl srt;
};

void CellAnimation_Init(CellAnimation *animation, const AnimSequence *sequence, const CellBank *cellBank);
// Sets the transfer state up with the bank's transfer area size first.
// Each VRAM address is VRAM_LOCATION_NONE for a kind the cell is not drawn on.
void CellAnimation_InitWithTransfer(CellAnimation *animation, const AnimSequence *sequence, const CellBank *cellBank,
    s32 transferHandle, u32 textureAddress, u32 mainObjAddress, u32 subObjAddress, const void *objSource,
    const void *textureSource, u32 sourceSize);

void CellAnimation_SetSequence(CellAnimation *animation, const AnimSequence *sequence);
// Keeps the frame index (and the time) when the new sequence has that frame;
// otherwise starts it from its reset position.
void CellAnimation_SetSequenceKeepFrame(CellAnimation *animation, const AnimSequence *sequence);
int CellAnimation_Tick(CellAnimation *animation, s32 frames);
int CellAnimation_SetFrame(CellAnimation *animation, u16 index);
void CellAnimation_Restart(CellAnimation *animation);
void CellAnimation_Start(CellAnimation *animation);
void CellAnimation_SetSpeed(CellAnimation *animation, s32 speed);
// After a change the callers made to the controller themselves.
void CellAnimation_UpdateCell(CellAnimation *animation);
