#pragma once
// The lobby library's chat layer: one chat context (at most one exists)
// connected to the plaza's chat service under a fresh nick "N_<id>_<ms>",
// channels named by base name under the prefix "#GSP!<game>!<kind>!", with
// a user limit of the layer's own and members keyed by user id (the number
// inside a nick), and the single requests: messages, keys, lists, modes.
// Answers come once through the caller's callback, parked in a result
// holder under a process-wide rising id; a holder whose context ends first
// is freed without a call.
//
// Results: 0 done or sent, 1 no memory, 2 refused, 3 bad argument (also a
// text, key or value that would break a protocol line), 4 not possible in
// this state (only state 3, ready, takes requests), 5 channel not in use,
// 7 the context is in its error state. Every handler, and so every
// callback, runs inside ZVQ_LobbyChatConnect, ZVQ_LobbyChatProcess or
// ZVQ_LobbyChatDisconnect, or inside a request call.
//
// Main thread. Sources: lobby_chat_context.cpp, lobby_chat_holder.cpp,
// lobby_chat_channel.cpp, lobby_chat_request.cpp.
#include "chat/chat_client.h"
#include "lobby/lobby_timer.h"
#include "lobby/lobby_util.h"

#include "lobby_chat_holder.h"

inline constexpr u32 ZVQ_LOBBY_CHAT_NICK_SIZE = 20;      // with the terminating zero
inline constexpr u32 ZVQ_LOBBY_CHAT_TEXT_LIMIT = 400;    // texts and values are shorter
inline constexpr u32 ZVQ_LOBBY_CHAT_KEY_LIMIT = 20;      // keys are shorter
inline constexpr s64 ZVQ_LOBBY_CHAT_CONNECT_TIMEOUT = 30; // seconds
inline constexpr s32 ZVQ_LOBBY_CHAT_READY_STEPS = 60;
inline constexpr u32 ZVQ_LOBBY_CHAT_RESERVE_SIZE = 1024;
inline constexpr s32 ZVQ_LOBBY_CHAT_DISPLAY_CODE_BASE = 42000;

enum ZVQ_LobbyChatState : s32 {
    ZVQ_LOBBY_CHAT_CREATED = 0,
    ZVQ_LOBBY_CHAT_CONNECTING = 1,
    ZVQ_LOBBY_CHAT_CONNECTED = 2,
    ZVQ_LOBBY_CHAT_READY = 3,
    ZVQ_LOBBY_CHAT_DISCONNECTING = 4,
    ZVQ_LOBBY_CHAT_ERROR = 5,
};

enum ZVQ_LobbyChatErrorCode : s32 {
    ZVQ_LOBBY_CHAT_ERROR_NONE = 0,
    ZVQ_LOBBY_CHAT_ERROR_MEMORY = 2,
    ZVQ_LOBBY_CHAT_ERROR_CONNECTION = 3,
};

struct ZVQ_LobbyChatConnectCallbacks {
    void (*privateMessage)(s32 userId, const char *text, void *argument);
    void (*flood)(s32 number, void *argument);
    void *argument;
};

struct ZVQ_LobbyChatChannelCallbacks {
    void (*joined)(const char *channel, s32 userId, void *argument);
    void (*left)(const char *channel, s32 userId, void *argument);
    void (*message)(const char *channel, s32 userId, const char *text, void *argument);
    void (*keyChanged)(const char *channel, s32 userId, const char *key, const char *value, void *argument);
    void (*topicChanged)(const char *channel, const char *topic, void *argument);
    void *argument;
};

struct ZVQ_LobbyChatChannel {
    s32 entered = 0;
    ZVQ_Set<s32> members;
    s32 userLimit = 0;
    ZVQ_LobbyChatChannelCallbacks callbacks {};
};

struct ZVQ_LobbyChatContext {
    ChatHandle client = nullptr;
    s32 state = ZVQ_LOBBY_CHAT_CREATED;
    s32 ownUserId = 0;
    ZVQ_String nick;
    ZVQ_String userName;
    ZVQ_String fullName;
    ZVQ_String gameName;
    ZVQ_String secretKey;
    ZVQ_String channelPrefix;
    s32 errorCode = ZVQ_LOBBY_CHAT_ERROR_NONE;
    s32 readyCountdown = 0;
    s32 disconnected = 0;
    ZVQ_LobbyChatConnectCallbacks connectCallbacks {};
    ZVQ_Map<s32, ZVQ_String> users;
    ZVQ_Map<ZVQ_String, ZVQ_LobbyChatChannel> channels;
    ZVQ_LobbyChatHolderSet holders;
    ZVQ_LobbyTimerTable timers;
    // Set when memory ran out for the second time; the connection is
    // dropped once the chat client's service has returned.
    s32 dropPending = 0;
};

// The chat service's domain: the host is "<game>.<domain>". Empty (the
// default) names no host, so connecting is refused.
void ZVQ_LobbyChatSetDomain(const char *domain);
const char *ZVQ_LobbyChatGetDomain();

// 0 started, 1 no memory, 2 refused by the chat client (no such host), 3 a
// null name or a server kind outside 0-11, 4 a context exists.
s32 ZVQ_LobbyChatConnect(const char *gameName, const char *secretKey, s32 serverKind,
    const ZVQ_LobbyChatConnectCallbacks *callbacks, s32 ownUserId);
// 0 without a context, else its state after this step (1-5).
s32 ZVQ_LobbyChatProcess();
// Always 0; the context is gone when it returns.
s32 ZVQ_LobbyChatDisconnect();
s32 ZVQ_LobbyChatGetErrorCode();
s32 ZVQ_LobbyChatToDisplayErrorCode(s32 code);
// The context, for the layer's own parts and for tests; null when none.
ZVQ_LobbyChatContext *ZVQ_LobbyChatGetContext();

// Channels and members.
s32 ZVQ_LobbyChatEnterChannel(const char *channel, const char *password, s32 userLimit,
    const ZVQ_LobbyChatChannelCallbacks *callbacks, ZVQ_LobbyEnterCallback done, void *argument);
s32 ZVQ_LobbyChatLeaveChannel(const char *channel);
bool ZVQ_LobbyChatIsInChannel(const char *channel);
// The user id inside a nick ("N_123_4" -> 123), -1 when there is none.
s32 ZVQ_LobbyChatNickUserId(const char *nick);
s32 ZVQ_LobbyChatConfirmUserId(const char *nick);
ZVQ_String ZVQ_LobbyChatGetUserNick(s32 userId);
s32 ZVQ_LobbyChatAddMember(const char *nick, const char *fullName);
s32 ZVQ_LobbyChatRemoveMember(const char *nick, const char *fullName);
void ZVQ_LobbyChatDropChannel(const char *fullName);
std::vector<s32, ZVQ_Allocator<s32>> ZVQ_LobbyChatRecordUserList(const char *fullName, s32 count, const char **nicks);

// Messages, keys, lists and modes.
s32 ZVQ_LobbyChatSendChannelMessage(const char *channel, const char *text);
s32 ZVQ_LobbyChatSendUserMessage(s32 userId, const char *text);
s32 ZVQ_LobbyChatSetKey(const char *channel, s32 userId, const char *key, const char *value);
s32 ZVQ_LobbyChatRequestKey(const char *channel, s32 userId, const char *key, ZVQ_LobbyKeyCallback done,
    void *argument);
s32 ZVQ_LobbyChatListChannels(const char *pattern, ZVQ_LobbyChannelListCallback done, void *argument);
s32 ZVQ_LobbyChatListUsers(const char *channel, ZVQ_LobbyUserListCallback done, void *argument);
s32 ZVQ_LobbyChatSetChannelMode(const char *channel, const HLXi_LobbyChannelMode *mode);
s32 ZVQ_LobbyChatRequestChannelMode(const char *channel, ZVQ_LobbyModeCallback done, void *argument);
