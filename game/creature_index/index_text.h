#pragma once
// The creature index's texts: a species' name, category and description in
// one of the six languages the index knows (a language code chooses a text
// slot and so a message bank), the index's own bank, and the number and
// name line of the species label.
//
// Bounds: a language code outside the six is a failed check and reads the
// game's own language; a species of 494 or more outside the own language,
// or a page above 0, is a failed check and reads nothing (null).
//
// Sources: index_text.cpp.
#include "zul/types.h"

struct String;
struct Window;

inline constexpr u32 INDEX_TEXT_BANK = 697;
inline constexpr u32 INDEX_TEXT_NO_NUMBER = 100;
inline constexpr u32 INDEX_TEXT_OWN_LANGUAGE = 2;

struct IndexTextBanks {
    u32 name;     // 0 for the own language: the species name service
    u32 category;
    u32 description;
};

// The slot of a language code (6 for the own language and for a code
// outside the list) and its banks.
u32 IndexText_GetSlot(u32 language);
IndexTextBanks IndexText_GetBanks(u32 language);

String *IndexText_NewMessage(u32 entry, u32 heapId);
String *IndexText_NewSpeciesName(u32 species, u32 language, u32 heapId);
String *IndexText_NewCategory(u32 species, u32 language, u32 heapId);
String *IndexText_NewDescription(u32 species, u32 language, u32 page, u32 heapId);
void IndexText_Free(String *string);
// Button 0-4 of the languages page: codes 3, 5, 4, 7, 1; 0 past them.
u32 IndexText_GetButtonLanguage(u32 button);
// The number (3 digits, or entry 100 of the index bank for 0 and below) at
// x 22 and the name at x 49, font 2, at once.
void IndexText_PrintNumberAndName(Window *window, s32 number, u32 species, u32 heapId);
