/*
 * Checks the two stores that battle data passes through: the ring that queues messages, and the
 * recorded inputs of each battler, which are played back or sent over the link. The ring tests
 * work on a bare BattleRing, appending, then peeking and advancing as its reader does. The input
 * tests need the fixture, because the recording is kept outside BattleSystem and has to be cleared
 * between tests, while the positions into it belong to the system.
 */
#include "game/battle/battle_system.h"
#include "game/data/records/battle_recording.h"

#include "battle_fixture.h"

#include <vector>

namespace {

std::vector<u8> Payload(u32 size, u8 fill)
{
    return std::vector<u8>(size, fill);
}

// A message is a four-byte header and its payload; bytes 2 and 3 hold the payload's size, low byte
// first, without the header.
u32 SizeOf(const u8 *message)
{
    return message[2] | (message[3] << 8);
}

TEST(BattleRingTest, AMessageThatWouldPassByte4094StartsAtZeroAndTheReaderFollows)
{
    BattleRing ring {};
    ring.read = ring.write = 4'000;
    // 4,000 + 4 + 91 = 4,095, so the last byte lands on 4,094 and still fits. One byte more, as in
    // the second ring, sends the whole message to the start.
    const auto fits = Payload(91, 0xAA);
    ASSERT_TRUE(BattleRing_Append(&ring, 1, 2, fits.data(), 91));
    EXPECT_EQ(ring.write, 4'095) << "written at 4,000-4,094";
    EXPECT_EQ(ring.end, 0);

    BattleRing wraps {};
    wraps.read = 3'990;
    wraps.write = 4'000;
    // The unread message runs from 3,990 for 4 + 6 bytes, exactly up to the write position at
    // 4,000, where the end mark will be set.
    wraps.data[3'990] = 0;
    wraps.data[3'992] = 6; // a 6-byte message before the wrap
    const auto big = Payload(92, 0xBB);
    ASSERT_TRUE(BattleRing_Append(&wraps, 1, 3, big.data(), 92));
    EXPECT_EQ(wraps.end, 4'000);
    // 4 + 92 bytes written from zero.
    EXPECT_EQ(wraps.write, 96);
    EXPECT_EQ(wraps.data[0], 1);
    EXPECT_EQ(wraps.data[1], 3);
    EXPECT_EQ(wraps.data[4], 0xBB);

    const u8 *first = BattleRing_Peek(&wraps);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SizeOf(first), 6u);
    // This brings the reader to 4,000, the end mark; the next peek moves it to zero and clears the
    // mark.
    BattleRing_Advance(&wraps);
    const u8 *second = BattleRing_Peek(&wraps);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, wraps.data) << "the reader wraps at the end mark";
    EXPECT_EQ(wraps.end, 0);
    BattleRing_Advance(&wraps);
    EXPECT_EQ(BattleRing_Peek(&wraps), nullptr) << "read = write: empty after the wrap";
}

TEST(BattleRingTest, TheWriterNeverOverrunsUnreadMessages)
{
    BattleRing ring {};
    const auto payload = Payload(1'000, 1);
    u32 appended = 0;
    while (BattleRing_Append(&ring, 1, 0, payload.data(), 1'000)) {
        appended++;
        ASSERT_LT(appended, 10u);
    }
    // Each message takes 1,004 bytes, so four fill 4,016. The fifth would have to start at zero,
    // where the first is still unread.
    EXPECT_EQ(appended, 4u) << "the fifth would reach the unread first";
    for (u32 n = 0; n < appended; n++) {
        const u8 *message = BattleRing_Peek(&ring);
        ASSERT_NE(message, nullptr) << n;
        EXPECT_EQ(SizeOf(message), 1'000u);
        BattleRing_Advance(&ring);
    }
    EXPECT_EQ(BattleRing_Peek(&ring), nullptr);
    // 4,092 + 4 = 4,096 bytes do not fit even in an empty ring.
    EXPECT_FALSE(BattleRing_Append(&ring, 1, 0, payload.data(), 4'092)) << "larger than the ring";
    EXPECT_TRUE(BattleRing_Append(&ring, 1, 0, payload.data(), 1'000)) << "room again once read";
}

class BattleInputsTest : public test::BattleFixture {
protected:
    BattleSystem system_ {};

    void SetUp() override
    {
        BattleFixture::SetUp();
        // Two battlers on the host's machine; a test that needs a receiving machine clears isHost
        // itself.
        system_.battlerCount = 2;
        system_.isHost = 1;
    }
};

TEST_F(BattleInputsTest, RecordingStopsAfter1024InputsAndPlaybackReportsExhaustion)
{
    // 76 inputs more than the recording holds; they are dropped, and the position stays at 1,024.
    for (u32 n = 0; n < 1'100; n++) {
        BattleSystem_RecordInput(&system_, 1, static_cast<u8>(n));
    }
    EXPECT_EQ(system_.inputPos[1], 1'024);
    EXPECT_EQ(BattleRecording_GetInput(1, 1'023), static_cast<u8>(1'023));

    u8 out = 0;
    EXPECT_EQ(BattleSystem_PlaybackInput(&system_, 1, &out), 0u);
    EXPECT_EQ(out, 255) << "not a playback: nothing read";

    system_.recordFlags = BATTLE_RECORD_PLAYBACK;
    system_.inputPos[1] = 0;
    // The first recorded input is 0 and out still holds 255 from the call before, so the change
    // shows that a value was read.
    EXPECT_EQ(BattleSystem_PlaybackInput(&system_, 1, &out), 0u);
    EXPECT_EQ(out, 0);
    system_.inputPos[1] = 1'024;
    EXPECT_EQ(BattleSystem_PlaybackInput(&system_, 1, &out), 1u);
    EXPECT_EQ(out, 255);

    BattleSystem_RecordInput(&system_, 0, 9);
    EXPECT_EQ(system_.inputPos[0], 0) << "a playback records nothing";
    EXPECT_EQ(BattleRecording_GetInput(0, 0), 0);
}

TEST_F(BattleInputsTest, PackingSendsWhatIsNewAndKeepsWhatDoesNotFitForTheNextPacking)
{
    u8 buffer[BATTLE_LINK_INPUT_BYTES + 8];
    // The eight spare bytes keep this pattern unless the packing writes past its limit.
    std::fill(std::begin(buffer), std::end(buffer), 0xEE);
    EXPECT_EQ(BattleSystem_PackInputsForLink(&system_, buffer), 0u) << "nothing new";
    for (u32 n = 0; n < 20; n++) {
        BattleSystem_RecordInput(&system_, 0, static_cast<u8>(n));
        BattleSystem_RecordInput(&system_, 1, static_cast<u8>(100 + n));
    }
    // A group is battler, count, then inputs. Battler 0 takes 2 + 20 = 22 bytes, and battler 1's
    // header leaves room for 28 - 24 = 4 inputs, 100 to 103. The next packing carries the other 16
    // from 104 on, 18 bytes with the header.
    EXPECT_EQ(BattleSystem_PackInputsForLink(&system_, buffer), 28u);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], 20);
    EXPECT_EQ(buffer[22], 1);
    EXPECT_EQ(buffer[23], 4) << "four of battler 1's fit";
    EXPECT_EQ(buffer[27], 103);
    EXPECT_EQ(buffer[28], 0xEE) << "never past 28 bytes";
    EXPECT_EQ(BattleSystem_PackInputsForLink(&system_, buffer), 18u);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[1], 16);
    EXPECT_EQ(buffer[2], 104);
}

TEST_F(BattleInputsTest, UnpackingStoresGroupsAndEndsAtABadBattlerOrACountPastTheData)
{
    system_.battleType = BATTLE_BIT_LINK;
    system_.isHost = 0;
    // Reads as battler 1 with 7 and 8, battler 0 with 9, then battler 5, which does not exist. The
    // group after it is not reached, since the unpacking stops there instead of skipping ahead.
    const u8 data[] = { 1, 2, 7, 8, 0, 1, 9, 5, 1, 3, 2, 200, 1 };
    BattleSystem_UnpackLinkInputs(&system_, sizeof data, data);
    EXPECT_EQ(system_.inputRecvPos[1], 2);
    EXPECT_EQ(system_.inputRecvPos[0], 1);
    EXPECT_EQ(BattleRecording_GetInput(1, 0), 7);
    EXPECT_EQ(BattleRecording_GetInput(1, 1), 8);
    EXPECT_EQ(BattleRecording_GetInput(0, 0), 9);
    EXPECT_EQ(system_.inputRecvPos[3], 0) << "battler 5 ends the unpacking";

    const u8 past[] = { 2, 200, 1 };
    BattleSystem_UnpackLinkInputs(&system_, sizeof past, past);
    EXPECT_EQ(system_.inputRecvPos[2], 0) << "a count past the data stores nothing";

    system_.isHost = 1;
    const u8 host[] = { 0, 1, 4 };
    BattleSystem_UnpackLinkInputs(&system_, sizeof host, host);
    // Still 1 from the first unpacking: the receive positions carry over between calls.
    EXPECT_EQ(system_.inputRecvPos[0], 1) << "the host takes no inputs";
}

} // namespace
