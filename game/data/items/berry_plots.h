#pragma once
// The 128 berry plot records of save block 10, 14 bytes each: the berry
// planted (1-64), its growth stage (0 empty, 1-4 growing, 5 ripe), the
// minutes left in the stage, the moisture (0-100) and the minutes towards
// its next drop, the mulch (1-4), the berries ready and the yield
// potential, the times the plant has regrown, the on-screen mark and the
// planted flag. Only a planted plot marked on screen grows.
//
// Bounds: a plot index of 128 or more reads 0 and is never written; a
// berry outside 1-64 or a mulch outside 0-4 is refused.
//
// Sources: berry_plots.cpp.
#include "game/system/records/misc_data.h"
#include "zul/types.h"

#include <cstddef>

inline constexpr u32 BERRY_PLOTS_COUNT = MISC_BERRY_PLOT_COUNT;
inline constexpr u32 BERRY_PLOTS_BERRY_COUNT = 64;
inline constexpr u32 BERRY_PLOTS_MULCH_COUNT = 4;
inline constexpr u32 BERRY_PLOTS_RIPE = 5;
inline constexpr u32 BERRY_PLOTS_MOISTURE_FULL = 100;
inline constexpr u32 BERRY_PLOTS_YIELD_POTENTIAL = 5;

enum BerryMulch : u32 {
    BERRY_MULCH_NONE = 0,
    BERRY_MULCH_GROWTH = 1, // stages pass in three quarters of the time
    BERRY_MULCH_DAMP = 2,   // stages take half as long again, the soil dries at half the rate
    BERRY_MULCH_STABLE = 3, // ripe berries stay half as long again
    BERRY_MULCH_GOOEY = 4,  // the plant regrows half as often again
};

struct BerryPlot {
    u8 berry;
    u8 stage;
    u16 minutesLeft; // in the current stage
    u16 dryingMinutes; // since the last moisture drop, below 60
    u8 moisture;
    u8 mulch;
    u8 yield;
    u8 yieldPotential;
    u8 regrowths;
    u8 onScreen;
    u8 reserved;
    u8 planted;
};
static_assert(sizeof(BerryPlot) == 14);
static_assert(offsetof(BerryPlot, minutesLeft) == 2);
static_assert(offsetof(BerryPlot, moisture) == 6);
static_assert(offsetof(BerryPlot, planted) == 13);

struct SaveData;

BerryPlot *SaveData_GetBerryPlotRecords(SaveData *save);
void BerryPlots_Init(BerryPlot *plots);

// The plot, or null for an index of 128 or more.
BerryPlot *BerryPlots_At(BerryPlot *plots, u32 index);
u32 BerryPlots_GetGrowthStage(const BerryPlot *plots, u32 index);
u32 BerryPlots_GetBerry(const BerryPlot *plots, u32 index);
u32 BerryPlots_GetMulch(const BerryPlot *plots, u32 index);
u32 BerryPlots_GetMoisture(const BerryPlot *plots, u32 index);
u32 BerryPlots_GetYield(const BerryPlot *plots, u32 index);
u32 BerryPlots_GetYieldPotential(const BerryPlot *plots, u32 index);
u32 BerryPlots_GetPlantedFlag(const BerryPlot *plots, u32 index);

// growthTable: 3 bytes per berry (hours per stage, drying rate, yield
// factor) as BerryData_LoadTable gives them. 1 when planted.
u32 BerryPlots_Plant(BerryPlot *plots, u32 index, const u8 *growthTable, u32 berry);
u32 BerryPlots_SetMulch(BerryPlot *plots, u32 index, u32 mulch);
void BerryPlots_SetMoisture(BerryPlot *plots, u32 index, u32 moisture);
void BerryPlots_SetOnScreen(BerryPlot *plots, u32 index, u32 value);
void BerryPlots_Clear(BerryPlot *plots, u32 index);
// Advances every planted, on-screen plot; the work is a few steps per stage
// passed, whatever the minutes.
void BerryPlots_Grow(BerryPlot *plots, const u8 *growthTable, u32 minutes);
