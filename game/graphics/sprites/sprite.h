#pragma once
// Sprites and sprite lists: the animated hardware sprite of the game (a
// position in the two screens' shared plane, an optional affine transform,
// flips, palette and display overrides, and a cell, multi-cell or
// per-frame-transfer cell animation bound from a resource header) and the
// fixed pool that keeps live sprites in drawing order (lower list priority
// first, equal priorities in insertion order) and draws and animates them
// once per frame through a 2D renderer.
//
// Sprites come from the pool last-freed first; only multi-cell sprites
// allocate (their node buffers, once). A header without a cell bank, image
// or palette proxy, or without an animation bank when the list has no
// default one, is refused (null), and so is a per-frame-transfer sprite
// when no cell-transfer state is free. Precondition failures call
// Debug_AssertFailed and change nothing. Main thread only.
#include "cell_anim/cell_animation.h"
#include "cell_anim/multi_cell_animation.h"
#include "fx/fx_types.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "renderer2d/renderer2d.h"
#include "zul/types.h"

struct SpriteList;

enum SpriteKind : s32 {
    SPRITE_KIND_FREE = 0,
    SPRITE_KIND_CELL = 1,
    SPRITE_KIND_MULTI_CELL = 2,
    SPRITE_KIND_CELL_TRANSFER = 3,
};

inline constexpr u8 SPRITE_OVERWRITE_PRIORITY = 1u << 0;
inline constexpr u8 SPRITE_OVERWRITE_PALETTE = 1u << 1;
inline constexpr u8 SPRITE_OVERWRITE_MOSAIC = 1u << 2;
inline constexpr u8 SPRITE_OVERWRITE_OBJ_MODE = 1u << 3;
inline constexpr u8 SPRITE_OVERWRITE_PALETTE_OFFSET = 1u << 4;

struct SpriteAnimation {
    const CellBank *cellBank;
    const AnimBank *cellAnimBank;
    CellAnimation cell;  // cell kinds
    MultiCellAnimation multiCell;
    const MultiCellBank *multiCellBank;
    const AnimBank *multiCellAnimBank;
    MultiCellNode *nodes;
    CellAnimation *nodeAnimations;
};

struct Sprite {
    FixedVec3 position;
    FixedVec3 affineTranslation;
    FixedVec3 affineScale;
    u16 rotation;
    u8 affineMode;
    u8 flip;
    u8 overwrite;
    u8 explicitPalette;
    u8 paletteOffset;
    s32 mosaic;
    s32 objMode;
    u8 draw;
    u8 autoAnimate;
    s32 animSpeed;
    SpriteList *list;
    SpriteAnimation animation;
    ImageProxy imageProxy;
    PaletteProxy paletteProxy;
    s32 kind;
    u16 sequence;
    u8 bgPriority;
    u16 priority;
    s32 vramType;
    Sprite *prev;
    Sprite *next;
};

struct SpriteList {
    Sprite *sprites;
    s32 capacity;
    Sprite **freeStack;
    s32 taken;
    Sprite head;  // anchor of the circular drawing order
    Renderer2D *renderer;
    void *defaultAnimFile;
    AnimBank *defaultAnimBank;
    u32 active;
};

struct SpriteListTemplate {
    s32 capacity;
    Renderer2D *renderer;
    u32 heapId;
};

struct SpriteTemplate {
    SpriteList *list;
    const SpriteResourceHeader *header;
    FixedVec3 position;
    FixedVec3 affineScale;
    u16 rotation;
    s32 priority;
    s32 vramType;
    u32 heapId;
};

struct SpriteSimpleTemplate {
    SpriteList *list;
    const SpriteResourceHeader *header;
    FixedVec3 position;
    s32 priority;
    s32 vramType;
    u32 heapId;
};

inline constexpr const char *SPRITE_DEFAULT_ANIM_PATH = "data/clact_default.NANR";

SpriteList *SpriteList_New(const SpriteListTemplate *listTemplate);
bool SpriteList_Delete(SpriteList *list);
bool SpriteList_SetActive(SpriteList *list, u32 flag);
bool SpriteList_RemoveAll(SpriteList *list);
void SpriteList_Update(SpriteList *list);
// The live sprites in drawing order, for callers that walk them.
Sprite *SpriteList_GetFirst(const SpriteList *list);
Sprite *SpriteList_GetNext(const SpriteList *list, const Sprite *sprite);

Sprite *Sprite_Add(const SpriteTemplate *spriteTemplate);
Sprite *Sprite_AddSimple(const SpriteSimpleTemplate *spriteTemplate);
bool Sprite_Remove(Sprite *sprite);

void Sprite_SetPosition(Sprite *sprite, const FixedVec3 *position);
const FixedVec3 *Sprite_GetPosition(const Sprite *sprite);
void Sprite_SetAffineTranslation(Sprite *sprite, const FixedVec3 *offset);
void Sprite_SetAffineScale(Sprite *sprite, const FixedVec3 *scale);
const FixedVec3 *Sprite_GetAffineScale(const Sprite *sprite);
void Sprite_SetAffineScaleAndMode(Sprite *sprite, const FixedVec3 *scale, u8 mode);
void Sprite_SetRotation(Sprite *sprite, u16 angle);
u16 Sprite_GetRotation(const Sprite *sprite);
void Sprite_SetRotationAndMode(Sprite *sprite, u16 angle, u8 mode);
void Sprite_SetAffineMode(Sprite *sprite, u8 mode);
void Sprite_SetFlipMode(Sprite *sprite, u8 flip);

void Sprite_SetDrawFlag(Sprite *sprite, u8 flag);
u8 Sprite_GetDrawFlag(const Sprite *sprite);
void Sprite_SetOamPriority(Sprite *sprite, u8 priority);
u8 Sprite_GetOamPriority(const Sprite *sprite);
void Sprite_SetPriority(Sprite *sprite, u16 priority);
u16 Sprite_GetPriority(const Sprite *sprite);
void Sprite_SetMosaic(Sprite *sprite, s32 mosaic);
void Sprite_SetObjMode(Sprite *sprite, s32 mode);
s32 Sprite_GetVramType(const Sprite *sprite);

void Sprite_SetExplicitPalette(Sprite *sprite, u32 palette);
void Sprite_SetExplicitPaletteFromBase(Sprite *sprite, u32 palette);
u8 Sprite_GetExplicitPalette(const Sprite *sprite);
void Sprite_SetPaletteOffset(Sprite *sprite, u32 offset);
void Sprite_SetPaletteOffsetFromBase(Sprite *sprite, u32 offset);
u8 Sprite_GetPaletteOffset(const Sprite *sprite);

u32 Sprite_GetAnimationCount(const Sprite *sprite);
void Sprite_SetAnimation(Sprite *sprite, u32 sequence);
void Sprite_SetAnimationIfChanged(Sprite *sprite, u32 sequence);
void Sprite_RestartAnimation(Sprite *sprite);
u16 Sprite_GetAnimation(const Sprite *sprite);
void Sprite_UpdateAnimation(Sprite *sprite, s32 amount);
void Sprite_SetAnimFrame(Sprite *sprite, u16 frame);
u16 Sprite_GetAnimFrame(const Sprite *sprite);
bool Sprite_IsAnimating(const Sprite *sprite);
void Sprite_SetAutoAnimate(Sprite *sprite, u8 flag);
u8 Sprite_GetAutoAnimate(const Sprite *sprite);
void Sprite_SetAnimSpeed(Sprite *sprite, s32 speed);
u32 Sprite_GetUserAttribute(const Sprite *sprite);

ImageProxy *Sprite_GetImageProxy(Sprite *sprite);
PaletteProxy *Sprite_GetPaletteProxy(Sprite *sprite);
void Sprite_SetImageProxy(Sprite *sprite, const ImageProxy *proxy);
