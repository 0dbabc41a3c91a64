// Kind 5 on a synthetic map: the props of each variant, the turn states and
// their blocking, the turn's frames, and stored values out of range.
#include "game/field_events/gimmicks/turning_props.h"

#include "game/field/map/map_gimmick.h"
#include "game/field/map/map_props.h"
#include "game/field/process/field_map.h"
#include "support/assert_counter.h"
#include "support/field_overlay.h"
#include "support/gimmick_builder.h"
#include "support/gimmick_field.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Reopens a field on gimmick kind 5 and compares its props, collision answers and stored state
// with the entries and angles the TurningProps functions give. Tests that need the map write a
// variant and a state through OpenWith first, then read the outcome through the fixture's small
// helpers. Turn runs a turn as a field task and steps frames until that task is gone, so a
// callback can look at the field halfway. Positions are in kTile units, 0x10000 to a tile.
constexpr s32 kTile = 16 * 4096;

class TurningPropsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(walk.Start(test::TurningPropsTree()));
        walk.RunUntilOpen(60);
    }
    void TearDown() override { walk.Close(); }

    void OpenWith(u32 variant, u32 state)
    {
        // The state fills bytes 0 to 3 and the variant bytes 4 to 7, the reverse of the parameter
        // order; StoredState reads the same first four bytes back.
        walk.ReopenWith(5, [&](u8 *data) {
            std::memcpy(data, &state, 4);
            std::memcpy(data + 4, &variant, 4);
        });
    }
    u32 StoredState()
    {
        u32 state = 0;
        std::memcpy(&state, walk.Data(), 4);
        return state;
    }
    int Blocked(s32 x, s32 z)
    {
        int blocked = 0;
        // Both the return value and the out value must be nonzero to count as blocked, so 0 covers
        // "no answer" as well as "answered, but free".
        return MapGimmick_CheckCollision(walk.field, x, z, 0, &blocked) != 0 && blocked != 0 ? 1 : 0;
    }
    u32 PlacedProps()
    {
        u32 n = 0;
        auto *props = static_cast<MapProp *>(walk.field->mapProps);
        for (u32 i = 0; i < MAP_PROPS_PER_BLOCK; ++i) {
            n += MapProp_GetActiveSlot(props, i) != nullptr ? 1 : 0;
        }
        return n;
    }
    MapProp *Prop(u32 i) { return &static_cast<MapProp *>(walk.field->mapProps)[i]; }
    // Frames of the turn; 0 when none started.
    int Turn(u8 direction, const std::function<void()> &eachFrame = {})
    {
        // The call is a local whose address goes to StartService, so the frames are run here,
        // before it leaves scope.
        test::GimmickField::Call call { [direction](FieldSystem *f) { return TurningProps_Turn(f, direction); } };
        walk.StartService(&call);
        int frames = 0;
        // The limit of 100 lets a turn that does not end fail its test instead of hanging it.
        while (FieldSystem_HasTask(walk.field) && frames < 100) {
            walk.Frame();
            if (eachFrame) {
                eachFrame();
            }
            ++frames;
        }
        // The service's own result decides: a refused turn gives 0 however many frames were
        // stepped.
        return call.result ? frames : 0;
    }

    test::TempDir dir;
    test::FieldOverlayScope overlays;
    test::GimmickField walk;
};

TEST_F(TurningPropsTest, EachVariantPlacesItsPropsAtTheirTilesAndAngles)
{
    for (u32 variant = 0; variant < TURNING_PROPS_VARIANTS; ++variant) {
        OpenWith(variant, 1);
        ASSERT_EQ(PlacedProps(), TurningProps_GetPropCount(variant));
        for (u32 i = 0; i < TurningProps_GetPropCount(variant); ++i) {
            const TurningPropEntry *entry = TurningProps_GetEntry(variant, i);
            const MapProp *prop = Prop(i);
            EXPECT_EQ(prop->buildingId, entry->model);
            // Props stand at tile centres: x 4 gives 4 * 0x10000 + 0x8000 = 0x48000. Flag 8 also
            // raises the prop by half a tile.
            EXPECT_EQ(prop->position.x, entry->x * kTile + kTile / 2);
            EXPECT_EQ(prop->position.y, entry->height * kTile + ((entry->flags & 8) != 0 ? kTile / 2 : 0));
            FixedVec3 angle { 0, 0, 0 };
            TurningProps_GetPropAngle(entry, 1, &angle);
            EXPECT_EQ(prop->rotation.x, angle.x);
            EXPECT_EQ(prop->rotation.y, angle.y);
        }
    }
}

TEST_F(TurningPropsTest, AnglesFollowTheBaseTheStateAndTheTurningWay)
{
    struct Case {
        u8 flags;
        u32 state;
        s32 x, y;
    };
    // The low two flag bits are the base in quarters of 0x4000, flag 4 subtracts the state instead
    // of adding it, and flag 8 moves the angle from y to x. So 0x6 in state 1 is 2 - 1 = 1
    // quarter, 0x4000, and 0x4 is 0 - 1, which wraps to 3 quarters, 0xC000.
    const Case cases[] = {
        { 0x1, 0, 0, 0x4000 },  { 0x1, 3, 0, 0 },       // base 1 + 3 wraps to 0
        { 0x6, 1, 0, 0x4000 },  { 0x4, 1, 0, 0xC000 }, // turning the other way
        { 0x9, 2, 0xC000, 0 },  { 0xD, 1, 0, 0 },      // about the x axis
    };
    for (const Case &c : cases) {
        const TurningPropEntry entry { 459, 0, 0, 0, c.flags };
        FixedVec3 rotation { 0, 0, 0 };
        TurningProps_GetPropAngle(&entry, c.state, &rotation);
        EXPECT_EQ(rotation.x, c.x) << int(c.flags) << " " << c.state;
        EXPECT_EQ(rotation.y, c.y) << int(c.flags) << " " << c.state;
        EXPECT_EQ(rotation.z, 0);
    }
}

TEST_F(TurningPropsTest, TurnsChangeTheStateAtOnceAndTakeSixteenFramesAQuarter)
{
    OpenWith(0, 0);
    // The cases run on one open field, each from the state the last one left, so their order
    // matters.
    struct Case {
        u8 direction;
        u32 state;
        int frames;
    };
    // Back from 0 gives 3; half from 3 gives 1; forward from 1 gives 2.
    for (const Case &c : { Case { 1, 3, 16 }, Case { 2, 1, 32 }, Case { 0, 2, 16 } }) {
        const s32 before = Prop(1)->rotation.y;
        s32 last = Prop(0)->rotation.y;
        int turning = 0;
        EXPECT_GT(Turn(c.direction, [&] {
            // Counts frames in which prop 0 really moved; Turn's own count covers the whole task
            // and is just required to be above 0.
            turning += Prop(0)->rotation.y != last ? 1 : 0;
            last = Prop(0)->rotation.y;
        }),
            0);
        EXPECT_EQ(StoredState(), c.state);
        EXPECT_EQ(turning, c.frames);
        FixedVec3 angle { 0, 0, 0 };
        TurningProps_GetPropAngle(TurningProps_GetEntry(0, 1), c.state, &angle);
        // A running turn may leave the wider field outside one circle, so the low 16 bits are
        // compared: -0x4000 reads as 0xC000.
        EXPECT_EQ(static_cast<u16>(Prop(1)->rotation.y), angle.y) << "prop 1 turns against the others";
        EXPECT_NE(Prop(1)->rotation.y, before);
        TurningProps_GetPropAngle(TurningProps_GetEntry(0, 0), c.state, &angle);
        EXPECT_EQ(static_cast<u16>(Prop(0)->rotation.y), angle.y);
    }
}

TEST_F(TurningPropsTest, BlockingFollowsTheNewStateWhileThePropsStillTurn)
{
    OpenWith(0, 0);
    // Rectangle 0 (1, 8) is free in state 0 and blocked in state 1; rectangle 2 (4, 8) the other way.
    EXPECT_EQ(Blocked(1, 8), 0);
    EXPECT_EQ(Blocked(4, 8), 1);
    EXPECT_EQ(Blocked(5, 8), 1);
    EXPECT_EQ(Blocked(6, 8), 1); // rectangle 4
    // Shows that the callback ran; without it a refused turn would skip the inner checks and pass.
    bool checked = false;
    Turn(0, [&] {
        if (!checked) {
            checked = true;
            EXPECT_EQ(Blocked(1, 8), 1);
            EXPECT_EQ(Blocked(4, 8), 0);
        }
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(Blocked(20, 20), 0);
}

TEST_F(TurningPropsTest, RepeatedIndicesInVariantOnesListsBlockAsOnce)
{
    OpenWith(1, 1);
    EXPECT_EQ(Blocked(4, 8), 1); // rectangle 0, listed three times
    EXPECT_EQ(Blocked(5, 8), 1);
    EXPECT_EQ(Blocked(3, 8), 0);
    OpenWith(1, 3);
    EXPECT_EQ(Blocked(7, 8), 1); // rectangle 2
    EXPECT_EQ(Blocked(4, 8), 0);
}

TEST_F(TurningPropsTest, ABadStoredVariantOrStateOrDirectionPlacesAndBlocksNothing)
{
    struct Case {
        u32 variant;
        u32 state;
    };
    // Variants from 3 and states from 4 are out of range. 0xFFFFFFFF and 0x80000000 would be
    // negative in a signed comparison and slip under an upper limit.
    for (const Case &c : { Case { 3, 0 }, Case { 0xFFFFFFFF, 1 }, Case { 0, 4 }, Case { 2, 0x80000000 } }) {
        // Made before OpenWith, so reports raised while the field opens are counted too.
        test::AssertCounter asserts;
        OpenWith(c.variant, c.state);
        EXPECT_EQ(PlacedProps(), 0u);
        EXPECT_EQ(walk.field->mapContext->gimmickData, nullptr);
        EXPECT_EQ(Blocked(4, 8), 0);
        EXPECT_EQ(Turn(0), 0);
        EXPECT_GE(asserts.count(), 1);
    }
    OpenWith(0, 0);
    // Made after a valid opening, so the single report expected below belongs to direction 3.
    test::AssertCounter asserts;
    EXPECT_EQ(Turn(3), 0);
    EXPECT_EQ(StoredState(), 0u);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(TurningProps_GetPropCount(3), 0u);
}

} // namespace
