#pragma once
// The middleware kit's IRC-style chat client: one connection per handle,
// non-blocking, over the socket layer, speaking the line protocol of
// chat_protocol.md. The game drives it from its main thread: every handler
// runs inside ChatClient_Connect, ChatClient_Service or ChatClient_Disconnect,
// never elsewhere. Every request (enter, keys, lists, mode) is answered
// exactly once: with the server's answer, with a failure after 60 s
// without one, or with a failure when the connection ends.
//
// Texts handed in are sent as given: callers keep CR, LF and NUL out of
// them. Received lines longer than CHAT_LINE_MAX are skipped whole.
//
// Main thread. Sources: chat_client.cpp.
#include "zul/types.h"

inline constexpr u16 CHAT_DEFAULT_PORT = 6667;
inline constexpr u32 CHAT_LINE_MAX = 1024;
inline constexpr u32 CHAT_USER_NAME_SIZE = 128;
inline constexpr u64 CHAT_REQUEST_TIMEOUT_MS = 60'000;

struct ChatClient;
using ChatHandle = ChatClient *;

enum ChatMessageType : s32 {
    CHAT_MESSAGE_NORMAL = 0,
    CHAT_MESSAGE_NOTICE = 1,
    CHAT_MESSAGE_ACTION = 2,
    CHAT_MESSAGE_UTM = 3,
};

// Nick errors before the welcome; the answer is ChatClient_RetryWithNick
// or ChatClient_RegisterUniqueNick.
enum ChatNickError : s32 {
    CHAT_NICK_IN_USE = 1,
    CHAT_NICK_INVALID = 2,
    CHAT_NICK_UNIQUE_EXPIRED = 3,
    CHAT_NICK_NO_UNIQUE = 4,
    CHAT_NICK_UNIQUE_INVALID = 5,
    CHAT_NICK_TOO_LONG = 6,
};

// Enter results of a refused enter (0 when entered).
enum ChatEnterResult : s32 {
    CHAT_ENTER_OK = 0,
    CHAT_ENTER_FULL = 1,
    CHAT_ENTER_INVITE_ONLY = 3,
    CHAT_ENTER_BANNED = 4,
    CHAT_ENTER_BAD_PASSWORD = 5,
    CHAT_ENTER_BAD_CHANNEL = 6,
    CHAT_ENTER_NO_ANSWER = 8, // given up or disconnected
};

enum ChatPartWhy : s32 {
    CHAT_PART_LEFT = 0,
    CHAT_PART_QUIT = 1,
    CHAT_PART_KICKED = 2,
};

// Flags are 0 or 1; a limit of 0 is none.
struct ChatChannelMode {
    s32 inviteOnly;
    s32 isPrivate;
    s32 secret;
    s32 moderated;
    s32 noExternalMessages;
    s32 onlyOpsChangeTopic;
    s32 opsObeyChannelLimit; // mode letter e
    s32 limit;
};

struct ChatGlobalHandlers {
    void (*raw)(ChatHandle, const char *line, void *argument);
    void (*disconnected)(ChatHandle, const char *reason, void *argument);
    void (*privateMessage)(ChatHandle, const char *nick, const char *text, s32 type, void *argument);
    void (*invited)(ChatHandle, const char *channel, const char *nick, void *argument);
    void *argument;
};

struct ChatChannelHandlers {
    void (*channelMessage)(ChatHandle, const char *channel, const char *nick, const char *text, s32 type, void *argument);
    void (*kicked)(ChatHandle, const char *channel, const char *kicker, const char *reason, void *argument);
    void (*userJoined)(ChatHandle, const char *channel, const char *nick, s32 mode, void *argument);
    void (*userParted)(ChatHandle, const char *channel, const char *nick, s32 why, const char *reason,
        const char *kicker, void *argument);
    void (*userChangedNick)(ChatHandle, const char *channel, const char *oldNick, const char *newNick, void *argument);
    void (*topicChanged)(ChatHandle, const char *channel, const char *topic, void *argument);
    void (*channelModeChanged)(ChatHandle, const char *channel, const ChatChannelMode *mode, void *argument);
    void (*userModeChanged)(ChatHandle, const char *channel, const char *nick, s32 mode, void *argument);
    void (*userListUpdated)(ChatHandle, const char *channel, void *argument);
    void (*newUserList)(ChatHandle, const char *channel, s32 count, const char **nicks, const s32 *modes, void *argument);
    void (*broadcastKeyChanged)(ChatHandle, const char *channel, const char *nick, const char *key, const char *value,
        void *argument);
    void *argument;
};

using ChatConnectHandler = void (*)(ChatHandle, s32 success, void *argument);
using ChatNickErrorHandler = void (*)(ChatHandle, s32 type, const char *nick, s32 suggestionCount,
    const char **suggestions, void *argument);
using ChatFillInUserHandler = void (*)(ChatHandle, char *user, void *argument); // CHAT_USER_NAME_SIZE bytes
using ChatEnterHandler = void (*)(ChatHandle, s32 success, s32 result, const char *channel, void *argument);
using ChatKeysHandler = void (*)(ChatHandle, s32 success, const char *channel, const char *nick, s32 count,
    const char **keys, const char **values, void *argument);
using ChatChannelEntryHandler = void (*)(ChatHandle, s32 success, s32 index, const char *channel, const char *topic,
    s32 users, void *argument);
using ChatChannelListHandler = void (*)(ChatHandle, s32 success, s32 count, const char **channels,
    const char **topics, const s32 *users, void *argument);
using ChatUserListHandler = void (*)(ChatHandle, s32 success, const char *channel, s32 count, const char **nicks,
    const s32 *modes, void *argument);
using ChatModeHandler = void (*)(ChatHandle, s32 success, const char *channel, const ChatChannelMode *mode,
    void *argument);

// Where the server answers: host is given per connect; the port is 6667
// unless a test moves it.
void ChatClient_SetServerPort(u16 port);
// Tests move the client's millisecond clock; null restores the real one.
void ChatClient_SetClockForTests(u64 (*clock)());

// Null when the host is unknown or no socket can be had (nothing is called
// then). The secret key answers the server's challenge. The result comes
// later through connected; nickError may come before it.
ChatHandle ChatClient_ConnectSecure(const char *host, u16 port, const char *nick, const char *name,
    const char *game, const char *secretKey, const ChatGlobalHandlers *handlers, ChatNickErrorHandler nickError,
    ChatFillInUserHandler fillInUser, ChatConnectHandler connected, void *argument);
void ChatClient_Service(ChatHandle handle);
// Fails every pending request through its handler, closes the connection,
// reports disconnected when no loss was reported before, and frees the
// handle (after the current service call when called from inside one).
void ChatClient_Disconnect(ChatHandle handle);
void ChatClient_RetryWithNick(ChatHandle handle, const char *nick);
void ChatClient_RegisterUniqueNick(ChatHandle handle, s32 namespaceId, const char *nick, const char *key);
const char *ChatClient_GetNick(ChatHandle handle);

void ChatClient_EnterChannel(ChatHandle handle, const char *channel, const char *password,
    const ChatChannelHandlers *handlers, ChatEnterHandler done, void *argument);
void ChatClient_LeaveChannel(ChatHandle handle, const char *channel, const char *reason);
// The users the client knows in the channel, -1 when it is not inside.
s32 ChatClient_GetChannelUserCount(ChatHandle handle, const char *channel);
s32 ChatClient_InChannel(ChatHandle handle, const char *channel);
void ChatClient_SetChannelLimit(ChatHandle handle, const char *channel, s32 limit);
void ChatClient_ListUsers(ChatHandle handle, const char *channel, ChatUserListHandler done, void *argument);
void ChatClient_SendChannelMessage(ChatHandle handle, const char *channel, const char *text, s32 type);
void ChatClient_SendUserMessage(ChatHandle handle, const char *nick, const char *text, s32 type);
// nick null or empty: the channel's own keys.
void ChatClient_SetKeys(ChatHandle handle, const char *channel, const char *nick, s32 count, const char *const *keys,
    const char *const *values);
void ChatClient_GetKeys(ChatHandle handle, const char *channel, const char *nick, s32 count, const char *const *keys,
    ChatKeysHandler done, void *argument);
void ChatClient_ListChannels(ChatHandle handle, const char *pattern, ChatChannelEntryHandler each,
    ChatChannelListHandler done, void *argument);
void ChatClient_SetChannelMode(ChatHandle handle, const char *channel, const ChatChannelMode *mode);
void ChatClient_GetChannelMode(ChatHandle handle, const char *channel, ChatModeHandler done, void *argument);

// The mode argument "+i-p-s-m+n-t+l-e 20" of a MODE line.
void ChatClient_FormatMode(const ChatChannelMode *mode, char *text, u32 capacity);
// Parses "+il 20"-style flags; letters not listed leave the field.
void ChatClient_ParseMode(const char *flags, const char *limit, ChatChannelMode *mode);
