#pragma once
// The effects of the maps' scene hooks, loaded on demand: two rows of four
// looping models on fixed tiles, each row able to close (kind 30); two groups
// of animated pieces in slot arrays the scene sizes (kind 31); and a model
// that reaches ahead of a map object up to a length, shorter where
// something is in the way, with static models on tiles (kind 32).
//
// Bounds: an add whose kind is not loaded, or into a full pool, makes
// nothing (null). A reach above 5, a scene model index above 7, a piece
// group other than 0 and 1, a group without a free slot (reported) or a
// direction outside 0-3 makes or plays nothing. An object facing -1 hides
// its reaching model for that frame. A piece started twice is reported and
// left as it is. A model or animation that did not load draws or plays
// nothing.
//
// Sources: scene_effects.cpp.
#include "fx/fx_types.h"
#include "game/field_effects/kinds/anim_resource.h"
#include "game/field_effects/kinds/model_resource.h"
#include "model_draw/model_draw.h"
#include "zul/types.h"

struct FieldEffectManager;
struct FieldSystem;
struct MapObject;
struct PoolObject;

inline constexpr u32 FIELD_EFFECT_KIND_SCENE_ROW = 30;
inline constexpr u32 FIELD_EFFECT_KIND_SCENE_PIECES = 31;
inline constexpr u32 FIELD_EFFECT_KIND_SCENE_BEAM = 32;
inline constexpr s32 SCENE_BEAM_MAX_REACH = 5;
inline constexpr u32 SCENE_MODEL_COUNT = 8;
inline constexpr u32 SCENE_ROW_SIZE = 4;
inline constexpr u32 SCENE_ROW_A = 0;
inline constexpr u32 SCENE_ROW_B = 1;
inline constexpr u32 SCENE_ROWS_BOTH = 2;
inline constexpr u32 SCENE_PIECE_ANIMS = 12;

struct SceneBeamResource {
    FieldEffectManager *manager;
    ModelResource models[9];
    RenderObject renderObjs[9];
    AnimResource anim;
};

struct SceneRowResource {
    FieldEffectManager *manager;
    ModelResource model;
    AnimResource loop;
    AnimResource closing;
    PoolObject *rows[2][SCENE_ROW_SIZE];
};

struct ScenePieceResource {
    s32 counts[2];
    FieldEffectManager *manager;
    ModelResource models[3];
    AnimResource anims[SCENE_PIECE_ANIMS];
    PoolObject **slots[2];
};

struct ScenePieceContext {
    u16 tileX;
    u16 tileZ;
    s32 heightOffset; // 20.12
    ScenePieceResource *resource;
    FieldSystem *fieldSystem;
    s32 group;
    s32 slot;
};

// Rows 30, 31 and 32 of the manager's kind table.
void *SceneRowResource_New(FieldEffectManager *manager);
void SceneRowResource_Free(void *resource);
void *ScenePieceResource_New(FieldEffectManager *manager);
void ScenePieceResource_Free(void *resource);
void *SceneBeamResource_New(FieldEffectManager *manager);
void SceneBeamResource_Free(void *resource);

PoolObject *FieldEffect_AddSceneBeam(FieldEffectManager *manager, MapObject *object, s32 length, u32 priorityOffset);
PoolObject *FieldEffect_AddSceneModel(FieldEffectManager *manager, s32 tileX, s32 tileZ, u32 index);

void FieldEffect_AddSceneRows(FieldSystem *fieldSystem, u32 rows);
void FieldEffect_FinishSceneRow(FieldSystem *fieldSystem, u32 row);

void FieldEffect_SetScenePieceCounts(FieldEffectManager *manager, s32 group0, s32 group1);
// The first empty slot of the group (-1 when there is none).
s32 FieldEffect_FindScenePieceSlot(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 heightOffset, s32 group,
    ScenePieceContext *context);
PoolObject *FieldEffect_AddScenePieceA(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 heightOffset);
PoolObject *FieldEffect_AddScenePieceB(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 heightOffset);
void FieldEffect_StartScenePieceA(PoolObject *piece);
int FieldEffect_IsScenePieceADone(PoolObject *piece);
void FieldEffect_PlayScenePieceB(PoolObject *piece, s32 direction, u32 alternate);
void FieldEffect_SetScenePieceBSpeed(PoolObject *piece, s32 speed);
int FieldEffect_IsScenePieceBDone(PoolObject *piece);

// For tests: the reaching model's reach, offset and scale (false for an
// ended object or a hidden frame); a row model's finishing flag (-1 when
// ended); a piece's playing animation index (-1 for none).
bool SceneBeam_GetShape(PoolObject *beam, s32 *reach, FixedVec3 *offset, FixedVec3 *scale);
s32 SceneRow_IsFinishing(PoolObject *model);
s32 ScenePiece_GetAnimIndex(PoolObject *piece);
