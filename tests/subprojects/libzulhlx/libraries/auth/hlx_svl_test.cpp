// The service locator request against the scripted peer: the SVCLOC form,
// the reply's host, token and status flag, refusals and an abort.
#include "auth_fixture.h"

#include "auth/hlx_auth.h"
#include "auth/hlx_svl.h"

namespace {

using namespace authtest;

// Returns the value that ended the wait. It is kept from inside the loop because the end is handed
// out once: the next poll already reads as not started. If the 30 seconds run out, the result is
// still HLX_SVL_RUNNING and the caller's comparison fails.
u32 PollToEnd()
{
    u32 poll = HLX_SVL_RUNNING;
    test::WaitUntil([&] { return (poll = HLXi_SvlPoll()) != HLX_SVL_RUNNING; }, 30000);
    return poll;
}

TEST(HlxSvl, AsksWhereAServiceLivesAndReadsTheReply)
{
    ExpectClean(test::ForkRun([] {
        CHECK(StartStack() == 0);
        ScriptedPeer peer(kPeer);
        CHECK(peer.Ok());
        const std::string url = "http://127.0.0.1:" + std::to_string(kPeer) + "/ac";
        HLXi_AuthSetUrl(url.c_str());
        HlxSvlResult result;
        CHECK(HLXi_SvlPoll() == HLX_SVL_NO_WORK_AREA);
        // Without a work area a start is refused with 0, and a second init is refused the same way
        // while the first one holds.
        CHECK(HLXi_SvlStart("0000", &result) == 0);
        CHECK(HLXi_SvlInit(Allocate, Free) == 1);
        CHECK(HLXi_SvlInit(Allocate, Free) == 0);
        CHECK(HLXi_SvlPoll() == HLX_SVL_NOT_STARTED);
        CHECK(HLXi_SvlAbort() == 0);

        // poll is the value that ends the request; status, host and token are what the result must
        // hold afterwards, also when it failed.
        struct Case {
            const char *what;
            std::string reply;
            u32 poll;
            s32 status;
            std::string host;
            std::string token;
        };
        // Each is one character past its limit, 300 for the token and 64 for the host. The two end
        // differently: a long token is left empty and the request still succeeds, a long host
        // fails it.
        const std::string longToken(301, 't');
        const std::string longHost(65, 'h');
        // Codes 1, 7 and the unreadable "x1" (0) are accepted, 100 and a missing code are not. The
        // row without a status flag fails after host and token were stored, so a filled host is no
        // proof of success; the poll value has to be checked.
        const Case cases[] = {
            { "code 1 with N",
                Reply({ { "returncd", "001" }, { "svchost", "dls.test" }, { "servicetoken", "tok" },
                    { "statusdata", "N" } }),
                HLX_SVL_DONE, 0, "dls.test", "tok" },
            { "Y sets the status",
                Reply({ { "returncd", "007" }, { "svchost", "h" }, { "servicetoken", std::string(300, 'k') },
                    { "statusdata", "Y" } }),
                HLX_SVL_DONE, 1, "h", std::string(300, 'k') },
            { "a token past 300 bytes stays empty",
                Reply({ { "returncd", "001" }, { "svchost", "h" }, { "servicetoken", longToken },
                    { "statusdata", "N" } }),
                HLX_SVL_DONE, 0, "h", "" },
            { "a return code that is no number reads as 0",
                Reply({ { "returncd", "x1" }, { "svchost", "h" }, { "statusdata", "Y" } }), HLX_SVL_DONE, 1, "h",
                "" },
            { "status 500", Reply({ { "returncd", "001" }, { "svchost", "h" } }, 500), HLX_SVL_FAILED, 0, "", "" },
            { "return code 100", Reply({ { "returncd", "100" }, { "svchost", "h" }, { "statusdata", "Y" } }),
                HLX_SVL_FAILED, 0, "", "" },
            { "no return code", Reply({ { "svchost", "h" }, { "statusdata", "Y" } }), HLX_SVL_FAILED, 0, "", "" },
            { "a host past 64 characters",
                Reply({ { "returncd", "001" }, { "svchost", longHost }, { "statusdata", "Y" } }), HLX_SVL_FAILED, 0,
                "", "" },
            { "no status flag: what came stays",
                Reply({ { "returncd", "001" }, { "svchost", "h" }, { "servicetoken", "t" } }), HLX_SVL_FAILED, 0,
                "h", "t" },
            { "no blank line", "HTTP/1.0 200 OK\r\nreturncd=MDAx", HLX_SVL_FAILED, 0, "", "" },
        };
        for (const Case &c : cases) {
            peer.Push(c.reply);
            // Filled with a pattern, so that a zero status or an empty string below must have been
            // written by the request.
            std::memset(&result, 0x5A, sizeof result);
            CHECK(HLXi_SvlStart("ABCDEF", &result) == 1);
            const u32 poll = PollToEnd();
            std::printf("%s: poll %u status %d\n", c.what, poll, result.status);
            CHECK(poll == c.poll);
            CHECK(result.status == c.status);
            CHECK(std::string(result.host) == c.host);
            CHECK(std::string(result.token) == c.token);
            CHECK(HLXi_SvlPoll() == HLX_SVL_NOT_STARTED);
        }
        auto seen = peer.Requests();
        CHECK(!seen.empty());
        CHECK(seen[0].head.rfind("POST /ac HTTP/1.0\r\n", 0) == 0);
        CHECK(seen[0].head.find("User-Agent: Zulan WiFi SDK/2.2\r\n") != std::string::npos);
        CHECK(seen[0].head.find("HTTP_X_GAMECD: ") != std::string::npos);
        CHECK(Field(seen[0].body, "action") == "SVCLOC");
        // The start was given "ABCDEF"; four characters of it are sent.
        CHECK(Field(seen[0].body, "svc") == "ABCD");
        CHECK(Field(seen[0].body, "sdkver") == "002002");
        CHECK(Field(seen[0].body, "ssid") == "<none>");
        CHECK(seen[0].body.rfind("sdkver=", 0) == 0);

        // An abort that lands while the reply is being received.
        peer.Push(Script { "HTTP/1.0 200 OK\r\n\r\nreturncd=", true, 5000 });
        CHECK(HLXi_SvlStart("0000", &result) == 1);
        // One request more than before means that the peer has this one, so the abort comes after
        // the send, while the peer holds the reply open for 5000 ms.
        CHECK(test::WaitUntil([&] { return peer.Requests().size() == seen.size() + 1; }));
        CHECK(HLXi_SvlAbort() == 0);
        CHECK(PollToEnd() == HLX_SVL_ABORTED);
        // Nobody there.
        const std::string nobody = "http://127.0.0.1:" + std::to_string(kNobody) + "/ac";
        // The address can change between requests without a new init.
        HLXi_AuthSetUrl(nobody.c_str());
        CHECK(HLXi_SvlStart("0000", &result) == 1);
        CHECK(PollToEnd() == HLX_SVL_FAILED);
        // Freed twice on purpose: the second call finds nothing to free, and the block count must
        // still come out at 0.
        HLXi_SvlFree();
        HLXi_SvlFree();
        CHECK(HLXi_SvlPoll() == HLX_SVL_NO_WORK_AREA);
        CHECK(gBlocks.load() == 0 && gBadTags.load() == 0);
        return 0;
    }, 60));
}

} // namespace
