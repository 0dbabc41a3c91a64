/*
 * Prints strings into windows, either to the end within one call or step by step as tasks. The add
 * calls build a template, and TextPrinter_Start copies it into a heap record that PrintAtOnce or
 * PrinterTask then drives through TextPrinter_RunStep. A task printer is known by its slot number,
 * and its record lives until the slot is removed. The printers share one colour table, so each run
 * rebuilds it from its own colours before drawing. TextPrinter_SetFontAttributes has to be called
 * before a printer can start.
 */
#include "game/system/text/text_printer.h"

#include "g2d_resource/resource_file.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"

#include <cstring>

namespace {

constexpr u32 kArrowMember = 5;
// Set for task printers only; text_render.cpp tests the same bit under the same name, so the two
// values must agree.
constexpr u8 kSpeedCopiesItself = 0x80;

struct ColorTable {
    u16 entries[256];
    u8 letter;
    u8 background;
    u8 shadow;
};

ColorTable sColors;
// Borrowed, not copied: the table must outlive its use here and have at least four rows, since
// fonts are masked to 0-3.
const u8 (*sFontAttributes)[8] = nullptr;
// Indexed by printer id; null marks a free slot.
SysTask *sSlots[TEXT_PRINTER_SLOT_COUNT];

void FreePrinter(TextPrinter *printer)
{
    TextPrinter_FreeArrowGraphics(printer);
    Heap_Free(printer);
}

void RebuildColors(const TextPrinter *printer)
{
    TextPrinter_SetColors(printer->fields.letterColor, printer->fields.backgroundColor, printer->fields.shadowColor);
}

void PrinterTask(SysTask *task, void *data)
{
    auto *printer = static_cast<TextPrinter *>(data);
    // While the callback keeps returning non-zero, no text is read and it is called again with the
    // same argument.
    if (printer->callbackWaiting != 0) {
        printer->callbackWaiting = printer->callback(printer, printer->callbackArgument);
        return;
    }
    // The argument lasts for one step: a control sequence in this step may set it again, otherwise
    // the callback below receives 0.
    printer->callbackArgument = 0;
    RebuildColors(printer);
    u8 result = TextPrinter_RunStep(printer);
    if (result == TEXT_PRINTER_FINISHED) {
        // This frees the printer record, so nothing may touch it afterwards; the callback is not
        // called for the finishing step.
        TextPrinter_RemoveSlot(printer->id);
        return;
    }
    if (result == TEXT_PRINTER_GLYPH_DRAWN) {
        Window_PutAndCopy(printer->window);
    }
    if (printer->callback != nullptr) {
        printer->callbackWaiting = printer->callback(printer, printer->callbackArgument);
    }
}

u8 StartTask(TextPrinter *printer)
{
    for (u8 id = 0; id < TEXT_PRINTER_SLOT_COUNT; id++) {
        if (sSlots[id] != nullptr) {
            continue;
        }
        printer->id = id;
        sSlots[id] = SysTask_CreateOnPrintList(PrinterTask, printer, 1);
        // A failed creation leaves the slot null, and so still free; the loop ends because the
        // record is about to be freed.
        if (sSlots[id] == nullptr) {
            break;
        }
        return id;
    }
    // Refused: the record would otherwise be lost.
    FreePrinter(printer);
    return TEXT_PRINTER_NONE;
}

u8 PrintAtOnce(TextPrinter *printer, u32 speed)
{
    RebuildColors(printer);
    // Each pass ends in a glyph, a wait or the end of the text. The bound stops a text stuck in a
    // button wait from looping forever, and also cuts off a text that needs more than 1024 passes.
    // Callbacks are not run here.
    for (u32 i = 0; i < TEXT_PRINTER_MAX_INSTANT_STEPS; i++) {
        if (TextPrinter_RunStep(printer) == TEXT_PRINTER_FINISHED) {
            break;
        }
    }
    if (speed == TEXT_PRINTER_INSTANT) {
        Window_PutAndCopy(printer->window);
    }
    FreePrinter(printer);
    return TEXT_PRINTER_NONE;
}

TextPrinterTemplate MakeTemplate(Window *window, u32 font, const String *text, u32 x, u32 y)
{
    TextPrinterTemplate t {};
    t.text = text;
    t.window = window;
    t.fontId = static_cast<u8>(font);
    t.startX = static_cast<u8>(x);
    t.startY = static_cast<u8>(y);
    t.x = static_cast<u16>(x);
    t.y = static_cast<u16>(y);
    // Without a table these attributes become 0, and TextPrinter_Start then refuses the printer.
    t.letterSpacing = sFontAttributes != nullptr ? sFontAttributes[font & 3][FONT_ATTRIBUTE_LETTER_SPACING] : 0;
    t.lineSpacing = sFontAttributes != nullptr ? sFontAttributes[font & 3][FONT_ATTRIBUTE_LINE_SPACING] : 0;
    t.attribute4 = sFontAttributes != nullptr ? sFontAttributes[font & 3][FONT_ATTRIBUTE_UNUSED] : 0;
    t.letterColor = sFontAttributes != nullptr ? sFontAttributes[font & 3][FONT_ATTRIBUTE_LETTER_COLOR] : 0;
    t.backgroundColor = sFontAttributes != nullptr ? sFontAttributes[font & 3][FONT_ATTRIBUTE_BACKGROUND_COLOR] : 0;
    t.shadowColor = sFontAttributes != nullptr ? sFontAttributes[font & 3][FONT_ATTRIBUTE_SHADOW_COLOR] : 0;
    t.rowDoublingMask = 0;
    t.zero = 0;
    // 255 lies outside the 100-106 that ChangeColor restores, so the first swap only saves the
    // current colour.
    t.savedColor = 255;
    return t;
}

// Packed as letter, shadow, background from the high byte down: 0x01020F gives letter 1, shadow 2,
// background 15. TextPrinter_SetColors takes background before shadow.
void SetPackedColors(TextPrinterTemplate *t, u32 colors)
{
    t->letterColor = static_cast<u8>(colors >> 16);
    t->shadowColor = static_cast<u8>(colors >> 8);
    t->backgroundColor = static_cast<u8>(colors);
}

} // namespace

void TextPrinter_SetFontAttributes(const u8 (*table)[8])
{
    sFontAttributes = table;
}

u8 TextPrinter_Add(Window *window, u32 font, const String *text, u32 x, u32 y, u32 speed,
    TextPrinterCallback callback)
{
    TextPrinterTemplate t = MakeTemplate(window, font, text, x, y);
    return TextPrinter_Start(&t, speed, callback);
}

u8 TextPrinter_AddWithColors(Window *window, u32 font, const String *text, u32 x, u32 y, u32 speed, u32 colors,
    TextPrinterCallback callback)
{
    TextPrinterTemplate t = MakeTemplate(window, font, text, x, y);
    SetPackedColors(&t, colors);
    return TextPrinter_Start(&t, speed, callback);
}

u8 TextPrinter_AddWithSpacing(Window *window, u32 font, const String *text, u32 x, u32 y, u32 speed, u32 colors,
    u32 letterSpacing, u32 lineSpacing, TextPrinterCallback callback)
{
    TextPrinterTemplate t = MakeTemplate(window, font, text, x, y);
    SetPackedColors(&t, colors);
    t.letterSpacing = static_cast<u16>(letterSpacing);
    t.lineSpacing = static_cast<u16>(lineSpacing);
    return TextPrinter_Start(&t, speed, callback);
}

// The template is copied, so it may be a local of the caller. The text is read in place, so for a
// task printer the String must stay alive and unchanged until the printer is gone.
u8 TextPrinter_Start(const TextPrinterTemplate *printerTemplate, u32 speed, TextPrinterCallback callback)
{
    if (sFontAttributes == nullptr) {
        return TEXT_PRINTER_NO_ATTRIBUTES;
    }
    auto *printer = static_cast<TextPrinter *>(Heap_AllocFromHead(HEAP_ID_SYSTEM, sizeof(TextPrinter)));
    if (printer == nullptr) {
        return TEXT_PRINTER_NONE;
    }
    std::memset(printer, 0, sizeof(TextPrinter));
    printer->fields = *printerTemplate;
    printer->fields.fontId &= 3;
    printer->window = printerTemplate->window;
    printer->callback = callback;
    printer->one = 1;
    printer->state = TEXT_RENDER_PRINTING;
    // Static because a task printer goes on reading it after this function returns.
    static const u16 kEmpty[] = { CHAR_END };
    const u16 *codes = String_GetChars(printerTemplate->text);
    if (codes == nullptr) {
        printer->code = kEmpty;
        printer->textEnd = kEmpty + 1;
    } else {
        printer->code = codes;
        printer->textEnd = codes + String_GetLength(printerTemplate->text);
    }
    if (speed == TEXT_PRINTER_INSTANT || speed == TEXT_PRINTER_INSTANT_NO_COPY) {
        return PrintAtOnce(printer, speed);
    }
    // Speed counts from 1: speed 1 gives no delay, and speed 5 gives delay 4, stored as 0x84.
    printer->speed = static_cast<u8>(((speed - 1) & 0x7F) | kSpeedCopiesItself);
    return StartTask(printer);
}

u8 TextPrinter_IsActive(u8 id)
{
    return TextPrinter_IsSlotActive(id);
}

u8 TextPrinter_IsSlotActive(u8 id)
{
    // The range check lets callers pass a start result directly: both TEXT_PRINTER_NONE and
    // TEXT_PRINTER_NO_ATTRIBUTES read as inactive.
    return id < TEXT_PRINTER_SLOT_COUNT && sSlots[id] != nullptr ? 1 : 0;
}

const String *TextPrinter_GetText(u8 id)
{
    if (!TextPrinter_IsSlotActive(id)) {
        return nullptr;
    }
    return static_cast<const TextPrinter *>(SysTask_GetData(sSlots[id]))->fields.text;
}

void TextPrinter_Remove(u8 id)
{
    TextPrinter_RemoveSlot(id);
}

void TextPrinter_RemoveSlot(u8 id)
{
    if (id >= TEXT_PRINTER_SLOT_COUNT || sSlots[id] == nullptr) {
        Debug_AssertFailed();
        return;
    }
    SysTask *task = sSlots[id];
    // The record is reached through the task, so it is fetched and freed before the task is
    // removed.
    FreePrinter(static_cast<TextPrinter *>(SysTask_GetData(task)));
    SysTask_Remove(task);
    sSlots[id] = nullptr;
}

// Only forgets the pointers; neither tasks nor records are released, so no printer should be
// running at this point.
void TextPrinter_ResetSlots()
{
    for (SysTask *&slot : sSlots) {
        slot = nullptr;
    }
}

void TextPrinter_SetColors(u8 letter, u8 background, u8 shadow)
{
    sColors.letter = letter;
    sColors.background = background;
    sColors.shadow = shadow;
    // Indexed by 2-bit pixel value: 0 stays 0, 1 is letter, 2 is shadow, 3 is background.
    const u8 colors[4] = { 0, static_cast<u8>(letter & 15), static_cast<u8>(shadow & 15),
        static_cast<u8>(background & 15) };
    for (u32 b = 0; b < 256; b++) {
        // The top two bits of the byte become the lowest nibble. With letter 1, shadow 2 and
        // background 15, byte 0x1B (pixels 0, 1, 2, 3) expands to 0xF210.
        sColors.entries[b] = static_cast<u16>(colors[(b >> 6) & 3] | colors[(b >> 4) & 3] << 4
            | colors[(b >> 2) & 3] << 8 | colors[b & 3] << 12);
    }
}

void TextPrinter_ExpandTile(const u8 *tile, u8 *out)
{
    for (u32 row = 0; row < 8; row++) {
        // In each two-byte row the second byte supplies the first two output bytes, hence the
        // swapped indexes.
        u16 left = sColors.entries[tile[row * 2 + 1]];
        u16 right = sColors.entries[tile[row * 2]];
        out[row * 4 + 0] = static_cast<u8>(left);
        out[row * 4 + 1] = static_cast<u8>(left >> 8);
        out[row * 4 + 2] = static_cast<u8>(right);
        out[row * 4 + 3] = static_cast<u8>(right >> 8);
    }
}

// Returns a zero-padded buffer that the caller must free, or null if loading or allocation fails.
u8 *TextPrinter_LoadArrowGraphics()
{
    CharacterData *chars = nullptr;
    void *file = Graphics_GetCharData(ARCHIVE_ID_FONTS, kArrowMember, 0, &chars, HEAP_ID_SYSTEM);
    if (file == nullptr) {
        return nullptr;
    }
    auto *arrow = static_cast<u8 *>(Heap_AllocFromHead(HEAP_ID_SYSTEM, TEXT_PRINTER_ARROW_SIZE));
    if (arrow != nullptr) {
        std::memset(arrow, 0, TEXT_PRINTER_ARROW_SIZE);
        u32 size = chars->size < TEXT_PRINTER_ARROW_SIZE ? chars->size : TEXT_PRINTER_ARROW_SIZE;
        // Copied before the file is freed below, so the result doesn't depend on it.
        std::memcpy(arrow, chars->data, size);
    }
    ResourceFile_ReleaseHolder(&chars);
    Heap_Free(file);
    return arrow;
}

void TextPrinter_DrawArrow(TextPrinter *printer, u32 frame)
{
    // 1536 / 4 = 384 bytes, which is 24 by 32 pixels at 4 bits each.
    constexpr u32 kFrameBytes = TEXT_PRINTER_ARROW_SIZE / 4;
    if (frame >= 4) {
        return;
    }
    // Loaded on first use and kept for the printer's life; a failed load is tried again at the
    // next draw.
    if (printer->arrowGraphics == nullptr) {
        printer->arrowGraphics = TextPrinter_LoadArrowGraphics();
        if (printer->arrowGraphics == nullptr) {
            return;
        }
    }
    Window *window = printer->window;
    // Width is in 8-pixel tiles, so the 24-pixel picture sits against the right edge: width 27
    // gives x = 192.
    u16 x = static_cast<u16>((Window_GetWidth(window) - 3) * 8);
    Window_BlitBitmapRect(window, printer->arrowGraphics + frame * kFrameBytes, 0, 0, 24, 32, x, 0, 24, 32);
}

void TextPrinter_FreeArrowGraphics(TextPrinter *printer)
{
    if (printer->arrowGraphics != nullptr) {
        Heap_Free(printer->arrowGraphics);
        printer->arrowGraphics = nullptr;
    }
}

u8 TextPrinter_RunStep(TextPrinter *printer)
{
    u8 result;
    // With no speed delay, newlines and colour changes are passed within one step. With a delay,
    // the repeated call starts the countdown and returns TEXT_PRINTER_WAITING.
    do {
        result = Font_RenderCharStep(printer->fields.fontId, printer);
    } while (result == TEXT_PRINTER_CONTINUE);
    return result;
}
