// The transport socket's data between connected hosts over the socket layer
// on 127.0.0.1: a reliable 64 KB transfer paced by free space between two
// processes, unreliable datagrams, ping, the send buffer's bounds, hostile
// datagrams on a live connection, keep-alive and the silent peer's close on
// a clock of the test's own.
#include "kit/gt2.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "soc/soc.h"
#include "soc/wcm.h"
#include "support/fork_run.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Pairs of transport sockets exchange data over loopback, and what their callbacks recorded is
// compared with what was sent. Host 0 listens and host 1 connects; a connection's data pointer
// holds its host number, by which Of finds the record in gSeen. A child calls StartStack first,
// then makes its sockets, and StepUntil pumps gt2Think until a condition on the records holds. The
// records are globals, so each test runs in forked children that begin with empty ones. In the
// transfer test the hosts are two processes, each filling only its own entry; elsewhere one
// process holds both.
#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace {

// An unset, non-numeric, zero or negative ZUL_NET_PORT, or one from 65000 up, falls back to 44650.
// The ceiling leaves room for the second port: 64999 still gives 64999 and 65000.
u16 BasePort()
{
    const char *net = std::getenv("ZUL_NET_PORT");
    const int port = net != nullptr ? std::atoi(net) : 0;
    return static_cast<u16>(port > 0 && port < 65000 ? port : 44650);
}
// Worked out once before any fork, so both processes of the transfer test agree on the two ports.
const u16 kPortA = BasePort();
const u16 kPortB = static_cast<u16>(kPortA + 1);

void *SocAllocate(u32 size)
{
    return std::malloc(size);
}
void SocRelease(void *block)
{
    std::free(block);
}
// Static, because WCM_Init keeps it as its work area beyond the return of StartStack.
alignas(32) u8 gManagerWork[WCM_WORK_SIZE];

int StartStack()
{
    // Set ahead of the start calls, so that the stack comes up on the loopback address.
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    CHECK(WCM_Init(gManagerWork, sizeof gManagerWork) == WCM_RESULT_DONE);
    SocStartConfig config {};
    config.allocate = SocAllocate;
    config.release = SocRelease;
    config.resolver1 = htonl(0x7F000002);
    config.resolver2 = htonl(0x7F000003);
    CHECK(SOC_Startup(&config) == 0);
    return 0;
}

std::string Address(u16 port)
{
    return "127.0.0.1:" + std::to_string(port);
}

// What one host saw on its connection.
struct Seen {
    GT2Connection connection = nullptr;
    bool connected = false;
    std::vector<u8> reliable;
    // One entry per message, while reliable runs the bytes together: the one shows the message
    // bounds, the other the order and content.
    std::vector<size_t> reliableSizes;
    std::vector<std::vector<u8>> unreliable;
    // A list and not a single value, so that a close reported twice fails the comparison.
    std::vector<GT2CloseReason> closes;
    std::vector<s32> pings;
    // Datagrams the transport did not take for its own. Only host 0's list is filled.
    std::vector<std::vector<u8>> foreign;
};
Seen gSeen[2];

// The data pointer is the index itself, 0 or 1, and not an address. It has to be set before the
// connection's first callback; one left null would count as host 0.
Seen &Of(GT2Connection c)
{
    return gSeen[reinterpret_cast<uintptr_t>(gt2GetConnectionData(c))];
}

// A failed connect leaves connected false, so whoever waits for it runs into the time limit.
void OnConnected(GT2Connection c, GT2Result result, const u8 *, s32)
{
    Of(c).connected = result == GT2_SUCCESS;
}
// The bytes are copied before the callback returns. An empty reliable message adds nothing to
// reliable but still gets its entry in reliableSizes.
void OnReceived(GT2Connection c, const u8 *data, s32 length, u32 reliable)
{
    Seen &s = Of(c);
    if (reliable != 0) {
        s.reliable.insert(s.reliable.end(), data, data + length);
        s.reliableSizes.push_back(static_cast<size_t>(length));
    } else {
        s.unreliable.emplace_back(data, data + length);
    }
}
void OnClosed(GT2Connection c, GT2CloseReason reason)
{
    Of(c).closes.push_back(reason);
}
void OnPing(GT2Connection c, s32 latency)
{
    Of(c).pings.push_back(latency);
}
const GT2ConnectionCallbacks kCallbacks { OnConnected, OnReceived, OnClosed, OnPing };

// Connections offered to a socket belong to host 0.
void Accepts(GT2Socket, GT2Connection c, u32, u16, s32, const u8 *, s32)
{
    // Tagged before gt2Accept, so that any callback from then on already finds host 0.
    gt2SetConnectionData(c, reinterpret_cast<void *>(uintptr_t { 0 }));
    if (gt2Accept(c, &kCallbacks) == 1) {
        gSeen[0].connection = c;
        gSeen[0].connected = true;
    }
}
void Foreign(GT2Socket, u32, u16, const u8 *data, s32 length)
{
    // The callback is set on host 0's socket alone, so the index can be fixed.
    gSeen[0].foreign.emplace_back(data, data + length);
}

// The condition is tested before the limit and before any step, so one that already holds returns
// true without a gt2Think. The limit uses the real steady clock, so it still runs out while a test
// holds the transport's clock still.
bool StepUntil(const std::vector<GT2Socket> &sockets, const std::function<bool()> &done, int limitMs = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        for (GT2Socket s : sockets) {
            gt2Think(s);
        }
        // A short rest lets datagrams and the other process make progress without a busy loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The i / 251 term keeps the bytes from repeating every 256: byte 0 is 0, but byte 256 is 1792 + 1
// = 1793, which is stored as 1. A missing stretch of 256 bytes therefore shows.
std::vector<u8> Pattern(size_t n)
{
    std::vector<u8> v(n);
    for (size_t i = 0; i < n; i++) {
        v[i] = static_cast<u8>(i * 7 + i / 251);
    }
    return v;
}

// Host 1 connects from its own socket to host 0's.
int Connect(GT2Socket *listening, GT2Socket *connecting, s32 sendSize = 0)
{
    // A sendSize of 0 selects the default send buffer, which the tests below see as 65535 bytes.
    CHECK(gt2CreateSocket(listening, (":" + std::to_string(kPortA)).c_str(), 0, sendSize, nullptr) == GT2_SUCCESS);
    gt2Listen(*listening, Accepts);
    CHECK(gt2CreateSocket(connecting, (":" + std::to_string(kPortB)).c_str(), 0, sendSize, nullptr) == GT2_SUCCESS);
    GT2Connection c = nullptr;
    CHECK(gt2Connect(*connecting, &c, Address(kPortA).c_str(), nullptr, 0, 5000, &kCallbacks) == GT2_SUCCESS);
    // gt2Connect returns before the connection stands. The host number can therefore still be set
    // ahead of the first gt2Think, from which OnConnected is expected.
    gt2SetConnectionData(c, reinterpret_cast<void *>(uintptr_t { 1 }));
    gSeen[1].connection = c;
    // Both sockets live in this process, so both have to be stepped for the handshake to finish.
    CHECK(StepUntil({ *listening, *connecting }, [] { return gSeen[0].connected && gSeen[1].connected; }));
    return 0;
}

constexpr size_t kTransfer = 65536;
// The transfer splits into 44 full chunks, 64460 bytes, and a last one of 1076.
constexpr s32 kChunk = 1465;

TEST(Gt2Data, ReliableTransferBetweenTwoProcessesArrivesWholeAndInOrder)
{
    // Host 0 takes the transfer and answers; host 1 sends it paced by its
    // free space, then pings, sends datagrams and closes.
    auto receiver = [] {
        CHECK(StartStack() == 0);
        GT2Socket s = nullptr;
        CHECK(gt2CreateSocket(&s, (":" + std::to_string(kPortA)).c_str(), 0, 0, nullptr) == GT2_SUCCESS);
        gt2Listen(s, Accepts);
        CHECK(StepUntil({ s }, [] { return gSeen[0].reliable.size() >= kTransfer; }, 20000));
        CHECK(gSeen[0].reliable == Pattern(kTransfer));
        // Division rounded up: (65536 + 1464) / 1465 = 45, the number of messages sent. Each has
        // to arrive as one callback, neither joined nor split.
        CHECK(gSeen[0].reliableSizes.size() == (kTransfer + kChunk - 1) / kChunk);
        const u8 done[] = { 'o', 'k' };
        // The sender holds back its ping and its datagrams until these two bytes arrive.
        CHECK(gt2Send(gSeen[0].connection, done, 2, 1) == GT2_SUCCESS);
        // Waiting for the close also keeps this host stepping, which is what answers the ping and
        // takes in the datagrams.
        CHECK(StepUntil({ s }, [] { return !gSeen[0].closes.empty(); }, 20000));
        CHECK(gSeen[0].closes == std::vector<GT2CloseReason> { GT2_REMOTE_CLOSE });
        // Unreliable datagrams on loopback arrive; each one whole.
        CHECK(!gSeen[0].unreliable.empty());
        for (const auto &d : gSeen[0].unreliable) {
            CHECK(d == Pattern(GT2_DATA_LIMIT));
        }
        gt2CloseSocket(s);
        return 0;
    };
    auto sender = [] {
        CHECK(StartStack() == 0);
        GT2Socket s = nullptr;
        CHECK(gt2CreateSocket(&s, (":" + std::to_string(kPortB)).c_str(), 0, 8192, nullptr) == GT2_SUCCESS);
        GT2Connection c = nullptr;
        // The receiver may not be listening yet: the connect is repeated.
        CHECK(gt2Connect(s, &c, Address(kPortA).c_str(), nullptr, 0, 10000, &kCallbacks) == GT2_SUCCESS);
        gt2SetConnectionData(c, reinterpret_cast<void *>(uintptr_t { 1 }));
        CHECK(StepUntil({ s }, [] { return gSeen[1].connected; }));
        CHECK(gt2GetConnectionState(c) == GT2_CONNECTED);
        CHECK(gt2GetOutgoingBufferFreeSpace(c) == 8192);
        const std::vector<u8> data = Pattern(kTransfer);
        size_t sent = 0;
        // The least free space seen after a send. Five full chunks take 5 * 1470 = 7350 of the
        // 8192 bytes and leave 842, too little for a sixth, so the check below expects a value
        // under 1470.
        s32 lowest = 8192;
        bool wrong = false;
        CHECK(StepUntil({ s }, [&] {
            while (sent < kTransfer && !wrong) {
                const s32 n = static_cast<s32>(std::min<size_t>(kChunk, kTransfer - sent));
                // A reliable message occupies 5 bytes more than its data, so a chunk of 1465 needs
                // 1470.
                if (gt2GetOutgoingBufferFreeSpace(c) < n + 5) {
                    // The send is tried although it cannot fit, to prove that it is refused.
                    // Leaving the loop then lets StepUntil step the socket, so that
                    // acknowledgements can free space.
                    wrong = gt2Send(c, data.data() + sent, n, 1) != GT2_OUT_OF_MEMORY;
                    break;
                }
                wrong = gt2Send(c, data.data() + sent, n, 1) != GT2_SUCCESS;
                sent += static_cast<size_t>(n);
                lowest = std::min(lowest, gt2GetOutgoingBufferFreeSpace(c));
            }
            // Sending the last chunk is not enough: the free space is back at 8192 only when
            // everything has been acknowledged. A wrong result ends the wait early and fails the
            // check after it.
            return wrong || (sent == kTransfer && gt2GetOutgoingBufferFreeSpace(c) == 8192);
        }, 20000));
        CHECK(!wrong);
        // The buffer bounded what was in flight.
        CHECK(lowest < kChunk + 5);
        CHECK(StepUntil({ s }, [] { return gSeen[1].reliable.size() == 2; }, 20000));
        gt2Ping(c);
        CHECK(StepUntil({ s }, [] { return !gSeen[1].pings.empty(); }));
        CHECK(gSeen[1].pings[0] >= 0 && gSeen[1].pings[0] < 5000);
        const std::vector<u8> datagram = Pattern(GT2_DATA_LIMIT);
        // The vector holds only GT2_DATA_LIMIT bytes, so the call has to refuse by length before
        // it touches the data.
        CHECK(gt2Send(c, datagram.data(), GT2_DATA_LIMIT + 1, 0) == GT2_ADDRESS_ERROR);
        for (int i = 0; i < 3; i++) {
            CHECK(gt2Send(c, datagram.data(), GT2_DATA_LIMIT, 0) == GT2_SUCCESS);
        }
        // A reliable message behind the datagrams tells when they had time.
        const u8 last = 1;
        CHECK(gt2Send(c, &last, 1, 1) == GT2_SUCCESS);
        CHECK(StepUntil({ s }, [&] { return gt2GetOutgoingBufferFreeSpace(c) == 8192; }));
        gt2CloseConnection(c);
        CHECK(StepUntil({ s }, [] { return !gSeen[1].closes.empty(); }));
        CHECK(gSeen[1].closes == std::vector<GT2CloseReason> { GT2_LOCAL_CLOSE });
        // The handle is used after its close on purpose: a send must answer with an error and not
        // go out.
        CHECK(gt2Send(c, &last, 1, 1) == GT2_NETWORK_ERROR);
        for (int i = 0; i < 20; i++) { // the close datagram's way out
            gt2Think(s);
        }
        gt2CloseSocket(s);
        return 0;
    };
    const std::vector<test::ChildResult> r = test::ForkRunSideBySide({ receiver, sender }, 60);
    for (const test::ChildResult &c : r) {
        EXPECT_TRUE(c.exited && c.exitCode == 0) << c.output;
    }
}

TEST(Gt2Data, HostileDatagramsLeaveTheConnectionWorking)
{
    test::ChildResult r = test::ForkRun([] {
        CHECK(StartStack() == 0);
        GT2Socket a = nullptr;
        GT2Socket b = nullptr;
        CHECK(Connect(&a, &b) == 0);
        // Reports the foreign datagram sent last, which then serves as the sign that host 0 has
        // worked through the hostile ones.
        gt2SetUnrecognizedMessageCallback(a, Foreign);
        const u32 ip = htonl(0x7F000001);
        struct Case {
            std::vector<u8> bytes;
        };
        // Filled with 0xFE so that it opens with the same two bytes as the others; setting the
        // third to 5 makes it a reliable message that is too long.
        std::vector<u8> oversize(1473, 0xFE);
        oversize[2] = 5;
        const std::vector<std::vector<u8>> hostile {
            { 0xFE, 0xFE },                         // no kind
            { 0xFE, 0xFE, 5 },                      // reliable without sequence
            { 0xFE, 0xFE, 5, 0 },                   // half a sequence
            { 0xFE, 0xFE, 5, 9, 0, 'x' },           // a sequence from the future
            { 0xFE, 0xFE, 6 },                      // acknowledgement without sequence
            { 0xFE, 0xFE, 6, 0x00, 0x40 },          // acknowledging what was never sent
            { 0xFE, 0xFE, 8, 1 },                   // short ping
            { 0xFE, 0xFE, 9, 1, 2 },                // short answer
            { 0xFE, 0xFE, 7 },                      // empty datagram
            { 0xFE, 0xFE, 200, 1, 2, 3 },           // unknown kind
            { 0xFE, 0xFE, 1, 'a' },                 // connect on a live connection
            oversize,
        };
        for (const auto &d : hostile) {
            // Sent raw from host 1's own socket, so host 0 sees them coming from the address of
            // its live connection and not from a stranger.
            CHECK(gt2SendRaw(b, ip, kPortA, d.data(), static_cast<s32>(d.size())) == GT2_SUCCESS);
        }
        // Does not open with FE FE, so it goes to Foreign instead of being read as a transport
        // message.
        const std::vector<u8> foreign { 0xFD, 0xFC, 0x1E, 0x66, 0x6A, 0xB2, 7 };
        CHECK(gt2SendRaw(b, ip, kPortA, foreign.data(), static_cast<s32>(foreign.size())) == GT2_SUCCESS);
        CHECK(StepUntil({ a, b }, [] { return !gSeen[0].foreign.empty(); }));
        // After all that, data both ways still arrives once and in order.
        const u8 one[] = { 1, 2, 3 };
        const u8 two[] = { 4 };
        CHECK(gt2Send(gSeen[1].connection, one, 3, 1) == GT2_SUCCESS);
        CHECK(gt2Send(gSeen[1].connection, two, 1, 1) == GT2_SUCCESS);
        CHECK(gt2Send(gSeen[0].connection, two, 1, 1) == GT2_SUCCESS);
        CHECK(StepUntil({ a, b }, [] { return gSeen[0].reliable.size() == 4 && gSeen[1].reliable.size() == 1; }));
        // Full buffers on both sides mean that every reliable message was acknowledged, so the
        // false acknowledgements did not upset the accounting.
        CHECK(StepUntil({ a, b }, [] {
            return gt2GetOutgoingBufferFreeSpace(gSeen[0].connection) == 65535
                && gt2GetOutgoingBufferFreeSpace(gSeen[1].connection) == 65535;
        }));
        CHECK((gSeen[0].reliable == std::vector<u8> { 1, 2, 3, 4 }));
        // None of the hostile datagrams may surface in a callback, not even the empty one of kind
        // 7.
        CHECK(gSeen[0].unreliable.empty() && gSeen[0].pings.empty() && gSeen[0].closes.empty());
        CHECK(gSeen[0].foreign.size() == 1 && gSeen[0].foreign[0] == foreign);
        CHECK(gt2GetConnectionState(gSeen[0].connection) == GT2_CONNECTED);
        gt2CloseSocket(a);
        gt2CloseSocket(b);
        return 0;
    });
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
}

TEST(Gt2Data, SendArgumentsAndBufferBounds)
{
    test::ChildResult r = test::ForkRun([] {
        CHECK(StartStack() == 0);
        GT2Socket a = nullptr;
        GT2Socket b = nullptr;
        CHECK(Connect(&a, &b, 4000) == 0);
        GT2Connection c = gSeen[1].connection;
        // One byte longer than the limit, so that the cases that are too long still point at
        // memory that exists.
        const std::vector<u8> data = Pattern(GT2_DATA_LIMIT + 1);
        struct Case {
            const u8 *data;
            s32 length;
            u32 reliable;
            GT2Result result;
        } const cases[] = {
            { data.data(), -1, 1, GT2_ADDRESS_ERROR },
            { nullptr, 4, 1, GT2_ADDRESS_ERROR },
            { data.data(), GT2_DATA_LIMIT + 1, 1, GT2_ADDRESS_ERROR },
            { data.data(), GT2_DATA_LIMIT + 1, 0, GT2_ADDRESS_ERROR },
            { data.data(), 1465, 1, GT2_SUCCESS },  // 1,470 held
            { data.data(), 1465, 1, GT2_SUCCESS },  // 2,940 held
            { data.data(), 1056, 1, GT2_OUT_OF_MEMORY }, // 1,061 > 1,060 free
            { data.data(), 1055, 1, GT2_SUCCESS },  // exactly full
            { data.data(), 0, 1, GT2_OUT_OF_MEMORY },
            { data.data(), 100, 0, GT2_SUCCESS },   // datagrams need no space
        };
        // No gt2Think runs in this loop, so nothing is acknowledged and the cases add up in order:
        // 1470 + 1470 + 1060 = 4000. With the buffer full even an empty reliable message is
        // refused, because it still needs its 5 bytes.
        for (const Case &k : cases) {
            CHECK(gt2Send(c, k.data, k.length, k.reliable) == k.result);
        }
        CHECK(gt2GetOutgoingBufferFreeSpace(c) == 0);
        CHECK(gt2GetOutgoingBufferSize(c) == 4000);
        CHECK(StepUntil({ a, b }, [&] { return gt2GetOutgoingBufferFreeSpace(c) == 4000; }));
        // Only the three accepted messages arrive, so a refused send leaves nothing behind in the
        // buffer.
        CHECK(gSeen[0].reliableSizes == (std::vector<size_t> { 1465, 1465, 1055 }));
        CHECK(gt2Send(nullptr, data.data(), 1, 1) == GT2_NETWORK_ERROR);
        CHECK(gt2GetOutgoingBufferFreeSpace(nullptr) == 0);
        CHECK(gt2GetConnectionState(nullptr) == GT2_CLOSED);
        gt2Ping(nullptr);
        gt2CloseSocket(a);
        gt2CloseSocket(b);
        return 0;
    });
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
}

// The transport's time in milliseconds while FakeClock is installed. It stands still until a test
// adds to it, however long the real steps take.
u64 gFakeMs = 1000000;
u64 FakeClock()
{
    return gFakeMs;
}

TEST(Gt2Data, KeepAliveHoldsAnIdleLinkAndSilenceClosesIt)
{
    test::ChildResult r = test::ForkRun([] {
        CHECK(StartStack() == 0);
        // Installed before the sockets exist, so that no time taken from the real clock is mixed
        // in.
        gt2SetClockForTests(FakeClock);
        GT2Socket a = nullptr;
        GT2Socket b = nullptr;
        CHECK(Connect(&a, &b) == 0);
        // Thirty idle seconds with both stepping: the keep-alives hold it.
        for (int i = 0; i < 60; i++) {
            gFakeMs += 500;
            // A condition that never holds makes StepUntil step both sockets for 20 real
            // milliseconds, time for the keep-alives to cross. Its false is the expected answer.
            CHECK(StepUntil({ a, b }, [] { return false; }, 20) == false);
        }
        CHECK(gSeen[0].closes.empty() && gSeen[1].closes.empty());
        // The last word from host 1 at a known time.
        const u8 word = 9;
        CHECK(gt2Send(gSeen[1].connection, &word, 1, 1) == GT2_SUCCESS);
        // The clock does not move during this wait, so host 0 last heard from its peer at exactly
        // the current gFakeMs.
        CHECK(StepUntil({ a, b }, [] { return gSeen[0].reliable.size() == 1; }));
        // Host 1 falls silent: host 0 gives up after the silence period only.
        gFakeMs += GT2_SILENCE_MS;
        // From here only host 0 is stepped, so host 1 sends nothing more. A silence of exactly
        // GT2_SILENCE_MS is still tolerated, and one millisecond more closes the connection.
        gt2Think(a);
        CHECK(gSeen[0].closes.empty());
        gFakeMs += 1;
        gt2Think(a);
        CHECK(gSeen[0].closes == std::vector<GT2CloseReason> { GT2_COMMUNICATION_ERROR });
        CHECK(gt2GetConnectionState(gSeen[0].connection) == GT2_CLOSED);
        gt2SetClockForTests(nullptr);
        gt2CloseSocket(a);
        gt2CloseSocket(b);
        return 0;
    });
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
}

} // namespace
