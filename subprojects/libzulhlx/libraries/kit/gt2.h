#pragma once
// The kit's reliable datagram transport: a UDP socket on a local port that
// later carries the group's connections. Here the socket itself: creation
// on a local address text (":PORT" binds every interface), its per-frame
// step, closing its connections (none until groups connect) and closing it.
// A socket that fails in its step reports once through its error callback
// and must then be closed by its owner.
//
// One user thread. Sources: gt2_socket.cpp.
#include "zul/types.h"

enum GT2Result : s32 {
    GT2_SUCCESS = 0,
    GT2_OUT_OF_MEMORY = 1,
    GT2_REJECTED = 2,
    GT2_NETWORK_ERROR = 3,
    GT2_ADDRESS_ERROR = 4,
    GT2_DUPLICATE_ADDRESS = 5,
    GT2_TIMED_OUT = 6,
    GT2_NEGOTIATION_ERROR = 7,
};

struct GT2SocketRecord;
using GT2Socket = GT2SocketRecord *;
using GT2SocketErrorCallback = void (*)(GT2Socket socket);

// "ip:port", or ":port" without an address (ip in network order); 22 bytes.
void gt2AddressToString(u32 ip, u16 port, char *text);
GT2Result gt2CreateSocket(GT2Socket *socket, const char *localAddress, s32 recvSize, s32 sendSize,
    GT2SocketErrorCallback callback);
void gt2Think(GT2Socket socket);
void gt2CloseAllConnections(GT2Socket socket);
void gt2CloseAllConnectionsHard(GT2Socket socket);
void gt2CloseSocket(GT2Socket socket);
u16 gt2GetLocalPort(GT2Socket socket);
s32 gt2GetSocketError(GT2Socket socket);
