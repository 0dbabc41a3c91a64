/*
 * Keeps the single record behind the field's side of a link and offers the calls that steer it.
 * FieldComm_Init creates the record and its task; from then on the task runs one step a frame,
 * either the room's state machine or the underground's hook. The entry points do little
 * themselves: they prepare data in the record, start a sync where needed and set the state from
 * which the next frame goes on. Command callbacks fill in the received cards and the seat
 * confirmation that those states wait for. The link service must be running before FieldComm_Init,
 * because the record lives in the link's heap. The registered callbacks stand apart from the
 * record and outlast it.
 */
#include "game/link/room/field_comm.h"
#include "game/link/room/underground_comm_hooks.h"

#include "game/data/storage/party.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_frame.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm_table.h"
#include "game/link/room/link_room_access.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

constexpr u32 kHeapId = 15;
constexpr u32 kCardHeapId = 0;
constexpr u32 kPartyHeapId = 11;
constexpr u16 kCreatedWait = 50;
// A card's flag byte and live play-time address word.
constexpr u32 kCardFlagsAt = 4;
constexpr u8 kCardLiveTimeFlag = 0x2;
constexpr u32 kCardLiveTimeAt = 24;
constexpr u32 kCardLiveTimeSize = 8;

FieldCommMan *sMan = nullptr;
FieldCommTableStart sTableStart = nullptr;
FieldCommTalkStart sTalkStart = nullptr;
const FieldCommReceptionScreens *sScreens = nullptr;

// FieldComm_Init copies a LinkRandom into the record's byte array; a larger type would overwrite
// the fields behind it.
static_assert(sizeof(LinkRandom) <= sizeof(FieldCommMan::random));

// Needs a record. Each pointer is cleared after its block is freed, so a second pass finds nothing
// to free.
void FreeCards()
{
    for (void *&card : sMan->cards) {
        if (card != nullptr) {
            Heap_Free(card);
            card = nullptr;
        }
    }
}

// The play-time address means nothing on another console.
void ClearLiveTime(u8 *card)
{
    // Only bit 0x2 is dropped and the other flag bits stay. The address bytes 24 to 31 are zeroed
    // as well, so neither the flag nor the value goes on.
    card[kCardFlagsAt] &= static_cast<u8>(~kCardLiveTimeFlag);
    std::memset(card + kCardLiveTimeAt, 0, kCardLiveTimeSize);
}

SaveData *SaveOf(FieldSystem *fieldSystem)
{
    const LinkRoomFieldAccess *access = LinkRoom_GetFieldAccess();
    return fieldSystem != nullptr && access->saveData != nullptr ? access->saveData(fieldSystem) : nullptr;
}

const void *EntryRulesOf(FieldSystem *fieldSystem)
{
    const LinkRoomFieldAccess *access = LinkRoom_GetFieldAccess();
    return fieldSystem != nullptr && access->entryRules != nullptr ? access->entryRules(fieldSystem) : nullptr;
}

} // namespace

// An existing record is returned unchanged, even when another field system is passed. Null means
// that the heap is absent or full.
FieldCommMan *FieldComm_Init(FieldSystem *fieldSystem)
{
    if (sMan != nullptr) {
        return sMan;
    }
    // The link's heap lives only while a link service runs.
    if (!Heap_Exists(kHeapId)) {
        return nullptr;
    }
    FieldComm_SetCommandTable(fieldSystem);
    auto *man = static_cast<FieldCommMan *>(Heap_AllocFromHead(kHeapId, sizeof(FieldCommMan)));
    if (man == nullptr) {
        return nullptr;
    }
    // Zeroing also sets the state to None and leaves the card pointers null, which EnterBattleRoom
    // and FreeCards rely on.
    std::memset(man, 0, sizeof *man);
    sMan = man;
    // None does not count the wait down, so this value stays until FieldComm_SetState replaces it.
    man->wait = kCreatedWait;
    man->task = SysTask_Create(FieldComm_Task, nullptr, FIELD_COMM_TASK_PRIORITY);
    man->fieldSystem = fieldSystem;
    man->party = nullptr;
    LinkRandom random {};
    Comm_SetRandomSeedFromClock(&random);
    std::memcpy(man->random, &random, sizeof random);
    return man;
}

u32 FieldComm_Delete()
{
    if (sMan == nullptr) {
        return 0;
    }
    if (sMan->task != nullptr) {
        SysTask_Remove(sMan->task);
    }
    // Must run while sMan is still set, because FreeCards reaches the cards through it.
    FreeCards();
    if (sMan->party != nullptr) {
        Heap_Free(sMan->party);
    }
    FieldCommMan *man = sMan;
    // The global is cleared before the block is freed, so FieldComm_GetMan does not hand out a
    // freed record.
    sMan = nullptr;
    Heap_Free(man);
    return 1;
}

void LinkRoom_OnLinkEnd()
{
    CommPlayer_Delete(1);
    // A record in use by the underground outlives the end of the link here; only the room's own
    // record is deleted.
    if (sMan != nullptr && sMan->underground == 0) {
        FieldComm_Delete();
    }
}

FieldCommMan *FieldComm_GetMan()
{
    return sMan;
}

void *FieldComm_UndergroundMenu(u32 argument)
{
    if (sMan == nullptr || sMan->underground == 0 || UndergroundComm_GetHooks().startMenu == nullptr) {
        return nullptr;
    }
    return UndergroundComm_GetHooks().startMenu(argument);
}

u32 FieldComm_PauseUnderground()
{
    if (sMan == nullptr || sMan->underground == 0 || UndergroundComm_GetHooks().pause == nullptr) {
        return 0;
    }
    UndergroundComm_GetHooks().pause();
    return 1;
}

u32 FieldComm_ResumeUnderground()
{
    if (sMan == nullptr || sMan->underground == 0 || UndergroundComm_GetHooks().resume == nullptr) {
        return 0;
    }
    UndergroundComm_GetHooks().resume();
    return 1;
}

// Without a record the call does nothing, so callers need not check first. A state set from inside
// a handler runs on the next frame at the earliest.
void FieldComm_SetState(FieldCommState state, u16 wait)
{
    if (sMan != nullptr) {
        sMan->state = state;
        sMan->wait = wait;
    }
}

FieldCommState FieldComm_GetState()
{
    return sMan != nullptr ? sMan->state : FieldCommState::None;
}

void FieldComm_Task(SysTask *task, void *)
{
    if (sMan == nullptr) {
        if (task != nullptr) {
            // A task that finds no record removes itself instead of idling on.
            SysTask_Remove(task);
        }
        return;
    }
    // A pause also freezes the wait countdown, since FieldComm_RunState is not reached.
    if (sMan->paused != 0) {
        return;
    }
    if (sMan->underground == 0) {
        FieldComm_RunState(sMan);
    } else if (UndergroundComm_GetHooks().linkStep != nullptr) {
        UndergroundComm_GetHooks().linkStep();
    }
}

void FieldComm_StartParent(FieldSystem *fieldSystem, u32 service, u32 parameter)
{
    if (Comm_IsLinkActive()) {
        return;
    }
    // The service has to start before FieldComm_Init, which returns null while heap 15 does not
    // exist.
    CommState_StartParent(SaveOf(fieldSystem), service, parameter, EntryRulesOf(fieldSystem));
    if (FieldComm_Init(fieldSystem) != nullptr) {
        FieldComm_SetState(FieldCommState::ParentWaitConnection, 0);
    }
}

void FieldComm_StartChild(FieldSystem *fieldSystem, u32 service, u32 parameter)
{
    if (Comm_IsLinkActive()) {
        return;
    }
    CommState_StartChild(SaveOf(fieldSystem), service, parameter, EntryRulesOf(fieldSystem));
    if (FieldComm_Init(fieldSystem) != nullptr) {
        FieldComm_SetState(FieldCommState::ChildWaitDriver, 0);
    }
}

void FieldComm_JoinParent(u32 listIndex)
{
    if (sMan != nullptr) {
        // Only the low eight bits of the index are kept; ChildJoin reads them on a later frame.
        sMan->parentIndex = static_cast<u8>(listIndex);
        FieldComm_SetState(FieldCommState::ChildJoin, 0);
    }
}

void FieldComm_RestartScan()
{
    FieldComm_SetState(FieldCommState::ChildRestartScan, 0);
}

// Both ways into the room meet here. Coming from the reception the record already exists; after a
// battle it is gone, because the Battle state deletes it, and a new one is made. openedByRoomEntry
// remembers which it was, and RoomOpen chooses between the plain fade-in and the step into the
// room by it.
void FieldComm_EnterBattleRoom(FieldSystem *fieldSystem)
{
    ScreenWipe_SetupColorWindow(SCREEN_WIPE_MAIN, SCREEN_WIPE_BLACK);
    ScreenWipe_SetupColorWindow(SCREEN_WIPE_SUB, SCREEN_WIPE_BLACK);
    CommState_SetErrorCheck(1, 1);
    if (CommState_Exists() == 0) {
        return;
    }
    if (sMan != nullptr) {
        sMan->openedByRoomEntry = 0;
    } else if (FieldComm_Init(fieldSystem) != nullptr) {
        sMan->openedByRoomEntry = 1;
    } else {
        return;
    }
    sMan->seatAcknowledged = 0;
    const u32 players = Comm_GetConnectedCount() < FIELD_COMM_CARDS ? Comm_GetConnectedCount() : FIELD_COMM_CARDS;
    for (u32 id = 0; id < players; id++) {
        // Buffers left from an earlier entry are reused. If the allocation fails the pointer stays
        // null, and the later steps check for that.
        if (sMan->cards[id] == nullptr) {
            sMan->cards[id] = Heap_AllocFromHead(kCardHeapId, FIELD_COMM_CARD_SIZE);
            if (sMan->cards[id] != nullptr) {
                std::memset(sMan->cards[id], 0, FIELD_COMM_CARD_SIZE);
            }
        }
    }
    const u32 own = Comm_GetCurrentNetId();
    if (own < FIELD_COMM_CARDS && sMan->cards[own] != nullptr) {
        if (LinkRoom_GetFieldAccess()->fillOwnCard != nullptr) {
            LinkRoom_GetFieldAccess()->fillOwnCard(fieldSystem, sMan->cards[own]);
        }
        // The own card is stripped before RoomSendCard sends it; received cards are stripped again
        // in FieldComm_OnCard.
        ClearLiveTime(static_cast<u8 *>(sMan->cards[own]));
    }
    CommTiming_StartSync(FIELD_COMM_SYNC_CARDS_START);
    FieldComm_SetState(FieldCommState::RoomSendCard, 0);
}

// The orderly way out: the state waits for the leave sync before the players and the link are
// taken down. FieldComm_EndLink skips that sync and turns the error check off at once.
FieldCommMan *FieldComm_LeaveRoom()
{
    if (sMan == nullptr) {
        return nullptr;
    }
    CommTiming_StartSync(FIELD_COMM_SYNC_LEAVE);
    FieldComm_SetState(FieldCommState::LeaveWaitSync, 5);
    return sMan;
}

FieldCommMan *FieldComm_EndLink()
{
    if (sMan == nullptr) {
        return nullptr;
    }
    CommState_SetErrorCheck(0, 0);
    FieldComm_SetState(FieldCommState::EndRemovePlayers, 5);
    return sMan;
}

u32 FieldComm_IsRoaming()
{
    return sMan != nullptr && (sMan->state == FieldCommState::RoomRoam || sMan->state == FieldCommState::RoomWaitSeated)
        ? 1
        : 0;
}

void FieldComm_OnTableDone(u32 ok, const Party *party)
{
    if (sMan == nullptr) {
        return;
    }
    if (party != nullptr) {
        if (sMan->party == nullptr) {
            sMan->party = Party_New(kPartyHeapId);
        }
        if (sMan->party != nullptr) {
            // The record keeps its own copy, which Battle or FieldComm_Delete frees. If no party
            // could be allocated, Battle falls back to the party selection.
            Party_Copy(party, sMan->party);
        }
    }
    if (ok != 0) {
        FieldComm_SetState(FieldCommState::StartBattle, 3);
        return;
    }
    const u8 left = 3;
    Comm_SendFixedSizeCommand(COMM_CMD_SEAT_STATE, &left);
    // The player usually still sits at this point. RoomRoam asks for a seat again only after
    // CommPlayer_CheckSeats has returned 0, so the table does not reopen until the player has left
    // the seat.
    FieldComm_SetState(FieldCommState::RoomRoam, 0);
}

void FieldComm_RegisterTableStart(FieldCommTableStart start)
{
    // There is one slot: a later registration replaces the earlier one, and null removes it.
    sTableStart = start;
}

FieldCommTableStart FieldComm_GetTableStart()
{
    return sTableStart;
}

void FieldComm_RegisterTalkStart(FieldCommTalkStart start)
{
    sTalkStart = start;
}

u32 FieldComm_TalkToPlayerAhead(FieldSystem *fieldSystem)
{
    return sTalkStart != nullptr ? sTalkStart(fieldSystem) : 0;
}

void FieldComm_RegisterReceptionScreens(const FieldCommReceptionScreens *screens)
{
    sScreens = screens;
}

const FieldCommReceptionScreens *FieldComm_GetReceptionScreens()
{
    return sScreens;
}

u32 FieldComm_GetBattleKind(u32 service)
{
    switch (service) {
    case 2:
        return 7;
    case 4:
    case 5:
        return 15;
    default:
        return 5;
    }
}

const void *FieldComm_GetCard(u32 netId)
{
    // A buffer exists from room entry on but holds zeros at first, so the received flag decides
    // whether it may be shown.
    return sMan != nullptr && netId < FIELD_COMM_CARDS && sMan->cardReceived[netId] != 0 ? sMan->cards[netId] : nullptr;
}

// The size must match exactly, so a shorter or longer card is refused as a whole. The result can
// also be null when no block was allocated for that id.
void *FieldComm_GetCardBuffer(u32 netId, void *, u32 size)
{
    // Four card blocks: a sender above 3 gets no buffer.
    if (sMan == nullptr || netId >= FIELD_COMM_CARDS || size != FIELD_COMM_CARD_SIZE) {
        return nullptr;
    }
    return sMan->cards[netId];
}

// The data argument is ignored: the card is taken from the record's own block, the one
// FieldComm_GetCardBuffer hands out.
void FieldComm_OnCard(u32 netId, u32 size, const void *, void *)
{
    if (sMan == nullptr || netId >= FIELD_COMM_CARDS || size != FIELD_COMM_CARD_SIZE || sMan->cards[netId] == nullptr) {
        return;
    }
    ClearLiveTime(static_cast<u8 *>(sMan->cards[netId]));
    // Set last, so FieldComm_GetCard shows the card only after its live time has been cleared.
    // RoomWaitCards waits for this flag.
    sMan->cardReceived[netId] = 1;
}

// netId is the sender and must be 0; the byte is the seated player. A confirmation for player 2
// therefore reaches player 1 without effect.
void FieldComm_OnSeatConfirmed(u32 netId, u32 size, const void *data, void *)
{
    if (sMan == nullptr || netId != 0 || size != 1 || data == nullptr) {
        return;
    }
    if (*static_cast<const u8 *>(data) == Comm_GetCurrentNetId()) {
        sMan->seatAcknowledged = 1;
    }
}
