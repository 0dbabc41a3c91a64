#pragma once
// The field side of the berry plots as the map objects see them: the
// growth stage (0 empty, 1-5), berry kind (1-64), mulch, moisture and
// yield of the plot whose index is a berry patch object's data word 0, and
// the operations a patch's script asks for. For now the plots are kept
// here, set by BerryPatches_SetPlot, until the plot records of the save and
// their growth rules take over; the watering walk is not built yet (its
// start and end do nothing).
//
// Bounds: an index outside 0-127 reads as an empty plot and is not set; a
// stage above 5 is kept as 5, a kind outside 1-64 as 1. The patch
// operations read 0 and change nothing for an object that is no patch
// (graphics id 100) or whose index is out of range.
//
// Sources: berry_patches.cpp.
#include "zul/types.h"

struct FieldSystem;
struct MapObject;

inline constexpr u32 BERRY_PLOT_COUNT = 128;
inline constexpr u32 BERRY_PATCH_GRAPHICS_ID = 100;
inline constexpr u32 BERRY_KIND_COUNT = 64;
inline constexpr u32 BERRY_ITEM_BASE = 148; // berry item = kind + 148
inline constexpr u32 MULCH_KIND_COUNT = 4;
inline constexpr u32 MULCH_ITEM_BASE = 94;  // mulch item = kind + 94
inline constexpr u32 BERRY_MOISTURE_FULL = 100;

// A berry patch object whose plot index is in range.
bool BerryPatch_IsPatch(const MapObject *object);
u32 BerryPatch_GetGrowthStage(FieldSystem *fieldSystem, const MapObject *object);
u32 BerryPatch_GetBerryKind(FieldSystem *fieldSystem, const MapObject *object);
u32 BerryPatch_GetBerryItem(FieldSystem *fieldSystem, const MapObject *object);
u32 BerryPatch_GetMulchItem(FieldSystem *fieldSystem, const MapObject *object);
// 0 dry, 1 for moisture 1-50, 2 above.
u32 BerryPatch_GetMoistureLevel(FieldSystem *fieldSystem, const MapObject *object);
u32 BerryPatch_GetYield(FieldSystem *fieldSystem, const MapObject *object);
// An item that is no mulch is refused.
void BerryPatch_SetMulch(FieldSystem *fieldSystem, const MapObject *object, u32 item);
// An item that is no berry, or a plot that grows already, is refused.
void BerryPatch_Plant(FieldSystem *fieldSystem, const MapObject *object, u32 item);
void BerryPatch_Water(FieldSystem *fieldSystem, const MapObject *object);
// Clears the plot and puts its yield into the bag: the bag's answer, 0
// when nothing was picked.
u32 BerryPatch_Harvest(FieldSystem *fieldSystem, const MapObject *object);
void BerryWatering_Start(FieldSystem *fieldSystem);
void BerryWatering_End(FieldSystem *fieldSystem);

void BerryPatches_SetPlot(u32 index, u32 kind, u32 stage);
// Mulch kind 0-4, moisture 0-100 and yield of a plot, for tests and the
// growth rules to come.
void BerryPatches_SetPlotCare(u32 index, u32 mulch, u32 moisture, u32 yield);
void BerryPatches_Clear();
