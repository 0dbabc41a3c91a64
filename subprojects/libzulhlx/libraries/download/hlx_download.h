#pragma once
// Content download: the online service publishes small files for a game;
// the front counts them, lists a page of their records and fetches one
// file's contents over HTTPS. A start obtains a service token from the
// service locator (service "9000") on a thread of its own, then starts the
// client; every outcome arrives through the user callback (reason 0 start-
// up, 1 count, 2 list, 3 contents; the client error below; the server's
// return code or -1), which runs on the token thread for the start-up and
// on the HTTP layer's thread for requests. One context and one request at a
// time. Failures set the online library's error register (hlx_error.h); all
// operations but HLX_DownloadEnd return 0 at once while it holds an error.
//
// Start, requests and end on the caller's thread; what the callbacks write
// the caller reads only after their outcome has arrived.
// Sources: hlx_download.cpp (front), hlx_download_client.cpp (client).
#include "zul/types.h"

inline constexpr u32 HLX_DOWNLOAD_NAME_MAX = 32;
inline constexpr u32 HLX_DOWNLOAD_TEXT_UNITS = 51;
inline constexpr u32 HLX_DOWNLOAD_ATTR_MAX = 10;
// The most records one list request asks for.
inline constexpr s32 HLX_DOWNLOAD_LIST_MAX = 0x10000;

// One file as a list reply gives it.
struct HlxDownloadFileInfo {
    char name[HLX_DOWNLOAD_NAME_MAX + 1];
    u16 text[HLX_DOWNLOAD_TEXT_UNITS]; // up to 100 bytes, then a 16-bit zero
    char attr1[HLX_DOWNLOAD_ATTR_MAX + 1];
    char attr2[HLX_DOWNLOAD_ATTR_MAX + 1];
    char attr3[HLX_DOWNLOAD_ATTR_MAX + 1];
    u32 size;
};

enum HlxDownloadReason : s32 {
    HLX_DOWNLOAD_REASON_START = 0,
    HLX_DOWNLOAD_REASON_COUNT = 1,
    HLX_DOWNLOAD_REASON_LIST = 2,
    HLX_DOWNLOAD_REASON_CONTENTS = 3,
};

// The client's error codes.
enum HlxDownloadError : s32 {
    HLX_DOWNLOAD_OK = 0,
    HLX_DOWNLOAD_ERROR_MEMORY = 1,    // a block or a form field was refused
    HLX_DOWNLOAD_ERROR_BUSY = 2,      // another request still runs
    HLX_DOWNLOAD_ERROR_HTTP = 3,      // the request failed or its reply is unusable
    HLX_DOWNLOAD_ERROR_BUFFER = 4,    // the reply did not fit
    HLX_DOWNLOAD_ERROR_SERVER = 5,    // the server answered with a return code
    HLX_DOWNLOAD_ERROR_CANCELLED = 6,
    HLX_DOWNLOAD_ERROR_ARGUMENT = 7,  // attribute, name or buffer out of bounds
    HLX_DOWNLOAD_ERROR_START = 8,     // the service cannot be started
};

inline constexpr u32 HLX_ERROR_CLASS_DOWNLOAD = 14;
inline constexpr u32 HLX_ERROR_CLASS_DOWNLOAD_HTTP = 15;
inline constexpr s32 HLX_ERROR_BASE_DOWNLOAD = 31000;

using HlxDownloadCallback = void (*)(s32 reason, s32 error, s32 serverCode);
using HlxDownloadEndCallback = void (*)();

// 1 when the context exists, the locator runs and the token thread runs.
s32 HLX_DownloadStart(HlxDownloadCallback callback, const char *gameCode, const char *password);
// Empty texts select nothing; more than 10 characters: 0 (client error 7).
s32 HLX_DownloadSetAttributes(const char *attr1, const char *attr2, const char *attr3);
s32 HLX_DownloadRequestCount(s32 *count);
// Zero-fills the records first; offset >= 0, number >= 1.
s32 HLX_DownloadRequestList(HlxDownloadFileInfo *records, s32 offset, s32 number);
s32 HLX_DownloadRequestContents(const HlxDownloadFileInfo *record, void *buffer, u32 size);
// 1 while a request runs with a known size.
s32 HLX_DownloadGetProgress(u32 *received, u32 *expected);
// Running requests cannot be cancelled: always 0.
s32 HLX_DownloadCancel();
// 0 without a context (or with one already ending, or from a callback);
// else 1, and the end callback runs once everything has stopped, on the
// thread that stops last.
s32 HLX_DownloadEnd(HlxDownloadEndCallback callback);
// The client's last error code.
s32 HLX_DownloadGetError();
