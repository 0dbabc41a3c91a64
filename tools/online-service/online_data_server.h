#pragma once
// The data server of tools/online-service, for the data-server client's
// tests: one request per connection, in the client's frames (both sides
// build lib/gds's frame and settings files).
//   --gds PORT              serves on 127.0.0.1:PORT.
//   --gds-token TEXT        the only token it takes (default: any non-empty
//       one). A request without the token is refused: the connection closes
//       without a reply.
//   --gds-count N           entries in list replies (default 2).
//   --gds-reply CODE=MODE   how CODE is answered: "ok" (the default: the
//       code's reply body), "close" (no reply), "silent" (no reply, the
//       connection held), "cut:N" (the first N bytes of the reply, then
//       close), "length:N" (the reply with length word N), "garbage" (bytes
//       that are no frame), "drip" (the reply a byte at a time),
//       "late:MS" (the whole reply after MS milliseconds, at most 10 s),
//       "result:N" (result type N), "count:N" (a list of N entries).
// The battle videos' options and rules: online_video_store.h; the
// dress-up photos': online_photo_store.h.
// The storage boxes and rankings: online_box_store.h.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

// True when it took the option.
bool DataServerOption(const std::string &option, const char *value);
void StartDataServer(std::vector<std::thread> &servers, const std::atomic<bool> &stop);
