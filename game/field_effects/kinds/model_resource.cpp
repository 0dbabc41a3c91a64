/*
 * Reads one model file from an archive into a record, finds a chosen model inside it with bounds
 * checks, and hands its textures to VRAM through a one-shot task. ModelResource_Load fills the
 * record, ModelResource_LoadTexturesLater queues UploadTextures, and ModelResource_Free undoes
 * both in reverse order. The record owns the file, and the model pointer lies inside it, so
 * neither outlives the free. textureTask links the three: it is non-null just while an upload is
 * pending.
 */
#include "game/field_effects/kinds/model_resource.h"

#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "model_file/model_file.h"
#include "tex_vram/tex_vram.h"

#include <cstring>
#include <initializer_list>

namespace {

// Joins single bytes, low byte first, so p needs no alignment: bytes 34 12 give 0x1234.
u32 ReadU16(const u8 *p)
{
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8;
}

u32 ReadU32(const u8 *p)
{
    return ReadU16(p) | ReadU16(p + 2) << 16;
}

// Runs once and then removes itself. textureTask is cleared so that ModelResource_Free does not
// remove the same task again.
void UploadTextures(SysTask *task, void *data)
{
    auto *resource = static_cast<ModelResource *>(data);
    Render3D_LoadTexturesToVram(resource->textureBlock);
    ModelSet_BindTextureBlock(resource->modelSet, resource->textureBlock);
    resource->texturesBound = 1;
    resource->textureTask = nullptr;
    SysTask_Remove(task);
}

} // namespace

Model *ModelResource_FindModel(const void *file, u32 fileSize, const ModelSet *set, u32 n)
{
    if (file == nullptr || set == nullptr) {
        return nullptr;
    }
    const auto *base = static_cast<const u8 *>(file);
    const auto *setBytes = reinterpret_cast<const u8 *>(set);
    // The order test comes first because a set before the file would give a negative distance,
    // which turns huge when unsigned.
    if (setBytes < base || static_cast<u64>(setBytes - base) >= fileSize) {
        return nullptr;
    }
    // Every offset below is measured from the set; room is what lies after it.
    const u64 room = fileSize - static_cast<u64>(setBytes - base);
    constexpr u64 kDict = 8;
    if (kDict + 8 > room) {
        return nullptr;
    }
    const u8 *dict = setBytes + kDict;
    const u32 count = dict[1];
    if (n >= count) {
        return nullptr;
    }
    const u64 table = kDict + ReadU16(dict + 6);
    if (table + 4 > room) {
        return nullptr;
    }
    // With 16 at dict + 6 the table starts at 24, its entry size is read there, and entry 2 of
    // size 4 lies at 24 + 4 + 8 = 36. The 64-bit sums cannot wrap before they are compared with
    // room.
    const u64 entrySize = ReadU16(setBytes + table);
    const u64 entry = table + 4 + n * entrySize;
    if (entrySize < 4 || entry + 4 > room) {
        return nullptr;
    }
    const u64 model = ReadU32(setBytes + entry);
    if (model % 4 != 0 || model + sizeof(Model) > room) {
        return nullptr;
    }
    return reinterpret_cast<Model *>(const_cast<u8 *>(setBytes) + model);
}

void ModelResource_Load(ModelResource *resource, u32 modelIndex, ArchiveHandle *archive, u32 member, u32 heapId,
    int fromTail)
{
    if (resource == nullptr) {
        return;
    }
    // What the record held is overwritten, not released, so a filled record must go through
    // ModelResource_Free first.
    std::memset(resource, 0, sizeof *resource);
    u32 size = 0;
    // A member past the count or empty is absent.
    const bool present = archive != nullptr && member < Archive_GetMemberCount(archive)
        && Archive_GetMemberSize(archive, member) != 0;
    void *file = present ? Graphics_LoadMemberFromOpenArchiveWithSize(archive, member, 0, heapId, fromTail, &size)
                         : nullptr;
    if (file == nullptr) {
        return;
    }
    if (!Render3D_CheckMemberFile(file, size, Archive_GetId(archive), member, MODEL_FILE_MAGIC_MODEL,
            "the effect draws without it")) {
        Heap_Free(file);
        return;
    }
    resource->file = file;
    resource->fileSize = size;
    resource->modelSet = ModelFile_GetModelSet(file);
    // May be null for a bad index while the file stays loaded, so drawing code tests model and not
    // file.
    resource->model = ModelResource_FindModel(file, size, resource->modelSet, modelIndex);
    resource->textureBlock = ModelFile_GetTextureBlock(file);
}

void ModelResource_LoadTexturesLater(ModelResource *resource)
{
    if (resource == nullptr || resource->file == nullptr || resource->textureTask != nullptr) {
        return;
    }
    // A model without textures needs no V-blank slot; a map loads a few dozen
    // models at once and the list holds 32 tasks.
    if (resource->textureBlock == nullptr) {
        return;
    }
    resource->textureTask = SysTask_CreateOnVBlankList(UploadTextures, resource, MODEL_RESOURCE_TEXTURE_PRIORITY);
    if (resource->textureTask == nullptr) {
        Debug_AssertFailed();
    }
}

void ModelResource_Free(ModelResource *resource)
{
    if (resource == nullptr) {
        return;
    }
    // A task left queued would later run UploadTextures on a cleared record.
    if (resource->textureTask != nullptr) {
        SysTask_Remove(resource->textureTask);
    }
    if (resource->textureBlock != nullptr) {
        TexVramKey texKey = 0;
        TexVramKey tex4x4Key = 0;
        TextureBlock_ReleaseTexKeys(resource->textureBlock, &texKey, &tex4x4Key);
        for (TexVramKey key : { texKey, tex4x4Key }) {
            if (key != 0) {
                Gfd_FreeTexVram(key);
            }
        }
        const PlttVramKey plttKey = TextureBlock_ReleasePlttKey(resource->textureBlock);
        if (plttKey != 0) {
            Gfd_FreePlttVram(plttKey);
        }
        resource->textureBlock = nullptr;
    }
    if (resource->file != nullptr) {
        Heap_Free(resource->file);
    }
    // With all fields zero a second call releases nothing.
    std::memset(resource, 0, sizeof *resource);
}
