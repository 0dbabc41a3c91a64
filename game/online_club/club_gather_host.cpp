// The host's side of the gathering room: admits applicants in turn, starts
// or closes the room.
#include "game/link/club_room_comm.h"
#include "game/online_club/club_gather_app.h"
#include "game/system/input/input.h"

#include <cstring>

namespace {

// Runs the host through the gathering room one state per call of ClubRoomHost_Step, which returns
// 1 once the room is started or closed and 0 until then. State2 is the hub: from there an
// applicant or the A, B and X keys lead to the questions about admitting, starting, closing and
// voice, and State1 leads back into it with the room's message. Starting refuses whoever is still
// pending, sends the start command and goes through the same three syncs as the guests, ending
// with result 1. Closing and the error path restart matching, refuse everyone and end with result
// 0.
constexpr u32 kSoundSelect = 1501;

const ClubRoomLinkOps &Ops()
{
    return ClubRoom_GetLinkOps();
}

u8 OwnVoice(const ClubRoomWork *work)
{
    return work->statusTable != nullptr ? work->statusTable[CLUB_STATUS_VOICE_ACTIVE] : 0;
}

// Always returns 0, so a state can return it directly; the successor runs on the next step, not in
// the same one.
u32 Next(ClubRoomWork *work, u8 state)
{
    work->state = state;
    return 0;
}

u32 Close(ClubRoomWork *work)
{
    (void)work;
    return 1;
}

u32 AtMaximum(const ClubRoomWork *work)
{
    return Ops().countAccepted() >= work->maxPlayers ? 1 : 0;
}

u32 State0(ClubRoomWork *work)
{
    if (OwnVoice(work) == 1) {
        ClubRoom_StartVoiceChat(work);
    }
    Ops().setEndWhenAlone(0);
    Ops().setErrorCheck(0, 1);
    ClubRoom_AddCharacter(work, 0);
    return Next(work, 1);
}

u32 State1(ClubRoomWork *work)
{
    ClubRoom_ShowMessage(work, 107);
    return Next(work, 2);
}

u32 State2(ClubRoomWork *work)
{
    const ClubRoomLinkOps &ops = Ops();
    if (ClubRoom_IsMessageDone(work) == 0) {
        return 0;
    }
    if (ops.connectedCount() > 0) {
        const u32 pending = ops.findPending();
        // A pending player who is not in the roster is cleared and refused without a question;
        // another becomes the applicant that State3 asks about.
        if (pending < CLUB_ROOM_PLAYERS) {
            if (ops.rosterIndex(pending) >= CLUB_ROOM_NOT_IN_ROSTER) {
                ops.clearPlayer(pending);
                ClubRoom_SendAdmission(pending, CLUB_ADMISSION_REFUSED);
            } else {
                work->applicant = static_cast<u8>(pending);
            }
        }
    }
    const u32 keys = ops.newKeys();
    // The order of the tests is the priority: A, B, applicant, X. An applicant passed over for A
    // or B is left in work->applicant, to be asked about when the machine returns to this state.
    if ((keys & INPUT_KEY_A) != 0) {
        ops.playSound(kSoundSelect);
        // With guests connected and minPlayers 2, 1 accepted leads to 6, which shows message 119
        // and moves on to the close question, while 2 accepted leads to 8, the start question.
        return Next(work, ops.connectedCount() == 0 || ops.countAccepted() < work->minPlayers ? 6 : 8);
    }
    if ((keys & INPUT_KEY_B) != 0) {
        ops.playSound(kSoundSelect);
        return Next(work, 22);
    }
    if (work->applicant != CLUB_ROOM_NONE) {
        ops.playSound(kSoundSelect);
        return Next(work, 3);
    }
    if ((keys & INPUT_KEY_X) != 0) {
        ops.playSound(kSoundSelect);
        return Next(work, 30);
    }
    return 0;
}

u32 State3(ClubRoomWork *work)
{
    ClubRoom_ShowApplicant(work);
    ClubRoom_ShowMessage(work, 108);
    return Next(work, 4);
}

// Opens the question in the step that finds the message finished, so the text is complete before
// the choice appears. The two closing questions pass true for cursorOnNo, the others false.
u32 AskWhenDone(ClubRoomWork *work, u8 next, bool cursorOnNo)
{
    if (ClubRoom_IsMessageDone(work) == 0) {
        return 0;
    }
    ClubRoom_OpenYesNo(work, cursorOnNo);
    return Next(work, next);
}

u32 State4(ClubRoomWork *work)
{
    return AskWhenDone(work, 5, false);
}

u32 State5(ClubRoomWork *work)
{
    const s32 choice = ClubRoom_PollYesNo(work);
    if (choice == CLUB_YESNO_UNDECIDED) {
        return 0;
    }
    const u32 applicant = work->applicant;
    u32 answer = CLUB_ADMISSION_REFUSED;
    u8 next = 1;
    if (choice == CLUB_YESNO_YES) {
        answer = CLUB_ADMISSION_ADMITTED;
        ClubRoom_AdmitPlayer(work, applicant);
        if (OwnVoice(work) == 1) {
            ClubRoom_RestartVoiceChat(work);
        }
        // A room that is now full goes straight to the start question instead of back to waiting
        // for applicants.
        next = AtMaximum(work) != 0 ? 8 : 1;
    } else if (applicant < CLUB_ROOM_PLAYERS) {
        Ops().clearPlayer(applicant);
    }
    if (applicant < CLUB_ROOM_PLAYERS) {
        ClubRoom_SendAdmission(applicant, answer);
    }
    work->applicant = CLUB_ROOM_NONE;
    ClubRoom_ClearApplicant(work);
    return Next(work, next);
}

u32 State6(ClubRoomWork *work)
{
    ClubRoom_ShowMessage(work, 119);
    return Next(work, 7);
}

u32 State7(ClubRoomWork *work)
{
    return ClubRoom_IsMessageDone(work) != 0 ? Next(work, 19) : 0;
}

u32 State8(ClubRoomWork *work)
{
    ClubRoom_ShowMessage(work, 111);
    return Next(work, 9);
}

u32 State9(ClubRoomWork *work)
{
    return AskWhenDone(work, 10, false);
}

u32 State10(ClubRoomWork *work)
{
    const s32 choice = ClubRoom_PollYesNo(work);
    if (choice == CLUB_YESNO_UNDECIDED) {
        return 0;
    }
    if (choice == CLUB_YESNO_YES) {
        return Next(work, 11);
    }
    // In a full room a no leads to the close question, and with guests connected a no there leads
    // back to the start question through NoFromCloseQuestion, so the host alternates between the
    // two until one gets a yes.
    return Next(work, AtMaximum(work) == 0 ? 1 : 19);
}

u32 State11(ClubRoomWork *work)
{
    work->timer = 30;
    ClubRoom_RefusePending(work);
    ClubRoom_ShowMessage(work, 102);
    ClubRoom_AddWaitIcon(work);
    work->startCountdown = CLUB_ROOM_START_COUNTDOWN;
    work->startCountdownActive = 1;
    Ops().resetStopAccepting();
    return Next(work, 12);
}

u32 State12(ClubRoomWork *work)
{
    // Someone may connect after State11 refused the pending players, so the refusal is repeated
    // until the counts agree, and only then is stopAccepting called.
    if (Ops().connectedCount() != Ops().countAccepted()) {
        ClubRoom_RefusePending(work);
    } else if (Ops().stopAccepting() == 1) {
        Ops().setEndWhenAlone(1);
        return Next(work, 13);
    }
    return 0;
}

u32 State13(ClubRoomWork *work)
{
    // From 30 the timer takes 30 steps to reach 0 and the 31st sends the start command; the send
    // is repeated each step until it returns 1.
    if (work->timer != 0) {
        work->timer--;
        return 0;
    }
    return Ops().send(CLUB_ROOM_CMD_START, nullptr, 0) == 1 ? Next(work, 14) : 0;
}

u32 State14(ClubRoomWork *work)
{
    if (Ops().isSyncReached(CLUB_ROOM_SYNC_STARTED) == 0) {
        return 0;
    }
    ClubRoom_SetActivityStatus(work);
    // The shared data is cleared before the status sync begins, and State15 sends only once that
    // sync is reached, so the clear comes before this side's own status goes out.
    Ops().clearShared();
    Ops().startSync(CLUB_ROOM_SYNC_STATUS);
    return Next(work, 15);
}

u32 State15(ClubRoomWork *work)
{
    if (Ops().isSyncReached(CLUB_ROOM_SYNC_STATUS) != 0 && ClubRoom_SendOwnStatusShared(work) == 1) {
        return Next(work, 16);
    }
    return 0;
}

u32 State16(ClubRoomWork *work)
{
    // A negative result is an error, 0 means compare again on the next step, and a positive one
    // lets the start go on.
    const s32 compared = ClubRoom_CompareStatus(work);
    if (compared < 0) {
        return Next(work, CLUB_ROOM_HOST_ERROR);
    }
    return compared > 0 ? Next(work, 17) : 0;
}

u32 State17(ClubRoomWork *work)
{
    Ops().setErrorCheck(1, 1);
    Ops().startSync(CLUB_ROOM_SYNC_CONFIRMED);
    return Next(work, 18);
}

u32 State18(ClubRoomWork *work)
{
    if (Ops().isSyncReached(CLUB_ROOM_SYNC_CONFIRMED) == 0) {
        return 0;
    }
    work->result = 1;
    Ops().addJournalEntry(work->save);
    ClubRoom_RemoveWaitIcon(work);
    return Close(work);
}

u32 State19(ClubRoomWork *work)
{
    ClubRoom_ShowMessage(work, 120);
    return Next(work, 20);
}

u32 State20(ClubRoomWork *work)
{
    return AskWhenDone(work, 21, true);
}

u32 NoFromCloseQuestion(ClubRoomWork *work)
{
    return Next(work, Ops().connectedCount() > 0 && AtMaximum(work) != 0 ? 8 : 1);
}

u32 State21(ClubRoomWork *work)
{
    const s32 choice = ClubRoom_PollYesNo(work);
    if (choice == CLUB_YESNO_UNDECIDED) {
        return 0;
    }
    return choice == CLUB_YESNO_YES ? Next(work, 22) : NoFromCloseQuestion(work);
}

u32 State22(ClubRoomWork *work)
{
    ClubRoom_ShowMessage(work, 121);
    return Next(work, 23);
}

u32 State23(ClubRoomWork *work)
{
    return AskWhenDone(work, 24, true);
}

u32 State24(ClubRoomWork *work)
{
    const s32 choice = ClubRoom_PollYesNo(work);
    if (choice == CLUB_YESNO_UNDECIDED) {
        return 0;
    }
    return choice == CLUB_YESNO_YES ? Next(work, 25) : NoFromCloseQuestion(work);
}

u32 State25(ClubRoomWork *work)
{
    ClubRoom_ShowMessage(work, 122);
    work->timer = 30;
    return Next(work, 26);
}

u32 State26(ClubRoomWork *work)
{
    if (ClubRoom_IsMessageDone(work) == 0) {
        return 0;
    }
    if (work->timer > 0) {
        work->timer--;
    }
    // The timer is tested again after the decrement, so from 30 the room closes in the 30th step
    // that finds the message finished, not the 31st.
    if (work->timer > 0) {
        return 0;
    }
    work->result = 0;
    Ops().restartMatching();
    ClubRoom_RefuseAll(work);
    Ops().setServiceClub();
    Ops().setErrorCheck(0, 1);
    return Close(work);
}

u32 State27(ClubRoomWork *work)
{
    ClubRoom_FreeYesNo(work);
    ClubRoom_ClearApplicant(work);
    ClubRoom_RemoveWaitIcon(work);
    return Next(work, 28);
}

u32 State28(ClubRoomWork *work)
{
    ClubRoom_ShowMessage(work, 118);
    ClubRoom_RefuseAll(work);
    return Next(work, 29);
}

u32 State29(ClubRoomWork *work)
{
    if (ClubRoom_IsMessageDone(work) == 0) {
        return 0;
    }
    Ops().restartMatching();
    Ops().setServiceClub();
    ClubRoom_RefuseAll(work);
    work->result = 0;
    Ops().setErrorCheck(0, 1);
    return Close(work);
}

u32 State30(ClubRoomWork *work)
{
    // Message 125 is used while the own voice is active and 124 otherwise; a yes in State32 then
    // toggles it.
    ClubRoom_ShowMessage(work, OwnVoice(work) == 1 ? 125 : 124);
    return Next(work, 31);
}

u32 State31(ClubRoomWork *work)
{
    return AskWhenDone(work, 32, false);
}

u32 State32(ClubRoomWork *work)
{
    const s32 choice = ClubRoom_PollYesNo(work);
    if (choice == CLUB_YESNO_UNDECIDED) {
        return 0;
    }
    if (choice == CLUB_YESNO_YES) {
        ClubRoom_ToggleVoice(work);
        work->redraw = 1;
    }
    return Next(work, 1);
}

using HostState = u32 (*)(ClubRoomWork *work);
// Positions must match the state numbers passed to Next, which are plain literals.
constexpr HostState kHostStates[CLUB_ROOM_HOST_STATES] = {
    State0, State1, State2, State3, State4, State5, State6, State7, State8, State9, State10,
    State11, State12, State13, State14, State15, State16, State17, State18, State19, State20,
    State21, State22, State23, State24, State25, State26, State27, State28, State29, State30,
    State31, State32,
};

} // namespace

u32 ClubRoomHost_Step(ClubRoomWork *work)
{
    // A state outside the table can only come from a fault: treat it as one.
    if (work->state >= CLUB_ROOM_HOST_STATES) {
        work->state = CLUB_ROOM_HOST_ERROR;
    }
    return kHostStates[work->state](work);
}
