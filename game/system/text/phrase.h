#pragma once
// Fixed-phrase messages: a sentence names one of 20 templates of a kind and
// fills its blanks with up to two words of a fixed vocabulary. A word id's
// low 12 bits index the concatenation of eleven message banks. Sentences
// and word ids arrive from saves and link peers, so every text getter
// checks them before using them as indexes.
#include "game/system/text/string.h"
#include "zul/types.h"

struct MessageLoader;
struct SaveData;

inline constexpr u16 SENTENCE_KIND_NONE = 0xFFFF;
inline constexpr u16 PHRASE_WORD_NONE = 0xFFFF;
inline constexpr u32 SENTENCE_KIND_COUNT = 5;
inline constexpr u32 SENTENCE_TEMPLATE_COUNT = 20;
inline constexpr u32 SENTENCE_WORD_COUNT = 2;
inline constexpr u32 PHRASE_WORD_BANK_COUNT = 11;
inline constexpr u32 PHRASE_WORD_COUNT = 1495;
inline constexpr u32 PHRASE_WORD_ID_MASK = 0xFFF;
inline constexpr u32 PHRASE_EXTRA_WORD_FIRST = 1440;
inline constexpr u32 PHRASE_EXTRA_WORD_COUNT = 32;
inline constexpr u32 PHRASE_PRESET_COUNT = 4;
inline constexpr u32 PRELOADED_TEXT_COUNT = 29;

// Stored in save blocks and link messages as is.
struct Sentence {
    u16 kind; // 0-4, SENTENCE_KIND_NONE when unset
    u16 templateId;
    u16 words[SENTENCE_WORD_COUNT];
};
static_assert(sizeof(Sentence) == 8);

// Save block 34.
struct PhraseUnlocks {
    u32 greetings;
    u32 extraWords;
};
static_assert(sizeof(PhraseUnlocks) == 8);

struct PhraseWordLoader {
    u32 heapId;
    MessageLoader *banks[PHRASE_WORD_BANK_COUNT];
};

struct PassphraseList {
    u32 *words;
    u32 count;
};

struct PreloadedTexts {
    MessageLoader *loader;
    String *strings[PRELOADED_TEXT_COUNT];
};

void Sentence_Init(Sentence *sentence, u32 kind);
void Sentence_InitDefault(Sentence *sentence);
void Sentence_Clear(Sentence *sentence);
void Sentence_InitPreset(Sentence *sentence, u32 n);
int Sentence_IsSet(const Sentence *sentence);
// 1 when the sentence is set with a kind of 0-4, a template below 20 and
// each word empty or one of the 1,495 words: the check for a sentence that
// comes from a save or a peer.
int Sentence_IsValid(const Sentence *sentence);
u16 Sentence_GetKind(const Sentence *sentence);
u16 Sentence_GetTemplateId(const Sentence *sentence);
u16 Sentence_GetWord(const Sentence *sentence, u32 slot);
void Sentence_SetKindAndTemplate(Sentence *sentence, u32 kind, u32 templateId);
void Sentence_SetWord(Sentence *sentence, u32 slot, u16 word);
u32 Sentence_GetTemplateCount(u32 kind);
u32 Sentence_CountTemplateWords(u32 kind, u32 templateId);
int Sentence_IsComplete(const Sentence *sentence);
void Sentence_ClearUnusedWords(Sentence *sentence);
int Sentence_Equals(const Sentence *a, const Sentence *b);
void Sentence_Copy(Sentence *destination, const Sentence *source);
// The finished text; an invalid sentence gives an empty string.
String *Sentence_NewString(const Sentence *sentence, u32 heapId);
String *Sentence_NewTemplateString(const Sentence *sentence, u32 heapId);

// -1 when the bank is not one of the eleven.
s32 PhraseWord_FromBankEntry(u32 bank, u32 entry);
// 1, or 0 (outputs untouched) when the low 12 bits are 1,495 or more.
int PhraseWord_ToBankEntry(u16 wordId, u32 *bankIndex, u32 *entry);
u16 PhraseWord_FromExtraIndex(u32 n);
// PHRASE_WORD_NONE or an unknown word clears the string.
void PhraseWord_GetText(u16 wordId, String *string);
PhraseWordLoader *PhraseWordLoader_New(u32 heapId);
void PhraseWordLoader_Free(PhraseWordLoader *loader);
void PhraseWordLoader_GetText(const PhraseWordLoader *loader, u16 wordId, String *string);

// The save block's init and size functions (the block table's row 34).
void PhraseUnlocks_Init(void *block);
u32 PhraseUnlocks_GetBlockSize();
// The block after its CRC check (a mismatch is a failed check only).
PhraseUnlocks *SaveData_GetPhraseUnlocks(SaveData *saveData);
int PhraseUnlocks_IsGreetingSet(const PhraseUnlocks *unlocks, u32 n);
void PhraseUnlocks_SetGreeting(PhraseUnlocks *unlocks, u32 n);
int PhraseUnlocks_IsExtraWordUnlocked(const PhraseUnlocks *unlocks, u32 n);
int PhraseUnlocks_AllExtraWordsUnlocked(const PhraseUnlocks *unlocks);
// The index 0-31 of the word unlocked, or 32 when all already were.
u32 PhraseUnlocks_UnlockRandomWord(PhraseUnlocks *unlocks);

PassphraseList *PassphraseList_New(u32 heapId);
void PassphraseList_Free(PassphraseList *list);
u32 PassphraseList_GetCount(const PassphraseList *list);
s32 PassphraseList_GetWord(const PassphraseList *list, u32 n);
s32 PassphraseList_FindWord(const PassphraseList *list, u16 word);

PreloadedTexts *PreloadedTexts_New(u32 heapId);
void PreloadedTexts_Free(PreloadedTexts *texts);
const String *PreloadedTexts_Get(const PreloadedTexts *texts, u32 n);
