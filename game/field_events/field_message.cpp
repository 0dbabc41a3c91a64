/*
 * Sets up the field's message and sign windows, draws their frames and starts text in them. A
 * window is added first, then framed, then printed to; the frame calls do nothing on a window not
 * in use. Printing returns a printer id, which FieldMessage_IsPrinterDone takes to poll for the
 * end of the text.
 */
#include "game/field_events/field_message.h"

#include "game/graphics/window.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

namespace {

constexpr u32 kFrameHeap = 4;
constexpr u32 kFontPaletteAOffset = 13 * 32;
constexpr u32 kFontPaletteBOffset = 12 * 32;

constexpr u8 kSignTop = 19;
constexpr u8 kSignHeight = 4;
constexpr u8 kSignPalette = 9;
constexpr u16 kSignFrameTile = 675;

} // namespace

void FieldMessage_LoadFontPalettes(u32 paletteKind, u32 reset)
{
    // Only the value 1 resets the printer slots; the palettes are loaded either way.
    if (reset == 1) {
        TextPrinter_ResetSlots();
    }
    Font_LoadPaletteA(paletteKind, kFontPaletteAOffset, kFrameHeap);
    Font_LoadPaletteB(paletteKind, kFontPaletteBOffset, kFrameHeap);
}

void FieldMessage_AddWindow(BgConfig *bgConfig, Window *window, u32 layer)
{
    // Any layer other than the main one is treated as the sub layer, which also picks the base
    // tile.
    const bool main = layer == FIELD_MESSAGE_LAYER_MAIN;
    Window_Add(bgConfig, window, main ? FIELD_MESSAGE_LAYER_MAIN : FIELD_MESSAGE_LAYER_SUB, FIELD_MESSAGE_LEFT,
        FIELD_MESSAGE_TOP, FIELD_MESSAGE_WIDTH, FIELD_MESSAGE_HEIGHT, FIELD_MESSAGE_PALETTE,
        main ? FIELD_MESSAGE_BASE_TILE_MAIN : FIELD_MESSAGE_BASE_TILE_SUB);
}

void FieldMessage_DrawFrame(Window *window, const Options *options)
{
    if (!Window_IsInUse(window)) {
        return;
    }
    // Without options the frame style falls back to 0.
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
    // Without options the text prints with a frame delay of 1.
    const u32 speed = options != nullptr ? Options_GetTextFrameDelay(options) : 1;
    return FieldMessage_PrintTextEx(window, string, FIELD_MESSAGE_FONT, speed, canSpeedUp, 0);
}

u8 FieldMessage_PrintTextEx(Window *window, const String *string, u32 font, u32 speed, u8 canSpeedUp,
    u32 autoAdvance)
{
    // These settings belong to the text renderer, not to the printer, so they are set before the
    // printer is added. Only a canSpeedUp of exactly 1 turns speeding up on.
    TextRender_SetCanSpeedUp(canSpeedUp == 1 ? 1 : 0);
    TextRender_SetAutoScroll(autoAdvance);
    TextRender_SetTouchAdvance(0);
    return TextPrinter_Add(window, font, string, 0, 0, speed, nullptr);
}

u8 FieldMessage_IsPrinterDone(u8 printerId)
{
    // The printer's active state is inverted: 1 means finished, 0 still printing.
    return TextPrinter_IsActive(printerId) ? 0 : 1;
}

void FieldMessage_AddSignWindow(BgConfig *bgConfig, Window *window, u8 kind, u32 layer)
{
    // Kinds 0 and 1 start further right and are narrower, but both shapes end at the same column:
    // 9 + 20 = 29 and 2 + 27 = 29.
    const bool narrow = kind <= 1;
    const bool main = layer == FIELD_MESSAGE_LAYER_MAIN;
    Window_Add(bgConfig, window, main ? FIELD_MESSAGE_LAYER_MAIN : FIELD_MESSAGE_LAYER_SUB, narrow ? 9 : 2, kSignTop,
        narrow ? 20 : 27, kSignHeight, kSignPalette, main ? FIELD_MESSAGE_BASE_TILE_MAIN : FIELD_MESSAGE_BASE_TILE_SUB);
}

void FieldMessage_DrawSignFrame(Window *window, u8 kind, u16 picture)
{
    if (!Window_IsInUse(window)) {
        return;
    }
    WindowFrame_LoadSignGraphics(window->config, window->layer, kSignFrameTile, kSignPalette, kind, picture, kFrameHeap);
    FieldMessage_ClearWindow(window);
    WindowFrame_DrawSign(window, 0, kSignFrameTile, kSignPalette, kind);
}
