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
// Sources: joint_scaling.cpp, texture_matrix.cpp, joint_anim.cpp.
#include "model_file/anim_file.h"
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

// The state of one draw, as far as joint evaluation reads it: the command
// being executed (a node description, whose node byte names the node), the
// model's node dictionary and the joint-scale function of its rule.
struct RenderState {
    const u8 *current;
    ResourceDict *nodeInfo;
    JointScaleFunc jointScaleFunc;
};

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
