#pragma once
// The SSL 3.0 front of tools/online-service, for the clients' https tests:
//   --https PORT=BACKEND    serves SSL 3.0 on 127.0.0.1:PORT and carries
//       each connection's plaintext to and from 127.0.0.1:BACKEND (one of
//       the service's own plain HTTP ports), so every path of those answers
//       over https too.
//   --https-chain FILE      the certificates sent, PEM, leaf first.
//   --https-key FILE        the leaf's RSA key: lines "n=HEX", "e=HEX",
//       "d=HEX" (test-time keys only; tests write both files).
//   --https-suite N         the suite chosen: 4 (RC4, MD5) or 5 (RC4, SHA-1,
//       the default).
// The handshake is the test server's (tests/support/ssl_server.h), written
// apart from the client it checks.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

// True when it took the option.
bool HttpsOption(const std::string &option, const char *value);
void StartHttps(std::vector<std::thread> &servers, const std::atomic<bool> &stop);
