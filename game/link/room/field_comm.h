#pragma once
// The field's side of a local link: one process-wide record and a task
// (priority 10, before the linked players' task) running one state a frame.
// It carries a link from the reception (the parent opens, a child scans and
// joins) into the battle room (trainer cards out with command 88, parent
// transfer mode, the linked players created), through the walk to the
// table seats (94, 95) and the table, to the battle or the orderly end.
//
// Commands enter checked: 88 lands only in the buffers of link ids 0-3,
// 95 counts only from link id 0. A received card never carries the
// sender's live play-time address.
//
// Sources: field_comm.cpp, field_comm_states.cpp.
#include "zul/types.h"

struct FieldSystem;
struct Party;
struct SysTask;

inline constexpr u32 COMM_CMD_ROOM_CARD = 88;
inline constexpr u32 COMM_CMD_SEAT_CONFIRMED = 95;
inline constexpr u32 FIELD_COMM_CARDS = 4;
inline constexpr u32 FIELD_COMM_CARD_SIZE = 1'648;
inline constexpr u32 FIELD_COMM_PARTY_SIZE = 1'424;
inline constexpr u32 FIELD_COMM_TASK_PRIORITY = 10;
inline constexpr u16 FIELD_COMM_PARTNER_LEFT_SCRIPT = 9102;

enum : u32 {
    FIELD_COMM_SYNC_CARDS_START = 95,
    FIELD_COMM_SYNC_CARDS_DONE = 97,
    FIELD_COMM_SYNC_PARENT_MODE = 5,
    FIELD_COMM_SYNC_OPEN = 98,
    FIELD_COMM_SYNC_PLAYERS_READY = 92,
    FIELD_COMM_SYNC_STEPPED_IN = 30,
    FIELD_COMM_SYNC_BATTLE = 3,
    FIELD_COMM_SYNC_RELAY_MODE = 4,
    FIELD_COMM_SYNC_LEAVE = 91,
    FIELD_COMM_SYNC_STOOD_UP = 94,
};

enum class FieldCommState : u8 {
    None,
    ParentWaitConnection,
    ParentIdle,
    ChildWaitDriver,
    ChildIdle,
    ChildJoin,
    ChildWaitJoined,
    ChildJoined,
    ChildRestartScan,
    ChildWaitScan,
    RoomSendCard,
    RoomWaitCards,
    RoomWaitCardSync,
    RoomParentMode,
    RoomWaitParentMode,
    RoomOpen,
    RoomWaitOpen,
    RoomWaitOpenAgain,
    RoomFadeIn,
    RoomFadeInAfterBattle,
    RoomStepIn,
    RoomWaitStepSync,
    RoomRoam,
    RoomWaitSeated,
    RoomSeated,
    RoomAtTable,
    StartBattle,
    WaitBattleSync,
    RelayMode,
    WaitRelayMode,
    Battle,
    LeaveWaitSync,
    EndRemovePlayers,
    EndLink,
    Delete,
    Count,
};

struct FieldCommMan {
    void *cards[FIELD_COMM_CARDS];
    u8 cardReceived[FIELD_COMM_CARDS];
    FieldSystem *fieldSystem;
    u8 random[24];
    FieldCommState state;
    SysTask *task;
    u16 wait;
    u8 parentIndex;
    u8 paused;
    u8 underground;
    u8 openedByRoomEntry;
    u8 seatAcknowledged;
    Party *party;
};

FieldCommMan *FieldComm_Init(FieldSystem *fieldSystem);
u32 FieldComm_Delete();
FieldCommMan *FieldComm_GetMan();
void FieldComm_SetState(FieldCommState state, u16 wait);
FieldCommState FieldComm_GetState();
void FieldComm_StartParent(FieldSystem *fieldSystem, u32 service, u32 parameter);
void FieldComm_StartChild(FieldSystem *fieldSystem, u32 service, u32 parameter);
void FieldComm_JoinParent(u32 listIndex);
void FieldComm_RestartScan();
// The battle room's map entry (script 337).
void FieldComm_EnterBattleRoom(FieldSystem *fieldSystem);
// Script 336 and the synced leave; null without a record.
FieldCommMan *FieldComm_LeaveRoom();
FieldCommMan *FieldComm_EndLink();
// While the underground uses the record: its start menu's request, pause
// and resume (underground_comm_hooks.h); else null or 0.
void *FieldComm_UndergroundMenu(u32 argument);
u32 FieldComm_PauseUnderground();
u32 FieldComm_ResumeUnderground();
// 1 while the room's player may talk to others (roaming or waiting seated).
u32 FieldComm_IsRoaming();
void FieldComm_Task(SysTask *task, void *data);
// One frame of the current state (field_comm_states.cpp).
void FieldComm_RunState(FieldCommMan *man);

// The table's completion: ok starts the battle, otherwise back to roaming.
void FieldComm_OnTableDone(u32 ok, const Party *party);
// The battle room's table (its own subsystem) registers how it starts; it
// returns 0 when it could not start yet. Without one the table answers
// "not agreed" at once.
using FieldCommTableStart = u32 (*)(FieldSystem *fieldSystem, void (*done)(u32 ok, const Party *party));
void FieldComm_RegisterTableStart(FieldCommTableStart start);
FieldCommTableStart FieldComm_GetTableStart();
// The talk button facing another linked player (the battle room's talk
// registers what it starts); 1 when something started.
using FieldCommTalkStart = u32 (*)(FieldSystem *fieldSystem);
void FieldComm_RegisterTalkStart(FieldCommTalkStart start);
u32 FieldComm_TalkToPlayerAhead(FieldSystem *fieldSystem);
// The reception's screens, opened when the link layer is ready (the
// reception registers them).
struct FieldCommReceptionScreens {
    void (*openParent)(FieldSystem *fieldSystem);
    void (*openChild)(FieldSystem *fieldSystem);
};
void FieldComm_RegisterReceptionScreens(const FieldCommReceptionScreens *screens);
const FieldCommReceptionScreens *FieldComm_GetReceptionScreens();

// The link state machine ends: the room's records (heap 15) go first.
void LinkRoom_OnLinkEnd();
// The battle kind by service type.
u32 FieldComm_GetBattleKind(u32 service);
const void *FieldComm_GetCard(u32 netId);

void FieldComm_OnCard(u32 netId, u32 size, const void *data, void *context);
void *FieldComm_GetCardBuffer(u32 netId, void *context, u32 size);
void FieldComm_OnSeatConfirmed(u32 netId, u32 size, const void *data, void *context);
