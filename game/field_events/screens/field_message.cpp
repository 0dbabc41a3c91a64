/*
 * Loads the font palettes, opens the field's text and sign windows, draws their frames and starts
 * text in them. A caller adds a window, draws its frame, prints, then polls the printer id until
 * it is done. The frame and clear helpers do nothing on a window that is not in use, but printing
 * makes no such check.
 */
#include "game/field_events/screens/field_message.h"

#include "game/graphics/bg/window.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

namespace {

constexpr u32 kFrameHeap = 4;
// A palette of 16 colours takes 32 bytes, so slot 13 starts at byte 416 and slot 12 at byte 384.
constexpr u32 kFontPaletteAOffset = 13 * 32;
constexpr u32 kFontPaletteBOffset = 12 * 32;

} // namespace

void FieldMessage_LoadFontPalettes(u32 paletteKind, u32 reset)
{
    if (reset == 1) {
        TextPrinter_ResetSlots();
    }
    Font_LoadPaletteA(paletteKind, kFontPaletteAOffset, kFrameHeap);
    Font_LoadPaletteB(paletteKind, kFontPaletteBOffset, kFrameHeap);
}

void FieldMessage_AddWindow(BgConfig *bgConfig, Window *window, u32 layer)
{
    const bool main = layer == FIELD_MESSAGE_LAYER_MAIN;
    // The 27 x 4 cells take 108 tiles, 567 to 674 on the main layer, and the sign frame's graphics
    // start right after at 675. A larger window would run into them.
    Window_Add(bgConfig, window, main ? FIELD_MESSAGE_LAYER_MAIN : FIELD_MESSAGE_LAYER_SUB, FIELD_MESSAGE_LEFT,
        FIELD_MESSAGE_TOP, FIELD_MESSAGE_WIDTH, FIELD_MESSAGE_HEIGHT, FIELD_MESSAGE_PALETTE,
        main ? FIELD_MESSAGE_BASE_TILE_MAIN : FIELD_MESSAGE_BASE_TILE_SUB);
}

void FieldMessage_AddSignWindow(BgConfig *bgConfig, Window *window, u8 signKind, u32 layer)
{
    const bool main = layer == FIELD_MESSAGE_LAYER_MAIN;
    const bool picture = signKind <= 1;
    // Left edge and width change together: 9 + 20 and 2 + 27 both end at column 29.
    Window_Add(bgConfig, window, main ? FIELD_MESSAGE_LAYER_MAIN : FIELD_MESSAGE_LAYER_SUB,
        picture ? FIELD_SIGN_PICTURE_LEFT : FIELD_MESSAGE_LEFT, FIELD_MESSAGE_TOP,
        picture ? FIELD_SIGN_PICTURE_WIDTH : FIELD_MESSAGE_WIDTH, FIELD_MESSAGE_HEIGHT, FIELD_SIGN_PALETTE,
        main ? FIELD_MESSAGE_BASE_TILE_MAIN : FIELD_MESSAGE_BASE_TILE_SUB);
}

void FieldMessage_DrawSignFrame(Window *window, u8 signKind, u16 picture)
{
    if (!Window_IsInUse(window)) {
        return;
    }
    WindowFrame_LoadSignGraphics(window->config, window->layer, FIELD_SIGN_FRAME_TILE, FIELD_SIGN_FRAME_PALETTE,
        signKind, picture, kFrameHeap);
    FieldMessage_ClearWindow(window);
    WindowFrame_DrawSign(window, 0, FIELD_SIGN_FRAME_TILE, FIELD_SIGN_FRAME_PALETTE, signKind);
}

void FieldMessage_DrawFrame(Window *window, const Options *options)
{
    if (!Window_IsInUse(window)) {
        return;
    }
    // Null options fall back to frame style 0.
    const u8 style = static_cast<u8>(options != nullptr ? Options_GetFrame(options) : 0);
    WindowFrame_LoadMessageBoxGraphics(window->config, window->layer, FIELD_MESSAGE_FRAME_TILE,
        FIELD_MESSAGE_FRAME_PALETTE, style, kFrameHeap);
    FieldMessage_ClearWindow(window);
    WindowFrame_DrawMessageBox(window, 0, FIELD_MESSAGE_FRAME_TILE, FIELD_MESSAGE_FRAME_PALETTE);
}

void FieldMessage_ClearWindow(Window *window)
{
    if (Window_IsInUse(window)) {
        Window_FillColor(window, FIELD_MESSAGE_FILL_COLOR);
    }
}

u8 FieldMessage_PrintText(Window *window, const String *string, const Options *options, u8 canSpeedUp)
{
    const u32 speed = options != nullptr ? Options_GetTextFrameDelay(options) : 1;
    return FieldMessage_PrintTextEx(window, string, FIELD_MESSAGE_FONT, speed, canSpeedUp, 0);
}

u8 FieldMessage_PrintTextEx(Window *window, const String *string, u32 font, u32 speed, u8 canSpeedUp,
    u32 autoAdvance)
{
    // These settings name no printer, so they are written before each TextPrinter_Add; otherwise
    // values from an earlier text would carry over. A canSpeedUp other than 1 counts as off.
    TextRender_SetCanSpeedUp(canSpeedUp == 1 ? 1 : 0);
    TextRender_SetAutoScroll(autoAdvance);
    TextRender_SetTouchAdvance(0);
    return TextPrinter_Add(window, font, string, 0, 0, speed, nullptr);
}

u8 FieldMessage_IsPrinterDone(u8 printerId)
{
    return TextPrinter_IsActive(printerId) ? 0 : 1;
}
