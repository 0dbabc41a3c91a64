// The web-storage client alone against the lobby web service: the two
// phases, the saved hash, reply lengths at the signature's edge, https
// through the service's SSL front, the parameter checks and the payload's
// size.
#include "library_fixture.h"
#include "soc/cps_ssl.h"
#include "support/ssl_service_files.h"

namespace {

using namespace lobbylib;

// The service's trace names a page without its directory and extension, so requests to this path
// show up below as "getVIP", followed by the pid and the number of data bytes.
const char kPath[] = "/web/enc/lobby/getVIP.asp";

// Steps the client to its end; its state.
s32 RunClient()
{
    // The limit is taken from the steady clock, so a change of the machine's wall time can't
    // stretch or cut it. When the ten seconds run out, the state of that moment is returned. It is
    // neither DONE nor FAILED, so the caller's CHECK fails and the test doesn't hang.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    s32 state = LobbyWebStorage_Process();
    while (state != LOBBY_WEB_STORAGE_DONE && state != LOBBY_WEB_STORAGE_FAILED &&
        std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state = LobbyWebStorage_Process();
    }
    return state;
}

TEST(LobbyWebStorage, TokenThenDataThenTheSavedHashAlone)
{
    test::TempDir dir;
    const std::string trace = dir.file("trace.txt");
    test::WriteFile(dir.file("one.bin"), std::string(1, 'x'));
    // The three pages used below behave differently: getVIP gets the service's own reply,
    // getQuestionnaire answers with the one-byte file, and submitQuestionnaire is cut to 40
    // characters. One service can thus show a normal body, the smallest body and a refused reply.
    auto service = StartService(dir, "", { "--lobby-web-trace", trace, "--lobby-web-reply",
        "getQuestionnaire=" + dir.file("one.bin"), "--lobby-web-fault", "submitQuestionnaire=short:40" });
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        LobbyWebStorage_Init(0, ZVQ_LobbyGetWebInitString());
        CHECK(LobbyWebStorage_ParametersValid());
        CHECK(LobbyWebStorage_Get(kPath, 77, "abc", 3, nullptr) == 0);
        CHECK(RunClient() == LOBBY_WEB_STORAGE_DONE);
        // The 99 is a marker: the length checked below is 4, so the check proves that
        // LobbyWebStorage_GetResult wrote the variable.
        u32 length = 99;
        const u8 *body = LobbyWebStorage_GetResult(&length);
        CHECK(body != nullptr && length == 4);
        // The hash is copied into a string of the test's own before the client shuts down. The
        // later comparison therefore sets the address of the second request against the value from
        // the first run, and not against whatever the client holds by then.
        const std::string hash = LobbyWebStorage_GetSavedHash();
        CHECK(hash.size() == 40);
        LobbyWebStorage_Shutdown();
        // The saved hash survives shutdown and init and goes out unasked.
        LobbyWebStorage_Init(0, ZVQ_LobbyGetWebInitString());
        // No data is passed here, yet the address must still carry the earlier hash. The search
        // text also fixes the order of the parameters, with the hash directly in front of the
        // data.
        CHECK(LobbyWebStorage_GetWithLastHash(kPath, 77, nullptr, 0, nullptr) == 0);
        CHECK(std::string(LobbyWebStorage_GetAddress()).find("&hash=" + hash + "&data=") != std::string::npos);
        CHECK(RunClient() == LOBBY_WEB_STORAGE_DONE);
        LobbyWebStorage_Shutdown();
        // A reply of 41 characters leaves a body of one byte.
        LobbyWebStorage_Init(0, ZVQ_LobbyGetWebInitString());
        CHECK(LobbyWebStorage_Get("/web/enc/lobby/getQuestionnaire.asp", 77, nullptr, 0, nullptr) == 0);
        CHECK(RunClient() == LOBBY_WEB_STORAGE_DONE);
        body = LobbyWebStorage_GetResult(&length);
        CHECK(length == 1 && body[0] == 'x');
        LobbyWebStorage_Shutdown();
        // One of 40 is refused with the client's error.
        HLX_ClearError();
        LobbyWebStorage_Init(0, ZVQ_LobbyGetWebInitString());
        CHECK(LobbyWebStorage_Get("/web/enc/lobby/submitQuestionnaire.asp", 77, nullptr, 0, nullptr) == 0);
        CHECK(RunClient() == LOBBY_WEB_STORAGE_FAILED);
        s32 code = 0;
        CHECK(HLX_GetLastErrorClass(&code) == LOBBY_WEB_STORAGE_ERROR_CLASS && code == LOBBY_WEB_STORAGE_ERROR_CODE);
        // The length still holds 1 from the one-byte reply above, so a zero here shows that a
        // failed request resets it as well as returning no body.
        CHECK(LobbyWebStorage_GetResult(&length) == nullptr && length == 0);
        LobbyWebStorage_Shutdown();
        HLX_ClearError();
        // Every Init above has had its Shutdown by now, so a count other than zero means that one
        // of the four rounds, the refused one included, kept a block.
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    });
    const std::string lines = test::ReadFile(trace);
    // The trace is read after the child has ended. The first request sent the three bytes of "abc"
    // and the second sent none, which gives the data lengths 3 and 0 for the same pid.
    EXPECT_NE(lines.find("getVIP 77 3\ngetVIP 77 0\n"), std::string::npos) << lines;
}

TEST(LobbyWebStorage, HttpsBaseAddressesGoThroughTheSslFront)
{
    // The front listens on this port and passes what it decrypts on to kWeb, where the plain
    // service listens. The cases below pick one of the two ports while the scheme in the address
    // stays https.
    constexpr u16 kSecure = 26453;
    test::TempDir dir;
    const ssltest::ServiceFiles files = ssltest::WriteServiceFiles("lobby.test", dir.path());
    const std::string trace = dir.file("trace.txt");
    auto service = StartService(dir, "", { "--https", std::to_string(kSecure) + "=" + std::to_string(kWeb),
        "--https-chain", files.chain, "--https-key", files.key, "--lobby-web-trace", trace });
    ASSERT_TRUE(service->Ready());
    struct Case {
        const char *name;
        u16 port;
        bool trusted;
        s32 state;
    };
    // One condition changes at a time: the second case takes away the trust anchor, and the third
    // keeps the anchor but points https at the port that speaks plain HTTP. The two failures
    // therefore come from different stages, a refused certificate and a handshake without an
    // answer.
    const Case cases[] = {
        { "trusted", kSecure, true, LOBBY_WEB_STORAGE_DONE },
        { "unknown root", kSecure, false, LOBBY_WEB_STORAGE_FAILED },
        { "plain port", kWeb, true, LOBBY_WEB_STORAGE_FAILED },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ExpectChild([&] {
            CHECK(StartStack() == 0);
            std::strcpy(SIM_GetOptions()->onlineAnchors, k.trusted ? files.anchors.c_str() : "");
            const std::string base = "https://lobby.test:" + std::to_string(k.port) + "/";
            LobbyWebStorage_SetBaseAddress(0, base.c_str());
            // A plain server waits for a request and never answers the hello.
            CPS_SetSslHandshakeSilence(300);
            LobbyWebStorage_Init(0, ZVQ_LobbyGetWebInitString());
            CHECK(LobbyWebStorage_Get(kPath, 78, "abc", 3, nullptr) == 0);
            const std::string address = LobbyWebStorage_GetAddress();
            // The base ends in a slash and the path begins with one. The second search accepts the
            // address whether the client joins them with one slash or with two, while the first
            // still requires the whole base at the front.
            CHECK(address.rfind(base, 0) == 0 && address.find("/web/enc/lobby/getVIP.asp?pid=78") != std::string::npos);
            CHECK(RunClient() == k.state);
            u32 length = 0;
            const u8 *body = LobbyWebStorage_GetResult(&length);
            if (k.state == LOBBY_WEB_STORAGE_DONE) {
                CHECK(body != nullptr && length == 4);
            } else {
                // The HTTP wrapper's error for the failed handshake stays.
                s32 code = 0;
                CHECK(body == nullptr && length == 0);
                CHECK(HLX_GetLastErrorClass(&code) != 0 && code != 0);
            }
            LobbyWebStorage_Shutdown();
            HLX_ClearError();
            CHECK(lobbytest::gHeap.live == 0);
            return 0;
        });
    }
    const std::string lines = test::ReadFile(trace);
    // The three cases write to the same trace. A single match is enough, as it shows that the data
    // request of the trusted case passed through the front to the service.
    EXPECT_NE(lines.find("getVIP 78 3"), std::string::npos) << lines;
}

TEST(LobbyWebStorage, ParametersAreCheckedAndPayloadsSized)
{
    // No service is started here. The parameter check, the encoder and the building of the address
    // all do their work inside the call, so the requests begun below are shut down without being
    // stepped.
    ExpectChild([] {
        lobbytest::InstallHeap();
        const std::string good = ZVQ_LobbyGetWebInitString();
        // The 63 characters are 20 of salt, four fields of 8 hex digits and a path of 11. That is
        // why the path is cut off from position 52, which is 20 + 32.
        CHECK(good.size() == 63);
        struct Case {
            std::string text;
            bool valid;
        };
        const std::string salt = good.substr(0, 20);
        const std::string path = good.substr(52);
        // The generator fields follow the salt as multiplier, increment, modulus and one more
        // number. A multiplier ending in 6d leaves 5 when divided by 8 and passes, one ending in
        // 6e leaves 6 and fails. The path may have 31 characters but not 32. The text with 19
        // characters of salt has 51 in all, one short of the fixed part, and the g is no hex
        // digit.
        const Case cases[] = {
            { good, true },
            { salt + "41c64e6e" + "00003039" + "80000000" + "5a5a5a5a" + path, false }, // multiplier 6 mod 8
            { salt + "41c64e6d" + "00003038" + "80000000" + "5a5a5a5a" + path, false }, // even increment
            { salt + "41c64e6d" + "00003039" + "80000001" + "5a5a5a5a" + path, false }, // not a power of two
            { salt + "41c64e6d" + "00003039" + "00000000" + "5a5a5a5a" + path, false },
            { salt + "41c64e6d" + "00003039" + "80000000" + "5a5a5a5a" + std::string(32, 'p'), false },
            { salt + "41c64e6d" + "00003039" + "80000000" + "5a5a5a5a" + std::string(31, 'p'), true },
            { salt.substr(0, 19) + "41c64e6d" + "00003039" + "80000000" + "5a5a5a5a", false },
            { salt + "41c64e6d" + "0000303g" + "80000000" + "5a5a5a5a" + path, false },
        };
        for (const Case &k : cases) {
            LobbyWebStorage_Init(0, k.text.c_str());
            CHECK(LobbyWebStorage_ParametersValid() == k.valid);
            if (!k.valid) {
                // Init itself reports nothing about bad parameters. The refusal comes from the
                // request, which returns 3 where a started one returns 0.
                CHECK(LobbyWebStorage_Get(kPath, 1, nullptr, 0, nullptr) == 3);
            }
            LobbyWebStorage_Shutdown();
        }
        LobbyWebStorage_Init(0, good.c_str());
        char text[64];
        // Three more bytes of payload cost four more characters, 20 against 16, so even an empty
        // payload has a fixed part that is encoded with it.
        CHECK(LobbyWebStorage_EncodePayload(0, "abc", 3, text, sizeof text) && std::strlen(text) == 20);
        CHECK(LobbyWebStorage_EncodePayload(0, nullptr, 0, text, sizeof text) && std::strlen(text) == 16);
        // The encoded text goes into the query of the address, where a plus sign may be read as a
        // blank. The text looked at is that of the empty payload, which overwrote the first.
        CHECK(std::strpbrk(text, "+/") == nullptr);
        // The most negative pid has its sign counted in the address.
        CHECK(LobbyWebStorage_Get(kPath, INT32_MIN, "abc", 3, nullptr) == 0);
        CHECK(std::string(LobbyWebStorage_GetAddress()).find("?pid=-2147483648") != std::string::npos);
        LobbyWebStorage_Shutdown();
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    });
}

} // namespace
