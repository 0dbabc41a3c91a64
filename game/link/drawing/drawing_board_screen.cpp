// What the drawing board shows: archive 78's backgrounds on both screens,
// the canvas window, the message box with bank 425's texts, the touch
// yes/no panel, the buttons, pen cursors and name plates as sprites, and
// the members' names on the upper screen.
#include "fs/fs_file.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/drawing/drawing_board.h"
#include "game/link/link_apps.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/touch_sub_window.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_display.h"
#include "gx/gx_load.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kHeap = DRAWING_BOARD_HEAP;
constexpr u32 kArchive = DRAWING_BOARD_ARCHIVE;
constexpr u32 kMessageLayer = 0;
constexpr u32 kCanvasLayer = 1;
constexpr u32 kBackLayer = 2;
// Layer numbers from 4 up belong to the sub engine: 4 is its BG0 and 5 its BG1, the two sub layers
// Setup switches on.
constexpr u32 kNamesLayer = 4;
constexpr u32 kSubBackLayer = 5;
// Tiles on the message layer are shared out by hand: this frame may use 1 to 30, the standard
// frame 31 to 39, the message window 40 to 147 (27 x 4 tiles), and the yes/no panel starts at 180.
// Moving one start means checking its neighbours.
constexpr u16 kMessageFrameTile = 1;
constexpr u8 kMessageFramePalette = 10;
constexpr u16 kStandardFrameTile = 31;
constexpr u8 kStandardFramePalette = 11;
constexpr u8 kTextPalette = 13;
constexpr u32 kNameLength = 8;
constexpr u32 kLabelLength = 10;
constexpr u32 kMessageLength = 80;
// The low byte is the background behind the letters. Here it is 15, the colour Print fills the box
// with; the label uses 0, which matches its own fill.
constexpr u32 kMessageColours = 1u << 16 | 2u << 8 | 15u;
constexpr u32 kLabelColours = 7u << 16 | 1u << 8 | 0u;
constexpr u32 kOwnNameColours = 3u << 16 | 4u << 8 | 15u;
constexpr u32 kNameColours = 14u << 16 | 13u << 8 | 15u;
constexpr u32 kMessageSpeed = 1;
constexpr s32 kDrawSet = 0;
constexpr s32 kMembersSet = 1;
constexpr u32 kChars = 6;
// Member 0 serves twice: LoadGraphics puts it in the main background palettes, and both sprite
// sets load it again as sprite colours.
constexpr u32 kPalettes = 0;
constexpr u32 kCells = 7;
constexpr u32 kAnims = 8;
constexpr u32 kDrawPalettes = 7;
constexpr u32 kMembersPalettes = 3;
constexpr u32 kGlowColour = 12;
constexpr s32 kDarken = -6;

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_B, 0, GX_VRAM_I, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };
const SpriteRenderingTemplate kRendering { { 0, 126, 0, 32, 0, 126, 0, 32 } };
const SpriteCharTemplate kCharTemplate { 20, 0x20000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
// Two of each resource, one for kDrawSet and one for kMembersSet, and no multi-cell data. A third
// set needs larger numbers here.
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 2, 2, 2, 2, 0, 0 };

// One background layer's place in VRAM. Map bases count in steps of 2 KB and tile bases in steps
// of 16 KB, so on one engine no map may fall inside another layer's tiles.
struct LayerPlace {
    u8 layer;
    u8 screenBase;
    u8 charBase;
    u8 priority;
    u8 cleared;
};
// Layers with cleared set to 0 get a tilemap from the archive; the others start blank and are
// filled by windows. Setup and Teardown both walk this table, so a layer added here is also freed.
constexpr LayerPlace kLayers[] = {
    { kMessageLayer, 30, 4, 0, 1 },
    { kCanvasLayer, 31, 0, 1, 1 },
    { kBackLayer, 27, 2, 2, 0 },
    { kNamesLayer, 31, 0, 0, 1 },
    { kSubBackLayer, 30, 2, 1, 0 },
};

struct ButtonPlace {
    s16 x;
    s16 y;
    u16 animation;
};
// Indexed by button number, so the order must follow the button constants. The first eight stand
// 24 pixels apart along the bottom, the quit button is the ninth, and the last three sit near the
// top edge.
constexpr ButtonPlace kButtonPlaces[DRAWING_BUTTONS] = { { 13, 171, 6 }, { 37, 171, 7 }, { 61, 171, 9 },
    { 85, 171, 11 }, { 109, 171, 13 }, { 133, 171, 15 }, { 157, 171, 17 }, { 181, 171, 19 },
    { 225, 171, DRAWING_QUIT_NORMAL }, { 20, 9, 29 }, { 36, 9, 32 }, { 52, 9, 33 } };
constexpr s16 kPlateX = 24;
// The upper screen begins at y 256 in sprite coordinates, so 288 is its pixel row 32. Plate n is
// centred on row 32 + 32n, the middle of name window n, which covers rows 24 + 32n to 39 + 32n.
constexpr s16 kPlateY = 288;
constexpr s16 kPlatePitch = 32;
constexpr s16 kCursorX = 24;
constexpr s16 kCursorPitch = 40;
constexpr s16 kCursorY = 64;

// The archive is tested first, so the count and size are asked only of one that exists. Members
// under 8 bytes count as unreadable, which also gives Compression a byte to read.
bool Readable(u32 archive, u32 member)
{
    return Archive_Exists(archive) && member < Archive_GetMemberCountById(archive)
        && Archive_GetMemberSizeById(archive, member) >= 8;
}

// Peeks at the first byte only: 0x10 is the type byte of the platform's LZ77 format. Call it after
// Readable has accepted the member.
int Compression(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

// Tiles and tilemap are checked separately, so a missing member leaves that half unloaded and
// setup goes on.
void LoadLayer(BgConfig *config, u32 layer, u32 tiles, u32 tilemap)
{
    if (Readable(kArchive, tiles)) {
        Graphics_LoadBgTiles(kArchive, tiles, config, layer, 0, 0, Compression(tiles), kHeap);
    }
    if (Readable(kArchive, tilemap)) {
        Graphics_LoadBgTilemap(kArchive, tilemap, config, layer, 0, 0, Compression(tilemap), kHeap);
    }
}

// Must run before AddWindows and DrawNames: both draw text only once fontPalette is set here.
void LoadGraphics(DrawingBoardApp *app)
{
    BgConfig *config = app->screen.bgConfig;
    if (Readable(kArchive, 0)) {
        // 64 bytes are two palettes of 16 colours, so slots 0 and 1 are filled and the frame and
        // text palettes at 10, 11 and 13 stay clear of them.
        Graphics_LoadPalette(kArchive, 0, GRAPHICS_PALETTE_MAIN_BG, 0, 64, kHeap);
    }
    if (Readable(kArchive, 1)) {
        Graphics_LoadPalette(kArchive, 1, GRAPHICS_PALETTE_SUB_BG, 0, 64, kHeap);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        // The offset is in bytes, 32 to a palette: slot 13 starts at 416.
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kTextPalette * 32, kHeap);
        Font_LoadPaletteA(GRAPHICS_PALETTE_SUB_BG, kTextPalette * 32, kHeap);
        app->screen.fontPalette = 1;
    }
    LoadLayer(config, kBackLayer, 2, 4);
    LoadLayer(config, kSubBackLayer, 3, 5);
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        const Options *options
            = app->args != nullptr ? static_cast<const Options *>(app->args->options) : nullptr;
        // Without arguments or options the message box falls back to frame style 0.
        const u8 style = options != nullptr ? static_cast<u8>(Options_GetFrame(options)) : 0;
        WindowFrame_LoadMessageBoxGraphics(config, kMessageLayer, kMessageFrameTile, kMessageFramePalette, style, kHeap);
        WindowFrame_LoadGraphics(config, kMessageLayer, kStandardFrameTile, kStandardFramePalette, 0, kHeap);
    }
}

// All or nothing: if one file or member is absent, MakeSprites creates no sprite system, and the
// functions that use sprites do nothing when they find null pointers.
bool SpritesReadable()
{
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        return false;
    }
    for (u32 member : { kChars, kPalettes, kCells, kAnims }) {
        if (!Readable(kArchive, member)) {
            return false;
        }
    }
    return true;
}

// Frees in reverse order of creation: handles, then their manager, then the system that owns both.
// MakeSprites also calls it when setup fails halfway, so the manager may still be null; clearing
// each pointer makes a second call harmless.
void FreeSprites(DrawingBoardScreen &screen)
{
    if (screen.spriteSystem == nullptr) {
        return;
    }
    auto drop = [](SpriteHandle *&handle) {
        if (handle != nullptr) {
            SpriteHandle_Delete(handle);
            handle = nullptr;
        }
    };
    for (SpriteHandle *&handle : screen.cursors) {
        drop(handle);
    }
    for (SpriteHandle *&handle : screen.plates) {
        drop(handle);
    }
    for (SpriteHandle *&handle : screen.buttons) {
        drop(handle);
    }
    if (screen.drawManager != nullptr) {
        SpriteSystem_FreeManager(screen.spriteSystem, screen.drawManager);
        screen.drawManager = nullptr;
    }
    SpriteSystem_Free(screen.spriteSystem);
    screen.spriteSystem = nullptr;
}

// Loads the same four members under the resource id given by set, for one screen; AddSprite later
// names that id. The chain stops at the first failure. The palette loader returns an index, so 0
// is a success and only a negative value fails.
bool LoadSpriteSet(SpriteSystem *system, SpriteManager *manager, s32 set, u32 palettes, s32 screen)
{
    return SpriteSystem_LoadChars(system, manager, kArchive, kChars, Compression(kChars), screen, set)
        && SpriteSystem_LoadPalette(system, manager, kArchive, kPalettes, Compression(kPalettes), palettes, screen, set)
        >= 0
        && SpriteSystem_LoadCellBank(system, manager, kArchive, kCells, Compression(kCells), set)
        && SpriteSystem_LoadCellAnimBank(system, manager, kArchive, kAnims, Compression(kAnims), set);
}

// Returns null on failure, and callers must allow for that. The set number becomes the id of each
// resource, except the two multi-cell ones, which are -1 because no such data is loaded.
SpriteHandle *AddSprite(DrawingBoardScreen &screen, s16 x, s16 y, u32 animation, s32 set, s32 where,
    s32 bgPriority = 0)
{
    SpriteHandleTemplate t {};
    t.bgPriority = bgPriority;
    t.x = x;
    t.y = y;
    t.sequence = static_cast<u16>(animation);
    t.screen = where;
    for (s32 &id : t.resourceIds) {
        id = set;
    }
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    SpriteHandle *handle = SpriteSystem_AddSprite(screen.spriteSystem, screen.drawManager, &t);
    // A handle can come back without a sprite inside; it is deleted so that callers need only test
    // for null.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    if (handle != nullptr) {
        // The template moves a sub-screen sprite by the sprite system's own
        // screen offset; the members screen lies 256 pixels down here.
        SpriteHandle_SetPositionFx(handle, x * FX_ONE, y * FX_ONE);
        SpriteHandle_SetAutoAnimate(handle, 1);
        // An animation number past the end of the bank is not set, so the sprite keeps what it was
        // created with.
        if (animation < SpriteHandle_GetAnimationCount(handle)) {
            SpriteHandle_SetAnimation(handle, animation);
        }
    }
    return handle;
}

// The steps build on each other: system, renderer, manager, sprite list, resource tables, then the
// two sets. A failure after the system exists undoes all of it.
void MakeSprites(DrawingBoardApp *app)
{
    DrawingBoardScreen &screen = app->screen;
    if (!SpritesReadable()) {
        return;
    }
    screen.spriteSystem = SpriteSystem_New(kHeap);
    if (screen.spriteSystem == nullptr) {
        return;
    }
    SpriteSystem_InitRendering(screen.spriteSystem, &kRendering, &kCharTemplate, 20);
    screen.drawManager = SpriteSystem_NewManager(screen.spriteSystem);
    SpriteSystem *system = screen.spriteSystem;
    SpriteManager *manager = screen.drawManager;
    if (manager == nullptr || SpriteSystem_InitSpriteList(system, manager, 53) == 0
        || !SpriteSystem_InitResources(system, manager, kCapacities)
        || !LoadSpriteSet(system, manager, kDrawSet, kDrawPalettes, SPRITE_SCREEN_MAIN)
        || !LoadSpriteSet(system, manager, kMembersSet, kMembersPalettes, SPRITE_SCREEN_SUB)) {
        FreeSprites(screen);
        return;
    }
    // Fixed point with 4096 to the pixel: the sub screen's sprite area starts 256 pixels down,
    // which is what kPlateY counts on.
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(system), 0, 256 * 4096);
    for (u32 n = 0; n < DRAWING_BOARD_PLAYERS; n++) {
        screen.cursors[n] = AddSprite(screen, static_cast<s16>(kCursorX + kCursorPitch * static_cast<s16>(n)),
            kCursorY, n, kDrawSet, SPRITE_SCREEN_MAIN);
        if (screen.cursors[n] != nullptr) {
            // Cursors start hidden; SetCursor shows one once there is a position for it.
            SpriteHandle_SetDrawFlag(screen.cursors[n], 0);
        }
    }
    for (u32 b = 0; b < DRAWING_BUTTONS; b++) {
        const ButtonPlace &place = kButtonPlaces[b];
        screen.buttons[b] = AddSprite(screen, place.x, place.y, place.animation, kDrawSet, SPRITE_SCREEN_MAIN,
            b >= DRAWING_BUTTON_QUIT ? 2 : 0);
    }
    for (u32 n = 0; n < DRAWING_BOARD_PLAYERS; n++) {
        screen.plates[n] = AddSprite(screen, kPlateX, static_cast<s16>(kPlateY + kPlatePitch * static_cast<s16>(n)),
            n, kMembersSet, SPRITE_SCREEN_SUB);
        if (screen.plates[n] != nullptr) {
            SpriteHandle_SetPriority(screen.plates[n], 1);
            SpriteHandle_SetDrawFlag(screen.plates[n], 0);
        }
    }
}

// The caller owns the returned string and must free it; null means the text bank was not loaded or
// gave nothing.
String *Text(const DrawingBoardApp *app, u32 entry)
{
    return app->screen.texts != nullptr ? MessageLoader_GetNewString(app->screen.texts, entry) : nullptr;
}

void AddWindows(DrawingBoardApp *app)
{
    DrawingBoardScreen &screen = app->screen;
    BgConfig *config = screen.bgConfig;
    Window_Add(config, &screen.messageWindow, kMessageLayer, 2, 1, 27, 4, kTextPalette, 40);
    Window_FillColor(&screen.messageWindow, 15);
    // 30 x 15 tiles from tile 1 take up 1 to 450, which is why the label window on the same layer
    // starts at 451.
    Window_Add(config, &screen.canvasWindow, kCanvasLayer, 1, 2, 30, 15, 0, 1);
    Window_Add(config, &screen.labelWindow, kCanvasLayer, 25, 21, 7, 2, kTextPalette, 451);
    Window_FillColor(&screen.labelWindow, 0);
    if (screen.quitLabel != nullptr && screen.fontPalette != 0) {
        const s32 width = Font_GetStringWidth(0, screen.quitLabel, 0);
        // Centres the label in 48 pixels and adds a margin of 2: a width of 30 gives x = 9 + 2 =
        // 11. A label wider than 48 would give a negative start, so it is held at 2.
        const u32 x = static_cast<u32>(std::max<s32>(0, (48 - width) / 2) + 2);
        TextPrinter_AddWithColors(&screen.labelWindow, 0, screen.quitLabel, x, 0, TEXT_PRINTER_INSTANT_NO_COPY,
            kLabelColours, nullptr);
    }
    Window_PutAndCopy(&screen.labelWindow);
    for (u32 n = 0; n < DRAWING_BOARD_PLAYERS; n++) {
        // Each window needs 10 x 2 = 20 tiles and sits four rows below the last: window 1 is at
        // row 7 with tiles 21 to 40. They reach the tilemap only in DrawNames.
        Window_Add(config, &screen.nameWindows[n], kNamesLayer, 5, static_cast<u8>(3 + 4 * n), 10, 2, kTextPalette,
            static_cast<u16>(1 + 20 * n));
        Window_FillColor(&screen.nameWindows[n], 0);
    }
    // The pixels are filled before the window is put on the layer, so it first appears with the
    // current canvas.
    DrawingScreen_CopyCanvas(app);
    Window_PutAndCopy(&screen.canvasWindow);
}

// Each answer is 48 x 32 pixels, with the right and bottom edges outside: top 48 accepts y 48 to
// 79.
bool InYesNo(u16 x, u16 y, u16 top)
{
    return y >= top && y < top + 32 && x >= 200 && x < 248;
}

} // namespace

// Order matters: layers before windows, graphics before text, windows and sprites before names,
// and display layers on last, when everything has been drawn. An early return leaves bgConfig
// null, which the drawing functions test for.
void DrawingScreen_Setup(DrawingBoardApp *app)
{
    DrawingBoardScreen &screen = app->screen;
    // Set before the first return, so that printer and message queries have valid values even when
    // nothing is loaded.
    screen.printer = DRAWING_BOARD_NO_PRINTER;
    screen.lastMessage = 0xFF;
    if (!Archive_Exists(kArchive)) {
        return;
    }
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    screen.bgConfig = Bg_NewConfig(kHeap);
    if (screen.bgConfig == nullptr) {
        return;
    }
    for (const LayerPlace &place : kLayers) {
        BgTemplate t {};
        t.bufferSize = 2048;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = place.screenBase;
        t.charBase = place.charBase;
        t.priority = place.priority;
        Bg_InitLayer(screen.bgConfig, place.layer, &t, BG_TYPE_TEXT);
        if (place.cleared != 0) {
            Bg_ClearTilemap(screen.bgConfig, place.layer);
        }
    }
    for (u32 layer : { kMessageLayer, kNamesLayer, kCanvasLayer, kSubBackLayer }) {
        // Blanks tile 0, 32 bytes at 4 bits per pixel, which cleared map entries show. This has to
        // precede LoadGraphics, which writes the sub background's own tiles from tile 0 on.
        Bg_ClearTilesRange(layer, 32, 0, kHeap);
    }
    screen.stringTemplate = StringTemplate_New(kHeap);
    screen.texts = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, DRAWING_BOARD_TEXT_BANK, kHeap);
    for (String *&name : screen.names) {
        name = String_New(kNameLength + 1, kHeap);
    }
    screen.quitLabel = Text(app, DRAWING_MSG_QUIT_LABEL);
    screen.message = String_New(kMessageLength + 1, kHeap);
    LoadGraphics(app);
    // A transfer queue may already exist. Only one created here is marked as owned, and only that
    // one is freed in Teardown.
    if (!VramTransfer_Exists()) {
        VramTransfer_Init(20, kHeap);
        screen.ownsTransfers = 1;
    }
    MakeSprites(app);
    AddWindows(app);
    // If the panel's archive is missing, yesNo is not created and StepYesNo works from touch
    // rectangles instead.
    if (Readable(TOUCH_SUB_WINDOW_ARCHIVE_ID, 0)) {
        screen.yesNo = TouchSubWindow_New(kHeap);
    }
    DrawingScreen_DrawNames(app);
    for (const LayerPlace &place : kLayers) {
        Bg_CopyTilemapToVram(screen.bgConfig, place.layer);
    }
    Display_SetMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ);
    Display_SetSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ);
}

// Does nothing until the canvas window has pixels. The copy takes the smaller of the two sizes, so
// neither buffer is overrun, and VRAM follows with the scheduled updates.
void DrawingScreen_CopyCanvas(DrawingBoardApp *app)
{
    Window *window = &app->screen.canvasWindow;
    if (app->screen.bgConfig == nullptr || window->pixels == nullptr) {
        return;
    }
    std::memcpy(window->pixels, app->canvas, std::min<u32>(window->pixelsSize, DRAWING_CANVAS_BYTES));
    Window_ScheduleCopyToVram(window);
}

// Call this before the message box or its string is changed or freed: a slow printer goes on
// drawing across frames.
void DrawingScreen_StopPrinter(DrawingBoardApp *app)
{
    DrawingBoardScreen &screen = app->screen;
    if (screen.printer != DRAWING_BOARD_NO_PRINTER && TextPrinter_IsActive(screen.printer) != 0) {
        TextPrinter_Remove(screen.printer);
    }
    screen.printer = DRAWING_BOARD_NO_PRINTER;
}

// Any names the text needs must be put in the template first, through SetSlotName.
void DrawingScreen_Print(DrawingBoardApp *app, u32 entry, bool instant)
{
    DrawingBoardScreen &screen = app->screen;
    // Recorded even when nothing can be drawn. It is kept in 8 bits and 0xFF means no message, so
    // entry numbers must stay below 255.
    screen.lastMessage = static_cast<u8>(entry);
    if (screen.bgConfig == nullptr || screen.message == nullptr) {
        return;
    }
    DrawingScreen_StopPrinter(app);
    Window *box = &screen.messageWindow;
    Window_FillColor(box, 15);
    WindowFrame_DrawMessageBox(box, 0, kMessageFrameTile, kMessageFramePalette);
    // If the text is missing, printer stays at the no-printer value, so IsPrinted reports true and
    // a caller waiting for the text is not stuck.
    if (String *raw = Text(app, entry); raw != nullptr) {
        StringTemplate_Format(screen.stringTemplate, screen.message, raw);
        // The formatted copy lives in screen.message, which lasts until Teardown, so the raw text
        // can go at once even when printing is slow.
        String_Free(raw);
        screen.printer = TextPrinter_AddWithColors(box, 1, screen.message, 0, 0,
            instant ? TEXT_PRINTER_INSTANT : kMessageSpeed, kMessageColours, nullptr);
    }
    Window_ScheduleCopyToVram(box);
}

bool DrawingScreen_IsPrinted(const DrawingBoardApp *app)
{
    return app->screen.printer == DRAWING_BOARD_NO_PRINTER || TextPrinter_IsActive(app->screen.printer) == 0;
}

void DrawingScreen_ClearMessage(DrawingBoardApp *app, bool now)
{
    DrawingBoardScreen &screen = app->screen;
    DrawingScreen_StopPrinter(app);
    screen.lastMessage = 0xFF;
    if (screen.bgConfig == nullptr) {
        return;
    }
    Window *box = &screen.messageWindow;
    WindowFrame_ClearMessageBox(box, 1);
    Window_ClearTilemap(box);
    // With now set the cleared map reaches VRAM during this call; otherwise it waits for the
    // scheduled updates in VBlank.
    if (now) {
        Bg_CopyTilemapToVram(screen.bgConfig, kMessageLayer);
    } else {
        Bg_ScheduleTilemapCopy(screen.bgConfig, kMessageLayer);
    }
}

void DrawingScreen_ShowYesNo(DrawingBoardApp *app)
{
    if (app->screen.yesNo == nullptr) {
        return;
    }
    // Column 25 and row 6 are pixels 200 and 48, the same corner InYesNo uses for the first
    // answer. Moving the panel means changing those rectangles too.
    const TouchSubWindowTemplate place { app->screen.bgConfig, kMessageLayer, 180, 8, 25, 6 };
    TouchSubWindow_Start(app->screen.yesNo, &place);
}

// Returns 0 while undecided, 1 for the first answer and 2 for the second. The rectangles are also
// used when the panel exists but has not been started.
u32 DrawingScreen_StepYesNo(DrawingBoardApp *app)
{
    if (app->screen.yesNo != nullptr && app->screen.yesNo->state != 0) {
        switch (TouchSubWindow_Process(app->screen.yesNo)) {
        case TOUCH_SUB_WINDOW_CHOSE_0:
            return 1;
        case TOUCH_SUB_WINDOW_CHOSE_1:
            return 2;
        default:
            return 0;
        }
    }
    // Without the panel's graphics its two rectangles answer alone.
    const SystemInput *input = Input_GetState();
    // Only a new touch counts, so a stylus already held down when the question appears does not
    // answer it.
    if (input->touchNew == 0) {
        return 0;
    }
    if (InYesNo(input->touchX, input->touchY, 48)) {
        return 1;
    }
    // The second rectangle covers y 88 to 119; a touch in the gap between 80 and 87 chooses
    // nothing.
    return InYesNo(input->touchX, input->touchY, 88) ? 2 : 0;
}

// Stops the panel but keeps the object, so ShowYesNo can start it again; Teardown frees it.
void DrawingScreen_CloseYesNo(DrawingBoardApp *app)
{
    if (app->screen.yesNo != nullptr && app->screen.yesNo->state != 0) {
        TouchSubWindow_Stop(app->screen.yesNo);
    }
}

void DrawingScreen_SetButton(DrawingBoardApp *app, u32 button, u32 animation)
{
    if (button >= DRAWING_BUTTONS) {
        return;
    }
    SpriteHandle *handle = app->screen.buttons[button];
    if (handle != nullptr && animation < SpriteHandle_GetAnimationCount(handle)) {
        // Asking again for the current animation leaves it running instead of restarting it, so
        // repeated calls are fine.
        SpriteHandle_SetAnimationIfChanged(handle, animation);
    }
}

// Hiding leaves the position alone, and x and y are then ignored.
void DrawingScreen_SetCursor(DrawingBoardApp *app, u32 netId, bool shown, s32 x, s32 y)
{
    if (netId >= DRAWING_BOARD_PLAYERS || app->screen.cursors[netId] == nullptr) {
        return;
    }
    SpriteHandle *cursor = app->screen.cursors[netId];
    SpriteHandle_SetDrawFlag(cursor, shown ? 1 : 0);
    if (shown) {
        SpriteHandle_SetPosition(cursor, static_cast<s16>(x), static_cast<s16>(y));
    }
}

// Works in two passes: the first refreshes the stored profiles and names and notes any change, the
// second redraws all rows only if there was one. That makes it cheap to call repeatedly. The
// stored names are updated even without a screen.
void DrawingScreen_DrawNames(DrawingBoardApp *app)
{
    bool changed = false;
    for (u32 n = 0; n < DRAWING_BOARD_PLAYERS; n++) {
        app->profiles[n][0] = CommInfo_GetPlayerProfile(n);
        const u16 *chars = app->profiles[n][0] != nullptr ? TrainerInfo_GetNameChars(app->profiles[n][0]) : nullptr;
        // Kept from the first named info on: a leaver's notice still has it.
        if (chars != nullptr && chars[0] != 0 && chars[0] != CHAR_END) {
            u16 name[DRAWING_NAME_CHARS + 1];
            u32 i = 0;
            for (; i < DRAWING_NAME_CHARS && chars[i] != CHAR_END; i++) {
                name[i] = chars[i];
            }
            name[i] = CHAR_END;
            // The info stays in its place when a name comes in later.
            if (std::memcmp(name, app->names[n], (i + 1) * sizeof(u16)) != 0) {
                std::memcpy(app->names[n], name, (i + 1) * sizeof(u16));
                changed = true;
            }
        }
        // Slot 1 holds the pointer from the previous call, so a player joining or leaving triggers
        // a redraw even when the name is unchanged.
        changed = changed || app->profiles[n][0] != app->profiles[n][1];
        app->profiles[n][1] = app->profiles[n][0];
    }
    DrawingBoardScreen &screen = app->screen;
    if (!changed || screen.bgConfig == nullptr) {
        return;
    }
    const u32 own = Comm_GetCurrentNetId();
    for (u32 n = 0; n < DRAWING_BOARD_PLAYERS; n++) {
        const TrainerInfo *profile = app->profiles[n][0];
        if (screen.plates[n] != nullptr) {
            SpriteHandle_SetDrawFlag(screen.plates[n], profile != nullptr ? 1 : 0);
        }
        Window *window = &screen.nameWindows[n];
        // The whole 80 x 16 window is cleared first and copied below even without a profile, which
        // removes a departed player's name.
        Window_FillRectWithColor(window, 0, 0, 0, 80, 16);
        if (profile != nullptr && screen.names[n] != nullptr && screen.fontPalette != 0) {
            TrainerInfo_CopyNameToString(profile, screen.names[n]);
            TextPrinter_AddWithColors(window, 1, screen.names[n], 0, 0, TEXT_PRINTER_INSTANT_NO_COPY,
                n == own ? kOwnNameColours : kNameColours, nullptr);
        }
        Window_PutAndCopy(window);
    }
}

// Fills slot 0 of the template for the next Print. If no string can be allocated, the slot keeps
// its former content.
void DrawingScreen_SetSlotName(DrawingBoardApp *app, u32 netId)
{
    if (app->screen.stringTemplate == nullptr || netId >= DRAWING_BOARD_PLAYERS) {
        return;
    }
    if (const TrainerInfo *profile = CommInfo_GetPlayerProfile(netId); profile != nullptr) {
        StringTemplate_SetPlayerName(app->screen.stringTemplate, 0, profile);
        return;
    }
    // A player already gone: the name it had.
    String *name = String_New(DRAWING_NAME_CHARS + 1, kHeap);
    if (name != nullptr) {
        String_CopyCharsN(name, app->names[netId], DRAWING_NAME_CHARS + 1);
        StringTemplate_SetSlot(app->screen.stringTemplate, 0, name, nullptr);
        String_Free(name);
    }
}

void DrawingScreen_SetGlow(DrawingBoardApp *app, u16 colour)
{
    if (app->screen.drawManager == nullptr) {
        return;
    }
    const s32 base = SpriteSystem_GetPaletteIndex(app->screen.drawManager, kDrawSet, SPRITE_SCREEN_MAIN);
    // The offset is in bytes, two to a colour: palette 1 gives (16 + 12) * 2 = 56. A negative
    // index is treated as palette 0. Every main-screen sprite using that palette entry changes
    // with it.
    GX_LoadMainObjPalette(&colour, static_cast<u32>(std::max<s32>(0, base) * 16 + kGlowColour) * 2, 2);
}

void DrawingScreen_SetDarkened(DrawingBoardApp *app, bool darkened)
{
    if (app->screen.bgConfig == nullptr) {
        return;
    }
    constexpr u32 kPlanes = 2 | 4 | 8 | 16; // BG1-BG3 and OBJ: the message layer stays bright
    // A brightness of -6 takes away six sixteenths, so a colour level of 16 becomes 10. With no
    // planes and 0 the effect is off.
    GX_SetBlendBrightness(&DisplayRegisters.main.blend, darkened ? kPlanes : 0, darkened ? kDarken : 0);
}

// Advances the sprites in memory; the result reaches the screen with the OAM transfer in VBlank.
void DrawingScreen_Update(DrawingBoardApp *app)
{
    if (app->screen.drawManager != nullptr) {
        SpriteSystem_UpdateSprites(app->screen.drawManager);
    }
}

// The vertical blank callback, with the app as its data: queued VRAM transfers, sprite attributes
// and scheduled background copies are all written here, while the display is not drawing.
void DrawingBoard_VBlank(void *data)
{
    auto *app = static_cast<DrawingBoardApp *>(data);
    VramTransfer_RunAll();
    SpriteSystem_TransferOam();
    if (app->screen.bgConfig != nullptr) {
        Bg_RunScheduledUpdates(app->screen.bgConfig);
    }
}

// The printer stops first because it uses the message string and window. The darkening is lifted
// while bgConfig is still set, since SetDarkened does nothing without it and the effect would
// outlast the screen.
void DrawingScreen_Teardown(DrawingBoardApp *app)
{
    DrawingBoardScreen &screen = app->screen;
    DrawingScreen_StopPrinter(app);
    DrawingScreen_SetDarkened(app, false);
    if (screen.yesNo != nullptr) {
        TouchSubWindow_Free(screen.yesNo);
        screen.yesNo = nullptr;
    }
    FreeSprites(screen);
    // A queue that existed before Setup is left for its owner.
    if (screen.ownsTransfers != 0) {
        VramTransfer_Free();
        screen.ownsTransfers = 0;
    }
    auto drop = [](String *&string) {
        if (string != nullptr) {
            String_Free(string);
            string = nullptr;
        }
    };
    for (String *&name : screen.names) {
        drop(name);
    }
    drop(screen.quitLabel);
    drop(screen.message);
    if (screen.texts != nullptr) {
        MessageLoader_Free(screen.texts);
        screen.texts = nullptr;
    }
    if (screen.stringTemplate != nullptr) {
        StringTemplate_Free(screen.stringTemplate);
        screen.stringTemplate = nullptr;
    }
    if (screen.bgConfig == nullptr) {
        return;
    }
    for (Window *window : { &screen.messageWindow, &screen.canvasWindow, &screen.labelWindow }) {
        // Tested one by one, since a window that was never added must not be removed.
        if (Window_IsInUse(window)) {
            Window_Remove(window);
        }
    }
    for (Window &window : screen.nameWindows) {
        if (Window_IsInUse(&window)) {
            Window_Remove(&window);
        }
    }
    // Windows are gone by now, and the configuration they and the tilemap buffers hang from is
    // freed last.
    for (const LayerPlace &place : kLayers) {
        Bg_FreeTilemapBuffer(screen.bgConfig, place.layer);
    }
    Heap_Free(screen.bgConfig);
    screen.bgConfig = nullptr;
    Display_ResetMainLayers();
    Display_WriteSubLayerBits(0);
}
