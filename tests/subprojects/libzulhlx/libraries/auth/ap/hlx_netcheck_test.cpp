// The connection test against tools/online-service's connection-test page,
// hotspot login page and authentication service (ports 43644-43647), alone
// and run by the access-point connection.
#include "ap_fixture.h"

#include "auth/hlx_auth.h"
#include "support/online_service.h"
#include "support/wait_until.h"

#include <memory>

using namespace aptest;

namespace {

constexpr u16 kTestPage = 43644;
constexpr u16 kHotspot = 43645;
constexpr u16 kAuth = 43646;
constexpr u16 kNobody = 43647;

std::string Url(u16 port, const char *path)
{
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// Encodes one value as the service sends it. A count of zero or less becomes an empty string, so a
// failed encoding shows up as an empty value in the reply and not as an error here.
std::string Encoded(const std::string &text)
{
    char out[512];
    const s32 n = HLX_EncodeValue(text.data(), static_cast<u32>(text.size()), out, sizeof out);
    return n > 0 ? std::string(out, static_cast<size_t>(n)) : std::string();
}

// A parse reply of the authentication service, as raw text.
std::string ParseReply(const std::vector<std::pair<std::string, std::string>> &fields)
{
    std::string body;
    for (const auto &[key, value] : fields) {
        // Only the values are encoded; the keys go out as they are. The separator comes before
        // every pair but the first.
        body += (body.empty() ? "" : "&") + key + "=" + Encoded(value);
    }
    // The length is that of the encoded body, so it has to be taken after the loop.
    return "parse:raw=HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The waits the test asked for, in milliseconds. Nothing clears the list: each case runs in its
// own ForkRun and starts with it empty.
std::vector<u32> gSleeps;

// Lives outside Begin because the manager goes on using it after Begin has returned.
alignas(32) u8 gManagerWork[WCM_WORK_SIZE];

// The stack's blocks come straight from malloc and stay out of gBlocks, so LiveBlocks counts only
// what the connection test itself holds.
void *SocAllocate(u32 size)
{
    return std::malloc(size);
}

void SocRelease(void *block)
{
    std::free(block);
}

// The console's identity from firmware.bin, the stack on 127.0.0.1 and the
// service's addresses.
int Begin(bool account, bool startStack = true)
{
    test::FirmwareImage image;
    image.Configure(0);
    // A first number of 0 means that no account exists yet, and the test then has to create one
    // before it can go on. The second number, 0x5678, is the id expected in firmware.bin
    // afterwards.
    image.SetIdentity({ account ? 0x1234u : 0u, 0x5678, 12, 3 });
    image.Write();
    // Drops settings read earlier, so that the check below reads the image just written.
    HLXi_ResetSettingsForTests();
    static u8 work[HLX_SETTINGS_WORK_SIZE];
    CHECK(HLX_CheckConnectionSettings(work) == 0);
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    // Left out when the access-point machine runs the test: the machine brings up the manager and
    // the stack itself, and its Start refuses if the manager is already taken.
    if (startStack) {
        CHECK(WCM_Init(gManagerWork, sizeof gManagerWork) == WCM_RESULT_DONE);
        SocStartConfig config {};
        config.allocate = SocAllocate;
        config.release = SocRelease;
        config.addressMode = 1;
        CHECK(SOC_Startup(&config) == 0);
    }
    HLXi_NetcheckSetUrl(Url(kTestPage, "/conntest").c_str());
    HLXi_AuthSetUrl(Url(kAuth, "/ac").c_str());
    HLXi_AuthSetTimingsForTests(20, 3000);
    // Records the wait and returns at once, so a wait of 180000 ms costs no time. Tests that need
    // a real wait put null back after Begin.
    HLXi_NetcheckSetSleepForTests([](u32 ms) { gSleeps.push_back(ms); });
    return 0;
}

// The statuses are one comma-separated list, used up request by request: "302,200" answers the
// first fetch of the page with 302 and the second with 200. The authentication replies are passed
// one by one in the order they are to be given.
std::unique_ptr<test::OnlineService> Service(const std::string &statuses, const std::vector<std::string> &replies)
{
    std::vector<std::string> args = { "--conntest", std::to_string(kTestPage), "--hotspot", std::to_string(kHotspot),
        "--auth", std::to_string(kAuth), "--conntest-reply", statuses };
    for (const std::string &r : replies) {
        args.push_back("--auth-reply");
        args.push_back(r);
    }
    return std::make_unique<test::OnlineService>(args);
}

const HlxNetcheckHooks kHooks { Allocate, Release, nullptr };

TEST(HlxNetcheck, OutcomesOfTheTestPageAndTheHotspotRoad)
{
    const std::string login = Url(kHotspot, "/login");
    struct Case {
        const char *name;
        bool account;
        u32 accept;
        std::string statuses;
        std::vector<std::string> replies;
        const char *authUrl; // null: the service
        s32 result;
        s32 detail;
        std::vector<u32> sleeps;
    };
    // In the first row the authentication service cannot be reached and the test still connects,
    // so a 200 with an account never needs it. A refused creation hands on its code: 109 becomes
    // -20109. A wait of 600 s is cut to 180000 ms, and a login without a wait still sleeps once,
    // for 0 ms. A missing data field and a wait of "1x" both end as result 9 before any sleep.
    const Case cases[] = {
        { "200 with an account", true, 0, "200", {}, "http://127.0.0.1:43647/ac", 11, 0, {} },
        { "200 without: created first", false, 0, "200", {}, nullptr, 11, 0, {} },
        { "200 without: creation refused", false, 0, "200", { "acctcreate:returncd=109" }, nullptr, 6, -20109, {} },
        { "404", true, 0, "404", {}, nullptr, 10, -2, {} },
        { "no data", true, 0, "302", { ParseReply({ { "returncd", "001" }, { "url", login } }) }, nullptr, 9, -4, {} },
        { "wait 600 and the answer delivered", true, 0, "302,302",
            { ParseReply({ { "returncd", "001" }, { "url", login }, { "data", "user=guest" }, { "wait", "600" } }) },
            nullptr, 7, -6, { 180000 } },
        { "logged in, then let through", true, 0, "302,200",
            { ParseReply({ { "returncd", "001" }, { "url", login }, { "data", "user=guest" } }) }, nullptr, 11, 0,
            { 0 } },
        { "114 with accept-hotspot", true, 1, "302", { ParseReply({ { "returncd", "114" } }) }, nullptr, 11, 0, {} },
        { "114 without", true, 0, "302", { ParseReply({ { "returncd", "114" } }) }, nullptr, 6, -4, {} },
        { "a wait that is not a number", true, 0, "302",
            { ParseReply({ { "returncd", "001" }, { "url", login }, { "data", "x" }, { "wait", "1x" } }) }, nullptr,
            9, -4, {} },
        { "the parse service unreachable", true, 0, "302", {}, "http://127.0.0.1:43647/ac", 3, -4, {} },
        { "unreachable with accept-hotspot", true, 1, "302", {}, "http://127.0.0.1:43647/ac", 11, 0, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExpectClean(test::ForkRun([&] {
            test::TempDir dir;
            CHECK(Begin(c.account) == 0);
            auto service = Service(c.statuses, c.replies);
            CHECK(service->Ready());
            // Has to follow Begin, which sets the address of the running service.
            if (c.authUrl != nullptr) {
                HLXi_AuthSetUrl(c.authUrl);
            }
            HLXi_NetcheckSetAcceptHotspot(c.accept);
            CHECK(HLXi_NetcheckStart(&kHooks) == 0);
            CHECK(HLXi_NetcheckStart(&kHooks) == 4); // one at a time
            CHECK(test::WaitUntil([] { return HLXi_NetcheckGetResult() != 0; }, 60000));
            // Both values are read before the cleanup, because afterwards there is no test left to
            // ask.
            const s32 result = HLXi_NetcheckGetResult();
            const s32 detail = HLXi_NetcheckGetDetail();
            HLXi_NetcheckCleanup();
            std::printf("result %d detail %d\n", result, detail);
            CHECK(result == c.result);
            CHECK(detail == c.detail);
            CHECK(gSleeps == c.sleeps);
            CHECK(LiveBlocks() == 0 && gBlocks.badFrees == 0);
            // The image is read from the file again, which shows that the new account was stored
            // and not just kept in memory.
            if (!c.account && c.result == 11) {
                CHECK(test::FirmwareImage::Read().Identity(0).authUserId == 0x5678);
            }
            return 0;
        }, 90));
    }
}

TEST(HlxNetcheck, WithoutAServiceTheHostIsNotResolvedOrNotReached)
{
    struct Case {
        const char *url;
        s32 result;
        s32 detail;
    };
    // Both rows end with result 3, and only the detail separates them: -1 when the host is not
    // resolved, -2 when it is but nobody answers. A 404 has detail -2 as well, but with result 10.
    const Case cases[] = {
        { "", 3, -1 },
        { "http://127.0.0.1:43647/conntest", 3, -2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        ExpectClean(test::ForkRun([&] {
            test::TempDir dir;
            CHECK(Begin(true) == 0);
            HLXi_NetcheckSetUrl(c.url);
            CHECK(HLXi_NetcheckStart(&kHooks) == 0);
            CHECK(test::WaitUntil([] { return HLXi_NetcheckGetResult() != 0; }, 60000));
            CHECK(HLXi_NetcheckGetResult() == c.result && HLXi_NetcheckGetDetail() == c.detail);
            HLXi_NetcheckCleanup();
            CHECK(LiveBlocks() == 0);
            return 0;
        }, 90));
    }
}

TEST(HlxNetcheck, AnAbortInTheHotspotWaitEndsItAtOnce)
{
    ExpectClean(test::ForkRun([] {
        test::TempDir dir;
        CHECK(Begin(true) == 0);
        // Puts the real sleep back in place of Begin's recorder; otherwise the 100 s wait would be
        // over at once and there would be nothing to abort.
        HLXi_NetcheckSetSleepForTests(nullptr);
        auto service = Service("302", { ParseReply({ { "returncd", "001" }, { "url", Url(kHotspot, "/login") },
                                            { "data", "user=guest" }, { "wait", "100" } }) });
        CHECK(service->Ready());
        CHECK(HLXi_NetcheckStart(&kHooks) == 0);
        // LOGGING_IN is already set before the wait begins, hence the further 300 ms before the
        // abort.
        CHECK(test::WaitUntil([] { return HLXi_NetcheckGetDetail() == HLX_NETCHECK_DETAIL_LOGGING_IN; }, 60000));
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // into the 100 s wait
        const auto before = std::chrono::steady_clock::now();
        // The abort returns only when the test has ended, so the result and detail can be read
        // directly behind it. The bound of one second shows that it interrupts the wait and does
        // not sit it out.
        HLXi_NetcheckAbort();
        CHECK(std::chrono::steady_clock::now() - before < std::chrono::milliseconds(1000));
        CHECK(HLXi_NetcheckGetDetail() == HLX_NETCHECK_DETAIL_ABORTED);
        CHECK(HLXi_NetcheckGetResult() == HLX_NETCHECK_TRANSPORT_FAILED);
        HLXi_NetcheckCleanup();
        CHECK(LiveBlocks() == 0);
        HLXi_NetcheckAbort(); // nothing left: nothing done
        HLXi_NetcheckCleanup();
        return 0;
    }, 90));
}

// The machine with the real test, over the scripted radio.
TEST(HlxNetcheck, TheMachineTurnsTheTestIntoItsOutcome)
{
    struct Case {
        const char *name;
        std::string statuses;
        bool serviceUp;
        s32 process; // 1 connected, -1 failed
        s32 status;
    };
    // Both failures give -52201: detail -2 stands for a wrong status as well as for a host that
    // does not answer, and the final 1 is the setting.
    const Case cases[] = {
        { "200", "200", true, 1, 5 },
        { "404", "404", true, -1, -52201 },
        { "service stopped before the test", "200", false, -1, -52201 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExpectClean(test::ForkRun([&] {
            test::TempDir dir;
            CHECK(Begin(true, false) == 0);
            std::unique_ptr<test::OnlineService> service;
            if (c.serviceUp) {
                service = Service(c.statuses, {});
                CHECK(service->Ready());
            }
            // Reads back the image written by Begin, so that the machine runs with the identity
            // the real test needs.
            test::FirmwareImage image = test::FirmwareImage::Read();
            Prepare(image);
            // Null selects the real connection test in place of the scripted gTest.
            HLXi_ApSetNetcheckForTests(nullptr);
            gRadio.byChannel[1] = { Ap("ZovID", 1, 0) };
            CHECK(Start() == 1);
            Trace run;
            for (int i = 0; i < 20000 && run.last == 0; i++) {
                Frame(run);
                // The frames advance a simulated clock, but the test talks over real sockets.
                // Without this pause the 20000 frames could run out before the answer arrives.
                if (HLXi_ApGetState() == HLX_AP_TESTING) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            }
            CHECK(run.last == c.process);
            CHECK(HLXi_ApGetStatus() == c.status);
            CHECK(TearDownMachine());
            CHECK(LiveBlocks() == 0 && gBlocks.badFrees == 0);
            return 0;
        }, 90));
    }
}

// The test page by name: only the setting's own name servers (the
// service's responders on 127.0.0.20 and 127.0.0.21) know it; those of the
// lease (127.0.0.22 and 127.0.0.23) answer that there is no such name.
TEST(HlxNetcheck, TheSettingsNameServersResolveTheTestPage)
{
    struct Case {
        const char *name;
        test::AccessPointSetting setting;
        s32 status;
    };
    // The second row names a single server and leases its address, so the setting's server must
    // win over those of the lease. The last row has none of its own and is left with the lease's,
    // which do not know the name: detail -1 with setting 1 gives -52101.
    const Case cases[] = {
        { "fixed addresses", { "office", "", { 192, 168, 7, 20 }, { 192, 168, 7, 1 }, { 127, 0, 0, 20 }, { 127, 0, 0, 21 }, 24 },
            5 },
        { "DHCP with its own servers", { "cafe", "", {}, {}, { 127, 0, 0, 21 }, {}, 0 }, 5 },
        { "DHCP alone", { "cafe" }, -52101 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExpectClean(test::ForkRun([&] {
            test::TempDir dir;
            CHECK(Begin(true, false) == 0);
            SIM_GetOptions()->onlineDnsPort = test::DnsTestPort();
            test::OnlineService service({ "--conntest", std::to_string(kTestPage), "--auth", std::to_string(kAuth),
                "--dns", "conntest.test=127.0.0.1", "--dns-on", "127.0.0.20,127.0.0.21" });
            CHECK(service.Ready());
            // What DHCP gave: name servers that know no such name.
            test::OnlineService leased({ "--dns", "other.test=127.0.0.1", "--dns-on", "127.0.0.22,127.0.0.23" });
            CHECK(leased.Ready());
            // Set before the machine starts, as a lease would have left them; a setting with its
            // own servers has to replace them.
            CPS_SetDnsServers(inet_addr("127.0.0.22"), inet_addr("127.0.0.23"));
            // Begin's address is a plain number and would need no name server, so the page is
            // given by name here.
            HLXi_NetcheckSetUrl(("http://conntest.test:" + std::to_string(kTestPage) + "/conntest").c_str());
            test::FirmwareImage image = test::FirmwareImage::Read();
            test::WriteAccessPointSetting(image, 1, c.setting);
            Prepare(image);
            HLXi_ApSetNetcheckForTests(nullptr);
            gRadio.byChannel[1] = { Ap("ZovID", 1, 0) };
            CHECK(Start() == 1);
            Trace run;
            for (int i = 0; i < 20000 && run.last == 0; i++) {
                Frame(run);
                if (HLXi_ApGetState() == HLX_AP_TESTING) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            }
            CHECK(HLXi_ApGetStatus() == c.status);
            CHECK(TearDownMachine());
            return 0;
        }, 90));
    }
}

TEST(HlxNetcheck, TearingDownWhileTestingStopsTheTestFirst)
{
    ExpectClean(test::ForkRun([] {
        test::TempDir dir;
        CHECK(Begin(true, false) == 0);
        // The real sleep is needed again, so that the teardown meets a test that is truly waiting.
        HLXi_NetcheckSetSleepForTests(nullptr);
        auto service = Service("302", { ParseReply({ { "returncd", "001" }, { "url", Url(kHotspot, "/login") },
                                            { "data", "user=guest" }, { "wait", "100" } }) });
        CHECK(service->Ready());
        test::FirmwareImage image = test::FirmwareImage::Read();
        Prepare(image);
        HLXi_ApSetNetcheckForTests(nullptr);
        gRadio.byChannel[1] = { Ap("ZovID", 1, 0) };
        CHECK(Start() == 1);
        Trace run;
        CHECK(RunUntilDone(run, 4000, HLX_AP_TESTING));
        // The machine's state only says that the test was started. The detail shows that it has
        // come as far as the hotspot login, with the 100 s wait right behind it.
        CHECK(test::WaitUntil([] { return HLXi_NetcheckGetDetail() == HLX_NETCHECK_DETAIL_LOGGING_IN; }, 60000));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto before = std::chrono::steady_clock::now();
        CHECK(TearDownMachine());
        // Five seconds are far below the 100 s wait, so the teardown must have aborted the test.
        // It also has to do so before the stack and the blocks go, since the test is still using
        // them.
        CHECK(std::chrono::steady_clock::now() - before < std::chrono::seconds(5));
        CHECK(LiveBlocks() == 0 && gBlocks.badFrees == 0);
        CHECK(HLXi_NetcheckGetResult() == 0); // no test left
        return 0;
    }, 90));
}

} // namespace
