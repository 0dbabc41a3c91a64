// The naming screen application: the argument record, the set-up of both
// screens, the main steps (fade in, settling frames, the keyboard, the
// closing message, fade out) and the result by kind. The launch record is
// checked once here: the length is clamped to 1-12, the initial name cut to
// it, an unknown kind gives no new name, a player's name of another
// parameter takes the first list, and a closing message without a box
// storage is skipped.
#include "game/party_screens/naming/naming_screen.h"
#include "game/party_screens/naming/naming_screen_internal.h"

#include "game/data/storage/box_storage.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_blink.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/frame/top_screen.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "g2d_resource/g2d_records.h"
#include "gx/gx_vram.h"
#include "oam_manager/oam_manager.h"
#include "gx/gx_window_regs.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// Scratch heap for the whole application: InitFirst creates it and NamingScreen_Exit destroys it.
// The launch record lives outside it, on the heap given to NamingScreen_NewArgs, so the result
// outlives the screen.
constexpr u32 kHeap = NAMING_SCREEN_HEAP_ID;
// Set by InitFirst and cleared on exit. The record it points to lives on kHeap, so outside readers
// go through NamingScreen_GetRunning, which checks the heap first.
const NamingScreen *sRunning;
constexpr u32 kArchive = NAMING_GRAPHICS_ARCHIVE;
// Tile number and palette line of the message box frame on layer 4. LoadGraphics loads the frame
// there, and ShowTitle and BuildClosingMessage draw with the same numbers, so they have to change
// together.
constexpr u32 kFrameTile = 256;
constexpr u8 kFramePalette = 10;
// Counted in palette lines of 16 colours, so the byte offset passed to the font palette load is 12
// * 32 = 384. The blink task started in NamingScreen_Init works on the same line.
constexpr u32 kTitlePaletteLine = 12;
constexpr u32 kNoteEntry = 7;
constexpr u32 kSoundScene = 52;
constexpr u32 kSoundOk = 1506;
// Three colour indices packed at bits 16, 8 and 0. The low one equals the window's fill colour, 15
// for the message box and 1 for the note, so the cells behind the letters blend with the window.
constexpr u32 kMessageColours = 1u << 16 | 2u << 8 | 15u;
constexpr u32 kNoteColours = 14u << 16 | 15u << 8 | 1u;

// Title entries of bank 422 by kind.
constexpr u32 kTitles[8] = { 0, 1, 2, 3, 4, 5, 6, 3 };

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_E, 0, GX_VRAM_I, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

// Holds just the template fields that differ between layers; InitLayers leaves the rest of the
// template zero.
struct LayerPlace {
    u8 layer;
    u32 bufferSize;
    u8 screenSize;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// Buffers are two bytes per tile: 64 * 32 * 2 = 4096 and 32 * 32 * 2 = 2048. Layers 0 and 1 share
// character base 4, so tiles loaded for layer 1 serve layer 0 too. NamingScreen_Exit frees the
// buffers of these same four layers by number, so a layer added here must be added there.
constexpr LayerPlace kLayers[] = {
    { 0, 4096, BG_SCREEN_SIZE_64x32, 30, 4, 1 },
    { 1, 4096, BG_SCREEN_SIZE_64x32, 28, 4, 2 },
    { 2, 2048, BG_SCREEN_SIZE_32x32, 26, 0, 3 },
    { 4, 2048, BG_SCREEN_SIZE_32x32, 31, 4, 0 },
};

// Gate in front of the graphics loads: a false result makes the caller skip the load, and the
// screen carries on without that piece. The archive is tested before its member count, and the
// count before the member's size, so no question is asked about something absent.
bool MemberReadable(u32 member)
{
    // No message here, since LoadGraphics reports a missing archive once for all members.
    if (!Archive_Exists(kArchive)) {
        return false;
    }
    if (member >= Archive_GetMemberCountById(kArchive)
        || Archive_GetMemberSizeById(kArchive, member) < 8) {
        std::fprintf(stderr, "naming screen: archive %u member %u is missing or short\n", kArchive, member);
        return false;
    }
    return true;
}

// Looks at the first byte alone: 0x10 is the type byte that opens LZ77 data in the console's own
// format. Call it after MemberReadable has accepted the member, as LoadTiles and LoadTilemap do.
int IsCompressed(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

void LoadTiles(BgConfig *config, u32 member, u32 layer)
{
    if (MemberReadable(member)) {
        Graphics_LoadBgTiles(kArchive, member, config, layer, 0, 8192, IsCompressed(member), kHeap);
    }
}

void LoadTilemap(BgConfig *config, u32 member, u32 layer, u32 size)
{
    if (MemberReadable(member)) {
        Graphics_LoadBgTilemap(kArchive, member, config, layer, 0, size, IsCompressed(member), kHeap);
    }
}

// Has to run before LoadGraphics, which loads tiles and tilemaps into the layers set up here.
void InitLayers(BgConfig *config)
{
    for (const LayerPlace &place : kLayers) {
        BgTemplate t {};
        t.bufferSize = place.bufferSize;
        t.screenSize = place.screenSize;
        t.screenBase = place.screenBase;
        t.charBase = place.charBase;
        t.priority = place.priority;
        Bg_InitLayer(config, place.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(config, place.layer);
    }
    // 32 bytes are one 16-colour tile, so this blanks tile 0 at the character base of layer 0
    // (shared with layer 1) and of layer 4.
    Bg_ClearTilesRange(0, 32, 0, kHeap);
    Bg_ClearTilesRange(4, 32, 0, kHeap);
}

// Each resource is optional: a missing archive or member leaves out its own part and the others
// still load. Needs a background configuration with its layers initialised; InitFirst skips the
// call without one.
void LoadGraphics(NamingScreen *screen)
{
    BgConfig *config = screen->bgConfig;
    if (!Archive_Exists(kArchive)) {
        std::fprintf(stderr, "naming screen: archive %u is missing; the keyboard is drawn without it\n", kArchive);
    }
    if (MemberReadable(0)) {
        Graphics_LoadPalette(kArchive, 0, GRAPHICS_PALETTE_MAIN_BG, 0, 96, kHeap);
    }
    if (Archive_Exists(12) && 12 < Archive_GetMemberCountById(12)) {
        Graphics_LoadPalette(12, 12, GRAPHICS_PALETTE_SUB_BG, 0, 32, kHeap);
    }
    // Entry 0 is the backdrop colour of the sub screen. It is set to black after the palette load,
    // which covers this entry and would overwrite an earlier write.
    PaletteRam_GetSubBg()[0] = 0;
    // The same tiles go in twice because layer 2 reads from character base 0, while layers 0 and 1
    // read from base 4.
    LoadTiles(config, 2, 2);
    LoadTiles(config, 2, 1);
    LoadTilemap(config, 4, 2, 1536);
    LoadTilemap(config, 6, 1, 896);
    LoadTilemap(config, 7, 0, 896);
    // A tree without the fonts' or frames' archive draws the screen without them.
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_LoadPaletteB(GRAPHICS_PALETTE_MAIN_BG, kTitlePaletteLine * 32, kHeap);
        Font_LoadPaletteB(GRAPHICS_PALETTE_SUB_BG, kTitlePaletteLine * 32, kHeap);
    }
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        // Without an options record the box takes frame style 0.
        const u32 style = screen->options != nullptr ? Options_GetFrame(screen->options) : 0;
        WindowFrame_LoadMessageBoxGraphics(config, 4, kFrameTile, kFramePalette, static_cast<u8>(style), kHeap);
    }
}

// Runs during the vertical blank, when video memory and sprite attributes can be changed without
// disturbing the visible picture. NamingScreen_Exit removes it before the heap is destroyed.
void VBlank(void *)
{
    VramTransfer_RunAll();
    GlobalOam_ApplyAll();
}

// The keyboard's text, the initial name and the title; kind 1's species
// name fills the title's slot 0.
void SetUpState(NamingScreen *screen, const NamingScreenArgs *args)
{
    screen->keyboardState = NAMING_KEYBOARD_INPUT;
    screen->layerOffset[0] = { 238, -80 };
    screen->layerOffset[1] = { -11, -80 };
    // Filling the array with terminators first means the copied name is ended wherever the copy
    // stops, with no separate terminator to write.
    for (u16 &c : screen->initialText) {
        c = CHAR_END;
    }
    if (args->name != nullptr) {
        const u16 *chars = String_GetChars(args->name);
        const u32 length = String_GetLength(args->name);
        for (u32 i = 0; i < length && i < screen->maxLength; ++i) {
            screen->initialText[i] = chars[i];
        }
    }
    // The text is a row of blank codes closed by a terminator at maxLength; the initial name is
    // laid over its start further down. With maxLength 7 and a three-letter name, places 0-2 hold
    // letters, 3-6 blanks and 7 the terminator. The terminator after the typed part is written
    // later, in DecideResult.
    for (u16 &c : screen->text) {
        c = NAMING_CODE_BLANK;
    }
    screen->text[screen->maxLength] = CHAR_END;
    // Slot 0 has to be filled before the title is formatted below, because the title text takes
    // the name from it.
    if (screen->kind == NAMING_KIND_NICKNAME && screen->stringTemplate != nullptr && Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        String *species = MessageLoader_GetSpeciesName(screen->param, kHeap);
        if (species != nullptr) {
            StringTemplate_SetSlot(screen->stringTemplate, 0, species, nullptr);
            String_Free(species);
        }
    }
    screen->closingMessagePending = screen->args->closingMessageId != 0 ? 1 : 0;
    // A kind past the table takes entry 0, so the index stays within the eight entries.
    const u32 titleEntry = kTitles[screen->kind < 8 ? screen->kind : 0];
    if (screen->titleLoader != nullptr && screen->stringTemplate != nullptr) {
        screen->title = MessageLoader_GetNewFormattedString(screen->stringTemplate, screen->titleLoader, titleEntry,
            kHeap);
        screen->note = MessageLoader_GetNewString(screen->titleLoader, kNoteEntry);
    }
    // Counted from the copied codes, not taken from the string's length, so a terminator inside
    // the initial name ends it and the length never passes maxLength.
    screen->textLength = 0;
    while (screen->textLength < screen->maxLength && screen->initialText[screen->textLength] != CHAR_END) {
        ++screen->textLength;
    }
    screen->cursorX = 0;
    screen->cursorY = 1;
    screen->prevCursorX = -1;
    screen->prevCursorY = -1;
    screen->cursorShown = true;
    std::memset(screen->buttonPressed, 0, sizeof(screen->buttonPressed));
    // The button marked as pressed has to agree with the starting page chosen below: button 0 goes
    // with page 0, and digits start on page 4 with no button marked.
    if (screen->kind != NAMING_KIND_DIGITS) {
        screen->buttonPressed[0] = 1;
    }
    // Copies the typed part without a terminator, which keeps the blank codes after it.
    std::memcpy(screen->text, screen->initialText, screen->textLength * sizeof(u16));
    screen->page = screen->kind == NAMING_KIND_DIGITS ? 4 : 0;
    NamingKeyboard_LoadLayout(screen->layout, screen->page);
}

// Uses the message window, which BuildClosingMessage later refills with the closing text. The
// title is printed in one go, so there is no printer to wait for.
void ShowTitle(NamingScreen *screen)
{
    if (!screen->windowsAdded) {
        return;
    }
    Window *box = &screen->windows[NAMING_WINDOW_MESSAGE];
    Window_FillColor(box, 15);
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_DrawMessageBox(box, 1, kFrameTile, kFramePalette);
    }
    if (screen->title != nullptr) {
        TextPrinter_AddWithColors(box, 1, screen->title, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, kMessageColours, nullptr);
    }
    Window_PutAndCopy(box);
}

// Does nothing for kinds other than the group kind, or when the windows or the note text could not
// be made.
void DrawNote(NamingScreen *screen)
{
    if (screen->kind != NAMING_KIND_GROUP || !screen->windowsAdded || screen->note == nullptr) {
        return;
    }
    Window *note = &screen->windows[NAMING_WINDOW_NOTE];
    Window_FillColor(note, 1);
    // Indents the note by 16 pixels unless it is too wide: a width of 130 starts at 16, a width of
    // 131 starts at 0.
    const u32 x = Font_GetStringWidth(0, screen->note, 0) > 130 ? 0 : 16;
    TextPrinter_AddWithColors(note, 0, screen->note, x, 0, TEXT_PRINTER_INSTANT_NO_COPY, kNoteColours, nullptr);
    Window_PutAndCopy(note);
}

// Draws the first page and the text, then applies the scroll positions from SetUpState. The
// windows must already have been added and the page chosen.
void DrawKeyboard(NamingScreen *screen)
{
    if (screen->kind == NAMING_KIND_DIGITS && screen->bgConfig != nullptr) {
        // Digits have their own keyboard picture, which replaces the layer 1 tilemap that
        // LoadGraphics put there for the other kinds.
        LoadTilemap(screen->bgConfig, 9, 1, 896);
    }
    NamingKeyboard_DrawFace(screen, NAMING_WINDOW_FACE_1, screen->page);
    NamingKeyboard_DrawText(screen);
    if (screen->bgConfig != nullptr) {
        for (u32 layer = 0; layer < 2; ++layer) {
            Bg_SetOffset(screen->bgConfig, layer, BG_OP_SET_X, screen->layerOffset[layer].x);
            Bg_SetOffset(screen->bgConfig, layer, BG_OP_SET_Y, screen->layerOffset[layer].y);
        }
    }
}

// Each sprite service is created only if it does not exist yet, and a flag records that this
// screen made it. FreeSprites goes by these flags, so services that were already running when the
// screen opened are left alone.
void InitSprites(NamingScreen *screen)
{
    if (!VramTransfer_Exists()) {
        VramTransfer_Init(32, kHeap);
        screen->vramTransfersMade = true;
    }
    if (!GlobalOam_Exists()) {
        OamManager_ResetAll();
        GlobalOam_Init(0, 128, 0, 32, 0, 128, 0, 32, kHeap);
        screen->oamMade = true;
    }
    if (!CharTransfer_Exists()) {
        const CharTransferTemplate chars { 20, 2048, 2048, kHeap };
        CharTransfer_InitWithCurrentModes(&chars);
        CharTransfer_ResetAll();
        screen->charsMade = true;
    }
    if (!PlttTransfer_Exists()) {
        PlttTransfer_Init(20, kHeap);
        PlttTransfer_ResetAll();
        screen->palettesMade = true;
    }
}

// The keyboard's sprites go first because they use the services freed after them. The flags start
// at zero from the memset in InitFirst, so a service not made here is not freed.
void FreeSprites(NamingScreen *screen)
{
    NamingKeyboard_FreeSprites(screen);
    if (screen->oamMade) {
        GlobalOam_Free();
    }
    if (screen->charsMade) {
        CharTransfer_Free();
    }
    if (screen->palettesMade) {
        PlttTransfer_Free();
    }
    if (screen->vramTransfersMade) {
        VramTransfer_Free();
    }
}

// Does the heavy set-up in one call and returns 0 if the heap or the screen record cannot be made.
// The order matters: callbacks and display are switched off before video memory is reassigned, and
// the layers are shown again once everything is drawn.
s32 InitFirst(Process *process, NamingScreenArgs *args)
{
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_WriteMainLayerBits(0);
    Display_WriteSubLayerBits(0);
    if (Heap_Create(HEAP_ID_APPLICATION, kHeap, NAMING_SCREEN_HEAP_SIZE * HEAP_HOST_SIZE_FACTOR) == 0) {
        return 0;
    }
    // If this fails the heap already exists; NamingScreen_Exit still destroys it, since it tests
    // for the heap and not for the record.
    auto *screen = static_cast<NamingScreen *>(Process_AllocData(process, sizeof(NamingScreen), kHeap));
    if (screen == nullptr) {
        return 0;
    }
    // Exit and the drawing code tell what was made by null pointers and clear flags, so the record
    // must be zeroed before anything is stored in it.
    std::memset(screen, 0, sizeof(*screen));
    screen->args = args;
    sRunning = screen;
    screen->kind = args->kind;
    // The kinds' table has no parameter past 1.
    screen->param = args->kind == NAMING_KIND_PLAYER && args->param > 1 ? 0 : args->param;
    screen->form = args->form;
    // Lengths are forced into range before SetUpState uses maxLength as an index: 0 becomes 1, and
    // 20 becomes NAMING_MAX_LENGTH.
    screen->maxLength = args->maxLength < 1 ? 1 : args->maxLength > NAMING_MAX_LENGTH ? NAMING_MAX_LENGTH : args->maxLength;
    screen->gender = args->gender;
    screen->options = args->options;
    screen->bgConfig = Bg_NewConfig(kHeap);
    screen->stringTemplate = StringTemplate_New(kHeap);
    // Without the message archive the three loaders stay null, and the title, note and closing
    // text are then left out.
    if (Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        screen->titleLoader = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, NAMING_TITLE_BANK,
            kHeap);
        screen->defaultNameLoader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES,
            NAMING_DEFAULT_NAME_BANK, kHeap);
        screen->closingLoader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, NAMING_CLOSING_BANK,
            kHeap);
    }
    Input_SetKeyRepeat(4, 8);
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    if (screen->bgConfig != nullptr) {
        InitLayers(screen->bgConfig);
        // Window 0 covers the top 64 lines and lets only layer 2 and the sprites through, so
        // layers 0 and 1 cannot show over that strip while the pages slide. Outside it, 0x1F
        // enables all four backgrounds and the sprites.
        GX_SetVisibleWindows(1);
        GX_SetWindow0Rect(0, 0, 255, 64);
        GX_SetWindow0InsidePlanes(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ, 1);
        GX_SetWindowOutsidePlanes(0x1F, 1);
        LoadGraphics(screen);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_Load(2, kHeap);
    }
    VBlank_SetCallback(VBlank, screen);
    SetUpState(screen, args);
    // Font 0's glyphs are held on this screen's heap from here on. NamingScreen_Exit switches the
    // font back to reading from its file before that heap goes.
    if (Font_IsLoaded(0)) {
        Font_UseGlyphsInMemory(0, kHeap);
    }
    // The sprite services must exist before the sprites are created, and the windows must be added
    // before the keyboard, the note and the title are drawn into them.
    InitSprites(screen);
    NamingKeyboard_CreateSprites(screen);
    NamingKeyboard_AddWindows(screen);
    DrawKeyboard(screen);
    NamingKeyboard_UpdateUnderlines(screen);
    NamingKeyboard_UpdateButtons(screen);
    DrawNote(screen);
    ShowTitle(screen);
    Sound_SetSceneAndPlayBgm(kSoundScene, 0, 0);
    // Only starts the fade; the first step of NamingScreen_Main waits for it to finish.
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
        SCREEN_WIPE_BLACK, 16, 1, kHeap);
    Display_SetMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ);
    Display_SetSubLayers(DISPLAY_LAYER_BG0);
    System_SetTopScreen(1);
    Display_ApplyScreenSwap();
    return 1;
}

NamingScreen *Screen(Process *process)
{
    return static_cast<NamingScreen *>(Process_GetData(process));
}

// Runs over two calls, with *subState telling them apart. The first does the main set-up and
// returns 0 to be called again; the second loads the nickname kind's icon, starts the palette
// blink and returns 1. It puts *subState back to 0 because NamingScreen_Main uses the same
// variable for its own steps.
s32 NamingScreen_Init(Process *process, u32 *subState)
{
    auto *args = static_cast<NamingScreenArgs *>(Process_GetArgs(process));
    if (*subState == 0) {
        if (args == nullptr || InitFirst(process, args) == 0) {
            // Nothing to show: the exit step gives the empty result.
            return 1;
        }
        *subState = 1;
        return 0;
    }
    NamingScreen *screen = Screen(process);
    if (screen->kind == NAMING_KIND_NICKNAME) {
        NamingKeyboard_LoadCreatureIcon(screen);
    }
    screen->blinkTask = PaletteBlink_Start(nullptr, 1, kTitlePaletteLine, kHeap);
    *subState = 0;
    return 1;
}

// Slot 1 the current box, slot 2 the first with room; + 2 when they
// differ. Every box full: slot 2 names the current box and nothing is added.
void BuildClosingMessage(NamingScreen *screen)
{
    // Adds to the caller's closingMessageId, so it may run just once per screen; RunClosing
    // ensures this by leaving the build state straight after the call.
    NamingScreenArgs *args = screen->args;
    String *text = String_New(NAMING_TEXT_CAPACITY + 1, kHeap);
    if (args->boxStorage != nullptr && screen->stringTemplate != nullptr && text != nullptr) {
        const u32 current = BoxStorage_GetCurrentBox(args->boxStorage);
        u32 room = BoxStorage_FindBoxWithSpace(args->boxStorage);
        // A result at or past the box count means no box has room. Taking the current box instead
        // also keeps the message id unchanged below.
        if (room >= BOX_STORAGE_BOX_COUNT) {
            room = current;
        }
        StringTemplate_SetBoxName(screen->stringTemplate, 1, args->boxStorage, static_cast<s32>(current));
        StringTemplate_SetBoxName(screen->stringTemplate, 2, args->boxStorage, static_cast<s32>(room));
        // For example, with current box 4 and box 4 free, id 1 stays 1; if the first box with room
        // is 6, id 1 becomes 3.
        if (room != current) {
            args->closingMessageId += 2;
        }
        // Starts true and turns false at the first code that is not a space. A name of "A" and a
        // space therefore counts as typed, while three spaces count as empty.
        bool allSpaces = true;
        for (u32 i = 0; i < screen->textLength; ++i) {
            allSpaces = allSpaces && screen->text[i] == NAMING_SPACE;
        }
        // An empty or all-space name is told with the species name. Without the message archive
        // there is no species name to fetch, so the typed codes are used even then.
        if ((screen->textLength == 0 || allSpaces) && Archive_Exists(ARCHIVE_ID_MESSAGES)) {
            String *species = MessageLoader_GetSpeciesName(screen->param, kHeap);
            if (species != nullptr) {
                StringTemplate_SetSlot(screen->stringTemplate, 0, species, nullptr);
                String_Free(species);
            }
        } else {
            // The typed name is copied out and terminated here because the screen's own text still
            // has blank codes after textLength.
            u16 chars[NAMING_TEXT_CAPACITY + 1];
            std::memcpy(chars, screen->text, screen->textLength * sizeof(u16));
            chars[screen->textLength] = CHAR_END;
            String_CopyChars(text, chars);
            StringTemplate_SetSlot(screen->stringTemplate, 0, text, nullptr);
        }
        if (screen->closingLoader != nullptr) {
            screen->closingMessage = MessageLoader_GetNewFormattedString(screen->stringTemplate, screen->closingLoader,
                args->closingMessageId, kHeap);
        }
    }
    if (text != nullptr) {
        String_Free(text);
    }
    // 0xFF means that no printer is running. It stays in place when the text or the windows are
    // missing, and RunClosing then moves on without waiting.
    screen->printerId = 0xFF;
    if (screen->windowsAdded && screen->closingMessage != nullptr) {
        Window *box = &screen->windows[NAMING_WINDOW_MESSAGE];
        Window_FillColor(box, 15);
        if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
            WindowFrame_DrawMessageBox(box, 0, kFrameTile, kFramePalette);
        }
        // Unlike the title, this is not printed instantly, so the printer's id is kept for
        // RunClosing to watch.
        screen->printerId = TextPrinter_AddWithColors(box, 1, screen->closingMessage, 0, 0, 1, kMessageColours,
            nullptr);
        Window_PutAndCopy(box);
    }
}

// Called once a frame from NamingScreen_Main while the keyboard is in a closing state. The states
// go from build to print to wait, and the last one hands over to the fade-out through *mainState.
void RunClosing(NamingScreen *screen, u32 *mainState)
{
    switch (screen->keyboardState) {
    case NAMING_KEYBOARD_CLOSING_BUILD:
        // Without box storage there are no box names to tell: go on at once.
        if (screen->args->boxStorage != nullptr) {
            BuildClosingMessage(screen);
        } else {
            screen->printerId = 0xFF;
        }
        screen->keyboardState = NAMING_KEYBOARD_CLOSING_PRINT;
        break;
    case NAMING_KEYBOARD_CLOSING_PRINT:
        // The 0xFF test must come first, so that the marker is never passed on as a printer id.
        if (screen->printerId == 0xFF || !TextPrinter_IsActive(static_cast<u8>(screen->printerId))) {
            Sound_PlayEffect(kSoundOk);
            screen->buttonPressed[4] = 1;
            screen->frameCounter = 0;
            screen->keyboardState = NAMING_KEYBOARD_CLOSING_WAIT;
        }
        break;
    case NAMING_KEYBOARD_CLOSING_WAIT:
        // The counter was set to 0 on leaving the print state, so the fade starts on the 31st
        // call. Changing *mainState in the same call keeps the wipe from being started again.
        if (++screen->frameCounter > 30) {
            ScreenWipe_Start(SCREEN_WIPE_MODE_SUB_THEN_MAIN, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
                SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_BLACK, 16, 1, kHeap);
            *mainState = NAMING_MAIN_FADE_OUT;
        }
        break;
    default:
        break;
    }
}

// The sprite list is valid only once the sprites have been made, hence the test.
void UpdateSprites(NamingScreen *screen)
{
    if (screen->spritesMade) {
        SpriteList_Update(screen->sprites.spriteList);
    }
}

// Runs one step a frame and returns 1 when the screen is finished. With no record, after a failed
// set-up, it finishes at once so that the exit step can still give a result.
s32 NamingScreen_Main(Process *process, u32 *subState)
{
    NamingScreen *screen = Screen(process);
    if (screen == nullptr) {
        return 1;
    }
    s32 done = 0;
    switch (*subState) {
    case NAMING_MAIN_FADE_IN:
        if (ScreenWipe_IsDone()) {
            *subState = NAMING_MAIN_SETTLE;
            screen->frameCounter = 0;
        }
        break;
    case NAMING_MAIN_SETTLE:
        // The cursor and buttons animate but input is not read yet. The counter starts at 0, so
        // the keyboard opens after the sixth frame here.
        NamingKeyboard_UpdateCursorAnim(screen);
        NamingKeyboard_UpdateButtons(screen);
        if (++screen->frameCounter > 5) {
            *subState = NAMING_MAIN_KEYBOARD;
            screen->frameCounter = 0;
        }
        break;
    case NAMING_MAIN_KEYBOARD:
        // HandleInput returns the next main step, which may end the keyboard. The test for closing
        // states relies on their being numbered from NAMING_KEYBOARD_CLOSING_BUILD upwards; in a
        // state below it other than input, just the shared animations after this block run.
        if (screen->keyboardState == NAMING_KEYBOARD_INPUT) {
            *subState = NamingKeyboard_HandleInput(screen, *subState);
            NamingKeyboard_UpdateCursorAnim(screen);
        } else if (screen->keyboardState >= NAMING_KEYBOARD_CLOSING_BUILD) {
            RunClosing(screen, subState);
        }
        NamingKeyboard_SlidePage(screen);
        NamingKeyboard_UpdateButtons(screen);
        NamingKeyboard_PulseCursorColour(screen);
        break;
    case NAMING_MAIN_FADE_OUT:
    default:
        // An unknown step is treated as the fade-out, so it ends as soon as no wipe is running.
        done = ScreenWipe_IsDone() ? 1 : 0;
        break;
    }
    UpdateSprites(screen);
    // Stored after the switch, so it holds the step that the next frame will run.
    screen->mainState = *subState;
    return done;
}

// Text must end in CHAR_END. Empty text gives true, as no other character is found.
bool IsAllSpaces(const u16 *text)
{
    for (; *text != CHAR_END; ++text) {
        if (*text != NAMING_SPACE) {
            return false;
        }
    }
    return true;
}

// The capacity includes the terminator and must be at least 1, since 1 is subtracted from it. With
// capacity 8, a name of 10 codes is cut to 7 with the terminator at index 7.
void CopyNameChars(const String *name, u16 *chars, u32 capacity)
{
    const u16 *codes = String_GetChars(name);
    const u32 length = String_GetLength(name);
    const u32 n = length < capacity - 1 ? length : capacity - 1;
    for (u32 i = 0; i < n; i++) {
        chars[i] = codes[i];
    }
    chars[n] = CHAR_END;
}

// Used when nothing usable was typed. Kinds with default names get one at random and still report
// a new name; the others report none and leave args->name untouched.
void ApplyEmptyResult(NamingScreenArgs *args, u32 param)
{
    u32 entry = 0;
    if (!NamingScreen_GetDefaultNameEntry(args->kind, param, Random_Next(), &entry)) {
        args->result = NAMING_RESULT_NO_NEW_NAME;
        return;
    }
    String *name = Archive_Exists(ARCHIVE_ID_MESSAGES)
        ? MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, NAMING_DEFAULT_NAME_BANK, entry, kHeap)
        : nullptr;
    // If the default name cannot be read, the result is an empty name, still reported as new.
    if (name == nullptr) {
        String_Clear(args->name);
    } else {
        String_Copy(args->name, name);
        String_Free(name);
    }
    // Copied from args->name after it is set, so that both forms of the name agree.
    CopyNameChars(args->name, args->nameChars, NAMING_SCREEN_DEFAULT_CHARS);
    args->result = NAMING_RESULT_NEW_NAME;
}

// Writes the name and the result into the launch record. Without a name string there is nowhere to
// put a name, and the record's result stays as it was.
void DecideResult(NamingScreen *screen, NamingScreenArgs *args)
{
    if (args->name == nullptr) {
        return;
    }
    if (args->kind > NAMING_KIND_FRIEND) {
        args->result = NAMING_RESULT_NO_NEW_NAME;
        return;
    }
    // The parameter is limited again from the launch record because the screen may be null here,
    // and InitFirst changed only its own copy.
    const u32 param = args->kind == NAMING_KIND_PLAYER && args->param > 1 ? 0 : args->param;
    if (screen == nullptr) {
        ApplyEmptyResult(args, param);
        return;
    }
    // Ends the text after the last typed code and cuts off the blank codes, which the comparison
    // and the space check would otherwise read as part of the name.
    screen->text[screen->textLength] = CHAR_END;
    // A name is accepted if it is not empty, differs from the initial one and has something
    // besides spaces. Leaving the initial name as it was therefore goes to ApplyEmptyResult.
    if (screen->textLength != 0 && CharArray_Compare(screen->text, screen->initialText) != 0
        && !IsAllSpaces(screen->text)) {
        // The extra code is the terminator: a name of 5 codes copies 6, or 12 bytes.
        std::memcpy(args->nameChars, screen->text, (screen->textLength + 1u) * sizeof(u16));
        String_CopyChars(args->name, screen->text);
        args->result = NAMING_RESULT_NEW_NAME;
        return;
    }
    ApplyEmptyResult(args, param);
}

// Also runs after a failed or early-ended screen, so each part is tested before it is freed.
// Whatever was taken from the scratch heap must be let go before the heap is destroyed near the
// end.
s32 NamingScreen_Exit(Process *process, u32 *subState)
{
    auto *args = static_cast<NamingScreenArgs *>(Process_GetArgs(process));
    NamingScreen *screen = Screen(process);
    if (args != nullptr) {
        // Has to come first: it reads the typed text from the screen record and may load a default
        // name through the scratch heap.
        DecideResult(screen, args);
    }
    if (screen != nullptr) {
        if (screen->blinkTask != nullptr) {
            PaletteBlink_Free(screen->blinkTask);
        }
        FreeSprites(screen);
        NamingKeyboard_RemoveWindows(screen);
        if (screen->bgConfig != nullptr) {
            // The tilemap buffers are reached through the configuration, so they are freed before
            // it.
            for (u32 layer : { 4u, 2u, 1u, 0u }) {
                Bg_FreeTilemapBuffer(screen->bgConfig, layer);
            }
            Heap_Free(screen->bgConfig);
        }
        if (Font_IsLoaded(0)) {
            Font_UseGlyphsFromFile(0);
        }
        GX_SetVisibleWindows(0);
        if (Font_IsLoaded(2)) {
            Font_Unload(2);
        }
        for (String *s : { screen->closingMessage, screen->title, screen->note }) {
            if (s != nullptr) {
                String_Free(s);
            }
        }
        for (MessageLoader *loader : { screen->titleLoader, screen->defaultNameLoader, screen->closingLoader }) {
            if (loader != nullptr) {
                MessageLoader_Free(loader);
            }
        }
        if (screen->stringTemplate != nullptr) {
            StringTemplate_Free(screen->stringTemplate);
        }
        if (sRunning == screen) {
            sRunning = nullptr;
        }
        Process_FreeData(process);
    }
    VBlank_SetCallback(nullptr, nullptr);
    // A screen ended early (its host's battle ended) may leave its wipe
    // running on the heap that goes next.
    if (!ScreenWipe_IsDone()) {
        ScreenWipe_Abort();
    }
    // The heap is missing if its creation failed or there was no launch record, so it is tested
    // before being destroyed.
    if (Heap_Exists(kHeap)) {
        Heap_Destroy(kHeap);
    }
    System_SetTopScreen(0);
    Display_ApplyScreenSwap();
    return 1;
}

} // namespace

// Returns null if either the record or its name string cannot be allocated, and leaves nothing
// behind. Values are stored as given, with the limits applied when the screen starts. The caller
// releases the record with NamingScreen_FreeArgs.
NamingScreenArgs *NamingScreen_NewArgs(u32 heapId, u32 kind, u32 param, u32 maxLength, Options *options)
{
    auto *args = static_cast<NamingScreenArgs *>(Heap_AllocFromHead(heapId, sizeof(NamingScreenArgs)));
    if (args == nullptr) {
        return nullptr;
    }
    *args = NamingScreenArgs {};
    args->kind = kind;
    args->param = param;
    args->maxLength = maxLength;
    args->options = options;
    args->result = NAMING_RESULT_NEW_NAME;
    args->name = String_New(NAMING_SCREEN_NAME_CAPACITY, heapId);
    args->nameChars[0] = CHAR_END;
    if (args->name == nullptr) {
        Heap_Free(args);
        return nullptr;
    }
    return args;
}

// Frees the record and its name string together, so read the result first. The options and box
// storage it points to are not freed here.
void NamingScreen_FreeArgs(NamingScreenArgs *args)
{
    if (args == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // A record without its name string is still freed.
    if (args->name == nullptr) {
        Debug_AssertFailed();
    } else {
        String_Free(args->name);
    }
    Heap_Free(args);
}

// For a player, parameter 0 picks from the first group of entries and parameter 1 from the group
// right after it. For a rival, the lowest random bit picks one of two: 8 gives the first entry, 7
// the second. When it returns false, *entry is not written.
bool NamingScreen_GetDefaultNameEntry(u32 kind, u32 param, u16 random, u32 *entry)
{
    if (kind == NAMING_KIND_PLAYER && param <= 1) {
        *entry = random % NAMING_DEFAULT_NAMES_PER_GENDER + param * NAMING_DEFAULT_NAMES_PER_GENDER;
        return true;
    }
    if (kind == NAMING_KIND_RIVAL) {
        *entry = NAMING_DEFAULT_RIVAL_FIRST + (random & 1u);
        return true;
    }
    return false;
}

// Null when no screen is running. The pointer must not be kept, because the record goes away when
// the screen exits.
const NamingScreen *NamingScreen_GetRunning()
{
    return Heap_Exists(kHeap) ? sRunning : nullptr;
}

const ProcessTemplate NamingScreenApp = {
    NamingScreen_Init,
    NamingScreen_Main,
    NamingScreen_Exit,
    -1,
};
