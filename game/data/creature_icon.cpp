#include "game/data/creature_icon.h"

#include "game/data/base_stats.h"

u32 CreatureIcon_GetMemberIndex(u32 species, u32 egg, u32 form)
{
    (void)egg;
    (void)form;
    return CREATURE_ICON_FIRST_SPECIES_MEMBER + (species <= SPECIES_COUNT ? species : 0);
}

u32 CreatureIcon_GetPaletteIndex(u32 species, u32 form, u32 egg)
{
    (void)species;
    (void)form;
    (void)egg;
    return 0;
}
