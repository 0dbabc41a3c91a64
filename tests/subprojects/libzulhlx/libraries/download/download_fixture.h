#pragma once
// What the content download's tests share: each case runs in a forked
// child (the front, the client, the HTTP layer and the socket layer are one
// per process) over a counting allocator. tools/online-service runs twice
// beside it, both behind SSL fronts with leaves for service.test: the
// authentication service whose locator replies the case scripts, and the
// download service. Outcomes are waited for, never slept on.
#include "download/hlx_download.h"
#include "download/hlx_download_client.h"
#include "base/hlx_service_settings.h"

#include "base/hlx_error.h"
#include "base/hlx_memory.h"
#include "auth/hlx_auth.h"
#include "auth/hlx_service_locator.h"

#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "soc/soc.h"
#include "soc/wcm.h"
#include "support/dns_test_port.h"
#include "support/fork_run.h"
#include "support/online_service.h"
#include "support/ssl_service_files.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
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

namespace dltest {

constexpr u16 kBackend = 43661;
constexpr u16 kSecure = 43662;
constexpr u16 kAuth = 43665;
constexpr u16 kAuthSecure = 43666;

inline const std::string kToken = "token-1";
inline const std::string kHost = "service.test:" + std::to_string(kSecure);
// The locator's usual answer: the download service and its token.
inline const std::string kLocated = "SVCLOC:svchost=" + kHost + ";servicetoken=" + kToken;

inline std::atomic<s64> gBlocks { 0 };

inline void *Allocate(u32, u32 size, u32)
{
    gBlocks++;
    return std::malloc(size);
}

inline void Release(u32, void *block, u32)
{
    gBlocks--;
    std::free(block);
}

// The user callback's outcomes, one per reason.
struct Outcome {
    std::atomic<s32> calls { 0 };
    std::atomic<s32> error { -100 };
    std::atomic<s32> serverCode { -100 };
};

inline Outcome gOutcomes[4];
inline std::atomic<bool> gEnded { false };

inline void OnOutcome(s32 reason, s32 error, s32 serverCode)
{
    if (reason < 0 || reason > 3) {
        return;
    }
    gOutcomes[reason].error.store(error);
    gOutcomes[reason].serverCode.store(serverCode);
    gOutcomes[reason].calls++;
}

inline void OnEnd()
{
    gEnded.store(true);
}

// Waits for the next outcome of a reason; false on a time-out.
inline bool Await(s32 reason, s32 *calls, s32 ms = 20000)
{
    s32 want = ++*calls;
    return test::WaitUntil([reason, want] { return gOutcomes[reason].calls.load() >= want; }, ms);
}

inline void Prepare()
{
    HLXi_ResetErrorForTests();
    HLX_SetAllocator(Allocate, Release);
}

// The two services: the locator's replies in order (the last repeats), and
// the download service's options past its port and SSL front.
struct Services {
    Services(const std::vector<std::string> &located, const std::vector<std::string> &download)
    {
        std::vector<std::string> a { "--auth", std::to_string(kAuth), "--https",
            std::to_string(kAuthSecure) + "=" + std::to_string(kAuth), "--https-chain", files.chain, "--https-key",
            files.key, "--dns", "service.test=127.0.0.1" };
        for (const std::string &reply : located) {
            a.push_back("--auth-reply");
            a.push_back(reply);
        }
        auth = std::make_unique<test::OnlineService>(a);
        if (download.empty()) {
            return;
        }
        // Only the first service answers names: the second has none.
        std::vector<std::string> d { "--download", std::to_string(kBackend), "--https",
            std::to_string(kSecure) + "=" + std::to_string(kBackend), "--https-chain", files.chain, "--https-key",
            files.key };
        d.insert(d.end(), download.begin(), download.end());
        this->download = std::make_unique<test::OnlineService>(d);
    }
    bool Ready() const { return auth->Ready() && (download == nullptr || download->Ready()); }

    test::TempDir dir;
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("service.test");
    std::unique_ptr<test::OnlineService> auth;
    std::unique_ptr<test::OnlineService> download;
};

alignas(32) inline u8 gManagerWork[WCM_WORK_SIZE];

// The socket layer as the game starts it, with the tests' name servers.
inline int StartSockets()
{
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    SIM_GetOptions()->onlineDnsPort = test::DnsTestPort();
    CHECK(WCM_Init(gManagerWork, sizeof gManagerWork) == WCM_RESULT_DONE);
    SocStartConfig config {};
    config.allocate = [](u32 size) { return std::malloc(size); };
    config.release = [](void *block) { std::free(block); };
    config.resolver1 = htonl(0x7F000002);
    config.resolver2 = htonl(0x7F000003);
    CHECK(SOC_Startup(&config) == 0);
    return 0;
}

// The socket layer, the anchors of the services' chain and the locator's
// address.
inline int Begin(const Services &s)
{
    Prepare();
    CHECK(StartSockets() == 0);
    std::strcpy(SIM_GetOptions()->onlineAnchors, s.files.anchors.c_str());
    const std::string url = "https://service.test:" + std::to_string(kAuthSecure) + "/ac";
    HLXi_AuthSetUrl(url.c_str());
    return 0;
}

// Starts the front and waits for its start-up outcome.
inline int StartDownload(s32 *startCalls, s32 expectError = HLX_DOWNLOAD_OK)
{
    CHECK(HLX_DownloadStart(OnOutcome, HLX_DownloadGameCode, HLX_DownloadPassword) == 1);
    CHECK(Await(HLX_DOWNLOAD_REASON_START, startCalls));
    CHECK(gOutcomes[HLX_DOWNLOAD_REASON_START].error.load() == expectError);
    return 0;
}

// Ends the front and checks that every block went back.
inline int EndDownload()
{
    gEnded.store(false);
    CHECK(HLX_DownloadEnd(OnEnd) == 1);
    CHECK(test::WaitUntil([] { return gEnded.load(); }, 20000));
    CHECK(gBlocks.load() == 0);
    return 0;
}

inline void ExpectClean(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

} // namespace dltest
