// The creatures of map 579 on a walk field in kind 9: the first rises,
// drifts, bobs three times, comes back and dives, each stage on its frame;
// the second and third play their movement scripts between rise and dive,
// the third's path chosen by the player's row; each ends gone from 579 with
// its two progress flags set and its counterpart placed on 580.
#include "game/field_events/torn_world/torn_world_events.h"

#include "game/field/objects/map_object.h"
#include "game/field/process/field_system.h"
#include "support/assert_counter.h"
#include "support/temp_dir.h"
#include "support/torn_world_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr s32 kOne = 4096;

class TornWorldDivesTest : public testing::Test {
protected:
    test::TempDir dir;
    test::TornLayerField walk;
    TornWorldSystem *system = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(walk.Open());
        system = walk.system;
    }
    void TearDown() override { walk.Close(); }

    MapObject *Find(u32 localId, u32 mapId)
    {
        return MapObjectManager_FindByLocalIdAndMap(static_cast<MapObjectManager *>(walk.field->mapObjectManager),
            localId, mapId);
    }

    void ExpectEnded(u32 localId, u32 triggerFlag, u32 shownFlag, u32 nextLocalId)
    {
        EXPECT_EQ(Find(localId, 579), nullptr);
        EXPECT_EQ(TornWorld_CheckProgressFlag(system, triggerFlag), 1u);
        EXPECT_EQ(TornWorld_CheckProgressFlag(system, shownFlag), 1u);
        EXPECT_NE(Find(nextLocalId, 580), nullptr);
    }
};

TEST_F(TornWorldDivesTest, TheFirstCreatureRisesDriftsBobsThreeTimesAndDives)
{
    test::TornCommand command { kTornWorldRiseAndDiveASteps };
    command.Frame(system);
    MapObject *creature = Find(131, 579);
    ASSERT_NE(creature, nullptr);
    std::map<u16, int> entered { { command.step, 1 } };
    std::map<int, FixedVec3> offset;
    while (!command.done && command.frames < 600) {
        walk.Frame();
        const u16 before = command.step;
        command.Frame(system);
        if (command.step != before) {
            entered[command.step] = command.frames;
        }
        if (!command.done) {
            offset[command.frames] = creature->spriteOffset;
        }
    }
    ASSERT_TRUE(command.done);
    // Rise 64 frames at 4 units and 8 at 2; drift 32; bob 90; approach 48;
    // the dive 136.
    EXPECT_EQ(entered, (std::map<u16, int> { { 1, 1 }, { 2, 73 }, { 3, 105 }, { 4, 195 }, { 5, 243 } }));
    EXPECT_EQ(command.frames, 379);
    EXPECT_EQ(offset[2].y, 4 * kOne);
    EXPECT_EQ(offset[66].y, 258 * kOne);
    EXPECT_EQ(offset[73].y, 272 * kOne);
    EXPECT_EQ(offset[105].z, -32 * kOne);
    s32 highest = 0;
    for (int f = 106; f <= 195; ++f) {
        highest = std::max(highest, offset[f].y);
    }
    EXPECT_EQ(highest, 280 * kOne);
    EXPECT_EQ(offset[195].y, 272 * kOne);
    EXPECT_EQ(offset[243].z, 16 * kOne);
    // The fall speed: 512/4096 in the dive's first frame, 2.0 from its 16th.
    EXPECT_EQ(offset[244].y, 272 * kOne - 512);
    EXPECT_EQ(offset[258].y - offset[259].y, 2 * kOne);
    EXPECT_EQ(offset[257].y - offset[258].y, 2 * kOne - 512);
    ExpectEnded(131, 10, 13, 132);
}

TEST_F(TornWorldDivesTest, TheSecondCreaturePlaysItsScriptBetweenRiseAndDive)
{
    test::TornCommand command { kTornWorldRiseAndDiveBSteps };
    command.Frame(system);
    MapObject *creature = Find(132, 579);
    ASSERT_NE(creature, nullptr);
    const s32 x0 = creature->x;
    std::map<u16, int> entered;
    s32 farthest = x0;
    while (!command.done && command.frames < 1500) {
        walk.Frame();
        const u16 before = command.step;
        command.Frame(system);
        if (command.step != before) {
            entered[command.step] = command.frames;
        }
        farthest = std::max(farthest, creature->x);
    }
    ASSERT_TRUE(command.done);
    EXPECT_EQ(entered.at(2), 57); // 48 frames at 4 units, 8 at 2: 208
    // The script: a 32-frame pause, two steps right, two back left.
    EXPECT_GT(entered.at(3), 57 + 32);
    EXPECT_EQ(farthest, x0 + 2);
    EXPECT_EQ(creature->x, x0);
    ExpectEnded(132, 11, 14, 133);
}

// The third creature's dance: on row 67 of the player it goes two rows up
// and back twice; anywhere else one up, one down of its row. The player's
// own script is the same either way and leaves it facing left.
TEST_F(TornWorldDivesTest, TheThirdCreaturesPathFollowsThePlayersRow)
{
    struct Case {
        s32 playerZ;
        s32 lowest, highest; // rows relative to the start
    };
    const Case cases[] = { { 67, -2, 0 }, { 68, -1, 1 } };
    MapObject *player = walk.Player();
    for (const Case &c : cases) {
        test::TornCommand command { kTornWorldRiseAndDiveCSteps };
        MapObject *creature = nullptr;
        s32 z0 = 0, lowest = 0, highest = 0, playerZ = 0;
        std::map<u16, int> entered;
        u16 last = 0;
        // The player stands on the row only while the command looks.
        command.beforeFrame = [&] {
            playerZ = player->z;
            player->z = c.playerZ;
        };
        command.afterFrame = [&] {
            player->z = playerZ;
            if (creature == nullptr) {
                creature = Find(133, 579);
                ASSERT_NE(creature, nullptr);
                z0 = lowest = highest = creature->z;
            }
            if (command.step != last) {
                entered[command.step] = command.frames;
                last = command.step;
            }
            if (!command.done) {
                lowest = std::min(lowest, creature->z);
                highest = std::max(highest, creature->z);
            }
        };
        walk.Play(command, 2000);
        ASSERT_TRUE(command.done) << c.playerZ;
        EXPECT_EQ(entered.at(2), 41) << c.playerZ; // 32 frames at 4 units, 8 at 2: 144
        EXPECT_EQ(lowest - z0, c.lowest) << c.playerZ;
        EXPECT_EQ(highest - z0, c.highest) << c.playerZ;
        EXPECT_EQ(player->facingDirection, 2) << c.playerZ;
        EXPECT_FALSE(MapObject_HasStatus(player, MAP_OBJECT_ACTION_ACTIVE)) << c.playerZ;
        ExpectEnded(133, 12, 15, 131);
    }
}

// A creature that cannot be placed (every map object slot in use) skips
// its scene; the scene still ends with its flags, so its trigger rests.
TEST_F(TornWorldDivesTest, ADiveWithoutItsCreatureSetsItsFlagsAndEnds)
{
    auto *objects = static_cast<MapObjectManager *>(walk.field->mapObjectManager);
    while (MapObjectManager_AddObject(objects, 2, 2, 0, 0, 0, test::kTornHome) != nullptr) {
    }
    struct Case {
        const TornWorldEventSteps &steps;
        u32 triggerFlag, shownFlag;
    };
    const Case cases[] = {
        { kTornWorldRiseAndDiveASteps, 10, 13 },
        { kTornWorldRiseAndDiveBSteps, 11, 14 },
        { kTornWorldRiseAndDiveCSteps, 12, 15 },
    };
    test::AssertCounter asserts;
    for (const Case &c : cases) {
        test::TornCommand command { c.steps };
        EXPECT_EQ(command.Frame(system), TORN_WORLD_STEP_DONE) << c.triggerFlag;
        EXPECT_EQ(TornWorld_CheckProgressFlag(system, c.triggerFlag), 1u);
        EXPECT_EQ(TornWorld_CheckProgressFlag(system, c.shownFlag), 1u);
    }
}

// Through the mode's runner the first dive keeps its 379 frames and ends as
// above; the runner is idle again.
TEST_F(TornWorldDivesTest, AListOfTheFirstDivePlaysThroughTheRunner)
{
    const TornWorldEventCommand list[] = { { TORN_WORLD_CMD_RISE_AND_DIVE_A, nullptr },
        { TORN_WORLD_CMD_END, nullptr } };
    EXPECT_EQ(walk.RunList(list, 600), 379);
    EXPECT_EQ(system->eventRunner.active, 0u);
    ExpectEnded(131, 10, 13, 132);
}

} // namespace
