// Party questions and creature edits from scripts, against parties built in
// the save: empty, eggs only, and mixed ones for each family of commands,
// with slots and indexes past their range answering "none".
#include "game/data/item_data.h"
#include "game/data/party.h"
#include "game/system/records/trainer_info.h"
#include "script_fixture.h"
#include "support/creature_builder.h"

#include <gtest/gtest.h>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// The defaults describe a healthy creature that is no egg, at level 5 without item or moves, so a
// test names just what matters to it. Designated initialisers must follow the order of these
// fields, so moving a field breaks the lists that use it.
struct Mon {
    u32 species;
    bool egg = false;
    u32 hp = 10;
    u32 level = 5;
    u32 item = 0;
    u32 friendship = 70;
    std::vector<u32> moves {};
    u32 ownerId = 0;
    u32 event = 0;
    u32 infection = 0;
    u32 form = 0;
    u32 gender = CREATURE_GENDER_MALE;
};

// Creature_SetValue takes a pointer to the value. The by-value parameter gives it an address, so
// callers can pass constants and expressions.
void Set(CreatureRecord *creature, u32 field, u32 value)
{
    Creature_SetValue(creature, field, &value);
}

// Tests fill party_ with Add, run one script that asks or edits, then read the variables or the
// creatures. party_ points into the save, so the commands work on the same party.
class PartyCommandsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        // The base set-up must come first, since save_ is used on the next line.
        test::ScriptFixture::SetUp();
        party_ = SaveData_GetParty(save_);
        Party_Init(party_);
    }

    // Appends the creature, so the order of the calls gives the slots: the first Add after
    // Party_Init is slot 0.
    void Add(const Mon &mon)
    {
        CreatureRecord creature = test::MakeCreature({ .species = mon.species, .gender = mon.gender, .form = mon.form });
        Set(&creature, CREATURE_VALUE_EGG_FLAG, mon.egg ? 1 : 0);
        Set(&creature, CREATURE_VALUE_HP, mon.hp);
        Set(&creature, CREATURE_VALUE_LEVEL, mon.level);
        Set(&creature, CREATURE_VALUE_HELD_ITEM, mon.item);
        Set(&creature, CREATURE_VALUE_FRIENDSHIP, mon.friendship);
        Set(&creature, CREATURE_VALUE_OWNER_ID, mon.ownerId);
        Set(&creature, CREATURE_VALUE_EVENT, mon.event);
        Set(&creature, CREATURE_VALUE_INFECTION, mon.infection);
        for (u32 i = 0; i < mon.moves.size(); ++i) {
            // The move fields follow one another, so the index is added to the first. A creature
            // has four of them, which is the most a Mon may list.
            Set(&creature, CREATURE_VALUE_MOVE_1 + i, mon.moves[i]);
        }
        // A party that is already full fails here. In that case the assertion leaves this
        // function, not the test that called it.
        ASSERT_EQ(Party_AddCreature(party_, &creature), 1u);
    }

    // Expects a finished script, with its End. The script has run by the time the call returns, so
    // its variables can be read on the next line.
    void RunNow(const ScriptBuilder &b)
    {
        WriteMapScripts(b);
        FieldSystem_RunScriptNow(&field_, 1);
    }

    // Asks every whole-party question; answers in 0x4000 on.
    std::vector<u16> AskWholeParty(u16 species, u16 move)
    {
        ScriptBuilder b;
        b.Script();
        b.Op(ScriptOp::GetPartyCount).Var(0x4000);
        b.Op(ScriptOp::CountPartyNonEggs).Var(0x4001);
        b.Op(ScriptOp::CountPartyEggs).Var(0x4002);
        b.Op(ScriptOp::GetFirstNonEggSlot).Var(0x4003);
        b.Op(ScriptOp::FindPartyCreatureWithMove).Var(0x4004).Value(move);
        b.Op(ScriptOp::FindPartySpecies).Var(0x4005).Value(species);
        b.Op(ScriptOp::CheckPartyHasSpecies).Var(0x4006).Value(species);
        b.Op(ScriptOp::CountPartySpecies).Var(0x4007).Value(species);
        // Species 0 asks a different question. With 25, 4 and 25 outside the egg it answers 1,
        // although no member has species 0.
        b.Op(ScriptOp::CountPartySpecies).Var(0x4008).Value(0);
        b.Op(ScriptOp::FindPartyEventSpecies).Var(0x4009).Value(species);
        b.Op(ScriptOp::CountPartyCreaturesUpToLevel).Var(0x400A).Value(10);
        b.Op(ScriptOp::CheckPartyInfection).Var(0x400B);
        b.Op(ScriptOp::CheckPartyHoldsItem).Value(17).Var(0x400C);
        b.Op(ScriptOp::CountHealthyPartyCreaturesExcept).Var(0x400D).Value(0);
        b.Op(ScriptOp::End);
        // The filler differs from the expected answers, so a command that writes nothing is
        // noticed. The count of 14 must match the questions above and the length of the expected
        // lists.
        for (u16 i = 0; i < 14; ++i) {
            Var(static_cast<u16>(0x4000 + i)) = 0x7777;
        }
        RunNow(b);
        std::vector<u16> answers;
        for (u16 i = 0; i < 14; ++i) {
            answers.push_back(Var(static_cast<u16>(0x4000 + i)));
        }
        return answers;
    }

    Party *party_ = nullptr;
};

TEST_F(PartyCommandsTest, WholePartyQuestionsOnFixtureParties)
{
    struct Case {
        const char *name;
        std::vector<Mon> party;
        std::vector<u16> expected; // count, non-eggs, eggs, first non-egg, move slot, species slot, has,
                                   // species count, shared, event slot, up to 10, infection, holds, healthy except 0
    };
    // In the mixed party the egg in slot 0 is passed over, so move 33 and species 25 are both
    // found in slot 1. Slot 2 has the event mark but species 4, hence event slot 3. Levels 10 and
    // 3 count as up to 10, while 12 does not. Eggs do count for the infection and the held item,
    // as the second party shows. "None" is 6 for the move and 255 for the species slots, but 0 for
    // the first non-egg, the same as slot 0.
    const Case cases[] = {
        { "empty", {}, { 0, 0, 0, 0, 6, 255, 0, 0, 0, 255, 0, 0, 0, 0 } },
        { "eggs only", { { .species = 25, .egg = true, .item = 17, .moves = { 33 } }, { .species = 25, .egg = true, .infection = 1 } },
            { 2, 0, 2, 0, 6, 255, 0, 0, 0, 255, 0, 1, 1, 0 } },
        { "mixed",
            { { .species = 25, .egg = true, .moves = { 33 } }, { .species = 25, .hp = 0, .level = 12, .moves = { 1, 33 } },
                { .species = 4, .level = 10, .event = 1 }, { .species = 25, .level = 3, .event = 1 } },
            { 4, 3, 1, 1, 1, 1, 1, 2, 1, 3, 2, 0, 0, 2 } },
    };
    for (const Case &c : cases) {
        // Empties the party, so that the members of one case do not stay in the next.
        Party_Init(party_);
        for (const Mon &mon : c.party) {
            Add(mon);
        }
        EXPECT_EQ(AskWholeParty(25, 33), c.expected) << c.name;
    }
}

// Slots 0 and 2 are healthy, slot 1 has fainted and slot 3 is an egg, so the full count is 2.
// Leaving out a slot lowers it only if that slot was part of the count.
TEST_F(PartyCommandsTest, HealthyCountSkipsTheGivenSlotOnlyWhenHealthy)
{
    Add({ .species = 1 });
    Add({ .species = 2, .hp = 0 });
    Add({ .species = 3 });
    Add({ .species = 4, .egg = true });
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::CountHealthyPartyCreaturesExcept).Var(0x4000).Value(1); // fainted: all healthy counted
    b.Op(ScriptOp::CountHealthyPartyCreaturesExcept).Var(0x4001).Value(2); // healthy: one fewer
    b.Op(ScriptOp::CountHealthyPartyCreaturesExcept).Var(0x4002).Value(9); // past the count: nothing skipped
    b.Op(ScriptOp::End);
    RunNow(b);
    EXPECT_EQ(Var(0x4000), 2);
    EXPECT_EQ(Var(0x4001), 1);
    EXPECT_EQ(Var(0x4002), 2);
}

TEST_F(PartyCommandsTest, SlotQuestionsAnswerNoneOutOfRange)
{
    // Slot 0 has a distinct value for each question. The egg in slot 1 has a level and a move as
    // well, so an answer of 0 for it comes from its being an egg and not from missing data.
    Add({ .species = 25, .level = 14, .item = 17, .friendship = 120, .moves = { 33, 45 }, .form = 2, .gender = CREATURE_GENDER_FEMALE });
    Add({ .species = 7, .egg = true, .level = 1, .friendship = 20, .moves = { 33 } });
    struct Case {
        ScriptOp op;
        u16 slot;
        u16 expected;
    };
    const Case cases[] = {
        { ScriptOp::GetPartyCreatureLevel, 0, 14 },
        { ScriptOp::GetPartyCreatureLevel, 1, 0 }, // egg
        { ScriptOp::GetPartyCreatureLevel, 2, 0 }, // past the count
        { ScriptOp::GetPartyCreatureFriendship, 0, 120 },
        { ScriptOp::GetPartyCreatureFriendship, 1, 20 }, // eggs answer too
        { ScriptOp::GetPartyCreatureFriendship, 5, 0 },
        { ScriptOp::GetPartyCreatureHeldItem, 0, 17 },
        { ScriptOp::GetPartyCreatureHeldItem, 6, 0 },
        { ScriptOp::CountPartyCreatureMoves, 0, 2 },
        { ScriptOp::CountPartyCreatureMoves, 1, 0 },
        { ScriptOp::CountPartyCreatureMoves, 3, 0 },
    };
    ScriptBuilder b;
    b.Script();
    // Each question takes the next variable, so the answers lie in the order in which the ops are
    // added. The expectations below are read back in that same order.
    u16 var = 0x4000;
    for (const Case &c : cases) {
        b.Op(c.op).Var(var++).Value(c.slot);
    }
    b.Op(ScriptOp::GetPartyCreatureMove).Var(var++).Value(0).Value(1);
    b.Op(ScriptOp::GetPartyCreatureMove).Var(var++).Value(0).Value(4); // index past 3
    b.Op(ScriptOp::GetPartyCreatureMove).Var(var++).Value(4).Value(0);
    b.Op(ScriptOp::CheckPartyCreatureKnowsMove).Var(var++).Value(45).Value(0);
    b.Op(ScriptOp::CheckPartyCreatureKnowsMove).Var(var++).Value(33).Value(1); // egg
    // An empty move slot also holds 0, so this makes sure that a missing creature does not count
    // as knowing move 0.
    b.Op(ScriptOp::CheckPartyCreatureKnowsMove).Var(var++).Value(0).Value(3);  // empty move, no creature
    // From here on the slot comes before the answer variable, unlike in the ops above.
    b.Op(ScriptOp::GetPartyCreatureForm).Value(0).Var(var++);
    b.Op(ScriptOp::GetPartyCreatureGender).Value(0).Var(var++);
    b.Op(ScriptOp::GetPartyCreatureGender).Value(2).Var(var++);
    b.Op(ScriptOp::GetPartyCreatureCondition).Value(0).Value(6).Var(var++); // index past 5
    // The species question takes its slot from a variable. These three lie well above the answers,
    // which end at 0x4017, so the filler loop below does not overwrite the slots 0, 1 and 6.
    Var(0x4100) = 0;
    Var(0x4101) = 1;
    Var(0x4102) = 6;
    b.Op(ScriptOp::GetPartyCreatureSpecies).Var(0x4100).Var(var++);
    b.Op(ScriptOp::GetPartyCreatureSpecies).Var(0x4101).Var(var++);
    b.Op(ScriptOp::GetPartyCreatureSpecies).Var(0x4102).Var(var++);
    b.Op(ScriptOp::End);
    const u16 sentinel = 0x7777;
    // Runs after the ops are added, because only then does var mark the end of the answers.
    for (u16 v = 0x4000; v < var; ++v) {
        Var(v) = sentinel;
    }
    RunNow(b);
    u16 v = 0x4000;
    for (const Case &c : cases) {
        EXPECT_EQ(Var(v++), c.expected) << "opcode " << static_cast<u32>(c.op) << " slot " << c.slot;
    }
    // The thirteen answers after the table, in op order: three for a move by index, three for
    // knowing a move, the form, two genders, the condition and three species. The egg in slot 1
    // gives species 0, just as the slot past the party does.
    const u16 rest[] = { 45, 0, 0, 1, 0, 0, 2, CREATURE_GENDER_FEMALE, 0, 0, 25, 0, 0 };
    for (u16 expected : rest) {
        EXPECT_EQ(Var(v), expected) << "variable " << std::hex << v;
        ++v;
    }
}

TEST_F(PartyCommandsTest, TradedComparesOnlyTheLowHalfOfTheTrainerId)
{
    // The low half is 0x2345. Owner 0x00092345 shares it and counts as the player's own, while
    // 0x00012346 differs by one in that half and counts as traded.
    TrainerInfo_SetId(SaveData_GetTrainerInfo(save_), 0x0001'2345);
    Add({ .species = 1, .ownerId = 0x0009'2345 }); // upper half differs: the player's own
    Add({ .species = 1, .ownerId = 0x0001'2346 });
    Var(0x4100) = 0;
    Var(0x4101) = 1;
    // Slot 2 is past the two members and answers 0, as if not traded.
    Var(0x4102) = 2;
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::CheckPartyCreatureTraded).Var(0x4100).Var(0x4000);
    b.Op(ScriptOp::CheckPartyCreatureTraded).Var(0x4101).Var(0x4001);
    b.Op(ScriptOp::CheckPartyCreatureTraded).Var(0x4102).Var(0x4002);
    b.Op(ScriptOp::End);
    // A start value other than 0 shows that the command did write its answer for the missing slot.
    Var(0x4002) = 0x7777;
    RunNow(b);
    EXPECT_EQ(Var(0x4000), 0);
    EXPECT_EQ(Var(0x4001), 1);
    EXPECT_EQ(Var(0x4002), 0);
}

TEST_F(PartyCommandsTest, EditsChangeOnlySlotsBelowTheCount)
{
    Add({ .species = 25, .item = 17, .friendship = 30 });
    Add({ .species = 26, .item = 18, .friendship = 200 });
    ScriptBuilder b;
    b.Script();
    // 30 - 50 would fall below zero, so the result stays at 0; the next line takes 200 to 150.
    b.Op(ScriptOp::SubtractPartyCreatureFriendship).Value(50).Value(0); // stops at 0
    b.Op(ScriptOp::SubtractPartyCreatureFriendship).Value(50).Value(1);
    b.Op(ScriptOp::SubtractPartyCreatureFriendship).Value(50).Value(2); // past the count
    b.Op(ScriptOp::ClearPartyCreatureHeldItem).Value(1);
    b.Op(ScriptOp::ClearPartyCreatureHeldItem).Value(2);
    b.Op(ScriptOp::SetPartyCreatureForm).Value(0).Value(3);
    b.Op(ScriptOp::SetPartyCreatureForm).Value(5).Value(3);
    b.Op(ScriptOp::End);
    RunNow(b);
    const CreatureRecord *first = Party_GetCreature(party_, 0);
    const CreatureRecord *second = Party_GetCreature(party_, 1);
    EXPECT_EQ(Creature_GetValue(first, CREATURE_VALUE_FRIENDSHIP, nullptr), 0u);
    EXPECT_EQ(Creature_GetValue(second, CREATURE_VALUE_FRIENDSHIP, nullptr), 150u);
    // The first creature keeps its item, since the clearing was aimed at slots 1 and 2.
    EXPECT_EQ(Creature_GetValue(first, CREATURE_VALUE_HELD_ITEM, nullptr), 17u);
    EXPECT_EQ(Creature_GetValue(second, CREATURE_VALUE_HELD_ITEM, nullptr), 0u);
    EXPECT_EQ(Creature_GetValue(first, CREATURE_VALUE_FORM, nullptr), 3u);
    EXPECT_EQ(Party_GetCount(party_), 2u);
    // Slots past the count still read species 0, so the edits aimed at slots 2 and 5 put no
    // creature there.
    for (u32 slot = 2; slot < PARTY_CAPACITY; ++slot) {
        EXPECT_EQ(Creature_GetValue(Party_GetCreature(party_, slot), CREATURE_VALUE_SPECIES, nullptr), 0u) << slot;
    }
}

TEST_F(PartyCommandsTest, FriendshipGiftsAndTheirBonuses)
{
    constexpr u16 kSoothing = 200; // hold effect 53
    // Items name their data record by member number. The archive needs one more member than the
    // highest number used, so that a lookup for any item finds a record.
    u32 members = 0;
    for (u32 item = 0; item < ITEM_COUNT; item++) {
        members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
    }
    std::vector<test::Bytes> records(members, test::ItemRecord({ { ITEM_PARAM_POCKET, 0 } }));
    // Replaces one of the plain records, which is what gives the item its hold effect in this
    // test.
    records[ItemTable_GetValue(kSoothing, ITEM_TABLE_DATA_MEMBER)] =
        test::ItemRecord({ { ITEM_PARAM_POCKET, 0 }, { ITEM_PARAM_HOLD_EFFECT, 53 } });
    test::WriteGameArchive(15, records);
    // Taken from the header of the map the script runs on. A creature whose egg location equals it
    // counts as at home, and home + 1 is simply a different place.
    const u32 home = MapHeader_GetPlaceNameId(static_cast<u32>(test::kScriptTestMap));

    struct Case {
        const char *name;
        u16 amount;
        u32 item;
        u32 ball;
        bool atHome;
        u32 friendship;
        u32 expected;
    };
    // A plain gift of 10 takes 70 to 80. With the item, ball 11 and the home place together a gift
    // of 2 becomes 5, so 70 goes to 75, and 254 stops at 255. The item alone turns 3 into 4. A
    // gift of zero stays zero whatever bonuses apply.
    const Case cases[] = {
        { "plain", 10, 0, 4, false, 70, 80 },
        { "zero amount, every bonus", 0, kSoothing, 11, true, 70, 70 },
        { "every bonus", 2, kSoothing, 11, true, 70, 75 },
        { "every bonus at the top", 2, kSoothing, 11, true, 254, 255 },
        { "held item only", 3, kSoothing, 4, false, 0, 4 },
    };
    for (const Case &c : cases) {
        Party_Init(party_);
        Add({ .species = 1, .item = c.item, .friendship = c.friendship });
        CreatureRecord *creature = Party_GetCreature(party_, 0);
        // Ball and egg location are not part of Mon, so they are set on the creature already in
        // the party.
        Set(creature, CREATURE_VALUE_BALL, c.ball);
        Set(creature, CREATURE_VALUE_EGG_LOCATION, c.atHome ? home : home + 1);
        ScriptBuilder b;
        b.Script().Op(ScriptOp::AddPartyCreatureFriendship).Value(c.amount).Value(0);
        b.Op(ScriptOp::AddPartyCreatureFriendship).Value(c.amount).Value(1); // past the count: nothing
        b.Op(ScriptOp::End);
        RunNow(b);
        EXPECT_EQ(Creature_GetValue(creature, CREATURE_VALUE_FRIENDSHIP, nullptr), c.expected) << c.name;
        EXPECT_EQ(Party_GetCount(party_), 1u);
    }
}

} // namespace
