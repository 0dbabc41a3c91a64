#pragma once
// The results of a link in the friend roster: a battle's win or loss, or a
// number of trades, counted in the link's player infos (comm_info.h) and
// stored at once into the roster entries of the players who are friends,
// each count capped at 9,999 and the entry dated today. Other battle
// results count nothing but still store what was counted. Main thread.
//
// Sources: comm_results.cpp.
#include "zul/types.h"

struct SaveData;

inline constexpr s32 COMM_BATTLE_WON = 1;
inline constexpr s32 COMM_BATTLE_LOST = -1;
inline constexpr u32 COMM_RESULT_CAP = 9'999;

void CommInfo_RecordBattleResult(SaveData *save, s32 result);
void CommInfo_RecordTrade(SaveData *save, u32 amount);
