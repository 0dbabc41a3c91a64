// https requests through the online library's HTTP wrapper: the kit's client
// switches its socket to SSL 3.0 against tools/online-service's SSL front on
// 127.0.0.1:43591 (and 43592 with a leaf for another host), whose plain web
// service answers on 43590.
#include "base/hlx_http.h"
#include "base/hlx_memory.h"
#include "kit/ghttp.h"
#include "kit/kit_md5.h"
#include "soc/cps_ssl.h"

#include "support/fork_run.h"
#include "support/online_service.h"
#include "support/online_stack.h"
#include "support/ssl_service_files.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

// Fetches pages over https from a local service and checks the body, result, suite, chain flags
// and session resumption, then checks MD5 digests with a context copied halfway. The https
// requests run in forked children: a child starts the online stack, sets the anchors, installs the
// counting allocator and only then starts the HTTP layer. It steps the layer until the callback
// reports, ends it and expects the block count back at zero. CHECK returns 1 from the function it
// stands in, which becomes the child's exit code and reaches the parent through ExpectClean.
#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace {

constexpr u16 kPlain = 43590;
constexpr u16 kSecure = 43591;
constexpr u16 kOtherHost = 43592;

// Blocks the library and the kit hold.
s32 sLive = 0;

void *Allocate(u32, u32 size, u32)
{
    sLive++;
    return std::malloc(size);
}

// Counts calls rather than blocks, so a zero at the end means as many releases as allocations
// since the allocator was installed.
void Release(u32, void *block, u32)
{
    sLive--;
    std::free(block);
}

// The request's user parameter. It lives on the child's stack, so the child must not leave that
// scope normally before the callback has run; the wait on calls sees to that.
struct Outcome {
    s32 calls = 0;
    s32 result = -1;
    std::string body;
};

// Copies the body by its length, so zero bytes inside it survive, and keeps no pointer to the
// buffer. A null buffer gives an empty body.
void Completed(char *buffer, s32 length, s32 result, void *param)
{
    auto *o = static_cast<Outcome *>(param);
    o->calls++;
    o->result = result;
    o->body = buffer != nullptr ? std::string(buffer, static_cast<size_t>(length)) : "";
}

// Repeats the alphabet: index 25 is 'z', 26 is 'a' again, and the last of 70000 characters (69999
// % 26 = 7) is 'h'. A piece lost or moved by a distance that is no multiple of 26 therefore
// changes the text.
std::string Pattern(size_t n)
{
    std::string out(n, '\0');
    for (size_t i = 0; i < n; i++) {
        out[i] = static_cast<char>('a' + i % 26);
    }
    return out;
}

// Puts the child's output in the failure message, because the line printed by a failed CHECK
// exists only there.
void ExpectClean(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(HlxHttps, HttpsUrlsAreFetchedOverCheckedSecureSocketsThatResume)
{
    test::TempDir dir;
    // The second set of files needs a directory of its own, made before they are written, to stay
    // apart from the first set.
    mkdir("other", 0755);
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("127.0.0.1");
    ssltest::ServiceFiles other = ssltest::WriteServiceFiles("service.test", "other");
    test::OnlineService service({ "--http", std::to_string(kPlain), "--https",
        std::to_string(kSecure) + "=" + std::to_string(kPlain), "--https-chain", files.chain, "--https-key",
        files.key });
    test::OnlineService otherService({ "--https", std::to_string(kOtherHost) + "=" + std::to_string(kPlain),
        "--https-chain", other.chain, "--https-key", other.key, "--https-suite", "4" });
    ASSERT_TRUE(service.Ready());
    ASSERT_TRUE(otherService.Ready());
    const std::string base = "https://127.0.0.1:";
    const struct {
        const char *name;
        std::string url;
        std::string anchors;
        s32 result;
        std::string body;
        u16 suite;
        // 0 for a chain that passed, a SSL_CERT_ value for the reason it was refused, and -1 where
        // no chain was checked at all.
        s32 chain;
    } cases[] = {
        { "a short page", base + std::to_string(kSecure) + "/hello", files.anchors, 0, "hello from the service",
            SSL_RC4_SHA, 0 },
        // Many records, several reads each.
        { "a long page", base + std::to_string(kSecure) + "/size/70000", files.anchors, 0, Pattern(70000),
            SSL_RC4_SHA, 0 },
        { "a chunked page", base + std::to_string(kSecure) + "/chunked", files.anchors, 0, "first-second-one",
            SSL_RC4_SHA, 0 },
        { "no anchors configured", base + std::to_string(kSecure) + "/hello", "", GHTTP_SECURE_FAILED, "", 0,
            SSL_CERT_NO_ROOT },
        { "a leaf for another host", base + std::to_string(kOtherHost) + "/hello", other.anchors,
            GHTTP_SECURE_FAILED, "", 0, SSL_CERT_HOST_MISMATCH },
        // A plain web service waits for a request's end and never answers
        // the hello: the handshake's silence limit ends it.
        { "a plain server", base + std::to_string(kPlain) + "/hello", files.anchors, GHTTP_SECURE_FAILED, "", 0,
            -1 },
        { "nobody listening", base + "43593/hello", files.anchors, GHTTP_CONNECT_FAILED, "", 0, -1 },
    };
    for (const auto &c : cases) {
        // A process per case keeps library state apart; a session left by an earlier case could
        // otherwise be resumed and break the check that this one was not.
        ExpectClean(test::ForkRun([&c] {
            std::printf("%s\n", c.name);
            CHECK(test::StartOnlineStack());
            std::strcpy(SIM_GetOptions()->onlineAnchors, c.anchors.c_str());
            CPS_SetSslHandshakeSilence(500);
            // Must precede HLX_InitHttp, or blocks taken during initialisation would miss the
            // count and their release would push it below zero.
            HLX_SetAllocator(Allocate, Release);
            CHECK(HLX_InitHttp("test") == 1);
            Outcome o;
            CHECK(HLX_GetHttp(c.url.c_str(), Completed, &o) >= 0);
            // The condition itself steps the HTTP layer, so polling is what moves the request
            // forward here.
            CHECK(test::WaitUntil([&] {
                HLX_StepHttp();
                return o.calls != 0;
            }));
            GHTTPSecureSummary summary = ghttpLastSecureSummary();
            // Printed before the checks so that a failing case shows all the actual values, not
            // just the first condition that failed.
            std::printf("result %d, suite %u, chain %d, %zu bytes\n", o.result, summary.suite, summary.chainFlags,
                o.body.size());
            CHECK(o.result == c.result);
            CHECK(o.body == c.body);
            CHECK(summary.suite == c.suite);
            CHECK(summary.chainFlags == c.chain);
            CHECK(!summary.resumed);
            CHECK(HLX_ProcessHttp() == 1);
            // The last end gave back every secure socket's record too.
            CHECK(sLive == 0);
            SOC_Cleanup();
            return 0;
        }, 60));
    }
    // Requests in turn: each later one gets a fresh connection (the kit
    // closes after each reply) that resumes the first's session and so
    // checks no certificate. More requests than the kit has records for
    // secure sockets: a closed socket's record comes back.
    ExpectClean(test::ForkRun([&files] {
        CHECK(test::StartOnlineStack());
        std::strcpy(SIM_GetOptions()->onlineAnchors, files.anchors.c_str());
        HLX_SetAllocator(Allocate, Release);
        CHECK(HLX_InitHttp("test") == 1);
        const std::string url = "https://127.0.0.1:" + std::to_string(kSecure) + "/form";
        for (int i = 0; i < 40; i++) {
            // Declared inside the loop so that calls starts at 0 again; a reused one would end the
            // wait at once with the previous result.
            Outcome o;
            CHECK(HLX_GetHttp(url.c_str(), Completed, &o) >= 0);
            CHECK(test::WaitUntil([&] {
                HLX_StepHttp();
                return o.calls != 0;
            }));
            GHTTPSecureSummary summary = ghttpLastSecureSummary();
            CHECK(o.result == 0);
            CHECK(summary.suite == SSL_RC4_SHA);
            // Only request 0 makes a full handshake. It reports chain flags 0, while requests 1 to
            // 39 report -1 because a resumed session brings no chain to check.
            CHECK(summary.resumed == (i > 0));
            CHECK(summary.chainFlags == (i == 0 ? 0 : -1));
        }
        CHECK(HLX_ProcessHttp() == 1);
        CHECK(sLive == 0);
        SOC_Cleanup();
        return 0;
    }, 60));
}

// Feeds each text in two halves and copies the context between them. The 80-character text splits
// at 40, so the copy is taken with a partly filled 64-byte block and the second half crosses the
// block's end; "abc" splits into 1 and 2, and the empty text into two updates of length 0.
TEST(KitMd5, DigestsAreRfc1321sAndACopiedContextFinishesAlike)
{
    const struct {
        const char *text;
        const char *digest;
    } cases[] = {
        { "", "d41d8cd98f00b204e9800998ecf8427e" },
        { "abc", "900150983cd24fb0d6963f7d28e17f72" },
        { "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
            "57edf4a22be3c955ac49da2e2107b67a" },
    };
    for (const auto &c : cases) {
        KitMd5Context context;
        KitMd5_Init(&context);
        size_t half = std::strlen(c.text) / 2;
        KitMd5_Update(&context, c.text, static_cast<u32>(half));
        // A plain struct copy: both contexts must then finish independently, which would fail if
        // they shared a buffer.
        KitMd5Context copy = context;
        KitMd5_Update(&context, c.text + half, static_cast<u32>(std::strlen(c.text) - half));
        KitMd5_Update(&copy, c.text + half, static_cast<u32>(std::strlen(c.text) - half));
        u8 digest[16], again[16];
        KitMd5_Final(digest, &context);
        KitMd5_Final(again, &copy);
        char hex[33];
        for (int i = 0; i < 16; i++) {
            // Each call writes two digits and a zero, and the next call overwrites that zero. The
            // last, at offset 30, puts its zero in hex[32].
            std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
        }
        EXPECT_STREQ(hex, c.digest) << '"' << c.text << '"';
        EXPECT_EQ(std::memcmp(digest, again, 16), 0);
    }
}

} // namespace
