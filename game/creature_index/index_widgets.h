#pragma once
// Small interface mechanisms the creature index's pages share: a key
// cursor over a grid of touch buttons, a touch button's press feedback, a
// touch rectangle, a two-band shutter slide of a background layer, a
// brightness fade of one screen's colour effect, and a linear mover.
// Each is a plain record that its page owns and steps.
//
// Bounds: a grid move of a direction other than +1 or -1 is a failed check
// and does nothing; setting a column or row outside the grid is a failed
// check and changes nothing; a fade or slide of 0 steps ends at once.
//
// Sources: index_widgets.cpp.
#include "game/system/input/touch_hit.h"
#include "zul/types.h"

struct BgConfig;
struct SpriteHandle;
struct TextSprite;

struct IndexCursorCell {
    s32 x;
    s32 y;
    s32 width;
    s32 height;
    s32 stopMode;     // 0 stop here, 2 horizontal moves pass over, else block
    s32 verticalMode; // 2 vertical moves pass over, else end the scan
    s32 id;
};

struct IndexCursorGrid {
    IndexCursorCell *cells; // columns x rows, row by row
    s32 columns;
    s32 rows;
    s32 column;
    s32 row;
};

enum IndexCursorOp : u32 {
    INDEX_CURSOR_MOVE_X = 0,
    INDEX_CURSOR_MOVE_Y = 1,
    INDEX_CURSOR_SET_COLUMN = 2,
    INDEX_CURSOR_SET_ROW = 3,
    INDEX_CURSOR_JUMP_TO_ID = 4,
};

IndexCursorGrid *IndexCursorGrid_New(u32 heapId);
void IndexCursorGrid_Free(IndexCursorGrid *grid);
void IndexCursorGrid_Init(IndexCursorGrid *grid, IndexCursorCell *cells, s32 columns, s32 rows);
void IndexCursorCell_Init(IndexCursorCell *cell, s32 x, s32 y, s32 width, s32 height, s32 stopMode,
    s32 verticalMode, s32 id);
void IndexCursorGrid_Apply(IndexCursorGrid *grid, u32 op, s32 value);
// -1 and zero sizes for a grid without cells.
s32 IndexCursorGrid_GetCurrentId(const IndexCursorGrid *grid);
void IndexCursorGrid_GetCurrentPosition(const IndexCursorGrid *grid, s32 *x, s32 *y);
void IndexCursorGrid_GetCurrentSize(const IndexCursorGrid *grid, s32 *width, s32 *height);

// Touch button events of the frame; 4 when nothing happened.
inline constexpr u32 INDEX_BUTTON_NO_EVENT = 4;
void IndexButton_AnimateSprite(SpriteHandle *sprite, u32 event);
// The label's y from the button's frame: rest, 2 up while pressed or
// released, 4 up while held.
s32 IndexButton_LabelY(u32 frame, s32 restY);
void IndexButton_FollowPress(SpriteHandle *sprite, TextSprite *label, s32 restY);
void IndexButton_FollowPressWithPalette(SpriteHandle *sprite, TextSprite *label, s32 restY, u32 normalPalette,
    u32 pressedPalette);
void IndexTouchRect_Init(TouchShape *rect, u8 top, u8 bottom, u8 left, u8 right);

struct IndexBgSlide {
    BgConfig *layers;
    const u16 *source; // 32 x 32 tilemap entries
    s32 layer;
    s32 topStart;
    s32 bottomStart;
    s32 topChange;
    s32 bottomChange;
    s32 steps;
    s32 count;
};
void IndexBgSlide_Init(IndexBgSlide *slide, BgConfig *layers, s32 layer, const u16 *source, s32 topStart,
    s32 topEnd, s32 bottomStart, s32 bottomEnd, s32 steps);
// The band heights of the current count.
s32 IndexBgSlide_GetTop(const IndexBgSlide *slide);
s32 IndexBgSlide_GetBottom(const IndexBgSlide *slide);
// Draws steps + 1 frames, then 1.
s32 IndexBgSlide_Step(IndexBgSlide *slide);

struct IndexBrightnessFade {
    s32 screen; // 0 main, 1 sub
    s32 firstPlanes;
    s32 secondPlanes;
    s32 brightnessStart;
    s32 brightnessChange;
    s32 weightStart;
    s32 weightChange;
    s32 steps;
    s32 count;
};
void IndexBrightnessFade_Init(IndexBrightnessFade *fade, s32 steps, s32 brightnessStart, s32 brightnessEnd,
    s32 weightStart, s32 weightEnd, s32 firstPlanes, s32 secondPlanes, s32 screen);
// Writes the screen's colour effect; steps + 1 writes, then done.
s32 IndexBrightnessFade_Step(IndexBrightnessFade *fade);
s32 IndexBrightnessFade_IsDone(const IndexBrightnessFade *fade);
s32 IndexBrightnessFade_GetBrightness(const IndexBrightnessFade *fade);
s32 IndexBrightnessFade_GetWeight(const IndexBrightnessFade *fade);

struct IndexLinearMove {
    s32 x;
    s32 y;
    s32 startX;
    s32 startY;
    s32 changeX;
    s32 changeY;
    s32 step;
    s32 steps;
};
void IndexLinearMove_Init(IndexLinearMove *mover, s32 startX, s32 endX, s32 startY, s32 endY, s32 steps);
// The first call yields the start; the end is reached on call steps + 1.
s32 IndexLinearMove_Step(IndexLinearMove *mover);
