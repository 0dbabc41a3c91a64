#pragma once
// The authentication side's own HTTP/1.0 client, on the IP stack with a
// socket of its own. A request is one HlxHttpRequest that its caller owns:
// prepared from a URL and settings, given form fields (in the service's
// value encoding) and headers, finished, started on its worker thread,
// polled until the worker has ended, parsed into up to 32 label/value
// entries and cleaned up. The whole reply is held in one buffer of the
// caller's size, cut one byte short of it. Its blocks come from the
// caller's hooks, each with a tag that carries no behaviour.
//
// Threads: the caller prepares, fills, starts, polls, parses and cleans up;
// the worker owns the socket and shares only the abort flag and the reply
// counts (atomics) with it.
//
// Sources: src/hlx_http.cpp (preparation, fields, worker, parsing),
// src/hlx_value.cpp (the value encoding).
#include "os/os_thread.h"
#include "soc/cps.h"
#include "soc/cps_ssl.h"
#include "zul/types.h"

using HlxHttpAllocFn = void *(*)(const char *tag, u32 size);
using HlxHttpFreeFn = void (*)(const char *tag, void *block, u32 size);

inline constexpr u32 HLX_HTTP_URL_SIZE = 256;
inline constexpr u32 HLX_HTTP_STACK_SIZE = 4096;
inline constexpr u32 HLX_HTTP_RESULT_ENTRIES = 32;
inline constexpr u32 HLX_HTTP_RECEIVE_SIZE = 2920;
inline constexpr u32 HLX_HTTP_SEND_SIZE = 1514;
inline constexpr s32 HLX_HTTP_DEFAULT_TIMEOUT_MS = 60'000;
inline constexpr u8 HLX_HTTP_PREPARED = 255;

enum HlxHttpMethod : s32 {
    HLX_HTTP_POST = 0,
    HLX_HTTP_GET = 1,
};

enum HlxHttpStatus : s32 {
    HLX_HTTP_RUNNING = 0,
    HLX_HTTP_PREPARE_FAILED = 1,
    HLX_HTTP_NOT_RESOLVED = 2,
    HLX_HTTP_CONNECT_FAILED = 3,
    HLX_HTTP_SEND_FAILED = 5,
    HLX_HTTP_ABORTED = 7,
    HLX_HTTP_COMPLETE = 8,
};

struct HlxHttpParams {
    const char *url; // "http://" or "https://", at most 255 characters
    s32 method;
    u32 replySize;
    HlxHttpAllocFn allocate;
    HlxHttpFreeFn free;
    s32 notRelease; // kept, read by nothing
    s32 timeoutMs;  // 0 or less: 60,000
};

// A growing text: bytes [start, start + length), capacity bytes held.
struct HlxHttpBuffer {
    char *start;
    u32 length;
    u32 capacity;
};

struct HlxHttpEntry {
    char *label;
    char *value;
    u32 labelSize; // bytes held, terminator included
    u32 valueSize;
};

struct HlxHttpRequest {
    u8 stack[HLX_HTTP_STACK_SIZE];
    u8 prepared;
    const char *url;
    s32 method;
    u32 replySize;
    HlxHttpAllocFn allocate;
    HlxHttpFreeFn free;
    s32 notRelease;
    s32 timeoutMs;
    s32 status; // atomic
    char urlCopy[HLX_HTTP_URL_SIZE];
    char *host;
    u32 hostAddress; // peer form
    char *path;
    u8 secure;
    u16 port;
    CpsSocket socket;
    u8 *receiveBuffer;
    u8 *sendBuffer;
    SslConnection ssl;
    HlxHttpBuffer request;
    HlxHttpBuffer reply;
    s32 contentLength; // atomic; -1 until read
    s32 bodyReceived;  // atomic; -1 before the header is complete
    HlxHttpEntry entries[HLX_HTTP_RESULT_ENTRIES];
    u32 entryCount;
    u32 fieldCount;
    OsThread thread;
    u8 threadMade;
    u32 abortFlag; // atomic
};

// 0, or 1 with status 1 (also for a port above 65535 or a reply size
// below 2).
u32 HLXi_HttpPrepare(HlxHttpRequest *request, const HlxHttpParams *params);
// 1 when the URL gave scheme, host, port and path, else 0. An empty URL
// names no host: its request ends as not resolved.
u32 HLXi_HttpParseUrl(HlxHttpRequest *request, const char *url);
u32 HLXi_HttpAddField(HlxHttpRequest *request, const char *name, const void *value, u32 length);
u32 HLXi_HttpAddHeader(HlxHttpRequest *request, const char *name, const char *value);
u32 HLXi_HttpAppendBody(HlxHttpRequest *request, const char *text);
u32 HLXi_HttpFinishRequest(HlxHttpRequest *request);
// Priorities above the OS layer's 31 are taken as 31.
void HLXi_HttpStart(HlxHttpRequest *request, u32 priority);
// The prepared byte when the request is not prepared, else 0.
u32 HLXi_HttpAbort(HlxHttpRequest *request);
// 1 while the worker runs.
u32 HLXi_HttpIsRunning(const HlxHttpRequest *request);
void HLXi_HttpJoin(HlxHttpRequest *request);
s32 HLXi_HttpGetStatus(const HlxHttpRequest *request);
// 1 when the reply had a complete header block and every entry was kept.
u32 HLXi_HttpParseResult(HlxHttpRequest *request, u32 hotspot);
const char *HLXi_HttpGetResult(const HlxHttpRequest *request, const char *label);
// The decoded length (the buffer then holds it and a terminating zero);
// -1 when the value is malformed or does not fit with its terminator; 0
// when the label is missing. No buffer: the decoded length only.
s32 HLXi_HttpGetDecodedResult(const HlxHttpRequest *request, const char *label, char *buffer, u32 size);
// The request text so far (for its users' checks and tests).
const char *HLXi_HttpRequestText(const HlxHttpRequest *request, u32 *length);
const char *HLXi_HttpReplyText(const HlxHttpRequest *request, u32 *length);
void HLXi_HttpCleanup(HlxHttpRequest *request);

// Base64 over "A-Za-z0-9.-" with '*' for padding. Output length, or -1
// when the output is too small; no output: the length needed.
s32 HLX_EncodeValue(const void *bytes, u32 length, char *output, u32 size);
// Decoded length, or -1 when the length is not a multiple of 4 or the
// output is too small; no output: the decoded length.
s32 HLX_DecodeValue(const char *text, u32 length, void *output, u32 size);
