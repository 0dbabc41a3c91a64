#pragma once
// The global OAM pair and the sprite renderer's surfaces: one OAM manager
// per screen that every sprite list fills during the frame and that the
// V-blank copies to OAM, and the standard main and sub surfaces of the 2D
// renderer that feed them. Both screens lie in one plane, the sub screen
// 192 pixels below the main screen's top; surfaces are 255 pixels wide.
// A surface skips cells whose bounds fall outside it. Precondition
// failures (a second pair, no pair, a full manager) call
// Debug_AssertFailed and carry on. Main thread only.
#include "oam_manager/oam_manager.h"
#include "renderer2d/renderer2d.h"
#include "zul/types.h"

struct SpriteList;

inline constexpr s32 SPRITE_SURFACE_WIDTH = 255 * 4096;
inline constexpr s32 SPRITE_SURFACE_HEIGHT = 192 * 4096;
inline constexpr s32 SPRITE_SUB_SCREEN_Y = 192 * 4096;

// The renderer a sprite system embeds, with its two standard surfaces.
struct SpriteRenderer {
    Renderer2D renderer;
    RenderSurface mainSurface;
    RenderSurface subSurface;
};

void GlobalOam_Init(s32 mainFirst, s32 mainCount, s32 mainFirstAffine, s32 mainAffineCount, s32 subFirst,
    s32 subCount, s32 subFirstAffine, s32 subAffineCount, u32 heapId);
void GlobalOam_ApplyAll();
void GlobalOam_Free();
bool GlobalOam_Exists();
// 0 the main manager, any other value the sub one; null without a pair.
OamManager *GlobalOam_Get(s32 which);
void GlobalOam_HideAllMain(u32 heapId);
void GlobalOam_HideAllSub(u32 heapId);

SpriteList *SpriteRenderer_NewSpriteList(s32 capacity, SpriteRenderer *renderer, u32 heapId);
void SpriteRenderer_SetSurface(RenderSurface *surface, const RenderRect *rect, u32 type, Renderer2D *renderer);
void SpriteRenderer_SetMainSurfacePosition(SpriteRenderer *renderer, s32 x, s32 y);
void SpriteRenderer_SetSubSurfacePosition(SpriteRenderer *renderer, s32 x, s32 y);
// The culling test of the surfaces: whether the cell may show in the view.
int SpriteRenderer_IsCellVisible(const Cell *cell, const Transform2D *transform, const RenderRect *view);
