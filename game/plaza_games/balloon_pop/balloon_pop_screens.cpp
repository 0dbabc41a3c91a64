/*
 * Sets up and runs the background layers of both screens for the balloon game: video banks,
 * blending, tiles, tilemaps, palettes, name windows, the message box and the affine balloon layer.
 * BalloonPop_OpenBg creates game->bg and fills the layers, and most other functions do nothing
 * while that pointer, or game->nameWindows, is null. Zoom and shake become scales and offsets that
 * are scheduled during the frame and applied by BalloonPop_BgVBlank. Player colours are moved from
 * present index to seat by one shared routine, used for the upper background and for the upper
 * sprites. BalloonPop_CloseBg undoes it all, windows first.
 */
#include "game/plaza_games/balloon_pop/balloon_pop.h"

#include "fx/fx.h"
#include "g2d_resource/g2d_records.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite.h"
#include "game/plaza_games/plaza_games.h"
#include "game/system/files/archive.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/window/window_frame.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "gx/gx_display.h"
#include "gx/gx_load.h"
#include "gx/gx_vram.h"
#include "image_proxy/palette_proxy.h"
#include "image_proxy/vram_location.h"
#include "reg/reg_display.h"

#include <cstring>

namespace {

constexpr u32 ARCHIVE_BALLOON = 173;
constexpr u32 LAYER_BALLOON = 7;
// Colours 80-95 are left out between the two members because they are palette 5, which
// BalloonPop_PrintNames fills with the font's colours.
constexpr u32 UPPER_BG_COLOURS = 80;  // member 5: colours 0-79
constexpr u32 UPPER_BG_HIGH = 96;     // member 6: colours 96-255
constexpr u32 UPPER_BG_HIGH_COLOURS = 160;
constexpr u32 SPRITE_COLOURS = 9 * 16;

// Main engine on the lower screen with 3D on BG0; the sub engine's BG3 is
// the balloon's affine layer.
const VramBankTemplate kBanks = { GX_VRAM_B, 0, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_A,
    GX_VRAM_F | GX_VRAM_G };
const BgGraphicsModes kModes = { 1, 0, 1, 1 };

// One background layer's settings, copied into a BgTemplate by BalloonPop_OpenBg. Layers 0-3
// belong to the main engine and 4-7 to the sub engine.
struct LayerRow {
    u8 layer;
    u16 bufferSize;
    u8 screenSize;
    u8 screenBase;
    u8 charBase;
    u8 priority;
    u8 type;
};
// A text map entry takes two bytes and an affine one a single byte, so 32x32 needs 2048 bytes on
// layers 4 and 5 but 1024 on layer 7. BalloonPop_CloseBg walks the same table, so a layer added
// here is also released there.
const LayerRow kLayers[] = {
    { 2, 8192, BG_SCREEN_SIZE_64x64, 2, 3, 1, BG_TYPE_TEXT },
    { 3, 4096, BG_SCREEN_SIZE_64x32, 6, 4, 2, BG_TYPE_TEXT },
    { 4, 2048, BG_SCREEN_SIZE_32x32, 0, 2, 1, BG_TYPE_TEXT },
    { 5, 2048, BG_SCREEN_SIZE_32x32, 4, 4, 3, BG_TYPE_TEXT },
    { 6, 4096, BG_SCREEN_SIZE_32x32, 8, 5, 3, BG_TYPE_TEXT },
    { 7, 1024, BG_SCREEN_SIZE_32x32, 12, 6, 0, BG_TYPE_AFFINE },
};

// The balloon's tiles and tilemap by size class.
const u8 kBalloonMembers[3][2] = { { 11, 12 }, { 9, 10 }, { 7, 8 } };

// Player colours: where present index j's colours come from, and the set
// of the seat each lands in, by player count (2-4).
struct ColourSet {
    u16 source[4];
    // The row is the player count minus 2 and the column the seat. Rows for fewer than four
    // players end in zeros that no valid seat reaches.
    u16 seat[3][4];
    // Length of the run copied for each player: three colours, a whole 16-colour palette, or a
    // single colour.
    u16 colours;
};
const ColourSet kColourSets[BALLOON_POP_COLOUR_SETS] = {
    { { 29, 13, 61, 45 }, { { 29, 13 }, { 29, 61, 13 }, { 29, 45, 13, 61 } }, 3 },
    { { 32, 16, 48, 64 }, { { 32, 16 }, { 32, 48, 16 }, { 32, 64, 16, 48 } }, 16 },
    { { 82, 81, 83, 84 }, { { 82, 81 }, { 82, 83, 81 }, { 82, 84, 81, 83 } }, 1 },
};

// The windows on layer 4 in the font's palette 5: the message box (0,
// 28 x 4 tiles) and the name windows 1 top, 2 right, 3 left (10 x 2).
constexpr u8 NAME_PALETTE = 5;
// The frame's tiles start where the name windows end: 828 + 10 x 2 = 848. The message box's own
// tiles start at 857, so the frame has 848-856.
constexpr u16 FRAME_TILE = 848;
constexpr u8 FRAME_PALETTE = 6;
constexpr u32 MESSAGE_ARCHIVE = 26;
constexpr u32 MESSAGE_BANK = 9;
constexpr u32 MESSAGE_BOX_TEXT = 3;
struct NamePlace {
    u8 left, top, width, height;
    u16 firstTile;
};
// Each window needs width x height tiles of its own from firstTile on: 788 + 20 = 808, 808 + 20 =
// 828, and the box takes 857-968. A larger window must move the ones after it, or they draw over
// each other's tiles.
const NamePlace kNamePlaces[BALLOON_POP_NAME_WINDOWS] = { { 2, 19, 28, 4, 857 }, { 18, 1, 10, 2, 788 },
    { 21, 14, 10, 2, 808 }, { 1, 14, 10, 2, 828 } };
// The window of a seat by player count (2-4); 0 for the own seat.
const u8 kNameWindowOfSeat[3][4] = { { 0, 1 }, { 0, 3, 2 }, { 0, 3, 1, 2 } };
// The low byte, 15, is the colour BalloonPop_PrintNames fills the windows with, so the background
// behind the letters matches the window. The VIP colours differ in the two upper fields and keep
// the same 15.
constexpr u32 NAME_COLOURS = 1u << 16 | 2u << 8 | 15u;
constexpr u32 VIP_COLOURS = 7u << 16 | 8u << 8 | 15u;

// An absent archive counts as size 0, so it takes the same logged path as a short member. Callers
// skip that one load and carry on, which leaves a layer undrawn instead of stopping the game.
bool HasMember(u32 member)
{
    const u32 size = Archive_Exists(ARCHIVE_BALLOON) ? Archive_GetMemberSizeById(ARCHIVE_BALLOON, member) : 0;
    if (size < 16) {
        GameLog_Print(GAME_LOG_GRAPHICS, "balloon pop: archive %u member %u is missing or short (%u bytes); not drawn",
            ARCHIVE_BALLOON, member, size);
        return false;
    }
    return true;
}

void LoadTiles(BalloonPopGame *game, u32 member, u32 layer)
{
    if (HasMember(member)) {
        Graphics_LoadBgTiles(ARCHIVE_BALLOON, member, game->bg, layer, 0, 0, 0, HEAP_ID_BALLOON_POP);
    }
}

void LoadTilemap(BalloonPopGame *game, u32 member, u32 layer)
{
    if (HasMember(member)) {
        Graphics_LoadBgTilemap(ARCHIVE_BALLOON, member, game->bg, layer, 0, 0, 0, HEAP_ID_BALLOON_POP);
    }
}

// The colours of a palette member, at most `count`; 0 when it is missing
// or has none.
u32 ReadColours(u32 member, u16 *out, u32 count)
{
    if (!HasMember(member)) {
        return 0;
    }
    PaletteBlock *block = nullptr;
    void *file = Graphics_GetPaletteData(ARCHIVE_BALLOON, member, &block, HEAP_ID_BALLOON_POP);
    u32 got = 0;
    if (file != nullptr && block != nullptr && block->colors != nullptr) {
        // The block size is in bytes and a colour takes two, so a 512-byte block holds 256
        // colours, cut to 80 for a caller that asks for 80. The copy has to come before the file
        // is freed below.
        got = block->size / 2 < count ? block->size / 2 : count;
        std::memcpy(out, block->colors, got * 2);
    }
    if (file != nullptr) {
        Heap_Free(file);
    }
    return got;
}

void LoadLowerBg(BalloonPopGame *game)
{
    if (HasMember(4)) {
        Graphics_LoadPalette(ARCHIVE_BALLOON, 4, GRAPHICS_PALETTE_MAIN_BG, 0, 0, HEAP_ID_BALLOON_POP);
    }
    LoadTiles(game, 2, 3);
    LoadTilemap(game, 3, 3);
    LoadTiles(game, 0, 2);
    LoadTilemap(game, 1, 2);
    Bg_SetBackdropColor(0, 0);
}

// Fills the sub engine's palette and the layers 4-6. The player count picks the tilemap of layer
// 5, and the seats decide which colours the panels get.
void LoadUpperBg(BalloonPopGame *game)
{
    u16 low[UPPER_BG_COLOURS] = {};
    u16 coloured[UPPER_BG_COLOURS] = {};
    const u32 lowCount = ReadColours(5, low, UPPER_BG_COLOURS);
    BalloonPop_CopyPlayerColours(game, 0, low, coloured, lowCount);
    // Colour 0 is the backdrop, so it is made black whatever the palette member holds there.
    coloured[0] = 0;
    if (lowCount != 0) {
        Bg_LoadPalette(4, coloured, lowCount * 2, 0);
    }
    u16 high[UPPER_BG_HIGH_COLOURS] = {};
    if (const u32 highCount = ReadColours(6, high, UPPER_BG_HIGH_COLOURS); highCount != 0) {
        // The offset is in bytes: colour 96 is at 192. This load also covers colours 96-111, so it
        // must come before the window frame's palette, which would otherwise be overwritten.
        Bg_LoadPalette(4, high, highCount * 2, UPPER_BG_HIGH * 2);
    }
    // The standard frame's colours take palette 6 (colours 96-111).
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_LoadMessageBoxGraphics(game->bg, 4, FRAME_TILE, FRAME_PALETTE, 0, HEAP_ID_BALLOON_POP);
    } else {
        GameLog_Print(GAME_LOG_GRAPHICS, "balloon pop: no window frames; the message box has no frame");
    }
    LoadTiles(game, 13, 6);
    LoadTilemap(game, 14, 6);
    // Layers 5 and 4 use the same tile member but have different character bases, so it is loaded
    // once for each.
    LoadTiles(game, 18, 5);
    // Two, three and four players take members 15, 16 and 17. Any other count falls back to 15.
    LoadTilemap(game, 15 + (game->count >= 2 && game->count <= 4 ? game->count - 2 : 0), 5);
    LoadTiles(game, 18, 4);
    LoadTilemap(game, 19, 4);
    if (game->count == 3) {
        // The left panel takes the right seat's colours and the right the
        // left's, so each panel matches the seat its name stands for.
        Bg_SetTilemapRectPalette(game->bg, 4, 0, 13, 12, 4, 3);
        Bg_SetTilemapRectPalette(game->bg, 4, 20, 13, 12, 4, 0);
        // The copy takes the changed palette numbers to VRAM, after both rectangles are done.
        Bg_CopyTilemapToVram(game->bg, 4);
    }
}

// Offset of the affine layer that keeps a zoom centred.
s32 ZoomOffset(s32 zoom)
{
    // Zoom is fixed point with 4096 as 1.0, and the offset moves by one pixel per 32 units. 8192
    // (double size) gives -128, 2048 (half size) gives -64 + 128 = 64, and both branches meet at 0
    // for 4096.
    if (zoom == 4096) {
        return 0;
    }
    return zoom > 4096 ? (zoom - 4096) / -32 : zoom / -32 + 128;
}

} // namespace

// Copies `size` colours and then lays each present player's run over the place that belongs to
// their seat. Both arrays must hold `size` colours and must not overlap. With a set or player
// count out of range the result is a plain copy.
void BalloonPop_CopyPlayerColours(const BalloonPopGame *game, u32 set, const u16 *from, u16 *to, u32 size)
{
    std::memcpy(to, from, size * sizeof *to);
    if (set >= BALLOON_POP_COLOUR_SETS || game->count < 2 || game->count > 4) {
        return;
    }
    const ColourSet &c = kColourSets[set];
    // Every source is read from `from`, so no copy sees another's result.
    for (u32 j = 0; j < game->count; j++) {
        // The mask keeps the column inside the four entries of a table row.
        const u32 seat = BalloonPop_GetSeat(game, game->presentIds[j]) & 3;
        // With three players, present index 1 in seat 1 has source 13 and destination 61 in set 0,
        // so colours 13-15 land on 61-63.
        const u32 source = c.source[j];
        const u32 destination = c.seat[game->count - 2][seat];
        // A palette shorter than expected skips the runs that would read or write past its end;
        // with size 0 nothing is copied.
        if (source + c.colours > size || destination + c.colours > size) {
            continue;
        }
        std::memcpy(to + destination, from + source, c.colours * sizeof *to);
    }
}

// Does nothing when the backgrounds are already open, and leaves game->bg null when the archive is
// absent or the allocation fails, which turns the other background functions into no-ops.
void BalloonPop_OpenBg(BalloonPopGame *game)
{
    if (game->bg != nullptr || !Archive_Exists(ARCHIVE_BALLOON)) {
        return;
    }
    game->bg = Bg_NewConfig(HEAP_ID_BALLOON_POP);
    if (game->bg == nullptr) {
        return;
    }
    // The lower screen's 3D blends over all, the balloon shows a little
    // of what is behind it.
    GX_SetBlendAlpha(&DisplayRegisters.main.blend, DISPLAY_LAYER_BG0, 0x3F, 16, 16);
    // The weights are sixteenths: 13 of the balloon and 3 of what lies behind it, which add up to
    // 16 and so keep the brightness.
    GX_SetBlendAlpha(&DisplayRegisters.sub.blend, DISPLAY_LAYER_BG3,
        DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ, 13, 3);
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    // The modes reset the shown layers: the sprites come back on.
    Display_ShowMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ShowSubLayers(DISPLAY_LAYER_OBJ, 1);
    for (const LayerRow &row : kLayers) {
        BgTemplate t {};
        t.bufferSize = row.bufferSize;
        t.screenSize = row.screenSize;
        // Affine layers use 256-colour tiles, the text layers here 16-colour ones.
        t.colorMode = row.type == BG_TYPE_AFFINE ? 1 : 0;
        t.screenBase = row.screenBase;
        t.charBase = row.charBase;
        t.priority = row.priority;
        Bg_InitLayer(game->bg, row.layer, &t, row.type);
        Bg_ClearTilemap(game->bg, row.layer);
        if (row.layer >= 4) {
            Bg_ClearTilesRange(row.layer, 32, 0, HEAP_ID_BALLOON_POP);
        }
        Bg_SetOffset(game->bg, row.layer, BG_OP_SET_X, 0);
        Bg_SetOffset(game->bg, row.layer, BG_OP_SET_Y, 0);
        // The balloon layer starts hidden and is turned on by BalloonPop_BgVBlank once showLayer
        // is set.
        Bg_ToggleLayer(row.layer, row.layer == LAYER_BALLOON ? 0 : 1);
    }
    LoadLowerBg(game);
    LoadUpperBg(game);
    // The order matters. The names go into layer 4's tilemap, so LoadUpperBg must have loaded it
    // before, and the message box uses a window that BalloonPop_PrintNames allocates.
    BalloonPop_PrintNames(game);
    BalloonPop_BlankNamePanels(game, 0);
    BalloonPop_PrintMessageBox(game);
}

void BalloonPop_CloseBg(BalloonPopGame *game)
{
    if (game->bg == nullptr) {
        return;
    }
    // The windows were added to this background config, so they are removed while it still exists.
    BalloonPop_FreeNames(game);
    for (const LayerRow &row : kLayers) {
        Bg_ToggleLayer(row.layer, 0);
        Bg_FreeTilemapBuffer(game->bg, row.layer);
    }
    Heap_Free(game->bg);
    // Clearing the pointer lets BalloonPop_OpenBg run again and makes a second close harmless.
    game->bg = nullptr;
}

// Replaces the balloon's tiles and tilemap without touching the layer's visibility or scale. Size
// class 2 loads members 7 and 8; a class above 2 is treated as class 0, members 11 and 12.
void BalloonPop_LoadBalloonLayer(BalloonPopGame *game, u32 sizeClass)
{
    if (game->bg == nullptr) {
        return;
    }
    const u8 *members = kBalloonMembers[sizeClass <= 2 ? sizeClass : 0];
    LoadTiles(game, members[0], LAYER_BALLOON);
    LoadTilemap(game, members[1], LAYER_BALLOON);
}

void BalloonPop_ClearBalloonLayer(BalloonPopGame *game)
{
    if (game->bg != nullptr) {
        Bg_ClearTilemap(game->bg, LAYER_BALLOON);
    }
}

void BalloonPop_GetBalloonPlacement(s32 xZoom, s32 yZoom, s32 shake, BalloonPopPlacement *out)
{
    // The affine hardware maps screen pixels back to the picture, so it needs the inverse of the
    // zoom: 8192 becomes 2048. A zoom of zero or less is raised to 1 to avoid dividing by zero.
    out->xScale = FX_Inv(xZoom > 0 ? xZoom : 1);
    out->yScale = FX_Inv(yZoom > 0 ? yZoom : 1);
    out->x = shake - ZoomOffset(xZoom);
    // The balloon rests at offset 39. At zoom 8192 the offset is -128, so y becomes 39 + 128 =
    // 167.
    out->y = 39 - ZoomOffset(yZoom);
}

// The four values are scheduled, not written at once, so scale and offset change together in
// BalloonPop_BgVBlank and no frame shows one without the other.
void BalloonPop_ScheduleBalloonZoom(BalloonPopGame *game, s32 xZoom, s32 yZoom)
{
    if (game->bg == nullptr) {
        return;
    }
    BalloonPopPlacement p;
    BalloonPop_GetBalloonPlacement(xZoom, yZoom, game->balloon.shake, &p);
    Bg_ScheduleSetScale(game->bg, LAYER_BALLOON, BG_OP_SET_X_SCALE, p.xScale);
    Bg_ScheduleSetScale(game->bg, LAYER_BALLOON, BG_OP_SET_Y_SCALE, p.yScale);
    Bg_ScheduleSetOffset(game->bg, LAYER_BALLOON, BG_OP_SET_X, p.x);
    Bg_ScheduleSetOffset(game->bg, LAYER_BALLOON, BG_OP_SET_Y, p.y);
}

void BalloonPop_BgVBlank(BalloonPopGame *game)
{
    if (game->bg == nullptr) {
        return;
    }
    BalloonPopBalloon &balloon = game->balloon;
    // A show request wins over a hide request. If both are set, the layer is shown in this call
    // and hidden in the next, since each call clears just the flag it served.
    if (balloon.showLayer != 0) {
        Bg_ToggleLayer(LAYER_BALLOON, 1);
        balloon.showLayer = 0;
    } else if (balloon.hideLayer != 0) {
        Bg_ToggleLayer(LAYER_BALLOON, 0);
        balloon.hideLayer = 0;
    }
    Bg_RunScheduledUpdates(game->bg);
}

u32 BalloonPop_GetNameWindow(u32 count, u32 seat)
{
    // Window 0 is the message box, so 0 can also mean that a seat has no name window: the own
    // seat, a seat beyond the count, or a count outside 2-4.
    return count >= 2 && count <= 4 && seat < count ? kNameWindowOfSeat[count - 2][seat] : 0;
}

// Allocates the four windows and prints the other players' names, once until BalloonPop_FreeNames.
// Windows without a name are still added, so that they can all be removed in one loop.
void BalloonPop_PrintNames(BalloonPopGame *game)
{
    if (game->bg == nullptr || game->app == nullptr || game->nameWindows != nullptr) {
        return;
    }
    auto *windows = static_cast<Window *>(
        Heap_AllocFromHead(HEAP_ID_BALLOON_POP, sizeof(Window) * BALLOON_POP_NAME_WINDOWS));
    if (windows == nullptr) {
        return;
    }
    game->nameWindows = windows;
    // The offset is in bytes: palette 5 begins at 160, which is colour 80.
    Font_LoadPaletteB(GRAPHICS_PALETTE_SUB_BG, NAME_PALETTE * 32, HEAP_ID_BALLOON_POP);
    for (u32 i = 0; i < BALLOON_POP_NAME_WINDOWS; i++) {
        const NamePlace &p = kNamePlaces[i];
        Window_Init(&windows[i]);
        Window_Add(game->bg, &windows[i], 4, p.left, p.top, p.width, p.height, NAME_PALETTE, p.firstTile);
        Window_FillColor(&windows[i], 15);
    }
    for (u32 j = 0; j < game->count && j < 4; j++) {
        const u32 id = game->presentIds[j];
        const u32 window = BalloonPop_GetNameWindow(game->count, BalloonPop_GetSeat(game, id));
        const TrainerInfo *profile = MinigameTool_GetPlayerProfile(&game->app->players, id);
        if (id == game->ownId || window == 0 || profile == nullptr) {
            continue;
        }
        String *name = TrainerInfo_NewNameString(profile, HEAP_ID_BALLOON_POP);
        if (name == nullptr) {
            continue;
        }
        const s32 width = Font_GetStringWidth(0, name, 0);
        // Centres the name in a window 10 tiles, or 80 pixels, wide. A width of 51 gives 40 - 26 =
        // 14; a name wider than the window starts at 0 and not at a negative position.
        const s32 x = 40 - (width + 1) / 2;
        const u32 colours = MinigameTool_IsPlayerVip(&game->app->players, id) != 0 ? VIP_COLOURS : NAME_COLOURS;
        TextPrinter_AddWithColors(&windows[window], 0, name, static_cast<u32>(x > 0 ? x : 0), 0,
            TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
        // The text was printed without a copy to VRAM, so this call makes the window visible.
        Window_PutAndCopy(&windows[window]);
        String_Free(name);
    }
}

void BalloonPop_FreeNames(BalloonPopGame *game)
{
    if (game->nameWindows == nullptr) {
        return;
    }
    for (u32 i = 0; i < BALLOON_POP_NAME_WINDOWS; i++) {
        Window_Remove(&game->nameWindows[i]);
    }
    Heap_Free(game->nameWindows);
    game->nameWindows = nullptr;
}

void BalloonPop_PrintMessageBox(BalloonPopGame *game)
{
    if (game->nameWindows == nullptr || !Archive_Exists(MESSAGE_ARCHIVE)) {
        return;
    }
    MessageLoader *bank = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, MESSAGE_ARCHIVE, MESSAGE_BANK,
        HEAP_ID_BALLOON_POP);
    String *text = String_New(BALLOON_POP_MESSAGE_LENGTH, HEAP_ID_BALLOON_POP);
    // Either allocation can fail. Nothing is drawn unless both succeeded, and each is released on
    // its own below, so neither leaks when the other is null.
    if (bank != nullptr && text != nullptr) {
        Window *box = &game->nameWindows[0];
        MessageLoader_GetString(bank, MESSAGE_BOX_TEXT, text);
        // The same test as in LoadUpperBg, so the frame is drawn only if its tiles were loaded.
        // The text is printed either way.
        if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
            WindowFrame_DrawMessageBox(box, 0, FRAME_TILE, FRAME_PALETTE);
        }
        TextPrinter_AddWithColors(box, 0, text, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, NAME_COLOURS, nullptr);
        Window_PutAndCopy(box);
    }
    if (text != nullptr) {
        String_Free(text);
    }
    if (bank != nullptr) {
        MessageLoader_Free(bank);
    }
}

// Erases the frame and the text but keeps the window, which BalloonPop_FreeNames still has to
// remove.
void BalloonPop_ClearMessageBox(BalloonPopGame *game)
{
    if (game->nameWindows != nullptr) {
        WindowFrame_ClearMessageBox(&game->nameWindows[0], 0);
        Window_ClearAndCopyToVram(&game->nameWindows[0]);
    }
}

// With `all` set, clears the three name windows and their panels; otherwise just the panels of
// empty seats, which are the sides for two players and the top for three.
void BalloonPop_BlankNamePanels(BalloonPopGame *game, u32 all)
{
    if (game->bg == nullptr) {
        return;
    }
    if (all != 0 && game->nameWindows != nullptr) {
        // Starts at 1 to leave the message box in window 0 alone.
        for (u32 i = 1; i < BALLOON_POP_NAME_WINDOWS; i++) {
            Window_ClearAndCopyToVram(&game->nameWindows[i]);
        }
    }
    // Top, left and right, as the seat markers stand.
    static const u8 kPanels[3][4] = { { 17, 0, 12, 4 }, { 0, 13, 12, 4 }, { 20, 13, 12, 4 } };
    for (u32 i = 0; i < 3; i++) {
        const bool empty = (game->count == 2 && i >= 1) || (game->count == 3 && i == 0);
        if (all != 0 || empty) {
            // Each rectangle is one tile larger on every side than the name window in it: the top
            // panel at 17, 0 surrounds the window at 18, 1.
            const u8 *r = kPanels[i];
            Bg_FillTilemapRect(game->bg, 4, 0, r[0], r[1], r[2], r[3], BG_FILL_TILE_AS_IS);
        }
    }
    Bg_CopyTilemapToVram(game->bg, 4);
}

// Recolours the upper sprites' palettes for the seats. It needs the sprites to be loaded, because
// the palette's place in VRAM is asked from one of the seat markers; any of them will do, as they
// share one palette resource.
void BalloonPop_ColourUpperSprites(BalloonPopGame *game)
{
    Sprite *any = nullptr;
    for (BalloonPopMark &marker : game->seatMarkers) {
        any = any != nullptr ? any : marker.sprite;
    }
    PaletteProxy *proxy = any != nullptr ? Sprite_GetPaletteProxy(any) : nullptr;
    const u32 at = proxy != nullptr ? PaletteProxy_GetVramLocation(proxy, VRAM_KIND_SUB_OBJ) : VRAM_LOCATION_NONE;
    if (at == VRAM_LOCATION_NONE) {
        return;
    }
    u16 loaded[SPRITE_COLOURS] = {};
    const u32 count = ReadColours(23, loaded, SPRITE_COLOURS);
    if (count == 0) {
        return;
    }
    u16 lines[SPRITE_COLOURS] = {};
    u16 coloured[SPRITE_COLOURS] = {};
    // The lines (colours 16-79) and the single colours (81-84) do not
    // overlap: the second copy reads the loaded single colours.
    BalloonPop_CopyPlayerColours(game, 1, loaded, lines, count);
    // Reads `lines`, not `loaded`, so that the result has both sets applied.
    BalloonPop_CopyPlayerColours(game, 2, lines, coloured, count);
    GX_LoadSubObjPalette(coloured, at, count * 2);
}
