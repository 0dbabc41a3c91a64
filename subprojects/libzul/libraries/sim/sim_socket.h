#pragma once
// Host BSD sockets for the emulated IP stack: IPv4 stream and datagram
// sockets, all non-blocking, a readiness wait over a descriptor list and the
// host's interface list. Addresses are in network byte order (the first
// octet in the lowest-addressed byte), ports in host order.
//
// Descriptors at or above SIM_SOCKET_WATCH_LIMIT cannot be waited for; the
// waits refuse them. Failures are negative host error numbers.
//
// Sources: sim_socket.cpp.
#include "zul/types.h"

inline constexpr s32 SIM_SOCKET_NONE = -1;
inline constexpr s32 SIM_SOCKET_WATCH_LIMIT = 1024;

// A new non-blocking IPv4 socket, or the negative host error number. A
// datagram socket's bind fails (EADDRINUSE) on a port another socket holds.
s32 SIM_Socket_Open(int datagram);
void SIM_Socket_Close(s32 descriptor);
// 0, or the host error number of the failed bind to any address and port
// (port 0: one the host picks).
s32 SIM_Socket_Bind(s32 descriptor, u16 port);
// The port the socket is bound to, 0 when none.
u16 SIM_Socket_LocalPort(s32 descriptor);
// Starts a connect: 0 when it stands at once, else the host error number
// (EINPROGRESS while it goes on).
s32 SIM_Socket_Connect(s32 descriptor, u32 address, u16 port);
s32 SIM_Socket_ErrorInProgress();
s32 SIM_Socket_ErrorRefused();
// Makes a stream socket listen on the local port (binding it there first,
// reusing the address, when it is not bound there yet): 0, or the host
// error number.
s32 SIM_Socket_Listen(s32 descriptor, u16 port);
// Waits at most the time for an incoming connection of a listening socket
// and takes it: its new non-blocking descriptor with the peer's address and
// port, or the negative host error number (SIM_Socket_WouldBlock tells
// "none yet").
s32 SIM_Socket_Accept(s32 descriptor, u32 milliseconds, u32 *address, u16 *port);
// 1 when the descriptor became writable or failed within the time, 0 when
// the time ran out, negative on a failed wait.
s32 SIM_Socket_WaitWritable(s32 descriptor, u32 milliseconds);
// The pending error of a started connect (0 for none).
s32 SIM_Socket_TakeError(s32 descriptor);
// 1 when the socket has a connected peer.
int SIM_Socket_HasPeer(s32 descriptor);
// Bytes sent, or the negative host error number; never raises SIGPIPE.
// An address of 0 sends on the connection without naming a destination.
s32 SIM_Socket_Send(s32 descriptor, const void *data, u32 length, u32 address, u16 port);
// 1 when a send failed only because the host's buffer is full for now.
int SIM_Socket_WouldBlock(s32 error);
// Bytes read (0: the stream's peer closed, or an empty datagram), or the
// negative host error number (SIM_Socket_WouldBlock tells "nothing yet").
s32 SIM_Socket_Receive(s32 descriptor, void *buffer, u32 capacity);
// As SIM_Socket_Receive, and the sender's address (network byte order) and
// port of a datagram.
s32 SIM_Socket_ReceiveFrom(s32 descriptor, void *buffer, u32 capacity, u32 *address, u16 *port);
// Waits at most the time until one of the descriptors is readable and
// marks each readable one in ready (1) or not (0). The count readable, 0
// after the time, negative on a failed wait.
s32 SIM_Socket_WaitReadable(const s32 *descriptors, u32 count, u8 *ready, u32 microseconds);

struct SimInterface {
    char name[32];
    u32 address; // network byte order
};
// Fills at most capacity IPv4 interfaces in the host's order; the count.
u32 SIM_Socket_ListInterfaces(SimInterface *interfaces, u32 capacity);
