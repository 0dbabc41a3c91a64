#pragma once
// The battle facility's rooms of tools/online-service, served on the trade
// service's host (--exchange PORT) under "/zirbelxwqz/battletower/": the
// room count of a rank, a room's seven opponents and leader (2,616 bytes,
// byte i of rank r, room n being (r * 37 + n * 11 + i) & 0xFF), the
// player's upload (code 1) and info (code 1). Fault modes are the trade
// service's, by the names "battletower/roomnum", "battletower/download",
// "battletower/upload" and "battletower/info" (--exchange-reply).
//   --facility-rooms FILE     lines "RANK COUNT" (ranks 1-10, counts 0-255);
//       a rank not listed has no rooms.
//   --facility-uploads FILE   each accepted upload's 239-byte body is
//       appended to FILE.
#include <cstdint>
#include <string>

// True when it took the option.
bool FacilityOption(const std::string &option, const char *value);
// True when NAME is a facility path; *reply is then its answer.
bool FacilityServe(const std::string &name, const std::string &body, std::string *reply);
