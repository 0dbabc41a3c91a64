#pragma once
// Per-map modules the map process makes and steps whose own work comes
// later: the sign board, the special trees and the grass radar. Each is a
// record on heap 4 that takes part in the map's set-up, frame and teardown
// and does nothing else yet.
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

struct SpecialEncounterSlots {
    u32 count;
};
SpecialEncounterSlots *SpecialEncounterSlots_New(u32 heapId);
void SpecialEncounterSlots_Free(SpecialEncounterSlots *slots);
// The land-data loader's block-loaded callback in location mode 0.
void SpecialTree_OnBlockLoaded(void *fieldSystem, s32 matrixIndex, MapProp *props);

void GrassRadar_Update(FieldSystem *fieldSystem);
// Clears the radar's chain before a map change.
void GrassRadar_Reset(FieldSystem *fieldSystem);
