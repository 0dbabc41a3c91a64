#pragma once
// The small field windows that show the player's money, coins and facility
// points while a script talks: framed windows on layer 3 of the field, filled from the
// save and redrawn on request. Each Show gives a window the caller frees
// (MoneyWindow_Free, or ValueWindow_Free for the coin and points windows); null when
// the field has no layers or no save. Main thread only.
//
// Sources: money_window.cpp.
#include "zul/types.h"

struct FieldSystem;
struct Window;

inline constexpr u32 MONEY_WINDOW_BANK = 543;
inline constexpr u32 MONEY_WINDOW_LABEL = 18;
inline constexpr u32 MONEY_WINDOW_AMOUNT = 19;
inline constexpr u32 COINS_WINDOW_BANK = 361;
inline constexpr u32 COINS_WINDOW_AMOUNT = 197;
inline constexpr u32 POINTS_WINDOW_AMOUNT = 230; // of the coins' bank

// 10 x 4 tiles at tile (x, y): the label above the amount.
Window *MoneyWindow_Show(FieldSystem *fieldSystem, u32 x, u32 y);
void MoneyWindow_Update(FieldSystem *fieldSystem, Window *window);
void MoneyWindow_Free(Window *window);

// 10 x 2 tiles at tile (x, y): the coins.
Window *CoinsWindow_Show(FieldSystem *fieldSystem, u32 x, u32 y);
void CoinsWindow_Update(FieldSystem *fieldSystem, Window *window);

// 10 x 2 tiles at tile (x, y): the facility points, on the coins' tiles
// (one of the two is open at a time).
Window *PointsWindow_Show(FieldSystem *fieldSystem, u32 x, u32 y);
void PointsWindow_Update(FieldSystem *fieldSystem, Window *window);

// Clears a value window (coins, points) from the screen and frees it.
void ValueWindow_Free(Window *window);

// The names the script commands know them by.
inline Window *CoinWindow_Show(FieldSystem *fieldSystem, u32 x, u32 y) { return CoinsWindow_Show(fieldSystem, x, y); }
inline void CoinWindow_Update(FieldSystem *fieldSystem, Window *window) { CoinsWindow_Update(fieldSystem, window); }
inline void CoinWindow_Close(Window *window) { ValueWindow_Free(window); }
inline void MoneyWindow_Close(Window *window) { MoneyWindow_Free(window); }
