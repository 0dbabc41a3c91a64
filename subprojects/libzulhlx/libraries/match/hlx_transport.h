#pragma once
// The peer data transport's record inside the friends-match control: per
// AID the state of the data exchanged with that host. Only its lifecycle is
// here (set-up, a peer's reset when its connection closes, shut-down); the
// messages come with the group transport.
//
// Main thread. Sources: hlx_transport.cpp.
#include "zul/types.h"

inline constexpr u32 HLX_TRANSPORT_PEERS = 32;

struct HlxTransportControl {
    u32 activeAidBitmap; // AIDs that exchanged data since their connection
    u32 sentCount[HLX_TRANSPORT_PEERS];
    u32 receivedCount[HLX_TRANSPORT_PEERS];
};

void HLX_InitTransport(HlxTransportControl *transport);
// An AID of 32 or more changes nothing.
void HLX_ResetTransportPeer(u32 aid);
void HLX_ShutdownTransport();
