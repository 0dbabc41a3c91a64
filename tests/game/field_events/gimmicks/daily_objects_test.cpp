// Kind 10: the daily objects placed on the map build while their flags are
// set (flag 2464 gives four props of model 568), their areas blocking
// steps, and talking into an area starting the object's script (index 5's
// only when facing up).
#include "game/field_events/gimmicks/daily_objects.h"

#include "game/data/world/map_gimmick_state.h"
#include "game/field/map/map_gimmick.h"
#include "game/field/map/map_props.h"
#include "game/field/process/field_map.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "support/field_ground.h"
#include "support/field_overlay.h"
#include "support/gimmick_builder.h"
#include "support/gimmick_field.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

constexpr u32 kFourPropsFlag = 2464;
constexpr u32 kFourPropsModel = 568;

// The flag is set after the first opening but before the field reopens with kind 10, because the
// props are placed during the map build. A flag set after that build would place nothing here.
TEST(DailyObjectsOnTheMap, Flag2464PlacesFourPropsOfModel568)
{
    test::TempDir dir;
    test::FieldOverlayScope overlays;
    test::GimmickField walk;
    ASSERT_TRUE(walk.Start(test::PlainBuildingsTree({ 559, 564, kFourPropsModel })));
    walk.RunUntilOpen(60);
    VarsFlags *vars = SaveData_GetVarsFlags(walk.save);
    VarsFlags_SetFlag(vars, kFourPropsFlag);
    walk.ReopenWith(10);
    auto *props = static_cast<MapProp *>(walk.field->mapProps);
    u32 placed = 0;
    // Free slots come back null, so the null check has to precede the model read. Counting in the
    // prop table confirms that the four props really exist, independently of the gimmick's own
    // count below.
    for (u32 n = 0; n < 32; n++) {
        MapProp *prop = MapProp_GetActiveSlot(props, n);
        placed += prop != nullptr && MapProp_GetBuildingId(prop) == kFourPropsModel ? 1 : 0;
    }
    EXPECT_EQ(placed, 4u);
    EXPECT_EQ(DailyObjectGimmick_CountPlaced(walk.field), 4u);
    int blocked = 0;
    EXPECT_EQ(MapGimmick_CheckCollision(walk.field, 20, 11, 0, &blocked), 1) << "row 12's area";
    EXPECT_EQ(blocked, 1);
    walk.Close();
}

// Calls the gimmick directly, without a map build: the fixture stores kind 10, lends a zeroed map
// context and creates the field map heap itself.
class DailyObjectsTest : public test::FieldGround {
protected:
    void SetUp() override
    {
        test::FieldGround::SetUp();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x8000), 0);
        MapGimmickState_InitKind(SaveData_GetMapGimmickState(save_), 10);
        vars_ = SaveData_GetVarsFlags(save_);
        field_.mapContext = &context_;
    }
    void TearDown() override
    {
        // Teardown comes while the context is attached and the heap exists. It also runs after the
        // talking test, which never calls Setup, so it has to accept a context that was not set
        // up.
        DailyObjectGimmick_Teardown(&field_);
        field_.mapContext = nullptr;
        Heap_Destroy(HEAP_ID_FIELD_MAP);
        test::FieldGround::TearDown();
    }
    void Show(u32 index) { SystemFlags_DailyEventFlagOp(vars_, 1, index); }

    VarsFlags *vars_ = nullptr;
    FieldMapContext context_ {};
};

TEST_F(DailyObjectsTest, OnlyShownObjectsAreSetUpAndBlockTheirAreas)
{
    struct Case {
        s32 x, z;
        int blocked;
    };
    Show(0);
    Show(9);
    DailyObjectGimmick_Setup(&field_);
    EXPECT_EQ(DailyObjectGimmick_CountPlaced(&field_), 5u) << "one of index 0, four of index 9";
    // The free tiles sit right beside blocked ones: x 14 is one past the blocked x 13, z 9 is one
    // past the blocked z 8, and (2, 3) adjoins the blocked (1, 3).
    const Case cases[] = {
        { 11, 5, 1 }, { 13, 8, 1 }, { 14, 5, 0 }, { 1, 3, 1 }, { 20, 11, 1 }, { 2, 3, 0 }, { 12, 9, 0 },
    };
    for (const Case &c : cases) {
        // Starts at -1, so a free tile passes only if the call itself writes 0.
        int blocked = -1;
        EXPECT_EQ(DailyObjectGimmick_IsBlocked(&field_, c.x, c.z, 0, &blocked), c.blocked) << c.x << "," << c.z;
        EXPECT_EQ(blocked, c.blocked);
    }
    // The objects stay set up and only the stored kind changes, so the 0 for a tile blocked a
    // moment ago comes from the kind check.
    MapGimmickState_InitKind(SaveData_GetMapGimmickState(save_), 0);
    int blocked = 0;
    EXPECT_EQ(MapGimmick_CheckCollision(&field_, 11, 5, 0, &blocked), 0) << "kind 0 never blocks";
}

TEST_F(DailyObjectsTest, TalkingIntoAnAreaStartsItsScript)
{
    struct Case {
        const char *name;
        u32 shown;
        s32 x, z, direction;
        u16 script; // 0: none
    };
    // The hidden-object row repeats index 5's tile and direction with only index 6 shown, so the
    // missing script can be put down to the flag alone.
    const Case cases[] = {
        { "index 3", 3, 19, 7, 2, 24 },
        { "index 5 facing left", 5, 11, 3, 2, 0 },
        { "index 5 facing up", 5, 11, 3, 0, DAILY_OBJECT_UP_SCRIPT },
        { "an area of a hidden object", 6, 11, 3, 0, 0 },
        { "an object without an area", 11, 18, 3, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The flags live in the save and outlast a case. Without this clearing, index 5 would
        // still be shown in the hidden-object row and would start its script.
        for (u32 i = 0; i < 20; i++) {
            SystemFlags_DailyEventFlagOp(vars_, 0, i);
        }
        Show(c.shown);
        scripts_.clear();
        EXPECT_EQ(DailyObjectGimmick_TryInteract(&field_, c.x, c.z, c.direction), c.script != 0 ? 1 : 0);
        if (c.script != 0) {
            ASSERT_EQ(scripts_.size(), 1u);
            EXPECT_EQ(scripts_[0].scriptId, c.script);
        } else {
            EXPECT_TRUE(scripts_.empty());
        }
    }
    // Uses the tile and direction that started script 24 above, which leaves the stored kind 7 as
    // the only reason for the 0.
    Show(3);
    MapGimmickState_InitKind(SaveData_GetMapGimmickState(save_), 7);
    EXPECT_EQ(DailyObjectGimmick_TryInteract(&field_, 19, 7, 2), 0) << "only while kind 10 is stored";
}

} // namespace
