// A guest's side of the gathering room: waits for the host's answer and for
// the start.
#include "game/link/club_room_comm.h"
#include "game/online_club/club_gather_app.h"
#include "game/system/input/input.h"

namespace {

// Runs a guest through the gathering room as a state machine: each call of ClubRoomGuest_Step runs
// the one function that work->state selects and returns 0 to go on or 1 when the guest is
// finished. The usual path announces the guest, waits for the host's answer, waits in the room for
// the start and then takes part in the status check that ends with result 1. A refusal or an error
// shows its message, restarts matching and ends with result 0. Anything a later state needs stays
// in the work record, because no state waits in place.
const ClubRoomLinkOps &Ops()
{
    return ClubRoom_GetLinkOps();
}

u8 OwnVoice(const ClubRoomWork *work)
{
    return work->statusTable != nullptr ? work->statusTable[CLUB_STATUS_VOICE_ACTIVE] : 0;
}

u32 Next(ClubRoomWork *work, u8 state)
{
    work->state = state;
    return 0;
}

u32 State0(ClubRoomWork *work)
{
    Ops().sendOwnInfo();
    Ops().setErrorCheck(0, 1);
    return Next(work, 1);
}

u32 State1(ClubRoomWork *work)
{
    ClubRoom_AdmitEarlierPlayers(work);
    if (Ops().isConnected(0) == 0) {
        return Next(work, CLUB_ROOM_GUEST_ERROR);
    }
    const u32 host = Ops().infoState(0);
    return host == 2 || host == 3 ? Next(work, 2) : 0;
}

u32 State2(ClubRoomWork *work)
{
    ClubRoom_AdmitEarlierPlayers(work);
    ClubRoom_SetHostNameSlot(work);
    ClubRoom_ShowMessage(work, 114);
    ClubRoom_AddWaitIcon(work);
    return Next(work, 3);
}

u32 State3(ClubRoomWork *work)
{
    ClubRoom_AdmitEarlierPlayers(work);
    // Both conditions must hold: an answer that arrives while message 114 still prints is left in
    // work->answer until the text is finished.
    if (ClubRoom_IsMessageDone(work) == 0 || work->answer == CLUB_ANSWER_NONE) {
        return 0;
    }
    ClubRoom_RemoveWaitIcon(work);
    switch (work->answer) {
    case CLUB_ANSWER_ADMITTED:
        return Next(work, 4);
    case CLUB_ANSWER_OUT_OF_TURN:
        work->refusalMessage = 132;
        return Next(work, 6);
    default:
        work->refusalMessage = 116;
        return Next(work, 6);
    }
}

u32 State4(ClubRoomWork *work)
{
    ClubRoom_SetHostNameSlot(work);
    ClubRoom_ShowMessage(work, 115, 30);
    ClubRoom_AdmitPlayer(work, Ops().netId());
    return Next(work, 5);
}

u32 State5(ClubRoomWork *work)
{
    ClubRoom_AdmitEarlierPlayers(work);
    return ClubRoom_IsMessageDone(work) != 0 ? Next(work, 8) : 0;
}

u32 State6(ClubRoomWork *work)
{
    ClubRoom_SetHostNameSlot(work);
    ClubRoom_ShowMessage(work, work->refusalMessage);
    Ops().restartMatching();
    Ops().setServiceClub();
    return Next(work, 7);
}

u32 State7(ClubRoomWork *work)
{
    if (ClubRoom_IsMessageDone(work) == 0) {
        return 0;
    }
    work->result = 0;
    Ops().setErrorCheck(0, 1);
    return 1;
}

u32 State8(ClubRoomWork *work)
{
    ClubRoom_AdmitEarlierPlayers(work);
    ClubRoom_ShowMessage(work, 123);
    ClubRoom_AddWaitIcon(work);
    if (OwnVoice(work) == 1) {
        ClubRoom_StartVoiceChat(work);
    }
    return Next(work, 9);
}

u32 State9(ClubRoomWork *work)
{
    ClubRoom_AdmitEarlierPlayers(work);
    return ClubRoom_IsMessageDone(work) != 0 ? Next(work, 10) : 0;
}

u32 State10(ClubRoomWork *work)
{
    ClubRoom_AdmitEarlierPlayers(work);
    if (work->joined != 0) {
        work->joined = 0;
        if (OwnVoice(work) == 1) {
            ClubRoom_RestartVoiceChat(work);
        }
        work->redraw = 1;
    }
    // The start is tested before the X key, so a start seen in the same step as a press wins.
    // States 19 and 20 also come back here when they see the start, which leaves this branch as
    // the one place that handles it.
    if (Ops().isSyncReached(CLUB_ROOM_SYNC_STARTED) != 0) {
        Ops().clearShared();
        Ops().startSync(CLUB_ROOM_SYNC_STATUS);
        ClubRoom_RemoveWaitIcon(work);
        ClubRoom_ShowMessage(work, 102);
        work->startCountdown = CLUB_ROOM_START_COUNTDOWN;
        work->startCountdownActive = 1;
        work->timer = 300;
        ClubRoom_AddWaitIcon(work);
        return Next(work, 11);
    }
    if ((Ops().newKeys() & INPUT_KEY_X) != 0) {
        ClubRoom_RemoveWaitIcon(work);
        return Next(work, 18);
    }
    return 0;
}

u32 State11(ClubRoomWork *work)
{
    // The timer runs only until the sync is reached. From 300, the 300th step without it brings
    // the timer to 0 and goes to the error state.
    if (Ops().isSyncReached(CLUB_ROOM_SYNC_STATUS) != 0) {
        // The own status goes out only once the two counts agree; until the send returns 1 the
        // state stays and tries again on the next step.
        if (Ops().countAccepted() == Ops().connectedCount() && ClubRoom_SendOwnStatusShared(work) == 1) {
            return Next(work, 12);
        }
        return 0;
    }
    work->timer--;
    return work->timer < 1 ? Next(work, CLUB_ROOM_GUEST_ERROR) : 0;
}

u32 State12(ClubRoomWork *work)
{
    const s32 compared = ClubRoom_CompareStatus(work);
    if (compared < 0) {
        return Next(work, CLUB_ROOM_GUEST_ERROR);
    }
    return compared > 0 ? Next(work, 13) : 0;
}

u32 State13(ClubRoomWork *work)
{
    Ops().setErrorCheck(1, 1);
    Ops().startSync(CLUB_ROOM_SYNC_CONFIRMED);
    return Next(work, 14);
}

u32 State14(ClubRoomWork *work)
{
    if (Ops().isSyncReached(CLUB_ROOM_SYNC_CONFIRMED) == 0) {
        return 0;
    }
    ClubRoom_RemoveWaitIcon(work);
    work->result = 1;
    Ops().addJournalEntry(work->save);
    return 1;
}

// Takes down the question, the applicant window and the icon without testing which of them is
// open, then leads through message 118 to the end with result 0.
u32 State15(ClubRoomWork *work)
{
    ClubRoom_FreeYesNo(work);
    ClubRoom_ClearApplicant(work);
    ClubRoom_RemoveWaitIcon(work);
    return Next(work, 16);
}

u32 State16(ClubRoomWork *work)
{
    ClubRoom_ShowMessage(work, 118);
    return Next(work, 17);
}

u32 State17(ClubRoomWork *work)
{
    if (ClubRoom_IsMessageDone(work) == 0) {
        return 0;
    }
    Ops().restartMatching();
    Ops().setServiceClub();
    work->result = 0;
    Ops().setErrorCheck(0, 1);
    return 1;
}

u32 State18(ClubRoomWork *work)
{
    ClubRoom_AdmitEarlierPlayers(work);
    ClubRoom_ShowMessage(work, OwnVoice(work) == 1 ? 125 : 124);
    return Next(work, 19);
}

u32 State19(ClubRoomWork *work)
{
    ClubRoom_AdmitEarlierPlayers(work);
    if (Ops().isSyncReached(CLUB_ROOM_SYNC_STARTED) != 0) {
        ClubRoom_ClearMessage(work);
        return Next(work, 10);
    }
    if (ClubRoom_IsMessageDone(work) != 0) {
        ClubRoom_OpenYesNo(work, false);
        return Next(work, 20);
    }
    return 0;
}

u32 State20(ClubRoomWork *work)
{
    ClubRoom_AdmitEarlierPlayers(work);
    // The question is still open when the start overtakes it, so it is freed here before State10
    // shows the start message.
    if (Ops().isSyncReached(CLUB_ROOM_SYNC_STARTED) != 0) {
        ClubRoom_ClearMessage(work);
        ClubRoom_FreeYesNo(work);
        return Next(work, 10);
    }
    const s32 choice = ClubRoom_PollYesNo(work);
    if (choice == CLUB_YESNO_UNDECIDED) {
        return 0;
    }
    if (choice == CLUB_YESNO_YES) {
        ClubRoom_ToggleVoice(work);
        work->redraw = 1;
    }
    return Next(work, 8);
}

using GuestState = u32 (*)(ClubRoomWork *work);
// Indexed by work->state: a function's position must match the number passed to Next for it, so
// inserting one in the middle would redirect the moves to every state behind it.
constexpr GuestState kGuestStates[CLUB_ROOM_GUEST_STATES] = {
    State0, State1, State2, State3, State4, State5, State6, State7, State8, State9, State10,
    State11, State12, State13, State14, State15, State16, State17, State18, State19, State20,
};

} // namespace

u32 ClubRoomGuest_Step(ClubRoomWork *work)
{
    if (work->state >= CLUB_ROOM_GUEST_STATES) {
        work->state = CLUB_ROOM_GUEST_ERROR;
    }
    return kGuestStates[work->state](work);
}
