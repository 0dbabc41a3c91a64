#pragma once
// The master service of tools/online-service: the listing of reporting
// hosts that the kit's query-and-report (kit/qr2.h) keeps up with
// heartbeats, and the list, message and cookie requests of its server
// browser (kit/sb.h), both on 127.0.0.1:PORT (UDP and TCP).
//   --master PORT          serves it. A listing is the reporter's public
//       address (the heartbeat's source), its private address, its keys;
//       it ends with a leaving heartbeat or 60 s without one.
//   --master-list-raw GAME=TEXT answers every list request for GAME with
//       TEXT (\t and \n written as such) and closes, for hostile-reply
//       tests.
//   --master-list-hold GAME  never answers list requests for GAME (the
//       connection stays open).
//   --master-own-public 1  shows each reporter, in lists and in its address
//       answer, on a loopback address of its own (127.0.0.10 on), as if
//       each sat behind its own router; relays still reach it.
//   --master-one-public 1  shows every reporter, and every browser its own
//       address, as 127.0.0.9: all behind one router.
// Filters: comparisons "=", "!=", "<", ">" between key names, integers and
// 'texts', joined by "and" and "or" in parentheses as needed; integers are
// compared as numbers, anything else as text; a missing key reads as empty.
// A filter that does not parse is answered "error".
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

bool MasterOption(const std::string &option, const char *value);
void StartMaster(std::vector<std::thread> &servers, const std::atomic<bool> &stop);
// The filter language on its own (the service's tests use it too): -1 when
// the filter does not parse, else 1 when the keys pass and 0 when not.
int MasterFilterPasses(const std::string &filter, const std::map<std::string, std::string> &keys);
