#pragma once
// The gift block (save block 31, 4,904 bytes) as the gift screens see it:
// 2,048 received bits, the eight gift slots of gift_delivery.h (one layout
// for both sides) and three 856-byte gift cards. A slot or a card is in use
// while its kind is 1-13. Every change renews the block's CRC in the save
// container. Ids of 2,048 or more have no bit: they read as not received
// and are never set. Main thread only.
// Sources: gift_data.cpp.
#include "game/data/link/gift_delivery.h"
#include "zul/types.h"

#include <cstddef>

struct SaveData;

inline constexpr u32 GIFT_CARD_SIZE = 856;
inline constexpr u32 GIFT_CARD_COUNT = 3;
inline constexpr u32 GIFT_CARD_TITLE_LENGTH = 36;
inline constexpr u32 GIFT_CARD_BODY_LENGTH = 250;
inline constexpr u32 GIFT_CARD_ICON_COUNT = 3;
inline constexpr u32 GIFT_ID_COUNT = 2048;
inline constexpr u32 GIFT_DATA_SIZE = 4904;
inline constexpr u8 GIFT_CARD_INDEX_NONE = 3;
inline constexpr u8 GIFT_SHARES_UNLIMITED = 255;

// The card flag byte (card byte 338, header byte 78).
enum GiftCardFlag : u8 {
    GIFT_CARD_FLAG_ONCE = 1 << 0,
    GIFT_CARD_FLAG_STORE_CARD = 1 << 2,
    GIFT_CARD_FLAG_CARRIES_GIFT = 1 << 3,
    GIFT_CARD_FLAG_KEEP_SHARES = 1 << 4,
    GIFT_CARD_FLAG_SHARED_COPY = 1 << 5,
};

struct GiftCard {
    Gift gift;
    u16 title[GIFT_CARD_TITLE_LENGTH];
    u32 gameMask;
    u16 giftId;
    u8 flags;
    u8 reserved339;
    u16 body[GIFT_CARD_BODY_LENGTH];
    u8 sharesLeft;
    u8 reserved841;
    u16 iconSpecies[GIFT_CARD_ICON_COUNT];
    u8 timesShared;
    u8 reserved849[3];
    u32 receivedDate; // days since 1 January 2000
};
static_assert(sizeof(GiftCard) == GIFT_CARD_SIZE);
static_assert(offsetof(GiftCard, title) == 260);
static_assert(offsetof(GiftCard, gameMask) == 332);
static_assert(offsetof(GiftCard, giftId) == 336);
static_assert(offsetof(GiftCard, flags) == 338);
static_assert(offsetof(GiftCard, body) == 340);
static_assert(offsetof(GiftCard, sharesLeft) == 840);
static_assert(offsetof(GiftCard, iconSpecies) == 842);
static_assert(offsetof(GiftCard, timesShared) == 848);
static_assert(offsetof(GiftCard, receivedDate) == 852);

struct GiftData {
    u8 received[GIFT_ID_COUNT / 8];
    Gift gifts[GIFT_SLOT_COUNT];
    GiftCard cards[GIFT_CARD_COUNT];
};
static_assert(sizeof(GiftData) == GIFT_DATA_SIZE);
static_assert(offsetof(GiftData, gifts) == GIFT_SLOTS_OFFSET);
static_assert(offsetof(GiftData, cards) == 2336);

bool Gift_IsKindValid(u32 kind);

// The block after its CRC check.
GiftData *GiftData_FromSave(SaveData *save);
// Whether the stored CRC matches the block, without the failed check a
// mismatch raises in the container.
u32 GiftData_IsCrcValid(const SaveData *save);

u32 GiftData_HasFreeGiftSlot(const GiftData *block);
u32 GiftData_HasFreeCardSlot(const GiftData *block);
u32 GiftData_IsReceived(const GiftData *block, u32 id);
void GiftData_SetReceived(GiftData *block, u32 id);
void GiftData_ClearReceived(GiftData *block, u32 id);
// Into the first free slot with card index 0-3 (3 = no card); 0 when full.
u32 GiftData_AddGift(GiftData *block, const Gift *gift, u32 cardIndex);
// Into the first free card slot, with its gift too when its flags carry
// one; 0 and nothing stored when either slot it needs is full.
u32 GiftData_AddCard(GiftData *block, const GiftCard *card);
// Null for an unused card or an index past 2.
GiftCard *GiftData_GetCard(GiftData *block, u32 index);
u32 GiftData_IsCardUsed(const GiftData *block, u32 index);
u32 GiftData_HasCard(const GiftData *block);
u32 GiftData_HasGiftOfCard(const GiftData *block, u32 index);
void GiftData_RemoveCard(GiftData *block, u32 index);
// Also clears the card's received bit and empties its first linked gift.
void GiftData_RemoveCardAndGift(GiftData *block, u32 index);
void GiftData_RemoveGift(GiftData *block, u32 slot);
void GiftData_TouchCrc(GiftData *block);
