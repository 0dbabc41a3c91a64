// URL reading, request writing and the queue, against the HTTP peer of
// tools/online-service (its /echo target sends the request back).
#include "nhttp_fixture.h"

using namespace nhttptest;

namespace {

// Arguments shared by the tests that need a server. The name localhost.test resolves to the local
// address, and "/" has a scripted reply of its own, so a body of "root" proves which target was
// asked for. A test adds its own replies through extra.
std::vector<std::string> Service(std::vector<std::string> extra = {})
{
    std::vector<std::string> args { "--http-echo", std::to_string(kHttp), "--dns", "localhost.test=127.0.0.1",
        "--http-keep", "/=HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nroot" };
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// Shared body buffer for requests that are built but never sent; nothing is written to it, so
// sharing it causes no conflict.
char gBody[16];

// The callback receives the response and must free it. The requests using it here are freed
// without being sent, so it serves to satisfy NHTTP_NewRequest.
s32 Ignore(s32, NHTTPResponse *response, void *)
{
    NHTTP_FreeResponse(response);
    return 0;
}

TEST(NhttpRequest, UrlsAreReadOnce)
{
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        // The port, host and target are compared only when error is 0; refused URLs leave them as
        // fillers.
        struct Case {
            const char *url;
            s32 method;
            u64 capacity;
            s32 error; // 0: accepted
            u16 port;
            const char *host;
            const char *target;
        };
        // Port 65536 is refused because it does not fit 16 bits, but a port that is no number
        // falls back to the scheme's default. In the host, "%61" becomes "a", while an escape for
        // a control or non-ASCII byte, or one that is incomplete, refuses the URL. An escape in
        // the path stays as written. Error 4 stands for a bad URL, and error 11 for a bad method
        // or a capacity of 0.
        const Case cases[] = {
            { "HTTP://example.test/a", 0, 16, 0, 80, "example.test", "/a" },
            { "http://", 0, 16, 4, 0, "", "" },
            { "https://", 0, 16, 4, 0, "", "" },
            { "ftp://example.test/", 0, 16, 4, 0, "", "" },
            { "http:/example.test/", 0, 16, 4, 0, "", "" },
            { "http://example.test:8080/a", 0, 16, 0, 8080, "example.test", "/a" },
            { "http://example.test:65536/a", 0, 16, 4, 0, "", "" },
            { "http://example.test:x/a", 0, 16, 0, 80, "example.test", "/a" },
            { "https://example.test/", 0, 16, 0, 443, "example.test", "/" },
            { "http://example.test", 0, 16, 0, 80, "example.test", "" },
            { "http://ex%61mple.test/%41", 0, 16, 0, 80, "example.test", "/%41" },
            { "http://ex%E1mple.test/", 0, 16, 4, 0, "", "" },
            { "http://ex%0Ample.test/", 0, 16, 4, 0, "", "" },
            { "http://ex%6/", 0, 16, 4, 0, "", "" },
            { "http://ex%6", 0, 16, 4, 0, "", "" },
            { "http://a%%%", 0, 16, 4, 0, "", "" },
            { "http://a b/", 0, 16, 4, 0, "", "" },
            { "http://:80/", 0, 16, 4, 0, "", "" },
            { "http://example.test/", 3, 16, 11, 0, "", "" },
            { "http://example.test/", 0, 0, 11, 0, "", "" },
        };
        for (const Case &c : cases) {
            // Reading the URL happens entirely in this call, so the test needs no server and
            // submits nothing.
            NHTTPRequest *r = NHTTP_NewRequest(c.url, c.method, gBody, c.capacity, Ignore, nullptr);
            // A refused URL gives null, so there is nothing to free before the next case.
            if (c.error != 0) {
                if (r != nullptr || NHTTP_LastError() != c.error) {
                    std::printf("%s: accepted or error %d\n", c.url, NHTTP_LastError());
                    return 1;
                }
                continue;
            }
            CHECK(r != nullptr);
            s32 prefix = r->secure ? 8 : 7;
            std::string host(r->url + prefix, r->url + r->hostEnd);
            // The target is read up to the terminating null, so a URL without a path gives an
            // empty string here; the "/" is supplied when the request is written.
            std::string target(r->url + r->pathStart);
            if (r->port != c.port || host != c.host || target != c.target) {
                std::printf("%s: port %u host %s target %s\n", c.url, r->port, host.c_str(), target.c_str());
                return 1;
            }
            // The SSL settings get their own copy of the name, ending at the host, without port or
            // path.
            if (r->secure) {
                CHECK(std::strcmp(r->ssl->hostName, "example.test") == 0);
            }
            // A request that was never submitted still belongs to the caller.
            NHTTP_FreeRequest(r);
        }
        return Stop();
    }));
}

TEST(NhttpRequest, WritesTargetHostFieldsAndBodies)
{
    test::OnlineService service(Service());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        Reply get = Fetch(Url("/echo"), NHTTP_METHOD_GET, 4096, [](NHTTPRequest *r) {
            NHTTP_PutHeader(r, "X-One", "1");
            // Field names match without regard to case: the second call replaces the value but
            // keeps the spelling and position of the first, giving "X-One: 2".
            NHTTP_PutHeader(r, "x-one", "2");
            NHTTP_PutHeader(r, "X-Two", "");
        });
        CHECK(get.code == 0);
        // The echo returns the request as its body. Comparing all of it, not a part, shows that a
        // GET adds no further fields.
        CHECK(get.body == "GET /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nX-One: 2\r\nX-Two: \r\n\r\n");
        // No path: the target is "/".
        Reply root = Fetch(Url(""), NHTTP_METHOD_GET, 16);
        // "/" is the target scripted to answer "root", so the body shows what was sent in place of
        // the empty path.
        CHECK(root.code == 0 && root.body == "root");
        // The host escape is decoded for the name query and the Host line;
        // the path's stays.
        Reply named = Fetch("http://loc%61lhost.test:" + std::to_string(kHttp) + "/echo/a%20b", NHTTP_METHOD_GET, 4096);
        // The name server knows localhost.test, so the request succeeds only if the escape was
        // decoded before the query.
        CHECK(named.code == 0);
        CHECK(named.body.rfind("GET /echo/a%20b HTTP/1.1\r\nHost: localhost.test\r\n", 0) == 0);
        // URL-encoded: a space is "+", other bytes escaped; id and ID are one.
        Reply post = Fetch(Url("/echo"), NHTTP_METHOD_POST, 4096, [](NHTTPRequest *r) {
            NHTTP_PutFormText(r, "x", "a b&c");
            NHTTP_PutFormText(r, "id", "1");
            NHTTP_PutFormText(r, "ID", "2");
        });
        CHECK(post.code == 0);
        // The length counts the encoded text: "x=a+b%26c" is 9 bytes and "&id=2" another 5. ID
        // replaced the value of id, but the first spelling stays.
        CHECK(post.body.find("Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 14\r\n\r\n"
                             "x=a+b%26c&id=2") != std::string::npos);
        Reply one = Fetch(Url("/echo"), NHTTP_METHOD_POST, 4096, [](NHTTPRequest *r) {
            NHTTP_PutFormText(r, "x", "a b&c");
        });
        // A single field has no "&" after it, hence 9 bytes.
        CHECK(one.body.find("Content-Length: 9\r\n\r\nx=a+b%26c") != std::string::npos);
        // Multipart: a value holding the boundary moves its last character.
        static const u8 kBytes[] = { 0, 1, 2, 0xFF };
        Reply multi = Fetch(Url("/echo"), NHTTP_METHOD_POST, 4096, [](NHTTPRequest *r) {
            // The value contains the default boundary t9Sf4yfjf1RtvDu3AA between two x characters,
            // which would end the part early; the writer therefore changes the final A to B.
            NHTTP_PutFormText(r, "t", "xt9Sf4yfjf1RtvDu3AAx");
            // One binary field turns the whole form into multipart; text fields alone are
            // URL-encoded. The length is passed because the data starts with a zero byte.
            NHTTP_PutFormBytes(r, "b", kBytes, sizeof kBytes);
        });
        CHECK(multi.code == 0);
        // The two leading dashes belong to the delimiter lines, not to the boundary named in the
        // Content-Type field.
        const std::string boundary = "--t9Sf4yfjf1RtvDu3AB";
        const std::string body = boundary + "\r\nContent-Disposition: form-data; name=\"t\"\r\n\r\nxt9Sf4yfjf1RtvDu3AAx\r\n" +
            boundary + "\r\nContent-Disposition: form-data; name=\"b\"\r\n"
                       "Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n\r\n" +
            std::string(reinterpret_cast<const char *>(kBytes), sizeof kBytes) + "\r\n" + boundary + "--\r\n";
        // Names of 1 and 1 byte, values of 20 and 4, 67 bytes of framing for each part, 75 for the
        // two extra lines of the binary part and 24 for the closing line: 259 in all.
        CHECK(body.size() == 1 + 20 + 1 + 4 + 67 * 2 + 75 + 24);
        CHECK(multi.body.find("Content-Type: multipart/form-data; boundary=t9Sf4yfjf1RtvDu3AB\r\nContent-Length: " +
                  std::to_string(body.size()) + "\r\n\r\n" + body) != std::string::npos);
        // A request longer than the gather buffer goes out whole.
        static const std::string big(3000, 'v');
        Reply large = Fetch(Url("/echo"), NHTTP_METHOD_POST, 8192, [](NHTTPRequest *r) {
            NHTTP_PutFormText(r, "v", big.c_str());
        });
        CHECK(large.code == 0 && large.body.find("v=" + big) != std::string::npos);
        return Stop();
    }));
}

TEST(NhttpRequest, SubmitRefusesWhatCannotBeSent)
{
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        NHTTPRequest *post = NHTTP_NewRequest(Url("/echo").c_str(), NHTTP_METHOD_POST, gBody, 16, Ignore, nullptr);
        CHECK(post != nullptr);
        // A POST without any form field is refused. A refused submit does not take the request
        // over: it can still be filled, and the test must free it.
        CHECK(NHTTP_Submit(post) == -1 && NHTTP_LastError() == 11);
        CHECK(NHTTP_PutFormText(post, "a", "b") == 1);
        NHTTP_FreeRequest(post);
        // Allocation failures leave the request as it was.
        NHTTPRequest *get = NHTTP_NewRequest(Url("/echo").c_str(), NHTTP_METHOD_GET, gBody, 16, Ignore, nullptr);
        // With 0, the very next allocation fails; -1 further down switches the failures off again.
        gFailAfter.store(0);
        CHECK(NHTTP_PutHeader(get, "A", "b") == 0 && NHTTP_LastError() == 1);
        CHECK(NHTTP_NewRequest(Url("/echo").c_str(), NHTTP_METHOD_GET, gBody, 16, Ignore, nullptr) == nullptr);
        CHECK(NHTTP_LastError() == 1);
        // Two allocations succeed and the next one fails, so the creation of a secure request
        // breaks off halfway and must still report null.
        gFailAfter.store(2);
        CHECK(NHTTP_NewRequest("https://example.test/", NHTTP_METHOD_GET, gBody, 16, Ignore, nullptr) == nullptr);
        gFailAfter.store(-1);
        // The failed NHTTP_PutHeader must not have linked a half-built field into the list.
        CHECK(get->headers == nullptr);
        NHTTP_FreeRequest(get);
        return Stop();
    }));
}

TEST(NhttpRequest, ConnectionsAreKeptAndReusedOnlyWhenAllowed)
{
    // This reply is sent under HTTP/1.1, where connections persist by default, so the Connection
    // field alone asks for the close.
    test::OnlineService service(Service({ "--http-reply", "/close=HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 0\r\n\r\n" }));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        // The echo target names the connection a request came in on in this field, which makes
        // reuse visible to the client.
        std::vector<const char *> names { "X-Connection" };
        std::string named = "http://localhost.test:" + std::to_string(kHttp) + "/echo";
        struct Step {
            std::string url;
            // Whether the connection must be the one of the step before; the order of the steps is
            // therefore part of the test.
            bool sameAsBefore;
        };
        // Reuse depends on the reply before: after "/echo10" the connection is gone, so the next
        // "/echo" must get a new one. It also depends on the host name, even where two names lead
        // to the same address.
        const Step steps[] = {
            { Url("/echo"), false },
            { Url("/echo"), true },     // 1.1 without Connection: kept
            { Url("/echo10"), true },   // reused, but 1.0: closed after it
            { Url("/echo"), false },
            { named, false },           // same address and port, another name
            { Url("/close"), false },
            { Url("/echo"), false },
        };
        std::string before;
        for (const Step &s : steps) {
            Reply r = Fetch(s.url, NHTTP_METHOD_GET, 4096, nullptr, names);
            CHECK(r.code == 0);
            std::string connection = r.Value("X-Connection");
            // The scripted "/close" reply has no X-Connection field, so there is nothing to
            // compare. Clearing before makes the next connection count as a new one, as at the
            // start of the loop.
            if (s.url.find("close") == std::string::npos) {
                if ((connection == before) != s.sameAsBefore) {
                    std::printf("%s: connection %s after %s\n", s.url.c_str(), connection.c_str(), before.c_str());
                    return 1;
                }
                before = connection;
            } else {
                before = "";
            }
        }
        return Stop();
    }));
}

TEST(NhttpRequest, WithdrawTakesOnlyQueuedRequests)
{
    test::OnlineService service(Service());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        // All three requests are pending at the same time, so each gets its own buffer and
        // outcome, which must live until its callback has run.
        std::vector<char> buffers[3] = { std::vector<char>(4096), std::vector<char>(4096), std::vector<char>(4096) };
        Outcome outcomes[3];
        const char *paths[3] = { "/slow", "/echo", "/echo" };
        s32 ids[3];
        for (int i = 0; i < 3; i++) {
            NHTTPRequest *r = NHTTP_NewRequest(Url(paths[i]).c_str(), NHTTP_METHOD_GET, buffers[i].data(), 4096,
                Completed, &outcomes[i]);
            CHECK(r != nullptr);
            ids[i] = NHTTP_Submit(r);
            // Ids count up from 0 in a freshly started library, which holds here because the test
            // runs in its own process.
            CHECK(ids[i] == i);
        }
        // The worker has to have taken "/slow" first. If it were still queued, withdrawing it
        // would succeed and the next check would fail.
        CHECK(test::WaitUntil([&] { return NHTTPi_CurrentId() == ids[0]; }, 5000));
        // 0 means nothing was withdrawn: a request in progress runs to its end, as its code 0
        // below shows.
        CHECK(NHTTP_Withdraw(ids[0]) == 0);
        CHECK(NHTTP_Withdraw(ids[1]) == 1);
        // Its callback ran here, at once.
        CHECK(outcomes[1].done.load() && outcomes[1].code == 8);
        char *body = nullptr;
        // A withdrawn request gets a response too, but one without a readable body; it still has
        // to be freed.
        CHECK(NHTTP_BodyOf(outcomes[1].response, &body) == -1);
        NHTTP_FreeResponse(outcomes[1].response);
        // The request has left the queue, so a second withdrawal finds nothing and must not call
        // back again.
        CHECK(NHTTP_Withdraw(ids[1]) == 0);
        CHECK(test::WaitUntil([&] { return outcomes[0].done.load() && outcomes[2].done.load(); }, 10000));
        CHECK(outcomes[0].code == 0 && outcomes[2].code == 0);
        NHTTP_FreeResponse(outcomes[0].response);
        NHTTP_FreeResponse(outcomes[2].response);
        // Withdrawing them all calls each queued one back.
        Outcome later[2];
        // Neither body is looked at, so both requests can share one buffer.
        std::vector<char> room(64);
        NHTTP_Sync();
        for (Outcome &o : later) {
            NHTTPRequest *r = NHTTP_NewRequest(Url("/slow").c_str(), NHTTP_METHOD_GET, room.data(), room.size(), Completed, &o);
            CHECK(NHTTP_Submit(r) >= 0);
        }
        NHTTP_WithdrawAll();
        // The worker may already have started the first request, in which case its callback comes
        // when it ends. The test therefore waits for both and does not check their codes.
        CHECK(test::WaitUntil([&] { return later[0].done.load() && later[1].done.load(); }, 10000));
        for (Outcome &o : later) {
            NHTTP_FreeResponse(o.response);
        }
        return Stop();
    }));
}

} // namespace
