/*
 * Checks that writing the battle's TV record copies the outcome, counter and creature details into
 * the lent record, and leaves that record untouched when the creature or the setup access is
 * absent. The record is borrowed through the system's tvRecord pointer, so each test keeps its own
 * on the stack.
 */
#include "game/battle/battle_system.h"

#include "game/battle/battle_setup_access.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/field_effects/tv/battle_tv_record.h"
#include "port/port_game.h"
#include "support/creature_builder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(BattleSystemTvTest, WritesOutcomeCounterAndCreatureAndNothingWithoutEither)
{
    CreatureRecord creature = test::MakeCreature({ .species = 133 });
    const u32 ball = 5;
    Creature_SetValue(&creature, CREATURE_VALUE_BALL, &ball);
    BattleTvRecord record {};
    // A non-zero fill makes a skipped write visible, and later proves that the nickname's 0 was
    // written rather than already there.
    std::memset(&record, 0xAB, sizeof record);
    const BattleTvRecord untouched = record;

    Port_OpenDoors();
    BattleSystem system {};
    system.outcome = 4;
    system.tvCounter = 1'000;
    BattleSystem_WriteTvRecord(&system, &creature); // no record lent
    // Neither a null system nor a system without a record may crash the call.
    BattleSystem_WriteTvRecord(nullptr, &creature);
    system.tvRecord = &record;
    BattleSystem_WriteTvRecord(&system, nullptr);
    EXPECT_EQ(std::memcmp(&record, &untouched, sizeof record), 0) << "no creature: the record is left";

    BattleSystem_WriteTvRecord(&system, &creature);
    EXPECT_EQ(record.battleResult, 4u);
    EXPECT_EQ(record.counter, 1'000u) << "capped by the topic, not here";
    EXPECT_EQ(record.summary.species, 133u);
    EXPECT_EQ(record.ballItem, 5u);
    EXPECT_EQ(record.nicknamed, 0u);
    EXPECT_EQ(record.nickname[0], 0u) << "cleared when not nicknamed";
}

// Without the overworld's door the battle has no fill to call: the record
// is left as it was.
TEST(BattleSystemTvTest, WritesNothingWithoutTheOverworldsDoor)
{
    CreatureRecord creature = test::MakeCreature({ .species = 133 });
    BattleTvRecord record {};
    std::memset(&record, 0xAB, sizeof record);
    const BattleTvRecord untouched = record;
    BattleSystem system {};
    system.outcome = 1;
    system.tvRecord = &record;
    Battle_RegisterSetupAccess(nullptr);
    BattleSystem_WriteTvRecord(&system, &creature);
    // The registration is global, so the doors are opened again before the check, leaving later
    // tests unaffected.
    Port_OpenDoors();
    EXPECT_EQ(std::memcmp(&record, &untouched, sizeof record), 0);
}

} // namespace
