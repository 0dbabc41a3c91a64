#pragma once
// The debug panel's anybody match for two: logs in to presence as the login
// check does, lists the host on the master service, looks for anybody of
// the same group size and reserves a place with the first host found (or
// lets one reserve with it), then holds the reservation a while and
// cancels. The route to the partner is not made yet, so the match goes no
// further. Its line tells who was listed and reserved and the state held.
// Starts the socket layer and blocks.
#include "port/port_login_check.h"
#include "zul/types.h"

#include <string>

struct PortMatchCheck {
    PortLoginCheck login;
    const char *masterHost; // null: the kit's own master address
    u16 masterPort;
    const char *filter; // the caller's additional filter, or null
    u32 holdMs;         // how long a reservation is held before the cancel
};

inline constexpr PortMatchCheck PORT_MATCH_CHECK_CONFIGURED = { PORT_LOGIN_CHECK_CONFIGURED, nullptr, 0, nullptr,
    3000 };

// "Anybody match for two: ..." with the outcome.
std::string PortMatchCheck_Run(const PortMatchCheck &check, void *userRecord, u8 *friendList, s32 friendCount);
