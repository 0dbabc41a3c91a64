#pragma once
// The chat service of tools/online-service, in the line protocol of the
// kit's chat client (subprojects/libzulhlx/libraries/chat/chat_protocol.md):
//   --chat PORT            serves 127.0.0.1:PORT: logins answered by the
//       challenge, channels with keys, modes, limits and passwords, nick
//       collisions, lists.
//   --chat-game GAME=KEY   the secret key of GAME; a login of another game
//       or with a wrong answer is refused.
//   --chat-scenario FILE   bots and faults, one "TRIGGER ACTION ..." a line
//       (each line fires once, in file order, when its trigger comes):
//       triggers: start; login (a client's login, before its welcome);
//       welcome; joined CHAN (a client's join, after its names); names CHAN
//       (a client's NAMES, before the answer); utm CHAN (after a client's
//       UTM to it); listed N (after the Nth LIST answer of the service).
//       Actions: join CHAN NICK, part CHAN NICK, nick OLD NEW, utm TARGET
//       FROM TEXT, privmsg TARGET FROM TEXT (either may be %me), key CHAN
//       NICK|* KEY VALUE, mode CHAN FLAGS [LIMIT] (as a MODE command),
//       topic CHAN TEXT, kick CHAN NICK, raw TEXT (\r \n
//       \0 \\ and %me, the client's nick, replaced), long N (an N-byte
//       line), drop, silent, ignore COMMAND, refuse, nickerror TYPE (1-6,
//       the login's next nick is refused so), fuzz COUNT SEED CHAN (hostile
//       lines), chatter CHAN COUNT PER_SECOND (the channel's bots send
//       COUNT UTM lines in turn at that rate).
#include <atomic>
#include <string>
#include <thread>
#include <vector>

bool ChatOption(const std::string &option, const char *value);
void StartChat(std::vector<std::thread> &servers, const std::atomic<bool> &stop);
