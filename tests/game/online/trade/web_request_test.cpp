// The signed web request against the trade service: the token, the hash
// and the scrambled body that the service checks, its error lines, and the
// reply's fit in the caller's buffer. Each case runs in a forked child (the
// stack and the library's globals are one per process).
#include "trade_service.h"

#include "kit/kit_base64.h"

using namespace tradetest;

namespace {

// Services with different reply scripts listen on different ports. No test here starts a service
// on kNobody, so a connect to it fails, which one of the HTTP failure cases relies on.
constexpr u16 kPlain = 43820;
constexpr u16 kScripted = 43821;
constexpr u16 kLines = 43822;
constexpr u16 kNobody = 43829;

const char kInfo[] = "/zirbelxwqz/worldexchange/info.asp";
const char kGet[] = "/zirbelxwqz/worldexchange/get.asp";

// The sizes follow from base64's four characters for three bytes: the 8-byte head takes 3 groups,
// so 12 characters, and 9 + 8 = 17 bytes take 6 groups, so 24, the last holding two bytes and one
// '='. The capacity passed in must also have room for the closing NUL.
TEST(WebRequest, PayloadEncodingSizesAndAlphabet)
{
    ExpectClean(test::ForkRun([] {
        CHECK(StartStack() == 0);
        char out[64];
        // An empty payload is the 8-byte head alone: 12 characters.
        CHECK(WebRequest_EncodePayload(kPid, nullptr, 0, out, 13) == 0);
        CHECK(std::strlen(out) == 12);
        // The 12 characters would fit but their terminator would not, so the encoder gives 2; 13
        // is the smallest size that works.
        CHECK(WebRequest_EncodePayload(kPid, nullptr, 0, out, 12) == 2);
        // 9 + 8 bytes: 24 characters, one '=' of padding, URL-safe only.
        const u8 payload[9] = { 0xFF, 0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9, 0xF8, 0xF7 };
        CHECK(WebRequest_EncodePayload(kPid, payload, 9, out, sizeof out) == 0);
        const std::string text = out;
        // Index 22 is tested as well, because a text with two '=' would also end in one.
        CHECK(text.size() == 24 && text.back() == '=' && text[22] != '=');
        CHECK(text.find_first_of("+/") == std::string::npos);
        CHECK(sLive == 0);
        // No work buffer: 1, nothing written.
        sBudget = 0;
        // The last successful call left its text in out, so a marker is needed to show that the
        // failing call writes nothing.
        out[0] = 'x';
        CHECK(WebRequest_EncodePayload(kPid, payload, 9, out, sizeof out) == 1 && out[0] == 'x');
        // FB FF splits into the six-bit values 62, 63 and 60, which are '-', '_' and '8' in the
        // URL alphabet. This covers both characters that differ from plain base64, and the call
        // works with the budget still at zero.
        CHECK(KitBase64_EncodeUrl("\xfb\xff", 2, out, sizeof out) == 4 && std::strcmp(out, "-_8=") == 0);
        return 0;
    }));
}

TEST(WebRequest, TheServiceTakesTheSignedBodyAndItsReplyIsStored)
{
    test::OnlineService service(ServiceArgs(kPlain));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        CHECK(StartStack() == 0);
        // Payloads of every length modulo 3, and a profile-sized one.
        for (s32 length : { 0, 1, 2, 100 }) {
            std::vector<u8> payload(static_cast<size_t>(length));
            for (s32 i = 0; i < length; i++) {
                // The factor is odd, so the bytes, taken modulo 256, do not repeat within 100 and
                // a shifted or swapped byte changes the body. For example, i = 7 gives 270, stored
                // as 14.
                payload[static_cast<size_t>(i)] = static_cast<u8>(i * 37 + 11);
            }
            u8 reply[8] = {};
            WebRequest_Init();
            CHECK(WebRequest_GetState() == WEB_REQUEST_READY);
            const std::string url = BaseUrl(kPlain) + "/zirbelxwqz/common/setProfile.asp";
            CHECK(WebRequest_Start(url.c_str(), kPid, payload.data(), length, reply, sizeof reply) == 0);
            // A second start while one runs changes nothing.
            CHECK(WebRequest_Start(url.c_str(), 7, nullptr, 0, nullptr, 0) == 1);
            const s32 end = RunRequest();
            // The service answers a 100-byte body with 8 bytes, other bodies
            // with one code byte: either way it took the signature.
            if (length == 100) {
                CHECK(end == WEB_REQUEST_DONE && WebRequest_GetResponseLength() == 8);
            } else {
                CHECK(end == WEB_REQUEST_DONE && WebRequest_GetResponseLength() == 1 && reply[0] == 5);
            }
            CHECK(WebRequest_GetError() == 0);
            WebRequest_Shutdown();
            // Shutdown leaves the state at WEB_REQUEST_ERROR even after a success, so state,
            // length and error have to be read before it.
            CHECK(WebRequest_GetState() == WEB_REQUEST_ERROR && sLive == 0);
        }
        return 0;
    }));
}

TEST(WebRequest, WrongKeysAreRefusedByTheService)
{
    test::OnlineService service(ServiceArgs(kPlain));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        CHECK(StartStack() == 0);
        WebRequestKeys keys {};
        WebRequest_GetKeys(&keys);
        struct Case {
            const char *what;
            void (*change)(WebRequestKeys *);
            s32 error;
        };
        // The lambdas capture nothing, which lets them convert to the plain function pointer in
        // Case. The two codes are the ones the hash line (31) and the checksum line (26) give in
        // the test of the six error lines.
        const Case cases[] = {
            { "salt", [](WebRequestKeys *k) { k->salt[0] ^= 1; }, 31 },
            { "mask", [](WebRequestKeys *k) { k->checkMask ^= 0x100; }, 26 },
        };
        for (const Case &c : cases) {
            // A fresh copy for each case keeps the changed field the sole difference; the salt is
            // right again when the mask is tried.
            WebRequestKeys wrong = keys;
            c.change(&wrong);
            CHECK(WebRequest_SetKeys(&wrong) == 1);
            u8 reply[4];
            WebRequest_Init();
            CHECK(WebRequest_Start((BaseUrl(kPlain) + kInfo).c_str(), kPid, nullptr, 0, reply, 4) == 0);
            if (RunRequest() != WEB_REQUEST_ERROR || WebRequest_GetError() != c.error) {
                std::printf("%s: error %d\n", c.what, WebRequest_GetError());
                return 1;
            }
            WebRequest_Shutdown();
        }
        // A salt that is not 20 characters long is refused.
        WebRequestKeys shortSalt = keys;
        // A NUL at index 19 cuts the string to 19 characters, one too few. SetKeys then returns 0,
        // where it returned 1 for keys that were wrong but well formed.
        shortSalt.salt[19] = '\0';
        CHECK(WebRequest_SetKeys(&shortSalt) == 0);
        return 0;
    }));
}

// Each path of the scripted service answers one way.
std::vector<std::string> Scripts()
{
    // The arguments go in pairs, the option and then name=action. The name is the page without its
    // .asp, so it has to match the name in a row of the cases that use this service.
    return ServiceArgs(kScripted,
        { "--exchange-reply", "info=token:31", "--exchange-reply", "result=token:33", "--exchange-reply",
            "get=line-off:expired", "--exchange-reply", "delete=line-short:hash", "--exchange-reply",
            "search=size:8", "--exchange-reply", "return=size:9", "--exchange-reply", "post=close" });
}

TEST(WebRequest, RepliesByLengthTokenAndLine)
{
    test::OnlineService service(Scripts());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        CHECK(StartStack() == 0);
        struct Case {
            const char *name;
            s32 size;
            s32 state;
            s32 error;
            s32 length;
        };
        // The columns are page, room in the caller's buffer, end state, error and length. A token
        // of the wrong length ends in WEB_REQUEST_ERROR with error 0, so the error code alone does
        // not tell failure from success; the state does.
        const Case cases[] = {
            { "info", 8, WEB_REQUEST_ERROR, 0, 0 },    // a token of 31 characters
            { "result", 8, WEB_REQUEST_ERROR, 0, 0 },  // and of 33
            { "get", 64, WEB_REQUEST_DONE, 0, 22 },    // 22 characters, no error line
            { "delete", 64, WEB_REQUEST_DONE, 0, 21 }, // an error line cut short
            { "search", 8, WEB_REQUEST_DONE, 0, 8 },   // exactly the room
            { "return", 8, WEB_REQUEST_ERROR, 32, 9 }, // one byte more
            { "post", 8, WEB_REQUEST_ERROR, 18, 0 },   // no reply: the connection lost
        };
        for (const Case &c : cases) {
            // One byte larger than the biggest room used, 64, so reply[c.size] stays inside the
            // array. That byte must keep its 0xEE: for a room of 8 it is reply[8], which a 9-byte
            // reply would overwrite if it were copied whole.
            u8 reply[65];
            std::memset(reply, 0xEE, sizeof reply);
            WebRequest_Init();
            const std::string url = BaseUrl(kScripted) + "/zirbelxwqz/worldexchange/" + c.name + ".asp";
            CHECK(WebRequest_Start(url.c_str(), kPid, nullptr, 0, reply, c.size) == 0);
            const s32 state = RunRequest();
            // The length is that of the reply sent, not of the part stored: the row with 9 bytes
            // for a room of 8 expects 9.
            if (state != c.state || WebRequest_GetError() != c.error || WebRequest_GetResponseLength() != c.length
                || reply[c.size] != 0xEE) {
                std::printf("%s: state %d error %d length %d\n", c.name, state, WebRequest_GetError(),
                    WebRequest_GetResponseLength());
                return 1;
            }
            if (c.error == 32) {
                // The room's bytes are copied, nothing past them.
                CHECK(reply[0] == 1 && reply[7] == 50);
            }
            WebRequest_Shutdown();
            HLX_ClearError();
        }
        CHECK(sLive == 0);
        return 0;
    }));
}

TEST(WebRequest, TheSixErrorLinesHaveTheirCodes)
{
    std::vector<std::string> more;
    const char *names[] = { "checksum", "pid", "length", "notfound", "expired", "hash" };
    const char *paths[] = { "post", "get", "result", "delete", "return", "info" };
    // Page i answers with line i, and the codes run in the order of names: checksum is 26, pid 27,
    // length 28, notfound 29, expired 30 and hash 31. Reordering names, or just one of the two
    // lists of paths, breaks the match with 26 + i.
    for (int i = 0; i < 6; i++) {
        more.push_back("--exchange-reply");
        more.push_back(std::string(paths[i]) + "=line:" + names[i]);
    }
    test::OnlineService service(ServiceArgs(kLines, more));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        CHECK(StartStack() == 0);
        // The child's lambda captures nothing, so it needs its own copy of the list, in the same
        // order as the one outside.
        const char *paths[] = { "post", "get", "result", "delete", "return", "info" };
        for (s32 i = 0; i < 6; i++) {
            u8 reply[292];
            WebRequest_Init();
            const std::string url = BaseUrl(kLines) + "/zirbelxwqz/worldexchange/" + paths[i] + ".asp";
            CHECK(WebRequest_Start(url.c_str(), kPid, nullptr, 0, reply, sizeof reply) == 0);
            CHECK(RunRequest() == WEB_REQUEST_ERROR);
            CHECK(WebRequest_GetError() == 26 + i);
            WebRequest_Shutdown();
        }
        return 0;
    }));
}

TEST(WebRequest, HttpFailuresAndRefusedStarts)
{
    test::OnlineService service(ServiceArgs(kPlain));
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        CHECK(StartStack() == 0);
        u8 reply[8];
        struct Case {
            std::string url;
            s32 error;
        };
        // The codes expected here are the results in brackets plus 7: 6 gives 13, 10 gives 17 and
        // -3 gives 4.
        const Case cases[] = {
            { BaseUrl(kNobody) + kInfo, 13 },               // connect failed (result 6)
            { BaseUrl(kPlain) + "/elsewhere.asp", 17 },     // 404 (result 10)
            { "ftp://127.0.0.1" + std::string(kInfo), 4 }, // start refused (-3)
        };
        for (const Case &c : cases) {
            WebRequest_Init();
            // Start returns 0 for the ftp URL as well; its refusal shows up as an error once the
            // request is run.
            CHECK(WebRequest_Start(c.url.c_str(), kPid, nullptr, 0, reply, sizeof reply) == 0);
            CHECK(RunRequest() == WEB_REQUEST_ERROR);
            if (WebRequest_GetError() != c.error) {
                std::printf("%s: error %d\n", c.url.c_str(), WebRequest_GetError());
                return 1;
            }
            WebRequest_Shutdown();
            HLX_ClearError();
        }
        // No URL buffer: 2, and the request stays ready.
        WebRequest_Init();
        // With no budget the URL buffer cannot be had. The failed start does not use up the Init:
        // once the budget is raised, the same request starts without another one.
        sBudget = 0;
        CHECK(WebRequest_Start((BaseUrl(kPlain) + kGet).c_str(), kPid, nullptr, 0, reply, 8) == 2);
        CHECK(WebRequest_GetState() == WEB_REQUEST_READY);
        sBudget = 1 << 30;
        CHECK(WebRequest_Start((BaseUrl(kPlain) + kGet).c_str(), kPid, nullptr, 0, reply, 8) == 0);
        // Shut down without RunRequest, so nothing here has driven the request to its end; sLive
        // must drop to 0 all the same.
        WebRequest_Shutdown();
        CHECK(sLive == 0);
        return 0;
    }));
}

} // namespace
