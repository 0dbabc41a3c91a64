// Where the map process calls the gimmick's hooks: the set-up in the third
// of its four steps (after the props, animations and height areas of the
// second), the teardown first at exit (the player's place not yet stored,
// the height areas and animations still there), the kinds' own hooks in
// place, and a warp clearing the kind so that the next map runs none.
#include "game/field/map/map_gimmick.h"
#include "game/field/map/map_props.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_map.h"
#include "game/field_events/gimmicks/turning_props.h"
#include "support/field_overlay.h"
#include "support/gimmick_builder.h"
#include "support/gimmick_field.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The hooks are plain function pointers that get only the field system, so what they see travels
// back to the test through sSeen. The -1 values stand for a hook that never ran and match no frame
// or facing the test expects.
struct Seen {
    int setupFrame = -1;
    bool setupSawWorld = false;
    bool teardownSawWorld = false;
    s32 teardownDirection = -1;
};
Seen sSeen;
// This is the test's own loop counter, so a hook called inside walk.Frame() reads the number of
// the frame that is running.
int sFrame = 0;

void RecordSetup(FieldSystem *fieldSystem)
{
    sSeen.setupFrame = sFrame;
    sSeen.setupSawWorld = fieldSystem->mapProps != nullptr && fieldSystem->heightAreas != nullptr
        && fieldSystem->buildingAnimations != nullptr && fieldSystem->camera != nullptr
        && fieldSystem->mapContext != nullptr && fieldSystem->mapContext->textureAnimation != nullptr;
}

void RecordTeardown(FieldSystem *fieldSystem)
{
    sSeen.teardownSawWorld = fieldSystem->heightAreas != nullptr && fieldSystem->buildingAnimations != nullptr
        && fieldSystem->mapObjectManager != nullptr;
    // The exit stores the player's facing in location, so reading it here shows whether the
    // teardown ran before or after that step.
    sSeen.teardownDirection = fieldSystem->location->direction;
}

const MapGimmickHooks kRecording = { RecordSetup, RecordTeardown, nullptr };

class MapGimmickHooksTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(walk.Start(test::TurningPropsTree()));
        walk.RunUntilOpen(60);
    }
    void TearDown() override
    {
        // The override is registered by kind number alone and not through the walk, so it is taken
        // out here. TearDown also runs when an ASSERT ends a test early.
        MapGimmick_SetHooks(3, nullptr);
        walk.Close();
    }

    // Members are destroyed in reverse order: the walk goes first, while the overlays and the
    // directory it was started with still exist.
    test::TempDir dir;
    test::FieldOverlayScope overlays;
    test::GimmickField walk;
};

TEST_F(MapGimmickHooksTest, TheSetUpRunsInTheThirdStepAndTheTeardownFirstAtExit)
{
    MapGimmick_SetHooks(3, &kRecording);
    sSeen = {};
    walk.CloseMap();
    // The kind changes only between closing and creating, so the old map is torn down under its
    // old kind and the new process finds kind 3 from its first step.
    MapGimmickState_InitKind(SaveData_GetMapGimmickState(walk.save), 3);
    FieldSystem_CreateMapProcess(walk.field);
    int worldFrame = -1;
    for (sFrame = 0; sFrame < 20 && !FieldSystem_IsMapActive(walk.field); ++sFrame) {
        walk.Frame();
        // Only the first frame that leaves areaData set is kept; it marks the second step. If that
        // is frame 1, the set-up must have recorded frame 2.
        if (worldFrame < 0 && walk.field->areaData != nullptr) {
            worldFrame = sFrame;
        }
    }
    ASSERT_GE(worldFrame, 0);
    EXPECT_EQ(sSeen.setupFrame, worldFrame + 1) << "the step after the world's";
    EXPECT_TRUE(sSeen.setupSawWorld);
    // The player turns; the teardown still sees the old facing stored.
    const s32 before = walk.field->location->direction;
    // A stored facing of 3 gives 2 and any other gives 3, so the old and new values always differ
    // and the two checks below cannot both pass on one value.
    const s32 turned = before == 3 ? 2 : 3;
    walk.PutPlayer(walk.Player()->x, walk.Player()->z, turned);
    walk.CloseMap();
    EXPECT_TRUE(sSeen.teardownSawWorld);
    EXPECT_EQ(sSeen.teardownDirection, before);
    EXPECT_EQ(walk.field->location->direction, turned);
    walk.OpenMap();
}

TEST_F(MapGimmickHooksTest, EachBuiltKindHasItsOwnHooksAndKindZeroRunsNone)
{
    walk.ReopenWith(0);
    EXPECT_EQ(walk.field->mapContext->gimmickData, nullptr);
    // The 7 is a value the call would not write, so finding it afterwards shows that with no hook
    // the out-parameter is left alone.
    int blocked = 7;
    EXPECT_EQ(MapGimmick_CheckCollision(walk.field, 3, 6, 0, &blocked), 0);
    EXPECT_EQ(blocked, 7);
    walk.ReopenWith(5);
    EXPECT_NE(walk.field->mapContext->gimmickData, nullptr) << "kind 5's set-up made its work";
    EXPECT_EQ(MapGimmick_CheckCollision(walk.field, 3, 6, 0, &blocked), 1);
    struct Events {
        u32 kind;
        bool sight, step, push, warp;
    };
    for (const Events &e : { Events { 2, true, false, false, true }, Events { 3, false, true, false, false },
             Events { 4, false, false, true, false }, Events { 1, false, false, false, false } }) {
        // Only the saved kind changes here and the map stays open, so the event hooks must be
        // looked up from the save at each call.
        MapGimmickState_InitKind(SaveData_GetMapGimmickState(walk.save), e.kind);
        const MapGimmickEventHooks *hooks = MapGimmick_GetEventHooks(walk.field);
        EXPECT_EQ(hooks->sight != nullptr, e.sight) << e.kind;
        EXPECT_EQ(hooks->step != nullptr, e.step) << e.kind;
        EXPECT_EQ(hooks->push != nullptr, e.push) << e.kind;
        EXPECT_EQ(hooks->adjustWarpDirection != nullptr, e.warp) << e.kind;
    }
    // The loop leaves kind 1 in the save while the open map was set up as kind 5; reopening brings
    // the two together again.
    walk.ReopenWith(5);
}

TEST_F(MapGimmickHooksTest, AWarpClearsTheKindSoTheNextMapRunsNoHooks)
{
    walk.ReopenWith(5);
    ASSERT_EQ(FieldSystem_GetMapGimmickKind(walk.field), 5u);
    walk.PutPlayer(4, 6, 0);
    // The loop ends in the frame the stored map id leaves 415, with the warp still under way; the
    // run below lets the next map finish opening.
    for (int i = 0; i < 60 && walk.field->location->mapId == 415; ++i) {
        walk.Frame({ SIM_BUTTON_UP });
    }
    walk.RunUntilOpen(300);
    EXPECT_EQ(walk.field->location->mapId, static_cast<s32>(test::kWalkSecondMap));
    EXPECT_EQ(FieldSystem_GetMapGimmickKind(walk.field), 0u);
    EXPECT_EQ(walk.field->mapContext->gimmickData, nullptr);
    EXPECT_EQ(MapProp_FindByModelId(static_cast<MapProp *>(walk.field->mapProps), 459), nullptr);
}

} // namespace
