// The kit's query-and-report and server browser over real sockets against
// tools/online-service's master service on 127.0.0.1:43851. Each case runs
// in a forked child: the socket library is one per process.
#include "kit/qr2.h"
#include "kit/sb.h"

#include "support/fork_run.h"
#include "support/online_service.h"
#include "support/online_stack.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

// A failed condition prints its text and makes the enclosing function return 1; in a child body
// that becomes the exit code ExpectClean tests. The flush gets the text out before the child ends.
// Use it only where 1 means failure: inside a WaitUntil predicate that returns bool, the same
// return would read as success.
#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace {

// The service is started on this port and StartKit points the kit at it, so the two must stay
// equal. The last test also relies on the next port up having no master.
constexpr u16 kMaster = 43851;
const char kGame[] = "testgame";

// One reporting host: its keys by id and what reached it.
struct Host {
    // Read each time the kit asks, so a test changes what the host reports by editing the map.
    // Being ordered, it also makes KeyList hand out ids in ascending order.
    std::map<s32, std::string> keys;
    QR2Record record = nullptr;
    u32 publicIp = 0;
    // In the host's own byte order, since it is compared directly with qr2GetLocalPort.
    u16 publicPort = 0;
    // Counts calls instead of keeping a flag, so a test can both wait for the first answer and
    // prove that a bad packet caused no further one.
    s32 publicCalls = 0;
    std::vector<std::string> messages;
    std::vector<s32> cookies;
};

// Answers with the value held for the id: "101" is written with its terminator and gives length 3.
// An id the host does not hold leaves the buffer as it was handed in.
void ServerKey(s32 id, QR2Buffer *buffer, void *param)
{
    auto *h = static_cast<Host *>(param);
    auto it = h->keys.find(id);
    if (it != h->keys.end()) {
        buffer->length = static_cast<u32>(std::snprintf(buffer->text, sizeof buffer->text, "%s", it->second.c_str()));
    }
}

// Lists ids for the server key type and adds nothing for other types, as these hosts have no
// player or team keys. Ids are narrowed to a byte, so a test must keep them below 256; the highest
// used here is 113.
void KeyList(QR2KeyType type, QR2KeyBuffer *list, void *param)
{
    if (type != QR2_KEY_SERVER) {
        return;
    }
    for (const auto &k : static_cast<Host *>(param)->keys) {
        list->keys[list->count++] = static_cast<u8>(k.first);
    }
}

void PublicAddress(u32 ip, u16 port, void *param)
{
    auto *h = static_cast<Host *>(param);
    h->publicIp = ip;
    h->publicPort = port;
    h->publicCalls++;
}

void Message(const u8 *data, s32 length, void *param)
{
    // Built from pointer and length, not as a C string, so that zero bytes inside a message
    // survive.
    static_cast<Host *>(param)->messages.emplace_back(reinterpret_cast<const char *>(data), static_cast<size_t>(length));
}

void Cookie(s32 cookie, void *param)
{
    static_cast<Host *>(param)->cookies.push_back(cookie);
}

const QR2Callbacks kCallbacks { ServerKey, nullptr, nullptr, KeyList, nullptr, nullptr };

// Opens one reporting host with the Host itself as the parameter of its callbacks. The kit
// therefore holds a pointer to it, and the Host must stay in place until qr2Shutdown. When the
// socket cannot be opened, the three extra callbacks are not registered.
bool Report(Host *h)
{
    if (qr2InitSocket(&h->record, 0, 0, kGame, "key", 1, 1, &kCallbacks, h) != QR2_NO_ERROR) {
        return false;
    }
    qr2RegisterPublicAddressCallback(h->record, PublicAddress);
    qr2RegisterClientMessageCallback(h->record, Message);
    qr2RegisterNatNegotiateCallback(h->record, Cookie);
    return true;
}

// What the browser's callback saw.
struct Seen {
    std::vector<s32> events;
    // Looks at the last event only, so events left from an earlier update would count as an end at
    // once. They have to be cleared before a new update starts.
    bool Ended() const
    {
        return !events.empty() && (events.back() == SB_UPDATE_COMPLETE || events.back() == SB_QUERY_ERROR);
    }
};

void OnBrowser(ServerBrowser, SBCallbackReason reason, SBServer, void *param)
{
    static_cast<Seen *>(param)->events.push_back(reason);
}

// The hosts ThinkAll steps, or null for none. It points at a vector local to the running test
// body, which is why the bodies set it back to null before they return.
std::vector<Host *> *sHosts;
// The kit's time in milliseconds, which stands still unless a test adds to it. Timed behaviour
// thus depends on the test and not on how fast the machine runs. Each forked child starts with its
// own copy at 1000000.
u64 sNow = 1000000;
u64 TestClock()
{
    return sNow;
}

// Steps both ends of the conversation on one thread. Nothing moves between calls, so the waits
// here call it from inside their predicates. A record that has been shut down must be out of
// sHosts before the next call.
void ThinkAll(ServerBrowser b)
{
    if (sHosts != nullptr) {
        for (Host *h : *sHosts) {
            qr2Think(h->record);
        }
    }
    if (b != nullptr) {
        ServerBrowserThink(b);
    }
}

// Runs one update; the last event, or 0 when none ended it in time.
s32 Update(ServerBrowser b, Seen *seen, const char *filter, s32 limit = 6)
{
    // Ids the listing asks for: 8 is read back as numplayers and 10 as maxplayers, while 50 and 51
    // are the names StartKit registers.
    static const u8 keys[] = { 8, 10, 50, 51 };
    // Old events and old servers both go before the request, so that Ended and the later counts
    // speak of this update alone. Server handles taken from the previous listing must not be used
    // after this.
    seen->events.clear();
    ServerBrowserClear(b);
    // An update refused at the start gives -1, which keeps it apart from the 0 of one that began
    // but did not end in time.
    if (ServerBrowserLimitUpdate(b, 1, 0, keys, 4, filter, limit) != SB_NO_ERROR) {
        return -1;
    }
    if (!test::WaitUntil([&] {
            ThinkAll(b);
            return seen->Ended();
        }, 5000)) {
        return 0;
    }
    return seen->events.back();
}

// Collects into a set, so the order in which the master lists hosts does not matter. A server
// without the key shows up as "?" and makes a comparison fail instead of going unnoticed.
std::set<std::string> Pids(ServerBrowser b)
{
    std::set<std::string> out;
    for (s32 i = 0; i < ServerBrowserCount(b); i++) {
        out.insert(SBServerGetStringValue(ServerBrowserGetServer(b, i), "hlx_pid", "?"));
    }
    return out;
}

// Must run first in each child, before a host or browser is made: it brings up the sockets, names
// the master, registers the custom keys and installs the test clock. Callers pass a nonzero result
// straight on as the child's exit code.
int StartKit()
{
    CHECK(test::StartOnlineStack());
    qr2SetMasterAddress("127.0.0.1", kMaster);
    qr2RegisterKey(50, "hlx_pid");
    qr2RegisterKey(51, "hlx_mtype");
    qr2SetClockForTests(TestClock);
    return 0;
}

void ExpectClean(const test::ChildResult &r)
{
    // A child killed by a signal has no meaningful exit code, so the signal is reported
    // separately.
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

std::string Ip(u32 ip)
{
    const u8 *b = reinterpret_cast<const u8 *>(&ip);
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]);
}

// Three hosts with differing values report to the service, and one browser checks what each filter
// lists, what a listing carries, which filters are refused and that a departed host disappears.
TEST(ServerBrowser, ListsReportersThroughTheFilterLanguage)
{
    test::OnlineService service({ "--master", std::to_string(kMaster) });
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = StartKit()) {
            return failed;
        }
        Host a, b, c;
        // The values overlap on purpose: a and b share maxplayers 2 and type 0, while a and c
        // share numplayers 0. A filter that ignored one of its terms would list a host too many.
        a.keys = { { 8, "0" }, { 10, "2" }, { 50, "101" }, { 51, "0" } };
        b.keys = { { 8, "1" }, { 10, "2" }, { 50, "102" }, { 51, "0" } };
        c.keys = { { 8, "0" }, { 10, "3" }, { 50, "103" }, { 51, "1" } };
        std::vector<Host *> hosts { &a, &b, &c };
        sHosts = &hosts;
        for (Host *h : hosts) {
            CHECK(Report(h));
        }
        Seen seen;
        ServerBrowser browser = ServerBrowserNew(kGame, kGame, "key", 0, 20, 1, 0, OnBrowser, &seen);
        CHECK(browser != nullptr);
        // The master answers each heartbeat with the address it came from.
        CHECK(test::WaitUntil([&] {
            ThinkAll(browser);
            return a.publicCalls > 0 && b.publicCalls > 0 && c.publicCalls > 0;
        }, 5000));
        // Over loopback no address translation takes place, so the port the master saw must be the
        // one the host bound.
        for (Host *h : hosts) {
            CHECK(Ip(h->publicIp) == "127.0.0.1" && h->publicPort == qr2GetLocalPort(h->record));
        }
        struct Case {
            const char *filter;
            std::set<std::string> pids;
        };
        // Each row gives a filter and the exact set it must list. In the sixth, type 0 admits 101
        // and 102, the bracket admits 101 and 103, and only 101 passes both. No host reports
        // hlx_mver, so comparing it with 3 matches none. The row with two key names compares one
        // key's value with another's, and '2' in quotes still matches maxplayers 2.
        const Case cases[] = {
            { "", { "101", "102", "103" } },
            { "hlx_pid = 102", { "102" } },
            { "hlx_pid != 102", { "101", "103" } },
            { "numplayers < maxplayers", { "101", "102", "103" } },
            { "numplayers < 1 and maxplayers = 2", { "101" } },
            { "hlx_mtype = 0 and (hlx_pid = 101 or hlx_pid = 103)", { "101" } },
            { "(hlx_pid = 101 or hlx_pid = 103) and maxplayers < 3", { "101" } },
            { "hlx_mver = 3", {} },
            { "hlx_mtype != hlx_pid", { "101", "102", "103" } },
            { "maxplayers = '2'", { "101", "102" } },
            { "hlx_pid = 101 and (hlx_mtype = 0 and numplayers = 0)", { "101" } },
        };
        for (const Case &k : cases) {
            s32 end = Update(browser, &seen, k.filter);
            if (end != SB_UPDATE_COMPLETE || Pids(browser) != k.pids) {
                std::printf("filter \"%s\": end %d, %d listed\n", k.filter, end, ServerBrowserCount(browser));
                return 1;
            }
        }
        // Listings carry the reporter's private address, and the browser
        // learns its own public one.
        CHECK(Update(browser, &seen, "hlx_pid = 101") == SB_UPDATE_COMPLETE);
        // Index 0 is certain to be host a because the filter admits only its pid. The handle is
        // used up before the next Update, which clears the list.
        SBServer listed = ServerBrowserGetServer(browser, 0);
        CHECK(SBServerGetPublicInetAddress(listed) == a.publicIp);
        CHECK(SBServerGetPublicQueryPort(listed) == a.publicPort);
        CHECK(SBServerGetPrivateQueryPort(listed) == qr2GetLocalPort(a.record));
        CHECK(Ip(ServerBrowserGetMyPublicIPAddr(browser)) == "127.0.0.1");
        CHECK(SBServerGetIntValue(listed, "maxplayers", -1) == 2);
        // A key the server does not have yields the caller's default.
        CHECK(SBServerGetIntValue(listed, "missing", -7) == -7);
        // The limit caps what an update keeps.
        CHECK(Update(browser, &seen, "", 2) == SB_UPDATE_COMPLETE && ServerBrowserCount(browser) == 2);
        // Filters that do not parse end the update with a query error.
        const std::string deep = std::string(100, '(') + "hlx_pid = 1" + std::string(100, ')');
        // Covers a missing operand, an unclosed bracket, an unknown operator, a dangling "and", an
        // unclosed quote and a stray closing bracket. The last filter is balanced but nested 100
        // deep, and has to be refused as well.
        for (const char *bad : { "hlx_pid =", "(hlx_pid = 1", "hlx_pid ~ 2", "hlx_pid = 1 and", "maxplayers = 'x",
                 "hlx_pid = 1)", deep.c_str() }) {
            if (Update(browser, &seen, bad) != SB_QUERY_ERROR) {
                std::printf("bad filter \"%s\" accepted\n", bad);
                return 1;
            }
        }
        // A host that shuts down leaves the list.
        qr2Shutdown(c.record);
        // Comes right after the shutdown, before anything calls ThinkAll, which would otherwise
        // step the dead record.
        hosts.pop_back();
        // Repeats whole updates, because the master drops the host only once word of the shutdown
        // has reached it, and a first listing may still show it.
        CHECK(test::WaitUntil([&] {
            return Update(browser, &seen, "") == SB_UPDATE_COMPLETE && Pids(browser).count("103") == 0;
        }, 5000));
        CHECK(Pids(browser).size() == 2);
        ServerBrowserFree(browser);
        qr2Shutdown(a.record);
        qr2Shutdown(b.record);
        sHosts = nullptr;
        return 0;
    }, 60));
}

// Sorting and removal act on the browser's own list, so after the first complete listing this case
// needs no more traffic.
TEST(ServerBrowser, SortsAndRemovesListedHosts)
{
    test::OnlineService service({ "--master", std::to_string(kMaster) });
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = StartKit()) {
            return failed;
        }
        Host hosts[4];
        std::vector<Host *> all;
        for (int i = 0; i < 4; i++) {
            // i * 7 % 4 gives 0, 3, 2, 1 for i from 0 to 3, so the hosts are created in neither
            // ascending nor descending order and the sort has work to do.
            hosts[i].keys = { { 8, std::to_string(i * 7 % 4) }, { 50, std::to_string(200 + i) } };
            CHECK(Report(&hosts[i]));
            all.push_back(&hosts[i]);
        }
        sHosts = &all;
        Seen seen;
        ServerBrowser browser = ServerBrowserNew(kGame, kGame, "key", 0, 20, 1, 0, OnBrowser, &seen);
        // Reports reach the master in their own time, so updates are repeated until all four hosts
        // are listed together.
        CHECK(test::WaitUntil([&] { return Update(browser, &seen, "") == SB_UPDATE_COMPLETE &&
            ServerBrowserCount(browser) == 4; }, 5000));
        // A second argument of 0 sorts in descending order, hence "3210" below.
        ServerBrowserSort(browser, 0, "numplayers", SB_COMPARE_INT);
        std::string order;
        for (s32 i = 0; i < 4; i++) {
            order += SBServerGetStringValue(ServerBrowserGetServer(browser, i), "numplayers", "?");
        }
        CHECK(order == "3210");
        // Index 3 now holds the host with numplayers 0. The value is set in the browser only and
        // the other servers lack the key, so a descending sort on it must bring that host from
        // last place to first.
        SBServerSetIntValue(ServerBrowserGetServer(browser, 3), "hlx_eval", 99);
        ServerBrowserSort(browser, 0, "hlx_eval", SB_COMPARE_INT);
        CHECK(std::string(SBServerGetStringValue(ServerBrowserGetServer(browser, 0), "numplayers", "?")) == "0");
        ServerBrowserRemoveServer(browser, ServerBrowserGetServer(browser, 0));
        CHECK(ServerBrowserCount(browser) == 3);
        // Three servers remain at indexes 0 to 2, so 3 is the first index past the end. Both it
        // and a negative index give null.
        CHECK(ServerBrowserGetServer(browser, 3) == nullptr && ServerBrowserGetServer(browser, -1) == nullptr);
        ServerBrowserFree(browser);
        for (Host &h : hosts) {
            qr2Shutdown(h.record);
        }
        sHosts = nullptr;
        return 0;
    }, 60));
}

// Sends a message and a cookie from the browser to the address the listing gave, and checks that
// they arrive at the host's callbacks once and unchanged.
TEST(ServerBrowser, RelaysMessagesAndCookiesToTheReportPort)
{
    test::OnlineService service({ "--master", std::to_string(kMaster) });
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = StartKit()) {
            return failed;
        }
        Host a;
        a.keys = { { 50, "7" } };
        CHECK(Report(&a));
        std::vector<Host *> hosts { &a };
        sHosts = &hosts;
        Seen seen;
        ServerBrowser browser = ServerBrowserNew(kGame, kGame, "key", 0, 20, 1, 0, OnBrowser, &seen);
        CHECK(test::WaitUntil([&] { return Update(browser, &seen, "") == SB_UPDATE_COMPLETE &&
            ServerBrowserCount(browser) == 1; }, 5000));
        SBServer listed = ServerBrowserGetServer(browser, 0);
        const std::string ip = Ip(SBServerGetPublicInetAddress(listed));
        const u16 port = SBServerGetPublicQueryPort(listed);
        // Bytes of every value, a zero among them, arrive as sent.
        std::string payload;
        // 300 bytes run through 0 to 255 and then 0 to 43 again, so a zero stands at the start and
        // another at offset 256. Text handling that stops at a zero would be caught.
        for (int i = 0; i < 300; i++) {
            payload.push_back(static_cast<char>(i));
        }
        CHECK(ServerBrowserSendMessageToServer(browser, ip.c_str(), port, reinterpret_cast<const u8 *>(payload.data()),
            static_cast<s32>(payload.size())) == SB_NO_ERROR);
        // A negative cookie shows that the sign and all 32 bits survive the trip.
        CHECK(ServerBrowserSendNatNegotiateCookieToServer(browser, ip.c_str(), port, -123456789) == SB_NO_ERROR);
        CHECK(test::WaitUntil([&] {
            ThinkAll(browser);
            return !a.messages.empty() && !a.cookies.empty();
        }, 5000));
        // The wait ends as soon as one of each has come; the exact counts here also rule out
        // duplicates.
        CHECK(a.messages.size() == 1 && a.messages[0] == payload);
        CHECK(a.cookies.size() == 1 && a.cookies[0] == -123456789);
        // Bad requests are refused at the browser.
        const u8 byte = 1;
        CHECK(ServerBrowserSendMessageToServer(browser, "not an address", port, &byte, 1) == SB_DATA_ERROR);
        CHECK(ServerBrowserSendMessageToServer(browser, ip.c_str(), port, &byte, 0) == SB_DATA_ERROR);
        // Packets for another instance, or cut short, are dropped.
        const u8 stale[] = { 0xFE, 0xFD, 'M', 1, 2, 3, 4, 'x' };
        const u8 cut[] = { 0xFE, 0xFD, 'A' };
        SocAddress from {};
        // Handed straight to the parser, so there is no socket or timing involved. The first
        // packet has 1, 2, 3, 4 where the instance id goes, which is not this record's. The second
        // ends right after its type byte.
        qr2ParseQuery(a.record, stale, sizeof stale, &from);
        qr2ParseQuery(a.record, cut, sizeof cut, &from);
        // An accepted 'M' packet would add a message and an accepted 'A' packet would raise
        // publicCalls, so unchanged counts prove that both were dropped.
        CHECK(a.messages.size() == 1 && a.publicCalls == 1);
        ServerBrowserFree(browser);
        qr2Shutdown(a.record);
        sHosts = nullptr;
        return 0;
    }, 60));
}

// Asks for more key names than the request can carry, and checks that the list is cut between
// names and the rest of the update still works.
TEST(ServerBrowser, TheKeyListAskedForIsCutAt254Characters)
{
    test::OnlineService service({ "--master", std::to_string(kMaster) });
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = StartKit()) {
            return failed;
        }
        // Names of 19 characters: with their commas 12 fit in 254, a 13th not.
        Host a;
        std::vector<u8> ids;
        // Fourteen names are asked for. Twelve take 12 * 19 + 11 commas = 239 characters, and a
        // thirteenth would make 259. Each value is the key's own index, so the result shows which
        // names got through.
        for (s32 i = 0; i < 14; i++) {
            char name[32];
            std::snprintf(name, sizeof name, "a_rather_long_key%02d", i);
            qr2RegisterKey(100 + i, name);
            a.keys[100 + i] = std::to_string(i);
            ids.push_back(static_cast<u8>(100 + i));
        }
        CHECK(Report(&a));
        std::vector<Host *> hosts { &a };
        sHosts = &hosts;
        Seen seen;
        ServerBrowser browser = ServerBrowserNew(kGame, kGame, "key", 0, 20, 1, 0, OnBrowser, &seen);
        // Does the work of Update by hand, since Update always asks for its own four keys.
        CHECK(test::WaitUntil([&] {
            seen.events.clear();
            ServerBrowserClear(browser);
            if (ServerBrowserLimitUpdate(browser, 1, 0, ids.data(), static_cast<s32>(ids.size()), "", 6) != SB_NO_ERROR) {
                return false;
            }
            // The result is ignored: a round that times out leaves the count short of 1, and the
            // outer wait tries again.
            test::WaitUntil([&] {
                ThinkAll(browser);
                return seen.Ended();
            }, 3000);
            return ServerBrowserCount(browser) == 1;
        }, 5000));
        SBServer listed = ServerBrowserGetServer(browser, 0);
        // Index 11 is the twelfth and last name that fits. Index 12 was cut from the request, so
        // the lookup below gives its default although the host does report that key.
        CHECK(std::string(SBServerGetStringValue(listed, "a_rather_long_key11", "-")) == "11");
        CHECK(std::string(SBServerGetStringValue(listed, "a_rather_long_key12", "-")) == "-");
        ServerBrowserFree(browser);
        qr2Shutdown(a.record);
        sHosts = nullptr;
        return 0;
    }, 60));
}

// Moves the test clock to either side of the ten second limit and uses filters on numplayers to
// see which value the master holds.
TEST(QueryAndReport, StateChangesReachTheMasterAtMostEveryTenSeconds)
{
    test::OnlineService service({ "--master", std::to_string(kMaster) });
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = StartKit()) {
            return failed;
        }
        Host a;
        a.keys = { { 8, "0" }, { 50, "9" } };
        CHECK(Report(&a));
        std::vector<Host *> hosts { &a };
        sHosts = &hosts;
        Seen seen;
        ServerBrowser browser = ServerBrowserNew(kGame, kGame, "key", 0, 20, 1, 0, OnBrowser, &seen);
        // Waits until the master holds the first report, sent while the clock stood at its start
        // value. The interval is measured from there.
        CHECK(test::WaitUntil([&] { return Update(browser, &seen, "numplayers = 0") == SB_UPDATE_COMPLETE &&
            ServerBrowserCount(browser) == 1; }, 5000));
        // The new value has to be in place before the change is announced, because the kit fetches
        // values through ServerKey when it builds a report.
        a.keys[8] = "1";
        qr2SendStateChanged(a.record);
        sNow += 9000;
        // Each pass is a full round trip through the master during which the host is stepped too.
        // Five of them without a match show that the change is being held back and is not just
        // slow to arrive.
        for (int i = 0; i < 5; i++) {
            CHECK(Update(browser, &seen, "numplayers = 1") == SB_UPDATE_COMPLETE);
            CHECK(ServerBrowserCount(browser) == 0);
        }
        CHECK(qr2StateChangePending(a.record) == 1);
        // Brings the total to 10000 ms, at which the pending change may go out.
        sNow += 1000;
        CHECK(test::WaitUntil([&] { return Update(browser, &seen, "numplayers = 1") == SB_UPDATE_COMPLETE &&
            ServerBrowserCount(browser) == 1; }, 5000));
        CHECK(qr2StateChangePending(a.record) == 0);
        ServerBrowserFree(browser);
        qr2Shutdown(a.record);
        sHosts = nullptr;
        return 0;
    }, 60));
}

// The service answers each made-up game name with a fixed raw reply, and the browser must end
// every such update with the expected event and count. No host reports here, so sHosts stays null
// and ThinkAll steps the browser alone.
TEST(ServerBrowser, HostileListRepliesEndCleanly)
{
    const std::string big(3000, 'k');
    struct Case {
        const char *game;
        std::string reply;
        s32 event;
        s32 listed;
    };
    // "cut" has no end line, so the update fails but keeps the host already read. Each server line
    // of "badaddr" has one fault and is skipped without failing the update. "odd" ends in a key
    // with no value and still lists its host. "many" offers eight servers against Update's default
    // limit of six. "long" fails on a single value of 3000 characters.
    const std::vector<Case> cases = {
        { "cut", "me\\t127.0.0.1\\nserver\\t127.0.0.1\\t5000\\t\\t\\thlx_pid\\t5\\n", SB_QUERY_ERROR, 1 },
        { "badaddr", "server\\t999.1.1.1\\t5\\t\\t\\nserver\\t127.0.0.1\\t70000\\t\\t\\nserver\\t1.2.3.4\\tx\\t\\t\\n"
            "server\\t1.2.3.4\\t6\\tbad\\t\\nserver\\t127.0.0.1\\n\\nend\\n", SB_UPDATE_COMPLETE, 0 },
        { "odd", "server\\t127.0.0.1\\t5000\\t\\t\\thlx_pid\\t5\\tdangling\\nend\\n", SB_UPDATE_COMPLETE, 1 },
        { "many", "server\\t127.0.0.1\\t1\\t\\t\\nserver\\t127.0.0.1\\t2\\t\\t\\nserver\\t127.0.0.1\\t3\\t\\t\\n"
            "server\\t127.0.0.1\\t4\\t\\t\\nserver\\t127.0.0.1\\t5\\t\\t\\nserver\\t127.0.0.1\\t6\\t\\t\\n"
            "server\\t127.0.0.1\\t7\\t\\t\\nserver\\t127.0.0.1\\t8\\t\\t\\nend\\n", SB_UPDATE_COMPLETE, 6 },
        { "long", "server\\t127.0.0.1\\t5\\t\\t\\tk\\t" + big + "\\nend\\n", SB_QUERY_ERROR, 0 },
        { "nothing", "", SB_QUERY_ERROR, 0 },
        { "error", "error\\tboom\\n", SB_QUERY_ERROR, 0 },
    };
    std::vector<std::string> args { "--master", std::to_string(kMaster) };
    for (const Case &c : cases) {
        // Each reply is passed as game=reply. The doubled backslashes in the table mean that the
        // service receives a backslash and a letter, not a real tab or newline.
        args.push_back("--master-list-raw");
        args.push_back(std::string(c.game) + "=" + c.reply);
    }
    test::OnlineService service(args);
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([&] {
        if (int failed = StartKit()) {
            return failed;
        }
        for (const Case &c : cases) {
            Seen seen;
            // A new browser for each case keeps one reply's servers and state from affecting the
            // next. Its game name is what selects the reply.
            ServerBrowser browser = ServerBrowserNew(c.game, c.game, "key", 0, 20, 1, 0, OnBrowser, &seen);
            const s32 end = Update(browser, &seen, "");
            const s32 listed = ServerBrowserCount(browser);
            // Each listed host reads safely, whatever came.
            for (s32 i = 0; i < listed; i++) {
                SBServerGetIntValue(ServerBrowserGetServer(browser, i), "hlx_pid", 0);
            }
            // Read before the browser is freed. After a query error it must no longer be listing,
            // or the browser would still be waiting on a failed reply.
            const SBState state = ServerBrowserState(browser);
            ServerBrowserFree(browser);
            if (end != c.event || listed != c.listed || (end == SB_QUERY_ERROR && state == SB_LISTING)) {
                std::printf("%s: event %d, %d listed, state %d\n", c.game, end, listed, state);
                return 1;
            }
        }
        // No master at all: the update fails as the connection does.
        qr2SetMasterAddress("127.0.0.1", kMaster + 1);
        Seen seen;
        ServerBrowser browser = ServerBrowserNew(kGame, kGame, "key", 0, 20, 1, 0, OnBrowser, &seen);
        CHECK(Update(browser, &seen, "") == SB_QUERY_ERROR && ServerBrowserState(browser) == SB_DISCONNECTED);
        ServerBrowserFree(browser);
        // Names under .invalid are reserved and never resolve, so the lookup fails on any network.
        qr2SetMasterAddress("no-such-master.invalid", kMaster);
        browser = ServerBrowserNew(kGame, kGame, "key", 0, 20, 1, 0, OnBrowser, &seen);
        const u8 keys[] = { 8 };
        // Called directly because Update would turn this error into -1 and hide which one it was.
        CHECK(ServerBrowserLimitUpdate(browser, 1, 0, keys, 1, "", 6) == SB_DNS_ERROR);
        ServerBrowserFree(browser);
        QR2Record record = nullptr;
        // The reporting side fails on the same name. The record stays null, so there is nothing to
        // shut down, and the null parameter is never used by a callback.
        CHECK(qr2InitSocket(&record, 0, 0, kGame, "key", 1, 1, &kCallbacks, nullptr) == QR2_DNS_ERROR);
        CHECK(record == nullptr);
        return 0;
    }, 60));
}

} // namespace
