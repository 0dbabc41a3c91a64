/*
 * Loads a model file in two stages and tests whether a placed object can be seen.
 * Plaza3D_LoadModelFile reads and checks an archive member, then hands the block to
 * Plaza3D_KeepUploaded, which sends the textures to VRAM and moves the file to its lasting place.
 * The VRAM keys travel from the old texture block to the new one, so the kept copy owns them until
 * Plaza3D_FreeModelFile.
 */
#include "game/plaza_lobby/plaza/plaza_3d_model.h"

#include "fx/fx_mtx.h"
#include "fx/fx_trig.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "model_file/model_file.h"

#include <cstring>

namespace {

// The table holds sine and cosine in pairs, one pair per 16 angle units: a quarter turn, 0x4000,
// reads pair 1024.
void SinCos(u16 angle, s32 *sine, s32 *cosine)
{
    const u32 entry = angle / 16u;
    *sine = FX_SinCosTable[entry * 2];
    *cosine = FX_SinCosTable[entry * 2 + 1];
}

} // namespace

void Plaza3D_LoadModelFile(Model3DResource *holder, ArchiveHandle *archive, u32 member, u32 heapId)
{
    // Cleared first so that each early return leaves an empty record. The old contents are
    // overwritten, not freed, so a holder in use must be freed before.
    std::memset(holder, 0, sizeof *holder);
    if (archive == nullptr || member >= Archive_GetMemberCount(archive)) {
        return;
    }
    const u32 size = Archive_GetMemberSize(archive, member);
    void *loaded = size != 0 ? Heap_TryAllocFromTail(heapId, size) : nullptr;
    if (loaded == nullptr) {
        return;
    }
    if (Archive_ReadMember(archive, member, loaded) != size
        || !Render3D_CheckMemberFile(loaded, size, Archive_GetId(archive), member, MODEL_FILE_MAGIC_MODEL,
            "drawn without it")) {
        Heap_Free(loaded);
        return;
    }
    // The loaded block is freed in there whether or not a copy results, so it must not be used or
    // freed after this call.
    void *copy = Plaza3D_KeepUploaded(loaded, size, heapId, true);
    if (copy == nullptr) {
        return;
    }
    holder->file = copy;
    holder->modelSet = ModelFile_GetModelSet(copy);
    holder->model = ModelSet_GetModel(holder->modelSet, 0);
    holder->textureBlock = ModelFile_GetTextureBlock(copy);
}

void *Plaza3D_KeepUploaded(void *loaded, u32 size, u32 heapId, bool bindModels)
{
    // A key of 0 means no VRAM is held. The keys stay 0 without a texture block or when the upload
    // fails.
    TexVramKey texKey = 0;
    TexVramKey tex4x4Key = 0;
    PlttVramKey plttKey = 0;
    if (TextureBlock *block = ModelFile_GetTextureBlock(loaded); block != nullptr) {
        if (bindModels) {
            Render3D_BindTextures(loaded, block);
        }
        if (Render3D_LoadTexturesToVram(block) != 0) {
            TextureBlock_ReleaseTexKeys(block, &texKey, &tex4x4Key);
            plttKey = TextureBlock_ReleasePlttKey(block);
        }
    }
    // Both blocks exist at this moment, so the heap needs room for the file twice.
    void *copy = Heap_TryAllocFromHead(heapId, size);
    if (copy != nullptr) {
        std::memcpy(copy, loaded, size);
    }
    Heap_Free(loaded);
    if (copy == nullptr) {
        for (TexVramKey key : { texKey, tex4x4Key }) {
            if (key != 0) {
                Gfd_FreeTexVram(key);
            }
        }
        if (plttKey != 0) {
            Gfd_FreePlttVram(plttKey);
        }
        return nullptr;
    }
    if (TextureBlock *block = ModelFile_GetTextureBlock(copy); block != nullptr) {
        TextureBlock_SetTexKeys(block, texKey, tex4x4Key);
        TextureBlock_SetPlttKey(block, plttKey);
        if (bindModels) {
            // The first binding went into the block now freed, so the models of the copy are bound
            // again to its own texture block.
            Render3D_BindTextures(copy, block);
        }
    }
    return copy;
}

void Plaza3D_FreeModelFile(Model3DResource *holder)
{
    if (holder != nullptr && holder->file != nullptr) {
        Model3D_FreeModel(holder);
    }
}

// The rotation starts from the X matrix, then Z and last Y are multiplied in front of it. The
// order affects the result, so it must agree with how the object is drawn.
u32 Plaza3D_IsObjectInView(const Model3DResource *model, const Model3DObject *object)
{
    if (model == nullptr || model->model == nullptr || object == nullptr) {
        return 0;
    }
    s32 s = 0;
    s32 c = 0;
    FixedMtx33 rotation;
    FixedMtx33 step;
    SinCos(object->angles[0], &s, &c);
    FX_Mtx33RotX(&rotation, s, c);
    SinCos(object->angles[2], &s, &c);
    FX_Mtx33RotZ(&step, s, c);
    FX_Mtx33Concat(&step, &rotation, &rotation);
    SinCos(object->angles[1], &s, &c);
    FX_Mtx33RotY(&step, s, c);
    FX_Mtx33Concat(&step, &rotation, &rotation);
    return Render3D_IsModelBoxVisible(model->model, &object->position, &rotation, &object->scale) != 0 ? 1 : 0;
}
