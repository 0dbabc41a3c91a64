// Loans and player creatures stamped before they join a party: the loan
// keeps its record's owner id under bank 363's owner name with the
// player's gender at the rental map's place; the player's own take the
// player as owner; and the players' actor graphics by gender and version.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/facilities/records/facility_stamp.h"
#include "game/facilities/records/facility_trainer.h"
#include "game/system/files/archive.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/creature_data_tree.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/tower_archive_builder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

void Quiet(const char *) {}

// Just the rental map gives 77, so a met location of 77 shows which map id the stamping code asked
// for.
u32 PlaceOf(u32 mapId)
{
    return mapId == FACILITY_RENTAL_MAP ? 77 : 1;
}

// The place-name function and the log sink are set through global calls, so TearDown resets both
// to keep them from reaching the next test.
class FacilityStampTest : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        // A fatal failure here also skips the test body, which would otherwise use a null save.
        // TearDown still runs and does not touch the save.
        ASSERT_NE(save_, nullptr);
        Heap_Create(HEAP_ID_APPLICATION, 11, 0x20000);
        test::WriteCreatureKindArchives({});
        test::WriteFacilityNamesAndSpecies(1);
        test::WriteDefaultTowerArchives();
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { 363, test::BuildMessageBank({ test::GameText("LOANER") }, 0x3636) },
                { 412, test::BuildMessageBank(std::vector<test::Codes>(495, test::GameText("KIND")), 1) } });
        TrainerInfo *player = SaveData_GetTrainerInfo(save_);
        // This id differs from the 0x12345678 that Built uses, and gender 1 differs from a zeroed
        // field, so each owner check can tell the player's data from the record's or from a
        // default.
        player->id = 0x00AA00BB;
        TrainerInfo_SetGender(player, 1);
        GameLog_SetSink(GAME_LOG_SCRIPT, Quiet);
        FacilityStamp_RegisterPlaceNames(PlaceOf);
    }

    void TearDown() override
    {
        FacilityStamp_RegisterPlaceNames(nullptr);
        GameLog_SetSink(GAME_LOG_SCRIPT, nullptr);
    }

    // Returns a fresh level 50 creature by value. Personality 0 means a draw, so two calls need
    // not give equal records. SetUp must have run first, since it writes the archives and passes
    // the same heap number 11 to Heap_Create.
    CreatureRecord Built()
    {
        FacilityCreature record;
        FacilityCreature_FromSet(&record, 3, 0x12345678, 0, 10, 11, FACILITY_SET_ARCHIVE);
        CreatureRecord creature;
        FacilityCreature_ToCreature(&record, &creature, FACILITY_LEVEL_50);
        return creature;
    }

    test::TempDir dir_;
    SaveData *save_ = nullptr;
};

TEST_F(FacilityStampTest, ALoanKeepsItsOwnerIdUnderTheLoanOwnersName)
{
    CreatureRecord c = Built();
    Party *party = SaveData_GetParty(save_);
    // Emptying the save's party first puts the added creature in slot 0, where the checks look for
    // it.
    Party_Init(party);
    EXPECT_EQ(Facility_AddRentalToParty(save_, party, &c), 1u);
    const CreatureRecord *added = Party_GetCreature(party, 0);
    EXPECT_EQ(Creature_GetValue(added, CREATURE_VALUE_OWNER_ID, nullptr), 0x12345678u);
    u16 name[8] {};
    Creature_GetValue(added, CREATURE_VALUE_OWNER_NAME_CHARS, name);
    const test::Codes loaner = test::GameText("LOANER");
    for (u32 i = 0; i < 6; ++i) {
        EXPECT_EQ(name[i], loaner[i]) << i;
    }
    EXPECT_EQ(Creature_GetValue(added, CREATURE_VALUE_OWNER_GENDER, nullptr), 1u) << "the player's gender";
    EXPECT_EQ(Creature_GetValue(added, CREATURE_VALUE_BALL, nullptr), FACILITY_RENTAL_BALL);
    // 77 comes from PlaceOf and 50 is the creature's own level, so neither can be a left-over
    // default.
    EXPECT_EQ(Creature_GetValue(added, CREATURE_VALUE_MET_LOCATION, nullptr), 77u);
    EXPECT_EQ(Creature_GetValue(added, CREATURE_VALUE_MET_LEVEL, nullptr), 50u);
}

TEST_F(FacilityStampTest, ThePlayersOwnTakeThePlayerAsOwnerAndAMissingPlaceTableGivesPlaceZero)
{
    CreatureRecord c = Built();
    Party *party = SaveData_GetParty(save_);
    Party_Init(party);
    EXPECT_EQ(Facility_AddPlayerCreatureToParty(save_, party, &c), 1u);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party, 0), CREATURE_VALUE_OWNER_ID, nullptr), 0x00AA00BBu);
    // With no function registered the stamp must fall back to 0, a value PlaceOf never returns.
    // The loan is stamped directly here, without a party.
    FacilityStamp_RegisterPlaceNames(nullptr);
    CreatureRecord loan = Built();
    Facility_StampRentalCreature(save_, &loan);
    EXPECT_EQ(Creature_GetValue(&loan, CREATURE_VALUE_MET_LOCATION, nullptr), 0u);
}

TEST_F(FacilityStampTest, FacilitiesDAndEStampThePlayerFromTheirChallengeSave)
{
    using Stamp = void (*)(const FacilityChallengeSave *, CreatureRecord *);
    using Add = u32 (*)(const FacilityChallengeSave *, Party *, CreatureRecord *);
    // Both facilities share these signatures, so one loop puts each through the same checks.
    const struct {
        const char *facility;
        Stamp stamp;
        Add add;
    } cases[] = { { "D", FacilityD_SetPlayerAsTrainer, FacilityD_AddToParty },
        { "E", FacilityE_SetPlayerAsTrainer, FacilityE_AddToParty } };
    const FacilityChallengeSave state { save_ };
    for (const auto &c : cases) {
        CreatureRecord stamped = Built();
        c.stamp(&state, &stamped);
        EXPECT_EQ(Creature_GetValue(&stamped, CREATURE_VALUE_OWNER_ID, nullptr), 0x00AA00BBu) << c.facility;
        EXPECT_EQ(Creature_GetValue(&stamped, CREATURE_VALUE_BALL, nullptr), FACILITY_RENTAL_BALL) << c.facility;
        // The party is separate from the save: the state supplies the owner, while the creature
        // goes into whichever party is passed.
        Party party;
        Party_Init(&party);
        // A second record that has not been stamped is used, so the player's id found in the party
        // must come from the add call itself.
        CreatureRecord added = Built();
        EXPECT_EQ(c.add(&state, &party, &added), 1u) << c.facility;
        ASSERT_EQ(Party_GetCount(&party), 1u) << c.facility;
        EXPECT_EQ(Creature_GetValue(Party_GetCreature(&party, 0), CREATURE_VALUE_OWNER_ID, nullptr), 0x00AA00BBu)
            << c.facility;
    }
}

TEST_F(FacilityStampTest, WithoutAChallengeSaveNothingIsStampedOrAdded)
{
    const FacilityChallengeSave empty { nullptr };
    const CreatureRecord original = Built();
    // Two ways of having no save: a state whose save pointer is null, and no state at all.
    for (const FacilityChallengeSave *state : { &empty, static_cast<const FacilityChallengeSave *>(nullptr) }) {
        // Copied from the original rather than built again, because a new build could draw another
        // personality. The byte comparison then catches a change to any field.
        CreatureRecord c = original;
        FacilityD_SetPlayerAsTrainer(state, &c);
        FacilityE_SetPlayerAsTrainer(state, &c);
        EXPECT_EQ(std::memcmp(&c, &original, sizeof c), 0);
        Party party;
        Party_Init(&party);
        EXPECT_EQ(FacilityD_AddToParty(state, &party, &c), 0u);
        EXPECT_EQ(FacilityE_AddToParty(state, &party, &c), 0u);
        EXPECT_EQ(Party_GetCount(&party), 0u);
    }
    // Now the save is present and the creature, or the party as well, is null. The adds must
    // return 0 and leave the party empty.
    const FacilityChallengeSave state { save_ };
    Party party;
    Party_Init(&party);
    EXPECT_EQ(FacilityD_AddToParty(&state, &party, nullptr), 0u);
    EXPECT_EQ(FacilityE_AddToParty(&state, nullptr, nullptr), 0u);
    FacilityD_SetPlayerAsTrainer(&state, nullptr);
    EXPECT_EQ(Party_GetCount(&party), 0u);
}

TEST_F(FacilityStampTest, PlayerActorGraphicsByGenderAndGameVersion)
{
    // Version 12 gives 0 or 97 by gender, and version 0 gives 252 or 253. Both values are set
    // again in each round because all rows share the save's one trainer record.
    const struct {
        u32 gender;
        u32 version;
        u16 graphics;
    } cases[] = { { 0, 12, 0 }, { 1, 12, 97 }, { 0, 0, 252 }, { 1, 0, 253 } };
    TrainerInfo *info = SaveData_GetTrainerInfo(save_);
    for (const auto &c : cases) {
        TrainerInfo_SetGender(info, c.gender);
        TrainerInfo_SetGameVersion(info, c.version);
        EXPECT_EQ(Facility_GetPlayerActorGraphics(info), c.graphics) << c.gender << " " << c.version;
    }
}

} // namespace
