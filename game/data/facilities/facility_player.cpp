/*
 * Keeps the facility player state as raw bytes, with each field found at a fixed offset through
 * At. An update loads the stored value, applies the operation, limits the result and writes it
 * back, then returns the new value. The 16-bit and 32-bit fields go through memcpy, while the rank
 * and loss bytes are edited in place. A null state gives a default or does nothing.
 */
#include "game/data/facilities/facility_player.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kPointsAt = 0;
constexpr u32 kFlagsAt = 2;
constexpr u32 kCountersAt = 4;
constexpr u32 kCounterSlots = 6;
// Mode 5 has no counter and mode 6 takes slot 5 instead, at byte 4 + 2 x 5 = 14, so the counters
// end just before the seed at 16.
constexpr u32 kNoCounterMode = 5;
constexpr u32 kSeedAt = 16;
constexpr u32 kRankAt = 20;
constexpr u32 kLossAt = 21;
constexpr u32 kValueAt = 22;
constexpr u32 kCopiesAt = 24;
constexpr u32 kSize = 360;
constexpr u8 kLossRunning = 0x80;
constexpr u32 kCounterMax = 65'534;
static_assert(kCopiesAt + 2 * FACILITY_PARTY_COPY_SIZE == kSize);

u8 *At(FacilityPlayer *player, u32 offset)
{
    return reinterpret_cast<u8 *>(player) + offset;
}

const u8 *At(const FacilityPlayer *player, u32 offset)
{
    return reinterpret_cast<const u8 *>(player) + offset;
}

// memcpy avoids misaligned reads and aliasing trouble. The bytes are taken in the machine's own
// order, so the little-endian layout needs a little-endian machine.
u32 Read16(const FacilityPlayer *player, u32 offset)
{
    u16 value;
    std::memcpy(&value, At(player, offset), sizeof value);
    return value;
}

void Write16(FacilityPlayer *player, u32 offset, u32 value)
{
    const u16 stored = static_cast<u16>(value);
    std::memcpy(At(player, offset), &stored, sizeof stored);
}

} // namespace

u32 FacilityPlayer_UpdatePoints(FacilityPlayer *player, u32 amount, u32 op)
{
    if (player == nullptr) {
        return 0;
    }
    u32 points = Read16(player, kPointsAt);
    switch (op) {
    case FACILITY_POINTS_SET:
        points = amount;
        break;
    case FACILITY_POINTS_ADD:
        // A huge amount is replaced first, because points + amount could wrap in 32 bits and slip
        // under the cap below.
        points = amount >= FACILITY_POINTS_MAX ? FACILITY_POINTS_MAX : points + amount;
        break;
    case FACILITY_POINTS_SUBTRACT:
        points = amount >= points ? 0 : points - amount;
        break;
    default:
        // Returns before the write, so a stored value above the maximum is reported capped but
        // stays as it is.
        return std::min(points, FACILITY_POINTS_MAX);
    }
    points = std::min(points, FACILITY_POINTS_MAX);
    Write16(player, kPointsAt, points);
    return points;
}

u32 FacilityPlayer_UpdateFlag(FacilityPlayer *player, u32 flag, u32 op)
{
    if (player == nullptr || flag >= 16) {
        return 0;
    }
    u32 flags = Read16(player, kFlagsAt);
    if (op == FACILITY_OP_SET) {
        flags |= 1u << flag;
    } else if (op == FACILITY_OP_CLEAR) {
        flags &= ~(1u << flag);
    }
    Write16(player, kFlagsAt, flags);
    return (flags >> flag) & 1;
}

u32 FacilityPlayer_UpdateCounter(FacilityPlayer *player, u32 mode, u32 op)
{
    if (player == nullptr || mode == kNoCounterMode || mode > kCounterSlots) {
        return 0;
    }
    const u32 offset = kCountersAt + 2 * (mode == kCounterSlots ? kCounterSlots - 1 : mode);
    u32 value = Read16(player, offset);
    if (op == FACILITY_OP_RESET) {
        value = 0;
    } else if (op == FACILITY_OP_INCREMENT) {
        value = std::min(value + 1, kCounterMax);
    } else {
        return value;
    }
    Write16(player, offset, value);
    return value;
}

void FacilityPlayer_SetCounter(FacilityPlayer *player, u32 mode, u32 value)
{
    if (player != nullptr && mode != kNoCounterMode && mode <= kCounterSlots) {
        Write16(player, kCountersAt + 2 * (mode == kCounterSlots ? kCounterSlots - 1 : mode), std::min(value, kCounterMax));
    }
}

u32 FacilityPlayer_UpdateLossCount(FacilityPlayer *player, u32 op)
{
    if (player == nullptr) {
        return 0;
    }
    u8 &loss = *At(player, kLossAt);
    if (op == FACILITY_OP_RESET) {
        loss = 0;
    } else if (op == FACILITY_OP_INCREMENT) {
        // The count stops at 127 so that it cannot run into bit 7: 0x83 becomes 0x84 and gives 4,
        // while 0xFF stays 0xFF. With the bit clear, any old count is dropped and the byte becomes
        // 0x81.
        const u8 count = loss & 0x7F;
        loss = (loss & kLossRunning) != 0 ? static_cast<u8>(kLossRunning | std::min<u32>(count + 1, 0x7F))
                                         : static_cast<u8>(kLossRunning | 1);
    }
    return loss & 0x7F;
}

u32 FacilityPlayer_UpdateRank(FacilityPlayer *player, u32 op)
{
    if (player == nullptr) {
        return 1;
    }
    u8 &stored = *At(player, kRankAt);
    // The byte holds the rank less one, so a zeroed state is rank 1. A byte above 9 counts as rank
    // 10, and the store at the end writes the corrected byte back even for a read.
    u32 rank = std::min<u32>(stored + 1u, FACILITY_RANK_MAX);
    if (op == FACILITY_OP_RESET) {
        rank = 1;
    } else if (op == FACILITY_OP_RAISE) {
        rank = std::min(rank + 1, FACILITY_RANK_MAX);
    } else if (op == FACILITY_OP_LOWER) {
        rank = rank > 1 ? rank - 1 : 1;
    }
    stored = static_cast<u8>(rank - 1);
    return rank;
}

u32 FacilityPlayer_GetSeed(const FacilityPlayer *player)
{
    u32 seed = 0;
    if (player != nullptr) {
        std::memcpy(&seed, At(player, kSeedAt), sizeof seed);
    }
    return seed;
}

void FacilityPlayer_SetSeed(FacilityPlayer *player, u32 seed)
{
    if (player != nullptr) {
        std::memcpy(At(player, kSeedAt), &seed, sizeof seed);
    }
}

u32 FacilityPlayer_GetValue(const FacilityPlayer *player)
{
    return player != nullptr ? Read16(player, kValueAt) : 0;
}

u8 FacilityPlayer_GetUploadValue(const FacilityPlayer *player)
{
    // A 16-bit value divided by 1,000 is at most 65, so the cast loses nothing; 6,710 gives 6.
    return static_cast<u8>(FacilityPlayer_GetValue(player) / 1000);
}

void FacilityPlayer_SetValue(FacilityPlayer *player, u32 value)
{
    if (player != nullptr) {
        Write16(player, kValueAt, value);
    }
}

void FacilityPlayer_StorePartyCopy(FacilityPlayer *player, u32 slot, const void *creatures)
{
    if (player != nullptr && creatures != nullptr) {
        // Any slot but 0 means the second copy, at 24 + 168 = 192. The buffer must hold 168 bytes
        // and not overlap the state.
        std::memcpy(At(player, kCopiesAt + (slot != 0 ? FACILITY_PARTY_COPY_SIZE : 0)), creatures,
            FACILITY_PARTY_COPY_SIZE);
    }
}

void FacilityPlayer_CopyParty(const FacilityPlayer *player, u32 slot, void *creatures)
{
    if (player != nullptr && creatures != nullptr) {
        std::memcpy(creatures, At(player, kCopiesAt + (slot != 0 ? FACILITY_PARTY_COPY_SIZE : 0)),
            FACILITY_PARTY_COPY_SIZE);
    }
}
