#pragma once
// The item arrays of the menus: a fixed number of entries {text, value}
// filled front to back, ended by a terminator entry whose text slot holds a
// marker and whose value is the heap the list came from.
#include "zul/types.h"

#include <cstdint>

struct MessageLoader;
struct String;

inline constexpr uintptr_t STRING_LIST_TERMINATOR = 0xFFFFFFFF;
// What the menus give besides an entry's value, and the value of a list
// menu's header rows.
inline constexpr intptr_t MENU_NOTHING_CHOSEN = -1;
inline constexpr intptr_t MENU_CANCELLED = -2;
inline constexpr intptr_t STRING_LIST_HEADER = -3;

// One entry; a list is an array of them. A null text marks a free entry.
struct StringList {
    String *text;
    intptr_t value;
};

// Count free entries and the terminator from the head of the heap; null when
// the heap cannot supply them.
StringList *StringList_New(u32 count, u32 heapId);
bool StringList_IsTerminator(const StringList *entry);
// The first free entry and the list's heap; a full list is a failed check
// and gives null, and the add operations below then add nothing.
StringList *StringList_FindFree(StringList *list, u32 *heapId);
// A new String from the loader's heap.
void StringList_AddFromMessage(StringList *list, const MessageLoader *loader, u32 message, intptr_t value);
// A copy on the list's heap.
void StringList_AddString(StringList *list, const String *text, intptr_t value);
// Shares the other entry's text: a list holding shared texts is released
// with Heap_Free, never StringList_Free, so each text is freed once.
void StringList_AddEntry(StringList *list, const StringList *entry);
// Frees the texts up to the first free entry and marks those entries free.
void StringList_FreeStrings(StringList *list);
void StringList_Free(StringList *list);
