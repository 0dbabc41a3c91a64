#pragma once
// The game-corner coins: a 16-bit counter that never holds more than
// 50,000. The save's counter is SaveData_GetCoins (player_data.h).
#include "zul/types.h"

inline constexpr u32 COINS_MAX = 50'000;

u32 Coins_Get(const u16 *coins);
// A value above 50,000 is a failed check and stores 50,000.
void Coins_Set(u16 *coins, u32 value);
u32 Coins_CanAdd(const u16 *coins, u32 n);
// Below 50,000 held: adds, capped at 50,000, and gives 1; else 0.
u32 Coins_Add(u16 *coins, u32 n);
// 1 and subtracted when at least n are held.
u32 Coins_Subtract(u16 *coins, u32 n);
