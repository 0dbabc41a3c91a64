/*
 * Reads species records, growth curves, learnsets, evolutions and the regional index back from
 * archives written by each test. The species record leads to the others where needed: its growth
 * rate picks the curve that turns levels into experience. Tests look values up by species number
 * and, where a loaded record can be used too, require both ways to agree. Missing species and
 * short members must read as zero or empty without an assertion, while an archive that cannot be
 * read must raise one. Tests rewrite archives between calls, so the lookups have to see the new
 * contents.
 */
#include "game/data/kinds/base_stats.h"

#include "game/data/kinds/evolution_data.h"
#include "game/data/kinds/growth_table.h"
#include "game/data/kinds/learnset.h"
#include "game/data/kinds/regional_index.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using test::Bytes;

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u32 kArchiveSpecies = 2;
constexpr u32 kArchiveGrowth = 3;
constexpr u32 kArchiveLearnsets = 33;
constexpr u32 kArchiveEvolutions = 34;
constexpr u32 kArchiveRegional = 145;

test::SpeciesFields SampleSpecies()
{
    test::SpeciesFields f;
    f.baseStats = { 45, 49, 50, 51, 65, 66 };
    f.types = { 12, 3 };
    f.catchRate = 190;
    f.expYield = 64;
    f.effort = { 1, 2, 3, 0, 3, 1 };
    f.heldItems = { 0x1234, 467 };
    f.genderRatio = 31;
    f.eggCycles = 20;
    f.baseFriendship = 70;
    f.growthRate = 2;
    f.eggGroups = { 1, 7 };
    f.abilities = { 65, 34 };
    f.fleeRate = 9;
    f.color = 0x55;
    f.noFlip = true;
    // The first and last machine, 50 in between, and 7 and 8 on either side of a byte boundary in
    // the record's bits.
    f.machines = { 0, 7, 8, 50, 99 };
    return f;
}

struct SpeciesDataTest : testing::Test {
    test::TempDir dir;
    void SetUp() override { test::ResetGameHeaps(); }

    // Members 0-494 (the egg last), the sample at 1 and 494, a short record at 2.
    void WriteSpecies()
    {
        // The egg has the highest member index, so this size leaves 495 as the first species
        // without a member.
        std::vector<Bytes> members(SPECIES_EGG + 1, test::SpeciesRecord({}));
        members[1] = test::SpeciesRecord(SampleSpecies());
        members[2] = Bytes(43, 0x77);
        members[SPECIES_EGG] = test::SpeciesRecord(SampleSpecies());
        test::WriteGameArchive(kArchiveSpecies, members);
    }
};

TEST_F(SpeciesDataTest, EveryFieldReadsAsWritten)
{
    WriteSpecies();
    // The order is that of the value ids, which differs from the order in SampleSpecies: the
    // gender ratio follows the held items here. More values than SPECIES_VALUE_COUNT would not
    // compile, and missing ones would be 0.
    const u32 expected[SPECIES_VALUE_COUNT] = {
        45, 49, 50, 51, 65, 66, 12, 3, 190, 64, // base stats, types, catch rate, yield
        1, 2, 3, 0, 3, 1,                        // effort
        0x1234, 467, 31, 20, 70, 2, 1, 7, 65, 34, 9, 0x55, 1,
    };
    // Forms 3 and 2 are asked for here and below; both must read species 1's plain record.
    SpeciesData *data = SpeciesData_NewWithForm(1, 3, kHeap);
    ASSERT_NE(data, nullptr);
    for (u32 field = 0; field < SPECIES_VALUE_COUNT; field++) {
        EXPECT_EQ(Species_GetValue(1, field), expected[field]) << field;
        EXPECT_EQ(Species_GetFormValue(1, 2, field), expected[field]) << field;
        EXPECT_EQ(SpeciesData_GetValue(data, field), expected[field]) << field;
    }
    EXPECT_EQ(Species_GetValue(1, SPECIES_VALUE_COUNT), 0u);
    EXPECT_EQ(SpeciesData_GetValue(data, 0xFFFFFFFF), 0u);
    SpeciesData_Free(data);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(SpeciesDataTest, MachinesAreTheRecordsBitsButNeverTheEggs)
{
    WriteSpecies();
    for (u32 machine = 0; machine < SPECIES_MACHINE_COUNT; machine++) {
        bool listed = machine == 0 || machine == 7 || machine == 8 || machine == 50 || machine == 99;
        EXPECT_EQ(Species_CanLearnTm(1, 0, machine), listed) << machine;
        // The egg has the same record as species 1, machines included, so false must come from the
        // species number and not from the data. Species 3 is false because its record lists no
        // machine.
        EXPECT_FALSE(Species_CanLearnTm(SPECIES_EGG, 0, machine)) << machine;
        EXPECT_FALSE(Species_CanLearnTm(3, 0, machine)) << machine;
    }
    // Bits 100-103 exist in the record but name no machine.
    EXPECT_FALSE(Species_CanLearnTm(1, 0, 100));
    EXPECT_FALSE(Species_CanLearnTm(1, 0, 0xFFFFFFFF));
}

TEST_F(SpeciesDataTest, GenderFollowsTheRatioAndThePersonalitysLowByte)
{
    struct Case {
        u8 ratio;
        u32 personality;
        u32 gender;
    };
    // Between the special ratios, a low byte below the ratio gives 1: 0x126 has the low byte 38,
    // which is below 127, while 0x7F is 127 and is not. Ratio 254 cannot go by that rule, since
    // 0xFF is not below 254 yet must give 1.
    const Case cases[] = {
        { 0, 0x00, 0 }, { 0, 0xFF, 0 },             // always male
        { 254, 0xFF, 1 }, { 254, 0x00, 1 },         // always female
        { 255, 0x00, 2 }, { 255, 0x12345678, 2 },   // genderless
        { 127, 0x126, 1 }, { 127, 0x7F, 0 }, { 127, 0xFFFFFF00, 1 }, { 31, 0x1E, 1 }, { 31, 0x1F, 0 },
    };
    for (const Case &c : cases) {
        test::SpeciesFields f;
        f.genderRatio = c.ratio;
        // The archive is replaced for each case, so a record of species 1 kept from the case
        // before would give the wrong gender.
        test::WriteGameArchive(kArchiveSpecies, { test::SpeciesRecord({}), test::SpeciesRecord(f) });
        EXPECT_EQ(Species_GetGenderForPersonality(1, c.personality), c.gender) << int(c.ratio) << " " << c.personality;
        SpeciesData *data = SpeciesData_New(1, kHeap);
        EXPECT_EQ(SpeciesData_GetGender(data, 1, c.personality), c.gender);
        SpeciesData_Free(data);
    }
}

TEST_F(SpeciesDataTest, AbsentSpeciesReadZeroWithoutAFault)
{
    WriteSpecies();
    // A missing species is an ordinary answer and must not raise an assertion, unlike the
    // unreadable archive in the next test.
    test::AssertCounter asserts;
    // Past the members, past the species range, a short record.
    for (u32 species : { 2u, 495u, 496u, 1000u, 0xFFFFFFFFu }) {
        for (u32 field = 0; field < SPECIES_VALUE_COUNT; field++) {
            EXPECT_EQ(Species_GetValue(species, field), 0u) << species;
        }
        EXPECT_EQ(SpeciesData_NewWithForm(species, 0, kHeap), nullptr) << species;
        EXPECT_FALSE(Species_CanLearnTm(species, 0, 0));
    }
    EXPECT_EQ(SpeciesData_GetValue(nullptr, SPECIES_VALUE_BASE_HP), 0u);
    EXPECT_EQ(SpeciesData_GetGender(nullptr, 1, 0xFF), 0u); // no record: ratio 0
    EXPECT_EQ(asserts.count(), 0);
    SpeciesData_Free(nullptr);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(SpeciesDataTest, AnUnreadableArchiveIsAFaultThatReadsZero)
{
    // A file that is no container stands for a missing archive: the platform
    // never lets an open fail (it asks for the cartridge image instead).
    for (u32 id : { kArchiveSpecies, kArchiveGrowth, kArchiveLearnsets, kArchiveEvolutions, kArchiveRegional }) {
        test::WriteDataFile(Archive_GetPath(id), Bytes(6, 0xEE));
    }
    test::AssertCounter asserts;
    EXPECT_EQ(Species_GetValue(1, SPECIES_VALUE_BASE_HP), 0u);
    EXPECT_EQ(SpeciesData_New(1, kHeap), nullptr);
    EXPECT_EQ(Species_GetExpForLevel(1, 50), 0u);
    // Without a curve the level is still 1, the lowest level there is, while experience reads 0.
    EXPECT_EQ(Species_GetLevelForExp(1, 5000), 1u);
    EXPECT_EQ(Species_FromRegionalIndex(1), 0u);
    // Left uninitialised, so the end marker checked below has to be written by the load even when
    // it fails.
    u16 learnset[LEARNSET_BUFFER_ENTRIES];
    EXPECT_EQ(Learnset_Load(1, 0, learnset), 0u);
    EXPECT_EQ(learnset[0], LEARNSET_END);
    EvolutionData evolutions;
    EXPECT_EQ(EvolutionData_Load(1, &evolutions), 0u);
    EXPECT_GT(asserts.count(), 0);
}

// Two separate checks share a row: level goes with expForLevel, and experience with levelForExp.
// The experience need not belong to the level.
struct GrowthCase {
    u32 level;
    u32 expForLevel;
    u32 experience;
    u32 levelForExp;
};

TEST_F(SpeciesDataTest, LevelsAtTheCurvesEdges)
{
    std::array<u32, 101> curve {};
    for (u32 n = 0; n <= 100; n++) {
        curve[n] = n * n * n;
    }
    curve[1] = 0;
    // The member index is the growth rate. A full curve has 101 values of 4 bytes, or 404 bytes;
    // member 3 has 400 and is one value short. Growth rate 9 has no member at all.
    test::WriteGameArchive(kArchiveGrowth, { Bytes(404, 0), Bytes(404, 0), test::GrowthCurve(curve), Bytes(400, 0) });
    test::SpeciesFields fields = SampleSpecies(); // growth rate 2
    test::SpeciesFields shortCurve;
    shortCurve.growthRate = 3;
    test::SpeciesFields noCurve;
    noCurve.growthRate = 9;
    test::WriteGameArchive(kArchiveSpecies, { test::SpeciesRecord({}), test::SpeciesRecord(fields), test::SpeciesRecord(shortCurve), test::SpeciesRecord(noCurve) });

    // A level is reached at exactly its experience: 8 gives level 2 and 7 still level 1, and
    // 124999 gives 49 because 50 needs 125000. Levels above 100 read as level 100, and experience
    // past the last value stays at level 100.
    const GrowthCase cases[] = {
        { 0, 0, 0, 1 },
        { 1, 0, 7, 1 },
        { 2, 8, 8, 2 },
        { 50, 125000, 125000 - 1, 49 },
        { 99, 970299, 999999, 99 },
        { 100, 1000000, 1000000, 100 },
        { 101, 1000000, 0xFFFFFFFF, 100 },
        { 0xFFFFFFFF, 1000000, 1000001, 100 },
    };
    SpeciesData *data = SpeciesData_New(1, kHeap);
    for (const GrowthCase &c : cases) {
        EXPECT_EQ(Species_GetExpForLevel(1, c.level), c.expForLevel) << c.level;
        EXPECT_EQ(Species_GetLevelForExp(1, c.experience), c.levelForExp) << c.experience;
        EXPECT_EQ(SpeciesData_GetLevelForExp(data, 1, c.experience), c.levelForExp) << c.experience;
        // A short curve and a growth rate with no member: experience 0, level 1.
        EXPECT_EQ(Species_GetExpForLevel(2, c.level), 0u);
        EXPECT_EQ(Species_GetLevelForExp(2, c.experience), 1u);
        EXPECT_EQ(Species_GetExpForLevel(3, c.level), 0u);
        EXPECT_EQ(Species_GetLevelForExp(3, c.experience), 1u);
    }
    SpeciesData_Free(data);
}

TEST_F(SpeciesDataTest, LearnsetsEndAtTheirMarkerOrAt21Entries)
{
    // The values 511 and 127 are the largest move and level an entry can hold, with 9 bits for the
    // move and 7 for the level.
    std::vector<std::pair<u32, u32>> seven = { { 1, 33 }, { 1, 45 }, { 7, 73 }, { 13, 22 }, { 20, 77 }, { 27, 511 }, { 127, 1 } };
    std::vector<std::pair<u32, u32>> many;
    for (u32 i = 0; i < 30; i++) {
        many.push_back({ i + 1, 100 + i });
    }
    test::WriteGameArchive(kArchiveLearnsets, {
        test::LearnsetMember({}),
        test::LearnsetMember(seven),
        test::LearnsetMember(many),
        test::LearnsetMember({ { 5, 10 }, { 6, 11 } }, false),
        Bytes(3, 0x01), // one entry and a stray byte
    });
    struct Case {
        u32 species;
        std::vector<std::pair<u32, u32>> entries;
    };
    std::vector<std::pair<u32, u32>> first21(many.begin(), many.begin() + 21);
    // Species 2 has 30 entries of which 21 are kept. Species 4's three bytes of 0x01 make one
    // entry, 0x0101: move 0x101 in the low 9 bits and level 0 above them; the odd byte is dropped.
    // Species 5 has no member.
    const Case cases[] = {
        { 0, {} },
        { 1, seven },
        { 2, first21 },
        { 3, { { 5, 10 }, { 6, 11 } } },
        { 4, { { 0, 0x101 } } },
        { 5, {} },
        { 496, {} },
    };
    for (const Case &c : cases) {
        u16 buffer[LEARNSET_BUFFER_ENTRIES];
        u16 moves[LEARNSET_MAX_ENTRIES];
        // The counts are asserted because the loop below reads that many entries from buffers that
        // start uninitialised.
        ASSERT_EQ(Learnset_Load(c.species, 1, buffer), c.entries.size()) << c.species;
        ASSERT_EQ(Species_GetLevelUpMoves(c.species, 0, moves), c.entries.size()) << c.species;
        for (size_t i = 0; i < c.entries.size(); i++) {
            EXPECT_EQ(LearnsetEntry_GetLevel(buffer[i]), c.entries[i].first) << c.species << " " << i;
            EXPECT_EQ(LearnsetEntry_GetMove(buffer[i]), c.entries[i].second) << c.species << " " << i;
            EXPECT_EQ(moves[i], c.entries[i].second);
        }
        // Everything after the last entry must be the marker, not just the next entry, so a reader
        // that runs on finds no stray data.
        for (size_t i = c.entries.size(); i < LEARNSET_BUFFER_ENTRIES; i++) {
            EXPECT_EQ(buffer[i], LEARNSET_END) << c.species << " " << i;
        }
    }
}

TEST_F(SpeciesDataTest, EvolutionRowsAreCheckedAsTheyAreRead)
{
    using Row = test::EvolutionRow;
    std::vector<Row> full;
    for (u16 i = 0; i < 7; i++) {
        // These rows reach the upper limits: the last one has method 26 and target 493, the
        // highest of each that is accepted.
        full.push_back({ static_cast<u16>(i + 20), static_cast<u16>(1000 + i), static_cast<u16>(487 + i) });
    }
    test::WriteGameArchive(kArchiveEvolutions, {
        test::EvolutionMember({}),
        test::EvolutionMember({ { 4, 16, 2 }, { 7, 82, 3 } }),
        // Unknown method, a target past the species, target 0, then a good row.
        test::EvolutionMember({ { 27, 1, 5 }, { 4, 30, 494 }, { 4, 30, 0 }, { 26, 0, 493 } }),
        // Nothing after method 0 counts.
        test::EvolutionMember({ { 5, 0, 9 }, { 0, 0, 0 }, { 4, 10, 8 } }),
        test::EvolutionMember(full),
        Bytes(43, 4),
    });
    struct Case {
        u32 species;
        std::vector<Row> rows;
    };
    // Refused rows leave no gap: species 2's only good row is its fourth, and it must come out as
    // entry 0. Species 5 has a short member, and 6 has none.
    const Case cases[] = {
        { 0, {} },
        { 1, { { 4, 16, 2 }, { 7, 82, 3 } } },
        { 2, { { 26, 0, 493 } } },
        { 3, { { 5, 0, 9 } } },
        { 4, { full[0], full[1], full[2], full[3], full[4], full[5], full[6] } },
        { 5, {} },
        { 6, {} },
        { 494, {} },
    };
    for (const Case &c : cases) {
        EvolutionData data;
        ASSERT_EQ(EvolutionData_Load(c.species, &data), c.rows.size()) << c.species;
        for (size_t i = 0; i < EVOLUTION_ENTRY_COUNT; i++) {
            // Entries past the returned count must be zeroed, since the structure is not
            // initialised before the load.
            Row want = i < c.rows.size() ? c.rows[i] : Row { 0, 0, 0 };
            EXPECT_EQ(data.entries[i].method, want.method) << c.species << " " << i;
            EXPECT_EQ(data.entries[i].parameter, want.parameter) << c.species << " " << i;
            EXPECT_EQ(data.entries[i].species, want.species) << c.species << " " << i;
        }
    }
}

TEST_F(SpeciesDataTest, TheRegionalIndexMapsNumbersToSpeciesBothWays)
{
    std::vector<u16> table(REGIONAL_INDEX_COUNT, 0);
    for (u32 n = 1; n <= REGIONAL_INDEX_COUNT; n++) {
        // Number n sits at n - 1 and holds 386 + n, so 107 gives 493, the last species accepted,
        // and 108 gives 494, which must read 0.
        table[n - 1] = static_cast<u16>(386 + n); // past 493 from number 108 on
    }
    table[209] = 1;   // number 210
    table[99] = 600;  // number 100 names no species
    test::WriteGameArchive(kArchiveRegional, { test::RegionalIndexMember(table) });
    struct Case {
        u32 number;
        u32 species;
    };
    const Case cases[] = { { 0, 0 }, { 1, 387 }, { 2, 388 }, { 100, 0 }, { 107, 493 }, { 209, 0 }, { 210, 1 }, { 211, 0 }, { 0xFFFFFFFF, 0 } };
    for (const Case &c : cases) {
        EXPECT_EQ(Species_FromRegionalIndex(c.number), c.species) << c.number;
    }
    EXPECT_EQ(Species_GetRegionalNumber(387), 1u);
    EXPECT_EQ(Species_GetRegionalNumber(493), 107u);
    EXPECT_EQ(Species_GetRegionalNumber(1), 210u);
    EXPECT_EQ(Species_GetRegionalNumber(2), 0u);
    EXPECT_EQ(Species_GetRegionalNumber(0), 0u);
    // The table does hold 494, at number 108, so this 0 shows that the species is checked before
    // or besides the search.
    EXPECT_EQ(Species_GetRegionalNumber(494), 0u);
    // With 0 as the first argument the result is the regional number, 2 for species 388; with 1 it
    // is the species number itself, or 0 past 493.
    EXPECT_EQ(Species_GetIndexNumber(0, 388), 2u);
    EXPECT_EQ(Species_GetIndexNumber(1, 388), 388u);
    EXPECT_EQ(Species_GetIndexNumber(0, 2), 0u);
    EXPECT_EQ(Species_GetIndexNumber(1, 2), 2u);
    EXPECT_EQ(Species_GetIndexNumber(1, 494), 0u);

    // A member that stops early: later numbers have no species.
    test::WriteGameArchive(kArchiveRegional, { test::RegionalIndexMember({ 25, 26 }) });
    EXPECT_EQ(Species_FromRegionalIndex(2), 26u);
    EXPECT_EQ(Species_FromRegionalIndex(3), 0u);
    EXPECT_EQ(Species_GetRegionalNumber(26), 2u);
}

TEST(SpeciesListsTest, TheEighteenBannedSpecies)
{
    const u32 banned[] = { 150, 151, 249, 250, 251, 382, 383, 384, 385, 386, 483, 484, 487, 489, 490, 491, 492, 493 };
    u32 count = 0;
    // Runs past 493, so numbers that are no species must also be unlisted.
    for (u32 species = 0; species <= 600; species++) {
        bool listed = std::find(std::begin(banned), std::end(banned), species) != std::end(banned);
        EXPECT_EQ(Species_IsBanned(species), listed) << species;
        EXPECT_EQ(Species_IsRestricted(species), listed) << species;
        count += listed;
    }
    // Guards the expected list itself: a duplicate or a number beyond the loop would leave the
    // count below 18.
    EXPECT_EQ(count, 18u);
}

} // namespace
