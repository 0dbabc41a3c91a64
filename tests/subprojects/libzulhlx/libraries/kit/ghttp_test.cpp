// The kit's HTTP client over real sockets against tools/online-service's
// web service on 127.0.0.1:43550. Each case runs in a forked child: the
// socket library and the stack are one per process.
#include "kit/ghttp.h"
#include "soc/cps_ssl.h"

#include "support/fork_run.h"
#include "support/online_service.h"
#include "support/online_stack.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Scripted requests run through the client inside a forked child, and what its callbacks record is
// compared with the expected outcome. A test usually starts the local service in the parent; the
// child then calls StartKit, issues requests with an Outcome or Progress as their param, and pumps
// ghttpThink until that record shows an end. The record lives on the child's stack, so it has to
// outlive the pumping. CHECK returns 1 from the enclosing function, which becomes the child's exit
// code, and ExpectClean reads that code together with the captured output. The counter sLiveBlocks
// runs through a whole child and shows whether the kit's blocks came back.
#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace {

constexpr u16 kWeb = 43550;
// The service in these tests is started on kWeb only, so a connect to this port is expected to
// fail.
constexpr u16 kNobody = 43551;

std::string Url(const char *path, u16 port = kWeb)
{
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// Repeats a to z, so byte i depends on i alone: Pattern(28) ends in "ab". A shorter pattern is
// therefore a prefix of a longer one, which lets OnProgress check a partial body against
// Pattern(length).
std::string Pattern(size_t n)
{
    std::string out(n, '\0');
    for (size_t i = 0; i < n; i++) {
        out[i] = static_cast<char>('a' + i % 26);
    }
    return out;
}

// What a completion callback saw.
struct Outcome {
    bool done = false;
    // Counted apart from done, so that a second completion for the same request shows.
    s32 calls = 0;
    GHTTPResult result = GHTTP_SUCCESS;
    // Copied inside the callback, because the kit takes its buffer back once the callback answers
    // 1.
    std::string body;
    bool terminated = false; // a 0 byte after a kit buffer's reply
    s32 keep = 0;            // the callback answers 1 - keep
    bool own = false;        // the reply goes to the caller's buffer
    // With keep set this stays usable until ghttpFreeBuffer; otherwise it is only good for a
    // comparison with null.
    char *buffer = nullptr;
};

// The return value settles who owns the reply: 1 leaves the buffer to the kit, 0 hands it to the
// test, which then has to release it with ghttpFreeBuffer.
s32 Completed(GHTTPRequest, GHTTPResult result, char *buffer, u32 length, void *param)
{
    auto *o = static_cast<Outcome *>(param);
    o->done = true;
    o->calls++;
    o->result = result;
    o->buffer = buffer;
    if (buffer != nullptr) {
        o->body.assign(buffer, length);
        // This reads one byte past length, which exists only in a kit buffer. A caller's buffer of
        // 100 filled with 100 bytes has no such byte, so own is tested first.
        o->terminated = !o->own && buffer[length] == '\0';
    }
    return o->keep != 0 ? 0 : 1;
}

// Callbacks come out of ghttpThink, so each poll steps the kit once and then looks at done. A
// request that never completes gives false after ms milliseconds instead of hanging the child.
bool Drive(const Outcome &o, int ms = 10000)
{
    return test::WaitUntil([&] {
        ghttpThink();
        return o.done;
    }, ms);
}

// Counted kit blocks: every one the kit takes, it gives back.
s32 sLiveBlocks;

void *CountedAlloc(u32 size)
{
    sLiveBlocks++;
    return std::malloc(size);
}

void CountedFree(void *block)
{
    sLiveBlocks--;
    std::free(block);
}

// Called in the child before any request. The hooks go in ahead of ghttpStartup, so that a block
// taken during start-up is counted as well. The result is 0, or 1 from a failed CHECK, which
// callers return as the child's exit code.
int StartKit()
{
    CHECK(test::StartOnlineStack());
    ghttpSetMemoryHooks(CountedAlloc, CountedFree);
    ghttpStartup();
    return 0;
}

// A child killed by a signal fails the first check, and one that returned early from a CHECK fails
// the second. Both print the child's output, since that is where the failed condition is named.
void ExpectClean(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

std::vector<std::string> Service()
{
    return { "--http", std::to_string(kWeb) };
}

// All cases run one after another on a single kit start, so anything a failed reply left behind
// would also disturb the cases that follow it.
TEST(GhttpClient, RepliesEndAsTheirFramingSays)
{
    test::OnlineService service(Service());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = StartKit()) {
            return failed;
        }
        struct Case {
            const char *url;
            u32 ownSize; // 0: a kit buffer
            GHTTPResult result;
            // Compared for failures too, where it has to be empty: Completed copies only when a
            // buffer is delivered.
            std::string body;
        };
        const std::string hello = "hello from the service";
        // The same reply can end differently by buffer: /huge-length is GHTTP_REPLY_TOO_LARGE for
        // a kit buffer but GHTTP_BUFFER_OVERFLOW for one of 4096. The limits are exact: the 60000
        // bytes of /chunked-big fit a caller's buffer of 60000, with no room asked for a closing
        // 0, and overflow one of 59999.
        const Case cases[] = {
            { "/hello", 0, GHTTP_SUCCESS, hello },
            { "/size/100000", 0, GHTTP_SUCCESS, Pattern(100000) },
            { "/size/0", 0, GHTTP_SUCCESS, "" },
            { "/size/100", 100, GHTTP_SUCCESS, Pattern(100) },
            { "/size/101", 100, GHTTP_BUFFER_OVERFLOW, "" },
            { "/size/2000000", 0, GHTTP_REPLY_TOO_LARGE, "" },
            { "/no-length", 0, GHTTP_SUCCESS, Pattern(3000) },
            { "/no-length", 1000, GHTTP_BUFFER_OVERFLOW, "" },
            { "/chunked", 0, GHTTP_SUCCESS, "first-second-one" },
            { "/chunked", 10, GHTTP_BUFFER_OVERFLOW, "" },
            { "/chunked-big", 0, GHTTP_SUCCESS, Pattern(60000) },
            { "/chunked-big", 60000, GHTTP_SUCCESS, Pattern(60000) },
            { "/chunked-big", 59999, GHTTP_BUFFER_OVERFLOW, "" },
            { "/chunked-short", 0, GHTTP_FILE_INCOMPLETE, "" },
            { "/chunked-bad-size", 0, GHTTP_BAD_RESPONSE, "" },
            { "/chunked-huge-size", 0, GHTTP_BAD_RESPONSE, "" },
            { "/chunked-no-end", 0, GHTTP_BAD_RESPONSE, "" },
            { "/slow", 0, GHTTP_SUCCESS, Pattern(2000) },
            { "/short", 0, GHTTP_FILE_INCOMPLETE, "" },
            { "/short", 100, GHTTP_FILE_INCOMPLETE, "" },
            { "/reset", 0, GHTTP_FILE_INCOMPLETE, "" },
            { "/huge-length", 0, GHTTP_REPLY_TOO_LARGE, "" },
            { "/huge-length", 4096, GHTTP_BUFFER_OVERFLOW, "" },
            { "/bad-length", 0, GHTTP_BAD_RESPONSE, "" },
            { "/headers-cut", 0, GHTTP_BAD_RESPONSE, "" },
            { "/headers-endless", 0, GHTTP_REPLY_TOO_LARGE, "" },
            { "/not-http", 0, GHTTP_BAD_RESPONSE, "" },
            { "/bad-status", 0, GHTTP_BAD_RESPONSE, "" },
            { "/redirect", 0, GHTTP_SUCCESS, hello },
            { "/redirect-loop", 0, GHTTP_BAD_REDIRECT, "" },
            { "/error", 0, GHTTP_SERVER_ERROR, "" },
            { "/forbidden", 0, GHTTP_UNAUTHORIZED, "" },
            { "/missing", 0, GHTTP_FILE_NOT_FOUND, "" },
        };
        for (const Case &c : cases) {
            // Fresh for each case, so that calls == 1 counts this request alone.
            Outcome o;
            o.own = c.ownSize != 0;
            // Exactly the caller's size: a write past it stops the run.
            char *own = c.ownSize != 0 ? static_cast<char *>(std::malloc(c.ownSize)) : nullptr;
            std::string url = Url(c.url);
            GHTTPRequest id = ghttpGetExA(url.c_str(), nullptr, own, c.ownSize, nullptr, 0, 0, nullptr, Completed, &o);
            // A negative id is a refusal for which no callback is due, so Drive is skipped instead
            // of waiting out its limit.
            bool finished = id >= 0 && Drive(o);
            // A case passes with exactly one completion, the expected result and the expected
            // bytes. A successful kit buffer must also end in a 0 byte, a buffer must be delivered
            // on success and on nothing else, and the id must already be forgotten.
            bool fine = finished && o.calls == 1 && o.result == c.result && o.body == c.body
                && (c.result != GHTTP_SUCCESS || own != nullptr || o.terminated)
                && (c.result == GHTTP_SUCCESS) == (o.buffer != nullptr) && ghttpGetState(id) == GHTTP_STATE_NONE;
            // The block has to outlive the request, which may write to it until completion. The
            // comparison above used the copy in body, and o.buffer is not read again.
            std::free(own);
            if (!fine) {
                std::printf("%s (own %u): id %d, result %d, %zu bytes\n", c.url, c.ownSize, id, o.result,
                    o.body.size());
                return 1;
            }
        }
        // Checked ahead of ghttpCleanup, so it shows that finished requests returned their blocks
        // themselves and did not leave them to the clean-up.
        CHECK(sLiveBlocks == 0);
        ghttpCleanup();
        return 0;
    }, 120));
}

TEST(GhttpClient, ConnectionsThatCannotBeMadeFail)
{
    test::OnlineService service(Service());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = StartKit()) {
            return failed;
        }
        // https to a plain web service: it waits for a request's end and
        // never answers the hello, so the handshake's silence limit fails it.
        CPS_SetSslHandshakeSilence(300);
        // The result tells which stage failed: without a listener an https request is
        // GHTTP_CONNECT_FAILED just like an http one, and GHTTP_SECURE_FAILED needs a connection
        // that was made first.
        const struct {
            std::string url;
            GHTTPResult result;
        } cases[] = {
            { Url("/hello", kNobody), GHTTP_CONNECT_FAILED },
            { "https://127.0.0.1:" + std::to_string(kWeb) + "/hello", GHTTP_SECURE_FAILED },
            { "https://127.0.0.1:" + std::to_string(kNobody) + "/hello", GHTTP_CONNECT_FAILED },
        };
        for (const auto &c : cases) {
            Outcome o;
            CHECK(ghttpGetA(c.url.c_str(), 0, Completed, &o) >= 0);
            CHECK(Drive(o));
            CHECK(o.result == c.result);
            CHECK(o.buffer == nullptr);
        }
        // A peer that never answers runs into the kit's timeout.
        ghttpSetTimeout(300);
        Outcome o;
        CHECK(ghttpGetA(Url("/silent").c_str(), 0, Completed, &o) >= 0);
        // Drive waits up to 10000 ms, so the kit's own limit has to end the request well before
        // that.
        CHECK(Drive(o));
        CHECK(o.result == GHTTP_TIMED_OUT);
        CHECK(sLiveBlocks == 0);
        ghttpCleanup();
        return 0;
    }));
}

// Needs neither the service nor StartKit, because the results are what the start calls return
// directly. ghttpThink is not called here, so accepted requests simply stay open. The counting
// hooks are not installed either, hence no check of sLiveBlocks.
TEST(GhttpClient, RefusesRequestsItCannotStart)
{
    ExpectClean(test::ForkRun([] {
        Outcome o;
        std::string hello = Url("/hello");
        CHECK(ghttpGetA(hello.c_str(), 0, Completed, &o) == GHTTP_NOT_STARTED);
        ghttpStartup();
        GHTTPPost sent = ghttpNewPost();
        CHECK(ghttpPostAddStringA(sent, "a", "b") == 1);
        // This accepted request stays open for the rest of the run. It holds one request slot and
        // keeps sent in use, and the cases and the slot count below depend on both.
        CHECK(ghttpPostExA(hello.c_str(), nullptr, sent, 0, 0, nullptr, Completed, &o) >= 0);
        // Never handed to a request, so it remains the test's own and is freed by hand below.
        GHTTPPost unsent = ghttpNewPost();
        // Gives the zero-size case a real address, so that the size alone is the reason for the
        // refusal.
        char byte = 0;
        struct Case {
            const char *what;
            s32 result;
            s32 expected;
        };
        // The calls happen while the array is being initialised, from top to bottom; the loop
        // afterwards only compares. Port 70000 is refused because a port ends at 65535.
        const Case cases[] = {
            { "no scheme", ghttpGetA("127.0.0.1/hello", 0, Completed, &o), GHTTP_INVALID_URL },
            { "other scheme", ghttpGetA("ftp://127.0.0.1/x", 0, Completed, &o), GHTTP_UNSUPPORTED_SCHEME },
            { "no host", ghttpGetA("http:///x", 0, Completed, &o), GHTTP_INVALID_URL },
            { "bad host", ghttpGetA("http://a b/x", 0, Completed, &o), GHTTP_INVALID_URL },
            { "space in path", ghttpGetA("http://127.0.0.1/a b", 0, Completed, &o), GHTTP_INVALID_URL },
            { "port too big", ghttpGetA("http://127.0.0.1:70000/", 0, Completed, &o), GHTTP_INVALID_URL },
            { "port empty", ghttpGetA("http://127.0.0.1:/", 0, Completed, &o), GHTTP_INVALID_URL },
            { "null url", ghttpGetA(nullptr, 0, Completed, &o), GHTTP_INVALID_ARGUMENT },
            { "blocking", ghttpGetA(hello.c_str(), 1, Completed, &o), GHTTP_INVALID_ARGUMENT },
            { "own buffer of 0", ghttpGetExA(hello.c_str(), nullptr, &byte, 0, nullptr, 0, 0, nullptr, Completed, &o),
                GHTTP_INVALID_ARGUMENT },
            { "post without post", ghttpPostExA(hello.c_str(), nullptr, nullptr, 0, 0, nullptr, Completed, &o),
                GHTTP_INVALID_ARGUMENT },
            { "post sent twice", ghttpPostExA(hello.c_str(), nullptr, sent, 0, 0, nullptr, Completed, &o),
                GHTTP_POST_IN_USE },
            { "field on a sent post", ghttpPostAddStringA(sent, "c", "d"), 0 },
            { "field name with a quote", ghttpPostAddStringA(unsent, "a\"b", "d"), 0 },
            { "file name with a line break", ghttpPostAddFileFromMemoryA(unsent, "f", "x", 1, "a\r\nb", nullptr), 0 },
        };
        for (const Case &c : cases) {
            if (c.result != c.expected) {
                std::printf("%s: %d, wanted %d\n", c.what, c.result, c.expected);
                return 1;
            }
        }
        std::vector<GHTTPRequest> ids;
        // Starts at 1 because the accepted post already holds a slot: GHTTP_MAX_REQUESTS - 1 more
        // gets fill the table and the next is refused. It also shows that the refused calls above
        // took no slot.
        for (s32 i = 1; i < GHTTP_MAX_REQUESTS; i++) {
            ids.push_back(ghttpGetA(hello.c_str(), 0, Completed, &o));
            CHECK(ids.back() >= 0);
        }
        CHECK(ghttpGetA(hello.c_str(), 0, Completed, &o) == GHTTP_TOO_MANY_REQUESTS);
        ghttpFreePost(unsent);
        ghttpCleanup();
        // The last clean-up cancelled them all, with no callback.
        CHECK(ghttpGetState(ids[0]) == GHTTP_STATE_NONE);
        // Every request here shares this Outcome, so a callback for any one of them, refused or
        // cancelled, would show.
        CHECK(o.calls == 0);
        return 0;
    }));
}

// The service's /form reply echoes the Content-Type line, a blank line and the raw body. That
// allows a byte-for-byte comparison even though the boundary is the kit's choice and is only
// learnt from the reply.
TEST(GhttpClient, PostsFieldsAndFilesAsOneForm)
{
    test::OnlineService service(Service());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = StartKit()) {
            return failed;
        }
        GHTTPPost post = ghttpNewPost();
        // The 0 byte and the line break inside the data would expose any step that handles the
        // file as text. The braces add no terminator, so sizeof gives the 7 bytes.
        const char file[] = { 'b', 'i', 'n', 0, '\r', '\n', 'z' };
        CHECK(ghttpPostAddStringA(post, "player", "Ann Lee") == 1);
        CHECK(ghttpPostAddFileFromMemoryA(post, "save", file, sizeof file, "slot.bin", nullptr) == 1);
        CHECK(ghttpPostAddStringA(post, "empty", "") == 1);
        Outcome o;
        CHECK(ghttpPostExA(Url("/form").c_str(), "X-Note: one", post, 0, 0, nullptr, Completed, &o) >= 0);
        CHECK(Drive(o));
        CHECK(o.result == GHTTP_SUCCESS);
        const std::string prefix = "Content-Type: multipart/form-data; boundary=";
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        CHECK(o.body.rfind(prefix, 0) == 0);
        // The first blank line ends the echoed header; those inside the form come later. The body
        // then starts 4 characters on, behind both line breaks.
        size_t end = o.body.find("\r\n\r\n");
        std::string boundary = o.body.substr(prefix.size(), end - prefix.size());
        // Parts follow in the order they were added, and the last boundary carries two more
        // dashes. The empty field still has its blank line and its closing break. The file is
        // joined by pointer and size, as a plain C string would stop at its 0 byte.
        std::string expected = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"player\"\r\n\r\nAnn Lee\r\n"
            + "--" + boundary
            + "\r\nContent-Disposition: form-data; name=\"save\"; filename=\"slot.bin\"\r\n"
              "Content-Type: application/octet-stream\r\n\r\n"
            + std::string(file, sizeof file) + "\r\n" + "--" + boundary
            + "\r\nContent-Disposition: form-data; name=\"empty\"\r\n\r\n\r\n" + "--" + boundary + "--\r\n";
        CHECK(o.body.substr(end + 4) == expected);
        CHECK(sLiveBlocks == 0); // the request freed its post
        // A post far larger than one send goes out whole.
        GHTTPPost big = ghttpNewPost();
        const std::string data = Pattern(200000);
        CHECK(ghttpPostAddFileFromMemoryA(big, "f", data.data(), static_cast<u32>(data.size()), "f.bin", "x/y") == 1);
        Outcome echoed;
        CHECK(ghttpPostExA(Url("/form").c_str(), nullptr, big, 0, 0, nullptr, Completed, &echoed) >= 0);
        CHECK(Drive(echoed));
        CHECK(echoed.result == GHTTP_SUCCESS);
        // The data must stand unbroken between its part header and the next boundary. The given
        // type x/y replaces the application/octet-stream that a null type produced above.
        CHECK(echoed.body.find("Content-Type: x/y\r\n\r\n" + data + "\r\n--") != std::string::npos);
        CHECK(sLiveBlocks == 0);
        ghttpCleanup();
        return 0;
    }));
}

// OnProgress appends to the three vectors together, so one index is one report.
// CompletedWithProgress appends to states alone, which leaves it one entry longer at the end.
struct Progress {
    std::vector<GHTTPState> states;
    std::vector<u32> received;
    std::vector<s32> totals;
    bool bufferMatches = true;
};

void OnProgress(GHTTPRequest, GHTTPState state, const char *buffer, u32 length, u32 received, s32 total,
    void *param)
{
    auto *p = static_cast<Progress *>(param);
    p->states.push_back(state);
    p->received.push_back(received);
    p->totals.push_back(total);
    // A report with bytes has to show the body from its beginning, not just the newest piece,
    // since it is compared with the start of the pattern. A null buffer is accepted only with
    // length 0.
    if (length != 0 && (buffer == nullptr || std::string(buffer, length) != Pattern(length))) {
        p->bufferMatches = false;
    }
}

// The added GHTTP_STATE_NONE is the end mark the test waits for. A success with the wrong length
// answers 0, which keeps the kit's buffer and so trips the later sLiveBlocks check.
s32 CompletedWithProgress(GHTTPRequest request, GHTTPResult result, char *buffer, u32 length, void *param)
{
    auto *p = static_cast<Progress *>(param);
    p->states.push_back(GHTTP_STATE_NONE);
    return result == GHTTP_SUCCESS && length == 2000 && buffer != nullptr && request >= 0;
}

TEST(GhttpClient, ReportsProgressWithCounts)
{
    test::OnlineService service(Service());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = StartKit()) {
            return failed;
        }
        Progress p;
        CHECK(ghttpGetExA(Url("/slow").c_str(), nullptr, nullptr, 0, nullptr, 0, 0, OnProgress, CompletedWithProgress,
                  &p)
            >= 0);
        CHECK(test::WaitUntil([&] {
            ghttpThink();
            return !p.states.empty() && p.states.back() == GHTTP_STATE_NONE;
        }));
        // The body came in several pieces, counted up to its stated length.
        std::vector<u32> counts;
        // Stops before the end mark, for which received and totals have no entry.
        for (size_t i = 0; i + 1 < p.states.size(); i++) {
            if (p.states[i] == GHTTP_STATE_RECEIVING_FILE) {
                counts.push_back(p.received[i]);
                CHECK(p.totals[i] == 2000);
            }
        }
        // The comparison below proves nothing with a single count, so at least two pieces are
        // required.
        CHECK(counts.size() >= 2);
        for (size_t i = 1; i < counts.size(); i++) {
            CHECK(counts[i] > counts[i - 1]);
        }
        CHECK(counts.back() <= 2000);
        // Relies on the order of the GHTTPState values: the first report may be no later than
        // waiting for the reply.
        CHECK(p.states.front() <= GHTTP_STATE_WAITING);
        CHECK(p.bufferMatches);
        CHECK(sLiveBlocks == 0);
        ghttpCleanup();
        return 0;
    }));
}

// Cancels while ghttpThink is still busy with this very request. The param is a plain bool here,
// so the case depends on a cancelled request making no call to Completed, which expects an
// Outcome.
void CancelSelf(GHTTPRequest request, GHTTPState, const char *, u32, u32, s32, void *param)
{
    ghttpCancelRequest(request);
    *static_cast<bool *>(param) = true;
}

TEST(GhttpClient, CancelAndCountedCleanUpEndRequestsQuietly)
{
    test::OnlineService service(Service());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = StartKit()) {
            return failed;
        }
        Outcome first;
        Outcome second;
        GHTTPRequest a = ghttpGetA(Url("/silent").c_str(), 0, Completed, &first);
        GHTTPRequest b = ghttpGetA(Url("/silent").c_str(), 0, Completed, &second);
        CHECK(a >= 0 && b > a);
        // Steps until the first request is waiting for its reply, so that the cancel meets one
        // under way and not one just queued.
        CHECK(test::WaitUntil([&] {
            ghttpThink();
            return ghttpGetState(a) == GHTTP_STATE_WAITING;
        }));
        ghttpCancelRequest(a);
        CHECK(ghttpGetState(a) == GHTTP_STATE_NONE);
        CHECK(ghttpGetState(b) != GHTTP_STATE_NONE);
        // A second start: the first clean-up keeps the request.
        ghttpStartup();
        // Start-ups are counted: this takes the count from 2 to 1 and must leave b alone, while
        // the clean-up further down reaches 0 and ends it.
        ghttpCleanup();
        CHECK(ghttpGetState(b) != GHTTP_STATE_NONE);
        // A progress callback may cancel its own request.
        bool cancelled = false;
        GHTTPRequest c = ghttpGetExA(Url("/hello").c_str(), nullptr, nullptr, 0, nullptr, 0, 0,
            CancelSelf, Completed, &cancelled);
        CHECK(test::WaitUntil([&] {
            ghttpThink();
            return cancelled;
        }));
        CHECK(ghttpGetState(c) == GHTTP_STATE_NONE);
        ghttpCleanup();
        CHECK(ghttpGetState(b) == GHTTP_STATE_NONE);
        // One more step after the last clean-up gives a leftover callback the chance to appear
        // before the counts are checked.
        ghttpThink();
        CHECK(first.calls == 0 && second.calls == 0);
        CHECK(sLiveBlocks == 0);
        return 0;
    }));
}

TEST(GhttpClient, AKeptReplyBufferIsTheCallers)
{
    test::OnlineService service(Service());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = StartKit()) {
            return failed;
        }
        Outcome o;
        // Makes Completed answer 0, which passes the kit's buffer to the test.
        o.keep = 1;
        CHECK(ghttpGetA(Url("/hello").c_str(), 0, Completed, &o) >= 0);
        CHECK(Drive(o));
        CHECK(o.result == GHTTP_SUCCESS);
        // The one block left is the reply; whatever else the request took has already gone back.
        CHECK(sLiveBlocks == 1);
        // Comparing as a C string depends on the 0 byte the kit puts behind a reply in its own
        // buffer.
        CHECK(std::strcmp(o.buffer, "hello from the service") == 0);
        // Releasing goes through the kit and so reaches CountedFree; a plain free would leave the
        // count at 1.
        ghttpFreeBuffer(o.buffer);
        CHECK(sLiveBlocks == 0);
        ghttpCleanup();
        return 0;
    }));
}

} // namespace
