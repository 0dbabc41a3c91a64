// Account authentication against the scripted peer: the account created
// and then logged in to, the form it sends, the reply's texts, the server
// clock, the retries and their codes, aborts, and firmware.bin written by a
// confirmed creation only.
#include "auth_fixture.h"

#include "auth/hlx_auth.h"
#include "base/hlx_flash.h"
#include "base/hlx_init.h"
#include "base/hlx_server_clock.h"
#include "base/hlx_settings.h"
#include "os/os_tick.h"
#include "support/firmware_image.h"
#include "support/host_clock.h"
#include "support/temp_dir.h"

#include <fstream>
#include <iterator>

namespace {

using namespace authtest;

// Sent as 13 decimal digits: 0x4567 is 17767 and goes as 0000000017767, and 0x12345678 goes as
// 0000305419896. The tests compare with these texts.
constexpr u64 kProvisional = 0x4567;
constexpr u64 kCreated = 0x1234'5678;
const char kToken[] = "TOKEN-secret-0123456789";
// 60 characters: more than the 43 that a result keeps, yet short enough to be taken at all, unlike
// the one of 65 used later.
const std::string kCookie60 = "sid=" + std::string(56, 'c');

// The whole file, so that two calls can show that nothing at all was written between them. A
// missing file reads as empty.
std::string FirmwareBytes()
{
    std::ifstream in("firmware.bin", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A console with the given stored identity, its clock at 2026-06-01 12:00.
struct Console {
    // The image must be written before the settings are reset and checked, as the check takes the
    // identity from it. A user id of 0 makes the next sign-in create an account; any other makes
    // it log in.
    explicit Console(u64 authUserId)
    {
        clock.SetUtc(2026, 6, 1, 12, 0, 0);
        test::FirmwareImage().SetIdentity({ authUserId, kProvisional, 12, 3 }).Write();
        HLXi_ResetSettingsForTests();
        // Kept in a field because CHECK returns a value, which a constructor cannot do; each test
        // checks it first.
        ok = HLX_CheckConnectionSettings(work) == 0;
        // Without a server clock from before, a time found later can only come from a reply of
        // this test.
        HLXi_ForgetServerClock();
        HLXi_AuthSetTimingsForTests(20, 3000);
    }
    test::TempDir dir;
    test::HostClock clock;
    alignas(32) u8 work[HLX_INIT_WORK_SIZE] {};
    bool ok = false;
};

// A state of -1 means that the sign-in never started; the result is then all zeros.
struct SignIn {
    s32 state = -1;
    HlxAuthResult result {};
};

// 25 units and the terminator. The form takes the first 20, so the name sent ends in the n of
// Longer.
const u16 kName25[] = { 'T', 'r', 'a', 'i', 'n', 'e', 'r', 'N', 'a', 'm', 'e', 'T', 'h', 'a', 't', 'I', 's', 'L',
    'o', 'n', 'g', 'e', 'r', 'X', 'Y', 0 };

// Runs one sign-in to its end. State and result are copied out before the cleanup, after which the
// state reads as no context. The default gsbrcd has 13 characters, two more than a login sends.
SignIn RunSignIn(HlxHttpRequest *r, const char *gsbrcd = "ABCDEFGHIJKLM", const u16 *name = kName25)
{
    SignIn s;
    HlxAuthParams p { name, gsbrcd, Allocate, Free };
    if (HLXi_AuthStart(&p, r) != HLX_AUTH_STARTED) {
        return s;
    }
    test::WaitUntil([] { return HLXi_AuthGetState() != HLX_AUTH_RUNNING; }, 30000);
    s.state = HLXi_AuthGetState();
    HLXi_AuthGetResult(&s.result);
    HLXi_AuthCleanup();
    return s;
}

// Callers keep the returned string in a local, so that the pointer they pass to HLXi_AuthSetUrl
// stays valid during the sign-ins that follow.
std::string PeerUrl(u16 port = kPeer)
{
    return "http://127.0.0.1:" + std::to_string(port) + "/ac";
}

TEST(HlxAuth, CreatesTheAccountThenLogsIn)
{
    // The result is kept, as the child's output is searched for secrets after the child has ended.
    const test::ChildResult child = test::ForkRun([] {
        Console console(0);
        CHECK(console.ok);
        CHECK(StartStack() == 0);
        ScriptedPeer peer(kPeer);
        CHECK(peer.Ok());
        const std::string url = PeerUrl();
        HLXi_AuthSetUrl(url.c_str());
        HlxHttpRequest *r = new HlxHttpRequest;
        CHECK(HLXi_AuthGetState() == HLX_AUTH_NO_CONTEXT);

        // Created: the reply's texts, the cookie cut to 43 characters, the
        // clock from the Date header (the server an hour behind).
        peer.Push(Reply({ { "returncd", "002" }, { "token", kToken }, { "locator", "gamestats.test" },
                            { "challenge", "CHALLENG" }, { "datetime", "20260601110000" } },
            200, "Date: Mon, 01 Jun 2026 11:00:00 GMT\r\nSet-Cookie: " + kCookie60 + "\r\n"));
        SignIn s = RunSignIn(r);
        CHECK(s.state == HLX_AUTH_DONE);
        CHECK(s.result.code == 20002);
        CHECK(std::string(s.result.returncd) == "002");
        CHECK(std::string(s.result.token) == kToken);
        CHECK(std::string(s.result.locator) == "gamestats.test");
        CHECK(std::string(s.result.challenge) == "CHALLENG");
        CHECK(std::string(s.result.datetime) == "20260601110000");
        // What is left is the 4 characters of the name and equals sign and 39 of the 56 that
        // follow.
        CHECK(std::string(s.result.cookie) == kCookie60.substr(0, 43));
        // 1 after a creation; the login further down gives 2.
        CHECK(HLX_GetAccountResult() == 1);
        RtcDate date {};
        RtcTime time {};
        CHECK(HLX_GetServerDateTime(&date, &time) == 1);
        CHECK(date.year == 26 && date.month == 6 && date.day == 1 && time.hour == 11);
        // The provisional id became the stored user id, in both slots.
        test::FirmwareImage image = test::FirmwareImage::Read();
        CHECK(image.Identity(0).authUserId == kProvisional && image.Identity(1).authUserId == kProvisional);
        CHECK(HLX_GetStoredUserId() == kProvisional);

        auto seen = peer.Requests();
        CHECK(seen.size() == 1);
        // A reference into seen, valid only until seen is assigned the second list of requests
        // below.
        const std::string &create = seen[0].body;
        CHECK(seen[0].head.rfind("POST /ac HTTP/1.0\r\n", 0) == 0);
        // The order counts here, not just the presence: the action is first and sdkver follows it
        // at once. In a login gsbrcd stands between the two.
        CHECK(create.rfind("action=" + Encoded("acctcreate") + "&sdkver=", 0) == 0);
        // Absent although the caller passed one: a creation does not send it.
        CHECK(Field(create, "gsbrcd") == "<none>");
        CHECK(Field(create, "userid") == "0000000017767");
        // The 12 of the stored identity, filled up to three digits.
        CHECK(Field(create, "passwd") == "012");
        CHECK(Field(create, "unitcd") == "0");
        CHECK(Field(create, "bssid") == "000000000001");
        CHECK(Field(create, "apinfo") == "00:0000000-00");
        // Year, month, day, hour, minute and second in two digits each, from the console's clock
        // and not the server's.
        CHECK(Field(create, "devtime") == "260601120000");
        CHECK(Field(create, "macadr").size() == 12);
        CHECK(Field(create, "ssid") == "<none>");
        // A 25-unit screen name goes as its first 20 units, two bytes each.
        const std::string name = Field(create, "ingamesn");
        CHECK(name.size() == 40);
        // The lengths are given because the text holds zero bytes, at which a plain literal would
        // end. Each unit goes low byte first, and unit 20 fills bytes 38 and 39.
        CHECK(name.substr(0, 4) == std::string("T\0r\0", 4) && name.substr(38, 2) == std::string("n\0", 2));
        CHECK(create.find("&ingamesn=") > create.find("&devname="));

        // Logged in: gsbrcd cut to 11 characters; return code 40; a cookie
        // of 65 characters is not taken; a 28-character Date is ignored.
        peer.Push(Reply({ { "returncd", "040" }, { "token", "second" } }, 200,
            "Date: Mon, 01 Jun 2026 9:00:00 GMT\r\nSet-Cookie: " + std::string(65, 'k') + "\r\n"));
        // The same call as before now logs in, because the first sign-in stored a user id.
        s = RunSignIn(r);
        CHECK(s.state == HLX_AUTH_DONE && s.result.code == 20040);
        // The empty cookie also shows that nothing of the first sign-in's result is carried over.
        CHECK(std::string(s.result.token) == "second" && s.result.cookie[0] == '\0');
        CHECK(HLX_GetAccountResult() == 2);
        // Had the short Date been taken, the hour would be 9; it is still the 11 of the first
        // reply.
        CHECK(HLX_GetServerDateTime(&date, &time) == 1 && time.hour == 11);
        seen = peer.Requests();
        CHECK(seen.size() == 2);
        CHECK(seen[1].body.rfind("action=" + Encoded("login") + "&gsbrcd=" + Encoded("ABCDEFGHIJK") + "&", 0) == 0);
        CHECK(Field(seen[1].body, "userid") == "0000000017767");
        // Besides the balance, each block must have been freed under a tag and with the size it
        // was allocated with.
        CHECK(gBlocks.load() == 0 && gBadTags.load() == 0);
        delete r;
        return 0;
    }, 60);
    ExpectClean(child);
    // No printed line holds the token, the cookie, the user id or the password.
    for (const std::string &secret : { std::string(kToken), kCookie60.substr(0, 20), std::string("17767"),
             Encoded("0000000017767"), Encoded("012") }) {
        // Searched both plain and in the value encoding, and the user id without its leading
        // zeros, so that a print in another width is found too. A debugging print of one of these
        // in the child fails the test.
        EXPECT_EQ(child.output.find(secret), std::string::npos) << secret;
    }
}

TEST(HlxAuth, RetriesRefusalsAndTransportFailuresAndEndsWithTheirCodes)
{
    ExpectClean(test::ForkRun([] {
        // An account that exists already: the sign-ins are logins, and none of them may change
        // firmware.bin.
        Console console(kCreated);
        CHECK(console.ok);
        CHECK(StartStack() == 0);
        ScriptedPeer peer(kPeer);
        CHECK(peer.Ok());
        const std::string url = PeerUrl();
        HLXi_AuthSetUrl(url.c_str());
        const std::string firmware = FirmwareBytes();
        HlxHttpRequest *r = new HlxHttpRequest;

        struct Case {
            const char *what;
            std::string reply;
            s32 state;
            s32 code;
        };
        // The codes form families. A refusal is minus 20000 minus the return code, so 104 gives
        // -20104; an HTTP error is minus 23000 minus the status, so 503 gives -23503; a reply
        // without a usable return code gives -20101, and one that cannot be read as a reply
        // -20100.
        const Case cases[] = {
            { "return code 104", Reply({ { "returncd", "104" } }), HLX_AUTH_REFUSED_104, -20104 },
            { "return code 108", Reply({ { "returncd", "108" } }), HLX_AUTH_REFUSED_108, -20108 },
            { "return code 105", Reply({ { "returncd", "105" }, { "token", "no" } }), HLX_AUTH_REFUSED, -20105 },
            { "HTTP 503", Reply({ { "returncd", "001" } }, 503), HLX_AUTH_UNUSABLE_REPLY, -23503 },
            { "no return code", Reply({ { "token", "t" } }), HLX_AUTH_UNUSABLE_REPLY, -20101 },
            { "a return code of letters", Reply({ { "returncd", "0a1" } }), HLX_AUTH_UNUSABLE_REPLY, -20101 },
            { "a return code past its buffer", Reply({ { "returncd", "1234" } }), HLX_AUTH_UNUSABLE_REPLY, -20101 },
            { "a malformed return code", "HTTP/1.0 200 OK\r\n\r\nreturncd=MDA", HLX_AUTH_UNUSABLE_REPLY, -20101 },
            { "no blank line", "HTTP/1.0 200 OK\r\nreturncd=MDAx", HLX_AUTH_UNUSABLE_REPLY, -20100 },
        };
        size_t before = 0;
        for (const Case &c : cases) {
            // One reply for each attempt. Fewer attempts would leave replies behind for the next
            // case, which is why the count is checked before going on.
            for (int i = 0; i < 3; ++i) {
                peer.Push(c.reply);
            }
            SignIn s = RunSignIn(r);
            // The peer's list grows over the whole test, so the earlier total is taken off: after
            // the second case 6 requests less 3 make 3 attempts.
            const size_t attempts = peer.Requests().size() - before;
            before += attempts;
            std::printf("%s: state %d code %d after %zu\n", c.what, s.state, s.result.code, attempts);
            CHECK(s.state == c.state && s.result.code == c.code && attempts == 3);
            // Holds for the 105 case as well, whose reply does carry a token: a refused sign-in
            // hands none out.
            CHECK(s.result.token[0] == '\0');
        }
        // 104 is tried again without reading the stored identity again; any
        // other refusal reads it again.
        for (const char *code : { "104", "105" }) {
            for (int i = 0; i < 3; ++i) {
                peer.Push(Reply({ { "returncd", code } }));
            }
            HlxAuthParams p { kName25, "", Allocate, Free };
            // Started directly and not through RunSignIn, because the identity has to change while
            // the sign-in is under way. The first request must still carry the old id, so the
            // start has to have read it by then.
            CHECK(HLXi_AuthStart(&p, r) == HLX_AUTH_STARTED);
            HlxIdentity changed {};
            HLXi_UnpackIdentity(&changed);
            changed.authUserId = 42;
            HLXi_PackIdentity(&changed);
            CHECK(test::WaitUntil([] { return HLXi_AuthGetState() != HLX_AUTH_RUNNING; }, 30000));
            HLXi_AuthCleanup();
            auto seen = peer.Requests();
            // The last of the three attempts is looked at, which leaves the change time to take
            // effect even if the first refusal comes quickly.
            const std::string later = Field(seen.back().body, "userid");
            std::printf("after %s: %s\n", code, later == "0000000000042" ? "read again" : "kept");
            // Third from the end is the first attempt of this sign-in, sent with the id from
            // before the change.
            CHECK(Field(seen[seen.size() - 3].body, "userid") == "0000305419896");
            CHECK(later == (std::string(code) == "104" ? "0000305419896" : "0000000000042"));
            // Put back so that the second pass, and the sign-ins after it, begin with the same id.
            changed.authUserId = kCreated;
            HLXi_PackIdentity(&changed);
            before = seen.size();
        }
        CHECK(FirmwareBytes() == firmware);

        // Transport failures: four attempts each.
        const std::string nobody = PeerUrl(kNobody);
        HLXi_AuthSetUrl(nobody.c_str());
        SignIn s = RunSignIn(r);
        // No peer sees these attempts, so only the way they end is checked.
        CHECK(s.state == HLX_AUTH_NOT_REACHED && s.result.code == -20100);
        // No service configured: no host to resolve.
        HLXi_AuthSetUrl("");
        s = RunSignIn(r);
        // The code is the same as for a service that is not reached; only the state tells the two
        // apart.
        CHECK(s.state == HLX_AUTH_NOT_RESOLVED && s.result.code == -20100);
        CHECK(FirmwareBytes() == firmware);
        CHECK(gBlocks.load() == 0);
        delete r;
        return 0;
    }, 90));
}

TEST(HlxAuth, AbortsEndTheSignInPromptlyAndAStoreFailureIsReported)
{
    ExpectClean(test::ForkRun([] {
        Console console(0);
        CHECK(console.ok);
        CHECK(StartStack() == 0);
        ScriptedPeer peer(kPeer);
        CHECK(peer.Ok());
        const std::string url = PeerUrl();
        HLXi_AuthSetUrl(url.c_str());
        const std::string firmware = FirmwareBytes();
        HlxHttpRequest *r = new HlxHttpRequest;
        HlxAuthParams p { kName25, "", Allocate, Free };

        // An abort in the long pause between attempts ends it within 100 ms.
        HLXi_AuthSetTimingsForTests(60'000, 3000);
        peer.Push(Reply({ { "returncd", "001" } }, 503));
        CHECK(HLXi_AuthStart(&p, r) == HLX_AUTH_STARTED);
        // A second start is turned away and leaves the running sign-in as it is.
        CHECK(HLXi_AuthStart(&p, r) == HLX_AUTH_BUSY);
        // Both conditions are needed. The peer notes a request before it answers, so the request
        // could still be running; once its worker has ended too, the sign-in is between attempts.
        CHECK(test::WaitUntil([&] { return peer.Requests().size() == 1 && !HLXi_HttpIsRunning(r); }));
        const u64 before = OS_TicksToMilliseconds(OS_GetTick());
        CHECK(HLXi_AuthAbort() == 1);
        // The bound is ten times the expected 100 ms, to leave room on a busy host.
        CHECK(OS_TicksToMilliseconds(OS_GetTick()) - before < 1000);
        CHECK(HLXi_AuthGetState() == HLX_AUTH_ABORTED);
        HLXi_AuthCleanup();
        // The pause was cut short without going on to another attempt.
        CHECK(peer.Requests().size() == 1);

        // An abort while the reply is awaited.
        peer.Push(Script { "", true, 5000 });
        CHECK(HLXi_AuthStart(&p, r) == HLX_AUTH_STARTED);
        // The second request in the list is this sign-in's, noted before the silence begins, so
        // the abort meets a client that waits for its reply.
        CHECK(test::WaitUntil([&] { return peer.Requests().size() == 2; }));
        HLXi_AuthAbort();
        HlxAuthResult result;
        HLXi_AuthGetResult(&result);
        CHECK(HLXi_AuthGetState() == HLX_AUTH_ABORTED && result.code == -20100);
        HLXi_AuthCleanup();

        // Cleaning up a running sign-in aborts it first.
        peer.Push(Script { "", true, 5000 });
        CHECK(HLXi_AuthStart(&p, r) == HLX_AUTH_STARTED);
        // Called straight after the start, at whatever point the sign-in has got to, so the number
        // of requests is not checked here.
        HLXi_AuthCleanup();
        CHECK(HLXi_AuthGetState() == HLX_AUTH_NO_CONTEXT);
        HLXi_AuthGetResult(&result);
        // Asking for a result without a context is allowed and gives this code and empty texts,
        // not those of the aborted sign-in.
        CHECK(result.code == -20998 && result.token[0] == '\0');
        CHECK(FirmwareBytes() == firmware);

        // The account created but firmware.bin refusing the write: tried
        // three times, then state 15.
        HLXi_AuthSetTimingsForTests(20, 3000);
        for (int i = 0; i < 3; ++i) {
            peer.Push(Reply({ { "returncd", "002" } }));
        }
        // Set around the whole sign-in, since the write has to fail on all three attempts, and
        // cleared at once afterwards.
        HLXi_SetFlashWriteFaultForTests(-1);
        SignIn s = RunSignIn(r);
        HLXi_SetFlashWriteFaultForTests(0);
        // The negative of 20002, the code this same reply gives when the id can be stored.
        CHECK(s.state == HLX_AUTH_NOT_STORED && s.result.code == -20002);
        // The id in memory is not changed either, so the next sign-in would create the account
        // again instead of logging in.
        CHECK(HLX_GetStoredUserId() == 0);
        CHECK(gBlocks.load() == 0);
        delete r;
        return 0;
    }, 60));
}

TEST(HlxAuth, TakesOnlyAWholeRfc1123Date)
{
    // Needs neither the stack nor a peer, as the header's text is handed straight to the function
    // that reads it.
    ExpectClean(test::ForkRun([] {
        test::HostClock clock;
        clock.SetUtc(2026, 6, 1, 12, 0, 0);
        struct Case {
            const char *date;
            u32 taken;
        };
        // After the two dates taken come texts of a wrong length, then a day, month, year, hour,
        // minute or second outside its range, then wrong characters in a number or a separator.
        // The years run from 2000 to 2099, which fits the two digits of RtcDate.
        const Case cases[] = {
            { "Mon, 01 Jun 2026 11:00:00 GMT", 1 },
            { "Thu, 31 Dec 2099 23:59:59 GMT", 1 },
            { "Mon, 01 Jun 2026 1:00:00 GMT", 0 },
            { "Mon, 01 Jun 2026 11:00:00 GMT ", 0 },
            { "Mon, 00 Jun 2026 11:00:00 GMT", 0 },
            { "Mon, 32 Jun 2026 11:00:00 GMT", 0 },
            { "Mon, 01 Jux 2026 11:00:00 GMT", 0 },
            { "Mon, 01 Jun 1999 11:00:00 GMT", 0 },
            { "Mon, 01 Jun 2100 11:00:00 GMT", 0 },
            { "Mon, 01 Jun 2026 24:00:00 GMT", 0 },
            { "Mon, 01 Jun 2026 11:60:00 GMT", 0 },
            { "Mon, 01 Jun 2026 11:00:60 GMT", 0 },
            { "Mon, 0x Jun 2026 11:00:00 GMT", 0 },
            { "Mon, 01 Jun 20-6 11:00:00 GMT", 0 },
            { "Mon, 01-Jun-2026 11:00:00 GMT", 0 },
            { "Mon, 01 Jun 2026 11.00.00 GMT", 0 },
        };
        // Begins without a server clock, so the time read at the end was set by this test.
        HLXi_ForgetServerClock();
        for (const Case &c : cases) {
            const u32 taken = HLXi_AuthSyncClock(c.date);
            std::printf("%s: %u\n", c.date, taken);
            CHECK(taken == c.taken);
        }
        // The last date taken holds.
        CHECK(HLXi_AuthSyncClock("Mon, 01 Jun 2026 11:30:00 GMT") == 1);
        // The refused date has the hour 25. It must leave the 11:30 set just before in place,
        // neither changing a part of it nor clearing it.
        CHECK(HLXi_AuthSyncClock("Mon, 01 Jun 2026 25:30:00 GMT") == 0);
        RtcDate date {};
        RtcTime time {};
        CHECK(HLX_GetServerDateTime(&date, &time) == 1);
        CHECK(time.hour == 11 && time.minute == 30);
        return 0;
    }));
}

} // namespace
