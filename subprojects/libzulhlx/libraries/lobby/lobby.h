#pragma once
// The plaza lobby library: one context that logs the player into the
// plaza's chat service, fetches the profile check, room timetable, VIP list
// and questionnaire from the lobby web service, finds a room of 20 with a
// free place (or opens one), enters it, keeps the other members' records,
// locks the room and fires its timed events, and carries the game's texts,
// binaries, keys and recruits. Every event reaches the game through the 17
// callbacks, called from inside these functions.
//
// States: 1-7 connecting, 8 in the plaza, 9 ending, 10 failed. Results: 0
// done or started, 1 and 2 from the chat layer (no memory, refused), 3 bad
// argument or data, 4 not possible now, 5 channel not in use, 6 no user of
// that id, 7 the library is in its error state.
//
// Main thread. Sources: lobby_frame.cpp, lobby_room.cpp, lobby_users.cpp,
// lobby_data.cpp, lobby_messages.cpp, lobby_schedule.cpp, lobby_web.cpp,
// lobby_web_storage.cpp (and lobby_util, lobby_timer, lobby_message, chat/).
#include "zul/types.h"

inline constexpr s32 ZVQ_LOBBY_ROOM_SIZE = 20;
inline constexpr u32 ZVQ_LOBBY_RECRUIT_SIZE = 68;
inline constexpr u32 ZVQ_LOBBY_RECRUIT_NAME_AT = 48;
inline constexpr u32 ZVQ_LOBBY_QUESTIONNAIRE_SIZE = 728;
inline constexpr u32 ZVQ_LOBBY_PROFILE_REPLY_SIZE = 152;
inline constexpr u32 ZVQ_LOBBY_VALUE_MAX = 300;

enum ZVQ_LobbyState : s32 {
    ZVQ_LOBBY_STATE_NONE = 0,
    ZVQ_LOBBY_STATE_CONNECTING = 1,
    ZVQ_LOBBY_STATE_CONNECTED = 2,
    ZVQ_LOBBY_STATE_WEB = 3,
    ZVQ_LOBBY_STATE_LIST = 4,
    ZVQ_LOBBY_STATE_LISTING = 5,
    ZVQ_LOBBY_STATE_ENTER = 6,
    ZVQ_LOBBY_STATE_ENTERING = 7,
    ZVQ_LOBBY_STATE_IN_PLAZA = 8,
    ZVQ_LOBBY_STATE_ENDING = 9,
    ZVQ_LOBBY_STATE_ERROR = 10,
};

enum ZVQ_LobbyResult : s32 {
    ZVQ_LOBBY_OK = 0,
    ZVQ_LOBBY_NO_MEMORY = 1,
    ZVQ_LOBBY_REFUSED = 2,
    ZVQ_LOBBY_INVALID = 3,
    ZVQ_LOBBY_NOT_NOW = 4,
    ZVQ_LOBBY_NO_CHANNEL = 5,
    ZVQ_LOBBY_NO_USER = 6,
    ZVQ_LOBBY_IN_ERROR = 7,
};

enum ZVQ_LobbyChannelKind : s32 {
    ZVQ_LOBBY_CHANNEL_MAIN = 0,
    ZVQ_LOBBY_CHANNEL_NONE = 5, // also: a message to the player alone
};

struct ZVQ_LobbySystemInfo {
    s64 entryTime;
    s32 channelKind;
};

struct ZVQ_LobbyTimeRecord {
    s64 now;
    s64 baseTime;
    s64 lockTime;
};

struct ZVQ_LobbyCallbacks {
    void (*channelEntered)(int success, int channelKind);
    void (*userEntered)(int userId, const ZVQ_LobbySystemInfo *info, const u8 *profile, u32 size);
    void (*userLeft)(int userId);
    void (*textReceived)(int userId, int channelKind, int type, const char *text);
    void (*binaryReceived)(int userId, int channelKind, int type, const u8 *bytes, u32 size);
    void (*channelDataReceived)(int success, int broadcast, int channelKind, int userId, const char *key,
        const u8 *bytes, u32 size, void *argument);
    void (*systemInfoChanged)(int userId, const ZVQ_LobbySystemInfo *info);
    void (*profileChanged)(int userId, const u8 *profile, u32 size);
    void (*recruitReceived)(int userId, const u8 *record);
    void (*recruitEnded)(int userId, const u8 *record);
    void (*scheduleEvent)(int eventId);
    void (*profileChecked)(int status, const u8 *profile, u32 size);
    int (*scheduleReceived)(int status, const u8 *image);
    void (*vipListReceived)(int status, const u8 *records, u32 count);
    void (*questionnaireReceived)(int status, const u8 *record);
    void (*questionnaireSent)(int result);
    void (*floodNotice)(int number);
};

// Start, step, shutdown. userData is the online user record (64 bytes).
s32 ZVQ_LobbyStart(const char *gameName, const char *secretKey, s32 developmentServer,
    const ZVQ_LobbyCallbacks *callbacks, const void *userData, const u8 *profile, u32 profileSize);
s32 ZVQ_LobbyStartWithUserId(const char *gameName, const char *secretKey, s32 developmentServer,
    const ZVQ_LobbyCallbacks *callbacks, s32 userId, const u8 *profile, u32 profileSize);
s32 ZVQ_LobbyProcess();
s32 ZVQ_LobbyShutdown();
s32 ZVQ_LobbyGetErrorCode();
s32 ZVQ_LobbyToDisplayErrorCode(s32 errorCode);
s32 ZVQ_LobbyStartResultToError(s32 startResult);
s32 ZVQ_LobbyGetUserId();

// Channels.
s32 ZVQ_LobbyEnterSubChannel(s32 kind);
s32 ZVQ_LobbyLeaveSubChannel();
// 0 none, 1 entering, 2 entered, 3 not available.
s32 ZVQ_LobbyGetSubChannelState();

// Users.
s32 ZVQ_LobbyGetUserIdList(s32 *ids, u32 *count);
s32 ZVQ_LobbyGetUserProfile(s32 userId, u8 *buffer, u32 *size);
s32 ZVQ_LobbySetMyProfile(const u8 *bytes, u32 size, s32 force);
// True when the id is the player's own or one of the running online
// match's players in the match block's profile table; false without a
// context, a match or a block.
struct HlxFriendsMatchControl;
bool ZVQ_LobbyIsMatchMember(const HlxFriendsMatchControl *match, s32 userId);

// Keys, time, schedule.
s32 ZVQ_LobbySetChannelData(s32 userId, s32 kind, const char *key, const u8 *bytes, u32 size);
s32 ZVQ_LobbyRequestChannelData(s32 userId, s32 kind, const char *key, void *argument);
s32 ZVQ_LobbyGetTime(ZVQ_LobbyTimeRecord *time);
s32 ZVQ_LobbyGetSchedule(u8 *buffer, u32 *size);
s32 ZVQ_LobbySetSchedule(const u8 *image, u32 size);

// Messages and recruits (a recruit record is 68 bytes).
s32 ZVQ_LobbySendChannelText(s32 kind, s32 type, const char *text);
s32 ZVQ_LobbySendUserText(s32 userId, s32 type, const char *text);
s32 ZVQ_LobbySendChannelBinary(s32 kind, s32 type, const u8 *bytes, u32 size);
s32 ZVQ_LobbySendUserBinary(s32 userId, s32 type, const u8 *bytes, u32 size);
s32 ZVQ_LobbyStartRecruit(u8 *record);
s32 ZVQ_LobbyUpdateRecruit(const u8 *record);
s32 ZVQ_LobbyStopRecruit();

// Web.
s32 ZVQ_LobbySubmitQuestionnaire(s32 answer);
// The 63-character web-storage parameter string: the text is not copied.
void ZVQ_LobbySetWebInitString(const char *text);
const char *ZVQ_LobbyGetWebInitString();
