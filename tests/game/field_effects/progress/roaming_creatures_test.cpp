/*
 * Checks how roaming creatures are created, placed and moved between the maps of a fixed route
 * table. Most tests work on a bare SpecialEncounters block without a save: they activate slots by
 * hand, call a move many times with a seeded generator and look at where the roamers land. A move
 * either goes to a neighbouring route or jumps to a random one, and it must update the route index
 * in the block and the map id in the record together. The final test creates a roamer in a real
 * save and rebuilds the same creature from the same random draws.
 */
#include "game/field_effects/progress/roaming_creatures.h"

#include "game/data/blocks/block_access.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/world/encounter_block.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/assert_counter.h"
#include "support/creature_data_tree.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class RoamingCreaturesTest : public ::testing::Test {
protected:
    // A fixed seed makes each run draw the same numbers, so the tests that sample many moves
    // cannot fail now and then.
    void SetUp() override { Random_SetSeed(0x1234); }

    RoamerRecord *Activate(u32 slot, u32 route)
    {
        RoamerRecord *record = SpecialEncounters_GetRoamer(&block_, slot);
        record->species = 481;
        record->active = 1;
        block_.roamerRoutes[slot] = static_cast<u8>(route);
        // A route past the table has no map to look up, so the record gets 0 and Roamer_GetMapId
        // raises no assert.
        record->mapId = route < ROAMER_ROUTE_COUNT ? Roamer_GetMapId(route) : 0;
        return record;
    }
    u32 Route(u32 slot) const { return SpecialEncounters_GetRouteIndex(&block_, slot); }
    u32 Map(u32 slot) const { return Roamer_GetCurrentMap(&block_, slot); }

    SpecialEncounters block_ {};
};

TEST_F(RoamingCreaturesTest, RouteMapsAndNoMapAbove28)
{
    test::AssertCounter asserts;
    EXPECT_EQ(Roamer_GetMapId(0), 342u);
    EXPECT_EQ(Roamer_GetMapId(24), 467u);
    EXPECT_EQ(Roamer_GetMapId(28), 204u);
    // Routes run from 0 to 28, so 29 is the first bad index; it raises the one assert counted
    // below.
    EXPECT_EQ(Roamer_GetMapId(29), ROAMER_MAP_NONE);
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(RoamingCreaturesTest, AJumpNeverLandsOnTheAvoidedOrItsOwnMapAndWritesBothPlaces)
{
    Activate(0, 5);
    std::set<u32> seen;
    for (int i = 0; i < 2000; i++) {
        const u32 before = Map(0);
        // The route is not reset between turns, so each jump starts where the last one landed. Map
        // 342 belongs to route 0, the one route that must stay unseen.
        Roamers_JumpRandomly(&block_, 0, 342);
        ASSERT_NE(Map(0), 342u);
        ASSERT_NE(Map(0), before);
        ASSERT_EQ(SpecialEncounters_GetRoamer(&block_, 0)->mapId, Roamer_GetMapId(Route(0)));
        seen.insert(Route(0));
    }
    EXPECT_EQ(seen.size(), ROAMER_ROUTE_COUNT - 1) << "every route but the avoided one is reached";
}

TEST_F(RoamingCreaturesTest, ALoneNeighbourOnTheAvoidedMapMakesAJump)
{
    Activate(1, 21); // only neighbour: route 20, map 383
    for (int i = 0; i < 200; i++) {
        block_.roamerRoutes[1] = 21;
        Roamers_MoveToNeighbour(&block_, 1, 383);
        ASSERT_NE(Map(1), 383u);
        // 385 is route 21's own map: the jump that replaces the blocked step may not stay in place
        // either.
        ASSERT_NE(Map(1), 385u);
    }
    block_.roamerRoutes[1] = 21;
    // With another map avoided, the single neighbour is open again and the result is certain.
    Roamers_MoveToNeighbour(&block_, 1, 342);
    EXPECT_EQ(Route(1), 20u);
}

TEST_F(RoamingCreaturesTest, ANeighbourStepStaysOnTheTableAndOffTheAvoidedMap)
{
    Activate(2, 1); // neighbours 0, 2, 3, 22, 23
    const std::set<u32> neighbours { 0, 2, 3, 22, 23 };
    std::set<u32> seen;
    for (int i = 0; i < 500; i++) {
        block_.roamerRoutes[2] = 1;
        // Avoiding route 0's map leaves four of the five neighbours, and 500 draws are enough to
        // meet them all.
        Roamers_MoveToNeighbour(&block_, 2, Roamer_GetMapId(0));
        ASSERT_TRUE(neighbours.count(Route(2))) << Route(2);
        ASSERT_NE(Route(2), 0u);
        seen.insert(Route(2));
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(RoamingCreaturesTest, AHostileRouteIsNeverMetAndIsHealedByTheNextMove)
{
    test::AssertCounter asserts;
    Activate(3, 200);
    EXPECT_EQ(Map(3), ROAMER_MAP_NONE);
    Roamers_MoveAwayFromMap(&block_, 0); // the record's own map field is 0: not where it is
    EXPECT_EQ(Route(3), 200u);
    // The next step replaces a route outside the table with a valid one and brings the record's
    // map back into line. No assert may be raised on the way.
    Roamers_StepAll(&block_);
    EXPECT_LT(Route(3), ROAMER_ROUTE_COUNT);
    EXPECT_EQ(SpecialEncounters_GetRoamer(&block_, 3)->mapId, Map(3));
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(RoamingCreaturesTest, MovingAwayFromAMapMovesOnlyTheActiveOnesThere)
{
    SpecialEncounters_NotePlayerMap(&block_, 350);
    Activate(0, 7); // map 350
    Activate(4, 7);
    Activate(5, 12); // map 363
    SpecialEncounters_GetRoamer(&block_, 1)->mapId = 350; // inactive slot
    block_.roamerRoutes[1] = 7;
    for (int i = 0; i < 50; i++) {
        // Both are put back on map 350 each turn, since the previous move took them off it. Slot 1
        // is on that map too but inactive, so it must stay.
        block_.roamerRoutes[0] = block_.roamerRoutes[4] = 7;
        Roamers_MoveAwayFromMap(&block_, 350);
        ASSERT_NE(Map(0), 350u);
        ASSERT_NE(Map(4), 350u);
        ASSERT_EQ(Route(5), 12u);
        ASSERT_EQ(Route(1), 7u);
    }
    EXPECT_FALSE(SpecialEncounters_IsRoamerActive(&block_, 1));
}

TEST_F(RoamingCreaturesTest, NotingThePlayerMapNeedsAnActiveRoamer)
{
    // With no active roamer the call does nothing and the map stays 0. Later calls shift the old
    // value along: after 342 and 343, the previous map is 342.
    Roamers_NotePlayerMap(&block_, 342);
    EXPECT_EQ(SpecialEncounters_GetPlayerMap(&block_), 0u);
    Activate(0, 0);
    Roamers_NotePlayerMap(&block_, 342);
    Roamers_NotePlayerMap(&block_, 343);
    EXPECT_EQ(SpecialEncounters_GetPlayerMap(&block_), 343u);
    EXPECT_EQ(SpecialEncounters_GetPreviousPlayerMap(&block_), 342u);
}

TEST_F(RoamingCreaturesTest, StepsAreMostlyToNeighboursAndRelocationsAvoidThePreviousMap)
{
    // Noting two maps makes 342 the previous one. SpecialEncounters_NotePlayerMap works here
    // although no roamer is active yet, unlike the Roamers_ version.
    SpecialEncounters_NotePlayerMap(&block_, 342);
    SpecialEncounters_NotePlayerMap(&block_, 343);
    Activate(0, 9); // neighbours 8, 10, 15
    u32 neighbourSteps = 0;
    constexpr int kRuns = 16000;
    for (int i = 0; i < kRuns; i++) {
        block_.roamerRoutes[0] = 9;
        Roamers_StepAll(&block_);
        ASSERT_NE(Map(0), 342u) << "the previous map is avoided";
        neighbourSteps += Route(0) == 8 || Route(0) == 10 || Route(0) == 15;
    }
    // 15 in 16 steps plus the jumps landing on a neighbour (3 in 27).
    const double share = static_cast<double>(neighbourSteps) / kRuns;
    // A jump from route 9 has 29 - 2 = 27 targets, without its own route and the avoided one. The
    // expected share is 0.9375 + 0.0069 = 0.9444, and over 16000 runs chance stays well inside
    // 0.01.
    EXPECT_NEAR(share, 15.0 / 16 + 3.0 / 27 / 16, 0.01);
    block_.roamerRoutes[0] = 9;
    Roamers_RelocateAll(&block_);
    EXPECT_NE(Map(0), 342u);
    EXPECT_NE(Route(0), 9u);
}

TEST(RoamersCreate, ASlotGetsItsKindANewCreaturesValuesAndARouteAwayFromThePreviousMap)
{
    test::TempDir dir;
    test::SpeciesFields fields;
    fields.baseStats = { 80, 50, 50, 50, 50, 50 };
    fields.growthRate = 1;
    test::WriteCreatureDataTree(fields);
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    // Must be set before the roamer is created, because the comparison creature below is built
    // with this same owner id.
    TrainerInfo_SetId(SaveData_GetTrainerInfo(save), 0x12345678);
    SpecialEncounters *block = SaveData_GetSpecialEncounters(save);
    SpecialEncounters_NotePlayerMap(block, 392);
    SpecialEncounters_NotePlayerMap(block, 343);
    Random_SetSeed(5);
    Roamers_Create(save, 3);
    const RoamerRecord *record = SpecialEncounters_GetRoamer(block, 3);
    EXPECT_EQ(record->species, 146);
    EXPECT_EQ(record->level, 60);
    EXPECT_EQ(record->active, 1);
    EXPECT_EQ(record->status, 0);
    // The same draws make the same creature for the player.
    Random_SetSeed(5);
    CreatureRecord same;
    // Matches only if Roamers_Create draws the creature's values before it draws the route; an
    // earlier extra draw would shift the personality and the IVs.
    Creature_Init(&same, 146, 60, CREATURE_IVS_RANDOM, 0, 0, CREATURE_OWNER_ID_GIVEN, 0x12345678);
    EXPECT_EQ(record->personality, Creature_GetValue(&same, CREATURE_VALUE_PERSONALITY, nullptr));
    EXPECT_EQ(record->ivWord, Creature_GetValue(&same, CREATURE_VALUE_IV_WORD, nullptr));
    EXPECT_EQ(record->hp, Creature_GetValue(&same, CREATURE_VALUE_MAX_HP, nullptr));
    EXPECT_GT(record->hp, 0);
    EXPECT_NE(Roamer_GetCurrentMap(block, 3), 392u) << "away from the previous map";
    EXPECT_EQ(record->mapId, Roamer_GetCurrentMap(block, 3));

    test::AssertCounter asserts;
    // Slot 6 is refused with an assert, and the loop below shows that slot 3 is still the only
    // active one.
    Roamers_Create(save, 6);
    EXPECT_EQ(asserts.count(), 1);
    for (u32 slot = 0; slot < ROAMER_SLOT_COUNT; slot++) {
        EXPECT_EQ(SpecialEncounters_IsRoamerActive(block, slot), slot == 3) << slot;
    }
}

} // namespace
