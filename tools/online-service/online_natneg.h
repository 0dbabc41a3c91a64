#pragma once
// The NAT negotiation service of tools/online-service, the meeting point of
// the kit's negotiation (kit/natneg.h) on 127.0.0.1:PORT (UDP).
//   --natneg PORT        serves it. Each init (cookie, side) is acknowledged
//       and its source address kept; once both sides of a cookie are in,
//       each is sent the other's address (and again on each repeated init).
//       A cookie's record ends 60 s after its last init.
//   --natneg-deadbeat COOKIE  answers both sides of that cookie "the partner
//       never came" instead of their partner's address.
//   --natneg-silent COOKIE    never answers inits of that cookie.
// Datagrams shorter than their kind needs, of another magic, version or
// kind, or with a side other than 0 and 1 are dropped.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

bool NatNegOption(const std::string &option, const char *value);
void StartNatNeg(std::vector<std::thread> &servers, const std::atomic<bool> &stop);
