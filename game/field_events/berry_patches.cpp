#include "game/field_events/berry_patches.h"

#include "game/field/map_object.h"

namespace {

struct Plot {
    u8 kind;
    u8 stage;
};

Plot sPlots[BERRY_PLOT_COUNT];

const Plot *PlotOf(const MapObject *object)
{
    const s32 index = object->data[0];
    return index >= 0 && static_cast<u32>(index) < BERRY_PLOT_COUNT ? &sPlots[index] : nullptr;
}

} // namespace

u32 BerryPatch_GetGrowthStage(FieldSystem *, const MapObject *object)
{
    const Plot *plot = PlotOf(object);
    return plot != nullptr ? plot->stage : 0;
}

u32 BerryPatch_GetBerryKind(FieldSystem *, const MapObject *object)
{
    const Plot *plot = PlotOf(object);
    return plot != nullptr && plot->kind != 0 ? plot->kind : 1;
}

void BerryPatches_SetPlot(u32 index, u32 kind, u32 stage)
{
    if (index >= BERRY_PLOT_COUNT) {
        return;
    }
    sPlots[index].kind = static_cast<u8>(kind >= 1 && kind <= 64 ? kind : 1);
    sPlots[index].stage = static_cast<u8>(stage <= 5 ? stage : 5);
}

void BerryPatches_Clear()
{
    for (Plot &plot : sPlots) {
        plot = Plot {};
    }
}
