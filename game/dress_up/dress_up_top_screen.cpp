/*
 * Draws the upper screen's panel and message box and records which slot markers are filled.
 * DressUpTop_Create comes first and leaves unmade parts null, which the message functions test
 * before drawing. A message appears either at once or through a timed printer; the timed one keeps
 * its string in the shared printing field, so each new message first stops the old one.
 * DressUpTop_Free ends printing, then releases windows and panel.
 */
#include "game/dress_up/dress_up_top_screen.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kPanelLayer = 4;
constexpr u32 kMessageLayer = 5;
constexpr u16 kFrameTile = 1;
constexpr u8 kFramePalette = 1;
constexpr u8 kTextPalette = 2;
constexpr u16 kMessageBaseTile = 31;
// The low byte, 15, equals the colour the message window is filled with before a text; change them
// together.
constexpr u32 kTextColours = 1u << 16 | 2u << 8 | 15u;
constexpr u32 kFont = 1;

// The caller owns the string and must free it. Null means the message archive is missing.
String *NewMessage(const DressUpTopScreen *top, u32 bank, u32 entry)
{
    if (!Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        return nullptr;
    }
    return MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, bank, entry, top->heapId);
}

void StopPrinting(DressUpTopScreen *top)
{
    if (top->printing != nullptr) {
        // A running printer still reads the string, so it is removed before the string is freed.
        // One that has finished is left alone.
        if (TextPrinter_IsActive(top->printer) != 0) {
            TextPrinter_Remove(top->printer);
        }
        String_Free(top->printing);
        top->printing = nullptr;
    }
}

} // namespace

void DressUpTop_Create(DressUpTopScreen *top, BgConfig *bg, u32 flags, u32 limit, const Options *options, u32 heapId)
{
    std::memset(top, 0, sizeof *top);
    top->bg = bg;
    top->heapId = heapId;
    // Keeps every index in DressUpTop_ShowMarkers within the markers available, whatever limit the
    // caller asks for.
    top->limit = std::min<u32>(limit, DRESS_UP_MARKER_COUNT);
    top->lastBank = -1;
    top->lastEntry = -1;
    top->frameStyle = options != nullptr ? Options_GetFrame(options) : 0;
    top->textDelay = options != nullptr ? Options_GetTextFrameDelay(options) : 1;
    // Leaves flags at 0 and the windows null, so later message calls do nothing and
    // DressUpTop_Free does not remove a panel that was never drawn.
    if (bg == nullptr) {
        return;
    }
    if ((flags & DRESS_UP_TOP_PANEL) != 0) {
        const BgPanelTemplate t { bg, DRESS_UP_MEMBER_TOP_CHARS, DRESS_UP_MEMBER_TOP_PALETTE,
            DRESS_UP_MEMBER_TOP_SCREEN, 0, 0, kPanelLayer, 1, 0, 0, heapId };
        BgPanel_Draw(&top->panel, &t);
    }
    if ((flags & DRESS_UP_TOP_MESSAGE) != 0) {
        top->message = Window_NewArray(heapId, 1);
        if (top->message != nullptr) {
            // The window's 27 x 4 = 108 tiles take numbers 31 to 138, above the frame's, which
            // start at tile 1.
            Window_Add(bg, top->message, kMessageLayer, 2, 19, 27, 4, kTextPalette, kMessageBaseTile);
            Window_FillColor(top->message, 15);
            WindowFrame_DrawMessageBox(top->message, 1, kFrameTile, kFramePalette);
            Window_ScheduleCopyToVram(top->message);
        }
    }
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_LoadMessageBoxGraphics(bg, kMessageLayer, kFrameTile, kFramePalette,
            static_cast<u8>(top->frameStyle), heapId);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        // A 16-colour palette takes 32 bytes, so palette 2 starts at byte 64; the window was added
        // with the same palette number.
        Font_LoadPaletteB(GRAPHICS_PALETTE_SUB_BG, kTextPalette * 32, heapId);
    }
    top->flags = flags;
}

void DressUpTop_Free(DressUpTopScreen *top)
{
    StopPrinting(top);
    for (Window *window : { top->message, top->timer.label, top->title }) {
        if (window != nullptr) {
            Window_Remove(window);
            Heap_Free(window);
        }
    }
    if ((top->flags & DRESS_UP_TOP_PANEL) != 0) {
        BgPanel_Remove(&top->panel);
    }
    // Clearing the pointers and flags means a second call finds nothing to free.
    std::memset(top, 0, sizeof *top);
}

void DressUpTop_ShowMessage(DressUpTopScreen *top, u32 bank, u32 entry)
{
    if (top == nullptr || top->message == nullptr) {
        return;
    }
    StopPrinting(top);
    top->lastBank = static_cast<s32>(bank);
    top->lastEntry = static_cast<s32>(entry);
    Window_FillColor(top->message, 15);
    if (String *text = NewMessage(top, bank, entry)) {
        // Instant printing is done with the string on return, so it can be freed at once. It does
        // not copy to video memory, hence the scheduled copy below.
        TextPrinter_AddWithColors(top->message, kFont, text, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, kTextColours, nullptr);
        String_Free(text);
    }
    WindowFrame_DrawMessageBox(top->message, 1, kFrameTile, kFramePalette);
    Window_ScheduleCopyToVram(top->message);
}

// Prints at the player's text speed and returns the printer to poll, or 0xFF if nothing is
// printing. The string must stay alive until that printer ends.
u8 DressUpTop_PrintMessage(DressUpTopScreen *top, u32 bank, u32 entry)
{
    if (top == nullptr || top->message == nullptr) {
        return 0xFF;
    }
    StopPrinting(top);
    top->lastBank = static_cast<s32>(bank);
    top->lastEntry = static_cast<s32>(entry);
    Window_FillColor(top->message, 15);
    WindowFrame_DrawMessageBox(top->message, 1, kFrameTile, kFramePalette);
    top->printing = NewMessage(top, bank, entry);
    if (top->printing == nullptr) {
        Window_ScheduleCopyToVram(top->message);
        return 0xFF;
    }
    top->printer = TextPrinter_AddWithColors(top->message, kFont, top->printing, 0, 0, top->textDelay, kTextColours,
        nullptr);
    return top->printer;
}

// Does not stop the printer, so call it only once printing has ended, as the studio's tutorial
// does. The window's contents stay.
void DressUpTop_ClearMessage(DressUpTopScreen *top)
{
    if (top != nullptr && top->printing != nullptr) {
        String_Free(top->printing);
        top->printing = nullptr;
    }
}

void DressUpTop_ShowMarkers(DressUpTopScreen *top, u32 count)
{
    // With a limit of 10, a count of 3 fills markers 0 to 2 and empties 3 to 9; a count of 12 is
    // treated as 10.
    count = std::min(count, top->limit);
    for (u32 i = 0; i < top->limit; ++i) {
        top->markerFilled[i] = i < count ? 1 : 0;
    }
    top->shownCount = count;
}
