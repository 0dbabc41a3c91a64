// The link room flow's states, one handler a frame chosen by the state.
#include "game/data/storage/party.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_keys.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_wireless.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/link/room/link_room_access.h"
#include "game/system/memory/heap.h"

#include <iterator>

namespace {

using State = FieldCommState;

constexpr u32 kPlayerHeapId = 15;
// WaitMode counts from 120, and at kModeSyncAt, 90, it starts the sync: 120 - 90 gives the 30
// frames.
constexpr u16 kModeWait = 120;
// The sync after a mode change starts 30 frames after it took effect.
constexpr u16 kModeSyncAt = 90;
constexpr u16 kOpenRetry = 30;
constexpr u8 kSeatAsk = 1;
constexpr u8 kSeatStop = 0;

const LinkRoomFieldAccess &Field()
{
    return *LinkRoom_GetFieldAccess();
}

u32 OwnId()
{
    return Comm_GetCurrentNetId();
}

void Go(State state, u16 wait)
{
    FieldComm_SetState(state, wait);
}

void SendSeat(u8 value)
{
    Comm_SendFixedSizeCommand(COMM_CMD_SEAT_STATE, &value);
}

// A missing hook counts as no task running, so it never holds a state back.
bool FieldTaskRuns(FieldCommMan *man)
{
    return Field().isFieldTaskRunning != nullptr && Field().isFieldTaskRunning(man->fieldSystem) != 0;
}

// A partner who stood up from the table sends this player out.
void CheckPartnerLeft(FieldCommMan *man)
{
    const u32 connected = Comm_GetConnectedCount();
    for (u32 id = 0; id < connected && id < COMM_LINK_IDS; id++) {
        // While a field task runs the partner is passed over, not forgotten: the roaming and
        // waiting states call this every frame they act, and the script starts once the field is
        // free.
        if (id == OwnId() || CommTiming_GetPlayerSyncNo(id) != FIELD_COMM_SYNC_STOOD_UP || FieldTaskRuns(man)) {
            continue;
        }
        for (void *&card : man->cards) {
            if (card != nullptr) {
                Heap_Free(card);
                // FieldComm_Delete walks the same pointers later and would free the blocks twice
                // if they were left set. FieldComm_GetCard returns null from here on.
                card = nullptr;
            }
        }
        if (Field().startScript != nullptr) {
            Field().startScript(man->fieldSystem, FIELD_COMM_PARTNER_LEFT_SCRIPT);
        }
        return;
    }
}

void WipeIn()
{
    ScreenWipe_Start(0, 1, 1, SCREEN_WIPE_BLACK, 6, 1, 4);
    // FieldComm_EnterBattleRoom put the black windows up on both screens; they go only after the
    // wipe has been started.
    ScreenWipe_DisableWindows(SCREEN_WIPE_MAIN);
    ScreenWipe_DisableWindows(SCREEN_WIPE_SUB);
}

// Waits until the own id counts as connected. The screen is opened once, since the state moves on
// in the same call; without registered screens the flow still continues.
void ParentWaitConnection(FieldCommMan *man)
{
    if (Comm_IsPlayerConnected(OwnId()) == 0) {
        return;
    }
    if (const FieldCommReceptionScreens *screens = FieldComm_GetReceptionScreens();
        screens != nullptr && screens->openParent != nullptr) {
        screens->openParent(man->fieldSystem);
    }
    CommInfo_SendOwnInfo();
    Go(State::ParentIdle, 0);
}

void Idle(FieldCommMan *)
{
}

void ChildWaitDriver(FieldCommMan *man)
{
    if (CommState_GetState() != CommStateId::ChildScan) {
        return;
    }
    if (const FieldCommReceptionScreens *screens = FieldComm_GetReceptionScreens();
        screens != nullptr && screens->openChild != nullptr) {
        screens->openChild(man->fieldSystem);
    }
    Go(State::ChildIdle, 0);
}

void ChildJoin(FieldCommMan *man)
{
    CommState_ConnectToParent(man->parentIndex);
    Go(State::ChildWaitJoined, 0);
}

void ChildWaitJoined(FieldCommMan *)
{
    if (CommState_IsLinkRunning() != 0) {
        CommInfo_SendOwnInfo();
        Go(State::ChildJoined, 0);
    }
}

void ChildRestartScan(FieldCommMan *)
{
    CommState_RestartScan();
    Go(State::ChildWaitScan, 2);
}

void ChildWaitScan(FieldCommMan *)
{
    if (CommWireless_IsIdleOrAbsent() != 0) {
        Go(State::ChildWaitJoined, 10);
    }
}

void RoomSendCard(FieldCommMan *man)
{
    const u32 own = OwnId();
    if (CommTiming_IsSyncReached(FIELD_COMM_SYNC_CARDS_START) == 0) {
        return;
    }
    // A send that returns 0 keeps the state, so the card is tried again next frame. If the own
    // block could not be allocated, nothing is sent and the flow moves on.
    if (own < FIELD_COMM_CARDS && man->cards[own] != nullptr
        && Comm_SendCommandByRef(COMM_CMD_ROOM_CARD, man->cards[own], FIELD_COMM_CARD_SIZE) == 0) {
        return;
    }
    Go(State::RoomWaitCards, 0);
}

void RoomWaitCards(FieldCommMan *man)
{
    const u32 connected = Comm_GetConnectedCount();
    // The own id is part of the loop, so the own card also has to arrive through FieldComm_OnCard.
    // An id above 3 has no card slot and keeps the state waiting.
    for (u32 id = 0; id < connected; id++) {
        if (id >= FIELD_COMM_CARDS || man->cardReceived[id] == 0) {
            return;
        }
    }
    CommTiming_StartSync(FIELD_COMM_SYNC_CARDS_DONE);
    Go(State::RoomWaitCardSync, 0);
}

void RoomWaitCardSync(FieldCommMan *)
{
    if (CommTiming_IsSyncReached(FIELD_COMM_SYNC_CARDS_DONE) != 0) {
        Go(State::RoomParentMode, 2);
    }
}

void RoomParentMode(FieldCommMan *)
{
    Comm_RequestParentMode();
    Go(State::RoomWaitParentMode, kModeWait);
}

// The wait runs only once the mode took effect.
void WaitMode(FieldCommMan *man, bool relay, u32 sync, State next)
{
    // Until the mode matches, the wait stands still, so the 30 frames count from the change and
    // not from the request.
    if ((Comm_IsRelayMode() != 0) != relay) {
        return;
    }
    if (man->wait > 0) {
        man->wait--;
        // The test for equality starts the sync once, although the wait goes on falling to 0.
        if (man->wait == kModeSyncAt) {
            CommTiming_StartSync(sync);
        }
    }
    // Above 90 this round's sync has not been started yet, so the answer is not asked for.
    if (man->wait <= kModeSyncAt && CommTiming_IsSyncReached(sync) != 0) {
        Go(next, 0);
    }
}

void RoomWaitParentMode(FieldCommMan *man)
{
    WaitMode(man, false, FIELD_COMM_SYNC_PARENT_MODE, State::RoomOpen);
}

void RoomOpen(FieldCommMan *man)
{
    CommTiming_StartSync(FIELD_COMM_SYNC_OPEN);
    Go(man->openedByRoomEntry != 0 ? State::RoomWaitOpenAgain : State::RoomWaitOpen, kOpenRetry);
}

// Shared by both ways into the room; again is true after a battle. The linked players are created
// here, before the players-ready sync is started.
void WaitOpen(FieldCommMan *man, bool again)
{
    if (CommTiming_IsSyncReached(FIELD_COMM_SYNC_OPEN) == 0) {
        // Sync points are announced again while waiting.
        if (man->wait > 0) {
            man->wait--;
        } else {
            // With kOpenRetry at 30, thirty frames count down and the next one announces the sync
            // again.
            man->wait = kOpenRetry;
            CommTiming_StartSync(FIELD_COMM_SYNC_OPEN);
        }
        return;
    }
    if (CommPlayer_GetMan() == nullptr && Heap_Exists(kPlayerHeapId)) {
        void *buffer = Heap_AllocFromHead(kPlayerHeapId, CommPlayer_GetSize());
        if (buffer == nullptr) {
            // Staying in the state retries the allocation next frame, whereas a failed
            // CommPlayer_Init below frees the buffer and lets the flow go on.
            return;
        }
        if (CommPlayer_Init(buffer, man->fieldSystem, 0) == 0) {
            Heap_Free(buffer);
        }
    }
    CommPlayer_RestartInputOnce();
    if (again) {
        Comm_ClearKeyWord();
    }
    CommTiming_StartSync(FIELD_COMM_SYNC_PLAYERS_READY);
    Go(again ? State::RoomFadeInAfterBattle : State::RoomFadeIn, 0);
}

void RoomWaitOpen(FieldCommMan *man)
{
    WaitOpen(man, false);
}

void RoomWaitOpenAgain(FieldCommMan *man)
{
    WaitOpen(man, true);
}

// Link id 0 relays the players' info on every call, so this also does work while the sync is still
// open.
bool PlayersReady()
{
    if (OwnId() == 0) {
        CommInfo_RelayAll();
    }
    return CommTiming_IsSyncReached(FIELD_COMM_SYNC_PLAYERS_READY) != 0;
}

// On first entry the player asks for a seat right away. RoomFadeInAfterBattle sends no such
// request, because the players first have to step away from the table.
void RoomFadeIn(FieldCommMan *)
{
    if (!PlayersReady()) {
        return;
    }
    CommPlayer_Resume();
    CommPlayer_SendOwnPosition(0);
    SendSeat(kSeatAsk);
    WipeIn();
    Go(State::RoomWaitSeated, 0);
}

void RoomFadeInAfterBattle(FieldCommMan *)
{
    if (!PlayersReady()) {
        return;
    }
    WipeIn();
    CommPlayer_Resume();
    CommPlayer_SendOwnPosition(0);
    Go(State::RoomStepIn, 1);
}

void RoomStepIn(FieldCommMan *)
{
    // Only link id 0 moves the figures. It starts the sync once CommPlayer_StepIntoRoom has
    // succeeded; the others start it without waiting for that.
    if (OwnId() == 0 && CommPlayer_StepIntoRoom() == 0) {
        return;
    }
    CommTiming_StartSync(FIELD_COMM_SYNC_STEPPED_IN);
    Go(State::RoomWaitStepSync, 20);
}

void RoomWaitStepSync(FieldCommMan *)
{
    if (CommTiming_IsSyncReached(FIELD_COMM_SYNC_STEPPED_IN) != 0) {
        // Keys are sent again only after the sync, so that walking does not mix with the step from
        // the table.
        Comm_EnableKeySend();
        Go(State::RoomRoam, 0);
    }
}

void RoomRoam(FieldCommMan *man)
{
    if (CommPlayer_CheckSeats() == 0) {
        // Cleared before asking, so a confirmation of an earlier seat cannot open the table.
        man->seatAcknowledged = 0;
        SendSeat(kSeatAsk);
        Go(State::RoomWaitSeated, 0);
    }
    CheckPartnerLeft(man);
}

void RoomWaitSeated(FieldCommMan *man)
{
    // Set by FieldComm_OnSeatConfirmed. The pause of 5 frames comes before RoomSeated does its
    // first checks.
    if (man->seatAcknowledged == 1) {
        Go(State::RoomSeated, 5);
        SendSeat(kSeatStop);
    }
    CheckPartnerLeft(man);
}

// The parent may rule the seat before the own figure has begun its last
// step (it still ends the one before): turning to the table then reports
// the tile it stands on and the seat is lost.
bool OwnFigureOnItsWay()
{
    const CommPlayerMan *players = CommPlayer_GetMan();
    const u32 own = OwnId();
    // Without the data for a comparison the figure counts as arrived, so a missing hook or tile
    // does not block the table.
    if (players == nullptr || own >= COMM_PLAYER_IDS || players->ownInputCopy == 0
        || players->avatars[own] == nullptr || Field().avatarTile == nullptr
        || players->shown[own].x == COMM_PLAYER_NO_TILE || players->shown[own].z == COMM_PLAYER_NO_TILE) {
        return false;
    }
    u16 x;
    u16 z;
    u8 facing;
    Field().avatarTile(players->avatars[own], &x, &z, &facing);
    // Compares the tile the figure stands on with the one shown for the player; facing is fetched
    // only because the hook writes it.
    return x != players->shown[own].x || z != players->shown[own].z;
}

void RoomSeated(FieldCommMan *man)
{
    // Stand numbers follow the seats once everybody sits.
    CommPlayer_CheckSeats();
    // Each of these conditions just delays the table: the state stays and all are tested again
    // next frame.
    if (Comm_IsKeyRecent() != 0 || CommPlayer_GetMoveHold(OwnId()) > 0 || OwnFigureOnItsWay() || FieldTaskRuns(man)) {
        return;
    }
    // Must come before the table starts. FieldComm_OnTableDone sets the next state and may be
    // called at once, as just below; a later Go would overwrite its choice.
    Go(State::RoomAtTable, 0);
    const FieldCommTableStart start = FieldComm_GetTableStart();
    if (start == nullptr) {
        // No table yet: the table answers "not agreed" at once and the
        // player keeps walking.
        FieldComm_OnTableDone(0, nullptr);
        return;
    }
    CommPlayer_StopInput();
    if (start(man->fieldSystem, FieldComm_OnTableDone) == 0) {
        // The table could not start yet, so input is given back and RoomSeated tries again on the
        // next frame.
        CommPlayer_RestartInput();
        Go(State::RoomSeated, 0);
    }
}

void RoomAtTable(FieldCommMan *)
{
    // Keeps the stand numbers up to date while the table is open; the own result is not needed.
    CommPlayer_CheckSeats();
}

void StartBattle(FieldCommMan *)
{
    CommPlayer_Delete(0);
    CommTiming_StartSync(FIELD_COMM_SYNC_BATTLE);
    Go(State::WaitBattleSync, 0);
}

void WaitBattleSync(FieldCommMan *)
{
    if (CommTiming_IsSyncReached(FIELD_COMM_SYNC_BATTLE) != 0) {
        Go(State::RelayMode, 2);
    }
}

void RelayMode(FieldCommMan *)
{
    Comm_RequestRelayMode();
    Go(State::WaitRelayMode, kModeWait);
}

void WaitRelayMode(FieldCommMan *man)
{
    WaitMode(man, true, FIELD_COMM_SYNC_RELAY_MODE, State::Battle);
}

void Battle(FieldCommMan *man)
{
    const u32 kind = FieldComm_GetBattleKind(CommState_GetServiceType());
    u8 selection[6] {};
    CommState_GetPartySelection(selection);
    // A party from the table takes precedence over the selection made for the link service.
    // Without the matching hook no battle starts, but the record is still removed.
    if (man->party != nullptr) {
        if (Field().startBattleWithParty != nullptr) {
            Field().startBattleWithParty(man->fieldSystem, man->party, kind);
        }
        // Freed as soon as the hook returns, so the hook must not keep the pointer. It is then set
        // to null because FieldComm_Delete would otherwise free it again.
        Heap_Free(man->party);
        man->party = nullptr;
    } else if (Field().startBattleWithSelection != nullptr) {
        Field().startBattleWithSelection(man->fieldSystem, selection, kind);
    }
    // man is invalid after this. With the record gone, the next room entry creates a new one and
    // takes the after-battle path.
    FieldComm_Delete();
}

void LeaveWaitSync(FieldCommMan *)
{
    if (CommTiming_IsSyncReached(FIELD_COMM_SYNC_LEAVE) != 0) {
        // The error check stays on until the leave sync is reached and is turned off before the
        // players and the link are taken down.
        CommState_SetErrorCheck(0, 0);
        CommPlayer_Delete(1);
        Go(State::EndLink, 5);
    }
}

void EndRemovePlayers(FieldCommMan *)
{
    CommPlayer_Delete(1);
    Go(State::EndLink, 5);
}

void EndLink(FieldCommMan *)
{
    CommState_End();
    // Does not use man: Go works through the global record and does nothing if ending the link has
    // already deleted it.
    Go(State::Delete, 0);
}

void Delete(FieldCommMan *)
{
    FieldComm_Delete();
}

struct Step {
    void (*run)(FieldCommMan *man);
    // Counts the wait down before acting.
    bool waits;
};

// Indexed by the state's number, so the order must match FieldCommState. The two mode waits must
// stay false because WaitMode counts the wait itself: if it had already been counted to 0, the
// value 90 would never be met and the sync would never start. The open waits use the wait for
// their retries in the same way.
constexpr Step kSteps[] = {
    { Idle, false }, // None
    { ParentWaitConnection, true },
    { Idle, true }, // ParentIdle
    { ChildWaitDriver, true },
    { Idle, true }, // ChildIdle
    { ChildJoin, true },
    { ChildWaitJoined, false },
    { Idle, true }, // ChildJoined
    { ChildRestartScan, true },
    { ChildWaitScan, false },
    { RoomSendCard, true },
    { RoomWaitCards, true },
    { RoomWaitCardSync, true },
    { RoomParentMode, true },
    { RoomWaitParentMode, false },
    { RoomOpen, true },
    { RoomWaitOpen, false },
    { RoomWaitOpenAgain, false },
    { RoomFadeIn, true },
    { RoomFadeInAfterBattle, true },
    { RoomStepIn, true },
    { RoomWaitStepSync, true },
    { RoomRoam, true },
    { RoomWaitSeated, true },
    { RoomSeated, true },
    { RoomAtTable, true },
    { StartBattle, true },
    { WaitBattleSync, true },
    { RelayMode, true },
    { WaitRelayMode, false },
    { Battle, true },
    { LeaveWaitSync, true },
    { EndRemovePlayers, true },
    { EndLink, true },
    { Delete, false },
};
// Catches a missing or extra entry, but not two entries in the wrong order.
static_assert(std::size(kSteps) == static_cast<u32>(FieldCommState::Count));

} // namespace

void FieldComm_RunState(FieldCommMan *man)
{
    const u32 index = static_cast<u32>(man->state);
    if (index >= std::size(kSteps)) {
        return;
    }
    const Step &step = kSteps[index];
    // A wait of 5 uses up five frames and the handler runs on the sixth. For entries marked false
    // the stored wait does not delay the handler.
    if (step.waits && man->wait > 0) {
        man->wait--;
        return;
    }
    step.run(man);
}
