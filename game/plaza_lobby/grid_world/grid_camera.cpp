/*
 * Turns an object's draw position into a camera corner and shows the part of a room tilemap under
 * it on one BG layer. GridCamera_TargetObject sets the corner; GridCamera_FollowPosition then
 * moves the sprite surfaces and the layer. The layer's buffer holds just a window of the room,
 * redrawn when the camera enters another tile, and the rest of the movement is a pixel offset
 * below 8. Create starts at tile 0, 0 without drawing, so GridBgMap_Draw has to put up the first
 * picture.
 */
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/grid_world/grid_world_internal.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/system/memory/heap.h"

#include <cstring>

struct GridBgMap {
    SpriteRenderer *renderer;
    BgConfig *config;
    u8 layer;
    u8 subScreen;
    void *file;
    const ScreenBlock *screen; // null: nothing to draw
    u16 widthTiles;
    u16 heightTiles;
    s16 column;
    s16 row;
};

namespace {

constexpr s32 kOne = 4096;
// 256 x 192 pixels are 32 x 24 tiles; one more each way covers the tiles partly in view while
// scrolling.
constexpr s32 kWindowWidth = 33;
constexpr s32 kWindowHeight = 25;

// The room tilemap is trusted only when its entries cover its size.
bool CheckScreen(GridBgMap *view, const ScreenBlock *screen)
{
    const u32 width = screen->width / 8u;
    const u32 height = screen->height / 8u;
    if (width > GRID_MAP_MAX_TILES || height > GRID_MAP_MAX_TILES) {
        GridWorld_Report("room tilemap over 64 tiles");
        return false;
    }
    // Each entry takes 2 bytes: 512 x 256 pixels are 64 x 32 tiles and need 4,096 bytes.
    if (screen->size < width * height * 2) {
        GridWorld_Report("room tilemap shorter than its size");
        return false;
    }
    view->widthTiles = static_cast<u16>(width);
    view->heightTiles = static_cast<u16>(height);
    return true;
}

void Redraw(GridBgMap *view, s32 column, s32 row)
{
    const s32 w = view->widthTiles;
    const s32 h = view->heightTiles;
    // A negative position moves the target instead of the source, leaving blank tiles before the
    // room's edge. Column -3 in a room 20 wide copies all 20 columns to column 3 onward; column 40
    // in one 64 wide copies the last 24.
    const s32 sourceColumn = column > 0 ? column : 0;
    const s32 destColumn = column < 0 ? -column : 0;
    const s32 sourceRow = row > 0 ? row : 0;
    const s32 destRow = row < 0 ? -row : 0;
    Bg_FillTilemapRect(view->config, view->layer, 0, 0, 0, kWindowWidth, kWindowHeight, BG_FILL_TILE_AS_IS);
    if (view->screen == nullptr) {
        return;
    }
    const s32 width = w < kWindowWidth - destColumn + sourceColumn ? w - sourceColumn : kWindowWidth - destColumn;
    const s32 height = h < kWindowHeight - destRow + sourceRow ? h - sourceRow : kWindowHeight - destRow;
    // With the room wholly outside the window the size is zero or negative, which has to be caught
    // before the casts to u8 below.
    if (width <= 0 || height <= 0) {
        return;
    }
    const auto x = static_cast<u8>(destColumn);
    const auto y = static_cast<u8>(destRow);
    if (w <= 32 && h <= 32) {
        Bg_CopyTilemapRect(view->config, view->layer, x, y, static_cast<u8>(width), static_cast<u8>(height),
            view->screen->entries, static_cast<u8>(sourceColumn), static_cast<u8>(sourceRow), static_cast<u8>(w),
            static_cast<u8>(h));
    } else {
        // Up to four row-major blocks: 32 x 32, then the right, bottom and corner rests.
        Bg_CopyTilemapRectFromBlocks(view->config, view->layer, x, y, static_cast<u8>(width), static_cast<u8>(height),
            view->screen->entries, static_cast<u8>(sourceColumn), static_cast<u8>(sourceRow), static_cast<u8>(w),
            static_cast<u8>(h));
    }
}

} // namespace

void GridCamera_Clear(GridCameraPos *camera)
{
    if (camera != nullptr) {
        camera->top = 0;
        camera->left = 0;
    }
}

void GridCamera_TargetObject(GridCameraPos *camera, const GridObject *object)
{
    if (camera == nullptr || object == nullptr) {
        return;
    }
    // Puts the object at pixel 112, 96 of the view: X 200, Y 150 give left 88, top 54. Near the
    // room's start the result is negative, which Redraw handles.
    const u32 draw = GridObject_GetDrawPosition(object);
    camera->top = static_cast<s16>(GridPos_Y(draw) - 96);
    camera->left = static_cast<s16>(GridPos_X(draw) - 112);
}

s16 GridCamera_GetTop(const GridCameraPos *camera)
{
    return camera != nullptr ? camera->top : 0;
}

s16 GridCamera_GetLeft(const GridCameraPos *camera)
{
    return camera != nullptr ? camera->left : 0;
}

GridBgMap *GridBgMap_Create(SpriteRenderer *renderer, BgConfig *config, const GridBgMapDesc *desc, u32 heapId)
{
    if (config == nullptr || desc == nullptr || desc->layer >= BG_LAYER_COUNT) {
        GridWorld_Report("bad BG map view");
        return nullptr;
    }
    auto *view = static_cast<GridBgMap *>(Heap_AllocFromHead(heapId, sizeof(GridBgMap)));
    if (view == nullptr) {
        GridWorld_Report("no room for a BG map view");
        return nullptr;
    }
    std::memset(view, 0, sizeof *view);
    view->renderer = renderer;
    view->config = config;
    view->subScreen = desc->subScreen;
    view->layer = desc->layer;
    // The layer's old buffer goes before Bg_InitLayer sets up the new one, whose 0x1000 bytes are
    // 64 x 32 entries of 2 bytes.
    Bg_FreeTilemapBuffer(config, desc->layer);
    BgTemplate t {};
    t.bufferSize = 0x1000;
    t.screenSize = BG_SCREEN_SIZE_64x32;
    t.colorMode = desc->colorMode;
    t.screenBase = desc->screenBase;
    t.charBase = desc->charBase;
    t.extPaletteSlot = desc->extPaletteSlot;
    t.priority = desc->priority;
    t.mosaic = desc->mosaic;
    Bg_InitLayer(config, desc->layer, &t, BG_TYPE_TEXT);
    ScreenBlock *screen = nullptr;
    view->file = Graphics_GetScreenData(desc->archive, desc->member, desc->compressed, &screen, heapId);
    // A missing or refused tilemap still gives a view: screen stays null, and Redraw only clears
    // the window.
    if (view->file == nullptr || screen == nullptr) {
        GameLog_Print(GAME_LOG_GRAPHICS, "grid world: room tilemap %u of archive %u missing", desc->member,
            desc->archive);
    } else if (CheckScreen(view, screen)) {
        view->screen = screen;
    }
    return view;
}

void GridBgMap_Delete(GridBgMap *view)
{
    if (view == nullptr) {
        return;
    }
    // file goes first because its pointer lives in the view.
    if (view->file != nullptr) {
        Heap_Free(view->file);
    }
    Heap_Free(view);
}

void GridBgMap_GetSize(const GridBgMap *view, u32 *width, u32 *height)
{
    const bool known = view != nullptr && view->screen != nullptr;
    if (width != nullptr) {
        *width = known ? view->widthTiles : 0;
    }
    if (height != nullptr) {
        *height = known ? view->heightTiles : 0;
    }
}

void GridCamera_FollowPosition(GridBgMap *view, const GridCameraPos *camera)
{
    if (view == nullptr || camera == nullptr) {
        return;
    }
    const s32 top = camera->top;
    const s32 left = camera->left;
    if (view->renderer != nullptr) {
        SpriteRenderer_SetMainSurfacePosition(view->renderer, left * kOne, top * kOne);
        SpriteRenderer_SetSubSurfacePosition(view->renderer, left * kOne, (top + 192) * kOne);
    }
    // Division and remainder both round toward zero, so they fit together below zero too: left -12
    // is column -1 with offset -4, left 43 is column 5 with offset 3.
    const s32 column = left / 8;
    const s32 row = top / 8;
    if (column != view->column || row != view->row) {
        view->column = static_cast<s16>(column);
        view->row = static_cast<s16>(row);
        Redraw(view, column, row);
        Bg_ScheduleTilemapCopy(view->config, view->layer);
    }
    Bg_ScheduleSetOffset(view->config, view->layer, BG_OP_SET_X, left % 8);
    Bg_ScheduleSetOffset(view->config, view->layer, BG_OP_SET_Y, top % 8);
}

void GridBgMap_Draw(GridBgMap *view)
{
    if (view == nullptr) {
        return;
    }
    // Unlike GridCamera_FollowPosition, this redraws even when the tile position hasn't changed.
    Redraw(view, view->column, view->row);
    Bg_ScheduleTilemapCopy(view->config, view->layer);
}
