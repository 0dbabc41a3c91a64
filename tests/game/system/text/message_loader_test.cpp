/*
 * Checks reading of scrambled text banks through the message loader, both with the whole bank in
 * memory and with entries read on demand, and expects the two modes to agree on the text. The
 * fixture writes a small message archive, and tests with odd banks edit the bank bytes and write
 * the archive again before opening a loader. A bank is an entry count and a key, then one record
 * of offset and length per entry, then the codes. Records that point outside the bank must give
 * empty strings and leave the other entries readable. Heap block counts show that temporaries and
 * results are freed, and assert counts show that bad input was noticed.
 */
#include "game/system/text/message_loader.h"

#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_scramble.h"
#include "game/system/text/string_template.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<u8>;
using test::Codes;
using test::GameChars;
using test::GameText;

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u32 kBank = 3;
// Tests put their unusual banks under this id and so leave the ordinary bank as it is.
constexpr u32 kHostileBank = 9;
const u32 kModes[] = { MESSAGE_LOADER_WHOLE_BANK, MESSAGE_LOADER_ON_DEMAND };

Codes CodesOf(const String *s)
{
    // The string's length leaves out the end code, so the result compares with GameChars and not
    // with GameText.
    const u16 *p = String_GetChars(s);
    return Codes(p, p + String_GetLength(s));
}

// Cuts a stored entry at its end code, to compare it with a String's contents.
Codes Chars(const Codes &raw)
{
    Codes codes;
    for (u16 code : raw) {
        if (code == CHAR_END) {
            break;
        }
        codes.push_back(code);
    }
    return codes;
}

struct MessageLoaderTest : testing::Test {
    test::TempDir dir;
    std::vector<Codes> entries = { GameText("Alpha"), GameText("Be"), GameText(""), GameText("Gamma Delta") };
    std::map<u32, Bytes> banks;

    void SetUp() override
    {
        test::ResetGameHeaps();
        // The last argument is the key that scrambles the bank. The three banks use different
        // ones, so a loader that kept a key from another bank would produce wrong text.
        banks[kBank] = test::BuildMessageBank(entries, 0x1234);
        banks[MESSAGE_BANK_SPECIES_NAMES] = test::BuildMessageBank({ GameText("Zero"), GameText("Bulb") }, 0x0412);
        banks[MESSAGE_BANK_MOVE_NAMES] = test::BuildMessageBank({ GameText("Pound"), GameText("A Very Long Move Name") }, 0xBEEF);
        Write();
    }

    // Has to run after any change to banks, and before a loader is opened, as it builds the
    // archive anew from the map.
    void Write() { test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks); }
};

TEST_F(MessageLoaderTest, BothModesGiveEveryEntry)
{
    for (u32 mode : kModes) {
        MessageLoader *loader = MessageLoader_New(mode, ARCHIVE_ID_MESSAGES, kBank, kHeap);
        ASSERT_NE(loader, nullptr);
        EXPECT_EQ(MessageLoader_GetCount(loader), 4u);
        String *existing = String_New(32, kHeap);
        for (u32 i = 0; i < entries.size(); i++) {
            String *s = MessageLoader_GetNewString(loader, i);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(CodesOf(s), Chars(entries[i])) << mode << " " << i;
            // A new string is exactly as large as the stored entry with its end code: 6 for
            // "Alpha".
            EXPECT_EQ(s->capacity, entries[i].size());
            String_Free(s);
            // The same string receives one entry after another, so it must replace its old
            // contents and not append to them.
            MessageLoader_GetString(loader, i, existing);
            EXPECT_EQ(CodesOf(existing), Chars(entries[i]));
            // 0x7777 marks unwritten places. The copy may write the entry with its end code and
            // nothing after it, although the buffer has more space.
            Codes raw(16, 0x7777);
            MessageLoader_CopyRaw(loader, i, raw.data(), 16);
            EXPECT_EQ(Codes(raw.begin(), raw.begin() + entries[i].size()), entries[i]);
            EXPECT_EQ(raw[entries[i].size()], 0x7777);
        }
        String_Free(existing);
        MessageLoader_Free(loader);
        EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u) << mode;
    }
    MessageLoader_Free(nullptr);
}

TEST_F(MessageLoaderTest, AnEntryOfJustTheTerminatorIsAnEmptyStringOfCapacityOne)
{
    // "No text" is stored as length 1, just the end code. A stored length of 0 is a different case
    // and counts as a bad record.
    for (u32 mode : kModes) {
        MessageLoader *loader = MessageLoader_New(mode, ARCHIVE_ID_MESSAGES, kBank, kHeap);
        String *s = MessageLoader_GetNewString(loader, 2);
        EXPECT_EQ(s->capacity, 1);
        EXPECT_EQ(String_GetLength(s), 0u);
        String_Free(s);
        MessageLoader_Free(loader);
    }
}

TEST_F(MessageLoaderTest, AnIndexPastTheCountGivesAnEmptyResultAndNoTemporary)
{
    test::AssertCounter asserts;
    for (u32 mode : kModes) {
        MessageLoader *loader = MessageLoader_New(mode, ARCHIVE_ID_MESSAGES, kBank, kHeap);
        u32 blocks = Heap_GetBlockCount(kHeap);
        // 4 is the first index past the four entries. The last value is so large that its record's
        // position, at 8 bytes a record, does not fit in 32 bits.
        for (u32 index : { 4u, 5u, 0xFFFFu, 0xFFFFFFFFu }) {
            String *s = MessageLoader_GetNewString(loader, index);
            ASSERT_NE(s, nullptr);
            // A bad index still gives the caller a string to use and free, empty and with room for
            // 4 codes.
            EXPECT_EQ(s->capacity, 4);
            EXPECT_EQ(String_GetLength(s), 0u);
            String_Free(s);
            EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);

            String *existing = String_New(8, kHeap);
            // Puts something into the target first, so the length of 0 below shows that it was
            // cleared and not skipped.
            String_AppendChar(existing, 300);
            MessageLoader_GetString(loader, index, existing);
            EXPECT_EQ(String_GetLength(existing), 0u);
            String_Free(existing);

            Codes raw(4, 0x7777);
            MessageLoader_CopyRaw(loader, index, raw.data(), 4);
            // Only the end code is written and the rest of the buffer keeps its marks.
            EXPECT_EQ(raw, (Codes{ CHAR_END, 0x7777, 0x7777, 0x7777 }));
        }
        MessageLoader_Free(loader);
    }
    EXPECT_GT(asserts.count(), 0);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

struct RecordCase {
    const char *name;
    // A byte offset from the bank's start, or the distance back from its end when fromEnd is set.
    // The length beside it counts 2-byte codes.
    u32 offset; // from the bank's end when fromEnd
    bool fromEnd;
    u32 length;
};

TEST_F(MessageLoaderTest, ARecordPointingOutsideTheBankGivesAnEmptyString)
{
    // The wrapping cases look harmless in 32-bit sums: 0xFFFFFFFE + 2 * 2 gives 2, and 0x80000001
    // codes are 2 bytes after the doubling overflows. A bounds check has to avoid both. In the
    // first case 2 codes start 2 bytes before the end, so the second one lies outside.
    const RecordCase cases[] = {
        { "text past the end by one code", 2, true, 2 },
        { "offset at the end", 0, true, 1 },
        { "offset far past the end", 0x100000, false, 3 },
        { "length past the end", 12, false, 0x10000 },
        { "offset and length wrap", 0xFFFFFFFE, false, 2 },
        { "length that wraps in bytes", 12, false, 0x80000001 },
        { "length zero", 12, false, 0 },
    };
    test::AssertCounter asserts;
    for (const RecordCase &c : cases) {
        Bytes bank = test::BuildMessageBank(entries, 0x5151);
        u32 offset = c.fromEnd ? static_cast<u32>(bank.size()) - c.offset : c.offset;
        test::SetBankRecord(bank, 1, offset, c.length);
        banks[kHostileBank] = bank;
        Write();
        for (u32 mode : kModes) {
            MessageLoader *loader = MessageLoader_New(mode, ARCHIVE_ID_MESSAGES, kHostileBank, kHeap);
            // One bad record does not stop the loader from opening. It only empties its own entry.
            ASSERT_NE(loader, nullptr) << c.name;
            String *s = MessageLoader_GetNewString(loader, 1);
            EXPECT_EQ(String_GetLength(s), 0u) << c.name << " mode " << mode;
            String_Free(s);
            String *existing = String_New(8, kHeap);
            String_AppendChar(existing, 300);
            MessageLoader_GetString(loader, 1, existing);
            EXPECT_EQ(String_GetLength(existing), 0u) << c.name;
            Codes raw(4, 0x7777);
            MessageLoader_CopyRaw(loader, 1, raw.data(), 4);
            EXPECT_EQ(raw[0], CHAR_END) << c.name;

            // The neighbours are untouched.
            MessageLoader_GetString(loader, 3, existing);
            String_Free(existing);
            // Read again into a new string, as the full text does not fit in the 8 codes of the
            // one above.
            s = MessageLoader_GetNewString(loader, 3);
            EXPECT_EQ(CodesOf(s), GameChars("Gamma Delta")) << c.name;
            String_Free(s);
            MessageLoader_Free(loader);
            EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u) << c.name;
        }
    }
    EXPECT_GT(asserts.count(), 0);
}

TEST_F(MessageLoaderTest, AnEntryEndingExactlyAtTheBanksEndReads)
{
    Bytes bank = test::BuildMessageBank(entries, 0x5151);
    // 12 codes take 24 bytes, so the text ends on the bank's last byte. The bounds check must
    // accept this and refuse one code more.
    test::SetBankRecord(bank, 0, static_cast<u32>(bank.size()) - 24, 12);
    banks[kHostileBank] = bank;
    Write();
    for (u32 mode : kModes) {
        MessageLoader *loader = MessageLoader_New(mode, ARCHIVE_ID_MESSAGES, kHostileBank, kHeap);
        String *s = MessageLoader_GetNewString(loader, 0);
        // Entry 3's stored codes, scrambled for entry 3 but read as entry 0:
        // all that matters is the read stays inside.
        EXPECT_EQ(s->capacity, 12);
        String_Free(s);
        MessageLoader_Free(loader);
    }
}

// Entry 0's text is the record table itself, with entry 1's bad record in
// it: loading the whole bank must not change what entry 0 reads.
TEST_F(MessageLoaderTest, ARecordTableOverlappingEntryTextReadsTheSameInBothModes)
{
    Bytes bank = test::BuildMessageBank(entries, 0x5151);
    // The table starts at byte 4, behind the count and key, and a record takes 8 bytes. These 12
    // codes are therefore the records of entries 0, 1 and 2, and the record of entry 3 is outside
    // the overlap.
    test::SetBankRecord(bank, 0, 4, 12);
    test::SetBankRecord(bank, 1, 0x100000, 3);
    banks[kHostileBank] = bank;
    Write();
    test::AssertCounter asserts;
    std::vector<Codes> read[2];
    for (u32 m = 0; m < 2; m++) {
        MessageLoader *loader = MessageLoader_New(kModes[m], ARCHIVE_ID_MESSAGES, kHostileBank, kHeap);
        ASSERT_NE(loader, nullptr);
        for (u32 i = 0; i < entries.size(); i++) {
            Codes raw(16, 0x7777);
            MessageLoader_CopyRaw(loader, i, raw.data(), 16);
            String *s = MessageLoader_GetNewString(loader, i);
            // A plain 0 separates the raw copy from the string's codes, so one comparison between
            // the modes covers both ways of reading.
            raw.push_back(0);
            Codes text = CodesOf(s);
            raw.insert(raw.end(), text.begin(), text.end());
            read[m].push_back(raw);
            String_Free(s);
        }
        MessageLoader_Free(loader);
    }
    for (u32 i = 0; i < entries.size(); i++) {
        EXPECT_EQ(read[0][i], read[1][i]) << "entry " << i;
    }
    EXPECT_EQ(read[0][1][0], CHAR_END) << "the bad record reads empty";
    EXPECT_EQ(read[0][3][0], GameChars("G")[0]);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(MessageLoaderTest, ABankWhoseRecordsDoNotFitIsRefusedWhole)
{
    Bytes bank = test::BuildMessageBank({ GameText("Ok") }, 0x77);
    // A count of 1000 needs 4 + 1000 * 8 = 8004 bytes of header and records, far more than this
    // bank has.
    test::PutU16(bank, 0, 1000);
    banks[kHostileBank] = bank;
    // Two bytes are a count of 1 with neither key nor record behind it.
    banks[kHostileBank + 1] = Bytes{ 1, 0 };
    Write();
    test::AssertCounter asserts;
    EXPECT_EQ(MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kHostileBank, kHeap), nullptr);
    EXPECT_EQ(MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kHostileBank + 1, kHeap), nullptr);
    EXPECT_EQ(MessageLoader_LoadBank(ARCHIVE_ID_MESSAGES, kHostileBank, kHeap), nullptr);
    // A refusal must also free what was loaded before the check.
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);

    // Read on demand, each record is checked by itself: the one record
    // inside the bank still reads.
    for (u32 bankId : { kHostileBank, kHostileBank + 1 }) {
        MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, bankId, kHeap);
        ASSERT_NE(loader, nullptr);
        for (u32 i : { 0u, 1u, 999u }) {
            String *s = MessageLoader_GetNewString(loader, i);
            // Index 999 is below the claimed count, but its record would start at 4 + 999 * 8 =
            // 7996, past the end, and reads as empty.
            EXPECT_EQ(CodesOf(s), bankId == kHostileBank && i == 0 ? GameChars("Ok") : Codes{}) << bankId << " " << i;
            String_Free(s);
        }
        MessageLoader_Free(loader);
    }
    EXPECT_GT(asserts.count(), 0);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(MessageLoaderTest, ATextLongerThanTheTargetIsCut)
{
    test::AssertCounter asserts;
    for (u32 mode : kModes) {
        MessageLoader *loader = MessageLoader_New(mode, ARCHIVE_ID_MESSAGES, kBank, kHeap);
        String *small = String_New(4, kHeap);
        MessageLoader_GetString(loader, 3, small);
        // Room for 4 codes means 3 characters and the end code.
        EXPECT_EQ(CodesOf(small), GameChars("Gam"));
        Codes raw(5, 0x7777);
        MessageLoader_CopyRaw(loader, 3, raw.data(), 4);
        // The raw copy obeys the same limit: "Gam" is 305, 325, 337, then the end code, and the
        // fifth place is not touched.
        EXPECT_EQ(raw, (Codes{ 305, 325, 337, CHAR_END, 0x7777 }));
        String_Free(small);
        MessageLoader_Free(loader);
    }
    // Two cuts in each of the two modes, with one assert for each cut.
    EXPECT_EQ(asserts.count(), 4);
}

TEST_F(MessageLoaderTest, ATextTooLongForAnyStringIsCutToTheLongest)
{
    Codes longText(0x10000, GameChars("A")[0]);
    longText.push_back(CHAR_END);
    banks[kHostileBank] = test::BuildMessageBank({ longText }, 0x2468);
    Write();
    test::AssertCounter asserts;
    for (u32 mode : kModes) {
        MessageLoader *loader = MessageLoader_New(mode, ARCHIVE_ID_MESSAGES, kHostileBank, kHeap);
        ASSERT_NE(loader, nullptr);
        String *s = MessageLoader_GetNewString(loader, 0);
        ASSERT_NE(s, nullptr) << mode;
        // The entry has 0x10001 codes with its end code, which would shrink to 1 if it were simply
        // stored in 16 bits. The capacity stops at 0xFFFF instead, which holds 0xFFFE characters
        // and the end code.
        EXPECT_EQ(s->capacity, 0xFFFF);
        EXPECT_EQ(CodesOf(s), Codes(0xFFFE, GameChars("A")[0]));
        String_Free(s);
        MessageLoader_Free(loader);
    }
    EXPECT_EQ(asserts.count(), 2);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(MessageLoaderTest, SpeciesAndMoveNames)
{
    String *species = MessageLoader_GetSpeciesName(1, kHeap);
    EXPECT_EQ(CodesOf(species), GameChars("Bulb"));
    String *move = MessageLoader_GetMoveName(0, kHeap);
    // Move names get a fixed capacity of 16 whatever their length, so the long one is cut to 15
    // characters.
    EXPECT_EQ(move->capacity, 16);
    EXPECT_EQ(CodesOf(move), GameChars("Pound"));
    String *longMove = MessageLoader_GetMoveName(1, kHeap);
    EXPECT_EQ(CodesOf(longMove), GameChars("A Very Long Mov"));
    // The bank holds names 0 and 1 only, so 2 is past the count and gives an empty string.
    String *unknown = MessageLoader_GetSpeciesName(2, kHeap);
    EXPECT_EQ(String_GetLength(unknown), 0u);
    u16 name[11];
    MessageLoader_CopySpeciesName(0, kHeap, name, 11);
    // Only the first five codes are compared, "Zero" and its end code, as the array is not
    // initialised.
    EXPECT_EQ(Codes(name, name + 5), GameText("Zero"));
    for (String *s : { species, move, longMove, unknown }) {
        String_Free(s);
    }
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(MessageLoaderTest, DirectFormsReadBanksArchivesAndIds)
{
    // The forms below differ in what the caller already holds: a loaded bank, an open archive, or
    // only ids. The caller frees the bank, closes the archive and frees each string returned as
    // new, which the block count at the end confirms.
    void *bank = MessageLoader_LoadBank(ARCHIVE_ID_MESSAGES, kBank, kHeap);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(MessageLoader_GetBankCount(bank), 4u);
    EXPECT_EQ(MessageLoader_GetCountById(ARCHIVE_ID_MESSAGES, kBank), 4u);
    String *s = String_New(20, kHeap);
    MessageLoader_GetStringFromBank(bank, 0, s);
    EXPECT_EQ(CodesOf(s), GameChars("Alpha"));
    String *fromBank = MessageLoader_GetNewStringFromBank(bank, 1, kHeap);
    EXPECT_EQ(CodesOf(fromBank), GameChars("Be"));
    Codes raw(8, 0);
    MessageLoader_CopyRawFromBank(bank, 1, raw.data(), 8);
    EXPECT_EQ(Codes(raw.begin(), raw.begin() + 3), GameText("Be"));
    MessageLoader_FreeBank(bank);

    ArchiveHandle *archive = Archive_Open(ARCHIVE_ID_MESSAGES, kHeap);
    MessageLoader_GetStringFromArchive(archive, kBank, 3, kHeap, s);
    EXPECT_EQ(CodesOf(s), GameChars("Gamma Delta"));
    String *fromArchive = MessageLoader_GetNewStringFromArchive(archive, MESSAGE_BANK_MOVE_NAMES, 0, kHeap);
    EXPECT_EQ(CodesOf(fromArchive), GameChars("Pound"));
    Archive_Close(archive);

    MessageLoader_GetStringById(ARCHIVE_ID_MESSAGES, kBank, 1, kHeap, s);
    EXPECT_EQ(CodesOf(s), GameChars("Be"));
    String *byId = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, MESSAGE_BANK_SPECIES_NAMES, 1, kHeap);
    EXPECT_EQ(CodesOf(byId), GameChars("Bulb"));
    MessageLoader_CopyRawById(ARCHIVE_ID_MESSAGES, kBank, 0, kHeap, raw.data(), 8);
    EXPECT_EQ(Codes(raw.begin(), raw.begin() + 6), GameText("Alpha"));
    for (String *each : { s, fromBank, fromArchive, byId }) {
        String_Free(each);
    }
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(MessageLoaderTest, FormattedStringsExpandIntoAnExactCapacity)
{
    Codes greeting = GameChars("Hi ");
    Codes placeholder = test::Placeholder(0);
    greeting.insert(greeting.end(), placeholder.begin(), placeholder.end());
    greeting.push_back(CHAR_END);
    Codes huge(1100, 300);
    huge.push_back(CHAR_END);
    banks[kBank] = test::BuildMessageBank({ greeting, huge }, 1);
    Write();

    StringTemplate *stringTemplate = StringTemplate_New(kHeap);
    String *name = String_New(8, kHeap);
    String_AppendChar(name, 299);
    StringTemplate_SetSlot(stringTemplate, 0, name, nullptr);
    // Formatting may take temporary memory from the system heap. The count taken here must be
    // unchanged after each mode.
    u32 systemBlocks = Heap_GetBlockCount(HEAP_ID_SYSTEM);
    for (u32 mode : kModes) {
        MessageLoader *loader = MessageLoader_New(mode, ARCHIVE_ID_MESSAGES, kBank, kHeap);
        String *text = MessageLoader_GetNewFormattedString(stringTemplate, loader, 0, kHeap);
        Codes expected = GameChars("Hi A");
        EXPECT_EQ(CodesOf(text), expected);
        // The capacity follows the expanded text, 4 characters and the end code, and not the
        // stored entry with its placeholder.
        EXPECT_EQ(text->capacity, expected.size() + 1);
        String_Free(text);

        // Made anew in each round, so the count belongs to one mode alone.
        test::AssertCounter asserts;
        text = MessageLoader_GetNewFormattedString(stringTemplate, loader, 1, kHeap);
        EXPECT_EQ(String_GetLength(text), 1023u);
        // The expanded text stops at 1023 characters, and each one that no longer fits asserts
        // once: 1100 - 1023 = 77.
        EXPECT_EQ(asserts.count(), 1100 - 1023);
        String_Free(text);
        MessageLoader_Free(loader);
        EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_SYSTEM), systemBlocks);
    }
    String_Free(name);
    StringTemplate_Free(stringTemplate);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST(MessageScramble, RecordsAndTextsUseTheStorageKeys)
{
    // Zero words come out as the bare mask, because scrambling is an exclusive or. The 16-bit key
    // 0x6564 fills both halves.
    MessageEntryInfo info = { 0, 0 };
    MessageLoader_DescrambleEntryInfo(&info, 0, 0x1234);
    EXPECT_EQ(info.offset, 0x65646564u);
    EXPECT_EQ(info.length, 0x65646564u);
    // The mask grows with the index: for index 2 it is 3 * 0x6564 = 0x1302C, cut to 0x302C. Then
    // 0x302C302D ^ 0x302C302C leaves a length of 1.
    info = { 0x302C0000, 0x302C302D };
    MessageLoader_DescrambleEntryInfo(&info, 2, 0x1234);
    EXPECT_EQ(info.offset, 0x0000302Cu);
    EXPECT_EQ(info.length, 1u);

    u16 codes[3] = { 0, 0, 0 };
    MessageLoader_DescrambleChars(codes, 3, 0);
    // Zero codes show the key sequence itself. It starts at 7123 for entry 0 and grows by 18749
    // with each code.
    EXPECT_EQ(codes[0], 7123);
    EXPECT_EQ(codes[1], 25872);
    EXPECT_EQ(codes[2], 44621);
    // Entry 1 starts at twice 7123, so the first code cancels to 0. The second key is 14246 +
    // 18749 = 32995, and 32995 ^ 1 = 32994.
    u16 second[2] = { 14246, 1 };
    MessageLoader_DescrambleChars(second, 2, 1);
    EXPECT_EQ(second[0], 0);
    EXPECT_EQ(second[1], ((14246 + 18749) & 0xFFFF) ^ 1);
}

} // namespace
