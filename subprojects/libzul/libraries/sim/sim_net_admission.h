#pragma once
// Room for hand-shakes on the transport's ENet host. ENet gives every
// connection request a peer of the host at once and keeps it until the
// hand-shake completes or its own time-out (up to 30 s) ends it, so a few
// requests that are never completed would hold every peer. The host
// therefore has SIM_NET_ENET_PEERS peers: the players' slots and, apart
// from them, room for SIM_NET_PENDING_MAX hand-shakes in progress. A
// request that finds that room full makes the oldest pending hand-shake
// give way, so a newcomer always gets a peer; a hand-shake pending for
// SIM_NET_PENDING_TIMEOUT_MS is given up. Only hand-shakes others began
// count (ENet's "acknowledging connect"); this host's own outgoing
// connection is never given up here.
//
// One host at a time: the transport attaches the host it creates and
// detaches it before destroying it; the host is serviced by one thread at
// a time (the connecting call, then the service thread under the table
// lock), which is the thread these run on.
#include "sim/sim_net.h"

#include <enet/enet.h>

inline constexpr int SIM_NET_PENDING_MAX = 64;
inline constexpr u32 SIM_NET_PENDING_TIMEOUT_MS = 2000;
inline constexpr int SIM_NET_ENET_PEERS = SIM_NET_MAX_PLAYERS + SIM_NET_PENDING_MAX;

// Watches the connection requests reaching host (created with
// SIM_NET_ENET_PEERS peers).
void SIM_NetAdmission_Attach(ENetHost *host);
void SIM_NetAdmission_Detach(ENetHost *host);
// Gives up the hand-shakes pending too long; once per service pass.
void SIM_NetAdmission_Tick(ENetHost *host);
// Hand-shakes others began on host that have not completed.
int SIM_NetAdmission_CountPending(const ENetHost *host);
