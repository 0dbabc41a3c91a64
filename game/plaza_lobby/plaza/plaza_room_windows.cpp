// The room's message, sign, end and info windows and its message set.
#include "game/plaza_lobby/plaza/plaza_room_windows_internal.h"

#include "game/link/comm_state.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/plaza/plaza_room_graphics.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <cstring>

namespace {

constexpr u32 kTemplateSlots = 8;
constexpr u32 kTemplateChars = 64;
constexpr u32 kMessageChars = 480;
constexpr u32 kWindowChars = 384;
constexpr u16 kMessageFrameTile = 1;
constexpr u8 kMessageFramePalette = 1;
constexpr u16 kSignFrameTile = 31;
constexpr u8 kSignFramePalette = 3;
constexpr u8 kSignKind = 2;
// Main and sign windows are both 27 by 4 tiles, so from tile 94 they use 108 tiles, 94 to 201. The
// info window's base of 202 is the first tile after them; a larger message window would run into
// it.
constexpr u16 kMainTile = 94;
constexpr u8 kMainPalette = 4;
constexpr u8 kSignPalette = 2;
constexpr u8 kEndPalette = 5;
constexpr u8 kInfoPalette = 5;
constexpr u16 kInfoTile = 202;
constexpr u32 kMessageFont = 1;
constexpr u32 kPlainFont = 0;
constexpr u8 kClearColour = 15;
constexpr u32 kErrorBank = PLAZA_BANK_695;
constexpr u32 kErrorKindEntry = 32;
// Also the fallback entry when an error code has no message of its own.
constexpr u32 kCorruptEntry = 14;
constexpr u32 kClosingEntry = 70;
constexpr u32 kLobbyTypeCount = 18;

struct WordBank {
    u32 bank;
};

const PlazaEndMessageLink kLink = { CommState_IsError, CommState_GetErrorRecord, CommState_IsLobbyError,
    LobbyClient_GetError };
// PrintEndMessage asks for errors only through this pointer, which is never null: it starts at the
// real readers and SetLinkForTests falls back to them.
const PlazaEndMessageLink *sLink = &kLink;

// Gives null both for a null room and for a room whose record is not made yet, so one test of the
// result covers both cases in the functions below.
PlazaRoomWindows *Of(PlazaRoomWork *room)
{
    return room != nullptr ? PlazaRoom_GetWindows(room) : nullptr;
}

// Falls back to a delay of 1 without save data or options. It is read once, when a message window
// is set up, so a later change of the option does not reach windows that already exist.
u8 TextSpeed(SaveData *save)
{
    const Options *options = save != nullptr ? SaveData_GetOptions(save) : nullptr;
    return static_cast<u8>(options != nullptr ? Options_GetTextFrameDelay(options) : 1);
}

// Sets up the main or the sign window; both get the same place and base tile and differ only in
// palette. Without a background layer the window stays unused, but the text buffer is still made,
// which is why users test the window and the buffer separately.
void InitMessageWindow(PlazaRoomWindows *w, PlazaMessageWindow *m, u8 palette)
{
    Window_Init(&m->window);
    if (w->bg != nullptr) {
        Window_Add(w->bg, &m->window, PLAZA_TEXT_LAYER, 2, 19, 27, 4, palette, kMainTile);
    }
    m->text = String_New(kWindowChars, w->heapId);
    m->textSpeed = TextSpeed(w->save);
    m->printerId = TEXT_PRINTER_NONE;
}

// The printer is removed first because it was started on this window, with this string as its
// text. Each part is tested by itself, so a window that was only partly set up can be released
// too.
void FreeMessageWindow(PlazaMessageWindow *m)
{
    if (m->printerId != TEXT_PRINTER_NONE && TextPrinter_IsActive(m->printerId)) {
        TextPrinter_Remove(m->printerId);
    }
    if (m->waitIcon != nullptr) {
        WindowFrame_RemoveWaitIcon(m->waitIcon);
        m->waitIcon = nullptr;
    }
    if (Window_IsInUse(&m->window)) {
        Window_Remove(&m->window);
    }
    if (m->text != nullptr) {
        String_Free(m->text);
        m->text = nullptr;
    }
}

// A stored id can belong to a printer that has already finished, so it is removed only while
// active. The id is reset in either case, which makes IsMessageDone report the message as done.
void StopPrinter(PlazaMessageWindow *m)
{
    if (m->printerId != TEXT_PRINTER_NONE && TextPrinter_IsActive(m->printerId)) {
        TextPrinter_Remove(m->printerId);
    }
    m->printerId = TEXT_PRINTER_NONE;
}

// Clears the window and copies the text in; false when the window could
// not be made.
bool Prepare(PlazaMessageWindow *m, const String *text)
{
    // The old printer must stop before its window is cleared and its string overwritten.
    StopPrinter(m);
    if (!Window_IsInUse(&m->window) || m->text == nullptr) {
        return false;
    }
    Window_FillColor(&m->window, kClearColour);
    if (text != nullptr) {
        // The printer reads this copy over several frames. Callers often pass the shared buffer of
        // PlazaRoom_GetMessage, which the next message overwrites while this one may still be
        // printing.
        String_Copy(m->text, text);
    } else {
        String_Clear(m->text);
    }
    return true;
}

// Returns the new printer's id without storing it; the caller decides whether the message can be
// waited for. If the window or buffer is missing it returns TEXT_PRINTER_NONE, and by then the
// sign already counts as replaced.
u8 PrintMain(PlazaRoomWindows *w, const String *text, u32 speed)
{
    PlazaMessageWindow *m = &w->main;
    // The sign shares the main window's tiles: printing here replaces it.
    w->sign.shown = 0;
    if (!Prepare(m, text)) {
        return TEXT_PRINTER_NONE;
    }
    const u8 id = TextPrinter_AddWithColors(&m->window, kMessageFont, m->text, 0, 0, speed, PLAZA_TEXT_COLOURS,
        nullptr);
    if (w->hasFrames != 0) {
        WindowFrame_DrawMessageBox(&m->window, 0, kMessageFrameTile, kMessageFramePalette);
    }
    m->shown = 1;
    return id;
}

// Clears the frame around the window as well as its contents. The window stays allocated, so the
// caller still has to remove it.
void CloseWindowArea(Window *window)
{
    if (Window_IsInUse(window)) {
        WindowFrame_ClearStandard(window, 0);
        Window_ClearAndCopyToVram(window);
    }
}

// Puts an entry of a word bank into a template slot, for the next PlazaRoom_GetMessage to insert.
// Without the message archive nothing is set and the slot keeps its earlier word.
void SetWordFromBank(PlazaRoomWork *room, u32 bank, u32 slot, u32 entry)
{
    PlazaRoomWindows *w = Of(room);
    if (w != nullptr && w->words != nullptr && w->hasMessages != 0) {
        StringTemplate_SetFromBank(w->words, slot, entry, bank);
    }
}

} // namespace

// Only reports: control comes back to the caller, which must itself leave the failed operation.
void PlazaWindows_Report(const char *what)
{
    Debug_AssertFailed();
    GameLog_Print(GAME_LOG_GRAPHICS, "plaza windows: %s", what);
}

// Keeps the pointer rather than a copy, so the given table must stay alive until another one, or
// null, is set.
void PlazaRoomWindows_SetLinkForTests(const PlazaEndMessageLink *link)
{
    sLink = link != nullptr ? link : &kLink;
}

// Only a null setup or a failed allocation of the record gives null. Anything else that cannot be
// made is left null or unused inside the record, and later operations test for it. The caller owns
// the result and ends it with PlazaRoomWindows_Delete.
PlazaRoomWindows *PlazaRoomWindows_Create(const PlazaRoomWindowsSetup *setup)
{
    if (setup == nullptr) {
        return nullptr;
    }
    auto *w = static_cast<PlazaRoomWindows *>(Heap_AllocFromHead(setup->heapId, sizeof(PlazaRoomWindows)));
    if (w == nullptr) {
        return nullptr;
    }
    // Zeroing makes every pointer null and every flag 0 before the first step, which the null
    // tests in this source count on.
    std::memset(static_cast<void *>(w), 0, sizeof *w);
    w->bg = setup->bg;
    w->save = setup->save;
    w->sprites = setup->sprites;
    w->heapId = setup->heapId;
    w->workHeapId = setup->workHeapId;
    w->hasFrames = Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES) ? 1 : 0;
    w->hasMessages = Archive_Exists(ARCHIVE_ID_MESSAGES) ? 1 : 0;
    InitMessageWindow(w, &w->main, kMainPalette);
    InitMessageWindow(w, &w->sign, kSignPalette);
    PlazaMenu_Create(w);
    Window_Init(&w->endWindow);
    if (w->bg != nullptr) {
        // Its 23 by 16 tiles take 368 tiles from 94, up to 461, so they overlap those of the
        // message and info windows. It is filled here but not copied to video memory until
        // PrintEndMessage draws it.
        Window_Add(w->bg, &w->endWindow, PLAZA_TEXT_LAYER, 4, 4, 23, 16, kEndPalette, kMainTile);
        if (Window_IsInUse(&w->endWindow)) {
            Window_FillColor(&w->endWindow, kClearColour);
        }
    }
    w->words = StringTemplate_NewEx(kTemplateSlots, kTemplateChars, w->heapId);
    // Without the message archive the loop body never runs and the loaders stay null, which
    // PlazaRoom_GetMessage answers with an empty text.
    for (u32 n = 0; n < PLAZA_MESSAGE_BANK_COUNT && w->hasMessages != 0; n++) {
        w->loaders[n] = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, PLAZA_MESSAGE_BANKS[n],
            w->heapId);
    }
    w->result = String_New(kMessageChars, w->heapId);
    w->scratch = String_New(kMessageChars, w->heapId);
    PlazaYesNo_Create(w);
    // Only initialised here: position and size are known when OpenInfoWindow adds it, and until
    // then it tests as not in use.
    Window_Init(&w->info);
    return w;
}

// Accepts null. The parts are tested one by one, since Create may have left some unmade, and the
// record goes last because all of them are reached through it.
void PlazaRoomWindows_Delete(PlazaRoomWindows *w)
{
    if (w == nullptr) {
        return;
    }
    for (MessageLoader *&loader : w->loaders) {
        if (loader != nullptr) {
            MessageLoader_Free(loader);
            loader = nullptr;
        }
    }
    if (w->words != nullptr) {
        StringTemplate_Free(w->words);
    }
    if (w->result != nullptr) {
        String_Free(w->result);
    }
    if (w->scratch != nullptr) {
        String_Free(w->scratch);
    }
    FreeMessageWindow(&w->main);
    FreeMessageWindow(&w->sign);
    PlazaMenu_Release(w);
    if (Window_IsInUse(&w->endWindow)) {
        Window_Remove(&w->endWindow);
    }
    if (w->yesNoStrings != nullptr) {
        StringList_Free(w->yesNoStrings);
    }
    if (Window_IsInUse(&w->info)) {
        Window_Remove(&w->info);
    }
    Heap_Free(w);
}

u8 PlazaRoom_PrintMessage(PlazaRoomWork *room, const String *text)
{
    PlazaRoomWindows *w = Of(room);
    if (w == nullptr) {
        return TEXT_PRINTER_NONE;
    }
    // When nothing could be printed this stores TEXT_PRINTER_NONE, so a caller polling
    // IsMessageDone goes on instead of waiting forever.
    w->main.printerId = PrintMain(w, text, w->main.textSpeed);
    return w->main.printerId;
}

// Drops the printer id. The stored id was already reset while the window was prepared, so
// IsMessageDone answers 1 straight after this call.
void PlazaRoom_PrintMessageAtOnce(PlazaRoomWork *room, const String *text)
{
    PlazaRoomWindows *w = Of(room);
    if (w == nullptr) {
        return;
    }
    PrintMain(w, text, TEXT_PRINTER_INSTANT_NO_COPY);
    if (Window_IsInUse(&w->main.window)) {
        // The instant speed used here leaves the copy to video memory to the caller; without it
        // the new text would not appear.
        Window_ScheduleCopyToVram(&w->main.window);
    }
}

// A missing record or printer counts as done, so a state that waits on this cannot hang.
u32 PlazaRoom_IsMessageDone(PlazaRoomWork *room)
{
    PlazaRoomWindows *w = Of(room);
    if (w == nullptr || w->main.printerId == TEXT_PRINTER_NONE) {
        return 1;
    }
    return TextPrinter_IsActive(w->main.printerId) ? 0 : 1;
}

void PlazaRoom_ShowWaitIcon(PlazaRoomWork *room)
{
    PlazaRoomWindows *w = Of(room);
    if (w == nullptr) {
        return;
    }
    if (w->main.waitIcon != nullptr) {
        PlazaWindows_Report("a second wait icon");
        return;
    }
    // The icon's pictures are the frame archive's.
    if (Window_IsInUse(&w->main.window) && w->hasFrames != 0) {
        w->main.waitIcon = WindowFrame_NewWaitIcon(&w->main.window, kMessageFrameTile);
    }
}

// Used while the message box stays on screen. CloseMessage takes the icon away with the Remove
// call instead, since it clears the whole box itself.
void PlazaRoom_HideWaitIcon(PlazaRoomWork *room)
{
    PlazaRoomWindows *w = Of(room);
    if (w != nullptr && w->main.waitIcon != nullptr) {
        WindowFrame_EraseWaitIcon(w->main.waitIcon);
        w->main.waitIcon = nullptr;
    }
}

u32 PlazaRoom_IsWaitIconShown(PlazaRoomWork *room)
{
    PlazaRoomWindows *w = Of(room);
    return w != nullptr && w->main.waitIcon != nullptr ? 1 : 0;
}

void PlazaRoom_CloseMessage(PlazaRoomWork *room)
{
    PlazaRoomWindows *w = Of(room);
    if (w == nullptr) {
        return;
    }
    // Stopped before the clearing below, so that the printer cannot draw more letters into the
    // emptied window.
    StopPrinter(&w->main);
    if (w->main.waitIcon != nullptr) {
        WindowFrame_RemoveWaitIcon(w->main.waitIcon);
        w->main.waitIcon = nullptr;
    }
    if (Window_IsInUse(&w->main.window)) {
        WindowFrame_ClearMessageBox(&w->main.window, 0);
        Window_ClearAndCopyToVram(&w->main.window);
    }
    // Both flags drop because the two windows share their tiles: clearing the main window wipes a
    // sign as well.
    w->main.shown = 0;
    w->sign.shown = 0;
}

void PlazaRoom_PrintSign(PlazaRoomWork *room, const String *text)
{
    PlazaRoomWindows *w = Of(room);
    if (w == nullptr) {
        return;
    }
    // The main window's text goes with the sign over it.
    StopPrinter(&w->main);
    // The main text counts as gone even if the sign then cannot be prepared.
    w->main.shown = 0;
    if (!Prepare(&w->sign, text)) {
        return;
    }
    // The id goes into the sign's own field. IsMessageDone looks only at the main window's id,
    // which was reset above, so it does not tell when a sign has finished printing.
    w->sign.printerId = TextPrinter_Add(&w->sign.window, kMessageFont, w->sign.text, 0, 0, w->sign.textSpeed,
        nullptr);
    if (w->hasFrames != 0) {
        WindowFrame_DrawSign(&w->sign.window, 0, kSignFrameTile, kSignFramePalette, kSignKind);
    }
    w->sign.shown = 1;
}

// Position and size are in tiles. The function returns nothing, and if the window cannot be added
// the later info calls find it unused and do nothing.
void PlazaRoom_OpenInfoWindow(PlazaRoomWork *room, u8 x, u8 y, u8 width, u8 height)
{
    PlazaRoomWindows *w = Of(room);
    if (w == nullptr || w->bg == nullptr) {
        return;
    }
    if (Window_IsInUse(&w->info)) {
        // There is one info window record, so the old window has to be cleared and removed before
        // the record is added again with another size.
        PlazaRoom_CloseInfoWindow(room);
    }
    Window_Add(w->bg, &w->info, PLAZA_TEXT_LAYER, x, y, width, height, kInfoPalette, kInfoTile);
    if (!Window_IsInUse(&w->info)) {
        return;
    }
    WindowFrame_DrawStandard(&w->info, 0, PLAZA_STANDARD_FRAME_TILE, PLAZA_STANDARD_FRAME_PALETTE);
    Window_FillColor(&w->info, kClearColour);
    Window_ScheduleCopyToVram(&w->info);
}

// Draws over what is already in the window without clearing it; use PlazaRoom_FillInfoRect first
// where old text must go.
void PlazaRoom_PrintInfoText(PlazaRoomWork *room, const String *text, u32 x, u32 y)
{
    PlazaRoomWindows *w = Of(room);
    if (w == nullptr || text == nullptr || !Window_IsInUse(&w->info)) {
        return;
    }
    TextPrinter_AddWithColors(&w->info, kPlainFont, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, PLAZA_TEXT_COLOURS,
        nullptr);
    Window_ScheduleCopyToVram(&w->info);
}

// Changes the window's pixels only and schedules no copy, so the erased area shows after the next
// PrintInfoText. Values are cut to 16 bits.
void PlazaRoom_FillInfoRect(PlazaRoomWork *room, u32 x, u32 y, u32 width, u32 height)
{
    PlazaRoomWindows *w = Of(room);
    if (w != nullptr && Window_IsInUse(&w->info)) {
        Window_FillRectWithColor(&w->info, kClearColour, static_cast<u16>(x), static_cast<u16>(y),
            static_cast<u16>(width), static_cast<u16>(height));
    }
}

void PlazaRoom_CloseInfoWindow(PlazaRoomWork *room)
{
    PlazaRoomWindows *w = Of(room);
    if (w != nullptr && Window_IsInUse(&w->info)) {
        // Clearing needs a window still in use, so it comes before the removal.
        CloseWindowArea(&w->info);
        Window_Remove(&w->info);
    }
}

void PlazaRoom_PrintEndMessage(PlazaRoomWork *room)
{
    PlazaRoomWindows *w = Of(room);
    if (w == nullptr) {
        return;
    }
    u32 entry = kCorruptEntry;
    // The link error is asked first and wins when both kinds are present. If neither is reported,
    // the entry chosen above stands.
    if (sLink->isError() != 0) {
        s32 code = 0;
        s32 type = 0;
        sLink->getErrorRecord(&code, &type);
        PlazaRoom_SetNumberWord(room, code, 5, 0, 2);
        const s32 message = LobbyError_GetMessageEntry(code, type);
        // A code without a message gives a negative entry; casting -1 straight to u32 would ask
        // for entry 4294967295, so it becomes entry 14 instead.
        entry = message >= 0 ? static_cast<u32>(message) : kCorruptEntry;
    } else if (sLink->isLobbyError() != 0) {
        PlazaRoom_SetNumberWord(room, LobbyClient_GetErrorKind(sLink->getClientError()), 5, 0, 2);
        entry = kErrorKindEntry;
    }
    // Fetched only after the number word is set, because the words go into the text during this
    // call.
    const String *text = PlazaRoom_GetMessage(room, kErrorBank, entry);
    // Set before the window is tested, so the view reports the end message even when there was no
    // window to draw it in.
    w->endShown = 1;
    if (!Window_IsInUse(&w->endWindow)) {
        return;
    }
    Window_FillColor(&w->endWindow, kClearColour);
    TextPrinter_AddWithColors(&w->endWindow, kPlainFont, text, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY,
        PLAZA_TEXT_COLOURS, nullptr);
    WindowFrame_DrawStandard(&w->endWindow, 0, PLAZA_STANDARD_FRAME_TILE, PLAZA_STANDARD_FRAME_PALETTE);
    Window_ScheduleCopyToVram(&w->endWindow);
}

void PlazaRoom_PrintClosingMessage(PlazaRoomWork *room)
{
    PlazaRoom_PrintMessage(room, PlazaRoom_GetMessage(room, PLAZA_BANK_673, kClosingEntry));
}

// Loads the raw entry into scratch, then formats it with the current words into result, so every
// word must be set before the call. The record keeps ownership of the returned string. Null comes
// back only when the record or one of its two buffers is missing.
String *PlazaRoom_GetMessage(PlazaRoomWork *room, u32 bankIndex, u32 entry)
{
    PlazaRoomWindows *w = Of(room);
    if (w == nullptr || w->result == nullptr || w->scratch == nullptr) {
        return nullptr;
    }
    // Cleared before any check, so the early returns hand back an empty text and not the previous
    // message.
    String_Clear(w->result);
    if (bankIndex >= PLAZA_MESSAGE_BANK_COUNT) {
        PlazaWindows_Report("a bank index above 3");
        return w->result;
    }
    const MessageLoader *loader = w->loaders[bankIndex];
    if (loader == nullptr || w->words == nullptr) {
        return w->result;
    }
    MessageLoader_GetString(loader, entry, w->scratch);
    StringTemplate_Format(w->words, w->result, w->scratch);
    return w->result;
}

StringTemplate *PlazaRoom_GetMessageTemplate(PlazaRoomWork *room)
{
    PlazaRoomWindows *w = Of(room);
    return w != nullptr ? w->words : nullptr;
}

// Does not depend on the message archive, unlike the bank words, because the digits come from the
// value itself. Note that the template takes the slot before the value.
void PlazaRoom_SetNumberWord(PlazaRoomWork *room, s32 value, u32 digits, u32 slot, u32 fillMode)
{
    PlazaRoomWindows *w = Of(room);
    if (w != nullptr && w->words != nullptr) {
        StringTemplate_SetNumber(w->words, slot, value, digits, fillMode, 1);
    }
}

// Every early return comes before the template is touched, so the slot then keeps the word it had.
void PlazaRoom_SetPlayerNameWord(PlazaRoomWork *room, u32 playerSlot, u32 templateSlot)
{
    PlazaRoomWindows *w = Of(room);
    LobbySystem *lobby = room != nullptr ? PlazaRoom_GetLobby(room) : nullptr;
    if (w == nullptr || w->words == nullptr || lobby == nullptr || w->hasMessages == 0) {
        return;
    }
    // The player's own name comes from the own profile, not from the lobby's slot table.
    const bool own = static_cast<s32>(playerSlot) == PlazaRoom_GetOwnSlot(room);
    const LobbyProfile *profile = own ? LobbySystem_GetOwnProfile(lobby) : LobbySystem_GetProfile(lobby, playerSlot);
    if (profile == nullptr) {
        PlazaWindows_Report("a name of an empty slot");
        return;
    }
    // A temporary carrier: the template takes a name from a TrainerInfo, so the profile is
    // converted into one, which is freed again at the end.
    TrainerInfo *info = TrainerInfo_New(w->heapId);
    if (info == nullptr) {
        return;
    }
    LobbyProfile_ToTrainerInfo(profile, info, w->heapId);
    StringTemplate_SetPlayerName(w->words, templateSlot, info);
    Heap_Free(info);
}

// The setters for banks 651, 649 and 652 take the entry before the slot; those for the other banks
// take the slot first. Both are u32, so the compiler does not notice a swap.
void PlazaRoom_SetBank651Word(PlazaRoomWork *room, u32 entry, u32 slot)
{
    SetWordFromBank(room, 651, slot, entry);
}

void PlazaRoom_SetBank649Word(PlazaRoomWork *room, u32 entry, u32 slot)
{
    SetWordFromBank(room, 649, slot, entry);
}

void PlazaRoom_SetBank652Word(PlazaRoomWork *room, u32 entry, u32 slot)
{
    SetWordFromBank(room, 652, slot, entry);
}

void PlazaRoom_SetBank667Word(PlazaRoomWork *room, u32 slot, u32 entry)
{
    SetWordFromBank(room, 667, slot, entry);
}

void PlazaRoom_SetBank663Word(PlazaRoomWork *room, u32 slot, u32 entry)
{
    SetWordFromBank(room, 663, slot, entry);
}

void PlazaRoom_SetBank664Word(PlazaRoomWork *room, u32 slot, u32 entry)
{
    SetWordFromBank(room, 664, slot, entry);
}

void PlazaRoom_SetBank666Word(PlazaRoomWork *room, u32 slot, u32 entry)
{
    SetWordFromBank(room, 666, slot, entry);
}

void PlazaRoom_SetBank665Word(PlazaRoomWork *room, u32 slot, u32 entry)
{
    SetWordFromBank(room, 665, slot, entry);
}

void PlazaRoom_SetBank668Word(PlazaRoomWork *room, u32 slot, u32 entry)
{
    SetWordFromBank(room, 668, slot, entry);
}

// The lobby type is not itself the entry: it is first converted to a game type, which picks the
// name in bank 624.
void PlazaRoom_SetTypeNameWord(PlazaRoomWork *room, u32 slot, u32 lobbyType)
{
    if (lobbyType >= kLobbyTypeCount) {
        PlazaWindows_Report("a lobby type above 17");
        return;
    }
    SetWordFromBank(room, 624, slot, LobbyType_ToGameType(lobbyType));
}

void PlazaRoom_GetWindowsView(PlazaRoomWork *room, PlazaRoomWindowsView *view)
{
    *view = PlazaRoomWindowsView {};
    PlazaRoomWindows *w = Of(room);
    if (w == nullptr) {
        return;
    }
    view->messageShown = w->main.shown;
    view->signShown = w->sign.shown;
    view->waitIcon = w->main.waitIcon != nullptr ? 1 : 0;
    view->menuOpen = w->menu.listMenu != nullptr ? 1 : 0;
    // The yes/no menu and ordinary menus share one menu record, so they are told apart by the item
    // list in use. The test of menuOpen is needed because two null lists would compare equal with
    // no menu open.
    view->yesNoOpen = view->menuOpen != 0 && w->menu.menuTemplate.items == w->yesNoStrings ? 1 : 0;
    view->infoOpen = Window_IsInUse(&w->info) ? 1 : 0;
    view->endShown = w->endShown;
    view->arrowUp = PlazaRoom_IsMenuArrowShown(room, 0);
    view->arrowDown = PlazaRoom_IsMenuArrowShown(room, 1);
    if (w->menu.listMenu != nullptr) {
        ListMenu_GetScrollAndCursor(w->menu.listMenu, &view->menuScroll, &view->menuCursor);
    }
}
