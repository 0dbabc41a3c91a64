// Kind 1 on a synthetic map: the switches' poses and the platform after a
// set-up, the three height tiles, and the level changes a press starts.
#include "game/field_events/gimmicks/level_switches.h"

#include "game/field/map/building_animation.h"
#include "game/field/map/map_gimmick.h"
#include "game/field/map/map_props.h"
#include "game/field/map/terrain_heights.h"
#include "game/field/player/player_step.h"
#include "support/assert_counter.h"
#include "support/field_overlay.h"
#include "support/gimmick_builder.h"
#include "support/gimmick_field.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 1.0 in fixed point with 12 fractional bits, so 0x20000 is 32.0 and 0x40000 is 64.0.
constexpr s32 kOne = 4096;
// The sound observer is a lambda without captures, so it can reach this list only because the list
// is not a fixture member.
std::vector<u32> sSounds;

struct PressRun {
    bool pressed = false;
};

// Presses inside a running field task. The state moves on before the press, so the press happens
// once and the following call returns 1 to end the task.
s32 PressTask(FieldTask *task)
{
    u32 *state = FieldTask_GetState(task);
    if (*state == 0) {
        *state = 1;
        static_cast<PressRun *>(FieldTask_GetEnv(task))->pressed = LevelSwitches_Press(FieldTask_GetFieldSystem(task));
        return 0;
    }
    return 1;
}

class LevelSwitchesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(walk.Start(test::LevelSwitchesTree()));
        walk.RunUntilOpen(60);
        // Installed only after the field has opened, so sounds from the opening are not recorded.
        FieldSound_SetObserver([](u32 effect) { sSounds.push_back(effect); });
    }
    void TearDown() override
    {
        FieldSound_SetObserver(nullptr);
        walk.Close();
    }

    // The first data byte holds the level. Reopening rebuilds the map from it, so each call also
    // discards whatever an earlier press did.
    void OpenAtLevel(u8 level)
    {
        walk.ReopenWith(1, [level](u8 *data) { data[0] = level; });
    }
    MapProp *Platform() { return MapProp_FindByModelId(static_cast<MapProp *>(walk.field->mapProps), 242); }
    s32 AreaHeight() { return HeightAreas_GetHeight(0, static_cast<HeightAreas *>(walk.field->heightAreas)); }
    BuildingAnimation *Switch(u32 model)
    {
        return BuildingAnimation_Find(model, 0, static_cast<BuildingAnimationSet *>(walk.field->buildingAnimations));
    }

    struct Ride {
        bool pressed;
        int moving;  // frames in which the platform moved
        int waiting; // frames before it first moved
        s32 end;
    };
    // Stands on switch i and presses; frames until the task has ended.
    Ride Press(int i)
    {
        // Watches the platform's height frame by frame until the task ends. A frame counts as
        // moving when y differs from the frame before, and still frames count as waiting only
        // before the first move.
        walk.PutPlayer(test::kSwitchTileX[i], test::kSwitchTileZ);
        PressRun run;
        FieldTask_Start(walk.field, PressTask, &run);
        Ride ride { false, 0, 0, 0 };
        s32 last = Platform()->position.y;
        for (int frame = 0; frame < 200 && FieldSystem_HasTask(walk.field); ++frame) {
            walk.Frame();
            const s32 y = Platform()->position.y;
            if (y != last) {
                ++ride.moving;
            } else if (ride.moving == 0) {
                ++ride.waiting;
            }
            last = y;
        }
        // The task fills in the result during the loop's frames, so it can be copied only
        // afterwards.
        ride.pressed = run.pressed;
        ride.end = last;
        return ride;
    }

    test::TempDir dir;
    test::FieldOverlayScope overlays;
    test::GimmickField walk;
};

TEST_F(LevelSwitchesTest, ASetUpPlacesThePlatformAndAreaAtTheStoredLevelWithOnlyItsSwitchPressed)
{
    struct Case {
        u8 stored;
        s32 height;
        u32 pressed;
        int asserts;
    };
    // Level n stands at n times 32.0 and shows switch 241 - n as pressed, so level 2 gives 64.0
    // and switch 239. Stored values 3 and 255 are out of range: each raises one assert and is set
    // up like level 0.
    for (const Case &c : { Case { 0, 0, 241, 0 }, Case { 1, 0x20000, 240, 0 }, Case { 2, 0x40000, 239, 0 },
             Case { 3, 0, 241, 1 }, Case { 255, 0, 241, 1 } }) {
        // Created anew for each case and before the map opens, because the assert for a bad level
        // is raised during the set-up.
        test::AssertCounter asserts;
        OpenAtLevel(c.stored);
        ASSERT_NE(Platform(), nullptr);
        EXPECT_EQ(Platform()->position.x, 256 * kOne);
        EXPECT_EQ(Platform()->position.z, 256 * kOne);
        EXPECT_EQ(Platform()->position.y, c.height) << int(c.stored);
        EXPECT_EQ(AreaHeight(), c.height);
        for (u32 model = 239; model <= 241; ++model) {
            BuildingAnimation *slot = Switch(model);
            ASSERT_NE(slot, nullptr);
            // The animation keys follow the models: 239 has key 1, 240 has key 2 and 241 has key
            // 3.
            EXPECT_EQ(slot->key, model - 238);
            EXPECT_EQ(slot->reverse, model == c.pressed ? 0u : 1u) << model;
            EXPECT_EQ(slot->loopLimit, 1);
            EXPECT_EQ(slot->paused, 1u);
            // Each rests on the end of its direction: pressed or released.
            EXPECT_TRUE(BuildingAnimation_IsAtEnd(slot)) << model;
        }
        EXPECT_EQ(asserts.count(), c.asserts) << int(c.stored);
    }
}

TEST_F(LevelSwitchesTest, TheHeightTilesOpenOnlyAtTheirOwnHeightAndOthersGoToTheTerrain)
{
    OpenAtLevel(1);
    struct Case {
        s32 dx;
        s32 height;
        int decided;
    };
    // Each tile blocks at every tested height except its own, and the comparison is exact:
    // 0x1FFFF, just 1/4096 below 32.0, still blocks the 0x57 tile. At the matching height the
    // gimmick leaves the decision to the terrain.
    const Case cases[] = {
        { 0, 0, 0 }, { 0, 0x20000, 1 }, { 0, 0x40000, 1 },        // 0x56
        { 1, 0, 1 }, { 1, 0x20000, 0 }, { 1, 0x1FFFF, 1 },        // 0x57
        { 2, 0x20000, 1 }, { 2, 0x40000, 0 }, { 2, 0x40001, 1 }, // 0x58
        { 3, 0, 0 }, { 3, 0x20000, 0 },                          // 0x59: the terrain's
    };
    for (const Case &c : cases) {
        // 7 is neither answer, so the check below also proves that 0 is written when a kind 1 tile
        // is left undecided.
        int blocked = 7;
        EXPECT_EQ(MapGimmick_CheckCollision(walk.field, test::kLevelTileX + c.dx, test::kLevelTileZ, c.height,
                      &blocked),
            c.decided)
            << c.dx << " " << c.height;
        EXPECT_EQ(blocked, c.decided) << c.dx << " " << c.height;
    }
}

TEST_F(LevelSwitchesTest, EachPressMovesOneUnitAFrameAfterTheSwitchAnimationsAndStoresTheLevelAtOnce)
{
    OpenAtLevel(1);
    struct Case {
        int sw; // 0: 239, 1: 240, 2: 241
        int moving;
        s32 end;
        u8 level;
    };
    // Up one level, down two, up one, then the current level again.
    for (const Case &c : { Case { 0, 32, 0x40000, 2 }, Case { 2, 64, 0, 0 }, Case { 1, 32, 0x20000, 1 },
             Case { 1, 0, 0x20000, 1 } }) {
        // The map is not reopened between cases, so each press starts from the level the last one
        // left. From level 2 to 0 the way is 64.0, hence 64 frames. Only the sound list is reset.
        sSounds.clear();
        const Ride ride = Press(c.sw);
        EXPECT_TRUE(ride.pressed);
        EXPECT_EQ(walk.Data()[0], c.level);
        EXPECT_EQ(ride.moving, c.moving) << c.sw;
        // Holds for the last case too: pressing the current level's switch moves nothing, yet the
        // task still lasts for the animations.
        EXPECT_GE(ride.waiting, 7) << "the switch animations play first";
        EXPECT_EQ(ride.end, c.end);
        EXPECT_EQ(AreaHeight(), c.end);
        ASSERT_FALSE(sSounds.empty());
        EXPECT_EQ(sSounds.front(), LEVEL_SWITCHES_SOUND);
        // The pressed switch shows its press, the others their release.
        for (u32 model = 239; model <= 241; ++model) {
            EXPECT_EQ(Switch(model)->reverse, model == 239u + c.sw ? 0u : 1u);
            EXPECT_TRUE(BuildingAnimation_IsStopped(Switch(model)));
        }
    }
}

TEST_F(LevelSwitchesTest, TheHeightAreaKeepsTheOldHeightWhileThePlatformMoves)
{
    OpenAtLevel(1);
    walk.PutPlayer(test::kSwitchTileX[0], test::kSwitchTileZ);
    PressRun run;
    FieldTask_Start(walk.field, PressTask, &run);
    bool sawMidway = false;
    for (int frame = 0; frame < 200 && FieldSystem_HasTask(walk.field); ++frame) {
        walk.Frame();
        const s32 y = Platform()->position.y;
        // The bounds are strict, so only frames with the platform truly between levels are
        // checked. The two resting heights are left out, as the area may change in the very frame
        // of arrival.
        if (y > 0x20000 && y < 0x40000) {
            sawMidway = true;
            EXPECT_EQ(AreaHeight(), 0x20000);
        }
    }
    // Without this, a platform that jumped straight to its end would pass with the check in the
    // loop never made.
    EXPECT_TRUE(sawMidway);
    EXPECT_EQ(AreaHeight(), 0x40000);
}

TEST_F(LevelSwitchesTest, WithNoSwitchUnderThePlayerNothingStartsAndTheLevelStays)
{
    OpenAtLevel(1);
    walk.PutPlayer(test::kSwitchTileX[0] + 1, test::kSwitchTileZ);
    PressRun run;
    FieldTask_Start(walk.field, PressTask, &run);
    // Two frames are enough when nothing starts: the task tries the press in the first and ends in
    // the second.
    walk.Frame();
    walk.Frame();
    EXPECT_FALSE(run.pressed);
    EXPECT_FALSE(FieldSystem_HasTask(walk.field));
    EXPECT_EQ(walk.Data()[0], 1);
    EXPECT_EQ(Platform()->position.y, 0x20000);
}

TEST_F(LevelSwitchesTest, AnotherKindStoredPlacesNoPlatformAndAsksNoHeightTile)
{
    walk.ReopenWith(0);
    EXPECT_EQ(Platform(), nullptr);
    // Unlike an undecided tile of kind 1, another kind must leave the output untouched, so the 7
    // has to survive.
    int blocked = 7;
    EXPECT_EQ(MapGimmick_CheckCollision(walk.field, test::kLevelTileX + 2, test::kLevelTileZ, 0, &blocked), 0);
    EXPECT_EQ(blocked, 7);
}

} // namespace
