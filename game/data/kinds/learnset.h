#pragma once
// Level-up learnsets: archive 33 holds one member per species, u16 entries
// (level << 9) | move ended by 0xFFFF, at most 21 of them. A form reads its
// species' learnset until the forms' own members are known. An absent
// species or member reads as an empty learnset; a member that runs past 21
// entries or lacks its end is cut there, so a loaded buffer always ends.
#include "zul/types.h"

inline constexpr u32 LEARNSET_MAX_ENTRIES = 21;
// The entries plus the end marker the loader always writes.
inline constexpr u32 LEARNSET_BUFFER_ENTRIES = LEARNSET_MAX_ENTRIES + 1;
inline constexpr u16 LEARNSET_END = 0xFFFF;

inline constexpr u32 LearnsetEntry_GetLevel(u16 entry) { return entry >> 9; }
inline constexpr u32 LearnsetEntry_GetMove(u16 entry) { return entry & 0x1FF; }

// buffer holds LEARNSET_BUFFER_ENTRIES; returns the number of entries before the end.
u32 Learnset_Load(u32 species, u32 form, u16 *buffer);
// The moves in learnset order into moves (LEARNSET_MAX_ENTRIES); their count.
u32 Species_GetLevelUpMoves(u32 species, u32 form, u16 *moves);
