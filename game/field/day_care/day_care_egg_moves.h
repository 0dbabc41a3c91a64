#pragma once
// The egg-move table: 1,909 u16 values in groups, each opened by
// 20000 + species and listing that species' egg moves; a value above 20000
// ends a group. The table is found in the player's program files by its
// first three groups; when it is not found (or found twice) only those
// groups are known, with one line printed.
//
// Sources: day_care_egg_moves.cpp.
#include "zul/types.h"

inline constexpr u32 EGG_MOVE_TABLE_SIZE = 1'909;
inline constexpr u32 EGG_MOVE_GROUP_LIMIT = 16;

enum EggMoveSource : u32 {
    EGG_MOVE_SOURCE_KNOWN_GROUPS = 0,
    EGG_MOVE_SOURCE_PROGRAM = 1,
    EGG_MOVE_SOURCE_INJECTED = 2,
};

void EggMoves_LocateTable();
// Values to use instead of a search (a count above the table size is cut);
// null goes back to the known groups.
void EggMoves_SetTable(const u16 *values, u32 count);
EggMoveSource EggMoves_GetSource();
// The offset of the only run that starts with the known groups, -1 when
// none; matches counts them.
s64 EggMoves_FindTable(const u8 *bytes, u32 size, u32 *matches);
// The species' egg moves (at most 16) into moves; their count, 0 without a group.
u32 EggMoves_Get(u32 species, u16 *moves);
