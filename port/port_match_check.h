#pragma once
// The debug panel's anybody match for two: logs in to presence as the login
// check does, lists the host on the master service, looks for anybody of
// the same group size and reserves a place with the first host found (or
// lets one reserve with it), routes to it and connects. Once the group
// completes, each side sends 64 KB to the other over the reliable transport
// and they close. Its first line tells who was listed, who connected and
// the state held (the finder a member in 1, the one found the group's
// server in 16 or on); its second the own and the other's AID and the bytes
// sent and received.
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
