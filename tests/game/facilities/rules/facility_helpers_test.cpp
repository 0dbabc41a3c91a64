// The shared facility helpers' edges: gauge colours at full and empty,
// the fixed-point root, facility D's points and round panels past 7,
// facility E's tier bounds and facility F's decision from either side.
#include "game/facilities/rules/facility_helpers.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/field/records/facility_record_ids.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"

#include "support/bg_fixture.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace {

void Quiet(const char *) {}

// A friend slot other than 0 and away from the own slot's constant, so that a per-friend access to
// the wrong slot reads back as 0.
constexpr u32 kFriend = 5;
// Changed by the refusal test to stand for a missing slot; SetUp puts it back to kFriend, so the
// tests can run in any order.
u32 sFriendSlotOfPerFriendIds = kFriend;

// Both the helper under test, through kRecordCalls, and the fixture's Record and SetRecord find
// their slot here, so the two sides agree on which copy of a record they touch.
u32 FriendSlotOf(u32 id)
{
    return id < FACILITY_FIRST_FRIEND_FLAG ? FACILITY_OWN_SLOT : sFriendSlotOfPerFriendIds;
}

const FacilityRecordCalls kRecordCalls = { FacilityRecordId_RunCountD, FacilityRecordId_PointsSpentD, FriendSlotOf };

class FacilityDPointsTest : public testing::Test {
protected:
    void SetUp() override
    {
        GameLog_SetSink(GAME_LOG_SCRIPT, Quiet);
        sFriendSlotOfPerFriendIds = kFriend;
        // Must come before any spending: without registered calls FacilityD_SpendPoints leaves the
        // records alone, as the refusal test shows at its end.
        FacilityHelpers_RegisterRecordCalls(&kRecordCalls);
    }

    void TearDown() override
    {
        FacilityHelpers_RegisterRecordCalls(nullptr);
        GameLog_SetSink(GAME_LOG_SCRIPT, nullptr);
    }

    u32 Record(u32 id) const
    {
        return FacilityData_GetRecord(data_.get(), id, FriendSlotOf(id));
    }

    void SetRecord(u32 id, u32 value)
    {
        FacilityData_SetRecord(data_.get(), id, FriendSlotOf(id), value);
    }

    std::unique_ptr<FacilityData> data_ = std::make_unique<FacilityData>();
};

TEST_F(FacilityDPointsTest, BalanceFallsToZeroAndTheSpentTotalStopsAt9999)
{
    // The new balance is max(0, balance - n) and the new spent total is min(9,999, spent + n). For
    // balance 5, spent 0 and n 30 this gives 0 and 30. With n at 0x7FFFFFFF and spent at 9,999 the
    // sum no longer fits a signed int, so that row also guards the order of adding and limiting.
    const struct {
        u8 mode;
        u32 balanceId;
        u32 spentId;
        u32 balance;
        u32 spent;
        int n;
        u32 balanceAfter;
        u32 spentAfter;
    } cases[] = {
        { 0, 72, 73, 100, 10, 30, 70, 40 },
        { 1, 80, 81, 5, 0, 30, 0, 30 },          // more than the balance: 0, yet all 30 counted
        { 2, 88, 89, 500, 9'990, 9, 491, 9'999 }, // reaches 9,999 exactly
        { 2, 88, 89, 500, 9'990, 10, 490, 9'999 }, // 10,000 would pass: 9,999
        { 3, 136, 137, 40, 20, 15, 25, 35 },      // per friend
        { 0, 72, 73, 9'999, 9'999, 0x7FFFFFFF, 0, 9'999 },
        { 0, 72, 73, 12, 7, 0, 12, 7 },
    };
    for (const auto &c : cases) {
        // Modes 0 and 2 come up in several rows, so the records are cleared to keep one row's
        // result out of the next.
        std::memset(data_.get(), 0, sizeof(FacilityData));
        SetRecord(c.balanceId, c.balance);
        SetRecord(c.spentId, c.spent);
        FacilityD_SpendPoints(data_.get(), c.mode, c.n);
        EXPECT_EQ(Record(c.balanceId), c.balanceAfter) << int(c.mode) << " " << c.n;
        EXPECT_EQ(Record(c.spentId), c.spentAfter) << int(c.mode) << " " << c.n;
    }
    std::memset(data_.get(), 0, sizeof(FacilityData));
    // Names the slot outright instead of going through Record: 40 - 15 = 25 has to land in slot 5,
    // while slot 6 keeps its 0.
    SetRecord(136, 40);
    FacilityD_SpendPoints(data_.get(), 3, 15);
    EXPECT_EQ(FacilityData_GetRecord(data_.get(), 136, kFriend), 25u) << "mode 3 is the current friend's";
    EXPECT_EQ(FacilityData_GetRecord(data_.get(), 136, kFriend + 1), 0u);
}

TEST_F(FacilityDPointsTest, RefusedSpendingChangesNoRecord)
{
    // Fills the records with a value that is not 0, so that spending 10 from a wrongly chosen id
    // would leave 40 somewhere and show in the comparison.
    for (u32 id = 0; id < FACILITY_PLAIN_RECORDS; ++id) {
        SetRecord(id, 50);
    }
    const auto before = std::make_unique<FacilityData>(*data_);
    FacilityD_SpendPoints(data_.get(), 4, 10);   // past mode 3 the ids would be record 0's
    FacilityD_SpendPoints(data_.get(), 255, 10);
    // Taken as a plain subtraction, 50 - (-20) would give 70.
    FacilityD_SpendPoints(data_.get(), 0, -20);  // would raise the balance
    FacilityD_SpendPoints(nullptr, 0, 10);
    // Changed only after the records are filled, because SetRecord asks FriendSlotOf for its slot
    // too.
    sFriendSlotOfPerFriendIds = 0xFFFFFFFF;       // no online state
    FacilityD_SpendPoints(data_.get(), 3, 10);
    // Comes last: the calls above need the registration, so that each is refused for its own
    // argument and not for missing calls.
    FacilityHelpers_RegisterRecordCalls(nullptr);
    FacilityD_SpendPoints(data_.get(), 0, 10);
    EXPECT_EQ(std::memcmp(before.get(), data_.get(), sizeof(FacilityData)), 0);
}

TEST(FacilityHelpers, EffectiveWinsTakeTheLargerPartnerCountOnlyWhenLinked)
{
    // Modes 2 and 3 take max(own, partner): 2 and 5 give 5, 6 and 5 give 6. Modes 0, 1 and 4 keep
    // the own count even when the partner's is larger, as 1 against 9 shows.
    const struct {
        u8 mode;
        u16 own;
        u16 partner;
        u16 wins;
    } cases[] = { { 0, 2, 5, 2 }, { 1, 2, 5, 2 }, { 2, 2, 5, 5 }, { 3, 2, 5, 5 }, { 3, 6, 5, 6 }, { 4, 1, 9, 1 },
        { 2, 0xFFFF, 0, 0xFFFF } };
    for (const auto &c : cases) {
        const FacilityDRounds d { c.mode, c.own, c.partner };
        EXPECT_EQ(FacilityD_GetEffectiveWins(&d), c.wins) << int(c.mode);
    }
    EXPECT_EQ(FacilityD_GetEffectiveWins(nullptr), 0u);
}

class FacilityDPanelTest : public testing::Test {
protected:
    // The display and the heaps are reset first, since the config is allocated from a heap and the
    // layer is set up on the display state.
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        Display_ResetMainLayers();
        Display_ResetSubLayers();
        const BgGraphicsModes modes { 1, 0, 0, 0 };
        Bg_SetGraphicsModes(&modes);
        GameLog_SetSink(GAME_LOG_SCRIPT, Quiet);
        config_ = Bg_NewConfig(HEAP_ID_APPLICATION);
        ASSERT_NE(config_, nullptr);
        // 32 x 32 map entries of two bytes each make the 0x800 bytes given here.
        const BgTemplate t = test::BgTextTemplate(BG_SCREEN_SIZE_32x32, 0x800);
        Bg_InitLayer(config_, 1, &t, BG_TYPE_TEXT);
    }

    void TearDown() override
    {
        // The tilemap buffers are reached through the config, so they are released before the
        // config itself.
        for (u32 layer = 0; layer < BG_LAYER_COUNT; layer++) {
            Bg_FreeTilemapBuffer(config_, layer);
        }
        Heap_Free(config_);
        GameLog_SetSink(GAME_LOG_SCRIPT, nullptr);
    }

    // The entries lie row by row, 32 to a row, so the tile at a row and column is entry row * 32 +
    // column.
    const u16 *Map() const
    {
        return static_cast<const u16 *>(Bg_GetTilemapBuffer(config_, 1));
    }

    BgConfig *config_ = nullptr;
};

TEST_F(FacilityDPanelTest, ThePanelOfTheEffectiveRoundLiesAt11And6AndIsScheduled)
{
    // In mode 2 the larger of 1 and 3 counts, so the panel of round 3 is expected.
    const FacilityDRounds d { 2, 1, 3 };
    FacilityD_DrawRoundPanel(config_, &d, 1);
    std::array<u16, 30> expected {};
    FacilityD_BuildRoundTilemap(expected.data(), 3);
    for (u32 row = 0; row < 32; ++row) {
        for (u32 column = 0; column < 32; ++column) {
            // The panel is 10 tiles wide and 3 high, covering columns 11 to 20 and rows 6 to 8.
            // Row 7, column 12 is panel entry 1 * 10 + 1 = 11. Outside it the map must still be 0,
            // which catches a panel drawn too wide or too far down.
            const bool inside = row >= 6 && row < 9 && column >= 11 && column < 21;
            const u16 want = inside ? expected[(row - 6) * 10 + column - 11] : 0;
            ASSERT_EQ(Map()[row * 32 + column], want) << row << "," << column;
        }
    }
    EXPECT_EQ(Map()[6 * 32 + 11], 96u * 3 + 16) << "the partner's larger count";
    EXPECT_NE(config_->scheduledCopyMask & (1u << 1), 0u);
}

TEST_F(FacilityDPanelTest, MissingConfigRoundsOrLayerDrawNothing)
{
    // Round 4 would put tile 96 * 4 + 16 = 400 in the panel's corner, so a map full of zeros
    // proves that nothing was drawn.
    const FacilityDRounds d { 0, 4, 0 };
    FacilityD_DrawRoundPanel(nullptr, &d, 1);
    FacilityD_DrawRoundPanel(config_, nullptr, 1);
    FacilityD_DrawRoundPanel(config_, &d, 0);   // a layer without a buffer
    FacilityD_DrawRoundPanel(config_, &d, 200); // no such layer
    for (u32 i = 0; i < 32 * 32; ++i) {
        ASSERT_EQ(Map()[i], 0u) << i;
    }
    EXPECT_EQ(config_->scheduledCopyMask & (1u << 1), 0u);
}

TEST(FacilityHelpers, HpColourByGaugeLevel)
{
    // A full gauge and an empty one share colour 1, and so does 0 of 0, the case with no maximum
    // to divide by. In between the colour number rises as the level falls: 99 and 60 give 2, 50
    // and 40 give 3, 10 and 1 give 4.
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
    // The result has 12 fraction bits, so 1.0 is 4096. The root of 2 is about 5792.6 in these
    // units, and the tolerance of 1 accepts it rounded either way.
    EXPECT_EQ(Facility_FxSqrtInt(0), 0);
    EXPECT_EQ(Facility_FxSqrtInt(1), 4096);
    EXPECT_EQ(Facility_FxSqrtInt(144), 12 * 4096);
    EXPECT_NEAR(Facility_FxSqrtInt(2), 5793, 1);
}

TEST(FacilityHelpers, RoundPanelsMirrorTheirBlockAndStopAtSeven)
{
    // The first tile is 96 * round + 16, with 32 more for each row. The left five tiles count up
    // and the right five repeat them backwards with the flip bit: 16 to 20, then 20 to 16.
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
    // The largest u16 must give the very panel of round 7, whose corner is 96 * 7 + 16 = 688.
    FacilityD_BuildRoundTilemap(eight.data(), 0xFFFF);
    EXPECT_EQ(seven, eight);
    EXPECT_EQ(seven[0], 96u * 7 + 16);
    EXPECT_EQ(FacilityD_ClampRound(8), 7u);
    EXPECT_EQ(FacilityD_ClampRound(3), 3u);
}

TEST(FacilityHelpers, FacilityEEventLookups)
{
    // The tier is event / 9, held at 3: 8 gives 0, 9 gives 1, and 255 / 9 = 28 is cut to 3. The
    // code value is 3 in these rows except for event 28, which gives 1.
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
    // Bits 0 and 7 start set to show that they survive. Value 3 has bit 0 set, so bit 3 turns on
    // and 0x81 becomes 0x89; value 2 has it clear, which brings back 0x81.
    FacilityFLinkDecision state { 0x81, 0 };
    FacilityF_SetLinkDecision(&state, 3);
    EXPECT_EQ(state.flags, 0x89u);
    EXPECT_EQ(state.outgoing, 3u);
    EXPECT_EQ(FacilityF_GetLinkDecision(&state, 0), 1u);
    FacilityF_SetLinkDecision(&state, 2);
    EXPECT_EQ(state.flags, 0x81u) << "bit 3 follows bit 0 of the value; other bits stay";
    EXPECT_EQ(FacilityF_GetLinkDecision(&state, 0), 0u);
    // The own value 2 alone gave 0, so this 1 comes from the second argument. Its low byte is 0,
    // so cutting it to eight bits would lose the decision.
    EXPECT_EQ(FacilityF_GetLinkDecision(&state, 0x100), 1u);
}

} // namespace
