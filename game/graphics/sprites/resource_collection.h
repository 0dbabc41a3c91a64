#pragma once
// An id-keyed store of owned data blocks: a fixed array of entries, each an
// id (-1 = free) with a block from a game heap that the collection frees
// when the entry goes. A full collection, a taken id or the id -1 refuse an
// add (Debug_AssertFailed, null, nothing written). Main thread only.
#include "zul/types.h"

struct ResourceCollectionEntry {
    s32 id;
    void *data;
};

struct ResourceCollection {
    ResourceCollectionEntry *entries;
    s32 capacity;
    u32 count;
};

inline constexpr s32 RESOURCE_COLLECTION_FREE_ID = -1;

ResourceCollection *ResourceCollection_New(s32 capacity, u32 heapId);
void ResourceCollection_Free(ResourceCollection *collection);
int ResourceCollection_IsIdUnused(const ResourceCollection *collection, s32 id);
ResourceCollectionEntry *ResourceCollection_Find(ResourceCollection *collection, s32 id);
// The collection owns the data from then on (not when the add is refused).
ResourceCollectionEntry *ResourceCollection_AddData(ResourceCollection *collection, void *data, s32 id);
// The whole file from the heap; a missing file or a refused add leaves
// nothing behind.
ResourceCollectionEntry *ResourceCollection_AddFile(ResourceCollection *collection, const char *path, s32 id, u32 heapId);
void ResourceCollection_Remove(ResourceCollection *collection, ResourceCollectionEntry *entry);
void *ResourceCollection_GetData(const ResourceCollectionEntry *entry);
// Frees the old data first; null is allowed and keeps the id registered.
void ResourceCollection_SetData(ResourceCollectionEntry *entry, void *data);
s32 ResourceCollection_GetId(const ResourceCollectionEntry *entry);
