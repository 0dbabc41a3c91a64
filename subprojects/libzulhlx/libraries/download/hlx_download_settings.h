#pragma once
// The content download's shared settings: the game code and password the
// game presents to the download service. The client and
// tools/online-service's download service both build this file, so the two
// always agree. Nothing prints them.
//
// Any thread. Sources: hlx_download_settings.cpp.

extern const char HLX_DownloadGameCode[];
extern const char HLX_DownloadPassword[];
