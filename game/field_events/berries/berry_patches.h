#pragma once
// The field side of the berry plots of the save: a berry patch is a map
// object with graphics id 100 whose data word 0 is its plot index. The map
// process keeps a BerryPatchManager (the berries' growth table and the
// patch model, whose box decides which patches are on screen); only plots
// seen on screen grow. The patch operations serve the patch scripts and the
// field's item use; the watering walk waters a row of patches.
//
// Bounds: an index outside 0-127 reads as an empty plot and is not set; the
// patch operations read 0 and change nothing for an object that is no patch
// or whose index is out of range; berries and mulches outside their ranges
// are refused.
//
// Sources: berry_patches.cpp, berry_watering.cpp.
#include "game/data/items/berry_plots.h"
#include "zul/types.h"

struct FieldSystem;
struct MapObject;
struct BerryPatchManager;
struct BerryPlot;
struct FixedVec3;

inline constexpr u32 BERRY_PLOT_COUNT = BERRY_PLOTS_COUNT;
inline constexpr u32 BERRY_PATCH_GRAPHICS_ID = 100;
inline constexpr u32 BERRY_KIND_COUNT = 64;
inline constexpr u32 BERRY_ITEM_BASE = 148; // berry item = kind + 148
inline constexpr u32 MULCH_KIND_COUNT = 4;
inline constexpr u32 MULCH_ITEM_BASE = 94;  // mulch item = kind + 94
inline constexpr u32 BERRY_MOISTURE_FULL = 100;

enum BerryPatchItemUse : u32 {
    BERRY_PATCH_USE_EMPTY = 1 << 0,
    BERRY_PATCH_USE_NO_MULCH = 1 << 1,
    BERRY_PATCH_USE_GROWING = 1 << 2,
};

// Loads the growth table (archive 68) and the patch model (archive 107,
// member 17) and binds the plots of the field's save.
BerryPatchManager *BerryPatchManager_New(FieldSystem *fieldSystem, u32 heapId);
void BerryPatchManager_Free(BerryPatchManager *manager);
void BerryPatches_Grow(FieldSystem *fieldSystem, s32 minutes);
void BerryPatches_MarkOnScreen(FieldSystem *fieldSystem);
u32 BerryPatch_IsOnScreen(FieldSystem *fieldSystem, const FixedVec3 *position);
// The plots the patch operations read: the save's while a manager lives.
BerryPlot *BerryPatches_GetPlots();

// A berry patch object whose plot index is in range.
bool BerryPatch_IsPatch(const MapObject *object);
u32 BerryPatch_GetGrowthStage(FieldSystem *fieldSystem, const MapObject *object);
u32 BerryPatch_GetBerry(FieldSystem *fieldSystem, const MapObject *object);
u32 BerryPatch_GetBerryKind(FieldSystem *fieldSystem, const MapObject *object);
u32 BerryPatch_GetBerryItem(FieldSystem *fieldSystem, const MapObject *object);
u32 BerryPatch_GetMulchItem(FieldSystem *fieldSystem, const MapObject *object);
// 0 dry, 1 for moisture 1-50, 2 above.
u32 BerryPatch_GetMoistureLevel(FieldSystem *fieldSystem, const MapObject *object);
// The same level under the name the patch's ground model uses.
inline u32 BerryPatch_GetValueLevel(FieldSystem *fieldSystem, const MapObject *object)
{
    return BerryPatch_GetMoistureLevel(fieldSystem, object);
}
u32 BerryPatch_GetYield(FieldSystem *fieldSystem, const MapObject *object);
void BerryPatch_SetMulch(FieldSystem *fieldSystem, const MapObject *object, u32 item);
// An item that is no berry, or a plot that grows already, is refused.
void BerryPatch_Plant(FieldSystem *fieldSystem, const MapObject *object, u32 item);
void BerryPatch_Water(FieldSystem *fieldSystem, const MapObject *object);
// The berries go into the bag first; a bag that refuses them leaves them on
// the plant. The bag's answer, 0 when nothing was picked.
u32 BerryPatch_Harvest(FieldSystem *fieldSystem, const MapObject *object);
// 0 for no patch; else 4 while something grows, 1 for an empty patch, plus
// 2 when it has no mulch.
u32 BerryPatch_GetItemUseState(FieldSystem *fieldSystem, const MapObject *object);
u32 FieldSystem_GetBerryPatchState(FieldSystem *fieldSystem, const MapObject *object);

void BerryWatering_Start(FieldSystem *fieldSystem);
void BerryWatering_End(FieldSystem *fieldSystem);

// Setting plots directly, for tests.
void BerryPatches_SetPlot(u32 index, u32 kind, u32 stage);
void BerryPatches_SetPlotCare(u32 index, u32 mulch, u32 moisture, u32 yield);
void BerryPatches_Clear();
