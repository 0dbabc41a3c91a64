/*
 * Turns linked players into friend-roster entries, by dialog or silently. Starting it builds one
 * zeroed record with the texts, message loader and windows; the task then calls Step once per run,
 * and Step returns the state to run next. Questions come in pairs: one state waits for the text
 * printer and opens a yes/no menu, the next reads the answer. After Step returns kEnd, the
 * following run frees the record and gives input back. A static pointer to the running record lets
 * the query functions at the end report on it.
 */
#include "game/field/menu/friend_registration.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/items/bag.h"
#include "game/data/link/friend_roster.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field_events/screens/field_message.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/bg/window.h"
#include "game/link/comm.h"
#include "game/link/comm_helpers.h"
#include "game/link/comm_info.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/window/window_frame.h"

#include <cstring>

namespace {

constexpr u32 kRecordHeap = HEAP_ID_FIELD;
constexpr u32 kHeap = HEAP_ID_FIELD_MAP;
constexpr u32 kStringLength = 110;
constexpr u32 kPlayers = 8;
constexpr u32 kNewPlayer = COMM_FRIEND_NOT_FOUND;
constexpr u32 kHandled = 0;
constexpr s32 kNoPlayer = -1;
constexpr u8 kLayer = FIELD_MESSAGE_LAYER_MAIN;
constexpr u16 kMessageFrameTile = 482;
constexpr u8 kMessageFramePalette = 10;
constexpr u16 kFrameTile = 985;
constexpr u8 kFramePalette = 11;
constexpr u8 kPalette = 13;
constexpr u16 kListTile = 427;
constexpr u8 kClearColour = 15;
constexpr u16 kListRows = 5;
// Roster indexes start at 0, so a negative value for the cancel row cannot collide with a
// friend's.
constexpr intptr_t kCancelValue = -2;

enum Message : u32 {
    kCancelEntry = 11,
    kAskRegister = 57,
    kRosterFull = 58,
    kAskGiveUp = 59,
    kAskDelete = 60,
};

// Step opens a menu by returning the current value plus one, so each Shown state must be directly
// followed by its Answer state, as 2 by 3 or 10 by 11. Renumbering also changes what
// FriendRegistration_GetState reports.
enum State : u32 {
    kStart = 0,
    kNextPlayer = 1,
    kAskRegisterShown = 2,
    kRegisterAnswer = 3,
    kFullShown = 4,
    kFullAnswer = 5,
    kGiveUpShown = 6,
    kGiveUpAnswer = 7,
    kOpenList = 8,
    kList = 9,
    kDeleteShown = 10,
    kDeleteAnswer = 11,
    kEnd = 12,
};

// Lives from the start call to the task's last run. FreeFlow releases the strings, template,
// loader, menus and windows; fieldSystem and save are only borrowed.
struct FriendRegistration {
    StringList *listItems;
    ListMenu *list;
    Window listWindow;
    // Takes unformatted messages and names alike, so its content lasts only until the next helper
    // writes to it.
    String *raw;
    String *text;
    Window messageWindow;
    u8 printerId;
    FieldSystem *fieldSystem;
    SaveData *save;
    StringTemplate *words;
    MessageLoader *loader;
    ChoiceMenu *yesNo;
    u32 state;
    // Indexed by link player id and filled once, in kStart, by Comm_UpdateFriendRoster.
    u32 statuses[kPlayers];
    // Link id, or kNoPlayer. Test the sign before casting to u32, since -1 would become a huge id.
    s32 current;
    u32 deleteEntry;
    s32 lastMessage;
};

FriendRegistration *sRunning = nullptr;

FriendRoster *Roster(FriendRegistration *flow)
{
    return SaveData_GetFriendRoster(flow->save);
}

const Options *FlowOptions(FriendRegistration *flow)
{
    return SaveData_GetOptions(flow->save);
}

void RemoveMessageWindow(FriendRegistration *flow)
{
    if (Window_IsInUse(&flow->messageWindow)) {
        WindowFrame_ClearMessageBox(&flow->messageWindow, 0);
        Window_ClearAndCopyToVram(&flow->messageWindow);
        Window_Remove(&flow->messageWindow);
    }
}

// Replaces the box on screen. Name slot 0 must be filled beforehand, because the text is formatted
// here, and the raw string is overwritten by the loaded message.
void ShowMessage(FriendRegistration *flow, u32 message)
{
    RemoveMessageWindow(flow);
    MessageLoader_GetString(flow->loader, message, flow->raw);
    StringTemplate_Format(flow->words, flow->text, flow->raw);
    FieldMessage_AddWindow(flow->fieldSystem->bgConfig, &flow->messageWindow, kLayer);
    FieldMessage_DrawFrame(&flow->messageWindow, FlowOptions(flow));
    flow->printerId = FieldMessage_PrintText(&flow->messageWindow, flow->text, FlowOptions(flow), 1);
    flow->lastMessage = static_cast<s32>(message);
}

void CurrentPlayerName(FriendRegistration *flow)
{
    const TrainerInfo *player = flow->current >= 0 ? CommInfo_GetPlayerProfile(static_cast<u32>(flow->current))
                                                   : nullptr;
    if (player != nullptr) {
        StringTemplate_SetPlayerName(flow->words, 0, player);
    } else {
        // The player left the link: no name rather than an old one.
        String_Clear(flow->raw);
        StringTemplate_SetSlot(flow->words, 0, flow->raw, nullptr);
    }
}

void FriendName(FriendRegistration *flow, u32 entry)
{
    String_CopyCharsN(flow->raw, Roster(flow)->records[entry].name, FRIEND_NAME_LENGTH);
    StringTemplate_SetSlot(flow->words, 0, flow->raw, nullptr);
}

// Gives the lowest entry without a valid friend, or -1. With entries 0, 1 and 3 in use it returns
// 2.
s32 FirstFreeEntry(FriendRegistration *flow)
{
    for (u32 i = 0; i < FRIEND_ROSTER_SIZE; i++) {
        if (!FriendRoster_IsFriendValid(Roster(flow), i)) {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

void StoreCurrent(FriendRegistration *flow, u32 entry)
{
    if (flow->current >= 0) {
        Comm_StoreFriendEntry(flow->save, static_cast<u32>(flow->current), entry, kHeap, COMM_FRIEND_STORE_NEW);
    }
}

// Stored when an entry is free; false when all 32 hold friends.
bool StoreInFreeEntry(FriendRegistration *flow)
{
    const s32 entry = FirstFreeEntry(flow);
    if (entry < 0) {
        return false;
    }
    StoreCurrent(flow, static_cast<u32>(entry));
    return true;
}

void OpenYesNo(FriendRegistration *flow)
{
    const WindowTemplate t { kLayer, 25, 13, 6, 4, kPalette, 543 };
    flow->yesNo = ChoiceMenu_NewYesNo(flow->fieldSystem->bgConfig, &t, kFrameTile, kFramePalette, kHeap);
}

// 0 yes, 1 no, -1 while undecided; B is no, and so is a menu that could
// not be made.
s32 YesNoAnswer(FriendRegistration *flow)
{
    if (flow->yesNo == nullptr) {
        return 1;
    }
    const intptr_t answer = ChoiceMenu_ProcessYesNo(flow->yesNo, kHeap);
    if (answer == MENU_NOTHING_CHOSEN) {
        return -1;
    }
    // The pointer is dropped with the answer, so FreeFlow only frees a menu that is still
    // undecided.
    flow->yesNo = nullptr;
    return answer == 0 ? 0 : 1;
}

// The list also calls this while it is being built, with onCreate set; the test keeps opening the
// list silent.
void CursorMoved(ListMenu *, intptr_t, u8 onCreate)
{
    if (onCreate == 0) {
        Sound_PlayEffect(FRIEND_REGISTRATION_SOUND);
    }
}

// Each row carries the friend's roster index as its value, not its place in the list: with only
// entries 0 and 2 valid, the second row returns 2. Step passes that value on as the entry to
// delete.
void OpenList(FriendRegistration *flow)
{
    FriendRoster *roster = Roster(flow);
    const u32 friends = FriendRoster_CountFriends(roster);
    // One row more than there are friends, for the cancel row added last: 32 friends make 33 rows.
    flow->listItems = StringList_New(friends + 1, kHeap);
    if (flow->listItems == nullptr) {
        return;
    }
    for (u32 i = 0; i < FRIEND_ROSTER_SIZE; i++) {
        if (FriendRoster_IsFriendValid(roster, i)) {
            String_CopyCharsN(flow->raw, roster->records[i].name, FRIEND_NAME_LENGTH);
            StringList_AddString(flow->listItems, flow->raw, static_cast<intptr_t>(i));
        }
    }
    StringList_AddFromMessage(flow->listItems, flow->loader, kCancelEntry, kCancelValue);
    BgConfig *bg = flow->fieldSystem->bgConfig;
    Window_Add(bg, &flow->listWindow, kLayer, 19, 1, 12, 10, kPalette, kListTile);
    Window_FillColor(&flow->listWindow, kClearColour);
    WindowFrame_DrawStandard(&flow->listWindow, 0, kFrameTile, kFramePalette);
    ListMenuTemplate t {};
    t.items = flow->listItems;
    t.cursorCallback = CursorMoved;
    t.window = &flow->listWindow;
    t.itemCount = static_cast<u16>(friends + 1);
    t.rowsShown = kListRows;
    t.itemX = 8;
    t.letterColor = 1;
    t.backgroundColor = kClearColour;
    t.shadowColor = 2;
    t.pageMode = LIST_MENU_PAGE_LEFT_RIGHT;
    flow->list = ListMenu_New(&t, 0, 0, static_cast<u8>(kHeap));
}

// Takes the menu down before the window it draws in and the strings it reads, and nulls the
// pointers so that FreeFlow can call this again without freeing twice.
void CloseList(FriendRegistration *flow)
{
    if (flow->list != nullptr) {
        ListMenu_Free(flow->list, nullptr, nullptr);
        flow->list = nullptr;
    }
    if (Window_IsInUse(&flow->listWindow)) {
        WindowFrame_ClearStandard(&flow->listWindow, 0);
        Window_ClearAndCopyToVram(&flow->listWindow);
        Window_Remove(&flow->listWindow);
    }
    if (flow->listItems != nullptr) {
        StringList_Free(flow->listItems);
        flow->listItems = nullptr;
    }
}

// Also cleans up after a failed start, when some pointers are still null. That works because the
// record is zeroed and both windows are initialised before the first allocation inside it.
void FreeFlow(FriendRegistration *flow)
{
    CloseList(flow);
    if (flow->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(flow->yesNo, kHeap);
        flow->yesNo = nullptr;
    }
    RemoveMessageWindow(flow);
    if (flow->loader != nullptr) {
        MessageLoader_Free(flow->loader);
    }
    if (flow->words != nullptr) {
        StringTemplate_Free(flow->words);
    }
    if (flow->raw != nullptr) {
        String_Free(flow->raw);
    }
    if (flow->text != nullptr) {
        String_Free(flow->text);
    }
    // A record whose start failed never became sRunning, so freeing it leaves the pointer to
    // another running flow alone.
    if (sRunning == flow) {
        sRunning = nullptr;
    }
    Heap_Free(flow);
}

// The next linked player still to be asked about, marked as handled.
bool TakeNextPlayer(FriendRegistration *flow)
{
    // The scan restarts at id 0 each time and relies on the marks: if players 0 and 2 are new, it
    // picks 0, then 2. The connected count is read again on each pass, and kPlayers keeps the
    // index inside the array.
    for (u32 id = 0; id < Comm_GetConnectedCount() && id < kPlayers; id++) {
        if (flow->statuses[id] == kNewPlayer) {
            // Marked before the question is asked, so a declined player is not offered again.
            flow->statuses[id] = kHandled;
            flow->current = static_cast<s32>(id);
            return true;
        }
    }
    flow->current = kNoPlayer;
    return false;
}

bool PrinterDone(FriendRegistration *flow)
{
    return FieldMessage_IsPrinterDone(flow->printerId) != 0;
}

// Runs one state and returns the next; returning the current state means waiting for another run.
u32 Step(FriendRegistration *flow)
{
    switch (flow->state) {
    case kStart:
        // This call fills the statuses that TakeNextPlayer reads. Zero ends the flow before any
        // graphics are loaded.
        if (Comm_UpdateFriendRoster(flow->save, flow->statuses, kHeap) == 0) {
            return kEnd;
        }
        WindowFrame_LoadMessageBoxGraphics(flow->fieldSystem->bgConfig, kLayer, kMessageFrameTile,
            kMessageFramePalette, static_cast<u8>(Options_GetFrame(FlowOptions(flow))), kHeap);
        WindowFrame_LoadGraphics(flow->fieldSystem->bgConfig, kLayer, kFrameTile, kFramePalette, 0, kHeap);
        // The texts need the font colours, which a map without a message
        // shown yet does not have.
        FieldMessage_LoadFontPalettes(GRAPHICS_PALETTE_MAIN_BG, 0);
        return kNextPlayer;
    case kNextPlayer:
        if (!TakeNextPlayer(flow)) {
            return kEnd;
        }
        // Without the item no window opens, and each run handles one player. The store result is
        // ignored, since there is no question to fall back on.
        if (Bag_GetItemQuantity(SaveData_GetBag(flow->save), FRIEND_REGISTRATION_ITEM, kHeap) == 0) {
            StoreInFreeEntry(flow);
            return kNextPlayer;
        }
        CurrentPlayerName(flow);
        ShowMessage(flow, kAskRegister);
        return kAskRegisterShown;
    case kAskRegisterShown:
    case kFullShown:
    case kGiveUpShown:
    case kDeleteShown:
        if (!PrinterDone(flow)) {
            return flow->state;
        }
        OpenYesNo(flow);
        return flow->state + 1;
    case kRegisterAnswer:
        switch (YesNoAnswer(flow)) {
        case 0:
            if (StoreInFreeEntry(flow)) {
                return kNextPlayer;
            }
            ShowMessage(flow, kRosterFull);
            return kFullShown;
        case 1:
            return kNextPlayer;
        default:
            return flow->state;
        }
    case kFullAnswer:
        switch (YesNoAnswer(flow)) {
        case 0:
            return kOpenList;
        case 1:
            CurrentPlayerName(flow);
            ShowMessage(flow, kAskGiveUp);
            return kGiveUpShown;
        default:
            return flow->state;
        }
    case kGiveUpAnswer:
        switch (YesNoAnswer(flow)) {
        case 0:
            // Giving up ends the whole flow, not only this player's turn: new players still
            // waiting are not asked about either.
            return kEnd;
        case 1:
            ShowMessage(flow, kRosterFull);
            return kFullShown;
        default:
            return flow->state;
        }
    case kOpenList:
        OpenList(flow);
        return kList;
    case kList: {
        // Without its menu the list reads as cancelled.
        const intptr_t chosen = flow->list != nullptr ? ListMenu_ProcessInput(flow->list) : kCancelValue;
        // Must come before the range test, which sends every negative value to the give-up
        // question.
        if (chosen == MENU_NOTHING_CHOSEN) {
            return kList;
        }
        Sound_PlayEffect(FRIEND_REGISTRATION_SOUND);
        u32 next = kGiveUpShown;
        if (chosen == kCancelValue || chosen < 0 || chosen >= static_cast<intptr_t>(FRIEND_ROSTER_SIZE)) {
            CurrentPlayerName(flow);
            ShowMessage(flow, kAskGiveUp);
        } else {
            flow->deleteEntry = static_cast<u32>(chosen);
            FriendName(flow, flow->deleteEntry);
            ShowMessage(flow, kAskDelete);
            next = kDeleteShown;
        }
        CloseList(flow);
        return next;
    }
    case kDeleteAnswer:
        switch (YesNoAnswer(flow)) {
        case 0:
            // Both stores are given the same index, so they have to be changed together or their
            // entries no longer match.
            FacilityData_RemoveFriend(SaveData_GetFacilityData(flow->save), flow->deleteEntry);
            FriendRoster_RemoveFriend(Roster(flow), flow->deleteEntry);
            // The new friend goes into the last entry, 31, whichever one was deleted. Deleting
            // entry 5 still writes 31, which relies on the roster removal leaving the last entry
            // free.
            StoreCurrent(flow, FRIEND_ROSTER_SIZE - 1);
            return kNextPlayer;
        case 1:
            // The delete question left the friend's name in slot 0, so the new player's name is
            // put back before asking.
            CurrentPlayerName(flow);
            ShowMessage(flow, kAskGiveUp);
            return kGiveUpShown;
        default:
            return flow->state;
        }
    default:
        return kEnd;
    }
}

// Returns 1 when finished and 0 to be run again. kEnd gets a run of its own, so state 12 can be
// seen through FriendRegistration_GetState before the record goes.
s32 FriendRegistration_Task(FieldTask *task)
{
    auto *flow = static_cast<FriendRegistration *>(FieldTask_GetEnv(task));
    if (flow == nullptr) {
        FieldSystem_ResumeInput();
        return 1;
    }
    if (flow->state != kEnd) {
        flow->state = Step(flow);
        return 0;
    }
    FreeFlow(flow);
    FieldSystem_ResumeInput();
    return 1;
}

} // namespace

// Sets sRunning last, after the task has started, so the failure paths free a record that the
// query functions have never seen.
bool FieldSystem_StartFriendRegistration(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr || fieldSystem->bgConfig == nullptr) {
        return false;
    }
    auto *flow = static_cast<FriendRegistration *>(Heap_AllocFromTail(kRecordHeap, sizeof(FriendRegistration)));
    if (flow == nullptr) {
        return false;
    }
    std::memset(flow, 0, sizeof *flow);
    Window_Init(&flow->messageWindow);
    Window_Init(&flow->listWindow);
    flow->fieldSystem = fieldSystem;
    flow->save = fieldSystem->saveData;
    flow->current = kNoPlayer;
    flow->lastMessage = -1;
    flow->raw = String_New(kStringLength, kHeap);
    flow->text = String_New(kStringLength, kHeap);
    flow->words = StringTemplate_New(kHeap);
    flow->loader = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, FRIEND_REGISTRATION_BANK, kHeap);
    if (flow->raw == nullptr || flow->text == nullptr || flow->words == nullptr || flow->loader == nullptr) {
        FreeFlow(flow);
        return false;
    }
    const bool started = fieldSystem->task != nullptr
        ? FieldTask_Call(fieldSystem->task, FriendRegistration_Task, flow) != nullptr
        : FieldTask_Start(fieldSystem, FriendRegistration_Task, flow) != nullptr;
    if (!started) {
        FreeFlow(flow);
        return false;
    }
    sRunning = flow;
    return true;
}

s32 FriendRegistration_GetState()
{
    return sRunning != nullptr ? static_cast<s32>(sRunning->state) : -1;
}

s32 FriendRegistration_GetLastMessage()
{
    return sRunning != nullptr ? sRunning->lastMessage : -1;
}
