/*
 * Formats each line into a stack buffer, then sends it to the channel's sink or, without one, to
 * the debug log.
 */
#include "game/system/frame/game_log.h"

#include "sim/sim_assert.h"

#include <cstdarg>
#include <cstdio>

namespace {

// What the debug log puts before a channel's lines.
const char *const kPrefixes[GAME_LOG_CHANNEL_COUNT] = { "", "", "contest: ", "graphics: " };

GameLogSink sSinks[GAME_LOG_CHANNEL_COUNT];

} // namespace

void GameLog_SetSink(u32 channel, GameLogSink sink)
{
    if (channel < GAME_LOG_CHANNEL_COUNT) {
        sSinks[channel] = sink;
    }
}

void GameLog_Print(u32 channel, const char *format, ...)
{
    char line[GAME_LOG_LINE_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // This test comes before the arrays are indexed; a line on an unknown channel is still
    // printed, without a prefix.
    if (channel >= GAME_LOG_CHANNEL_COUNT) {
        SIM_DebugLog("%s\n", line);
    } else if (sSinks[channel] != nullptr) {
        // The buffer ends with this call, so a sink must copy any text it wants to keep.
        sSinks[channel](line);
    } else {
        SIM_DebugLog("%s%s\n", kPrefixes[channel], line);
    }
}
