/*
 * Tests the special trees: which map has which tree, which trees are lucky for a trainer id, how
 * priming rolls a tree's contents, and how the minutes left become a state. The first fixture
 * writes a small species archive, starts a save and puts the field on tree 0's map, so that calls
 * taking the field act on block->trees[0]. The derived fixture adds a map matrix and props to
 * check what a loading block binds. Random results are pinned by seeds or compared as shares.
 */
#include "game/field/encounters/primed_trees.h"

#include "game/data/blocks/block_access.h"
#include "game/data/world/encounter_block.h"
#include "game/field/map/map_matrix.h"
#include "game/field/map/map_props.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/game_data_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

constexpr u32 kTreeMap = 347; // tree 0
constexpr u32 kLastTreeMap = 256; // tree 20

// Words are stored low byte first: 10 becomes 0A 00 00 00.
test::Bytes Words(const std::vector<u32> &values)
{
    test::Bytes bytes;
    for (u32 v : values) {
        for (u32 i = 0; i < 4; i++) {
            bytes.push_back(static_cast<u8>(v >> (8 * i)));
        }
    }
    return bytes;
}

// Tree ids of a trainer id by the lucky rule, written out by hand.
std::set<u32> LuckyTrees(u32 trainerId)
{
    // Filled by asking SpecialTree_IsLuckyTree about each index; as a set, the result compares
    // without regard to order.
    std::set<u32> lucky;
    for (u32 t = 0; t < SPECIAL_TREE_COUNT; t++) {
        if (SpecialTree_IsLuckyTree(trainerId, t)) {
            lucky.insert(t);
        }
    }
    return lucky;
}

struct SpecialTreeTest : testing::Test {
    test::TempDir dir;
    SaveData *save = nullptr;
    FieldSystem field {};
    Location location {};
    SpecialEncounters *block = nullptr;

    void SetUp() override
    {
        // The species lists sit in members 2 to 4, so group g is read from member g + 2. The last
        // has only two words, to try slots beyond its end.
        test::WriteGameArchive(SPECIAL_TREE_ARCHIVE,
            { Words({}), Words({}), Words({ 10, 11, 12, 13, 14, 15 }), Words({ 20, 21, 22, 23, 24, 25 }),
                Words({ 30, 31 }) });
        save = test::StartSaveContainer();
        ASSERT_NE(save, nullptr);
        // The heap has to exist before the slots are made on it, and TearDown frees them before
        // destroying it.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x8000), 0);
        location.mapId = kTreeMap;
        field.saveData = save;
        field.location = &location;
        block = SaveData_GetSpecialEncounters(save);
        field.specialEncounterSlots = SpecialEncounterSlots_New(HEAP_ID_FIELD_MAP);
    }

    void TearDown() override
    {
        SpecialEncounterSlots_Free(static_cast<SpecialEncounterSlots *>(field.specialEncounterSlots));
        Heap_Destroy(HEAP_ID_FIELD_MAP);
    }
};

TEST_F(SpecialTreeTest, MapsAndTheLuckyRule)
{
    EXPECT_EQ(SpecialTree_GetIndex(kTreeMap), 0u);
    EXPECT_EQ(SpecialTree_GetIndex(kLastTreeMap), 20u);
    EXPECT_EQ(SpecialTree_GetIndex(415), SPECIAL_TREE_NONE);
    // Bytes 5, 26, 47, 68 all give 5: the repeats move on to 6, 7 and 8.
    EXPECT_EQ(LuckyTrees(0x051A2F44), (std::set<u32> { 5, 6, 7, 8 }));
    // 20, 41, 62, 83 give 20 each, then wrap to 0, 1 and 2.
    EXPECT_EQ(LuckyTrees(0x14293E53), (std::set<u32> { 20, 0, 1, 2 }));
    // Four different bytes below 21 need no moving on and name the trees directly.
    EXPECT_EQ(LuckyTrees(0x01020304), (std::set<u32> { 1, 2, 3, 4 }));
    // 3, 3, 4, 3: the second becomes 4, the third then meets it (5), the
    // last meets all three in order (4, 5, 6).
    EXPECT_EQ(LuckyTrees(0x03030403), (std::set<u32> { 3, 4, 5, 6 }));
    // 0, 1, 0, 0: the third meets 0 then 1 (2); the last 0, 1, 2 (3).
    EXPECT_EQ(LuckyTrees(0x00010000), (std::set<u32> { 0, 1, 2, 3 }));
}

TEST_F(SpecialTreeTest, StatesByMinutes)
{
    struct Case {
        u32 minutes;
        u32 state;
    };
    // Zero minutes is state 1, 1 to 1080 state 3, more than that state 2. The largest u32 shows
    // that minutes are unsigned: read as signed they would be -1.
    for (const Case &c : { Case { 0, 1 }, Case { 1, 3 }, Case { 1080, 3 }, Case { 1081, 2 }, Case { 1440, 2 },
             Case { 0xFFFFFFFF, 2 } }) {
        block->trees[0].minutes = c.minutes;
        EXPECT_EQ(SpecialTree_GetState(&field), c.state) << c.minutes;
    }
    block->trees[0].minutes = 1440;
    SpecialEncounters_CountDownTrees(block, 360);
    EXPECT_EQ(block->trees[0].minutes, 1080u);
    // 1080 - 5000 would wrap in a u32, so the countdown stops at 0.
    SpecialEncounters_CountDownTrees(block, 5000);
    EXPECT_EQ(block->trees[0].minutes, 0u);
}

TEST_F(SpecialTreeTest, PrimingTheSameTreeAgainKeepsItsKindNineTimesInTen)
{
    const u32 trainerId = TrainerInfo_GetId(SaveData_GetTrainerInfo(save));
    u32 kept = 0;
    u32 changed = 0;
    Random_SetSeed(12345);
    for (u32 n = 0; n < 4000; n++) {
        // Tree 3 with a creature on its way, and tree 3 primed last.
        block->lastPrimedTree = 3;
        // The record lists minutes, slot, group, kind and animation. It is refilled each round
        // because priming overwrites it.
        block->trees[3] = { 100, 0, 1, 2, 1 };
        SpecialTree_PrimeTree(block, 3, trainerId);
        EXPECT_EQ(block->trees[3].minutes, block->trees[3].kind != 0 ? 1440u : 0u);
        if (block->trees[3].kind == 2 && block->trees[3].group == 1) {
            kept++;
        } else {
            changed++;
        }
    }
    // Kept: 9 in 10, plus the re-rolls that land on kind 2 again (70 in 100
    // on a lucky tree, else 20).
    const double expected = 0.9 + 0.1 * (SpecialTree_IsLuckyTree(trainerId, 3) ? 0.7 : 0.2);
    const double share = kept / 4000.0;
    EXPECT_NEAR(share, expected, 0.02);
    // If nothing ever changed, the re-roll would never have run.
    EXPECT_GT(changed, 0u);
}

TEST_F(SpecialTreeTest, AKindZeroRollEmptiesTheTreeAtOnce)
{
    // A seed whose first two draws below 100 give above 90, then a kind-0 roll (0-9).
    u32 seed = 0;
    // The divisor is 656: a first draw of 59040 or more gives 90 or above and leads to the
    // re-roll, and a second below 6560 gives 0 to 9, kind 0 on a tree that isn't lucky.
    for (;; seed++) {
        u32 state = seed;
        const u32 first = Random_NextFromState(&state) / (0xFFFF / 100 + 1);
        const u32 second = Random_NextFromState(&state) / (0xFFFF / 100 + 1);
        if (first >= 90 && second < 10) {
            break;
        }
    }
    block->lastPrimedTree = 0;
    // Slot, group and kind start above 0, so the zeros checked later must have been written.
    block->trees[0] = { 0, 4, 2, 3, 2 };
    Random_SetSeed(seed);
    u32 trainerId = 0x00000000; // lucky trees 0, 1, 2, 3
    trainerId = 0x05050505;     // lucky 5-8: tree 0 is not lucky
    SpecialTree_PrimeTree(block, 0, trainerId);
    EXPECT_EQ(block->trees[0].kind, 0u);
    EXPECT_EQ(block->trees[0].minutes, 0u);
    EXPECT_EQ(block->trees[0].slot, 0u);
    EXPECT_EQ(block->trees[0].group, 0u);
    EXPECT_EQ(SpecialTree_GetState(&field), static_cast<u32>(SPECIAL_TREE_STATE_EMPTY));
}

TEST_F(SpecialTreeTest, ThePrimedTreeAndItsSpeciesFromArchive106)
{
    // Tree 20 was primed last, so the keep rule for priming the same tree again doesn't come into
    // play.
    block->lastPrimedTree = 20;
    Random_SetSeed(777);
    SpecialTree_Prime(&field);
    const SpecialTreeRecord &tree = block->trees[0];
    EXPECT_EQ(block->lastPrimedTree, 0u);
    if (tree.kind != 0) {
        EXPECT_EQ(tree.minutes, 1440u);
        // The group is one less than the kind: kinds 1, 2 and 3 read lists 0, 1 and 2.
        EXPECT_EQ(tree.group, tree.kind == 3 ? 2u : tree.kind == 2 ? 1u : 0u);
        EXPECT_LE(tree.slot, 5u);
    }
    EXPECT_LE(tree.animation, 3u);

    struct Case {
        u8 group;
        u8 slot;
        u32 species;
    };
    for (const Case &c : { Case { 0, 0, 10 }, Case { 0, 5, 15 }, Case { 1, 2, 22 }, Case { 2, 1, 31 },
             Case { 2, 2, 0 } /* member shorter than the slot */, Case { 2, 5, 0 } }) {
        block->trees[0] = { 500, c.slot, c.group, 1, 1 };
        EXPECT_EQ(SpecialTree_GetSpecies(&field), c.species) << int(c.group) << "/" << int(c.slot);
    }
    test::AssertCounter asserts;
    block->trees[0] = { 500, 0, 7, 1, 1 };
    EXPECT_EQ(SpecialTree_GetSpecies(&field), 0u) << "a group beyond the three";

    // Set by hand so that Clear has a running animation to stop besides the minutes.
    static_cast<SpecialEncounterSlots *>(field.specialEncounterSlots)->trees[0].running = 1;
    SpecialTree_Clear(&field);
    EXPECT_EQ(block->trees[0].minutes, 0u);
    EXPECT_EQ(static_cast<SpecialEncounterSlots *>(field.specialEncounterSlots)->trees[0].running, 0u);
}

TEST_F(SpecialTreeTest, AMapWithoutATreeDoesNothing)
{
    location.mapId = 415;
    // A byte copy of the whole block catches a write to any tree in it.
    const std::vector<u8> before(reinterpret_cast<u8 *>(block), reinterpret_cast<u8 *>(block) + sizeof *block);
    test::AssertCounter asserts;
    SpecialTree_Prime(&field);
    EXPECT_EQ(SpecialTree_GetState(&field), static_cast<u32>(SPECIAL_TREE_STATE_EMPTY));
    EXPECT_EQ(SpecialTree_GetSpecies(&field), 0u);
    SpecialTree_Clear(&field);
    SpecialTree_StopAnimation(&field);
    EXPECT_EQ(std::vector<u8>(reinterpret_cast<u8 *>(block), reinterpret_cast<u8 *>(block) + sizeof *block), before);
    // One assert for each of the five calls above.
    EXPECT_EQ(asserts.count(), 5);
}

TEST_F(SpecialTreeTest, RandomBelowZeroAnswersZero)
{
    test::AssertCounter asserts;
    // In the division used further down, 0 would be a division by zero, so it is answered with an
    // assert and 0.
    EXPECT_EQ(Random_Below(0), 0u);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(Random_Below(1), 0u);
    Random_SetSeed(9);
    for (u32 n = 0; n < 2000; n++) {
        ASSERT_LT(Random_Below(100), 100u);
        ASSERT_LT(Random_Below(0xFFFF), 0xFFFFu);
    }
    // 16-bit value / (0xFFFF / n + 1), from the generator's own next value.
    u32 state = 42;
    const u16 value = Random_NextFromState(&state);
    Random_SetSeed(42);
    // For 7 the divisor is 9362 + 1 = 9363, so the top value 65535 gives 6 and never 7.
    EXPECT_EQ(Random_Below(7), value / (0xFFFF / 7 + 1));
}

} // namespace

namespace {

struct SpecialTreeBlockTest : SpecialTreeTest {
    MapMatrix matrix {};
    MapProp *props = nullptr;

    void SetUp() override
    {
        SpecialTreeTest::SetUp();
        matrix.width = 2;
        matrix.height = 1;
        // Cell 0 holds the tree's map and cell 1 a map without one, so the cases can load either.
        matrix.mapIds[0] = kTreeMap;
        matrix.mapIds[1] = 415;
        field.mapMatrix = &matrix;
        props = MapProps_New(HEAP_ID_FIELD_MAP);
        ASSERT_NE(props, nullptr);
        props[3].inUse = 1;
        props[3].buildingId = SPECIAL_TREE_BUILDING;
    }

    void TearDown() override
    {
        // The props live on the heap that the base TearDown destroys, so they have to go first.
        Heap_Free(props);
        SpecialTreeTest::TearDown();
    }

    SpecialTreeAnim Entry(u32 tree) const
    {
        return static_cast<SpecialEncounterSlots *>(field.specialEncounterSlots)->trees[tree];
    }
};

TEST_F(SpecialTreeBlockTest, AWaitingTreeBindsItsAnimationAsItsBlockLoads)
{
    struct Case {
        const char *what;
        s32 cell;
        u32 minutes;
        u8 animation;
        bool prop;
        // The bound animation is one less than the animation byte: 2 gives 1 and 3 gives 2. A
        // bound value of 0 is also what an empty slot holds, so running is checked as well.
        u32 running;
        u8 bound;
    };
    const Case cases[] = {
        { "waiting, animation byte 2", 0, 1080, 2, true, 1, 1 },
        { "waiting, animation byte 3", 0, 1, 3, true, 1, 2 },
        { "waiting, animation byte 0: none shown", 0, 500, 0, true, 0, 0 },
        { "not yet", 0, 1081, 1, true, 0, 0 },
        { "empty", 0, 0, 1, true, 0, 0 },
        { "no tree prop in the block", 0, 500, 1, false, 0, 0 },
        { "a cell of a map without a tree", 1, 500, 1, true, 0, 0 },
        { "an animation byte beyond 3", 0, 500, 9, true, 0, 0 },
    };
    for (const Case &c : cases) {
        // The slot is emptied first, otherwise running from an earlier case would pass for this
        // one's.
        static_cast<SpecialEncounterSlots *>(field.specialEncounterSlots)->trees[0] = {};
        block->trees[0] = { c.minutes, 0, 0, 1, c.animation };
        props[3].inUse = c.prop ? 1 : 0;
        SpecialTree_OnBlockLoaded(&field, c.cell, props);
        EXPECT_EQ(Entry(0).running, c.running) << c.what;
        EXPECT_EQ(Entry(0).animation, c.bound) << c.what;
    }
}

} // namespace
