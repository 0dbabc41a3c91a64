// Connecting, the ready countdown, errors, nick errors, disconnecting and
// the memory reserve of the chat layer.
#include "chat_fixture.h"

namespace {

using namespace chattest;

// Follows one connection through its whole life: no context, connecting, connected for a fixed
// number of steps, ready, and no context again.
TEST(LobbyChatConnect, GoesReadyOnTheSixtyFirstStepAfterTheWelcome)
{
    test::TempDir dir;
    auto service = StartService(dir, "");
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        gEvents = {};
        // Without a context a step does nothing and returns 0, which is also what it returns again
        // after the disconnect.
        CHECK(ZVQ_LobbyChatProcess() == 0);
        CHECK(ZVQ_LobbyChatConnect(kGame, kSecret, 0, &kConnectCallbacks, 4321) == 0);
        const ZVQ_LobbyChatContext *c = ZVQ_LobbyChatGetContext();
        CHECK(c != nullptr && c->state == ZVQ_LOBBY_CHAT_CONNECTING);
        // The nick is built inside the connect call from the user id and a number taken from the
        // millisecond clock, so it can be read before any step has run.
        CHECK(std::strcmp(c->nick.c_str(), "N_4321_5") == 0);
        CHECK(std::strcmp(c->channelPrefix.c_str(), kPrefix) == 0);
        CHECK(c->userName == "HLXUser" && c->fullName == "HLXName");
        // A second connect leaves the running context as it is.
        CHECK(ZVQ_LobbyChatConnect(kGame, kSecret, 0, &kConnectCallbacks, 99) == 4);
        CHECK(ZVQ_LobbyChatGetContext() == c && c->ownUserId == 4321);
        s32 state = 0;
        // The step is run inside the condition and its result kept, so the wait ends on the very
        // call that first leaves the connecting state.
        CHECK(StepUntil([&state] { return (state = ZVQ_LobbyChatProcess()) != ZVQ_LOBBY_CHAT_CONNECTING; }));
        CHECK(state == ZVQ_LOBBY_CHAT_CONNECTED);
        // Starts at 1 because the wait above has already used up the first step that returned
        // CONNECTED. The loop sees 59 more, and the sixty-first step returns READY and ends it.
        int twos = 1;
        while ((state = ZVQ_LobbyChatProcess()) == ZVQ_LOBBY_CHAT_CONNECTED) {
            twos++;
        }
        CHECK(twos == 60);
        CHECK(state == ZVQ_LOBBY_CHAT_READY);
        CHECK(ZVQ_LobbyChatGetErrorCode() == 0);
        // Disconnecting when ready: the context is gone inside the call.
        CHECK(ZVQ_LobbyChatDisconnect() == 0);
        CHECK(ZVQ_LobbyChatGetContext() == nullptr);
        CHECK(ZVQ_LobbyChatProcess() == 0);
        // With no context left, a further disconnect is harmless and also returns 0.
        CHECK(ZVQ_LobbyChatDisconnect() == 0);
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    });
}

TEST(LobbyChatConnect, ResultsOfAFailedStart)
{
    test::TempDir dir;
    auto service = StartService(dir, "");
    ASSERT_TRUE(service->Ready());
    struct Case {
        const char *name;
        const char *domain;
        long failAt; // the allocation that fails first, -1 none
        s32 result;
    };
    // Result 2 stands for a host that cannot be resolved, be it empty or unknown, and result 1 for
    // memory that cannot be had.
    const Case cases[] = {
        { "no domain", "", -1, 2 },
        { "unknown host", "nowhere.test", -1, 2 },
        { "no context", "chat.test", 1, 1 },
        { "no reserve", "chat.test", 0, 1 },
    };
    for (const Case &k : cases) {
        ExpectChild([&k] {
            CHECK(StartStack() == 0);
            ZVQ_LobbyChatSetDomain(k.domain);
            // With 1 every allocation from here on fails, so not even the context can be made.
            // With 0 only a block of the reserve's size fails, so the start gets further and has
            // to give back what it already holds.
            if (k.failAt == 1) {
                lobbytest::FailFromNow();
            } else if (k.failAt == 0) {
                lobbytest::gHeap.failSize = ZVQ_LOBBY_CHAT_RESERVE_SIZE;
            }
            const s32 result = ZVQ_LobbyChatConnect(kGame, kSecret, 0, &kConnectCallbacks, 7);
            // The failure is lifted before anything else runs, so that the checks below work on a
            // normal heap.
            lobbytest::StopFailing();
            std::printf("%s: %d\n", k.name, result);
            CHECK(result == k.result);
            // A failed start cleans up after itself, so there is no context and no disconnect is
            // needed.
            CHECK(ZVQ_LobbyChatGetContext() == nullptr);
            CHECK(lobbytest::gHeap.live == 0);
            return 0;
        });
    }
}

TEST(LobbyChatConnect, FailedConnectionsEndInStateFiveWithCodeThree)
{
    struct Case {
        const char *name;
        const char *scenario;
        const char *secret;
        bool listening;
    };
    const Case cases[] = {
        { "refused login", "login refuse\n", kSecret, true },
        { "wrong secret", "", "wrong", true },
        { "nobody listening", "", kSecret, false },
        { "dropped after the welcome", "welcome drop\n", kSecret, true },
    };
    for (const Case &k : cases) {
        test::TempDir dir;
        // For the case with nobody listening, the service is started with a chat port of -1 while
        // its other parts still run, so the host name resolves and the connection itself is what
        // fails.
        auto service = StartService(dir, k.scenario, k.listening ? std::vector<std::string> {}
                                                                 : std::vector<std::string> { "--chat", "-1" });
        ASSERT_TRUE(service->Ready());
        ExpectChild([&k] {
            CHECK(StartStack() == 0);
            gEvents = {};
            // The start succeeds in all four cases. Refusal, wrong secret, closed port and drop
            // come to light only in the steps that follow.
            CHECK(ZVQ_LobbyChatConnect(kGame, k.secret, 0, &kConnectCallbacks, 12) == 0);
            s32 state = 0;
            CHECK(StepUntil([&state] { return (state = ZVQ_LobbyChatProcess()) == ZVQ_LOBBY_CHAT_ERROR; }));
            CHECK(ZVQ_LobbyChatGetErrorCode() == ZVQ_LOBBY_CHAT_ERROR_CONNECTION);
            // The displayed code is 42000 plus the error code, so 3 becomes 42003.
            CHECK(ZVQ_LobbyChatToDisplayErrorCode(ZVQ_LobbyChatGetErrorCode()) == 42003);
            // The context stays after the failure so that its state and code can be read; it goes
            // only with the disconnect.
            CHECK(ZVQ_LobbyChatGetContext()->disconnected == 1);
            // The error state stays until the disconnect, which ends it at once.
            StepFor(50);
            CHECK(ZVQ_LobbyChatProcess() == ZVQ_LOBBY_CHAT_ERROR);
            CHECK(ZVQ_LobbyChatDisconnect() == 0);
            CHECK(ZVQ_LobbyChatGetContext() == nullptr);
            CHECK(lobbytest::gHeap.live == 0);
            std::printf("%s done\n", k.name);
            return 0;
        });
    }
}

TEST(LobbyChatConnect, NoAnswerForThirtySecondsTimesOut)
{
    test::TempDir dir;
    auto service = StartService(dir, "login silent\n");
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        // The time is set by hand, so the thirty seconds pass without waiting and the edge can be
        // hit to the second.
        test::HostClock clock;
        clock.Set(kBaseTime);
        CHECK(StartStack() == 0);
        CHECK(ZVQ_LobbyChatConnect(kGame, kSecret, 0, &kConnectCallbacks, 12) == 0);
        // Runs while the clock stands still, so that the connection is up and only the login
        // answer is outstanding when time moves on.
        StepFor(200);
        // Exactly 30 seconds still count as in time. The timeout needs more than 30, so the jump
        // to 31 below brings the error on the next step.
        clock.Set(kBaseTime + 30);
        StepFor(50);
        CHECK(ZVQ_LobbyChatProcess() == ZVQ_LOBBY_CHAT_CONNECTING);
        clock.Set(kBaseTime + 31);
        CHECK(ZVQ_LobbyChatProcess() == ZVQ_LOBBY_CHAT_ERROR);
        CHECK(ZVQ_LobbyChatGetErrorCode() == ZVQ_LOBBY_CHAT_ERROR_CONNECTION);
        // The timer that fired is taken out of the list, and no other is left running in the error
        // state.
        CHECK(ZVQ_LobbyChatGetContext()->timers.entries.empty());
        // In the error state, with the connection still open: state 4, then
        // gone.
        CHECK(ZVQ_LobbyChatDisconnect() == 0);
        CHECK(ZVQ_LobbyChatGetContext() == nullptr);
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    });
}

TEST(LobbyChatConnect, NickErrorsGetAFreshNickOrAreIgnored)
{
    struct Case {
        int type;
        bool ready; // a fresh nick was asked for and taken
    };
    // Type 5 is the only one that is ignored: the layer keeps its nick and goes on connecting. The
    // others make it pick a fresh nick, with which the login then goes through.
    const Case cases[] = { { 1, true }, { 2, true }, { 3, true }, { 4, true }, { 5, false }, { 6, true } };
    for (const Case &k : cases) {
        test::TempDir dir;
        auto service = StartService(dir, "login nickerror " + std::to_string(k.type) + "\n");
        ASSERT_TRUE(service->Ready());
        ExpectChild([&k] {
            CHECK(StartStack() == 0);
            CHECK(ZVQ_LobbyChatConnect(kGame, kSecret, 0, &kConnectCallbacks, 31) == 0);
            // Copied, because the context's own string is replaced when a fresh nick is taken and
            // both are compared below.
            const std::string first = ZVQ_LobbyChatGetContext()->nick.c_str();
            if (k.ready) {
                CHECK(StepUntil([] { return ZVQ_LobbyChatProcess() == ZVQ_LOBBY_CHAT_READY; }));
                const std::string now = ZVQ_LobbyChatGetContext()->nick.c_str();
                // "N_31_" is five characters long: the prefix and the user id must survive, and
                // only the part behind them may change.
                CHECK(now != first && now.compare(0, 5, "N_31_") == 0);
                // The layer and the client below it each keep the nick, and the two must agree
                // after the change.
                CHECK(std::strcmp(ChatClient_GetNick(ZVQ_LobbyChatGetContext()->client), now.c_str()) == 0);
            } else {
                // Nothing is going to happen in this case, so there is no event to wait for; the
                // test runs a fixed stretch of steps and checks that the state has not moved.
                StepFor(400);
                CHECK(ZVQ_LobbyChatProcess() == ZVQ_LOBBY_CHAT_CONNECTING);
                CHECK(first == ZVQ_LobbyChatGetContext()->nick.c_str());
            }
            CHECK(ZVQ_LobbyChatDisconnect() == 0);
            CHECK(lobbytest::gHeap.live == 0);
            std::printf("type %d done\n", k.type);
            return 0;
        });
    }
}

TEST(LobbyChatConnect, NicksNeverPassNineteenCharacters)
{
    test::TempDir dir;
    auto service = StartService(dir, "");
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        gMilliseconds = 123'456'789'999;
        // The smallest 32-bit id has the longest text. It is written as a subtraction because
        // 2147483648 does not fit in an int before the minus is applied.
        CHECK(ZVQ_LobbyChatConnect(kGame, kSecret, 0, &kConnectCallbacks, -2147483647 - 1) == 0);
        // Two characters of prefix, eleven of id, an underscore and three digits make 17. The
        // clock adds only its value modulo 1000: 123456789999 gives 999.
        CHECK(std::strcmp(ZVQ_LobbyChatGetContext()->nick.c_str(), "N_-2147483648_999") == 0);
        // Connected before the next connect resolves its host: the socket
        // layer's port pick is not safe against a bind on another thread.
        CHECK(StepUntil([] { return ZVQ_LobbyChatProcess() == ZVQ_LOBBY_CHAT_READY; }));
        CHECK(ZVQ_LobbyChatDisconnect() == 0);
        gMilliseconds = 1'000'000'000'000;
        CHECK(ZVQ_LobbyChatConnect(kGame, kSecret, 0, &kConnectCallbacks, 1234567890) == 0);
        // The clock's remainder is 0 here and is written without padding, as a single digit.
        CHECK(std::strcmp(ZVQ_LobbyChatGetContext()->nick.c_str(), "N_1234567890_0") == 0);
        CHECK(ZVQ_LobbyChatDisconnect() == 0);
        return 0;
    });
}

TEST(LobbyChatConnect, RunningOutOfMemoryFailsThenDropsThenGivesNull)
{
    test::TempDir dir;
    auto service = StartService(dir, "");
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        CHECK(ConnectReady(55));
        CHECK(Enter("room") == 1);
        // Shows that there was a client before the failure, so the null pointer further down is
        // the work of the memory error.
        CHECK(ZVQ_LobbyChatGetContext()->client != nullptr);
        lobbytest::FailFromNow();
        // The request's holder: the reserve goes (code 2), the connection is
        // marked, and the allocation gives null, so the request reports 1.
        CHECK(ZVQ_LobbyChatRequestChannelMode("room", nullptr, nullptr) == 1);
        lobbytest::StopFailing();
        const ZVQ_LobbyChatContext *c = ZVQ_LobbyChatGetContext();
        // The failed request leaves no holder behind, so no answer will be made for it later.
        CHECK(c->holders.empty());
        CHECK(c->errorCode == ZVQ_LOBBY_CHAT_ERROR_MEMORY);
        CHECK(c->client == nullptr);
        CHECK(ZVQ_LobbyChatProcess() == ZVQ_LOBBY_CHAT_ERROR);
        CHECK(ZVQ_LobbyChatToDisplayErrorCode(ZVQ_LobbyChatGetErrorCode()) == 42002);
        // In the error state the context still exists but has no client. Requests are then refused
        // with 7, whereas without any context they return 4.
        CHECK(ZVQ_LobbyChatSendChannelMessage("room", "x") == 7);
        CHECK(ZVQ_LobbyChatDisconnect() == 0);
        CHECK(ZVQ_LobbyChatGetContext() == nullptr);
        CHECK(lobbytest::gHeap.live == 0);
        // A fresh connect works again.
        CHECK(ConnectReady(56));
        CHECK(ZVQ_LobbyChatDisconnect() == 0);
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    });
}

TEST(LobbyChatConnect, MemoryRunningOutInsideTheServiceDropsTheConnectionAfterIt)
{
    test::TempDir dir;
    auto service = StartService(dir, "start join #GSP!plaza!R!room N_70_1\n"
                                     "utm #GSP!plaza!R!room utm #GSP!plaza!R!room N_70_1 0 6 S A 1 _  hi\n");
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        CHECK(ConnectReady(57));
        CHECK(Enter("room") == 1);
        // Has to succeed, since it triggers the bot's answer; the allocations are therefore made
        // to fail only after it.
        CHECK(ZVQ_LobbyChatSendChannelMessage("room", "go") == 0);
        // The bot's answer arrives inside the service, whose handler
        // allocates the base name and fails.
        lobbytest::FailFromNow();
        s32 state = 0;
        // Bounded to 2000 passes of about a millisecond each, so that an error that never comes
        // ends in a failed check and not in an endless loop.
        for (int i = 0; i < 2000 && state != ZVQ_LOBBY_CHAT_ERROR; i++) {
            state = ZVQ_LobbyChatProcess();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        lobbytest::StopFailing();
        CHECK(state == ZVQ_LOBBY_CHAT_ERROR);
        CHECK(ZVQ_LobbyChatGetErrorCode() == ZVQ_LOBBY_CHAT_ERROR_MEMORY);
        // The failure happened while the client's own service was running. The client is therefore
        // dropped only once the service has returned, but still before the step reports the error.
        CHECK(ZVQ_LobbyChatGetContext()->client == nullptr);
        // The message that could not be handled is dropped whole; the lobby does not see a partial
        // event.
        CHECK(!Logged("msg room 70 0 6 S A 1 _  hi"));
        CHECK(ZVQ_LobbyChatDisconnect() == 0);
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    });
}

} // namespace
