// The route between matched hosts: two programs on one master complete a
// group of two over a direct route and over a negotiated one (the master
// showing each on its own public address, the NAT service of
// tools/online-service answering); in one process, connect attempts with
// their refusals, the listed host's negotiation failures and retries on the
// test clock, and the datagrams of other libraries on the transport socket.
#include "../match_fixture.h"

#include "kit/natneg.h"
#include "match/hlx_connections.h"
#include "match/hlx_match_internal.h"
#include "match/hlx_route.h"
#include "sim/sim_options.h"

#include <set>
#include <sys/mman.h>

namespace {

using namespace matchtest;

const u16 kNat = static_cast<u16>(kPresence + 9);
const u16 kPeer = static_cast<u16>(kPresence + 10);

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

size_t CountSent(u8 command)
{
    return static_cast<size_t>(
        std::count_if(gSent.begin(), gSent.end(), [&](const Sent &s) { return s.command == command; }));
}

int gMatchCalls = 0;
void OnMatch(u32, u32, void *)
{
    gMatchCalls++;
}

u8 *Records()
{
    static u8 *records = [] {
        void *shared = mmap(nullptr, 256, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        auto *r = static_cast<u8 *>(shared);
        MakeRecord(r, 111);
        MakeRecord(r + 64, 222);
        MakeRecord(r + 128, 333);
        MakeRecord(r + 192, 444);
        return r;
    }();
    return records;
}

std::unique_ptr<test::OnlineService> Service(std::vector<std::string> extra = {})
{
    Records();
    extra.insert(extra.begin(), { "--master", std::to_string(kMasterPort), "--natneg", std::to_string(kNat),
                                    "--presence-token", "tok-d=account-d" });
    return StartService(extra);
}

HlxMatchControl &Match()
{
    return HLXi_GetFriendsMatchControl()->match;
}

// Logged in and listed on the master.
int Online(Session *s)
{
    CHECK(StartStack() == 0);
    NNSetServerAddress("127.0.0.1", kNat);
    const std::string &token = gAuth.tokens.at(0);
    u8 *record = Records() + (token == "tok-b" ? 64 : token == "tok-c" ? 128 : token == "tok-d" ? 192 : 0);
    const Outcome login = LogIn(s, record, 30000);
    CHECK(login.errorClass == 0 || (std::printf("login %d class %u code %d\n", login.called, login.errorClass, login.code), false));
    CHECK(StepUntil([] { return Match().publicIp != 0 && Match().publicPort != 0; }, 30000));
    gSent.clear();
    HLXi_SetMatchSendObserverForTests(Observe, nullptr);
    return 0;
}

// Both look for anybody to play two; the finder routes, the server
// connects to it and finds the group complete. words: the profile ids
// (0-1), the transport ports (2-3), the states reached (4-5), host 1 saw
// host 0 leave (6).
int RouteAndConnect(std::atomic<u32> *words, int self, size_t commandSixes)
{
    gAuth.tokens = { self == 0 ? "tok-a" : "tok-b" };
    if (self == 1) {
        StepUntil([&] { return words[0].load() != 0; }, 15000);
    }
    Session s;
    CHECK(Online(&s) == 0);
    words[self].store(static_cast<u32>(s.control.ownProfileId));
    CHECK(HLX_BeginAnybodyMatch(2, nullptr, OnMatch, nullptr, nullptr, nullptr) == 1);
    words[2 + self].store(gt2GetLocalPort(s.control.transportSocket));
    CHECK(StepUntil([] { return HLX_GetMatchState() == 1 || HLX_GetMatchState() == 16; }, 30000)
        || (std::printf("state %u\n", HLX_GetMatchState()), false));
    const u32 state = HLX_GetMatchState();
    words[4 + self].store(state);
    const HlxMatchControl &m = Match();
    const u16 otherPort = static_cast<u16>(words[3 - self].load());
    CHECK(m.hostCount == 1 && HLXi_CountConnections() == 1);
    if (state == 1) {
        // The finder: the server's transport address, AID 0 for the server.
        CHECK(m.profileIds[0] == words[1 - self].load() && m.aids[0] == 0);
        CHECK(m.hostConnIps[0] == htonl(0x7F000001) && m.hostConnPorts[0] == otherPort);
        CHECK(HLXi_ConnectionAid(*HLXi_ConnectionSlot(0)) == 0);
        CHECK(CountSent(HLX_CMD_DIRECT_ADDRESS) == commandSixes);
    } else {
        // The server: the newcomer at index 1 with AID 1.
        CHECK(m.profileIds[1] == words[1 - self].load() && m.aids[1] == 1);
        CHECK(m.hostConnIps[1] == htonl(0x7F000001) && m.hostConnPorts[1] == otherPort);
        CHECK(HLXi_ConnectionAid(*HLXi_ConnectionSlot(0)) == 1);
        CHECK(CountSent(HLX_CMD_DIRECT_ADDRESS) == 0);
    }
    CHECK(m.natInfo.cookie == 0 && NNCountNegotiations() <= 1);
    CHECK(StepUntil([&] { return words[5 - self].load() != 0; }, 15000));
    if (self == 0) {
        CHECK(HLX_CancelMatch() == 1);
        // The close datagram leaves through the socket layer's queue.
        CHECK(StepUntil([&] { return words[6].load() == 1; }, 5000));
    } else {
        CHECK(StepUntil([] { return HLXi_CountConnections() == 0; }, 5000));
        words[6].store(1);
    }
    HLX_ShutdownFriendsMatch();
    return 0;
}

struct RouteRow {
    const char *what;
    std::vector<std::string> master;
    size_t commandSixes; // sent by the finder
};

const RouteRow kRouteRows[] = {
    // One public address, no private one: command 6, then the attempt from
    // the transport port is taken by its profile id.
    { "Direct", {}, 1 },
    // One router for both: command 6; the finder expected the listed host
    // at its private address and takes it by its profile id.
    { "SameRouter", { "--master-one-public", "1" }, 1 },
    // Each behind its own router: the cookie through the browser, the NAT
    // service, the listed host connecting to the address it found.
    { "Negotiated", { "--master-own-public", "1" }, 0 },
};

class HlxRouteBothWays : public testing::TestWithParam<RouteRow> {};

TEST_P(HlxRouteBothWays, TwoHostsRouteAndConnect)
{
    const RouteRow &row = GetParam();
    auto service = Service(row.master);
    ASSERT_TRUE(service->Ready());
    void *shared = mmap(nullptr, 7 * sizeof(u32), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto *words = static_cast<std::atomic<u32> *>(shared);
    for (int i = 0; i < 7; i++) {
        words[i].store(0);
    }
    const size_t sixes = row.commandSixes;
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(
        { [=] { return RouteAndConnect(words, 0, sixes); }, [=] { return RouteAndConnect(words, 1, sixes); } }, 60);
    for (const test::ChildResult &r : results) {
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
    }
    const std::set<u32> states { words[4].load(), words[5].load() };
    EXPECT_EQ(states, (std::set<u32> { 1, 16 }));
    munmap(shared, 7 * sizeof(u32));
}

INSTANTIATE_TEST_SUITE_P(Routes, HlxRouteBothWays, testing::ValuesIn(kRouteRows),
    [](const testing::TestParamInfo<RouteRow> &info) { return std::string(info.param.what); });

// Two, three or four hosts looking for anybody to play that many: the
// first pair forms, each later host reserves the server, which connects to
// it and hands it to each of its hosts in turn (command 8); each host
// connects to the newcomer, which tells the server (command 9); once the
// last is handed over the server synchronises the group and every host
// completes (its match callback, connected, matching over). Each host
// writes what it ended with; the test compares them.
struct GroupSeen {
    std::atomic<u32> profile[4];
    std::atomic<u32> online[4]; // logged in, waiting to begin together
    std::atomic<u32> done[4];
    u32 table[4][4]; // the profile ids of the match table
    u32 aids[4][4]; // HLX_ListGroupAids
    u32 aidCount[4];
    u32 ownAid[4];
    u32 connectedAids[4]; // a bitmap from the open connections
    u32 calls[4];
    u32 errorClass[4];
};

struct Completion {
    int calls = 0;
    u32 errorClass = 99;
    u32 cancelled = 99;
};
Completion gCompletion;

void OnGroupMatch(u32 errorClass, u32 cancelled, void *)
{
    gCompletion = { gCompletion.calls + 1, errorClass, cancelled };
}

int JoinGroup(GroupSeen *seen, int self, int n, bool together)
{
    static const char *const kTokens[] = { "tok-a", "tok-b", "tok-c", "tok-d" };
    gAuth.tokens = { kTokens[self] };
    if (together) {
        // Copies of the program draw their own machine address at start;
        // children forked from one test would share the parent's and, their
        // clocks starting together, draw the same random ports and cookies.
        SIM_GetOptions()->macAddr[5] = static_cast<u8>(0xA0 + self);
    } else if (self > 0) {
        // One after another: profiles in login order, and children forked
        // together would draw the same random transport port.
        CHECK(StepUntil([&] { return seen->profile[self - 1].load() != 0; }, 60000));
    }
    Session s;
    CHECK(Online(&s) == 0);
    seen->profile[self].store(static_cast<u32>(s.control.ownProfileId));
    if (together) {
        // Every player, online, presses "find anybody" at the same moment.
        seen->online[self].store(1);
        CHECK(StepUntil([&] {
            return std::all_of(seen->online, seen->online + n, [](const std::atomic<u32> &o) { return o.load() != 0; });
        }, 60000));
    }
    CHECK(HLX_BeginAnybodyMatch(static_cast<u8>(n), nullptr, OnGroupMatch, nullptr, nullptr, nullptr) == 1);
    const HlxMatchControl &m = Match();
    CHECK(StepUntil([] { return gCompletion.calls > 0; }, 90000)
        || (std::printf("host %d: state %u hosts %u\n", self, m.state, m.hostCount), false));
    CHECK((HLXi_GetFriendsMatchState() == HLX_FM_CONNECTED && m.state == HLX_MS_IDLE)
        || (std::printf("host %d: control %u state %u\n", self, HLXi_GetFriendsMatchState(), m.state), false));
    seen->calls[self] = static_cast<u32>(gCompletion.calls);
    seen->errorClass[self] = gCompletion.errorClass;
    for (int i = 0; i < n; i++) {
        seen->table[self][i] = m.profileIds[i];
    }
    const u8 *aids = nullptr;
    seen->aidCount[self] = HLX_ListGroupAids(&aids);
    for (u32 i = 0; i < seen->aidCount[self] && i < 4; i++) {
        seen->aids[self][i] = aids[i];
    }
    seen->ownAid[self] = HLX_GetMyAid();
    u32 connected = 0;
    for (s32 slot = 0; slot < HLX_CONNECTION_SLOTS; slot++) {
        if (*HLXi_ConnectionSlot(slot) != nullptr) {
            connected |= 1u << (HLXi_ConnectionAid(*HLXi_ConnectionSlot(slot)) & 31);
        }
    }
    seen->connectedAids[self] = connected;
    std::printf("host %d completed with AID %u\n", self, seen->ownAid[self]);
    seen->done[self].store(1);
    // Every host keeps stepping until all are done.
    CHECK(StepUntil([&] {
        u32 done = 0;
        for (int i = 0; i < n; i++) {
            done += seen->done[i].load();
        }
        return done == static_cast<u32>(n);
    }, 60000));
    StepFor(200);
    HLX_ShutdownFriendsMatch();
    return 0;
}

// Every host completed once with the same table; the AIDs are 0 to n - 1,
// each host's own AID is its place in the table and it is connected to
// every other AID.
void ExpectIdenticalGroups(const GroupSeen &seen, int n)
{
    std::set<u32> profiles;
    for (int i = 0; i < n; i++) {
        profiles.insert(seen.profile[i].load());
    }
    EXPECT_EQ(profiles.size(), static_cast<size_t>(n));
    const u32 all = (1u << n) - 1;
    std::set<u32> ownAids;
    for (int i = 0; i < n; i++) {
        EXPECT_EQ(seen.calls[i], 1u) << "host " << i;
        EXPECT_EQ(seen.errorClass[i], 0u) << "host " << i;
        EXPECT_EQ(seen.aidCount[i], static_cast<u32>(n)) << "host " << i;
        for (int j = 0; j < n; j++) {
            EXPECT_EQ(seen.table[i][j], seen.table[0][j]) << "host " << i << " entry " << j;
            EXPECT_EQ(seen.aids[i][j], static_cast<u32>(j)) << "host " << i << " entry " << j;
        }
        const u32 own = seen.ownAid[i];
        ASSERT_LT(own, static_cast<u32>(n)) << "host " << i;
        ownAids.insert(own);
        EXPECT_EQ(seen.table[i][own], seen.profile[i].load()) << "host " << i;
        EXPECT_EQ(seen.connectedAids[i], all & ~(1u << own)) << "host " << i;
    }
    EXPECT_EQ(ownAids.size(), static_cast<size_t>(n));
    std::set<u32> tabled(seen.table[0], seen.table[0] + n);
    EXPECT_EQ(tabled, profiles);
}

struct GroupRow {
    int hosts;
    bool negotiated; // each host behind its own router
    bool together = false; // all begin to look at once, not as each comes online
};

class HlxRouteGroups : public testing::TestWithParam<GroupRow> {};

TEST_P(HlxRouteGroups, LaterHostsAreHandedToTheGroupAndAllCompleteWithOneTable)
{
    const int n = GetParam().hosts;
    auto service = GetParam().negotiated ? Service({ "--master-own-public", "1" }) : Service();
    ASSERT_TRUE(service->Ready());
    void *shared = mmap(nullptr, sizeof(GroupSeen), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto *seen = new (shared) GroupSeen {};
    std::vector<std::function<int()>> hosts;
    for (int i = 0; i < n; i++) {
        hosts.emplace_back([=] { return JoinGroup(seen, i, n, GetParam().together); });
    }
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(hosts, 240);
    for (const test::ChildResult &r : results) {
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
    }
    ExpectIdenticalGroups(*seen, n);
    munmap(shared, sizeof(GroupSeen));
}

INSTANTIATE_TEST_SUITE_P(Anybody, HlxRouteGroups,
    testing::Values(GroupRow { 2, false }, GroupRow { 3, false }, GroupRow { 4, false }, GroupRow { 2, true },
        GroupRow { 3, true }, GroupRow { 4, true }, GroupRow { 4, false, true }, GroupRow { 4, true, true }),
    [](const testing::TestParamInfo<GroupRow> &info) {
        return std::to_string(info.param.hosts) + (info.param.negotiated ? "HostsNegotiated" : "HostsDirect")
            + (info.param.together ? "Together" : "");
    });

// A peer socket in the same process connects to the control's transport
// socket; the test's listener hands each attempt on with a latency of its
// choice.
s32 gLatency = 0;
void ListenWithLatency(GT2Socket s, GT2Connection c, u32 ip, u16 port, s32, const u8 *message, s32 length)
{
    HLX_OnConnectAttempt(s, c, ip, port, gLatency, message, length);
}

struct PeerSeen {
    bool done = false;
    GT2Result result = GT2_SUCCESS;
    std::string text;
};
PeerSeen gPeer;
void OnPeerConnected(GT2Connection, GT2Result result, const u8 *message, s32 length)
{
    gPeer.done = true;
    gPeer.result = result;
    gPeer.text.assign(reinterpret_cast<const char *>(message), static_cast<size_t>(length > 0 ? length : 0));
}
const GT2ConnectionCallbacks kPeerCallbacks { OnPeerConnected, nullptr, nullptr, nullptr };

TEST(HlxRoute, ConnectAttemptsAreCheckedByStateAddressAndProfile)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        CHECK(Online(&s) == 0);
        CHECK(HLX_BeginAnybodyMatch(2, nullptr, OnMatch, nullptr, nullptr, nullptr) == 1);
        GT2Socket control = s.control.transportSocket;
        gt2Listen(control, ListenWithLatency);
        GT2Socket peer = nullptr;
        const std::string own = ":" + std::to_string(kPeer);
        CHECK(gt2CreateSocket(&peer, own.c_str(), 0, 0, nullptr) == GT2_SUCCESS);
        const std::string target = "127.0.0.1:" + std::to_string(gt2GetLocalPort(control));
        struct Row {
            const char *what;
            u32 state;
            bool expectedAddress; // the stored address is the peer's
            const char *message;
            s32 latency;
            const char *refusal; // null: accepted
            u16 syncWait;
        };
        const Row rows[] = {
            { "while searching", HLX_MS_SEARCH, true, "4242", 0, "Init state", 0 },
            { "from another address, no message", HLX_MS_CONNECTING, false, "", 0, "Unknown connect attempt", 0 },
            { "another profile id", HLX_MS_CONNECTING, false, "4243", 0, "Unknown connect attempt", 0 },
            { "a profile id with more after it", HLX_MS_CONNECTING, false, "4242x", 0, "Unknown connect attempt", 0 },
            { "a profile id past 32 bits", HLX_MS_CONNECTING, false, "4294971538", 0, "Unknown connect attempt", 0 },
            { "the expected address", HLX_MS_CONNECTING, true, "", 700, nullptr, 350 },
            { "the expected profile id elsewhere", HLX_MS_CONNECTING, false, "4242", 200000, nullptr, 65535 },
        };
        for (const Row &row : rows) {
            HlxMatchControl &m = Match();
            // A server list still being fetched (the match's start, or its
            // restart once the previous row's host closed) would move the
            // state under the row when its answer comes in.
            CHECK(StepUntil([&] { return m.browserDeadline == 0; }, 20000));
            m.state = row.state;
            m.hostCount = 0;
            m.reservedCount = 1;
            m.natDoneTick = HLXi_MatchNow();
            m.profileIds[0] = 4242;
            m.aids[0] = 0;
            m.hostConnIps[0] = htonl(0x7F000001);
            m.hostConnPorts[0] = row.expectedAddress ? kPeer : static_cast<u16>(kPeer + 5);
            m.syncWait = 0;
            gLatency = row.latency;
            gPeer = {};
            GT2Connection c = nullptr;
            CHECK(gt2Connect(peer, &c, target.c_str(), reinterpret_cast<const u8 *>(row.message),
                      static_cast<s32>(std::strlen(row.message)), 15000, &kPeerCallbacks)
                == GT2_SUCCESS);
            CHECK(StepUntil([&] {
                gt2Think(peer);
                return gPeer.done;
            }, 20000));
            const bool accepted = gPeer.result == GT2_SUCCESS;
            if (row.refusal != nullptr) {
                if (accepted || gPeer.text != row.refusal || m.hostCount != 0 || HLXi_CountConnections() != 0) {
                    std::printf("%s: result %d text '%s' hosts %u\n", row.what, gPeer.result, gPeer.text.c_str(),
                        m.hostCount);
                    return 1;
                }
                continue;
            }
            if (!accepted || m.hostCount != 1 || m.state != HLX_MS_MEMBER || m.hostConnPorts[0] != kPeer
                || m.natDoneTick != 0 || m.syncWait != row.syncWait
                || HLXi_ConnectionAid(*HLXi_ConnectionSlot(0)) != 0) {
                std::printf("%s: result %d hosts %u state %u port %u wait %u\n", row.what, gPeer.result, m.hostCount,
                    m.state, m.hostConnPorts[0], m.syncWait);
                return 1;
            }
            // The finder locked its own reservation.
            CHECK(m.reservationLocked == 1 && m.reservationHolder == static_cast<u32>(s.control.ownProfileId));
            gt2CloseConnectionHard(c);
            CHECK(StepUntil([&] {
                gt2Think(peer);
                return HLXi_CountConnections() == 0;
            }, 5000));
            if (HLXi_GetFriendsMatchState() != HLX_FM_MATCHING) {
                CHECK(HLX_BeginAnybodyMatch(2, nullptr, OnMatch, nullptr, nullptr, nullptr) == 1);
            }
        }
        CHECK(HLXi_IsError() == 0);
        gt2CloseSocket(peer);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// The last host of a group closing while a newcomer is still being
// connected: whether the group moves on to the next server or searches
// again, the newcomer's half-made connection goes too, so that no member
// is left connected to a group it is no longer in.
TEST(HlxRoute, TheLastHostClosingAlsoDropsANewcomerStillConnecting)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        CHECK(Online(&s) == 0);
        GT2Socket control = s.control.transportSocket;
        struct Row {
            const char *what;
            u32 nextServer;
            bool lost; // the group was lost 3 s ago rather than closing now
        };
        const Row rows[] = {
            { "moving to the next server", 4243, false },
            { "searching again", 0, false },
            { "lost, moving to the next server", 4243, true },
            { "lost, searching again", 0, true },
        };
        const std::string nowhere = "127.0.0.1:" + std::to_string(kPeer + 7);
        for (const Row &row : rows) {
            CHECK(HLX_BeginAnybodyMatch(3, nullptr, OnMatch, nullptr, nullptr, nullptr) == 1);
            HlxMatchControl &m = Match();
            GT2Connection newcomer = nullptr;
            CHECK(gt2Connect(control, &newcomer, nowhere.c_str(), nullptr, 0, 5000, &kPeerCallbacks) == GT2_SUCCESS);
            CHECK(gt2CountConnections(control) == 1);
            m.hostCount = 0;
            m.closeMode = 0;
            m.nextServerProfileId = row.nextServer;
            if (row.lost) {
                m.state = HLX_MS_LOST;
                m.lostTick = HLXi_MatchNow() - 3001;
                HLX_StepFriendsMatch();
            } else {
                m.state = HLX_MS_CONNECT_NEWCOMER;
                CHECK(HLX_OnHostClosed(0, 0, 0) == 1);
            }
            if (gt2CountConnections(control) != 0 || m.state == HLX_MS_CONNECT_NEWCOMER || m.state == HLX_MS_LOST) {
                std::printf("%s: %u connections, state %u\n", row.what, gt2CountConnections(control), m.state);
                return 1;
            }
            HLX_CancelMatch();
            CHECK(StepUntil([] { return HLXi_GetFriendsMatchState() != HLX_FM_MATCHING; }, 15000));
        }
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

TEST(HlxRoute, SyncWaitIsHalfTheLatencyUpTo65535)
{
    const struct {
        s32 latency;
        u16 wait;
    } rows[] = { { -5, 0 }, { 0, 0 }, { 700, 350 }, { 131069, 65534 }, { 131070, 65535 }, { 200000, 65535 } };
    for (const auto &row : rows) {
        EXPECT_EQ(HLXi_SyncWaitOfLatency(row.latency), row.wait) << row.latency;
    }
}

// The listed host (state 11): a first time-out waits for the finder's
// next request; the same cookie again counts a retry, and a second failure
// gives the newcomer up; 10 s after a failure the step fails it again; a
// result outside 0-2 is an error.
TEST(HlxRoute, TheListedHostsNegotiationFailuresAndRetries)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        CHECK(Online(&s) == 0);
        auto begin = [] {
            if (HLXi_GetFriendsMatchState() != HLX_FM_MATCHING) {
                CHECK(HLX_BeginAnybodyMatch(2, nullptr, OnMatch, nullptr, nullptr, nullptr) == 1);
            }
            HlxMatchControl &m = Match();
            m.state = HLX_MS_ACCEPTED;
            m.reservedCount = 0;
            m.hostCount = 0;
            m.profileIds[1] = 5151;
            m.reservationLocked = 1;
            m.reservationHolder = 5151;
            return 0;
        };
        auto fail = [](NegotiateResult result) {
            NNFreeNegotiateList();
            HLX_OnNatNegotiated(result, nullptr, nullptr, &Match().natInfo);
        };
        HlxMatchControl &m = Match();

        CHECK(begin() == 0);
        HLX_OnNatRequest(0x12340001);
        CHECK(m.natInfo.initiator == 1 && m.natInfo.cookie == 0x12340001 && m.lastCookie == 0x12340001);
        CHECK(m.natRetryCount == 0 && NNCountNegotiations() == 1);
        fail(NN_INIT_TIMEOUT);
        CHECK(m.state == HLX_MS_ACCEPTED && m.natFailedTick != 0 && m.natInfo.cookie == 0x12340001);
        HLX_OnNatRequest(0x12340001);
        CHECK(m.natRetryCount == 1 && m.natFailedTick == 0 && NNCountNegotiations() == 1);
        fail(NN_INIT_TIMEOUT);
        CHECK(m.state == HLX_MS_SEARCH && m.natRetryCount == 0 && m.lastCookie == 0 && m.natInfo.cookie == 0);
        CHECK(m.reservationLocked == 0 && m.profileIds[1] == 0 && m.natFailureCount == 1);

        // A new cookie starts the count again; the recheck fails it later.
        CHECK(begin() == 0);
        HLX_OnNatRequest(0x12340002);
        fail(NN_INIT_TIMEOUT);
        CHECK(m.state == HLX_MS_ACCEPTED);
        gSkewMs += HLX_NAT_RECHECK_MS - 1000;
        StepFor(50);
        CHECK(m.state == HLX_MS_ACCEPTED);
        gSkewMs += 2000;
        CHECK(StepUntil([] { return Match().state != HLX_MS_ACCEPTED; }, 2000));
        CHECK(m.state == HLX_MS_SEARCH && m.natFailedTick == 0);

        // A partner that never came gives up at once.
        CHECK(begin() == 0);
        HLX_OnNatRequest(0x12340003);
        fail(NN_DEADBEAT_PARTNER);
        CHECK(m.state == HLX_MS_SEARCH && HLXi_IsError() == 0);

        // A failure after the cookie was cleared changes nothing.
        CHECK(begin() == 0);
        m.natInfo.cookie = 0;
        fail(NN_DEADBEAT_PARTNER);
        CHECK(m.state == HLX_MS_ACCEPTED);

        // Requests outside states 1, 6 and 11 are not answered.
        m.state = HLX_MS_SEARCH;
        HLX_OnNatRequest(0x12340004);
        CHECK(m.lastCookie != 0x12340004 && NNCountNegotiations() == 0);

        CHECK(begin() == 0);
        HLX_OnNatRequest(0x12340005);
        fail(NN_PING_TIMEOUT);
        s32 code = 0;
        CHECK(HLXi_IsError() != 0 && HLX_GetLastErrorClass(&code) == 6 && code == -86009);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// The listed host's connect to a finder that never answers: five more
// tries 5,000 ms apart on the test clock, then the newcomer is given up.
TEST(HlxRoute, ASilentFinderIsTriedFiveTimesMoreThenGivenUp)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        CHECK(Online(&s) == 0);
        gt2SetClockForTests(TestClock);
        // The finder's address: a socket that takes datagrams and never answers.
        const int silent = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in at {};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(0x7F000001);
        at.sin_port = htons(static_cast<u16>(kPeer + 1));
        CHECK(silent >= 0 && bind(silent, reinterpret_cast<sockaddr *>(&at), sizeof at) == 0);
        CHECK(HLX_BeginAnybodyMatch(2, nullptr, OnMatch, nullptr, nullptr, nullptr) == 1);
        HlxMatchControl &m = Match();
        m.state = HLX_MS_ROUTE;
        m.reservedCount = 0;
        m.hostCount = 0;
        m.reservationLocked = 1;
        m.reservationHolder = 5151;
        const u32 direct[] = { htonl(0x7F000001), static_cast<u32>(kPeer + 1) };
        CHECK(HLX_HandleMatchCommand(HLX_CMD_DIRECT_ADDRESS, 5151, 0, 0, direct, 2) == 1);
        CHECK(m.state == HLX_MS_CONNECTING && m.reservedCount == 1 && m.profileIds[1] == 5151);
        CHECK(m.hostConnIps[1] == htonl(0x7F000001) && m.hostConnPorts[1] == kPeer + 1);
        CHECK(gt2CountConnections(s.control.transportSocket) == 1 && m.connectRetryCount == 0);
        for (u32 retry = 1; retry <= HLX_CONNECT_RETRIES; retry++) {
            StepFor(20);
            CHECK(m.connectRetryCount == retry - 1);
            gSkewMs += HLX_CONNECT_TIMEOUT_MS + 1;
            CHECK(StepUntil([&] { return m.connectRetryCount == retry; }, 15000)
                || (std::printf("retry %u: count %u\n", retry, m.connectRetryCount), false));
            CHECK(m.state == HLX_MS_CONNECTING && gt2CountConnections(s.control.transportSocket) == 1);
        }
        gSkewMs += HLX_CONNECT_TIMEOUT_MS + 1;
        CHECK(StepUntil([&] { return m.state != HLX_MS_CONNECTING; }, 15000));
        CHECK(m.connectRetryCount == 0 && m.state == HLX_MS_SEARCH && m.profileIds[1] == 0);
        CHECK(gt2CountConnections(s.control.transportSocket) == 0 && HLXi_IsError() == 0);
        close(silent);
        gt2SetClockForTests(nullptr);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// The finder (state 6): a first time-out starts the negotiation again with
// the same cookie; a second, or a partner that never came, loses the server
// and counts a failure; the fifth counted failure ends the match.
TEST(HlxRoute, TheFindersNegotiationFailuresRestartOnceThenLoseTheServer)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        CHECK(Online(&s) == 0);
        CHECK(HLX_BeginAnybodyMatch(2, nullptr, OnMatch, nullptr, nullptr, nullptr) == 1);
        // The browser's connection to the master carries the cookies.
        CHECK(StepUntil([] { return Match().state == HLX_MS_SEARCH; }, 5000));
        HlxMatchControl &m = Match();
        auto route = [&m] {
            m.state = HLX_MS_ROUTE;
            m.natInfo = { 0, 0, m.publicPort, m.publicIp, 0x00770001 };
            m.profileIds[0] = 6161;
            m.hostCount = 0;
        };
        auto fail = [&m](NegotiateResult result) {
            NNFreeNegotiateList();
            HLX_OnNatNegotiated(result, nullptr, nullptr, &m.natInfo);
        };
        route();
        fail(NN_INIT_TIMEOUT);
        CHECK(m.state == HLX_MS_ROUTE && m.natInfo.retryCount == 1 && m.natInfo.cookie == 0x00770001);
        CHECK(NNCountNegotiations() == 1 && m.natFailureCount == 0 && HLXi_IsError() == 0);
        fail(NN_INIT_TIMEOUT);
        CHECK(m.natInfo.cookie == 0 && m.natFailureCount == 1 && m.state == HLX_MS_SEARCH);
        for (u32 failures = 2; failures <= 4; failures++) {
            route();
            fail(NN_DEADBEAT_PARTNER);
            CHECK(m.natFailureCount == failures && m.state == HLX_MS_SEARCH && HLXi_IsError() == 0);
        }
        route();
        fail(NN_DEADBEAT_PARTNER);
        s32 code = 0;
        CHECK(HLXi_IsError() != 0 && HLX_GetLastErrorClass(&code) == 6 && code == -86420);
        CHECK(HLX_GetMatchState() == 0);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// What arrives on the transport socket without its mark.
TEST(HlxRoute, ForeignDatagramsGoToTheReportOrTheNegotiation)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        CHECK(Online(&s) == 0);
        CHECK(HLX_BeginAnybodyMatch(2, nullptr, OnMatch, nullptr, nullptr, nullptr) == 1);
        const u32 ip = htonl(0x7F000001);
        std::vector<u8> negotiation(NN_MAGIC, NN_MAGIC + 6);
        std::vector<u8> garbageNegotiation = negotiation;
        garbageNegotiation.insert(garbageNegotiation.end(), 40, 0xEE);
        const struct Row {
            const char *what;
            std::vector<u8> data;
            s32 length; // -1: the data's
            u32 taken;
        } rows[] = {
            { "nothing", {}, 0, 0 },
            { "a length without data", { 1 }, 0, 0 },
            { "a status query", { '\\', 's', 't', 'a', 't', 'u', 's', '\\' }, -1, 1 },
            { "the report's magic alone", { 0xFE, 0xFD }, -1, 1 },
            { "the report's magic and garbage", { 0xFE, 0xFD, 'A', 1, 2 }, -1, 1 },
            { "one byte of the report's magic", { 0xFE }, -1, 0 },
            { "the negotiation's magic alone", negotiation, -1, 1 },
            { "the negotiation's magic and garbage", garbageNegotiation, -1, 1 },
            { "five bytes of the negotiation's magic", std::vector<u8>(NN_MAGIC, NN_MAGIC + 5), -1, 0 },
            { "anything else", { 'h', 'e', 'l', 'l', 'o' }, -1, 0 },
        };
        for (const Row &row : rows) {
            const s32 length = row.length < 0 ? static_cast<s32>(row.data.size()) : row.length;
            const u32 taken = HLX_OnForeignDatagram(nullptr, ip, 45000, row.data.empty() ? nullptr : row.data.data(),
                length);
            if (taken != row.taken) {
                std::printf("%s: taken %u\n", row.what, taken);
                return 1;
            }
        }
        CHECK(HLXi_IsError() == 0 && HLX_GetMatchState() != 0 && NNCountNegotiations() == 0);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

} // namespace
