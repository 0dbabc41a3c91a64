#pragma once
// The debug panel's data-server check: one request of code 22000 through
// the data-server client (lib/gds) to the local online service's data
// server, with a fixed token standing in for the service locator's. Starts
// the socket layer and a memory hook when nothing has, blocks until the
// request ends (the client's time-outs bound it) and ends what it started.
//
// Sources: port_data_server_check.cpp.
#include "zul/types.h"

#include <string>

struct PortDataServerCheck {
    const char *host;
    u16 port;
    const char *token; // what the locator would give
};

// Where tools/online-service answers when started with "--gds 43657
// --gds-token check-token".
inline constexpr PortDataServerCheck PORT_DATA_SERVER_CHECK_LOCAL = { "127.0.0.1", 43657, "check-token" };

// One line for the Online window, "Data server: ..." with the outcome.
std::string PortDataServerCheck_Run(const PortDataServerCheck &check);
