// The phrase-word table built over fixture banks: the filters, both
// arrangements holding the same words once each, the order by text and the
// alternative pairs.
#include "game/phrase_input/phrase_word_table.h"

#include "game/phrase_input/phrase_input_args.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/records/index_progress.h"
#include "game/system/text/string.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "support/phrase_word_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

// Narrowed to u16, the width in which the word lists below are held, so that the values compare
// directly.
u16 Word(u32 bank, u32 entry)
{
    return static_cast<u16>(PhraseWord_FromBankEntry(bank, entry));
}

// args points at progress and unlocks, which live as long as the fixture. A test sets them up,
// calls Build, and then reads the lists. After a change it has to call Build again to get a table
// made from the new state.
struct PhraseWordTableTest : testing::Test {
    test::TempDir dir;
    IndexProgress *progress = nullptr;
    PhraseUnlocks unlocks {};
    PhraseInputArgs args {};
    PhraseWordTable *table = nullptr;
    String *text = nullptr;

    void SetUp() override
    {
        // The heaps are reset before anything is allocated, because progress, text and the table
        // all come from kHeap.
        test::ResetGameHeaps();
        test::WritePhraseBanks();
        progress = IndexProgress_New(kHeap);
        args.indexProgress = progress;
        args.phraseUnlocks = &unlocks;
        text = String_New(40, kHeap);
    }
    void TearDown() override
    {
        PhraseWordTable_Free(table);
        String_Free(text);
        Heap_Free(progress);
    }
    // Species count from 1 but bits from 0. Species 25 is bit 0 of byte 3, and species 493 is bit
    // 4 of byte 61.
    void See(u32 species) { progress->seen[(species - 1) / 8] |= static_cast<u8>(1u << ((species - 1) % 8)); }
    void Build()
    {
        // The first Build of a test passes null here, so PhraseWordTable_Free has to accept it.
        // Later calls release the previous table before its replacement is made.
        PhraseWordTable_Free(table);
        table = PhraseWordTable_New(kHeap, &args);
        ASSERT_NE(table, nullptr);
    }
    std::vector<u16> Group(u32 g)
    {
        std::vector<u16> words;
        for (u32 n = 0; n < PhraseWordTable_GetGroupCount(table, g); ++n) {
            words.push_back(PhraseWordTable_GetGroupWord(table, g, n));
        }
        return words;
    }
    std::vector<u16> Letter(u32 l)
    {
        std::vector<u16> words;
        for (u32 n = 0; n < PhraseWordTable_GetLetterCount(table, l); ++n) {
            // The getter is signed to leave room for -1, but n stays below the list's count, so
            // the cast meets real words.
            words.push_back(static_cast<u16>(PhraseWordTable_GetLetterWord(table, l, n)));
        }
        return words;
    }
    // Loads the word into the shared text string and returns a copy without the terminator. Two
    // results can therefore be compared with each other, code by code with a shorter prefix first,
    // but whatever text held before is lost.
    std::vector<u16> Codes(u16 word)
    {
        PhraseWordLoader_GetText(table->loader, word, text);
        const u16 *p = String_GetChars(text);
        return std::vector<u16>(p, p + String_GetLength(text));
    }
};

TEST_F(PhraseWordTableTest, TheFiltersDecideTheGroupCounts)
{
    struct Case {
        const char *name;
        std::vector<u32> seen;
        bool cleared;
        u32 greetings;
        u32 extra;
        // groups 0+1, 2+3, 7, 10
        u32 creatures, clearedWords, group7, group10;
    };
    // In both masks one set bit is one word. 0x21 has bits 0 and 5, so group 7 grows from 96 to
    // 98, and 0x3F has six bits, giving 102. 0x80000002 has bits 1 and 31, which gives group 10
    // two words.
    const Case cases[] = {
        { "nothing", {}, false, 0, 0, 0, 0, 96, 0 },
        { "three seen", { 1, 25, 493 }, false, 0, 0, 3, 0, 96, 0 },
        { "cleared", {}, true, 0, 0, 0, 464, 96, 0 },
        { "greetings 0 and 5", {}, false, 0x21, 0, 0, 0, 98, 0 },
        { "all greetings", {}, false, 0x3F, 0, 0, 0, 102, 0 },
        { "extra words 1 and 31", {}, false, 0, 0x80000002, 0, 0, 96, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // progress is shared by the cases, so the species marked by "three seen" would otherwise
        // still count in "cleared" and the cases after it.
        std::fill(std::begin(progress->seen), std::end(progress->seen), 0);
        for (u32 s : c.seen) {
            See(s);
        }
        args.gameCleared = c.cleared ? 1 : 0;
        unlocks = { c.greetings, c.extra };
        Build();
        // The two groups are added up because a name's initial decides which of them it goes to,
        // and the filter fixes just their sum.
        EXPECT_EQ(PhraseWordTable_GetGroupCount(table, 0) + PhraseWordTable_GetGroupCount(table, 1), c.creatures);
        EXPECT_EQ(PhraseWordTable_GetGroupCount(table, 2) + PhraseWordTable_GetGroupCount(table, 3), c.clearedWords);
        EXPECT_EQ(PhraseWordTable_GetGroupCount(table, 7), c.group7);
        EXPECT_EQ(PhraseWordTable_GetGroupCount(table, 10), c.group10);
        // No filter touches these six groups, so their sizes hold in each case. Together they make
        // 383 words.
        const u32 fixed[] = { 4, 5, 6, 8, 9, 11 };
        const u32 sizes[] = { 138, 38, 33, 104, 47, 23 };
        for (u32 i = 0; i < 6; ++i) {
            EXPECT_EQ(PhraseWordTable_GetGroupCount(table, fixed[i]), sizes[i]) << "group " << fixed[i];
        }
    }
}

TEST_F(PhraseWordTableTest, EveryWordOfTheGroupsIsInExactlyOneLetterListByItsInitial)
{
    for (u32 s = 1; s <= 493; ++s) {
        See(s);
    }
    args.gameCleared = 1;
    unlocks = { 0x3F, 0xFFFFFFFF };
    Build();
    // A multiset keeps duplicates, so a word listed twice shows up as a count of 2 in the checks
    // below.
    std::multiset<u16> groupWords;
    u32 total = 0;
    for (u32 g = 0; g < PHRASE_GROUP_COUNT; ++g) {
        for (u16 w : Group(g)) {
            groupWords.insert(w);
            ++total;
        }
    }
    // With all filters open: 493 creatures, 464 words of a cleared game, 383 in the six fixed
    // groups, 102 in group 7 and 32 in group 10.
    EXPECT_EQ(total, 1474u) << "all words available";
    std::multiset<u16> letterWords;
    u32 entries = 0;
    for (u32 l = 0; l < PHRASE_LETTER_COUNT; ++l) {
        const std::vector<u16> list = Letter(l);
        for (size_t i = 0; i < list.size(); ++i) {
            letterWords.insert(list[i]);
            ++entries;
            PhraseWordLoader_GetText(table->loader, list[i], text);
            EXPECT_EQ(PhraseWord_GetLetterList(text), l) << "word " << list[i];
            if (i > 0) {
                EXPECT_LE(Codes(list[i - 1]), Codes(list[i])) << "list " << l << " in text order";
            }
        }
    }
    EXPECT_EQ(entries, 1470u) << "four pairs listed once";
    for (u16 w : letterWords) {
        EXPECT_EQ(groupWords.count(w), 1u);
        EXPECT_EQ(letterWords.count(w), 1u);
    }
    EXPECT_EQ(PhraseWordTable_GetLetterCount(table, PHRASE_LETTER_OTHER), 1u);
    EXPECT_EQ(Letter(PHRASE_LETTER_OTHER), (std::vector<u16> { Word(441, 50) }));
    // Groups 0 and 1 split the names at M, each in text order.
    for (u32 g : { 0u, 1u }) {
        const std::vector<u16> words = Group(g);
        for (size_t i = 0; i < words.size(); ++i) {
            PhraseWordLoader_GetText(table->loader, words[i], text);
            // Letter lists count from A as 0, so 12 is M: lists 0 to 11 belong to group 0 and the
            // rest to group 1.
            EXPECT_EQ(PhraseWord_GetLetterList(text) < 12, g == 0);
            if (i > 0) {
                EXPECT_LE(Codes(words[i - 1]), Codes(words[i]));
            }
        }
    }
}

TEST_F(PhraseWordTableTest, AnAlternativePairIsListedOnceAsItsFirstAvailableWord)
{
    // Pair (648, 94) / (624, 14): bank 648 only once the game is cleared.
    const u16 first = Word(648, 94);
    const u16 second = Word(624, 14);
    // No table exists before Build, so a loader of the test's own finds the list. Both words are
    // then counted in that one list, which means that the pair has to share an initial.
    PhraseWordLoader *loader = PhraseWordLoader_New(kHeap);
    PhraseWordLoader_GetText(loader, first, text);
    const u32 list = PhraseWord_GetLetterList(text);
    PhraseWordLoader_Free(loader);
    for (bool cleared : { false, true }) {
        args.gameCleared = cleared ? 1 : 0;
        Build();
        const std::vector<u16> words = Letter(list);
        EXPECT_EQ(std::count(words.begin(), words.end(), first), cleared ? 1 : 0);
        EXPECT_EQ(std::count(words.begin(), words.end(), second), cleared ? 0 : 1);
    }
}

TEST_F(PhraseWordTableTest, AnUnseenCreatureIsNowhereAndAnEmptyListGivesNoWord)
{
    See(25);
    Build();
    std::set<u16> all;
    for (u32 l = 0; l < PHRASE_LETTER_COUNT; ++l) {
        for (u16 w : Letter(l)) {
            all.insert(w);
        }
    }
    // A creature's word has the same number as its species, so 25 and 26 can be looked up
    // directly.
    EXPECT_EQ(all.count(25), 1u);
    EXPECT_EQ(all.count(26), 0u);
    EXPECT_EQ(PhraseWordTable_IsAvailable(table, 26), 0u);
    EXPECT_EQ(PhraseWordTable_GetGroupCount(table, 12), 0u) << "a group past the last is empty";
    EXPECT_EQ(PhraseWordTable_GetLetterWord(table, 40, 0), -1);
}

TEST_F(PhraseWordTableTest, WithoutWordTextsEveryWordIsInTheLastListAndTheLettersAreEmpty)
{
    // Replaces the banks that SetUp wrote with an empty archive. It has to happen before Build,
    // which is when the words are sorted by their texts.
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), {});
    Build();
    // The six fixed groups give 383 and group 7 gives 96, which is 479, less three pairs. The
    // fourth pair takes nothing off, as its bank 648 word is not available before the game is
    // cleared.
    EXPECT_EQ(PhraseWordTable_GetLetterCount(table, PHRASE_LETTER_OTHER), 476u)
        << "groups 4-9 and 11 with greetings 0-5 left out, three pairs once";
    for (u32 l = 0; l < PHRASE_LETTER_OTHER; ++l) {
        EXPECT_EQ(PhraseWordTable_GetLetterCount(table, l), 0u);
        EXPECT_EQ(PhraseWordTable_GetLetterWord(table, l, 0), -1);
        // One marker character goes in first, so a length of 1 after the failed call shows that
        // the string was neither cleared nor overwritten.
        String_CopyChars(text, std::vector<u16> { 300, 0xFFFF }.data());
        EXPECT_EQ(PhraseWordTable_GetLetterWordText(table, l, 0, text), 0u);
        EXPECT_EQ(String_GetLength(text), 1u) << "the string is left alone";
    }
}

} // namespace
