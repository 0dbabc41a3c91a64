#pragma once
// The union room's link: while the player is in the room every console is
// at once a parent that advertises its group activity and greeting in its
// beacon and a scanner of the others'. The `UnionRoom` context (heap 31)
// keeps a checked view of up to sixteen scanned beacons, runs the state
// machine that turns a talk into a one-to-one link, carries the room
// scripts' invitation over link commands 98-105 of the field set, and
// turns beacons into the message ids the scripts show.
//
// Beacons come from any nearby console: each is read once a frame into a
// `UnionBeacon` (names cut at 8 characters, a greeting outside the phrase
// tables counts as none, members only for the codes that carry them);
// nothing else reads the raw bytes. Appearances are checked where they
// are shown.
// Commands 101 and 105 are taken from link ids 0 and 1 only, 103 only
// from link id 0.
//
// The field reaches the context through the field system's
// `unionRoomState`; the overworld's services the room needs (whether a
// field task runs, the own trainer card) come through
// `UnionRoom_SetFieldHooks`, registered at start-up. Main thread only.
//
// Sources: union_room.cpp (context, states, services),
// union_room_beacon.cpp (the group-activity record, the beacon view,
// greeting and talk ids), union_room_comm.cpp (commands 98-105, cards).
#include "game/link/comm_command.h"
#include "game/link/comm_frame.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/phrase.h"
#include "zul/types.h"

#include <cstddef>

struct FieldSystem;
struct SaveData;
struct StringTemplate;
struct SysTask;

inline constexpr u32 HEAP_ID_UNION_ROOM = 31;
inline constexpr u32 UNION_ROOM_HEAP_SIZE = 2688;
inline constexpr u32 UNION_ROOM_BEACONS = 16;
inline constexpr u32 UNION_ROOM_VISITOR_SLOTS = 10;
inline constexpr u32 UNION_ROOM_MEMBERS = 4;
inline constexpr u32 UNION_ROOM_NAME_LENGTH = 8;
inline constexpr u32 UNION_ROOM_CARD_SIZE = 1648;
inline constexpr u32 UNION_ROOM_ACTIVITY_MAX = 13;

enum UnionRoomCommand : u32 {
    UNION_CMD_GROUP = 98,
    UNION_CMD_REQUEST = 99,
    UNION_CMD_UNUSED = 100,
    UNION_CMD_CHOICE = 101,
    UNION_CMD_RESET = 102,
    UNION_CMD_ANSWER = 103,
    UNION_CMD_CANCEL = 104,
    UNION_CMD_CARD = 105,
};

enum UnionRoomConnect : s32 {
    UNION_CONNECT_NONE = 0,
    UNION_CONNECT_TARGET = 1,
    UNION_CONNECT_FAILED = 2,
    UNION_CONNECT_OTHER = 3,
};

// The accepted activity (command 103) whose link moves to the direct
// join's service.
inline constexpr u32 UNION_ROOM_ANSWER_DIRECT = 4;
inline constexpr u32 UNION_ROOM_DECLINED = 7;
inline constexpr u32 UNION_ROOM_CANCELLED = 8;
inline constexpr u32 UNION_ROOM_NO_TALK = 5;
inline constexpr u32 UNION_ROOM_GREETING_DEFAULT = 40;
inline constexpr u32 UNION_ROOM_GREETING_SEEN = 166;
inline constexpr u32 UNION_ROOM_GREETING_UNSET = 167;
inline constexpr u32 UNION_ROOM_GREETING_LOOK = 168;
inline constexpr u32 UNION_ROOM_GREETING_TEMPLATE = 169;

// The group-activity record (32 bytes) at offset 48 of the beacon's game
// info.
struct UnionActivityRecord {
    u32 memberIds[UNION_ROOM_MEMBERS];
    u8 zero[8];
    u8 members[UNION_ROOM_MEMBERS]; // bits 0-6 appearance, bit 7 gender
    u8 code;
    u8 zero2[3];
};
static_assert(sizeof(UnionActivityRecord) == 32);
static_assert(offsetof(UnionActivityRecord, members) == 24);
static_assert(offsetof(UnionActivityRecord, code) == 28);

// One scanned beacon as the room may trust it.
struct UnionBeacon {
    u32 present;
    u32 ownerId;      // offset 0 of the game info
    Sentence greeting; // kind SENTENCE_KIND_NONE when unset or not valid
    TrainerInfo trainer;
    u16 name[UNION_ROOM_NAME_LENGTH + 1]; // terminated
    UnionActivityRecord activity;
};

enum class UnionRoomStateId : u32 {
    None,
    Start,
    Idle,
    BackToScan,
    Parent,
    ParentLinked,
    ChildConnecting,
    Failed,
    ChildLinked,
    ChildTalk,
    End,
    Free,
};

struct UnionRoom {
    FieldSystem *fieldSystem;
    SaveData *saveData;
    const TrainerInfo *ownTrainer;
    SysTask *task;
    UnionRoomStateId state;
    s32 wait;
    s32 target;
    s32 connectResult;
    s32 request;
    s32 spare;
    s32 started;
    s32 answerArrived;
    s32 activity;
    s32 ownRequest;
    s32 answerGiven;
    s32 answer;
    s32 cancelled;
    UnionBeacon beacons[UNION_ROOM_BEACONS];
    LinkRandom random;
    u16 spareWord;
    u8 choiceResults[2];
    Sentence greeting;
    u32 greetingChanged;
    u8 *ownCard;
    u8 *cards[2];
    // Set while the link is ending: open menus close.
    u32 menusMustClose;
};

// The overworld's services, registered at start-up; each may be null.
struct UnionRoomFieldHooks {
    bool (*isFieldTaskRunning)(FieldSystem *fieldSystem);
    // Builds the own 1648-byte trainer card into the block.
    void (*buildOwnCard)(FieldSystem *fieldSystem, void *card);
    // A card of another player came (the journal notes the swap).
    void (*noteCardSwap)(FieldSystem *fieldSystem, const void *card);
    // The class (bank 619) an appearance shows.
    u32 (*trainerClassOf)(u32 gender, u32 appearance);
};
void UnionRoom_SetFieldHooks(const UnionRoomFieldHooks *hooks);
const UnionRoomFieldHooks *UnionRoom_GetFieldHooks();

// Null when one exists already or without heap room. The field stores it
// in `unionRoomState`.
UnionRoom *UnionRoom_New(FieldSystem *fieldSystem, SaveData *save);
// The orderly end: the context ends the link and frees itself later; the
// field forgets it at once. Null does nothing.
void UnionRoom_End(UnionRoom *room);
void UnionRoom_Free(UnionRoom *room);
// The one live context (null between rooms): the command handlers use it.
UnionRoom *UnionRoom_GetCurrent();
FieldSystem *UnionRoom_GetFieldSystem(const UnionRoom *room);
// The checked view of a slot; null when the slot is empty.
const UnionBeacon *UnionRoom_GetBeacon(const UnionRoom *room, u32 slot);
// One frame of the task (tests of a context without the task list).
void UnionRoom_Step(UnionRoom *room);

// Script services; local ids 1-10 stand for slots 0-9, 11-50 for their
// members.
u32 UnionRoom_GetTalkType(UnionRoom *room, u32 localId);
u32 UnionRoom_RequestTalk(UnionRoom *room, u32 localId, u32 talkType);
s32 UnionRoom_GetConnectResult(const UnionRoom *room);
u32 UnionRoom_GetAnswer(UnionRoom *room);
u32 UnionRoom_GetRequest(UnionRoom *room);
void UnionRoom_SendRequest(UnionRoom *room, u32 kind, u32 value);
u32 UnionRoom_CancelRequest(UnionRoom *room, u32 value);
u32 UnionRoom_IsCancelled(const UnionRoom *room);
void UnionRoom_SendChoice(u32 value);
u32 UnionRoom_GetChoiceResult(const UnionRoom *room);
void UnionRoom_ClearRequest(UnionRoom *room);
u32 UnionRoom_GetVisitorGreeting(const UnionRoom *room, u32 n);
u32 UnionRoom_GetTalkMessage(UnionRoom *room, u32 localId, u32 situation, StringTemplate *stringTemplate);
u32 UnionRoom_GetCountryMessage(StringTemplate *stringTemplate);
u32 UnionRoom_GetGreetingMessage(const UnionRoom *room, StringTemplate *stringTemplate);
void UnionRoom_SetTalkNames(StringTemplate *stringTemplate, u32 usePartner, u32 localId, const TrainerInfo *own,
    PhraseUnlocks *greetingBits);
u32 UnionRoom_GetPartnerVersion();
// The slot a local id stands for (members give their group's), or -1.
s32 UnionRoom_SlotOfLocalId(u32 localId);

// Greeting.
void UnionRoom_SetBeaconGreeting(const Sentence *sentence);
void UnionRoom_StoreGreeting(UnionRoom *room, const Sentence *sentence);
const Sentence *UnionRoom_TakeChangedGreeting(UnionRoom *room);

// The own beacon's group activity (0-13; others count as 0 for members).
void UnionRoom_FillMembers(UnionActivityRecord *record);
// The activity code the own beacon shows.
u32 UnionRoom_GetOwnActivity();

// Menus.
u32 UnionRoom_MenusMustClose(const UnionRoom *room);
void UnionRoom_RequestMenusClose(UnionRoom *room);

// Trainer cards through command 105 of the field set.
u8 *UnionRoom_PrepareCards(UnionRoom *room);
u32 UnionRoom_SendCard(UnionRoom *room);
void UnionRoom_FreeCards(UnionRoom *room);
// 1 once the card of the link id arrived.
u32 UnionRoom_HasCard(const UnionRoom *room, u32 netId);

// The field set's rows 98-105 (entries 76-83 of a table from id 22).
void UnionRoom_FillCommandRows(CommCmdEntry *fieldTable, u32 count);

// Reads a beacon's game info (92 bytes or fewer) into the checked view.
void UnionBeacon_Read(const u8 *gameInfo, u32 length, UnionBeacon *beacon);
// The greeting id a beacon's code gives for a gender (0 male, 1 female);
// random picks draw from the value given.
u32 UnionBeacon_GreetingFor(u32 code, u32 gender, u32 random);
// The talk type a code gives (1-5).
u32 UnionBeacon_TalkTypeFor(u32 code);
