#pragma once
// The game's one wrapper around the lobby library: a global work record
// mirrors the plaza's main channel (20 players, their profiles and records,
// the shared world-place list), the own sub-channel (one of four
// attractions), the schedule, the VIP list and the questionnaire. The
// library's 17 callbacks update the mirror and reach the lobby system
// through its five callbacks.
//
// The lobby system creates and deletes the record; the link layer starts
// the connection (LobbyClient_Start), runs LobbyClient_Update once a frame
// (every callback is delivered from inside it) and shuts it down.
//
// States: 0 no connection, 1 connecting, 2 in the main channel, 3 shut
// down, 4 error (the library's error state, a lost sub-channel, a refused
// profile check or a failed download). Without a work record every
// operation is a failed check with its failure value (0, -1 or nothing).
// Input from peers is checked where it arrives: data messages shorter than
// their kind's size are dropped, the world-place list is taken only when it
// has exactly 80 bytes, a 21st user is not added.
//
// Main thread. Sources: lobby_client.cpp, lobby_client_callbacks.cpp.
#include "zul/types.h"

struct SaveData;
struct ZVQ_LobbyCallbacks;

inline constexpr u32 LOBBY_ROOM_USERS = 20;
inline constexpr u32 LOBBY_SUBROOM_USERS = 8;
inline constexpr u32 LOBBY_SUBROOMS = 4;
inline constexpr u32 LOBBY_SUBROOM_NONE = 4;
inline constexpr u32 LOBBY_PROFILE_SIZE_LIMIT = 300;
inline constexpr u32 LOBBY_WORLD_PLACES = 20;
inline constexpr u32 LOBBY_WORLD_PLACE_BYTES = 80;
inline constexpr u32 LOBBY_SCHEDULE_SIZE = 1024;
inline constexpr u32 LOBBY_RECRUITS = 3;
inline constexpr u32 LOBBY_RECRUIT_NONE = 3;
inline constexpr u32 LOBBY_VIP_CAPACITY = 128;
inline constexpr u32 LOBBY_QUESTIONNAIRE_SIZE = 728;
inline constexpr u32 LOBBY_KEY_LENGTH = 6;
inline constexpr const char *LOBBY_GAME_NAME = "zirbelvandrelqz";
inline constexpr const char *LOBBY_DEFAULT_KEY = "Wd8nXe";
inline constexpr const char *LOBBY_WORLD_PLACE_KEY = "b_lby_wlddata";

enum LobbyClientState : u32 {
    LOBBY_CLIENT_NONE = 0,
    LOBBY_CLIENT_CONNECTING = 1,
    LOBBY_CLIENT_CONNECTED = 2,
    LOBBY_CLIENT_SHUT_DOWN = 3,
    LOBBY_CLIENT_ERROR = 4,
};

enum LobbySubRoomState : u8 {
    LOBBY_SUBROOM_STATE_NONE = 0,
    LOBBY_SUBROOM_STATE_ENTERING = 1,
    LOBBY_SUBROOM_STATE_INSIDE = 2,
    LOBBY_SUBROOM_STATE_LEAVING = 3,
    LOBBY_SUBROOM_STATE_LOST = 4,
};

enum LobbySubRoomEntry : u8 {
    LOBBY_SUBROOM_WAITING = 0,
    LOBBY_SUBROOM_ENTERED = 1,
    LOBBY_SUBROOM_REFUSED = 2,
};

enum LobbyAnswerState : u32 {
    LOBBY_ANSWER_NOT_SENT = 0,
    LOBBY_ANSWER_SENDING = 1,
    LOBBY_ANSWER_SENT = 2,
};

// The lobby system's callbacks, in this order.
using LobbyUserEnteredFn = void (*)(s32 userId, const u8 *profile, void *context, u32 own);
using LobbyUserLeftFn = void (*)(s32 userId, void *context);
using LobbyProfileChangedFn = void (*)(s32 userId, const u8 *profile, void *context);
using LobbyScheduledEventFn = void (*)(u32 eventKind, void *context);
using LobbyProfileApprovedFn = void (*)(const u8 *profile, u32 size, void *context);

struct LobbySystemCallbacks {
    LobbyUserEnteredFn userEntered;
    LobbyUserLeftFn userLeft;
    LobbyProfileChangedFn profileChanged;
    LobbyScheduledEventFn scheduledEvent;
    LobbyProfileApprovedFn profileApproved;
};

// A channel's message kinds are numbered by their place in the table; the
// handler reads exactly size bytes.
struct LobbyMessageKind {
    void (*handler)(s32 userId, const void *data, u32 size, void *context);
    u32 size;
};

struct LobbyUserList {
    s16 count;
    u16 capacity;
    s32 *ids; // -1 free
};

struct LobbyUserRecord {
    s64 entryTime; // seconds since 2000-01-01
    u32 channel;   // 1-4 a sub-channel, 5 none
    u32 reserved;
};

struct LobbyWorldPlace {
    u16 country;
    u8 region;
    u8 used;
};

// The recruit of one minigame (see lobby_recruits.h): the service record
// as it was checked where it entered, normalised.
struct LobbyRecruit {
    u8 record[68];
    u8 inUse;
    u8 pad[3];
    s32 owner;
    u32 timeLeft;
};

struct LobbyVipEntry {
    s32 userId;
    u32 phraseSeed;
};

struct LobbyVipList {
    LobbyVipEntry *entries;
    u32 capacity;
    u32 count;
};

struct LobbyMessageKinds {
    const LobbyMessageKind *table;
    u32 count;
    void *context;
};

struct LobbyClientWork {
    SaveData *save;
    void *friendRoster;
    void *globe;
    LobbySystemCallbacks callbacks;
    void *context;
    u8 *profiles;
    u32 profileSize;
    LobbyUserRecord users[LOBBY_ROOM_USERS];
    LobbyUserList lists[2];
    u8 state;
    u8 subRoom;
    u8 subRoomState;
    u8 subRoomEntry;
    u8 placePublishPending;
    u8 floodNotice;
    u8 webDataError;
    u8 profileCheckError;
    LobbyWorldPlace worldPlaces[LOBBY_WORLD_PLACES];
    LobbyMessageKinds roomKinds;
    LobbyMessageKinds subRoomKinds;
    s64 serverTime;
    u8 schedule[LOBBY_SCHEDULE_SIZE];
    u32 scheduleSize;
    LobbyRecruit recruits[LOBBY_RECRUITS];
    u16 activeRecruit;
    u8 matching;
    u8 matchEnded;
    LobbyVipList vips;
    alignas(4) u8 questionnaire[LOBBY_QUESTIONNAIRE_SIZE];
    u32 answerState;
    s32 startResult;
};

// Life and connection. Create fails (null, failed check) when a record
// exists or the profile size is 300 or more.
LobbyClientWork *LobbyClient_Create(u32 heapId, SaveData *save, u32 profileSize,
    const LobbySystemCallbacks *callbacks, void *context);
void LobbyClient_Delete();
u32 LobbyClient_Exists();
// 1 when the library started.
u32 LobbyClient_Connect(const u8 *ownProfile, s32 flag);
u32 LobbyClient_Start(const u8 *ownProfile);
void LobbyClient_Shutdown();
u32 LobbyClient_Update();
u32 LobbyClient_GetState();
u32 LobbyClient_IsConnected();
u32 LobbyClient_IsIdle();
s32 LobbyClient_GetError();
s32 LobbyClient_GetErrorKind(s32 code);
u32 LobbyClient_CheckResult(s32 result);
u32 LobbyClient_TakeNotice();
// The 6-character service key (an [Online] setting); others are ignored.
void LobbyClient_SetServiceKey(const char *key);
const char *LobbyClient_GetServiceKey();

// Users and profiles of the main channel; the index in list 0 is the
// player slot.
s32 LobbyClient_GetOwnUserId();
s32 LobbyClient_FindUserInRoom(s32 userId);
s32 LobbyClient_FindUserInSubRoom(s32 userId);
s32 LobbyClient_GetRoomUser(u32 index);
s32 LobbyClient_GetSubRoomUser(u32 index);
void LobbyClient_GetRoomUsers(LobbyUserList *out);
void LobbyClient_GetSubRoomUsers(LobbyUserList *out);
// Null (and size 0) for an absent user.
const u8 *LobbyClient_GetUserProfile(s32 userId, u32 *size);
// 0 and a zero time for an absent user.
u32 LobbyClient_GetUserEnterTime(s32 userId, s64 *out);
s32 LobbyClient_GetOldestUser();
s32 LobbyClient_GetOldestOtherUser(s32 userId);
void LobbyClient_SendProfile(const u8 *profile);
void LobbyClient_GetServerTime(s64 *out);

// Sub-channels 0-3 (capacities 8, 8, 4, 4).
u32 LobbyClient_CanEnterSubRoom(u32 index);
u32 LobbyClient_EnterSubRoom(u32 index);
u32 LobbyClient_GetSubRoomEnterResult();
u32 LobbyClient_LeaveSubRoom();
u32 LobbyClient_IsSubRoomLeft();

// Messages.
void LobbyClient_SetRoomMessageKinds(const LobbyMessageKind *table, u32 count, void *context);
void LobbyClient_ClearRoomMessageKinds();
void LobbyClient_SetSubRoomMessageKinds(const LobbyMessageKind *table, u32 count, void *context);
void LobbyClient_ClearSubRoomMessageKinds();
void LobbyClient_SendToAll(u32 kind, const void *data, u32 length);
u32 LobbyClient_SendToUser(u32 kind, s32 userId, const void *data, u32 length);
void LobbyClient_SendToSubRoom(u32 kind, const void *data, u32 length);

// World places.
u32 LobbyClient_PublishOwnPlace();
u32 LobbyClient_IsPlacePublished();
u32 LobbyClient_GetWorldPlaceCountry(u32 entry);
u32 LobbyClient_GetWorldPlaceRegion(u32 entry);
// A country with named regions needs one of them; one without needs 0.
u32 LobbyClient_IsPlaceValid(u32 country, u32 region);

// Schedule values 0-7: 0, 1 the words, 2 variant, 3 layout, 4 flag bit 0,
// 5-7 the time of the last record of kind 19, 16, 17.
s32 LobbyClient_GetScheduleValue(u32 type);

// VIP list.
u32 LobbyClient_IsVip(s32 userId);
u32 LobbyClient_GetVipPhraseSeed(s32 userId);

// Questionnaire.
void LobbyClient_SubmitAnswer(u32 answer);
u32 LobbyClient_GetAnswerState();
s32 LobbyClient_GetQuestionnaireValue(u32 which);
// Null for an index above 7.
const u16 *LobbyClient_GetQuestionnaireText(u32 which);
u32 LobbyClient_GetQuestionnaireRate(u32 which, u32 language);

// The library's 17 callbacks as they are passed to it (tests drive them).
const ZVQ_LobbyCallbacks *LobbyClient_GetLibraryCallbacks();
LobbyClientWork *LobbyClient_GetWork();
// Starts with this user id instead of the friend roster's login (-1: the
// login again).
void LobbyClient_SetUserIdForTests(s32 userId);
