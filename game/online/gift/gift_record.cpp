/*
 * Decides whether an offered gift packet may enter the saved game, and puts an accepted one into
 * the gift block. GiftPacket_Check tests the block's CRC, then the packet's contents, then the
 * header against the block's received marks and free slots. GiftPacket_Store is a separate later
 * step that tests only the slots again, so a packet has to pass the check first.
 */
#include "game/online/gift/gift_record.h"

#include "game/data/creature/creature.h"
#include "game/system/frame/main_loop.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

constexpr u16 kBonusIdFirst = 100;
constexpr u16 kBonusIdLast = 152;
// Includes GIFT_GAME_BIT (0x1000), so ids 100 to 152 pass the game test whatever mask they carry.
constexpr u32 kBonusBits = 0x1180;
constexpr u32 kKindItem = 3;
constexpr u32 kKindCreatureEvent = 13;
constexpr u16 kCreatureFlagsOpen = CREATURE_FLAG_PARTY_DECODED | CREATURE_FLAG_BLOCKS_DECODED | CREATURE_FLAG_BAD_CHECKSUM;

bool CarriesCreature(u32 kind)
{
    return kind == 1 || kind == 2 || kind == kKindCreatureEvent;
}

u32 ReadWord(const u8 *at)
{
    // Lowest byte first. The top byte is widened before its shift, as 0x80 or more would otherwise
    // reach the sign bit of an int.
    return static_cast<u32>(at[0] | at[1] << 8 | at[2] << 16) | static_cast<u32>(at[3]) << 24;
}

// A record that claims to be open or already failed is refused as well:
// the handout would read it as plain data.
bool IsCreatureSound(const Gift *gift)
{
    // Decoding works in place, so it runs on a copy and the packet keeps its record as it arrived.
    CreatureRecord copy;
    std::memcpy(&copy, gift->payload + GIFT_CREATURE_OFFSET, sizeof copy);
    if (copy.box.flags & kCreatureFlagsOpen) {
        return false;
    }
    BoxCreature_Decode(&copy.box);
    return (copy.box.flags & CREATURE_FLAG_BAD_CHECKSUM) == 0;
}

u32 EffectiveMask(const GiftHeader *header)
{
    u32 mask = header->gameMask;
    if (header->giftId >= kBonusIdFirst && header->giftId <= kBonusIdLast) {
        mask |= kBonusBits;
    }
    // A zero mask means every game, not none.
    return mask == 0 ? 0xFFFFFFFFu : mask;
}

[[noreturn]] void SaveAndReset(SaveData *save)
{
    // The CRC has to be renewed before the page is written, or the saved block would not match it.
    SaveData_UpdateBlockCrc(SAVE_BLOCK_GIFT_DATA);
    SaveData_SavePage(save, 0);
    Main_SoftReset(0);
}

} // namespace

bool GiftHeader_IsResetMarker(const GiftHeader *header)
{
    return header->gameMask == GIFT_RESET_MASK && header->giftId == GIFT_RESET_ID;
}

u32 GiftCard_CheckReceivable(SaveData *save, const GiftHeader *header, u32 source)
{
    // Must come before the id range test, which would refuse the marker's 0xFFFF even from the
    // second slot.
    if (GiftHeader_IsResetMarker(header)) {
        if (source == GIFT_SOURCE_SLOT2) {
            SaveAndReset(save);
        }
        return GIFT_CHECK_NOT_FOR_GAME;
    }
    if (header->giftId >= GIFT_ID_COUNT || (EffectiveMask(header) & GIFT_GAME_BIT) == 0) {
        return GIFT_CHECK_NOT_FOR_GAME;
    }
    const GiftData *block = GiftData_FromSave(save);
    // Without the once flag, an id already marked received can be taken again.
    if ((header->flags & GIFT_CARD_FLAG_ONCE) && GiftData_IsReceived(block, header->giftId)) {
        return GIFT_CHECK_RECEIVED;
    }
    if ((header->flags & GIFT_CARD_FLAG_STORE_CARD) && !GiftData_HasFreeCardSlot(block)) {
        return GIFT_CHECK_CARDS_FULL;
    }
    // Asked even of a card that carries no gift, which is stricter than GiftPacket_Store. With
    // both kinds of slot full, the card result above wins.
    if (!GiftData_HasFreeGiftSlot(block)) {
        return GIFT_CHECK_GIFTS_FULL;
    }
    // Tested last, so this result also says that the id, the mask and the slots have passed.
    if (header->flags & GIFT_CARD_FLAG_SHARED_COPY) {
        return GIFT_CHECK_SHARED_COPY;
    }
    return GIFT_CHECK_OK;
}

bool GiftPacket_IsSound(const GiftPacket *packet)
{
    const auto *cardHeader = reinterpret_cast<const u8 *>(&packet->card) + offsetof(GiftCard, title);
    if (std::memcmp(&packet->header, cardHeader, sizeof packet->header) != 0) {
        return false;
    }
    return GiftPacket_IsGiftSound(packet);
}

bool GiftPacket_IsSharedCopySound(const GiftPacket *packet)
{
    // The sharer changes the header's allowance and copy bits only.
    constexpr u8 kSharerBits = GIFT_CARD_FLAG_KEEP_SHARES | GIFT_CARD_FLAG_SHARED_COPY;
    const auto *header = reinterpret_cast<const u8 *>(&packet->header);
    const auto *cardHeader = reinterpret_cast<const u8 *>(&packet->card) + offsetof(GiftCard, title);
    constexpr u32 kFlags = offsetof(GiftHeader, flags);
    // Bytes 0 to 77 and byte 79 must match exactly. The XOR of byte 78 leaves the differing flag
    // bits, and one outside kSharerBits refuses the packet.
    if (std::memcmp(header, cardHeader, kFlags) != 0 || header[kFlags + 1] != cardHeader[kFlags + 1]
        || ((header[kFlags] ^ cardHeader[kFlags]) & ~kSharerBits) != 0) {
        return false;
    }
    return GiftPacket_IsGiftSound(packet);
}

bool GiftPacket_IsGiftSound(const GiftPacket *packet)
{
    const Gift *gift = &packet->card.gift;
    if (!Gift_IsKindValid(gift->kind) || packet->header.giftId >= GIFT_ID_COUNT) {
        return false;
    }
    return !CarriesCreature(gift->kind) || IsCreatureSound(gift);
}

u32 GiftPacket_Check(SaveData *save, const GiftPacket *packet, u32 source)
{
    // A damaged gift block takes nothing more: storing would renew its CRC
    // over whatever it holds.
    if (!GiftData_IsCrcValid(save)) {
        return GIFT_CHECK_NOT_FOR_GAME;
    }
    // The marker carries no card worth checking.
    const bool sound = source == GIFT_SOURCE_HANDHELD ? GiftPacket_IsSharedCopySound(packet) : GiftPacket_IsSound(packet);
    if (!GiftHeader_IsResetMarker(&packet->header) && !sound) {
        return GIFT_CHECK_NOT_FOR_GAME;
    }
    return GiftCard_CheckReceivable(save, &packet->header, source);
}

u32 GiftPacket_Store(GiftData *block, GiftPacket *packet, u32 today)
{
    GiftCard *card = &packet->card;
    const bool asCard = (packet->header.flags & GIFT_CARD_FLAG_STORE_CARD) != 0;
    const bool needsGift = !asCard || (card->flags & GIFT_CARD_FLAG_CARRIES_GIFT);
    // Both slots are tested before the first write, so a return of 0 leaves the block and the
    // packet unchanged.
    if ((asCard && !GiftData_HasFreeCardSlot(block)) || (needsGift && !GiftData_HasFreeGiftSlot(block))) {
        return 0;
    }
    if (asCard) {
        card->timesShared = 0;
        // The header decides, not the card, because in a shared copy the two may differ in this
        // bit.
        if ((packet->header.flags & GIFT_CARD_FLAG_KEEP_SHARES) == 0) {
            card->sharesLeft = 0;
        }
        card->receivedDate = today;
    }
    // Marked for every stored gift, with or without the once flag.
    GiftData_SetReceived(block, packet->header.giftId);
    return asCard ? GiftData_AddCard(block, card) : GiftData_AddGift(block, &card->gift, GIFT_CARD_INDEX_NONE);
}

u32 Gift_HasArrivalEffect(const Gift *gift)
{
    if (gift->kind == kKindCreatureEvent) {
        return 1;
    }
    if (gift->kind == kKindItem) {
        return ReadWord(gift->payload + 4) == 1 ? 1 : 0;
    }
    if (gift->kind == 1 || gift->kind == 2) {
        CreatureRecord copy;
        std::memcpy(&copy, gift->payload + GIFT_CREATURE_OFFSET, sizeof copy);
        const u32 place = Creature_GetValue(&copy, CREATURE_VALUE_EGG_LOCATION, nullptr);
        // Both ranges include their ends: 14 and 64 give 1, 15 and 63 give 0.
        return (place >= 3 && place <= 14) || (place >= 64 && place <= 71) ? 1 : 0;
    }
    return 0;
}
