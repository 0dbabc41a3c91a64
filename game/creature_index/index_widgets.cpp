/*
 * Moves a cursor over a grid of cells, matches button sprites and their labels to touch events,
 * and runs three counted animations. An animation is set up once by its init, which keeps a start
 * and a change instead of an end, and then advances by one count per call of its step function
 * until that returns 1. Cursor moves and jumps go through IndexCursorGrid_Apply, and the getters
 * read the cell it left selected. The records point to cells, layers and tilemaps they do not own,
 * so those have to outlive them.
 */
#include "game/creature_index/index_widgets.h"

#include "fx/fx.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/text/text_sprite.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr s32 kPassOver = 2;
constexpr s32 kStopHere = 0;

IndexCursorCell *CellAt(const IndexCursorGrid *grid, s32 column, s32 row)
{
    return &grid->cells[row * grid->columns + column];
}

// Guards the cell lookups of Apply and the getters. A grid fresh from IndexCursorGrid_New is all
// zero and therefore counts as having no cells until it is initialised.
bool HasCells(const IndexCursorGrid *grid)
{
    return grid != nullptr && grid->cells != nullptr && grid->columns > 0 && grid->rows > 0;
}

// Scans from the neighbouring cell in direction d and moves the cursor only if the scan ends on a
// cell inside the grid with stopMode 0. With stop modes 0, 2, 0 a step right from column 0 lands
// on column 2; with 0, 2, 2 the scan runs off the edge and the cursor stays. There is no wrapping.
// A vertical scan passes cells by verticalMode but still needs stopMode 0 to land.
void MoveUnit(IndexCursorGrid *grid, s32 d, bool vertical)
{
    if (d != 1 && d != -1) {
        Debug_AssertFailed();
        return;
    }
    const s32 limit = vertical ? grid->rows : grid->columns;
    s32 at = (vertical ? grid->row : grid->column) + d;
    auto cell = [&](s32 i) { return vertical ? CellAt(grid, grid->column, i) : CellAt(grid, i, grid->row); };
    while (at >= 0 && at < limit && (vertical ? cell(at)->verticalMode : cell(at)->stopMode) == kPassOver) {
        at += d;
    }
    if (at >= 0 && at < limit && cell(at)->stopMode == kStopHere) {
        (vertical ? grid->row : grid->column) = at;
    }
}

// start + change x count / steps in 20.12, shifted down (a negative
// fraction rounds down).
s32 Interpolate(s32 start, s32 change, s32 count, s32 steps)
{
    if (steps <= 0) {
        return start + change;
    }
    // A change of -16 at count 1 of 4 gives the fraction 1024 and the result start - 4. At count 1
    // of 2 a change of -1 already gives start - 1, while a change of 1 still gives start. The
    // change has to stay below 524288 in size, or its product with FX_ONE leaves 32 bits.
    const s32 fraction = FX_Div(count * FX_ONE, steps * FX_ONE);
    return start + (FX_Mul(change * FX_ONE, fraction) >> 12);
}

BlendRegisters *BlendOf(s32 screen)
{
    return screen == 0 ? &DisplayRegisters.main.blend : &DisplayRegisters.sub.blend;
}

} // namespace

IndexCursorGrid *IndexCursorGrid_New(u32 heapId)
{
    auto *grid = static_cast<IndexCursorGrid *>(Heap_AllocFromHead(heapId, sizeof(IndexCursorGrid)));
    if (grid != nullptr) {
        std::memset(grid, 0, sizeof(IndexCursorGrid));
    }
    return grid;
}

void IndexCursorGrid_Free(IndexCursorGrid *grid)
{
    if (grid != nullptr) {
        Heap_Free(grid);
    }
}

// The cursor starts at column 0, row 0, whatever the stopMode of that cell. Negative counts become
// 0, which HasCells then treats as an empty grid.
void IndexCursorGrid_Init(IndexCursorGrid *grid, IndexCursorCell *cells, s32 columns, s32 rows)
{
    *grid = {};
    grid->cells = cells;
    grid->columns = columns > 0 ? columns : 0;
    grid->rows = rows > 0 ? rows : 0;
}

void IndexCursorCell_Init(IndexCursorCell *cell, s32 x, s32 y, s32 width, s32 height, s32 stopMode,
    s32 verticalMode, s32 id)
{
    *cell = { x, y, width, height, stopMode, verticalMode, id };
}

void IndexCursorGrid_Apply(IndexCursorGrid *grid, u32 op, s32 value)
{
    if (!HasCells(grid)) {
        return;
    }
    switch (op) {
    case INDEX_CURSOR_MOVE_X:
    case INDEX_CURSOR_MOVE_Y:
        // The value counts landings, not cells: each unit runs its own scan and may pass over
        // several cells. Once a unit is blocked the remaining ones change nothing.
        for (s32 i = 0; i < std::abs(value); i++) {
            MoveUnit(grid, value > 0 ? 1 : -1, op == INDEX_CURSOR_MOVE_Y);
        }
        return;
    case INDEX_CURSOR_SET_COLUMN:
    case INDEX_CURSOR_SET_ROW: {
        const s32 limit = op == INDEX_CURSOR_SET_COLUMN ? grid->columns : grid->rows;
        // Only the range is checked, so the cursor can be placed on a cell that a move would pass
        // over or be blocked by.
        if (value < 0 || value >= limit) {
            Debug_AssertFailed();
            return;
        }
        (op == INDEX_CURSOR_SET_COLUMN ? grid->column : grid->row) = value;
        return;
    }
    case INDEX_CURSOR_JUMP_TO_ID:
        // Searches row by row, so the first of several equal ids wins, and an unknown id leaves
        // the cursor alone. With 3 columns, index 4 is column 1, row 1.
        for (s32 i = 0; i < grid->columns * grid->rows; i++) {
            if (grid->cells[i].id == value) {
                grid->column = i % grid->columns;
                grid->row = i / grid->columns;
                return;
            }
        }
        return;
    default:
        Debug_AssertFailed();
        return;
    }
}

s32 IndexCursorGrid_GetCurrentId(const IndexCursorGrid *grid)
{
    return HasCells(grid) ? CellAt(grid, grid->column, grid->row)->id : -1;
}

void IndexCursorGrid_GetCurrentPosition(const IndexCursorGrid *grid, s32 *x, s32 *y)
{
    const IndexCursorCell *cell = HasCells(grid) ? CellAt(grid, grid->column, grid->row) : nullptr;
    *x = cell != nullptr ? cell->x : 0;
    *y = cell != nullptr ? cell->y : 0;
}

void IndexCursorGrid_GetCurrentSize(const IndexCursorGrid *grid, s32 *width, s32 *height)
{
    const IndexCursorCell *cell = HasCells(grid) ? CellAt(grid, grid->column, grid->row) : nullptr;
    *width = cell != nullptr ? cell->width : 0;
    *height = cell != nullptr ? cell->height : 0;
}

void IndexButton_AnimateSprite(SpriteHandle *sprite, u32 event)
{
    if (sprite == nullptr) {
        return;
    }
    // Events 0, 1 and 2 jump straight to frames 1, 3 and 2, for which IndexButton_LabelY raises
    // the label by 2, 2 and 4.
    switch (event) {
    case 0:
        SpriteHandle_SetAnimFrame(sprite, 1);
        return;
    case 1:
        SpriteHandle_SetAnimFrame(sprite, 3);
        return;
    case 2:
        SpriteHandle_SetAnimFrame(sprite, 2);
        return;
    default:
        // Back to the rest frame, two frames a call.
        if (SpriteHandle_GetAnimFrame(sprite) != 0) {
            SpriteHandle_UpdateAnimation(sprite, -2 * FX_ONE);
        }
        return;
    }
}

s32 IndexButton_LabelY(u32 frame, s32 restY)
{
    switch (frame) {
    case 0:
        return restY;
    case 1:
    case 3:
        return restY - 2;
    case 2:
        return restY - 4;
    default:
        return restY;
    }
}

void IndexButton_FollowPress(SpriteHandle *sprite, TextSprite *label, s32 restY)
{
    if (sprite == nullptr || label == nullptr) {
        return;
    }
    const u32 frame = SpriteHandle_GetAnimFrame(sprite);
    if (frame > 3) {
        return;
    }
    s32 x = 0;
    s32 y = 0;
    TextSprite_GetPosition(label, &x, &y);
    // The y is worked out from restY and not from the label's present y, so repeated calls do not
    // add up. The x is kept as it was.
    TextSprite_SetPosition(label, x, IndexButton_LabelY(frame, restY));
}

void IndexButton_FollowPressWithPalette(SpriteHandle *sprite, TextSprite *label, s32 restY, u32 normalPalette,
    u32 pressedPalette)
{
    if (sprite == nullptr || label == nullptr) {
        return;
    }
    IndexButton_FollowPress(sprite, label, restY);
    // Frame 1 already raises the label but keeps the normal palette; the pressed one starts at
    // frame 2.
    TextSprite_SetPaletteOffsetFromBase(label, SpriteHandle_GetAnimFrame(sprite) > 1 ? pressedPalette : normalPalette);
}

void IndexTouchRect_Init(TouchShape *rect, u8 top, u8 bottom, u8 left, u8 right)
{
    rect->rect = { top, bottom, left, right };
}

void IndexBgSlide_Init(IndexBgSlide *slide, BgConfig *layers, s32 layer, const u16 *source, s32 topStart,
    s32 topEnd, s32 bottomStart, s32 bottomEnd, s32 steps)
{
    *slide = { layers, source, layer, topStart, bottomStart, topEnd - topStart, bottomEnd - bottomStart, steps, 0 };
}

s32 IndexBgSlide_GetTop(const IndexBgSlide *slide)
{
    // The division drops the fraction: from 0 to 12 in 8 steps, count 3 gives 36 / 8 = 4. With 0
    // steps the end height is given directly, which also avoids dividing by zero.
    return slide->steps > 0 ? slide->topStart + slide->topChange * slide->count / slide->steps
                            : slide->topStart + slide->topChange;
}

s32 IndexBgSlide_GetBottom(const IndexBgSlide *slide)
{
    return slide->steps > 0 ? slide->bottomStart + slide->bottomChange * slide->count / slide->steps
                            : slide->bottomStart + slide->bottomChange;
}

s32 IndexBgSlide_Step(IndexBgSlide *slide)
{
    // Count runs from 0 to steps inclusive, so both the start and the exact end are drawn. With 8
    // steps, nine calls draw and return 0 and the tenth returns 1.
    if (slide->count > slide->steps) {
        return 1;
    }
    constexpr s32 kRows = 32;
    const s32 top = IndexBgSlide_GetTop(slide);
    const s32 bottom = IndexBgSlide_GetBottom(slide);
    if (slide->layers != nullptr) {
        // The area is cleared first, so rows that a shrinking band has left do not keep their old
        // tiles.
        Bg_FillTilemapRect(slide->layers, static_cast<u32>(slide->layer), 0, 0, 0, 32, 24, BG_FILL_KEEP_PALETTE);
        if (slide->source != nullptr) {
            // The top band shows the last rows of the source: a height of 4 puts source rows 28 to
            // 31 on rows 0 to 3. Heights outside 1 to 32 are skipped, which keeps the casts to u8
            // and the source row in range.
            if (top > 0 && top <= kRows) {
                Bg_CopyTilemapRect(slide->layers, static_cast<u32>(slide->layer), 0, 0, 32, static_cast<u8>(top),
                    slide->source, 0, static_cast<u8>(kRows - top), 32, 32);
            }
            // The bottom band shows the first rows of the source: a height of 12 puts source rows
            // 0 to 11 on rows 20 to 31.
            if (bottom > 0 && bottom <= kRows) {
                Bg_CopyTilemapRect(slide->layers, static_cast<u32>(slide->layer), 0, static_cast<u8>(kRows - bottom),
                    32, static_cast<u8>(bottom), slide->source, 0, 0, 32, 32);
            }
        }
        Bg_ScheduleTilemapCopy(slide->layers, static_cast<u32>(slide->layer));
    }
    // Counted even without layers, so a page waiting for the slide still sees it end.
    slide->count++;
    return 0;
}

void IndexBrightnessFade_Init(IndexBrightnessFade *fade, s32 steps, s32 brightnessStart, s32 brightnessEnd,
    s32 weightStart, s32 weightEnd, s32 firstPlanes, s32 secondPlanes, s32 screen)
{
    *fade = { screen, firstPlanes, secondPlanes, brightnessStart, brightnessEnd - brightnessStart, weightStart,
        weightEnd - weightStart, steps < 0 ? 0 : (steps > 255 ? 255 : steps), 0 };
}

s32 IndexBrightnessFade_IsDone(const IndexBrightnessFade *fade)
{
    return fade->count > fade->steps ? 1 : 0;
}

// A ramp read once it is done gives its end, not a step past it.
s32 IndexBrightnessFade_GetBrightness(const IndexBrightnessFade *fade)
{
    return Interpolate(fade->brightnessStart, fade->brightnessChange, std::min(fade->count, fade->steps), fade->steps);
}

s32 IndexBrightnessFade_GetWeight(const IndexBrightnessFade *fade)
{
    return Interpolate(fade->weightStart, fade->weightChange, std::min(fade->count, fade->steps), fade->steps);
}

// The call that makes the last write already returns 1, unlike IndexBgSlide_Step, which needs one
// more call. With 0 steps the first call writes the end values and is done.
s32 IndexBrightnessFade_Step(IndexBrightnessFade *fade)
{
    if (IndexBrightnessFade_IsDone(fade) == 0) {
        GX_SetBlendBrightnessExt(BlendOf(fade->screen), static_cast<u32>(fade->firstPlanes),
            static_cast<u32>(fade->secondPlanes) | 0x20, static_cast<u32>(IndexBrightnessFade_GetWeight(fade)), 0,
            IndexBrightnessFade_GetBrightness(fade));
        fade->count++;
    }
    return IndexBrightnessFade_IsDone(fade);
}

void IndexLinearMove_Init(IndexLinearMove *mover, s32 startX, s32 endX, s32 startY, s32 endY, s32 steps)
{
    *mover = { startX, startY, startX, startY, endX - startX, endY - startY, 0, steps };
}

// The position is taken before the count goes up. Moving x from 0 to 10 in 4 steps gives 0, 2, 5,
// 7 and 10, and the fifth call returns 1. Further calls keep giving the end and 1.
s32 IndexLinearMove_Step(IndexLinearMove *mover)
{
    mover->x = Interpolate(mover->startX, mover->changeX, mover->step, mover->steps);
    mover->y = Interpolate(mover->startY, mover->changeY, mover->step, mover->steps);
    if (mover->step < mover->steps) {
        mover->step++;
        return 0;
    }
    mover->step = mover->steps;
    return 1;
}
