#pragma once
// The move tutors' tables: 38 rows {move, costs of items 72-75, tutor 0-2}
// and the compatibility table, 505 rows of 5 bytes (row i at (i - 1) x 5),
// bit k of byte j allowing tutor row j x 8 + k. The compatibility table is
// found once in the player's program files by its known rows (the port
// searches at start-up when the tree is there, else the first use); when it is
// not found (or found twice) only those rows are known, with one line
// printed. Species 0, species past 493 and rows past 505 learn nothing.
//
// Sources: tutor_moves.cpp.
#include "zul/types.h"

struct CreatureRecord;

inline constexpr u32 TUTOR_ROW_COUNT = 38;
inline constexpr u32 TUTOR_COST_ITEMS = 4;
inline constexpr u32 TUTOR_FIRST_COST_ITEM = 72;
inline constexpr u32 TUTOR_COMPATIBILITY_ROWS = 505;
inline constexpr u32 TUTOR_COMPATIBILITY_ROW_SIZE = 5;
inline constexpr u32 TUTOR_COMPATIBILITY_SIZE = TUTOR_COMPATIBILITY_ROWS * TUTOR_COMPATIBILITY_ROW_SIZE;
inline constexpr s32 TUTOR_NO_ROW = -1;

struct TutorMove {
    u16 move;
    u8 costs[TUTOR_COST_ITEMS];
    u8 tutor;
};

enum TutorTableSource : u32 {
    TUTOR_TABLE_SOURCE_KNOWN_ROWS = 0,
    TUTOR_TABLE_SOURCE_PROGRAM = 1,
    TUTOR_TABLE_SOURCE_INJECTED = 2,
};

const TutorMove &TutorMoves_GetRow(u32 row);
// The first row teaching the move, TUTOR_NO_ROW when none does.
s32 TutorMoves_FindRow(u32 move);

void TutorMoves_LocateTable();
// A whole table to use instead of the search; null goes back to the known
// rows.
void TutorMoves_SetTable(const u8 *table);
TutorTableSource TutorMoves_GetSource();
// The offset of the only run showing the known rows, -1 when none; matches
// counts them.
s64 TutorMoves_FindTable(const u8 *bytes, u32 size, u32 *matches);

// The compatibility row of a species in a form, 0 for none.
u32 TutorMoves_GetCompatibilityIndex(u32 species, u32 form);
bool TutorMoves_CanLearn(u32 index, u32 row);
// The tutor's rows the creature can learn and does not know, in bit order,
// into rows (room for TUTOR_ROW_COUNT); their count.
u32 TutorMoves_ListOffered(const CreatureRecord *creature, u32 tutor, u8 *rows);
