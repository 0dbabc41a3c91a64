/*
 * Runs a link reception as a state machine, stepped once a frame by a system task, and hands its
 * result to a polling script. Opening fills the one static record and starts the link; the screen
 * callbacks registered with the field side then open the windows and start the task. Each step
 * tries the child's and the shared states first and passes the rest to the parent's screen.
 * Finishing removes the task but keeps the record, which is released when the result is read.
 */
#include "game/link/room/link_reception.h"

#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_wireless.h"
#include "game/link/room/field_comm.h"
#include "game/link/room/link_reception_internal.h"
#include "game/link/room/link_reception_view.h"
#include "game/link/room/link_room_access.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/string_list.h"

#include <cstring>

namespace {

constexpr u32 kRunnerPriority = 0;
constexpr u32 kInfoResendFrames = 60;
constexpr u32 kSound = 1500;

using State = LinkReceptionState;

// One reception at a time, in static storage: a script that stops polling
// must not leave a block behind.
LinkReception sStorage;
// Null means no reception exists; otherwise it points to sStorage. It stays set after the
// reception finishes, until the result is fetched or a new start replaces it.
LinkReception *sReception = nullptr;
SysTask *sRunner = nullptr;

void RemoveRunner()
{
    if (sRunner != nullptr) {
        SysTask_Remove(sRunner);
        sRunner = nullptr;
    }
}

void Runner(SysTask *, void *)
{
    LinkReception_Step();
}

// The old task goes first, so two runners never step the same record in one frame. Needs a
// reception, since the state is written through sReception.
void StartRunner(State state)
{
    RemoveRunner();
    sReception->state = state;
    sRunner = SysTask_Create(Runner, nullptr, kRunnerPriority);
}

bool ChildPrinted(LinkReception *reception)
{
    return ReceptionView_IsPrinted(reception);
}

// The chosen parent's name into message slot 1.
void ChosenParentName(LinkReception *reception)
{
    ReceptionView_SetMessageName(reception, 1, ReceptionView_ChosenParent(reception));
}

// The list opens only after the opening text has printed. The refresh flag makes the first quiet
// frame of ChildList draw the rows.
void ChildListSetup(LinkReception *reception)
{
    if (!ChildPrinted(reception)) {
        return;
    }
    ReceptionView_OpenChildList(reception);
    reception->refresh = 1;
    Reception_SetState(reception, State::ChildList);
}

void ChildList(LinkReception *reception)
{
    ReceptionView_RedrawChildStatus(reception);
    if (Comm_HasError() != 0) {
        // Finishing leaves the record in place, so the window can still be closed through it
        // afterwards.
        Reception_EndAndFinish(reception, LINK_RECEPTION_LIST_ERROR);
        ReceptionView_Close(reception);
        return;
    }
    // The rows change under the cursor: no choice on this frame. The flag
    // is taken here, or it would hold the list for ever.
    if (CommWireless_HasNewParents() != 0) {
        CommWireless_ClearNewParents();
        ReceptionView_PrintChildRows(reception);
        return;
    }
    const intptr_t chosen = ReceptionView_StepList(reception);
    if (chosen == MENU_NOTHING_CHOSEN) {
        if (reception->refresh != 0) {
            reception->refresh = 0;
            ReceptionView_PrintChildRows(reception);
        }
        return;
    }
    Sound_PlayEffect(kSound);
    if (chosen == MENU_CANCELLED) {
        Reception_EndAndFinish(reception, LINK_RECEPTION_CANCELLED);
        ReceptionView_Close(reception);
        return;
    }
    // A row can be chosen with no parent behind it: with 3 found, only rows 0 to 2 pass. The sound
    // has played by then, but the list stays open.
    if (chosen < 0 || static_cast<u32>(chosen) >= CommWireless_CountFoundParents()) {
        return;
    }
    ReceptionView_PrintChildRows(reception);
    reception->chosenParent = static_cast<u16>(CommWireless_GetFoundParentSlot(static_cast<u32>(chosen)));
    FieldComm_JoinParent(reception->chosenParent);
    // AnswerCheck reads the parent's answer from the status values, so one left from an earlier
    // request would settle this new one at once.
    CommTiming_ClearStatus();
    reception->infoWait = 0;
    Reception_SetState(reception, State::Connecting);
}

// Drops the current request and shows why, for a lost link as well as for a request the player
// cancelled. The scan restarts and every player's info is cleared, so the next try cannot take an
// old profile for a finished connection. After a key press LostWait opens the list again.
void GoLost(LinkReception *reception, u32 entry)
{
    ReceptionView_FreeYesNo(reception);
    ReceptionView_Close(reception);
    ReceptionView_Print(reception, entry);
    FieldComm_RestartScan();
    for (u32 id = 0; id < COMM_LINK_IDS; id++) {
        CommInfo_ClearPlayer(id);
    }
    Reception_SetState(reception, State::LostWait);
}

void Connecting(LinkReception *reception)
{
    if (Comm_HasError() != 0) {
        GoLost(reception, RECEPTION_ENTRY_LOST);
        return;
    }
    // The own profile is the sign that the parent has heard this player, because the parent relays
    // everybody's info back. Until then the request is not treated as asked.
    if (CommInfo_GetPlayerProfile(Comm_GetCurrentNetId()) == nullptr) {
        // An info lost on the way goes again.
        if (CommState_IsLinkRunning() != 0 && ++reception->infoWait % kInfoResendFrames == 0) {
            CommInfo_SendOwnInfo();
        }
        return;
    }
    CommTiming_ClearStatus();
    ChosenParentName(reception);
    if (Comm_GetMinPlayers(reception->service) > 2) {
        ReceptionView_Print(reception, RECEPTION_ENTRY_CONNECTING_SLOW, true);
    } else {
        ReceptionView_Print(reception, RECEPTION_ENTRY_CONNECTING);
    }
    Reception_SetState(reception, State::Asking);
}

// The wait notice counts down from 90 frames once the sync starts. The member count stored here is
// not compared on the child's side; Reception_Sync replaces it when the link is made.
void Accepted(LinkReception *reception)
{
    ChosenParentName(reception);
    ReceptionView_Print(reception, RECEPTION_ENTRY_ACCEPTED);
    reception->expectedMembers = static_cast<u8>(Comm_GetConnectedCount());
    reception->waitTimer = LINK_RECEPTION_WAIT_NOTICE_FRAMES;
    StartRunner(State::WaitStart);
}

void Declined(LinkReception *reception)
{
    ChosenParentName(reception);
    ReceptionView_Print(reception, RECEPTION_ENTRY_DECLINED);
    FieldComm_RestartScan();
    StartRunner(State::DeclinedWait);
}

// The parent's answer to the request; true when the state moved on.
bool AnswerCheck(LinkReception *reception)
{
    const s32 own = static_cast<s32>(Comm_GetCurrentNetId());
    if (Comm_HasError() != 0) {
        GoLost(reception, RECEPTION_ENTRY_LOST);
        return true;
    }
    if (CommTiming_GetStatus(0, LINK_STATUS_DECLINED) == own || CommTiming_GetStatus(0, LINK_STATUS_CANCEL_ALL) >= 0) {
        CommTiming_ClearStatus();
        ReceptionView_FreeYesNo(reception);
        ReceptionView_Close(reception);
        Declined(reception);
        return true;
    }
    if (CommTiming_GetStatus(0, LINK_STATUS_RULES_DIFFER) == own) {
        ReceptionView_FreeYesNo(reception);
        ReceptionView_Print(reception, RECEPTION_ENTRY_RULES_DIFFER);
        Reception_SetState(reception, State::Refused);
        return true;
    }
    if (CommTiming_GetStatus(0, LINK_STATUS_ACCEPTED) == own) {
        CommTiming_ClearStatus();
        ReceptionView_FreeYesNo(reception);
        ReceptionView_StopMessage(reception);
        ReceptionView_Close(reception);
        Accepted(reception);
        return true;
    }
    return false;
}

void Asking(LinkReception *reception)
{
    // The answer is looked at only after the connecting text has printed, so it cannot cut that
    // text short. CancelAsk tests in the other order and lets an answer interrupt its question.
    if (!ChildPrinted(reception) || AnswerCheck(reception)) {
        return;
    }
    if ((Input_NewKeys() & INPUT_KEY_B) != 0) {
        ReceptionView_Print(reception, RECEPTION_ENTRY_CANCEL_REQUEST);
        Reception_SetState(reception, State::CancelAsk);
    }
}

void CancelAsk(LinkReception *reception)
{
    if (AnswerCheck(reception) || !ChildPrinted(reception)) {
        return;
    }
    ReceptionView_OpenYesNo(reception);
    Reception_SetState(reception, State::CancelChoice);
}

void CancelChoice(LinkReception *reception)
{
    // The parent's answer is checked before the player's: if an acceptance arrives on the frame
    // the player picks Yes, the acceptance stands.
    if (AnswerCheck(reception)) {
        return;
    }
    switch (ReceptionView_StepYesNo(reception)) {
    case RECEPTION_YES:
        GoLost(reception, RECEPTION_ENTRY_REQUEST_CANCELLED);
        break;
    case RECEPTION_NO:
        // The own profile is already known by now, so Connecting prints its text again on the next
        // frame and returns to Asking.
        Reception_SetState(reception, State::Connecting);
        break;
    default:
        break;
    }
}

// Goes back to the list without a key press, unlike LostWait, which waits for A or B.
void DeclinedWait(LinkReception *reception)
{
    if (ChildPrinted(reception)) {
        LinkReception_OpenChildScreen(reception->fieldSystem);
    }
}

void LostWait(LinkReception *reception)
{
    if (ChildPrinted(reception) && Reception_ABPressed()) {
        LinkReception_OpenChildScreen(reception->fieldSystem);
    }
}

// Covers the child's own states and the ones both sides share: WaitStart, Sync, Failed, FailedWait
// and Refused. False sends the state on to ReceptionParent_Step.
bool ChildStep(LinkReception *reception)
{
    switch (reception->state) {
    case State::ChildListSetup:
        ChildListSetup(reception);
        return true;
    case State::ChildList:
        ChildList(reception);
        return true;
    case State::Connecting:
        Connecting(reception);
        return true;
    case State::Asking:
        Asking(reception);
        return true;
    case State::CancelAsk:
        CancelAsk(reception);
        return true;
    case State::CancelChoice:
        CancelChoice(reception);
        return true;
    case State::WaitStart:
        Reception_WaitStart(reception);
        return true;
    case State::Sync:
        Reception_Sync(reception);
        return true;
    case State::Failed:
        Reception_Failed(reception);
        return true;
    case State::FailedWait:
        Reception_FailedWait(reception);
        return true;
    case State::Refused:
        Reception_Refused(reception);
        return true;
    case State::DeclinedWait:
        DeclinedWait(reception);
        return true;
    case State::LostWait:
        LostWait(reception);
        return true;
    default:
        return false;
    }
}

// Starts a reception unless one is running with its link still alive. The record is cleared first,
// so the result reads 0 while the script waits. No runner starts here; the field side opens the
// screen later, and that starts it.
void Open(FieldSystem *fieldSystem, bool parent, u32 service, u32 valueA, u32 valueB)
{
    // One whose link has gone is over, polled or not.
    if (sReception != nullptr && FieldComm_GetMan() != nullptr) {
        return;
    }
    if (sReception != nullptr) {
        ReceptionView_Free(sReception);
    }
    RemoveRunner();
    sReception = nullptr;
    // Another feature's link runs: nothing could open, and waiting for a
    // screen that never opens would hold the script for ever; the first
    // poll reports the failure.
    if (Comm_IsLinkActive()) {
        return;
    }
    sReception = &sStorage;
    std::memset(sReception, 0, sizeof *sReception);
    sReception->fieldSystem = fieldSystem;
    sReception->parent = parent ? 1 : 0;
    sReception->service = static_cast<u8>(service);
    sReception->valueA = static_cast<u8>(valueA);
    sReception->valueB = static_cast<u8>(valueB);
    sReception->state = State::WaitScreen;
    sReception->lastMessage = -1;
    sReception->statusEntry = -1;
    // Static, because its address is registered and the callbacks are used after this function has
    // returned.
    static constexpr FieldCommReceptionScreens kScreens { LinkReception_OpenParentScreen, LinkReception_OpenChildScreen };
    FieldComm_RegisterReceptionScreens(&kScreens);
    // Services 3 and 4 link without an earlier choice of entry rules: their
    // players' infos carry none.
    const LinkRoomFieldAccess *access = LinkRoom_GetFieldAccess();
    if ((service == 3 || service == 4) && fieldSystem != nullptr && access->dropEntryRules != nullptr) {
        access->dropEntryRules(fieldSystem);
    }
    // Packs both values into one number: valueA 3 and valueB 2 give 2 * 16 + 3 = 35. A valueA of
    // 16 or more would run into valueB's part.
    const u32 parameter = valueB * 16 + valueA;
    if (parent) {
        FieldComm_StartParent(fieldSystem, service, parameter);
    } else {
        FieldComm_StartChild(fieldSystem, service, parameter);
    }
    // A link that could not start leaves nothing to wait for.
    if (FieldComm_GetMan() == nullptr) {
        sReception->result = LINK_RECEPTION_CANCELLED;
        sReception->state = State::Done;
    }
}

} // namespace

void Reception_SetState(LinkReception *reception, LinkReceptionState state)
{
    reception->state = state;
}

// Only the task goes here. The record must outlive this call, because callers still close windows
// through it and the script has yet to read the result.
void Reception_Finish(LinkReception *reception, u32 result)
{
    RemoveRunner();
    reception->result = result;
    reception->state = State::Done;
}

// The state becomes Done in the same call that ends the link. Left in another state, a later step
// that finds the link gone would replace the result with cancelled.
void Reception_EndAndFinish(LinkReception *reception, u32 result)
{
    FieldComm_EndLink();
    Reception_Finish(reception, result);
}

void Reception_Linked(LinkReception *reception)
{
    CommState_SetEntry(0);
    Reception_Finish(reception, LINK_RECEPTION_LINKED);
    CommState_SetErrorCheck(1, 1);
    CommInfo_SendOwnInfo();
    CommWireless_SetFailWhenAlone(1);
}

bool Reception_ABPressed()
{
    return (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0;
}

// Used by an accepted child and by the parent of a two-player service. The parent also fails if
// the number of connected players differs from the one it accepted; the child only watches for an
// error. The sync starts after the text has printed.
void Reception_WaitStart(LinkReception *reception)
{
    if ((reception->parent != 0 && Comm_GetConnectedCount() != reception->expectedMembers) || Comm_HasError() != 0) {
        Reception_SetState(reception, State::Failed);
        return;
    }
    if (ReceptionView_IsPrinted(reception)) {
        CommTiming_StartSync(LINK_RECEPTION_START_SYNC);
        Reception_SetState(reception, State::Sync);
    }
}

void Reception_Sync(LinkReception *reception)
{
    if (reception->parent == 0 || Comm_GetConnectedCount() == reception->expectedMembers) {
        // Only the child checks this: its link is useless once player 0 has gone or has cancelled
        // everybody. The parent relies on the member count instead.
        const bool parentGone = reception->parent == 0
            && (Comm_IsPlayerConnected(0) == 0 || CommTiming_GetStatus(0, LINK_STATUS_CANCEL_ALL) >= 0);
        if (Comm_HasError() != 0 || parentGone) {
            Reception_SetState(reception, State::Failed);
            return;
        }
        // Both sides must have reached sync point 10. Until then the state stays and the notice
        // timer below goes on counting.
        if (CommTiming_IsSyncReached(LINK_RECEPTION_START_SYNC) != 0 && CommTiming_Exists() != 0) {
            ReceptionView_StopMessage(reception);
            reception->expectedMembers = static_cast<u8>(Comm_GetConnectedCount());
            Reception_Linked(reception);
            return;
        }
    } else {
        Reception_SetState(reception, State::Failed);
    }
    // From 90, the timer reaches 0 on the 90th frame and the notice prints once. The test above 0
    // keeps the unsigned byte from wrapping and the text from repeating.
    if (reception->waitTimer > 0 && --reception->waitTimer == 0) {
        // Services without a waiting text say nothing rather than the
        // lost-link notice their table's 0 would print.
        if (const u32 entry = ReceptionView_Entry(reception, ReceptionText::StillWaiting); entry != 0) {
            ReceptionView_Print(reception, entry);
        }
    }
}

// Waits for the text on screen to finish before the lost-link notice replaces it.
void Reception_Failed(LinkReception *reception)
{
    if (ReceptionView_IsPrinted(reception)) {
        ReceptionView_Print(reception, RECEPTION_ENTRY_LOST);
        Reception_SetState(reception, State::FailedWait);
    }
}

void Reception_FailedWait(LinkReception *reception)
{
    if (ReceptionView_IsPrinted(reception) && Reception_ABPressed()) {
        ReceptionView_Close(reception);
        Reception_EndAndFinish(reception, LINK_RECEPTION_CANCELLED);
    }
}

// The parent comes here too, after finding that a joining player's rules differ, so both sides end
// with result 4.
void Reception_Refused(LinkReception *reception)
{
    if (ReceptionView_IsPrinted(reception) && Reception_ABPressed()) {
        ReceptionView_Close(reception);
        Reception_EndAndFinish(reception, LINK_RECEPTION_RULES_DIFFER);
    }
}

void LinkReception_StartParent(FieldSystem *fieldSystem, u32 service, u32 valueA, u32 valueB)
{
    Open(fieldSystem, true, service, valueA, valueB);
}

void LinkReception_StartChild(FieldSystem *fieldSystem, u32 service, u32 valueA, u32 valueB)
{
    Open(fieldSystem, false, service, valueA, valueB);
}

// The null test covers a screen callback that comes after the reception has been released.
void LinkReception_OpenParentScreen(FieldSystem *)
{
    if (sReception == nullptr) {
        return;
    }
    ReceptionView_Open(sReception);
    StartRunner(State::ParentListSetup);
    ReceptionView_Print(sReception, ReceptionView_Entry(sReception, ReceptionText::ParentOpening));
    ReceptionView_OpenParentStatus(sReception);
    // The parent accepts itself, so the accepted count includes it: 1 means nobody has joined yet.
    CommInfo_Accept(0);
}

// Also called to search again after a declined or lost request, so it must work on a reception
// that already had its screen open.
void LinkReception_OpenChildScreen(FieldSystem *)
{
    if (sReception == nullptr) {
        return;
    }
    ReceptionView_Open(sReception);
    ReceptionView_OpenChildStatus(sReception);
    StartRunner(State::ChildListSetup);
    ReceptionView_Print(sReception, ReceptionView_Entry(sReception, ReceptionText::ChildOpening));
}

void LinkReception_Step()
{
    if (sReception == nullptr) {
        RemoveRunner();
        return;
    }
    // Catches a link that went away underneath a running reception, whatever its state. Done is
    // left out so that a decided result is not overwritten.
    if (FieldComm_GetMan() == nullptr && sReception->state != State::Done) {
        ReceptionView_FreeYesNo(sReception);
        ReceptionView_Close(sReception);
        Reception_Finish(sReception, LINK_RECEPTION_CANCELLED);
        return;
    }
    if (!ChildStep(sReception)) {
        ReceptionParent_Step(sReception);
    }
}

// Hands a result out once. When 2 is decided, the first call returns 2 and releases the reception;
// the next call finds none and returns 1. The caller should therefore stop polling at the first
// value other than 0.
u32 LinkReception_GetResult()
{
    if (sReception == nullptr) {
        return LINK_RECEPTION_CANCELLED;
    }
    const u32 result = sReception->result;
    if (result == 0) {
        return 0;
    }
    RemoveRunner();
    ReceptionView_Free(sReception);
    sReception = nullptr;
    return result;
}

// The pointer leads into static storage that the next start clears and reuses, so it should not be
// kept across frames.
const LinkReception *LinkReception_Get()
{
    return sReception;
}
