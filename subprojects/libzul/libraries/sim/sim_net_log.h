#pragma once
// The transport's lines about what peers send: "[SEND]"/"[RECV]" dumps of
// MP frames and reports on peers' packets. A flood of packets must not
// become a flood of lines, so each second prints at most
// SIM_NET_LOG_FRAMES_PER_SECOND dumps and SIM_NET_LOG_REPORTS_PER_SECOND
// reports; the lines left out are counted and told in one summary line
// once that second has ended. Safe from any thread.
#include "zul/types.h"

// A two-console link dumps one frame each way per frame at 60 frames a
// second; that much is always shown.
inline constexpr u32 SIM_NET_LOG_FRAMES_PER_SECOND = 120;
inline constexpr u32 SIM_NET_LOG_REPORTS_PER_SECOND = 10;

enum SimNetLogKind : u32 {
    SIM_NET_LOG_FRAME = 0,
    SIM_NET_LOG_REPORT = 1,
};

// True when this second still has room for a line of the kind; the
// caller then prints it. False counts it as left out.
bool SIM_NetLog_Admit(SimNetLogKind kind);
// A report line (printf format, newline included), when admitted.
void SIM_NetLog_Report(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Prints the summary of a second that has ended with lines left out; the
// service thread calls it on every pass.
void SIM_NetLog_Tick();
