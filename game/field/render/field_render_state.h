#pragma once
// The overworld's global lighting and material state, its fog and the
// field camera presets. The render state is sent to the 3D engine, or
// written into a model's materials, part by part through update masks.
//
// Sources: field_render_state.cpp, field_fog.cpp.
#include "zul/types.h"

struct Model;

enum FieldRenderMask : u32 {
    FIELD_RENDER_LIGHT_VECTORS = 0xF, // bit n: light n
    FIELD_RENDER_LIGHT_COLORS = 0xF0, // bit n + 4: light n
    FIELD_RENDER_DIFFUSE = 0x100,
    FIELD_RENDER_AMBIENT = 0x200,
    FIELD_RENDER_SPECULAR = 0x400,
    FIELD_RENDER_EMISSION = 0x800,
    FIELD_RENDER_LIGHT_MASK = 0x1000,
    FIELD_RENDER_POLYGON_MODE = 0x2000,
    FIELD_RENDER_CULL_MODE = 0x4000,
    FIELD_RENDER_POLYGON_ID = 0x8000,
    FIELD_RENDER_ALPHA = 0x10000,
    // 0x20000 .. 0x200000: the misc flags 0x8000, 0x4000, 0x2000, 0x1000, 0x800.
    FIELD_RENDER_MISC_FIRST = 0x20000,
    FIELD_RENDER_ALL = 0x3FFFFF,
};

// Polygon-attribute flags of the misc word.
inline constexpr u32 FIELD_MISC_FOG = 0x8000;
inline constexpr u32 FIELD_MISC_DEPTH_EQUAL = 0x4000;
inline constexpr u32 FIELD_MISC_ONE_DOT = 0x2000;
inline constexpr u32 FIELD_MISC_FAR_CLIP = 0x1000;
inline constexpr u32 FIELD_MISC_XLU_DEPTH = 0x800;

struct FieldRenderState {
    s16 lightVectors[4][3];
    u16 lightColors[4];
    u16 diffuse;
    u16 ambient;
    u16 specular;
    u16 emission;
    u32 diffuseIsVertexColor;
    u32 shininessTable;
    u32 lightMask;
    u32 polygonMode;
    u32 cullMode;
    u32 polygonId;
    u32 alpha;
    u32 misc;
};

// Zero-filled from heap 4 with the defaults (polygon mode 0, cull mode 2,
// alpha 31, fog on), whose polygon attributes are sent at once.
FieldRenderState *FieldRenderState_New();
void FieldRenderState_Free(FieldRenderState *state);
void FieldRenderState_Apply(const FieldRenderState *state, u32 mask);
void FieldRenderState_ApplyToModel(const FieldRenderState *state, Model *model, u32 mask);
void FieldRenderState_SetLightVector(FieldRenderState *state, u32 n, s16 x, s16 y, s16 z);
void FieldRenderState_SetLightColor(FieldRenderState *state, u32 n, u16 colour);
void FieldRenderState_SetDiffuse(FieldRenderState *state, u16 colour, u32 vertexColor, u32 send);
void FieldRenderState_SetAmbient(FieldRenderState *state, u16 colour, u32 send);
void FieldRenderState_SetSpecular(FieldRenderState *state, u16 colour, u32 shininess, u32 send);
void FieldRenderState_SetEmission(FieldRenderState *state, u16 colour, u32 send);
void FieldRenderState_SetPolygonMode(FieldRenderState *state, u32 mode, u32 send);
void FieldRenderState_SetCullMode(FieldRenderState *state, u32 mode, u32 send);
void FieldRenderState_SetAlpha(FieldRenderState *state, u32 alpha, u32 send);
void FieldRenderState_SetMiscFlag(FieldRenderState *state, u32 bits, u32 on, u32 send);

// Clears material flag bits 0x40, 0x80, 0x200 and 0x400 of every material:
// the model then takes the area's lights.
void Model_ClearLightingMaterialFlags(Model *model);

struct FieldFog {
    u32 enabled;
    u32 mode;
    u32 shift;
    u32 offset;
    u16 color;
    u32 alpha;
    u8 table[32];
};

enum FieldFogMask : u32 {
    FIELD_FOG_ENABLE = 1,
    FIELD_FOG_MODE = 2,
    FIELD_FOG_SHIFT = 4,
    FIELD_FOG_OFFSET = 8,
    FIELD_FOG_COLOR = 0x10,
    FIELD_FOG_ALPHA = 0x20,
};

// Zero-filled from heap 4: fog starts off.
FieldFog *FieldFog_New();
void FieldFog_Free(FieldFog *fog);
void FieldFog_Set(FieldFog *fog, u32 mask, u32 enabled, u32 mode, u32 shift, u32 offset);
void FieldFog_SetColor(FieldFog *fog, u32 mask, u16 color, u32 alpha);
void FieldFog_SetTable(FieldFog *fog, const u8 *table);
u32 FieldFog_GetEnabled(const FieldFog *fog);
u32 FieldFog_GetShift(const FieldFog *fog);
u32 FieldFog_GetOffset(const FieldFog *fog);
u16 FieldFog_GetColor(const FieldFog *fog);

struct FieldCameraPreset {
    u32 distance;
    u16 angles[3];
    u8 projection; // 0 perspective, 1 orthographic
    u16 fov;
    s32 nearClip;
    s32 farClip;
};

inline constexpr u32 FIELD_CAMERA_PRESET_COUNT = 17;
// The preset of an id; an id past the table is reported and gives preset 0.
const FieldCameraPreset *FieldCamera_GetPreset(u32 id);
