// The platform ride frame by frame on a running walk field with kind 9 set
// up on home: a platform of the ride's own map is put under the player and
// the location's map id is that map's while the ride runs (the ride reads
// it for its target, companion and flags). The shake's 22 frames, the legs'
// travel and switch points, chained legs, the flags on arrival, the
// companion, the walk of object 134 after the ride to 577, and the ends of
// rides whose data cannot be ridden. The fixture's directory holds home's
// layer only, so the layer code refuses every transition toward the rides'
// targets: each ride still ends on its final tile.
#include "game/field_events/torn_world/torn_world_hooks.h"

#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/torn_world/torn_world_events.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/save/save_data.h"
#include "support/assert_counter.h"
#include "support/gimmick_field.h"
#include "support/temp_dir.h"
#include "support/torn_home.h"
#include "support/torn_world_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr u32 kHome = 415;
constexpr s32 kX = 6;
constexpr s32 kZ = 6;
constexpr s32 kUnit = 4096;

// What each frame left: the ride's step, the player's sprite offset and
// height, the platform model's height (20.12, from the start).
struct RideFrame {
    u16 step;
    s32 spriteY;
    s32 playerY;
    s32 modelY;
};

class TornWorldRideTest : public testing::Test {
protected:
    test::TempDir dir;
    test::GimmickField walk;
    TornWorldSystem *system = nullptr;
    s32 startY = 0;      // the player's height
    s32 startTileY = 0;  // half tiles
    s32 modelStartY = 0; // the platform model's
    s32 groundY = 0;
    s32 groundTileY = 0;

    void SetUp() override
    {
        ASSERT_TRUE(walk.Start());
        walk.RunUntilOpen(60);
        walk.PutPlayer(kX, kZ, 3);
        system = test::ReopenHomeAsTornWorld(walk);
        ASSERT_NE(system, nullptr);
        TornWorld_SetEventObjectFlags(system, 0);
    }
    void TearDown() override
    {
        walk.field->location->mapId = kHome;
        walk.Close();
    }

    // Definition n of the map made and put under the player, the location on
    // that map. The player is lifted against the travel (tiles) so that the
    // ride lands on the ground, where the landing snaps it.
    TornWorldPlatform *PlatformUnderPlayer(u32 mapId, u32 n, s32 travel = -32)
    {
        TornWorld_CreatePlatform(system, mapId, n);
        TornWorldPlatform *platform = TornWorld_FindPlatform(system, n, mapId);
        if (platform == nullptr) {
            return nullptr;
        }
        MapObject *player = walk.Player();
        groundTileY = player->y;
        groundY = player->position.y;
        player->y -= 2 * travel;
        player->previousY = player->y;
        player->position.y -= travel * 16 * kUnit;
        platform->def.x = static_cast<s16>(player->x);
        platform->def.y = static_cast<s16>(player->y / 2);
        platform->def.z = static_cast<s16>(player->z);
        walk.field->location->mapId = mapId;
        startY = player->position.y;
        startTileY = player->y;
        modelStartY = TornWorld_GetPlatformModelPosition(platform->model)->y;
        return platform;
    }

    // Back on the ground of home, the ride's platforms gone.
    void Reset()
    {
        walk.field->location->mapId = kHome;
        for (u32 map = 573; map <= 581; ++map) {
            TornWorld_FreePlatformsOfMap(system, map);
        }
        MapObject *player = walk.Player();
        player->y = groundTileY;
        player->previousY = groundTileY;
        player->position.y = groundY;
        walk.PutPlayer(kX, kZ, 3);
    }

    u16 *Var(u16 id) { return VarsFlags_GetVarAddress(SaveData_GetVarsFlags(walk.save), id); }

    MapObject *AddObject(u32 localId, s32 x, s32 z)
    {
        auto *objects = static_cast<MapObjectManager *>(walk.field->mapObjectManager);
        MapObject *object = MapObjectManager_AddObject(objects, x, z, 0, 1, 0, kHome);
        if (object != nullptr) {
            object->localId = localId;
        }
        return object;
    }

    // Frames until the ride's task has ended (at most limit).
    std::vector<RideFrame> Ride(const TornWorldPlatform *platform, int limit = 600)
    {
        std::vector<RideFrame> frames;
        const TornWorldRideWork *work = TornWorld_GetRideWork(system);
        while (FieldSystem_HasTask(walk.field) && static_cast<int>(frames.size()) < limit) {
            walk.Frame();
            const MapObject *player = walk.Player();
            frames.push_back({ work->step, player->spriteOffset.y, player->position.y - startY,
                TornWorld_GetPlatformModelPosition(platform->model)->y - modelStartY });
        }
        return frames;
    }
};

// Frames whose step is the given one.
int Count(const std::vector<RideFrame> &frames, u16 step)
{
    int n = 0;
    for (const RideFrame &f : frames) {
        n += f.step == step ? 1 : 0;
    }
    return n;
}

TEST_F(TornWorldRideTest, RideMoveZeroShakesThenMovesThirtyTwoTilesDownSwitchingHalfWay)
{
    TornWorldPlatform *platform = PlatformUnderPlayer(573, 0);
    ASSERT_NE(platform, nullptr);
    ASSERT_EQ(TornWorld_CheckStepEvents(walk.field), 1u);
    ASSERT_TRUE(FieldSystem_HasTask(walk.field));
    const std::vector<RideFrame> frames = Ride(platform);
    ASSERT_FALSE(FieldSystem_HasTask(walk.field));
    // The leg's set-up, 22 shaking frames, 128 moving ones.
    ASSERT_EQ(frames.size(), 1u + 22u + 128u);
    EXPECT_EQ(frames[0].step, TORN_WORLD_RIDE_SHAKE);
    std::vector<s32> shake;
    for (int i = 1; i <= 22; ++i) {
        shake.push_back(frames[i].spriteY);
        EXPECT_EQ(frames[i].modelY, frames[i].spriteY) << i;
        EXPECT_EQ(frames[i].playerY, 0) << i;
    }
    const std::vector<s32> want = { 6 * kUnit, -6 * kUnit, 4 * kUnit, -4 * kUnit, 2 * kUnit, -2 * kUnit, kUnit, -kUnit,
        kUnit, -kUnit, kUnit, -kUnit, kUnit, -kUnit, kUnit, -kUnit, kUnit, -kUnit, kUnit, -kUnit, kUnit, 0 };
    EXPECT_EQ(shake, want);
    for (int m = 1; m <= 128; ++m) {
        const RideFrame &f = frames[22 + m];
        ASSERT_EQ(f.playerY, -4 * kUnit * m) << m;
        ASSERT_EQ(f.modelY, -4 * kUnit * m) << m;
        ASSERT_EQ(f.spriteY, 0) << m;
        // The transition starts in the 64th moving frame (16 of the 32 tiles).
        if (m < 128) {
            ASSERT_EQ(f.step, m < 64 ? TORN_WORLD_RIDE_TO_SWITCH : TORN_WORLD_RIDE_TO_END) << m;
        }
    }
    // The transition toward 574, which has no layer here, was refused: the
    // ride went on over the same map and landed 32 tiles down, following the
    // terrain again; row 0 set flag 0 and the platform is now 574's first.
    EXPECT_EQ(TornWorld_IsLayerTransitionRunning(system), 0u);
    EXPECT_EQ(walk.field->location->mapId, 573);
    MapObject *player = walk.Player();
    EXPECT_EQ(player->y, startTileY - 64);
    EXPECT_EQ(player->y, groundTileY);
    EXPECT_EQ(player->position.y, groundY);
    EXPECT_EQ(player->previousY, player->y);
    EXPECT_EQ(player->x, kX);
    EXPECT_EQ(player->z, kZ);
    EXPECT_FALSE(MapObject_HasStatus(player, MAP_OBJECT_NO_TERRAIN_HEIGHT));
    EXPECT_EQ(TornWorld_CheckEventObjectFlag(system, 0), 1u);
    EXPECT_EQ(platform->mapId, 574);
    EXPECT_EQ(platform->def.id, 0);
    EXPECT_EQ(platform->def.rideMove, 1);
    EXPECT_EQ(platform->carrying, 0);
    ASSERT_NE(platform->object, nullptr);
    EXPECT_EQ(platform->object->data[1], 574);
    EXPECT_EQ(platform->object->data[2], 1);
}

// Ride move 8 chains into 9: one shake, two legs of 32 tiles with a switch
// each (at 18 and 14 tiles), row 8's flag 5 never set; after the last leg
// flag 7 and the way back (platform 0 of 579).
TEST_F(TornWorldRideTest, RideMoveEightChainsIntoNineInTwoLegs)
{
    TornWorldPlatform *platform = PlatformUnderPlayer(576, 3, -64);
    ASSERT_NE(platform, nullptr);
    ASSERT_EQ(platform->def.rideMove, 8);
    ASSERT_EQ(TornWorld_CheckStepEvents(walk.field), 1u);
    const TornWorldRideWork *work = TornWorld_GetRideWork(system);
    std::vector<s32> switches; // tiles down at each switch
    std::vector<u16> legMoves;
    u16 previous = TORN_WORLD_RIDE_START_LEG;
    std::vector<RideFrame> frames;
    while (FieldSystem_HasTask(walk.field) && frames.size() < 600) {
        walk.Frame();
        frames.push_back({ work->step, walk.Player()->spriteOffset.y, walk.Player()->position.y - startY, 0 });
        if (previous == TORN_WORLD_RIDE_TO_SWITCH && work->step == TORN_WORLD_RIDE_TO_END) {
            switches.push_back(frames.back().playerY / (16 * kUnit));
            legMoves.push_back(work->rideMove);
            EXPECT_EQ(platform->carrying, 1);
        }
        if (work->step == TORN_WORLD_RIDE_TO_SWITCH && previous == TORN_WORLD_RIDE_TO_END) {
            // The second leg has begun: the first's end stored the next ride move.
            EXPECT_EQ(platform->def.rideMove, 9);
            EXPECT_EQ(platform->object->data[2], 9);
            EXPECT_EQ(TornWorld_CheckEventObjectFlag(system, 5), 0u);
            EXPECT_EQ(walk.Player()->y, startTileY - 64);
        }
        previous = work->step;
    }
    ASSERT_FALSE(FieldSystem_HasTask(walk.field));
    EXPECT_EQ(frames.size(), 1u + 22u + 128u + 128u);
    EXPECT_EQ(Count(frames, TORN_WORLD_RIDE_SHAKE), 22);
    EXPECT_EQ(switches, (std::vector<s32> { -18, -32 - 14 }));
    EXPECT_EQ(legMoves, (std::vector<u16> { 8, 9 }));
    EXPECT_EQ(frames.back().playerY, -64 * 16 * kUnit);
    EXPECT_EQ(walk.Player()->y, startTileY - 128);
    EXPECT_EQ(walk.Player()->y, groundTileY);
    EXPECT_EQ(TornWorld_CheckEventObjectFlag(system, 5), 0u);
    EXPECT_EQ(TornWorld_CheckEventObjectFlag(system, 7), 1u);
    EXPECT_NE(TornWorld_FindPlatform(system, 0, 579), nullptr);
    EXPECT_EQ(platform->mapId, work->targetMap);
}

// A platform that stays on its layer, or a map without platforms there,
// starts nothing.
TEST_F(TornWorldRideTest, AFixedPlatformStartsNoRide)
{
    TornWorldPlatform *platform = PlatformUnderPlayer(575, 1, 0);
    ASSERT_NE(platform, nullptr);
    ASSERT_EQ(platform->def.rideDirection, TORN_WORLD_RIDE_FIXED);
    EXPECT_EQ(TornWorld_CheckStepEvents(walk.field), 0u);
    EXPECT_FALSE(FieldSystem_HasTask(walk.field));
    walk.field->location->mapId = 574; // the platform is 575's
    platform->def.rideDirection = TORN_WORLD_RIDE_NEXT;
    EXPECT_EQ(TornWorld_CheckStepEvents(walk.field), 0u);
    EXPECT_FALSE(FieldSystem_HasTask(walk.field));
}

// Speeds that do not divide the travel, point the wrong way or are zero
// still end on the final tile: each axis stops on its target.
TEST_F(TornWorldRideTest, ALegEndsWhenItReachesOrPassesItsTarget)
{
    struct Case {
        s32 speed;
        int moves;
    };
    const Case cases[] = {
        { -4 * kUnit, 128 },
        { -20000, (32 * 16 * kUnit + 19999) / 20000 },
        { 3 * kUnit, (32 * 16 + 2) / 3 },
        { 0, 2 }, // the switch point at once, then the end
    };
    for (const Case &c : cases) {
        walk.PutPlayer(kX, kZ, 3);
        TornWorldPlatform *platform = PlatformUnderPlayer(573, 0);
        ASSERT_NE(platform, nullptr);
        ASSERT_EQ(TornWorld_CheckStepEvents(walk.field), 1u);
        walk.Frame(); // the leg's set-up
        TornWorldRideWork *work = TornWorld_GetRideWork(system);
        ASSERT_EQ(work->step, TORN_WORLD_RIDE_SHAKE);
        work->steps[1] = c.speed;
        const std::vector<RideFrame> frames = Ride(platform, 1000);
        ASSERT_FALSE(FieldSystem_HasTask(walk.field)) << c.speed;
        EXPECT_EQ(static_cast<int>(frames.size()), 22 + c.moves) << c.speed;
        EXPECT_EQ(frames.back().playerY, -32 * 16 * kUnit) << c.speed;
        EXPECT_EQ(frames.back().modelY, -32 * 16 * kUnit) << c.speed;
        EXPECT_EQ(walk.Player()->y, startTileY - 64) << c.speed;
        Reset();
    }
}

// A saved ride move that is not in the table ends the ride at once, the
// player untouched.
TEST_F(TornWorldRideTest, ARideMoveNotInTheTableEndsTheRideUntouched)
{
    TornWorldPlatform *platform = PlatformUnderPlayer(573, 0, 0);
    ASSERT_NE(platform, nullptr);
    platform->def.rideMove = 40;
    const bool noSnap = MapObject_HasStatus(walk.Player(), MAP_OBJECT_NO_TERRAIN_HEIGHT);
    test::AssertCounter asserts;
    ASSERT_EQ(TornWorld_CheckStepEvents(walk.field), 1u);
    const std::vector<RideFrame> frames = Ride(platform);
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_FALSE(FieldSystem_HasTask(walk.field));
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(MapObject_HasStatus(walk.Player(), MAP_OBJECT_NO_TERRAIN_HEIGHT), noSnap);
    EXPECT_EQ(walk.Player()->position.y, startY);
    EXPECT_EQ(walk.Player()->y, startTileY);
    EXPECT_EQ(platform->mapId, 573);
}

// A next leg whose ride move is not in the table: the first leg rides to its
// end without its row's flags or the platform's move, then the ride lands
// there.
TEST_F(TornWorldRideTest, ANextLegNotInTheTableLandsWhereTheLastLegEnded)
{
    TornWorldPlatform *platform = PlatformUnderPlayer(573, 0);
    ASSERT_NE(platform, nullptr);
    ASSERT_EQ(TornWorld_CheckStepEvents(walk.field), 1u);
    walk.Frame();
    TornWorldRideWork *work = TornWorld_GetRideWork(system);
    work->nextLeg = 40;
    test::AssertCounter asserts;
    const std::vector<RideFrame> frames = Ride(platform);
    EXPECT_FALSE(FieldSystem_HasTask(walk.field));
    EXPECT_EQ(frames.size(), 22u + 128u);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(walk.Player()->y, groundTileY);
    EXPECT_EQ(walk.Player()->position.y, groundY);
    EXPECT_EQ(TornWorld_CheckEventObjectFlag(system, 0), 0u);
    EXPECT_EQ(platform->mapId, 573);
    EXPECT_EQ(platform->def.rideMove, 40);
    EXPECT_EQ(platform->carrying, 0);
}

// Toward the previous layer rides 10, 11 and 13 change flags as they start;
// each row's own pair follows at the switch point.
TEST_F(TornWorldRideTest, RidesBackChangeTheirFlagsAtTheStartAndTheRowsAtTheSwitch)
{
    struct Case {
        u32 map, n;
        u16 before, atStart, after; // event-object flags
    };
    const Case cases[] = {
        { 577, 1, 0x0028, 0x0040, 0x0040 }, // ride 11: 6 set, 3 and 5 cleared; then 4 cleared
        { 577, 0, 0x0028, 0x0008, 0x0040 }, // ride 10: 5 cleared; then 6 set, 3 cleared
        { 579, 0, 0x0090, 0x0088, 0x0108 }, // ride 13: 3 set, 4 cleared; then 8 set, 7 cleared
    };
    for (const Case &c : cases) {
        walk.PutPlayer(kX, kZ, 3);
        TornWorld_SetEventObjectFlags(system, c.before);
        TornWorldPlatform *platform = PlatformUnderPlayer(c.map, c.n, 32);
        ASSERT_NE(platform, nullptr);
        ASSERT_EQ(platform->def.rideDirection, TORN_WORLD_RIDE_PREVIOUS);
        ASSERT_EQ(TornWorld_CheckStepEvents(walk.field), 1u);
        walk.Frame();
        EXPECT_EQ(TornWorld_GetEventObjectFlags(system), c.atStart) << c.map << " " << c.n;
        Ride(platform);
        ASSERT_FALSE(FieldSystem_HasTask(walk.field));
        EXPECT_EQ(TornWorld_GetEventObjectFlags(system), c.after) << c.map << " " << c.n;
        EXPECT_EQ(walk.Player()->y, startTileY + 64) << c.map << " " << c.n;
        EXPECT_EQ(TornWorld_GetRideWork(system)->companion, nullptr);
        Reset();
    }
}

// From 573 at stage 2 object 129 rides along: it shakes and moves with the
// player, becomes object 128 of 574 (keeping its script there) and lands on
// the final height. Without it the ride goes alone.
TEST_F(TornWorldRideTest, TheCompanionRidesAlongOrTheRideGoesAlone)
{
    *Var(0x4055) = 2;
    MapObject *companion = AddObject(129, kX + 1, kZ);
    ASSERT_NE(companion, nullptr);
    companion->scriptId = 3;
    companion->y = walk.Player()->y;
    const FixedVec3 companionStart = companion->position;
    TornWorldPlatform *platform = PlatformUnderPlayer(573, 0);
    ASSERT_NE(platform, nullptr);
    ASSERT_EQ(TornWorld_CheckStepEvents(walk.field), 1u);
    walk.Frame();
    ASSERT_EQ(TornWorld_GetRideWork(system)->companion, companion);
    walk.Frame();
    EXPECT_EQ(companion->spriteOffset.y, 6 * kUnit);
    for (int i = 0; i < 21 + 64; ++i) { // the rest of the shake, 64 moving frames
        walk.Frame();
    }
    EXPECT_EQ(TornWorld_GetRideWork(system)->step, TORN_WORLD_RIDE_TO_END);
    EXPECT_EQ(companion->position.y - startY, -64 * 4 * kUnit);
    EXPECT_EQ(companion->position.x, companionStart.x);
    EXPECT_EQ(companion->position.z, companionStart.z);
    EXPECT_EQ(companion->localId, 128u);
    EXPECT_EQ(companion->mapId, 574u);
    EXPECT_EQ(companion->scriptId, 3u);
    Ride(platform);
    EXPECT_EQ(companion->y, startTileY - 64);
    EXPECT_EQ(companion->spriteOffset.y, 0);

    // Object 129 gone (it is 128 now): reported, and the player rides alone.
    Reset();
    platform = PlatformUnderPlayer(573, 0);
    ASSERT_NE(platform, nullptr);
    test::AssertCounter asserts;
    ASSERT_EQ(TornWorld_CheckStepEvents(walk.field), 1u);
    const std::vector<RideFrame> frames = Ride(platform);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(frames.size(), 1u + 22u + 128u);
    EXPECT_EQ(walk.Player()->y, startTileY - 64);
}

// Landing on 577 by its platform 1 the first time (variable 0x405B still 0),
// object 134 walks off by the script its column picks, is removed and the
// variable becomes 1. Missing, it is reported and nothing more happens; in a
// column without a walk it leaves at once.
TEST_F(TornWorldRideTest, ObjectOneThirtyFourWalksOffAfterTheRideTo577)
{
    struct Case {
        bool present;
        s32 x;
        u16 var;      // 0x405B afterwards
        int asserts;
        int minFrames; // after the landing
    };
    const Case cases[] = {
        { true, 88, 1, 0, 6 },
        { true, 89, 1, 0, 5 },
        { true, 90, 1, 0, 4 },
        { true, 91, 1, 1, 0 },
        { false, 88, 0, 1, 0 },
    };
    for (const Case &c : cases) {
        *Var(0x405B) = 0;
        walk.PutPlayer(kX, kZ, 3);
        // 577's extra object 134, moved to the case's column.
        MapObject *walker = c.present ? TornWorld_AddExtraObject(system, 577, 134) : nullptr;
        if (c.present) {
            ASSERT_NE(walker, nullptr);
            walker->x = c.x;
            walker->z = kZ + 3;
        }
        TornWorldPlatform *platform = PlatformUnderPlayer(576, 2); // ride 7 to 577, partner 1
        ASSERT_NE(platform, nullptr);
        test::AssertCounter asserts;
        ASSERT_EQ(TornWorld_CheckStepEvents(walk.field), 1u);
        const std::vector<RideFrame> frames = Ride(platform, 2000);
        ASSERT_FALSE(FieldSystem_HasTask(walk.field)) << c.x;
        EXPECT_EQ(platform->mapId, 577) << c.x;
        EXPECT_EQ(platform->def.id, 1) << c.x;
        EXPECT_EQ(*Var(0x405B), c.var) << c.x;
        EXPECT_EQ(asserts.count(), c.asserts) << c.x;
        EXPECT_GE(static_cast<int>(frames.size()) - (1 + 22 + 128), c.minFrames) << c.x;
        if (walker != nullptr) {
            EXPECT_FALSE(MapObject_HasStatus(walker, MAP_OBJECT_ACTIVE)) << c.x;
        }
        // A second landing there walks nobody.
        Reset();
    }
}

} // namespace
