// The shared facility helpers' edges: gauge colours at full and empty,
// the fixed-point root, round panels past 7, facility E's tier bounds and
// facility F's decision from either side.
#include "game/facilities/rules/facility_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

TEST(FacilityHelpers, HpColourByGaugeLevel)
{
    const struct {
        u16 hp;
        u16 max;
        u8 colour;
    } cases[] = { { 100, 100, 1 }, { 0, 100, 1 }, { 99, 100, 2 }, { 60, 100, 2 }, { 50, 100, 3 }, { 40, 100, 3 }, { 10, 100, 4 },
        { 1, 100, 4 }, { 0, 0, 1 } };
    for (const auto &c : cases) {
        EXPECT_EQ(Facility_GetHpColour(c.hp, c.max), c.colour) << c.hp << "/" << c.max;
    }
}

TEST(FacilityHelpers, FixedPointRootOfWholeNumbers)
{
    EXPECT_EQ(Facility_FxSqrtInt(0), 0);
    EXPECT_EQ(Facility_FxSqrtInt(1), 4096);
    EXPECT_EQ(Facility_FxSqrtInt(144), 12 * 4096);
    EXPECT_NEAR(Facility_FxSqrtInt(2), 5793, 1);
}

TEST(FacilityHelpers, RoundPanelsMirrorTheirBlockAndStopAtSeven)
{
    std::array<u16, 30> panel {};
    FacilityD_BuildRoundTilemap(panel.data(), 0);
    EXPECT_EQ(panel[0], 16u);
    EXPECT_EQ(panel[4], 20u);
    EXPECT_EQ(panel[5], 20u | FACILITY_TILE_FLIP_X);
    EXPECT_EQ(panel[9], 16u | FACILITY_TILE_FLIP_X);
    EXPECT_EQ(panel[10], 48u) << "row 1 is 32 tiles on";
    EXPECT_EQ(panel[29], (16u + 64) | FACILITY_TILE_FLIP_X);
    std::array<u16, 30> seven {};
    std::array<u16, 30> eight {};
    FacilityD_BuildRoundTilemap(seven.data(), 7);
    FacilityD_BuildRoundTilemap(eight.data(), 0xFFFF);
    EXPECT_EQ(seven, eight);
    EXPECT_EQ(seven[0], 96u * 7 + 16);
    EXPECT_EQ(FacilityD_ClampRound(8), 7u);
    EXPECT_EQ(FacilityD_ClampRound(3), 3u);
}

TEST(FacilityHelpers, FacilityEEventLookups)
{
    const struct {
        u8 event;
        u8 tier;
        u8 code;
    } cases[] = { { 0, 0, 3 }, { 8, 0, 3 }, { 9, 1, 3 }, { 17, 1, 3 }, { 18, 2, 3 }, { 26, 2, 3 }, { 27, 3, 3 },
        { 28, 3, 1 }, { 255, 3, 3 } };
    for (const auto &c : cases) {
        EXPECT_EQ(FacilityE_GetTier(c.event), c.tier) << int(c.event);
        EXPECT_EQ(FacilityE_GetCodeValue(c.event), c.code) << int(c.event);
    }
}

TEST(FacilityHelpers, FacilityFDecisionFromEitherSide)
{
    FacilityFLinkDecision state { 0x81, 0 };
    FacilityF_SetLinkDecision(&state, 3);
    EXPECT_EQ(state.flags, 0x89u);
    EXPECT_EQ(state.outgoing, 3u);
    EXPECT_EQ(FacilityF_GetLinkDecision(&state, 0), 1u);
    FacilityF_SetLinkDecision(&state, 2);
    EXPECT_EQ(state.flags, 0x81u) << "bit 3 follows bit 0 of the value; other bits stay";
    EXPECT_EQ(FacilityF_GetLinkDecision(&state, 0), 0u);
    EXPECT_EQ(FacilityF_GetLinkDecision(&state, 0x100), 1u);
}

} // namespace
