#pragma once
// Mass outbreaks: a daily seed picks one of 22 maps, and the outbreak
// species is the first swarm species of that map's encounter data (the
// 16-bit word at byte 100). A map without encounter data gives species 0.
//
// Sources: swarm.cpp.
#include "zul/types.h"

inline constexpr u32 SWARM_MAP_COUNT = 22;
inline constexpr u32 SWARM_SPECIES_OFFSET = 100;

u32 Swarm_GetMapId(u32 seed);
void Swarm_GetMapAndSpecies(u32 seed, u32 *mapId, u32 *species);
inline void SpecialEncounter_GetOutbreak(u32 seed, u32 *mapId, u32 *species)
{
    Swarm_GetMapAndSpecies(seed, mapId, species);
}
