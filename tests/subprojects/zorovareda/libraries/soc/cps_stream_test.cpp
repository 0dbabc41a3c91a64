// Stream sockets of the IP stack against TCP peers on 127.0.0.1: connects,
// sends, and peers that close, reset or flood the connection.
#include "soc_fixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace soctest;

// Runs the stack's stream calls in forked children, against a scripted TCP peer or, for the
// refused connect, none, and has the parent check that the child ended by itself with code 0. A
// child starts the stack, opens a socket attached to its own thread, connects, then reads by
// peeking at the held bytes and discarding what it has used. The stack's receive thread changes
// the record meanwhile, so the tests read its state through the fixture's atomic helpers. A null
// peek ends the read loops: the stream is over and nothing is held.
void ExpectClean(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// Sends back what it reads until recv gives 0 or an error, or a send fails. It has to return in
// the end, because the peer's destructor joins the thread that runs it.
void Echo(int fd)
{
    u8 buffer[4096];
    for (;;) {
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0 || !SendAll(fd, buffer, static_cast<size_t>(n))) {
            return;
        }
    }
}

// Reads until want bytes are held or the stream ends.
std::string ReadHeld(size_t want)
{
    while (true) {
        u32 count = 0;
        u8 *data = CPS_SocPeek(&count);
        // Nothing is discarded here, so the held count can grow from one pass to the next and the
        // result may be longer than want. On a null peek the result is empty.
        if (data == nullptr || count >= want) {
            return data != nullptr ? std::string(reinterpret_cast<char *>(data), count) : "";
        }
    }
}

TEST(CpsStream, ARoundTripSendsEveryByteAndReadsTheEcho)
{
    ExpectClean(test::ForkRun([] {
        TcpPeer peer(kPortBase + 1, Echo);
        StartStack();
        auto s = OpenSocket(2920, false, 0, kPortBase + 1);
        int fd = s->record.hostDescriptor;
        // -1 means not connected; once connected with nothing held the same call gives 0.
        CHECK(CPS_SocPending() == -1);
        CHECK(CPS_SocConnect() == 0);
        CHECK(StateOf(s->record) == CPS_STATE_CONNECTED);
        CHECK(CPS_SocPending() == 0);
        u16 port = 0;
        CHECK(CPS_SocGetPeer(&port) == Peer("127.0.0.1") && port == kPortBase + 1);

        CHECK(CPS_SocSend("hello world", 11) == 11);
        CHECK(ReadHeld(11) == "hello world");
        // Without this the next ReadHeld(4) would return at once with the old eleven bytes.
        CPS_SocDiscard(11);
        // The two parts count as one send: 2 + 2 = 4.
        CHECK(CPSi_SocSendParts("ab", 2, "cd", 2) == 4);
        CHECK(ReadHeld(4) == "abcd");
        CPS_SocDiscard(4);

        // On a plain socket accept and shutdown change nothing.
        CPS_SocAccept();
        CPS_SocShutdown();
        CHECK(StateOf(s->record) == CPS_STATE_CONNECTED && s->record.hostDescriptor == fd);
        // Close keeps the host socket until the unbind.
        CPS_SocClose();
        CHECK(StateOf(s->record) == CPS_STATE_CLOSED);
        CHECK(DescriptorOpen(fd) && s->record.hostDescriptor == fd);
        CHECK(CPS_SocPending() == -1);
        // This also ends the peer's Echo loop, which lets its destructor join.
        CPS_SocUnbindHost();
        CHECK(s->record.hostDescriptor == CPS_NO_DESCRIPTOR && !DescriptorOpen(fd));
        return 0;
    }));
}

TEST(CpsStream, ARefusedConnectFailsAtOnce)
{
    ExpectClean(test::ForkRun([] {
        StartStack();
        auto s = OpenSocket(64, false, 0, kPortBase + 2);
        auto start = std::chrono::steady_clock::now();
        CHECK(CPS_SocConnect() == 1);
        // Two seconds tell a refusal from a connect that waits for a timeout.
        CHECK(std::chrono::steady_clock::now() - start < std::chrono::seconds(2));
        CHECK(StateOf(s->record) == CPS_STATE_CLOSED);
        CPS_SocUnbindHost();
        // Never bound: no host socket to connect.
        CHECK(CPS_SocConnect() == 1);
        return 0;
    }));
}

TEST(CpsStream, APeerThatClosesEndsTheStreamAndItsSends)
{
    test::ChildResult r = test::ForkRun([] {
        // The peer closes the connection as soon as this script returns, so the end of the stream
        // follows the three bytes.
        TcpPeer peer(kPortBase + 3, [](int fd) { SendAll(fd, reinterpret_cast<const u8 *>("bye"), 3); });
        StartStack();
        auto s = OpenSocket(64, false, 0, kPortBase + 3);
        CHECK(CPS_SocConnect() == 0);
        // Once the state is closed the three bytes have arrived, and closing has not dropped them.
        CHECK(test::WaitUntil([&] { return StateOf(s->record) == CPS_STATE_CLOSED; }));
        CHECK(Held(s->record) == "bye");
        CPS_SocDiscard(3);
        CHECK(CPS_SocPending() == -1);
        // Starts at 9 so that the check proves the peek writes 0.
        u32 count = 9;
        CHECK(CPS_SocPeek(&count) == nullptr && count == 0);
        // The peer has gone: sends fail (without a broken-pipe signal).
        std::printf("MARK-A\n");
        u32 result = 1;
        // The first sends can still succeed, since the host takes the bytes before it learns that
        // the peer is gone. The loop allows 100 tries 5 ms apart.
        for (int i = 0; i < 100 && result != 0; i++) {
            result = CPS_SocSend("data", 4);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        CHECK(result == 0);
        std::printf("MARK-B\n");
        CPS_SocUnbindHost();
        return 0;
    });
    ExpectClean(r);
    // The loop stops at the first failed send, so one error line is expected between the markers.
    EXPECT_EQ(Count(Between(r.output, "MARK-A", "MARK-B"), "CPSi_TcpWrite2Raw error"), 1u) << r.output;
    EXPECT_EQ(Count(r.output, "reconnect"), 0u) << r.output;
}

TEST(CpsStream, AMebibyteFlowsInOrderThroughA2920ByteBuffer)
{
    constexpr size_t kTotal = 1 << 20;
    // The i / 251 term breaks the 256-byte period of i * 7: byte 0 is 0, but byte 256 is 1792 + 1,
    // which is 1 as a u8. A block lost or repeated therefore shows.
    auto pattern = [](size_t i) { return static_cast<u8>(i * 7 + i / 251); };
    ExpectClean(test::ForkRun([&] {
        TcpPeer peer(kPortBase + 4, [&](int fd) {
            std::vector<u8> data(kTotal);
            for (size_t i = 0; i < kTotal; i++) {
                data[i] = pattern(i);
            }
            SendAll(fd, data.data(), data.size());
        });
        StartStack();
        auto s = OpenSocket(2920, false, 0, kPortBase + 4);
        CHECK(CPS_SocConnect() == 0);
        size_t total = 0;
        for (;;) {
            u32 count = 0;
            u8 *data = CPS_SocPeek(&count);
            if (data == nullptr) {
                break;
            }
            // With at most 2920 bytes a pass, the mebibyte takes at least 360 passes.
            CHECK(count <= 2920);
            for (u32 i = 0; i < count; i++) {
                CHECK(data[i] == pattern(total + i));
            }
            total += count;
            CPS_SocDiscard(count);
        }
        CHECK(total == kTotal);
        CHECK(StateOf(s->record) == CPS_STATE_CLOSED);
        CPS_SocUnbindHost();
        return 0;
    }, 60));
}

TEST(CpsStream, AResetMidStreamEndsTheReader)
{
    ExpectClean(test::ForkRun([] {
        TcpPeer peer(kPortBase + 5, [](int fd) {
            std::vector<u8> data(1000, 0x5A);
            SendAll(fd, data.data(), data.size());
            // Linger on with zero time makes the close that follows the script send a reset
            // instead of an orderly end.
            linger abort { 1, 0 };
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        });
        StartStack();
        auto s = OpenSocket(256, false, 0, kPortBase + 5);
        CHECK(CPS_SocConnect() == 0);
        size_t total = 0;
        for (;;) {
            u32 count = 0;
            u8 *data = CPS_SocPeek(&count);
            if (data == nullptr) {
                break;
            }
            total += count;
            CPS_SocDiscard(count);
        }
        // A reset may throw away bytes not yet read, so a total below 1000 is right too.
        CHECK(total <= 1000);
        CHECK(CPS_SocPending() == -1);
        CPS_SocUnbindHost();
        return 0;
    }));
}

} // namespace
