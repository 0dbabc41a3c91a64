/*
 * Builds, updates and takes down what the signature pad shows: backgrounds, windows, the done
 * button's sprite, the question text and the yes/no panel. Setup comes first and Teardown last; in
 * between, a question is printed, the panel or plain rectangles read the answer, and the V-blank
 * callback sends queued work to video memory. A resource that can't be read is left out and its
 * pointer stays null, so later calls test pointers instead of expecting a full screen. The drawing
 * itself lives in pad->tiles and is only copied into a window here.
 */
#include "fs/fs_file.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/menu_screens/signature_pad/signature_pad.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/touch_sub_window.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_load.h"
#include "gx/gx_vram.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kHeap = SIGNATURE_PAD_HEAP;
constexpr u32 kArchive = SIGNATURE_PAD_ARCHIVE;
constexpr u32 kMessageLayer = 0;
constexpr u32 kDrawingLayer = 1;
constexpr u32 kBackLayer = 2;
constexpr u32 kSubTopLayer = 4;
constexpr u32 kSubBackLayer = 5;
constexpr u16 kMessageFrameTile = 1;
constexpr u8 kMessageFramePalette = 10;
constexpr u16 kStandardFrameTile = 31;
constexpr u8 kStandardFramePalette = 11;
constexpr u8 kTextPalette = 13;
constexpr u32 kTitleEntry = 9;
constexpr u32 kLabelEntry = 12;
constexpr u32 kLabelFont = 2;
// The low byte of each colour set equals the fill colour of the window it prints on: 0 for the
// title, 15 for the message, 2 for the label. Change the two together.
constexpr u32 kPlain = 1u << 16 | 2u << 8 | 0u;
constexpr u32 kMessageColours = 1u << 16 | 2u << 8 | 15u;
constexpr u32 kLabelColours = 14u << 16 | 8u << 8 | 2u;
constexpr u8 kNoPrinter = 0xFF;
constexpr s32 kButtonSet = 0;
constexpr u32 kButtonChars = 7;
constexpr u32 kButtonPalettes = 1;
// The done button's cells and animations follow its characters.
constexpr u32 kButtonCells = 8;
constexpr u32 kButtonAnims = 9;
constexpr u32 kPulseColour = 12;

const VramBankTemplate kBanks = { GX_VRAM_A, 0, GX_VRAM_C, 0, GX_VRAM_B, 0, GX_VRAM_I, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };
const SpriteRenderingTemplate kRendering { { 0, 126, 0, 32, 0, 126, 0, 32 } };
const SpriteCharTemplate kChars { 20, 0x20000, 0x4000, G2D_MAPPING_1D_32K, G2D_MAPPING_1D_32K };
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 1, 1, 1, 1, 0, 0 };

struct LayerPlace {
    u8 layer;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// Each screen's engine has its own background memory, so the sub layers can reuse bases 31 and 30.
// Within one engine no two rows may share a screen or character base. The lowest priority number
// is in front.
constexpr LayerPlace kLayers[] = {
    { kMessageLayer, 31, 0, 0 },
    { kDrawingLayer, 30, 1, 1 },
    { kBackLayer, 29, 2, 2 },
    { kSubTopLayer, 31, 0, 0 },
    { kSubBackLayer, 30, 1, 1 },
};

bool Readable(u32 archive, u32 member)
{
    // The archive test comes first and keeps the count and size from being asked of an absent
    // archive. A member under 8 bytes counts as unreadable.
    return Archive_Exists(archive) && member < Archive_GetMemberCountById(archive)
        && Archive_GetMemberSizeById(archive, member) >= 8;
}

int Compression(u32 member)
{
    // Reads from kArchive alone, after Readable has passed the member. Only a first byte of 0x10
    // selects decompression, so plain data stored there must not begin with it.
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

void LoadLayer(BgConfig *config, u32 layer, u32 tiles, u32 tilemap)
{
    if (Readable(kArchive, tiles)) {
        Graphics_LoadBgTiles(kArchive, tiles, config, layer, 0, 0, Compression(tiles), kHeap);
    }
    if (Readable(kArchive, tilemap)) {
        Graphics_LoadBgTilemap(kArchive, tilemap, config, layer, 0, 0, Compression(tilemap), kHeap);
    }
}

void LoadGraphics(SignaturePad *pad)
{
    BgConfig *config = pad->bgConfig;
    LoadLayer(config, kBackLayer, 3, 5);
    LoadLayer(config, kSubBackLayer, 4, 6);
    if (Readable(kArchive, 0)) {
        // 48 colours fill palettes 0 to 2, which leaves 10, 11 and 13 to the frames and the text.
        Graphics_LoadPalette(kArchive, 0, GRAPHICS_PALETTE_MAIN_BG, 0, 48 * 2, kHeap);
    }
    if (Readable(kArchive, 2)) {
        Graphics_LoadPalette(kArchive, 2, GRAPHICS_PALETTE_SUB_BG, 0, 32 * 2, kHeap);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kTextPalette * 32, kHeap);
        Font_LoadPaletteA(GRAPHICS_PALETTE_SUB_BG, kTextPalette * 32, kHeap);
    }
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        const u8 style = pad->options != nullptr ? static_cast<u8>(Options_GetFrame(pad->options)) : 0;
        WindowFrame_LoadMessageBoxGraphics(config, kMessageLayer, kMessageFrameTile, kMessageFramePalette, style, kHeap);
        WindowFrame_LoadGraphics(config, kMessageLayer, kStandardFrameTile, kStandardFramePalette, 0, kHeap);
    }
}

// The caller owns the string and must free it. The result is null when the text bank is not
// loaded.
String *Text(const SignaturePad *pad, u32 entry)
{
    return pad->texts != nullptr ? MessageLoader_GetNewString(pad->texts, entry) : nullptr;
}

void PrintCentred(Window *window, u32 font, u32 entry, const SignaturePad *pad, u32 y, u32 colours)
{
    String *text = Text(pad, entry);
    if (text == nullptr) {
        return;
    }
    const s32 width = Font_GetStringWidth(font, text, 0);
    const s32 room = window->width * 8;
    // A 100-pixel string in the 28-tile title starts at (224 - 100) / 2 = 62. One wider than the
    // window would give a negative start, so it begins at 0. The text is printed at once and
    // without a copy to VRAM, which is why it can be freed on the next line and why callers send
    // the window themselves.
    TextPrinter_AddWithColors(window, font, text, static_cast<u32>(std::max<s32>(0, (room - width) / 2)), y,
        TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
    String_Free(text);
}

// The label printed off-screen; its two 4 x 2-tile halves become OBJ
// characters 0-7 and 8-15, which the done button's cells show.
void MakeLabel(SignaturePad *pad)
{
    Window *label = &pad->windows[SIGNATURE_WINDOW_LABEL];
    Window_FillColor(label, 2);
    if (pad->fontLoaded != 0) {
        PrintCentred(label, kLabelFont, kLabelEntry, pad, 1, kLabelColours);
    }
    const auto *pixels = static_cast<const u8 *>(label->pixels);
    if (pixels == nullptr) {
        return;
    }
    for (u32 half = 0; half < 2; half++) {
        for (u32 row = 0; row < 2; row++) {
            // Window tiles run eight to a row, but the characters want the two rows of each half
            // together. Half 0, row 1 goes from tile 8, byte 256, to byte 128; half 1, row 0 goes
            // from tile 4, byte 128, to byte 256.
            GX_LoadMainObjChar(pixels + (row * 8 + half * 4) * 32, half * 256 + row * 128, 128);
        }
    }
}

void AddWindows(SignaturePad *pad)
{
    BgConfig *config = pad->bgConfig;
    Window *w = pad->windows;
    // Windows on one layer must not share tiles. On the drawing layer the pad takes 1 to 192, the
    // label 193 to 208 and the title 209 to 264. On the message layer the box takes 40 to 147,
    // above both frames. Widening a window means moving the base of the one after it.
    Window_Add(config, &w[SIGNATURE_WINDOW_MESSAGE], kMessageLayer, 2, 1, 27, 4, kTextPalette, 40);
    Window_Add(config, &w[SIGNATURE_WINDOW_DRAWING], kDrawingLayer, 4, 9, 24, 8, 1, 1);
    Window_Add(config, &w[SIGNATURE_WINDOW_TITLE], kDrawingLayer, 2, 2, 28, 2, kTextPalette, 209);
    Window_Add(config, &w[SIGNATURE_WINDOW_LABEL], kDrawingLayer, 26, 21, 8, 2, 2, 193);
    Window_FillColor(&w[SIGNATURE_WINDOW_MESSAGE], 15);
    Window_FillColor(&w[SIGNATURE_WINDOW_TITLE], 0);
    PrintCentred(&w[SIGNATURE_WINDOW_TITLE], 1, kTitleEntry, pad, 0, kPlain);
    Window_PutAndCopy(&w[SIGNATURE_WINDOW_TITLE]);
    SignaturePadDraw_Drawing(pad);
    Window_PutAndCopy(&w[SIGNATURE_WINDOW_DRAWING]);
}

bool ButtonReadable()
{
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        return false;
    }
    for (u32 member : { kButtonChars, kButtonPalettes, kButtonCells, kButtonAnims }) {
        if (!Readable(kArchive, member)) {
            return false;
        }
    }
    return true;
}

// Serves both a failed build and Teardown. The handle goes before the manager, and the manager
// before the system that made it. Each pointer is cleared, so a second call does nothing.
void FreeSprites(SignaturePad *pad)
{
    if (pad->spriteSystem == nullptr) {
        return;
    }
    if (pad->doneButton != nullptr) {
        SpriteHandle_Delete(pad->doneButton);
        pad->doneButton = nullptr;
    }
    if (pad->spriteManager != nullptr) {
        SpriteSystem_FreeManager(pad->spriteSystem, pad->spriteManager);
        pad->spriteManager = nullptr;
    }
    SpriteSystem_Free(pad->spriteSystem);
    pad->spriteSystem = nullptr;
}

void MakeDoneButton(SignaturePad *pad)
{
    if (!ButtonReadable()) {
        return;
    }
    pad->spriteSystem = SpriteSystem_New(kHeap);
    if (pad->spriteSystem == nullptr) {
        return;
    }
    SpriteSystem_InitRendering(pad->spriteSystem, &kRendering, &kChars, 20);
    pad->spriteManager = SpriteSystem_NewManager(pad->spriteSystem);
    SpriteSystem *system = pad->spriteSystem;
    SpriteManager *manager = pad->spriteManager;
    // The list and the resource slots must exist before anything loads into them, and the first
    // failure skips the rest. The palette call reports failure with a negative value, the others
    // with false or 0. FreeSprites then undoes the partial build and the screen runs without a
    // button.
    if (manager == nullptr || SpriteSystem_InitSpriteList(system, manager, 50) == 0
        || !SpriteSystem_InitResources(system, manager, kCapacities)
        || !SpriteSystem_LoadChars(
            system, manager, kArchive, kButtonChars, Compression(kButtonChars), SPRITE_SCREEN_MAIN, kButtonSet)
        || SpriteSystem_LoadPalette(system, manager, kArchive, kButtonPalettes, Compression(kButtonPalettes), 3,
               SPRITE_SCREEN_MAIN, kButtonSet)
            < 0
        || !SpriteSystem_LoadCellBank(system, manager, kArchive, kButtonCells, Compression(kButtonCells), kButtonSet)
        || !SpriteSystem_LoadCellAnimBank(
            system, manager, kArchive, kButtonAnims, Compression(kButtonAnims), kButtonSet)) {
        FreeSprites(pad);
        return;
    }
    // Puts the sub screen's sprites 256 pixels down, in 1/4096 units, clear of the main screen's
    // 192 lines.
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(system), 0, 256 * 4096);
    SpriteHandleTemplate t {};
    t.x = 224;
    t.y = 175;
    t.screen = SPRITE_SCREEN_MAIN;
    t.bgPriority = 2;
    for (s32 &id : t.resourceIds) {
        id = kButtonSet;
    }
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    pad->doneButton = SpriteSystem_AddSprite(system, manager, &t);
    // A handle without a sprite is dropped as well, so the rest of the code needs to test
    // doneButton alone.
    if (pad->doneButton != nullptr && pad->doneButton->sprite == nullptr) {
        SpriteHandle_Delete(pad->doneButton);
        pad->doneButton = nullptr;
    }
    if (pad->doneButton != nullptr) {
        SpriteHandle_SetAutoAnimate(pad->doneButton, 1);
        // The palette slot is looked up after loading and given to the sprite; a negative result
        // falls back to slot 0.
        SpriteHandle_SetExplicitPalette(pad->doneButton,
            static_cast<u32>(std::max<s32>(0, SpriteSystem_GetPaletteIndex(manager, kButtonSet, SPRITE_SCREEN_MAIN))));
    }
}

// The panel's palettes, characters and eight frames; without them the
// buttons' rectangles answer alone.
bool PanelReadable()
{
    for (u32 member = 0; member < 2 + 2 * TOUCH_SUB_WINDOW_FRAME_COUNT; member++) {
        if (!Readable(TOUCH_SUB_WINDOW_ARCHIVE_ID, member)) {
            return false;
        }
    }
    return true;
}

// Must run before the question's string or window goes, since an active printer may still be
// working with them.
void StopPrinter(SignaturePad *pad)
{
    if (pad->printer != kNoPrinter && TextPrinter_IsActive(pad->printer) != 0) {
        TextPrinter_Remove(pad->printer);
    }
    pad->printer = kNoPrinter;
}

bool InRect(const TouchRect &rect, u16 x, u16 y)
{
    return y >= rect.top && y < rect.bottom && x >= rect.left && x < rect.right;
}

} // namespace

// Expects a zeroed pad, because flags such as ownsTransfers and fontLoaded are only ever set here,
// not cleared. Texts and fonts come before the windows that print with them, and AddWindows before
// MakeLabel, which reads the label window's pixels. The layers are switched on last, once their
// contents are loaded. Either early return leaves bgConfig null, which the drawing calls take as
// nothing to do.
void SignaturePadDraw_Setup(SignaturePad *pad)
{
    pad->printer = kNoPrinter;
    if (!Archive_Exists(kArchive)) {
        return;
    }
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    pad->bgConfig = Bg_NewConfig(kHeap);
    if (pad->bgConfig == nullptr) {
        return;
    }
    for (const LayerPlace &place : kLayers) {
        BgTemplate t {};
        t.bufferSize = 2048;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = place.screenBase;
        t.charBase = place.charBase;
        t.priority = place.priority;
        Bg_InitLayer(pad->bgConfig, place.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(pad->bgConfig, place.layer);
    }
    // 32 bytes are one 4-bit tile: this blanks tile 0, just below the message frame's first tile.
    Bg_ClearTilesRange(kMessageLayer, 32, 0, kHeap);
    pad->texts = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, SIGNATURE_PAD_TEXT_BANK, kHeap);
    LoadGraphics(pad);
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_Load(kLabelFont, kHeap);
        pad->fontLoaded = 1;
    }
    // A transfer queue that already exists belongs to someone else; ownsTransfers records that
    // Teardown must free this one.
    if (!VramTransfer_Exists()) {
        VramTransfer_Init(20, kHeap);
        pad->ownsTransfers = 1;
    }
    MakeDoneButton(pad);
    AddWindows(pad);
    MakeLabel(pad);
    if (PanelReadable()) {
        pad->yesNoPanel = TouchSubWindow_New(kHeap);
    }
    for (const LayerPlace &place : kLayers) {
        Bg_CopyTilemapToVram(pad->bgConfig, place.layer);
    }
    Display_SetMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ);
    Display_SetSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1);
}

void SignaturePadDraw_Drawing(SignaturePad *pad)
{
    Window *window = &pad->windows[SIGNATURE_WINDOW_DRAWING];
    if (pad->bgConfig == nullptr || window->pixels == nullptr) {
        return;
    }
    // The pad and the window both hold 4-bit tiles, so a plain copy will do, bounded by the
    // smaller of the two sizes.
    std::memcpy(window->pixels, pad->tiles, std::min<u32>(window->pixelsSize, SIGNATURE_PAD_TILE_BYTES));
    Window_ScheduleCopyToVram(window);
}

void SignaturePadDraw_Question(SignaturePad *pad, u32 entry)
{
    if (pad->bgConfig == nullptr) {
        return;
    }
    StopPrinter(pad);
    if (pad->questionText != nullptr) {
        String_Free(pad->questionText);
        pad->questionText = nullptr;
    }
    Window *box = &pad->windows[SIGNATURE_WINDOW_MESSAGE];
    Window_FillColor(box, 15);
    WindowFrame_DrawMessageBox(box, 0, kMessageFrameTile, kMessageFramePalette);
    pad->questionText = Text(pad, entry);
    // The text may go on printing over later frames, so the pad keeps the string until the next
    // question or Teardown. With no text the printer stays at kNoPrinter and QuestionDone answers
    // true at once, so nobody waits for it.
    if (pad->questionText != nullptr) {
        const u32 speed = pad->options != nullptr ? Options_GetTextFrameDelay(pad->options) : 0;
        pad->printer = TextPrinter_AddWithColors(box, 1, pad->questionText, 0, 0, speed, kMessageColours, nullptr);
    }
    Window_ScheduleCopyToVram(box);
}

bool SignaturePadDraw_QuestionDone(const SignaturePad *pad)
{
    return pad->printer == kNoPrinter || TextPrinter_IsActive(pad->printer) == 0;
}

void SignaturePadDraw_ShowYesNo(SignaturePad *pad)
{
    if (pad->yesNoPanel == nullptr) {
        return;
    }
    const TouchSubWindowTemplate place { pad->bgConfig, kMessageLayer, 180, 8, 25, 6 };
    TouchSubWindow_Start(pad->yesNoPanel, &place);
}

// Returns 1 for yes, 2 for no and 0 for no answer yet. A running panel decides alone. The
// rectangles answer when there is no panel or it is stopped, and only to a new touch, so a stylus
// held from before does not choose.
u32 SignaturePadDraw_ReadYesNo(SignaturePad *pad)
{
    if (pad->yesNoPanel != nullptr && pad->yesNoPanel->state != 0) {
        switch (TouchSubWindow_Process(pad->yesNoPanel)) {
        case TOUCH_SUB_WINDOW_CHOSE_0:
            return 1;
        case TOUCH_SUB_WINDOW_CHOSE_1:
            return 2;
        default:
            return 0;
        }
    }
    const SystemInput *input = Input_GetState();
    if (input->touchNew == 0) {
        return 0;
    }
    if (InRect(kSignatureYes, input->touchX, input->touchY)) {
        return 1;
    }
    return InRect(kSignatureNo, input->touchX, input->touchY) ? 2 : 0;
}

// The panel is stopped, not freed, so ShowYesNo can start it again for the next question.
void SignaturePadDraw_HideYesNo(SignaturePad *pad)
{
    if (pad->yesNoPanel != nullptr && pad->yesNoPanel->state != 0) {
        TouchSubWindow_Stop(pad->yesNoPanel);
    }
    if (pad->bgConfig == nullptr) {
        return;
    }
    StopPrinter(pad);
    Window *box = &pad->windows[SIGNATURE_WINDOW_MESSAGE];
    WindowFrame_ClearMessageBox(box, 0);
    Window_ClearTilemap(box);
    Window_ScheduleCopyToVram(box);
}

void SignaturePadDraw_Button(SignaturePad *pad)
{
    if (pad->doneButton != nullptr && pad->buttonAnimation < SpriteHandle_GetAnimationCount(pad->doneButton)) {
        SpriteHandle_SetAnimation(pad->doneButton, pad->buttonAnimation);
    }
}

void SignaturePadDraw_Update(SignaturePad *pad)
{
    if (pad->spriteManager == nullptr) {
        return;
    }
    if (pad->state == 1) {
        const u16 colour = pad->pulseColor;
        const s32 base = SpriteSystem_GetPaletteIndex(pad->spriteManager, kButtonSet, SPRITE_SCREEN_MAIN);
        // This is the byte offset of a single colour: with palette 1 it is (16 + 12) * 2 = 56.
        GX_LoadMainObjPalette(&colour, static_cast<u32>(std::max<s32>(0, base) * 16 + kPulseColour) * 2, 2);
    }
    SpriteSystem_UpdateSprites(pad->spriteManager);
}

void SignaturePad_VBlank(void *data)
{
    auto *pad = static_cast<SignaturePad *>(data);
    VramTransfer_RunAll();
    SpriteSystem_TransferOam();
    if (pad->bgConfig != nullptr) {
        Bg_RunScheduledUpdates(pad->bgConfig);
    }
}

// The printer stops before its text and window go, and the windows and tilemap buffers are freed
// before the config. Returning early without a config leaves nothing behind, since Setup makes the
// config before it loads texts, fonts or windows. Pointers and flags are cleared along the way, so
// a second call frees nothing twice.
void SignaturePadDraw_Teardown(SignaturePad *pad)
{
    StopPrinter(pad);
    if (pad->yesNoPanel != nullptr) {
        TouchSubWindow_Free(pad->yesNoPanel);
        pad->yesNoPanel = nullptr;
    }
    FreeSprites(pad);
    if (pad->ownsTransfers != 0) {
        VramTransfer_Free();
        pad->ownsTransfers = 0;
    }
    if (pad->questionText != nullptr) {
        String_Free(pad->questionText);
        pad->questionText = nullptr;
    }
    if (pad->bgConfig == nullptr) {
        return;
    }
    for (Window &window : pad->windows) {
        if (Window_IsInUse(&window)) {
            Window_Remove(&window);
        }
    }
    if (pad->fontLoaded != 0) {
        Font_Unload(kLabelFont);
        pad->fontLoaded = 0;
    }
    if (pad->texts != nullptr) {
        MessageLoader_Free(pad->texts);
        pad->texts = nullptr;
    }
    for (const LayerPlace &place : kLayers) {
        Bg_FreeTilemapBuffer(pad->bgConfig, place.layer);
    }
    Heap_Free(pad->bgConfig);
    pad->bgConfig = nullptr;
    Display_ResetMainLayers();
    Display_WriteSubLayerBits(0);
}
