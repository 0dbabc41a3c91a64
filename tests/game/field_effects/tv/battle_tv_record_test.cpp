/*
 * Fills battle TV records from built creatures and checks what each fill stores, replaces or
 * clears. The first test takes its record from heap 11, which the fixture creates before and
 * destroys after a test, while the second uses a record on the stack. One record is filled more
 * than once within a test, so leftovers from an earlier fill would show.
 */
#include "game/field_effects/tv/battle_tv_record.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/system/memory/heap.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

void Put(CreatureRecord &c, u32 field, u32 value)
{
    Creature_SetValue(&c, field, &value);
}

CreatureRecord Caught(u32 species, u32 ball, bool nicknamed)
{
    CreatureRecord creature = test::MakeCreature({ .species = species, .gender = CREATURE_GENDER_FEMALE });
    Put(creature, CREATURE_VALUE_LANGUAGE, 3);
    Put(creature, CREATURE_VALUE_ORIGIN_GAME, 11);
    Put(creature, CREATURE_VALUE_BALL, ball);
    // Only four of the eleven codes are given; 0xFFFF ends the three-character name and the
    // remaining seven are zero.
    const std::array<u16, 11> name { 0x12B, 0x12C, 0x12D, 0xFFFF };
    Creature_SetValue(&creature, CREATURE_VALUE_NICKNAME_CHARS, name.data());
    // The characters are stored in both cases, so a creature with this flag at 0 shows that the
    // fill goes by the flag and not by the presence of name codes.
    Put(creature, CREATURE_VALUE_NICKNAMED, nicknamed ? 1 : 0);
    return creature;
}

struct BattleTvRecordTest : testing::Test {
    void SetUp() override
    {
        test::ResetGameHeaps();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, 11, 0x1000), 0);
    }
    void TearDown() override { Heap_Destroy(11); }
};

TEST_F(BattleTvRecordTest, FillCopiesTheCreatureAndKeepsTheNicknameOnlyWhenGiven)
{
    BattleTvRecord *record = BattleTvRecord_New(11);
    ASSERT_NE(record, nullptr);
    const BattleTvRecord cleared {};
    EXPECT_EQ(std::memcmp(record, &cleared, sizeof cleared), 0);

    const CreatureRecord named = Caught(25, 4, true);
    BattleTvRecord_Fill(record, &named, 4, 1234, 11);
    EXPECT_EQ(record->battleResult, 4u);
    EXPECT_EQ(record->counter, 1234u) << "the topic caps it, not the record";
    EXPECT_EQ(record->summary.species, 25u);
    EXPECT_EQ(record->summary.gender, CREATURE_GENDER_FEMALE);
    EXPECT_EQ(record->summary.language, 3u);
    EXPECT_EQ(record->summary.originGame, 11u);
    EXPECT_EQ(record->nicknamed, 1u);
    EXPECT_EQ(record->nickname[0], 0x12B);
    EXPECT_EQ(record->nickname[3], 0xFFFF);
    EXPECT_EQ(record->ballItem, 4u);

    // A second fill overwrites every field, the nickname included.
    const CreatureRecord plain = Caught(133, 2, false);
    BattleTvRecord_Fill(record, &plain, 1, 3, 11);
    EXPECT_EQ(record->battleResult, 1u);
    EXPECT_EQ(record->counter, 3u);
    EXPECT_EQ(record->summary.species, 133u);
    EXPECT_EQ(record->nicknamed, 0u);
    // Every code has to be zero, even index 3, where the first fill left the end code.
    for (u16 c : record->nickname) {
        EXPECT_EQ(c, 0u);
    }
    EXPECT_EQ(record->ballItem, 2u);
    BattleTvRecord_Free(record);
}

TEST_F(BattleTvRecordTest, ABallOfZeroFailsTheCheckButIsStored)
{
    test::AssertCounter asserts;
    BattleTvRecord record {};
    const CreatureRecord creature = Caught(25, 0, false);
    BattleTvRecord_Fill(&record, &creature, 4, 5, 11);
    // Counted before the two calls with null below, so the one failed check belongs to the ball of
    // 0.
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(record.summary.species, 25u);
    EXPECT_EQ(record.ballItem, 0u);
    BattleTvRecord_Fill(nullptr, &creature, 4, 5, 11);
    BattleTvRecord_Fill(&record, nullptr, 4, 5, 11);
    EXPECT_EQ(record.summary.species, 0u) << "without a creature only the result and counter are kept";
    EXPECT_EQ(record.counter, 5u);
}

} // namespace
