#pragma once
// Text printers: a String printed into a Window at once, or letter by
// letter as a task of the printer task list, with button waits, the
// continue arrow, scrolling, colour changes and callbacks asked for by
// control sequences in the text. Letter-by-letter printers hold one of
// eight slots; the printer task list runs at most four of them.
//
// Sources: text_printer.cpp (printers and the task) and text_render.cpp
// (glyphs into the window, the continue arrow and scrolling).
#include "zul/types.h"

struct String;
struct Window;

inline constexpr u32 TEXT_PRINTER_SLOT_COUNT = 8;
inline constexpr u8 TEXT_PRINTER_NONE = 8;
inline constexpr u8 TEXT_PRINTER_NO_ATTRIBUTES = 0xFF;
inline constexpr u32 TEXT_PRINTER_INSTANT = 0;
inline constexpr u32 TEXT_PRINTER_INSTANT_NO_COPY = 255;
inline constexpr u32 TEXT_PRINTER_MAX_INSTANT_STEPS = 1024;
inline constexpr u32 TEXT_PRINTER_ARROW_SIZE = 1536;
inline constexpr u32 TEXT_PRINTER_AUTO_ADVANCE_STEPS = 100;
inline constexpr u32 TEXT_PRINTER_BUTTON_EFFECT = 1500;

enum TextPrinterResult : u8 {
    TEXT_PRINTER_GLYPH_DRAWN = 0,
    TEXT_PRINTER_FINISHED = 1,
    TEXT_PRINTER_CONTINUE = 2,
    TEXT_PRINTER_WAITING = 3,
};

enum TextRenderState : u8 {
    TEXT_RENDER_PRINTING = 0,
    TEXT_RENDER_WAIT_CLEAR = 2,
    TEXT_RENDER_WAIT_SCROLL = 3,
    TEXT_RENDER_SCROLLING = 4,
    TEXT_RENDER_TIMED_WAIT = 6,
};

enum TextRenderFlag : u8 {
    TEXT_RENDER_CAN_SPEED_UP = 1 << 0,
    TEXT_RENDER_AUTO_ADVANCE = 1 << 2,
    TEXT_RENDER_TOUCH_ADVANCE = 1 << 4,
    TEXT_RENDER_AUTO_INPUT_ENDS_WAIT = 1 << 5,
    TEXT_RENDER_SPED_UP = 1 << 6,
    TEXT_RENDER_ADVANCED_BY_INPUT = 1 << 7,
};

struct TextPrinter;
// Non-zero: keep waiting, call again next run.
using TextPrinterCallback = u8 (*)(TextPrinter *printer, u16 argument);

struct TextPrinterTemplate {
    const String *text;
    Window *window;
    u8 unused;
    u8 fontId;
    u8 startX;
    u8 startY;
    u16 x;
    u16 y;
    u16 letterSpacing;
    u16 lineSpacing;
    u8 attribute4;
    u8 letterColor;
    u8 backgroundColor;
    u8 shadowColor;
    s16 rowDoublingMask;
    u8 zero;
    u8 savedColor;
};

struct TextPrinter {
    const u16 *code;
    const u16 *textEnd;  // one past the text's last code
    Window *window;
    TextPrinterTemplate fields;
    TextPrinterCallback callback;
    u8 fontCell;         // bits 0-3 font, bit 4 speed-up armed
    u8 arrowState;       // bits 0-4 delay, bits 5-6 frame step, bit 7 font cell set
    u8 autoAdvanceCount;
    u8 one;
    u8 state;
    u8 speed;            // bits 0-6 delay between glyphs, bit 7 copies itself
    u8 delayCountdown;
    u8 scrollRemaining;
    u8 id;
    u8 callbackWaiting;
    u16 callbackArgument;
    u8 *arrowGraphics;
};

void TextPrinter_SetFontAttributes(const u8 (*table)[8]);

u8 TextPrinter_Add(Window *window, u32 font, const String *text, u32 x, u32 y, u32 speed,
    TextPrinterCallback callback);
u8 TextPrinter_AddWithColors(Window *window, u32 font, const String *text, u32 x, u32 y, u32 speed, u32 colors,
    TextPrinterCallback callback);
u8 TextPrinter_AddWithSpacing(Window *window, u32 font, const String *text, u32 x, u32 y, u32 speed, u32 colors,
    u32 letterSpacing, u32 lineSpacing, TextPrinterCallback callback);
u8 TextPrinter_Start(const TextPrinterTemplate *printerTemplate, u32 speed, TextPrinterCallback callback);

u8 TextPrinter_IsActive(u8 id);
u8 TextPrinter_IsSlotActive(u8 id);
void TextPrinter_Remove(u8 id);
// The text an active printer reads from; null for a free slot.
const String *TextPrinter_GetText(u8 id);
void TextPrinter_RemoveSlot(u8 id);
void TextPrinter_ResetSlots();

void TextPrinter_SetColors(u8 letter, u8 background, u8 shadow);
// One 16-byte 2-bit tile to a 32-byte 4-bit tile in the current colours.
void TextPrinter_ExpandTile(const u8 *tile, u8 *out);

u8 *TextPrinter_LoadArrowGraphics();
void TextPrinter_DrawArrow(TextPrinter *printer, u32 frame);
void TextPrinter_FreeArrowGraphics(TextPrinter *printer);

u8 TextPrinter_RunStep(TextPrinter *printer);
u8 Font_RenderCharStep(u32 font, TextPrinter *printer);

void TextRender_SetCanSpeedUp(u32 on);
void TextRender_SetAutoScroll(u32 flags);
void TextRender_SetTouchAdvance(u32 on);
u8 TextRender_WasSpedUp();
void TextRender_ClearSpedUp();
u8 TextRender_WasAdvancedByInput();
void TextRender_ClearAdvancedByInput();
void TextRender_SetArrowBaseTile(u16 tile);
u8 TextRender_GetFlags();
