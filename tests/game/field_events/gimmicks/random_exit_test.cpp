// Kind 2: the door and marker chosen at the first set-up (seeded), the
// wrong doors sent to map 88 with the arrival turned down, the object
// markers, the trainers' wandering, the lift and stored values out of range.
// The rooms' set-up runs on home's map with the room's map id in place.
#include "game/field_events/gimmicks/random_exit.h"

#include "game/data/world/map_gimmick_state.h"
#include "game/field/map/map_events.h"
#include "game/field/map/map_gimmick.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_map.h"
#include "game/field_effects/kinds/gimmick_effects_stand_ins.h"
#include "game/system/numbers/random.h"
#include "support/assert_counter.h"
#include "support/field_overlay.h"
#include "support/gimmick_builder.h"
#include "support/gimmick_field.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// These are the first eight bytes of the kind's data as four u16 values, copied in and out whole
// with memcpy. The order and widths must match what the set-up stores, or every check on the door
// and marker reads the wrong field.
struct Stored {
    u16 created, door, markerX, markerZ;
};

// The field stays on home's map throughout. SetUpRoom and Filter put a room's map id in place for
// one call and then restore it, while the warps and objects they work on remain home's.
class RandomExitTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(walk.Start(test::RandomExitTree()));
        walk.RunUntilOpen(60);
        walk.ReopenWith(2);
    }
    void TearDown() override { walk.Close(); }

    // The room's set-up again, as on entering map mapId.
    void SetUpRoom(u16 mapId)
    {
        // The log is emptied first, so its counts belong to this set-up alone.
        MarkerEffect_ResetLog();
        // Opening the map has already run a set-up, so its work is taken down before another one
        // is made.
        RandomExit_Teardown(walk.field);
        const s32 home = walk.field->location->mapId;
        walk.field->location->mapId = mapId;
        RandomExit_Setup(walk.field);
        // The id must go back before any frame runs, since the loaded map is still home's.
        walk.field->location->mapId = home;
    }
    Stored Data()
    {
        Stored stored;
        std::memcpy(&stored, walk.Data(), sizeof stored);
        return stored;
    }
    // Starting the kind afresh clears the created flag, so the next set-up draws a new door and
    // marker; without it the stored choice is kept.
    void Clear() { MapGimmickState_InitKind(SaveData_GetMapGimmickState(walk.save), 2); }
    u16 DestOf(s32 x, s32 z)
    {
        // The search gives a negative index where no warp lies. The 0xFFFF returned then equals
        // none of the destinations the tests compare with.
        const s32 n = MapEvents_FindWarpAt(walk.field, x, z);
        return n >= 0 ? MapEvents_GetWarp(walk.field, static_cast<u32>(n))->destMapId : 0xFFFF;
    }
    MapObjectManager *Manager() { return static_cast<MapObjectManager *>(walk.field->mapObjectManager); }
    // direction goes in as the way the player walks and comes out as the facing on arrival; the
    // result tells whether it was changed.
    int Filter(u16 mapId, s32 x, s32 z, s32 *direction)
    {
        const s32 home = walk.field->location->mapId;
        walk.field->location->mapId = mapId;
        const int changed = RandomExit_FilterWarp(walk.field, x, z, direction);
        walk.field->location->mapId = home;
        return changed;
    }

    test::TempDir dir;
    test::FieldOverlayScope overlays;
    test::GimmickField walk;
};

TEST_F(RandomExitTest, EachSeedChoosesADoorOfTheRoomAndAMarkerOnAnAllowedFreeTile)
{
    // Objects on some allowed tiles of both rooms.
    for (s32 x : { 1, 3, 4 }) {
        MapObjectManager_AddObject(Manager(), x, 6, 0, 1, 0, 415);
    }
    for (u16 mapId : { 89, 90 }) {
        const RandomExitRoom *room = RandomExit_GetRoom(mapId);
        ASSERT_NE(room, nullptr);
        for (u32 seed = 1; seed <= 40; ++seed) {
            // The objects placed above stay through all the seeds, because only the kind's data is
            // cleared and the map is never reopened.
            Clear();
            RandomMT_Init(seed);
            SetUpRoom(mapId);
            const Stored stored = Data();
            EXPECT_EQ(stored.created, 1);
            ASSERT_GE(stored.door, room->firstDoor);
            ASSERT_LT(stored.door, room->firstDoor + room->doorCount);
            ASSERT_NE(stored.markerX, RANDOM_EXIT_NO_MARKER);
            // The marker is stored in map tiles while the area is drawn in room tiles, so the
            // origin is taken off first. The bounds are asserted before area is indexed, row
            // first, as a bad value would read outside it.
            const s32 dx = stored.markerX - room->originX;
            const s32 dz = stored.markerZ - room->originZ;
            ASSERT_GE(dx, 0);
            ASSERT_LT(dx, room->width);
            ASSERT_GE(dz, 0);
            ASSERT_LT(dz, room->depth);
            EXPECT_EQ(room->area[dz][dx], '.') << mapId << " seed " << seed;
            EXPECT_EQ(MapObjectManager_FindAtTile(Manager(), stored.markerX, stored.markerZ, false), nullptr);
            EXPECT_EQ(MarkerEffect_GetLog()->doorMarkers, 1u);
            EXPECT_EQ(MarkerEffect_GetLog()->doorStyle, stored.door);
            // A tile is 16.0 wide and the marker stands at its centre: tile 5 gives 5 * 65536 +
            // 32768 = 360448. On z it stands a further 4.0 (0x4000) up, so tile 5 gives 344064.
            EXPECT_EQ(MarkerEffect_GetLog()->doorX, stored.markerX * 16 * 4096 + 8 * 4096);
            EXPECT_EQ(MarkerEffect_GetLog()->doorZ, stored.markerZ * 16 * 4096 + 8 * 4096 - 0x4000);
        }
    }
    // The same seed gives the same choice; a later set-up keeps it.
    Clear();
    RandomMT_Init(7);
    SetUpRoom(90);
    const Stored first = Data();
    // The data is not cleared here, so a set-up that drew again would use seed 99 and most likely
    // store another choice. Below, clearing and seeding with 7 must bring the first one back.
    RandomMT_Init(99);
    SetUpRoom(90);
    EXPECT_EQ(std::memcmp(&first, walk.Data(), sizeof first), 0);
    Clear();
    RandomMT_Init(7);
    SetUpRoom(90);
    EXPECT_EQ(std::memcmp(&first, walk.Data(), sizeof first), 0);
}

TEST_F(RandomExitTest, EveryWrongDoorLeadsToMap88AndTurnsTheArrivalDown)
{
    // Redirecting overwrites the loaded warps, so each seed starts from a fresh load. Otherwise a
    // door that was wrong for one seed would still lead to map 88 when the next seed makes it the
    // right one.
    for (u32 seed = 1; seed <= 6; ++seed) {
        MapEvents_Load(walk.field, 415); // the warps as loaded
        Clear();
        RandomMT_Init(seed);
        SetUpRoom(89);
        const Stored stored = Data();
        const RandomExitRoom *room = RandomExit_GetRoom(89);
        for (u32 i = 0; i < room->doorCount; ++i) {
            // The stored door is numbered across the rooms, while i counts within this room, so
            // firstDoor is added before the two are compared.
            const bool right = room->firstDoor + i == stored.door;
            EXPECT_EQ(DestOf(room->doorX[i], room->doorZ), right ? test::kWalkSecondMap : 88u) << seed << " " << i;
            // Facing 0 is up and 1 is down: at a wrong door 0 becomes 1 and the filter returns 1,
            // and at the right door both stay 0.
            s32 direction = 0;
            EXPECT_EQ(Filter(89, room->doorX[i], room->doorZ, &direction), right ? 0 : 1);
            EXPECT_EQ(direction, right ? 0 : 1);
            direction = 2;
            EXPECT_EQ(Filter(89, room->doorX[i], room->doorZ, &direction), 0) << "only walking up";
            EXPECT_EQ(direction, 2);
        }
        s32 direction = 0;
        EXPECT_EQ(Filter(89, test::kRoomExitX, test::kRoomExitZ, &direction), 1) << "the room's own exit too";
        EXPECT_EQ(direction, 1);
        EXPECT_EQ(DestOf(14, 2), test::kWalkSecondMap) << "map 90's doors are not map 89's";
    }
    test::AssertCounter asserts;
    s32 direction = 0;
    // Map 415 is not one of the rooms, so the filter leaves the direction alone and raises one
    // assert.
    EXPECT_EQ(Filter(415, 4, 2, &direction), 0) << "another map";
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(RandomExitTest, AStoredDoorOfNoneOrAboveEightRedirectsAndTurnsNothing)
{
    for (u16 door : { 8, 9, 0xFFFF }) {
        walk.ReopenWith(2, [door](u8 *data) {
            // With created at 1 the set-up keeps this door instead of drawing one. The marker tile
            // is an ordinary one, so it must be the door that keeps the marker from being placed.
            const Stored stored { 1, door, 5, 5 };
            std::memcpy(data, &stored, sizeof stored);
        });
        // The reopening ran the set-up with home's id, so it is run again as room 89, where the
        // doors at (4, 2) and (8, 2) would be redirected for a valid door.
        SetUpRoom(89);
        EXPECT_EQ(DestOf(4, 2), test::kWalkSecondMap);
        EXPECT_EQ(DestOf(8, 2), test::kWalkSecondMap);
        EXPECT_EQ(MarkerEffect_GetLog()->doorMarkers, 0u);
        s32 direction = 0;
        EXPECT_EQ(Filter(89, 4, 2, &direction), 0);
        EXPECT_EQ(direction, 0);
    }
}

TEST_F(RandomExitTest, WithEveryAllowedTileTakenTheSearchGivesUpAndNoMarkerIsPlaced)
{
    const RandomExitRoom *room = RandomExit_GetRoom(89);
    for (u32 dz = 0; dz < room->depth; ++dz) {
        for (u32 dx = 0; dx < room->width; ++dx) {
            // Each allowed tile gets an object, so whatever tile the search draws is taken and
            // only its giving up can end it.
            if (room->area[dz][dx] == '.') {
                ASSERT_NE(MapObjectManager_AddObject(Manager(), room->originX + dx, room->originZ + dz, 0, 1, 0, 415),
                    nullptr);
            }
        }
    }
    Clear();
    SetUpRoom(89);
    const Stored stored = Data();
    EXPECT_EQ(stored.created, 1);
    EXPECT_LT(stored.door, 3);
    EXPECT_EQ(stored.markerX, RANDOM_EXIT_NO_MARKER);
    EXPECT_EQ(MarkerEffect_GetLog()->doorMarkers, 0u);
    // Exactly one side must be true. Door 0 is the one at (4, 2), so it leads to map 88 unless
    // door 0 was chosen.
    EXPECT_NE(DestOf(4, 2) == 88u, stored.door == 0) << "the doors are still redirected";
}

TEST_F(RandomExitTest, MarkedObjectsGetMarkersUpToSixteen)
{
    std::vector<MapObject *> objects;
    for (s32 i = 0; i < 18; ++i) {
        MapObject *object = MapObjectManager_AddObject(Manager(), 2 + i, 20, 0, 1, 0, 415);
        ASSERT_NE(object, nullptr);
        // Seventeen objects carry local id 255, one more than there are markers, so the limit is
        // passed whichever order the objects are visited in.
        if (i < 17) {
            object->localId = 255;
        }
        objects.push_back(object);
    }
    objects[17]->trainerType = 1;
    objects[17]->data[0] = 5;
    test::AssertCounter asserts;
    SetUpRoom(89);
    EXPECT_EQ(MarkerEffect_GetLog()->attached, RANDOM_EXIT_MARKERS);
    EXPECT_EQ(asserts.count(), 1) << "the objects past sixteen";
    EXPECT_EQ(MarkerEffect_GetLog()->loadedKind, FIELD_EFFECT_MARKER);
    EXPECT_EQ(MarkerEffect_GetLog()->kind20Option6, 1u);
    const u32 graphics = walk.Player()->graphicsId;
    EXPECT_TRUE(graphics == 210 || graphics == 211);
}

TEST_F(RandomExitTest, TrainersWanderNearWhereTheyStoppedOnlyInThisKind)
{
    MapObject *trainer = MapObjectManager_AddObject(Manager(), 10, 20, 0, 1, 0, 415);
    ASSERT_NE(trainer, nullptr);
    EXPECT_EQ(RandomExit_ResetTrainerMovement(walk.field, trainer), 1);
    EXPECT_EQ(trainer->initialX, 10);
    EXPECT_EQ(trainer->initialZ, 20);
    EXPECT_EQ(trainer->rangeX, 2);
    EXPECT_EQ(trainer->rangeZ, 2);
    EXPECT_EQ(trainer->movementType, 3u);
    walk.ReopenWith(1);
    // The first trainer belonged to the map that was closed, so a new one is made before the call
    // under kind 1.
    trainer = MapObjectManager_AddObject(Manager(), 10, 20, 0, 1, 0, 415);
    EXPECT_EQ(RandomExit_ResetTrainerMovement(walk.field, trainer), 0);
    EXPECT_EQ(RandomExit_CheckAmbush(walk.field), 0);
}

TEST_F(RandomExitTest, TheLiftWithoutItsPropOnlyTogglesTheFlagAndLeavesThePlayer)
{
    MapObject *player = walk.Player();
    // The status keeps the ground height from being written to the player's y, so the 0 set here
    // could be changed only by the lift.
    MapObject_SetStatus(player, MAP_OBJECT_NO_TERRAIN_HEIGHT);
    player->position.y = 0;
    test::GimmickField::Call call { [](FieldSystem *f) { return RandomExit_ToggleLift(f); } };
    walk.StartService(&call);
    for (int i = 0; i < 5; ++i) {
        walk.Frame();
    }
    EXPECT_TRUE(call.result);
    // The lift's flag is the first byte of the kind's data, the same place the rooms use for
    // created.
    EXPECT_EQ(walk.Data()[0], 1);
    EXPECT_EQ(player->position.y, 0);
    EXPECT_FALSE(FieldSystem_HasTask(walk.field));
}

} // namespace
