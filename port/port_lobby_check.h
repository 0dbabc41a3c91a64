#pragma once
// The debug panel's visit to the plaza: starts the lobby library under the
// given user id against the chat service ("<game>.<[Online] ChatDomain>")
// and the lobby web service ([Online] LobbyWeb*), steps it until it is in
// the plaza (state 8) or has failed, reports the room, its members and
// timetable, then shuts it down. Starts the socket layer and blocks.
#include "zul/types.h"

#include <string>
#include <vector>

struct PortLobbyCheck {
    const char *game;
    const char *secretKey;
    s32 userId;
    u16 chatPort;          // 0: the chat service's own
    const char *dnsFirst;  // dotted quads
    const char *dnsSecond;
    u32 waitMs;
};

inline constexpr PortLobbyCheck PORT_LOBBY_CHECK_CONFIGURED = { "zul", "zul", 77, 0, "127.0.0.2", "127.0.0.3",
    30'000 };

// "Lobby: ..." lines: the outcome, then the room's members and timetable.
std::vector<std::string> PortLobbyCheck_Lines(const PortLobbyCheck &check);
