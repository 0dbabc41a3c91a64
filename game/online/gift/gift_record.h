#pragma once
// A gift as it travels: the 80-byte header (a copy of card bytes 260-339)
// followed by the 856-byte card, 936 bytes from every source. The packet is
// checked once where it arrives (GiftPacket_Check): a header that differs
// from its card, a kind outside 1-13, an id past 2,047 or a creature record
// whose sum fails is refused as not for this game, before the receivable
// rules run on the saved game. Storing puts the card or the gift into the
// gift block and marks the id received. The reset marker (mask 0xFFFFFFFF,
// id 0xFFFF) is honoured only from the second slot. Main thread only.
// Sources: gift_record.cpp.
#include "game/data/link/gift_data.h"
#include "zul/types.h"

#include <cstddef>

struct SaveData;

inline constexpr u32 GIFT_HEADER_SIZE = 80;
inline constexpr u32 GIFT_PACKET_SIZE = 936;
inline constexpr u32 GIFT_GAME_BIT = 0x1000;
inline constexpr u32 GIFT_RESET_MASK = 0xFFFFFFFF;
inline constexpr u16 GIFT_RESET_ID = 0xFFFF;
inline constexpr u32 GIFT_CREATURE_OFFSET = 4; // in the payload

struct GiftHeader {
    u16 title[GIFT_CARD_TITLE_LENGTH];
    u32 gameMask;
    u16 giftId;
    u8 flags;
    u8 reserved79;
};
static_assert(sizeof(GiftHeader) == GIFT_HEADER_SIZE);
static_assert(offsetof(GiftHeader, gameMask) == 72);
static_assert(offsetof(GiftHeader, giftId) == 76);
static_assert(offsetof(GiftHeader, flags) == 78);

struct GiftPacket {
    GiftHeader header;
    GiftCard card;
};
static_assert(sizeof(GiftPacket) == GIFT_PACKET_SIZE);
static_assert(offsetof(GiftPacket, card) == GIFT_HEADER_SIZE);

// The sources of the reception application.
enum GiftSource : u32 {
    GIFT_SOURCE_NONE = 0,
    GIFT_SOURCE_HANDHELD = 1,
    GIFT_SOURCE_SLOT2 = 2,
    GIFT_SOURCE_DISTRIBUTION = 3,
    GIFT_SOURCE_ONLINE = 4,
};

enum GiftCheckResult : u32 {
    GIFT_CHECK_OK = 0,
    GIFT_CHECK_NOT_FOR_GAME = 1,
    GIFT_CHECK_RECEIVED = 2,
    GIFT_CHECK_GIFTS_FULL = 3,
    GIFT_CHECK_CARDS_FULL = 4,
    GIFT_CHECK_SHARED_COPY = 5,
};

// Whether the header is the reset marker.
bool GiftHeader_IsResetMarker(const GiftHeader *header);
// The receivable rules on the header alone. The reset marker from the
// second slot renews the block CRC, writes save page 0 and resets (no
// return); from any other source it is refused (1).
u32 GiftCard_CheckReceivable(SaveData *save, const GiftHeader *header, u32 source);
// Whether the card agrees with its header and holds a well-formed gift.
bool GiftPacket_IsSound(const GiftPacket *packet);
// The same for a copy shared from another handheld, whose header may
// differ from its card in the allowance and copy bits (4 and 5) alone.
bool GiftPacket_IsSharedCopySound(const GiftPacket *packet);
// The gift alone: its kind, the id and a sound creature record.
bool GiftPacket_IsGiftSound(const GiftPacket *packet);
// The soundness check (a shared copy's from another handheld), then the
// receivable rules; a gift block whose CRC
// fails refuses every gift as not for this game.
u32 GiftPacket_Check(SaveData *save, const GiftPacket *packet, u32 source);
// Marks the id received and stores the card or its gift; today is the
// date in days since 2000. The card's counters are set on the packet's copy
// first. 0 when the slots it needs were full (nothing stored).
u32 GiftPacket_Store(GiftData *block, GiftPacket *packet, u32 today);
u32 Gift_HasArrivalEffect(const Gift *gift);
