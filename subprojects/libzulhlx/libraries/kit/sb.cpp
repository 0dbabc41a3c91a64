#include "kit/sb.h"

#include "kit/kit_line.h"
#include "kit/qr2.h"
#include "soc/soc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr u32 kLineLimit = 2048;
constexpr u32 kKeysPerServer = 64;
constexpr u32 kValueLimit = 255;
constexpr s32 kMessageLimit = 1024;

std::vector<std::string> Split(const std::string &line)
{
    std::vector<std::string> fields;
    size_t at = 0;
    for (;;) {
        size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) {
            return fields;
        }
        at = tab + 1;
    }
}

// Dotted quad only; false for anything else.
bool ParseIp(const std::string &text, u32 *ip)
{
    if (text.empty() || text.size() > 15) {
        return false;
    }
    return SOC_InetAtoN(text.c_str(), ip) != 0;
}

bool ParsePort(const std::string &text, u16 *port)
{
    if (text.empty() || text.size() > 5) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > 65535) {
        return false;
    }
    *port = static_cast<u16>(v);
    return true;
}

std::string Clean(const char *text, size_t limit)
{
    std::string out = text != nullptr ? std::string(text).substr(0, limit) : std::string();
    for (char &c : out) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return out;
}

} // namespace

struct SBServerData {
    u32 publicIp = 0;
    u16 publicPort = 0;
    u32 privateIp = 0;
    u16 privatePort = 0;
    std::vector<std::pair<std::string, std::string>> keys;
};

struct ServerBrowserData {
    std::string game;
    SBCallback callback = nullptr;
    void *instance = nullptr;
    KitLine line;
    bool open = false;
    SBState state = SB_DISCONNECTED;
    bool disconnectOnComplete = false;
    s32 limit = 0;
    s32 received = 0;
    u32 myIp = 0;
    std::vector<SBServer> servers;
};

namespace {

SBError OpenLine(ServerBrowser b)
{
    if (b->open && !b->line.failed) {
        return SB_NO_ERROR;
    }
    KitLine_Close(&b->line);
    b->open = false;
    u32 ip = 0;
    const char *host = qr2GetMasterHost();
    if (SOC_InetAtoN(host, &ip) == 0) {
        SocHostEntry *entry = SOC_GetHostByName(host);
        if (entry == nullptr || entry->addresses == nullptr || entry->addresses[0] == nullptr) {
            return SB_DNS_ERROR;
        }
    }
    if (!KitLine_Open(&b->line, host, qr2GetMasterPort())) {
        return SB_SOCKET_ERROR;
    }
    b->open = true;
    return SB_NO_ERROR;
}

void Notify(ServerBrowser b, SBCallbackReason reason, SBServer server)
{
    if (b->callback != nullptr) {
        b->callback(b, reason, server, b->instance);
    }
}

void EndUpdate(ServerBrowser b, SBCallbackReason reason)
{
    b->state = b->line.failed ? SB_DISCONNECTED : SB_CONNECTED;
    if (b->disconnectOnComplete || b->line.failed) {
        KitLine_Close(&b->line);
        b->open = false;
        b->state = SB_DISCONNECTED;
    }
    Notify(b, reason, nullptr);
}

void TakeServer(ServerBrowser b, const std::vector<std::string> &f)
{
    if (b->received >= b->limit || f.size() < 5) {
        return;
    }
    auto *s = new (std::nothrow) SBServerData;
    if (s == nullptr) {
        return;
    }
    if (!ParseIp(f[1], &s->publicIp) || !ParsePort(f[2], &s->publicPort) ||
        (!f[3].empty() && !ParseIp(f[3], &s->privateIp)) || (!f[4].empty() && !ParsePort(f[4], &s->privatePort))) {
        delete s;
        return;
    }
    for (size_t i = 5; i + 1 < f.size() && s->keys.size() < kKeysPerServer; i += 2) {
        if (!f[i].empty()) {
            s->keys.emplace_back(f[i].substr(0, kValueLimit), f[i + 1].substr(0, kValueLimit));
        }
    }
    b->received++;
    b->servers.push_back(s);
    Notify(b, SB_SERVER_ADDED, s);
}

void TakeLine(ServerBrowser b, const std::string &line)
{
    const std::vector<std::string> f = Split(line);
    if (f[0] == "me" && f.size() >= 2) {
        u32 ip = 0;
        if (ParseIp(f[1], &ip)) {
            b->myIp = ip;
        }
    } else if (b->state != SB_LISTING) {
        return;
    } else if (f[0] == "server") {
        TakeServer(b, f);
    } else if (f[0] == "end") {
        EndUpdate(b, SB_UPDATE_COMPLETE);
    } else if (f[0] == "error") {
        EndUpdate(b, SB_QUERY_ERROR);
    }
}

std::string Hex(const u8 *data, s32 length)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (s32 i = 0; i < length; i++) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

} // namespace

ServerBrowser ServerBrowserNew(const char *queryForGame, const char *, const char *, s32, s32, s32, s32,
    SBCallback callback, void *instance)
{
    auto *b = new (std::nothrow) ServerBrowserData;
    if (b == nullptr) {
        return nullptr;
    }
    b->game = Clean(queryForGame, 64);
    b->callback = callback;
    b->instance = instance;
    return b;
}

void ServerBrowserFree(ServerBrowser b)
{
    if (b == nullptr) {
        return;
    }
    ServerBrowserClear(b);
    KitLine_Close(&b->line);
    delete b;
}

SBError ServerBrowserThink(ServerBrowser b)
{
    if (b == nullptr || !b->open) {
        return SB_NO_ERROR;
    }
    const bool alive = KitLine_Pump(&b->line, kLineLimit);
    std::string text;
    // Lines that arrived before a close still count; a too-long one fails.
    while (b->open && KitLine_Take(&b->line, &text, kLineLimit)) {
        TakeLine(b, text);
    }
    if (b->open && (!alive || b->line.failed)) {
        b->line.failed = true;
        if (b->state == SB_LISTING) {
            EndUpdate(b, SB_QUERY_ERROR);
            return SB_CONNECT_ERROR;
        }
        KitLine_Close(&b->line);
        b->open = false;
        b->state = SB_DISCONNECTED;
    }
    return SB_NO_ERROR;
}

SBState ServerBrowserState(ServerBrowser b)
{
    return b != nullptr ? b->state : SB_DISCONNECTED;
}

void ServerBrowserClear(ServerBrowser b)
{
    if (b == nullptr) {
        return;
    }
    for (SBServer s : b->servers) {
        delete s;
    }
    b->servers.clear();
}

SBError ServerBrowserLimitUpdate(ServerBrowser b, s32, s32 disconnectOnComplete, const u8 *keys, s32 keyCount,
    const char *filter, s32 limit)
{
    if (b == nullptr || keyCount < 0 || (keys == nullptr && keyCount > 0)) {
        return SB_DATA_ERROR;
    }
    if (b->state == SB_LISTING) {
        // A new update replaces a running one: its late lines must not mix in.
        KitLine_Close(&b->line);
        b->open = false;
    }
    if (SBError e = OpenLine(b)) {
        b->state = SB_DISCONNECTED;
        return e;
    }
    std::string names;
    for (s32 i = 0; i < keyCount; i++) {
        const char *name = qr2GetKeyName(keys[i]);
        if (name == nullptr) {
            continue;
        }
        std::string next = names.empty() ? std::string(name) : names + "," + name;
        if (next.size() > SB_KEY_LIST_LIMIT) {
            break;
        }
        names = next;
    }
    b->limit = limit > 0 ? limit : 0;
    b->received = 0;
    b->disconnectOnComplete = disconnectOnComplete != 0;
    b->state = SB_LISTING;
    KitLine_Send(&b->line, "list\t" + b->game + "\t" + std::to_string(b->limit) + "\t" + Clean(names.c_str(), 254) +
        "\t" + Clean(filter, SB_FILTER_LIMIT));
    return SB_NO_ERROR;
}

s32 ServerBrowserCount(ServerBrowser b)
{
    return b != nullptr ? static_cast<s32>(b->servers.size()) : 0;
}

SBServer ServerBrowserGetServer(ServerBrowser b, s32 index)
{
    if (b == nullptr || index < 0 || index >= static_cast<s32>(b->servers.size())) {
        return nullptr;
    }
    return b->servers[static_cast<size_t>(index)];
}

void ServerBrowserRemoveServer(ServerBrowser b, SBServer server)
{
    if (b == nullptr) {
        return;
    }
    auto it = std::find(b->servers.begin(), b->servers.end(), server);
    if (it != b->servers.end()) {
        delete *it;
        b->servers.erase(it);
    }
}

void ServerBrowserSort(ServerBrowser b, s32 ascending, const char *key, SBCompareMode mode)
{
    if (b == nullptr || key == nullptr) {
        return;
    }
    // Compares x with y: below 0, 0 or above 0.
    auto compare = [&](SBServer x, SBServer y) {
        if (mode == SB_COMPARE_INT) {
            const s32 a = SBServerGetIntValue(x, key, 0);
            const s32 b = SBServerGetIntValue(y, key, 0);
            return a < b ? -1 : a > b ? 1 : 0;
        }
        return std::strcmp(SBServerGetStringValue(x, key, ""), SBServerGetStringValue(y, key, ""));
    };
    std::stable_sort(b->servers.begin(), b->servers.end(), [&](SBServer x, SBServer y) {
        return ascending != 0 ? compare(x, y) < 0 : compare(x, y) > 0;
    });
}

u32 ServerBrowserGetMyPublicIPAddr(ServerBrowser b)
{
    return b != nullptr ? b->myIp : 0;
}

SBError ServerBrowserSendMessageToServer(ServerBrowser b, const char *ip, u16 port, const u8 *data, s32 length)
{
    u32 address = 0;
    if (b == nullptr || ip == nullptr || data == nullptr || length <= 0 || length > kMessageLimit ||
        !ParseIp(ip, &address)) {
        return SB_DATA_ERROR;
    }
    if (SBError e = OpenLine(b)) {
        return e;
    }
    if (b->state == SB_DISCONNECTED) {
        b->state = SB_CONNECTED;
    }
    KitLine_Send(&b->line, std::string("msg\t") + ip + "\t" + std::to_string(port) + "\t" + Hex(data, length));
    return SB_NO_ERROR;
}

SBError ServerBrowserSendNatNegotiateCookieToServer(ServerBrowser b, const char *ip, u16 port, s32 cookie)
{
    u32 address = 0;
    if (b == nullptr || ip == nullptr || !ParseIp(ip, &address)) {
        return SB_DATA_ERROR;
    }
    if (SBError e = OpenLine(b)) {
        return e;
    }
    if (b->state == SB_DISCONNECTED) {
        b->state = SB_CONNECTED;
    }
    KitLine_Send(&b->line, std::string("cookie\t") + ip + "\t" + std::to_string(port) + "\t" +
        std::to_string(static_cast<u32>(cookie)));
    return SB_NO_ERROR;
}

const char *SBServerGetStringValue(SBServer s, const char *key, const char *fallback)
{
    if (s == nullptr || key == nullptr) {
        return fallback;
    }
    for (const auto &kv : s->keys) {
        if (kv.first == key) {
            return kv.second.c_str();
        }
    }
    return fallback;
}

s32 SBServerGetIntValue(SBServer s, const char *key, s32 fallback)
{
    const char *text = SBServerGetStringValue(s, key, nullptr);
    if (text == nullptr) {
        return fallback;
    }
    return static_cast<s32>(std::strtoll(text, nullptr, 10));
}

void SBServerSetIntValue(SBServer s, const char *key, s32 value)
{
    if (s == nullptr || key == nullptr) {
        return;
    }
    for (auto &kv : s->keys) {
        if (kv.first == key) {
            kv.second = std::to_string(value);
            return;
        }
    }
    s->keys.emplace_back(key, std::to_string(value));
}

u32 SBServerGetPublicInetAddress(SBServer s)
{
    return s != nullptr ? s->publicIp : 0;
}

u16 SBServerGetPublicQueryPort(SBServer s)
{
    return s != nullptr ? s->publicPort : 0;
}

u32 SBServerHasPrivateAddress(SBServer s)
{
    return s != nullptr && s->privateIp != 0 && s->privateIp != s->publicIp ? 1 : 0;
}

u32 SBServerGetPrivateInetAddress(SBServer s)
{
    return s != nullptr ? s->privateIp : 0;
}

u16 SBServerGetPrivateQueryPort(SBServer s)
{
    return s != nullptr ? s->privatePort : 0;
}
