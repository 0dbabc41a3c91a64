// The socket interface over the IP stack against tools/online-service on
// 127.0.0.1 (ports 43420-43439). Each case runs in a forked child: the
// library, the stack and the manager are one per process.
#include "soc/soc.h"
#include "soc/socl.h"
#include "soc/wcm.h"

#include "os/os_thread.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "support/fork_run.h"
#include "support/online_service.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// Drives the socket calls in forked children and compares their results with the exact codes
// expected, mostly against a service process that the parent starts first and keeps until the
// child has ended. A child calls Start, opens sockets, and calls SOC_Cleanup before it returns 0.
// Closing and receiving go on behind the calls, so the tests poll with WaitUntil before they look
// at counts, queues or closed records. Some cases reach below the interface, through
// SOCLi_SocketFromId, to read or set a socket's record. A failed CHECK prints its line, flushes
// the output and returns 1 from the enclosing function, which makes it the child's exit code.
#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace {

constexpr u16 kEcho = 43420;
constexpr u16 kUdpEcho = 43421;
// No test starts a service on this port, so a connect to it is refused.
constexpr u16 kNobody = 43422;
constexpr u16 kClosesAtOnce = 43423;
constexpr u16 kSilent = 43424;
constexpr u16 kResets = 43425;

// Static, so that it outlives Start, which hands it to the manager.
alignas(32) u8 gManagerWork[WCM_WORK_SIZE];

void *Allocate(u32 size)
{
    return std::malloc(size);
}

void Release(void *block)
{
    std::free(block);
}

// The manager holds a work area (the link check), then the library starts.
int Start()
{
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    CHECK(WCM_Init(gManagerWork, sizeof gManagerWork) == WCM_RESULT_DONE);
    SocStartConfig config {};
    config.allocate = Allocate;
    config.release = Release;
    config.addressMode = 1;
    CHECK(SOC_Startup(&config) == 0);
    // A second start while the library is up also succeeds, and the single SOC_Cleanup at the end
    // of a test still takes everything down.
    CHECK(SOC_Startup(&config) == 0);
    return 0;
}

// Port and address go in network order: port 43420 is 0xA99C and is stored as the bytes A9 9C, and
// 0x7F000001 is 127.0.0.1.
SocAddress At(u16 port)
{
    SocAddress a {};
    a.length = 8;
    a.family = SOC_AF_INET;
    a.port = htons(port);
    a.address = htonl(0x7F000001);
    return a;
}

// Gives a positive descriptor, or the code of whichever call failed, so a caller's check for s > 0
// covers both the open and the connect.
s32 ConnectedStream(u16 port)
{
    s32 s = SOC_Socket(SOC_AF_INET, SOC_SOCK_STREAM, 0);
    if (s <= 0) {
        return s;
    }
    SocAddress a = At(port);
    s32 r = SOC_Connect(s, &a);
    return r == 0 ? s : r;
}

// Reads exactly n bytes (blocking).
std::string ReadAll(s32 s, size_t n)
{
    std::string out;
    char buffer[4096];
    while (out.size() < n) {
        // The request is cut to what is still missing, so bytes past n stay in the socket. For
        // 5000 bytes the first read asks for 4096; if it gets them, the next asks for 904.
        s32 r = SOC_Read(s, buffer, static_cast<s32>(std::min(sizeof buffer, n - out.size())));
        // An end or an error gives back a shorter string, which then fails the caller's
        // comparison.
        if (r <= 0) {
            break;
        }
        out.append(buffer, static_cast<size_t>(r));
    }
    return out;
}

void ExpectClean(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// Arguments for one service with a TCP and a UDP port. Given no steps, both send back what they
// receive.
std::vector<std::string> Services()
{
    return { "--tcp", std::to_string(kEcho), "--udp", std::to_string(kUdpEcho) };
}

TEST(SocSocket, ChecksRunInTheirOrder)
{
    test::OnlineService service(Services());
    // The child connects right after the fork, so the ports must be open before it.
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        SocAddress echo = At(kEcho);
        SocAddress nobody = At(kNobody);
        char byte = 0;
        struct Case {
            const char *what;
            s32 result;
            s32 expected;
        };
        s32 s = SOC_Socket(SOC_AF_INET, SOC_SOCK_STREAM, 0);
        CHECK(s > 0);
        // An open socket that is not connected gives its own code here, unlike the unknown
        // descriptors in the table below, which give SOC_EINVAL.
        CHECK(SOC_Read(s, &byte, 1) == SOC_ENOTCONN);
        CHECK(SOC_Write(s, &byte, 1) == SOC_ENOTCONN);
        CHECK(SOC_Connect(s, &echo) == 0);
        // Used by two rows below: a refused connect is reported as SOC_ETIMEDOUT, and so is a
        // second try on the same socket.
        s32 refused = SOC_Socket(SOC_AF_INET, SOC_SOCK_STREAM, 0);
        s32 nonblocking = SOC_Socket(SOC_AF_INET, SOC_SOCK_STREAM, 0);
        CHECK(SOC_Fcntl(nonblocking, SOC_F_SETFL, SOC_O_NONBLOCK) == 0);
        CHECK(SOC_Fcntl(nonblocking, SOC_F_GETFL, 0) == SOC_O_NONBLOCK);
        // Both results are kept now and judged in the table, since by then the connection is
        // complete.
        s32 first = SOC_Connect(nonblocking, &echo);
        // The connection may already be made by this second call. Its row therefore turns a 0 into
        // SOC_EINPROGRESS and accepts either.
        s32 second = SOC_Connect(nonblocking, &echo);
        // Repeating the call is how a non-blocking connect is followed: it gives 0 once the
        // connection stands.
        CHECK(test::WaitUntil([&] { return SOC_Connect(nonblocking, &echo) == 0; }, 5000));
        // The elements of a braced list are evaluated from left to right, so the calls run in the
        // order of the rows. That order matters for s: the bind, connect and listen rows need it
        // connected, the next ones need it shut, and its close comes last.
        const Case cases[] = {
            { "no socket: bind", SOC_Bind(12345, &echo), SOC_EINVAL },
            { "no socket: connect", SOC_Connect(12345, &echo), SOC_EINVAL },
            { "no socket: close", SOC_Close(12345), SOC_EINVAL },
            { "no socket: read", SOC_Read(12345, &byte, 1), SOC_EINVAL },
            { "no socket: shutdown", SOC_Shutdown(-3, 0), SOC_EINVAL },
            { "bind after connect", SOC_Bind(s, &echo), SOC_EALREADY },
            { "connected, blocking", SOC_Connect(s, &echo), SOC_EISCONN },
            { "connected, non-blocking", SOC_Connect(nonblocking, &echo), 0 },
            { "non-blocking connect", first, SOC_EINPROGRESS },
            { "non-blocking again", second == 0 ? SOC_EINPROGRESS : second, SOC_EINPROGRESS },
            { "refused", SOC_Connect(refused, &nobody), SOC_ETIMEDOUT },
            { "refused again", SOC_Connect(refused, &nobody), SOC_ETIMEDOUT },
            { "listen on connected", SOC_Listen(s, 1), SOC_EINVAL },
            { "fcntl of 0", SOC_Fcntl(0, SOC_F_GETFL, 0), -1 },
            { "sockname of 0", SOC_GetSockName(0, nullptr), SOC_ENETRESET },
            { "nothing to read", SOC_Recv(s, &byte, 1, SOC_MSG_DONTWAIT), SOC_EWOULDBLOCK },
            { "shutdown", SOC_Shutdown(s, 0), 0 },
            { "shut again", SOC_Shutdown(s, 0), SOC_ENOTCONN },
            { "read when shut", SOC_Read(s, &byte, 1), SOC_ENOTCONN },
            { "connect when shut", SOC_Connect(s, &echo), SOC_EINVAL },
            { "close", SOC_Close(s), 0 },
        };
        for (const Case &c : cases) {
            // The calls have all run by now. The loop stops at the first wrong row and names it,
            // which a CHECK's line number could not do.
            if (c.result != c.expected) {
                std::printf("%s: %d, wanted %d\n", c.what, c.result, c.expected);
                return 1;
            }
        }
        CHECK(SOC_Cleanup() == 0);
        return 0;
    }));
}

TEST(SocSocket, StreamEchoesAndPolls)
{
    test::OnlineService service(Services());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        s32 s = ConnectedStream(kEcho);
        CHECK(s > 0);
        // Quiet and connected: writable only, at once.
        SocPollEntry entry { s, 0x09, 0 };
        // The time is taken to show that a timeout of 0 returns without waiting.
        auto begin = std::chrono::steady_clock::now();
        CHECK(SOC_Poll(&entry, 1, 0) == 1);
        // The entry asks about reading as well, but nothing has been sent yet, so the echo has
        // nothing to return.
        CHECK(entry.reported == SOC_POLLWRNORM);
        CHECK(std::chrono::steady_clock::now() - begin < std::chrono::milliseconds(200));
        // A blocking send of 5,000 bytes goes in several passes and comes back whole.
        std::string data(5000, '\0');
        for (size_t i = 0; i < data.size(); i++) {
            // Neighbouring bytes differ (3, 10, 17 and so on), so lost or swapped bytes fail the
            // comparison.
            data[i] = static_cast<char>(i * 7 + 3);
        }
        CHECK(SOC_Write(s, data.data(), static_cast<s32>(data.size())) == 5000);
        entry = { s, 0x01, 0 };
        // A timeout of -1 waits until the first echoed bytes arrive.
        CHECK(SOC_Poll(&entry, 1, -1) == 1 && (entry.reported & SOC_POLLRDNORM) != 0);
        char peeked[4];
        // The peek may find fewer than four bytes there, so only the first is compared below.
        CHECK(SOC_Recv(s, peeked, 4, SOC_MSG_PEEK) > 0);
        CHECK(std::memcmp(peeked, data.data(), 1) == 0);
        // Getting all 5000 bytes also shows that the peek removed none.
        CHECK(ReadAll(s, data.size()) == data);
        SocAddress name {};
        CHECK(SOC_GetSockName(s, &name) == 0);
        CHECK(name.length == 8 && name.family == SOC_AF_INET && name.port != 0);
        CHECK(name.address == htonl(0x7F000001));
        CHECK(SOC_GetHostId() == htonl(0x7F000001));
        CHECK(SOC_Close(s) == 0);
        // The result depends on how far the close has come: SOC_EINPROGRESS while the record is
        // still closing, SOC_EINVAL once the descriptor names no socket. The second call in the
        // condition allows for a change between the two.
        CHECK(SOC_Close(s) == SOC_EINVAL || SOC_Close(s) == SOC_EINPROGRESS);
        CHECK(SOC_Cleanup() == 0);
        // Freed with the rest: its descriptor now names nothing.
        CHECK(SOC_Startup(nullptr) == -1);
        return 0;
    }));
}

TEST(SocSocket, AFreedDescriptorPollsInvalid)
{
    test::OnlineService service(Services());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        s32 s = ConnectedStream(kEcho);
        CHECK(s > 0);
        CHECK(SOC_Close(s) == 0);
        // The close finishes after SOC_Close has returned. Freeing before the record counts as
        // closing would find nothing and return 0.
        CHECK(test::WaitUntil([] { return SOCLi_CountClosing() == 1; }, 5000));
        CHECK(SOCL_FreeClosedSockets() == 1);
        SocPollEntry entry { s, 0x01, 0 };
        // An invalid entry still counts as reported, so the poll gives 1 and not an error.
        CHECK(SOC_Poll(&entry, 1, 0) == 1);
        CHECK(entry.reported == SOC_POLLNVAL);
        CHECK(SOC_Cleanup() == 0);
        return 0;
    }));
}

TEST(SocSocket, DatagramsReadWholeOrCutAndSizeLimits)
{
    test::OnlineService service(Services());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        s32 d = SOC_Socket(SOC_AF_INET, SOC_SOCK_DGRAM, 0);
        CHECK(d > 0);
        SocAddress echo = At(kUdpEcho);
        CHECK(SOC_Connect(d, &echo) == 0);
        std::vector<u8> big(1473, 0x5A);
        // 1473 bytes is one more than a datagram may carry here; the 1472 sent below goes through.
        CHECK(SOC_SendTo(d, big.data(), 1473, 0, &echo) == SOC_EMSGSIZE);
        u8 back[1500];
        // Full-size datagrams one after another each arrive whole.
        for (int i = 0; i < 3; i++) {
            // The first byte numbers the datagram, so an echo left from an earlier round cannot
            // pass for this one.
            big[0] = static_cast<u8>(i);
            CHECK(SOC_SendTo(d, big.data(), 1472, 0, &echo) == 1472);
            CHECK(SOC_Read(d, back, sizeof back) == 1472);
            CHECK(back[0] == i && back[1471] == 0x5A);
        }
        u8 hundred[100];
        for (int i = 0; i < 100; i++) {
            hundred[i] = static_cast<u8>(i);
        }
        CHECK(SOC_Send(d, hundred, 100, 0) == 100);
        u8 forty[40] = {};
        SocAddress from {};
        // The result is the datagram's full length, 100, although only 40 bytes fit the buffer.
        // The peek leaves it queued for the read below.
        CHECK(SOC_RecvFrom(d, forty, 40, SOC_MSG_PEEK, &from) == 100);
        CHECK(std::memcmp(forty, hundred, 40) == 0);
        CHECK(from.port == htons(kUdpEcho));
        // Cleared so that the next comparison cannot pass on the bytes the peek left here.
        std::memset(forty, 0, sizeof forty);
        CHECK(SOC_Recv(d, forty, 40, 0) == 100);
        CHECK(std::memcmp(forty, hundred, 40) == 0);
        // The 60 bytes that did not fit went with the read, so nothing is left to receive.
        CHECK(SOC_Recv(d, forty, 40, SOC_MSG_DONTWAIT) == SOC_EWOULDBLOCK);
        CHECK(SOC_Cleanup() == 0);
        return 0;
    }));
}

// One bound datagram socket talks to two peers in turn: each datagram names
// its own sender, and sending to one peer loses nothing the other sent.
TEST(SocSocket, DatagramsFromTwoPeersNameTheirSenders)
{
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        constexpr u16 kBound = 43798; // the friends-match tests' range
        s32 d = SOC_Socket(SOC_AF_INET, SOC_SOCK_DGRAM, 0);
        CHECK(d > 0);
        SocAddress local = At(kBound);
        // Address 0 binds the port on any local address.
        local.address = 0;
        CHECK(SOC_Bind(d, &local) == 0);
        int peers[2];
        u16 ports[2];
        for (int i = 0; i < 2; i++) {
            peers[i] = socket(AF_INET, SOCK_DGRAM, 0);
            // The port is left at 0, so the host picks a free one, which getsockname then reports.
            sockaddr_in any {};
            any.sin_family = AF_INET;
            any.sin_addr.s_addr = htonl(0x7F000001);
            CHECK(bind(peers[i], reinterpret_cast<sockaddr *>(&any), sizeof any) == 0);
            socklen_t size = sizeof any;
            getsockname(peers[i], reinterpret_cast<sockaddr *>(&any), &size);
            ports[i] = ntohs(any.sin_port);
        }
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(kBound);
        to.sin_addr.s_addr = htonl(0x7F000001);
        u8 back[16];
        for (int round = 0; round < 3; round++) {
            for (int i = 0; i < 2; i++) {
                // The marks are 0, 1, 10, 11, 20 and 21, and the other peer's are those plus 100.
                // No value repeats, so a stale or misplaced datagram is noticed.
                const u8 mark = static_cast<u8>(10 * round + i);
                CHECK(sendto(peers[i], &mark, 1, 0, reinterpret_cast<sockaddr *>(&to), sizeof to) == 1);
                SocAddress from {};
                CHECK(test::WaitUntil([&] { return SOC_RecvFrom(d, back, sizeof back, SOC_MSG_DONTWAIT, &from) == 1; }));
                CHECK(back[0] == mark && from.port == htons(ports[i]) && from.address == htonl(0x7F000001));
                // The other peer's datagram sent meanwhile survives the answer.
                const u8 other = static_cast<u8>(mark + 100);
                // Sent before the answer, so that it is queued or on its way while the socket
                // turns to the other destination.
                CHECK(sendto(peers[1 - i], &other, 1, 0, reinterpret_cast<sockaddr *>(&to), sizeof to) == 1);
                SocAddress reply = At(ports[i]);
                CHECK(SOC_SendTo(d, &mark, 1, 0, &reply) == 1);
                u8 got = 0;
                // A blocking receive on the plain host socket, which waits for the answer to
                // arrive.
                CHECK(recv(peers[i], &got, 1, 0) == 1 && got == mark);
                CHECK(test::WaitUntil([&] { return SOC_RecvFrom(d, back, sizeof back, SOC_MSG_DONTWAIT, &from) == 1; }));
                // 1 - i is the peer that was not answered, so the sender's port must be that
                // peer's and not the one last sent to.
                CHECK(back[0] == other && from.port == htons(ports[1 - i]));
            }
        }
        close(peers[0]);
        close(peers[1]);
        CHECK(SOC_Cleanup() == 0);
        return 0;
    }));
}

// A datagram port held by another socket, of this program or another, is
// not bound twice: the second bind fails with its own code and leaves the
// socket free to bind another port, and the port's datagrams keep going to
// the socket that holds it.
TEST(SocSocket, ADatagramPortHeldElsewhereIsNotBoundTwice)
{
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        // Held by a socket of this stack, on a port the stack picked.
        s32 holder = SOC_Socket(SOC_AF_INET, SOC_SOCK_DGRAM, 0);
        // Port and address stay 0, so the stack picks the port. The same value is used again below
        // to bind the second socket after its refusal.
        SocAddress any {};
        any.length = 8;
        any.family = SOC_AF_INET;
        CHECK(holder > 0 && SOC_Bind(holder, &any) == 0);
        SocAddress name {};
        CHECK(SOC_GetSockName(holder, &name) == 0 && name.port != 0);
        const u16 ownPort = ntohs(name.port);
        // Held by another program's socket.
        int other = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in bound {};
        bound.sin_family = AF_INET;
        // Port 0 again: the host picks a free port, read back below for the table.
        CHECK(bind(other, reinterpret_cast<sockaddr *>(&bound), sizeof bound) == 0);
        socklen_t size = sizeof bound;
        CHECK(getsockname(other, reinterpret_cast<sockaddr *>(&bound), &size) == 0);
        const u16 otherPort = ntohs(bound.sin_port);
        struct Row {
            const char *what;
            u16 port;
        };
        const Row rows[] = { { "this stack's socket", ownPort }, { "another program's socket", otherPort } };
        for (const Row &row : rows) {
            std::printf("held by %s\n", row.what);
            s32 second = SOC_Socket(SOC_AF_INET, SOC_SOCK_DGRAM, 0);
            SocAddress taken = At(row.port);
            taken.address = 0;
            CHECK(second > 0 && SOC_Bind(second, &taken) == SOC_EADDRINUSE);
            // Unbound again: another port binds.
            CHECK(SOC_Bind(second, &any) == 0);
            // The new port must differ from the held one, or the second bind would have shared it
            // after all.
            CHECK(SOC_GetSockName(second, &name) == 0 && name.port != 0 && ntohs(name.port) != row.port);
            u8 mark = 7;
            SocAddress to = At(row.port);
            // Sent from the refused socket to the held port, so that it shows which socket the
            // port's datagrams reach.
            CHECK(SOC_SendTo(second, &mark, 1, 0, &to) == 1);
            u8 got = 0;
            SocAddress from {};
            // The holder belongs to the stack and is read through it; the other socket is a plain
            // host socket and is read with recv.
            if (row.port == ownPort) {
                CHECK(test::WaitUntil([&] { return SOC_RecvFrom(holder, &got, 1, SOC_MSG_DONTWAIT, &from) == 1; }));
            } else {
                CHECK(test::WaitUntil([&] { return recv(other, &got, 1, MSG_DONTWAIT) == 1; }));
            }
            CHECK(got == mark);
            // The refused socket must not have received the datagram as well.
            CHECK(SOC_Recv(second, &got, 1, SOC_MSG_DONTWAIT) == SOC_EWOULDBLOCK);
            CHECK(SOC_Close(second) == 0);
        }
        close(other);
        CHECK(SOC_Cleanup() == 0);
        return 0;
    }));
}

TEST(SocSocket, AFullDatagramQueueDropsAndCounts)
{
    test::OnlineService service(Services());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        s32 d = SOC_Socket(SOC_AF_INET, SOC_SOCK_DGRAM, 0);
        SocAddress echo = At(kUdpEcho);
        CHECK(SOC_Connect(d, &echo) == 0);
        u8 payload[100];
        for (u8 i = 0; i < 20; i++) {
            // The payload is filled with the datagram's number, which lets the reads below check
            // the order.
            std::memset(payload, i, sizeof payload);
            CHECK(SOC_Send(d, payload, 100, 0) == 100);
            SocPollEntry entry { d, 0x01, 0 };
            // From the second round on this can return at once, because the earlier datagrams are
            // still queued. That is why the byte count is awaited after the loop.
            CHECK(SOC_Poll(&entry, 1, -1) == 1);
        }
        // Queued 2,000 bytes: wait until all twenty are there.
        SoclSocket *s = SOCLi_SocketFromId(d);
        CHECK(test::WaitUntil([s] { return SOCLi_QueuedBytes(s) == 2000; }, 5000));
        // Read once the queue has settled at 20 * 100 = 2000 bytes, so that the next datagram is
        // the one that adds to the count.
        u32 dropped = SOC_GetDroppedForSpace();
        // 0xEE is none of the numbers 0 to 19, so this datagram would be noticed if it had been
        // queued.
        std::memset(payload, 0xEE, sizeof payload);
        CHECK(SOC_Send(d, payload, 100, 0) == 100);
        CHECK(test::WaitUntil([dropped] { return SOC_GetDroppedForSpace() == dropped + 1; }, 5000));
        for (u8 i = 0; i < 20; i++) {
            // Draining gives the twenty oldest in order: the drop took the newcomer and pushed
            // nothing out.
            CHECK(SOC_Recv(d, payload, 100, SOC_MSG_DONTWAIT) == 100);
            CHECK(payload[0] == i && payload[99] == i);
        }
        CHECK(SOC_Recv(d, payload, 100, SOC_MSG_DONTWAIT) == SOC_EWOULDBLOCK);
        // A flood: nothing read past the limit, every datagram counted.
        for (int i = 0; i < 200; i++) {
            SOC_Send(d, payload, 100, 0);
        }
        // Waits for 1900 bytes, one datagram short of the 2000 that fitted before, and then checks
        // the upper limit.
        CHECK(test::WaitUntil([s] { return SOCLi_QueuedBytes(s) >= 1900; }, 5000));
        CHECK(SOCLi_QueuedBytes(s) <= SOCL_DATAGRAM_LIMIT);
        CHECK(SOC_Cleanup() == 0);
        return 0;
    }));
}

TEST(SocSocket, WindowUpdateAtHalfTheWindow)
{
    test::OnlineService service(Services());
    ASSERT_TRUE(service.Ready());
    // The sizes lie on either side of the threshold: reading 2143 bytes sends no window update,
    // reading 2144 sends one. Each size gets a child of its own, so the count starts afresh.
    for (u32 n : { 2143u, 2144u }) {
        ExpectClean(test::ForkRun([n] {
            if (int failed = Start()) {
                return failed;
            }
            s32 s = ConnectedStream(kEcho);
            CHECK(s > 0);
            std::string data(n, 'w');
            CHECK(SOC_Write(s, data.data(), static_cast<s32>(n)) == static_cast<s32>(n));
            CHECK(ReadAll(s, n) == data);
            SoclSocket *record = SOCLi_SocketFromId(s);
            u32 expected = n >= 2144 ? 1 : 0;
            // The result is not used, because the comparison below decides and prints the real
            // count.
            test::WaitUntil([&] { return record->windowUpdates == expected; }, 1000);
            // With 2143 bytes the expected 0 holds at once and the wait above ends immediately.
            // The pause gives an unwanted update time to show, and likewise a second one with
            // 2144.
            OS_Sleep(50);
            if (record->windowUpdates != expected) {
                std::printf("%u bytes: %u updates\n", n, record->windowUpdates.load());
                return 1;
            }
            CHECK(SOC_Cleanup() == 0);
            return 0;
        }));
    }
}

TEST(SocSocket, ANonBlockingSendIntoAFullRingLeavesItUnchanged)
{
    test::OnlineService service(Services());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        s32 s = ConnectedStream(kEcho);
        CHECK(s > 0);
        SoclSocket *record = SOCLi_SocketFromId(s);
        // Fill the ring as a stalled send command would leave it.
        record->writePosition.store(100);
        // A read position one ahead of the write position means full. Equal positions mean empty,
        // so one byte of the ring stays unused.
        record->readPosition.store(101);
        char data[10] = {};
        CHECK(SOC_Send(s, data, 10, SOC_MSG_DONTWAIT) == SOC_EWOULDBLOCK);
        // A refused send must move neither position, or later sends would start from the wrong
        // place.
        CHECK(record->writePosition.load() == 100 && record->readPosition.load() == 101);
        SocPollEntry entry { s, 0x08, 0 };
        // A full ring is not writable, so the poll reports no entry.
        CHECK(SOC_Poll(&entry, 1, 0) == 0);
        // Equal positions make the ring empty again, at 100 and not at its start, and the same
        // send now goes through.
        record->readPosition.store(100);
        CHECK(SOC_Send(s, data, 10, SOC_MSG_DONTWAIT) == 10);
        CHECK(ReadAll(s, 10) == std::string(10, '\0'));
        CHECK(SOC_Cleanup() == 0);
        return 0;
    }));
}

TEST(SocSocket, ReadsOfPeersThatCloseOrReset)
{
    // The steps script the connection: this service closes it at once, the next one sends five
    // bytes and then resets it.
    test::OnlineService service({ "--tcp", std::to_string(kClosesAtOnce), "--step", "close" });
    test::OnlineService resets({ "--tcp", std::to_string(kResets), "--step", "send:hello", "--step", "reset" });
    ASSERT_TRUE(service.Ready());
    ASSERT_TRUE(resets.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        s32 s = ConnectedStream(kClosesAtOnce);
        CHECK(s > 0);
        char buffer[64];
        // 0 is the orderly end of the stream, not an error.
        CHECK(SOC_Read(s, buffer, sizeof buffer) == 0);
        SocPollEntry entry { s, 0x01, 0 };
        CHECK(SOC_Poll(&entry, 1, 0) == 1 && (entry.reported & SOC_POLLHUP) != 0);
        s32 r = ConnectedStream(kResets);
        CHECK(r > 0);
        std::string got;
        for (;;) {
            s32 n = SOC_Read(r, buffer, sizeof buffer);
            if (n <= 0) {
                // How a reset appears depends on when the read meets it, so an end, a lost
                // connection and a reset are all accepted.
                CHECK(n == 0 || n == SOC_ENOTCONN || n == SOC_ECONNRESET);
                break;
            }
            got.append(buffer, static_cast<size_t>(n));
        }
        // The reset may overtake the five bytes, so they arrive whole or not at all.
        CHECK(got == "hello" || got.empty());
        CHECK(SOC_Cleanup() == 0);
        return 0;
    }));
}

// A sync command posted behind the close is answered -11 when the record is
// freed; the close also ends a read waiting on a silent peer.
s32 Five(SoclCommandPacket *)
{
    // Differs from the cancel code, so a result of 5 would show that the command had run.
    return 5;
}

TEST(SocSocket, CloseCancelsCommandsQueuedBehindIt)
{
    // The service waits for far more bytes than the test sends, so it stays silent and keeps the
    // connection open.
    test::OnlineService service({ "--tcp", std::to_string(kSilent), "--step", "recv:100000000" });
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        s32 s = ConnectedStream(kSilent);
        CHECK(s > 0);
        SoclSocket *record = SOCLi_SocketFromId(s);
        // A blocking read holds the receive pipe until the connection ends.
        std::atomic<s32> readResult { 1 };
        std::thread reader([&] {
            char byte;
            readResult = SOC_Read(s, &byte, 1);
        });
        // Gives the reader time to be waiting inside its read before the close comes.
        OS_Sleep(100);
        CHECK(SOC_Close(s) == 0);
        std::atomic<s32> late { 1 };
        std::thread poster([&] {
            // Sync mode makes the poster wait for the command's answer, so it needs a thread of
            // its own.
            SoclCommandPacket *packet = SOCLi_AllocCommandPacket(Five, record, SOCL_MODE_SYNC);
            late = SOCLi_ExecuteCommand(record->receivePipe, packet);
        });
        // Lets the poster queue its command behind the close before the cleanup starts.
        OS_Sleep(100);
        // The close ends the waiting read (the peer stays silent), then runs.
        reader.join();
        CHECK(readResult.load() == SOC_ENOTCONN);
        // Must come before poster.join(): freeing the record is what answers the queued command,
        // and joining first would wait for an answer that has not been given.
        CHECK(SOC_Cleanup() == 0);
        poster.join();
        CHECK(late.load() == SOC_ECANCELED);
        return 0;
    }));
}

TEST(SocSocket, CleanupFreesEveryOpenSocket)
{
    test::OnlineService service(Services());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        // Covers a connected stream, an unconnected datagram socket and an unconnected stream,
        // none of them closed before the cleanup.
        s32 a = ConnectedStream(kEcho);
        s32 b = SOC_Socket(SOC_AF_INET, SOC_SOCK_DGRAM, 0);
        s32 c = SOC_Socket(SOC_AF_INET, SOC_SOCK_STREAM, 0);
        CHECK(a > 0 && b > 0 && c > 0 && a != b && b != c);
        CHECK(SOCLi_CountLive() == 3);
        // The library keeps a hook in the manager while it is up, and the cleanup has to take it
        // out again.
        CHECK(WCM_GetDataFrameHook() != nullptr);
        CHECK(SOC_Cleanup() == 0);
        CHECK(WCM_GetDataFrameHook() == nullptr);
        CHECK(SOCLi_CountLive() == 0 && SOCLi_CountClosing() == 0);
        // With the library down, opening a socket gives an error code and no descriptor.
        CHECK(SOC_Socket(SOC_AF_INET, SOC_SOCK_STREAM, 0) == SOC_ENOMEM);
        return 0;
    }));
}

TEST(SocSocket, ClosedRecordsAreFreedBeforeNewOnes)
{
    test::OnlineService service(Services());
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        for (int i = 0; i < 40; i++) {
            s32 s = ConnectedStream(kEcho);
            CHECK(s > 0);
            CHECK(SOC_Write(s, "x", 1) == 1);
            CHECK(ReadAll(s, 1) == "x");
            CHECK(SOC_Close(s) == 0);
            // Waiting for exactly 1 in each round shows that opening the next socket freed the
            // record before it. Otherwise the count would pass 1 in the second round.
            CHECK(test::WaitUntil([] { return SOCLi_CountClosing() == 1; }, 5000));
        }
        OS_Sleep(20);
        s32 s = SOC_Socket(SOC_AF_INET, SOC_SOCK_DGRAM, 0);
        CHECK(s > 0);
        // Opening a datagram socket frees the last closed stream too.
        CHECK(SOCLi_CountClosing() == 0);
        CHECK(SOC_Cleanup() == 0);
        return 0;
    }));
}

TEST(SocSocket, AddressTextAndNames)
{
    // The library is not started here: the text and name calls below work without it.
    ExpectClean(test::ForkRun([] {
        u8 address[4] = { 10, 0, 200, 7 };
        char buffer[16];
        struct Case {
            s32 family;
            u32 size;
            const char *expected;
        };
        const Case cases[] = { { 2, 16, "10.0.200.7" }, { 2, 15, nullptr }, { 23, 16, nullptr } };
        for (const Case &c : cases) {
            const char *r = SOC_InetNtoP(c.family, address, buffer, c.size);
            CHECK((r == nullptr) == (c.expected == nullptr));
            CHECK(r == nullptr || std::strcmp(r, c.expected) == 0);
        }
        u32 out = 0;
        CHECK(SOC_InetPtoN(23, "1.2.3.4", &out) == -5);
        CHECK(SOC_InetPtoN(2, "1.2.3.4", &out) == 0 && out == htonl(0x01020304));
        CHECK(SOC_InetPtoN(2, "0.0.0.0", &out) == 1);
        CHECK(SOC_InetPtoN(2, "host.example", &out) == 1);
        CHECK(SOC_InetAtoN("192.168.0.1", &out) == 1 && out == htonl(0xC0A80001));
        CHECK(SOC_InetAtoN("300.1.1.1", &out) == 0);
        const struct {
            s32 code;
            const char *name;
        } names[] = { { -6, "EWOULDBLOCK" }, { -49, "ENOMEM" }, { -35, "EMSGSIZE" }, { 0, "" }, { -1, "" } };
        // Codes without a name, here 0 and -1, give an empty string and not null.
        for (const auto &n : names) {
            CHECK(std::strcmp(SOC_GetErrorName(n.code), n.name) == 0);
        }
        u32 value = htonl(0x7F000001);
        SocHostEntry *e = SOC_GetHostByAddr(&value, 4, 2);
        // The address's own text serves as the name, and a null ends the list after its one
        // address.
        CHECK(e != nullptr && std::strcmp(e->name, "127.0.0.1") == 0 && e->addresses[1] == nullptr);
        // Each thread keeps its own text.
        char *mine = SOC_InetNtoA(htonl(0x01020304));
        std::string theirs;
        std::thread([&] {
            char *other = SOC_InetNtoA(htonl(0x05060708));
            // Copied to a string here because the thread's own text may not outlive the thread.
            // The pointers are compared inside it for the same reason.
            theirs = other;
            if (other == mine) {
                theirs = "shared";
            }
        }).join();
        CHECK(theirs == "5.6.7.8");
        // Checked after the other thread has made its text, to show that this one was not
        // overwritten.
        CHECK(std::strcmp(mine, "1.2.3.4") == 0);
        return 0;
    }));
}

TEST(SocSocket, GetHostByNameTakesDottedText)
{
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        SocHostEntry *e = SOC_GetHostByName("127.0.0.9");
        CHECK(e != nullptr && e->addressLength == 4);
        u32 got;
        // The entry holds the address as four bytes; copying them into a u32 asks nothing of their
        // alignment.
        std::memcpy(&got, e->addresses[0], 4);
        // The bytes are in network order, so the expected value goes through htonl.
        CHECK(got == htonl(0x7F000009));
        CHECK(SOC_Cleanup() == 0);
        return 0;
    }));
}

} // namespace
