/*
 * Checks word ids, sentences, unlock flags, the passphrase list and the preloaded texts against
 * archives that the tests build themselves. PhraseTest writes a message archive before each of its
 * tests, and a text in it spells out its own bank and entry, or its kind and template, so the
 * expected string can be computed from the ids alone. The plain TEST cases read no message text
 * and do without that archive. Several tests end by expecting a heap block count of 0, which works
 * because SetUp resets the heaps and the helpers free what they allocate.
 */
#include "game/system/text/phrase.h"

#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/checksum.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "support/numbered.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<u8>;
using test::Codes;
using test::GameChars;

constexpr u32 kHeap = HEAP_ID_APPLICATION;

// One run of word ids: count consecutive ids name entries 0 to count - 1 of this message bank.
struct WordBank {
    u32 bank;
    u32 count;
};

// Word ids number the entries of these banks in this order, so the banks start at ids 0, 496, 964,
// 982, 1106, 1144, 1182, 1289, 1393, 1440 and 1472, and 1494 is the last word. Id 1149 is
// therefore 1144 + 5, entry 5 of bank 440. The tests use such ids as literals, so a changed count
// here has to agree with them.
const WordBank kWordBanks[] = {
    { 412, 496 }, { 648, 468 }, { 624, 18 }, { 611, 124 }, { 439, 38 }, { 440, 38 },
    { 441, 107 }, { 442, 104 }, { 443, 47 }, { 444, 32 }, { 445, 23 },
};

Codes CodesOf(const String *s)
{
    const u16 *p = String_GetChars(s);
    return Codes(p, p + String_GetLength(s));
}

// Entry 5 of bank 440 reads "w440x5", so a text taken from the wrong bank or entry cannot compare
// equal.
std::string WordText(u32 bank, u32 entry)
{
    return test::Numbered("w", bank) + test::Numbered("x", entry);
}

// The end code goes in once, behind the last part, so the parts must come without one of their
// own.
Codes Join(std::initializer_list<Codes> parts)
{
    Codes all;
    for (const Codes &part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    all.push_back(CHAR_END);
    return all;
}

// Templates of kind k: template t has t % 3 blanks.
Codes TemplateText(u32 kind, u32 templateId)
{
    Codes head = GameChars(test::Numbered("k", kind) + test::Numbered("t", templateId));
    switch (templateId % 3) {
    case 0:
        return Join({ head });
    case 1:
        return Join({ head, GameChars(" "), test::Placeholder(0) });
    default:
        // Blank 0 is filled from words[0] and blank 1 from words[1] of a sentence.
        return Join({ head, GameChars(" "), test::Placeholder(0), GameChars(" "), test::Placeholder(1, 0x0601) });
    }
}

// Indexed by kind: kind 0 reads bank 448 and kind 4 bank 449. The banks are not in rising order,
// so a kind cannot be turned into its bank by adding an offset.
const u32 kTemplateBanks[] = { 448, 450, 446, 447, 449 };

struct PhraseTest : testing::Test {
    test::TempDir dir;

    void SetUp() override
    {
        // Has to come before anything is allocated, because the tests later compare the block
        // count with 0.
        test::ResetGameHeaps();
        std::map<u32, Bytes> banks;
        for (const WordBank &wordBank : kWordBanks) {
            std::vector<Codes> entries;
            for (u32 i = 0; i < wordBank.count; i++) {
                entries.push_back(test::GameText(WordText(wordBank.bank, i)));
            }
            banks[wordBank.bank] = test::BuildMessageBank(entries, static_cast<u16>(wordBank.bank));
        }
        for (u32 kind = 0; kind < 5; kind++) {
            std::vector<Codes> entries;
            for (u32 t = 0; t < 20; t++) {
                entries.push_back(TemplateText(kind, t));
            }
            // The texts carry the kind rather than the bank number, so a sentence that reads
            // another kind's bank shows the wrong digit after "k".
            banks[kTemplateBanks[kind]] = test::BuildMessageBank(entries, static_cast<u16>(kind + 1));
        }
        std::vector<Codes> preloaded;
        for (u32 i = 0; i < 29; i++) {
            preloaded.push_back(test::GameText(test::Numbered("pre", i)));
        }
        banks[465] = test::BuildMessageBank(preloaded, 465);
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    }

    // Reads one word without a loader. The string is freed before returning, so calls leave the
    // heap's block count as it was.
    Codes Text(u16 word)
    {
        String *s = String_New(32, kHeap);
        PhraseWord_GetText(word, s);
        Codes codes = CodesOf(s);
        String_Free(s);
        return codes;
    }
};

// Only the low 12 bits of an id count: 0xF5D6 has the low part 0x5D6 = 1494, which is entry 22 of
// the last bank, and 0x1000 is word 0 again.
TEST(PhraseWord, IdsSplitIntoBankAndEntry)
{
    struct SplitCase {
        u16 word;
        u32 bankIndex;
        u32 entry;
    };
    const SplitCase cases[] = {
        { 0, 0, 0 }, { 495, 0, 495 }, { 496, 1, 0 }, { 1440, 9, 0 }, { 1494, 10, 22 }, { 0x1000, 0, 0 }, { 0xF5D6, 10, 22 },
    };
    for (const SplitCase &c : cases) {
        u32 bankIndex = 99;
        u32 entry = 99;
        EXPECT_EQ(PhraseWord_ToBankEntry(c.word, &bankIndex, &entry), 1) << c.word;
        EXPECT_EQ(bankIndex, c.bankIndex) << c.word;
        EXPECT_EQ(entry, c.entry) << c.word;
    }
    // A rejected id must leave both outputs alone, which the preset 99 makes visible. 0xF5D7 fails
    // like 1495, as its low 12 bits are 1495.
    for (u16 word : { 1495, 0x0FFF, 0xF5D7, 0xFFFF }) {
        u32 bankIndex = 99;
        u32 entry = 99;
        EXPECT_EQ(PhraseWord_ToBankEntry(word, &bankIndex, &entry), 0) << word;
        EXPECT_EQ(bankIndex, 99u);
        EXPECT_EQ(entry, 99u);
    }
    EXPECT_EQ(PhraseWord_FromBankEntry(440, 5), 1149);
    EXPECT_EQ(PhraseWord_FromBankEntry(412, 0), 0);
    EXPECT_EQ(PhraseWord_FromBankEntry(445, 22), 1494);
    // Bank 447 holds templates, not words, so it has no id.
    EXPECT_EQ(PhraseWord_FromBankEntry(447, 0), -1);
    // The extra words are the 32 entries of bank 444, so indexes 0 to 31 give ids 1440 to 1471.
    EXPECT_EQ(PhraseWord_FromExtraIndex(0), 1440);
    EXPECT_EQ(PhraseWord_FromExtraIndex(31), 1471);
}

TEST_F(PhraseTest, WordTextsComeFromTheirBanks)
{
    EXPECT_EQ(Text(0), GameChars(WordText(412, 0)));
    EXPECT_EQ(Text(1149), GameChars(WordText(440, 5)));
    EXPECT_EQ(Text(1494), GameChars(WordText(445, 22)));
    EXPECT_EQ(Text(0x1000 | 496), GameChars(WordText(648, 0)));

    PhraseWordLoader *loader = PhraseWordLoader_New(kHeap);
    ASSERT_NE(loader, nullptr);
    String *s = String_New(32, kHeap);
    // The ids move from bank 412 through 648, 611 and 444 to 445, so the loader has to agree with
    // the single reads across several banks, not just within one.
    for (u16 word : { 0, 495, 496, 1000, 1440, 1494 }) {
        PhraseWordLoader_GetText(loader, word, s);
        EXPECT_EQ(CodesOf(s), Text(word)) << word;
    }
    // Ids from outside that name no word clear the string and index nothing.
    for (u16 word : { 1495, 0x0FFF, 0xFFFF, 0xFFFE }) {
        // Puts something into the string first, so that length 0 proves it was cleared.
        String_AppendChar(s, 300);
        PhraseWordLoader_GetText(loader, word, s);
        EXPECT_EQ(String_GetLength(s), 0u) << word;
        EXPECT_EQ(Text(word), Codes{}) << word;
    }
    String_Free(s);
    PhraseWordLoader_Free(loader);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST(Sentence, RecordsInitCompareAndCopy)
{
    Sentence a;
    Sentence_Init(&a, 3);
    EXPECT_EQ(Sentence_GetKind(&a), 3);
    EXPECT_EQ(Sentence_GetTemplateId(&a), 0);
    EXPECT_EQ(Sentence_GetWord(&a, 0), PHRASE_WORD_NONE);
    EXPECT_EQ(Sentence_GetWord(&a, 1), PHRASE_WORD_NONE);
    Sentence_InitDefault(&a);
    EXPECT_EQ(a.kind, 4);
    EXPECT_EQ(a.templateId, 5);
    Sentence_SetWord(&a, 1, 77);
    EXPECT_EQ(Sentence_IsSet(&a), 1);
    // Clearing empties the words but keeps the template, here still 5 from the default.
    Sentence_Clear(&a);
    EXPECT_EQ(Sentence_IsSet(&a), 0);
    EXPECT_EQ(a.templateId, 5);
    EXPECT_EQ(a.words[1], PHRASE_WORD_NONE);

    // The words are written as the first id of a bank plus an entry: 1106 starts bank 439 and 1393
    // starts bank 443.
    const Sentence presets[] = {
        { 0, 0, { 1106 + 7, PHRASE_WORD_NONE } },
        { 1, 0, { 1106 + 33, PHRASE_WORD_NONE } },
        { 2, 0, { 1393 + 10, PHRASE_WORD_NONE } },
        { 1, 4, { 1106 + 1, PHRASE_WORD_NONE } },
    };
    for (u32 n = 0; n < 4; n++) {
        Sentence_InitPreset(&a, n);
        EXPECT_EQ(Sentence_Equals(&a, &presets[n]), 1) << n;
    }
    test::AssertCounter asserts;
    // Four calls with an index or kind out of range follow, and four failed checks are expected.
    // Preset 4 falls back to preset 3, word slot 2 is neither written nor read, and kind 5 is
    // stored in spite of the check.
    Sentence_InitPreset(&a, 4);
    EXPECT_EQ(Sentence_Equals(&a, &presets[3]), 1);
    Sentence_SetWord(&a, 2, 5);
    EXPECT_EQ(Sentence_GetWord(&a, 2), PHRASE_WORD_NONE);
    Sentence_SetKindAndTemplate(&a, 5, 7);
    EXPECT_EQ(a.kind, 5);
    EXPECT_EQ(a.templateId, 7);
    EXPECT_EQ(asserts.count(), 4);

    Sentence b;
    Sentence_Copy(&b, &a);
    EXPECT_EQ(Sentence_Equals(&a, &b), 1);
    b.templateId = 8;
    EXPECT_EQ(Sentence_Equals(&a, &b), 0);
    EXPECT_EQ(Sentence_GetTemplateCount(4), 20u);
    EXPECT_EQ(Sentence_GetTemplateCount(5), 0u);
}

TEST_F(PhraseTest, TemplatesCountTheirBlanks)
{
    for (u32 kind = 0; kind < 5; kind++) {
        for (u32 t : { 0u, 1u, 2u, 19u }) {
            EXPECT_EQ(Sentence_CountTemplateWords(kind, t), t % 3) << kind << " " << t;
        }
    }
    test::AssertCounter asserts;
    // Kind 5 and template 20 are each one past the last, and count as having no blanks.
    EXPECT_EQ(Sentence_CountTemplateWords(5, 0), 0u);
    EXPECT_EQ(Sentence_CountTemplateWords(0, 20), 0u);
    EXPECT_EQ(asserts.count(), 2);

    Sentence one = { 2, 1, { 5, PHRASE_WORD_NONE } };
    // Only the words a template has blanks for are needed: template 1 has one blank, so an empty
    // second word is fine, while template 2 has two and stays incomplete.
    EXPECT_EQ(Sentence_IsComplete(&one), 1);
    Sentence_ClearUnusedWords(&one);
    EXPECT_EQ(one.words[0], 5);
    EXPECT_EQ(one.words[1], PHRASE_WORD_NONE);
    Sentence two = { 2, 2, { 5, PHRASE_WORD_NONE } };
    EXPECT_EQ(Sentence_IsComplete(&two), 0);
    // Template 3 has no blanks, so the sentence is complete whatever its words are, and both count
    // as unused.
    Sentence none = { 2, 3, { 5, 6 } };
    EXPECT_EQ(Sentence_IsComplete(&none), 1);
    Sentence_ClearUnusedWords(&none);
    EXPECT_EQ(none.words[0], PHRASE_WORD_NONE);
    EXPECT_EQ(none.words[1], PHRASE_WORD_NONE);
}

TEST_F(PhraseTest, SentencesBecomeText)
{
    Sentence sentence = { 1, 2, { 1149, 1494 } };
    // 1149 is entry 5 of bank 440 and 1494 is entry 22 of bank 445.
    String *text = Sentence_NewString(&sentence, kHeap);
    EXPECT_EQ(CodesOf(text), GameChars("k1t2 " + WordText(440, 5) + " " + WordText(445, 22)));
    String_Free(text);

    sentence = { 4, 1, { 0, PHRASE_WORD_NONE } };
    text = Sentence_NewString(&sentence, kHeap);
    EXPECT_EQ(CodesOf(text), GameChars("k4t1 " + WordText(412, 0)));
    String_Free(text);

    // The first empty word stops the filling: the second blank stays empty.
    sentence = { 0, 2, { PHRASE_WORD_NONE, 7 } };
    text = Sentence_NewString(&sentence, kHeap);
    EXPECT_EQ(CodesOf(text), GameChars("k0t2  "));
    String_Free(text);

    text = Sentence_NewTemplateString(&sentence, kHeap);
    // The raw template keeps its placeholder sequences. TemplateText ends with CHAR_END, which
    // CodesOf does not return, so it is dropped before comparing.
    Codes raw = TemplateText(0, 2);
    raw.pop_back();
    EXPECT_EQ(CodesOf(text), raw);
    String_Free(text);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(PhraseTest, SentencesFromOutsideThatAreOutOfRangeAreRejected)
{
    // The first three rows have a bad kind, the next two a bad template and the last two a bad
    // word. 0xFFFE fails because its low 12 bits give 4094, far past 1494.
    const Sentence hostile[] = {
        { 5, 0, { 0, 0 } },
        { 0xFFFF, 0, { 0, 0 } },
        { 0x8000, 0, { 0, 0 } },
        { 0, 20, { 0, 0 } },
        { 3, 0xFFFF, { 0, 0 } },
        { 0, 1, { 1495, PHRASE_WORD_NONE } },
        { 0, 2, { 0, 0xFFFE } },
    };
    test::AssertCounter asserts;
    for (const Sentence &sentence : hostile) {
        EXPECT_EQ(Sentence_IsValid(&sentence), 0);
        // An invalid sentence still yields a string, empty but not null, which the caller has to
        // free.
        String *text = Sentence_NewString(&sentence, kHeap);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(String_GetLength(text), 0u);
        String_Free(text);
        // The template queries take the same ids without indexing past a table.
        Sentence copy = sentence;
        Sentence_IsComplete(&copy);
        Sentence_ClearUnusedWords(&copy);
    }
    // Just the rows with a bad kind or template: the bad words of the other two play no part in
    // the raw template text.
    for (const Sentence &sentence : { hostile[0], hostile[3], hostile[4] }) {
        String *text = Sentence_NewTemplateString(&sentence, kHeap);
        EXPECT_EQ(String_GetLength(text), 0u);
        String_Free(text);
    }
    EXPECT_GT(asserts.count(), 0);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);

    // Each value is the last of its range: kind 4, template 19 and 1471, the final extra word.
    // Template 19 has one blank, so the second word may be empty.
    Sentence good = { 4, 19, { 1471, PHRASE_WORD_NONE } };
    EXPECT_EQ(Sentence_IsValid(&good), 1);
}

TEST(PhraseUnlocks, ExtraWordsUnlockOneAtATime)
{
    // Starts with junk in both fields, so Init must overwrite them. It leaves greeting 1 set,
    // which is the value 2; adding greeting 5 gives 2 + 0x20 = 0x22.
    PhraseUnlocks unlocks = { 0xAAAA, 0x1234 };
    PhraseUnlocks_Init(&unlocks);
    EXPECT_EQ(unlocks.greetings, 2u);
    EXPECT_EQ(unlocks.extraWords, 0u);
    EXPECT_EQ(PhraseUnlocks_GetBlockSize(), 8u);
    EXPECT_EQ(PhraseUnlocks_IsGreetingSet(&unlocks, 1), 1);
    EXPECT_EQ(PhraseUnlocks_IsGreetingSet(&unlocks, 0), 0);
    PhraseUnlocks_SetGreeting(&unlocks, 5);
    EXPECT_EQ(unlocks.greetings, 0x22u);

    // With 17 as the only locked word the random choice has one possible result. Once nothing is
    // locked, the call returns 32, one past the last index.
    unlocks.extraWords = ~(1u << 17);
    EXPECT_EQ(PhraseUnlocks_AllExtraWordsUnlocked(&unlocks), 0);
    EXPECT_EQ(PhraseUnlocks_IsExtraWordUnlocked(&unlocks, 17), 0);
    EXPECT_EQ(PhraseUnlocks_UnlockRandomWord(&unlocks), 17u);
    EXPECT_EQ(PhraseUnlocks_AllExtraWordsUnlocked(&unlocks), 1);
    EXPECT_EQ(PhraseUnlocks_UnlockRandomWord(&unlocks), 32u);
    EXPECT_EQ(PhraseUnlocks_IsExtraWordUnlocked(&unlocks, 32), 0);

    // With every bit clear the pick is the generator's value modulo 32.
    unlocks.extraWords = 0x0000000F;
    Random_SetSeed(12345);
    u32 state = 12345;
    // Bits 0 to 3 are already set, so the draw is taken modulo the 28 clear bits and counts among
    // those. The first clear bit is 4, hence the + 4. The separate state starts from the same seed
    // and so predicts the draw.
    u32 expected = Random_NextFromState(&state) % 28 + 4;
    EXPECT_EQ(PhraseUnlocks_UnlockRandomWord(&unlocks), expected);
    EXPECT_EQ(unlocks.extraWords, 0x0000000Fu | (1u << expected));
}

TEST(PhraseUnlocks, TheSaveBlockKeepsItsCrc)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    PhraseUnlocks *unlocks = SaveData_GetPhraseUnlocks(save);
    ASSERT_EQ(unlocks, SaveData_GetBlock(save, 34));
    EXPECT_EQ(unlocks->greetings, 2u);
    PhraseUnlocks_Init(unlocks);
    // Each call that changes the block must also renew its CRC, so it is checked after every one.
    EXPECT_EQ(SaveData_CheckBlockCrc(34), 1u);
    PhraseUnlocks_UnlockRandomWord(unlocks);
    EXPECT_EQ(SaveData_CheckBlockCrc(34), 1u);
    PhraseUnlocks_SetGreeting(unlocks, 3);
    EXPECT_EQ(SaveData_CheckBlockCrc(34), 1u);

    // A copy outside the save has no CRC word to write.
    PhraseUnlocks copy = *unlocks;
    // Spans twice the 8 bytes the block reports as its size, so a change just behind the block
    // would show too.
    u8 before[16];
    std::memcpy(before, unlocks, sizeof before);
    PhraseUnlocks_UnlockRandomWord(&copy);
    EXPECT_EQ(std::memcmp(before, unlocks, sizeof before), 0);
}

TEST_F(PhraseTest, PassphrasesAreWordIdsOfArchive191)
{
    Bytes words;
    // Words are stored as 32 bits, low byte first. 1440 appears twice to show that the search
    // returns the first index, and 0x10005 has 5 in its low half to show that the search does not
    // match on 16 bits alone.
    for (u32 word : { 12u, 1440u, 77u, 1440u, 0x10005u }) {
        for (int i = 0; i < 4; i++) {
            words.push_back(static_cast<u8>(word >> (8 * i)));
        }
    }
    // A stray 21st byte: the count is 21 / 4 = 5, so the incomplete word is ignored.
    words.push_back(0xAB);
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ words }));
    PassphraseList *list = PassphraseList_New(kHeap);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(PassphraseList_GetCount(list), 5u);
    EXPECT_EQ(PassphraseList_GetWord(list, 1), 1440);
    EXPECT_EQ(PassphraseList_GetWord(list, 5), -1);
    EXPECT_EQ(PassphraseList_FindWord(list, 1440), 1);
    EXPECT_EQ(PassphraseList_FindWord(list, 5), -1);
    EXPECT_EQ(PassphraseList_FindWord(list, 13), -1);
    PassphraseList_Free(list);

    // Two bytes do not make one word, which gives an empty list rather than null.
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ Bytes{ 1, 2 } }));
    list = PassphraseList_New(kHeap);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(PassphraseList_GetCount(list), 0u);
    EXPECT_EQ(PassphraseList_GetWord(list, 0), -1);
    PassphraseList_Free(list);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

TEST_F(PhraseTest, PreloadedTextsHoldBank465)
{
    PreloadedTexts *texts = PreloadedTexts_New(kHeap);
    ASSERT_NE(texts, nullptr);
    for (u32 n = 0; n < 29; n++) {
        const String *s = PreloadedTexts_Get(texts, n);
        EXPECT_EQ(s->capacity, 22);
        EXPECT_EQ(CodesOf(s), GameChars(test::Numbered("pre", n)));
    }
    test::AssertCounter asserts;
    // The 29 texts have indexes 0 to 29 - 1, so 29 is the first to fail the check and return null.
    EXPECT_EQ(PreloadedTexts_Get(texts, 29), nullptr);
    EXPECT_EQ(asserts.count(), 1);
    PreloadedTexts_Free(texts);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
}

} // namespace
