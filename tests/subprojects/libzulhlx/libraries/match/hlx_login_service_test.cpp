// The whole login with the real sign-in: tools/online-service's account
// service (over SSL) issues the token, and its presence service takes only
// tokens it issued.
#include "match_fixture.h"

#include "base/hlx_init.h"
#include "base/hlx_settings.h"
#include "support/firmware_image.h"
#include "support/host_clock.h"
#include "support/ssl_service_files.h"
#include "support/temp_dir.h"

namespace {

using namespace matchtest;

// The account service listens on this port, and the --https argument pairs the port below with it.
// The login URL names only the secure port, so the token request has to pass through SSL.
constexpr u16 kAuth = 43734;
constexpr u16 kAuthSecure = 43735;

TEST(HlxLoginService, SignsInAndLogsInWithTheIssuedToken)
{
    test::TempDir dir;
    // These files come first because their paths go into the service's arguments. The name here
    // has to agree with the --dns entry and with the host in the login URL.
    const ssltest::ServiceFiles files = ssltest::WriteServiceFiles("auth.test");
    // No scripted tokens: only those the account service issues are taken.
    test::OnlineService service({ "--auth", std::to_string(kAuth), "--https",
        std::to_string(kAuthSecure) + "=" + std::to_string(kAuth), "--https-chain", files.chain, "--https-key",
        files.key, "--dns", "auth.test=127.0.0.1", "--presence", std::to_string(kPresence) });
    ASSERT_TRUE(service.Ready());
    ExpectChild([&files] {
        test::HostClock clock;
        clock.SetUtc(2026, 6, 1, 12, 0, 0);
        test::FirmwareImage().SetIdentity({ 0, 0x4567, 12, 3 }).Write();
        HLXi_ResetSettingsForTests();
        alignas(32) static u8 work[HLX_INIT_WORK_SIZE];
        CHECK(HLX_CheckConnectionSettings(work) == 0);
        SIM_GetOptions()->onlineDnsPort = test::DnsTestPort();
        CHECK(StartStack() == 0);
        // StartStack comes first, then this null takes the place of any scripted sign-in
        // operations, so that the login uses the real ones.
        HLXi_SetLoginAuthOps(nullptr);
        std::strcpy(SIM_GetOptions()->onlineAnchors, files.anchors.c_str());
        const std::string url = "https://auth.test:" + std::to_string(kAuthSecure) + "/ac";
        std::strcpy(SIM_GetOptions()->onlineAuthUrl, url.c_str());
        HLXi_AuthSetTimingsForTests(20, 2000);
        u8 record[64];
        HLX_CreateUserRecord(record, kGameCode);
        Session s;
        Outcome o = LogIn(&s, record, 30000);
        CHECK(o.called && o.errorClass == 0 && o.profile > 0);
        const char *token = nullptr;
        const char *challenge = nullptr;
        // Only the 12-character prefix is compared, because the rest of the token is up to the
        // service.
        CHECK(HLX_GetAuthToken(&token, &challenge) == 1 && std::strncmp(token, "local-token-", 12) == 0);
        CHECK(s.control.login.authContext == nullptr);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

} // namespace
