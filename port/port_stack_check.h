#pragma once
// The debug panel's check of the IP stack against the local online service
// (tools/online-service): a name resolved through its DNS responders, then
// a 4-byte TCP exchange with its scripted peer ("ping" answered by
// "pong"). Runs on the calling thread with a socket of its own and blocks
// until done (at most about 25 s when nothing answers).
#include "zul/types.h"

#include <string>

struct PortStackCheck {
    const char *host;
    u16 port;
    const char *dnsFirst;  // dotted quads
    const char *dnsSecond;
};

// Where tools/online-service listens when started with its defaults and
// "--tcp 43419 --step recv:4 --step send:pong --dns service.test=127.0.0.1".
inline constexpr PortStackCheck PORT_STACK_CHECK_LOCAL = { "service.test", 43419, "127.0.0.2", "127.0.0.3" };

// One line for the Online window, "IP stack: ..." with the outcome.
std::string PortStackCheck_Run(const PortStackCheck &check);
