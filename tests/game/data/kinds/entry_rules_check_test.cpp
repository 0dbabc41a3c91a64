// The entry rules' checks of one creature, of a chosen selection and of a
// whole party, over creatures of the test's making and index tables
// written by the builder; hostile selections and index data.
#include "game/data/kinds/entry_rules_check.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/kinds/index_data.h"
#include "game/data/storage/party.h"
#include "game/system/memory/heap.h"
#include "game/system/records/entry_rules.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/game_heaps.h"
#include "support/index_data_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The holders and the size table below are allocated on this heap, which is why SetUp resets the
// heaps before it creates anything.
constexpr u32 kHeap = HEAP_ID_APPLICATION;
// A species that passes only when rule bit 0x02 is set: the cases below refuse it under 0x0D,
// which has every other low bit, and admit it under 0x02 alone.
constexpr u32 kRestricted = 150;

// The defaults pass every rule of Open3: a species with written sizes, a level below 50, no egg
// and no item. A case therefore names only what it changes.
struct Member {
    u16 species = 25;
    u16 level = 10;
    bool egg = false;
    u16 item = 0;
};

// Builds the creature from its species, then writes level, egg flag and held item through the
// value setter. The setter takes a pointer, so one u32 is refilled before each call.
CreatureRecord Make(const Member &m)
{
    CreatureRecord creature = test::MakeCreature({ .species = m.species });
    u32 value = m.level;
    Creature_SetValue(&creature, CREATURE_VALUE_LEVEL, &value);
    value = m.egg ? 1 : 0;
    Creature_SetValue(&creature, CREATURE_VALUE_EGG_FLAG, &value);
    value = m.item;
    Creature_SetValue(&creature, CREATURE_VALUE_HELD_ITEM, &value);
    return creature;
}

// Three of three at level 50 at most, every flag allowed, no limits.
EntryRules Open3()
{
    // Zeroing matters: a height limit, weight limit or level total of 0 means no limit, so a test
    // switches one on by setting that field alone.
    EntryRules rules {};
    rules.partySize = 3;
    rules.maxLevel = 50;
    rules.ruleBits = 0x0F;
    return rules;
}

// Each test gets a holder loaded from freshly written tables and an empty party. The holder
// belongs to the fixture, so a test frees only the holders it creates itself.
struct EntryRulesCheckTest : testing::Test {
    test::TempDir dir;
    IndexData *index = nullptr;
    Party party {};

    void SetUp() override
    {
        test::ResetGameHeaps();
        // Species 25 is 4 dm and 60 hg; species 26 8 dm and 300 hg.
        test::WriteIndexData({ { 25, 4 }, { 26, 8 } }, { { 25, 60 }, { 26, 300 } });
        // The tables must be on disk before this load, because a holder keeps what it read and
        // does not look at the archive again.
        index = IndexData_New(kHeap);
        IndexData_Load(index, 0, kHeap);
        Party_InitWithCapacity(&party, PARTY_CAPACITY);
    }
    void TearDown() override { IndexData_Free(index); }

    // Replaces the party instead of adding to it, so one case's creatures do not reach the next.
    // The list order becomes the slot order, which the selections rely on.
    void Fill(const std::vector<Member> &members)
    {
        Party_InitWithCapacity(&party, PARTY_CAPACITY);
        for (const Member &m : members) {
            const CreatureRecord creature = Make(m);
            Party_AddCreature(&party, &creature);
        }
    }
};

TEST_F(EntryRulesCheckTest, TheIndexTablesReadAsWrittenAndTheVariantChoosesTheArchive)
{
    EXPECT_EQ(IndexData_GetHeight(index, 25), 4u);
    EXPECT_EQ(IndexData_GetWeight(index, 26), 300u);
    // Species 1 is not in the written list, so it reads the builder's default height of 10.
    EXPECT_EQ(IndexData_GetHeight(index, 1), 10u);
    IndexData_SetVariant(1);
    EXPECT_EQ(IndexData_GetArchive(), 75u);
    EXPECT_EQ(IndexData_GetHeight(index, 25), 4u) << "a loaded holder keeps its tables";
    // A second holder is needed to see the switch, since the variant is looked up when a holder
    // loads.
    IndexData *other = IndexData_New(kHeap);
    IndexData_Load(other, 0, kHeap);
    EXPECT_EQ(IndexData_GetHeight(other, 25), 0u) << "archive 75 is not written";
    IndexData_Free(other);
    // The variant lives outside the holder and this fixture does not reset it, so leaving 1 here
    // would send the next test's load to archive 75.
    IndexData_SetVariant(0);
    EXPECT_EQ(IndexData_GetArchive(), 194u);
}

TEST_F(EntryRulesCheckTest, HostileIndexDataReadsZeroWithAFailedCheck)
{
    test::AssertCounter asserts;
    // Species 496 is the first one past a full table, whose last species is 495.
    EXPECT_EQ(IndexData_GetHeight(index, 496), 0u);
    EXPECT_EQ(IndexData_GetWeight(index, 0xFFFFFFFF), 0u);
    EXPECT_EQ(IndexData_GetWeight(nullptr, 25), 0u);
    IndexData_Load(index, 0, kHeap);
    // Three refused reads and the second load make four. The height read below shows that the
    // refused load left the tables in place.
    EXPECT_EQ(asserts.count(), 4) << "a second load is refused";
    EXPECT_EQ(IndexData_GetHeight(index, 25), 4u);
    // A short member leaves the species past its end at 0.
    test::WriteGameArchive(test::kIndexDataArchive, { test::IndexSizeTable({}, 7, 10), {} });
    IndexData *shortData = IndexData_New(kHeap);
    IndexData_Load(shortData, 0, kHeap);
    EXPECT_EQ(IndexData_GetHeight(shortData, 9), 7u);
    EXPECT_EQ(IndexData_GetHeight(shortData, 10), 0u);
    EXPECT_EQ(IndexData_GetWeight(shortData, 9), 0u);
    IndexData_Free(shortData);
}

// Runs one creature at a time against Open3 with the two size limits and the rule bits replaced,
// mostly in pairs on either side of a boundary.
TEST_F(EntryRulesCheckTest, ACreatureFailsTheFirstRuleItBreaks)
{
    struct Case {
        const char *name;
        Member member;
        // A positive limit is a minimum and a negative one a maximum, in decimetres. Species 25 at
        // 4 dm meets 4 and misses 5; species 26 at 8 dm meets -8 and passes beyond -7.
        s8 height;
        // Same signs as the height, but in whole kilograms while the table holds hectograms.
        // Species 25 at 60 hg is 6 kg, so 6 is met and 7 is not; species 26 at 300 hg is 30 kg,
        // over the maximum of 29.
        s8 weight;
        u8 bits;
        u32 expected;
    };
    const Case cases[] = {
        { "plain", {}, 0, 0, 0x0F, 1 },
        { "level at the maximum", { .level = 50 }, 0, 0, 0x0F, 1 },
        { "level above", { .level = 51 }, 0, 0, 0x0F, 0 },
        { "egg", { .egg = true }, 0, 0, 0x0F, 0 },
        { "height minimum met", {}, 4, 0, 0x0F, 1 },
        { "height minimum missed", {}, 5, 0, 0x0F, 0 },
        { "height maximum met", { .species = 26 }, -8, 0, 0x0F, 1 },
        { "height maximum passed", { .species = 26 }, -7, 0, 0x0F, 0 },
        { "weight minimum in kilograms", {}, 0, 6, 0x0F, 1 },
        { "weight minimum missed", {}, 0, 7, 0x0F, 0 },
        { "weight maximum passed", { .species = 26 }, 0, -29, 0x0F, 0 },
        { "restricted without flag 11", { .species = kRestricted }, 0, 0, 0x0D, 0 },
        { "restricted with flag 11", { .species = kRestricted }, 0, 0, 0x02, 1 },
        { "kind 0", { .species = 0 }, 0, 0, 0x0F, 0 },
    };
    for (const Case &c : cases) {
        EntryRules rules = Open3();
        rules.heightLimit = c.height;
        rules.weightLimit = c.weight;
        rules.ruleBits = c.bits;
        const CreatureRecord creature = Make(c.member);
        EXPECT_EQ(EntryRules_CheckCreature(&rules, &creature, index), c.expected) << c.name;
    }
    // The egg would fail under Open3, so passing here shows that null rules skip the egg check
    // too.
    const CreatureRecord egg = Make({ .egg = true });
    EXPECT_EQ(EntryRules_CheckCreature(nullptr, &egg, index), 1u) << "no rules, no limits";
    EntryRules rules = Open3();
    const CreatureRecord plain = Make({});
    // Open3 sets no size limit, yet a null index still refuses the creature.
    EXPECT_EQ(EntryRules_CheckCreature(&rules, &plain, nullptr), 0u) << "without the index nothing is measured";
}

// Each case fills the party, picks slots from it and expects one result code. The rules are
// rebuilt per case, so only the level total and the rule bits differ from Open3.
TEST_F(EntryRulesCheckTest, TheSelectionCheckGivesEachResult)
{
    struct Case {
        const char *name;
        std::vector<Member> party;
        // Slots count from 1, because 0 marks an unused entry. Slot 6 of a party of three, or slot
        // 255, is refused as a creature and not read.
        std::vector<u8> selection;
        // 0 sets no limit. With 60, levels 20, 20 and 20 fit exactly, while 20, 20 and 21 make 61
        // and exceed it.
        u8 maxTotal;
        // Bit 0x04 allows a species twice and bit 0x08 an item twice. 0x01 has neither, so 0x05
        // lifts only the species rule and 0x09 only the item rule.
        u8 bits;
        u32 expected;
    };
    // Three different species at level 10 with item 0. Sharing item 0 is no clash, since it means
    // that nothing is held.
    const std::vector<Member> three = { { .species = 25 }, { .species = 26 }, { .species = 27 } };
    const Case cases[] = {
        { "fits", three, { 1, 2, 3 }, 0, 0x01, ENTRY_RULES_FIT },
        { "level total above", { { .level = 20 }, { .species = 26, .level = 20 }, { .species = 27, .level = 21 } },
            { 1, 2, 3 }, 60, 0x01, ENTRY_RULES_LEVEL_SUM_EXCEEDED },
        { "level total at the limit", { { .level = 20 }, { .species = 26, .level = 20 }, { .species = 27, .level = 20 } },
            { 1, 2, 3 }, 60, 0x01, ENTRY_RULES_FIT },
        { "same kind", { { .species = 25 }, { .species = 26 }, { .species = 25 } }, { 1, 2, 3 }, 0, 0x01,
            ENTRY_RULES_SAME_KIND },
        { "same kind allowed", { { .species = 25 }, { .species = 26 }, { .species = 25 } }, { 1, 2, 3 }, 0, 0x05,
            ENTRY_RULES_FIT },
        { "same item", { { .item = 5 }, { .species = 26 }, { .species = 27, .item = 5 } }, { 1, 2, 3 }, 0, 0x01,
            ENTRY_RULES_SAME_ITEM },
        { "same item allowed", { { .item = 5 }, { .species = 26 }, { .species = 27, .item = 5 } }, { 1, 2, 3 }, 0,
            0x09, ENTRY_RULES_FIT },
        { "no items never clash", three, { 3, 2, 1 }, 0, 0x01, ENTRY_RULES_FIT },
        { "too few", three, { 1, 2 }, 0, 0x01, ENTRY_RULES_TOO_FEW_ELIGIBLE },
        { "too many", { { .species = 25 }, { .species = 26 }, { .species = 27 }, { .species = 28 } },
            { 1, 2, 3, 4 }, 0, 0x01, ENTRY_RULES_TOO_FEW_ELIGIBLE },
        { "an egg chosen", { { .species = 25 }, { .species = 26, .egg = true }, { .species = 27 } }, { 1, 2, 3 }, 0,
            0x01, ENTRY_RULES_CREATURE_REFUSED },
        { "a slot past the party", three, { 1, 2, 6 }, 0, 0x01, ENTRY_RULES_CREATURE_REFUSED },
        { "a slot of 255", three, { 1, 255, 2 }, 0, 0x01, ENTRY_RULES_CREATURE_REFUSED },
        // The same species twice and the same item: the species pair is found first.
        { "kind before item", { { .item = 5 }, { .item = 5 }, { .species = 27 } }, { 1, 2, 3 }, 0, 0x01,
            ENTRY_RULES_SAME_KIND },
    };
    for (const Case &c : cases) {
        Fill(c.party);
        EntryRules rules = Open3();
        rules.maxLevelTotal = c.maxTotal;
        rules.ruleBits = c.bits;
        // Starts as all zeros, so a case with two slots leaves the third entry unused and counts
        // as too few. The copy runs to the list's own length, which must not exceed
        // ENTRY_RULES_SELECTION_LENGTH.
        u8 selection[ENTRY_RULES_SELECTION_LENGTH] {};
        for (size_t i = 0; i < c.selection.size(); ++i) {
            selection[i] = c.selection[i];
        }
        EXPECT_EQ(EntryRules_CheckSelection(&rules, &party, index, selection), c.expected) << c.name;
    }
    u8 none[ENTRY_RULES_SELECTION_LENGTH] {};
    EXPECT_EQ(EntryRules_CheckSelection(nullptr, &party, index, none), 0u);
    EntryRules rules = Open3();
    EXPECT_EQ(EntryRules_CheckSelection(&rules, nullptr, index, none), u32 { ENTRY_RULES_TOO_FEW_ELIGIBLE });
}

// The party check takes no selection: it asks whether some choice of partySize members could
// enter, using the levels of those that are eligible.
TEST_F(EntryRulesCheckTest, ThePartyCheckCountsTheEligibleAndTheLowestLevels)
{
    struct Case {
        const char *name;
        std::vector<Member> party;
        u8 partySize;
        // Compared with the sum of the lowest partySize levels. Of 40, 10, 20 and 30 the lowest
        // three make 60 and fit; of 40, 21, 20 and 30 they make 71 and do not.
        u8 maxTotal;
        u32 expected;
    };
    const Case cases[] = {
        { "three of four fit", { { .level = 10 }, { .egg = true }, { .level = 20 }, { .level = 30 } }, 3, 0,
            ENTRY_RULES_FIT },
        { "an egg and a high level leave two", { { .level = 10 }, { .egg = true }, { .level = 51 }, { .level = 30 } },
            3, 0, ENTRY_RULES_TOO_FEW_ELIGIBLE },
        { "the three lowest fit the total", { { .level = 40 }, { .level = 10 }, { .level = 20 }, { .level = 30 } },
            3, 60, ENTRY_RULES_FIT },
        { "no three fit the total", { { .level = 40 }, { .level = 21 }, { .level = 20 }, { .level = 30 } }, 3, 60,
            ENTRY_RULES_LEVEL_SUM_EXCEEDED },
        { "a party size above six", { { .level = 10 } }, 9, 0, ENTRY_RULES_TOO_FEW_ELIGIBLE },
        { "an empty party", {}, 1, 0, ENTRY_RULES_TOO_FEW_ELIGIBLE },
    };
    EntryRulesSizeTable *sizes = EntryRules_NewSizeTable(kHeap);
    // One table serves every case and is freed after the loop. A null table ends the test here,
    // before any check uses it.
    ASSERT_NE(sizes, nullptr);
    for (const Case &c : cases) {
        Fill(c.party);
        EntryRules rules = Open3();
        rules.partySize = c.partySize;
        rules.maxLevelTotal = c.maxTotal;
        EXPECT_EQ(EntryRules_CheckParty(&rules, &party, sizes), c.expected) << c.name;
    }
    EXPECT_EQ(EntryRules_CheckParty(nullptr, &party, sizes), 0u);
    EntryRules_FreeSizeTable(sizes);
}

} // namespace
