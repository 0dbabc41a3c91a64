#pragma once
// 3D animation files and animation objects: joint ("BCA0"), material
// colour ("BMA0"), texture pattern ("BTP0"), texture coordinate transform
// ("BTA0") and visibility ("BVA0") animations, read in place like the model
// files (ModelFile_Check measures every track, key list, bit array and
// rotation index against the file's length). An animation object binds one animation to
// one model: current frame, blend ratio and a map from the model's
// materials or nodes to the animation's tracks. Evaluation reads the
// integer frame, clamped to the animation's frames. The default blends
// combine every object of a render object's list that applies to an index.
// Main thread only.
//
// Sources: anim_file.cpp (blocks, objects, evaluation), anim_blend.cpp,
// anim_track.h (sampled-track decoding, shared with the check).
#include "fx/fx_types.h"
#include "model_file/model_file.h"
#include "zul/types.h"

struct Allocator;

inline constexpr u32 ANIM_BLOCK_JOINT = ModelFile_Magic('J', 'N', 'T', '0');
inline constexpr u32 ANIM_BLOCK_MATERIAL = ModelFile_Magic('M', 'A', 'T', '0');
inline constexpr u32 ANIM_BLOCK_PATTERN = ModelFile_Magic('P', 'A', 'T', '0');
inline constexpr u32 ANIM_BLOCK_SRT = ModelFile_Magic('S', 'R', 'T', '0');
inline constexpr u32 ANIM_BLOCK_VISIBILITY = ModelFile_Magic('V', 'I', 'S', '0');

inline constexpr u16 ANIM_MAP_TRACK_MASK = 0xFF;
inline constexpr u16 ANIM_MAP_EXISTS = 0x100;
inline constexpr u16 ANIM_MAP_DISABLED = 0x200;

// One material's values as they will be sent.
inline constexpr u32 MATERIAL_RESULT_SCALE_ONE = 1 << 0;
inline constexpr u32 MATERIAL_RESULT_ROTATION_ZERO = 1 << 1;
inline constexpr u32 MATERIAL_RESULT_TRANSLATION_ZERO = 1 << 2;
inline constexpr u32 MATERIAL_RESULT_LOAD_MATRIX = 1 << 3;
inline constexpr u32 MATERIAL_RESULT_MULTIPLY_MATRIX = 1 << 4;
inline constexpr u32 MATERIAL_RESULT_WIREFRAME = 1 << 5;

struct MaterialAnimResult {
    u32 flags;
    u32 diffuseAmbient;
    u32 specularEmission;
    u32 polygonAttribute;
    u32 textureImage;
    u32 paletteBase;
    s32 scaleS, scaleT;
    s16 rotationSin, rotationCos;
    s32 translationS, translationT;
    u16 referenceWidth, referenceHeight;
    s32 magnificationW, magnificationH;
};

// One node's transform.
inline constexpr u32 JOINT_RESULT_SCALE_ONE = 1 << 0;
inline constexpr u32 JOINT_RESULT_ROTATION_IDENTITY = 1 << 1;
inline constexpr u32 JOINT_RESULT_TRANSLATION_ZERO = 1 << 2;
inline constexpr u32 JOINT_RESULT_EXTRA_SCALE_ONE = 1 << 3;
inline constexpr u32 JOINT_RESULT_EXTRA_SCALE2_ONE = 1 << 4;
inline constexpr u32 JOINT_RESULT_PARENT_INVERSE_SCALE = 1 << 5;

struct JointAnimResult {
    u32 flags;
    FixedVec3 scale;
    FixedVec3 extraScale;
    FixedVec3 extraScale2;
    FixedMtx33 rotation;
    FixedVec3 translation;
};

// Category, revision, two kind letters, frame count.
struct AnimHeader {
    u8 category;
    u8 revision;
    char kind[2];
    u16 frameCount;
};

struct AnimObject;
using AnimEvaluateFunc = void (*)(void *result, AnimObject *object, u32 track);

struct AnimObject {
    s32 frame;  // 20.12, set by the owner
    s32 ratio;  // 20.12 blend weight
    const AnimHeader *animation;
    AnimEvaluateFunc evaluate;  // null: the object is never applied
    AnimObject *next;
    TextureBlock *textureBlock;
    u8 priority;
    u8 mapCount;
    u16 *map;  // mapCount entries, right behind the object
};

void *AnimFile_FindBlock(void *file, u32 magic, u32 blockKind);
void *AnimFile_GetJointBlock(void *file);
void *AnimFile_GetMatBlock(void *file);
void *AnimFile_GetPatternBlock(void *file);
void *AnimFile_GetSrtBlock(void *file);
void *AnimFile_GetVisBlock(void *file);
const AnimHeader *AnimBlock_GetAnim(void *block, u32 n);

int AnimObject_IsValidAnim(const AnimHeader *animation);
int AnimHeader_IsKind(const AnimHeader *animation, char category, const char *kind);
// Bytes for an object with one map entry per node or material; 0 for
// another category, a null argument or a model with more than 255 of them.
u32 AnimObject_GetSize(const AnimHeader *animation, Model *model);
AnimObject *AnimObject_Alloc(Allocator *allocator, const AnimHeader *animation, Model *model);
void AnimObject_Free(Allocator *allocator, AnimObject *object);
// object must have AnimObject_GetSize bytes. The animation must come from a
// checked file.
void AnimObject_Init(AnimObject *object, const AnimHeader *animation, Model *model, TextureBlock *textureBlock);
// The joint kind's initialiser lives with the drawing code, which installs
// it here; until then AnimObject_Init leaves joint objects unevaluated.
using AnimJointInitFunc = void (*)(AnimObject *object, const AnimHeader *animation, Model *model);
void AnimObject_SetJointInit(AnimJointInitFunc init);
void AnimObject_EnableMapData(AnimObject *object, u32 i);
void AnimObject_DisableMapData(AnimObject *object, u32 i);
// True when the object drives index x.
bool AnimObject_Applies(const AnimObject *object, u32 x);

// The kinds' evaluation functions, installed by AnimObject_Init.
void AnimMaterial_Evaluate(void *result, AnimObject *object, u32 track);
void AnimSrt_Evaluate(void *result, AnimObject *object, u32 track);
void AnimPattern_Evaluate(void *result, AnimObject *object, u32 track);
void AnimVisibility_Evaluate(void *result, AnimObject *object, u32 track);

// Default blends: 1 when any object applied.
int AnimBlend_Material(MaterialAnimResult *result, AnimObject *list, u32 material);
int AnimBlend_Joint(JointAnimResult *result, AnimObject *list, u32 node);
int AnimBlend_Visibility(u32 *result, AnimObject *list, u32 node);
