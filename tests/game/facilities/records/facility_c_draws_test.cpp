// Facility C's draws over a synthetic archive 180 (set id s holds species
// s + 1, of type (s + 1) % 17): classes by rank and type, trainer ids of a
// class with the mode-0 bosses, sets by rank or boss range of the chosen
// type away from the player's species, and the bounded scans of data
// without a fitting trainer or set.
#include "game/facilities/records/facility_c_draws.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/storage/party.h"
#include "game/system/frame/game_log.h"
#include "game/system/numbers/random.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/tower_archive_builder.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Draws trainer classes, trainer ids and sets from small made-up archives and checks them against
// tables and ranges. SetUp writes the archives, zeroes the log counter, hangs Count on the script
// log and seeds the generator, so a draw that gives up on unfit data shows in LogCount. The draws
// share one array with two slots per battle: the class draw writes at 2 * battle, then the id draw
// reads the classes there and puts trainer ids in their place. That order is needed, and the slots
// of earlier battles tell a draw what is already used.
u32 &LogCount()
{
    // The static goes out by reference, so the sink, a plain function without a context, and the
    // tests work on the same number.
    static u32 count;
    return count;
}

void Count(const char *)
{
    LogCount()++;
}

class FacilityCDrawsTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        test::WriteFacilityNamesAndSpecies();
        test::WriteDefaultTowerArchives();
        std::vector<test::Bytes> species;
        // Species s gets type s % 17 in both type slots, so species 5, 22 and 39 share type 5, and
        // set 21, which holds species 22, is a set of type 5.
        for (u32 s = 0; s < 495; ++s) {
            test::SpeciesFields fields;
            fields.types = { static_cast<u8>(s % 17), static_cast<u8>(s % 17) };
            species.push_back(test::SpeciesRecord(fields));
        }
        test::WriteGameArchive(2, species);
        // The counter is static and would otherwise carry the counts of the test before.
        LogCount() = 0;
        GameLog_SetSink(GAME_LOG_SCRIPT, Count);
        Random_SetSeed(5);
    }

    // The sink is not part of the fixture, so it is taken off here or later tests would go on
    // counting into LogCount.
    void TearDown() override { GameLog_SetSink(GAME_LOG_SCRIPT, nullptr); }

    test::TempDir dir_;
};

TEST_F(FacilityCDrawsTest, TablesByRankMenuAndTrainerId)
{
    // The ids sit at the steps of the table: 2 is still class 2 and 3 is class 3, and the classes
    // start again at 2 with id 160. The last trainer is 299, so 300 gives 0xFFFF.
    const struct {
        u16 id;
        u16 trainerClass;
    } classes[] = { { 0, 2 }, { 2, 2 }, { 3, 3 }, { 57, 11 }, { 152, 29 }, { 155, 29 }, { 159, 54 }, { 160, 2 },
        { 161, 2 }, { 162, 3 }, { 298, 85 }, { 299, 85 }, { 300, 0xFFFF } };
    for (const auto &c : classes) {
        EXPECT_EQ(FacilityC_GetTrainerClass(c.id), c.trainerClass) << c.id;
    }
    EXPECT_EQ(FacilityC_GetTypeFromMenu(0), 0u);
    EXPECT_EQ(FacilityC_GetTypeFromMenu(17), 254u);
    EXPECT_EQ(FacilityC_GetTypeFromMenu(200), FACILITY_C_NO_TYPE);
    EXPECT_EQ(FacilityC_GetIvsForRank(0), 8u);
    EXPECT_EQ(FacilityC_GetIvsForRank(9), 26u);
    // Ranks past 9 are held at 9, so 40 gives the same 26.
    EXPECT_EQ(FacilityC_GetIvsForRank(40), 26u);
    EXPECT_EQ(FacilityC_ClampRank(12), 9u);
}

TEST_F(FacilityCDrawsTest, LeadLevelTenthOfTheFirstEnteredSlot)
{
    Party party;
    Party_Init(&party);
    // Level 9 gives 9 / 10 = 0, the same result as an empty slot. Only the log tells the two
    // apart, which is why the test also wants exactly three entries.
    for (const u32 level : { 9u, 50u, 100u, 59u }) {
        CreatureRecord c;
        Creature_Clear(&c);
        Creature_SetValue(&c, CREATURE_VALUE_LEVEL, &level);
        ASSERT_EQ(Party_AddCreature(&party, &c), 1u);
    }
    const struct {
        u8 slot;
        u8 tenth;
    } cases[] = { { 0, 0 }, { 1, 5 }, { 2, 10 }, { 3, 5 }, { 4, 0 }, { 5, 0 }, { 255, 0 } };
    for (const auto &c : cases) {
        EXPECT_EQ(FacilityC_GetLeadLevelTenth(&party, c.slot), c.tenth) << int(c.slot);
    }
    EXPECT_EQ(LogCount(), 3u) << "each empty slot logged";
    EXPECT_EQ(FacilityC_GetLeadLevelTenth(nullptr, 0), 0u);
}

TEST_F(FacilityCDrawsTest, ClassesComeFromTheRankOrTheChosenType)
{
    const std::set<u16> rank3 { 32, 33, 81, 26, 19, 80, 58, 85 };
    const std::set<u16> menu9 { 30 };
    std::set<u16> seen;
    for (int i = 0; i < 400; ++i) {
        // Battle 2 owns slots 2 * 2 and 2 * 2 + 1, so ids[4] and ids[5] are written and ids[0] has
        // to keep its zero.
        u16 ids[6] {};
        FacilityC_DrawTrainerClasses(9, 2, 3, 2, ids);
        for (u32 k = 4; k < 6; ++k) {
            EXPECT_TRUE(rank3.count(ids[k]) != 0 || menu9.count(ids[k]) != 0) << ids[k];
            seen.insert(ids[k]);
        }
        EXPECT_EQ(ids[0], 0u) << "other battles untouched";
    }
    // Eight classes of the rank and the one of menu entry 9 make nine, and the 800 draws have to
    // meet each of them.
    EXPECT_EQ(seen.size(), 9u);
}

TEST_F(FacilityCDrawsTest, BossesMeetBattlesFiftyAndOneHundredSeventyOfModeZero)
{
    // With ten battles to a round, counted from 0, 4 * 10 + 9 = 49 is the fiftieth battle and 16 *
    // 10 + 9 = 169 the one hundred seventieth. The last three rows change the mode, the battle or
    // the round and get ordinary ids below 300.
    const struct {
        u8 mode;
        int roundCount;
        u8 battle;
        u16 boss;
    } cases[] = { { 0, 4, 9, 307 }, { 0, 16, 9, 308 }, { 1, 4, 9, 0 }, { 0, 4, 8, 0 }, { 0, 3, 9, 0 } };
    for (const auto &c : cases) {
        u16 ids[20] {};
        FacilityC_DrawTrainerClasses(0, 2, 2, c.battle, ids);
        FacilityC_DrawTrainerIds(c.mode, 2, c.roundCount, 2, c.battle, ids);
        if (c.boss != 0) {
            EXPECT_EQ(ids[2 * c.battle], c.boss);
        } else {
            EXPECT_LT(ids[2 * c.battle], 300u);
            EXPECT_LT(ids[2 * c.battle + 1], 300u);
        }
    }
}

TEST_F(FacilityCDrawsTest, TrainerIdsHaveTheirClassAndNeverRepeat)
{
    u16 ids[14] {};
    for (u8 battle = 0; battle < 7; ++battle) {
        FacilityC_DrawTrainerClasses(3, 2, 5, battle, ids);
        // Copied before the id draw, which overwrites these two slots with trainer ids.
        const u16 classes[2] = { ids[2 * battle], ids[2 * battle + 1] };
        FacilityC_DrawTrainerIds(1, 2, 0, 5, battle, ids);
        const std::set<u16> rank5 { 4, 5, 16, 17, 34, 35, 57, 52 };
        for (u32 k = 0; k < 2; ++k) {
            const u16 c = FacilityC_GetTrainerClass(ids[2 * battle + k]);
            // A class replaced during the scan is one of the rank's.
            EXPECT_TRUE(c == classes[k] || rank5.count(c) != 0) << ids[2 * battle + k];
        }
    }
    EXPECT_EQ(std::set<u16>(std::begin(ids), std::end(ids)).size(), 14u);
    // Class 22 of rank 0 has ids 54-56 only: the fourth draw replaces it.
    u16 many[8] {};
    for (u8 battle = 0; battle < 4; ++battle) {
        // The class is put in by hand instead of by the class draw, and with one trainer per
        // battle only the even slots are used.
        many[2 * battle] = 22;
        FacilityC_DrawTrainerIds(1, 1, 0, 0, battle, many);
    }
    std::set<u16> seen;
    for (u8 battle = 0; battle < 4; ++battle) {
        seen.insert(many[2 * battle]);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(FacilityC_GetTrainerClass(many[0]), 22u);
}

TEST_F(FacilityCDrawsTest, AClassNoFreeTrainerHasEndsTheScanBounded)
{
    // 512 slots of a class no trainer has: any free trainer is taken until
    // all 300 are used, then repeats stand.
    std::vector<u16> ids(512, 0);
    for (u32 b = 0; b < 256; ++b) {
        ids[2 * b] = 999;
        ids[2 * b + 1] = 999;
        FacilityC_DrawTrainerIds(1, 2, 0, 0, static_cast<u8>(b), ids.data());
    }
    // Two ids per battle fill the array in order, so the first 150 battles have to use each of the
    // 300 trainers once, and the other 212 slots can only repeat.
    EXPECT_EQ(std::set<u16>(ids.begin(), ids.begin() + 300).size(), 300u);
    EXPECT_EQ(std::set<u16>(ids.begin(), ids.end()).size(), 300u);
    EXPECT_GT(LogCount(), 0u);
}

TEST_F(FacilityCDrawsTest, SetsFollowTheRangeTheTypeAndAvoidTheSpecies)
{
    // Rank 30 has the range of rank 9. The avoided species 22 is itself of type 5 (22 % 17 = 5)
    // and sits in set 21, inside the ranges of ranks 0 and 4, so there the rule takes away a set
    // that would otherwise fit.
    const struct {
        u8 rank;
        u16 lo, hi;
    } ranks[] = { { 0, 1, 154 }, { 4, 1, 270 }, { 5, 155, 375 }, { 9, 271, 477 }, { 30, 271, 477 } };
    for (const auto &r : ranks) {
        for (int i = 0; i < 30; ++i) {
            u16 sets[2] {};
            FacilityC_DrawOpponentSet(2, 5, r.rank, 0, 22, sets, FACILITY_C_ORDINARY);
            for (u16 s : sets) {
                EXPECT_GE(s, r.lo);
                EXPECT_LE(s, r.hi);
                EXPECT_EQ((s + 1) % 17, 5u) << "set " << s << " is of the type";
                EXPECT_NE(s + 1, 22) << "the avoided species";
            }
            EXPECT_NE(sets[0], sets[1]);
        }
    }
    // Boss 308 draws from 376-477 whatever the player's creature; 307 by the
    // range holding the player's species (species 200 is set 199).
    for (int i = 0; i < 30; ++i) {
        u16 sets[2] {};
        FacilityC_DrawOpponentSet(1, 0, 0, 0, 3, sets, FACILITY_C_BOSS_LAST_RANGE);
        EXPECT_GE(sets[0], 376u);
        // The player's species does two things here: it picks the range 155-270 and it is avoided
        // within it.
        FacilityC_DrawOpponentSet(1, 0, 0, 0, 200, sets, FACILITY_C_BOSS_BY_SPECIES);
        EXPECT_GE(sets[0], 155u);
        EXPECT_LE(sets[0], 270u);
        EXPECT_NE(sets[0], 199u);
        FacilityC_DrawOpponentSet(1, 0, 0, 0, 2000, sets, FACILITY_C_BOSS_BY_SPECIES);
        EXPECT_GE(sets[0], 376u) << "a species in no set takes the last range";
    }
}

TEST_F(FacilityCDrawsTest, EarlierSetsComeAgainOnlyAfterTheScanWrapped)
{
    // Rank 0 of type 5 holds 9 sets (s + 1 = 5 mod 17, s in 1..154).
    std::vector<u16> sets(40, 0);
    std::vector<u16> order;
    // The nine are 4, 21, 38 and so on up to 140. The avoided species is 0, which no set holds, so
    // all nine stay open.
    for (u8 battle = 0; battle < 9; ++battle) {
        FacilityC_DrawOpponentSet(1, 5, 0, battle, 0, sets.data(), FACILITY_C_ORDINARY);
        order.push_back(sets[2 * battle]);
    }
    EXPECT_EQ(std::set<u16>(order.begin(), order.end()).size(), 9u) << "no repeat before wrapping";
    // With nine sets used the tenth battle has to repeat one. Its slot is 2 * 9 = 18, and battle 8
    // wrote slot 16.
    FacilityC_DrawOpponentSet(1, 5, 0, 9, 0, sets.data(), FACILITY_C_ORDINARY);
    EXPECT_NE(sets[18], sets[16]) << "after wrapping only the previous battle's set is avoided";
}

TEST_F(FacilityCDrawsTest, ARangeWithoutAFittingSetEndsItsScanLogged)
{
    const struct {
        u8 typeId;
        u16 avoid;
        const char *what;
    } cases[] = { { 200, 0, "no set of the type" }, { 5, 0, "the type's sets all taken" } };
    for (const auto &c : cases) {
        // Twelve battles fill slots 0 to 23; the rest keep 0 and pass the upper bound below.
        std::vector<u16> sets(40, 0);
        LogCount() = 0;
        for (u8 battle = 0; battle < 12; ++battle) {
            FacilityC_DrawOpponentSet(2, c.typeId, 0, battle, c.avoid, sets.data(), FACILITY_C_ORDINARY);
        }
        for (u16 s : sets) {
            EXPECT_LE(s, 154u) << c.what;
        }
        // Type 5 has to repeat its nine sets over 24 draws but still has sets to give, so a log
        // entry is demanded only for the type that has none.
        if (c.typeId == 200) {
            EXPECT_GT(LogCount(), 0u) << c.what;
        }
    }
    test::WriteGameArchive(180, {});
    u16 sets[2] {};
    LogCount() = 0;
    FacilityC_DrawOpponentSet(2, 5, 0, 0, 0, sets, FACILITY_C_ORDINARY);
    EXPECT_GT(LogCount(), 0u) << "an empty archive";
}

TEST_F(FacilityCDrawsTest, OpponentCreaturesTakeRankOrBossIvsAndShinyIsAvoided)
{
    const u16 sets[2] = { 10, 11 };
    FacilityCreature creatures[2];
    // Rank 3 gives 14 in the lowest five bits of ivs, the first of the packed values. Trainer id
    // 308 gives 31 at the same rank.
    EXPECT_EQ(FacilityC_BuildOpponentCreature(creatures, 3, 50, sets, 2, 0, FACILITY_C_SET_ARCHIVE), 2);
    EXPECT_EQ(creatures[0].ivs & 0x1F, 14u);
    EXPECT_EQ(FacilityCreature_GetSpecies(&creatures[1]), 12u);
    FacilityC_BuildOpponentCreature(creatures, 3, 308, sets, 1, 0, FACILITY_C_SET_ARCHIVE);
    EXPECT_EQ(creatures[0].ivs & 0x1F, 31u);
    // Owner 0: personality 250,026 is shiny (both halves below 8 apart).
    FacilityCreature c {};
    c.ownerId = 0;
    c.personality = 1;
    ASSERT_EQ(FacilityC_AvoidShiny(&c), 0u);
    EXPECT_EQ(c.personality, 250'026u);
    // The nature is the personality modulo 25. The step from 1 to 250,026 is 250,025 = 25 *
    // 10,001, a multiple of 25, so the remainder stays 1.
    const u32 nature = c.personality % 25;
    EXPECT_EQ(FacilityC_AvoidShiny(&c), 1u) << "back to 1, shiny for owner 0";
    EXPECT_EQ(c.personality % 25, nature);
}

} // namespace
