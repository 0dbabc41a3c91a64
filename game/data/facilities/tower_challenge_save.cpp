/*
 * Moves the values of a suspended tower challenge in and out of a 60-byte block. A kind picks an
 * offset and size from kPlaces for a plain copy, except for the two kinds packed into the bits
 * byte, which are masked by hand. The saved bit shares that byte but has its own functions, so
 * setting a value does not mark the challenge as saved. The room score is worked out from the
 * battle number and tallies held here and stored in the facility player.
 */
#include "game/data/facilities/tower_challenge_save.h"

#include "game/data/facilities/facility_player.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr u32 kBitsAt = 3;
constexpr u8 kSavedBit = 0x01;
constexpr u8 kFixedItemsBit = 0x02;
constexpr u32 kPartnerIndexShift = 2;
constexpr u8 kPartnerIndexMask = 0x1C;

struct Place {
    u32 offset;
    u32 size;
};

// By kind; the bit-packed kinds (7, 9) are handled apart.
constexpr Place kPlaces[] = {
    { 0, 1 }, { 1, 1 }, { 2, 1 }, { 4, 2 }, { 6, 2 }, { 12, TOWER_SLOTS }, { 16, TOWER_PARTNER_RECORD_SIZE },
    { 0, 0 }, { 32, 2 * TOWER_TRAINERS }, { 0, 0 }, { 8, 4 },
};
static_assert(32 + 2 * TOWER_TRAINERS == TOWER_CHALLENGE_SAVE_SIZE);

u8 *Bytes(TowerChallengeSave *save)
{
    return reinterpret_cast<u8 *>(save);
}

const u8 *Bytes(const TowerChallengeSave *save)
{
    return reinterpret_cast<const u8 *>(save);
}

u32 Read16(const TowerChallengeSave *save, u32 offset)
{
    u16 value;
    std::memcpy(&value, Bytes(save) + offset, sizeof value);
    return value;
}

void Write16(TowerChallengeSave *save, u32 offset, u32 value)
{
    const u16 stored = static_cast<u16>(value);
    std::memcpy(Bytes(save) + offset, &stored, sizeof stored);
}

} // namespace

void TowerChallengeSave_Clear(TowerChallengeSave *save)
{
    if (save != nullptr) {
        std::memset(save, 0, TOWER_CHALLENGE_SAVE_SIZE);
    }
}

void TowerChallengeSave_GetValue(const TowerChallengeSave *save, u32 kind, void *out)
{
    if (save == nullptr || out == nullptr || kind >= std::size(kPlaces)) {
        return;
    }
    const u8 bits = Bytes(save)[kBitsAt];
    if (kind == TOWER_SAVE_FIXED_ITEMS) {
        *static_cast<u8 *>(out) = (bits & kFixedItemsBit) != 0 ? 1 : 0;
    } else if (kind == TOWER_SAVE_PARTNER_INDEX) {
        *static_cast<u8 *>(out) = static_cast<u8>((bits & kPartnerIndexMask) >> kPartnerIndexShift);
    } else {
        // The size comes from the kind alone, so the caller's buffer must be large enough: 28
        // bytes for the trainers, 4 for the seed.
        std::memcpy(out, Bytes(save) + kPlaces[kind].offset, kPlaces[kind].size);
    }
}

void TowerChallengeSave_SetValue(TowerChallengeSave *save, u32 kind, const void *value)
{
    if (save == nullptr || value == nullptr || kind >= std::size(kPlaces)) {
        return;
    }
    u8 &bits = Bytes(save)[kBitsAt];
    const u8 byte = *static_cast<const u8 *>(value);
    if (kind == TOWER_SAVE_FIXED_ITEMS) {
        bits = static_cast<u8>(byte != 0 ? bits | kFixedItemsBit : bits & ~kFixedItemsBit);
    } else if (kind == TOWER_SAVE_PARTNER_INDEX) {
        // The index has three bits, 0-7. The mask after the shift keeps a larger one out of the
        // neighbouring bits: 9 is stored as 1.
        bits = static_cast<u8>((bits & ~kPartnerIndexMask) | ((byte << kPartnerIndexShift) & kPartnerIndexMask));
    } else {
        std::memcpy(Bytes(save) + kPlaces[kind].offset, value, kPlaces[kind].size);
    }
}

void TowerChallengeSave_SetSaved(TowerChallengeSave *save, bool saved)
{
    if (save != nullptr) {
        u8 &bits = Bytes(save)[kBitsAt];
        bits = static_cast<u8>(saved ? bits | kSavedBit : bits & ~kSavedBit);
    }
}

bool TowerChallengeSave_IsSaved(const TowerChallengeSave *save)
{
    return save != nullptr && (Bytes(save)[kBitsAt] & kSavedBit) != 0;
}

void TowerChallengeSave_AddTallies(TowerChallengeSave *save, u32 byteTally, u32 tallyA, u32 tallyB)
{
    if (save == nullptr) {
        return;
    }
    u8 &byte = Bytes(save)[2];
    byte = static_cast<u8>(std::min<u32>(byte + byteTally, 254));
    Write16(save, 4, std::min<u32>(Read16(save, 4) + tallyA, 65'534));
    Write16(save, 6, std::min<u32>(Read16(save, 6) + tallyB, 65'534));
}

u32 FacilityPlayer_ComputeRoomScore(FacilityPlayer *player, const TowerChallengeSave *save)
{
    if (save == nullptr) {
        return 0;
    }
    const u32 battle = Bytes(save)[1];
    const u32 p = Bytes(save)[2] * 20u + Read16(save, 4) * 10u;
    const u32 c = Read16(save, 6);
    // Battle 0 is tested because 0 - 1 would wrap in unsigned arithmetic. Battle 7 with byte tally
    // 3, tally A 20 and tally B 400 gives 6,000 + (950 - 260) + 600 / 30 = 6,710.
    u32 score = (battle > 0 ? battle - 1 : 0) * 1'000u;
    score += p <= 950 ? 950 - p : 0;
    // The two bonuses reach at most 950 + 33 = 983, so they never add up to another thousand.
    score += c <= 970 ? (1'000 - c) / 30 : 0;
    // Cut to the 16 bits the player state can hold, so the returned score equals the stored one. A
    // null player still gets the score returned.
    score &= 0xFFFF;
    FacilityPlayer_SetValue(player, score);
    return score;
}
