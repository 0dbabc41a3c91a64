// The alternate world's extra map objects on a running walk field with
// kind 9 set up at home: what a layer build places by the tables'
// conditions and what only a command places, rotation entries, the
// passable invisible objects of map 580, removal by map, adoption of an
// object left from an earlier record, and the reported refusals (no row, no
// definition, no free slot, an object in no slot).
#include "game/field_events/torn_world/torn_world_extra_objects.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/process/field_system.h"
#include "game/field_events/torn_world/torn_world_events.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/save/save_data.h"
#include "support/assert_counter.h"
#include "support/gimmick_field.h"
#include "support/temp_dir.h"
#include "support/torn_home.h"
#include "support/torn_world_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// This map has no row in the extra object tables. The refusal test relies on that, both through
// the system and through the current location.
constexpr u32 kHome = 415;

// Each test starts from a fresh field whose home map was reopened in the torn world mode. The
// tests set conditions in the save, call the extra object functions for other map ids without
// walking there, then compare the slots with the object manager's own list.
class TornWorldExtraObjectsTest : public testing::Test {
protected:
    test::TempDir dir;
    test::GimmickField walk;
    // Belongs to the open field, not to the fixture, so it must not be used once the walk is
    // closed.
    TornWorldSystem *system = nullptr;

    // A failed ASSERT here skips the test body, but TearDown still runs and closes the walk.
    void SetUp() override
    {
        ASSERT_TRUE(walk.Start());
        walk.RunUntilOpen(60);
        system = test::ReopenHomeAsTornWorld(walk);
        ASSERT_NE(system, nullptr);
    }
    void TearDown() override { walk.Close(); }

    MapObjectManager *Objects() { return static_cast<MapObjectManager *>(walk.field->mapObjectManager); }
    // Takes the map first while the manager's function takes the local id first; both are u32, so
    // the compiler would not notice a swap. It searches the manager's objects, so it also finds
    // one that sits in no slot.
    MapObject *Find(u32 mapId, u32 localId) { return MapObjectManager_FindByLocalIdAndMap(Objects(), localId, mapId); }
    void SetStory(u16 value) { *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(walk.save), 0x4055) = value; }
    // Writes all 17 flags, clearing those not given, so nothing carries over from an earlier case:
    // 0x2 leaves only flag 1 set.
    void SetProgress(u32 flags)
    {
        for (u32 n = 0; n < 17; ++n) {
            (flags >> n) & 1 ? TornWorld_SetProgressFlag(system, n) : TornWorld_ClearProgressFlag(system, n);
        }
    }
    // The local ids of the map's active objects that sit in a slot, in slot order.
    std::vector<u32> Placed(u32 mapId)
    {
        std::vector<u32> ids;
        for (MapObject *object : system->extraObjects) {
            // A slot's pointer can outlast its object, so a non-null slot counts only while the
            // object is active. The map is compared because objects of several maps share the
            // slots.
            if (object != nullptr && MapObject_HasStatus(object, MAP_OBJECT_ACTIVE) && object->mapId == mapId) {
                ids.push_back(object->localId);
            }
        }
        return ids;
    }
    // Counts over all maps, so a zero here also shows that nothing was placed for a map the test
    // did not ask for.
    u32 UsedSlots()
    {
        u32 n = 0;
        for (MapObject *object : system->extraObjects) {
            n += object != nullptr && MapObject_HasStatus(object, MAP_OBJECT_ACTIVE) ? 1 : 0;
        }
        return n;
    }
};

TEST_F(TornWorldExtraObjectsTest, ALayerBuildPlacesWhatItsConditionsHoldAndOnlyACommandTheForcedOnes)
{
    SetStory(2);
    TornWorld_CreateExtraObjectsOfMap(system, 573);
    EXPECT_EQ(Placed(573), (std::vector<u32> { 129 })) << "128 is forced";
    MapObject *object = Find(573, 129);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->graphicsId, 138u);
    EXPECT_EQ(object->scriptId, 5u);
    EXPECT_EQ(object->x, 39);
    EXPECT_EQ(object->y, 289 * 2); // half tiles
    EXPECT_EQ(object->z, 52);
    // The same height of 289 tiles in the scale of the drawing position, where one tile is 16 *
    // 4096 = 65536.
    EXPECT_EQ(object->position.y, 289 * 16 * 4096);
    EXPECT_EQ(object->facingDirection, 3);
    EXPECT_TRUE(MapObject_HasStatus(object,
        MAP_OBJECT_KEEP_ON_MAP_CHANGE | MAP_OBJECT_NO_TERRAIN_HEIGHT | MAP_OBJECT_SHOW_WITHOUT_HEIGHT));
    EXPECT_FALSE(MapObject_HasStatus(object, MAP_OBJECT_HIDDEN));
    EXPECT_FALSE(MapObject_HasStatus(object, MAP_OBJECT_PASS_THROUGH));
    EXPECT_NE(object->flags2 & MAP_OBJECT_FLAGS2_IGNORE_TILES, 0u);
    EXPECT_EQ(TornWorld_IsExtraObject(system, object), 1u);
    // The player is an active object of the same manager, but being in a slot is what makes an
    // extra object.
    EXPECT_EQ(TornWorld_IsExtraObject(system, walk.Player()), 0u);

    TornWorld_CreateExtraObjectsOfMap(system, 573);
    EXPECT_EQ(UsedSlots(), 1u) << "a second build finds it in its slot";

    test::AssertCounter asserts;
    MapObject *forced = TornWorld_AddExtraObject(system, 573, 128);
    ASSERT_NE(forced, nullptr);
    EXPECT_EQ(forced->x, 55);
    EXPECT_EQ(forced->z, 40);
    EXPECT_EQ(forced->facingDirection, 1);
    // A second add of a placed object returns null without a report, whether a build (129) or a
    // command (128) placed it; the counter below stays at 0.
    EXPECT_EQ(TornWorld_AddExtraObject(system, 573, 128), nullptr) << "already in a slot";
    EXPECT_EQ(TornWorld_AddExtraObject(system, 573, 129), nullptr);
    EXPECT_EQ(asserts.count(), 0);
    EXPECT_EQ(UsedSlots(), 2u);
}

TEST_F(TornWorldExtraObjectsTest, EachMapsRowsFollowTheStoryTheProgressFlagsAndTheEventFlag)
{
    struct Case {
        u32 mapId;
        u16 story;
        u32 progress;
        bool eventFlag; // flag 1336
        std::vector<u32> placed;
        // Tells apart definitions that share a local id: on map 581, object 128 stands at x 84
        // with story 9 and at x 89 with story 10.
        s32 firstX; // x of the first placed object
    };
    // These nine ids appear in both cases of map 580, whatever the story value and the progress
    // flags.
    const std::vector<u32> invisible = { 135, 136, 137, 138, 139, 140, 141, 142, 143 };
    std::vector<u32> lower = { 128, 131, 134 };
    lower.insert(lower.end(), invisible.begin(), invisible.end());
    // The ids are listed in slot order. On map 579 the progress value 0x7 sets flags 0 to 2 and
    // gives three objects, while 0x2 sets flag 1 alone and gives only 129. On map 583 the set
    // event flag takes 129 away.
    const Case cases[] = {
        { 573, 3, 0, false, {}, 0 },
        { 575, 5, 0, false, { 128 }, 30 },
        { 577, 0, 0, false, { 134 }, 89 },
        { 579, 0, 0x7, false, { 128, 129, 130 }, 75 },
        { 579, 0, 0x2, false, { 129 }, 98 },
        { 580, 6, (1u << 3) | (1u << 15), false, lower, 75 },
        { 580, 0, (1u << 6) | (1u << 8), false, { 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 146 }, 68 },
        { 581, 9, 0, false, { 128, 129 }, 84 },
        { 581, 10, 0, false, { 128 }, 89 },
        { 582, 14, 0, false, { 131, 132 }, 15 },
        { 583, 0, 0, false, { 128, 129 }, 116 },
        { 583, 0, 0, true, { 128 }, 116 },
    };
    VarsFlags *flags = SaveData_GetVarsFlags(walk.save);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.mapId << " story " << c.story);
        SetStory(c.story);
        SetProgress(c.progress);
        // The flag lives in the save and outlasts a case, so it is cleared as deliberately as it
        // is set.
        c.eventFlag ? VarsFlags_SetFlag(flags, 1336) : VarsFlags_ClearFlag(flags, 1336);
        TornWorld_CreateExtraObjectsOfMap(system, c.mapId);
        EXPECT_EQ(Placed(c.mapId), c.placed);
        // Map 573 with story 3 places nothing, and there is then no first id to read.
        if (!c.placed.empty()) {
            const MapObject *first = Find(c.mapId, c.placed[0]);
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->x, c.firstX);
        }
        // Without this, the next case on the same map would find the earlier objects still in
        // their slots and its conditions would not be tested.
        TornWorld_RemoveExtraObjectsOfMap(system, c.mapId);
        EXPECT_EQ(UsedSlots(), 0u);
    }
}

TEST_F(TornWorldExtraObjectsTest, RotationFlagGivesTheObjectItsEntryAtTheAngle)
{
    SetStory(4);
    TornWorld_CreateExtraObjectsOfMap(system, 575);
    MapObject *object = Find(575, 128);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->y, 233 * 2);
    EXPECT_EQ(TornWorld_GetRollAngle(system, object), 90);
    SetStory(2);
    // The object of map 575 stays placed meanwhile, so the angle is looked up per object: 90 for
    // that one, 0 for one without an entry.
    TornWorld_CreateExtraObjectsOfMap(system, 573);
    EXPECT_EQ(TornWorld_GetRollAngle(system, Find(573, 129)), 0) << "no rotation flag";
}

TEST_F(TornWorldExtraObjectsTest, TheInvisibleObjectsOf580ArePassableOnlyWhenACommandAddsThem)
{
    TornWorld_CreateExtraObjectsOfMap(system, 580);
    for (u32 id = 135; id <= 143; ++id) {
        const MapObject *object = Find(580, id);
        ASSERT_NE(object, nullptr) << id;
        EXPECT_FALSE(MapObject_HasStatus(object, MAP_OBJECT_PASS_THROUGH)) << id << " keeps its solidity";
    }
    // The build has put these ids in slots, and a command for an id already in a slot returns
    // null.
    TornWorld_RemoveExtraObjectsOfMap(system, 580);
    for (u32 id = 135; id <= 143; ++id) {
        MapObject *object = TornWorld_AddExtraObject(system, 580, id);
        ASSERT_NE(object, nullptr) << id;
        EXPECT_EQ(object->graphicsId, MAP_OBJECT_GRAPHICS_INVISIBLE);
        EXPECT_EQ(object->scriptId, 8u);
        EXPECT_TRUE(MapObject_HasStatus(object, MAP_OBJECT_PASS_THROUGH)) << id;
    }
    EXPECT_EQ(Find(580, 143)->x, 105);
    SetStory(6);
    MapObject *companion = TornWorld_AddExtraObject(system, 580, 134);
    ASSERT_NE(companion, nullptr);
    // Being added by a command is not enough to make an object passable: 134 stays solid.
    EXPECT_FALSE(MapObject_HasStatus(companion, MAP_OBJECT_PASS_THROUGH));
    // Takes 134 out of its slot, so that the null below comes from the failed condition and not
    // from the object being there already.
    TornWorld_RemoveExtraObjectsOfMap(system, 580);
    SetStory(7);
    EXPECT_EQ(TornWorld_AddExtraObject(system, 580, 134), nullptr) << "only the first definition of an id is tried";
}

TEST_F(TornWorldExtraObjectsTest, RemovingAMapsObjectsLeavesTheOtherMapsAndFreesTheSlots)
{
    // Flags 0 to 2 give map 579 its objects 128 to 130, and flag 3 gives map 580 its own 128, so
    // one local id exists on two maps at once.
    SetProgress(0x7 | (1u << 3));
    TornWorld_CreateExtraObjectsOfMap(system, 579);
    TornWorld_CreateExtraObjectsOfMap(system, 580);
    // The manager also holds objects that are not extra ones, such as the player, so only the
    // difference is compared.
    const u32 before = MapObjectManager_GetCount(Objects());
    ASSERT_EQ(Placed(579).size(), 3u);
    ASSERT_NE(Find(580, 128), nullptr);
    TornWorld_RemoveExtraObjectsOfMap(system, 579);
    EXPECT_TRUE(Placed(579).empty());
    EXPECT_EQ(Find(579, 128), nullptr);
    EXPECT_EQ(MapObjectManager_GetCount(Objects()), before - 3);
    MapObject *lower = Find(580, 128);
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(TornWorld_IsExtraObject(system, lower), 1u);

    TornWorld_RemoveExtraObject(system, lower);
    EXPECT_EQ(Find(580, 128), nullptr);
    // Map 580 had ten objects, 128 and the nine invisible ones; removing 128 leaves nine.
    EXPECT_EQ(UsedSlots(), 9u);

    // An object deleted behind the mode's back leaves its slot free.
    MapObject_Delete(Find(580, 135));
    EXPECT_EQ(UsedSlots(), 8u);
    TornWorld_CreateExtraObjectsOfMap(system, 580);
    ASSERT_NE(Find(580, 135), nullptr);
    EXPECT_EQ(TornWorld_IsExtraObject(system, Find(580, 135)), 1u);
    EXPECT_EQ(UsedSlots(), 10u) << "135 again, and 128 with its flag still set";
}

// A map process restart builds a new record; the objects stayed with the
// field and the new record takes them back where they stand.
TEST_F(TornWorldExtraObjectsTest, AnObjectInNoSlotIsAdoptedWhereItStands)
{
    SetStory(2);
    TornWorld_CreateExtraObjectsOfMap(system, 573);
    MapObject *object = Find(573, 129);
    ASSERT_NE(object, nullptr);
    // The build placed it at 39, 578, 52. Moving it shows whether adoption keeps the present
    // position or goes back to the table's.
    MapObject_SetTilePositionAndDirection(object, 41, 570, 50, 0);
    // Empties the slots without deleting the objects, which leaves the state a new record would
    // find.
    TornWorld_ReleaseExtraObjectSlots(system);
    EXPECT_EQ(TornWorld_IsExtraObject(system, object), 0u);
    SetStory(9); // the condition no longer holds: adoption does not ask it
    EXPECT_EQ(TornWorld_AddExtraObject(system, 573, 129), object);
    EXPECT_EQ(object->x, 41);
    EXPECT_EQ(object->y, 570);
    EXPECT_EQ(object->z, 50);
    EXPECT_EQ(TornWorld_IsExtraObject(system, object), 1u);

    // Other graphics are reported, the object adopted all the same.
    TornWorld_ReleaseExtraObjectSlots(system);
    object->graphicsId = 1;
    test::AssertCounter asserts;
    // The story is still 9, so a build too adopts before it asks the condition. The single report
    // is for the graphics, 1 where the definition has 138.
    TornWorld_CreateExtraObjectsOfMap(system, 573);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(TornWorld_IsExtraObject(system, object), 1u);
}

TEST_F(TornWorldExtraObjectsTest, ScriptCommandsAddAndRemoveByLocalIdOnTheCurrentMap)
{
    const s32 home = walk.field->location->mapId;
    // The by-id functions take no map and read it from the field's location, so the test changes
    // only that id and puts it back at the end.
    walk.field->location->mapId = 580;
    MapObject *object = TornWorld_AddExtraObjectById(walk.field, 137);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->mapId, 580u);
    EXPECT_TRUE(MapObject_HasStatus(object, MAP_OBJECT_PASS_THROUGH));
    TornWorld_RemoveExtraObjectById(walk.field, 137);
    EXPECT_EQ(Find(580, 137), nullptr);
    EXPECT_EQ(UsedSlots(), 0u);
    walk.field->location->mapId = home;
}

TEST_F(TornWorldExtraObjectsTest, MissingRowsDefinitionsSlotsAndObjectsAreReportedAndSkipped)
{
    // Serves as an active object that sits in no slot.
    MapObject *player = walk.Player();
    struct Case {
        const char *name;
        std::function<void()> call;
    };
    const Case cases[] = {
        { "a map without a row", [&] { EXPECT_EQ(TornWorld_AddExtraObject(system, kHome, 128), nullptr); } },
        { "a local id without a definition", [&] { EXPECT_EQ(TornWorld_AddExtraObject(system, 580, 200), nullptr); } },
        { "by id on a map without a row", [&] { EXPECT_EQ(TornWorld_AddExtraObjectById(walk.field, 128), nullptr); } },
        { "removing an id nobody has", [&] { TornWorld_RemoveExtraObjectById(walk.field, 129); } },
        { "removing an object in no slot", [&] { TornWorld_RemoveExtraObject(system, player); } },
        { "removing none", [&] { TornWorld_RemoveExtraObject(system, nullptr); } },
        { "asking about none", [&] { EXPECT_EQ(TornWorld_IsExtraObject(system, nullptr), 0u); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new counter for each case, so every refusal must make exactly one report of its own.
        test::AssertCounter asserts;
        c.call();
        EXPECT_EQ(asserts.count(), 1);
    }
    EXPECT_TRUE(MapObject_HasStatus(player, MAP_OBJECT_ACTIVE)) << "an object in no slot is not deleted";
    EXPECT_EQ(UsedSlots(), 0u);

    // Every slot taken: the build places nothing and a command gives none.
    for (MapObject *&slot : system->extraObjects) {
        // The player is active, so each slot counts as taken, and its map and id match no
        // definition asked for below.
        slot = player;
    }
    const u32 count = MapObjectManager_GetCount(Objects());
    SetStory(2);
    {
        test::AssertCounter asserts;
        TornWorld_CreateExtraObjectsOfMap(system, 573);
        EXPECT_EQ(TornWorld_AddExtraObject(system, 573, 128), nullptr);
        // One report comes from the build, which finds no slot for 129, and one from the command
        // for 128. The build skips the forced 128 without a report.
        EXPECT_EQ(asserts.count(), 2);
    }
    // A refused object must not stay behind in the manager without a slot.
    EXPECT_EQ(MapObjectManager_GetCount(Objects()), count);
    // The slots still point at the player, and they must be emptied before the field closes so
    // that its teardown does not take the player for an extra object.
    TornWorld_ReleaseExtraObjectSlots(system);
}

} // namespace
