// The opponent draws: trainer ids by round with bosses and no repeats,
// sets without repeated species or items and away from the other side's,
// facility F's item-less pairs, fixed items and older data set, and the
// bounds that end draws on data that cannot fit.
#include "game/facilities/records/facility_opponents.h"
#include "game/system/files/archive.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "support/creature_data_tree.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/tower_archive_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using test::TowerSetFields;
using test::TowerTrainerFields;

// Exercises the trainer, set and party draws of facilities B, D, E and F on archives whose species
// and items are numbered so that a set id can be worked out from them. SetUp writes default
// archives; a test with special data writes over them before it loads a trainer. Two sources of
// chance are kept apart: the global generator, seeded in SetUp, and facility F's own sequence,
// whose state is the fixture's fState_. A draw that cannot keep its rules shows it in its return
// value or in the log count.
constexpr u32 kHeap = HEAP_ID_SYSTEM;

u32 &LogCount()
{
    static u32 count;
    return count;
}

// The text is ignored: the tests ask whether something was logged, not what.
void Count(const char *)
{
    LogCount()++;
}

// Facility F's sequence outside mode 6.
u16 StepF(void *context)
{
    // The state lives in the caller's memory, so setting it back replays the sequence.
    auto *state = static_cast<u32 *>(context);
    *state = *state * 48'828'125u + 1;
    // The quotient can pass 16 bits: a state of 4,294,967,295 gives 65,537, which the cast turns
    // into 1.
    return static_cast<u16>(*state / 65'535);
}

class FacilityOpponentsTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        test::WriteCreatureKindArchives({});
        test::WriteFacilityNamesAndSpecies();
        test::WriteDefaultTowerArchives();
        LogCount() = 0;
        GameLog_SetSink(GAME_LOG_SCRIPT, Count);
        // The fixed seed gives the tests that count over thousands of draws the same outcome on
        // each run.
        Random_SetSeed(77);
    }

    void TearDown() override { GameLog_SetSink(GAME_LOG_SCRIPT, nullptr); }

    // The returned block comes from kHeap and belongs to the caller, who ends it with Heap_Free;
    // the trainer header goes into a local and is dropped.
    FacilityTrainerData *Load(u16 id, u32 archive = 178)
    {
        FacilityTrainer trainer;
        return FacilityTrainer_Load(&trainer, id, kHeap, archive);
    }

    // The result points at fState_ and does not copy it, so several draws go on in one sequence.
    // One flag picks both archives, which keeps a trainer's set ids with the set data they index.
    FacilityFDraw Draw(bool current = true)
    {
        return { { StepF, &fState_ }, FacilityF_GetTrainerArchive(current), FacilityF_GetCreatureArchive(current) };
    }

    u32 fState_ = 0x1234;
    test::TempDir dir_;
};

TEST_F(FacilityOpponentsTest, BossesMeetModeZeroAtTheirDrawIndexesOnly)
{
    const struct {
        FacilityKind kind;
        u16 first;
        u16 second;
    } kinds[] = { { FACILITY_KIND_B, 309, 310 }, { FACILITY_KIND_D, 313, 314 }, { FACILITY_KIND_E, 311, 312 } };
    // With seven battles to a round, round 2 index 6 and round 1 index 13 are the same battle: 2 *
    // 7 + 6 = 1 * 7 + 13 = 20, the twenty-first. Likewise 6 * 7 + 6 = 5 * 7 + 13 = 48 is the
    // forty-ninth, with the second boss. The last four rows are near misses.
    const struct {
        int index;
        u32 round;
        int boss; // 1 first, 2 second
    } draws[] = { { 6, 2, 1 }, { 6, 6, 2 }, { 13, 1, 1 }, { 13, 5, 2 }, { 6, 1, 0 }, { 13, 2, 0 }, { 5, 2, 0 },
        { 0, 3, 0 } };
    for (const auto &k : kinds) {
        for (const auto &d : draws) {
            for (u8 mode : { 0, 1, 2, 3 }) {
                const u16 id = Facility_DrawTrainerId(k.kind, mode, d.round, d.index);
                const int expected = mode == 0 ? d.boss : 0;
                if (expected == 1) {
                    EXPECT_EQ(id, k.first);
                } else if (expected == 2) {
                    EXPECT_EQ(id, k.second);
                } else {
                    EXPECT_LT(id, 300u) << "kind " << int(k.kind) << " mode " << int(mode) << " index " << d.index;
                }
            }
        }
    }
}

TEST_F(FacilityOpponentsTest, RowsByRoundNeverDrawTheirUpperBoundAndRoundsPastSevenUseRowSeven)
{
    // Both upper bounds are one past the last id: round 3 gives 120 to 158 in ordinary draws and
    // 160 to 178 in boss draws.
    const struct {
        u32 round;
        u16 lo, hi, bossLo, bossHi;
    } rows[] = { { 0, 0, 99, 100, 119 }, { 1, 80, 119, 120, 139 }, { 3, 120, 159, 160, 179 },
        { 6, 180, 219, 220, 239 }, { 7, 200, 299, 200, 299 }, { 8, 200, 299, 200, 299 },
        { 1000, 200, 299, 200, 299 } };
    for (const auto &r : rows) {
        std::set<u16> seen;
        std::set<u16> seenBoss;
        // n % 6 gives the ordinary indexes 0 to 5, while 6 and 13 use the boss columns. Mode 1
        // keeps the fixed bosses out, which would fall outside the rows. The widest row has 99
        // ids, so 4000 draws can be expected to meet each one, as the size check demands.
        for (int n = 0; n < 4000; ++n) {
            seen.insert(Facility_DrawTrainerId(FACILITY_KIND_D, 1, r.round, n % 6));
            seenBoss.insert(Facility_DrawTrainerId(FACILITY_KIND_D, 1, r.round, n % 2 == 0 ? 6 : 13));
        }
        EXPECT_EQ(*seen.begin(), r.lo) << r.round;
        EXPECT_EQ(*seen.rbegin(), r.hi - 1) << r.round;
        EXPECT_EQ(seen.size(), r.hi - r.lo) << r.round;
        EXPECT_EQ(*seenBoss.begin(), r.bossLo) << r.round;
        EXPECT_EQ(*seenBoss.rbegin(), r.bossHi - 1) << r.round;
    }
}

TEST_F(FacilityOpponentsTest, FourteenDistinctIdsComeBackInEveryRound)
{
    for (FacilityKind kind : { FACILITY_KIND_B, FACILITY_KIND_D, FACILITY_KIND_E }) {
        for (u32 round : { 0u, 1u, 2u, 5u, 6u, 7u, 40u }) {
            // In mode 0 the rounds 1, 2, 5 and 6 put a fixed boss into the list, round 1 at index
            // 13 and round 2 at index 6, so bosses are covered along with ordinary ids.
            for (u8 mode : { 0, 2 }) {
                u16 ids[FACILITY_TRAINER_DRAWS];
                Facility_DrawTrainerIds(kind, mode, round, ids, FACILITY_TRAINER_DRAWS);
                EXPECT_EQ(std::set<u16>(std::begin(ids), std::end(ids)).size(), FACILITY_TRAINER_DRAWS)
                    << int(kind) << " round " << round;
            }
        }
    }
}

TEST_F(FacilityOpponentsTest, DrawnSetsNeverShareSpeciesOrItemAndNoItemCountsAsOne)
{
    // Sets 0-3 share species 7; sets 4-7 all lack an item; 8-11 are plain.
    std::vector<TowerSetFields> sets(12);
    for (u16 i = 0; i < 12; ++i) {
        sets[i].species = i < 4 ? 7 : static_cast<u16>(20 + i);
        sets[i].item = i >= 4 && i < 8 ? 0 : static_cast<u16>(100 + i);
    }
    test::WriteTowerArchives({ { .setIds = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } } }, sets);
    FacilityTrainerData *t = Load(0);
    ASSERT_NE(t, nullptr);
    // At most one of sets 0-3 can be taken because of the species and at most one of 4-7 because
    // of the missing item. Six sets therefore need one from each group and all of 8-11, the
    // largest party this data allows.
    for (int round = 0; round < 40; ++round) {
        u16 out[6];
        EXPECT_EQ(FacilityTrainer_DrawSets(t, nullptr, nullptr, 0, 6, out), 0u);
        std::set<u16> species;
        std::set<u16> items;
        for (u16 s : out) {
            species.insert(sets[s].species);
            items.insert(sets[s].item);
        }
        EXPECT_EQ(species.size(), 6u);
        EXPECT_EQ(items.size(), 6u);
    }
    Heap_Free(t);
}

TEST_F(FacilityOpponentsTest, FiftyExclusionClashesDropTheListsAndReportIt)
{
    // Every set but 5 meets an excluded species or item.
    std::vector<TowerSetFields> sets(6);
    for (u16 i = 0; i < 6; ++i) {
        sets[i].species = static_cast<u16>(30 + i);
        sets[i].item = static_cast<u16>(60 + i);
    }
    test::WriteTowerArchives({ { .setIds = { 0, 1, 2, 3, 4, 5 } } }, sets);
    FacilityTrainerData *t = Load(0);
    // Species 30 to 32 rule out sets 0 to 2, and items 63 and 64 rule out sets 3 and 4. The zeros
    // fill up the lists and match no set here.
    const u16 exclSpecies[6] = { 30, 31, 32, 0, 0, 0 };
    const u16 exclItems[6] = { 63, 64, 0, 0, 0, 0 };
    u16 one[1];
    int clean = 0;
    for (int i = 0; i < 20; ++i) {
        // A pick meets set 5 with a chance of 1 in 6, so fifty clashes in a row come about once in
        // 9,000 draws. The check asks for some clean draws, not for twenty.
        clean += FacilityTrainer_DrawSets(t, exclSpecies, exclItems, 6, 1, one) == 0 ? 1 : 0;
    }
    EXPECT_GT(clean, 0) << "one fitting set is mostly found before 50 clashes";
    u16 three[3];
    // Once set 5 is taken nothing else fits, so the clashes run out and the result is 1. Dropping
    // the lists does not drop the rule inside the party: the three sets still differ.
    EXPECT_EQ(FacilityTrainer_DrawSets(t, exclSpecies, exclItems, 6, 3, three), 1u)
        << "three sets cannot avoid the lists";
    EXPECT_EQ(std::set<u16>(std::begin(three), std::end(three)).size(), 3u);
    Heap_Free(t);
}

TEST_F(FacilityOpponentsTest, HostileTrainersEndTheirDrawsLogged)
{
    std::vector<TowerSetFields> sets(4);
    // One species for all four sets means that no two can stand together, whatever their items.
    for (u16 i = 0; i < 4; ++i) {
        sets[i].species = 60;
        sets[i].item = static_cast<u16>(i);
    }
    test::WriteTowerArchives({ { .setIds = {} }, { .setIds = { 0, 1, 2, 3 } }, { .setIds = { 900, 901 } },
                                 { .setIds = { 0, 1 }, .statedCount = 60 } },
        sets);
    const struct {
        u16 trainer;
        int n;
        const char *what;
    } cases[] = { { 0, 3, "no sets" }, { 1, 3, "one species only" }, { 2, 2, "ids past the archive" },
        { 3, 6, "stated count past the member" }, { 1, 9, "more than six asked" } };
    for (const auto &c : cases) {
        FacilityTrainerData *t = Load(c.trainer);
        ASSERT_NE(t, nullptr) << c.what;
        LogCount() = 0;
        // Filled with 1, a valid set id, so places the draw leaves alone pass the check for ids
        // below 4. The last row asks for nine sets where out has six places, so the draw has to
        // limit the number itself.
        u16 out[6] { 1, 1, 1, 1, 1, 1 };
        FacilityTrainer_DrawSets(t, nullptr, nullptr, 0, c.n, out);
        EXPECT_GT(LogCount(), 0u) << c.what;
        for (u16 s : out) {
            EXPECT_LT(s, 4u) << c.what;
        }
        FacilityCreature creatures[4];
        LogCount() = 0;
        // The same trainer goes through facility F's draw. The rows asking for six and nine ask
        // for five creatures here, one more than a party of four.
        const FacilityFDraw draw = Draw();
        FacilityF_DrawParty(&draw, t, 150, creatures, static_cast<u8>(std::min(c.n, 5)), nullptr, nullptr, nullptr,
            kHeap);
        EXPECT_GT(LogCount(), 0u) << c.what;
        Heap_Free(t);
    }
    // Without a trainer the result is 0, as for a draw that kept its rules, so 0 alone does not
    // prove that sets were written.
    EXPECT_EQ(FacilityTrainer_DrawSets(nullptr, nullptr, nullptr, 0, 2, std::array<u16, 2> {}.data()), 0u);
}

TEST_F(FacilityOpponentsTest, FacilityFLetsItemlessSetsStandTogetherAndFixesItemsAfterFiftyClashes)
{
    std::vector<TowerSetFields> sets(4);
    for (u16 i = 0; i < 4; ++i) {
        // The item is left at its default, none. Under the rule of the other facilities, where no
        // item counts as an item, only one of these sets could be taken.
        sets[i].species = static_cast<u16>(40 + i);
    }
    test::WriteTowerArchives({ { .setIds = { 0, 1, 2, 3 } } }, sets);
    FacilityTrainerData *t = Load(0);
    FacilityCreature creatures[4];
    // Receives the owner id shared by the party and, place by place, the personalities and set
    // ids, which are compared with the creatures below.
    FacilityFDrawRecord record {};
    const FacilityFDraw draw = Draw();
    EXPECT_EQ(FacilityF_DrawParty(&draw, t, 150, creatures, 4, nullptr, nullptr, &record, kHeap), 0u);
    std::set<u32> species;
    for (const FacilityCreature &c : creatures) {
        EXPECT_EQ(c.item, 0u) << "no item clashes with no item";
        species.insert(FacilityCreature_GetSpecies(&c));
        EXPECT_EQ(c.ownerId, record.ownerId);
        EXPECT_EQ(c.ivs & 0x1F, FacilityF_GetIvsForTrainer(150));
    }
    EXPECT_EQ(species.size(), 4u);
    EXPECT_EQ(record.personalities[1], creatures[1].personality);
    EXPECT_EQ(sets[record.setIds[0]].species, FacilityCreature_GetSpecies(&creatures[0]));
    Heap_Free(t);

    // With item 44 on all four sets the second pick can only clash. After fifty clashes the item
    // rule is given up and the items go by place instead: 213 for the first creature, then 157,
    // 234 and 217. The result 1 reports this.
    for (TowerSetFields &s : sets) {
        s.item = 44;
    }
    test::WriteTowerArchives({ { .setIds = { 0, 1, 2, 3 } } }, sets);
    t = Load(0);
    const u16 fixed[4] = { 213, 157, 234, 217 };
    EXPECT_EQ(FacilityF_DrawParty(&draw, t, 150, creatures, 4, nullptr, nullptr, nullptr, kHeap), 1u);
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(creatures[i].item, fixed[i]) << i;
    }
    Heap_Free(t);
}

TEST_F(FacilityOpponentsTest, FacilityFDrawsFromTheOlderDataSetWhenAsked)
{
    // The builder's older data is the current with species + 100.
    for (bool current : { true, false }) {
        // Zeroed so that the fourth creature, which is not asked for, can be seen to stay
        // untouched.
        FacilityOpponent block {};
        const FacilityFDraw draw = Draw(current);
        FacilityF_LoadTrainerAndParty(&draw, &block, 12, 3, nullptr, nullptr, nullptr, kHeap);
        for (u32 k = 0; k < 3; ++k) {
            const u32 species = FacilityCreature_GetSpecies(&block.creatures[k]);
            EXPECT_EQ(species > 100, !current) << species;
        }
        EXPECT_EQ(block.trainer.trainerId, 12u);
        EXPECT_EQ(block.creatures[3].speciesForm, 0u) << "three asked";
    }
    EXPECT_EQ(FacilityF_GetTrainerArchive(false), 134u);
    EXPECT_EQ(FacilityF_GetCreatureArchive(false), 135u);
    // Older sets cut short or missing: the creatures stay empty, logged.
    test::WriteFacilitySetArchive(135, std::vector<TowerSetFields>(10, TowerSetFields { .length = 15 }));
    // The writes add up: the short sets in 135 stay for both passes, and the second also empties
    // 134, the trainers' archive. This is why true comes first.
    for (bool present : { true, false }) {
        if (!present) {
            test::WriteGameArchive(134, {});
        }
        FacilityOpponent block {};
        LogCount() = 0;
        const FacilityFDraw draw = Draw(false);
        FacilityF_LoadTrainerAndParty(&draw, &block, 12, 3, nullptr, nullptr, nullptr, kHeap);
        EXPECT_EQ(block.creatures[0].speciesForm, 0u) << present;
        EXPECT_GT(LogCount(), 0u) << present;
    }
}

TEST_F(FacilityOpponentsTest, FacilityFDrawsOnlyFromItsOwnSequence)
{
    const FacilityFDraw draw = Draw();
    // Neither block is initialised, so the comparison of whole blocks also relies on the load
    // writing all of it; four creatures are asked for to fill the party.
    FacilityOpponent first;
    FacilityOpponent second;
    const u32 start = fState_;
    Random_SetSeed(1);
    FacilityF_LoadTrainerAndParty(&draw, &first, 40, 4, nullptr, nullptr, nullptr, kHeap);
    // The next number after seed 1 and a load. Seed 1 without a load has to give the same number
    // at the end, which shows that the load took nothing from the global generator.
    const u32 global = Random_Next();
    // Facility F's state is set back while the global seed changes from 1 to 999, so equal blocks
    // can come only from the former.
    fState_ = start;
    Random_SetSeed(999);
    FacilityF_LoadTrainerAndParty(&draw, &second, 40, 4, nullptr, nullptr, nullptr, kHeap);
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0) << "the global generator plays no part";
    Random_SetSeed(1);
    EXPECT_EQ(Random_Next(), global) << "and is left alone";
}

// 951 sets of species and item id + 1, so only the row limits a draw.
void WriteDistinctSets()
{
    // The rows reach up to set 950 and hi itself can be drawn, so ids 0 to 950 have to exist.
    std::vector<TowerSetFields> sets(951);
    for (u16 i = 0; i < sets.size(); ++i) {
        sets[i].species = static_cast<u16>(i + 1);
        sets[i].item = static_cast<u16>(i + 1);
    }
    test::WriteFacilitySetArchive(179, sets);
}

TEST_F(FacilityOpponentsTest, FacilityBRowsFollowTrainerIdsAndRounds)
{
    // Trainer 99 still has the first row and 100 the next. In level mode 0, 309 and 310 share the
    // sets 351-486 but differ in iv, 12 against 31. An id far past the trainers, such as 5000,
    // still gets a row.
    const struct {
        int trainerId;
        int levelMode;
        u16 lo, hi;
        u8 iv;
    } opponents[] = { { 0, 0, 1, 150, 0 }, { 99, 0, 1, 150, 0 }, { 100, 0, 151, 250, 4 }, { 299, 0, 351, 950, 31 },
        { 309, 0, 351, 486, 12 }, { 310, 0, 351, 486, 31 }, { 311, 0, 351, 486, 31 }, { 5000, 1, 759, 950, 31 },
        { 140, 1, 759, 894, 12 }, { 309, 1, 759, 950, 12 } };
    for (const auto &o : opponents) {
        const FacilityBSetRow *row = FacilityB_GetOpponentSetRange(o.trainerId, o.levelMode);
        EXPECT_EQ(row->lo, o.lo) << o.trainerId;
        EXPECT_EQ(row->hi, o.hi) << o.trainerId;
        EXPECT_EQ(row->iv, o.iv) << o.trainerId;
    }
    // Rounds outside the table give a row as well: 8 has the range of 7, and -3 in level mode 1
    // gives 351-486.
    const struct {
        int round;
        int levelMode;
        u16 lo, hi;
    } rentals[] = { { 0, 0, 1, 150 }, { 7, 0, 351, 950 }, { 8, 0, 351, 950 }, { 900, 1, 351, 950 },
        { 4, 1, 623, 950 }, { -3, 1, 351, 486 } };
    for (const auto &r : rentals) {
        const FacilityBSetRow *row = FacilityB_GetRentalSetRange(r.round, r.levelMode);
        EXPECT_EQ(row->lo, r.lo) << r.round;
        EXPECT_EQ(row->hi, r.hi) << r.round;
    }
}

TEST_F(FacilityOpponentsTest, FacilityBBoostMovesTheLastDrawsToTheNextRow)
{
    // The counts follow boost / 7, held at 5: 13 gives 1, 14 gives 2, 35 and 9999 both give 5. At
    // least one of the six draws therefore stays in its own row.
    const struct {
        u16 boost;
        u32 boosted;
    } boosts[] = { { 0, 0 }, { 1, 0 }, { 6, 0 }, { 7, 1 }, { 13, 1 }, { 14, 2 }, { 34, 4 }, { 35, 5 },
        { 9999, 5 } };
    WriteDistinctSets();
    const FacilityBSetRow *row = FacilityB_GetRentalSetRange(0, 0);
    for (const auto &b : boosts) {
        EXPECT_EQ(FacilityB_GetBoostedDraws(b.boost), b.boosted) << b.boost;
        u16 sets[6];
        u8 ivs[6];
        EXPECT_EQ(FacilityB_DrawSets(nullptr, nullptr, 0, 6, sets, row, b.boost, ivs), 0u);
        for (u32 p = 0; p < 6; ++p) {
            // Boosted draws are the last ones. With boost 14 there are two, so positions 4 and 5
            // (6 - 2 = 4) come from 151-250 with iv 4 and positions 0 to 3 from 1-150 with iv 0.
            const bool next = p >= 6 - b.boosted;
            EXPECT_GE(sets[p], next ? 151u : 1u) << b.boost << " position " << p;
            EXPECT_LE(sets[p], next ? 250u : 150u) << b.boost << " position " << p;
            EXPECT_EQ(ivs[p], next ? 4u : 0u) << b.boost << " position " << p;
        }
    }
    // A row without use-next keeps every draw.
    u16 sets[6];
    u8 ivs[6];
    FacilityB_DrawSets(nullptr, nullptr, 0, 6, sets, FacilityB_GetRentalSetRange(7, 0), 35, ivs);
    for (u16 s : sets) {
        EXPECT_GE(s, 351u);
    }
}

TEST_F(FacilityOpponentsTest, FacilityBDrawsBothEndsKeepsExclusionsAndStaysDistinct)
{
    WriteDistinctSets();
    const FacilityBSetRow *row = FacilityB_GetRentalSetRange(0, 0);
    // One set per call, so no rule between sets narrows the choice, and 3000 draws over 150 ids
    // have to meet both ends.
    std::set<u16> seen;
    for (int i = 0; i < 3000; ++i) {
        u16 set;
        u8 iv;
        FacilityB_DrawSets(nullptr, nullptr, 0, 1, &set, row, 0, &iv);
        seen.insert(set);
    }
    EXPECT_EQ(*seen.begin(), 1u);
    EXPECT_EQ(*seen.rbegin(), 150u) << "hi is drawn too";
    // Twelve exclusions, as a linked round's two sides give.
    u16 exclSpecies[12];
    u16 exclItems[12];
    for (u16 i = 0; i < 12; ++i) {
        // Set s has species and item s + 1, so species 1 to 12 close sets 0 to 11 and items 21 to
        // 32 close sets 20 to 31. Of the row's 150 sets 127 stay open, enough for six without
        // dropping the lists.
        exclSpecies[i] = static_cast<u16>(1 + i);
        exclItems[i] = static_cast<u16>(21 + i);
    }
    for (int round = 0; round < 50; ++round) {
        u16 sets[6];
        u8 ivs[6];
        FacilityB_DrawSets(exclSpecies, exclItems, 12, 6, sets, row, 0, ivs);
        EXPECT_EQ(std::set<u16>(std::begin(sets), std::end(sets)).size(), 6u);
        for (u16 s : sets) {
            EXPECT_TRUE(s >= 12 && (s < 20 || s > 31)) << "set " << s << " is species and item " << s + 1;
        }
    }
}

TEST_F(FacilityOpponentsTest, FacilityBDrawOnUnfitDataEndsLogged)
{
    // Every set of row 0 has species 3; sets past 100 are missing.
    test::WriteFacilitySetArchive(179, std::vector<TowerSetFields>(100, TowerSetFields { .species = 3 }));
    u16 sets[6];
    u8 ivs[6];
    LogCount() = 0;
    // After one set each further pick clashes on the species, and ids 100 to 150 cannot be read.
    // The draw has to end by its own bound, and the ids it leaves still lie within the row.
    FacilityB_DrawSets(nullptr, nullptr, 0, 6, sets, FacilityB_GetRentalSetRange(0, 0), 0, ivs);
    EXPECT_GT(LogCount(), 0u);
    for (u16 s : sets) {
        EXPECT_LE(s, 150u);
    }
    LogCount() = 0;
    FacilityB_DrawSets(nullptr, nullptr, 0, 2, sets, FacilityB_GetRentalSetRange(3, 0), 0, ivs);
    EXPECT_GT(LogCount(), 0u) << "no readable set in 351-486";
    // Without a row nothing is drawn and the result is 0.
    EXPECT_EQ(FacilityB_DrawSets(nullptr, nullptr, 0, 2, sets, nullptr, 0, ivs), 0u);
}

TEST_F(FacilityOpponentsTest, BuiltInOpponentsTakeTheirRowsPoolCreaturesAndDefaultNames)
{
    // Bank 22 gives the default trainer name and bank 412 the nicknames. Its 400 equal entries
    // cover the species 300 and 305 that the test meets.
    test::WriteMessageArchive(Archive_GetPath(26),
        { { 22, test::BuildMessageBank({ test::GameText("MALE"), test::GameText("FEMALE") }, 0x1111) },
            { 412, test::BuildMessageBank(std::vector<test::Codes>(400, test::GameText("KIND")), 0x3333) } });
    FacilityOpponent block;
    FacilityF_LoadBuiltInOpponent(&block, 2, kHeap);
    EXPECT_EQ(block.trainer.trainerId, FACILITY_BUILT_IN_TRAINER_ID);
    EXPECT_EQ(block.trainer.trainerClass, 11u);
    EXPECT_EQ(block.trainer.extra, 9u);
    EXPECT_EQ(block.trainer.intro.values[0], 6u);
    EXPECT_EQ(block.trainer.win.values[0], 1u);
    EXPECT_EQ(block.trainer.lose.kind, 0xFFFFu);
    EXPECT_EQ(block.trainer.name[0], test::GameText("MALE")[0]);
    // MALE has four codes, so index 4 holds the 0xFFFF that ends a text.
    EXPECT_EQ(block.trainer.name[4], 0xFFFFu);
    EXPECT_EQ(std::memcmp(&block.creatures[1], &block.creatures[2], sizeof block.creatures[1]), 0)
        << "row 2 has pool creature 6 twice";
    const FacilityCreature &six = block.creatures[1];
    EXPECT_EQ(six.speciesForm, 300u);
    EXPECT_EQ(six.item, 217u);
    EXPECT_EQ(six.moves[3], 3u);
    EXPECT_EQ(six.personality, 2'557'891'634u);
    // Six values of five bits, each 31: the lower thirty bits are set and the two above them
    // clear.
    EXPECT_EQ(six.ivs, 0x3FFFFFFFu);
    EXPECT_EQ(six.effort[5], 32u);
    EXPECT_EQ(six.language, 0u);
    EXPECT_EQ(six.friendship, 255u);
    EXPECT_EQ(six.nickname[0], test::GameText("KIND")[0]);
    FacilityOpponent last;
    FacilityF_LoadBuiltInOpponent(&last, 6, kHeap);
    FacilityOpponent past;
    LogCount() = 0;
    // Row 6 is the last; 200 is held there and logged, so both calls have to fill their
    // uninitialised blocks alike.
    FacilityF_LoadBuiltInOpponent(&past, 200, kHeap);
    EXPECT_EQ(std::memcmp(&last, &past, sizeof last), 0);
    EXPECT_GT(LogCount(), 0u);
    EXPECT_EQ(last.creatures[3].speciesForm, 305u);
}

TEST_F(FacilityOpponentsTest, LinkedOpponentsOfDAndEKeepTheSecondTrainerAwayFromTheFirst)
{
    // Made before the generating calls and destroyed at the end of the test; the assertion stops
    // the test here if the heap cannot be made.
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, 11, 0x20000), 0);
    // Trainer 0 holds sets 0-5, trainer 1 sets 0-9: B must avoid A's draws.
    std::vector<TowerSetFields> sets(10);
    for (u16 i = 0; i < 10; ++i) {
        sets[i].species = static_cast<u16>(50 + i);
        sets[i].item = static_cast<u16>(70 + i);
    }
    test::WriteTowerArchives({ { .setIds = { 0, 1, 2, 3, 4, 5 } }, { .setIds = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } } },
        sets);
    // Trainer 1's list contains the whole of trainer 0's, so without the exclusion a set would
    // come twice sooner or later in twenty rounds.
    for (int round = 0; round < 20; ++round) {
        u16 out[4];
        FacilityCreature creatures[4];
        u8 ivs[4];
        u32 personalities[4];
        Facility_GenerateOpponents(4, 0, 1, out, creatures, ivs, personalities, 1);
        EXPECT_EQ(std::set<u16>(std::begin(out), std::end(out)).size(), 4u);
        // The four arrays run in parallel: place k of each describes the same creature.
        for (u32 k = 0; k < 4; ++k) {
            EXPECT_EQ(FacilityCreature_GetSpecies(&creatures[k]), sets[out[k]].species);
            EXPECT_EQ(creatures[k].personality, personalities[k]);
            EXPECT_EQ(ivs[k], 3u);
        }
        // The trainers change places and three creatures are asked for, so out[3] is left out of
        // the check.
        Facility_GenerateOpponents(3, 1, 0, out, creatures, ivs, personalities, 0);
        EXPECT_EQ(std::set<u16>(out, out + 3).size(), 3u);
    }
    WriteDistinctSets();
    u16 rentals[6];
    FacilityCreature creatures[6];
    u8 ivs[6];
    u32 personalities[6];
    // Species 1 to 6 are sets 0 to 5 and items 7 to 12 are sets 6 to 11, so the first set of the
    // row that stays open is 12.
    const u16 exclSpecies[6] = { 1, 2, 3, 4, 5, 6 };
    const u16 exclItems[6] = { 7, 8, 9, 10, 11, 12 };
    FacilityB_GenerateRentals(0, 0, rentals, creatures, ivs, personalities, 0, exclSpecies, exclItems);
    for (u16 s : rentals) {
        EXPECT_GE(s, 12u) << "sets 0-11 are species or items of the lists";
    }
    // The arrays of the rentals are used again. Three creatures are asked for, so the check stops
    // at place 2 and the places after it do not belong to this party. Trainer 150 in level mode 1
    // has the row 759-894 with iv 12.
    FacilityB_GenerateOpponentParty(3, 150, 1, creatures, rentals, creatures, ivs, personalities, 6);
    for (u32 k = 0; k < 3; ++k) {
        EXPECT_GE(rentals[k], 759u);
        EXPECT_LE(rentals[k], 894u);
        EXPECT_EQ(ivs[k], 12u);
    }
    Heap_Destroy(11);
}

TEST_F(FacilityOpponentsTest, WithoutDownloadedDataTheBlockIsTheBuiltInOpponent)
{
    FacilityOpponent block;
    FacilityOpponent builtIn;
    // Filled with 0xEE so that a byte the call failed to write would differ from the built-in
    // opponent in the comparison.
    std::memset(&block, 0xEE, sizeof block);
    FacilityF_LoadOpponentBlock(nullptr, &block, 4, kHeap);
    FacilityF_LoadBuiltInOpponent(&builtIn, 4, kHeap);
    EXPECT_EQ(std::memcmp(&block, &builtIn, sizeof block), 0);
    EXPECT_EQ(block.trainer.trainerClass, 85u);
}

} // namespace
