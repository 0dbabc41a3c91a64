// The socket layer's switch to SSL: its refusals, the way back to plain, and
// a secure stream through the socket interface against the test's server.
#include "ssl_fixture.h"

#include "soc/soc.h"
#include "soc/socl.h"
#include "soc/wcm.h"

#include <gtest/gtest.h>

namespace {

using namespace ssltest;

// Drives SSL through the public socket calls rather than the layer beneath them. Each test runs in
// a forked child that first starts the library on the loopback address. One test checks when a
// connection record can be attached and detached; the other attaches one before connecting and
// echoes data through the scripted server. The attach has to come before the connect, since a
// stream that has tried to connect is refused.
void ExpectClean(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// Static, so the manager's work area outlasts the function that hands it over.
alignas(32) u8 gManagerWork[WCM_WORK_SIZE];

int StartLibrary()
{
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    CHECK(WCM_Init(gManagerWork, sizeof gManagerWork) == WCM_RESULT_DONE);
    SocStartConfig config {};
    config.allocate = Allocate;
    config.release = [](void *p) { std::free(p); };
    config.addressMode = 1;
    CHECK(SOC_Startup(&config) == 0);
    return 0;
}

SocAddress At(u16 port)
{
    SocAddress a {};
    a.length = 8;
    // Port and address are in network byte order; 0x7F000001 is 127.0.0.1.
    a.family = SOC_AF_INET;
    a.port = htons(port);
    a.address = htonl(0x7F000001);
    return a;
}

TEST(SoclAttachSsl, RefusesWhatCannotBeSecuredAndSwitchesBack)
{
    ExpectClean(test::ForkRun([] {
        if (StartLibrary() != 0) {
            return 1;
        }
        SslConnection ssl {};
        // An id that was never opened and a datagram socket are refused with the same -28.
        CHECK(SOCL_AttachSsl(12345, &ssl) == -28);
        s32 datagram = SOC_Socket(SOC_AF_INET, SOC_SOCK_DGRAM, 0);
        CHECK(SOCL_AttachSsl(datagram, &ssl) == -28);
        s32 stream = SOC_Socket(SOC_AF_INET, SOC_SOCK_STREAM, 0);
        SoclSocket *record = SOCLi_SocketFromId(stream);
        CHECK(SOCL_AttachSsl(stream, &ssl) == 0);
        // Kind, flag and pointer change together, and a null record sets all three back.
        CHECK(record->kind == SOCL_KIND_SECURE_STREAM && record->context.secure == 1 && record->context.ssl == &ssl);
        CHECK(SOCL_AttachSsl(stream, nullptr) == 0);
        CHECK(record->kind == SOCL_KIND_STREAM && record->context.secure == 0 && record->context.ssl == nullptr);
        SocAddress nobody = At(PortBase() + 9);
        // The result is ignored because no server is started for this port; the attempt alone
        // makes the next attach fail.
        SOC_Connect(stream, &nobody);
        CHECK(SOCL_AttachSsl(stream, &ssl) == -28);
        SOC_Close(stream);
        SOC_Close(datagram);
        return 0;
    }));
}

TEST(SoclAttachSsl, ASecureStreamEchoesThroughTheSocketInterface)
{
    TestPki();
    ExpectClean(test::ForkRun([] {
        u16 port = PortBase() + 7;
        ServerProcess server(port, { { Plain(0x0004), EchoRecords } });
        if (StartLibrary() != 0) {
            return 1;
        }
        // The socket keeps a pointer to this record, so it has to live until the stream is closed.
        SslConnection ssl {};
        ssl.hostName = "ssl.test";
        ssl.rootCaList = TestAnchors();
        ssl.rootCaCount = 1;
        s32 stream = SOC_Socket(SOC_AF_INET, SOC_SOCK_STREAM, 0);
        CHECK(SOCL_AttachSsl(stream, &ssl) == 0);
        SocAddress to = At(port);
        CHECK(SOC_Connect(stream, &to) == 0);
        CHECK(ssl.state == SSL_STATE_ESTABLISHED);
        CHECK(SOC_Write(stream, "GET / HTTP/1.0\r\n\r\n", 18) == 18);
        std::string got;
        char buffer[64];
        // A read may return only part of the echo, so the loop gathers all 18 bytes; the check on
        // n stops it if the stream ends early.
        while (got.size() < 18) {
            s32 n = SOC_Read(stream, buffer, sizeof buffer);
            CHECK(n > 0);
            got.append(buffer, size_t(n));
        }
        CHECK(got == "GET / HTTP/1.0\r\n\r\n");
        // Shutting down both directions sends the close notice that the server reports as alert0.
        SOC_Shutdown(stream, 2);
        SOC_Close(stream);
        std::vector<Seen> seen = server.Finish();
        CHECK(seen.size() == 1 && seen[0].extra == "18,alert0,");
        return 0;
    }));
}

} // namespace
