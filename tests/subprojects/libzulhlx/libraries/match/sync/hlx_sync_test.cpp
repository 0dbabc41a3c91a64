// Matching options and group synchronisation inside the logged-in online
// control, each case in a forked child against tools/online-service. The
// group's other hosts are transport sockets of the test on 127.0.0.1 that
// send and read the synchronisation messages over real UDP; match commands
// that would travel as buddy texts are watched on the send observer and
// handed in as the carriers would. Long waits move the match clock.
#include "../match_fixture.h"

#include "base/hlx_friend.h"
#include "kit/natneg.h"
#include "match/hlx_match_internal.h"
#include "match/hlx_match_friends.h"
#include "match/hlx_options.h"
#include "match/hlx_route.h"
#include "match/hlx_sync.h"

#include <array>
#include <set>
#include <sys/mman.h>

namespace {

using namespace matchtest;

constexpr int kPeers = 3;
u16 PeerPort(int i)
{
    return static_cast<u16>(kPresence - 1 + 40 + i);
}

using Payload = std::array<u8, 4>;
struct SyncSeen {
    u16 type;
    Payload payload;
};

struct Peer {
    GT2Socket socket = nullptr;
    GT2Connection accepted = nullptr;
    std::vector<std::vector<u8>> received;
    int closes = 0;
};
Peer gPeers[kPeers];
std::set<GT2Connection> gConnected;

Peer *PeerOf(GT2Connection connection)
{
    for (Peer &p : gPeers) {
        if (p.socket == gt2GetConnectionSocket(connection)) {
            return &p;
        }
    }
    return nullptr;
}

void PeerReceived(GT2Connection connection, const u8 *data, s32 length, u32 reliable)
{
    if (reliable != 0) {
        PeerOf(connection)->received.emplace_back(data, data + length);
    }
}

void PeerClosed(GT2Connection connection, GT2CloseReason)
{
    PeerOf(connection)->closes++;
}

const GT2ConnectionCallbacks kPeerCallbacks { nullptr, PeerReceived, PeerClosed, nullptr };

void PeerAccepts(GT2Socket socket, GT2Connection connection, u32, u16, s32, const u8 *, s32)
{
    if (gt2Accept(connection, &kPeerCallbacks) == 1) {
        for (Peer &p : gPeers) {
            if (p.socket == socket) {
                p.accepted = connection;
            }
        }
    }
}

void ControlConnected(GT2Connection connection, GT2Result result, const u8 *, s32)
{
    if (result == GT2_SUCCESS) {
        gConnected.insert(connection);
    }
}

// The sync messages a peer received, each a header and its payload.
std::vector<SyncSeen> SyncsOf(int peer)
{
    std::vector<SyncSeen> out;
    const auto &r = gPeers[peer].received;
    for (size_t i = 0; i + 1 < r.size(); i++) {
        const auto &h = r[i];
        if (h.size() == 8 && h[6] == 'D' && h[7] == 'T' && h[4] >= 2 && h[4] <= 4 && r[i + 1].size() == 4) {
            out.push_back({ h[4], { r[i + 1][0], r[i + 1][1], r[i + 1][2], r[i + 1][3] } });
            i++;
        }
    }
    return out;
}

size_t CountSyncs(int peer, u16 type)
{
    const auto s = SyncsOf(peer);
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [&](const SyncSeen &x) { return x.type == type; }));
}

bool PeerSendsSync(int peer, u16 type, const Payload &payload)
{
    const u8 header[] = { 4, 0, 0, 0, static_cast<u8>(type), 0, 'D', 'T' };
    GT2Connection c = gPeers[peer].accepted;
    return gt2Send(c, header, 8, 1) == GT2_SUCCESS && gt2Send(c, payload.data(), 4, 1) == GT2_SUCCESS;
}

void StepPeers()
{
    for (Peer &p : gPeers) {
        gt2Think(p.socket);
    }
}

// Waits on the condition; the limit allows for a loaded machine, as the
// route and state tests' waits do, and costs nothing when it is met.
bool StepAllUntil(const std::function<bool()> &done, int limitMs = 15000)
{
    return StepUntil([&] {
        StepPeers();
        return done();
    }, limitMs);
}

void StepFrames(int frames = 10)
{
    for (int i = 0; i < frames; i++) {
        StepPeers();
        HLX_StepFriendsMatch();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

HlxMatchControl &Match()
{
    return HLXi_GetFriendsMatchControl()->match;
}

// The control connects to the peer, whose host takes the table's index
// with the AID and profile id.
int Link(int peer, u32 index, u8 aid, u32 profile)
{
    HlxFriendsMatchControl *c = HLXi_GetFriendsMatchControl();
    GT2ConnectionCallbacks callbacks = c->transportCallbacks;
    callbacks.connected = ControlConnected;
    GT2Connection connection = nullptr;
    const std::string address = "127.0.0.1:" + std::to_string(PeerPort(peer));
    CHECK(gt2Connect(c->transportSocket, &connection, address.c_str(), nullptr, 0, 2000, &callbacks) == GT2_SUCCESS);
    CHECK(StepAllUntil([&] { return gConnected.count(connection) != 0 && gPeers[peer].accepted != nullptr; }));
    CHECK(HLXi_AddConnection(connection, aid) >= 0);
    HlxMatchControl &m = Match();
    m.profileIds[index] = profile;
    m.aids[index] = aid;
    m.hostIps[index] = htonl(0x7F000001);
    m.hostPorts[index] = PeerPort(kPeers); // nobody listens: relayed commands go nowhere
    return 0;
}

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

u32 Command(u8 command, u32 sender, std::vector<u32> values = {})
{
    // A relayed command comes with its sender's public address, where an
    // answer then goes.
    return HLX_HandleMatchCommand(command, sender, htonl(0x7F000001), PeerPort(kPeers), values.data(),
        static_cast<u32>(values.size()));
}

// Every presence buddy is one: the service keeps no buddies for these accounts.
s32 ProbeProfile(s32, void *)
{
    return 0;
}
u32 ProbeStatus(s32, s32 *status, char *text, void *)
{
    *status = 1;
    text[0] = '\0';
    return 1;
}
const HlxFriendProbe kProbe { ProbeProfile, ProbeStatus, nullptr };

struct MatchResult {
    int calls = 0;
    u32 errorClass = 99, cancelled = 99, ownSide = 99;
    s32 friendIndex = 99;
};
MatchResult gMatch;

void OnMatch(u32 errorClass, u32 cancelled, void *)
{
    gMatch = { gMatch.calls + 1, errorClass, cancelled, 99, 99 };
}

void OnServerMatch(u32 errorClass, u32 cancelled, u32 ownSide, u32, s32 friendIndex, void *)
{
    gMatch = { gMatch.calls + 1, errorClass, cancelled, ownSide, friendIndex };
}

// The user records of accounts a, b and c, shared by every child: an
// account keeps the nick of its first login.
u8 *Records()
{
    static u8 *records = [] {
        void *shared = mmap(nullptr, 192, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        auto *r = static_cast<u8 *>(shared);
        MakeRecord(r, 111);
        MakeRecord(r + 64, 222);
        MakeRecord(r + 128, 333);
        return r;
    }();
    return records;
}

u8 *OwnRecord()
{
    return Records() + 64 * (gAuth.tokens.at(0).back() - 'a');
}

std::unique_ptr<test::OnlineService> Service(std::vector<std::string> extra = {})
{
    Records();
    extra.insert(extra.begin(), { "--master", std::to_string(kMasterPort) });
    return StartService(extra);
}

// The NAT service, for groups whose hosts each sit behind their own router.
const u16 kNat = static_cast<u16>(kPresence + 19);

constexpr u32 kFriendA = 900001;
constexpr u32 kFriendB = 900003;
constexpr u32 kOther = 900002; // no friend

// Logged in and listed, the peers open; friend list [kFriendA, kFriendB].
int Online(Session *s, bool peers = true)
{
    CHECK(StartStack() == 0);
    static u8 friends[2 * 12];
    HLXi_CreateProfileIdEntry(friends, static_cast<s32>(kFriendA));
    HLXi_CreateProfileIdEntry(friends + 12, static_cast<s32>(kFriendB));
    CHECK(LogIn(s, OwnRecord(), 10000, {}, friends, 2).errorClass == 0);
    CHECK(HLXi_GetFriendsMatchState() == HLX_FM_ONLINE);
    CHECK(StepUntil([] { return Match().publicIp != 0 && Match().publicPort != 0; }, 15000));
    for (int i = 0; i < kPeers && peers; i++) {
        gPeers[i] = {};
        const std::string address = ":" + std::to_string(PeerPort(i));
        CHECK(gt2CreateSocket(&gPeers[i].socket, address.c_str(), 0, 0, nullptr) == GT2_SUCCESS);
        gt2Listen(gPeers[i].socket, PeerAccepts);
    }
    gConnected.clear();
    gSent.clear();
    gMatch = {};
    HLXi_SetMatchSendObserverForTests(Observe, nullptr);
    HLXi_SetFriendProbeForTests(&kProbe);
    return 0;
}

// The own host as the server (index 0, AID 0) of the peers 0 and 1 at
// indexes 1 and 2 with AIDs 1 and 2 (kFriendA and kOther).
int ServerOfTwo(Session *s, u8 type)
{
    CHECK(Online(s) == 0);
    if (type == HLX_MATCH_SERVER) {
        CHECK(HLX_BeginServerMode(4, OnServerMatch, nullptr, nullptr, nullptr) == 1);
    } else {
        CHECK(HLX_BeginAnybodyMatch(4, nullptr, OnMatch, nullptr, nullptr, nullptr) == 1);
    }
    HlxMatchControl &m = Match();
    m.profileIds[0] = static_cast<u32>(s->control.ownProfileId);
    CHECK(Link(0, 1, 1, kFriendA) == 0 && Link(1, 2, 2, kOther) == 0);
    m.hostCount = 2;
    m.reservedCount = 2;
    return 0;
}

void Later(u64 ms)
{
    gSkewMs += ms;
    StepFrames();
}

TEST(HlxMatchOptions, SettingsAndQueriesFollowTheirRules)
{
    ExpectChild([] {
        HLX_SetAllocator(Allocate, Release);
        HLXi_SetClockForTests(TestClock);
        const HlxMinCompleteValue three { 1, 3, {}, 20000 };
        u8 out[8] = {};
        u32 size = 99;
        CHECK(HLX_SetMatchOption(0, &three) == 1 && HLX_GetMatchOption(0, out, &size) == 1);
        static HlxMatchControl match;
        HLX_InitMatch(&match, nullptr, nullptr, nullptr, "g", "k", nullptr, 0);
        // Before any setting: result 0, nothing written.
        CHECK(HLX_GetMatchOption(0, out, &size) == 0 && size == 0);
        CHECK(HLX_GetMinCompleteElapsed(nullptr) == 0xFFFFFFFFu);
        struct Case {
            u32 kind;
            HlxMinCompleteValue value;
            bool null;
            u32 result;
        };
        const Case cases[] = {
            { 0, { 1, 1, {}, 100 }, false, 3 },  // enabled with a minimum below 2
            { 0, { 0, 1, {}, 100 }, false, 0 },  // disabled: any minimum
            { 0, { 1, 2, {}, 100 }, true, 3 },   // no value
            { 7, { 1, 2, {}, 100 }, false, 2 },  // unknown kind
            { 0, three, false, 0 },
        };
        for (const Case &c : cases) {
            CHECK(HLX_SetMatchOption(c.kind, c.null ? nullptr : &c.value) == c.result);
        }
        CHECK(HLX_GetMatchOption(0, out, &size) == 0 && size == 8);
        CHECK(out[0] == 1 && out[1] == 3 && (out[4] | out[5] << 8 | out[6] << 16) == 20000);
        CHECK(HLX_GetMatchOption(0, nullptr, &size) == 3 && HLX_GetMatchOption(9, out, nullptr) == 2);
        u64 elapsed = 0;
        CHECK(HLX_GetMinCompleteElapsed(&elapsed) == 0 && elapsed < 1000);
        gSkewMs += 20000;
        CHECK(HLX_GetMinCompleteElapsed(&elapsed) == 1 && elapsed >= 20000);
        CHECK(HLXi_ReadyToComplete() == 1);
        // Renewing the wait's start; keeping it.
        HLX_ResetMinComplete(1);
        CHECK(HLXi_ReadyToComplete() == 1);
        HLX_ResetMinComplete(0);
        CHECK(HLXi_ReadyToComplete() == 0);
        // While the check runs the option cannot change.
        match.state = HLX_MS_MIN_COMPLETE;
        CHECK(HLX_SetMatchOption(0, &three) == 1);
        match.state = HLX_MS_IDLE;
        // The connect block: set, in force only after a completion.
        const u32 on = 1;
        CHECK(HLX_SetMatchOption(1, &on) == 0 && HLX_GetMatchOption(1, out, &size) == 0 && size == 4 && out[0] == 1);
        CHECK(HLX_IsConnectBlocked() == 0);
        HLXi_ArmConnectBlock();
        CHECK(HLX_IsConnectBlocked() == 1);
        HLX_ClearConnectBlock();
        CHECK(HLX_IsConnectBlocked() == 0);
        HLXi_ArmConnectBlock();
        CHECK(HLX_SetMatchOption(1, &on) == 0 && HLX_IsConnectBlocked() == 0);
        // Shutdown frees the record and lifts the block.
        HLX_ShutdownMatch();
        HLX_InitMatch(&match, nullptr, nullptr, nullptr, "g", "k", nullptr, 0);
        CHECK(HLX_GetMatchOption(0, out, &size) == 0 && size == 0);
        CHECK(HLX_GetMatchOption(1, out, &size) == 0 && out[0] == 0);
        HLX_ShutdownMatch();
        return 0;
    });
}

TEST(HlxSync, TheHostsWaitIsHalfItsLatencyWithinSixteenBits)
{
    const std::pair<s32, u16> cases[] = { { 0, 0 }, { -5, 0 }, { 1, 0 }, { 600, 300 }, { 131069, 65534 },
        { 131070, 65535 }, { 131071, 65535 }, { 200000, 65535 }, { 0x7FFFFFFF, 65535 } };
    for (const auto &[latency, wait] : cases) {
        EXPECT_EQ(HLXi_SyncWaitOfLatency(latency), wait) << latency;
    }
}

TEST(HlxMatchOptions, MinimumCompleteLetsAFriendsMatchStartWithFewerFriends)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        CHECK(Online(&s) == 0);
        const u8 two[] = { 0, 1 };
        // Two listed friends for a group of four: too few...
        CHECK(HLX_BeginFriendsMatch(two, 2, 4, 0, OnMatch, nullptr, nullptr, nullptr) == 1);
        CHECK(gMatch.calls == 1 && gMatch.errorClass == 10 && HLXi_GetFriendsMatchState() == HLX_FM_ONLINE);
        HLX_ClearError();
        // ...unless three may complete.
        const HlxMinCompleteValue three { 1, 3, {}, 20000 };
        CHECK(HLX_SetMatchOption(HLX_OPTION_MIN_COMPLETE, &three) == 0);
        CHECK(HLX_BeginFriendsMatch(two, 2, 4, 0, OnMatch, nullptr, nullptr, nullptr) == 1);
        CHECK(gMatch.calls == 1 && Match().state == HLX_MS_RESERVING);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

TEST(HlxSync, AHostTakesItsPlaceFromTheServersRequestAndCompletesOnDone)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        CHECK(Online(&s) == 0);
        CHECK(HLX_BeginAnybodyMatch(3, nullptr, OnMatch, nullptr, nullptr, nullptr) == 1);
        HlxMatchControl &m = Match();
        // Peer 0 is the server (AID 0), peer 1 another host (AID 1).
        CHECK(Link(0, 0, 0, 800001) == 0 && Link(1, 1, 1, 800002) == 0);
        m.hostCount = 2;
        m.reservedCount = 2;
        m.state = HLX_MS_MEMBER;
        m.syncWait = 250;
        m.closingProfileId = 800009;
        // Requests naming an index or AID past the tables or the server's
        // place, and one from a host that is not the server, are ignored:
        // no reply, no write.
        const Payload hostile[] = { { 0, 32, 5, 0 }, { 0, 2, 32, 0 }, { 1, 255, 255, 0 }, { 0, 0, 5, 0 } };
        for (const Payload &p : hostile) {
            CHECK(PeerSendsSync(0, HLX_TRANSPORT_SYNC_REQUEST, p));
        }
        CHECK(PeerSendsSync(1, HLX_TRANSPORT_SYNC_REQUEST, { 1, 2, 5, 0 }));
        CHECK(PeerSendsSync(0, HLX_TRANSPORT_SYNC_REQUEST, { 1, 2, 5, 0 }));
        CHECK(StepAllUntil([] { return CountSyncs(0, HLX_TRANSPORT_SYNC_REPLY) == 1; }));
        StepFrames();
        CHECK(CountSyncs(0, HLX_TRANSPORT_SYNC_REPLY) == 1 && SyncsOf(1).empty());
        CHECK((SyncsOf(0)[0].payload == Payload { 250, 0, 0, 0 }));
        CHECK(m.state == HLX_MS_MEMBER_SYNC && m.aids[2] == 5 && m.aids[0] == 0 && m.profileIds[0] == 800001);
        CHECK(m.profileIds[2] == static_cast<u32>(s.control.ownProfileId) && m.closingProfileId == 0);
        CHECK(m.targetCount == 2);
        // A repeated request is answered again; silence brings the reply
        // again after 6 s.
        CHECK(PeerSendsSync(0, HLX_TRANSPORT_SYNC_REQUEST, { 1, 2, 5, 0 }));
        CHECK(StepAllUntil([] { return CountSyncs(0, HLX_TRANSPORT_SYNC_REPLY) == 2; }));
        Later(HLX_SYNC_RESEND_MS + 1);
        CHECK(StepAllUntil([] { return CountSyncs(0, HLX_TRANSPORT_SYNC_REPLY) == 3; }));
        CHECK(m.pollCount == 1);
        // Done from another host changes nothing; from the server it completes.
        CHECK(PeerSendsSync(1, HLX_TRANSPORT_SYNC_DONE, { 0, 0, 0, 0 }));
        StepFrames();
        CHECK(m.state == HLX_MS_MEMBER_SYNC && gMatch.calls == 0);
        CHECK(PeerSendsSync(0, HLX_TRANSPORT_SYNC_DONE, { 0, 0, 0, 0 }));
        CHECK(StepAllUntil([] { return gMatch.calls == 1; }));
        CHECK(gMatch.errorClass == 0 && gMatch.cancelled == 0 && m.state == HLX_MS_IDLE);
        CHECK(HLXi_GetFriendsMatchState() == HLX_FM_CONNECTED && HLX_GetMyAid() == 5);
        CHECK(m.validAidBitmap == ((1u << 0) | (1u << 1) | (1u << 5)));
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

TEST(HlxSync, TheServerCountsEachReplyOnceAndWaitsTheLargestSyncWait)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        CHECK(ServerOfTwo(&s, HLX_MATCH_ANYBODY) == 0);
        HlxMatchControl &m = Match();
        m.syncWait = 300;
        CHECK(HLXi_StartCompletionSync() == 1 && m.state == HLX_MS_SYNC);
        CHECK(StepAllUntil([] { return SyncsOf(0).size() == 1 && SyncsOf(1).size() == 1; }));
        // Index and AID of each receiver; byte 0 marks the newest host.
        CHECK(SyncsOf(0)[0].type == HLX_TRANSPORT_SYNC_REQUEST && (SyncsOf(0)[0].payload == Payload { 0, 1, 1, 0 }));
        CHECK((SyncsOf(1)[0].payload == Payload { 1, 2, 2, 0 }));
        // Host 1 answers twice: counted once, the group waits for host 2.
        CHECK(PeerSendsSync(0, HLX_TRANSPORT_SYNC_REPLY, { 44, 1, 0, 0 }));
        CHECK(PeerSendsSync(0, HLX_TRANSPORT_SYNC_REPLY, { 44, 1, 0, 0 }));
        CHECK(StepAllUntil([&] { return m.syncAckBitmap == 0b10; }));
        StepFrames();
        CHECK(m.state == HLX_MS_SYNC && m.syncWait == 300);
        // 700 from host 2 raises the wait; everyone gets done.
        CHECK(PeerSendsSync(1, HLX_TRANSPORT_SYNC_REPLY, { 0xBC, 0x02, 0, 0 }));
        CHECK(StepAllUntil([&] { return m.state == HLX_MS_SYNC_DONE; }));
        CHECK(m.syncWait == 700);
        CHECK(StepAllUntil([] { return CountSyncs(0, 4) == 1 && CountSyncs(1, 4) == 1; }));
        Later(600);
        CHECK(m.state == HLX_MS_SYNC_DONE && gMatch.calls == 0);
        Later(150);
        CHECK(gMatch.calls == 1 && gMatch.errorClass == 0 && gMatch.cancelled == 0);
        CHECK(m.state == HLX_MS_IDLE && HLXi_GetFriendsMatchState() == HLX_FM_CONNECTED);
        CHECK(m.validAidBitmap == 0b111 && HLX_GetMyAid() == 0);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

TEST(HlxSync, ASilentHostIsAskedFiveTimesMoreThenDroppedOrTheGroupDissolved)
{
    struct Case {
        const char *name;
        u8 type;
    };
    const Case cases[] = { { "server type drops", HLX_MATCH_SERVER }, { "anybody dissolves", HLX_MATCH_ANYBODY } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto service = Service();
        ASSERT_TRUE(service->Ready());
        ExpectChild([&c] {
            Session s;
            CHECK(ServerOfTwo(&s, c.type) == 0);
            HlxMatchControl &m = Match();
            m.closingProfileId = kOther;
            m.syncWait = 2000;
            CHECK(HLXi_StartCompletionSync() == 1);
            CHECK(StepAllUntil([] { return SyncsOf(0).size() == 1 && SyncsOf(1).size() == 1; }));
            CHECK(PeerSendsSync(0, HLX_TRANSPORT_SYNC_REPLY, { 0, 0, 0, 0 }));
            CHECK(StepAllUntil([&] { return m.syncAckBitmap == 0b10; }));
            // Resent to the silent host only, at 6, 12, 18, 24 and 30 s.
            for (size_t k = 1; k <= 5; k++) {
                Later(5000);
                CHECK(CountSyncs(1, HLX_TRANSPORT_SYNC_REQUEST) == k);
                Later(1001);
                CHECK(StepAllUntil([&] { return CountSyncs(1, HLX_TRANSPORT_SYNC_REQUEST) == k + 1; }));
                CHECK(CountSyncs(0, HLX_TRANSPORT_SYNC_REQUEST) == 1 && m.state == HLX_MS_SYNC);
            }
            Later(HLX_SYNC_RESEND_MS + 1);
            CHECK(StepAllUntil([] { return gPeers[1].closes == 1; }));
            if (c.type == HLX_MATCH_SERVER) {
                // The other host is told to drop it; it replied, so the
                // group completes without the silent one.
                CHECK(CountSent(HLX_CMD_DROP_HOSTS, kFriendA) == 1);
                CHECK((gSent.back().values == std::vector<u32> { kOther }));
                CHECK(m.hostCount == 1 && gPeers[0].closes == 0 && m.state == HLX_MS_SYNC_DONE);
                CHECK(StepAllUntil([] { return CountSyncs(0, HLX_TRANSPORT_SYNC_DONE) == 1; }));
                CHECK(gMatch.calls == 0);
                Later(2001);
                CHECK(gMatch.calls == 1 && gMatch.errorClass == 0 && m.state == HLX_MS_SERVER_WAITING);
            } else {
                CHECK(StepAllUntil([] { return gPeers[0].closes == 1; }));
                CHECK(m.hostCount == 0 && m.state == HLX_MS_SEARCH && CountSent(HLX_CMD_DROP_HOSTS, kFriendA) == 0);
                CHECK(gMatch.calls == 0);
            }
            HLX_ShutdownFriendsMatch();
            return 0;
        });
    }
}

TEST(HlxSync, AServerGroupResynchronisesWhenAJoiningClientLeaves)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        CHECK(ServerOfTwo(&s, HLX_MATCH_SERVER) == 0);
        HlxMatchControl &m = Match();
        // The group completed with both; a third client was accepted since.
        HLXi_SetFriendsMatchState(HLX_FM_CONNECTED);
        m.validAidBitmap = 0b111;
        m.state = HLX_MS_ACCEPTED;
        m.reservationLocked = 1;
        m.reservationHolder = kFriendB;
        m.profileIds[3] = kFriendB;
        CHECK(HLXi_AbortPendingHost(kFriendB) == 1 && m.state == HLX_MS_CANCEL_SYNC);
        CHECK(CountSent(HLX_CMD_CANCEL_SYNC, kFriendA) == 1 && CountSent(HLX_CMD_CANCEL_SYNC, kOther) == 1);
        CHECK((gSent.back().values == std::vector<u32> { kFriendB }));
        // An acknowledgement 1,000 ms after: the wait is at least 200 ms.
        gSkewMs += 1000;
        CHECK(Command(HLX_CMD_CANCEL_SYNC_ACK, kFriendA) == 1 && m.cancelSyncWait >= 200 && m.cancelSyncWait < 400);
        CHECK(Command(HLX_CMD_CANCEL_SYNC_ACK, kFriendA) == 1 && m.state == HLX_MS_CANCEL_SYNC);
        // Someone who is no host counts for nothing.
        CHECK(Command(HLX_CMD_CANCEL_SYNC_ACK, 777) == 1 && m.cancelAckBitmap == 0b10);
        CHECK(Command(HLX_CMD_CANCEL_SYNC_ACK, kOther) == 1 && m.state == HLX_MS_CANCEL_SYNC_DONE);
        CHECK(CountSent(HLX_CMD_CANCEL_SYNC_DONE, kFriendA) == 1 && CountSent(HLX_CMD_CANCEL_SYNC_DONE, kOther) == 1);
        // A late acknowledgement is answered with done.
        CHECK(Command(HLX_CMD_CANCEL_SYNC_ACK, kFriendA) == 1 && CountSent(HLX_CMD_CANCEL_SYNC_DONE, kFriendA) == 2);
        const u64 wait = m.cancelSyncWait;
        Later(wait > 50 ? wait - 50 : 0);
        CHECK(m.state == HLX_MS_CANCEL_SYNC_DONE && gMatch.calls == 0);
        Later(100);
        CHECK(m.state == HLX_MS_SERVER_WAITING && gMatch.calls == 1 && gMatch.cancelled == 1);
        CHECK(gMatch.errorClass == 0 && gMatch.ownSide == 0 && gMatch.friendIndex == 1);
        CHECK(m.hostCount == 2 && gPeers[0].closes == 0 && gPeers[1].closes == 0);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

TEST(HlxSync, ASilentHostOfTheCancelSynchronisationIsDroppedAndTheRestGoOn)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        CHECK(ServerOfTwo(&s, HLX_MATCH_SERVER) == 0);
        HlxMatchControl &m = Match();
        HLXi_SetFriendsMatchState(HLX_FM_CONNECTED);
        m.validAidBitmap = 0b111;
        m.state = HLX_MS_ACCEPTED;
        m.reservationLocked = 1;
        m.reservationHolder = kFriendB;
        CHECK(HLXi_AbortPendingHost(kFriendB) == 1 && m.state == HLX_MS_CANCEL_SYNC);
        CHECK(Command(HLX_CMD_CANCEL_SYNC_ACK, kFriendA) == 1);
        // Asked again at 6, 12, 18, 24 and 30 s, the silent host only.
        for (size_t k = 1; k <= 5; k++) {
            Later(HLX_SYNC_RESEND_MS + 1);
            CHECK(CountSent(HLX_CMD_CANCEL_SYNC, kOther) == k + 1 && CountSent(HLX_CMD_CANCEL_SYNC, kFriendA) == 1);
        }
        Later(HLX_SYNC_RESEND_MS + 1);
        // Dropped: the other is told, and having answered it is done.
        CHECK(CountSent(HLX_CMD_DROP_HOSTS, kFriendA) == 1);
        CHECK(StepAllUntil([] { return gPeers[1].closes == 1; }) && m.hostCount == 1);
        // Its acknowledgement came at once: no wait after the done.
        CHECK(CountSent(HLX_CMD_CANCEL_SYNC_DONE, kFriendA) == 1 && m.cancelSyncWait == 0);
        CHECK(m.state == HLX_MS_SERVER_WAITING && gMatch.calls == 1 && gMatch.cancelled == 1);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

TEST(HlxSync, AClientFollowsTheCancelSynchronisationAndLearnsWhoLeft)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        CHECK(Online(&s) == 0);
        CHECK(HLX_BeginServerMode(4, OnServerMatch, nullptr, nullptr, nullptr) == 1);
        HlxMatchControl &m = Match();
        // A completed client: the server (peer 0), the leaver (peer 1, the
        // second friend) and the own host.
        m.type = HLX_MATCH_CLIENT;
        CHECK(Link(0, 0, 0, 800001) == 0 && Link(1, 1, 1, kFriendB) == 0);
        m.profileIds[2] = static_cast<u32>(s.control.ownProfileId);
        m.aids[2] = 2;
        m.hostCount = 2;
        m.reservedCount = 2;
        m.validAidBitmap = 0b111;
        m.state = HLX_MS_MEMBER;
        // Commands 13-15 act only once the group completed.
        CHECK(Command(HLX_CMD_CANCEL_SYNC, 800001, { kFriendB }) == 1 && m.state == HLX_MS_MEMBER);
        HLXi_SetFriendsMatchState(HLX_FM_CONNECTED);
        // Not from the server: nothing.
        CHECK(Command(HLX_CMD_CANCEL_SYNC, kFriendB, { 800001 }) == 1 && m.state == HLX_MS_MEMBER);
        CHECK(CountSent(HLX_CMD_CANCEL_SYNC_ACK, 800001) == 0);
        CHECK(Command(HLX_CMD_CANCEL_SYNC, 800001, { kFriendB }) == 1 && m.state == HLX_MS_MEMBER_CANCEL_SYNC);
        CHECK(CountSent(HLX_CMD_CANCEL_SYNC_ACK, 800001) == 1 && m.closingProfileId == kFriendB);
        CHECK(StepAllUntil([] { return gPeers[1].closes == 1; }) && m.hostCount == 1);
        // A repeated 13 is acknowledged again; so is silence after 6 s.
        CHECK(Command(HLX_CMD_CANCEL_SYNC, 800001, { kFriendB }) == 1 && CountSent(HLX_CMD_CANCEL_SYNC_ACK, 800001) == 2);
        Later(HLX_SYNC_RESEND_MS + 1);
        CHECK(CountSent(HLX_CMD_CANCEL_SYNC_ACK, 800001) == 3);
        CHECK(Command(HLX_CMD_CANCEL_SYNC_DONE, 800001) == 0 && m.state == HLX_MS_MEMBER);
        CHECK(gMatch.calls == 1 && gMatch.cancelled == 1 && gMatch.ownSide == 0 && gMatch.friendIndex == 1);
        CHECK(gPeers[0].closes == 0);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

TEST(HlxSync, DropCommandsCloseOnlyTheListedHostsAndOnlyFromTheServer)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        CHECK(Online(&s) == 0);
        CHECK(HLX_BeginServerMode(4, OnServerMatch, nullptr, nullptr, nullptr) == 1);
        HlxMatchControl &m = Match();
        m.type = HLX_MATCH_CLIENT;
        CHECK(Link(0, 0, 0, 800001) == 0 && Link(1, 1, 1, 800002) == 0 && Link(2, 2, 3, 800003) == 0);
        m.hostCount = 3;
        m.state = HLX_MS_MEMBER;
        CHECK(Command(HLX_CMD_DROP_HOSTS, 800002, { 800003 }) == 1);
        StepFrames();
        CHECK(gPeers[2].closes == 0 && m.hostCount == 3);
        // Unknown and own profile ids are passed over.
        CHECK(Command(HLX_CMD_DROP_HOSTS, 800001, { 5, static_cast<u32>(s.control.ownProfileId), 800003 }) == 1);
        CHECK(StepAllUntil([] { return gPeers[2].closes == 1; }));
        CHECK(gPeers[0].closes == 0 && gPeers[1].closes == 0 && m.hostCount == 2);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

TEST(HlxMatchOptions, MinimumCompleteAsksAfterTheTimeOutAndCompletesWhenAllAgree)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        const HlxMinCompleteValue three { 1, 3, {}, 20000 };
        // A group of three waiting for four, searching.
        CHECK(ServerOfTwo(&s, HLX_MATCH_ANYBODY) == 0);
        HlxMatchControl &m = Match();
        CHECK(HLX_SetMatchOption(HLX_OPTION_MIN_COMPLETE, &three) == 0);
        m.state = HLX_MS_SEARCH;
        Later(19900);
        CHECK(CountSent(HLX_CMD_READY_QUERY, kFriendA) == 0 && m.state == HLX_MS_SEARCH);
        Later(101);
        CHECK(m.state == HLX_MS_MIN_COMPLETE);
        CHECK(CountSent(HLX_CMD_READY_QUERY, kFriendA) == 1 && CountSent(HLX_CMD_READY_QUERY, kOther) == 1);
        // One host not ready: the search goes on and asks again 5,000 ms on.
        CHECK(Command(HLX_CMD_READY_ANSWER, kFriendA, { 1 }) == 1);
        CHECK(Command(HLX_CMD_READY_ANSWER, 777, { 1 }) == 1);
        CHECK(Command(HLX_CMD_READY_ANSWER, kOther, { 0 }) == 1);
        StepFrames();
        CHECK(m.state == HLX_MS_SEARCH && m.browserRefreshRequest == 2);
        Later(4900);
        CHECK(CountSent(HLX_CMD_READY_QUERY, kFriendA) == 1);
        Later(101);
        CHECK(m.state == HLX_MS_MIN_COMPLETE && CountSent(HLX_CMD_READY_QUERY, kOther) == 2);
        CHECK(Command(HLX_CMD_READY_ANSWER, kOther, { 1 }) == 1 && Command(HLX_CMD_READY_ANSWER, kFriendA, { 1 }) == 1);
        StepFrames();
        // All agreed: completed as three, synchronised by the own host.
        CHECK(m.state == HLX_MS_SYNC && m.targetCount == 2);
        CHECK(StepAllUntil([] { return SyncsOf(0).size() == 1 && SyncsOf(1).size() == 1; }));
        // The own answer to a check follows the own option.
        gSent.clear();
        const u32 r = Command(HLX_CMD_READY_QUERY, kFriendA);
        CHECK(r == 1 && gSent.size() == 1);
        CHECK(gSent[0].command == HLX_CMD_READY_ANSWER && (gSent[0].values == std::vector<u32> { 1 }));
        HLX_ResetMinComplete(0);
        CHECK(Command(HLX_CMD_READY_QUERY, kFriendA) == 1 && (gSent[1].values == std::vector<u32> { 0 }));
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

TEST(HlxMatchOptions, SilentHostsEndTheCheckAfterFiveRepeats)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        const HlxMinCompleteValue three { 1, 3, {}, 1000 };
        CHECK(ServerOfTwo(&s, HLX_MATCH_ANYBODY) == 0);
        HlxMatchControl &m = Match();
        CHECK(HLX_SetMatchOption(HLX_OPTION_MIN_COMPLETE, &three) == 0);
        m.state = HLX_MS_SEARCH;
        Later(1001);
        CHECK(m.state == HLX_MS_MIN_COMPLETE && CountSent(HLX_CMD_READY_QUERY, kOther) == 1);
        CHECK(Command(HLX_CMD_READY_ANSWER, kFriendA, { 1 }) == 1);
        // Repeated to the silent one only, at 6, 12, 18, 24 and 30 s.
        for (size_t k = 1; k <= 5; k++) {
            Later(6000);
            CHECK(CountSent(HLX_CMD_READY_QUERY, kOther) == k + 1 && CountSent(HLX_CMD_READY_QUERY, kFriendA) == 1);
        }
        Later(6000);
        CHECK(StepAllUntil([] { return gPeers[0].closes == 1 && gPeers[1].closes == 1; }));
        CHECK(m.hostCount == 0 && m.state == HLX_MS_SEARCH && gMatch.calls == 0);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

TEST(HlxMatchOptions, ABlockedServerAnswersNineteenAndTheClientFails)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        CHECK(Online(&s) == 0);
        const u32 on = 1;
        CHECK(HLX_SetMatchOption(HLX_OPTION_CONNECT_BLOCK, &on) == 0);
        CHECK(HLX_BeginServerMode(4, OnServerMatch, nullptr, nullptr, nullptr) == 1);
        HlxMatchControl &m = Match();
        const std::vector<u32> request { HLX_MATCH_CLIENT, htonl(0x7F000001), 4000 };
        // The first group completes: from now on clients are refused.
        m.state = HLX_MS_SYNC_DONE;
        CHECK(HLXi_CompleteMatch() == 1 && m.state == HLX_MS_SERVER_WAITING && gMatch.calls == 1);
        CHECK(HLX_IsConnectBlocked() == 1);
        CHECK(Command(HLX_CMD_RESERVE, 900007, request) == 1 && CountSent(HLX_CMD_CONNECT_BLOCKED, 900007) == 1);
        CHECK(m.state == HLX_MS_SERVER_WAITING);
        HLX_ClearConnectBlock();
        CHECK(Command(HLX_CMD_RESERVE, 900007, request) == 1 && CountSent(HLX_CMD_ACCEPTED, 900007) == 1);
        // The client's side of a blocked server: error (12, 0).
        m.type = HLX_MATCH_CLIENT;
        m.state = HLX_MS_RESERVING;
        CHECK(Command(HLX_CMD_CONNECT_BLOCKED, 800001) == 0);
        s32 code = -1;
        CHECK(HLX_GetLastErrorClass(&code) == 12 && code == 0 && gMatch.errorClass == 12);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// Three processes on one service: what each knows of the others, and the
// tables each ends with.
struct Group {
    std::atomic<u32> ready[3];     // logged in, searching, published
    std::atomic<u32> connected[3]; // linked to the hosts before it
    std::atomic<u32> finished[3];
    u32 profile[3];
    u32 publicIp[3];
    u32 publicPort[3];
    u32 transportPort[3];
    u32 tables[3][3];
    u8 aids[3][3];
    u8 ownAid[3];
};

Group *gGroup = nullptr;

// The group's host connections are not made by matchmaking yet: a host's
// connect message tells "profile aid", and the accepting host files the
// connection at its next index.
void AcceptAsHost(GT2Socket, GT2Connection connection, u32, u16, s32, const u8 *message, s32 length)
{
    HlxFriendsMatchControl *c = HLXi_GetFriendsMatchControl();
    char text[32] = {};
    std::memcpy(text, message, static_cast<size_t>(length < 31 ? length : 31));
    unsigned profile = 0;
    unsigned aid = 0;
    HlxMatchControl &m = c->match;
    if (std::sscanf(text, "%u %u", &profile, &aid) != 2 || aid > 2 || m.hostCount >= 2
        || gt2Accept(connection, &c->transportCallbacks) != 1) {
        return;
    }
    HLXi_AddConnection(connection, static_cast<u8>(aid));
    const u32 at = ++m.hostCount;
    m.reservedCount = m.hostCount;
    m.profileIds[at] = profile;
    m.aids[at] = static_cast<u8>(aid);
    m.hostIps[at] = gGroup->publicIp[aid];
    m.hostPorts[at] = static_cast<u16>(gGroup->publicPort[aid]);
}

// Host `self` connects to host `other` (index and AID `other`).
int ConnectToHost(u32 self, u32 other)
{
    HlxFriendsMatchControl *c = HLXi_GetFriendsMatchControl();
    GT2ConnectionCallbacks callbacks = c->transportCallbacks;
    callbacks.connected = ControlConnected;
    const std::string address = "127.0.0.1:" + std::to_string(gGroup->transportPort[other]);
    const std::string message = std::to_string(gGroup->profile[self]) + " " + std::to_string(self);
    GT2Connection connection = nullptr;
    CHECK(gt2Connect(c->transportSocket, &connection, address.c_str(), reinterpret_cast<const u8 *>(message.data()),
              static_cast<s32>(message.size()), 5000, &callbacks)
        == GT2_SUCCESS);
    CHECK(StepUntil([&] { return gConnected.count(connection) != 0; }, 10000));
    CHECK(HLXi_AddConnection(connection, static_cast<u8>(other)) >= 0);
    HlxMatchControl &m = c->match;
    m.profileIds[other] = gGroup->profile[other];
    m.aids[other] = static_cast<u8>(other);
    m.hostIps[other] = gGroup->publicIp[other];
    m.hostPorts[other] = static_cast<u16>(gGroup->publicPort[other]);
    m.hostCount++;
    m.reservedCount = m.hostCount;
    return 0;
}

// Steps the control, when there is one, until the flag is set.
bool WaitFor(const std::atomic<u32> &flag)
{
    if (HLXi_GetFriendsMatchControl() == nullptr) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (flag.load() == 0 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return flag.load() != 0;
    }
    return StepUntil([&] { return flag.load() != 0; }, 30000);
}

// Host i of three: 0 the group's server, 1 and 2 join it in turn and link
// to each other. Each sets minimum complete (3 hosts, 20,000 ms).
int ThreeHostsMember(u32 i)
{
    gAuth.tokens = { std::string("tok-") + static_cast<char>('a' + i) };
    // One after another: children forked together would draw the same
    // random transport port.
    CHECK(i == 0 || WaitFor(gGroup->ready[i - 1]));
    Session s;
    CHECK(Online(&s, false) == 0);
    // A search that lists the host and finds nobody.
    CHECK(HLX_BeginAnybodyMatch(4, "hlx_pid = 1", OnMatch, nullptr, nullptr, nullptr) == 1);
    HlxMatchControl &m = Match();
    // Its own listing may take a few heartbeats to show: once the first list
    // arrived the host searches (its filter finds nobody).
    CHECK(StepUntil([&] { return m.state == HLX_MS_SEARCH || m.browserDeadline == 0; }, 10000));
    m.state = HLX_MS_SEARCH;
    const HlxMinCompleteValue three { 1, 3, {}, 20000 };
    CHECK(HLX_SetMatchOption(HLX_OPTION_MIN_COMPLETE, &three) == 0);
    gt2Listen(s.control.transportSocket, AcceptAsHost);
    gGroup->profile[i] = static_cast<u32>(s.control.ownProfileId);
    gGroup->publicIp[i] = m.publicIp;
    gGroup->publicPort[i] = m.publicPort;
    gGroup->transportPort[i] = gt2GetLocalPort(s.control.transportSocket);
    gGroup->ready[i] = 1;
    for (u32 j = 0; j < 3; j++) {
        CHECK(WaitFor(gGroup->ready[j]));
    }
    if (i > 0) {
        CHECK(i == 1 || WaitFor(gGroup->connected[i - 1]));
        for (u32 j = 0; j < i; j++) {
            CHECK(ConnectToHost(i, j) == 0);
        }
        m.state = HLX_MS_MEMBER;
        m.pollTick = HLXi_MatchNow();
        gGroup->connected[i] = 1;
    } else {
        CHECK(StepUntil([&] { return m.hostCount == 2; }, 30000));
    }
    // The wait runs out on every host; the server asks, all agree.
    CHECK(WaitFor(gGroup->connected[2]));
    gSkewMs += 20001;
    CHECK(StepUntil([] { return gMatch.calls == 1; }, 20000));
    CHECK(gMatch.errorClass == 0 && gMatch.cancelled == 0);
    CHECK(HLXi_GetFriendsMatchState() == HLX_FM_CONNECTED && m.state == HLX_MS_IDLE);
    const u8 *aids = nullptr;
    CHECK(HLX_ListGroupAids(&aids) == 3);
    for (u32 j = 0; j < 3; j++) {
        gGroup->tables[i][j] = m.profileIds[j];
        gGroup->aids[i][j] = aids[j];
    }
    gGroup->ownAid[i] = static_cast<u8>(HLX_GetMyAid());
    gGroup->finished[i] = 1;
    for (u32 j = 0; j < 3; j++) {
        CHECK(WaitFor(gGroup->finished[j]));
    }
    HLX_ShutdownFriendsMatch();
    return 0;
}

TEST(HlxSync, ThreeProcessesCompleteAsThreeWithIdenticalTables)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    void *shared = mmap(nullptr, sizeof(Group), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    gGroup = new (shared) Group {};
    std::vector<std::function<int()>> hosts;
    for (u32 i = 0; i < 3; i++) {
        hosts.emplace_back([i] { return ThreeHostsMember(i); });
    }
    for (const test::ChildResult &r : test::ForkRunSideBySide(hosts, 90)) {
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
    }
    for (u32 i = 0; i < 3; i++) {
        EXPECT_EQ(gGroup->ownAid[i], i);
        for (u32 j = 0; j < 3; j++) {
            EXPECT_EQ(gGroup->tables[i][j], gGroup->profile[j]) << "host " << i << " entry " << j;
            EXPECT_EQ(gGroup->aids[i][j], j) << "host " << i << " entry " << j;
        }
    }
    munmap(shared, sizeof(Group));
    gGroup = nullptr;
}

// A server-type group over three processes whose players list each other,
// so that match commands travel as buddy texts through the presence
// service: the server takes client 1, completes with it, then client 2
// asks. Without the connect block client 2 is accepted and gives up, and
// the server and client 1 re-synchronise; with it client 2 is refused.
struct Trio {
    std::atomic<u32> online[3];
    std::atomic<u32> mutual[3];
    std::atomic<u32> serverPort;
    std::atomic<u32> firstGroup[2]; // server, client 1 completed
    std::atomic<u32> resynced[2];
    std::atomic<u32> secondDone;
    s32 profile[3];
    u32 errorClass[3];
    u32 cancelled[3];
    s32 friendIndex[3];
    u8 ownAid[3];
};
Trio *gTrio = nullptr;

struct ServerEvents {
    int calls = 0;
    u32 errorClass = 99, cancelled = 99;
    s32 friendIndex = 99;
};
ServerEvents gEvents;

void OnTrioMatch(u32 errorClass, u32 cancelled, u32, u32, s32 friendIndex, void *)
{
    gEvents = { gEvents.calls + 1, errorClass, cancelled, friendIndex };
}

bool WaitFlag(const std::atomic<u32> &flag, int limitMs = 30000)
{
    return StepUntil([&] { return flag.load() != 0; }, limitMs);
}

void RosterDone(u32, u32, void *param)
{
    *static_cast<bool *>(param) = true;
}

// Player 111 + i logs in listing the other two by login id and ends with
// both as mutual friends.
int TrioOnline(u32 i, Session *s, u8 *friends)
{
    if (i > 0) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (gTrio->online[i - 1].load() == 0 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    CHECK(StartStack() == 0);
    gAuth.tokens = { std::string("tok-") + static_cast<char>('a' + i) };
    u32 k = 0;
    for (u32 j = 0; j < 3; j++) {
        if (j != i) {
            LoginIdEntry(friends + 12 * k++, 111 * (j + 1));
        }
    }
    CHECK(LogIn(s, OwnRecord(), 10000, {}, friends, 2).errorClass == 0);
    gTrio->profile[i] = s->control.ownProfileId;
    gTrio->online[i] = 1;
    for (u32 j = 0; j < 3; j++) {
        CHECK(WaitFlag(gTrio->online[j]));
    }
    bool synced = false;
    CHECK(HLX_BeginRosterUpdate(nullptr, RosterDone, &synced, nullptr, nullptr, nullptr, nullptr) == 1);
    CHECK(StepUntil([&] { return synced && HLX_IsMutualFriend(friends) == 1 && HLX_IsMutualFriend(friends + 12) == 1; },
        20000));
    CHECK(StepUntil([] { return Match().publicIp != 0; }, 15000));
    gTrio->mutual[i] = 1;
    for (u32 j = 0; j < 3; j++) {
        CHECK(WaitFlag(gTrio->mutual[j]));
    }
    return 0;
}

int TrioServer(bool blocked)
{
    Session s;
    static u8 friends[2 * 12];
    CHECK(TrioOnline(0, &s, friends) == 0);
    const u32 on = blocked ? 1 : 0;
    CHECK(HLX_SetMatchOption(HLX_OPTION_CONNECT_BLOCK, &on) == 0);
    CHECK(HLX_BeginServerMode(3, OnTrioMatch, nullptr, nullptr, nullptr) == 1);
    HlxMatchControl &m = Match();
    gTrio->serverPort = gt2GetLocalPort(s.control.transportSocket);
    // Client 1 reserves, connects over its route and is handed over; the
    // completion's synchronisation follows.
    CHECK(StepUntil([] { return gEvents.calls == 1; }, 30000));
    CHECK(gEvents.errorClass == 0 && gEvents.cancelled == 0 && m.state == HLX_MS_SERVER_WAITING);
    CHECK(HLXi_GetFriendsMatchState() == HLX_FM_CONNECTED && HLX_IsConnectBlocked() == (blocked ? 1u : 0u));
    gTrio->firstGroup[0] = 1;
    if (!blocked) {
        CHECK(StepUntil([] { return gEvents.calls == 2; }, 20000));
        CHECK(m.state == HLX_MS_SERVER_WAITING && m.hostCount == 1);
        gTrio->resynced[0] = 1;
    }
    gTrio->errorClass[0] = gEvents.errorClass;
    gTrio->cancelled[0] = gEvents.cancelled;
    gTrio->friendIndex[0] = gEvents.friendIndex;
    CHECK(WaitFlag(gTrio->secondDone));
    StepFor(300);
    HLX_ShutdownFriendsMatch();
    return 0;
}

int TrioFirstClient(bool blocked)
{
    Session s;
    static u8 friends[2 * 12];
    CHECK(TrioOnline(1, &s, friends) == 0);
    CHECK(WaitFlag(gTrio->serverPort));
    CHECK(StepUntil([] { return HLX_ReadFriendStatus(friends, nullptr) == 6; }, 10000));
    CHECK(HLX_BeginServerJoin(0, OnTrioMatch, nullptr, nullptr, nullptr) == 1);
    HlxMatchControl &m = Match();
    // Accepted, it looks the server up, makes its route and waits as a
    // member.
    CHECK(StepUntil([] { return gEvents.calls == 1; }, 30000));
    CHECK(gEvents.errorClass == 0 && gEvents.cancelled == 0 && m.state == HLX_MS_MEMBER);
    CHECK(HLXi_GetFriendsMatchState() == HLX_FM_CONNECTED && HLX_GetMyAid() == 1);
    gTrio->firstGroup[1] = 1;
    if (!blocked) {
        CHECK(StepUntil([] { return gEvents.calls == 2; }, 20000));
        CHECK(m.state == HLX_MS_MEMBER && m.hostCount == 1);
        gTrio->resynced[1] = 1;
    }
    gTrio->errorClass[1] = gEvents.errorClass;
    gTrio->cancelled[1] = gEvents.cancelled;
    gTrio->friendIndex[1] = gEvents.friendIndex;
    CHECK(WaitFlag(gTrio->secondDone));
    StepFor(300);
    HLX_ShutdownFriendsMatch();
    return 0;
}

int TrioSecondClient(bool blocked)
{
    Session s;
    static u8 friends[2 * 12];
    CHECK(TrioOnline(2, &s, friends) == 0);
    CHECK(WaitFlag(gTrio->firstGroup[0]) && WaitFlag(gTrio->firstGroup[1]));
    CHECK(StepUntil([] { return HLX_ReadFriendStatus(friends, nullptr) == 6; }, 10000));
    CHECK(HLX_BeginServerJoin(0, OnTrioMatch, nullptr, nullptr, nullptr) == 1);
    HlxMatchControl &m = Match();
    if (blocked) {
        CHECK(StepUntil([] { return gEvents.calls == 1; }, 20000));
    } else {
        // Accepted; it gives up before its route is made.
        CHECK(StepUntil([&] { return m.state == HLX_MS_ROUTE || m.state == HLX_MS_CONNECTING; }, 20000));
        CHECK(HLX_CancelMatch() == 1 && gEvents.calls == 1);
        CHECK(WaitFlag(gTrio->resynced[0]) && WaitFlag(gTrio->resynced[1]));
    }
    gTrio->errorClass[2] = gEvents.errorClass;
    gTrio->cancelled[2] = gEvents.cancelled;
    gTrio->secondDone = 1;
    StepFor(300);
    HLX_ShutdownFriendsMatch();
    return 0;
}

TEST(HlxSync, AServerGroupOfThreeProcessesResynchronisesOrBlocksTheSecondClient)
{
    for (const bool blocked : { false, true }) {
        SCOPED_TRACE(blocked ? "connect block" : "no block");
        // A new service knows no account: the records start afresh too.
        for (u32 i = 0; i < 3; i++) {
            MakeRecord(Records() + 64 * i, 111 * (i + 1));
        }
        auto service = Service();
        ASSERT_TRUE(service->Ready());
        void *shared = mmap(nullptr, sizeof(Trio), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(shared, MAP_FAILED);
        gTrio = new (shared) Trio {};
        const std::vector<std::function<int()>> hosts { [blocked] { return TrioServer(blocked); },
            [blocked] { return TrioFirstClient(blocked); }, [blocked] { return TrioSecondClient(blocked); } };
        for (const test::ChildResult &r : test::ForkRunSideBySide(hosts, 90)) {
            EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
        }
        if (blocked) {
            // Refused with 19: the client fails with (12, 0); the group stays.
            EXPECT_EQ(gTrio->errorClass[2], 12u);
            EXPECT_EQ(gTrio->cancelled[0], 0u);
            EXPECT_EQ(gTrio->cancelled[1], 0u);
        } else {
            // Both learn who left: client 2, friend index 1 in both lists.
            for (u32 i = 0; i < 2; i++) {
                EXPECT_EQ(gTrio->errorClass[i], 0u) << i;
                EXPECT_EQ(gTrio->cancelled[i], 1u) << i;
                EXPECT_EQ(gTrio->friendIndex[i], 1) << i;
            }
            EXPECT_EQ(gTrio->errorClass[2], 0u);
            EXPECT_EQ(gTrio->cancelled[2], 1u);
        }
        munmap(shared, sizeof(Trio));
        gTrio = nullptr;
    }
}

// Three players who list each other look for a friends group of three:
// one becomes the server, reserves a friend, connects and hands it the
// third; all complete with one table and AIDs 0-2.
struct FriendsThree {
    std::atomic<u32> done[3];
    u32 table[3][3];
    u32 aids[3][3];
    u32 aidCount[3];
    u32 ownAid[3];
    u32 calls[3];
    u32 errorClass[3];
    u32 connections[3];
};
FriendsThree *gThree = nullptr;

int FriendsThreeMember(u32 i)
{
    Session s;
    static u8 friends[2 * 12];
    CHECK(TrioOnline(i, &s, friends) == 0);
    NNSetServerAddress("127.0.0.1", kNat);
    CHECK(HLX_BeginFriendsMatch(nullptr, 0, 3, 0, OnMatch, nullptr, nullptr, nullptr) == 1);
    HlxMatchControl &m = Match();
    CHECK(StepUntil([] { return gMatch.calls > 0; }, 90000)
        || (std::printf("host %u: state %u hosts %u connections %d\n", i, m.state, m.hostCount,
                HLXi_CountConnections()),
            false));
    CHECK((HLXi_GetFriendsMatchState() == HLX_FM_CONNECTED && m.state == HLX_MS_IDLE)
        || (std::printf("host %u: control %u state %u\n", i, HLXi_GetFriendsMatchState(), m.state), false));
    gThree->calls[i] = static_cast<u32>(gMatch.calls);
    gThree->errorClass[i] = gMatch.errorClass;
    const u8 *aids = nullptr;
    gThree->aidCount[i] = HLX_ListGroupAids(&aids);
    for (u32 j = 0; j < 3; j++) {
        gThree->table[i][j] = m.profileIds[j];
        gThree->aids[i][j] = j < gThree->aidCount[i] ? aids[j] : 99;
    }
    gThree->ownAid[i] = HLX_GetMyAid();
    gThree->connections[i] = static_cast<u32>(HLXi_CountConnections());
    gThree->done[i] = 1;
    for (u32 j = 0; j < 3; j++) {
        CHECK(WaitFlag(gThree->done[j], 60000));
    }
    StepFor(300);
    HLX_ShutdownFriendsMatch();
    return 0;
}

class HlxSyncFriends : public testing::TestWithParam<bool> {};

TEST_P(HlxSyncFriends, AGroupOfThreeProcessesCompletesWithOneTable)
{
    for (u32 i = 0; i < 3; i++) {
        MakeRecord(Records() + 64 * i, 111 * (i + 1));
    }
    // Negotiated: each host is shown on its own public address.
    auto service = GetParam() ? Service({ "--natneg", std::to_string(kNat), "--master-own-public", "1" })
                              : Service({ "--natneg", std::to_string(kNat) });
    ASSERT_TRUE(service->Ready());
    const size_t size = sizeof(Trio) + sizeof(FriendsThree);
    void *shared = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    gTrio = new (shared) Trio {};
    gThree = new (static_cast<u8 *>(shared) + sizeof(Trio)) FriendsThree {};
    std::vector<std::function<int()>> hosts;
    for (u32 i = 0; i < 3; i++) {
        hosts.emplace_back([i] { return FriendsThreeMember(i); });
    }
    for (const test::ChildResult &r : test::ForkRunSideBySide(hosts, 180)) {
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
    }
    std::set<u32> own;
    for (u32 i = 0; i < 3; i++) {
        EXPECT_EQ(gThree->calls[i], 1u) << i;
        EXPECT_EQ(gThree->errorClass[i], 0u) << i;
        EXPECT_EQ(gThree->aidCount[i], 3u) << i;
        EXPECT_EQ(gThree->connections[i], 2u) << i;
        for (u32 j = 0; j < 3; j++) {
            EXPECT_EQ(gThree->table[i][j], gThree->table[0][j]) << "host " << i << " entry " << j;
            EXPECT_EQ(gThree->aids[i][j], j) << "host " << i << " entry " << j;
        }
        ASSERT_LT(gThree->ownAid[i], 3u) << i;
        EXPECT_EQ(gThree->table[i][gThree->ownAid[i]], static_cast<u32>(gTrio->profile[i])) << i;
        own.insert(gThree->ownAid[i]);
    }
    EXPECT_EQ(own.size(), 3u);
    munmap(shared, size);
    gTrio = nullptr;
    gThree = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Routes, HlxSyncFriends, testing::Bool(),
    [](const testing::TestParamInfo<bool> &info) { return std::string(info.param ? "Negotiated" : "Direct"); });

} // namespace
