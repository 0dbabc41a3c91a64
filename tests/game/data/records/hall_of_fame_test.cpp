/*
 * Checks the Hall of Fame as a ring of thirty slots fed from a party. Member builds a creature
 * whose level and moves follow from its species, Add puts it in the party, and
 * HallOfFame_AppendParty or HallOfFame_AddEntry copies the party into the slot at nextSlot. Reads
 * take a record number counted back from the newest, so they depend on nextSlot and total, which
 * some tests set by hand to reach the limits.
 */
#include "game/data/records/hall_of_fame.h"

#include "game/data/storage/party.h"

#include "game/system/memory/heap.h"
#include "game/system/text/string.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

CreatureRecord Member(u32 species, const std::string &nickname, bool egg = false)
{
    CreatureRecord creature = test::MakeCreature({ .species = species, .form = 0 });
    // Derived values let a test predict what it reads back: species 25 gives level 25 and moves 25
    // to 28, species 150 gives level 50.
    u32 level = species % 100;
    Creature_SetValue(&creature, CREATURE_VALUE_LEVEL, &level);
    u32 owner = 0x00C0FFEE;
    Creature_SetValue(&creature, CREATURE_VALUE_OWNER_ID, &owner);
    for (u32 m = 0; m < 4; m++) {
        u32 move = species + m;
        Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1 + m, &move);
    }
    test::Codes name = test::GameText(nickname);
    // The setter gets only a pointer, so the buffer is brought to a fixed eleven codes. A short
    // name is padded with end codes; a longer one is cut and loses its end code, as
    // "AVeryLongNickname" becomes "AVeryLongNi".
    name.resize(11, CHAR_END);
    Creature_SetValue(&creature, CREATURE_VALUE_NICKNAME_CHARS, name.data());
    test::Codes trainer = test::GameText("Trainer");
    trainer.resize(8, CHAR_END);
    Creature_SetValue(&creature, CREATURE_VALUE_OWNER_NAME_CHARS, trainer.data());
    u32 isEgg = egg ? 1 : 0;
    Creature_SetValue(&creature, CREATURE_VALUE_EGG_FLAG, &isEgg);
    return creature;
}

class HallOfFameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        HallOfFame_Init(hall_.get());
        Party_Init(&party_);
    }

    // A failed ASSERT here returns from Add alone; the calling test is marked as failed but runs
    // on.
    void Add(const CreatureRecord &creature) { ASSERT_EQ(Party_AddCreature(&party_, &creature), 1u); }

    std::unique_ptr<HallOfFame> hall_ = std::make_unique<HallOfFame>();
    Party party_;
    RtcDate date_ { 9, 4, 30, 3 };
};

TEST_F(HallOfFameTest, AnEntryKeepsTheNonEggsInPartyOrderWithTheDate)
{
    Add(Member(25, "Sparky"));
    Add(Member(7, "x", true));
    Add(Member(150, "AVeryLongNickname"));
    HallOfFame_AppendParty(hall_.get(), &party_, &date_);
    EXPECT_EQ(HallOfFame_GetRecordCount(hall_.get()), 1u);
    EXPECT_EQ(HallOfFame_GetCount(hall_.get(), 0), 1u);
    EXPECT_EQ(HallOfFame_GetEntryNumber(hall_.get(), 0), 1u);
    // The egg in the middle is left out and the creatures close up, so species 150 moves from
    // party place 2 to entry place 1.
    EXPECT_EQ(HallOfFame_GetCreatureCount(hall_.get(), 0), 2u);
    EXPECT_EQ(hall_->nextSlot, 1u);

    const HallOfFameEntry &second = hall_->records[0].creatures[1];
    EXPECT_EQ(second.species, 150);
    // Ten characters of the nickname and then its end code.
    EXPECT_EQ(test::Codes(second.nickname, second.nickname + 11), test::GameText("AVeryLongN"));

    String *nickname = String_New(12, kHeap);
    String *trainer = String_New(8, kHeap);
    HallOfFameCreature out { nickname, trainer };
    HallOfFame_GetCreature(hall_.get(), 0, 0, &out);
    EXPECT_EQ(out.species, 25);
    EXPECT_EQ(out.level, 25);
    EXPECT_EQ(out.trainerId, 0x00C0FFEEu);
    EXPECT_EQ(out.moves[3], 28);
    EXPECT_EQ(test::Codes(String_GetChars(nickname), String_GetChars(nickname) + String_GetLength(nickname)),
        test::GameChars("Sparky"));
    EXPECT_EQ(test::Codes(String_GetChars(trainer), String_GetChars(trainer) + String_GetLength(trainer)),
        test::GameChars("Trainer"));
    RtcDate date {};
    HallOfFame_GetDate(hall_.get(), 0, &date);
    EXPECT_EQ(date.year, 9);
    EXPECT_EQ(date.month, 4);
    EXPECT_EQ(date.day, 30);
    // The date went in with weekday 3, but the weekday is not given back and reads 0.
    EXPECT_EQ(date.weekday, 0);
    String_Free(nickname);
    String_Free(trainer);
}

TEST_F(HallOfFameTest, ThirtySlotsWrapAndRecordsCountBackFromTheNewest)
{
    // Entry n lands in slot (n - 1) % 30, so entries 31 to 33 overwrite slots 0 to 2 and nextSlot
    // ends at 3. The party is emptied each round so that every entry holds one creature whose
    // species is its own number.
    for (u32 n = 1; n <= 33; n++) {
        Party_Init(&party_);
        Add(Member(n, "A"));
        date_.day = static_cast<s32>(n % 28 + 1);
        HallOfFame_AddEntry(hall_.get(), &party_, &date_);
    }
    EXPECT_EQ(hall_->total, 33u);
    EXPECT_EQ(hall_->nextSlot, 3u);
    EXPECT_EQ(HallOfFame_GetRecordCount(hall_.get()), 30u);
    struct Back {
        u32 n;
        u16 species;
        u32 number;
    };
    // Record n back sits in slot nextSlot - 1 - n, wrapped at thirty, and its number is total - n.
    // Three back from slot 2 wraps to slot 29, entry 30; 29 back is slot 3, entry 4, the oldest
    // still kept.
    for (const Back &b : { Back { 0, 33, 33 }, Back { 2, 31, 31 }, Back { 3, 30, 30 }, Back { 29, 4, 4 } }) {
        HallOfFameCreature out {};
        HallOfFame_GetCreature(hall_.get(), b.n, 0, &out);
        EXPECT_EQ(out.species, b.species) << b.n;
        EXPECT_EQ(HallOfFame_GetEntryNumber(hall_.get(), b.n), b.number) << b.n;
    }
    // A record past the thirty kept is a failed check and reads empty.
    test::AssertCounter asserts;
    HallOfFameCreature out {};
    HallOfFame_GetCreature(hall_.get(), 30, 0, &out);
    EXPECT_EQ(out.species, 0);
    EXPECT_EQ(HallOfFame_GetCreatureCount(hall_.get(), 30), 0u);
    HallOfFame_GetCreature(hall_.get(), 0, 6, &out);
    EXPECT_EQ(out.species, 0);
    EXPECT_EQ(HallOfFame_GetCount(hall_.get(), 1), 0u);
    // One each for the two reads of record 30, creature place 6, and the count asked for with 1.
    EXPECT_EQ(asserts.count(), 4);
}

TEST_F(HallOfFameTest, No9999thEntryIsPassed)
{
    Add(Member(12, "B"));
    // total and nextSlot are set separately, so this one entry meets both the last allowed number
    // and the wrap from slot 29 to 0.
    hall_->total = 9'998;
    hall_->nextSlot = 29;
    HallOfFame_AppendParty(hall_.get(), &party_, &date_);
    EXPECT_EQ(hall_->total, 9'999u);
    EXPECT_EQ(hall_->nextSlot, 0u);
    EXPECT_EQ(hall_->records[29].creatures[0].species, 12);
    Party_Init(&party_);
    Add(Member(99, "C"));
    HallOfFame_AppendParty(hall_.get(), &party_, &date_);
    EXPECT_EQ(hall_->total, 9'999u);
    EXPECT_EQ(hall_->nextSlot, 0u);
    // Once total is 9,999 a further entry is dropped whole: slot 0, which it would have filled,
    // stays empty.
    EXPECT_EQ(hall_->records[0].creatures[0].species, 0);
    EXPECT_EQ(HallOfFame_GetEntryNumber(hall_.get(), 0), 9'999u);
}

TEST_F(HallOfFameTest, AForeignNextSlotReadsEmptyAndWritesSlotZero)
{
    Add(Member(44, "D"));
    hall_->total = 5;
    // With total at 5 there should be a newest record, but 0xFFFF names no slot among the thirty.
    // Reading reports that and gives 0; appending reports it, starts over at slot 0 and leaves
    // nextSlot usable again.
    hall_->nextSlot = 0xFFFF;
    test::AssertCounter asserts;
    EXPECT_EQ(HallOfFame_GetCreatureCount(hall_.get(), 0), 0u);
    HallOfFame_AppendParty(hall_.get(), &party_, &date_);
    EXPECT_EQ(asserts.count(), 2);
    EXPECT_EQ(hall_->records[0].creatures[0].species, 44);
    EXPECT_EQ(hall_->nextSlot, 1u);
    EXPECT_EQ(HallOfFame_GetCreatureCount(hall_.get(), 0), 1u);
}

} // namespace
