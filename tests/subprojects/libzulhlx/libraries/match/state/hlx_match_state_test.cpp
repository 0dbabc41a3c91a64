// Matchmaking's state machine inside the logged-in online control: each case
// runs in a forked child against tools/online-service (presence and master
// services). Long waits run on the control's test clock; what a friend's
// presence shows comes from a probe, since the service keeps no buddies for
// these accounts; match commands from peers that cannot reach the process
// are handed in as the carriers would.
#include "../match_fixture.h"

#include "match/hlx_connections.h"
#include "match/hlx_match_commands.h"
#include "match/hlx_match_friends.h"
#include "match/hlx_match_internal.h"
#include "match/hlx_match_report.h"

#include <set>
#include <sys/mman.h>

namespace {

using namespace matchtest;

const u16 kMaster = kMasterPort;

struct Sent {
    u8 command;
    u32 receiver;
    std::vector<u32> values;
};
std::vector<Sent> gSent;

void Observe(u8 command, u32 receiver, const u32 *values, u32 count, void *)
{
    gSent.push_back({ command, receiver, std::vector<u32>(values, values + count) });
}

size_t CountSent(u8 command, u32 receiver)
{
    return static_cast<size_t>(std::count_if(gSent.begin(), gSent.end(),
        [&](const Sent &s) { return s.command == command && s.receiver == receiver; }));
}

// Friends as the presence connection would show them.
struct Friend {
    s32 profile;
    s32 status;
    std::string text;
};
std::vector<Friend> gFriends;
int gStatusAsks = 0;

s32 ProbeProfile(s32 index, void *)
{
    return index >= 0 && index < static_cast<s32>(gFriends.size()) ? gFriends[static_cast<size_t>(index)].profile : 0;
}

u32 ProbeStatus(s32 profile, s32 *status, char *text, void *)
{
    for (const Friend &f : gFriends) {
        if (f.profile == profile) {
            gStatusAsks++;
            *status = f.status;
            std::snprintf(text, GP_TEXT_SIZE, "%s", f.text.c_str());
            return 1;
        }
    }
    return 0;
}

const HlxFriendProbe kProbe { ProbeProfile, ProbeStatus, nullptr };
const char kMatchingForTwo[] = "/FME/1/MDF/N/VER/3";

struct MatchResult {
    int calls = 0;
    u32 errorClass = 99, cancelled = 99;
};
MatchResult gMatch;

void OnMatch(u32 errorClass, u32 cancelled, void *)
{
    gMatch.calls++;
    gMatch.errorClass = errorClass;
    gMatch.cancelled = cancelled;
}

void OnServerMatch(u32 errorClass, u32 cancelled, u32, u32, s32, void *)
{
    gMatch.calls++;
    gMatch.errorClass = errorClass;
    gMatch.cancelled = cancelled;
}

int gEvaluations = 0;
s32 gScore = 0;
s32 Score(s32, void *)
{
    gEvaluations++;
    return gScore;
}

u8 *Records()
{
    static u8 *records = [] {
        void *shared = mmap(nullptr, 128, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        auto *r = static_cast<u8 *>(shared);
        MakeRecord(r, 111);
        MakeRecord(r + 64, 222);
        return r;
    }();
    return records;
}

std::unique_ptr<test::OnlineService> Service(std::vector<std::string> extra = {})
{
    Records();
    extra.insert(extra.begin(), { "--master", std::to_string(kMaster) });
    return StartService(extra);
}

HlxMatchControl &Match()
{
    return HLXi_GetFriendsMatchControl()->match;
}

// Waits on a condition that the other process or the services bring about;
// generous, as they finish long before under ASan beside other tests.
constexpr int kLoadedWaitMs = 30000;

// Logged in and listed on the master: the own public address is known.
int Online(Session *s)
{
    CHECK(StartStack() == 0);
    u8 *record = Records() + (gAuth.tokens.at(0) == "tok-b" ? 64 : 0);
    // Two friends the probe tells about.
    static u8 friends[2 * 12];
    HLXi_CreateProfileIdEntry(friends, 9001);
    HLXi_CreateProfileIdEntry(friends + 12, 9002);
    const Outcome login = LogIn(s, record, 10000, {}, friends, 2);
    CHECK(login.errorClass == 0);
    CHECK(HLXi_GetFriendsMatchState() == HLX_FM_ONLINE);
    // The master's answer to the first heartbeat; slow when many tests run.
    CHECK(StepUntil([] { return Match().publicIp != 0 && Match().publicPort != 0; }, kLoadedWaitMs)
        || (std::printf("no public address after %d ms\n", kLoadedWaitMs), false));
    gSent.clear();
    gFriends.clear();
    gStatusAsks = 0;
    gMatch = {};
    gEvaluations = 0;
    HLXi_SetMatchSendObserverForTests(Observe, nullptr);
    HLXi_SetFriendProbeForTests(&kProbe);
    return 0;
}

// A few frames without moving the clock much.
void StepFrames(int frames = 5)
{
    for (int i = 0; i < frames; i++) {
        HLX_StepFriendsMatch();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

s32 LastCode()
{
    s32 code = 0;
    HLX_GetLastErrorClass(&code);
    return code;
}

const u8 kTwoFriends[] = { 0, 1 };

// Cancel ends matching at once; only a host that asked someone tells it.
TEST(MatchState, CancelSendsTheWithdrawalOnlyWhenSomeoneWasAsked)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    struct Case {
        const char *name;
        bool friends;
        u32 stateBefore;
        size_t cancelsSent;
    };
    const Case cases[] = {
        { "anybody waiting for its listing", false, 2, 0 },
        { "friends asking a friend", true, 4, 1 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ExpectChild([&k] {
            Session s;
            CHECK(Online(&s) == 0);
            gFriends = { { 9001, 4, kMatchingForTwo }, { 9002, 4, kMatchingForTwo } };
            const u32 started = k.friends
                ? HLX_BeginFriendsMatch(kTwoFriends, 2, 2, 0, OnMatch, nullptr, nullptr, nullptr)
                : HLX_BeginAnybodyMatch(2, nullptr, OnMatch, nullptr, nullptr, nullptr);
            CHECK(started == 1 && HLX_GetMatchState() == k.stateBefore);
            CHECK(!k.friends || CountSent(HLX_CMD_RESERVE, 9001) == 1);
            gSent.clear();
            CHECK(HLX_CancelMatch() == 1);
            CHECK(CountSent(HLX_CMD_RESERVE_CANCEL, 9001) == k.cancelsSent && gSent.size() == k.cancelsSent);
            CHECK(gMatch.calls == 1 && gMatch.errorClass == 0 && gMatch.cancelled == 1);
            CHECK(HLX_GetMatchState() == 0 && HLXi_GetFriendsMatchState() == HLX_FM_ONLINE);
            CHECK(HLXi_IsError() == 0 && Match().cancelling == 0);
            CHECK(HLX_CancelMatch() == 0); // nothing left to cancel
            StepFrames();
            CHECK(Match().reportHandle == nullptr); // unlisted once matching ended
            HLX_ShutdownFriendsMatch();
            return 0;
        });
    }
}

// No friend is matching: the search waits 3,000 ms and looks again, and
// asks the first friend that shows the same group.
TEST(MatchState, WithoutAMatchingFriendTheSearchWaitsThreeSecondsAndStartsOver)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        CHECK(Online(&s) == 0);
        gFriends = { { 9001, 1, "" }, { 9002, 3, "" } };
        CHECK(HLX_BeginFriendsMatch(kTwoFriends, 2, 2, 0, OnMatch, nullptr, nullptr, nullptr) == 1);
        CHECK(HLX_GetMatchState() == 4 && gStatusAsks == 2 && gSent.empty());
        CHECK(Match().replyTimeout == 3000);
        gSkewMs += 2800;
        StepFrames();
        CHECK(gStatusAsks == 2);
        gSkewMs += 400;
        CHECK(StepUntil([] { return gStatusAsks == 4; }, 1000));
        CHECK(gSent.empty() && Match().replyTimeout == 3000 && HLX_GetMatchState() == 4);
        gFriends[1] = { 9002, 4, kMatchingForTwo };
        gSkewMs += 3200;
        CHECK(StepUntil([] { return CountSent(HLX_CMD_RESERVE, 9002) == 1; }, 1000));
        CHECK(Match().targetProfileId == 9002 && gSent.back().values.size() == 3);
        CHECK(gSent.back().values[0] == HLX_MATCH_FRIENDS && gSent.back().values[1] == Match().publicIp);
        CHECK(gMatch.calls == 0 && HLXi_IsError() == 0);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// The accepting friend's listing is scored: rejected, the reservation is
// given back and the next friend asked; accepted, the route begins: the
// listing has no private address and neither has this host, so command 6
// carries the own address and the finder waits for the connect (state 7).
TEST(MatchState, AFriendTheScoreRejectsIsDroppedForTheNext)
{
    const std::string listing = "server\\t127.0.0.1\\t45001\\t\\t\\tnumplayers\\t0\\tmaxplayers\\t1\\thlx_mtype\\t1"
                                "\\thlx_mresv\\t9001\\thlx_mver\\t3\\thlx_pid\\t9001\\nend\\n";
    auto service = Service({ "--master-list-raw", std::string(HLX_GAME_NAME) + "=" + listing });
    ASSERT_TRUE(service->Ready());
    struct Case {
        const char *name;
        s32 score;
        u32 state;
        s32 target;
    };
    const Case cases[] = {
        { "rejected", 0, 4, 9002 },
        { "accepted", 5, 7, 9001 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ExpectChild([&k] {
            Session s;
            CHECK(Online(&s) == 0);
            gFriends = { { 9001, 4, kMatchingForTwo }, { 9002, 4, kMatchingForTwo } };
            gScore = k.score;
            CHECK(HLX_BeginFriendsMatch(kTwoFriends, 2, 2, 0, OnMatch, nullptr, Score, nullptr) == 1);
            CHECK(CountSent(HLX_CMD_RESERVE, 9001) == 1 && Match().targetProfileId == 9001);
            const u32 accepted[] = { 0, htonl(0x7F000001), 45001 };
            CHECK(HLX_HandleMatchCommand(HLX_CMD_ACCEPTED, 9001, 0, 0, accepted, 3) == 1);
            CHECK(HLX_GetMatchState() == 5 && Match().targetProfileId == 9001);
            CHECK(StepUntil([] { return HLX_GetMatchState() != 5; }, 5000));
            CHECK(gEvaluations == 1);
            CHECK(HLX_GetMatchState() == k.state && Match().targetProfileId == k.target);
            CHECK(CountSent(HLX_CMD_RESERVE_CANCEL, 9001) == (k.score <= 0 ? 1u : 0u));
            CHECK(CountSent(HLX_CMD_RESERVE, 9002) == (k.score <= 0 ? 1u : 0u));
            CHECK(CountSent(HLX_CMD_DIRECT_ADDRESS, 9001) == (k.score > 0 ? 1u : 0u));
            CHECK(gMatch.calls == 0 && HLXi_IsError() == 0);
            HLX_ShutdownFriendsMatch();
            return 0;
        });
    }
}

// The list update that never ends fails the match after 30 s of silence.
TEST(MatchState, AListUpdateQuietForThirtySecondsFailsTheMatch)
{
    auto service = Service({ "--master-list-hold", HLX_GAME_NAME });
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        CHECK(Online(&s) == 0);
        CHECK(HLX_BeginAnybodyMatch(2, nullptr, OnMatch, nullptr, nullptr, nullptr) == 1);
        StepFor(300);
        CHECK(HLX_GetMatchState() == 2 && Match().browserDeadline != 0);
        gSkewMs += 29000;
        StepFrames();
        CHECK(HLX_GetMatchState() == 2 && gMatch.calls == 0);
        gSkewMs += 1500;
        CHECK(StepUntil([] { return gMatch.calls == 1; }, 1000));
        CHECK(gMatch.errorClass == 6 && LastCode() == -85010);
        CHECK(HLX_GetMatchState() == 0 && HLXi_GetFriendsMatchState() == HLX_FM_ONLINE);
        s32 status = 0;
        char text[GP_TEXT_SIZE];
        HLX_GetOwnStatus(&status, text, nullptr);
        CHECK(status == 1);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// A client asking a server: refusals by their values, busy answers
// repeated after hostCount x 3,000 + 3,000 ms.
TEST(MatchState, AClientHearsRefusalsAndBusyAnswers)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    struct Case {
        const char *name;
        u8 command;
        u32 from;
        std::vector<u32> values;
        u32 errorClass; // 0: still reserving
        s32 code;
    };
    const Case cases[] = {
        { "full server", HLX_CMD_DENIED, 7001, { HLX_DENIED_FULL }, 13, 0 },
        { "refusal", HLX_CMD_DENIED, 7001, {}, 6, -80410 },
        { "refusal from another host", HLX_CMD_DENIED, 7002, { HLX_DENIED_FULL }, 0, 0 },
        { "busy", HLX_CMD_BUSY, 7001, {}, 0, 0 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ExpectChild([&k] {
            Session s;
            CHECK(Online(&s) == 0);
            s.control.serverMatchCallback = OnServerMatch;
            HLXi_SetFriendsMatchState(HLX_FM_MATCHING);
            HLX_StartServerJoin(7001);
            CHECK(HLX_GetMatchState() == 4 && HLX_GetMatchType() == HLX_MATCH_CLIENT);
            CHECK(CountSent(HLX_CMD_RESERVE, 7001) == 1);
            const u32 goOn = HLX_HandleMatchCommand(k.command, k.from, 0, 0, k.values.data(),
                static_cast<u32>(k.values.size()));
            CHECK(goOn == (k.errorClass == 0 ? 1u : 0u));
            if (k.errorClass != 0) {
                CHECK(gMatch.calls == 1 && gMatch.errorClass == k.errorClass && LastCode() == k.code);
                CHECK(HLX_GetMatchState() == 0);
            } else {
                CHECK(gMatch.calls == 0 && HLX_GetMatchState() == 4);
            }
            if (k.command == HLX_CMD_BUSY) {
                for (int repeat = 2; repeat <= 3; repeat++) {
                    CHECK(Match().requestPending == 1);
                    gSkewMs += 2900;
                    StepFrames();
                    CHECK(CountSent(HLX_CMD_RESERVE, 7001) == static_cast<size_t>(repeat - 1));
                    gSkewMs += 150;
                    CHECK(StepUntil([&] { return CountSent(HLX_CMD_RESERVE, 7001) == static_cast<size_t>(repeat); },
                        1000));
                    CHECK(Match().requestPending == 0 && Match().busyRetryCount == 0);
                    CHECK(HLX_HandleMatchCommand(HLX_CMD_BUSY, 7001, 0, 0, nullptr, 0) == 1);
                }
            }
            HLX_ShutdownFriendsMatch();
            return 0;
        });
    }
}

// With hosts in the group the busy repeat waits longer: a friends host
// told of a next server by its old one repeats its request (command 11)
// after hostCount x 3,000 + 3,000 ms.
TEST(MatchState, BusyRepeatsWaitForEachHostOfTheGroup)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        CHECK(Online(&s) == 0);
        gFriends = { { 9001, 4, kMatchingForTwo } };
        CHECK(HLX_BeginFriendsMatch(kTwoFriends, 1, 2, 0, OnMatch, nullptr, nullptr, nullptr) == 1);
        CHECK(CountSent(HLX_CMD_RESERVE, 9001) == 1);
        HlxMatchControl &m = Match();
        m.nextServerProfileId = 9001;
        m.hostCount = 1; // one host already with this one
        m.replyTimeout = 0; // the reply wait is not under test here
        CHECK(HLX_HandleMatchCommand(HLX_CMD_BUSY, 9001, 0, 0, nullptr, 0) == 1);
        CHECK(m.requestPending == 1 && m.busyRetryCount == 1);
        gSkewMs += 5900;
        StepFrames();
        CHECK(CountSent(HLX_CMD_RESERVE_AGAIN, 9001) == 0);
        gSkewMs += 150;
        CHECK(StepUntil([] { return CountSent(HLX_CMD_RESERVE_AGAIN, 9001) == 1; }, 1000));
        // Sixteen busy answers from the announced server are enough.
        m.busyRetryCount = 16;
        m.hostCount = 0;
        CHECK(HLX_HandleMatchCommand(HLX_CMD_BUSY, 9001, 0, 0, nullptr, 0) == 1);
        CHECK(m.nextServerProfileId == 0 && m.busyRetryCount == 0);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

int gNewHosts = 0;
void OnNewHost(s32, void *)
{
    gNewHosts++;
}

// A server for two answers a client's request by its room: accepted with
// the host list and its address (and told as a new host), refused with [16]
// when full; requests from non-buddies are not answered.
TEST(MatchState, AServerAnswersRequestsByItsRoom)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    struct Case {
        const char *name;
        u32 requester;
        u8 reservedCount;
        u8 answer; // 0 none
        std::vector<u32> values;
    };
    const Case cases[] = {
        { "room left", 9001, 0, HLX_CMD_ACCEPTED, {} },
        { "full", 9001, 1, HLX_CMD_DENIED, { HLX_DENIED_FULL } },
        { "not a buddy", 7777, 0, 0, {} },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ExpectChild([&k] {
            Session s;
            CHECK(Online(&s) == 0);
            gFriends = { { 9001, 5, "" } };
            gNewHosts = 0;
            CHECK(HLX_BeginServerMode(2, OnServerMatch, nullptr, OnNewHost, nullptr) == 1);
            HlxMatchControl &m = Match();
            m.reservedCount = k.reservedCount;
            gSent.clear();
            const u32 request[] = { HLX_MATCH_CLIENT, htonl(0x7F000001), 45002 };
            CHECK(HLX_HandleMatchCommand(HLX_CMD_RESERVE, k.requester, 0, 0, request, 3) == 1);
            CHECK(gSent.size() == (k.answer != 0 ? 1u : 0u));
            if (k.answer == HLX_CMD_ACCEPTED) {
                const std::vector<u32> accepted { 0, m.publicIp, m.publicPort };
                CHECK(gSent[0].command == HLX_CMD_ACCEPTED && gSent[0].values == accepted);
                CHECK(HLX_GetMatchState() == 11 && m.reservationHolder == 9001 && m.profileIds[1] == 9001);
                CHECK(m.aids[1] == 1 && m.hostIps[1] == htonl(0x7F000001) && m.hostPorts[1] == 45002);
                CHECK(gNewHosts == 1);
            } else if (k.answer != 0) {
                CHECK(gSent[0].command == k.answer && gSent[0].values == k.values && HLX_GetMatchState() == 10);
            }
            HLX_ShutdownFriendsMatch();
            return 0;
        });
    }
}

// A newcomer that was accepted but never takes its route is given up:
// after 6,000 ms by an anybody host (which searches again), after 19,000 ms
// by a server (which waits for clients again and tells its caller).
TEST(MatchState, AnAcceptedNewcomerThatNeverComesIsGivenUp)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    struct Case {
        const char *name;
        bool server;
        u64 waitMs;
        u32 stateAfter;
    };
    const Case cases[] = {
        { "anybody", false, 6000, 3 },
        { "server", true, 19000, 10 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ExpectChild([&k] {
            Session s;
            CHECK(Online(&s) == 0);
            gFriends = { { 9001, 5, "" } };
            if (k.server) {
                CHECK(HLX_BeginServerMode(2, OnServerMatch, nullptr, nullptr, nullptr) == 1);
            } else {
                CHECK(HLX_BeginAnybodyMatch(2, nullptr, OnMatch, nullptr, nullptr, nullptr) == 1);
                CHECK(StepUntil([] { return HLX_GetMatchState() == 3; }, 10000)); // its own listing seen
            }
            const u32 type = k.server ? HLX_MATCH_CLIENT : HLX_MATCH_ANYBODY;
            const u32 request[] = { type, htonl(0x7F000001), 45003 };
            CHECK(HLX_HandleMatchCommand(HLX_CMD_RESERVE, 9001, htonl(0x7F000001), 45003, request, k.server ? 3 : 1)
                == 1);
            HlxMatchControl &m = Match();
            CHECK(HLX_GetMatchState() == 11 && m.reservationHolder == 9001);
            gSkewMs += k.waitMs - 100;
            StepFrames();
            CHECK(HLX_GetMatchState() == 11);
            gSkewMs += 200;
            CHECK(StepUntil([&] { return HLX_GetMatchState() == k.stateAfter; }, 1000));
            CHECK(m.reservationLocked == 0 && m.reservationHolder == 0 && m.profileIds[1] == 0);
            CHECK(m.resend.command == HLX_RESEND_NONE);
            CHECK(gMatch.calls == (k.server ? 1 : 0) && (!k.server || gMatch.cancelled == 1));
            CHECK(HLXi_IsError() == 0);
            HLX_ShutdownFriendsMatch();
            return 0;
        });
    }
}

int gStops = 0;
void OnStop(void *)
{
    gStops++;
}

// A server stops accepting at once while it waits for clients, and only
// once it waits again while a newcomer is being taken in; its status then
// shows the group as full.
TEST(MatchState, AServerStopsAcceptingWhenItWaitsForClients)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        CHECK(Online(&s) == 0);
        CHECK(HLX_StopAcceptingClients(OnStop, nullptr) == 0); // no server yet
        gStops = 0;
        CHECK(HLX_BeginServerMode(4, OnServerMatch, nullptr, nullptr, nullptr) == 1);
        HlxMatchControl &m = Match();
        m.hostCount = 1;
        m.state = 11; // a newcomer is being taken in
        CHECK(HLX_StopAcceptingClients(OnStop, nullptr) == 1);
        StepFrames();
        CHECK(gStops == 0 && m.targetCount == 3 && m.stopRequested == 1);
        m.state = 10;
        CHECK(StepUntil([] { return gStops == 1; }, 1000));
        CHECK(m.targetCount == 1 && m.stopRequested == 0);
        char text[GP_TEXT_SIZE];
        s32 status = 0;
        HLX_GetOwnStatus(&status, text, nullptr);
        CHECK(status == 6 && std::string(text) == "/SCM/2/SCN/2/VER/3");
        m.hostCount = 0;
        CHECK(HLX_StopAcceptingClients(OnStop, nullptr) == 1 && gStops == 2 && m.targetCount == 0);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// Polls are answered for the group's own hosts only.
TEST(MatchState, APollFromAHostIsAnsweredAndFromAnyoneElseNot)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        CHECK(Online(&s) == 0);
        CHECK(HLX_BeginServerMode(3, OnServerMatch, nullptr, nullptr, nullptr) == 1);
        CHECK(HLX_GetMatchState() == 10);
        HlxMatchControl &m = Match();
        m.hostCount = 1;
        m.reservedCount = 1;
        m.profileIds[1] = 8001;
        gSent.clear();
        CHECK(HLX_HandleMatchCommand(HLX_CMD_POLL, 8002, 0, 0, nullptr, 0) == 1);
        CHECK(gSent.empty());
        CHECK(HLX_HandleMatchCommand(HLX_CMD_POLL, 8001, 0, 0, nullptr, 0) == 1);
        CHECK(gSent.size() == 1 && gSent[0].command == HLX_CMD_POLL_ANSWER && gSent[0].receiver == 8001);
        CHECK(gSent[0].values.empty());
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// A member that hears nothing from its server polls it five times, 6 s
// apart, after 30 s of silence, then gives it up; any command from the
// server starts the silence again.
TEST(MatchState, AMemberPollsASilentServerFiveTimesBeforeLosingIt)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        CHECK(Online(&s) == 0);
        gFriends = { { 9001, 4, kMatchingForTwo }, { 9002, 4, kMatchingForTwo } };
        CHECK(HLX_BeginFriendsMatch(kTwoFriends, 2, 3, 1, OnMatch, nullptr, nullptr, nullptr) == 1);
        HlxMatchControl &m = Match();
        // Joined to 9001's group as its second host.
        m.state = 1;
        m.profileIds[0] = 9001;
        m.pollCount = 0;
        m.pollTick = HLXi_MatchNow();
        gSent.clear();
        gSkewMs += 29900;
        StepFrames();
        CHECK(CountSent(HLX_CMD_POLL, 9001) == 0);
        gSkewMs += 200;
        CHECK(StepUntil([] { return CountSent(HLX_CMD_POLL, 9001) == 1; }, 1000));
        CHECK(HLX_HandleMatchCommand(HLX_CMD_POLL_ANSWER, 9001, 0, 0, nullptr, 0) == 1);
        CHECK(m.pollCount == 0);
        gSkewMs += 30100;
        CHECK(StepUntil([] { return CountSent(HLX_CMD_POLL, 9001) == 2; }, 1000));
        for (size_t poll = 3; poll <= 6; poll++) {
            gSkewMs += 6100;
            CHECK(StepUntil([&] { return CountSent(HLX_CMD_POLL, 9001) == poll; }, 1000));
        }
        CHECK(m.pollCount == 5 && HLX_GetMatchState() == 1);
        gSkewMs += 6100;
        CHECK(StepUntil([] { return HLX_GetMatchState() != 1; }, 1000));
        // Lost: back to asking friends.
        CHECK(CountSent(HLX_CMD_POLL, 9001) == 6 && HLX_GetMatchState() == 4);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// A member told of a new server follows it when its hosts may join it
// (anybody, or all listed friends); a member that lost its server waits
// 3,000 ms before it moves on.
TEST(MatchState, AMemberFollowsANewServerOrWaitsAfterALoss)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    struct Case {
        const char *name;
        bool friends;
        u32 state;
        std::vector<u32> values; // command 10's, or none for the loss
        u32 nextServer;
        u32 stateAfter;
    };
    const Case cases[] = {
        { "anybody, new server", false, 1, { 2, 9005, 9006 }, 9005, 3 },
        { "friends, all listed", true, 1, { 2, 9002, 9001 }, 9002, 4 },
        { "friends, one not listed", true, 1, { 2, 9002, 9007 }, 0, 4 },
        { "anybody, lost server", false, 18, {}, 9005, 3 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ExpectChild([&k] {
            Session s;
            CHECK(Online(&s) == 0);
            gFriends = { { 9001, 4, kMatchingForTwo }, { 9002, 4, kMatchingForTwo } };
            const u32 started = k.friends
                ? HLX_BeginFriendsMatch(kTwoFriends, 2, 3, 0, OnMatch, nullptr, nullptr, nullptr)
                : HLX_BeginAnybodyMatch(3, nullptr, OnMatch, nullptr, nullptr, nullptr);
            CHECK(started == 1);
            HlxMatchControl &m = Match();
            m.state = k.state;
            m.profileIds[0] = 9004;
            gSent.clear();
            if (k.values.empty()) {
                m.nextServerProfileId = k.nextServer;
                m.lostTick = HLXi_MatchNow();
                gSkewMs += 2900;
                StepFrames();
                CHECK(HLX_GetMatchState() == 18);
                gSkewMs += 200;
                CHECK(StepUntil([] { return HLX_GetMatchState() != 18; }, 1000));
            } else {
                CHECK(HLX_HandleMatchCommand(HLX_CMD_NEW_SERVER, 9004, 0, 0, k.values.data(),
                          static_cast<u32>(k.values.size()))
                    == 1);
            }
            CHECK(HLX_GetMatchState() == k.stateAfter && m.nextServerProfileId == k.nextServer);
            if (k.nextServer != 0 && !k.friends) {
                CHECK(static_cast<u32>(m.targetProfileId) == k.nextServer); // its listing is looked up
            }
            if (k.nextServer != 0 && k.friends) {
                CHECK(CountSent(HLX_CMD_RESERVE_AGAIN, k.nextServer) == 1); // asked at once, as a repeat
            }
            CHECK(gMatch.calls == 0 && HLXi_IsError() == 0);
            HLX_ShutdownFriendsMatch();
            return 0;
        });
    }
}

// Commands whose counts or indexes do not fit the host tables, or that
// carry more values than any command, change nothing, whatever the state.
TEST(MatchState, CommandsOutsideTheHostTablesChangeNothing)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        CHECK(Online(&s) == 0);
        gFriends = { { 9001, 4, kMatchingForTwo }, { 9002, 4, kMatchingForTwo } };
        CHECK(HLX_BeginFriendsMatch(kTwoFriends, 2, 2, 0, OnMatch, nullptr, nullptr, nullptr) == 1);
        HlxMatchControl &m = Match();
        struct Case {
            const char *name;
            u32 state;
            u8 reservedCount;
            u8 command;
            std::vector<u32> values;
        };
        std::vector<u32> many(35, 7);
        many[0] = 0;
        std::vector<u32> acceptedPast(34, 1);
        acceptedPast[0] = 31;
        const Case cases[] = {
            { "acceptance of 31 hosts", 4, 0, HLX_CMD_ACCEPTED, acceptedPast },
            { "acceptance past its values", 4, 0, HLX_CMD_ACCEPTED, { 2, 9005, 1, 45001 } },
            { "35 values", 4, 0, HLX_CMD_ACCEPTED, many },
            { "a new host at index 32", 1, 31, HLX_CMD_NEW_HOST, { 9009, 3 } },
            { "a place at index 32", 1, 0, HLX_CMD_CONNECT_HOST, { 9009, 32, 3, 1, 2 } },
            { "a place without its address", 1, 0, HLX_CMD_CONNECT_HOST, { 9009, 2, 3 } },
            { "a new server of 31 hosts", 1, 0, HLX_CMD_NEW_SERVER, std::vector<u32>(33, 32) },
            { "a new server past its values", 1, 0, HLX_CMD_NEW_SERVER, { 3, 9001 } },
            { "a request without its address", 4, 0, HLX_CMD_RESERVE, { 1 } },
        };
        for (const Case &k : cases) {
            std::printf("case %s\n", k.name);
            m.state = k.state;
            m.reservedCount = k.reservedCount;
            m.profileIds[0] = 9001;
            m.targetProfileId = 9001;
            HlxMatchControl before;
            std::memcpy(&before, &m, sizeof m);
            gSent.clear();
            CHECK(HLX_HandleMatchCommand(k.command, 9001, 0, 0, k.values.data(), static_cast<u32>(k.values.size()))
                == 1);
            CHECK(std::memcmp(&before, &m, sizeof m) == 0 && gSent.empty());
        }
        CHECK(gMatch.calls == 0 && HLXi_IsError() == 0);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// Two programs on one master, each looking for anybody to play two: each
// lists itself, finds the other, and one accepts the other's reservation;
// the finder routes to it directly (one address on loopback), the server
// connects and the finder accepts (state 1), the server finds the group
// complete (state 16).
TEST(MatchState, TwoAnybodyHostsFindAndReserveEachOther)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    void *shared = mmap(nullptr, 5 * sizeof(u32), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto *words = static_cast<std::atomic<u32> *>(shared);
    for (int i = 0; i < 5; i++) {
        words[i].store(0);
    }
    // words[0..1]: the profile ids; words[2..3]: the state each reached;
    // words[4]: host 1 saw host 0 leave.
    auto host = [words](int self, const char *token) {
        return [words, self, token] {
            gAuth.tokens = { token };
            if (self == 1) {
                // Profiles are numbered in login order: a logs in first.
                auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLoadedWaitMs);
                while (words[0].load() == 0 && std::chrono::steady_clock::now() < end) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            }
            Session s;
            CHECK(Online(&s) == 0);
            words[self].store(static_cast<u32>(s.control.ownProfileId));
            CHECK(HLX_BeginAnybodyMatch(2, nullptr, OnMatch, nullptr, nullptr, nullptr) == 1);
            CHECK(StepUntil([] { return HLX_GetMatchState() == 1 || HLX_GetMatchState() == 16; }, 2 * kLoadedWaitMs)
                || (std::printf("state %u\n", HLX_GetMatchState()), false));
            const u32 state = HLX_GetMatchState();
            words[2 + self].store(state);
            const u32 other = words[1 - self].load();
            HlxMatchControl &m = Match();
            CHECK(m.hostCount == 1 && m.reservedCount == 1 && HLXi_CountConnections() == 1);
            if (state == 1) {
                CHECK(m.profileIds[0] == other && m.aids[0] == 0);
                CHECK(HLXi_ConnectionAid(*HLXi_ConnectionSlot(0)) == 0);
                // Half the first connection's round trip on one machine.
                CHECK(m.syncWait < 1000);
                CHECK(m.reservationLocked == 1 && m.reservationHolder == words[self].load());
            } else {
                CHECK(m.profileIds[0] == words[self].load() && m.profileIds[1] == other);
                CHECK(m.aids[0] == 0 && m.aids[1] == 1 && HLXi_ConnectionAid(*HLXi_ConnectionSlot(0)) == 1);
                CHECK(m.reservationLocked == 0 && m.closingProfileId == 0);
            }
            std::printf("host %d in state %u\n", self, state);
            // Both connected before the first leaves; the other sees it go.
            CHECK(StepUntil([&] { return words[3 - self].load() != 0; }, kLoadedWaitMs));
            if (self == 0) {
                CHECK(HLX_CancelMatch() == 1 && gMatch.calls == 1 && gMatch.cancelled == 1);
                // The close datagram leaves through the socket layer's queue.
                CHECK(StepUntil([&] { return words[4].load() == 1; }, kLoadedWaitMs));
            } else {
                CHECK(StepUntil([] { return HLXi_CountConnections() == 0; }, kLoadedWaitMs));
                words[4].store(1);
            }
            HLX_ShutdownFriendsMatch();
            return 0;
        };
    };
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide({ host(0, "tok-a"), host(1, "tok-b") }, 180);
    for (const test::ChildResult &r : results) {
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
    }
    const std::set<u32> states { words[2].load(), words[3].load() };
    EXPECT_EQ(states, (std::set<u32> { 1, 16 }));
    munmap(shared, 5 * sizeof(u32));
}

} // namespace
