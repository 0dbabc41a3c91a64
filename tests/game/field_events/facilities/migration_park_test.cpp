// The park visit's own rules: the step countdown's range, the draw below
// n, time points around the 1,000-second limit, and type points by catch
// order.
#include "game/data/creature/creature.h"
#include "game/data/storage/migrated_creatures.h"
#include "game/data/storage/party.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/map/tile_behavior.h"
#include "game/field/process/field_system.h"
#include "game/field_events/facilities/migration_park.h"
#include "game/field_events/tasks/terrain_ops.h"
#include "game/system/frame/clock.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/host_clock.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

// Tests the rules of a park visit: the steps between chances, the odds of a meeting, the catches,
// and the points. The visit is one state inside the park code, reached without a handle, so
// MigrationPark_Start has to reset it before a test relies on it. This fixture stores six
// creatures of known types with empty park records. The one derived from it writes park records
// and a fake terrain, fixes the random seed and starts a new visit.
class MigrationParkTest : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        field_.saveData = save_;
        std::vector<test::Bytes> species(495, test::SpeciesRecord({}));
        // These types feed the type points: species 10 has type 1 alone, species 11 has types 1
        // and 2, and species 12 has type 3 alone.
        species[10] = test::SpeciesRecord({ .types = { 1, 1 } });
        species[11] = test::SpeciesRecord({ .types = { 1, 2 } });
        species[12] = test::SpeciesRecord({ .types = { 3, 3 } });
        test::WriteGameArchive(2, species);
        // All zero, so no species has an area, points or a weight until a test writes its own
        // records.
        test::WriteGameArchive(131, { test::Bytes(493 * 6) });
        MigratedCreatures *store = SaveData_GetMigratedCreatures(save_);
        MigratedCreatures_Clear(store);
        // Slots 0 and 1 share type 1, while slots 1 and 2 share none, and slot 5 repeats the types
        // of slot 1.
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
    // The range is ten steps wide, so 300 seeds would very likely show a bound that is off by one.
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
    // A limit of 0 is answered with 0, although no number lies below it.
    EXPECT_EQ(MigrationPark_RandomBelow(0), 0u);
    EXPECT_EQ(MigrationPark_RandomBelow(1), 0u);
    for (u32 n : { 2u, 7u, 30u, 65535u }) {
        for (int i = 0; i < 500; ++i) {
            ASSERT_LT(MigrationPark_RandomBelow(n), n);
        }
    }
    Random_SetSeed(5);
    // The result is a random number divided by 65535 / n + 1. For n = 10 the divisor is 6554, and
    // 65535 / 6554 is 9, so a 16-bit number stays below 10. Seeding again replays the same number
    // for the call.
    const u32 want = Random_Next() / (65535 / 10 + 1);
    Random_SetSeed(5);
    EXPECT_EQ(MigrationPark_RandomBelow(10), want);
}

// Two points for each second left of 1,000: 400 s leaves 600 and gives 1200. From 1,000 on the
// result is 0, where a plain unsigned subtraction would wrap to a huge number.
TEST_F(MigrationParkTest, TimePoints)
{
    EXPECT_EQ(MigrationPark_TimePointsFor(0), 2000u);
    EXPECT_EQ(MigrationPark_TimePointsFor(400), 1200u);
    EXPECT_EQ(MigrationPark_TimePointsFor(999), 2u);
    EXPECT_EQ(MigrationPark_TimePointsFor(1000), 0u);
    EXPECT_EQ(MigrationPark_TimePointsFor(100000), 0u);
}

// The sums here are made of two parts: 50 for each distinct type caught so far, and 200 for each
// catch that shares no type with the one before it.
TEST_F(MigrationParkTest, TypePointsFollowTheCatchOrder)
{
    MigrationPark_Start(&field_);
    EXPECT_EQ(MigrationPark_GetTypePoints(), 0u);
    MigrationPark_RecordCatch(0); // types 1, 1
    // One distinct type, and no earlier catch to differ from, so no 200.
    EXPECT_EQ(MigrationPark_GetTypePoints(), 50u);
    MigrationPark_RecordCatch(1); // 1, 2: shares 1, no 200
    EXPECT_EQ(MigrationPark_GetTypePoints(), 100u);
    MigrationPark_RecordCatch(1); // caught already: nothing
    MigrationPark_RecordCatch(9); // no such slot
    MigrationPark_RecordCatch(2); // 3, 3: shares none with 1, 2
    // Types 1, 2 and 3 give 150, and species 12 after species 11 gives the first 200. The two
    // ignored calls took neither a ball nor a place in the order.
    EXPECT_EQ(MigrationPark_GetTypePoints(), 200u + 150u);
    EXPECT_EQ(MigrationPark_GetCatchOrder(2), 3u);
    EXPECT_EQ(MigrationPark_GetBallsLeft(), 3u);
    MigrationPark_RecordCatch(5); // 1, 2 after 3, 3
    // Types 1 and 2 were counted before, so the 150 stays, and the second change of types adds
    // another 200.
    EXPECT_EQ(MigrationPark_GetTypePoints(), 400u + 150u);
}

// Park records (archive 131 member 0) for a few species: {land, water,
// points, weight}.
struct ParkRecord {
    u32 species;
    u8 land;
    u8 water;
    u8 points;
    u8 weight;
};

// The behaviour that ParkTile reports for all positions. Tests change it, and Fill sets it back to
// 0x02, an encounter tile on land.
u32 sBehavior = 0x02;

// Gives the same behaviour wherever it is asked, so the coordinates a test passes decide the
// quadrant and nothing else.
int ParkTile(FieldSystem *, s32, s32, u16 *attribute)
{
    *attribute = static_cast<u16>(sBehavior);
    return 1;
}

const TerrainOps kParkTerrain { ParkTile, nullptr };

// Finds the lowest water behaviour by asking the game's own check, so the tests hold no number for
// it. 0 stands for none found, which the caller has to test for.
u32 AWaterBehavior()
{
    for (u32 behavior = 0; behavior < 256; behavior++) {
        if (TileBehavior_IsWater(behavior)) {
            return behavior;
        }
    }
    return 0;
}

class MigrationParkVisitTest : public MigrationParkTest {
protected:
    // Starts a visit with the given species by slot and the given park records. A record's species
    // has to be 1 to 493, as it picks the six-byte entry: species 10 starts at 9 * 6 = 54. The
    // slots may hold numbers outside that range. The start comes last, so that the visit begins on
    // the new data.
    void Fill(const std::array<u32, 6> &species, const std::vector<ParkRecord> &records)
    {
        test::Bytes park(493 * 6);
        for (const ParkRecord &r : records) {
            const u32 at = (r.species - 1) * 6;
            park[at] = r.land;
            park[at + 1] = r.water;
            park[at + 2] = r.points;
            park[at + 3] = r.weight;
        }
        test::WriteGameArchive(131, { park });
        MigratedCreatures *store = SaveData_GetMigratedCreatures(save_);
        for (u32 slot = 0; slot < 6; ++slot) {
            store->creatures[slot] = test::MakeCreature({ .species = species[slot] });
        }
        field_.terrainAttributeOps = &kParkTerrain;
        sBehavior = 0x02;
        Random_SetSeed(99);
        MigrationPark_Start(&field_);
    }
};

TEST_F(MigrationParkVisitTest, AreasByQuadrantGrassAndWater)
{
    const u32 water = AWaterBehavior();
    ASSERT_NE(water, 0u);
    struct Case {
        s32 x;
        s32 z;
        u32 behavior;
        u32 area;
    };
    // The area is 1, plus 1 for x from 32, plus 2 for z from 32, plus 4 on water, so (40, 40) on
    // water is 1 + 1 + 2 + 4 = 8. Behaviour 0x102 counts like 0x02, and 0x00 has no area.
    const Case cases[] = {
        { 0, 0, 0x02, 1 }, { 32, 0, 0x02, 2 }, { 31, 32, 0x02, 3 }, { 63, 63, 0x02, 4 },
        { 0, 0, water, 5 }, { 40, 10, water, 6 }, { 5, 40, water, 7 }, { 40, 40, water, 8 },
        { 0, 0, 0x00, 0 }, { 40, 40, 0x102, 4 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MigrationPark_AreaOf(c.x, c.z, c.behavior), c.area) << c.x << "," << c.z << " " << c.behavior;
    }
}

TEST_F(MigrationParkVisitTest, AChanceMeetsWithWOverWPlusTwentyAndSharesByWeight)
{
    // Slots 0 and 3 in land area 1 (weights 30 and 10), slot 1 in water area 1 (area 5).
    Fill({ 10, 11, 12, 13, 14, 15 }, { { 10, 1, 0, 5, 30 }, { 13, 1, 0, 5, 10 }, { 11, 0, 1, 5, 50 } });
    constexpr u32 kDraws = 100000;
    u32 met = 0;
    u32 metFirst = 0;
    for (u32 i = 0; i < kDraws; i++) {
        if (MigrationPark_DrawEncounter(1) != 0) {
            met++;
            metFirst += MigrationPark_GetMetSlot() == 0;
            ASSERT_TRUE(MigrationPark_GetMetSlot() == 0 || MigrationPark_GetMetSlot() == 3);
        }
    }
    // Over 100,000 draws the rate 40 / 60 has a standard deviation of about 0.0015, so 0.005 is
    // more than three of them.
    EXPECT_NEAR(static_cast<double>(met) / kDraws, 40.0 / 60, 0.005);
    // Among the meetings, slot 0 has 30 of the total weight of 40.
    EXPECT_NEAR(static_cast<double>(metFirst) / met, 0.75, 0.01);
    u32 inWater = 0;
    for (u32 i = 0; i < 1000; i++) {
        // The slot is read after the draw and only if it succeeded, since a miss says nothing
        // about it.
        inWater += MigrationPark_DrawEncounter(5) != 0 && MigrationPark_GetMetSlot() == 1;
    }
    // Weight 50 gives 50 / 70, about 714 meetings in 1,000 draws.
    EXPECT_GT(inWater, 600u);
    EXPECT_EQ(MigrationPark_DrawEncounter(2), 0u) << "nobody lives in area 2";
    EXPECT_EQ(MigrationPark_DrawEncounter(0), 0u);
}

TEST_F(MigrationParkVisitTest, CaughtCreaturesLeaveTheirAreaEmpty)
{
    Fill({ 10, 11, 12, 13, 14, 15 }, { { 10, 1, 0, 5, 30 }, { 13, 1, 0, 5, 10 } });
    BattleSetup setup {};
    for (u32 slot : { 0u, 3u }) {
        // The end of a battle acts on the creature met last, so the wanted slot has to be drawn
        // first.
        while (MigrationPark_DrawEncounter(1) == 0 || MigrationPark_GetMetSlot() != slot) {
        }
        setup.result = 5; // fled: nothing changes
        MigrationPark_OnBattleEnd(&field_, &setup);
        EXPECT_EQ(MigrationPark_GetCatchOrder(slot), 0u);
        setup.result = BATTLE_RESULT_CAUGHT;
        MigrationPark_OnBattleEnd(&field_, &setup);
    }
    EXPECT_EQ(MigrationPark_GetCatchOrder(0), 1u);
    EXPECT_EQ(MigrationPark_GetCatchOrder(3), 2u);
    // Six balls less two catches. The two battles that ended otherwise cost none.
    EXPECT_EQ(MigrationPark_GetBallsLeft(), 4u);
    for (int i = 0; i < 2000; i++) {
        ASSERT_EQ(MigrationPark_DrawEncounter(1), 0u);
    }
}

TEST_F(MigrationParkVisitTest, SpeciesOutsideTheRangeAndAreasPastFourAreNeverDrawn)
{
    test::AssertCounter asserts;
    // Slot 0 species 0, slot 1 species 600, slot 2 a land area 9 and slot 3 a
    // water area 7 in the file; only slot 4 can be met.
    Fill({ 0, 600, 12, 13, 14, 0xFFFF }, { { 12, 9, 0, 7, 200 }, { 13, 0, 7, 7, 200 }, { 14, 1, 0, 9, 1 } });
    // The sum takes in the stored creatures although none has been caught yet.
    EXPECT_EQ(MigrationPark_GetCatchPoints(), 7u + 7u + 9u) << "no points read for the out-of-range species";
    // Slot 4's weight of 1 still succeeds in 1 of 21 draws, while the two records of weight 200
    // would show up quickly if their areas were accepted.
    for (int i = 0; i < 5000; i++) {
        for (u32 area = 1; area <= 8; area++) {
            if (MigrationPark_DrawEncounter(area) != 0) {
                ASSERT_EQ(area, 1u);
                ASSERT_EQ(MigrationPark_GetMetSlot(), 4u);
            }
        }
    }
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(MigrationParkVisitTest, AtLeastFiveStepsPassBeforeEachChance)
{
    Fill({ 10, 11, 12, 13, 14, 15 }, { { 10, 1, 0, 5, 255 } });
    for (u32 seed = 0; seed < 200; seed++) {
        Random_SetSeed(seed);
        MigrationPark_Start(&field_);
        u32 steps = 0;
        u32 lastChance = 0;
        u32 chances = 0;
        for (; steps < 200; steps++) {
            const u32 before = MigrationPark_GetStepsLeft();
            MigrationPark_CheckEncounter(&field_, 3, 3);
            // A chance shows as a count that went up, because a new one was drawn, or as a last
            // step used up by this call.
            if (MigrationPark_GetStepsLeft() > before || before <= 1) {
                ASSERT_GE(steps + 1 - lastChance, 5u) << "seed " << seed;
                ASSERT_LE(steps + 1 - lastChance, 14u) << "seed " << seed;
                // lastChance begins at 0, so the first count of the visit is held to the same
                // range as the later ones.
                lastChance = steps + 1;
                chances++;
            }
        }
        // Even at 14 steps a time, 200 steps hold 14 chances.
        ASSERT_GT(chances, 10u);
    }
}

TEST_F(MigrationParkVisitTest, AChanceOnGrassMeetsACreatureOfTheTilesArea)
{
    Fill({ 10, 11, 12, 13, 14, 15 }, { { 12, 1, 0, 5, 255 } });
    u32 steps = 0;
    // (1, 1) on land is area 1, where species 12 in slot 2 lives. Weight 255 makes a chance
    // succeed in 255 of 275 cases, so far fewer than 1,000 steps are needed.
    while (MigrationPark_CheckEncounter(&field_, 1, 1) == 0 && steps < 1000) {
        steps++;
    }
    ASSERT_GE(steps, 4u) << "the first four steps are never chances";
    ASSERT_EQ(MigrationPark_GetMetSlot(), 2u);
    sBehavior = 0x00; // no encounter tile
    for (int i = 0; i < 100; i++) {
        ASSERT_EQ(MigrationPark_CheckEncounter(&field_, 1, 1), 0u);
    }
}

TEST_F(MigrationParkVisitTest, AVisitOfFourHundredSecondsEarnsTwelveHundredPoints)
{
    test::HostClock clock { "UTC0" };
    clock.SetUtc(2010, 6, 1, 12, 0, 0);
    Clock_Init();
    // Fill starts the visit, so the clock has to be set and taken over by Clock_Init before it.
    Fill({ 10, 11, 12, 13, 14, 15 }, {});
    clock.SetUtc(2010, 6, 1, 12, 6, 40);
    Clock_Init();
    // 12:00:00 to 12:06:40 is 400 s, and (1000 - 400) * 2 = 1200. The points are read after the
    // visit has ended.
    MigrationPark_End(&field_);
    EXPECT_EQ(MigrationPark_GetTimePoints(), 1200u);
    MigrationPark_Start(&field_);
    // Counted from the second start at 12:06:40, which shows that a visit is timed from its own
    // start.
    clock.SetUtc(2010, 6, 1, 12, 23, 20); // 1,000 s
    Clock_Init();
    MigrationPark_End(&field_);
    EXPECT_EQ(MigrationPark_GetTimePoints(), 0u);
}

} // namespace
