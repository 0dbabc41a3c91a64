#pragma once
// 3D models for game code: a model file read from an archive and checked
// there, its textures put into VRAM by a one-shot task on the end-of-frame
// list (so loading never touches VRAM mid-frame, and the first textured
// draw comes a frame later), animation objects for it, a simple object
// (render object, position, scale, three angles, a visible flag), draws
// under a base transform, and box tests against the view volume.
//
// A member that cannot be read or fails the file check leaves the record
// empty (the scene draws without it; a refused file is named on one line). Freeing a model whose upload task has not run yet cancels the
// task. VRAM shortage leaves a model without keys; it then draws without
// its textures. Main thread only.
#include "fx/fx_types.h"
#include "model_draw/model_draw.h"
#include "zul/types.h"

struct Allocator;
struct ArchiveHandle;
struct ModelSet;
struct Model;
struct TextureBlock;
struct AnimHeader;
struct AnimObject;

struct Model3DResource {
    void *file;  // heap block; null: empty
    ModelSet *modelSet;
    Model *model;
    TextureBlock *textureBlock;  // null: the file has none
};

struct Model3DAnim {
    void *file;
    const AnimHeader *animation;
    AnimObject *object;
    s32 frame;  // 20.12
    s32 notOwned;
};

struct Model3DObject {
    RenderObject renderObj;
    FixedVec3 position;
    FixedVec3 scale;
    s32 visible;
    u16 angles[3];  // about X, Y, Z
};

// The box test's input: sizes and integer multipliers.
struct Render3DBox {
    s16 width;
    s16 height;
    s16 depth;
    s32 xScale;
    s32 yScale;
    s32 zScale;
};

inline constexpr u32 MODEL3D_UPLOAD_PRIORITY = 1024;

// The one door for a model, animation or texture file read from an archive
// member, so that every loader refuses a damaged one alike: 1 when its size
// bytes pass the model file check (and, for a nonzero magic, are that kind
// of file); else 0 after one line, "archive A member M is refused (not a
// sound model or texture file); " and the fallback, which says what the
// game does without it. The file stays the caller's to free.
int Render3D_CheckMemberFile(const void *file, u32 size, u32 archiveId, u32 member, u32 magic, const char *fallback);
// The same for a file whose textures are wanted: it must also hold a
// texture block.
int Render3D_CheckTextureMemberFile(const void *file, u32 size, u32 archiveId, u32 member, const char *fallback);
// The same line, for a file the loader refuses for its content. Each
// member is told once a 3D session (from the first Render3D_New while no
// other state lives; the first fallback named); past 256 members one line
// says the rest go untold.
void Render3D_RefuseMember(u32 archiveId, u32 member, const char *fallback);
// A new data tree (a test's) starts the reports afresh.
void Render3D_ForgetRefusedMembers();

void Model3D_LoadModel(Model3DResource *resource, ArchiveHandle *archive, u32 member, u32 heapId);
void Model3D_LoadModelFromArchive(Model3DResource *resource, u32 archiveId, u32 member, u32 heapId);
// For a loaded, checked file.
void Model3D_PrepareModel(Model3DResource *resource);
void Model3D_FreeModel(Model3DResource *resource);

void Model3D_LoadAnim(Model3DAnim *anim, const Model3DResource *model, ArchiveHandle *archive, u32 member,
    u32 heapId, Allocator *allocator);
// Caller data of a checked file, which the caller keeps.
void Model3D_InitAnimFromData(Model3DAnim *anim, const Model3DResource *model, void *file, Allocator *allocator);
void Model3D_InitAnim(Model3DAnim *anim, const Model3DResource *model, Allocator *allocator);
void Model3D_FreeAnim(Model3DAnim *anim, Allocator *allocator);
void Model3D_LoopAnimFrame(Model3DAnim *anim, s32 delta);
// 1 when the frame reached an end.
int Model3D_AdvanceAnimFrame(Model3DAnim *anim, s32 delta);
void Model3D_SetAnimFrame(Model3DAnim *anim, s32 frame);
s32 Model3D_GetAnimFrame(const Model3DAnim *anim);
// Frames x 4096; 0 without an animation.
s32 Model3D_GetAnimFrameCount(const Model3DAnim *anim);

void Model3D_InitObject(Model3DObject *object, const Model3DResource *model);
void Model3D_AddAnimToObject(Model3DObject *object, Model3DAnim *anim);
void Model3D_RemoveAnimFromObject(Model3DObject *object, Model3DAnim *anim);
// 0 when hidden (nothing sent), else 1.
int Model3D_DrawObject(Model3DObject *object);
int Model3D_DrawObjectWithMatrix(Model3DObject *object, const FixedMtx33 *rotation);
void Model3D_SetObjectVisible(Model3DObject *object, s32 visible);
s32 Model3D_GetObjectVisible(const Model3DObject *object);
void Model3D_SetObjectPosition(Model3DObject *object, s32 x, s32 y, s32 z);
void Model3D_GetObjectPosition(const Model3DObject *object, s32 *x, s32 *y, s32 *z);
void Model3D_SetObjectScale(Model3DObject *object, s32 x, s32 y, s32 z);
void Model3D_GetObjectScale(const Model3DObject *object, s32 *x, s32 *y, s32 *z);
// axis 0-2; others are ignored (get gives 0).
void Model3D_SetObjectRotation(Model3DObject *object, u16 angle, u32 axis);
u16 Model3D_GetObjectRotation(const Model3DObject *object, u32 axis);

void Render3D_DrawRenderObj(RenderObject *renderObj, const FixedVec3 *position, const FixedMtx33 *rotation,
    const FixedVec3 *scale);
void Render3D_DrawSingleShape(RenderObject *renderObj, const FixedVec3 *position, const FixedMtx33 *rotation,
    const FixedVec3 *scale);
void Model3D_DrawAtScaled(RenderObject *renderObj, const FixedVec3 *position, const FixedVec3 *scale,
    const FixedMtx33 *rotation);
void Model3D_DrawAt(RenderObject *renderObj, const FixedVec3 *position);
// angles: whole degrees {x, y, z}.
void Model3D_DrawAtWithAngles(RenderObject *renderObj, const FixedVec3 *position, const FixedVec3 *scale,
    const u16 *angles);
void Model3D_DrawAtWithAnglesUnitScale(RenderObject *renderObj, const FixedVec3 *position, const u16 *angles);
void Model3D_DrawSingleShapeAt(RenderObject *renderObj, const FixedVec3 *position, const FixedVec3 *scale,
    const FixedMtx33 *rotation);

// Files by path: a file that fails the check gives a null model (and file
// from the load); an unloaded texture block gets its keys, uploads and
// binding at once.
void Render3D_LoadModelByPath(u32 heapId, const char *path, Model **model, void **file);
void Render3D_GetModelFromFile(Model **model, void *file);
void Render3D_GetModelFromFileWithSize(Model **model, void *file, u32 size);
void Render3D_LoadRenderObjByPath(u32 heapId, const char *path, RenderObject *renderObj, Model **model, void **file);
void Render3D_InitRenderObj(RenderObject *renderObj, Model **model, void *file);

// 1 done, 0 failed (no key kept).
int Render3D_LoadTexturesToVram(TextureBlock *block);
int Render3D_BindTextures(void *file, TextureBlock *block);

// Non-zero (2) when the box reaches into the view volume, else 0 (also
// without a model).
s32 Render3D_IsModelBoxVisible(Model *model, const FixedVec3 *position, const FixedMtx33 *rotation,
    const FixedVec3 *scale);
s32 Render3D_IsBoxVisible(const FixedVec3 *position, const Render3DBox *box);
void Render3D_SplitBoxScale(u32 x, u32 y, u32 z, Render3DBox *box);
