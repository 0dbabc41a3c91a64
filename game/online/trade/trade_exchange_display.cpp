/*
 * Builds and tears down the graphics shared by the exchange's sub-screens: the background layers,
 * the message window, the sprites and the text resources. TradeExchange_OpenDisplay puts them in
 * one heap block that work->display points to, and the other functions reach it from there. A
 * sub-screen then sets up its layers, loads its pictures and text frames, prints messages and adds
 * sprites. Resources that could not be made stay null, and the functions that need them do nothing
 * or return null, so the screens can run on without them. The VBlank handler sends sprites, queued
 * transfers and background changes to the hardware.
 */
#include "game/online/trade/trade_exchange_display.h"

#include "game/online/trade/trade_exchange_app.h"

#include "game/data/creature/creature_icon.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/frame/sprite_system_setup.h"
#include "g2d_resource/resource_file.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_load.h"
#include "image_proxy/image_proxy.h"
#include "gx/gx_vram.h"

#include <cstring>

namespace {

constexpr u32 kHeap = TRADE_EXCHANGE_HEAP;
constexpr u32 kTemplateSlots = 11;
constexpr u32 kTemplateChars = 64;
constexpr u32 kMessageChars = 180;
constexpr u8 kTextLayer = 0;
constexpr u8 kLowerFrameLayer = 5;
constexpr u16 kMessageFrameTile = 1;
constexpr u8 kMessageFramePalette = 10;
constexpr u16 kStandardFrameTile = 31;
constexpr u8 kStandardFramePalette = 11;
constexpr u32 kLowerPalette = 5;
constexpr u32 kLowerTiles = 15;
constexpr u32 kLowerTilemap = 31;
constexpr u32 kLowerPaletteSize = 512;

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, GX_VRAM_B,
    GX_VRAM_F | GX_VRAM_G };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };
// The box takes 27 x 4 = 108 tiles from tile 40 on and the line below 27 x 2 = 54 from the same
// tile. Both start above the two frames' first tiles, 1 and 31.
const WindowTemplate kMessageWindow = { kTextLayer, 2, 19, 27, 4, TRADE_TEXT_PALETTE, 40 };
// Within the box's tiles: only one of the two is made at a time.
const WindowTemplate kMessageLine = { kTextLayer, 2, 21, 27, 2, TRADE_TEXT_PALETTE, 40 };

const SpriteRenderingTemplate kRendering { { 0, 126, 0, 32, 0, 126, 0, 32 } };
const SpriteCharTemplate kChars { 20, 2'048, 2'048, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
// Room for the two sets of characters, palettes, cells and animations, and none for multi-cell
// resources; TradeExchange_NewSprite therefore passes -1 for those.
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 4, 4, 4, 4, 0, 0 };
constexpr u32 kSpriteCount = 78;
// Indexed by sprite set. One id names the set's characters, palette, cells and animations alike,
// since each kind has its own collection.
constexpr s32 kResourceIds[2] = { 100, 101 };
// {characters, palette, cells, animations} of the main and sub sets.
constexpr u32 kSpriteMembers[2][4] = { { 18, 9, 19, 20 }, { 32, 8, 33, 34 } };
constexpr s32 kSpritePalettes = 9;
// The icon palettes in main OBJ lines 3-5, their dimmed copies in 6-8.
constexpr u32 kIconPaletteAt = 96;
// Directly behind the three normal lines: 96 + 96 = 192. An icon's palette line plus 3 is its
// dimmed one.
constexpr u32 kDimmedIconPaletteAt = 192;
constexpr u32 kIconPaletteBytes = 96;

void LoadIconPalettes()
{
    if (!Archive_Exists(CREATURE_ICON_ARCHIVE)) {
        return;
    }
    PaletteBlock *block = nullptr;
    void *file = Graphics_GetPaletteData(CREATURE_ICON_ARCHIVE, CreatureIcon_GetPaletteMemberIndex(), &block, kHeap);
    if (file == nullptr) {
        return;
    }
    // A palette shorter than three lines of 16 two-byte colours is not used, as the copy below
    // reads the full 96 bytes.
    if (block != nullptr && block->colors != nullptr && block->size >= kIconPaletteBytes) {
        u16 colours[kIconPaletteBytes / 2];
        std::memcpy(colours, block->colors, sizeof colours);
        // Has to come before the loop, which dims the same array in place.
        GX_LoadMainObjPalette(colours, kIconPaletteAt, sizeof colours);
        for (u16 &c : colours) {
            // Halves each five-bit channel by itself so that no bit slips into the next channel.
            // White, 0x7FFF, has 31 in each and becomes 15 in each, 0x3DEF.
            c = static_cast<u16>((c & 0x1F) >> 1 | ((c >> 5 & 0x1F) >> 1) << 5 | ((c >> 10 & 0x1F) >> 1) << 10);
        }
        GX_LoadMainObjPalette(colours, kDimmedIconPaletteAt, sizeof colours);
    }
    // Freed only here because block was filled in from this file and is read above.
    Heap_Free(file);
}

// Archive members are the data's: one too short for its kind is skipped.
bool HasMember(u32 member, u32 least)
{
    return Archive_HasMemberById(TRADE_PICTURE_ARCHIVE, member, least);
}

// All eight members of both sets must pass before anything is allocated, so the sprites are there
// either for both screens or for neither.
bool SpritesReadable()
{
    for (const auto &set : kSpriteMembers) {
        for (u32 member : set) {
            if (!HasMember(member, 16)) {
                return false;
            }
        }
    }
    return true;
}

void OpenSprites(TradeExchangeDisplay *display)
{
    if (!SpritesReadable()) {
        return;
    }
    display->spriteSystem = SpriteSystem_New(kHeap);
    if (display->spriteSystem == nullptr) {
        return;
    }
    SpriteSystem_InitRendering(display->spriteSystem, &kRendering, &kChars, 32);
    display->spriteManager = SpriteSystem_NewManager(display->spriteSystem);
    if (display->spriteManager == nullptr) {
        // Undone here so that a non-null spriteSystem implies a non-null spriteManager;
        // CloseSprites and TradeExchange_NewSprite test only the first.
        SpriteSystem_Free(display->spriteSystem);
        display->spriteSystem = nullptr;
        return;
    }
    SpriteSystem_InitSpriteList(display->spriteSystem, display->spriteManager, kSpriteCount);
    SpriteSystem_InitResources(display->spriteSystem, display->spriteManager, kCapacities);
    for (u32 set = 0; set < 2; set++) {
        const s32 screen = set == TRADE_SPRITES_MAIN ? SPRITE_SCREEN_MAIN : SPRITE_SCREEN_SUB;
        const u32 *m = kSpriteMembers[set];
        SpriteSystem *system = display->spriteSystem;
        SpriteManager *manager = display->spriteManager;
        // The main set's characters sit from the start of the memory: the
        // box screen's icons and the deposit's picture are written into them.
        if (set == TRADE_SPRITES_MAIN) {
            SpriteSystem_LoadCharsPermanent(system, manager, TRADE_PICTURE_ARCHIVE, m[0], 0, screen, kResourceIds[set]);
        } else {
            SpriteSystem_LoadChars(system, manager, TRADE_PICTURE_ARCHIVE, m[0], 0, screen, kResourceIds[set]);
        }
        SpriteSystem_LoadPalette(system, manager, TRADE_PICTURE_ARCHIVE, m[1], 0, kSpritePalettes, screen,
            kResourceIds[set]);
        SpriteSystem_LoadCellBank(system, manager, TRADE_PICTURE_ARCHIVE, m[2], 0, kResourceIds[set]);
        SpriteSystem_LoadCellAnimBank(system, manager, TRADE_PICTURE_ARCHIVE, m[3], 0, kResourceIds[set]);
    }
    // Comes after the sets' own palettes, whose nine lines overlap the lines the icons use.
    LoadIconPalettes();
}

void CloseSprites(TradeExchangeDisplay *display)
{
    if (display->spriteSystem == nullptr) {
        return;
    }
    SpriteSystem_FreeManager(display->spriteSystem, display->spriteManager);
    SpriteSystem_Free(display->spriteSystem);
    display->spriteSystem = nullptr;
    display->spriteManager = nullptr;
}

// Runs as the vertical blank callback with the display as its data. It can only be installed once
// the display is complete and must be taken out before any part of it is freed.
void VBlank(void *data)
{
    auto *display = static_cast<TradeExchangeDisplay *>(data);
    if (display->spriteSystem != nullptr) {
        SpriteSystem_TransferOam();
    }
    VramTransfer_RunAll();
    if (display->bg != nullptr) {
        Bg_RunScheduledUpdates(display->bg);
    }
}

// The display for code that needs the background configuration: null if either is absent.
// Functions that only use sprites, messages or the printer read work->display themselves and do
// not need bg.
TradeExchangeDisplay *Display(TradeExchangeWork *work)
{
    auto *display = static_cast<TradeExchangeDisplay *>(work->display);
    return display != nullptr && display->bg != nullptr ? display : nullptr;
}

} // namespace

TradeExchangeDisplay *TradeExchange_OpenDisplay(TradeExchangeWork *work)
{
    // The old callbacks go first, so that no interrupt works on graphics that are being replaced.
    // The layers are then switched off while the video memory banks change.
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_WriteMainLayerBits(0);
    Display_WriteSubLayerBits(0);
    auto *display = static_cast<TradeExchangeDisplay *>(Heap_AllocFromHead(kHeap, sizeof(TradeExchangeDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    // Zeroing makes the absent resources null, which the checks here and in
    // TradeExchange_CloseDisplay rely on. The printer id needs its own marker, set next.
    std::memset(display, 0, sizeof *display);
    display->printerId = TRADE_NO_PRINTER;
    display->bg = Bg_NewConfig(kHeap);
    // The banks have to be assigned before OpenSprites loads characters and palettes into them.
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    VramTransfer_Init(64, kHeap);
    display->strings = StringTemplate_NewEx(kTemplateSlots, kTemplateChars, kHeap);
    // Each archive is looked for first: a tree without one draws without it.
    if (Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        display->messages
            = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, TRADE_MESSAGE_BANK, kHeap);
    }
    display->messageString = String_New(kMessageChars, kHeap);
    OpenSprites(display);
    work->display = display;
    // The menus above, the trainers on the touch screen below.
    Display_SetMainOnTop(1);
    // Last, because the handler may run as soon as it is set and reads the sprite system and bg.
    VBlank_SetCallback(VBlank, display);
    return display;
}

void TradeExchange_CloseDisplay(TradeExchangeWork *work)
{
    auto *display = static_cast<TradeExchangeDisplay *>(work->display);
    if (display == nullptr) {
        return;
    }
    // Stops the handler before the sprites and bg it uses are freed.
    VBlank_SetCallback(nullptr, nullptr);
    // Needs work->display still set and bg still allocated, as the window lies on one of its
    // layers; hence it comes before both are released.
    TradeExchange_RemoveMessageWindow(work);
    CloseSprites(display);
    if (display->messages != nullptr) {
        MessageLoader_Free(display->messages);
    }
    if (display->strings != nullptr) {
        StringTemplate_Free(display->strings);
    }
    if (display->messageString != nullptr) {
        String_Free(display->messageString);
    }
    if (display->bg != nullptr) {
        Heap_Free(display->bg);
    }
    VramTransfer_Free();
    Heap_Free(display);
    // Makes a second close return at once and lets the other functions see that there is no
    // display.
    work->display = nullptr;
}

// Sets up the layers a sub-screen lists, each with a 32 x 32 map of two-byte entries, 0x800 bytes.
// Run it before loading tiles, maps or text frames into those layers, and give the same list to
// TradeExchange_FreeLayers at the end.
void TradeExchange_InitLayers(TradeExchangeWork *work, const TradeLayer *layers, u32 count)
{
    TradeExchangeDisplay *display = Display(work);
    if (display == nullptr) {
        return;
    }
    for (u32 i = 0; i < count; i++) {
        BgTemplate t {};
        t.bufferSize = 0x800;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.colorMode = layers[i].colors256;
        t.screenBase = layers[i].screenBase;
        t.charBase = layers[i].charBase;
        t.priority = layers[i].priority;
        Bg_InitLayer(display->bg, layers[i].layer, &t, BG_TYPE_TEXT);
        if (layers[i].keepTilemap != 0) {
            // Skips both clears, so the layer's tilemap and its first tile stay as they are.
            continue;
        }
        Bg_ClearTilemap(display->bg, layers[i].layer);
        if (layers[i].colors256 == 0) {
            // In 16-colour mode 32 bytes are one tile, 64 pixels of four bits. Blanking tile 0
            // makes the cleared map show nothing.
            Bg_ClearTilesRange(layers[i].layer, 32, 0, kHeap);
        }
    }
}

void TradeExchange_FreeLayers(TradeExchangeWork *work, const TradeLayer *layers, u32 count)
{
    TradeExchangeDisplay *display = Display(work);
    if (display == nullptr) {
        return;
    }
    for (u32 i = 0; i < count; i++) {
        Bg_FreeTilemapBuffer(display->bg, layers[i].layer);
    }
}

void TradeExchange_LoadTiles(TradeExchangeWork *work, u32 member, u8 layer)
{
    TradeExchangeDisplay *display = Display(work);
    // A missing or too short member leaves the layer as it was; the caller is not told.
    if (display != nullptr && HasMember(member, 8)) {
        Graphics_LoadBgTiles(TRADE_PICTURE_ARCHIVE, member, display->bg, layer, 0, 0, 0, kHeap);
    }
}

void TradeExchange_LoadTilemap(TradeExchangeWork *work, u32 member, u8 layer)
{
    TradeExchangeDisplay *display = Display(work);
    if (display != nullptr && HasMember(member, 8)) {
        Graphics_LoadBgTilemap(TRADE_PICTURE_ARCHIVE, member, display->bg, layer, 0, 0, 0, kHeap);
    }
}

void TradeExchange_LoadPalette(u32 member, u32 target, u32 size)
{
    if (HasMember(member, 8)) {
        Graphics_LoadPalette(TRADE_PICTURE_ARCHIVE, member, target, 0, size, kHeap);
    }
}

// Loads the text palette and both frames, then makes the message window if there is none. Layer 0
// has to be set up first, as frames and window go there. Calling it again reloads the graphics and
// keeps the existing window.
void TradeExchange_LoadTextFrames(TradeExchangeWork *work)
{
    TradeExchangeDisplay *display = Display(work);
    if (display == nullptr) {
        return;
    }
    SaveData *save = work->args != nullptr ? work->args->save : nullptr;
    const Options *options = save != nullptr ? SaveData_GetOptions(save) : nullptr;
    // Falls back to frame 0 when the arguments, the save or its options are absent.
    const u8 style = static_cast<u8>(options != nullptr ? Options_GetFrame(options) : 0);
    if (!Archive_Exists(ARCHIVE_ID_FONTS) || !Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        return; // no message window: messages are only recorded
    }
    // A palette line is 16 colours of two bytes, so the line number times 32 is its byte offset.
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, TRADE_TEXT_PALETTE * 32, kHeap);
    WindowFrame_LoadMessageBoxGraphics(display->bg, kTextLayer, kMessageFrameTile, kMessageFramePalette, style, kHeap);
    WindowFrame_LoadGraphics(display->bg, kTextLayer, kStandardFrameTile, kStandardFramePalette, 0, kHeap);
    if (!Window_IsInUse(&display->messageWindow)) {
        Window_AddFromTemplate(display->bg, &display->messageWindow,
            display->messageLine != 0 ? &kMessageLine : &kMessageWindow);
        Window_FillColor(&display->messageWindow, 0);
    }
}

// Switches between the four-row box and the two-row line. Before the window exists this only
// records the choice, which TradeExchange_LoadTextFrames uses later; with a window, the text,
// frame and wait icon on show are lost and the new window starts empty.
void TradeExchange_UseMessageLine(TradeExchangeWork *work, bool line)
{
    TradeExchangeDisplay *display = Display(work);
    if (display == nullptr || (display->messageLine != 0) == line) {
        return;
    }
    if (!Window_IsInUse(&display->messageWindow)) {
        display->messageLine = line ? 1 : 0;
        return;
    }
    // Icon and printer both work on the window, so they are stopped before it is removed.
    TradeExchange_HideWaitIcon(work);
    if (display->printerId != TRADE_NO_PRINTER) {
        TextPrinter_Remove(display->printerId);
        display->printerId = TRADE_NO_PRINTER;
    }
    // Erased while the window still has its old size; the smaller line would not cover the frame
    // of the box.
    WindowFrame_ClearMessageBox(&display->messageWindow, 1);
    Window_ClearAndCopyToVram(&display->messageWindow);
    Window_Remove(&display->messageWindow);
    display->messageLine = line ? 1 : 0;
    Window_AddFromTemplate(display->bg, &display->messageWindow, line ? &kMessageLine : &kMessageWindow);
    Window_FillColor(&display->messageWindow, 0);
}

void TradeExchange_RemoveMessageWindow(TradeExchangeWork *work)
{
    auto *display = static_cast<TradeExchangeDisplay *>(work->display);
    if (display == nullptr) {
        return;
    }
    TradeExchange_HideWaitIcon(work);
    if (display->printerId != TRADE_NO_PRINTER) {
        TextPrinter_Remove(display->printerId);
        display->printerId = TRADE_NO_PRINTER;
    }
    if (Window_IsInUse(&display->messageWindow)) {
        Window_Remove(&display->messageWindow);
    }
    // The next window made by TradeExchange_LoadTextFrames is the box again unless a screen asks
    // for the line.
    display->messageLine = 0;
}

void TradeExchange_LoadLowerFrame(TradeExchangeWork *work)
{
    TradeExchange_LoadPalette(kLowerPalette, GRAPHICS_PALETTE_SUB_BG, kLowerPaletteSize);
    TradeExchange_LoadTiles(work, kLowerTiles, kLowerFrameLayer);
    TradeExchange_LoadTilemap(work, kLowerTilemap, kLowerFrameLayer);
}

// Returns a new string that the caller frees with String_Free, or null when there is no message
// bank or the entry is past its end. The text is raw: placeholders are filled in by formatting it
// with the display's template.
String *TradeExchange_NewMessage(TradeExchangeWork *work, u32 entry)
{
    auto *display = static_cast<TradeExchangeDisplay *>(work->display);
    if (display == nullptr || display->messages == nullptr || entry >= MessageLoader_GetCount(display->messages)) {
        return nullptr;
    }
    return MessageLoader_GetNewString(display->messages, entry);
}

void TradeApp_PrintMessage(TradeExchangeWork *work, u32 entry, u32 speed)
{
    // Recorded before the checks, so the work block follows the message even when there is no
    // window to draw it in.
    work->message = static_cast<s32>(entry);
    work->waitFrames = 0;
    TradeExchangeDisplay *display = Display(work);
    if (display == nullptr || !Window_IsInUse(&display->messageWindow) || display->messageString == nullptr) {
        return;
    }
    if (display->printerId != TRADE_NO_PRINTER) {
        // A printer still running from the last message is stopped before its string and window
        // are rewritten below.
        TextPrinter_Remove(display->printerId);
        display->printerId = TRADE_NO_PRINTER;
    }
    // The box's frame is drawn again over the icon: the icon comes back after.
    const bool icon = display->waitIcon != nullptr;
    if (icon) {
        // Removed directly and not through TradeExchange_HideWaitIcon, which would also clear
        // work->waitIcon although the icon returns at the end.
        WindowFrame_RemoveWaitIcon(display->waitIcon);
        display->waitIcon = nullptr;
    }
    String_Clear(display->messageString);
    String *raw = TradeExchange_NewMessage(work, entry);
    // An entry that cannot be read leaves the string cleared, and the box is drawn empty.
    if (raw != nullptr) {
        StringTemplate_Format(display->strings, display->messageString, raw);
        String_Free(raw);
    }
    Window_FillColor(&display->messageWindow, 15);
    WindowFrame_DrawMessageBox(&display->messageWindow, 0, kMessageFrameTile, kMessageFramePalette);
    const u8 id = TextPrinter_Add(&display->messageWindow, TRADE_TEXT_FONT, display->messageString, 0, 0, speed,
        nullptr);
    // Instant text has no printer to wait for, so TradeExchange_MessageDone returns true straight
    // away; for other speeds it follows this id.
    display->printerId = speed == TEXT_PRINTER_INSTANT || speed == TEXT_PRINTER_INSTANT_NO_COPY ? TRADE_NO_PRINTER : id;
    Window_PutAndCopy(&display->messageWindow);
    if (icon) {
        display->waitIcon = WindowFrame_NewWaitIcon(&display->messageWindow, kMessageFrameTile);
    }
}

// Takes text and frame off the screen but keeps the window for the next message. The wait icon is
// not touched; TradeExchange_HideWaitIcon removes that.
void TradeExchange_ClearMessage(TradeExchangeWork *work)
{
    work->message = 0;
    TradeExchangeDisplay *display = Display(work);
    if (display == nullptr || !Window_IsInUse(&display->messageWindow)) {
        return;
    }
    if (display->printerId != TRADE_NO_PRINTER) {
        TextPrinter_Remove(display->printerId);
        display->printerId = TRADE_NO_PRINTER;
    }
    WindowFrame_ClearMessageBox(&display->messageWindow, 1);
    Window_ClearAndCopyToVram(&display->messageWindow);
}

// Polled by a screen that waits for its text. With no display or printer it returns true, so a
// message that could not be drawn does not hold the screen up.
bool TradeExchange_MessageDone(TradeExchangeWork *work)
{
    auto *display = static_cast<TradeExchangeDisplay *>(work->display);
    if (display == nullptr || display->printerId == TRADE_NO_PRINTER) {
        return true;
    }
    if (TextPrinter_IsActive(display->printerId) != 0) {
        return false;
    }
    // The finished text once more, whole.
    Window_PutAndCopy(&display->messageWindow);
    // Dropping the id makes the copy above happen once; later calls leave at the first test.
    display->printerId = TRADE_NO_PRINTER;
    return true;
}

// Alignment 1 centres and 2 sets to the right edge, both ignoring x; other values start at x. In a
// window of 27 tiles, 216 pixels, a text 100 wide starts at 58 or 116.
void Window_PrintAligned(Window *window, const String *string, u32 x, u32 y, u32 alignment, u32 colours)
{
    if (window == nullptr || string == nullptr || !Window_IsInUse(window)) {
        return;
    }
    const s32 field = Window_GetWidth(window) * 8;
    const s32 width = Font_GetStringWidth(TRADE_TEXT_FONT, string, 0);
    s32 at = static_cast<s32>(x);
    if (alignment == 1) {
        at = (field - width) / 2;
    } else if (alignment == 2) {
        at = field - width;
    }
    // Text wider than the window would start left of it: 240 pixels centred in 216 gives -12,
    // which becomes 0 before the cast to unsigned.
    TextPrinter_AddWithColors(window, TRADE_TEXT_FONT, string, static_cast<u32>(at < 0 ? 0 : at), y,
        TEXT_PRINTER_INSTANT, colours, nullptr);
}

// Adds a sprite from the main or sub set and returns it hidden, so the caller has to set its draw
// flag to show it. Null means that there are no sprites, that screen is out of range or that the
// sprite could not be made.
SpriteHandle *TradeExchange_NewSprite(TradeExchangeWork *work, u32 screen, s16 x, s16 y, u16 sequence)
{
    auto *display = static_cast<TradeExchangeDisplay *>(work->display);
    if (display == nullptr || display->spriteSystem == nullptr || screen > TRADE_SPRITES_SUB) {
        return nullptr;
    }
    SpriteHandleTemplate t {};
    t.x = x;
    t.y = y;
    t.sequence = sequence;
    t.screen = screen == TRADE_SPRITES_MAIN ? SPRITE_SCREEN_MAIN : SPRITE_SCREEN_SUB;
    // Fills in the set's id for all resource kinds; the two multi-cell kinds, which the sets lack,
    // are then taken back.
    for (s32 &id : t.resourceIds) {
        id = kResourceIds[screen];
    }
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    SpriteHandle *handle = SpriteSystem_AddSprite(display->spriteSystem, display->spriteManager, &t);
    if (handle != nullptr && handle->sprite == nullptr) {
        // A handle without a sprite is of no use to the caller, so it is deleted here and null
        // returned.
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    if (handle != nullptr) {
        // The data's set may hold fewer sequences than asked for.
        if (sequence >= SpriteHandle_GetAnimationCount(handle)) {
            SpriteHandle_SetAnimation(handle, 0);
        }
        SpriteHandle_SetAutoAnimate(handle, 1);
        SpriteHandle_SetDrawFlag(handle, 0);
    }
    return handle;
}

// Brings the sprites up to date in memory; they reach the screen when the VBlank handler transfers
// them.
void TradeExchange_UpdateSprites(TradeExchangeWork *work)
{
    auto *display = static_cast<TradeExchangeDisplay *>(work->display);
    if (display != nullptr && display->spriteManager != nullptr) {
        SpriteSystem_UpdateSprites(display->spriteManager);
    }
}

void TradeExchange_StartWipe(TradeExchangeWork *work, u32 in, u32 both)
{
    if (Display(work) == nullptr) {
        return;
    }
    // The same type is passed twice, once for each screen, so both fade the same way when both is
    // set.
    const u32 type = in != 0 ? SCREEN_WIPE_TYPE_BRIGHTNESS_IN : SCREEN_WIPE_TYPE_BRIGHTNESS_OUT;
    ScreenWipe_Start(both != 0 ? SCREEN_WIPE_MODE_BOTH : SCREEN_WIPE_MODE_MAIN_ONLY, type, type, SCREEN_WIPE_BLACK,
        6, 1, kHeap);
}

void TradeExchange_ShowWaitIcon(TradeExchangeWork *work)
{
    // The request is noted even without a window. The test for an existing icon below keeps a
    // second call from replacing the pointer to the first one, which could then not be removed.
    work->waitIcon = 1;
    TradeExchangeDisplay *display = Display(work);
    if (display != nullptr && display->waitIcon == nullptr && Window_IsInUse(&display->messageWindow)) {
        display->waitIcon = WindowFrame_NewWaitIcon(&display->messageWindow, kMessageFrameTile);
    }
}

void TradeExchange_HideWaitIcon(TradeExchangeWork *work)
{
    work->waitIcon = 0;
    auto *display = static_cast<TradeExchangeDisplay *>(work->display);
    if (display != nullptr && display->waitIcon != nullptr) {
        WindowFrame_RemoveWaitIcon(display->waitIcon);
        display->waitIcon = nullptr;
    }
}

// Overwrites part of the main sprite set's characters in video memory, at a byte offset from the
// set's start. It returns false, with nothing written, if there are no sprites or the range does
// not fit.
bool TradeExchange_WriteMainChars(TradeExchangeWork *work, const void *data, u32 offset, u32 size)
{
    auto *display = static_cast<TradeExchangeDisplay *>(work->display);
    if (display == nullptr || display->spriteManager == nullptr || data == nullptr) {
        return false;
    }
    // The set is looked up by its id on each call, which gives both its size and, through the
    // image proxy, its place in video memory.
    const SpriteResource *chars = SpriteResource_FindById(
        display->spriteManager->collections[SPRITE_RESOURCE_CHARS], kResourceIds[TRADE_SPRITES_MAIN]);
    const CharacterData *setChars = chars != nullptr ? SpriteResource_GetCharData(chars) : nullptr;
    const ImageProxy *proxy = chars != nullptr ? SpriteResource_GetImageProxy(chars) : nullptr;
    // Only within the set's own characters: a smaller set takes nothing.
    if (setChars == nullptr || proxy == nullptr || offset > setChars->size || size > setChars->size - offset
        || !ImageProxy_HasVramLocation(proxy, VRAM_KIND_MAIN_OBJ)) {
        return false;
    }
    GX_LoadMainObjChar(data, ImageProxy_GetVramLocation(proxy, VRAM_KIND_MAIN_OBJ) + offset, size);
    return true;
}
