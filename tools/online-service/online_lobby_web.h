#pragma once
// The plaza lobby's web service of tools/online-service: signed two-phase
// GETs on "<game path>/web/enc/lobby/NAME.asp" (a 32-character token for
// "?pid=", then "&hash=" and "&data=", the payload unscrambled and its
// check sum and pid checked), replies of a status byte, three bytes and
// the data, followed by the hex SHA-1 of salt, the reply's URL-safe base64
// and salt.
//   --lobby-web PORT            serves 127.0.0.1:PORT, one request per
//       connection, one connection at a time.
//   --lobby-web-params TEXT     the 63-character parameter string (salt,
//       multiplier, increment, modulus, mask in hex, game path); default:
//       the lobby library's.
//   --lobby-web-reply NAME=FILE the whole unsigned reply to NAME
//       (checkProfile, getSchedule, getVIP, getQuestionnaire,
//       submitQuestionnaire), status byte first. Without one: checkProfile
//       echoes the profile, getSchedule a 16-byte image (lock delay 30, no
//       events), getVIP no records, getQuestionnaire 728 bytes,
//       submitQuestionnaire status 0.
//   --lobby-web-fault NAME=MODE how NAME is answered: "token:N" (a token of
//       N characters), "badhash" (the reply's signature off by one digit),
//       "error" (an "error:" line), "status6", "short:N" (the signed reply
//       cut to its first N bytes), "hang" (held, never answered), "close"
//       (no reply), "exit" (the service ends at once), "vanish" (no reply, and the
//       web service stops listening), "nohash" (unsigned).
//   --lobby-web-trace FILE      each accepted data request appends
//       "NAME PID LENGTH" (the plain payload's length) to FILE.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

// True when it took the option.
bool LobbyWebOption(const std::string &option, const char *value);
void StartLobbyWeb(std::vector<std::thread> &servers, const std::atomic<bool> &stop);
