// The compare mode's lower screen: two sides (left 0, right 1) with the
// creature's name and one of three pages, 0 level and statistics, 1 the
// condition chart with five markers per side, 2 the moves; the page
// button between the side markers. A side is drawn when it is the live
// side over a creature, or the other side holding one. Only launch mode 4
// has the panel.
#include "game/storage/box_display.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/bg/window.h"
#include "game/storage/storage_box_app.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "image_proxy/vram_location.h"
#include "reg/reg_display.h"

#include <initializer_list>

namespace {

// Every graphics member named below is read from this one archive; the move names come from the
// message archive instead.
constexpr u32 kArchive = 18;
constexpr u32 kPageMaps[3] = { 129, 130, 131 };
constexpr u32 kPageTiles = 132;
constexpr u32 kPagePalettes = 133;
constexpr u32 kMarkerChars = 134;
constexpr u32 kMarkerCells = 135;
constexpr u32 kMarkerAnims = 136;
constexpr u32 kMarkerPalettes = 137;
// Indexed by side, so the live side picks which member supplies the top screen's frame.
constexpr u32 kSideFrames[2] = { 7, 8 };
constexpr u32 kFrameLayer = 2;
// The frame owns columns 0 to 5 and 26 to 31 of the 32; DrawFrame leaves columns 6 to 25 alone.
constexpr u32 kFrameSide = 6;
constexpr u32 kFrameRight = 26;
constexpr u32 kMapSize = 32;
constexpr u32 kMoveNames = 647;
constexpr u32 kSubText = 4;
// Indexed by page. These follow kSubText (4), the text layer, which is why ShowPageLayer uses bit
// p + 1 for page p.
constexpr u32 kPageLayer[3] = { 5, 6, 7 };
constexpr u32 kSubVram = 2;
constexpr s32 kFx = 4096;
// Added to the y of every sprite made or moved here: the sprite list holds both screens in one
// space, and this offset lands a sprite on the lower one.
constexpr s32 kSubScreenY = 384;
constexpr u32 kColours = 15 << 16 | 14 << 8 | 0;
// Eight consecutive messages, 35 to 42, label the statistics rows from top to bottom.
constexpr u32 kLabelFirst = 35;
constexpr u32 kMovesLabel = 43;
constexpr u32 kEggText = 44;
constexpr u32 kPageButtonIdle = 3;
constexpr u32 kPageButtonHeld = 4;

// Position and size are in 8-pixel tiles; a window takes width * height tiles from firstTile on.
struct WindowPlace {
    u8 left;
    u8 top;
    u8 width;
    u8 height;
    u8 palette;
    u16 firstTile;
};
// Windows 0 and 1 hold the names, 2 the labels, 3 and 4 the statistics, 5 and 6 the moves, left
// side first. Tile ranges follow on: window 0 uses 9 * 2 = 18 tiles from 1, so window 1 starts at
// 19. The statistics and moves pairs both start at tile 133 and overlap, so one pair must be
// removed before the other is added. A change of size means working out the later firstTile values
// again.
constexpr WindowPlace kWindows[COMPARE_PANEL_WINDOWS] = { { 3, 1, 9, 2, 0, 1 }, { 20, 1, 9, 2, 1, 19 },
    { 13, 4, 6, 16, 0, 37 }, { 3, 4, 9, 16, 0, 133 }, { 20, 4, 9, 16, 1, 277 }, { 1, 4, 11, 12, 0, 133 },
    { 20, 4, 11, 12, 1, 265 } };

// The chart's lines in 20.12: from value 0 at (x0, y0) to 256 at (x1, y1).
struct ChartLine {
    s32 x0;
    s32 y0;
    s32 x1;
    s32 y1;
};
// One line per condition, in the order of the entry's conditions. The first runs straight up: x
// stays 524288 / 4096 = 128 while y goes from about 95.4 to 54.
constexpr ChartLine kChart[5] = { { 524288, 390758, 524288, 221184 }, { 542310, 403866, 704512, 352256 },
    { 535347, 424346, 634880, 557056 }, { 512819, 424346, 409600, 557056 }, { 506266, 403866, 344064, 352256 } };

// Checked before a member is loaded, so that absent or tiny data leaves a gap in the panel. The
// archive is tested first because the count and size queries need it to exist.
bool Readable(u32 member)
{
    return Archive_Exists(kArchive) && member < Archive_GetMemberCountById(kArchive)
        && Archive_GetMemberSizeById(kArchive, member) >= 16;
}

// Peeks at the first byte: 0x10 is the tag that opens LZ77 data on this platform. Callers check
// Readable first; if the read delivers nothing, the byte stays 0 and the member counts as
// uncompressed.
int Compressed(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

// The live side also depends on the cursor. With side 0 live and the cursor off any creature, side
// 0 goes blank even if its entry is filled, while side 1 stays drawn as long as its own entry is
// filled.
bool SideDrawn(const BoxDisplay *display, u32 side)
{
    const StorageBoxApp *view = display->view;
    if (side == StorageBox_GetCompareSlot(view)) {
        return StorageBox_IsCursorOnCreature(view) != 0 && StorageBox_IsCompareEntryFilled(view, side) != 0;
    }
    return StorageBox_IsCompareEntryFilled(view, side) != 0;
}

// Does nothing if the window is already there, so it can be called again without adding it twice.
// The draw methods test the same flag and skip a window that was not added.
void AddWindow(BoxDisplay *display, u32 index)
{
    ComparePanel &panel = display->compare;
    if (panel.added[index] != 0) {
        return;
    }
    const WindowPlace &w = kWindows[index];
    Window_Add(display->bgConfig, &panel.windows[index], kSubText, w.left, w.top, w.width, w.height, w.palette,
        w.firstTile);
    // Cleared before it is put on the layer, so leftover pixels from the other page's windows,
    // which share these tiles, do not show.
    Window_FillColor(&panel.windows[index], 0);
    Window_PutAndCopy(&panel.windows[index]);
    panel.added[index] = 1;
}

// The tilemap is cleared first; otherwise the layer would go on pointing at tiles that the next
// page's windows fill. The caller schedules the tilemap copy that makes the removal visible.
void RemoveWindow(BoxDisplay *display, u32 index)
{
    ComparePanel &panel = display->compare;
    if (panel.added[index] == 0) {
        return;
    }
    Window_ClearTilemap(&panel.windows[index]);
    Window_Remove(&panel.windows[index]);
    panel.added[index] = 0;
}

// Centres within the width from kWindows, so index must name the same window in both arrays. In a
// 9-tile window (72 pixels) a 40-pixel text starts at (72 - 40) / 2 = 16. Text as wide as the
// window or wider starts at 0, as the unsigned subtraction would wrap. Nothing is copied to video
// memory here: the caller ends with Window_LoadPixels.
void PrintCentred(ComparePanel &panel, u32 index, const String *text, u32 y)
{
    Window &window = panel.windows[index];
    const u32 width = Font_GetMaxLineWidth(0, text, 0);
    const u32 area = 8u * kWindows[index].width;
    TextPrinter_AddWithColors(&window, 0, text, width < area ? (area - width) / 2 : 0, y,
        TEXT_PRINTER_INSTANT_NO_COPY, kColours, nullptr);
}

// Returns false and leaves out untouched when the loader is absent or the entry is past its end,
// so callers must print only on true.
bool LoadText(const BoxDisplay *display, u32 entry, String *out)
{
    const MessageLoader *loader = display->messages.messages;
    if (loader == nullptr || entry >= MessageLoader_GetCount(loader)) {
        return false;
    }
    MessageLoader_GetString(loader, entry, out);
    return true;
}

// The window is wiped and uploaded for every page, so the condition page, which has no labels,
// ends up with an empty column.
void DrawLabels(BoxDisplay *display)
{
    ComparePanel &panel = display->compare;
    if (panel.added[2] == 0) {
        return;
    }
    Window_FillColor(&panel.windows[2], 0);
    const u32 page = StorageBox_GetComparePage(display->view);
    if (page == 0) {
        // Eight rows of 16 pixels fill the window's 128 pixels exactly.
        for (u32 k = 0; k < 8; k++) {
            if (LoadText(display, kLabelFirst + k, panel.text)) {
                PrintCentred(panel, 2, panel.text, 16 * k);
            }
        }
    } else if (page == 2 && LoadText(display, kMovesLabel, panel.text)) {
        PrintCentred(panel, 2, panel.text, 0);
    }
    Window_LoadPixels(&panel.windows[2]);
}

// Wiping comes before the test, so a side that is no longer drawn loses its old name.
void DrawName(BoxDisplay *display, u32 side)
{
    ComparePanel &panel = display->compare;
    if (panel.added[side] == 0) {
        return;
    }
    Window_FillColor(&panel.windows[side], 0);
    const StorageBoxCompareEntry *entry = StorageBox_GetCompareEntry(display->view, side);
    if (SideDrawn(display, side) && entry->name != nullptr) {
        PrintCentred(panel, side, entry->name, 0);
    }
    Window_LoadPixels(&panel.windows[side]);
}

// Row 0 is the nature and rows 1 to 7 are numbers[0] to numbers[6], level with the labels in
// window 2. An egg shows the egg text in all eight rows and none of its values.
void DrawStatistics(BoxDisplay *display, u32 side)
{
    ComparePanel &panel = display->compare;
    const u32 index = 3 + side;
    if (panel.added[index] == 0) {
        return;
    }
    Window_FillColor(&panel.windows[index], 0);
    const StorageBoxCompareEntry *entry = StorageBox_GetCompareEntry(display->view, side);
    if (SideDrawn(display, side)) {
        for (u32 k = 0; k < 8; k++) {
            if (entry->egg != 0) {
                if (LoadText(display, kEggText, panel.text)) {
                    PrintCentred(panel, index, panel.text, 16 * k);
                }
            } else if (k == 0) {
                if (entry->natureName != nullptr) {
                    PrintCentred(panel, index, entry->natureName, 0);
                }
            } else {
                String_FormatInt(panel.text, entry->numbers[k - 1], 3, 0, 1);
                PrintCentred(panel, index, panel.text, 16 * k);
            }
        }
    }
    Window_LoadPixels(&panel.windows[index]);
}

// Four rows of 24 pixels fill the window's 96, with text at y 4, 28, 52 and 76. A move number past
// the end of the name list leaves its row blank too, as does a name list that was not loaded.
void DrawMoves(BoxDisplay *display, u32 side)
{
    ComparePanel &panel = display->compare;
    const u32 index = 5 + side;
    if (panel.added[index] == 0) {
        return;
    }
    Window_FillColor(&panel.windows[index], 0);
    const StorageBoxCompareEntry *entry = StorageBox_GetCompareEntry(display->view, side);
    if (SideDrawn(display, side)) {
        for (u32 k = 0; k < 4; k++) {
            const u32 y = 24 * k + 4;
            if (entry->egg != 0) {
                if (LoadText(display, kEggText, panel.text)) {
                    PrintCentred(panel, index, panel.text, y);
                }
                continue;
            }
            // An empty move slot leaves its row empty.
            if (entry->moves[k] == 0 || panel.moveNames == nullptr
                || entry->moves[k] >= MessageLoader_GetCount(panel.moveNames)) {
                continue;
            }
            MessageLoader_GetString(panel.moveNames, entry->moves[k], panel.text);
            PrintCentred(panel, index, panel.text, y);
        }
    }
    Window_LoadPixels(&panel.windows[index]);
}

// The markers start at sprite slot 5, five per side: 5 to 9 on the left, 10 to 14 on the right.
// Slots are null when the sprites could not be made.
void HideMarkers(ComparePanel &panel, u32 side)
{
    for (u32 k = 0; k < 5; k++) {
        if (Sprite *marker = panel.sprites[5 + 5 * side + k]; marker != nullptr) {
            Sprite_SetDrawFlag(marker, 0);
        }
    }
}

// This page has no windows; it moves sprites. Eggs are treated like an undrawn side, so their
// condition is not shown.
void DrawCondition(BoxDisplay *display, u32 side)
{
    ComparePanel &panel = display->compare;
    const StorageBoxCompareEntry *entry = StorageBox_GetCompareEntry(display->view, side);
    if (!SideDrawn(display, side) || entry->egg != 0) {
        HideMarkers(panel, side);
        return;
    }
    for (u32 k = 0; k < 5; k++) {
        Sprite *marker = panel.sprites[5 + 5 * side + k];
        if (marker == nullptr) {
            continue;
        }
        // The stored point is relative to the lower screen; the screen offset goes only into the
        // sprite's position.
        ComparePanel_GetMarkerPoint(k, entry->conditions[k], &panel.markerX[side][k], &panel.markerY[side][k]);
        const FixedVec3 position { panel.markerX[side][k], panel.markerY[side][k] + kSubScreenY * kFx, 0 };
        Sprite_SetPosition(marker, &position);
        // The side drawn last takes priority 0 and pushes the other side's matching marker to 1,
        // which settles the order where the two overlap. Redrawing the live side therefore swaps
        // them.
        Sprite_SetPriority(marker, 0);
        if (Sprite *other = panel.sprites[5 + 5 * (1 - side) + k]; other != nullptr) {
            Sprite_SetPriority(other, 1);
        }
        Sprite_SetDrawFlag(marker, 1);
    }
}

void DrawPage(BoxDisplay *display, u32 side)
{
    switch (StorageBox_GetComparePage(display->view)) {
    case 0:
        DrawStatistics(display, side);
        break;
    case 1:
        DrawCondition(display, side);
        break;
    default:
        DrawMoves(display, side);
        break;
    }
}

// Must run before DrawPage, which skips windows that are not added, and after the other page's
// pair is gone, since the pairs share tiles. The condition page needs none.
void AddPageWindows(BoxDisplay *display)
{
    const u32 page = StorageBox_GetComparePage(display->view);
    if (page == 0) {
        AddWindow(display, 3);
        AddWindow(display, 4);
    } else if (page == 2) {
        AddWindow(display, 5);
        AddWindow(display, 6);
    }
}

// Switches one page layer on and the other two off. For page 1 the masks are 2 off, 4 on and 8
// off; bit 0, the text layer, is not touched.
void ShowPageLayer(BoxDisplay *display)
{
    const u32 page = StorageBox_GetComparePage(display->view);
    for (u32 p = 0; p < 3; p++) {
        Display_ToggleSubLayers(static_cast<u8>(1u << (p + 1)), p == page ? 1 : 0);
    }
}

// Takes x and y in lower-screen pixels and turns them into 20.12: y 184 becomes (184 + 384) *
// 4096. May return null, which callers store as it is and later test for.
Sprite *AddSprite(BoxDisplay *display, s32 x, s32 y, u32 animation, u32 palette)
{
    ComparePanel &panel = display->compare;
    BoxSprites *sprites = display->sprites;
    SpriteResourceHeader header {};
    header.imageProxy = &panel.image;
    header.paletteProxy = &sprites->palettes;
    header.cellBank = panel.cells;
    header.cellAnimBank = panel.anims;
    header.bgPriority = 1;
    const SpriteSimpleTemplate t { sprites->list, &header, { x * kFx, (y + kSubScreenY) * kFx, 0 }, 0,
        static_cast<s32>(kSubVram), BOX_DISPLAY_HEAP };
    Sprite *sprite = Sprite_AddSimple(&t);
    if (sprite != nullptr) {
        Sprite_SetAnimation(sprite, animation);
        Sprite_SetExplicitPalette(sprite, palette);
    }
    return sprite;
}

// Fills slots 2 and 3 with the side markers, 4 with the page button and 5 to 14 with the condition
// markers. Any early return leaves them all null; files already loaded stay in the panel for
// ComparePanel_Free.
void CreateSprites(BoxDisplay *display)
{
    ComparePanel &panel = display->compare;
    BoxSprites *sprites = display->sprites;
    if (sprites == nullptr || sprites->list == nullptr || !Readable(kMarkerChars) || !Readable(kMarkerCells)
        || !Readable(kMarkerAnims)) {
        return;
    }
    // Set before the image is loaded, because that loader goes by the mapping mode in force. The
    // other display bits are kept.
    DisplayRegisters.sub.dispcnt = (DisplayRegisters.sub.dispcnt & ~G2D_MAPPING_BITS) | G2D_MAPPING_1D_32K;
    panel.cellFile = Graphics_GetCellBank(kArchive, kMarkerCells, Compressed(kMarkerCells), &panel.cells,
        BOX_DISPLAY_HEAP);
    panel.animFile = Graphics_GetCellAnimBank(kArchive, kMarkerAnims, Compressed(kMarkerAnims), &panel.anims,
        BOX_DISPLAY_HEAP);
    if (Readable(kMarkerPalettes)) {
        Graphics_LoadPalette(kArchive, kMarkerPalettes, GRAPHICS_PALETTE_SUB_OBJ, 0, 96, BOX_DISPLAY_HEAP);
    }
    ImageProxy_Init(&panel.image);
    if (panel.cells == nullptr || panel.anims == nullptr
        || Graphics_LoadObjImageToProxyWithCurrentMapping(kArchive, kMarkerChars, Compressed(kMarkerChars),
               GRAPHICS_IMAGE_LOADER_1D, 0, kSubVram, 0, BOX_DISPLAY_HEAP, &panel.image)
            == 0) {
        return;
    }
    for (u32 side = 0; side < 2; side++) {
        panel.sprites[2 + side] = AddSprite(display, side == 0 ? 0 : 256, 184, 0, side);
        for (u32 k = 0; k < 5; k++) {
            // Created at (0, 0) and hidden; DrawCondition gives them their place and shows them.
            Sprite *marker = AddSprite(display, 0, 0, 5 + side, side);
            panel.sprites[5 + 5 * side + k] = marker;
            if (marker != nullptr) {
                Sprite_SetDrawFlag(marker, 0);
            }
        }
    }
    // Both side markers use the same animation, so the right one, at the opposite screen edge, is
    // flipped.
    if (panel.sprites[3] != nullptr) {
        Sprite_SetFlipMode(panel.sprites[3], 1);
    }
    panel.sprites[4] = AddSprite(display, 128, 176, kPageButtonIdle, 2);
}

// The top screen's outer columns from the live side's frame; the middle is
// the tray's.
void DrawFrame(BoxDisplay *display)
{
    ComparePanel &panel = display->compare;
    const ScreenBlock *frame = panel.frames[StorageBox_GetCompareSlot(display->view) != 0 ? 1 : 0];
    auto *map = static_cast<u16 *>(Bg_GetTilemapBuffer(display->bgConfig, kFrameLayer));
    if (frame == nullptr || map == nullptr) {
        return;
    }
    // The frame's width is in pixels and its size in bytes, at two bytes per entry: 256 wide and
    // 2048 bytes give 32 columns and 1024 entries. The loop checks both, so a smaller frame leaves
    // the remaining map entries as they were.
    const u32 width = frame->width / 8u;
    const u32 entries = frame->size / 2;
    for (u32 row = 0; row < kMapSize; row++) {
        for (u32 column = 0; column < kMapSize; column++) {
            const u32 index = row * width + column;
            if ((column < kFrameSide || column >= kFrameRight) && column < width && index < entries) {
                map[row * kMapSize + column] = frame->entries[index];
            }
        }
    }
    Bg_CopyTilemapToVram(display->bgConfig, kFrameLayer);
}

} // namespace

void ComparePanel_GetMarkerPoint(u32 condition, u32 value, s32 *x, s32 *y)
{
    const ChartLine &line = kChart[condition < 5 ? condition : 0];
    const s32 v = static_cast<s32>(value);
    *x = line.x0 + ((line.x1 - line.x0) / 256) * v;
    *y = line.y0 + ((line.y1 - line.y0) / 256) * v;
}

// Wipes the panel without freeing anything, so it must come before ComparePanel_LoadScreen, not
// while resources are held. In other modes exists stays 0 and the other entry points do nothing
// visible.
void ComparePanel_Init(BoxDisplay *display)
{
    ComparePanel &panel = display->compare;
    panel = ComparePanel {};
    panel.exists = StorageBox_GetMode(display->view) == STORAGE_MODE_COMPARE ? 1 : 0;
}

void ComparePanel_LoadScreen(BoxDisplay *display)
{
    ComparePanel &panel = display->compare;
    BgConfig *config = display->bgConfig;
    if (panel.exists == 0 || config == nullptr) {
        return;
    }
    for (u32 side = 0; side < 2; side++) {
        if (Readable(kSideFrames[side])) {
            panel.frameFiles[side] = Graphics_GetScreenData(kArchive, kSideFrames[side],
                Compressed(kSideFrames[side]), &panel.frames[side], BOX_DISPLAY_HEAP);
        }
    }
    DrawFrame(display);
    if (Readable(kPageTiles)) {
        Graphics_LoadBgTiles(kArchive, kPageTiles, config, kPageLayer[0], 0, 0, Compressed(kPageTiles),
            BOX_DISPLAY_HEAP);
    }
    for (u32 p = 0; p < 3; p++) {
        if (Readable(kPageMaps[p])) {
            Graphics_LoadBgTilemap(kArchive, kPageMaps[p], config, kPageLayer[p], 0, 0, Compressed(kPageMaps[p]),
                BOX_DISPLAY_HEAP);
        }
    }
    if (Readable(kPagePalettes)) {
        Graphics_LoadPalette(kArchive, kPagePalettes, GRAPHICS_PALETTE_SUB_BG, 0, 128, BOX_DISPLAY_HEAP);
    }
    Bg_FillTilemapRect(config, kSubText, 0, 0, 0, 32, 32, 0);
    // Besides being the scratch string for messages and numbers, a non-null text tells the other
    // entry points that the screen is loaded.
    panel.text = String_New(32, BOX_DISPLAY_HEAP);
    if (Archive_Exists(ARCHIVE_ID_MESSAGES) && kMoveNames < Archive_GetMemberCountById(ARCHIVE_ID_MESSAGES)) {
        panel.moveNames = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, kMoveNames,
            BOX_DISPLAY_HEAP);
    }
    for (u32 index = 0; index < 3; index++) {
        AddWindow(display, index);
    }
    // Starts with text and sprites alone; ShowPageLayer then adds the one page layer.
    Display_SetSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_OBJ);
    ShowPageLayer(display);
    // Sprites and page windows must both exist before the drawing loop below, as the draw methods
    // pass over whatever is missing.
    CreateSprites(display);
    DrawLabels(display);
    AddPageWindows(display);
    for (u32 side = 0; side < 2; side++) {
        DrawName(display, side);
        DrawPage(display, side);
    }
    // Remembers what is on screen, so that a later page change knows what to take down.
    panel.shownPage = StorageBox_GetComparePage(display->view);
    Bg_ScheduleTilemapCopy(config, kSubText);
}

// Sprites go first because they use the cell and animation data inside the files freed below.
// Resetting the panel at the end clears every pointer and flag, so a second call finds nothing to
// free; exists survives so that the screen can be loaded again.
void ComparePanel_Free(BoxDisplay *display)
{
    ComparePanel &panel = display->compare;
    for (Sprite *&sprite : panel.sprites) {
        if (sprite != nullptr) {
            Sprite_Remove(sprite);
            sprite = nullptr;
        }
    }
    for (u32 index = 0; index < COMPARE_PANEL_WINDOWS; index++) {
        if (panel.added[index] != 0) {
            Window_Remove(&panel.windows[index]);
            panel.added[index] = 0;
        }
    }
    for (void *file : { panel.cellFile, panel.animFile, panel.frameFiles[0], panel.frameFiles[1] }) {
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
    if (panel.moveNames != nullptr) {
        MessageLoader_Free(panel.moveNames);
    }
    if (panel.text != nullptr) {
        String_Free(panel.text);
    }
    const u32 exists = panel.exists;
    panel = ComparePanel {};
    panel.exists = exists;
}

// Redraws the live side alone; the other side keeps what it shows.
void ComparePanel_ShowActiveSide(BoxDisplay *display)
{
    if (display->compare.exists == 0 || display->compare.text == nullptr) {
        return;
    }
    const u32 side = StorageBox_GetCompareSlot(display->view);
    DrawName(display, side);
    DrawPage(display, side);
    Bg_ScheduleTilemapCopy(display->bgConfig, kSubText);
}

// Call after the live side has changed. The live marker goes to animation 0 and the other to 2
// when alternative is 1, or else to 1; then the top frame and the live side's contents are redrawn
// to match.
void ComparePanel_SetActiveSideLook(BoxDisplay *display, u32 alternative)
{
    ComparePanel &panel = display->compare;
    if (panel.exists == 0) {
        return;
    }
    const u32 side = StorageBox_GetCompareSlot(display->view);
    if (Sprite *other = panel.sprites[2 + (1 - side)]; other != nullptr) {
        Sprite_SetAnimation(other, alternative == 1 ? 2 : 1);
    }
    if (Sprite *active = panel.sprites[2 + side]; active != nullptr) {
        Sprite_SetAnimation(active, 0);
    }
    DrawFrame(display);
    ComparePanel_ShowActiveSide(display);
}

// Takes the old page down and rewinds the steps that ComparePanel_IsPageChangeDone runs. It goes
// by shownPage because the view may already report the new page. Removing the old windows here
// frees the shared tiles for the new pair.
void ComparePanel_StartPageChange(BoxDisplay *display)
{
    ComparePanel &panel = display->compare;
    if (panel.exists == 0 || panel.text == nullptr) {
        return;
    }
    panel.step = 0;
    switch (panel.shownPage) {
    case 0:
        RemoveWindow(display, 3);
        RemoveWindow(display, 4);
        break;
    case 1:
        HideMarkers(panel, 0);
        HideMarkers(panel, 1);
        break;
    default:
        RemoveWindow(display, 5);
        RemoveWindow(display, 6);
        break;
    }
    // The label window serves every page, so it is blanked and kept.
    if (panel.added[2] != 0) {
        Window_FillColor(&panel.windows[2], 0);
        Window_LoadPixels(&panel.windows[2]);
    }
    Bg_ScheduleTilemapCopy(display->bgConfig, kSubText);
}

// Besides answering, this does the work, one step per call: the first call switches the layer, the
// second draws the new page and the third returns 1. The caller must keep calling until then.
// Without a loaded panel it returns 1 at once, so nobody waits on it.
u32 ComparePanel_IsPageChangeDone(BoxDisplay *display)
{
    ComparePanel &panel = display->compare;
    if (panel.exists == 0 || panel.text == nullptr) {
        return 1;
    }
    switch (panel.step++) {
    case 0:
        ShowPageLayer(display);
        return 0;
    case 1:
        DrawLabels(display);
        AddPageWindows(display);
        for (u32 side = 0; side < 2; side++) {
            DrawPage(display, side);
        }
        Bg_ScheduleTilemapCopy(display->bgConfig, kSubText);
        // Updated only once the new page is drawn, ready for the next change.
        panel.shownPage = StorageBox_GetComparePage(display->view);
        return 0;
    default:
        return 1;
    }
}

// Each frame: the page button shows pressed while the view holds it.
void ComparePanel_Update(BoxDisplay *display)
{
    ComparePanel &panel = display->compare;
    Sprite *button = panel.sprites[4];
    if (panel.exists == 0 || button == nullptr) {
        return;
    }
    const bool held = StorageBox_IsPageButtonPressed(display->view) != 0;
    // The current animation serves as the button's state, so it is set only when it differs from
    // what the view reports and not on every frame.
    const u32 shown = Sprite_GetAnimation(button);
    if (shown == kPageButtonIdle && held) {
        Sprite_SetAnimation(button, kPageButtonHeld);
    } else if (shown != kPageButtonIdle && !held) {
        Sprite_SetAnimation(button, kPageButtonIdle);
    }
}
