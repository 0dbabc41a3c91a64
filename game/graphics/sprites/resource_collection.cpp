/*
 * Keeps data blocks under integer ids in a fixed array of slots. Adding fills the lowest free
 * slot, and removing frees the block and opens the slot again. Lookups scan the whole array, so
 * ids need no order, and the entry pointer an add or find returns is the handle for the data
 * calls.
 */
#include "game/graphics/sprites/resource_collection.h"

#include "game/system/files/file_load.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

ResourceCollection *ResourceCollection_New(s32 capacity, u32 heapId)
{
    auto *collection = static_cast<ResourceCollection *>(Heap_AllocFromHead(heapId, sizeof(ResourceCollection)));
    if (collection == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // A negative capacity counts as 0, which leaves the entry array null.
    s32 count = capacity > 0 ? capacity : 0;
    collection->entries = nullptr;
    if (count > 0) {
        collection->entries = static_cast<ResourceCollectionEntry *>(
            Heap_AllocFromHead(heapId, static_cast<u32>(sizeof(ResourceCollectionEntry) * count)));
        if (collection->entries == nullptr) {
            Debug_AssertFailed();
            // The caller still gets a collection, with capacity 0, so the loops never touch the
            // null array and adds are refused.
            count = 0;
        }
    }
    collection->capacity = count;
    collection->count = 0;
    for (s32 i = 0; i < count; ++i) {
        collection->entries[i] = { RESOURCE_COLLECTION_FREE_ID, nullptr };
    }
    return collection;
}

void ResourceCollection_Free(ResourceCollection *collection)
{
    if (collection == nullptr) {
        return;
    }
    // Blocks go first through Remove, then the array, then the collection that points to it.
    for (s32 i = 0; i < collection->capacity; ++i) {
        if (collection->entries[i].id != RESOURCE_COLLECTION_FREE_ID) {
            ResourceCollection_Remove(collection, &collection->entries[i]);
        }
    }
    if (collection->entries != nullptr) {
        Heap_Free(collection->entries);
    }
    Heap_Free(collection);
}

// Also returns nonzero for the id -1 or a null collection, as Find gives null for both; AddData
// therefore tests them itself.
int ResourceCollection_IsIdUnused(const ResourceCollection *collection, s32 id)
{
    return ResourceCollection_Find(const_cast<ResourceCollection *>(collection), id) == nullptr;
}

ResourceCollectionEntry *ResourceCollection_Find(ResourceCollection *collection, s32 id)
{
    // Without this test, a search for -1 would match the first free slot.
    if (collection == nullptr || id == RESOURCE_COLLECTION_FREE_ID) {
        return nullptr;
    }
    for (s32 i = 0; i < collection->capacity; ++i) {
        if (collection->entries[i].id == id) {
            return &collection->entries[i];
        }
    }
    return nullptr;
}

ResourceCollectionEntry *ResourceCollection_AddData(ResourceCollection *collection, void *data, s32 id)
{
    if (collection == nullptr || id == RESOURCE_COLLECTION_FREE_ID || !ResourceCollection_IsIdUnused(collection, id)) {
        Debug_AssertFailed();
        return nullptr;
    }
    // Freed slots are reused: with ids 5, 7 and 9 in slots 0 to 2, removing 7 and adding 4 puts 4
    // in slot 1.
    for (s32 i = 0; i < collection->capacity; ++i) {
        ResourceCollectionEntry &entry = collection->entries[i];
        if (entry.id == RESOURCE_COLLECTION_FREE_ID) {
            entry.id = id;
            entry.data = data;
            collection->count++;
            return &entry;
        }
    }
    Debug_AssertFailed();
    return nullptr;
}

ResourceCollectionEntry *ResourceCollection_AddFile(ResourceCollection *collection, const char *path, s32 id, u32 heapId)
{
    // The load comes before the id check, so even a taken id costs a full read.
    void *file = File_LoadByPath(heapId, path);
    if (file == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    ResourceCollectionEntry *entry = ResourceCollection_AddData(collection, file, id);
    if (entry == nullptr) {
        Heap_Free(file);
    }
    return entry;
}

void ResourceCollection_Remove(ResourceCollection *collection, ResourceCollectionEntry *entry)
{
    // The entry must point into this collection's own array; an entry of another collection is
    // refused.
    bool inside = collection != nullptr && entry >= collection->entries && entry < collection->entries + collection->capacity;
    if (!inside || entry->id == RESOURCE_COLLECTION_FREE_ID) {
        Debug_AssertFailed();
        return;
    }
    if (entry->data != nullptr) {
        Heap_Free(entry->data);
    }
    entry->data = nullptr;
    // From here the next add may take this slot, so a kept entry pointer can come to stand for
    // another id.
    entry->id = RESOURCE_COLLECTION_FREE_ID;
    collection->count--;
}

void *ResourceCollection_GetData(const ResourceCollectionEntry *entry)
{
    if (entry == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return entry->data;
}

void ResourceCollection_SetData(ResourceCollectionEntry *entry, void *data)
{
    if (entry == nullptr) {
        Debug_AssertFailed();
        return;
    }
    if (entry->data != nullptr) {
        Heap_Free(entry->data);
    }
    entry->data = data;
}

s32 ResourceCollection_GetId(const ResourceCollectionEntry *entry)
{
    if (entry == nullptr) {
        Debug_AssertFailed();
        return RESOURCE_COLLECTION_FREE_ID;
    }
    return entry->id;
}
