/*
 * Takes over the display to show one framed message. Each screen goes through Draw, which silences
 * the previous screen's callbacks, rebuilds the layer and prints the text, leaving its objects in
 * a Screen. The caller then tears those down and returns, or loops forever in Halt. The fatal
 * screen also drives the link's exit through the callbacks in sLinkExit and ends in a system
 * reset.
 */
#include "game/system/frame/error_screen.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/frame/main_loop.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_vram.h"
#include "os/os_irq.h"
#include "os/startup/os_reset.h"

namespace {

constexpr u32 kLayer = 0;
constexpr u32 kStringLength = 384;
constexpr u8 kFillColor = 15;
constexpr u16 kFrameTile = 503;
constexpr u8 kFramePalette = 2;
constexpr u32 kFontPaletteOffset = 32;
constexpr u32 kLinkErrorTypes = 6;
constexpr u32 kFatalEntry = 3;
constexpr u32 kLinkDownFrames = 600; // ten seconds
constexpr u32 kNoticeEntry = 16;
constexpr u32 kNoDeviceEntry = 0;
constexpr u32 kHaltEntry = 1;
constexpr u32 kAllPlanes = 0x3F;

const VramBankTemplate kBanks = { GX_VRAM_A | GX_VRAM_B, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };
const WindowTemplate kWindow = { 0, 3, 3, 26, 18, 1, 35 };

s32 NothingToEnd()
{
    return 1;
}

bool LinkDown()
{
    return true;
}

// These pointers are never null, because ErrorScreen_Fatal calls them without a test. With the
// defaults its link wait ends on the first pass.
ErrorScreenLinkExit sLinkExit = { NothingToEnd, NothingToEnd, LinkDown };
bool sFatalShown;

// What Draw creates and the caller must release. A null config or loader means it could not be
// created, and the teardown helpers skip it.
struct Screen {
    BgConfig *config = nullptr;
    MessageLoader *loader = nullptr;
    Window window {};
};

BgTemplate Layer()
{
    BgTemplate t {};
    // A 32 x 32 map of two-byte entries takes 2048 bytes, which is 0x800.
    t.bufferSize = 0x800;
    t.screenSize = BG_SCREEN_SIZE_32x32;
    t.colorMode = 0;
    t.screenBase = 0;
    t.charBase = 6;
    t.priority = 1;
    return t;
}

void ReplaceVBlankHandler()
{
    // The interrupt is masked during the change, so no vertical blank is dispatched halfway
    // through it.
    OS_DisableIrqMask(OS_IRQ_VBLANK);
    OS_SetIrqHandler(OS_IRQ_VBLANK, System_MinimalVBlankHandler);
    OS_EnableIrqMask(OS_IRQ_VBLANK);
}

// Draws the framed message; the string template, when given, formats it.
void Draw(Screen *screen, u32 heapId, bool minimalHandler, u32 bank, u32 entry, const StringTemplate *stringTemplate)
{
    // Both screens stay black while layers, video memory and palettes are rebuilt; the brightness
    // reset near the end reveals the finished picture.
    ScreenWipe_SetBothBrightnessToColor(SCREEN_WIPE_BLACK);
    if (minimalHandler) {
        ReplaceVBlankHandler();
    }
    // The old callbacks go before the layers do, since they belong to whatever was showing and
    // could touch state that is being replaced.
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    Display_ResetMainLayers();
    Display_ResetSubLayers();
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    Input_SetKeyRepeat(INPUT_REPEAT_RATE, INPUT_REPEAT_DELAY);
    Display_SetTopEngine(0);
    Display_ApplyScreenSwap();
    BlendFade_SetLevel(0, kAllPlanes, BLEND_FADE_BOTH);
    ScreenWipe_DisableWindows(SCREEN_WIPE_MAIN);
    ScreenWipe_DisableWindows(SCREEN_WIPE_SUB);

    Display_SetVramBanks(&kBanks);
    screen->config = Bg_NewConfig(heapId);
    Bg_SetGraphicsModes(&kModes);
    // Without a config there is no layer or window, but the function still runs to its end and
    // turns the screens on.
    if (screen->config != nullptr) {
        const BgTemplate layer = Layer();
        Bg_InitLayer(screen->config, kLayer, &layer, BG_TYPE_TEXT);
        Bg_ClearTilemap(screen->config, kLayer);
        WindowFrame_LoadGraphics(screen->config, kLayer, kFrameTile, kFramePalette, 0, heapId);
    }
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kFontPaletteOffset, heapId);
    Bg_ClearTilesRange(kLayer, 32, 0, heapId);
    ScreenWipe_SetBackdropColor(ERROR_SCREEN_BACKDROP);

    screen->loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, bank, heapId);
    String *text = String_New(kStringLength, heapId);
    TextPrinter_ResetSlots();
    Window_Init(&screen->window);
    if (screen->config != nullptr) {
        Window_AddFromTemplate(screen->config, &screen->window, &kWindow);
        // The window's 26 x 18 tiles of 8 pixels make 208 x 144.
        Window_FillRectWithColor(&screen->window, kFillColor, 0, 0, 208, 144);
        WindowFrame_DrawStandard(&screen->window, 0, kFrameTile, kFramePalette);
    }
    if (text != nullptr && screen->loader != nullptr) {
        if (stringTemplate != nullptr) {
            // Formatting needs two strings: the raw message is read into source and the result
            // written to text. If source cannot be allocated, text stays empty.
            String *source = String_New(kStringLength, heapId);
            if (source != nullptr) {
                MessageLoader_GetString(screen->loader, entry, source);
                StringTemplate_Format(stringTemplate, text, source);
                String_Free(source);
            }
        } else {
            MessageLoader_GetString(screen->loader, entry, text);
        }
        if (Window_IsInUse(&screen->window)) {
            // Printed at once because text is freed just below; a printer still working through it
            // would read released memory.
            TextPrinter_Add(&screen->window, 0, text, 0, 0, TEXT_PRINTER_INSTANT, nullptr);
        }
    }
    if (text != nullptr) {
        String_Free(text);
    }
    Bg_ToggleLayer(kLayer, 1);
    Display_EnableBothScreens();
    ScreenWipe_ResetBrightness(SCREEN_WIPE_MAIN);
    ScreenWipe_ResetBrightness(SCREEN_WIPE_SUB);
    BlendFade_SetLevel(0, kAllPlanes, BLEND_FADE_BOTH);
}

void RemoveWindowAndLoader(Screen *screen)
{
    // Draw adds no window when the config is missing, so its use is checked first.
    if (Window_IsInUse(&screen->window)) {
        Window_Remove(&screen->window);
    }
    if (screen->loader != nullptr) {
        MessageLoader_Free(screen->loader);
        screen->loader = nullptr;
    }
}

// Pass false when the picture must stay on screen or a reset follows, and true when the layer has
// been switched off. The tilemap goes first because freeing it needs the config.
void FreeConfig(Screen *screen, bool freeTilemap)
{
    if (screen->config == nullptr) {
        return;
    }
    if (freeTilemap) {
        Bg_FreeTilemapBuffer(screen->config, kLayer);
    }
    Heap_Free(screen->config);
    screen->config = nullptr;
}

void WaitForHeldA()
{
    for (;;) {
        Main_HandleLidSleep();
        // Tests the current key state rather than a new press, so an A already held on entry
        // returns at once. Otherwise the keys are read again after each vertical blank.
        if ((Input_ReadKeys() & INPUT_KEY_A) != 0) {
            return;
        }
        OS_WaitIrq(1, OS_IRQ_VBLANK);
    }
}

[[noreturn]] void Halt()
{
    for (;;) {
        Main_HandleLidSleep();
        OS_WaitIrq(1, OS_IRQ_VBLANK);
    }
}

} // namespace

u32 ErrorScreen_LinkErrorEntry(u32 type)
{
    // Types 1 to 6 map to entries 2 to 7, so type 3 shows entry 4; others, such as 0 or 9, show
    // entry 1.
    return type >= 1 && type <= kLinkErrorTypes ? type + 1 : 1;
}

u32 ErrorScreen_SaveErrorEntry(u32 kind)
{
    return kind == 0 ? 1 : 0;
}

void ErrorScreen_ShowLinkError(u32 heapId, u32 type, u32 number)
{
    Screen screen;
    StringTemplate *stringTemplate = StringTemplate_New(heapId);
    // If the template cannot be allocated, Draw shows the message unformatted.
    if (stringTemplate != nullptr) {
        StringTemplate_SetNumber(stringTemplate, 0, static_cast<s32>(number), 5, 2, 1);
    }
    Draw(&screen, heapId, true, ERROR_SCREEN_BANK_LINK, ErrorScreen_LinkErrorEntry(type), stringTemplate);
    RemoveWindowAndLoader(&screen);
    if (stringTemplate != nullptr) {
        StringTemplate_Free(stringTemplate);
    }
    // The tilemap buffer stays: the picture is left on screen.
    FreeConfig(&screen, false);
}

void ErrorScreen_ShowNotice(u32 heapId, u32 value)
{
    (void)value;
    Screen screen;
    Draw(&screen, heapId, false, ERROR_SCREEN_BANK_NOTICE, kNoticeEntry, nullptr);
    WaitForHeldA();
    RemoveWindowAndLoader(&screen);
    // All layers are switched off before the tilemap buffer is freed, so none is left showing a
    // picture whose buffer is gone.
    for (u32 layer = 0; layer < BG_LAYER_COUNT; layer++) {
        Bg_ToggleLayer(layer, 0);
    }
    FreeConfig(&screen, true);
}

void ErrorScreen_NoBackupDevice(u32 heapId)
{
    Screen screen;
    Draw(&screen, heapId, false, ERROR_SCREEN_BANK_DEVICE, kNoDeviceEntry, nullptr);
    Halt();
}

void ErrorScreen_ShowHalt(u32 heapId)
{
    Screen screen;
    Draw(&screen, heapId, false, ERROR_SCREEN_BANK_DEVICE, kHaltEntry, nullptr);
    Halt();
}

void ErrorScreen_SaveError(u32 heapId, u32 kind)
{
    Screen screen;
    Draw(&screen, heapId, true, ERROR_SCREEN_BANK_SAVE, ErrorScreen_SaveErrorEntry(kind), nullptr);
    Halt();
}

void ErrorScreen_Fatal()
{
    if (sFatalShown) {
        return;
    }
    // Set before any work, so a call made while this one is still drawing or waiting returns
    // instead of starting over.
    sFatalShown = true;
    // A heap of its own over memory set aside at start-up: the old heaps'
    // blocks are still used by the link layer's exit below.
    Heap_InitFatalScreenHeap();
    Screen screen;
    Draw(&screen, HEAP_ID_SYSTEM, true, ERROR_SCREEN_BANK_LINK, kFatalEntry, nullptr);
    sLinkExit.beginExit();
    // A link whose layer never came up may never report itself down: the
    // player may reset all the same once the wait is over.
    for (u32 frame = 0; frame < kLinkDownFrames; frame++) {
        Main_HandleLidSleep();
        // The exit is advanced before the link is tested, so even a link that is already down gets
        // one update.
        sLinkExit.update();
        if (sLinkExit.isLinkDown()) {
            break;
        }
        OS_WaitIrq(1, OS_IRQ_VBLANK);
    }
    // A is first read here, so a press made and released during the link wait has no effect.
    WaitForHeldA();
    ScreenWipe_SetBothBrightnessToColor(SCREEN_WIPE_WHITE);
    RemoveWindowAndLoader(&screen);
    FreeConfig(&screen, false);
    OS_ResetSystem(0);
}

void ErrorScreen_SetLinkExit(const ErrorScreenLinkExit *linkExit)
{
    // Each pointer falls back on its own, so a partly filled structure is accepted. Only the
    // pointers are copied, and the structure need not outlive the call.
    sLinkExit.beginExit = linkExit != nullptr && linkExit->beginExit != nullptr ? linkExit->beginExit : NothingToEnd;
    sLinkExit.update = linkExit != nullptr && linkExit->update != nullptr ? linkExit->update : NothingToEnd;
    sLinkExit.isLinkDown = linkExit != nullptr && linkExit->isLinkDown != nullptr ? linkExit->isLinkDown : LinkDown;
}
