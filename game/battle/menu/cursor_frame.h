#pragma once
// Small sprite helpers of the touch screens: one sub-screen sprite of
// four loaded resources, the cursor frame, four
// animated corner sprites (and a fifth for an L-shaped frame) around the
// button the keys point at, and the pointing hand of demonstration
// battles, which bobs above a button, presses it and reports the press
// for exactly one frame.
//
// Bounds: resources that fail to load leave the sprites null; every call
// takes a null record or null sprites as nothing to draw (logged once at
// creation). Records come from the caller's heap. Main thread.
//
// Sources: cursor_frame.cpp.
#include "zul/types.h"

struct PaletteData;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct SysTask;

inline constexpr u32 CURSOR_FRAME_ARCHIVE = 27;
inline constexpr u32 POINTING_HAND_ARCHIVE = 82;
inline constexpr u32 CURSOR_FRAME_SPRITES = 5;
inline constexpr s32 CURSOR_FRAME_SUB_OFFSET = 192;

enum CursorFrameCorner : u8 {
    CURSOR_CORNER_TOP_LEFT = 0,
    CURSOR_CORNER_TOP_RIGHT = 1,
    CURSOR_CORNER_BOTTOM_LEFT = 2,
    CURSOR_CORNER_BOTTOM_RIGHT = 3,
    CURSOR_CORNER_EXTRA = 4,
};

struct SubSpriteIds {
    s32 tiles, palette, cells, animations;
};

struct CursorFramePoint {
    s16 x, y;
};

struct CursorFrame {
    SpriteHandle *sprites[CURSOR_FRAME_SPRITES];
    SysTask *task;
    u8 shown; // bit per corner, kept without sprites too
};

struct PointingHand {
    SpriteHandle *sprite;
    SysTask *task;
    s32 x, y;
    s32 angle;  // hundredths of a degree, 0 to 17999
    s32 offset; // sub-screen offset, 20.12
    s16 delay;
    u8 tapRequested;
    u8 tapped;
    u8 tapping;
    u8 phase;
    u8 frames;
    u8 shown; // kept without a sprite too, so a tap still lands
};

// A sub-screen sprite of the four resources at x, y, or null when they
// are missing (an empty handle is deleted). The hidden one starts with
// its draw flag off.
SpriteHandle *SubSprite_Add(SpriteSystem *system, SpriteManager *manager, const SubSpriteIds &ids, s16 x, s16 y,
    u32 priority, u32 transfer);
SpriteHandle *SubSprite_AddHidden(SpriteSystem *system, SpriteManager *manager, const SubSpriteIds &ids,
    u32 priority, u32 transfer);

// From archive 27: palette 80 (sub-screen objects, palette-data kind 3),
// tiles 250 (compressed), cells 251, animations 252. False when a member
// failed to load (the rest stays loaded; unload as usual).
bool CursorFrame_LoadGraphics(SpriteSystem *system, SpriteManager *manager, PaletteData *paletteData, u32 heapId,
    s32 tilesId, s32 paletteId, s32 cellsId, s32 animationsId);
void CursorFrame_UnloadGraphics(SpriteManager *manager, s32 tilesId, s32 paletteId, s32 cellsId, s32 animationsId);
// Five hidden sprites and the animation task (priority 40000).
CursorFrame *CursorFrame_New(SpriteSystem *system, SpriteManager *manager, u32 heapId, s32 tilesId, s32 paletteId,
    s32 cellsId, s32 animationsId, u32 priority, u32 transfer);
void CursorFrame_Delete(CursorFrame *frame);
// Corners 0-3 at the four points with animations 0-3, shown; the fifth
// stays as it is. Offsets in pixels.
void CursorFrame_SetCorners(CursorFrame *frame, const CursorFramePoint points[4], s32 subOffset);
void CursorFrame_SetCornersAt192(CursorFrame *frame, const CursorFramePoint points[4]);
void CursorFrame_SetRect(CursorFrame *frame, s32 left, s32 right, s32 top, s32 bottom);
void CursorFrame_SetRectWithOffset(CursorFrame *frame, s32 left, s32 right, s32 top, s32 bottom, s32 offset);
void CursorFrame_ShowExtraCorner(CursorFrame *frame, s32 x, s32 y, u32 animation, s32 subOffset);
void CursorFrame_HideExtraCorner(CursorFrame *frame);
void CursorFrame_Hide(CursorFrame *frame);
bool CursorFrame_IsCornerShown(const CursorFrame *frame, u32 corner);
void CursorFrame_AnimateTask(SysTask *task, void *data);

// From archive 82: palette 11 (kind 3), tiles 10 (uncompressed), cells
// 12, animations 13 (a member that fails to load is logged).
void PointingHand_LoadGraphics(SpriteSystem *system, SpriteManager *manager, u32 heapId, PaletteData *paletteData,
    s32 tilesId, s32 paletteId, s32 cellsId, s32 animationsId);
void PointingHand_UnloadGraphics(SpriteManager *manager, s32 tilesId, s32 paletteId, s32 cellsId, s32 animationsId);
// One hidden sprite, offset 192, the task (priority 999).
PointingHand *PointingHand_New(SpriteSystem *system, SpriteManager *manager, u32 heapId, s32 tilesId, s32 paletteId,
    s32 cellsId, s32 animationsId, u32 priority, u32 transfer);
void PointingHand_Delete(PointingHand *hand);
void PointingHand_ShowAtWithOffset(PointingHand *hand, s32 x, s32 y, s32 offset);
void PointingHand_ShowAt(PointingHand *hand, s32 x, s32 y);
void PointingHand_SetTapDelay(PointingHand *hand, s16 frames);
u32 PointingHand_WasTapped(const PointingHand *hand);
void PointingHand_Hide(PointingHand *hand);
bool PointingHand_IsShown(const PointingHand *hand);
void PointingHand_Task(SysTask *task, void *data);
