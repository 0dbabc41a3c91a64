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
struct TrainerInfo;
struct UndergroundData;

inline constexpr u32 UNDERGROUND_BLOCK_SIZE = 2'484;
inline constexpr u32 UNDERGROUND_NATURAL_TRAPS = 64;
inline constexpr u32 UNDERGROUND_OWN_TRAPS = 16;
inline constexpr u32 UNDERGROUND_DIG_SITES = 255;
inline constexpr u32 UNDERGROUND_BURIED_SPHERES = 100;
inline constexpr u32 UNDERGROUND_SPHERE_KINDS = 5;
inline constexpr u32 UNDERGROUND_MAX_SPHERE_SIZE = 99;
inline constexpr u32 UNDERGROUND_MAX_DAYS = 99;
// A dig site without a saved slot, and the answer of a full slot table.
inline constexpr u8 UNDERGROUND_NO_SLOT = 255;
inline constexpr u32 UNDERGROUND_RECORD_MAX = 999'999;
// The record words the digging counts in.
inline constexpr u32 UNDERGROUND_RECORD_SPHERES_DUG = 1;
inline constexpr u32 UNDERGROUND_RECORD_FOSSILS_DUG = 2;
inline constexpr u32 UNDERGROUND_RECORD_TREASURES_DUG = 3;
// The record words the talks and the flags count in (the base's counters
// are the same words); word 14 is the flag count that sets the flag rank
// and the base's level.
inline constexpr u32 UNDERGROUND_RECORD_TALKED_TO = 4;
inline constexpr u32 UNDERGROUND_RECORD_GIFTS_GIVEN = 5;
inline constexpr u32 UNDERGROUND_RECORD_GIFTS_RECEIVED = 6;
inline constexpr u32 UNDERGROUND_RECORD_FLAGS_STOLEN = 10;
inline constexpr u32 UNDERGROUND_RECORD_FLAGS_RETAKEN = 12;
inline constexpr u32 UNDERGROUND_RECORD_OWN_FLAG_TAKEN = 13;
inline constexpr u32 UNDERGROUND_RECORD_FLAGS_CAPTURED = 14;
inline constexpr u32 UNDERGROUND_CAPTURED_FLAGS = 5;
inline constexpr u8 UNDERGROUND_REGENERATE_MASK = 0x0F;
inline constexpr u8 UNDERGROUND_FIRST_DIG_MASK = 0xF0;

// The owner of a flag delivered home, as the save keeps it: the name's
// eight characters and the trainer id (little-endian), gender, language.
struct UndergroundCapturedFlag {
    u8 name[16];
    u8 id[4];
    u8 gender;
    u8 language;
};
static_assert(sizeof(UndergroundCapturedFlag) == 22);

struct UndergroundBlock {
    u8 baseHead[80];
    u32 records[15]; // 80: the counters (block_access.h); 108, 112, 116 inside
    u8 baseTail[8];
    u32 seed;    // 148
    u8 flags;    // 152: regenerate (low nibble), first dig (high nibble)
    u8 active;   // 153: 1 from the trip down until the visit ends
    u8 spare[2];
    u8 giftLock; // 156
    UndergroundCapturedFlag capturedFlags[UNDERGROUND_CAPTURED_FLAGS]; // 157, newest first
    u8 spare2[4];
    u8 naturalTrapKinds[UNDERGROUND_NATURAL_TRAPS];          // 271
    u8 naturalTrapPositions[UNDERGROUND_NATURAL_TRAPS * 3];  // 335
    u8 digSites[UNDERGROUND_DIG_SITES * 3];                  // 527
    u8 ownTrapKinds[UNDERGROUND_OWN_TRAPS];                  // 1292
    u8 ownTrapPositions[UNDERGROUND_OWN_TRAPS * 3];          // 1308
    u8 ownTrapSlots[UNDERGROUND_OWN_TRAPS];                  // 1356
    u8 buriedKinds[UNDERGROUND_BURIED_SPHERES];              // 1372
    u8 buriedGrowth[UNDERGROUND_BURIED_SPHERES];             // 1472
    u8 buriedSizes[UNDERGROUND_BURIED_SPHERES];              // 1572
    u8 buriedPositions[UNDERGROUND_BURIED_SPHERES * 3];      // 1672
    u8 spare3[77];
    u8 placedGoods[15];                                      // 2049: PC index + 1 per base slot 1-15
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
static_assert(offsetof(UndergroundBlock, capturedFlags) == 157);
static_assert(offsetof(UndergroundBlock, naturalTrapKinds) == 271);
static_assert(offsetof(UndergroundBlock, naturalTrapPositions) == 335);
static_assert(offsetof(UndergroundBlock, ownTrapKinds) == 1'292);
static_assert(offsetof(UndergroundBlock, ownTrapPositions) == 1'308);
static_assert(offsetof(UndergroundBlock, ownTrapSlots) == 1'356);
static_assert(offsetof(UndergroundBlock, buriedKinds) == 1'372);
static_assert(offsetof(UndergroundBlock, buriedPositions) == 1'672);
static_assert(offsetof(UndergroundBlock, placedGoods) == 2'049);
static_assert(offsetof(UndergroundBlock, goods) == 2'064);
static_assert(offsetof(UndergroundBlock, trapBag) == 2'264);
static_assert(offsetof(UndergroundBlock, treasureKinds) == 2'304);
static_assert(offsetof(UndergroundBlock, treasureCounts) == 2'344);
static_assert(offsetof(UndergroundBlock, sphereKinds) == 2'384);
static_assert(offsetof(UndergroundBlock, sphereSizes) == 2'424);
static_assert(offsetof(UndergroundBlock, itemFlag) == 2'464);

// A tile as the save keeps it: x bits 0-7, then x bits 8-11 (low nibble)
// with z bits 8-11 (high nibble), then z bits 0-7.
void UndergroundBlock_PackPosition(u8 *out, u16 x, u16 z);
void UndergroundBlock_UnpackPosition(const u8 *in, u16 *x, u16 *z);

// Dig-site slots 0-254 (free at (0, 0)); a slot outside answers (0, 0)
// and takes nothing.
void UndergroundBlock_GetDigSite(const UndergroundBlock *block, u32 slot, u16 *x, u16 *z);
void UndergroundBlock_SetDigSite(UndergroundBlock *block, u32 slot, u16 x, u16 z);
void UndergroundBlock_ClearDigSites(UndergroundBlock *block);
// The first free slot takes the position; UNDERGROUND_NO_SLOT when all are
// taken (nothing is overwritten).
u8 UndergroundBlock_AddDigSite(UndergroundBlock *block, u16 x, u16 z);
void UndergroundBlock_ClearNaturalTraps(UndergroundBlock *block);

struct BuriedSphereSlot {
    u16 x;
    u16 z;
    u8 size;
    u8 growth;
    u8 kind;
};
// Slots 0-99; outside them a read gives an empty slot and a write nothing.
BuriedSphereSlot UndergroundBlock_GetBuriedSphere(const UndergroundBlock *block, u32 slot);
void UndergroundBlock_SetBuriedSphere(UndergroundBlock *block, u32 slot, const BuriedSphereSlot &sphere);

bool UndergroundBlock_NeedsRegeneration(const UndergroundBlock *block);
void UndergroundBlock_ClearRegeneration(UndergroundBlock *block);
bool UndergroundBlock_HasDug(const UndergroundBlock *block);
void UndergroundBlock_SetDug(UndergroundBlock *block);
// The items 44-59 once dug (bit item - 44); other items answer false.
bool UndergroundBlock_HasItemBit(const UndergroundBlock *block, u32 item);
void UndergroundBlock_SetItemBit(UndergroundBlock *block, u32 item);
// Adds to a record word's 20-bit counter, stopping at 999,999 and keeping
// the word's upper bits.
void UndergroundBlock_AddRecord(UndergroundBlock *block, u32 word, u32 count);
u32 UndergroundBlock_GetRecord(const UndergroundBlock *block, u32 word);
// The last five flags delivered home: the owner goes in front unless his
// trainer id is listed already (0 then, or for a null block or owner); the
// oldest falls out. Entry n (0 newest) into `owner`: 0 past the kept ones.
u32 UndergroundBlock_AddCapturedFlag(UndergroundBlock *block, const TrainerInfo *owner);
u32 UndergroundBlock_GetCapturedFlag(const UndergroundBlock *block, u32 n, TrainerInfo *owner);

// The daily update: every buried sphere grows by its kind's daily amount
// (at most 99), the generation seed steps once a day and new dig sites are
// asked for. At most 99 days count.
void UndergroundRecord_AdvanceDays(SaveData *save, u32 days);

// Null for a null save.
UndergroundBlock *UndergroundBlock_Get(SaveData *save);
// A new save's block: all zero but the regenerate flag.
void UndergroundBlock_Init(void *block);
void UndergroundBlock_ClearActive(UndergroundBlock *block);
// The trip down: the block is marked active before the save.
void UndergroundRecord_MarkEntered(SaveData *save);
