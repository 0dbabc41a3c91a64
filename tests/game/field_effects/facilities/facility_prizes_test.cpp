/*
 * Checks which facility prize is due for a record and what claiming it returns and marks. Each
 * test stores a record and sets flags in a fresh save, then compares FacilityPrize_Query with
 * FacilityPrize_Claim. Flags 13, 0 and 1 mark the three prizes as given, in that order, and 14, 2
 * and 3 mark a claim that found no room. Such a mark raises the query's answer by 3.
 */
#include "game/field_effects/facilities/facility_prizes.h"

#include "game/data/blocks/block_access.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/underground/underground_goods.h"
#include "game/system/save/save_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct FacilityPrizesTest : testing::Test {
    test::TempDir dir;
    SaveData *save = nullptr;

    void SetUp() override
    {
        save = test::StartSaveContainer();
        ASSERT_NE(save, nullptr);
    }

    void Record(u32 value) { FacilityData_SetRecord(SaveData_GetFacilityData(save), 0, FACILITY_OWN_SLOT, value); }
    void SetFlag(u32 flag) { FacilityPlayer_UpdateFlag(SaveData_GetFacilityPlayer(save), flag, FACILITY_OP_SET); }
    bool Flag(u32 flag)
    {
        return FacilityPlayer_UpdateFlag(SaveData_GetFacilityPlayer(save), flag, FACILITY_OP_READ) != 0;
    }
    void FillGoods()
    {
        UndergroundData *data = SaveData_GetUnderground(save);
        while (Underground_HasFreeGoodsSlot(data) != 0) {
            // A failed add ends this helper, so the loop can't spin on a slot that never fills.
            ASSERT_NE(Underground_AddGoods(data, 1), 0u);
        }
    }
};

TEST_F(FacilityPrizesTest, ARecordOf60WithTheFirstPrizeGiven)
{
    Record(60);
    SetFlag(13);
    EXPECT_EQ(FacilityPrize_Query(save), 2u);
    FillGoods();
    // Here 4 means no room. The second prize stays due: flag 2 is set, flag 0 is not, and the
    // query changes from 2 to 5.
    EXPECT_EQ(FacilityPrize_Claim(save), 4u) << "no room in the goods list";
    EXPECT_TRUE(Flag(2));
    EXPECT_FALSE(Flag(0));
    EXPECT_EQ(FacilityPrize_Query(save), 5u) << "due, after a claim without room";
}

TEST_F(FacilityPrizesTest, ARecordOf60ClaimsTheSecondPrizeWhenThereIsRoom)
{
    Record(60);
    SetFlag(13);
    EXPECT_EQ(FacilityPrize_Claim(save), 2u);
    EXPECT_TRUE(Flag(0));
    EXPECT_EQ(FacilityPrize_Query(save), 0u) << "the third needs 100";
    EXPECT_EQ(FacilityPrize_Claim(save), 0u);
}

TEST_F(FacilityPrizesTest, ThresholdsAndTheOrderOfThePrizes)
{
    struct Case {
        u32 record;
        std::vector<u32> flags;
        u32 query;
        u32 claim;
    };
    // The waiting mark changes only the query: with record 20 and flag 14 it answers 4, yet the
    // claim still gives prize 1.
    const Case cases[] = {
        { 19, {}, 0, 0 },
        { 20, {}, 1, 1 },
        { 20, { 14 }, 4, 1 },
        { 49, { 13 }, 0, 0 },
        { 100, { 13, 0 }, 3, 3 },
        { 100, { 13, 0, 3 }, 6, 3 },
        { 99, { 13, 0 }, 0, 0 },
        { 5'000, { 13, 0, 1 }, 0, 0 },
        { 100, {}, 1, 1 }, // the first prize comes first
    };
    for (const Case &c : cases) {
        FacilityPlayer *player = SaveData_GetFacilityPlayer(save);
        for (u32 flag : { 0u, 1u, 2u, 3u, 13u, 14u }) {
            // The cases share one save, and a successful claim sets flags, so leftovers would
            // change the next case.
            FacilityPlayer_UpdateFlag(player, flag, FACILITY_OP_CLEAR);
        }
        for (u32 flag : c.flags) {
            SetFlag(flag);
        }
        Record(c.record);
        EXPECT_EQ(FacilityPrize_Query(save), c.query) << c.record;
        EXPECT_EQ(FacilityPrize_Claim(save), c.claim) << c.record;
    }
}

} // namespace
