#pragma once
// The emulated IP stack: the handheld socket library's sockets are host
// sockets. There are no handles: every operation works on the calling OS
// thread's socket, a CpsSocket that its user allocates zero-filled, gives
// its receive buffer, attaches to the thread and frees after detaching.
// One receive thread watches every bound host socket (at most 128, each
// below the host's descriptor-set limit) and appends what arrives to the
// socket's receive buffer; readers poll it in 1 ms steps. A stream whose
// peer closed or failed leaves state 4 for 0 and is watched no more.
//
// Addresses: peer form is network byte order (first octet lowest byte) and
// goes to the host unchanged; the stack's local address is in local form
// (first octet most significant: 127.0.0.1 is 0x7F000001).
//
// Secure sockets hand their operations to the SSL client (cps_ssl.h).
//
// Sources: cps_stack.cpp (start, sockets, binding, receive thread, reading),
// cps_send.cpp (connect, send, close), cps_resolve.cpp (dotted quads and DNS
// A queries), cps_ssl.cpp (the SSL client's entry points).
#include "zul/types.h"

struct OsThread;
struct SslConnection;
struct CpsSocket;

using CpsDatagramHandler = void (*)(u8 *data, u32 length, CpsSocket *socket);

enum CpsSocketState : u8 {
    CPS_STATE_CLOSED = 0,
    CPS_STATE_CONNECTED = 4,
    CPS_STATE_DATAGRAM = 10,
};

inline constexpr s32 CPS_NO_DESCRIPTOR = -1;
inline constexpr u32 CPS_POLL_SLOTS = 128;
inline constexpr u32 CPS_WAIT_FOREVER = 0xFFFFFFFF;

struct CpsSocket {
    OsThread *owner;
    u8 state;
    u8 secure;
    u16 localPort;
    SslConnection *ssl;
    u16 remotePort;
    u16 boundRemotePort;
    u32 remoteAddress;      // peer form
    u32 boundRemoteAddress; // peer form
    CpsDatagramHandler datagramHandler;
    u32 receiveCapacity;
    u8 *receiveBuffer;
    u32 receivedLength; // shared with the receive thread: use atomically
    u32 sendCapacity;
    u8 *sendBuffer;
    s32 hostDescriptor;
    // The sender of the datagram being handed to datagramHandler.
    u32 sourceAddress; // peer form
    u16 sourcePort;
};

struct CpsStackConfig {
    u32 addressingMode;
    void *(*allocate)(u32 size);
    void (*release)(void *pointer);
    void (*addressReady)();
    int (*linkCheck)();
    u64 seed; // 0: seeded from the system tick
    void *work;
    u32 workSize;
    u32 settings[4];
};

void CPS_Start(const CpsStackConfig *config);
int CPS_RequestStop();
void CPS_Stop();
void CPS_StoreLayerHook(void *hook);
void CPS_StoreLayerValue(u32 value);
void CPS_TakeWirelessFrame(const u8 *destination, const u8 *source, const u8 *data, u16 length);

// Stack state that the socket layer reads and writes.
u32 CPS_GetLocalAddress();                  // local form
void CPS_SetDnsServers(u32 first, u32 second); // peer form, 0 = none
void CPS_GetDnsServers(u32 *first, u32 *second);
void *CPS_Allocate(u32 size); // the configured hook, or null
u32 CPSi_HasAllocator();
void CPS_Release(void *pointer);

void CPS_SocAttach(CpsSocket *socket);
void CPS_SocShareWithThread(OsThread *thread);
void CPS_SocDetach();
void CPS_SocReset();
void CPS_SocSetDatagramMode();
void CPS_SocSetDatagramHandler(CpsDatagramHandler handler);
// Gives the socket a host socket bound to the local port (0: one the stack
// picks, or failing that the host) with the peer to send to. A port held by
// another socket is not shared: CPS_BIND_IN_USE, and a datagram socket is
// left without a host socket, so that its sends fail instead of another
// socket taking its datagrams (a stream keeps its own: its listen binds with
// reuse, its connect from a port of the host's).
enum CpsBindResult : s32 {
    CPS_BIND_DONE = 0,
    CPS_BIND_IN_USE = 1,
    CPS_BIND_FAILED = 2,
};
CpsBindResult CPS_SocBindHost(u16 localPort, u16 remotePort, u32 remoteAddress);
void CPS_SocUnbindHost();
// Takes a socket whose record is about to be freed out of the receive
// thread's table (and closes a host descriptor it still holds), whichever
// thread's socket it is: the thread must never read a freed record.
void CPS_SocForget(CpsSocket *socket);
s32 CPS_SocPending();
u8 *CPS_SocPeek(u32 *count);
void CPS_SocDiscard(u32 count);
u32 CPS_SocGetPeer(u16 *port);

// 0 connected, 1 failed (refused at once; otherwise after about 10 s).
int CPS_SocConnect();
// A plain stream in state 0 that is bound: listens on its local port and
// takes one incoming connection, which becomes its host socket (state 4,
// the peer's port and address as remote ones); the listening host socket is
// closed then, so each accept takes one peer. A secure socket then starts
// its server side. CPS_SocAccept waits without limit; CPS_SocAcceptWithin
// at most the time: 0 a peer is connected (also when one already was), 1 none
// came in time, 2 the socket cannot listen (no socket, not bound, or the
// host refused).
void CPS_SocAccept();
int CPS_SocAcceptWithin(u32 milliseconds);
void CPS_SocShutdown();
void CPS_SocClose();
u32 CPS_SocSend(const void *data, u32 length);
void CPS_SocFlushPending();
void CPS_SocSetSslFlag(u8 flag);

// Peer form; 0 when nothing was found.
u32 CPS_ResolveHost(const char *text);

// Inner operations, also used by the SSL client and the resolver.
u8 *CPSi_TcpReceiveRaw(CpsSocket *socket, u32 *count);
void CPSi_TcpDiscardRaw(u32 count, CpsSocket *socket);
int CPSi_TcpConnectRaw(CpsSocket *socket);
int CPSi_TcpAcceptRaw(CpsSocket *socket, u32 milliseconds);
u32 CPSi_TcpWrite2Raw(const void *first, u32 firstLength, const void *second, u32 secondLength, CpsSocket *socket);
u32 CPSi_SocSendParts(const void *first, u32 firstLength, const void *second, u32 secondLength);
u32 CPSi_Rand(u32 bound);
u32 CPSi_CoarseTicks();
u16 CPSi_PickLocalPort();
int CPSi_ParseDottedQuad(const char *text, u32 *address);
u32 CPSi_ParseDecimal(const char *text, const char **end);
u32 CPSi_PollTableCount();
int CPSi_ReceiveThreadRunning();
