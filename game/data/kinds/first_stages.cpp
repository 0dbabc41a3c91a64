/*
 * Bounds-checks a species number and hands it back unchanged, so 0 passes too.
 */
#include "game/data/kinds/first_stages.h"

#include "game/data/kinds/base_stats.h"
#include "game/system/frame/debug_assert.h"

u32 Species_GetEggSpecies(u32 species)
{
    if (species > SPECIES_COUNT) {
        Debug_AssertFailed();
        return 0;
    }
    return species;
}
