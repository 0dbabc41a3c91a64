/*
 * Runs reliable and unreliable connections over one non-blocking UDP socket, telling peers apart
 * by address and port. gt2Think drives it: it frees finished records, feeds waiting datagrams to
 * Receive's state machine, then walks the connections for time-outs, resends and keep-alives.
 * gt2Send puts reliable messages in the record's outgoing queue, which Pump, the resend step and
 * the acknowledgements share. Callbacks may call back into these functions, so a finished record
 * stays in the list as GONE until a later outermost step, and a socket closed inside a step is
 * freed when that step ends.
 */
#include "gt2.h"

#include "os/os_tick.h"
#include "soc/soc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <vector>

namespace {

// Our own connect starts as CONNECTING, a peer's attempt as OFFERED; either becomes CONNECTED or
// GONE. Nothing leaves GONE, so a second close finds nothing to do.
enum ConnectionState : u8 {
    CONNECTING, // ours, waiting for the answer
    OFFERED,    // theirs, waiting for gt2Accept or gt2Reject
    CONNECTED,
    CLOSING,    // graceful close: the closed callback comes in the next step
    GONE,       // freed at the next step
};

// These values go over the wire. Receive tests the range KIND_RELIABLE to KIND_KEEP_ALIVE for what
// needs an open connection, so those kinds must stay contiguous and apart from the handshake
// kinds.
enum DatagramKind : u8 {
    KIND_CONNECT = 1,
    KIND_ACCEPT = 2,
    KIND_REJECT = 3,
    KIND_CLOSE = 4,
    KIND_RELIABLE = 5,   // sequence (2), message
    KIND_ACK = 6,        // next sequence expected (2)
    KIND_UNRELIABLE = 7, // message
    KIND_PING = 8,       // sender's clock (4)
    KIND_PONG = 9,       // the ping's clock echoed (4)
    KIND_KEEP_ALIVE = 10,
};

constexpr u8 kMagic = 0xFE;
constexpr s32 kHeaderSize = 3;
constexpr s32 kSequenceSize = 2;
// 3 + 2 + 1,467 = 1,472 bytes: the size of SendFramed's stack buffer and the longest marked
// datagram that Receive takes.
constexpr s32 kDatagramLimit = kHeaderSize + kSequenceSize + GT2_DATA_LIMIT;
// Bookkeeping charged per queued reliable message against the send buffer.
constexpr s32 kQueuedOverhead = kHeaderSize + kSequenceSize;
constexpr s32 kDefaultBufferSize = 65535;
constexpr size_t kResendsPerStep = 16;
// Unacknowledged datagram bytes on the way: the handheld's stack queues only
// 2,048 bytes per datagram socket and drops the rest, so a larger burst
// costs a resend period each time.
constexpr s32 kWindowBytes = 2000;
// Above kDatagramLimit, so that unmarked datagrams of other services, which gt2SendRaw allows up
// to this size, fit the receive buffer.
constexpr s32 kReceiveLimit = 1500;

u64 (*sClock)() = nullptr;

// The timers subtract readings of this clock as unsigned values, so a clock installed for tests
// must not run backwards.
u64 NowMs()
{
    return sClock != nullptr ? sClock() : OS_TicksToMilliseconds(OS_GetTick());
}

// A reliable message's own copy, kept until acknowledged so that it can go out again. Sent entries
// stand before unsent ones in the queue: Pump keeps that order and StepConnected stops at the
// first unsent entry.
struct Outgoing {
    u16 sequence = 0;
    bool sent = false; // else waiting for room in the window
    u64 sentMs = 0;
    std::vector<u8> message;
};

} // namespace

// One peer's state. The socket's list owns it while users hold the bare pointer, which dies in the
// sweep of a later gt2Think or with the socket.
struct GT2ConnectionRecord {
    GT2SocketRecord *socket = nullptr;
    ConnectionState state = CONNECTING;
    u32 ip = 0;   // network order
    u16 port = 0; // host order
    GT2ConnectionCallbacks callbacks {};
    void *data = nullptr;
    // Copy of the connect message, because StepConnections repeats it after gt2Connect has
    // returned. It stays empty in an offered record.
    u8 message[GT2_MESSAGE_LIMIT] = {};
    s32 messageLength = 0;
    u64 startMs = 0;
    // When the connect datagram last went out; lastSentMs below covers every framed datagram and
    // times the keep-alive.
    u64 sentMs = 0;
    u32 timeoutMs = 0;
    // Reliable data: sent messages wait for their acknowledgement in order;
    // the receiver takes only the next sequence (the sender repeats the rest).
    std::deque<Outgoing> outgoing;
    // Sum of message length + 5 over the outgoing queue. It must change with each push and pop,
    // since the free space is worked out from it and not from the queue.
    s32 queuedBytes = 0;
    u16 nextSendSequence = 0;
    u16 nextReceiveSequence = 0;
    u64 lastReceivedMs = 0;
    u64 lastSentMs = 0;
};

struct GT2SocketRecord {
    s32 descriptor = 0;
    u16 port = 0;
    s32 recvSize = 0;
    s32 sendSize = 0;
    s32 error = 0;
    // Set by a failed receive; gt2Think then returns at once, which is why the error callback runs
    // a single time.
    bool failed = false;
    GT2SocketErrorCallback callback = nullptr;
    GT2ConnectAttemptCallback listener = nullptr;
    GT2UnrecognizedMessageCallback unrecognized = nullptr;
    s32 depth = 0;             // gt2Think calls on the stack
    bool closeRequested = false; // gt2CloseSocket from inside a callback
    // Held through unique_ptr so that record pointers stay good when a callback adds a connection
    // and the vector moves.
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
    // Without a host part ip stays 0: gt2CreateSocket binds every interface with it, gt2Connect
    // refuses it.
    if (colon == text) {
        return true;
    }
    char host[16] = {};
    std::memcpy(host, text, static_cast<size_t>(colon - text));
    return SOC_InetAtoN(host, ip) != 0;
}

// Turns a port from host to network order and back on the little-endian processor: port 80 is
// 0x0050 and becomes 0x5000.
u16 Swap(u16 v)
{
    return static_cast<u16>((v >> 8) | (v << 8));
}

void SendRaw(GT2SocketRecord *s, u32 ip, u16 port, const u8 *datagram, s32 length)
{
    SocAddress to {};
    to.length = sizeof to;
    to.family = SOC_AF_INET;
    to.port = Swap(port);
    to.address = ip;
    // Lost datagrams are the peer's time-out or resend to notice.
    SOC_SendTo(s->descriptor, datagram, length, 0, &to);
}

// A kind, an optional 2-byte little-endian value, then the message (at most
// GT2_DATA_LIMIT bytes; callers check).
void SendFramed(GT2ConnectionRecord *c, DatagramKind kind, const u16 *value, const u8 *message, s32 length)
{
    u8 datagram[kDatagramLimit];
    datagram[0] = kMagic;
    datagram[1] = kMagic;
    datagram[2] = kind;
    s32 at = kHeaderSize;
    if (value != nullptr) {
        datagram[at++] = static_cast<u8>(*value);
        datagram[at++] = static_cast<u8>(*value >> 8);
    }
    if (length > 0) {
        std::memcpy(datagram + at, message, static_cast<size_t>(length));
        at += length;
    }
    // Stamped for every kind, so a link that already carries traffic sends no extra keep-alives.
    c->lastSentMs = NowMs();
    SendRaw(c->socket, c->ip, c->port, datagram, at);
}

void SendKind(GT2ConnectionRecord *c, DatagramKind kind, const u8 *message, s32 length)
{
    SendFramed(c, kind, nullptr, message, length);
}

u16 Read16(const u8 *p)
{
    return static_cast<u16>(p[0] | (p[1] << 8));
}

u32 Read32(const u8 *p)
{
    // The top byte is widened to unsigned first; as an int, a byte of 0x80 or more shifted by 24
    // would reach the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<u32>(p[3]) << 24);
}

void Write32(u8 *p, u32 v)
{
    for (int i = 0; i < 4; i++) {
        p[i] = static_cast<u8>(v >> (8 * i));
    }
}

GT2ConnectionRecord *FindByAddress(GT2SocketRecord *s, u32 ip, u16 port)
{
    for (auto &c : s->connections) {
        // GONE records are passed over, so a host can connect again before the sweep has freed its
        // old record.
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
    // The state changes before the callback runs: a close from inside it finds GONE and returns,
    // and a new gt2Connect to the same host is already allowed.
    c->state = GONE;
    c->outgoing.clear();
    c->queuedBytes = 0;
    // A record that was still CONNECTING gets no closed callback, since its owner was never told
    // of a connection.
    if ((was == CONNECTED || was == CLOSING) && c->callbacks.closed != nullptr) {
        c->callbacks.closed(c, reason);
    }
}

// Ends our own connect, whether accepted, rejected or timed out. The state is set before the
// callback so that it can call gt2Send at once, and the silence timer starts from here.
void Connected(GT2ConnectionRecord *c, GT2Result result, const u8 *message, s32 length)
{
    c->state = result == GT2_SUCCESS ? CONNECTED : GONE;
    c->lastReceivedMs = NowMs();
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
    // The list owns the record from here on. The listener may answer now or keep the pointer for
    // later, but the message lies in ThinkOnce's buffer and must be copied if it is needed after
    // the callback.
    s->connections.emplace_back(c);
    if (s->listener == nullptr) {
        gt2Reject(c, nullptr, 0);
        return;
    }
    s->listener(s, c, ip, port, 0, message, length);
}

// Sequences compare modulo 2^16: a is after b when less than half the
// space ahead.
bool After(u16 a, u16 b)
{
    // Works across the wrap: a = 2, b = 65535 gives d = 3, so 2 is after 65535; the other way
    // round d = 65533 and the answer is false.
    const u16 d = static_cast<u16>(a - b);
    return d != 0 && d < 0x8000;
}

void SendReliable(GT2ConnectionRecord *c, Outgoing &o, u64 now)
{
    o.sent = true;
    o.sentMs = now;
    SendFramed(c, KIND_RELIABLE, &o.sequence, o.message.data(), static_cast<s32>(o.message.size()));
}

// Sends waiting messages in order while the window has room (one always
// goes when nothing is on the way).
void Pump(GT2ConnectionRecord *c, u64 now)
{
    s32 inFlight = 0;
    for (Outgoing &o : c->outgoing) {
        const s32 size = static_cast<s32>(o.message.size()) + kQueuedOverhead;
        if (!o.sent) {
            // With 1,467-byte messages (1,472 framed) the second would make 2,944 and waits for
            // the first's acknowledgement. Of 100-byte messages (105 framed) 19 go out together,
            // 1,995 bytes. Returning here, not skipping ahead, keeps the sending order.
            if (inFlight > 0 && inFlight + size > kWindowBytes) {
                return;
            }
            SendReliable(c, o, now);
        }
        inFlight += size;
    }
}

void Acknowledged(GT2ConnectionRecord *c, u16 next)
{
    // An acknowledgement covers everything before next: with 5, 6 and 7 on the way, 7 drops 5 and
    // 6 and keeps 7. A late one carrying 5 drops nothing, and a lost one is made good by the next.
    while (!c->outgoing.empty() && c->outgoing.front().sent && After(next, c->outgoing.front().sequence)) {
        c->queuedBytes -= static_cast<s32>(c->outgoing.front().message.size()) + kQueuedOverhead;
        c->outgoing.pop_front();
    }
    Pump(c, NowMs());
}

// Data on a connection: reliable messages are delivered once and in order,
// unreliable ones as they come. Short datagrams are dropped.
void ReceiveData(GT2ConnectionRecord *c, u8 kind, const u8 *body, s32 length)
{
    c->lastReceivedMs = NowMs();
    switch (kind) {
    case KIND_RELIABLE: {
        if (length < kSequenceSize) {
            return;
        }
        const u16 sequence = Read16(body);
        if (sequence == c->nextReceiveSequence) {
            // Counted and acknowledged before the callback, so that a gt2Think or a close from
            // inside it finds the sequence already taken and the answer already sent.
            c->nextReceiveSequence++;
            const u16 next = c->nextReceiveSequence;
            SendFramed(c, KIND_ACK, &next, nullptr, 0);
            // An empty reliable message uses up a sequence and is acknowledged, but no callback
            // reports it.
            if (length > kSequenceSize && c->callbacks.received != nullptr) {
                c->callbacks.received(c, body + kSequenceSize, length - kSequenceSize, 1);
            }
        } else {
            // A repeat or a message from ahead is not delivered, yet it is answered: when 8 is
            // expected and 9 arrives, the answer is 8. Without an answer to repeats, a lost
            // acknowledgement would keep the sender resending.
            const u16 next = c->nextReceiveSequence;
            SendFramed(c, KIND_ACK, &next, nullptr, 0);
        }
        break;
    }
    case KIND_ACK:
        // Numbers beyond what was queued are ignored: with nextSendSequence 7, an acknowledgement
        // of 7 is taken and one of 8 is not.
        if (length >= kSequenceSize && !After(Read16(body), c->nextSendSequence)) {
            Acknowledged(c, Read16(body));
        }
        break;
    case KIND_UNRELIABLE:
        if (length > 0 && c->callbacks.received != nullptr) {
            c->callbacks.received(c, body, length, 0);
        }
        break;
    case KIND_PING:
        if (length >= 4) {
            SendKind(c, KIND_PONG, body, 4);
        }
        break;
    case KIND_PONG:
        if (length >= 4 && c->callbacks.ping != nullptr) {
            const u32 sent = Read32(body);
            const u32 now = static_cast<u32>(NowMs());
            // Unsigned 32-bit subtraction survives the wrap of the stamp: sent 0xFFFFFFF0, now
            // 0x10 gives 32 ms.
            const u32 latency = now - sent;
            // A stamp ahead of our clock, such as 100 at time 95, wraps to a huge value and is
            // reported as 0.
            c->callbacks.ping(c, latency > 0x7FFFFFFF ? 0 : static_cast<s32>(latency));
        }
        break;
    default: // keep-alive: the time stamp above is all
        break;
    }
}

void Receive(GT2SocketRecord *s, const u8 *d, s32 n, const SocAddress &from)
{
    const u16 port = Swap(from.port);
    if (n < 2 || d[0] != kMagic || d[1] != kMagic) {
        if (n > 0 && s->unrecognized != nullptr) {
            s->unrecognized(s, from.address, port, d, n);
        }
        return;
    }
    if (n < kHeaderSize || n > kDatagramLimit) {
        return; // no peer of ours sends these
    }
    GT2ConnectionRecord *c = FindByAddress(s, from.address, port);
    const u8 *message = d + kHeaderSize;
    const s32 length = n - kHeaderSize;
    // Data that arrives before our side is CONNECTED is dropped; a reliable message comes again
    // with the peer's resend.
    if (d[2] >= KIND_RELIABLE && d[2] <= KIND_KEEP_ALIVE) {
        if (c != nullptr && c->state == CONNECTED) {
            ReceiveData(c, d[2], message, length);
        }
        return;
    }
    const s32 shortLength = length > GT2_MESSAGE_LIMIT ? GT2_MESSAGE_LIMIT : length;
    switch (d[2]) {
    case KIND_CONNECT:
        // A connect repeated while the first is still OFFERED matches neither case, so the
        // listener hears of an attempt once.
        if (c == nullptr) {
            Offer(s, from.address, port, message, shortLength);
        } else if (c->state == CONNECTED) {
            SendKind(c, KIND_ACCEPT, nullptr, 0); // our acceptance was lost
        }
        break;
    case KIND_ACCEPT:
        if (c != nullptr && c->state == CONNECTING) {
            Connected(c, GT2_SUCCESS, message, shortLength);
        }
        break;
    case KIND_REJECT:
        if (c != nullptr && c->state == CONNECTING) {
            Connected(c, GT2_REJECTED, message, shortLength);
        }
        break;
    case KIND_CLOSE:
        if (c != nullptr && (c->state == CONNECTED || c->state == CLOSING)) {
            // If we had already begun to close, the reason stays the local close even when the
            // peer's close arrives first.
            Close(c, c->state == CLOSING ? GT2_LOCAL_CLOSE : GT2_REMOTE_CLOSE);
        } else if (c != nullptr && c->state == OFFERED) {
            // The peer gave up before an answer; a later gt2Accept on this record returns 0.
            c->state = GONE;
        }
        break;
    default:
        break;
    }
}

// A silent peer is gone; unanswered reliable messages go again, and an idle
// link says it is alive so that the other side does not give up on it.
void StepConnected(GT2ConnectionRecord *c, u64 now)
{
    if (now - c->lastReceivedMs > GT2_SILENCE_MS) {
        Close(c, GT2_COMMUNICATION_ERROR);
        return;
    }
    size_t resent = 0;
    for (Outgoing &o : c->outgoing) {
        // Oldest first and at most 16 a step. Entries past the limit keep their old sentMs and are
        // still due in the next step.
        if (!o.sent || resent == kResendsPerStep) {
            break;
        }
        if (now - o.sentMs >= GT2_RESEND_MS) {
            SendReliable(c, o, now);
            resent++;
        }
    }
    Pump(c, now);
    // One keep-alive per idle second against a 15-second silence limit lets several in a row get
    // lost without ending the link.
    if (now - c->lastSentMs >= GT2_KEEP_ALIVE_MS) {
        SendKind(c, KIND_KEEP_ALIVE, nullptr, 0);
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
        } else if (c->state == CONNECTED) {
            StepConnected(c, now);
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
    // gt2Think reads until the socket is empty, so a receive must return instead of waiting.
    SOC_Fcntl(s->descriptor, SOC_F_SETFL, SOC_O_NONBLOCK);
    SocAddress local {};
    local.length = sizeof local;
    local.family = SOC_AF_INET;
    local.port = Swap(port);
    local.address = ip;
    // Any bind failure is reported as a duplicate address.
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
    // Swept in an outermost step alone: in a gt2Think called from a callback, the outer step may
    // still hold pointers to GONE records.
    if (s->depth == 0) {
        Sweep(s);
    }
    s->depth++;
    ThinkOnce(s);
    s->depth--;
    // The close asked for in a callback happens here, once no step uses the socket any more; the
    // caller's pointer is dead afterwards.
    if (s->depth == 0 && s->closeRequested) {
        s->closeRequested = false;
        gt2CloseSocket(s);
    }
}

namespace {

void ThinkOnce(GT2SocketRecord *s)
{
    u8 datagram[kReceiveLimit];
    // At most 64 datagrams a step, so that steady traffic cannot keep the step from reaching the
    // timers in StepConnections.
    for (int i = 0; i < 64; i++) {
        SocAddress from {};
        const s32 n = SOC_RecvFrom(s->descriptor, datagram, sizeof datagram, SOC_MSG_DONTWAIT, &from);
        if (n == SOC_EWOULDBLOCK) {
            break;
        }
        if (n < 0) {
            // Marked failed before the callback, which may close the socket: gt2CloseSocket then
            // waits for gt2Think to unwind.
            s->failed = true;
            s->error = n;
            if (s->callback != nullptr) {
                s->callback(s);
            }
            return;
        }
        Receive(s, datagram, n > static_cast<s32>(sizeof datagram) ? static_cast<s32>(sizeof datagram) : n, from);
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
    // Zero or less ends the connect at the first step after the clock has moved on. With 1,000,
    // the connect is repeated about every 200 ms until more than 1,000 ms have passed.
    c->timeoutMs = timeoutMs > 0 ? static_cast<u32>(timeoutMs) : 0;
    s->connections.emplace_back(c);
    SendKind(c, KIND_CONNECT, c->message, c->messageLength);
    *connection = c;
    return GT2_SUCCESS;
}

// Answers an offered attempt. The connected callback is not called on this side; the return value
// tells instead. If the acceptance gets lost, Receive sends it again when the peer repeats its
// connect.
u32 gt2Accept(GT2Connection c, const GT2ConnectionCallbacks *callbacks)
{
    if (c == nullptr || c->state != OFFERED) {
        return 0;
    }
    if (callbacks != nullptr) {
        c->callbacks = *callbacks;
    }
    c->state = CONNECTED;
    c->lastReceivedMs = NowMs();
    SendKind(c, KIND_ACCEPT, nullptr, 0);
    return 1;
}

// Sent once and not repeated. If it is lost, the peer's next connect finds no live record and
// reaches the listener as a new attempt. A message over 256 bytes is cut.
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
    // The peer is told at once and the CLOSING state stops further sends. Reliable messages still
    // queued are not waited for; Close drops them in the next step.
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

// Runs no callback itself: connected ones turn CLOSING and report in the next step, while
// connecting and offered ones end without a closed callback.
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
    // The size is read anew each round, so a connection that a closed callback opens is closed by
    // this walk as well.
    for (size_t i = 0; i < s->connections.size(); i++) {
        gt2CloseConnectionHard(s->connections[i].get());
    }
}

// Peers get no close datagram and notice by silence; to tell them, close the connections first.
// Inside a step the call just leaves a request for gt2Think.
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

// Connections in a graceful close count too, until the step that ends them.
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

void gt2SetUnrecognizedMessageCallback(GT2Socket s, GT2UnrecognizedMessageCallback callback)
{
    if (s != nullptr) {
        s->unrecognized = callback;
    }
}

// Success means handed to the stack, not delivered. Data beginning with 0xFE 0xFE would be taken
// for a transport datagram by a receiver that runs this code.
GT2Result gt2SendRaw(GT2Socket s, u32 ip, u16 port, const u8 *data, s32 length)
{
    if (s == nullptr || ip == 0 || port == 0 || data == nullptr || length <= 0 || length > kReceiveLimit) {
        return GT2_ADDRESS_ERROR;
    }
    SendRaw(s, ip, port, data, length);
    return GT2_SUCCESS;
}

GT2Result gt2Send(GT2Connection c, const u8 *data, s32 length, u32 reliable)
{
    if (c == nullptr || c->state != CONNECTED) {
        return GT2_NETWORK_ERROR;
    }
    if (length < 0 || length > GT2_DATA_LIMIT || (length > 0 && data == nullptr)) {
        return GT2_ADDRESS_ERROR;
    }
    // An empty unreliable message succeeds without sending anything, as the receiver would drop
    // it.
    if (reliable == 0) {
        if (length > 0) {
            SendKind(c, KIND_UNRELIABLE, data, length);
        }
        return GT2_SUCCESS;
    }
    // With the default 65,535 bytes, 44 messages of 1,467 fit (44 x 1,472 = 64,768) and the 45th
    // is refused until an acknowledgement frees room.
    if (length + kQueuedOverhead > gt2GetOutgoingBufferFreeSpace(c)) {
        return GT2_OUT_OF_MEMORY;
    }
    Outgoing o;
    o.sequence = c->nextSendSequence++;
    o.message.assign(data, data + length);
    c->queuedBytes += length + kQueuedOverhead;
    c->outgoing.push_back(std::move(o));
    // Goes out now if the window has room, else when an acknowledgement or a step pumps the queue;
    // success therefore means queued.
    Pump(c, NowMs());
    return GT2_SUCCESS;
}

s32 gt2GetOutgoingBufferFreeSpace(GT2Connection c)
{
    if (c == nullptr || c->state != CONNECTED) {
        return 0;
    }
    const s32 size = c->socket->sendSize > 0 ? c->socket->sendSize : kDefaultBufferSize;
    return size > c->queuedBytes ? size - c->queuedBytes : 0;
}

s32 gt2GetOutgoingBufferSize(GT2Connection c)
{
    if (c == nullptr) {
        return 0;
    }
    return c->socket->sendSize > 0 ? c->socket->sendSize : kDefaultBufferSize;
}

// The stamp travels to the peer and back, so no record of open pings is kept. A lost ping or
// answer brings no callback.
void gt2Ping(GT2Connection c)
{
    if (c == nullptr || c->state != CONNECTED) {
        return;
    }
    u8 stamp[4];
    Write32(stamp, static_cast<u32>(NowMs()));
    SendKind(c, KIND_PING, stamp, 4);
}

// OFFERED shows as connecting and GONE as closed, so a pointer kept after its closed callback
// reads GT2_CLOSED until the sweep frees it.
GT2ConnectionState gt2GetConnectionState(GT2Connection c)
{
    if (c == nullptr) {
        return GT2_CLOSED;
    }
    switch (c->state) {
    case CONNECTING:
    case OFFERED:
        return GT2_CONNECTING;
    case CONNECTED:
        return GT2_CONNECTED;
    case CLOSING:
        return GT2_CLOSING;
    default:
        return GT2_CLOSED;
    }
}

// Open connections hold times from the clock used before, so switch it while none exist.
void gt2SetClockForTests(u64 (*clock)())
{
    sClock = clock;
}
