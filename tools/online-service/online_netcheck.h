#pragma once
// The plain-HTTP pages of the connection test, on 127.0.0.1:
//   --conntest PORT         the connection-test page: every request gets the
//       next scripted status (200 by default; the last one repeats). 200
//       answers "ok"; 302 is a hotspot that caught the request: a Location
//       of the hotspot's login page and a small HTML page; any other status
//       an empty body.
//   --conntest-reply S,S... the statuses in order, e.g. "302,302".
//   --hotspot PORT          the hotspot's login page: a post is answered 200
//       with "hotspot=accepted" (what the login posted is not echoed).
// One request per connection (HTTP/1.0). It prints nothing a request carried.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

// True when it took the option.
bool NetcheckOption(const std::string &option, const char *value);
void StartNetcheck(std::vector<std::thread> &servers, const std::atomic<bool> &stop);
