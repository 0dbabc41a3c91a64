#pragma once
// The two small animated arrows at the right edge of a scrolling field
// list: the up arrow (0) while rows are hidden above, the down arrow (1)
// while rows are hidden below. Drawn from archive 85 as a simple sprite set
// on the main screen; the caller places them, shows and hides each, and
// steps them once a frame. A missing resource leaves that arrow out (null).
// Main thread only.
//
// Sources: scroll_arrows.cpp.
#include "game/graphics/sprites/sprite_set.h"
#include "zul/types.h"

inline constexpr u32 SCROLL_ARROWS_ARCHIVE = 85;
inline constexpr s32 SCROLL_ARROWS_RESOURCE_ID = 13528;
inline constexpr u32 SCROLL_ARROW_UP = 0;
inline constexpr u32 SCROLL_ARROW_DOWN = 1;

struct ScrollArrows {
    SpriteSet set;
    Sprite *arrows[2];
};

// Null when the heap has no room or the sprite list cannot be made.
ScrollArrows *ScrollArrows_New(u32 heapId);
void ScrollArrows_Free(ScrollArrows *arrows);
void ScrollArrows_Update(ScrollArrows *arrows);
void ScrollArrows_SetPositions(ScrollArrows *arrows, s16 x, s16 upY, s16 downY);
// An index above 1 changes nothing.
void ScrollArrows_SetVisible(ScrollArrows *arrows, u32 index, u32 visible);
bool ScrollArrows_IsVisible(const ScrollArrows *arrows, u32 index);
