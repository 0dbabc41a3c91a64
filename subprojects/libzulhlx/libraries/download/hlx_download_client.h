#pragma once
// The content download's client, used by the front only: it posts the
// service's form over HTTPS through the HTTP client library (nhttp.h), one
// request at a time, and reads the replies (302 with a return code, 200
// with a count, a page of records or a file). Every form value goes out in
// the library's base64 variant. Replies are read within their lengths:
// a line, column or text that does not fit its field fails the request.
//
// Requests on the caller's thread; replies and the notify callback on the
// HTTP layer's thread; the end callback on its cleanup thread.
// Sources: hlx_download_client.cpp.
#include "download/hlx_download.h"

using HlxDlAllocate = void *(*)(u32 size, s32 alignment);
using HlxDlFree = void (*)(void *block);

inline constexpr u32 HLXi_DL_URL_MAX = 255;
inline constexpr u32 HLXi_DL_TOKEN_MAX = 400;

// "https://HOST/download" into url (HLXi_DL_URL_MAX + 1 bytes): 0 when the
// host is too long for it.
s32 HLXi_DlMakeUrl(char *url, const char *host, u32 hostLength);

s32 HLXi_DlInit(HlxDlAllocate allocate, HlxDlFree release, const char *url, const char *encodedToken,
    const char *gameCode, const char *password, HlxDownloadCallback notify);
// Ends the HTTP layer; the end callback runs on its cleanup thread after
// the client's copies are freed. Without a running client it runs here.
void HLXi_DlShutdown(HlxDownloadEndCallback end);
s32 HLXi_DlGetError();
s32 HLXi_DlSetAttributes(const char *attr1, const char *attr2, const char *attr3);
s32 HLXi_DlRequestCount(s32 *count);
s32 HLXi_DlRequestList(HlxDownloadFileInfo *records, s32 offset, s32 number);
s32 HLXi_DlRequestContents(const HlxDownloadFileInfo *record, void *buffer, u32 size);
s32 HLXi_DlGetProgress(u32 *received, u32 *expected);

// Reply readers, apart for the hostile-reply tests. The server code of a
// 302 body's "returncd", or -1 when it has none that reads.
s32 HLXi_DlParseReturnCode(const char *body, s32 length);
// 1 when the list body filled records as the page asks.
s32 HLXi_DlParseList(const char *body, s32 length, HlxDownloadFileInfo *records, u32 number);
// Decodes the base64 variant leniently (groups cut short by the text's end
// or a character outside the alphabet); -1 when the bytes pass capacity.
s32 HLXi_Base64Decode(void *out, u32 capacity, const char *text, u32 length);
// Encodes up to count bytes of the text (stopping at its end), terminated;
// -1 when that does not fit capacity.
s32 HLXi_Base64Encode(char *out, u32 capacity, const char *text, u32 count);
