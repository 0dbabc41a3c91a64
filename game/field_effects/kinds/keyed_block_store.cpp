/*
 * Builds a store inside a child heap of its own, with the entry table directly behind the header
 * in a single allocation. A block's pointer doubles as the entry's in-use mark, so storing sets it
 * last and freeing clears it. Loading a member goes through the plain allocation and gives the
 * entry back if the read falls short.
 */
#include "game/field_effects/kinds/keyed_block_store.h"

#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

static_assert(sizeof(KeyedBlockEntry) == 16);
static_assert(sizeof(KeyedBlockStore) == 32);

namespace {

// Keeps the table's size within 32 bits: 0x00FFFFFF entries of 16 bytes are 0x0FFFFFF0.
constexpr u32 kMaxEntries = 0x00FFFFFF;

KeyedBlockEntry *FindUsed(const KeyedBlockStore *store, u32 key)
{
    for (u32 n = 0; n < store->count; n++) {
        KeyedBlockEntry *entry = &store->entries[n];
        if (entry->block != nullptr && entry->key == key) {
            return entry;
        }
    }
    return nullptr;
}

KeyedBlockEntry *FindFree(const KeyedBlockStore *store)
{
    for (u32 n = 0; n < store->count; n++) {
        if (store->entries[n].block == nullptr) {
            return &store->entries[n];
        }
    }
    return nullptr;
}

} // namespace

KeyedBlockStore *KeyedBlockStore_New(u32 parentHeapId, u32 heapId, u32 size, u32 count)
{
    // The count is tested first, so the subtraction for the size limit cannot wrap below zero.
    if (count > kMaxEntries || size > 0x7FFFFFFF - sizeof(KeyedBlockEntry) * count - sizeof(KeyedBlockStore)) {
        Debug_AssertFailed();
        return nullptr;
    }
    u32 tableSize = static_cast<u32>(sizeof(KeyedBlockEntry) * count);
    u32 heapSize = size + tableSize + static_cast<u32>(sizeof(KeyedBlockStore));
    if (Heap_Create(parentHeapId, heapId, heapSize) == 0) {
        Debug_AssertFailed();
        return nullptr;
    }
    u32 storeSize = static_cast<u32>(sizeof(KeyedBlockStore)) + tableSize;
    auto *store = static_cast<KeyedBlockStore *>(Heap_AllocFromHead(heapId, storeSize));
    if (store == nullptr) {
        Debug_AssertFailed();
        Heap_Destroy(heapId);
        return nullptr;
    }
    std::memset(store, 0, storeSize);
    store->parentHeapId = parentHeapId;
    store->heapId = heapId;
    store->count = count;
    store->heapSize = heapSize;
    store->tableSize = tableSize;
    // The table starts right after the 32-byte header, so freeing the store frees it too.
    store->entries = reinterpret_cast<KeyedBlockEntry *>(store + 1);
    return store;
}

void KeyedBlockStore_Free(KeyedBlockStore *store)
{
    if (store == nullptr) {
        Debug_AssertFailed();
        return;
    }
    for (u32 n = 0; n < store->count; n++) {
        KeyedBlockEntry *entry = &store->entries[n];
        if (entry->block != nullptr) {
            Heap_Free(entry->block);
            entry->block = nullptr;
        }
    }
    // The store lies in the heap it describes, so the id is copied out before the store is freed.
    u32 heapId = store->heapId;
    Heap_Free(store);
    Heap_Destroy(heapId);
}

void *KeyedBlockStore_Alloc(KeyedBlockStore *store, u32 key, u32 size, int fromTail)
{
    if (store == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // A free entry is sought before any memory is taken, so a full table leaves no block behind
    // without an owner.
    KeyedBlockEntry *entry = FindFree(store);
    if (entry == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    void *block = fromTail ? Heap_AllocFromTail(store->heapId, size) : Heap_AllocFromHead(store->heapId, size);
    if (block == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    entry->block = block;
    entry->key = key;
    return block;
}

void *KeyedBlockStore_LoadMember(KeyedBlockStore *store, u32 key, ArchiveHandle *archive, u32 member, int fromTail)
{
    u32 size = Archive_GetMemberSize(archive, member);
    if (size == 0) {
        Debug_AssertFailed();
        return nullptr;
    }
    void *block = KeyedBlockStore_Alloc(store, key, size, fromTail);
    if (block == nullptr) {
        return nullptr;
    }
    // The entry is found again by block address, not by key, because a lookup by key could hit an
    // earlier duplicate.
    if (Archive_ReadMember(archive, member, block) != size) {
        Debug_AssertFailed();
        // Clear the entry just taken: an older block may share its key.
        for (u32 n = 0; n < store->count; n++) {
            if (store->entries[n].block == block) {
                store->entries[n].block = nullptr;
            }
        }
        Heap_Free(block);
        return nullptr;
    }
    return block;
}

void *KeyedBlockStore_Get(KeyedBlockStore *store, u32 key)
{
    KeyedBlockEntry *entry = store != nullptr ? FindUsed(store, key) : nullptr;
    if (entry == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return entry->block;
}

bool KeyedBlockStore_Has(const KeyedBlockStore *store, u32 key)
{
    return store != nullptr && FindUsed(store, key) != nullptr;
}

// With key 7 in entries 0 and 1, this frees entry 0 and lookups then find entry 1. Storing 7 once
// more fills entry 0 and hides entry 1 again: table order decides, not age.
void KeyedBlockStore_FreeBlock(KeyedBlockStore *store, u32 key)
{
    KeyedBlockEntry *entry = store != nullptr ? FindUsed(store, key) : nullptr;
    if (entry == nullptr) {
        Debug_AssertFailed();
        return;
    }
    Heap_Free(entry->block);
    entry->block = nullptr;
}
