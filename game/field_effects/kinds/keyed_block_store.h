#pragma once
// A store of graphics blocks loaded by number and freed by number. It owns a
// child heap, so everything it holds goes with the heap, and a fixed table
// mapping a key (an archive member number) to a block in that heap. Entries
// are searched in table order; an entry is free while its block is null.
// The same key may be stored twice: lookups act on the first.
//
// Bounds: count blocks at once. A full table, a missing key, a heap without
// room or an unreadable member are reported and give null; nothing is
// freed or changed.
//
// Sources: keyed_block_store.cpp.
#include "zul/types.h"

struct ArchiveHandle;

struct KeyedBlockEntry {
    void *block;
    u32 key;
};

struct KeyedBlockStore {
    u32 parentHeapId;
    u32 heapId;
    u32 count;
    u32 heapSize;  // the caller's size + 16 per entry + 32
    u32 tableSize; // 16 per entry
    KeyedBlockEntry *entries;
};

// Null (reported) when the child heap or the store cannot be made.
KeyedBlockStore *KeyedBlockStore_New(u32 parentHeapId, u32 heapId, u32 size, u32 count);
// Frees every held block, the store and its child heap.
void KeyedBlockStore_Free(KeyedBlockStore *store);
void *KeyedBlockStore_Alloc(KeyedBlockStore *store, u32 key, u32 size, int fromTail);
// A block of the member's size holding the member; null for a missing,
// empty or short member (the entry stays free).
void *KeyedBlockStore_LoadMember(KeyedBlockStore *store, u32 key, ArchiveHandle *archive, u32 member, int fromTail);
void *KeyedBlockStore_Get(KeyedBlockStore *store, u32 key);
bool KeyedBlockStore_Has(const KeyedBlockStore *store, u32 key);
void KeyedBlockStore_FreeBlock(KeyedBlockStore *store, u32 key);
