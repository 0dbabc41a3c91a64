/*
 * Drives each negotiation as a record that moves from init through acknowledgement and pinging to
 * finished. NNThink advances the records by time, NNProcessData by received datagrams, and both
 * report through the record's callbacks. Since a callback may start or cancel negotiations,
 * records are only marked dead while sDepth is above zero, and Sweep frees them once the outermost
 * call is done.
 */
#include "kit/natneg.h"

#include "kit/qr2.h"
#include "os/os_tick.h"
#include "soc/soc.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr s32 kHeaderSize = 13; // magic 6, version, kind, cookie 4, side
// Status 1, address 4 and port 2 follow the header, 20 bytes in all. Send uses this as its buffer
// size, so its extra data may be at most 7 bytes.
constexpr s32 kPartnerSize = kHeaderSize + 7;
constexpr s32 kPingSize = kHeaderSize + 1;

struct Negotiation {
    GT2Socket socket = nullptr;
    s32 cookie = 0;
    u8 side = 0;
    NegotiateState state = NN_STATE_INIT_SENT;
    NegotiateProgressCallback progress = nullptr;
    NegotiateCompletedCallback completed = nullptr;
    void *userData = nullptr;
    // Network order, with the port below in host order, as in NNPeerAddress; arriving datagrams
    // are compared with both unconverted.
    u32 serviceIp = 0;
    u16 servicePort = 0;
    NNPeerAddress peer {};
    u32 initTries = 0;
    u64 sentMs = 0;  // the last init or ping
    u64 phaseMs = 0; // start of the current wait
    // Sent along in each ping, so the peer learns that its own pings arrive.
    bool heardPeer = false;
    bool dead = false;
};

bool sServerSet = false;
std::string sServerHost;
u16 sServerPort = NN_DEFAULT_PORT;
u64 (*sClock)() = nullptr;
// Held by pointer so that a Negotiation reference stays valid when a callback adds a record and
// the vector moves its elements.
std::vector<std::unique_ptr<Negotiation>> sList;
s32 sDepth = 0; // callbacks on the stack: records are only marked dead

u64 NowMs()
{
    return sClock != nullptr ? sClock() : OS_TicksToMilliseconds(OS_GetTick());
}

u32 GetLe32(const u8 *p)
{
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16
        | static_cast<u32>(p[3]) << 24;
}

void Send(Negotiation &n, NNKind kind, u32 ip, u16 port, const u8 *extra, s32 extraLength)
{
    u8 d[kPartnerSize] = {};
    std::memcpy(d, NN_MAGIC, sizeof NN_MAGIC);
    d[6] = NN_VERSION;
    d[7] = kind;
    for (int i = 0; i < 4; i++) {
        // Lowest byte first: cookie 0x01020304 goes out as 04 03 02 01.
        d[8 + i] = static_cast<u8>(static_cast<u32>(n.cookie) >> (8 * i));
    }
    d[12] = n.side;
    if (extraLength > 0) {
        std::memcpy(d + kHeaderSize, extra, static_cast<size_t>(extraLength));
    }
    gt2SendRaw(n.socket, ip, port, d, kHeaderSize + extraLength);
    // Answers to pings pass here too, so they also put off the next timed resend.
    n.sentMs = NowMs();
}

void SendInit(Negotiation &n)
{
    // The first init counts: with tries at 0, 500 and so on to 4500 ms, the tenth is the last and
    // the timeout falls at about 5000 ms.
    n.initTries++;
    Send(n, NN_KIND_INIT, n.serviceIp, n.servicePort, nullptr, 0);
}

void SendPing(Negotiation &n)
{
    const u8 heard = n.heardPeer ? 1 : 0;
    Send(n, NN_KIND_PING, n.peer.ip, n.peer.port, &heard, 1);
}

void Progress(Negotiation &n, NegotiateState state)
{
    // Set before the callback, so a negotiation call made inside it already sees the new state.
    n.state = state;
    if (n.progress != nullptr) {
        sDepth++;
        n.progress(state, n.userData);
        sDepth--;
    }
}

// The record stays (finished) to answer late pings; the callback may start,
// cancel or free negotiations.
void Finish(Negotiation &n, NegotiateResult result)
{
    // Finished before the callback runs, so Find no longer returns this record and a restart of
    // the same cookie from inside the callback leaves it alone.
    n.state = NN_STATE_FINISHED;
    // Restarts the wait, which now measures the linger time.
    n.phaseMs = NowMs();
    if (result != NN_SUCCESS) {
        n.dead = true;
    }
    NegotiateCompletedCallback completed = n.completed;
    // The callback gets a pointer to this local copy, so it must copy the address if it wants to
    // keep it.
    const NNPeerAddress peer = n.peer;
    GT2Socket socket = n.socket;
    void *userData = n.userData;
    if (completed != nullptr) {
        sDepth++;
        completed(result, socket, result == NN_SUCCESS ? &peer : nullptr, userData);
        sDepth--;
    }
}

void Sweep()
{
    if (sDepth > 0) {
        return;
    }
    // Backwards, so that an erase shifts only records already looked at.
    for (size_t i = sList.size(); i-- > 0;) {
        if (sList[i]->dead) {
            sList.erase(sList.begin() + static_cast<long>(i));
        }
    }
}

// Finished records are skipped, so service datagrams no longer reach them; NNProcessData searches
// for pings itself because those must.
Negotiation *Find(s32 cookie, u8 side)
{
    for (auto &n : sList) {
        if (!n->dead && n->state != NN_STATE_FINISHED && n->cookie == cookie && n->side == side) {
            return n.get();
        }
    }
    return nullptr;
}

bool ResolveService(u32 *ip, u16 *port)
{
    const std::string host = sServerSet ? sServerHost : std::string(qr2GetMasterHost());
    *port = sServerPort;
    if (SOC_InetAtoN(host.c_str(), ip) != 0) {
        return true;
    }
    SocHostEntry *entry = SOC_GetHostByName(host.c_str());
    if (entry == nullptr || entry->addresses == nullptr || entry->addresses[0] == nullptr) {
        return false;
    }
    std::memcpy(ip, entry->addresses[0], 4);
    return true;
}

void TakeFromService(Negotiation &n, u8 kind, const u8 *d, s32 length)
{
    if (kind == NN_KIND_INIT_ACK) {
        // Only the first acknowledgement starts the partner wait. Those answering repeated inits
        // must not extend it.
        if (n.state == NN_STATE_INIT_SENT) {
            n.phaseMs = NowMs();
            Progress(n, NN_STATE_INIT_ACKED);
        }
        return;
    }
    // Relies on the order of the states: a partner datagram is taken even if the acknowledgement
    // was lost, but not once pinging has begun.
    if (kind != NN_KIND_PARTNER || length < kPartnerSize || n.state >= NN_STATE_PINGING) {
        return;
    }
    if (d[kHeaderSize] != 0) {
        Finish(n, NN_DEADBEAT_PARTNER);
        return;
    }
    // The first address byte lands in the lowest byte of the value, while the port that follows is
    // read high byte first.
    const u32 ip = GetLe32(d + kHeaderSize + 1);
    const u16 port = static_cast<u16>(d[kHeaderSize + 5] << 8 | d[kHeaderSize + 6]);
    if (ip == 0 || port == 0) {
        return;
    }
    n.peer = { ip, port };
    n.phaseMs = NowMs();
    Progress(n, NN_STATE_PINGING);
    SendPing(n);
}

void TakePing(Negotiation &n, const u8 *d, s32 length, u32 ip, u16 port)
{
    // Finished passes this test as well, which is how late pings are answered during the linger.
    if (length < kPingSize || n.state < NN_STATE_PINGING || ip != n.peer.ip || port != n.peer.port) {
        return;
    }
    n.heardPeer = true;
    const bool peerHeardUs = d[kHeaderSize] != 0;
    // Each ping is answered, so a peer whose last ping was lost still hears.
    SendPing(n);
    // Success needs both directions. A pings with heard 0; B notes it and answers 1; A then knows
    // both ways work, answers 1 and finishes, and that answer finishes B.
    if (peerHeardUs && n.state == NN_STATE_PINGING) {
        Finish(n, NN_SUCCESS);
    }
}

void Step(Negotiation &n, u64 now)
{
    switch (n.state) {
    case NN_STATE_INIT_SENT:
        if (now - n.sentMs >= NN_INIT_RESEND_MS) {
            if (n.initTries >= NN_INIT_TRIES) {
                Finish(n, NN_INIT_TIMEOUT);
            } else {
                SendInit(n);
            }
        }
        break;
    case NN_STATE_INIT_ACKED:
        // Measured from the acknowledgement, not from the last init, so resending does not push
        // the deadline out.
        if (now - n.phaseMs >= NN_PARTNER_WAIT_MS) {
            Finish(n, NN_DEADBEAT_PARTNER);
        } else if (now - n.sentMs >= NN_INIT_RESEND_MS) {
            // Repeated inits keep the service's record and bring the
            // partner's address again should it have been lost.
            SendInit(n);
        }
        break;
    case NN_STATE_PINGING:
        if (now - n.phaseMs >= NN_PING_WAIT_MS) {
            Finish(n, NN_PING_TIMEOUT);
        } else if (now - n.sentMs >= NN_PING_RESEND_MS) {
            SendPing(n);
        }
        break;
    case NN_STATE_FINISHED:
        if (now - n.phaseMs >= NN_LINGER_MS) {
            n.dead = true;
        }
        break;
    }
}

} // namespace

void NNSetServerAddress(const char *host, u16 port)
{
    // A null host goes back to the master's host, and port 0 to the default port.
    sServerSet = host != nullptr;
    sServerHost = host != nullptr ? host : "";
    sServerPort = port != 0 ? port : NN_DEFAULT_PORT;
}

NegotiateError NNBeginNegotiationWithSocket(GT2Socket socket, s32 cookie, s32 side,
    NegotiateProgressCallback progress, NegotiateCompletedCallback completed, void *userData)
{
    if (socket == nullptr || (side != 0 && side != 1)) {
        return NE_SOCKET_ERROR;
    }
    // A repeated request for the same cookie starts it over.
    if (Negotiation *old = Find(cookie, static_cast<u8>(side)); old != nullptr) {
        // Only marked, because this call may come from one of that record's own callbacks.
        old->dead = true;
    }
    u32 ip = 0;
    u16 port = 0;
    if (!ResolveService(&ip, &port)) {
        return NE_DNS_ERROR;
    }
    auto n = std::unique_ptr<Negotiation>(new (std::nothrow) Negotiation);
    if (n == nullptr) {
        return NE_ALLOC_ERROR;
    }
    n->socket = socket;
    n->cookie = cookie;
    n->side = static_cast<u8>(side);
    n->progress = progress;
    n->completed = completed;
    n->userData = userData;
    n->serviceIp = ip;
    n->servicePort = port;
    n->phaseMs = NowMs();
    SendInit(*n);
    sList.push_back(std::move(n));
    return NE_NO_ERROR;
}

void NNThink()
{
    const u64 now = NowMs();
    // Held for the whole pass, so a callback that cancels or frees cannot shift the list under the
    // index.
    sDepth++;
    // Records added by a callback wait for the next step.
    const size_t count = sList.size();
    for (size_t i = 0; i < count && i < sList.size(); i++) {
        if (!sList[i]->dead) {
            Step(*sList[i], now);
        }
    }
    sDepth--;
    Sweep();
}

// Takes both sides of the cookie and lingering records too.
void NNCancel(s32 cookie)
{
    for (auto &n : sList) {
        if (n->cookie == cookie) {
            n->dead = true;
        }
    }
    Sweep();
}

void NNFreeNegotiateList()
{
    for (auto &n : sList) {
        n->dead = true;
    }
    Sweep();
}

u32 NNProcessData(const u8 *data, s32 length, u32 ip, u16 port)
{
    if (data == nullptr || length < static_cast<s32>(sizeof NN_MAGIC)
        || std::memcmp(data, NN_MAGIC, sizeof NN_MAGIC) != 0) {
        // Zero leaves the datagram to the caller. Past this point it counts as taken, even if
        // malformed.
        return 0;
    }
    if (length < kHeaderSize || data[6] != NN_VERSION) {
        return 1;
    }
    const u8 kind = data[7];
    const s32 cookie = static_cast<s32>(GetLe32(data + 8));
    const u8 side = data[12];
    sDepth++;
    if (kind == NN_KIND_PING) {
        // A ping names the sender's side: it is for our other side.
        if (side <= 1) {
            for (size_t i = 0; i < sList.size(); i++) {
                Negotiation &n = *sList[i];
                // Flips 0 and 1: a ping from side 0 goes to our record for side 1.
                if (!n.dead && n.cookie == cookie && n.side == (side ^ 1)) {
                    TakePing(n, data, length, ip, port);
                    break;
                }
            }
        }
    } else if (Negotiation *n = Find(cookie, side); n != nullptr && ip == n->serviceIp && port == n->servicePort) {
        TakeFromService(*n, kind, data, length);
    }
    sDepth--;
    Sweep();
    return 1;
}

// Finished records still count while they linger.
u32 NNCountNegotiations()
{
    u32 live = 0;
    for (auto &n : sList) {
        live += n->dead ? 0 : 1;
    }
    return live;
}

void NNSetClockForTests(u64 (*nowMs)())
{
    sClock = nowMs;
}
