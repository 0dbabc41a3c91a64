/*
 * Reads and changes berry plots through the map objects that stand for them, and ages the plots as
 * minutes pass. The operations on a patch share sPlots, which points at the save's plots while a
 * manager is bound and at a loose array otherwise. Creating a manager binds it and freeing it
 * unbinds it. Growth and the on-screen marks instead take the manager from
 * fieldSystem->berryPatches, which BerryPatchManager_New does not set itself. Only marked plots
 * are worth growing, so marking has to come before growth.
 */
#include "game/field_events/berries/berry_patches.h"

#include "game/data/items/bag.h"
#include "game/data/items/berry_data.h"
#include "game/data/items/berry_plots.h"
#include "game/field/objects/berry_patch_object.h"
#include "game/field/objects/map_object.h"
#include "game/field/process/field_system.h"
#include "game/field/tv/tv_topic_harvest.h"
#include "game/field_effects/tv/tv_topics.h"
#include "game/field_events/clock/field_clock.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "model_file/model_file.h"

#include <cstring>

// Owns growthTable and modelFile, either of which may be null after a failed load. The model is
// obtained from modelFile and is not freed separately; plots is borrowed from the save or the
// loose array.
struct BerryPatchManager {
    u32 heapId;
    u8 *growthTable;
    void *modelFile;
    Model *model;
    BerryPlot *plots;
};

namespace {

constexpr u32 kDampAtMost = 50;
constexpr u32 kBagHeap = 4;
constexpr u32 kArchiveFieldEffects = 107;
constexpr u32 kPatchModelMember = 17;
constexpr u32 kPatchMovementType = 47;
constexpr FixedMtx33 kIdentity { { { FX_ONE, 0, 0 }, { 0, FX_ONE, 0 }, { 0, 0, FX_ONE } } };
constexpr FixedVec3 kUnitScale { FX_ONE, FX_ONE, FX_ONE };
// Without a manager (a script run off the map) planting uses stage lengths
// of one hour.
constexpr u8 kNoGrowthTable[BERRY_GROWTH_TABLE_SIZE] = {};

// Gives sPlots a valid target before the first manager and after the last, so the patch operations
// need no null check on it.
BerryPlot sLoosePlots[BERRY_PLOTS_COUNT];
BerryPlot *sPlots = sLoosePlots;
BerryPatchManager *sManager;

// The plot of a patch object; null for anything else.
BerryPlot *PatchPlot(const MapObject *object)
{
    // The range check comes before the index is used, which keeps the address inside the plot
    // array.
    return BerryPatch_IsPatch(object) ? &sPlots[object->data[0]] : nullptr;
}

// Does no check of its own: a null object would be dereferenced and a negative data word would
// become a huge index. Call it only after BerryPatch_IsPatch or a non-null PatchPlot.
u32 PlotIndex(const MapObject *object)
{
    return static_cast<u32>(object->data[0]);
}

const u8 *GrowthTable()
{
    return sManager != nullptr && sManager->growthTable != nullptr ? sManager->growthTable : kNoGrowthTable;
}

BerryPatchManager *ManagerOf(FieldSystem *fieldSystem)
{
    return fieldSystem != nullptr ? static_cast<BerryPatchManager *>(fieldSystem->berryPatches) : nullptr;
}

// Spares loading the table when nothing would grow.
bool AnyGrows(const BerryPlot *plots)
{
    // Null plots end the loop at once and answer false, which also keeps BerryPatches_Grow from
    // passing null on its path without a manager.
    for (u32 i = 0; plots != nullptr && i < BERRY_PLOTS_COUNT; i++) {
        if (plots[i].planted != 0 && plots[i].onScreen != 0 && plots[i].stage != 0) {
            return true;
        }
    }
    return false;
}

} // namespace

BerryPatchManager *BerryPatchManager_New(FieldSystem *fieldSystem, u32 heapId)
{
    auto *manager = static_cast<BerryPatchManager *>(Heap_AllocFromHead(heapId, sizeof(BerryPatchManager)));
    if (manager == nullptr) {
        return nullptr;
    }
    // Zeroing leaves model null when the file is absent or fails its check, and
    // BerryPatch_IsOnScreen then answers 0 for each patch.
    std::memset(manager, 0, sizeof *manager);
    manager->heapId = heapId;
    manager->growthTable = BerryData_LoadTable(heapId);
    const u32 size = Archive_GetMemberSizeById(kArchiveFieldEffects, kPatchModelMember);
    manager->modelFile = size != 0 ? Archive_LoadMemberById(kArchiveFieldEffects, kPatchModelMember, heapId) : nullptr;
    if (manager->modelFile != nullptr
        && Render3D_CheckMemberFile(manager->modelFile, size, kArchiveFieldEffects, kPatchModelMember,
            MODEL_FILE_MAGIC_MODEL, "no patch counts as on screen")) {
        Render3D_GetModelFromFileWithSize(&manager->model, manager->modelFile, size);
    }
    manager->plots = fieldSystem != nullptr && fieldSystem->saveData != nullptr
        ? SaveData_GetBerryPlotRecords(fieldSystem->saveData)
        : sLoosePlots;
    sPlots = manager->plots != nullptr ? manager->plots : sLoosePlots;
    sManager = manager;
    return manager;
}

void BerryPatchManager_Free(BerryPatchManager *manager)
{
    if (manager == nullptr) {
        return;
    }
    // Freeing a manager that is no longer the bound one must not unbind its successor, so the
    // shared pointers are reset only on a match.
    if (sManager == manager) {
        sManager = nullptr;
        sPlots = sLoosePlots;
    }
    if (manager->modelFile != nullptr) {
        Heap_Free(manager->modelFile);
    }
    if (manager->growthTable != nullptr) {
        Heap_Free(manager->growthTable);
    }
    Heap_Free(manager);
}

BerryPlot *BerryPatches_GetPlots()
{
    return sPlots;
}

void BerryPatches_Grow(FieldSystem *fieldSystem, s32 minutes)
{
    FieldClock_NoteHook("BerryPatches_Grow", minutes);
    // This also protects the unsigned casts below: -1 would otherwise become 4294967295 minutes.
    if (minutes <= 0) {
        return;
    }
    BerryPatchManager *manager = ManagerOf(fieldSystem);
    if (manager != nullptr) {
        BerryPlots_Grow(manager->plots, manager->growthTable != nullptr ? manager->growthTable : kNoGrowthTable,
            static_cast<u32>(minutes));
        return;
    }
    BerryPlot *plots = fieldSystem != nullptr && fieldSystem->saveData != nullptr
        ? SaveData_GetBerryPlotRecords(fieldSystem->saveData)
        : sPlots;
    if (!AnyGrows(plots)) {
        return;
    }
    // Without a manager the table is loaded for this one call and freed again, after AnyGrows has
    // shown that it is needed.
    u8 *table = BerryData_LoadTable(HEAP_ID_FIELD);
    BerryPlots_Grow(plots, table != nullptr ? table : kNoGrowthTable, static_cast<u32>(minutes));
    if (table != nullptr) {
        Heap_Free(table);
    }
}

u32 BerryPatch_IsOnScreen(FieldSystem *fieldSystem, const FixedVec3 *position)
{
    BerryPatchManager *manager = ManagerOf(fieldSystem);
    if (manager == nullptr || manager->model == nullptr || position == nullptr) {
        return 0;
    }
    // Tests the patch model's box at the object's position, unrotated and at unit scale.
    return Render3D_IsModelBoxVisible(manager->model, position, &kIdentity, &kUnitScale) != 0 ? 1 : 0;
}

void BerryPatches_MarkOnScreen(FieldSystem *fieldSystem)
{
    BerryPatchManager *manager = ManagerOf(fieldSystem);
    auto *objects = fieldSystem != nullptr ? static_cast<MapObjectManager *>(fieldSystem->mapObjectManager) : nullptr;
    if (manager == nullptr || objects == nullptr) {
        return;
    }
    u32 index = 0;
    while (MapObject *object = MapObjectManager_NextWithFlags(objects, &index, MAP_OBJECT_ACTIVE)) {
        if (BerryPatch_IsPatch(object) && BerryPatch_IsOnScreen(fieldSystem, &object->position)) {
            // The loop only sets the mark; a patch that has left the view is not cleared here.
            BerryPlots_SetOnScreen(manager->plots, PlotIndex(object), 1);
        }
    }
}

bool BerryPatch_IsPatch(const MapObject *object)
{
    // The sign is tested before the cast, so a negative data word is refused as such.
    return object != nullptr && object->graphicsId == BERRY_PATCH_GRAPHICS_ID && object->data[0] >= 0
        && static_cast<u32>(object->data[0]) < BERRY_PLOT_COUNT;
}

u32 BerryPatch_GetGrowthStage(FieldSystem *, const MapObject *object)
{
    const BerryPlot *plot = PatchPlot(object);
    // A stage past ripe reads as 0, while the stored value stays as it is.
    return plot != nullptr && plot->stage <= BERRY_PLOTS_RIPE ? plot->stage : 0;
}

u32 BerryPatch_GetBerry(FieldSystem *, const MapObject *object)
{
    const BerryPlot *plot = PatchPlot(object);
    return plot != nullptr && plot->berry <= BERRY_KIND_COUNT ? plot->berry : 0;
}

u32 BerryPatch_GetBerryKind(FieldSystem *fieldSystem, const MapObject *object)
{
    return BerryPatch_GetBerry(fieldSystem, object);
}

u32 BerryPatch_GetBerryItem(FieldSystem *fieldSystem, const MapObject *object)
{
    const u32 berry = BerryPatch_GetBerry(fieldSystem, object);
    // Kinds 1-64 become items 149-212. Kind 0 must stay 0, since adding the base would turn an
    // empty plot into item 148.
    return berry != 0 ? berry + BERRY_ITEM_BASE : 0;
}

u32 BerryPatch_GetMulchItem(FieldSystem *, const MapObject *object)
{
    const BerryPlot *plot = PatchPlot(object);
    return plot != nullptr && plot->mulch != 0 && plot->mulch <= MULCH_KIND_COUNT ? plot->mulch + MULCH_ITEM_BASE : 0;
}

u32 BerryPatch_GetMoistureLevel(FieldSystem *, const MapObject *object)
{
    const BerryPlot *plot = PatchPlot(object);
    if (plot == nullptr || plot->moisture == 0) {
        return 0;
    }
    return plot->moisture <= kDampAtMost ? 1 : 2;
}

u32 BerryPatch_GetYield(FieldSystem *, const MapObject *object)
{
    const BerryPlot *plot = PatchPlot(object);
    return plot != nullptr ? plot->yield : 0;
}

void BerryPatch_SetMulch(FieldSystem *, const MapObject *object, u32 item)
{
    // Only items 95-98 pass. The lower bound also keeps the unsigned subtraction from wrapping.
    if (BerryPatch_IsPatch(object) && item > MULCH_ITEM_BASE && item <= MULCH_ITEM_BASE + MULCH_KIND_COUNT) {
        BerryPlots_SetMulch(sPlots, PlotIndex(object), item - MULCH_ITEM_BASE);
    }
}

void BerryPatch_Plant(FieldSystem *, const MapObject *object, u32 item)
{
    const BerryPlot *plot = PatchPlot(object);
    // Accepts items 149-212 on a plot at stage 0; anything else leaves the plot untouched.
    if (plot == nullptr || plot->stage != 0 || item <= BERRY_ITEM_BASE || item > BERRY_ITEM_BASE + BERRY_KIND_COUNT) {
        return;
    }
    BerryPlots_Plant(sPlots, PlotIndex(object), GrowthTable(), item - BERRY_ITEM_BASE);
}

void BerryPatch_Water(FieldSystem *, const MapObject *object)
{
    if (BerryPatch_IsPatch(object)) {
        BerryPlots_SetMoisture(sPlots, PlotIndex(object), BERRY_MOISTURE_FULL);
    }
}

u32 BerryPatch_Harvest(FieldSystem *fieldSystem, const MapObject *object)
{
    const BerryPlot *plot = PatchPlot(object);
    if (plot == nullptr || plot->stage == 0 || plot->berry == 0 || plot->berry > BERRY_KIND_COUNT) {
        return 0;
    }
    // The item and yield are copied out first because plot points at the live record, which is
    // cleared further down.
    const u32 item = plot->berry + BERRY_ITEM_BASE;
    const u32 yield = plot->yield;
    if (yield == 0 || fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return 0;
    }
    // The bag first: berries it refuses stay on the plant.
    if (Bag_TryAddItem(SaveData_GetBag(fieldSystem->saveData), item, yield, kBagHeap) == 0) {
        return 0;
    }
    // Has to run before the clear, as yieldPotential is still read from the plot.
    TvTopic_RecordHarvest(fieldSystem, item, plot->yieldPotential, yield);
    BerryPlots_Clear(sPlots, PlotIndex(object));
    // The plot is cleared whatever the movement type; only objects with this type are also marked
    // as removed.
    if (object->movementType == kPatchMovementType) {
        MapObject_SetBerryPatchRemoved(const_cast<MapObject *>(object));
    }
    return 1;
}

u32 BerryPatch_GetItemUseState(FieldSystem *, const MapObject *object)
{
    const BerryPlot *plot = PatchPlot(object);
    if (plot == nullptr) {
        return 0;
    }
    if (plot->stage != 0) {
        return BERRY_PATCH_USE_GROWING;
    }
    // An empty patch without mulch gives 1 | 2 = 3, and one with mulch gives 1. A growing patch
    // has already returned 4, whatever its mulch.
    return BERRY_PATCH_USE_EMPTY | (plot->mulch == 0 ? u32{BERRY_PATCH_USE_NO_MULCH} : 0u);
}

u32 FieldSystem_GetBerryPatchState(FieldSystem *fieldSystem, const MapObject *object)
{
    return BerryPatch_GetItemUseState(fieldSystem, object);
}

void BerryPatches_SetPlot(u32 index, u32 kind, u32 stage)
{
    if (BerryPlot *plot = BerryPlots_At(sPlots, index)) {
        // Kinds outside 1-64 become 1, so the plot always holds a valid berry, even at stage 0.
        // planted follows the stage, and onScreen keeps its value.
        plot->berry = static_cast<u8>(kind >= 1 && kind <= BERRY_KIND_COUNT ? kind : 1);
        plot->stage = static_cast<u8>(stage <= BERRY_PLOTS_RIPE ? stage : BERRY_PLOTS_RIPE);
        plot->planted = plot->stage != 0 ? 1 : 0;
    }
}

void BerryPatches_SetPlotCare(u32 index, u32 mulch, u32 moisture, u32 yield)
{
    if (BerryPlot *plot = BerryPlots_At(sPlots, index)) {
        // An unknown mulch becomes none, while moisture and yield are capped. Capping comes before
        // the narrowing cast: a yield of 300 is stored as 255, where the bare cast would give 44.
        plot->mulch = static_cast<u8>(mulch <= MULCH_KIND_COUNT ? mulch : 0);
        plot->moisture = static_cast<u8>(moisture <= BERRY_MOISTURE_FULL ? moisture : BERRY_MOISTURE_FULL);
        plot->yield = static_cast<u8>(yield <= 255 ? yield : 255);
    }
}

void BerryPatches_Clear()
{
    // Clears whichever plots are bound, so with a manager alive this wipes the save's own.
    BerryPlots_Init(sPlots);
}
