#pragma once
// The HTTP/1.1 peer of tools/online-service for the HTTP client's tests:
//   --http-echo PORT       serves 127.0.0.1:PORT, several requests per
//       connection. Targets: "/echo" (a 1.1 reply whose body is the request
//       as received, with X-Connection: the connection's number),
//       "/echo10" (the same as 1.0; the connection stays open),
//       "/slow" (echo after 400 ms), "/endless-header" (a header that never
//       ends), "/gib" (Content-Length of 1 GiB, bytes until the peer goes),
//       "/chunked-mib" (1 MiB in 4 KiB chunks); anything else 404.
//   --http-reply PATH=TEXT  PATH answers TEXT as it is, then closes.
//   --http-keep PATH=TEXT   PATH answers TEXT and reads the next request.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

// True when it took the option.
bool HttpOption(const std::string &option, const char *value);
void StartHttp(std::vector<std::thread> &servers, const std::atomic<bool> &stop);
