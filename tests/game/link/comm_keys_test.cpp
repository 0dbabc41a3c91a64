// Direction keys and the key tag in parent-mode own frame headers, and the
// key effects that replace the pressed direction before it is sent.
#include "game/link/comm_command.h"
#include "game/link/comm_frame.h"
#include "game/link/comm_keys.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The four directions fill bits 4 to 7 of the key word, so 0xF0 picks them all out and 0xFF0F
// clears them.
constexpr u16 kRight = 0x10;
constexpr u16 kLeft = 0x20;
constexpr u16 kUp = 0x40;
constexpr u16 kDown = 0x80;
// Bit 15 is no key but the switch for sending: with it clear, a frame carries neither direction
// nor tag.
constexpr u16 kSend = 0x8000;

class CommKeysTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Both ends run in parent mode because a relay frame uses the header byte for a counter
        // and has no place for keys.
        CommFrames_Init(sender_.get(), COMM_MODE_PARENT, 2, 96, COMM_OWN_FRAME_SIZE);
        CommFrames_Init(parent_.get(), COMM_MODE_PARENT, 2, 96, COMM_OWN_FRAME_SIZE);
    }
    // One frame as the update builds it: held keys in, effect, frame, out.
    u8 Frame(u16 held)
    {
        // The mask keeps a held value from touching bit 15, so a test alone decides whether
        // sending is on.
        sender_->keyWord = static_cast<u16>(sender_->keyWord | (held & 0x7FFF));
        CommSys_ApplyKeyEffect(sender_.get());
        CommSys_BuildOwnFrame(sender_.get(), frame_);
        // Held keys are ORed in, so without this a direction from one frame would still be pressed
        // in the next. Bit 15 survives, which lets a test switch sending on once.
        sender_->keyWord &= kSend;
        // The frame arrives as player 1's, so the tests look for its key and tag in slot 1.
        CommSys_OnChildFrame(parent_.get(), 1, frame_, sizeof frame_);
        return frame_[0];
    }
    std::unique_ptr<CommFrames> sender_ = std::make_unique<CommFrames>();
    std::unique_ptr<CommFrames> parent_ = std::make_unique<CommFrames>();
    u8 frame_[COMM_OWN_FRAME_SIZE];
};

TEST_F(CommKeysTest, TheFirstOfUpDownLeftRightGoesInTheHeaderWithTheTag)
{
    struct Case {
        u16 held;
        u8 tag;
        u8 header;
        u16 received;
    };
    // Bits 5 to 7 hold the tag, bit 4 says a direction is present, and bits 2 and 3 number it: up
    // 0, down 1, left 2, right 3. Right with tag 5 gives 0xA0 + 0x10 + 0x0C + 0x02 = 0xBE. Keys
    // outside the four directions set nothing, so 0x0F with tag 7 leaves 0xE0 + 0x02.
    const Case cases[] = {
        { kUp | kLeft, 0, 0x12, kUp },
        { kDown | kRight, 0, 0x16, kDown },
        { kLeft | kRight, 0, 0x1A, kLeft },
        { kRight, 5, 0xBE, kRight },
        { 0x0F, 7, 0xE2, 0 },
    };
    sender_->keyWord = kSend;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        sender_->keyTag = c.tag;
        EXPECT_EQ(Frame(c.held), c.header) << "bit 1: nothing queued";
        EXPECT_EQ(CommSys_TakePlayerKey(parent_.get(), 1), c.received);
        EXPECT_EQ(CommSys_TakePlayerKey(parent_.get(), 1), 0) << "taken once";
        EXPECT_EQ(parent_->receivedTags[1].load(), c.tag);
    }
    EXPECT_EQ(CommSys_TakePlayerKey(parent_.get(), 9), 0);
}

// The frame with the key sets the countdown to 8 and each keyless frame takes one off: seven leave
// 1, the eighth leaves 0.
TEST_F(CommKeysTest, AKeyIsRecentForEightFramesAndNeverWhileSendingIsOff)
{
    sender_->keyWord = kSend;
    Frame(kUp);
    EXPECT_EQ(sender_->keyCountdown, 8);
    for (int i = 0; i < 7; i++) {
        Frame(0);
    }
    EXPECT_EQ(sender_->keyCountdown, 1);
    Frame(0);
    EXPECT_EQ(sender_->keyCountdown, 0);

    sender_->keyWord = 0;
    sender_->keyTag = 6;
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(Frame(kDown), 2) << "neither direction nor tag";
    }
    EXPECT_EQ(sender_->keyCountdown, 0);
    // The Up of the first frame was not taken either, yet 0 comes back: a direction left unread
    // does not outlast the directionless frames after it.
    EXPECT_EQ(CommSys_TakePlayerKey(parent_.get(), 1), 0);
}

TEST_F(CommKeysTest, TheMirrorEffectTurnsEveryPressedDirectionRound)
{
    const std::pair<u16, u16> cases[] = { { kRight, kLeft }, { kLeft, kRight }, { kUp, kDown }, { kDown | kRight, kUp | kLeft } };
    sender_->keyEffect = 2;
    for (const auto &[held, sent] : cases) {
        // Bit 0 and bit 15 go in beside the direction to show that the effect rewrites bits 4 to 7
        // and leaves the others alone.
        sender_->keyWord = static_cast<u16>(kSend | held | 0x01);
        CommSys_ApplyKeyEffect(sender_.get());
        EXPECT_EQ(sender_->keyWord, kSend | sent | 0x01) << held;
    }
    sender_->keyWord = kSend;
    Frame(kRight);
    // The receiver sees the replaced direction, because the effect runs before the frame is built.
    EXPECT_EQ(CommSys_TakePlayerKey(parent_.get(), 1), kLeft);
}

TEST_F(CommKeysTest, TheRandomEffectHoldsADrawnDirectionForItsCountdownPlusTwoPressedFrames)
{
    sender_->keyEffect = 1;
    LinkRandom_Seed(&sender_->random, 99);
    // A copy of the generator lets the test repeat the same draws and work out the expected result
    // itself.
    const LinkRandom before = sender_->random;
    sender_->keyWord = kSend;
    CommSys_ApplyKeyEffect(sender_.get());
    EXPECT_EQ(sender_->random.state, before.state) << "nothing pressed, nothing drawn";
    EXPECT_EQ(sender_->effectCountdown, 0);

    LinkRandom expected = before;
    constexpr u16 kDrawn[4] = { kLeft, kRight, kUp, kDown };
    // The order of the two draws matters: direction first, out of 4, then countdown, out of 16.
    // Swapped, they would use different generator states and predict other values.
    const u16 direction = kDrawn[LinkRandom_Next(&expected, 4)];
    const u32 countdown = LinkRandom_Next(&expected, 16);
    u32 frames = 0;
    sender_->keyWord = kSend | kUp;
    do {
        // The effect has overwritten the direction bits, so they are cleared and Up is pressed
        // afresh for each frame.
        sender_->keyWord = static_cast<u16>((sender_->keyWord & 0xFF0F) | kUp);
        CommSys_ApplyKeyEffect(sender_.get());
        EXPECT_EQ(sender_->keyWord & 0xF0, direction);
        // A drawn countdown of 0 to 15 means 2 to 17 frames, so the limit of 100 just stops a loop
        // whose direction is not released.
        frames++;
    } while (sender_->effectDirection != 0 && frames < 100);
    EXPECT_EQ(frames, countdown + 2);
}

TEST_F(CommKeysTest, RelayFramesCarryTheirCounterInsteadOfKeys)
{
    const CommCmdEntry entries[] = { { nullptr, CommCmd_SizeOne } };
    CommCmd_SetTable(entries, 1, nullptr);
    CommFrames_Init(sender_.get(), COMM_MODE_RELAY, 2, 96, COMM_RELAY_FRAME_SIZE);
    sender_->keyWord = kSend | kUp;
    const u8 data[1] = { 1 };
    u8 frame[COMM_RELAY_FRAME_SIZE];
    // The counter sits in the high four bits and wraps: frame 1 gives 0x10, frame 15 gives 0xF0,
    // frame 16 gives 0 and frame 17 gives 0x10 again.
    for (u32 n = 1; n <= 17; n++) {
        ASSERT_EQ(CommQueue_Add(&sender_->send, COMM_FIRST_TABLE_ID, data, 1, true), 1u);
        CommSys_BuildOwnFrame(sender_.get(), frame);
        EXPECT_EQ(frame[0], (n % 16) * 16) << n;
    }
    CommCmd_ClearTable();
}

TEST(LinkRandomTest, DrawsFollowTheGenerator)
{
    LinkRandom random;
    LinkRandom_Seed(&random, 1);
    const u64 state = 1 * 0x5D588B656C078965ULL + 2531011ULL;
    // A limit of 0 returns the upper 32 bits of the new state unscaled.
    EXPECT_EQ(LinkRandom_Next(&random, 0), static_cast<u32>(state >> 32));
    LinkRandom_Seed(&random, 1);
    // Another limit scales those bits into 0 to limit - 1. Here they are 0x5D588B65; times 16 and
    // shifted down by 32 bits, that gives 5.
    EXPECT_EQ(LinkRandom_Next(&random, 16), static_cast<u32>(((state >> 32) * 16) >> 32));
}

} // namespace

namespace {

// The key calls act on the running link's frames and are harmless without.
TEST(CommKeyCallsTest, WorkOnTheCurrentFramesAndAnswerSafelyWithoutThem)
{
    CommSys_SetCurrentFrames(nullptr);
    Comm_EnableKeySend();
    Comm_SetKeyEffectMirror();
    // Without frames the switch reads as on, while the key and the recent flag read as 0.
    EXPECT_EQ(Comm_IsKeySendEnabled(), 1u);
    EXPECT_EQ(Comm_TakePlayerKey(1), 0);
    EXPECT_EQ(Comm_IsKeyRecent(), 0u);

    auto frames = std::make_unique<CommFrames>();
    CommFrames_Init(frames.get(), COMM_MODE_PARENT, 2, 96, COMM_OWN_FRAME_SIZE);
    CommSys_SetCurrentFrames(frames.get());
    EXPECT_EQ(Comm_IsKeySendEnabled(), 0u) << "off until enabled";
    Comm_EnableKeySend();
    Comm_SetKeyTag(3);
    Comm_SetKeyEffectMirror();
    // ORed in, because a plain assignment would wipe the send bit that Comm_EnableKeySend has just
    // set.
    frames->keyWord |= kUp;
    CommSys_ApplyKeyEffect(frames.get());
    u8 frame[COMM_OWN_FRAME_SIZE];
    CommSys_BuildOwnFrame(frames.get(), frame);
    EXPECT_EQ(Comm_IsKeyRecent(), 1u);
    CommSys_OnChildFrame(frames.get(), 0, frame, sizeof frame);
    EXPECT_EQ(Comm_TakePlayerKey(0), kDown) << "the parent's own frame, mirrored";
    EXPECT_EQ(Comm_GetPlayerKeyTag(0), 3u);
    EXPECT_EQ(Comm_GetPlayerKeyTag(8), 0u);
    Comm_ClearKeyEffect();
    EXPECT_EQ(frames->keyEffect, 0);
    // Clearing the word takes bit 15 with it, so this also turns sending off.
    Comm_ClearKeyWord();
    EXPECT_EQ(Comm_IsKeySendEnabled(), 0u);
    // The frames belong to this test and are freed when it returns, so the current pointer has to
    // be dropped first.
    CommSys_SetCurrentFrames(nullptr);
}

} // namespace
