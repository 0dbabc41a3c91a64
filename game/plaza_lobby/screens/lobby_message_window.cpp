/*
 * Shows one message at a time in a window: an entry of the message bank is read into a raw string,
 * expanded through the word template into a display string and printed. Init has to come first,
 * since it creates the strings, loader, template and window that the other calls use. Show and
 * PrintCentered share the same formatting step and record the entry for the view even if the
 * window could not be made. Hide takes the picture away but keeps the resources for the next Show,
 * while Free gives them back and leaves the record empty.
 */
#include "game/plaza_lobby/screens/lobby_screen_internal.h"

#include "game/system/files/archive.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kTemplateChars = 64;
constexpr u32 kFont = 1;
constexpr u8 kWindowPalette = 11;
constexpr u8 kWindowLayer = 1;
// Tiles and palettes of both frames must equal the ones lobby_screen_setup.cpp loads the frame
// graphics to, or the borders draw from other tiles.
constexpr u16 kMessageFrameTile = 1;
constexpr u8 kMessageFramePalette = 13;
constexpr u16 kStandardFrameTile = 31;
constexpr u8 kStandardFramePalette = 14;
// In pixels: the title window's 22 tiles of 8.
constexpr u32 kCentredWidth = 176;
// Letter 15, shadow 14, background 0.
constexpr u32 kTitleColours = 0xF0E00;

// The entry through the template into the display text; empty for an
// entry the bank lacks.
void Format(LobbyMessageWindow *w, u32 entry)
{
    if (w->display == nullptr) {
        return;
    }
    // Cleared before the checks, so an entry that cannot be read shows as empty text and not as
    // the previous message.
    String_Clear(w->display);
    if (w->loader == nullptr || w->raw == nullptr || entry >= MessageLoader_GetCount(w->loader)) {
        return;
    }
    MessageLoader_GetString(w->loader, entry, w->raw);
    StringTemplate_Format(w->words, w->display, w->raw);
}

} // namespace

void LobbyMessageWindow_Init(LobbyMessageWindow *w, BgConfig *config, u32 frameKind, u32 bank, u32 left, u32 top,
    u32 width, u32 height, u32 baseTile, SaveData *, u32 heapId)
{
    // Wipes the record without freeing anything, so a window that is still set up has to go
    // through LobbyMessageWindow_Free first.
    std::memset(w, 0, sizeof *w);
    w->words = StringTemplate_NewEx(LOBBY_TEMPLATE_SLOTS, kTemplateChars, heapId);
    w->loader = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, bank, heapId);
    w->display = String_New(LOBBY_MESSAGE_CHARS, heapId);
    w->raw = String_New(LOBBY_MESSAGE_CHARS, heapId);
    w->frameKind = frameKind;
    w->bank = bank;
    // Entry 0 is a valid message, so the zeroed field would read as shown.
    w->shownEntry = LOBBY_NO_ENTRY;
    const WindowTemplate place = { kWindowLayer, static_cast<u8>(left), static_cast<u8>(top), static_cast<u8>(width),
        static_cast<u8>(height), kWindowPalette, static_cast<u16>(baseTile) };
    // Without a background the window is never added; the drawing calls test Window_IsInUse and
    // return early.
    if (config != nullptr) {
        Window_AddFromTemplate(config, &w->window, &place);
    }
}

void LobbyMessageWindow_Show(LobbyMessageWindow *w, u32 entry)
{
    w->shownEntry = entry;
    if (!Window_IsInUse(&w->window)) {
        return;
    }
    Window_FillColor(&w->window, 15);
    Format(w, entry);
    if (w->display != nullptr) {
        TextPrinter_Add(&w->window, kFont, w->display, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, nullptr);
    }
    if (w->frameKind == LOBBY_FRAME_MESSAGE_BOX) {
        WindowFrame_DrawMessageBox(&w->window, 0, kMessageFrameTile, kMessageFramePalette);
    } else {
        WindowFrame_DrawStandard(&w->window, 0, kStandardFrameTile, kStandardFramePalette);
    }
    // Comes after fill, text and frame, so the finished window is what gets copied.
    Window_PutAndCopy(&w->window);
}

void LobbyMessageWindow_Hide(LobbyMessageWindow *w)
{
    w->shownEntry = LOBBY_NO_ENTRY;
    if (!Window_IsInUse(&w->window)) {
        return;
    }
    if (w->frameKind == LOBBY_FRAME_MESSAGE_BOX) {
        // The icon sits on the message box, so it goes before the frame and the window are
        // cleared.
        LobbyMessageWindow_HideWaitIcon(w);
        WindowFrame_ClearMessageBox(&w->window, 0);
    } else {
        WindowFrame_ClearStandard(&w->window, 0);
    }
    Window_ClearAndCopyToVram(&w->window);
}

void LobbyMessageWindow_ShowWaitIcon(LobbyMessageWindow *w)
{
    // One icon at a time; a second request keeps the first.
    if (w->frameKind != LOBBY_FRAME_MESSAGE_BOX || w->waitIcon != nullptr || !Window_IsInUse(&w->window)) {
        return;
    }
    w->waitIcon = WindowFrame_NewWaitIcon(&w->window, kMessageFrameTile);
}

void LobbyMessageWindow_HideWaitIcon(LobbyMessageWindow *w)
{
    if (w->frameKind != LOBBY_FRAME_MESSAGE_BOX || w->waitIcon == nullptr) {
        return;
    }
    WindowFrame_EraseWaitIcon(w->waitIcon);
    w->waitIcon = nullptr;
}

// Only changes the template. Text already on screen stays as it is, so the number has to be set
// before the Show that prints it.
void LobbyMessageWindow_SetNumber(LobbyMessageWindow *w, s32 value)
{
    if (w->words != nullptr) {
        StringTemplate_SetNumber(w->words, 0, value, 5, 2, 1);
    }
}

void LobbyMessageWindow_PrintCentered(LobbyMessageWindow *w, u32 entry)
{
    w->shownEntry = entry;
    if (!Window_IsInUse(&w->window)) {
        return;
    }
    // Colour 0 matches the background part of kTitleColours; no frame is drawn around this text.
    Window_FillColor(&w->window, 0);
    Format(w, entry);
    if (w->display != nullptr) {
        const u32 x = Font_GetCenteredX(0, w->display, 0, kCentredWidth);
        TextPrinter_AddWithColors(&w->window, kFont, w->display, x, 0, TEXT_PRINTER_INSTANT, kTitleColours, nullptr);
    }
    Window_PutAndCopy(&w->window);
}

// Also works on a record that was only zeroed, such as the exit screen's talkB: each resource is
// tested before it is released. The icon goes first because it belongs to the window removed next.
void LobbyMessageWindow_Free(LobbyMessageWindow *w)
{
    LobbyMessageWindow_HideWaitIcon(w);
    if (Window_IsInUse(&w->window)) {
        Window_Remove(&w->window);
    }
    for (String *string : { w->display, w->raw }) {
        if (string != nullptr) {
            String_Free(string);
        }
    }
    if (w->loader != nullptr) {
        MessageLoader_Free(w->loader);
    }
    if (w->words != nullptr) {
        StringTemplate_Free(w->words);
    }
    // With the pointers gone, a second Free finds nothing to release.
    std::memset(w, 0, sizeof *w);
    w->shownEntry = LOBBY_NO_ENTRY;
}
