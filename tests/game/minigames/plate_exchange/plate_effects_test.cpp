// The plate exchange's scene effects stepped frame by frame on a work of
// their own: drops, the press with its dip and shake, hops with their
// spins and wobbles, bonus hops, the touch button and the plate's turn.
#include "game/minigames/plate_exchange/plate_exchange.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One unit in the scene's fixed-point numbers, with 12 bits of fraction; heights, dips and shakes
// are compared in it.
constexpr s32 kOne = 0x1000;

// Gives each test a zeroed game for three players with its plate set up. No archive, screen or
// input is loaded: the tests start an effect, step the scene and read the fields it changed.
class PlateEffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game_ = std::make_unique<PlateExchange>();
        *game_ = {};
        // The count has to be set before the plate is set up, because the plate's model and turn
        // are chosen from it.
        game_->participants = 3;
        PlateExchange_InitPlate(game_.get());
    }

    void Frames(u32 count)
    {
        for (u32 i = 0; i < count; i++) {
            PlateExchange_UpdateScene(game_.get());
        }
    }

    // Creatures resting on the plate at every seat.
    void Land()
    {
        // Each seat gets the creature, owner and drop order of its own number. With three players
        // the seats lie at 0, 120 and 240 degrees.
        for (u32 seat = 0; seat < game_->participants; seat++) {
            PlateExchange_StartDrop(game_.get(), seat, seat, seat * 120 * PLATE_DEGREE, seat);
        }
        // A drop takes 31 frames, 20 fast and 11 slowing, so after 40 all creatures are at rest.
        Frames(40);
    }

    std::unique_ptr<PlateExchange> game_;
};

TEST_F(PlateEffectsTest, ADropFallsFastThenSlowsLandsAndShowsItsOwnersName)
{
    // Creature 1 belongs to owner 3 and is the first to drop, so its name goes to window 0 and not
    // to window 1 or 3.
    PlateExchange_StartDrop(game_.get(), 1, 3, 210 * PLATE_DEGREE, 0);
    const PlateExchangeCreature &c = game_->creatures[1];
    EXPECT_EQ(c.height, 192 * kOne);
    Frames(20); // 192 - 20 x 8 = 32
    EXPECT_EQ(c.height, 32 * kOne);
    EXPECT_EQ(c.landed, 0u);
    // Then 7, 6, 5, 4, 3, 2, 1, 1 ... : 32 is gone after 7+6+5+4+3+2+1+1+1+1+1 = 32.
    u32 frames = 0;
    // The limit turns a drop that never lands into a failed count instead of an endless loop.
    while (!c.landed && frames < 50) {
        Frames(1);
        frames++;
    }
    EXPECT_EQ(frames, 11u);
    EXPECT_EQ(c.height, 0);
    // The window holds the owner's number plus one, so owner 3 is stored as 4.
    EXPECT_EQ(game_->nameWindows[0], 4u) << "window of the drop order holds owner 3";
}

// A press during the shake or the hops does not dip the plate again; the
// button still animates once it is not busy.
TEST_F(PlateEffectsTest, APressDuringTheShakeOrHopsDoesNotRestartTheDip)
{
    // The creatures must be resting on the plate first, or there would be nothing to hop after the
    // dip.
    Land();
    PlateExchange_StartPress(game_.get());
    Frames(1);
    EXPECT_EQ(game_->dipY, -kOne);
    Frames(7 + 4); // down to -8, then up by 2 to 0: hops start
    EXPECT_EQ(game_->dipY, 0);
    EXPECT_EQ(game_->press.step, 4u);
    EXPECT_TRUE(PlateExchange_IsAnyHopping(game_.get()));
    // A press doesn't animate the button by itself, so it must be idle here for the start below to
    // be seen.
    ASSERT_EQ(game_->button.busy, 0u);

    // Step 4 is the shake, with the hops already under way, and step 5 follows it. The press is
    // already in step 4 on the first pass, so no frame is run before the new press.
    for (u32 step : { 4u, 5u }) {
        while (game_->press.step != step) {
            Frames(1);
        }
        PlateExchange_StartPress(game_.get());
        PlateExchange_StartButtonAnimation(game_.get());
        Frames(1);
        EXPECT_EQ(game_->dipY, 0) << "no second dip in step " << step;
        EXPECT_NE(game_->press.step, 2u);
        EXPECT_EQ(game_->button.busy, 1u);
        EXPECT_EQ(game_->button.screen, 26u);
        // With the frame above this makes nine, the full length of the button's animation.
        Frames(8);
        EXPECT_EQ(game_->button.busy, 0u);
    }
    // The first press must run out before the next one can dip the plate, and by then the last hop
    // has ended too.
    while (game_->press.inProgress) {
        Frames(1);
    }
    EXPECT_FALSE(PlateExchange_IsAnyHopping(game_.get()));
    // A new press now dips again.
    PlateExchange_StartPress(game_.get());
    Frames(1);
    EXPECT_EQ(game_->dipY, -kOne);
}

TEST_F(PlateEffectsTest, TheShakeAlternatesFourTwoOneOverTwelveFrames)
{
    Land();
    PlateExchange_StartPress(game_.get());
    while (game_->press.step != 4) {
        Frames(1);
    }
    std::vector<s32> shakes;
    while (game_->press.step == 4) {
        // The frame runs before the value is read, so the list holds the results of the twelve
        // shaking frames. The last one sets 0 where the pattern would give -1, which leaves the
        // plate level.
        Frames(1);
        shakes.push_back(game_->shakeY / kOne);
    }
    const std::vector<s32> expected = { 4, -4, 4, -4, 2, -2, 2, -2, 1, -1, 1, 0 };
    EXPECT_EQ(shakes, expected);
}

TEST_F(PlateEffectsTest, ButtonScreensGoPressedHalfPressedUp)
{
    PlateExchange_StartButtonAnimation(game_.get());
    std::vector<u32> screens;
    for (u32 i = 0; i < 9; i++) {
        // The screen is read before each frame, so the first entry is what the start itself set.
        // Screen 26 stays for two frames, 25 for four, 26 for two more, and 24 is the resting one.
        screens.push_back(game_->button.screen);
        Frames(1);
    }
    const std::vector<u32> expected = { 26, 26, 25, 25, 25, 25, 26, 26, 24 };
    EXPECT_EQ(screens, expected);
    EXPECT_EQ(game_->button.busy, 0u);
}

// A hop starts the creature's spin; a spinning creature hopping again
// restarts its spin at 24 degrees a frame.
TEST_F(PlateEffectsTest, AHopRestartsARunningSpinAtTwentyFourDegrees)
{
    Land();
    PlateExchangeCreature *c = &game_->creatures[0];
    PlateExchange_StartHop(game_.get(), c);
    Frames(1);
    EXPECT_EQ(c->spin[1], 24 * PLATE_DEGREE);
    // After 31 frames the spin has made 15 steps of 24 degrees, a full turn, and 16 steps of 12,
    // so it stands at 192.
    Frames(30); // the hop is over, the spin runs on at 12 a frame
    EXPECT_FALSE(PlateExchange_IsAnyHopping(game_.get()));
    EXPECT_EQ(c->height, 0);
    const u32 before = c->spin[1];
    Frames(1);
    // The difference is taken with the angle helper so that it stays right if the spin passes 360
    // degrees between the two readings.
    EXPECT_EQ(PlateExchange_AddAngle(c->spin[1], -static_cast<s32>(before)), 12 * PLATE_DEGREE);

    PlateExchange_StartHop(game_.get(), c);
    Frames(1);
    // A spin that ran on would stand well past 204 degrees here; 24 shows that the angle was set
    // back to 0 and the fast stage began again.
    EXPECT_EQ(c->spin[1], 24 * PLATE_DEGREE) << "restarted from 0 at 24 a frame";
    u32 active = 0;
    for (const PlateSpin &spin : game_->spins) {
        active += spin.active;
    }
    // The second hop reuses the entry of the running spin. With two active entries the creature
    // would be turned twice a frame.
    EXPECT_EQ(active, 1u) << "one spin entry per creature";
}

TEST_F(PlateEffectsTest, ASpinTurnsAtTwentyFourTwelveAndSixThenStops)
{
    PlateExchangeCreature *c = &game_->creatures[2];
    // Nothing has dropped in this test, so the creature is marked active by hand.
    c->active = 1;
    PlateExchange_StartSpin(game_.get(), c);
    u32 frames = 0;
    while (game_->spins[0].active && frames < 500) {
        Frames(1);
        frames++;
    }
    // Each speed lasts one full turn: 360 / 24 = 15 frames, 360 / 12 = 30 and 360 / 6 = 60, 105 in
    // all. Three whole turns bring the angle back to 0.
    EXPECT_EQ(frames, 15u + 30u + 60u);
    EXPECT_EQ(c->spin[1], 0u);
}

TEST_F(PlateEffectsTest, AfterAHopTheCreatureWobblesDownToRest)
{
    Land();
    PlateExchangeCreature *c = &game_->creatures[1];
    PlateExchange_StartHop(game_.get(), c);
    Frames(30);
    // The wobble must be running by now, or the loop below would be skipped and its checks would
    // say nothing about it.
    ASSERT_TRUE(game_->wobbles[0].active);
    EXPECT_EQ(game_->wobbles[0].creature, c);
    u32 frames = 0;
    u32 widest = 0;
    while (game_->wobbles[0].active && frames < 2000) {
        Frames(1);
        const u32 tilt = c->spin[2] >> 12;
        // Tilts to the other side are stored just below 360, so they are folded back: 350 counts
        // as a tilt of 10.
        widest = std::max(widest, tilt < 180 ? tilt : 360 - tilt);
        frames++;
    }
    EXPECT_LT(frames, 2000u);
    EXPECT_EQ(widest, 30u);
    EXPECT_EQ(c->spin[2], 0u);
}

TEST_F(PlateEffectsTest, BonusHopsRiseAndRestAndRepeat)
{
    Land();
    PlateExchange_StartBonusHops(game_.get(), 2);
    const PlateExchangeCreature &c = game_->creatures[2];
    std::vector<s32> heights;
    // Sixteen frames of hop, fifteen of rest and two of the next hop, so the whole cycle of 31
    // frames is seen to begin again.
    for (u32 i = 0; i < 16 + 15 + 2; i++) {
        Frames(1);
        heights.push_back(c.height / kOne);
    }
    const std::vector<s32> rise = { 4, 6, 8, 10, 11, 12, 12, 12, 11, 10, 9, 8, 6, 4, 0, 0 };
    EXPECT_EQ(std::vector<s32>(heights.begin(), heights.begin() + 16), rise);
    // The last frame of the rest, index 30; the next hop starts at index 31 with the same height
    // of 4 as the first.
    EXPECT_EQ(heights[16 + 14], 0);
    EXPECT_EQ(heights[16 + 15], 4) << "the next rise";
    EXPECT_EQ(game_->creatures[0].height, 0) << "only the owner's creature";
}

// The plate model is the count's, turned a further -72 degrees for two
// players and -181 for four.
TEST_F(PlateEffectsTest, PlateModelAndTurnByCount)
{
    struct Case {
        u32 count;
        u32 model;
        u32 rotation;
    };
    // The model is the count less one. The angles are zero here, so the rotation is the count's
    // own turn negated: -72 gives 72 and -181 gives 181.
    const Case cases[] = { { 2, 1, 72 }, { 3, 2, 0 }, { 4, 3, 181 }, { 5, 4, 0 } };
    for (const Case &c : cases) {
        game_->participants = c.count;
        PlateExchange_InitPlate(game_.get());
        PlateExchange_PlacePlate(game_.get());
        EXPECT_EQ(game_->plateModel, c.model) << c.count;
        EXPECT_EQ(game_->plateRotationY, c.rotation) << c.count;
    }
    game_->participants = 2;
    PlateExchange_InitPlate(game_.get());
    game_->plateAngle = 10 * PLATE_DEGREE;
    game_->startOffset = 180 * PLATE_DEGREE;
    PlateExchange_PlacePlate(game_.get());
    // The plate's angle, the start offset and the count's turn are summed and negated: 10 + 180 -
    // 72 = 118, and 360 - 118 = 242.
    EXPECT_EQ(game_->plateRotationY, (360 - (10 + 180 - 72)) % 360u);
}

TEST_F(PlateEffectsTest, TouchOnThePlateIsTheSquareAroundItsMiddle)
{
    struct Case {
        u32 x, y;
        bool on;
    };
    // The square runs from 64 to 191 across and from 32 to 159 down, both ends included. The first
    // two cases are opposite corners inside it; each of the others is one pixel outside a
    // different edge.
    const Case cases[] = { { 64, 32, true }, { 191, 159, true }, { 63, 100, false }, { 192, 100, false },
        { 100, 31, false }, { 100, 160, false } };
    for (const Case &c : cases) {
        EXPECT_EQ(PlateExchange_IsTouchOnPlate(c.x, c.y), c.on) << c.x << "," << c.y;
    }
}

} // namespace
