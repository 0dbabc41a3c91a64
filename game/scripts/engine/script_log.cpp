/*
 * Formats each log line into a 160-byte buffer, cutting longer text, and passes it to the
 * installed sink or, without one, the debug log.
 */
#include "game/scripts/engine/script_context.h"

#include "sim/sim_assert.h"

#include <cstdarg>
#include <cstdio>

namespace {

ScriptLogSink sSink;

} // namespace

void Script_SetLogSink(ScriptLogSink sink)
{
    sSink = sink;
}

void Script_Log(const char *format, ...)
{
    char line[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (sSink != nullptr) {
        sSink(line);
    } else {
        SIM_DebugLog("%s\n", line);
    }
}
