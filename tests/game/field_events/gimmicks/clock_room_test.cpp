// Kind 8: the clock's sweep between stage times, the hands, each stage's
// paths and one-axis tiles, and the advance run on a synthetic map.
#include "game/field_events/gimmicks/clock_room.h"

#include "game/field/map/map_gimmick.h"
#include "game/field/map/map_props.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field_effects/kinds/gimmick_effects_stand_ins.h"
#include "game/scripts/vars/vars_flags.h"
#include "support/assert_counter.h"
#include "support/field_overlay.h"
#include "support/gimmick_builder.h"
#include "support/gimmick_field.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// One unit in fixed point with 12 fraction bits; the clock's hours and minutes and the props'
// heights are stored this way.
constexpr s32 kOne = 4096;
// Global because the sound observer is a lambda without captures; Advance empties it before each
// run.
std::vector<u32> sSounds;

TEST(ClockRoomClock, FromStageZeroToOneTheHandsSweepNearlyElevenHoursWithTheHourCreeping)
{
    ClockRoomWork work {};
    work.hour = 7 * kOne;
    work.minute = 25 * kOne;
    int frames = 0;
    // Counts the steps that return 0. The step that arrives returns 1 and isn't counted, hence the
    // frames + 1 below: 650 minutes at two each is 325 steps.
    while (ClockRoom_StepClock(&work, 6 * kOne, 15 * kOne) == 0 && frames < 1000) {
        ++frames;
    }
    // 10 h 50 min at two minutes a frame.
    EXPECT_EQ(frames + 1, 325);
    EXPECT_EQ(work.hour, 6 * kOne);
    EXPECT_EQ(work.minute, 15 * kOne);
    EXPECT_EQ(ClockRoom_StepClock(&work, 6 * kOne, 15 * kOne), 1) << "there already: nothing moves";
    EXPECT_EQ(work.minute, 15 * kOne);
}

// Steps of two minutes can jump over an odd distance, so the target must also be caught in
// passing. From 0:45 to 0:30 is 705 minutes, or 352.5 steps, and the 353rd passes the target and
// stops there.
TEST(ClockRoomClock, TheMinuteIsCaughtWhenAStepPassesItAndTheHourWrapsAtTwelve)
{
    struct Case {
        s32 hour, minute, targetHour, targetMinute;
        int frames;
    };
    const Case cases[] = {
        { 11, 58, 0, 0, 1 },  // 11:58 -> 0:00
        { 11, 59, 0, 0, 1 },  // 11:59 -> 12:01 passes 0:00
        { 0, 45, 0, 30, 353 }, // round the whole face
        { 9, 14, 9, 15, 1 },
    };
    for (const Case &c : cases) {
        ClockRoomWork work {};
        work.hour = c.hour * kOne;
        work.minute = c.minute * kOne;
        int frames = 0;
        while (ClockRoom_StepClock(&work, c.targetHour * kOne, c.targetMinute * kOne) == 0 && frames < 1000) {
            ++frames;
        }
        EXPECT_EQ(frames + 1, c.frames) << c.hour << ":" << c.minute;
    }
}

// The minute hand turns 1093 per minute except at quarter hours, where the table is exact: 15
// minutes give 16384, not 15 * 1093 = 16395. When the hour follows, it adds 91 per minute, so 9:20
// is 49152 + 1820. Angles run backwards from an offset and wrap at 16 bits.
TEST(ClockRoomClock, HandAnglesUseTheTableAtQuarterHoursAndTheHourCreepsWhenFollowing)
{
    struct Case {
        s32 hour, minute;
        u32 follows;
        s32 minuteAngle, hourAngle;
    };
    const Case cases[] = {
        { 7, 25, 0, (0x4000 - 25 * 1093) & 0xFFFF, (0x8000 - 38255) & 0xFFFF },
        { 6, 15, 0, (0x4000 - 16384) & 0xFFFF, (0x8000 - 32768) & 0xFFFF },
        { 0, 45, 0, (0x4000 - 49152) & 0xFFFF, 0x8000 },
        { 9, 20, 1, (0x4000 - 20 * 1093) & 0xFFFF, (0x8000 - 49152 - 20 * 91) & 0xFFFF },
    };
    for (const Case &c : cases) {
        ClockRoomWork work {};
        work.hour = c.hour * kOne;
        work.minute = c.minute * kOne;
        work.hourFollows = c.follows;
        ClockRoom_UpdateHands(&work);
        EXPECT_EQ(work.minuteHand.angle, c.minuteAngle) << c.hour << ":" << c.minute;
        EXPECT_EQ(work.hourHand.angle, c.hourAngle) << c.hour << ":" << c.minute;
    }
}

class ClockRoomTest : public testing::Test {
protected:
    void SetUp() override
    {
        ClockRowEffect_Reset();
        // The tree contains both hand buildings, since the set-up looks for these props on the
        // map.
        ASSERT_TRUE(walk.Start(test::PlainBuildingsTree({ CLOCK_ROOM_MINUTE_HAND, CLOCK_ROOM_HOUR_HAND })));
        walk.RunUntilOpen(60);
        FieldSound_SetObserver([](u32 effect) { sSounds.push_back(effect); });
    }
    void TearDown() override
    {
        // The observer is removed first, so that sounds played while the field closes aren't
        // recorded.
        FieldSound_SetObserver(nullptr);
        walk.Close();
    }
    // The stage variable is set before the map is reopened, because the gimmick reads it while it
    // is set up. Clearing the row record first makes it show this opening alone.
    void OpenAtStage(u16 stage)
    {
        ClockRowEffect_Reset();
        ClockRoom_SetStageVar(walk.field, stage);
        walk.ReopenWith(8);
    }
    u32 StoredStage()
    {
        u32 stage = 0;
        // The saved stage is the first four bytes of the gimmick's data; copying them avoids
        // reading raw bytes through a pointer of another type.
        std::memcpy(&stage, walk.Data(), 4);
        return stage;
    }
    // Looked up on every call, as reopening the map makes new work and leaves an old pointer
    // stale.
    ClockRoomWork *Work() { return static_cast<ClockRoomWork *>(walk.field->mapContext->gimmickData); }
    int Blocked(s32 x, s32 z)
    {
        int blocked = 0;
        // The gimmick either decides that a tile is blocked or leaves it to the terrain, so its
        // return value and the flag must agree.
        const int decided = MapGimmick_CheckCollision(walk.field, x, z, 0, &blocked);
        EXPECT_EQ(decided, blocked);
        return decided;
    }

    test::TempDir dir;
    test::FieldOverlayScope overlays;
    test::GimmickField walk;
};

TEST_F(ClockRoomTest, TheSetUpShowsTheSavedStagesTimeAndRowsAndAStageAboveFourReadsFour)
{
    struct Case {
        u16 saved;
        u32 stage;
        s32 hour, minute;
        u32 rows;
    };
    // Stages 9 and 0xFFFF lie above the last one and must read as 4, at 0:30. The row value 0xFF
    // is what the record holds when no row was placed.
    for (const Case &c : { Case { 0, 0, 7, 25, CLOCK_ROW_BOTH }, Case { 2, 2, 9, 15, CLOCK_ROW_LEFT },
             Case { 3, 3, 0, 45, 0xFF }, Case { 9, 4, 0, 30, 0xFF }, Case { 0xFFFF, 4, 0, 30, 0xFF } }) {
        OpenAtStage(c.saved);
        ASSERT_NE(Work(), nullptr);
        EXPECT_EQ(StoredStage(), c.stage);
        EXPECT_EQ(Work()->hour, c.hour * kOne);
        EXPECT_EQ(Work()->minute, c.minute * kOne);
        EXPECT_EQ(ClockRowEffect_GetPlaced(), c.rows) << c.saved;
        const MapProp *minuteHand = static_cast<const MapProp *>(Work()->minuteHand.prop);
        ASSERT_NE(minuteHand, nullptr);
        EXPECT_EQ(minuteHand->buildingId, CLOCK_ROOM_MINUTE_HAND);
        EXPECT_EQ(minuteHand->position.y, 13 * kOne);
        EXPECT_EQ(minuteHand->rotation.y, Work()->minuteHand.angle);
    }
}

TEST_F(ClockRoomTest, EachStageOpensItsOwnPathsAndRowTiles)
{
    struct Case {
        u16 stage;
        s32 x, z;
        int blocked;
    };
    // Each path tile appears in both an open and a closed stage, such as (11, 13), closed at stage
    // 0 and open at 1. At stage 2 the left effect row still blocks x 2 while the right one at x 20
    // is open.
    const Case cases[] = {
        { 0, 11, 13, 1 }, { 1, 11, 13, 0 }, { 1, 5, 13, 1 }, { 2, 5, 13, 0 }, // the middle row opens
        { 0, 5, 19, 0 }, { 0, 6, 19, 1 }, { 4, 11, 17, 0 }, { 3, 11, 17, 1 },
        { 0, 2, 19, 1 }, { 0, 20, 19, 1 }, { 2, 2, 19, 1 }, { 2, 20, 19, 0 }, // the effect rows
        { 3, 2, 19, 0 }, { 4, 21, 19, 0 }, { 0, 0, 19, 0 }, { 0, 22, 19, 0 },
        { 0, 4, 12, 0 }, { 0, 18, 12, 0 }, { 0, 11, 6, 0 }, // outside the grid: the terrain's
    };
    for (const Case &c : cases) {
        OpenAtStage(c.stage);
        EXPECT_EQ(Blocked(c.x, c.z), c.blocked) << c.stage << " (" << c.x << ", " << c.z << ")";
    }
}

TEST_F(ClockRoomTest, OneAxisTilesRefuseOnlyTheirAxisAndOnlyOnMapSixtySeven)
{
    struct Case {
        u16 stage;
        s32 x, z, direction;
        int blocked;
    };
    // Directions 0 and 1 form one axis, 2 and 3 the other. At stage 1 tile (11, 18) refuses 0 and
    // 1 but lets 2 through; at stages 0 and 4 the same tile refuses nothing in direction 0.
    const Case cases[] = {
        { 0, 11, 18, 0, 0 }, { 1, 11, 18, 0, 1 }, { 1, 11, 18, 1, 1 }, { 1, 11, 18, 2, 0 },
        { 2, 6, 13, 3, 1 }, { 2, 6, 13, 0, 0 }, { 3, 11, 8, 1, 1 }, { 4, 11, 8, 0, 1 }, { 4, 11, 18, 0, 0 },
    };
    for (const Case &c : cases) {
        OpenAtStage(c.stage);
        EXPECT_EQ(ClockRoom_IsMoveBlocked(walk.field, c.x, c.z, c.direction), c.blocked) << c.stage;
        EXPECT_FALSE(FieldSystem_IsSpecialMapBlocked(walk.field, c.x, c.z, 0, c.direction)) << "map 415";
        const s32 mapId = walk.field->location->mapId;
        // Only the stored map id changes, not the loaded map, and it is put back before the next
        // case reopens the field.
        walk.field->location->mapId = 67;
        EXPECT_EQ(FieldSystem_IsSpecialMapBlocked(walk.field, c.x, c.z, 0, c.direction), c.blocked != 0);
        walk.field->location->mapId = mapId;
    }
}

struct AdvanceRun {
    s32 result;
    // Frames in which the minute changed, so frames spent on other parts of the advance don't
    // count.
    int sweepFrames;
    bool hourStayed;
    std::vector<u32> sounds;
};

class ClockRoomAdvanceTest : public ClockRoomTest {
protected:
    // Starts the advance as a script service and runs frames until no task is left. It records the
    // return value, the sweep's length, whether the hour hand ever moved and the sounds played.
    AdvanceRun Advance()
    {
        sSounds.clear();
        // Starts at a value that neither expected outcome uses, so a 0 or 1 shows that the advance
        // was really called.
        s32 result = -1;
        test::GimmickField::Call call { [&result](FieldSystem *f) {
            result = ClockRoom_Advance(f, nullptr, nullptr, nullptr);
            return result != 0;
        } };
        walk.StartService(&call);
        AdvanceRun run { 0, 0, true, {} };
        const s32 hourAngle = Work()->hourHand.angle;
        s32 minute = Work()->minute;
        for (int frame = 0; frame < 2000 && FieldSystem_HasTask(walk.field); ++frame) {
            walk.Frame();
            if (Work()->minute != minute) {
                ++run.sweepFrames;
            }
            minute = Work()->minute;
            // Once false this stays false, so an hour hand that moves away and comes back is still
            // noticed.
            run.hourStayed = run.hourStayed && Work()->hourHand.angle == hourAngle;
        }
        run.result = result;
        run.sounds = sSounds;
        return run;
    }
};

// Stages 3 and 4 are 0:45 and 0:30, so a plain sweep would circle the whole face in 353 steps. The
// advance instead holds the hour and moves only the minutes, 45 of them, which takes 23 frames
// with the last one cut short at the target.
TEST_F(ClockRoomAdvanceTest, FromStageThreeTheHourHandStaysAtTwelveWhileTheMinutesSweepOn)
{
    OpenAtStage(3);
    const AdvanceRun run = Advance();
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(StoredStage(), 4u);
    EXPECT_EQ(ClockRoom_GetStageVar(walk.field), 4u);
    EXPECT_EQ(Work()->hour, 0);
    EXPECT_EQ(Work()->minute, 30 * kOne);
    EXPECT_TRUE(run.hourStayed);
    EXPECT_EQ(run.sweepFrames, 23) << "45 minutes on at two a frame";
    EXPECT_EQ(ClockRowEffect_GetActivated(), 0xFFu) << "stage 4 has no row";
    // Checked with ASSERT because the next two lines index into the list.
    ASSERT_GE(run.sounds.size(), 2u);
    EXPECT_EQ(run.sounds[0], 1355u);
    EXPECT_EQ(run.sounds[1], 1507u);
    EXPECT_FALSE(FieldSystem_HasTask(walk.field));
    const MapObject *player = walk.Player();
    EXPECT_EQ(MapObjectManager_FindAtTile(static_cast<MapObjectManager *>(walk.field->mapObjectManager), 11, 13,
                  false),
        nullptr)
        << "the camera walker is gone";
    EXPECT_NE(player, nullptr);
}

// From 6:15 to 9:15 the hour must move as well. Stage 2 has a row to activate, which adds a third
// sound after the two that start the advance.
TEST_F(ClockRoomAdvanceTest, AtStageTwoTheRightRowIsActivatedAfterTheSweep)
{
    OpenAtStage(1);
    const AdvanceRun run = Advance();
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(StoredStage(), 2u);
    EXPECT_EQ(Work()->hour, 9 * kOne);
    EXPECT_EQ(Work()->minute, 15 * kOne);
    EXPECT_EQ(ClockRowEffect_GetActivated(), CLOCK_ROW_RIGHT);
    ASSERT_EQ(run.sounds.size(), 3u);
    EXPECT_EQ(run.sounds[2], 1593u);
    // Re-entering at stage 2 places the left row only: the right tiles open.
    OpenAtStage(2);
    EXPECT_EQ(ClockRowEffect_GetPlaced(), CLOCK_ROW_LEFT);
    EXPECT_EQ(Blocked(20, 19), 0);
}

// Stage 4 is the last, so the advance returns 0 without a sweep or sound and leaves the stored
// stage as it was.
TEST_F(ClockRoomAdvanceTest, AtStageFourNothingHappensAndTheScriptGoesOn)
{
    OpenAtStage(4);
    const AdvanceRun run = Advance();
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(StoredStage(), 4u);
    EXPECT_EQ(run.sweepFrames, 0);
    EXPECT_TRUE(run.sounds.empty());
}

} // namespace
