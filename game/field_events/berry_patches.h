#pragma once
// The field side of the berry plots as the map objects see them: the
// growth stage (0 empty, 1-5) and berry kind (1-64) of the plot whose index
// is a berry patch object's data word 0. For now the plots are kept here,
// set by BerryPatches_SetPlot, until the plot records of the save and their
// growth rules take over.
//
// Bounds: an index outside 0-127 reads as an empty plot and is not set; a
// stage above 5 is kept as 5, a kind outside 1-64 as 1.
//
// Sources: berry_patches.cpp.
#include "zul/types.h"

struct FieldSystem;
struct MapObject;

inline constexpr u32 BERRY_PLOT_COUNT = 128;

u32 BerryPatch_GetGrowthStage(FieldSystem *fieldSystem, const MapObject *object);
u32 BerryPatch_GetBerryKind(FieldSystem *fieldSystem, const MapObject *object);
void BerryPatches_SetPlot(u32 index, u32 kind, u32 stage);
void BerryPatches_Clear();
