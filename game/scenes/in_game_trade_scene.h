#pragma once
// The trade scene of a person's trade, played on the closed map between
// the fade out and the fade in. It ends at once and leaves its argument
// record (the two creatures, the partner, the time of day, the mode and
// the options) as given; the number of starts is counted for checks.
// Sources: in_game_trade_scene.cpp.
#include "game/system/memory/process.h"

extern const ProcessTemplate InGameTradeScene_ProcessTemplate;
// Starts since the process began; the argument record of the last start.
u32 InGameTradeScene_GetStartCount();
const void *InGameTradeScene_GetLastArgs();
