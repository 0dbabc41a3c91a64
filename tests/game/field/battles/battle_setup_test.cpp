/*
 * Checks a battle set-up from creation to release: loading trainers from archives and save, the
 * start values of a new record, adding and copying into its slots, and freeing it whole or with
 * parts missing. The loading test points a plain record at parties of its own, while the later
 * tests let BattleSetup_New allocate the record and its blocks and compare the heap's free size
 * before and after. The last test needs no record and checks lookups that work on plain numbers.
 */
#include "game/field/battles/battle_setup.h"

#include "game/data/kinds/base_stats.h"
#include "game/data/storage/party.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/records/misc_data.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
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
    // Species numbers index this archive directly, so it gets SPECIES_COUNT + 1 members to cover
    // number 0 as well as the last one.
    test::WriteGameArchive(2, std::vector<test::Bytes>(SPECIES_COUNT + 1, test::SpeciesRecord(fields)));
    test::WriteGameArchive(3, { test::GrowthCurve({}) });
    test::WriteGameArchive(33, { test::LearnsetMember({}) });
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { MESSAGE_BANK_SPECIES_NAMES, test::BuildMessageBank(std::vector<test::Codes>(SPECIES_COUNT + 1, test::GameText("Name")), 0x1234) },
            { TRAINER_NAME_BANK, test::BuildMessageBank({ test::GameText(""), test::GameText("Wrong"), test::GameText("Ivo") }, 0x0618) } });
    test::WriteGameArchive(TRAINER_ARCHIVE_DATA,
        { test::TrainerRecord({}), test::TrainerRecord({ .trainerClass = TRAINER_CLASS_RIVAL, .partySize = 2, .battleKind = 2 }),
            test::TrainerRecord({ .trainerClass = 5, .partySize = 1 }) });
    // Members line up with the trainer records by id, and their number matches each record's
    // partySize: none, two and one.
    test::WriteGameArchive(TRAINER_ARCHIVE_PARTY,
        { {}, test::TrainerPartyMembers(0, { { .level = 5, .species = 4 }, { .level = 7, .species = 9 } }),
            test::TrainerPartyMembers(0, { { .level = 3, .species = 1 } }) });
    SaveData *save = test::StartSaveContainer();
    String *rival = String_New(8, 0);
    String_CopyChars(rival, test::GameText("Rex").data());
    MiscData_SetRivalName(SaveData_GetMiscData(save), rival);
    String_Free(rival);

    // The record starts zeroed, so slots 0 and 2 carry trainer id 0 and only slots 1 and 3 name a
    // trainer with a party.
    auto setup = std::make_unique<BattleSetup>();
    std::vector<std::unique_ptr<Party>> parties;
    for (u32 slot = 0; slot < BATTLE_SETUP_SLOTS; slot++) {
        parties.push_back(std::make_unique<Party>());
        Party_Init(parties.back().get());
        setup->parties[slot] = parties.back().get();
    }
    setup->battleType = BATTLE_TYPE_TRAINER;
    setup->trainerIds[1] = 1;
    setup->trainerIds[3] = 2;
    BattleSetup_LoadTrainers(setup.get(), save, 0);

    // The load keeps the trainer bit and adds the battle kind 2 of trainer 1.
    EXPECT_EQ(setup->battleType, BATTLE_TYPE_TRAINER | 2u);
    EXPECT_EQ(setup->trainers[1].data.trainerClass, TRAINER_CLASS_RIVAL);
    test::Codes rex = test::GameText("Rex");
    EXPECT_EQ(test::Codes(setup->trainers[1].name, setup->trainers[1].name + rex.size()), rex) << "the rival's name from the save";
    test::Codes ivo = test::GameText("Ivo");
    // Trainer 2 is not of the rival class, so its name is bank entry 2.
    EXPECT_EQ(test::Codes(setup->trainers[3].name, setup->trainers[3].name + ivo.size()), ivo) << "entry trainer id of the name bank";
    EXPECT_EQ(Party_GetCount(parties[1].get()), 2u);
    // Index 1 is the second member, species 9, so this also proves that the party keeps the
    // archive's order.
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(parties[1].get(), 1), CREATURE_VALUE_SPECIES, nullptr), 9u);
    EXPECT_EQ(Party_GetCount(parties[3].get()), 1u);
    EXPECT_EQ(Party_GetCount(parties[0].get()), 0u);
    EXPECT_EQ(setup->trainers[0].data.partySize, 0u);
}

} // namespace

namespace {

// A set-up from BattleSetup_New owns further blocks, such as its parties, so a plain delete would
// be wrong; BattleSetup_Free returns them too, even when an assertion leaves the test early.
struct SetupDeleter {
    void operator()(BattleSetup *setup) const { BattleSetup_Free(setup); }
};
using SetupPtr = std::unique_ptr<BattleSetup, SetupDeleter>;

TEST(BattleSetupRecord, ANewRecordHasItsStartValuesAndFourEmptyParties)
{
    test::TempDir dir;
    ASSERT_NE(test::StartSaveContainer(), nullptr);
    // Measured after the save has started, so that what the save takes from the heap is not
    // counted against the set-ups.
    const u32 before = Heap_GetFreeSize(0);
    {
        // The inner block ends the life of all three set-ups before the free size is read again.
        SetupPtr setup(BattleSetup_New(0, BATTLE_TYPE_TRAINER));
        ASSERT_NE(setup, nullptr);
        EXPECT_EQ(setup->battleType, BATTLE_TYPE_TRAINER);
        EXPECT_EQ(setup->terrain, 24u);
        EXPECT_EQ(setup->contestPagesUnlocked, 1u);
        EXPECT_EQ(setup->flag2430, 1u);
        EXPECT_EQ(setup->background, 0u);
        EXPECT_EQ(setup->result, 0u);
        EXPECT_EQ(setup->ballCount, 0u);
        EXPECT_EQ(setup->specialFlags, 0u);
        for (u32 slot = 0; slot < BATTLE_SETUP_SLOTS; slot++) {
            ASSERT_NE(setup->parties[slot], nullptr);
            EXPECT_EQ(Party_GetCount(setup->parties[slot]), 0u);
            // An empty party must still have its full capacity, or the first add would be refused.
            EXPECT_EQ(Party_GetCapacity(setup->parties[slot]), PARTY_CAPACITY);
            EXPECT_NE(setup->trainerInfos[slot], nullptr);
            EXPECT_NE(setup->voiceRecordings[slot], nullptr);
        }
        for (u32 i = 0; i < BATTLE_SETUP_RANKING_RECORD_SIZE; i++) {
            EXPECT_EQ(setup->rankingRecord[i], 0) << i;
        }
        // The catching zone and the park variants differ from a plain set-up in battle type and in
        // the ball count, which is passed through: 30 and 6.
        SetupPtr zone(BattleSetup_NewCatchingZone(0, 30));
        EXPECT_EQ(zone->battleType, BATTLE_TYPE_CATCHING_ZONE);
        EXPECT_EQ(zone->ballCount, 30u);
        SetupPtr park(BattleSetup_NewParkCatch(0, 6));
        EXPECT_EQ(park->battleType, BATTLE_TYPE_PARK);
        EXPECT_EQ(park->ballCount, 6u);
    }
    // Equal sizes mean that parties, infos and recordings of all three records went back, not just
    // the records.
    EXPECT_EQ(Heap_GetFreeSize(0), before) << "freeing gives back every block";
}

TEST(BattleSetupRecord, SlotsAboveThreeAndAddsToAFullPartyAreRefused)
{
    test::TempDir dir;
    ASSERT_NE(test::StartSaveContainer(), nullptr);
    // Counts the reported assertions, so the refusals can be checked by their report as well as by
    // their result of 0.
    test::AssertCounter asserts;
    SetupPtr setup(BattleSetup_New(0, 0));
    const CreatureRecord creature = test::MakeCreature({ .species = 25 });
    Party party;
    Party_Init(&party);
    Party_AddCreature(&party, &creature);
    // 4 is the first number past the slots, and 0xFFFFFFFF is -1 when read as signed, so a check
    // of the upper bound alone on a signed value would let it through. The other arguments are
    // valid, which leaves the slot as the only reason to refuse.
    for (u32 slot : { 4u, 5u, 0xFFFFFFFFu }) {
        EXPECT_EQ(BattleSetup_AddCreatureToParty(setup.get(), &creature, slot), 0u) << slot;
        EXPECT_EQ(BattleSetup_CopyParty(setup.get(), &party, slot), 0u) << slot;
        EXPECT_EQ(BattleSetup_CopyTrainerInfo(setup.get(), setup->trainerInfos[0], slot), 0u) << slot;
        EXPECT_EQ(BattleSetup_CopyVoiceRecording(setup.get(), setup->voiceRecordings[0], slot), 0u) << slot;
    }
    // Slot 3 is the last valid one, so filling it tests the slot bound from inside and the party's
    // capacity together.
    for (u32 i = 0; i < PARTY_CAPACITY; i++) {
        EXPECT_EQ(BattleSetup_AddCreatureToParty(setup.get(), &creature, 3), 1u);
    }
    EXPECT_EQ(BattleSetup_AddCreatureToParty(setup.get(), &creature, 3), 0u) << "the seventh";
    // The refused add must not have raised the count.
    EXPECT_EQ(Party_GetCount(setup->parties[3]), PARTY_CAPACITY);
    // Copying into a valid slot still works after the refusals, and the one creature arrives.
    EXPECT_EQ(BattleSetup_CopyParty(setup.get(), &party, 1), 1u);
    EXPECT_EQ(Party_GetCount(setup->parties[1]), 1u);
    EXPECT_GT(asserts.count(), 0) << "each refusal is reported";
}

TEST(BattleSetupRecord, FreeingSkipsWhatIsMissing)
{
    test::TempDir dir;
    ASSERT_NE(test::StartSaveContainer(), nullptr);
    test::AssertCounter asserts;
    const u32 before = Heap_GetFreeSize(0);
    BattleSetup *setup = BattleSetup_New(0, 0);
    // Each block is freed by hand and its pointer cleared, so that BattleSetup_Free sees it as
    // missing and does not free it twice.
    Heap_Free(setup->parties[2]);
    setup->parties[2] = nullptr;
    Heap_Free(setup->voiceRecordings[3]);
    setup->voiceRecordings[3] = nullptr;
    Heap_Free(setup->bag);
    setup->bag = nullptr;
    BattleSetup_Free(setup);
    BattleSetup_Free(nullptr);
    // The gaps lie in the middle of the parties, at the end of the recordings and at the bag. The
    // size only matches if the blocks around them were freed all the same.
    EXPECT_EQ(Heap_GetFreeSize(0), before);
    EXPECT_GT(asserts.count(), 0);
}

TEST(BattleSetupRecord, TheMapEffectTableAndTheResultQuestions)
{
    // The numbers sit on the edges of the ranges: 206 gives 0 and 207 gives 24, 221 still gives 24
    // and 222 gives 0 again, and likewise 585 against 586.
    const std::pair<u32, u32> maps[] = { { 206, 0 }, { 207, 24 }, { 221, 24 }, { 222, 0 }, { 385, 26 }, { 203, 25 },
        { 510, 24 }, { 585, 24 }, { 586, 0 }, { 0, 0 } };
    for (auto [map, effect] : maps) {
        EXPECT_EQ(BattleSetup_GetMapBattleEffect(map), effect) << map;
    }
    // Each question is false for its own results only. Result 4 is not a loss, so the first is
    // true and the other two are false; result 5 makes all three true.
    for (u32 result = 0; result < 8; result++) {
        EXPECT_EQ(BattleResult_IsNotLoss(result), result != 2 && result != 3) << result;
        EXPECT_EQ(BattleResult_IsNotWinOrCatch(result), result != 1 && result != 4) << result;
        EXPECT_EQ(BattleResult_IsNotCaught(result), result != 4) << result;
    }
}

} // namespace
