/*
 * Drives a conversation between the player and another player in the room as a state machine kept
 * in an event slot. On each call PlazaTalk_Run checks that the talk still stands, then either
 * polls one of two shared waits or calls the handler that the side's table holds for the current
 * state. Handlers use the helpers here to speak, offer menus and test whose turn it is; a wait
 * helper stores the following state in the slot's work, where Run picks it up. That work also
 * holds the partner, the menu with its timer and an answer waiting to be sent, and PlazaTalk_Begin
 * must fill in the partner first.
 */
#include "game/plaza_lobby/plaza/plaza_talk.h"

#include "game/plaza_lobby/plaza/plaza_control_calls.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/plaza/plaza_room_windows.h"
#include "game/plaza_lobby/plaza/plaza_talk_internal.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_talk.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/string_list.h"
#include "game/system/numbers/random.h"

#include <iterator>

namespace {

// The menu timer counts while it is below 901 and then holds, so a menu left open does not count
// on without end.
constexpr u32 kTimerLimit = 901;
constexpr u32 kGuideTalking = 7;
// Rows visible at once; a longer list scrolls.
constexpr u32 kMenuRowsMax = 6;

// Bank 662 by the first player's language (row) and the second's.
constexpr u8 kGreetings[8][8] = {
    { 31, 31, 31, 31, 31, 31, 31, 31 },
    { 1, 0, 1, 3, 5, 7, 1, 9 },
    { 32, 2, 32, 11, 13, 15, 32, 17 },
    { 12, 4, 12, 33, 19, 21, 12, 23 },
    { 14, 6, 14, 20, 34, 25, 14, 27 },
    { 16, 8, 16, 22, 26, 35, 16, 29 },
    { 31, 31, 31, 31, 31, 31, 31, 31 },
    { 18, 10, 18, 24, 28, 30, 18, 36 },
};

// VIP wording: runs of entries and their first replacement, searched in
// this order.
struct VipRun {
    u16 first;
    u16 last;
    // Stands for the run's first entry; later ones keep their distance from it. Both ends of a run
    // are inclusive.
    u16 replacement;
};

// The runs do not overlap, and no replacement falls inside a run, so mapping an entry twice gives
// the same result as mapping it once.
constexpr VipRun kVipRuns[] = {
    { 40, 41, 549 },
    { 43, 44, 551 },
    { 46, 64, 554 },
    { 85, 94, 573 },
    { 236, 275, 583 },
    { 356, 396, 623 },
    { 477, 486, 664 },
    { 507, 512, 674 },
    { 513, 513, 909 },
    { 514, 514, 680 },
    { 683, 684, 685 },
    { 687, 687, 688 },
    { 65, 84, 689 },
    { 95, 114, 709 },
    { 276, 355, 729 },
    { 397, 476, 809 },
    { 487, 506, 889 },
};

// Passes the room on only when it has a windows record. It guards the places here that call
// PlazaRoom window functions directly.
PlazaRoomWork *WithWindows(PlazaRoomWork *room)
{
    return room != nullptr && PlazaRoom_GetWindows(room) != nullptr ? room : nullptr;
}

// The greeting word of a language's bank.
void SetGreetingWord(PlazaRoomWork *room, u32 language, u32 slot, u32 dayPart)
{
    room = WithWindows(room);
    if (room == nullptr) {
        return;
    }
    // The day part is the entry within the chosen bank. Language 2 and every number without a case
    // of its own use bank 663.
    switch (language) {
    case 1:
        PlazaRoom_SetBank667Word(room, slot, dayPart);
        break;
    case 3:
        PlazaRoom_SetBank664Word(room, slot, dayPart);
        break;
    case 4:
        PlazaRoom_SetBank666Word(room, slot, dayPart);
        break;
    case 5:
        PlazaRoom_SetBank665Word(room, slot, dayPart);
        break;
    case 7:
        PlazaRoom_SetBank668Word(room, slot, dayPart);
        break;
    default:
        PlazaRoom_SetBank663Word(room, slot, dayPart);
        break;
    }
}

// An absent profile counts as language 2, the same default GreetingEntry uses, so the greeting
// word and the sentence around it still match.
u32 LanguageOf(const LobbyProfile *profile)
{
    return profile != nullptr ? LobbyProfile_GetLanguage(profile) : 2;
}

u32 IsVip(const PlazaTalk &t, u32 slot)
{
    return t.lobby != nullptr ? LobbySystem_IsVip(t.lobby, slot) : 0;
}

u32 TalkState(const PlazaTalk &t)
{
    return t.lobby != nullptr ? LobbySystem_GetTalkState(t.lobby) : 0;
}

// An armed answer waits while the talk state is the one it was armed in. Armed in state 3 for
// state 5, it stays at 3, is sent at 5 and is dropped at any other state. It therefore leaves at
// most once, and never in a turn it was not meant for.
void StepAnswer(PlazaTalk &t)
{
    PlazaTalkAnswer &a = t.work->deferred;
    if (a.armed == 0) {
        return;
    }
    const u32 state = TalkState(t);
    a.lastState = static_cast<u16>(state);
    if (state == a.sendState) {
        LobbySystem_SendTalkTurn(t.lobby, a.value);
        a.armed = 0;
    } else if (state != a.armedState) {
        a.armed = 0;
    }
}

// Takes over the list: its pointer in the template is what CloseMenu later frees. An earlier menu
// must be closed first, as the template is overwritten here and its list pointer would be lost.
// Also restarts the reminder timer.
void NewMenu(PlazaTalk &t, StringList *items, u32 count)
{
    ListMenuTemplate &m = t.work->menu;
    m = ListMenuTemplate {};
    m.items = items;
    m.itemCount = static_cast<u16>(count);
    // A count of 9 shows 6 rows, a count of 4 shows 4.
    m.rowsShown = static_cast<u16>(count < kMenuRowsMax ? count : kMenuRowsMax);
    m.itemX = 8;
    m.letterColor = 1;
    m.backgroundColor = 15;
    m.shadowColor = 2;
    t.work->timerOn = 1;
    t.work->timer = 0;
}

// Menu items follow the same VIP wording as spoken lines, judged by the partner and not by the
// player.
const String *Message(PlazaTalk &t, u32 entry)
{
    const u32 shown = IsVip(t, t.work->partner) != 0 ? PlazaTalk_VipEntry(entry) : entry;
    return PlazaCalls_GetMessage(t.room, PLAZA_BANK_662, shown);
}

// Looks only at the first filled items, since the rest of the new list has not been added yet.
bool ListHas(const StringList *items, u32 filled, intptr_t value)
{
    for (u32 i = 0; i < filled; i++) {
        if (items[i].value == value) {
            return true;
        }
    }
    return false;
}

} // namespace

// Hours 4 to 10 give 0, 11 to 18 give 1, and 19 to 24 as well as 0 to 3 give 2. An absent profile
// counts as hour 12, so it gives 1. Hours from 25 up are a failed check and also give 1.
u32 PlazaTalk_DayPartOf(const LobbyProfile *profile)
{
    const u32 hour = profile != nullptr ? (LobbyProfile_GetHomeTime(profile) & 0xFF) : 12;
    if (hour >= 4 && hour <= 10) {
        return 0;
    }
    if (hour >= 11 && hour <= 18) {
        return 1;
    }
    if (hour <= 24) {
        return 2;
    }
    Debug_AssertFailed();
    return 1;
}

// A language of 8 or more is read as 2. The order matters: languages 3 and 5 give entry 21, while
// 5 and 3 give 22.
u32 PlazaTalk_GreetingEntry(u32 firstLanguage, u32 secondLanguage)
{
    const u32 row = firstLanguage < std::size(kGreetings) ? firstLanguage : 2;
    const u32 column = secondLanguage < std::size(kGreetings) ? secondLanguage : 2;
    return kGreetings[row][column];
}

// Entry 50 lies in the run from 46 to 64, so it becomes 554 + 4 = 558. An entry outside all runs,
// such as 45, comes back unchanged.
u32 PlazaTalk_VipEntry(u32 entry)
{
    for (const VipRun &run : kVipRuns) {
        if (entry >= run.first && entry <= run.last) {
            return run.replacement + (entry - run.first);
        }
    }
    return entry;
}

// Returns 0 without setting valid when the partner has no profile or the slot is out of range. The
// stored partner is then a usable index but not a real partner, so the caller must heed the
// result.
u32 PlazaTalk_Begin(PlazaTalkWork *work, LobbySystem *lobby, u32 ownSlot, u32 partner)
{
    work->partner = static_cast<u8>(partner < LOBBY_SLOTS ? partner : 0);
    work->ownSlot = static_cast<u16>(ownSlot);
    const LobbyProfile *theirs = lobby != nullptr && partner < LOBBY_SLOTS ? LobbySystem_GetProfile(lobby, partner) : nullptr;
    if (theirs == nullptr) {
        return 0;
    }
    work->valid = 1;
    work->ownDayPart = static_cast<u8>(PlazaTalk_DayPartOf(LobbySystem_GetOwnProfile(lobby)));
    work->partnerDayPart = static_cast<u8>(PlazaTalk_DayPartOf(theirs));
    return 1;
}

void PlazaTalk_Say(PlazaTalk &t, u32 entry)
{
    // Set before printing, because the name is inserted when the text is formatted.
    PlazaCalls_SetPlayerNameWord(t.room, t.work->partner, 0);
    const u32 shown = IsVip(t, t.work->partner) != 0 ? PlazaTalk_VipEntry(entry) : entry;
    PlazaCalls_PrintMessage(t.room, PLAZA_BANK_662, shown, 0);
}

void PlazaTalk_SayThen(PlazaTalk &t, u32 entry, s32 next)
{
    PlazaTalk_Say(t, entry);
    PlazaTalk_WaitMessage(t, next);
}

// Word 0 is the partner and word 1 the player. The entry depends on both being VIP or not: 41 for
// neither, 550 for the partner only, 681 for the player only and 682 for both. These are final
// entries, so they skip the VIP mapping.
void PlazaTalk_GreetByNameThen(PlazaTalk &t, s32 next)
{
    PlazaCalls_SetPlayerNameWord(t.room, t.work->partner, 0);
    PlazaCalls_SetPlayerNameWord(t.room, t.ownSlot, 1);
    const u32 partnerVip = IsVip(t, t.work->partner);
    const u32 ownVip = IsVip(t, t.ownSlot);
    const u32 entry = partnerVip != 0 ? (ownVip != 0 ? 682 : 550) : (ownVip != 0 ? 681 : 41);
    PlazaCalls_PrintMessage(t.room, PLAZA_BANK_662, entry, 0);
    PlazaTalk_WaitMessage(t, next);
}

// Each greeting word comes from its speaker's language bank, but both use the one day part passed
// in.
void PlazaTalk_SayHello(PlazaTalk &t, u32 dayPart, const LobbyProfile *first, const LobbyProfile *second)
{
    SetGreetingWord(t.room, LanguageOf(first), 0, dayPart);
    SetGreetingWord(t.room, LanguageOf(second), 1, dayPart);
    PlazaCalls_PrintMessage(t.room, PLAZA_BANK_662, PlazaTalk_GreetingEntry(LanguageOf(first), LanguageOf(second)), 0);
}

void PlazaTalk_SayOwnHelloThen(PlazaTalk &t, s32 next)
{
    LobbySystem_JournalTalkA(t.lobby, t.work->partner);
    LobbySystem_CountRecord46(t.lobby);
    LobbySystem_SetGuideDone(t.lobby, kGuideTalking);
    PlazaTalk_SayHello(t, t.work->ownDayPart, LobbySystem_GetOwnProfile(t.lobby),
        LobbySystem_GetProfile(t.lobby, t.work->partner));
    PlazaTalk_WaitMessage(t, next);
}

void PlazaTalk_SayDayPartThen(PlazaTalk &t, s32 next)
{
    // Indexed by the partner's day part: 0 gives 39, 1 gives 37 and 2 gives 38.
    static constexpr u8 kEntries[] = { 39, 37, 38 };
    const LobbyProfile *own = LobbySystem_GetOwnProfile(t.lobby);
    const LobbyProfile *theirs = LobbySystem_GetProfile(t.lobby, t.work->partner);
    if (own == nullptr || theirs == nullptr || LobbyProfile_IsLanguageValid(own) == 0
        || LobbyProfile_IsLanguageValid(theirs) == 0 || t.work->ownDayPart == t.work->partnerDayPart
        || t.work->partnerDayPart >= std::size(kEntries)) {
        // With the same day part on both sides, or a profile or language that cannot be used,
        // there is nothing to remark on, so the talk moves on without a message.
        PlazaEventSlot_SetState(t.slot, next);
        return;
    }
    PlazaCalls_PrintMessage(t.room, PLAZA_BANK_662, kEntries[t.work->partnerDayPart], 0);
    PlazaTalk_WaitMessage(t, next);
}

u32 PlazaTalk_ItemOf(PlazaTalk &t, u32 own)
{
    const LobbyProfile *profile = own != 0 ? LobbySystem_GetOwnProfile(t.lobby)
                                           : LobbySystem_GetProfile(t.lobby, t.work->partner);
    return profile != nullptr ? LobbyProfile_GetItem(profile) : 0;
}

void PlazaTalk_SetItemWord(PlazaTalk &t, u32 word, u32 own)
{
    PlazaCalls_SetBank652Word(t.room, PlazaTalk_ItemOf(t, own), word);
}

// Items take consecutive entries and return their position. With count 4, first 46 and last 1 they
// are entries 46, 47, 48 and 517, with values 0 to 3. A last of 2 ends with 235 instead, and other
// values keep the sequence whole.
void PlazaTalk_OpenMenu(PlazaTalk &t, u32 count, u32 first, u32 last)
{
    StringList *items = StringList_New(count, PLAZA_ROOM_WORK_HEAP);
    if (items == nullptr) {
        return;
    }
    for (u32 i = 0; i < count; i++) {
        u32 entry = first + i;
        if (i + 1 == count && last == 1) {
            entry = 517;
        } else if (i + 1 == count && last == 2) {
            entry = 235;
        }
        StringList_AddString(items, Message(t, entry), static_cast<intptr_t>(i));
    }
    NewMenu(t, items, count);
    PlazaCalls_OpenMenu(t.room, &t.work->menu, 0);
}

void PlazaTalk_OpenRandomMenu(PlazaTalk &t)
{
    StringList *items = StringList_New(PLAZA_TALK_QUESTIONS_OFFERED, PLAZA_ROOM_WORK_HEAP);
    if (items == nullptr) {
        return;
    }
    for (u32 i = 0; i < PLAZA_TALK_QUESTIONS_OFFERED; i++) {
        // Only four of thirty are taken: a free one is always found.
        u32 topic = 0;
        do {
            topic = RandomMT_Next() % PLAZA_TALK_TOPICS;
        } while (ListHas(items, i, static_cast<intptr_t>(topic)));
        // The value is the topic and not the row, so the menu's result names the question
        // directly. Topics 0 to 29 give entries 519 to 548, which lie outside the VIP runs.
        StringList_AddString(items, Message(t, 519 + topic), static_cast<intptr_t>(topic));
    }
    NewMenu(t, items, PLAZA_TALK_QUESTIONS_OFFERED);
    PlazaCalls_OpenMenuAt(t.room, &t.work->menu, 8, 3, 23);
}

// Gives -1 both while nothing is chosen and on a cancel, and the menu then stays open: the player
// has to pick an item. A choice closes the menu and frees its list before the value is returned.
s32 PlazaTalk_ProcessMenu(PlazaTalk &t)
{
    if (t.work->timerOn != 0 && t.work->timer == PLAZA_TALK_REMINDER_FRAMES) {
        PlazaTalk_Say(t, 683);
    }
    const s32 result = PlazaCalls_ProcessMenu(t.room);
    if (result < 0 || result == MENU_NOTHING_CHOSEN) {
        return -1;
    }
    PlazaTalk_CloseMenu(t);
    return result;
}

void PlazaTalk_CloseMenu(PlazaTalk &t)
{
    PlazaCalls_CloseMenu(t.room);
    // The list is freed only after the menu that shows it is closed. The null test lets BreakOff
    // call this when no menu is open.
    if (t.work->menu.items != nullptr) {
        StringList_Free(t.work->menu.items);
        t.work->menu.items = nullptr;
    }
    t.work->timerOn = 0;
}

// Parks the next state and switches to the side's message wait, which PlazaTalk_Run polls. The
// state is stored in 8 bits, so it must be from 0 to 255.
void PlazaTalk_WaitMessage(PlazaTalk &t, s32 next)
{
    t.work->afterWait = static_cast<u8>(next);
    PlazaEventSlot_SetState(t.slot, t.side->messageWait);
}

// Frames are also cut to 8 bits: 256 would become 0, which ends the wait at the first poll.
void PlazaTalk_WaitFrames(PlazaTalk &t, u32 frames, s32 next)
{
    t.work->waitFrames = static_cast<u8>(frames);
    t.work->afterWait = static_cast<u8>(next);
    PlazaEventSlot_SetState(t.slot, t.side->frameWait);
}

void PlazaTalk_WaitPartner(PlazaTalk &t)
{
    PlazaRoomWork *room = WithWindows(t.room);
    // Called on every frame of the wait, so the icon is made only once; a second one would be a
    // failed check.
    if (room != nullptr && PlazaRoom_IsWaitIconShown(room) == 0) {
        PlazaRoom_ShowWaitIcon(room);
    }
    if (LobbySystem_GetTalkWaitFrames(t.lobby) == PLAZA_TALK_REMINDER_FRAMES) {
        // The icon goes before the reminder is printed into the same window and is made anew after
        // it.
        PlazaTalk_HideWaitIcon(t);
        PlazaTalk_Say(t, 684);
        if (room != nullptr) {
            PlazaRoom_ShowWaitIcon(room);
        }
    }
}

void PlazaTalk_HideWaitIcon(PlazaTalk &t)
{
    if (PlazaRoomWork *room = WithWindows(t.room)) {
        PlazaRoom_HideWaitIcon(room);
    }
}

// True only on the player's turn. On the partner's turn it keeps the wait display going, and any
// other talk state sends the event to the broken state, so a handler just returns when it gets
// false.
bool PlazaTalk_IsOwnTurn(PlazaTalk &t)
{
    const u32 state = LobbySystem_GetTalkState(t.lobby);
    if (state == t.side->ownTurn) {
        PlazaTalk_HideWaitIcon(t);
        return true;
    }
    if (state == t.side->partnerTurn) {
        PlazaTalk_WaitPartner(t);
    } else {
        PlazaEventSlot_SetState(t.slot, t.side->broken);
    }
    return false;
}

// Records the present talk state as the one to wait in. An answer still pending is replaced.
void PlazaTalk_ArmAnswer(PlazaTalk &t, u32 value, u32 talkState)
{
    PlazaTalkAnswer &a = t.work->deferred;
    a.armed = 1;
    a.value = static_cast<u16>(value);
    a.sendState = static_cast<u16>(talkState);
    a.armedState = static_cast<u16>(TalkState(t));
    a.lastState = a.armedState;
}

// Answers 1 for a dropped answer as well as for a sent one; the recorded state tells which it was.
u32 PlazaTalk_IsAnswerDone(const PlazaTalk &t)
{
    return t.work->deferred.armed == 0 ? 1 : 0;
}

// Stops changing once the answer is no longer armed, so it holds the state at which it was sent or
// dropped.
u32 PlazaTalk_GetRecordedState(const PlazaTalk &t)
{
    return t.work->deferred.lastState;
}

// Copies what the log needs while the partner's profile is still there, so LogActivity can write
// it after the partner has left.
void PlazaTalk_NoteActivity(PlazaTalk &t)
{
    const LobbyProfile *theirs = LobbySystem_GetProfile(t.lobby, t.work->partner);
    if (theirs == nullptr) {
        return;
    }
    t.work->activityPending = 1;
    t.work->activityKind = static_cast<u16>(LobbyProfile_GetAppearanceIndex(theirs));
    t.work->activityUser = LobbyProfile_GetUserId(theirs);
}

void PlazaTalk_LogActivity(PlazaTalk &t)
{
    if (t.work->activityPending != 0) {
        LobbySystem_LogActivity(t.lobby, t.work->activityKind, t.work->activityUser);
        t.work->activityPending = 0;
    }
}

void PlazaTalk_SetStatus(PlazaTalk &t, u32 status)
{
    LobbySystem_SetStatus(t.lobby, status);
}

void PlazaTalk_GiveKeys(PlazaTalk &t)
{
    PlazaPeople *people = PlazaRoom_GetPeople(t.room);
    if (PlazaPerson *own = people != nullptr ? PlazaPeople_GetPlayer(people) : nullptr) {
        PlazaPeople_SetRoutine(people, own, PLAZA_ROUTINE_PLAYER_KEYS);
    }
}

void PlazaTalk_Finish(PlazaTalk &t, u32 entry, s32 next)
{
    PlazaTalk_Say(t, entry);
    // Turns off the check for a lost partner in PlazaTalk_Run, so the last line and its wait run
    // to their end.
    t.work->valid = 0;
    PlazaTalk_WaitFrames(t, PLAZA_TALK_END_FRAMES, next);
}

void PlazaTalk_BreakOff(PlazaTalk &t, s32 next)
{
    PlazaTalk_CloseMenu(t);
    PlazaTalk_Finish(t, 45, next);
    LobbySystem_AbortTalk(t.lobby);
}

// Returns 1 when the event is over and 0 to be called again.
s32 PlazaTalk_Run(const PlazaTalkSide &side, PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    PlazaTalk t { slot, room, PlazaRoom_GetLobby(room), static_cast<PlazaTalkWork *>(PlazaEventSlot_GetWork(slot)),
        personSlot, &side };
    if (t.lobby == nullptr) {
        // No talk without the lobby's channel.
        PlazaEventSlot_FreeWork(slot);
        PlazaTalk_GiveKeys(t);
        return 1;
    }
    s32 state = PlazaEventSlot_GetState(slot);
    if (t.work != nullptr && t.work->valid != 0) {
        const bool over = LobbySystem_IsTalkOver(t.lobby) != 0;
        // State 0 is exempt from the partner check, but not from the check that the talk is over.
        const bool gone = state != 0 && LobbySystem_GetProfile(t.lobby, t.work->partner) == nullptr;
        if (over || gone) {
            PlazaEventSlot_SetState(slot, side.broken);
            PlazaTalk_HideWaitIcon(t);
            // Clearing valid makes this happen once; otherwise each call would set the broken
            // state again and it could never move on.
            t.work->valid = 0;
            // The local copy changes too, so the broken state's handler runs in this same call.
            state = side.broken;
        }
    }
    if (t.work != nullptr && state == side.messageWait) {
        if (PlazaCalls_IsMessageDone(room) != 0) {
            PlazaEventSlot_SetState(slot, t.work->afterWait);
        }
    } else if (t.work != nullptr && state == side.frameWait) {
        // With 3 frames the counter goes 2, 1, 0 and the third poll ends the wait. The zero test
        // comes first, so the counter cannot wrap below 0.
        if (t.work->waitFrames == 0 || --t.work->waitFrames == 0) {
            PlazaEventSlot_SetState(slot, t.work->afterWait);
        }
    } else if (state < 0 || static_cast<u32>(state) >= side.count || side.states[state] == nullptr
        || (state != 0 && t.work == nullptr)) {
        Debug_AssertFailed();
        // Only state 0 may run without work, so a slot that has none goes back there.
        PlazaEventSlot_SetState(slot, t.work != nullptr ? side.broken : 0);
        return 0;
    } else if (side.states[state](t) != 0) {
        return 1;
    }
    // Fetched again because a handler may have made or released the work during its call.
    t.work = static_cast<PlazaTalkWork *>(PlazaEventSlot_GetWork(slot));
    if (t.work != nullptr) {
        if (t.work->timerOn != 0 && t.work->timer < kTimerLimit) {
            t.work->timer++;
        }
        // Comes after the handler, so an answer armed in this call gets its first check right
        // away.
        StepAnswer(t);
    }
    return 0;
}
