#pragma once
// The plaza figures' 3D resources, shared by every figure: the figure
// model (archive 186 member 127), the looks' textures of archive 81 (the
// player's own look streamed, the eighteen others resident in texture
// VRAM, the other gender's own look left out), the two texture-animation
// tables (445 resident, 446 streamed), one actor manager of N actors and
// the flat shadow model (archive 186 member 128). Made only when both
// archives are there; without them no figure is drawn and the figures'
// logic runs on.
//
// A look outside the table (a peer's profile may carry any value) or one
// not loaded (the other gender's own look) wears the first resident look,
// so every figure has a defined model.
//
// Main thread. Sources: plaza_figures_3d.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct Actor3D;
struct Model3DObject;
struct PlazaFigureModels;

inline constexpr u32 PLAZA_FIGURE_ARCHIVE = 81;
inline constexpr u32 PLAZA_OTHER_ARCHIVE = 186;
inline constexpr u32 PLAZA_FIGURE_ANIMATIONS = 8;
inline constexpr u32 PLAZA_SHADOW_POLYGON_ID = 20;

// Null without the archives or the memory.
PlazaFigureModels *PlazaFigureModels_Create(u32 count, u32 playerGender, u32 heapId, u32 workHeapId);
void PlazaFigureModels_Delete(PlazaFigureModels *models);
// Material 0's light bits, the mask new figures start with.
u32 PlazaFigureModels_GetLightMask(const PlazaFigureModels *models);
// The texture member a look is drawn with (the fallback's for a look
// outside the table).
u32 PlazaFigureModels_GetDrawnTexture(u32 look);

// Null when the manager is full (reported).
Actor3D *PlazaFigureModels_AddActor(PlazaFigureModels *models, u32 look, const FixedVec3 *position, u32 *lightMask);
void PlazaFigureModels_RemoveActor(PlazaFigureModels *models, Actor3D *actor);
void PlazaFigureModels_InitShadow(PlazaFigureModels *models, Model3DObject *shadow, const FixedVec3 *position);

// The figure model's box at the position and scale: 1 when in view.
u32 PlazaFigureModels_IsInView(const PlazaFigureModels *models, const FixedVec3 *position, const FixedVec3 *scale);
void PlazaFigureModels_DrawActors(PlazaFigureModels *models);
void PlazaFigureModels_DrawShadow(PlazaFigureModels *models, Model3DObject *shadow);
void PlazaFigureModels_SetShadowAlpha(PlazaFigureModels *models, u32 alpha);
