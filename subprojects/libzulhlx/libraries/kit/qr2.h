#pragma once
// The kit's query-and-report service: lists this host on the master server
// with its keys and answers what the master and other hosts send to its
// report port. Heartbeats go to the master as datagrams; every one carries
// all server keys (names from the key table, values from the owner's
// callbacks), at least every 20 s, and a state-changed heartbeat at most
// once every 10 s (a request meanwhile stays pending). The master answers
// each with the public address it saw, which reaches the public-address
// callback when it changes. Packets to the report port start with 0xFE 0xFD
// (the master's answers and relays) or '\' (a status query, answered with
// the keys as \name\value pairs).
//
// Heartbeat: 'H', flags (1 state changed, 2 leaving), instance (4 bytes
// LE), then zero-ended texts: game name, private address "A.B.C.D", private
// port, then name and value of each key, then an empty text.
// Master to host: FE FD, kind, instance (4 LE), then for 'A' the public
// address (4, network order) and port (2, big-endian); for 'M' the relayed
// message; for 'N' the negotiation cookie (4 LE).
//
// One user thread. Sources: qr2.cpp.
#include "soc/soc.h"
#include "zul/types.h"

enum QR2Result : s32 {
    QR2_NO_ERROR = 0,
    QR2_SOCKET_ERROR = 1,
    QR2_BIND_ERROR = 2,
    QR2_DNS_ERROR = 3,
    QR2_CONNECT_ERROR = 4,
    QR2_NO_MEMORY = 5,
};

enum QR2KeyType : s32 {
    QR2_KEY_SERVER = 0,
    QR2_KEY_PLAYER = 1,
    QR2_KEY_TEAM = 2,
};

inline constexpr u32 QR2_MAX_KEYS = 254;
inline constexpr u32 QR2_VALUE_SIZE = 256;

// One key's value as the owner writes it; longer text is cut.
struct QR2Buffer {
    char text[QR2_VALUE_SIZE];
    u32 length;
};
struct QR2KeyBuffer {
    u8 keys[QR2_MAX_KEYS];
    u32 count;
};

struct QR2RecordData;
using QR2Record = QR2RecordData *;

using QR2ServerKeyCallback = void (*)(s32 keyId, QR2Buffer *buffer, void *userData);
using QR2PlayerKeyCallback = void (*)(s32 keyId, s32 index, QR2Buffer *buffer, void *userData);
using QR2KeyListCallback = void (*)(QR2KeyType type, QR2KeyBuffer *keys, void *userData);
using QR2CountCallback = s32 (*)(QR2KeyType type, void *userData);
using QR2ErrorCallback = void (*)(QR2Result error, const char *message, void *userData);
using QR2PublicAddressCallback = void (*)(u32 ip, u16 port, void *userData);
using QR2NatNegotiateCallback = void (*)(s32 cookie, void *userData);
using QR2ClientMessageCallback = void (*)(const u8 *data, s32 length, void *userData);

struct QR2Callbacks {
    QR2ServerKeyCallback serverKey;
    QR2PlayerKeyCallback playerKey;
    QR2PlayerKeyCallback teamKey;
    QR2KeyListCallback keyList;
    QR2CountCallback count;
    QR2ErrorCallback error;
};

// Where the master listens (UDP for heartbeats, TCP for browsers): the
// [Online] MasterAddress option until an address is set here.
void qr2SetMasterAddress(const char *host, u16 port);
const char *qr2GetMasterHost();
u16 qr2GetMasterPort();
// Names of key ids for heartbeats and list requests; 8 "numplayers" and 10
// "maxplayers" are known from the start. An id at or above QR2_MAX_KEYS, or
// a null name, is ignored.
void qr2RegisterKey(s32 keyId, const char *name);
const char *qr2GetKeyName(s32 keyId);

// Socket 0: the record opens a datagram socket of its own on localPort (0
// any) and reads it in qr2Think; otherwise it sends on the given socket and
// its owner hands report packets in through qr2ParseQuery.
QR2Result qr2InitSocket(QR2Record *record, s32 socket, u16 localPort, const char *gameName, const char *secretKey,
    s32 isPublic, s32 natNegotiate, const QR2Callbacks *callbacks, void *userData);
void qr2RegisterPublicAddressCallback(QR2Record record, QR2PublicAddressCallback callback);
void qr2RegisterNatNegotiateCallback(QR2Record record, QR2NatNegotiateCallback callback);
void qr2RegisterClientMessageCallback(QR2Record record, QR2ClientMessageCallback callback);
void qr2SendStateChanged(QR2Record record);
u32 qr2StateChangePending(QR2Record record);
void qr2Think(QR2Record record);
// Tells the master that the listing ends, closes an own socket, frees.
void qr2Shutdown(QR2Record record);
void qr2ParseQuery(QR2Record record, const u8 *data, s32 length, const SocAddress *from);
u16 qr2GetLocalPort(QR2Record record);
// The kit's clock in ms (tests move it).
void qr2SetClockForTests(u64 (*nowMs)());
