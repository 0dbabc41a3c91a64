#pragma once
// Host-side precondition reports and the debug log.

#define SIM_ASSERT(cond, message)                                  \
    do {                                                           \
        if (!(cond)) {                                             \
            SIM_AssertFailed(__FILE__, __LINE__, (message));       \
        }                                                          \
    } while (0)

// Prints "[SIM ASSERTION FAILED] file:line", then the message, then raises
// SIGTRAP. Returns when a debugger (or a handler) lets the trap pass.
void SIM_AssertFailed(const char *file, int line, const char *message);
void SIM_AssertFailedFmt(const char *file, int line, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
void SIM_DebugBreak();

// "DbgLog.txt" in the working directory: truncated at start, appended after.
void SIM_ResetDebugLog();
int SIM_DebugLog(const char *format, ...) __attribute__((format(printf, 1, 2)));
void SIM_ProfileBegin(const char *file, int line);
void SIM_ProfileEnd(const char *file, int line);
