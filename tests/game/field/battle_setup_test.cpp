/*
 * Writes small game archives, a message bank and a save, then loads trainers into a battle set-up
 * and checks what arrives in each slot. The trainer id placed in a slot selects the data record,
 * the party and the name entry, while a trainer of the rival class takes the name stored in the
 * save. Archives, save and empty parties must all be in place before BattleSetup_LoadTrainers
 * runs.
 */
#include "game/field/battle_setup.h"

#include "game/data/base_stats.h"
#include "game/data/party.h"
#include "game/system/files/archive.h"
#include "game/system/records/misc_data.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/trainer_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(BattleSetup, TrainersComeWithRecordNameAndPartyAndTheirBattleKind)
{
    test::TempDir dir;
    test::SpeciesFields fields;
    fields.baseStats = { 50, 50, 50, 50, 50, 50 };
    // One record for each species number, all alike, so that any species named in the parties
    // below can be looked up.
    test::WriteGameArchive(2, std::vector<test::Bytes>(SPECIES_COUNT + 1, test::SpeciesRecord(fields)));
    test::WriteGameArchive(3, { test::GrowthCurve({}) });
    test::WriteGameArchive(33, { test::LearnsetMember({}) });
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { MESSAGE_BANK_SPECIES_NAMES, test::BuildMessageBank(std::vector<test::Codes>(SPECIES_COUNT + 1, test::GameText("Name")), 0x1234) },
            { TRAINER_NAME_BANK, test::BuildMessageBank({ test::GameText(""), test::GameText("Wrong"), test::GameText("Ivo") }, 0x0618) } });
    // The position in the list is the trainer id: 0 is a blank record, 1 the rival with two party
    // members, 2 an ordinary trainer with one.
    test::WriteGameArchive(TRAINER_ARCHIVE_DATA,
        { test::TrainerRecord({}), test::TrainerRecord({ .trainerClass = TRAINER_CLASS_RIVAL, .partySize = 2, .battleKind = 2 }),
            test::TrainerRecord({ .trainerClass = 5, .partySize = 1 }) });
    test::WriteGameArchive(TRAINER_ARCHIVE_PARTY,
        { {}, test::TrainerPartyMembers(0, { { .level = 5, .species = 4 }, { .level = 7, .species = 9 } }),
            test::TrainerPartyMembers(0, { { .level = 3, .species = 1 } }) });
    SaveData *save = test::StartSaveContainer();
    String *rival = String_New(8, 0);
    String_CopyChars(rival, test::GameText("Rex").data());
    MiscData_SetRivalName(SaveData_GetMiscData(save), rival);
    // Freed before the load, so the name found in slot 1 has to come from the save.
    String_Free(rival);

    auto setup = std::make_unique<BattleSetup>();
    std::vector<std::unique_ptr<Party>> parties;
    // The set-up only points to the parties; the vector owns them and has to outlive the load and
    // the checks.
    for (u32 slot = 0; slot < BATTLE_SETUP_SLOTS; slot++) {
        parties.push_back(std::make_unique<Party>());
        Party_Init(parties.back().get());
        setup->parties[slot] = parties.back().get();
    }
    setup->battleType = BATTLE_TYPE_TRAINER;
    setup->trainerIds[1] = 1;
    setup->trainerIds[3] = 2;
    BattleSetup_LoadTrainers(setup.get(), save, 0);

    // The 2 is the battle kind from trainer 1's record, added to the type that was already set.
    EXPECT_EQ(setup->battleType, BATTLE_TYPE_TRAINER | 2u);
    EXPECT_EQ(setup->trainers[1].data.trainerClass, TRAINER_CLASS_RIVAL);
    test::Codes rex = test::GameText("Rex");
    // Entry 1 of the name bank reads "Wrong", so a rival named from the bank would fail here.
    EXPECT_EQ(test::Codes(setup->trainers[1].name, setup->trainers[1].name + rex.size()), rex) << "the rival's name from the save";
    test::Codes ivo = test::GameText("Ivo");
    EXPECT_EQ(test::Codes(setup->trainers[3].name, setup->trainers[3].name + ivo.size()), ivo) << "entry trainer id of the name bank";
    EXPECT_EQ(Party_GetCount(parties[1].get()), 2u);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(parties[1].get(), 1), CREATURE_VALUE_SPECIES, nullptr), 9u);
    EXPECT_EQ(Party_GetCount(parties[3].get()), 1u);
    // Slot 0 kept trainer id 0, and its party stays empty.
    EXPECT_EQ(Party_GetCount(parties[0].get()), 0u);
    EXPECT_EQ(setup->trainers[0].data.partySize, 0u);
}

} // namespace
