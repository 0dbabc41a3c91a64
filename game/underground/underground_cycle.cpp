/*
 * Runs the connection cycle as a table of one handler per state, with the current state, a frame
 * counter and an active mark held in one static record. UndergroundCycle_Step calls the handler of
 * the current state, and a handler moves on through Set, which replaces state and counter
 * together. Alone or as id 0 the player goes Start, Delay, Search, ParentJoin, ParentConnected;
 * with another id it sends its info, flag, traps and base in turn before ChildConnected. Both
 * roles fall back to Start once the group is lost. Underground_StartLink must come before
 * Underground_Enter, because Enter finds the field through the link record. The hold table at the
 * end is separate data, reached through the linked players' record.
 */
#include "game/underground/underground_cycle.h"

#include "game/data/records/game_records.h"
#include "game/link/comm_info.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/system/memory/heap.h"
#include "game/underground/dig_sites.h"
#include "game/underground/trap_manager.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_bases.h"
#include "game/underground/underground_flags.h"
#include "game/underground/underground_visit.h"

#include <cstring>

namespace {

constexpr u32 kParentHeapId = 3;
constexpr u32 kTrapReleaseCommand = 43;
constexpr u16 kSendInfoAt = 9;
constexpr u16 kSendPositionAt = 1;
constexpr u16 kChildSendInfoFrames = 10;

// All zero means state None, which has no handler, so the cycle stands still until
// Underground_Enter sets Start.
struct Cycle {
    UndergroundCycleState state;
    u16 counter;
    u8 active;
};

Cycle sCycle;

const UndergroundLinkOps &Link()
{
    return UndergroundLink_Get();
}

// Null while no link record exists; Underground_Enter relies on this to do nothing.
FieldSystem *Field()
{
    const FieldCommMan *man = FieldComm_GetMan();
    return man != nullptr ? man->fieldSystem : nullptr;
}

bool FeatureOn()
{
    return UndergroundField_CheckFlag(Field(), UNDERGROUND_FEATURE_FLAG);
}

void Set(UndergroundCycleState state, u16 frames)
{
    UndergroundCycle_SetState(state, frames);
}

// 1 when the counter was above 0 and went down.
bool CountDown()
{
    // The counter stays at 0 instead of wrapping, so further calls keep returning false. A state
    // set with 3 frames gets true on three steps and acts on the fourth.
    if (sCycle.counter == 0) {
        return false;
    }
    --sCycle.counter;
    return true;
}

bool OwnConnected()
{
    return Link().isConnected(Link().ownId()) != 0;
}

void SendOwnState()
{
    Link().sendOwnInfo();
    CommPlayer_SendOwnPosition(0);
    TrapManager_SendOwnTraps();
    UndergroundBases_SendOwnBase();
}

void ResetGroup()
{
    UndergroundVisit_ResetLinkedState(0);
}

// The child's way out when the group is lost or does not answer. The effect, the base visit and
// the open interaction are ended under the current link id, before leaveGroup. RestartAfterLeave
// then waits until the own id is 0 again.
void LeaveAsChild()
{
    const u32 own = Link().ownId();
    TrapManager_AbortOwnEffect(own, 1);
    UndergroundBases_ReturnHome(own, 1);
    UndergroundDig_ClearStartFlags();
    UndergroundVisit_CancelInteraction();
    Link().leaveGroup();
    UndergroundFlags_KeepOwnFlag();
    Set(UndergroundCycleState::RestartAfterLeave, 0);
}

// The ChildConnected row as other states run it; true when it left.
bool CheckChildConnected()
{
    UndergroundVisit_Update();
    CommPlayer_RestartInputOnce();
    // A running field task postpones the leaving even when the link is already lost; a later step
    // tries again.
    if (UndergroundField_IsTaskRunning(Field()) || Link().isLost() == 0) {
        return false;
    }
    LeaveAsChild();
    return true;
}

void StepStart()
{
    // The link is only asked once the counter has run out, and the state repeats until the link is
    // active.
    if (CountDown() || Link().isLinkActive() == 0) {
        return;
    }
    ResetGroup();
    SendOwnState();
    // The own state has been sent by now even without the flag; only the search has to wait for
    // it.
    if (!FeatureOn()) {
        Set(UndergroundCycleState::WaitFeature, 0);
        return;
    }
    CommPlayer_RestartInputOnce();
    Set(UndergroundCycleState::Delay, UNDERGROUND_SEARCH_DELAY);
}

void StepWaitFeature()
{
    if (!FeatureOn()) {
        return;
    }
    Link().leaveGroup();
    CommPlayer_RestartInputOnce();
    Set(UndergroundCycleState::Search, UNDERGROUND_SEARCH_DELAY);
}

void StepDelay()
{
    if (!CountDown()) {
        Set(UndergroundCycleState::Search, UNDERGROUND_SEARCH_DELAY);
    }
}

void StepSearch()
{
    UndergroundVisit_Update();
    CommPlayer_RestartInputOnce();
    // Being alone also ends here: once a group has formed, the own id alone decides between the
    // child's and the parent's path.
    if (Link().isGroupFormed() == 0) {
        return;
    }
    if (Link().ownId() != 0) {
        Set(UndergroundCycleState::ChildJoin, UNDERGROUND_CHILD_JOIN_FRAMES);
        return;
    }
    UndergroundBases_ClearAll();
    Set(UndergroundCycleState::ParentJoin, UNDERGROUND_PARENT_JOIN_FRAMES);
}

void StepChildJoin()
{
    // The result is ignored and the counter tested afterwards, so 120 frames give up on the 120th
    // step, not the one after.
    CountDown();
    if (Link().isLost() != 0 || sCycle.counter == 0) {
        Link().leaveGroup();
        Set(UndergroundCycleState::RestartAfterLeave, 0);
        return;
    }
    // Still waiting for the own connection and for the send room to reach its empty mark; the join
    // goes on only when both hold.
    if (!OwnConnected() || Link().sendRoom() != UNDERGROUND_SEND_ROOM_EMPTY) {
        return;
    }
    UndergroundVisit_CancelInteraction();
    // What was kept under id 0 while alone goes to the own id.
    CommPlayer_AttachOwnAvatar();
    // The release handler is called directly for id 0, with no message sent, so the trap state
    // kept while alone ends before that id's player data is removed.
    TrapManager_HandleRelease(0, 0, nullptr, nullptr);
    TrapManager_AbortOwnEffect(0, 1);
    CommInfo_ClearPlayer(0);
    CommPlayer_RemovePlayer(0, 0, 0);
    CommPlayer_HoldOwnSteps();
    // The report sent while alone went to the own id 0; ChildConnected
    // tells the parent once more.
    CommPlayer_RearmInputRestart();
    Set(UndergroundCycleState::ChildSendInfo, kChildSendInfoFrames);
}

void StepChildSendInfo()
{
    // Starting from 10, the second step sees 9 and sends the info, the tenth sees 1 and sends the
    // position. The counter then rests at 0, so neither is sent twice.
    if (sCycle.counter == kSendInfoAt) {
        Link().sendOwnInfo();
        UndergroundVisit_SendPlayerState();
    }
    if (sCycle.counter == kSendPositionAt) {
        CommPlayer_SendRecordedPosition(0);
    }
    if (CountDown()) {
        return;
    }
    // From here the state has no time limit; it ends when all info is in or the link is lost.
    // During the countdown before it a lost link is not looked at.
    if (Link().allInfoReceived() == 0) {
        CheckChildConnected();
        return;
    }
    UndergroundFlags_SendOwnFlag();
    Set(UndergroundCycleState::ChildWaitFlags, UNDERGROUND_CHILD_FLAG_FRAMES);
}

void StepChildWaitFlags()
{
    // The flag's answer is tested before the link, so an answer that has arrived moves the join on
    // even if the link was just lost; the next state notices the loss.
    if (UndergroundFlags_IsAcknowledged() != 0) {
        TrapManager_SendOwnTraps();
        Set(UndergroundCycleState::ChildWaitTraps, 0);
        return;
    }
    // Must return here: after a leave the counter is 0, so the test below would run LeaveAsChild a
    // second time.
    if (CheckChildConnected()) {
        return;
    }
    if (!CountDown()) {
        LeaveAsChild();
    }
}

void StepChildWaitTraps()
{
    if (TrapManager_IsTrapListAcked() == 0) {
        CheckChildConnected();
        return;
    }
    // Cleared once used, so a later join waits for its own answer.
    TrapManager_ClearTrapListAck();
    UndergroundBases_SendOwnBase();
    Set(UndergroundCycleState::ChildWaitBases, 0);
}

void StepChildWaitBases()
{
    if (UndergroundBases_HavePositions() == 0) {
        CheckChildConnected();
        return;
    }
    UndergroundBases_ClearPositionsMark();
    CommPlayer_SendOwnPosition(1);
    // Sent last, after flag, traps, base and position, so the join is announced only when the
    // exchange is through.
    Link().send(UNDERGROUND_CMD_PLAYER_JOINED, nullptr, 0);
    Set(UndergroundCycleState::ChildConnected, 0);
}

void StepChildConnected()
{
    CheckChildConnected();
}

void StepParentJoin()
{
    UndergroundVisit_Update();
    CountDown();
    // The first child ends the wait early. Without one the state moves on at the 60th step, and
    // ParentConnected then sees the empty bitmap and rehosts.
    if (Link().childBitmap() == 0 && sCycle.counter != 0) {
        return;
    }
    if (UndergroundVisit_CancelInteraction() != 0) {
        CommPlayer_RestartInput();
    }
    CommPlayer_SendOwnPosition(0);
    UndergroundFlags_SendOwnFlag();
    UndergroundBases_SendOwnBase();
    UndergroundVisit_SendPlayerState();
    Set(UndergroundCycleState::ParentConnected, 0);
}

void StepParentConnected()
{
    UndergroundVisit_Update();
    if (UndergroundField_IsTaskRunning(Field())) {
        return;
    }
    // The group stands while it is unbroken, has a child, and the own player is connected or the
    // link still searches. If one of the three fails, everything below runs.
    if (Link().isBroken() == 0 && Link().childBitmap() != 0 && (OwnConnected() || Link().isSearching() != 0)) {
        return;
    }
    UndergroundBases_ForgetPlayer(0);
    UndergroundFlags_ClearOwners();
    UndergroundBases_OnParentLost();
    // The release goes out before rehost, while the old group's link is still in place.
    Link().send(kTrapReleaseCommand, nullptr, 0);
    TrapManager_AbortOwnEffect(Link().ownId(), 1);
    UndergroundVisit_CancelInteraction();
    Link().rehost();
    Set(UndergroundCycleState::WaitSearching, 0);
}

void StepWaitSearching()
{
    if (Link().isSearching() == 0) {
        return;
    }
    CommPlayer_SetPlayerInputState(0, 0);
    Set(UndergroundCycleState::Restart, UNDERGROUND_RESTART_FRAMES);
}

void StepRestart()
{
    // Serves two states: Restart waits 30 frames first, RestartAfterLeave none. Both need the own
    // id back at 0, since Start sends the own state as the player alone.
    if (CountDown() || Link().ownId() != 0) {
        return;
    }
    Set(UndergroundCycleState::Start, 0);
}

void StepEnd()
{
    if (CountDown()) {
        return;
    }
    UndergroundVisit_End();
    Link().endLink();
    if (Heap_Exists(UNDERGROUND_HEAP_ID)) {
        Heap_Destroy(UNDERGROUND_HEAP_ID);
    }
    // Back to None, which also drops the active mark; from here Underground_IsActive returns 0.
    sCycle = {};
    // Last, because Field() reads the field from this record, and Underground_StartLink does
    // nothing while it exists.
    FieldComm_Delete();
}

// One handler for the three pause states. It lasts a single step, and the state it was called in
// picks the matching paused state.
void StepPause()
{
    // The others' figures go until the cycle resumes (they stay present).
    CommPlayer_Pause();
    switch (sCycle.state) {
    case UndergroundCycleState::ParentPause: Set(UndergroundCycleState::ParentPaused, 0); break;
    case UndergroundCycleState::ChildPause: Set(UndergroundCycleState::ChildPaused, 0); break;
    default: Set(UndergroundCycleState::SearchPaused, 0); break;
    }
}

// A parent keeps updating the visit while paused, whereas a paused child only runs the bases' own
// step and a paused search does nothing.
void StepParentPaused()
{
    UndergroundVisit_Update();
}

void StepChildPaused()
{
    UndergroundBases_OnChildPaused();
}

void StepSearchPaused() {}

void StepResume()
{
    UndergroundBases_SendVisitEnded();
    CommPlayer_Resume();
    switch (sCycle.state) {
    case UndergroundCycleState::ParentResume: Set(UndergroundCycleState::ParentConnected, 0); break;
    case UndergroundCycleState::SearchResume: Set(UndergroundCycleState::Search, 0); break;
    default:
        // The paused child never tested the link, so a loss during the pause is found only here
        // and leads to the restart instead of ChildConnected.
        if (Link().isLost() == 0) {
            Set(UndergroundCycleState::ChildConnected, 0);
            break;
        }
        UndergroundBases_ClearPlayerBases();
        UndergroundVisit_CancelInteraction();
        Link().leaveGroup();
        UndergroundFlags_KeepOwnFlag();
        Set(UndergroundCycleState::RestartAfterLeave, 0);
        break;
    }
}

void StepRelink()
{
    if (Link().isWirelessOff() != 0) {
        return;
    }
    UndergroundBases_SendVisitEnded();
    CommPlayer_Resume();
    Set(UndergroundCycleState::Start, 0);
}

using StepFn = void (*)();

// Indexed by the state's number, so the order must follow UndergroundCycleState exactly. A new
// state needs its handler at the same place, or later states silently run the wrong one.
constexpr StepFn kSteps[static_cast<u32>(UndergroundCycleState::Count)] = {
    nullptr,
    StepStart,
    StepWaitFeature,
    StepDelay,
    StepSearch,
    StepChildJoin,
    StepChildSendInfo,
    StepChildWaitFlags,
    StepChildWaitTraps,
    StepChildWaitBases,
    StepChildConnected,
    StepParentJoin,
    StepParentConnected,
    StepWaitSearching,
    StepRestart,
    StepRestart,
    StepEnd,
    StepPause,
    StepPause,
    StepPause,
    StepParentPaused,
    StepChildPaused,
    StepSearchPaused,
    StepResume,
    StepResume,
    StepResume,
    StepRelink,
};

// Null without the players' record; UndergroundHolds_Get accepts that and returns no entry.
UndergroundHolds *HoldTable()
{
    const CommPlayerMan *man = CommPlayer_GetMan();
    return man != nullptr ? static_cast<UndergroundHolds *>(man->undergroundBlock) : nullptr;
}

} // namespace

void Underground_StartLink(FieldSystem *fieldSystem)
{
    if (FieldComm_GetMan() != nullptr) {
        return;
    }
    Link().startLink(UndergroundField_GetSaveData(fieldSystem));
    FieldCommMan *man = FieldComm_Init(fieldSystem);
    if (man == nullptr) {
        return;
    }
    man->underground = 1;
    if (!Heap_Exists(UNDERGROUND_HEAP_ID)) {
        Heap_Create(kParentHeapId, UNDERGROUND_HEAP_ID, UNDERGROUND_HEAP_SIZE);
    }
    if (!UndergroundField_CheckFlag(fieldSystem, UNDERGROUND_FEATURE_FLAG)) {
        Link().disableSearch();
    }
}

void Underground_Enter()
{
    FieldSystem *fieldSystem = Field();
    if (fieldSystem == nullptr) {
        return;
    }
    sCycle.active = 1;
    SaveData *save = UndergroundField_GetSaveData(fieldSystem);
    if (save != nullptr) {
        GameRecords_AddScore(SaveData_GetGameRecords(save), UNDERGROUND_SCORE_EVENT);
    }
    UndergroundVisit_Start(fieldSystem);
    Set(UndergroundCycleState::Start, 0);
}

// Replaces whatever state the cycle is in, paused ones included. Calling it again before End has
// run starts the three frames over.
void Underground_Leave()
{
    if (FieldComm_GetMan() != nullptr) {
        Set(UndergroundCycleState::End, UNDERGROUND_END_FRAMES);
    }
}

u32 Underground_IsActive()
{
    return sCycle.active;
}

// A child counts as connected from ChildSendInfo on, before its exchange is complete. The join
// states and all pause and resume states count as not connected.
u32 Underground_IsCycleConnected()
{
    if (FieldComm_GetMan() == nullptr) {
        return 0;
    }
    switch (sCycle.state) {
    case UndergroundCycleState::ChildConnected:
    case UndergroundCycleState::ParentConnected:
    case UndergroundCycleState::ChildSendInfo:
    case UndergroundCycleState::ChildWaitFlags:
    case UndergroundCycleState::ChildWaitTraps:
    case UndergroundCycleState::ChildWaitBases:
        return 1;
    default:
        return 0;
    }
}

void UndergroundCycle_Step()
{
    const auto index = static_cast<u32>(sCycle.state);
    if (index < static_cast<u32>(UndergroundCycleState::Count) && kSteps[index] != nullptr) {
        kSteps[index]();
    }
}

void UndergroundCycle_SetState(UndergroundCycleState state, u16 frames)
{
    sCycle.state = state;
    sCycle.counter = frames;
}

// Returning 1 means the pause was asked for, not reached: Search becomes SearchPause now and
// SearchPaused on the next step, after which this returns 0. Underground_IsCyclePaused tells when
// it stands.
u32 Underground_PauseCycle()
{
    switch (sCycle.state) {
    case UndergroundCycleState::ParentConnected: Set(UndergroundCycleState::ParentPause, 0); return 1;
    case UndergroundCycleState::ChildConnected: Set(UndergroundCycleState::ChildPause, 0); return 1;
    case UndergroundCycleState::Search: Set(UndergroundCycleState::SearchPause, 0); return 1;
    case UndergroundCycleState::ParentPause:
    case UndergroundCycleState::ChildPause:
    case UndergroundCycleState::SearchPause: return 1;
    default: return 0;
    }
}

// Only a paused state that has been reached can resume; a call while the pause is still pending
// returns 0 and changes nothing.
u32 Underground_ResumeCycle()
{
    switch (sCycle.state) {
    case UndergroundCycleState::ParentPaused: Set(UndergroundCycleState::ParentResume, 0); return 1;
    case UndergroundCycleState::ChildPaused: Set(UndergroundCycleState::ChildResume, 0); return 1;
    case UndergroundCycleState::SearchPaused: Set(UndergroundCycleState::SearchResume, 0); return 1;
    default: return 0;
    }
}

void Underground_CloseLinkEntry()
{
    // This link operation is optional, so a link without it leaves the entry as it is.
    if (Link().setEntryClosed != nullptr) {
        Link().setEntryClosed(1);
    }
}

void Underground_OpenLinkEntry()
{
    if (Link().setEntryClosed != nullptr) {
        Link().setEntryClosed(0);
    }
}

void Underground_ResumeLinking()
{
    Link().switchOn();
    Set(UndergroundCycleState::Relink, 0);
}

UndergroundCycleState UndergroundCycle_GetState()
{
    return sCycle.state;
}

u32 Underground_IsCyclePaused()
{
    switch (sCycle.state) {
    case UndergroundCycleState::ParentPaused:
    case UndergroundCycleState::ChildPaused:
    case UndergroundCycleState::SearchPaused: return 1;
    default: return 0;
    }
}

void UndergroundHolds_Init(void *table)
{
    std::memset(table, 0, sizeof(UndergroundHolds));
}

// Nothing to release, as the entries hold plain numbers.
void UndergroundHolds_Free(void *) {}

UndergroundHold *UndergroundHolds_Get(UndergroundHolds *table, u32 id)
{
    // The handheld only asserted the id; above 7 there is no entry.
    return table != nullptr && id < 8 ? &table->entries[id] : nullptr;
}

// A countdown above 0 falls by one each tick and frees the entry on reaching 0: from 2, the second
// tick frees it. A negative one never moves, so that hold stays until it is cleared.
void UndergroundHolds_Tick(void *table)
{
    for (UndergroundHold &hold : static_cast<UndergroundHolds *>(table)->entries) {
        if (hold.countdown > 0) {
            --hold.countdown;
        }
        if (hold.countdown == 0) {
            hold.state = 0;
        }
    }
}

u32 UndergroundHold_IsFree(const UndergroundHold *hold)
{
    return hold->state == 0 ? 1 : 0;
}

// Not the opposite of being held: states 1, 3 and 4 make Underground_IsHeld return 1 yet still let
// the player move.
u32 UndergroundHold_AllowsMove(const UndergroundHold *hold)
{
    switch (hold->state) {
    case 0:
    case 1:
    case 3:
    case 4:
        return 1;
    default:
        return 0;
    }
}

u32 Underground_IsHeld(u32 id)
{
    const UndergroundHold *hold = UndergroundHolds_Get(HoldTable(), id);
    return hold != nullptr && UndergroundHold_IsFree(hold) == 0 ? 1 : 0;
}

void Underground_SetHold(u32 id, u32 state)
{
    if (UndergroundHold *hold = UndergroundHolds_Get(HoldTable(), id); hold != nullptr) {
        hold->state = static_cast<u8>(state);
        // The -1 keeps the tick from ending states 1 to 6. Any other state gets 0, so a 7 would be
        // gone after the next tick.
        hold->countdown = state >= 1 && state <= 6 ? -1 : 0;
    }
}

void Underground_ClearHold(u32 id)
{
    Underground_SetHold(id, 0);
}
