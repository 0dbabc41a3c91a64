#pragma once
// The dig screen: the field steps aside (radar, map process, linked players,
// bases and sparkles stopped), the wall of the visit's digging record takes
// the main screen, the player strikes it with the two tools by touch, every
// strike goes to the host (68) and the strikes of neighbours come back
// (69); at the end every uncovered item is announced and put into the
// sphere or treasure list, records are counted, the field comes back and
// the host hears the result (67). One task, one state per frame.
//
// Without its art (archives 52, 55, 64 and member 52 of archive 50 missing
// or short) the screen runs undrawn and says so in the log once; the dig
// still ends.
//
// Sources: dig_screen.cpp.
#include "zul/types.h"

struct DigStrike;
struct FieldSystem;

inline constexpr u32 DIG_SCREEN_PLAY_STATE = 13;
inline constexpr u32 DIG_SCREEN_LAST_STATE = 26;
inline constexpr u32 DIG_FIRST_DIG_FLAG = 2415;

// Command 66 for the own player: the screen task starts.
void UndergroundDig_StartScreen(FieldSystem *fieldSystem);
// The visit ends under a running screen: everything it holds goes.
void DigScreen_Abort();
// The running screen's state (0-26), or -1 without one.
s32 DigScreen_GetState();
u32 DigScreen_GetItemCount();
// The strike's look and sound.
void DigScreen_ShowStrike(const DigStrike &strike, u32 tool);
struct BgConfig;
// The screen's layers while it is drawn, else null.
BgConfig *DigScreen_GetBgConfig();
// 1 while the art was missing.
u32 DigScreen_IsUndrawn();
