#pragma once
// The program's match server for tests, run in a process of its own (a
// forked child): players log in, ask for a match of n players and are put
// together in the order they asked (the first one AID 0, the host), except
// that players who were in a match before are placed by the AID they had
// there (the last host first: a restarted match keeps its host); data is
// forwarded to the AIDs a sender names. A player that leaves or drops is
// taken out and the others hear the new members; when the host goes, the
// match ends for the others.
//
// Options make a misbehaving server: one that never answers logins, and a
// hostile one that sends, around every forwarded frame, frames of wrong
// lengths, from AIDs above 7, from AIDs outside the match, and packets of
// unknown kinds and lengths.
//
// Sources: online_match_server.cpp (links ENet).
#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct OnlineServerOptions {
    // 0: any free port (written in the up mark).
    uint16_t port = 0;
    bool answerLogins = true;
    bool hostile = false;
    // Written once the server listens, holding its port; the server ends
    // when stopMark exists or after seconds.
    std::string upMark;
    std::string stopMark;
    // The server also ends once every one of these exists (the players'
    // processes mark their end, failed or not).
    std::vector<std::string> goneMarks;
    int seconds = 60;
};

// Runs the server; 0 when it ran and stopped, 1 when it could not listen.
int RunOnlineMatchServer(const OnlineServerOptions &options);
// The port in an up mark; 0 while it is not there.
uint16_t ReadOnlineServerPort(const std::string &upMark);

} // namespace test
