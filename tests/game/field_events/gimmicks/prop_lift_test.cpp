// Kind 6: the prop at its stored stop, the six rides between the stops
// (by itself and with the player), and a stored stop out of range.
#include "game/field_events/gimmicks/prop_lift.h"

#include "game/field/map/map_gimmick.h"
#include "game/field/map/map_props.h"
#include "game/field/player/player_avatar.h"
#include "support/assert_counter.h"
#include "support/field_overlay.h"
#include "support/gimmick_builder.h"
#include "support/gimmick_field.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Positions are fixed point with 12 fractional bits, so kOne is 1.0. A tile is 16.0 wide, which
// puts 640 * kOne at the near edge of tile 40.
constexpr s32 kOne = 4096;

// OpenAt writes a stop into the kind's data and reopens the map, and Ride then runs one whole ride
// and reports what the prop did. The tests compare that report with the fixed stops.
class PropLiftTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(walk.Start(test::PlainBuildingsTree({ PROP_LIFT_MODEL })));
        walk.RunUntilOpen(60);
    }
    void TearDown() override { walk.Close(); }
    void OpenAt(u16 stop)
    {
        // The data is a plain byte buffer, so the stop is copied into its first two bytes with
        // memcpy, which needs no alignment. Stop() reads the same two bytes back.
        walk.ReopenWith(6, [stop](u8 *data) { std::memcpy(data, &stop, 2); });
    }
    u16 Stop()
    {
        u16 stop = 0;
        std::memcpy(&stop, walk.Data(), 2);
        return stop;
    }
    // The prop is looked up at each call, so no pointer from before a reopen is ever used.
    MapProp *Prop() { return MapProp_FindByModelId(static_cast<MapProp *>(walk.field->mapProps), PROP_LIFT_MODEL); }
    // storedAtStart is read inside the call that starts the ride, before the loop has seen the
    // prop move. frames counts only the frames in which the prop's z changed, not the length of
    // the whole task.
    struct Run {
        bool started;
        u16 storedAtStart;
        int frames;
        s32 end;
    };
    Run Ride(u16 choice, u16 kind, const std::function<void()> &eachFrame = {})
    {
        Run run { false, 0, 0, 0 };
        // The lambda captures run by reference, so run and call must both outlive the service;
        // they do, as the loop below lasts until the task ends or 1500 frames have passed.
        test::GimmickField::Call call { [&](FieldSystem *f) {
            const bool started = PropLift_StartRide(f->task, choice, kind);
            run.storedAtStart = Stop();
            return started;
        } };
        walk.StartService(&call);
        s32 last = Prop()->position.z;
        for (int frame = 0; frame < 1500 && FieldSystem_HasTask(walk.field); ++frame) {
            walk.Frame();
            run.frames += Prop()->position.z != last ? 1 : 0;
            last = Prop()->position.z;
            // An empty std::function tests false, so the default argument means no callback.
            if (eachFrame) {
                eachFrame();
            }
        }
        run.started = call.result;
        run.end = last;
        return run;
    }

    test::TempDir dir;
    test::FieldOverlayScope overlays;
    test::GimmickField walk;
};

TEST_F(PropLiftTest, TheSixRidesByThemselvesEndExactlyAtTheirStopsAndStoreItAtOnce)
{
    struct Case {
        u16 from, choice, to;
    };
    const s32 stops[3] = { 640 * kOne, 1312 * kOne, 1728 * kOne };
    // The six cases cover each stop with both of the others as its goal. Choice 5 from stop 1 is
    // past the last stop and ends at stop 2.
    for (const Case &c : { Case { 2, 1, 1 }, Case { 2, 0, 0 }, Case { 0, 1, 1 }, Case { 0, 2, 2 }, Case { 1, 5, 2 },
             Case { 1, 0, 0 } }) {
        OpenAt(c.from);
        ASSERT_NE(Prop(), nullptr);
        EXPECT_EQ(Prop()->position.z, stops[c.from]);
        EXPECT_EQ(Prop()->position.x, 1056 * kOne);
        EXPECT_EQ(Prop()->position.y, 16 * kOne);
        FixedVec3 player;
        PlayerAvatar_GetPosition(walk.Avatar(), &player);
        const Run run = Ride(c.choice, 3);
        EXPECT_TRUE(run.started);
        EXPECT_EQ(run.storedAtStart, c.to) << c.from << " " << c.choice;
        EXPECT_EQ(run.end, stops[c.to]) << c.from << " " << c.choice;
        EXPECT_GT(run.frames, 0);
        FixedVec3 after;
        PlayerAvatar_GetPosition(walk.Avatar(), &after);
        EXPECT_EQ(after.z, player.z) << "the prop rides alone";
        EXPECT_EQ(PropLift_IsAtStop(walk.field, c.to), PROP_LIFT_AT_STOP);
        EXPECT_EQ(PropLift_IsAtStop(walk.field, c.from), PROP_LIFT_ELSEWHERE);
    }
}

TEST_F(PropLiftTest, WithThePlayerThePropStaysEightAheadAndArrivesWithThePlayer)
{
    OpenAt(0);
    walk.PutPlayer(66, 39);
    // The prop takes the player's z of the frame before the player's own step.
    s32 lead = 0;
    // Tile 39 has its centre at 39 * 16 + 8 = 632, eight short of the prop's first stop at 640.
    s32 previous = 632 * kOne;
    const Run run = Ride(1, 0, [&] {
        FixedVec3 at;
        PlayerAvatar_GetPosition(walk.Avatar(), &at);
        // Frames with the prop at its goal are left out, since there it stands at the exact stop
        // and no longer follows the player. lead keeps the largest error seen, so a single frame
        // off by one unit fails the test.
        if (Prop()->position.z != 1312 * kOne) {
            lead = std::max(lead, std::abs(Prop()->position.z - (previous + 8 * kOne)));
        }
        previous = at.z;
    });
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.end, 1312 * kOne);
    EXPECT_EQ(lead, 0);
    // From 640 to 1312 is 672, or 42 tiles of 16, so the prop must take more than one frame per
    // tile on average.
    EXPECT_GT(run.frames, 42) << "the walk speeds up and slows down over 42 tiles";
    FixedVec3 at;
    PlayerAvatar_GetPosition(walk.Avatar(), &at);
    EXPECT_GE(at.z, 1304 * kOne) << "the player reached the stop";
}

TEST_F(PropLiftTest, AStoredStopAboveTwoStandsAndRidesAsStopTwoAndAnotherKindStartsNothing)
{
    // The counter starts before the map opens, so it catches the assert raised while the stored 7
    // is read.
    test::AssertCounter asserts;
    OpenAt(7);
    ASSERT_NE(Prop(), nullptr);
    EXPECT_EQ(Prop()->position.z, 1728 * kOne);
    EXPECT_GE(asserts.count(), 1);
    const Run run = Ride(1, 3);
    EXPECT_EQ(run.end, 1312 * kOne);
    EXPECT_EQ(Stop(), 1);
    walk.ReopenWith(1);
    EXPECT_EQ(PropLift_IsAtStop(walk.field, 0), PROP_LIFT_ELSEWHERE);
    // The call is made without Ride, which would read the prop's position and the stored stop, and
    // those belong to kind 6.
    test::GimmickField::Call call { [](FieldSystem *f) { return PropLift_StartRide(f->task, 0, 3); } };
    walk.StartService(&call);
    walk.Frame();
    walk.Frame();
    EXPECT_FALSE(call.result);
}

} // namespace
