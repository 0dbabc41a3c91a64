#pragma once
// Frames around text windows, drawn from the tiles of the window-frame and
// sign-board archives into a layer's tilemap buffer: the standard frame,
// the message box with its continue-arrow tiles, the sign boards with their
// picture, and the animated wait icon in the message box's right border.
// The frame's tiles are loaded at a base tile B that the caller passes
// again when drawing.
#include "zul/types.h"

struct BgConfig;
struct SysTask;
struct Window;

inline constexpr u32 ARCHIVE_ID_SIGN_BOARDS = 36;
inline constexpr u32 ARCHIVE_ID_WINDOW_FRAMES = 38;
inline constexpr u32 WINDOW_FRAME_MESSAGE_BOX_STYLES = 20;
inline constexpr u32 WINDOW_FRAME_WAIT_ICON_FRAMES = 8;
inline constexpr u32 WINDOW_FRAME_WAIT_ICON_DELAY = 16;

enum WaitIconState : u8 {
    WAIT_ICON_RUNNING = 0,
    WAIT_ICON_ERASE = 1,
    WAIT_ICON_STOP = 2,
};

struct WaitIcon {
    Window *window;
    u8 frames[WINDOW_FRAME_WAIT_ICON_FRAMES][128];
    u8 savedTiles[128];
    u16 baseTile;
    u8 timer;
    u8 frame : 7;
    u8 state : 2;
    SysTask *task;  // the V-blank task, null once it has ended
};

void WindowFrame_LoadTiles(BgConfig *config, u8 layer, u16 tileOffset, u8 alternative, u32 heapId);
u32 WindowFrame_GetStandardPaletteMember();
void WindowFrame_LoadGraphics(BgConfig *config, u8 layer, u16 tileOffset, u8 paletteSlot, u8 style, u32 heapId);
void WindowFrame_PutStandardTiles(BgConfig *config, u8 layer, u8 left, u8 top, u8 width, u8 height, u8 palette,
    u16 baseTile);
void WindowFrame_DrawStandard(Window *window, u8 noCopy, u16 baseTile, u8 palette);
void WindowFrame_ClearStandard(Window *window, u8 noCopy);

u32 WindowFrame_GetMessageBoxTilesMember(u32 style);
u32 WindowFrame_GetMessageBoxPaletteMember(u32 style);
void WindowFrame_LoadMessageBoxGraphics(BgConfig *config, u8 layer, u16 tileOffset, u8 paletteSlot, u8 style,
    u32 heapId);
void WindowFrame_LoadRecolouredMessageBoxTiles(BgConfig *config, u8 layer, u16 tileOffset, u8 color, u8 style,
    u32 heapId);
void WindowFrame_PutMessageBoxTiles(BgConfig *config, u8 layer, u8 left, u8 top, u8 width, u8 height, u8 palette,
    u16 baseTile);
void WindowFrame_PutMessageBoxAroundWindow(Window *window, u16 baseTile, u8 palette);
void WindowFrame_DrawMessageBox(Window *window, u8 noCopy, u16 baseTile, u8 palette);
void WindowFrame_ClearMessageBox(Window *window, u8 noCopy);
void WindowFrame_LoadArrowTiles(Window *window, u16 baseTile);

void WindowFrame_LoadSignGraphics(BgConfig *config, u8 layer, u16 tileOffset, u8 paletteSlot, u8 kind,
    u16 picture, u32 heapId);
void WindowFrame_LoadSignPicture(BgConfig *config, u8 layer, u16 tileOffset, u8 kind, u16 picture, u32 heapId);
void WindowFrame_PutSignTiles(BgConfig *config, u8 layer, u8 left, u8 top, u8 width, u8 height, u8 palette,
    u16 baseTile);
void WindowFrame_PutSignPictureTiles(Window *window, u16 pictureBaseTile, u8 palette);
void WindowFrame_DrawSign(Window *window, u8 noCopy, u16 baseTile, u8 palette, u8 kind);
void WindowFrame_ClearSign(Window *window, u8 kind, u8 noCopy);

// Null when the icon cannot be had or the layer has no character memory.
WaitIcon *WindowFrame_NewWaitIcon(Window *window, u16 baseTile);
// The icon may not be used after either call; it is freed at the end of
// the frame.
void WindowFrame_EraseWaitIcon(WaitIcon *icon);
void WindowFrame_RemoveWaitIcon(WaitIcon *icon);
