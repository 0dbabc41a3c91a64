// The word commands on a headless run: each command's operand bytes (the
// next command starts where it should) and the word it leaves in its slot,
// read from the run's template while the script waits for a button. Every
// bank entry e of bank b reads "B<b>E<e>", so the word names its source.
#include "game/data/creature/box_creature.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/field_events/battles/trainer_appearance.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/records/misc_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "support/creature_builder.h"
#include "support/numbered.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Marker variable written by the command that follows the one under test. If that command consumed
// too few or too many operand bytes, the reader would be out of step and this variable would not
// get its marker value.
constexpr u16 kAfter = 0x4001;
// Holds the chosen starter's species, which cases 219 to 221 and 834 depend on. It is also used
// directly as an operand, to show that a value in this range is read as a variable: 0x4030 yields
// its content, 390.
constexpr u16 kStarterVar = 0x4030;
// Must stay above 393, the highest entry a case expects to find. It doubles as the first index
// past the end: valid entries are 0 to 399, and "212 past the bank" passes 400 and expects an
// empty word.
constexpr u32 kEntries = 400;

// Builds one bank whose texts name their own position, so a wrong bank and a wrong index give
// different failures. Entry 25 of bank 412 reads "B412E25".
std::vector<u8> NamedBank(u32 bank, u32 count = kEntries)
{
    std::vector<test::Codes> entries;
    for (u32 e = 0; e < count; ++e) {
        entries.push_back(test::GameText(test::Numbered("B", bank) + test::Numbered("E", e)));
    }
    return test::BuildMessageBank(entries, static_cast<u16>(0x3000 + bank));
}

// The caller owns the result and must release it with String_Free. The copy is given no length, so
// the codes come from GameText, which ends the text, and not from GameChars.
String *NewText(const std::string &text)
{
    String *s = String_New(64, HEAP_ID_FIELD);
    const test::Codes codes = test::GameText(text);
    String_CopyChars(s, codes.data());
    return s;
}

class WordCommandsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        std::map<u32, std::vector<u8>> banks;
        // A case that expects text from a bank not listed here needs that bank added, since these
        // are the only ones written to the archive.
        for (u32 bank : { 6u, 12u, 13u, 202u, 361u, 386u, 387u, 388u, 392u, 393u, 394u, 396u, 412u, 413u, 424u,
                 433u, 457u, 535u, 551u, 553u, 618u, 619u, 620u, 624u, 626u, 627u, 628u, 629u, 630u, 631u,
                 647u }) {
            banks[bank] = NamedBank(bank);
        }
        // A place name longer than a slot's 22 characters.
        std::vector<test::Codes> places(10, test::GameText("SHORT"));
        // Entry 7 is the one the long place name test selects through its map header.
        places[7] = test::GameText("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    places[0] = test::GameText("SHORT");
        // Replaces the generated bank 433, so place names are compared with real text and not with
        // the "B<b>E<e>" pattern. It has to happen before the archive is written.
        banks[433] = test::BuildMessageBank(places, 0x4433);
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_SCRIPT_MESSAGES), banks);
    }

    // Runs `command` into slot 0 after "B647E1" was put there, then a
    // marker variable and a wait; the slot's word while waiting.
    std::string Run(const std::function<void(ScriptBuilder &)> &command, u8 slot = 0)
    {
        ScriptBuilder b;
        // The earlier word separates two outcomes that would otherwise look alike: a command that
        // clears the slot leaves "", one that leaves it alone leaves "B647E1". The template has
        // slots 0 to 7, so for a slot of 8 or more the word is put into slot 0 and read back from
        // there.
        b.Script().Op(ScriptOp::SetWordMoveName).U8(slot < 8 ? slot : 0).Value(1);
        command(b);
        // The wait keeps the run alive after the marker is set. Without it the script would reach
        // its end and the template could no longer be read.
        b.Op(ScriptOp::SetVar).Var(kAfter).U16(0x77).Op(ScriptOp::WaitButton).Op(ScriptOp::End);
        WriteMapScripts(b);
        // Run is called many times within one test, so a marker left by the previous call would
        // make afterRan_ true without proof.
        Var(kAfter) = 0;
        ScriptManager_Start(&field_, 1, nullptr);
        // One frame has to carry the script through to the wait. A command that yields would not
        // have reached the marker yet, which is why command 627 has a test of its own.
        Frame();
        afterRan_ = Var(kAfter) == 0x77;
        // Read before the run is ended, because the template is reached through the run.
        std::string word = Slot(slot < 8 ? slot : 0);
        // No button is ever pressed, so the waiting script is ended by hand. The frame after it
        // comes before the next call starts another script on the same field.
        FieldSystem_EndScriptRun(&field_);
        Frame();
        return word;
    }

    // Turns the slot's game codes back into ASCII so that failures are readable. A code outside
    // the letters, digits and space becomes '?'.
    std::string Slot(u32 slot)
    {
        // The field gives the address of the template pointer, so both levels are checked. "<no
        // run>" differs from "", so a missing run cannot pass for an empty word.
        auto **words = static_cast<StringTemplate **>(ScriptManager_GetField(&field_, SCRIPT_FIELD_STRING_TEMPLATE));
        if (words == nullptr || *words == nullptr) {
            return "<no run>";
        }
        const String *s = (*words)->slots[slot].string;
        std::string text;
        const std::string ascii = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ";
        // Parallel to ascii: the code at index i stands for ascii[i]. A code that is not found
        // gives the end index, equal to ascii.size(), which the range check below turns into '?'.
        const test::Codes letters = test::GameChars(ascii);
        for (u32 i = 0; i < String_GetLength(s); ++i) {
            const u16 code = String_GetChars(s)[i];
            size_t at = std::find(letters.begin(), letters.end(), code) - letters.begin();
            text += at < ascii.size() ? ascii[at] : '?';
        }
        return text;
    }

    // Appends to the save's party, so the first call on an empty party fills index 0. The four
    // moves go into move slots 0 to 3 in order, and 0 leaves a slot without a move.
    void AddPartyCreature(u32 species, const std::string &nickname, std::array<u16, 4> moves)
    {
        CreatureRecord creature = test::MakeCreature({ .species = species });
        String *name = NewText(nickname);
        Creature_SetValue(&creature, CREATURE_VALUE_NICKNAME, name);
        String_Free(name);
        for (u32 i = 0; i < 4; ++i) {
            // Widened to u32 because the setter is handed an address. Passing the address of the
            // u16 element would offer it only two bytes of the value.
            u32 move = moves[i];
            Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1 + i, &move);
        }
        Party_AddCreature(SaveData_GetParty(save_), &creature);
    }

    // Overwritten by each Run, so check it before the next call. True means the marker was set
    // within the single frame.
    bool afterRan_ = false;
};

// One row of the table: name starts with the command number and labels a failure, command appends
// the bytes under test, and word is the slot's expected content.
struct WordCase {
    const char *name;
    std::function<void(ScriptBuilder &)> command;
    std::string word;
};

// All cases share the save state set up first, and each one runs as a script of its own. A change
// to the player, party or starter here alters the expected words of several rows.
TEST_F(WordCommandsTest, EachCommandReadsItsOperandsAndPutsItsWord)
{
    TrainerInfo *info = SaveData_GetTrainerInfo(save_);
    const test::Codes player = test::GameText("ANNA");
    TrainerInfo_SetNameChars(info, player.data());
    // Gender 0 gives entry 1 of bank 553 in case 207. Together with the appearance it also selects
    // the trainer class in case 217.
    TrainerInfo_SetGender(info, 0);
    TrainerInfo_SetAppearance(info, 11); // row 2, trainer class 24
    String *rival = NewText("RIKU");
    MiscData_SetRivalName(SaveData_GetMiscData(save_), rival);
    String_Free(rival);
    // All 11 codes of the name, with no terminator after them.
    u16 *extra = const_cast<u16 *>(MiscData_GetExtraNameChars(SaveData_GetMiscData(save_)));
    const test::Codes extraCodes = test::GameChars("ABCDEFGHIJK");
    std::copy(extraCodes.begin(), extraCodes.end(), extra);
    // The only party member, so index 1 is already past the party. Move slot 3 holds 98, hence
    // "B647E98", while move slot 4 does not exist and gives "".
    AddPartyCreature(25, "ZAP", { 33, 45, 0, 98 });
    // The middle of the three starters, so next (393) and previous (387) differ and neither has to
    // wrap.
    Var(kStarterVar) = 390;

    // Some expected words need working out. "Low byte" rows keep eight bits: 0x121 becomes 0x21,
    // ribbon 33, and 0x102 becomes 2. "Value - 1" rows turn 1 into entry 0 and 22 into entry 21,
    // and a value of 0 gives "". Box position 540 is 18 boxes of 30 places, one past the last.
    // 3,000,000,000 needs a 32-bit operand. Rows with ignored operands still write them, since the
    // command must step over them.
    const WordCase cases[] = {
        { "205 player", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordPlayerName).U8(0); }, "ANNA" },
        { "206 rival", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordRivalName).U8(0); }, "RIKU" },
        { "207 gender 0", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordPlayerGender).U8(0); }, "B553E1" },
        { "208 party species", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordPartySpeciesName).U8(0).Value(0); }, "B412E25" },
        { "210", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank396).U8(0).Value(3); }, "B396E3" },
        { "211 hidden machine", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordTmMoveName).U8(0).Value(420); }, "B647E15" },
        { "211 no machine", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordTmMoveName).U8(0).Value(428); }, "B647E0" },
        { "212", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordMoveName).U8(0).Value(33); }, "B647E33" },
        { "213 natural digits", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordNumber).U8(0).Value(1234); }, "1234" },
        { "214 nickname", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordPartyNickname).U8(0).Value(0); }, "ZAP" },
        { "215", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank457).U8(0).Value(4); }, "B457E4" },
        { "216", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank619).U8(0).Value(5); }, "B619E5" },
        { "217 class of appearance 11", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordPlayerTrainerClass).U8(0); }, "B620E24" },
        { "218 with its two ignored operands", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordSpeciesName).U8(0).Value(7).U16(0xFFFF).U8(0xFF); }, "B412E7" },
        { "219 chosen starter", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordStarterSpecies).U8(0); }, "B412E390" },
        { "220 after 390", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordNextStarterSpecies).U8(0); }, "B412E393" },
        { "221 before 390", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordPreviousStarterSpecies).U8(0); }, "B412E387" },
        { "223", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank626).U8(0).Value(6); }, "B626E6" },
        { "224", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank630).U8(0).Value(7); }, "B630E7" },
        { "225", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank628).U8(0).Value(8); }, "B628E8" },
        { "226 map 415, place 0", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordPlaceName).U8(0).Value(415); }, "SHORT" },
        { "379 berry", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordBerryName).U8(0).Value(150).Value(9); }, "B424E1" },
        { "379 below the berries", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordBerryName).U8(0).Value(100).Value(9); }, "" },
        { "380", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank202).U8(0).Value(9); }, "B202E9" },
        { "459 move slot 3", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordPartyMoveName).U8(0).Value(0).Value(3); }, "B647E98" },
        { "459 move slot 4", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordPartyMoveName).U8(0).Value(0).Value(4); }, "" },
        { "459 past the party", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordPartyMoveName).U8(0).Value(1).Value(0); }, "" },
        { "562 ribbon 33", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordRibbonName).U8(0).Value(33); }, "B535E33" },
        { "562 low byte", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordRibbonName).U8(0).Value(0x121); }, "B535E33" },
        { "562 ribbon 80", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordRibbonName).U8(0).Value(80); }, "" },
        { "593 past 18 boxes", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordBoxNickname).U8(0).Value(540); }, "" },
        { "609", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank386).U8(0).Value(10); }, "B386E10" },
        { "626 eleven characters", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordExtraName).U8(0); }, "ABCDEFGHIJK" },
        { "640 mode 0 ignores digits", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordPaddedNumber).U8(0).Value(7).U8(0).U8(5); }, "7" },
        { "640 mode 2 pads zeros", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordPaddedNumber).U8(0).Value(7).U8(2).U8(3); }, "007" },
        { "691 value - 1", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank12).U8(0).Value(1); }, "B12E0" },
        { "691 value 0", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank12).U8(0).Value(0); }, "" },
        { "751 low byte", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank551).U8(0).Value(0x102); }, "B551E2" },
        { "755", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank618).U8(0).Value(11); }, "B618E11" },
        { "757 past 16 bits", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordLongNumber).U8(0).U32(3'000'000'000u).U8(0).U8(1); }, "3000000000" },
        { "757 mode 2", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordLongNumber).U8(0).U32(123'456).U8(2).U8(8); }, "00123456" },
        { "765", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank624).U8(0).Value(12); }, "B624E12" },
        { "828", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank393).U8(0).Value(13); }, "B393E13" },
        { "829 plural", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordItemNamePlural).U8(0).Value(14); }, "B394E14" },
        { "830", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank627).U8(0).Value(15); }, "B627E15" },
        { "831", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank631).U8(0).Value(16); }, "B631E16" },
        { "832", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank629).U8(0).Value(17); }, "B629E17" },
        { "833 with its two ignored operands", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank413).U8(0).Value(18).U16(1).U8(2); }, "B413E18" },
        { "834 before 390", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordPreviousStarterFromBank413).U8(0); }, "B413E387" },
        { "835", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank387).U8(0).Value(19); }, "B387E19" },
        { "836", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank620).U8(0).Value(20); }, "B620E20" },
        { "837 value - 1", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank13).U8(0).Value(22); }, "B13E21" },
        { "838 no lower-case first letter", [](ScriptBuilder &b) { b.Op(ScriptOp::CapitalizeWord).U8(0); }, "B647E1" },
        { "839 kind 0", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank361).U8(0).U8(0); }, "B361E121" },
        { "839 kind 3", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank361).U8(0).U8(3); }, "B361E118" },
        { "839 kind 9", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordFromBank361).U8(0).U8(9); }, "B361E124" },
        { "208 past the party", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordPartySpeciesName).U8(0).Value(1); }, "" },
        { "214 past the party", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordPartyNickname).U8(0).Value(6); }, "" },
        { "212 past the bank", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordMoveName).U8(0).Value(kEntries); }, "" },
        { "213 from a variable", [](ScriptBuilder &b) { b.Op(ScriptOp::SetWordNumber).U8(0).Value(kStarterVar); }, "390" },
    };
    for (const WordCase &c : cases) {
        // Run has to come first, because it sets the afterRan_ that the next check reads.
        EXPECT_EQ(Run(c.command), c.word) << c.name;
        // Checked apart from the word, since a command can put the right word and still misjudge
        // its trailing operands, such as the two that 218 ignores.
        EXPECT_TRUE(afterRan_) << c.name << ": the next command started at the right byte";
    }
}

// The cycle is 387, 390, 393 and back to 387. A variable of 0 behaves like 393: next is 387 and
// previous is 390.
TEST_F(WordCommandsTest, StarterCycleWithNoStarterChosen)
{
    Var(kStarterVar) = 0;
    EXPECT_EQ(Run([](ScriptBuilder &b) { b.Op(ScriptOp::SetWordNextStarterSpecies).U8(0); }), "B412E387");
    EXPECT_EQ(Run([](ScriptBuilder &b) { b.Op(ScriptOp::SetWordPreviousStarterSpecies).U8(0); }), "B412E390");
    Var(kStarterVar) = 393;
    EXPECT_EQ(Run([](ScriptBuilder &b) { b.Op(ScriptOp::SetWordNextStarterSpecies).U8(0); }), "B412E387");
    EXPECT_EQ(Run([](ScriptBuilder &b) { b.Op(ScriptOp::SetWordPreviousStarterSpecies).U8(0); }), "B412E390");
    // The first starter is where going back wraps round, from 387 to 393.
    Var(kStarterVar) = 387;
    EXPECT_EQ(Run([](ScriptBuilder &b) { b.Op(ScriptOp::SetWordNextStarterSpecies).U8(0); }), "B412E390");
    EXPECT_EQ(Run([](ScriptBuilder &b) { b.Op(ScriptOp::SetWordPreviousStarterSpecies).U8(0); }), "B412E393");
}

// A box position is box * 30 + place, both counted from 0, so 45 is 1 * 30 + 15.
TEST_F(WordCommandsTest, BoxPosition45NamesBox1Place15)
{
    auto *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save_));
    CreatureRecord creature = test::MakeCreature({ .species = 4 });
    String *name = NewText("EMBER");
    Creature_SetValue(&creature, CREATURE_VALUE_NICKNAME, name);
    String_Free(name);
    BoxStorage_SetCreature(boxes, 1, 15, Creature_GetBoxForm(&creature));
    EXPECT_EQ(Run([](ScriptBuilder &b) { b.Op(ScriptOp::SetWordBoxNickname).U8(0).Value(45); }), "EMBER");
    EXPECT_TRUE(afterRan_);
    // Box 17, place 29 is the last position; the next is past the boxes.
    EXPECT_NE(Run([](ScriptBuilder &b) { b.Op(ScriptOp::SetWordBoxNickname).U8(0).Value(539); }), "B647E1");
    // The last position is 17 * 30 + 29 = 539, so 540 clears the word.
    EXPECT_EQ(Run([](ScriptBuilder &b) { b.Op(ScriptOp::SetWordBoxNickname).U8(0).Value(540); }), "");
}

TEST_F(WordCommandsTest, ALongPlaceNameIsCutTo22Characters)
{
    test::MapHeaderRow other;
    test::MapHeaderRow map = other;
    // The replacement row must keep the test map's script file and message bank, or the script
    // written by Run would not be found. Only the place name differs from what the other tests
    // use.
    map.scriptFileId = test::kMapScriptFile;
    map.messageBankId = test::kMapMessageBank;
    map.placeNameId = 7;
    // Stored in the fixture's member because the tables are set from a raw pointer into it. A
    // local table would be gone once the test body ended.
    headers_ = test::BuildMapHeaderTable(other, { { static_cast<u32>(test::kScriptTestMap), map } });
    MapHeader_SetTables(headers_.data(), nullptr);
    // Place name 7 is the 26-letter alphabet, and the slot keeps A to V.
    EXPECT_EQ(Run([](ScriptBuilder &b) { b.Op(ScriptOp::SetWordPlaceName).U8(0).Value(415); }),
        "ABCDEFGHIJKLMNOPQRSTUV");
}

// Slot 8 is the first one past the template and 200 is far past it. Passing 8 to Run makes it
// prepare and read slot 0, which shows that the bad slot number did not spill into a valid one.
TEST_F(WordCommandsTest, ASlotPastTheTemplateChangesNothingAndStillConsumesItsOperands)
{
    EXPECT_EQ(Run([](ScriptBuilder &b) { b.Op(ScriptOp::SetWordSpeciesName).U8(8).Value(7).U16(1).U8(2); }, 8),
        "B647E1");
    EXPECT_TRUE(afterRan_);
    // The longer operand list matters here: after the slot come four bytes of number, then a mode
    // and a digit count, and all must be consumed though nothing is written.
    EXPECT_EQ(Run([](ScriptBuilder &b) { b.Op(ScriptOp::SetWordLongNumber).U8(200).U32(5).U8(2).U8(3); }, 8),
        "B647E1");
    EXPECT_TRUE(afterRan_);
}

TEST_F(WordCommandsTest, CapitalizingRaisesOnlyALowerCaseFirstLetter)
{
    String *rival = NewText("riku");
    MiscData_SetRivalName(SaveData_GetMiscData(save_), rival);
    String_Free(rival);
    // Both commands go into one script, because each Run starts by overwriting the slot. Only the
    // first letter changes, so "riku" becomes "Riku".
    EXPECT_EQ(Run([](ScriptBuilder &b) { b.Op(ScriptOp::SetWordRivalName).U8(0).Op(ScriptOp::CapitalizeWord).U8(0); }),
        "Riku");
    // A digit has no upper case and stays as it is.
    EXPECT_EQ(Run([](ScriptBuilder &b) { b.Op(ScriptOp::SetWordNumber).U8(0).Value(5).Op(ScriptOp::CapitalizeWord).U8(0); }),
        "5");
}

// Builds its own script because Run allows only one frame, too few for a command that yields
// before the next one starts.
TEST_F(WordCommandsTest, Command627YieldsOneFrame)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::SetWordFromBank388).U8(0).Value(3).Op(ScriptOp::SetVar).Var(kAfter).U16(1);
    b.Op(ScriptOp::WaitButton).Op(ScriptOp::End);
    WriteMapScripts(b);
    ScriptManager_Start(&field_, 1, nullptr);
    Frame();
    // The word is in place before the yield, while the marker is still unset. The second frame
    // resumes at the next command and sets it.
    EXPECT_EQ(Slot(0), "B388E3");
    EXPECT_EQ(Var(kAfter), 0) << "yielded";
    Frame();
    EXPECT_EQ(Var(kAfter), 1);
}

// Needs no fixture, as each result depends only on the gender, the appearance and the selector for
// what to return.
TEST(TrainerAppearanceTest, RowsClassesAndTheFallbackToRowZero)
{
    EXPECT_EQ(TrainerAppearance_Get(0, 11, TRAINER_APPEARANCE_ROW), 2u);
    EXPECT_EQ(TrainerAppearance_Get(1, 35, TRAINER_APPEARANCE_NAME_CLASS), 85u);
    EXPECT_EQ(TrainerAppearance_Get(1, 63, TRAINER_APPEARANCE_BATTLE_CLASS), 33u);
    // An appearance the gender does not have is no error but falls back to row 0, so a result of 0
    // alone does not prove a match. The class lookup below follows the same fallback and returns
    // row 0's class, 60.
    EXPECT_EQ(TrainerAppearance_Get(1, 3, TRAINER_APPEARANCE_ROW), 0u) << "appearance 3 is not among gender 1's";
    EXPECT_EQ(TrainerAppearance_Get(1, 3, TRAINER_APPEARANCE_NAME_CLASS), 60u);
    // A selector of 3 gives 0 even though gender 0 and appearance 11 do have a row.
    EXPECT_EQ(TrainerAppearance_Get(0, 11, 3), 0u);
}

} // namespace
