// The IP stack's sockets over real host sockets on loopback: binding, the
// receive thread, reading, and the peers that misbehave or vanish. Each
// case runs in a forked child of its own.
#include "soc_fixture.h"

#include "sim/sim_socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sched.h>
#include <sys/resource.h>

namespace {

using namespace soctest;

// The output goes into the failure message because the checks inside the child run in another
// process.
void ExpectClean(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// The thread comes up in its own time after a bind, so the flag is polled for a while instead of
// being read once.
bool ThreadRuns()
{
    return test::WaitUntil([] { return CPSi_ReceiveThreadRunning() != 0; }, 5000);
}

TEST(CpsStack, BindingKeepsOneEntryAndRestartsTheReceiveThread)
{
    test::ChildResult r = test::ForkRun([] {
        StartStack();
        CHECK(CPSi_PollTableCount() == 0);
        CHECK(CPSi_ReceiveThreadRunning() == 0);
        // Opens a datagram socket at the first port with the second as its remote port. It stays
        // the current socket, which the calls below without a socket argument act on.
        auto s = OpenSocket(64, true, kPortBase + 5, kPortBase + 6);
        int first = s->record.hostDescriptor;
        CHECK(DescriptorOpen(first));
        CHECK(CPSi_PollTableCount() == 1);
        CHECK(ThreadRuns());

        std::printf("MARK-A\n");
        // Repeats the binding exactly. Nothing may be printed between the two marks, which the
        // parent checks once the child has ended.
        CPS_SocBindHost(kPortBase + 5, kPortBase + 6, Peer("127.0.0.1"));
        std::printf("MARK-B\n");
        CHECK(s->record.hostDescriptor == first);
        CHECK(CPSi_ReceiveThreadRunning() == 1);

        // Another remote port: the same host socket, so that datagrams of
        // other peers are not lost, and still one table entry.
        CPS_SocBindHost(kPortBase + 5, kPortBase + 7, Peer("127.0.0.1"));
        CHECK(s->record.hostDescriptor == first);
        CHECK(CPSi_PollTableCount() == 1);
        CHECK(s->record.boundRemotePort == kPortBase + 7);

        int second = s->record.hostDescriptor;
        CPS_SocUnbindHost();
        CHECK(CPSi_PollTableCount() == 0);
        CHECK(CPSi_ReceiveThreadRunning() == 0);
        CHECK(s->record.hostDescriptor == CPS_NO_DESCRIPTOR);
        // Unbinding clears the fields of the binding but leaves the remote port the caller set, as
        // the next check shows.
        CHECK(s->record.boundRemotePort == 0 && s->record.boundRemoteAddress == 0);
        CHECK(s->record.remotePort == kPortBase + 7);
        CHECK(!DescriptorOpen(second) || second == first);

        CPS_SocBindHost(kPortBase + 5, kPortBase + 6, Peer("127.0.0.1"));
        CHECK(ThreadRuns());

        // After a stop nothing is read until a bind starts a thread again.
        CPS_Stop();
        CHECK(CPSi_ReceiveThreadRunning() == 0);
        int peer = UdpAt(kPortBase + 6);
        SendUdp(peer, kPortBase + 5, "held");
        // Gives a thread that was still reading enough time to store the datagram, since its
        // absence can't be waited for.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        CHECK(LengthOf(s->record) == 0);
        // The new remote port is not the one the peer sends from, yet its datagram must arrive:
        // the remote port does not filter what is received.
        CPS_SocBindHost(kPortBase + 5, kPortBase + 8, Peer("127.0.0.1"));
        SendUdp(peer, kPortBase + 5, "after stop");
        // "after stop" has 10 bytes. Had the datagram sent during the stop survived, the buffer
        // would reach 14.
        CHECK(test::WaitUntil([&] { return CPS_SocPending() == 10; }));
        CHECK(Held(s->record) == "after stop");
        CPS_SocUnbindHost();
        close(peer);
        return 0;
    });
    ExpectClean(r);
    // Between starts its text at the first mark, so the mark's own line is all that a quiet rebind
    // leaves.
    std::string quiet = Between(r.output, "MARK-A", "MARK-B");
    EXPECT_EQ(quiet, "MARK-A\n") << r.output;
    EXPECT_EQ(Count(r.output, "Closing socket"), 1u) << r.output;
    EXPECT_NE(r.output.find("SOC: Socket"), std::string::npos);
}

TEST(CpsStack, LocalPortsCountUpWrapAndSkipHeldOnes)
{
    ExpectClean(test::ForkRun([] {
        StartStack();
        u16 previous = CPSi_PickLocalPort();
        CHECK(previous >= 1024 && previous <= 4999);
        bool wrapped = false;
        // The range 1024 to 4999 has 3976 ports, so 4000 picks pass its end at least once wherever
        // the counting began.
        for (int i = 0; i < 4000; i++) {
            u16 next = CPSi_PickLocalPort();
            CHECK(next == (previous == 4999 ? 1024 : previous + 1));
            wrapped = wrapped || (previous == 4999 && next == 1024);
            previous = next;
        }
        CHECK(wrapped);

        // A port that an owned socket of a thread holds is passed over.
        Socket held(16);
        CPS_SocAttach(&held.record);
        CPS_SocReset();
        // Takes the very port that is due next. If the last pick was 2000, this socket holds 2001
        // and the next pick has to be 2002; after 4999 both steps continue at 1024. The port is
        // set after the reset so that the reset can't change it.
        held.record.localPort = static_cast<u16>(previous == 4999 ? 1024 : previous + 1);
        u16 next = CPSi_PickLocalPort();
        CHECK(next != held.record.localPort);
        CHECK(next == (held.record.localPort == 4999 ? 1024 : held.record.localPort + 1));
        CPS_SocDetach();
        return 0;
    }));
}

// Another program on the host holding the port the stack picks next: the
// stack takes a later one and binds, instead of a socket that never
// receives. A port the caller named is never changed.
TEST(CpsStack, APickedPortHeldOnTheHostGivesWayToTheNext)
{
    ExpectClean(test::ForkRun([] {
        StartStack();
        const u16 last = CPSi_PickLocalPort();
        // Works out the port the stack will try next, wrapping as the stack does, so that the
        // other program's socket stands exactly in its way.
        const u16 held = static_cast<u16>(last == 4999 ? 1024 : last + 1);
        int other = UdpAt(held);
        CHECK(other >= 0);
        // Local port 0 asks the stack to pick one.
        auto s = OpenSocket(64, true, 0, kPortBase + 20);
        CHECK(s->record.localPort != held && s->record.localPort != 0);
        CHECK(DescriptorOpen(s->record.hostDescriptor));
        int peer = UdpAt(kPortBase + 20);
        SendUdp(peer, s->record.localPort, "reached");
        // The arrival of these 7 bytes proves that the port in the record is the one the host
        // socket really has.
        CHECK(test::WaitUntil([&] { return CPS_SocPending() == 7; }));
        CPS_SocUnbindHost();

        std::printf("MARK-A\n");
        auto named = OpenSocket(64, true, held, kPortBase + 21);
        std::printf("MARK-B\n");
        // The host port is still taken here. The record must keep the number the caller gave and
        // not move on to a later one.
        CHECK(named->record.localPort == held);
        CPS_SocUnbindHost();
        close(peer);
        close(other);
        return 0;
    }));
}

TEST(CpsStack, LocalAddressComesFromTheOptionOrTheFirstInterface)
{
    // A remote 127.0.0.1 means this host: it becomes the local address.
    ExpectClean(test::ForkRun([] {
        StartStack("127.0.0.5");
        CHECK(CPS_GetLocalAddress() == 0x7F000005);
        auto s = OpenSocket(64, true, kPortBase + 9, kPortBase + 10, "127.0.0.1");
        CHECK(s->record.remoteAddress == Peer("127.0.0.5"));
        CHECK(s->record.boundRemoteAddress == Peer("127.0.0.5"));
        CPS_SocUnbindHost();
        return 0;
    }));
    // A new network namespace has only "lo": the address stays as it was.
    // Without privileges only a user namespace can bring one.
    constexpr int kNoNamespace = 77;
    test::ChildResult r = test::ForkRun([] {
        StartStack("127.0.0.9");
        // The first call needs privileges. The second creates a user namespace along with the
        // network one, which many hosts allow to ordinary users.
        if (unshare(CLONE_NEWNET) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
            return kNoNamespace;
        }
        StartStack("");
        // This is still the address of the first start, because the loopback interface offers none
        // to replace it.
        CHECK(CPS_GetLocalAddress() == 0x7F000009);
        return 0;
    });
    // Has to come before ExpectClean, which would report the special exit code as a failure.
    if (r.exited && r.exitCode == kNoNamespace) {
        GTEST_SKIP() << "no network namespace can be made here";
    }
    ExpectClean(r);
}

// Guards gSeen, which the datagram handler fills while the test's own thread reads it.
std::mutex gSeenLock;
std::vector<std::string> gSeen;

// Copies the bytes, because the receive buffer they lie in is discarded and refilled later.
void RecordDatagram(u8 *data, u32 length, CpsSocket *socket)
{
    std::lock_guard<std::mutex> lock(gSeenLock);
    gSeen.emplace_back(reinterpret_cast<const char *>(data), length);
}

// A record freed while still bound (its own thread never unbound it) is
// first taken out of the receive thread's table, its descriptor closed,
// whichever thread asks; the other sockets go on being read.
TEST(CpsStack, ARecordForgottenBeforeItsFreeingLeavesTheTableAndTheOthersAreStillRead)
{
    ExpectClean(test::ForkRun([] {
        StartStack();
        auto kept = OpenSocket(64, true, kPortBase + 13, kPortBase + 14);
        auto gone = OpenSocket(64, true, kPortBase + 15, kPortBase + 16);
        CHECK(CPSi_PollTableCount() == 2);
        // Saved beforehand, because forgetting the record overwrites its descriptor field and the
        // host's view of the old number is checked afterwards.
        const int descriptor = gone->record.hostDescriptor;
        CHECK(DescriptorOpen(descriptor));
        // The current socket is the kept one's: the forget names its own.
        Use(kept.get());
        CPS_SocForget(&gone->record);
        CHECK(CPSi_PollTableCount() == 1);
        CHECK(gone->record.hostDescriptor == CPS_NO_DESCRIPTOR);
        CHECK(!DescriptorOpen(descriptor));
        CHECK(kept->record.hostDescriptor != CPS_NO_DESCRIPTOR);
        // Frees the record while the receive thread may be running. A pointer to it left in the
        // table would now dangle, and the delivery below would run into it.
        gone.reset();
        CHECK(ThreadRuns());
        int peer = UdpAt(kPortBase + 14);
        SendUdp(peer, kPortBase + 13, "still");
        CHECK(test::WaitUntil([&] { return LengthOf(kept->record) == 5; }));
        // Twice, or for a record never bound: nothing changes.
        CPS_SocForget(&kept->record);
        CPS_SocForget(&kept->record);
        CPS_SocForget(nullptr);
        CHECK(CPSi_PollTableCount() == 0);
        close(peer);
        return 0;
    }));
}

TEST(CpsStack, DatagramsLieBackToBackAndTheHandlerSeesEach)
{
    ExpectClean(test::ForkRun([] {
        StartStack();
        auto s = std::make_unique<Socket>(64);
        CPS_SocAttach(&s->record);
        CPS_SocReset();
        CPS_SocSetDatagramMode();
        // Set before the bind, so that the handler is in place when the first datagram can arrive.
        CPS_SocSetDatagramHandler(RecordDatagram);
        CPS_SocBindHost(kPortBase + 11, kPortBase + 12, Peer("127.0.0.1"));
        int peer = UdpAt(kPortBase + 12);
        CHECK(CPS_SocPending() == 0);
        SendUdp(peer, kPortBase + 11, "first");
        CHECK(test::WaitUntil([] { return CPS_SocPending() == 5; }));
        SendUdp(peer, kPortBase + 11, "second!");
        // 5 + 7 bytes: the buffer keeps no boundary between datagrams. Only the handler sees where
        // one ends.
        CHECK(test::WaitUntil([] { return CPS_SocPending() == 12; }));
        CHECK(Held(s->record) == "firstsecond!");
        {
            std::lock_guard<std::mutex> lock(gSeenLock);
            CHECK((gSeen == std::vector<std::string> { "first", "second!" }));
        }
        u16 port = 0;
        CHECK(CPS_SocGetPeer(&port) == Peer("127.0.0.1") && port == kPortBase + 12);

        u32 count = 0;
        // Peek hands out the record's own buffer and not a copy, so the pointer is good only until
        // the bytes are discarded.
        CHECK(CPS_SocPeek(&count) == s->record.receiveBuffer && count == 12);
        CPS_SocDiscard(5);
        CHECK(Held(s->record) == "second!");
        // Asks for more than the 7 bytes left. The length must stop at 0 and not wrap round.
        CPS_SocDiscard(100);
        CHECK(LengthOf(s->record) == 0);
        CHECK(CPS_SocPending() == 0);

        // A datagram peek waits until one arrives.
        std::thread late([peer] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            SendUdp(peer, kPortBase + 11, "late");
        });
        auto start = std::chrono::steady_clock::now();
        u8 *data = CPS_SocPeek(&count);
        auto waited = std::chrono::steady_clock::now() - start;
        late.join();
        CHECK(data != nullptr && count == 4 && std::memcmp(data, "late", 4) == 0);
        // The clock starts after the thread that sleeps 100 ms has been launched, so part of the
        // sleep may already be over; 80 ms leaves room for that.
        CHECK(waited >= std::chrono::milliseconds(80));

        CHECK(CPS_SocSend("ping", 4) == 4);
        CHECK(Readable(peer, 2000));
        // The zeroed array is longer than the answer, so the four received bytes are followed by a
        // terminator and can be compared as a string.
        char echo[8] = {};
        CHECK(recv(peer, echo, sizeof echo, 0) == 4 && std::string(echo) == "ping");
        // A datagram the host refuses (larger than any datagram) counts 0.
        std::vector<u8> huge(70000, 1);
        CHECK(CPS_SocSend(huge.data(), static_cast<u32>(huge.size())) == 0);
        // The 2 is the first part alone: the refused second part adds nothing and does not turn
        // the result into an error.
        CHECK(CPSi_SocSendParts("ab", 2, huge.data(), static_cast<u32>(huge.size())) == 2);
        CPS_SocUnbindHost();
        close(peer);
        return 0;
    }));
}

TEST(CpsStack, AFullReceiveBufferWarnsOnceUntilItHasRoomAgain)
{
    test::ChildResult r = test::ForkRun([] {
        StartStack();
        // Eight bytes of buffer are filled exactly by the first datagram, so the ones after it
        // find no room.
        auto s = OpenSocket(8, true, kPortBase + 13, kPortBase + 14);
        int peer = UdpAt(kPortBase + 14);
        std::printf("MARK-A\n");
        SendUdp(peer, kPortBase + 13, "12345678");
        CHECK(test::WaitUntil([] { return CPS_SocPending() == 8; }));
        SendUdp(peer, kPortBase + 13, "lost one");
        SendUdp(peer, kPortBase + 13, "lost two");
        // Both datagrams that don't fit need time to reach the thread, or the check would pass
        // before they had been dropped.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        CHECK(Held(s->record) == "12345678");
        std::printf("MARK-B\n");
        // Emptying the buffer and filling it anew arms the warning again, so the next datagram
        // lost must produce a second one.
        CPS_SocDiscard(8);
        SendUdp(peer, kPortBase + 13, "abcdefgh");
        CHECK(test::WaitUntil([] { return CPS_SocPending() == 8; }));
        SendUdp(peer, kPortBase + 13, "lost too");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        CHECK(Held(s->record) == "abcdefgh");
        std::printf("MARK-C\n");
        CPS_SocUnbindHost();
        close(peer);
        return 0;
    });
    ExpectClean(r);
    // Two datagrams were lost in this stretch but one warning is allowed, or a busy peer could
    // flood the log.
    EXPECT_EQ(Count(Between(r.output, "MARK-A", "MARK-B"), "no free space left in recvBuf"), 1u) << r.output;
    EXPECT_EQ(Count(Between(r.output, "MARK-B", "MARK-C"), "no free space left in recvBuf"), 1u) << r.output;
}

TEST(CpsStack, ReadingWithoutASocketOrAConnection)
{
    ExpectClean(test::ForkRun([] {
        StartStack();
        struct Case {
            const char *what;
            bool attached;
            u8 state;
            const char *held;
            s32 pending;
            bool peekData;
        };
        // Pending tells the empty cases apart: 0 without a socket, -1 for a closed one with
        // nothing held. Bytes that arrived before a close stay readable. The datagram row holds
        // bytes because a peek at an empty datagram socket would wait.
        const Case cases[] = {
            { "no socket", false, CPS_STATE_CLOSED, "", 0, false },
            { "closed, empty", true, CPS_STATE_CLOSED, "", -1, false },
            { "closed, bytes held", true, CPS_STATE_CLOSED, "abc", 3, true },
            { "connected, bytes held", true, CPS_STATE_CONNECTED, "abcd", 4, true },
            { "datagram, bytes held", true, CPS_STATE_DATAGRAM, "ab", 2, true },
        };
        for (const Case &c : cases) {
            std::printf("case %s\n", c.what);
            Socket s(16);
            CPS_SocAttach(&s.record);
            CPS_SocReset();
            s.record.state = c.state;
            std::memcpy(s.buffer.data(), c.held, std::strlen(c.held));
            // The bytes and their length are written straight into the record, so no host socket
            // or thread takes part in these cases.
            s.record.receivedLength = static_cast<u32>(std::strlen(c.held));
            if (!c.attached) {
                // Detached only after the record is filled, because the reset above works on the
                // attached socket.
                CPS_SocDetach();
            }
            CHECK(CPS_SocPending() == c.pending);
            // Starts at a value no case expects, which shows that Peek writes the count even when
            // it returns null.
            u32 count = 99;
            u8 *data = CPS_SocPeek(&count);
            CHECK((data != nullptr) == c.peekData);
            CHECK(count == (c.peekData ? std::strlen(c.held) : 0));
            CHECK(CPS_SocGetPeer(nullptr) == 0);
            CPS_SocDiscard(1);
            // "abc" goes from 3 to 2, while the closed empty socket stays at 0: discarding from
            // nothing must not wrap the unsigned length.
            CHECK(s.record.receivedLength == (c.attached && c.peekData ? std::strlen(c.held) - 1 : 0)
                || !c.attached);
            CPS_SocDetach();
        }
        // Without a socket nothing is sent, connected or changed.
        CPS_SocDetach();
        // Connecting reports failure as 1, and sending reports 0 bytes. The calls without a result
        // only have to return without touching a record.
        CHECK(CPS_SocConnect() == 1);
        CHECK(CPS_SocSend("x", 1) == 0);
        CPS_SocAccept();
        CPS_SocShutdown();
        CPS_SocClose();
        CPS_SocReset();
        CPS_SocBindHost(0, 1, Peer("127.0.0.1"));
        CPS_SocUnbindHost();
        CHECK(CPSi_PollTableCount() == 0);
        return 0;
    }));
}

TEST(CpsStack, The129thSocketGetsNoHostSocket)
{
    test::ChildResult r = test::ForkRun([] {
        StartStack();
        // Owning pointers keep each record at its address while the vector grows, which matters
        // because the stack goes on using the bound records.
        std::vector<std::unique_ptr<Socket>> sockets;
        for (u32 i = 0; i < CPS_POLL_SLOTS; i++) {
            // With local port 0 each socket gets a picked port of its own, so they can all share
            // one remote port.
            sockets.push_back(OpenSocket(32, true, 0, kPortBase + 15));
            CHECK(sockets.back()->record.hostDescriptor >= 0);
        }
        CHECK(CPSi_PollTableCount() == CPS_POLL_SLOTS);
        // The table is full, so this bind has to leave the record without a descriptor and the
        // count unchanged. Connecting and sending then fail like on an unbound socket.
        auto extra = OpenSocket(32, false, 0, kPortBase + 15);
        CHECK(extra->record.hostDescriptor == CPS_NO_DESCRIPTOR);
        CHECK(CPSi_PollTableCount() == CPS_POLL_SLOTS);
        CHECK(CPS_SocConnect() == 1);
        CHECK(CPS_SocSend("x", 1) == 0);
        CPS_SocUnbindHost();
        for (auto &s : sockets) {
            // Unbinding works on the current socket, so each one is made current first.
            Use(s.get());
            CPS_SocUnbindHost();
        }
        CHECK(CPSi_PollTableCount() == 0);
        // Removing the last entry also ends the receive thread.
        CHECK(CPSi_ReceiveThreadRunning() == 0);
        return 0;
    }, 60);
    ExpectClean(r);
}

TEST(CpsStack, DescriptorsPastTheSetLimitAreNotWatched)
{
    ExpectClean(test::ForkRun([] {
        // The limit on open files has to lie above the watch limit, or the fillers could not reach
        // it.
        rlimit limit { 4096, 4096 };
        CHECK(setrlimit(RLIMIT_NOFILE, &limit) == 0);
        StartStack();
        int blank = open("/dev/null", O_RDONLY);
        std::vector<int> fillers;
        // The host hands out the lowest free number, so duplicating one descriptor fills every gap
        // on the way up to a few numbers past the watch limit.
        for (int fd = dup(blank); fd >= 0; fd = dup(blank)) {
            fillers.push_back(fd);
            if (fd >= SIM_SOCKET_WATCH_LIMIT + 4) {
                break;
            }
        }
        CHECK(fillers.back() >= SIM_SOCKET_WATCH_LIMIT);
        // Free one slot above the limit: the next host socket lands there.
        close(fillers.back());
        fillers.pop_back();
        auto s = OpenSocket(32, false, 0, kPortBase + 16);
        // The number the host gave lies past what the receive thread can watch, so the socket is
        // turned down and the record looks as if it had never been bound.
        CHECK(s->record.hostDescriptor == CPS_NO_DESCRIPTOR);
        CHECK(CPSi_PollTableCount() == 0);
        CHECK(CPS_SocConnect() == 1);
        // The same -1 as for a closed socket with nothing held.
        CHECK(CPS_SocPending() == -1);
        for (int fd : fillers) {
            close(fd);
        }
        // With the fillers gone the host gives out low numbers again, and the same record binds
        // normally: the earlier refusal left nothing behind that blocks it.
        CPS_SocBindHost(0, kPortBase + 17, Peer("127.0.0.1"));
        CHECK(s->record.hostDescriptor >= 0 && s->record.hostDescriptor < SIM_SOCKET_WATCH_LIMIT);
        CHECK(CPSi_PollTableCount() == 1);
        CPS_SocUnbindHost();
        return 0;
    }));
}

} // namespace
