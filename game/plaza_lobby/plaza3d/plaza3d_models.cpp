/*
 * Loads a model or texture file for the plaza and tests whether an object can be seen. The
 * loader's main concern is who owns the texture and palette keys: they move from the block first
 * read to local variables and then into the copy that the holder keeps, or are freed if there is
 * no copy.
 */
#include "game/plaza_lobby/plaza3d/plaza3d_models.h"

#include "fx/fx_mtx.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/graphics/scene3d/projection.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "model_file/model_file.h"
#include "tex_vram/tex_vram.h"

#include <cstring>
#include <initializer_list>

namespace {

u32 FileMagic(const void *file)
{
    return static_cast<const ModelFileHeader *>(file)->magic;
}

void FreeKeys(TexVramKey texKey, TexVramKey tex4x4Key, PlttVramKey plttKey)
{
    // A key of 0 means none was taken, so this also serves a file without textures.
    for (TexVramKey key : { texKey, tex4x4Key }) {
        if (key != 0) {
            Gfd_FreeTexVram(key);
        }
    }
    if (plttKey != 0) {
        Gfd_FreePlttVram(plttKey);
    }
}

} // namespace

void Plaza3D_LoadModelFile(Model3DResource *holder, ArchiveHandle *archive, u32 member, u32 heapId)
{
    *holder = {};
    u32 size = 0;
    void *loaded = Graphics_LoadMemberFromOpenArchiveWithSize(archive, member, 0, heapId, 1, &size);
    if (loaded == nullptr) {
        return;
    }
    if (!Render3D_CheckMemberFile(loaded, size, Archive_GetId(archive), member, 0, "the plaza draws without it")
        || (FileMagic(loaded) != MODEL_FILE_MAGIC_MODEL && FileMagic(loaded) != MODEL_FILE_MAGIC_TEXTURE)) {
        Heap_Free(loaded);
        return;
    }
    TexVramKey texKey = 0;
    TexVramKey tex4x4Key = 0;
    PlttVramKey plttKey = 0;
    TextureBlock *block = ModelFile_GetTextureBlock(loaded);
    if (block != nullptr && Render3D_LoadTexturesToVram(block) != 0) {
        // Taking the keys out of the block lets them outlast it, as the block is freed below. If
        // the upload failed they stay 0.
        TextureBlock_ReleaseTexKeys(block, &texKey, &tex4x4Key);
        plttKey = TextureBlock_ReleasePlttKey(block);
    }
    void *copy = Heap_AllocFromHead(heapId, size);
    if (copy == nullptr) {
        FreeKeys(texKey, tex4x4Key, plttKey);
        Heap_Free(loaded);
        return;
    }
    std::memcpy(copy, loaded, size);
    Heap_Free(loaded);
    holder->file = copy;
    // Looked up again in the copy, because pointers into the first block are dead by now.
    holder->textureBlock = ModelFile_GetTextureBlock(copy);
    if (holder->textureBlock != nullptr) {
        TextureBlock_SetTexKeys(holder->textureBlock, texKey, tex4x4Key);
        TextureBlock_SetPlttKey(holder->textureBlock, plttKey);
    }
    // A texture file leaves the model null, and the view test then answers 0.
    if (FileMagic(copy) == MODEL_FILE_MAGIC_MODEL) {
        holder->modelSet = ModelFile_GetModelSet(copy);
        holder->model = ModelSet_GetModel(holder->modelSet, 0);
    }
}

u32 Plaza3D_IsObjectInView(const Model3DResource *model, const Model3DObject *object)
{
    if (model == nullptr || model->model == nullptr || object == nullptr) {
        return 0;
    }
    FixedMtx33 x, y, z, zx, m;
    FX_Mtx33RotX(&x, Math_SinAngle(object->angles[0]), Math_CosAngle(object->angles[0]));
    FX_Mtx33RotY(&y, Math_SinAngle(object->angles[1]), Math_CosAngle(object->angles[1]));
    FX_Mtx33RotZ(&z, Math_SinAngle(object->angles[2]), Math_CosAngle(object->angles[2]));
    // Matrix products depend on their order: y is joined to the finished z and x product, and
    // swapping them would turn the box differently.
    FX_Mtx33Concat(&z, &x, &zx);
    FX_Mtx33Concat(&y, &zx, &m);
    return Render3D_IsModelBoxVisible(model->model, &object->position, &m, &object->scale) != 0 ? 1 : 0;
}
