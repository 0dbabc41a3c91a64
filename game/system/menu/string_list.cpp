/*
 * Builds and fills menu item arrays whose length is known only from where the terminator stands.
 * Each add takes the first entry with a null text, so items keep the order they were added in. The
 * terminator also carries the heap id, which copying a string needs.
 */
#include "game/system/menu/string_list.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"

StringList *StringList_New(u32 count, u32 heapId)
{
    // One entry more than asked for: count 3 gives items 0 to 2 and the terminator at index 3.
    auto *list = static_cast<StringList *>(Heap_AllocFromHead(heapId, (count + 1) * sizeof(StringList)));
    if (list == nullptr) {
        return nullptr;
    }
    for (u32 i = 0; i < count; i++) {
        list[i] = StringList { nullptr, 0 };
    }
    list[count].text = reinterpret_cast<String *>(STRING_LIST_TERMINATOR);
    list[count].value = static_cast<intptr_t>(heapId);
    return list;
}

bool StringList_IsTerminator(const StringList *entry)
{
    return reinterpret_cast<uintptr_t>(entry->text) == STRING_LIST_TERMINATOR;
}

StringList *StringList_FindFree(StringList *list, u32 *heapId)
{
    if (list == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    StringList *free = nullptr;
    StringList *entry = list;
    // The walk goes on past the first free entry because the heap id is read from the terminator.
    for (; !StringList_IsTerminator(entry); entry++) {
        if (free == nullptr && entry->text == nullptr) {
            free = entry;
        }
    }
    *heapId = static_cast<u32>(entry->value);
    if (free == nullptr) {
        Debug_AssertFailed();
    }
    return free;
}

void StringList_AddFromMessage(StringList *list, const MessageLoader *loader, u32 message, intptr_t value)
{
    u32 heapId = 0;
    StringList *entry = StringList_FindFree(list, &heapId);
    if (entry != nullptr) {
        // If this gives null, the entry still counts as free and the next add overwrites it.
        entry->text = MessageLoader_GetNewString(loader, message);
        entry->value = value;
    }
}

void StringList_AddString(StringList *list, const String *text, intptr_t value)
{
    u32 heapId = 0;
    StringList *entry = StringList_FindFree(list, &heapId);
    if (entry != nullptr) {
        entry->text = String_Clone(text, heapId);
        entry->value = value;
    }
}

void StringList_AddEntry(StringList *list, const StringList *other)
{
    u32 heapId = 0;
    StringList *entry = StringList_FindFree(list, &heapId);
    if (entry != nullptr) {
        entry->text = other->text;
        entry->value = other->value;
    }
}

void StringList_FreeStrings(StringList *list)
{
    if (list == nullptr) {
        return;
    }
    // Relies on front-to-back filling: a text behind a gap would not be reached.
    for (StringList *entry = list; !StringList_IsTerminator(entry) && entry->text != nullptr; entry++) {
        String_Free(entry->text);
        entry->text = nullptr;
    }
}

void StringList_Free(StringList *list)
{
    if (list != nullptr) {
        StringList_FreeStrings(list);
        Heap_Free(list);
    }
}
