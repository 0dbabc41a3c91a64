#pragma once
// The online features' sockets: BSD-style stream and datagram sockets over
// the emulated IP stack (cps.h). Every call is a thin front over the command
// layer (socl.h), which owns the socket records and runs each socket's
// stack work on the socket's own handler threads. Descriptors are positive;
// results are 0 or a positive count, or a negative error code (SocError).
// Addresses at this interface are in network byte order.
//
// SOC_GetHostByName, SOC_GetHostByAddr and SOC_InetNtoA return records
// and text that belong to the calling thread: they stay valid for it until
// its next call of the same kind.
//
// Sources: soc_interface.cpp (the calls, names and address text),
// socl_command.cpp (start, records, pipes, commands, close and cleanup),
// socl_data.cpp (reads, the datagram queue, the send ring).
#include "zul/types.h"

enum SocError : s32 {
    SOC_ENOMEM = -49,
    SOC_EMFILE = -33,
    SOC_ECONNRESET = -15,
    SOC_ECANCELED = -11,
    SOC_EALREADY = -7,
    SOC_EADDRINUSE = -3,
    SOC_ENOTCONN = -56,
    SOC_ENETRESET = -39,
    SOC_EINVAL = -28,
    SOC_ENOBUFS = -42,
    SOC_ETIMEDOUT = -76,
    SOC_EWOULDBLOCK = -6,
    SOC_EINPROGRESS = -26,
    SOC_EISCONN = -30,
    SOC_EMSGSIZE = -35,
};

enum SocPollBits : u16 {
    SOC_POLLRDNORM = 0x01,
    SOC_POLLWRNORM = 0x08,
    SOC_POLLERR = 0x20,
    SOC_POLLHUP = 0x40,
    SOC_POLLNVAL = 0x80,
};

inline constexpr s32 SOC_MSG_PEEK = 2;
inline constexpr s32 SOC_MSG_DONTWAIT = 4;
inline constexpr s32 SOC_O_NONBLOCK = 4;
inline constexpr s32 SOC_F_GETFL = 3;
inline constexpr s32 SOC_F_SETFL = 4;
inline constexpr s32 SOC_SOCK_STREAM = 1;
inline constexpr s32 SOC_SOCK_DGRAM = 2;
inline constexpr u8 SOC_AF_INET = 2;

struct SocAddress {
    u8 length; // 8
    u8 family; // 2
    u16 port;  // network order
    u32 address;
};
static_assert(sizeof(SocAddress) == 8);

struct SocPollEntry {
    s32 descriptor;
    u16 events;
    u16 reported;
};
static_assert(sizeof(SocPollEntry) == 8);

struct SocHostEntry {
    char *name;
    char **aliases;
    u16 addressType;
    u16 addressLength;
    u8 **addresses;
};

struct SocStartConfig {
    void *(*allocate)(u32 size);
    void (*release)(void *block);
    u32 addressMode; // 1 automatic
    u32 ownAddress, netmask, gateway, resolver1, resolver2; // network order
    u32 mtu;
    u32 receiveWindow;
};

s32 SOC_Startup(const SocStartConfig *config);
s32 SOC_Cleanup();

s32 SOC_Socket(s32 domain, s32 type, s32 protocol);
// A datagram socket whose port another socket holds stays unbound
// (SOC_EADDRINUSE) and may bind another.
s32 SOC_Bind(s32 s, const SocAddress *address);
s32 SOC_Connect(s32 s, const SocAddress *address);
s32 SOC_Listen(s32 s, s32 backlog);
// Waits for one peer on s's local port; a new connected stream socket, the
// peer's port and address written to peer (when given).
s32 SOC_Accept(s32 s, SocAddress *peer);
s32 SOC_Shutdown(s32 s, s32 how);
s32 SOC_Close(s32 s);
s32 SOC_Fcntl(s32 s, s32 command, s32 argument);
s32 SOC_Poll(SocPollEntry *entries, u32 count, s64 timeout);
s32 SOC_GetSockName(s32 s, SocAddress *out);

s32 SOC_Read(s32 s, void *buffer, s32 length);
s32 SOC_Recv(s32 s, void *buffer, s32 length, s32 flags);
s32 SOC_RecvFrom(s32 s, void *buffer, s32 length, s32 flags, SocAddress *from);
s32 SOC_Write(s32 s, const void *data, s32 length);
s32 SOC_Send(s32 s, const void *data, s32 length, s32 flags);
s32 SOC_SendTo(s32 s, const void *data, s32 length, s32 flags, const SocAddress *to);

u32 SOC_GetHostId();
// Replaces the resolver's servers (network order, 0 = none) while running.
void SOC_SetResolver(u32 first, u32 second);
SocHostEntry *SOC_GetHostByName(const char *name);
SocHostEntry *SOC_GetHostByAddr(const void *address, s32 length, s32 type);
s32 SOC_InetAtoN(const char *text, u32 *out);
char *SOC_InetNtoA(u32 address);
const char *SOC_InetNtoP(s32 family, const void *address, char *buffer, u32 size);
s32 SOC_InetPtoN(s32 family, const char *text, void *out);
const char *SOC_GetErrorName(s32 code);

// Whole-run counters of dropped datagrams.
u32 SOC_GetDroppedForSpace();
u32 SOC_GetDroppedForMemory();
