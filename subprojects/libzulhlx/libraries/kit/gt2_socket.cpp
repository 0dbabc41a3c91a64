#include "gt2.h"

#include "os/os_tick.h"
#include "soc/soc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

enum ConnectionState : u8 {
    CONNECTING, // ours, waiting for the answer
    OFFERED,    // theirs, waiting for gt2Accept or gt2Reject
    CONNECTED,
    CLOSING,    // graceful close: the closed callback comes in the next step
    GONE,       // freed at the next step
};

enum DatagramKind : u8 {
    KIND_CONNECT = 1,
    KIND_ACCEPT = 2,
    KIND_REJECT = 3,
    KIND_CLOSE = 4,
};

constexpr u8 kMagic = 0xFE;
constexpr s32 kHeaderSize = 3;
constexpr s32 kDatagramLimit = kHeaderSize + GT2_MESSAGE_LIMIT;

u64 NowMs()
{
    return OS_TicksToMilliseconds(OS_GetTick());
}

} // namespace

struct GT2ConnectionRecord {
    GT2SocketRecord *socket = nullptr;
    ConnectionState state = CONNECTING;
    u32 ip = 0;   // network order
    u16 port = 0; // host order
    GT2ConnectionCallbacks callbacks {};
    void *data = nullptr;
    u8 message[GT2_MESSAGE_LIMIT] = {};
    s32 messageLength = 0;
    u64 startMs = 0;
    u64 sentMs = 0;
    u32 timeoutMs = 0;
};

struct GT2SocketRecord {
    s32 descriptor = 0;
    u16 port = 0;
    s32 recvSize = 0;
    s32 sendSize = 0;
    s32 error = 0;
    bool failed = false;
    GT2SocketErrorCallback callback = nullptr;
    GT2ConnectAttemptCallback listener = nullptr;
    s32 depth = 0;             // gt2Think calls on the stack
    bool closeRequested = false; // gt2CloseSocket from inside a callback
    std::vector<std::unique_ptr<GT2ConnectionRecord>> connections;
};

namespace {

// ":PORT" or "A.B.C.D:PORT"; false for anything else.
bool ParseAddress(const char *text, u32 *ip, u16 *port)
{
    const char *colon = text == nullptr ? nullptr : std::strrchr(text, ':');
    if (colon == nullptr || colon[1] == '\0' || colon - text > 15) {
        return false;
    }
    char *end = nullptr;
    const long value = std::strtol(colon + 1, &end, 10);
    if (*end != '\0' || value < 0 || value > 65535) {
        return false;
    }
    *port = static_cast<u16>(value);
    *ip = 0;
    if (colon == text) {
        return true;
    }
    char host[16] = {};
    std::memcpy(host, text, static_cast<size_t>(colon - text));
    return SOC_InetAtoN(host, ip) != 0;
}

u16 Swap(u16 v)
{
    return static_cast<u16>((v >> 8) | (v << 8));
}

void SendKind(GT2ConnectionRecord *c, DatagramKind kind, const u8 *message, s32 length)
{
    u8 datagram[kDatagramLimit];
    datagram[0] = kMagic;
    datagram[1] = kMagic;
    datagram[2] = kind;
    if (length > 0) {
        std::memcpy(datagram + kHeaderSize, message, static_cast<size_t>(length));
    }
    SocAddress to {};
    to.length = sizeof to;
    to.family = SOC_AF_INET;
    to.port = Swap(c->port);
    to.address = c->ip;
    // Lost datagrams are the peer's time-out to notice.
    SOC_SendTo(c->socket->descriptor, datagram, kHeaderSize + length, 0, &to);
}

GT2ConnectionRecord *FindByAddress(GT2SocketRecord *s, u32 ip, u16 port)
{
    for (auto &c : s->connections) {
        if (c->state != GONE && c->ip == ip && c->port == port) {
            return c.get();
        }
    }
    return nullptr;
}

// The record is kept until the next step so that callers up the stack may
// still pass it around.
void Close(GT2ConnectionRecord *c, GT2CloseReason reason)
{
    const ConnectionState was = c->state;
    c->state = GONE;
    if ((was == CONNECTED || was == CLOSING) && c->callbacks.closed != nullptr) {
        c->callbacks.closed(c, reason);
    }
}

void Connected(GT2ConnectionRecord *c, GT2Result result, const u8 *message, s32 length)
{
    c->state = result == GT2_SUCCESS ? CONNECTED : GONE;
    if (c->callbacks.connected != nullptr) {
        c->callbacks.connected(c, result, message, length);
    }
}

void Offer(GT2SocketRecord *s, u32 ip, u16 port, const u8 *message, s32 length)
{
    auto *c = new (std::nothrow) GT2ConnectionRecord;
    if (c == nullptr) {
        return;
    }
    c->socket = s;
    c->state = OFFERED;
    c->ip = ip;
    c->port = port;
    s->connections.emplace_back(c);
    if (s->listener == nullptr) {
        gt2Reject(c, nullptr, 0);
        return;
    }
    s->listener(s, c, ip, port, 0, message, length);
}

void Receive(GT2SocketRecord *s, const u8 *d, s32 n, const SocAddress &from)
{
    if (n < kHeaderSize || d[0] != kMagic || d[1] != kMagic) {
        return;
    }
    const u16 port = Swap(from.port);
    GT2ConnectionRecord *c = FindByAddress(s, from.address, port);
    const u8 *message = d + kHeaderSize;
    const s32 length = n - kHeaderSize;
    switch (d[2]) {
    case KIND_CONNECT:
        if (c == nullptr) {
            Offer(s, from.address, port, message, length);
        } else if (c->state == CONNECTED) {
            SendKind(c, KIND_ACCEPT, nullptr, 0); // our acceptance was lost
        }
        break;
    case KIND_ACCEPT:
        if (c != nullptr && c->state == CONNECTING) {
            Connected(c, GT2_SUCCESS, message, length);
        }
        break;
    case KIND_REJECT:
        if (c != nullptr && c->state == CONNECTING) {
            Connected(c, GT2_REJECTED, message, length);
        }
        break;
    case KIND_CLOSE:
        if (c != nullptr && (c->state == CONNECTED || c->state == CLOSING)) {
            Close(c, c->state == CLOSING ? GT2_LOCAL_CLOSE : GT2_REMOTE_CLOSE);
        } else if (c != nullptr && c->state == OFFERED) {
            c->state = GONE;
        }
        break;
    default:
        break;
    }
}

// Callbacks may open or close connections: walk by index over a list that
// only grows during the walk.
void StepConnections(GT2SocketRecord *s)
{
    const u64 now = NowMs();
    for (size_t i = 0; i < s->connections.size(); i++) {
        GT2ConnectionRecord *c = s->connections[i].get();
        if (c->state == CLOSING) {
            Close(c, GT2_LOCAL_CLOSE);
        } else if (c->state == CONNECTING && now - c->startMs > c->timeoutMs) {
            Connected(c, GT2_TIMED_OUT, nullptr, 0);
        } else if (c->state == CONNECTING && now - c->sentMs >= GT2_CONNECT_RESEND_MS) {
            c->sentMs = now;
            SendKind(c, KIND_CONNECT, c->message, c->messageLength);
        }
    }
}

void ThinkOnce(GT2SocketRecord *s);

void Sweep(GT2SocketRecord *s)
{
    std::erase_if(s->connections, [](const std::unique_ptr<GT2ConnectionRecord> &c) { return c->state == GONE; });
}

} // namespace

void gt2AddressToString(u32 ip, u16 port, char *text)
{
    if (ip == 0) {
        std::snprintf(text, 22, ":%d", port);
        return;
    }
    const u8 *b = reinterpret_cast<const u8 *>(&ip);
    std::snprintf(text, 22, "%u.%u.%u.%u:%d", b[0], b[1], b[2], b[3], port);
}

GT2Result gt2CreateSocket(GT2Socket *socket, const char *localAddress, s32 recvSize, s32 sendSize,
    GT2SocketErrorCallback callback)
{
    u32 ip = 0;
    u16 port = 0;
    if (socket == nullptr || !ParseAddress(localAddress, &ip, &port)) {
        return GT2_ADDRESS_ERROR;
    }
    *socket = nullptr;
    auto *s = new (std::nothrow) GT2SocketRecord;
    if (s == nullptr) {
        return GT2_OUT_OF_MEMORY;
    }
    s->descriptor = SOC_Socket(SOC_AF_INET, SOC_SOCK_DGRAM, 0);
    if (s->descriptor <= 0) {
        delete s;
        return GT2_NETWORK_ERROR;
    }
    SOC_Fcntl(s->descriptor, SOC_F_SETFL, SOC_O_NONBLOCK);
    SocAddress local {};
    local.length = sizeof local;
    local.family = SOC_AF_INET;
    local.port = Swap(port);
    local.address = ip;
    if (SOC_Bind(s->descriptor, &local) != 0) {
        SOC_Close(s->descriptor);
        delete s;
        return GT2_DUPLICATE_ADDRESS;
    }
    s->port = port;
    s->recvSize = recvSize;
    s->sendSize = sendSize;
    s->callback = callback;
    *socket = s;
    return GT2_SUCCESS;
}

void gt2Listen(GT2Socket s, GT2ConnectAttemptCallback callback)
{
    if (s != nullptr) {
        s->listener = callback;
    }
}

void gt2Think(GT2Socket s)
{
    if (s == nullptr || s->failed || s->closeRequested) {
        return;
    }
    if (s->depth == 0) {
        Sweep(s);
    }
    s->depth++;
    ThinkOnce(s);
    s->depth--;
    if (s->depth == 0 && s->closeRequested) {
        s->closeRequested = false;
        gt2CloseSocket(s);
    }
}

namespace {

void ThinkOnce(GT2SocketRecord *s)
{
    u8 datagram[1500];
    for (int i = 0; i < 16; i++) {
        SocAddress from {};
        const s32 n = SOC_RecvFrom(s->descriptor, datagram, sizeof datagram, SOC_MSG_DONTWAIT, &from);
        if (n == SOC_EWOULDBLOCK) {
            break;
        }
        if (n < 0) {
            s->failed = true;
            s->error = n;
            if (s->callback != nullptr) {
                s->callback(s);
            }
            return;
        }
        Receive(s, datagram, n > kDatagramLimit ? kDatagramLimit : n, from);
        if (s->closeRequested) {
            return;
        }
    }
    StepConnections(s);
}

} // namespace

GT2Result gt2Connect(GT2Socket s, GT2Connection *connection, const char *remoteAddress, const u8 *message,
    s32 length, s32 timeoutMs, const GT2ConnectionCallbacks *callbacks)
{
    u32 ip = 0;
    u16 port = 0;
    if (connection != nullptr) {
        *connection = nullptr;
    }
    if (s == nullptr || connection == nullptr || !ParseAddress(remoteAddress, &ip, &port) || ip == 0 || port == 0
        || length < 0 || length > GT2_MESSAGE_LIMIT || (length > 0 && message == nullptr)) {
        return GT2_ADDRESS_ERROR;
    }
    if (FindByAddress(s, ip, port) != nullptr) {
        return GT2_DUPLICATE_ADDRESS;
    }
    auto *c = new (std::nothrow) GT2ConnectionRecord;
    if (c == nullptr) {
        return GT2_OUT_OF_MEMORY;
    }
    c->socket = s;
    c->ip = ip;
    c->port = port;
    if (callbacks != nullptr) {
        c->callbacks = *callbacks;
    }
    if (length > 0) {
        std::memcpy(c->message, message, static_cast<size_t>(length));
    }
    c->messageLength = length;
    c->startMs = NowMs();
    c->sentMs = c->startMs;
    c->timeoutMs = timeoutMs > 0 ? static_cast<u32>(timeoutMs) : 0;
    s->connections.emplace_back(c);
    SendKind(c, KIND_CONNECT, c->message, c->messageLength);
    *connection = c;
    return GT2_SUCCESS;
}

u32 gt2Accept(GT2Connection c, const GT2ConnectionCallbacks *callbacks)
{
    if (c == nullptr || c->state != OFFERED) {
        return 0;
    }
    if (callbacks != nullptr) {
        c->callbacks = *callbacks;
    }
    c->state = CONNECTED;
    SendKind(c, KIND_ACCEPT, nullptr, 0);
    return 1;
}

void gt2Reject(GT2Connection c, const u8 *message, s32 length)
{
    if (c == nullptr || c->state != OFFERED) {
        return;
    }
    const s32 n = message == nullptr || length < 0 ? 0 : length > GT2_MESSAGE_LIMIT ? GT2_MESSAGE_LIMIT : length;
    SendKind(c, KIND_REJECT, message, n);
    c->state = GONE;
}

void gt2CloseConnection(GT2Connection c)
{
    if (c == nullptr) {
        return;
    }
    if (c->state == CONNECTED) {
        SendKind(c, KIND_CLOSE, nullptr, 0);
        c->state = CLOSING;
    } else if (c->state != CLOSING) {
        gt2CloseConnectionHard(c);
    }
}

void gt2CloseConnectionHard(GT2Connection c)
{
    if (c == nullptr || c->state == GONE) {
        return;
    }
    if (c->state == OFFERED) {
        gt2Reject(c, nullptr, 0);
        return;
    }
    if (c->state == CONNECTED || c->state == CONNECTING) {
        SendKind(c, KIND_CLOSE, nullptr, 0);
    }
    Close(c, GT2_LOCAL_CLOSE);
}

void gt2CloseAllConnections(GT2Socket s)
{
    if (s == nullptr) {
        return;
    }
    for (size_t i = 0; i < s->connections.size(); i++) {
        gt2CloseConnection(s->connections[i].get());
    }
}

void gt2CloseAllConnectionsHard(GT2Socket s)
{
    if (s == nullptr) {
        return;
    }
    for (size_t i = 0; i < s->connections.size(); i++) {
        gt2CloseConnectionHard(s->connections[i].get());
    }
}

void gt2CloseSocket(GT2Socket s)
{
    if (s == nullptr) {
        return;
    }
    if (s->depth > 0) {
        s->closeRequested = true;
        return;
    }
    SOC_Close(s->descriptor);
    delete s;
}

u16 gt2GetLocalPort(GT2Socket s)
{
    return s != nullptr ? s->port : 0;
}

s32 gt2GetSocketError(GT2Socket s)
{
    return s != nullptr ? s->error : 0;
}

u32 gt2CountConnections(GT2Socket s)
{
    u32 n = 0;
    if (s != nullptr) {
        for (auto &c : s->connections) {
            n += c->state != GONE ? 1 : 0;
        }
    }
    return n;
}

void gt2SetConnectionData(GT2Connection c, void *data)
{
    if (c != nullptr) {
        c->data = data;
    }
}

void *gt2GetConnectionData(GT2Connection c)
{
    return c != nullptr ? c->data : nullptr;
}

GT2Socket gt2GetConnectionSocket(GT2Connection c)
{
    return c != nullptr ? c->socket : nullptr;
}

u32 gt2GetRemoteIP(GT2Connection c)
{
    return c != nullptr ? c->ip : 0;
}

u16 gt2GetRemotePort(GT2Connection c)
{
    return c != nullptr ? c->port : 0;
}
