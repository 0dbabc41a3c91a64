#pragma once
// The receiver of a local-wireless distribution: it never joins the
// sender, it scans for beacons of the gift group (0x400318) and rebuilds
// the gift from the 104-byte pieces their user data carries. Each beacon
// is checked where it enters (GiftDistReceiver_TakeBeacon): fewer than 8
// bytes, another group, a length of 0 or above 4,096 bytes are ignored; a
// sequence number at or past the count is an error; nothing is written
// outside the caller's 4,096-byte buffer. Beacons of another transfer are
// ignored sixteen times before the receiver switches to it (event 5).
//
// One receiver at a time, in a work area the caller allocates
// (GiftDistReceiver_GetWorkSize bytes, aligned inside). The wireless
// library's callbacks run on its own thread; every field they share with
// the main thread is read and written under the receiver's lock.
// Sources: gift_dist_receiver.cpp.
#include "zul/types.h"

struct WmScanParam;

inline constexpr u32 GIFT_DIST_GROUP_ID = 0x400318;
inline constexpr u32 GIFT_DIST_PIECE_SIZE = 104;
inline constexpr u32 GIFT_DIST_BEACON_HEADER = 8;
inline constexpr u32 GIFT_DIST_BEACON_SIZE = GIFT_DIST_BEACON_HEADER + GIFT_DIST_PIECE_SIZE;
inline constexpr u32 GIFT_DIST_MAX_LENGTH = 4096;
inline constexpr u32 GIFT_DIST_MAX_PACKETS = (GIFT_DIST_MAX_LENGTH - 1) / GIFT_DIST_PIECE_SIZE + 1;
inline constexpr u16 GIFT_DIST_DESCRIPTION_SEQUENCE = 0xFFFF;
inline constexpr u32 GIFT_DIST_SCAN_STAY_MS = 220;
// Beacons of another transfer ignored before the receiver switches to it.
inline constexpr u32 GIFT_DIST_SWITCH_AFTER = 16;

enum GiftDistReceiverState : u32 {
    GIFT_DIST_RX_STOP = 0,
    GIFT_DIST_RX_IDLE = 1,
    GIFT_DIST_RX_SCANNING = 2,
    GIFT_DIST_RX_BUSY = 3,
    GIFT_DIST_RX_ERROR = 9,
    GIFT_DIST_RX_ENDED = 10, // starting or ending the library failed
};

enum GiftDistEvent : u32 {
    GIFT_DIST_EVENT_SCANNING = 0,
    GIFT_DIST_EVENT_FOUND = 1,
    GIFT_DIST_EVENT_COMPLETE = 2,
    GIFT_DIST_EVENT_STOPPED = 3,
    GIFT_DIST_EVENT_ERROR = 4,
    GIFT_DIST_EVENT_RESTARTED = 5,
};

enum GiftDistPhase : u16 {
    GIFT_DIST_PHASE_STARTED = 1,
    GIFT_DIST_PHASE_SCANNING = 2,
    GIFT_DIST_PHASE_TRANSFER = 3,
    GIFT_DIST_PHASE_COMPLETE = 4,
};

// What a beacon did to the transfer.
enum GiftDistTake : u32 {
    GIFT_DIST_TAKE_IGNORED = 0,
    GIFT_DIST_TAKE_STORED = 1,
    GIFT_DIST_TAKE_COMPLETE = 2,
    GIFT_DIST_TAKE_ERROR = 3,
};

using GiftDistEventFn = void (*)(u32 event);

u32 GiftDistReceiver_GetWorkSize();
// Sets up the work area without touching the radio; Start does this first.
void GiftDistReceiver_Prepare(u8 *data, GiftDistEventFn callback, void *work);
// 1 started, 0 failed (state 10).
u32 GiftDistReceiver_Start(u8 *data, GiftDistEventFn callback, void *work);
// 1 when the stop was accepted; event 3 follows once the radio is down.
u32 GiftDistReceiver_End();
// Deciphers the received data in place and checks it; the checksum it
// computed goes to *checksum when given. 1 on a match.
u32 GiftDistReceiver_Verify(u16 *checksum);
// The 104-byte description once received, else null.
const u8 *GiftDistReceiver_GetDescription();
// Forgets the work area (the caller frees it).
void GiftDistReceiver_Release();

// One beacon's user data as found on a channel from the sender's address.
u32 GiftDistReceiver_TakeBeacon(const u8 *userData, u32 length, u32 groupId, u16 channel, const u8 *mac);
// The next scan's channel, stay and filter from the allowed-channel bitmap:
// 0, or 3 (the library is not ready) or 22 (no channel allowed).
u32 GiftDistReceiver_PrepareScan(u16 allowed, WmScanParam *param);

struct GiftDistProgress {
    u32 state;
    u32 lastError;
    u16 phase;
    u16 checksum;
    u16 count;
    u16 received;
    u32 length;
    u16 channel;
    u16 cursor;
    u8 mac[6];
};
// 0 without a receiver.
u32 GiftDistReceiver_GetProgress(GiftDistProgress *out);

// 16-bit sum of the little-endian words, rotated left one bit after each
// addition; a trailing odd byte does not count.
u16 GiftChecksum_RotateAdd(const void *data, u32 length);
