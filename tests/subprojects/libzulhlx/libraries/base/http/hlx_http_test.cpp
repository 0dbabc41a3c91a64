// The online library's HTTP wrapper over the kit's client, against
// tools/online-service's web service on 127.0.0.1:43552 (43553 answers
// nobody). Each case runs in a forked child: the stack, the kit and the
// library's globals are one per process.
#include "base/hlx_error.h"
#include "base/hlx_http.h"
#include "base/hlx_memory.h"

#include "support/fork_run.h"
#include "support/online_service.h"
#include "support/online_stack.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

namespace {

constexpr u16 kWeb = 43552;

std::string Url(const char *path)
{
    return "http://127.0.0.1:" + std::to_string(kWeb) + path;
}

// Live blocks by category; category 4 allocations past sInternalBudget fail.
s32 sLive[16];
s32 sInternalBudget = 1 << 30;

void *Allocate(u32 category, u32 size, u32)
{
    if (category == HLX_ALLOC_INTERNAL && sInternalBudget-- <= 0) {
        return nullptr;
    }
    sLive[category & 15]++;
    // Exactly the size asked for: a write past a block stops the run.
    return std::malloc(size);
}

void Release(u32 category, void *block, u32)
{
    sLive[category & 15]--;
    std::free(block);
}

struct Outcome {
    s32 calls = 0;
    s32 result = 0;
    char *buffer = nullptr;
    std::string body;
    u32 errorClass = 0;
    s32 errorCode = 0;
    s32 liveInCallback = 0; // category 4 blocks while the callback ran
};

void Completed(char *buffer, s32 length, s32 result, void *param)
{
    auto *o = static_cast<Outcome *>(param);
    o->calls++;
    o->result = result;
    o->buffer = buffer;
    o->body = buffer != nullptr ? std::string(buffer, static_cast<size_t>(length)) : "";
    o->errorClass = HLX_GetLastErrorClass(&o->errorCode);
    o->liveInCallback = sLive[HLX_ALLOC_INTERNAL];
}

bool Drive(const Outcome &o)
{
    return test::WaitUntil([&] {
        HLX_StepHttp();
        return o.calls != 0;
    });
}

int Start()
{
    CHECK(test::StartOnlineStack());
    HLX_SetAllocator(Allocate, Release);
    CHECK(HLX_InitHttp("test") == 1);
    return 0;
}

void ExpectClean(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

std::vector<std::string> Service()
{
    return { "--http", std::to_string(kWeb) };
}

TEST(HlxHttp, UsersAreCountedAndTheLastEndFreesTheRecords)
{
    test::OnlineService service(Service());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        CHECK(test::StartOnlineStack());
        HLX_SetAllocator(Allocate, Release);
        // Without a start, an end changes nothing.
        CHECK(HLX_ProcessHttp() == 1);
        CHECK(HLXi_HttpUsers() == 0);
        // Nor has the kit started: its refusal comes back.
        Outcome unstarted;
        CHECK(HLX_GetHttp(Url("/hello").c_str(), Completed, &unstarted) == -1);
        CHECK(unstarted.calls == 1 && unstarted.errorCode == -98830 && HLXi_HttpRequests() == nullptr);
        HLXi_ResetErrorForTests();
        CHECK(HLX_InitHttp("test") == 1);
        CHECK(HLX_InitHttp("test") == 1);
        Outcome first;
        Outcome second;
        s32 a = HLX_GetHttpToBuffer(Url("/silent").c_str(), 256, 0, nullptr, Completed, &first);
        s32 b = HLX_GetHttp(Url("/silent").c_str(), Completed, &second);
        CHECK(a >= 0 && b >= 0);
        CHECK(HLXi_HttpRequests() != nullptr && HLXi_HttpRequests()->requestId == b);
        CHECK(HLXi_HttpRequests()->next->requestId == a);
        CHECK(HLX_ProcessHttp() == 1);
        CHECK(HLXi_HttpUsers() == 1);
        CHECK(HLXi_HttpRequests() != nullptr && HLXi_HttpRequests()->next != nullptr);
        CHECK(HLX_GetHttpState(a) >= 0);
        CHECK(HLX_ProcessHttp() == 1);
        CHECK(HLXi_HttpUsers() == 0);
        CHECK(HLXi_HttpRequests() == nullptr);
        CHECK(HLX_GetHttpState(a) == -1);
        CHECK(sLive[HLX_ALLOC_INTERNAL] == 0 && sLive[HLX_ALLOC_KIT] == 0);
        CHECK(HLX_ProcessHttp() == 1);
        CHECK(HLXi_HttpUsers() == 0);
        CHECK(first.calls == 0 && second.calls == 0);
        return 0;
    }));
}

TEST(HlxHttp, ReplyBuffersGoByTheReleaseRule)
{
    test::OnlineService service(Service());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        struct Case {
            const char *path;
            u32 size;
            u32 rule;
            s32 result;
            s32 internalAfter; // the caller's own buffer left over
            s32 kitAfter;      // the kit's buffer left over
        };
        const Case cases[] = {
            { "/hello", 64, 0, 0, 1, 0 },
            { "/hello", 64, 1, 0, 0, 0 },
            { "/hello", 0, 0, 0, 0, 1 },
            { "/hello", 0, 1, 0, 0, 0 },
            { "/missing", 0, 0, 10, 0, 0 },
            { "/missing", 64, 0, 10, 0, 0 },
            { "/short", 0, 0, 15, 0, 0 }, // a kit buffer with part of the body
            { "/short", 128, 0, 15, 0, 0 },
        };
        for (const Case &c : cases) {
            Outcome o;
            CHECK(HLX_GetHttpToBuffer(Url(c.path).c_str(), c.size, c.rule, nullptr, Completed, &o) >= 0);
            CHECK(Drive(o));
            bool fine = o.calls == 1 && o.result == c.result && sLive[HLX_ALLOC_INTERNAL] == c.internalAfter
                && sLive[HLX_ALLOC_KIT] == c.kitAfter && (c.result != 0 || o.body == "hello from the service")
                && HLXi_HttpRequests() == nullptr;
            if (!fine) {
                std::printf("%s size %u rule %u: result %d, internal %d, kit %d\n", c.path, c.size, c.rule, o.result,
                    sLive[HLX_ALLOC_INTERNAL], sLive[HLX_ALLOC_KIT]);
                return 1;
            }
            if (c.internalAfter != 0) {
                HLX_Free(HLX_ALLOC_INTERNAL, o.buffer);
            }
            if (c.kitAfter != 0) {
                ghttpFreeBuffer(o.buffer);
            }
            HLX_ClearError();
        }
        CHECK(sLive[HLX_ALLOC_INTERNAL] == 0 && sLive[HLX_ALLOC_KIT] == 0);
        HLX_ProcessHttp();
        return 0;
    }));
}

TEST(HlxHttp, FailuresBecomeLibraryErrors)
{
    test::OnlineService service(Service());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        // Replies the service spoils, and one it refuses.
        struct Case {
            const char *path;
            u32 size;
            s32 result;
            s32 code;
        };
        const Case cases[] = {
            { "/short", 0, 15, -98890 },
            { "/reset", 8000, 15, -98890 },
            { "/headers-endless", 0, 16, -98900 },
            { "/headers-cut", 0, 7, -98860 },
            { "/not-http", 0, 7, -98860 },
            { "/bad-status", 64, 7, -98860 },
            { "/huge-length", 4096, 2, -98840 },
            { "/chunked-short", 0, 15, -98890 },
            { "/error", 0, 13, -98880 },
            { "/missing", 0, 10, -98870 },
        };
        for (const Case &c : cases) {
            Outcome o;
            CHECK(HLX_GetHttpToBuffer(Url(c.path).c_str(), c.size, 0, nullptr, Completed, &o) >= 0);
            CHECK(Drive(o));
            if (o.calls != 1 || o.result != c.result || o.buffer != nullptr || o.errorClass != 7
                || o.errorCode != c.code || sLive[HLX_ALLOC_INTERNAL] != 0 || sLive[HLX_ALLOC_KIT] != 0) {
                std::printf("%s: result %d, class %u, code %d\n", c.path, o.result, o.errorClass, o.errorCode);
                return 1;
            }
            CHECK(HLX_ClearError() == 7);
        }
        // A refusal at start: error, callback, no record.
        Outcome refused;
        CHECK(HLX_GetHttp("ftp://127.0.0.1/", Completed, &refused) == -3);
        CHECK(refused.calls == 1 && refused.result == -3 && refused.errorCode == -98820);
        CHECK(HLXi_HttpRequests() == nullptr && sLive[HLX_ALLOC_INTERNAL] == 0);
        // With an error held nothing starts and no callback comes.
        Outcome held;
        CHECK(HLX_GetHttp(Url("/hello").c_str(), Completed, &held) == -8);
        CHECK(held.calls == 0 && HLXi_HttpRequests() == nullptr);
        HLX_ClearError();
        // Kit results outside the requests seen here.
        struct Mapping {
            s32 result;
            u32 errorClass;
            s32 code;
        };
        const Mapping mappings[] = {
            { 19, 9, -98001 }, { 1, 9, -98001 }, { 18, 7, -98000 }, { -5, 7, -98840 }, { 6, 7, -98020 },
            { 17, 7, -98910 }, { -7, 7, -98800 }, { -1, 7, -98830 }, { 99, 7, -98000 },
        };
        for (const Mapping &m : mappings) {
            HLXi_ResetErrorForTests();
            CHECK(HLXi_SetHttpError(m.result) == m.result);
            s32 code = 0;
            if (HLX_GetLastErrorClass(&code) != m.errorClass || code != m.code) {
                std::printf("result %d: class %u, code %d\n", m.result, HLX_GetLastErrorClass(nullptr), code);
                return 1;
            }
        }
        HLXi_ResetErrorForTests();
        CHECK(HLXi_SetHttpError(0) == 0 && HLX_GetLastErrorClass(nullptr) == 0);
        HLX_ProcessHttp();
        return 0;
    }));
}

TEST(HlxHttp, NoMemoryIsReportedBothWays)
{
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        const s32 budgets[] = { 0, 1 }; // the record fails; the own buffer fails
        for (s32 budget : budgets) {
            HLXi_ResetErrorForTests();
            sInternalBudget = budget;
            Outcome o;
            CHECK(HLX_GetHttpToBuffer(Url("/hello").c_str(), 5000, 1, nullptr, Completed, &o) == -5);
            CHECK(o.calls == 1 && o.result == -5 && o.buffer == nullptr);
            CHECK(o.errorClass == 7 && o.errorCode == -98840);
            CHECK(HLXi_HttpRequests() == nullptr && sLive[HLX_ALLOC_INTERNAL] == 0);
        }
        sInternalBudget = 1 << 30;
        HLXi_ResetErrorForTests();
        HLX_ProcessHttp();
        return 0;
    }));
}

TEST(HlxHttp, AHeldErrorStopsTheStepAndCancelFrees)
{
    test::OnlineService service(Service());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        Outcome o;
        s32 id = HLX_GetHttpToBuffer(Url("/hello").c_str(), 128, 0, nullptr, Completed, &o);
        CHECK(id >= 0);
        HLXi_SetError(7, -1);
        for (int i = 0; i < 50; i++) {
            CHECK(HLX_StepHttp() == 0);
        }
        CHECK(o.calls == 0 && HLX_GetHttpState(id) == GHTTP_STATE_HOST_LOOKUP);
        HLX_ClearError();
        CHECK(Drive(o));
        CHECK(o.result == 0 && o.body == "hello from the service");
        HLX_Free(HLX_ALLOC_INTERNAL, o.buffer);
        // Cancel: the record and its own buffer go, no callback comes.
        Outcome cancelled;
        s32 slow = HLX_GetHttpToBuffer(Url("/silent").c_str(), 512, 0, nullptr, Completed, &cancelled);
        CHECK(slow >= 0 && sLive[HLX_ALLOC_INTERNAL] == 2);
        HLX_StepHttp();
        HLX_CancelHttp(slow);
        CHECK(HLXi_HttpRequests() == nullptr && sLive[HLX_ALLOC_INTERNAL] == 0 && sLive[HLX_ALLOC_KIT] == 0);
        CHECK(HLX_GetHttpState(slow) == -1 && HLX_GetHttpState(-4) == -1);
        for (int i = 0; i < 20; i++) {
            HLX_StepHttp();
        }
        CHECK(cancelled.calls == 0);
        HLX_ProcessHttp();
        return 0;
    }));
}

TEST(HlxHttp, APostChangesABoundaryFoundInItsFields)
{
    test::OnlineService service(Service());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        // The kit's boundaries are numbered from 0: the value holds the first two.
        const std::string value = "a----zul-form-00000000b----zul-form-00000001c";
        GHTTPPost post = nullptr;
        HLX_NewHttpPost(&post);
        CHECK(post != nullptr);
        CHECK(HLX_AddHttpPostString(post, "text", value.c_str()) == 1);
        CHECK(HLX_AddHttpPostFile(post, "file", "\x01\x02", 2, "f.bin", "application/x-test") == 1);
        Outcome o;
        CHECK(HLX_PostHttp(Url("/form").c_str(), post, Completed, &o) >= 0);
        CHECK(Drive(o));
        CHECK(o.result == 0);
        const std::string type = "Content-Type: multipart/form-data; boundary=----zul-form-00000002\r\n\r\n";
        CHECK(o.body.rfind(type, 0) == 0);
        CHECK(o.body.find("name=\"text\"\r\n\r\n" + value + "\r\n------zul-form-00000002\r\n") != std::string::npos);
        CHECK(o.body.find("filename=\"f.bin\"\r\nContent-Type: application/x-test\r\n\r\n\x01\x02\r\n")
            != std::string::npos);
        CHECK(sLive[HLX_ALLOC_KIT] == 0);
        HLX_ProcessHttp();
        return 0;
    }));
}

s32 sEndingId = -1;

void EndFromTheCallback(char *buffer, s32 length, s32 result, void *param)
{
    Completed(buffer, length, result, param);
    HLX_CancelHttp(sEndingId);
    HLX_ProcessHttp();
}

// A callback may cancel its own request and end the last use.
TEST(HlxHttp, ACallbackMayEndEverything)
{
    test::OnlineService service(Service());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        Outcome o;
        Outcome other;
        CHECK(HLX_GetHttp(Url("/silent").c_str(), Completed, &other) >= 0);
        sEndingId = HLX_GetHttpToBuffer(Url("/hello").c_str(), 64, 1, nullptr, EndFromTheCallback, &o);
        CHECK(sEndingId >= 0);
        CHECK(Drive(o));
        CHECK(o.result == 0 && o.body == "hello from the service");
        CHECK(HLXi_HttpUsers() == 0 && HLXi_HttpRequests() == nullptr);
        CHECK(sLive[HLX_ALLOC_INTERNAL] == 0 && sLive[HLX_ALLOC_KIT] == 0);
        HLX_StepHttp();
        CHECK(other.calls == 0);
        return 0;
    }));
}

struct Progress {
    std::vector<s32> received;
    std::vector<s32> totals;
    Outcome outcome;
};

void OnProgress(s32 state, const char *, s32, s32 received, s32 total, void *param)
{
    auto *p = static_cast<Progress *>(param);
    if (state == GHTTP_STATE_RECEIVING_FILE) {
        p->received.push_back(received);
        p->totals.push_back(total);
    }
}

void ProgressDone(char *buffer, s32 length, s32 result, void *param)
{
    Completed(buffer, length, result, &static_cast<Progress *>(param)->outcome);
}

TEST(HlxHttp, ProgressCountsReachTheCaller)
{
    test::OnlineService service(Service());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        Progress p;
        CHECK(HLX_GetHttpToBuffer(Url("/slow").c_str(), 2000, 1, OnProgress, ProgressDone, &p) >= 0);
        CHECK(Drive(p.outcome));
        CHECK(p.outcome.result == 0 && p.outcome.body.size() == 2000);
        CHECK(p.received.size() >= 2);
        for (size_t i = 0; i < p.received.size(); i++) {
            CHECK(p.totals[i] == 2000);
            CHECK(i == 0 || p.received[i] > p.received[i - 1]);
        }
        CHECK(sLive[HLX_ALLOC_INTERNAL] == 0);
        HLX_ProcessHttp();
        return 0;
    }));
}

} // namespace
