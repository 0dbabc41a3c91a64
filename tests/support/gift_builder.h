#pragma once
// Gifts as the gift block (save block 31) stores them for the handout:
// slot i at byte 256 + 260 i, a 16-bit kind, a flag byte, then the payload
// from byte 4. Payload builders for each kind's data.
#include "game/data/creature/creature.h"
#include "support/game_data_builder.h"

#include <cstring>
#include <vector>

namespace test {

inline constexpr u32 kGiftSlotsOffset = 256;
inline constexpr u32 kGiftSize = 260;

inline void PutGift(void *giftBlock, u32 slot, u16 kind, const Bytes &payload, u8 flags = 0)
{
    auto *at = static_cast<u8 *>(giftBlock) + kGiftSlotsOffset + kGiftSize * slot;
    std::memset(at, 0, kGiftSize);
    at[0] = static_cast<u8>(kind);
    at[1] = static_cast<u8>(kind >> 8);
    at[2] = flags;
    if (!payload.empty()) {
        std::memcpy(at + 4, payload.data(), std::min<size_t>(payload.size(), kGiftSize - 4));
    }
}

inline u16 GiftKind(const void *giftBlock, u32 slot)
{
    const auto *at = static_cast<const u8 *>(giftBlock) + kGiftSlotsOffset + kGiftSize * slot;
    return static_cast<u16>(at[0] | at[1] << 8);
}

inline u8 GiftFlags(const void *giftBlock, u32 slot)
{
    return static_cast<const u8 *>(giftBlock)[kGiftSlotsOffset + kGiftSize * slot + 2];
}

// Little-endian words.
inline Bytes GiftWords(std::initializer_list<u32> words)
{
    Bytes bytes;
    for (u32 word : words) {
        for (int i = 0; i < 4; i++) {
            bytes.push_back(static_cast<u8>(word >> (8 * i)));
        }
    }
    return bytes;
}

// Kinds 1 and 2: the owner mode, the record, the ten event ribbon values.
inline Bytes CreatureGiftPayload(u32 ownerMode, const CreatureRecord &creature, const Bytes &ribbons = Bytes(10))
{
    Bytes bytes = GiftWords({ ownerMode });
    const auto *record = reinterpret_cast<const u8 *>(&creature);
    bytes.insert(bytes.end(), record, record + sizeof(CreatureRecord));
    bytes.insert(bytes.end(), ribbons.begin(), ribbons.end());
    return bytes;
}

} // namespace test
