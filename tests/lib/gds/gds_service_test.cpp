// The client against tools/online-service's data server: every code's
// reply, the largest lists each capacity holds, hostile replies (cut,
// oversized, garbage, lists longer than their capacity), the token the
// server insists on, and how host names become addresses.
#include "gds_fixture.h"

namespace {

using namespace gdstest;
using test::OnlineService;

struct Outcome {
    s32 state = -1;
    s32 error = -1;
    std::vector<u8> payload;
};

// Sends through send with a buffer of exactly the code's capacity (a write
// past it is an ASan report) and waits for the end.
Outcome Exchange(s32 code, const std::function<s32(void *)> &send)
{
    Outcome o;
    std::vector<u8> response(static_cast<size_t>(GDS_GetResponseBufferSize(code)));
    if (send(response.data()) != 1) {
        return o;
    }
    o.state = WaitEnd();
    o.error = GDS_GetError();
    if (o.state == GDS_STATE_RESPONSE_READY) {
        o.payload.assign(GDS_GetResponse(), GDS_GetResponse() + GDS_GetResponseLength());
    }
    GDS_Reset();
    return o;
}

u32 U32At(const std::vector<u8> &b, size_t at)
{
    return static_cast<u32>(b[at]) | static_cast<u32>(b[at + 1]) << 8 | static_cast<u32>(b[at + 2]) << 16
        | static_cast<u32>(b[at + 3]) << 24;
}

std::vector<u8> gRecord(7500, 0x5A);

std::function<s32(void *)> SenderOf(s32 code)
{
    switch (code) {
    case 20000:
        return [](void *b) { return GDS_Request20000(gRecord.data(), b); };
    case 20001:
        return [](void *b) { return GDS_Request20001(3, b); };
    case 21000:
        return [](void *b) { return GDS_Request21000(9, gRecord.data(), b); };
    case 21001:
        return [](void *b) { return GDS_Request21001(3, b); };
    case 22000:
        return [](void *b) { return GDS_Request22000(b); };
    case 22001:
        return [](void *b) { return GDS_Request22001(gRecord.data(), b); };
    case 23000:
        return [](void *b) { return GDS_Request23000(gRecord.data(), b); };
    case 23001:
        return [](void *b) { return GDS_Request23001Form1(4, b); };
    case 23002:
        return [](void *b) { return GDS_Request23002(0x0102'0304'0506'0708ull, 1, b); };
    case 23003:
        return [](void *b) { return GDS_Request23003(0x0102'0304'0506'0708ull, b); };
    default:
        return [code](void *b) { return GDS_SendRequest(code, gRecord.data(), b, -1); };
    }
}

TEST(GdsService, EveryCodeGetsItsReply)
{
    OnlineService service({ "--gds", std::to_string(kService), "--gds-token", kToken, "--gds-count", "9" });
    ASSERT_TRUE(service.Ready());
    test::ChildResult r = test::ForkRun([] {
        CHECK(Start() == 0);
        struct Case {
            s32 code;
            size_t payload; // {u16 code, u16 result} and the body
        } cases[] = {
            { 0, 4 + 1024 }, { 20000, 12 }, { 20001, 4 + 24 + 9 * 240 }, { 21000, 12 },
            { 21001, 4 + 32 + 9 * 568 }, { 22000, 8 }, { 22001, 4 + 1392 + 216 }, { 23000, 12 },
            { 23001, 4 + 8 + 9 * 248 }, { 23002, 4 + 16 + 7504 }, { 23003, 4 },
        };
        for (const Case &c : cases) {
            std::printf("code %d\n", c.code);
            Outcome o = Exchange(c.code, SenderOf(c.code));
            CHECK(o.state == GDS_STATE_RESPONSE_READY);
            CHECK(o.payload.size() == c.payload);
            CHECK(U32At(o.payload, 0) == static_cast<u32>(c.code));
            if (c.code == 22000) {
                CHECK(o.payload[4] == 1 && o.payload[7] == 4);
            } else if (c.code == 23000) {
                CHECK(U32At(o.payload, 4) == 0x456789AB && U32At(o.payload, 8) == 0x0123);
            } else if (c.code == 23002) {
                CHECK(U32At(o.payload, 4) == 1 && U32At(o.payload, 8) == 0);
                CHECK(U32At(o.payload, 12) == 0x05060708 && U32At(o.payload, 16) == 0x01020304);
                CHECK(o.payload[20] == 'a' && o.payload.back() == 'a' + 7503 % 26);
            } else if (c.code == 21001) {
                CHECK(U32At(o.payload, 4) == 9);
            }
        }
        return Stop();
    }, 60);
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// Each capacity holds the longest reply the data station reads, and a
// reply one step beyond it, or cut, or not a frame at all, fails with
// error 9 without a byte written past the buffer.
TEST(GdsService, HostileAndLargestRepliesStayInTheirBuffers)
{
    OnlineService service({ "--gds", std::to_string(kServiceWide), "--gds-token", kToken, "--gds-count", "20",
        "--gds-reply", "20000=cut:10", "--gds-reply", "21000=close", "--gds-reply", "23000=length:99999",
        "--gds-reply", "23003=length:2", "--gds-reply", "22001=garbage", "--gds-reply", "23001=count:30",
        "--gds-reply", "23002=cut:5000", "--gds-reply", "20001=count:10", "--gds-reply", "22000=drip",
        "--gds-reply", "0=length:4" });
    ASSERT_TRUE(service.Ready());
    test::ChildResult r = test::ForkRun([] {
        CHECK(Start("127.0.0.1", kServiceWide) == 0);
        struct Case {
            const char *what;
            s32 code;
            s32 state;
            s32 error;
            size_t payload;
        } cases[] = {
            { "closed after 10 of 16 bytes", 20000, GDS_STATE_FAILED, GDS_ERROR_RECEIVE, 0 },
            { "closed without a reply", 21000, GDS_STATE_FAILED, GDS_ERROR_RECEIVE, 0 },
            { "length word beyond the capacity", 23000, GDS_STATE_FAILED, GDS_ERROR_RECEIVE, 0 },
            { "length word below its own size", 23003, GDS_STATE_FAILED, GDS_ERROR_RECEIVE, 0 },
            { "garbage", 22001, GDS_STATE_FAILED, GDS_ERROR_RECEIVE, 0 },
            { "record cut short", 23002, GDS_STATE_FAILED, GDS_ERROR_RECEIVE, 0 },
            { "ten entries where nine fit", 20001, GDS_STATE_FAILED, GDS_ERROR_RECEIVE, 0 },
            { "twenty boxes", 21001, GDS_STATE_RESPONSE_READY, 0, 11396 },
            { "thirty entries", 23001, GDS_STATE_RESPONSE_READY, 0, 7452 },
            { "a byte at a time", 22000, GDS_STATE_RESPONSE_READY, 0, 8 },
            { "a frame of its length word only", 0, GDS_STATE_RESPONSE_READY, 0, 0 },
        };
        for (const Case &c : cases) {
            std::printf("%s\n", c.what);
            Outcome o = Exchange(c.code, SenderOf(c.code));
            CHECK(o.state == c.state && o.error == c.error);
            CHECK(o.payload.size() == c.payload);
        }
        return Stop();
    }, 60);
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// The server answers only a request with its token; the client reports the
// refusal as a connection that ended without a reply.
TEST(GdsService, RequestWithoutTheTokenIsRefused)
{
    OnlineService service({ "--gds", std::to_string(kService), "--gds-token", kToken });
    ASSERT_TRUE(service.Ready());
    test::ChildResult r = test::ForkRun([] {
        CHECK(Start() == 0);
        std::vector<u8> block = IdentBlock();
        for (const char *token : { "", "someone-else", kToken }) {
            std::printf("token '%s'\n", token);
            {
                std::lock_guard lock(gLocator.mutex);
                gLocator.token = token;
            }
            CHECK(GDS_StartWithHost("127.0.0.1", kService, block.data()) == 1);
            Outcome o = Exchange(22000, SenderOf(22000));
            bool right = std::strcmp(token, kToken) == 0;
            CHECK(o.state == (right ? GDS_STATE_RESPONSE_READY : GDS_STATE_FAILED));
            CHECK(o.error == (right ? GDS_ERROR_NONE : GDS_ERROR_RECEIVE));
        }
        return Stop();
    }, 60);
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// Text of four dotted numbers is the address itself; anything else is a
// name for the name servers. Text that names no address fails with error 5.
TEST(GdsService, HostTextsBecomeAddresses)
{
    OnlineService service({ "--gds", std::to_string(kService), "--gds-token", kToken, "--dns",
        "data.test=127.0.0.1", "--dns", "10.0.1=127.0.0.1", "--dns", "127.0.0.1.5=127.0.0.1" });
    ASSERT_TRUE(service.Ready());
    test::ChildResult r = test::ForkRun([] {
        CHECK(Start() == 0);
        std::vector<u8> block = IdentBlock();
        struct Case {
            const char *host;
            s32 error;
        } cases[] = {
            { "127.0.0.1", GDS_ERROR_NONE },
            { "data.test", GDS_ERROR_NONE },
            { "10.0.1", GDS_ERROR_NONE }, // two dots: a name
            { "127.0.0.1.5", GDS_ERROR_NONE }, // four dots: a name
            { "127.0.0.300", GDS_ERROR_HOST }, // dotted, but no address
            { "1270.0.0.1", GDS_ERROR_HOST },
            { "unknown.test", GDS_ERROR_HOST },
            { "", GDS_ERROR_HOST },
        };
        for (const Case &c : cases) {
            std::printf("host '%s'\n", c.host);
            CHECK(GDS_StartWithHost(c.host, kService, block.data()) == 1);
            Outcome o = Exchange(22000, SenderOf(22000));
            CHECK(o.state == (c.error == GDS_ERROR_NONE ? GDS_STATE_RESPONSE_READY : GDS_STATE_FAILED));
            CHECK(o.error == c.error);
        }
        return Stop();
    }, 90);
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

} // namespace
