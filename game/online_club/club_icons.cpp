/*
 * Maps a status code to an icon, a palette offset and a text entry through two constant tables,
 * and draws icons either as tilemap entries on a layer or as pixels in a window. ClubIcons_Load
 * must run first: it loads tiles and palettes for the tilemap path and keeps the same character
 * data and the layout in memory. Both drawing paths find an icon's four tiles through IconEntry,
 * which reads the kept layout. ClubIcons_Free releases the kept files and clears the record, after
 * which drawing does nothing.
 */
#include "game/online_club/club_icons.h"

#include "g2d_resource/g2d_records.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/graphics_load.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kArchive = 92;
constexpr u32 kMemberChars = 12;
constexpr u32 kMemberPalette = 13;
constexpr u32 kMemberLayout = 14;
constexpr u32 kMainLayer = 1;
constexpr u32 kSubLayer = 6;
constexpr u32 kMainPalette = 8;
constexpr u32 kSubPalette = 13;
// Two palette lines of 32 bytes each, enough for the palette offsets 0 and 1 that kIcons uses. A
// larger offset would need more bytes loaded here.
constexpr u32 kPaletteBytes = 64;
constexpr u32 kTileBytes = 32;

// Icon and palette offset of each status code 0-29.
constexpr ClubStatusIcon kIcons[CLUB_STATUS_UNAVAILABLE + 1] = {
    { 8, 0 }, { 3, 0 }, { 6, 0 }, { 6, 0 }, { 6, 0 }, { 6, 0 }, { 6, 0 }, { 6, 0 }, { 7, 0 }, { 6, 1 },
    { 6, 1 }, { 6, 1 }, { 6, 1 }, { 6, 1 }, { 6, 1 }, { 7, 1 }, { 4, 0 }, { 5, 0 }, { 9, 0 }, { 9, 1 },
    { 11, 0 }, { 11, 1 }, { 10, 0 }, { 10, 1 }, { 10, 0 }, { 10, 1 }, { 10, 0 }, { 10, 1 }, { 5, 0 }, { 5, 0 },
};

constexpr u32 Colours(u32 letter, u32 shadow, u32 background)
{
    // Colours(2, 14, 0) gives 0x020E00.
    return letter << 16 | shadow << 8 | background;
}
constexpr u32 kJoining = Colours(2, 14, 0);
constexpr u32 kPlain = Colours(1, 2, 0);

// Rows are in code order, as in kIcons, so a clamped code is a valid index into both. The size is
// fixed, so a row missing at the end would compile and read as zeros.
constexpr ClubStatusText kTexts[CLUB_STATUS_UNAVAILABLE + 1] = {
    { 92, kPlain }, { 36, kJoining }, { 27, kJoining }, { 27, kJoining }, { 27, kJoining }, { 27, kJoining },
    { 27, kJoining }, { 27, kJoining }, { 29, kJoining }, { 96, kPlain }, { 97, kPlain }, { 95, kPlain },
    { 99, kPlain }, { 100, kPlain }, { 98, kPlain }, { 28, kPlain }, { 79, kPlain }, { 92, kPlain },
    { 31, kJoining }, { 30, kPlain }, { 33, kJoining }, { 32, kPlain }, { 35, kJoining }, { 34, kPlain },
    { 35, kJoining }, { 34, kPlain }, { 35, kJoining }, { 34, kPlain }, { 92, kPlain }, { 92, kPlain },
};

bool IsSubLayer(u32 layer)
{
    // Layer ids 0-3 are on the main screen and 4-7 on the sub screen.
    return layer >= 4;
}

// The layout's entry of tile (dx, dy) of an icon; false outside the layout.
bool IconEntry(const ClubIcons *icons, u32 icon, u32 dx, u32 dy, u16 *entry)
{
    // An icon takes two columns of the layout's first two rows: icon 8 uses columns 16 and 17.
    const u32 column = 2 * icon + dx;
    if (icons == nullptr || icons->layout == nullptr || column >= icons->layoutWidth || dy >= icons->layoutHeight) {
        return false;
    }
    *entry = icons->layout[dy * icons->layoutWidth + column];
    return true;
}

} // namespace

u32 ClubStatus_Clamp(u32 code)
{
    // Code 200 becomes 29, and code 12 stays 12. Both table lookups rely on this as their only
    // range check.
    return code > CLUB_STATUS_UNAVAILABLE ? CLUB_STATUS_UNAVAILABLE : code;
}

ClubStatusIcon ClubStatus_GetIcon(u32 code)
{
    return kIcons[ClubStatus_Clamp(code)];
}

ClubStatusText ClubStatus_GetText(u32 code)
{
    return kTexts[ClubStatus_Clamp(code)];
}

void ClubIcons_Load(ClubIcons *icons, BgConfig *bg, ArchiveHandle *archive, u32 heapId)
{
    *icons = {};
    CharacterData *chars = nullptr;
    ScreenBlock *screen = nullptr;
    if (archive != nullptr) {
        // The tilemap path draws from these tiles, so they go to a layer of each screen.
        Graphics_LoadBgTilesFromOpenArchive(archive, kMemberChars, bg, kMainLayer, 0, 0, 0, heapId);
        Graphics_LoadBgTilesFromOpenArchive(archive, kMemberChars, bg, kSubLayer, 0, 0, 0, heapId);
        Graphics_LoadPaletteFromOpenArchive(archive, kMemberPalette, GRAPHICS_PALETTE_MAIN_BG, kMainPalette * 32,
            kPaletteBytes, heapId);
        Graphics_LoadPaletteFromOpenArchive(archive, kMemberPalette, GRAPHICS_PALETTE_SUB_BG, kSubPalette * 32,
            kPaletteBytes, heapId);
        icons->charsFile = Graphics_GetCharDataFromOpenArchive(archive, kMemberChars, 0, &chars, heapId);
        icons->layoutFile = Graphics_GetScreenDataFromOpenArchive(archive, kMemberLayout, 0, &screen, heapId);
    } else {
        Graphics_LoadBgTiles(kArchive, kMemberChars, bg, kMainLayer, 0, 0, 0, heapId);
        Graphics_LoadBgTiles(kArchive, kMemberChars, bg, kSubLayer, 0, 0, 0, heapId);
        Graphics_LoadPalette(kArchive, kMemberPalette, GRAPHICS_PALETTE_MAIN_BG, kMainPalette * 32, kPaletteBytes,
            heapId);
        Graphics_LoadPalette(kArchive, kMemberPalette, GRAPHICS_PALETTE_SUB_BG, kSubPalette * 32, kPaletteBytes,
            heapId);
        icons->charsFile = Graphics_GetCharData(kArchive, kMemberChars, 0, &chars, heapId);
        icons->layoutFile = Graphics_GetScreenData(kArchive, kMemberLayout, 0, &screen, heapId);
    }
    // If either file can't be read, its fields keep the zeros set above and the drawing methods
    // return early.
    if (icons->charsFile != nullptr && chars != nullptr) {
        // chars and layout are never freed on their own; they are good only until ClubIcons_Free
        // releases the two files.
        icons->chars = static_cast<const u8 *>(chars->data);
        icons->charsSize = chars->size;
    }
    if (icons->layoutFile != nullptr && screen != nullptr) {
        icons->layout = screen->entries;
        // The size is in pixels and the layout in tiles. A width of 256 gives 32 tiles; with 1024
        // bytes of entries that makes 512 / 32 = 16 rows, even if the height claims 32.
        icons->layoutWidth = screen->width / 8u;
        // A layout shorter than its size says holds only the rows it has.
        const u32 rows = icons->layoutWidth != 0 ? screen->size / 2 / icons->layoutWidth : 0;
        icons->layoutHeight = rows < screen->height / 8u ? rows : screen->height / 8u;
    }
}

void ClubIcons_Free(ClubIcons *icons)
{
    // Each file is checked by itself, since one may have loaded without the other. Clearing the
    // record makes a second call harmless.
    if (icons->charsFile != nullptr) {
        Heap_Free(icons->charsFile);
    }
    if (icons->layoutFile != nullptr) {
        Heap_Free(icons->layoutFile);
    }
    *icons = {};
}

void ClubIcons_Draw(const ClubIcons *icons, BgConfig *bg, u32 layer, u32 x, u32 y, u32 icon, u32 paletteOffset)
{
    u16 tiles[4];
    // All four entries are gathered before anything is written, so an icon that lies partly
    // outside the layout leaves the tilemap untouched.
    for (u32 i = 0; i < 4; i++) {
        if (!IconEntry(icons, icon, i % 2, i / 2, &tiles[i])) {
            return;
        }
        const u32 palette = (IsSubLayer(layer) ? kSubPalette : kMainPalette) + paletteOffset;
        // Keeps the tile number and flip bits and replaces the palette in the top four bits:
        // 0x1045 with palette 9 becomes 0x9045.
        tiles[i] = static_cast<u16>((tiles[i] & 0x0FFF) | (palette & 15) << 12);
    }
    Bg_WriteTilemapRect(bg, layer, tiles, static_cast<u8>(x), static_cast<u8>(y), 2, 2);
    Bg_ScheduleTilemapCopy(bg, layer);
}

void ClubIcons_DrawStatus(const ClubIcons *icons, BgConfig *bg, u32 layer, u32 x, u32 y, u32 code)
{
    const ClubStatusIcon i = ClubStatus_GetIcon(code);
    ClubIcons_Draw(icons, bg, layer, x, y, i.icon, i.paletteOffset);
}

void ClubIcons_DrawInWindow(const ClubIcons *icons, Window *window, u32 x, u32 y, u32 icon, u32 paletteOffset)
{
    if (icons == nullptr || icons->chars == nullptr || window == nullptr || !Window_IsInUse(window)) {
        return;
    }
    // The icon's four tiles side by side as one 16 x 16 bitmap of tiles.
    u8 pixels[4 * kTileBytes] = {};
    for (u32 i = 0; i < 4; i++) {
        u16 entry = 0;
        if (!IconEntry(icons, icon, i % 2, i / 2, &entry)) {
            return;
        }
        // Only the ten bits of the tile number count here; flips and palette are dropped. Entry
        // 0x9045 is tile 69, at byte 2208.
        const u32 at = (entry & 0x03FFu) * kTileBytes;
        // A tile beyond the character data stays zero while the other tiles are still copied.
        if (at + kTileBytes <= icons->charsSize) {
            std::memcpy(pixels + i * kTileBytes, icons->chars + at, kTileBytes);
        }
    }
    Window_BlitBitmapRect(window, pixels, 0, 0, 16, 16, static_cast<u16>(x), static_cast<u16>(y), 16, 16);
    const u32 base = IsSubLayer(Window_GetLayer(window)) ? kSubPalette : kMainPalette;
    // The palette belongs to the whole window, not to the icon, so the last icon drawn decides it
    // for all of the window's contents.
    Window_SetPalette(window, static_cast<u8>(base + paletteOffset));
}

void ClubIcons_DrawStatusInWindow(const ClubIcons *icons, Window *window, u32 x, u32 y, u32 code)
{
    const ClubStatusIcon i = ClubStatus_GetIcon(code);
    ClubIcons_DrawInWindow(icons, window, x, y, i.icon, i.paletteOffset);
}
