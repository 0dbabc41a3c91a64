/*
 * Finds a species in a fixed list by linear search; the restricted check simply returns the banned
 * check's answer.
 */
#include "game/data/kinds/base_stats.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr u16 kBannedSpecies[] = { 150, 151, 249, 250, 251, 382, 383, 384, 385, 386, 483, 484, 487, 489, 490, 491, 492, 493 };

} // namespace

bool Species_IsBanned(u32 species)
{
    return std::find(std::begin(kBannedSpecies), std::end(kBannedSpecies), species) != std::end(kBannedSpecies);
}

bool Species_IsRestricted(u32 species)
{
    return Species_IsBanned(species);
}
