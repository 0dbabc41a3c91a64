#include "game/link/room/link_reception.h"

#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_wireless.h"
#include "game/link/room/field_comm.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

constexpr u32 kRunnerPriority = 0;
constexpr u32 kInfoResendFrames = 60;

enum Step : u8 {
    STEP_WAIT_SCREEN,
    STEP_PARENT_LIST,
    STEP_CHILD_LIST,
    STEP_CHILD_CONNECTING,
    STEP_CHILD_ASKING,
    STEP_WAIT_START,
    STEP_SYNC,
    STEP_DONE,
};

// One reception at a time, in static storage: a script that stops polling
// must not leave a block behind.
LinkReception sStorage;
LinkReception *sReception = nullptr;
SysTask *sRunner = nullptr;

void RemoveRunner()
{
    if (sRunner != nullptr) {
        SysTask_Remove(sRunner);
        sRunner = nullptr;
    }
}

void Finish(u32 result)
{
    RemoveRunner();
    sReception->result = result;
    sReception->step = STEP_DONE;
}

void EndAndFinish(u32 result)
{
    FieldComm_EndLink();
    Finish(result);
}

void Linked()
{
    CommState_SetEntry(0);
    CommState_SetErrorCheck(1, 1);
    CommInfo_SendOwnInfo();
    CommWireless_SetFailWhenAlone(1);
    Finish(LINK_RECEPTION_LINKED);
}

bool Cancelled()
{
    return (Input_NewKeys() & INPUT_KEY_B) != 0;
}

void StartWaiting()
{
    sReception->expectedMembers = static_cast<u8>(Comm_GetConnectedCount());
    sReception->waitTimer = LINK_RECEPTION_WAIT_NOTICE_FRAMES;
    sReception->step = STEP_WAIT_START;
}

void ParentList()
{
    if (Comm_HasError() != 0) {
        EndAndFinish(LINK_RECEPTION_LIST_ERROR);
        return;
    }
    // Who joined learns everybody's info, its own included.
    CommInfo_RelayAll();
    const u32 waiting = CommInfo_GetFirstArrived();
    if (waiting == 255) {
        if (Cancelled()) {
            EndAndFinish(LINK_RECEPTION_CANCELLED);
        }
        return;
    }
    // Every player asking to join is let in.
    if (Comm_IsPlayerConnected(waiting) == 0) {
        CommInfo_ClearPlayer(waiting);
        return;
    }
    CommInfo_Accept(waiting);
    CommTiming_SendStatus(LINK_STATUS_ACCEPTED, waiting);
    if (CommInfo_CountAcceptedPlayers() >= Comm_GetMaxPlayers(sReception->service)) {
        CommState_SetEntry(0);
        StartWaiting();
    }
}

void ChildList()
{
    if (Comm_HasError() != 0) {
        EndAndFinish(LINK_RECEPTION_LIST_ERROR);
        return;
    }
    if (Cancelled()) {
        EndAndFinish(LINK_RECEPTION_CANCELLED);
        return;
    }
    if (CommWireless_CountFoundParents() == 0) {
        return;
    }
    sReception->chosenParent = static_cast<u16>(CommWireless_GetFoundParentSlot(0));
    FieldComm_JoinParent(sReception->chosenParent);
    CommTiming_ClearStatus();
    sReception->step = STEP_CHILD_CONNECTING;
}

void BackToSearching()
{
    FieldComm_RestartScan();
    for (u32 id = 0; id < COMM_LINK_IDS; id++) {
        CommInfo_ClearPlayer(id);
    }
    sReception->step = STEP_CHILD_LIST;
}

void ChildConnecting()
{
    if (Comm_HasError() != 0) {
        BackToSearching();
        return;
    }
    if (CommInfo_GetPlayerProfile(Comm_GetCurrentNetId()) == nullptr) {
        // A lost info goes again.
        if (CommState_IsLinkRunning() != 0 && ++sReception->waitTimer % kInfoResendFrames == 0) {
            CommInfo_SendOwnInfo();
        }
        return;
    }
    CommTiming_ClearStatus();
    sReception->step = STEP_CHILD_ASKING;
}

void ChildAsking()
{
    const s32 own = static_cast<s32>(Comm_GetCurrentNetId());
    if (Comm_HasError() != 0) {
        BackToSearching();
        return;
    }
    if (CommTiming_GetStatus(0, LINK_STATUS_DECLINED) == own || CommTiming_GetStatus(0, LINK_STATUS_CANCEL_ALL) >= 0) {
        CommTiming_ClearStatus();
        BackToSearching();
        return;
    }
    if (CommTiming_GetStatus(0, LINK_STATUS_RULES_DIFFER) == own) {
        EndAndFinish(LINK_RECEPTION_RULES_DIFFER);
        return;
    }
    if (CommTiming_GetStatus(0, LINK_STATUS_ACCEPTED) == own) {
        CommTiming_ClearStatus();
        StartWaiting();
    }
}

bool StartFailed()
{
    return Comm_HasError() != 0 || (sReception->parent != 0 && Comm_GetConnectedCount() != sReception->expectedMembers)
        || (sReception->parent == 0 && (Comm_IsPlayerConnected(0) == 0 || CommTiming_GetStatus(0, LINK_STATUS_CANCEL_ALL) >= 0));
}

void WaitStart()
{
    if (StartFailed()) {
        EndAndFinish(LINK_RECEPTION_CANCELLED);
        return;
    }
    CommTiming_StartSync(LINK_RECEPTION_START_SYNC);
    sReception->step = STEP_SYNC;
}

void Sync()
{
    if (StartFailed()) {
        EndAndFinish(LINK_RECEPTION_CANCELLED);
        return;
    }
    if (sReception->waitTimer > 0) {
        sReception->waitTimer--;
    }
    if (CommTiming_IsSyncReached(LINK_RECEPTION_START_SYNC) != 0 && CommTiming_Exists() != 0) {
        sReception->expectedMembers = static_cast<u8>(Comm_GetConnectedCount());
        Linked();
    }
}

void Runner(SysTask *, void *)
{
    LinkReception_Step();
}

void Open(FieldSystem *fieldSystem, bool parent, u32 service, u32 valueA, u32 valueB)
{
    // One whose link has gone is over, polled or not.
    if (sReception != nullptr && FieldComm_GetMan() != nullptr) {
        return;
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
    sReception->step = STEP_WAIT_SCREEN;
    static constexpr FieldCommReceptionScreens kScreens { LinkReception_OpenParentScreen, LinkReception_OpenChildScreen };
    FieldComm_RegisterReceptionScreens(&kScreens);
    const u32 parameter = valueB * 16 + valueA;
    if (parent) {
        FieldComm_StartParent(fieldSystem, service, parameter);
    } else {
        FieldComm_StartChild(fieldSystem, service, parameter);
    }
    // A link that could not start leaves nothing to wait for.
    if (FieldComm_GetMan() == nullptr) {
        sReception->result = LINK_RECEPTION_CANCELLED;
        sReception->step = STEP_DONE;
    }
}

void StartRunner(Step step)
{
    if (sReception == nullptr) {
        return;
    }
    RemoveRunner();
    sReception->step = step;
    sRunner = SysTask_Create(Runner, nullptr, kRunnerPriority);
}

} // namespace

void LinkReception_StartParent(FieldSystem *fieldSystem, u32 service, u32 valueA, u32 valueB)
{
    Open(fieldSystem, true, service, valueA, valueB);
}

void LinkReception_StartChild(FieldSystem *fieldSystem, u32 service, u32 valueA, u32 valueB)
{
    Open(fieldSystem, false, service, valueA, valueB);
}

void LinkReception_OpenParentScreen(FieldSystem *)
{
    CommInfo_Accept(0);
    StartRunner(STEP_PARENT_LIST);
}

void LinkReception_OpenChildScreen(FieldSystem *)
{
    StartRunner(STEP_CHILD_LIST);
}

void LinkReception_Step()
{
    if (sReception == nullptr) {
        RemoveRunner();
        return;
    }
    if (FieldComm_GetMan() == nullptr && sReception->step != STEP_DONE) {
        Finish(LINK_RECEPTION_CANCELLED);
        return;
    }
    switch (sReception->step) {
    case STEP_PARENT_LIST:
        ParentList();
        break;
    case STEP_CHILD_LIST:
        ChildList();
        break;
    case STEP_CHILD_CONNECTING:
        ChildConnecting();
        break;
    case STEP_CHILD_ASKING:
        ChildAsking();
        break;
    case STEP_WAIT_START:
        WaitStart();
        break;
    case STEP_SYNC:
        Sync();
        break;
    default:
        break;
    }
}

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
    sReception = nullptr;
    return result;
}

const LinkReception *LinkReception_Get()
{
    return sReception;
}
