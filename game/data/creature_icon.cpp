/*
 * Maps a species to its icon's archive member and palette; species 25, for example, gives member
 * 32.
 */
#include "game/data/creature_icon.h"

#include "game/data/base_stats.h"

u32 CreatureIcon_GetMemberIndex(u32 species, u32 isEgg, u32 form)
{
    (void)isEgg;
    (void)form;
    return CREATURE_ICON_NONE + (species <= SPECIES_COUNT ? species : 0);
}

u32 CreatureIcon_GetPaletteIndex(u32 species, u32 form, u32 isEgg)
{
    (void)species;
    (void)form;
    (void)isEgg;
    return 0;
}
