// The park visit's own rules: the step countdown's range, the draw below
// n, time points around the 1,000-second limit, and type points by catch
// order.
#include "game/data/migrated_creatures.h"
#include "game/field/field_system.h"
#include "game/field_events/migration_park.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Fills the save's six migrated slots with creatures of known types and checks the park visit's
// counters and points against them. The visit's state sits behind the MigrationPark functions, not
// in the fixture, so tests that read it call MigrationPark_Start first. Catches are recorded by
// slot, and the slot leads through the stored creature to the types in the species archive.
class MigrationParkTest : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        field_.saveData = save_;
        std::vector<test::Bytes> species(495, test::SpeciesRecord({}));
        species[10] = test::SpeciesRecord({ .types = { 1, 1 } });
        species[11] = test::SpeciesRecord({ .types = { 1, 2 } });
        species[12] = test::SpeciesRecord({ .types = { 3, 3 } });
        test::WriteGameArchive(2, species);
        test::WriteGameArchive(131, { test::Bytes(493 * 6) });
        MigratedCreatures *store = SaveData_GetMigratedCreatures(save_);
        MigratedCreatures_Clear(store);
        // By types, slots 0 and 3 are 1, 1; slots 1 and 5 are 1, 2; slots 2 and 4 are 3, 3.
        const u32 kinds[6] = { 10, 11, 12, 10, 12, 11 };
        for (u32 slot = 0; slot < 6; ++slot) {
            store->creatures[slot] = test::MakeCreature({ .species = kinds[slot] });
        }
    }

    test::TempDir dir_;
    SaveData *save_ = nullptr;
    FieldSystem field_ {};
};

TEST_F(MigrationParkTest, TheFirstCountIsFiveToFourteenSteps)
{
    for (u32 seed = 0; seed < 300; ++seed) {
        Random_SetSeed(seed);
        MigrationPark_Start(&field_);
        ASSERT_GE(MigrationPark_GetStepsLeft(), 5u);
        ASSERT_LE(MigrationPark_GetStepsLeft(), 14u);
    }
    EXPECT_EQ(MigrationPark_GetBallsLeft(), 6u);
}

TEST_F(MigrationParkTest, RandomBelowStaysBelow)
{
    // Zero needs its own answer, since the divisor 65535 / n + 1 does not exist for it.
    EXPECT_EQ(MigrationPark_RandomBelow(0), 0u);
    EXPECT_EQ(MigrationPark_RandomBelow(1), 0u);
    for (u32 n : { 2u, 7u, 30u, 65535u }) {
        for (int i = 0; i < 500; ++i) {
            ASSERT_LT(MigrationPark_RandomBelow(n), n);
        }
    }
    Random_SetSeed(5);
    // The divisor is 6554, so the top draw 65535 gives 9. Without the + 1 it would be 6553, and
    // 65535 / 6553 is 10, out of range.
    const u32 want = Random_Next() / (65535 / 10 + 1);
    Random_SetSeed(5);
    EXPECT_EQ(MigrationPark_RandomBelow(10), want);
}

TEST_F(MigrationParkTest, TimePoints)
{
    // Two points for each second left: (1000 - 400) * 2 = 1200. Past the limit the unsigned
    // difference must not wrap.
    EXPECT_EQ(MigrationPark_TimePointsFor(0), 2000u);
    EXPECT_EQ(MigrationPark_TimePointsFor(400), 1200u);
    EXPECT_EQ(MigrationPark_TimePointsFor(999), 2u);
    EXPECT_EQ(MigrationPark_TimePointsFor(1000), 0u);
    EXPECT_EQ(MigrationPark_TimePointsFor(100000), 0u);
}

TEST_F(MigrationParkTest, TypePointsFollowTheCatchOrder)
{
    MigrationPark_Start(&field_);
    EXPECT_EQ(MigrationPark_GetTypePoints(), 0u);
    MigrationPark_RecordCatch(0); // types 1, 1
    EXPECT_EQ(MigrationPark_GetTypePoints(), 50u);
    MigrationPark_RecordCatch(1); // 1, 2: shares 1, no 200
    EXPECT_EQ(MigrationPark_GetTypePoints(), 100u);
    MigrationPark_RecordCatch(1); // caught already: nothing
    MigrationPark_RecordCatch(9); // no such slot
    MigrationPark_RecordCatch(2); // 3, 3: shares none with 1, 2
    EXPECT_EQ(MigrationPark_GetTypePoints(), 200u + 150u);
    // Orders count from 1, and the two ignored calls used up neither an order nor a ball.
    EXPECT_EQ(MigrationPark_GetCatchOrder(2), 3u);
    EXPECT_EQ(MigrationPark_GetBallsLeft(), 3u);
    MigrationPark_RecordCatch(5); // 1, 2 after 3, 3
    // Each type new to the visit gives 50, here 1, 2 and 3 for 150; each catch sharing no type
    // with the one just before gives 200, here the third and the fourth.
    EXPECT_EQ(MigrationPark_GetTypePoints(), 400u + 150u);
}

} // namespace
