#pragma once
// The kit's reliable datagram transport: a UDP socket on a local port that
// carries connections to other hosts. Here the socket and the connections'
// lifecycle: creation on a local address text (":PORT" binds every
// interface), connect attempts offered to the socket's listener to accept or
// reject, graceful and immediate closes, and the per-frame step that runs
// every callback. Connected hosts exchange reliable messages (delivered once,
// in order, resent every GT2_RESEND_MS until acknowledged, queued up to the
// socket's send buffer and sent about 2,000 bytes on the way at a time, as
// much as the peer's stack queues) and unreliable single datagrams, ping
// each other and keep an idle link alive; a connection that hears nothing
// for GT2_SILENCE_MS closes with a communication error.
// A socket that fails in its step reports once through its error callback
// and must then be closed by its owner.
//
// Datagrams (little-endian): 0xFE 0xFE, kind (1 connect, 2 accept, 3 reject,
// 4 close), then the connect or reject message, at most GT2_MESSAGE_LIMIT
// bytes; kind 5 reliable (sequence 2, message), 6 acknowledgement (next
// sequence expected 2), 7 unreliable (message), 8 ping and 9 its answer
// (sender's clock 4), 10 keep-alive. One connection per remote address;
// datagrams without the 0xFE 0xFE mark go to the unrecognised-message
// callback, short or foreign ones are dropped.
//
// One user thread; callbacks run inside gt2Think, gt2Accept's and the close
// calls' callers. Connection records stay valid until the socket's next step
// after their closed callback. Sources: gt2_socket.cpp.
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

enum GT2CloseReason : s32 {
    GT2_LOCAL_CLOSE = 0,
    GT2_REMOTE_CLOSE = 1,
    GT2_COMMUNICATION_ERROR = 2,
    GT2_SOCKET_ERROR = 3,
    GT2_NOT_ENOUGH_MEMORY = 4,
};

inline constexpr s32 GT2_MESSAGE_LIMIT = 256;
inline constexpr u32 GT2_CONNECT_RESEND_MS = 200;
// Largest message of one gt2Send: with its 5-byte framing it fills the
// stack's 1,472-byte datagram.
inline constexpr s32 GT2_DATA_LIMIT = 1467;
inline constexpr u32 GT2_RESEND_MS = 200;
inline constexpr u32 GT2_KEEP_ALIVE_MS = 1000;
inline constexpr u32 GT2_SILENCE_MS = 15000;

enum GT2ConnectionState : s32 {
    GT2_CONNECTING = 0,
    GT2_CONNECTED = 1,
    GT2_CLOSING = 2,
    GT2_CLOSED = 3,
};

struct GT2SocketRecord;
struct GT2ConnectionRecord;
using GT2Socket = GT2SocketRecord *;
using GT2Connection = GT2ConnectionRecord *;
using GT2SocketErrorCallback = void (*)(GT2Socket socket);
using GT2ConnectedCallback = void (*)(GT2Connection connection, GT2Result result, const u8 *message, s32 length);
using GT2ReceivedCallback = void (*)(GT2Connection connection, const u8 *message, s32 length, u32 reliable);
using GT2ClosedCallback = void (*)(GT2Connection connection, GT2CloseReason reason);
using GT2PingCallback = void (*)(GT2Connection connection, s32 latency);
// A remote host asks to connect: gt2Accept or gt2Reject now or later.
using GT2ConnectAttemptCallback = void (*)(GT2Socket socket, GT2Connection connection, u32 ip, u16 port,
    s32 latency, const u8 *message, s32 length);

// A datagram without the transport's mark (ip in network order).
using GT2UnrecognizedMessageCallback = void (*)(GT2Socket socket, u32 ip, u16 port, const u8 *data, s32 length);

struct GT2ConnectionCallbacks {
    GT2ConnectedCallback connected;
    GT2ReceivedCallback received;
    GT2ClosedCallback closed;
    GT2PingCallback ping;
};

// "ip:port", or ":port" without an address (ip in network order); 22 bytes.
void gt2AddressToString(u32 ip, u16 port, char *text);
GT2Result gt2CreateSocket(GT2Socket *socket, const char *localAddress, s32 recvSize, s32 sendSize,
    GT2SocketErrorCallback callback);
// Without a listener every connect attempt is rejected.
void gt2Listen(GT2Socket socket, GT2ConnectAttemptCallback callback);
void gt2Think(GT2Socket socket);
// Starts a connect to "A.B.C.D:PORT"; the connected callback tells the end
// (success, rejected, or timed out after timeoutMs). GT2_ADDRESS_ERROR for a
// bad address or message, GT2_DUPLICATE_ADDRESS when that host has one.
GT2Result gt2Connect(GT2Socket socket, GT2Connection *connection, const char *remoteAddress, const u8 *message,
    s32 length, s32 timeoutMs, const GT2ConnectionCallbacks *callbacks);
// 1 when the attempt became a connection; 0 when it is gone or not pending.
u32 gt2Accept(GT2Connection connection, const GT2ConnectionCallbacks *callbacks);
void gt2Reject(GT2Connection connection, const u8 *message, s32 length);
// Graceful: the closed callback (local close) follows in the next step.
void gt2CloseConnection(GT2Connection connection);
// Immediate: the closed callback runs before this returns.
void gt2CloseConnectionHard(GT2Connection connection);
void gt2CloseAllConnections(GT2Socket socket);
void gt2CloseAllConnectionsHard(GT2Socket socket);
// Frees the socket and every connection without callbacks.
void gt2CloseSocket(GT2Socket socket);
u16 gt2GetLocalPort(GT2Socket socket);
s32 gt2GetSocketError(GT2Socket socket);
// Connections that are connecting, waiting for an answer or connected.
u32 gt2CountConnections(GT2Socket socket);
void gt2SetConnectionData(GT2Connection connection, void *data);
void *gt2GetConnectionData(GT2Connection connection);
GT2Socket gt2GetConnectionSocket(GT2Connection connection);
u32 gt2GetRemoteIP(GT2Connection connection);
u16 gt2GetRemotePort(GT2Connection connection);
void gt2SetUnrecognizedMessageCallback(GT2Socket socket, GT2UnrecognizedMessageCallback callback);
// A datagram of at most 1,500 bytes outside any connection (ip in network
// order), as other services
// on the same socket need.
GT2Result gt2SendRaw(GT2Socket socket, u32 ip, u16 port, const u8 *data, s32 length);
// GT2_NETWORK_ERROR unless connected, GT2_ADDRESS_ERROR for a length outside
// 0..GT2_DATA_LIMIT, GT2_OUT_OF_MEMORY when a reliable message does not fit
// the free outgoing space (nothing is sent then).
GT2Result gt2Send(GT2Connection connection, const u8 *data, s32 length, u32 reliable);
// Send buffer bytes not held by unacknowledged messages (each message costs
// its length + 5); 0 unless connected. The buffer is the socket's sendSize,
// 65,535 when that was 0 or less.
s32 gt2GetOutgoingBufferFreeSpace(GT2Connection connection);
s32 gt2GetOutgoingBufferSize(GT2Connection connection);
// The answer comes through the ping callback with the round trip in ms.
void gt2Ping(GT2Connection connection);
GT2ConnectionState gt2GetConnectionState(GT2Connection connection);
// Millisecond clock for the transport's timers; null restores the tick.
void gt2SetClockForTests(u64 (*clock)());
