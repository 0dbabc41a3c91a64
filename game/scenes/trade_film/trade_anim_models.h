#pragma once
// The trade film's 3D models: a set of model slots on heap 58 with its own
// camera (300.0 from its target, perspective, clip planes 0 to 1000.0).
// Each slot holds one model file read whole from an archive member, its
// textures put into VRAM at once; a member that cannot be read or fails
// the file check leaves the slot without a model, which then draws nothing
// and is never in view. Slot indices past the set's count are ignored.
//
// Sources: trade_anim_models.cpp.
#include "fx/fx_types.h"
#include "model_draw/model_draw.h"
#include "zul/types.h"

struct Camera;
struct Model;
struct ModelSet;
struct TextureBlock;

struct TradeModel {
    void *file;
    RenderObject renderObj;
    ModelSet *modelSet;
    Model *model;
    TextureBlock *textureBlock;
    s32 visible;
    FixedVec3 position;
    FixedVec3 scale;
    u16 angles[3];
    u32 alpha; // 0-31, 31 opaque
};

struct TradeModelSet {
    Camera *camera;
    FixedVec3 target; // the camera follows it
    u32 count;
    TradeModel *slots;
};

inline constexpr u32 TRADE_MODEL_OPAQUE = 31;

// Null when the heap has no room for the set, its slots or its camera.
TradeModelSet *TradeModelSet_New(u32 count, s32 x, s32 y, s32 z);
TradeModel *TradeModelSet_LoadModel(TradeModelSet *set, u32 index, u32 archive, u32 member, s32 x, s32 y, s32 z,
    s32 visible);
void TradeModelSet_Draw(TradeModelSet *set);
void TradeModelSet_Free(TradeModelSet *set);
FixedVec3 TradeModelSet_GetCameraPosition(const TradeModelSet *set);
void TradeModelSet_SetCameraAngles(TradeModelSet *set, u16 x, u16 y, u16 z);
void TradeModelSet_AddCameraAngles(TradeModelSet *set, u16 x, u16 y, u16 z);
// Nonzero: orthographic.
void TradeModelSet_SetProjection(TradeModelSet *set, u32 orthographic);
void TradeModelSet_SetFovY(TradeModelSet *set, u16 fovY);

void TradeModel_SetAlpha(TradeModel *slot, u32 alpha);
FixedVec3 TradeModel_GetPosition(const TradeModel *slot);
void TradeModel_SetPosition(TradeModel *slot, s32 x, s32 y, s32 z);
void TradeModel_GetAngles(const TradeModel *slot, u16 *x, u16 *y, u16 *z);
void TradeModel_SetAngles(TradeModel *slot, u16 x, u16 y, u16 z);
void TradeModel_SetVisible(TradeModel *slot, s32 visible);
void TradeModel_SetScale(TradeModel *slot, s32 scale);
// 0 once the model's box is wholly outside the view (or there is no model).
s32 TradeModel_IsInView(TradeModel *slot);
