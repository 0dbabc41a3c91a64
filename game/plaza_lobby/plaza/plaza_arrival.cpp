/*
 * Brings the player into the plaza, by a long scripted first entry or by one of three short
 * returns. Each is a state machine in an event slot, and one call runs one step. The first entry
 * keeps its data in a work block and passes through shared wait states that read the next state
 * from it. The returns share ReturnRun and differ in a ReturnKind table. Both give control back
 * through PlazaPlayer_ReturnControl, since their return value is 0 on every path.
 */
#include "game/plaza_lobby/plaza/plaza_arrival.h"

#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/plaza_lobby/plaza/plaza_camera.h"
#include "game/plaza_lobby/plaza/plaza_control_calls.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_lower_screen.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"

namespace {

constexpr u32 kGridWalk = 2;
constexpr u32 kSoundGreeting = 1448;
constexpr u32 kSoundChoice = 1500;
constexpr u32 kSoundTypesStored = 1509;
constexpr u32 kWalkInDelay = 16;
// Types are numbered 1 to 17, and 0 stands for no type. With the line for none the menu gets 18
// entries, which PLAZA_TYPE_MENU_ITEMS has to cover.
constexpr u32 kTypeCount = 17;

PlazaPerson *Own(PlazaRoomWork *room)
{
    return PlazaPeople_GetPlayer(PlazaRoom_GetPeople(room));
}

// A missing person counts as standing, so the wait states cannot hang on a player who is not
// there.
bool Stands(PlazaPerson *person)
{
    return person == nullptr || PlazaPerson_GetParam(person, GRID_PARAM_STATUS) == 0;
}

void SetOwnRoutine(PlazaRoomWork *room, u32 routine)
{
    if (PlazaPerson *own = Own(room)) {
        PlazaPeople_SetRoutine(PlazaRoom_GetPeople(room), own, routine);
    }
}


// The values index kFirstEntrySteps. The four walk states must stay consecutive because FirstWalk
// subtracts the first of them, and the unnamed 14 is filled by FirstUnused.
enum FirstEntryState : s32 {
    FIRST_START = 0,
    FIRST_WAIT_ARRIVED = 1,
    FIRST_DELAY = 2,
    FIRST_WALK_UP = 3,
    FIRST_WALK_UP_AGAIN = 4,
    FIRST_TURN_RIGHT = 5,
    FIRST_WALK_RIGHT = 6,
    FIRST_WAIT_STANDING = 7,
    FIRST_WELCOME = 8,
    FIRST_ASK_TYPE = 9,
    FIRST_CHOOSE_TYPE = 10,
    FIRST_CONFIRM_TYPE = 11,
    FIRST_ASK_SECOND = 12,
    FIRST_CHOOSE_SECOND = 13,
    FIRST_CONFIRM_SECOND = 15,
    FIRST_GREET = 16,
    FIRST_NO_TYPE = 17,
    FIRST_WAIT_GREETING = 18,
    FIRST_ONE_TYPE = 19,
    FIRST_TWO_TYPES = 20,
    FIRST_WAIT_MESSAGE = 21,
    FIRST_END = 22,
    FIRST_STATE_COUNT = 23,
};

// Lives in the event slot from FirstStart to FirstEnd. Its menu owns the string list of the type
// names, which must be freed before the block is.
struct FirstEntryWork {
    u16 after; // the state that follows the current message
    u16 item;
    // Serves two waits in turn: the countdown of FirstDelay and the skipped first call of
    // FirstWaitStanding.
    u16 counter;
    ListMenuTemplate menu;
    u16 firstType;
    u16 secondType;
};

// Put together anew at each call of FirstEntryRun, so whatever must last until the next call
// belongs in the work block.
struct FirstEntry {
    PlazaEventSlot *slot;
    PlazaRoomWork *room;
    u32 ownSlot;
    FirstEntryWork *work;
};

using FirstEntryStep = void (*)(FirstEntry &f);

// Leaves the current state at once; FirstWaitMessage moves on to the given state when the message
// is done.
void Print(FirstEntry &f, u32 bank, u32 entry, u16 after)
{
    PlazaCalls_PrintMessage(f.room, bank, entry, 0);
    f.work->after = after;
    PlazaEventSlot_SetState(f.slot, FIRST_WAIT_MESSAGE);
}

void FirstStart(FirstEntry &f)
{
    f.work = static_cast<FirstEntryWork *>(PlazaEventSlot_AllocWork(f.slot, sizeof(FirstEntryWork)));
    // Without the block no later step could run, so the event ends here and the player gets
    // control back.
    if (f.work == nullptr) {
        PlazaPlayer_ReturnControl(f.room, f.ownSlot);
        return;
    }
    PlazaArrival_InitTypeMenu(f.room, &f.work->menu);
    LobbySystem *lobby = PlazaRoom_GetLobby(f.room);
    PlazaCalls_PlayPlazaMusic(lobby);
    if (lobby != nullptr) {
        // The drawn item goes into the lobby and into the work block, from which FirstGreet takes
        // its name for the greeting.
        f.work->item = static_cast<u16>(LobbySystem_DrawItem(lobby));
        LobbySystem_SetItem(lobby, f.work->item);
    }
    if (PlazaPerson *own = PlazaPlayer_AddAtStart(f.room, f.ownSlot)) {
        PlazaPeople_SetRoutine(PlazaRoom_GetPeople(f.room), own, PLAZA_ROUTINE_ARRIVE);
    }
    PlazaEventSlot_NextState(f.slot);
}

void FirstWaitArrived(FirstEntry &f)
{
    PlazaPerson *own = Own(f.room);
    // Waits for the fade and for the arrive routine to reach state 1. A missing person does not
    // hold the entry up.
    if (PlazaRoom_IsFading(f.room) != 0 || (own != nullptr && PlazaPerson_GetRoutineState(own) != 1)) {
        return;
    }
    SetOwnRoutine(f.room, PLAZA_ROUTINE_NONE);
    if (own != nullptr) {
        PlazaCamera_Follow(PlazaRoom_GetCamera(f.room), own);
    }
    f.work->counter = kWalkInDelay;
    PlazaEventSlot_NextState(f.slot);
}

void FirstDelay(FirstEntry &f)
{
    // A counter of 16 returns fifteen times and moves on at the sixteenth call. The first test
    // keeps a counter of 0 from wrapping round to 65535.
    if (f.work->counter > 0 && --f.work->counter > 0) {
        return;
    }
    PlazaRoom_SetConnectionWatch(f.room, 1);
    PlazaEventSlot_NextState(f.slot);
}

// The walk in: up, up, turn right, right; each waits in FIRST_WAIT_STANDING.
void FirstWalk(FirstEntry &f)
{
    struct Move {
        u8 command, direction;
    };
    static constexpr Move kMoves[] = { { 2, GRID_DIR_UP }, { 2, GRID_DIR_UP }, { 1, GRID_DIR_RIGHT },
        { 2, GRID_DIR_RIGHT } };
    const s32 state = PlazaEventSlot_GetState(f.slot);
    // State 5 gives index 2, the turn to the right. Command 2 makes a step, command 1 turns on the
    // spot.
    const Move &move = kMoves[state - FIRST_WALK_UP];
    if (PlazaPerson *own = Own(f.room)) {
        PlazaPeople_RequestMove(PlazaRoom_GetPeople(f.room), own, move.command, move.direction);
    }
    // The last move names its successor because the state after it by number, 7, is the wait state
    // itself.
    f.work->after = static_cast<u16>(state == FIRST_WALK_RIGHT ? FIRST_WELCOME : state + 1);
    f.work->counter = 0;
    PlazaEventSlot_SetState(f.slot, FIRST_WAIT_STANDING);
}

void FirstWaitStanding(FirstEntry &f)
{
    // The request is taken at the people's next update: wait one frame.
    if (f.work->counter++ == 0 || !Stands(Own(f.room))) {
        return;
    }
    PlazaEventSlot_SetState(f.slot, f.work->after);
}

void FirstWelcome(FirstEntry &f)
{
    Print(f, PLAZA_BANK_673, 0, FIRST_GREET);
}

void FirstGreet(FirstEntry &f)
{
    Sound_PlayEffect(kSoundGreeting);
    PlazaRoom_EnableLowerScreen(f.room);
    // Both words have to be in place before Print, which hands the message over: the name in slot
    // 0, the item in slot 1.
    PlazaCalls_SetPlayerNameWord(f.room, f.ownSlot, 0);
    PlazaCalls_SetBank652Word(f.room, f.work->item, 1);
    LobbySystem *lobby = PlazaRoom_GetLobby(f.room);
    const bool vip = lobby != nullptr && LobbySystem_IsVip(lobby, f.ownSlot) != 0;
    Print(f, PLAZA_BANK_673, vip ? 124 : 1, FIRST_WAIT_GREETING);
}

// Needs the greeting sound to be over and a fresh press of A or B in the same call, so a press
// during the sound has no effect.
void FirstWaitGreeting(FirstEntry &f)
{
    if (Sound_CountPlayingOnPlayerOf(kSoundGreeting) != 0 || (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) == 0) {
        return;
    }
    Sound_PlayEffect(kSoundChoice);
    Print(f, PLAZA_BANK_673, 4, FIRST_ASK_TYPE);
    if (LobbySystem *lobby = PlazaRoom_GetLobby(f.room)) {
        // Both types are cleared before the first question, so leaving the menu without a choice
        // ends with none stored.
        LobbySystem_SetTypes(lobby, 0, 0);
    }
    PlazaRoom_ShowProfilePage(f.room, f.ownSlot, 0);
}

// Does not go through Print: the menu opens together with the question, and the next state follows
// the menu instead of the message.
void AskType(FirstEntry &f, u32 question, s32 next)
{
    PlazaCalls_PrintMessage(f.room, PLAZA_BANK_673, question, 1);
    PlazaCalls_OpenMenu(f.room, &f.work->menu, 1);
    PlazaEventSlot_SetState(f.slot, next);
}

void FirstAskType(FirstEntry &f)
{
    AskType(f, 5, FIRST_CHOOSE_TYPE);
}

void FirstAskSecond(FirstEntry &f)
{
    AskType(f, 10, FIRST_CHOOSE_SECOND);
}

// One frame of the type menu: nothing yet, or the type (0 for none).
bool ChooseType(FirstEntry &f, u16 *type)
{
    // Cancelling and the line for none both end as type 0. The menu is closed on either outcome,
    // so asking again opens a new one from the same item list.
    const s32 result = PlazaCalls_ProcessMenu(f.room);
    if (result == MENU_NOTHING_CHOSEN) {
        return false;
    }
    if (result == MENU_CANCELLED) {
        Sound_PlayEffect(kSoundChoice);
    }
    *type = result >= 1 && result <= static_cast<s32>(kTypeCount) ? static_cast<u16>(result) : 0;
    PlazaCalls_CloseMenu(f.room);
    return true;
}

// Type 0 skips the yes/no question. For the first choice that leads to FIRST_NO_TYPE, for the
// second to FIRST_ONE_TYPE.
void AfterChoice(FirstEntry &f, u16 type, s32 confirm, s32 none)
{
    if (type == 0) {
        PlazaEventSlot_SetState(f.slot, none);
        return;
    }
    PlazaCalls_SetTypeNameWord(f.room, 0, type);
    PlazaCalls_PrintMessage(f.room, PLAZA_BANK_673, 8, 1);
    PlazaCalls_OpenYesNo(f.room, 0);
    PlazaEventSlot_SetState(f.slot, confirm);
}

void FirstChooseType(FirstEntry &f)
{
    if (ChooseType(f, &f.work->firstType)) {
        AfterChoice(f, f.work->firstType, FIRST_CONFIRM_TYPE, FIRST_NO_TYPE);
    }
}

void FirstChooseSecond(FirstEntry &f)
{
    if (ChooseType(f, &f.work->secondType)) {
        AfterChoice(f, f.work->secondType, FIRST_CONFIRM_SECOND, FIRST_ONE_TYPE);
    }
}

// An answer of 2 means still open, 0 is yes and anything else is no. A no goes back to the same
// question and stores nothing.
void Confirm(FirstEntry &f, s32 yes, s32 no)
{
    const u32 answer = PlazaCalls_ProcessYesNo(f.room);
    if (answer == 2) {
        return;
    }
    PlazaCalls_CloseYesNo(f.room);
    if (answer != 0) {
        PlazaEventSlot_SetState(f.slot, no);
        return;
    }
    if (LobbySystem *lobby = PlazaRoom_GetLobby(f.room)) {
        // The yes state tells which question this was. Choosing 5 and then 9 stores (5, 0) after
        // the first yes and (5, 9) after the second, so the first type is kept even if no second
        // follows.
        LobbySystem_SetTypes(lobby, f.work->firstType, yes == FIRST_TWO_TYPES ? f.work->secondType : 0);
    }
    PlazaRoom_RedrawProfileTypes(f.room);
    Sound_PlayEffect(kSoundTypesStored);
    PlazaEventSlot_SetState(f.slot, yes);
}

void FirstConfirmType(FirstEntry &f)
{
    Confirm(f, FIRST_ASK_SECOND, FIRST_ASK_TYPE);
}

void FirstConfirmSecond(FirstEntry &f)
{
    Confirm(f, FIRST_TWO_TYPES, FIRST_ASK_SECOND);
}

// Also the common ending: FirstOneType and FirstTwoTypes come here after their own message, so
// entry 2 is printed on all three paths.
void FirstNoType(FirstEntry &f)
{
    Print(f, PLAZA_BANK_673, 2, FIRST_END);
}

void FirstOneType(FirstEntry &f)
{
    PlazaCalls_SetTypeNameWord(f.room, 0, f.work->firstType);
    Print(f, PLAZA_BANK_673, 12, FIRST_NO_TYPE);
}

void FirstTwoTypes(FirstEntry &f)
{
    PlazaCalls_SetTypeNameWord(f.room, 0, f.work->firstType);
    PlazaCalls_SetTypeNameWord(f.room, 1, f.work->secondType);
    Print(f, PLAZA_BANK_673, 11, FIRST_NO_TYPE);
}

// The window stays open here, as most following states print again; FirstEnd closes it.
void FirstWaitMessage(FirstEntry &f)
{
    if (PlazaCalls_IsMessageDone(f.room) != 0) {
        PlazaEventSlot_SetState(f.slot, f.work->after);
    }
}

// The item list is freed before the work block because its pointer is kept there. Control goes
// back last, when nothing of the event is left.
void FirstEnd(FirstEntry &f)
{
    SetOwnRoutine(f.room, PLAZA_ROUTINE_PLAYER_KEYS);
    PlazaCalls_CloseMessage(f.room);
    // The list is null when PlazaArrival_InitTypeMenu could not allocate it.
    if (f.work->menu.items != nullptr) {
        StringList_Free(f.work->menu.items);
    }
    PlazaEventSlot_FreeWork(f.slot);
    PlazaPlayer_ReturnControl(f.room, f.ownSlot);
}

void FirstUnused(FirstEntry &f)
{
    PlazaEventSlot_SetState(f.slot, FIRST_END);
}

// One step per state number, in the order of the enum. The four walk states share FirstWalk, which
// tells them apart by the state.
const FirstEntryStep kFirstEntrySteps[FIRST_STATE_COUNT] = {
    FirstStart,
    FirstWaitArrived,
    FirstDelay,
    FirstWalk,
    FirstWalk,
    FirstWalk,
    FirstWalk,
    FirstWaitStanding,
    FirstWelcome,
    FirstAskType,
    FirstChooseType,
    FirstConfirmType,
    FirstAskSecond,
    FirstChooseSecond,
    FirstUnused,
    FirstConfirmSecond,
    FirstGreet,
    FirstNoType,
    FirstWaitGreeting,
    FirstOneType,
    FirstTwoTypes,
    FirstWaitMessage,
    FirstEnd,
};

s32 FirstEntryRun(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    FirstEntry f { slot, room, personSlot, static_cast<FirstEntryWork *>(PlazaEventSlot_GetWork(slot)) };
    const s32 state = PlazaEventSlot_GetState(slot);
    // FIRST_START is the one state allowed without a work block, since it allocates it. Any other
    // mismatch ends the event with control returned, so the player is not left locked.
    if (state < 0 || state >= FIRST_STATE_COUNT || (state != FIRST_START && f.work == nullptr)) {
        PlazaPlayer_ReturnControl(room, personSlot);
        return 0;
    }
    kFirstEntrySteps[state](f);
    return 0;
}


// The numbers are not the running order: RETURN_WAIT_STEP, 6, comes between RETURN_STEP and
// RETURN_WAIT_STANDING. Without a message the run goes from there straight to RETURN_END.
enum ReturnState : s32 {
    RETURN_START = 0,
    RETURN_STEP = 1,
    RETURN_WAIT_STANDING = 2,
    RETURN_MESSAGE = 3,
    RETURN_WAIT_MESSAGE = 4,
    RETURN_END = 5,
    RETURN_WAIT_STEP = 6,
};

// Shared by the three returns: what differs is set up in state 0, the
// message of state 3 and the test that chooses it.
struct ReturnKind {
    // Called once, in the call that also places the player.
    void (*start)(PlazaEventSlot *slot, PlazaRoomWork *room);
    // Asked again at each call once the fade is over, until it says true.
    bool (*readyToStep)(PlazaRoomWork *room);
    // Asked once, when the player has finished the step.
    bool (*hasMessage)(PlazaRoomWork *room);
    void (*message)(PlazaRoomWork *room);
};

void AddAtSavedCell(PlazaRoomWork *room, u32 ownSlot)
{
    const PlazaEntryRecord *entry = PlazaRoom_GetEntryRecord(room);
    PlazaPerson *person = entry != nullptr
        ? PlazaPlayer_AddAtCell(room, ownSlot, entry->column, entry->row, GRID_DIR_DOWN)
        : nullptr;
    if (person == nullptr) {
        // A record naming no usable cell: the start marker instead.
        PlazaPlayer_AddAtStart(room, ownSlot);
    }
}

s32 ReturnRun(const ReturnKind &kind, PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    // Looked up before the switch, so in RETURN_START it does not yet reflect the person added
    // there; the later states use it.
    PlazaPerson *own = Own(room);
    const PlazaEntryRecord *entry = PlazaRoom_GetEntryRecord(room);
    switch (PlazaEventSlot_GetState(slot)) {
    case RETURN_START:
        AddAtSavedCell(room, personSlot);
        // Set before start runs, because the start of kFromMinigame pushes another routine for the
        // player's slot, and a state set afterwards could land on that one.
        PlazaEventSlot_SetState(slot, RETURN_STEP);
        kind.start(slot, room);
        return 0;
    case RETURN_STEP:
        if (PlazaRoom_IsFading(room) != 0 || !kind.readyToStep(room)) {
            return 0;
        }
        if (own != nullptr && entry != nullptr) {
            // The mask keeps the saved direction within the four values 0 to 3.
            PlazaPeople_ApplyCommand(PlazaRoom_GetPeople(room), own, kGridWalk, entry->direction & 3);
        }
        PlazaEventSlot_SetState(slot, RETURN_WAIT_STEP);
        return 0;
    case RETURN_WAIT_STEP:
        // Spends one call so that the step can begin; testing at once could still find the player
        // standing and end the wait too early.
        PlazaEventSlot_SetState(slot, RETURN_WAIT_STANDING);
        return 0;
    case RETURN_WAIT_STANDING:
        if (!Stands(own)) {
            return 0;
        }
        // The connection watch is off limits until the player stands, as in the first entry, where
        // it follows the delay.
        PlazaRoom_SetConnectionWatch(room, 1);
        PlazaEventSlot_SetState(slot, kind.hasMessage(room) ? RETURN_MESSAGE : RETURN_END);
        return 0;
    case RETURN_MESSAGE:
        kind.message(room);
        PlazaEventSlot_SetState(slot, RETURN_WAIT_MESSAGE);
        return 0;
    case RETURN_WAIT_MESSAGE:
        if (PlazaCalls_IsMessageDone(room) != 0) {
            PlazaCalls_CloseMessage(room);
            PlazaEventSlot_SetState(slot, RETURN_END);
        }
        return 0;
    // Takes RETURN_END and any unknown state alike, so a bad number also gives control back.
    default:
        PlazaPlayer_ReturnControl(room, personSlot);
        return 0;
    }
}

bool WasClosedInSubApp(PlazaRoomWork *room)
{
    LobbySystem *lobby = PlazaRoom_GetLobby(room);
    return lobby != nullptr && LobbySystem_WasClosedInSubApp(lobby) == 1;
}

u32 Attraction(PlazaRoomWork *room)
{
    const PlazaEntryRecord *entry = PlazaRoom_GetEntryRecord(room);
    return entry != nullptr ? entry->attraction : 0;
}

// With the connection lost there is no sub room to leave, so start skips the request and
// readyToStep lets the player go on. Otherwise the step waits until the client reports the room as
// left.
const ReturnKind kFromAttraction = {
    [](PlazaEventSlot *, PlazaRoomWork *room) {
        if (Lobby_IsConnectionLost() == 0) {
            LobbyClient_LeaveSubRoom();
        }
        PlazaCalls_SetVolumeMode(PlazaRoom_GetLobby(room), 0);
    },
    [](PlazaRoomWork *) { return Lobby_IsConnectionLost() != 0 || LobbyClient_IsSubRoomLeft() != 0; },
    WasClosedInSubApp,
    [](PlazaRoomWork *room) {
        PlazaCalls_SetBank651Word(room, Attraction(room), 0);
        PlazaCalls_PrintMessage(room, PLAZA_BANK_672, 21, 0);
    },
};

constexpr PlazaEventRoutine kLinkRelease = { PlazaCalls_LinkReleaseStep, nullptr };

// Its message depends on the sub-application's result being 1, not on WasClosedInSubApp. There is
// no readiness test of its own, as the link release is pushed on the player's slot.
const ReturnKind kFromMinigame = {
    [](PlazaEventSlot *, PlazaRoomWork *room) {
        // The link goes before the player moves.
        PlazaEventSlots_PushRoutine(PlazaRoom_GetEventSlots(room), static_cast<u32>(PlazaRoom_GetOwnSlot(room)),
            &kLinkRelease, nullptr);
        PlazaCalls_SetMusicLock(PlazaRoom_GetLobby(room), 0);
        PlazaCalls_PlayPlazaMusic(PlazaRoom_GetLobby(room));
    },
    [](PlazaRoomWork *) { return true; },
    [](PlazaRoomWork *room) {
        LobbySystem *lobby = PlazaRoom_GetLobby(room);
        return lobby != nullptr && LobbySystem_GetSubAppResult(lobby) == 1;
    },
    [](PlazaRoomWork *room) {
        PlazaCalls_SetBank651Word(room, Attraction(room), 0);
        PlazaCalls_PrintMessage(room, PLAZA_BANK_672, 8, 0);
    },
};

const ReturnKind kFromQuestionnaire = {
    [](PlazaEventSlot *, PlazaRoomWork *room) { PlazaCalls_SetVolumeMode(PlazaRoom_GetLobby(room), 0); },
    [](PlazaRoomWork *) { return true; },
    WasClosedInSubApp,
    [](PlazaRoomWork *room) { PlazaCalls_PrintMessage(room, PLAZA_BANK_673, 91, 0); },
};

} // namespace

// Returns 0 with a cleared template when the list cannot be allocated. On 1 the caller owns the
// list in items and must free it with StringList_Free.
u32 PlazaArrival_InitTypeMenu(PlazaRoomWork *room, ListMenuTemplate *menuTemplate)
{
    *menuTemplate = ListMenuTemplate {};
    StringList *items = StringList_New(PLAZA_TYPE_MENU_ITEMS, PLAZA_ROOM_HEAP);
    if (items == nullptr) {
        return 0;
    }
    for (u32 type = 1; type <= kTypeCount; type++) {
        // The word is set before each message is fetched, so every line gets its own type name.
        // The line of type 5 carries the value 5, which is what ChooseType reads back.
        PlazaCalls_SetTypeNameWord(room, 0, type);
        StringList_AddString(items, PlazaCalls_GetMessage(room, PLAZA_BANK_673, 6), static_cast<intptr_t>(type));
    }
    // The closing line carries 0, the value for no type.
    StringList_AddString(items, PlazaCalls_GetMessage(room, PLAZA_BANK_673, 7), 0);
    menuTemplate->items = items;
    menuTemplate->itemCount = PLAZA_TYPE_MENU_ITEMS;
    menuTemplate->rowsShown = PLAZA_TYPE_MENU_ROWS;
    menuTemplate->itemX = 8;
    menuTemplate->letterColor = 1;
    menuTemplate->backgroundColor = 15;
    menuTemplate->shadowColor = 2;
    menuTemplate->pageMode = LIST_MENU_PAGE_LEFT_RIGHT;
    return 1;
}

const PlazaEventRoutine PlazaArrival_FirstEntry = { FirstEntryRun, nullptr };
const PlazaEventRoutine PlazaArrival_FromAttraction = {
    [](PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot) {
        return ReturnRun(kFromAttraction, slot, room, personSlot);
    },
    nullptr,
};
const PlazaEventRoutine PlazaArrival_FromMinigame = {
    [](PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot) {
        return ReturnRun(kFromMinigame, slot, room, personSlot);
    },
    nullptr,
};
const PlazaEventRoutine PlazaArrival_FromQuestionnaire = {
    [](PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot) {
        return ReturnRun(kFromQuestionnaire, slot, room, personSlot);
    },
    nullptr,
};
