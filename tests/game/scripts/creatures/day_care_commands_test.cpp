// The day-care people's commands against the save's day care, filled
// through the deposit command itself: the state, prices, withdrawals, the
// egg and the words they leave for the next message.
#include "game/data/creature/voice_recording.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/field/day_care/day_care.h"
#include "game/field/day_care/day_care_egg_moves.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/records/day_care.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "support/archive_builder.h"
#include "support/creature_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// The species archives and name bank built in SetUp hold this many members, so a species a test
// uses must stay below 496.
constexpr u32 kSpeciesCount = 496;
// Has no case of its own in the fixture. Tests also use the ids right after it, 8 and 9, to tell
// several creatures apart by species.
constexpr u32 kPlain = 7;
constexpr u32 kCrySpecies = 441;
// Without a nickname, this species and the one three above it, 32, get no gender symbol. With a
// nickname the symbol comes back, as the cases of the creature texts test show.
constexpr u32 kSymbolSpecies = 29;
constexpr u16 kResult = 0x4000;
constexpr u16 kAfter = 0x4001;
// Word turns game characters back into text by their position in this string, so a nickname or
// text to be compared may hold only these characters. Anything else reads back as '?'.
const std::string kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ";

// Builds the small data archives the commands read and wraps single script runs in helpers. The
// party and the day care belong to the save, so what one run changes is there for the next run of
// the same test.
class DayCareCommandsTest : public test::ScriptFixture {
protected:
    // The archives are written before a test runs a command, and the party is emptied so that Add
    // fills it from slot 0.
    void SetUp() override
    {
        ScriptFixture::SetUp();
        test::SpeciesFields fields;
        fields.baseStats = { 50, 50, 50, 50, 50, 50 };
        fields.genderRatio = 127;
        // Picks the second member of archive 3 below, the cubic curve. Add works out experience
        // with the same cube, so the two must change together.
        fields.growthRate = 1;
        fields.eggGroups = { 5, 6 };
        std::vector<test::Bytes> species(kSpeciesCount, test::SpeciesRecord(fields));
        test::SpeciesFields genderless = fields;
        genderless.genderRatio = 255;
        species[kGenderless] = test::SpeciesRecord(genderless);
        test::WriteGameArchive(2, species);
        // Level n starts at n * n * n experience: level 5 at 125, level 7 at 343, level 12 at
        // 1728. The whole day care arithmetic in these tests rests on this.
        std::array<u32, 101> cube {};
        for (u32 n = 0; n <= 100; n++) {
            cube[n] = n * n * n;
        }
        test::WriteGameArchive(3, { test::GrowthCurve({}), test::GrowthCurve(cube) });
        test::WriteGameArchive(33, std::vector<test::Bytes>(kSpeciesCount, test::LearnsetMember({})));
        test::WriteGameArchive(9, std::vector<test::Bytes>(470, test::MoveRecord({ .pp = 10 })));
        // The bank is filled with "none" up to entry 69, so a command that picks a wrong entry
        // shows a wrong word. Only 68 and 69 hold the gender symbols, written as words that Word
        // can read back.
        std::vector<test::Codes> symbols(70, test::GameText("none"));
        symbols[68] = test::GameText("MALE");
        symbols[69] = test::GameText("FEMALE");
        std::vector<test::Codes> names(kSpeciesCount, test::GameText("Name"));
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { 213, test::BuildMessageBank(symbols, 0x2130) },
                { test::kMapMessageBank, test::BuildMessageBank({ test::GameText("hi") }, 6) },
                { MESSAGE_BANK_SPECIES_NAMES, test::BuildMessageBank(names, 0x4321) } });
        // The egg's moves are looked for in the program file.
        test::WriteDataFile("arm9.bin", test::BuildProgramImage(4'000, {}));
        test::WriteDataFile("arm9ovt.bin", {});
        EggMoves_SetTable(nullptr, 0);
        party_ = SaveData_GetParty(save_);
        Party_Init(party_);
        dayCare_ = SaveData_GetDayCare(save_);
    }

    // Experience and level are set together, so the creature agrees with the cubic curve whichever
    // of the two a command reads. An empty nickname leaves the creature without a given one.
    void Add(u32 species, const std::string &nickname = "", u32 gender = CREATURE_GENDER_MALE, u32 level = 5)
    {
        CreatureRecord creature = test::MakeCreature({ .species = species, .gender = gender });
        const u32 experience = level * level * level;
        Creature_SetValue(&creature, CREATURE_VALUE_EXPERIENCE, &experience);
        Creature_SetValue(&creature, CREATURE_VALUE_LEVEL, &level);
        if (!nickname.empty()) {
            String *name = String_New(16, HEAP_ID_FIELD);
            const test::Codes codes = test::GameText(nickname);
            String_CopyChars(name, codes.data());
            Creature_SetValue(&creature, CREATURE_VALUE_NICKNAME_GIVEN, name);
            String_Free(name);
        }
        // A failed ASSERT leaves only this helper. The calling test goes on, with the creature
        // missing from the party.
        ASSERT_EQ(Party_AddCreature(party_, &creature), 1u);
    }

    // Runs the commands, then holds the run on a button wait so the words
    // can be read; ends the run before returning.
    void Run(const std::function<void(ScriptBuilder &)> &commands, std::array<std::string, 4> *words = nullptr)
    {
        // The commands come first and the marker after them, all in one script, so the marker is
        // written only if the run gets through every command.
        ScriptBuilder b;
        b.Script();
        commands(b);
        b.Op(ScriptOp::SetVar).Var(kAfter).U16(0x77).Op(ScriptOp::WaitButton).Op(ScriptOp::End);
        WriteMapScripts(b);
        // Cleared before the start, because the 0x77 of an earlier run in the same test would
        // otherwise pass for this one.
        Var(kAfter) = 0;
        ScriptManager_Start(&field_, 1, nullptr);
        // Exactly one frame: a command that paused the script would leave the marker at 0 when it
        // is checked.
        Frame();
        EXPECT_EQ(Var(kAfter), 0x77) << "every command goes on in the same frame";
        // The words must be read here, while the run still waits on the button, since the string
        // template is reached through the running script.
        if (words != nullptr) {
            for (u32 slot = 0; slot < words->size(); ++slot) {
                (*words)[slot] = Word(slot);
            }
        }
        // Ends the waiting run by hand, as no button is ever pressed. The extra frame lets the
        // field finish it before the next Run starts another.
        FieldSystem_EndScriptRun(&field_);
        Frame();
    }

    std::string Word(u32 slot)
    {
        // The field access gives the address of the template pointer, hence the second dereference
        // below.
        auto **words = static_cast<StringTemplate **>(ScriptManager_GetField(&field_, SCRIPT_FIELD_STRING_TEMPLATE));
        const String *s = (*words)->slots[slot].string;
        const test::Codes letters = test::GameChars(kLetters);
        std::string text;
        // A slot without a string gives an empty text, and the null check comes before the length
        // is asked for.
        for (u32 i = 0; s != nullptr && i < String_GetLength(s); ++i) {
            const size_t at = std::find(letters.begin(), letters.end(), String_GetChars(s)[i]) - letters.begin();
            text += at < kLetters.size() ? kLetters[at] : '?';
        }
        return text;
    }

    // Later party members move down when one leaves, so two calls with slot 0 deposit the first
    // two creatures in order.
    void Deposit(u32 partySlot)
    {
        Run([&](ScriptBuilder &b) { b.Op(ScriptOp::DepositDayCareCreature).Value(partySlot); });
    }

    // Gives 0 for an empty slot, which the tests use to see that a slot was vacated.
    u32 HeldSpecies(u32 slot)
    {
        return BoxCreature_GetValue(&DayCare_GetSlot(dayCare_, slot)->creature, CREATURE_VALUE_SPECIES, nullptr);
    }

    // For commands whose one operand is the result variable. The variable starts at 0xBEEF, so a
    // command that never writes it cannot pass for one that answers 0.
    u16 Ask(ScriptOp op)
    {
        Var(kResult) = 0xBEEF;
        Run([&](ScriptBuilder &b) { b.Op(op).Var(kResult); });
        return Var(kResult);
    }

    static constexpr u32 kGenderless = 10;
    Party *party_ = nullptr;
    DayCare *dayCare_ = nullptr;
};

// The answers are 0 for an empty day care, 2 for one creature, 3 for two, and 1 as soon as an egg
// waits, whatever the count.
TEST_F(DayCareCommandsTest, StateCountsTheCreaturesAndAWaitingEggComesFirst)
{
    EXPECT_EQ(Ask(ScriptOp::GetDayCareState), 0);
    Add(kPlain);
    Add(kPlain + 1);
    Add(kPlain + 2);
    Deposit(0);
    EXPECT_EQ(Ask(ScriptOp::GetDayCareState), 2);
    EXPECT_EQ(Party_GetCount(party_), 2u);
    Deposit(0);
    EXPECT_EQ(Ask(ScriptOp::GetDayCareState), 3);
    EXPECT_EQ(Ask(ScriptOp::CheckDayCareEgg), 0);
    // A nonzero egg personality is what makes an egg wait, so no breeding steps have to be walked.
    DayCare_SetEggPersonality(dayCare_, 0x1234);
    EXPECT_EQ(Ask(ScriptOp::GetDayCareState), 1);
    EXPECT_EQ(Ask(ScriptOp::CheckDayCareEgg), 1);
    // Read before the third deposit below, so it counts just the two that were accepted.
    EXPECT_EQ(GameRecords_Get(SaveData_GetGameRecords(save_), GAME_RECORD_DEPOSITS), 2u);

    // A third deposit into the full day care keeps the creature in the party.
    Deposit(0);
    EXPECT_EQ(Party_GetCount(party_), 1u);
    EXPECT_EQ(HeldSpecies(0), kPlain);
    EXPECT_EQ(HeldSpecies(1), kPlain + 1);
}

// The price is 100 plus 100 for each level gained: 100 for none, 300 for two. The command leaves
// the name in template slot 0 and the number in slot 1.
TEST_F(DayCareCommandsTest, PriceWithoutGainedLevelsIsOneHundredAndNamesTheCreature)
{
    Add(kPlain, "REX");
    Deposit(0);
    std::array<std::string, 4> words;
    Run([&](ScriptBuilder &b) { b.Op(ScriptOp::GetDayCareWithdrawPrice).Var(kResult).Value(0); }, &words);
    EXPECT_EQ(Var(kResult), 100);
    EXPECT_EQ(words[0], "REX");
    EXPECT_EQ(words[1], "100");

    // Each step counts as one experience point. The creature came in at level 5 with 125, and 218
    // steps bring it to 343, the exact start of level 7. One step fewer would leave it at level 6.
    DayCareSlot_SetSteps(DayCare_GetSlot(dayCare_, 0), 7 * 7 * 7 - 5 * 5 * 5); // level 7's experience
    Run([&](ScriptBuilder &b) { b.Op(ScriptOp::GetDayCareLevelsGained).Var(kResult).Value(0); }, &words);
    EXPECT_EQ(Var(kResult), 2);
    EXPECT_EQ(words[1], "2");
    Run([&](ScriptBuilder &b) { b.Op(ScriptOp::GetDayCareWithdrawPrice).Var(kResult).Value(0); });
    EXPECT_EQ(Var(kResult), 300);
}

TEST_F(DayCareCommandsTest, SlotsOutsideTheDayCareOrEmptyOnesAnswerZeroAndChangeNothing)
{
    Add(kPlain, "REX");
    Deposit(0);
    std::array<std::string, 4> words;
    // Slot 1 exists but is empty, 2 is the first past the end, and 0xFFFF is the largest value the
    // operand can hold.
    for (u16 slot : { 1, 2, 0xFFFF }) {
        SCOPED_TRACE(slot);
        Var(kResult) = 0xBEEF;
        Run([&](ScriptBuilder &b) { b.Op(ScriptOp::GetDayCareLevelsGained).Var(kResult).Value(slot); }, &words);
        EXPECT_EQ(Var(kResult), 0);
        // The held creature's name must not show up, which would mean that a bad slot had been
        // read as slot 0.
        EXPECT_NE(words[0], "REX");
        Var(kResult) = 0xBEEF;
        Run([&](ScriptBuilder &b) { b.Op(ScriptOp::WithdrawDayCareCreature).Var(kResult).Value(slot); });
        EXPECT_EQ(Var(kResult), 0);
        // The only creature was deposited, so the party stays empty unless a withdrawal wrongly
        // hands something over.
        EXPECT_EQ(Party_GetCount(party_), 0u);
        Run([&](ScriptBuilder &b) { b.Op(ScriptOp::SetDayCareCreatureTexts).Value(0).Value(1).Value(2).Value(slot); },
            &words);
        EXPECT_NE(words[0], "REX");
    }
    EXPECT_EQ(HeldSpecies(0), kPlain);
}

// A single creature always ends up in slot 0. The freed slot 1 must read as species 0, and the
// state falls back from 3 to 2.
TEST_F(DayCareCommandsTest, WithdrawingSlotZeroMovesSlotOneUpAndGivesTheSpecies)
{
    Add(kPlain, "ONE");
    Add(kPlain + 1, "TWO");
    Deposit(0);
    Deposit(0);
    std::array<std::string, 4> words;
    Run([&](ScriptBuilder &b) { b.Op(ScriptOp::WithdrawDayCareCreature).Var(kResult).Value(0); }, &words);
    EXPECT_EQ(Var(kResult), kPlain);
    EXPECT_EQ(words[0], "ONE");
    ASSERT_EQ(Party_GetCount(party_), 1u);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party_, 0), CREATURE_VALUE_SPECIES, nullptr), kPlain);
    EXPECT_EQ(HeldSpecies(0), kPlain + 1);
    EXPECT_EQ(HeldSpecies(1), 0u);
    EXPECT_EQ(Ask(ScriptOp::GetDayCareState), 2);
}

// The recording is kept as long as another creature of the species is left in the party, so two
// are needed to see both outcomes.
TEST_F(DayCareCommandsTest, DepositingTheLastCryCreatureErasesTheRecordedCry)
{
    VoiceRecording *cry = SaveData_GetVoiceRecording(save_);
    Add(kCrySpecies);
    Add(kCrySpecies);
    cry->recorded = 1;
    Deposit(0);
    EXPECT_NE(cry->recorded, 0u) << "one of two left";
    Deposit(0);
    EXPECT_EQ(cry->recorded, 0u);
}

// The first operand is a plain 16-bit number that changes nothing, but it still has to be present,
// or the operands behind it would be read from the wrong place.
TEST_F(DayCareCommandsTest, PartyNameAndSpeciesIgnoresItsFirstOperand)
{
    Add(kPlain, "REX");
    for (u16 raw : { 0, 1, 0xFFFF }) {
        SCOPED_TRACE(raw);
        std::array<std::string, 4> words;
        Var(kResult) = 0;
        Run([&](ScriptBuilder &b) { b.Op(ScriptOp::GetPartyCreatureNameAndSpecies).U16(raw).Value(0).Var(kResult); },
            &words);
        EXPECT_EQ(Var(kResult), kPlain);
        EXPECT_EQ(words[0], "REX");
    }
    Var(kResult) = 0xBEEF;
    // The party holds one creature, so slot 1 is the first past its end.
    Run([&](ScriptBuilder &b) { b.Op(ScriptOp::GetPartyCreatureNameAndSpecies).U16(0).Value(1).Var(kResult); });
    EXPECT_EQ(Var(kResult), 0) << "past the party";
}

// The first three operands choose the template slots for name, level and symbol, and the fourth is
// the day care slot. The symbol is left empty for a genderless creature and for species 29 and 32
// under their own names.
TEST_F(DayCareCommandsTest, CreatureTextsGiveNameLevelAndGenderSymbol)
{
    struct Case {
        u32 species;
        std::string nickname;
        u32 gender;
        std::string symbol;
    } cases[] = {
        { kPlain, "REX", CREATURE_GENDER_MALE, "MALE" },
        { kPlain, "REX", CREATURE_GENDER_FEMALE, "FEMALE" },
        { kGenderless, "REX", CREATURE_GENDER_NONE, "" },
        { kSymbolSpecies, "", CREATURE_GENDER_FEMALE, "" },
        { kSymbolSpecies + 3, "", CREATURE_GENDER_MALE, "" },
        { kSymbolSpecies, "NIDDY", CREATURE_GENDER_FEMALE, "FEMALE" },
    };
    for (const Case &c : cases) {
        // The last digit is the gender and the digits before it the species, so a failing case can
        // be told from the trace.
        SCOPED_TRACE(c.species * 10 + c.gender);
        // Both are emptied for each case, so the new creature is always party slot 0 and day care
        // slot 0.
        Party_Init(party_);
        DayCare_Init(dayCare_);
        Add(c.species, c.nickname, c.gender, 12);
        Deposit(0);
        std::array<std::string, 4> words;
        // Slots 3, 1 and 2 are used instead of 0, 1 and 2, so a command that ignored its operands
        // and filled the slots in order would fail.
        Run([&](ScriptBuilder &b) { b.Op(ScriptOp::SetDayCareCreatureTexts).Value(3).Value(1).Value(2).Value(0); },
            &words);
        if (!c.nickname.empty()) {
            EXPECT_EQ(words[3], c.nickname);
        }
        EXPECT_EQ(words[1], "12");
        EXPECT_EQ(words[2], c.symbol);
    }
}

// The pair is one male and one female of the same species, so that the egg has two parents to be
// made from when it is given.
TEST_F(DayCareCommandsTest, TheEggIsGivenOnlyWhenOneWaitsAndDiscardingClearsItsCounter)
{
    Add(kPlain, "", CREATURE_GENDER_MALE);
    Add(kPlain, "", CREATURE_GENDER_FEMALE);
    Deposit(0);
    Deposit(0);
    Run([](ScriptBuilder &b) { b.Op(ScriptOp::GiveDayCareEgg); });
    EXPECT_EQ(Party_GetCount(party_), 0u) << "no egg waits";

    DayCare_SetEggPersonality(dayCare_, 0x1234);
    // Starts from a value other than 0, so the 0 checked below can only come from the discard.
    DayCare_SetStepCounter(dayCare_, 9);
    Run([](ScriptBuilder &b) { b.Op(ScriptOp::DiscardDayCareEgg); });
    EXPECT_EQ(DayCare_HasEgg(dayCare_), 0u);
    EXPECT_EQ(DayCare_GetStepCounter(dayCare_), 0);

    // The discard took the first egg away, so another has to be set before one can be given.
    DayCare_SetEggPersonality(dayCare_, 0x1234);
    Run([](ScriptBuilder &b) { b.Op(ScriptOp::GiveDayCareEgg); });
    ASSERT_EQ(Party_GetCount(party_), 1u);
    EXPECT_NE(Creature_GetValue(Party_GetCreature(party_, 0), CREATURE_VALUE_EGG_FLAG, nullptr), 0u);
    EXPECT_EQ(DayCare_HasEgg(dayCare_), 0u);
}

// SetDayCareNames takes no operands and writes the two names to template slots 0 and 1.
TEST_F(DayCareCommandsTest, NamesFillTheFirstSlotsAndTheNopsReadTheirOperands)
{
    Add(kPlain, "ONE");
    Add(kPlain, "TWO");
    Deposit(0);
    Deposit(0);
    std::array<std::string, 4> words;
    Run(
        [](ScriptBuilder &b) {
            // Commands 421 and 429 carry one operand, 422 and 423 none. If one of them read too
            // much or too little, the next opcode would be taken from the wrong place and the
            // names would not be set.
            b.Op(ScriptOp::DayCareNop421).Var(kResult).Op(ScriptOp::DayCareNop422).Op(ScriptOp::DayCareNop423);
            b.Op(ScriptOp::DayCareNop429).Var(kResult).Op(ScriptOp::SetDayCareNames);
        },
        &words);
    EXPECT_EQ(words[0], "ONE");
    EXPECT_EQ(words[1], "TWO");
}

} // namespace
