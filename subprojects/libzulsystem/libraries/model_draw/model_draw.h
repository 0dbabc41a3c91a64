#pragma once
// Drawing models: how a parent node's scale reaches its children (the
// model's scaling rule 0-2) and how a material's texture scale, rotation
// and translation become a texture matrix (the texture-matrix mode 0-3).
// A joint-scale function finishes a joint result from a node's scale; a
// joint-matrix function turns the result into geometry commands; a
// texture-matrix function sends the texture matrix. Everything goes out
// through the geometry command buffer. Rules above 2 and modes above 3
// have no functions (the getters return null). Main thread only.
//
// Sources: joint_scaling.cpp, texture_matrix.cpp, joint_anim.cpp,
// render_object.cpp, render_draw.cpp (the draw loop and its handlers).
#include "model_file/anim_file.h"

struct Allocator;
#include "zul/types.h"

// Node and material indices of a drawable model stay below this.
inline constexpr u32 MODEL_DRAW_MAX_NODES = 64;

// Node-description command bytes read here: node (1), parent (2), flags
// (3: bit 0 apply the parent's inverse scale, bit 1 children inherit this
// node's scale).
inline constexpr u8 NODE_DESC_PARENT_INVERSE_SCALE = 1 << 0;
inline constexpr u8 NODE_DESC_SCALE_INHERITED = 1 << 1;
// Bit 2 of a joint-scale call's flags: the node's scale is one.
inline constexpr u32 JOINT_SCALE_ONE = 1 << 2;

// values: scale x, y, z, inverse scale x, y, z.
using JointScaleFunc = void (*)(JointAnimResult *result, const s32 *values, const u8 *command, u32 flags);
using JointMatrixFunc = void (*)(const JointAnimResult *result);
using TextureMatrixFunc = void (*)(MaterialAnimResult *result);

JointScaleFunc ModelDraw_GetJointScaleFunc(u32 scalingRule);
JointMatrixFunc ModelDraw_GetJointMatrixFunc(u32 scalingRule);
TextureMatrixFunc ModelDraw_GetTextureMatrixFunc(u32 textureMatrixMode);

// The accumulated scale of each node (rules 1 and 2) and the set of nodes
// whose record stands for scale one. Every draw starts with the set {node
// 0}: the root is its own parent, and an unscaled root passes nothing on.
struct JointScaleCache {
    s32 records[MODEL_DRAW_MAX_NODES][6];
    u64 one;
};

void JointScale_ResetCache();
const JointScaleCache *JointScale_GetCache();

// Render-state flags.
inline constexpr u32 RENDER_STATE_NODE_VISIBLE = 1 << 0;
inline constexpr u32 RENDER_STATE_MATERIAL_INVISIBLE = 1 << 1;
inline constexpr u32 RENDER_STATE_NODE_RAN = 1 << 2;
inline constexpr u32 RENDER_STATE_MATERIAL_SENT = 1 << 3;
inline constexpr u32 RENDER_STATE_NODE_DESC_RAN = 1 << 4;
inline constexpr u32 RENDER_STATE_END = 1 << 5;
inline constexpr u32 RENDER_STATE_SKIP = 1 << 6;
inline constexpr u32 RENDER_STATE_RECORD = 1 << 7;
inline constexpr u32 RENDER_STATE_NO_GEOMETRY = 1 << 8;
inline constexpr u32 RENDER_STATE_SKIP_DRAWING = 1 << 9;
inline constexpr u32 RENDER_STATE_SKIP_MATRICES = 1 << 10;

struct RenderObject;
struct RenderState;
using RenderCallback = void (*)(RenderState *state);

// The state of one draw. Joint evaluation reads the command being executed
// (a node description, whose node byte names the node), the node
// dictionary and the joint-scale function of the model's rule.
struct RenderState {
    const u8 *current;
    RenderObject *renderObject;
    u32 flags;
    RenderCallback callbacks[32];
    u8 callbackTimings[32];
    u8 currentNode;
    u8 currentMaterial;
    u8 currentNodeDesc;
    MaterialAnimResult *materialResult;
    JointAnimResult *jointResult;
    u32 *visibilityResult;
    u64 materialCached;
    u64 scaleCacheOne;
    u64 envelopeCached;
    ResourceDict *nodeInfo;
    MaterialsBlock *materials;
    void *shapes;
    s32 positionScale;
    s32 inversePositionScale;
    JointScaleFunc jointScaleFunc;
    JointMatrixFunc jointMatrixFunc;
    TextureMatrixFunc textureMatrixFunc;
    MaterialAnimResult tmpMaterialResult;
    JointAnimResult tmpJointResult;
    u32 tmpVisibility;
    const u8 *streamEnd;  // one past the last byte a command may use
};

// A model with its animations, callbacks and recordings, as a draw walks
// it. Render-object flags:
inline constexpr u32 RENDER_OBJECT_RECORD = 1 << 0;
inline constexpr u32 RENDER_OBJECT_NO_GEOMETRY = 1 << 1;
inline constexpr u32 RENDER_OBJECT_SKIP_DRAWING = 1 << 2;
inline constexpr u32 RENDER_OBJECT_SKIP_MATRICES = 1 << 3;
inline constexpr u32 RENDER_OBJECT_HINTS_STALE = 1 << 4;

// Callback timings: points A, B and C of a command's handler.
inline constexpr u8 RENDER_CALLBACK_A = 1;
inline constexpr u8 RENDER_CALLBACK_B = 2;
inline constexpr u8 RENDER_CALLBACK_C = 3;

using MaterialBlendFunc = int (*)(MaterialAnimResult *result, AnimObject *list, u32 material);
using JointBlendFunc = int (*)(JointAnimResult *result, AnimObject *list, u32 node);
using VisibilityBlendFunc = int (*)(u32 *result, AnimObject *list, u32 node);

struct RenderObject {
    u32 flags;
    Model *model;
    AnimObject *materialAnims;
    MaterialBlendFunc materialBlend;
    AnimObject *jointAnims;
    JointBlendFunc jointBlend;
    AnimObject *visibilityAnims;
    VisibilityBlendFunc visibilityBlend;
    RenderCallback callback;
    u8 callbackCommand;  // 0-31; others are ignored when a draw starts
    u8 callbackTiming;
    RenderCallback initCallback;
    void *userData;
    const u8 *commandStream;  // null: the model's own
    JointAnimResult *jointRecord;
    MaterialAnimResult *materialRecord;
    u64 materialAnimHint;
    u64 jointAnimHint;
    u64 visibilityAnimHint;
};

// Zeroes the record, installs the default blends and sets the model.
void RenderObject_Init(RenderObject *object, Model *model);
// By the animation's category ('J', 'M', 'V'; others: nothing): the
// entries of the object and of its chain join the list's hint set, then the
// object (with its chain) is inserted by priority, smaller first.
void RenderObject_AddAnimObject(RenderObject *object, AnimObject *anim);
// Unlinks it from the list that holds it and marks the hints stale.
void RenderObject_RemoveAnimObject(RenderObject *object, AnimObject *anim);
// Rebuilds stale hint sets from the lists (the first step of a draw).
void RenderObject_UpdateHints(RenderObject *object);
void RenderObject_SetFlag(RenderObject *object, u32 bits);
void RenderObject_ClearFlag(RenderObject *object, u32 bits);
int RenderObject_TestFlags(const RenderObject *object, u32 bits);
void RenderObject_SetCallback(RenderObject *object, RenderCallback callback, void *unused, u8 command, u8 timing);
void RenderObject_ResetCallback(RenderObject *object);
void RenderObject_SetInitCallback(RenderObject *object, RenderCallback callback);
// Memory only; nothing is initialised.
RenderObject *RenderObject_Alloc(Allocator *allocator);
void RenderObject_Free(Allocator *allocator, RenderObject *object);
JointAnimResult *RenderObject_AllocJointRecord(Allocator *allocator, Model *model);
void RenderObject_FreeJointRecord(Allocator *allocator, JointAnimResult *record);
MaterialAnimResult *RenderObject_AllocMaterialRecord(Allocator *allocator, Model *model);
void RenderObject_FreeMaterialRecord(Allocator *allocator, MaterialAnimResult *record);

// Walks the model's (or the object's own) render-command stream. A model
// with more than 64 nodes or materials, a scaling rule above 2 or a
// texture-matrix mode above 3 is drawn as nothing. A command naming a
// node, material, shape or stack slot the model lacks, an opcode without
// a size or without a handler, or a command running past the model's
// bytes ends the draw there.
void RenderObject_Draw(RenderObject *object);
// One shape with one material outside any render object. The position
// scale, when sent, is always undone, also when an alpha-0 material stops
// the shape.
void Model_DrawMaterialShape(Model *model, u32 material, u32 shape, bool sendMaterial);
// The matrices the last draw stored for a node: 0 when it has no stack
// slot (31) or does not exist, else 1.
int RenderObject_GetNodeMatrix(RenderObject *object, FixedMtx43 *position, FixedMtx33 *direction, u32 node);
int RenderObject_SetNodeMatrix(RenderObject *object, const FixedMtx43 *position, const FixedMtx33 *direction, u32 node);
// Whether a model can be drawn at all (see RenderObject_Draw).
bool ModelDraw_IsDrawable(const Model *model);
// The model's own transform of a node, its scale through the state's rule.
void ModelDraw_NodeSrtResult(const NodeSrt *srt, JointAnimResult *result, const RenderState *state);

// Null between draws.
RenderState *RenderState_GetActive();
void RenderState_SetActive(RenderState *state);

// Joint animations: evaluation at the object's frame, clamped to 0 ..
// frames x 4096 - 1. Parts taken from the model read the active render
// state's node; without one they count as absent.
void AnimJoint_Init(AnimObject *object, const AnimHeader *animation, Model *model);
void AnimJoint_Evaluate(void *result, AnimObject *object, u32 track);
// A rotation index decoded from the animation's tables (the packed form's
// third row by the cross product); returns whether it was packed.
bool AnimJoint_DecodeRotation(const AnimHeader *animation, u16 index, FixedMtx33 *out);
