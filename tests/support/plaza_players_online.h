#pragma once
// The match context's side of the plaza players (support/plaza_players.h):
// each player signs in through the scripted sign-in with the access point
// taken as up (as support/online_link_game.h does), logs the match context
// in before the lobby and, after the body, disconnects and ends it. The
// service then also runs PlazaMatchServiceArgs' presence, match master and
// NAT negotiation (their ports follow ZUL_NET_PORT). Up to four players.
// A program using it links the match context and the online library.
#include "support/plaza_players.h"

#include <string>
#include <vector>

namespace test {

const PlazaPlayersOnline *PlazaMatchOnline();
// The same through the link's lobby states, as the plaza goes online: each
// player starts the link's lobby (CommState_StartLobby), whose login and
// frame step the match context and the lobby client; logging out leaves
// the lobby through the link.
const PlazaPlayersOnline *PlazaLinkOnline();
// For PlazaServiceArgs' extra.
std::vector<std::string> PlazaMatchServiceArgs();

} // namespace test
