#pragma once
// The watch device's own display: the frame and side buttons on sub layers
// 4 and 5, the shutter animations, the side-button images, the applet
// number shown during a switch, the sprite pool drawn from the V-blank list
// and the eight colour themes. Its commands run as display tasks (priority
// 2, heap 7). Members of archive 12 that are missing or short load nothing
// and the commands still end.
//
// Sources: watch_display.cpp (implemented here; included only by the
// device core).
#include "game/watch/watch_sprites.h"
#include "game/watch/watch_tasks.h"
#include "zul/types.h"

struct BgConfig;
struct OamManager;
struct SysTask;
struct WatchDevice;

enum WatchDisplayCommandId : s32 {
    WATCH_DISPLAY_SETUP = 0,
    WATCH_DISPLAY_OPEN_FIRST = 1,
    WATCH_DISPLAY_OPEN = 2,
    WATCH_DISPLAY_CLOSE = 4,
    WATCH_DISPLAY_UPPER_DISABLED = 6,
    WATCH_DISPLAY_UPPER_PRESSED = 7,
    WATCH_DISPLAY_UPPER_RELEASED = 8,
    WATCH_DISPLAY_LOWER_DISABLED = 9,
    WATCH_DISPLAY_LOWER_PRESSED = 10,
    WATCH_DISPLAY_LOWER_RELEASED = 11,
    WATCH_DISPLAY_NUMBER_SHOW = 12,
    WATCH_DISPLAY_NUMBER_SET = 13,
    WATCH_DISPLAY_NUMBER_REMOVE = 14,
    WATCH_DISPLAY_FREE = 17,
};

inline constexpr u32 WATCH_THEME_COUNT = 8;
inline constexpr u32 WATCH_BUTTON_IMAGE_TILES = 4 * 8;

struct WatchDisplay {
    const u32 *switchTarget;
    WatchTaskSlots slots;
    u16 buttonImages[6][WATCH_BUTTON_IMAGE_TILES];
    OamManager *oamManager;
    WatchSpritePool *pool;
    SysTask *drawTask;
    u32 numberShown;
    WatchSpriteRes numberRes;
    WatchSprite *numbers[2];
    BgConfig *bgConfig;
    WatchDevice *device;
    u16 themes[WATCH_THEME_COUNT * 2 * 16];
    u16 scratchPalette[16];
};

// Null when memory is short or the sprite pool cannot be made.
WatchDisplay *WatchDisplay_New(WatchDevice *device, OamManager *oamManager, const u32 *switchTarget);
void WatchDisplay_Free(WatchDisplay *display);
void WatchDisplay_StartCommand(WatchDisplay *display, s32 command);
// Starts the command unless one with that id still runs; 1 when started.
u32 WatchDisplay_TryCommand(WatchDisplay *display, s32 command);
u32 WatchDisplay_IsCommandDone(const WatchDisplay *display, s32 command);
u32 WatchDisplay_IsIdle(const WatchDisplay *display);
// Theme 0-7's main (alt 0) or second (alt 1) palette.
const u16 *WatchDisplay_GetThemePalette(const WatchDisplay *display, u32 theme, u32 alt);
