#pragma once
// The companion link's packets and its one transfer at a time. A packet is a
// 16-byte little-endian header (tag, version/scramble mode, seed, the two
// info bytes, kind, status, check word, header length, 24-bit payload
// length) and its payload; all but the seed is scrambled by a keystream of
// the 32-bit generator seeded from the header. A send repeats its data
// every 60 frames until a good acknowledgement; a receive takes one data
// packet of its kind and acknowledges it on four consecutive frames.
// Received packets are judged once, here: anything shorter than a header,
// with a header length other than 16 or a payload reaching past the
// received bytes is ignored, and a payload is never copied past the
// destination's length. Not thread-safe: the transport serialises calls.
// Sources: companion_packet.cpp.
#include "zul/types.h"

inline constexpr u32 COMPANION_BEACON_INFO_SIZE = 56;
inline constexpr u32 COMPANION_HEADER_SIZE = 16;
inline constexpr u32 COMPANION_PAYLOAD_SIZE = 48;
inline constexpr u32 COMPANION_PACKET_MAX = 64;
inline constexpr u32 COMPANION_PACKET_BUFFER_SIZE = 1472;

inline constexpr u8 COMPANION_KIND_ANNOUNCE = 253;
inline constexpr u8 COMPANION_KIND_INFO = 254;
inline constexpr u8 COMPANION_KIND_LAST_RECEIVABLE = 240;

inline constexpr u8 COMPANION_STATUS_GOOD = 0;
inline constexpr u8 COMPANION_STATUS_BAD = 1;
inline constexpr u8 COMPANION_STATUS_DATA = 3;

enum CompanionTransferMode : u8 {
    COMPANION_MODE_NONE = 0,
    COMPANION_MODE_SEND = 1,
    COMPANION_MODE_RECEIVE = 2,
};

enum CompanionTransferPhase : u8 {
    COMPANION_PHASE_SEND = 0, // also: receive, acknowledging
    COMPANION_PHASE_WAIT_ACK = 1,
    COMPANION_PHASE_DONE = 2,
    COMPANION_PHASE_WAIT_DATA = 3,
};

struct CompanionTransfer {
    const u8 *source;   // send: 48 payload bytes
    u8 *destination;    // receive: expectedLength bytes
    u8 *sendPacket;     // COMPANION_PACKET_BUFFER_SIZE bytes
    u8 *receivePacket;  // COMPANION_PACKET_BUFFER_SIZE bytes; byte 9 holds the verdict
    u32 expectedLength;
    u8 mode;
    u8 phase;
    u8 timer;
    u8 acksLeft;
    u8 kind;
};

// What the packet layer needs from the transport: the own beacon info (the
// source of every header), a fresh seed per packet and the MP send.
struct CompanionPacketIo {
    const u8 *beaconInfo;
    u16 (*newSeed)(void *user);
    void (*sendMp)(void *user, const u8 *packet, u32 length);
    void *user;
};

// Builds a packet into `packet` (room for 16 + length bytes) and returns its
// size; the seed's bit 0 is set.
u32 CompanionLink_BuildPacket(const u8 *beaconInfo, u8 *packet, const u8 *source, u32 length, u8 status, u8 kind,
                              u16 seed);
// Scrambles a plain packet with `length` payload bytes in place, by the
// seed and mode in its header.
void CompanionLink_ScramblePacket(u8 *packet, u32 length);
// Unscrambles a received packet of `received` bytes in place; 0 when it is
// not a well-formed packet (and must be ignored), else 1.
s32 CompanionLink_UnscramblePacket(u8 *packet, u32 received);

void CompanionLink_StartSendTransfer(CompanionTransfer *transfer, u8 kind, const u8 *source, u32 expectedLength,
                                     u8 timer);
// A kind above 240 is refused (0) and changes nothing.
s32 CompanionLink_StartReceiveTransfer(CompanionTransfer *transfer, u8 *destination, u32 length, u8 kind);
void CompanionLink_SendStep(CompanionTransfer *transfer, const CompanionPacketIo *io);
void CompanionLink_ReceiveStep(CompanionTransfer *transfer, const CompanionPacketIo *io);
// A packet from the parent, as received on the data port.
void CompanionLink_HandleReceived(CompanionTransfer *transfer, const u8 *beaconInfo, const u8 *bytes, u32 length);
// Good data has been taken and at least one acknowledgement has gone out.
bool CompanionLink_TransferHasData(const CompanionTransfer *transfer);
