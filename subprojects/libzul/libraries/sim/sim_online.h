#pragma once
// The host's client of one online server: a single ENet connection with one
// reliable channel to a host:port, polled from the caller's thread. It
// carries bytes only; what they mean is the caller's business.
//
// Packets from the server are checked for size where they enter: an empty
// one, or one longer than the poll's buffer, is dropped and counted, so a
// received packet always holds 1 to capacity bytes.
//
// Sources: sim_online.cpp.
#include "zul/types.h"

struct SimOnlineClient;

enum SimOnlineEventKind : u32 {
    SIM_ONLINE_EVENT_NONE = 0,
    SIM_ONLINE_EVENT_CONNECTED = 1,
    // The server went, or was never reached within the time-out.
    SIM_ONLINE_EVENT_DISCONNECTED = 2,
    SIM_ONLINE_EVENT_RECEIVED = 3,
};

// Starts connecting to host (a name or a dotted address) at port; the server
// counts as gone once it leaves a packet unanswered for timeoutMs, while
// connecting too. Null when host is null or empty, does not resolve, or no
// socket can be made.
SimOnlineClient *SIM_Online_Connect(const char *host, u16 port, u32 timeoutMs);
// Tells a connected server at once and frees the client; null is ignored.
void SIM_Online_Disconnect(SimOnlineClient *client);

// The next event, NONE when nothing waits. RECEIVED copies the packet into
// buffer and sets *length; every other kind leaves both alone.
u32 SIM_Online_Poll(SimOnlineClient *client, u8 *buffer, u32 capacity, u32 *length);
// Sent reliably and flushed at once; 0 unless connected or when length is 0.
u32 SIM_Online_Send(SimOnlineClient *client, const void *data, u32 length);

u32 SIM_Online_IsConnected(const SimOnlineClient *client);
// Packets dropped for their size so far.
u32 SIM_Online_GetDroppedCount(const SimOnlineClient *client);
