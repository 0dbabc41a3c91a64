/*
 * Builds and runs the 2D side of the footprint board: button row, message box and yes/no panel on
 * the touch screen, player plates on the other. FootprintBoard_InitScreens makes the palette data,
 * backgrounds, windows, text and sprites in that order, then reads the hardware colours back into
 * the palette data. Later calls change tilemaps, windows, sprites and palette buffers, and
 * FootprintBoard_ScreensVBlank sends the queued part to VRAM. Flags such as spritesUp, windowsUp
 * and transfersUp record what was made, so the other functions can skip absent parts and
 * FootprintBoard_FreeScreens releases just what this screen owns.
 */
#include "game/plaza_footprint/footprint_screens.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_color.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/link/wireless_icon.h"
#include "game/plaza_footprint/footprint_stamp.h"
#include "game/system/files/archive.h"
#include "game/system/frame/game_log.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/font.h"
#include "game/system/text/text_sprite.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/touch_sub_window.h"
#include "game/system/window/window_frame.h"
#include "g2d_resource/g2d_records.h"
#include "gx/gx_load.h"
#include "gx/gx_vram.h"
#include "image_proxy/image_proxy.h"
#include "image_proxy/palette_proxy.h"
#include "image_proxy/vram_location.h"
#include "oam_manager/oam_manager.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 ARCHIVE = FOOTPRINT_BOARD_ARCHIVE;
constexpr u32 MESSAGE_ARCHIVE = 26;
constexpr u32 FONT_ARCHIVE = 14;
constexpr u32 FONT_PALETTE_MEMBER = 6;
constexpr u32 MAIN_SCREEN = 1;
constexpr u32 SUB_SCREEN = 2;
// The sprite set's sub-screen sprites stand this far below the main one's.
constexpr s32 SUB_SURFACE_Y = 192;

constexpr u32 LAYER_MESSAGE = 1;
constexpr u32 LAYER_FRAME = 2;
constexpr u32 LAYER_BACKDROP = 3;
constexpr u32 LAYER_NAMES = 5;
constexpr u32 LAYER_PLATES = 6;
constexpr u32 LAYER_TOP_BACKDROP = 7;

constexpr u8 FRAME_BASE_TILE = 1;
constexpr u8 FRAME_PALETTE = 14;
constexpr u8 MESSAGE_PALETTE = 13;
constexpr u16 MESSAGE_BASE_TILE = 147;
constexpr u8 NAME_PALETTE = 13;
// The low byte of a text colour set matches the colour its window is filled with: 15 for the
// message box, 0 for the names. Change one and the text gets boxes of another colour behind its
// letters.
constexpr u32 MESSAGE_COLOURS = 1u << 16 | 2u << 8 | 15u;
constexpr u32 NAME_COLOURS = 1u << 16 | 2u << 8 | 0u;
constexpr u32 VIP_NAME_COLOURS = 7u << 16 | 8u << 8 | 0u;
constexpr u32 EXIT_LABEL_COLOURS = 1u << 16 | 2u << 8 | 3u;
// The centre of the label. AddExitLabel subtracts half the width from x, while the 8 taken off y
// is already half of the two-tile height.
constexpr s32 EXIT_LABEL_X = 224;
constexpr s32 EXIT_LABEL_Y = 176 - 8;
constexpr u32 MESSAGE_LENGTH = 256;
constexpr u32 NAME_LENGTH = 64;

// Resource ids (one name space per resource kind).
constexpr s32 RES_BUTTONS = 10001;      // palette: fills, frames, sparkles
constexpr s32 RES_FOOTPRINTS = 10002;   // palette of the button footprints
constexpr s32 RES_EXIT_LABEL = 10003;   // palette of the exit label
constexpr s32 RES_BUTTON_CHARS = 10007; // chars of the fills and frames
constexpr s32 RES_BUTTON_CELLS = 10002;
// Each party button has its own character id, although LoadSprites fills them from the same
// member, so that LoadFootprint can give each button a different picture.
constexpr s32 RES_FOOTPRINT_CHARS = 10001; // + n
constexpr s32 RES_FOOTPRINT_CELLS = 10001;
constexpr s32 RES_SPARKLE_CHARS = 10008;
constexpr s32 RES_SPARKLE_CELLS = 10003;
// The next id, RES_TOP + 1, is the palette of the stamps shown on the plates.
constexpr s32 RES_TOP = 20001; // the marker's palette, chars, cells
constexpr s32 RES_TOP_STAMP_CHARS = 20010; // + slot
constexpr s32 RES_TOP_STAMP_CELLS = 20002;

struct PlatePlace {
    u8 plateX, plateY; // tiles, 14 x 4
    u8 nameX, nameY;   // tiles, 8 x 2
    u8 stampX, stampY; // pixels
    u8 markerX, markerY;
};
// Two columns 15 tiles apart and four rows 5 tiles apart, filled left to right and then down. Slot
// 3 is the right plate of the second row, with its plate at tile 17, 9. The stamp and marker
// pixels move by the same steps, 120 across and 40 down, so a moved plate needs all four pairs
// changed.
const PlatePlace kPlates[FOOTPRINT_PLAYERS_ON_PLATES] = {
    { 2, 4, 7, 5, 32, 48, 72, 48 },
    { 17, 4, 22, 5, 152, 48, 192, 48 },
    { 2, 9, 7, 10, 32, 88, 72, 88 },
    { 17, 9, 22, 10, 152, 88, 192, 88 },
    { 2, 14, 7, 15, 32, 128, 72, 128 },
    { 17, 14, 22, 15, 152, 128, 192, 128 },
    { 2, 19, 7, 20, 32, 168, 72, 168 },
    { 17, 19, 22, 20, 152, 168, 192, 168 },
};

const VramBankTemplate kBanks = { GX_VRAM_C, 0, GX_VRAM_H, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_A | GX_VRAM_B,
    GX_VRAM_F | GX_VRAM_G };
const BgGraphicsModes kModes = { 1, 0, 0, 1 };

const BgTextLayer kLayers[] = {
    { LAYER_MESSAGE, 0x800, BG_SCREEN_SIZE_32x32, 0, 2, 0 },
    { LAYER_FRAME, 0x800, BG_SCREEN_SIZE_32x32, 1, 4, 0 },
    { LAYER_BACKDROP, 0x800, BG_SCREEN_SIZE_32x32, 2, 4, 3 },
    { LAYER_NAMES, 0x800, BG_SCREEN_SIZE_32x32, 14, 0, 2 },
    { LAYER_PLATES, 0x800, BG_SCREEN_SIZE_32x32, 15, 0, 3 },
    { LAYER_TOP_BACKDROP, 0x800, BG_SCREEN_SIZE_32x32, 13, 0, 3 },
};

// An absent archive counts as size 0 and therefore fails like a member that is too short, with one
// log line for both. Callers skip the load on false, which leaves that part of the screen empty
// instead of stopping the board.
bool HasMember(u32 archive, u32 member, u32 minSize = 16)
{
    const u32 size = Archive_Exists(archive) ? Archive_GetMemberSizeById(archive, member) : 0;
    if (size < minSize) {
        GameLog_Print(GAME_LOG_GRAPHICS, "footprint board: archive %u member %u is missing or short (%u bytes); "
            "not drawn", archive, member, size);
        return false;
    }
    return true;
}

void LoadBgGraphics(FootprintScreens *s)
{
    PaletteData *pd = s->palette;
    if (HasMember(ARCHIVE, 19)) {
        PaletteData_LoadFromArchive(pd, ARCHIVE, 19, s->heapId, PALETTE_KIND_MAIN_BG, 448, 0);
    }
    // Tiles and tilemap are loaded as a pair, so the map is not shown pointing at tiles that never
    // arrived.
    if (HasMember(ARCHIVE, 18) && HasMember(ARCHIVE, 17)) {
        Graphics_LoadBgTiles(ARCHIVE, 18, s->bg, LAYER_FRAME, 0, 0, 0, s->heapId);
        Graphics_LoadBgTilemap(ARCHIVE, 17, s->bg, LAYER_FRAME, 0, 0, 0, s->heapId);
    }
    if (HasMember(ARCHIVE, 20)) {
        Graphics_LoadBgTilemap(ARCHIVE, 20, s->bg, LAYER_BACKDROP, 0, 0, 0, s->heapId);
    }
    // The top screen: board 0 takes its colours from the palette's second line.
    if (HasMember(ARCHIVE, 23)) {
        PaletteData_LoadFromArchive(pd, ARCHIVE, 23, s->heapId, PALETTE_KIND_SUB_BG, 0, 0);
        if (s->board == 0) {
            // The unfaded buffer is the source of later blends and the faded one holds their
            // result, so both need the same move. Sixteen colours of two bytes make the 32 bytes.
            u16 *unfaded = PaletteData_GetUnfadedBuffer(pd, PALETTE_KIND_SUB_BG);
            u16 *faded = PaletteData_GetFadedBuffer(pd, PALETTE_KIND_SUB_BG);
            if (unfaded != nullptr && faded != nullptr) {
                std::memmove(unfaded, unfaded + 16, 32);
                std::memmove(faded, faded + 16, 32);
            }
        }
    }
    // The name colours come from the font archive on board 0 and from member 25 on board 1. Either
    // way one line of 32 bytes lands at colour 13 * 16 = 208, the line that the name windows use.
    if (s->board == 0 ? HasMember(FONT_ARCHIVE, FONT_PALETTE_MEMBER) : HasMember(ARCHIVE, 25)) {
        PaletteData_LoadFromArchive(pd, s->board == 0 ? FONT_ARCHIVE : ARCHIVE,
            s->board == 0 ? FONT_PALETTE_MEMBER : 25, s->heapId, PALETTE_KIND_SUB_BG, 32, NAME_PALETTE * 16);
    }
    if (HasMember(ARCHIVE, 22) && HasMember(ARCHIVE, 21)) {
        Graphics_LoadBgTiles(ARCHIVE, 22, s->bg, LAYER_PLATES, 0, 0, 0, s->heapId);
        Graphics_LoadBgTilemap(ARCHIVE, 21, s->bg, LAYER_PLATES, 0, 0, 0, s->heapId);
    }
    // No plate shows until its slot is taken.
    if (const void *tilemap = Bg_GetTilemapBuffer(s->bg, LAYER_PLATES)) {
        std::memcpy(s->plates, tilemap, sizeof s->plates);
    }
    Bg_ClearTilemap(s->bg, LAYER_PLATES);
    if (HasMember(ARCHIVE, 24)) {
        Graphics_LoadBgTilemap(ARCHIVE, 24, s->bg, LAYER_TOP_BACKDROP, 0, 0, 0, s->heapId);
    }
    // The copies are only marked here and go out with Bg_RunScheduledUpdates in the vertical
    // blank.
    for (u32 layer : { LAYER_FRAME, LAYER_BACKDROP, LAYER_PLATES, LAYER_TOP_BACKDROP }) {
        Bg_ScheduleTilemapCopy(s->bg, layer);
    }
}

void AddWindows(FootprintScreens *s, u32 frameStyle)
{
    if (Archive_Exists(FONT_ARCHIVE) && HasMember(FONT_ARCHIVE, FONT_PALETTE_MEMBER)) {
        // This goes straight to the hardware palette, not through the palette data.
        // FootprintBoard_InitScreens reads the line back later; without that the first palette
        // transfer would overwrite it.
        Graphics_LoadPalette(FONT_ARCHIVE, FONT_PALETTE_MEMBER, GRAPHICS_PALETTE_MAIN_BG, MESSAGE_PALETTE * 32, 32,
            s->heapId);
    }
    // Remembered because showing and clearing a message draw or erase the frame only when its
    // graphics were loaded.
    s->frameUp = Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES) ? 1 : 0;
    if (s->frameUp != 0) {
        WindowFrame_LoadMessageBoxGraphics(s->bg, LAYER_MESSAGE, FRAME_BASE_TILE, FRAME_PALETTE,
            static_cast<u8>(frameStyle), s->heapId);
    }
    for (u32 n = 0; n < FOOTPRINT_PLAYERS_ON_PLATES; n++) {
        Window_Init(&s->windows[n]);
        // A name window of 8 by 2 tiles takes 16 tiles, hence the step of 16: slot 0 starts at
        // tile 512 and slot 7 at 624, ending at 639. A larger window needs a larger step, or
        // neighbouring names overwrite each other.
        Window_Add(s->bg, &s->windows[n], LAYER_NAMES, kPlates[n].nameX, kPlates[n].nameY, 8, 2, NAME_PALETTE,
            static_cast<u16>(512 + 16 * n));
        Window_FillColor(&s->windows[n], 0);
    }
    Window *message = &s->windows[FOOTPRINT_MESSAGE_WINDOW];
    Window_Init(message);
    Window_Add(s->bg, message, LAYER_MESSAGE, 2, 1, 27, 4, MESSAGE_PALETTE, MESSAGE_BASE_TILE);
    // Set after the last window is added, because FootprintBoard_FreeScreens removes the whole
    // array on the strength of this one flag.
    s->windowsUp = 1;
}

// Loads a palette with a cell bank and its animations, or none of them: the three members are
// checked before the first load. Cells and animations are stored under the same id, and AddSprite
// counts on that by using one id for both.
void LoadSet(FootprintScreens *s, u32 palette, u32 paletteCount, s32 paletteId, u32 cells, u32 anims, s32 cellId,
    u32 screen)
{
    if (!HasMember(ARCHIVE, palette) || !HasMember(ARCHIVE, cells) || !HasMember(ARCHIVE, anims)) {
        return;
    }
    SpriteSet_LoadPalette(&s->sprites, ARCHIVE, palette, 0, paletteCount, screen, paletteId);
    SpriteSet_LoadCellBank(&s->sprites, ARCHIVE, cells, 0, cellId);
    SpriteSet_LoadCellAnimBank(&s->sprites, ARCHIVE, anims, 0, cellId);
}

void LoadChars(FootprintScreens *s, u32 member, s32 id, u32 screen)
{
    if (HasMember(ARCHIVE, member)) {
        SpriteSet_LoadChars(&s->sprites, ARCHIVE, member, 0, screen, id);
    }
}

void LoadSprites(FootprintScreens *s)
{
    LoadSet(s, 3, 3, RES_BUTTONS, 5, 6, RES_BUTTON_CELLS, MAIN_SCREEN);
    LoadChars(s, 4, RES_BUTTON_CHARS, MAIN_SCREEN);
    // The same palette member is loaded a second time under another id, so that
    // FootprintBoard_SetUpButtons can paint this copy in one ink without touching the fills and
    // frames.
    LoadSet(s, 3, 1, RES_FOOTPRINTS, 15, 14, RES_FOOTPRINT_CELLS, MAIN_SCREEN);
    for (s32 n = 0; n < static_cast<s32>(FOOTPRINT_PARTY_STAMPS); n++) {
        // Repeated loads of one member reserve separate character space per button; the loaded
        // picture itself is replaced later by LoadFootprint.
        LoadChars(s, 16, RES_FOOTPRINT_CHARS + n, MAIN_SCREEN);
    }
    if (HasMember(ARCHIVE, 26)) {
        SpriteSet_LoadPalette(&s->sprites, ARCHIVE, 26, 0, 1, MAIN_SCREEN, RES_EXIT_LABEL);
    }
    // The sparkles get no palette of their own. FootprintBoard_AddSparkle draws them with the
    // first line of the button palette.
    if (HasMember(ARCHIVE, 1) && HasMember(ARCHIVE, 0)) {
        SpriteSet_LoadCellBank(&s->sprites, ARCHIVE, 1, 0, RES_SPARKLE_CELLS);
        SpriteSet_LoadCellAnimBank(&s->sprites, ARCHIVE, 0, 0, RES_SPARKLE_CELLS);
    }
    LoadChars(s, 2, RES_SPARKLE_CHARS, MAIN_SCREEN);
    LoadSet(s, 10, 1, RES_TOP, 8, 7, RES_TOP, SUB_SCREEN);
    LoadChars(s, 9, RES_TOP, SUB_SCREEN);
    // The plate stamps follow the same scheme as the buttons: one shared palette and cell bank,
    // and separate characters per slot.
    LoadSet(s, 10, 1, RES_TOP + 1, 12, 11, RES_TOP_STAMP_CELLS, SUB_SCREEN);
    for (s32 n = 0; n < static_cast<s32>(FOOTPRINT_PLAYERS_ON_PLATES); n++) {
        LoadChars(s, 13, RES_TOP_STAMP_CHARS + n, SUB_SCREEN);
    }
}

// Gives null when the sprite set is not up, and callers store the result as it is. Entries of the
// sprite array can therefore be null and are tested before use. The coordinates are pixels on the
// chosen screen, and an unused resource kind is marked SPRITE_RESOURCE_NONE.
Sprite *AddSprite(FootprintScreens *s, s32 x, s32 y, u32 animation, u32 priority, u32 palette, s32 chars,
    s32 paletteId, s32 cells, u32 screen)
{
    if (s->spritesUp == 0) {
        return nullptr;
    }
    SpriteSetTemplate t {};
    t.x = static_cast<s16>(x);
    t.y = static_cast<s16>(y); // the set places sub-screen sprites itself
    t.animation = static_cast<u16>(animation);
    t.priority = priority;
    t.palette = palette;
    t.vramType = screen;
    t.resourceIds[0] = chars;
    t.resourceIds[1] = paletteId;
    t.resourceIds[2] = cells;
    t.resourceIds[3] = cells;
    t.resourceIds[4] = SPRITE_RESOURCE_NONE;
    t.resourceIds[5] = SPRITE_RESOURCE_NONE;
    return SpriteSet_AddSprite(&s->sprites, &t);
}

// Creates the button sprites, the own marker and the plate stamps. Each button is three sprites at
// one spot, with animation n picking the fill and frame for its place, while the footprint on top
// differs by its characters.
void AddButtonSprites(FootprintScreens *s)
{
    for (u32 n = 0; n < FOOTPRINT_PARTY_STAMPS; n++) {
        // Buttons are 32 pixels wide and x is the centre, so button 2 stands at 80.
        // FootprintBoard_AddSparkle and FootprintBoard_PlaceFills repeat this formula and must
        // change with it.
        const s32 x = static_cast<s32>(32 * n + 16);
        s->sprite[FOOTPRINT_SPRITE_FILL + n] = AddSprite(s, x, 176, n, 53, 1, RES_BUTTON_CHARS, RES_BUTTONS,
            RES_BUTTON_CELLS, MAIN_SCREEN);
        s->sprite[FOOTPRINT_SPRITE_FRAME + n] = AddSprite(s, x, 176, n, 54, 2, RES_BUTTON_CHARS, RES_BUTTONS,
            RES_BUTTON_CELLS, MAIN_SCREEN);
        s->sprite[FOOTPRINT_SPRITE_FOOTPRINT + n] = AddSprite(s, x, 176, 0, 52, 0,
            RES_FOOTPRINT_CHARS + static_cast<s32>(n), RES_FOOTPRINTS, RES_FOOTPRINT_CELLS, MAIN_SCREEN);
        for (u32 k : { FOOTPRINT_SPRITE_FILL + n, FOOTPRINT_SPRITE_FRAME + n, FOOTPRINT_SPRITE_FOOTPRINT + n }) {
            if (s->sprite[k] != nullptr) {
                Sprite_UpdateAnimation(s->sprite[k], 4096);
            }
        }
    }
    if (Sprite *fill = s->sprite[FOOTPRINT_SPRITE_FILL]) {
        s->fillPalette = static_cast<u8>(
            PaletteProxy_GetVramLocation(Sprite_GetPaletteProxy(fill), VRAM_KIND_MAIN_OBJ) / 32 + 1);
    }
    s->sprite[FOOTPRINT_SPRITE_OWN_MARKER] = AddSprite(s, 0, 0, 0, 50, 0, RES_TOP, RES_TOP, RES_TOP, SUB_SCREEN);
    for (u32 n = 0; n < FOOTPRINT_PLAYERS_ON_PLATES; n++) {
        s->sprite[FOOTPRINT_SPRITE_LAST_STAMP + n] = AddSprite(s, kPlates[n].stampX, kPlates[n].stampY, 0, 51, 0,
            RES_TOP_STAMP_CHARS + static_cast<s32>(n), RES_TOP + 1, RES_TOP_STAMP_CELLS, SUB_SCREEN);
    }
    // The own marker and the plate stamps start hidden until a slot is given to them. The loop
    // relies on their indexes lying between the marker's and the first sparkle's.
    for (u32 k = FOOTPRINT_SPRITE_OWN_MARKER; k < FOOTPRINT_SPRITE_SPARKLE; k++) {
        if (s->sprite[k] != nullptr) {
            Sprite_SetDrawFlag(s->sprite[k], 0);
        }
    }
}

void InitSpriteSystem(FootprintScreens *s)
{
    // The transfer queue may already exist. It is then used as it is, and queueUp stays 0 so that
    // FootprintBoard_FreeScreens leaves it to its owner.
    if (!VramTransfer_Exists()) {
        VramTransfer_Init(64, s->heapId);
        s->queueUp = 1;
    }
    // The OAM, character and palette managers are made together, and only when neither transfer
    // manager exists yet. The single transfersUp flag later frees the three of them together.
    if (!CharTransfer_Exists() && !PlttTransfer_Exists()) {
        OamManager_ResetAll();
        GlobalOam_Init(0, 128, 0, 32, 0, 128, 0, 32, s->heapId);
        const CharTransferTemplate chars { 96, 0x10000, 0x4000, s->heapId };
        CharTransfer_Init(&chars, G2D_MAPPING_1D_128K, G2D_MAPPING_1D_32K);
        CharTransfer_ResetAll();
        PlttTransfer_Init(32, s->heapId);
        PlttTransfer_ResetAll();
        // The wireless icon's characters and colours.
        SpriteRenderer_ReserveObjCharTail(MAIN_SCREEN, G2D_MAPPING_1D_128K);
        SpriteRenderer_ReservePalettes14And15(MAIN_SCREEN);
        s->transfersUp = 1;
    }
    // The counts run in the order of the resource ids in AddSprite, characters first. LoadSprites
    // asks for three character sets plus one per party button and one per plate, so adding a set
    // there means checking the 17 here.
    const SpriteSetCounts counts { { 17, 6, 6, 6, 0, 0 } };
    s->spritesUp = SpriteSet_Init(&s->sprites, &counts, 128, s->heapId) ? 1 : 0;
}

// The main OBJ colour that belongs to palette line p, colour c.
u32 ObjColour(const FootprintScreens *s, u32 line, u32 colour)
{
    // Takes off the 1 that AddButtonSprites added. Callers test fillPalette for 0 beforehand,
    // since the subtraction would otherwise wrap round to a wrong colour.
    return (s->fillPalette - 1u + line) * 16 + colour;
}

// Writes one colour to the unfaded and the faded buffer, so that a later blend starts from the new
// colour and does not bring back the old one. The end index is exclusive.
void SetBothColours(FootprintScreens *s, u32 kind, u32 index, u16 colour)
{
    PaletteData_Fill(s->palette, kind, PALETTE_BOTH, colour, index, index + 1);
}

// Puts a record's footprint into the characters of one sprite. The picture arrives as four
// characters of 32 bytes, FootprintBoard_CharactersToSprite arranges them into a 128-byte image,
// and that is written straight to VRAM at the sprite's own offset. The colour is not handled here;
// callers set it through the palette.
void LoadFootprint(FootprintScreens *s, Sprite *sprite, const FootprintStampRecord *record, ArchiveHandle *board,
    ArchiveHandle *pictures, u32 scheduleFlag, u32 kind)
{
    if (sprite == nullptr) {
        return;
    }
    u8 characters[4 * FOOTPRINT_CHARACTER_BYTES];
    FootprintBoard_LoadPicture(record->kind, record->form, scheduleFlag, board, pictures, s->heapId, characters);
    const u8 *const quadrants[4] = { characters, characters + 32, characters + 64, characters + 96 };
    u8 image[128];
    FootprintBoard_CharactersToSprite(quadrants, image);
    // The kind must name the engine that the sprite was made for, as it selects both the offset
    // that is read and the VRAM that is written.
    const u32 offset = ImageProxy_GetVramLocation(Sprite_GetImageProxy(sprite), kind);
    if (kind == VRAM_KIND_MAIN_OBJ) {
        GX_LoadMainObjChar(image, offset, sizeof image);
    } else {
        GX_LoadSubObjChar(image, offset, sizeof image);
    }
}

// Message 1 in font 2 on a text sprite centred on the exit button.
void AddExitLabel(FootprintScreens *s)
{
    if (s->spritesUp == 0 || s->messages == nullptr || s->fontLoaded == 0 || !Archive_Exists(TEXT_SPRITE_ARCHIVE_ID)) {
        return;
    }
    PaletteProxy *palette = PlttTransfer_GetProxy(RES_EXIT_LABEL);
    // Kept in the screen state before the checks below, so that FootprintBoard_FreeScreens
    // releases the manager even when the label is given up.
    s->textSprites = TextSprite_NewManager(4, s->heapId);
    if (palette == nullptr || s->textSprites == nullptr) {
        return;
    }
    String *label = String_New(32, s->heapId);
    if (label == nullptr) {
        return;
    }
    MessageLoader_GetString(s->messages, 1, label);
    const s32 width = Font_GetStringWidth(2, label, 0);
    // Rounds the pixel width up to whole tiles: 43 pixels give (43 + 7) / 8 = 6 tiles, and the
    // label then starts at 224 - 24 = 200. An empty text still gets one tile, so the window is
    // never zero wide.
    const u8 tiles = static_cast<u8>(width > 0 ? (width + 7) / 8 : 1);
    Window window;
    Window_Init(&window);
    Window_AddOffscreen(s->bg, &window, tiles, 2, 0, 0);
    TextPrinter_AddWithColors(&window, 2, label, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, EXIT_LABEL_COLOURS, nullptr);
    CharTransferRange range {};
    const u32 size = TextSprite_GetCharSize(&window, MAIN_SCREEN, s->heapId);
    if (CharTransfer_AllocSpace(static_cast<s32>(size), true, MAIN_SCREEN, &range) != 0) {
        // The range is recorded at once, because the character space has to be returned even if
        // making the text sprite fails.
        s->exitCharsHeld = 1;
        s->exitChars = range;
        s->exitWidth = static_cast<u16>(tiles * 8);
        TextSpriteTemplate t {};
        t.manager = s->textSprites;
        t.window = &window;
        t.list = s->sprites.spriteList;
        t.paletteProxy = palette;
        t.charOffset = static_cast<u32>(range.offset);
        t.x = EXIT_LABEL_X - tiles * 4;
        t.y = EXIT_LABEL_Y;
        t.listPriority = 51;
        t.screen = MAIN_SCREEN;
        t.heapId = s->heapId;
        s->exitLabel = TextSprite_New(&t);
        if (s->exitLabel != nullptr) {
            TextSprite_SetDrawFlag(s->exitLabel, 1);
        }
    }
    // The window and the string serve only to build the label. The window is removed on both
    // outcomes of the allocation.
    Window_Remove(&window);
    String_Free(label);
}

// Shared guard of the plate functions: it rejects a slot outside kPlates and a screen that is not
// built or already freed.
bool PlateSlot(const FootprintScreens *s, u32 slot)
{
    return s->bg != nullptr && slot < FOOTPRINT_PLAYERS_ON_PLATES;
}

} // namespace

// Returns false only when the palette data or the background config cannot be made, and everything
// is released by then. Other failures leave a null pointer or a clear flag, and the board runs
// without that part.
bool FootprintBoard_InitScreens(FootprintScreens *s, u32 board, u32 frameStyle, u32 heapId)
{
    std::memset(s, 0, sizeof *s);
    s->heapId = heapId;
    s->board = static_cast<u8>(board);
    // 0xFF means that no printer is running. The zero left by the memset would read as a printer
    // id.
    s->printer = 0xFF;
    s->palette = PaletteData_New(heapId);
    s->bg = Bg_NewConfig(heapId);
    if (s->palette == nullptr || s->bg == nullptr) {
        FootprintBoard_FreeScreens(s);
        return false;
    }
    PaletteData_SetTransferAll(s->palette, 1);
    PaletteData_AllocBuffers(s->palette, PALETTE_KIND_MAIN_BG, 512, heapId);
    PaletteData_AllocBuffers(s->palette, PALETTE_KIND_SUB_BG, 512, heapId);
    PaletteData_AllocBuffers(s->palette, PALETTE_KIND_SUB_OBJ, 512, heapId);
    PaletteData_AllocBuffers(s->palette, PALETTE_KIND_MAIN_OBJ, 448, heapId);
    for (u32 kind = PALETTE_KIND_MAIN_BG; kind <= PALETTE_KIND_SUB_OBJ; kind++) {
        PaletteData_Fill(s->palette, kind, PALETTE_BOTH, 0, 0, kind == PALETTE_KIND_MAIN_OBJ ? 224 : 256);
    }
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    Bg_SetPriority(0, 2);
    for (const BgTextLayer &row : kLayers) {
        Bg_InitTextLayer(s->bg, row);
        Bg_ClearTilemap(s->bg, row.layer);
        Bg_SetOffset(s->bg, row.layer, BG_OP_SET_X, 0);
        Bg_SetOffset(s->bg, row.layer, BG_OP_SET_Y, 0);
    }
    // One empty tile of 32 bytes at the start of the layer's tiles, for the cleared tilemap to
    // show.
    Bg_ClearTilesRange(LAYER_NAMES, 32, 0, heapId);
    LoadBgGraphics(s);
    AddWindows(s, frameStyle);
    if (Archive_Exists(MESSAGE_ARCHIVE)) {
        s->messages = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, MESSAGE_ARCHIVE, FOOTPRINT_MESSAGE_BANK, heapId);
    }
    s->words = StringTemplate_NewEx(8, NAME_LENGTH, heapId);
    s->message = String_New(MESSAGE_LENGTH, heapId);
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_Load(2, heapId);
        s->fontLoaded = 1;
    }
    // Without the board's pictures there are no sprites to show.
    if (Archive_Exists(ARCHIVE)) {
        // The order matters: sprites need the loaded resources, and those need the sprite set. The
        // exit label comes last, as it uses the sprite list and its palette as well as the
        // messages and font 2 loaded above.
        InitSpriteSystem(s);
        LoadSprites(s);
        AddButtonSprites(s);
        AddExitLabel(s);
    }
    WirelessIcon_Show();
    s->yesNo = TouchSubWindow_New(heapId);
    // The hardware holds the frame, font and sprite colours; from now on the
    // palette data is what goes to VRAM.
    PaletteData_CopyFromHardware(s->palette, PALETTE_KIND_MAIN_OBJ, 0, 448);
    PaletteData_CopyFromHardware(s->palette, PALETTE_KIND_SUB_OBJ, 0, 512);
    PaletteData_CopyFromHardware(s->palette, PALETTE_KIND_MAIN_BG, MESSAGE_PALETTE * 16, 64);
    // The main engine (the 3D board) on the lower, touch screen.
    Display_SetTopEngine(0);
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 1);
    Display_ShowSubLayers(DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 1);
    Display_ShowMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ShowSubLayers(DISPLAY_LAYER_OBJ, 1);
    return true;
}

// Copes with a half-built screen, since each part is tested before it is released. Users go before
// what they use: the label before its characters and manager, sprites before the transfer
// managers, windows and tilemap buffers before the background config.
void FootprintBoard_FreeScreens(FootprintScreens *s)
{
    // The icon and the text settings are only reset when the backgrounds had been made.
    if (s->bg != nullptr) {
        WirelessIcon_Destroy();
        TextRender_SetCanSpeedUp(0);
        TextRender_SetAutoScroll(0);
        TextRender_SetTouchAdvance(0);
    }
    if (s->exitLabel != nullptr) {
        TextSprite_Delete(s->exitLabel);
    }
    if (s->exitCharsHeld != 0) {
        CharTransfer_FreeSpace(&s->exitChars);
    }
    if (s->textSprites != nullptr) {
        TextSprite_FreeManager(s->textSprites);
    }
    if (s->fontLoaded != 0) {
        Font_Unload(2);
    }
    if (s->yesNo != nullptr) {
        TouchSubWindow_Free(s->yesNo);
    }
    if (s->spritesUp != 0) {
        SpriteSet_Free(&s->sprites);
    }
    if (s->transfersUp != 0) {
        GlobalOam_Free();
        CharTransfer_Free();
        PlttTransfer_Free();
    }
    if (s->queueUp != 0) {
        VramTransfer_Free();
    }
    // A message may still be printing when the board closes. Its printer is stopped before the
    // window and the string it works with are released.
    if (s->printer != 0xFF && TextPrinter_IsActive(s->printer) != 0) {
        TextPrinter_Remove(s->printer);
    }
    if (s->windowsUp != 0) {
        for (Window &window : s->windows) {
            Window_Remove(&window);
        }
    }
    if (s->message != nullptr) {
        String_Free(s->message);
    }
    if (s->words != nullptr) {
        StringTemplate_Free(s->words);
    }
    if (s->messages != nullptr) {
        MessageLoader_Free(s->messages);
    }
    if (s->bg != nullptr) {
        for (u32 layer : { LAYER_TOP_BACKDROP, LAYER_NAMES, LAYER_PLATES, LAYER_BACKDROP, LAYER_FRAME,
                 LAYER_MESSAGE }) {
            Bg_FreeTilemapBuffer(s->bg, layer);
        }
        Heap_Free(s->bg);
    }
    if (s->palette != nullptr) {
        PaletteData_Free(s->palette);
    }
    // Clears the pointers and flags, so a second call finds nothing to release and the other
    // functions return early.
    std::memset(s, 0, sizeof *s);
    s->printer = 0xFF;
}

void FootprintBoard_ScreensFrame(FootprintScreens *s)
{
    if (s->spritesUp != 0) {
        SpriteList_Update(s->sprites.spriteList);
    }
}

// Sends to the hardware what the frame has prepared: queued transfers, sprite attributes, palettes
// and marked tilemaps. A null bg means that the screens are not up.
void FootprintBoard_ScreensVBlank(FootprintScreens *s)
{
    if (s->bg == nullptr) {
        return;
    }
    VramTransfer_RunAll();
    GlobalOam_ApplyAll();
    PaletteData_TransferToVram(s->palette);
    Bg_RunScheduledUpdates(s->bg);
}

// Dresses the button row for the party. A record with a valid kind gets its footprint picture and
// its two button colours; for any other the sprites are hidden and the button is overdrawn in the
// frame layer.
void FootprintBoard_SetUpButtons(FootprintScreens *s, const FootprintStampRecord *party, u32 selected,
    ArchiveHandle *boardArchive, ArchiveHandle *pictureArchive, u32 scheduleFlag)
{
    if (s->bg == nullptr) {
        return;
    }
    // All the button footprints in one colour: black on board 0, white on 1.
    const u16 ink = s->board == 0 ? 0x0000 : 0x7FFF;
    if (s->spritesUp != 0 && s->sprite[FOOTPRINT_SPRITE_FOOTPRINT] != nullptr) {
        // Byte location to palette line, as for the fills. The whole line of 16 colours takes the
        // ink, so a footprint shows as a flat shape whatever colour numbers its picture uses.
        const u32 line = PaletteProxy_GetVramLocation(Sprite_GetPaletteProxy(s->sprite[FOOTPRINT_SPRITE_FOOTPRINT]),
                             VRAM_KIND_MAIN_OBJ) / 32;
        PaletteData_Fill(s->palette, PALETTE_KIND_MAIN_OBJ, PALETTE_BOTH, ink, line * 16, line * 16 + 16);
    }
    for (u32 n = 0; n < FOOTPRINT_PARTY_STAMPS; n++) {
        const FootprintStampRecord &record = party[n];
        if (record.kind >= 1 && record.kind <= FOOTPRINT_KIND_LAST) {
            LoadFootprint(s, s->sprite[FOOTPRINT_SPRITE_FOOTPRINT + n], &record, boardArchive, pictureArchive,
                scheduleFlag, VRAM_KIND_MAIN_OBJ);
            if (s->fillPalette != 0) {
                u16 dark = 0;
                // The frame colour is the stamp colour taken 12 sixteenths of the way to black,
                // which keeps about a quarter of its brightness.
                Palette_BlendColors(&record.colour, &dark, 1, 12, 0x0000);
                SetBothColours(s, PALETTE_KIND_MAIN_OBJ, ObjColour(s, 1, 1 + n), record.colour);
                SetBothColours(s, PALETTE_KIND_MAIN_OBJ, ObjColour(s, 2, 1 + n), dark);
            }
            continue;
        }
        for (u32 k : { FOOTPRINT_SPRITE_FILL + n, FOOTPRINT_SPRITE_FRAME + n, FOOTPRINT_SPRITE_FOOTPRINT + n }) {
            if (s->sprite[k] != nullptr) {
                Sprite_SetDrawFlag(s->sprite[k], 0);
            }
        }
            // One tile number for each of the four rows of an empty button, with the middle rows
            // alike. Button 2 covers columns 8 to 11 of rows 20 to 23, the 32 by 32 pixels around
            // its sprites at 80, 176.
            const u16 rows[4] = { 21, 53, 53, 85 };
        for (u32 r = 0; r < 4; r++) {
            Bg_FillTilemapRect(s->bg, LAYER_FRAME, rows[r], static_cast<u8>(4 * n), static_cast<u8>(20 + r), 4, 1, 0);
        }
    }
    // Comes after the colours are set, because the highlight is worked out from the unfaded
    // buffer.
    FootprintBoard_HighlightButton(s, selected);
    Bg_ScheduleTilemapCopy(s->bg, LAYER_FRAME);
}

// Darkens the fill of the selected button. An n out of range returns before the reset, so the
// earlier highlight then stays.
void FootprintBoard_HighlightButton(FootprintScreens *s, u32 n)
{
    if (s->palette == nullptr || s->fillPalette == 0 || n >= FOOTPRINT_PARTY_STAMPS) {
        return;
    }
    u16 *unfaded = PaletteData_GetUnfadedBuffer(s->palette, PALETTE_KIND_MAIN_OBJ);
    u16 *faded = PaletteData_GetFadedBuffer(s->palette, PALETTE_KIND_MAIN_OBJ);
    const u32 first = ObjColour(s, 1, 1);
    // The buffer holds 224 colours, and the run of button colours must end inside it.
    if (unfaded == nullptr || faded == nullptr || first + FOOTPRINT_PARTY_STAMPS > 224) {
        return;
    }
    // Resets the whole run from the unfaded colours before darkening one, so the previous
    // selection need not be remembered. The unfaded buffer is not changed, and repeated calls do
    // not darken a button further.
    std::memcpy(faded + first, unfaded + first, FOOTPRINT_PARTY_STAMPS * 2);
    // Six sixteenths towards black: a channel at 31 drops to about 19.
    Palette_BlendColors(unfaded + first + n, faded + first + n, 1, 6, 0x0000);
}

// Starts a sparkle on button n in the first free slot. Returns 0 when n is out of range, the slots
// are full or the sprite cannot be made; a failed slot stays null and can be tried again.
u32 FootprintBoard_AddSparkle(FootprintScreens *s, u32 n)
{
    if (n >= FOOTPRINT_PARTY_STAMPS) {
        return 0;
    }
    for (u32 k = FOOTPRINT_SPRITE_SPARKLE; k < FOOTPRINT_SPRITE_SPARKLE + FOOTPRINT_SPARKLES; k++) {
        if (s->sprite[k] == nullptr) {
            s->sprite[k] = AddSprite(s, static_cast<s32>(32 * n + 16), 176, 0, 50, 0, RES_SPARKLE_CHARS, RES_BUTTONS,
                RES_SPARKLE_CELLS, MAIN_SCREEN);
            return s->sprite[k] != nullptr ? 1 : 0;
        }
    }
    return 0;
}

// Advances each running sparkle by 4096, one animation frame, and removes it once its animation
// has ended. Nulling the entry is what frees the slot for FootprintBoard_AddSparkle and lowers the
// count.
void FootprintBoard_UpdateSparkles(FootprintScreens *s)
{
    for (u32 k = FOOTPRINT_SPRITE_SPARKLE; k < FOOTPRINT_SPRITE_SPARKLE + FOOTPRINT_SPARKLES; k++) {
        if (s->sprite[k] == nullptr) {
            continue;
        }
        if (Sprite_IsAnimating(s->sprite[k])) {
            Sprite_UpdateAnimation(s->sprite[k], 4096);
        } else {
            Sprite_Remove(s->sprite[k]);
            s->sprite[k] = nullptr;
        }
    }
}

u32 FootprintBoard_CountSparkles(const FootprintScreens *s)
{
    u32 count = 0;
    for (u32 k = FOOTPRINT_SPRITE_SPARKLE; k < FOOTPRINT_SPRITE_SPARKLE + FOOTPRINT_SPARKLES; k++) {
        count += s->sprite[k] != nullptr ? 1 : 0;
    }
    return count;
}

// Moves just the fills to a new height; frames and footprints stay. y is in pixels and positions
// hold 4096 units per pixel, so button 1 goes to x = 48 * 4096.
void FootprintBoard_PlaceFills(FootprintScreens *s, s32 y)
{
    for (u32 n = 0; n < FOOTPRINT_PARTY_STAMPS; n++) {
        if (Sprite *fill = s->sprite[FOOTPRINT_SPRITE_FILL + n]) {
            const FixedVec3 position { static_cast<s32>(32 * n + 16) * 4096, y * 4096, 0 };
            Sprite_SetPosition(fill, &position);
        }
    }
}

void FootprintBoard_DimExit(FootprintScreens *s, bool dim)
{
    if (s->palette == nullptr) {
        return;
    }
    // A fraction of 8 goes halfway to black, and 0 gives the plain colours back, so the same two
    // blends serve for dimming and restoring.
    const u32 fraction = dim ? 8 : 0;
    PaletteData_Blend(s->palette, PALETTE_KIND_MAIN_BG, 9, 1, fraction, 0x0000);
    // The proxy is looked up only while the sprites and the palette manager exist, as this can be
    // called on a board without its pictures.
    const PaletteProxy *label = s->spritesUp != 0 && PlttTransfer_Exists() ? PlttTransfer_GetProxy(RES_EXIT_LABEL)
                                                                          : nullptr;
    if (label != nullptr) {
        const u32 line = PaletteProxy_GetVramLocation(label, VRAM_KIND_MAIN_OBJ) / 32;
        if (line < 14) {
            PaletteData_Blend(s->palette, PALETTE_KIND_MAIN_OBJ, line * 16, 16, fraction, 0x0000);
        }
    }
}

// Replaces the text in the message box and leaves the new printer running. Without a message bank
// the box is shown empty and no printer is started.
void FootprintBoard_ShowMessage(FootprintScreens *s, u32 message, u32 textDelay)
{
    if (s->windowsUp == 0) {
        return;
    }
    Window *window = &s->windows[FOOTPRINT_MESSAGE_WINDOW];
    // The old printer must stop before its window is refilled and its string reused, or it would
    // go on writing the previous text into the new message.
    if (s->printer != 0xFF && TextPrinter_IsActive(s->printer) != 0) {
        TextPrinter_Remove(s->printer);
    }
    s->printer = 0xFF;
    Window_FillColor(window, 15);
    if (s->frameUp != 0) {
        WindowFrame_DrawMessageBox(window, 0, FRAME_BASE_TILE, FRAME_PALETTE);
    }
    String_Clear(s->message);
    if (s->messages != nullptr) {
        MessageLoader_GetString(s->messages, message, s->message);
        s->printer = TextPrinter_AddWithColors(window, 1, s->message, 0, 0, textDelay, MESSAGE_COLOURS, nullptr);
    }
    Window_ScheduleCopyToVram(window);
}

// Having no printer counts as printed, so a caller waiting for the text does not wait forever when
// no message could be started.
u32 FootprintBoard_IsMessagePrinted(const FootprintScreens *s)
{
    return s->printer == 0xFF || TextPrinter_IsActive(s->printer) == 0 ? 1 : 0;
}

// Stops a running printer first, for otherwise it could draw into the box after it has been
// erased.
void FootprintBoard_ClearMessage(FootprintScreens *s)
{
    if (s->windowsUp == 0) {
        return;
    }
    if (s->printer != 0xFF && TextPrinter_IsActive(s->printer) != 0) {
        TextPrinter_Remove(s->printer);
    }
    s->printer = 0xFF;
    if (s->frameUp != 0) {
        WindowFrame_ClearMessageBox(&s->windows[FOOTPRINT_MESSAGE_WINDOW], 0);
    }
    Window_ClearAndScheduleCopy(&s->windows[FOOTPRINT_MESSAGE_WINDOW]);
}

// Opens the yes/no choice; a call while it is open changes nothing. If the panel cannot be shown,
// yesNoPlain makes FootprintBoard_ProcessYesNo read the touch areas directly, so the choice can
// still be answered.
void FootprintBoard_StartYesNo(FootprintScreens *s)
{
    if (s->yesNoShown != 0) {
        return;
    }
    s->yesNoShown = 1;
    if (s->yesNo == nullptr || s->bg == nullptr || !HasMember(TOUCH_SUB_WINDOW_ARCHIVE_ID, 0)) {
        s->yesNoPlain = 1;
        return;
    }
    s->yesNoPlain = 0;
    // The last two numbers are tiles: 25, 6 is pixel 200, 48, the corner where the plain touch
    // areas begin. Move both together.
    const TouchSubWindowTemplate place { s->bg, LAYER_MESSAGE, 31, 11, 25, 6 };
    TouchSubWindow_Start(s->yesNo, &place);
}

// Gives 0 while nothing is chosen, 1 for the first button and 2 for the second. The choice stays
// open after an answer until FootprintBoard_StopYesNo is called.
u32 FootprintBoard_ProcessYesNo(FootprintScreens *s)
{
    if (s->yesNoShown == 0) {
        return 0;
    }
    if (s->yesNoPlain != 0) {
        // Without the panel's pictures its two buttons still answer, at once.
        const SystemInput *input = Input_GetState();
        // Only a new touch counts, so a stylus already held down when the question opens does not
        // answer it.
        if (input == nullptr || input->touchNew == 0 || input->touchX < 200 || input->touchX >= 248) {
            return 0;
        }
        // The upper button covers y 48 to 79 and the lower 88 to 119, with the gap between giving
        // 0. A touch at 210, 100 returns 2.
        return input->touchY >= 48 && input->touchY < 80 ? 1 : input->touchY >= 88 && input->touchY < 120 ? 2 : 0;
    }
    // The panel writes its colours to the hardware (palettes 11 and 12).
    PaletteData_CopyFromHardware(s->palette, PALETTE_KIND_MAIN_BG, 176, 64);
    const u32 result = TouchSubWindow_Process(s->yesNo);
    return result == TOUCH_SUB_WINDOW_CHOSE_0 ? 1 : result == TOUCH_SUB_WINDOW_CHOSE_1 ? 2 : 0;
}

// The panel is stopped only if it was really started; the plain form has nothing to close.
// Clearing yesNoShown allows the question to be opened again.
void FootprintBoard_StopYesNo(FootprintScreens *s)
{
    if (s->yesNo != nullptr && s->yesNoShown != 0 && s->yesNoPlain == 0) {
        TouchSubWindow_Stop(s->yesNo);
    }
    s->yesNoShown = 0;
}

// Puts one plate back by copying its 14 by 4 tiles from the saved tilemap into the live one. The
// other plates are left as they are.
void FootprintBoard_ShowPlate(FootprintScreens *s, u32 slot)
{
    if (!PlateSlot(s, slot)) {
        return;
    }
    auto *tilemap = static_cast<u16 *>(Bg_GetTilemapBuffer(s->bg, LAYER_PLATES));
    if (tilemap != nullptr) {
        for (u32 row = 0; row < 4; row++) {
            // The index counts entries in a map 32 tiles wide, and it is the same in both maps.
            // Slot 3, row 1 gives (9 + 1) * 32 + 17 = 337; 14 entries of two bytes are copied from
            // there.
            const u32 at = (kPlates[slot].plateY + row) * 32u + kPlates[slot].plateX;
            std::memcpy(tilemap + at, s->plates + at, 14 * 2);
        }
    }
    Bg_ScheduleTilemapCopy(s->bg, LAYER_PLATES);
}

void FootprintBoard_HidePlate(FootprintScreens *s, u32 slot)
{
    if (!PlateSlot(s, slot)) {
        return;
    }
    Bg_FillTilemapRect(s->bg, LAYER_PLATES, 0, kPlates[slot].plateX, kPlates[slot].plateY, 14, 4,
        BG_FILL_KEEP_PALETTE);
    Bg_ScheduleTilemapCopy(s->bg, LAYER_PLATES);
    // A null record only hides the stamp sprite, so the null archives passed with it are not used.
    // The name is not erased here; FootprintBoard_ClearPlateName does that.
    FootprintBoard_ShowLastStamp(s, slot, nullptr, nullptr, nullptr, 0);
}

// Prints a player's name in the window of the slot, in other colours for a VIP. A null name leaves
// the window blank, which also removes an earlier name.
void FootprintBoard_PrintPlateName(FootprintScreens *s, u32 slot, const String *name, bool vip)
{
    if (!PlateSlot(s, slot) || s->windowsUp == 0) {
        return;
    }
    // The name windows come first in the array, so the slot is also the window index.
    Window *window = &s->windows[slot];
    Window_FillColor(window, 0);
    if (name != nullptr && s->words != nullptr) {
        StringTemplate_SetStringWithAttributes(s->words, 0, name, 0, 1, 0);
        String *line = String_New(NAME_LENGTH, s->heapId);
        String *raw = String_New(NAME_LENGTH, s->heapId);
        if (line != nullptr && raw != nullptr) {
            // Message 0 is the pattern into which the name goes as word 0. Without the message
            // bank the name is printed as it stands.
            if (s->messages != nullptr) {
                MessageLoader_GetString(s->messages, 0, raw);
                StringTemplate_Format(s->words, line, raw);
            } else {
                String_Copy(line, name);
            }
            TextPrinter_AddWithColors(window, 0, line, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY,
                vip ? VIP_NAME_COLOURS : NAME_COLOURS, nullptr);
        }
        // Either string may have failed on its own, so each is tested before it is freed.
        if (line != nullptr) {
            String_Free(line);
        }
        if (raw != nullptr) {
            String_Free(raw);
        }
    }
    Window_PutAndCopy(window);
}

void FootprintBoard_ClearPlateName(FootprintScreens *s, u32 slot)
{
    if (PlateSlot(s, slot) && s->windowsUp != 0) {
        Window_ClearAndCopyToVram(&s->windows[slot]);
    }
}

// Shows the last stamp of a player on the plate, or hides it when the record is null. The picture
// is loaded before the sprite is made visible, so the previous one does not appear in its place.
void FootprintBoard_ShowLastStamp(FootprintScreens *s, u32 slot, const FootprintStampRecord *record,
    ArchiveHandle *boardArchive, ArchiveHandle *pictureArchive, u32 scheduleFlag)
{
    if (!PlateSlot(s, slot)) {
        return;
    }
    Sprite *sprite = s->sprite[FOOTPRINT_SPRITE_LAST_STAMP + slot];
    if (record == nullptr) {
        if (sprite != nullptr) {
            Sprite_SetDrawFlag(sprite, 0);
        }
        return;
    }
    if (sprite != nullptr) {
        LoadFootprint(s, sprite, record, boardArchive, pictureArchive, scheduleFlag, VRAM_KIND_SUB_OBJ);
        Sprite_SetDrawFlag(sprite, 1);
    }
    SetBothColours(s, PALETTE_KIND_SUB_BG, 33 + slot, record->colour);
}

void FootprintBoard_PlaceOwnMarker(FootprintScreens *s, u32 slot)
{
    Sprite *marker = s->sprite[FOOTPRINT_SPRITE_OWN_MARKER];
    if (!PlateSlot(s, slot) || marker == nullptr) {
        return;
    }
    // Sprite_SetPosition takes the position on the common surface, so the sub-screen offset is
    // added here, unlike in AddSprite. Slot 2 gives y = 88 + 192 = 280 pixels, scaled by 4096.
    const FixedVec3 position { kPlates[slot].markerX * 4096, (kPlates[slot].markerY + SUB_SURFACE_Y) * 4096, 0 };
    Sprite_SetPosition(marker, &position);
    Sprite_SetDrawFlag(marker, 1);
}
