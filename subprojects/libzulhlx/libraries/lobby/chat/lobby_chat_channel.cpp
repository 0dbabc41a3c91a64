#include "lobby_chat_internal.h"

#include "chat/chat_client.h"

#include <cstdlib>
#include <cstring>

namespace {

using Channels = ZVQ_Map<ZVQ_String, ZVQ_LobbyChatChannel>;

ZVQ_LobbyChatChannel *FindChannel(ZVQ_LobbyChatContext *context, const char *fullName)
{
    if (fullName == nullptr) {
        return nullptr;
    }
    auto found = context->channels.find(ZVQ_String(fullName));
    return found == context->channels.end() ? nullptr : &found->second;
}

bool HeldElsewhere(const ZVQ_LobbyChatContext *context, s32 userId)
{
    for (const auto &[name, channel] : context->channels) {
        if (channel.members.count(userId) != 0) {
            return true;
        }
    }
    return false;
}

void OnChannelMessage(ChatHandle, const char *channel, const char *nick, const char *text, s32 type, void *)
{
    ZVQi_LobbyChatGuard([=] {
        ZVQ_LobbyChatContext *context = ZVQi_LobbyChatLive();
        if (context == nullptr || type != CHAT_MESSAGE_UTM || text == nullptr) {
            return;
        }
        ZVQ_LobbyChatChannel *entry = FindChannel(context, channel);
        if (entry == nullptr || entry->callbacks.message == nullptr) {
            return;
        }
        const ZVQ_LobbyChatChannelCallbacks callbacks = entry->callbacks;
        const ZVQ_String base = ZVQi_LobbyChatBaseName(context, channel);
        callbacks.message(base.c_str(), ZVQ_LobbyChatConfirmUserId(nick), text, callbacks.argument);
    });
}

void OnKicked(ChatHandle, const char *channel, const char *, const char *, void *)
{
    ZVQi_LobbyChatGuard([=] {
        if (ZVQi_LobbyChatLive() != nullptr) {
            ZVQ_LobbyChatDropChannel(channel);
        }
    });
}

void OnUserJoined(ChatHandle handle, const char *channel, const char *nick, s32, void *)
{
    ZVQi_LobbyChatGuard([=] {
        ZVQ_LobbyChatContext *context = ZVQi_LobbyChatLive();
        if (context == nullptr || nick == nullptr) {
            return;
        }
        ZVQ_LobbyChatChannel *entry = FindChannel(context, channel);
        if (entry == nullptr) {
            return;
        }
        if (entry->userLimit != 0 && entry->userLimit < ChatClient_GetChannelUserCount(handle, channel)) {
            return;
        }
        const ZVQ_String base = ZVQi_LobbyChatBaseName(context, channel);
        const ZVQ_LobbyChatChannelCallbacks callbacks = entry->callbacks;
        const s32 userId = ZVQ_LobbyChatNickUserId(nick);
        const ZVQ_String older = ZVQ_LobbyChatGetUserNick(userId);
        if (!older.empty() && ZVQ_LobbyChatRemoveMember(older.c_str(), channel) == 1 && callbacks.left != nullptr) {
            callbacks.left(base.c_str(), userId, callbacks.argument);
            if (ZVQi_LobbyChatLive() != context) {
                return;
            }
        }
        const s32 added = ZVQ_LobbyChatAddMember(nick, channel);
        entry = FindChannel(context, channel);
        if (added != -1 && entry != nullptr && entry->entered != 0 && callbacks.joined != nullptr) {
            callbacks.joined(base.c_str(), added, callbacks.argument);
        }
    });
}

void OnUserParted(ChatHandle, const char *channel, const char *nick, s32, const char *, const char *, void *)
{
    ZVQi_LobbyChatGuard([=] {
        ZVQ_LobbyChatContext *context = ZVQi_LobbyChatLive();
        if (context == nullptr) {
            return;
        }
        ZVQ_LobbyChatChannel *entry = FindChannel(context, channel);
        const s32 userId = ZVQ_LobbyChatConfirmUserId(nick);
        if (entry == nullptr || userId == -1) {
            return;
        }
        const ZVQ_LobbyChatChannelCallbacks callbacks = entry->callbacks;
        const ZVQ_String base = ZVQi_LobbyChatBaseName(context, channel);
        const ZVQ_String held(nick);
        if (callbacks.left != nullptr) {
            callbacks.left(base.c_str(), userId, callbacks.argument);
            if (ZVQi_LobbyChatLive() != context) {
                return;
            }
        }
        ZVQ_LobbyChatRemoveMember(held.c_str(), channel);
    });
}

void OnUserChangedNick(ChatHandle, const char *, const char *oldNick, const char *newNick, void *)
{
    ZVQi_LobbyChatGuard([=] {
        ZVQ_LobbyChatContext *context = ZVQi_LobbyChatLive();
        if (context == nullptr || newNick == nullptr) {
            return;
        }
        const s32 userId = ZVQ_LobbyChatConfirmUserId(oldNick);
        if (userId != -1) {
            context->users[userId] = newNick;
        }
    });
}

void OnTopicChanged(ChatHandle, const char *channel, const char *topic, void *)
{
    ZVQi_LobbyChatGuard([=] {
        ZVQ_LobbyChatContext *context = ZVQi_LobbyChatLive();
        if (context == nullptr || topic == nullptr) {
            return;
        }
        ZVQ_LobbyChatChannel *entry = FindChannel(context, channel);
        if (entry == nullptr || entry->callbacks.topicChanged == nullptr) {
            return;
        }
        const ZVQ_LobbyChatChannelCallbacks callbacks = entry->callbacks;
        const ZVQ_String base = ZVQi_LobbyChatBaseName(context, channel);
        callbacks.topicChanged(base.c_str(), topic, callbacks.argument);
    });
}

void OnKeyChanged(ChatHandle, const char *channel, const char *nick, const char *key, const char *value, void *)
{
    ZVQi_LobbyChatGuard([=] {
        ZVQ_LobbyChatContext *context = ZVQi_LobbyChatLive();
        if (context == nullptr || key == nullptr || value == nullptr) {
            return;
        }
        ZVQ_LobbyChatChannel *entry = FindChannel(context, channel);
        if (entry == nullptr || entry->callbacks.keyChanged == nullptr) {
            return;
        }
        const ZVQ_LobbyChatChannelCallbacks callbacks = entry->callbacks;
        const ZVQ_String base = ZVQi_LobbyChatBaseName(context, channel);
        const s32 userId = nick != nullptr ? ZVQ_LobbyChatConfirmUserId(nick) : -1;
        callbacks.keyChanged(base.c_str(), userId, key, value, callbacks.argument);
    });
}

void OnEnterUserList(ChatHandle, s32 success, const char *channel, s32 count, const char **nicks, const s32 *, void *argument)
{
    ZVQi_LobbyChatGuard([=] {
        ZVQ_LobbyChatContext *context = ZVQi_LobbyChatLive();
        if (context == nullptr || channel == nullptr) {
            return;
        }
        ZVQ_LobbyEnterCallback done = nullptr;
        void *holderArgument = nullptr;
        if (!ZVQ_LobbyChatTakeHolder(&context->holders, ZVQ_LobbyChatHolderId(argument), &done, &holderArgument)) {
            return;
        }
        const ZVQ_String base = ZVQi_LobbyChatBaseName(context, channel);
        if (success == 1) {
            ZVQ_LobbyChatRecordUserList(channel, nicks != nullptr ? count : 0, nicks);
            if (ZVQ_LobbyChatChannel *entry = FindChannel(context, channel); entry != nullptr) {
                entry->entered = 1;
            }
        } else {
            ZVQ_LobbyChatLeaveChannel(base.c_str());
        }
        if (done != nullptr) {
            done(success == 1 ? 1 : 0, HLXi_LOBBY_ENTER_RESULT_ENTERED, base.c_str(), holderArgument);
        }
    });
}

void OnEntered(ChatHandle handle, s32 success, s32 result, const char *channel, void *argument)
{
    ZVQi_LobbyChatGuard([=] {
        ZVQ_LobbyChatContext *context = ZVQi_LobbyChatLive();
        if (context == nullptr || channel == nullptr) {
            return;
        }
        const s32 id = ZVQ_LobbyChatHolderId(argument);
        if (ZVQ_LobbyChatFindHolder(&context->holders, id) == nullptr) {
            return;
        }
        bool ok = success == 1;
        s32 outcome = result;
        if (ok) {
            ZVQ_LobbyChatChannel *entry = FindChannel(context, channel);
            const s32 limit = entry != nullptr ? entry->userLimit : -1;
            if (limit != 0) {
                const s32 count = ChatClient_GetChannelUserCount(handle, channel);
                if (limit == -1) {
                    ok = false;
                    outcome = HLXi_LOBBY_ENTER_RESULT_GONE;
                } else if (limit < count || count == -1) {
                    ok = false;
                    outcome = HLXi_LOBBY_ENTER_RESULT_FULL;
                } else {
                    ChatClient_SetChannelLimit(handle, channel, limit);
                }
            }
        }
        if (ok) {
            ZVQ_LobbyChatAddMember(context->nick.c_str(), channel);
            ChatClient_ListUsers(handle, channel, OnEnterUserList, argument);
            return;
        }
        ZVQ_LobbyEnterCallback done = nullptr;
        void *holderArgument = nullptr;
        ZVQ_LobbyChatTakeHolder(&context->holders, id, &done, &holderArgument);
        const ZVQ_String base = ZVQi_LobbyChatBaseName(context, channel);
        ZVQ_LobbyChatLeaveChannel(base.c_str());
        if (done != nullptr) {
            done(0, static_cast<HLXi_LOBBY_ENTER_RESULT>(outcome), base.c_str(), holderArgument);
        }
    });
}

void IgnoreMode(ChatHandle, const char *, const ChatChannelMode *, void *)
{
}

void IgnoreUserMode(ChatHandle, const char *, const char *, s32, void *)
{
}

void IgnoreListUpdate(ChatHandle, const char *, void *)
{
}

} // namespace

s32 ZVQ_LobbyChatNickUserId(const char *nick)
{
    const ZVQ_StringList pieces = ZVQ_LobbySplitString(nick, "_", 0);
    if (pieces.size() < 2) {
        return -1;
    }
    const char *text = pieces[1].c_str();
    while (*text == ' ' || *text == '\t') {
        text++;
    }
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        text++;
    }
    s64 value = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        value = value * 10 + (*text - '0');
        if (value > 0x8000'0000LL) {
            return -1; // beyond any user id
        }
    }
    value = negative ? -value : value;
    if (value == 0 || value > 0x7FFF'FFFF || value < -0x7FFF'FFFFLL - 1) {
        return -1;
    }
    return static_cast<s32>(value);
}

s32 ZVQ_LobbyChatConfirmUserId(const char *nick)
{
    ZVQ_LobbyChatContext *context = ZVQ_LobbyChatGetContext();
    if (context == nullptr || nick == nullptr) {
        return -1;
    }
    const s32 userId = ZVQ_LobbyChatNickUserId(nick);
    if (userId == -1) {
        return -1;
    }
    auto found = context->users.find(userId);
    return found != context->users.end() && found->second == nick ? userId : -1;
}

ZVQ_String ZVQ_LobbyChatGetUserNick(s32 userId)
{
    ZVQ_LobbyChatContext *context = ZVQ_LobbyChatGetContext();
    if (context == nullptr) {
        return ZVQ_String();
    }
    auto found = context->users.find(userId);
    return found != context->users.end() ? found->second : ZVQ_String();
}

s32 ZVQ_LobbyChatAddMember(const char *nick, const char *fullName)
{
    ZVQ_LobbyChatContext *context = ZVQ_LobbyChatGetContext();
    if (context == nullptr || nick == nullptr) {
        return -1;
    }
    const s32 userId = ZVQ_LobbyChatNickUserId(nick);
    ZVQ_LobbyChatChannel *entry = FindChannel(context, fullName);
    if (userId == -1 || entry == nullptr) {
        return -1;
    }
    entry->members.insert(userId);
    context->users[userId] = nick;
    return userId;
}

s32 ZVQ_LobbyChatRemoveMember(const char *nick, const char *fullName)
{
    ZVQ_LobbyChatContext *context = ZVQ_LobbyChatGetContext();
    if (context == nullptr || nick == nullptr) {
        return 0;
    }
    const s32 userId = ZVQ_LobbyChatNickUserId(nick);
    ZVQ_LobbyChatChannel *entry = FindChannel(context, fullName);
    if (userId == -1 || entry == nullptr || entry->members.erase(userId) == 0) {
        return 0;
    }
    if (!HeldElsewhere(context, userId)) {
        context->users.erase(userId);
    }
    return 1;
}

void ZVQ_LobbyChatDropChannel(const char *fullName)
{
    ZVQ_LobbyChatContext *context = ZVQ_LobbyChatGetContext();
    if (context == nullptr || fullName == nullptr) {
        return;
    }
    auto found = context->channels.find(ZVQ_String(fullName));
    if (found == context->channels.end()) {
        return;
    }
    ZVQ_Set<s32> members;
    members.swap(found->second.members);
    context->channels.erase(found);
    for (s32 userId : members) {
        if (!HeldElsewhere(context, userId)) {
            context->users.erase(userId);
        }
    }
}

std::vector<s32, ZVQ_Allocator<s32>> ZVQ_LobbyChatRecordUserList(const char *fullName, s32 count, const char **nicks)
{
    std::vector<s32, ZVQ_Allocator<s32>> ids;
    ZVQ_LobbyChatContext *context = ZVQ_LobbyChatGetContext();
    if (context == nullptr || nicks == nullptr) {
        return ids;
    }
    for (s32 i = 0; i < count; i++) {
        const char *nick = nicks[i];
        if (nick == nullptr) {
            continue;
        }
        // A nick of our own id other than our current one is left from an
        // earlier connection.
        if (ZVQ_LobbyChatNickUserId(nick) == context->ownUserId && context->nick != nick) {
            continue;
        }
        const s32 userId = ZVQ_LobbyChatAddMember(nick, fullName);
        if (userId != -1) {
            ids.push_back(userId);
        }
    }
    return ids;
}

s32 ZVQ_LobbyChatEnterChannel(const char *channel, const char *password, s32 userLimit,
    const ZVQ_LobbyChatChannelCallbacks *callbacks, ZVQ_LobbyEnterCallback done, void *argument)
{
    const s32 state = ZVQi_LobbyChatCheckState();
    if (state != 0) {
        return state;
    }
    if (channel == nullptr || ZVQi_LobbyChatBreaksLine(channel) || std::strchr(channel, ' ') != nullptr ||
        (password != nullptr && (ZVQi_LobbyChatBreaksLine(password) || std::strchr(password, ' ') != nullptr))) {
        return 3;
    }
    ZVQ_LobbyChatContext *context = ZVQ_LobbyChatGetContext();
    s32 result = 0;
    const bool done_ = ZVQi_LobbyChatGuard([&] {
        const s32 id = ZVQ_LobbyChatRegisterHolder(&context->holders, done, argument);
        if (id < 0) {
            result = 1;
            return;
        }
        const ZVQ_String full = ZVQi_LobbyChatFullName(context, channel);
        if (context->channels.count(full) == 0) {
            ZVQ_LobbyChatChannel entry;
            entry.userLimit = userLimit;
            if (callbacks != nullptr) {
                entry.callbacks = *callbacks;
            }
            context->channels.emplace(full, std::move(entry));
        }
        ChatChannelHandlers table {};
        table.channelMessage = OnChannelMessage;
        table.kicked = OnKicked;
        table.userJoined = OnUserJoined;
        table.userParted = OnUserParted;
        table.userChangedNick = OnUserChangedNick;
        table.topicChanged = OnTopicChanged;
        table.channelModeChanged = IgnoreMode;
        table.userModeChanged = IgnoreUserMode;
        table.userListUpdated = IgnoreListUpdate;
        table.newUserList = nullptr;
        table.broadcastKeyChanged = OnKeyChanged;
        table.argument = callbacks != nullptr ? callbacks->argument : nullptr;
        ChatClient_EnterChannel(context->client, full.c_str(), password != nullptr ? password : "", &table, OnEntered,
            ZVQ_LobbyChatHolderArgument(id));
    });
    ZVQi_LobbyChatFinishCall();
    return done_ ? result : 1;
}

s32 ZVQ_LobbyChatLeaveChannel(const char *channel)
{
    const s32 state = ZVQi_LobbyChatCheckState();
    if (state != 0) {
        return state;
    }
    if (channel == nullptr) {
        return 3;
    }
    ZVQ_LobbyChatContext *context = ZVQ_LobbyChatGetContext();
    const bool ok = ZVQi_LobbyChatGuard([&] {
        const ZVQ_String full = ZVQi_LobbyChatFullName(context, channel);
        ChatClient_LeaveChannel(context->client, full.c_str(), nullptr);
        ZVQ_LobbyChatDropChannel(full.c_str());
    });
    ZVQi_LobbyChatFinishCall();
    return ok ? 0 : 1;
}

bool ZVQ_LobbyChatIsInChannel(const char *channel)
{
    ZVQ_LobbyChatContext *context = ZVQ_LobbyChatGetContext();
    if (context == nullptr || context->client == nullptr || channel == nullptr) {
        return false;
    }
    bool inside = false;
    ZVQi_LobbyChatGuard([&] {
        const ZVQ_String full = ZVQi_LobbyChatFullName(context, channel);
        inside = ChatClient_InChannel(context->client, full.c_str()) == 1;
    });
    return inside;
}
