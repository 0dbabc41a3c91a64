#pragma once
// Map objects drawn, wholly or partly, as models the field-effect manager
// owns: the models of nine graphics ids (kind 29), the ground of a plant
// patch by the patch's state (kind 12), a model that stands with its object
// and plays its animation once when the object is finished (kind 13), and
// one of four models kept on an object's tile (kind 26).
//
// Bounds: an add for a null object, a kind that is not loaded or a full
// pool makes nothing (null). A graphics id outside the nine makes no kind
// 29 effect and has no model (null, reported); a tile model index above 3
// makes nothing. A model that did not load draws nothing.
//
// Sources: object_models.cpp.
#include "fx/fx_types.h"
#include "game/field_effects/kinds/anim_resource.h"
#include "game/field_effects/kinds/model_resource.h"
#include "model_draw/model_draw.h"
#include "zul/types.h"

struct FieldEffectManager;
struct MapObject;
struct PoolObject;

inline constexpr u32 FIELD_EFFECT_KIND_PATCH = 12;
inline constexpr u32 FIELD_EFFECT_KIND_OBJECT_ANIM = 13;
inline constexpr u32 FIELD_EFFECT_KIND_TILE_MODEL = 26;
inline constexpr u32 FIELD_EFFECT_KIND_OBJECT_MODEL = 29;
inline constexpr u32 OBJECT_MODEL_COUNT = 9;
inline constexpr u32 OBJECT_MODEL_FREE = 0xFFFF;
inline constexpr u32 TILE_MODEL_COUNT = 4;
// Where the movement types that keep a tile model hold their link to it.
inline constexpr u32 TILE_MODEL_LINK_OFFSET = 8;

struct ObjectModelEntry {
    u32 graphicsId;
    ModelResource model;
    RenderObject renderObj;
};

struct ObjectModelResource {
    FieldEffectManager *manager;
    u32 count;
    ObjectModelEntry entries[OBJECT_MODEL_COUNT];
};

struct PatchResource {
    FieldEffectManager *manager;
    ModelResource models[3];
    RenderObject renderObjs[3];
};

struct ObjectAnimResource {
    FieldEffectManager *manager;
    ModelResource model;
    AnimResource anim;
};

struct TileModelResource {
    FieldEffectManager *manager;
    ModelResource models[TILE_MODEL_COUNT];
    RenderObject renderObjs[TILE_MODEL_COUNT];
};

// Rows 12, 13, 26 and 29 of the manager's kind table.
void *PatchResource_New(FieldEffectManager *manager);
void PatchResource_Free(void *resource);
void *ObjectAnimResource_New(FieldEffectManager *manager);
void ObjectAnimResource_Free(void *resource);
void *TileModelResource_New(FieldEffectManager *manager);
void TileModelResource_Free(void *resource);
void *ObjectModelResource_New(FieldEffectManager *manager);
void ObjectModelResource_Free(void *resource);

// Fills kind 29's entries once its kind is loaded.
void FieldEffect_InitObjectModels(FieldEffectManager *manager);
RenderObject *FieldEffect_GetObjectModel(FieldEffectManager *manager, u32 graphicsId);
PoolObject *FieldEffect_AddObjectModel(MapObject *object, const FixedVec3 *offset);
PoolObject *FieldEffect_AddPatch(MapObject *object);
PoolObject *FieldEffect_AddObjectAnim(MapObject *object);
void FieldEffect_FinishObjectAnim(PoolObject *effect);
PoolObject *FieldEffect_AddTileModel(MapObject *object, u32 modelIndex);

// For tests: the patch's chosen model index (-1 when not shown), the object
// animation's frame (20.12), and the tile model's index (-1 for an ended
// object).
s32 PatchEffect_GetShownModel(PoolObject *patch);
s32 ObjectAnimEffect_GetFrame(PoolObject *effect);
s32 TileModelEffect_GetModel(PoolObject *effect);
