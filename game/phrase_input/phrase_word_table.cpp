/*
 * Builds and serves the vocabulary that the word panel offers, sorted by text and arranged twice:
 * by group and by initial. PhraseWordTable_New does all the work once. BuildGroups collects each
 * group's bank entries, sorts them, drops those the player's progress does not allow and marks the
 * rest in a bit set. BuildLetters must run after it, because it uses that bit set to decide what
 * enters the initials' lists. Both lists are flat arrays with a start and a count per group or
 * initial, and the getters only index into them, so progress made after the build does not show
 * until a new table is built.
 */
#include "game/phrase_input/phrase_word_table.h"

#include "game/phrase_input/phrase_input_args.h"
#include "game/system/memory/heap.h"
#include "game/system/records/index_progress.h"
#include "game/system/text/string.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kWordTextCapacity = 32;
constexpr u32 kCreatureLast = 493;
constexpr u32 kSplitLetter = 12; // M: initials from M on go to the second half

// The condition a group's words must meet to be offered; Takes evaluates it word by word.
enum Filter : u8 {
    FILTER_NONE,
    FILTER_SEEN,
    FILTER_GAME_CLEARED,
    FILTER_GREETINGS,
    FILTER_EXTRA_WORDS,
};

// A source: a bank's entries minus some, or half of a bank by initial.
struct GroupSource {
    // A 0 in the second place means the group has just one bank.
    u16 banks[2];
    u8 excluded[2][6]; // per bank, 0xFF ends; entry numbers fit a byte here
    u8 half; // 0 whole, 1 initials A-L, 2 initials M-Z
    Filter filter;
};

constexpr u8 kEnd = 0xFF;

// The row number is the group number, and the panel also uses it as the entry of the group's name.
// A bank used here needs a row in kBankSizes, or it counts as empty. The two halves of a split
// bank must carry the same exclusions, because BuildLetters reads the first half's row for the
// whole bank.
constexpr GroupSource kGroupSources[PHRASE_GROUP_COUNT] = {
    { { 412, 0 }, { { kEnd }, { kEnd } }, 1, FILTER_SEEN },
    { { 412, 0 }, { { kEnd }, { kEnd } }, 2, FILTER_SEEN },
    { { 648, 0 }, { { kEnd }, { kEnd } }, 1, FILTER_GAME_CLEARED },
    { { 648, 0 }, { { kEnd }, { kEnd } }, 2, FILTER_GAME_CLEARED },
    { { 624, 611 }, { { 9, kEnd }, { 0, 121, 123, kEnd } }, 0, FILTER_NONE },
    { { 439, 0 }, { { kEnd }, { kEnd } }, 0, FILTER_NONE },
    { { 440, 0 }, { { 1, 21, 31, 32, 35, kEnd }, { kEnd } }, 0, FILTER_NONE },
    { { 441, 0 }, { { 9, 18, 82, 98, 103, kEnd }, { kEnd } }, 0, FILTER_GREETINGS },
    { { 442, 0 }, { { kEnd }, { kEnd } }, 0, FILTER_NONE },
    { { 443, 0 }, { { kEnd }, { kEnd } }, 0, FILTER_NONE },
    { { 444, 0 }, { { kEnd }, { kEnd } }, 0, FILTER_EXTRA_WORDS },
    { { 445, 0 }, { { kEnd }, { kEnd } }, 0, FILTER_NONE },
};

// Words that read the same in two banks: one letter-list entry each.
struct AlternativePair {
    u16 firstBank, firstEntry, secondBank, secondEntry;
};
// Order matters: the first word is shown when it is available, and the second only in its place.
constexpr AlternativePair kAlternatives[] = {
    { 611, 107, 443, 40 },
    { 441, 94, 443, 37 },
    { 648, 94, 624, 14 },
    { 611, 86, 443, 44 },
};

// The sizes add up to 1495, so BuildLetters, which takes each bank once, stays within the 1496
// scratch entries.
constexpr u16 kBankSizes[][2] = {
    { 412, 496 }, { 648, 468 }, { 624, 18 }, { 611, 124 }, { 439, 38 }, { 440, 38 },
    { 441, 107 }, { 442, 104 }, { 443, 47 }, { 444, 32 }, { 445, 23 },
};

u32 BankSize(u32 bank)
{
    for (const auto &row : kBankSizes) {
        if (row[0] == bank) {
            return row[1];
        }
    }
    return 0;
}

u16 Word(u32 bank, u32 entry)
{
    return static_cast<u16>(PhraseWord_FromBankEntry(bank, entry));
}

bool IsExcludedFrom(const GroupSource &source, u32 bankIndex, u32 entry)
{
    for (const u8 excluded : source.excluded[bankIndex]) {
        // The rest of each row is filled with zeros; without this stop, entry 0 would be excluded
        // everywhere.
        if (excluded == kEnd) {
            break;
        }
        if (excluded == entry) {
            return true;
        }
    }
    return false;
}

// One bit per word id: word 1003 is bit 3 of byte 125.
void SetAvailable(PhraseWordTable *table, u16 word)
{
    table->available[word / 8] = static_cast<u8>(table->available[word / 8] | (1u << (word % 8)));
}

// Tells whether the player may use a word. Without args, or without the record a filter asks for,
// the filtered words are refused.
bool Takes(const PhraseWordTable *table, Filter filter, u16 word)
{
    const PhraseInputArgs *args = table->args;
    switch (filter) {
    case FILTER_SEEN: {
        const IndexProgress *progress = args != nullptr ? PhraseInputArgs_GetIndexProgress(args) : nullptr;
        // The word id serves as the progress index unchanged, whereas the unlock filters below
        // subtract their bank's first id.
        return progress != nullptr && IndexProgress_IsSeen(progress, word) != 0;
    }
    case FILTER_GAME_CLEARED:
        return args != nullptr && PhraseInputArgs_IsGameCleared(args) != 0;
    case FILTER_GREETINGS: {
        const u16 first = Word(441, 0);
        // Only the bank's first six entries depend on a flag; the rest are free.
        if (word < first || word > first + 5) {
            return true;
        }
        const PhraseUnlocks *unlocks = args != nullptr ? PhraseInputArgs_GetPhraseUnlocks(args) : nullptr;
        return unlocks != nullptr && PhraseUnlocks_IsGreetingSet(unlocks, word - first) != 0;
    }
    case FILTER_EXTRA_WORDS: {
        const PhraseUnlocks *unlocks = args != nullptr ? PhraseInputArgs_GetPhraseUnlocks(args) : nullptr;
        return unlocks != nullptr && PhraseUnlocks_IsExtraWordUnlocked(unlocks, word - Word(444, 0)) != 0;
    }
    default:
        return true;
    }
}

// The sort works on the first three codes of each text packed with the
// word id in one word, and reads both texts again only when those codes
// are equal: the whole vocabulary's texts would not fit the screen's heap.
using SortEntry = u64;

// Puts the first code in the highest bits, so comparing two entries as numbers compares their
// texts. Codes 5, 6, 7 and word 9 give 0x0005000600070009. Missing codes count as 0, which puts a
// shorter text ahead of a longer one that begins with it.
SortEntry EntryOf(const String *text, u16 word)
{
    const u16 *chars = String_GetChars(text);
    const u32 length = String_GetLength(text);
    u64 key = 0;
    for (u32 i = 0; i < 3; ++i) {
        key = key << 16 | (i < length ? chars[i] : 0);
    }
    return key << 16 | word;
}

u16 WordOf(SortEntry entry)
{
    return static_cast<u16>(entry & 0xFFFF);
}

// Orders entries for std::sort. The strings a and b are work buffers overwritten during
// comparisons, so they must be two different strings and nothing else may keep text in them.
struct Sorter {
    const PhraseWordLoader *loader;
    String *a;
    String *b;

    bool operator()(SortEntry x, SortEntry y) const
    {
        if (x >> 16 != y >> 16) {
            return x < y;
        }
        PhraseWordLoader_GetText(loader, WordOf(x), a);
        PhraseWordLoader_GetText(loader, WordOf(y), b);
        const u16 *p = String_GetChars(a);
        const u16 *q = String_GetChars(b);
        const u32 la = String_GetLength(a);
        const u32 lb = String_GetLength(b);
        for (u32 i = 0; i < la && i < lb; ++i) {
            if (p[i] != q[i]) {
                return p[i] < q[i];
            }
        }
        // When one text begins with the other, the shorter comes first. Equal texts fall back to
        // the word id, so different words never compare as equal and the order is the same on
        // every build.
        return la != lb ? la < lb : WordOf(x) < WordOf(y);
    }
};

struct BuildScratch {
    SortEntry entries[1496];
    u8 letter[1496];
};

// A group's source words, sorted by text, into the scratch entries; the
// count they fill.
u32 CollectSource(const PhraseWordTable *table, const GroupSource &source, BuildScratch *scratch, String *text,
    const Sorter &sorter)
{
    u32 count = 0;
    for (u32 b = 0; b < 2 && source.banks[b] != 0; ++b) {
        const u32 bank = source.banks[b];
        u32 first = 0;
        u32 last = BankSize(bank);
        // This bank is read from entry 1 to 493, not over its full size.
        if (bank == 412) {
            first = 1;
            last = kCreatureLast + 1;
        }
        for (u32 entry = first; entry < last; ++entry) {
            if (IsExcludedFrom(source, b, entry)) {
                continue;
            }
            const u16 word = Word(bank, entry);
            PhraseWordLoader_GetText(table->loader, word, text);
            if (source.half != 0) {
                // Entries with an empty text are left out here, so they are never marked available
                // and BuildLetters drops them as well.
                if (bank == 648 && String_GetLength(text) == 0) {
                    continue;
                }
                const bool early = PhraseWord_GetLetterList(text) < kSplitLetter;
                // Half 1 keeps the early initials and half 2 the others, so each word of a split
                // bank lands in exactly one of its two groups.
                if (early != (source.half == 1)) {
                    continue;
                }
            }
            scratch->entries[count++] = EntryOf(text, word);
        }
    }
    std::sort(scratch->entries, scratch->entries + count, sorter);
    return count;
}

u16 SecondOfPair(u16 word)
{
    for (const AlternativePair &pair : kAlternatives) {
        if (Word(pair.firstBank, pair.firstEntry) == word) {
            return Word(pair.secondBank, pair.secondEntry);
        }
    }
    return PHRASE_WORD_NONE;
}

bool IsSecondOfPair(u16 word)
{
    for (const AlternativePair &pair : kAlternatives) {
        if (Word(pair.secondBank, pair.secondEntry) == word) {
            return true;
        }
    }
    return false;
}

// Lays the groups end to end in groupWords. If group 0 takes 10 words and group 1 takes 7, their
// starts are 0 and 10, and group 2 starts at 17. Filtering keeps the sorted order.
void BuildGroups(PhraseWordTable *table, BuildScratch *scratch, String *text, const Sorter &sorter)
{
    s32 total = 0;
    for (u32 g = 0; g < PHRASE_GROUP_COUNT; ++g) {
        table->groupStart[g] = total;
        const u32 count = CollectSource(table, kGroupSources[g], scratch, text, sorter);
        s32 taken = 0;
        for (u32 i = 0; i < count; ++i) {
            const u16 word = WordOf(scratch->entries[i]);
            if (Takes(table, kGroupSources[g].filter, word)) {
                table->groupWords[total + taken++] = word;
                SetAvailable(table, word);
            }
        }
        table->groupCount[g] = taken;
        total += taken;
    }
}

// Every word of every group source, once, in text order; the letter lists
// walk it list by list. An alternative pair sits at its first word's place.
void BuildLetters(PhraseWordTable *table, BuildScratch *scratch, String *text, const Sorter &sorter)
{
    u32 count = 0;
    for (const GroupSource &source : kGroupSources) {
        // The second half of a split bank was collected with the first.
        if (source.half == 2) {
            continue;
        }
        for (u32 b = 0; b < 2 && source.banks[b] != 0; ++b) {
            const u32 bank = source.banks[b];
            const u32 first = bank == 412 ? 1 : 0;
            const u32 last = bank == 412 ? kCreatureLast + 1 : BankSize(bank);
            for (u32 entry = first; entry < last; ++entry) {
                const u16 word = Word(bank, entry);
                if (IsExcludedFrom(source, b, entry) || IsSecondOfPair(word)) {
                    continue;
                }
                PhraseWordLoader_GetText(table->loader, word, text);
                scratch->letter[count] = static_cast<u8>(PhraseWord_GetLetterList(text));
                scratch->entries[count++] = EntryOf(text, word);
            }
        }
    }
    // The letter of each entry travels with it through the sort.
    SortEntry *entries = scratch->entries;
    u8 *letters = scratch->letter;
    // Indexes are sorted instead of the entries, so letter[i] still belongs to entries[i]
    // afterwards. The array takes almost 6 KB of stack.
    u32 order[1496];
    for (u32 i = 0; i < count; ++i) {
        order[i] = i;
    }
    std::sort(order, order + count, [&](u32 x, u32 y) { return sorter(entries[x], entries[y]); });
    s32 total = 0;
    for (u32 l = 0; l < PHRASE_LETTER_COUNT; ++l) {
        table->letterStart[l] = total;
        s32 taken = 0;
        // One pass over all the words per initial: it needs no further memory and keeps the text
        // order inside each list.
        for (u32 i = 0; i < count; ++i) {
            const u32 at = order[i];
            if (letters[at] != l) {
                continue;
            }
            u16 word = WordOf(entries[at]);
            // For example, bank 648 entry 94 is unavailable until the game is cleared; until then
            // its partner, bank 624 entry 14, takes the place. If both are available only the
            // first is listed.
            if (!PhraseWordTable_IsAvailable(table, word)) {
                word = SecondOfPair(word);
                if (word == PHRASE_WORD_NONE || !PhraseWordTable_IsAvailable(table, word)) {
                    continue;
                }
            }
            table->letterWords[total + taken++] = word;
        }
        table->letterCount[l] = taken;
        total += taken;
    }
}

} // namespace

// Returns 0 to 25 for a first letter in either case; an empty text or any other first character
// goes to PHRASE_LETTER_OTHER. The sort compares raw codes without this case folding.
u32 PhraseWord_GetLetterList(const String *text)
{
    if (String_GetLength(text) == 0) {
        return PHRASE_LETTER_OTHER;
    }
    const u16 c = String_GetChars(text)[0];
    if (c >= CHAR_CAPITAL_A && c < CHAR_CAPITAL_A + 26) {
        return c - CHAR_CAPITAL_A;
    }
    if (c >= CHAR_SMALL_A && c <= CHAR_SMALL_Z) {
        return c - CHAR_SMALL_A;
    }
    return PHRASE_LETTER_OTHER;
}

PhraseWordTable *PhraseWordTable_New(u32 heapId, const PhraseInputArgs *args)
{
    auto *table = static_cast<PhraseWordTable *>(Heap_AllocFromHead(heapId, sizeof(PhraseWordTable)));
    if (table == nullptr) {
        return nullptr;
    }
    std::memset(table, 0, sizeof(*table));
    table->args = args;
    table->loader = PhraseWordLoader_New(heapId);
    // The scratch, over 13 KB, is needed only during the build. Taking it from the heap's tail
    // keeps it apart from the lasting blocks, so freeing it leaves no gap between them.
    auto *scratch = static_cast<BuildScratch *>(Heap_AllocFromTail(heapId, sizeof(BuildScratch)));
    String *text = String_New(kWordTextCapacity, heapId);
    String *a = String_New(kWordTextCapacity, heapId);
    String *b = String_New(kWordTextCapacity, heapId);
    if (scratch != nullptr && text != nullptr && a != nullptr && b != nullptr) {
        const Sorter sorter { table->loader, a, b };
        BuildGroups(table, scratch, text, sorter);
        BuildLetters(table, scratch, text, sorter);
    }
    // Without room for the scratch the table stays empty: nothing to choose.
    String_Free(b);
    String_Free(a);
    String_Free(text);
    if (scratch != nullptr) {
        Heap_Free(scratch);
    }
    return table;
}

void PhraseWordTable_Free(PhraseWordTable *table)
{
    if (table == nullptr) {
        return;
    }
    PhraseWordLoader_Free(table->loader);
    Heap_Free(table);
}

u32 PhraseWordTable_GetGroupCount(const PhraseWordTable *table, u32 group)
{
    return group < PHRASE_GROUP_COUNT ? static_cast<u32>(table->groupCount[group]) : 0;
}

// Past the end of the group the result is PHRASE_WORD_NONE, unlike the letter lists, which repeat
// their last word.
u16 PhraseWordTable_GetGroupWord(const PhraseWordTable *table, u32 group, u32 n)
{
    if (n >= PhraseWordTable_GetGroupCount(table, group)) {
        return PHRASE_WORD_NONE;
    }
    return table->groupWords[table->groupStart[group] + static_cast<s32>(n)];
}

void PhraseWordTable_GetGroupWordText(const PhraseWordTable *table, u32 group, u32 n, String *string)
{
    PhraseWordLoader_GetText(table->loader, PhraseWordTable_GetGroupWord(table, group, n), string);
}

u32 PhraseWordTable_GetLetterCount(const PhraseWordTable *table, u32 list)
{
    return list < PHRASE_LETTER_COUNT ? static_cast<u32>(table->letterCount[list]) : 0;
}

// The result is signed so that -1 can report an empty list; count - 1 below would otherwise wrap
// around.
s32 PhraseWordTable_GetLetterWord(const PhraseWordTable *table, u32 list, u32 n)
{
    const u32 count = PhraseWordTable_GetLetterCount(table, list);
    if (count == 0) {
        return -1;
    }
    // The index is the caller's to keep below the count; past it reads the
    // last word rather than another list's.
    n = std::min(n, count - 1);
    return table->letterWords[table->letterStart[list] + static_cast<s32>(n)];
}

// Returns 0 and leaves the string untouched when the list is empty.
u32 PhraseWordTable_GetLetterWordText(const PhraseWordTable *table, u32 list, u32 n, String *string)
{
    const s32 word = PhraseWordTable_GetLetterWord(table, list, n);
    if (word < 0) {
        return 0;
    }
    PhraseWordLoader_GetText(table->loader, static_cast<u16>(word), string);
    return 1;
}

// The range check keeps ids outside the vocabulary from reading past the bit set.
u32 PhraseWordTable_IsAvailable(const PhraseWordTable *table, u16 word)
{
    if (word >= 1496) {
        return 0;
    }
    return (table->available[word / 8] >> (word % 8)) & 1;
}
