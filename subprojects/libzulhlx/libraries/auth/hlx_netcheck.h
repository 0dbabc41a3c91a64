#pragma once
// The connection test: once the console has an address, a thread of its own
// fetches the connection-test page over plain HTTP. 200 means the internet
// is reachable; 302 means a hotspot caught the request, which is then
// handed to the authentication service to be logged in to. The outcome is
// a result (HlxNetcheckResult) and a signed detail the access-point
// connection turns into its error codes. One test at a time; the caller
// polls the result, reads the detail and cleans up. An abort is heard
// between requests, in the hotspot's wait (within 100 ms) and by the
// running request, and returns once the thread has ended.
//
// Sources: src/hlx_netcheck.cpp.
#include "zul/types.h"

enum HlxNetcheckResult : s32 {
    HLX_NETCHECK_RUNNING = 0,
    HLX_NETCHECK_PREPARE_FAILED = 1,
    HLX_NETCHECK_PARSE_FAILED = 2,
    HLX_NETCHECK_TRANSPORT_FAILED = 3,
    HLX_NETCHECK_NO_MEMORY = 4,
    HLX_NETCHECK_AUTH_START_FAILED = 5,
    HLX_NETCHECK_REFUSED = 6,
    HLX_NETCHECK_HOTSPOT_ANSWERED = 7,
    HLX_NETCHECK_FIELD_FAILED = 8,
    HLX_NETCHECK_BAD_INSTRUCTIONS = 9,
    HLX_NETCHECK_UNEXPECTED_STATUS = 10,
    HLX_NETCHECK_CONNECTED = 11,
};

enum HlxNetcheckDetail : s32 {
    HLX_NETCHECK_DETAIL_NOT_RUN = -99999,
    HLX_NETCHECK_DETAIL_ABORTED = -7,
    HLX_NETCHECK_DETAIL_ANSWERING = -6,
    HLX_NETCHECK_DETAIL_LOGGING_IN = -5,
    HLX_NETCHECK_DETAIL_PARSING = -4,
    HLX_NETCHECK_DETAIL_CREATING = -3,
    HLX_NETCHECK_DETAIL_TESTING = -2,
    HLX_NETCHECK_DETAIL_UNRESOLVED = -1,
    HLX_NETCHECK_DETAIL_CONNECTED = 0,
};

// The caller's memory: category and size with every block.
using HlxNetcheckAllocate = void *(*)(u32 category, u32 size);
using HlxNetcheckRelease = void (*)(u32 category, void *block, u32 size);

struct HlxNetcheckHooks {
    HlxNetcheckAllocate allocate;
    HlxNetcheckRelease release;
    void *user;
};

// 0 when the thread runs; 4 when a test exists already or memory is short.
s32 HLXi_NetcheckStart(const HlxNetcheckHooks *hooks);
s32 HLXi_NetcheckGetResult();
s32 HLXi_NetcheckGetDetail();
// Aborts the running request, waits for the thread; the detail becomes -7.
void HLXi_NetcheckAbort();
// Frees the test; nothing without one.
void HLXi_NetcheckCleanup();
// The connection-test page ("http://host[:port]/path"); empty: the
// [Online] ConnTestUrl, and with that empty too every test ends as host
// not resolved.
void HLXi_NetcheckSetUrl(const char *url);
void HLXi_NetcheckSetAcceptHotspot(u32 flag);
// Tests: the hotspot's wait is handed here instead of slept (null: slept).
void HLXi_NetcheckSetSleepForTests(void (*sleep)(u32 milliseconds));
