#pragma once
// The reception's distribution source: starts the radio's driver and the
// receiver, follows the receiver's events in one distribution state
// (37-48), stops and verifies. The receiver's events arrive on the radio's
// thread and only store the state; everything else runs on the main
// thread in GiftDist_Step. Only a verified transfer of exactly 936 bytes
// becomes a gift (GiftDist_TakePacket); any other length is no gift.
// Sources: gift_distribution.cpp.
#include "game/online/gift/gift_dist_receiver.h"
#include "zul/types.h"

struct GiftPacket;

enum GiftDistState : u32 {
    GIFT_DIST_START_DRIVER = 37,
    GIFT_DIST_WAIT_DRIVER = 38,
    GIFT_DIST_STARTED = 39,
    GIFT_DIST_SCANNING = 40,
    GIFT_DIST_RECEIVING = 41,
    GIFT_DIST_ALL_RECEIVED = 42,
    GIFT_DIST_STOP_REQUESTED = 43,
    GIFT_DIST_STOPPED_COMPLETE = 44,
    GIFT_DIST_VERIFIED = 45,
    GIFT_DIST_VERIFY_FAILED = 46,
    GIFT_DIST_STOPPED_EMPTY = 47,
    GIFT_DIST_FAILED = 48,
};

struct GiftDistSession {
    u8 buffer[GIFT_DIST_MAX_LENGTH];
    void *work;
    u32 heapId;
    u16 checksum;
    bool icon;
    bool hasDescription;
    u8 description[GIFT_DIST_PIECE_SIZE]; // kept past the receiver's end
};

// Resets the session and sets state 37.
void GiftDist_Begin(GiftDistSession *session, u32 heapId);
u32 GiftDist_GetState();
void GiftDist_SetState(u32 state);
// Once a frame while the source runs; B stops in states 40, 41 and 48.
void GiftDist_Step(GiftDistSession *session);
void GiftDist_OnReceiverEvent(u32 event);
// Stops the driver, frees the work area and removes the icon; safe twice.
void GiftDist_Stop(GiftDistSession *session);
// The description packet, once one came before the receiver ended; else null.
const u8 *GiftDist_GetDescription(const GiftDistSession *session);
// The gift of a verified 936-byte transfer (header first, card from byte
// 80); 0 for any other state or length.
u32 GiftDist_TakePacket(const GiftDistSession *session, GiftPacket *packet);
