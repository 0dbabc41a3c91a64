/*
 * Reads and writes the fields of the special encounters save block, so callers need not know its
 * widths or limits. Numbers are checked on the way in, and several getters check again on the way
 * out because the stored bytes come from a save. A bad argument is handled in one of two ways:
 * some functions report a failed check and fall back or refuse, others quietly clamp. The clock
 * enters through the minute step, which fetches the block from the save and runs down the tree
 * timers. Nothing here renews the block's CRC.
 */
#include "game/data/world/encounter_block.h"

#include "game/data/blocks/block_access.h"
#include "game/system/frame/debug_assert.h"

#include <algorithm>

u32 SpecialEncounters_GetRandomSeed(const SpecialEncounters *block, u32 which)
{
    // Callers count seeds from 1, so seed 1 is element 0; testing for less than 1 also keeps which
    // - 1 from wrapping at 0.
    if (which < 1 || which > 2) {
        Debug_AssertFailed();
        return 0;
    }
    return block->randomSeeds[which - 1];
}

void SpecialEncounters_SetSeeds(SpecialEncounters *block, u32 seed)
{
    block->randomSeeds[0] = seed;
    block->randomSeeds[1] = seed;
}

SpecialTreeRecord *SpecialEncounters_GetTree(SpecialEncounters *block, u32 tree)
{
    if (tree >= SPECIAL_TREE_COUNT) {
        Debug_AssertFailed();
        // Falling back to the last tree means the result is never null, but a write made through a
        // bad index lands in tree 20.
        tree = SPECIAL_TREE_COUNT - 1;
    }
    return &block->trees[tree];
}

void SpecialEncounters_CountDownTrees(SpecialEncounters *block, u32 minutes)
{
    for (SpecialTreeRecord &tree : block->trees) {
        // Comparing before subtracting keeps the unsigned value from wrapping: 10 minutes left and
        // 30 elapsed gives 0, not a huge timer.
        tree.minutes = tree.minutes > minutes ? tree.minutes - minutes : 0;
    }
}

void SpecialEncounters_AdvanceMinutes(SaveData *save, s32 minutes)
{
    // The sign is tested before the cast; -1 as a u32 would be 4294967295 and would empty all the
    // timers at once.
    if (save != nullptr && minutes > 0) {
        SpecialEncounters_CountDownTrees(SaveData_GetSpecialEncounters(save), static_cast<u32>(minutes));
    }
}

u32 SpecialEncounters_GetRadarCharge(const SpecialEncounters *block)
{
    return std::min<u32>(block->radarCharge, GRASS_RADAR_FULL_CHARGE);
}

void SpecialEncounters_SetRadarCharge(SpecialEncounters *block, u32 charge)
{
    // The minimum is taken at full width before narrowing: 300 is stored as 50, where a bare cast
    // to u8 would leave 44.
    block->radarCharge = static_cast<u8>(std::min<u32>(charge, GRASS_RADAR_FULL_CHARGE));
}

u32 SpecialEncounters_GetRepelSteps(const SpecialEncounters *block)
{
    return block->stepCounter;
}

void SpecialEncounters_SetRepelSteps(SpecialEncounters *block, u32 steps)
{
    // Saturates at the byte's limit. Without it 256 steps would be cut to 0, which means no repel.
    block->stepCounter = static_cast<u8>(std::min<u32>(steps, 0xFF));
}

u32 SpecialEncounters_GetRateMode(const SpecialEncounters *block)
{
    return block->rateMode <= 2 ? block->rateMode : 0;
}

void SpecialEncounters_SetRateMode(SpecialEncounters *block, u32 mode)
{
    // An unknown mode quietly becomes 0 here, while SpecialEncounters_SetEncounterMode writes the
    // same byte but reports the bad mode and keeps the old one.
    block->rateMode = static_cast<u8>(mode <= 2 ? mode : 0);
}

bool SpecialEncounters_IsRoamerActive(const SpecialEncounters *block, u32 slot)
{
    if (slot >= ROAMER_SLOT_COUNT) {
        Debug_AssertFailed();
        return false;
    }
    return block->roamers[slot].active != 0;
}

RoamerRecord *SpecialEncounters_GetRoamer(SpecialEncounters *block, u32 slot)
{
    if (slot >= ROAMER_SLOT_COUNT) {
        Debug_AssertFailed();
        // Unlike the tree getter this gives null for a bad slot, so the result needs a test before
        // use. An inactive slot still gives its record, which lets a caller fill it.
        return nullptr;
    }
    return &block->roamers[slot];
}

// Widens the chosen field to 32 bits. The 0 for an unknown field cannot be told from a stored 0,
// and the record itself must not be null.
u32 Roamer_GetValue(const RoamerRecord *record, u32 field)
{
    switch (field) {
    case ROAMER_FIELD_MAP:
        return record->mapId;
    case ROAMER_FIELD_IV_WORD:
        return record->ivWord;
    case ROAMER_FIELD_PERSONALITY:
        return record->personality;
    case ROAMER_FIELD_SPECIES:
        return record->species;
    case ROAMER_FIELD_HP:
        return record->hp;
    case ROAMER_FIELD_LEVEL:
        return record->level;
    case ROAMER_FIELD_STATUS:
        return record->status;
    case ROAMER_FIELD_ACTIVE:
        return record->active;
    default:
        Debug_AssertFailed();
        return 0;
    }
}

void Roamer_SetValue(RoamerRecord *record, u32 field, u32 value)
{
    // The map, IV word and personality take all 32 bits; the other fields keep only the low 16 or
    // 8, so a level of 257 would be stored as 1.
    switch (field) {
    case ROAMER_FIELD_MAP:
        record->mapId = value;
        break;
    case ROAMER_FIELD_IV_WORD:
        record->ivWord = value;
        break;
    case ROAMER_FIELD_PERSONALITY:
        record->personality = value;
        break;
    case ROAMER_FIELD_SPECIES:
        record->species = static_cast<u16>(value);
        break;
    case ROAMER_FIELD_HP:
        record->hp = static_cast<u16>(value);
        break;
    case ROAMER_FIELD_LEVEL:
        record->level = static_cast<u8>(value);
        break;
    case ROAMER_FIELD_STATUS:
        record->status = static_cast<u8>(value);
        break;
    case ROAMER_FIELD_ACTIVE:
        record->active = static_cast<u8>(value);
        break;
    default:
        Debug_AssertFailed();
        break;
    }
}

u32 SpecialEncounters_GetRouteIndex(const SpecialEncounters *block, u32 slot)
{
    if (slot >= ROAMER_SLOT_COUNT) {
        Debug_AssertFailed();
        return 0;
    }
    // The slot is checked but the stored route is not, so a value used as a table index needs its
    // own test against ROAMER_ROUTE_COUNT.
    return block->roamerRoutes[slot];
}

void SpecialEncounters_SetRouteIndex(SpecialEncounters *block, u32 slot, u32 route)
{
    if (slot >= ROAMER_SLOT_COUNT || route >= ROAMER_ROUTE_COUNT) {
        Debug_AssertFailed();
        return;
    }
    block->roamerRoutes[slot] = static_cast<u8>(route);
}

void SpecialEncounters_NotePlayerMap(SpecialEncounters *block, u32 mapId)
{
    // Noting the same map again must not touch the pair, or the previous map would be overwritten
    // with the current one.
    if (mapId == block->playerMap) {
        return;
    }
    // The old map is saved before it is replaced: with current 10 and previous 7, noting 12 leaves
    // current 12 and previous 10.
    block->previousPlayerMap = block->playerMap;
    block->playerMap = static_cast<u16>(mapId);
}

u32 SpecialEncounters_GetPlayerMap(const SpecialEncounters *block)
{
    return block->playerMap;
}

u32 SpecialEncounters_GetPreviousPlayerMap(const SpecialEncounters *block)
{
    return block->previousPlayerMap;
}

void SpecialEncounters_SetEncounterMode(SpecialEncounters *block, u32 mode)
{
    if (mode > 2) {
        Debug_AssertFailed();
        return;
    }
    block->rateMode = static_cast<u8>(mode);
}

bool SpecialEncounters_GetSwarmFlag(const SpecialEncounters *block)
{
    return block->swarmFlag != 0;
}

void SpecialEncounters_SetSwarmFlag(SpecialEncounters *block)
{
    block->swarmFlag = 1;
}

u32 SpecialEncounters_GetDailySpeciesIndex(const SpecialEncounters *block, u32 which)
{
    if (which > 1) {
        Debug_AssertFailed();
        return DAILY_SPECIES_NONE;
    }
    const u32 index = block->dailySpeciesIndexes[which];
    // Index 0 is a real entry, so a zero-filled block reads as index 0 and not as none.
    return index < DAILY_SPECIES_INDEX_COUNT ? index : DAILY_SPECIES_NONE;
}

void SpecialEncounters_PushDailySpeciesIndex(SpecialEncounters *block, u32 index)
{
    if (index >= DAILY_SPECIES_INDEX_COUNT) {
        Debug_AssertFailed();
        return;
    }
    // The shift comes first, since the next line overwrites the first entry: 5 and 9 become 3 and
    // 5 when 3 is pushed, and 9 is lost.
    block->dailySpeciesIndexes[1] = block->dailySpeciesIndexes[0];
    block->dailySpeciesIndexes[0] = static_cast<u16>(index);
}

void GrassRadarRecords_Sort(GrassRadarRecord *records)
{
    // Sorts exactly three records in place, so the pointer must address the whole array. Only the
    // count is compared: 4, 9, 4 becomes 9 and then the two 4s in their former order.
    std::stable_sort(records, records + GRASS_RADAR_RECORD_COUNT,
        [](const GrassRadarRecord &a, const GrassRadarRecord &b) { return a.count > b.count; });
}
