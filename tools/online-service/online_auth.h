#pragma once
// The authentication service of tools/online-service (put --https before it
// for the SSL the clients use):
//   --auth PORT             serves 127.0.0.1:PORT: form posts to any path,
//       their values in the service's base64 ('.', '-', '*'), one request
//       per connection (HTTP/1.0). By "action": "acctcreate" answers
//       returncd 002, "login" 001, "SVCLOC" 001 with svchost, servicetoken
//       and statusdata Y, "parse" and "message" 001, anything else 109; a
//       post without an action gets HTTP 400. Every reply carries a token,
//       locator, challenge and datetime (SVCLOC: its own three), a
//       Set-Cookie and the service's Date.
//   --auth-reply ACTION:KEY=VALUE;...  scripts the next reply to ACTION
//       ("*" for any); each use queues one more, the last one repeats.
//       Keys: status (HTTP status), returncd, token, locator, challenge,
//       datetime, svchost, servicetoken, statusdata (each "-" to leave the
//       field out), cookie and date (header values, "-" for none), raw (the
//       whole reply text as it is), cut (send only the first N bytes, then
//       close), hang (send nothing and hold the connection N ms).
// It prints nothing that a request carried.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

// True when the service issued the token at a login or account creation;
// the account is the form's "userid/gsbrcd".
bool AuthAccountOfToken(const std::string &token, std::string *account);
// True when it took the option.
bool AuthOption(const std::string &option, const char *value);
void StartAuth(std::vector<std::thread> &servers, const std::atomic<bool> &stop);
