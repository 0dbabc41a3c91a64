/*
 * Keeps a set of 3D models with one camera and draws them on request. Making a set activates its
 * camera; loading fills a slot from a model file, sends its textures to VRAM and prepares its
 * render object. After that, position, angles and scale are plain numbers in the slot, which the
 * next draw turns into a transform. Transparency also edits the loaded materials. Slots belong to
 * the set, so pointers to them end when it is freed.
 */
#include "game/scenes/trade_film/trade_anim_models.h"

#include "fx/fx_mtx.h"
#include "fx/fx_trig.h"
#include "g3/g3_commands.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/scenes/trade_film/trade_anim.h"
#include "game/system/memory/heap.h"
#include "global3d/global3d.h"
#include "model_file/model_file.h"

#include <cstring>

namespace {

constexpr u32 kHeap = TRADE_ANIM_SCENE_HEAP_ID;
constexpr s32 kOne = 4096;
constexpr s32 kDistance = 300 * kOne;
constexpr u16 kFovY = 4004;
constexpr s32 kFar = 1000 * kOne;
// The polygon attribute's alpha field.
constexpr u32 kAlphaBits = 0x1Fu << 16;

// The scale has to be set to 1.0, since the zeroes from memset would shrink the model to nothing.
// The slot comes out hidden and without a model.
void ResetSlot(TradeModel *slot)
{
    std::memset(slot, 0, sizeof *slot);
    slot->scale = { kOne, kOne, kOne };
    slot->alpha = TRADE_MODEL_OPAQUE;
}

// Combines the turns in the order X, Y, Z; another order would give a different orientation for
// the same angles.
void RotationOf(const TradeModel *slot, FixedMtx33 *out)
{
    FixedMtx33 rotation;
    FX_Mtx33Identity(&rotation);
    FixedMtx33 step;
    using Rotate = void (*)(FixedMtx33 *, s32, s32);
    const Rotate rotations[3] = { FX_Mtx33RotX, FX_Mtx33RotY, FX_Mtx33RotZ };
    for (u32 axis = 0; axis < 3; ++axis) {
        // The table holds 4096 pairs of sine and cosine, so the angle's low four bits are dropped:
        // 0x4000, a quarter turn, picks pair 1024, at entries 2048 and 2049.
        const u32 i = slot->angles[axis] >> 4;
        rotations[axis](&step, FX_SinCosTable[i * 2], FX_SinCosTable[i * 2 + 1]);
        FX_Mtx33Concat(&rotation, &step, &rotation);
    }
    *out = rotation;
}

void DrawSlot(TradeModel *slot)
{
    if (slot->model == nullptr || slot->visible == 0) {
        return;
    }
    FixedMtx33 rotation;
    RotationOf(slot, &rotation);
    // The global alpha reaches only materials whose mask bit TradeModel_SetAlpha has cleared, so
    // the two have to work together.
    if (slot->alpha < TRADE_MODEL_OPAQUE) {
        // Only the alpha changes; the attribute's other fields stay.
        const u32 attr = Global3D_Get()->polygonAttr;
        // The fields passed one by one are light mask, mode, culling, polygon ID and alpha; the
        // last argument is attr with those fields masked out.
        Global3D_SetPolygonAttr(attr & 0xF, (attr >> 4) & 3, (attr >> 6) & 3, (attr >> 24) & 0x3F, slot->alpha,
            attr & ~(0xFFu | 0x3Fu << 24 | kAlphaBits));
    }
    Render3D_DrawRenderObj(&slot->renderObj, &slot->position, &rotation, &slot->scale);
}

} // namespace

// All or nothing: if the slots or the camera cannot be had, what was obtained is given back and
// null returned. A count of 0 is allowed and leaves slots null.
TradeModelSet *TradeModelSet_New(u32 count, s32 x, s32 y, s32 z)
{
    auto *set = static_cast<TradeModelSet *>(Heap_AllocFromHead(kHeap, sizeof(TradeModelSet)));
    if (set == nullptr) {
        return nullptr;
    }
    set->count = count;
    set->slots = count == 0 ? nullptr : static_cast<TradeModel *>(Heap_AllocFromHead(kHeap, count * sizeof(TradeModel)));
    set->camera = Camera_New(kHeap);
    if ((count != 0 && set->slots == nullptr) || set->camera == nullptr) {
        if (set->slots != nullptr) {
            Heap_Free(set->slots);
        }
        if (set->camera != nullptr) {
            Camera_Free(set->camera);
        }
        Heap_Free(set);
        return nullptr;
    }
    // LoadModel frees any file it finds in a slot, so every slot must start with a null one.
    for (u32 i = 0; i < count; ++i) {
        ResetSlot(&set->slots[i]);
    }
    set->target = { x, y, z };
    const CameraAngle angles {};
    Camera_InitWithTarget(&set->target, kDistance, &angles, kFovY, CAMERA_PERSPECTIVE, 1, set->camera);
    const FixedVec3 up { 0, kOne, 0 };
    Camera_SetUp(&up, set->camera);
    // Draw and IsInView go through the active camera rather than the set's own, so making a second
    // set switches the view to that one's camera.
    Camera_SetActive(set->camera);
    Camera_SetClipPlanes(0, kFar, set->camera);
    return set;
}

// Replaces whatever the slot held, including its scale, angles and alpha. Null means a missing set
// or an index out of range; an unreadable file still returns the slot, with model null, so the
// caller can move it while drawing skips it.
TradeModel *TradeModelSet_LoadModel(TradeModelSet *set, u32 index, u32 archive, u32 member, s32 x, s32 y, s32 z,
    s32 visible)
{
    if (set == nullptr || index >= set->count) {
        return nullptr;
    }
    TradeModel *slot = &set->slots[index];
    if (slot->file != nullptr) {
        Heap_Free(slot->file);
    }
    ResetSlot(slot);
    u32 size = 0;
    void *file = Graphics_LoadMemberWithSize(archive, member, 0, kHeap, 1, &size);
    // The check comes before the file is parsed, because the lookups below take its contents as a
    // model file.
    if (file != nullptr
        && !Render3D_CheckMemberFile(file, size, archive, member, MODEL_FILE_MAGIC_MODEL, "the scene draws without it")) {
        Heap_Free(file);
        file = nullptr;
    }
    if (file != nullptr) {
        // The slot owns the file from here until it is loaded again or the set is freed.
        slot->file = file;
        slot->modelSet = ModelFile_GetModelSet(file);
        slot->model = ModelSet_GetModel(slot->modelSet, 0);
        slot->textureBlock = ModelFile_GetTextureBlock(file);
        if (slot->textureBlock != nullptr) {
            Render3D_LoadTexturesToVram(slot->textureBlock);
            Render3D_BindTextures(file, slot->textureBlock);
        }
        if (slot->model != nullptr) {
            RenderObject_Init(&slot->renderObj, slot->model);
        }
    }
    slot->position = { x, y, z };
    slot->visible = visible;
    return slot;
}

void TradeModelSet_Draw(TradeModelSet *set)
{
    if (set == nullptr) {
        return;
    }
    // The push and pop keep the camera's matrix from staying in force for what the caller draws
    // next.
    GX_PushMatrix();
    Camera_UpdateActive();
    for (u32 i = 0; i < set->count; ++i) {
        DrawSlot(&set->slots[i]);
    }
    GX_PopMatrix(1);
}

// Frees the files before the slots that point to them. The active camera is cleared first, so that
// it does not go on referring to freed memory.
void TradeModelSet_Free(TradeModelSet *set)
{
    if (set == nullptr) {
        return;
    }
    for (u32 i = 0; i < set->count; ++i) {
        if (set->slots[i].file != nullptr) {
            Heap_Free(set->slots[i].file);
        }
    }
    if (set->slots != nullptr) {
        Heap_Free(set->slots);
    }
    Camera_ClearActive();
    Camera_Free(set->camera);
    Heap_Free(set);
}

// Unlike Draw and Free, the camera helpers do not test for a null set; the caller has to.
FixedVec3 TradeModelSet_GetCameraPosition(const TradeModelSet *set)
{
    return Camera_GetPosition(set->camera);
}

void TradeModelSet_SetCameraAngles(TradeModelSet *set, u16 x, u16 y, u16 z)
{
    const CameraAngle angles { x, y, z, 0 };
    Camera_SetAngle(&angles, set->camera);
}

// Turns the camera on from its present angles, where SetCameraAngles replaces them.
void TradeModelSet_AddCameraAngles(TradeModelSet *set, u16 x, u16 y, u16 z)
{
    const CameraAngle angles { x, y, z, 0 };
    Camera_AdjustAngle(&angles, set->camera);
}

// Any value but 0 means orthographic; a new set starts in perspective.
void TradeModelSet_SetProjection(TradeModelSet *set, u32 orthographic)
{
    Camera_SetProjection(orthographic != 0 ? CAMERA_ORTHOGRAPHIC : CAMERA_PERSPECTIVE, set->camera);
}

void TradeModelSet_SetFovY(TradeModelSet *set, u16 fovY)
{
    Camera_SetFovY(fovY, set->camera);
}

// Stores the alpha for DrawSlot and switches every material between its own alpha and the global
// one. Values above opaque are clamped, and without a model only the number is kept.
void TradeModel_SetAlpha(TradeModel *slot, u32 alpha)
{
    slot->alpha = alpha > TRADE_MODEL_OPAQUE ? TRADE_MODEL_OPAQUE : alpha;
    if (slot->model == nullptr) {
        return;
    }
    MaterialsBlock *materials = Model_GetMaterials(slot->model);
    for (u32 i = 0; i < slot->model->materialCount; ++i) {
        Material *material = Model_GetMaterial(materials, i);
        if (material == nullptr) {
            continue;
        }
        // Set: the material's own alpha draws; clear: the global attribute's.
        if (slot->alpha == TRADE_MODEL_OPAQUE) {
            material->polygonAttrMask |= kAlphaBits;
        } else {
            material->polygonAttrMask &= ~kAlphaBits;
        }
    }
}

FixedVec3 TradeModel_GetPosition(const TradeModel *slot)
{
    return slot->position;
}

void TradeModel_SetPosition(TradeModel *slot, s32 x, s32 y, s32 z)
{
    slot->position = { x, y, z };
}

void TradeModel_GetAngles(const TradeModel *slot, u16 *x, u16 *y, u16 *z)
{
    *x = slot->angles[0];
    *y = slot->angles[1];
    *z = slot->angles[2];
}

void TradeModel_SetAngles(TradeModel *slot, u16 x, u16 y, u16 z)
{
    slot->angles[0] = x;
    slot->angles[1] = y;
    slot->angles[2] = z;
}

void TradeModel_SetVisible(TradeModel *slot, s32 visible)
{
    slot->visible = visible;
}

void TradeModel_SetScale(TradeModel *slot, s32 scale)
{
    slot->scale = { scale, scale, scale };
}

// Tests the model's box with the same rotation and camera a draw would use. The slot's visible
// flag plays no part, so a hidden model can still be in view.
s32 TradeModel_IsInView(TradeModel *slot)
{
    if (slot->model == nullptr) {
        return 0;
    }
    FixedMtx33 rotation;
    RotationOf(slot, &rotation);
    GX_PushMatrix();
    Camera_UpdateActive();
    const s32 visible = Render3D_IsModelBoxVisible(slot->model, &slot->position, &rotation, &slot->scale);
    GX_PopMatrix(1);
    return visible;
}
