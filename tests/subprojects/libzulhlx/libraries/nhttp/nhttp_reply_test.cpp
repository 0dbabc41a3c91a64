// Reading replies: sized, chunked and close-delimited bodies, and hostile
// or vanishing servers, each a scripted reply of tools/online-service.
#include "nhttp_fixture.h"

using namespace nhttptest;

namespace {

// One scripted exchange: the reply the service sends for a path, and what the client must report
// for it. A failed case expects an empty body even where bytes were stored, so stored and body are
// checked apart.
struct Case {
    const char *path;
    std::string reply; // sent as it is, then the service closes
    // Size of the caller's body buffer. A body that fits exactly passes ("/close-fill", 4 of 4
    // bytes), while one byte more fails ("/close-over").
    u64 capacity;
    // 0 is success. In this table 6 means a sized or close-delimited body larger than the buffer,
    // 7 a header or line that is refused, and 10 a reply cut short or a chunk that cannot be
    // taken.
    s32 code;
    s32 stored;  // body bytes stored
    const char *body;
};

const std::string k11 = "HTTP/1.1 200 OK\r\n";
const std::string k10 = "HTTP/1.0 200 OK\r\n";
// Built from k11, so it must stay below it: constants of one file are initialised in the order
// they are written.
const std::string kChunked = k11 + "Transfer-Encoding: chunked\r\n\r\n";

// Both the service arguments and the checks in the child read this one list, so a case added here
// is served and tested without further changes.
const std::vector<Case> &Cases()
{
    // Neighbouring cases mark the limits. "00000A" is a valid chunk size of 10, but "000000005" is
    // refused for its nine digits although its value is 5, and "80000000" has eight digits but
    // does not fit a positive s32. A chunk larger than the buffer ends with 10, where a sized body
    // ends with 6; both keep the first 4 bytes. An endless size line is refused, yet an equally
    // long extension after the size is skipped.
    static const std::vector<Case> cases = {
        { "/sized", k11 + "Content-Length: 5\r\n\r\nhello", 16, 0, 5, "hello" },
        { "/sized-over", k11 + "Content-Length: 5\r\n\r\nhello", 4, 6, 4, "" },
        { "/sized-cut", k11 + "Content-Length: 10\r\n\r\nhel", 16, 10, 3, "" },
        { "/sized-zero", k11 + "Content-Length: 0\r\n\r\n", 16, 0, 0, "" },
        { "/sized-letters", k11 + "Content-Length: 1x\r\n\r\nh", 16, 7, 0, "" },
        { "/sized-empty", k11 + "Content-Length:\r\n\r\nh", 16, 7, 0, "" },
        { "/sized-spaces", k11 + "Content-Length:   \r\n\r\nh", 16, 7, 0, "" },
        { "/sized-20", k11 + "Content-Length: 12345678901234567890\r\n\r\nh", 16, 7, 0, "" },
        { "/close-fill", k10 + "\r\nabcd", 4, 0, 4, "abcd" },
        { "/close-over", k10 + "\r\nabcde", 4, 6, 4, "" },
        { "/close-short", k11 + "\r\nab", 4, 0, 2, "ab" },
        { "/chunk", kChunked + "5\r\nhello\r\n0\r\n\r\n", 16, 0, 5, "hello" },
        { "/chunk-ext", kChunked + "5;name=v\r\nhello\r\n3\r\nabc\r\n0\r\n\r\n", 16, 0, 8, "helloabc" },
        { "/chunk-upper", k11 + "Transfer-Encoding: CHUNKED\r\n\r\n00000A\r\n0123456789\r\n0\r\n\r\n", 16, 0, 10,
            "0123456789" },
        { "/chunk-over", kChunked + "a\r\n0123456789\r\n0\r\n\r\n", 4, 10, 4, "" },
        { "/chunk-long-line", kChunked + std::string(2000, '0') + "5\r\nhello\r\n0\r\n\r\n", 16, 7, 0, "" },
        { "/chunk-long-ext", kChunked + "5;" + std::string(2000, 'e') + "\r\nhello\r\n0\r\n\r\n", 16, 0, 5, "hello" },
        { "/chunk-invalid", kChunked + "zz\r\nhello\r\n0\r\n\r\n", 16, 10, 0, "" },
        { "/chunk-empty", kChunked + "\r\nhello\r\n0\r\n\r\n", 16, 10, 0, "" },
        { "/chunk-9-digits", kChunked + "000000005\r\nhello\r\n0\r\n\r\n", 16, 10, 0, "" },
        { "/chunk-negative", kChunked + "80000000\r\nhello\r\n", 16, 10, 0, "" },
        { "/chunk-size-cut", kChunked + "5", 16, 10, 0, "" },
        { "/chunk-data-cut", kChunked + "5\r\nhel", 16, 10, 3, "" },
        { "/chunk-end-cut", kChunked + "5\r\nhello", 16, 10, 5, "" },
        { "/header-cut", k11 + "Content-", 16, 10, 0, "" },
        { "/short", "HTTP/1.1\r\n\r\n", 16, 7, 0, "" },
        { "/not-http", "HTXP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 16, 7, 0, "" },
        { "/connection-empty", k11 + "Connection:\r\nContent-Length: 0\r\n\r\n", 16, 7, 0, "" },
        { "/encoding-empty", k11 + "Transfer-Encoding:\r\nContent-Length: 0\r\n\r\n", 16, 7, 0, "" },
    };
    return cases;
}

// Turns each case into a pair of arguments, "--http-reply" and "path=reply", and adds one reply
// with awkward header fields for the header test.
std::vector<std::string> Service()
{
    std::vector<std::string> args { "--http-echo", std::to_string(kHttp) };
    for (const Case &c : Cases()) {
        args.push_back("--http-reply");
        args.push_back(std::string(c.path) + "=" + c.reply);
    }
    // Each field covers one lookup rule: a lower-case name with several spaces before its value, a
    // name that is the start of another, a repeated name and an empty value.
    args.push_back("--http-reply");
    args.push_back("/values=HTTP/1.1 302 Found\r\ncontent-length:   3\r\nContent: x\r\nX-Twice: first\r\n"
                   "X-Twice: second\r\nX-Empty:\r\n\r\nabc");
    return args;
}

TEST(NhttpReply, BodiesEndWithTheirCodes)
{
    test::OnlineService service(Service());
    ASSERT_TRUE(service.Ready());
    // The lambda captures nothing, so the child reaches its cases through Cases(). A nonzero
    // return tells the parent that the run failed.
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        // The cases share one started library, so a case that ends in an error must also leave the
        // library able to serve the next one.
        for (const Case &c : Cases()) {
            Reply r = Fetch(Url(c.path), NHTTP_METHOD_GET, c.capacity);
            if (r.code != c.code || r.bodyLength != c.stored || r.body != c.body) {
                std::printf("%s: code %d, %d bytes \"%s\"\n", c.path, r.code, r.bodyLength, r.body.c_str());
                return 1;
            }
            // A failed request leaves the last error.
            CHECK(c.code == 0 || NHTTP_LastError() == c.code);
        }
        return Stop();
    }));
}

TEST(NhttpReply, HeaderValuesAreReadAsTheDownloadReadsThem)
{
    test::OnlineService service(Service());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        Reply r = Fetch(Url("/values"), NHTTP_METHOD_GET, 16, nullptr,
            { "HTTPSTATUSCODE", "Content-Length", "Content", "X-Twice", "X-Empty", "X-Missing" });
        // A 302 counts as success: the code tells whether the exchange worked, not what the status
        // was.
        CHECK(r.code == 0 && r.body == "abc");
        CHECK(r.Value("HTTPSTATUSCODE") == "302");
        CHECK(r.Value("Content-Length") == "3");
        CHECK(r.Value("Content") == "x");
        CHECK(r.Value("X-Twice") == "first");
        CHECK(r.Value("X-Empty").empty());
        CHECK(r.Value("X-Missing") == "<none>");
        // 98 is the raw header with its blank line: 20 for the status line, then 21, 12, 16, 17
        // and 10 for the fields, and 2 for the last CR LF. The three body bytes must not be
        // counted.
        CHECK(r.header.rfind("HTTP/1.1 302 Found\r\n", 0) == 0 && r.header.size() == 98);
        // A HEAD request ends with the header.
        Reply head = Fetch(Url("/values"), NHTTP_METHOD_HEAD, 16, nullptr, { "HTTPSTATUSCODE" });
        // The scripted reply still announces three bytes, so a client that went by Content-Length
        // here would not report a length of 0.
        CHECK(head.code == 0 && head.bodyLength == 0 && head.Value("HTTPSTATUSCODE") == "302");
        return Stop();
    }));
}

TEST(NhttpReply, EndlessAndHugeRepliesStayWithinTheirBounds)
{
    // Two servers run side by side: one closes each connection at once, the other speaks HTTP. The
    // 2,000 padding bytes push the "/long" header past the inline store, so reading it needs an
    // allocation.
    test::OnlineService service({ "--tcp", std::to_string(kTcp), "--step", "close", "--http-echo", std::to_string(kHttp), "--http-reply",
        "/long=" + k11 + "X-Pad: " + std::string(2000, 'p') + "\r\nContent-Length: 0\r\n\r\n" });
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        // A header block the worker cannot allocate ends the request (the
        // queue entry takes the last allocation allowed).
        char body[16];
        Outcome outcome;
        NHTTPRequest *r = NHTTP_NewRequest(Url("/long").c_str(), NHTTP_METHOD_GET, body, 16, Completed, &outcome);
        // Armed after the request is built, so that the allocations of NHTTP_NewRequest do not use
        // up the one that is allowed.
        gFailAfter.store(1);
        CHECK(NHTTP_Submit(r) >= 0);
        // The worker writes to body and outcome, both on this stack frame, so the test has to wait
        // for the callback before going on.
        CHECK(test::WaitUntil([&] { return outcome.done.load(); }, 10000));
        gFailAfter.store(-1);
        CHECK(outcome.code == 1 && NHTTP_LastError() == 1);
        // A failed request still hands over a response, and the receiver has to free it.
        NHTTP_FreeResponse(outcome.response);
        Reply endless = Fetch(Url("/endless-header"), NHTTP_METHOD_GET, 16);
        CHECK(endless.code == 7);
        // The header store stops at the cap: 1,024 inline bytes, then blocks.
        CHECK(gPeak.load() < 100000);
        gPeak.store(0);
        // The body is far larger than the buffer: 65,536 bytes are stored, then the request ends
        // with 6 instead of reading on.
        Reply huge = Fetch(Url("/gib"), NHTTP_METHOD_GET, 65536);
        CHECK(huge.code == 6 && huge.bodyLength == 65536);
        // The capacity equals the body, 1,048,576 bytes. Comparing the content as well shows that
        // no chunk size line slipped into it.
        Reply chunked = Fetch(Url("/chunked-mib"), NHTTP_METHOD_GET, 1 << 20);
        CHECK(chunked.code == 0 && chunked.bodyLength == (1 << 20));
        CHECK(chunked.body == std::string(1 << 20, 'c'));
        // A form post over HTTPS with the list of one root, as the content
        // download makes it: the socket switches to SSL, and a peer that
        // closes at once makes no handshake, so connecting fails.
        static SslRootCa root = { "CN=root", 0, nullptr, 0, nullptr };
        // Static storage lets the lambda below use the list without a capture.
        static SslRootCa *roots[1] = { &root };
        Reply secure = Fetch("https://127.0.0.1:" + std::to_string(kTcp) + "/echo", NHTTP_METHOD_POST, 4096,
            [](NHTTPRequest *r) {
                NHTTP_UseRootCerts(r, roots, 1);
                NHTTP_PutFormText(r, "action", "list");
            });
        // The same code as when nobody listens: a failed handshake is reported as a failed
        // connect, even though the TCP connection was made.
        CHECK(secure.code == 5);
        // The worker goes on with the next request.
        Reply after = Fetch(Url("/echo"), NHTTP_METHOD_GET, 4096);
        CHECK(after.code == 0);
        // A peer that closes at once, each time: the request ends, the
        // worker goes on.
        Reply vanishing = Fetch(Url("/echo", kTcp), NHTTP_METHOD_GET, 16);
        CHECK(vanishing.code == 10);
        CHECK(Fetch(Url("/echo"), NHTTP_METHOD_GET, 4096).code == 0);
        // Nobody listens: connecting fails.
        Reply nobody = Fetch(Url("/echo", kNobody), NHTTP_METHOD_GET, 16);
        CHECK(nobody.code == 5);
        return Stop();
    }));
}

} // namespace
