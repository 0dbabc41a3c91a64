#pragma once
// The online match context: the one door of every online activity to the
// online library. It connects the console, logs in under the game's name
// with the friend list, matches (by plaza lobby key, with any friend, or
// into one friend's game), carries the link's messages between the matched
// players (a 4-byte header and up to 255 bytes, one message in flight),
// keeps each connection alive, ends matches with silent players, polls the
// friends' presence, and classifies errors for the error screens.
//
// Message header (sent, 4 bytes): kind (1 game message, 2 keep-alive),
// the sender's voice flag, sequence, 0. Received messages shorter than the
// header or longer than 259 bytes, and any from an AID outside the group,
// are dropped where they enter.
//
// States: 0 made, 1 connecting, 2 connected, 3 logging in, 4 idle,
// 5 matching, 6 cancelling, 7 matched (unreported), 8 in a match,
// 9 cancelled, 10/11 one-friend match abandoned, 12 failed, 14 network
// error, 15 fatal error, 16 closing, 17 closed, 18 closed after a time-out.
//
// Main thread only; the library's callbacks run inside its step, called
// from OnlineMatch_ConnectAndLogin and OnlineMatch_Update.
// Sources: online_match.cpp, online_match_library.cpp.
#include "game/online/online_error_class.h"
#include "zul/types.h"

struct SaveData;

inline constexpr u32 ONLINE_MATCH_PAYLOAD_MAX = 255;
inline constexpr u32 ONLINE_MATCH_HEADER_SIZE = 4;
inline constexpr u32 ONLINE_MATCH_GROUP_AIDS = 4;
inline constexpr u32 ONLINE_MATCH_SILENCE_AIDS = 8;
inline constexpr u32 ONLINE_MATCH_FRIENDS = 32;
inline constexpr u32 ONLINE_MATCH_NO_PARTNER = 0xFFFFFFFF;
// The library's friend list, the roster's key pack.
inline constexpr u32 ONLINE_MATCH_FRIEND_KEY_SIZE = 12;
inline constexpr u32 ONLINE_MATCH_HEAP_EXTRA = 12'320;
inline constexpr u32 ONLINE_MATCH_GROUP_HEAP_SIZE = 61'440;
inline constexpr u32 ONLINE_MATCH_GROUP_BLOCK_SIZE = 61'472;
inline constexpr u16 ONLINE_MATCH_GROUP_ID = 16;
inline constexpr u32 ONLINE_MATCH_RECEIVE_SIZE = 4'096;
inline constexpr u32 ONLINE_MATCH_TIMEOUT_MS = 10'000;
inline constexpr u32 ONLINE_MATCH_KEEP_ALIVE_FRAMES = 120;
inline constexpr u32 ONLINE_MATCH_START_TRIES = 120;
inline constexpr u32 ONLINE_MATCH_RECEIVE_HEAP = 11;
inline constexpr s32 ONLINE_MATCH_PRODUCT_ID = 10727;
inline constexpr char ONLINE_MATCH_GAME_NAME[] = "zirbelxwqz";
inline constexpr char ONLINE_MATCH_LOBBY_KEY[] = "zvq_lobby";
// The secret key when the configuration has none.
inline constexpr char ONLINE_MATCH_DEFAULT_SECRET[] = "Zq7vLm";

enum OnlineMatchState : u32 {
    ONLINE_MATCH_MADE = 0,
    ONLINE_MATCH_CONNECTING = 1,
    ONLINE_MATCH_CONNECTED = 2,
    ONLINE_MATCH_LOGGING_IN = 3,
    ONLINE_MATCH_IDLE = 4,
    ONLINE_MATCH_MATCHING = 5,
    ONLINE_MATCH_CANCELLING = 6,
    ONLINE_MATCH_ESTABLISHED = 7,
    ONLINE_MATCH_IN_MATCH = 8,
    ONLINE_MATCH_CANCELLED = 9,
    ONLINE_MATCH_ABANDONING = 10,
    ONLINE_MATCH_ABANDONED = 11,
    ONLINE_MATCH_FAILED = 12,
    ONLINE_MATCH_NETWORK_ERROR = 14,
    ONLINE_MATCH_FATAL = 15,
    ONLINE_MATCH_CLOSING = 16,
    ONLINE_MATCH_CLOSED = 17,
    ONLINE_MATCH_TIMED_OUT = 18,
};

// Results of OnlineMatch_ConnectAndLogin and OnlineMatch_Update.
enum : s32 {
    ONLINE_MATCH_RESULT_NONE = 0,
    ONLINE_MATCH_RESULT_MATCHED = 20,
    ONLINE_MATCH_RESULT_CANCELLED = 21,
    ONLINE_MATCH_RESULT_ABANDONED = 22,
    ONLINE_MATCH_RESULT_TIMED_OUT = 23,
    ONLINE_MATCH_RESULT_CLOSED = 24,
    ONLINE_MATCH_RESULT_LOGGED_IN = 27,
};

// Results of OnlineMatch_StartFriendMatch.
enum : s32 {
    ONLINE_MATCH_START_OK = 0,
    ONLINE_MATCH_START_NOT_IDLE = -1,
    ONLINE_MATCH_START_REFUSED = -2,
    ONLINE_MATCH_START_GAVE_UP = -3,
    ONLINE_MATCH_START_SAVING = -4,
};

using OnlineMatchReceiveFn = void (*)(u32 aid, const u8 *data, u32 length);
using OnlineMatchDisconnectFn = void (*)(u32 aid, void *param);
using OnlineMatchProgressFn = void (*)(s32 value, void *param);
using OnlineMatchFilterFn = u32 (*)(s32 friendIndex);
using OnlineMatchErrorFn = void (*)(s32 negatedCode);

// Result: 1 the save holds no profile yet, 2 its profile is another
// console's, 0 it is this console's; 0xFFFFFFFF when no context could be
// made (a context already exists, or the heap is short).
u32 OnlineMatch_Init(SaveData *save, u32 heapId, u32 heapSize, u32 groupSize);
u32 OnlineMatch_Exists();
s32 OnlineMatch_ConnectAndLogin();
s32 OnlineMatch_Update(u32 cancel);
u32 OnlineMatch_StartLobbyMatch(const char *keyValue, u32 groupSize, u32 registerFilter, u32 timeoutSeconds);
s32 OnlineMatch_StartFriendMatch(s32 friendIndex, u32 groupSize, u32 pair);

u32 OnlineMatch_SendToParent(const void *data, u32 length);
u32 OnlineMatch_SendFromParent(const void *data, u32 length);
u32 OnlineMatch_SendToAll(const void *data, u32 length);
u32 OnlineMatch_CanSend();

void OnlineMatch_SetReceiveCallbacks(OnlineMatchReceiveFn parent, OnlineMatchReceiveFn child);
void OnlineMatch_SetDisconnectCallback(OnlineMatchDisconnectFn callback, void *param);
void OnlineMatch_SetMatchCallback(OnlineMatchProgressFn callback, void *param);
void OnlineMatch_SetFriendFilter(OnlineMatchFilterFn callback);
void OnlineMatch_SetErrorCallback(OnlineMatchErrorFn callback);

u32 OnlineMatch_RequestDisconnect(u32 wait);
u32 OnlineMatch_ReturnToIdle();
s32 OnlineMatch_Shutdown();
s32 OnlineMatch_Exit();
s32 OnlineMatch_CheckError();

s32 OnlineMatch_GetOwnAid();
u32 OnlineMatch_GetConnectionCount();
// The connected AIDs (the own included), 0 outside states 7, 8 and 16.
u32 OnlineMatch_GetConnectedAidBitmap();
u32 OnlineMatch_GetPartnerIndex();
// The partner a test plays against while no context exists
// (ONLINE_MATCH_NO_PARTNER: none).
void OnlineMatch_SetPartnerForTests(u32 friendIndex);
s32 OnlineMatch_GetConnectingFriend();
u32 OnlineMatch_GetState();
u32 OnlineMatch_GetVoiceChat();
void OnlineMatch_SetVoiceChat(u32 value);
void OnlineMatch_SetVoiceAllowed(u32 value);
void OnlineMatch_StartVoiceChat(u32 heapId);
void OnlineMatch_StopVoiceChat();
u32 OnlineMatch_IsVoiceActive();

// Friend i's status record goes to buffer + i x size (null stops polling).
void OnlineMatch_SetFriendStatusBuffer(void *buffer, u32 recordSize);
u32 OnlineMatch_SetOwnStatus(const void *record, u32 length);
u32 OnlineMatch_GetFriendState(u32 rosterIndex);

u32 OnlineMatch_StopAccepting();
void OnlineMatch_ResetStopAccepting();
void OnlineMatch_SetEndWhenAlone(u32 flag);
void OnlineMatch_SetGroupMemory(u32 on, u32 heapId);
u32 OnlineMatch_IsRosterSaveRequested();
void OnlineMatch_ClearRosterSaveRequest();

// The library's allocator pair as the glue hands it over.
void *OnlineMatch_Alloc(u32 category, u32 size, u32 alignment);
void OnlineMatch_Free(u32 category, void *block, u32 size);

// The game's secret key (6 characters) from the configuration's [Online]
// section; the built-in one otherwise. Tests set their own.
void OnlineMatch_SetSecretKey(const char *key);
const char *OnlineMatch_GetSecretKey();

// What the glue needs of the link layer, which sits above it and registers
// these when it starts going online. Unset: the link is absent.
struct OnlineMatchLinkOps {
    u32 (*setAuxFlag)(u32 flag);
    void (*setOnlineError)(s32 code, s32 type, s32 errorClass);
    u32 (*serviceType)();
    u32 (*isGroupService)(u32 serviceType);
    u32 (*isFriendsOnlyService)(u32 serviceType);
};
void OnlineMatch_RegisterLink(const OnlineMatchLinkOps *ops);
