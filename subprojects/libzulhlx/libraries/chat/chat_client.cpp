#include "chat_client.h"

#include "kit/kit_line.h"
#include "math/math_sha1.h"
#include "os/os_tick.h"

#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A partial line longer than this ends the connection.
constexpr u32 kPumpLimit = 8192;

u16 sPort = CHAT_DEFAULT_PORT;
u64 (*sClock)() = nullptr;

u64 Now()
{
    return sClock != nullptr ? sClock() : OS_TicksToMilliseconds(OS_GetTick());
}

enum PendingKind : u32 { PENDING_ENTER, PENDING_NAMES, PENDING_KEYS, PENDING_LIST, PENDING_MODE };

struct Pending {
    PendingKind kind;
    std::string channel;
    u32 cookie = 0;
    u64 deadline = 0;
    void *argument = nullptr;
    ChatEnterHandler enter = nullptr;
    ChatUserListHandler names = nullptr;
    ChatKeysHandler keys = nullptr;
    ChatChannelListHandler list = nullptr;
    ChatModeHandler mode = nullptr;
    ChatChannelHandlers channelHandlers {};
    std::vector<std::string> keyNames;
    // Gathered LIST lines.
    std::vector<std::string> listNames;
    std::vector<std::string> listTopics;
    std::vector<s32> listUsers;
};

struct Channel {
    ChatChannelHandlers handlers {};
    std::map<std::string, s32> users; // nick -> mode (1 operator)
    std::vector<std::pair<std::string, s32>> gathering; // names before their end line
};

enum Phase : u32 { PHASE_CONNECTING, PHASE_LOGIN, PHASE_READY, PHASE_CLOSED };

struct Message {
    std::string prefix;
    std::string command;
    std::vector<std::string> params;
};

} // namespace

struct ChatClient {
    KitLine line;
    Phase phase = PHASE_CONNECTING;
    std::string nick;
    std::string name;
    std::string game;
    std::string secret;
    ChatGlobalHandlers handlers {};
    ChatNickErrorHandler nickError = nullptr;
    ChatFillInUserHandler fillInUser = nullptr;
    ChatConnectHandler connected = nullptr;
    void *argument = nullptr;
    std::map<std::string, Channel> channels;
    std::list<Pending> pending;
    u32 nextCookie = 1;
    bool lossReported = false;
    bool closed = false;
    u32 serviceDepth = 0;
    bool freeLater = false;
};

namespace {

void Send(ChatClient *c, const std::string &text)
{
    if (!c->closed) {
        KitLine_Send(&c->line, text);
    }
}

Message Parse(const std::string &text)
{
    Message m;
    size_t at = 0;
    if (!text.empty() && text[0] == ':') {
        size_t space = text.find(' ');
        m.prefix = text.substr(1, space == std::string::npos ? std::string::npos : space - 1);
        at = space == std::string::npos ? text.size() : space + 1;
    }
    while (at < text.size()) {
        if (text[at] == ' ') {
            at++;
            continue;
        }
        if (text[at] == ':' && !m.command.empty()) {
            m.params.push_back(text.substr(at + 1));
            break;
        }
        size_t space = text.find(' ', at);
        std::string word = text.substr(at, space == std::string::npos ? std::string::npos : space - at);
        if (m.command.empty()) {
            m.command = word;
        } else {
            m.params.push_back(word);
        }
        at = space == std::string::npos ? text.size() : space + 1;
    }
    return m;
}

std::string NickOf(const std::string &prefix)
{
    return prefix.substr(0, prefix.find('!'));
}

const char *Param(const Message &m, size_t i)
{
    return i < m.params.size() ? m.params[i].c_str() : "";
}

// "\k\v\k\v" into pairs; a key without a value gets an empty one.
void SplitPairs(const std::string &text, std::vector<std::string> *keys, std::vector<std::string> *values)
{
    std::vector<std::string> fields;
    size_t at = 0;
    if (!text.empty() && text[0] == '\\') {
        at = 1;
    } else if (text.empty()) {
        return;
    }
    for (;;) {
        size_t slash = text.find('\\', at);
        fields.push_back(text.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
        if (slash == std::string::npos) {
            break;
        }
        at = slash + 1;
    }
    for (size_t i = 0; i < fields.size(); i += 2) {
        keys->push_back(fields[i]);
        values->push_back(i + 1 < fields.size() ? fields[i + 1] : std::string());
    }
}

std::vector<const char *> Pointers(const std::vector<std::string> &texts)
{
    std::vector<const char *> out;
    for (const std::string &t : texts) {
        out.push_back(t.c_str());
    }
    return out;
}

// Takes the first pending request that matches; the caller answers it.
bool TakePending(ChatClient *c, PendingKind kind, const std::string *channel, const u32 *cookie, Pending *out)
{
    for (auto it = c->pending.begin(); it != c->pending.end(); ++it) {
        if (it->kind != kind && !(kind == PENDING_NAMES && it->kind == PENDING_ENTER && channel != nullptr)) {
            continue;
        }
        if (channel != nullptr && it->channel != *channel) {
            continue;
        }
        if (cookie != nullptr && it->cookie != *cookie) {
            continue;
        }
        *out = std::move(*it);
        c->pending.erase(it);
        return true;
    }
    return false;
}

void Fail(ChatClient *c, Pending &p)
{
    const char *channel = p.channel.c_str();
    switch (p.kind) {
    case PENDING_ENTER:
        if (p.enter != nullptr) {
            p.enter(c, 0, CHAT_ENTER_NO_ANSWER, channel, p.argument);
        }
        break;
    case PENDING_NAMES:
        if (p.names != nullptr) {
            p.names(c, 0, channel, 0, nullptr, nullptr, p.argument);
        }
        break;
    case PENDING_KEYS:
        if (p.keys != nullptr) {
            p.keys(c, 0, channel, nullptr, 0, nullptr, nullptr, p.argument);
        }
        break;
    case PENDING_LIST:
        if (p.list != nullptr) {
            p.list(c, 0, 0, nullptr, nullptr, nullptr, p.argument);
        }
        break;
    case PENDING_MODE:
        if (p.mode != nullptr) {
            p.mode(c, 0, channel, nullptr, p.argument);
        }
        break;
    }
}

void FailAll(ChatClient *c)
{
    while (!c->pending.empty()) {
        Pending p = std::move(c->pending.front());
        c->pending.pop_front();
        Fail(c, p);
    }
}

void Lost(ChatClient *c, const char *reason)
{
    if (c->closed) {
        return;
    }
    const Phase phase = c->phase;
    c->closed = true;
    c->phase = PHASE_CLOSED;
    c->lossReported = true;
    KitLine_Close(&c->line);
    FailAll(c);
    c->channels.clear();
    if (phase != PHASE_READY) {
        if (c->connected != nullptr) {
            c->connected(c, 0, c->argument);
        }
    } else if (c->handlers.disconnected != nullptr) {
        c->handlers.disconnected(c, reason, c->handlers.argument);
    }
}

void SendLogin(ChatClient *c, const std::string &challenge)
{
    u8 digest[SHA1_DIGEST_SIZE];
    const std::string keyed = c->secret + challenge;
    Sha1_Digest(digest, keyed.data(), static_cast<u32>(keyed.size()));
    char hex[2 * SHA1_DIGEST_SIZE + 1];
    for (u32 i = 0; i < SHA1_DIGEST_SIZE; i++) {
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    }
    char user[CHAT_USER_NAME_SIZE] = {};
    if (c->fillInUser != nullptr) {
        c->fillInUser(c, user, c->argument);
        user[CHAT_USER_NAME_SIZE - 1] = '\0';
    }
    Send(c, "LOGIN " + c->game + " " + hex);
    Send(c, std::string("USER ") + (user[0] != '\0' ? user : "user") + " 0 * :" + c->name);
    Send(c, "NICK " + c->nick);
}

s32 NickErrorType(s32 numeric)
{
    static const s32 kMap[][2] = { { 433, CHAT_NICK_IN_USE }, { 432, CHAT_NICK_INVALID },
        { 710, CHAT_NICK_UNIQUE_EXPIRED }, { 711, CHAT_NICK_NO_UNIQUE }, { 712, CHAT_NICK_UNIQUE_INVALID },
        { 713, CHAT_NICK_TOO_LONG } };
    for (const auto &entry : kMap) {
        if (entry[0] == numeric) {
            return entry[1];
        }
    }
    return 0;
}

s32 EnterError(s32 numeric)
{
    static const s32 kMap[][2] = { { 471, CHAT_ENTER_FULL }, { 473, CHAT_ENTER_INVITE_ONLY },
        { 474, CHAT_ENTER_BANNED }, { 475, CHAT_ENTER_BAD_PASSWORD }, { 479, CHAT_ENTER_BAD_CHANNEL } };
    for (const auto &entry : kMap) {
        if (entry[0] == numeric) {
            return entry[1];
        }
    }
    return 0;
}

s32 Number(const std::string &text)
{
    return static_cast<s32>(std::strtol(text.c_str(), nullptr, 10));
}

void EndOfNames(ChatClient *c, const std::string &channel)
{
    auto found = c->channels.find(channel);
    std::vector<std::string> nicks;
    std::vector<s32> modes;
    if (found != c->channels.end()) {
        found->second.users.clear();
        for (auto &[nick, mode] : found->second.gathering) {
            found->second.users[nick] = mode;
            nicks.push_back(nick);
            modes.push_back(mode);
        }
        found->second.gathering.clear();
    }
    Pending p;
    if (!TakePending(c, PENDING_NAMES, &channel, nullptr, &p)) {
        return;
    }
    if (p.kind == PENDING_ENTER) {
        if (found == c->channels.end()) {
            Fail(c, p);
        } else if (p.enter != nullptr) {
            p.enter(c, 1, CHAT_ENTER_OK, channel.c_str(), p.argument);
        }
        return;
    }
    if (p.names != nullptr) {
        std::vector<const char *> pointers = Pointers(nicks);
        p.names(c, 1, channel.c_str(), static_cast<s32>(nicks.size()), pointers.empty() ? nullptr : pointers.data(),
            modes.empty() ? nullptr : modes.data(), p.argument);
    }
}

void Joined(ChatClient *c, const Message &m)
{
    const std::string nick = NickOf(m.prefix);
    const std::string channel = Param(m, 0);
    if (nick == c->nick) {
        // Our own join: the handlers come from the enter request.
        for (Pending &p : c->pending) {
            if (p.kind == PENDING_ENTER && p.channel == channel) {
                c->channels[channel].handlers = p.channelHandlers;
                return;
            }
        }
        return;
    }
    auto found = c->channels.find(channel);
    if (found == c->channels.end() || nick.empty()) {
        return;
    }
    found->second.users[nick] = 0;
    const ChatChannelHandlers h = found->second.handlers;
    if (h.userJoined != nullptr) {
        h.userJoined(c, channel.c_str(), nick.c_str(), 0, h.argument);
    }
}

void Parted(ChatClient *c, const std::string &channel, const std::string &nick, s32 why, const char *reason,
    const char *kicker)
{
    auto found = c->channels.find(channel);
    if (found == c->channels.end() || found->second.users.erase(nick) == 0) {
        return;
    }
    const ChatChannelHandlers h = found->second.handlers;
    if (h.userParted != nullptr) {
        h.userParted(c, channel.c_str(), nick.c_str(), why, reason, kicker, h.argument);
    }
}

void Renamed(ChatClient *c, const std::string &oldNick, const std::string &newNick)
{
    if (oldNick == c->nick) {
        c->nick = newNick;
    }
    std::vector<std::string> names;
    for (auto &[name, channel] : c->channels) {
        if (channel.users.count(oldNick) != 0) {
            names.push_back(name);
        }
    }
    for (const std::string &name : names) {
        auto found = c->channels.find(name);
        if (found == c->channels.end()) {
            continue;
        }
        const s32 mode = found->second.users[oldNick];
        found->second.users.erase(oldNick);
        found->second.users[newNick] = mode;
        const ChatChannelHandlers h = found->second.handlers;
        if (h.userChangedNick != nullptr) {
            h.userChangedNick(c, name.c_str(), oldNick.c_str(), newNick.c_str(), h.argument);
        }
        if (c->closed) {
            return;
        }
    }
}

void Said(ChatClient *c, const Message &m, s32 type)
{
    const std::string nick = NickOf(m.prefix);
    const std::string target = Param(m, 0);
    const char *text = Param(m, 1);
    if (!target.empty() && (target[0] == '#' || target[0] == '&')) {
        auto found = c->channels.find(target);
        if (found == c->channels.end()) {
            return;
        }
        const ChatChannelHandlers h = found->second.handlers;
        if (h.channelMessage != nullptr) {
            h.channelMessage(c, target.c_str(), nick.c_str(), text, type, h.argument);
        }
    } else if (c->handlers.privateMessage != nullptr) {
        c->handlers.privateMessage(c, nick.c_str(), text, type, c->handlers.argument);
    }
}

void KeyAnswer(ChatClient *c, const Message &m)
{
    // 704 me channel nick|* cookie :\k\v...
    if (m.params.size() < 5) {
        return;
    }
    const u32 cookie = static_cast<u32>(std::strtoul(m.params[3].c_str(), nullptr, 10));
    Pending p;
    if (!TakePending(c, PENDING_KEYS, nullptr, &cookie, &p)) {
        return;
    }
    std::vector<std::string> keys;
    std::vector<std::string> values;
    SplitPairs(m.params[4], &keys, &values);
    std::vector<const char *> k = Pointers(keys);
    std::vector<const char *> v = Pointers(values);
    const std::string &nick = m.params[2];
    if (p.keys != nullptr) {
        p.keys(c, 1, m.params[1].c_str(), nick == "*" ? nullptr : nick.c_str(), static_cast<s32>(keys.size()),
            k.empty() ? nullptr : k.data(), v.empty() ? nullptr : v.data(), p.argument);
    }
}

void KeyBroadcast(ChatClient *c, const Message &m)
{
    // 702 channel nick|* :\k\v...
    if (m.params.size() < 3) {
        return;
    }
    const std::string channel = m.params[0];
    const std::string nick = m.params[1];
    std::vector<std::string> keys;
    std::vector<std::string> values;
    SplitPairs(m.params[2], &keys, &values);
    for (size_t i = 0; i < keys.size(); i++) {
        auto found = c->channels.find(channel);
        if (found == c->channels.end() || c->closed) {
            return;
        }
        const ChatChannelHandlers h = found->second.handlers;
        if (h.broadcastKeyChanged != nullptr) {
            h.broadcastKeyChanged(c, channel.c_str(), nick == "*" ? nullptr : nick.c_str(), keys[i].c_str(),
                values[i].c_str(), h.argument);
        }
    }
}

void ListEntry(ChatClient *c, const Message &m)
{
    // 322 me channel users :topic
    for (Pending &p : c->pending) {
        if (p.kind == PENDING_LIST) {
            p.listNames.push_back(Param(m, 1));
            p.listUsers.push_back(Number(Param(m, 2)));
            p.listTopics.push_back(Param(m, 3));
            return;
        }
    }
}

void ListEnd(ChatClient *c)
{
    Pending p;
    if (!TakePending(c, PENDING_LIST, nullptr, nullptr, &p) || p.list == nullptr) {
        return;
    }
    std::vector<const char *> names = Pointers(p.listNames);
    std::vector<const char *> topics = Pointers(p.listTopics);
    const bool any = !names.empty();
    p.list(c, 1, static_cast<s32>(names.size()), any ? names.data() : nullptr, any ? topics.data() : nullptr,
        any ? p.listUsers.data() : nullptr, p.argument);
}

void ModeAnswer(ChatClient *c, const Message &m)
{
    // 324 me channel flags [limit]
    const std::string channel = Param(m, 1);
    Pending p;
    if (!TakePending(c, PENDING_MODE, &channel, nullptr, &p) || p.mode == nullptr) {
        return;
    }
    ChatChannelMode mode {};
    ChatClient_ParseMode(Param(m, 2), Param(m, 3), &mode);
    p.mode(c, 1, channel.c_str(), &mode, p.argument);
}

// An error numeric naming a channel fails that channel's oldest request.
void ChannelError(ChatClient *c, const Message &m)
{
    const std::string channel = Param(m, 1);
    for (auto it = c->pending.begin(); it != c->pending.end(); ++it) {
        if (it->channel == channel && it->kind != PENDING_KEYS) {
            Pending p = std::move(*it);
            c->pending.erase(it);
            Fail(c, p);
            return;
        }
    }
}

void EnterRefused(ChatClient *c, const Message &m, s32 result)
{
    const std::string channel = Param(m, 1);
    for (auto it = c->pending.begin(); it != c->pending.end(); ++it) {
        if (it->kind == PENDING_ENTER && it->channel == channel) {
            Pending p = std::move(*it);
            c->pending.erase(it);
            if (p.enter != nullptr) {
                p.enter(c, 0, result, channel.c_str(), p.argument);
            }
            return;
        }
    }
}

void KeyRefused(ChatClient *c, const Message &m)
{
    // 705 me cookie :reason
    const u32 cookie = static_cast<u32>(std::strtoul(Param(m, 1), nullptr, 10));
    Pending p;
    if (TakePending(c, PENDING_KEYS, nullptr, &cookie, &p)) {
        Fail(c, p);
    }
}

void Numeric(ChatClient *c, const Message &m, s32 number)
{
    if (c->phase == PHASE_LOGIN) {
        if (number == 1) {
            c->phase = PHASE_READY;
            if (m.params.size() >= 1 && !m.params[0].empty()) {
                c->nick = m.params[0];
            }
            if (c->connected != nullptr) {
                c->connected(c, 1, c->argument);
            }
            return;
        }
        if (number == 700 && m.params.size() >= 2) {
            SendLogin(c, m.params[1]);
            return;
        }
        if (number == 708) {
            Lost(c, Param(m, 1));
            return;
        }
        const s32 type = NickErrorType(number);
        if (type != 0 && c->nickError != nullptr) {
            const std::string nick = Param(m, 1);
            c->nickError(c, type, nick.c_str(), 0, nullptr, c->argument);
        }
        return;
    }
    if (c->phase != PHASE_READY) {
        return;
    }
    switch (number) {
    case 332: {
        const std::string channel = Param(m, 1);
        auto found = c->channels.find(channel);
        if (found != c->channels.end() && found->second.handlers.topicChanged != nullptr) {
            const ChatChannelHandlers h = found->second.handlers;
            h.topicChanged(c, channel.c_str(), Param(m, 2), h.argument);
        }
        return;
    }
    case 353: {
        // 353 me = channel :nick @nick ...
        // Names of a channel we are not in are not kept; its end line still
        // answers the request.
        auto found = c->channels.find(Param(m, 2));
        std::string list = Param(m, 3);
        size_t at = 0;
        while (at < list.size()) {
            size_t space = list.find(' ', at);
            std::string word = list.substr(at, space == std::string::npos ? std::string::npos : space - at);
            at = space == std::string::npos ? list.size() : space + 1;
            if (word.empty()) {
                continue;
            }
            s32 mode = 0;
            if (word[0] == '@' || word[0] == '+') {
                mode = word[0] == '@' ? 1 : 2;
                word.erase(0, 1);
            }
            if (!word.empty() && found != c->channels.end()) {
                found->second.gathering.emplace_back(word, mode);
            }
        }
        return;
    }
    case 366:
        EndOfNames(c, Param(m, 1));
        return;
    case 322:
        ListEntry(c, m);
        return;
    case 323:
        ListEnd(c);
        return;
    case 324:
        ModeAnswer(c, m);
        return;
    case 702:
        KeyBroadcast(c, m);
        return;
    case 704:
        KeyAnswer(c, m);
        return;
    case 705:
        KeyRefused(c, m);
        return;
    case 403:
    case 442:
        ChannelError(c, m);
        return;
    default:
        break;
    }
    const s32 refused = EnterError(number);
    if (refused != 0) {
        EnterRefused(c, m, refused);
    }
}

void Dispatch(ChatClient *c, const std::string &text)
{
    if (c->handlers.raw != nullptr) {
        c->handlers.raw(c, text.c_str(), c->handlers.argument);
        if (c->closed) {
            return;
        }
    }
    const Message m = Parse(text);
    const std::string &cmd = m.command;
    if (cmd.empty()) {
        return;
    }
    if (cmd.size() == 3 && cmd[0] >= '0' && cmd[0] <= '9' && cmd[1] >= '0' && cmd[1] <= '9' && cmd[2] >= '0' &&
        cmd[2] <= '9') {
        Numeric(c, m, Number(cmd));
        return;
    }
    if (cmd == "PING") {
        Send(c, std::string("PONG :") + Param(m, 0));
        return;
    }
    if (cmd == "ERROR") {
        Lost(c, Param(m, 0));
        return;
    }
    if (c->phase != PHASE_READY) {
        return;
    }
    const std::string nick = NickOf(m.prefix);
    if (cmd == "JOIN") {
        Joined(c, m);
    } else if (cmd == "PART") {
        const std::string channel = Param(m, 0);
        if (nick == c->nick) {
            c->channels.erase(channel);
        } else {
            Parted(c, channel, nick, CHAT_PART_LEFT, Param(m, 1), "");
        }
    } else if (cmd == "KICK") {
        const std::string channel = Param(m, 0);
        const std::string target = Param(m, 1);
        if (target == c->nick) {
            auto found = c->channels.find(channel);
            if (found == c->channels.end()) {
                return;
            }
            const ChatChannelHandlers h = found->second.handlers;
            c->channels.erase(found);
            if (h.kicked != nullptr) {
                h.kicked(c, channel.c_str(), nick.c_str(), Param(m, 2), h.argument);
            }
        } else {
            Parted(c, channel, target, CHAT_PART_KICKED, Param(m, 2), nick.c_str());
        }
    } else if (cmd == "QUIT") {
        std::vector<std::string> names;
        for (auto &[name, channel] : c->channels) {
            names.push_back(name);
        }
        for (const std::string &name : names) {
            Parted(c, name, nick, CHAT_PART_QUIT, Param(m, 0), "");
            if (c->closed) {
                return;
            }
        }
    } else if (cmd == "NICK") {
        Renamed(c, nick, Param(m, 0));
    } else if (cmd == "PRIVMSG") {
        Said(c, m, CHAT_MESSAGE_NORMAL);
    } else if (cmd == "NOTICE") {
        Said(c, m, CHAT_MESSAGE_NOTICE);
    } else if (cmd == "UTM") {
        Said(c, m, CHAT_MESSAGE_UTM);
    } else if (cmd == "TOPIC") {
        const std::string channel = Param(m, 0);
        auto found = c->channels.find(channel);
        if (found != c->channels.end() && found->second.handlers.topicChanged != nullptr) {
            const ChatChannelHandlers h = found->second.handlers;
            h.topicChanged(c, channel.c_str(), Param(m, 1), h.argument);
        }
    } else if (cmd == "MODE") {
        const std::string channel = Param(m, 0);
        auto found = c->channels.find(channel);
        if (found != c->channels.end() && found->second.handlers.channelModeChanged != nullptr) {
            ChatChannelMode mode {};
            ChatClient_ParseMode(Param(m, 1), Param(m, 2), &mode);
            const ChatChannelHandlers h = found->second.handlers;
            h.channelModeChanged(c, channel.c_str(), &mode, h.argument);
        }
    }
}

// Lines of the input buffer; an over-long one is skipped whole.
bool NextLine(ChatClient *c, std::string *text)
{
    for (;;) {
        size_t end = c->line.in.find('\n');
        if (end == std::string::npos) {
            return false;
        }
        if (end > CHAT_LINE_MAX) {
            c->line.in.erase(0, end + 1);
            continue;
        }
        text->assign(c->line.in, 0, end);
        c->line.in.erase(0, end + 1);
        if (!text->empty() && text->back() == '\r') {
            text->pop_back();
        }
        return true;
    }
}

void GiveUpLate(ChatClient *c)
{
    const u64 now = Now();
    for (auto it = c->pending.begin(); it != c->pending.end();) {
        if (now < it->deadline) {
            ++it;
            continue;
        }
        Pending p = std::move(*it);
        it = c->pending.erase(it);
        Fail(c, p);
        if (c->closed) {
            return;
        }
        it = c->pending.begin();
    }
}

Pending &Queue(ChatClient *c, PendingKind kind, const char *channel, void *argument)
{
    Pending p;
    p.kind = kind;
    p.channel = channel != nullptr ? channel : "";
    p.deadline = Now() + CHAT_REQUEST_TIMEOUT_MS;
    p.argument = argument;
    c->pending.push_back(std::move(p));
    return c->pending.back();
}

void Free(ChatClient *c)
{
    KitLine_Close(&c->line);
    delete c;
}

} // namespace

void ChatClient_SetServerPort(u16 port)
{
    sPort = port;
}

void ChatClient_SetClockForTests(u64 (*clock)())
{
    sClock = clock;
}

ChatHandle ChatClient_ConnectSecure(const char *host, u16 port, const char *nick, const char *name,
    const char *game, const char *secretKey, const ChatGlobalHandlers *handlers, ChatNickErrorHandler nickError,
    ChatFillInUserHandler fillInUser, ChatConnectHandler connected, void *argument)
{
    if (host == nullptr || host[0] == '\0' || nick == nullptr) {
        return nullptr;
    }
    auto *c = new ChatClient;
    if (!KitLine_Open(&c->line, host, port == CHAT_DEFAULT_PORT ? sPort : port)) {
        delete c;
        return nullptr;
    }
    c->nick = nick;
    c->name = name != nullptr ? name : "";
    c->game = game != nullptr ? game : "";
    c->secret = secretKey != nullptr ? secretKey : "";
    if (handlers != nullptr) {
        c->handlers = *handlers;
    }
    c->nickError = nickError;
    c->fillInUser = fillInUser;
    c->connected = connected;
    c->argument = argument;
    return c;
}

void ChatClient_Service(ChatHandle c)
{
    if (c == nullptr || c->closed) {
        return;
    }
    c->serviceDepth++;
    if (!KitLine_Pump(&c->line, kPumpLimit)) {
        Lost(c, "connection lost");
    } else {
        if (c->phase == PHASE_CONNECTING && c->line.connected) {
            c->phase = PHASE_LOGIN;
        }
        std::string text;
        while (!c->closed && NextLine(c, &text)) {
            Dispatch(c, text);
        }
        if (!c->closed) {
            GiveUpLate(c);
        }
        // Send what the handlers queued.
        if (!c->closed && !c->line.out.empty() && !KitLine_Pump(&c->line, kPumpLimit)) {
            Lost(c, "connection lost");
        }
    }
    c->serviceDepth--;
    if (c->serviceDepth == 0 && c->freeLater) {
        Free(c);
    }
}

void ChatClient_Disconnect(ChatHandle c)
{
    if (c == nullptr || c->freeLater) {
        return;
    }
    c->freeLater = true;
    c->serviceDepth++;
    if (!c->closed) {
        Send(c, "QUIT :");
        KitLine_Pump(&c->line, kPumpLimit);
    }
    c->closed = true;
    FailAll(c);
    c->channels.clear();
    KitLine_Close(&c->line);
    if (!c->lossReported) {
        c->lossReported = true;
        if (c->handlers.disconnected != nullptr) {
            c->handlers.disconnected(c, "disconnected", c->handlers.argument);
        }
    }
    c->serviceDepth--;
    if (c->serviceDepth == 0) {
        Free(c);
    }
}

void ChatClient_RetryWithNick(ChatHandle c, const char *nick)
{
    if (c == nullptr || nick == nullptr) {
        return;
    }
    c->nick = nick;
    Send(c, std::string("NICK ") + nick);
}

void ChatClient_RegisterUniqueNick(ChatHandle c, s32 namespaceId, const char *nick, const char *key)
{
    if (c == nullptr || nick == nullptr) {
        return;
    }
    c->nick = nick;
    Send(c, "REGNICK " + std::to_string(namespaceId) + " " + nick + " :" + (key != nullptr ? key : ""));
}

const char *ChatClient_GetNick(ChatHandle c)
{
    return c != nullptr ? c->nick.c_str() : "";
}

void ChatClient_EnterChannel(ChatHandle c, const char *channel, const char *password,
    const ChatChannelHandlers *handlers, ChatEnterHandler done, void *argument)
{
    if (c == nullptr || channel == nullptr) {
        return;
    }
    Pending &p = Queue(c, PENDING_ENTER, channel, argument);
    p.enter = done;
    if (handlers != nullptr) {
        p.channelHandlers = *handlers;
    }
    Send(c, std::string("JOIN ") + channel + " :" + (password != nullptr ? password : ""));
}

void ChatClient_LeaveChannel(ChatHandle c, const char *channel, const char *reason)
{
    if (c == nullptr || channel == nullptr) {
        return;
    }
    c->channels.erase(channel);
    Send(c, std::string("PART ") + channel + " :" + (reason != nullptr ? reason : ""));
}

s32 ChatClient_GetChannelUserCount(ChatHandle c, const char *channel)
{
    if (c == nullptr || channel == nullptr) {
        return -1;
    }
    auto found = c->channels.find(channel);
    return found == c->channels.end() ? -1 : static_cast<s32>(found->second.users.size());
}

s32 ChatClient_InChannel(ChatHandle c, const char *channel)
{
    return c != nullptr && channel != nullptr && c->channels.count(channel) != 0 ? 1 : 0;
}

void ChatClient_SetChannelLimit(ChatHandle c, const char *channel, s32 limit)
{
    if (c != nullptr && channel != nullptr) {
        Send(c, std::string("MODE ") + channel + (limit > 0 ? " +l " + std::to_string(limit) : std::string(" -l")));
    }
}

void ChatClient_ListUsers(ChatHandle c, const char *channel, ChatUserListHandler done, void *argument)
{
    if (c == nullptr || channel == nullptr) {
        return;
    }
    Queue(c, PENDING_NAMES, channel, argument).names = done;
    Send(c, std::string("NAMES ") + channel);
}

void ChatClient_SendChannelMessage(ChatHandle c, const char *channel, const char *text, s32 type)
{
    ChatClient_SendUserMessage(c, channel, text, type);
}

void ChatClient_SendUserMessage(ChatHandle c, const char *nick, const char *text, s32 type)
{
    if (c == nullptr || nick == nullptr || text == nullptr) {
        return;
    }
    static const char *const kCommands[] = { "PRIVMSG", "NOTICE", "ATM", "UTM" };
    const char *command = type >= 0 && type <= 3 ? kCommands[type] : "PRIVMSG";
    Send(c, std::string(command) + " " + nick + " :" + text);
}

void ChatClient_SetKeys(ChatHandle c, const char *channel, const char *nick, s32 count, const char *const *keys,
    const char *const *values)
{
    if (c == nullptr || channel == nullptr || count < 0 || (count > 0 && (keys == nullptr || values == nullptr))) {
        return;
    }
    std::string text = nick == nullptr || nick[0] == '\0' ? std::string("SETCHANKEY ") + channel + " :"
                                                          : std::string("SETCKEY ") + channel + " " + nick + " :";
    for (s32 i = 0; i < count; i++) {
        text += std::string("\\") + keys[i] + "\\" + values[i];
    }
    Send(c, text);
}

void ChatClient_GetKeys(ChatHandle c, const char *channel, const char *nick, s32 count, const char *const *keys,
    ChatKeysHandler done, void *argument)
{
    if (c == nullptr || channel == nullptr || count < 0 || (count > 0 && keys == nullptr)) {
        return;
    }
    Pending &p = Queue(c, PENDING_KEYS, channel, argument);
    p.keys = done;
    p.cookie = c->nextCookie++;
    const std::string cookie = std::to_string(p.cookie);
    std::string text = nick == nullptr || nick[0] == '\0'
        ? std::string("GETCHANKEY ") + channel + " " + cookie + " 0 :"
        : std::string("GETCKEY ") + channel + " " + nick + " " + cookie + " 0 :";
    for (s32 i = 0; i < count; i++) {
        text += std::string("\\") + keys[i];
    }
    Send(c, text);
}

void ChatClient_ListChannels(ChatHandle c, const char *pattern, ChatChannelEntryHandler, ChatChannelListHandler done,
    void *argument)
{
    if (c == nullptr || pattern == nullptr) {
        return;
    }
    Queue(c, PENDING_LIST, "", argument).list = done;
    Send(c, std::string("LIST ") + pattern);
}

void ChatClient_SetChannelMode(ChatHandle c, const char *channel, const ChatChannelMode *mode)
{
    if (c == nullptr || channel == nullptr || mode == nullptr) {
        return;
    }
    char text[64];
    ChatClient_FormatMode(mode, text, sizeof text);
    Send(c, std::string("MODE ") + channel + " " + text);
}

void ChatClient_GetChannelMode(ChatHandle c, const char *channel, ChatModeHandler done, void *argument)
{
    if (c == nullptr || channel == nullptr) {
        return;
    }
    Queue(c, PENDING_MODE, channel, argument).mode = done;
    Send(c, std::string("MODE ") + channel);
}

void ChatClient_FormatMode(const ChatChannelMode *mode, char *text, u32 capacity)
{
    if (text == nullptr || capacity == 0) {
        return;
    }
    const s32 flags[] = { mode->inviteOnly, mode->isPrivate, mode->secret, mode->moderated,
        mode->noExternalMessages, mode->onlyOpsChangeTopic, mode->limit > 0 ? 1 : 0, mode->opsObeyChannelLimit };
    static const char kLetters[] = "ipsmntle";
    char out[40];
    u32 at = 0;
    for (u32 i = 0; i < 8; i++) {
        out[at++] = flags[i] != 0 ? '+' : '-';
        out[at++] = kLetters[i];
    }
    out[at] = '\0';
    if (mode->limit > 0) {
        std::snprintf(text, capacity, "%s %d", out, static_cast<int>(mode->limit));
    } else {
        std::snprintf(text, capacity, "%s", out);
    }
}

void ChatClient_ParseMode(const char *flags, const char *limit, ChatChannelMode *mode)
{
    bool on = true;
    for (const char *p = flags != nullptr ? flags : ""; *p != '\0'; p++) {
        s32 value = on ? 1 : 0;
        switch (*p) {
        case '+': on = true; break;
        case '-': on = false; break;
        case 'i': mode->inviteOnly = value; break;
        case 'p': mode->isPrivate = value; break;
        case 's': mode->secret = value; break;
        case 'm': mode->moderated = value; break;
        case 'n': mode->noExternalMessages = value; break;
        case 't': mode->onlyOpsChangeTopic = value; break;
        case 'e': mode->opsObeyChannelLimit = value; break;
        case 'l': mode->limit = on && limit != nullptr ? static_cast<s32>(std::strtol(limit, nullptr, 10)) : 0; break;
        default: break;
        }
    }
    if (mode->limit < 0) {
        mode->limit = 0;
    }
}
