#pragma once
// The results of a linked battle in the friend roster: a win or a loss
// counts against every other connected player with info on the other side
// of the table (the low bit of the stand numbers), and is added to the
// roster entries of those who are friends (their key found exactly or as
// the same player), each count capped at 9,999 and the entry dated today.
// Other results count nothing. Main thread.
//
// Sources: comm_results.cpp.
#include "zul/types.h"

struct SaveData;

inline constexpr s32 COMM_BATTLE_WON = 1;
inline constexpr s32 COMM_BATTLE_LOST = -1;
inline constexpr u32 COMM_RESULT_CAP = 9'999;

void CommInfo_RecordBattleResult(SaveData *save, s32 result);
