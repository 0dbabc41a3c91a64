/*
 * Runs the ways out of the plaza as state machines on an event slot: the door, the attractions and
 * the questionnaire. Each call handles one state, and the waiting states repeat until a message, a
 * movement or a sub-room entry is finished. Going through requests the room's end, sets an exit
 * code and returns 1; turning back moves the player away and hands control back with a return of
 * 0. Attractions and the questionnaire also note the player's cell in the entry record when they
 * are entered, and hold a work block that must be freed on either path.
 */
#include "game/plaza_lobby/plaza/plaza_exit.h"

#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_camera.h"
#include "game/plaza_lobby/plaza/plaza_control_calls.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/game_log.h"

#include <iterator>

namespace {

constexpr u32 kGridWalk = 2;
constexpr u32 kSoundDoor = 1501;
constexpr u32 kStatusInPlaza = 1;
constexpr u32 kStatusLeaving = 11;
constexpr u32 kStatusQuestionnaire = 13;
constexpr u32 kActivityQuestionnaire = 23;
constexpr u32 kAttractionWaitFrames = 8;

// One attraction, found by an inclusive range of map attributes. Attribute 23 lies in 22 to 25 and
// so gives sub-room 2, activity kind 5, status 7 and guide topic 3.
struct AttractionRow {
    u8 firstAttribute;
    u8 lastAttribute;
    u8 subRoom;
    u8 activityKind;
    u8 status;
    u8 exitCode;
    u8 guideTopic;
    u8 ownSlotOnly; // the news names the own slot only (the footprint boards)
};

// The ranges cover 6 to 29 without gap or overlap, so each attribute has one row. The first row
// also serves as the fallback of the lookup.
const AttractionRow kAttractions[] = {
    { 6, 13, 0, 3, 5, LOBBY_PLAZA_EXIT_FOOTPRINT_A, 5, 1 },
    { 14, 21, 1, 4, 6, LOBBY_PLAZA_EXIT_FOOTPRINT_B, 5, 1 },
    { 22, 25, 2, 5, 7, LOBBY_PLAZA_EXIT_WORLD_CLOCK, 3, 0 },
    { 26, 29, 3, 6, 8, LOBBY_PLAZA_EXIT_NEWS_BOARD, 4, 0 },
};

// Gives a valid row in every case, so callers need no check: an attribute such as 30 is reported
// and answered with the first row.
const AttractionRow &RowOf(u32 attribute)
{
    for (const AttractionRow &row : kAttractions) {
        if (attribute >= row.firstAttribute && attribute <= row.lastAttribute) {
            return row;
        }
    }
    Debug_AssertFailed();
    GameLog_Print(GAME_LOG_GRAPHICS, "plaza exit: attribute %u is no attraction", attribute);
    return kAttractions[0];
}

PlazaPeople *People(PlazaRoomWork *room)
{
    return PlazaRoom_GetPeople(room);
}

PlazaPerson *Own(PlazaRoomWork *room)
{
    return PlazaPeople_GetPlayer(People(room));
}

// A missing person counts as standing, so a state waiting for the end of a step cannot hang
// without one.
bool Stands(PlazaPerson *person)
{
    return person == nullptr || PlazaPerson_GetParam(person, GRID_PARAM_STATUS) == 0;
}

u32 Facing(PlazaPerson *person)
{
    return person != nullptr ? PlazaPerson_GetParam(person, GRID_PARAM_DIRECTION) : u32 { GRID_DIR_DOWN };
}

void SetOwnRoutine(PlazaRoomWork *room, u32 routine)
{
    if (PlazaPerson *own = Own(room)) {
        PlazaPeople_SetRoutine(People(room), own, routine);
    }
}

// Walks the player against the direction faced: facing up, the walk goes down. Without an own
// person nothing happens, and Stands then lets the waiting state pass.
void StepBack(PlazaRoomWork *room)
{
    if (PlazaPerson *own = Own(room)) {
        PlazaPeople_ApplyCommand(People(room), own, kGridWalk, GridDir_Opposite(Facing(own)));
    }
}

void SetStatus(PlazaRoomWork *room, u32 status)
{
    if (LobbySystem *lobby = PlazaRoom_GetLobby(room)) {
        LobbySystem_SetStatus(lobby, status);
    }
}

// The cell in front of the entrance and the step away from it.
void KeepReturn(PlazaRoomWork *room, u16 kind, u16 attraction)
{
    PlazaEntryRecord *entry = PlazaRoom_GetEntryRecord(room);
    PlazaPerson *own = Own(room);
    // Without a record or an own person, the record keeps its earlier contents.
    if (entry == nullptr || own == nullptr) {
        return;
    }
    const u32 position = PlazaPerson_GetDrawPosition(own);
    entry->entryKind = kind;
    // The position packs two pixel values, the column's in the low half and the row's in the high
    // half, with 16 pixels to a cell. 0x00480035 gives 53 / 16 = column 3 and 72 / 16 = row 4.
    entry->column = static_cast<u16>((position & 0xFFFF) / 16);
    entry->row = static_cast<u16>((position >> 16) / 16);
    // The player faces the entrance here, so the opposite direction points away from it.
    entry->direction = static_cast<u16>(GridDir_Opposite(Facing(own)));
    entry->attraction = attraction;
}

// The numbers follow the running order because most steps advance by one. Only the answer jumps,
// to 6 for leaving or 8 for staying.
enum DoorState : s32 {
    DOOR_START = 0,
    DOOR_WAIT_FIRST = 1,
    DOOR_ASK = 2,
    DOOR_WAIT_ASK = 3,
    DOOR_OPEN_YES_NO = 4,
    DOOR_ANSWER = 5,
    DOOR_LEAVE = 6,
    DOOR_WAIT_LEAVE = 7,
    DOOR_STAY = 8,
    DOOR_WAIT_STAY = 9,
};

// Returns 1 only on the leaving branch. The staying branch ends through ReturnControl, which sets
// the player control into this slot; a return of 1 would pop that again.
s32 DoorRun(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    PlazaPerson *own = Own(room);
    switch (PlazaEventSlot_GetState(slot)) {
    case DOOR_START:
        // Takes the person off its key routine for the whole conversation; ReturnControl puts it
        // back if the player stays.
        SetOwnRoutine(room, PLAZA_ROUTINE_NONE);
        SetStatus(room, kStatusLeaving);
        Sound_PlayEffect(kSoundDoor);
        PlazaCalls_PrintMessage(room, PLAZA_BANK_673, 65, 0);
        PlazaEventSlot_NextState(slot);
        return 0;
    case DOOR_WAIT_FIRST:
    // Both waits advance by one: state 1 goes on to the question, state 3 to the yes/no choice.
    case DOOR_WAIT_ASK:
        if (PlazaCalls_IsMessageDone(room) != 0) {
            PlazaEventSlot_NextState(slot);
        }
        return 0;
    case DOOR_ASK:
        PlazaCalls_PrintMessage(room, PLAZA_BANK_695, 25, 0);
        PlazaEventSlot_NextState(slot);
        return 0;
    case DOOR_OPEN_YES_NO:
        PlazaCalls_OpenYesNo(room, 1);
        PlazaEventSlot_NextState(slot);
        return 0;
    case DOOR_ANSWER: {
        const u32 answer = PlazaCalls_ProcessYesNo(room);
        // 2 means the choice is still open, so the state repeats. After that, 0 leaves and any
        // other answer stays.
        if (answer == 2) {
            return 0;
        }
        PlazaCalls_CloseYesNo(room);
        PlazaCalls_CloseMessage(room);
        PlazaEventSlot_SetState(slot, answer == 0 ? DOOR_LEAVE : DOOR_STAY);
        return 0;
    }
    case DOOR_LEAVE:
        // The camera is released before the walk starts, so it does not follow the player out.
        PlazaRoom_SetConnectionWatch(room, 0);
        PlazaCamera_StopFollow(PlazaRoom_GetCamera(room));
        SetOwnRoutine(room, PLAZA_ROUTINE_LEAVE_UP);
        PlazaEventSlot_NextState(slot);
        return 0;
    case DOOR_WAIT_LEAVE:
        // Routine state 1 marks the walk as finished. Without an own person there is nothing to
        // wait for, and the room ends at once.
        if (own != nullptr && PlazaPerson_GetRoutineState(own) != 1) {
            return 0;
        }
        PlazaRoom_RequestEnd(room);
        PlazaRoom_SetExitCode(room, LOBBY_PLAZA_EXIT_LEAVE);
        SetStatus(room, kStatusLeaving);
        return 1;
    case DOOR_STAY:
        if (own != nullptr) {
            PlazaPeople_ApplyCommand(People(room), own, kGridWalk, GRID_DIR_UP);
        }
        // Takes back the leaving status that the first state had set.
        SetStatus(room, kStatusInPlaza);
        PlazaEventSlot_NextState(slot);
        return 0;
    default:
        // State 9 comes here and repeats until the step is over, so control does not return in the
        // middle of a walk.
        if (Stands(own)) {
            PlazaPlayer_ReturnControl(room, personSlot);
        }
        return 0;
    }
}

// There are two ways back, spinning in 3 and 4 or stepping in 5 and 6, which meet in the pause at
// 7. The waits have to name that state: advancing by one from 4 would start the step back as well.
enum AttractionState : s32 {
    ATTRACTION_START = 0,
    ATTRACTION_WAIT_ENTRY = 1,
    ATTRACTION_ENTER = 2,
    ATTRACTION_SPIN_BACK = 3,
    ATTRACTION_WAIT_SPIN = 4,
    ATTRACTION_STEP_BACK = 5,
    ATTRACTION_WAIT_STEP = 6,
    ATTRACTION_PAUSE = 7,
    ATTRACTION_WAIT_MESSAGE = 8,
};

// Lives from the first state to the end of the routine. The bank and entry are chosen at the
// refusal but printed only after the player has moved back and the counter has run out.
struct AttractionWork {
    u16 counter;
    u16 entry;
    u16 bank;
    u32 activityKind;
};

// Only records the message and picks the way back; the printing is left to the pause state.
void Refuse(PlazaEventSlot *slot, AttractionWork *work, u32 bank, u32 entry, s32 next)
{
    work->bank = static_cast<u16>(bank);
    work->entry = static_cast<u16>(entry);
    PlazaEventSlot_SetState(slot, next);
}

void AttractionStart(PlazaEventSlot *slot, PlazaRoomWork *room, const AttractionRow &row, AttractionWork *work)
{
    work->activityKind = row.activityKind;
    // The default outcome comes first, and the branches below override its message and state. A
    // missing or closing lobby returns early and keeps it.
    Refuse(slot, work, PLAZA_BANK_672, 22, ATTRACTION_STEP_BACK);
    LobbySystem *lobby = PlazaRoom_GetLobby(room);
    if (lobby == nullptr || LobbySystem_IsClosing(lobby) != 0) {
        return;
    }
    // A pending notice is checked before the entry, so no request goes out when it applies.
    // Otherwise the request is sent only if the sub-room can be entered, and success here means
    // just that it went out: the result is polled in state 1.
    if (LobbySystem_TakeServiceNotice(lobby) == 1) {
        Refuse(slot, work, PLAZA_BANK_673, 72, ATTRACTION_STEP_BACK);
    } else if (LobbyClient_CanEnterSubRoom(row.subRoom) != 0 && LobbyClient_EnterSubRoom(row.subRoom) != 0) {
        PlazaEventSlot_SetState(slot, ATTRACTION_WAIT_ENTRY);
    } else {
        // Full, or the request did not go out: turned back all the same.
        Refuse(slot, work, PLAZA_BANK_672, 20, ATTRACTION_SPIN_BACK);
    }
}

void AnnounceVisit(PlazaRoomWork *room, const AttractionRow &row)
{
    LobbySystem *lobby = PlazaRoom_GetLobby(room);
    // Unused places stay 0 in the news.
    u8 slots[4] = {};
    s32 users[LOBBY_MINIGAME_MEMBERS] = {};
    LobbyUserList list { 0, LOBBY_MINIGAME_MEMBERS, users };
    LobbySystem_GetSubRoomUsers(lobby, &list);
    if (row.ownSlotOnly != 0) {
        slots[0] = static_cast<u8>(PlazaRoom_GetOwnSlot(room));
    } else {
        // Packs the valid slots to the front: users in slots 5, -1, 2 and -1 give 5, 2, 0, 0.
        u32 kept = 0;
        for (u32 user = 0; user < 4; user++) {
            const s32 slot = LobbySystem_GetSubRoomSlot(lobby, user);
            if (slot >= 0 && slot < static_cast<s32>(PLAZA_PLAYER_SLOT_COUNT)) {
                slots[kept++] = static_cast<u8>(slot);
            }
        }
    }
    // The count comes from the user list, not from the slots kept above, and a negative one is
    // sent as 0.
    const u32 count = list.count > 0 ? static_cast<u32>(list.count) : 0;
    PlazaCalls_SendActivityNews(lobby, row.activityKind, count, slots, 0);
}

void Enter(PlazaEventSlot *slot, PlazaRoomWork *room, const AttractionRow &row)
{
    LobbySystem *lobby = PlazaRoom_GetLobby(room);
    PlazaRoom_RequestEnd(room);
    PlazaRoom_SetExitCode(room, row.exitCode);
    SetStatus(room, row.status);
    if (lobby != nullptr) {
        LobbySystem_JournalMinigame(lobby, row.activityKind);
        LobbySystem_SetGuideDone(lobby, row.guideTopic);
    }
    KeepReturn(room, 1, row.activityKind);
    // The caller returns 1 next, and the pop reports a routine that still holds its work.
    PlazaEventSlot_FreeWork(slot);
}

// The spin-slide away from the entrance by the way the player faces.
u32 SpinAwayRoutine(u32 direction)
{
    // Indexed by direction in the order up, down, left, right, so each entry slides the opposite
    // way. The mask keeps the index within the four entries.
    static constexpr u8 kRoutines[] = { PLAZA_ROUTINE_SLIDE_DOWN, PLAZA_ROUTINE_SLIDE_UP, PLAZA_ROUTINE_SLIDE_RIGHT,
        PLAZA_ROUTINE_SLIDE_LEFT };
    return kRoutines[direction & 3];
}

s32 AttractionRun(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    // Looked up again on each call, so the room's last event attribute must stay the same until
    // the routine ends.
    const AttractionRow &row = RowOf(PlazaRoom_GetLastEventAttribute(room));
    auto *work = static_cast<AttractionWork *>(PlazaEventSlot_GetWork(slot));
    const s32 state = PlazaEventSlot_GetState(slot);
    // The first state allocates the block and later ones fetch it. If there is none, the player
    // gets control back at once instead of being stuck in front of the entrance.
    if (state == ATTRACTION_START) {
        work = static_cast<AttractionWork *>(PlazaEventSlot_AllocWork(slot, sizeof(AttractionWork)));
    }
    if (work == nullptr) {
        PlazaPlayer_ReturnControl(room, personSlot);
        return 0;
    }
    PlazaPerson *own = Own(room);
    switch (state) {
    case ATTRACTION_START:
        AttractionStart(slot, room, row, work);
        return 0;
    case ATTRACTION_WAIT_ENTRY: {
        const u32 result = LobbyClient_GetSubRoomEnterResult();
        // Any other result leaves the state as it is, and the next call asks again. The visit is
        // announced once, because the state moves on in the same call.
        if (result == LOBBY_SUBROOM_REFUSED) {
            Refuse(slot, work, PLAZA_BANK_672, 20, ATTRACTION_SPIN_BACK);
        } else if (result == LOBBY_SUBROOM_ENTERED) {
            AnnounceVisit(room, row);
            PlazaEventSlot_SetState(slot, ATTRACTION_ENTER);
        }
        return 0;
    }
    case ATTRACTION_ENTER:
        Enter(slot, room, row);
        return 1;
    case ATTRACTION_SPIN_BACK:
        SetOwnRoutine(room, SpinAwayRoutine(Facing(own)));
        PlazaEventSlot_NextState(slot);
        return 0;
    case ATTRACTION_WAIT_SPIN:
        if (own == nullptr || PlazaPerson_GetRoutineState(own) == 1) {
            work->counter = kAttractionWaitFrames;
            PlazaEventSlot_SetState(slot, ATTRACTION_PAUSE);
        }
        return 0;
    case ATTRACTION_STEP_BACK:
        StepBack(room);
        PlazaEventSlot_NextState(slot);
        return 0;
    case ATTRACTION_WAIT_STEP:
        if (Stands(own)) {
            work->counter = kAttractionWaitFrames;
            PlazaEventSlot_SetState(slot, ATTRACTION_PAUSE);
        }
        return 0;
    case ATTRACTION_PAUSE:
        // Starting from 8, seven calls return here and the eighth prints the message. A counter of
        // 0 would print at once.
        if (work->counter > 0 && --work->counter > 0) {
            return 0;
        }
        PlazaCalls_SetBank651Word(room, work->activityKind, 0);
        PlazaCalls_PrintMessage(room, work->bank, work->entry, 0);
        PlazaEventSlot_NextState(slot);
        return 0;
    default:
        if (PlazaCalls_IsMessageDone(room) == 0) {
            return 0;
        }
        // Freed before control returns, because setting a routine while work is held is reported.
        // The 0 below keeps the player control that has just been set.
        PlazaEventSlot_FreeWork(slot);
        SetOwnRoutine(room, PLAZA_ROUTINE_PLAYER_KEYS);
        PlazaCalls_CloseMessage(room);
        PlazaPlayer_ReturnControl(room, personSlot);
        return 0;
    }
}

// Entering is state 1 alone; turning back runs through 2 to 6 in order, one step at a time.
enum QuestionnaireState : s32 {
    QUESTION_START = 0,
    QUESTION_ENTER = 1,
    QUESTION_STEP_BACK = 2,
    QUESTION_WAIT_STEP = 3,
    QUESTION_MESSAGE = 4,
    QUESTION_WAIT_MESSAGE = 5,
    QUESTION_END = 6,
};

// Only one field is used per visit: the message entry when turned back, or the exit code when
// entering. The other keeps the 0 from the allocation.
struct QuestionnaireWork {
    u16 entry;
    u16 exitCode;
};

// The order of the checks decides the outcome. Settled lights come before the answered mark, so a
// player who has already answered still gets to the results then, and is turned back with entry 98
// only before that.
void QuestionnaireStart(PlazaEventSlot *slot, PlazaRoomWork *room, QuestionnaireWork *work)
{
    SetStatus(room, kStatusQuestionnaire);
    LobbySystem *lobby = PlazaRoom_GetLobby(room);
    if (lobby == nullptr || LobbySystem_IsClosing(lobby) != 0) {
        work->entry = 122;
        PlazaEventSlot_SetState(slot, QUESTION_STEP_BACK);
    } else if (LobbySystem_IsLightsSettled(lobby) == 1) {
        work->exitCode = LOBBY_PLAZA_EXIT_QUESTION_RESULTS;
        PlazaEventSlot_SetState(slot, QUESTION_ENTER);
    } else if (LobbySystem_GetAnsweredMark(lobby) == 1) {
        work->entry = 98;
        PlazaEventSlot_SetState(slot, QUESTION_STEP_BACK);
    } else {
        work->exitCode = LOBBY_PLAZA_EXIT_QUESTION_ANSWER;
        PlazaEventSlot_SetState(slot, QUESTION_ENTER);
    }
}

s32 QuestionnaireRun(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    auto *work = static_cast<QuestionnaireWork *>(PlazaEventSlot_GetWork(slot));
    const s32 state = PlazaEventSlot_GetState(slot);
    if (state == QUESTION_START) {
        work = static_cast<QuestionnaireWork *>(PlazaEventSlot_AllocWork(slot, sizeof(QuestionnaireWork)));
    }
    // Without a block no state can run, so control goes back immediately.
    if (work == nullptr) {
        PlazaPlayer_ReturnControl(room, personSlot);
        return 0;
    }
    LobbySystem *lobby = PlazaRoom_GetLobby(room);
    switch (state) {
    case QUESTION_START:
        QuestionnaireStart(slot, room, work);
        return 0;
    case QUESTION_ENTER:
        // The visited mark is set for the results only, not for answering. The lobby is used
        // without a check because the first state enters here only when there is one.
        if (work->exitCode == LOBBY_PLAZA_EXIT_QUESTION_RESULTS) {
            LobbySystem_SetVisitedMark(lobby);
        }
        PlazaRoom_RequestEnd(room);
        PlazaRoom_SetExitCode(room, work->exitCode);
        LobbySystem_LogActivity(lobby, kActivityQuestionnaire, -1);
        // Entry kind 3 carries no attraction, hence the 0, whereas the attractions store kind 1
        // with their activity kind.
        KeepReturn(room, 3, 0);
        PlazaEventSlot_FreeWork(slot);
        return 1;
    case QUESTION_STEP_BACK:
        StepBack(room);
        PlazaEventSlot_NextState(slot);
        return 0;
    case QUESTION_WAIT_STEP:
        if (Stands(Own(room))) {
            PlazaEventSlot_NextState(slot);
        }
        return 0;
    case QUESTION_MESSAGE:
        PlazaCalls_PrintMessage(room, PLAZA_BANK_673, work->entry, 0);
        PlazaEventSlot_NextState(slot);
        return 0;
    case QUESTION_WAIT_MESSAGE:
        if (PlazaCalls_IsMessageDone(room) != 0) {
            PlazaCalls_CloseMessage(room);
            PlazaEventSlot_NextState(slot);
        }
        return 0;
    default:
        // State 6 undoes what the first state did: it frees the work and then replaces the
        // questionnaire status. ReturnControl comes last because it puts another routine into the
        // slot.
        PlazaEventSlot_FreeWork(slot);
        SetStatus(room, kStatusInPlaza);
        PlazaPlayer_ReturnControl(room, personSlot);
        return 0;
    }
}

} // namespace

// All three routines fill phase 0 only, so they advance at most one state per frame and the second
// pass skips them.
const PlazaEventRoutine PlazaExit_Door = { DoorRun, nullptr };
const PlazaEventRoutine PlazaExit_Attraction = { AttractionRun, nullptr };
const PlazaEventRoutine PlazaExit_Questionnaire = { QuestionnaireRun, nullptr };

// This and the two lookups below share RowOf, so an attribute outside 6 to 29 is reported and
// yields the first row's value: sub-room 0 here.
u32 PlazaAttraction_SubRoomOf(u32 attribute)
{
    return RowOf(attribute).subRoom;
}

u32 PlazaAttraction_ExitCodeOf(u32 attribute)
{
    return RowOf(attribute).exitCode;
}

u32 PlazaAttraction_StatusOf(u32 attribute)
{
    return RowOf(attribute).status;
}
