/*
 * Exercises the map object manager and its objects against real heaps, task lists and a save
 * container. The fixture builds one manager per test, and objects come into it either from event
 * records or straight from MapObjectManager_AddObject. Tests then read the object's fields, the
 * manager's count and the results of lookups, or run the main task list to let objects take a
 * step. The manager needs the heaps, the task lists and the save data to exist first, and its
 * objects must be deleted before it is freed.
 */
#include "game/field/objects/map_object.h"

#include "game/field/map/map_events.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/save_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds an event with the fields these tests vary and fixed values for the rest. A flag of 0
// stands for an event with no hiding flag, and direction 1 is what the facing checks expect.
ObjectEvent Event(u16 localId, u16 x, u16 z, u16 graphicsId = 1, u16 flag = 0, u16 scriptId = 1)
{
    ObjectEvent event {};
    event.localId = localId;
    event.graphicsId = graphicsId;
    event.movementType = 2;
    event.flag = flag;
    event.scriptId = scriptId;
    event.direction = 1;
    event.x = x;
    event.z = z;
    event.height = 3 * 0x8000; // tile y 3
    return event;
}

class MapObjectTest : public testing::Test {
protected:
    // The order matters: the heaps are reset before the save container and the field heap are made
    // from them, and the field system holds its save pointer before the manager receives the field
    // system.
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE), 0);
        fieldSystem_.saveData = save_;
        vars_ = SaveData_GetVarsFlags(save_);
        manager_ = MapObjectManager_New(&fieldSystem_, MAP_OBJECT_COUNT_FIELD, MAP_OBJECT_TASK_PRIORITY_FIELD);
        ASSERT_NE(manager_, nullptr);
    }
    void TearDown() override
    {
        // Deleting the objects first is what lets the next check find an empty task list. The
        // manager is still needed for that, so it is freed last.
        MapObjectManager_DeleteAll(manager_);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u) << "every object's task went with it";
        MapObjectManager_Free(manager_);
    }

    FieldSystem fieldSystem_ {};
    SaveData *save_ = nullptr;
    VarsFlags *vars_ = nullptr;
    MapObjectManager *manager_ = nullptr;
};

TEST_F(MapObjectTest, AnEventBecomesAnObjectOnItsTileCentre)
{
    const ObjectEvent event = Event(7, 10, 12);
    MapObject *object = MapObjectManager_AddFromEvent(manager_, &event, 30);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->localId, 7u);
    EXPECT_EQ(object->mapId, 30u);
    EXPECT_EQ(object->x, 10);
    EXPECT_EQ(object->y, 3);
    EXPECT_EQ(object->z, 12);
    EXPECT_EQ(object->previousX, 10);
    // Horizontal positions use 0x10000 per tile plus half a tile for the centre, so tile 10 lies
    // at 0xA8000. Height uses 0x8000 per tile and has no half added: tile 3 is 0x18000.
    EXPECT_EQ(object->position.x, 10 * 0x10000 + 0x8000);
    EXPECT_EQ(object->position.y, 3 * 0x8000);
    EXPECT_EQ(object->facingDirection, 1);
    EXPECT_EQ(object->movementAction, MAP_OBJECT_ACTION_NONE);
    EXPECT_TRUE(MapObject_HasStatus(object, MAP_OBJECT_ACTIVE | MAP_OBJECT_TILE_UNKNOWN | MAP_OBJECT_HEIGHT_UNKNOWN
        | MAP_OBJECT_STEP_BEGUN | MAP_OBJECT_ACTION_DONE));
    EXPECT_NE(object->task, nullptr);
    EXPECT_EQ(MapObjectManager_GetCount(manager_), 1u);
}

TEST_F(MapObjectTest, ASetFlagCreatesNothingButAReferenceIsNeverSkipped)
{
    // With flag 400 set, event 1 is left out. Event 2 has flag 0 and is made. Event 3 carries the
    // same 400, but its reference script id turns that field into a map number, so the flag is not
    // tested.
    VarsFlags_SetFlag(vars_, 400);
    const std::vector<ObjectEvent> events = {
        Event(1, 1, 1, 1, 400),
        Event(2, 2, 2, 1, 0),
        Event(3, 3, 3, 1, 400, MAP_OBJECT_SCRIPT_REFERENCE), // flag 400 here names a map
    };
    MapObjectManager_AddFromEvents(manager_, 30, static_cast<u32>(events.size()), events.data());
    EXPECT_EQ(MapObjectManager_FindByLocalIdAndMap(manager_, 1, 30), nullptr);
    EXPECT_NE(MapObjectManager_FindByLocalIdAndMap(manager_, 2, 30), nullptr);
    MapObject *reference = MapObjectManager_FindByLocalIdAndMap(manager_, 3, 30);
    ASSERT_NE(reference, nullptr);
    EXPECT_TRUE(MapObject_HasStatus(reference, MAP_OBJECT_ADOPTED)) << "no object to adopt: made as adopted";
    EXPECT_EQ(MapObjectManager_GetCount(manager_), 2u);

    // Asking for a single event by id is stricter than adding the list: a reference is refused
    // here, although the list above made an object from it.
    EXPECT_EQ(MapObjectManager_AddFromEventById(manager_, 1, 3, 30, events.data()), nullptr) << "flag set";
    EXPECT_EQ(MapObjectManager_AddFromEventById(manager_, 3, 3, 30, events.data()), nullptr) << "reference";
}

TEST_F(MapObjectTest, WalkingIntoANeighbourAdoptsTheReferencedObjectAndBringsItHome)
{
    constexpr u16 kMapA = 40;
    constexpr u16 kMapB = 41;
    const std::vector<ObjectEvent> eventsA = { Event(3, 5, 5, 1, 77, 900), Event(4, 6, 6) };
    // The first entry refers to object 3 of map 40: its flag field holds the home map and its
    // script id marks it as a reference. Object 9 belongs to map 41 itself.
    const std::vector<ObjectEvent> eventsB = { Event(3, 0, 0, 1, kMapA, MAP_OBJECT_SCRIPT_REFERENCE), Event(9, 1, 1) };
    MapObjectManager_AddFromEvents(manager_, kMapA, 2, eventsA.data());
    MapObject *walker = MapObjectManager_FindByLocalIdAndMap(manager_, 3, kMapA);
    ASSERT_NE(walker, nullptr);

    // Removal comes before adding. It compares the objects of the map being left with the events
    // of the map being entered, so object 3 survives through B's reference while object 4 goes.
    MapObjectManager_RemoveForMapChange(manager_, kMapA, kMapB, 2, eventsB.data());
    EXPECT_EQ(MapObjectManager_FindByLocalIdAndMap(manager_, 4, kMapA), nullptr) << "B does not keep it";
    MapObjectManager_AddFromEvents(manager_, kMapB, 2, eventsB.data());
    // The two are the adopted walker and the newly made object 9. Had adoption failed, a second
    // object for local id 3 would have raised the count to 3.
    EXPECT_EQ(MapObjectManager_GetCount(manager_), 2u);
    EXPECT_TRUE(MapObject_HasStatus(walker, MAP_OBJECT_ADOPTED | MAP_OBJECT_ACTIVE));
    EXPECT_EQ(walker->mapId, kMapB);
    EXPECT_EQ(walker->flag, kMapA);
    EXPECT_EQ(walker->scriptId, MAP_OBJECT_SCRIPT_REFERENCE);
    EXPECT_EQ(walker->x, 5) << "it keeps its place";
    // After adoption mapId says 41 while flag keeps home map 40, and the id match still answers to
    // the home map.
    EXPECT_TRUE(MapObject_MatchesIds(walker, 3, kMapA));
    EXPECT_EQ(MapObjectManager_FindByLocalId(manager_, 3), nullptr) << "adopted objects are not found by id";

    // The way back uses A's events, which list object 3 as their own. The walker therefore stays
    // and gets its script 900 and flag 77 back from its event, still as the same object in memory.
    MapObjectManager_RemoveForMapChange(manager_, kMapB, kMapA, 2, eventsA.data());
    EXPECT_EQ(MapObjectManager_FindByLocalIdAndMap(manager_, 9, kMapB), nullptr);
    MapObjectManager_AddFromEvents(manager_, kMapA, 2, eventsA.data());
    EXPECT_FALSE(MapObject_HasStatus(walker, MAP_OBJECT_ADOPTED));
    EXPECT_EQ(walker->mapId, kMapA);
    EXPECT_EQ(walker->scriptId, 900u);
    EXPECT_EQ(walker->flag, 77u);
    EXPECT_EQ(MapObjectManager_GetCount(manager_), 2u) << "object 3 came home, object 4 was made again";
}

TEST_F(MapObjectTest, GraphicsIds101To116ComeFromTheTemporaryVariables)
{
    struct Case {
        u16 graphicsId;
        u16 varId;
    };
    // The variable is 0x4020 plus the id less 101, so 105 reads 0x4024. The cases take both ends
    // of the range and one id inside it. Each variable gets its own value, such as 305 for id 105,
    // so reading a neighbour would show.
    for (const Case c : { Case { 101, 0x4020 }, Case { 105, 0x4024 }, Case { 116, 0x402F } }) {
        *VarsFlags_GetVarAddress(vars_, c.varId) = static_cast<u16>(200 + c.graphicsId);
        const ObjectEvent event = Event(c.graphicsId, 1, 1, c.graphicsId);
        MapObject *object = MapObjectManager_AddFromEvent(manager_, &event, 1);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->graphicsId, 200u + c.graphicsId);
    }
    // 100 and 117 lie just outside the range and must come back unchanged.
    for (const u16 plain : { 100, 117 }) {
        EXPECT_EQ(MapObject_EvaluateGraphicsId(&fieldSystem_, plain), plain);
    }
}

TEST_F(MapObjectTest, AFullArrayGivesNoObjectAndKeepsTheCount)
{
    // Fills every slot, at a different x each time, so that the next request has nowhere to go.
    for (u32 n = 0; n < MAP_OBJECT_COUNT_FIELD; n++) {
        ASSERT_NE(MapObjectManager_AddObject(manager_, static_cast<s32>(n), 0, 1, 1, 0, 1), nullptr);
    }
    EXPECT_EQ(MapObjectManager_FindFreeSlot(manager_), nullptr);
    EXPECT_EQ(MapObjectManager_AddObject(manager_, 99, 0, 1, 1, 0, 1), nullptr);
    EXPECT_EQ(MapObjectManager_GetCount(manager_), 64u);

    // More events than slots: the list stops at the full array, reported.
    test::AssertCounter asserts;
    // All 80 events have flag 0, so none is skipped for its flag. One report for the whole list
    // shows that the loop ends at the first failure instead of trying the rest.
    std::vector<ObjectEvent> many(80, Event(1, 2, 2));
    MapObjectManager_AddFromEvents(manager_, 1, static_cast<u32>(many.size()), many.data());
    EXPECT_EQ(MapObjectManager_GetCount(manager_), 64u);
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(MapObjectTest, FindAtTileSeesTheLeavingTileOnlyWhenAsked)
{
    MapObject *object = MapObjectManager_AddObject(manager_, 4, 4, 1, 1, 0, 1);
    ASSERT_NE(object, nullptr);
    // Only the current tile is changed. The previous tile stays at (4, 4), which is how an object
    // looks between starting a step and finishing it.
    object->x = 5; // has begun to walk off (4, 4)
    EXPECT_EQ(MapObjectManager_FindAtTile(manager_, 4, 4, false), nullptr);
    EXPECT_EQ(MapObjectManager_FindAtTile(manager_, 4, 4, true), object);
    EXPECT_EQ(MapObjectManager_FindAtTile(manager_, 5, 4, false), object);
    EXPECT_EQ(MapObjectManager_FindAtTile(manager_, 6, 4, true), nullptr);
}

// Kept outside the fixture because the tick callback is a plain function that receives only the
// object. It must be cleared before each run, or the ids of the earlier run stay in it.
std::vector<u32> sOrder;

void RecordTick(MapObject *object)
{
    sOrder.push_back(object->localId);
}

TEST_F(MapObjectTest, TheFollowerOfType48MovesAfterThePlayerInAFrame)
{
    // The follower is made first, so plain creation order would give 48, 255. Getting 255, 48
    // shows that movement type 48 is what puts its task behind the player's.
    MapObject *follower = MapObjectManager_AddObject(manager_, 1, 1, 1, 1, 48, 1);
    MapObject *player = MapObjectManager_AddObject(manager_, 2, 2, 1, 1, 1, 1);
    ASSERT_NE(follower, nullptr);
    ASSERT_NE(player, nullptr);
    // The local ids serve as labels in the recorded order.
    follower->localId = 48;
    player->localId = 255;
    for (MapObject *object : { follower, player }) {
        object->movement.tick = RecordTick;
        MapObject_SetStatus(object, MAP_OBJECT_NO_TERRAIN_HEIGHT);
        object->flags2 |= 0x4; // tiles ignored: nothing waits
    }
    sOrder.clear();
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_EQ(sOrder, (std::vector<u32> { 255, 48 }));

    MapObjectManager_SetFrozen(manager_);
    sOrder.clear();
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_TRUE(sOrder.empty()) << "a frozen manager runs no steps";
}

TEST_F(MapObjectTest, TeleportsSetTheTileAndTurnEvenALockedFigure)
{
    MapObject *object = MapObjectManager_AddObject(manager_, 1, 1, 1, 1, 0, 1);
    ASSERT_NE(object, nullptr);
    // Sets the lock together with two step marks, so that the teleport has something to override
    // and something to clear.
    MapObject_SetStatus(object, MAP_OBJECT_DIRECTION_LOCKED | MAP_OBJECT_MOVING | MAP_OBJECT_STEP_ENDED);
    MapObject_SetDirection(object, 3);
    EXPECT_EQ(object->facingDirection, 1) << "locked";
    EXPECT_EQ(object->previousFacingDirection, 0) << "previous facing untouched";

    // Unlike MapObject_SetDirection, the teleport turns the object despite the lock and moves the
    // old facing, 1, into the previous one. It also puts the previous tile on the new one, so no
    // tile is left behind as being vacated.
    MapObject_SetTilePositionAndDirection(object, 7, 2, 9, 2);
    EXPECT_EQ(object->facingDirection, 2);
    EXPECT_EQ(object->previousFacingDirection, 1);
    EXPECT_EQ(object->position.x, 7 * 0x10000 + 0x8000);
    EXPECT_EQ(object->position.y, 2 * 0x8000);
    EXPECT_EQ(object->previousZ, 9);
    EXPECT_FALSE(MapObject_HasStatus(object, MAP_OBJECT_MOVING));
    EXPECT_FALSE(MapObject_HasStatus(object, MAP_OBJECT_STEP_ENDED));
    EXPECT_TRUE(MapObject_HasStatus(object, MAP_OBJECT_STEP_BEGUN));

    // x is -3.5 tiles. Division toward zero gives -3, where an arithmetic shift would give -4. z
    // is 2.5 tiles and becomes 2.
    const FixedVec3 position { -3 * 0x10000 - 0x8000, 5 * 0x8000, 0x28000 };
    MapObject_SetPositionAndDirection(object, &position, 0);
    EXPECT_EQ(object->x, -3) << "toward zero";
    EXPECT_EQ(object->y, 5);
    EXPECT_EQ(object->z, 2);
    EXPECT_EQ(object->previousX, -3);
}

TEST_F(MapObjectTest, AMovementTypeAbove67IsTakenAsZero)
{
    test::AssertCounter asserts;
    // Types 500 and 68 are each reported once and replaced by 0, once at creation and once by the
    // setter, so the two entry points give two reports.
    MapObject *object = MapObjectManager_AddObject(manager_, 1, 1, 1, 1, 500, 1);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->movementType, 0u);
    EXPECT_NE(object->movement.tick, nullptr);
    MapObject_SetMovementType(object, 68);
    EXPECT_EQ(object->movementType, 0u);
    EXPECT_EQ(asserts.count(), 2);
    // Running a frame shows that the type put in place has a tick that can be called.
    SysTask_RunList(SysTask_GetMainList());
}

TEST_F(MapObjectTest, WorkRequestsAboveTheirAreaGiveNothing)
{
    MapObject *object = MapObjectManager_AddObject(manager_, 1, 1, 1, 1, 0, 1);
    ASSERT_NE(object, nullptr);
    // A leftover value that the request has to clear before handing the area out.
    object->movementWork[0] = 9;
    auto *work = static_cast<u8 *>(MapObject_RequestMovementWork(object, 16));
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work[0], 0) << "cleared";
    test::AssertCounter asserts;
    // 16 bytes was accepted for the movement area and 17 is refused in all three areas. The draw
    // area takes 32 and refuses 33. Each refusal is one report, hence four.
    EXPECT_EQ(MapObject_RequestMovementWork(object, 17), nullptr);
    EXPECT_EQ(MapObject_RequestSubMovementWork(object, 17), nullptr);
    EXPECT_EQ(MapObject_RequestActionWork(object, 17), nullptr);
    EXPECT_NE(MapObject_RequestDrawWork(object, 32), nullptr);
    EXPECT_EQ(MapObject_RequestDrawWork(object, 33), nullptr);
    EXPECT_EQ(asserts.count(), 4);
}

TEST_F(MapObjectTest, NextWithFlagsPassesEverySlotExamined)
{
    MapObjectManager_AddObject(manager_, 1, 1, 1, 1, 0, 1);
    MapObject *b = MapObjectManager_AddObject(manager_, 2, 2, 1, 1, 0, 1);
    MapObjectManager_AddObject(manager_, 3, 3, 1, 1, 0, 1);
    MapObject_SetHidden(b, 1);
    // The index is a cursor owned by the caller. The hidden object sits in slot 1, so the first
    // call leaves 2, and the next goes on from there to the end of the array instead of finding it
    // again.
    u32 index = 0;
    EXPECT_EQ(MapObjectManager_NextWithFlags(manager_, &index, MAP_OBJECT_HIDDEN), b);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(MapObjectManager_NextWithFlags(manager_, &index, MAP_OBJECT_HIDDEN), nullptr);
    EXPECT_EQ(index, MAP_OBJECT_COUNT_FIELD);
    // Deleting clears the whole status word, not just the active bit, and takes the object out of
    // the count.
    MapObject_Delete(b);
    EXPECT_EQ(b->status, 0u);
    EXPECT_EQ(MapObjectManager_GetCount(manager_), 2u);
}

TEST_F(MapObjectTest, TheEntryFlowMakesThePlayerAndTheMapsObjects)
{
    Location location {};
    // Map 5 with the player at x 12, z 14, the values read back below from the avatar and the
    // object lookup.
    Location_Set(&location, 5, -1, 12, 14, 1);
    fieldSystem_.location = &location;
    alignas(4) static MapEvents events {};
    static ObjectEvent person = Event(1, 13, 14, 3);
    events.objectCount = 1;
    events.objectEvents = &person;
    fieldSystem_.mapEvents = &events;
    // The entry flow makes its own manager, so the fixture's one is freed first and the new one
    // takes its place in manager_.
    MapObjectManager_Free(manager_);
    manager_ = nullptr;

    FieldSystem_CreatePlayerAndObjects(&fieldSystem_);
    manager_ = static_cast<MapObjectManager *>(fieldSystem_.mapObjectManager);
    ASSERT_NE(manager_, nullptr);
    EXPECT_EQ(manager_->maxObjects, 64u);
    EXPECT_EQ(manager_->taskPriority, 5u);
    EXPECT_TRUE((manager_->flags & MAP_OBJECT_MANAGER_NO_MOVEMENT) != 0) << "frozen while the map is built";
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(&fieldSystem_);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(PlayerAvatar_GetX(avatar), 12);
    EXPECT_EQ(PlayerAvatar_GetZ(avatar), 14);
    // One is the player's own object and the other comes from the single event.
    EXPECT_EQ(MapObjectManager_GetCount(manager_), 2u);
    EXPECT_NE(MapObjectManager_FindByLocalIdAndMap(manager_, 1, 5), nullptr);

    FieldSystem_CreatePlayerAndObjects(&fieldSystem_);
    EXPECT_EQ(MapObjectManager_GetCount(manager_), 2u) << "made once";
    FieldSystem_FreePlayerAndObjects(&fieldSystem_);
    // The flow has freed its manager, but TearDown still deletes from and frees manager_, so a
    // small new one is put there.
    manager_ = MapObjectManager_New(&fieldSystem_, 4, 5);
    fieldSystem_.mapEvents = nullptr;
}

} // namespace
