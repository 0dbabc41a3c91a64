#pragma once
// Ball capsules (save block 21): 12 capsules of 8 seal placements {seal id
// (0 none, 1-80), x, y}, then the case's count of each seal kind (id n at
// index n - 1), the seals owned and not placed. Of any kind, the seals in
// the case plus those placed stay below 100. A capsule above 11, a
// placement above 7 or a seal id outside 1-80 is a failed check and
// reaches nothing.
#include "zul/types.h"

struct SaveData;

inline constexpr u32 BALL_CAPSULE_COUNT = 12;
inline constexpr u32 BALL_CAPSULE_PLACEMENTS = 8;
inline constexpr u32 SEAL_KIND_COUNT = 80;
inline constexpr u32 SEAL_TOTAL_LIMIT = 100; // a kind's total stays below

struct SealPlacement {
    u8 seal;
    u8 x;
    u8 y;
};

struct BallCapsule {
    SealPlacement placements[BALL_CAPSULE_PLACEMENTS];
};
static_assert(sizeof(BallCapsule) == 24);

struct BallCapsules {
    BallCapsule capsules[BALL_CAPSULE_COUNT];
    u8 caseCounts[SEAL_KIND_COUNT];
};
static_assert(sizeof(BallCapsules) == 368);

BallCapsules *SaveData_GetBallCapsules(SaveData *save);
BallCapsule *BallCapsules_GetCapsule(BallCapsules *capsules, u32 capsule);
SealPlacement *BallCapsule_GetSealPlacement(BallCapsule *capsule, u32 placement);
u32 SealPlacement_GetSeal(const SealPlacement *placement);
u32 SealPlacement_GetSealId(const SealPlacement *placement);
u32 SealPlacement_GetX(const SealPlacement *placement);
u32 SealPlacement_GetY(const SealPlacement *placement);
void BallCapsule_Copy(const BallCapsule *source, BallCapsule *destination);
u32 BallCapsule_HasSeal(const BallCapsule *capsule, u32 seal);

u32 BallCapsules_GetCaseCount(const BallCapsules *capsules, u32 seal);
void BallCapsules_SetCaseCount(BallCapsules *capsules, u32 seal, u32 count);
// Case count plus the seals of the kind placed on the 12 capsules.
u32 BallCapsules_GetSealTotal(const BallCapsules *capsules, u32 seal);
u32 BallCapsules_CanAddSeals(const BallCapsules *capsules, u32 seal, u32 n);
u32 BallCapsules_CanAddSeal(const BallCapsules *capsules, u32 seal, u32 n);
// n with bit 15 set subtracts its low 15 bits; 0 and nothing changed when
// the total would reach 100 or the case count fall below 0.
u32 BallCapsules_AddSeals(BallCapsules *capsules, u32 seal, u32 n);
u32 BallCapsules_AddSeal(BallCapsules *capsules, u32 seal, u32 n);
// Seals taken off a capsule back into the case: 0 when placed plus the
// amount exceed 99, else the count grows (a count above 98 becomes 99).
u32 BallCapsules_ReturnSeals(BallCapsules *capsules, u32 seal, u32 n);
// Kinds 1-80 of which any are held or placed.
u32 BallCapsules_CountSealKinds(const BallCapsules *capsules);
u32 BallCapsules_CountKinds(const BallCapsules *capsules);
// The case counts of every kind together.
u32 BallCapsules_CountCaseSeals(const BallCapsules *capsules);
