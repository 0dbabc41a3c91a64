/*
 * Keeps a table of 128 berry plots in memory and answers questions about the plot a map object
 * points to. An object's data word 0 picks the table entry, and the calls that change a plot
 * through its object also demand the patch graphics id. Planting, mulching, watering and
 * harvesting work on that entry, while the index-based setters at the end write it directly. The
 * table is the only state shared here; save data is used just to hand a harvest to the bag.
 */
#include "game/field_events/berry_patches.h"

#include "game/data/bag.h"
#include "game/field/field_system.h"
#include "game/field/map_object.h"

namespace {

constexpr u32 kMaxStage = 5;
constexpr u32 kDampAtMost = 50;
constexpr u32 kBagHeap = 4;

// A zeroed plot is an empty one: stage 0 means nothing grows, and kind or mulch 0 means none. The
// resets rely on this when they assign Plot {}.
struct Plot {
    u8 kind;
    u8 stage;
    u8 mulch;
    u8 moisture;
    u8 yield;
};

Plot sPlots[BERRY_PLOT_COUNT];

// Checks the index but not the pointer, so the object must not be null here.
const Plot *PlotOf(const MapObject *object)
{
    const s32 index = object->data[0];
    return index >= 0 && static_cast<u32>(index) < BERRY_PLOT_COUNT ? &sPlots[index] : nullptr;
}

// The plot of a patch object; null for anything else.
Plot *PatchPlot(const MapObject *object)
{
    return BerryPatch_IsPatch(object) ? &sPlots[object->data[0]] : nullptr;
}

} // namespace

bool BerryPatch_IsPatch(const MapObject *object)
{
    return object != nullptr && object->graphicsId == BERRY_PATCH_GRAPHICS_ID && PlotOf(object) != nullptr;
}

u32 BerryPatch_GetGrowthStage(FieldSystem *, const MapObject *object)
{
    const Plot *plot = PlotOf(object);
    return plot != nullptr ? plot->stage : 0;
}

u32 BerryPatch_GetBerryKind(FieldSystem *, const MapObject *object)
{
    // Falls back to kind 1 for a missing plot or an unset kind, so the answer stays within 1-64.
    const Plot *plot = PlotOf(object);
    return plot != nullptr && plot->kind != 0 ? plot->kind : 1;
}

u32 BerryPatch_GetBerryItem(FieldSystem *, const MapObject *object)
{
    const Plot *plot = PatchPlot(object);
    // The stage is tested too because BerryPatches_SetPlot stores a kind even at stage 0. Kind 3
    // on a growing plot gives 3 + 148 = 151.
    return plot != nullptr && plot->stage != 0 && plot->kind != 0 ? plot->kind + BERRY_ITEM_BASE : 0;
}

u32 BerryPatch_GetMulchItem(FieldSystem *, const MapObject *object)
{
    const Plot *plot = PatchPlot(object);
    return plot != nullptr && plot->mulch != 0 ? plot->mulch + MULCH_ITEM_BASE : 0;
}

u32 BerryPatch_GetMoistureLevel(FieldSystem *, const MapObject *object)
{
    const Plot *plot = PatchPlot(object);
    if (plot == nullptr || plot->moisture == 0) {
        return 0;
    }
    return plot->moisture <= kDampAtMost ? 1 : 2;
}

u32 BerryPatch_GetYield(FieldSystem *, const MapObject *object)
{
    const Plot *plot = PatchPlot(object);
    return plot != nullptr ? plot->yield : 0;
}

void BerryPatch_SetMulch(FieldSystem *, const MapObject *object, u32 item)
{
    Plot *plot = PatchPlot(object);
    // The lower bound is exclusive, since 94 would become kind 0, which means no mulch. Items
    // 95-98 pass, and 96 is stored as 2.
    if (plot != nullptr && item > MULCH_ITEM_BASE && item <= MULCH_ITEM_BASE + MULCH_KIND_COUNT) {
        plot->mulch = static_cast<u8>(item - MULCH_ITEM_BASE);
    }
}

void BerryPatch_Plant(FieldSystem *, const MapObject *object, u32 item)
{
    Plot *plot = PatchPlot(object);
    if (plot == nullptr || plot->stage != 0 || item <= BERRY_ITEM_BASE || item > BERRY_ITEM_BASE + BERRY_KIND_COUNT) {
        return;
    }
    plot->kind = static_cast<u8>(item - BERRY_ITEM_BASE);
    // Stage 1 marks the plot as taken, so a second planting is refused. Mulch and moisture keep
    // their values.
    plot->stage = 1;
    plot->yield = 0;
}

void BerryPatch_Water(FieldSystem *, const MapObject *object)
{
    if (Plot *plot = PatchPlot(object)) {
        plot->moisture = BERRY_MOISTURE_FULL;
    }
}

u32 BerryPatch_Harvest(FieldSystem *fieldSystem, const MapObject *object)
{
    Plot *plot = PatchPlot(object);
    if (plot == nullptr || plot->stage == 0) {
        return 0;
    }
    // Copied out before the reset below zeroes both. Kind 5 with yield 8 asks the bag for 8 of
    // item 153.
    const u32 item = plot->kind + BERRY_ITEM_BASE;
    const u32 yield = plot->yield;
    *plot = Plot {};
    if (yield == 0 || fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return 0;
    }
    return Bag_TryAddItem(SaveData_GetBag(fieldSystem->saveData), item, yield, kBagHeap);
}

void BerryWatering_Start(FieldSystem *) {}

void BerryWatering_End(FieldSystem *) {}

void BerryPatches_SetPlot(u32 index, u32 kind, u32 stage)
{
    if (index >= BERRY_PLOT_COUNT) {
        return;
    }
    sPlots[index].kind = static_cast<u8>(kind >= 1 && kind <= BERRY_KIND_COUNT ? kind : 1);
    sPlots[index].stage = static_cast<u8>(stage <= kMaxStage ? stage : kMaxStage);
}

void BerryPatches_SetPlotCare(u32 index, u32 mulch, u32 moisture, u32 yield)
{
    if (index >= BERRY_PLOT_COUNT) {
        return;
    }
    // An unknown mulch drops to 0, while moisture and yield are capped. A bare cast would turn a
    // yield of 300 into 44.
    sPlots[index].mulch = static_cast<u8>(mulch <= MULCH_KIND_COUNT ? mulch : 0);
    sPlots[index].moisture = static_cast<u8>(moisture <= BERRY_MOISTURE_FULL ? moisture : BERRY_MOISTURE_FULL);
    sPlots[index].yield = static_cast<u8>(yield <= 255 ? yield : 255);
}

void BerryPatches_Clear()
{
    for (Plot &plot : sPlots) {
        plot = Plot {};
    }
}
