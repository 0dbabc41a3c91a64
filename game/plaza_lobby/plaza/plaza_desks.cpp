/*
 * Runs the plaza's three desks as step routines: each call does one state's work and returns 0 to
 * go on or 1 when finished. The greeter and the advisor share a two-state routine that prints one
 * message and waits for it. The information desk is a table-driven state machine whose work block
 * carries its menu and the state to enter after a message. A closing plaza or a running finale
 * replaces the normal talk at all three. Each ends by closing the message and giving the own
 * player its key routine back.
 */
#include "game/plaza_lobby/plaza/plaza_desks.h"

#include "game/plaza_lobby/plaza/plaza_control_calls.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"

#include <iterator>

namespace {

constexpr u32 kSoundDesk = 1500;
constexpr u32 kClosingEntry = 3;
constexpr u32 kFinaleEntry = 78;
// Marks an answer whose text needs no word set first.
constexpr u32 kNoWord = 0xFF;

// Belongs to a desk's last step. With no people or no own player it does nothing.
void GiveKeys(PlazaRoomWork *room)
{
    PlazaPeople *people = PlazaRoom_GetPeople(room);
    if (PlazaPerson *own = people != nullptr ? PlazaPeople_GetPlayer(people) : nullptr) {
        PlazaPeople_SetRoutine(people, own, PLAZA_ROUTINE_PLAYER_KEYS);
    }
}

bool IsClosing(PlazaRoomWork *room)
{
    const LobbySystem *lobby = PlazaRoom_GetLobby(room);
    // A room without a lobby counts as not closing, so the normal talk runs.
    return lobby != nullptr && LobbySystem_IsClosing(lobby) != 0;
}

bool IsFinale(PlazaRoomWork *room)
{
    const LobbySystem *lobby = PlazaRoom_GetLobby(room);
    return lobby != nullptr && LobbySystem_IsFinaleOn(lobby) != 0;
}

// --- one message and the end: the greeter and the advisor ---

struct Answer {
    u8 word0; // bank 651 entry, or kNoWord
    u8 entry; // bank 673
};

// By the next guide topic 0-8.
constexpr Answer kAdvice[] = {
    { 0, 73 },
    { 1, 73 },
    { 2, 73 },
    { 5, 77 },
    { 6, 77 },
    { kNoWord, 74 },
    { kNoWord, 79 },
    { kNoWord, 75 },
    { kNoWord, 76 },
};

// Fixed answer; the unused room parameter keeps the signature OneMessage expects.
Answer GreeterAnswer(PlazaRoomWork *)
{
    return { kNoWord, 2 };
}

Answer AdvisorAnswer(PlazaRoomWork *room)
{
    const LobbySystem *lobby = PlazaRoom_GetLobby(room);
    u32 topic = lobby != nullptr ? LobbySystem_GetNextGuide(lobby) : LOBBY_GUIDE_NONE;
    // An out-of-range topic falls back to LOBBY_GUIDE_NONE, which is used as an index too and so
    // must itself lie within kAdvice.
    if (topic >= std::size(kAdvice)) {
        topic = LOBBY_GUIDE_NONE;
    }
    return kAdvice[topic];
}

// State 0 picks and prints, state 1 waits and ends. Closing is tested before the finale, and the
// desk's own answer is asked for only when neither holds.
s32 OneMessage(PlazaEventSlot *slot, PlazaRoomWork *room, Answer (*answer)(PlazaRoomWork *))
{
    if (PlazaEventSlot_GetState(slot) == 0) {
        Sound_PlayEffect(kSoundDesk);
        Answer a { kNoWord, kClosingEntry };
        if (!IsClosing(room)) {
            a = IsFinale(room) ? Answer { kNoWord, kFinaleEntry } : answer(room);
        }
        // The word has to be set before printing, since the text is formatted with the words set
        // so far. Topic 3 puts bank 651 entry 5 in slot 0 and then prints entry 77.
        if (a.word0 != kNoWord) {
            PlazaCalls_SetBank651Word(room, a.word0, 0);
        }
        PlazaCalls_PrintMessage(room, PLAZA_BANK_673, a.entry, 0);
        PlazaEventSlot_SetState(slot, 1);
        return 0;
    }
    if (PlazaCalls_IsMessageDone(room) == 0) {
        return 0;
    }
    PlazaCalls_CloseMessage(room);
    GiveKeys(room);
    return 1;
}

s32 GreeterStep(PlazaEventSlot *slot, PlazaRoomWork *room, u32)
{
    return OneMessage(slot, room, GreeterAnswer);
}

s32 AdvisorStep(PlazaEventSlot *slot, PlazaRoomWork *room, u32)
{
    return OneMessage(slot, room, AdvisorAnswer);
}

// --- the information desk ---

enum InfoState : s32 {
    INFO_START = 0,
    INFO_FINALE = 1,
    INFO_CLOSING = 2,
    INFO_WELCOME = 3,
    INFO_ASK = 4,
    INFO_OPEN_TOPICS = 5,
    INFO_CHOOSE_TOPIC = 6,
    INFO_OPEN_GAMES = 7,
    INFO_CHOOSE_GAME = 8,
    INFO_OPEN_SECOND = 9,
    INFO_CHOOSE_SECOND = 10,
    // Values 11 to 22 name no state; kInfoStates fills them with null so that this handler stays
    // at index 23.
    INFO_WAIT_MESSAGE = 23,
    INFO_END = 24,
    INFO_STATE_COUNT = 25,
};

struct InfoWork {
    // The state INFO_WAIT_MESSAGE enters once the current text is done.
    u32 after;
    // Kept in the work block because its item list must last over the steps between opening and
    // choosing.
    ListMenuTemplate menu;
};

struct Info {
    PlazaEventSlot *slot;
    PlazaRoomWork *room;
    InfoWork *work;
};

// An item's position is its menu value and also indexes kTopicAnswers, so both tables must keep
// the same order and length.
constexpr u8 kTopicEntries[] = { 31, 32, 33, 34, 35, 40, 36, 37 };
constexpr u32 kTopicBack = 7;
constexpr u32 kSubMenuItems = 4;

// Topic value to its answer (bank 673), 0 for a sub-menu.
constexpr u8 kTopicAnswers[] = { 23, 0, 18, 19, 20, 30, 0, 22 };

struct SubMenu {
    u8 itemEntry;
    u8 wordBank; // 0 bank 651, 1 bank 649
    u8 answers[3];
};

constexpr SubMenu kGames = { 38, 0, { 24, 25, 26 } };
constexpr SubMenu kSecond = { 39, 1, { 27, 28, 29 } };

// Every text of this desk goes through here: print, note the next state, wait. The work block must
// exist.
void Say(Info &in, u32 entry, u32 after)
{
    PlazaCalls_PrintMessage(in.room, PLAZA_BANK_673, entry, 0);
    in.work->after = after;
    PlazaEventSlot_SetState(in.slot, INFO_WAIT_MESSAGE);
}

void SetWord(PlazaRoomWork *room, u32 bank, u32 entry)
{
    if (bank == 0) {
        PlazaCalls_SetBank651Word(room, entry, 0);
    } else {
        PlazaRoom_SetBank649Word(PlazaRoom_GetWindows(room) != nullptr ? room : nullptr, entry, 0);
    }
}

void InitMenu(ListMenuTemplate *menu, StringList *items, u32 count)
{
    *menu = ListMenuTemplate {};
    menu->items = items;
    menu->itemCount = static_cast<u16>(count);
    // All items are shown at once, so these menus never scroll.
    menu->rowsShown = static_cast<u16>(count);
    menu->itemX = 8;
    menu->letterColor = 1;
    menu->backgroundColor = 15;
    menu->shadowColor = 2;
}

void FreeMenu(Info &in)
{
    // The menu is closed before its list is freed because it still reads the items. Clearing the
    // pointer lets the final cleanup call this again without a second free.
    PlazaCalls_CloseMenu(in.room);
    if (in.work->menu.items != nullptr) {
        StringList_Free(in.work->menu.items);
        in.work->menu.items = nullptr;
    }
}

void InfoStart(Info &in)
{
    in.work = static_cast<InfoWork *>(PlazaEventSlot_AllocWork(in.slot, sizeof(InfoWork)));
    // The state stays INFO_START on failure, so the next step tries the allocation again.
    if (in.work == nullptr) {
        return;
    }
    *in.work = InfoWork {};
    Sound_PlayEffect(kSoundDesk);
    PlazaEventSlot_SetState(in.slot, IsClosing(in.room) ? INFO_CLOSING : (IsFinale(in.room) ? INFO_FINALE : INFO_WELCOME));
}

void InfoOpenTopics(Info &in)
{
    StringList *items = StringList_New(std::size(kTopicEntries), PLAZA_ROOM_WORK_HEAP);
    // Without memory for the list the desk says its farewell and ends.
    if (items == nullptr) {
        Say(in, 22, INFO_END);
        return;
    }
    for (u32 i = 0; i < std::size(kTopicEntries); i++) {
        StringList_AddString(items, PlazaCalls_GetMessage(in.room, PLAZA_BANK_673, kTopicEntries[i]),
            static_cast<intptr_t>(i));
    }
    InitMenu(&in.work->menu, items, std::size(kTopicEntries));
    PlazaCalls_OpenMenuAt(in.room, &in.work->menu, 16, 1, 15);
    PlazaEventSlot_SetState(in.slot, INFO_CHOOSE_TOPIC);
}

void InfoChooseTopic(Info &in)
{
    const s32 result = PlazaCalls_ProcessMenu(in.room);
    if (result == MENU_NOTHING_CHOSEN) {
        return;
    }
    // Both menu and list go before any next state, since the following states print a text or
    // build a new list in the same work block.
    FreeMenu(in);
    if (result == MENU_CANCELLED || result < 0 || result >= static_cast<s32>(std::size(kTopicAnswers))) {
        Sound_PlayEffect(kSoundDesk);
        Say(in, 22, INFO_END);
        return;
    }
    // Values 1 and 6 are the sub-menus, the ones with answer 0 in the table. Value 2 says entry 18
    // and asks again, while value 7 says entry 22 and ends.
    if (result == 1) {
        PlazaEventSlot_SetState(in.slot, INFO_OPEN_GAMES);
    } else if (result == 6) {
        PlazaEventSlot_SetState(in.slot, INFO_OPEN_SECOND);
    } else {
        Say(in, kTopicAnswers[result], static_cast<u32>(result) == kTopicBack ? INFO_END : INFO_ASK);
    }
}

void OpenSubMenu(Info &in, const SubMenu &menu, s32 next)
{
    StringList *items = StringList_New(kSubMenuItems, PLAZA_ROOM_WORK_HEAP);
    if (items == nullptr) {
        // Here a failed list leads back to the question and does not end the talk.
        PlazaEventSlot_SetState(in.slot, INFO_ASK);
        return;
    }
    for (u32 i = 0; i < 3; i++) {
        // The three items share one message entry and differ only in the word, so the word must be
        // set before each text is fetched.
        SetWord(in.room, menu.wordBank, i);
        StringList_AddString(items, PlazaCalls_GetMessage(in.room, PLAZA_BANK_673, menu.itemEntry),
            static_cast<intptr_t>(i));
    }
    // The fourth item, value 3, is the way back.
    StringList_AddString(items, PlazaCalls_GetMessage(in.room, PLAZA_BANK_673, 37), 3);
    InitMenu(&in.work->menu, items, kSubMenuItems);
    PlazaCalls_OpenMenu(in.room, &in.work->menu, 0);
    PlazaEventSlot_SetState(in.slot, next);
}

void ChooseSubMenu(Info &in, const SubMenu &menu)
{
    const s32 result = PlazaCalls_ProcessMenu(in.room);
    if (result == MENU_NOTHING_CHOSEN) {
        return;
    }
    FreeMenu(in);
    // Value 1 of kSecond sets bank 649 entry 1, says entry 28 and returns to the question. The
    // word is set again because building the menu left the last item's word in the slot.
    if (result >= 0 && result < 3) {
        SetWord(in.room, menu.wordBank, static_cast<u32>(result));
        Say(in, menu.answers[result], INFO_ASK);
        return;
    }
    // The way-back item and a cancel both return to the question; only the cancel plays the sound
    // here.
    if (result == MENU_CANCELLED) {
        Sound_PlayEffect(kSoundDesk);
    }
    PlazaEventSlot_SetState(in.slot, INFO_ASK);
}

void InfoWaitMessage(Info &in)
{
    if (PlazaCalls_IsMessageDone(in.room) != 0) {
        PlazaEventSlot_SetState(in.slot, static_cast<s32>(in.work->after));
    }
}

using InfoHandler = void (*)(Info &in);

// Indexed by InfoState, so the order must match the enum. INFO_END has no handler because
// InformationStep deals with it.
const InfoHandler kInfoStates[INFO_STATE_COUNT] = {
    InfoStart,
    [](Info &in) { Say(in, kFinaleEntry, INFO_END); },
    [](Info &in) { Say(in, kClosingEntry, INFO_END); },
    [](Info &in) { Say(in, 15, INFO_ASK); },
    [](Info &in) { Say(in, 16, INFO_OPEN_TOPICS); },
    InfoOpenTopics,
    InfoChooseTopic,
    [](Info &in) { OpenSubMenu(in, kGames, INFO_CHOOSE_GAME); },
    [](Info &in) { ChooseSubMenu(in, kGames); },
    [](Info &in) { OpenSubMenu(in, kSecond, INFO_CHOOSE_SECOND); },
    [](Info &in) { ChooseSubMenu(in, kSecond); },
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    InfoWaitMessage,
    nullptr,
};

s32 InformationStep(PlazaEventSlot *slot, PlazaRoomWork *room, u32)
{
    Info in { slot, room, static_cast<InfoWork *>(PlazaEventSlot_GetWork(slot)) };
    const s32 state = PlazaEventSlot_GetState(slot);
    // INFO_END is accepted although its entry is null; any other null entry or a value outside the
    // table asserts.
    const bool known = state >= 0 && state < INFO_STATE_COUNT && (state == INFO_END || kInfoStates[state] != nullptr);
    if (!known) {
        Debug_AssertFailed();
    }
    // Only INFO_START may run without a work block, as it allocates it. An unknown state, INFO_END
    // or a lost block falls through to the cleanup, so the player gets the keys back in each case.
    if (known && state != INFO_END && (state == INFO_START || in.work != nullptr)) {
        kInfoStates[state](in);
        return 0;
    }
    if (in.work != nullptr) {
        FreeMenu(in);
        PlazaEventSlot_FreeWork(slot);
    }
    // The message window is closed only here, so it stays through the menus and from one text to
    // the next.
    PlazaCalls_CloseMessage(room);
    GiveKeys(room);
    return 1;
}

} // namespace

const PlazaEventRoutine PlazaDesk_Greeter = { GreeterStep, nullptr };
const PlazaEventRoutine PlazaDesk_Information = { InformationStep, nullptr };
const PlazaEventRoutine PlazaDesk_Advisor = { AdvisorStep, nullptr };
