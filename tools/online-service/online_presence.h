#pragma once
// The presence service of tools/online-service, in the line protocol the
// kit's presence client speaks (subprojects/libzulhlx/libraries/kit/gp.h):
//   --presence PORT        serves 127.0.0.1:PORT; a connection either asks
//       "available GAME" once or logs in with a token. Tokens are those the
//       account service issued (the account is the form's user id and
//       gsbrcd) or those given with --presence-token. One profile per
//       account, made at its first login; buddies, requests, status and
//       messages are kept while the service runs and pushed to online peers.
//   A connection that starts "slogin" is the storage service's
//       (kit/gstats.h): data kept per profile and kind while it runs.
//   --presence-load-size N  announces N as the size of every load reply.
//   --presence-token TOKEN=ACCOUNT   accepts TOKEN as a login of ACCOUNT.
//   --presence-game GAME=N           the availability answer for GAME
//       (0 available, 1 unavailable, 2 temporarily); others are available.
//   --presence-search-raw TEXT  answers every search with TEXT instead,
//       "{op}" standing for the search's number.
//   --presence-silent 1    reads logins but never answers them.
//   --presence-raw TEXT    sends TEXT (\t and \n written as such) after
//       every status a client sets (the last step of a login), for
//       hostile-reply tests.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

bool PresenceOption(const std::string &option, const char *value);
void StartPresence(std::vector<std::thread> &servers, const std::atomic<bool> &stop);
