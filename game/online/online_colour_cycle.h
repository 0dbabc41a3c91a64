#pragma once
// The online screens' moving background: the first four 16-colour rows of
// a palette blended into 21 rows (each row toward the next in 0, 3, 6, 9,
// 12, 15 and 16 sixteenths, colour 0 kept 0), one loaded into BG palette 0
// of a main and a sub layer every second V-blank, walking 0 .. 20 .. 0.
// A palette member shorter than four rows leaves the cycle off.
#include "zul/types.h"

struct SysTask;

inline constexpr u32 ONLINE_COLOUR_CYCLE_ROWS = 21;

struct OnlineColourCycle {
    u16 rows[ONLINE_COLOUR_CYCLE_ROWS][16];
    SysTask *task;
    u8 mainLayer;
    u8 subLayer;
    u16 row;
    s8 direction;
    u8 tick;
};

// Reads the palette member into the rows and starts the V-blank task;
// false, nothing running, when the member is absent or short.
bool OnlineColourCycle_Start(OnlineColourCycle *cycle, u32 archive, u32 member, u8 mainLayer, u8 subLayer, u32 heap);
// Stops the task; running it again on a stopped cycle does nothing.
void OnlineColourCycle_Stop(OnlineColourCycle *cycle);
// The rows from four palettes of 16 colours (split out for tests).
void OnlineColourCycle_BuildRows(OnlineColourCycle *cycle, const u16 source[4][16]);
// One V-blank step (split out for tests).
void OnlineColourCycle_Step(OnlineColourCycle *cycle);
