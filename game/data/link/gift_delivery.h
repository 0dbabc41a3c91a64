#pragma once
// The handout side of the gift data (save block 31): eight gift slots of
// 260 bytes from byte 256, each a 16-bit kind (1-13 in use, 0 empty), a
// flag byte (bits 0-1 the card index) and a 256-byte payload from byte 4.
// The store is opened once per handout and keeps the block until closed;
// the pending gift is the lowest slot in use. Removing renews the block's
// CRC. Main thread only.
// Sources: gift_delivery.cpp.
#include "zul/types.h"

#include <cstddef>

struct SaveData;

inline constexpr u32 GIFT_SLOT_COUNT = 8;
inline constexpr u32 GIFT_SLOTS_OFFSET = 256;
inline constexpr u32 GIFT_SIZE = 260;
inline constexpr u32 GIFT_PAYLOAD_SIZE = 256;
inline constexpr u32 GIFT_KIND_LAST = 13;
inline constexpr u8 GIFT_FLAGS_CARD_MASK = 0x03;

struct Gift {
    u16 kind;
    u8 flags;
    u8 reserved;
    u8 payload[GIFT_PAYLOAD_SIZE];
};
static_assert(sizeof(Gift) == GIFT_SIZE);
static_assert(offsetof(Gift, payload) == 4);

// Keeps the block (the first open wins) and renews its CRC.
void GiftDelivery_Open(SaveData *save);
void GiftDelivery_Close();
// Whether the store is open on that save's block.
bool GiftDelivery_IsOpenFor(const SaveData *save);
// The slot of the pending gift, or -1 when none (or the store is closed).
s32 GiftDelivery_FindPending();
// The gift in a slot, null past slot 7 or with the store closed.
Gift *GiftDelivery_GetSlot(u32 slot);
// Kind 0, card bits cleared, CRC renewed; a slot past 7 changes nothing.
void GiftDelivery_Remove(u32 slot);
