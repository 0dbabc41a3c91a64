#pragma once
// The debug panel's check of the socket interface (SOC_*) against the local
// online service's echo peer: a stream opened to it, a block of bytes sent
// and read back whole, then a short message timed there and back. Runs on
// the calling thread and blocks until done (the stack's connect and read
// time-outs bound it when nothing answers).
//
// Sources: port_socket_check.cpp.
#include "zul/types.h"

#include <string>

struct PortSocketCheck {
    const char *address; // dotted quad of the echo peer
    u16 port;
};

// Where tools/online-service echoes when started with
// "--tcp 43410 --step echo".
inline constexpr PortSocketCheck PORT_SOCKET_CHECK_LOCAL = { "127.0.0.1", 43410 };

inline constexpr u32 PORT_SOCKET_CHECK_BLOCK = 1000;
inline constexpr u32 PORT_SOCKET_CHECK_MESSAGE = 100;

struct PortSocketResult {
    s32 failure;       // 0, or the SOC_* result of the step that failed
    const char *step;  // the failed step's name, else ""
    u32 echoed;        // bytes of the block that came back equal
    u32 roundTripUs;   // the message's round trip
};

PortSocketResult PortSocketCheck_Run(const PortSocketCheck &check);
// One line for the Online window, "Sockets: ..." with the outcome (the
// round trip of the PORT_SOCKET_CHECK_MESSAGE bytes in tenths of a ms).
std::string PortSocketCheck_Line(const PortSocketCheck &check, const PortSocketResult &result);
