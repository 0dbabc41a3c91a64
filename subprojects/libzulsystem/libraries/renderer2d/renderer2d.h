#pragma once
// The 2D renderer: draws cells, cell animations, multi-cell animations and
// entities on every active surface of its list in one pass (the main
// engine's OBJs, the sub engine's, the 3D engine's quads), under a stack of
// 2D transforms that callers push, change and pop around what they draw.
// Rotations and scales make affine OBJs; every distinct transform of a
// pass is kept in an affine cache entry and registered once per engine and
// flip combination. Per-surface hooks cull cells and let callers adjust
// OBJs; renderer-wide overrides change priority, palette, mosaic and OBJ
// mode.
//
// Bounds: 32 stack levels (pushes beyond change the top level in place,
// pops at level 0 are ignored) and 32 cache entries per pass (later
// distinct transforms reuse the last one, registering again). A scale of 0
// keeps a reciprocal of 0, and cells drawn at a level scaled to 0 draw
// nothing. Shared multi-cell nodes past their multi-cell's cell-animation
// count are skipped.
//
// The stack and the caches are process-wide, so passes of two renderers
// must not overlap. Main thread only.
#include "cell_anim/cell_animation.h"
#include "cell_anim/entity.h"
#include "cell_anim/multi_cell_animation.h"
#include "renderer2d/renderer_core.h"
#include "zul/types.h"

struct Renderer2D;
struct RenderSurface;

using RenderCellCallback = void (*)(Renderer2D *renderer, RenderSurface *surface, const Cell *cell,
    const Transform2D *transform);
using RenderObjCallback = void (*)(Renderer2D *renderer, RenderSurface *surface, const Cell *cell, u16 objIndex,
    const Transform2D *transform);
// 0 skips the cell.
using RenderCullFunction = int (*)(const Cell *cell, const Transform2D *transform, const RenderRect *view);

struct RenderSurface {
    RenderSurfaceCore core;  // first: the renderer core reads it as its surface
    RenderOamFunction registerOam;
    RenderAffineFunction registerAffine;
    RenderSurface *next;
    RenderCullFunction cull;
    RenderCellCallback beforeCell;
    RenderCellCallback afterCell;
    RenderObjCallback beforeObj;
    RenderObjCallback afterObj;
};

struct PaletteSwapTable {
    u16 entries[16];
};

inline constexpr u32 RENDERER_PASS_TRANSLATION_ONLY = 1;
inline constexpr u32 RENDERER_PASS_SINGLE_SURFACE = 2;

inline constexpr u32 RENDERER_OVERRIDE_PRIORITY = 1;
inline constexpr u32 RENDERER_OVERRIDE_PALETTE = 2;
inline constexpr u32 RENDERER_OVERRIDE_MOSAIC = 4;
inline constexpr u32 RENDERER_OVERRIDE_OBJ_MODE = 8;
inline constexpr u32 RENDERER_OVERRIDE_PALETTE_OFFSET = 16;

inline constexpr u16 RENDERER_NO_SR_LEVEL = 0xFFFE;
inline constexpr u32 RENDERER_STACK_DEPTH = 32;
inline constexpr u32 RENDERER_CACHE_SIZE = 32;

struct Renderer2D {
    RendererCore core;  // first: while it draws, the renderer is the core
    RenderSurface *surfaces;
    RenderSurface *currentSurface;
    const PaletteSwapTable *paletteTable;
    u32 passFlags;
    u32 depthStep;  // s32 20.12 step between the quads of successive OBJs
    u32 overrides;
    u16 priority;
    u16 paletteNumber;
    u32 objMode;
    u32 mosaic;
    u16 paletteOffset;
};

void Renderer2D_Init(Renderer2D *renderer);
void RenderSurface_Init(RenderSurface *surface);
void Renderer2D_AddSurface(Renderer2D *renderer, RenderSurface *surface);
void Renderer2D_SetProxies(Renderer2D *renderer, const ImageProxy *imageProxy, const PaletteProxy *paletteProxy);
void Renderer2D_SetFlips(Renderer2D *renderer, bool horizontal, bool vertical);

void Renderer2D_Begin(Renderer2D *renderer);
void Renderer2D_BeginEx(Renderer2D *renderer, u32 flags);
void Renderer2D_End();

// Values in 20.12; sine and cosine as the sine table gives them.
void Renderer2D_PushMatrix();
void Renderer2D_PopMatrix();
void Renderer2D_Translate(s32 x, s32 y, s32 depth);
void Renderer2D_SetTranslation(s32 x, s32 y, s32 depth);
void Renderer2D_Rotate(s32 sine, s32 cosine);
void Renderer2D_Scale(s32 sx, s32 sy);
void Renderer2D_Identity();

void Renderer2D_DrawCell(const Cell *cell);
void Renderer2D_DrawCellAnimation(const CellAnimation *animation);
void Renderer2D_DrawMultiCellAnimation(const MultiCellAnimation *animation);
void Renderer2D_DrawEntity(const Entity *entity);

void Renderer2D_SetPaletteTable(Renderer2D *renderer, const PaletteSwapTable *table);
const PaletteSwapTable *Renderer2D_GetPaletteTable(const Renderer2D *renderer);
void Renderer2D_ClearPaletteTable(Renderer2D *renderer);
void PaletteSwapTable_Init(PaletteSwapTable *table);
void PaletteSwapTable_Set(PaletteSwapTable *table, u32 index, u16 value);
// Index taken modulo 16.
u16 PaletteSwapTable_Get(const PaletteSwapTable *table, u32 index);

// The pass's state, for the callers' hooks and tests.
u16 Renderer2D_GetSrLevel();
u32 Renderer2D_GetStackLevel();
const Transform2D *Renderer2D_GetTransform();
