#pragma once
// The watch's sprites on the lower screen: a pool of animated sprites made
// on the sub OAM manager, one per OAM entry the manager offers, kept in a
// draw list by list priority (equal priorities in the order they came). The
// pool writes every shown sprite's cell into the manager once a frame from
// the V-blank list; a hidden sprite keeps animating. A sprite resource is
// the cell bank and animation bank two archive members unpack to.
//
// Sources: watch_sprites.cpp.
#include "cell_anim/cell_animation.h"
#include "reg/reg_oam.h"
#include "zul/types.h"

struct OamManager;

struct WatchSprite {
    const CellBank *cellBank;
    const AnimBank *animBank;
    CellAnimation animation;
    WatchSprite *next;
    WatchSprite *previous;
    s32 x; // 20.12
    s32 y;
    u16 listPriority;
    u16 bgPriority;
    u16 paletteOffset;
    u8 hidden;
    u8 affine;
    u16 charOffset;
    u8 flipH;
    u8 flipV;
    u16 rotation;
    u8 mosaic;
};

struct WatchSpritePool {
    OamManager *oamManager;
    WatchSprite **freeStack;
    WatchSprite *head;
    WatchSprite *sprites;
    u16 capacity;
    u16 used;
    OamEntry *entries;
    u32 heapId;
};

struct WatchSpriteTemplate {
    s32 x; // 20.12
    s32 y;
    u16 sequence;
    u8 flips; // bit 0 horizontal, bit 1 vertical
    u8 bgPriority;
    u8 listPriority;
    u8 affine;
    u8 spare[2];
};
static_assert(sizeof(WatchSpriteTemplate) == 16);

struct WatchSpriteRes {
    void *cellFile;
    void *animFile;
    CellBank *cellBank;
    AnimBank *animBank;
    u32 heapId;
};

// Null (nothing left made) when memory is short or the manager offers no
// entries.
WatchSpritePool *WatchSpritePool_New(OamManager *oamManager, u32 heapId);
void WatchSpritePool_Free(WatchSpritePool *pool);
// Null when every sprite is in use or the resource holds no banks.
WatchSprite *WatchSpritePool_Add(WatchSpritePool *pool, const WatchSpriteTemplate *spriteTemplate,
    const WatchSpriteRes *res);
void WatchSpritePool_Remove(WatchSpritePool *pool, WatchSprite *sprite);
// Once a frame: animates every sprite by two frames and hands the shown
// ones' entries to the manager in one call.
void WatchSpritePool_Draw(WatchSpritePool *pool);

// A sequence the bank lacks keeps the running one.
void WatchSprite_SetAnim(WatchSprite *sprite, u32 sequence);
u32 WatchSprite_IsAnimStopped(const WatchSprite *sprite);
void WatchSprite_SetPosition(WatchSprite *sprite, s32 x, s32 y);
void WatchSprite_GetPosition(const WatchSprite *sprite, s32 *x, s32 *y);
void WatchSprite_SetHidden(WatchSprite *sprite, u32 hidden);
// Turns an affine sprite (65,536 steps a turn) on top of its animation.
void WatchSprite_SetRotation(WatchSprite *sprite, u16 rotation);
void WatchSprite_SetPaletteOffset(WatchSprite *sprite, u32 offset);
void WatchSprite_SetCharOffset(WatchSprite *sprite, u32 offset);
void WatchSprite_SetPriority(WatchSpritePool *pool, WatchSprite *sprite, u32 priority);

// Both members compressed; 1, or 0 (nothing kept) when either cannot be
// loaded or unpacked.
u32 WatchSpriteRes_Load(WatchSpriteRes *res, u32 archiveId, u32 cellMember, u32 animMember, u32 heapId);
void WatchSpriteRes_Free(WatchSpriteRes *res);
