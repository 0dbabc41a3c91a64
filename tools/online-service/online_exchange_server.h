#pragma once
// The trade service of tools/online-service, for the trade exchange's
// tests: signed GETs (a token for "?pid=", then "&hash=" and "&data="
// checked against the salt, keystream and check mask) on the service's
// paths, deposits kept per pid in memory.
//   --exchange PORT             serves 127.0.0.1:PORT, one request per
//       connection, one connection at a time.
//   --exchange-keys SALT,MULTIPLIER,ADDEND,MASK   the shared values (default:
//       the online library's service settings); numbers in C notation.
//   --exchange-deposit PID=FILE the 292-byte record FILE is PID's deposit
//       (its exchanged byte set: a partner took it and the record is what
//       PID receives).
//   --exchange-offer FILE       a deposit of another player, found by
//       search and taken by exchange.
//   --exchange-reply NAME=MODE  how requests to NAME ("post", "result",
//       "setProfile", ...) are answered once signed: "code:N" (one byte),
//       "words:A,B" (two 32-bit words, little-endian),
//       "size:N" (N bytes, the first 1), "line:WHICH" (an error line:
//       checksum, pid, length, notfound, expired, hash), "line-short:WHICH"
//       (its first 21 characters), "line-off:WHICH" (its last character
//       changed), "close" (no reply), "silent" (no reply, the connection
//       held until the service ends), "exit" (the service ends at once),
//       "token:N" (the token is N characters long). "MODE*N" answers so
//       only the first N signed requests to NAME, the rest as usual.
//   --exchange-trace FILE       each accepted signed request appends a line
//       "NAME PID LENGTH" (the plain body's length) to FILE.
//   --exchange-posted FILE      each accepted deposit's record, as the
//       service got it, is written to FILE (292 bytes).
#include <atomic>
#include <string>
#include <thread>
#include <vector>

// True when it took the option.
bool ExchangeOption(const std::string &option, const char *value);
void StartExchange(std::vector<std::thread> &servers, const std::atomic<bool> &stop);
