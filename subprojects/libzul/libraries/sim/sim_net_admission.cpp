/*
 * Keeps unfinished incoming connections from filling an ENet host's peer slots. An intercept
 * callback recognises each connection request before ENet handles it and, when slots or the
 * pending limit run out, resets the oldest hand-shake; a separate tick resets those that outlast
 * the time-out. Both first bring a shared per-slot record of ages and arrival order up to date.
 * One host is watched at a time, and it has to be attached before either path acts on it.
 */
#include "sim/sim_net_admission.h"

#include <cstddef>
#include <cstring>

namespace {

struct PendingPeer {
    bool seen;
    enet_uint32 since; // enet_time_get() when first seen pending
    u64 order;         // arrival order among the pending
};

struct Admission {
    ENetHost *host = nullptr;
    PendingPeer peers[SIM_NET_ENET_PEERS] {};
    u64 arrivals = 0;
};

Admission sAdmission;

size_t WatchedPeers(const ENetHost *host)
{
    return host->peerCount < static_cast<size_t>(SIM_NET_ENET_PEERS) ? host->peerCount
                                                                      : static_cast<size_t>(SIM_NET_ENET_PEERS);
}

bool IsPending(const ENetPeer &peer)
{
    // ENet uses this state for connections begun by the other side; outgoing ones are in a
    // different state and are not counted.
    return peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT;
}

// Notes the hand-shakes that began since the last look, in arrival order.
void Stamp(ENetHost *host, enet_uint32 now)
{
    for (size_t i = 0; i < WatchedPeers(host); i++) {
        PendingPeer &p = sAdmission.peers[i];
        if (!IsPending(host->peers[i])) {
            // Forgetting a slot that completed or emptied gives its next hand-shake a fresh time
            // and order.
            p.seen = false;
        } else if (!p.seen) {
            p = { true, now, ++sAdmission.arrivals };
        }
    }
}

void GiveUp(ENetHost *host, size_t i)
{
    // The reset is immediate: the remote side is not notified and no disconnect event is raised.
    enet_peer_reset(&host->peers[i]);
    // ENet may reuse the slot before the next Stamp, and the newcomer would otherwise inherit the
    // old age and order.
    sAdmission.peers[i].seen = false;
}

// A datagram ENet would take as a new connection request: the peer id of
// none, not compressed (this host has no compressor), a connect command
// first. Its connect id tells a resent request from a new one.
bool IsConnectRequest(const ENetHost *host, enet_uint32 *connectId)
{
    const u8 *d = host->receivedData;
    const size_t size = host->receivedDataLength;
    if (d == nullptr || size < offsetof(ENetProtocolHeader, sentTime)) {
        return false;
    }
    // The word is big-endian. Bytes 8F FF give 0x8FFF: peer id 0xFFF (none) with the sent-time
    // flag, so the command starts at byte 4, or 8 with a checksum.
    const u16 word = static_cast<u16>((d[0] << 8) | d[1]);
    const u16 flags = word & ENET_PROTOCOL_HEADER_FLAG_MASK;
    if ((flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) != 0
        || (word & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK))
            != ENET_PROTOCOL_MAXIMUM_PEER_ID) {
        return false;
    }
    size_t at = (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? sizeof(ENetProtocolHeader)
                                                                    : offsetof(ENetProtocolHeader, sentTime);
    if (host->checksum != nullptr) {
        at += sizeof(enet_uint32);
    }
    if (size < at + sizeof(ENetProtocolConnect)
        || (d[at] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) {
        return false;
    }
    std::memcpy(connectId, d + at + offsetof(ENetProtocolConnect, connectID), sizeof *connectId);
    return true;
}

// Runs before ENet handles each datagram the host receives.
int ENET_CALLBACK MakeRoomForRequest(ENetHost *host, ENetEvent *)
{
    enet_uint32 connectId = 0;
    if (host != sAdmission.host || !IsConnectRequest(host, &connectId)) {
        return 0;
    }
    // Must precede the search, which compares order values that are only current after stamping.
    Stamp(host, enet_time_get());
    int pending = 0;
    bool free = false;
    size_t oldest = SIZE_MAX;
    for (size_t i = 0; i < WatchedPeers(host); i++) {
        const ENetPeer &peer = host->peers[i];
        if (peer.state == ENET_PEER_STATE_DISCONNECTED) {
            free = true;
            continue;
        }
        // ENet ignores a request it already has.
        if (peer.address.host == host->receivedAddress.host && peer.address.port == host->receivedAddress.port
            && peer.connectID == connectId) {
            return 0;
        }
        if (IsPending(peer)) {
            pending++;
            if (oldest == SIZE_MAX || sAdmission.peers[i].order < sAdmission.peers[oldest].order) {
                oldest = i;
            }
        }
    }
    // With a limit of 64 and 64 pending, one goes and the request brings the count back to 64. If
    // established peers hold all slots, nothing is reset.
    if ((!free || pending >= SIM_NET_PENDING_MAX) && oldest != SIZE_MAX) {
        GiveUp(host, oldest);
    }
    // Zero passes the datagram on to ENet.
    return 0;
}

} // namespace

void SIM_NetAdmission_Attach(ENetHost *host)
{
    sAdmission = {};
    sAdmission.host = host;
    if (host != nullptr) {
        host->intercept = MakeRoomForRequest;
    }
}

void SIM_NetAdmission_Detach(ENetHost *host)
{
    if (host != nullptr && host == sAdmission.host) {
        host->intercept = nullptr;
        sAdmission.host = nullptr;
    }
}

void SIM_NetAdmission_Tick(ENetHost *host)
{
    if (host == nullptr || host != sAdmission.host) {
        return;
    }
    const enet_uint32 now = enet_time_get();
    Stamp(host, now);
    for (size_t i = 0; i < WatchedPeers(host); i++) {
        // Unsigned subtraction stays right when the clock wraps: since 0xFFFFFF00 and now 0x6D0
        // give 2000 ms.
        if (sAdmission.peers[i].seen && now - sAdmission.peers[i].since >= SIM_NET_PENDING_TIMEOUT_MS) {
            GiveUp(host, i);
        }
    }
}

int SIM_NetAdmission_CountPending(const ENetHost *host)
{
    int pending = 0;
    for (size_t i = 0; host != nullptr && i < host->peerCount; i++) {
        pending += IsPending(host->peers[i]);
    }
    return pending;
}
