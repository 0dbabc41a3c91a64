/*
 * Checks how a string template fills its slots and expands placeholders into them. The fixture
 * writes a message archive in which each text names its bank and entry, then makes one template
 * that the tests fill through the setters. Results are read either straight from a slot with Slot
 * or through Format, which runs a source text through the expansion. Much of the work concerns bad
 * input, where a setter may keep the old text, empty the slot or fall back to another entry, so
 * many tests put a known text into the slot first.
 */
#include "game/system/text/string_template.h"

#include "game/data/creature/box_creature_clear.h"
#include "game/data/storage/box_storage.h"
#include "game/data/trainers/trainer_groups.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/records/misc_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "support/numbered.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The failed checks counted so far, counting again from 0.
int Take(test::AssertCounter &asserts)
{
    // Read before the reset, so a test can check several stages with one counter.
    int count = asserts.count();
    asserts.reset();
    return count;
}

using Bytes = std::vector<u8>;
using test::Codes;
using test::GameChars;

constexpr u32 kHeap = HEAP_ID_APPLICATION;

Codes CodesOf(const String *s)
{
    const u16 *p = String_GetChars(s);
    return Codes(p, p + String_GetLength(s));
}

// Entry 3 of bank 676 reads "b676e3", so a text from the wrong place cannot match.
std::string EntryText(u32 bank, u32 entry)
{
    return test::Numbered("b", bank) + test::Numbered("e", entry);
}

Codes Entry(u32 bank, u32 entry)
{
    return GameChars(EntryText(bank, entry));
}

// Pairs a setter with the bank it must read. The arguments of set are the template, the slot and
// the entry.
struct BankSetter {
    void (*set)(StringTemplate *, u32, u32);
    u32 bank;
};

// The contest type and rank setters share bank 204 and both take the entry number unshifted.
const BankSetter kBankSetters[] = {
    { StringTemplate_SetFromBank12, 12 },
    { StringTemplate_SetFromBank13, 13 },
    { StringTemplate_SetFromBank21, 21 },
    { StringTemplate_SetFromBank202, 202 },
    { StringTemplate_SetContestTypeName, 204 },
    { StringTemplate_SetContestRankName, 204 },
    { StringTemplate_SetFromBank207, 207 },
    { StringTemplate_SetFromBank219, 219 },
    { StringTemplate_SetFromBank371, 371 },
    { StringTemplate_SetFromBank378, 378 },
    { StringTemplate_SetFromBank386, 386 },
    { StringTemplate_SetFromBank387, 387 },
    { StringTemplate_SetFromBank388, 388 },
    { StringTemplate_SetItemName, 392 },
    { StringTemplate_SetFromBank393, 393 },
    { StringTemplate_SetItemNamePlural, 394 },
    { StringTemplate_SetFromBank396, 396 },
    { StringTemplate_SetFromBank457, 457 },
    { StringTemplate_SetFromBank465, 465 },
    { StringTemplate_SetFromBank535, 535 },
    { StringTemplate_SetFromBank551, 551 },
    { StringTemplate_SetFromBank606, 606 },
    { StringTemplate_SetFromBank608, 608 },
    { StringTemplate_SetFromBank610, 610 },
    { StringTemplate_SetFromBank618, 618 },
    { StringTemplate_SetFromBank619, 619 },
    { StringTemplate_SetFromBank620, 620 },
    { StringTemplate_SetFromBank624, 624 },
    { StringTemplate_SetFromBank626, 626 },
    { StringTemplate_SetFromBank627, 627 },
    { StringTemplate_SetFromBank628, 628 },
    { StringTemplate_SetFromBank629, 629 },
    { StringTemplate_SetFromBank630, 630 },
    { StringTemplate_SetFromBank631, 631 },
    { StringTemplate_SetFromBank632, 632 },
    { StringTemplate_SetFromBank633, 633 },
    { StringTemplate_SetMoveName, 647 },
    { StringTemplate_SetFromBank649, 649 },
    { StringTemplate_SetFromBank651, 651 },
    { StringTemplate_SetFromBank652, 652 },
    { StringTemplate_SetFromBank663, 663 },
    { StringTemplate_SetFromBank664, 664 },
    { StringTemplate_SetFromBank665, 665 },
    { StringTemplate_SetFromBank666, 666 },
    { StringTemplate_SetFromBank667, 667 },
    { StringTemplate_SetFromBank668, 668 },
    { StringTemplate_SetCountryName, 694 },
};

// Banks whose entry counts the setters look at; every other bank has 3.
const std::map<u32, u32> kBankCounts = {
    { 213, 70 }, { 361, 122 }, { 412, 5 }, { 413, 8 }, { 414, 12 }, { 433, 10 }, { 434, 3 },
    { 435, 13 }, { 553, 2 }, { 619, 5 }, { 676, 5 }, { 693, 52 },
};

struct StringTemplateTest : testing::Test {
    test::TempDir dir;
    StringTemplate *stringTemplate = nullptr;

    void SetUp() override
    {
        test::ResetGameHeaps();
        std::map<u32, Bytes> banks;
        // Adding a bank again replaces it, because the map is keyed by bank number.
        auto add = [&banks](u32 bank, u32 count) {
            std::vector<Codes> entries;
            for (u32 i = 0; i < count; i++) {
                entries.push_back(test::GameText(EntryText(bank, i)));
            }
            banks[bank] = test::BuildMessageBank(entries, static_cast<u16>(bank * 31));
        };
        for (const BankSetter &setter : kBankSetters) {
            add(setter.bank, 3);
        }
        // Has to run after the loop above: bank 619 is in both tables, and its 5 entries must
        // replace the 3 from there, since a later test reads entry 4.
        for (const auto &[bank, count] : kBankCounts) {
            add(bank, count);
        }
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
        // Only the template is made here; the setters open their banks when called, so the archive
        // must still be readable then.
        stringTemplate = StringTemplate_New(kHeap);
        ASSERT_NE(stringTemplate, nullptr);
    }

    void TearDown() override
    {
        // TearDown also runs when the check in SetUp fails, and then there is no template to free.
        if (stringTemplate != nullptr) {
            StringTemplate_Free(stringTemplate);
        }
    }

    Codes Slot(u32 slot) const { return CodesOf(stringTemplate->slots[slot].string); }

    // Codes are appended one at a time, so control sequences and packed text go in unchanged. The
    // caller frees the string.
    String *Text(const Codes &codes, u32 capacity = 64)
    {
        String *s = String_New(capacity, kHeap);
        for (u16 code : codes) {
            String_AppendChar(s, code);
        }
        return s;
    }

    // The source string is freed at once, so the slot must hold its own copy of the text.
    void Set(u32 slot, const std::string &text)
    {
        String *s = Text(GameChars(text));
        StringTemplate_SetSlot(stringTemplate, slot, s, nullptr);
        String_Free(s);
    }

    // A small capacity lets a test provoke overflow in the output, while the source always gets
    // room for 200.
    Codes Format(const Codes &source, u32 capacity = 100)
    {
        String *src = Text(source, 200);
        String *dst = String_New(capacity, kHeap);
        StringTemplate_Format(stringTemplate, dst, src);
        Codes out = CodesOf(dst);
        String_Free(src);
        String_Free(dst);
        return out;
    }
};

// Adds no end code, because Text appends these codes to a string that keeps its own end.
Codes Join(std::initializer_list<Codes> parts)
{
    Codes all;
    for (const Codes &part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST_F(StringTemplateTest, PlaceholdersTakeTheirSlotsAndOtherSequencesStay)
{
    Set(0, "Ann");
    Set(1, "Bo");
    // A control sequence is 0xFFFE, a code, the number of arguments and the arguments. This one
    // has code 0xFF00 and one argument, 3, and is copied through whole because it is not a
    // placeholder.
    Codes printerCommand = { 0xFFFE, 0xFF00, 1, 3 };
    Codes source = Join({ GameChars("Hi "), test::Placeholder(0), GameChars(" and "), test::Placeholder(1, 0x0532),
        printerCommand, test::Placeholder(2, 0x0601), GameChars("!") });
    // Slot 2 was never set, so its placeholder disappears without leaving anything between the
    // printer command and the "!".
    EXPECT_EQ(Format(source), Join({ GameChars("Hi Ann and Bo"), printerCommand, GameChars("!") }));
}

TEST_F(StringTemplateTest, ASlotPastTheCountOrAMissingArgumentInsertsNothing)
{
    test::AssertCounter asserts;
    Set(0, "X");
    // A placeholder that announces 0 arguments names no slot.
    Codes noArgument = { 0xFFFE, 0x0100, 0 };
    Codes source = Join({ test::Placeholder(8), test::Placeholder(0xFFFF), noArgument, test::Placeholder(0) });
    EXPECT_EQ(Format(source), GameChars("X"));
    // One failed check each for slot 8, slot 0xFFFF and the missing argument; the valid
    // placeholder behind them is still expanded.
    EXPECT_EQ(asserts.count(), 3);
}

TEST_F(StringTemplateTest, ASequenceCutOffByTheSourcesEndEndsTheExpansion)
{
    test::AssertCounter asserts;
    // The sequence announces 5 arguments but one follows. Expansion stops there and keeps what was
    // already written, without reading on past the end.
    Codes cut = { 300, 301, 0xFFFE, 0x0100, 5, 0 };
    EXPECT_EQ(Format(cut), (Codes{ 300, 301 }));
    Codes bare = { 300, 0xFFFE };
    EXPECT_EQ(Format(bare), (Codes{ 300 }));
    EXPECT_EQ(asserts.count(), 2);
}

TEST_F(StringTemplateTest, APackedSlotIsUnpackedAndOverflowIsDropped)
{
    // 299, 300 and the end code, packed 9 bits at a time.
    String *packed = Text({ CHAR_PACKED_MARKER, static_cast<u16>(299 | ((300 << 9) & 0x7FFF)),
                              static_cast<u16>((300 >> 6) | (0x1FF << 3)) });
    // The low 15 bits of each unit carry packed text. 300 is split: its low 6 bits, 44, sit above
    // the 9 bits of 299, giving 299 + 44 * 512 = 22827, and its upper 3 bits, 4, start the second
    // unit below the end code 0x1FF, giving 4 + 4088 = 4092.
    StringTemplate_SetSlot(stringTemplate, 3, packed, nullptr);
    String_Free(packed);
    EXPECT_EQ(Format(test::Placeholder(3)), (Codes{ 299, 300 }));

    test::AssertCounter asserts;
    Set(0, "Long");
    // The slot's text does not fit whole and is dropped whole.
    EXPECT_EQ(Format(Join({ GameChars("ab"), test::Placeholder(0), GameChars("cde") }), 5), GameChars("abcd"));
    // Capacity 5 leaves room for 4 characters and the end code. After "ab" the 4 characters of
    // "Long" fail the first check, "cd" still fits, and "e" fails the second.
    EXPECT_EQ(asserts.count(), 2);
}

TEST_F(StringTemplateTest, SlotsKeepAttributesAndRefuseTextsThatDoNotFit)
{
    test::AssertCounter asserts;
    u32 attributes = 0xC0FFEE;
    String *name = Text(GameChars("Cy"));
    StringTemplate_SetSlot(stringTemplate, 1, name, &attributes);
    EXPECT_EQ(stringTemplate->slots[1].attributes, 0xC0FFEEu);
    // The three extra numbers do not end up in the slot's attributes, which stay 0.
    StringTemplate_SetStringWithAttributes(stringTemplate, 2, name, 1, 2, 3);
    EXPECT_EQ(Slot(2), GameChars("Cy"));
    EXPECT_EQ(stringTemplate->slots[2].attributes, 0u);
    EXPECT_EQ(Take(asserts), 0);

    // A slot holds 31 codes and the end, so 32 codes are one too many and the old text stays.
    String *tooLong = Text(Codes(32, 300));
    StringTemplate_SetSlot(stringTemplate, 1, tooLong, nullptr);
    EXPECT_EQ(Slot(1), GameChars("Cy"));
    // With 8 slots, 8 is the first bad index. The refused long text and the two calls with this
    // index make up the 3 failed checks.
    StringTemplate_SetSlot(stringTemplate, 8, name, &attributes);
    StringTemplate_CapitalizeSlot(stringTemplate, 8);
    EXPECT_EQ(Take(asserts), 3);

    Set(4, "ivy");
    StringTemplate_CapitalizeSlot(stringTemplate, 4);
    EXPECT_EQ(Slot(4), GameChars("Ivy"));
    StringTemplate_ClearAllSlots(stringTemplate);
    for (u32 slot = 0; slot < 8; slot++) {
        EXPECT_EQ(Slot(slot), Codes{});
    }
    String_Free(name);
    String_Free(tooLong);
}

TEST_F(StringTemplateTest, EveryBankSetterReadsItsBank)
{
    for (const BankSetter &setter : kBankSetters) {
        // Slot and entry differ, so a setter that swapped the two would not pass.
        setter.set(stringTemplate, 1, 2);
        EXPECT_EQ(Slot(1), Entry(setter.bank, 2)) << setter.bank;
    }
    // Here the order is slot, entry, bank: entry 9 is the last of the 10 in bank 433.
    StringTemplate_SetFromBank(stringTemplate, 0, 9, 433);
    EXPECT_EQ(Slot(0), Entry(433, 9));
    // An entry past the bank's count stores an empty text, not the last one.
    StringTemplate_SetFromBank(stringTemplate, 0, 3, 12);
    EXPECT_EQ(Slot(0), Codes{});
}

TEST_F(StringTemplateTest, NumbersFollowTheFillModes)
{
    StringTemplate_SetNumber(stringTemplate, 0, 1234, 3, NUMBER_FILL_LEFT_ALIGN, 0);
    // 1234 has four digits for three places: the first place would have to hold 12 and comes out
    // as 226, followed by the codes for 3 and 4.
    EXPECT_EQ(Slot(0), (Codes{ 226, 165, 166 }));
    StringTemplate_SetNumber(stringTemplate, 0, -42, 4, NUMBER_FILL_ZEROS, 1);
    // The sign does not use up one of the four places: 446 comes first, then 0, 0, 4, 2 counted
    // from 289 for zero, so 4 is 293 and 2 is 291.
    EXPECT_EQ(Slot(0), (Codes{ 446, 289, 289, 293, 291 }));
    // Too many digits for the scratch string: nothing stale is stored.
    test::AssertCounter asserts;
    StringTemplate_SetNumber(stringTemplate, 0, 5, 40, NUMBER_FILL_ZEROS, 1);
    EXPECT_EQ(Slot(0), Codes{});
}

TEST_F(StringTemplateTest, PlacesFallBackToTheSpecialNames)
{
    struct PlaceCase {
        u32 id;
        Codes expected;
    };
    // Bank 433 has entries 0 to 9. Id 0 and ids from 10 up are not used as entries of it but give
    // entry 2 of bank 434.
    const PlaceCase locations[] = {
        { 4, Entry(433, 4) },
        { 0, Entry(434, 2) },
        { 10, Entry(434, 2) },
        { 0xFFFF, Entry(434, 2) },
    };
    for (const PlaceCase &c : locations) {
        StringTemplate_SetLocationName(stringTemplate, 0, c.id);
        EXPECT_EQ(Slot(0), c.expected) << c.id;
    }
    // Met locations have three ranges: small ids read bank 433, ids from 2000 read bank 435 and
    // ids from 3000 read bank 434, each less its base. So 2012 is entry 12 of 435, while 2013 and
    // 3003 are one past their banks and fall back to entry 2 of 434. Id 0 differs from the plain
    // location setter and gives entry 12 of 435.
    const PlaceCase met[] = {
        { 0, Entry(435, 12) },
        { 5, Entry(433, 5) },
        { 10, Entry(434, 2) },
        { 2000, Entry(435, 0) },
        { 2012, Entry(435, 12) },
        { 2013, Entry(434, 2) },
        { 3001, Entry(434, 1) },
        { 3003, Entry(434, 2) },
        { 0xFFFFFFFF, Entry(434, 2) },
    };
    for (const PlaceCase &c : met) {
        StringTemplate_SetMetLocationName(stringTemplate, 0, c.id);
        EXPECT_EQ(Slot(0), c.expected) << c.id;
    }
}

TEST_F(StringTemplateTest, MonthsRegionsAndChoices)
{
    // Months count from 1, so 12 is entry 11. Both 0 and 13 fall back to entry 0.
    StringTemplate_SetMonthName(stringTemplate, 0, 12);
    EXPECT_EQ(Slot(0), Entry(414, 11));
    StringTemplate_SetMonthName(stringTemplate, 0, 13);
    EXPECT_EQ(Slot(0), Entry(414, 0));
    StringTemplate_SetMonthName(stringTemplate, 1, 0);
    EXPECT_EQ(Slot(1), Entry(414, 0));

    // Country 9 selects bank 676, and the region number is used as the entry without subtracting
    // 1.
    StringTemplate_SetRegionName(stringTemplate, 2, 9, 3);
    EXPECT_EQ(Slot(2), Entry(676, 3));
    Set(2, "keep");
    // Region 0, and countries 1 and 0, leave the slot untouched.
    StringTemplate_SetRegionName(stringTemplate, 2, 9, 0);
    StringTemplate_SetRegionName(stringTemplate, 2, 1, 3);
    StringTemplate_SetRegionName(stringTemplate, 2, 0, 3);
    EXPECT_EQ(Slot(2), GameChars("keep"));
    // Country 9 has 24 regions; an unlisted country (5) would otherwise
    // print country names as regions.
    StringTemplate_SetRegionName(stringTemplate, 2, 9, 25);
    StringTemplate_SetRegionName(stringTemplate, 2, 5, 3);
    StringTemplate_SetRegionName(stringTemplate, 2, 0xFFFFFFFF, 3);
    // The old text being kept shows that the ids were refused before reading: region 25 is also
    // past the 5 entries of the test's bank 676, and reading it would have emptied the slot.
    EXPECT_EQ(Slot(2), GameChars("keep"));
    // Region 51 is the last entry of bank 693, which is why that bank is given 52.
    StringTemplate_SetRegionName(stringTemplate, 2, 220, 51);
    EXPECT_EQ(Slot(2), Entry(693, 51));

    // The choice is added to 68. Choice 2 would be entry 70, one past the 70 entries of the bank,
    // and so empties the slot.
    StringTemplate_SetBank213Choice(stringTemplate, 0, 0);
    EXPECT_EQ(Slot(0), Entry(213, 68));
    StringTemplate_SetBank213Choice(stringTemplate, 0, 1);
    EXPECT_EQ(Slot(0), Entry(213, 69));
    StringTemplate_SetBank213Choice(stringTemplate, 0, 2);
    EXPECT_EQ(Slot(0), Codes{});

    // 0 takes the last entry, 121, and 1 to 5 take 116 to 120.
    const u32 words[] = { 121, 116, 117, 118, 119, 120 };
    for (u32 n = 0; n <= 5; n++) {
        StringTemplate_SetBank361Word(stringTemplate, 0, n);
        EXPECT_EQ(Slot(0), Entry(361, words[n])) << n;
    }
    test::AssertCounter asserts;
    // Past 5 the setter fails a check, and the slot reads entry 120, the same as for 5.
    StringTemplate_SetBank361Word(stringTemplate, 0, 6);
    EXPECT_EQ(Slot(0), Entry(361, 120));
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(StringTemplateTest, RecordsGiveAnEntryAndANameOfBoundedLength)
{
    // Byte 1 of the record is the entry in bank 619, and the name starts at byte 20 with two bytes
    // per code. The array has room for 40 codes, more than a slot can take.
    u8 record[20 + 2 * 40] = {};
    record[1] = 4;
    Codes name = GameChars("Rex");
    name.push_back(CHAR_END);
    std::memcpy(record + 20, name.data(), name.size() * 2);
    StringTemplate_SetFromBank619ByRecord(stringTemplate, 0, record);
    EXPECT_EQ(Slot(0), Entry(619, 4));
    StringTemplate_SetRecordName(stringTemplate, 1, record);
    EXPECT_EQ(Slot(1), GameChars("Rex"));

    // A name without its terminator is read no further than a slot holds.
    for (u32 i = 0; i < 40; i++) {
        // Low byte first, 44 + 1 * 256 makes the code 300.
        record[20 + 2 * i] = 44;
        record[21 + 2 * i] = 1;
    }
    StringTemplate_SetRecordName(stringTemplate, 1, record);
    // The limit is 31 codes, because the slot needs its last place for the end code.
    EXPECT_EQ(Slot(1), Codes(31, 300));
}

TEST_F(StringTemplateTest, CreatureAndBoxNamesComeFromTheDataModel)
{
    BoxCreatureRecord creature;
    // A cleared creature has species 0, hence entry 0 in both species banks below.
    BoxCreature_Clear(&creature);
    const Codes nickname = test::GameText("Nick");
    const Codes owner = test::GameText("Owen");
    BoxCreature_SetValue(&creature, CREATURE_VALUE_NICKNAME_CHARS, nickname.data());
    BoxCreature_SetValue(&creature, CREATURE_VALUE_OWNER_NAME_CHARS, owner.data());
    StringTemplate_SetSpeciesName(stringTemplate, 0, &creature);
    EXPECT_EQ(Slot(0), Entry(412, 0));
    StringTemplate_SetCreatureSpeciesWord(stringTemplate, 1, &creature);
    EXPECT_EQ(Slot(1), Entry(413, 0));
    StringTemplate_SetSpeciesWord(stringTemplate, 1, 7);
    EXPECT_EQ(Slot(1), Entry(413, 7));
    // The old text makes sure the name seen afterwards really comes from the creature.
    Set(2, "old");
    StringTemplate_SetNickname(stringTemplate, 2, &creature);
    EXPECT_EQ(Slot(2), test::GameChars("Nick"));
    Set(2, "old");
    StringTemplate_SetOriginalTrainerName(stringTemplate, 2, &creature);
    EXPECT_EQ(Slot(2), test::GameChars("Owen"));
    Set(3, "old");
    auto storage = std::make_unique<BoxStorage>();
    BoxStorage_InitEmpty(storage.get());
    StringTemplate_SetBoxName(stringTemplate, 3, storage.get(), 0);
    // An empty box name is still a valid text: it replaces "old" instead of leaving it.
    EXPECT_EQ(Slot(3), Codes{}) << "a new game's box has no name";
    Codes name = test::GameText("Box B");
    std::copy(name.begin(), name.end(), storage->names[1]);
    StringTemplate_SetBoxName(stringTemplate, 3, storage.get(), 1);
    EXPECT_EQ(Slot(3), test::GameChars("Box B"));
}

TEST_F(StringTemplateTest, PlayerRivalAndGroupNamesComeFromTheSave)
{
    auto save = std::make_unique<SaveData>();
    // The zeroing must come before the block table is set up, since the table lies inside the same
    // object and would be wiped.
    std::memset(save.get(), 0, sizeof(SaveData));
    SaveData_InitBlockTable(save->blocks);

    TrainerInfo *info = SaveData_GetTrainerInfo(save.get());
    Codes player = GameChars("Lucia");
    player.push_back(CHAR_END);
    std::memcpy(info->name, player.data(), player.size() * 2);
    StringTemplate_SetPlayerName(stringTemplate, 0, info);
    EXPECT_EQ(Slot(0), GameChars("Lucia"));

    // A name filling the field without a terminator stops at its 8 codes.
    for (u16 &code : info->name) {
        code = 301;
    }
    StringTemplate_SetPlayerName(stringTemplate, 0, info);
    // The field has room for 8 codes, so the setter must stop by count and not run into the data
    // behind the name.
    EXPECT_EQ(Slot(0), Codes(8, 301));

    MiscData *misc = SaveData_GetMiscData(save.get());
    Codes rival = GameChars("Barry");
    rival.push_back(CHAR_END);
    std::memcpy(misc->rivalName, rival.data(), rival.size() * 2);
    StringTemplate_SetRivalName(stringTemplate, 1, save.get());
    EXPECT_EQ(Slot(1), GameChars("Barry"));

    // The entry is the reverse of the stored value: gender 0 reads entry 1 and gender 1 reads
    // entry 0.
    info->gender = 0;
    StringTemplate_SetPlayerGenderWord(stringTemplate, 2, save.get());
    EXPECT_EQ(Slot(2), Entry(553, 1));
    info->gender = 1;
    StringTemplate_SetPlayerGenderWord(stringTemplate, 2, save.get());
    EXPECT_EQ(Slot(2), Entry(553, 0));

    TrainerGroups *groups = SaveData_GetTrainerGroups(save.get());
    Codes group = GameChars("Stars");
    group.push_back(CHAR_END);
    Codes founder = GameChars("Kim");
    founder.push_back(CHAR_END);
    std::memcpy(groups->groups[3].groupName, group.data(), group.size() * 2);
    std::memcpy(groups->groups[3].founderName, founder.data(), founder.size() * 2);
    // After the save come the group, the slot and a choice: 0 gives the group's name and 1 its
    // founder's. The group comes before the slot, so 3, 4 means group 3 into slot 4.
    StringTemplate_SetGroupMemberName(stringTemplate, save.get(), 3, 4, 0);
    EXPECT_EQ(Slot(4), GameChars("Stars"));
    StringTemplate_SetGroupMemberName(stringTemplate, save.get(), 3, 4, 1);
    EXPECT_EQ(Slot(4), GameChars("Kim"));
    test::AssertCounter asserts;
    // Group 6 is out of range: one check fails and the founder's name from the call before stays
    // in slot 4.
    StringTemplate_SetGroupMemberName(stringTemplate, save.get(), 6, 4, 0);
    EXPECT_EQ(Slot(4), GameChars("Kim"));
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(StringTemplateTest, ASetterWhoseBankCannotBeOpenedLeavesTheSlot)
{
    Set(0, "kept");
    // Replaces the archive after the template was made, so the failure happens when a setter opens
    // its bank. The slot then keeps its text, unlike a bad entry in a readable bank, which empties
    // it.
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_MESSAGES), Bytes(8, 0));
    StringTemplate_SetItemName(stringTemplate, 0, 1);
    StringTemplate_SetLocationName(stringTemplate, 0, 4);
    EXPECT_EQ(Slot(0), GameChars("kept"));
}

TEST_F(StringTemplateTest, MakingATemplateThatDoesNotFitLeavesNothingBehind)
{
    test::AssertCounter asserts;
    // A template without slots, or with slots of no capacity, is refused with a failed check and
    // null.
    EXPECT_EQ(StringTemplate_NewEx(0, 32, kHeap), nullptr);
    EXPECT_EQ(StringTemplate_NewEx(8, 0, kHeap), nullptr);
    EXPECT_EQ(Take(asserts), 2);

    // A heap of 512 bytes: 4 slots of 30 codes need 240 bytes for their characters and must fit,
    // while 40 slots need 2400 and cannot.
    ASSERT_EQ(Heap_Create(kHeap, 91, 0x200), 1);
    u32 freeSize = Heap_GetFreeSize(91);
    for (u32 slots : { 1u, 4u, 40u }) {
        StringTemplate *made = StringTemplate_NewEx(slots, 30, 91);
        if (made != nullptr) {
            EXPECT_LT(slots, 40u);
            StringTemplate_Free(made);
        } else {
            // Only the largest request may fail, so templates with 1 or 4 slots must have been
            // made.
            EXPECT_EQ(slots, 40u);
        }
        // Holds for both outcomes: a failed attempt has to give back whatever it had already
        // allocated, and freeing a finished template must release its slots as well. Comparing the
        // free size too makes sure the next round starts from the same heap.
        EXPECT_EQ(Heap_GetBlockCount(91), 0u) << slots;
        EXPECT_EQ(Heap_GetFreeSize(91), freeSize) << slots;
    }
    Heap_Destroy(91);
}

} // namespace
