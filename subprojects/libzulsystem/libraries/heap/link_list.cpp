/*
 * Keeps doubly linked lists whose links live inside the member objects, so nothing here allocates
 * memory. Heads, tails and links hold the start of an object, and linkOffset turns that into the
 * address of its link. Null marks either end of the chain, and an empty list has a null head and
 * tail. Insert passes its end cases to Append and Prepend, so its own code runs with a neighbour
 * on both sides.
 */
#include "heap/link_list.h"

namespace {

// With linkOffset 8, an object at 0x1000 has its link at 0x1008. Const is cast away so that the
// reading and the editing calls can share this lookup.
ListLink *LinkOf(const LinkList *list, const void *object)
{
    return reinterpret_cast<ListLink *>(const_cast<u8 *>(static_cast<const u8 *>(object)) + list->linkOffset);
}

void SetOnlyMember(LinkList *list, void *object)
{
    ListLink *link = LinkOf(list, object);
    link->previous = nullptr;
    link->next = nullptr;
    list->head = object;
    list->tail = object;
    list->count++;
}

} // namespace

void LinkList_Init(LinkList *list, u16 linkOffset)
{
    list->head = nullptr;
    list->tail = nullptr;
    list->count = 0;
    list->linkOffset = linkOffset;
}

void LinkList_Append(LinkList *list, void *object)
{
    if (list->head == nullptr) {
        SetOnlyMember(list, object);
        return;
    }
    ListLink *link = LinkOf(list, object);
    link->previous = list->tail;
    link->next = nullptr;
    LinkOf(list, list->tail)->next = object;
    list->tail = object;
    list->count++;
}

void LinkList_Prepend(LinkList *list, void *object)
{
    if (list->head == nullptr) {
        SetOnlyMember(list, object);
        return;
    }
    ListLink *link = LinkOf(list, object);
    link->previous = nullptr;
    link->next = list->head;
    LinkOf(list, list->head)->previous = object;
    list->head = object;
    list->count++;
}

void LinkList_Insert(LinkList *list, void *before, void *object)
{
    if (before == nullptr) {
        LinkList_Append(list, object);
        return;
    }
    if (before == list->head) {
        LinkList_Prepend(list, object);
        return;
    }
    ListLink *link = LinkOf(list, object);
    ListLink *beforeLink = LinkOf(list, before);
    void *previous = beforeLink->previous;
    link->previous = previous;
    link->next = before;
    LinkOf(list, previous)->next = object;
    beforeLink->previous = object;
    list->count++;
}

// The object must be a member of this list: a null previous is taken to mean that it is the head.
// A loop that removes while walking has to fetch the next member first, because the link is
// cleared here.
void LinkList_Remove(LinkList *list, void *object)
{
    ListLink *link = LinkOf(list, object);
    if (link->previous == nullptr) {
        list->head = link->next;
    } else {
        LinkOf(list, link->previous)->next = link->next;
    }
    if (link->next == nullptr) {
        list->tail = link->previous;
    } else {
        LinkOf(list, link->next)->previous = link->previous;
    }
    link->previous = nullptr;
    link->next = nullptr;
    list->count--;
}

void *LinkList_GetNext(const LinkList *list, const void *object)
{
    if (object == nullptr) {
        return list->head;
    }
    return LinkOf(list, object)->next;
}

void *LinkList_GetPrev(const LinkList *list, const void *object)
{
    if (object == nullptr) {
        return list->tail;
    }
    return LinkOf(list, object)->previous;
}

void *LinkList_GetNth(const LinkList *list, u16 index)
{
    void *object = nullptr;
    // Index 0 takes one step, from null to the head. The counter is wider than index, since a
    // 16-bit one would wrap at index 65535 and never end the loop.
    for (u32 step = 0; step <= index; step++) {
        object = LinkList_GetNext(list, object);
        if (object == nullptr) {
            return nullptr;
        }
    }
    return object;
}
