#pragma once
// Move data: archive 9 holds the 468 moves (ids 0-467), one 16-byte record
// each, read field by field. A move past 467, a missing member or one
// shorter than a record reads every field as 0 and gives maximum PP 0.
// The hidden machines' moves are named in item.h.
#include "zul/types.h"

inline constexpr u32 MOVE_COUNT = 468;
inline constexpr u32 MOVE_DATA_SIZE = 16;
inline constexpr u32 MOVE_PP_UPS_MAX = 3;

enum MoveValue : u32 {
    MOVE_VALUE_EFFECT = 0,
    MOVE_VALUE_CLASS = 1, // 0-2
    MOVE_VALUE_POWER = 2,
    MOVE_VALUE_TYPE = 3,
    MOVE_VALUE_ACCURACY = 4,
    MOVE_VALUE_PP = 5,
    MOVE_VALUE_EFFECT_CHANCE = 6,
    MOVE_VALUE_RANGE = 7,
    MOVE_VALUE_PRIORITY = 8, // signed: a negative priority comes back sign-extended
    MOVE_VALUE_FLAGS = 9,
    MOVE_VALUE_CONTEST_EFFECT = 10,
    MOVE_VALUE_CONTEST_CATEGORY = 11,
};

struct MoveData {
    u8 bytes[MOVE_DATA_SIZE];
};
static_assert(sizeof(MoveData) == 16);

// False (record zeroed) when the move is absent.
bool MoveData_Load(u32 move, MoveData *record);
// Reads the 468 records from member 0 on into table (7,488 bytes); an
// absent record is left zeroed.
void MoveData_LoadTable(void *table);
u32 MoveData_GetRecordField(const MoveData *record, u32 field);
u32 MoveData_GetValue(u32 move, u32 field);
// base + base x min(ppUps, 3) / 5.
u32 Move_GetMaxPp(u32 move, u32 ppUps);
