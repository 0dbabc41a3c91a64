/*
 * Fills the table of function pointers through which the minigame entrances reach the link, the
 * lobby and the room, and hands out whichever table is current. Functions whose signature already
 * fits are entered directly; the adapters here reshape arguments and results, and several of them
 * turn a missing room or person into a call that does nothing. Two things last between calls: the
 * table pointer and the join menu's template. Opening the join menu builds its item list,
 * processing depends on that list being there, and closing frees it, so an open has to be followed
 * by a close.
 */
#include "game/plaza_lobby/minigame_entry/plaza_minigame_calls.h"

#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_online_mode.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/plaza_lobby/plaza/plaza_control_calls.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/plaza/plaza_room_windows.h"
#include "game/sound/sound.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/text/string.h"
#include "game/system/input/input.h"

namespace {

constexpr u32 kParamStatus = 5;
constexpr u32 kParamDirection = 6;
constexpr u32 kCommandWalk = 2;

// Null covers a missing room as well as missing people, so callers test one pointer instead of the
// whole chain.
PlazaPerson *Own(PlazaRoomWork *room)
{
    PlazaPeople *people = room != nullptr ? PlazaRoom_GetPeople(room) : nullptr;
    return people != nullptr ? PlazaPeople_GetPlayer(people) : nullptr;
}

// Directions come in pairs that differ in the lowest bit, so flipping that bit turns about: 2
// gives 3, and 3 gives 2.
u32 Opposite(u32 direction)
{
    return direction ^ 1;
}

// The link's minigame match: the room states are its phases.
u32 MatchPhase()
{
    return CommState_GetLobbyRoomStep();
}

void SetErrorCheck(u32 on)
{
    CommState_SetErrorCheck(0, on);
}

void SetTransferMode(u32 mode)
{
    Comm_SetOnlineTransferMode(mode);
}

void InfoCreate(SaveData *save, const TrainerInfo *own)
{
    CommInfo_Init(save, nullptr);
    CommInfo_SetOwnProfile(own);
}

void PrintMessage(PlazaRoomWork *room, u32 bank, u32 entry, s32 nameEntry, u32 atOnce)
{
    // A negative entry leaves word 0 untouched. A name has to be in the word before the text is
    // printed.
    if (nameEntry >= 0) {
        PlazaCalls_SetBank651Word(room, static_cast<u32>(nameEntry), 0);
    }
    PlazaCalls_PrintMessage(room, bank == 673 ? PLAZA_BANK_673 : PLAZA_BANK_672, entry, atOnce);
}

void PrintSign(PlazaRoomWork *room, u32 entry, s32 nameEntry)
{
    // Tested before the word is set, so a room without windows keeps its word 0 too.
    if (room == nullptr || PlazaRoom_GetWindows(room) == nullptr) {
        return;
    }
    if (nameEntry >= 0) {
        PlazaRoom_SetBank651Word(room, static_cast<u32>(nameEntry), 0);
    }
    PlazaRoom_PrintSign(room, PlazaRoom_GetMessage(room, PLAZA_BANK_673, entry));
}

// The join menu: bank 672 entries 1-3 (join, rules, leave) as values 0-2.
constexpr u32 kJoinItems = 3;
// Kept at file scope because the menu is opened with a pointer to it and the list has to be found
// again when closing. Null items mean that no list is held.
ListMenuTemplate sJoinMenu {};

void OpenMenu(PlazaRoomWork *room, u32 menu)
{
    if (menu == PLAZA_MINIGAME_MENU_YES_NO) {
        PlazaCalls_OpenYesNo(room, 1);
        return;
    }
    // Cleared first, so that a failed allocation leaves items null; ProcessMenu then answers with
    // a cancel instead of waiting for a menu that never opened.
    sJoinMenu = ListMenuTemplate {};
    StringList *items = StringList_New(kJoinItems, PLAZA_ROOM_HEAP);
    if (items == nullptr) {
        return;
    }
    for (u32 i = 0; i < kJoinItems; i++) {
        // Message entry 1 + i is stored with value i: the second row shows entry 2 and yields 1
        // when chosen.
        StringList_AddString(items, PlazaCalls_GetMessage(room, PLAZA_BANK_672, 1 + i), static_cast<intptr_t>(i));
    }
    sJoinMenu.items = items;
    sJoinMenu.itemCount = kJoinItems;
    sJoinMenu.rowsShown = kJoinItems;
    sJoinMenu.itemX = 8;
    sJoinMenu.letterColor = 1;
    sJoinMenu.backgroundColor = 15;
    sJoinMenu.shadowColor = 2;
    PlazaCalls_OpenMenu(room, &sJoinMenu, 0);
}

s32 ProcessMenu(PlazaRoomWork *room, u32 menu)
{
    if (menu == PLAZA_MINIGAME_MENU_YES_NO) {
        const u32 answer = PlazaCalls_ProcessYesNo(room);
        // Only 0 and 1 are answers. Other numbers count as still waiting, so this menu never
        // reports a cancel.
        return answer <= 1 ? static_cast<s32>(answer) : PLAZA_MENU_WAITING;
    }
    if (sJoinMenu.items == nullptr) {
        return PLAZA_MENU_CANCEL;
    }
    const s32 value = PlazaCalls_ProcessMenu(room);
    if (value == MENU_NOTHING_CHOSEN) {
        return PLAZA_MENU_WAITING;
    }
    // Values 0 to 2 pass through; whatever else the menu returns, such as its own cancel code,
    // becomes the one cancel value the entrance knows.
    return value >= 0 && static_cast<u32>(value) < kJoinItems ? value : PLAZA_MENU_CANCEL;
}

void CloseMenu(PlazaRoomWork *room, u32 menu)
{
    if (menu == PLAZA_MINIGAME_MENU_YES_NO) {
        PlazaCalls_CloseYesNo(room);
        return;
    }
    // The menu is closed before its list is freed, so it does not outlive the items it was opened
    // with. Clearing the template afterwards keeps a second close from freeing the same list
    // again.
    PlazaCalls_CloseMenu(room);
    if (sJoinMenu.items != nullptr) {
        StringList_Free(sJoinMenu.items);
    }
    sJoinMenu = ListMenuTemplate {};
}

void WaitIcon(PlazaRoomWork *room, u32 on)
{
    if (room == nullptr || PlazaRoom_GetWindows(room) == nullptr) {
        return;
    }
    if (on == 0) {
        PlazaRoom_HideWaitIcon(room);
    } else if (PlazaRoom_IsWaitIconShown(room) == 0) {
        // Reached only while no icon is up, so callers may ask for the icon repeatedly.
        PlazaRoom_ShowWaitIcon(room);
    }
}

void OpenInfoWindow(PlazaRoomWork *room, u32 x, u32 y, u32 width, u32 height)
{
    if (room != nullptr) {
        PlazaRoom_OpenInfoWindow(room, static_cast<u8>(x), static_cast<u8>(y), static_cast<u8>(width),
            static_cast<u8>(height));
    }
}

// The info window's background is colour 15, as the windows fill it.
void FillInfoRect(PlazaRoomWork *room, u32 x, u32 y, u32 width, u32 height, u32)
{
    if (room != nullptr) {
        PlazaRoom_FillInfoRect(room, x, y, width, height);
    }
}

void PrintInfoText(PlazaRoomWork *room, u32 bank, u32 entry, s32 nameEntry, s32 number0, u32 digits0, s32 number1,
    u32 x, u32 y)
{
    if (room == nullptr || PlazaRoom_GetWindows(room) == nullptr) {
        return;
    }
    if (nameEntry >= 0) {
        PlazaRoom_SetBank651Word(room, static_cast<u32>(nameEntry), 0);
    }
    // The number shares word 0 with the name and is set later, so it wins if both are given. With
    // two digits, 7 is written as 07.
    if (number0 >= 0) {
        PlazaRoom_SetNumberWord(room, number0, digits0, 0, NUMBER_FILL_ZEROS);
    }
    if (number1 >= 0) {
        PlazaRoom_SetNumberWord(room, number1, 1, 1, NUMBER_FILL_ZEROS);
    }
    PlazaRoom_PrintInfoText(room, PlazaRoom_GetMessage(room, bank == 673 ? PLAZA_BANK_673 : PLAZA_BANK_672, entry), x,
        y);
}

void CloseInfoWindow(PlazaRoomWork *room)
{
    if (room != nullptr) {
        PlazaRoom_CloseInfoWindow(room);
    }
}

void PlaySound(u32 effect)
{
    Sound_PlayEffect(effect);
}

void SetOwnRoutine(PlazaRoomWork *room, u32 routine)
{
    if (PlazaPerson *own = Own(room)) {
        PlazaPeople_SetRoutine(PlazaRoom_GetPeople(room), own, routine);
    }
}

void StepBack(PlazaRoomWork *room)
{
    if (PlazaPerson *own = Own(room)) {
        PlazaPeople_ApplyCommand(PlazaRoom_GetPeople(room), own, kCommandWalk,
            Opposite(PlazaPerson_GetParam(own, kParamDirection)));
    }
}

u32 IsOwnStanding(PlazaRoomWork *room)
{
    const PlazaPerson *own = Own(room);
    // Without a person the answer is 1, so a caller waiting for the player to stand still is not
    // held up forever.
    return own == nullptr || PlazaPerson_GetParam(own, kParamStatus) == 0 ? 1 : 0;
}

void WriteReturn(PlazaRoomWork *room, u32 minigame)
{
    PlazaPerson *own = Own(room);
    PlazaEntryRecord *entry = room != nullptr ? PlazaRoom_GetEntryRecord(room) : nullptr;
    if (own == nullptr || entry == nullptr) {
        return;
    }
    // The position packs x in the low and y in the high 16 bits, in pixels of 16 to a cell. For
    // 0x00500028, x is 40 and y is 80, giving column 2 and row 5; the division drops a part of a
    // cell.
    const u32 position = PlazaPerson_GetDrawPosition(own);
    entry->column = static_cast<u16>((position & 0xFFFF) / 16);
    entry->row = static_cast<u16>((position >> 16) / 16);
    entry->direction = static_cast<u16>(Opposite(PlazaPerson_GetParam(own, kParamDirection)));
    entry->entryKind = 2;
    entry->attraction = static_cast<u16>(minigame);
}

void EndRoom(PlazaRoomWork *room, u32 exitCode)
{
    if (room != nullptr) {
        // The code is stored before the end is requested, so it is in place when the request is
        // acted on.
        PlazaRoom_SetExitCode(room, exitCode);
        PlazaRoom_RequestEnd(room);
    }
}

// Filled by position, so the order must follow the struct's fields. Neighbours of the same
// signature, such as the first three, could change places without a build error.
const PlazaMinigameCalls kBound {
    MatchPhase,
    CommState_GetOnlineStep,
    CommState_IsOnlineWaiting,
    CommState_JoinLobbyRoom,
    CommState_LeaveLobbyRoom,
    CommState_PrepareMinigameLink,
    SetErrorCheck,
    Comm_GetConnectedCount,
    Comm_GetCurrentNetId,
    SetTransferMode,
    InfoCreate,
    CommInfo_SendOwnInfo,
    CommInfo_Accept,
    CommInfo_GetFirstArrived,
    CommInfo_CountAcceptedPlayers,
    CommInfo_Delete,
    CommTiming_ClearSharedData,
    CommTiming_SendSharedData,
    CommTiming_GetSharedData,
    CommTiming_StartSync,
    CommTiming_IsSyncReached,
    PlazaCalls_SendActivityNews,
    PlazaCalls_SetMusicLock,
    PrintMessage,
    PlazaCalls_IsMessageDone,
    PlazaCalls_CloseMessage,
    PrintSign,
    OpenMenu,
    ProcessMenu,
    CloseMenu,
    WaitIcon,
    OpenInfoWindow,
    FillInfoRect,
    PrintInfoText,
    CloseInfoWindow,
    PlaySound,
    Input_NewKeys,
    SetOwnRoutine,
    StepBack,
    IsOwnStanding,
    WriteReturn,
    EndRoom,
};

// Never null: the setter below puts the bound table back when given null, so users need no check.
const PlazaMinigameCalls *sCalls = &kBound;

} // namespace

const PlazaMinigameCalls *PlazaMinigame_GetCalls()
{
    return sCalls;
}

void PlazaMinigame_SetCallsForTests(const PlazaMinigameCalls *calls)
{
    sCalls = calls != nullptr ? calls : &kBound;
}

const PlazaMinigameCalls *PlazaMinigame_GetBoundCalls()
{
    return &kBound;
}
