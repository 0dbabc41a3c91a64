// The library's frame against the services: from the start through the web
// chain, the room list and the entry to state 8, with the callbacks in
// order; the lock and the schedule's events; shutdown; the web service's
// faults; entry and list failures.
#include "library_fixture.h"

#include "kit/ghttp.h"

#include <algorithm>

namespace {

using namespace lobbylib;

// Takes one player through the whole life of a context: idle, start, entry, queries, lock,
// shutdown and idle again. The bot has published its records, so the entry can finish.
TEST(LobbyFrame, StartReachesThePlazaWithTheCallbacksInOrderThenLocksAndEnds)
{
    test::TempDir dir;
    auto service = StartService(dir, BotLines("room1", 601));
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        CHECK(ZVQ_LobbyProcess() == 0);
        CHECK(Start(500, Profile(9)) == 0);
        CHECK(State() == 1);
        // A second start while the first runs is refused with 4. The helper empties gHeard even
        // then, so this check has to come before the first step.
        CHECK(Start(500, Profile(9)) == 4);
        // State 10 ends the wait too, so a failed entry shows at once and not after the 15-second
        // limit.
        CHECK(StepUntil([] { return State() == 8 || State() == 10; }));
        CHECK(State() == 8);
        // The states the step returns rise from 1 to 8; 2 and 6 last only
        // inside a step (its chat service and its state work).
        const std::vector<int> expected { 1, 3, 4, 5, 7, 8 };
        std::vector<int> seen = gHeard.states;
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        if (seen != expected) {
            for (int s : seen) {
                std::printf("state %d\n", s);
            }
        }
        CHECK(seen == expected);
        CHECK(seen.back() == 8);
        // The web chain, then the own user first, the bot, and the entry once.
        const int checked = IndexOf("profileChecked 0 152");
        const int schedule = IndexOf("scheduleReceived 0");
        const int vip = IndexOf("vip 0 0");
        const int questionnaire = IndexOf("questionnaire 0");
        const int own = IndexOf("userEntered 500 5 152");
        const int bot = IndexOf("userEntered 601 5 152");
        const int entered = IndexOf("channelEntered 1 0");
        // An event never heard has index -1. Testing the first for 0 or more covers the others,
        // since each has to be larger than the one before.
        CHECK(checked >= 0 && checked < schedule && schedule < vip && vip < questionnaire);
        CHECK(questionnaire < own && own < bot && bot < entered);
        CHECK(Count("channelEntered") == 1);
        s32 ids[4] = {};
        u32 count = 4;
        // count goes in as the capacity of ids and comes out as the number of users. The own id
        // 500 is not among them.
        CHECK(ZVQ_LobbyGetUserIdList(ids, &count) == 0 && count == 1 && ids[0] == 601);
        u8 profile[200];
        u32 size = 10;
        // Too small a buffer gives 3 and puts the needed 152 into size, so size has to be set
        // again before the next call.
        CHECK(ZVQ_LobbyGetUserProfile(601, profile, &size) == 3 && size == kProfileSize);
        size = sizeof profile;
        // The id does not fit a byte: 601 - 2 * 256 = 89 is the first byte BotLines gave this
        // profile.
        CHECK(ZVQ_LobbyGetUserProfile(601, profile, &size) == 0 && size == kProfileSize && profile[0] == 601 % 256);
        // The id -1 asks for the own profile, here Profile(9); an id that is not in the room gives
        // 6.
        CHECK(ZVQ_LobbyGetUserProfile(-1, profile, &size) == 0 && profile[0] == 9);
        CHECK(ZVQ_LobbyGetUserProfile(777, profile, &size) == 6);
        // The room's time and schedule were published by this first player.
        ZVQ_LobbyTimeRecord time {};
        CHECK(ZVQ_LobbyGetTime(&time) == 0 && time.baseTime > 0 && time.lockTime == 0);
        u32 imageSize = 0;
        // The same size query as for a profile: no buffer gives 3 and the 16 bytes needed.
        CHECK(ZVQ_LobbyGetSchedule(nullptr, &imageSize) == 3 && imageSize == 16);
        // The questionnaire's answer: range, one at a time, its result.
        CHECK(ZVQ_LobbySubmitQuestionnaire(3) == 3);
        // An accepted answer keeps the next one out with 4 until its result has been heard; the 2
        // is taken only after that.
        CHECK(ZVQ_LobbySubmitQuestionnaire(1) == 0);
        CHECK(ZVQ_LobbySubmitQuestionnaire(2) == 4);
        CHECK(StepUntil([] { return Logged("questionnaireSent 0"); }));
        CHECK(ZVQ_LobbySubmitQuestionnaire(2) == 0);
        // The second result logs the same line as the first, so only the count shows that it came.
        CHECK(StepUntil([] { return Count("questionnaireSent 0") == 2; }));
        // The default timetable locks 30 s after the room's base time.
        CHECK(StepUntil([] { return Logged("event 0"); }, 30000));
        // The lock time was 0 until the event. At 5 frames a second the 30 seconds are about 150
        // frames.
        CHECK(ZVQ_LobbyGetTime(&time) == 0 && time.lockTime != 0);
        CHECK(Count("event") == 1);
        CHECK(ZVQ_LobbyShutdown() == 0);
        CHECK(State() == 9);
        CHECK(ZVQ_LobbyEnterSubChannel(1) == 4);
        // With no request pending one step is enough: it still answers 9 but frees the context,
        // and the next step answers 0.
        CHECK(ZVQ_LobbyProcess() == 9);
        CHECK(ZVQ_LobbyGetContext() == nullptr);
        CHECK(ZVQ_LobbyProcess() == 0);
        CHECK(ZVQ_LobbyGetUserId() == -1);
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    });
}

// Each row spoils one reply of the web chain, with a service and a child of its own, and expects
// the error of that request: 6 for the profile check, 4 for the schedule, 5 for the VIP list and 7
// for the questionnaire.
TEST(LobbyFrame, WebFaultsEndInTheirErrors)
{
    struct Case {
        const char *name;
        std::string reply; // the unsigned reply given to the service, empty: none
        const char *fault; // nullptr: none
        const char *heard; // what the game hears of it, nullptr: nothing
        s32 error;
    };
    // Four zero bytes stand before the body of a reply. They are not part of the size the game
    // hears: 4 + 151 bytes are told as "profileChecked 2 151".
    const std::string ok(4, '\0');
    // The wrong sizes lie one byte to either side: 151 and 153 around a profile's 152, 727 and 729
    // around 728. A failure status from the service is heard as 1, a reply that cannot be used as
    // 2. The length 16 given with the schedule's literal keeps its zeros, which would otherwise
    // end the string at once.
    const Case cases[] = {
        { "checkProfile", ok + std::string(151, 'p'), nullptr, "profileChecked 2 151", 6 },
        { "checkProfile", ok + std::string(153, 'p'), nullptr, "profileChecked 2 153", 6 },
        { "checkProfile", "", "status6", "profileChecked 1 0", 6 },
        { "checkProfile", "", "token:31", "profileChecked 2 0", 6 },
        { "checkProfile", "", "badhash", "profileChecked 2 0", 6 },
        { "checkProfile", "", "error", "profileChecked 2 0", 6 },
        { "checkProfile", "", "short:40", "profileChecked 2 0", 6 },
        { "checkProfile", "", "nohash", "profileChecked 2 0", 6 },
        { "checkProfile", "", "close", "profileChecked 2 0", 6 },
        { "getSchedule", ok + std::string(8, '\0'), nullptr, "scheduleReceived 2", 4 },
        { "getSchedule", ok + std::string("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\xff\xff", 16), nullptr, "scheduleReceived 2",
            4 },
        { "getVIP", ok + std::string(12, 'v'), nullptr, nullptr, 5 },
        { "getQuestionnaire", ok + std::string(727, 'q'), nullptr, nullptr, 7 },
        { "getQuestionnaire", ok + std::string(729, 'q'), nullptr, nullptr, 7 },
        { "getQuestionnaire", std::string(3, '\0'), nullptr, nullptr, 7 },
    };
    for (const Case &k : cases) {
        // Set in the parent, where the expectation in ExpectChild fails, so the message names the
        // row.
        SCOPED_TRACE(std::string(k.name) + " " + (k.fault != nullptr ? k.fault : "reply"));
        test::TempDir dir;
        std::vector<std::string> extra;
        if (!k.reply.empty()) {
            test::WriteFile(dir.file("reply.bin"), k.reply);
            extra = { "--lobby-web-reply", std::string(k.name) + "=" + dir.file("reply.bin") };
        }
        if (k.fault != nullptr) {
            extra.insert(extra.end(), { "--lobby-web-fault", std::string(k.name) + "=" + k.fault });
        }
        auto service = StartService(dir, "", extra);
        ASSERT_TRUE(service->Ready());
        ExpectChild([&k] {
            CHECK(StartStack() == 0);
            CHECK(Start(500, Profile(9)) == 0);
            CHECK(StepUntil([] { return State() == 10; }));
            CHECK(ZVQ_LobbyGetErrorCode() == k.error);
            CHECK(k.heard == nullptr || Logged(k.heard));
            // The VIP list is delivered before the questionnaire fails, so error 7 may follow a
            // heard "vip" line; errors 4 and 5 may not.
            CHECK(Count("vip") == 0 || k.error > 5);
            CHECK(Count("userEntered") == 0);
            // The error state answers 7 and steps nothing.
            CHECK(ZVQ_LobbySendChannelText(0, 1, "hi") == 7);
            // Stepping does not lead out of state 10. The context stays until it is shut down.
            CHECK(ZVQ_LobbyProcess() == 10);
            CHECK(ShutDown());
            CHECK(lobbytest::gHeap.live == 0);
            return 0;
        });
    }
}

// A lost service gives the same error 5 as a VIP reply of the wrong size. The schedule came
// earlier in the chain and has been delivered; the VIP callback is not called for a failure.
TEST(LobbyFrame, AServiceVanishingMidRequestGivesTheErrorState)
{
    test::TempDir dir;
    auto service = StartService(dir, "", { "--lobby-web-fault", "getVIP=vanish" });
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        CHECK(Start(500, Profile(9)) == 0);
        CHECK(StepUntil([] { return State() == 10; }, 20000));
        CHECK(ZVQ_LobbyGetErrorCode() == 5);
        CHECK(Logged("scheduleReceived 0"));
        CHECK(Count("vip") == 0);
        CHECK(ShutDown());
        return 0;
    });
}

TEST(LobbyFrame, AShutdownDuringAHangingRequestSteps9UntilTheRequestEnds)
{
    test::TempDir dir;
    auto service = StartService(dir, "", { "--lobby-web-fault", "getVIP=hang" });
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        // Bounds the hanging request. Its end is what lets the loop below reach 0 within its 20
        // seconds.
        ghttpSetTimeout(400);
        CHECK(Start(500, Profile(9)) == 0);
        CHECK(StepUntil([] { return Logged("scheduleReceived 0"); }));
        // The chain waits on the VIP list (the chat connection beside it).
        CHECK(State() < 4 && Count("vip") == 0);
        CHECK(ZVQ_LobbyShutdown() == 0 && State() == 9);
        // The context goes with the chat layer; the step says 9 while the
        // request still polls without it, then 0.
        int ninesAlone = 0;
        s32 result = 9;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Steps by hand and not through StepUntil, because each answer of ZVQ_LobbyProcess has to
        // be checked.
        while (result != 0 && std::chrono::steady_clock::now() < end) {
            result = ZVQ_LobbyProcess();
            // The context is looked at after the step, so the step that frees it already counts as
            // one. Only a count above 1 shows that a later step answered 9 with no context left.
            ninesAlone += result == 9 && ZVQ_LobbyGetContext() == nullptr ? 1 : 0;
            CHECK(result == 9 || result == 0);
            Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        CHECK(result == 0 && ninesAlone > 1);
        // The request that ended after the shutdown tells the game nothing, and the chain does not
        // go on to the questionnaire.
        CHECK(ZVQ_LobbyProcess() == 0 && Count("vip") == 0 && Count("questionnaire") == 0);
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    });
}

// The call returns 0 once an answer is accepted; whether it went out is told by questionnaireSent
// alone. A request that cannot start and one that loses its connection both give 2 and clear
// questionnaireBusy.
TEST(LobbyFrame, QuestionnaireAnswersThatDoNotGoOutReportTwoAndFreeTheNext)
{
    test::TempDir dir;
    auto service = StartService(dir, "", { "--lobby-web-fault", "submitQuestionnaire=close" });
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        CHECK(Start(500, Profile(9)) == 0);
        CHECK(StepUntil([] { return State() == 8 || State() == 10; }));
        CHECK(State() == 8);
        // A start that cannot be made (parameters not valid) is told at once.
        ZVQ_LobbySetWebInitString("not a parameter string");
        CHECK(ZVQ_LobbySubmitQuestionnaire(1) == 0);
        // No step lies between the call and this check, so the callback ran inside
        // ZVQ_LobbySubmitQuestionnaire. A game has to be ready for its result before the call
        // returns.
        CHECK(Count("questionnaireSent") == 1 && Logged("questionnaireSent 2"));
        CHECK(ZVQ_LobbyGetContext()->questionnaireBusy == 0);
        // Null takes the bad string away again; the attempts below need requests that do start.
        ZVQ_LobbySetWebInitString(nullptr);
        // A service that closes every attempt: 2 once the tries are spent.
        CHECK(ZVQ_LobbySubmitQuestionnaire(1) == 0);
        CHECK(ZVQ_LobbySubmitQuestionnaire(0) == 4);
        CHECK(StepUntil([] { return Count("questionnaireSent 2") == 2; }));
        CHECK(ZVQ_LobbyGetContext()->questionnaireBusy == 0 && State() == 8);
        // This request is still open when the shutdown begins, so the empty heap at the end covers
        // that case too.
        CHECK(ZVQ_LobbySubmitQuestionnaire(0) == 0);
        CHECK(ShutDown());
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    });
}

TEST(LobbyFrame, ShortProfilesReadZerosAndNegativePidsFitTheAddress)
{
    test::TempDir dir;
    // The service writes the trace, and the parent reads it after the child has ended.
    const std::string trace = dir.file("trace.txt");
    auto service = StartService(dir, "", { "--lobby-web-trace", trace });
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        // A 10-byte profile and a negative id: the header's bytes 57 and 66
        // and the checked profile read 0 past the end.
        CHECK(Start(-123456789, std::vector<u8>(10, 7)) == 0);
        // The end of the web chain is enough here; the entry into a room is not waited for.
        CHECK(StepUntil([] { return Logged("questionnaire 0") || State() == 10; }));
        CHECK(Logged("profileChecked 0 152"));
        const ZVQ_LobbyContext *c = ZVQ_LobbyGetContext();
        u8 header[20];
        ZVQ_LobbyMakeRequestHeader(c, header);
        // -123456789 is 0xF8A432EB, so 0xEB in front shows that the id is stored with its low byte
        // first.
        CHECK(header[0] == 0xEB && header[4] == 1 && header[6] == 0 && header[7] == 0);
        CHECK(ShutDown());
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    });
    const std::string lines = test::ReadFile(trace);
    // The last number is the size of the request. The schedule and the questionnaire send the
    // 20-byte header alone, the VIP list 4 bytes more. The profile check has 156 bytes after the
    // header, so the 10-byte profile did not shorten it.
    EXPECT_NE(lines.find("checkProfile -123456789 176"), std::string::npos) << lines;
    EXPECT_NE(lines.find("getSchedule -123456789 20"), std::string::npos) << lines;
    EXPECT_NE(lines.find("getVIP -123456789 24"), std::string::npos) << lines;
    EXPECT_NE(lines.find("getQuestionnaire -123456789 20"), std::string::npos) << lines;
}

// Twenty members, 700 to 719, reach the limit of 20, so the player does not try their room. They
// need no records, as he never has to enter them.
TEST(LobbyFrame, AFullListOpensANewRoom)
{
    test::TempDir dir;
    std::string scenario;
    for (int i = 0; i < 20; i++) {
        scenario += "start join #GSP!plaza!R!M!full N_" + std::to_string(700 + i) + "_1\n";
    }
    auto service = StartService(dir, scenario);
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        CHECK(Start(500, Profile(9)) == 0);
        CHECK(StepUntil([] { return State() == 8 || State() == 10; }));
        CHECK(State() == 8);
        const ZVQ_LobbyContext *c = ZVQ_LobbyGetContext();
        // The new room's name is built from the player's id: "C500_" is 5 characters long, and the
        // number read from there on is below 1000.
        CHECK(c->mainChannelBase.rfind("C500_", 0) == 0);
        const unsigned tail = static_cast<unsigned>(std::atoi(c->mainChannelBase.c_str() + 5));
        CHECK(tail < 1000);
        u32 count = 0;
        // Nobody else is in the new room, so no buffer is needed and the call gives 0. With others
        // inside, the same call gives 3 and their count.
        CHECK(ZVQ_LobbyGetUserIdList(nullptr, &count) == 0 && count == 0);
        CHECK(ShutDown());
        return 0;
    });
}

TEST(LobbyFrame, RoomsThatRefuseThePlayerEndInErrorThreeOnTheFourthFailure)
{
    // Crowded rooms hold 19 bots. Filled: after the Nth room list a bot
    // takes the last place of room N, so the chat layer finds 21 inside.
    // Limited: the service itself refuses a room at its limit of 19. With
    // three crowded rooms the fourth holds two published bots and is
    // entered.
    struct Case {
        const char *name;
        int crowded;
        bool filled;
        int limit; // the service's limit on the crowded rooms, 0 none
        s32 state;
    };
    const Case cases[] = {
        { "filled", 4, true, 0, 10 },
        { "limited", 4, false, 19, 10 },
        { "three filled, then in", 3, true, 0, 8 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        std::string scenario;
        for (int room = 1; room <= 4; room++) {
            const std::string name = "fill" + std::to_string(room);
            const bool crowded = room <= k.crowded;
            // Nineteen bots leave one place free, so the room is still offered; with twenty it
            // would be passed over as full. The ids are 100 * room + i: room 1 has 100 to 118, and
            // 199 is its late bot.
            for (int i = 0; i < (crowded ? 19 : 2); i++) {
                // Only the bots of the open room publish records. Without them the entry there
                // could not reach state 8.
                scenario += BotLines(name, 100 * room + i, true, !crowded);
            }
            if (crowded && k.limit != 0) {
                scenario += "start mode " + std::string(kPrefix) + "M!" + name + " +l " + std::to_string(k.limit) + "\n";
            }
            if (crowded && k.filled) {
                scenario += "listed " + std::to_string(room) + " join " + kPrefix + "M!" + name + " N_" +
                    std::to_string(100 * room + 99) + "_1\n";
            }
        }
        test::TempDir dir;
        auto service = StartService(dir, scenario);
        ASSERT_TRUE(service->Ready());
        // The child may need the 30 seconds of the wait below and then the 60 of ShutDown, so it
        // gets 90 where ExpectChild's default is 60.
        ExpectChild([&k] {
            CHECK(StartStack() == 0);
            CHECK(Start(500, Profile(9)) == 0);
            CHECK(StepUntil([] { return State() == 8 || State() == 10; }, 30000));
            CHECK(State() == k.state);
            // A failed enter goes back to 4 inside the step that then lists.
            const int lists = static_cast<int>(std::count(gHeard.states.begin(), gHeard.states.end(), 5));
            const ZVQ_LobbyContext *c = ZVQ_LobbyGetContext();
            if (k.state == 10) {
                CHECK(ZVQ_LobbyGetErrorCode() == 3);
                CHECK(lists == 4);
                // A failed entry leaves nothing of its room behind, neither the channel's kind and
                // name nor a callback to the game.
                CHECK(c->mainChannel.kind == ZVQ_LOBBY_CHANNEL_NONE && c->mainChannel.name.empty());
                CHECK(Count("userEntered") == 0 && Count("channelEntered") == 0);
            } else {
                // The success after three failures clears the count.
                CHECK(c->mainChannelBase == "fill4" && c->enterRetries == 0);
                CHECK(Logged("userEntered 500 5 152") && Logged("userEntered 401 5 152"));
                u32 count = 0;
                // The two are bots 400 and 401. With no buffer for them the answer is 3, and count
                // tells how many there are.
                CHECK(ZVQ_LobbyGetUserIdList(nullptr, &count) == 3 && count == 2);
            }
            CHECK(ShutDown());
            CHECK(lobbytest::gHeap.live == 0);
            return 0;
        }, 90);
    }
}

TEST(LobbyFrame, AModeAnswerOtherThanTwentyMakesThePlayerSetTheMainMode)
{
    // The chat layer limits the room to 20 as the player enters; a room
    // whose limit is changed after that reads 8, and the player sets the
    // whole main mode (n, t, e and 20) before he counts the room's mode
    // confirmed.
    struct Case {
        const char *name;
        bool changed;
    };
    const Case cases[] = { { "limit as entered", false }, { "limit changed to 8", true } };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const std::string channel = std::string(kPrefix) + "M!moded";
        std::string scenario = BotLines("moded", 601);
        if (k.changed) {
            scenario += "names " + channel + " mode " + channel + " +l 8\n";
        }
        test::TempDir dir;
        auto service = StartService(dir, scenario);
        ASSERT_TRUE(service->Ready());
        ExpectChild([&k] {
            CHECK(StartStack() == 0);
            // At this rate the 30 seconds before the lock are 750 frames, where the default gives
            // 150.
            gFramesPerSecond = 25; // the mode is read back well before the lock
            CHECK(Start(500, Profile(9)) == 0);
            CHECK(StepUntil([] { return State() == 8 || State() == 10; }));
            CHECK(State() == 8 && ZVQ_LobbyGetContext()->mainChannelBase == "moded");
            // Static, because the callback captures nothing and can write only to what outlives
            // the call.
            static HLXi_LobbyChannelMode mode {};
            static int answers = 0;
            CHECK(ZVQ_LobbyChatRequestChannelMode("M!moded",
                      [](int success, const char *, const HLXi_LobbyChannelMode *m, void *) {
                          // Counted for a failure too, so that the wait ends; mode then stays zero
                          // and the check for a limit of 20 fails.
                          answers++;
                          if (success == 1) {
                              mode = *m;
                          }
                      },
                      nullptr) == 0);
            CHECK(StepUntil([] { return answers == 1; }));
            // The three flags tell whether the player set the mode himself. Where the limit
            // already read 20 they stay 0; after the change to 8 they come together with the new
            // 20.
            const int set = k.changed ? 1 : 0;
            CHECK(mode.userLimit == 20 && mode.noExternalMessages == set && mode.onlyOpsChangeTopic == set &&
                mode.flagE == set && mode.secret == 0 && mode.inviteOnly == 0);
            // Shows that the mode was read before the lock.
            CHECK(Count("event 0") == 0);
            CHECK(ShutDown());
            return 0;
        });
    }
}

TEST(LobbyFrame, AFailedRoomListIsAskedAgain)
{
    test::TempDir dir;
    auto service = StartService(dir, "welcome ignore LIST\n");
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        // At the usual 17 ms a frame the same minute would take about 3,530 frames.
        gClientStep = 1000; // the unanswered list fails after 60 frames
        CHECK(Start(500, Profile(9)) == 0);
        CHECK(StepUntil([] { return State() == 5; }));
        // Counts the changes from 4 to 5. The first is the first request for the list; a second
        // one means that the library gave up, went back and asked again.
        CHECK(StepUntil([] {
            int lists = 0;
            for (size_t i = 1; i < gHeard.states.size(); i++) {
                lists += gHeard.states[i] == 5 && gHeard.states[i - 1] == 4 ? 1 : 0;
            }
            return lists >= 2;
        }));
        // A failed list leads back to 4 and not to the error state.
        CHECK(State() == 5 || State() == 4);
        CHECK(ShutDown());
        return 0;
    });
}

// The bot is in the room but has no records, so the library waits for him in state 7 and cannot
// complete the entry.
TEST(LobbyFrame, AMemberWhoNeverPublishesEndsTheEntryAfterAMinute)
{
    test::TempDir dir;
    auto service = StartService(dir, BotLines("quiet", 602, true, false));
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        // Each frame is a second here, so the minute passes in 60 frames; at the default rate it
        // would be 300.
        gFramesPerSecond = 1;
        CHECK(Start(500, Profile(9)) == 0);
        CHECK(StepUntil([] { return State() == 7 || State() == 10; }));
        CHECK(State() == 7);
        CHECK(StepUntil([] { return State() != 7; }, 20000));
        // Giving up the wait ends in error 3, the same code as four rooms that refuse the player.
        // The silent bot is never told to the game.
        CHECK(State() == 10 && ZVQ_LobbyGetErrorCode() == 3);
        CHECK(Count("userEntered 602") == 0);
        CHECK(ShutDown());
        return 0;
    });
}

// Needs no child, because nothing here creates a context or starts the socket layer.
TEST(LobbyFrame, TheInterfaceAnswersWithoutAContextAndMapsItsCodes)
{
    // The codes do not share one offset: 4 and 7 are added to 10620, while 3 becomes 42003.
    EXPECT_EQ(ZVQ_LobbyToDisplayErrorCode(3), 42003);
    EXPECT_EQ(ZVQ_LobbyToDisplayErrorCode(4), 10624);
    EXPECT_EQ(ZVQ_LobbyToDisplayErrorCode(7), 10627);
    // Each row is a start result and the error it maps to. Results 3 and 4 both become error 1, so
    // the error alone does not tell them apart.
    const struct {
        s32 start;
        s32 error;
    } starts[] = { { 0, 0 }, { 1, 2 }, { 2, 3 }, { 3, 1 }, { 4, 1 } };
    for (const auto &k : starts) {
        EXPECT_EQ(ZVQ_LobbyStartResultToError(k.start), k.error);
    }
    EXPECT_EQ(ZVQ_LobbyShutdown(), 0);
    EXPECT_EQ(ZVQ_LobbyGetErrorCode(), 0);
    EXPECT_EQ(ZVQ_LobbyEnterSubChannel(1), 4);
    EXPECT_EQ(ZVQ_LobbyGetSubChannelState(), 3);
    EXPECT_EQ(ZVQ_LobbySubmitQuestionnaire(0), 4);
    EXPECT_EQ(ZVQ_LobbySetSchedule(nullptr, 0), 4);
    u8 user[64] = {};
    EXPECT_EQ(ZVQ_LobbyStart(kGame, kSecret, 0, &kCallbacks, user, nullptr, 0), 3);
    ZVQ_LobbyCallbacks holes = kCallbacks;
    holes.floodNotice = nullptr;
    EXPECT_EQ(ZVQ_LobbyStartWithUserId(kGame, kSecret, 0, &holes, 1, nullptr, 0), 3);
    // A refused start leaves no context behind, so a later start is not blocked by it.
    EXPECT_EQ(ZVQ_LobbyGetContext(), nullptr);
}

} // namespace

namespace {

using namespace lobbylib;

// What another member sends must neither reach the game's callbacks nor keep the player out of the
// room.
TEST(LobbyFrame, HostileKeysAndMessagesGiveDefinedResults)
{
    const std::string channel = std::string(kPrefix) + "M!hostile";
    const std::vector<u8> claims(16, 0xFF); // a timetable claiming 65,535 records
    const std::vector<u8> recruit67(67, 1);
    // One byte short of the 24 that BotLines encodes for a good record.
    const std::vector<u8> system23(23, 0);
    std::string scenario = BotLines("hostile", 601);
    scenario += "start key " + channel + " * b_lib_c_lobby " + Encode(claims.data(), 16) + "\n";
    scenario += "start key " + channel + " * b_lib_c_time abc\n";
    // The character @ does not occur in Base64, so this value cannot be decoded.
    scenario += "start key " + channel + " N_601_1 g_game @@@@\n";
    const char *lines[] = { "garbage", "0 6 X A 3 _  hi", "0 6 S A ffffffffffff _  hi", "0 6 B A 3 _  ***",
        "0 6 B S 0 _  AAAAAA" };
    for (const char *line : lines) {
        scenario += "joined " + channel + " utm " + channel + " N_601_1 " + line + "\n";
    }
    scenario += "joined " + channel + " utm " + channel + " N_601_1 0 6 B S 1 _  " + Encode(recruit67.data(), 67) + "\n";
    scenario += "joined " + channel + " key " + channel + " N_601_1 b_lib_u_system " + Encode(system23.data(), 23) + "\n";
    // The bot's good record again, so that he can be entered.
    const std::string bot = BotLines("hostile", 601);
    // Finds the line with the good system record. Skipping 5 characters drops "start" but keeps
    // the space after it, and the length stops before the newline, so the rest fits behind
    // "joined" and the channel. It is added after the 23-byte record, so the good one comes last.
    const size_t at = bot.find("start key " + channel + " N_601_1 b_lib_u_system");
    scenario += "joined " + channel + bot.substr(at + 5, bot.find('\n', at) - at - 5) + "\n";
    test::TempDir dir;
    auto service = StartService(dir, scenario);
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        CHECK(Start(500, Profile(9)) == 0);
        CHECK(StepUntil([] { return State() == 8 || State() == 10; }));
        CHECK(State() == 8);
        // State 8 does not prove that every message has been handled, so the library runs on for a
        // while before the silence is checked.
        StepFor(200);
        // Count works by prefix, so "recruit" rules out recruitEnded as well.
        CHECK(Count("data") == 0 && Count("binary") == 0 && Count("text") == 0 && Count("recruit") == 0);
        CHECK(Logged("userEntered 601 5 152"));
        // The bad timetable was replaced by the own one, the time by now.
        const ZVQ_LobbyContext *c = ZVQ_LobbyGetContext();
        // A lock delay of 30 and no events are the default timetable; nothing is left of the
        // 65,535 records claimed.
        CHECK(c->schedule.lockDelay == 30 && c->schedule.events.empty());
        CHECK(c->schedule.baseTimeKnown == 1 && c->schedule.baseTime > 0);
        CHECK(ShutDown());
        CHECK(lobbytest::gHeap.live == 0);
        return 0;
    });
}

} // namespace
