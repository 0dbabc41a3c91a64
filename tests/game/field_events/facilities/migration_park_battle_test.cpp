// A park battle end to end on the script fixture's field: the drawn
// creature's battle setup, the battle, and the catch it records.
#include "game/battle/battle_app.h"
#include "game/data/creature/creature.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/storage/migrated_creatures.h"
#include "game/data/storage/party.h"
#include "game/field/battles/battle_setup.h"
#include "game/field_events/battles/battle_start.h"
#include "game/field_events/facilities/migration_park.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/files/archive.h"
#include "game/system/text/message_loader.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"
#include "support/trainer_builder.h"
#include "support/scripted_battle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Plays one park encounter from the draw to the recorded catch, with a scripted result in place of
// a fought battle. The setup gives a land area to a single stored creature, so a successful draw
// in area 1 has one possible outcome. The test takes the battle setup from the park, hands it to
// the field and then reads the visit's state. That state belongs to the park code, not to the
// fixture, so MigrationPark_Start comes before the first draw.
constexpr u32 kParkSpecies = 12;

// Copies of what the battle setup held, since the setup is not read again once the battle has it.
u32 sOpponentSpecies = 0;
u32 sBallCount = 0;

class MigrationParkBattleTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        test::ScriptFixture::SetUp();
        test::SpeciesFields fields;
        fields.baseStats = { 50, 50, 50, 50, 50, 50 };
        test::WriteGameArchive(2, std::vector<test::Bytes>(SPECIES_COUNT + 1, test::SpeciesRecord(fields)));
        test::WriteGameArchive(3, { test::GrowthCurve({}) });
        test::WriteGameArchive(33, { test::LearnsetMember({}) });
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { MESSAGE_BANK_SPECIES_NAMES,
                  test::BuildMessageBank(std::vector<test::Codes>(SPECIES_COUNT + 1, test::GameText("Name")), 0x1234) },
                { 553, test::BuildMessageBank({ test::GameText("Lu"), test::GameText("Al") }, 0x0553) } });
        // Six bytes a species, counted from species 1: species 12 starts at 11 * 6 = 66, with its
        // land area in byte 66 and its weight in byte 69. The others stay zero and belong to no
        // area.
        test::Bytes park(493 * 6);
        park[(kParkSpecies - 1) * 6] = 1; // land area 1
        park[(kParkSpecies - 1) * 6 + 3] = 200;
        test::WriteGameArchive(MIGRATION_PARK_ARCHIVE, { park });
        MigratedCreatures *store = SaveData_GetMigratedCreatures(save_);
        MigratedCreatures_Clear(store);
        for (u32 slot = 0; slot < MIGRATION_PARK_CREATURES; ++slot) {
            store->creatures[slot] = test::MakeCreature({ .species = slot == 4 ? kParkSpecies : 20 + slot });
        }
        const CreatureRecord own = test::MakeCreature({ .species = 7 });
        Party_AddCreature(SaveData_GetParty(save_), &own);
        test::ScriptBuilder common;
        for (int i = 0; i < 4; i++) {
            common.Script().Op(test::ScriptOp::End);
        }
        test::WriteScriptArchive({ { 402, common.Build() } });
    }
    void TearDown() override
    {
        test::ScriptFixture::TearDown();
    }
};

TEST_F(MigrationParkBattleTest, TheMetCreatureIsFoughtAndItsCatchIsRecorded)
{
    MigrationPark_Start(&field_);
    // A draw may miss. Weight 200 succeeds in 200 of 220 draws, so the loop ends soon.
    while (MigrationPark_DrawEncounter(1) == 0) {
    }
    ASSERT_EQ(MigrationPark_GetMetSlot(), 4u);
    BattleSetup *setup = MigrationPark_NewBattleSetup(&field_);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->battleType, BATTLE_TYPE_PARK);
    sBallCount = setup->ballCount;
    ASSERT_EQ(Party_GetCount(setup->parties[1]), 1u);
    sOpponentSpecies = Creature_GetValue(Party_GetCreature(setup->parties[1], 0), CREATURE_VALUE_SPECIES, nullptr);
    EXPECT_EQ(sOpponentSpecies, kParkSpecies);
    EXPECT_EQ(sBallCount, 6u);

    // Written before the battle starts, so that it ends as a catch with five balls left.
    test::WriteScriptedBattle({ .outcome = BATTLE_RESULT_CAUGHT, .balls = 5 });
    FieldSystem_StartParkBattle(&field_, setup);
    RunUntilDone(400);
    // Catch orders count from 1, and 0 means not caught.
    EXPECT_EQ(MigrationPark_GetCatchOrder(4), 1u);
    EXPECT_EQ(MigrationPark_GetBallsLeft(), 5u);
    // One miss could be chance even with the creature still there, but 500 in a row could hardly
    // be.
    for (int i = 0; i < 500; i++) {
        ASSERT_EQ(MigrationPark_DrawEncounter(1), 0u) << "the only creature of area 1 is caught";
    }
}

} // namespace
