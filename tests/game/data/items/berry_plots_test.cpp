/*
 * Runs planted berries through time and checks stage, moisture, yield and regrowth at chosen
 * minutes. Every test starts from freshly initialised plots and a hand-filled growth table;
 * planting reads that table for the first stage, and growing reads it again as minutes pass. Time
 * is passed in as a count of minutes, so one large step must cross stages just as many small ones
 * do.
 */
#include "game/data/items/berry_plots.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class BerryPlotsTest : public testing::Test {
protected:
    void SetUp() override
    {
        BerryPlots_Init(plots_);
        // Three bytes for each of 64 berries, with berry numbers starting at 1: berry 1 uses bytes
        // 0 to 2 and berry 2 bytes 3 to 5.
        table_.assign(64 * 3, 0);
        // Berry 1: 2 hours a stage, dries 10 an hour, yield factor 10.
        table_[0] = 2;
        table_[1] = 10;
        table_[2] = 10;
    }
    BerryPlot plots_[BERRY_PLOTS_COUNT];
    std::vector<u8> table_;
};

TEST_F(BerryPlotsTest, PlantingStartsStageOneWetAndOnScreen)
{
    // Mulch goes in before planting, since planting sets the first stage's minutes: 2 hours are
    // 120, and growth mulch takes off a quarter.
    BerryPlots_SetMulch(plots_, 3, BERRY_MULCH_GROWTH);
    ASSERT_EQ(BerryPlots_Plant(plots_, 3, table_.data(), 1), 1u);
    const BerryPlot &plot = plots_[3];
    EXPECT_EQ(plot.berry, 1);
    EXPECT_EQ(plot.stage, 1);
    EXPECT_EQ(plot.minutesLeft, 90); // 120 with growth mulch
    EXPECT_EQ(plot.moisture, 100);
    EXPECT_EQ(plot.mulch, BERRY_MULCH_GROWTH);
    EXPECT_EQ(plot.yieldPotential, 5);
    EXPECT_EQ(plot.onScreen, 1);
    EXPECT_EQ(BerryPlots_GetPlantedFlag(plots_, 3), 1u);
}

TEST_F(BerryPlotsTest, OnlyPlotsSeenOnScreenGrow)
{
    BerryPlots_Plant(plots_, 0, table_.data(), 1);
    BerryPlots_Plant(plots_, 1, table_.data(), 1);
    // Planting marks a plot as on screen, so the mark is taken away again to hold this one still.
    BerryPlots_SetOnScreen(plots_, 1, 0);
    // In 119 minutes only one full hour has passed, so the soil loses 10 once and the stage has a
    // minute left.
    BerryPlots_Grow(plots_, table_.data(), 119);
    EXPECT_EQ(plots_[0].stage, 1);
    EXPECT_EQ(plots_[0].minutesLeft, 1);
    EXPECT_EQ(plots_[0].moisture, 100 - 10);
    BerryPlots_Grow(plots_, table_.data(), 1);
    EXPECT_EQ(plots_[0].stage, 2);
    EXPECT_EQ(plots_[0].minutesLeft, 120);
    BerryPlots_Grow(plots_, table_.data(), 100'000);
    EXPECT_EQ(plots_[1].stage, 1);
    EXPECT_EQ(plots_[1].minutesLeft, 120);
    EXPECT_EQ(plots_[1].moisture, 100);
}

TEST_F(BerryPlotsTest, ADrySoilCostsYieldAndRipeBerriesFallAndRegrow)
{
    BerryPlots_Plant(plots_, 5, table_.data(), 1);
    // Kept wet: four stages of 2 hours, then ripe with 10 * 5 / 5 berries.
    for (u32 stage = 1; stage < 5; stage++) {
        // Two hours dry the soil by 20, so watering before every stage keeps it from reaching 0
        // and the potential stays at 5.
        BerryPlots_SetMoisture(plots_, 5, 100);
        BerryPlots_Grow(plots_, table_.data(), 120);
    }
    EXPECT_EQ(plots_[5].stage, 5);
    EXPECT_EQ(plots_[5].yield, 10);
    // Ripe for four stage lengths, then the plant starts again.
    BerryPlots_Grow(plots_, table_.data(), 4 * 120);
    EXPECT_EQ(plots_[5].stage, 1);
    EXPECT_EQ(plots_[5].yield, 0);
    EXPECT_EQ(plots_[5].regrowths, 1);
    // Watered again: 8 hours take 80, none of the stages is left dry.
    BerryPlots_SetMoisture(plots_, 5, 100);
    BerryPlots_Grow(plots_, table_.data(), 4 * 120);
    EXPECT_EQ(plots_[5].stage, 5);
    EXPECT_EQ(plots_[5].moisture, 20);
    EXPECT_EQ(plots_[5].yield, 10);
    // Berry 2 dries 50 an hour: every stage is left dry, potential 5 -> 1,
    // and the yield is the least, 2.
    table_[3] = 2;
    table_[4] = 50;
    table_[5] = 10;
    // At 50 an hour the 100 of moisture is gone after two hours, just as the first stage ends.
    // Four dry stage ends take the potential from 5 to 1, and 10 * 1 / 5 gives 2.
    BerryPlots_Plant(plots_, 6, table_.data(), 2);
    BerryPlots_Grow(plots_, table_.data(), 4 * 120);
    EXPECT_EQ(plots_[6].stage, 5);
    EXPECT_EQ(plots_[6].moisture, 0);
    EXPECT_EQ(plots_[6].yieldPotential, 1);
    EXPECT_EQ(plots_[6].yield, 2);
}

TEST_F(BerryPlotsTest, TenYearsEmptyThePlotAfterItsLastRegrowth)
{
    BerryPlots_Plant(plots_, 127, table_.data(), 1);
    BerryPlots_SetMulch(plots_, 126, BERRY_MULCH_GOOEY);
    BerryPlots_Plant(plots_, 126, table_.data(), 1);
    // 5,256,000 minutes in a single call, which has to work through the regrowths and stop once
    // the plot is empty.
    BerryPlots_Grow(plots_, table_.data(), 10u * 365 * 24 * 60);
    EXPECT_EQ(plots_[127].stage, 0);
    EXPECT_EQ(plots_[127].berry, 0);
    EXPECT_EQ(plots_[126].stage, 0);
    // 9 regrowths of (4 + 4) stage lengths plus the first: 10 * 16 hours.
    BerryPlots_Plant(plots_, 127, table_.data(), 1);
    // One round is 8 hours of growing and 8 of being ripe, so ten rounds are 9600 minutes. At 9599
    // the last round is still ripe, and the next minute empties the plot.
    BerryPlots_Grow(plots_, table_.data(), 10 * 16 * 60 - 1);
    EXPECT_EQ(plots_[127].stage, 5);
    EXPECT_EQ(plots_[127].regrowths, 9);
    BerryPlots_Grow(plots_, table_.data(), 1);
    EXPECT_EQ(plots_[127].stage, 0);
}

TEST_F(BerryPlotsTest, IndexesBerriesAndMulchesOutOfRangeAreRefused)
{
    // A byte copy of the whole array, compared at the end, catches a refused call that still
    // changed any plot.
    const std::vector<u8> before(reinterpret_cast<u8 *>(plots_), reinterpret_cast<u8 *>(plots_) + sizeof plots_);
    // The first values past the ranges are tried: plot 128 after 127, berry 65 after 64. Berry 0
    // is refused too, as it marks an empty plot.
    EXPECT_EQ(BerryPlots_Plant(plots_, 128, table_.data(), 1), 0u);
    EXPECT_EQ(BerryPlots_Plant(plots_, 0, table_.data(), 0), 0u);
    EXPECT_EQ(BerryPlots_Plant(plots_, 0, table_.data(), 65), 0u);
    EXPECT_EQ(BerryPlots_SetMulch(plots_, 0, 5), 0u);
    EXPECT_EQ(BerryPlots_SetMulch(plots_, 0xFFFFFFFF, 1), 0u);
    BerryPlots_SetOnScreen(plots_, 200, 1);
    BerryPlots_SetMoisture(plots_, 128, 1);
    BerryPlots_Clear(plots_, 128);
    EXPECT_EQ(BerryPlots_GetGrowthStage(plots_, 128), 0u);
    EXPECT_EQ(BerryPlots_GetBerry(plots_, 999), 0u);
    EXPECT_EQ(BerryPlots_At(plots_, 128), nullptr);
    EXPECT_EQ(std::vector<u8>(reinterpret_cast<u8 *>(plots_), reinterpret_cast<u8 *>(plots_) + sizeof plots_), before);
}

} // namespace
