// The friends-match control's group side over real transport sockets on
// 127.0.0.1: the connection table, the match starts, completion, the close
// and drop operations and a connection's close for every reason. Where
// matchmaking would fill the host table, the test does it, as the group
// connections will.
#include "../match_fixture.h"

#include "base/hlx_text.h"

#include <map>
#include <set>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace matchtest;


// Peer number i listens on this port plus i, so the six peers take 43792 to 43797. Join works out
// the address from the same sum.
constexpr u16 kFirstPeerPort = 43792;
constexpr int kPeers = 6;

// A host at the other end: its own socket, the connections it accepted and
// the closes it saw.
struct Peer {
    GT2Socket socket = nullptr;
    // Connections stay in the order in which they were accepted, also after they close. With one
    // Join for a peer, at(0) is the far end of that connection.
    std::vector<GT2Connection> accepted;
    std::vector<GT2CloseReason> closes;
    std::vector<std::vector<u8>> received; // reliable messages
    std::vector<std::vector<u8>> datagrams;
};
// The transport's callbacks carry a socket or a connection but no argument of the test's, so the
// peers have to be global and are found again through their socket.
Peer gPeers[kPeers];
std::set<GT2Connection> gConnected; // the control's own connects that succeeded

// Gives null for a socket that is not in the table. The peer callbacks use the result directly, so
// kPeerCallbacks belongs just on connections of the sockets opened by OpenPeers.
Peer *PeerOf(GT2Socket socket)
{
    for (Peer &p : gPeers) {
        if (p.socket == socket) {
            return &p;
        }
    }
    return nullptr;
}

void PeerClosed(GT2Connection connection, GT2CloseReason reason)
{
    PeerOf(gt2GetConnectionSocket(connection))->closes.push_back(reason);
}

void PeerReceived(GT2Connection connection, const u8 *data, s32 length, u32 reliable)
{
    // The bytes are copied, so a test can compare them long after the callback returned. Reliable
    // messages and datagrams go to separate lists because their order relative to one another is
    // not fixed.
    Peer *p = PeerOf(gt2GetConnectionSocket(connection));
    (reliable != 0 ? p->received : p->datagrams).emplace_back(data, data + length);
}

// The empty slots are the connected and the ping callback. A peer mostly accepts, and where one
// connects itself, the test watches the control's host count to see that it worked.
const GT2ConnectionCallbacks kPeerCallbacks { nullptr, PeerReceived, PeerClosed, nullptr };

void PeerAccepts(GT2Socket socket, GT2Connection connection, u32, u16, s32, const u8 *, s32)
{
    // A connection is noted after the transport took the accept, so the list holds no handle of a
    // refused one.
    if (gt2Accept(connection, &kPeerCallbacks) == 1) {
        PeerOf(socket)->accepted.push_back(connection);
    }
}

void ControlConnected(GT2Connection connection, GT2Result result, const u8 *, s32)
{
    // A failed connect leaves no mark. Join then waits until its limit passes and returns null.
    if (result == GT2_SUCCESS) {
        gConnected.insert(connection);
    }
}

// Starts from empty peers, so lists filled earlier don't count. The result is an int because CHECK
// may leave the function early with a failure, and the caller puts the call into a CHECK of its
// own.
int OpenPeers()
{
    for (int i = 0; i < kPeers; i++) {
        gPeers[i] = {};
        const std::string address = ":" + std::to_string(kFirstPeerPort + i);
        CHECK(gt2CreateSocket(&gPeers[i].socket, address.c_str(), 0, 0, nullptr) == GT2_SUCCESS);
        gt2Listen(gPeers[i].socket, PeerAccepts);
    }
    gConnected.clear();
    return 0;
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
    // The peers are stepped from inside the condition because both ends live in this one thread.
    // Without that the control would wait for a handshake or a close that its peer had no chance
    // to answer.
    return StepUntil([&] {
        StepPeers();
        return done();
    }, limitMs);
}

HlxFriendsMatchControl *Control()
{
    return HLXi_GetFriendsMatchControl();
}

// The control connects to a peer and the connection joins the group with the
// AID, as matchmaking's host connections do; null when it did not connect.
GT2Connection Join(int peer, u8 aid, u32 profile)
{
    HlxFriendsMatchControl *c = Control();
    // The control's own callbacks are copied and just the connected one is replaced. Closes, data
    // and pings of the connection thus run through the control's real handlers, which the tests
    // are about.
    GT2ConnectionCallbacks callbacks = c->transportCallbacks;
    callbacks.connected = ControlConnected;
    GT2Connection connection = nullptr;
    const std::string address = "127.0.0.1:" + std::to_string(kFirstPeerPort + peer);
    if (gt2Connect(c->transportSocket, &connection, address.c_str(), nullptr, 0, 2000, &callbacks) != GT2_SUCCESS
        || !StepAllUntil([&] { return gConnected.count(connection) != 0; })) {
        return nullptr;
    }
    // The order matters here. The connection goes into the table first, so a full table leaves the
    // host counts as they were. The host count is then raised before it serves as an index: index
    // 0 belongs to the own host, and the first peer joined lands at index 1. The reserved count
    // moves along with it.
    HlxMatchControl &m = c->match;
    if (HLXi_AddConnection(connection, aid) < 0) {
        return nullptr;
    }
    m.hostCount++;
    m.reservedCount++;
    m.profileIds[m.hostCount] = profile;
    m.aids[m.hostCount] = aid;
    return connection;
}

struct Closed {
    u32 errorClass, locally, serverLost, aid;
    s32 friendIndex;
};
// Reports are added in the order they arrive, so tests can check the sequence of closes as well as
// their number.
std::vector<Closed> gClosed;

void OnClosed(u32 errorClass, u32 locally, u32 serverLost, u32 aid, s32 friendIndex, void *)
{
    gClosed.push_back({ errorClass, locally, serverLost, aid, friendIndex });
}

struct MatchResult {
    int calls = 0;
    // The 99 can't be mistaken for a result the tests expect. A callback that didn't run thus
    // looks different from one that reported class 0, which means success.
    u32 errorClass = 99, cancelled = 99;
};
MatchResult gMatch;

void OnMatch(u32 errorClass, u32 cancelled, void *)
{
    gMatch.calls++;
    gMatch.errorClass = errorClass;
    gMatch.cancelled = cancelled;
}

struct ServerResult {
    int calls = 0;
    u32 errorClass = 99, cancelled = 99, ownSide = 99, server = 99;
    s32 friendIndex = 99;
};
ServerResult gServer;

void OnServerMatch(u32 errorClass, u32 cancelled, u32 ownSide, u32 server, s32 friendIndex, void *)
{
    // The whole record is replaced, so the count is read from the old one first and carried over
    // with one added.
    gServer = { gServer.calls + 1, errorClass, cancelled, ownSide, server, friendIndex };
}

// Matchmaking's report that the group is complete.
void Complete()
{
    // This goes through the callback that the match start stored, the way matchmaking itself
    // reports. The arguments are error class, cancelled, own side, server flag and friend index,
    // where -1 names no friend. The flag follows the type of the match under way, so one helper
    // serves all the groups.
    HlxMatchControl &m = Control()->match;
    m.matchCallback(0, 0, 1, m.type == HLX_MATCH_SERVER ? 1 : 0, -1, m.matchParam);
}

s32 OwnStatus(char *text = nullptr)
{
    // The -1 makes a call that left the status unset visible. A caller that passes a text must
    // give it room for GP_TEXT_SIZE characters.
    s32 status = -1;
    char own[GP_TEXT_SIZE];
    HLX_GetOwnStatus(&status, text != nullptr ? text : own, nullptr);
    return status;
}

// The user records of accounts a and b live in the parent, as saved records
// do: an account keeps the nick of its first login, so every child logs in
// with the record that registered it.
u8 *Records()
{
    // The mapping is made once and shared, so what a child's login writes into a record is seen by
    // the parent and by children started later. Ordinary memory would be copied on the fork and
    // the change lost. Account a uses the first 64 bytes and account b the next 64.
    static u8 *records = [] {
        void *shared = mmap(nullptr, 128, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        auto *r = static_cast<u8 *>(shared);
        MakeRecord(r, 111);
        MakeRecord(r + 64, 222);
        return r;
    }();
    return records;
}

// With the master service: matches list themselves and browse.
std::unique_ptr<test::OnlineService> Service()
{
    // The records must exist in the parent before a child is forked. A child that made the mapping
    // itself would share it with nobody, and the next child would register the account with a
    // different record.
    Records();
    return StartService({ "--master", std::to_string(kMasterPort) });
}

// Logged in (state 3) with the peers open and the closed callback set.
int Online(Session *s, u8 *friends = nullptr, s32 friendCount = 0, bool peers = true)
{
    CHECK(StartStack() == 0);
    // The first token decides which account this process logs in as, so it must be set before the
    // call. Any token other than tok-b takes the first record.
    u8 *record = Records() + (gAuth.tokens.at(0) == "tok-b" ? 64 : 0);
    const Outcome login = LogIn(s, record, 10000, {}, friends, friendCount);
    if (login.errorClass != 0) {
        std::printf("login: class %u code %d\n", login.errorClass, login.code);
    }
    CHECK(login.errorClass == 0);
    CHECK(HLXi_GetFriendsMatchState() == HLX_FM_ONLINE && s->control.transportSocket != nullptr);
    // A test with two programs passes false here, because both would otherwise try to open the
    // same peer ports.
    CHECK(!peers || OpenPeers() == 0);
    CHECK(HLX_SetClosedCallback(OnClosed, nullptr) == 1);
    // Results are cleared last, so a callback that ran during the login doesn't count as one of
    // the test's own.
    gClosed.clear();
    gMatch = {};
    gServer = {};
    return 0;
}

// An anybody group of three: the own host (AID 0, the group's server) and
// peers 0 and 1 as AIDs 1 and 2.
int AnybodyGroup(Session *s, GT2Connection *first, GT2Connection *second)
{
    CHECK(Online(s) == 0);
    CHECK(HLX_BeginAnybodyMatch(3, nullptr, OnMatch, nullptr, nullptr, nullptr) == 1);
    HlxMatchControl &m = Control()->match;
    // The own host is put at index 0 by hand, as matchmaking would do it. Completion finds the own
    // AID by looking for the own profile id in this table, so the entry has to be there before
    // Complete.
    m.profileIds[0] = static_cast<u32>(s->control.ownProfileId);
    *first = Join(0, 1, 900001);
    *second = Join(1, 2, 900002);
    CHECK(*first != nullptr && *second != nullptr);
    Complete();
    // The three bits are AID 0 for the own host and AIDs 1 and 2 for the peers. Hosts that join
    // after this point are not in the bitmap, which a later test relies on.
    CHECK(HLXi_GetFriendsMatchState() == HLX_FM_CONNECTED && m.validAidBitmap == 0b111);
    return 0;
}

TEST(HlxGroup, TheConnectionTableHoldsThirtyTwo)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        CHECK(Online(&s) == 0);
        // Connects nobody answers are real handles all the same.
        std::vector<GT2Connection> handles;
        for (int i = 0; i < 33; i++) {
            GT2Connection h = nullptr;
            const std::string address = "127.0.1." + std::to_string(1 + i) + ":43799";
            // The timeout of a minute keeps the handles open for the whole test, although no
            // answer comes. There is one more than the table can hold, to try the overflow.
            CHECK(gt2Connect(s.control.transportSocket, &h, address.c_str(), nullptr, 0, 60000, nullptr) == GT2_SUCCESS);
            handles.push_back(h);
        }
        HLXi_ClearConnectionTables();
        for (int i = 0; i < 32; i++) {
            CHECK(HLXi_FreeConnectionSlot() == i);
            // The AID runs against the slot, so a mix-up of the two can't pass unnoticed: slot 0
            // holds AID 31, slot 19 holds 12 and slot 31 holds 0.
            CHECK(HLXi_AddConnection(handles[i], static_cast<u8>(31 - i)) == i);
        }
        CHECK(HLXi_FreeConnectionSlot() == -1 && HLXi_AddConnection(handles[32], 7) == -1);
        CHECK(HLXi_ConnectionAid(handles[32]) == -1 && HLXi_ConnectionIndex(handles[32]) == -1);
        struct Query {
            u32 aid;
            GT2Connection expected;
        };
        // The last three AIDs are past the largest one in use and must find nothing. 255 and the
        // full 32 bits would be mistaken for small ones if the search cut its argument short.
        const Query queries[] = { { 31, handles[0] }, { 0, handles[31] }, { 12, handles[19] }, { 32, nullptr },
            { 255, nullptr }, { 0xFFFFFFFFu, nullptr } };
        for (const Query &q : queries) {
            CHECK(HLXi_FindConnectionByAid(q.aid) == q.expected);
            CHECK(HLXi_HasConnectionWithAid(q.aid) == (q.expected != nullptr ? 1u : 0u));
        }
        CHECK(HLXi_ConnectionAid(handles[5]) == 26 && HLXi_ConnectionIndex(handles[5]) == 5);
        CHECK(HLXi_ConnectionInfo(5)->aid == 26 && HLXi_ConnectionParam(handles[5]) == 0);
        for (s32 index : { -1, 32, 1000 }) {
            CHECK(HLXi_ConnectionSlot(index) == nullptr && HLXi_ConnectionInfo(index) == nullptr);
        }
        // A slot emptied is the first free one again.
        *HLXi_ConnectionSlot(9) = nullptr;
        // Slot 9 held AID 22, since 31 - 9 = 22. Emptying the slot is enough to make the search
        // for that AID fail.
        CHECK(HLXi_FreeConnectionSlot() == 9 && HLXi_FindConnectionByAid(22) == nullptr);
        // A match start clears the table.
        CHECK(HLX_BeginAnybodyMatch(2, nullptr, OnMatch, nullptr, nullptr, nullptr) == 1);
        CHECK(HLXi_CountConnections() == 0 && HLXi_FindConnectionByAid(31) == nullptr);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

TEST(HlxGroup, MatchStartsNeedTheOnlineStateWithoutError)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        u8 record[64];
        HLX_CreateUserRecord(record, kGameCode);
        Session s;
        // The control is set up here but not logged in, so the first round of starts meets the
        // idle state.
        HLX_SetupFriendsMatch(&s.control, record, HLX_PRODUCT_ID, HLX_GAME_NAME, "ab12cd", 0, 0, nullptr, 0);
        static const u8 kOne[] = { 0 };
        // Keeping the starts as functions lets the same three be tried in each state and also
        // against one another.
        const std::function<u32()> starts[] = {
            [] { return HLX_BeginAnybodyMatch(2, nullptr, OnMatch, nullptr, nullptr, nullptr); },
            [] { return HLX_BeginFriendsMatch(kOne, 1, 2, 0, OnMatch, nullptr, nullptr, nullptr); },
            [] { return HLX_BeginServerMode(2, OnServerMatch, nullptr, nullptr, nullptr); },
        };
        for (const auto &start : starts) {
            CHECK(start() == 0 && HLXi_GetFriendsMatchState() == HLX_FM_IDLE); // not logged in
        }
        CHECK(LogIn(&s, record).errorClass == 0);
        // The control is online now, so the recorded error alone must stop the starts. They have
        // to leave the state as it was.
        HLXi_SetError(6, -1);
        for (const auto &start : starts) {
            CHECK(start() == 0 && HLXi_GetFriendsMatchState() == HLX_FM_ONLINE);
        }
        HLX_ClearError();
        for (const auto &start : starts) {
            CHECK(start() == 1 && HLXi_GetFriendsMatchState() == HLX_FM_MATCHING);
            for (const auto &again : starts) {
                CHECK(again() == 0); // already matching
            }
            // A close returns 1 when it only had to end matching, with no connection to wait for.
            // In a group with connections it returns 0, and without a match or with an error set
            // it returns -1. Back online, the next start in the loop can run.
            CHECK(HLX_CloseAllGracefully() == 1 && HLXi_GetFriendsMatchState() == HLX_FM_ONLINE);
        }
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

TEST(HlxGroup, EachStartSetsItsTypeTargetAndStatus)
{
    struct Case {
        const char *name;
        std::function<u32()> start;
        u8 type;
        u8 target;
        s32 status;
        const char *statusText;
        u32 failedClass; // 0: still matching
    };
    static const u8 kTwo[] = { 3, 1 };
    // The target is the number of other hosts, one less than the size asked for: a group of 4
    // gives 3. The friends status carries that target and a Y or N for the fourth argument. Two
    // listed friends can't fill a group of 4, which fails with class 10 unless that argument is 1.
    // The server status gives the full size and the hosts present, itself included.
    const Case cases[] = {
        { "anybody of 4", [] { return HLX_BeginAnybodyMatch(4, "x=1", OnMatch, nullptr, nullptr, nullptr); },
            HLX_MATCH_ANYBODY, 3, 3, "", 0 },
        { "friends of 3 from two", [] { return HLX_BeginFriendsMatch(kTwo, 2, 3, 0, OnMatch, nullptr, nullptr, nullptr); },
            HLX_MATCH_FRIENDS, 2, 4, "/FME/2/MDF/N/VER/3", 0 },
        { "friends of 4 from two, distant", [] { return HLX_BeginFriendsMatch(kTwo, 2, 4, 1, OnMatch, nullptr, nullptr, nullptr); },
            HLX_MATCH_FRIENDS, 3, 4, "/FME/3/MDF/Y/VER/3", 0 },
        { "friends of 4 from two", [] { return HLX_BeginFriendsMatch(kTwo, 2, 4, 0, OnMatch, nullptr, nullptr, nullptr); },
            HLX_MATCH_FRIENDS, 3, 1, "", 10 },
        { "server of 4", [] { return HLX_BeginServerMode(4, OnServerMatch, nullptr, nullptr, nullptr); },
            HLX_MATCH_SERVER, 3, 6, "/SCM/4/SCN/1/VER/3", 0 },
    };
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([&cases] {
        Session s;
        CHECK(Online(&s) == 0);
        for (const Case &c : cases) {
            std::printf("case %s\n", c.name);
            // The start returns 1 even in the case that fails. There the error comes through the
            // callback, and the control is back online when the call returns.
            CHECK(c.start() == 1);
            const HlxMatchControl &m = Control()->match;
            CHECK(m.type == c.type && m.targetCount == c.target);
            char text[GP_TEXT_SIZE];
            CHECK(OwnStatus(text) == c.status && std::strcmp(text, c.statusText) == 0);
            if (c.failedClass != 0) {
                CHECK(gMatch.errorClass == c.failedClass && HLXi_GetFriendsMatchState() == HLX_FM_ONLINE);
                CHECK(HLX_GetLastErrorClass(nullptr) == c.failedClass);
                HLX_ClearError();
                continue;
            }
            CHECK(HLXi_GetFriendsMatchState() == HLX_FM_MATCHING && HLX_GetMatchState() != 0);
            if (c.type == HLX_MATCH_SERVER) {
                // A server has a group from the start, made of itself alone. Its AID is 0, which
                // gives the bitmap 1 before any client has joined.
                CHECK(HLX_GetMyAid() == 0 && m.validAidBitmap == 1 && m.profileIds[0] == static_cast<u32>(s.control.ownProfileId));
                CHECK(HLX_CountGroupHosts() == 1 && HLX_GetConnectedAidBitmap() == 1);
            }
            CHECK(HLX_CloseAllGracefully() == 1 && HLXi_GetFriendsMatchState() == HLX_FM_ONLINE && OwnStatus() == 1);
        }
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

TEST(HlxGroup, AFriendsMatchWithoutAListTriesEveryFriendOnce)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        u8 friends[32 * 12] = {};
        // An entry in the friend list takes 12 bytes and the buffer has room for 32 of them. Five
        // are filled, and the login is told so.
        for (int i = 0; i < 5; i++) {
            HLXi_CreateProfileIdEntry(friends + 12 * i, 700001 + i);
        }
        Session s;
        CHECK(Online(&s, friends, 5) == 0);
        CHECK(HLX_BeginFriendsMatch(nullptr, 0, 3, 0, OnMatch, nullptr, nullptr, nullptr) == 1);
        const HlxMatchControl &m = Control()->match;
        CHECK(m.friendOrderCount == 5);
        std::set<u8> seen(m.friendOrder, m.friendOrder + 5);
        // The order itself is left open. Five different values among five entries prove that no
        // friend was left out or listed twice.
        CHECK(seen == (std::set<u8> { 0, 1, 2, 3, 4 }));
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

TEST(HlxGroup, MatchCompletion)
{
    struct Case {
        const char *name;
        u8 type;
        u32 errorClass;
        u32 cancelled;
        u32 matchState; // the matchmaking state when it reports
        u32 state;      // the control's afterwards
    };
    // What a cancel does depends on the matchmaking state at that moment: with 0 the matching is
    // over and the control goes back online, with 3 it goes on matching. An error ends it for both
    // types, and a report with neither error nor cancel makes the group.
    const Case cases[] = {
        { "anybody complete", HLX_MATCH_ANYBODY, 0, 0, 9, HLX_FM_CONNECTED },
        { "anybody cancelled, matching ended", HLX_MATCH_ANYBODY, 0, 1, 0, HLX_FM_ONLINE },
        { "anybody cancelled, matching goes on", HLX_MATCH_ANYBODY, 0, 1, 3, HLX_FM_MATCHING },
        { "anybody failed", HLX_MATCH_ANYBODY, 6, 0, 0, HLX_FM_ONLINE },
        { "server complete", HLX_MATCH_SERVER, 0, 0, 10, HLX_FM_CONNECTED },
        { "server failed", HLX_MATCH_SERVER, 13, 0, 0, HLX_FM_ONLINE },
    };
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([&cases] {
        Session s;
        CHECK(Online(&s) == 0);
        for (const Case &c : cases) {
            std::printf("case %s\n", c.name);
            gMatch = {};
            gServer = {};
            if (c.type == HLX_MATCH_SERVER) {
                CHECK(HLX_BeginServerMode(3, OnServerMatch, nullptr, nullptr, nullptr) == 1);
            } else {
                CHECK(HLX_BeginAnybodyMatch(3, nullptr, OnMatch, nullptr, nullptr, nullptr) == 1);
            }
            // A group of three where the own host came last, with AID 5.
            HlxMatchControl &m = Control()->match;
            const u32 own = static_cast<u32>(s.control.ownProfileId);
            // The own profile is last, so the own AID must be found by profile and not by
            // position. Taking index 0 would give 0 in place of 5.
            const u32 profiles[] = { 800001, 800002, own };
            const u8 aids[] = { 0, 3, 5 };
            std::memcpy(m.profileIds, profiles, sizeof profiles);
            std::memcpy(m.aids, aids, sizeof aids);
            m.hostCount = 2;
            // The state is set before the report because the control reads it while handling a
            // cancel.
            m.state = c.matchState;
            m.matchCallback(c.errorClass, c.cancelled, 1, c.type == HLX_MATCH_SERVER ? 1 : 0, 4, m.matchParam);
            CHECK(HLXi_GetFriendsMatchState() == c.state);
            CHECK(HLX_GetMatchPlayerCount() == (c.state == HLX_FM_CONNECTED ? 3u : 0u));
            // AIDs 0, 3 and 5 give the bits 101001, which is 41. The valid count leaves out the
            // own host, so it is 2 for a group of three. Both are filled in even when the report
            // is a failure.
            CHECK(m.validAidBitmap == ((1u << 0) | (1u << 3) | (1u << 5)) && m.serverClientValidCount == 2);
            if (c.type == HLX_MATCH_SERVER) {
                CHECK(gMatch.calls == 0 && gServer.calls == 1 && gServer.errorClass == c.errorClass);
                CHECK(gServer.server == 1 && gServer.ownSide == 1 && gServer.friendIndex == 4);
            } else {
                CHECK(gServer.calls == 0 && gMatch.calls == 1 && gMatch.errorClass == c.errorClass);
                CHECK(gMatch.cancelled == c.cancelled);
            }
            if (c.state == HLX_FM_CONNECTED) {
                CHECK(HLX_GetMyAid() == 5 && HLX_CountGroupHosts() == 3);
                const u8 *list = nullptr;
                CHECK(HLX_ListGroupAids(&list) == 3 && list[0] == 0 && list[1] == 3 && list[2] == 5);
                CHECK(HLX_GetConnectedAidBitmap() == m.validAidBitmap);
                // No connection carries these AIDs.
                CHECK(HLX_IsConnectedAid(3) == 0 && HLX_IsConnectedAid(40) == 0);
            }
            HLX_ClearError();
            m.state = 0;
            // The cases that connected or went on matching are put back by hand, since a start is
            // refused in any state but online.
            HLXi_SetFriendsMatchState(HLX_FM_ONLINE);
        }
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// Reasons 2-4 arrive from a transport failure: they are driven through the
// callback the transport was given.
TEST(HlxGroup, AConnectionClosedOnAnErrorRecordsItAndLeavesNoHandle)
{
    struct Case {
        GT2CloseReason reason;
        u32 errorClass;
        s32 code;
    };
    const Case cases[] = {
        { GT2_COMMUNICATION_ERROR, 6, -87600 },
        { GT2_SOCKET_ERROR, 6, -87600 },
        { GT2_NOT_ENOUGH_MEMORY, 9, -87601 },
    };
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        // A recorded error blocks later closes and sends, and a closed connection changes the
        // group, so each reason gets a control of its own.
        ExpectChild([&c] {
            Session s;
            GT2Connection first = nullptr;
            GT2Connection second = nullptr;
            CHECK(AnybodyGroup(&s, &first, &second) == 0);
            s.control.transportCallbacks.closed(first, c.reason);
            s32 code = 0;
            CHECK(HLX_GetLastErrorClass(&code) == c.errorClass && code == c.code);
            // The host stays for matchmaking to undo; the handle does not.
            const HlxMatchControl &m = s.control.match;
            CHECK(m.hostCount == 2 && HLXi_FindConnectionByAid(1) == nullptr && HLXi_CountConnections() == 1);
            // An error close is not reported to the closed callback, and the group keeps its
            // state. What the program can see of it is the recorded error.
            CHECK(gClosed.empty() && HLXi_GetFriendsMatchState() == HLX_FM_CONNECTED);
            HLX_ShutdownFriendsMatch();
            return 0;
        });
    }
}

TEST(HlxGroup, ClosesOfAnAnybodyGroupUntilTheLastOne)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        GT2Connection first = nullptr;
        GT2Connection second = nullptr;
        CHECK(AnybodyGroup(&s, &first, &second) == 0);
        const HlxMatchControl &m = s.control.match;
        // The far end closes AID 1.
        gt2CloseConnectionHard(gPeers[0].accepted.at(0));
        CHECK(StepAllUntil([] { return !gClosed.empty(); }));
        CHECK(gClosed[0].errorClass == 0 && gClosed[0].locally == 0 && gClosed[0].serverLost == 0 && gClosed[0].aid == 1);
        CHECK(gClosed[0].friendIndex == -1);
        // The host behind the one removed moves up, so AID 2 is now at index 1. The counts all
        // drop from 2 to 1, and the target does too, so the group doesn't look as if it were
        // waiting for a replacement.
        CHECK(m.hostCount == 1 && m.reservedCount == 1 && m.targetCount == 1 && m.aids[1] == 2);
        CHECK(HLXi_FindConnectionByAid(1) == nullptr && HLX_IsConnectedAid(2) == 1);
        CHECK(HLXi_GetFriendsMatchState() == HLX_FM_CONNECTED);
        // The last one closed here: back online.
        CHECK(HLX_DropConnection(1) == -2 && HLX_DropConnection(200) == -2);
        // A drop returns 0 when it closed something, -2 when no connection has that AID and -1
        // when there is no group. The report arrives inside the call: the next line finds the
        // second entry without any stepping.
        CHECK(HLX_DropConnection(2) == 0);
        CHECK(gClosed.size() == 2 && gClosed[1].locally == 1 && gClosed[1].aid == 2);
        CHECK(m.hostCount == 0 && HLXi_GetFriendsMatchState() == HLX_FM_ONLINE && OwnStatus() == 1);
        // The far end learns of the close when both sides are stepped, and it sees a remote close,
        // the mirror of the local one reported here.
        CHECK(StepAllUntil([] { return gPeers[1].closes.size() == 1; }) && gPeers[1].closes[0] == GT2_REMOTE_CLOSE);
        CHECK(HLX_DropConnection(2) == -1); // no group any more
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

TEST(HlxGroup, AHostThatWasNotValidLeavesQuietly)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        GT2Connection first = nullptr;
        GT2Connection second = nullptr;
        CHECK(AnybodyGroup(&s, &first, &second) == 0);
        // A host still joining after the group completed.
        CHECK(Join(2, 3, 900003) != nullptr && s.control.match.hostCount == 3);
        // AID 3 joined after Complete, so its bit is not among the valid ones. Dropping it takes
        // the host out of the counts without a call to the closed callback, as the program was not
        // told of that host either.
        CHECK(HLX_DropConnection(3) == 0);
        CHECK(gClosed.empty() && s.control.match.hostCount == 2 && s.control.match.reservedCount == 2);
        CHECK(HLXi_GetFriendsMatchState() == HLX_FM_CONNECTED);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

TEST(HlxGroup, DroppingByBitmap)
{
    struct Case {
        const char *name;
        u32 bitmap;
        s32 result;
        u32 left; // the bitmap afterwards
        u32 hostsAfter;
    };
    // The bitmap is both input and output: afterwards it names the AIDs that were really dropped.
    // The own bit and those without a connection are cleared, so bits 0, 2 and 9 come back as bit
    // 2 alone. If nothing is left to drop, the result is -2 and the bitmap 0. Once both hosts are
    // gone the control goes back online.
    const Case cases[] = {
        { "only the own AID", 1u << 0, -2, 0, 2 },
        { "AIDs without connection", (1u << 7) | (1u << 31), -2, 0, 2 },
        { "own, one connected and one not", (1u << 0) | (1u << 2) | (1u << 9), 0, 1u << 2, 1 },
        { "every bit", 0xFFFFFFFFu, 0, (1u << 1) | (1u << 2), 0 },
    };
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExpectChild([&c] {
            Session s;
            GT2Connection first = nullptr;
            GT2Connection second = nullptr;
            CHECK(AnybodyGroup(&s, &first, &second) == 0);
            u32 bitmap = c.bitmap;
            CHECK(HLX_DropConnectionsInBitmap(&bitmap) == c.result && bitmap == c.left);
            CHECK(s.control.match.hostCount == c.hostsAfter);
            CHECK(HLXi_GetFriendsMatchState() == (c.hostsAfter == 0 ? HLX_FM_ONLINE : HLX_FM_CONNECTED));
            CHECK(HLX_DropConnectionsInBitmap(nullptr) == -1);
            HLX_ShutdownFriendsMatch();
            return 0;
        });
    }
}

TEST(HlxGroup, ClosingAllGracefullyOrAtOnce)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    for (bool graceful : { true, false }) {
        SCOPED_TRACE(graceful ? "graceful" : "at once");
        ExpectChild([graceful] {
            Session s;
            GT2Connection first = nullptr;
            GT2Connection second = nullptr;
            CHECK(AnybodyGroup(&s, &first, &second) == 0);
            if (graceful) {
                // The graceful close returns before anything has closed. The reports follow while
                // the transport is stepped, and the control stays connected until the last of
                // them. The other way reports both closes before it returns.
                CHECK(HLX_CloseAllGracefully() == 0);
                CHECK(gClosed.empty() && HLXi_GetFriendsMatchState() == HLX_FM_CONNECTED);
                CHECK(StepAllUntil([] { return gClosed.size() == 2; }));
            } else {
                // The closing mark is set back by the time the call returns, so closes that happen
                // later are handled one by one again.
                CHECK(HLX_DropAllConnections() == 0 && s.control.closingAll == 0);
                CHECK(gClosed.size() == 2);
            }
            for (const Closed &closed : gClosed) {
                CHECK(closed.locally == 1 && closed.errorClass == 0);
            }
            CHECK(HLXi_CountConnections() == 0 && s.control.match.hostCount == 0);
            CHECK(HLXi_GetFriendsMatchState() == HLX_FM_ONLINE && OwnStatus() == 1);
            CHECK(StepAllUntil([] { return gPeers[0].closes.size() == 1 && gPeers[1].closes.size() == 1; }));
            CHECK(HLX_CloseAllGracefully() == -1 && HLX_DropAllConnections() == -1);
            HLX_ShutdownFriendsMatch();
            return 0;
        });
    }
}

TEST(HlxGroup, WithAnErrorSetNothingCloses)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        GT2Connection first = nullptr;
        GT2Connection second = nullptr;
        CHECK(AnybodyGroup(&s, &first, &second) == 0);
        HLXi_SetError(6, -1);
        u32 bitmap = 0b110;
        CHECK(HLX_CloseAllGracefully() == -1 && HLX_DropAllConnections() == -1 && HLX_DropConnection(1) == -1);
        // The refusal comes before the bitmap is touched. A caller can't take the unchanged bits
        // for dropped AIDs if it looks at the result first.
        CHECK(HLX_DropConnectionsInBitmap(&bitmap) == -1 && bitmap == 0b110);
        CHECK(HLXi_CountConnections() == 2);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// Server side (the server type keeps accepting) and client side (AID 0 is
// the server).
TEST(HlxGroup, CloseReportsTellWhetherTheServerSideWasLost)
{
    struct Case {
        const char *name;
        u8 type;
        bool local;
        u32 serverLost;
        u32 state; // after the only connection closed
    };
    // The server flag is 0 in one case, a client that leaves a server by itself. It is 1 when the
    // server drops a client and whenever a client's connection to the server ends. The server
    // stays connected without clients because it keeps accepting, while a client without its
    // server goes back online.
    const Case cases[] = {
        { "server drops a client", HLX_MATCH_SERVER, true, 1, HLX_FM_CONNECTED },
        { "a client leaves the server", HLX_MATCH_SERVER, false, 0, HLX_FM_CONNECTED },
        { "client loses the server", HLX_MATCH_CLIENT, false, 1, HLX_FM_ONLINE },
        { "client drops the server", HLX_MATCH_CLIENT, true, 1, HLX_FM_ONLINE },
    };
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExpectChild([&c] {
            Session s;
            CHECK(Online(&s) == 0);
            CHECK(HLX_BeginServerMode(4, OnServerMatch, nullptr, nullptr, nullptr) == 1);
            HlxMatchControl &m = s.control.match;
            // The AID is that of the far end: a client gets 1, the server has 0. Both kinds of
            // case begin as a server, and the client case is changed over below.
            const u8 aid = c.type == HLX_MATCH_SERVER ? 1 : 0;
            GT2Connection connection = Join(0, aid, 900001);
            CHECK(connection != nullptr);
            if (c.type == HLX_MATCH_CLIENT) {
                // As a join leaves it: the server at index 0, the own host next.
                m.type = HLX_MATCH_CLIENT;
                // Join put the peer at index 1 and the own host holds index 0, so the two places
                // are swapped. The connection was already added with AID 0 and needs no change.
                m.profileIds[0] = 900001;
                m.aids[0] = 0;
                m.profileIds[1] = static_cast<u32>(s.control.ownProfileId);
                m.aids[1] = 1;
            }
            Complete();
            CHECK(HLXi_GetFriendsMatchState() == HLX_FM_CONNECTED && HLX_GetMyAid() == (aid == 1 ? 0u : 1u));
            CHECK(HLX_IsConnectedAid(aid) == 1 && HLX_CountGroupHosts() == 2);
            if (c.local) {
                CHECK(HLX_DropConnection(aid) == 0);
            } else {
                gt2CloseConnectionHard(gPeers[0].accepted.at(0));
                CHECK(StepAllUntil([] { return !gClosed.empty(); }));
            }
            CHECK(gClosed.size() == 1 && gClosed[0].aid == aid && gClosed[0].serverLost == c.serverLost);
            CHECK(gClosed[0].locally == (c.local ? 1u : 0u));
            CHECK(HLXi_GetFriendsMatchState() == c.state && m.hostCount == 0);
            char text[GP_TEXT_SIZE];
            if (c.type == HLX_MATCH_SERVER) {
                // The status is back to one host present, so other players can see that the place
                // is free again. The size of 4 stays as it was.
                CHECK(OwnStatus(text) == 6 && std::strcmp(text, "/SCM/4/SCN/1/VER/3") == 0);
            } else {
                CHECK(OwnStatus() == 1);
            }
            HLX_ShutdownFriendsMatch();
            return 0;
        });
    }
}

// Match commands from buddies reach matchmaking while matching, and in a
// group only for the server and client types; version 4 never does.
TEST(HlxGroup, BuddyMatchCommandsByStateAndType)
{
    // This test starts its own service without the helper, so it has to create the shared records
    // itself before the child is forked.
    Records();
    test::OnlineService scripted({ "--master", std::to_string(kMasterPort), "--presence", std::to_string(kPresence),
        "--presence-token", "tok-a=account-a",
        "--presence-raw", "message\\t555\\tGPCM3vMATRSV\\nmessage\\t555\\tGPCM4vMATRSV\\n" });
    ASSERT_TRUE(scripted.Ready());
    ExpectChild([] {
        Session s;
        CHECK(Online(&s, nullptr, 0, false) == 0);
        struct Step {
            const char *name;
            std::function<void()> enter;
            u32 counted; // commands counted for one status set
        };
        // The steps build on each other: Complete ends the match that the step before it began.
        // The server start has to be preceded by forcing the online state, because the anybody
        // group is still there. The service sends one command of version 3 and one of version 4,
        // so a count of 1 shows that the second was left out.
        const Step steps[] = {
            { "online", [] {}, 0 },
            { "anybody, matching", [] { HLX_BeginAnybodyMatch(2, nullptr, OnMatch, nullptr, nullptr, nullptr); }, 1 },
            { "anybody, in a group", [] { Complete(); }, 0 },
            { "server, matching", [] {
                 HLXi_SetFriendsMatchState(HLX_FM_ONLINE);
                 HLX_BeginServerMode(2, OnServerMatch, nullptr, nullptr, nullptr);
             }, 1 },
            { "server, in a group", [] { Complete(); }, 1 },
        };
        for (const Step &step : steps) {
            std::printf("step %s\n", step.name);
            step.enter();
            // Entering a step may set a status too, and the service answers that with commands of
            // its own. They have to arrive before the count is read, or they would be added to the
            // status set below.
            StepFor(700); // what the start's own status brought
            const u32 before = HLXi_CountBuddyCommandsForTests();
            CHECK(HLXi_SetOwnStatus(-1, nullptr, nullptr) == GP_NO_ERROR);
            StepFor(700);
            CHECK(HLXi_CountBuddyCommandsForTests() - before == step.counted);
        }
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// Datagrams from a host that speaks no transport, or asks to join with
// what is no profile id, change nothing; a real join still works after.
TEST(HlxGroup, HostileDatagramsLeaveTheSocketAsItWas)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        CHECK(Online(&s) == 0);
        CHECK(HLX_BeginServerMode(4, OnServerMatch, nullptr, nullptr, nullptr) == 1);
        // A plain datagram socket stands for a host outside the transport. It isn't one of the
        // peers, so its replies have to be read by hand below.
        const int raw = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(gt2GetLocalPort(s.control.transportSocket));
        to.sin_addr.s_addr = htonl(0x7F000001);
        struct Datagram {
            const char *name;
            std::string bytes;
            bool rejected; // answered with a reject
        };
        // A transport message begins with these two bytes, followed by its kind. The kind and the
        // text after it are joined as separate strings on purpose: in one literal the letters abc
        // would be read as further digits of the hex escape.
        const std::string magic = "\xFE\xFE";
        const Datagram datagrams[] = {
            { "empty", "", false },
            { "one byte", "\xFE", false },
            { "no kind", magic, false },
            { "an unknown kind", magic + "\x09" + "abc", false },
            { "an accept nobody asked for", magic + "\x02", false },
            { "a close of no connection", magic + "\x04", false },
            { "a join without profile", magic + "\x01", true },
            { "a join with letters", magic + "\x01" + "abc", true },
            { "a join past 32 bits", magic + "\x01" + "99999999999", true },
            { "a join of 2000 bytes", magic + "\x01" + std::string(2000, '7'), true },
        };
        for (const Datagram &d : datagrams) {
            std::printf("datagram %s\n", d.name);
            CHECK(sendto(raw, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to)
                == static_cast<ssize_t>(d.bytes.size()));
            char reply[64];
            ssize_t n = -1;
            // A reject has three seconds to arrive. For the others silence is the expected answer,
            // so the wait runs to its limit, which is kept at 150 milliseconds. The comparison
            // fails both for a missing reject and for an unexpected reply.
            CHECK(StepUntil([&] {
                n = recv(raw, reply, sizeof reply, MSG_DONTWAIT);
                return n >= 0;
            }, d.rejected ? 3000 : 150) == d.rejected);
            if (d.rejected) {
                // The reject has the two leading bytes and the kind 3, with nothing after them.
                CHECK(n == 3 && reply[2] == 3);
            }
            CHECK(s.control.match.hostCount == 0 && HLXi_CountConnections() == 0);
        }
        close(raw);
        CHECK(gt2GetSocketError(s.control.transportSocket) == 0 && HLXi_GetFriendsMatchState() == HLX_FM_MATCHING);
        // A peer that names its profile is taken.
        GT2Connection joined = nullptr;
        const std::string address = "127.0.0.1:" + std::to_string(gt2GetLocalPort(s.control.transportSocket));
        // The join message is the profile id as decimal digits without a terminator, three bytes
        // for 555. The control reads it back as a number and puts the host at index 1, behind
        // itself.
        const u8 profile[] = { '5', '5', '5' };
        CHECK(gt2Connect(gPeers[0].socket, &joined, address.c_str(), profile, 3, 3000, &kPeerCallbacks) == GT2_SUCCESS);
        CHECK(StepAllUntil([&] { return s.control.match.hostCount == 1; }));
        CHECK(s.control.match.profileIds[1] == 555 && HLXi_FindConnectionByAid(1) != nullptr);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// Two programs log in at the presence service; one runs a server, the
// other connects to its transport socket and is dropped again.
TEST(HlxGroup, TwoProcessesConnectAndPart)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    // The two programs share nothing but this page, which is mapped before the fork. The server
    // passes its port through it and the client its profile id. Zero means that the value isn't
    // there yet.
    void *shared = mmap(nullptr, sizeof(u32) * 2, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto *port = static_cast<std::atomic<u32> *>(shared);
    auto *profile = port + 1;
    port->store(0);
    profile->store(0);
    auto server = [port, profile] {
        gAuth.tokens = { "tok-a" };
        Session s;
        CHECK(Online(&s, nullptr, 0, false) == 0);
        CHECK(HLX_BeginServerMode(3, OnServerMatch, nullptr, nullptr, nullptr) == 1);
        // The port is written after the server mode has begun, so a client that sees it finds a
        // socket that takes joins.
        port->store(gt2GetLocalPort(s.control.transportSocket));
        CHECK(StepUntil([&] { return s.control.match.hostCount == 1; }, 15000));
        // The client stores its profile before it connects, so the value is there by the time a
        // host is counted.
        CHECK(s.control.match.profileIds[1] == profile->load() && HLXi_FindConnectionByAid(1) != nullptr);
        Complete();
        CHECK(HLXi_GetFriendsMatchState() == HLX_FM_CONNECTED && HLX_GetConnectedAidBitmap() == 0b11);
        CHECK(gServer.calls == 1 && gServer.errorClass == 0);
        CHECK(HLX_DropConnection(1) == 0 && gClosed.size() == 1 && gClosed[0].aid == 1 && gClosed[0].serverLost == 1);
        CHECK(HLXi_GetFriendsMatchState() == HLX_FM_CONNECTED); // still accepting
        // The one client is gone, so this close has no connection to wait for and returns 1.
        CHECK(HLX_CloseAllGracefully() == 1 && HLXi_GetFriendsMatchState() == HLX_FM_ONLINE);
        // The server goes on stepping for a moment before it shuts down, as the client may still
        // be waiting for the close.
        StepFor(500);
        HLX_ShutdownFriendsMatch();
        return 0;
    };
    auto client = [port, profile] {
        // Profiles are numbered in the order of first logins: the server's
        // account logs in first, as it did in the cases before.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        // If the server never gets ready, the wait ends after 15 seconds with the port still 0.
        // The connect below then fails and with it the test, which keeps it from hanging.
        while (port->load() == 0 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        gAuth.tokens = { "tok-b" };
        Session s;
        CHECK(Online(&s, nullptr, 0, false) == 0);
        profile->store(static_cast<u32>(s.control.ownProfileId));
        // The callbacks are plain function pointers, so their lambdas can't capture. Static
        // variables are what they can reach, and these are set back before use.
        static bool connected;
        static bool closed;
        static GT2CloseReason reason;
        connected = closed = false;
        const GT2ConnectionCallbacks callbacks {
            [](GT2Connection, GT2Result result, const u8 *, s32) { connected = result == GT2_SUCCESS; }, nullptr,
            [](GT2Connection, GT2CloseReason why) {
                closed = true;
                reason = why;
            },
            nullptr };
        const std::string address = "127.0.0.1:" + std::to_string(port->load());
        // The message carries the own profile id in decimal, which the server requires before it
        // accepts. The server's check of profileIds[1] compares it with the number stored above.
        const std::string message = std::to_string(s.control.ownProfileId);
        GT2Connection connection = nullptr;
        CHECK(gt2Connect(s.control.transportSocket, &connection, address.c_str(),
                  reinterpret_cast<const u8 *>(message.data()), static_cast<s32>(message.size()), 10000, &callbacks)
            == GT2_SUCCESS);
        CHECK(StepUntil([] { return connected; }, 15000));
        CHECK(StepUntil([] { return closed; }, 15000) && reason == GT2_REMOTE_CLOSE);
        HLX_ShutdownFriendsMatch();
        return 0;
    };
    std::vector<test::ChildResult> r = test::ForkRunSideBySide({ server, client }, 60);
    for (const test::ChildResult &c : r) {
        EXPECT_TRUE(c.exited && c.exitCode == 0) << c.output;
    }
    // Both children have ended by now, so neither still uses the page.
    munmap(shared, sizeof(u32) * 2);
}

// The peer data transport between the group's own host and its peers.
std::vector<std::pair<u32, u32>> gSendDone;
std::vector<std::pair<u32, std::vector<u8>>> gReceived;
// The transport hands the callback a signed latency. It is stored unsigned to fit the pair, and
// the tests look at the AID alone.
std::vector<std::pair<u32, u32>> gPings; // (latency, AID)
std::vector<u32> gTimeouts;
std::vector<std::pair<u32, u16>> gSync;

void OnSendDone(u32 length, u32 aid)
{
    gSendDone.emplace_back(length, aid);
}
void OnReceived(u32 aid, const u8 *data, u32 length)
{
    gReceived.emplace_back(aid, std::vector<u8>(data, data + length));
}
void OnPing(s32 latency, u32 aid)
{
    gPings.emplace_back(static_cast<u32>(latency), aid);
}
void OnTimeout(u32 aid)
{
    gTimeouts.push_back(aid);
}
void OnSync(u32 aid, u16 type, const u8 *)
{
    gSync.emplace_back(aid, type);
}

std::vector<u8> Header(u32 length, u16 type)
{
    // The header has 8 bytes: the length in four and the type in two, low byte first, then the
    // letters D and T. A length of 4000 with type 1 gives A0 0F 00 00 01 00 and the letters.
    return { static_cast<u8>(length), static_cast<u8>(length >> 8), static_cast<u8>(length >> 16),
        static_cast<u8>(length >> 24), static_cast<u8>(type), static_cast<u8>(type >> 8), 'D', 'T' };
}

bool PeerSends(int peer, const std::vector<u8> &message, u32 reliable = 1)
{
    // The peer must have accepted a connection through Join before this call, as at(0) throws on
    // an empty list. Reliable is the default, since headers and payloads have to arrive in order.
    return gt2Send(gPeers[peer].accepted.at(0), message.data(), static_cast<s32>(message.size()), reliable)
        == GT2_SUCCESS;
}

TEST(HlxGroup, ReliableSendsGoAsHeaderAndPacedChunks)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        GT2Connection first = nullptr;
        GT2Connection second = nullptr;
        CHECK(AnybodyGroup(&s, &first, &second) == 0);
        CHECK(HLX_SetSendDoneCallback(OnSendDone) == 1);
        std::vector<u8> data(4000);
        for (size_t i = 0; i < data.size(); i++) {
            // The pattern repeats after 256 bytes, and a chunk of 1465 is no multiple of that.
            // Chunks that were swapped or doubled would therefore show in the comparison below.
            data[i] = static_cast<u8>(i * 13);
        }
        const HlxTransportPeer &p = s.control.transport.peers[1];
        CHECK(HLX_CanSendReliable(1) == 1 && HLX_CanSendReliable(0) == 0 && HLX_CanSendReliable(5) == 0);
        CHECK(HLX_SendToAidReliable(1, data.data(), 4000) == 1);
        // The header and the first chunk leave within the call itself. Each HLX_ProcessTransport
        // after it sends one more chunk: 1465, then 2930, then the last 1070 to make 4000.
        CHECK(p.sending == 1 && p.sentBytes == 1465 && p.sendTotal == 4000);
        // One send per AID at a time.
        CHECK(HLX_CanSendReliable(1) == 0 && HLX_SendToAidReliable(1, data.data(), 10) == 0);
        HLX_ProcessTransport();
        CHECK(p.sentBytes == 2930 && gSendDone.empty());
        HLX_ProcessTransport();
        CHECK(p.sending == 0 && p.sentBytes == 0);
        // The send counts as done once the last chunk has been handed to the transport, and both
        // fields go back to 0. The peer has not been stepped since the send began, so this is no
        // sign that the data arrived.
        CHECK((gSendDone == std::vector<std::pair<u32, u32>> { { 4000, 1 } }));
        HLX_ProcessTransport();
        CHECK(gSendDone.size() == 1);
        CHECK(StepAllUntil([] { return gPeers[0].received.size() == 4; }));
        const auto &r = gPeers[0].received;
        CHECK(r[0] == Header(4000, 1));
        // The header travels as a message of its own, which is why the peer gets four messages for
        // three chunks.
        CHECK(r[1].size() == 1465 && r[2].size() == 1465 && r[3].size() == 1070);
        std::vector<u8> joined;
        for (size_t i = 1; i < 4; i++) {
            joined.insert(joined.end(), r[i].begin(), r[i].end());
        }
        CHECK(joined == data);
        // The bitmap keeps the own AID's bit and loses those that did not start.
        CHECK(HLX_FilterAidBitmap(0b1011, data.data(), 100) == 0b0011);
        // Bits 0, 1 and 3 went in, and bit 3 was cleared because no connection has that AID. The
        // 100 bytes fit a single chunk, and the one completion expected is that of AID 1.
        CHECK(StepAllUntil([] { return gSendDone.size() == 2; }));
        CHECK((gSendDone[1] == std::pair<u32, u32> { 100, 1 }));
        // Unreliable: one datagram of at most a chunk.
        CHECK(HLX_SendToAidUnreliable(2, data.data(), 1466) == 0);
        CHECK(HLX_SendToAidUnreliable(2, data.data(), 1465) == 1);
        // An unreliable send has no header and no pacing, so its completion is reported within the
        // call. The one above was a byte too long and was refused whole, not split.
        CHECK((gSendDone.back() == std::pair<u32, u32> { 1465, 2 }));
        CHECK(HLX_FilterAidBitmapUnreliable(0b111, data.data(), 20) == 0b111);
        // Peer 1 is AID 2 and gets the datagram of 1465 bytes and the one of 20. Peer 0 gets just
        // the second, which went out to all bits.
        CHECK(StepAllUntil([] { return gPeers[1].datagrams.size() == 2 && gPeers[0].datagrams.size() == 1; }));
        CHECK(gPeers[1].datagrams[0] == std::vector<u8>(data.begin(), data.begin() + 1465));
        // Pings: not the own AID; the answer names the AID.
        CHECK(HLX_SetPingCallback(OnPing) == 1);
        CHECK(HLX_PingAid(0) == 0 && HLX_PingAid(7) == 0 && HLX_PingAid(2) == 1);
        CHECK(StepAllUntil([] { return !gPings.empty(); }));
        CHECK(gPings[0].second == 2);
        // A recorded error stops every send.
        HLXi_SetError(6, -1);
        CHECK(HLX_CanSendReliable(1) == 0 && HLX_SendToAidUnreliable(1, data.data(), 4) == 0 && HLX_PingAid(1) == 0);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

TEST(HlxGroup, ReceivesFollowTheHeadersAndDropWhatDoesNotFit)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        GT2Connection first = nullptr;
        GT2Connection second = nullptr;
        CHECK(AnybodyGroup(&s, &first, &second) == 0);
        CHECK(HLX_SetReceiveCallback(OnReceived) == 1);
        HLXi_SetSyncHandler(OnSync);
        static u8 buffer[4096];
        // Peer numbers are one lower than AIDs: peer 0 sends as AID 1, peer 1 as AID 2. The
        // references show the state live, so a condition can wait for it to change.
        const HlxTransportPeer &p = s.control.transport.peers[1];
        const HlxTransportPeer &q = s.control.transport.peers[2];
        // AID 2 has no buffer: game data is ignored, a sync request still
        // reaches matchmaking; short headers and payloads are dropped.
        CHECK(PeerSends(1, Header(3, 1)) && PeerSends(1, { 1, 2, 3 }));
        CHECK(PeerSends(1, { 4, 0, 0, 0, 2, 0, 'D' }));  // 7-byte header
        // The header announces a sync request of 4 bytes. The payload of 2 is too short and
        // dropped, while the request stays open, so the 4 bytes after it are passed on.
        CHECK(PeerSends(1, Header(4, 2)) && PeerSends(1, { 9, 9 }) && PeerSends(1, { 1, 2, 3, 4 }));
        CHECK(StepAllUntil([] { return !gSync.empty(); }));
        // Reliable messages arrive in order, so once the sync request is here the game data sent
        // earlier has been handled too. Only then does the empty list prove that it was ignored.
        CHECK((gSync == std::vector<std::pair<u32, u16>> { { 2, 2 } }) && gReceived.empty());
        CHECK(q.receiveState == HLX_RECEIVE_NO_BUFFER);
        // AID 1: 5,000 bytes do not fit 4,096; the next message is dropped.
        CHECK(HLX_SetReceiveBuffer(1, buffer, sizeof buffer) == 1 && p.receiveState == HLX_RECEIVE_HEADER);
        CHECK(PeerSends(0, Header(5000, 1)) && PeerSends(0, std::vector<u8>(1465, 7)));
        // The state was already waiting for a header before anything arrived, so it can't show by
        // itself that the message was handled. The type noted from the last header can. Once both
        // hold, the payload that was too big has been dropped and the next header is awaited.
        CHECK(StepAllUntil([&] { return p.receiveState == HLX_RECEIVE_HEADER && p.lastType == 1; }));
        // A transfer in two messages; the buffer cannot change half way.
        CHECK(PeerSends(0, Header(6, 1)) && PeerSends(0, { 1, 2, 3 }));
        // Three of the six bytes are in the buffer at this point. Exchanging the buffer now would
        // split the message over two places, so the call below must be refused.
        CHECK(StepAllUntil([&] { return p.receiveState == HLX_RECEIVE_DATA && p.receivedBytes == 3; }));
        CHECK(HLX_SetReceiveBuffer(1, buffer, sizeof buffer) == 0);
        CHECK(PeerSends(0, { 4, 5, 6 }));
        CHECK(StepAllUntil([] { return !gReceived.empty(); }));
        CHECK((gReceived[0] == std::pair<u32, std::vector<u8>> { 1, { 1, 2, 3, 4, 5, 6 } }));
        CHECK(p.receiveState == HLX_RECEIVE_HEADER && p.receivedBytes == 0 && p.receiveTotal == 0);
        // Datagrams come straight from the transport, not through the buffer.
        CHECK(PeerSends(0, { 8, 8 }, 0));
        CHECK(StepAllUntil([] { return gReceived.size() == 2; }));
        CHECK((gReceived[1] == std::pair<u32, std::vector<u8>> { 1, { 8, 8 } }));
        CHECK(HLX_SetReceiveBuffer(40, buffer, sizeof buffer) == 0);
        // Data past the announced length is an error and dropped; the
        // transfer goes on.
        CHECK(PeerSends(0, Header(2, 1)) && PeerSends(0, { 1, 2, 3 }) && PeerSends(0, { 5, 6 }));
        CHECK(StepAllUntil([] { return gReceived.size() == 3; }));
        // Two bytes were announced, and the three that came first are dropped as a whole and count
        // for nothing. The next two complete the transfer, so the result holds 5 and 6 without a
        // trace of the others.
        CHECK((gReceived[2] == std::pair<u32, std::vector<u8>> { 1, { 5, 6 } }));
        s32 code = 0;
        CHECK(HLX_GetLastErrorClass(&code) == 6 && code == -97620);
        HLXi_SetSyncHandler(nullptr);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// A time that moves just when a test adds to it. It begins well above zero, so a stamp taken from
// it differs from a field that was never set.
std::atomic<u64> gTransportMs { 1000000 };
u64 TransportClock()
{
    return gTransportMs;
}

TEST(HlxGroup, ReceiveTimeoutFiresEachPeriodWhileNothingArrives)
{
    auto service = Service();
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        Session s;
        GT2Connection first = nullptr;
        GT2Connection second = nullptr;
        CHECK(AnybodyGroup(&s, &first, &second) == 0);
        // The clock is replaced before the timeout is set, so the start of the period is measured
        // with the same clock as its end.
        HLXi_SetTransportClockForTests(TransportClock);
        CHECK(HLX_SetReceiveTimeoutCallback(OnTimeout) == 1);
        CHECK(HLX_SetReceiveTimeout(1, 5000) == 1);
        struct Step {
            u64 advance;
            size_t fired;
        } const steps[] = { { 5000, 0 }, { 1, 1 }, { 4999, 1 }, { 1, 1 }, { 1, 2 } };
        // More than 5000 milliseconds must pass. Exactly 5000 fire nothing, and one more does. The
        // period then starts again from that moment: 4999 + 1 is 5000 and still too little, and
        // the last step makes it 5001 for the second call.
        for (const Step &k : steps) {
            gTransportMs += k.advance;
            HLX_ProcessTransport();
            CHECK(gTimeouts.size() == k.fired);
        }
        CHECK((gTimeouts == std::vector<u32> { 1, 1 }));
        // The real clock is put back before the shutdown, which then no longer depends on the
        // test's time.
        HLXi_SetTransportClockForTests(nullptr);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

} // namespace
