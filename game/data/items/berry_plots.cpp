/*
 * Simulates the growth of berry plants in a fixed array of plot records. BerryPlots_Plant starts a
 * plant, and BerryPlots_Grow hands the elapsed minutes to each plot, where GrowPlot cuts them at
 * stage ends, dries the soil with Dry and moves on with NextStage. Berry numbers count from 1
 * here, while the growth table passed in by the caller counts from 0. The accessors go through a
 * bounds check, so a bad index reads 0 and writes nothing.
 */
#include "game/data/items/berry_plots.h"

#include "game/system/records/misc_data.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kMinutesPerHour = 60;
constexpr u32 kRipeStages = 4;      // a ripe plant stays four stage lengths
constexpr u32 kRegrowthLimit = 9;   // then the plot is empty
constexpr u32 kGooeyRegrowthLimit = 14;
constexpr u32 kSmallestYield = 2;
constexpr u32 kStageMinutesCap = 0xFFFF;

struct Growth {
    u32 hours, dryingRate, yieldFactor;
};

// Berry 6 has its entry at byte 15. The caller has to make sure that berry is 1-64, since 0 would
// point before the table. Hours of 0, as an absent berry has, count as 1 so that a stage always
// has a length.
Growth GrowthOf(const u8 *table, u32 berry)
{
    const u8 *entry = table + (berry - 1) * 3;
    return { std::max<u32>(entry[0], 1), entry[1], entry[2] };
}

// With 3 hours a stage lasts 180 minutes, 135 with growth mulch and 270 with damp mulch.
// Multiplying before dividing keeps the fraction.
u32 StageMinutes(const Growth &growth, u32 mulch)
{
    u32 minutes = growth.hours * kMinutesPerHour;
    if (mulch == BERRY_MULCH_GROWTH) {
        minutes = minutes * 3 / 4;
    } else if (mulch == BERRY_MULCH_DAMP) {
        minutes = minutes * 3 / 2;
    }
    return std::clamp<u32>(minutes, 1, kStageMinutesCap);
}

// Built from the unscaled hours, so growth and damp mulch do not change how long ripe berries
// stay. 255 hours with stable mulch would be 91,800 minutes, which the cap cuts to what the u16
// minutesLeft can hold.
u32 RipeMinutes(const Growth &growth, u32 mulch)
{
    u32 minutes = growth.hours * kMinutesPerHour * kRipeStages;
    if (mulch == BERRY_MULCH_STABLE) {
        minutes = minutes * 3 / 2;
    }
    return std::clamp<u32>(minutes, 1, kStageMinutesCap);
}

// The division rounds down: factor 7 with potential 4 gives 28 / 5 = 5 berries.
u32 Yield(const Growth &growth, u32 potential)
{
    return std::max(kSmallestYield, growth.yieldFactor * potential / BERRY_PLOTS_YIELD_POTENTIAL);
}

// Moisture falls by the drying rate once an hour (half the rate with damp
// mulch), counted from the last watering or drop.
void Dry(BerryPlot *plot, const Growth &growth, u32 minutes)
{
    // Minutes short of an hour carry over: 50 kept plus 80 new are 130, so two drops are taken and
    // 10 minutes stay. How the time is split between calls therefore makes no difference.
    const u32 total = plot->dryingMinutes + minutes;
    const u32 hours = total / kMinutesPerHour;
    plot->dryingMinutes = static_cast<u16>(total % kMinutesPerHour);
    const u32 rate = plot->mulch == BERRY_MULCH_DAMP ? growth.dryingRate / 2 : growth.dryingRate;
    const u64 drop = static_cast<u64>(hours) * rate;
    // Stops at 0, as the subtraction would otherwise wrap in the u8.
    plot->moisture = static_cast<u8>(drop >= plot->moisture ? 0 : plot->moisture - drop);
}

// The one growth rule: each stage lasts the berry's hours (scaled by the
// mulch); a stage left while the soil is dry costs one berry of the yield
// potential; reaching ripe sets the yield (the yield factor times the
// potential over 5, at least 2); ripe berries fall after four stage lengths
// and the plant starts again from stage 1 with a full potential, until it has
// regrown 9 times (14 with gooey mulch) and the plot is empty.
void NextStage(BerryPlot *plot, const Growth &growth)
{
    if (plot->stage < BERRY_PLOTS_RIPE) {
        // Runs before the yield is worked out, so a dry fourth stage counts too: potential 5 falls
        // to 4, and a factor of 10 gives 8 berries instead of 10.
        if (plot->moisture == 0 && plot->yieldPotential > 0) {
            plot->yieldPotential--;
        }
        plot->stage++;
        if (plot->stage == BERRY_PLOTS_RIPE) {
            plot->yield = static_cast<u8>(std::min<u32>(Yield(growth, plot->yieldPotential), 255));
            plot->minutesLeft = static_cast<u16>(RipeMinutes(growth, plot->mulch));
        } else {
            plot->minutesLeft = static_cast<u16>(StageMinutes(growth, plot->mulch));
        }
        return;
    }
    const u32 limit = plot->mulch == BERRY_MULCH_GOOEY ? kGooeyRegrowthLimit : kRegrowthLimit;
    if (plot->regrowths >= limit) {
        // The on-screen mark belongs to the place rather than the plant and survives the clearing.
        // Mulch is lost with the rest, and stage 0 ends the loop in GrowPlot.
        const u8 onScreen = plot->onScreen;
        std::memset(plot, 0, sizeof *plot);
        plot->onScreen = onScreen;
        return;
    }
    // Mulch stays through a regrowth and moisture is not refilled, so an unwatered plant starts
    // its new round dry.
    plot->regrowths++;
    plot->stage = 1;
    plot->yield = 0;
    plot->yieldPotential = BERRY_PLOTS_YIELD_POTENTIAL;
    plot->minutesLeft = static_cast<u16>(StageMinutes(growth, plot->mulch));
}

// Time is taken in steps that end at the latest with the current stage, so a long absence passes
// through every stage in turn. A fresh plant with gooey mulch ends after at most 15 rounds of 5
// stages, which bounds the loop.
void GrowPlot(BerryPlot *plot, const u8 *table, u32 minutes)
{
    if (plot->planted == 0 || plot->onScreen == 0 || plot->berry < 1 || plot->berry > BERRY_PLOTS_BERRY_COUNT
        || plot->stage == 0) {
        return;
    }
    const Growth growth = GrowthOf(table, plot->berry);
    while (minutes > 0 && plot->stage != 0) {
        // A stored minutesLeft of 0 still uses up one minute, so the loop always advances.
        const u32 step = std::min<u32>(minutes, std::max<u32>(plot->minutesLeft, 1));
        // Drying comes before the stage change, because NextStage judges the soil as it is at the
        // end of the stage.
        Dry(plot, growth, step);
        minutes -= step;
        if (step >= plot->minutesLeft) {
            NextStage(plot, growth);
        } else {
            plot->minutesLeft = static_cast<u16>(plot->minutesLeft - step);
        }
    }
}

const BerryPlot *ConstAt(const BerryPlot *plots, u32 index)
{
    return plots != nullptr && index < BERRY_PLOTS_COUNT ? &plots[index] : nullptr;
}

} // namespace

BerryPlot *SaveData_GetBerryPlotRecords(SaveData *save)
{
    return static_cast<BerryPlot *>(SaveData_GetBerryPlots(save));
}

void BerryPlots_Init(BerryPlot *plots)
{
    std::memset(plots, 0, sizeof(BerryPlot) * BERRY_PLOTS_COUNT);
}

BerryPlot *BerryPlots_At(BerryPlot *plots, u32 index)
{
    return plots != nullptr && index < BERRY_PLOTS_COUNT ? &plots[index] : nullptr;
}

u32 BerryPlots_GetGrowthStage(const BerryPlot *plots, u32 index)
{
    const BerryPlot *plot = ConstAt(plots, index);
    return plot != nullptr ? plot->stage : 0;
}

u32 BerryPlots_GetBerry(const BerryPlot *plots, u32 index)
{
    const BerryPlot *plot = ConstAt(plots, index);
    return plot != nullptr ? plot->berry : 0;
}

// A stored mulch above 4 reads as no mulch.
u32 BerryPlots_GetMulch(const BerryPlot *plots, u32 index)
{
    const BerryPlot *plot = ConstAt(plots, index);
    return plot != nullptr && plot->mulch <= BERRY_PLOTS_MULCH_COUNT ? plot->mulch : 0;
}

u32 BerryPlots_GetMoisture(const BerryPlot *plots, u32 index)
{
    const BerryPlot *plot = ConstAt(plots, index);
    return plot != nullptr ? plot->moisture : 0;
}

u32 BerryPlots_GetYield(const BerryPlot *plots, u32 index)
{
    const BerryPlot *plot = ConstAt(plots, index);
    return plot != nullptr ? plot->yield : 0;
}

u32 BerryPlots_GetYieldPotential(const BerryPlot *plots, u32 index)
{
    const BerryPlot *plot = ConstAt(plots, index);
    return plot != nullptr ? plot->yieldPotential : 0;
}

u32 BerryPlots_GetPlantedFlag(const BerryPlot *plots, u32 index)
{
    const BerryPlot *plot = ConstAt(plots, index);
    return plot != nullptr ? plot->planted : 0;
}

// Replaces whatever grew in the plot, without a check for an existing plant. Gives 0 and leaves
// the plot alone when an argument is refused.
u32 BerryPlots_Plant(BerryPlot *plots, u32 index, const u8 *growthTable, u32 berry)
{
    BerryPlot *plot = BerryPlots_At(plots, index);
    if (plot == nullptr || growthTable == nullptr || berry < 1 || berry > BERRY_PLOTS_BERRY_COUNT) {
        return 0;
    }
    // Mulch may be laid before planting, so it is saved across the clearing and already scales the
    // first stage.
    const u8 mulch = plot->mulch <= BERRY_PLOTS_MULCH_COUNT ? plot->mulch : 0;
    std::memset(plot, 0, sizeof *plot);
    plot->berry = static_cast<u8>(berry);
    plot->stage = 1;
    plot->mulch = mulch;
    plot->minutesLeft = static_cast<u16>(StageMinutes(GrowthOf(growthTable, berry), mulch));
    plot->moisture = BERRY_PLOTS_MOISTURE_FULL;
    plot->yieldPotential = BERRY_PLOTS_YIELD_POTENTIAL;
    plot->onScreen = 1;
    plot->planted = 1;
    return 1;
}

// Leaves minutesLeft alone: the running stage keeps its length and the new mulch scales the next
// one. Damp mulch slows the drying at once. 0 removes the mulch.
u32 BerryPlots_SetMulch(BerryPlot *plots, u32 index, u32 mulch)
{
    BerryPlot *plot = BerryPlots_At(plots, index);
    if (plot == nullptr || mulch > BERRY_PLOTS_MULCH_COUNT) {
        return 0;
    }
    plot->mulch = static_cast<u8>(mulch);
    return 1;
}

void BerryPlots_SetMoisture(BerryPlot *plots, u32 index, u32 moisture)
{
    if (BerryPlot *plot = BerryPlots_At(plots, index)) {
        plot->moisture = static_cast<u8>(std::min(moisture, BERRY_PLOTS_MOISTURE_FULL));
        // The next drop comes a full hour after watering.
        plot->dryingMinutes = 0;
    }
}

// Minutes that pass while the mark is 0 are not stored, so a plot does not catch up on them later.
void BerryPlots_SetOnScreen(BerryPlot *plots, u32 index, u32 value)
{
    if (BerryPlot *plot = BerryPlots_At(plots, index)) {
        plot->onScreen = value != 0 ? 1 : 0;
    }
}

void BerryPlots_Clear(BerryPlot *plots, u32 index)
{
    if (BerryPlot *plot = BerryPlots_At(plots, index)) {
        std::memset(plot, 0, sizeof *plot);
    }
}

void BerryPlots_Grow(BerryPlot *plots, const u8 *growthTable, u32 minutes)
{
    if (plots == nullptr || growthTable == nullptr) {
        return;
    }
    for (u32 i = 0; i < BERRY_PLOTS_COUNT; i++) {
        GrowPlot(&plots[i], growthTable, minutes);
    }
}
