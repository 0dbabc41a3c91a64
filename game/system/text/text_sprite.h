#pragma once
// Text sprites: the pixels of a window that text was printed into, shown
// as sprites so that text can move with sprites or sit in front of 3D and
// sprite graphics. The window's rectangle is cut into the hardware's
// object shapes (search order 8x8, 8x4, 4x8, 4x4, 4x2, 4x1, 2x4, 2x2, 2x1,
// 1x4, 1x2, 1x1 tiles): bands from the top, each as high as the tallest
// shape that fits; within a band each piece takes the largest shape that
// fits the place left, what lies to its right is done after what lies
// below it. Every tile of the window is covered exactly once, also where
// a tall band leaves two narrow places to the right pending at once. Each
// piece's tiles go to object character VRAM from the caller's offset on
// (a piece takes at least the mapping's unit of 2, 4 or 8 tiles in the 1D
// mappings with 64, 128 and 256 KiB boundaries) and it becomes a sprite of
// the caller's list, drawn with the shape's cell from archive 35.
//
// Positions are pixels on the template's screen, or relative to a parent
// sprite when there is one. Failed preconditions (no free slot, a null
// argument, a zero-sized window, a failed load) are reported and make
// nothing (null, or no change).
#include "zul/types.h"

struct CellBank;
struct PaletteProxy;
struct Sprite;
struct SpriteList;
struct Window;

inline constexpr u32 TEXT_SPRITE_ARCHIVE_ID = 35;
inline constexpr u32 TEXT_SPRITE_SHAPE_COUNT = 12;

struct TextSpritePiece {
    Sprite *sprite;
    s32 x;  // pixels from the text sprite's position
    s32 y;
};

struct TextSprite {
    TextSpritePiece *pieces;  // null while the slot is free
    s32 pieceCount;
    Sprite *parent;
    s32 x;
    s32 y;
    s32 screen;
};

struct TextSpriteManager {
    void *cellFiles[TEXT_SPRITE_SHAPE_COUNT];
    CellBank *cellBanks[TEXT_SPRITE_SHAPE_COUNT];
    TextSprite *slots;
    s32 slotCount;
};

struct TextSpriteTemplate {
    TextSpriteManager *manager;
    const Window *window;
    SpriteList *list;
    PaletteProxy *paletteProxy;
    Sprite *parent;
    u32 charOffset;  // bytes into the screen's object character VRAM
    s32 x;
    s32 y;
    s32 listPriority;
    u8 bgPriority;
    s32 screen;  // 1 main, 2 sub
    u32 heapId;
};

struct TextSpriteLayoutPiece {
    u8 tileX;
    u8 tileY;
    u8 shape;
};

struct TextSpriteLayout {
    TextSpriteLayoutPiece *pieces;  // in placement order
    u32 count;
};

// Shape n's size in tiles.
u32 TextSprite_GetShapeWidth(u32 shape);
u32 TextSprite_GetShapeHeight(u32 shape);

TextSpriteManager *TextSprite_NewManager(s32 slotCount, u32 heapId);
void TextSprite_FreeManager(TextSpriteManager *manager);

TextSprite *TextSprite_New(const TextSpriteTemplate *spriteTemplate);
TextSprite *TextSprite_NewFromLayout(const TextSpriteTemplate *spriteTemplate, const TextSpriteLayout *layout);
void TextSprite_Delete(TextSprite *textSprite);
void TextSprite_DeleteThis(TextSprite *textSprite);

// Null for a window without size.
TextSpriteLayout *TextSprite_NewLayout(const Window *window, u32 heapId);
TextSpriteLayout *TextSprite_NewLayoutOfSize(u32 width, u32 height, u32 heapId);
void TextSprite_FreeLayout(TextSpriteLayout *layout);
// VRAM bytes the pieces take in the screen's current object mapping.
u32 TextSprite_GetLayoutCharSize(const TextSpriteLayout *layout, s32 screen);
u32 TextSprite_GetCharSize(const Window *window, s32 screen, u32 heapId);

// The window's current pixels into the pieces' VRAM again.
void TextSprite_UpdateFromWindow(TextSprite *textSprite, const TextSpriteLayout *layout, const Window *window,
    u32 heapId);

void TextSprite_SetPosition(TextSprite *textSprite, s32 x, s32 y);
void TextSprite_GetPosition(const TextSprite *textSprite, s32 *x, s32 *y);
void TextSprite_SetParent(TextSprite *textSprite, Sprite *parent);
void TextSprite_FollowParent(TextSprite *textSprite);

void TextSprite_SetDrawFlag(TextSprite *textSprite, u8 flag);
void TextSprite_SetPriority(TextSprite *textSprite, u8 bgPriority);
void TextSprite_SetListPriority(TextSprite *textSprite, u16 priority);
void TextSprite_SetPalette(TextSprite *textSprite, u32 palette);
void TextSprite_SetPaletteOffset(TextSprite *textSprite, u32 offset);
void TextSprite_SetPaletteOffsetFromBase(TextSprite *textSprite, u32 offset);
void TextSprite_SetObjMode(TextSprite *textSprite, s32 mode);
