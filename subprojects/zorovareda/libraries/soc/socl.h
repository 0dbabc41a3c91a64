#pragma once
// The socket command layer under soc.h: socket records, their command pipes
// (a message queue served by a handler thread each), the packet pool, the
// live and closing lists, and the data paths. Ports and addresses are in
// host byte order here. soc_interface.cpp and the tests use it, and the HTTP
// client library for SOCL_AttachSsl.
#include "soc/cps.h"
#include "soc/soc.h"

#include "os/os_message.h"
#include "os/os_thread.h"

#include <atomic>
#include <mutex>

enum SoclFlag : u16 {
    SOCL_FLAG_CREATED = 0x01,
    SOCL_FLAG_CONNECT_STARTED = 0x02,
    SOCL_FLAG_CONNECTED = 0x04,
    SOCL_FLAG_SHUT = 0x08,
    SOCL_FLAG_CLOSING = 0x10,
    SOCL_FLAG_CLOSED = 0x20,
    SOCL_FLAG_CONNECT_FAILED = 0x40,
    SOCL_FLAG_RESET = 0x80,
};

enum SoclKind : u8 {
    SOCL_KIND_STREAM = 0,
    SOCL_KIND_DATAGRAM = 1,
    SOCL_KIND_SHARED = 2, // made at start: a send pipe only, sends datagram-like
    SOCL_KIND_SECURE_STREAM = 4,
};

enum SoclMode : u8 {
    SOCL_MODE_ASYNC_TRY = 0,
    SOCL_MODE_SYNC = 1,
    SOCL_MODE_ASYNC_WAIT = 3,
};

inline constexpr u32 SOCL_PIPE_SLOTS = 32;
inline constexpr u32 SOCL_PACKET_COUNT = 64;
inline constexpr u32 SOCL_STACK_SIZE = 2048;
inline constexpr u32 SOCL_DATAGRAM_LIMIT = 2048;
inline constexpr u32 SOCL_DATAGRAM_PAYLOAD = 1472;

struct SoclSocket;
struct SoclCommandPacket;
using SoclHandler = s32 (*)(SoclCommandPacket *packet);

struct SoclCommandPacket {
    SoclHandler handler;
    SoclSocket *socket;
    OsMessageQueue *reply;
    u8 kind;
    u8 mode;
    u16 localPort;
    u16 remotePort;
    u32 remoteAddress;
    // read
    u8 *buffer;
    u32 length;
    // send: two ring pieces and the ring's new write position
    const u8 *first;
    u32 firstLength;
    const u8 *second;
    u32 secondLength;
    u32 newWrite;
    bool hasAddress;
    SslConnection *ssl; // attach: the record, or null to go back to plain
    s32 listener;       // accept: the listening socket, whose close ends the wait
};

struct SoclCommandPipe {
    OsMessageQueue queue;
    OsMessage slots[SOCL_PIPE_SLOTS];
    OsThread thread;
    u8 stack[SOCL_STACK_SIZE];
    std::mutex lock; // the socket's receive or send lock
    std::atomic<bool> running;
    std::atomic<bool> stopping; // set by the close command: the thread ends after it
};

struct SoclDatagram {
    SoclDatagram *next;
    u16 length;
    u16 sourcePort;
    u32 sourceAddress; // host order
    u8 data[];
};

struct SoclSocket {
    CpsSocket context; // first: the stack hands it back to the datagram hook
    SoclCommandPipe *receivePipe;
    SoclCommandPipe *sendPipe;
    std::atomic<s32> lastResult;
    std::atomic<u16> flags;
    std::atomic<u8> blocking;
    u8 kind;
    u16 localPort;
    u16 remotePort;
    u32 remoteAddress;
    s32 descriptor;
    SoclSocket *next;
    // receive side
    std::mutex dataLock; // the consumed count and the datagram queue
    u32 consumed;
    u32 threshold;
    std::atomic<u8> peek;
    SoclDatagram *oldest;
    SoclDatagram *newest;
    u32 queuedBytes;
    u32 queueLimit;
    // send side
    u8 *ring;
    u32 ringSize;
    std::atomic<u32> writePosition;
    std::atomic<u32> readPosition;
    std::atomic<u32> windowUpdates; // window updates run
};

struct SoclConfig {
    u32 automatic;
    u32 ownAddress, netmask, gateway, resolver1, resolver2; // host order
    void *(*allocate)(u32 size);
    void (*release)(void *block, u32 size);
    u32 packetCount;
    u32 mtu;
    u32 receiveWindow;
};

s32 SOCL_Startup(const SoclConfig *config);
s32 SOCL_Cleanup();
bool SOCL_Running();
// The held configuration, or null while stopped.
const SoclConfig *SOCL_GetConfig();
s32 SOCL_CreateSocket(u8 kind);
// The live socket of a descriptor, or null; the list lock is held while the
// callback looks, so a record does not go away under it.
SoclSocket *SOCLi_SocketFromId(s32 descriptor);
std::recursive_mutex &SOCLi_ListLock();
s32 SOCL_Bind(s32 s, u16 port);
s32 SOCL_Connect(s32 s, u16 port, u32 address);
s32 SOCL_Listen(s32 s);
// Waits for one peer on the listening socket's local port: a new connected
// stream socket's descriptor with the peer's port and address, or the
// checks' code of SOCL_Listen, -28 for a socket without a local port, -76
// when the stack cannot listen there, -11 when the listening socket or the
// new one is closed meanwhile (the new socket is then closed).
s32 SOCL_Accept(s32 s, u16 *port, u32 *address);
// The peer's port and address: -28 no socket, -39 not created, -56 a
// stream not connected or shut; else 0.
s32 SOCL_GetPeerName(s32 s, u16 *port, u32 *address);
// Overwrites the held configuration's own address, netmask and gateway;
// the configuration, or null while stopped.
const SoclConfig *SOCL_SetStaticAddresses(u32 own, u32 netmask, u32 gateway);
// Writes 1 while the connection manager is connected, else 0 after 1 ms.
void SOCLi_WaitLinkCallback(void *ignored, int *linked);
// -112 the manager is not connected; -100 connected with the interface
// configured; else 0.
s32 SOCL_GetLinkStatus();
// Makes a created, not yet connecting stream socket secure with the caller's
// record (null: plain again). 0, or -28 for a bad socket, a datagram socket
// or a connect already begun, -39 before creation ended, -33 without a
// command packet.
s32 SOCL_AttachSsl(s32 s, SslConnection *ssl);
s32 SOCL_Shutdown(s32 s);
s32 SOCL_Close(s32 s);
s32 SOCL_ReadFrom(s32 s, void *buffer, s32 length, u16 *port, u32 *address, s32 flags);
s32 SOCL_WriteTo(s32 s, const void *data, s32 length, u16 port, u32 address, bool hasAddress, s32 flags);
u16 SOCL_GetStatus(s32 s);
s32 SOCL_FreeClosedSockets();
s32 SOCL_CloseAllStep();

SoclCommandPacket *SOCLi_AllocCommandPacket(SoclHandler handler, SoclSocket *socket, u8 mode);
s32 SOCLi_ExecuteCommand(SoclCommandPipe *pipe, SoclCommandPacket *packet);

// Data paths (socl_data.cpp).
s32 SOCLi_StreamRead(SoclSocket *s, void *buffer, u32 length, u16 *port, u32 *address);
s32 SOCLi_DatagramRead(SoclSocket *s, void *buffer, u32 length, u16 *port, u32 *address, bool wait);
s32 SOCLi_ReadCallback(SoclCommandPacket *packet);
s32 SOCLi_ConsumeCallback(SoclCommandPacket *packet);
s32 SOCLi_WriteCallback(SoclCommandPacket *packet);
void SOCLi_DatagramInput(u8 *data, u32 length, CpsSocket *context);
s32 SOCLi_Write(SoclSocket *s, const u8 *data, u32 length, u16 port, u32 address, bool hasAddress, bool wait);
void SOCLi_FreeDatagrams(SoclSocket *s);
u32 SOCLi_QueuedBytes(SoclSocket *s);
void SOCLi_MaybeUpdateWindow(SoclSocket *s);
bool SOCLi_Established(SoclSocket *s);
void *SOCLi_Allocate(u32 size);
void SOCLi_Release(void *block);
u32 SOCLi_Mtu();

// Kinds 0 and 4: the connected ones, with a receive pipe and TCP below.
inline bool SOCLi_StreamLike(const SoclSocket *s)
{
    return s->kind == SOCL_KIND_STREAM || s->kind == SOCL_KIND_SECURE_STREAM;
}

// Counts of live records other than the shared socket, and of records on
// the closing list (for tests); the shared socket's descriptor, 0 for none.
u32 SOCLi_CountLive();
u32 SOCLi_CountClosing();
s32 SOCLi_SharedSocket();
