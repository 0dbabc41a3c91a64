// The kit's NAT negotiation: two host processes meeting through
// tools/online-service's negotiation service and connecting over the route
// it found; hostile negotiation datagrams and the time-outs, in one process
// against a stand-in service socket, on a clock of the test's own.
#include "kit/gt2.h"
#include "kit/natneg.h"
#include "support/fork_run.h"
#include "support/online_service.h"
#include "support/online_stack.h"
#include "support/wait_until.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Prints the failed condition and makes the enclosing function return 1, so it fits only in
// functions and lambdas that return int. In the forked children that value becomes the exit code
// and the printed text is what the parent shows on failure. The flush keeps the line from being
// left in the stdio buffer.
#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace {

// Text that atoi can't read gives 0 and falls back to 26000, as does an unset variable. The limit
// below 65000 leaves room for the offsets added below: the highest base, 64999, gives 65003 for
// kOther, which still fits a u16.
u16 BasePort()
{
    const char *net = std::getenv("ZUL_NET_PORT");
    const int port = net != nullptr ? std::atoi(net) : 0;
    return static_cast<u16>(port > 0 && port < 65000 ? port : 26000);
}
const u16 kBase = BasePort();
const u16 kService = static_cast<u16>(kBase + 1);
const u16 kHostA = static_cast<u16>(kBase + 2);
const u16 kHostB = static_cast<u16>(kBase + 3);
const u16 kOther = static_cast<u16>(kBase + 4);
// Addresses are held in network byte order, while ports stay in host order throughout the tests.
const u32 kLoopback = htonl(0x7F000001);

// What the negotiation callbacks reported, in call order. peers[i] belongs to results[i]. It is a
// process global, so each forked child fills its own copy.
struct Outcome {
    std::vector<NegotiateResult> results;
    std::vector<NNPeerAddress> peers;
    std::vector<NegotiateState> progress;
};
Outcome gOutcome;

void OnProgress(NegotiateState state, void *)
{
    gOutcome.progress.push_back(state);
}

void OnCompleted(NegotiateResult result, GT2Socket, const NNPeerAddress *peer, void *)
{
    gOutcome.results.push_back(result);
    // A null peer is stored as 0:0, which keeps both vectors the same length and lets the time-out
    // test check for port 0.
    gOutcome.peers.push_back(peer != nullptr ? *peer : NNPeerAddress { 0, 0 });
}

// What the stand-in service and peer sockets hear.
struct Heard {
    // The local port of the socket that received the datagram, not the sender's.
    u16 port;
    std::vector<u8> data;
};
std::vector<Heard> gHeard;

// Hands datagrams that GT2 doesn't recognise to the negotiation code, since both protocols share
// one socket. The sender's address is replaced by loopback, where every socket here lives; the
// sender's port is passed on.
void Negotiation(GT2Socket, u32, u16 port, const u8 *data, s32 length)
{
    NNProcessData(data, length, kLoopback, port);
}

// Copies the bytes, because the check on them comes after the callback has returned.
void Record(GT2Socket socket, u32, u16, const u8 *data, s32 length)
{
    gHeard.push_back({ gt2GetLocalPort(socket), std::vector<u8>(data, data + length) });
}

// Binds a socket on the given port, written as ":26002", and routes foreign datagrams to the
// callback. Returns null on failure, which callers must check.
GT2Socket Open(u16 port, GT2UnrecognizedMessageCallback foreign)
{
    GT2Socket s = nullptr;
    const std::string address = ":" + std::to_string(port);
    if (gt2CreateSocket(&s, address.c_str(), 0, 0, nullptr) != GT2_SUCCESS) {
        return nullptr;
    }
    gt2SetUnrecognizedMessageCallback(s, foreign);
    return s;
}

// Builds a negotiation datagram by hand, so that the tests compare against exact bytes. The
// 13-byte header is magic at 0 to 5, version at 6, kind at 7, cookie at 8 to 11 and side at 12;
// extra follows. The cookie goes low byte first: 4242 (0x1092) becomes 92 10 00 00.
std::vector<u8> Datagram(u8 kind, u32 cookie, u8 side, std::vector<u8> extra)
{
    std::vector<u8> d(NN_MAGIC, NN_MAGIC + 6);
    d.push_back(NN_VERSION);
    d.push_back(kind);
    for (int i = 0; i < 4; i++) {
        d.push_back(static_cast<u8>(cookie >> (8 * i)));
    }
    d.push_back(side);
    d.insert(d.end(), extra.begin(), extra.end());
    return d;
}

// A partner message naming 127.0.0.1:port.
std::vector<u8> Partner(u32 cookie, u8 side, u16 port, u8 status = 0)
{
    // Seven bytes after the header make 20 in all. Unlike the cookie, the port goes high byte
    // first: 26003 (0x6593) becomes 65 93. Status 0 offers the address; the tests use 1 for a
    // partner that never came.
    return Datagram(NN_KIND_PARTNER, cookie, side,
        { status, 127, 0, 0, 1, static_cast<u8>(port >> 8), static_cast<u8>(port) });
}

// Takes a copy, so the datagram passed in stays whole. It shortens only while n is below the size;
// a larger n would pad with zeros.
std::vector<u8> Cut(std::vector<u8> d, size_t n)
{
    d.resize(n);
    return d;
}

// Milliseconds for the negotiation code once OpenBench has installed Clock. It moves only where a
// test adds to it, so waiting for a datagram to arrive can't cause a resend or time-out.
std::atomic<u64> gNow { 1000000 };
u64 Clock()
{
    return gNow;
}

// One host: meets its partner through the service, then side 1 connects
// to the address it learnt and side 0 accepts.
GT2Connection gAccepted = nullptr;
bool gConnected = false;
void OnConnected(GT2Connection, GT2Result result, const u8 *, s32)
{
    gConnected = result == GT2_SUCCESS;
}
// Shared by both ends. The connecting side waits for gConnected, while the accepting side watches
// the state of gAccepted.
const GT2ConnectionCallbacks kCallbacks { OnConnected, nullptr, nullptr, nullptr };
void Accept(GT2Socket, GT2Connection c, u32, u16, s32, const u8 *, s32)
{
    // The connection is kept only if the accept succeeded; otherwise gAccepted stays null and the
    // wait in RunHost runs out.
    if (gt2Accept(c, &kCallbacks) == 1) {
        gAccepted = c;
    }
}

// Body of one forked host; its return value is the child's exit code. No test clock is installed
// here, so the negotiation runs in real time.
int RunHost(u8 side, u16 own, u16 other)
{
    CHECK(test::StartOnlineStack());
    NNSetServerAddress("127.0.0.1", kService);
    GT2Socket s = Open(own, Negotiation);
    CHECK(s != nullptr);
    // Listening starts before the negotiation, because side 1 may finish first and connect while
    // this host is still pinging.
    gt2Listen(s, Accept);
    // Garbage at the service first: it must still serve this cookie.
    const std::vector<std::vector<u8>> junk {
        { 0xFD, 0xFC, 0x1E },
        Datagram(NN_KIND_INIT, 4242, 7, {}),
        Datagram(NN_KIND_PING, 4242, side, { 1 }),
        std::vector<u8>(13, 0xAA),
    };
    for (const auto &d : junk) {
        CHECK(gt2SendRaw(s, kLoopback, kService, d.data(), static_cast<s32>(d.size())) == GT2_SUCCESS);
    }
    // Both hosts use cookie 4242 and differ only in side, which is how the service can pair them.
    // Two of the junk datagrams above carry the same cookie on purpose.
    CHECK(NNBeginNegotiationWithSocket(s, 4242, side, OnProgress, OnCompleted, nullptr) == NE_NO_ERROR);
    auto step = [&] {
        // gt2Think reads the socket and passes foreign datagrams on to Negotiation; NNThink does
        // the timed work. Both must keep running, during the connect as well, so that the
        // partner's pings are still answered.
        gt2Think(s);
        NNThink();
    };
    CHECK(test::WaitUntil([&] {
        step();
        return !gOutcome.results.empty();
    }, 10000));
    CHECK(gOutcome.results.size() == 1 && gOutcome.results[0] == NN_SUCCESS);
    CHECK(gOutcome.peers[0].ip == kLoopback && gOutcome.peers[0].port == other);
    // Only the first two states are fixed; later ones may follow.
    CHECK(gOutcome.progress.size() >= 2 && gOutcome.progress[0] == NN_STATE_INIT_ACKED
        && gOutcome.progress[1] == NN_STATE_PINGING);
    if (side == 1) {
        GT2Connection c = nullptr;
        char address[22];
        gt2AddressToString(gOutcome.peers[0].ip, gOutcome.peers[0].port, address);
        CHECK(gt2Connect(s, &c, address, reinterpret_cast<const u8 *>("3001"), 4, 5000, &kCallbacks) == GT2_SUCCESS);
        CHECK(test::WaitUntil([&] {
            step();
            return gConnected;
        }, 10000));
    } else {
        CHECK(test::WaitUntil([&] {
            step();
            return gAccepted != nullptr && gt2GetConnectionState(gAccepted) == GT2_CONNECTED;
        }, 10000));
    }
    // A while more, so that the partner's last pings and connect are heard.
    test::WaitUntil([&] {
        step();
        // Never true, so the wait runs its full length; its result is ignored.
        return false;
    }, 500);
    std::printf("side %u met its partner on %u\n", side, gOutcome.peers[0].port);
    gt2CloseSocket(s);
    NNFreeNegotiateList();
    return 0;
}

TEST(NatNeg, TwoHostsMeetThroughTheServiceAndConnectOverTheRoute)
{
    // The service must be ready before the hosts are forked, as they send to it at once.
    test::OnlineService service({ "--natneg", std::to_string(kService) });
    ASSERT_TRUE(service.Ready());
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(
        { [] { return RunHost(0, kHostA, kHostB); }, [] { return RunHost(1, kHostB, kHostA); } }, 30);
    // Without this check an empty result list would skip the loop and pass.
    ASSERT_EQ(results.size(), 2u);
    for (const test::ChildResult &r : results) {
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
    }
}

// The host on kHostA negotiates cookie 77 as side 0; the stand-in service
// listens on kService and the partner on kHostB.
struct Bench {
    GT2Socket host = nullptr;
    GT2Socket service = nullptr;
    GT2Socket partner = nullptr;
    GT2Socket stranger = nullptr;

    void Step()
    {
        // All four sockets are driven from one thread, so nothing arrives at any of them unless
        // Step is called.
        for (GT2Socket s : { host, service, partner, stranger }) {
            gt2Think(s);
        }
        NNThink();
    }
    // Steps until the stand-in sockets have heard n datagrams in all.
    bool HearUntil(size_t n)
    {
        // n counts everything since gHeard was last cleared, not just new arrivals, so callers add
        // to an earlier size. The host's socket doesn't record, so what is counted is what the
        // other three received.
        return test::WaitUntil([&] {
            Step();
            return gHeard.size() >= n;
        }, 3000);
    }
    // Calls the negotiation code directly instead of sending. The effect is complete on return, so
    // callbacks can be checked at once, and any source port can be claimed.
    void Deliver(const std::vector<u8> &d, u16 fromPort)
    {
        NNProcessData(d.data(), static_cast<s32>(d.size()), kLoopback, fromPort);
    }
};

int OpenBench(Bench *b)
{
    CHECK(test::StartOnlineStack());
    NNSetServerAddress("127.0.0.1", kService);
    // Installed before any negotiation begins, so that every deadline is measured on the test's
    // clock.
    NNSetClockForTests(Clock);
    b->host = Open(kHostA, Negotiation);
    b->service = Open(kService, Record);
    b->partner = Open(kHostB, Record);
    b->stranger = Open(kOther, Record);
    CHECK(b->host != nullptr && b->service != nullptr && b->partner != nullptr && b->stranger != nullptr);
    return 0;
}

TEST(NatNeg, HostileNegotiationDatagramsGiveDefinedResults)
{
    // The child process keeps the globals, the clock and the negotiation list apart from the other
    // tests.
    test::ChildResult r = test::ForkRun([] {
        Bench b;
        CHECK(OpenBench(&b) == 0);
        CHECK(NNBeginNegotiationWithSocket(b.host, 77, 0, OnProgress, OnCompleted, nullptr) == NE_NO_ERROR);
        CHECK(b.HearUntil(1));
        CHECK(gHeard[0].port == kService && gHeard[0].data == Datagram(NN_KIND_INIT, 77, 0, {}));

        // Before the partner is known: none of these moves the negotiation.
        struct Case {
            const char *what;
            std::vector<u8> data;
            u16 from;
            // Expected return of NNProcessData: 0 when the data doesn't start with the whole
            // magic, 1 when it does, even if the message is then ignored.
            u32 taken;
        };
        std::vector<u8> wrongMagic = Partner(77, 0, kHostB);
        // Index 5 is the last magic byte and index 6 the version. Each of these copies differs
        // from a good partner message in that one byte.
        wrongMagic[5] = 0xB3;
        std::vector<u8> wrongVersion = Partner(77, 0, kHostB);
        wrongVersion[6] = 2;
        // Most rows spoil one thing in Partner(77, 0, kHostB), the very message accepted further
        // down, so a refusal is due to that one change. The cuts sit one byte short: 12 of the
        // 13-byte header, 19 of the 20-byte message.
        const std::vector<Case> early {
            { "empty", {}, kService, 0 },
            { "half the magic", { 0xFD, 0xFC, 0x1E }, kService, 0 },
            { "wrong magic", wrongMagic, kService, 0 },
            { "the magic alone", std::vector<u8>(NN_MAGIC, NN_MAGIC + 6), kService, 1 },
            { "a header cut short", Cut(Partner(77, 0, kHostB), 12), kService, 1 },
            { "another version", wrongVersion, kService, 1 },
            { "another cookie", Partner(78, 0, kHostB), kService, 1 },
            { "the other side's", Partner(77, 1, kHostB), kService, 1 },
            { "a partner cut short", Cut(Partner(77, 0, kHostB), 19), kService, 1 },
            { "a partner without address", Partner(77, 0, 0), kService, 1 },
            { "a partner not from the service", Partner(77, 0, kHostB), kOther, 1 },
            { "an unknown kind", Datagram(9, 77, 0, { 0, 0, 0, 0, 0, 0, 0 }), kService, 1 },
            { "a ping before any partner", Datagram(NN_KIND_PING, 77, 1, { 1 }), kHostB, 1 },
        };
        for (const Case &c : early) {
            // Called directly rather than through Deliver, which drops the return value. The empty
            // row passes length 0, and data() may then be null.
            const u32 taken = NNProcessData(c.data.data(), static_cast<s32>(c.data.size()), kLoopback, c.from);
            if (taken != c.taken) {
                std::printf("%s: taken %u\n", c.what, taken);
                return 1;
            }
        }
        CHECK(gOutcome.results.empty() && gOutcome.progress.empty());

        b.Deliver(Datagram(NN_KIND_INIT_ACK, 77, 0, {}), kService);
        b.Deliver(Partner(77, 0, kHostB), kService);
        // The extra parentheses are needed: the preprocessor would otherwise split the macro
        // argument at the comma inside the braces.
        CHECK((gOutcome.progress == std::vector<NegotiateState> { NN_STATE_INIT_ACKED, NN_STATE_PINGING }));
        CHECK(b.HearUntil(2));
        // The flag byte after the header tells whether the sender has heard its partner. Here it
        // is 0, as no ping has come in yet.
        CHECK(gHeard[1].port == kHostB && gHeard[1].data == Datagram(NN_KIND_PING, 77, 0, { 0 }));

        // Pings that are not the partner's.
        const std::vector<Case> pings {
            { "from a stranger", Datagram(NN_KIND_PING, 77, 1, { 1 }), kOther, 1 },
            { "another cookie", Datagram(NN_KIND_PING, 76, 1, { 1 }), kHostB, 1 },
            { "our own side", Datagram(NN_KIND_PING, 77, 0, { 1 }), kHostB, 1 },
            { "side 200", Datagram(NN_KIND_PING, 77, 200, { 1 }), kHostB, 1 },
            { "without its flag", Datagram(NN_KIND_PING, 77, 1, {}), kHostB, 1 },
        };
        // Those with a flag carry 1, which would complete the negotiation at once if the ping were
        // accepted. The taken column isn't checked here.
        for (const Case &c : pings) {
            b.Deliver(c.data, c.from);
        }
        CHECK(gOutcome.results.empty());

        // The partner's own ping: not heard yet, then heard.
        const size_t before = gHeard.size();
        // Flag 0 means the partner is reachable but hasn't heard this host. The host answers with
        // flag 1, yet doesn't complete until a ping with flag 1 shows that both directions work.
        b.Deliver(Datagram(NN_KIND_PING, 77, 1, { 0 }), kHostB);
        CHECK(gOutcome.results.empty());
        CHECK(b.HearUntil(before + 1));
        CHECK(gHeard.back().data == Datagram(NN_KIND_PING, 77, 0, { 1 }));
        b.Deliver(Datagram(NN_KIND_PING, 77, 1, { 1 }), kHostB);
        CHECK(gOutcome.results.size() == 1 && gOutcome.results[0] == NN_SUCCESS);
        // The completing ping is answered too, so that the partner can finish as well.
        CHECK(b.HearUntil(before + 2));
        CHECK(gOutcome.peers[0].ip == kLoopback && gOutcome.peers[0].port == kHostB);

        // Replays complete nothing again; a late ping is still answered.
        const size_t heard = gHeard.size();
        b.Deliver(Datagram(NN_KIND_PING, 77, 1, { 1 }), kHostB);
        // A partner message naming another port, then one with status 1, after success: neither
        // may change the result, and the next ping still goes to kHostB.
        b.Deliver(Partner(77, 0, kOther), kService);
        b.Deliver(Datagram(NN_KIND_PARTNER, 77, 0, { 1, 0, 0, 0, 0, 0, 0 }), kService);
        CHECK(gOutcome.results.size() == 1);
        CHECK(b.HearUntil(heard + 1));
        CHECK(gHeard.back().port == kHostB && gHeard.back().data == Datagram(NN_KIND_PING, 77, 0, { 1 }));
        // A successful negotiation stays listed for NN_LINGER_MS to answer late pings, then the
        // next think drops it.
        CHECK(NNCountNegotiations() == 1);
        gNow += NN_LINGER_MS;
        b.Step();
        CHECK(NNCountNegotiations() == 0);
        // With the entry gone, the same ping finds no negotiation and completes nothing.
        b.Deliver(Datagram(NN_KIND_PING, 77, 1, { 1 }), kHostB);
        CHECK(gOutcome.results.size() == 1);
        return 0;
    });
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
}

// Each row: what the stand-in service answers, then how long the clock
// moves, and the result the negotiation ends with.
TEST(NatNeg, SilenceAndAbsentPartnersEndInTheirResults)
{
    test::ChildResult r = test::ForkRun([] {
        Bench b;
        CHECK(OpenBench(&b) == 0);
        enum Answer { kNothing, kAckOnly, kNeverCame, kSilentPartner };
        struct Row {
            const char *what;
            Answer answer;
            u64 stepMs;
            u32 steps;
            NegotiateResult result;
            u32 inits; // the inits the service heard
        };
        // Each init count includes the one sent at the start. A step that brings no result must
        // bring a resend, and the last step brings the result instead. If the wait were 10 resend
        // intervals, that would be 1 first init and 9 resends, so 10. The silent partner row
        // counts 1, because pinging replaces the inits.
        const Row rows[] = {
            { "no service", kNothing, NN_INIT_RESEND_MS, NN_INIT_TRIES, NN_INIT_TIMEOUT, NN_INIT_TRIES },
            { "no partner", kAckOnly, NN_INIT_RESEND_MS, NN_PARTNER_WAIT_MS / NN_INIT_RESEND_MS, NN_DEADBEAT_PARTNER,
                1 + NN_PARTNER_WAIT_MS / NN_INIT_RESEND_MS - 1 },
            { "never came", kNeverCame, 0, 0, NN_DEADBEAT_PARTNER, 1 },
            { "a silent partner", kSilentPartner, NN_PING_RESEND_MS, NN_PING_WAIT_MS / NN_PING_RESEND_MS,
                NN_PING_TIMEOUT, 1 },
        };
        s32 cookie = 500;
        for (const Row &row : rows) {
            // The globals outlive a row, so they are emptied, and each row gets a fresh cookie,
            // 501 to 504.
            gOutcome = {};
            gHeard.clear();
            cookie++;
            CHECK(NNBeginNegotiationWithSocket(b.host, cookie, 0, nullptr, OnCompleted, nullptr) == NE_NO_ERROR);
            CHECK(b.HearUntil(1));
            if (row.answer == kAckOnly) {
                b.Deliver(Datagram(NN_KIND_INIT_ACK, static_cast<u32>(cookie), 0, {}), kService);
            } else if (row.answer == kNeverCame) {
                b.Deliver(Datagram(NN_KIND_INIT_ACK, static_cast<u32>(cookie), 0, {}), kService);
                b.Deliver(Partner(static_cast<u32>(cookie), 0, 0, 1), kService);
            } else if (row.answer == kSilentPartner) {
                // No acknowledgement is sent first: the partner message alone is enough to move on
                // to pinging.
                b.Deliver(Partner(static_cast<u32>(cookie), 0, kHostB), kService);
            }
            // Stops at the first result. The row with 0 steps skips the loop, as its result came
            // during Deliver.
            for (u32 i = 0; i < row.steps && gOutcome.results.empty(); i++) {
                const size_t heard = gHeard.size();
                gNow += row.stepMs;
                b.Step();
                // Each resend reaches its socket before the clock moves on.
                if (gOutcome.results.empty() && !b.HearUntil(heard + 1)) {
                    std::printf("%s: no resend at step %u\n", row.what, i);
                    return 1;
                }
            }
            // One more step past the end, so that a result reported twice would show up as a
            // second entry.
            gNow += row.stepMs;
            b.Step();
            u32 inits = 0;
            for (const Heard &h : gHeard) {
                // Byte 7 is the kind. The port test leaves out the pings recorded on the partner's
                // socket.
                inits += h.port == kService && h.data[7] == NN_KIND_INIT ? 1 : 0;
            }
            // The size is tested first, so the entries at index 0 are read only when they exist.
            if (gOutcome.results.size() != 1 || gOutcome.results[0] != row.result || gOutcome.peers[0].port != 0
                || inits != row.inits) {
                std::printf("%s: %zu results, first %d, %u inits\n", row.what, gOutcome.results.size(),
                    gOutcome.results.empty() ? -1 : gOutcome.results[0], inits);
                return 1;
            }
            // Unlike a success, a failed negotiation doesn't linger.
            CHECK(NNCountNegotiations() == 0);
        }
        return 0;
    });
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
}

TEST(NatNeg, StartsCancelsAndCallbacksThatEndNegotiations)
{
    test::ChildResult r = test::ForkRun([] {
        Bench b;
        CHECK(OpenBench(&b) == 0);
        // A null socket and a side other than 0 or 1 are refused with the same error, and without
        // a completion callback, as the check on empty results below confirms.
        CHECK(NNBeginNegotiationWithSocket(nullptr, 1, 0, nullptr, OnCompleted, nullptr) == NE_SOCKET_ERROR);
        CHECK(NNBeginNegotiationWithSocket(b.host, 1, 2, nullptr, OnCompleted, nullptr) == NE_SOCKET_ERROR);
        CHECK(NNBeginNegotiationWithSocket(b.host, 1, 0, nullptr, OnCompleted, nullptr) == NE_NO_ERROR);
        // Begun again: the first ends quietly, the second runs.
        CHECK(NNBeginNegotiationWithSocket(b.host, 1, 0, nullptr, OnCompleted, nullptr) == NE_NO_ERROR);
        CHECK(NNCountNegotiations() == 1);
        // The same cookie on the other side is another negotiation.
        CHECK(NNBeginNegotiationWithSocket(b.host, 1, 1, nullptr, OnCompleted, nullptr) == NE_NO_ERROR);
        CHECK(NNCountNegotiations() == 2);
        // Cancelling goes by cookie alone and so ends both sides at once.
        NNCancel(1);
        CHECK(NNCountNegotiations() == 0);
        b.Deliver(Partner(1, 0, kHostB), kService);
        // Far enough ahead for a leftover negotiation to time out and report. The empty results
        // then cover the refused, replaced and cancelled starts together.
        gNow += 60000;
        b.Step();
        CHECK(gOutcome.results.empty());

        // A completion callback that frees the whole list, itself included.
        static bool sFreed = false;
        // The lambda captures nothing, so it can serve as a plain callback; sFreed is static for
        // that reason.
        CHECK(NNBeginNegotiationWithSocket(b.host, 2, 0, nullptr,
                  [](NegotiateResult, GT2Socket, const NNPeerAddress *, void *) {
                      NNFreeNegotiateList();
                      sFreed = true;
                  },
                  nullptr)
            == NE_NO_ERROR);
        // A second entry in the list when the callback frees it. Its OnCompleted must not run,
        // neither during the free nor later.
        CHECK(NNBeginNegotiationWithSocket(b.host, 3, 0, nullptr, OnCompleted, nullptr) == NE_NO_ERROR);
        // Status 1 completes cookie 2 inside this call, so the list is freed while NNProcessData
        // is still at work on it. After a completion callback that code can't rely on any entry
        // still existing.
        b.Deliver(Partner(2, 0, kHostB, 1), kService);
        CHECK(sFreed && NNCountNegotiations() == 0);
        gNow += 60000;
        b.Step();
        CHECK(gOutcome.results.empty());
        return 0;
    });
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
}

} // namespace
