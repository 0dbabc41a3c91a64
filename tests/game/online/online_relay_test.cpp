// The match layer over the host's online client, against a bare server in
// the same process: the bytes on the wire, the frames let through or
// dropped, and the server's absence or going.
#include "game/online/online_relay.h"

#include "game/system/memory/heap.h"
#include "support/game_heaps.h"
#include "support/raw_online_server.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<u8>;

struct Frame {
    u32 aid;
    Bytes bytes;
};
std::vector<Frame> sParentFrames;

void OnParent(u32 aid, const u8 *data, u32 length)
{
    sParentFrames.push_back({ aid, Bytes(data, data + length) });
}

void OnChild(u32, const u8 *, u32) {}

// Services the server and steps the layer until done; false at the deadline.
bool Until(test::RawOnlineServer &server, const std::function<bool()> &done, int seconds = 15)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        server.Service();
        std::this_thread::yield();
    }
    return true;
}

class OnlineRelayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        sParentFrames.clear();
        ASSERT_NE(server.port(), 0);
        OnlineRelay_SetServer("127.0.0.1", server.port());
        ASSERT_EQ(OnlineRelay_Create(HEAP_ID_APPLICATION, ONLINE_RELAY_SIZE_LEAST, 2), 1u);
    }
    void TearDown() override
    {
        OnlineRelay_Destroy();
        OnlineRelay_SetServer(nullptr, 0);
    }

    // Logs in with the server answering the login.
    s32 LogIn(u32 profile)
    {
        bool answered = false;
        s32 result = ONLINE_RELAY_STEP_NONE;
        const bool done = Until(server, [&] {
            if (!answered && !server.received().empty()) {
                answered = server.Send({ ONLINE_MSG_LOGGED_IN });
            }
            result = OnlineRelay_LoginStep(profile);
            return result != ONLINE_RELAY_STEP_NONE;
        });
        return done ? result : ONLINE_RELAY_STEP_NONE;
    }

    test::RawOnlineServer server;
};

TEST_F(OnlineRelayTest, TheWireFormatCrossesTheClientBothWays)
{
    ASSERT_EQ(LogIn(0x12345678), ONLINE_RELAY_STEP_LOGGED_IN);
    EXPECT_EQ(server.received()[0], (Bytes { ONLINE_MSG_LOGIN, 0x78, 0x56, 0x34, 0x12 }));

    ASSERT_EQ(OnlineRelay_StartMatching(2, 0xA1B2C3D4), 1);
    ASSERT_TRUE(Until(server, [&] { return server.received().size() == 2; }));
    EXPECT_EQ(server.received()[1], (Bytes { ONLINE_MSG_MATCH, 2, 0xD4, 0xC3, 0xB2, 0xA1 }));
    ASSERT_TRUE(server.Send({ ONLINE_MSG_MATCHED, 1, 0b11 }));
    ASSERT_TRUE(Until(server, [] { return OnlineRelay_Step() == ONLINE_RELAY_STEP_MATCHED; }));
    EXPECT_EQ(OnlineRelay_GetOwnAid(), 1u);
    EXPECT_EQ(OnlineRelay_GetConnectedAidBitmap(), 0b11u);
    OnlineRelay_SetReceivers(OnParent, OnChild);

    // The host's frames: the longest that fits, one byte too long (the
    // client drops it), an empty one (the layer drops it), a short one.
    Bytes longest(2 + ONLINE_RELAY_DATA_MAX, 0x11);
    longest[0] = ONLINE_MSG_FROM;
    longest[1] = 0;
    Bytes tooLong(longest.size() + 1, 0x22);
    tooLong[0] = ONLINE_MSG_FROM;
    tooLong[1] = 0;
    for (const Bytes &packet : { longest, tooLong, Bytes { ONLINE_MSG_FROM, 0 }, Bytes { ONLINE_MSG_FROM, 0, 7 } }) {
        ASSERT_TRUE(server.Send(packet));
    }
    ASSERT_TRUE(Until(server, [] {
        OnlineRelay_Step();
        return sParentFrames.size() == 2;
    }));
    EXPECT_EQ(sParentFrames[0].aid, 0u);
    EXPECT_EQ(sParentFrames[0].bytes, Bytes(longest.begin() + 2, longest.end()));
    EXPECT_EQ(sParentFrames[1].bytes, Bytes { 7 });
    EXPECT_EQ(OnlineRelay_GetDroppedCount(), 2u);

    const u8 frame[3] = { 9, 8, 7 };
    EXPECT_EQ(OnlineRelay_SendToHost(frame, sizeof frame), 1u);
    ASSERT_TRUE(Until(server, [&] { return server.received().size() == 3; }));
    EXPECT_EQ(server.received()[2], (Bytes { ONLINE_MSG_DATA, 0b01, 9, 8, 7 }));
    EXPECT_EQ(OnlineRelay_GetSentCount(), 1u);

    // The layer's end tells the server at once.
    OnlineRelay_Destroy();
    EXPECT_TRUE(Until(server, [&] { return server.disconnected(); }));
}

// A server nobody answers from, and one that goes after the login: each
// ends in its error, after which nothing more is sent.
TEST_F(OnlineRelayTest, TheServersAbsenceOrGoingEndsInItsError)
{
    // A server of its own, never serviced: nothing answers.
    test::RawOnlineServer silent;
    ASSERT_NE(silent.port(), 0);
    OnlineRelay_SetServer("127.0.0.1", silent.port());
    s32 result = ONLINE_RELAY_STEP_NONE;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (result == ONLINE_RELAY_STEP_NONE && std::chrono::steady_clock::now() < end) {
        result = OnlineRelay_LoginStep(1);
        std::this_thread::yield();
    }
    EXPECT_EQ(result, ONLINE_RELAY_NO_SERVER);
    EXPECT_EQ(OnlineRelay_PollError(), ONLINE_RELAY_NO_SERVER);
    EXPECT_EQ(OnlineRelay_StartMatching(2, 0), ONLINE_RELAY_START_FAILED);
    OnlineRelay_Destroy();

    OnlineRelay_SetServer("127.0.0.1", server.port());
    ASSERT_EQ(OnlineRelay_Create(HEAP_ID_APPLICATION, ONLINE_RELAY_SIZE_LEAST, 2), 1u);
    ASSERT_EQ(LogIn(1), ONLINE_RELAY_STEP_LOGGED_IN);
    server.Disconnect();
    ASSERT_TRUE(Until(server, [] { return OnlineRelay_Step() != ONLINE_RELAY_STEP_NONE; }));
    EXPECT_EQ(OnlineRelay_PollError(), ONLINE_RELAY_LOST_SERVER);
    EXPECT_EQ(OnlineRelay_Step(), ONLINE_RELAY_LOST_SERVER);
    EXPECT_EQ(OnlineRelay_IsIdle(), 0u);
    EXPECT_EQ(OnlineRelay_StartMatching(2, 0), ONLINE_RELAY_START_FAILED);
}

} // namespace
