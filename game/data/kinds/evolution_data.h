#pragma once
// Evolution data: archive 34 holds one member per species, 7 entries of
// {u16 method, u16 parameter, u16 target species} and 2 padding bytes;
// method 0 ends the list. The reader checks each entry as it enters: one
// with a method outside 1-26 or a target outside 1-493 is dropped, so the
// entries handed on are all usable. An absent species or a short member
// gives no entries.
#include "zul/types.h"

inline constexpr u32 EVOLUTION_ENTRY_COUNT = 7;
inline constexpr u32 EVOLUTION_DATA_SIZE = 44;
inline constexpr u32 EVOLUTION_METHOD_MAX = 26;

struct EvolutionEntry {
    u16 method;
    u16 parameter;
    u16 species;
};

struct EvolutionData {
    EvolutionEntry entries[EVOLUTION_ENTRY_COUNT]; // the usable ones first, then zeros
};

// The count of usable entries.
u32 EvolutionData_Load(u32 species, EvolutionData *data);
