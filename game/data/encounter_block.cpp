/*
 * Accessors for the special-encounter save block that keep values within range on the way in, out
 * or both. Bad seed, tree and daily indexes raise a failed check and then fall back to a fixed
 * result, while out-of-range charges, steps and modes are corrected silently.
 */
#include "game/data/encounter_block.h"

#include "game/system/frame/debug_assert.h"

#include <algorithm>

u32 SpecialEncounters_GetRandomSeed(const SpecialEncounters *block, u32 which)
{
    // Seeds are numbered from 1, unlike the trees and daily indexes, which start at 0.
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
        // The index is clamped so that the caller still gets a pointer inside the array.
        tree = SPECIAL_TREE_COUNT - 1;
    }
    return &block->trees[tree];
}

void SpecialEncounters_CountDownTrees(SpecialEncounters *block, u32 minutes)
{
    for (SpecialTreeRecord &tree : block->trees) {
        // The comparison stops the unsigned count from wrapping: 10 minutes left less 30 gives 0.
        tree.minutes = tree.minutes > minutes ? tree.minutes - minutes : 0;
    }
}

u32 SpecialEncounters_GetRadarCharge(const SpecialEncounters *block)
{
    return std::min<u32>(block->radarCharge, GRASS_RADAR_FULL_CHARGE);
}

void SpecialEncounters_SetRadarCharge(SpecialEncounters *block, u32 charge)
{
    // The limit applies before narrowing; a charge of 300 cut to a byte would otherwise be stored
    // as 44.
    block->radarCharge = static_cast<u8>(std::min<u32>(charge, GRASS_RADAR_FULL_CHARGE));
}

u32 SpecialEncounters_GetRepelSteps(const SpecialEncounters *block)
{
    return block->stepCounter;
}

void SpecialEncounters_SetRepelSteps(SpecialEncounters *block, u32 steps)
{
    // Larger counts are held at 255 instead of wrapping in the one-byte field.
    block->stepCounter = static_cast<u8>(std::min<u32>(steps, 0xFF));
}

u32 SpecialEncounters_GetRateMode(const SpecialEncounters *block)
{
    return block->rateMode <= 2 ? block->rateMode : 0;
}

void SpecialEncounters_SetRateMode(SpecialEncounters *block, u32 mode)
{
    block->rateMode = static_cast<u8>(mode <= 2 ? mode : 0);
}

u32 SpecialEncounters_GetDailyIndex(const SpecialEncounters *block, u32 which)
{
    if (which > 1) {
        Debug_AssertFailed();
        // The same value as DAILY_INDEX_UNDRAWN, so a bad index reads like one not drawn.
        return 0xFFFF;
    }
    return block->dailyIndexes[which];
}

void SpecialEncounters_PushDailySpeciesIndex(SpecialEncounters *block, u32 index)
{
    // The older slot is filled first, since the next line overwrites the newest; the previous
    // second index is dropped.
    block->dailyIndexes[1] = block->dailyIndexes[0];
    block->dailyIndexes[0] = static_cast<u16>(index);
}

u32 SpecialEncounters_IsSwarmOn(const SpecialEncounters *block)
{
    return block->swarmFlag != 0 ? 1 : 0;
}

void SpecialEncounters_SetSwarmFlag(SpecialEncounters *block, u32 on)
{
    block->swarmFlag = on != 0 ? 1 : 0;
}

void GrassRadarRecords_Sort(GrassRadarRecord *records)
{
    // The pointer must lead to GRASS_RADAR_RECORD_COUNT records, which move whole, species and
    // count together.
    std::stable_sort(records, records + GRASS_RADAR_RECORD_COUNT,
        [](const GrassRadarRecord &a, const GrassRadarRecord &b) { return a.count > b.count; });
}
