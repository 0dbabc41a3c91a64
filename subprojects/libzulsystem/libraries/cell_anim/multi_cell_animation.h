#pragma once
// Multi-cell animations: a sequence whose elements choose multi-cells of a
// multi-cell bank. The instance keeps the cell animations of the current
// multi-cell's nodes (one per node, or shared by the node's cell-animation
// index), restarts them on every change of multi-cell and turns the whole
// group into OAM entries.
//
// The work area comes from the caller, sized by
// MultiCellAnimation_GetWorkSize for the banks it will play. A multi-cell
// larger than the work area is cut to it: nodes beyond the node array, and
// nodes whose shared index is not below the multi-cell's cell-animation
// count (or the slots in the work area), are skipped. A node sequence
// missing from the animation bank leaves its animation without a cell. A
// looping node sequence of 0 video frames starts at time 0. Banks must
// outlive the animation.
#include "cell_anim/anim_controller.h"
#include "cell_anim/cell_animation.h"
#include "cell_anim/srt_control.h"
#include "fx/fx_types.h"
#include "g2d_resource/g2d_records.h"
#include "reg/reg_oam.h"
#include "zul/types.h"

inline constexpr u32 MULTI_CELL_UNSHARED = 0;
inline constexpr u32 MULTI_CELL_SHARED = 1;

struct MultiCellNode {
    CellAnimation *cellAnimation;
    u32 value;  // set at initialisation, not read
    u32 visible;
    SrtControl srt;  // its translation is the node's position
};

struct MultiCellSharedSlot {
    CellAnimation animation;
    u32 started;  // started for the current multi-cell
};

struct MultiCellInstance {
    const MultiCell *multiCell;
    const AnimBank *animBank;  // of the node sequences
    u32 sharingMode;
    void *work;      // MultiCellSharedSlot[] (shared) or MultiCellNode[]
    u32 workCount;   // slots or nodes in the work area
};

struct MultiCellAnimation {
    AnimController controller;
    u16 elapsed;  // video frames of the multi-cell sequence
    MultiCellInstance instance;
    const MultiCellBank *bank;
    SrtControl srt;
};

// Called for each cell animation (index: slot or node); 0 stops.
using MultiCellAnimationFunction = int (*)(void *parameter, CellAnimation *animation, u32 index);
using MultiCellNodeFunction = int (*)(void *parameter, const MultiCellNodeData *node, CellAnimation *animation,
    u32 index);

u32 MultiCellAnimation_GetWorkSize(const MultiCellBank *bank, u32 sharingMode);
void MultiCellAnimation_Init(MultiCellAnimation *animation, void *work, const AnimBank *animBank,
    const CellBank *cellBank, const MultiCellBank *bank, u32 sharingMode);
void MultiCellAnimation_InitUnshared(MultiCellAnimation *animation, MultiCellNode *nodes,
    CellAnimation *cellAnimations, u16 count, const AnimBank *animBank, const CellBank *cellBank,
    const MultiCellBank *bank);
u16 MultiCellInstance_InitUnshared(MultiCellInstance *instance, MultiCellNode *nodes, CellAnimation *cellAnimations,
    u16 count, const AnimBank *animBank, const CellBank *cellBank);
void MultiCellNode_Init(MultiCellNode *node, u32 value);

void MultiCellAnimation_SetSequence(MultiCellAnimation *animation, const AnimSequence *sequence);
void MultiCellAnimation_Tick(MultiCellAnimation *animation, s32 frames);
int MultiCellAnimation_SetFrame(MultiCellAnimation *animation, u16 index);
void MultiCellAnimation_Restart(MultiCellAnimation *animation);
void MultiCellAnimation_SetSpeed(MultiCellAnimation *animation, s32 speed);
void MultiCellAnimation_SetCellFrames(MultiCellAnimation *animation, u16 index);
void MultiCellAnimation_ResetCellFrames(MultiCellAnimation *animation);
void MultiCellAnimation_StartCells(MultiCellAnimation *animation);

int MultiCellInstance_Set(MultiCellInstance *instance, const MultiCell *multiCell);
void MultiCellInstance_Tick(MultiCellInstance *instance, s32 frames);
void MultiCellInstance_ForEachCellAnimation(MultiCellInstance *instance, MultiCellAnimationFunction function,
    void *parameter);
void MultiCellInstance_ForEachNode(MultiCellInstance *instance, MultiCellNodeFunction function, void *parameter);
// The cell animation a node plays, or null for a node that is skipped.
CellAnimation *MultiCellInstance_GetNodeAnimation(const MultiCellInstance *instance, u32 nodeIndex);
// The nodes of the current multi-cell that fit the work area.
u32 MultiCellInstance_GetNodeCount(const MultiCellInstance *instance);
// Returns the number of entries written (at most capacity).
u32 MultiCellInstance_MakeOams(OamEntry *destination, u32 capacity, const MultiCellInstance *instance,
    const FixedMtx22 *matrix, const FixedVec2 *translation, u16 affineIndex, bool doubleSize);

u16 MultiCellBank_GetMaxNodes(const MultiCellBank *bank);
u16 MultiCellBank_GetMaxCellAnimations(const MultiCellBank *bank);
u16 AnimBank_GetMaxNodesShown(const AnimBank *animBank, const MultiCellBank *bank);
