#pragma once
// The phrase words the player may choose, built once when the phrase input
// opens: 12 word groups and 27 initial-letter lists (A-Z and one for the
// rest), both holding exactly the words the filters let through (creatures
// seen, the game cleared, greetings and extra words unlocked), each word
// once. The group sources are their banks' entries in character-code order
// of their texts (creature names and bank 648 split at M), the letter lists
// every group word by its initial in the same order; four words that read
// the same in two banks are one alternative entry, listed as the first of
// the two that is available.
#include "game/system/text/phrase.h"
#include "zul/types.h"

struct PhraseInputArgs;
struct String;

inline constexpr u32 PHRASE_GROUP_COUNT = 12;
inline constexpr u32 PHRASE_LETTER_COUNT = 27;
inline constexpr u32 PHRASE_LETTER_OTHER = 26;

struct PhraseWordTable {
    const PhraseInputArgs *args;
    PhraseWordLoader *loader;
    s32 groupCount[PHRASE_GROUP_COUNT];
    s32 groupStart[PHRASE_GROUP_COUNT];
    u16 groupWords[1496];
    s32 letterCount[PHRASE_LETTER_COUNT];
    s32 letterStart[PHRASE_LETTER_COUNT];
    u16 letterWords[1495];
    u8 available[187];
};

// Null when the heap has no room.
PhraseWordTable *PhraseWordTable_New(u32 heapId, const PhraseInputArgs *args);
void PhraseWordTable_Free(PhraseWordTable *table);
// A group or list number out of range counts as empty.
u32 PhraseWordTable_GetGroupCount(const PhraseWordTable *table, u32 group);
u16 PhraseWordTable_GetGroupWord(const PhraseWordTable *table, u32 group, u32 n);
void PhraseWordTable_GetGroupWordText(const PhraseWordTable *table, u32 group, u32 n, String *string);
u32 PhraseWordTable_GetLetterCount(const PhraseWordTable *table, u32 list);
// -1 for an empty list.
s32 PhraseWordTable_GetLetterWord(const PhraseWordTable *table, u32 list, u32 n);
// 0, the string untouched, for an empty list.
u32 PhraseWordTable_GetLetterWordText(const PhraseWordTable *table, u32 list, u32 n, String *string);
u32 PhraseWordTable_IsAvailable(const PhraseWordTable *table, u16 word);
// The letter list of a text: 0-25 by its first letter (either case), 26 for
// anything else.
u32 PhraseWord_GetLetterList(const String *text);
