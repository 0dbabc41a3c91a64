#pragma once
// The global 3D state: what is set once per scene rather than per model
// (projection, camera, four lights, default material colours and polygon
// attribute, viewport, a base transform under every model, the default
// texture-image parameter), laid out as a ready packed command list so
// that one flush sends it through the geometry command buffer unchanged.
// Derived matrices (inverses and products) are cached and recomputed on
// first use after an input changes. One record for the program; main
// thread only.
//
// Sources: global3d.cpp (the record, setters, derived matrices, flushes),
// global3d_screen.cpp (screen conversions and the matrix read-back).
#include "fx/fx_types.h"
#include "zul/types.h"

#include <cstddef>

// Flag bits.
inline constexpr u32 GLOBAL3D_ALL_IN_PROJECTION = 1 << 0;
inline constexpr u32 GLOBAL3D_CAMERA_IN_PROJECTION = 1 << 1;
inline constexpr u32 GLOBAL3D_INV_BASE_VALID = 1 << 2;
inline constexpr u32 GLOBAL3D_INV_CAMERA_VALID = 1 << 3;
inline constexpr u32 GLOBAL3D_INV_PROJECTION_VALID = 1 << 4;
inline constexpr u32 GLOBAL3D_UNUSED_VALID = 1 << 5;
inline constexpr u32 GLOBAL3D_INV_VIEW_PROJECTION_VALID = 1 << 6;
inline constexpr u32 GLOBAL3D_BASE_CAMERA_VALID = 1 << 7;

inline constexpr u32 GLOBAL3D_FLUSH_WORDS = 63;

struct Global3DState {
    // Words 0-62 are sent as they stand; word 63 is not.
    u32 opcodesMatrices;  // mode, load 4x4, mode, load 4x3
    u32 projectionMode;
    FixedMtx44 projection;
    u32 cameraMode;
    FixedMtx43 camera;
    u32 opcodesLightVectors;
    u32 lightVectors[4];
    u32 opcodesMaterial;  // diffuse/ambient, specular/emission, polygon attribute, viewport
    u32 diffuseAmbient;
    u32 specularEmission;
    u32 polygonAttr;
    u32 viewport;  // bits 0-7 x1, 8-15 y1, 16-23 x2, 24-31 y2
    u32 opcodesLightColors;
    u32 lightColors[4];
    u32 opcodesBase;  // multiply 4x3, scale, texture-image parameter
    FixedMtx33 baseRotation;
    FixedVec3 baseTranslation;
    FixedVec3 baseScale;
    u32 texImageParam;
    u32 flags;

    FixedMtx43 invCamera;
    FixedMtx43 baseCamera;
    FixedMtx43 invBaseCamera;
    FixedMtx43 invBase;
    FixedMtx44 invProjection;
    FixedMtx44 invViewProjection;
    FixedVec3 cameraPosition;
    FixedVec3 cameraUp;
    FixedVec3 cameraTarget;
};

static_assert(offsetof(Global3DState, camera) == 19 * 4 && offsetof(Global3DState, viewport) == 40 * 4
    && offsetof(Global3DState, baseRotation) == 47 * 4 && offsetof(Global3DState, texImageParam) == 62 * 4
    && offsetof(Global3DState, flags) == 63 * 4);

const Global3DState *Global3D_Get();
// The record as the 64 words the flush reads (word 63 the flags).
const u32 *Global3D_GetWords();

void Global3D_InitState();
void Global3D_Init();

void Global3D_SetBaseTranslation(const FixedVec3 *translation);
void Global3D_SetBaseScale(const FixedVec3 *scale);
void Global3D_SetBaseRotation(const FixedMtx33 *rotation);
void Global3D_LookAt(const FixedVec3 *position, const FixedVec3 *up, const FixedVec3 *target);
void Global3D_SetPerspective(s32 sinHalfFov, s32 cosHalfFov, s32 aspect, s32 near, s32 far);
void Global3D_SetOrtho(s32 top, s32 bottom, s32 left, s32 right, s32 near, s32 far);
void Global3D_SetProjectionMatrix(const FixedMtx44 *projection);
// light 0-3 (others are ignored); x, y, z in 4.12.
void Global3D_SetLightVector(u32 light, s32 x, s32 y, s32 z);
void Global3D_SetLightColor(u32 light, u16 colour);
void Global3D_SetMaterialColorDiffAmb(u16 diffuse, u16 ambient, u32 vertexColor);
void Global3D_SetMaterialColorSpecEmi(u16 specular, u16 emission, u32 shininessTable);
void Global3D_SetPolygonAttr(u32 lightMask, u32 polygonMode, u32 cullMode, u32 polygonId, u32 alpha, u32 other);

FixedMtx43 *Global3D_GetCameraMatrix();
FixedMtx33 *Global3D_GetBaseRotation();
FixedVec3 *Global3D_GetBaseTranslation();
FixedMtx44 *Global3D_GetProjectionMatrix();
void Global3D_GetViewport(s32 *x1, s32 *y1, s32 *x2, s32 *y2);

const FixedMtx43 *Global3D_GetInvCameraMatrix();
const FixedMtx43 *Global3D_GetBaseCameraMatrix();
const FixedMtx43 *Global3D_GetInvBaseCameraMatrix();
const FixedMtx43 *Global3D_GetInvBaseMatrix();
// A singular projection leaves the inverse as far as the elimination got.
const FixedMtx44 *Global3D_GetInvProjectionMatrix();
const FixedMtx44 *Global3D_GetInvViewProjection();

void Global3D_Flush();
void Global3D_FlushWithCameraInProjection();
void Global3D_FlushWithAllInProjection();

void Global3D_ReadCurrentMatrix(FixedMtx43 *position, FixedMtx33 *vector);

// 0 when the point lies inside the viewport, -1 otherwise; the outputs are
// written either way (a point at infinity gives the viewport's corner).
s32 Global3D_GetOriginScreenPos(s32 *x, s32 *y);
s32 Global3D_WorldToScreen(const FixedVec3 *position, s32 *x, s32 *y);
s32 Global3D_ScreenToWorldLine(s32 x, s32 y, FixedVec3 *nearPoint, FixedVec3 *farPoint);
