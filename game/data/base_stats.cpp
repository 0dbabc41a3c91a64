/*
 * Both lookups ignore their arguments and answer 0, even for an out-of-range species.
 */
#include "game/data/base_stats.h"

u32 Species_GetValue(u32 species, u32 field)
{
    return 0;
}

u32 Species_GetRegionalNumber(u32 species)
{
    return 0;
}
