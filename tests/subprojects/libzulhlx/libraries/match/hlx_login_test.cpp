// Logging in through the friends-match control against tools/online-service's
// presence service over real sockets, with a scripted sign-in and a clock
// the test moves: the first login registering the nick, the second going
// straight to online, the failures and their codes, and hostile lines.
#include "match_fixture.h"

#include "base/hlx_random.h"

#include <sys/mman.h>

namespace {

using namespace matchtest;

// With the connect status at 0, HLX_BeginLogin still returns 1. The failure arrives through the
// callback before the call returns, so neither a step nor a service is needed.
TEST(HlxLogin, OfflineFailsAtOnceWithTheCallbackAlreadyCalled)
{
    ExpectChild([] {
        CHECK(StartStack() == 0);
        HLXi_SetInternetConnectStatus(0);
        u8 record[64];
        HLX_CreateUserRecord(record, kGameCode);
        Session s;
        HLX_SetupFriendsMatch(&s.control, record, HLX_PRODUCT_ID, HLX_GAME_NAME, "ab12cd", 0, 0, nullptr, 0);
        CHECK(HLX_BeginLogin(kName, nullptr, OnLogin, &s.outcome) == 1);
        CHECK(s.outcome.called && s.outcome.errorClass == 2 && s.outcome.code == -60010 && s.outcome.profile == 0);
        CHECK(HLXi_GetFriendsMatchState() == HLX_FM_IDLE);
        // An error is set: a second start is refused.
        CHECK(HLX_BeginLogin(kName, nullptr, OnLogin, &s.outcome) == 0);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// The name is stored even though the login then fails for being offline. A null name is refused
// with 0, no callback and no error left behind, which is why the next start can succeed.
TEST(HlxLogin, KeepsTheFirst25UnitsOfALongNameAndRefusesWithoutOne)
{
    ExpectChild([] {
        CHECK(StartStack() == 0);
        HLXi_SetInternetConnectStatus(0);
        u8 record[64];
        HLX_CreateUserRecord(record, kGameCode);
        Session s;
        HLX_SetupFriendsMatch(&s.control, record, HLX_PRODUCT_ID, HLX_GAME_NAME, "ab12cd", 0, 0, nullptr, 0);
        CHECK(HLX_BeginLogin(nullptr, nullptr, OnLogin, &s.outcome) == 0 && !s.outcome.called);
        // Thirty units plus the terminator: a to z, then a to d. Units 0 to 24 are kept, so the
        // stored name ends in y and a zero stands at index 25.
        u16 name[31];
        for (u32 i = 0; i < 30; i++) {
            name[i] = static_cast<u16>('a' + i % 26);
        }
        name[30] = 0;
        CHECK(HLX_BeginLogin(name, nullptr, OnLogin, &s.outcome) == 1);
        CHECK(std::memcmp(s.control.screenName, name, 25 * 2) == 0 && s.control.screenName[25] == 0);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// The record decides the path. Without a profile id the login passes through
// HLX_LOGIN_CONNECT_FIRST and HLX_LOGIN_REGISTER_NICK and writes the new id into the record. With
// that id present the next login uses HLX_LOGIN_CONNECT and has to end on the same profile.
TEST(HlxLogin, FirstLoginRegistersTheNickAndTheSecondGoesStraightOnline)
{
    auto service = StartService({});
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        u8 record[64];
        HLX_CreateUserRecord(record, kGameCode);
        CHECK(HLX_CheckHasProfile(record) == 0);
        Session first;
        Outcome o = LogIn(&first, record);
        CHECK(o.called && o.errorClass == 0 && o.profile > 0);
        CHECK(Contains(first.loginStates, HLX_LOGIN_CONNECT_FIRST) && Contains(first.loginStates, HLX_LOGIN_REGISTER_NICK));
        CHECK(HLX_IsLoggedIn() == 1 && HLXi_GetFriendsMatchState() == HLX_FM_ONLINE);
        CHECK(HLX_CheckHasProfile(record) == 1 && HLX_GetProfileId(record) == static_cast<u32>(o.profile));
        const char *token = nullptr;
        const char *challenge = nullptr;
        CHECK(HLX_GetAuthToken(&token, &challenge) == 1 && std::strcmp(token, "tok-a") == 0);
        s32 status = 0;
        CHECK(gpGetStatus(first.control.presence, &status, nullptr, nullptr) == GP_NO_ERROR && status == 1);
        // The transport socket stands on a port of the dynamic range.
        CHECK(first.control.transportSocket != nullptr && gt2GetLocalPort(first.control.transportSocket) >= 49152);
        HLX_ShutdownFriendsMatch();
        CHECK(HLX_IsLoggedIn() == 0);

        // A fresh Session starts with no login states, so the check for HLX_LOGIN_CONNECT_FIRST
        // sees the second login alone.
        Session second;
        Outcome again = LogIn(&second, record);
        CHECK(again.called && again.errorClass == 0 && again.profile == o.profile);
        CHECK(!Contains(second.loginStates, HLX_LOGIN_CONNECT_FIRST) && Contains(second.loginStates, HLX_LOGIN_CONNECT));
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// The first login gives the account behind tok-b a nick. When the other record signs in with tok-b
// and finds the account named, the login makes a new player id and signs in again; tok-c then
// leads to an account without a nick.
TEST(HlxLogin, AProfileThatAlreadyHasANickSignsInAgainUnderANewPlayerId)
{
    auto service = StartService({});
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        u8 owner[64];
        HLX_CreateUserRecord(owner, kGameCode);
        Session s;
        gAuth.tokens = { "tok-b" };
        CHECK(LogIn(&s, owner).errorClass == 0);
        HLX_ShutdownFriendsMatch();
        // Another record signs in to the named account first, then to a new one.
        u8 other[64];
        HLX_CreateUserRecord(other, kGameCode);
        // Clearing the script also clears its counters, so the starts and gsbrcds checked below
        // belong to this login alone.
        gAuth = {};
        gAuth.tokens = { "tok-b", "tok-c" };
        Session t;
        Outcome o = LogIn(&t, other);
        CHECK(o.called && o.errorClass == 0 && o.profile > 0 && static_cast<u32>(o.profile) != HLX_GetProfileId(owner));
        CHECK(gAuth.starts == 2 && gAuth.gsbrcds.size() == 2);
        // Same game code, another player id.
        CHECK(gAuth.gsbrcds[0].substr(0, 4) == gAuth.gsbrcds[1].substr(0, 4) && gAuth.gsbrcds[0] != gAuth.gsbrcds[1]);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// An account server that answers every new player id with the same named
// account: the login gives up after three more sign-ins instead of asking
// for ever.
TEST(HlxLogin, AnAccountThatStaysNamedFailsTheLoginAfterThreeMoreSignIns)
{
    auto service = StartService({});
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        u8 owner[64];
        HLX_CreateUserRecord(owner, kGameCode);
        Session s;
        gAuth.tokens = { "tok-b" };
        CHECK(LogIn(&s, owner).errorClass == 0);
        HLX_ShutdownFriendsMatch();
        u8 other[64];
        HLX_CreateUserRecord(other, kGameCode);
        gAuth = {};
        gAuth.tokens = { "tok-b" };
        Session t;
        Outcome o = LogIn(&t, other);
        CHECK(o.called && o.errorClass == 6 && o.code == -60020 && o.profile == 0);
        // Four starts are the first sign-in plus three more. The record still has no profile, so a
        // later login begins as a first login again.
        CHECK(gAuth.starts == 4 && HLX_CheckHasProfile(other) == 0);
        CHECK(HLXi_GetLoginState() == HLX_LOGIN_IDLE);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// A record that already holds a profile id must get that same profile from the service. Here the
// record says 424242 while the service numbers its profiles from 100001, so the login ends with
// class 6 and code -60000.
TEST(HlxLogin, ARecordOfAnotherProfileFails)
{
    auto service = StartService({});
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        u8 record[64];
        HLX_CreateUserRecord(record, kGameCode);
        u8 entry[12];
        HLXi_CreateLoginIdEntry(entry, 77, 1234);
        HLXi_SetAuthLoginId(record, entry, 424242);
        Session s;
        Outcome o = LogIn(&s, record);
        CHECK(o.called && o.errorClass == 6 && o.code == -60000 && o.profile == 0);
        CHECK(HLXi_GetFriendsMatchState() == HLX_FM_IDLE && HLX_IsLoggedIn() == 0);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// Each case changes one input, either the service's arguments or the token, and expects one error
// class and code. The state must be back at HLX_FM_IDLE afterwards, with profile 0 given to the
// callback.
TEST(HlxLogin, FailuresAndTheirCodes)
{
    struct Case {
        const char *name;
        std::vector<std::string> service;
        std::string token;
        u32 errorClass;
        s32 code;
    };
    const Case cases[] = {
        { "unavailable", { "--presence-game", "zirbelxwqz=1" }, "tok-a", 3, -20110 },
        { "temporarily unavailable", { "--presence-game", "zirbelxwqz=2" }, "tok-a", 4, -20101 },
        { "token not issued", {}, "forged", 6, -61020 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto service = StartService(c.service);
        ASSERT_TRUE(service->Ready());
        ExpectChild([&c] {
            CHECK(StartStack() == 0);
            gAuth.tokens = { c.token };
            u8 record[64];
            HLX_CreateUserRecord(record, kGameCode);
            Session s;
            Outcome o = LogIn(&s, record);
            CHECK(o.called && o.errorClass == c.errorClass && o.code == c.code && o.profile == 0);
            CHECK(HLXi_GetFriendsMatchState() == HLX_FM_IDLE);
            HLX_ShutdownFriendsMatch();
            return 0;
        });
    }
}

// A refused sign-in is started again at each step and stays unreported until 10 seconds have
// passed on the skewed clock. Then the callback gets class 2 and code -20109, and both states
// return to idle.
TEST(HlxLogin, ASignInErrorIsRetriedSilentlyFor10Seconds)
{
    ExpectChild([] {
        CHECK(StartStack() == 0);
        HLXi_SetInternetConnectStatus(0);
        gAuth.state = HLX_AUTH_REFUSED;
        u8 record[64];
        HLX_CreateUserRecord(record, kGameCode);
        Session s;
        HLX_SetupFriendsMatch(&s.control, record, HLX_PRODUCT_ID, HLX_GAME_NAME, "ab12cd", 0, 0, nullptr, 0);
        // Straight to the login stage: the availability check needs a service.
        HLXi_SetFriendsMatchState(HLX_FM_LOGIN);
        // HLX_BeginLogin is bypassed, so the callback and its parameter are put into the control
        // by hand.
        s.control.loginCallback = OnLogin;
        s.control.loginParam = &s.outcome;
        HLXi_StartLogin();
        for (int i = 0; i < 5; i++) {
            HLX_StepFriendsMatch();
        }
        // HLXi_StartLogin makes the first start and each of the five steps one more: 1 + 5 = 6.
        CHECK(!s.outcome.called && gAuth.starts == 6 && HLXi_IsError() == 0);
        gSkewMs += 10'001;
        HLX_StepFriendsMatch();
        CHECK(s.outcome.called && s.outcome.errorClass == 2 && s.outcome.code == -20109);
        CHECK(HLXi_GetFriendsMatchState() == HLX_FM_IDLE && HLXi_GetLoginState() == HLX_LOGIN_IDLE);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

TEST(HlxLogin, APresenceConnectSilentFor60SecondsFails)
{
    auto service = StartService({ "--presence-silent", "1" });
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        u8 record[64];
        HLX_CreateUserRecord(record, kGameCode);
        Session s;
        bool skewed = false;
        // LogIn runs this hook while it steps. The jump waits for HLX_LOGIN_CONNECT_FIRST so that
        // the time counts against the connect and not against an earlier stage.
        Outcome o = LogIn(&s, record, 10000, [&] {
            if (!skewed && HLXi_GetLoginState() == HLX_LOGIN_CONNECT_FIRST) {
                StepFor(200);
                // Still waiting, quietly, just short of the limit.
                skewed = true;
                gSkewMs += 59'000;
            } else if (skewed && gSkewMs < 61'000) {
                // From 59000 the skew goes to 60001 and then at most to 61002, where the condition
                // stops it.
                gSkewMs += 1'001;
            }
        });
        CHECK(skewed && o.called && o.errorClass == 6 && o.code == -61070);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// The service sends the raw line once the player has set a status, so it arrives after the login.
// It may set the library's error, but the state stays HLX_FM_ONLINE in all six cases.
TEST(HlxLogin, ServerErrorLinesOnceOnline)
{
    struct Case {
        const char *raw;
        u32 errorClass;
        s32 code;
    };
    // Three numbers are ignored as harmless. Another number, 1540, gives -91010, while text that
    // is no number and an unknown command both give -91020. The doubled backslashes pass the
    // escapes on to the service as text.
    const Case cases[] = {
        { "error\\t1539\\n", 0, 0 },    // already a buddy
        { "error\\t2305\\n", 0, 0 },    // message to a non-buddy
        { "error\\t2817\\n", 0, 0 },    // delete of a non-buddy
        { "error\\t1540\\n", 6, -91010 },
        { "error\\tnonsense\\n", 6, -91020 },
        { "unknown\\t1\\n", 6, -91020 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.raw);
        auto service = StartService({ "--presence-raw", c.raw });
        ASSERT_TRUE(service->Ready());
        ExpectChild([&c] {
            CHECK(StartStack() == 0);
            u8 record[64];
            HLX_CreateUserRecord(record, kGameCode);
            Session s;
            CHECK(LogIn(&s, record).errorClass == 0);
            StepFor(700);
            s32 code = 0;
            CHECK(HLX_GetLastErrorClass(&code) == c.errorClass && code == c.code);
            CHECK(HLXi_GetFriendsMatchState() == HLX_FM_ONLINE);
            HLX_ShutdownFriendsMatch();
            return 0;
        });
    }
}

// Each text is 300 characters long and has to be cut to 255 plus a terminator, with the profile
// and status still read correctly. The whole line is 613 characters, which the connection accepts.
TEST(HlxLogin, HostileBuddyLinesStayInsideTheirFields)
{
    const std::string longText(300, 's');
    const std::string raw = "buddy\\t555\\t6\\t" + longText + "\\t" + longText + "\\n";
    auto service = StartService({ "--presence-raw", raw });
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        u8 record[64];
        HLX_CreateUserRecord(record, kGameCode);
        Session s;
        CHECK(LogIn(&s, record).errorClass == 0);
        StepFor(700);
        s32 count = 0;
        CHECK(gpGetNumBuddies(s.control.presence, &count) == GP_NO_ERROR && count == 1);
        GpBuddyStatus b {};
        CHECK(gpGetBuddyStatus(s.control.presence, 0, &b) == GP_NO_ERROR && b.profile == 555 && b.status == 6);
        CHECK(std::strlen(b.statusText) == 255 && std::strlen(b.locationText) == 255);
        CHECK(gpGetBuddyStatus(s.control.presence, 1, &b) == GP_PARAMETER_ERROR);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// A line of just over 2000 characters is not cut like an overlong field: the connection is closed,
// and the library reports -91010, as it does for error number 1540.
TEST(HlxLogin, ALineLongerThanTheLimitEndsTheConnection)
{
    const std::string raw = "message\\t7\\t" + std::string(2000, 'x') + "\\n";
    auto service = StartService({ "--presence-raw", raw });
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        u8 record[64];
        HLX_CreateUserRecord(record, kGameCode);
        Session s;
        CHECK(LogIn(&s, record).errorClass == 0);
        StepFor(700);
        s32 code = 0;
        CHECK(HLX_GetLastErrorClass(&code) == 6 && code == -91010);
        CHECK(gpIsConnected(s.control.presence) == 0);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// HLXi_BuddyCommandOf works on the text alone, so this needs no stack or service. It wants GPCM, a
// version equal to 3, then vMAT, and returns what follows. An empty result is still a command,
// while null means an ordinary message, so callers must tell the two apart.
TEST(HlxLogin, BuddyMessagesCarryMatchCommandsOnlyInVersion3)
{
    struct Case {
        const char *text;
        const char *command; // null: not a command
    };
    // The version is read as a number, so 03 counts as 3, but eleven digits are refused however
    // small the value.
    const Case cases[] = {
        { "GPCM3vMATRSV", "RSV" },
        { "GPCM3vMAT", "" },
        { "GPCM03vMATx", "x" },
        { "GPCM4vMATRSV", nullptr },
        { "GPCM00000000003vMATx", nullptr }, // 11 digits
        { "GPCMvMATx", nullptr },
        { "GPCM3MATx", nullptr },
        { "GPCM3vMAX", nullptr },
        { "I have authorized your request to add me to your list", nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const char *got = HLXi_BuddyCommandOf(c.text);
        if (c.command == nullptr) {
            EXPECT_EQ(got, nullptr);
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_STREQ(got, c.command);
        }
    }
}

// The first half feeds results to the handler directly, the second checks how gt2CreateSocket
// reads an address. GT2_SUCCESS, GT2_REJECTED, GT2_DUPLICATE_ADDRESS and the value 8 leave the
// login alone; the others set an error and end it through the callback.
TEST(HlxLogin, TransportSocketResultsFailTheLogin)
{
    ExpectChild([] {
        CHECK(StartStack() == 0);
        struct Case {
            GT2Result result;
            u32 errorClass; // 0: nothing reported
            s32 code;
        };
        const Case cases[] = {
            { GT2_SUCCESS, 0, 0 },
            { GT2_OUT_OF_MEMORY, 9, -67001 },
            { GT2_REJECTED, 0, 0 },
            { GT2_NETWORK_ERROR, 6, -67010 },
            { GT2_ADDRESS_ERROR, 6, -67030 },
            { GT2_DUPLICATE_ADDRESS, 0, 0 },
            { GT2_TIMED_OUT, 6, -67070 },
            { GT2_NEGOTIATION_ERROR, 6, -67080 },
            { static_cast<GT2Result>(8), 0, 0 },
        };
        u8 record[64];
        HLX_CreateUserRecord(record, kGameCode);
        for (const Case &c : cases) {
            // The cases share one process, so an error left by one would still be set in the next.
            HLXi_ResetErrorForTests();
            Session s;
            HLX_SetupFriendsMatch(&s.control, record, HLX_PRODUCT_ID, HLX_GAME_NAME, "ab12cd", 0, 0, nullptr, 0);
            s.control.loginCallback = OnLogin;
            s.control.loginParam = &s.outcome;
            HLXi_HandleTransportResult(c.result);
            s32 code = 0;
            CHECK(HLX_GetLastErrorClass(&code) == c.errorClass && code == c.code);
            CHECK(s.outcome.called == (c.errorClass != 0));
            HLX_ShutdownFriendsMatch();
        }
        GT2Socket first = nullptr;
        GT2Socket second = nullptr;
        CHECK(gt2CreateSocket(&first, ":43736", 8192, 8192, nullptr) == GT2_SUCCESS && gt2GetLocalPort(first) == 43736);
        // In order: no colon, no digits, a port above 65535, a letter after the digits, a host
        // part with too few numbers, and an empty string.
        for (const char *bad : { "43736", ":", ":70000", ":12x", "1.2.3:80", "" }) {
            CHECK(gt2CreateSocket(&second, bad, 8192, 8192, nullptr) == GT2_ADDRESS_ERROR);
        }
        // A port one socket holds is no second socket's.
        CHECK(gt2CreateSocket(&second, ":43736", 8192, 8192, nullptr) == GT2_DUPLICATE_ADDRESS && second == nullptr);
        gt2CloseSocket(first);
        return 0;
    });
}

// Two programs whose generators drew alike (forked from one seeded parent)
// pick the same transport port: the first holds it, the second moves on to
// its next draw instead of sharing the port, where only one of the two
// would receive its datagrams.
TEST(HlxLogin, ATransportPortAnotherProgramHoldsIsNotShared)
{
    // Zero means not set yet, which works because the ports start at 49152 and secondDone is
    // stored as 1.
    struct Seen {
        std::atomic<u32> firstPort;
        std::atomic<u32> firstNext; // the first's next draw, the second's next port
        std::atomic<u32> secondPort;
        std::atomic<u32> secondDone;
    };
    // The mapping is shared because ordinary memory is copied on fork, and what one child stored
    // would stay invisible to the other and to the parent.
    void *shared = mmap(nullptr, sizeof(Seen), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto *seen = new (shared) Seen {};
    // One draw in the parent seeds the generator before the fork, so both children go on from the
    // same state.
    HLX_GetRandom(0);
    // Both children must make the same draws up to the socket. An extra draw in one branch before
    // HLXi_CreateTransportSocket would shift its sequence and break the comparisons at the end.
    auto host = [seen](bool first) {
        CHECK(StartStack() == 0);
        u8 record[64];
        HLX_CreateUserRecord(record, kGameCode);
        Session s;
        HLX_SetupFriendsMatch(&s.control, record, HLX_PRODUCT_ID, HLX_GAME_NAME, "ab12cd", 0, 0, nullptr, 0);
        // The second waits until the first holds its port, so the clash is certain and not a
        // matter of timing.
        if (!first) {
            CHECK(StepUntil([&] { return seen->firstPort.load() != 0; }, 15000));
        }
        CHECK(HLXi_CreateTransportSocket() == GT2_SUCCESS && s.control.transportSocket != nullptr);
        const u32 port = gt2GetLocalPort(s.control.transportSocket);
        if (first) {
            // A draw of 0 to 16383 gives a port from 49152 to 65535. This is the port the second
            // should get after its first draw is refused.
            seen->firstNext.store(49152 + HLX_GetRandom(16384));
            seen->firstPort.store(port);
            // The first keeps its socket open until the second has chosen; closing it earlier
            // would free the port and remove the clash.
            CHECK(StepUntil([&] { return seen->secondDone.load() != 0; }, 15000));
        } else {
            seen->secondPort.store(port);
            seen->secondDone.store(1);
        }
        HLX_ShutdownFriendsMatch();
        return 0;
    };
    const std::vector<test::ChildResult> results
        = test::ForkRunSideBySide({ [=] { return host(true); }, [=] { return host(false); } }, 60);
    for (const test::ChildResult &r : results) {
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
    }
    EXPECT_NE(seen->secondPort.load(), seen->firstPort.load());
    // Being different is not enough: this equality shows that the second began with the same draw
    // and moved on by exactly one.
    EXPECT_EQ(seen->secondPort.load(), seen->firstNext.load());
    munmap(shared, sizeof(Seen));
}

} // namespace
