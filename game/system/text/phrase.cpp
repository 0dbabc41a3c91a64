/*
 * Builds and checks fixed-phrase sentences and turns them into text, and keeps the related unlock
 * flags, passphrase list and preloaded strings. A sentence's kind picks a template bank and its
 * template id an entry there; its word ids are mapped through one table of word banks, which both
 * directions of the conversion walk in order. Sentence_NewString checks the sentence, puts its
 * words into a string template and has the message loader format the result. Changes to the unlock
 * flags refresh the save block's CRC when they are made in the save itself. Functions with New in
 * their name hand the caller an object to free.
 */
#include "game/system/text/phrase.h"

#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string_template.h"

#include <cstring>

namespace {

constexpr u32 kSaveBlockPhraseUnlocks = 34;
constexpr u32 kOwnGreetingBit = 1;
constexpr u32 kTemplateWordSlots = 2;

struct WordBank {
    u16 bank;
    u16 count;
};

// The order fixes the word ids, since a bank's first id is the sum of the counts before it: 412
// holds 0 to 495, 648 holds 496 to 963, and 444 holds 1440 to 1471. The counts add up to
// PHRASE_WORD_COUNT. Moving a row or changing a count would give stored sentences other words.
constexpr WordBank kPhraseWordBanks[PHRASE_WORD_BANK_COUNT] = {
    { 412, 496 }, { 648, 468 }, { 624, 18 }, { 611, 124 }, { 439, 38 }, { 440, 38 },
    { 441, 107 }, { 442, 104 }, { 443, 47 }, { 444, 32 }, { 445, 23 },
};

// Indexed by sentence kind, so a kind must be checked against SENTENCE_KIND_COUNT before it is
// used here.
constexpr u16 kTemplateBanks[SENTENCE_KIND_COUNT] = { 448, 450, 446, 447, 449 };

// The word is kept as bank and entry and becomes a word id when the preset is used: bank 439,
// entry 7 is 1106 + 7 = 1113.
struct PresetSentence {
    u16 kind;
    u16 templateId;
    u16 wordBank;
    u16 wordEntry;
};

constexpr PresetSentence kPresetSentences[PHRASE_PRESET_COUNT] = {
    { 0, 0, 439, 7 },
    { 1, 0, 439, 33 },
    { 2, 0, 443, 10 },
    { 1, 4, 439, 1 },
};

constexpr u16 kDefaultKind = 4;
constexpr u16 kDefaultTemplate = 5;

constexpr u32 kPreloadedTextsBank = 465;
constexpr u32 kPreloadedTextCapacity = 22;
constexpr u32 kPassphraseMember = 0;

bool IsValidWord(u16 word)
{
    // The empty word needs its own test, because its low 12 bits are 4095 and would fail the range
    // check. The upper four bits of other ids are ignored.
    return word == PHRASE_WORD_NONE || (word & PHRASE_WORD_ID_MASK) < PHRASE_WORD_COUNT;
}

bool IsValidTemplate(u32 kind, u32 templateId)
{
    return kind < SENTENCE_KIND_COUNT && templateId < SENTENCE_TEMPLATE_COUNT;
}

// The save's block has its CRC word behind it; any other copy has none.
void UpdateCrcOfSaveBlock(const PhraseUnlocks *unlocks)
{
    SaveData *save = SaveData_Get();
    // The addresses are compared, not the contents, so changing a detached copy leaves the save's
    // CRC alone.
    if (save != nullptr && SaveData_GetBlock(save, kSaveBlockPhraseUnlocks) == unlocks) {
        SaveData_UpdateBlockCrc(kSaveBlockPhraseUnlocks);
    }
}

String *NewEmptyString(u32 heapId)
{
    // String_New refuses a capacity of 0, so 1 is the smallest. It leaves no room for
    // String_AppendChar to add a code.
    return String_New(1, heapId);
}

} // namespace

void Sentence_Init(Sentence *sentence, u32 kind)
{
    sentence->kind = static_cast<u16>(kind);
    sentence->templateId = 0;
    sentence->words[0] = PHRASE_WORD_NONE;
    sentence->words[1] = PHRASE_WORD_NONE;
}

void Sentence_InitDefault(Sentence *sentence)
{
    Sentence_Init(sentence, kDefaultKind);
    sentence->templateId = kDefaultTemplate;
}

void Sentence_Clear(Sentence *sentence)
{
    // The template id keeps its old value, so two cleared sentences can still differ in
    // Sentence_Equals.
    sentence->kind = SENTENCE_KIND_NONE;
    sentence->words[0] = PHRASE_WORD_NONE;
    sentence->words[1] = PHRASE_WORD_NONE;
}

// An n outside the table leaves the sentence untouched.
void Sentence_InitPreset(Sentence *sentence, u32 n)
{
    if (n >= PHRASE_PRESET_COUNT) {
        Debug_AssertFailed();
        return;
    }
    const PresetSentence &preset = kPresetSentences[n];
    sentence->kind = preset.kind;
    sentence->templateId = preset.templateId;
    sentence->words[0] = static_cast<u16>(PhraseWord_FromBankEntry(preset.wordBank, preset.wordEntry));
    sentence->words[1] = PHRASE_WORD_NONE;
}

int Sentence_IsSet(const Sentence *sentence)
{
    return sentence->kind != SENTENCE_KIND_NONE;
}

int Sentence_IsValid(const Sentence *sentence)
{
    return sentence != nullptr && IsValidTemplate(sentence->kind, sentence->templateId)
        && IsValidWord(sentence->words[0]) && IsValidWord(sentence->words[1]);
}

u16 Sentence_GetKind(const Sentence *sentence)
{
    return sentence->kind;
}

u16 Sentence_GetTemplateId(const Sentence *sentence)
{
    return sentence->templateId;
}

u16 Sentence_GetWord(const Sentence *sentence, u32 slot)
{
    if (slot >= SENTENCE_WORD_COUNT) {
        Debug_AssertFailed();
        return PHRASE_WORD_NONE;
    }
    return sentence->words[slot];
}

void Sentence_SetKindAndTemplate(Sentence *sentence, u32 kind, u32 templateId)
{
    if (kind >= SENTENCE_KIND_COUNT) {
        Debug_AssertFailed();
    }
    sentence->kind = static_cast<u16>(kind);
    // The words are kept. Sentence_ClearUnusedWords can then drop those that the new template has
    // no blank for.
    sentence->templateId = static_cast<u16>(templateId);
}

void Sentence_SetWord(Sentence *sentence, u32 slot, u16 word)
{
    if (slot >= SENTENCE_WORD_COUNT) {
        Debug_AssertFailed();
        return;
    }
    sentence->words[slot] = word;
}

u32 Sentence_GetTemplateCount(u32 kind)
{
    return kind < SENTENCE_KIND_COUNT ? SENTENCE_TEMPLATE_COUNT : 0;
}

// Counts the blanks by loading the template text and walking its control sequences. Each call
// loads and frees a string on the system heap, so a caller in a loop should keep the result. A
// text that can't be loaded counts as 0.
u32 Sentence_CountTemplateWords(u32 kind, u32 templateId)
{
    if (!IsValidTemplate(kind, templateId)) {
        Debug_AssertFailed();
        return 0;
    }
    String *text = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, kTemplateBanks[kind], templateId, HEAP_ID_SYSTEM);
    if (text == nullptr) {
        return 0;
    }
    u32 count = 0;
    const u16 *p = String_GetChars(text);
    const u16 *end = p + String_GetLength(text);
    while (p < end) {
        if (*p != CHAR_CONTROL) {
            p++;
            continue;
        }
        // A control sequence is stepped over whole, so that its arguments are not read as text. A
        // span of 0 means it runs past the end of the string, and the count stops there because p
        // could not move on.
        u32 span = TextControl_GetSpan(p, end);
        if (span == 0) {
            break;
        }
        if (TextControl_IsPlaceholder(p)) {
            count++;
        }
        p += span;
    }
    String_Free(text);
    return count;
}

int Sentence_IsComplete(const Sentence *sentence)
{
    u32 count = Sentence_CountTemplateWords(sentence->kind, sentence->templateId);
    // The second bound keeps the index inside words when a template has more than two
    // placeholders. A count of 0 asks for no words and gives 1.
    for (u32 i = 0; i < count && i < SENTENCE_WORD_COUNT; i++) {
        if (sentence->words[i] == PHRASE_WORD_NONE) {
            return 0;
        }
    }
    return 1;
}

void Sentence_ClearUnusedWords(Sentence *sentence)
{
    u32 count = Sentence_CountTemplateWords(sentence->kind, sentence->templateId);
    // With one blank the second word is cleared, with none both are. Sentences that read the same
    // then also compare equal if kind, template and used words match.
    for (u32 i = count; i < SENTENCE_WORD_COUNT; i++) {
        sentence->words[i] = PHRASE_WORD_NONE;
    }
}

int Sentence_Equals(const Sentence *a, const Sentence *b)
{
    return a->kind == b->kind && a->templateId == b->templateId && a->words[0] == b->words[0]
        && a->words[1] == b->words[1];
}

void Sentence_Copy(Sentence *destination, const Sentence *source)
{
    *destination = *source;
}

String *Sentence_NewString(const Sentence *sentence, u32 heapId)
{
    // This check must come first, as the kind indexes kTemplateBanks below. An invalid sentence
    // gives an empty string, while a failed allocation of the string template or loader gives
    // null, so callers must handle both.
    if (!Sentence_IsValid(sentence)) {
        Debug_AssertFailed();
        return NewEmptyString(heapId);
    }
    StringTemplate *stringTemplate = StringTemplate_New(heapId);
    if (stringTemplate == nullptr) {
        return nullptr;
    }
    // Filling stops at the first empty word, so a second word behind an empty first one is not
    // used.
    for (u32 i = 0; i < kTemplateWordSlots && sentence->words[i] != PHRASE_WORD_NONE; i++) {
        StringTemplate_SetPhraseWord(stringTemplate, i, sentence->words[i]);
    }
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, kTemplateBanks[sentence->kind], heapId);
    String *text = nullptr;
    if (loader != nullptr) {
        text = MessageLoader_GetNewFormattedString(stringTemplate, loader, sentence->templateId, heapId);
        MessageLoader_Free(loader);
    }
    StringTemplate_Free(stringTemplate);
    return text;
}

// Gives the template text without filling its blanks. The words play no part, so only kind and
// template are checked.
String *Sentence_NewTemplateString(const Sentence *sentence, u32 heapId)
{
    if (sentence == nullptr || !IsValidTemplate(sentence->kind, sentence->templateId)) {
        Debug_AssertFailed();
        return NewEmptyString(heapId);
    }
    return MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, kTemplateBanks[sentence->kind], sentence->templateId, heapId);
}

// The entry is not compared with the bank's count, so the caller must keep it in range: entry 38
// of bank 439 would give 1144, the first word of bank 440.
s32 PhraseWord_FromBankEntry(u32 bank, u32 entry)
{
    u32 first = 0;
    for (const WordBank &wordBank : kPhraseWordBanks) {
        if (wordBank.bank == bank) {
            return static_cast<s32>(first + entry);
        }
        first += wordBank.count;
    }
    return -1;
}

// Walks the banks until the index falls below the end of one. For 1113 the first four banks end at
// 1106, so the result is bank index 4 and entry 7. The index is a row of kPhraseWordBanks, not a
// message bank number.
int PhraseWord_ToBankEntry(u16 wordId, u32 *bankIndex, u32 *entry)
{
    u32 index = wordId & PHRASE_WORD_ID_MASK;
    u32 first = 0;
    for (u32 i = 0; i < PHRASE_WORD_BANK_COUNT; i++) {
        if (index < first + kPhraseWordBanks[i].count) {
            *bankIndex = i;
            *entry = index - first;
            return 1;
        }
        first += kPhraseWordBanks[i].count;
    }
    return 0;
}

u16 PhraseWord_FromExtraIndex(u32 n)
{
    // The extra words are the whole of bank 444: n from 0 to 31 gives ids 1440 to 1471.
    return static_cast<u16>(PHRASE_EXTRA_WORD_FIRST + n);
}

void PhraseWord_GetText(u16 wordId, String *string)
{
    u32 bankIndex = 0;
    u32 entry = 0;
    if (wordId == PHRASE_WORD_NONE || !PhraseWord_ToBankEntry(wordId, &bankIndex, &entry)) {
        String_Clear(string);
        return;
    }
    MessageLoader_GetStringById(ARCHIVE_ID_MESSAGES, kPhraseWordBanks[bankIndex].bank, entry, HEAP_ID_SYSTEM, string);
}

// Opens a loader for each word bank, for callers that read many words. PhraseWordLoader_GetText
// tolerates a bank that came back null and clears the string for its words.
PhraseWordLoader *PhraseWordLoader_New(u32 heapId)
{
    auto *loader = static_cast<PhraseWordLoader *>(Heap_AllocFromHead(heapId, sizeof(PhraseWordLoader)));
    if (loader == nullptr) {
        return nullptr;
    }
    loader->heapId = heapId;
    for (u32 i = 0; i < PHRASE_WORD_BANK_COUNT; i++) {
        loader->banks[i] = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, kPhraseWordBanks[i].bank, heapId);
    }
    return loader;
}

void PhraseWordLoader_Free(PhraseWordLoader *loader)
{
    if (loader == nullptr) {
        return;
    }
    for (MessageLoader *bank : loader->banks) {
        MessageLoader_Free(bank);
    }
    Heap_Free(loader);
}

void PhraseWordLoader_GetText(const PhraseWordLoader *loader, u16 wordId, String *string)
{
    u32 bankIndex = 0;
    u32 entry = 0;
    if (loader == nullptr || wordId == PHRASE_WORD_NONE || !PhraseWord_ToBankEntry(wordId, &bankIndex, &entry)
        || loader->banks[bankIndex] == nullptr) {
        String_Clear(string);
        return;
    }
    MessageLoader_GetString(loader->banks[bankIndex], entry, string);
}

void PhraseUnlocks_Init(void *block)
{
    auto *unlocks = static_cast<PhraseUnlocks *>(block);
    // A new block starts with one greeting set, bit 1, which makes the field 2.
    unlocks->greetings = 1u << kOwnGreetingBit;
    unlocks->extraWords = 0;
    UpdateCrcOfSaveBlock(unlocks);
}

u32 PhraseUnlocks_GetBlockSize()
{
    return sizeof(PhraseUnlocks);
}

PhraseUnlocks *SaveData_GetPhraseUnlocks(SaveData *saveData)
{
    SaveData_CheckBlockCrc(kSaveBlockPhraseUnlocks);
    return static_cast<PhraseUnlocks *>(SaveData_GetBlock(saveData, kSaveBlockPhraseUnlocks));
}

int PhraseUnlocks_IsGreetingSet(const PhraseUnlocks *unlocks, u32 n)
{
    // The range test comes before the shift, since shifting a 32-bit value by 32 or more is
    // undefined in C++.
    return n < 32 && (unlocks->greetings >> n) & 1;
}

void PhraseUnlocks_SetGreeting(PhraseUnlocks *unlocks, u32 n)
{
    if (n >= 32) {
        Debug_AssertFailed();
        return;
    }
    unlocks->greetings |= 1u << n;
    // The CRC must follow the change, or the block would fail its next check.
    UpdateCrcOfSaveBlock(unlocks);
}

int PhraseUnlocks_IsExtraWordUnlocked(const PhraseUnlocks *unlocks, u32 n)
{
    return n < PHRASE_EXTRA_WORD_COUNT && (unlocks->extraWords >> n) & 1;
}

int PhraseUnlocks_AllExtraWordsUnlocked(const PhraseUnlocks *unlocks)
{
    // The 32 extra words fill the field exactly, so all unlocked means all bits set.
    return unlocks->extraWords == 0xFFFFFFFF;
}

// Counts the locked words, draws a number below that count and unlocks the locked word at that
// position. With words 0 and 2 unlocked, 30 are left; a pick of 1 passes word 1, skips word 2 and
// unlocks word 3.
u32 PhraseUnlocks_UnlockRandomWord(PhraseUnlocks *unlocks)
{
    u32 clear = 0;
    for (u32 n = 0; n < PHRASE_EXTRA_WORD_COUNT; n++) {
        clear += ((unlocks->extraWords >> n) & 1) == 0;
    }
    u32 unlocked = PHRASE_EXTRA_WORD_COUNT;
    // Without this test a full set would divide by zero in the line below.
    if (clear != 0) {
        u32 pick = Random_Next() % clear;
        for (u32 n = 0; n < PHRASE_EXTRA_WORD_COUNT; n++) {
            if ((unlocks->extraWords >> n) & 1) {
                continue;
            }
            if (pick-- == 0) {
                unlocks->extraWords |= 1u << n;
                unlocked = n;
                break;
            }
        }
    }
    UpdateCrcOfSaveBlock(unlocks);
    return unlocked;
}

PassphraseList *PassphraseList_New(u32 heapId)
{
    auto *list = static_cast<PassphraseList *>(Heap_AllocFromHead(heapId, sizeof(PassphraseList)));
    if (list == nullptr) {
        return nullptr;
    }
    u32 size = Archive_GetMemberSizeById(ARCHIVE_ID_PASSPHRASES, kPassphraseMember);
    list->words = size >= sizeof(u32)
        ? static_cast<u32 *>(Archive_LoadMemberById(ARCHIVE_ID_PASSPHRASES, kPassphraseMember, heapId))
        : nullptr;
    // Leftover bytes are dropped, so 10 bytes give 2 words. A file that is too short or fails to
    // load gives a count of 0, which keeps the getters away from the null pointer.
    list->count = list->words != nullptr ? size / sizeof(u32) : 0;
    return list;
}

void PassphraseList_Free(PassphraseList *list)
{
    if (list == nullptr) {
        return;
    }
    if (list->words != nullptr) {
        Heap_Free(list->words);
    }
    Heap_Free(list);
}

u32 PassphraseList_GetCount(const PassphraseList *list)
{
    return list->count;
}

s32 PassphraseList_GetWord(const PassphraseList *list, u32 n)
{
    return n < list->count ? static_cast<s32>(list->words[n]) : -1;
}

s32 PassphraseList_FindWord(const PassphraseList *list, u16 word)
{
    for (u32 n = 0; n < list->count; n++) {
        // The stored words are compared as full 32-bit values, and the first match wins.
        if (list->words[n] == word) {
            return static_cast<s32>(n);
        }
    }
    return -1;
}

PreloadedTexts *PreloadedTexts_New(u32 heapId)
{
    auto *texts = static_cast<PreloadedTexts *>(Heap_AllocFromHead(heapId, sizeof(PreloadedTexts)));
    if (texts == nullptr) {
        return nullptr;
    }
    std::memset(texts, 0, sizeof *texts);
    texts->loader = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kPreloadedTextsBank, heapId);
    for (u32 n = 0; n < PRELOADED_TEXT_COUNT; n++) {
        texts->strings[n] = String_New(kPreloadedTextCapacity, heapId);
        // Without a loader the strings stay empty but still exist.
        if (texts->strings[n] != nullptr && texts->loader != nullptr) {
            MessageLoader_GetString(texts->loader, n, texts->strings[n]);
        }
    }
    return texts;
}

void PreloadedTexts_Free(PreloadedTexts *texts)
{
    if (texts == nullptr) {
        return;
    }
    // Frees in the reverse order of creation. Null entries are skipped because String_Free asserts
    // on them.
    for (u32 n = PRELOADED_TEXT_COUNT; n-- > 0;) {
        if (texts->strings[n] != nullptr) {
            String_Free(texts->strings[n]);
        }
    }
    MessageLoader_Free(texts->loader);
    Heap_Free(texts);
}

const String *PreloadedTexts_Get(const PreloadedTexts *texts, u32 n)
{
    if (n >= PRELOADED_TEXT_COUNT) {
        Debug_AssertFailed();
        return nullptr;
    }
    // The string still belongs to texts and must not be used after PreloadedTexts_Free. It is null
    // if its allocation failed.
    return texts->strings[n];
}
