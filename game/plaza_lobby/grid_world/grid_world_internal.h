#pragma once
// What the grid world's files share: one report for a violated
// precondition (asserted and logged; the caller then changes nothing).
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/game_log.h"

inline void GridWorld_Report(const char *what)
{
    Debug_AssertFailed();
    GameLog_Print(GAME_LOG_GRAPHICS, "grid world: %s", what);
}
