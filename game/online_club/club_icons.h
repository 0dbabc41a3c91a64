#pragma once
// The club's status icons and status texts: the icon sheet of archive 92
// (members 12-14) that the status line and the friend panels share, the
// icon of each status code and the text entry and colours of each.
//
// Codes above 29 read as 29 (unavailable) in both tables, so a peer's
// record of any byte picks a defined icon and text. Icons outside the
// sheet draw nothing. Main thread only.
//
// Sources: club_icons.cpp.
#include "zul/types.h"

struct ArchiveHandle;
struct BgConfig;
struct Window;

inline constexpr u32 CLUB_STATUS_UNAVAILABLE = 29;
inline constexpr u32 CLUB_ICON_VOICE_ON = 8;
inline constexpr u32 CLUB_ICON_VOICE_OFF = 1;

struct ClubStatusIcon {
    u8 icon;
    u8 paletteOffset;
};
struct ClubStatusText {
    u16 entry; // of bank 674
    u32 colours; // letter << 16 | shadow << 8 | background
};

// A status code above 29 as 29.
u32 ClubStatus_Clamp(u32 code);
ClubStatusIcon ClubStatus_GetIcon(u32 code);
ClubStatusText ClubStatus_GetText(u32 code);

struct ClubIcons {
    void *charsFile;   // member 12: the icons' character data (4 bpp)
    const u8 *chars;
    u32 charsSize;
    void *layoutFile;  // member 14: the icon layout (screen data)
    const u16 *layout;
    u32 layoutWidth;   // tiles
    u32 layoutHeight;
};

// Loads the tiles into main layer 1 and sub layer 2, the palettes into
// main BG palettes 8-9 and sub BG palettes 13-14, and keeps the character
// data and layout. archive: archive 92 open, or null to read by id.
void ClubIcons_Load(ClubIcons *icons, BgConfig *bg, ArchiveHandle *archive, u32 heapId);
void ClubIcons_Free(ClubIcons *icons);
// The icon's 2 x 2 tiles at tile (x, y) of a layer, its palette 8 + offset
// on a main layer and 13 + offset on a sub layer; the copy is scheduled.
void ClubIcons_Draw(const ClubIcons *icons, BgConfig *bg, u32 layer, u32 x, u32 y, u32 icon, u32 paletteOffset);
void ClubIcons_DrawStatus(const ClubIcons *icons, BgConfig *bg, u32 layer, u32 x, u32 y, u32 code);
// The icon's 16 x 16 pixels blitted at pixel (x, y) of a window.
void ClubIcons_DrawInWindow(const ClubIcons *icons, Window *window, u32 x, u32 y, u32 icon, u32 paletteOffset);
void ClubIcons_DrawStatusInWindow(const ClubIcons *icons, Window *window, u32 x, u32 y, u32 code);
