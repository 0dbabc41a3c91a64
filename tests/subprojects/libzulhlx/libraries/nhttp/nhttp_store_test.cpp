// The reply store and field lookup on built responses, the socket adapter
// and the download support routines.
#include "nhttp_fixture.h"

#include "nhttp/nhttp_download.h"
#include "soc/socl.h"

#include <arpa/inet.h>
#include <chrono>

using namespace nhttptest;

namespace {

// A finished response holding the given header.
NHTTPResponse *Built(const std::string &header, s32 success = 1)
{
    // Stores the header byte by byte, as if it had arrived from a socket, then sets the length and
    // the success mark by hand. Passing 0 for success gives a failed response that still holds a
    // header.
    NHTTPResponse *r = NHTTPi_NewResponse(nullptr, 16);
    for (size_t i = 0; i < header.size(); i++) {
        // The store takes the position with each byte and reports a failed allocation with 0.
        if (!NHTTPi_StoreHeaderByte(r, static_cast<s32>(i), header[i])) {
            return nullptr;
        }
    }
    r->headerLength = static_cast<s32>(header.size());
    r->success = success;
    return r;
}

// Counts the blocks beyond the inline store, so a header that fits inline gives 0.
s32 Blocks(const NHTTPResponse *r)
{
    s32 n = 0;
    for (const NHTTPHeaderBlock *b = r->blocks; b != nullptr; b = b->next) {
        n++;
    }
    return n;
}

// A header of exactly n bytes: status line, one padding field, blank line.
std::string HeaderOf(size_t n)
{
    // The fixed text takes 41 bytes, 24 before the padding and 17 after it, so n must be at least
    // 41 or the unsigned subtraction wraps. For 1,024 bytes the padding is 983.
    std::string head = "HTTP/1.1 200 OK\r\nX-Pad: ";
    std::string tail = "\r\nX-Last: end\r\n\r\n";
    return head + std::string(n - head.size() - tail.size(), 'p') + tail;
}

TEST(NhttpStore, LongHeadersGrowInBlocksAndCopyWhole)
{
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        struct Size {
            size_t bytes;
            s32 blocks;
        };
        // The sizes sit on both sides of each limit: 1,024 bytes fit inline, and each block adds
        // 512. So 1,536 still needs one block, and 1,537 needs a second.
        for (Size s : { Size { 1024, 0 }, Size { 1025, 1 }, Size { 1536, 1 }, Size { 1537, 2 }, Size { 2000, 2 } }) {
            std::string header = HeaderOf(s.bytes);
            NHTTPResponse *r = Built(header);
            CHECK(r != nullptr && Blocks(r) == s.blocks);
            char *raw = nullptr;
            CHECK(NHTTP_RawHeaderOf(r, &raw) == static_cast<s32>(s.bytes));
            CHECK(std::string(raw, s.bytes) == header);
            char *again = nullptr;
            // A second call returns the same pointer: the response keeps the joined text and owns
            // it, so the caller must not free it and must not use it after NHTTP_FreeResponse.
            CHECK(NHTTP_RawHeaderOf(r, &again) == static_cast<s32>(s.bytes) && again == raw);
            // The field after the block boundary is still found.
            char *value = nullptr;
            // The value comes back with a terminating null, and its length does not count it.
            CHECK(NHTTP_HeaderValueOf(r, "X-Last", &value) == 3 && std::strcmp(value, "end") == 0);
            NHTTP_FreeResponse(r);
        }
        // A failed copy of a long header reports the allocation.
        NHTTPResponse *r = Built(HeaderOf(2000));
        char *raw = nullptr;
        // Joining a header that is spread over blocks needs memory. After the failure the same
        // call succeeds, so the failure leaves the stored header intact.
        gFailAfter.store(0);
        CHECK(NHTTP_RawHeaderOf(r, &raw) == -1 && NHTTP_LastError() == 1);
        gFailAfter.store(-1);
        CHECK(NHTTP_RawHeaderOf(r, &raw) == 2000);
        NHTTP_FreeResponse(r);
        return Stop();
    }));
}

TEST(NhttpStore, FieldLookupFollowsTheLineRules)
{
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        // The names are chosen to be confused: "Content" is the start of an earlier field's name,
        // one line has no colon, one name appears twice in different case, and one value contains
        // a colon.
        const std::string header = "HTTP/1.1 302 Found\r\ncontent-length:   12\r\nContent: x\r\nNoColon\r\n"
                                   "A: first\r\na: second\r\nEmpty:\r\nSpaces:   \r\nX-Colon: a:b\r\n\r\n";
        struct Case {
            const char *name;
            s32 length;
            const char *value;
        };
        // A name must match in full but without regard to case, and the first match wins. Spaces
        // before a value are dropped, so a value of nothing but spaces has length 0, whereas -1
        // means there is no such field. HTTPSTATUSCODE is no field at all: it reads the number in
        // the status line.
        const Case cases[] = {
            { "Content-Length", 2, "12" },
            { "Content", 1, "x" },
            { "Content-Len", -1, "" },
            { "NoColon", -1, "" },
            { "a", 5, "first" },
            { "Empty", 0, "" },
            { "Spaces", 0, "" },
            { "X-Colon", 3, "a:b" },
            { "HTTPSTATUSCODE", 3, "302" },
            { "httpstatuscode", 3, "302" },
            { "HTTP/1.1 302 Found", -1, "" },
        };
        NHTTPResponse *r = Built(header);
        for (const Case &c : cases) {
            char *value = nullptr;
            s32 length = NHTTP_HeaderValueOf(r, c.name, &value);
            // The value is compared only when the length is not negative, since a failed lookup
            // need not have set the pointer.
            if (length != c.length || (length >= 0 && std::strcmp(value, c.value) != 0)) {
                std::printf("%s: %d\n", c.name, length);
                return 1;
            }
        }
        NHTTP_FreeResponse(r);
        // A field on the last line without its CR LF, and a colon as the
        // header's last byte.
        r = Built("HTTP/1.1 200 OK\r\nA: b\r\nB:");
        char *value = nullptr;
        CHECK(NHTTP_HeaderValueOf(r, "A", &value) == 1 && std::strcmp(value, "b") == 0);
        // Even with no byte after the colon, the value is a valid empty string rather than a null
        // pointer.
        CHECK(NHTTP_HeaderValueOf(r, "B", &value) == 0 && value[0] == '\0');
        NHTTP_FreeResponse(r);
        // Every read of a failed response refuses.
        r = Built(header, 0);
        // With a body length set, the refusal below must come from the missing success mark and
        // not from an empty body.
        r->bodyLength = 3;
        char *out = nullptr;
        CHECK(NHTTP_BodyOf(r, &out) == -1);
        CHECK(NHTTP_RawHeaderOf(r, &out) == -1);
        CHECK(NHTTP_HeaderValueOf(r, "Content", &out) == -1);
        CHECK(NHTTP_HeaderValueOf(r, "HTTPSTATUSCODE", &out) == -1);
        NHTTP_FreeResponse(r);
        return Stop();
    }));
}

// The count and start time are global because the close hook is a plain function that receives a
// socket number and nothing else.
s32 gCloseCalls = 0;
std::chrono::steady_clock::time_point gCloseStart;

s32 SlowClose(s32)
{
    // The time starts at the first call, not when the hook is installed, so any setup in between
    // does not shorten the wait.
    if (gCloseCalls++ == 0) {
        gCloseStart = std::chrono::steady_clock::now();
    }
    return std::chrono::steady_clock::now() - gCloseStart < std::chrono::milliseconds(1200) ? SOC_EINPROGRESS : 0;
}

s32 Ignore(s32, NHTTPResponse *response, void *)
{
    NHTTP_FreeResponse(response);
    return 0;
}

TEST(NhttpAdapter, SocketResultsFoldAndSecureSocketsAttach)
{
    test::OnlineService service({ "--tcp", std::to_string(kTcp), "--step", "close" });
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        char body[16];
        // Four dotted numbers: no name query (no name server runs here).
        NHTTPRequest *plain = NHTTP_NewRequest(Url("/", kTcp).c_str(), NHTTP_METHOD_GET, body, 16, Ignore, nullptr);
        // The address comes back in network byte order, hence htonl around 127.0.0.1.
        u32 address = NHTTPi_ResolveHost(plain);
        CHECK(address == htonl(0x7F000001));
        // Finding the host must leave the stored URL as it was, since the request line is still to
        // be written from it.
        CHECK(std::strcmp(plain->url, Url("/", kTcp).c_str()) == 0);
        // A receive after the peer closed gives 0, not an error.
        s32 s = NHTTPi_SocOpen(plain);
        CHECK(s > 0);
        // The port is passed in host order, unlike the address.
        CHECK(NHTTPi_SocConnect(plain, s, address, kTcp) == 0);
        char byte = 0;
        CHECK(NHTTPi_SocRecv(plain, s, &byte, 1, 0) == 0);
        CHECK(NHTTPi_SocShutdown(-7, -1) == -7);
        CHECK(NHTTPi_SocCloseWait(s) == 0);
        NHTTP_FreeRequest(plain);
        // The switch to SSL hands the request's roots, its server name and
        // the verify hook to the socket layer.
        static SslRootCa root = { "CN=root", 0, nullptr, 0, nullptr };
        static SslRootCa *roots[1] = { &root };
        NHTTPRequest *secure = NHTTP_NewRequest("https://127.0.0.1/x", NHTTP_METHOD_GET, body, 16, Ignore, nullptr);
        CHECK(NHTTP_UseRootCerts(secure, roots, 1) == 1);
        s = NHTTPi_SocOpen(secure);
        CHECK(s > 0);
        {
            // The lock keeps the socket list still while the pointer is used. The braces release
            // it before NHTTPi_SocClose is called.
            std::lock_guard<std::recursive_mutex> hold(SOCLi_ListLock());
            SoclSocket *socket = SOCLi_SocketFromId(s);
            // The socket refers to the request's own SSL settings, not to a copy. The request must
            // therefore outlive the socket, which is why the close below comes before
            // NHTTP_FreeRequest.
            CHECK(socket != nullptr && socket->context.secure == 1 && socket->context.ssl == secure->ssl);
        }
        CHECK(std::strcmp(secure->ssl->hostName, "127.0.0.1") == 0);
        CHECK(secure->ssl->rootCaList == roots && secure->ssl->rootCaCount == 1);
        CHECK(secure->ssl->verifyCallback == NHTTPi_SslVerifyHook);
        CHECK(NHTTPi_SocClose(secure, s) == 0);
        NHTTP_FreeRequest(secure);
        // A close that stays in progress for 1.2 s is asked again every
        // 500 ms: it returns after the third wait.
        NHTTPi_SetCloseCall(SlowClose);
        auto begin = std::chrono::steady_clock::now();
        // No socket 99 is needed, because SlowClose ignores its argument.
        CHECK(NHTTPi_SocCloseWait(99) == 0);
        // The calls fall at about 0, 500, 1,000 and 1,500 ms; the first three are still in
        // progress and the fourth returns 0.
        CHECK(gCloseCalls == 4);
        // The bound is a little below the nominal 1,500 ms to allow for timer inaccuracy.
        CHECK(std::chrono::steady_clock::now() - begin >= std::chrono::milliseconds(1400));
        // Removes the test's hook before the library is stopped.
        NHTTPi_SetCloseCall(nullptr);
        return Stop();
    }));
}

TEST(NhttpAdapter, VerifyHookRefusesAllButTheDateFlag)
{
    struct Case {
        s32 flags;
        s32 left;
    };
    // The hook clears bit 0x8000 and passes on the rest: 0x8001 leaves 1, and 0xC004 leaves
    // 0x4004. A result of 0 accepts the certificate.
    for (Case c : { Case { 0, 0 }, Case { 0x8000, 0 }, Case { 0x4000, 0x4000 }, Case { 0x8001, 1 },
             Case { 0xC004, 0x4004 } }) {
        EXPECT_EQ(NHTTPi_SslVerifyHook(c.flags, nullptr, 0), c.left) << c.flags;
    }
}

TEST(NhttpDownload, BusySlotAndNumbers)
{
    HLXi_DlCreateBusyLock();
    HLXi_DlCreateLock();
    // The second attempt returns 0 at once instead of waiting for the slot; clearing it makes it
    // available again.
    EXPECT_EQ(HLXi_DlTryBusy(), 1);
    EXPECT_EQ(HLXi_DlTryBusy(), 0);
    HLXi_DlClearBusy();
    EXPECT_EQ(HLXi_DlTryBusy(), 1);
    HLXi_DlClearBusy();
    struct Case {
        const char *text;
        u32 count;
        s32 value;
    };
    // Leading spaces are skipped, and a space or a null after the digits ends the number, so "12
    // x" gives 12. Any other character, a text without digits or a value above 2147483647 gives
    // -1.
    for (Case c : { Case { "302", 3, 302 }, Case { "  12", 4, 12 }, Case { "1x", 2, -1 }, Case { "12 x", 4, 12 },
             Case { "2147483647", 10, 2147483647 }, Case { "2147483648", 10, -1 },
             Case { "12345678901", 11, -1 }, Case { "   ", 3, -1 }, Case { "7\0" "9", 3, 7 } }) {
        EXPECT_EQ(HLXi_DlParseInt(c.text, c.count), c.value) << c.text;
    }
    // The smallest s32 takes 11 characters, so 12 with the null is the least a buffer for any
    // value can have. The value is written as a subtraction because 2147483648 does not fit an
    // int.
    char number[12];
    EXPECT_EQ(HLXi_DlFormatInt(number, -2147483647 - 1), 11);
    EXPECT_STREQ(number, "-2147483648");
    // The counted comparison does not stop at a null: these texts differ in their fourth byte,
    // behind it.
    EXPECT_LT(HLXi_DlCompareN("ab\0c", "ab\0d", 4), 0);
    // Bytes compare as unsigned, so 0xFF is greater than 1; as signed characters it would be -1
    // and come first.
    EXPECT_GT(HLXi_DlCompareN("\xFF", "\x01", 1), 0);
    EXPECT_EQ(HLXi_DlCompare("abc", "abc"), 0);
    EXPECT_LT(HLXi_DlCompare("ab", "abc"), 0);
}

} // namespace
