// Signing in and asking the locator over SSL against tools/online-service's
// authentication service, as the online library's fronts will: the account
// created, then logged in to after a refusal, the service located; and a
// service that cuts its replies short or falls silent.
#include "auth_fixture.h"

#include "auth/hlx_auth.h"
#include "auth/hlx_svl.h"
#include "base/hlx_init.h"
#include "base/hlx_server_clock.h"
#include "base/hlx_settings.h"
#include "support/firmware_image.h"
#include "support/host_clock.h"
#include "support/ssl_service_files.h"
#include "support/temp_dir.h"

namespace {

using namespace authtest;

// Runs the service process for as long as the object lives. The members are built in the order
// they stand in, so host must come before files, which is written from it. The process is started
// in the constructor's body, once the chain and key exist, and being declared last it is destroyed
// first, before the files and the directory.
struct Service {
    explicit Service(std::vector<std::string> script, const std::string &host = "auth.test") : host(host)
    {
        // The SSL front is given as a pair of ports, here 43635=43634: what arrives on the first
        // is passed on to the plain port of the authentication service.
        std::vector<std::string> args { "--auth", std::to_string(kService), "--https",
            std::to_string(kServiceSecure) + "=" + std::to_string(kService), "--https-chain", files.chain,
            "--https-key", files.key, "--dns", "auth.test=127.0.0.1" };
        // Each entry begins with the action it is for. Actions with no entry get the service's own
        // reply, which is how the first test can script two logins and still have its account
        // created.
        for (const std::string &s : script) {
            args.push_back("--auth-reply");
            args.push_back(s);
        }
        process = std::make_unique<test::OnlineService>(args);
    }
    std::string host;
    test::TempDir dir;
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles(host);
    std::unique_ptr<test::OnlineService> process;
};

// Runs in the child and returns 1 on a failed CHECK, so callers must check it in turn. The
// identity has user id 0 and provisional id 0x4567, which makes the first sign-in a creation. It
// is written before the settings are checked, since they are read from it.
int Begin(const ssltest::ServiceFiles &files, u8 *work, const std::string &host = "auth.test")
{
    test::FirmwareImage().SetIdentity({ 0, 0x4567, 12, 3 }).Write();
    HLXi_ResetSettingsForTests();
    CHECK(HLX_CheckConnectionSettings(work) == 0);
    CHECK(StartStack() == 0);
    // The anchors come from the same set of files as the chain and key the service runs with; the
    // client could not verify the service against another set.
    std::strcpy(SIM_GetOptions()->onlineAnchors, files.anchors.c_str());
    const std::string url = "https://" + host + ":" + std::to_string(kServiceSecure) + "/ac";
    // As a player configures it: the [Online] key, no endpoint chosen.
    std::strcpy(SIM_GetOptions()->onlineAuthUrl, url.c_str());
    // A pause of 20 ms between attempts keeps the retries short; 2000 ms is the limit for one
    // request.
    HLXi_AuthSetTimingsForTests(20, 2000);
    return 0;
}

// Returns the final state, or -1 with result untouched when the sign-in did not start. State and
// result are read before the cleanup, which discards both.
s32 SignIn(HlxHttpRequest *r, HlxAuthResult *result)
{
    static const u16 kName[] = { 'A', 's', 'h', 0 };
    HlxAuthParams p { kName, "", Allocate, Free };
    if (HLXi_AuthStart(&p, r) != HLX_AUTH_STARTED) {
        return -1;
    }
    // The outcome of the wait is not looked at: a sign-in still running after 60 seconds returns
    // HLX_AUTH_RUNNING, which fails the caller's check, and the cleanup aborts it.
    test::WaitUntil([] { return HLXi_AuthGetState() != HLX_AUTH_RUNNING; }, 60000);
    const s32 state = HLXi_AuthGetState();
    HLXi_AuthGetResult(result);
    HLXi_AuthCleanup();
    return state;
}

TEST(HlxAuthService, SignsInTwiceOverSslAndLocatesTheService)
{
    // Only logins are scripted: the first is refused with 104, and the retry within the same
    // sign-in takes the second entry.
    Service service({ "login:returncd=104", "login:returncd=001;token=second-token" });
    ASSERT_TRUE(service.process->Ready());
    ExpectClean(test::ForkRun([&service] {
        test::HostClock clock;
        clock.SetUtc(2026, 6, 1, 12, 0, 0);
        alignas(32) static u8 work[HLX_INIT_WORK_SIZE];
        CHECK(Begin(service.files, work) == 0);
        HlxHttpRequest *r = new HlxHttpRequest;
        HlxAuthResult result;
        CHECK(SignIn(r, &result) == HLX_AUTH_DONE);
        CHECK(result.code == 20002 && std::string(result.token) == "local-token-1");
        CHECK(std::string(result.locator) == "local.service" && std::string(result.challenge) == "CH000001");
        // The provisional id is now the stored user id. A user id other than 0 is what turns the
        // next sign-in into a login.
        CHECK(test::FirmwareImage::Read().Identity(0).authUserId == 0x4567);
        RtcDate date {};
        RtcTime time {};
        CHECK(HLX_GetServerDateTime(&date, &time) == 1);
        std::printf("server date %02d-%02d-%02d\n", date.year, date.month, date.day);
        // The child's clock was set to 12:00 on 2026-06-01. One part that differs is enough to
        // show that the time came from the service and not from the host.
        CHECK(date.year != 26 || date.month != 6 || date.day != 1 || time.hour != 12);

        // Refused once with 104, then logged in.
        CHECK(SignIn(r, &result) == HLX_AUTH_DONE);
        // The code of a success is 20000 plus the return code: 001 gives 20001 here, as 002 gave
        // 20002 above.
        CHECK(result.code == 20001 && std::string(result.token) == "second-token");

        HlxSvlResult located;
        CHECK(HLXi_SvlInit(Allocate, Free) == 1);
        CHECK(HLXi_SvlStart("", &located) == 1);
        u32 poll = 0;
        // The predicate keeps the last polled value, so that the next check judges the value that
        // ended the wait.
        CHECK(test::WaitUntil([&] { return (poll = HLXi_SvlPoll()) != HLX_SVL_RUNNING; }, 30000));
        CHECK(poll == HLX_SVL_DONE && located.status == 1);
        CHECK(std::string(located.host) == "dls.local" && std::string(located.token).rfind("svc-token-", 0) == 0);
        // The locator was given the counting hooks too, so it is freed before the blocks are
        // counted.
        HLXi_SvlFree();
        CHECK(gBlocks.load() == 0);
        delete r;
        return 0;
    }, 120));
}

TEST(HlxAuthService, AServiceThatCutsItsRepliesOrFallsSilentEndsTheSignIn)
{
    // One sign-in makes three attempts on unusable replies and uses up the three cut entries,
    // which leaves the silent one for the second sign-in.
    Service service({ "acctcreate:cut=40", "acctcreate:cut=40", "acctcreate:cut=40", "acctcreate:hang=5000" });
    ASSERT_TRUE(service.process->Ready());
    ExpectClean(test::ForkRun([&service] {
        test::HostClock clock;
        clock.SetUtc(2026, 6, 1, 12, 0, 0);
        alignas(32) static u8 work[HLX_INIT_WORK_SIZE];
        CHECK(Begin(service.files, work) == 0);
        const test::IdentityFields before = test::FirmwareImage::Read().Identity(0);
        HlxHttpRequest *r = new HlxHttpRequest;
        HlxAuthResult result;
        // Cut inside the header: no reply to read, three times.
        CHECK(SignIn(r, &result) == HLX_AUTH_UNUSABLE_REPLY);
        CHECK(result.code == -20100);
        // Silent past the timeout: the request ends as timed out.
        HLXi_AuthSetTimingsForTests(20, 300);
        // The service holds the reply for 5000 ms against a limit of 300 ms. The state differs
        // from the cut replies' while the code is the same.
        CHECK(SignIn(r, &result) == HLX_AUTH_ABORTED);
        CHECK(result.code == -20100);
        CHECK(test::FirmwareImage::Read().Identity(0) == before);
        CHECK(gBlocks.load() == 0);
        delete r;
        return 0;
    }, 120));
}

// The service ended while it holds a request: what the front passes on is
// no reply, and the retries find nobody.
TEST(HlxAuthService, AServiceThatEndsMidRequestLeavesTheSignInUnreached)
{
    // Unlike the other tests, the service is started inside the child, because the test has to end
    // it in the middle of a request.
    ExpectClean(test::ForkRun([] {
        // By address: the service's name server ends with it.
        auto service = std::make_unique<Service>(std::vector<std::string> { "acctcreate:hang=20000" }, "127.0.0.1");
        CHECK(service->process->Ready());
        test::HostClock clock;
        clock.SetUtc(2026, 6, 1, 12, 0, 0);
        alignas(32) static u8 work[HLX_INIT_WORK_SIZE];
        CHECK(Begin(service->files, work, "127.0.0.1") == 0);
        const test::IdentityFields before = test::FirmwareImage::Read().Identity(0);
        HlxHttpRequest *r = new HlxHttpRequest;
        static const u16 kName[] = { 'A', 0 };
        HlxAuthParams p { kName, "", Allocate, Free };
        CHECK(HLXi_AuthStart(&p, r) == HLX_AUTH_STARTED);
        // Connected and waiting for the reply.
        // The state is the field the stack publishes to other threads.
        CHECK(test::WaitUntil([&] { return std::atomic_ref<u8>(r->socket.state).load() == CPS_STATE_CONNECTED; }));
        // A connected socket has not yet sent its request. The pause lets the SSL handshake and
        // the request through, so that the service is holding it when it ends.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Ends the process only; the Service object and its files stay until the child is done.
        service->process.reset();
        CHECK(test::WaitUntil([] { return HLXi_AuthGetState() != HLX_AUTH_RUNNING; }, 60000));
        HlxAuthResult result;
        HLXi_AuthGetResult(&result);
        std::printf("state %d code %d\n", HLXi_AuthGetState(), result.code);
        // The state is that of the last attempt, which found no listener, and not that of the
        // first, whose reply was broken off.
        CHECK(HLXi_AuthGetState() == HLX_AUTH_NOT_REACHED && result.code == -20100);
        HLXi_AuthCleanup();
        CHECK(test::FirmwareImage::Read().Identity(0) == before);
        CHECK(gBlocks.load() == 0);
        delete r;
        return 0;
    }, 120));
}

} // namespace
