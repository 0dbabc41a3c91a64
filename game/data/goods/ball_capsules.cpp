/*
 * Reads and changes the seal block of the save. A caller fetches the block, then works by seal id,
 * capsule number or placement number. The owned total of a kind isn't stored: it is summed on
 * demand from the case count and a walk over the placements, and the checks made when seals are
 * added use that sum. Placing a seal on a capsule therefore raises the total unless the case count
 * is lowered with it.
 */
#include "game/data/goods/ball_capsules.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"

namespace {

constexpr u32 kSaveBlockBallCapsules = 21;
constexpr u32 kSubtractBit = 0x8000;
constexpr u32 kCaseMax = SEAL_TOTAL_LIMIT - 1;

// Guards the seal - 1 index into caseCounts: id 0 would wrap around and id 81 would give index 80,
// one past the end. A null block fails here too, so callers need no test of their own.
bool IsSeal(const BallCapsules *capsules, u32 seal)
{
    return capsules != nullptr && seal >= 1 && seal <= SEAL_KIND_COUNT;
}

// Each placement counts as one seal, so the result lies between 0 and 96 (12 capsules of 8). The
// block must not be null, and id 0 would count the empty placements.
u32 Placed(const BallCapsules *capsules, u32 seal)
{
    u32 placed = 0;
    for (const BallCapsule &capsule : capsules->capsules) {
        for (const SealPlacement &placement : capsule.placements) {
            placed += placement.seal == seal ? 1 : 0;
        }
    }
    return placed;
}

} // namespace

BallCapsules *SaveData_GetBallCapsules(SaveData *save)
{
    return save != nullptr ? static_cast<BallCapsules *>(SaveData_GetBlock(save, kSaveBlockBallCapsules)) : nullptr;
}

BallCapsule *BallCapsules_GetCapsule(BallCapsules *capsules, u32 capsule)
{
    if (capsules == nullptr || capsule >= BALL_CAPSULE_COUNT) {
        Debug_AssertFailed();
        return nullptr;
    }
    return &capsules->capsules[capsule];
}

SealPlacement *BallCapsule_GetSealPlacement(BallCapsule *capsule, u32 placement)
{
    if (capsule == nullptr || placement >= BALL_CAPSULE_PLACEMENTS) {
        Debug_AssertFailed();
        return nullptr;
    }
    return &capsule->placements[placement];
}

u32 SealPlacement_GetSeal(const SealPlacement *placement)
{
    return placement != nullptr ? placement->seal : 0;
}

u32 SealPlacement_GetSealId(const SealPlacement *placement)
{
    return SealPlacement_GetSeal(placement);
}

u32 SealPlacement_GetX(const SealPlacement *placement)
{
    return placement != nullptr ? placement->x : 0;
}

u32 SealPlacement_GetY(const SealPlacement *placement)
{
    return placement != nullptr ? placement->y : 0;
}

void BallCapsule_Copy(const BallCapsule *source, BallCapsule *destination)
{
    if (source != nullptr && destination != nullptr) {
        *destination = *source;
    }
}

// Id 0 matches a placement without a seal, so asking for 0 tells whether the capsule has room
// left.
u32 BallCapsule_HasSeal(const BallCapsule *capsule, u32 seal)
{
    if (capsule == nullptr) {
        return 0;
    }
    for (const SealPlacement &placement : capsule->placements) {
        if (placement.seal == seal) {
            return 1;
        }
    }
    return 0;
}

u32 BallCapsules_GetCaseCount(const BallCapsules *capsules, u32 seal)
{
    if (!IsSeal(capsules, seal)) {
        Debug_AssertFailed();
        return 0;
    }
    return capsules->caseCounts[seal - 1];
}

void BallCapsules_SetCaseCount(BallCapsules *capsules, u32 seal, u32 count)
{
    if (!IsSeal(capsules, seal)) {
        Debug_AssertFailed();
        return;
    }
    capsules->caseCounts[seal - 1] = static_cast<u8>(count > kCaseMax ? kCaseMax : count);
}

u32 BallCapsules_GetSealTotal(const BallCapsules *capsules, u32 seal)
{
    if (!IsSeal(capsules, seal)) {
        return 0;
    }
    return capsules->caseCounts[seal - 1] + Placed(capsules, seal);
}

u32 BallCapsules_CanAddSeals(const BallCapsules *capsules, u32 seal, u32 n)
{
    return IsSeal(capsules, seal) && BallCapsules_GetSealTotal(capsules, seal) + n <= kCaseMax ? 1 : 0;
}

u32 BallCapsules_CanAddSeal(const BallCapsules *capsules, u32 seal, u32 n)
{
    return BallCapsules_CanAddSeals(capsules, seal, n);
}

u32 BallCapsules_AddSeals(BallCapsules *capsules, u32 seal, u32 n)
{
    if (!IsSeal(capsules, seal)) {
        return 0;
    }
    u8 &count = capsules->caseCounts[seal - 1];
    // 0x8003 takes 3 out of the case. Placed seals don't help to cover the amount: taking more
    // than the case holds is refused.
    if ((n & kSubtractBit) != 0) {
        u32 taken = n & (kSubtractBit - 1);
        if (taken > count) {
            return 0;
        }
        count = static_cast<u8>(count - taken);
        return 1;
    }
    // With 60 in the case and 30 placed, adding 9 gives 99 and passes, while adding 10 gives 100
    // and is refused. Passing also means the new count fits its byte.
    if (BallCapsules_GetSealTotal(capsules, seal) + (n & 0xFFFF) >= SEAL_TOTAL_LIMIT) {
        return 0;
    }
    count = static_cast<u8>(count + n);
    return 1;
}

u32 BallCapsules_AddSeal(BallCapsules *capsules, u32 seal, u32 n)
{
    return BallCapsules_AddSeals(capsules, seal, n);
}

u32 BallCapsules_ReturnSeals(BallCapsules *capsules, u32 seal, u32 n)
{
    if (!IsSeal(capsules, seal) || Placed(capsules, seal) + n > kCaseMax) {
        return 0;
    }
    u32 count = capsules->caseCounts[seal - 1] + n;
    // The case count is capped, not refused: 97 in the case plus 3 is stored as 99 and the answer
    // is still 1.
    capsules->caseCounts[seal - 1] = static_cast<u8>(count > kCaseMax - 1 ? kCaseMax : count);
    return 1;
}

u32 BallCapsules_CountSealKinds(const BallCapsules *capsules)
{
    u32 kinds = 0;
    for (u32 seal = 1; seal <= SEAL_KIND_COUNT; seal++) {
        // A null block gives 0 kinds, since the total of any seal is then 0 without a failed
        // check.
        kinds += BallCapsules_GetSealTotal(capsules, seal) != 0 ? 1 : 0;
    }
    return kinds;
}

u32 BallCapsules_CountKinds(const BallCapsules *capsules)
{
    return BallCapsules_CountSealKinds(capsules);
}

u32 BallCapsules_CountCaseSeals(const BallCapsules *capsules)
{
    u32 total = 0;
    if (capsules != nullptr) {
        for (u8 count : capsules->caseCounts) {
            total += count;
        }
    }
    return total;
}
