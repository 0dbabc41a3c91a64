#pragma once
// The per-map sign board, whose own work comes later: a record on heap 4
// that takes part in the map's set-up, frame and teardown and does nothing
// else yet.
//
// Sources: map_stand_ins.cpp.
#include "zul/types.h"

struct FieldSystem;
struct MapProp;

struct SignBoard {
    u32 command;
};
SignBoard *SignBoard_New(u32 heapId);
void SignBoard_Free(SignBoard *board);
void FieldSystem_RunSignBoardCommand(FieldSystem *fieldSystem);

