// The asking side of a talk: the partner's person stands in front of the
// own one and is frozen (routine, animation, event slot) until the end.
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_control_calls.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_lower_screen.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/plaza/plaza_talk_internal.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_talk.h"
#include "game/sound/sound.h"

namespace {

constexpr u32 kSoundTalk = 1508;
constexpr u32 kSoundItem = 1448;

// The numbers index kStates, so a new state needs its entry at the same place in the table. The
// usual path is request, wait for the reply, both hellos, then the choice menu, to which ASK_AGAIN
// returns after an exchange. The two wait states have null entries in kStates; their numbers reach
// PlazaTalk_Run through kSide.
enum RequesterState : s32 {
    ASK_START = 0,
    ASK_REQUEST = 1,
    ASK_WAIT_ANSWER = 2,
    ASK_HELLO_OWN = 3,
    ASK_HELLO_PARTNER = 4,
    ASK_WAIT_GREETED = 5,
    ASK_DAY_PART = 6,
    ASK_FIRST_TALK = 7,
    ASK_BY_NAME = 8,
    ASK_WHAT_NOW = 9,
    ASK_AGAIN = 10,
    ASK_OPEN_CHOICE = 11,
    ASK_CHOOSE = 12,
    ASK_COMPARE = 13,
    ASK_OPEN_TAKE = 14,
    ASK_CHOOSE_TAKE = 15,
    ASK_TAKE = 16,
    ASK_TAKEN_SOUND = 17,
    ASK_WAIT_ITEMS = 18,
    ASK_SEND_QUESTION = 19,
    ASK_OPEN_TOPICS = 20,
    ASK_CHOOSE_TOPIC = 21,
    ASK_QUESTION = 22,
    ASK_OPEN_ANSWERS = 23,
    ASK_CHOOSE_ANSWER = 24,
    ASK_OWN_ANSWER = 25,
    ASK_TOPIC_NOTE = 26,
    ASK_WAIT_SENT = 27,
    ASK_WAIT_PARTNER_ANSWER = 28,
    ASK_PARTNER_ANSWER = 29,
    ASK_SAME_ANSWER = 30,
    ASK_OTHER_ANSWER = 31,
    ASK_BROKEN = 32,
    ASK_ENDED = 33,
    ASK_NOT_STARTED = 34,
    ASK_BAD_VALUE = 35,
    ASK_FRAME_WAIT = 36,
    ASK_MESSAGE_WAIT = 37,
    ASK_END = 38,
    ASK_STATE_COUNT = 39,
};

void Go(PlazaTalk &t, s32 state)
{
    PlazaEventSlot_SetState(t.slot, state);
}

u32 State(PlazaTalk &t)
{
    return LobbySystem_GetTalkState(t.lobby);
}

const LobbyProfile *Partner(PlazaTalk &t)
{
    return LobbySystem_GetProfile(t.lobby, t.work->partner);
}

// Finds the person ahead of the own player, freezes it and prepares the talk. Nothing goes to the
// partner yet: the request is made in the next state. If the work block can't be allocated, the
// state stays ASK_START.
s32 Start(PlazaTalk &t)
{
    t.work = static_cast<PlazaTalkWork *>(PlazaEventSlot_AllocWork(t.slot, sizeof(PlazaTalkWork)));
    if (t.work == nullptr) {
        return 0;
    }
    *t.work = PlazaTalkWork {};
    PlazaPeople *people = PlazaRoom_GetPeople(t.room);
    PlazaPerson *own = PlazaPeople_GetPlayer(people);
    PlazaPerson *person = own != nullptr ? PlazaPeople_GetPersonAhead(people, own) : nullptr;
    // The person's id doubles as its lobby slot and later selects a profile and an event slot, so
    // it must be below LOBBY_SLOTS. With nobody suitable ahead, the routine goes to ASK_END
    // without a message, and partnerPerson is still null, so End has nothing to unfreeze.
    if (person == nullptr || PlazaPerson_GetParam(person, GRID_PARAM_ID) >= LOBBY_SLOTS) {
        t.work->valid = 0;
        Go(t, ASK_END);
        return 0;
    }
    LobbySystem_ResetTalk(t.lobby);
    const u32 partner = PlazaPerson_GetParam(person, GRID_PARAM_ID);
    // The result is only acted on below. The person is frozen and the status set even when it is
    // 0, since ASK_NOT_STARTED also leads through End, which undoes both.
    const u32 begun = PlazaTalk_Begin(t.work, t.lobby, t.ownSlot, partner);
    t.work->partnerPerson = person;
    PlazaPerson_SetAnimMode(person, 0);
    PlazaPerson_ShowDirectionPose(person, GridDir_Opposite(PlazaPerson_GetParam(own, GRID_PARAM_DIRECTION)));
    PlazaEventSlots_SetEnabled(PlazaRoom_GetEventSlots(t.room), partner, 0);
    Sound_PlayEffect(kSoundTalk);
    PlazaTalk_SetStatus(t, LOBBY_STATUS_TALKING);
    if (begun != 0) {
        PlazaRoom_ShowProfilePage(t.room, partner, 0);
        Go(t, ASK_REQUEST);
    } else {
        Go(t, ASK_NOT_STARTED);
    }
    return 0;
}

s32 Request(PlazaTalk &t)
{
    Go(t, LobbySystem_RequestTalk(t.lobby, t.work->partner) != 0 ? ASK_WAIT_ANSWER : ASK_NOT_STARTED);
    return 0;
}

// Polls the talk state after the request: 0 means no talk came about (message 42), 1 is still
// pending, and 2 is the asker's turn, so the partner has accepted. Any other value breaks the
// talk.
s32 WaitAnswer(PlazaTalk &t)
{
    switch (State(t)) {
    case 0:
        Go(t, ASK_NOT_STARTED);
        break;
    case 1:
        break;
    case 2:
        LobbySystem_MarkTalkedWith(t.lobby, t.work->partner);
        Go(t, ASK_HELLO_OWN);
        break;
    default:
        Go(t, ASK_BROKEN);
        break;
    }
    return 0;
}

s32 HelloPartner(PlazaTalk &t)
{
    PlazaTalk_SayHello(t, t.work->partnerDayPart, Partner(t), LobbySystem_GetOwnProfile(t.lobby));
    PlazaTalk_WaitMessage(t, ASK_WAIT_GREETED);
    // The turn is passed while the hello is still on screen, so the partner can go on meanwhile.
    // WaitGreeted picks it up again once the responder has sent the same value back.
    LobbySystem_SendTalkTurn(t.lobby, PLAZA_TURN_GREETED);
    return 0;
}

s32 WaitGreeted(PlazaTalk &t)
{
    // When this is false, nothing more may be done here: PlazaTalk_IsOwnTurn has either shown the
    // wait or already moved the routine to the broken state, which another Go would overwrite.
    if (PlazaTalk_IsOwnTurn(t)) {
        Go(t, LobbySystem_IsFirstTalk(t.lobby) != 0 ? ASK_DAY_PART : ASK_BY_NAME);
    }
    return 0;
}

// Handles the main menu, entries 515 to 517. A result of -1 matches no branch and keeps the state
// for the next frame. Ending here brings the talk state to an end instead of sending a turn; the
// responder's WaitChoice takes talk state 0 as the normal end.
s32 Choose(PlazaTalk &t)
{
    const s32 choice = PlazaTalk_ProcessMenu(t);
    if (choice == 2) {
        LobbySystem_EndTalk(t.lobby);
        Go(t, ASK_ENDED);
    } else if (choice == 1) {
        Go(t, ASK_SEND_QUESTION);
        LobbySystem_SendPairNews(t.lobby, t.ownSlot, t.work->partner);
    } else if (choice == 0) {
        Go(t, ASK_COMPARE);
    }
    return 0;
}

// Equal items leave nothing to take, so the turn goes out at once and WaitItems later ends the
// talk. With different items no turn is sent yet: the partner keeps waiting until the player has
// decided. sameItems is written on both paths because one talk can compare more than once.
s32 Compare(PlazaTalk &t)
{
    if (PlazaTalk_ItemOf(t, 1) == PlazaTalk_ItemOf(t, 0)) {
        t.work->sameItems = 1;
        PlazaTalk_SetItemWord(t, 1, 0);
        PlazaTalk_SayThen(t, 507, ASK_WAIT_ITEMS);
        LobbySystem_SendTalkTurn(t.lobby, PLAZA_TURN_SAME_ITEMS);
        return 0;
    }
    t.work->sameItems = 0;
    PlazaTalk_SetItemWord(t, 1, 1);
    PlazaTalk_SetItemWord(t, 2, 0);
    PlazaTalk_SayThen(t, 508, ASK_OPEN_TAKE);
    return 0;
}

// Taking passes the turn to the partner. Declining sends nothing, so the turn stays here and the
// routine can go straight back to the choice menu.
s32 ChooseTake(PlazaTalk &t)
{
    const s32 choice = PlazaTalk_ProcessMenu(t);
    if (choice == 0) {
        LobbySystem_SendTalkTurn(t.lobby, PLAZA_TURN_TAKE_ITEM);
        Go(t, ASK_TAKE);
        LobbySystem_JournalTalkB(t.lobby, t.work->partner);
        LobbySystem_SendPairValueNews(t.lobby, t.ownSlot, t.work->partner, PlazaTalk_ItemOf(t, 0));
    } else if (choice == 1) {
        Go(t, ASK_AGAIN);
    }
    return 0;
}

s32 Take(PlazaTalk &t)
{
    PlazaTalk_SetItemWord(t, 1, 0);
    PlazaTalk_SayThen(t, 510, ASK_TAKEN_SOUND);
    LobbySystem_SetItem(t.lobby, PlazaTalk_ItemOf(t, 0));
    return 0;
}

// Reached both after taking an item and after finding equal ones. The responder answers either
// with PLAZA_TURN_ITEMS_DONE; its value isn't looked at here, only that the turn is back.
s32 WaitItems(PlazaTalk &t)
{
    if (PlazaTalk_IsOwnTurn(t)) {
        PlazaTalk_NoteActivity(t);
        Go(t, t.work->sameItems != 0 ? ASK_ENDED : ASK_AGAIN);
    }
    return 0;
}

s32 ChooseTopic(PlazaTalk &t)
{
    const s32 topic = PlazaTalk_ProcessMenu(t);
    if (topic >= 0) {
        // The remainder keeps the topic in 0-29, so the question's entry, 477 + topic, stays
        // within 477-506.
        t.work->topic = static_cast<u8>(topic % PLAZA_TALK_TOPICS);
        Go(t, ASK_QUESTION);
    }
    return 0;
}

s32 ChooseAnswer(PlazaTalk &t)
{
    const s32 choice = PlazaTalk_ProcessMenu(t);
    if (choice >= 0) {
        // An answer number holds topic and choice together: topic 7, choice 2 gives 7 * 4 + 2 =
        // 30. The largest, topic 29 with choice 3, is 119, which fits the byte and becomes 125,
        // the last valid turn value.
        t.work->answer = static_cast<u8>(t.work->topic * 4 + (choice & 3));
        Go(t, ASK_OWN_ANSWER);
    }
    return 0;
}

s32 OwnAnswer(PlazaTalk &t)
{
    // The answer is armed for talk state 2 and not sent directly, because ASK_SEND_QUESTION gave
    // the turn away and the partner may not have accepted the question yet. Answer 30 is armed as
    // turn value 36 and shown with entry 387.
    PlazaTalk_ArmAnswer(t, t.work->answer + PLAZA_TURN_ANSWER_FIRST, 2);
    PlazaTalk_SayThen(t, 357 + t.work->answer, ASK_TOPIC_NOTE);
    return 0;
}

// Waits until the armed answer has been dealt with, then checks the talk state recorded for it.
// Only 2, the asker's turn, goes on; anything else is a broken talk. The wait icon is hidden just
// on that failing path, since the next state goes on waiting for the partner.
s32 WaitSent(PlazaTalk &t)
{
    if (PlazaTalk_IsAnswerDone(t) == 0) {
        PlazaTalk_WaitPartner(t);
        return 0;
    }
    if (PlazaTalk_GetRecordedState(t) == 2) {
        Go(t, ASK_WAIT_PARTNER_ANSWER);
    } else {
        PlazaTalk_HideWaitIcon(t);
        Go(t, ASK_BROKEN);
    }
    return 0;
}

s32 WaitPartnerAnswer(PlazaTalk &t)
{
    if (PlazaTalk_IsOwnTurn(t)) {
        PlazaTalk_NoteActivity(t);
        Go(t, ASK_PARTNER_ANSWER);
    }
    return 0;
}

s32 PartnerAnswer(PlazaTalk &t)
{
    const u32 value = LobbySystem_GetTalkValue(t.lobby);
    // PLAZA_TALK_NO_ANSWER, 126, also lands here, so a partner who declines to answer ends the
    // talk on this side with message 356.
    if (value < PLAZA_TURN_ANSWER_FIRST || value > PLAZA_TURN_ANSWER_LAST) {
        Go(t, ASK_BAD_VALUE);
        return 0;
    }
    // Undoes the offset: value 36 is answer 30, shown with entry 266. As the number includes the
    // topic, the two answers are equal only if topic and choice both match.
    const u32 theirs = value - PLAZA_TURN_ANSWER_FIRST;
    PlazaTalk_SayThen(t, 236 + theirs, theirs == t.work->answer ? ASK_SAME_ANSWER : ASK_OTHER_ANSWER);
    return 0;
}

// Common exit of finished, broken and never started talks. The activity is logged before the talk
// is reset, and the work block is freed last because the partner's person and slot are read from
// it. Returning 1 ends the routine.
s32 End(PlazaTalk &t)
{
    PlazaTalk_LogActivity(t);
    LobbySystem_ResetTalk(t.lobby);
    PlazaCalls_CloseMessage(t.room);
    PlazaTalk_HideWaitIcon(t);
    PlazaTalk_SetStatus(t, LOBBY_STATUS_FREE);
    PlazaTalk_GiveKeys(t);
    // Null only when Start found no partner. In that case no profile page was opened either, so
    // the item page needn't be brought back.
    if (PlazaPerson *person = t.work->partnerPerson) {
        PlazaPerson_SetAnimMode(person, 1);
        PlazaEventSlots_SetEnabled(PlazaRoom_GetEventSlots(t.room), t.work->partner, 1);
        // Frozen by the A press; it wanders again unless a routine of its
        // own took it meanwhile.
        if (PlazaPerson_GetRoutine(person) == PLAZA_ROUTINE_NONE) {
            PlazaPeople_SetRoutine(PlazaRoom_GetPeople(t.room), person, PLAZA_ROUTINE_WANDER);
        }
        PlazaRoom_ShowItemPage(t.room);
    }
    PlazaTalk_CloseMenu(t);
    PlazaEventSlot_FreeWork(t.slot);
    return 1;
}

// One handler per RequesterState, in the same order. The short lambdas use the comma operator to
// make their calls and then return 0, which keeps the routine running. Answer menus begin at entry
// topic * 4 + 115, so topic 7 offers entries 143 to 146.
const PlazaTalkHandler kStates[ASK_STATE_COUNT] = {
    Start,
    Request,
    WaitAnswer,
    [](PlazaTalk &t) { return PlazaTalk_SayOwnHelloThen(t, ASK_HELLO_PARTNER), 0; },
    HelloPartner,
    WaitGreeted,
    [](PlazaTalk &t) { return PlazaTalk_SayDayPartThen(t, ASK_FIRST_TALK), 0; },
    [](PlazaTalk &t) { return PlazaTalk_SayThen(t, 40, ASK_WHAT_NOW), 0; },
    [](PlazaTalk &t) { return PlazaTalk_GreetByNameThen(t, ASK_WHAT_NOW), 0; },
    [](PlazaTalk &t) { return PlazaTalk_SayThen(t, 46, ASK_OPEN_CHOICE), 0; },
    [](PlazaTalk &t) { return PlazaTalk_SayThen(t, 54, ASK_OPEN_CHOICE), 0; },
    [](PlazaTalk &t) { return PlazaTalk_OpenMenu(t, 3, 515, 0), Go(t, ASK_CHOOSE), 0; },
    Choose,
    Compare,
    [](PlazaTalk &t) { return PlazaTalk_OpenMenu(t, 2, 518, 1), Go(t, ASK_CHOOSE_TAKE), 0; },
    ChooseTake,
    Take,
    [](PlazaTalk &t) { return Sound_PlayEffect(kSoundItem), Go(t, ASK_WAIT_ITEMS), 0; },
    WaitItems,
    [](PlazaTalk &t) { return LobbySystem_SendTalkTurn(t.lobby, PLAZA_TURN_ASK), Go(t, ASK_OPEN_TOPICS), 0; },
    [](PlazaTalk &t) { return PlazaTalk_OpenRandomMenu(t), Go(t, ASK_CHOOSE_TOPIC), 0; },
    ChooseTopic,
    [](PlazaTalk &t) { return PlazaTalk_SayThen(t, 477 + t.work->topic, ASK_OPEN_ANSWERS), 0; },
    [](PlazaTalk &t) { return PlazaTalk_OpenMenu(t, 4, t.work->topic * 4u + 115, 0), Go(t, ASK_CHOOSE_ANSWER), 0; },
    ChooseAnswer,
    OwnAnswer,
    [](PlazaTalk &t) { return PlazaTalk_SayThen(t, 85 + t.work->topic, ASK_WAIT_SENT), 0; },
    WaitSent,
    WaitPartnerAnswer,
    PartnerAnswer,
    [](PlazaTalk &t) { return PlazaTalk_SayThen(t, 51, ASK_AGAIN), 0; },
    [](PlazaTalk &t) { return PlazaTalk_SayThen(t, 50, ASK_AGAIN), 0; },
    [](PlazaTalk &t) { return PlazaTalk_BreakOff(t, ASK_END), 0; },
    [](PlazaTalk &t) { return PlazaTalk_Finish(t, 43, ASK_END), 0; },
    [](PlazaTalk &t) { return PlazaTalk_Finish(t, 42, ASK_END), 0; },
    [](PlazaTalk &t) { return PlazaTalk_Finish(t, 356, ASK_END), 0; },
    nullptr,
    nullptr,
    End,
};

// Talk state 2 is the asker's turn, 3 the partner's.
const PlazaTalkSide kSide = { kStates, ASK_STATE_COUNT, ASK_BROKEN, ASK_FRAME_WAIT, ASK_MESSAGE_WAIT, 2, 3 };

s32 RequesterStep(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    return PlazaTalk_Run(kSide, slot, room, personSlot);
}

} // namespace

const PlazaEventRoutine PlazaTalk_Requester = { RequesterStep, nullptr };
