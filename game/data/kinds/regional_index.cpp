/*
 * Translates between species and regional numbers with a table read from the archive and checked
 * entry by entry. The single lookups reload that table on each call, so loops should take a copy
 * through RegionalIndex_LoadTable instead.
 */
#include "game/data/kinds/regional_index.h"

#include "game/data/kinds/base_stats.h"
#include "game/system/files/archive.h"

#include <cstring>

namespace {

constexpr u32 kArchiveRegionalIndex = 145;

struct RegionalTable {
    u16 species[REGIONAL_INDEX_COUNT + 1];
};

// The table with every entry checked: absent or non-species entries are 0.
void LoadTable(RegionalTable *table)
{
    u8 bytes[2 * (REGIONAL_INDEX_COUNT + 1)];
    std::memset(table, 0, sizeof *table);
    u32 read = Archive_ReadMemberUpToById(bytes, kArchiveRegionalIndex, 0, sizeof bytes);
    // Entry 0 is skipped and stays 0. The second condition asks for both bytes of an entry: a read
    // of 100 bytes fills numbers up to 49.
    for (u32 n = 1; n <= REGIONAL_INDEX_COUNT && 2 * n + 2 <= read; n++) {
        u32 species = bytes[2 * n] | (bytes[2 * n + 1] << 8);
        table->species[n] = static_cast<u16>(species <= SPECIES_COUNT ? species : 0);
    }
}

} // namespace

void RegionalIndex_LoadTable(u16 (&species)[REGIONAL_INDEX_COUNT + 1])
{
    RegionalTable table;
    LoadTable(&table);
    std::memcpy(species, table.species, sizeof species);
}

u32 Species_FromRegionalIndex(u32 number)
{
    if (number == 0 || number > REGIONAL_INDEX_COUNT) {
        return 0;
    }
    RegionalTable table;
    LoadTable(&table);
    return table.species[number];
}

u32 Species_GetRegionalNumber(u32 species)
{
    // Species 0 must be turned away here, as it would match the first empty entry and return that
    // number.
    if (species == 0 || species > SPECIES_COUNT) {
        return 0;
    }
    RegionalTable table;
    LoadTable(&table);
    for (u32 n = 1; n <= REGIONAL_INDEX_COUNT; n++) {
        // A species listed twice gets its lowest number.
        if (table.species[n] == species) {
            return n;
        }
    }
    return 0;
}

u32 Species_GetIndexNumber(u32 national, u32 species)
{
    if (national != 0) {
        return species >= 1 && species <= SPECIES_COUNT ? species : 0;
    }
    return Species_GetRegionalNumber(species);
}
