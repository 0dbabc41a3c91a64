/*
 * Runs the gift reception screen as a state machine: each frame GiftReception_Main looks up the
 * handler of the current state, and the handler returns the next one. The player picks a source,
 * and the handheld link, the distribution, the download and the slot-2 gift each fill the same
 * packet, which is checked, offered with a yes/no menu, stored and saved. Printing and fading are
 * states of their own that go on to a state recorded beforehand. The save advances through a hook
 * after each handler, so handlers only watch its state. The screen ends at the title, in the card
 * album or with a system reset.
 */
#include "game/online/gift/gift_reception.h"

#include "game/data/link/gift_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_command.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/link/wireless_icon.h"
#include "game/online/gift/gift_album.h"
#include "game/online/gift/gift_arrival_effect.h"
#include "game/online/gift/gift_cipher.h"
#include "game/online/gift/gift_distribution.h"
#include "game/online/gift/gift_download.h"
#include "game/online/gift/gift_link.h"
#include "game/online/gift/gift_record.h"
#include "game/online/gift/gift_save.h"
#include "game/online/online_error.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/main_loop.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "game/title/slot2_gift.h"
#include "game/title/title_layers.h"
#include "game/title/title_screen.h"
#include "os/startup/os_reset.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeapId = GIFT_RECEPTION_HEAP_ID;
constexpr u32 kHeapSize = 0x60000;
constexpr u32 kSmallHeapId = 91;
constexpr u32 kSmallHeapSize = 768;
constexpr u8 kLayer = TITLE_LAYER_MAIN_TEXT;
constexpr u32 kFont = 0;
constexpr u32 kMessageFont = 1;
constexpr u16 kMessageFrameTile = 1;
constexpr u8 kMessageFramePalette = 2;
constexpr u16 kFrameTile = 31;
constexpr u8 kFramePalette = 3;
constexpr u8 kFillColor = 15;
constexpr u16 kBackdrop = 0x7D8C;
constexpr u32 kMusic = 1174;
constexpr u32 kSoundScene = 10;
constexpr u16 kSoundChoice = 1500;
constexpr u16 kSoundSaved = 1563;
constexpr u16 kSoundReceived = 1572;
constexpr u32 kStringLength = 1024;
constexpr u32 kLetterSpeed = 1;
constexpr u32 kGiftPause = 60;
constexpr u32 kErrorDigits = 5;
constexpr u32 kObjLayer = 0x10;
// Waits counted in frames: at 60 frames a second these are 120 seconds for finding and joining a
// sender, 10 seconds for the body and 2 seconds for the partner to agree on the save.
constexpr u32 kSearchFrames = 7200;
constexpr u32 kBodyFrames = 600;
constexpr u32 kSavedSyncFrames = 120;
constexpr u32 kResumeFrames = 10;

// The last field is the window's first tile, and width times height tiles follow. The message
// window takes 27 * 4 = 108 tiles from 40 and so ends before 148, well below the top menu at 196.
// Moving or enlarging a window means checking its neighbours in this range.
const WindowTemplate kMessageWindow = { kLayer, 2, 19, 27, 4, 0, 40 };
const WindowTemplate kSourceWindow = { kLayer, 15, 9, 16, 8, 0, 292 };
const WindowTemplate kYesNoWindow = { kLayer, 23, 10, 6, 4, 0, 428 };
const WindowTemplate kTitleWindow = { kLayer, 3, 2, 26, 4, 0, 452 };
// Its 24 * 16 = 384 tiles from 100 run over the tiles of the menus, the title and part of the
// message window, so ShowOnlineError closes the menus and the title before opening it.
const WindowTemplate kErrorWindow = { kLayer, 4, 4, 24, 16, 1, 100 };
constexpr u8 kTopMenuLeft = 8;
constexpr u8 kTopMenuTop = 7;
constexpr u8 kTopMenuWidth = 16;
// With three rows the menu takes 16 * 6 = 96 tiles, up to 292, where the source window begins. A
// fourth row would run into that window's tiles.
constexpr u16 kTopMenuTile = 196;

const TitleLayerMembers kPictureLayers[] = {
    { TITLE_LAYER_MAIN_PICTURE, 8, GIFT_PICTURE_ARCHIVE, 1, 2, 0 },
    { TITLE_LAYER_SUB_PICTURE, 8, GIFT_PICTURE_ARCHIVE, 1, 2, 0 },
};

// Bank 421 entries.
enum GiftMessage : u32 {
    MSG_WHAT_TO_DO = 0,
    MSG_WHICH_SOURCE = 1,
    MSG_ASK_SOURCE = 2,
    MSG_SEARCHING = 3,
    MSG_ACCEPT = 4,
    MSG_RECEIVING = 6,
    MSG_SAVING = 7,
    MSG_RECEIVED = 8,
    MSG_SHARED_COPY = 9,
    MSG_RECEIVE = 12,
    MSG_VIEW_CARDS = 13,
    MSG_QUIT = 14,
    MSG_FROM_HANDHELD = 15,
    MSG_ONLINE = 16,
    MSG_BACK = 17,
    MSG_DISTRIBUTION = 20,
    MSG_GIFTS_FULL = 21,
    MSG_RECEIVED_BEFORE = 22,
    MSG_NO_SENDER = 23,
    MSG_PARTNER_LOST = 24,
    MSG_CARDS_FULL = 25,
    MSG_SAVE_FAILED = 26,
    MSG_NOT_FOR_GAME = 27,
    MSG_LOST_WHILE_SAVING = 28,
    MSG_ASK_DISTRIBUTION = 77,
    MSG_ASK_ONLINE = 78,
};

// Kept in the process's state word. The numbers have gaps, so handlers are found by search and not
// by index. The two leave states have no handler, because GiftReception_Main deals with them
// itself.
enum ReceptionState : u32 {
    ST_RESET = 0,
    ST_SET_UP = 1,
    ST_WAIT_FADE = 2,
    ST_TOP_MENU = 3,
    ST_SOURCE_MENU = 4,
    ST_SOURCE_QUESTION = 5,
    ST_LINK_SEARCH = 7,
    ST_LINK_ACCEPT = 8,
    ST_LINK_CONNECTING = 9,
    ST_LINK_RECEIVING = 10,
    ST_LINK_TAKE = 11,
    ST_LINK_SAVING = 12,
    ST_LINK_SAVED_SYNC = 13,
    ST_LINK_LOST_SAVING = 14,
    ST_LINK_DONE = 15,
    ST_LINK_LOST = 16,
    ST_NO_SENDER = 17,
    ST_BACK_TO_TOP = 18,
    ST_CHECK = 19,
    ST_ACCEPT = 20,
    ST_ACCEPTED = 21,
    ST_TAKE = 22,
    ST_STORE = 23,
    ST_SAVING = 24,
    ST_SAVED = 25,
    ST_DOWNLOAD = 27,
    ST_DIST_ACCEPT = 31,
    ST_DIST_WAIT = 32,
    ST_DIST_ACCEPTED = 33,
    ST_DIST_SAVING = 34,
    ST_DIST_SHOWN = 35,
    ST_DIST_DECLINED = 36,
    ST_REFUSE = 49,
    ST_PRINTING = 50,
    ST_REFUSED = 51,
    ST_ACCEPT_AGAIN = 52,
    ST_LEAVE_TITLE = 53,
    ST_LEAVE_ALBUM = 54,
    ST_WAIT_KEY = 55,
    ST_SHOW_CARD = 56,
    ST_RESTART = 57,
    ST_COUNT = 58,
};

enum TopItem : u32 { TOP_RECEIVE = 0, TOP_VIEW_CARDS = 1, TOP_QUIT = 2 };
// The rows must stay in the order of the message lists in OpenTopMenu, since the menu returns only
// a row number.
const TopItem kTopWithCards[] = { TOP_RECEIVE, TOP_VIEW_CARDS, TOP_QUIT };
const TopItem kTopWithout[] = { TOP_RECEIVE, TOP_QUIT };

// Zeroed by GiftReception_Init, so a null pointer means that the thing is not open. The close
// functions rely on this and can be called at any time.
struct GiftReceptionData {
    BgConfig *config;
    SaveData *save;
    MessageLoader *loader;
    StringTemplate *words;
    // The text last given to the message printer. It is kept after Print returns, as
    // letter-by-letter printing goes on over later frames, and is freed by the next Print or by
    // FreeScreen.
    String *pending;
    Window message;
    Window topMenu;
    Window sourceMenu;
    Window title;
    Window error;
    u8 printerId;
    // State that follows ST_PRINTING; PrintThenGo sets it.
    u32 afterPrint;
    // State that follows ST_WAIT_FADE; StartFade sets it.
    u32 afterFade;
    StringList *items;
    ChoiceMenu *menu;
    ChoiceMenu *yesNo;
    // Points at one of the two static tables. Which table it is also tells HandleTopMenu how many
    // rows there are.
    const TopItem *topItems; // the top menu's rows
    u32 checkResult;
    u32 receivedThrough;
    // Filled from whichever source is in use. After a save, its header's store-card flag also
    // decides whether HandleWaitKey still has a card to show, so failed saves clear the flag.
    GiftPacket packet;
    // Counted down by the handlers for short pauses, apart from mainTimer, which SearchEnds counts
    // down.
    u32 stepTimer;
    u32 mainTimer;
    s32 sender;
    u32 exitChoice;
    u32 source;
    u32 saveCancelled;
    // True from StoreGift until the save is done, failed or cancelled; HandleWaitKey does not move
    // on before then.
    bool saveHook;
    // Shared with the arrival effect by address, so the record must outlive the effect. Handlers
    // set it to running and saved, and then wait for it to read idle.
    u8 arrival; // the arrival effect's flag
    WaitIcon *waitIcon;
    GiftDownload download;
    GiftDistSession dist;
};

void RunScheduledBgUpdates(void *data)
{
    Bg_RunScheduledUpdates(static_cast<BgConfig *>(data));
}

// The fade is only started here. The caller must return ST_WAIT_FADE for the recorded state to be
// reached.
void StartFade(GiftReceptionData *d, u32 type, u32 color, u32 next)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, color, 6, 1, kHeapId);
    d->afterFade = next;
}

bool NewKey()
{
    return (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0;
}

void HideWaitIcon(GiftReceptionData *d)
{
    if (d->waitIcon != nullptr) {
        WindowFrame_RemoveWaitIcon(d->waitIcon);
        // Clearing the pointer makes repeated calls harmless, which matters as several ways out
        // hide the icon more than once.
        d->waitIcon = nullptr;
    }
}

void ShowWaitIcon(GiftReceptionData *d)
{
    if (d->waitIcon == nullptr) {
        d->waitIcon = WindowFrame_NewWaitIcon(&d->message, kMessageFrameTile);
    }
}

// Prints an entry into the message window; letter by letter when asked.
void Print(GiftReceptionData *d, u32 entry, bool letters)
{
    // The former text goes first, so switching messages does not leak a string of 1,024 characters
    // each time.
    if (d->pending != nullptr) {
        String_Free(d->pending);
        d->pending = nullptr;
    }
    Window_FillColor(&d->message, kFillColor);
    WindowFrame_DrawMessageBox(&d->message, 0, kMessageFrameTile, kMessageFramePalette);
    String *raw = String_New(kStringLength, kHeapId);
    d->pending = String_New(kStringLength, kHeapId);
    if (raw == nullptr || d->pending == nullptr || d->loader == nullptr) {
        // With no printer HandlePrinting goes straight on, so a lack of memory costs the message
        // and does not stall the screen.
        d->printerId = TEXT_PRINTER_NONE;
    } else {
        MessageLoader_GetString(d->loader, entry, raw);
        StringTemplate_Format(d->words, d->pending, raw);
        d->printerId = TextPrinter_Add(&d->message, kMessageFont, d->pending, 0, 0,
            letters ? kLetterSpeed : TEXT_PRINTER_INSTANT, nullptr);
    }
    if (raw != nullptr) {
        String_Free(raw);
    }
    Window_PutAndCopy(&d->message);
}

// Meant to be returned directly by a handler: the text starts now, and the given state is entered
// once the printer has finished.
u32 PrintThenGo(GiftReceptionData *d, u32 entry, u32 next)
{
    Print(d, entry, true);
    d->afterPrint = next;
    return ST_PRINTING;
}

void CloseMenu(GiftReceptionData *d)
{
    if (d->menu != nullptr) {
        ChoiceMenu_Free(d->menu, nullptr);
        d->menu = nullptr;
    }
    if (d->items != nullptr) {
        StringList_Free(d->items);
        d->items = nullptr;
    }
    // Only one of the two menu windows is open at a time, so both are tried and callers need not
    // know which menu they are closing.
    for (Window *w : { &d->topMenu, &d->sourceMenu }) {
        if (Window_IsInUse(w)) {
            WindowFrame_ClearStandard(w, 0);
            Window_ClearAndCopyToVram(w);
            Window_Remove(w);
        }
    }
}

void CloseYesNo(GiftReceptionData *d)
{
    if (d->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(d->yesNo, kHeapId);
        d->yesNo = nullptr;
    }
}

void CloseTitle(GiftReceptionData *d)
{
    if (Window_IsInUse(&d->title)) {
        WindowFrame_ClearStandard(&d->title, 0);
        Window_ClearAndCopyToVram(&d->title);
        Window_Remove(&d->title);
    }
}

// A framed list of bank entries, each item's value its row.
void OpenList(GiftReceptionData *d, Window *window, const WindowTemplate &at, const u32 *entries, u32 count)
{
    // Both menus share the items and menu fields, so the former list must be closed before the new
    // one takes them. This also lets a menu be opened straight from another.
    CloseMenu(d);
    d->items = StringList_New(count, kHeapId);
    if (d->items == nullptr || d->loader == nullptr) {
        return;
    }
    for (u32 i = 0; i < count; i++) {
        StringList_AddFromMessage(d->items, d->loader, entries[i], static_cast<intptr_t>(i));
    }
    Window_AddFromTemplate(d->config, window, &at);
    Window_FillColor(window, kFillColor);
    WindowFrame_DrawStandard(window, 0, kFrameTile, kFramePalette);
    ChoiceMenuTemplate t {};
    t.items = d->items;
    t.window = window;
    t.font = kFont;
    t.columnCount = 1;
    t.rowCount = static_cast<u8>(count);
    d->menu = ChoiceMenu_NewSimple(&t, 0, kHeapId);
    Window_PutAndCopy(window);
}

u32 OpenTopMenu(GiftReceptionData *d)
{
    Print(d, MSG_WHAT_TO_DO, false);
    // Without a stored card the album is not offered.
    const bool cards = GiftData_HasCard(GiftData_FromSave(d->save)) != 0;
    static const u32 kWithCards[] = { MSG_RECEIVE, MSG_VIEW_CARDS, MSG_QUIT };
    static const u32 kWithout[] = { MSG_RECEIVE, MSG_QUIT };
    const u32 count = cards ? 3 : 2;
    d->topItems = cards ? kTopWithCards : kTopWithout;
    // Each row is two tiles high: three rows give a height of 6, two rows a height of 4.
    const WindowTemplate at = { kLayer, kTopMenuLeft, kTopMenuTop, kTopMenuWidth, static_cast<u8>(2 * count), 0,
        kTopMenuTile };
    OpenList(d, &d->topMenu, at, cards ? kWithCards : kWithout, count);
    return ST_TOP_MENU;
}

u32 OpenSourceMenu(GiftReceptionData *d)
{
    Print(d, MSG_WHICH_SOURCE, false);
    const u32 entries[] = { MSG_FROM_HANDHELD, MSG_DISTRIBUTION, MSG_ONLINE, MSG_BACK };
    OpenList(d, &d->sourceMenu, kSourceWindow, entries, 4);
    return ST_SOURCE_MENU;
}

void OpenYesNo(GiftReceptionData *d)
{
    CloseYesNo(d);
    d->yesNo = ChoiceMenu_NewYesNoWithPos(d->config, &kYesNoWindow, kFrameTile, kFramePalette, 0, kHeapId);
}

// The title window with up to 36 characters (0xFFFF ends them early).
void ShowTitleChars(GiftReceptionData *d, const u16 *title)
{
    CloseTitle(d);
    Window_AddFromTemplate(d->config, &d->title, &kTitleWindow);
    Window_FillColor(&d->title, kFillColor);
    WindowFrame_DrawStandard(&d->title, 0, kFrameTile, kFramePalette);
    // One character more than the title, for the end mark.
    String *text = String_New(GIFT_CARD_TITLE_LENGTH + 1, kHeapId);
    if (text != nullptr) {
        u16 chars[GIFT_CARD_TITLE_LENGTH + 1];
        std::memcpy(chars, title, GIFT_CARD_TITLE_LENGTH * sizeof(u16));
        // A title that uses all 36 characters carries no end mark of its own, so one is placed
        // behind it.
        chars[GIFT_CARD_TITLE_LENGTH] = 0xFFFF;
        String_CopyChars(text, chars);
        TextPrinter_Add(&d->title, kMessageFont, text, 0, 0, TEXT_PRINTER_INSTANT, nullptr);
        String_Free(text);
    }
    Window_PutAndCopy(&d->title);
}

void ShowTitle(GiftReceptionData *d)
{
    ShowTitleChars(d, d->packet.header.title);
}

// The error window of the online source: its number and the bank's text.
void ShowOnlineError(void *owner, const GiftDownload *download)
{
    auto *d = static_cast<GiftReceptionData *>(owner);
    HideWaitIcon(d);
    // The object layer is hidden while the error is up; RemoveOnlineError turns it on again.
    Display_ToggleMainLayers(kObjLayer, 0);
    CloseMenu(d);
    CloseYesNo(d);
    CloseTitle(d);
    Bg_ClearTilemap(d->config, kLayer);
    // Five digits with leading zeros, so error 42 reads 00042.
    StringTemplate_SetNumber(d->words, 0, download->errorNumber, kErrorDigits, NUMBER_FILL_ZEROS, 1);
    // A negative entry means that no particular text was recorded; entry 11 of the bank is shown
    // then.
    const u32 entry = download->errorMessage < 0 ? 11u : static_cast<u32>(download->errorMessage);
    if (Window_IsInUse(&d->error)) {
        Window_Remove(&d->error);
    }
    Window_AddFromTemplate(d->config, &d->error, &kErrorWindow);
    Window_FillColor(&d->error, kFillColor);
    WindowFrame_DrawStandard(&d->error, 0, kFrameTile, kFramePalette);
    String *raw = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, ONLINE_ERROR_BANK, entry, kHeapId);
    String *text = String_New(kStringLength, kHeapId);
    // The window is still drawn when a string is missing, only without its text.
    if (raw != nullptr && text != nullptr) {
        StringTemplate_Format(d->words, text, raw);
        TextPrinter_Add(&d->error, kMessageFont, text, 0, 0, TEXT_PRINTER_INSTANT, nullptr);
    }
    for (String *s : { raw, text }) {
        if (s != nullptr) {
            String_Free(s);
        }
    }
    Window_PutAndCopy(&d->error);
}

void RemoveOnlineError(GiftReceptionData *d)
{
    if (Window_IsInUse(&d->error)) {
        WindowFrame_ClearStandard(&d->error, 0);
        Window_ClearAndCopyToVram(&d->error);
        Window_Remove(&d->error);
    }
    Bg_ClearTilemap(d->config, kLayer);
    Display_ToggleMainLayers(kObjLayer, 1);
}

// The saved game's store and save; the hook runs once a frame.
void StoreGift(GiftReceptionData *d)
{
    // The gift is put into the save data before the save starts, so that what gets written
    // contains it. The saving itself advances in StepSaveHook.
    GiftPacket_Store(GiftData_FromSave(d->save), &d->packet, GiftSave_Today());
    GiftSave_Start(d->save);
    d->saveHook = true;
    d->saveCancelled = 0;
}

void StepSaveHook(GiftReceptionData *d)
{
    if (!d->saveHook) {
        return;
    }
    // A handler that cancels has already called GiftSave_Cancel, so the hook is dropped without
    // another step.
    if (d->saveCancelled) {
        d->saveHook = false;
        return;
    }
    GiftSave_Step();
    const u32 state = GiftSave_GetState();
    if (state == GIFT_SAVE_DONE || state == GIFT_SAVE_FAILED) {
        d->saveHook = false;
        // A gift with an arrival effect goes without this sound.
        if (!Gift_HasArrivalEffect(&d->packet.card.gift)) {
            Sound_PlayEffect(kSoundSaved);
        }
    }
}

void EndGiftLink(GiftReceptionData *d);

u32 Refuse(GiftReceptionData *d)
{
    // Indexed by the check result, so the entries must follow the order of the GIFT_CHECK values,
    // with the shared copy last.
    static const u32 kRefusals[] = { MSG_NOT_FOR_GAME, MSG_NOT_FOR_GAME, MSG_RECEIVED_BEFORE, MSG_GIFTS_FULL,
        MSG_CARDS_FULL, MSG_SHARED_COPY };
    CloseYesNo(d);
    // A result beyond the table is treated as not for this game, which keeps the index in range.
    const u32 result = d->checkResult <= GIFT_CHECK_SHARED_COPY ? d->checkResult : GIFT_CHECK_NOT_FOR_GAME;
    // A final refusal ends the handheld link. For a shared copy it stays up, because the player is
    // asked again and may still take the gift from the same sender.
    if (result != GIFT_CHECK_SHARED_COPY && d->source == GIFT_SOURCE_HANDHELD) {
        EndGiftLink(d);
    }
    return PrintThenGo(d, kRefusals[result], result == GIFT_CHECK_SHARED_COPY ? ST_ACCEPT_AGAIN : ST_REFUSED);
}

u32 HandleReset(GiftReceptionData *)
{
    return ST_SET_UP;
}

u32 HandleSetUp(GiftReceptionData *d)
{
    TextPrinter_ResetSlots();
    const Options *options = SaveData_GetOptions(d->save);
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 0, kHeapId);
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, 32, kHeapId);
    WindowFrame_LoadMessageBoxGraphics(d->config, kLayer, kMessageFrameTile, kMessageFramePalette,
        static_cast<u8>(Options_GetFrame(options)), kHeapId);
    WindowFrame_LoadGraphics(d->config, kLayer, kFrameTile, kFramePalette, 0, kHeapId);
    Bg_ClearTilesRange(kLayer, 32, 0, kHeapId);
    ScreenWipe_SetBackdropColor(kBackdrop);
    Window_AddFromTemplate(d->config, &d->message, &kMessageWindow);
    // The menu is drawn before the fade brings the picture up. Its returned state is not needed,
    // since the fade below leads to ST_TOP_MENU.
    OpenTopMenu(d);
    TitleLayers_Load(d->config, kPictureLayers, 2, kHeapId, "gift reception");
    Bg_ToggleLayer(kLayer, 1);
    Display_EnableBothScreens();
    StartFade(d, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_BLACK, ST_TOP_MENU);
    return ST_WAIT_FADE;
}

u32 HandleWaitFade(GiftReceptionData *d)
{
    return ScreenWipe_IsDone() ? d->afterFade : ST_WAIT_FADE;
}

u32 HandleTopMenu(GiftReceptionData *d)
{
    const intptr_t choice = ChoiceMenu_ProcessInputWithSound(d->menu, kSoundChoice);
    if (choice == MENU_NOTHING_CHOSEN) {
        return ST_TOP_MENU;
    }
    Sound_PlayEffect(kSoundChoice);
    const u32 rows = d->topItems == kTopWithCards ? 3 : 2;
    // Row 1 means the album with three rows but quit with two, hence the table. A value outside
    // the rows, such as a cancel, counts as quit.
    const TopItem item = choice >= 0 && static_cast<u32>(choice) < rows ? d->topItems[choice] : TOP_QUIT;
    if (item == TOP_RECEIVE) {
        // The menu is left open here because OpenList closes it before building the next one.
        return OpenSourceMenu(d);
    }
    CloseMenu(d);
    if (item == TOP_VIEW_CARDS) {
        StartFade(d, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_BLACK, ST_LEAVE_ALBUM);
        return ST_WAIT_FADE;
    }
    // Leaving for the title fades to white, leaving for the album to black.
    StartFade(d, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_WHITE, ST_LEAVE_TITLE);
    return ST_WAIT_FADE;
}

u32 HandleSourceMenu(GiftReceptionData *d)
{
    static const u32 kSources[] = { GIFT_SOURCE_HANDHELD, GIFT_SOURCE_DISTRIBUTION, GIFT_SOURCE_ONLINE };
    static const u32 kQuestions[] = { MSG_ASK_SOURCE, MSG_ASK_DISTRIBUTION, MSG_ASK_ONLINE };
    const intptr_t choice = ChoiceMenu_ProcessInputWithSound(d->menu, kSoundChoice);
    if (choice == MENU_NOTHING_CHOSEN) {
        return ST_SOURCE_MENU;
    }
    Sound_PlayEffect(kSoundChoice);
    // Row 3 is the back entry. It falls under the same test as a cancel, so only rows 0 to 2 index
    // the tables below.
    if (choice == MENU_CANCELLED || choice < 0 || choice > 2) {
        return OpenTopMenu(d);
    }
    CloseMenu(d);
    d->source = kSources[choice];
    // A gift found in slot 2 takes the place of the handheld link. The question is still chosen by
    // the row, so the player sees the same text for both.
    if (d->source == GIFT_SOURCE_HANDHELD && Slot2Gift_Probe() != 0) {
        d->source = GIFT_SOURCE_SLOT2;
    }
    Print(d, kQuestions[choice], false);
    OpenYesNo(d);
    return ST_SOURCE_QUESTION;
}

u32 StartLinkSearch(GiftReceptionData *d);

u32 HandleSourceQuestion(GiftReceptionData *d)
{
    const intptr_t answer = ChoiceMenu_ProcessYesNo(d->yesNo, kHeapId);
    if (answer == MENU_NOTHING_CHOSEN) {
        return ST_SOURCE_QUESTION;
    }
    // An answer ends the yes/no menu, so the pointer is only dropped. Kept, it would make a later
    // CloseYesNo free the menu a second time.
    d->yesNo = nullptr;
    // Zero is yes; another answer goes back to the source menu.
    if (answer != 0) {
        CloseTitle(d);
        HideWaitIcon(d);
        return OpenSourceMenu(d);
    }
    switch (d->source) {
    case GIFT_SOURCE_SLOT2:
        // The slot-2 gift needs no search: HandleCheck reads it on the next frame.
        d->receivedThrough = ST_CHECK;
        return ST_CHECK;
    case GIFT_SOURCE_ONLINE:
        Print(d, MSG_SEARCHING, false);
        ShowWaitIcon(d);
        d->receivedThrough = ST_DOWNLOAD;
        GiftDownload_Begin(&d->download, d->save, kHeapId);
        return ST_DOWNLOAD;
    case GIFT_SOURCE_DISTRIBUTION:
        Print(d, MSG_SEARCHING, false);
        ShowWaitIcon(d);
        d->receivedThrough = ST_DIST_WAIT;
        GiftDist_Begin(&d->dist, kHeapId);
        return ST_DIST_WAIT;
    default:
        return StartLinkSearch(d);
    }
}

// The gift link's end on every way out of source 1.
void EndGiftLink(GiftReceptionData *d)
{
    GiftLink_Destroy();
    WirelessIcon_Destroy();
    HideWaitIcon(d);
}

u32 StartLinkSearch(GiftReceptionData *d)
{
    Print(d, MSG_SEARCHING, false);
    // A refused start has made no record and shown no wireless icon, so there is nothing to undo
    // on this path.
    if (GiftLink_StartReceiver(d, d->save, GIFT_LINK_MODE, kHeapId) == 0) {
        return ST_NO_SENDER;
    }
    d->mainTimer = kSearchFrames;
    d->sender = -1;
    WirelessIcon_Show();
    ShowWaitIcon(d);
    return ST_LINK_SEARCH;
}

// The main timer runs unless B is held down; true when B or its end stops.
bool SearchEnds(GiftReceptionData *d)
{
    // A new press of B ends the wait at once. Otherwise each call takes one frame off, and the
    // call that reaches zero already returns true: set to 600, the timer ends the wait on call
    // 600.
    if (Input_NewKeys() & INPUT_KEY_B) {
        return true;
    }
    if (d->mainTimer > 0) {
        d->mainTimer--;
    }
    return d->mainTimer == 0;
}

// Once connected to the sender: lost when the link left its running state
// or either end is no longer connected.
bool LinkLost()
{
    // Before the connection is up, the link is naturally not in its running state, which must not
    // be taken for a loss. SearchEnds limits that phase instead.
    if (GiftLink_IsConnected() == 0) {
        return false;
    }
    // Id 0 belongs to the parent, so a receiver that reads 0 as its own id no longer has a place
    // in the link.
    const u32 own = Comm_GetCurrentNetId();
    return CommState_GetState() != CommStateId::ChildRunning || own == 0 || Comm_IsPlayerConnected(own) == 0
        || Comm_IsPlayerConnected(0) == 0;
}

u32 HandleLinkSearch(GiftReceptionData *d)
{
    // Finding a sender already copies its header into the packet, so the title can be shown and a
    // first check made before connecting.
    const s32 found = GiftLink_FindSender(&d->packet.header);
    if (found >= 0) {
        d->sender = found;
        HideWaitIcon(d);
        // The result is kept and not acted on yet. A refusal appears only once the player has said
        // yes.
        d->checkResult = GiftCard_CheckReceivable(d->save, &d->packet.header, GIFT_SOURCE_HANDHELD);
        ShowTitle(d);
        Print(d, MSG_ACCEPT, false);
        OpenYesNo(d);
        return ST_LINK_ACCEPT;
    }
    if (!SearchEnds(d)) {
        return ST_LINK_SEARCH;
    }
    EndGiftLink(d);
    return ST_NO_SENDER;
}

u32 HandleLinkAccept(GiftReceptionData *d)
{
    const intptr_t answer = ChoiceMenu_ProcessYesNo(d->yesNo, kHeapId);
    if (answer == MENU_NOTHING_CHOSEN) {
        return ST_LINK_ACCEPT;
    }
    d->yesNo = nullptr;
    if (answer != 0) {
        CloseTitle(d);
        EndGiftLink(d);
        return OpenSourceMenu(d);
    }
    // A shared copy also goes through the refusal first. HandleAcceptAgain then sets the result to
    // OK, and a second yes gets past this test.
    if (d->checkResult != GIFT_CHECK_OK) {
        return ST_REFUSE;
    }
    GiftLink_ConnectTo(static_cast<u32>(d->sender));
    Print(d, MSG_RECEIVING, false);
    // The main timer is not set again here, so connecting uses what the search left: a sender
    // found after 2,000 frames leaves 5,200.
    ShowWaitIcon(d);
    return ST_LINK_CONNECTING;
}

u32 HandleLinkConnecting(GiftReceptionData *d)
{
    if (LinkLost()) {
        EndGiftLink(d);
        return ST_LINK_LOST;
    }
    // Both are needed: the first says that this side is connected and has started the sync, the
    // second that the partner has reached it too.
    if (GiftLink_IsConnected() != 0 && CommTiming_IsSyncReached(GIFT_LINK_SYNC_CONNECTED) != 0) {
        // The icon is taken down before the message window is redrawn and made anew afterwards;
        // ShowWaitIcon does nothing while one exists.
        HideWaitIcon(d);
        Print(d, MSG_SAVING, false);
        ShowWaitIcon(d);
        // The body gets a wait of its own, whatever time the search and the connection used up.
        d->mainTimer = kBodyFrames;
        return ST_LINK_RECEIVING;
    }
    if (!SearchEnds(d)) {
        return ST_LINK_CONNECTING;
    }
    EndGiftLink(d);
    return ST_NO_SENDER;
}

u32 HandleLinkReceiving(GiftReceptionData *d)
{
    // Asked before the loss test, so a complete body still counts if the sender drops out in the
    // same frame.
    if (GiftLink_IsGiftReceived() != 0) {
        return ST_LINK_TAKE;
    }
    if (!SearchEnds(d) && !LinkLost()) {
        return ST_LINK_RECEIVING;
    }
    EndGiftLink(d);
    return ST_NO_SENDER;
}

// The body deciphered under the sender's address into the card and
// checked as it entered; a card that fails is no gift.
u32 HandleLinkTake(GiftReceptionData *d)
{
    const u8 *body = GiftLink_GetGiftBuffer();
    const u8 *mac = GiftLink_GetSenderMac();
    bool taken = body != nullptr && mac != nullptr;
    if (taken) {
        // Copied out because the buffer belongs to the link record, which EndGiftLink frees.
        // Deciphering then works in place on this copy, with the header that the search left in
        // the packet.
        std::memcpy(&d->packet.card, body, sizeof d->packet.card);
        taken = GiftCipher_DecipherReceived(&d->packet, mac, &d->packet.card, kHeapId);
    }
    if (taken) {
        d->checkResult = GiftPacket_Check(d->save, &d->packet, GIFT_SOURCE_HANDHELD);
        // The shared copy passes as well: a player who agreed to it the second time gets the same
        // result from this check, and refusing it here would ask forever.
        taken = d->checkResult == GIFT_CHECK_OK || d->checkResult == GIFT_CHECK_SHARED_COPY;
    }
    if (!taken) {
        EndGiftLink(d);
        // A failed decipher leaves the OK from the accept step in place, so the result is set by
        // hand for Refuse to pick the right text.
        d->checkResult = GIFT_CHECK_NOT_FOR_GAME;
        return ST_REFUSE;
    }
    StoreGift(d);
    return ST_LINK_SAVING;
}

u32 SaveFailed(GiftReceptionData *d)
{
    GiftSave_Cancel();
    d->saveCancelled = 1;
    // With the flag cleared, HandleWaitKey goes to the restart and does not show a card that was
    // not saved.
    d->packet.header.flags = static_cast<u8>(d->packet.header.flags & ~GIFT_CARD_FLAG_STORE_CARD);
    EndGiftLink(d);
    return PrintThenGo(d, MSG_SAVE_FAILED, ST_WAIT_KEY);
}

u32 HandleLinkSaving(GiftReceptionData *d)
{
    // Tested before the save state, so a save never reaches its last step on this side after the
    // partner has gone.
    if (LinkLost()) {
        GiftLink_Destroy();
        WirelessIcon_Destroy();
        // Tells StepSaveHook, which runs right after this handler, to drop the save instead of
        // stepping it.
        d->saveCancelled = 1;
        GiftSave_Cancel();
        HideWaitIcon(d);
        return ST_LINK_LOST_SAVING;
    }
    switch (GiftSave_GetState()) {
    case GIFT_SAVE_WAITING:
        // The save pauses before its last footer. Both sides meet at this sync first, so that
        // neither finishes its save while the other has failed.
        CommTiming_StartSync(GIFT_LINK_SYNC_SAVED);
        d->stepTimer = kSavedSyncFrames;
        return ST_LINK_SAVED_SYNC;
    case GIFT_SAVE_FAILED:
        return SaveFailed(d);
    default:
        return ST_LINK_SAVING;
    }
}

u32 HandleLinkSavedSync(GiftReceptionData *d)
{
    if (CommTiming_IsSyncReached(GIFT_LINK_SYNC_SAVED) != 0) {
        // Only now may the last footer be written. The ten frames that follow pass before the
        // result is looked at.
        GiftSave_Resume();
        d->stepTimer = kResumeFrames;
        return ST_LINK_DONE;
    }
    if (d->stepTimer > 0) {
        d->stepTimer--;
        return ST_LINK_SAVED_SYNC;
    }
    // The partner did not reach the sync within 120 frames, so the save is given up while it is
    // still incomplete.
    return SaveFailed(d);
}

u32 HandleLinkLostSaving(GiftReceptionData *d)
{
    CloseTitle(d);
    d->packet.header.flags = static_cast<u8>(d->packet.header.flags & ~GIFT_CARD_FLAG_STORE_CARD);
    return PrintThenGo(d, MSG_LOST_WHILE_SAVING, ST_WAIT_KEY);
}

u32 HandleLinkDone(GiftReceptionData *d)
{
    if (d->stepTimer > 0) {
        d->stepTimer--;
        return ST_LINK_DONE;
    }
    // The last footer may still fail after the partner agreed.
    const u32 state = GiftSave_GetState();
    if (state == GIFT_SAVE_FAILED) {
        return SaveFailed(d);
    }
    if (state != GIFT_SAVE_DONE) {
        return ST_LINK_DONE;
    }
    // The link is held open until the save is done and ends only here.
    EndGiftLink(d);
    Sound_PlayEffect(kSoundReceived);
    return PrintThenGo(d, MSG_RECEIVED, ST_WAIT_KEY);
}

u32 HandleLinkLost(GiftReceptionData *d)
{
    Sound_PlayEffect(kSoundChoice);
    Print(d, MSG_PARTNER_LOST, false);
    CloseTitle(d);
    return ST_BACK_TO_TOP;
}

u32 HandleNoSender(GiftReceptionData *d)
{
    HideWaitIcon(d);
    Sound_PlayEffect(kSoundChoice);
    Print(d, MSG_NO_SENDER, false);
    CloseTitle(d);
    return ST_BACK_TO_TOP;
}

u32 HandleBackToTop(GiftReceptionData *d)
{
    if (!NewKey()) {
        return ST_BACK_TO_TOP;
    }
    Sound_PlayEffect(kSoundChoice);
    return OpenTopMenu(d);
}

u32 HandleCheck(GiftReceptionData *d)
{
    // A downloaded packet is already in place, copied by HandleDownload; only the slot-2 gift
    // still has to be read.
    if (d->source == GIFT_SOURCE_SLOT2) {
        Slot2Gift_Read(&d->packet, sizeof d->packet);
    }
    d->checkResult = GiftPacket_Check(d->save, &d->packet, d->source);
    // Only a gift that is not for this game is turned away without a question. Other refusals keep
    // their result until the player accepts, as the title can still be shown.
    if (d->checkResult == GIFT_CHECK_NOT_FOR_GAME) {
        HideWaitIcon(d);
        return ST_REFUSE;
    }
    ShowTitle(d);
    Print(d, MSG_ACCEPT, false);
    OpenYesNo(d);
    return ST_ACCEPT;
}

u32 HandleAccept(GiftReceptionData *d)
{
    const intptr_t answer = ChoiceMenu_ProcessYesNo(d->yesNo, kHeapId);
    if (answer == MENU_NOTHING_CHOSEN) {
        return ST_ACCEPT;
    }
    d->yesNo = nullptr;
    if (answer != 0) {
        CloseTitle(d);
        return OpenSourceMenu(d);
    }
    if (d->checkResult != GIFT_CHECK_OK) {
        return ST_REFUSE;
    }
    Print(d, MSG_RECEIVING, false);
    return ST_ACCEPTED;
}

u32 HandleAccepted(GiftReceptionData *)
{
    return ST_TAKE;
}

u32 HandleTake(GiftReceptionData *d)
{
    Print(d, MSG_SAVING, false);
    ShowWaitIcon(d);
    // The saving message stays up for 60 frames before the save begins in HandleStore.
    d->stepTimer = kGiftPause;
    return ST_STORE;
}

u32 HandleStore(GiftReceptionData *d)
{
    if (d->stepTimer > 0) {
        d->stepTimer--;
        return ST_STORE;
    }
    StoreGift(d);
    return ST_SAVING;
}

u32 HandleSaving(GiftReceptionData *d)
{
    switch (GiftSave_GetState()) {
    case GIFT_SAVE_WAITING:
        // No partner has to agree for these sources, so the pause before the last footer is ended
        // at once.
        GiftSave_Resume();
        return ST_SAVING;
    case GIFT_SAVE_DONE:
        HideWaitIcon(d);
        Sound_PlayEffect(kSoundReceived);
        return PrintThenGo(d, MSG_RECEIVED, ST_SAVED);
    case GIFT_SAVE_FAILED:
        HideWaitIcon(d);
        d->packet.header.flags = static_cast<u8>(d->packet.header.flags & ~GIFT_CARD_FLAG_STORE_CARD);
        return PrintThenGo(d, MSG_SAVE_FAILED, ST_WAIT_KEY);
    default:
        return ST_SAVING;
    }
}

u32 HandleSaved(GiftReceptionData *)
{
    return ST_WAIT_KEY;
}

u32 HandleDownload(GiftReceptionData *d)
{
    switch (GiftDownload_Step(&d->download)) {
    case GIFT_DOWNLOAD_RECEIVED:
        std::memcpy(&d->packet, d->download.buffer, sizeof d->packet);
        HideWaitIcon(d);
        return ST_CHECK;
    // A cancelled download ends with the same message as an empty one.
    case GIFT_DOWNLOAD_NO_GIFT:
    case GIFT_DOWNLOAD_CANCELLED:
        HideWaitIcon(d);
        return ST_NO_SENDER;
    case GIFT_DOWNLOAD_ERROR_SHOWN:
        // The download reports this only after the player has closed the error with A, so the
        // window can go. OpenTopMenu then draws the message window again, which the error had
        // wiped from the layer.
        RemoveOnlineError(d);
        Sound_PlayEffect(kSoundChoice);
        return OpenTopMenu(d);
    default:
        return ST_DOWNLOAD;
    }
}

u32 HandleDistWait(GiftReceptionData *d)
{
    // The session advances only when stepped, so this handler and the two that follow while the
    // player decides each call it every frame.
    GiftDist_Step(&d->dist);
    switch (GiftDist_GetState()) {
    case GIFT_DIST_VERIFIED:
        break;
    case GIFT_DIST_VERIFY_FAILED:
    case GIFT_DIST_STOPPED_EMPTY:
        GiftDist_Stop(&d->dist);
        return ST_NO_SENDER;
    default:
        return ST_DIST_WAIT;
    }
    HideWaitIcon(d);
    // Taking the packet can still fail after verification; the player then reads that no sender
    // was found.
    if (GiftDist_TakePacket(&d->dist, &d->packet) == 0) {
        return ST_NO_SENDER;
    }
    d->checkResult = GiftPacket_Check(d->save, &d->packet, GIFT_SOURCE_DISTRIBUTION);
    if (d->checkResult == GIFT_CHECK_NOT_FOR_GAME) {
        return ST_REFUSE;
    }
    // The title comes from the description; without one the window stays empty.
    u16 title[GIFT_CARD_TITLE_LENGTH];
    // Bytes of 0xFF make each character 0xFFFF, the end mark, so an untouched title prints as
    // empty.
    std::memset(title, 0xFF, sizeof title);
    if (const u8 *description = GiftDist_GetDescription(&d->dist)) {
        std::memcpy(title, description, sizeof title);
    }
    ShowTitleChars(d, title);
    Print(d, MSG_ACCEPT, false);
    OpenYesNo(d);
    return ST_DIST_ACCEPT;
}

u32 HandleDistAccept(GiftReceptionData *d)
{
    GiftDist_Step(&d->dist);
    const intptr_t answer = ChoiceMenu_ProcessYesNo(d->yesNo, kHeapId);
    if (answer == MENU_NOTHING_CHOSEN) {
        return ST_DIST_ACCEPT;
    }
    d->yesNo = nullptr;
    if (answer != 0) {
        CloseTitle(d);
        return ST_DIST_DECLINED;
    }
    // Unlike the other sources, a shared copy is accepted here at the first yes, without the extra
    // notice.
    if (d->checkResult != GIFT_CHECK_OK && d->checkResult != GIFT_CHECK_SHARED_COPY) {
        return ST_REFUSE;
    }
    Print(d, MSG_SAVING, false);
    return ST_DIST_ACCEPTED;
}

u32 HandleDistAccepted(GiftReceptionData *d)
{
    ShowWaitIcon(d);
    StoreGift(d);
    if (Gift_HasArrivalEffect(&d->packet.card.gift)) {
        // Set before the effect starts, since the effect is handed the flag's address and may read
        // it from then on.
        d->arrival = GIFT_EFFECT_RUNNING;
        CloseTitle(d);
        GiftEffect_Start(&d->arrival, kHeapId);
    }
    return ST_DIST_SAVING;
}

u32 HandleDistSaving(GiftReceptionData *d)
{
    switch (GiftSave_GetState()) {
    case GIFT_SAVE_WAITING:
        GiftSave_Resume();
        return ST_DIST_SAVING;
    case GIFT_SAVE_DONE:
        break;
    case GIFT_SAVE_FAILED:
        HideWaitIcon(d);
        // The effect goes on to its end rather than wait for a save that
        // will not come.
        if (d->arrival == GIFT_EFFECT_RUNNING) {
            d->arrival = GIFT_EFFECT_SAVED;
        }
        d->packet.header.flags = static_cast<u8>(d->packet.header.flags & ~GIFT_CARD_FLAG_STORE_CARD);
        return PrintThenGo(d, MSG_SAVE_FAILED, ST_WAIT_KEY);
    default:
        return ST_DIST_SAVING;
    }
    HideWaitIcon(d);
    // Idle means that no effect is running for this gift, so the plain message and sound are used.
    if (d->arrival == GIFT_EFFECT_IDLE) {
        Sound_PlayEffect(kSoundReceived);
        return PrintThenGo(d, MSG_RECEIVED, ST_SAVED);
    }
    // The text layer is emptied and switched off to leave the screen to the effect. The flag
    // changes last, as it lets the effect go on to its end.
    WindowFrame_ClearMessageBox(&d->message, 0);
    Window_ClearAndCopyToVram(&d->message);
    Bg_ClearTilemap(d->config, kLayer);
    Bg_ToggleLayer(kLayer, 0);
    d->arrival = GIFT_EFFECT_SAVED;
    return ST_DIST_SHOWN;
}

u32 HandleDistShown(GiftReceptionData *d)
{
    // The effect itself sets the flag to idle at its end. Only then is the text layer turned on
    // again for the message.
    if (d->arrival != GIFT_EFFECT_IDLE) {
        return ST_DIST_SHOWN;
    }
    Bg_ToggleLayer(kLayer, 1);
    return PrintThenGo(d, MSG_RECEIVED, ST_SAVED);
}

u32 HandleDistDeclined(GiftReceptionData *d)
{
    GiftDist_Step(&d->dist);
    const u32 state = GiftDist_GetState();
    // The session is stepped on until it has got as far as verified, and only then stopped. The
    // comparison relies on the order of the state values.
    if (state < GIFT_DIST_VERIFIED) {
        return ST_DIST_DECLINED;
    }
    GiftDist_Stop(&d->dist);
    return OpenSourceMenu(d);
}

u32 HandleRefuse(GiftReceptionData *d)
{
    return Refuse(d);
}

u32 HandlePrinting(GiftReceptionData *d)
{
    if (d->printerId != TEXT_PRINTER_NONE && TextPrinter_IsActive(d->printerId)) {
        return ST_PRINTING;
    }
    return d->afterPrint;
}

u32 HandleRefused(GiftReceptionData *d)
{
    if (!NewKey()) {
        return ST_REFUSED;
    }
    CloseTitle(d);
    return OpenTopMenu(d);
}

u32 HandleAcceptAgain(GiftReceptionData *d)
{
    // The player has now read the notice, so the result is set to OK; otherwise the next yes would
    // lead to the same notice again.
    d->checkResult = GIFT_CHECK_OK;
    OpenYesNo(d);
    return d->source == GIFT_SOURCE_HANDHELD ? ST_LINK_ACCEPT : ST_ACCEPT;
}

u32 HandleWaitKey(GiftReceptionData *d)
{
    // A running save holds the screen here, so the restart cannot cut it short. A key pressed
    // meanwhile does not count and has to be pressed again.
    if (!NewKey() || d->saveHook) {
        return ST_WAIT_KEY;
    }
    Sound_PlayEffect(kSoundChoice);
    // A gift that came as a card is shown once more before the restart.
    if (d->packet.header.flags & GIFT_CARD_FLAG_STORE_CARD) {
        StartFade(d, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_BLACK, ST_SHOW_CARD);
        return ST_WAIT_FADE;
    }
    // Reached directly when there is no card to show, or on the second visit, after HandleShowCard
    // has cleared the flag.
    StartFade(d, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_WHITE, ST_RESTART);
    return ST_WAIT_FADE;
}

u32 HandleShowCard(GiftReceptionData *d)
{
    CloseTitle(d);
    HideWaitIcon(d);
    if (Window_IsInUse(&d->message)) {
        WindowFrame_ClearMessageBox(&d->message, 0);
        Window_ClearAndCopyToVram(&d->message);
        // The message window is removed for good. The card fills the screen, and the only way on
        // from here is the restart.
        Window_Remove(&d->message);
    }
    Bg_ClearTilemap(d->config, kLayer);
    GiftCardView_Draw(d->config, d->save, &d->packet.card, kHeapId);
    // Cleared so that the next key press in ST_WAIT_KEY leads to the restart and not to the card
    // again.
    d->packet.header.flags = static_cast<u8>(d->packet.header.flags & ~GIFT_CARD_FLAG_STORE_CARD);
    StartFade(d, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_BLACK, ST_WAIT_KEY);
    return ST_WAIT_FADE;
}

u32 HandleRestart(GiftReceptionData *)
{
    OS_ResetSystem(0);
}

using Handler = u32 (*)(GiftReceptionData *);

struct StateRow {
    u32 state;
    Handler handler;
};

// Rows may stand in any order, but a state that a handler can return needs a row here, or the
// screen leaves for the title.
const StateRow kStates[] = {
    { ST_RESET, HandleReset },
    { ST_SET_UP, HandleSetUp },
    { ST_WAIT_FADE, HandleWaitFade },
    { ST_TOP_MENU, HandleTopMenu },
    { ST_SOURCE_MENU, HandleSourceMenu },
    { ST_SOURCE_QUESTION, HandleSourceQuestion },
    { ST_LINK_SEARCH, HandleLinkSearch },
    { ST_LINK_ACCEPT, HandleLinkAccept },
    { ST_LINK_CONNECTING, HandleLinkConnecting },
    { ST_LINK_RECEIVING, HandleLinkReceiving },
    { ST_LINK_TAKE, HandleLinkTake },
    { ST_LINK_SAVING, HandleLinkSaving },
    { ST_LINK_SAVED_SYNC, HandleLinkSavedSync },
    { ST_LINK_LOST_SAVING, HandleLinkLostSaving },
    { ST_LINK_DONE, HandleLinkDone },
    { ST_LINK_LOST, HandleLinkLost },
    { ST_NO_SENDER, HandleNoSender },
    { ST_BACK_TO_TOP, HandleBackToTop },
    { ST_CHECK, HandleCheck },
    { ST_ACCEPT, HandleAccept },
    { ST_ACCEPTED, HandleAccepted },
    { ST_TAKE, HandleTake },
    { ST_STORE, HandleStore },
    { ST_SAVING, HandleSaving },
    { ST_SAVED, HandleSaved },
    { ST_DOWNLOAD, HandleDownload },
    { ST_DIST_ACCEPT, HandleDistAccept },
    { ST_DIST_WAIT, HandleDistWait },
    { ST_DIST_ACCEPTED, HandleDistAccepted },
    { ST_DIST_SAVING, HandleDistSaving },
    { ST_DIST_SHOWN, HandleDistShown },
    { ST_DIST_DECLINED, HandleDistDeclined },
    { ST_REFUSE, HandleRefuse },
    { ST_PRINTING, HandlePrinting },
    { ST_REFUSED, HandleRefused },
    { ST_ACCEPT_AGAIN, HandleAcceptAgain },
    { ST_WAIT_KEY, HandleWaitKey },
    { ST_SHOW_CARD, HandleShowCard },
    { ST_RESTART, HandleRestart },
};

Handler HandlerOf(u32 state)
{
    for (const StateRow &row : kStates) {
        if (row.state == state) {
            return row.handler;
        }
    }
    return nullptr;
}

// Runs twice on a normal exit, from GiftReception_Main and again from GiftReception_Exit. Each
// step therefore has to accept that its object is already gone, through cleared pointers and the
// in-use tests.
void FreeScreen(GiftReceptionData *d)
{
    GiftDist_Stop(&d->dist);
    GiftLink_Destroy();
    CloseMenu(d);
    CloseYesNo(d);
    CloseTitle(d);
    HideWaitIcon(d);
    if (Window_IsInUse(&d->error)) {
        Window_Remove(&d->error);
    }
    if (Window_IsInUse(&d->message)) {
        Window_Remove(&d->message);
    }
    if (d->pending != nullptr) {
        String_Free(d->pending);
        d->pending = nullptr;
    }
}

s32 GiftReception_Init(Process *process, u32 *)
{
    ScreenWipe_SetBothBrightnessToColor(SCREEN_WIPE_BLACK);
    if (Heap_Create(HEAP_ID_APPLICATION, kHeapId, kHeapSize) == 0) {
        return 1;
    }
    auto *d = static_cast<GiftReceptionData *>(Process_AllocData(process, sizeof(GiftReceptionData), kHeapId));
    // Init still reports that it is finished. Without data GiftReception_Main ends at once, and
    // GiftReception_Exit goes on to the title screen.
    if (d == nullptr) {
        return 1;
    }
    std::memset(d, 0, sizeof *d);
    d->save = static_cast<MainArgs *>(Process_GetArgs(process))->saveData;
    d->config = TitleLayers_NewConfig(kHeapId);
    d->loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, GIFT_RECEPTION_MESSAGE_BANK, kHeapId);
    d->words = StringTemplate_New(kHeapId);
    d->download.showError = ShowOnlineError;
    d->download.owner = d;
    // Each window is initialised even if it never opens, because the close functions ask
    // Window_IsInUse about all of them.
    Window_Init(&d->message);
    Window_Init(&d->topMenu);
    Window_Init(&d->sourceMenu);
    Window_Init(&d->title);
    Window_Init(&d->error);
    if (d->config != nullptr) {
        VBlank_SetCallback(RunScheduledBgUpdates, d->config);
    }
    Sound_SetSceneAndPlayBgm(kSoundScene, kMusic, 1);
    Slot2Gift_SetHeap(kHeapId);
    if (Slot2Gift_Probe() != 0) {
        d->source = GIFT_SOURCE_SLOT2;
    }
    Heap_Create(HEAP_ID_SYSTEM, kSmallHeapId, kSmallHeapSize);
    return 1;
}

s32 GiftReception_Main(Process *process, u32 *state)
{
    auto *d = static_cast<GiftReceptionData *>(Process_GetData(process));
    if (d == nullptr || d->config == nullptr || d->words == nullptr) {
        return 1;
    }
    // Handled ahead of the lookup, on the frame after the fade to black or white has ended, so the
    // screen is freed while nothing of it can be seen.
    if (*state == ST_LEAVE_TITLE || *state == ST_LEAVE_ALBUM) {
        d->exitChoice = *state == ST_LEAVE_ALBUM ? 1 : 0;
        FreeScreen(d);
        return 1;
    }
    const Handler handler = HandlerOf(*state);
    // A state without a handler leaves the screen rather than stall it.
    *state = handler != nullptr ? handler(d) : ST_LEAVE_TITLE;
    // Runs after the handler, so a save started by StoreGift gets its first step in the same
    // frame, and a cancel is noticed before another step is made.
    StepSaveHook(d);
    return 0;
}

s32 GiftReception_Exit(Process *process, u32 *)
{
    auto *d = static_cast<GiftReceptionData *>(Process_GetData(process));
    // The title screen is the default, which also covers a start that failed; only exit choice 1
    // leads to the album.
    const ProcessTemplate *next = &TitleScreen_ProcessTemplate;
    if (d != nullptr) {
        if (d->exitChoice == 1) {
            next = &GiftAlbum_ProcessTemplate;
        }
        // The callback works on the background config, so it is taken off before that config is
        // freed.
        VBlank_SetCallback(nullptr, nullptr);
        FreeScreen(d);
        if (d->loader != nullptr) {
            MessageLoader_Free(d->loader);
        }
        if (d->words != nullptr) {
            StringTemplate_Free(d->words);
        }
        TitleLayers_FreeConfig(d->config);
        Process_FreeData(process);
    }
    // The heaps go last, once everything allocated from them has been given back.
    Heap_Destroy(kSmallHeapId);
    Heap_Destroy(kHeapId);
    Main_SetNextProcess(0, next);
    return 1;
}

} // namespace

const ProcessTemplate GiftReception_ProcessTemplate = {
    GiftReception_Init,
    GiftReception_Main,
    GiftReception_Exit,
    -1,
};
