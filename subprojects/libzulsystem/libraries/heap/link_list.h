#pragma once
// Intrusive doubly linked list: each member object keeps a ListLink at a
// fixed offset, and the list addresses members by their own start.
#include "zul/types.h"

// Heap bookkeeping keeps lists inside managed memory, which is only 4-byte
// aligned, so these records ask for no more than that.
#pragma pack(push, 4)
struct ListLink {
    void *previous;
    void *next;
};

struct LinkList {
    void *head;
    void *tail;
    u16 count;
    u16 linkOffset;
};
#pragma pack(pop)

void LinkList_Init(LinkList *list, u16 linkOffset);
void LinkList_Append(LinkList *list, void *object);
void LinkList_Prepend(LinkList *list, void *object);
// A null before-object appends.
void LinkList_Insert(LinkList *list, void *before, void *object);
void LinkList_Remove(LinkList *list, void *object);
// The next member after object; the head for a null object.
void *LinkList_GetNext(const LinkList *list, const void *object);
// The member before object; the tail for a null object.
void *LinkList_GetPrev(const LinkList *list, const void *object);
// The index-th member from the head, or null past the end.
void *LinkList_GetNth(const LinkList *list, u16 index);
