// Game processes go online through the match context and the real online
// library against tools/online-service: each logs in (27), they match as
// friends (one hosting, the other joining), carry messages with the right
// senders, keep a quiet match alive, and end it when a player goes silent
// or vanishes. The internet connection is taken as up: the access point
// has tests of its own.
#include "game/online/online_match.h"
#include "game/online/online_match_library.h"

#include "game/data/link/friend_roster.h"
#include "game/system/memory/heap.h"
#include "support/game_heaps.h"
#include "support/save_fixture.h"
#include "subprojects/libzulhlx/libraries/match/match_fixture.h"

#include "kit/natneg.h"
#include "base/hlx_text.h"
#include "match/hlx_roster.h"
#include "match/hlx_transport.h"

#include <atomic>
#include <csignal>
#include <sys/mman.h>
#include <sys/wait.h>

namespace {

using namespace matchtest;

const u16 kNat = static_cast<u16>(kPresence + 19);
constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u32 kMatchHeap = 181'248;
constexpr u32 kMessages = 40;

// What the processes tell each other and the parent.
struct Shared {
    std::atomic<u32> online[4];
    std::atomic<u32> matched[4];
    std::atomic<u32> finished[4];
    std::atomic<u32> pid[4];
    std::atomic<u32> ownAid[4];
    std::atomic<u32> heard[4];       // messages received with the right sender
    std::atomic<u32> wrongSender[4];
    std::atomic<u32> keepAlives[4];
    std::atomic<u32> quietFrames[4];
    std::atomic<s32> endResult[4];
    std::atomic<u32> endState[4];
    std::atomic<u32> go;
    std::atomic<u32> servicePid;
    std::atomic<u32> errorState[4];
    std::atomic<s32> errorClass[4];
    u8 records[4][64];
};
Shared *gShared;

u32 InternetDone()
{
    return 1;
}
u32 InternetConnected()
{
    return HLX_INTERNET_CONNECTED;
}
void NoInit(HlxInternetConnect *, u32, u32, u32) {}
void Nothing() {}

u32 sKeepAlives;
u32 CountingFilter(u32 bitmap, const u8 *data, u32 length)
{
    if (length == 4 && data[0] == 2) {
        sKeepAlives++;
    }
    return HLX_FilterAidBitmap(bitmap, data, length);
}

OnlineMatchLibrary sLibrary;

// A group service, so that no voice chat starts: its microphone and stream
// need the sound driver, which these processes do without.
u32 GroupServiceType()
{
    return 29;
}
u32 Yes(u32)
{
    return 1;
}
u32 No(u32)
{
    return 0;
}
const OnlineMatchLinkOps kLink { nullptr, nullptr, GroupServiceType, Yes, No };

u32 sIndex;
void OnMessage(u32 aid, const u8 *data, u32 length)
{
    // Each message names its sender's AID in its first byte.
    if (length >= 1 && data[0] == aid && aid != gShared->ownAid[sIndex]) {
        gShared->heard[sIndex]++;
    } else if (aid != gShared->ownAid[sIndex]) {
        gShared->wrongSender[sIndex]++;
    }
}

bool WaitAll(std::atomic<u32> *flags, u32 count, int limitMs = 60000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (u32 i = 0; i < count; i++) {
        while (flags[i].load() == 0) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            OnlineMatch_Update(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    }
    return true;
}

// Frames until done() or the limit; false at the limit.
bool Frames(const std::function<bool(s32)> &done, int limitMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        const s32 result = OnlineMatch_Update(0);
        if (done(result)) {
            return true;
        }
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
}

u8 sStatus[32 * 36];

// Player i of n: logged in through the context, its friends the others.
int GoOnline(u32 i, u32 n)
{
    sIndex = i;
    gShared->pid[i] = static_cast<u32>(getpid());
    // Copies of the program draw their own machine address at start;
    // children forked from one test would share the parent's and, their
    // clocks starting together, draw the same random ports and cookies.
    SIM_GetOptions()->macAddr[5] = static_cast<u8>(0xA0 + i);
    CHECK(StartStack() == 0);
    // One clock for the silences from the start; the quiet and vanishing
    // cases move it on faster.
    HLXi_SetTransportClockForTests(TestClock);
    NNSetServerAddress("127.0.0.1", kNat);
    gAuth.tokens = { std::string("tok-") + static_cast<char>('a' + i) };
    sLibrary = OnlineMatch_RealLibrary();
    sLibrary.initInternetConnect = NoInit;
    sLibrary.connectInternetAsync = Nothing;
    sLibrary.processInternetConnect = Nothing;
    sLibrary.isInternetConnectDone = InternetDone;
    sLibrary.getInternetConnectStatus = InternetConnected;
    sLibrary.cleanupInternetConnect = Nothing;
    sLibrary.filterAidBitmap = CountingFilter;
    OnlineMatch_SetLibraryForTests(&sLibrary);
    OnlineMatch_RegisterLink(&kLink);
    OnlineMatch_SetSecretKey("ab12cd");
    SaveData *save = test::StartSaveContainer();
    CHECK(save != nullptr);
    FriendRoster *roster = SaveData_GetFriendRoster(save);
    std::memcpy(FriendRoster_GetUserData(roster), gShared->records[i], 64);
    u32 k = 0;
    for (u32 j = 0; j < n; j++) {
        if (j != i) {
            LoginIdEntry(FriendRoster_GetFriendKey(roster, k++)->bytes, 111 * (j + 1));
        }
    }
    CHECK(OnlineMatch_Init(save, kHeap, kMatchHeap, n) == 1);
    OnlineMatch_SetReceiveCallbacks(OnMessage, OnMessage);
    OnlineMatch_SetFriendStatusBuffer(sStatus, 36);
    s32 login = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((login = OnlineMatch_ConnectAndLogin()) == 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    CHECK(login == ONLINE_MATCH_RESULT_LOGGED_IN || (std::printf("login %d\n", login), false));
    // A first login gives the user data its profile: the caller saves it.
    CHECK(OnlineMatch_IsRosterSaveRequested() == 1);
    OnlineMatch_ClearRosterSaveRequest();
    gShared->online[i] = 1;
    CHECK(WaitAll(gShared->online, n));
    // Each friend mutual: the others' presence becomes readable.
    CHECK(Frames([n, roster](s32) {
        for (u32 f = 0; f < n - 1; f++) {
            if (HLX_IsMutualFriend(FriendRoster_GetFriendKey(roster, f)->bytes) == 0) {
                return false;
            }
        }
        return true;
    }, 30000) || (std::printf("friends not mutual\n"), false));
    return 0;
}

// Player 0 hosts; the others join it once it shows as hosting (6). A join
// the host's changing status abandoned (22) is tried again, as the link does.
int Match(u32 i, u32 n)
{
    const u32 pair = n == 2 ? 1 : 0;
    s32 last = 0;
    for (u32 attempt = 0; attempt < 3 && last != ONLINE_MATCH_RESULT_MATCHED; attempt++) {
        if (i == 0) {
            CHECK(OnlineMatch_StartFriendMatch(-1, n, pair) == ONLINE_MATCH_START_OK);
        } else {
            CHECK(Frames([](s32) { return OnlineMatch_GetFriendState(0) == 6; }, 30000)
                || (std::printf("host state %u\n", OnlineMatch_GetFriendState(0)), false));
            CHECK(OnlineMatch_StartFriendMatch(0, n, pair) == ONLINE_MATCH_START_OK);
        }
        u32 seen = 99;
        CHECK(Frames([&](s32 r) {
            last = r;
            if (r != 0 || OnlineMatch_GetState() != seen) {
                // The road to the match, for a failure's output.
                std::printf("player %u: result %d state %u\n", i, r, OnlineMatch_GetState());
                seen = OnlineMatch_GetState();
            }
            return r == ONLINE_MATCH_RESULT_MATCHED || r == ONLINE_MATCH_RESULT_ABANDONED || r < 0;
        }, 60000) || (std::printf("state %u\n", OnlineMatch_GetState()), false));
    }
    CHECK(last == ONLINE_MATCH_RESULT_MATCHED || (std::printf("result %d\n", last), false));
    gShared->ownAid[i] = static_cast<u32>(OnlineMatch_GetOwnAid());
    gShared->matched[i] = 1;
    return 0;
}

std::unique_ptr<test::OnlineService> Service(u32 n)
{
    for (u32 i = 0; i < n; i++) {
        MakeRecord(gShared->records[i], 111 * (i + 1));
    }
    return StartService({ "--master", std::to_string(kMasterPort), "--natneg", std::to_string(kNat),
        "--master-own-public", "1", "--presence-token", "tok-d=account-d" });
}

void MapShared()
{
    void *shared = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    gShared = new (shared) Shared {};
}

void UnmapShared()
{
    munmap(gShared, sizeof(Shared));
    gShared = nullptr;
}

// Messages each way: players to AID 0, AID 0 to all.
int Exchange(u32 i, u32 n)
{
    CHECK(WaitAll(gShared->matched, n));
    const u32 own = gShared->ownAid[i];
    u32 sent = 0;
    const u32 expected = own == 0 ? kMessages * (n - 1) : kMessages;
    s32 failed = 0;
    CHECK(Frames([&](s32 r) {
        if (r < 0 || r == ONLINE_MATCH_RESULT_TIMED_OUT || r == ONLINE_MATCH_RESULT_CLOSED) {
            failed = r;
            return true;
        }
        if (sent < kMessages) {
            u8 message[200];
            std::memset(message, static_cast<int>(sent), sizeof message);
            message[0] = static_cast<u8>(own);
            const u32 ok = own == 0 ? OnlineMatch_SendFromParent(message, sizeof message)
                                    : OnlineMatch_SendToParent(message, sizeof message);
            sent += ok;
        }
        return sent == kMessages && gShared->heard[i] >= expected;
    }, 60000) || (std::printf("sent %u heard %u\n", sent, gShared->heard[i].load()), false));
    CHECK(failed == 0 || (std::printf("ended with %d after %u keep-alives, heard %u, sent %u\n", failed, sKeepAlives, gShared->heard[i].load(), sent), false));
    gShared->finished[i] = 1;
    CHECK(WaitAll(gShared->finished, n));
    return 0;
}

int Leave()
{
    OnlineMatch_RequestDisconnect(0);
    Frames([](s32) { return OnlineMatch_RequestDisconnect(1) != 0; }, 5000);
    OnlineMatch_Shutdown();
    OnlineMatch_SetLibraryForTests(nullptr);
    return 0;
}

class OnlineMatchNet : public testing::TestWithParam<u32> {};

TEST_P(OnlineMatchNet, PlayersLogInMatchAsFriendsAndHearEachOtherWithTheRightSenders)
{
    const u32 n = GetParam();
    MapShared();
    auto service = Service(n);
    ASSERT_TRUE(service->Ready());
    std::vector<std::function<int()>> bodies;
    for (u32 i = 0; i < n; i++) {
        bodies.push_back([i, n] {
            CHECK(GoOnline(i, n) == 0);
            CHECK(Match(i, n) == 0);
            CHECK(Exchange(i, n) == 0);
            return Leave();
        });
    }
    for (const test::ChildResult &r : test::ForkRunSideBySide(bodies, 150)) {
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
    }
    std::vector<u32> aids;
    for (u32 i = 0; i < n; i++) {
        aids.push_back(gShared->ownAid[i]);
        EXPECT_EQ(gShared->wrongSender[i].load(), 0u) << i;
    }
    std::sort(aids.begin(), aids.end());
    for (u32 i = 0; i < n; i++) {
        EXPECT_EQ(aids[i], i) << "AIDs 0 to n - 1";
    }
    EXPECT_EQ(gShared->ownAid[0].load(), 0u) << "the host is AID 0";
    UnmapShared();
}

INSTANTIATE_TEST_SUITE_P(Players, OnlineMatchNet, testing::Values(2u, 4u),
    [](const testing::TestParamInfo<u32> &info) { return std::to_string(info.param) + "Players"; });

void Pair(std::vector<std::function<int()>> *bodies, const std::function<int(u32)> &after)
{
    for (u32 i = 0; i < 2; i++) {
        bodies->push_back([i, after] {
            CHECK(GoOnline(i, 2) == 0);
            CHECK(Match(i, 2) == 0);
            CHECK(WaitAll(gShared->matched, 2));
            return after(i);
        });
    }
}

TEST(OnlineMatchNetQuiet, APairWithNothingToSendKeepsItsMatchWithKeepAlives)
{
    MapShared();
    auto service = Service(2);
    ASSERT_TRUE(service->Ready());
    std::vector<std::function<int()>> bodies;
    Pair(&bodies, [](u32 i) {
        // 25 s of silence clock, 50 ms a frame: past the 10 s time-out twice.
        const u64 start = TestClock();
        s32 last = 0;
        CHECK(Frames([&](s32 r) {
            last = r;
            gSkewMs += 47;
            // The two keep within eight frames of each other: the keep-alives
            // come every 120 frames of the sender's while the silence runs on
            // the receiver's clock, so one process running far ahead of the
            // other (a loaded machine) would see a silence nobody kept.
            const u32 own = ++gShared->quietFrames[i];
            const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (gShared->finished[1 - i].load() == 0 && own > gShared->quietFrames[1 - i].load() + 8
                && std::chrono::steady_clock::now() < patience) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return r != 0 || TestClock() - start > 25'000;
        }, 60000));
        CHECK(last == 0 || (std::printf("player %u ended with %d\n", i, last), false));
        gShared->keepAlives[i] = sKeepAlives;
        gShared->finished[i] = 1;
        CHECK(WaitAll(gShared->finished, 2));
        return Leave();
    });
    for (const test::ChildResult &r : test::ForkRunSideBySide(bodies, 150)) {
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
    }
    for (u32 i = 0; i < 2; i++) {
        EXPECT_GE(gShared->keepAlives[i].load(), 2u) << i;
    }
    UnmapShared();
}

// Player 1 stops answering (stopped, or killed outright) once matched; the
// host's match ends: 23 after the silence, or 24 through 16 and 17 when the
// connection's close is seen first.
struct VanishCase {
    const char *name;
    int signal;
};

void PrintTo(const VanishCase &c, std::ostream *out)
{
    *out << c.name;
}

class OnlineMatchNetVanish : public testing::TestWithParam<VanishCase> {};

TEST_P(OnlineMatchNetVanish, TheOtherPlayersMatchEnds)
{
    const VanishCase c = GetParam();
    MapShared();
    auto service = Service(2);
    ASSERT_TRUE(service->Ready());
    std::vector<std::function<int()>> bodies;
    Pair(&bodies, [c](u32 i) {
        if (i == 1) {
            // Stays matched, stepping, until the signal comes.
            Frames([](s32) { return false; }, 60000);
            return 0;
        }
        CHECK(WaitAll(gShared->pid, 2));
        kill(static_cast<pid_t>(gShared->pid[1].load()), c.signal);
        const u64 signalled = TestClock();
        std::vector<u32> states;
        s32 last = 0;
        CHECK(Frames([&](s32 r) {
            last = r;
            gSkewMs += 47;
            if (states.empty() || states.back() != OnlineMatch_GetState()) {
                states.push_back(OnlineMatch_GetState());
            }
            return r != 0;
        }, 60000));
        std::printf("ended with %d through", last);
        for (u32 s : states) {
            std::printf(" %u", s);
        }
        std::printf("\n");
        gShared->endResult[0] = last;
        // A silence ends the match only once 10 s of it have passed.
        CHECK(last != ONLINE_MATCH_RESULT_TIMED_OUT || TestClock() - signalled >= 10'000
            || (std::printf("after %llu ms\n", static_cast<unsigned long long>(TestClock() - signalled)), false));
        // The result stays until the match is let go.
        for (u32 k = 0; k < 5; k++) {
            CHECK(OnlineMatch_Update(0) == last);
        }
        CHECK(OnlineMatch_ReturnToIdle() == 1 && OnlineMatch_GetState() == ONLINE_MATCH_IDLE);
        if (last == ONLINE_MATCH_RESULT_CLOSED) {
            CHECK(std::find(states.begin(), states.end(), ONLINE_MATCH_CLOSED) != states.end());
        }
        kill(static_cast<pid_t>(gShared->pid[1].load()), SIGKILL);
        return Leave();
    });
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 150);
    EXPECT_TRUE(results[0].exited && results[0].exitCode == 0) << results[0].output;
    EXPECT_FALSE(results[1].exited) << "player 1 was killed: " << results[1].output;
    const s32 end = gShared->endResult[0];
    if (c.signal == SIGSTOP) {
        EXPECT_EQ(end, ONLINE_MATCH_RESULT_TIMED_OUT) << results[0].output;
    } else {
        EXPECT_TRUE(end == ONLINE_MATCH_RESULT_TIMED_OUT || end == ONLINE_MATCH_RESULT_CLOSED) << results[0].output;
    }
    UnmapShared();
}

INSTANTIATE_TEST_SUITE_P(Signals, OnlineMatchNetVanish,
    testing::Values(VanishCase { "stopped", SIGSTOP }, VanishCase { "killed", SIGKILL }),
    [](const testing::TestParamInfo<VanishCase> &info) { return std::string(info.param.name); });

} // namespace

namespace {

// Two players who entered the same lobby key find each other through the
// master's filter and carry messages as any match does.
TEST(OnlineMatchNetLobby, PlayersOfOneLobbyKeyMatchAndHearEachOther)
{
    MapShared();
    auto service = Service(2);
    ASSERT_TRUE(service->Ready());
    std::vector<std::function<int()>> bodies;
    for (u32 i = 0; i < 2; i++) {
        bodies.push_back([i] {
            CHECK(GoOnline(i, 2) == 0);
            CHECK(OnlineMatch_StartLobbyMatch("value", 2, 0, 20) == 1);
            s32 last = 0;
            CHECK(Frames([&](s32 r) {
                last = r;
                return r == ONLINE_MATCH_RESULT_MATCHED || r < 0;
            }, 60000) || (std::printf("player %u: state %u\n", i, OnlineMatch_GetState()), false));
            CHECK(last == ONLINE_MATCH_RESULT_MATCHED || (std::printf("result %d\n", last), false));
            gShared->ownAid[i] = static_cast<u32>(OnlineMatch_GetOwnAid());
            gShared->matched[i] = 1;
            CHECK(Exchange(i, 2) == 0);
            return Leave();
        });
    }
    for (const test::ChildResult &r : test::ForkRunSideBySide(bodies, 150)) {
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
    }
    EXPECT_EQ(gShared->ownAid[0] + gShared->ownAid[1], 1u) << "AIDs 0 and 1";
    UnmapShared();
}

} // namespace

namespace {

// The service going away in a match ends it for both with an error: a
// negative result, the error states and a class the error screen shows.
TEST(OnlineMatchNetService, TheServiceVanishingInAMatchGivesTheErrorResult)
{
    MapShared();
    auto service = Service(2);
    ASSERT_TRUE(service->Ready());
    gShared->servicePid = static_cast<u32>(service->Pid());
    std::vector<std::function<int()>> bodies;
    Pair(&bodies, [](u32 i) {
        if (i == 0) {
            kill(static_cast<pid_t>(gShared->servicePid.load()), SIGKILL);
        }
        s32 last = 0;
        // A player whose partner saw the loss first and left may find its
        // match closed (17) before its own error comes.
        CHECK(Frames([&](s32 r) {
            last = r;
            return r < 0 || OnlineMatch_GetState() == ONLINE_MATCH_CLOSED;
        }, 90000) || (std::printf("player %u: state %u\n", i, OnlineMatch_GetState()), false));
        gShared->endResult[i] = last;
        gShared->errorState[i] = OnlineMatch_GetState();
        s32 code = 0;
        u32 type = 0;
        HLX_GetLastError(&code, &type);
        gShared->errorClass[i] = OnlineMatch_ClassifyError(-last, static_cast<s32>(type));
        OnlineMatch_Shutdown();
        OnlineMatch_SetLibraryForTests(nullptr);
        return 0;
    });
    for (const test::ChildResult &r : test::ForkRunSideBySide(bodies, 150)) {
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
    }
    u32 errors = 0;
    for (u32 i = 0; i < 2; i++) {
        const u32 state = gShared->errorState[i];
        if (state == ONLINE_MATCH_CLOSED) {
            continue; // the partner's leaving came first
        }
        errors++;
        EXPECT_LT(gShared->endResult[i].load(), 0) << i;
        EXPECT_TRUE(state == ONLINE_MATCH_FAILED || state == ONLINE_MATCH_NETWORK_ERROR) << i << ": " << state;
        EXPECT_GE(gShared->errorClass[i].load(), 0) << i;
        EXPECT_LE(gShared->errorClass[i].load(), 15) << i;
    }
    EXPECT_GE(errors, 1u) << "at least one player met the service's loss as an error";
    UnmapShared();
}

// The service vanishes while a player hosts a friends' match and waits for
// the others: its matching ends in the error result as well.
TEST(OnlineMatchNetService, TheServiceVanishingWhileMatchingGivesTheErrorResult)
{
    MapShared();
    auto service = Service(2);
    ASSERT_TRUE(service->Ready());
    gShared->servicePid = static_cast<u32>(service->Pid());
    std::vector<std::function<int()>> bodies;
    // Player 1 only makes player 0's friend mutual, then waits.
    bodies.push_back([] {
        CHECK(GoOnline(1, 2) == 0);
        CHECK(WaitAll(gShared->finished, 1, 120000));
        OnlineMatch_Shutdown();
        OnlineMatch_SetLibraryForTests(nullptr);
        return 0;
    });
    bodies.push_back([] {
        CHECK(GoOnline(0, 2) == 0);
        CHECK(OnlineMatch_StartFriendMatch(-1, 2, 1) == ONLINE_MATCH_START_OK);
        s32 last = 0;
        u32 frames = 0;
        CHECK(Frames([&](s32 result) {
            last = result;
            return result != 0 || ++frames == 100;
        }, 30000));
        CHECK(last == 0 || (std::printf("matching ended with %d before the service went\n", last), false));
        kill(static_cast<pid_t>(gShared->servicePid.load()), SIGKILL);
        const bool ended = Frames([&](s32 result) {
            last = result;
            return result < 0;
        }, 90000);
        s32 code = 0;
        u32 type = 0;
        HLX_GetLastError(&code, &type);
        std::printf("result %d state %u class %d\n", last, OnlineMatch_GetState(),
            OnlineMatch_ClassifyError(-last, static_cast<s32>(type)));
        gShared->endResult[0] = last;
        gShared->errorState[0] = OnlineMatch_GetState();
        gShared->errorClass[0] = OnlineMatch_ClassifyError(-last, static_cast<s32>(type));
        gShared->finished[0] = 1;
        CHECK(ended);
        OnlineMatch_Shutdown();
        OnlineMatch_SetLibraryForTests(nullptr);
        return 0;
    });
    std::string output;
    bool allEnded = true;
    for (const test::ChildResult &r : test::ForkRunSideBySide(bodies, 150)) {
        allEnded = allEnded && r.exited && r.exitCode == 0;
        output += r.output;
    }
    test::ChildResult r;
    r.exited = allEnded;
    r.exitCode = allEnded ? 0 : 1;
    r.output = output;
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
    EXPECT_LT(gShared->endResult[0].load(), 0) << r.output;
    const u32 state = gShared->errorState[0];
    EXPECT_TRUE(state == ONLINE_MATCH_FAILED || state == ONLINE_MATCH_NETWORK_ERROR) << state;
    EXPECT_GE(gShared->errorClass[0].load(), 0);
    EXPECT_LE(gShared->errorClass[0].load(), 15);
    UnmapShared();
}

} // namespace

namespace {

// A hostile peer: matched as a friend through its own context, it then
// writes to the kit's transport directly, past its context's checks. Each
// row is one message to AID 0; the matched player hands only whole
// messages of a known kind and at most 259 bytes to the link, from the
// sender's AID, and keeps its match.
struct HostileMessage {
    const char *what;
    u8 kind;
    u32 length;
    bool delivered; // to the link's callback, with length - 4 bytes
};

const HostileMessage kHostile[] = {
    { "one byte", 1, 1, false },
    { "two bytes", 1, 2, false },
    { "three bytes", 1, 3, false },
    { "a bare header", 1, 4, true },
    { "the largest", 1, 259, true },
    { "one past the largest", 1, 260, false },
    { "far past the largest", 1, 1'500, false },
    { "a keep-alive too long", 2, 300, false },
    { "an unknown kind", 7, 12, false },
    { "kind 0", 0, 40, false },
    { "kind 255", 255, 259, false },
    { "the marker", 1, 7, true },
};

struct Delivery {
    u32 aid;
    u32 length;
    u8 first;
};
std::vector<Delivery> sDelivered;

void OnHostile(u32 aid, const u8 *data, u32 length)
{
    sDelivered.push_back({ aid, length, length != 0 ? data[0] : static_cast<u8>(0) });
}

TEST(OnlineMatchNetHostile, MalformedMessagesAndAnOversizedStatusFromAMatchedPeerAreDropped)
{
    MapShared();
    auto service = Service(2);
    ASSERT_TRUE(service->Ready());
    std::vector<std::function<int()>> bodies;
    Pair(&bodies, [](u32 i) {
        if (i == 1) {
            CHECK(gShared->ownAid[1] == 1);
            // A 300-byte presence record, past any the club reads: the
            // library refuses to publish it, the kit's presence client
            // sends its 400 characters as they are.
            u8 status[300];
            std::memset(status, 0xEE, sizeof status);
            CHECK(HLX_PutOwnStatusData(status, sizeof status) == 0);
            char text[512] = {};
            const s32 length = HLX_Base64Encode(status, sizeof status, text, sizeof text - 1);
            CHECK(length == 400);
            CHECK(HLX_SetOwnStatusText(text) == 1);
            CHECK(WaitAll(gShared->finished, 1));
            for (const HostileMessage &m : kHostile) {
                std::vector<u8> bytes(m.length, 0xA5);
                bytes[0] = m.kind;
                if (m.length >= 5) {
                    bytes[4] = static_cast<u8>(m.length);
                }
                CHECK(Frames([](s32) { return HLX_CanSendReliable(0) != 0; }, 10000));
                const u32 sent = HLX_SendToAidReliable(0, bytes.data(), m.length);
                std::printf("%s: sent %u\n", m.what, sent);
                Frames([](s32) { return false; }, 100);
            }
            gShared->finished[1] = 1;
            CHECK(WaitAll(&gShared->go, 1, 60000));
            return Leave();
        }
        OnlineMatch_SetReceiveCallbacks(OnHostile, OnHostile);
        u8 *slots = sStatus;
        gShared->finished[0] = 1;
        // Everything sent, then until the marker came (or 10 s).
        CHECK(WaitAll(&gShared->finished[1], 1));
        s32 worst = 0;
        Frames([&](s32 r) {
            worst = r != 0 ? r : worst;
            return !sDelivered.empty() && sDelivered.back().length == 3;
        }, 10000);
        std::printf("delivered");
        for (const Delivery &d : sDelivered) {
            std::printf(" %u:%u:%u", d.aid, d.length, d.first);
        }
        std::printf("\n");
        std::vector<u32> expected;
        for (const HostileMessage &m : kHostile) {
            if (m.delivered) {
                expected.push_back(m.length - ONLINE_MATCH_HEADER_SIZE);
            }
        }
        CHECK(sDelivered.size() == expected.size());
        for (size_t k = 0; k < expected.size(); k++) {
            CHECK(sDelivered[k].aid == 1);
            CHECK(sDelivered[k].length == expected[k]);
            CHECK(expected[k] == 0 || sDelivered[k].first == static_cast<u8>(expected[k] + 4));
        }
        CHECK(worst == 0 || (std::printf("result %d\n", worst), false));
        CHECK(OnlineMatch_GetState() == ONLINE_MATCH_IN_MATCH);
        // The friend's record does not fit its 36-byte slot: it is not
        // taken (the friend's state still is), and nothing past the slot
        // is written.
        Frames([](s32) { return false; }, 2000);
        std::printf("status slot 0 starts %02X, state %u\n", slots[0], OnlineMatch_GetFriendState(0));
        CHECK(OnlineMatch_GetFriendState(0) != 0);
        for (u32 b = 0; b < 72; b++) {
            CHECK(slots[b] == 0);
        }
        gShared->go = 1;
        return Leave();
    });
    for (const test::ChildResult &r : test::ForkRunSideBySide(bodies, 150)) {
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
    }
    UnmapShared();
}

} // namespace
