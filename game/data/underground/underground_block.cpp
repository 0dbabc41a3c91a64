/*
 * Operates on the underground save block in place: visit and digging flags, packed tile positions,
 * buried spheres, record counters and the list of captured flags. The flags byte carries two
 * separate states, one per nibble, so each change after the initial setup must preserve the other
 * nibble. The daily update grows the spheres, steps the seed and raises the regenerate flag, which
 * stays up until it is cleared. Apart from the initialiser and the two position packers, the
 * functions accept a null block or save.
 */
#include "game/data/underground/underground_block.h"

#include "game/data/blocks/block_access.h"
#include "game/system/records/trainer_info.h"

#include <cstring>

UndergroundBlock *UndergroundBlock_Get(SaveData *save)
{
    return save != nullptr ? reinterpret_cast<UndergroundBlock *>(SaveData_GetUnderground(save)) : nullptr;
}

// The block must be non-null and have room for the whole 2,484-byte record. Flags 1 lies in the
// low nibble, so the new block asks for regeneration and counts as not yet dug.
void UndergroundBlock_Init(void *block)
{
    std::memset(block, 0, sizeof(UndergroundBlock));
    static_cast<UndergroundBlock *>(block)->flags = 1;
}

void UndergroundBlock_ClearActive(UndergroundBlock *block)
{
    if (block != nullptr) {
        block->active = 0;
    }
}

void UndergroundRecord_MarkEntered(SaveData *save)
{
    UndergroundBlock *block = UndergroundBlock_Get(save);
    if (block != nullptr) {
        block->active = 1;
    }
}

namespace {

// Every kind grows by one a day.
constexpr u8 kDailyGrowth[UNDERGROUND_SPHERE_KINDS + 1] = { 0, 1, 1, 1, 1, 1 };
constexpr u32 kSeedMultiplier = 0x5D588B65;
constexpr u32 kSeedAddend = 2'531'011;
constexpr u32 kFirstMaskItem = 44;
constexpr u32 kLastMaskItem = 59;

} // namespace

// Packs two 12-bit coordinates into three bytes: x 0x123 and z 0x245 become 23 21 45. Bits above
// the twelfth are dropped, so coordinates must stay below 4,096.
void UndergroundBlock_PackPosition(u8 *out, u16 x, u16 z)
{
    out[0] = static_cast<u8>(x);
    out[1] = static_cast<u8>(((x >> 8) & 0x0F) | ((z >> 8) & 0x0F) << 4);
    out[2] = static_cast<u8>(z);
}

void UndergroundBlock_UnpackPosition(const u8 *in, u16 *x, u16 *z)
{
    *x = static_cast<u16>(in[0] | (in[1] & 0x0F) << 8);
    *z = static_cast<u16>(in[2] | (in[1] >> 4) << 8);
}

void UndergroundBlock_GetDigSite(const UndergroundBlock *block, u32 slot, u16 *x, u16 *z)
{
    *x = 0;
    *z = 0;
    // Each site takes three bytes, so slot 2 lies at bytes 6-8. The outputs are already zero for
    // the case that this test fails.
    if (block != nullptr && slot < UNDERGROUND_DIG_SITES) {
        UndergroundBlock_UnpackPosition(&block->digSites[slot * 3], x, z);
    }
}

void UndergroundBlock_SetDigSite(UndergroundBlock *block, u32 slot, u16 x, u16 z)
{
    if (block != nullptr && slot < UNDERGROUND_DIG_SITES) {
        UndergroundBlock_PackPosition(&block->digSites[slot * 3], x, z);
    }
}

void UndergroundBlock_ClearDigSites(UndergroundBlock *block)
{
    if (block != nullptr) {
        std::memset(block->digSites, 0, sizeof block->digSites);
    }
}

// Free slots are recognised by their position alone, so (0, 0) cannot be recorded as a site. The
// failure answer 255 lies just past the last slot, 254, and a null block gives it too.
u8 UndergroundBlock_AddDigSite(UndergroundBlock *block, u16 x, u16 z)
{
    for (u32 slot = 0; block != nullptr && slot < UNDERGROUND_DIG_SITES; slot++) {
        u16 sx = 0;
        u16 sz = 0;
        UndergroundBlock_GetDigSite(block, slot, &sx, &sz);
        if (sx == 0 && sz == 0) {
            UndergroundBlock_SetDigSite(block, slot, x, z);
            return static_cast<u8>(slot);
        }
    }
    return UNDERGROUND_NO_SLOT;
}

void UndergroundBlock_ClearNaturalTraps(UndergroundBlock *block)
{
    if (block != nullptr) {
        std::memset(block->naturalTrapKinds, 0, sizeof block->naturalTrapKinds);
        std::memset(block->naturalTrapPositions, 0, sizeof block->naturalTrapPositions);
    }
}

BuriedSphereSlot UndergroundBlock_GetBuriedSphere(const UndergroundBlock *block, u32 slot)
{
    BuriedSphereSlot sphere {};
    if (block != nullptr && slot < UNDERGROUND_BURIED_SPHERES) {
        UndergroundBlock_UnpackPosition(&block->buriedPositions[slot * 3], &sphere.x, &sphere.z);
        sphere.size = block->buriedSizes[slot];
        sphere.growth = block->buriedGrowth[slot];
        sphere.kind = block->buriedKinds[slot];
    }
    return sphere;
}

// One sphere is spread over four parallel arrays under the same slot number; they have to be
// written together or the slot mixes two spheres.
void UndergroundBlock_SetBuriedSphere(UndergroundBlock *block, u32 slot, const BuriedSphereSlot &sphere)
{
    if (block != nullptr && slot < UNDERGROUND_BURIED_SPHERES) {
        UndergroundBlock_PackPosition(&block->buriedPositions[slot * 3], sphere.x, sphere.z);
        block->buriedSizes[slot] = sphere.size;
        block->buriedGrowth[slot] = sphere.growth;
        block->buriedKinds[slot] = sphere.kind;
    }
}

bool UndergroundBlock_NeedsRegeneration(const UndergroundBlock *block)
{
    return block != nullptr && (block->flags & UNDERGROUND_REGENERATE_MASK) != 0;
}

void UndergroundBlock_ClearRegeneration(UndergroundBlock *block)
{
    if (block != nullptr) {
        block->flags &= static_cast<u8>(~UNDERGROUND_REGENERATE_MASK);
    }
}

bool UndergroundBlock_HasDug(const UndergroundBlock *block)
{
    return block != nullptr && (block->flags & UNDERGROUND_FIRST_DIG_MASK) != 0;
}

void UndergroundBlock_SetDug(UndergroundBlock *block)
{
    if (block != nullptr) {
        // Keeps the regenerate nibble and sets the high one to 1: 0x01 becomes 0x11.
        block->flags = static_cast<u8>((block->flags & UNDERGROUND_REGENERATE_MASK) | 0x10);
    }
}

bool UndergroundBlock_HasItemBit(const UndergroundBlock *block, u32 item)
{
    if (block == nullptr || item < kFirstMaskItem || item > kLastMaskItem) {
        return false;
    }
    // The two mask bytes form one 16-bit value, low byte first, matching the setter: item 55 is
    // bit 11, stored as bit 3 of the second byte.
    const u32 mask = block->itemMask[0] | block->itemMask[1] << 8;
    return (mask >> (item - kFirstMaskItem) & 1) != 0;
}

void UndergroundBlock_SetItemBit(UndergroundBlock *block, u32 item)
{
    if (block == nullptr || item < kFirstMaskItem || item > kLastMaskItem) {
        return;
    }
    const u32 bit = item - kFirstMaskItem;
    block->itemMask[bit / 8] |= static_cast<u8>(1 << (bit % 8));
}

void UndergroundBlock_AddRecord(UndergroundBlock *block, u32 word, u32 count)
{
    if (block == nullptr || word >= 15) {
        return;
    }
    const u32 value = block->records[word] & 0xFFFFF;
    u32 sum = value + count;
    // The second test catches a sum that wrapped past 32 bits: 10 plus 0xFFFFFFFF gives 9, which
    // is below 10 and is stored as the maximum.
    if (sum > UNDERGROUND_RECORD_MAX || sum < value) {
        sum = UNDERGROUND_RECORD_MAX;
    }
    block->records[word] = (block->records[word] & ~0xFFFFFu) | sum;
}

u32 UndergroundBlock_GetRecord(const UndergroundBlock *block, u32 word)
{
    return block != nullptr && word < 15 ? block->records[word] & 0xFFFFF : 0;
}

// Zero days leave everything as it was, including the regenerate flag.
void UndergroundRecord_AdvanceDays(SaveData *save, u32 days)
{
    UndergroundBlock *block = UndergroundBlock_Get(save);
    if (block == nullptr || days == 0) {
        return;
    }
    // The cap also bounds the seed loop, so a larger day count steps the seed 99 times.
    if (days > UNDERGROUND_MAX_DAYS) {
        days = UNDERGROUND_MAX_DAYS;
    }
    for (u32 i = 0; i < UNDERGROUND_BURIED_SPHERES; i++) {
        const u8 kind = block->buriedKinds[i];
        // A kind the table does not know (a damaged save) does not grow.
        if (kind == 0 || kind > UNDERGROUND_SPHERE_KINDS) {
            continue;
        }
        // Summed in 32 bits and limited before narrowing, since a byte could wrap: growth 60 after
        // 50 days is 110, stored as 99.
        const u32 growth = block->buriedGrowth[i] + kDailyGrowth[kind] * days;
        block->buriedGrowth[i] = static_cast<u8>(growth > UNDERGROUND_MAX_SPHERE_SIZE ? UNDERGROUND_MAX_SPHERE_SIZE : growth);
    }
    for (u32 d = 0; d < days; d++) {
        // One step for each day, modulo 2^32, so two days at once leave the same seed as two
        // single days.
        block->seed = block->seed * kSeedMultiplier + kSeedAddend;
    }
    block->flags |= 1;
}

namespace {

// An entry is in use when its name has a non-zero byte. The id is not consulted, so an owner with
// id 0 still counts.
bool IsCapturedEntry(const UndergroundCapturedFlag &entry)
{
    for (u8 byte : entry.name) {
        if (byte != 0) {
            return true;
        }
    }
    return false;
}

u32 CapturedId(const UndergroundCapturedFlag &entry)
{
    return entry.id[0] | entry.id[1] << 8 | entry.id[2] << 16 | static_cast<u32>(entry.id[3]) << 24;
}

} // namespace

u32 UndergroundBlock_AddCapturedFlag(UndergroundBlock *block, const TrainerInfo *owner)
{
    if (block == nullptr || owner == nullptr) {
        return 0;
    }
    // An owner already listed keeps his place; neither the order nor the stored name changes.
    for (const UndergroundCapturedFlag &entry : block->capturedFlags) {
        if (IsCapturedEntry(entry) && CapturedId(entry) == owner->id) {
            return 0;
        }
    }
    // The ranges overlap, hence memmove. Four entries shift back by one, entry 4 is overwritten
    // and entry 0 is free for the new owner.
    std::memmove(&block->capturedFlags[1], &block->capturedFlags[0],
        sizeof(UndergroundCapturedFlag) * (UNDERGROUND_CAPTURED_FLAGS - 1));
    UndergroundCapturedFlag &entry = block->capturedFlags[0];
    // Each 16-bit character is split low byte first, the order the reader joins them in: 0x0123 is
    // stored as 23 01.
    for (u32 i = 0; i < 8; i++) {
        entry.name[2 * i] = static_cast<u8>(owner->name[i]);
        entry.name[2 * i + 1] = static_cast<u8>(owner->name[i] >> 8);
    }
    for (u32 i = 0; i < 4; i++) {
        entry.id[i] = static_cast<u8>(owner->id >> (8 * i));
    }
    entry.gender = owner->gender;
    entry.language = owner->language;
    return 1;
}

u32 UndergroundBlock_GetCapturedFlag(const UndergroundBlock *block, u32 n, TrainerInfo *owner)
{
    // The index is checked before the entry is looked at. On any of these failures the caller's
    // owner is left untouched; on success it is reset first, so fields the entry does not hold
    // carry no old values.
    if (block == nullptr || owner == nullptr || n >= UNDERGROUND_CAPTURED_FLAGS
        || !IsCapturedEntry(block->capturedFlags[n])) {
        return 0;
    }
    const UndergroundCapturedFlag &entry = block->capturedFlags[n];
    *owner = {};
    for (u32 i = 0; i < 8; i++) {
        owner->name[i] = static_cast<u16>(entry.name[2 * i] | entry.name[2 * i + 1] << 8);
    }
    owner->id = CapturedId(entry);
    owner->gender = entry.gender;
    owner->language = entry.language;
    return 1;
}
