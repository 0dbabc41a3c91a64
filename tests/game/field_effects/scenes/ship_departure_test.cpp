/*
 * These tests drive a departure with plain structs on the stack and call its functions directly,
 * so no field has to run. Move tests call the per-frame step until it returns nonzero, then
 * compare the prop and the camera target with the travelled total kept in the same ShipDeparture.
 * The shift tests repeat the camera step past its limit. The start tests check the refusals,
 * counting asserts to prove that each refusal is reported.
 */
#include "game/field_effects/scenes/ship_departure.h"

#include "game/field/map/map_props.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "support/assert_counter.h"

#include <gtest/gtest.h>

namespace {

constexpr s32 kOne = FX_ONE;

ShipDeparture NewShip(u8 kind, s32 distance, MapProp *prop)
{
    ShipDeparture ship {};
    ship.kind = kind;
    ship.travelDistance = distance;
    // With no stop distance in play, travelDistance alone decides when the move reports done.
    ship.stopDistance = SHIP_NO_STOP_DISTANCE;
    ship.speed = SHIP_START_SPEED;
    ship.ship = prop;
    ship.cameraTarget = { 10 * kOne, 0, 20 * kOne };
    return ship;
}

// Each kind sails along its own axis, the camera target with it; 24 frames
// at 0.25, then 1.25 a frame until the distance is covered.
TEST(ShipDepartureTest, EachKindSailsItsAxisAndSpeedsUpOnceAfter24Frames)
{
    struct Case {
        u8 kind;
        s32 distance;
        // Frames until done. For 192: 24 frames at 0.25 cover 6, the other 186 need 148.8 frames
        // at 1.25, so 149 more, 173 in all. For 400: 394 / 1.25 = 315.2, so 24 + 316 = 340.
        int frames;
        s32 dx;
        s32 dz;
    };
    const Case cases[] = {
        { 0, 192 * kOne, 173, 0, 1 },
        { 1, 192 * kOne, 173, -1, 0 },
        { 2, 192 * kOne, 173, 1, 0 },
        { 3, 400 * kOne, 340, 0, -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        MapProp prop {};
        prop.position = { 100 * kOne, 5 * kOne, 200 * kOne };
        ShipDeparture ship = NewShip(c.kind, c.distance, &prop);
        int frames = 0;
        s32 speedAt24 = 0;
        // The bound turns a move that never reports done into a failed frame count instead of a
        // hang.
        while (frames < 1'000) {
            ++frames;
            const u32 done = ShipDeparture_MoveShip(&ship);
            // Call 24 still moves by 0.25, making 6 in all, and raises the speed afterwards, so
            // both values can be read here.
            if (frames == 24) {
                EXPECT_EQ(ship.travelled, 6 * kOne);
                speedAt24 = ship.speed;
            }
            if (done != 0) {
                break;
            }
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(speedAt24, kOne + kOne / 4);
        EXPECT_EQ(ship.speed, kOne + kOne / 4) << "the speed rises only once";
        // Compared with travelled, not with the requested distance, because the last step is not
        // cut short: 6 + 149 * 1.25 = 192.25 for a distance of 192.
        EXPECT_EQ(prop.position.x, 100 * kOne + c.dx * ship.travelled);
        EXPECT_EQ(prop.position.y, 5 * kOne);
        EXPECT_EQ(prop.position.z, 200 * kOne + c.dz * ship.travelled);
        EXPECT_EQ(ship.cameraTarget.x, 10 * kOne + c.dx * ship.travelled);
        EXPECT_EQ(ship.cameraTarget.z, 20 * kOne + c.dz * ship.travelled);
    }
}

TEST(ShipDepartureTest, AnUnknownKindMovesNothingAndIsDone)
{
    test::AssertCounter asserts;
    MapProp prop {};
    ShipDeparture ship = NewShip(4, 192 * kOne, &prop);
    EXPECT_EQ(ShipDeparture_MoveShip(&ship), 1u);
    EXPECT_EQ(ship.travelled, 0);
    EXPECT_EQ(prop.position.z, 0);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(ShipDeparture_MoveShip(nullptr), 1u);
}

TEST(ShipDepartureTest, TheCameraShiftStopsAtItsLimit)
{
    struct Case {
        u8 kind;
        s32 dx;
        s32 dz;
        int asserts;
    };
    // Ten calls run past the limit: kind 2 ends 3 further along z, kind 3 ends 2 further along x.
    // Kind 0 has no shift, so each call asserts and the target stays put.
    for (const Case c : { Case { 2, 0, 3 * kOne, 0 }, Case { 3, 2 * kOne, 0, 0 }, Case { 0, 0, 0, 10 } }) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        test::AssertCounter asserts;
        ShipDeparture ship = NewShip(c.kind, 0, nullptr);
        for (int i = 0; i < 10; ++i) {
            ShipDeparture_ShiftCamera(&ship);
        }
        EXPECT_EQ(ship.cameraTarget.x, 10 * kOne + c.dx);
        EXPECT_EQ(ship.cameraTarget.z, 20 * kOne + c.dz);
        EXPECT_EQ(asserts.count(), c.asserts);
    }
}

// A departure closes the open map and waits on its wipe: a field whose map
// is not running (a script run with no map, as the fuzz's) is refused before
// anything is made, so no task is left that never ends.
TEST(ShipDepartureTest, AFieldWithoutARunningMapIsRefused)
{
    FieldProcessBlock closed {};
    for (FieldProcessBlock *block : { static_cast<FieldProcessBlock *>(nullptr), &closed }) {
        for (u8 kind : { 0, 3 }) {
            SCOPED_TRACE(testing::Message() << (block == nullptr ? "no process block" : "map closed") << ", kind "
                                            << int(kind));
            test::AssertCounter asserts;
            FieldTask run {};
            FieldSystem field {};
            field.processBlock = block;
            // A running task is present, so its absence cannot be what causes the refusal, and a
            // child task would show as a changed field.task.
            field.task = &run;
            run.fieldSystem = &field;
            EXPECT_FALSE(ShipDeparture_Start(&field, kind, 0, 411, 12, 20));
            EXPECT_EQ(field.task, &run) << "no child task";
            EXPECT_EQ(asserts.count(), 1);
        }
    }
    test::AssertCounter asserts;
    EXPECT_FALSE(ShipDeparture_Start(nullptr, 0, 0, 411, 12, 20));
    FieldSystem idle {};
    EXPECT_FALSE(ShipDeparture_Start(&idle, 0, 0, 411, 12, 20)) << "no running task to call it from";
    EXPECT_EQ(asserts.count(), 2);
}

} // namespace
