/*
 * Carries out one step of a printer, chosen by its state. Printing reads the next code, which
 * draws a glyph, moves the position, runs a control sequence or switches to a wait; the wait and
 * scroll states lead back to printing. Progress is kept in the TextPrinter, so several printers
 * can be stepped in turn. The input and auto-advance options in sFlags and the arrow's base tile
 * are shared by them all. Delays count steps, so their length depends on how often the caller
 * steps the printer.
 */
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"

namespace {

constexpr u8 kFontCellSpeedUp = 0x10;
constexpr u8 kFontCellFont = 0x0F;
constexpr u8 kArrowFontCellSet = 0x80;
constexpr u8 kArrowDelay = 0x1F;
constexpr u8 kArrowStepShift = 5;
constexpr u8 kArrowStep = 0x60;
constexpr u8 kArrowFrameDelay = 8;
constexpr u8 kSpeedDelay = 0x7F;
constexpr u8 kSpeedCopiesItself = 0x80;
constexpr u8 kScrollStep = 4;
// Frames play 0, 1, 2, 1 and repeat, so three pictures make a back-and-forth motion of four steps.
constexpr u8 kArrowFrames[4] = { 0, 1, 2, 1 };

enum TextControlCode : u16 {
    TEXT_CONTROL_DRAW_ARROW = 0x0200,
    TEXT_CONTROL_WAIT = 0x0201,
    TEXT_CONTROL_CALLBACK_ARG = 0x0202,
    TEXT_CONTROL_SET_X = 0x0203,
    TEXT_CONTROL_SET_Y = 0x0204,
    TEXT_CONTROL_WAIT_KIND = 0xFE06,
    TEXT_CONTROL_COLOR = 0xFF00,
    TEXT_CONTROL_ROW_DOUBLING = 0xFF01,
};

// Holds options set from outside and two report bits, TEXT_RENDER_SPED_UP and
// TEXT_RENDER_ADVANCED_BY_INPUT, which stay set until their clear functions are called.
u8 sFlags;
u16 sArrowBaseTile;

bool AOrB(u32 keys)
{
    return (keys & (INPUT_KEY_A | INPUT_KEY_B)) != 0;
}

bool TouchHeldCounts()
{
    return (sFlags & TEXT_RENDER_TOUCH_ADVANCE) != 0 && Input_GetState()->touchHeld != 0;
}

bool NewInput()
{
    return AOrB(Input_NewKeys()) || ((sFlags & TEXT_RENDER_TOUCH_ADVANCE) != 0 && Input_GetState()->touchNew != 0);
}

// Used both for newlines and for the scroll distance, so a scroll moves the text by exactly one
// line; the result must fit in 8 bits.
u8 LineHeight(const TextPrinter *printer)
{
    return static_cast<u8>(printer->fields.lineSpacing
        + Font_GetAttribute(printer->fields.fontId, FONT_ATTRIBUTE_HEIGHT));
}

void CopyWindow(TextPrinter *printer)
{
    Window_PutAndCopy(printer->window);
}

void StartWait(TextPrinter *printer)
{
    if ((sFlags & TEXT_RENDER_AUTO_ADVANCE) != 0) {
        printer->autoAdvanceCount = 0;
    } else {
        // With delay and step at 0, the arrow is drawn on the first frame of the wait, starting at
        // frame 0. Bit 7 is kept, or the font would be set again.
        printer->arrowState &= static_cast<u8>(~(kArrowDelay | kArrowStep));
    }
}

void PutArrowCell(Window *window, u16 tile, u32 column, u32 row, u32 height)
{
    Bg_FillTilemapRect(Window_GetBgConfig(window), Window_GetLayer(window), tile, static_cast<u8>(column),
        static_cast<u8>(row), 1, static_cast<u8>(height), BG_FILL_KEEP_PALETTE);
}

void AnimateArrow(TextPrinter *printer)
{
    if ((sFlags & TEXT_RENDER_AUTO_ADVANCE) != 0) {
        return;
    }
    if ((printer->arrowState & kArrowDelay) != 0) {
        // The delay is in the lowest bits and is not 0 here, so the decrement can't borrow from
        // the step or bit 7.
        printer->arrowState--;
        return;
    }
    Window *window = printer->window;
    u32 step = (printer->arrowState & kArrowStep) >> kArrowStepShift;
    // Each frame takes four consecutive tiles in reading order: frame 2 uses base + 26 to base +
    // 29.
    u16 tile = static_cast<u16>(sArrowBaseTile + 18 + 4 * kArrowFrames[step]);
    // Leaves one column free beside the window: left 2 and width 27 cover columns 2-28, and the
    // arrow takes 30 and 31.
    u32 column = Window_GetLeft(window) + Window_GetWidth(window) + 1u;
    u32 row = Window_GetTop(window) + 2u;
    PutArrowCell(window, tile, column, row, 1);
    PutArrowCell(window, tile + 1, column + 1, row, 1);
    PutArrowCell(window, tile + 2, column, row + 1, 1);
    PutArrowCell(window, tile + 3, column + 1, row + 1, 1);
    Bg_CopyTilemapToVram(Window_GetBgConfig(window), Window_GetLayer(window));
    step = (step + 1) % 4;
    // A delay of 8 means eight calls count down and the ninth draws the next step.
    printer->arrowState = static_cast<u8>((printer->arrowState & kArrowFontCellSet) | step << kArrowStepShift
        | kArrowFrameDelay);
}

// Must cover the same four cells as AnimateArrow. It also runs after an auto-advance wait, where
// no arrow was drawn.
void ClearArrow(TextPrinter *printer)
{
    Window *window = printer->window;
    u32 column = Window_GetLeft(window) + Window_GetWidth(window) + 1u;
    u32 row = Window_GetTop(window) + 2u;
    PutArrowCell(window, static_cast<u16>(sArrowBaseTile + 10), column, row, 2);
    PutArrowCell(window, static_cast<u16>(sArrowBaseTile + 11), column + 1, row, 2);
    Bg_CopyTilemapToVram(Window_GetBgConfig(window), Window_GetLayer(window));
}

// The sound and the report bit belong to real input only; a wait that ends by its auto-advance
// count produces neither.
bool InputEndsWait()
{
    if (!NewInput()) {
        return false;
    }
    Sound_PlayEffect(TEXT_PRINTER_BUTTON_EFFECT);
    sFlags |= TEXT_RENDER_ADVANCED_BY_INPUT;
    return true;
}

// One frame of a button wait; true when it ends.
bool WaitFrame(TextPrinter *printer)
{
    if ((sFlags & TEXT_RENDER_AUTO_ADVANCE) != 0) {
        // The count rises before it is tested, so a wait started at 0 ends on its 100th step.
        // Input can end it earlier only when TEXT_RENDER_AUTO_INPUT_ENDS_WAIT is set.
        if (printer->autoAdvanceCount < TEXT_PRINTER_AUTO_ADVANCE_STEPS) {
            printer->autoAdvanceCount++;
        }
        if (printer->autoAdvanceCount >= TEXT_PRINTER_AUTO_ADVANCE_STEPS) {
            return true;
        }
        return (sFlags & TEXT_RENDER_AUTO_INPUT_ENDS_WAIT) != 0 && InputEndsWait();
    }
    AnimateArrow(printer);
    return InputEndsWait();
}

// Pair 0 is letter 1 and shadow 2; pair 3 is letter 7 and shadow 8. The shared table is rebuilt at
// once because a glyph may follow within the same step, before the caller rebuilds it.
void SetColorPair(TextPrinter *printer, u32 pair)
{
    printer->fields.letterColor = static_cast<u8>(2 * pair + 1);
    printer->fields.shadowColor = static_cast<u8>(2 * pair + 2);
    TextPrinter_SetColors(printer->fields.letterColor, printer->fields.backgroundColor, printer->fields.shadowColor);
}

// Arguments below 100 select a pair, 255 swaps the current pair with the saved one, and others are
// only saved. With pair 0 active and 103 saved, 255 saves 100 and selects pair 3; another 255
// saves 103 and returns to pair 0. A saved value outside 100-106 changes no colour.
void ChangeColor(TextPrinter *printer, u16 argument)
{
    if (argument < 100) {
        SetColorPair(printer, argument);
    } else if (argument == 255) {
        u8 previous = printer->fields.savedColor;
        printer->fields.savedColor = static_cast<u8>(100 + (printer->fields.letterColor - 1) / 2);
        if (previous >= 100 && previous <= 106) {
            SetColorPair(printer, previous - 100u);
        }
    } else {
        printer->fields.savedColor = static_cast<u8>(argument);
    }
}

// Expects p at the CHAR_CONTROL code of a complete sequence, which StepPrinting checks first. p[2]
// is the argument count, and a sequence without arguments acts as if given 0.
u8 RunControl(TextPrinter *printer, const u16 *p)
{
    u16 code = TextControl_GetCode(p);
    u16 argument = p[2] >= 1 ? TextControl_GetArg(p, 0) : 0;
    u8 result = TEXT_PRINTER_CONTINUE;
    switch (code) {
    case TEXT_CONTROL_DRAW_ARROW:
        TextPrinter_DrawArrow(printer, argument);
        // The result is TEXT_PRINTER_CONTINUE, which never reaches PrinterTask, so a task printer
        // has to copy its window here.
        if ((printer->speed & kSpeedCopiesItself) != 0) {
            CopyWindow(printer);
        }
        break;
    case TEXT_CONTROL_WAIT:
        // An argument of 30 holds printing for 30 further steps; 0 still costs one.
        printer->delayCountdown = static_cast<u8>(argument);
        printer->state = TEXT_RENDER_TIMED_WAIT;
        result = TEXT_PRINTER_WAITING;
        break;
    case TEXT_CONTROL_CALLBACK_ARG:
        printer->callbackArgument = argument;
        // Ending the step here lets PrinterTask hand this argument to the callback before any more
        // text is read.
        result = TEXT_PRINTER_WAITING;
        break;
    case TEXT_CONTROL_SET_X:
        printer->fields.x = argument;
        break;
    case TEXT_CONTROL_SET_Y:
        printer->fields.y = argument;
        break;
    case TEXT_CONTROL_WAIT_KIND:
        if (argument == 0xFE00 || argument == 0xFE01) {
            printer->state = argument == 0xFE00 ? TEXT_RENDER_WAIT_SCROLL : TEXT_RENDER_WAIT_CLEAR;
            StartWait(printer);
            result = TEXT_PRINTER_WAITING;
        }
        break;
    case TEXT_CONTROL_COLOR:
        ChangeColor(printer, argument);
        break;
    case TEXT_CONTROL_ROW_DOUBLING:
        if (argument == 100) {
            printer->fields.rowDoublingMask = 0;
        } else if (argument == 200) {
            // DrawGlyph passes this on as the 16-bit mask 0xFFFC.
            printer->fields.rowDoublingMask = -4;
        }
        break;
    default:
        break;
    }
    // Reached from every case, so unknown codes are skipped and a wait resumes after its sequence.
    printer->code = TextControl_Skip(p);
    return result;
}

u8 DrawGlyph(TextPrinter *printer, u16 code)
{
    const Glyph *glyph = Font_GetGlyph(printer->fontCell & kFontCellFont, code);
    Window_DrawGlyph(printer->window, glyph->tiles, glyph->width, glyph->height, printer->fields.x,
        printer->fields.y, static_cast<u16>(printer->fields.rowDoublingMask));
    // Nothing here wraps at the window edge; line breaks come from the text itself.
    printer->fields.x = static_cast<u16>(printer->fields.x + printer->fields.letterSpacing + glyph->width);
    return TEXT_PRINTER_GLYPH_DRAWN;
}

u8 StepPrinting(TextPrinter *printer)
{
    u8 delaySetting = printer->speed & kSpeedDelay;
    // Held A or B counts only once a new press has armed the printer during a delay, and it then
    // stays armed until it ends. A held touch needs only TEXT_RENDER_TOUCH_ADVANCE.
    if ((AOrB(Input_HeldKeys()) && (printer->fontCell & kFontCellSpeedUp) != 0) || TouchHeldCounts()) {
        printer->delayCountdown = 0;
        // Text that already prints without delay is not reported as sped up.
        if (delaySetting != 0) {
            sFlags |= TEXT_RENDER_SPED_UP;
        }
    }
    if (printer->delayCountdown != 0 && delaySetting != 0) {
        printer->delayCountdown--;
        if ((sFlags & TEXT_RENDER_CAN_SPEED_UP) != 0 && NewInput()) {
            printer->fontCell |= kFontCellSpeedUp;
            // The press drops the rest of this delay, but the next code is read only on the
            // following step.
            printer->delayCountdown = 0;
        }
        return TEXT_PRINTER_WAITING;
    }
    // Set before the code is read, so controls and newlines are followed by the delay too. With
    // delay 3, three steps wait after a glyph and the fourth reads on.
    printer->delayCountdown = delaySetting;
    // Past the text's length or at a cut-short control sequence the text ends.
    const u16 *p = printer->code;
    if (p >= printer->textEnd) {
        return TEXT_PRINTER_FINISHED;
    }
    u16 code = *p;
    printer->code = p + 1;
    switch (code) {
    case CHAR_PACKED_MARKER:
        Debug_AssertFailed();
        return DrawGlyph(printer, code);
    case CHAR_WAIT_CLEAR:
    case CHAR_WAIT_SCROLL:
        printer->state = code == CHAR_WAIT_CLEAR ? TEXT_RENDER_WAIT_CLEAR : TEXT_RENDER_WAIT_SCROLL;
        StartWait(printer);
        return TEXT_PRINTER_WAITING;
    case CHAR_NEWLINE:
        printer->fields.x = printer->fields.startX;
        printer->fields.y = static_cast<u16>(printer->fields.y + LineHeight(printer));
        return TEXT_PRINTER_CONTINUE;
    case CHAR_SKIP_NEXT:
        // A skip code at the very end has nothing to skip; the next read then finishes the text.
        if (printer->code < printer->textEnd) {
            printer->code++;
        }
        return TEXT_PRINTER_CONTINUE;
    case CHAR_END:
        // Stays on the end code, so a further step would finish again rather than read past it.
        printer->code = p;
        return TEXT_PRINTER_FINISHED;
    case CHAR_CONTROL:
        // A span of 0 marks a cut-short sequence; stopping keeps RunControl from reading arguments
        // beyond textEnd.
        if (TextControl_GetSpan(p, printer->textEnd) == 0) {
            printer->code = p;
            return TEXT_PRINTER_FINISHED;
        }
        return RunControl(printer, p);
    default:
        return DrawGlyph(printer, code);
    }
}

u8 StepWait(TextPrinter *printer)
{
    if (!WaitFrame(printer)) {
        return TEXT_PRINTER_WAITING;
    }
    ClearArrow(printer);
    if (printer->state == TEXT_RENDER_WAIT_CLEAR) {
        Window_FillColor(printer->window, printer->fields.backgroundColor);
        printer->fields.x = printer->fields.startX;
        printer->fields.y = printer->fields.startY;
        printer->state = TEXT_RENDER_PRINTING;
    } else {
        // Only x is reset: the contents move up by one line, so the same y becomes the fresh line.
        printer->scrollRemaining = LineHeight(printer);
        printer->fields.x = printer->fields.startX;
        printer->state = TEXT_RENDER_SCROLLING;
    }
    return TEXT_PRINTER_WAITING;
}

u8 StepScroll(TextPrinter *printer)
{
    if (printer->scrollRemaining == 0) {
        printer->state = TEXT_RENDER_PRINTING;
        return TEXT_PRINTER_WAITING;
    }
    // A line height of 18 scrolls by 4, 4, 4, 4 and 2; one more step then sees 0 and returns to
    // printing.
    u8 distance = printer->scrollRemaining < kScrollStep ? printer->scrollRemaining : kScrollStep;
    u8 background = printer->fields.backgroundColor & 15;
    // One byte holds two 4-bit pixels, so the colour is repeated in both halves: 15 gives 0xFF.
    Window_Scroll(printer->window, WINDOW_SCROLL_UP, distance, static_cast<u8>(background | background << 4));
    printer->scrollRemaining = static_cast<u8>(printer->scrollRemaining - distance);
    // PrinterTask copies only after a drawn glyph, so each scroll step must copy the window
    // itself.
    CopyWindow(printer);
    return TEXT_PRINTER_WAITING;
}

u8 StepTimedWait(TextPrinter *printer)
{
    if (printer->delayCountdown != 0) {
        printer->delayCountdown--;
    }
    if (printer->delayCountdown == 0) {
        printer->state = TEXT_RENDER_PRINTING;
    }
    return TEXT_PRINTER_WAITING;
}

} // namespace

u8 Font_RenderCharStep(u32 font, TextPrinter *printer)
{
    // The font is taken on the printer's first step only; bit 7 of arrowState marks this, and
    // later font arguments are ignored.
    if ((printer->arrowState & kArrowFontCellSet) == 0) {
        printer->fontCell = static_cast<u8>((printer->fontCell & ~kFontCellFont) | (font & kFontCellFont));
        printer->arrowState |= kArrowFontCellSet;
    }
    switch (printer->state) {
    case TEXT_RENDER_PRINTING:
        return StepPrinting(printer);
    case TEXT_RENDER_WAIT_CLEAR:
    case TEXT_RENDER_WAIT_SCROLL:
        return StepWait(printer);
    case TEXT_RENDER_SCROLLING:
        return StepScroll(printer);
    case TEXT_RENDER_TIMED_WAIT:
        return StepTimedWait(printer);
    default:
        return TEXT_PRINTER_WAITING;
    }
}

void TextRender_SetCanSpeedUp(u32 on)
{
    sFlags = static_cast<u8>(on != 0 ? sFlags | TEXT_RENDER_CAN_SPEED_UP : sFlags & ~TEXT_RENDER_CAN_SPEED_UP);
}

// Bit 0 turns auto-advance on, and bit 1 lets input cut its wait short, which has no effect
// without bit 0. Both are cleared first, so 0 turns both off and the other flags are kept.
void TextRender_SetAutoScroll(u32 flags)
{
    sFlags &= static_cast<u8>(~(TEXT_RENDER_AUTO_ADVANCE | TEXT_RENDER_AUTO_INPUT_ENDS_WAIT));
    if ((flags & 1) != 0) {
        sFlags |= TEXT_RENDER_AUTO_ADVANCE;
    }
    if ((flags & 2) != 0) {
        sFlags |= TEXT_RENDER_AUTO_INPUT_ENDS_WAIT;
    }
}

void TextRender_SetTouchAdvance(u32 on)
{
    sFlags = static_cast<u8>(on != 0 ? sFlags | TEXT_RENDER_TOUCH_ADVANCE : sFlags & ~TEXT_RENDER_TOUCH_ADVANCE);
}

u8 TextRender_WasSpedUp()
{
    return (sFlags & TEXT_RENDER_SPED_UP) != 0 ? 1 : 0;
}

void TextRender_ClearSpedUp()
{
    sFlags &= static_cast<u8>(~TEXT_RENDER_SPED_UP);
}

u8 TextRender_WasAdvancedByInput()
{
    return (sFlags & TEXT_RENDER_ADVANCED_BY_INPUT) != 0 ? 1 : 0;
}

void TextRender_ClearAdvancedByInput()
{
    sFlags &= static_cast<u8>(~TEXT_RENDER_ADVANCED_BY_INPUT);
}

// Offsets 10, 11 and 18 to 29 from this tile are used, so those tiles must be loaded before an
// arrow is shown or cleared.
void TextRender_SetArrowBaseTile(u16 tile)
{
    sArrowBaseTile = tile;
}

// Returns the options together with the report bits, and clears nothing.
u8 TextRender_GetFlags()
{
    return sFlags;
}
