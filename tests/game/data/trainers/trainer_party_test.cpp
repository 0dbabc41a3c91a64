/*
 * Follows a trainer from archive bytes to finished creatures: the tests write trainer records and
 * party members into archives, load both by trainer id and build a Party whose species, levels,
 * IVs, personality, items and moves are compared with the source fields. Damaged members must be
 * limited or dropped without reading past the loaded size. The remaining tests cover trainer
 * names, trainer messages with their lookup tables, and the values that depend on the trainer
 * class alone. Archives have to be written before anything is loaded, which is why the fixture
 * sets up the species, growth, learnset, move and message data first.
 */
#include "game/data/trainers/trainer_data.h"

#include "game/data/creature/creature_stats.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/storage/party.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/trainer_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using test::TrainerMemberFields;

constexpr u32 kHeap = HEAP_ID_APPLICATION;

// The personality the rules give, worked out on its own: the generator
// state * 1103515245 + 24691, high half, run class times.
u32 ExpectedPersonality(u32 trainerId, u32 trainerClass, u32 species, u32 level, u32 difficulty)
{
    // The seed is a plain sum. Trainer 1 of class 1 with species 7, level 5 and difficulty 0
    // starts at 13; one step gives the state 1460820988, its high half is 22290, and the
    // personality is 22290 * 256 + 0x78 = 5706360.
    u32 state = trainerId + species + level + difficulty;
    u32 r = 0;
    // The state carries over from step to step, wrapping at 32 bits, and only the last high half
    // is kept. Class 0 takes no step and leaves r at 0.
    for (u32 n = 0; n < trainerClass; n++) {
        state = state * 1103515245u + 24691u;
        r = state >> 16;
    }
    // The same classes are listed in the gender test at the end, so the two lists must change
    // together.
    const bool female = trainerClass == 1 || trainerClass == 3 || trainerClass == 10 || trainerClass == 18
        || trainerClass == 25 || trainerClass == 33 || trainerClass == 35 || trainerClass == 36 || trainerClass == 85;
    // r has at most 16 bits, so the product does not overflow and leaves the low byte to the base
    // alone.
    return r * 256 + (female ? 0x78 : 0x88);
}

// Writes the game data a party build reads, with simple values that make the expected results easy
// to work out.
struct TrainerPartyTest : testing::Test {
    test::TempDir dir;

    void SetUp() override
    {
        test::ResetGameHeaps();
        test::SpeciesFields fields;
        fields.baseStats = { 50, 50, 50, 50, 50, 50 };
        fields.growthRate = 1;
        // One record more than SPECIES_COUNT, so that ids from 0 up to SPECIES_COUNT itself can be
        // used as the index.
        test::WriteGameArchive(2, std::vector<test::Bytes>(SPECIES_COUNT + 1, test::SpeciesRecord(fields)));
        std::array<u32, 101> cube {};
        // Level n needs n * n * n points, up to 1000000 at level 100. The thresholds rise with
        // every level, so a level can be told from its points. This curve is member 1, matching
        // the growth rate of 1 set above.
        for (u32 n = 0; n <= 100; n++) {
            cube[n] = n * n * n;
        }
        test::WriteGameArchive(3, { test::GrowthCurve({}), test::GrowthCurve(cube) });
        test::WriteGameArchive(33, { test::LearnsetMember({}) });
        std::vector<test::Bytes> moves;
        // Move m has m PP, which lets a test use the move id itself as the expected PP.
        for (u32 m = 0; m < 40; m++) {
            moves.push_back(test::MoveRecord({ .pp = static_cast<u8>(m) }));
        }
        test::WriteGameArchive(9, moves);
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { MESSAGE_BANK_SPECIES_NAMES, test::BuildMessageBank(std::vector<test::Codes>(SPECIES_COUNT + 1, test::GameText("Name")), 0x1234) } });
    }

    // Trainer n's record and members, written as the archives hold them.
    void WriteTrainers(const std::vector<std::pair<test::TrainerFields, test::Bytes>> &trainers)
    {
        std::vector<test::Bytes> records, parties;
        // The place in the list is the trainer id. Both archives are filled in the same pass, so a
        // record and its members keep the same index.
        for (const auto &[fields, members] : trainers) {
            records.push_back(test::TrainerRecord(fields));
            parties.push_back(members);
        }
        test::WriteGameArchive(TRAINER_ARCHIVE_DATA, records);
        test::WriteGameArchive(TRAINER_ARCHIVE_PARTY, parties);
    }

    // Runs the steps in the order they depend on each other: the record, then the raw members,
    // then the build. The loaded size goes along because the buffer is not cleared and only that
    // many bytes of it mean anything. Returns the number of creatures built.
    u32 Build(u32 trainerId, Party *party)
    {
        TrainerDataRecord record;
        TrainerData_Load(trainerId, &record);
        u8 members[TRAINER_PARTY_BUFFER_SIZE];
        u32 size = TrainerParty_Load(trainerId, members);
        return TrainerParty_Build(trainerId, &record, members, size, party, kHeap);
    }
};

TEST_F(TrainerPartyTest, EachPartyKindYieldsItsCreatures)
{
    // The second member has the highest difficulty and a form, and the first has an empty move
    // slot between two moves, which must stay empty instead of being closed up.
    const std::vector<TrainerMemberFields> members = {
        { .difficulty = 0, .level = 5, .species = 7, .item = 20, .moves = { 11, 12, 0, 13 }, .capsule = 3 },
        { .difficulty = 255, .level = 60, .species = 400, .form = 2, .item = 30, .moves = { 21, 0, 0, 0 }, .capsule = 0 },
        { .difficulty = 100, .level = 33, .species = 8, .item = 0, .moves = { 5, 6, 7, 8 }, .capsule = 12 },
    };
    // The class also sets how often the personality generator runs, so these give none, one, seven
    // and 63 steps; class 1 brings in the other personality base.
    const u8 classes[] = { 0, 1, 7, 63 };
    std::vector<std::pair<test::TrainerFields, test::Bytes>> trainers;
    // Trainer n gets party kind n, so below one number serves as trainer id and as kind.
    for (u8 kind = 0; kind < 4; kind++) {
        test::TrainerFields fields { .partyKind = kind, .trainerClass = classes[kind], .partySize = 3, .items = { 1, 2, 3, 4 }, .aiFlags = 0x81, .battleKind = kind & 1u };
        trainers.push_back({ fields, test::TrainerPartyMembers(kind, members) });
    }
    WriteTrainers(trainers);

    for (u32 kind = 0; kind < 4; kind++) {
        EXPECT_EQ(TrainerData_GetValue(kind, TRAINER_DATA_PARTY_KIND), kind);
        EXPECT_EQ(TrainerData_GetValue(kind, TRAINER_DATA_CLASS), classes[kind]);
        EXPECT_EQ(TrainerData_GetValue(kind, TRAINER_DATA_PARTY_SIZE), 3u);
        EXPECT_EQ(TrainerData_GetValue(kind, TRAINER_DATA_ITEM_1 + 3), 4u);
        EXPECT_EQ(TrainerData_GetValue(kind, TRAINER_DATA_AI_FLAGS), 0x81u);
        EXPECT_EQ(TrainerData_GetValue(kind, TRAINER_DATA_BATTLE_KIND), kind & 1);
        // The size follows from the two low bits of the kind: 8 bytes as a base, 8 more for four
        // moves with bit 0, and 2 more for an item with bit 1, so kind 3 takes 18.
        EXPECT_EQ(TrainerParty_GetMemberSize(kind), (std::array<u32, 4> { 8, 16, 10, 18 })[kind]);

        auto party = std::make_unique<Party>();
        // Stops the test on a wrong count, because the loop below reads three slots.
        ASSERT_EQ(Build(kind, party.get()), 3u) << kind;
        for (u32 i = 0; i < 3; i++) {
            const TrainerMemberFields &m = members[i];
            const CreatureRecord *c = Party_GetCreature(party.get(), i);
            std::string at = "kind " + std::to_string(kind) + " member " + std::to_string(i);
            EXPECT_EQ(Creature_GetValue(c, CREATURE_VALUE_SPECIES, nullptr), m.species) << at;
            EXPECT_EQ(Creature_GetValue(c, CREATURE_VALUE_FORM, nullptr), m.form) << at;
            EXPECT_EQ(Creature_GetValue(c, CREATURE_VALUE_LEVEL, nullptr), m.level) << at;
            for (u32 s = 0; s < 6; s++) {
                // Difficulty 0 to 255 is scaled to 0 to 31 and rounded down: 255 gives 31 and 100
                // gives 3100 / 255 = 12. All six IVs get the same value.
                EXPECT_EQ(Creature_GetValue(c, CREATURE_VALUE_IV_HP + s, nullptr), m.difficulty * 31u / 255) << at;
            }
            EXPECT_EQ(Creature_GetValue(c, CREATURE_VALUE_PERSONALITY, nullptr),
                ExpectedPersonality(kind, classes[kind], m.species, m.level, m.difficulty)) << at;
            // Kinds without bit 1 have no item in their bytes, so the creature must hold nothing
            // although the source fields name one.
            EXPECT_EQ(Creature_GetValue(c, CREATURE_VALUE_HELD_ITEM, nullptr), (kind & 2) != 0 ? m.item : 0u) << at;
            // Only kinds with bit 0 carry moves. For the others the moves are not compared, since
            // the member bytes do not give them.
            if ((kind & 1) != 0) {
                for (u32 s = 0; s < 4; s++) {
                    EXPECT_EQ(Creature_GetValue(c, CREATURE_VALUE_MOVE_1 + s, nullptr), m.moves[s]) << at << " slot " << s;
                    EXPECT_EQ(Creature_GetValue(c, CREATURE_VALUE_PP_1 + s, nullptr), m.moves[s]) << at << " full PP, slot " << s;
                }
            }
            // The capsule is expected for every kind, unlike the item and the moves.
            EXPECT_EQ(Creature_GetValue(c, CREATURE_VALUE_CAPSULE_ID, nullptr), m.capsule) << at;
            EXPECT_EQ(Creature_IsShiny(c), false) << at;
        }
    }
    EXPECT_EQ(ExpectedPersonality(0, 0, 7, 5, 0), 0x88u) << "class 0 draws nothing";
}

TEST_F(TrainerPartyTest, HostileMembersAreClampedOrRefusedNeverReadPast)
{
    const TrainerMemberFields sound { .difficulty = 10, .level = 10, .species = 7, .item = 5, .moves = { 1, 2, 3, 4 } };
    TrainerMemberFields hostile = sound;
    // Level 500 must come down to 100, while an item or a move outside the tables is dropped to 0.
    // Move 2 in the second slot is valid and has to survive between the bad ones.
    hostile.level = 500;
    hostile.item = 999;
    hostile.moves = { 3000, 2, 468, 0xFFFF };
    TrainerMemberFields levelZero = sound;
    levelZero.level = 0;
    TrainerMemberFields noSpecies = sound;
    noSpecies.species = 0;
    TrainerMemberFields pastSpecies = sound;
    pastSpecies.species = SPECIES_COUNT + 1;

    // More members than a party holds, under a record that claims even more.
    test::Bytes seven = test::TrainerPartyMembers(3, std::vector<TrainerMemberFields>(7, sound));
    test::Bytes cut = test::TrainerPartyMembers(3, { sound, sound, sound });
    // 53 bytes: two full members of 18 and a third that lacks its last byte and so may not be
    // used.
    cut.resize(18 * 2 + 17); // the third member ends early
    // The list order gives trainers 0 to 4. The kind 0xF3 has 3 in its two low bits, and its
    // member must be read as kind 3.
    WriteTrainers({
        { { .partyKind = 3, .partySize = 9 }, seven },
        { { .partyKind = 3, .partySize = 4 }, cut },
        { { .partyKind = 3, .partySize = 5 }, test::TrainerPartyMembers(3, { hostile, levelZero, noSpecies, pastSpecies, sound }) },
        { { .partyKind = 0xF3, .partySize = 1 }, test::TrainerPartyMembers(3, { sound }) },
        { { .partyKind = 3, .partySize = 2 }, {} },
    });

    struct Case {
        u32 trainer;
        u32 count;
    };
    // Trainer 0 stops at the six slots of a party and trainer 1 at the two complete members.
    // Trainer 2 loses two of five members to bad species, trainer 4 has no member bytes, and
    // trainer 99 has no record at all.
    for (const Case &c : { Case { 0, 6 }, Case { 1, 2 }, Case { 2, 3 }, Case { 3, 1 }, Case { 4, 0 }, Case { 99, 0 } }) {
        auto party = std::make_unique<Party>();
        EXPECT_EQ(Build(c.trainer, party.get()), c.count) << c.trainer;
        EXPECT_EQ(Party_GetCount(party.get()), c.count) << c.trainer;
    }
    auto party = std::make_unique<Party>();
    Build(2, party.get());
    const CreatureRecord *clamped = Party_GetCreature(party.get(), 0);
    EXPECT_EQ(Creature_GetValue(clamped, CREATURE_VALUE_LEVEL, nullptr), 100u);
    EXPECT_EQ(Creature_GetValue(clamped, CREATURE_VALUE_HELD_ITEM, nullptr), 0u);
    EXPECT_EQ(Creature_GetValue(clamped, CREATURE_VALUE_MOVE_1, nullptr), 0u);
    EXPECT_EQ(Creature_GetValue(clamped, CREATURE_VALUE_MOVE_1 + 1, nullptr), 2u);
    EXPECT_EQ(Creature_GetValue(clamped, CREATURE_VALUE_MOVE_1 + 2, nullptr), 0u);
    EXPECT_EQ(Creature_GetValue(clamped, CREATURE_VALUE_MOVE_1 + 3, nullptr), 0u);
    // Level 0 is raised to 1 and the member is kept; only a bad species removes one.
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party.get(), 1), CREATURE_VALUE_LEVEL, nullptr), 1u);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party.get(), 2), CREATURE_VALUE_SPECIES, nullptr), 7u) << "the refused members leave no gap";

    // A short or absent record reads as none.
    TrainerDataRecord record;
    // The record is not set before the call, so the party size of 0 shows that a failed load
    // clears it.
    EXPECT_EQ(TrainerData_Load(99, &record), 0u);
    EXPECT_EQ(record.partySize, 0u);
    EXPECT_EQ(TrainerData_GetValue(99, TRAINER_DATA_CLASS), 0u);
    EXPECT_EQ(TrainerData_GetValue(0, 10), 0u);
}

TEST_F(TrainerPartyTest, NamesComeFromTheNameBankCutToSevenCodes)
{
    // The index is the trainer id. "Longname" has eight codes, one more than fits, and trainer 40
    // lies past the four entries.
    std::vector<test::Codes> names = { test::GameText(""), test::GameText("Mira"), test::GameText("Longname"), test::GameText("") };
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { MESSAGE_BANK_SPECIES_NAMES, test::BuildMessageBank(std::vector<test::Codes>(SPECIES_COUNT + 1, test::GameText("Name")), 0x1234) },
            { TRAINER_NAME_BANK, test::BuildMessageBank(names, 0x4321) } });
    struct Case {
        u32 trainer;
        const char *name;
    };
    for (const Case &c : { Case { 1, "Mira" }, Case { 2, "Longnam" }, Case { 3, "" }, Case { 40, "" } }) {
        u16 name[TRAINER_NAME_CODES];
        // Filled with a marker first, so a code the loader leaves unwritten shows up as 0x1234.
        std::fill(std::begin(name), std::end(name), 0x1234);
        TrainerData_LoadName(c.trainer, name, kHeap);
        test::Codes expected = test::GameChars(c.name);
        // The whole buffer is compared: after the name every remaining place must hold 0xFFFF, so
        // "Mira" is four codes and then only end codes.
        expected.resize(TRAINER_NAME_CODES, 0xFFFF);
        EXPECT_EQ(test::Codes(std::begin(name), std::end(name)), expected) << c.trainer;
    }
}

TEST_F(TrainerPartyTest, MessagesComeFromTheTrainersRowsOfTheTableAndItsBankEntry)
{
    // Rows 0-1 trainer 2, row 2 trainer 5; trainer 3 has none (its offset
    // points at trainer 5's row).
    test::WriteTrainerMessageTables({ { 2, 0 }, { 2, 13 }, { 5, 0 } });
    // A row's number in the table is also the number of its text, so row 2 leads to "Five here".
    const std::vector<test::Codes> texts = { test::GameText("Hi from two"), test::GameText("Two loses"),
        test::GameText("Five here") };
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), { { TRAINER_MESSAGE_BANK, test::BuildMessageBank(texts, 0x2222) } });
    struct Case {
        u32 trainer;
        u32 kind;
        const char *text; // null: no message
    };
    String *text = String_New(32, kHeap);
    // The misses fail in different places: trainer 2 has rows but none of kind 1, trainer 3 is
    // sent to a row that belongs to trainer 5, the search for trainer 5 and kind 13 reaches the
    // end of the rows, and trainer 900 is past those the tables name.
    for (const Case &c : { Case { 2, 0, "Hi from two" }, Case { 2, 13, "Two loses" }, Case { 5, 0, "Five here" },
             Case { 2, 1, nullptr }, Case { 3, 0, nullptr }, Case { 5, 13, nullptr }, Case { 900, 0, nullptr } }) {
        EXPECT_EQ(TrainerData_HasMessage(c.trainer, c.kind, kHeap), c.text != nullptr ? 1u : 0u) << c.trainer << "/" << c.kind;
        // Old text is put in before each load, so an empty result proves that the string was
        // cleared and not just left alone.
        String_CopyChars(text, test::GameText("stale").data());
        TrainerData_LoadMessage(c.trainer, c.kind, text, kHeap);
        const test::Codes expected = test::GameChars(c.text != nullptr ? c.text : "");
        EXPECT_EQ(test::Codes(String_GetChars(text), String_GetChars(text) + String_GetLength(text)),
            expected) << c.trainer << "/" << c.kind;
    }
    // The message exists but there is no string to take it; the call only has to return.
    TrainerMessage_Load(2, 0, nullptr, kHeap);
    String_Free(text);
}

TEST_F(TrainerPartyTest, WithoutTheTablesNoTrainerSpeaksAndNothingAsksForTheCartridge)
{
    // The fixture writes no message tables. The test means something only while that is so, hence
    // the ASSERT before anything else.
    ASSERT_FALSE(Archive_Exists(TRAINER_ARCHIVE_MESSAGE_OFFSETS));
    String *text = String_New(32, kHeap);
    String_CopyChars(text, test::GameText("stale").data());
    EXPECT_EQ(TrainerData_HasMessage(1, 0, kHeap), 0u);
    TrainerMessage_Load(1, 0, text, kHeap);
    EXPECT_EQ(String_GetLength(text), 0u);
    String_Free(text);
}

TEST_F(TrainerPartyTest, WithEmptyTablesNoTrainerHasAMessageAndTheStringComesBackEmpty)
{
    test::WriteTrainerMessageTables({});
    String *text = String_New(32, kHeap);
    String_CopyChars(text, test::GameText("stale").data());
    // The kinds run far past those used above, since an empty table has to answer every kind in
    // the same way.
    for (u32 kind : { 0u, 13u, 16u, 100u }) {
        EXPECT_EQ(TrainerData_HasMessage(1, kind, kHeap), 0u) << kind;
        TrainerMessage_Load(1, kind, text, kHeap);
        EXPECT_EQ(String_GetLength(text), 0u) << kind;
        // The first loader has just emptied the string, so it is filled again to let the second
        // loader prove the same.
        String_CopyChars(text, test::GameText("stale").data());
        TrainerData_LoadMessage(1, kind, text, kHeap);
        EXPECT_EQ(String_GetLength(text), 0u) << kind;
    }
    TrainerMessage_Load(1, 0, nullptr, kHeap);
    String_Free(text);
}

TEST(TrainerClass, ThrowPosesByClassElseTheGender)
{
    struct Case {
        u32 trainerClass;
        u32 pose;
    };
    // Poses 3 to 7 belong to the run from class 90, while its neighbours 89 and 95 already fall
    // back to the gender, 0. Class 255 shows that a number far above the others does so as well.
    const Case cases[] = { { 0, 0 }, { 1, 1 }, { 63, 2 }, { 90, 3 }, { 92, 5 }, { 94, 7 }, { 95, 0 }, { 89, 0 }, { 103, 8 }, { 104, 9 },
        { 2, 0 }, { 255, 0 } };
    for (const Case &c : cases) {
        EXPECT_EQ(TrainerClass_GetThrowPose(c.trainerClass), c.pose) << c.trainerClass;
    }
    // Compared with the gender call instead of a number, to pin the fallback itself.
    EXPECT_EQ(TrainerClass_GetThrowPose(60), TrainerClass_GetGender(60));
    EXPECT_EQ(TrainerClass_GetThrowPose(85), 1u); // a female appearance's class
}

TEST(TrainerClass, FemaleAppearancesHaveFemaleClasses)
{
    // Gender and personality base must agree for each class: these give 1 and 0x78, the classes
    // below 0 and 0x88.
    for (u32 trainerClass : { 1u, 3u, 10u, 18u, 25u, 33u, 35u, 36u, 85u }) {
        EXPECT_EQ(TrainerClass_GetGender(trainerClass), 1u) << trainerClass;
        EXPECT_EQ(TrainerClass_GetPersonalityBase(trainerClass), 0x78u) << trainerClass;
    }
    for (u32 trainerClass : { 0u, 6u, 24u, 48u, 60u, 63u }) {
        EXPECT_EQ(TrainerClass_GetGender(trainerClass), 0u) << trainerClass;
        EXPECT_EQ(TrainerClass_GetPersonalityBase(trainerClass), 0x88u) << trainerClass;
    }
}

} // namespace
