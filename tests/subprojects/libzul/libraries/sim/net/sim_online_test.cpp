// The host's online client against a bare server in the same process,
// both serviced from this thread.
#include "sim/sim_online.h"

#include "support/raw_online_server.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<u8>;
using Clock = std::chrono::steady_clock;

// Size of the buffer given to each poll, and so the longest packet these tests can receive. The
// drop cases below are built around it: 16 bytes arrive, 17 do not.
constexpr u32 kCapacity = 16;

using RawServer = test::RawOnlineServer;

// Running tally of what the client's polls returned. Tests pass the same object to successive
// PollUntil calls, so the counts add up over a whole connection and a repeated event shows as a
// count above 1.
struct Heard {
    u32 connected = 0;
    u32 disconnected = 0;
    std::vector<Bytes> packets;
};

// Polls the client (and services the server unless it is to stay silent)
// until done or the deadline.
bool PollUntil(SimOnlineClient *client, RawServer *server, Heard &heard, const std::function<bool()> &done,
    int milliseconds = 10000)
{
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    u8 buffer[kCapacity];
    // The condition is tested before the deadline, so an event taken by the last poll still counts
    // as success even if the time has run out.
    while (!done()) {
        if (Clock::now() > end) {
            return false;
        }
        // Client and server share this thread, so the server makes progress only here. Passing
        // null leaves its socket bound but unserviced, which is how the tests imitate silence.
        if (server != nullptr) {
            server->Service();
        }
        u32 length = 0;
        switch (SIM_Online_Poll(client, buffer, sizeof buffer, &length)) {
        case SIM_ONLINE_EVENT_CONNECTED:
            heard.connected++;
            break;
        case SIM_ONLINE_EVENT_DISCONNECTED:
            heard.disconnected++;
            break;
        case SIM_ONLINE_EVENT_RECEIVED:
            // Copied out, because the next poll reuses the buffer.
            heard.packets.emplace_back(buffer, buffer + length);
            break;
        // The thread yields only when a poll brought nothing; waiting events are drained one after
        // another without a pause.
        default:
            std::this_thread::yield();
            break;
        }
    }
    return true;
}

// Waits until both ends report the connection, since either may learn of it first. It uses EXPECT
// because gtest's ASSERT macros need a function returning void, so callers check the pointer
// themselves.
SimOnlineClient *Connected(RawServer &server, Heard &heard, u32 timeoutMs = 5000)
{
    SimOnlineClient *client = SIM_Online_Connect("127.0.0.1", server.port(), timeoutMs);
    EXPECT_NE(client, nullptr);
    EXPECT_TRUE(PollUntil(client, &server, heard, [&] { return heard.connected == 1 && server.connected(); }));
    return client;
}

TEST(SimOnline, BytesGoBothWaysAndEmptyOrOverlongPacketsAreDropped)
{
    RawServer server;
    ASSERT_NE(server.port(), 0);
    Heard heard;
    SimOnlineClient *client = Connected(server, heard);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(SIM_Online_IsConnected(client), 1u);

    const Bytes login = { 1, 0x78, 0x56, 0x34, 0x12 };
    EXPECT_EQ(SIM_Online_Send(client, login.data(), static_cast<u32>(login.size())), 1u);
    EXPECT_EQ(SIM_Online_Send(client, login.data(), 0), 0u);
    ASSERT_TRUE(PollUntil(client, &server, heard, [&] { return !server.received().empty(); }));
    EXPECT_EQ(server.received()[0], login);

    // Each packet the server sends, and whether it arrives; the last one
    // marks the end of the run.
    struct Case {
        Bytes bytes;
        bool arrives;
    };
    // Three of the six are dropped: the empty one, the one of 17 bytes and the one of 600. The
    // packet of exactly 16 bytes fills the buffer and must still arrive.
    const Case cases[] = {
        { { 129 }, true },
        { {}, false },
        { Bytes(kCapacity + 1, 0xA5), false },
        { Bytes(kCapacity, 0x3C), true },
        { Bytes(600, 0x5A), false },
        { { 131, 2, 7 }, true },
    };
    std::vector<Bytes> expected;
    for (const Case &c : cases) {
        ASSERT_TRUE(server.Send(c.bytes));
        if (c.arrives) {
            expected.push_back(c.bytes);
        }
    }
    // The third expected packet is also the last one sent, so by the time it is heard the dropped
    // ones before it have been dealt with and the count can be checked.
    ASSERT_TRUE(PollUntil(client, &server, heard, [&] { return heard.packets.size() == expected.size(); }));
    EXPECT_EQ(heard.packets, expected);
    EXPECT_EQ(SIM_Online_GetDroppedCount(client), 3u);
    EXPECT_EQ(heard.disconnected, 0u);

    // The client's going reaches the server at once.
    SIM_Online_Disconnect(client);
    // The client has been given up and must not be polled again, so the server is serviced by hand
    // instead of through PollUntil.
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (!server.disconnected() && Clock::now() < end) {
        server.Service();
    }
    EXPECT_TRUE(server.disconnected());
}

TEST(SimOnline, AServerThatNeverAnswersEndsTheConnectingAfterTheTimeOut)
{
    // A bound port that is never serviced: nothing answers the connect.
    RawServer silent;
    ASSERT_NE(silent.port(), 0);
    SimOnlineClient *client = SIM_Online_Connect("127.0.0.1", silent.port(), 300);
    ASSERT_NE(client, nullptr);
    const u8 early[1] = { 1 };
    EXPECT_EQ(SIM_Online_Send(client, early, 1), 0u);
    Heard heard;
    const auto start = Clock::now();
    ASSERT_TRUE(PollUntil(client, nullptr, heard, [&] { return heard.disconnected != 0; }));
    // Loose upper bound on a 300 ms time-out, kept below PollUntil's own 10 seconds.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(8));
    EXPECT_EQ(heard.connected, 0u);
    EXPECT_EQ(SIM_Online_IsConnected(client), 0u);
    EXPECT_EQ(SIM_Online_Send(client, early, 1), 0u);
    // Nothing more comes once the server is gone.
    u8 buffer[kCapacity];
    // A marker value: a poll that returns no event must leave the length as it was.
    u32 length = 77;
    EXPECT_EQ(SIM_Online_Poll(client, buffer, sizeof buffer, &length), SIM_ONLINE_EVENT_NONE);
    EXPECT_EQ(length, 77u);
    SIM_Online_Disconnect(client);
}

// The server going, by saying so or by falling silent: the client hears
// it once and sends no more.
TEST(SimOnline, AServerThatGoesIsHeardAsDisconnected)
{
    for (const bool silent : { false, true }) {
        SCOPED_TRACE(silent ? "silent" : "says so");
        RawServer server;
        ASSERT_NE(server.port(), 0);
        Heard heard;
        SimOnlineClient *client = Connected(server, heard, 300);
        ASSERT_NE(client, nullptr);
        if (!silent) {
            server.Disconnect();
        }
        // A silent server still has to hear the client's packets unanswered.
        const u8 ping[1] = { 4 };
        // The send is still accepted after server.Disconnect(), because the client learns of the
        // disconnect only by polling. Once the event has been heard, the same send returns 0.
        EXPECT_EQ(SIM_Online_Send(client, ping, 1), 1u);
        const auto start = Clock::now();
        ASSERT_TRUE(PollUntil(client, silent ? nullptr : &server, heard, [&] { return heard.disconnected != 0; }));
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(8));
        EXPECT_EQ(heard.disconnected, 1u);
        EXPECT_EQ(SIM_Online_IsConnected(client), 0u);
        EXPECT_EQ(SIM_Online_Send(client, ping, 1), 0u);
        SIM_Online_Disconnect(client);
    }
}

// A null client gives each call's empty result: no event, 0 bytes sent, not connected, nothing
// dropped. Disconnecting null does nothing visible.
TEST(SimOnline, BadArgumentsFailWithoutACrash)
{
    EXPECT_EQ(SIM_Online_Connect(nullptr, 2010, 100), nullptr);
    EXPECT_EQ(SIM_Online_Connect("", 2010, 100), nullptr);
    u8 buffer[4];
    u32 length = 0;
    EXPECT_EQ(SIM_Online_Poll(nullptr, buffer, sizeof buffer, &length), SIM_ONLINE_EVENT_NONE);
    EXPECT_EQ(SIM_Online_Send(nullptr, buffer, 1), 0u);
    EXPECT_EQ(SIM_Online_IsConnected(nullptr), 0u);
    EXPECT_EQ(SIM_Online_GetDroppedCount(nullptr), 0u);
    SIM_Online_Disconnect(nullptr);
}

} // namespace
