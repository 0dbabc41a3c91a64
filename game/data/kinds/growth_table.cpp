/*
 * Converts between experience and level by reading a whole growth curve from the archive on each
 * call; nothing is cached. The species functions first look up the growth rate, then use the same
 * two conversions.
 */
#include "game/data/kinds/growth_table.h"

#include "game/data/kinds/base_stats.h"
#include "game/system/files/archive.h"

#include <cstring>

namespace {

constexpr u32 kArchiveGrowth = 3;

} // namespace

bool GrowthTable_Load(u32 growthRate, u32 table[GROWTH_TABLE_ENTRIES])
{
    u8 bytes[GROWTH_TABLE_ENTRIES * 4];
    std::memset(table, 0, GROWTH_TABLE_ENTRIES * sizeof(u32));
    if (Archive_ReadMemberUpToById(bytes, kArchiveGrowth, growthRate, sizeof bytes) != sizeof bytes) {
        return false;
    }
    for (u32 i = 0; i < GROWTH_TABLE_ENTRIES; i++) {
        const u8 *b = bytes + 4 * i;
        // The top byte is widened to u32 before the shift, since a set high bit would not fit a
        // signed int.
        table[i] = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<u32>(b[3]) << 24);
    }
    return true;
}

u32 GrowthTable_GetExpForLevel(u32 growthRate, u32 level)
{
    u32 table[GROWTH_TABLE_ENTRIES];
    // The result can be ignored here, because a failed load leaves zeros and the lookup then gives
    // 0.
    GrowthTable_Load(growthRate, table);
    return table[level < CREATURE_LEVEL_MAX ? level : CREATURE_LEVEL_MAX];
}

u32 GrowthTable_GetLevelForExp(u32 growthRate, u32 experience)
{
    u32 table[GROWTH_TABLE_ENTRIES];
    u32 level = 1;
    // This must return before the loop: in a zeroed table each entry is at most the experience,
    // which would give level 100.
    if (!GrowthTable_Load(growthRate, table)) {
        return level;
    }
    for (u32 n = 2; n <= CREATURE_LEVEL_MAX; n++) {
        if (table[n] <= experience) {
            level = n;
        }
    }
    return level;
}

u32 Species_GetExpForLevel(u32 species, u32 level)
{
    return GrowthTable_GetExpForLevel(Species_GetValue(species, SPECIES_VALUE_GROWTH_RATE), level);
}

u32 Species_GetLevelForExp(u32 species, u32 experience)
{
    return GrowthTable_GetLevelForExp(Species_GetValue(species, SPECIES_VALUE_GROWTH_RATE), experience);
}

u32 SpeciesData_GetLevelForExp(const SpeciesData *data, u32 species, u32 experience)
{
    (void)species;
    // The growth rate comes from the record already loaded, so the species number is not needed.
    return GrowthTable_GetLevelForExp(SpeciesData_GetValue(data, SPECIES_VALUE_GROWTH_RATE), experience);
}
