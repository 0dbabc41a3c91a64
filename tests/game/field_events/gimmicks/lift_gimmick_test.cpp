// Kind 7 on the walking field: the lift prop and its height area at the
// saved position after the map build, the rides' lengths (1.0 a frame,
// 2.0 up when fast), the one-way rows, and saved rows or positions out of
// range doing nothing.
#include "game/field_events/gimmicks/lift_gimmick.h"

#include "game/field/map/map_gimmick.h"
#include "game/field/map/map_props.h"
#include "game/field/map/terrain_heights.h"
#include "game/field/player/player_avatar.h"
#include "support/assert_counter.h"
#include "support/building_builder.h"
#include "support/field_overlay.h"
#include "support/gimmick_builder.h"
#include "support/gimmick_field.h"
#include "support/land_data_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// 1.0 in fixed point. Dividing a height by it gives the units in which the rides' speeds are
// stated.
constexpr s32 kOne = 4096;

// Home's floor holds an old lift prop (502) for the rows that find theirs
// on the map; row 1 places its own (258).
test::FieldDataTree LiftTree()
{
    // Both models have building data, but only the old prop is put on the floor. A prop of the new
    // model can therefore come only from the gimmick's set-up.
    test::FieldDataTree tree = test::PlainBuildingsTree({ LIFT_PROP_MODEL, LIFT_PROP_MODEL_OLD });
    test::LandDataParts floor;
    floor.props = test::BuildPropRecords({ { LIFT_PROP_MODEL_OLD, test::HomeTilePosition(4, 10) } });
    tree.landData[10] = test::BuildLandData(floor);
    return tree;
}

class LiftGimmickTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(walk.Start(LiftTree()));
        walk.RunUntilOpen(60);
    }
    void TearDown() override { walk.Close(); }

    // Writes the saved state by offset: the position as 16 bits at 0, the row as 16 bits at 2 and
    // the fast flag as 32 bits at 8. Copying bytes avoids relying on the buffer's alignment.
    void OpenAt(u16 row, u16 position, u32 fast)
    {
        walk.ReopenWith(7, [=](u8 *data) {
            std::memcpy(data, &position, 2);
            std::memcpy(data + 2, &row, 2);
            std::memcpy(data + 8, &fast, 4);
        });
    }
    u16 Position()
    {
        u16 position = 0;
        std::memcpy(&position, walk.Data(), 2);
        return position;
    }
    MapProp *Prop(bool newProp)
    {
        MapProp *prop = nullptr;
        // A row with its own prop must be looked up by the new model alone. A search for either
        // model could return the old prop that still stands on the floor.
        if (newProp) {
            return MapProp_FindByModelId(static_cast<MapProp *>(walk.field->mapProps), LIFT_PROP_MODEL);
        }
        const u32 models[] = { LIFT_PROP_MODEL, LIFT_PROP_MODEL_OLD };
        return FieldSystem_FindPropByModels(walk.field, models, 2, &prop, nullptr) ? prop : nullptr;
    }
    s32 AreaHeight() { return HeightAreas_GetHeight(0, static_cast<HeightAreas *>(walk.field->heightAreas)); }

    struct Run {
        bool started;
        int frames;
        s32 end;
        s32 player;
    };
    Run Ride(bool newProp)
    {
        Run run { false, 0, 0, 0 };
        // The ride needs a running task to work on, so it is called from a service task and its
        // result is read from the call object after the loop.
        test::GimmickField::Call call { [](FieldSystem *f) { return LiftGimmick_Ride(f, f->task); } };
        walk.StartService(&call);
        s32 last = Prop(newProp)->position.y;
        // The longest tested ride takes 128 frames, so 600 only stops a ride that never ends.
        // Frames without movement are not counted.
        for (int frame = 0; frame < 600 && FieldSystem_HasTask(walk.field); ++frame) {
            walk.Frame();
            run.frames += Prop(newProp)->position.y != last ? 1 : 0;
            last = Prop(newProp)->position.y;
        }
        run.started = call.result;
        run.end = last;
        run.player = PlayerAvatar_GetPositionRef(walk.Avatar())->y;
        return run;
    }

    test::TempDir dir;
    test::FieldOverlayScope overlays;
    test::GimmickField walk;
};

TEST_F(LiftGimmickTest, TheRidesTakeTheirFramesAndEndAtTheOtherHeight)
{
    struct Case {
        const char *name;
        u16 row;
        u16 from;
        u32 fast;
        int frames;
        s32 to;
    };
    // Frames are distance over speed. Row 0 goes from 16.0 to 144.0, which is 128.0 at 1.0 a
    // frame. Row 8 climbs 240.0 at 2.0 a frame in 120 frames.
    const Case cases[] = {
        { "row 0 up", 0, 0, 0, 128, 144 * kOne },
        { "row 0 down", 0, 1, 0, 128, 16 * kOne },
        { "row 1 (its own prop) up", 1, 0, 0, 128, 144 * kOne },
        { "row 4 fast up", 4, 0, 1, 40, 80 * kOne },
        { "row 8 fast up", 8, 0, 1, 120, 240 * kOne },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Reopens for each case, so every ride starts from the position written here and not from
        // where the last one ended.
        OpenAt(c.row, c.from, c.fast);
        const bool newProp = LIFT_ROWS[c.row].newProp != 0;
        ASSERT_NE(Prop(newProp), nullptr);
        // The saved position, 0 or 1, is the index into the row's two heights.
        EXPECT_EQ(Prop(newProp)->position.y, LIFT_ROWS[c.row].heights[c.from]) << "set up at the saved height";
        EXPECT_EQ(AreaHeight(), LIFT_ROWS[c.row].heights[c.from]);
        if (newProp) {
            EXPECT_EQ(Prop(true)->position.x, 312 * kOne);
            EXPECT_EQ(Prop(true)->position.z, 712 * kOne);
        }
        const Run run = Ride(newProp);
        EXPECT_TRUE(run.started);
        EXPECT_EQ(run.frames, c.frames);
        EXPECT_EQ(run.end, c.to);
        EXPECT_EQ(run.player, c.to) << "the player rode along";
        EXPECT_EQ(AreaHeight(), c.to);
        // A finished ride saves the other position, so the next ride would go back.
        EXPECT_EQ(Position(), c.from == 0 ? 1 : 0);
    }
}

TEST_F(LiftGimmickTest, OneWayRowsAndSavedValuesOutOfRangeDoNotMove)
{
    struct Case {
        const char *name;
        u16 row;
        u16 position;
    };
    // Row 3 is in range but does not travel back from position 1. The other two cases each spoil
    // one value, the row or the position, and keep the other at 0.
    const Case cases[] = {
        { "one-way at the top", 3, 1 },
        { "row 9", 9, 0 },
        { "position 2", 0, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OpenAt(c.row, c.position, 0);
        // Reads the old prop from the floor, which exists whatever the saved row is, and avoids
        // indexing the row table with 9. The height is taken after the set-up, so only a ride
        // could change it.
        const s32 before = Prop(false)->position.y;
        const Run run = Ride(false);
        EXPECT_FALSE(run.started);
        EXPECT_EQ(run.frames, 0);
        EXPECT_EQ(Prop(false)->position.y, before);
        EXPECT_EQ(Position(), c.position) << "the saved position is kept";
    }
}

} // namespace
