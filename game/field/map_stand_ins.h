#pragma once
// Per-map modules the map process makes and steps whose own work comes
// later: the map props, the building animations, the H-blank dispatcher
// with the poison wobble, the sign board, the special trees and the grass
// radar. Each is a record on heap 4 that takes part in the map's set-up,
// frame and teardown and does nothing else yet.
//
// Sources: map_stand_ins.cpp.
#include "zul/types.h"

struct AreaData;
struct FieldSystem;
struct MapProp;

struct MapProps {
    u32 count;
};
MapProps *MapProps_New(u32 heapId);
void MapProps_Free(MapProps *props);
void MapProps_Draw(MapProps *props, const AreaData *areaData);

struct BuildingAnimationSet {
    u32 count;
};
struct BuildingAnimationGroups {
    u32 count;
};
BuildingAnimationSet *BuildingAnimationSet_New(u32 heapId);
void BuildingAnimationSet_Update(BuildingAnimationSet *set);
void BuildingAnimationSet_FreeAll(BuildingAnimationSet *set);
void BuildingAnimationSet_Free(BuildingAnimationSet *set);
BuildingAnimationGroups *BuildingAnimationGroups_New(u32 heapId);
void BuildingAnimationGroups_Free(BuildingAnimationGroups *groups);

struct FieldHBlank {
    u32 running;
};
struct PoisonWobble {
    FieldHBlank *hblank;
};
FieldHBlank *FieldHBlank_New(u32 heapId);
void FieldHBlank_Start(FieldHBlank *hblank);
void FieldHBlank_Stop(FieldHBlank *hblank);
void FieldHBlank_Free(FieldHBlank *hblank);
PoisonWobble *PoisonWobble_New(FieldHBlank *hblank, u32 heapId);
void PoisonWobble_Free(PoisonWobble *wobble);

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
