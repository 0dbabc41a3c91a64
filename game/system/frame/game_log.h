#pragma once
// The game's one log for failures it goes on from: a line of at most 159
// characters, formatted as printf does, goes to its channel's sink when a
// test has set one, else to the host's debug log (with the channel's
// prefix). Each channel keeps its own sink, so a test hears only the lines
// of the code it drives.
#include "zul/types.h"

enum GameLogChannel : u32 {
    GAME_LOG_SCRIPT = 0,
    GAME_LOG_BATTLE = 1,
    GAME_LOG_CONTEST = 2,
    GAME_LOG_GRAPHICS = 3,
    GAME_LOG_CHANNEL_COUNT = 4,
};

inline constexpr u32 GAME_LOG_LINE_SIZE = 160;

using GameLogSink = void (*)(const char *line);
// Null: the host's debug log again. A channel out of range is ignored.
void GameLog_SetSink(u32 channel, GameLogSink sink);
void GameLog_Print(u32 channel, const char *format, ...) __attribute__((format(printf, 2, 3)));
