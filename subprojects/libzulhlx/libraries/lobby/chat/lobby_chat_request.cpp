/*
 * Sends the lobby's chat requests (messages, keys, channel and user lists, channel modes) through
 * the chat client and hands the answers to the caller's callbacks. The public functions give their
 * bodies to Request, which checks the chat state, turns a memory shortage into a result and closes
 * the call. Bodies that expect an answer register the callback with its argument as a holder in
 * the context and give the client only the holder's id. The matching On function takes the holder
 * out by that id and calls back with the channel's base name, the prefix removed.
 */
#include "lobby_chat_internal.h"

#include "chat/chat_client.h"

#include <cstring>

namespace {

// A key must not end its pair or the line: no backslash, blank, CR or LF.
bool BadKey(const char *key)
{
    // An empty text passes, "b_x" passes, "b x" does not. Channel names and list patterns go
    // through this test too.
    return ZVQi_LobbyChatBreaksLine(key) || std::strpbrk(key, "\\ ") != nullptr;
}

// A value must not end the line nor start a forged pair.
bool BadValue(const char *value)
{
    // Blanks are allowed here, unlike in a key; a backslash is not, because it would begin another
    // pair inside the value.
    return ZVQi_LobbyChatBreaksLine(value) || std::strchr(value, '\\') != nullptr;
}

// Runs a request body after the state check; memory running out inside it
// gives 1.
template <typename Work>
s32 Request(Work work)
{
    const s32 state = ZVQi_LobbyChatCheckState();
    // A refused state ends the call before the body runs, so no holder is registered and nothing
    // is sent.
    if (state != 0) {
        return state;
    }
    s32 result = 0;
    // The context is fetched after the state check, which gives 0 only when there is one. A
    // shortage can cut the body off before result is assigned, leaving it at 0, so 1 has to be set
    // here.
    if (!ZVQi_LobbyChatGuard([&] { result = work(ZVQ_LobbyChatGetContext()); })) {
        result = 1;
    }
    ZVQi_LobbyChatFinishCall();
    return result;
}

// Answers ZVQ_LobbyChatRequestKey. The request asks for one key, so only the first entry of keys
// and values is read. An answer without a nick is reported with user id -1.
void OnKeys(ChatHandle, s32 success, const char *channel, const char *nick, s32 count, const char **keys,
    const char **values, void *argument)
{
    ZVQi_LobbyChatGuard([=] {
        ZVQ_LobbyChatContext *context = ZVQi_LobbyChatLive();
        if (context == nullptr || channel == nullptr) {
            return;
        }
        ZVQ_LobbyKeyCallback done = nullptr;
        void *holderArgument = nullptr;
        // The argument carries an id and not a pointer, so an answer whose holder is no longer in
        // the table is dropped here without touching the caller's data.
        if (!ZVQ_LobbyChatTakeHolder(&context->holders, ZVQ_LobbyChatHolderId(argument), &done, &holderArgument)) {
            return;
        }
        const s32 userId = nick != nullptr ? ZVQ_LobbyChatConfirmUserId(nick) : -1;
        // A failed or empty answer still reaches the caller, with key and value null; the callback
        // must test them before use.
        const bool found = success == 1 && count > 0 && keys != nullptr && values != nullptr;
        const ZVQ_String base = ZVQi_LobbyChatBaseName(context, channel);
        if (done != nullptr) {
            done(success == 1 ? 1 : 0, base.c_str(), userId, found ? keys[0] : nullptr, found ? values[0] : nullptr,
                holderArgument);
        }
    });
}

// Answers ZVQ_LobbyChatListChannels. If a list is missing or count is not positive, n becomes 0
// and all three arrays are passed as null, while success is reported as it came.
void OnChannelList(ChatHandle, s32 success, s32 count, const char **channels, const char **topics, const s32 *users,
    void *argument)
{
    ZVQi_LobbyChatGuard([=] {
        ZVQ_LobbyChatContext *context = ZVQi_LobbyChatLive();
        if (context == nullptr) {
            return;
        }
        ZVQ_LobbyChannelListCallback done = nullptr;
        void *holderArgument = nullptr;
        if (!ZVQ_LobbyChatTakeHolder(&context->holders, ZVQ_LobbyChatHolderId(argument), &done, &holderArgument)) {
            return;
        }
        const s32 n = channels != nullptr && topics != nullptr && users != nullptr && count > 0 ? count : 0;
        ZVQ_StringList bases;
        std::vector<const char *, ZVQ_Allocator<const char *>> names;
        // The strings are all stored before a c_str pointer is taken: a growing list may move its
        // strings, which would leave earlier pointers dangling. The names belong to bases and are
        // valid only during the callback.
        for (s32 i = 0; i < n; i++) {
            bases.push_back(ZVQi_LobbyChatBaseName(context, channels[i] != nullptr ? channels[i] : ""));
        }
        for (const ZVQ_String &b : bases) {
            names.push_back(b.c_str());
        }
        if (done != nullptr) {
            done(success == 1 ? 1 : 0, n, n > 0 ? names.data() : nullptr, n > 0 ? topics : nullptr,
                n > 0 ? users : nullptr, holderArgument);
        }
    });
}

// Answers ZVQ_LobbyChatListUsers. The nicks are recorded for the channel and come back as user
// ids, so the count given to the caller is that of the ids, not the client's count.
void OnUserList(ChatHandle, s32 success, const char *channel, s32 count, const char **nicks, const s32 *, void *argument)
{
    ZVQi_LobbyChatGuard([=] {
        ZVQ_LobbyChatContext *context = ZVQi_LobbyChatLive();
        if (context == nullptr || channel == nullptr) {
            return;
        }
        ZVQ_LobbyUserListCallback done = nullptr;
        void *holderArgument = nullptr;
        if (!ZVQ_LobbyChatTakeHolder(&context->holders, ZVQ_LobbyChatHolderId(argument), &done, &holderArgument)) {
            return;
        }
        std::vector<s32, ZVQ_Allocator<s32>> ids;
        if (count > 0 && nicks != nullptr) {
            ids = ZVQ_LobbyChatRecordUserList(channel, count, nicks);
        }
        const ZVQ_String base = ZVQi_LobbyChatBaseName(context, channel);
        if (done != nullptr) {
            done(success == 1 ? 1 : 0, base.c_str(), static_cast<int>(ids.size()), ids.empty() ? nullptr : ids.data(),
                holderArgument);
        }
    });
}

// Answers ZVQ_LobbyChatRequestChannelMode. This callback is called only on success, unlike those
// of the other answers, so a caller must not wait for it as the sign that the request is over.
void OnMode(ChatHandle, s32 success, const char *channel, const ChatChannelMode *mode, void *argument)
{
    ZVQi_LobbyChatGuard([=] {
        ZVQ_LobbyChatContext *context = ZVQi_LobbyChatLive();
        if (context == nullptr || channel == nullptr) {
            return;
        }
        // A failed answer removes its holder too, without a call.
        ZVQ_LobbyModeCallback done = nullptr;
        void *holderArgument = nullptr;
        if (!ZVQ_LobbyChatTakeHolder(&context->holders, ZVQ_LobbyChatHolderId(argument), &done, &holderArgument) ||
            success != 1 || mode == nullptr) {
            return;
        }
        // Filled by position, so the order must follow the struct's fields. It lives on the stack:
        // the callback has to copy what it wants to keep.
        const HLXi_LobbyChannelMode out { mode->inviteOnly, mode->isPrivate, mode->secret, mode->moderated,
            mode->noExternalMessages, mode->onlyOpsChangeTopic, mode->opsObeyChannelLimit, mode->limit };
        const ZVQ_String base = ZVQi_LobbyChatBaseName(context, channel);
        if (done != nullptr) {
            done(1, base.c_str(), &out, holderArgument);
        }
    });
}

} // namespace

s32 ZVQ_LobbyChatSendChannelMessage(const char *channel, const char *text)
{
    return Request([=](ZVQ_LobbyChatContext *context) -> s32 {
        // The null tests come first because strlen and the searches read the text. A length equal
        // to the limit is already refused.
        if (channel == nullptr || text == nullptr || std::strlen(text) >= ZVQ_LOBBY_CHAT_TEXT_LIMIT ||
            ZVQi_LobbyChatBreaksLine(text) || ZVQi_LobbyChatBreaksLine(channel) || std::strchr(channel, ' ') != nullptr) {
            return 3;
        }
        const ZVQ_String full = ZVQi_LobbyChatFullName(context, channel);
        ChatClient_SendChannelMessage(context->client, full.c_str(), text, CHAT_MESSAGE_UTM);
        return 0;
    });
}

s32 ZVQ_LobbyChatSendUserMessage(s32 userId, const char *text)
{
    return Request([=](ZVQ_LobbyChatContext *context) -> s32 {
        if (text == nullptr || std::strlen(text) >= ZVQ_LOBBY_CHAT_TEXT_LIMIT || ZVQi_LobbyChatBreaksLine(text)) {
            return 3;
        }
        // The client addresses users by nick, so the id is translated first; an empty nick means
        // the id cannot be addressed and gives 3.
        const ZVQ_String nick = ZVQ_LobbyChatGetUserNick(userId);
        if (nick.empty()) {
            return 3;
        }
        ChatClient_SendUserMessage(context->client, nick.c_str(), text, CHAT_MESSAGE_UTM);
        return 0;
    });
}

// Sets one key, either of a user in the channel or, with userId -1, of the channel itself. Bad
// input is refused as a whole with 3 before anything is sent.
s32 ZVQ_LobbyChatSetKey(const char *channel, s32 userId, const char *key, const char *value)
{
    return Request([=](ZVQ_LobbyChatContext *context) -> s32 {
        if (channel == nullptr || key == nullptr || value == nullptr) {
            return 3;
        }
        if (std::strlen(value) >= ZVQ_LOBBY_CHAT_TEXT_LIMIT || std::strlen(key) >= ZVQ_LOBBY_CHAT_KEY_LIMIT ||
            BadKey(key) || BadValue(value) || BadKey(channel)) {
            return 3;
        }
        // With -1 the nick stays empty, which is how the room's own time and timetable keys are
        // written. An id without a nick must be refused, or its value would be sent as the
        // channel's own.
        ZVQ_String nick;
        if (userId != -1) {
            nick = ZVQ_LobbyChatGetUserNick(userId);
            if (nick.empty()) {
                return 3;
            }
        }
        const ZVQ_String full = ZVQi_LobbyChatFullName(context, channel);
        // The count of 1 lets the addresses of the two pointers stand in for arrays of one entry.
        ChatClient_SetKeys(context->client, full.c_str(), nick.c_str(), 1, &key, &value);
        return 0;
    });
}

s32 ZVQ_LobbyChatRequestKey(const char *channel, s32 userId, const char *key, ZVQ_LobbyKeyCallback done,
    void *argument)
{
    return Request([=](ZVQ_LobbyChatContext *context) -> s32 {
        if (channel == nullptr || key == nullptr || std::strlen(key) >= ZVQ_LOBBY_CHAT_KEY_LIMIT || BadKey(key) ||
            BadKey(channel)) {
            return 3;
        }
        ZVQ_String nick;
        if (userId != -1) {
            nick = ZVQ_LobbyChatGetUserNick(userId);
            if (nick.empty()) {
                return 3;
            }
        }
        // Registered after the checks, so a refused request leaves no holder behind. A negative id
        // means no holder could be made and is reported like a memory shortage.
        const s32 id = ZVQ_LobbyChatRegisterHolder(&context->holders, done, argument);
        if (id < 0) {
            return 1;
        }
        const ZVQ_String full = ZVQi_LobbyChatFullName(context, channel);
        ChatClient_GetKeys(context->client, full.c_str(), nick.c_str(), 1, &key, OnKeys, ZVQ_LobbyChatHolderArgument(id));
        return 0;
    });
}

s32 ZVQ_LobbyChatListChannels(const char *pattern, ZVQ_LobbyChannelListCallback done, void *argument)
{
    return Request([=](ZVQ_LobbyChatContext *context) -> s32 {
        if (pattern == nullptr || BadKey(pattern)) {
            return 3;
        }
        const s32 id = ZVQ_LobbyChatRegisterHolder(&context->holders, done, argument);
        if (id < 0) {
            return 1;
        }
        // The pattern gets the prefix as a channel name does, so the search is made among prefixed
        // names, and OnChannelList removes the prefix again.
        const ZVQ_String full = ZVQi_LobbyChatFullName(context, pattern);
        ChatClient_ListChannels(context->client, full.c_str(), nullptr, OnChannelList, ZVQ_LobbyChatHolderArgument(id));
        return 0;
    });
}

s32 ZVQ_LobbyChatListUsers(const char *channel, ZVQ_LobbyUserListCallback done, void *argument)
{
    return Request([=](ZVQ_LobbyChatContext *context) -> s32 {
        // Users can be listed only for a channel the player is in; a null name gives the same 5.
        if (channel == nullptr || !ZVQ_LobbyChatIsInChannel(channel)) {
            return 5;
        }
        const s32 id = ZVQ_LobbyChatRegisterHolder(&context->holders, done, argument);
        if (id < 0) {
            return 1;
        }
        const ZVQ_String full = ZVQi_LobbyChatFullName(context, channel);
        ChatClient_ListUsers(context->client, full.c_str(), OnUserList, ZVQ_LobbyChatHolderArgument(id));
        return 0;
    });
}

s32 ZVQ_LobbyChatSetChannelMode(const char *channel, const HLXi_LobbyChannelMode *mode)
{
    return Request([=](ZVQ_LobbyChatContext *context) -> s32 {
        if (channel == nullptr || mode == nullptr || BadKey(channel)) {
            return 3;
        }
        // The caller's integers become flags, any value but 0 counting as set. A negative limit is
        // sent as 0, while 20 stays 20.
        const ChatChannelMode out { mode->inviteOnly != 0, mode->isPrivate != 0, mode->secret != 0,
            mode->moderated != 0, mode->noExternalMessages != 0, mode->onlyOpsChangeTopic != 0, mode->flagE != 0,
            mode->userLimit > 0 ? mode->userLimit : 0 };
        const ZVQ_String full = ZVQi_LobbyChatFullName(context, channel);
        ChatClient_SetChannelMode(context->client, full.c_str(), &out);
        return 0;
    });
}

// Asks for the modes that OnMode delivers. A result of 0 means only that the request went out.
s32 ZVQ_LobbyChatRequestChannelMode(const char *channel, ZVQ_LobbyModeCallback done, void *argument)
{
    return Request([=](ZVQ_LobbyChatContext *context) -> s32 {
        if (channel == nullptr || BadKey(channel)) {
            return 3;
        }
        const s32 id = ZVQ_LobbyChatRegisterHolder(&context->holders, done, argument);
        if (id < 0) {
            return 1;
        }
        const ZVQ_String full = ZVQi_LobbyChatFullName(context, channel);
        ChatClient_GetChannelMode(context->client, full.c_str(), OnMode, ZVQ_LobbyChatHolderArgument(id));
        return 0;
    });
}
