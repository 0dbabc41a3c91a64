#pragma once
// The farewell scene's two timed effects: the brightening of main BG0 (the
// creature's picture turning white and back) on the V-blank list, and the
// ball's drop with its bounces and spin on the main list. Each writes its
// progress into a state record the scene owns and frees its own record
// when it ends (the brightening through the driver's deferred frees);
// stopping one that has ended does nothing.
//
// Sources: trade_anim_farewell_tasks.cpp.
#include "zul/types.h"

struct SysTask;
struct TradeModel;

inline constexpr u32 TRADE_BOUNCE_SOUND = 1510;

struct TradeBrightnessState {
    SysTask *task; // null once ended
};

struct TradeBounceState {
    SysTask *task; // null once ended
    u32 count;     // bounces so far
};

// Levels 0 (normal) to 16 (white), over frames V-blanks (at least 1).
void TradeBrightness_Start(TradeBrightnessState *state, s32 start, s32 end, s32 frames);
void TradeBrightness_Stop(TradeBrightnessState *state);

// From the ball's position and angles at the start.
void TradeBounce_Start(TradeBounceState *state, TradeModel *ball);
void TradeBounce_Stop(TradeBounceState *state);
