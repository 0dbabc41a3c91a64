#pragma once
// The recorder's list window and drag scroller. The list window shows a
// scrolling list in a text window: bank entries, the numbered names of
// the received battle videos, a ranking with shared ranks, or two-column
// rows of strings; its two arrows say whether more lies above or below.
// The drag scroller turns a finger dragged along one of the touch
// screen's two edge strips into up and down steps of 16 pixels.
//
// The window keeps cursor, top and arrow states itself and the text and
// sprites only mirror them, so a run without graphics walks the same
// rows. One list and one scroller live at a time (the application's).
//
// Sources: recorder_list.cpp.
#include "game/graphics/bg/window.h"
#include "zul/types.h"

struct MessageLoader;
struct RecorderAppContext;
struct SpriteHandle;
struct String;
union TouchShape;

inline constexpr s32 LIST_ARROW_RESOURCE = 200000;

struct ListItem {
    u32 label;
    u32 id;
    u64 value;
};

struct ListDescription {
    const ListItem *items; // null: the received names
    u32 count;
    u32 rowHeight; // tiles, 1 or 2 (3 for the received names' rows)
    u32 left, top, width, height;
    u32 firstTile;
    u32 layer;
    u32 visibleRows;
    const TouchShape *rows; // one per visible row, or null
};

struct ListWindow {
    u32 spare;
    u32 count;
    s16 top;
    s32 lastDrawn;
    u32 visible;
    u32 pages;
    Window window;
    const ListDescription *description;
    SpriteHandle *arrows[2];
    MessageLoader *loader;
    u32 cursor;
    u32 cursorRow;
    u32 lowerCentre;
    u32 upperCentre;
    u32 pairs;
    // Mirrors of the sprites, kept without graphics too.
    bool arrowShown[2];
    s16 arrowY[2];
    bool windowAdded;
    bool arrowsMade;
    u32 rankGroup;
    const String *const *pairTexts;
};

struct DragScroller {
    s32 holdCounter;
    s32 dragging;
    s32 startX;
    s32 referenceY;
    s16 direction;
    s32 arrowsEnabled;
    SpriteHandle *arrows[2];
};

// The rules, for the screens and the tests.
u32 ListWindow_TopFromCursor(const ListWindow *list);
// The cursor row after a move down (delta > 0) or up; negative results
// are clamped to 0.
u32 ListWindow_CursorRowAfterMove(const ListWindow *list, s32 delta);
// Rank indices of the first n values (equal runs share the first index).
void ListWindow_Ranks(const ListItem *items, u32 n, u32 *ranks);

void ListWindow_Clear(ListWindow *list);
void ListWindow_Init(ListWindow *list, RecorderAppContext *app, const ListDescription *description);
void ListWindow_InitNames(ListWindow *list, RecorderAppContext *app, MessageLoader *loader,
    const ListDescription *description);
void ListWindow_InitRanking(ListWindow *list, RecorderAppContext *app, MessageLoader *loader,
    const ListDescription *description, u32 ignored, u32 group, const String *extra);
void ListWindow_InitPairs(ListWindow *list, RecorderAppContext *app, const ListDescription *description,
    const String *const *pairs);
void ListWindow_RedrawNames(ListWindow *list, RecorderAppContext *app);
void ListWindow_RedrawPairs(ListWindow *list, RecorderAppContext *app, const String *const *pairs);
void ListWindow_RedrawRanking(ListWindow *list, RecorderAppContext *app, u32 ignored, u32 group, const String *extra);
// The id of the item whose row a touch began in this frame, 0 for none.
u32 ListWindow_Update(ListWindow *list, RecorderAppContext *app);
void ListWindow_MoveCursor(ListWindow *list, s16 delta);
void ListWindow_Scroll(ListWindow *list, s16 delta);
void ListWindow_Free(ListWindow *list);
void ListWindow_CreateArrows(ListWindow *list, RecorderAppContext *app, s32 screen);
void ListWindow_PlaceArrows(ListWindow *list, s16 upY, s16 downY);
void ListWindow_UpdateArrows(ListWindow *list);
void ListWindow_UpdateArrowsFull(ListWindow *list);
void ListWindow_FreeArrows(ListWindow *list, RecorderAppContext *app);
void ProfilePanel_DrawPlace(ListWindow *list, RecorderAppContext *app);

void DragScroller_Clear(DragScroller *scroller);
void DragScroller_CreateArrows(DragScroller *scroller, RecorderAppContext *app);
void DragScroller_CreateArrowsWithAnim(DragScroller *scroller, RecorderAppContext *app, u32 animation);
void DragScroller_SetEnabled(DragScroller *scroller, const ListWindow *list);
// One frame from the held touch point.
void DragScroller_Update(DragScroller *scroller);
// The same from a given point (held false: no touch).
void DragScroller_Step(DragScroller *scroller, bool held, s32 x, s32 y);
void DragScroller_Free(DragScroller *scroller);
void DragScroller_FreeArrows(DragScroller *scroller);
