// Accepting peers: the stack's listen and accept over host sockets, and
// SOC_Accept with clients of tools/online-service connecting to it on
// 127.0.0.1 (ports 43620-43629); the shared socket and the small queries of
// the command layer. Each case runs in a forked child: the library, the
// stack and the manager are one per process.
#include "soc/cps.h"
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
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Leaves the enclosing function with 1, so it fits only functions and lambdas that return int. In
// a forked child that 1 becomes the exit code the parent tests, and the flushed line is the
// explanation it prints.
#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace {

constexpr u16 kStackPort = 43620;
constexpr u16 kAcceptPort = 43621;
constexpr u16 kEcho = 43622;
// One port for each row of PeersThatEndAtOnce, taken by the same index, so a new row there needs a
// port here.
constexpr u16 kHostilePorts[] = { 43623, 43624, 43625 };
constexpr u16 kUnused = 43626;
constexpr u16 kHeld = 43627;
constexpr u32 kLoopback = 0x7F000001;

// Static, because the manager goes on using it after Start has returned.
alignas(32) u8 gManagerWork[WCM_WORK_SIZE];

void *Allocate(u32 size)
{
    return std::malloc(size);
}

void Release(void *block)
{
    std::free(block);
}

// Brings up the manager and the library in a child. The result is 0, or the 1 of a failed CHECK,
// which callers return as their own exit code.
int Start()
{
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    // The manager is initialised once per process, while the library may be started again after a
    // cleanup, as MadeAtStartAndFreedLastAtCleanup does in its second round.
    static bool managed = false;
    if (!managed) {
        CHECK(WCM_Init(gManagerWork, sizeof gManagerWork) == WCM_RESULT_DONE);
        managed = true;
    }
    SocStartConfig config {};
    config.allocate = Allocate;
    config.release = Release;
    config.addressMode = 1;
    CHECK(SOC_Startup(&config) == 0);
    return 0;
}

// Builds a loopback address with port and address in network byte order: port 43622 is 0xAA66 and
// is stored as the bytes AA 66 on any host.
SocAddress At(u16 port)
{
    SocAddress a {};
    a.length = 8;
    a.family = SOC_AF_INET;
    a.port = htons(port);
    a.address = htonl(kLoopback);
    return a;
}

// A blocking stream socket bound to port, ready to accept.
s32 Listening(u16 port)
{
    s32 s = SOC_Socket(SOC_AF_INET, SOC_SOCK_STREAM, 0);
    SocAddress a = At(port);
    // Descriptor 0 is no socket in this library, so it counts as a failure along with the negative
    // codes.
    if (s <= 0 || SOC_Bind(s, &a) != 0 || SOC_Listen(s, 1) != 0) {
        return -1;
    }
    return s;
}

// Reads until a line feed or the end of the stream.
std::string ReadLine(s32 s)
{
    std::string out;
    char c;
    // One byte per read, so nothing after the line feed is taken from the stream. The line feed
    // itself is dropped, and an error ends the line just as the end of the stream does.
    while (SOC_Read(s, &c, 1) == 1 && c != '\n') {
        out += c;
    }
    return out;
}

// Gathers up to n bytes. It comes back short when the stream ends or fails, so a caller's
// comparison shows the loss.
std::string ReadAll(s32 s, size_t n)
{
    std::string out;
    char buffer[512];
    while (out.size() < n) {
        // A stream read may give less than was asked, hence the loop. The size is capped by what
        // is still wanted: 3000 bytes take at least six reads, five of 512 and one of 440.
        s32 r = SOC_Read(s, buffer, static_cast<s32>(std::min(sizeof buffer, n - out.size())));
        if (r <= 0) {
            break;
        }
        out.append(buffer, static_cast<size_t>(r));
    }
    return out;
}

// Tells a child that died of a signal from one that ended with a failed CHECK; only the second has
// a meaningful exit code.
void ExpectClean(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// A plain client of the test's own, for the stack's cases.
int Dial(u16 port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(kLoopback);
    // A refused connection gives -1, which the stack's test also uses as proof that nobody listens
    // on the port any more.
    if (connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The port the host picked for a socket that never bound one, to compare with what the accepting
// side reports.
u16 OwnPort(int fd)
{
    sockaddr_in own {};
    socklen_t size = sizeof own;
    getsockname(fd, reinterpret_cast<sockaddr *>(&own), &size);
    return ntohs(own.sin_port);
}

// Works below the library, on a socket record built by hand. The accept call answers 2 when
// nothing can listen, 1 when no peer came within the given milliseconds and 0 once connected.
TEST(CpsAccept, TakesOnePeerAndClosesTheListener)
{
    ExpectClean(test::ForkRun([] {
        std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
        CpsStackConfig config {};
        config.seed = 1;
        CPS_Start(&config);
        // Without a socket, or without a host socket, nothing can listen.
        CHECK(CPS_SocAcceptWithin(0) == 2);
        std::vector<u8> buffer(256);
        // The record only points at the buffer, so both must outlive the attachment. Capacity has
        // to match the vector's size.
        CpsSocket record {};
        record.receiveBuffer = buffer.data();
        record.receiveCapacity = static_cast<u32>(buffer.size());
        CPS_SocAttach(&record);
        CPS_SocReset();
        CHECK(CPS_SocAcceptWithin(0) == 2);
        CPS_SocBindHost(kStackPort, 0, 0);
        int listener = record.hostDescriptor;
        CHECK(listener >= 0);
        // Listening, nobody there yet.
        CHECK(CPS_SocAcceptWithin(0) == 1);
        CHECK(CPS_SocPending() == -1);
        int client = Dial(kStackPort);
        CHECK(client >= 0);
        // The client is already connected: the host completes the handshake from the listen queue,
        // so this call only has to pick the peer up.
        CHECK(CPS_SocAcceptWithin(5000) == 0);
        // The receive thread works on the same record, so the state is read atomically.
        CHECK(std::atomic_ref<u8>(record.state).load() == CPS_STATE_CONNECTED);
        CHECK(record.hostDescriptor >= 0 && record.localPort == kStackPort);
        u16 port = 0;
        // The address comes back in network order but the port in host order.
        CHECK(CPS_SocGetPeer(&port) == htonl(kLoopback) && port == OwnPort(client));
        // The receive thread watches the accepted connection.
        CHECK(send(client, "hello", 5, 0) == 5);
        CHECK(test::WaitUntil([&] { return CPS_SocPending() == 5; }, 5000));
        CHECK(std::memcmp(buffer.data(), "hello", 5) == 0);
        // Received bytes stay at the start of the buffer until they are discarded.
        CPS_SocDiscard(5);
        CHECK(CPS_SocSend("back", 4) == 4);
        char back[4];
        CHECK(recv(client, back, 4, MSG_WAITALL) == 4 && std::memcmp(back, "back", 4) == 0);
        // One peer per accept: the port listens no more, and a connected
        // socket accepts nothing new.
        CHECK(Dial(kStackPort) == -1);
        int fd = record.hostDescriptor;
        CHECK(CPS_SocAcceptWithin(0) == 0 && record.hostDescriptor == fd);
        // The peer's end is seen as the stream's end.
        close(client);
        CHECK(test::WaitUntil([&] { return CPS_SocPending() == -1; }, 5000));
        CPS_SocClose();
        CPS_SocUnbindHost();
        // After close and unbind the receive thread has no descriptor left to watch. The detach
        // then has to come before the record and its buffer go out of scope.
        CHECK(CPSi_PollTableCount() == 0);
        CPS_SocDetach();
        CPS_Stop();
        return 0;
    }));
}

TEST(SocAccept, PeersInTurnOnOnePort)
{
    // Two connections one after the other; each sends its own port first.
    test::OnlineService service({ "--connect", std::to_string(kAcceptPort), "--connect",
        std::to_string(kAcceptPort), "--step", "sendport", "--step", "echo" });
    // The service is up before the child listens on the port; its two clients get through once the
    // child accepts.
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        s32 listening = Listening(kAcceptPort);
        CHECK(listening > 0);
        for (int turn = 0; turn < 2; turn++) {
            SocAddress peer {};
            // Each accept gives a new descriptor for the peer, and the listening one stays usable
            // for the next turn.
            s32 s = SOC_Accept(listening, &peer);
            CHECK(s > 0 && s != listening);
            CHECK(peer.address == htonl(kLoopback));
            // The service sends its own port as text, so the port reported by the accept is
            // checked against the peer's view of it.
            CHECK(ReadLine(s) == std::to_string(ntohs(peer.port)));
            SocAddress name {};
            // The accepted socket carries the listening port as its local name.
            CHECK(SOC_GetSockName(s, &name) == 0 && name.port == htons(kAcceptPort));
            u16 port = 0;
            u32 address = 0;
            CHECK(SOCL_GetPeerName(s, &port, &address) == 0);
            CHECK(port == ntohs(peer.port) && address == kLoopback);
            SocPollEntry entry { s, 0x09, 0 };
            // The port line has been read and nothing else was sent, so the socket is writable and
            // nothing more.
            CHECK(SOC_Poll(&entry, 1, 0) == 1 && entry.reported == SOC_POLLWRNORM);
            std::string data(3000, '\0');
            for (size_t i = 0; i < data.size(); i++) {
                // The factor 13 is odd, so the pattern repeats only after 256 bytes. Adding the
                // turn makes the second payload differ from the first in every byte, and an echo
                // left from the earlier peer would not match.
                data[i] = static_cast<char>(i * 13 + turn);
            }
            CHECK(SOC_Write(s, data.data(), static_cast<s32>(data.size())) == 3000);
            CHECK(ReadAll(s, data.size()) == data);
            // Closing first leaves this side's end waiting on the port; the
            // next accept binds it all the same.
            CHECK(SOC_Close(s) == 0);
            CHECK(SOC_Listen(listening, 1) == 0);
        }
        // The listening socket is still open here; cleanup has to deal with it.
        CHECK(SOC_Cleanup() == 0);
        return 0;
    }));
}

TEST(SocAccept, RefusalsLeaveNoSocketBehind)
{
    test::OnlineService service({ "--tcp", std::to_string(kEcho) });
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        if (int failed = Start()) {
            return failed;
        }
        s32 datagram = SOC_Socket(SOC_AF_INET, SOC_SOCK_DGRAM, 0);
        s32 nonBlocking = SOC_Socket(SOC_AF_INET, SOC_SOCK_STREAM, 0);
        SocAddress unused = At(kUnused);
        // Bound on purpose, so that the refusal below comes from the non-blocking mode and not
        // from a missing port.
        CHECK(SOC_Bind(nonBlocking, &unused) == 0);
        CHECK(SOC_Fcntl(nonBlocking, SOC_F_SETFL, SOC_O_NONBLOCK) == 0);
        s32 connected = SOC_Socket(SOC_AF_INET, SOC_SOCK_STREAM, 0);
        SocAddress echo = At(kEcho);
        CHECK(SOC_Connect(connected, &echo) == 0);
        s32 unbound = SOC_Socket(SOC_AF_INET, SOC_SOCK_STREAM, 0);
        s32 closing = Listening(kUnused);
        CHECK(SOC_Close(closing) == 0);
        // Another program listens on this port already.
        int other = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at {};
        at.sin_family = AF_INET;
        at.sin_port = htons(kHeld);
        // The address is left zero, so this plain host socket holds the port on all local
        // addresses.
        CHECK(bind(other, reinterpret_cast<sockaddr *>(&at), sizeof at) == 0 && listen(other, 1) == 0);
        // Bind and listen succeed although the port is taken. The library meets the conflict only
        // in the accept, which then times out.
        s32 held = Listening(kHeld);
        // A close finishes in the background. Without this wait the closed socket could still be
        // counted in the baseline below and then vanish from it.
        CHECK(test::WaitUntil([&] { return SOCLi_SocketFromId(closing) == nullptr; }, 5000));
        struct Case {
            const char *what;
            s32 socket;
            s32 listen;
            s32 accept;
        };
        // Listen and accept are judged apart. They differ for two rows, the socket without a local
        // port and the one whose port is held elsewhere: listen takes both, and the accept fails.
        const Case cases[] = {
            { "no socket", 12345, SOC_EINVAL, SOC_EINVAL },
            { "descriptor 0", 0, SOC_EINVAL, SOC_EINVAL },
            { "datagram", datagram, SOC_EINVAL, SOC_EINVAL },
            { "non-blocking", nonBlocking, SOC_EWOULDBLOCK, SOC_EWOULDBLOCK },
            { "connected", connected, SOC_EINVAL, SOC_EINVAL },
            { "closed", closing, SOC_EINVAL, SOC_EINVAL },
            { "no local port", unbound, 0, SOC_EINVAL },
            { "port held elsewhere", held, 0, SOC_ETIMEDOUT },
            { "shared socket", SOCLi_SharedSocket(), SOC_EINVAL, SOC_EINVAL },
        };
        // Every row has to come back to this number. It is taken after all the sockets of the
        // table exist.
        u32 live = SOCLi_CountLive();
        for (const Case &c : cases) {
            // Recognisable filler in port and address, so that any write by a refused accept
            // shows.
            SocAddress peer { 8, 2, 0x1111, 0x22222222 };
            s32 listen = SOC_Listen(c.socket, 1);
            s32 accept = SOC_Accept(c.socket, &peer);
            if (listen != c.listen || accept != c.accept) {
                std::printf("%s: listen %d accept %d\n", c.what, listen, accept);
                return 1;
            }
            // A refused accept writes nothing, and the socket it made for
            // the peer is closed again.
            CHECK(peer.port == 0x1111 && peer.address == 0x22222222);
            // Polled, since the peer's socket may take a moment to go. It also keeps a late close
            // from disturbing the next row.
            CHECK(test::WaitUntil([&] { return SOCLi_CountLive() == live; }, 5000));
        }
        // Held until all rows are done, as the held port's row depends on it.
        close(other);
        CHECK(SOC_Cleanup() == 0);
        return 0;
    }));
}

// The peer may be gone before the accept returns. The accept must succeed all the same, and data
// sent ahead of the close must still be readable.
TEST(SocAccept, PeersThatEndAtOnce)
{
    struct Case {
        std::vector<std::string> steps;
        const char *received;
    };
    const Case cases[] = {
        { { "send:hello", "close" }, "hello" },
        { { "close" }, "" },
        { { "reset" }, "" },
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        std::vector<std::string> serviceArgs { "--connect", std::to_string(kHostilePorts[i]) };
        for (const std::string &step : cases[i].steps) {
            serviceArgs.push_back("--step");
            serviceArgs.push_back(step);
        }
        test::OnlineService service(serviceArgs);
        ASSERT_TRUE(service.Ready());
        SCOPED_TRACE(i);
        u16 port = kHostilePorts[i];
        std::string received = cases[i].received;
        // Port and expected text are captured by value, so the child's body does not lean on the
        // loop's variables.
        ExpectClean(test::ForkRun([port, received] {
            if (int failed = Start()) {
                return failed;
            }
            s32 listening = Listening(port);
            CHECK(listening > 0);
            // The peer address is optional; null asks for none.
            s32 s = SOC_Accept(listening, nullptr);
            CHECK(s > 0);
            // Asks for more than any peer sends, so the read runs into the end of the stream. A
            // reset looks the same as a plain close here: both give an empty string.
            CHECK(ReadAll(s, 100) == received);
            // The end was read: the stream is no longer connected and polls
            // as hung up.
            char byte;
            CHECK(SOC_Read(s, &byte, 1) == SOC_ENOTCONN);
            SocPollEntry entry { s, 0x01, 0 };
            // Tested as a mask, because other events may be reported along with the hang-up.
            CHECK(SOC_Poll(&entry, 1, 0) == 1 && (entry.reported & SOC_POLLHUP) != 0);
            CHECK(SOC_Cleanup() == 0);
            return 0;
        }));
    }
}

TEST(SocAccept, AWaitingAcceptEndsWhenEitherSocketCloses)
{
    // No client comes: the wait ends only by a close.
    enum End { kCloseListening, kCleanup };
    for (End end : { kCloseListening, kCleanup }) {
        SCOPED_TRACE(end == kCloseListening ? "close" : "cleanup");
        ExpectClean(test::ForkRun([end] {
            if (int failed = Start()) {
                return failed;
            }
            s32 listening = Listening(kUnused);
            CHECK(listening > 0);
            // 1 stands for an accept that has not returned yet. It is atomic because the waiting
            // thread writes it while this one polls.
            std::atomic<s32> result { 1 };
            std::thread waiter([&] { result = SOC_Accept(listening, nullptr); });
            // The socket made for the peer is live while the accept waits.
            CHECK(test::WaitUntil([] { return SOCLi_CountLive() == 2; }, 5000));
            // Gives an accept that wrongly ends by itself time to do so before the next check.
            OS_Sleep(50);
            CHECK(result.load() == 1);
            auto begin = std::chrono::steady_clock::now();
            // Closing the listening socket must also free the one made for the peer, seen before
            // cleanup runs. In the other branch cleanup alone has to end the wait and free both.
            if (end == kCloseListening) {
                CHECK(SOC_Close(listening) == 0);
                CHECK(test::WaitUntil([&] { return result.load() != 1; }, 5000));
                CHECK(result.load() == SOC_ECANCELED);
                CHECK(test::WaitUntil([] { return SOCLi_CountLive() == 0; }, 5000));
                CHECK(SOC_Cleanup() == 0);
            } else {
                CHECK(SOC_Cleanup() == 0);
                CHECK(test::WaitUntil([&] { return result.load() != 1; }, 5000));
                CHECK(result.load() == SOC_ECANCELED);
            }
            waiter.join();
            // Tighter than the 5000 ms limits above: a cancel that takes four seconds passes those
            // waits and fails here.
            CHECK(std::chrono::steady_clock::now() - begin < std::chrono::seconds(3));
            CHECK(SOCLi_CountLive() == 0 && SOCLi_CountClosing() == 0);
            return 0;
        }));
    }
}

TEST(SocShared, MadeAtStartAndFreedLastAtCleanup)
{
    test::OnlineService service({ "--udp", std::to_string(kEcho) });
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        // Two full rounds of start and cleanup in one process. In the second the user closes the
        // shared socket first, and cleanup has to cope with that.
        for (bool userCloses : { false, true }) {
            if (int failed = Start()) {
                return failed;
            }
            s32 shared = SOCLi_SharedSocket();
            CHECK(shared > 0);
            // The shared socket is not part of the live count, which is why the three sockets
            // opened later give 3 and not 4.
            CHECK(SOCLi_CountLive() == 0);
            // Non-blocking, with nothing to receive, bind or connect with.
            CHECK(SOC_Fcntl(shared, SOC_F_GETFL, 0) == SOC_O_NONBLOCK);
            char byte = 0;
            SocAddress a = At(kUnused);
            CHECK(SOC_Read(shared, &byte, 1) == SOC_EINVAL);
            CHECK(SOC_Bind(shared, &a) == SOC_EINVAL);
            CHECK(SOC_Connect(shared, &a) == SOC_EINVAL);
            CHECK(SOC_Shutdown(shared, 0) == SOC_ENOTCONN);
            SocPollEntry entry { shared, 0x09, 0 };
            CHECK(SOC_Poll(&entry, 1, 0) == 1 && entry.reported == SOC_POLLWRNORM);
            u16 port = 0;
            u32 address = 0;
            // Asking for the peer succeeds with zeros, as for a datagram socket without a default
            // peer; an unconnected stream answers SOC_ENOTCONN instead.
            CHECK(SOCL_GetPeerName(shared, &port, &address) == 0 && port == 0 && address == 0);
            // It sends as a datagram socket; what comes back finds no
            // receive buffer and is dropped.
            SocAddress echo = At(kEcho);
            CHECK(SOC_SendTo(shared, "ping", 4, 0, &echo) == 4);
            CHECK(test::WaitUntil([&] { return SOC_Poll(&entry, 1, 0) == 1 && entry.reported == SOC_POLLWRNORM; }));
            s32 sockets[3] = { SOC_Socket(SOC_AF_INET, SOC_SOCK_STREAM, 0),
                SOC_Socket(SOC_AF_INET, SOC_SOCK_DGRAM, 0), SOC_Socket(SOC_AF_INET, SOC_SOCK_STREAM, 0) };
            for (s32 s : sockets) {
                CHECK(s > 0 && s != shared);
            }
            CHECK(SOCLi_CountLive() == 3);
            if (userCloses) {
                CHECK(SOC_Close(shared) == 0);
            }
            // The three sockets above are still open, so cleanup closes them as well as the shared
            // one.
            CHECK(SOC_Cleanup() == 0);
            CHECK(SOCLi_SharedSocket() == 0 && SOCLi_CountLive() == 0 && SOCLi_CountClosing() == 0);
            // The old descriptor is dead after cleanup. Poll still counts the entry as reported,
            // with SOC_POLLNVAL in it.
            SocPollEntry gone { shared, 0x09, 0 };
            CHECK(SOC_Poll(&gone, 1, 0) == 1 && gone.reported == SOC_POLLNVAL);
        }
        return 0;
    }));
}

TEST(SoclQueries, PeerNameStaticAddressesAndLink)
{
    test::OnlineService service({ "--tcp", std::to_string(kEcho) });
    ASSERT_TRUE(service.Ready());
    ExpectClean(test::ForkRun([] {
        // Before the library is started there is no configuration to change, and the answer is
        // null.
        CHECK(SOCL_SetStaticAddresses(1, 2, 3) == nullptr);
        if (int failed = Start()) {
            return failed;
        }
        s32 fresh = SOC_Socket(SOC_AF_INET, SOC_SOCK_STREAM, 0);
        s32 connected = SOC_Socket(SOC_AF_INET, SOC_SOCK_STREAM, 0);
        s32 shut = SOC_Socket(SOC_AF_INET, SOC_SOCK_STREAM, 0);
        SocAddress echo = At(kEcho);
        CHECK(SOC_Connect(connected, &echo) == 0 && SOC_Connect(shut, &echo) == 0);
        // The descriptor stays valid after the shutdown, but its peer name is gone: the table
        // expects SOC_ENOTCONN for it.
        CHECK(SOC_Shutdown(shut, 0) == 0);
        s32 datagram = SOC_Socket(SOC_AF_INET, SOC_SOCK_DGRAM, 0);
        SocAddress peer = At(kUnused);
        SocAddress own = At(kUnused + 1);
        // Connecting a datagram socket only sets its default peer, so nothing has to listen on
        // that port. Its own port differs, which shows that the query reports the peer's.
        CHECK(SOC_Connect(datagram, &peer) == 0 && SOC_Bind(datagram, &own) == 0);
        struct Case {
            const char *what;
            s32 socket;
            s32 result;
            u16 port;
        };
        const Case cases[] = {
            { "no socket", 12345, SOC_EINVAL, 0 },
            { "not connected", fresh, SOC_ENOTCONN, 0 },
            { "connected", connected, 0, kEcho },
            { "shut", shut, SOC_ENOTCONN, 0 },
            { "datagram: its default peer", datagram, 0, kUnused },
        };
        for (const Case &c : cases) {
            u16 port = 0;
            u32 address = 0;
            s32 result = SOCL_GetPeerName(c.socket, &port, &address);
            // The expected address follows from the port: loopback where a peer is known, and 0
            // where both outputs must keep the zeros they were given.
            if (result != c.result || port != c.port || address != (c.port != 0 ? kLoopback : 0)) {
                std::printf("%s: %d port %u address %08x\n", c.what, result, port, address);
                return 1;
            }
        }
        // Three different values, so that two fields swapped in the configuration would show.
        const SoclConfig *config = SOCL_SetStaticAddresses(0x0A000002, 0xFFFFFF00, 0x0A000001);
        CHECK(config != nullptr && config->ownAddress == 0x0A000002 && config->netmask == 0xFFFFFF00);
        CHECK(config->gateway == 0x0A000001);
        // The manager is only initialised here: not connected.
        CHECK(WCM_GetPhase() != WCM_PHASE_CONNECTED);
        CHECK(SOCL_GetLinkStatus() == -112);
        // Neither 0 nor 1, so the 0 found afterwards was written by the callback.
        int linked = 7;
        auto begin = std::chrono::steady_clock::now();
        SOCLi_WaitLinkCallback(nullptr, &linked);
        // The callback must also let at least a millisecond pass, so that a caller repeating it
        // until the link is up does not spin.
        CHECK(linked == 0 && std::chrono::steady_clock::now() - begin >= std::chrono::milliseconds(1));
        CHECK(SOC_Cleanup() == 0);
        return 0;
    }));
}

} // namespace
