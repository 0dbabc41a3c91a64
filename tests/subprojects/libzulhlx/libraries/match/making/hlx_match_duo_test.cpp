// Two hosts in two processes on one master service (127.0.0.1:43853; report
// ports 43854 and 43855): each
// lists itself, finds the other through the anybody filter and asks it for
// a place at the same moment; the commands travel as datagrams through the
// master's relay, and the host with the greater profile id is accepted.
#include "match/hlx_match_commands.h"
#include "match/hlx_match_report.h"

#include "base/hlx_memory.h"

#include "support/fork_run.h"
#include "support/online_service.h"
#include "support/online_stack.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Returns 1 from the function it stands in, which RunHost passes on as the child's exit code. The
// flush brings the message out before the process ends. Not for use inside the bool lambdas below,
// where the return would leave only the lambda.
#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace {

constexpr u16 kMaster = 43853;

// aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up to the
// next 32: 33 becomes 64.
void *Allocate(u32, u32 size, u32)
{
    return std::aligned_alloc(32, (size + 31) / 32 * 32);
}

// Blocks from aligned_alloc go back through plain free, so the pair must be set together.
void Release(u32, void *block, u32)
{
    std::free(block);
}

// What this host reports, with the commands it receives. view points at the members of the same
// object, so a Host must not be copied or moved: the copy's view would still point into the old
// one.
struct Host {
    u8 reservedCount = 0;
    u8 targetCount = 1;
    s32 ownProfileId = 0;
    u8 type = 0;
    u32 reservationHolder = 0;
    // Stays 0 until the public address is known; RunHost polls it for that.
    u32 publicIp = 0;
    u16 publicPort = 0;
    HlxReportedValues view { &reservedCount, &targetCount, &ownProfileId, &type, &reservationHolder, &publicIp,
        &publicPort };
    std::vector<HlxMatchCommand> heard;
};

// Returns 1 so that reading goes on to the next command; the decisions are made later, in
// RunHost's loop.
u32 Hear(const HlxMatchCommand *c, void *param)
{
    static_cast<Host *>(param)->heard.push_back(*c);
    return 1;
}


struct Seen {
    s32 last = 0;
};

// Keeps only the latest reason, which is enough for the list wait to see an update complete or
// fail.
void OnBrowser(ServerBrowser, SBCallbackReason reason, SBServer, void *param)
{
    static_cast<Seen *>(param)->last = reason;
}

// Each on a report port of its own: the two stacks share one machine.
int RunHost(s32 own, s32 other, u16 reportPort)
{
    CHECK(test::StartOnlineStack());
    HLX_SetAllocator(Allocate, Release);
    qr2SetMasterAddress("127.0.0.1", kMaster);
    Host h;
    h.ownProfileId = own;
    // From here on the library holds pointers into h, so h has to stay in place until they are
    // cleared at the end.
    HLXi_SetReportedValues(&h.view);
    HLXi_SetMatchCommandHandler(Hear, &h);
    QR2Record record = nullptr;
    CHECK(HLXi_StartReportRecord(&record, reportPort, "duo", "key", nullptr, nullptr, HLX_OnPublicAddress, nullptr,
        HLX_OnBrowserMessage) == QR2_NO_ERROR);
    Seen seen;
    ServerBrowser browser = HLXi_CreateBrowser("duo", "key", OnBrowser, &seen);
    // Both sides need regular calls: the record to stay listed and receive, the browser to list
    // and send. Every wait below therefore steps through this.
    auto step = [&] {
        qr2Think(record);
        ServerBrowserThink(browser);
    };
    // The address goes into each request and into the decision view, where an unknown one would be
    // answered with 4, so nothing starts before it is there.
    CHECK(test::WaitUntil([&] {
        step();
        return h.publicIp != 0;
    }, 5000));
    // The other host, found through the search filter.
    char filter[HLX_LIST_FILTER_SIZE + 1];
    HLXi_BuildAnybodyFilter(filter, own, h.targetCount, h.type);
    // The other process may not be listed yet, so whole list updates are repeated for up to ten
    // seconds until exactly one host is left.
    CHECK(test::WaitUntil([&] {
        // Cleared before each update, or the completion of the previous one would end the inner
        // wait at once.
        seen.last = 0;
        if (HLXi_StartListUpdate(browser, filter, 1) != SB_NO_ERROR) {
            return false;
        }
        // The result is not looked at: after an error or a timeout the count below decides, and
        // the outer wait tries again.
        test::WaitUntil([&] {
            step();
            return seen.last == SB_UPDATE_COMPLETE || seen.last == SB_QUERY_ERROR;
        }, 3000);
        HLXi_RemoveInvalidServers(browser);
        return ServerBrowserCount(browser) == 1;
    }, 10000));
    SBServer partner = ServerBrowserGetServer(browser, 0);
    // The entry check returns the profile id of a valid entry, which must be the partner's and not
    // this host's own.
    CHECK(HLX_CheckServerEntry(partner) == static_cast<u32>(other));
    const u32 partnerIp = SBServerGetPublicInetAddress(partner);
    const u16 partnerPort = SBServerGetPublicQueryPort(partner);
    const u32 request[] = { h.type };
    auto ask = [&] {
        return HLXi_SendBrowserCommand(browser, partnerIp, partnerPort, HLX_CMD_RESERVE, h.publicPort, h.publicIp,
            static_cast<u32>(own), request, 1);
    };
    CHECK(ask() == SB_NO_ERROR);

    // Each answers the other's requests as a host that targets it; the
    // request is repeated while unanswered, as the reply wait does.
    HlxReservationView view {};
    // The view is fixed for the whole run and names the other host as target, so every request is
    // judged as two hosts asking each other.
    view.type = h.type;
    view.state = 4;
    view.targetCount = h.targetCount;
    view.ownProfileId = own;
    view.publicIp = h.publicIp;
    view.publicPort = h.publicPort;
    view.targetProfileId = other;
    bool decided = false;
    bool accepted = false;
    // An index and not an iterator, as heard grows during the steps and may move its elements.
    size_t read = 0;
    // 99 marks that no request has been decided, since 0 is a real answer.
    u32 firstAnswer = 99;
    auto start = std::chrono::steady_clock::now();
    auto lastAsk = start;
    auto decidedAt = start;
    CHECK(test::WaitUntil([&] {
        step();
        const auto now = std::chrono::steady_clock::now();
        for (; read < h.heard.size(); read++) {
            const HlxMatchCommand &c = h.heard[read];
            if (c.command == HLX_CMD_RESERVE) {
                // Sender and address must be the partner's, and the usable check comes before
                // values[0] is read. A request that fails is printed and passed over, and the loop
                // still moves on.
                if (c.profileId != static_cast<u32>(other) || c.ip != partnerIp || c.port != partnerPort ||
                    HLXi_IsUsableCommand(&c, h.type, h.reservedCount) == 0) {
                    std::printf("request from %u at %08x:%u\n", c.profileId, c.ip, c.port);
                    continue;
                }
                // repeat is always 0, so a request that comes again is judged by profile order
                // like the first; 3002 keeps answering 0 to 3001.
                const HlxReservationRequest r { c.profileId, c.ip, c.port, static_cast<u8>(c.values[0]), 0 };
                const HlxReservationDecision d = HLX_DecideReservation(&view, &r);
                // Only an acceptance is sent. Its values are a host count of 0 and then this
                // host's address and port, the three values the usable check asks for with no
                // further hosts.
                if (d.answer == HLX_CMD_ACCEPTED) {
                    const u32 values[] = { 0, h.publicIp, h.publicPort };
                    HLXi_SendBrowserCommand(browser, c.ip, c.port, HLX_CMD_ACCEPTED, h.publicPort, h.publicIp,
                        static_cast<u32>(own), values, 3);
                }
                // Repeats are answered again above, but only the first decision is kept for the
                // checks.
                if (!decided) {
                    decided = true;
                    decidedAt = now;
                    firstAnswer = d.answer;
                    std::printf("host %d answers %u\n", own, d.answer);
                }
            }
            if (c.command == HLX_CMD_ACCEPTED && c.profileId == static_cast<u32>(other)) {
                accepted = true;
            }
        }
        // A datagram can get lost, so the request goes out again every 500 ms until the acceptance
        // has arrived.
        if (!accepted && now - lastAsk > std::chrono::milliseconds(500)) {
            lastAsk = now;
            ask();
        }
        // The greater id waits for its acceptance; the smaller one stays
        // a while to answer repeats.
        return decided && (own > other ? accepted : now - decidedAt > std::chrono::seconds(3));
    }, 15000) || (std::printf("host %d heard %zu\n", own, h.heard.size()), false));
    CHECK(decided);
    // 3001 is asked by the greater 3002 and accepts; 3002 is asked by the smaller 3001 and gives
    // 0.
    CHECK(firstAnswer == (own < other ? HLX_CMD_ACCEPTED : 0));
    if (own > other) {
        CHECK(accepted);
        const HlxMatchCommand &last = h.heard.back();
        CHECK(HLXi_IsUsableCommand(&last, h.type, 0) == 1);
        // The address inside the acceptance must be the one the server list gave for the partner.
        CHECK(last.values[1] == partnerIp && last.values[2] == partnerPort);
    }
    ServerBrowserFree(browser);
    qr2Shutdown(record);
    // h is a local, so the library's pointers into it are cleared before it goes away.
    HLXi_SetReportedValues(nullptr);
    return 0;
}

TEST(MatchDuo, TwoAnybodyHostsAskingEachOtherTakeTheGreaterProfileId)
{
    test::OnlineService service({ "--master", std::to_string(kMaster) });
    ASSERT_TRUE(service.Ready());
    // Each host needs its own process, because the reported values and the command handler are set
    // once per process and not per record.
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(
        { [] { return RunHost(3001, 3002, 43854); }, [] { return RunHost(3002, 3001, 43855); } }, 60);
    ASSERT_EQ(results.size(), 2u);
    for (const test::ChildResult &r : results) {
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
    }
    // The exit codes show that each host passed its own checks; the printed lines also pin which
    // host gave which answer. Result 0 is host 3001, as it was started first in the list.
    EXPECT_NE(results[0].output.find("host 3001 answers 2"), std::string::npos) << results[0].output;
    EXPECT_NE(results[1].output.find("host 3002 answers 0"), std::string::npos) << results[1].output;
}

} // namespace
