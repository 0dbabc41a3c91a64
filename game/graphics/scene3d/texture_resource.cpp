/*
 * Keeps texture files in a fixed array of records beside an id collection, and carries each
 * through VRAM allocation, upload and release. The order is TextureResource_Add,
 * TextureResource_AllocKeys, TextureResource_Upload and, in trimmed mode,
 * TextureResource_DropSource. The keys are stored both in the record, which TextureResource_Remove
 * frees them from, and in the texture block being uploaded. Dropping the source moves the block's
 * keys to the trimmed copy before the full file is freed.
 */
#include "game/graphics/scene3d/texture_resource.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "model_file/model_file.h"

#include <cstring>

namespace {

s32 CapacityOf(const TextureResourceManager *manager)
{
    // Loops over the entries take their bound from here, so a manager without a collection simply
    // has no entries.
    return manager->collection != nullptr ? manager->collection->capacity : 0;
}

TextureResource *FirstFree(TextureResourceManager *manager)
{
    for (s32 i = 0; i < CapacityOf(manager); ++i) {
        if (manager->entries[i].entry == nullptr) {
            return &manager->entries[i];
        }
    }
    return nullptr;
}

// The file whose texture block is uploaded: the source while there is one.
void *UploadFile(const TextureResource *resource)
{
    // The mode stays trimmed after the source is dropped, and this would then return null. Callers
    // must test dropped first, as TextureResource_AllocKeys and TextureResource_Upload do.
    if (resource->mode == TEXTURE_RESOURCE_TRIMMED) {
        return resource->source;
    }
    return ResourceCollection_GetData(resource->entry);
}

// The leading part of a checked file, its upload sizes cleared, and checked
// again on its own: a dictionary past the texel data makes trimming
// impossible.
void *MakeTrimmedCopy(void *file, u32 heapId)
{
    u32 size = TextureResource_GetTrimmedSize(file);
    auto *copy = static_cast<u8 *>(Heap_AllocFromHead(heapId, size));
    if (copy == nullptr) {
        return nullptr;
    }
    std::memcpy(copy, file, size);
    // The block sits at the same distance from the start in the copy as in the file, so its
    // address is found by offset.
    auto *block = reinterpret_cast<TextureBlock *>(
        copy + (reinterpret_cast<u8 *>(ModelFile_GetTextureBlock(file)) - static_cast<u8 *>(file)));
    // The copy ends where the texel data would begin. With these sizes left in place, its header
    // would still describe data that was not copied.
    block->texSize = 0;
    block->tex4x4Size = 0;
    block->plttSize = 0;
    if (ModelFile_Check(copy, size) == 0) {
        // Only the copy is freed; the file is untouched, so the caller of TextureResource_Add
        // still owns it after the refusal.
        Heap_Free(copy);
        return nullptr;
    }
    return copy;
}

} // namespace

TextureResourceManager *TextureResource_NewManager(s32 capacity, u32 heapId)
{
    auto *manager = static_cast<TextureResourceManager *>(Heap_AllocFromHead(heapId, sizeof(TextureResourceManager)));
    if (manager == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    manager->collection = ResourceCollection_New(capacity, heapId);
    // The collection's own capacity is used rather than the requested one, so that the array and
    // the collection agree in length.
    s32 count = manager->collection != nullptr ? manager->collection->capacity : 0;
    manager->entries = nullptr;
    if (count > 0) {
        manager->entries = static_cast<TextureResource *>(
            Heap_AllocFromHead(heapId, static_cast<u32>(sizeof(TextureResource) * count)));
    }
    if (count > 0 && manager->entries == nullptr) {
        Debug_AssertFailed();
        // Without the array the collection is replaced by one of capacity 0. The manager is still
        // returned, but FirstFree finds nothing and every add is refused.
        ResourceCollection_Free(manager->collection);
        manager->collection = ResourceCollection_New(0, heapId);
    }
    for (s32 i = 0; i < CapacityOf(manager); ++i) {
        // Heap memory is not assumed to be zero: a leftover entry pointer would make a free record
        // look used.
        manager->entries[i] = TextureResource {};
    }
    return manager;
}

void TextureResource_FreeManager(TextureResourceManager *manager)
{
    if (manager == nullptr) {
        return;
    }
    for (s32 i = 0; i < CapacityOf(manager); ++i) {
        if (manager->entries[i].entry != nullptr) {
            // Records go first, because removing one needs both the collection and the array,
            // which are freed below.
            TextureResource_Remove(manager, &manager->entries[i]);
        }
    }
    ResourceCollection_Free(manager->collection);
    if (manager->entries != nullptr) {
        Heap_Free(manager->entries);
    }
    Heap_Free(manager);
}

int TextureResource_IsIdUnused(const TextureResourceManager *manager, s32 id)
{
    return manager == nullptr || ResourceCollection_IsIdUnused(manager->collection, id);
}

TextureResource *TextureResource_Add(TextureResourceManager *manager, void *file, s32 id, u32 mode, u32 heapId)
{
    if (manager == nullptr || file == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    TextureResource *resource = FirstFree(manager);
    // The length comes from the heap, so file must point to the start of a heap block, not into
    // the middle of one.
    u32 length = Heap_GetBlockSize(file);
    // The tests run left to right, so the texture block is looked up only in a file that has
    // passed ModelFile_Check.
    if (resource == nullptr || id == RESOURCE_COLLECTION_FREE_ID || !TextureResource_IsIdUnused(manager, id)
        || ModelFile_Check(file, length) == 0 || ModelFile_GetTextureBlock(file) == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // A mode other than TEXTURE_RESOURCE_TRIMMED is treated as whole-file.
    bool trimmed = mode == TEXTURE_RESOURCE_TRIMMED;
    // The copy is made before the collection or the record is changed, so a failure here has
    // nothing to undo.
    void *kept = trimmed ? MakeTrimmedCopy(file, heapId) : file;
    if (kept == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    *resource = TextureResource {};
    resource->entry = ResourceCollection_AddData(manager->collection, kept, id);
    resource->source = trimmed ? file : nullptr;
    resource->mode = trimmed ? TEXTURE_RESOURCE_TRIMMED : TEXTURE_RESOURCE_WHOLE_FILE;
    return resource;
}

TextureResource *TextureResource_AddAndAllocKeys(TextureResourceManager *manager, void *file, s32 id, u32 mode, u32 heapId)
{
    TextureResource *resource = TextureResource_Add(manager, file, id, mode, heapId);
    if (resource != nullptr) {
        TextureResource_AllocKeys(resource);
    }
    return resource;
}

void TextureResource_AllocKeys(TextureResource *resource)
{
    // A nonzero palette key means that keys were already allocated; a second run would overwrite
    // them and lose the VRAM they stand for.
    if (resource == nullptr || resource->entry == nullptr || resource->dropped != 0 || resource->plttKey != 0) {
        Debug_AssertFailed();
        return;
    }
    // Sizes must be read from the full file, since those in a trimmed copy are zero and would
    // allocate nothing.
    TextureBlock *block = ModelFile_GetTextureBlock(UploadFile(resource));
    u32 texSize = TextureBlock_GetTexSize(block);
    u32 tex4x4Size = TextureBlock_GetTex4x4Size(block);
    u32 plttSize = TextureBlock_GetPlttSize(block);
    resource->texKey = texSize != 0 ? Gfd_AllocTexVram(texSize, 0, 0) : 0;
    resource->tex4x4Key = tex4x4Size != 0 ? Gfd_AllocTexVram(tex4x4Size, 1, 0) : 0;
    resource->plttKey = plttSize != 0 ? Gfd_AllocPlttVram(plttSize, TextureBlock_Is4ColorPltt(block), 0) : 0;
}

void TextureResource_Upload(TextureResource *resource)
{
    // A palette key is required, so TextureResource_AllocKeys must have run and obtained one.
    if (resource == nullptr || resource->entry == nullptr || resource->dropped != 0 || resource->plttKey == 0) {
        Debug_AssertFailed();
        return;
    }
    TextureBlock *block = ModelFile_GetTextureBlock(UploadFile(resource));
    // The keys say where in VRAM the data goes, so they are set before the two loads. In trimmed
    // mode they go into the source's block, not the copy's.
    TextureBlock_SetTexKeys(block, resource->texKey, resource->tex4x4Key);
    TextureBlock_SetPlttKey(block, resource->plttKey);
    TextureBlock_LoadTextures(block, 1);
    TextureBlock_LoadPalettes(block, 1);
}

void TextureResource_UploadById(TextureResourceManager *manager, s32 id)
{
    // An unknown id gives a null resource, which TextureResource_Upload asserts on.
    TextureResource_Upload(TextureResource_FindById(manager, id));
}

void TextureResource_DropSource(TextureResource *resource)
{
    if (resource == nullptr || resource->entry == nullptr || resource->mode != TEXTURE_RESOURCE_TRIMMED
        || resource->dropped != 0) {
        Debug_AssertFailed();
        return;
    }
    TextureBlock *source = ModelFile_GetTextureBlock(resource->source);
    TexVramKey texKey = 0;
    TexVramKey tex4x4Key = 0;
    // The keys are taken from the source block, where TextureResource_Upload put them, so the
    // upload has to come before the drop.
    TextureBlock_ReleaseTexKeys(source, &texKey, &tex4x4Key);
    PlttVramKey plttKey = TextureBlock_ReleasePlttKey(source);
    TextureBlock *copy = TextureResource_GetTexture(resource);
    TextureBlock_SetTexKeys(copy, texKey, tex4x4Key);
    TextureBlock_SetPlttKey(copy, plttKey);
    // From here the trimmed copy is the only file data left. The dropped flag then bars another
    // allocation, upload or drop.
    Heap_Free(resource->source);
    resource->source = nullptr;
    resource->dropped = 1;
}

void TextureResource_DropSourceById(TextureResourceManager *manager, s32 id)
{
    TextureResource_DropSource(TextureResource_FindById(manager, id));
}

void TextureResource_Remove(TextureResourceManager *manager, TextureResource *resource)
{
    if (manager == nullptr || resource == nullptr || resource->entry == nullptr) {
        Debug_AssertFailed();
        return;
    }
    if (resource->mode == TEXTURE_RESOURCE_TRIMMED && resource->source != nullptr) {
        // A source not yet dropped is a separate block that the collection does not know of, so it
        // is freed here.
        Heap_Free(resource->source);
        resource->source = nullptr;
        resource->mode = TEXTURE_RESOURCE_WHOLE_FILE;
    }
    ResourceCollection_Remove(manager->collection, resource->entry);
    // A zero key means nothing was allocated. A failed free asserts, but the remaining keys are
    // still freed and the record is still cleared.
    if (resource->texKey != 0 && Gfd_FreeTexVram(resource->texKey) != 0) {
        Debug_AssertFailed();
    }
    if (resource->tex4x4Key != 0 && Gfd_FreeTexVram(resource->tex4x4Key) != 0) {
        Debug_AssertFailed();
    }
    if (resource->plttKey != 0 && Gfd_FreePlttVram(resource->plttKey) != 0) {
        Debug_AssertFailed();
    }
    *resource = TextureResource {};
}

void TextureResource_RemoveById(TextureResourceManager *manager, s32 id)
{
    TextureResource_Remove(manager, TextureResource_FindById(manager, id));
}

TextureResource *TextureResource_FindById(TextureResourceManager *manager, s32 id)
{
    if (manager == nullptr) {
        return nullptr;
    }
    for (s32 i = 0; i < CapacityOf(manager); ++i) {
        TextureResource &resource = manager->entries[i];
        // The entry is tested first because a free record has no id to read.
        if (resource.entry != nullptr && ResourceCollection_GetId(resource.entry) == id) {
            return &resource;
        }
    }
    return nullptr;
}

s32 TextureResource_GetId(const TextureResource *resource)
{
    if (resource == nullptr || resource->entry == nullptr) {
        Debug_AssertFailed();
        return RESOURCE_COLLECTION_FREE_ID;
    }
    return ResourceCollection_GetId(resource->entry);
}

TextureBlock *TextureResource_GetTexture(const TextureResource *resource)
{
    if (resource == nullptr || resource->entry == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // In trimmed mode this is the copy's block, which receives the VRAM keys only in
    // TextureResource_DropSource.
    return ModelFile_GetTextureBlock(ResourceCollection_GetData(resource->entry));
}

TexVramKey TextureResource_GetTexKey(const TextureResource *resource)
{
    // The key getters answer 0 for a null resource without asserting, unlike
    // TextureResource_GetId.
    return resource != nullptr ? resource->texKey : 0;
}

TexVramKey TextureResource_GetTex4x4Key(const TextureResource *resource)
{
    return resource != nullptr ? resource->tex4x4Key : 0;
}

PlttVramKey TextureResource_GetPaletteKey(const TextureResource *resource)
{
    return resource != nullptr ? resource->plttKey : 0;
}

u32 TextureResource_GetTrimmedSize(void *file)
{
    TextureBlock *block = ModelFile_GetTextureBlock(file);
    if (block == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    // A block 0x400 bytes into the file whose texel data starts 0x200 bytes into the block gives
    // 0x600.
    return static_cast<u32>(reinterpret_cast<u8 *>(block) + block->texOffset - static_cast<u8 *>(file));
}
