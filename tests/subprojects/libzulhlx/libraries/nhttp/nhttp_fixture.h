#pragma once
// What the HTTP client's tests share: each case runs in a forked child (the
// library, the socket layer and the worker are one per process) that starts
// the socket layer and the library over a counting allocator, and makes
// requests as the content download does, waiting for each callback.
#include "nhttp/nhttp.h"
#include "nhttp/src/nhttp_internal.h"

#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "soc/soc.h"
#include "soc/wcm.h"
#include "support/fork_run.h"
#include "support/online_service.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace nhttptest {

constexpr u16 kHttp = 43571;
constexpr u16 kTcp = 43572;
constexpr u16 kNobody = 43579; // nothing listens there

inline std::atomic<s64> gLive { 0 };
inline std::atomic<s64> gPeak { 0 };
inline std::atomic<s64> gBlocks { 0 };
inline std::atomic<s32> gFailAfter { -1 }; // allocations left before one fails

inline void *Allocate(u32 size, s32)
{
    if (gFailAfter.load() == 0) {
        return nullptr;
    }
    if (gFailAfter.load() > 0) {
        gFailAfter--;
    }
    auto *block = static_cast<u64 *>(std::malloc(size + 16));
    block[0] = size;
    s64 live = gLive += size;
    gBlocks++;
    s64 peak = gPeak.load();
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
    return block + 2;
}

inline void Release(void *pointer)
{
    u64 *block = static_cast<u64 *>(pointer) - 2;
    gLive -= static_cast<s64>(block[0]);
    gBlocks--;
    std::free(block);
}

inline void *SocAllocate(u32 size)
{
    return std::malloc(size);
}

inline void SocRelease(void *block)
{
    std::free(block);
}

alignas(32) inline u8 gManagerWork[WCM_WORK_SIZE];

// The socket layer and the library, as the game starts them.
inline int Start()
{
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    SIM_GetOptions()->onlineDnsPort = test::DnsTestPort();
    CHECK(WCM_Init(gManagerWork, sizeof gManagerWork) == WCM_RESULT_DONE);
    SocStartConfig config {};
    config.allocate = SocAllocate;
    config.release = SocRelease;
    // The tests' name servers.
    config.resolver1 = htonl(0x7F000002);
    config.resolver2 = htonl(0x7F000003);
    CHECK(SOC_Startup(&config) == 0);
    CHECK(NHTTP_Begin(Allocate, Release, 16) == 1);
    return 0;
}

inline std::atomic<bool> gEnded { false };

inline void Ended()
{
    gEnded.store(true);
}

// Ends the library and checks that every block went back.
inline int Stop()
{
    NHTTP_EndAsync(Ended);
    CHECK(test::WaitUntil([] { return gEnded.load(); }, 10000));
    CHECK(gBlocks.load() == 0);
    return 0;
}

struct Outcome {
    std::atomic<bool> done { false };
    s32 code = -100;
    NHTTPResponse *response = nullptr;
};

inline s32 Completed(s32 code, NHTTPResponse *response, void *parameter)
{
    auto *o = static_cast<Outcome *>(parameter);
    o->code = code;
    o->response = response;
    o->done.store(true);
    return 0;
}

// One finished request: its code, what the response kept, and reads.
struct Reply {
    s32 code = -100;
    s32 bodyLength = 0;
    std::string body;
    std::string header;
    s32 status = -1;
    std::string Value(const char *name) const
    {
        auto at = values.find(name);
        return at == values.end() ? "<none>" : at->second;
    }
    std::map<std::string, std::string> values;
};

inline std::string Url(const std::string &path, u16 port = kHttp)
{
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// Makes, fills, submits and waits for a request; reads its body, raw
// header and the named values, and frees the response.
inline Reply Fetch(const std::string &url, s32 method, u64 capacity,
    const std::function<void(NHTTPRequest *)> &fill = nullptr, std::vector<const char *> names = {})
{
    Reply reply;
    std::vector<char> buffer(capacity);
    Outcome outcome;
    NHTTPRequest *request = NHTTP_NewRequest(url.c_str(), method, buffer.data(), capacity, Completed, &outcome);
    if (request == nullptr) {
        reply.code = -NHTTP_LastError();
        return reply;
    }
    if (fill) {
        fill(request);
    }
    if (NHTTP_Submit(request) < 0) {
        reply.code = -NHTTP_LastError();
        NHTTP_FreeRequest(request);
        return reply;
    }
    if (!test::WaitUntil([&] { return outcome.done.load(); }, 20000)) {
        reply.code = -99;
        return reply;
    }
    reply.code = outcome.code;
    NHTTPResponse *response = outcome.response;
    reply.bodyLength = response->bodyLength;
    char *text = nullptr;
    s32 n = NHTTP_BodyOf(response, &text);
    if (n > 0) {
        reply.body.assign(text, static_cast<size_t>(n));
    }
    n = NHTTP_RawHeaderOf(response, &text);
    if (n > 0) {
        reply.header.assign(text, static_cast<size_t>(n));
    }
    for (const char *name : names) {
        char *value = nullptr;
        if (NHTTP_HeaderValueOf(response, name, &value) >= 0) {
            reply.values[name] = value;
        }
    }
    NHTTP_FreeResponse(response);
    return reply;
}

inline void ExpectClean(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

} // namespace nhttptest
