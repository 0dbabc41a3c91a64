// The fronts over the emulated radio against tools/online-service, as the
// going-online screen will run them: connected through the access-point
// machine and the service's connection-test page (which makes the account),
// logged in over SSL, the service located, the connection test run again,
// then the connection cleaned up. Ports 43711-43713.
#include "internet_fixture.h"

#include "auth/hlx_account.h"
#include "auth/hlx_auth.h"
#include "auth/hlx_service_locator.h"
#include "base/hlx_settings.h"
#include "os/os_thread.h"
#include "support/fake_radio.h"
#include "support/online_service.h"
#include "support/ssl_service_files.h"
#include "support/wait_until.h"

using namespace aptest;
using namespace nettest;

namespace {

// The test page and the plain sign-in port belong to the service itself; kAuthSecure is the SSL
// front that passes on to kAuth.
constexpr u16 kTestPage = 43711;
constexpr u16 kAuth = 43712;
constexpr u16 kAuthSecure = 43713;

TEST(HlxInternetService, ConnectsSignsInAndLocatesTheService)
{
    test::TempDir dir;
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("127.0.0.1");
    test::OnlineService service({ "--conntest", std::to_string(kTestPage), "--auth", std::to_string(kAuth),
        "--https", std::to_string(kAuthSecure) + "=" + std::to_string(kAuth), "--https-chain", files.chain,
        "--https-key", files.key });
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([&files] {
        // Setting 1 with automatic addresses.
        test::FirmwareImage image;
        image.Configure(0);
        image.SetIdentity({ 0, 0x4567, 12, 3 });
        test::StartFakeRadio();
        Prepare(image);
        // These come after Prepare, so that they replace what it set up: this test runs on the
        // emulated radio and asks the service's real test page instead of scripted ones.
        WCMi_SetRadio(nullptr);
        HLXi_ApSetClockForTests(nullptr);
        HLXi_ApSetNetcheckForTests(nullptr);
        // The counting allocator is what makes the check for zero library blocks at the end
        // meaningful.
        HLX_SetAllocator(LibraryAlloc, LibraryFree);
        HLXi_ResetErrorForTests();
        SIM_GetOptions()->onlineDnsPort = test::DnsTestPort();
        std::strcpy(SIM_GetOptions()->onlineAnchors, files.anchors.c_str());
        const std::string authUrl = "https://127.0.0.1:" + std::to_string(kAuthSecure) + "/ac";
        std::strcpy(SIM_GetOptions()->onlineAuthUrl, authUrl.c_str());
        const std::string testPage = "http://127.0.0.1:" + std::to_string(kTestPage) + "/conntest";
        std::strcpy(SIM_GetOptions()->onlineConnTestUrl, testPage.c_str());
        HLXi_NetcheckSetUrl(testPage.c_str());
        HLXi_AuthSetTimingsForTests(20, 2000);
        static u8 work[HLX_SETTINGS_WORK_SIZE];
        const s32 checked = HLX_CheckConnectionSettings(work);
        CHECK(checked == 0);

        // Static because the front goes on using the context between calls, until the clean-up.
        static HlxInternetConnect c;
        HLX_InitInternetConnectDefault(&c);
        HLX_SelectAuthServer(HLX_AUTH_SERVER_RELEASE);
        HLX_ConnectInternetAsync();
        // The front moves on only when it is called, so the wait itself drives it: look for the
        // end, process one step, sleep 5 ms.
        CHECK(test::WaitUntil([] {
            if (HLX_IsInternetConnectDone() != 0) {
                return true;
            }
            HLX_ProcessInternetConnect();
            OS_Sleep(5);
            return false;
        }, 30000));
        CHECK(HLX_GetInternetConnectStatus() == HLX_INTERNET_CONNECTED);
        HlxApInfoRecord record {};
        CHECK(HLX_GetApInfo(&record) == 1 && record.kind == 0 && record.digit == 255);
        CHECK(std::string(record.ssid) == "ZovID" && record.zero == 0);
        CHECK(HLX_GetLinkLevel() == 2); // the emulated access point's level 25
        // The connection test made the account the console had not.
        CHECK(test::FirmwareImage::Read().Identity(0).authUserId == 0x4567);

        CHECK(HLX_StartAccountAuth() == 1);
        u32 account = HLX_ACCOUNT_RUNNING;
        // The result is kept from inside the wait, as the call that reports the end also gives up
        // the context and the next one reads as none.
        CHECK(test::WaitUntil([&] { return (account = HLX_ProcessAccountAuth()) != HLX_ACCOUNT_RUNNING; }, 60000));
        CHECK(account == HLX_ACCOUNT_SUCCEEDED && HLX_GetAccountAuthCode() == 20001);
        CHECK(HLX_ProcessAccountAuth() == HLX_ACCOUNT_NONE); // the context is freed

        static HlxSvlResult located;
        CHECK(HLX_StartServiceLocator("", &located) == 1);
        // Compared as signed, and only a value above running ends the wait; a lower or negative
        // one keeps it polling until the 30 seconds are over.
        s32 poll = 0;
        CHECK(test::WaitUntil([&] { return (poll = HLX_ProcessServiceLocator()) > static_cast<s32>(HLX_SVL_RUNNING); }, 30000));
        CHECK(poll == HLX_SVL_DONE && std::string(located.host) == "dls.local");

        CHECK(HLX_StartConnectionTest(0) == 1);
        u32 tested = 1;
        // 1 means still running and 2 passed, so any other value ends the wait and fails the check
        // below.
        CHECK(test::WaitUntil([&] { return (tested = HLX_ProcessConnectionTest()) != 1; }, 30000));
        CHECK(tested == 2 && HLXi_IsError() == 0);

        // This clean-up waits until all is down, so status, manager, sockets and memory can be
        // checked right behind it without further frames.
        HLX_CleanupInternetConnect();
        CHECK(HLX_GetInternetConnectStatus() == HLX_INTERNET_NONE);
        CHECK(WCM_GetPhase() == WCM_PHASE_NONE && !SOCL_Running());
        CHECK(gLibraryBlocks == 0);
        return 0;
    }, 120));
}

// The failure must read the same in two places: the library's error holds class 2 and a code from
// -29999 to -20000, and the account front returns that same code. The sign-in that succeeds in the
// test above has the positive 20001 instead.
TEST(HlxInternetService, ASignInThatFailsIsClassTwoWithItsCode)
{
    // No service named: the sign-in ends as not resolved.
    ExpectClean(test::ForkRun([] {
        test::TempDir dir;
        PrepareScripted(test::FirmwareImage());
        std::strcpy(SIM_GetOptions()->onlineAuthUrl, "");
        HLX_SelectAuthServer(HLX_AUTH_SERVER_RELEASE);
        HLXi_AuthSetTimingsForTests(20, 2000);
        CHECK(HLX_StartAccountAuth() == 1);
        CHECK(HLX_StartAccountAuth() == 0); // one at a time
        u32 account = HLX_ACCOUNT_RUNNING;
        CHECK(test::WaitUntil([&] { return (account = HLX_ProcessAccountAuth()) != HLX_ACCOUNT_RUNNING; }, 60000));
        CHECK(account == HLX_ACCOUNT_FAILED);
        u32 errorClass = 0;
        const s32 code = ErrorCode(&errorClass);
        CHECK(errorClass == 2 && code <= -20000 && code >= -29999 && code == HLX_GetAccountAuthCode());
        // No clean-up call is needed here: polling to the failed end has already given the memory
        // back.
        CHECK(gLibraryBlocks == 0);
        return 0;
    }, 120));
}

} // namespace
