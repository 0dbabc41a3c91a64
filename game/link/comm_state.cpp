/*
 * Runs the link as a state machine: a start call makes the heap and the context and sets a first
 * state, then each CommState_Update runs one step, which polls the radio or the match layer and
 * moves on through Set. Step handles the local, union-room, direct and underground states and
 * passes the online ones to StepOnline. The steps share the single context sContext; when it is
 * null, several public calls answer from the older session instead. A normal end goes through
 * EndWait and Teardown, which frees the context once the link is inactive.
 */
#include "base/hlx_error.h"
#include "base/hlx_user_record.h"
#include "game/link/comm_state.h"
#include "game/link/room/field_comm.h"
#include "game/data/link/friend_roster.h"

#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_field.h"
#include "game/link/comm_helpers.h"
#include "game/link/comm_info.h"
#include "game/link/comm_keys.h"
#include "game/link/comm_online_mode.h"
#include "game/link/comm_session.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/link/comm_wireless_layer.h"
#include "game/online/online_match.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/client/lobby_recruits.h"
#include "game/plaza_lobby/client/lobby_rooms.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/error_screen.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/save/save_guard.h"

#include "wm/wm.h"

#include <atomic>
#include <cstring>


namespace {

// One link's whole state, zeroed when created and living on heap 15. The step functions below read
// it without a null check, so they may run only while sContext is set.
struct CommStateContext {
    void *workBlock;
    u8 partySelection[6];
    LinkRandom random;
    CommStateId state;
    SaveData *save;
    TrainerInfo *trainerInfo;
    const void *profile;
    // Counts frames for the current state only: Set overwrites it together with the state, and
    // what 0 means is up to that state's step.
    s32 timer;
    // Three uses: tries left when joining, tries left when connecting directly, and, in an
    // underground restart, the old link id that sets the scan length.
    u16 retries;
    u8 connectionLimit;
    // The connected count when the error check was switched on; while the check is on, the matched
    // and lobby steps turn a different count into OnlineError.
    u8 recordedPlayers;
    // Written by CommState_OnJoinAnswer and read by StepJoinHandshake; reset to none before a
    // handshake starts so that an old answer cannot decide a new join.
    u8 joinAnswer;
    u8 targetParent;
    u8 serviceType;
    u8 serviceParam;
    u8 firstStart;
    u8 errorCheck;
    // This, or a forced error, arms CommState_CheckError; errorCheck alone does not.
    u8 errorCheckAuto;
    // CommState_CheckError sets it only from 0, so its first finding stands until
    // CommState_SetErrorKind changes it.
    u8 errorKind;
    u8 entryClosed;
    u8 forcedError;
    // Read by StepUgStart: nonzero ends the start in Parked instead of the first scan.
    u8 quietStart;
    // While nonzero, StepUgChildScan keeps ageing the found parents but picks none and does not
    // count down.
    u8 undergroundHold;
    s32 onlineError[3];
    // Online: 0 parent, 1 child; the partner asked for; 1 from a restart
    // until matching starts again; the lobby's data and connection.
    u8 onlineRole;
    u8 onlineRestart;
    u8 lobbyConnected;
    u32 onlinePartner;
    void *lobbyData;
};

// Null means this machine runs no link; public calls then fall back to the session of
// comm_session.h, answer with a fixed value or do nothing.
CommStateContext *sContext;
// The driver of the emulated radio is up as soon as it is asked for.
bool sDriverStarted;
// The gift search's found kinds: set on the radio's thread.
std::atomic<u8> sFoundKinds;

struct ServiceRow {
    u8 online;
    u8 mixable;
};

bool IsOnline(u32 service)
{
    return (service >= 19 && service <= 25) || service == 29 || (service >= 33 && service <= 36);
}

bool ShowsIcon(u32 service)
{
    return service != COMM_SERVICE_IDLE && service != COMM_SERVICE_GIFT_EXCHANGE
        && service != COMM_SERVICE_GIFT_SEARCH;
}

// This program's link core, wireless layer and infos are larger than the
// services' sizes allow for: heap 15 holds them all at least.
constexpr u32 kLinkHeapLeast = 0x14000;

bool IsHolding(u32 service)
{
    return service == 24 || service == 25 || service == 36;
}

// The holding services keep only the context: a small heap of its own.
constexpr u32 kHoldHeap = 4096;

// Holding services return before the minimum is applied, so their 4,096 bytes stay. For the rest
// the service's size is raised to at least 0x14000, which is 81,920 bytes.
u32 HeapSizeOf(u32 service)
{
    if (IsHolding(service)) {
        return kHoldHeap;
    }
    u32 size = COMM_HEAP_LOCAL;
    if (service == COMM_SERVICE_UNDERGROUND) {
        size = COMM_HEAP_UNDERGROUND;
    } else if (service == COMM_SERVICE_SCANNER) {
        size = COMM_HEAP_SCANNER;
    } else if (service == COMM_SERVICE_GIFT_SEARCH) {
        size = COMM_HEAP_GIFT_SEARCH;
    }
    return size < kLinkHeapLeast ? kLinkHeapLeast : size;
}

// Heap 15 at the end of the application heap; the system heap when the
// application heap has no room. An empty heap left by an earlier link is
// made again at this service's size.
bool MakeHeap(u32 service)
{
    if (Heap_Exists(COMM_HEAP_ID) && Heap_GetBlockCount(COMM_HEAP_ID) == 0) {
        Heap_Destroy(COMM_HEAP_ID);
    }
    // Still there means it has blocks in it, which destroying would pull from under their owners;
    // it is reused at the size it has.
    if (Heap_Exists(COMM_HEAP_ID)) {
        return true;
    }
    if (Heap_CreateAtEnd(HEAP_ID_APPLICATION, COMM_HEAP_ID, HeapSizeOf(service)) != 0) {
        return true;
    }
    return CommSys_EnsureHeap() != 0;
}

// Needs a context. When a step calls this, the new state's own step first runs at the next
// CommState_Update, because Step handles one state per call.
void Set(CommStateId state, s32 timer)
{
    sContext->state = state;
    sContext->timer = timer;
}

void CountDown()
{
    if (sContext->timer > 0) {
        sContext->timer--;
    }
}

u32 OwnId()
{
    return Comm_GetCurrentNetId();
}

bool OwnConnected()
{
    return Comm_IsPlayerConnected(OwnId()) != 0;
}

void OpenWireless(u32 mode)
{
    CommWireless_Init(sContext->trainerInfo, mode);
    CommWireless_SetService(sContext->serviceType, sContext->serviceParam);
}

bool InitParent(u32 isNew, u32 newGroup, u32 size, u32 entry)
{
    return CommSys_InitParent(isNew, newGroup, size, entry) != 0;
}

bool InitChild(u32 isNew, u32 forget, u32 size)
{
    return CommSys_InitChild(isNew, forget, size) != 0;
}

bool SlotConnects(u32 slot)
{
    return CommWireless_GetParentMembers(slot) != 0 && CommWireless_ConnectToParent(slot) != 0;
}

bool ErrorNow()
{
    return Comm_HasError() != 0;
}

void StepEndWait()
{
    // Two conditions end the wait: CommWireless_PollReset returns nonzero and the frames have run
    // out. CommSys_End then runs once, just before Teardown.
    CountDown();
    if (CommWireless_PollReset() == 0 || sContext->timer > 0) {
        return;
    }
    CommSys_End();
    Set(CommStateId::Teardown, 0);
}

void StepTeardown()
{
    // The manager frees itself once the radio is off.
    if (!Comm_IsLinkActive()) {
        // After this sContext is null, which is why CommState_Update tests it again after Step.
        CommState_Destroy();
    }
}

void StepParentStart(bool withProfile)
{
    // The driver flag is set by CommWireless_StartDriver in CommState_Create. A failed InitParent
    // keeps the state, so the opening and the info set-up run again next frame until it succeeds.
    if (!sDriverStarted) {
        return;
    }
    OpenWireless(1);
    CommInfo_Init(sContext->save, withProfile ? sContext->profile : nullptr);
    if (!InitParent(1, 1, 512, 1)) {
        return;
    }
    Comm_RequestRelayMode();
    Set(CommStateId::ParentWaitSelf, 0);
}

void StepChildStart(bool withProfile)
{
    if (!sDriverStarted) {
        return;
    }
    OpenWireless(1);
    CommInfo_Init(sContext->save, withProfile ? sContext->profile : nullptr);
    if (!InitChild(1, 1, 512)) {
        return;
    }
    Comm_RequestRelayMode();
    Set(CommStateId::ChildScan, 0);
}

void StepChildRetryWait(CommStateId next)
{
    // Entered with 2, the timer lets the second call through: 2 to 1 waits, 1 to 0 goes on to the
    // idle test. The next state passed in separates a retry with the chosen parent from a new
    // scan.
    CountDown();
    if (sContext->timer > 0 || CommWireless_IsIdleOrAbsent() == 0) {
        return;
    }
    if (!InitChild(0, 1, 512)) {
        return;
    }
    Comm_RequestRelayMode();
    Set(next, 10);
}

void StepIdleParentStart()
{
    // firstStart goes in as the new-group argument. It is 1 for the first start and again after a
    // child has linked, so after a parent phase that found nobody the next start passes 0.
    if (CommWireless_IsIdleOrAbsent() == 0 || !InitParent(0, sContext->firstStart, 512, 1)) {
        return;
    }
    Comm_RequestRelayMode();
    sContext->firstStart = 0;
    Set(CommStateId::IdleParentWait, 10'000);
}

void StepIdleChildRescan()
{
    if (CommWireless_IsIdleOrAbsent() == 0 || !InitChild(0, 0, 512)) {
        return;
    }
    Comm_RequestRelayMode();
    // The random bound of 32 varies the scan from cycle to cycle, so units that changed roles
    // together need not stay in step.
    Set(CommStateId::IdleChildScan, static_cast<s32>(LinkRandom_Next(&sContext->random, 32)));
}

// A parent that sent its beacons for a while without a child goes back to
// looking for parents.
void StepIdleParentWait()
{
    // Linking and waiting both need CommWireless_HasSentBeacons to be 0. Once it is nonzero, or
    // 10,000 frames have passed without a child, the step polls the reset and then goes back to
    // scanning.
    if (CommWireless_HasSentBeacons() == 0 && Comm_GetChildBitmap() != 0) {
        sContext->firstStart = 1;
        WirelessIcon_Show();
        Set(CommStateId::IdleParentLinked, 0);
        return;
    }
    if (CommWireless_HasSentBeacons() == 0 && sContext->timer > 0) {
        CountDown();
        return;
    }
    if (CommWireless_PollReset() != 0) {
        Set(CommStateId::IdleChildRescan, 0);
    }
}

void StepIdleParentLinked()
{
    // Only id 0, the parent, relays the player infos, and it does so in each frame that has a
    // child.
    if (Comm_GetChildBitmap() != 0 && OwnId() == 0) {
        CommInfo_RelayAll();
    }
    // Both ways out need the error check unarmed. With it armed, the state stays as it is and an
    // error is left to CommState_CheckError.
    if (Comm_GetChildBitmap() == 0 && CommState_IsErrorCheckArmed() == 0) {
        if (CommWireless_PollReset() != 0) {
            Set(CommStateId::IdleChildRescan, 0);
        }
        return;
    }
    if (ErrorNow() && CommState_IsErrorCheckArmed() == 0) {
        Set(CommStateId::JoinFailed, 0);
    }
}

void StepJoinStart()
{
    if (CommWireless_IsIdleOrAbsent() == 0 || !InitChild(0, 0, 512)) {
        return;
    }
    Comm_RequestRelayMode();
    Set(CommStateId::JoinConnect, 100);
}

void StepJoinConnect()
{
    // With the timer at 100 this makes up to 101 tries, one a frame: 100 that count down and a
    // last one at 0.
    if (SlotConnects(sContext->targetParent)) {
        Set(CommStateId::JoinWaitLink, 100);
    } else if (ErrorNow() || sContext->timer == 0) {
        Set(CommStateId::JoinFailed, 0);
    } else {
        CountDown();
    }
}

void StepJoinWaitLink()
{
    // An error skips both the link test and the wait. Own id 0 is the parent's, so a joiner counts
    // as linked only once it has another one.
    if (!ErrorNow()) {
        if (OwnConnected() && OwnId() != 0) {
            sContext->joinAnswer = COMM_JOIN_NONE;
            Set(CommStateId::JoinHandshake, COMM_HANDSHAKE_FRAMES);
            return;
        }
        if (sContext->timer > 0) {
            CountDown();
            return;
        }
    }
    Set(CommStateId::JoinFailed, 0);
}

// Waits for CommState_OnJoinAnswer to fill joinAnswer. The request goes out each frame only while
// the timer is above COMM_HANDSHAKE_SEND_UNTIL; the remaining frames are left for a late answer.
// The own info is sent only after acceptance.
void StepJoinHandshake()
{
    if (ErrorNow()) {
        Set(CommStateId::JoinFailed, 0);
        return;
    }
    if (sContext->joinAnswer == COMM_JOIN_FULL) {
        Set(CommStateId::JoinRefused, 0);
        return;
    }
    if (sContext->joinAnswer == COMM_JOIN_ACCEPTED) {
        CommInfo_SendOwnInfo();
        Set(CommStateId::Joined, 0);
        return;
    }
    if (sContext->timer > static_cast<s32>(COMM_HANDSHAKE_SEND_UNTIL)) {
        Comm_SendFixedSizeCommand(COMM_CMD_JOIN_REQUEST, kCommJoinWord);
    }
    if (sContext->timer > 0) {
        CountDown();
        return;
    }
    Set(CommStateId::JoinFailed, 0);
}

void StepJoinFailed()
{
    // Each failure costs one retry, and the test comes before the decrement: COMM_JOIN_RETRIES of
    // n allows n + 1 attempts. An error after Joined comes here too and uses the same count.
    sContext->joinAnswer = COMM_JOIN_NONE;
    if (CommWireless_PollReset() == 0) {
        return;
    }
    if (sContext->retries == 0) {
        Set(CommStateId::JoinRefused, 0);
        return;
    }
    sContext->retries--;
    Set(CommStateId::JoinStart, 0);
}

// A failed direct attempt: again from the reset while tries are left.
void DirectAttemptFailed()
{
    // The decrement comes before the test, so the count is the number of attempts: from 3,
    // failures leave 2, 1 and 0, and the third one gives up.
    if (sContext->retries > 0) {
        sContext->retries--;
    }
    Set(sContext->retries != 0 ? CommStateId::DirectRestart : CommStateId::JoinRefused, 0);
}

void StepDirectStart()
{
    if (CommWireless_IsIdleOrAbsent() == 0) {
        return;
    }
    sContext->serviceType = COMM_SERVICE_DIRECT;
    if (!InitChild(0, 0, 512)) {
        return;
    }
    Comm_RequestParentMode();
    Set(CommStateId::DirectConnect, static_cast<s32>(COMM_DIRECT_CONNECT_FRAMES));
}

void StepDirectConnect()
{
    if (SlotConnects(sContext->targetParent)) {
        Set(CommStateId::DirectWaitLink, static_cast<s32>(COMM_DIRECT_CONNECT_FRAMES));
    } else if (ErrorNow() || sContext->timer <= 0) {
        DirectAttemptFailed();
    } else {
        CountDown();
    }
}

void StepDirectWaitLink()
{
    // The timer restarted at COMM_DIRECT_CONNECT_FRAMES, and until it falls to
    // COMM_DIRECT_SETTLE_UNTIL nothing is judged: an error or a link seen earlier has no effect
    // yet.
    if (sContext->timer > static_cast<s32>(COMM_DIRECT_SETTLE_UNTIL)) {
        CountDown();
        return;
    }
    if (ErrorNow()) {
        DirectAttemptFailed();
    } else if (OwnConnected() && OwnId() != 0) {
        Set(CommStateId::Joined, 0);
    } else if (sContext->timer <= 0) {
        DirectAttemptFailed();
    } else {
        CountDown();
    }
}

// The highest found slot whose parent is a player met before, with 2-7
// members; -1 when none.
s32 FindKnownGroupParent()
{
    // Counting down makes the highest slot win when several fit. The slot is signed so that the
    // loop can end, since an unsigned one would never be below 0.
    for (s32 slot = COMM_FOUND_PARENTS - 1; slot >= 0; slot--) {
        const WmNetworkDescription *parent = CommWireless_GetParentDescription(static_cast<u32>(slot));
        const u32 members = CommWireless_GetParentMembers(static_cast<u32>(slot));
        if (parent != nullptr && members >= 2 && members <= 7 && CommWireless_IsKnownPlayer(parent->bytes + WM_ND_MAC) != 0) {
            return slot;
        }
    }
    return -1;
}

void StepScanStart(bool gift)
{
    if (!sDriverStarted) {
        return;
    }
    OpenWireless(gift ? 0 : 1);
    CommInfo_Init(sContext->save, nullptr);
    // The callback is set before the search begins, and the init waits in a state of its own, so
    // that a failed one repeats without opening the wireless layer again.
    if (gift) {
        CommWireless_SetBeaconCallback(CommState_OnParentFound);
        Set(CommStateId::GiftSearchInit, 0);
        return;
    }
    if (InitChild(1, 1, 32)) {
        Comm_RequestRelayMode();
        Set(CommStateId::Scanning, 0);
    }
}

void StepUgStart()
{
    if (sContext->timer > 0) {
        CountDown();
        return;
    }
    if (!sDriverStarted) {
        return;
    }
    OpenWireless(1);
    CommInfo_Init(sContext->save, nullptr);
    // The result is kept and tested only after the two calls below, so they also take effect when
    // the init failed and this step runs again.
    const bool scanning = InitChild(1, 1, COMM_UG_DATA_SIZE);
    // The first init makes the link's context: the loop-back and the key
    // send set before it would be lost, and the player's own commands with
    // them until a group forms.
    Comm_SetStandalone(1);
    Comm_EnableKeySend();
    if (!scanning) {
        return;
    }
    if (sContext->quietStart != 0) {
        Set(CommStateId::Parked, 0);
    } else {
        Set(CommStateId::UgChildScan, static_cast<s32>(COMM_UG_FIRST_SCAN));
    }
}

void StepUgChildRestart()
{
    if (CommWireless_IsIdleOrAbsent() == 0) {
        return;
    }
    Comm_SetStandalone(1);
    Comm_EnableKeySend();
    if (!InitChild(0, 1, COMM_UG_DATA_SIZE)) {
        return;
    }
    // Link id n waits its turn; the parent (0) a random while.
    u32 scan = LinkRandom_Next(&sContext->random, COMM_UG_FIRST_SCAN);
    // CommState_RestartUnderground left the old link id here: id 3 scans for three times
    // COMM_UG_FIRST_SCAN. Clearing it makes the next restart random unless a new id is stored.
    if (sContext->retries != 0) {
        scan = COMM_UG_FIRST_SCAN * sContext->retries;
        sContext->retries = 0;
    }
    Set(CommStateId::UgChildScan, static_cast<s32>(scan));
}

void StepUgChildScan()
{
    CommWireless_AgeParents();
    if (sContext->undergroundHold != 0) {
        return;
    }
    // A group with a known player is taken at once. The best other parent is considered only when
    // the timer has run out, and finding none makes this player a parent.
    s32 slot = FindKnownGroupParent();
    if (slot < 0) {
        if (sContext->timer > 0) {
            CountDown();
            return;
        }
        slot = CommWireless_FindBestParent();
    }
    if (slot < 0 || slot >= static_cast<s32>(COMM_FOUND_PARENTS)) {
        Set(CommStateId::UgToParent, 0);
        return;
    }
    sContext->targetParent = static_cast<u8>(slot);
    Set(CommStateId::UgConnect, 32);
}

void StepUgConnect()
{
    CommWireless_AgeParents();
    if (SlotConnects(sContext->targetParent)) {
        Set(CommStateId::UgWaitConnected, 100);
    } else if (ErrorNow() || sContext->timer <= 0) {
        Set(CommStateId::UgToParent, 0);
    } else {
        CountDown();
    }
}

// A player that waited as a parent before is still standalone here, and
// the link's own id then reads 0: the radio's own id tells the join.
void StepUgWaitConnected()
{
    const u32 aid = CommWireless_GetOwnAid();
    const u32 radio = CommWireless_GetState();
    // An aid of 0 is the parent's own. The radio's aid and the link's connected list must both
    // show the join before standalone mode is dropped.
    if (aid != 0 && aid < COMM_LINK_IDS && Comm_IsPlayerConnected(aid) != 0) {
        Comm_ResetTransfer();
        Comm_SetStandalone(0);
        Comm_EnableKeySend();
        Set(CommStateId::UgChildLinked, 0);
    } else if (ErrorNow() || radio == COMM_WL_CONNECT_FAILED || radio == COMM_WL_ERROR || sContext->timer <= 0) {
        // Standalone, the link reports no error: a join the radio gave up
        // (the parent stopped hosting since its beacon) ends the wait at
        // once. Waiting it out kept two players who had heard each other's
        // old beacons in step, each waiting while the other did.
        Set(CommStateId::UgToParent, 0);
    } else {
        CountDown();
    }
}

void StepUgParentStart()
{
    if (CommWireless_IsIdleOrAbsent() == 0) {
        return;
    }
    Comm_SetStandalone(1);
    if (!InitParent(0, sContext->firstStart, COMM_UG_DATA_SIZE, 1)) {
        return;
    }
    // The wait is COMM_UG_PARENT_PHASE plus a random part with the same bound, so two lone players
    // need not change back to scanning at the same time.
    const u32 phase = COMM_UG_PARENT_PHASE + LinkRandom_Next(&sContext->random, COMM_UG_PARENT_PHASE);
    sContext->firstStart = 0;
    Set(CommStateId::UgParentWait, static_cast<s32>(phase));
}

void StepUgParentWait()
{
    // A child that has arrived counts even when the timer is at 0. Setting firstStart makes the
    // next parent start ask for a new group.
    if (Comm_GetChildBitmap() != 0) {
        sContext->firstStart = 1;
        Set(CommStateId::UgParentLinked0, 0);
    } else if (sContext->timer > 0) {
        CountDown();
    } else if (CommWireless_PollReset() != 0) {
        Set(CommStateId::UgToChild, 0);
    }
}

void StepUgResume()
{
    // CommState_ResumeUnderground starts the driver before it sets this state; without that the
    // step would wait here.
    if (!sDriverStarted) {
        return;
    }
    CommWireless_Restart(0);
    Comm_ResetTransfer();
    Set(CommStateId::UgChildRestart, 0);
}

void StepOnline();

void StepLeaveParent()
{
    // A count of 1 is the parent alone. CommState_ReturnToIdleCycle turned new children away for
    // this wait, so they are let in again before the next cycle, whether all left or time ran out.
    if (Comm_GetConnectedCount() <= 1 || sContext->timer <= 0) {
        CommWireless_SetRefuseChildren(0);
        Comm_ResetTransferRelay();
        Set(CommStateId::IdleToParent, 0);
        return;
    }
    CountDown();
}

// Runs one state per call. Some cases move on by themselves; others, such as Parked and ChildScan,
// stay until a public call sets a new state.
void Step()
{
    switch (sContext->state) {
    case CommStateId::None:
    case CommStateId::Parked:
    case CommStateId::JoinRefused:
        break;
    case CommStateId::EndWait:
        StepEndWait();
        break;
    case CommStateId::Teardown:
        StepTeardown();
        break;
    case CommStateId::ParentStart:
        StepParentStart(true);
        break;
    case CommStateId::ParentStartBare:
        StepParentStart(false);
        break;
    case CommStateId::ParentWaitSelf:
        if (OwnConnected()) {
            Set(CommStateId::ParentRunning, 0);
        }
        break;
    case CommStateId::ParentRunning:
    case CommStateId::ChildRunning:
        if (!Comm_IsLinkActive()) {
            Set(CommStateId::Teardown, 0);
        }
        break;
    case CommStateId::ChildStart:
        StepChildStart(true);
        break;
    case CommStateId::ChildStartBare:
        StepChildStart(false);
        break;
    case CommStateId::ChildScan:
        CommWireless_AgeParents();
        break;
    case CommStateId::ChildConnect:
        CommWireless_AgeParents();
        // No timer here: the connect is asked for each frame until the slot takes it or a public
        // call changes the state.
        if (SlotConnects(sContext->targetParent)) {
            Set(CommStateId::ChildWaitConnected, 10);
        }
        break;
    case CommStateId::ChildWaitConnected:
        if (ErrorNow()) {
            Set(CommStateId::ChildRetry, 0);
        } else if (OwnConnected() && OwnId() != 0) {
            Set(CommStateId::ChildRunning, 0);
        }
        break;
    case CommStateId::ChildRetry:
        CommWireless_PollReset();
        Set(CommStateId::ChildRetryWait, 2);
        break;
    case CommStateId::ChildRetryWait:
        StepChildRetryWait(CommStateId::ChildConnect);
        break;
    case CommStateId::ChildRescan:
        CommWireless_PollReset();
        Set(CommStateId::ChildRescanWait, 2);
        break;
    case CommStateId::ChildRescanWait:
        StepChildRetryWait(CommStateId::ChildScan);
        break;
    case CommStateId::IdleStart:
        if (!sDriverStarted) {
            break;
        }
        OpenWireless(1);
        CommWireless_SetMaxChildren(sContext->connectionLimit);
        CommInfo_Init(sContext->save, nullptr);
        if (InitChild(1, 1, 512)) {
            Comm_RequestRelayMode();
            Set(CommStateId::IdleChildScan, 64);
        }
        break;
    // The union room's cycle: scan as a child, reset, wait as a parent, reset, and scan again,
    // until a child links or a public call joins a parent.
    case CommStateId::IdleChildScan:
        CommWireless_AgeParents();
        if (sContext->timer > 0) {
            CountDown();
        } else if (CommWireless_PollReset() != 0) {
            Set(CommStateId::IdleParentStart, 0);
        }
        break;
    case CommStateId::IdleToParent:
        if (CommWireless_PollReset() != 0) {
            Set(CommStateId::IdleParentStart, 0);
        }
        break;
    case CommStateId::IdleParentStart:
        StepIdleParentStart();
        break;
    case CommStateId::IdleParentWait:
        StepIdleParentWait();
        break;
    case CommStateId::IdleChildRescan:
        StepIdleChildRescan();
        break;
    case CommStateId::IdleParentLinked:
        StepIdleParentLinked();
        break;
    case CommStateId::HostRestart:
        // Entry is passed as 0, where the other parent starts pass 1, in line with the entry
        // closed by CommState_CloseAndHost. The machine then parks and takes no further steps.
        if (CommWireless_IsIdleOrAbsent() != 0 && InitParent(0, sContext->firstStart, 512, 0)) {
            Comm_RequestRelayMode();
            Set(CommStateId::Parked, 0);
        }
        break;
    case CommStateId::JoinRestart:
        if (CommWireless_PollReset() != 0) {
            Set(CommStateId::JoinStart, 0);
        }
        break;
    case CommStateId::JoinStart:
        StepJoinStart();
        break;
    case CommStateId::JoinConnect:
        StepJoinConnect();
        break;
    case CommStateId::JoinWaitLink:
        StepJoinWaitLink();
        break;
    case CommStateId::JoinHandshake:
        StepJoinHandshake();
        break;
    case CommStateId::Joined:
        if (ErrorNow()) {
            Set(CommStateId::JoinFailed, 0);
        }
        break;
    case CommStateId::JoinFailed:
        StepJoinFailed();
        break;
    case CommStateId::LeaveParent:
        StepLeaveParent();
        break;
    case CommStateId::LeaveChild:
        if (CommWireless_PollReset() != 0) {
            Comm_ResetTransfer();
            Set(CommStateId::IdleToParent, 0);
        }
        break;
    case CommStateId::StopLink:
        if (CommWireless_PollReset() != 0) {
            Comm_ResetTransfer();
            Set(CommStateId::StopLinkPark, 0);
        }
        break;
    case CommStateId::DirectRestart:
        if (CommWireless_PollReset() != 0) {
            Set(CommStateId::DirectStart, 0);
        }
        break;
    case CommStateId::DirectStart:
        StepDirectStart();
        break;
    case CommStateId::DirectConnect:
        StepDirectConnect();
        break;
    case CommStateId::DirectWaitLink:
        StepDirectWaitLink();
        break;
    case CommStateId::ScanStart:
        StepScanStart(false);
        break;
    case CommStateId::GiftSearchStart:
        StepScanStart(true);
        break;
    case CommStateId::GiftSearchInit:
        if (InitChild(1, 1, 32)) {
            Comm_RequestRelayMode();
            Set(CommStateId::Scanning, 0);
        }
        break;
    case CommStateId::Scanning:
        CommWireless_AgeParents();
        break;
    case CommStateId::UgStart:
        StepUgStart();
        break;
    case CommStateId::UgChildRestart:
        StepUgChildRestart();
        break;
    case CommStateId::UgChildRescan:
        if (CommWireless_IsIdleOrAbsent() != 0 && InitChild(0, 0, COMM_UG_DATA_SIZE)) {
            // COMM_UG_RESCAN_PHASE plus a random part bounded by twice that: the scan lasts
            // between one and about three phases.
            Set(CommStateId::UgChildScan,
                static_cast<s32>(COMM_UG_RESCAN_PHASE + LinkRandom_Next(&sContext->random, 2 * COMM_UG_RESCAN_PHASE)));
        }
        break;
    case CommStateId::UgChildScan:
        StepUgChildScan();
        break;
    case CommStateId::UgConnect:
        StepUgConnect();
        break;
    case CommStateId::UgWaitConnected:
        StepUgWaitConnected();
        break;
    case CommStateId::UgToParent:
        if (CommWireless_PollReset() != 0) {
            Set(CommStateId::UgParentStart, 0);
        }
        break;
    case CommStateId::UgToChild:
        if (CommWireless_PollReset() != 0) {
            Set(CommStateId::UgChildRescan, 0);
        }
        break;
    case CommStateId::UgParentStart:
        StepUgParentStart();
        break;
    case CommStateId::UgParentWait:
        StepUgParentWait();
        break;
    case CommStateId::UgParentLinked0:
        Comm_SetStandalone(0);
        CommWireless_SetFailWhenAlone(1);
        Comm_EnableKeySend();
        Set(CommStateId::UgParentLinked, 0);
        break;
    case CommStateId::UgChildLinked:
    case CommStateId::UgParentLinked:
        break;
    case CommStateId::UgRestart:
        if (CommWireless_PollReset() != 0) {
            Set(CommStateId::UgChildRestart, 0);
        }
        break;
    case CommStateId::UgResume:
        StepUgResume();
        break;
    case CommStateId::StopLinkPark:
        if (CommWireless_IsIdleOrAbsent() != 0) {
            Comm_SetStandalone(1);
            Comm_EnableKeySend();
            CommWireless_Restart(1);
            Set(CommStateId::Parked, 0);
        }
        break;
    default:
        StepOnline();
        break;
    }
}

// The online states.
bool IsLobby()
{
    return sContext->serviceType == COMM_SERVICE_LOBBY;
}

// What the match context needs of the link (it sits below it).
u32 OnlineServiceType()
{
    return CommState_GetServiceType();
}

const OnlineMatchLinkOps kOnlineLinkOps {
    CommState_SetAuxFlag,
    CommState_SetOnlineError,
    OnlineServiceType,
    Comm_IsGroupService,
    Comm_IsFriendsOnlyService,
};

// The context's parent side is AID 0, which takes the children's frames;
// the child side takes the parent's.
void InstallRelayReceivers()
{
    OnlineMatch_SetReceiveCallbacks(CommSys_OnChildFrameReceived, CommSys_OnParentFrameReceived);
}

void InstallPeerReceivers()
{
    OnlineMatch_SetReceiveCallbacks(CommSys_OnPeerFrameReceived, CommSys_OnPeerFrameReceived);
}

bool ErrorCheck()
{
    return sContext->errorCheck != 0;
}

void StepOnlineStart(bool lobby)
{
    if (CommWireless_IsDriverStarted() == 0) {
        return;
    }
    const u32 heapSize = lobby ? COMM_ONLINE_HEAP_LOBBY : COMM_ONLINE_HEAP_CLUB;
    const u32 matchSize = lobby ? COMM_ONLINE_MATCH_LOBBY : COMM_ONLINE_MATCH_CLUB;
    // The Exists tests let this step run again without making the heap or the match context twice.
    // Failing to make either ends in OnlineError, since the login needs both.
    if (!Heap_Exists(COMM_ONLINE_HEAP_ID)
        && Heap_CreateAtEnd(HEAP_ID_APPLICATION, COMM_ONLINE_HEAP_ID, heapSize) == 0) {
        Set(CommStateId::OnlineError, 0);
        return;
    }
    InitParent(sContext->firstStart, 1, 512, 1);
    sContext->firstStart = 0;
    OnlineMatch_RegisterLink(&kOnlineLinkOps);
    if (OnlineMatch_Exists() == 0
        && OnlineMatch_Init(sContext->save, COMM_ONLINE_HEAP_ID, matchSize, Comm_GetMaxPlayers(sContext->serviceType))
            == COMM_ONLINE_NO_CONTEXT) {
        Set(CommStateId::OnlineError, 0);
        return;
    }
    OnlineMatch_SetErrorCallback(Comm_HaltOnOnlineError);
    Comm_RequestRelayMode();
    if (lobby) {
        OnlineMatch_SetVoiceChat(0);
        Comm_SetOnlineTransferMode(0);
    }
    // These frames are one budget for the login and, in the lobby, for LobbyWait after it.
    Set(CommStateId::OnlineLogin, COMM_ONLINE_LOGIN_FRAMES);
}

void StepOnlineLogin()
{
    const s32 result = OnlineMatch_ConnectAndLogin();
    CountDown();
    if (result == ONLINE_MATCH_RESULT_LOGGED_IN) {
        if (!IsLobby()) {
            Set(CommStateId::MatchStart, 0);
            return;
        }
        // The lobby service itself runs when the lobby system made its
        // client; the rooms' session in any case.
        if ((LobbyClient_Exists() != 0 && LobbyClient_Start(static_cast<const u8 *>(sContext->lobbyData)) == 0)
            || LobbyRooms_Connect(sContext->lobbyData) == 0) {
            Set(CommStateId::LobbyFailed, 0);
            return;
        }
        sContext->lobbyConnected = 1;
        // The timer is handed on, not restarted: a login that took 100 frames leaves LobbyWait the
        // budget less 100.
        Set(CommStateId::LobbyWait, sContext->timer);
        return;
    }
    // No result yet is fine while time is left; any other result than a login is an error.
    if (result != ONLINE_MATCH_RESULT_NONE || sContext->timer <= 0) {
        Set(CommStateId::OnlineError, 0);
    }
}

// A failed context (12, 15) has no match left to leave: ending or
// restarting goes on as if it had been left.
bool MatchLeft()
{
    if (OnlineMatch_Exists() == 0) {
        return true;
    }
    const u32 state = OnlineMatch_GetState();
    if (state == ONLINE_MATCH_FAILED || state == ONLINE_MATCH_FATAL) {
        return true;
    }
    return OnlineMatch_RequestDisconnect(0) != 0;
}

// Left and idle again (a time-out's or close's end state goes back to 4).
bool MatchLeftAndIdle()
{
    // Unlike MatchLeft this needs a match context that can start another match, so a missing one
    // answers false.
    return OnlineMatch_Exists() != 0 && OnlineMatch_RequestDisconnect(0) != 0 && OnlineMatch_ReturnToIdle() != 0;
}

void StepMatchStart()
{
    InstallRelayReceivers();
    const s32 started = OnlineMatch_StartFriendMatch(-1, Comm_GetMaxPlayers(sContext->serviceType), 0);
    // A save in progress returns before the error check and is tried again next frame. After a
    // good start the check still runs and can replace Matching with OnlineError.
    if (started == ONLINE_MATCH_START_OK) {
        sContext->onlineRestart = 0;
        Comm_ResetTransfer();
        Set(CommStateId::Matching, 0);
    } else if (started == ONLINE_MATCH_START_SAVING) {
        return;
    } else if (started == ONLINE_MATCH_START_GAVE_UP) {
        Set(CommStateId::OnlineError, 0);
        return;
    }
    if (OnlineMatch_CheckError() < 0) {
        Set(CommStateId::OnlineError, 0);
    }
}

void StepMatching()
{
    // Negative is an error, and the codes from 10 to 19 are handled together as a closed match. A
    // result not listed keeps the state.
    const s32 result = OnlineMatch_Update(0);
    if (result < 0) {
        Set(CommStateId::OnlineError, 0);
    } else if (result == ONLINE_MATCH_RESULT_MATCHED) {
        Set(CommStateId::Matched, 0);
    } else if (result == ONLINE_MATCH_RESULT_CANCELLED || result == ONLINE_MATCH_RESULT_CLOSED) {
        Set(CommStateId::MatchEnded, 0);
    } else if (result == ONLINE_MATCH_RESULT_ABANDONED || (result >= 10 && result <= 19)) {
        Set(CommStateId::MatchClosed, 0);
    }
}

void StepMatchWithPartner()
{
    // The update gets 1 here until the new start is accepted; an answer other than OK or gave-up
    // leaves the state, so the start is tried again next frame.
    if (OnlineMatch_Update(1) < 0) {
        Set(CommStateId::OnlineError, 0);
        return;
    }
    const s32 started = OnlineMatch_StartFriendMatch(static_cast<s32>(sContext->onlinePartner),
        Comm_GetMaxPlayers(sContext->serviceType), 0);
    if (started == ONLINE_MATCH_START_OK) {
        Comm_ResetTransfer();
        Set(CommStateId::Matching, 0);
    } else if (started == ONLINE_MATCH_START_GAVE_UP) {
        Set(CommStateId::OnlineError, 0);
    }
}

void StepMatched()
{
    Comm_SetOnlineMatched(1);
    const s32 result = OnlineMatch_Update(0);
    if (result >= 10 && result <= 19) {
        Set(CommStateId::MatchClosed, 0);
    } else if (result < 0) {
        Set(CommStateId::OnlineError, 0);
    } else if (result == ONLINE_MATCH_RESULT_TIMED_OUT) {
        Set(CommStateId::MatchClosing, 0);
    } else if (result == ONLINE_MATCH_RESULT_CANCELLED || result == ONLINE_MATCH_RESULT_CLOSED) {
        Set(ErrorCheck() ? CommStateId::OnlineError : CommStateId::MatchEnded, 0);
    }
    // The count is compared only if no branch above has moved the state, so a more exact ending is
    // not overwritten.
    if (sContext->state == CommStateId::Matched && ErrorCheck()
        && Comm_GetConnectedCount() != sContext->recordedPlayers) {
        Set(CommStateId::OnlineError, 0);
    }
}

void StepMatchRestart()
{
    // Matched is cleared first. Once the old match is left and idle, the player infos go too,
    // because the next match may bring other players; until then the update keeps running and
    // watches for errors.
    Comm_SetOnlineMatched(0);
    if (MatchLeftAndIdle()) {
        CommInfo_Delete();
        Set(CommStateId::MatchStart, 0);
        return;
    }
    if (OnlineMatch_Update(0) < 0) {
        Set(CommStateId::OnlineError, 0);
    }
}

void StepEndMatch()
{
    Comm_SetOnlineMatched(0);
    if (MatchLeft()) {
        OnlineMatch_ReturnToIdle();
        Set(CommStateId::EndWait, 0);
    }
    if (OnlineMatch_Exists() != 0 && OnlineMatch_Update(0) < 0) {
        Set(CommStateId::OnlineError, 0);
    }
}

void StepLobbyCheck()
{
    if (LobbyRooms_GetState() == LOBBY_ROOMS_FAILED || LobbyClient_GetState() == LOBBY_CLIENT_ERROR) {
        Set(CommStateId::LobbyFailed, 0);
    }
}

// The lobby step: false when it moved the machine on.
bool AnswerLobbyResult(s32 result)
{
    // True only when no result ended the lobby, the player count still fits and neither lobby
    // service has failed; each other path has already set a new state.
    if (result >= 10 && result <= 19) {
        Set(CommStateId::MatchClosed, 0);
    } else if (result < 0) {
        Set(CommStateId::OnlineError, 0);
    } else if (result == ONLINE_MATCH_RESULT_TIMED_OUT) {
        Set(CommStateId::LobbyClosing, 0);
    } else if (result == ONLINE_MATCH_RESULT_CLOSED) {
        Set(ErrorCheck() ? CommStateId::OnlineError : CommStateId::MatchEnded, 0);
    } else if (ErrorCheck() && Comm_GetConnectedCount() != sContext->recordedPlayers) {
        Set(CommStateId::OnlineError, 0);
    } else {
        StepLobbyCheck();
        return sContext->state != CommStateId::LobbyFailed;
    }
    return false;
}

bool LobbyStep()
{
    return AnswerLobbyResult(OnlineMatch_Update(0));
}

void StepLobbyWait()
{
    CountDown();
    // Time is tested before the lobby's answer, so a connection that comes on the frame the timer
    // reaches 0 is too late.
    if (sContext->timer <= 0) {
        Set(CommStateId::OnlineError, 0);
        return;
    }
    Comm_SetOnlineMatched(1);
    // The client counts only if it exists; the rooms' session must be connected in any case.
    if (LobbyStep() && LobbyRooms_IsConnected() != 0
        && (LobbyClient_Exists() == 0 || LobbyClient_IsConnected() != 0)) {
        Set(CommStateId::LobbyReady, 0);
    }
}

void LeaveRoomTo(CommStateId next)
{
    // The disconnect is asked for once and its answer is not awaited here; of the two targets,
    // RoomLeave repeats it until it is done.
    LobbyClient_StopRecruit();
    LobbyClient_ResetMatch();
    OnlineMatch_RequestDisconnect(0);
    Set(next, 0);
}

void StepRoomJoin()
{
    if (LobbyClient_IsMatchEnded() != 0) {
        LeaveRoomTo(CommStateId::RoomLeave);
        return;
    }
    const s32 result = OnlineMatch_Update(0);
    // The comparison relies on the order of the result codes. Below matched, no result yet only
    // checks the services and anything else is judged as in the lobby; above it, the room is given
    // up and the player returns to the lobby.
    if (result < ONLINE_MATCH_RESULT_MATCHED) {
        if (result != ONLINE_MATCH_RESULT_NONE) {
            AnswerLobbyResult(result);
        } else {
            StepLobbyCheck();
        }
        return;
    }
    if (result == ONLINE_MATCH_RESULT_MATCHED) {
        Set(CommStateId::RoomWait, 0);
    } else {
        LeaveRoomTo(CommStateId::LobbyReady);
    }
}

void StepRoomWait()
{
    if (LobbyStep() && LobbyClient_IsMatchEnded() != 0) {
        LeaveRoomTo(CommStateId::RoomLeave);
    }
}

void StepRoomLeave()
{
    if (OnlineMatch_Update(1) < 0) {
        Set(CommStateId::OnlineError, 0);
        return;
    }
    // Only a sound rooms' session with the match left and idle ends the wait; the transfer and its
    // online mode are then set back for the next room.
    if (LobbyRooms_IsSound() != 0 && MatchLeftAndIdle()) {
        Comm_ResetTransfer();
        Comm_SetOnlineTransferMode(0);
        Set(CommStateId::LobbyReady, 0);
    }
}

void StepLobbyLeaveWait()
{
    OnlineMatch_Update(0);
    StepLobbyCheck();
    if (LobbyRooms_IsLoggedOut() != 0 && LobbyClient_GetState() != LOBBY_CLIENT_SHUT_DOWN) {
        // Balances the inhibit of StartOnline, now that the rooms' session has logged out.
        System_AllowSoftReset(COMM_SOFT_RESET_ONLINE);
        CommInfo_Delete();
        Set(CommStateId::EndWait, COMM_END_WAIT_FRAMES);
        Comm_SetOnlineMatched(0);
    }
}

// MatchEnded, MatchClosed, OnlineError and LobbyFailed have no case: they hold still, and the
// getters can report them, until a public call moves on.
void StepOnline()
{
    switch (sContext->state) {
    case CommStateId::ClubStart:
        StepOnlineStart(false);
        break;
    case CommStateId::LobbyStart:
        StepOnlineStart(true);
        break;
    case CommStateId::OnlineLogin:
        StepOnlineLogin();
        break;
    case CommStateId::MatchStart:
        StepMatchStart();
        break;
    case CommStateId::Matching:
        StepMatching();
        break;
    case CommStateId::MatchWithPartner:
        StepMatchWithPartner();
        break;
    case CommStateId::Matched:
        StepMatched();
        break;
    case CommStateId::MatchClosing:
    case CommStateId::LobbyClosing:
        if (OnlineMatch_Update(0) < 0) {
            Set(CommStateId::OnlineError, 0);
        } else if (sContext->state == CommStateId::LobbyClosing) {
            StepLobbyCheck();
        }
        break;
    case CommStateId::MatchRestart:
        StepMatchRestart();
        break;
    case CommStateId::EndMatch:
        StepEndMatch();
        break;
    case CommStateId::LobbyWait:
        StepLobbyWait();
        break;
    case CommStateId::LobbyReady:
        LobbyStep();
        break;
    case CommStateId::RoomJoin:
        StepRoomJoin();
        break;
    case CommStateId::RoomWait:
        StepRoomWait();
        break;
    case CommStateId::RoomLeave:
        StepRoomLeave();
        break;
    case CommStateId::LobbyLeave:
        // Runs once: the shutdown and the logout are asked for here, and the next state waits for
        // them.
        if (LobbyClient_Exists() != 0) {
            LobbyClient_Shutdown();
        }
        LobbyRooms_Logout();
        Set(CommStateId::LobbyLeaveWait, 0);
        break;
    case CommStateId::LobbyLeaveWait:
        StepLobbyLeaveWait();
        break;
    default:
        break;
    }
}

bool StartOnline(SaveData *save, u32 service, CommStateId first)
{
    // Both a live link and a leftover context refuse the start, since CommState_Create would
    // silently keep the old context.
    if (Comm_IsLinkActive() || sContext != nullptr) {
        return false;
    }
    if (save != nullptr) {
        SaveData_GetTrainerInfo(save);
    }
    // The soft reset is inhibited before the heap is made; each failure below allows it again, so
    // only a started link leaves it inhibited.
    System_InhibitSoftReset(COMM_SOFT_RESET_ONLINE);
    if (!MakeHeap(service)) {
        System_AllowSoftReset(COMM_SOFT_RESET_ONLINE);
        return false;
    }
    CommState_Create(save, service);
    if (sContext == nullptr) {
        System_AllowSoftReset(COMM_SOFT_RESET_ONLINE);
        return false;
    }
    sContext->serviceParam = 0;
    Set(first, 0);
    return true;
}

enum class OnlineReceivers : u8 { Kept, Relay, Peer };

struct OnlineModeRow {
    u8 service;
    OnlineReceivers receivers;
};

// The online club's modes and the match layer's receivers each installs.
constexpr OnlineModeRow kOnlineModes[] = {
    { 19, OnlineReceivers::Relay },
    { 23, OnlineReceivers::Relay },
    { 29, OnlineReceivers::Peer },
    { 33, OnlineReceivers::Peer },
    { 34, OnlineReceivers::Kept },
    { 35, OnlineReceivers::Peer },
};

// The plain starters' common part.
bool StartPlain(SaveData *save, u32 service)
{
    if (Comm_IsLinkActive() || service > COMM_SERVICE_TYPE_MAX) {
        return false;
    }
    if (!MakeHeap(service)) {
        return false;
    }
    CommState_Create(save, service);
    return sContext != nullptr;
}

// A holding service's heap keeps only the context: the wireless layer a
// parent or child opens would not fit (a failed allocation with a link
// running ends on the fatal screen), so such a service never starts one.
bool StartLinking(SaveData *save, u32 service)
{
    return !IsHolding(service) && StartPlain(save, service);
}

void StartJoin(u32 slot)
{
    if (sContext == nullptr) {
        return;
    }
    // JoinRestart resets the radio before JoinStart, so a join can begin while the radio is still
    // scanning or hosting. Entry is closed on the wireless layer while this player joins
    // elsewhere.
    sContext->targetParent = static_cast<u8>(slot);
    sContext->retries = COMM_JOIN_RETRIES;
    CommWireless_SetEntryClosed(1);
    WirelessIcon_Show();
    Set(CommStateId::JoinRestart, 0);
}

bool SameWord(const u8 *data, const u8 *word, u32 from)
{
    // An answer carries a player id in byte 0, so it is compared from 1; a request is compared
    // whole, from 0.
    return std::memcmp(data + from, word + from, COMM_JOIN_WORD_SIZE - from) == 0;
}

} // namespace

void CommState_Create(SaveData *save, u32 serviceType)
{
    if (sContext != nullptr) {
        return;
    }
    if (serviceType > COMM_SERVICE_TYPE_MAX) {
        Debug_AssertFailed();
        return;
    }
    if (!MakeHeap(serviceType)) {
        return;
    }
    CommWireless_StartDriver();
    auto *context = static_cast<CommStateContext *>(Heap_AllocFromHead(COMM_HEAP_ID, sizeof(CommStateContext)));
    // A failure here leaves sContext null, which is how the start calls notice it.
    if (context == nullptr) {
        return;
    }
    std::memset(context, 0, sizeof *context);
    sContext = context;
    sContext->timer = 50;
    sContext->firstStart = 1;
    sContext->save = save;
    sContext->trainerInfo = save != nullptr ? SaveData_GetTrainerInfo(save) : nullptr;
    sContext->connectionLimit = 2;
    sContext->serviceType = static_cast<u8>(serviceType);
    Comm_SetRandomSeedFromClock(&sContext->random);
    // The kinds live outside the context, so an earlier search's finds must be cleared here.
    sFoundKinds.store(0);
    CommCmd_SetTable(nullptr, 0, nullptr);
    if (ShowsIcon(serviceType)) {
        WirelessIcon_Show();
    }
}

void CommState_Destroy()
{
    if (sContext == nullptr) {
        return;
    }
    // The link room's records live on heap 15 too.
    LinkRoom_OnLinkEnd();
    CommCmd_ClearTable();
    CommWireless_SetBeaconCallback(nullptr);
    CommInfo_Delete();
    if (sContext->workBlock != nullptr) {
        Heap_Free(sContext->workBlock);
    }
    WirelessIcon_Destroy();
    CommWireless_StopDriver();
    // The match goes before its heap, which StepOnlineStart made for it, and the context is freed
    // after both because the lines above still read its fields.
    if (OnlineMatch_Exists() != 0) {
        OnlineMatch_Shutdown();
    }
    if (IsOnline(sContext->serviceType)) {
        LobbyRooms_Reset();
    }
    if (Heap_Exists(COMM_ONLINE_HEAP_ID)) {
        Heap_Destroy(COMM_ONLINE_HEAP_ID);
    }
    Heap_Free(sContext);
    sContext = nullptr;
    // The heap goes only once nothing of the link lives on it.
    if (CommSys_Exists() == 0 && CommWireless_Exists() == 0 && Heap_Exists(COMM_HEAP_ID)) {
        Heap_Destroy(COMM_HEAP_ID);
    }
}

void CommState_End()
{
    // Without a context the older session is asked to end instead; it does so at its next update.
    if (sContext != nullptr) {
        Set(CommStateId::EndWait, COMM_END_WAIT_FRAMES);
    } else {
        CommSession_BeginShutdown();
    }
}

void CommState_SetState(CommStateId state, s32 timer)
{
    if (sContext != nullptr) {
        Set(state, timer);
    }
}

CommStateId CommState_GetState()
{
    return sContext != nullptr ? sContext->state : CommStateId::None;
}

s32 CommState_GetTimer()
{
    return sContext != nullptr ? sContext->timer : 0;
}

void CommState_Update()
{
    // The lobby's callbacks run here, before the application's frame.
    if (sContext != nullptr && IsLobby()) {
        LobbyClient_Update();
    }
    if (sContext != nullptr) {
        Step();
    }
    // Tested again because the step may have destroyed the context in Teardown.
    if (sContext != nullptr && IsOnline(sContext->serviceType)) {
        // No online library: link level 0.
        WirelessIcon_SetStrength(3);
    } else if (CommWireless_Exists() != 0) {
        const u32 level = WM_GetLinkLevel();
        // The link level is turned round for the icon: level 0 gives 3, level 2 gives 1, and 3 or
        // above gives 0.
        WirelessIcon_SetStrength(level <= 3 ? 3 - level : 0);
    }
}

u32 CommState_Exists()
{
    // The older session counts as well, so 1 does not promise a context.
    return sContext != nullptr || CommSession_IsRunning() ? 1 : 0;
}

void CommState_StartParent(SaveData *save, u32 service, u32 parameter, const void *profile)
{
    if (!StartLinking(save, service)) {
        return;
    }
    sContext->serviceParam = static_cast<u8>(parameter);
    // Only the pointer is kept: the block must stay valid until the start step has used it, and
    // for as long as anyone asks for it through CommState_GetProfileBlock.
    sContext->profile = profile;
    Set(CommStateId::ParentStart, 0);
}

void CommState_StartChild(SaveData *save, u32 service, u32 parameter, const void *profile)
{
    if (!StartLinking(save, service)) {
        return;
    }
    sContext->serviceParam = static_cast<u8>(parameter);
    sContext->profile = profile;
    Set(CommStateId::ChildStart, 0);
}

void CommState_StartParentBare(SaveData *save, u32 service)
{
    if (StartLinking(save, service)) {
        Set(CommStateId::ParentStartBare, 0);
    }
}

void CommState_StartChildBare(SaveData *save, u32 service)
{
    if (StartLinking(save, service)) {
        Set(CommStateId::ChildStartBare, 0);
    }
}

void CommState_StartUnionRoom(SaveData *save)
{
    if (sContext != nullptr) {
        return;
    }
    // Made here, ahead of CommState_Create, so that a missing heap ends on the fatal screen rather
    // than in a silent return.
    if (!MakeHeap(COMM_SERVICE_IDLE)) {
        ErrorScreen_Fatal();
        return;
    }
    CommState_Create(save, COMM_SERVICE_IDLE);
    if (sContext != nullptr) {
        sContext->serviceParam = 0;
        Set(CommStateId::IdleStart, 0);
    }
}

void *CommState_StartUnderground(SaveData *save)
{
    if (sContext != nullptr) {
        return sContext;
    }
    if (!MakeHeap(COMM_SERVICE_UNDERGROUND)) {
        return nullptr;
    }
    CommState_Create(save, COMM_SERVICE_UNDERGROUND);
    if (sContext != nullptr) {
        sContext->serviceParam = 0;
        Set(CommStateId::UgStart, 50);
    }
    return sContext;
}

void CommState_StartScanner(SaveData *save)
{
    if (StartPlain(save, COMM_SERVICE_SCANNER)) {
        Set(CommStateId::ScanStart, 0);
    }
}

void CommState_StartGiftSearch(SaveData *save)
{
    if (StartPlain(save, COMM_SERVICE_GIFT_SEARCH)) {
        Set(CommStateId::GiftSearchStart, 0);
    }
}

namespace {

void Hold(SaveData *save, u32 service)
{
    if (!StartPlain(save, service)) {
        return;
    }
    // Arms CommState_CheckError, where CommState_CheckOnlineLibError picks up the library's errors
    // for these services, but leaves the player count out.
    CommState_SetErrorCheck(0, 1);
    System_InhibitSoftReset(COMM_SOFT_RESET_ONLINE);
    // No state: the client makes its own connection.
    Set(CommStateId::None, 0);
}

} // namespace

void CommState_HoldForWeb(SaveData *save)
{
    Hold(save, 24);
}

void CommState_HoldForDownload(SaveData *save)
{
    Hold(save, 25);
}

void CommState_HoldForMail(SaveData *save)
{
    Hold(save, 36);
}

void CommState_ReleaseHold()
{
    // Only a holding service may be dropped at once like this: it opened no wireless layer, so
    // there is no reset to wait for. Soft reset and error check are set back first.
    if (sContext == nullptr || !IsHolding(sContext->serviceType)) {
        return;
    }
    System_AllowSoftReset(COMM_SOFT_RESET_ONLINE);
    CommState_SetErrorCheck(0, 0);
    CommState_Destroy();
}

void CommState_SetUndergroundQuiet()
{
    if (sContext != nullptr) {
        sContext->quietStart = 1;
    }
}

void CommState_RestartUnderground()
{
    if (sContext != nullptr) {
        Comm_ResetTransfer();
        // The id picks how long each member scans after the split, so they need not all become
        // parents together; an id out of range becomes 0, which means a random time.
        const u32 id = OwnId();
        sContext->retries = static_cast<u16>(id < COMM_MAX_PLAYERS ? id : 0);
        Set(CommStateId::UgRestart, 0);
    }
}

void CommState_SetUndergroundEntryClosed(u32 closed)
{
    if (sContext == nullptr) {
        return;
    }
    // Closing does two things: join requests are answered with full, and the own scan stands
    // still, so this player does not go looking for a group. The beacon is refreshed after the
    // entry flag is set.
    const u8 value = closed != 0 ? 1 : 0;
    sContext->entryClosed = value;
    sContext->undergroundHold = value;
    CommWireless_SetEntryClosed(value);
    CommWireless_RefreshBeacon();
}

void CommState_UndergroundToParent()
{
    CommState_SetState(CommStateId::UgToParent, 0);
}

void CommState_StopUnderground()
{
    CommState_SetState(CommStateId::StopLink, 0);
}

void CommState_ResumeUnderground()
{
    if (sContext != nullptr) {
        CommWireless_StartDriver();
        Set(CommStateId::UgResume, 0);
    }
}

void CommState_EndUnderground()
{
    if (sContext != nullptr) {
        Comm_StopUpdate();
        Set(CommStateId::EndWait, static_cast<s32>(COMM_END_WAIT_FRAMES));
    }
}

void CommState_ConnectToParent(u32 slot)
{
    if (sContext != nullptr && slot < COMM_FOUND_PARENTS) {
        sContext->targetParent = static_cast<u8>(slot);
        Set(CommStateId::ChildConnect, 0);
    }
}

void CommState_RestartScan()
{
    if (sContext != nullptr) {
        // Old transfers and found parents are dropped before the new scan, so a slot number from
        // the old list must not be used after this.
        Comm_ResetTransfer();
        CommWireless_ForgetParents();
        Set(CommStateId::ChildRescan, 0);
    }
}

void CommState_JoinParent(u32 slot)
{
    StartJoin(slot);
}

void CommState_JoinParent7(u32 slot)
{
    StartJoin(slot);
    CommState_SetService7();
}

void CommState_JoinParent26(u32 slot)
{
    StartJoin(slot);
    CommState_SetService26();
}

void CommState_JoinDirect(u32 slot)
{
    if (sContext == nullptr || slot >= COMM_FOUND_PARENTS) {
        return;
    }
    sContext->targetParent = static_cast<u8>(slot);
    sContext->retries = COMM_DIRECT_TRIES;
    Set(CommStateId::DirectRestart, 0);
}

u32 CommState_SendDirectJoin()
{
    if (sContext == nullptr) {
        return 0;
    }
    sContext->serviceType = COMM_SERVICE_DIRECT;
    const u8 request = 0;
    return Comm_SendFixedSizeCommand(COMM_CMD_MODE_REQUEST, &request);
}

void CommState_SetService7()
{
    if (sContext != nullptr) {
        sContext->serviceType = 7;
    }
}

void CommState_SetService26()
{
    if (sContext != nullptr) {
        sContext->serviceType = 26;
    }
}

void CommState_SetActivityService()
{
    if (sContext != nullptr) {
        sContext->serviceType = COMM_SERVICE_ACTIVITY;
    } else {
        CommSession_SetRequestedService(COMM_SERVICE_ACTIVITY);
    }
}

void CommState_SetIdleService()
{
    if (sContext != nullptr) {
        sContext->serviceType = COMM_SERVICE_IDLE;
    } else {
        CommSession_SetRequestedService(COMM_SERVICE_IDLE);
    }
}

u32 CommState_GetRequestedService()
{
    if (sContext == nullptr) {
        return CommSession_GetRequestedService();
    }
    const u32 service = sContext->serviceType;
    // Only these two services count as a request; any other running service reads as 0.
    return service == COMM_SERVICE_ACTIVITY || service == COMM_SERVICE_IDLE ? service : 0;
}

void CommState_CloseEntry()
{
    if (sContext != nullptr) {
        // CommState_OnJoinRequest reads this and answers full; the wireless layer is told
        // separately.
        sContext->entryClosed = 1;
        CommWireless_SetEntryClosed(1);
    }
}

void CommState_CloseAndHost()
{
    if (sContext != nullptr) {
        CommState_CloseEntry();
        Set(CommStateId::HostRestart, 0);
    }
}

void CommState_ReturnToIdleCycle()
{
    if (sContext == nullptr) {
        CommSession_ReturnToIdle();
        return;
    }
    CommWireless_SetEntryClosed(0);
    // Tested while serviceType is still the old one. A service other than idle with both flags at
    // 1 keeps its check; in the other cases it is switched off before the players start to leave.
    if (!(sContext->errorCheck == 1 && sContext->errorCheckAuto == 1 && sContext->serviceType != COMM_SERVICE_IDLE)) {
        CommState_SetErrorCheck(0, 0);
    }
    WirelessIcon_Destroy();
    sContext->serviceType = COMM_SERVICE_IDLE;
    sContext->entryClosed = 0;
    CommWireless_SetMaxChildren(sContext->connectionLimit);
    // A child can reset its own radio at once. The parent waits in LeaveParent until it is alone
    // or COMM_LEAVE_PARENT_FRAMES run out.
    if (OwnId() != 0) {
        Set(CommStateId::LeaveChild, static_cast<s32>(COMM_LEAVE_CHILD_FRAMES));
    } else {
        // No new child while the old ones leave.
        CommWireless_SetRefuseChildren(1);
        Set(CommStateId::LeaveParent, static_cast<s32>(COMM_LEAVE_PARENT_FRAMES));
    }
}

void CommState_SetEntry(u32) {}

u32 CommState_GetServiceType()
{
    // 1 is the answer for no link and lies outside IsOnline's ranges, so CommState_IsOnlineService
    // then gives 0.
    return sContext != nullptr ? sContext->serviceType : 1;
}

s32 CommState_IsOnlineService()
{
    return IsOnline(CommState_GetServiceType()) ? 1 : 0;
}

u32 CommState_GetServiceParam()
{
    return sContext != nullptr ? sContext->serviceParam : 0;
}

void CommState_SetServiceParam(u32 value)
{
    if (sContext != nullptr) {
        // The value becomes the child limit, kept for the next idle cycle and passed on at once.
        // What CommState_GetServiceParam returns is set by the start calls.
        sContext->connectionLimit = static_cast<u8>(value);
        CommWireless_SetMaxChildren(value);
    }
}

void CommState_SetPartySelection(const u8 *selection)
{
    if (sContext != nullptr && selection != nullptr) {
        std::memcpy(sContext->partySelection, selection, sizeof sContext->partySelection);
    }
}

void CommState_GetPartySelection(u8 *selection)
{
    if (selection == nullptr) {
        return;
    }
    if (sContext != nullptr) {
        std::memcpy(selection, sContext->partySelection, sizeof sContext->partySelection);
    } else {
        std::memset(selection, 0, 6);
    }
}

u32 CommState_IsRealLinkActive()
{
    // The scanner is a link that only looks for parents, so its open radio does not count here.
    if (sContext != nullptr && sContext->serviceType == COMM_SERVICE_SCANNER) {
        return 0;
    }
    return Comm_IsLinkActive() ? 1 : 0;
}

u32 CommState_IsSafeToReset()
{
    if (CommSession_IsRunning()) {
        return 0;
    }
    // One of three is enough: the wireless layer has ended, there is no context, or there is no
    // wireless layer. A running older session rules all of them out.
    return CommWireless_IsEnded() != 0 || sContext == nullptr || CommWireless_Exists() == 0 ? 1 : 0;
}

void *CommState_GetWorkBlock()
{
    return sContext != nullptr ? sContext->workBlock : nullptr;
}

u32 CommState_IsLinkRunning()
{
    if (sContext == nullptr) {
        return 0;
    }
    return sContext->state == CommStateId::ParentRunning || sContext->state == CommStateId::ChildRunning ? 1 : 0;
}

s32 CommState_GetJoinResult()
{
    // No context reads as refused, so a caller polling for the result stops waiting when the link
    // is gone.
    if (sContext == nullptr || sContext->state == CommStateId::JoinRefused) {
        return -1;
    }
    return sContext->state == CommStateId::Joined ? 1 : 0;
}

u32 CommState_GetJoinAnswer()
{
    return sContext != nullptr ? sContext->joinAnswer : 0;
}

u32 CommState_HasJoinedChildren()
{
    return sContext != nullptr && sContext->state == CommStateId::IdleParentLinked ? 1 : 0;
}

u32 CommState_IsNotRejoining()
{
    return sContext == nullptr || sContext->state != CommStateId::IdleToParent ? 1 : 0;
}

u32 CommState_IsScanning()
{
    return sContext != nullptr && sContext->state == CommStateId::Scanning ? 1 : 0;
}

u32 CommState_IsUndergroundConnected()
{
    if (sContext == nullptr) {
        return 0;
    }
    return sContext->state == CommStateId::UgChildLinked || sContext->state == CommStateId::UgParentLinked ? 1 : 0;
}

u32 CommState_IsUndergroundSearching()
{
    if (sContext == nullptr || sContext->serviceType != COMM_SERVICE_UNDERGROUND) {
        return 0;
    }
    // Parked is among these, so a quiet start counts as searching too; UgStart and the linked
    // states do not.
    switch (sContext->state) {
    case CommStateId::UgChildRestart:
    case CommStateId::UgChildRescan:
    case CommStateId::UgChildScan:
    case CommStateId::UgConnect:
    case CommStateId::UgWaitConnected:
    case CommStateId::UgToParent:
    case CommStateId::UgToChild:
    case CommStateId::UgParentStart:
    case CommStateId::UgParentWait:
    case CommStateId::Parked:
        return 1;
    default:
        return 0;
    }
}

u32 CommState_GetFoundKinds()
{
    return sContext != nullptr ? sFoundKinds.load() : 0;
}

void CommState_OnParentFound(u32 groupId, u32 serviceType)
{
    // Runs on the radio's thread, so it touches only the atomic. Bits add up over the search: an
    // exchange and a C group together give 1 + 4 = 5, and an unknown group adds nothing.
    u8 bit = 0;
    if ((groupId == COMM_GROUP_ID && serviceType == COMM_SERVICE_GIFT_EXCHANGE) || groupId == COMM_GIFT_GROUP_EXCHANGE) {
        bit = 1;
    } else if (groupId == COMM_GIFT_GROUP_B) {
        bit = 2;
    } else if (groupId == COMM_GIFT_GROUP_C) {
        bit = 4;
    }
    sFoundKinds.fetch_or(bit);
}

const void *CommState_GetProfileBlock()
{
    return sContext != nullptr ? sContext->profile : nullptr;
}

SaveData *CommState_GetSaveData()
{
    return sContext != nullptr ? sContext->save : nullptr;
}

bool CommState_IsConnected()
{
    if (sContext == nullptr) {
        return CommSession_IsRunning() && !CommSession_IsShuttingDown() && Comm_GetConnectedCount() >= 2;
    }
    const CommStateId state = sContext->state;
    return state != CommStateId::EndWait && state != CommStateId::Teardown && Comm_GetConnectedCount() >= 2;
}

void CommState_SetErrorCheck(u32 on, u32 autoCheck)
{
    if (sContext != nullptr) {
        sContext->errorCheck = on != 0 ? 1 : 0;
        sContext->errorCheckAuto = autoCheck != 0 ? 1 : 0;
        // Taken at this moment, so switch the check on once everyone is connected; a later join or
        // leave then makes a difference. Capped at 255 to fit the byte.
        const u32 count = Comm_GetConnectedCount();
        sContext->recordedPlayers = on != 0 ? static_cast<u8>(count > 255 ? 255 : count) : 0;
    } else {
        CommSession_SetErrorCheck(on);
    }
    CommWireless_SetFailWhenAlone(on);
    CommWireless_ArmErrorCheck(on);
}

u32 CommState_IsErrorCheckOn()
{
    return sContext != nullptr ? sContext->errorCheck : CommSession_IsErrorCheckOn();
}

u32 CommState_IsErrorCheckArmed()
{
    if (sContext == nullptr) {
        return 0;
    }
    // A forced error arms the check by itself, even with the automatic flag off.
    return sContext->forcedError != 0 ? 1 : sContext->errorCheckAuto;
}

u32 CommState_SetAuxFlag(u32 kind)
{
    if (sContext == nullptr) {
        CommSession_SetAuxFlag(kind);
        return 0;
    }
    sContext->forcedError = static_cast<u8>(kind);
    // Kind 0 only clears what an earlier link left.
    if (kind != 0) {
        Comm_StopUpdate();
    }
    return 1;
}

u32 CommState_GetAuxFlag()
{
    return sContext != nullptr ? sContext->forcedError : CommSession_GetAuxFlag();
}

u32 CommState_IsError()
{
    if (sContext == nullptr) {
        return 0;
    }
    return sContext->state == CommStateId::OnlineError || sContext->state == CommStateId::LobbyFailed ? 1 : 0;
}

u32 CommState_CheckOnlineLibError()
{
    if (sContext == nullptr) {
        return 0;
    }
    const u32 service = sContext->serviceType;
    if (service == 24 || service == 36) {
        // For these two the error is cleared as it is read, so it is reported once; for 25 it
        // stays, and only type 7 counts.
        if (HLX_GetLastError(nullptr, nullptr) != 0) {
            HLX_ClearError();
            return 1;
        }
        return 0;
    }
    if (service == 25) {
        u32 type = 0;
        HLX_GetLastError(nullptr, &type);
        return type == 7 ? 1 : 0;
    }
    return 0;
}

void CommState_SetOnlineError(s32 code, s32 handlingType, s32 errorClass)
{
    if (sContext == nullptr) {
        return;
    }
    // 25 and 26 keep their sign and other codes change theirs: 12 is stored as -12, and 25 as 25.
    sContext->onlineError[0] = code == 25 || code == 26 ? code : -code;
    sContext->onlineError[1] = handlingType;
    sContext->onlineError[2] = errorClass;
}

void CommState_GetOnlineErrorRecord(s32 *record)
{
    if (record == nullptr) {
        return;
    }
    for (u32 i = 0; i < 3; i++) {
        record[i] = sContext != nullptr ? sContext->onlineError[i] : 0;
    }
}

void CommState_SetErrorKind(u32 kind)
{
    if (sContext != nullptr) {
        sContext->errorKind = static_cast<u8>(kind);
    }
}

u32 CommState_GetErrorKind()
{
    // While a save is guarded the kind is hidden, so a caller sees no error until the guard is
    // off.
    if (sContext == nullptr || SaveGuard_IsActive()) {
        return 0;
    }
    return sContext->errorKind;
}

void CommState_CheckError()
{
    if (sContext == nullptr || CommState_IsErrorCheckArmed() == 0) {
        return;
    }
    // Any one source is enough: the link, the machine's two error states, the online library, or a
    // forced error.
    if (!(Comm_HasError() != 0 || CommState_IsError() != 0 || CommState_CheckOnlineLibError() != 0
            || sContext->forcedError != 0)) {
        return;
    }
    // Nothing is raised during a guarded save, and a kind already set keeps the work below from
    // running again on each call.
    if (SaveGuard_IsActive() || sContext->errorKind != 0) {
        return;
    }
    Sound_StopAll();
    if (sContext->save != nullptr) {
        SaveData_CancelIncrementalSave(sContext->save);
    }
    Input_SetTouchAutoSampling(1);
    const u32 service = sContext->serviceType;
    // A forced 3 wins over the service. The gift exchange, 25 and 36 get kind 2, and the rest get
    // 1.
    if (sContext->forcedError == 3) {
        sContext->errorKind = 3;
    } else if (service == COMM_SERVICE_GIFT_EXCHANGE || service == 25 || service == 36) {
        sContext->errorKind = 2;
    } else {
        sContext->errorKind = 1;
    }
}

// Answers 1 when there is nothing to wait for and 0 when an end has begun that needs further
// updates. The lobby is tested before the general online case because it has a logout of its own.
s32 CommState_Abort()
{
    Comm_StopUpdate();
    if (sContext == nullptr) {
        // The older session ends at its next frame.
        if (!CommSession_IsRunning()) {
            return 1;
        }
        CommSession_BeginShutdown();
        return 0;
    }
    if (sContext->serviceType == COMM_SERVICE_LOBBY) {
        Set(CommStateId::LobbyLeave, 0);
        return 0;
    }
    if (IsOnline(sContext->serviceType)) {
        // A holding service opened no match, so there is none to end; CommState_ReleaseHold frees
        // it.
        if (IsHolding(sContext->serviceType)) {
            return 1;
        }
        Set(CommStateId::EndMatch, 0);
        return 0;
    }
    Set(CommStateId::StopLink, 0);
    return 0;
}

void CommState_Nop() {}

void CommState_OnJoinRequest(u32 netId, u32 size, const void *data, void *)
{
    if (sContext == nullptr || OwnId() != 0 || data == nullptr || size != COMM_JOIN_WORD_SIZE
        || netId >= COMM_MAX_PLAYERS) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    u8 answer[COMM_JOIN_WORD_SIZE];
    const bool accepted = SameWord(bytes, kCommJoinWord, 0) && sContext->entryClosed == 0;
    std::memcpy(answer, accepted ? kCommJoinAccepted : kCommJoinFull, sizeof answer);
    // Byte 0 of the answer becomes the asker's id, because each receiver compares it with its own
    // id to see whether the answer is meant for it.
    answer[0] = static_cast<u8>(netId);
    Comm_SendServerFixedSizeCommand(COMM_CMD_JOIN_ANSWER, answer);
}

void CommState_OnJoinAnswer(u32 netId, u32 size, const void *data, void *)
{
    // Only the parent answers joins.
    if (sContext == nullptr || netId != 0 || data == nullptr || size != COMM_JOIN_WORD_SIZE) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    if (bytes[0] != OwnId()) {
        return;
    }
    // Byte 0 was the id, so the words are compared from byte 1. An answer matching neither word
    // leaves joinAnswer as it was, and the handshake goes on.
    if (SameWord(bytes, kCommJoinAccepted, 1)) {
        sContext->joinAnswer = COMM_JOIN_ACCEPTED;
    } else if (SameWord(bytes, kCommJoinFull, 1)) {
        sContext->joinAnswer = COMM_JOIN_FULL;
    }
}

void CommWireless_StartDriver()
{
    sDriverStarted = true;
}

void CommWireless_StopDriver()
{
    sDriverStarted = false;
}

u32 CommWireless_IsDriverStarted()
{
    return sDriverStarted ? 1 : 0;
}

u32 CommWireless_IsDriverStartedOrStarting()
{
    return sDriverStarted || CommSession_IsRunning() ? 1 : 0;
}

LinkRandom *CommState_GetRandom()
{
    return sContext != nullptr ? &sContext->random : nullptr;
}

void *CommState_StartOnlineClub(SaveData *save, u32 workSize)
{
    if (!StartOnline(save, COMM_SERVICE_ONLINE_CLUB, CommStateId::ClubStart)) {
        return nullptr;
    }
    if (workSize != 0) {
        // Null also comes back when the link did start but no work size was asked for or the heap
        // had no room.
        sContext->workBlock = Heap_AllocFromHead(COMM_HEAP_ID, workSize);
        if (sContext->workBlock != nullptr) {
            std::memset(sContext->workBlock, 0, workSize);
        }
    }
    return sContext->workBlock;
}

void CommState_StartLobby(SaveData *save, void *lobbyData)
{
    if (!StartOnline(save, COMM_SERVICE_LOBBY, CommStateId::LobbyStart)) {
        return;
    }
    // Kept as a pointer and used only after the login, in StepOnlineLogin, so the caller's data
    // must live at least until then.
    sContext->lobbyData = lobbyData;
    sContext->lobbyConnected = 0;
}

u32 CommState_SetOnlineMode(u32 service)
{
    if (sContext == nullptr) {
        return 0;
    }
    // A service not in the table changes nothing and returns 0. For a listed one both this machine
    // and the link core get the new type, then the receivers change.
    for (const OnlineModeRow &mode : kOnlineModes) {
        if (mode.service != service) {
            continue;
        }
        sContext->serviceType = mode.service;
        CommSys_SetServiceType(mode.service);
        if (mode.receivers == OnlineReceivers::Relay) {
            InstallRelayReceivers();
        } else if (mode.receivers == OnlineReceivers::Peer) {
            InstallPeerReceivers();
        }
        return 1;
    }
    return 0;
}

u32 CommState_StartMatchWith(u32 partner)
{
    // A partner can be chosen only while a search runs; StepMatchWithPartner then reads the id
    // stored here.
    if (sContext == nullptr || sContext->state != CommStateId::Matching) {
        return 0;
    }
    InstallRelayReceivers();
    sContext->onlinePartner = partner;
    Set(CommStateId::MatchWithPartner, 0);
    return 1;
}

u32 CommState_SendRestartMatch()
{
    return Comm_SendFixedSizeCommand(COMM_CMD_RESTART_MATCH, nullptr);
}

void CommState_OnRestartMatch(u32, u32, const void *, void *)
{
    // Handles a received command. onlineRestart stays 1 until StepMatchStart has started a new
    // match; a restart from this side's own calls leaves it alone.
    if (sContext == nullptr || !IsOnline(sContext->serviceType)) {
        return;
    }
    sContext->onlineRole = OwnId() != 0 ? 1 : 0;
    Set(CommStateId::MatchRestart, 0);
    sContext->onlineRestart = 1;
}

void CommState_RestartMatch()
{
    CommState_SetErrorCheck(0, 1);
    if (sContext == nullptr) {
        return;
    }
    // The role follows the link id read now, before the restart drops the match: 0 is the parent
    // side.
    sContext->onlineRole = OwnId() != 0 ? 1 : 0;
    Set(CommStateId::MatchRestart, 0);
}

void CommState_RestartMatchAsParent()
{
    if (sContext != nullptr) {
        sContext->onlineRole = 0;
        Set(CommStateId::MatchRestart, 0);
    }
}

void CommState_EndOnline()
{
    if (sContext == nullptr) {
        return;
    }
    // Allows the soft reset that StartOnline inhibited, and skips the lobby logout;
    // CommState_StartDisconnect chooses between the two ways.
    System_AllowSoftReset(COMM_SOFT_RESET_ONLINE);
    CommInfo_Delete();
    Set(CommStateId::EndWait, COMM_END_WAIT_FRAMES);
}

void CommState_LeaveLobby()
{
    if (sContext != nullptr) {
        Set(CommStateId::LobbyLeave, 0);
    }
}

void CommState_JoinLobbyRoom(u32 room)
{
    const CommStateId state = CommState_GetState();
    // LobbyWait is accepted too, so a room may be asked for before the lobby reports ready.
    if (sContext == nullptr || (state != CommStateId::LobbyReady && state != CommStateId::LobbyWait)) {
        Debug_AssertFailed();
        return;
    }
    // An open recruit for the room is joined; otherwise this player opens one.
    if (LobbyClient_HasRecruit(room) != 0) {
        LobbyClient_JoinRecruit(room);
    } else {
        LobbyClient_StartRecruit(room, LOBBY_RECRUIT_PLACES);
    }
    Set(CommStateId::RoomJoin, 0);
}

void CommState_LeaveLobbyRoom()
{
    if (sContext == nullptr) {
        return;
    }
    // Unlike LeaveRoomTo this does not ask for the disconnect; StepRoomLeave does that while it
    // waits.
    LobbyClient_StopRecruit();
    LobbyClient_ResetMatch();
    Set(CommStateId::RoomLeave, 0);
}

void CommState_PrepareMinigameLink()
{
    if (sContext == nullptr || !IsLobby()) {
        return;
    }
    CommState_SetOnlineMode(COMM_SERVICE_LOBBY);
}

u32 CommState_GetOnlineStep()
{
    // Room states answer with the same numbers as the plain match states, so a caller need not
    // know which it is in. No context gives state None and so 2.
    switch (CommState_GetState()) {
    case CommStateId::Matching:
    case CommStateId::RoomJoin:
        return 0;
    case CommStateId::Matched:
    case CommStateId::RoomWait:
        return 1;
    case CommStateId::MatchClosing:
    case CommStateId::LobbyClosing:
        return 3;
    case CommStateId::MatchEnded:
        return 4;
    case CommStateId::MatchClosed:
        return 5;
    default:
        return 2;
    }
}

u32 CommState_GetOnlineFlag()
{
    return sContext != nullptr ? sContext->onlineRestart : 0;
}

u32 CommState_IsOnlineRestarting()
{
    const CommStateId state = CommState_GetState();
    return state == CommStateId::MatchStart || state == CommStateId::LobbyReady ? 1 : 0;
}

u32 CommState_IsOnlineWaiting()
{
    const CommStateId state = CommState_GetState();
    return state == CommStateId::Matching || state == CommStateId::MatchStart || state == CommStateId::LobbyReady
        ? 1
        : 0;
}

u32 CommState_IsLobbyConnected()
{
    return sContext != nullptr ? sContext->lobbyConnected : 0;
}

u32 CommState_IsLobbyFailed()
{
    return sContext != nullptr && sContext->state == CommStateId::LobbyFailed ? 1 : 0;
}

u32 CommState_GetLobbyRoomStep()
{
    switch (CommState_GetState()) {
    case CommStateId::RoomJoin:
        return 1;
    case CommStateId::RoomWait:
        return 2;
    case CommStateId::RoomLeave:
        return 3;
    default:
        return 0;
    }
}

void Comm_HaltOnOnlineError(s32 code)
{
    // The code goes through CommState_SetOnlineError's sign change for the record, but the screen
    // gets it without a sign: -12 and 12 both show 12. Updates stop last.
    CommState_SetOnlineError(code, 0, 0);
    CommState_SetErrorKind(1);
    const s32 shown = code < 0 ? -code : code;
    ErrorScreen_ShowLinkError(HEAP_ID_SYSTEM, 5, static_cast<u32>(shown));
    Comm_StopUpdate();
}

u32 CommState_IsLobbyLoginDone()
{
    return sContext != nullptr && IsLobby() && sContext->lobbyConnected != 0 ? 1 : 0;
}

u32 CommState_IsLobbyRunning()
{
    if (sContext == nullptr || !IsLobby()) {
        return 0;
    }
    // LobbyWait is left out: the login is done there, but the lobby is not yet ready.
    switch (sContext->state) {
    case CommStateId::LobbyReady:
    case CommStateId::RoomJoin:
    case CommStateId::RoomWait:
    case CommStateId::RoomLeave:
        return 1;
    default:
        return 0;
    }
}

u32 CommState_IsLobbyError()
{
    return CommState_IsLobbyFailed();
}

u32 CommState_GetErrorRecord(s32 *code, s32 *type)
{
    // Outside OnlineError the outputs are left untouched, so read them only after a 1. Either
    // pointer may be null.
    if (sContext == nullptr || sContext->state != CommStateId::OnlineError) {
        return 0;
    }
    if (code != nullptr) {
        *code = sContext->onlineError[0];
    }
    if (type != nullptr) {
        *type = sContext->onlineError[1];
    }
    return 1;
}

void CommState_StartDisconnect()
{
    if (sContext == nullptr) {
        return;
    }
    // An end already under way is left alone, so calling this again does not restart its wait.
    switch (sContext->state) {
    case CommStateId::LobbyLeave:
    case CommStateId::LobbyLeaveWait:
    case CommStateId::EndWait:
    case CommStateId::Teardown:
        return;
    default:
        break;
    }
    // A lobby that logged in and has not failed says goodbye to the service;
    // anything else has nobody to tell.
    if (IsLobby() && sContext->lobbyConnected != 0 && sContext->state != CommStateId::OnlineError
        && sContext->state != CommStateId::LobbyFailed) {
        Set(CommStateId::LobbyLeave, 0);
        return;
    }
    CommState_EndOnline();
}
