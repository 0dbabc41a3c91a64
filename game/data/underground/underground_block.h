#pragma once
// The byte layout of save block 12 (the underground, 2,484 bytes) as one
// record, pinned offset by offset, and the rules of its visit flags: a new
// save asks for new dig sites (the regenerate flag, low nibble of the flags
// byte), the trip down marks the block active and the visit's end clears
// it. The goods, bags and records keep their own accessors
// (underground_goods.h, block_access.h); this header only fixes where
// everything lies.
//
// Sources: underground_block.cpp.
#include "zul/types.h"

#include <cstddef>

struct SaveData;
struct UndergroundData;

inline constexpr u32 UNDERGROUND_BLOCK_SIZE = 2'484;
inline constexpr u32 UNDERGROUND_NATURAL_TRAPS = 64;
inline constexpr u32 UNDERGROUND_OWN_TRAPS = 16;
inline constexpr u32 UNDERGROUND_DIG_SITES = 255;
inline constexpr u8 UNDERGROUND_REGENERATE_MASK = 0x0F;
inline constexpr u8 UNDERGROUND_FIRST_DIG_MASK = 0xF0;

struct UndergroundBlock {
    u8 baseHead[80];
    u32 records[15]; // 80: the counters (block_access.h); 108, 112, 116 inside
    u8 baseTail[8];
    u32 seed;    // 148
    u8 flags;    // 152: regenerate (low nibble), first dig (high nibble)
    u8 active;   // 153: 1 from the trip down until the visit ends
    u8 spare[2];
    u8 giftLock; // 156
    u8 spare2[114];
    u8 naturalTrapKinds[UNDERGROUND_NATURAL_TRAPS];          // 271
    u8 naturalTrapPositions[UNDERGROUND_NATURAL_TRAPS * 3];  // 335
    u8 digSites[UNDERGROUND_DIG_SITES * 3];                  // 527
    u8 ownTrapKinds[UNDERGROUND_OWN_TRAPS];                  // 1292
    u8 ownTrapPositions[UNDERGROUND_OWN_TRAPS * 3];          // 1308
    u8 ownTrapSlots[UNDERGROUND_OWN_TRAPS];                  // 1356
    u8 spheres[692];                                         // 1372
    u8 goods[200];                                           // 2064
    u8 trapBag[40];                                          // 2264
    u8 treasureKinds[40];                                    // 2304
    u8 treasureCounts[40];                                   // 2344
    u8 sphereKinds[40];                                      // 2384
    u8 sphereSizes[40];                                      // 2424
    u8 itemFlag;                                             // 2464
    u8 itemMask[2];                                          // 2465
    u8 tail[17];
};
static_assert(sizeof(UndergroundBlock) == UNDERGROUND_BLOCK_SIZE);
static_assert(offsetof(UndergroundBlock, records) == 80);
static_assert(offsetof(UndergroundBlock, records) + 28 == 108);
static_assert(offsetof(UndergroundBlock, records) + 36 == 116);
static_assert(offsetof(UndergroundBlock, seed) == 148);
static_assert(offsetof(UndergroundBlock, flags) == 152);
static_assert(offsetof(UndergroundBlock, giftLock) == 156);
static_assert(offsetof(UndergroundBlock, naturalTrapKinds) == 271);
static_assert(offsetof(UndergroundBlock, naturalTrapPositions) == 335);
static_assert(offsetof(UndergroundBlock, ownTrapKinds) == 1'292);
static_assert(offsetof(UndergroundBlock, ownTrapPositions) == 1'308);
static_assert(offsetof(UndergroundBlock, ownTrapSlots) == 1'356);
static_assert(offsetof(UndergroundBlock, goods) == 2'064);
static_assert(offsetof(UndergroundBlock, trapBag) == 2'264);
static_assert(offsetof(UndergroundBlock, treasureKinds) == 2'304);
static_assert(offsetof(UndergroundBlock, treasureCounts) == 2'344);
static_assert(offsetof(UndergroundBlock, sphereKinds) == 2'384);
static_assert(offsetof(UndergroundBlock, sphereSizes) == 2'424);
static_assert(offsetof(UndergroundBlock, itemFlag) == 2'464);

// Null for a null save.
UndergroundBlock *UndergroundBlock_Get(SaveData *save);
// A new save's block: all zero but the regenerate flag.
void UndergroundBlock_Init(void *block);
void UndergroundBlock_ClearActive(UndergroundBlock *block);
// The trip down: the block is marked active before the save.
void UndergroundRecord_MarkEntered(SaveData *save);
