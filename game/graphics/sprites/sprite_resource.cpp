/*
 * Loads sprite graphics files (characters, palettes, cell and multi-cell banks and their
 * animations) into fixed-capacity collections, hands characters and palettes on for transfer to
 * video memory, and builds the headers sprites are made from. A load reads a file, unpacks it into
 * a record, registers the file under an id in the collection's id table and fills a free slot that
 * points to both. Transfers and proxies are looked up by that same id. The working order is load,
 * transfer, make headers; on the way down, video memory is released before the resource is
 * removed, because removal wipes the id. Lists merely group pointers to collection slots, and
 * tables drive loads from rows of a binary file.
 */
#include "game/graphics/sprites/sprite_resource.h"

#include "g2d_resource/resource_file.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

// The unpacked record of every kind. The holder is not the block's first
// word, so that it lies strictly inside the block the heap releases.
struct UnpackedRecord {
    // Filled for characters and palettes; the other kinds keep 0. Read when a transfer request is
    // built, not before.
    s32 vramType;
    // Filled for palettes only and passed on in the palette transfer request.
    s32 paletteCount;
    // Written by Unpack through its address and given up through the same address in FreeRecord,
    // so the record must outlive the release.
    void *data;  // CharacterData, PaletteBlock or the bank
};

// Says where a file comes from. A non-null handle selects the open archive and leaves the archive
// number unread; a null handle selects the archive number.
struct FileSource {
    u32 archive;
    ArchiveHandle *handle;
    u32 member;
    int compressed;
    // Takes effect only together with an open handle; ReadFile passes 0 when it loads by archive
    // number.
    int fromTail;
};

// Null means the read failed. The size is cleared first, so it has a defined value whatever the
// loader does with it.
void *ReadFile(const FileSource &source, u32 heapId, u32 *size)
{
    *size = 0;
    if (source.handle != nullptr) {
        return Graphics_LoadMemberFromOpenArchiveWithSize(source.handle, source.member, source.compressed, heapId,
            source.fromTail, size);
    }
    return Graphics_LoadMemberWithSize(source.archive, source.member, source.compressed, heapId, 0, size);
}

// Picks the unpacker by resource type and returns its result, where 0 is failure. A new resource
// type needs a case here, or its loads fail through the default branch. The casts let one void
// pointer field hold whichever structure the type calls for.
int Unpack(u32 type, void *file, u32 size, void **holder)
{
    switch (type) {
    case SPRITE_RESOURCE_CHARS: return ResourceFile_GetCharacterData(file, size, reinterpret_cast<CharacterData **>(holder));
    case SPRITE_RESOURCE_PALETTE: return ResourceFile_GetPaletteData(file, size, reinterpret_cast<PaletteBlock **>(holder));
    case SPRITE_RESOURCE_CELL_BANK: return ResourceFile_GetCellBank(file, size, reinterpret_cast<CellBank **>(holder));
    case SPRITE_RESOURCE_CELL_ANIM_BANK: return ResourceFile_GetCellAnimBank(file, size, reinterpret_cast<AnimBank **>(holder));
    case SPRITE_RESOURCE_MULTI_CELL_BANK: return ResourceFile_GetMultiCellBank(file, size, reinterpret_cast<MultiCellBank **>(holder));
    case SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK: return ResourceFile_GetMultiCellAnimBank(file, size, reinterpret_cast<AnimBank **>(holder));
    default: return 0;
    }
}

// Accepts null, which is what a resource has after its file data was discarded. The holder is
// released first because it lies inside the record that is freed next.
void FreeRecord(void *record)
{
    if (record != nullptr) {
        ResourceFile_ReleaseHolder(&static_cast<UnpackedRecord *>(record)->data);
        Heap_Free(record);
    }
}

// The file read and unpacked into a new record; null, with nothing left
// allocated, when either fails.
UnpackedRecord *ReadAndUnpack(const FileSource &source, u32 type, u32 heapId, void **file)
{
    u32 size = 0;
    *file = ReadFile(source, heapId, &size);
    // Nothing has been allocated yet apart from the failed read, so there is nothing to undo.
    if (*file == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    auto *record = static_cast<UnpackedRecord *>(Heap_AllocFromHead(heapId, sizeof(UnpackedRecord)));
    if (record == nullptr) {
        Debug_AssertFailed();
        Heap_Free(*file);
        *file = nullptr;
        return nullptr;
    }
    *record = {};
    // The record was zeroed just before, so when unpacking fails FreeRecord does not see leftover
    // heap bytes in the data pointer. Both the record and the file are given back, and the
    // caller's file pointer is nulled so that it cannot be freed twice.
    if (Unpack(type, *file, size, &record->data) == 0) {
        Debug_AssertFailed();
        FreeRecord(record);
        Heap_Free(*file);
        *file = nullptr;
        return nullptr;
    }
    return record;
}

// A slot is free exactly when its entry is null; this is why removal clears the slot and why a new
// collection is zeroed. Null when the collection is full.
SpriteResource *FirstFreeSlot(SpriteResourceCollection *collection)
{
    for (u32 i = 0; i < collection->capacity; i++) {
        if (collection->resources[i].entry == nullptr) {
            return &collection->resources[i];
        }
    }
    return nullptr;
}

// Common path of the loads. On success the id table's entry holds the file and the slot holds the
// record; on failure both are freed here and the collection is unchanged. The collection's own
// type is not compared, which is LoadTyped's job.
SpriteResource *Load(SpriteResourceCollection *collection, const FileSource &source, s32 id, u32 type, s32 vramType,
    s32 paletteCount, u32 heapId)
{
    if (collection == nullptr || type >= SPRITE_RESOURCE_TYPE_COUNT) {
        Debug_AssertFailed();
        return nullptr;
    }
    // A full collection and a duplicate id are both refused before the file is read, so these
    // cases cost no allocation.
    SpriteResource *slot = FirstFreeSlot(collection);
    if (slot == nullptr || !SpriteResource_IsIdUnused(collection, id)) {
        Debug_AssertFailed();
        return nullptr;
    }
    void *file = nullptr;
    UnpackedRecord *record = ReadAndUnpack(source, type, heapId, &file);
    if (record == nullptr) {
        return nullptr;
    }
    // Until this call succeeds the file still belongs to this function, which is why the failure
    // branch frees it along with the record.
    ResourceCollectionEntry *entry = ResourceCollection_AddData(collection->idTable, file, id);
    if (entry == nullptr) {
        FreeRecord(record);
        Heap_Free(file);
        return nullptr;
    }
    // Other kinds ignore the two arguments, so their records keep the zeros from ReadAndUnpack.
    if (type == SPRITE_RESOURCE_CHARS || type == SPRITE_RESOURCE_PALETTE) {
        record->vramType = vramType;
    }
    if (type == SPRITE_RESOURCE_PALETTE) {
        record->paletteCount = paletteCount;
    }
    *slot = { entry, type, record };
    return slot;
}

// Adds to Load the rule that the collection must have been created for this type. The character
// and palette loads go through here.
SpriteResource *LoadTyped(SpriteResourceCollection *collection, u32 type, const FileSource &source, s32 id,
    s32 vramType, s32 paletteCount, u32 heapId)
{
    if (collection == nullptr || collection->type != type) {
        Debug_AssertFailed();
        return nullptr;
    }
    return Load(collection, source, id, type, vramType, paletteCount, heapId);
}

// Swaps the file behind a resource while its slot, id and entry stay the same, so pointers held in
// lists remain good. It does not touch what was already transferred; the retransfer functions do
// that. Pointers to the old unpacked data are dead afterwards.
bool Replace(SpriteResourceCollection *collection, SpriteResource *resource, u32 type, const FileSource &source, u32 heapId)
{
    if (collection == nullptr || resource == nullptr || resource->entry == nullptr || collection->type != type
        || resource->type != type) {
        Debug_AssertFailed();
        return false;
    }
    void *file = nullptr;
    // The new file is read and unpacked before the old one is touched, so a failure leaves the
    // resource as it was. The price is that both are in memory for a moment.
    UnpackedRecord *record = ReadAndUnpack(source, type, heapId, &file);
    if (record == nullptr) {
        return false;
    }
    auto *old = static_cast<UnpackedRecord *>(resource->record);
    // The transfer settings belong to the resource rather than to the file, so they are carried
    // over. After SpriteResource_DiscardFileData there is no old record and both settings start
    // again at 0; set the VRAM type again before transferring.
    if (old != nullptr) {
        record->vramType = old->vramType;
        record->paletteCount = old->paletteCount;
        FreeRecord(old);
    }
    ResourceCollection_SetData(resource->entry, file);
    resource->record = record;
    return true;
}

// Backs the typed getters. The type check is what makes their casts valid, since the record itself
// does not say what its data points to. A wrong type, a null resource and a discarded record all
// assert and give null.
void *TypedData(const SpriteResource *resource, u32 type)
{
    if (resource == nullptr || resource->type != type || resource->record == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return static_cast<UnpackedRecord *>(resource->record)->data;
}

// Unlike TypedData this stays silent on null, so the plain attribute getters can answer 0 without
// an assert.
UnpackedRecord *Record(const SpriteResource *resource)
{
    return resource != nullptr ? static_cast<UnpackedRecord *>(resource->record) : nullptr;
}

// Registers the transfer under the resource's id, the key that replacing, releasing and proxy
// lookups use later. The file data must therefore still be loaded, and the id must not change
// meaning while the transfer lives.
bool TransferChars(SpriteResource *resource, s32 region, bool currentMapping)
{
    CharacterData *data = SpriteResource_GetCharData(resource);
    if (data == nullptr) {
        return false;
    }
    // Record cannot be null here: the data pointer just fetched came out of it.
    CharTransferRequest request { data, Record(resource)->vramType, SpriteResource_GetId(resource), region };
    return currentMapping ? CharTransfer_AddWithCurrentMapping(&request) : CharTransfer_Add(&request);
}

// Palette counterpart of TransferChars, also keyed by the resource id. The flag chooses between
// the linear and the free placement call.
bool TransferPalette(SpriteResource *resource, bool linear)
{
    PaletteBlock *data = SpriteResource_GetPaletteData(resource);
    if (data == nullptr) {
        return false;
    }
    PlttTransferRequest request { data, Record(resource)->vramType, Record(resource)->paletteCount,
        SpriteResource_GetId(resource) };
    return linear ? PlttTransfer_AddLinear(&request) : PlttTransfer_AddFree(&request);
}

// Walks the full capacity rather than stopping at count, because RemoveWithList leaves holes. With
// capacity 4 and the second of three resources removed, count is 2 but the slots in use are 0 and
// 2.
template <typename Function>
void ForEachInList(const SpriteResourceList *list, Function function)
{
    if (list == nullptr) {
        Debug_AssertFailed();
        return;
    }
    for (u32 i = 0; i < list->capacity; i++) {
        if (list->slots[i] != nullptr) {
            function(list->slots[i]);
        }
    }
}

// Removes the first listed resource with this id from both the collection and the list, and
// optionally gives back its video memory: 1 for characters, 2 for a palette, 0 for neither.
// Returns false without an assert when the list has no such id, even if the collection does.
bool RemoveWithList(SpriteResourceCollection *collection, SpriteResourceList *list, s32 id, int release)
{
    if (collection == nullptr || list == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    for (u32 i = 0; i < list->capacity; i++) {
        SpriteResource *resource = list->slots[i];
        if (resource == nullptr || SpriteResource_GetId(resource) != id) {
            continue;
        }
        // Must come before the removal: releasing finds the transfer by the resource's id, and
        // SpriteResource_Remove clears the entry that id is read from.
        if (release == 1) {
            SpriteResource_ReleaseCharVram(resource);
        } else if (release == 2) {
            SpriteResource_ReleasePaletteVram(resource);
        }
        SpriteResource_Remove(collection, resource);
        // The slot is nulled at once, since the collection may hand the same resource address to
        // the next load.
        list->slots[i] = nullptr;
        list->count--;
        return true;
    }
    return false;
}

// Whole rows before the first with -2 in its first field.
u32 CountRows(const void *rows, u32 size, u32 rowSize)
{
    // A partial row at the end is not counted. With 60 bytes and 24-byte rows, 24 and 48 fit but
    // 72 does not, so the result is 2, or fewer if an end marker comes earlier. Null rows give 0.
    u32 count = 0;
    const u8 *bytes = static_cast<const u8 *>(rows);
    while (rows != nullptr && (count + 1) * rowSize <= size) {
        s32 first;
        // Copied instead of read through a pointer because the raw bytes need not be aligned for
        // an s32.
        std::memcpy(&first, bytes + count * rowSize, sizeof(first));
        if (first == SPRITE_RESOURCE_LIST_END) {
            break;
        }
        count++;
    }
    return count;
}

// For ids that may be left out: the "none" id and a missing collection both give null without an
// assert. An id that was given but is not in the collection also gives null, so a caller that
// cares must tell the cases apart.
const SpriteResource *FindOptional(const SpriteResourceCollection *collection, s32 id)
{
    return id != SPRITE_RESOURCE_NONE && collection != nullptr ? SpriteResource_FindById(collection, id) : nullptr;
}

} // namespace

// Allocates three blocks: the collection, its id table and its slot array. The collection accepts
// one resource type in the checked loads and never grows.
SpriteResourceCollection *SpriteResource_NewCollection(u32 capacity, u32 type, u32 heapId)
{
    auto *collection = static_cast<SpriteResourceCollection *>(Heap_AllocFromHead(heapId, sizeof(SpriteResourceCollection)));
    if (collection == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    collection->idTable = ResourceCollection_New(static_cast<s32>(capacity), heapId);
    // A capacity of 0 still allocates one slot, so that a null result can only mean failure. The
    // stored capacity stays 0 and the spare slot is never handed out.
    collection->resources = static_cast<SpriteResource *>(
        Heap_AllocFromHead(heapId, static_cast<u32>(sizeof(SpriteResource) * (capacity > 0 ? capacity : 1))));
    // Either allocation may have failed while the other succeeded, so each is tested before it is
    // released.
    if (collection->idTable == nullptr || collection->resources == nullptr) {
        Debug_AssertFailed();
        if (collection->idTable != nullptr) {
            ResourceCollection_Free(collection->idTable);
        }
        if (collection->resources != nullptr) {
            Heap_Free(collection->resources);
        }
        Heap_Free(collection);
        return nullptr;
    }
    // Zeroing marks the slots as free, because FirstFreeSlot goes by a null entry.
    std::memset(collection->resources, 0, sizeof(SpriteResource) * (capacity > 0 ? capacity : 1));
    collection->capacity = capacity;
    collection->type = type;
    collection->heapId = heapId;
    return collection;
}

// Resources still present are removed first, since removal needs both the id table and the slots.
// Transfers are not released here, so release them while the ids can still be read.
void SpriteResource_FreeCollection(SpriteResourceCollection *collection)
{
    if (collection == nullptr || collection->idTable == nullptr || collection->resources == nullptr) {
        Debug_AssertFailed();
        return;
    }
    SpriteResource_RemoveAll(collection);
    ResourceCollection_Free(collection->idTable);
    Heap_Free(collection->resources);
    Heap_Free(collection);
}

// The list does not own the resources put in it; they live in a collection. Both blocks are
// requested before either is checked, and if one fails the other is freed.
SpriteResourceList *SpriteResource_NewList(u32 capacity, u32 heapId)
{
    auto *list = static_cast<SpriteResourceList *>(Heap_AllocFromHead(heapId, sizeof(SpriteResourceList)));
    auto *slots = static_cast<SpriteResource **>(
        Heap_AllocFromHead(heapId, static_cast<u32>(sizeof(SpriteResource *) * (capacity > 0 ? capacity : 1))));
    if (list == nullptr || slots == nullptr) {
        Debug_AssertFailed();
        if (list != nullptr) {
            Heap_Free(list);
        }
        if (slots != nullptr) {
            Heap_Free(slots);
        }
        return nullptr;
    }
    // Every entry starts empty: the walks over a list skip only null slots.
    for (u32 i = 0; i < (capacity > 0 ? capacity : 1); i++) {
        slots[i] = nullptr;
    }
    *list = { slots, capacity, 0 };
    return list;
}

// The resources that were listed stay loaded in their collection.
void SpriteResource_FreeList(SpriteResourceList *list)
{
    if (list == nullptr) {
        Debug_AssertFailed();
        return;
    }
    Heap_Free(list->slots);
    Heap_Free(list);
}

// Takes the first hole, so list order need not be the order of adding. A full or null list returns
// false without an assert. The resource must not be null: null marks an empty slot, while count
// would still go up.
bool SpriteResourceList_Add(SpriteResourceList *list, SpriteResource *resource)
{
    for (u32 i = 0; list != nullptr && i < list->capacity; i++) {
        if (list->slots[i] == nullptr) {
            list->slots[i] = resource;
            list->count++;
            return true;
        }
    }
    return false;
}

bool SpriteResource_RemoveWithList(SpriteResourceCollection *collection, SpriteResourceList *list, s32 id)
{
    return RemoveWithList(collection, list, id, 0);
}

bool SpriteResource_UnloadCharsWithList(SpriteResourceCollection *collection, SpriteResourceList *list, s32 id)
{
    return RemoveWithList(collection, list, id, 1);
}

bool SpriteResource_UnloadPaletteWithList(SpriteResourceCollection *collection, SpriteResourceList *list, s32 id)
{
    return RemoveWithList(collection, list, id, 2);
}

// Passing a null handle in the source makes ReadFile use the archive number.
SpriteResource *SpriteResource_LoadChars(SpriteResourceCollection *collection, u32 archive, u32 member, int compressed, s32 id, s32 vramType, u32 heapId)
{
    return LoadTyped(collection, SPRITE_RESOURCE_CHARS, { archive, nullptr, member, compressed, 0 }, id, vramType, 0, heapId);
}

SpriteResource *SpriteResource_LoadPalette(SpriteResourceCollection *collection, u32 archive, u32 member, int compressed, s32 id, s32 vramType, s32 paletteCount, u32 heapId)
{
    return LoadTyped(collection, SPRITE_RESOURCE_PALETTE, { archive, nullptr, member, compressed, 0 }, id, vramType, paletteCount, heapId);
}

// The type comes from the caller and Load checks only its range, so it is up to the caller to
// match the collection. VRAM type and palette count are stored as 0.
SpriteResource *SpriteResource_LoadOther(SpriteResourceCollection *collection, u32 archive, u32 member, int compressed, s32 id, u32 type, u32 heapId)
{
    return Load(collection, { archive, nullptr, member, compressed, 0 }, id, type, 0, 0, heapId);
}

SpriteResource *SpriteResource_LoadCharsFromOpenArchive(SpriteResourceCollection *collection, ArchiveHandle *handle, u32 member, int compressed, s32 id, s32 vramType, u32 heapId)
{
    return SpriteResource_LoadCharsFromOpenArchiveWithTailFlag(collection, handle, member, compressed, id, vramType, heapId, 0);
}

SpriteResource *SpriteResource_LoadCharsFromOpenArchiveWithTailFlag(SpriteResourceCollection *collection, ArchiveHandle *handle, u32 member, int compressed, s32 id, s32 vramType, u32 heapId, int fromTail)
{
    // The check is needed here because ReadFile takes a null handle to mean "load by number", and
    // would then read from archive 0 instead of failing.
    if (handle == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return LoadTyped(collection, SPRITE_RESOURCE_CHARS, { 0, handle, member, compressed, fromTail }, id, vramType, 0, heapId);
}

SpriteResource *SpriteResource_LoadPaletteFromOpenArchive(SpriteResourceCollection *collection, ArchiveHandle *handle, u32 member, int compressed, s32 id, s32 vramType, s32 paletteCount, u32 heapId)
{
    return SpriteResource_LoadPaletteFromOpenArchiveWithTailFlag(collection, handle, member, compressed, id, vramType, paletteCount, heapId, 0);
}

SpriteResource *SpriteResource_LoadPaletteFromOpenArchiveWithTailFlag(SpriteResourceCollection *collection, ArchiveHandle *handle, u32 member, int compressed, s32 id, s32 vramType, s32 paletteCount, u32 heapId, int fromTail)
{
    // Same reason as for characters: a null handle would turn into a read from archive 0.
    if (handle == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return LoadTyped(collection, SPRITE_RESOURCE_PALETTE, { 0, handle, member, compressed, fromTail }, id, vramType, paletteCount, heapId);
}

SpriteResource *SpriteResource_LoadFromOpenArchive(SpriteResourceCollection *collection, ArchiveHandle *handle, u32 member, int compressed, s32 id, u32 type, u32 heapId)
{
    if (handle == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return Load(collection, { 0, handle, member, compressed, 0 }, id, type, 0, 0, heapId);
}

// Changes the loaded data only. Call SpriteResource_RetransferChars afterwards to pass the new
// characters to an existing transfer.
bool SpriteResource_ReplaceChars(SpriteResourceCollection *collection, SpriteResource *resource, u32 archive, u32 member, int compressed, u32 heapId)
{
    return Replace(collection, resource, SPRITE_RESOURCE_CHARS, { archive, nullptr, member, compressed, 0 }, heapId);
}

bool SpriteResource_ReplaceCharsFromOpenArchive(SpriteResourceCollection *collection, SpriteResource *resource, ArchiveHandle *handle, u32 member, int compressed, u32 heapId)
{
    if (handle == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    return Replace(collection, resource, SPRITE_RESOURCE_CHARS, { 0, handle, member, compressed, 0 }, heapId);
}

// SpriteResource_RetransferPalette passes the new colours to an existing transfer.
bool SpriteResource_ReplacePalette(SpriteResourceCollection *collection, SpriteResource *resource, u32 archive, u32 member, int compressed, u32 heapId)
{
    return Replace(collection, resource, SPRITE_RESOURCE_PALETTE, { archive, nullptr, member, compressed, 0 }, heapId);
}

// A null collection answers false, so the id counts as taken and no load goes ahead with it.
bool SpriteResource_IsIdUnused(const SpriteResourceCollection *collection, s32 id)
{
    if (collection == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    return ResourceCollection_IsIdUnused(collection->idTable, id) != 0;
}

// Linear search that skips free slots, whose entry has no id to ask for. An unknown id is an
// ordinary result and gives null without an assert.
SpriteResource *SpriteResource_FindById(const SpriteResourceCollection *collection, s32 id)
{
    if (collection == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    for (u32 i = 0; i < collection->capacity; i++) {
        SpriteResource *resource = &collection->resources[i];
        if (resource->entry != nullptr && ResourceCollection_GetId(resource->entry) == id) {
            return resource;
        }
    }
    return nullptr;
}

// The id lives in the id table's entry, not in the slot. It survives
// SpriteResource_DiscardFileData but not SpriteResource_Remove, after which this asserts and
// returns the "none" id.
s32 SpriteResource_GetId(const SpriteResource *resource)
{
    if (resource == nullptr || resource->entry == nullptr) {
        Debug_AssertFailed();
        return SPRITE_RESOURCE_NONE;
    }
    return ResourceCollection_GetId(resource->entry);
}

u32 SpriteResource_GetType(const SpriteResource *resource)
{
    return resource != nullptr ? resource->type : 0;
}

s32 SpriteResource_GetVramType(const SpriteResource *resource)
{
    const UnpackedRecord *record = Record(resource);
    // The comparison relies on characters and palettes being the types numbered up to
    // SPRITE_RESOURCE_PALETTE; the others answer 0. So does a resource whose file data was
    // discarded, because the value went with the record.
    return record != nullptr && resource->type <= SPRITE_RESOURCE_PALETTE ? record->vramType : 0;
}

// Affects later transfers only, as the value is copied into the request when a transfer is made.
// Silently does nothing for other types or without a record.
void SpriteResource_SetVramType(SpriteResource *resource, s32 vramType)
{
    UnpackedRecord *record = Record(resource);
    if (record != nullptr && resource->type <= SPRITE_RESOURCE_PALETTE) {
        record->vramType = vramType;
    }
}

s32 SpriteResource_GetPaletteCount(const SpriteResource *resource)
{
    const UnpackedRecord *record = Record(resource);
    return record != nullptr && resource->type == SPRITE_RESOURCE_PALETTE ? record->paletteCount : 0;
}

// The pointer belongs to the resource and stays good until the resource is replaced, discarded or
// removed. The other typed getters below follow the same rule.
CharacterData *SpriteResource_GetCharData(const SpriteResource *resource)
{
    return static_cast<CharacterData *>(TypedData(resource, SPRITE_RESOURCE_CHARS));
}

PaletteBlock *SpriteResource_GetPaletteData(const SpriteResource *resource)
{
    return static_cast<PaletteBlock *>(TypedData(resource, SPRITE_RESOURCE_PALETTE));
}

CellBank *SpriteResource_GetCellBank(const SpriteResource *resource)
{
    return static_cast<CellBank *>(TypedData(resource, SPRITE_RESOURCE_CELL_BANK));
}

AnimBank *SpriteResource_GetCellAnimBank(const SpriteResource *resource)
{
    return static_cast<AnimBank *>(TypedData(resource, SPRITE_RESOURCE_CELL_ANIM_BANK));
}

MultiCellBank *SpriteResource_GetMultiCellBank(const SpriteResource *resource)
{
    return static_cast<MultiCellBank *>(TypedData(resource, SPRITE_RESOURCE_MULTI_CELL_BANK));
}

AnimBank *SpriteResource_GetMultiCellAnimBank(const SpriteResource *resource)
{
    return static_cast<AnimBank *>(TypedData(resource, SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK));
}

// Frees the unpacked data and drops the id, but leaves transfers alone; release those first. Lists
// are not updated either, so use the "WithList" variants for a listed resource.
void SpriteResource_Remove(SpriteResourceCollection *collection, SpriteResource *resource)
{
    if (collection == nullptr || resource == nullptr || resource->entry == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // The unpacked record goes before the entry that holds its file, the same order as in Replace.
    // Clearing the slot afterwards makes it available again, so old pointers to it may later show
    // a different resource.
    FreeRecord(resource->record);
    ResourceCollection_Remove(collection->idTable, resource->entry);
    *resource = {};
}

void SpriteResource_RemoveAll(SpriteResourceCollection *collection)
{
    for (u32 i = 0; collection != nullptr && i < collection->capacity; i++) {
        if (collection->resources[i].entry != nullptr) {
            SpriteResource_Remove(collection, &collection->resources[i]);
        }
    }
}

// Drops the file and the unpacked data but keeps the entry, so the id stays taken. Releasing video
// memory and fetching proxies still work, since they need just the type and id. Transferring again
// does not, until Replace has supplied new data.
void SpriteResource_DiscardFileData(SpriteResource *resource)
{
    if (resource == nullptr || resource->entry == nullptr) {
        Debug_AssertFailed();
        return;
    }
    FreeRecord(resource->record);
    resource->record = nullptr;
    ResourceCollection_SetData(resource->entry, nullptr);
}

// The file is a 4-byte type followed by rows up to the end marker. The table is overwritten
// without being read, so free a table that already holds rows before loading it again.
void SpriteResourceTable_Load(const void *file, u32 fileSize, SpriteResourceTable *table, u32 heapId)
{
    if (table == nullptr) {
        Debug_AssertFailed();
        return;
    }
    *table = {};
    // Besides rejecting a file without a type, this keeps the unsigned fileSize - 4 below from
    // wrapping to a huge size.
    if (file == nullptr || fileSize < 4) {
        Debug_AssertFailed();
        return;
    }
    const u8 *bytes = static_cast<const u8 *>(file);
    std::memcpy(&table->type, bytes, sizeof(table->type));
    u32 count = CountRows(bytes + 4, fileSize - 4, SPRITE_RESOURCE_ROW_SIZE);
    // An empty table is valid: it keeps its type, with null rows and a count of 0.
    if (count == 0) {
        return;
    }
    table->rows = static_cast<SpriteResourceTableRow *>(Heap_AllocFromHead(heapId, count * SPRITE_RESOURCE_ROW_SIZE));
    if (table->rows == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // Rows are copied as raw bytes, so SpriteResourceTableRow must match the file's row layout.
    // The count is set last; if the allocation fails it stays 0 and TableRow refuses each index.
    std::memcpy(table->rows, bytes + 4, count * SPRITE_RESOURCE_ROW_SIZE);
    table->count = static_cast<s32>(count);
}

// Frees the rows but not the table itself, which belongs to the caller. Clearing the fields makes
// a second call do nothing.
void SpriteResourceTable_Free(SpriteResourceTable *table)
{
    if (table == nullptr) {
        return;
    }
    if (table->rows != nullptr) {
        Heap_Free(table->rows);
    }
    table->rows = nullptr;
    table->count = 0;
}

// Together with SpriteResourceTable_GetEntry this lets a caller allocate and index an array of
// tables without knowing the structure's size.
u32 SpriteResourceTable_GetEntrySize()
{
    return sizeof(SpriteResourceTable);
}

// The index is not checked, because the array's length is not stored.
SpriteResourceTable *SpriteResourceTable_GetEntry(SpriteResourceTable *tables, s32 n)
{
    return tables + n;
}

s32 SpriteResourceTable_GetCount(const SpriteResourceTable *table)
{
    return table != nullptr ? table->count : 0;
}

// Bounds check shared by the row getters, which turn a null row into the "none" id or 0.
static const SpriteResourceTableRow *TableRow(const SpriteResourceTable *table, s32 n)
{
    if (table == nullptr || n < 0 || n >= table->count) {
        Debug_AssertFailed();
        return nullptr;
    }
    return &table->rows[n];
}

s32 SpriteResourceTable_GetRowId(const SpriteResourceTable *table, s32 n)
{
    const SpriteResourceTableRow *row = TableRow(table, n);
    return row != nullptr ? row->id : SPRITE_RESOURCE_NONE;
}

s32 SpriteResourceTable_GetRowMember(const SpriteResourceTable *table, s32 n)
{
    const SpriteResourceTableRow *row = TableRow(table, n);
    return row != nullptr ? row->member : 0;
}

s32 SpriteResourceTable_GetRowCompressed(const SpriteResourceTable *table, s32 n)
{
    const SpriteResourceTableRow *row = TableRow(table, n);
    return row != nullptr ? row->compressed : 0;
}

s32 SpriteResourceTable_GetRowVramType(const SpriteResourceTable *table, s32 n)
{
    const SpriteResourceTableRow *row = TableRow(table, n);
    return row != nullptr ? row->vramType : 0;
}

s32 SpriteResourceTable_GetRowPaletteCount(const SpriteResourceTable *table, s32 n)
{
    const SpriteResourceTableRow *row = TableRow(table, n);
    return row != nullptr ? row->paletteCount : 0;
}

SpriteResource *SpriteResource_LoadFromTableRow(SpriteResourceCollection *collection, const SpriteResourceTable *table, s32 n, u32 heapId)
{
    const SpriteResourceTableRow *row = TableRow(table, n);
    // The null row test must come first: a row can be null because the table is, and table->type
    // is read last.
    if (row == nullptr || collection == nullptr || collection->type != table->type) {
        Debug_AssertFailed();
        return nullptr;
    }
    FileSource source { static_cast<u32>(row->archive), nullptr, static_cast<u32>(row->member), row->compressed, 0 };
    return Load(collection, source, row->id, table->type, row->vramType, row->paletteCount, heapId);
}

s32 SpriteResource_LoadFromTable(SpriteResourceCollection *collection, const SpriteResourceTable *table, SpriteResourceList *list, u32 heapId)
{
    // A type mismatch matters only when there are rows, so an empty table passes with a collection
    // of another type and returns 0.
    if (collection == nullptr || table == nullptr || (table->count > 0 && collection->type != table->type)) {
        Debug_AssertFailed();
        return 0;
    }
    for (s32 n = 0; n < table->count; n++) {
        // A row that fails to load is skipped and the rest still load. The return value is the
        // number of rows, so it does not show such failures.
        SpriteResource *resource = SpriteResource_LoadFromTableRow(collection, table, n, heapId);
        if (resource != nullptr && list != nullptr) {
            SpriteResourceList_Add(list, resource);
        }
    }
    return table->count;
}

// The four character transfers differ in two choices: the linear or the block region, and whether
// the request goes through the current-mapping call.
bool SpriteResource_TransferChars(SpriteResource *resource)
{
    return TransferChars(resource, CHAR_TRANSFER_LINEAR, false);
}

bool SpriteResource_TransferCharsFreeable(SpriteResource *resource)
{
    return TransferChars(resource, CHAR_TRANSFER_BLOCK, false);
}

bool SpriteResource_TransferCharsWithCurrentMapping(SpriteResource *resource)
{
    return TransferChars(resource, CHAR_TRANSFER_LINEAR, true);
}

bool SpriteResource_TransferCharsFreeableWithCurrentMapping(SpriteResource *resource)
{
    return TransferChars(resource, CHAR_TRANSFER_BLOCK, true);
}

void SpriteResource_TransferCharList(const SpriteResourceList *list)
{
    // One failure asserts, but the walk goes on with the remaining resources.
    ForEachInList(list, [](SpriteResource *resource) {
        if (!SpriteResource_TransferChars(resource)) {
            Debug_AssertFailed();
        }
    });
}

void SpriteResource_TransferCharListFreeable(const SpriteResourceList *list)
{
    ForEachInList(list, [](SpriteResource *resource) {
        if (!SpriteResource_TransferCharsFreeable(resource)) {
            Debug_AssertFailed();
        }
    });
}

void SpriteResource_RetransferChars(SpriteResource *resource)
{
    SpriteResource_RetransferCharsFrom(resource, resource);
}

// Feeds the source's characters to the transfer registered under the resource's id. The resource's
// own loaded data is not changed, so a later SpriteResource_RetransferChars brings the original
// picture back.
void SpriteResource_RetransferCharsFrom(SpriteResource *resource, const SpriteResource *source)
{
    CharacterData *data = SpriteResource_GetCharData(source);
    if (resource == nullptr || data == nullptr) {
        return;
    }
    CharTransfer_ReplaceData(SpriteResource_GetId(resource), data);
}

// Needs only the type and id, so it also works after the file data was discarded. It has to run
// before the resource is removed.
void SpriteResource_ReleaseCharVram(const SpriteResource *resource)
{
    if (resource == nullptr || resource->type != SPRITE_RESOURCE_CHARS) {
        Debug_AssertFailed();
        return;
    }
    CharTransfer_Remove(SpriteResource_GetId(resource));
}

void SpriteResource_ReleaseCharVramOfList(const SpriteResourceList *list)
{
    ForEachInList(list, [](SpriteResource *resource) { SpriteResource_ReleaseCharVram(resource); });
}

ImageProxy *SpriteResource_GetImageProxy(const SpriteResource *resource)
{
    if (resource == nullptr || resource->type != SPRITE_RESOURCE_CHARS) {
        Debug_AssertFailed();
        return nullptr;
    }
    return CharTransfer_GetImageProxy(SpriteResource_GetId(resource));
}

// Gets an image proxy for a sprite whose characters are transferred frame by frame. The cell bank
// supplies the size of the area, or 0 if it has no transfer data. If no proxy comes back for that
// id and size, a copy of the characters' ordinary proxy is made instead. SpriteResource_MakeHeader
// gives the proxy back through SpriteResource_ReleaseImageProxy when it fails.
ImageProxy *SpriteResource_GetVramTransferImageProxy(const SpriteResource *charResource, const SpriteResource *cellResource)
{
    CellBank *bank = SpriteResource_GetCellBank(cellResource);
    if (charResource == nullptr || charResource->type != SPRITE_RESOURCE_CHARS || bank == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    u32 size = bank->transfer != nullptr ? bank->transfer->areaSize : 0;
    s32 id = SpriteResource_GetId(charResource);
    ImageProxy *proxy = CharTransfer_GetVramTransferProxy(id, size);
    if (proxy == nullptr) {
        proxy = CharTransfer_CopyVramTransferProxy(CharTransfer_GetImageProxy(id));
    }
    return proxy;
}

void SpriteResource_ReleaseImageProxy(const ImageProxy *proxy)
{
    if (proxy != nullptr) {
        CharTransfer_ReleaseProxy(proxy);
    }
}

bool SpriteResource_TransferPaletteLinear(SpriteResource *resource)
{
    return TransferPalette(resource, true);
}

bool SpriteResource_TransferPalette(SpriteResource *resource)
{
    return TransferPalette(resource, false);
}

void SpriteResource_TransferPaletteListLinear(const SpriteResourceList *list)
{
    ForEachInList(list, [](SpriteResource *resource) {
        if (!SpriteResource_TransferPaletteLinear(resource)) {
            Debug_AssertFailed();
        }
    });
}

void SpriteResource_TransferPaletteList(const SpriteResourceList *list)
{
    ForEachInList(list, [](SpriteResource *resource) {
        if (!SpriteResource_TransferPalette(resource)) {
            Debug_AssertFailed();
        }
    });
}

// Looks up the transfer by id and passes it the palette currently loaded, for use after the
// palette was replaced.
void SpriteResource_RetransferPalette(SpriteResource *resource)
{
    PaletteBlock *data = SpriteResource_GetPaletteData(resource);
    if (data != nullptr) {
        PlttTransfer_ReplaceData(SpriteResource_GetId(resource), data);
    }
}

void SpriteResource_ReleasePaletteVram(const SpriteResource *resource)
{
    if (resource == nullptr || resource->type != SPRITE_RESOURCE_PALETTE) {
        Debug_AssertFailed();
        return;
    }
    PlttTransfer_Remove(SpriteResource_GetId(resource));
}

void SpriteResource_ReleasePaletteVramOfList(const SpriteResourceList *list)
{
    ForEachInList(list, [](SpriteResource *resource) { SpriteResource_ReleasePaletteVram(resource); });
}

// With an image proxy the palette proxy is fetched for that image; with null the plain one is
// returned. It is found by id, so discarded file data does not matter.
PaletteProxy *SpriteResource_GetPaletteProxy(const SpriteResource *resource, ImageProxy *imageProxy)
{
    if (resource == nullptr || resource->type != SPRITE_RESOURCE_PALETTE) {
        Debug_AssertFailed();
        return nullptr;
    }
    s32 id = SpriteResource_GetId(resource);
    return imageProxy != nullptr ? PlttTransfer_GetProxyForImage(id, imageProxy) : PlttTransfer_GetProxy(id);
}

s32 SpriteResource_GetPaletteIndex(const SpriteResource *resource, s32 vramType)
{
    PaletteProxy *proxy = SpriteResource_GetPaletteProxy(resource, nullptr);
    if (proxy == nullptr) {
        return -1;
    }
    u32 location = PaletteProxy_GetVramLocation(proxy, vramType == 1 ? VRAM_KIND_MAIN_OBJ : VRAM_KIND_SUB_OBJ);
    // Turns a byte offset into a palette number: a 16-colour palette takes 32 bytes, so offset 96
    // gives palette 3. A palette with no location on the chosen screen gives -1, the same as one
    // with no proxy.
    return location == VRAM_LOCATION_NONE ? -1 : static_cast<s32>(location / 32);
}

// Gathers what a sprite needs into one header. Characters, palette and cells are required; the
// animation is required only if its id is given; a multi-cell bank or animation that is not found
// is simply left null. The header is zeroed at the start and filled after the last check, so a
// failure leaves it empty. The banks and palette proxy are borrowed, so the resources must outlive
// the header.
bool SpriteResource_MakeHeader(SpriteResourceHeader *header, s32 charId, s32 paletteId, s32 cellId, s32 animId,
    s32 multiCellId, s32 multiCellAnimId, s32 vramTransfer, u32 bgPriority, const SpriteResourceCollection *charCollection,
    const SpriteResourceCollection *paletteCollection, const SpriteResourceCollection *cellCollection,
    const SpriteResourceCollection *animCollection, const SpriteResourceCollection *multiCellCollection,
    const SpriteResourceCollection *multiCellAnimCollection)
{
    if (header == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    *header = {};
    if (charCollection == nullptr || paletteCollection == nullptr || cellCollection == nullptr || animCollection == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    const SpriteResource *chars = SpriteResource_FindById(charCollection, charId);
    const SpriteResource *palette = SpriteResource_FindById(paletteCollection, paletteId);
    const SpriteResource *cells = SpriteResource_FindById(cellCollection, cellId);
    const SpriteResource *anims = FindOptional(animCollection, animId);
    // An animation id of "none" is accepted, but a given id that cannot be found is an error.
    if (chars == nullptr || palette == nullptr || cells == nullptr || (animId != SPRITE_RESOURCE_NONE && anims == nullptr)) {
        Debug_AssertFailed();
        return false;
    }
    const SpriteResource *multiCells = FindOptional(multiCellCollection, multiCellId);
    // Multi-cell animations are looked up only when there is a multi-cell collection, as they have
    // no use without their bank.
    const SpriteResource *multiCellAnims = multiCellCollection != nullptr ? FindOptional(multiCellAnimCollection, multiCellAnimId) : nullptr;
    ImageProxy *imageProxy;
    const CharacterData *charData = nullptr;
    // Per-frame transfer needs its own proxy and also the character data in main memory, to copy
    // from while animating. The character file must then not be discarded while the header or its
    // sprites are in use.
    if (vramTransfer != 0) {
        imageProxy = SpriteResource_GetVramTransferImageProxy(chars, cells);
        charData = SpriteResource_GetCharData(chars);
    } else {
        imageProxy = SpriteResource_GetImageProxy(chars);
    }
    // The image proxy has to exist first, because the palette proxy is fetched to suit it.
    PaletteProxy *paletteProxy = imageProxy != nullptr ? SpriteResource_GetPaletteProxy(palette, imageProxy) : nullptr;
    CellBank *cellBank = SpriteResource_GetCellBank(cells);
    if (imageProxy == nullptr || paletteProxy == nullptr || cellBank == nullptr || (vramTransfer != 0 && charData == nullptr)) {
        Debug_AssertFailed();
        // The proxy for per-frame transfer was acquired above and would otherwise be lost; the
        // ordinary one is only looked up, so it is left alone.
        if (vramTransfer != 0) {
            SpriteResource_ReleaseImageProxy(imageProxy);
        }
        return false;
    }
    header->imageProxy = imageProxy;
    header->charData = charData;
    header->paletteProxy = paletteProxy;
    header->cellBank = cellBank;
    header->cellAnimBank = anims != nullptr ? SpriteResource_GetCellAnimBank(anims) : nullptr;
    header->multiCellBank = multiCells != nullptr ? SpriteResource_GetMultiCellBank(multiCells) : nullptr;
    header->multiCellAnimBank = multiCellAnims != nullptr ? SpriteResource_GetMultiCellAnimBank(multiCellAnims) : nullptr;
    header->vramTransfer = vramTransfer;
    header->bgPriority = static_cast<u8>(bgPriority);
    return true;
}

// Releases the header's image proxy, then zeroes the header, so clearing it again has no effect.
void SpriteResource_ClearHeader(SpriteResourceHeader *header)
{
    if (header == nullptr) {
        return;
    }
    SpriteResource_ReleaseImageProxy(header->imageProxy);
    *header = {};
}

// Builds one header per row, each row being eight s32 values: six resource ids, the
// per-frame-transfer flag and the background priority. No rows still gives a list, with null
// headers and a count of 0; null means an allocation failed.
SpriteResourceHeaderList *SpriteResource_MakeHeaderList(const void *rows, u32 rowsSize, u32 heapId,
    const SpriteResourceCollection *charCollection, const SpriteResourceCollection *paletteCollection,
    const SpriteResourceCollection *cellCollection, const SpriteResourceCollection *animCollection,
    const SpriteResourceCollection *multiCellCollection, const SpriteResourceCollection *multiCellAnimCollection)
{
    u32 count = CountRows(rows, rowsSize, SPRITE_HEADER_ROW_SIZE);
    auto *list = static_cast<SpriteResourceHeaderList *>(Heap_AllocFromHead(heapId, sizeof(SpriteResourceHeaderList)));
    if (list == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    *list = {};
    if (count == 0) {
        return list;
    }
    list->headers = static_cast<SpriteResourceHeader *>(Heap_AllocFromHead(heapId, count * static_cast<u32>(sizeof(SpriteResourceHeader))));
    if (list->headers == nullptr) {
        Debug_AssertFailed();
        Heap_Free(list);
        return nullptr;
    }
    list->count = count;
    const u8 *bytes = static_cast<const u8 *>(rows);
    for (u32 i = 0; i < count; i++) {
        s32 f[8];
        std::memcpy(f, bytes + i * SPRITE_HEADER_ROW_SIZE, sizeof(f));
        // The result is not checked: a row that fails leaves a zeroed header in its place, so
        // header numbers keep matching row numbers.
        SpriteResource_MakeHeader(&list->headers[i], f[0], f[1], f[2], f[3], f[4], f[5], f[6], static_cast<u32>(f[7]),
            charCollection, paletteCollection, cellCollection, animCollection, multiCellCollection, multiCellAnimCollection);
    }
    return list;
}

void SpriteResource_FreeHeaderList(SpriteResourceHeaderList *list)
{
    if (list == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // An empty list has no header array.
    if (list->headers != nullptr) {
        Heap_Free(list->headers);
    }
    Heap_Free(list);
}
