// The asked side of a talk: the own person stands while the visitor
// routines place the partner's person beside it.
#include "game/plaza_lobby/plaza/plaza_control_calls.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_lower_screen.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/plaza/plaza_talk_internal.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_talk.h"
#include "game/sound/sound.h"

namespace {

constexpr u32 kSoundTalk = 1508;
constexpr u32 kSoundItem = 1448;

// The numbers index kStates, so both must change together. After the greetings the routine rests
// in ANSWER_WAIT_CHOICE, and the requester's turn value picks the branch: give the item, same
// items, or a question. Giving and answering return there through ANSWER_AGAIN; same items, a
// declined answer or the requester's farewell lead to ANSWER_ENDED.
enum ResponderState : s32 {
    ANSWER_START = 0,
    ANSWER_WAIT_PLACED = 1,
    ANSWER_HELLO_OWN = 2,
    ANSWER_WAIT_GREETED = 3,
    ANSWER_DAY_PART = 4,
    ANSWER_FIRST_TALK = 5,
    ANSWER_BY_NAME = 6,
    ANSWER_WHAT_NOW = 7,
    ANSWER_AGAIN = 8,
    ANSWER_WAIT_CHOICE = 9,
    ANSWER_GIVE_1 = 10,
    ANSWER_GIVE_2 = 11,
    ANSWER_GIVE_3 = 12,
    ANSWER_GIVEN = 13,
    ANSWER_SAME_ITEMS = 14,
    ANSWER_ASKED = 15,
    ANSWER_WAIT_ANSWER = 16,
    ANSWER_PARTNER_ANSWER = 17,
    ANSWER_TOPIC_NOTE = 18,
    ANSWER_THEIR_ANSWER = 19,
    ANSWER_QUESTION = 20,
    ANSWER_OPEN_ANSWERS = 21,
    ANSWER_CHOOSE = 22,
    ANSWER_OWN_ANSWER = 23,
    ANSWER_SAME = 24,
    ANSWER_AFTER = 25,
    ANSWER_BROKEN = 26,
    ANSWER_ENDED = 27,
    ANSWER_NO_ANSWER = 28,
    ANSWER_FRAME_WAIT = 29,
    ANSWER_MESSAGE_WAIT = 30,
    ANSWER_END = 31,
    ANSWER_STATE_COUNT = 32,
};

void Go(PlazaTalk &t, s32 state)
{
    PlazaEventSlot_SetState(t.slot, state);
}

const LobbyProfile *Partner(PlazaTalk &t)
{
    return LobbySystem_GetProfile(t.lobby, t.work->partner);
}

// Runs once for every exchange, so a long talk counts several times. The mark in the work block
// tells End that it needn't count the talk itself.
void CountTalk(PlazaTalk &t)
{
    LobbySystem_CountTalkWithPartner(t.lobby);
    t.work->counted = 1;
}

// The partner comes from the lobby's talk record, not from a person in the room, who may not have
// been placed yet. Without a profile for it the talk goes to ANSWER_BROKEN. If the work block
// can't be allocated, the state stays ANSWER_START.
s32 Start(PlazaTalk &t)
{
    t.work = static_cast<PlazaTalkWork *>(PlazaEventSlot_AllocWork(t.slot, sizeof(PlazaTalkWork)));
    if (t.work == nullptr) {
        return 0;
    }
    *t.work = PlazaTalkWork {};
    const u32 partner = LobbySystem_GetTalkPartner(t.lobby);
    const u32 begun = PlazaTalk_Begin(t.work, t.lobby, t.ownSlot, partner);
    Sound_PlayEffect(kSoundTalk);
    PlazaTalk_SetStatus(t, LOBBY_STATUS_TALKING);
    if (begun != 0) {
        PlazaRoom_ShowProfilePage(t.room, t.work->partner, 0);
        LobbySystem_MarkTalkedWith(t.lobby, t.work->partner);
        Go(t, ANSWER_WAIT_PLACED);
    } else {
        Go(t, ANSWER_BROKEN);
    }
    return 0;
}

s32 WaitPlaced(PlazaTalk &t)
{
    // Nothing is said until the talk flag is set. The partner's hello then comes first and the own
    // one second, the reverse of the requester's order, so both screens show the requester's hello
    // first.
    if (LobbySystem_GetTalkFlag(t.lobby) != 0) {
        PlazaTalk_SayHello(t, t.work->partnerDayPart, Partner(t), LobbySystem_GetOwnProfile(t.lobby));
        PlazaTalk_WaitMessage(t, ANSWER_HELLO_OWN);
    }
    return 0;
}

s32 WaitGreeted(PlazaTalk &t)
{
    if (PlazaTalk_IsOwnTurn(t)) {
        // Hands the turn straight back, which releases the requester from its own WaitGreeted.
        // Both sides then read their remaining greetings independently.
        LobbySystem_SendTalkTurn(t.lobby, PLAZA_TURN_GREETED);
        Go(t, LobbySystem_IsFirstTalk(t.lobby) != 0 ? ANSWER_DAY_PART : ANSWER_BY_NAME);
    }
    return 0;
}

s32 WaitChoice(PlazaTalk &t)
{
    // Must come before the turn check: talk state 0 is the requester's normal farewell here, while
    // PlazaTalk_IsOwnTurn would treat it as a broken talk.
    if (LobbySystem_GetTalkState(t.lobby) == 0) {
        Go(t, ANSWER_ENDED);
        return 0;
    }
    if (!PlazaTalk_IsOwnTurn(t)) {
        return 0;
    }
    switch (LobbySystem_GetTalkValue(t.lobby)) {
    case PLAZA_TURN_TAKE_ITEM:
        Go(t, ANSWER_GIVE_1);
        CountTalk(t);
        PlazaTalk_NoteActivity(t);
        break;
    case PLAZA_TURN_SAME_ITEMS:
        Go(t, ANSWER_SAME_ITEMS);
        CountTalk(t);
        PlazaTalk_NoteActivity(t);
        break;
    case PLAZA_TURN_ASK:
        // Accepting gives the turn back at once, so the requester's armed answer can go out while
        // this side still reads message 687.
        LobbySystem_SendTalkTurn(t.lobby, PLAZA_TURN_QUESTION_ACCEPTED);
        Go(t, ANSWER_ASKED);
        break;
    default:
        // Values that are valid elsewhere in the script, such as a greeting or an answer, are out
        // of place at this point and break the talk too.
        Go(t, ANSWER_BROKEN);
        break;
    }
    return 0;
}

// Says one of the three messages 511 to 513 with the own item in word 1. No turn is sent during
// them, so the requester stays in its WaitItems until Given.
s32 Give(PlazaTalk &t, u32 entry, s32 next)
{
    PlazaTalk_SetItemWord(t, 1, 1);
    PlazaTalk_SayThen(t, entry, next);
    return 0;
}

// Only now does the requester get its turn back. The own item isn't changed on this side: the
// requester sets its own copy, and the profile icon is drawn from the item still held here.
s32 Given(PlazaTalk &t)
{
    Sound_PlayEffect(kSoundItem);
    PlazaTalk_SayThen(t, 514, ANSWER_AGAIN);
    LobbySystem_SendTalkTurn(t.lobby, PLAZA_TURN_ITEMS_DONE);
    PlazaRoom_SetProfileItemIcon(t.room, PlazaTalk_ItemOf(t, 1));
    return 0;
}

s32 SameItems(PlazaTalk &t)
{
    PlazaTalk_SetItemWord(t, 1, 1);
    PlazaTalk_SayThen(t, 507, ANSWER_ENDED);
    // Releases the requester, whose sameItems mark then makes it end as well. Neither side waits
    // for a further turn after this.
    LobbySystem_SendTalkTurn(t.lobby, PLAZA_TURN_ITEMS_DONE);
    return 0;
}

s32 WaitAnswer(PlazaTalk &t)
{
    if (PlazaTalk_IsOwnTurn(t)) {
        Go(t, ANSWER_PARTNER_ANSWER);
        CountTalk(t);
    }
    return 0;
}

// The question's topic is never sent on its own; it is worked out from the partner's answer. That
// is why the question is asked here only after the answer has arrived.
s32 PartnerAnswer(PlazaTalk &t)
{
    const u32 value = LobbySystem_GetTalkValue(t.lobby);
    if (value < PLAZA_TURN_ANSWER_FIRST || value > PLAZA_TURN_ANSWER_LAST) {
        Go(t, ANSWER_BROKEN);
        return 0;
    }
    t.work->partnerAnswer = static_cast<u8>(value - PLAZA_TURN_ANSWER_FIRST);
    // Value 36 gives answer 30 and topic 30 / 4 = 7, so entry 62 is said. The range check above
    // limits the topic to 119 / 4 = 29, so the mask changes nothing.
    t.work->topic = static_cast<u8>(((value - PLAZA_TURN_ANSWER_FIRST) / 4) & 0x3F);
    PlazaTalk_SayThen(t, 55 + t.work->topic, ANSWER_TOPIC_NOTE);
    return 0;
}

s32 OpenAnswers(PlazaTalk &t)
{
    // Four answers of the topic plus a fifth item, entry 235, whose value 4 means declining to
    // answer.
    PlazaTalk_OpenMenu(t, 5, t.work->topic * 4u + 115, 2);
    Go(t, ANSWER_CHOOSE);
    return 0;
}

s32 Choose(PlazaTalk &t)
{
    const s32 choice = PlazaTalk_ProcessMenu(t);
    if (choice < 0) {
        return 0;
    }
    if (choice <= 3) {
        t.work->answer = static_cast<u8>(t.work->topic * 4 + choice);
        // Sent directly, not armed as on the requester's side: WaitAnswer has already seen the own
        // turn and nothing has been sent since.
        LobbySystem_SendTalkTurn(t.lobby, t.work->answer + PLAZA_TURN_ANSWER_FIRST);
        Go(t, ANSWER_OWN_ANSWER);
    } else {
        // 126 lies just past the last answer, so the requester's range check rejects it and ends
        // the talk there. This side ends it too, after message 49.
        t.work->answer = PLAZA_TALK_NO_ANSWER;
        LobbySystem_SendTalkTurn(t.lobby, PLAZA_TALK_NO_ANSWER);
        Go(t, ANSWER_NO_ANSWER);
    }
    PlazaTalk_NoteActivity(t);
    return 0;
}

// Reached only with a real answer, 0 to 119, so the entry stays within 357-476. Equal answers add
// message 51 before the closing 52; different ones go straight to 52.
s32 OwnAnswer(PlazaTalk &t)
{
    PlazaTalk_SayThen(t, 357 + t.work->answer, t.work->answer == t.work->partnerAnswer ? ANSWER_SAME : ANSWER_AFTER);
    return 0;
}

s32 End(PlazaTalk &t)
{
    PlazaTalk_LogActivity(t);
    // A talk that broke or ended before any exchange hasn't been counted yet and is counted here,
    // by the partner's slot. This has to happen before the work block is freed.
    if (t.work->counted == 0) {
        LobbySystem_CountTalkWith(t.lobby, t.work->partner);
    }
    LobbySystem_ResetTalk(t.lobby);
    PlazaCalls_CloseMessage(t.room);
    PlazaTalk_HideWaitIcon(t);
    PlazaTalk_CloseMenu(t);
    PlazaEventSlot_FreeWork(t.slot);
    PlazaTalk_SetStatus(t, LOBBY_STATUS_FREE);
    PlazaTalk_GiveKeys(t);
    PlazaRoom_ShowItemPage(t.room);
    return 1;
}

// One handler per ResponderState, in the same order, with null for the two waits that kSide names.
// A handler returns 0 to keep the routine running; only End returns 1.
const PlazaTalkHandler kStates[ANSWER_STATE_COUNT] = {
    Start,
    WaitPlaced,
    [](PlazaTalk &t) { return PlazaTalk_SayOwnHelloThen(t, ANSWER_WAIT_GREETED), 0; },
    WaitGreeted,
    [](PlazaTalk &t) { return PlazaTalk_SayDayPartThen(t, ANSWER_FIRST_TALK), 0; },
    [](PlazaTalk &t) { return PlazaTalk_SayThen(t, 40, ANSWER_WHAT_NOW), 0; },
    [](PlazaTalk &t) { return PlazaTalk_GreetByNameThen(t, ANSWER_WHAT_NOW), 0; },
    [](PlazaTalk &t) { return PlazaTalk_SayThen(t, 47, ANSWER_WAIT_CHOICE), 0; },
    [](PlazaTalk &t) { return PlazaTalk_SayThen(t, 53, ANSWER_WAIT_CHOICE), 0; },
    WaitChoice,
    [](PlazaTalk &t) { return Give(t, 511, ANSWER_GIVE_2); },
    [](PlazaTalk &t) { return Give(t, 512, ANSWER_GIVE_3); },
    [](PlazaTalk &t) { return Give(t, 513, ANSWER_GIVEN); },
    Given,
    SameItems,
    [](PlazaTalk &t) { return PlazaTalk_SayThen(t, 687, ANSWER_WAIT_ANSWER), 0; },
    WaitAnswer,
    PartnerAnswer,
    [](PlazaTalk &t) { return PlazaTalk_SayThen(t, 85 + t.work->topic, ANSWER_THEIR_ANSWER), 0; },
    [](PlazaTalk &t) { return PlazaTalk_SayThen(t, 236 + t.work->partnerAnswer, ANSWER_QUESTION), 0; },
    [](PlazaTalk &t) { return PlazaTalk_SayThen(t, 477 + t.work->topic, ANSWER_OPEN_ANSWERS), 0; },
    OpenAnswers,
    Choose,
    OwnAnswer,
    [](PlazaTalk &t) { return PlazaTalk_SayThen(t, 51, ANSWER_AFTER), 0; },
    [](PlazaTalk &t) { return PlazaTalk_SayThen(t, 52, ANSWER_AGAIN), 0; },
    [](PlazaTalk &t) { return PlazaTalk_BreakOff(t, ANSWER_END), 0; },
    [](PlazaTalk &t) { return PlazaTalk_Finish(t, 43, ANSWER_END), 0; },
    [](PlazaTalk &t) { return PlazaTalk_SayThen(t, 49, ANSWER_ENDED), 0; },
    nullptr,
    nullptr,
    End,
};

// Talk state 3 is the asked side's turn, 2 the partner's.
const PlazaTalkSide kSide = { kStates, ANSWER_STATE_COUNT, ANSWER_BROKEN, ANSWER_FRAME_WAIT, ANSWER_MESSAGE_WAIT, 3, 2 };

s32 ResponderStep(PlazaEventSlot *slot, PlazaRoomWork *room, u32 personSlot)
{
    return PlazaTalk_Run(kSide, slot, room, personSlot);
}

} // namespace

const PlazaEventRoutine PlazaTalk_Responder = { ResponderStep, nullptr };
