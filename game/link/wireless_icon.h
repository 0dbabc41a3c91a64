#pragma once
// The wireless strength icon: a 16 x 16 sprite in a screen corner that
// shows the link's quality while a link runs. One at a time; its graphics
// go to the end of the engine's OBJ character memory and to OBJ palette 14,
// and a task on the end-of-frame list writes hardware OAM entry 0 (the one
// the sprite managers keep free) of the engine that shows it.
//
// Nothing shows while the radio's driver was never asked to start, so
// screens may ask for the icon whatever the link does.
//
// Main thread only. Sources: wireless_icon.cpp.
#include "zul/types.h"

inline constexpr u32 WIRELESS_ICON_X = 240;
inline constexpr u32 WIRELESS_ICON_Y = 0;
inline constexpr u32 WIRELESS_ICON_PALETTE = 14;
inline constexpr u32 WIRELESS_ICON_FILE_BLOCK = 600;
inline constexpr u32 WIRELESS_ICON_CHAR_BYTES = 512;
inline constexpr u32 WIRELESS_ICON_COLOUR_BYTES = 32;
inline constexpr const char *WIRELESS_ICON_PALETTE_PATH = "data/vd_wm.NCLR";
inline constexpr const char *WIRELESS_ICON_LOCAL_PATH = "data/vd_wm.NCGR";
inline constexpr const char *WIRELESS_ICON_ONLINE_PATH = "data/vd_wifi.NCGR";

enum WirelessIconEngine : u32 {
    WIRELESS_ICON_ENGINE_MAIN = 1,
    WIRELESS_ICON_ENGINE_SUB = 2,
};

// At the top right, in the look of the running service, on the main engine.
void WirelessIcon_Show();
// Replaces an icon that exists. Look 1 is the online look.
void WirelessIcon_ShowAt(u32 x, u32 y, u32 look, u32 engine);
void WirelessIcon_Destroy();
bool WirelessIcon_IsShown();
// 0 (best) to 3; other values are ignored.
void WirelessIcon_SetStrength(u32 level);
u32 WirelessIcon_GetStrength();
u32 WirelessIcon_GetLook();
// The icon's graphics again into the sub engine, drawn on the top screen
// (onTop 1) or the bottom one. The heap is the caller's screen heap; the
// files pass through a block of their own.
void WirelessIcon_ReloadGraphics(u32 onTop, u32 heapId);
// Screens opening during a link show the icon; without one nothing changes.
void CommIcon_ShowIfConnected();
// Draws it now (the task's work).
void WirelessIcon_Refresh();
// A new block from the heap's tail with the icon's 16 colours (32 bytes),
// which the caller frees; null when the file is unusable or the heap full.
void *WirelessIcon_LoadPalette(u32 heapId);

// The OBJ character placement of frame 0-3 for an engine's mapping mode
// (its dispcnt) and OBJ banks: the byte offset of the 512 bytes and the
// character name of the frame.
struct WirelessIconPlacement {
    u32 offset;
    u32 name;
};
WirelessIconPlacement WirelessIcon_Placement(u32 dispcnt, u32 objBanks, u32 frame);
