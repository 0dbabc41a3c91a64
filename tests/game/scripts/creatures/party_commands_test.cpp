// Party questions and creature edits from scripts, against parties built in
// the save: empty, eggs only, and mixed ones for each family of commands,
// with slots and indexes past their range answering "none".
#include "game/data/creature/creature_forms.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/data/world/location_id.h"
#include "game/field/tv/tv_topic_ribbon.h"
#include "game/party_screens/summary/ribbon_table.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/numbers/random.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/misc_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Describes one party member; a test names just the fields that matter to it, and the rest give a
// healthy male of level 5. Designated initialisers must follow declaration order, so moving a
// member here breaks the tests that name it.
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
    // Left unset, the choice stays with MakeCreature. Tests that depend on nature give a number.
    std::optional<u32> personality {};
    // In field order from HP on: HP, attack, defence, speed, special attack, special defence.
    // Unset means Add leaves the built creature's values alone.
    std::optional<std::array<u32, 6>> ivs {};
    std::vector<u32> ribbons {}; // rows of the ribbon table
    u32 status = 0;
};

// Creature_SetValue reads its value through a pointer, so this gives plain numbers and constants
// an address for the length of the call.
void Set(CreatureRecord *creature, u32 field, u32 value)
{
    Creature_SetValue(creature, field, &value);
}

// The data new creatures are made from: every species with the cube
// growth, two abilities and 20 egg cycles.
void WriteCreatureData()
{
    test::SpeciesFields fields;
    fields.baseStats = { 50, 50, 50, 50, 50, 50 };
    fields.growthRate = 1;
    // The gift egg test expects this number back as the friendship of a new egg, where it serves
    // as the hatch counter.
    fields.eggCycles = 20;
    fields.abilities = { 1, 2 };
    test::WriteCreatureDataTree(fields, { { 25, { { 1, 33 }, { 5, 45 } } } });
}

// Builds parties directly in the save and puts questions to them through scripts. Tests with a
// case table run all rows on one fixture, so they call Party_Init for each row; the rest of the
// save carries over from row to row.
class PartyCommandsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        test::ScriptFixture::SetUp();
        party_ = SaveData_GetParty(save_);
        Party_Init(party_);
        WriteCreatureData();
    }

    // Fields are written one by one over a built creature, with no check that they agree. That
    // allows states such as an egg with moves or a level that doesn't match the experience.
    void Add(const Mon &mon)
    {
        CreatureRecord creature = test::MakeCreature(
            { .species = mon.species, .gender = mon.gender, .form = mon.form, .personality = mon.personality });
        Set(&creature, CREATURE_VALUE_EGG_FLAG, mon.egg ? 1 : 0);
        Set(&creature, CREATURE_VALUE_HP, mon.hp);
        Set(&creature, CREATURE_VALUE_LEVEL, mon.level);
        Set(&creature, CREATURE_VALUE_HELD_ITEM, mon.item);
        Set(&creature, CREATURE_VALUE_FRIENDSHIP, mon.friendship);
        Set(&creature, CREATURE_VALUE_OWNER_ID, mon.ownerId);
        Set(&creature, CREATURE_VALUE_EVENT, mon.event);
        Set(&creature, CREATURE_VALUE_INFECTION, mon.infection);
        Set(&creature, CREATURE_VALUE_STATUS, mon.status);
        // There is no cap here: a fifth move would be written to whichever field follows the
        // fourth move.
        for (u32 i = 0; i < mon.moves.size(); ++i) {
            Set(&creature, CREATURE_VALUE_MOVE_1 + i, mon.moves[i]);
        }
        // The has_value test sits in the loop condition, so an unset array is never dereferenced
        // and the loop simply doesn't run.
        for (u32 i = 0; mon.ivs.has_value() && i < 6; ++i) {
            Set(&creature, CREATURE_VALUE_IV_HP + i, (*mon.ivs)[i]);
        }
        for (u32 ribbon : mon.ribbons) {
            // A ribbon is named by its table row; the row says which creature field holds its bit.
            Set(&creature, Ribbon_GetInfo(ribbon, RIBBON_COLUMN_FIELD), 1);
        }
        // A failed ASSERT leaves this helper, not the calling test, which would run on with a
        // shorter party. Adding a seventh creature fails here.
        ASSERT_EQ(Party_AddCreature(party_, &creature), 1u);
    }

    // The variables are read straight after this, so the script has to finish within the call.
    // Tests that seed the random numbers do these two steps themselves, to set the seed in
    // between.
    void RunNow(const ScriptBuilder &b)
    {
        WriteMapScripts(b);
        FieldSystem_RunScriptNow(&field_, 1);
    }

    // Asks every whole-party question; answers in 0x4000 on.
    std::vector<u16> AskWholeParty(u16 species, u16 move)
    {
        // The variables follow the order of the expected lists in the whole-party test. A question
        // added in the middle shifts every later answer, and both loops over 14 variables must
        // grow with it.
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
        // Species 0 asks about species that non-eggs share instead of a given one. In the mixed
        // party two non-eggs are 25 and one is 4, and the answer is 1.
        b.Op(ScriptOp::CountPartySpecies).Var(0x4008).Value(0);
        b.Op(ScriptOp::FindPartyEventSpecies).Var(0x4009).Value(species);
        b.Op(ScriptOp::CountPartyCreaturesUpToLevel).Var(0x400A).Value(10);
        b.Op(ScriptOp::CheckPartyInfection).Var(0x400B);
        b.Op(ScriptOp::CheckPartyHoldsItem).Value(17).Var(0x400C);
        b.Op(ScriptOp::CountHealthyPartyCreaturesExcept).Var(0x400D).Value(0);
        b.Op(ScriptOp::End);
        for (u16 i = 0; i < 14; ++i) {
            // None of the expected answers is 0x7777, so a command that forgets to write its
            // result stands out from one that answers 0.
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
    // "None" differs by question: 6 for the move search, 255 for the species and event searches,
    // and 0 for the first non-egg, which looks the same as slot 0. Eggs are left out of the move,
    // species, level and health answers but do count for infection and held items. In the mixed
    // party the level limit of 10 takes in the creature at exactly 10 and the one at 3, giving 2.
    const Case cases[] = {
        { "empty", {}, { 0, 0, 0, 0, 6, 255, 0, 0, 0, 255, 0, 0, 0, 0 } },
        { "eggs only",
            { { .species = 25, .egg = true, .item = 17, .moves = { 33 } },
                { .species = 25, .egg = true, .infection = 1 } },
            { 2, 0, 2, 0, 6, 255, 0, 0, 0, 255, 0, 1, 1, 0 } },
        { "mixed",
            { { .species = 25, .egg = true, .moves = { 33 } },
                { .species = 25, .hp = 0, .level = 12, .moves = { 1, 33 } }, { .species = 4, .level = 10, .event = 1 },
                { .species = 25, .level = 3, .event = 1 } },
            { 4, 3, 1, 1, 1, 1, 1, 2, 1, 3, 2, 0, 0, 2 } },
    };
    for (const Case &c : cases) {
        Party_Init(party_);
        for (const Mon &mon : c.party) {
            Add(mon);
        }
        EXPECT_EQ(AskWholeParty(25, 33), c.expected) << c.name;
    }
}

// Two creatures are healthy here, in slots 0 and 2. The egg has 10 HP yet is not counted, so the
// full count is 2 and leaving out slot 2 gives 1.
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
    // Slot 0 answers every question with a value other than 0, so its results can't be mistaken
    // for the "none" that eggs and empty slots give.
    Add({ .species = 25, .level = 14, .item = 17, .friendship = 120, .moves = { 33, 45 }, .form = 2,
        .gender = CREATURE_GENDER_FEMALE });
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
    u16 var = 0x4000;
    // Variables are handed out in the order the questions are added, and the checks walk them in
    // that same order. The table takes the first eleven, the questions written out below it the
    // next thirteen.
    for (const Case &c : cases) {
        b.Op(c.op).Var(var++).Value(c.slot);
    }
    b.Op(ScriptOp::GetPartyCreatureMove).Var(var++).Value(0).Value(1);
    b.Op(ScriptOp::GetPartyCreatureMove).Var(var++).Value(0).Value(4); // index past 3
    b.Op(ScriptOp::GetPartyCreatureMove).Var(var++).Value(4).Value(0);
    b.Op(ScriptOp::CheckPartyCreatureKnowsMove).Var(var++).Value(45).Value(0);
    b.Op(ScriptOp::CheckPartyCreatureKnowsMove).Var(var++).Value(33).Value(1); // egg
    // An empty slot's moves would be 0 as well, so a plain comparison could call this a match; the
    // expected answer is still 0.
    b.Op(ScriptOp::CheckPartyCreatureKnowsMove).Var(var++).Value(0).Value(3);  // empty move, no creature
    // From here on the slot comes before the result variable, the reverse of the questions above.
    // The builder just appends operands, so a swapped pair would still build.
    b.Op(ScriptOp::GetPartyCreatureForm).Value(0).Var(var++);
    b.Op(ScriptOp::GetPartyCreatureGender).Value(0).Var(var++);
    b.Op(ScriptOp::GetPartyCreatureGender).Value(2).Var(var++);
    b.Op(ScriptOp::GetPartyCreatureCondition).Value(0).Value(6).Var(var++); // index past 5
    // The species question reads its slot from a variable. These inputs lie at 0x4100 on, outside
    // the range that the marking loop overwrites.
    Var(0x4100) = 0;
    Var(0x4101) = 1;
    Var(0x4102) = 6;
    b.Op(ScriptOp::GetPartyCreatureSpecies).Var(0x4100).Var(var++);
    b.Op(ScriptOp::GetPartyCreatureSpecies).Var(0x4101).Var(var++);
    b.Op(ScriptOp::GetPartyCreatureSpecies).Var(0x4102).Var(var++);
    b.Op(ScriptOp::End);
    const u16 sentinel = 0x7777;
    for (u16 v = 0x4000; v < var; ++v) {
        Var(v) = sentinel;
    }
    RunNow(b);
    u16 v = 0x4000;
    for (const Case &c : cases) {
        EXPECT_EQ(Var(v++), c.expected) << "opcode " << static_cast<u32>(c.op) << " slot " << c.slot;
    }
    // One entry for each question after the table, in script order. The last three are the species
    // answers: 25 for slot 0, then 0 for the egg and 0 for slot 6.
    const u16 rest[] = { 45, 0, 0, 1, 0, 0, 2, CREATURE_GENDER_FEMALE, 0, 0, 25, 0, 0 };
    for (u16 expected : rest) {
        EXPECT_EQ(Var(v), expected) << "variable " << std::hex << v;
        ++v;
    }
}

// The player's id ends in 0x2345. An owner of 0x00092345 matches in the low 16 bits and counts as
// the player's own, while 0x00012346 differs there and counts as traded. A slot past the count
// answers 0, and the mark in its variable shows that the 0 was written.
TEST_F(PartyCommandsTest, TradedComparesOnlyTheLowHalfOfTheTrainerId)
{
    TrainerInfo_SetId(SaveData_GetTrainerInfo(save_), 0x0001'2345);
    Add({ .species = 1, .ownerId = 0x0009'2345 }); // upper half differs: the player's own
    Add({ .species = 1, .ownerId = 0x0001'2346 });
    Var(0x4100) = 0;
    Var(0x4101) = 1;
    Var(0x4102) = 2;
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::CheckPartyCreatureTraded).Var(0x4100).Var(0x4000);
    b.Op(ScriptOp::CheckPartyCreatureTraded).Var(0x4101).Var(0x4001);
    b.Op(ScriptOp::CheckPartyCreatureTraded).Var(0x4102).Var(0x4002);
    b.Op(ScriptOp::End);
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
    // The amount comes first and the slot second here, while the item and form commands below
    // start with the slot. Friendship 30 less 50 stops at 0 instead of wrapping, and 200 less 50
    // leaves 150.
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
    EXPECT_EQ(Creature_GetValue(first, CREATURE_VALUE_HELD_ITEM, nullptr), 17u);
    EXPECT_EQ(Creature_GetValue(second, CREATURE_VALUE_HELD_ITEM, nullptr), 0u);
    EXPECT_EQ(Creature_GetValue(first, CREATURE_VALUE_FORM, nullptr), 3u);
    EXPECT_EQ(Party_GetCount(party_), 2u);
    // Edits aimed past the count must not bring a creature into being, so the unused places are
    // checked for species 0 as well as the count.
    for (u32 slot = 2; slot < PARTY_CAPACITY; ++slot) {
        EXPECT_EQ(Creature_GetValue(Party_GetCreature(party_, slot), CREATURE_VALUE_SPECIES, nullptr), 0u) << slot;
    }
}

// A gift grows through three extras: the held item, the ball and the place the egg came from. With
// all three an amount of 2 adds 5, with the item alone an amount of 3 adds 4, and an amount of 0
// adds nothing whatever the extras. From 254 the result stops at 255.
TEST_F(PartyCommandsTest, FriendshipGiftsAndTheirBonuses)
{
    constexpr u16 kSoothing = 200; // hold effect 53
    u32 members = 0;
    // Items reach their data through a member number, so the archive must hold one record more
    // than the highest number in the table. Sizing it by the item count instead would assume that
    // both run alike.
    for (u32 item = 0; item < ITEM_COUNT; item++) {
        members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
    }
    std::vector<test::Bytes> records(members, test::ItemRecord({ { ITEM_PARAM_POCKET, 0 } }));
    // Just this one member gets the hold effect; the others stay plain, so item 0 earns no extra.
    records[ItemTable_GetValue(kSoothing, ITEM_TABLE_DATA_MEMBER)] =
        test::ItemRecord({ { ITEM_PARAM_POCKET, 0 }, { ITEM_PARAM_HOLD_EFFECT, 53 } });
    test::WriteGameArchive(15, records);
    // The gift compares against the place name of the map the script runs on, so the expected
    // place is looked up from the test map and not written as a number.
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
        // Mon has no fields for the ball or the egg location, so they are written to the creature
        // already in the party. The same pointer is read again after the run.
        Set(creature, CREATURE_VALUE_BALL, c.ball);
        // One past the home place stands for any other location; it just has to differ.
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

u32 Get(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

// Reads four fields in a row, starting at the given one. With the first PP-ups field it returns
// the PP-ups instead, which relies on each group of four being numbered consecutively.
std::vector<u32> Moves(const CreatureRecord *creature, u32 first = CREATURE_VALUE_MOVE_1)
{
    std::vector<u32> moves;
    for (u32 i = 0; i < 4; ++i) {
        moves.push_back(Get(creature, first + i));
    }
    return moves;
}

// Ribbons per creature are counted for eggs too, but the kinds across the party leave eggs out.
// The non-eggs hold 0, 32, 79 and 32 again, which makes three kinds; ribbon 5 of the egg would
// have made a fourth.
TEST_F(PartyCommandsTest, RibbonCountsAndChecks)
{
    Add({ .species = 25, .ribbons = { 0, 32, 79 } });
    Add({ .species = 26, .egg = true, .ribbons = { 0, 5 } });
    Add({ .species = 27, .ribbons = { 32 } });
    ScriptBuilder b;
    b.Script();
    for (u16 slot = 0; slot < 4; ++slot) {
        b.Op(ScriptOp::CountPartyCreatureRibbons).Var(static_cast<u16>(0x4000 + slot)).Value(slot);
    }
    b.Op(ScriptOp::CountPartyRibbonKinds).Var(0x4004);
    b.Op(ScriptOp::CheckPartyCreatureRibbon).Var(0x4005).Value(0).Value(79);
    b.Op(ScriptOp::CheckPartyCreatureRibbon).Var(0x4006).Value(0).Value(5);
    b.Op(ScriptOp::CheckPartyCreatureRibbon).Var(0x4007).Value(0).Value(80);  // past the table
    b.Op(ScriptOp::CheckPartyCreatureRibbon).Var(0x4008).Value(1).Value(5);   // eggs answer too
    b.Op(ScriptOp::CheckPartyCreatureRibbon).Var(0x4009).Value(3).Value(32);  // past the count
    b.Op(ScriptOp::End);
    for (u16 v = 0x4000; v < 0x400A; ++v) {
        Var(v) = 0x7777;
    }
    RunNow(b);
    const u16 expected[] = { 3, 2, 1, 0, 3, 1, 0, 0, 1, 0 };
    for (u16 i = 0; i < 10; ++i) {
        EXPECT_EQ(Var(static_cast<u16>(0x4000 + i)), expected[i]) << "variable " << i;
    }

    Party_Init(party_);
    ScriptBuilder empty;
    empty.Script().Op(ScriptOp::CountPartyRibbonKinds).Var(0x4004).Op(ScriptOp::End);
    // The variable still holds 3 from the run before, so a 0 here was written by the command.
    RunNow(empty);
    EXPECT_EQ(Var(0x4004), 0);
}

// The observer is a plain function without room for captured state, so what it sees is collected
// here. The list outlives a test, and whoever uses it has to clear it first.
std::vector<TvRibbonTopic> sRibbonTopics;
void NoteRibbonTopic(const TvRibbonTopic *topic)
{
    // Keeps a copy, so the list doesn't depend on how long the topic lives after the call.
    sRibbonTopics.push_back(*topic);
}

TEST_F(PartyCommandsTest, RibbonGiftSetsTheBitAndReachesTheTvAtAMilestone)
{
    // Fourteen is one short of the milestone. Rows 40 to 53 stay clear of ribbons 3 and 4, so each
    // of those gifts adds a new ribbon: the first makes fifteen and the second sixteen.
    std::vector<u32> fourteen;
    for (u32 ribbon = 40; ribbon < 54; ++ribbon) {
        fourteen.push_back(ribbon);
    }
    Add({ .species = 25, .ribbons = fourteen });
    Add({ .species = 26 });
    sRibbonTopics.clear();
    TvTopic_SetRibbonObserver(NoteRibbonTopic);
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::GivePartyCreatureRibbon).Value(0).Value(3);  // the fifteenth: a topic
    b.Op(ScriptOp::GivePartyCreatureRibbon).Value(0).Value(4);  // sixteen: none
    b.Op(ScriptOp::GivePartyCreatureRibbon).Value(1).Value(79);
    b.Op(ScriptOp::GivePartyCreatureRibbon).Value(1).Value(80); // past the table
    b.Op(ScriptOp::GivePartyCreatureRibbon).Value(2).Value(0);  // past the count
    b.Op(ScriptOp::End);
    RunNow(b);
    // Taken off before the first ASSERT. A failure there leaves the test at once, and the observer
    // would stay registered for the tests that follow.
    TvTopic_SetRibbonObserver(nullptr);
    // The checks below read the first entry, so an empty list has to end the test here.
    ASSERT_EQ(sRibbonTopics.size(), 1u);
    EXPECT_EQ(sRibbonTopics[0].species, 25);
    EXPECT_EQ(sRibbonTopics[0].ribbon, 3);
    EXPECT_EQ(sRibbonTopics[0].count, 15);
    const CreatureRecord *first = Party_GetCreature(party_, 0);
    const CreatureRecord *second = Party_GetCreature(party_, 1);
    EXPECT_EQ(Get(first, Ribbon_GetInfo(3, RIBBON_COLUMN_FIELD)), 1u);
    EXPECT_EQ(Get(first, Ribbon_GetInfo(4, RIBBON_COLUMN_FIELD)), 1u);
    EXPECT_EQ(Get(second, Ribbon_GetInfo(79, RIBBON_COLUMN_FIELD)), 1u);
    EXPECT_EQ(Get(second, Ribbon_GetInfo(0, RIBBON_COLUMN_FIELD)), 0u);
    EXPECT_EQ(Party_GetCount(party_), 2u);
}

// Nature is the personality modulo 25, so 28 gives 3. In the mixed party the egg in slot 1 also
// has nature 3, but the search passes it over and finds slot 2. A nature question answers 0 for
// eggs and empty slots, which is also a valid nature; the search has 255 for "none".
TEST_F(PartyCommandsTest, NatureQuestions)
{
    struct Case {
        const char *name;
        std::vector<Mon> party;
        std::vector<u16> expected; // nature of slots 0, 1, 2, 6; slot of natures 3, 7, 24
    };
    const Case cases[] = {
        { "empty", {}, { 0, 0, 0, 0, 255, 255, 255 } },
        { "eggs only", { { .species = 1, .egg = true, .personality = 3 } }, { 0, 0, 0, 0, 255, 255, 255 } },
        { "mixed",
            { { .species = 1, .personality = 7 }, { .species = 2, .egg = true, .personality = 3 },
                { .species = 3, .personality = 28 } },
            { 7, 0, 3, 0, 2, 0, 255 } },
    };
    for (const Case &c : cases) {
        Party_Init(party_);
        for (const Mon &mon : c.party) {
            Add(mon);
        }
        ScriptBuilder b;
        b.Script();
        const u16 slots[] = { 0, 1, 2, 6 };
        u16 var = 0x4000;
        for (u16 slot : slots) {
            b.Op(ScriptOp::GetPartyCreatureNature).Var(var++).Value(slot);
        }
        for (u16 nature : { 3, 7, 24 }) {
            b.Op(ScriptOp::FindPartyCreatureWithNature).Var(var++).Value(nature);
        }
        b.Op(ScriptOp::End);
        RunNow(b);
        std::vector<u16> answers;
        for (u16 v = 0x4000; v < var; ++v) {
            answers.push_back(Var(v));
        }
        EXPECT_EQ(answers, c.expected) << c.name;
    }
}

TEST_F(PartyCommandsTest, IndividualValueTypes)
{
    struct Case {
        const char *name;
        u32 species;
        bool egg;
        std::array<u32, 6> ivs;
        u16 expected;
    };
    // The lowest bits of the six values form t, with HP as bit 0 and special defence as bit 5. The
    // type is t * 15 / 63 rounded down, plus 1, and one more from 9 on. For t 33 that is 495 / 63
    // = 7, so 8; for t 34 it is 510 / 63 = 8, so 9, which becomes 10. The excluded species answers
    // 0xFFFF, but its egg gets a type like any other.
    const Case cases[] = {
        { "all even", 25, false, { 30, 0, 2, 4, 6, 8 }, 1 },
        { "all odd: t 63", 25, false, { 31, 1, 3, 5, 7, 9 }, 17 },
        { "HP odd: t 1", 25, false, { 1, 0, 0, 0, 0, 0 }, 1 },
        { "special defence odd: t 32", 25, false, { 0, 0, 0, 0, 0, 1 }, 8 },
        { "t 33 skips nothing", 25, false, { 1, 0, 0, 0, 0, 1 }, 8 },
        { "t 34 lands on 9 and becomes 10", 25, false, { 0, 1, 0, 0, 0, 1 }, 10 },
        { "excluded species", 129, false, { 31, 31, 31, 31, 31, 31 }, 0xFFFF },
        { "excluded species as an egg", 129, true, { 31, 31, 31, 31, 31, 31 }, 17 },
    };
    for (const Case &c : cases) {
        Party_Init(party_);
        Add({ .species = c.species, .egg = c.egg, .ivs = c.ivs });
        ScriptBuilder b;
        b.Script().Op(ScriptOp::GetPartyCreatureIvType).Value(0).Var(0x4000);
        b.Op(ScriptOp::GetPartyCreatureIvType).Value(1).Var(0x4001); // past the count
        b.Op(ScriptOp::End);
        Var(0x4001) = 0x7777;
        RunNow(b);
        EXPECT_EQ(Var(0x4000), c.expected) << c.name;
        EXPECT_EQ(Var(0x4001), 0) << c.name;
    }
}

TEST_F(PartyCommandsTest, CharacteristicFromTheBestValueWithSeededTies)
{
    // The coin flips of a six-way tie, drawn as the command draws them.
    Random_SetSeed(0xC0FFEE);
    // HP leads at the start, and each later value that ties with the best draws once; an even
    // number moves the lead to it. Six equal values take five draws.
    u16 tieMessage = 122;
    // In the order of the individual values, not of the messages: speed comes fourth, and its
    // message 127 stands ahead of 125 and 126.
    const u16 messages[] = { 122, 123, 124, 127, 125, 126 };
    for (u32 i = 1; i < 6; ++i) {
        if (Random_Next() % 2 == 0) {
            tieMessage = messages[i];
        }
    }
    struct Case {
        const char *name;
        std::array<u32, 6> ivs;
        std::vector<u16> expected; // sum, message, highest
    };
    const Case cases[] = {
        { "speed highest", { 1, 2, 3, 31, 4, 5 }, { 46, 127, 31 } },
        { "special attack highest", { 1, 2, 3, 4, 30, 5 }, { 45, 125, 30 } },
        { "all equal: seeded flips", { 9, 9, 9, 9, 9, 9 }, { 54, tieMessage, 9 } },
        { "all zero: seeded flips", { 0, 0, 0, 0, 0, 0 }, { 0, tieMessage, 0 } },
    };
    for (const Case &c : cases) {
        Party_Init(party_);
        Add({ .species = 25, .ivs = c.ivs });
        ScriptBuilder b;
        b.Script().Op(ScriptOp::GetPartyCreatureCharacteristic).Value(0).Var(0x4000).Var(0x4001).Var(0x4002);
        b.Op(ScriptOp::End);
        WriteMapScripts(b);
        // Seeded after the party and the scripts are ready, right before the run, so the first
        // draw the command makes is also the first draw of the prediction above. Seeding earlier
        // would let any draw made in between shift the flips.
        Random_SetSeed(0xC0FFEE);
        FieldSystem_RunScriptNow(&field_, 1);
        EXPECT_EQ((std::vector<u16> { Var(0x4000), Var(0x4001), Var(0x4002) }), c.expected) << c.name;
    }
    // A tie between HP and the last value only draws once.
    Party_Init(party_);
    Add({ .species = 25, .ivs = std::array<u32, 6> { 31, 0, 0, 0, 0, 31 } });
    Random_SetSeed(7);
    // HP and special defence tie at 31 while the zeros between them are lower and draw nothing, so
    // a single number decides: even gives 126, odd 122.
    const u16 lastWins = Random_Next() % 2 == 0 ? 126 : 122;
    // The second number from this seed. Finding it next after the run proves that both questions
    // together drew just once, so the one past the count drew nothing.
    const u16 after = Random_Next();
    ScriptBuilder b;
    b.Script().Op(ScriptOp::GetPartyCreatureCharacteristic).Value(0).Var(0x4000).Var(0x4001).Var(0x4002);
    b.Op(ScriptOp::GetPartyCreatureCharacteristic).Value(1).Var(0x4003).Var(0x4004).Var(0x4005); // past the count
    b.Op(ScriptOp::End);
    WriteMapScripts(b);
    Random_SetSeed(7);
    for (u16 v = 0x4003; v < 0x4006; ++v) {
        Var(v) = 0x7777;
    }
    FieldSystem_RunScriptNow(&field_, 1);
    EXPECT_EQ(Var(0x4001), lastWins);
    EXPECT_EQ(Random_Next(), after) << "one draw only";
    EXPECT_EQ((std::vector<u16> { Var(0x4003), Var(0x4004), Var(0x4005) }), (std::vector<u16> { 0, 0, 0 }));
}

// Four of the five creatures in the mixed party have the right species, but one is in form 0 and
// one is an egg. That leaves slots 3 and 4: a count of 2 and 3 as the first slot. Without a match
// the slot is 255.
TEST_F(PartyCommandsTest, FormMovesCreaturesCounted)
{
    struct Case {
        const char *name;
        std::vector<Mon> party;
        u16 count;
        u16 first;
    };
    const Case cases[] = {
        { "empty", {}, 0, 255 },
        { "form 0 only", { { .species = SPECIES_FORM_MOVES } }, 0, 255 },
        { "mixed",
            { { .species = SPECIES_FORM_MOVES }, { .species = SPECIES_FORM_MOVES, .egg = true, .form = 2 },
                { .species = 25, .form = 1 }, { .species = SPECIES_FORM_MOVES, .form = 3 },
                { .species = SPECIES_FORM_MOVES, .form = 5 } },
            2, 3 },
    };
    for (const Case &c : cases) {
        Party_Init(party_);
        for (const Mon &mon : c.party) {
            Add(mon);
        }
        ScriptBuilder b;
        b.Script().Op(ScriptOp::CountPartyAltForm479).Var(0x4000).Var(0x4001).Op(ScriptOp::End);
        RunNow(b);
        EXPECT_EQ(Var(0x4000), c.count) << c.name;
        EXPECT_EQ(Var(0x4001), c.first) << c.name;
    }
}

// Creatures in the boxes count along with the healthy ones in the party, and eggs are left out in
// both. The boxes hold two creatures and an egg, which gives 2 with an empty party. The party
// added later brings two healthy ones, a fainted one and an egg, so the total becomes 4.
TEST_F(PartyCommandsTest, SeenSpeciesAndHealthyCreaturesWithTheBoxes)
{
    CreatureRecord seen = test::MakeCreature({ .species = 25 });
    IndexProgress_MarkSeen(SaveData_GetIndexProgress(save_), &seen);
    auto *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save_));
    for (u32 species : { 4u, 7u }) {
        CreatureRecord boxed = test::MakeCreature({ .species = species });
        ASSERT_NE(BoxStorage_TryStore(boxes, Creature_GetBoxForm(&boxed)), 0u);
    }
    CreatureRecord egg = test::MakeCreature({ .species = 1 });
    Set(&egg, CREATURE_VALUE_EGG_FLAG, 1);
    ASSERT_NE(BoxStorage_TryStore(boxes, Creature_GetBoxForm(&egg)), 0u);

    ScriptBuilder b;
    b.Script();
    u16 var = 0x4000;
    // Just 25 was marked as seen. Species 0, 494 and 0x3FFF lie outside the species range and must
    // answer 0 like the unseen 26.
    for (u16 species : { 25, 26, 0, 494, 0x3FFF }) {
        b.Op(ScriptOp::CheckSpeciesSeen).Value(species).Var(var++);
    }
    b.Op(ScriptOp::CountHealthyCreaturesAndBoxed).Var(var++);
    b.Op(ScriptOp::End);
    RunNow(b);
    EXPECT_EQ((std::vector<u16> { Var(0x4000), Var(0x4001), Var(0x4002), Var(0x4003), Var(0x4004), Var(0x4005) }),
        (std::vector<u16> { 1, 0, 0, 0, 0, 2 })) << "empty party: the boxes' two";

    Add({ .species = 1 });
    Add({ .species = 2, .hp = 0 });
    Add({ .species = 3, .egg = true });
    Add({ .species = 4 });
    RunNow(b);
    EXPECT_EQ(Var(0x4005), 4);
}

TEST_F(PartyCommandsTest, GiftCreaturesAreMadeOnlyForRealSpeciesAndRoom)
{
    TrainerInfo_SetId(SaveData_GetTrainerInfo(save_), 0x0001'2345);
    const u32 place = MapHeader_GetPlaceNameId(static_cast<u32>(test::kScriptTestMap));
    struct Case {
        const char *name;
        u16 species;
        u16 level;
        u32 partyBefore;
        u16 expected;
    };
    // The edges of each limit: species 1 to 493, levels 1 to 100 and six places. A refused gift
    // answers 0 and leaves the party as it was.
    const Case cases[] = {
        { "a gift", 25, 10, 0, 1 },
        { "the last place", 25, 5, 5, 1 },
        { "a full party", 25, 10, 6, 0 },
        { "species 0", 0, 10, 0, 0 },
        { "species 494", 494, 10, 0, 0 },
        { "species past the data", 0x3FFF, 10, 0, 0 },
        { "level 0", 25, 0, 0, 0 },
        { "level 101", 25, 101, 0, 0 },
    };
    for (const Case &c : cases) {
        Party_Init(party_);
        for (u32 i = 0; i < c.partyBefore; ++i) {
            Add({ .species = 1 });
        }
        ScriptBuilder b;
        b.Script().Op(ScriptOp::GiveCreature).Value(c.species).Value(c.level).Value(17).Var(0x4000);
        b.Op(ScriptOp::End);
        Var(0x4000) = 0x7777;
        RunNow(b);
        EXPECT_EQ(Var(0x4000), c.expected) << c.name;
        const u32 count = Party_GetCount(party_);
        // The expected answer doubles as the number of creatures added, 1 or 0.
        EXPECT_EQ(count, std::min<u32>(c.partyBefore + c.expected, 6)) << c.name;
        // After a refusal there is no gift to look at, and with an empty party count - 1 would
        // wrap to a huge slot number.
        if (c.expected == 0) {
            continue;
        }
        // A gift goes behind the creatures already there, so it is the last one.
        const CreatureRecord *gift = Party_GetCreature(party_, count - 1);
        EXPECT_EQ(Get(gift, CREATURE_VALUE_SPECIES), c.species) << c.name;
        EXPECT_EQ(Get(gift, CREATURE_VALUE_LEVEL), c.level) << c.name;
        EXPECT_EQ(Get(gift, CREATURE_VALUE_HELD_ITEM), 17u) << c.name;
        // The script passes just species, level and item. The ball, encounter, place and owner
        // checked here are filled in by the command itself.
        EXPECT_EQ(Get(gift, CREATURE_VALUE_BALL), 4u) << c.name;
        EXPECT_EQ(Get(gift, CREATURE_VALUE_ENCOUNTER), 24u) << c.name;
        EXPECT_EQ(Get(gift, CREATURE_VALUE_MET_LOCATION), place) << c.name;
        EXPECT_EQ(Get(gift, CREATURE_VALUE_OWNER_ID), 0x0001'2345u) << c.name;
        EXPECT_EQ(Get(gift, CREATURE_VALUE_EGG_FLAG), 0u) << c.name;
        EXPECT_EQ(IndexProgress_IsCaught(SaveData_GetIndexProgress(save_), c.species), 1u) << c.name;
    }
}

// This command has no result variable, so a refusal shows only in the party count staying the
// same.
TEST_F(PartyCommandsTest, GiftEggsWhileThePartyHasRoom)
{
    struct Case {
        const char *name;
        u16 species;
        u32 partyBefore;
        bool added;
    };
    const Case cases[] = {
        { "empty party", 25, 0, true },
        { "five before", 26, 5, true },
        { "full party", 25, 6, false },
        { "species 0", 0, 0, false },
        { "species past the data", 494, 0, false },
    };
    for (const Case &c : cases) {
        Party_Init(party_);
        for (u32 i = 0; i < c.partyBefore; ++i) {
            Add({ .species = 1 });
        }
        ScriptBuilder b;
        b.Script().Op(ScriptOp::GiveEgg).Value(c.species).Value(9).Op(ScriptOp::End);
        RunNow(b);
        const u32 count = Party_GetCount(party_);
        // An ASSERT, because the checks below look at the creature in the last place and would
        // read the wrong one if the egg had not been added.
        ASSERT_EQ(count, std::min<u32>(c.partyBefore + (c.added ? 1 : 0), 6)) << c.name;
        if (!c.added) {
            continue;
        }
        const CreatureRecord *egg = Party_GetCreature(party_, count - 1);
        EXPECT_EQ(Get(egg, CREATURE_VALUE_SPECIES), c.species) << c.name;
        EXPECT_EQ(Get(egg, CREATURE_VALUE_EGG_FLAG), 1u) << c.name;
        EXPECT_EQ(Get(egg, CREATURE_VALUE_LEVEL), 1u) << c.name;
        EXPECT_EQ(Get(egg, CREATURE_VALUE_FRIENDSHIP), 20u) << "the hatch counter: " << c.name;
        EXPECT_EQ(Get(egg, CREATURE_VALUE_EGG_LOCATION), 0u) << "met mode 3 clears the egg data: " << c.name;
        // The 9 passed by the script is an index within location range 1, not a complete location
        // id.
        EXPECT_EQ(Get(egg, CREATURE_VALUE_MET_LOCATION), LocationId_FromRange(1, 9)) << c.name;
    }
}

// All commands run in one script and build on each other: creature 1 first gets move 42 in its
// first slot and then loses its fourth, which ends as 42, 2, 3 and an empty slot. Calls with a
// move slot of 4 or a creature past the count must leave everything alone.
TEST_F(PartyCommandsTest, MovesSetAndForgotten)
{
    Add({ .species = 25, .moves = { 1, 2, 3, 4 } });
    Add({ .species = 26, .moves = { 1, 2, 3, 4 } });
    Add({ .species = 27, .moves = { 1, 2, 3, 4 } });
    CreatureRecord *first = Party_GetCreature(party_, 0);
    // PP-ups belong to the move being replaced. They start at 3 so that the expected 0 shows the
    // command dropping them along with the old move.
    Set(first, CREATURE_VALUE_PP_UPS_1 + 2, 3);
    // Marks the fourth move of creature 2 with its own PP-ups and PP. When the first move is
    // forgotten, both must travel with the move to the third place.
    Set(party_->creatures + 2, CREATURE_VALUE_PP_UPS_1 + 3, 2);
    Set(party_->creatures + 2, CREATURE_VALUE_PP_1 + 3, 7);
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::SetPartyCreatureMove).Value(0).Value(2).Value(40); // PP-ups dropped, PP full
    b.Op(ScriptOp::SetPartyCreatureMove).Value(0).Value(4).Value(41); // move slot past 3
    b.Op(ScriptOp::SetPartyCreatureMove).Value(3).Value(0).Value(41); // past the count
    b.Op(ScriptOp::TutorSetMove).Value(1).Value(0).Value(42);
    b.Op(ScriptOp::ForgetPartyCreatureMove).Value(1).Value(3);        // only the fourth empties
    b.Op(ScriptOp::ForgetPartyCreatureMove).Value(2).Value(0);        // the rest move up
    b.Op(ScriptOp::ForgetPartyCreatureMove).Value(2).Value(4);
    b.Op(ScriptOp::ForgetPartyCreatureMove).Value(5).Value(0);
    b.Op(ScriptOp::End);
    RunNow(b);
    EXPECT_EQ(Moves(first), (std::vector<u32> { 1, 2, 40, 4 }));
    EXPECT_EQ(Get(first, CREATURE_VALUE_PP_1 + 2), 10u);
    EXPECT_EQ(Get(first, CREATURE_VALUE_PP_UPS_1 + 2), 0u);
    EXPECT_EQ(Moves(party_->creatures + 1), (std::vector<u32> { 42, 2, 3, 0 }));
    EXPECT_EQ(Moves(party_->creatures + 2), (std::vector<u32> { 2, 3, 4, 0 }));
    EXPECT_EQ(Moves(party_->creatures + 2, CREATURE_VALUE_PP_UPS_1), (std::vector<u32> { 0, 0, 2, 0 }));
    EXPECT_EQ(Get(party_->creatures + 2, CREATURE_VALUE_PP_1 + 2), 7u);
    // The place that the last move left must be emptied too, or its old 7 PP would stay behind on
    // an empty move.
    EXPECT_EQ(Get(party_->creatures + 2, CREATURE_VALUE_PP_1 + 3), 0u);
    EXPECT_EQ(Party_GetCount(party_), 3u);
}

// Surviving needs both poison, normal or bad, and exactly 1 HP. The command then clears the status
// and answers 1; with 2 HP or with a burn it answers 0 and the status stays.
TEST_F(PartyCommandsTest, PoisonSurvivedOnlyAtOneHp)
{
    struct Case {
        const char *name;
        u32 status;
        u32 hp;
        u16 expected;
        u32 statusAfter;
    };
    const Case cases[] = {
        { "poison at 1", 0x08, 1, 1, 0 },
        { "bad poison at 1", 0x80, 1, 1, 0 },
        { "poison at 2", 0x08, 2, 0, 0x08 },
        { "burn at 1", 0x10, 1, 0, 0x10 },
    };
    for (const Case &c : cases) {
        Party_Init(party_);
        Add({ .species = 25, .hp = c.hp, .status = c.status });
        ScriptBuilder b;
        b.Script().Op(ScriptOp::SurvivePoison).Var(0x4000).Value(0);
        b.Op(ScriptOp::SurvivePoison).Var(0x4001).Value(1); // past the count
        b.Op(ScriptOp::End);
        Var(0x4001) = 0x7777;
        RunNow(b);
        EXPECT_EQ(Var(0x4000), c.expected) << c.name;
        EXPECT_EQ(Var(0x4001), 0) << c.name;
        EXPECT_EQ(Get(Party_GetCreature(party_, 0), CREATURE_VALUE_STATUS), c.statusAfter) << c.name;
    }
}

TEST_F(PartyCommandsTest, FormChangesOfTheFormMovesSpecies)
{
    struct Case {
        const char *name;
        u32 species;
        u32 form;
        std::vector<u32> moves;
        u16 newForm;
        u16 fallback;
        std::vector<u32> movesAfter;
        u32 formAfter;
    };
    // A form's own move is swapped where it stands: 315 of form 1 becomes 403 of form 4 in the
    // second place. If no form move is known and all four slots are taken, the new one goes to the
    // fallback slot, here slot 2. Form 0 brings no move, so losing the only one leaves 84 in its
    // place.
    const Case cases[] = {
        { "form 2 to 0, its only move", SPECIES_FORM_MOVES, 2, { 56 }, 0, 0, { 84, 0, 0, 0 }, 0 },
        { "form 0 to 3, four other moves", SPECIES_FORM_MOVES, 0, { 1, 2, 3, 4 }, 3, 2, { 1, 2, 59, 4 }, 3 },
        { "form 1 to 4 in place", SPECIES_FORM_MOVES, 1, { 7, 315, 8 }, 4, 0, { 7, 403, 8, 0 }, 4 },
        { "form past 5", SPECIES_FORM_MOVES, 1, { 315 }, 6, 0, { 315, 0, 0, 0 }, 1 },
        { "another species", 25, 0, { 1 }, 3, 0, { 1, 0, 0, 0 }, 0 },
    };
    for (const Case &c : cases) {
        Party_Init(party_);
        Add({ .species = c.species, .moves = c.moves, .form = c.form });
        ScriptBuilder b;
        // The fallback move slot comes second and the new form last. No expectation depends on the
        // 0x1234 between them.
        b.Script().Op(ScriptOp::ChangeForm479).Value(0).Value(c.fallback).Value(0x1234).Value(c.newForm);
        b.Op(ScriptOp::ChangeForm479).Value(1).Value(0).Value(0).Value(1); // past the count
        b.Op(ScriptOp::End);
        RunNow(b);
        const CreatureRecord *creature = Party_GetCreature(party_, 0);
        EXPECT_EQ(Moves(creature), c.movesAfter) << c.name;
        EXPECT_EQ(Get(creature, CREATURE_VALUE_FORM), c.formAfter) << c.name;
        // Expected in every row, also in those where the form and the moves stay as they were.
        EXPECT_EQ(IndexProgress_IsCaught(SaveData_GetIndexProgress(save_), c.species), 1u) << c.name;
        EXPECT_EQ(Party_GetCount(party_), 1u);
    }
}

// Adds a bag with a set amount of room to the party fixture, since resetting a form may have to
// hand the held item back first.
class ItemFormsTest : public PartyCommandsTest {
protected:
    void SetUp() override
    {
        PartyCommandsTest::SetUp();
        bag_ = SaveData_GetBag(save_);
    }

    // The bag's room for item 112: a stack of 999 less what it holds.
    void LeaveRoomFor(u32 room)
    {
        Bag_Init(bag_);
        // With room for 999 the stack is absent altogether; room for 1 puts 998 in the bag, and
        // room for 0 fills it up.
        if (room < 999) {
            ASSERT_NE(Bag_TryAddItem(bag_, ITEM_FORM_ITEM, 999 - room, 4), 0u);
        }
    }

    u32 InBag() { return Bag_GetItemQuantity(bag_, ITEM_FORM_ITEM, 11); }

    // The slots are fixed, and both tests refer to them by number: 0 holds the item, 1 has a
    // changed form without it, 2 holds the item and knows the move of form 3, and 3 is a species
    // the reset must pass over. Two holders mean that a whole-party reset needs room for two
    // items.
    void AddFormParty()
    {
        Add({ .species = SPECIES_ITEM_FORM, .item = ITEM_FORM_ITEM, .form = 1 });
        Add({ .species = SPECIES_TWO_FORMS, .form = 1 });
        Add({ .species = SPECIES_FORM_MOVES, .item = ITEM_FORM_ITEM, .moves = { 59, 5 }, .form = 3 });
        Add({ .species = 25, .form = 2 });
    }

    Bag *bag_ = nullptr;
};

// The reset is all or nothing. With room for one of the two items it answers 255 and changes
// nothing: no item moves, and even slot 1, which holds none, keeps its form.
TEST_F(ItemFormsTest, WholePartyGivesTheItemBackOnlyWhenTheBagTakesAll)
{
    struct Case {
        const char *name;
        u32 room;
        u16 expected;
    };
    const Case cases[] = { { "room for both", 999, 0 }, { "room for one", 1, 255 }, { "no room", 0, 255 } };
    for (const Case &c : cases) {
        Party_Init(party_);
        AddFormParty();
        LeaveRoomFor(c.room);
        const u32 before = InBag();
        ScriptBuilder b;
        b.Script().Op(ScriptOp::ResetPartyItemForms).Var(0x4000).Op(ScriptOp::End);
        Var(0x4000) = 0x7777;
        RunNow(b);
        EXPECT_EQ(Var(0x4000), c.expected) << c.name;
        const bool done = c.expected == 0;
        EXPECT_EQ(InBag(), done ? before + 2 : before) << c.name;
        const u32 items[] = { ITEM_FORM_ITEM, 0, ITEM_FORM_ITEM, 0 };
        const u32 formsBefore[] = { 1, 1, 3, 2 };
        const u32 formsAfter[] = { 0, 0, 0, 2 };
        for (u32 slot = 0; slot < 4; ++slot) {
            const CreatureRecord *creature = Party_GetCreature(party_, slot);
            EXPECT_EQ(Get(creature, CREATURE_VALUE_HELD_ITEM), done ? 0 : items[slot]) << c.name << " " << slot;
            EXPECT_EQ(Get(creature, CREATURE_VALUE_FORM), done ? formsAfter[slot] : formsBefore[slot])
                << c.name << " " << slot;
        }
        if (done) {
            // Going back to form 0 takes move 59 away and the other move closes up. As one move
            // remains, 84 is not put in, unlike when the form move is the only one.
            EXPECT_EQ(Moves(Party_GetCreature(party_, 2)), (std::vector<u32> { 5, 0, 0, 0 })) << "move 59 went";
        }
    }
}

TEST_F(ItemFormsTest, OneSlot)
{
    struct Case {
        const char *name;
        u16 slot;
        u32 room;
        u16 expected;
        u32 itemAfter;
        u32 formAfter;
    };
    // Room matters only when there is an item to return, so slot 1 resets even with a full bag.
    // Answer 0 also covers the cases with nothing to do: another species, slot 255 and a slot past
    // the count.
    const Case cases[] = {
        { "item holder with room", 0, 999, 0, 0, 0 },
        { "item holder, full bag", 0, 0, 255, ITEM_FORM_ITEM, 1 },
        { "no item, form reset", 1, 0, 0, 0, 0 },
        { "another species keeps its form", 3, 0, 0, 0, 2 },
        { "slot 255", 255, 999, 0, ITEM_FORM_ITEM, 1 },
        { "past the count", 4, 999, 0, ITEM_FORM_ITEM, 1 },
    };
    for (const Case &c : cases) {
        Party_Init(party_);
        AddFormParty();
        LeaveRoomFor(c.room);
        const u32 before = InBag();
        ScriptBuilder b;
        b.Script().Op(ScriptOp::ResetPartyCreatureItemForm).Value(c.slot).Var(0x4000).Op(ScriptOp::End);
        Var(0x4000) = 0x7777;
        RunNow(b);
        EXPECT_EQ(Var(0x4000), c.expected) << c.name;
        // For slots without a creature, the check falls back to slot 0, which must still have its
        // item and its form.
        const CreatureRecord *creature = Party_GetCreature(party_, c.slot < 4 ? c.slot : 0);
        EXPECT_EQ(Get(creature, CREATURE_VALUE_HELD_ITEM), c.itemAfter) << c.name;
        EXPECT_EQ(Get(creature, CREATURE_VALUE_FORM), c.formAfter) << c.name;
        // Of the slots asked about here, slot 0 alone holds the item, so an answer of 0 for any
        // other must leave the bag's stack unchanged.
        const bool gaveItem = c.expected == 0 && c.slot == 0;
        EXPECT_EQ(InBag(), gaveItem ? before + 1 : before) << c.name;
    }
}

TEST_F(PartyCommandsTest, FavouriteCreatureKeptAndReadBack)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::SetFavouriteCreature);
    b.Op(ScriptOp::GetFavouriteCreature).Var(0x4000).Var(0x4001).Var(0x4002).Op(ScriptOp::End);
    // A record that no creature in this test matches, so reading it back shows that the empty
    // party wrote nothing over it.
    MiscData_SetFavourite(SaveData_GetMiscData(save_), 12, 3, 0);
    RunNow(b);
    EXPECT_EQ((std::vector<u16> { Var(0x4000), Var(0x4001), Var(0x4002) }), (std::vector<u16> { 12, 3, 0 }))
        << "an empty party keeps the record";

    // The favourite comes from slot 0 even when an egg is there, not from the first non-egg. The
    // answer 25, 5, 1 is its species, form and egg flag.
    Add({ .species = 25, .egg = true, .form = 5 });
    Add({ .species = 26 });
    RunNow(b);
    EXPECT_EQ((std::vector<u16> { Var(0x4000), Var(0x4001), Var(0x4002) }), (std::vector<u16> { 25, 5, 1 }));
}

} // namespace
