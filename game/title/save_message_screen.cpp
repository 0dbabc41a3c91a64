/*
 * Provides the one-window message screen that its callers embed in their own work blocks. A caller
 * zeroes the structure, sets heapId, blanks the display, calls the set-up, then calls the print
 * step once a frame until it reports true, and tears down at the end. All progress lives in the
 * structure: messageStep belongs to the print step, while dialogState is left to the caller. The
 * window, string, loader and config all come from the caller's heap, so tear-down must precede
 * that heap's destruction.
 */
#include "game/title/save_message_screen.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_vram.h"

namespace {

constexpr u32 kLayer = 0;
constexpr u32 kMessageLength = 1024;
constexpr u32 kMessageFont = 1;
constexpr u8 kFillColor = 15;
constexpr u8 kFrameStyle = 0;
// Byte offset of the font palette: 16 colours of 2 bytes make 32 bytes a palette, so 32 is palette
// 1, the one kMessageWindow names.
constexpr u32 kFontPaletteOffset = 32;

const VramBankTemplate kBanks = { GX_VRAM_A | GX_VRAM_B, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };
// The window is 27 by 4 tiles, so it fills 108 tiles, 365 to 472. The standard frame follows at
// 473 and the message frame at 482; widening the window would overwrite the frame's tiles.
const WindowTemplate kMessageWindow = { 0, 2, 19, 27, 4, 1, 365 };

BgTemplate MessageLayer()
{
    BgTemplate t {};
    // A 32 by 32 map of 2-byte entries takes 2048 bytes, which is 0x800.
    t.bufferSize = 0x800;
    t.screenSize = BG_SCREEN_SIZE_32x32;
    t.colorMode = 0;
    t.screenBase = 0;
    t.charBase = 6;
    t.priority = 1;
    return t;
}

} // namespace

void SaveMessageScreen_Blank()
{
    ScreenWipe_SetBothBrightnessToColor(SCREEN_WIPE_BLACK);
    // Both callbacks go before anything new is built, since they may still refer to the previous
    // screen's data.
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    Input_SetKeyRepeat(4, 8);
}

bool SaveMessageScreen_SetUp(SaveMessageScreen *screen, u32 bank, u16 backdrop)
{
    Display_SetVramBanks(&kBanks);
    screen->config = Bg_NewConfig(screen->heapId);
    // Nothing else has been made at this point, so the string and loader pointers stay as the
    // caller zeroed them.
    if (screen->config == nullptr) {
        return false;
    }
    Bg_SetGraphicsModes(&kModes);
    const BgTemplate layer = MessageLayer();
    Bg_InitLayer(screen->config, kLayer, &layer, BG_TYPE_TEXT);
    Bg_ClearTilemap(screen->config, kLayer);
    WindowFrame_LoadMessageBoxGraphics(screen->config, kLayer, SAVE_SCREEN_MESSAGE_FRAME_TILE,
        SAVE_SCREEN_MESSAGE_FRAME_PALETTE, kFrameStyle, screen->heapId);
    WindowFrame_LoadGraphics(screen->config, kLayer, SAVE_SCREEN_STANDARD_FRAME_TILE,
        SAVE_SCREEN_STANDARD_FRAME_PALETTE, kFrameStyle, screen->heapId);
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kFontPaletteOffset, screen->heapId);
    Bg_ClearTilesRange(kLayer, 32, 0, screen->heapId);
    ScreenWipe_SetBackdropColor(backdrop);
    screen->loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, bank, screen->heapId);
    TextPrinter_ResetSlots();
    Window_Init(&screen->window);
    Window_AddFromTemplate(screen->config, &screen->window, &kMessageWindow);
    Window_FillColor(&screen->window, kFillColor);
    // The layer is shown last, after its tiles, palettes and window are in place.
    Bg_ToggleLayer(kLayer, 1);
    return true;
}

// The string and loader are nulled once freed, so a second call passes over them. The config is
// left alone, which lets a caller with its own layers free it in its own way.
void SaveMessageScreen_FreeMessage(SaveMessageScreen *screen)
{
    if (screen->string != nullptr) {
        String_Free(screen->string);
        screen->string = nullptr;
    }
    Window_Remove(&screen->window);
    if (screen->loader != nullptr) {
        MessageLoader_Free(screen->loader);
        screen->loader = nullptr;
    }
}

void SaveMessageScreen_TearDown(SaveMessageScreen *screen)
{
    SaveMessageScreen_FreeMessage(screen);
    // Every layer is turned off, not just the message layer, before the memory behind the tilemap
    // is released.
    for (u32 layer = 0; layer < BG_LAYER_COUNT; layer++) {
        Bg_ToggleLayer(layer, 0);
    }
    if (screen->config != nullptr) {
        // The tilemap buffer is reached through the config, so it has to be freed first.
        Bg_FreeTilemapBuffer(screen->config, kLayer);
        Heap_Free(screen->config);
        screen->config = nullptr;
    }
    VBlank_SetCallback(nullptr, nullptr);
}

// Works as a three-step machine: step 0 draws the box and starts the printer, step 1 waits for the
// printer, step 2 waits for A. Finishing puts messageStep back to 0, so the next call begins a new
// message. Pass the same arguments until it returns true.
bool SaveMessageScreen_Print(SaveMessageScreen *screen, u32 entry, u32 speed, bool waitForA)
{
    switch (screen->messageStep) {
    case 0:
        Window_FillColor(&screen->window, kFillColor);
        WindowFrame_DrawMessageBox(&screen->window, 0, SAVE_SCREEN_MESSAGE_FRAME_TILE,
            SAVE_SCREEN_MESSAGE_FRAME_PALETTE);
        screen->string = String_New(kMessageLength, screen->heapId);
        if (screen->string != nullptr && screen->loader != nullptr) {
            MessageLoader_GetString(screen->loader, entry, screen->string);
        }
        // With no string there is no printer, and step 1 then passes at once instead of waiting
        // for one.
        screen->printerId = screen->string != nullptr
            ? TextPrinter_Add(&screen->window, kMessageFont, screen->string, 0, 0, speed, nullptr)
            : TEXT_PRINTER_NONE;
        Window_PutAndCopy(&screen->window);
        if (speed == TEXT_PRINTER_INSTANT) {
            if (screen->string != nullptr) {
                String_Free(screen->string);
                screen->string = nullptr;
            }
            return true;
        }
        // The string stays allocated while the printer runs and is freed in step 1 once the
        // printer is no longer active.
        screen->messageStep = 1;
        return false;
    case 1:
        if (screen->printerId != TEXT_PRINTER_NONE && TextPrinter_IsActive(screen->printerId)) {
            return false;
        }
        if (screen->string != nullptr) {
            String_Free(screen->string);
            screen->string = nullptr;
        }
        if (!waitForA) {
            screen->messageStep = 0;
            return true;
        }
        screen->messageStep = 2;
        return false;
    default:
        if ((Input_NewKeys() & INPUT_KEY_A) == 0) {
            return false;
        }
        screen->messageStep = 0;
        return true;
    }
}
