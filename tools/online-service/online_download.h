#pragma once
// The content download service of tools/online-service, for the download
// client's tests (reach it over https through --https PORT=BACKEND):
//   --download PORT         serves POST /download on 127.0.0.1:PORT, several
//       requests per connection. Form values come in the library's base64
//       variant; "gamecd" and "passwd" must be the shared download settings
//       (else returncd 101), "token" the one given (else 102). Actions
//       "count" (the number of files the attributes select), "list"
//       ("offset", "num": one line a file, tab-separated name, encoded
//       text, three attributes, size, "\r\n") and "contents" (the named
//       file's bytes; an unknown one: returncd 104); another action: 103.
//       A return code comes as a 302 whose body holds
//       "returncd=<encoded three digits>".
//   --download-token TEXT   the token the requests must carry (default any).
//   --download-file SPEC    a file: NAME|ATTR1|ATTR2|ATTR3|TEXT|SIZE|BYTES;
//       an empty SIZE is the bytes' length (a list then tells the truth).
//   --download-file-hex SPEC  the same with BYTES as hex digits (binary files).
//   --download-slow NAME    that file's contents come 512 bytes every 40 ms.
//   --download-returncd ACTION=N   that action answers return code N.
//   --download-reply ACTION=TEXT   that action answers TEXT as it is (a
//       whole HTTP reply), then closes.
//   Both also take ACTION/ATTR1 as the key: only requests whose first
//   attribute is ATTR1 get that answer, so one service holds many.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

// True when it took the option.
bool DownloadOption(const std::string &option, const char *value);
void StartDownload(std::vector<std::thread> &servers, const std::atomic<bool> &stop);
