/*
 * Loads models and their animations, puts textures into video memory, and draws or box-tests the
 * result under a base transform. A loaded file is checked, its model looked up, and its texture
 * upload queued for vertical blank, so textures arrive some time after the load call returns.
 * Until then the queued task points at the resource, which must stay where it is until the upload
 * has run or Model3D_FreeModel has cancelled it. Refused files are reported once through a shared
 * list and leave the resource or animation empty. Objects hold the placement, and the draw calls
 * turn it into a matrix.
 */
#include "game/graphics/scene3d/model3d.h"

#include "fx/fx_mtx.h"
#include "g3/g3_engine.h"
#include "game/graphics/scene3d/geometry_math.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/projection.h"
#include "game/system/files/archive.h"
#include "game/system/files/file_load.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "geom_buffer/geom_buffer.h"
#include "global3d/global3d.h"
#include "model_file/anim_file.h"
#include "model_file/model_file.h"
#include "tex_vram/tex_vram.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace {

constexpr u32 kOpPush = 0x11;
constexpr u32 kOpPop = 0x12;
constexpr u32 kOpScale = 0x1B;
constexpr u32 kOpPolygonAttr = 0x29;
constexpr u32 kOpBegin = 0x40;
constexpr u32 kOpEnd = 0x41;
constexpr u32 kOpBoxTest = 0x70;
// Both faces, far-plane intersection and one-dot display.
constexpr u32 kBoxTestAttr = 3 << 6 | 0x3000;
// The engine answers at once; a result still busy after this many reads
// counts as not visible.
constexpr u32 kBoxTestPolls = 1024;

// Upload tasks not yet run, so that freeing the model can cancel its own.
struct PendingUpload {
    Model3DResource *resource;
    SysTask *task;
};
// Sized to the vblank task list; an entry with a null resource is free.
PendingUpload sPending[SYSTASK_VBLANK_CAPACITY];

void ForgetUpload(const Model3DResource *resource)
{
    for (PendingUpload &p : sPending) {
        if (p.resource == resource) {
            p = {};
        }
    }
}

// Runs once, as it removes its own task. The upload comes before the binding because it sets the
// block's video memory keys. The pending entry is dropped so that a later Model3D_FreeModel does
// not remove a task that is already gone.
void RunUpload(SysTask *task, void *data)
{
    auto *resource = static_cast<Model3DResource *>(data);
    Render3D_LoadTexturesToVram(resource->textureBlock);
    Render3D_BindTextures(resource->file, resource->textureBlock);
    ForgetUpload(resource);
    SysTask_Remove(task);
}

void ClearModel(Model3DResource *resource, void *file)
{
    if (file != nullptr) {
        Heap_Free(file);
    }
    *resource = {};
}

// Takes over the file: it ends up in the resource or is freed here on refusal. A null file leaves
// the resource empty without a report.
void TakeFile(Model3DResource *resource, void *file, u32 size, u32 archiveId, u32 member)
{
    *resource = {};
    if (file == nullptr) {
        return;
    }
    if (!Render3D_CheckMemberFile(file, size, archiveId, member, MODEL_FILE_MAGIC_MODEL,
            "the scene draws without it")) {
        ClearModel(resource, file);
        return;
    }
    resource->file = file;
    Model3D_PrepareModel(resource);
}

void *CheckedAnimFile(void *file, u32 size, u32 archiveId, u32 member)
{
    if (file != nullptr && !Render3D_CheckMemberFile(file, size, archiveId, member, 0, "the model stays still")) {
        Heap_Free(file);
        return nullptr;
    }
    return file;
}

void BaseTransform(const FixedVec3 *position, const FixedMtx33 *rotation, const FixedVec3 *scale)
{
    Global3D_SetBaseTranslation(position);
    Global3D_SetBaseRotation(rotation);
    Global3D_SetBaseScale(scale);
    Global3D_Flush();
}

// The casts to 16 bits keep a negative low half from spilling into the high one: -1 and 2 pack to
// 0x0002FFFF.
u32 Pack(s16 low, s16 high)
{
    return static_cast<u16>(low) | static_cast<u32>(static_cast<u16>(high)) << 16;
}

// box holds the corner x, y, z and then width, height, depth; the scale applies to this test
// alone, between the push and the pop. Returns 0 when the box is out of view.
s32 RunBoxTest(const s16 *box, s32 sx, s32 sy, s32 sz)
{
    const u32 scale[3] = { static_cast<u32>(sx), static_cast<u32>(sy), static_cast<u32>(sz) };
    const u32 attr = kBoxTestAttr;
    const u32 begin = 0;
    const u32 test[3] = { Pack(box[0], box[1]), Pack(box[2], box[3]), Pack(box[4], box[5]) };
    const u32 pop = 1;
    GeomBuffer_AppendCommand(kOpPush, nullptr, 0);
    GeomBuffer_AppendCommand(kOpScale, scale, 3);
    // Polygon attributes take effect at the next begin command, so the empty begin and end pair is
    // what makes them apply to the box test.
    GeomBuffer_AppendCommand(kOpPolygonAttr, &attr, 1);
    GeomBuffer_AppendCommand(kOpBegin, &begin, 1);
    GeomBuffer_AppendCommand(kOpEnd, nullptr, 0);
    GeomBuffer_AppendCommand(kOpBoxTest, test, 3);
    GeomBuffer_Flush();
    s32 result = 0;
    u32 polls = 0;
    while (GX_GetBoxTestResult(&result) != 0) {
        // Giving up leaves the loop rather than the function, so that the pop below still balances
        // the push.
        if (++polls == kBoxTestPolls) {
            result = 0;
            break;
        }
    }
    GeomBuffer_AppendCommand(kOpPop, &pop, 1);
    GeomBuffer_Flush();
    return result;
}

FixedMtx33 Identity()
{
    FixedMtx33 m;
    FX_Mtx33Identity(&m);
    return m;
}

constexpr FixedVec3 kUnitScale { FX_ONE, FX_ONE, FX_ONE };

// The members refused so far this run, as archive << 16 | member.
u32 sRefused[256];
u32 sRefusedCount;
bool sRefusedFull;

} // namespace

// Resetting the count is enough, since entries at or past it are not read.
void Render3D_ForgetRefusedMembers()
{
    sRefusedCount = 0;
    sRefusedFull = false;
}

// A magic of 0 accepts any file that passes ModelFile_Check. The check runs first, so the header's
// magic is read only from a file that passed. A refused file is reported but not freed; that is
// left to the caller.
int Render3D_CheckMemberFile(const void *file, u32 size, u32 archiveId, u32 member, u32 magic, const char *fallback)
{
    if (file == nullptr || ModelFile_Check(file, size) == 0
        || (magic != 0 && static_cast<const ModelFileHeader *>(file)->magic != magic)) {
        Render3D_RefuseMember(archiveId, member, fallback);
        return 0;
    }
    return 1;
}

// Asks for a texture block on top of the general check, whatever the file's magic, so a model file
// that carries textures passes too.
int Render3D_CheckTextureMemberFile(const void *file, u32 size, u32 archiveId, u32 member, const char *fallback)
{
    if (!Render3D_CheckMemberFile(file, size, archiveId, member, 0, fallback)) {
        return 0;
    }
    if (ModelFile_GetTextureBlock(const_cast<void *>(file)) == nullptr) {
        Render3D_RefuseMember(archiveId, member, fallback);
        return 0;
    }
    return 1;
}

// Archive 3, member 5 is kept as 0x00030005. Once 256 members are listed, one notice is printed
// and further new ones are dropped silently.
void Render3D_RefuseMember(u32 archiveId, u32 member, const char *fallback)
{
    // A map opening loads the same members again: each is told once a run.
    const u32 key = archiveId << 16 | (member & 0xFFFF);
    for (u32 i = 0; i < sRefusedCount; i++) {
        if (sRefused[i] == key) {
            return;
        }
    }
    if (sRefusedCount == std::size(sRefused)) {
        if (!sRefusedFull) {
            std::printf("too many refused archive members; further ones are not reported\n");
            sRefusedFull = true;
        }
        return;
    }
    sRefused[sRefusedCount++] = key;
    std::printf("archive %u member %u is refused (not a sound model or texture file); %s\n", archiveId, member,
        fallback);
}

void Model3D_LoadModel(Model3DResource *resource, ArchiveHandle *archive, u32 member, u32 heapId)
{
    u32 size = 0;
    void *file = Graphics_LoadMemberFromOpenArchiveWithSize(archive, member, 0, heapId, 0, &size);
    TakeFile(resource, file, size, Archive_GetId(archive), member);
}

void Model3D_LoadModelFromArchive(Model3DResource *resource, u32 archiveId, u32 member, u32 heapId)
{
    u32 size = 0;
    void *file = Graphics_LoadMemberWithSize(archiveId, member, 0, heapId, 0, &size);
    TakeFile(resource, file, size, archiveId, member);
}

// Uses the first model of the set and queues the upload if there is a texture block. The file must
// already have been checked, as its contents are read here without a test.
void Model3D_PrepareModel(Model3DResource *resource)
{
    if (resource->file == nullptr) {
        Debug_AssertFailed();
        return;
    }
    resource->modelSet = ModelFile_GetModelSet(resource->file);
    resource->model = ModelSet_GetModel(resource->modelSet, 0);
    resource->textureBlock = ModelFile_GetTextureBlock(resource->file);
    if (resource->textureBlock == nullptr) {
        return;
    }
    // Without a free task the model stays untextured, as with no VRAM.
    SysTask *task = SysTask_CreateOnVBlankList(RunUpload, resource, MODEL3D_UPLOAD_PRIORITY);
    // Recorded only when a task was created, so that Model3D_FreeModel can find and cancel it.
    for (PendingUpload &p : sPending) {
        if (task != nullptr && p.resource == nullptr) {
            p = { resource, task };
            break;
        }
    }
}

void Model3D_FreeModel(Model3DResource *resource)
{
    // Cancelling comes first, or a waiting upload would run on a file that has been freed.
    for (PendingUpload &p : sPending) {
        if (p.resource == resource) {
            SysTask_Remove(p.task);
            p = {};
        }
    }
    if (resource->textureBlock != nullptr) {
        TexVramKey texKey = 0;
        TexVramKey tex4x4Key = 0;
        TextureBlock_ReleaseTexKeys(resource->textureBlock, &texKey, &tex4x4Key);
        PlttVramKey plttKey = TextureBlock_ReleasePlttKey(resource->textureBlock);
        // A key of 0 stands for no allocation, so only real ones are given back.
        for (TexVramKey key : { texKey, tex4x4Key }) {
            if (key != 0) {
                Gfd_FreeTexVram(key);
            }
        }
        if (plttKey != 0) {
            Gfd_FreePlttVram(plttKey);
        }
    }
    // The file goes last, after its texture block has handed over the keys.
    ClearModel(resource, resource->file);
}

void Model3D_LoadAnim(Model3DAnim *anim, const Model3DResource *model, ArchiveHandle *archive, u32 member,
    u32 heapId, Allocator *allocator)
{
    u32 size = 0;
    *anim = {};
    void *file = Graphics_LoadMemberFromOpenArchiveWithSize(archive, member, 0, heapId, 0, &size);
    anim->file = CheckedAnimFile(file, size, Archive_GetId(archive), member);
    if (anim->file != nullptr) {
        Model3D_InitAnim(anim, model, allocator);
    }
}

// The file stays the caller's: notOwned makes Model3D_FreeAnim leave it alone.
void Model3D_InitAnimFromData(Model3DAnim *anim, const Model3DResource *model, void *file, Allocator *allocator)
{
    *anim = {};
    anim->file = file;
    anim->notOwned = 1;
    Model3D_InitAnim(anim, model, allocator);
}

// Uses the first animation of the file's first block. Without an animation or a model the object
// stays null, and the other animation calls then work on the stored frame alone. An object already
// held is overwritten here, so free it first.
void Model3D_InitAnim(Model3DAnim *anim, const Model3DResource *model, Allocator *allocator)
{
    anim->animation = AnimBlock_GetAnim(ModelFile_GetBlock(anim->file, 0), 0);
    anim->object = nullptr;
    if (anim->animation == nullptr || model->model == nullptr) {
        return;
    }
    anim->object = AnimObject_Alloc(allocator, anim->animation, model->model);
    if (anim->object != nullptr) {
        AnimObject_Init(anim->object, anim->animation, model->model, model->textureBlock);
        // Carries over the frame already set, so the new object starts where the animation stands.
        anim->object->frame = anim->frame;
    }
}

// Takes the allocator that made the object. The file is freed only if owned, and as everything is
// cleared afterwards a second call does nothing.
void Model3D_FreeAnim(Model3DAnim *anim, Allocator *allocator)
{
    if (anim->file != nullptr) {
        if (anim->object != nullptr) {
            AnimObject_Free(allocator, anim->object);
        }
        if (anim->notOwned == 0) {
            Heap_Free(anim->file);
        }
    }
    *anim = {};
}

void Model3D_SetAnimFrame(Model3DAnim *anim, s32 frame)
{
    anim->frame = frame;
    if (anim->object != nullptr) {
        anim->object->frame = frame;
    }
}

s32 Model3D_GetAnimFrame(const Model3DAnim *anim)
{
    return anim->frame;
}

// Length in 20.12 frames: 30 frames give 122880. 0 without an animation.
s32 Model3D_GetAnimFrameCount(const Model3DAnim *anim)
{
    return anim->animation == nullptr ? 0 : anim->animation->frameCount * FX_ONE;
}

void Model3D_LoopAnimFrame(Model3DAnim *anim, s32 delta)
{
    s32 count = Model3D_GetAnimFrameCount(anim);
    if (count <= 0) {
        Model3D_SetAnimFrame(anim, 0);
        return;
    }
    s32 frame = anim->frame;
    // Forward steps may pass the end several times: with 30 frames, 29.5 plus 1 gives 0.5.
    // Backward steps add the length just once, so they must stay shorter than the whole animation.
    if (delta > 0) {
        frame = static_cast<s32>((static_cast<s64>(frame) + delta) % count);
    } else {
        frame += delta;
        if (frame < 0) {
            frame += count;
        }
    }
    Model3D_SetAnimFrame(anim, frame);
}

// Moves without wrapping and returns 1 when an end stops it. Going forward, landing exactly on the
// frame count is already the end, and the frame stays at the count itself. Going backward, landing
// on 0 is not; only a step below 0 is held at 0 and reported.
int Model3D_AdvanceAnimFrame(Model3DAnim *anim, s32 delta)
{
    s32 count = Model3D_GetAnimFrameCount(anim);
    s64 frame = static_cast<s64>(anim->frame) + delta;
    int end = 0;
    if (delta <= 0) {
        if (frame < 0) {
            frame = 0;
            end = 1;
        }
    } else if (frame >= count) {
        frame = count;
        end = 1;
    }
    Model3D_SetAnimFrame(anim, static_cast<s32>(frame));
    return end;
}

void Model3D_InitObject(Model3DObject *object, const Model3DResource *model)
{
    std::memset(object, 0, sizeof *object);
    RenderObject_Init(&object->renderObj, model->model);
    object->visible = 1;
    // The clearing above left the scale at 0, which would shrink the model to a point.
    object->scale = kUnitScale;
}

// An animation that got no object is skipped, here and on removal, so callers need not test
// whether it loaded.
void Model3D_AddAnimToObject(Model3DObject *object, Model3DAnim *anim)
{
    if (anim->object != nullptr) {
        RenderObject_AddAnimObject(&object->renderObj, anim->object);
    }
}

void Model3D_RemoveAnimFromObject(Model3DObject *object, Model3DAnim *anim)
{
    if (anim->object != nullptr) {
        RenderObject_RemoveAnimObject(&object->renderObj, anim->object);
    }
}

int Model3D_DrawObject(Model3DObject *object)
{
    if (object->visible == 0) {
        return 0;
    }
    FixedMtx33 x, y, z, zx, m;
    FX_Mtx33RotX(&x, Math_SinAngle(object->angles[0]), Math_CosAngle(object->angles[0]));
    FX_Mtx33RotY(&y, Math_SinAngle(object->angles[1]), Math_CosAngle(object->angles[1]));
    FX_Mtx33RotZ(&z, Math_SinAngle(object->angles[2]), Math_CosAngle(object->angles[2]));
    // The product is RotY . (RotZ . RotX), not the x, y, z order of Matrix_FromAngles, so the same
    // angles give a different orientation there.
    FX_Mtx33Concat(&z, &x, &zx);
    FX_Mtx33Concat(&y, &zx, &m);
    Render3D_DrawRenderObj(&object->renderObj, &object->position, &m, &object->scale);
    return 1;
}

int Model3D_DrawObjectWithMatrix(Model3DObject *object, const FixedMtx33 *rotation)
{
    if (object->visible == 0) {
        return 0;
    }
    Render3D_DrawRenderObj(&object->renderObj, &object->position, rotation, &object->scale);
    return 1;
}

void Model3D_SetObjectVisible(Model3DObject *object, s32 visible)
{
    object->visible = visible;
}

s32 Model3D_GetObjectVisible(const Model3DObject *object)
{
    return object->visible;
}

void Model3D_SetObjectPosition(Model3DObject *object, s32 x, s32 y, s32 z)
{
    object->position = { x, y, z };
}

void Model3D_GetObjectPosition(const Model3DObject *object, s32 *x, s32 *y, s32 *z)
{
    *x = object->position.x;
    *y = object->position.y;
    *z = object->position.z;
}

void Model3D_SetObjectScale(Model3DObject *object, s32 x, s32 y, s32 z)
{
    object->scale = { x, y, z };
}

void Model3D_GetObjectScale(const Model3DObject *object, s32 *x, s32 *y, s32 *z)
{
    *x = object->scale.x;
    *y = object->scale.y;
    *z = object->scale.z;
}

// Axes 0, 1 and 2 are x, y and z; other values are ignored here and read back as 0.
void Model3D_SetObjectRotation(Model3DObject *object, u16 angle, u32 axis)
{
    if (axis < 3) {
        object->angles[axis] = angle;
    }
}

u16 Model3D_GetObjectRotation(const Model3DObject *object, u32 axis)
{
    return axis < 3 ? object->angles[axis] : 0;
}

void Render3D_DrawRenderObj(RenderObject *renderObj, const FixedVec3 *position, const FixedMtx33 *rotation,
    const FixedVec3 *scale)
{
    BaseTransform(position, rotation, scale);
    RenderObject_Draw(renderObj);
}

// Draws straight from the model with both indices 0 instead of going through RenderObject_Draw.
void Render3D_DrawSingleShape(RenderObject *renderObj, const FixedVec3 *position, const FixedMtx33 *rotation,
    const FixedVec3 *scale)
{
    BaseTransform(position, rotation, scale);
    Model_DrawMaterialShape(renderObj->model, 0, 0, true);
    GeomBuffer_Flush();
}

void Model3D_DrawAtScaled(RenderObject *renderObj, const FixedVec3 *position, const FixedVec3 *scale,
    const FixedMtx33 *rotation)
{
    Render3D_DrawRenderObj(renderObj, position, rotation, scale);
}

void Model3D_DrawAt(RenderObject *renderObj, const FixedVec3 *position)
{
    FixedMtx33 identity = Identity();
    Render3D_DrawRenderObj(renderObj, position, &identity, &kUnitScale);
}

// Takes whole degrees from 0 to 359, unlike an object's stored angles, which are 16-bit turns.
void Model3D_DrawAtWithAngles(RenderObject *renderObj, const FixedVec3 *position, const FixedVec3 *scale,
    const u16 *angles)
{
    FixedMtx33 rotation;
    Matrix_FromDegrees(&rotation, angles[0], angles[1], angles[2]);
    Render3D_DrawRenderObj(renderObj, position, &rotation, scale);
}

void Model3D_DrawAtWithAnglesUnitScale(RenderObject *renderObj, const FixedVec3 *position, const u16 *angles)
{
    Model3D_DrawAtWithAngles(renderObj, position, &kUnitScale, angles);
}

void Model3D_DrawSingleShapeAt(RenderObject *renderObj, const FixedVec3 *position, const FixedVec3 *scale,
    const FixedMtx33 *rotation)
{
    Render3D_DrawSingleShape(renderObj, position, rotation, scale);
}

void Render3D_LoadModelByPath(u32 heapId, const char *path, Model **model, void **file)
{
    *file = File_LoadByPath(heapId, path);
    Render3D_GetModelFromFile(model, *file);
    // A file that gives no model is freed here, leaving both outputs null. On success the caller
    // owns the file and must free it.
    if (*model == nullptr && *file != nullptr) {
        Heap_Free(*file);
        *file = nullptr;
    }
}

// Takes the size from the heap, so file must be a heap block; for other memory use the variant
// with a size.
void Render3D_GetModelFromFile(Model **model, void *file)
{
    Render3D_GetModelFromFileWithSize(model, file, file == nullptr ? 0 : Heap_GetBlockSize(file));
}

void Render3D_GetModelFromFileWithSize(Model **model, void *file, u32 size)
{
    *model = nullptr;
    if (file == nullptr || ModelFile_Check(file, size) == 0
        || static_cast<ModelFileHeader *>(file)->magic != MODEL_FILE_MAGIC_MODEL) {
        return;
    }
    TextureBlock *block = ModelFile_GetTextureBlock(file);
    // Setup is skipped when there is no texture block or when either flag word has its low bit
    // set. The model is looked up in these cases as well.
    if (block != nullptr && (block->texFlags & 1) == 0 && (block->tex4x4Flags & 1) == 0) {
        ModelFile_Setup(file, size);
    }
    *model = ModelSet_GetModel(ModelFile_GetModelSet(file), 0);
}

void Render3D_LoadRenderObjByPath(u32 heapId, const char *path, RenderObject *renderObj, Model **model, void **file)
{
    Render3D_LoadModelByPath(heapId, path, model, file);
    RenderObject_Init(renderObj, *model);
}

void Render3D_InitRenderObj(RenderObject *renderObj, Model **model, void *file)
{
    Render3D_GetModelFromFile(model, file);
    RenderObject_Init(renderObj, *model);
}

// All or nothing: each part with a size above 0 needs its own allocation, and if one fails the
// others are freed and 0 is returned. For example, when the textures fit but the palette does not,
// the texture keys are given back.
int Render3D_LoadTexturesToVram(TextureBlock *block)
{
    if (block == nullptr) {
        return 0;
    }
    // Leaves the key at 0 if an allocation below fails.
    block->texKey = 0;
    u32 texSize = TextureBlock_GetTexSize(block);
    u32 tex4x4Size = TextureBlock_GetTex4x4Size(block);
    u32 plttSize = TextureBlock_GetPlttSize(block);
    TexVramKey texKey = texSize != 0 ? Gfd_AllocTexVram(texSize, 0, 0) : 0;
    TexVramKey tex4x4Key = tex4x4Size != 0 ? Gfd_AllocTexVram(tex4x4Size, 1, 0) : 0;
    PlttVramKey plttKey = plttSize != 0 ? Gfd_AllocPlttVram(plttSize, TextureBlock_Is4ColorPltt(block), 0) : 0;
    if ((texSize != 0 && texKey == 0) || (tex4x4Size != 0 && tex4x4Key == 0) || (plttSize != 0 && plttKey == 0)) {
        if (plttKey != 0 && Gfd_FreePlttVram(plttKey) != 0) {
            Debug_AssertFailed();
        }
        if (tex4x4Key != 0 && Gfd_FreeTexVram(tex4x4Key) != 0) {
            Debug_AssertFailed();
        }
        if (texKey != 0 && Gfd_FreeTexVram(texKey) != 0) {
            Debug_AssertFailed();
        }
        return 0;
    }
    // The keys go into the block before the loads, which are passed nothing but the block and a
    // flag.
    TextureBlock_SetTexKeys(block, texKey, tex4x4Key);
    TextureBlock_SetPlttKey(block, plttKey);
    TextureBlock_LoadTextures(block, 1);
    TextureBlock_LoadPalettes(block, 1);
    return 1;
}

int Render3D_BindTextures(void *file, TextureBlock *block)
{
    if (block == nullptr) {
        return 0;
    }
    ModelSet_BindTextureBlock(ModelFile_GetModelSet(file), block);
    return 1;
}

// Tests the model's own box, enlarged by its one box scale on all three axes. A null model counts
// as not visible.
s32 Render3D_IsModelBoxVisible(Model *model, const FixedVec3 *position, const FixedMtx33 *rotation,
    const FixedVec3 *scale)
{
    if (model == nullptr) {
        return 0;
    }
    BaseTransform(position, rotation, scale);
    return RunBoxTest(model->box, model->boxScale, model->boxScale, model->boxScale);
}

// Sets only the base translation; rotation and scale stay as the last call left them, so the
// caller must have them as wanted. The box's corner sits at the position, not its centre.
s32 Render3D_IsBoxVisible(const FixedVec3 *position, const Render3DBox *box)
{
    Global3D_SetBaseTranslation(position);
    Global3D_Flush();
    const s16 sizes[6] = { 0, 0, 0, box->width, box->height, box->depth };
    return RunBoxTest(sizes, box->xScale * FX_ONE, box->yScale * FX_ONE, box->zScale * FX_ONE);
}

// Halves each size until it fits 16 bits and doubles the multiplier to match: 100000 becomes 25000
// with multiplier 4. Bits shifted out are lost, so 100001 gives the same. The largest input ends
// at 16383 with multiplier 2^18, which still fits 32 bits once Render3D_IsBoxVisible multiplies it
// by FX_ONE.
void Render3D_SplitBoxScale(u32 x, u32 y, u32 z, Render3DBox *box)
{
    const u32 values[3] = { x, y, z };
    s16 *sizes[3] = { &box->width, &box->height, &box->depth };
    s32 *scales[3] = { &box->xScale, &box->yScale, &box->zScale };
    for (u32 i = 0; i < 3; ++i) {
        u32 value = values[i];
        s32 multiplier = 1;
        while (value > 32766) {
            value >>= 1;
            multiplier <<= 1;
        }
        *sizes[i] = static_cast<s16>(value);
        *scales[i] = multiplier;
    }
}
