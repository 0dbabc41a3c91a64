/*
 * Turns a personality into a nature, and a nature into its effect on a statistic or a flavour, by
 * splitting the nature number into a quotient and a remainder.
 */
#include "game/data/creature/nature.h"

namespace {

// Indexed by NatureStat, not by Flavor, whose order differs.
constexpr u32 kStatFlavors[NATURE_STAT_COUNT] = { FLAVOR_SPICY, FLAVOR_SOUR, FLAVOR_SWEET, FLAVOR_DRY, FLAVOR_BITTER };

} // namespace

u32 Nature_FromPersonality(u32 personality)
{
    return personality % NATURE_COUNT;
}

s32 Nature_GetStatEffect(u32 nature, u32 stat)
{
    u32 raised = nature / NATURE_STAT_COUNT;
    u32 lowered = nature % NATURE_STAT_COUNT;
    // Nature 3 raises statistic 0 and lowers 3; nature 6 would raise and lower statistic 1, so it
    // changes nothing.
    if (nature >= NATURE_COUNT || raised == lowered) {
        return 0;
    }
    return stat == raised ? 1 : stat == lowered ? -1 : 0;
}

s32 Nature_GetFlavorPreference(u32 personality, u32 flavor)
{
    u32 nature = Nature_FromPersonality(personality);
    for (u32 stat = 0; stat < NATURE_STAT_COUNT; stat++) {
        if (kStatFlavors[stat] == flavor) {
            return Nature_GetStatEffect(nature, stat);
        }
    }
    return 0;
}
