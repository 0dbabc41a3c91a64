// The parent's screen of the reception: who asked to join, a yes/no for
// each, the start question once enough players are in.
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/link/room/field_comm.h"
#include "game/link/room/link_reception_internal.h"
#include "game/link/room/link_reception_view.h"
#include "game/sound/sound.h"
#include "game/system/menu/string_list.h"

namespace {

using State = LinkReceptionState;

constexpr u32 kJoinSound = 1549;
constexpr u32 kNobodyWaits = 255;
// This service treats its players as one group: refusing or losing one while joining turns all of
// them away.
constexpr u32 kGroupService = 8;

void PrintOpening(LinkReception *reception)
{
    ReceptionView_Print(reception, ReceptionView_Entry(reception, ReceptionText::ParentOpening));
}

void PrintText(LinkReception *reception, ReceptionText text)
{
    ReceptionView_Print(reception, ReceptionView_Entry(reception, text));
}

// Frees the yes/no whether or not one was opened, so it can end the reception from the plain list
// as well as from a question.
void CloseAndFinish(LinkReception *reception, u32 result)
{
    ReceptionView_FreeYesNo(reception);
    ReceptionView_Close(reception);
    Reception_EndAndFinish(reception, result);
}

// Service 8 turns everybody away at once.
void CancelEverybody(LinkReception *)
{
    // Starts at 1 because id 0 is the parent itself. Ids stay below both the service's maximum and
    // the number of link ids.
    for (u32 id = 1; id < Comm_GetMaxPlayers(kGroupService) && id < COMM_LINK_IDS; id++) {
        if (Comm_IsPlayerConnected(id) != 0) {
            CommInfo_ClearPlayer(id);
            CommTiming_SendStatus(LINK_STATUS_CANCEL_ALL, id);
        }
    }
}

// Clears the row flags, so players already known count as new and are marked on the first List
// frame.
void ListSetup(LinkReception *reception)
{
    if (!ReceptionView_IsPrinted(reception)) {
        return;
    }
    ReceptionView_OpenParentList(reception);
    reception->refresh = 1;
    for (u8 &flag : reception->rowFlags) {
        flag = 0;
    }
    Reception_SetState(reception, State::ParentList);
}

// A flag of 1 means the row is taken, by a known player or by one who has arrived but is not yet
// accepted. Only a change asks for a redraw: when id 2 arrives its flag goes from 0 to 1 and
// refresh is set, later frames leave both alone, and when its info disappears the flag returns to
// 0 with one more redraw.
void UpdateRowFlags(LinkReception *reception)
{
    for (u32 id = 0; id < COMM_LINK_IDS; id++) {
        const bool known = CommInfo_GetPlayerProfile(id) != nullptr;
        u8 &flag = reception->rowFlags[id];
        if ((id != 0 && CommInfo_IsArrived(id) != 0 && CommInfo_IsAccepted(id) == 0) || (known && flag == 0)) {
            if (flag == 0) {
                reception->refresh = 1;
            }
            flag = 1;
        } else if (!known && flag != 0) {
            flag = 0;
            reception->refresh = 1;
        }
    }
}

// Handles one arrival at a time, and an arrival comes before everything else: a row chosen or a
// cancel on the same frame is dropped. An error is looked at here only when nobody waits;
// otherwise JoinChoice notices it.
void List(LinkReception *reception)
{
    // Who joined learns everybody's info, its own included.
    CommInfo_RelayAll();
    UpdateRowFlags(reception);
    if (reception->refresh != 0) {
        reception->refresh = 0;
        ReceptionView_PrintParentRows(reception);
    }
    const intptr_t chosen = ReceptionView_StepList(reception);
    const u32 waiting = CommInfo_GetFirstArrived();
    if (waiting == kNobodyWaits || waiting >= COMM_LINK_IDS) {
        if (Comm_HasError() != 0) {
            CloseAndFinish(reception, LINK_RECEPTION_LIST_ERROR);
        } else if (chosen == MENU_CANCELLED) {
            // The count includes the parent, so above 1 means somebody has joined and the player
            // is asked first. Alone, the reception ends at once.
            if (CommInfo_CountAcceptedPlayers() > 1) {
                PrintText(reception, ReceptionText::CancelQuestion);
                Reception_SetState(reception, State::CancelAskParent);
            } else {
                CloseAndFinish(reception, LINK_RECEPTION_CANCELLED);
            }
        } else if (chosen >= 0) {
            const u32 accepted = CommInfo_CountAcceptedPlayers();
            // Any row starts the link, whichever one it is. With a minimum of 2, a parent alone
            // counts 1 and nothing happens; with one child accepted the start question comes.
            if (accepted >= Comm_GetMinPlayers(reception->service)) {
                reception->expectedMembers = static_cast<u8>(accepted);
                PrintText(reception, ReceptionText::StartQuestion);
                Reception_SetState(reception, State::StartAsk);
            }
        }
        return;
    }
    reception->arrivedId = static_cast<u8>(waiting);
    Sound_PlayEffect(kJoinSound);
    ReceptionView_SetMessageName(reception, 1, CommInfo_GetPlayerProfile(waiting));
    PrintText(reception, ReceptionText::AskJoin);
    Reception_SetState(reception, State::AskJoin);
}

// The list is still stepped while the question prints, but its choice is ignored.
void AskJoin(LinkReception *reception)
{
    ReceptionView_StepList(reception);
    if (ReceptionView_IsPrinted(reception)) {
        ReceptionView_OpenYesNo(reception);
        Reception_SetState(reception, State::JoinChoice);
    }
}

// Lets a player in and decides what follows. Below the service's maximum it returns to the list to
// wait for more. At the maximum, a service for 4 asks whether to start, while a service for 2 goes
// straight to the shared WaitStart.
void Accept(LinkReception *reception, u32 id)
{
    CommInfo_Accept(id);
    // The id is sent as the value, which the child compares with its own net id in AnswerCheck.
    CommTiming_SendStatus(LINK_STATUS_ACCEPTED, id);
    // Needed because the row flag is already 1 from the arrival, so UpdateRowFlags would see no
    // change.
    reception->refresh = 1;
    const u32 accepted = CommInfo_CountAcceptedPlayers();
    if (accepted != Comm_GetMaxPlayers(reception->service)) {
        PrintOpening(reception);
        Reception_SetState(reception, State::Resume);
        return;
    }
    reception->expectedMembers = static_cast<u8>(accepted);
    if (accepted > 2) {
        PrintText(reception, ReceptionText::StartQuestion);
        Reception_SetState(reception, State::StartAsk);
        return;
    }
    // Two-player services start at once.
    ReceptionView_Close(reception);
    ReceptionView_SetMessageName(reception, 1, CommInfo_GetPlayerProfile(1));
    ReceptionView_Print(reception, RECEPTION_ENTRY_TWO_PLAYER_START);
    reception->waitTimer = LINK_RECEPTION_WAIT_NOTICE_FRAMES;
    Reception_SetState(reception, State::WaitStart);
}

void JoinChoice(LinkReception *reception)
{
    ReceptionView_StepList(reception);
    const u32 id = reception->arrivedId;
    // The connection is tested before the answer, so a player who left while the question was open
    // can no longer be accepted.
    if (Comm_IsPlayerConnected(id) != 0 && Comm_HasError() == 0) {
        const intptr_t answer = ReceptionView_StepYesNo(reception);
        if (answer == RECEPTION_PENDING) {
            return;
        }
        if (answer == RECEPTION_NO) {
            if (reception->service == kGroupService) {
                CancelEverybody(reception);
            } else {
                CommInfo_ClearPlayer(id);
                CommTiming_SendStatus(LINK_STATUS_DECLINED, id);
            }
            PrintOpening(reception);
            Reception_SetState(reception, State::Resume);
            return;
        }
        // Only services 1 and 2 compare the entry rules, and only after a Yes. The joining child
        // is told, and both sides go to Refused.
        if ((reception->service == 1 || reception->service == 2) && CommInfo_AreRulesEqual() == 0) {
            ReceptionView_Print(reception, RECEPTION_ENTRY_RULES_DIFFER);
            Reception_SetState(reception, State::Refused);
            CommTiming_SendStatus(LINK_STATUS_RULES_DIFFER, id);
            return;
        }
        Accept(reception, id);
        return;
    }
    ReceptionView_FreeYesNo(reception);
    // Normally only the lost player's info is cleared. Service 8 turns the rest away too, unless
    // the link itself has an error.
    if (Comm_HasError() != 0 || reception->service != kGroupService) {
        CommInfo_ClearPlayer(id);
    } else {
        CancelEverybody(reception);
    }
    ReceptionView_Print(reception, RECEPTION_ENTRY_LOST);
    Reception_SetState(reception, State::Gone);
}

void Gone(LinkReception *reception)
{
    if (ReceptionView_IsPrinted(reception) && Reception_ABPressed()) {
        PrintOpening(reception);
        Reception_SetState(reception, State::Resume);
    }
}

// The list was never closed, so it needs only a redraw, not another set-up.
void Resume(LinkReception *reception)
{
    if (ReceptionView_IsPrinted(reception)) {
        reception->refresh = 1;
        Reception_SetState(reception, State::ParentList);
    }
}

void StartAsk(LinkReception *reception)
{
    // Entry is closed before the question shows, so that nobody new can change the member count
    // the start depends on.
    CommState_SetEntry(0);
    ReceptionView_StepList(reception);
    if (ReceptionView_IsPrinted(reception)) {
        ReceptionView_OpenYesNo(reception);
        Reception_SetState(reception, State::StartChoice);
    }
}

// The link ends at once, while the notice is still to be read. StartFailedWait therefore finishes
// without ending it a second time.
void StartFailed(LinkReception *reception)
{
    ReceptionView_FreeYesNo(reception);
    ReceptionView_Close(reception);
    PrintText(reception, ReceptionText::StartFailed);
    FieldComm_EndLink();
    Reception_SetState(reception, State::StartFailedWait);
}

// Compares everybody connected with the number accepted. A member who leaves breaks the match, and
// so does a player who is connected but was never accepted.
bool MembersHeld(const LinkReception *reception)
{
    return Comm_HasError() == 0 && Comm_GetConnectedCount() == reception->expectedMembers;
}

void StartChoice(LinkReception *reception)
{
    ReceptionView_StepList(reception);
    if (!MembersHeld(reception)) {
        StartFailed(reception);
        return;
    }
    const intptr_t answer = ReceptionView_StepYesNo(reception);
    if (answer == RECEPTION_PENDING) {
        return;
    }
    if (answer == RECEPTION_NO) {
        // Entry was closed by StartAsk and is opened again before the link ends.
        CommState_SetEntry(1);
        CloseAndFinish(reception, LINK_RECEPTION_CANCELLED);
        return;
    }
    if (reception->service == kGroupService) {
        // Checks that the ids run without a gap. With ids 0, 1 and 3 connected the count is 3, so
        // ids 1 and 2 are tested, and the missing 2 makes the start fail.
        for (u32 id = 1; id < Comm_GetConnectedCount() && id < COMM_LINK_IDS; id++) {
            if (Comm_IsPlayerConnected(id) == 0) {
                StartFailed(reception);
                return;
            }
        }
    }
    // The same sync point that an accepted child starts in Reception_WaitStart; the link is made
    // once both sides reach it.
    CommTiming_StartSync(LINK_RECEPTION_START_SYNC);
    Reception_SetState(reception, State::StartSync);
}

// Members are still checked on every frame here, so losing one before the sync is reached ends in
// StartFailed rather than a link with too few players.
void StartSync(LinkReception *reception)
{
    if (!MembersHeld(reception)) {
        StartFailed(reception);
        return;
    }
    ReceptionView_StepList(reception);
    if (CommTiming_IsSyncReached(LINK_RECEPTION_START_SYNC) != 0 && CommTiming_Exists() != 0) {
        ReceptionView_Close(reception);
        Reception_Linked(reception);
    }
}

void StartFailedWait(LinkReception *reception)
{
    if (ReceptionView_IsPrinted(reception) && Reception_ABPressed()) {
        ReceptionView_Close(reception);
        Reception_Finish(reception, LINK_RECEPTION_CANCELLED);
    }
}

void CancelAsk(LinkReception *reception)
{
    if (ReceptionView_IsPrinted(reception)) {
        ReceptionView_OpenYesNo(reception);
        Reception_SetState(reception, State::CancelChoiceParent);
    }
}

// Yes gives up the reception; No returns to the list.
void CancelChoice(LinkReception *reception)
{
    ReceptionView_StepList(reception);
    // An error counts as No: the reception goes back to the list, which ends it with the list
    // error result if nobody waits to join.
    intptr_t answer = RECEPTION_NO;
    if (Comm_HasError() != 0) {
        ReceptionView_FreeYesNo(reception);
    } else {
        answer = ReceptionView_StepYesNo(reception);
    }
    if (answer == RECEPTION_PENDING) {
        return;
    }
    if (answer == RECEPTION_NO) {
        PrintOpening(reception);
        Reception_SetState(reception, State::Resume);
        return;
    }
    CloseAndFinish(reception, LINK_RECEPTION_CANCELLED);
}

// The states from the list set-up to the start sync show the status.
bool ShowsStatus(State state)
{
    // Relies on the order of the enum: a state added between these two shows the status as well.
    // The parent's two cancel states come after StartSync, so the caller names them separately.
    return state >= State::ParentListSetup && state <= State::StartSync;
}

} // namespace

// Reached only for states that ChildStep did not take. The status is drawn before the state runs,
// because the state may close the window. WaitScreen and Done match no case and return false.
bool ReceptionParent_Step(LinkReception *reception)
{
    if (ShowsStatus(reception->state) || reception->state == State::CancelAskParent
        || reception->state == State::CancelChoiceParent) {
        ReceptionView_DrawParentStatus(reception);
    }
    switch (reception->state) {
    case State::ParentListSetup:
        ListSetup(reception);
        return true;
    case State::ParentList:
        List(reception);
        return true;
    case State::AskJoin:
        AskJoin(reception);
        return true;
    case State::JoinChoice:
        JoinChoice(reception);
        return true;
    case State::Gone:
        Gone(reception);
        return true;
    case State::Resume:
        Resume(reception);
        return true;
    case State::StartAsk:
        StartAsk(reception);
        return true;
    case State::StartChoice:
        StartChoice(reception);
        return true;
    case State::StartSync:
        StartSync(reception);
        return true;
    case State::StartFailedWait:
        StartFailedWait(reception);
        return true;
    case State::CancelAskParent:
        CancelAsk(reception);
        return true;
    case State::CancelChoiceParent:
        CancelChoice(reception);
        return true;
    default:
        return false;
    }
}
