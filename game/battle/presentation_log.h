#pragma once
// The battle presentation's log of what its pieces could not do (a
// gauge without its sprite, a name that cannot be drawn), by name in
// order, so tests read it.
//
// Bounds: main thread.
//
// Sources: presentation_log.cpp.
#include "zul/types.h"

// The calls so far, by name, oldest first (at most 64 kept; count goes on).
inline constexpr u32 BATTLE_PRESENTATION_LOG_SIZE = 64;
struct BattlePresentationLog {
    const char *calls[BATTLE_PRESENTATION_LOG_SIZE];
    u32 count;
};
const BattlePresentationLog *BattlePresentation_GetLog();
// Adds a call to the log.
void BattlePresentation_Log(const char *call);
void BattlePresentation_ResetLog();
