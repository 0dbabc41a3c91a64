// Requests over HTTPS as the content download makes them, against
// tools/online-service's SSL front on 127.0.0.1:43598 before its echo peer
// on 43599, its leaf made for service.test and the configured anchors as the
// list of one root.
#include "nhttp_fixture.h"

#include "soc/cps_ssl.h"
#include "support/ssl_service_files.h"
#include "support/temp_dir.h"

namespace {

using namespace nhttptest;

constexpr u16 kSecure = 43598;
constexpr u16 kEcho = 43599;

std::string Secure(const std::string &host, const std::string &path)
{
    return "https://" + host + ":" + std::to_string(kSecure) + path;
}

void Roots(NHTTPRequest *r)
{
    s32 count = 0;
    SslRootCa **roots = CPS_SslConfiguredAnchors(&count);
    NHTTP_UseRootCerts(r, roots, count);
}

void FormPost(NHTTPRequest *r)
{
    Roots(r);
    NHTTP_PutFormText(r, "action", "list");
}

TEST(NhttpHttps, FormPostsGoOverTheCheckedConnectionAndAnotherHostsLeafFails)
{
    test::TempDir dir;
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("service.test");
    test::OnlineService service({ "--http-echo", std::to_string(kEcho), "--https",
        std::to_string(kSecure) + "=" + std::to_string(kEcho), "--https-chain", files.chain, "--https-key",
        files.key, "--dns", "service.test=127.0.0.1" });
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([&files] {
        CHECK(Start() == 0);
        std::strcpy(SIM_GetOptions()->onlineAnchors, files.anchors.c_str());
        const std::string request = "POST /echo HTTP/1.1\r\nHost: service.test\r\n"
                                    "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 11\r\n\r\n"
                                    "action=list";
        // Without the list of one root the chain has no anchor.
        Reply rootless = Fetch(Secure("service.test", "/echo"), NHTTP_METHOD_GET, 4096);
        CHECK(rootless.code == 5);
        Reply first = Fetch(Secure("service.test", "/echo"), NHTTP_METHOD_POST, 4096, FormPost,
            { "HTTPSTATUSCODE", "X-Connection", "Content-Length" });
        CHECK(first.code == 0);
        CHECK(first.Value("HTTPSTATUSCODE") == "200");
        CHECK(first.Value("Content-Length") == std::to_string(request.size()));
        CHECK(first.body == request);
        // Kept alive: the second post rides the same secure connection.
        Reply second = Fetch(Secure("service.test", "/echo"), NHTTP_METHOD_POST, 4096, FormPost, { "X-Connection" });
        CHECK(second.code == 0 && second.Value("X-Connection") == first.Value("X-Connection"));
        // The same server by its address: its leaf names another host, so
        // the chain check fails the connect; the worker goes on.
        Reply other = Fetch(Secure("127.0.0.1", "/echo"), NHTTP_METHOD_POST, 4096, FormPost);
        std::printf("another host's leaf: code %d\n", other.code);
        CHECK(other.code == 5);
        // A chunked MiB over the secure connection, whole.
        Reply chunked = Fetch(Secure("service.test", "/chunked-mib"), NHTTP_METHOD_GET, 1 << 20, Roots);
        CHECK(chunked.code == 0 && chunked.body == std::string(1 << 20, 'c'));
        return Stop();
    }, 90));
}

} // namespace
