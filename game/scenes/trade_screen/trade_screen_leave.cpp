// Both players quit: every linked player not in the friend roster yet is
// registered (asked about first with the friend-book item in the bag, a
// full roster offering a friend to delete), then both meet at sync point 19
// and the screen closes without a trade.
#include "game/scenes/trade_screen/trade_screen_internal.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/items/bag.h"
#include "game/data/link/friend_roster.h"
#include "game/graphics/bg/window.h"
#include "game/link/comm.h"
#include "game/link/comm_helpers.h"
#include "game/link/comm_info.h"
#include "game/link/comm_timing.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/window/window_frame.h"

namespace {

// Works as a state machine: each call of TradeScreen_RunLeave runs the handler for
// screen->dialogState and stores the state it returns. Leave finds out who is new, NextPlayer
// takes up one such player at a time, and the question and list states lead back to it. A question
// is printed on the way into its state, so the answer handlers only poll. The work in
// screen->friends carries the current player, the chosen roster entry, the text and the list
// between calls. StartFinalWait is the one way into the final wait, and frees that text first.
constexpr u32 kHeap = TRADE_SCREEN_HEAP;
constexpr u32 kBank = 675;
constexpr u32 kItem = 437;
constexpr u32 kNewPlayer = COMM_FRIEND_NOT_FOUND;
// Written over a result once its player is taken up; NextPlayer stops only at kNewPlayer.
constexpr u32 kHandled = 0;
constexpr u32 kNameLength = 16;
constexpr u8 kMainBg0 = 0;
constexpr u8 kListPalette = 13;
// The 12 by 10 list window takes tiles 333 to 452, which keeps it below the frame's tiles from 503
// on.
constexpr u16 kListTile = 333;
constexpr u16 kFrameTile = 503;
constexpr u8 kFramePalette = 11;
constexpr u8 kClearColour = 15;
constexpr u16 kListRows = 5;
// Negative, so it can never be mistaken for a roster index (0 to 31).
constexpr intptr_t kCancelValue = -2;
constexpr u32 kMessageFont = 1;

// These number bank 675, not the bank of TradeMessage, so they need the work's own loader: Print
// swaps it in, and OpenList passes it directly.
enum Message : u32 {
    kCancelEntry = 11,
    kAskRegister = 57,
    kRosterFull = 58,
    kAskGiveUp = 59,
    kAskDelete = 60,
};

TradeFriendWork &Work(TradeScreen *screen)
{
    return screen->friends;
}

SaveData *Save(TradeScreen *screen)
{
    return screen->args->save;
}

// A bank 675 entry in the message box, with the work's template.
void Print(TradeScreen *screen, u32 entry)
{
    // TradeScreen_PrintMessage takes no loader, only the screen, so the screen's loader is
    // exchanged for the length of the call.
    MessageLoader *own = screen->messages;
    screen->messages = Work(screen).messages;
    TradeScreen_ClearMessages(screen);
    TradeScreen_PrintMessage(screen, TRADE_WINDOW_MESSAGE, entry, kMessageFont, Work(screen).words);
    // Must be put back on every path: StartFinalWait frees the bank 675 loader, and the screen
    // would be left pointing at it.
    screen->messages = own;
}

// Slot 0 := a name of at most 8 characters; none gives an empty name.
void SetName(TradeScreen *screen, const u16 *name)
{
    String *text = String_New(kNameLength, kHeap);
    if (text == nullptr) {
        // Without a string, slot 0 keeps the name it had before.
        return;
    }
    if (name != nullptr) {
        String_CopyCharsN(text, name, FRIEND_NAME_LENGTH);
    }
    StringTemplate_SetSlot(Work(screen).words, 0, text, nullptr);
    String_Free(text);
}

void SetPlayerName(TradeScreen *screen)
{
    const TrainerInfo *player = CommInfo_GetPlayerProfile(Work(screen).player);
    SetName(screen, player != nullptr ? player->name : nullptr);
}

// Pass withName as false to leave slot 0 alone. DeleteChoice goes round this function because its
// question needs the friend's name there, not the player's.
void Ask(TradeScreen *screen, u32 entry, bool withName)
{
    if (withName) {
        SetPlayerName(screen);
    }
    Print(screen, entry);
}

// Gives the lowest unused index, or -1 when there is none: with entries 0 to 4 valid and 5 not,
// the result is 5.
s32 FirstFreeEntry(FriendRoster *roster)
{
    for (u32 i = 0; i < FRIEND_ROSTER_SIZE; i++) {
        if (!FriendRoster_IsFriendValid(roster, i)) {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

void Register(TradeScreen *screen, u32 entry)
{
    Comm_AddFriendToRoster(Save(screen), Work(screen).player, entry, kHeap, COMM_FRIEND_STORE_NEW);
}

// False when all 32 entries hold friends.
bool RegisterInFreeEntry(TradeScreen *screen)
{
    const s32 entry = FirstFreeEntry(Work(screen).roster);
    if (entry < 0) {
        return false;
    }
    Register(screen, static_cast<u32>(entry));
    return true;
}

// Either pointer may be null, since Leave can end before loading anything or with only one of the
// two allocated. The roster is not freed here, as it belongs to the save data.
void FreeWords(TradeFriendWork &work)
{
    if (work.messages != nullptr) {
        MessageLoader_Free(work.messages);
        work.messages = nullptr;
    }
    if (work.words != nullptr) {
        StringTemplate_Free(work.words);
        work.words = nullptr;
    }
}

u32 StartFinalWait(TradeScreen *screen)
{
    FreeWords(Work(screen));
    CommTiming_StartSync(TRADE_SYNC_LEAVE);
    TradeScreen_ClearMessages(screen);
    // Uses the screen's own loader and slotWords, because the work's text has just been freed.
    TradeScreen_PrintMessage(screen, TRADE_WINDOW_MESSAGE, TRADE_MSG_QUITTING, kMessageFont, screen->slotWords);
    return TRADE_DIALOG_FINAL_WAIT;
}

u32 Leave(TradeScreen *screen)
{
    TradeFriendWork &work = Work(screen);
    // Fills work.results with one value per link id, which NextPlayer reads later; 0 means there
    // is nobody to ask about.
    if (Comm_UpdateFriendRoster(Save(screen), work.results, kHeap) == 0) {
        return StartFinalWait(screen);
    }
    work.words = StringTemplate_New(kHeap);
    work.messages = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kBank, kHeap);
    work.roster = SaveData_GetFriendRoster(Save(screen));
    if (work.words == nullptr || work.messages == nullptr || work.roster == nullptr) {
        // Nobody can be asked about: leave as if nobody were new.
        return StartFinalWait(screen);
    }
    return TRADE_DIALOG_NEXT_PLAYER;
}

u32 NextPlayer(TradeScreen *screen)
{
    TradeFriendWork &work = Work(screen);
    const u32 count = Comm_GetConnectedCount();
    u32 id = 0;
    // Both bounds are tested before the read, so a count above COMM_LINK_IDS cannot run past
    // results.
    while (id < count && id < COMM_LINK_IDS && work.results[id] != kNewPlayer) {
        id++;
    }
    if (id >= count || id >= COMM_LINK_IDS) {
        return StartFinalWait(screen);
    }
    // Marked before the question is asked: a refusal just returns to NextPlayer, which scans from
    // 0 again and would otherwise ask about the same player for ever.
    work.results[id] = kHandled;
    work.player = id;
    if (Bag_CanRemoveItem(SaveData_GetBag(Save(screen)), kItem, 1, kHeap) == 0) {
        // Without the friend book a full roster registers nobody.
        RegisterInFreeEntry(screen);
        return TRADE_DIALOG_NEXT_PLAYER;
    }
    Ask(screen, kAskRegister, true);
    return TRADE_DIALOG_REGISTER_QUESTION;
}

// Undecided (-1) returns the same state, so the question is polled again on the next call; the
// other answer handlers do the same.
u32 RegisterAnswer(TradeScreen *screen)
{
    switch (TradeScreen_RunYesNo(screen)) {
    case 0:
        if (RegisterInFreeEntry(screen)) {
            return TRADE_DIALOG_NEXT_PLAYER;
        }
        Ask(screen, kRosterFull, false);
        return TRADE_DIALOG_FULL_QUESTION;
    case -1:
        return TRADE_DIALOG_REGISTER_QUESTION;
    default:
        return TRADE_DIALOG_NEXT_PLAYER;
    }
}

// Refusing to delete leads to the give-up question, and refusing that leads back here, so the
// player circles between the two until one is answered with yes.
u32 FullAnswer(TradeScreen *screen)
{
    switch (TradeScreen_RunYesNo(screen)) {
    case 0:
        return TRADE_DIALOG_DELETE_LIST;
    case -1:
        return TRADE_DIALOG_FULL_QUESTION;
    default:
        Ask(screen, kAskGiveUp, true);
        return TRADE_DIALOG_GIVE_UP_QUESTION;
    }
}

// The list menu also calls this while it is being created; the sound is for real moves only.
void CursorMoved(ListMenu *, intptr_t, u8 onCreate)
{
    if (onCreate == 0) {
        Sound_PlayEffect(TRADE_SOUND_MOVE);
    }
}

// The menu goes first because it was built on the window and the string list. Each part is tested
// by itself, as OpenList may have created only some of them.
void CloseList(TradeFriendWork &work)
{
    if (work.listMenu != nullptr) {
        ListMenu_Free(work.listMenu, nullptr, nullptr);
        work.listMenu = nullptr;
    }
    if (Window_IsInUse(&work.listWindow)) {
        WindowFrame_ClearStandard(&work.listWindow, 0);
        Window_ClearAndCopyToVram(&work.listWindow);
        Window_Remove(&work.listWindow);
    }
    if (work.list != nullptr) {
        StringList_Free(work.list);
        work.list = nullptr;
    }
}

u32 OpenList(TradeScreen *screen)
{
    TradeFriendWork &work = Work(screen);
    // The list is reached only after no free entry was found, so 32 friends plus the cancel row
    // make 33 items.
    const u32 friends = FriendRoster_CountFriends(work.roster);
    work.list = StringList_New(friends + 1, kHeap);
    String *name = String_New(kNameLength, kHeap);
    // If either allocation fails no menu is made, but the state still moves on; DeleteChoice then
    // treats the choice as cancelled and CloseList frees what exists.
    if (work.list != nullptr && name != nullptr) {
        for (u32 i = 0; i < FRIEND_ROSTER_SIZE; i++) {
            if (FriendRoster_IsFriendValid(work.roster, i)) {
                // Stored names need not end within their 8 characters.
                String_CopyCharsN(name, work.roster->records[i].name, FRIEND_NAME_LENGTH);
                // Each row carries its roster index as its value, so the choice does not depend on
                // the row's position.
                StringList_AddString(work.list, name, static_cast<intptr_t>(i));
            }
        }
        StringList_AddFromMessage(work.list, work.messages, kCancelEntry, kCancelValue);
        Window_Add(screen->bgConfig, &work.listWindow, kMainBg0, 19, 1, 12, 10, kListPalette, kListTile);
        Window_FillColor(&work.listWindow, kClearColour);
        WindowFrame_DrawStandard(&work.listWindow, 0, kFrameTile, kFramePalette);
        ListMenuTemplate t {};
        t.items = work.list;
        t.cursorCallback = CursorMoved;
        t.window = &work.listWindow;
        t.itemCount = static_cast<u16>(friends + 1);
        t.rowsShown = kListRows;
        t.itemX = 8;
        t.letterColor = 1;
        t.backgroundColor = kClearColour;
        t.shadowColor = 2;
        t.pageMode = LIST_MENU_PAGE_LEFT_RIGHT;
        work.listMenu = ListMenu_New(&t, 0, 0, static_cast<u8>(kHeap));
    }
    if (name != nullptr) {
        String_Free(name);
    }
    return TRADE_DIALOG_DELETE_CHOICE;
}

u32 DeleteChoice(TradeScreen *screen)
{
    TradeFriendWork &work = Work(screen);
    // Without its menu the list reads as cancelled.
    const intptr_t chosen = work.listMenu != nullptr ? ListMenu_ProcessInput(work.listMenu) : kCancelValue;
    if (chosen == MENU_NOTHING_CHOSEN) {
        return TRADE_DIALOG_DELETE_CHOICE;
    }
    Sound_PlayEffect(TRADE_SOUND_MOVE);
    CloseList(work);
    // Catches the cancel row and keeps anything outside 0 to 31 from indexing the records below.
    if (chosen < 0 || chosen >= static_cast<intptr_t>(FRIEND_ROSTER_SIZE)) {
        Ask(screen, kAskGiveUp, true);
        return TRADE_DIALOG_GIVE_UP_QUESTION;
    }
    work.rosterIndex = static_cast<s32>(chosen);
    // Replaces the player's name in slot 0; the give-up question sets it again through Ask.
    SetName(screen, work.roster->records[chosen].name);
    Print(screen, kAskDelete);
    return TRADE_DIALOG_DELETE_QUESTION;
}

u32 DeleteAnswer(TradeScreen *screen)
{
    TradeFriendWork &work = Work(screen);
    switch (TradeScreen_RunYesNo(screen)) {
    case 0: {
        const u32 entry = static_cast<u32>(work.rosterIndex);
        // The facility records and the roster are removed with the same index, so the two have to
        // stay in step.
        FacilityData_RemoveFriend(SaveData_GetFacilityData(Save(screen)), entry);
        FriendRoster_RemoveFriend(work.roster, entry);
        // Writes to entry 31 whichever friend was removed, so it counts on the removal having
        // moved the later friends down by one.
        Register(screen, FRIEND_ROSTER_SIZE - 1);
        return TRADE_DIALOG_NEXT_PLAYER;
    }
    case -1:
        return TRADE_DIALOG_DELETE_QUESTION;
    default:
        Ask(screen, kAskGiveUp, true);
        return TRADE_DIALOG_GIVE_UP_QUESTION;
    }
}

u32 GiveUpAnswer(TradeScreen *screen)
{
    switch (TradeScreen_RunYesNo(screen)) {
    case 0:
        return TRADE_DIALOG_NEXT_PLAYER;
    case -1:
        return TRADE_DIALOG_GIVE_UP_QUESTION;
    default:
        Ask(screen, kRosterFull, false);
        return TRADE_DIALOG_FULL_QUESTION;
    }
}

} // namespace

// Runs one state per call and returns TRADE_BROWSE_STAY until the final sync point is reached. The
// handlers never end the screen themselves.
u32 TradeScreen_RunLeave(TradeScreen *screen)
{
    switch (screen->dialogState) {
    case TRADE_DIALOG_LEAVE:
        screen->dialogState = Leave(screen);
        break;
    case TRADE_DIALOG_NEXT_PLAYER:
        screen->dialogState = NextPlayer(screen);
        break;
    case TRADE_DIALOG_REGISTER_QUESTION:
        screen->dialogState = RegisterAnswer(screen);
        break;
    case TRADE_DIALOG_FULL_QUESTION:
        screen->dialogState = FullAnswer(screen);
        break;
    case TRADE_DIALOG_DELETE_LIST:
        screen->dialogState = OpenList(screen);
        break;
    case TRADE_DIALOG_DELETE_CHOICE:
        screen->dialogState = DeleteChoice(screen);
        break;
    case TRADE_DIALOG_DELETE_QUESTION:
        screen->dialogState = DeleteAnswer(screen);
        break;
    case TRADE_DIALOG_GIVE_UP_QUESTION:
        screen->dialogState = GiveUpAnswer(screen);
        break;
    case TRADE_DIALOG_FINAL_WAIT:
        if (CommTiming_IsSyncReached(TRADE_SYNC_LEAVE) != 0) {
            return TRADE_BROWSE_LEAVE;
        }
        break;
    default:
        break;
    }
    return TRADE_BROWSE_STAY;
}
