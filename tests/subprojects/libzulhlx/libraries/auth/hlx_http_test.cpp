// The authentication side's HTTP client: the value encoding, URL reading,
// request texts, and whole requests against a scripted peer (plain, and
// over SSL through tools/online-service's front), including peers that
// misbehave or vanish.
#include "auth_fixture.h"

#include "os/os_tick.h"
#include "soc/cps_ssl.h"
#include "support/ssl_service_files.h"
#include "support/temp_dir.h"

namespace {

using namespace authtest;

// Each pair is encoded, decoded and measured, so a row holds both directions to the same text.
// Groups that are not full end in '*', and the last two values of the alphabet are '.' and '-': FB
// EF BE is the six bits 62 four times over and gives "....", FF FF FF is 63 four times and gives
// "----".
TEST(HlxValue, EncodesAndDecodesWithTheServiceAlphabet)
{
    struct Case {
        std::string plain;
        std::string encoded;
    };
    const Case cases[] = {
        { "abc", "YWJj" },
        { "ab", "YWI*" },
        { "a", "YQ**" },
        { "", "" },
        { "hello", "aGVsbG8*" }, // 5 bytes: 8 characters ending in one '*'
        { "\xFB\xEF\xBE", "...." },
        { "\xFF\xFF\xFF", "----" },
        { "001", "MDAx" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Encoded(c.plain), c.encoded) << c.plain;
        EXPECT_EQ(Decoded(c.encoded), c.plain) << c.encoded;
        // Without an output buffer the decoder returns the size it would write, padding left out:
        // "YWI*" measures 2.
        EXPECT_EQ(HLX_DecodeValue(c.encoded.data(), static_cast<u32>(c.encoded.size()), nullptr, 0),
            static_cast<s32>(c.plain.size()));
    }
    char out[8];
    EXPECT_EQ(HLX_EncodeValue("hello", 5, nullptr, 0), 8);
    // Five bytes make two groups of four characters, so room for 7 is refused.
    EXPECT_EQ(HLX_EncodeValue("hello", 5, out, 7), -1);
    // Encoded text comes in groups of four, so 6 characters are refused when measuring as well as
    // when writing.
    EXPECT_EQ(HLX_DecodeValue("YWJjYW", 6, nullptr, 0), -1);
    EXPECT_EQ(HLX_DecodeValue("YWJjYW", 6, out, sizeof out), -1);
    EXPECT_EQ(HLX_DecodeValue("aGVsbG8*", 8, out, 4), -1);
    // Characters outside the alphabet read as zero bits.
    EXPECT_EQ(HLX_DecodeValue("!!!!", 4, out, sizeof out), 3);
    // Four such characters still count as a full group, so three zero bytes come out instead of an
    // error.
    EXPECT_EQ(std::string(out, 3), std::string(3, '\0'));
}

TEST(HlxAuthHttp, ReadsUrlsAndRefusesTheUnsound)
{
    // Refused rows stop after ok. Their other members are then null or zero and are not read,
    // since the loop compares the parts of accepted URLs only.
    struct Case {
        const char *url;
        u32 ok;
        const char *host;
        u16 port;
        u8 secure;
        const char *path;
    };
    const std::string tooLong = "http://h/" + std::string(247, 'p');
    // Without a port the scheme decides, 80 or 443, and the path is kept without its leading
    // slash. 4294967377 is 2^32 + 81, which would pass as port 81 if the digits were summed in 32
    // bits without a check.
    const Case cases[] = {
        { "https://service.test:8443/ac", 1, "service.test", 8443, 1, "ac" },
        { "http://127.0.0.1", 1, "127.0.0.1", 80, 0, "" },
        { "https://host/a/b?c=d", 1, "host", 443, 1, "a/b?c=d" },
        { "http://host:65535", 1, "host", 65535, 0, "" },
        { "", 1, "", 0, 0, "" }, // no service: a request to nobody
        { "http://host:65536/x", 0 }, // past 16 bits: refused, not wrapped
        { "http://host:4294967377/", 0 },
        { "http://host:0/", 0 },
        { "http://host:/x", 0 },
        { "http://host:80x/", 0 },
        { "http:///path", 0 },
        { "ftp://host/", 0 },
        { "host/ac", 0 },
        { tooLong.c_str(), 0 },
    };
    for (const Case &c : cases) {
        HlxHttpRequest *r = new HlxHttpRequest;
        HlxHttpParams p = Params(c.url);
        // The return value is a failure flag, 0 for success. The status already reads as running
        // after a good preparation, before any start.
        const u32 failed = HLXi_HttpPrepare(r, &p);
        EXPECT_EQ(failed, c.ok ? 0u : 1u) << c.url;
        EXPECT_EQ(HLXi_HttpGetStatus(r), c.ok ? HLX_HTTP_RUNNING : HLX_HTTP_PREPARE_FAILED) << c.url;
        if (c.ok) {
            EXPECT_EQ(r->prepared, HLX_HTTP_PREPARED);
            EXPECT_STREQ(r->host, c.host) << c.url;
            EXPECT_EQ(r->port, c.port) << c.url;
            EXPECT_EQ(r->secure, c.secure) << c.url;
            EXPECT_STREQ(r->path, c.path) << c.url;
        } else {
            HLXi_HttpAbort(r);
            EXPECT_EQ(r->abortFlag, 0u) << "an unprepared request takes no abort";
        }
        // Cleaning up follows failed preparations too; the block count behind the loop shows that
        // neither way keeps memory.
        HLXi_HttpCleanup(r);
        delete r;
    }
    EXPECT_EQ(gBlocks.load(), 0);
    std::string exact = "http://h/" + std::string(246, 'p');
    HlxHttpRequest *r = new HlxHttpRequest;
    HlxHttpParams p = Params(exact.c_str());
    EXPECT_EQ(HLXi_HttpPrepare(r, &p), 0u) << "255 characters still fit";
    HLXi_HttpCleanup(r);
    delete r;
}

TEST(HlxAuthHttp, BuildsRequestTextsWithFieldsHeadersAndLength)
{
    // Copied by its length into a string, so the text can still be compared after the request's
    // buffer has changed.
    auto text = [](HlxHttpRequest *r) {
        u32 n = 0;
        const char *t = HLXi_HttpRequestText(r, &n);
        return std::string(t, n);
    };
    HlxHttpRequest *r = new HlxHttpRequest;
    HlxHttpParams get = Params("http://127.0.0.1", HLX_HTTP_GET);
    ASSERT_EQ(HLXi_HttpPrepare(r, &get), 0u);
    EXPECT_EQ(text(r), "GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    // Finishing adds the closing header and, for a POST, the length, which is settled only once
    // the body is complete.
    ASSERT_EQ(HLXi_HttpFinishRequest(r), 0u);
    EXPECT_EQ(text(r), "GET / HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n") << "no body, no length";
    HLXi_HttpCleanup(r);

    HlxHttpParams post = Params("https://service.test:8443/ac");
    ASSERT_EQ(HLXi_HttpPrepare(r, &post), 0u);
    // Fields go into the body in the order of the calls, with '&' before all but the first. Values
    // are encoded, labels are not, and an empty value still leaves its "gsbrcd=".
    ASSERT_EQ(HLXi_HttpAddField(r, "action", "login", 5), 0u);
    ASSERT_EQ(HLXi_HttpAddField(r, "gsbrcd", "", 0), 0u);
    ASSERT_EQ(HLXi_HttpAddField(r, "x", "ab", 2), 0u);
    // A header added after the fields still lands in the head, above the body already begun.
    ASSERT_EQ(HLXi_HttpAddHeader(r, "User-Agent", "Test/1.0"), 0u);
    ASSERT_EQ(HLXi_HttpFinishRequest(r), 0u);
    const std::string body = "action=" + Encoded("login") + "&gsbrcd=&x=YWI*";
    EXPECT_EQ(text(r),
        "POST /ac HTTP/1.0\r\nContent-type: application/x-www-form-urlencoded\r\nHost: service.test\r\n"
        "User-Agent: Test/1.0\r\nConnection: close\r\nContent-Length: "
            + std::to_string(body.size()) + "\r\n\r\n" + body);
    HLXi_HttpCleanup(r);

    // The buffer grows past its first room for a long value and a body.
    ASSERT_EQ(HLXi_HttpPrepare(r, &post), 0u);
    // 3000 bytes encode to 3000 / 3 * 4 = 4000 characters. With "big=" (4) and "&tail=1" (7) the
    // body is 4011 long, which the length header must say.
    const std::string big(3000, 'q');
    ASSERT_EQ(HLXi_HttpAddField(r, "big", big.data(), 3000), 0u);
    // Appended text goes in as it stands, neither encoded nor given an '&', and counts into the
    // length.
    ASSERT_EQ(HLXi_HttpAppendBody(r, "&tail=1"), 0u);
    ASSERT_EQ(HLXi_HttpFinishRequest(r), 0u);
    const std::string t = text(r);
    EXPECT_NE(t.find("Content-Length: " + std::to_string(4 + 4000 + 7) + "\r\n\r\nbig="), std::string::npos);
    EXPECT_EQ(t.substr(t.size() - 7), "&tail=1");
    HLXi_HttpCleanup(r);
    EXPECT_EQ(gBlocks.load(), 0);
    EXPECT_EQ(gBadTags.load(), 0);

    // Every allocation of the preparation failing in turn: status 1, and
    // cleaning up gives everything back.
    for (s32 n = 0; n < 4; ++n) {
        gFailAfter = n;
        EXPECT_EQ(HLXi_HttpPrepare(r, &post), 1u) << n;
        EXPECT_EQ(HLXi_HttpGetStatus(r), HLX_HTTP_PREPARE_FAILED);
        HLXi_HttpCleanup(r);
        EXPECT_EQ(gBlocks.load(), 0) << n;
    }
    gFailAfter = 0;
    HlxHttpParams ok = post;
    gFailAfter = -1;
    ASSERT_EQ(HLXi_HttpPrepare(r, &ok), 0u);
    // Set after the preparation, so that the allocation that fails is the one for growing the
    // buffer.
    gFailAfter = 0;
    EXPECT_EQ(HLXi_HttpAddField(r, "big", big.data(), 3000), 1u) << "a failed growth";
    gFailAfter = -1;
    HLXi_HttpCleanup(r);
    EXPECT_EQ(gBlocks.load(), 0);
    delete r;
}

// Replies made of the parser's own separators in random order, written
// straight into the reply buffer: every parse stays inside the reply and
// gives its blocks back.
TEST(HlxAuthHttp, ParsesRepliesOfSeparatorsInAnyOrder)
{
    // Whole separators and halves of them ("\r", "\n") are mixed, so pieces can join into a blank
    // line or break one up.
    static const char *const kPieces[] = { "\r\n", "\r\n\r\n", ": ", "=", "&", "HTTP/1.0 200 OK", " ", "a",
        "Content-Length: ", "\r", "\n", "*", "returncd", "MDAx" };
    HlxHttpRequest *r = new HlxHttpRequest;
    HlxHttpParams p = Params("http://127.0.0.1/ac", HLX_HTTP_POST, 64);
    // A fixed seed gives the same 3000 replies on each run, so a failing round can be repeated.
    u32 seed = 12345;
    for (int round = 0; round < 3000; ++round) {
        ASSERT_EQ(HLXi_HttpPrepare(r, &p), 0u);
        std::string reply;
        while (reply.size() < 63) {
            // The upper bits pick the piece, since the low bits of such a generator repeat after
            // short periods. The unsigned product is meant to wrap.
            seed = seed * 1103515245 + 12345;
            reply += kPieces[(seed >> 16) % (sizeof kPieces / sizeof kPieces[0])];
        }
        // The last piece may run past 63 and is cut, so a reply can also end inside a separator.
        // The 64th byte is for the terminator.
        reply.resize(63);
        // Nothing is started here: the parser works from the buffer and its length, so both are
        // set by hand.
        std::memcpy(r->reply.start, reply.data(), reply.size());
        r->reply.start[reply.size()] = '\0';
        r->reply.length = static_cast<u32>(reply.size());
        const u32 parsed = HLXi_HttpParseResult(r, 0);
        EXPECT_LE(r->entryCount, HLX_HTTP_RESULT_ENTRIES);
        if (parsed == 1) {
            EXPECT_NE(HLXi_HttpGetResult(r, "httpresult"), nullptr) << reply;
        }
        char value[8];
        // The return value is left aside, as the value may be absent, of an odd length or too long
        // for 8 bytes. The call is there for what it reads and writes.
        HLXi_HttpGetDecodedResult(r, "returncd", value, sizeof value);
        EXPECT_EQ(std::string(r->reply.start, r->reply.length), reply) << "the parse leaves the reply as it was";
        HLXi_HttpCleanup(r);
    }
    EXPECT_EQ(gBlocks.load(), 0);
    EXPECT_EQ(gBadTags.load(), 0);
    delete r;
}

std::string Url(u16 port, const char *path = "ac")
{
    return "http://127.0.0.1:" + std::to_string(port) + "/" + path;
}

// One request to the scripted peer: status, and the parse when asked.
struct Outcome {
    s32 status = -1;
    // 9 is neither of the parser's results 0 and 1, so a run that failed to prepare can be told
    // from a failed parse.
    u32 parsed = 9;
    std::string reply;
};

// Takes a request from preparation to parse and leaves it prepared, so the caller can look up
// entries in it. The caller must clean up before the next run with the same object; the returned
// reply is a copy and outlives that.
Outcome RunRequest(HlxHttpRequest *r, const std::string &url, u32 replySize = 4096, s32 timeoutMs = 0)
{
    Outcome o;
    HlxHttpParams p = Params(url.c_str(), HLX_HTTP_POST, replySize, timeoutMs);
    if (HLXi_HttpPrepare(r, &p) != 0) {
        o.status = HLXi_HttpGetStatus(r);
        return o;
    }
    HLXi_HttpAddField(r, "action", "login", 5);
    HLXi_HttpFinishRequest(r);
    HLXi_HttpStart(r, 0);
    o.status = Finish(r);
    u32 n = 0;
    const char *text = HLXi_HttpReplyText(r, &n);
    o.reply.assign(text, n);
    // Parsed whatever the status was, so requests that failed go through the parser too.
    o.parsed = HLXi_HttpParseResult(r, 0);
    return o;
}

TEST(HlxAuthHttp, ParsesRepliesAndSurvivesHostileOnes)
{
    ExpectClean(test::ForkRun([] {
        CHECK(StartStack() == 0);
        ScriptedPeer peer(kPeer);
        CHECK(peer.Ok());
        HlxHttpRequest *r = new HlxHttpRequest;

        peer.Push("HTTP/1.0 200 OK\r\nServer: scripted\r\nX-Note: a: b\r\n\r\nreturncd=MDAx&token=");
        Outcome o = RunRequest(r, Url(kPeer));
        CHECK(o.status == HLX_HTTP_COMPLETE && o.parsed == 1);
        // The status line as "httpresult", two headers and two body fields.
        CHECK(r->entryCount == 5);
        CHECK(Value(HLXi_HttpGetResult(r, "httpresult")) == "200");
        CHECK(Value(HLXi_HttpGetResult(r, "Server")) == "scripted");
        // A header splits at its first ": ", so a later one stays in the value.
        CHECK(Value(HLXi_HttpGetResult(r, "X-Note")) == "a: b");
        CHECK(Value(HLXi_HttpGetResult(r, "token")).empty());
        char code[4];
        // Room for 4 takes the three decoded characters and the terminator.
        CHECK(HLXi_HttpGetDecodedResult(r, "returncd", code, sizeof code) == 3);
        CHECK(std::string(code) == "001");
        CHECK(HLXi_HttpGetDecodedResult(r, "returncd", nullptr, 0) == 3);
        // Exactly as long as the buffer leaves no room for the terminator.
        CHECK(HLXi_HttpGetDecodedResult(r, "returncd", code, 3) == -1);
        CHECK(HLXi_HttpGetDecodedResult(r, "token", code, sizeof code) == 0 && code[0] == '\0');
        // An absent label gives 0 just like an empty value. The raw lookup tells them apart: it is
        // null for the absent one.
        CHECK(HLXi_HttpGetDecodedResult(r, "missing", code, sizeof code) == 0);
        CHECK(HLXi_HttpGetResult(r, "missing") == nullptr);
        auto seen = peer.Requests();
        CHECK(seen.size() == 1);
        CHECK(seen[0].head.rfind("POST /ac HTTP/1.0\r\n", 0) == 0);
        CHECK(seen[0].head.find("Host: 127.0.0.1\r\n") != std::string::npos);
        CHECK(seen[0].body == "action=" + Encoded("login"));
        // Parsing again leaves the reply as it was and keeps no stale entries.
        CHECK(HLXi_HttpParseResult(r, 1) == 1 && r->entryCount == 5);
        HLXi_HttpCleanup(r);

        // entries is the exact count for replies that parse and an upper bound for those that do
        // not.
        struct Hostile {
            const char *what;
            std::string reply;
            u32 parsed;
            u32 entries;
        };
        // The status line takes an entry as well, so 40 fields would need 41 where 32 is the most,
        // and the parse reports failure.
        std::string forty = "HTTP/1.0 200 OK\r\n\r\n";
        for (int i = 0; i < 40; ++i) {
            forty += (i ? "&f" : "f") + std::to_string(i) + "=v";
        }
        // "=&&a==b&=&c" reads as "" = "", "&a" = "=b" and "" = "", while the last "c" has no '='
        // and is left out; with the status line that makes 4. A header line without ": " ends the
        // headers, so "Later" gives no entry. The binary reply is 19 + 8 = 27 bytes, spelled out
        // because the string would otherwise end at its first zero.
        const Hostile hostile[] = {
            { "no blank line", "HTTP/1.0 200 OK\r\nServer: x\r\nreturncd=MDAx", 0, 0 },
            { "nothing at all", "", 0, 0 },
            { "40 fields", forty, 0, 32 },
            { "odd '=' and '&'", "HTTP/1.0 200 OK\r\n\r\n=&&a==b&=&c", 1, 4 },
            { "a short status line", "HTTP\r\n\r\nx=1", 1, 2 },
            { "a header line without ': '", "HTTP/1.0 503 X\r\nBroken\r\nLater: y\r\n\r\nx=1", 1, 2 },
            { "binary zeros", std::string("HTTP/1.0 200 OK\r\n\r\na=\0\0&b=1", 27), 1, 3 },
        };
        for (const Hostile &h : hostile) {
            peer.Push(h.reply);
            o = RunRequest(r, Url(kPeer));
            std::printf("%s: status %d parsed %u entries %u\n", h.what, o.status, o.parsed, r->entryCount);
            CHECK(o.status == HLX_HTTP_COMPLETE);
            CHECK(o.parsed == h.parsed);
            CHECK(h.parsed == 0 ? r->entryCount <= h.entries : r->entryCount == h.entries);
            HLXi_HttpCleanup(r);
            CHECK(gBlocks.load() == 0);
        }
        peer.Push("HTTP/1.0 200 OK\r\n\r\n=&&a==b&=&c");
        o = RunRequest(r, Url(kPeer));
        // A label runs to the next '=', a value to the next '&'.
        CHECK(HLXi_HttpGetResult(r, "&a") != nullptr && Value(HLXi_HttpGetResult(r, "&a")) == "=b");
        CHECK(HLXi_HttpGetResult(r, "") != nullptr && *HLXi_HttpGetResult(r, "") == '\0');
        CHECK(HLXi_HttpGetResult(r, "c") == nullptr);
        HLXi_HttpCleanup(r);

        // A MiB into 4,096 bytes: cut one byte short, still complete.
        peer.Push("HTTP/1.0 200 OK\r\nContent-Length: 1048576\r\n\r\nreturncd=MDAx&pad=" + std::string(1 << 20, 'p'));
        o = RunRequest(r, Url(kPeer));
        CHECK(o.status == HLX_HTTP_COMPLETE && o.reply.size() == 4095 && o.parsed == 1);
        // The return code stands ahead of the padding, within the 4095 bytes kept. The status
        // gives no sign of the cut.
        CHECK(Value(HLXi_HttpGetResult(r, "returncd")) == "MDAx");
        HLXi_HttpCleanup(r);

        // Content-Length ends the reply before the peer closes.
        peer.Push(Script { "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\na=1", true, 3000 });
        const u64 before = OS_TicksToMilliseconds(OS_GetTick());
        o = RunRequest(r, Url(kPeer));
        CHECK(o.status == HLX_HTTP_COMPLETE);
        // The peer holds the connection for 3000 ms, so an end before 2000 cannot come from its
        // closing.
        CHECK(OS_TicksToMilliseconds(OS_GetTick()) - before < 2000);
        HLXi_HttpCleanup(r);

        // The peer vanishing mid-reply: what came is the reply.
        peer.Push("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nreturncd=MD");
        o = RunRequest(r, Url(kPeer));
        CHECK(o.status == HLX_HTTP_COMPLETE && o.parsed == 1);
        // Only 11 of the 100 promised bytes came, yet status and parse look good. The loss shows
        // in the decoding, as two characters are no full group of four.
        CHECK(HLXi_HttpGetDecodedResult(r, "returncd", code, sizeof code) == -1);
        HLXi_HttpCleanup(r);
        CHECK(gBlocks.load() == 0 && gBadTags.load() == 0);
        delete r;
        return 0;
    }, 60));
}

TEST(HlxAuthHttp, EndsWithTheStatusOfEachFailure)
{
    ExpectClean(test::ForkRun([] {
        CHECK(StartStack() == 0);
        ScriptedPeer peer(kPeer);
        CHECK(peer.Ok());
        HlxHttpRequest *r = new HlxHttpRequest;

        // Nothing listens: the connect fails.
        Outcome o = RunRequest(r, Url(kNobody));
        CHECK(o.status == HLX_HTTP_CONNECT_FAILED);
        HLXi_HttpCleanup(r);

        // A silent peer past the timeout.
        peer.Push(Script { "", true, 3000 });
        // The 300 ms run out long before the peer's 3000. A timeout reads as the same status as an
        // abort by the caller.
        o = RunRequest(r, Url(kPeer), 4096, 300);
        CHECK(o.status == HLX_HTTP_ABORTED);
        HLXi_HttpCleanup(r);

        // An abort that lands before the connect has finished is read at the
        // first check behind the send.
        peer.Push(Script { "", true, 3000 });
        const std::string url = Url(kPeer);
        HlxHttpParams p = Params(url.c_str());
        CHECK(HLXi_HttpPrepare(r, &p) == 0);
        CHECK(HLXi_HttpFinishRequest(r) == 0);
        const u64 before = OS_TicksToMilliseconds(OS_GetTick());
        HLXi_HttpStart(r, 0);
        CHECK(HLXi_HttpAbort(r) == 0);
        CHECK(Finish(r) == HLX_HTTP_ABORTED);
        // 1500 ms lies well under the peer's 3000 ms of silence, so it was the abort that ended
        // the request.
        CHECK(OS_TicksToMilliseconds(OS_GetTick()) - before < 1500);
        CHECK(HLXi_HttpIsRunning(r) == 0);
        HLXi_HttpCleanup(r);

        // An abort while receiving.
        peer.Push(Script { "HTTP/1.0 200 OK\r\n\r\nreturncd=", true, 3000 });
        CHECK(HLXi_HttpPrepare(r, &p) == 0);
        CHECK(HLXi_HttpFinishRequest(r) == 0);
        HLXi_HttpStart(r, 0);
        // bodyReceived is no longer negative once the body is being received, so waiting for it
        // keeps the abort from landing in the connect. The request changes it while this thread
        // looks, hence the atomic read.
        CHECK(test::WaitUntil([&] { return std::atomic_ref<s32>(r->bodyReceived).load() >= 0; }));
        HLXi_HttpAbort(r);
        CHECK(Finish(r) == HLX_HTTP_ABORTED);
        HLXi_HttpCleanup(r);
        CHECK(gBlocks.load() == 0);
        delete r;
        return 0;
    }, 60));
}

// The front takes SSL on kSecure and passes the plain text on to kPeer, so the scripted peer can
// answer a secure request without any SSL of its own. The files are written for "service.test",
// and the --dns entry leads that name to this machine.
TEST(HlxAuthHttp, GoesOverSslToTheNamedHostAndPort)
{
    test::TempDir dir;
    ssltest::ServiceFiles files = ssltest::WriteServiceFiles("service.test");
    test::OnlineService service({ "--https", std::to_string(kSecure) + "=" + std::to_string(kPeer),
        "--https-chain", files.chain, "--https-key", files.key, "--dns", "service.test=127.0.0.1" });
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([&files] {
        CHECK(StartStack() == 0);
        // Set in the child and ahead of the first secure request, which needs the anchors to
        // accept the front's chain.
        std::strcpy(SIM_GetOptions()->onlineAnchors, files.anchors.c_str());
        ScriptedPeer peer(kPeer);
        CHECK(peer.Ok());
        HlxHttpRequest *r = new HlxHttpRequest;
        const std::string secure = "https://service.test:" + std::to_string(kSecure) + "/ac";
        peer.Push("HTTP/1.0 200 OK\r\nContent-Length: 13\r\n\r\nreturncd=MDAx");
        Outcome o = RunRequest(r, secure);
        CHECK(o.status == HLX_HTTP_COMPLETE && o.parsed == 1);
        CHECK(Value(HLXi_HttpGetResult(r, "returncd")) == "MDAx");
        auto seen = peer.Requests();
        CHECK(seen.size() == 1 && seen[0].head.find("Host: service.test\r\n") != std::string::npos);
        HLXi_HttpCleanup(r);

        // A name the service's name server does not know.
        o = RunRequest(r, "https://unknown.test:" + std::to_string(kSecure) + "/ac");
        CHECK(o.status == HLX_HTTP_NOT_RESOLVED);
        HLXi_HttpCleanup(r);

        // A peer that takes the connection and drops it during the handshake.
        peer.Push(Script { "", false, 0, true });
        // This URL names the peer's own port and so goes past the front. A handshake that breaks
        // off reads as a failed connect.
        o = RunRequest(r, "https://127.0.0.1:" + std::to_string(kPeer) + "/ac");
        CHECK(o.status == HLX_HTTP_CONNECT_FAILED);
        HLXi_HttpCleanup(r);
        CHECK(gBlocks.load() == 0);
        delete r;
        return 0;
    }, 90));
}

} // namespace
