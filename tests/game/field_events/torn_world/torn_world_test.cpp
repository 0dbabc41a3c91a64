// Kind 9 on a bare field system (no map process, no player): the saved
// state and its first-visit defaults, set-up and teardown, layer files and
// their refused sections, planes and their grids, the gravity turn's frames,
// the camera's moves and the field's queries.
#include "game/field_events/torn_world/torn_world.h"

#include "game/field_events/torn_world/torn_world_events.h"
#include "game/field_events/torn_world/torn_world_extra_objects.h"

#include "game/data/world/map_gimmick_state.h"
#include "game/field/map/map_gimmick.h"
#include "game/field/objects/map_object.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/misc_data.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/torn_world_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using test::TornBox;

// Layer 573: a floor (kind 0, x 0-9, y 0, z 0-9, grid 0) and a wall of kind
// 1 (x 10, y 0-6, z 0-9, grid 1); a second floor overlapping the first at
// x 5-9 (grid 0), a turn trigger at (9, 0, 5) for right onto the wall, and
// two camera triggers. Layer 574 is empty.
test::TornLayerRecord FirstLayer()
{
    test::TornLayerRecord layer;
    // Box extents are inclusive, so { 5, 0, 0, 4, 0, 9 } covers x 5-9 and z 0-9. The last number
    // is the length of a grid row: 10 for the floors, and 7 for the wall, whose columns run along
    // y 0-6.
    layer.planes = {
        { 0, 0, { 0, 0, 0, 9, 0, 9 }, 10 },
        { 1, 1, { 10, 0, 0, 0, 6, 9 }, 7 },
        { 0, 0, { 5, 0, 0, 4, 0, 9 }, 10 },
    };
    // The trigger is one tile with extents 0 and fires for direction 3 (right). It names plane 1,
    // the wall, as the new plane and rolls by 90.
    layer.turns = { { 3, { 9, 0, 5, 0, 0, 0 }, 1, 2, 0, 90, 16, 0, 0, 0, 1, 1 } };
    // After the box come the three angles, the direction that fires the trigger and the frames of
    // the move. The first row means { 4, 0, -2 } for direction 3 over 8 frames.
    layer.cameras = {
        { { 2, 0, 2, 0, 0, 0 }, 4, 0, -2, 3, 8 },
        { { 3, 0, 3, 0, 0, 0 }, 0, 0, 0, 2, 4 },
    };
    return layer;
}

std::vector<std::vector<u8>> LayerArchive(const std::vector<u8> &first)
{
    // A directory entry is a map id, a layer index and the map's origin. Index 0 is the member
    // right after the directory, so 573, 581 and 582 share the first layer while 574 gets the
    // empty one.
    return { test::TornDirectory({ { 573, 0, 0, 0, 0 }, { 574, 1, 10, -2, 30 }, { 581, 0, 0, 0, 0 },
                 { 582, 0, 0, 0, 0 } }),
        first, test::TornLayerFile({}) };
}

// Holds the least a field needs for the kind: a save, a context, a location and a heap. SetUp
// leaves the saved state fresh but does not start the kind, so a test can change the map, flags or
// archives before it calls Start.
class TornWorldTest : public testing::Test {
protected:
    test::TempDir dir;
    SaveData *save = nullptr;
    FieldSystem field {};
    FieldMapContext context {};
    Location location {};
    // Borrowed from context.gimmickData and valid only between Start and Stop.
    TornWorldSystem *system = nullptr;

    void SetUp() override
    {
        test::ResetDisplayHardware();
        save = test::StartSaveContainer();
        ASSERT_NE(save, nullptr);
        SysTask_InitSystemLists();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x40000), 0);
        field.saveData = save;
        field.mapContext = &context;
        field.location = &location;
        location.mapId = 573;
        // Written before any Start, because set-up loads the layers and grids. A test that needs
        // other data writes its own over these first.
        test::WriteTornWorldArchives(LayerArchive(test::TornLayerFile(FirstLayer())),
            { test::TornGrid(10, 10), test::TornGrid(7, 10) });
        InitKind();
    }

    void TearDown() override
    {
        // A test that ended with Stop has left gimmickData null, so only a kind that is still up
        // is torn down here.
        if (context.gimmickData != nullptr) {
            TornWorld_Exit(&field);
        }
    }

    void InitKind()
    {
        // Puts the kind's saved state back to that of a first visit. Without this call a later
        // Start picks up the flags, plane and camera angles saved by the earlier one.
        MapGimmickState_InitKind(SaveData_GetMapGimmickState(save), TORN_WORLD_GIMMICK_KIND);
    }

    u8 *Data()
    {
        return static_cast<u8 *>(MapGimmickState_GetData(SaveData_GetMapGimmickState(save), TORN_WORLD_GIMMICK_KIND));
    }

    TornWorldSystem *Start()
    {
        // Set-up leaves its record in the context. A null there is returned as it is, so callers
        // can assert on it.
        TornWorld_Init(&field);
        system = static_cast<TornWorldSystem *>(context.gimmickData);
        return system;
    }

    void Stop()
    {
        TornWorld_Exit(&field);
        // The record is gone after the exit; clearing the pointer keeps a test from reading it
        // before the next Start.
        system = nullptr;
    }
};

TEST_F(TornWorldTest, FirstVisitDefaultsFollowTheMapAndTheStoryFlag)
{
    struct Case {
        s32 map;
        bool flag;
        u16 objects;
        u32 progress;
    };
    // The cases cross map and flag to keep the two defaults apart: the object flags follow the map
    // alone (0x69F on 581, 0x88 on the others), the progress flags the story flag alone (0x1DC0
    // when set, 7 when clear).
    const Case cases[] = { { 581, true, 0x69F, 0x1DC0 }, { 573, false, 0x88, 7 }, { 581, false, 0x69F, 7 },
        { 582, true, 0x88, 0x1DC0 } };
    for (const Case &c : cases) {
        location.mapId = c.map;
        VarsFlags *flags = SaveData_GetVarsFlags(save);
        // The flag is written both ways since one save serves all the cases and would carry the
        // previous case's flag over.
        c.flag ? VarsFlags_SetFlag(flags, 2477) : VarsFlags_ClearFlag(flags, 2477);
        // Needed in each round: the defaults are applied only to a fresh state, and the round
        // before has already filled it.
        InitKind();
        ASSERT_NE(Start(), nullptr) << c.map;
        EXPECT_EQ(TornWorld_GetEventObjectFlags(system), c.objects) << c.map;
        EXPECT_EQ(TornWorld_GetProgressFlags(system), c.progress) << c.map;
        EXPECT_TRUE(TornWorld_IsSaveStateValid(system));
        Stop();
    }
}

TEST_F(TornWorldTest, ASecondSetUpKeepsFlagsPlaneAndCameraAndTeardownGivesHeapFourBack)
{
    // Taken before the first Start, so equal free sizes after each Stop mean that set-up and
    // teardown balance on this heap.
    const u32 freeBefore = Heap_GetFreeSize(HEAP_ID_FIELD_MAP);
    Start();
    EXPECT_EQ(system->currentPlane, 0); // the player's tile (0, 0, 0)
    EXPECT_EQ(system->layer.planeCount, 3);
    EXPECT_EQ(system->nextLayer.mapId, 574u);
    EXPECT_EQ(field.customCameraActive, 1u);
    TornWorld_SelectPlane(system, 1);
    TornWorld_SetEventObjectFlag(system, 5);
    TornWorld_SetProgressFlag(system, 16);
    TornWorld_SaveLayerObjectFlags(system, 0xABCDEF);
    // Firing the trigger stores its angles at once. The move is never stepped here, yet the next
    // set-up starts from the stored target.
    EXPECT_EQ(TornWorld_CheckCameraTrigger(system, 2, 0, 2, 3), 1u);
    Stop();
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD_MAP), freeBefore);
    EXPECT_EQ(context.gimmickData, nullptr);
    EXPECT_EQ(field.customCameraActive, 0u);

    Start();
    EXPECT_EQ(system->currentPlane, 1);
    EXPECT_EQ(TornWorld_GetPlaneKind(system), 1u);
    // 0x88 is the first-visit default of map 573 and 0x20 is flag 5 (1 << 5), so the second set-up
    // has not written the defaults over the saved flags.
    EXPECT_EQ(TornWorld_GetEventObjectFlags(system), 0x88 | 0x20);
    EXPECT_EQ(TornWorld_CheckProgressFlag(system, 16), 1u);
    EXPECT_EQ(TornWorld_GetSavedLayerObjectFlags(system), 0xABCDEFu);
    // Saved {4, 0, -2}: the offsets are there at once, with no move.
    EXPECT_EQ(system->camera.offsets[0], 1024);
    EXPECT_EQ(system->camera.offsets[1], 0);
    // Offsets are 1/256 degree in an unsigned 16-bit word: -2 * 256 = -512, held as 65536 - 512 =
    // 0xFE00.
    EXPECT_EQ(system->camera.offsets[2], 0xFE00);
    EXPECT_EQ(system->camera.moving, 0u);
    Stop();
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD_MAP), freeBefore);

    InitKind(); // a warp clears the state: the defaults again
    Start();
    EXPECT_EQ(TornWorld_GetEventObjectFlags(system), 0x88);
    EXPECT_EQ(system->currentPlane, 0);
    EXPECT_EQ(system->camera.offsets[0], 0);
}

TEST_F(TornWorldTest, SavedStateWordsAndRangeChecks)
{
    Start();
    u32 word0;
    TornWorld_SavePlaneIndex(system, 15);
    // Only 24 bits are kept. The overlong value must not spill into the plane index stored just
    // above them.
    TornWorld_SaveLayerObjectFlags(system, 0xFFFFFFFF);
    std::memcpy(&word0, Data(), 4);
    // Bit 0 reads 1 after set-up, bits 1-24 hold the object flags and bits 25-28 the plane index.
    // With all of them full the word is 0x1FFFFFFF and the top three bits stay clear.
    EXPECT_EQ(word0, (0xFu << 25) | (0xFFFFFFu << 1) | 1u);
    EXPECT_EQ(TornWorld_GetSavedPlaneIndex(system), 15u);
    test::AssertCounter asserts;
    // Each of these four calls is one past its range and asserts once: plane indexes end at 15,
    // event-object flags at 10, progress flags at 16. A refused write leaves the old value, so the
    // plane index still reads 15 below.
    TornWorld_SavePlaneIndex(system, 16);
    TornWorld_SetEventObjectFlag(system, 11);
    TornWorld_SetProgressFlag(system, 17);
    EXPECT_EQ(TornWorld_CheckEventObjectFlag(system, 11), 0u);
    EXPECT_EQ(asserts.count(), 4);
    EXPECT_EQ(TornWorld_GetSavedPlaneIndex(system), 15u);
    TornWorld_SetSavedCameraAngles(system, 4, 0, -2);
    TornWorld_ResetSavedCameraAngles(&field);
    s16 x, y, z;
    TornWorld_GetSavedCameraAngles(system, &x, &y, &z);
    // The OR of the three is zero only if each angle is zero.
    EXPECT_EQ(x | y | z, 0);
}

// The set-up places the extra objects of the map and of its next map; a
// later set-up finds the same objects again instead of making more.
TEST_F(TornWorldTest, SetUpPlacesTheExtraObjectsOfTheMapAndItsNextMapAndASecondOneAdoptsThem)
{
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, 0x20000), 0);
    auto *objects = MapObjectManager_New(&field, MAP_OBJECT_COUNT_FIELD, MAP_OBJECT_TASK_PRIORITY_FIELD);
    ASSERT_NE(objects, nullptr);
    // The manager and the map id have to be in place before Start, since set-up is what creates
    // the extra objects.
    field.mapObjectManager = objects;
    location.mapId = 579;
    // Lists the local ids in slot order and skips empty slots, so the comparisons below check the
    // order of placement as well as the set.
    auto placed = [&](u32 mapId) {
        std::vector<u32> ids;
        for (MapObject *object : system->extraObjects) {
            if (object != nullptr && object->mapId == mapId) {
                ids.push_back(object->localId);
            }
        }
        return ids;
    };
    ASSERT_NE(Start(), nullptr);
    // First visit: progress flags 0-2, the three boulders on 579.
    EXPECT_EQ(placed(579), (std::vector<u32> { 128, 129, 130 }));
    EXPECT_EQ(placed(580), (std::vector<u32> { 135, 136, 137, 138, 139, 140, 141, 142, 143 }));
    const u32 count = MapObjectManager_GetCount(objects); // the platforms' objects besides
    MapObject *boulder = MapObjectManager_FindByLocalIdAndMap(objects, 129, 579);
    ASSERT_NE(boulder, nullptr);
    Stop();
    EXPECT_EQ(MapObjectManager_GetCount(objects), count) << "the teardown leaves them to the field";
    ASSERT_NE(Start(), nullptr);
    // An unchanged count shows that the objects were found again by the new record; creating them
    // anew would have raised it.
    EXPECT_EQ(MapObjectManager_GetCount(objects), count);
    EXPECT_EQ(placed(579).size(), 3u);
    EXPECT_EQ(TornWorld_IsExtraObject(system, boulder), 1u);
    Stop();
    // The objects outlive the kind's record, so the test removes them itself: first the objects,
    // then their manager, then the field's pointer to it.
    MapObjectManager_DeleteAll(objects);
    MapObjectManager_Free(objects);
    field.mapObjectManager = nullptr;
}

TEST_F(TornWorldTest, CollisionBlocksTwoFixedTilesOnly)
{
    struct Case {
        s32 map, x, z, blocked;
    };
    // Each blocked tile is also tried on the other map: (15, 26) blocks on 582 but not on 581, and
    // (89, 56) the reverse.
    const Case cases[] = { { 582, 15, 26, 1 }, { 582, 15, 25, 0 }, { 582, 89, 56, 0 }, { 581, 89, 56, 1 },
        { 581, 15, 26, 0 }, { 573, 15, 26, 0 } };
    for (const Case &c : cases) {
        location.mapId = c.map;
        // The result must not depend on the height, so each tile is asked at three of them.
        for (s32 height : { 0, 7, -3 }) {
            // Starts at a value that is neither answer, so a call that leaves the output unwritten
            // fails the check.
            int blocked = 5;
            EXPECT_EQ(TornWorld_CheckCollision(&field, c.x, c.z, height, &blocked), c.blocked);
            EXPECT_EQ(blocked, c.blocked);
        }
    }
}

TEST(TornWorldShared, BoxesAndAngles)
{
    // An extent counts the tiles beyond the first: 0 covers x 10 alone, 2 covers x 10-12.
    const TornWorldBox narrow = { 10, 0, 0, 0, 0, 0 };
    const TornWorldBox wide = { 10, 0, 0, 2, 0, 0 };
    EXPECT_EQ(TornWorld_IsInBox(10, 0, 0, &narrow), 1u);
    EXPECT_EQ(TornWorld_IsInBox(11, 0, 0, &narrow), 0u);
    for (s32 x : { 10, 11, 12 }) {
        EXPECT_EQ(TornWorld_IsInBox(x, 0, 0, &wide), 1u);
    }
    EXPECT_EQ(TornWorld_IsInBox(13, 0, 0, &wide), 0u);
    EXPECT_EQ(TornWorld_IsInBox(9, 0, 0, &wide), 0u);
    // Fixed-point degrees, 4096 to one degree. TornWorld_AddAngle360 further down takes whole
    // degrees; both wrap into 0-359, also over more than one turn.
    constexpr s32 kDeg = 4096;
    EXPECT_EQ(TornWorld_AddAngleDegrees(350 * kDeg, 20 * kDeg), 10 * kDeg);
    EXPECT_EQ(TornWorld_AddAngleDegrees(5 * kDeg, -20 * kDeg), 345 * kDeg);
    EXPECT_EQ(TornWorld_AddAngleDegrees(0, 720 * kDeg), 0);
    EXPECT_EQ(TornWorld_AddAngle360(350, 20), 10);
    EXPECT_EQ(TornWorld_AddAngle360(10, -20), 350);
    EXPECT_EQ(TornWorld_AddAngle360(0, 360), 0);
    EXPECT_EQ(TornWorld_AddAngle360(0, -720), 0);
    EXPECT_EQ(TornWorld_GetAngleDelta(0, -2816), -2816);
    // These angles have 65536 to a turn. A difference of 32000 is still under half a turn (32768)
    // and is returned unwrapped.
    EXPECT_EQ(TornWorld_GetAngleDelta(-16000, 16000), 32000);
    // Past half a turn: the shorter way round.
    EXPECT_EQ(TornWorld_GetAngleDelta(-20000, 20000), 40000 - 65536);
    EXPECT_EQ(TornWorld_GetAngleDelta(20000, -20000), 65536 - 40000);
    EXPECT_EQ(TornWorld_GetMapLink(577).next, 579u);
    EXPECT_EQ(TornWorld_GetMapLink(573).previous, TORN_WORLD_NO_MAP);
    test::AssertCounter asserts;
    // An id without a link entry asserts and answers as if it had no neighbour. 578 is such a gap,
    // which is why 577 links straight to 579.
    EXPECT_EQ(TornWorld_GetMapLink(578).next, TORN_WORLD_NO_MAP);
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(TornWorldTest, PlanesAreChosenInStoredOrderAndReadTheirGridByKind)
{
    Start();
    // x 6 lies in plane 0 (x 0-9) and in plane 2 (x 5-9); the search takes the lowest index.
    TornWorld_SelectPlaneAt(system, 6, 0, 3, TORN_WORLD_ANY_KIND);
    EXPECT_EQ(system->currentPlane, 0); // the first of two that hold it
    TornWorld_SelectPlaneAt(system, 10, 3, 3, 0);
    // "None" is stored as the plane count, here 3, and reads back as kind 4.
    EXPECT_EQ(system->currentPlane, 3); // the wall is not a floor: none
    EXPECT_EQ(TornWorld_GetPlaneKind(system), 4u);
    EXPECT_EQ(TornWorld_GetAttributeAt(system, 1, 0, 1), TORN_WORLD_NO_ATTRIBUTE);
    TornWorld_SelectPlaneAt(system, 10, 3, 3, 1);
    EXPECT_EQ(system->currentPlane, 1);
    EXPECT_EQ(TornWorld_GetSavedPlaneIndex(system), 1u);
    // Wall of kind 1, box y 0-6: column = 6 - y; row = z.
    EXPECT_EQ(TornWorld_GetAttributeAt(system, 10, 6, 0), 0);
    EXPECT_EQ(TornWorld_GetAttributeAt(system, 10, 0, 0), 6);
    // y 2 gives column 6 - 2 = 4, z 3 gives row 3 of length 7, so the cell is 4 + 21 = 25. The
    // test grids hold each cell's own index, which makes the value show the cell that was read.
    EXPECT_EQ(TornWorld_GetAttributeAt(system, 10, 2, 3), 4 + 3 * 7);
    EXPECT_EQ(TornWorld_GetAttributeAt(system, 1, 0, 1), TORN_WORLD_OUTSIDE_PLANE); // another plane holds it
    EXPECT_EQ(TornWorld_GetPlaneKindAt(system, 1, 0, 1), 0u);
    EXPECT_EQ(TornWorld_GetPlaneKindAt(system, 10, 1, 1), 1u);
    TornWorld_SelectPlane(system, 0);
    // On a floor the column is x less the box's left edge: 7 + 2 * 10 = 27.
    EXPECT_EQ(TornWorld_GetAttributeAt(system, 7, 0, 2), 7 + 20);
    // An index past the last plane is brought to the "none" value instead of being kept.
    TornWorld_SelectPlane(system, 9);
    EXPECT_EQ(system->currentPlane, 3);
    EXPECT_EQ(TornWorld_TestPlaneAt(system, 10, 2, 2, 1), 1u);
    EXPECT_EQ(TornWorld_TestPlaneAt(system, 10, 2, 2, 2), 0u);
}

TEST(TornWorldPlaneColumns, EachKindCountsItsColumnFromItsOwnEdge)
{
    struct Case {
        u16 kind;
        s32 x, y;
        s32 column;
    };
    // Box x 4-10, y 4-10, z 0-1; row length 7.
    const Case cases[] = { { 0, 4, 4, 0 }, { 0, 9, 4, 5 }, { 1, 4, 10, 0 }, { 1, 4, 4, 6 }, { 2, 4, 4, 0 },
        { 2, 4, 9, 5 }, { 3, 10, 4, 0 }, { 3, 4, 4, 6 } };
    for (const Case &c : cases) {
        TornWorldPlane plane = { c.kind, 0, { 4, 4, 0, 6, 6, 1 }, 7 };
        std::vector<u16> grid(14);
        for (u16 i = 0; i < 14; ++i) {
            grid[i] = i;
        }
        TornWorldSystem system {};
        system.layer.planeCount = 1;
        system.layer.planes = &plane;
        // Set directly, as this record has no save behind it and the selecting calls also store
        // the plane there.
        system.currentPlane = 0;
        system.grid = grid.data();
        system.gridSize = 28;
        EXPECT_EQ(TornWorld_GetAttributeAt(&system, c.x, c.y, 1), c.column + 7) << c.kind << " " << c.x;
        system.gridSize = 20; // a grid smaller than its box: the missing cells hold nothing
        // 20 bytes hold ten 16-bit cells. Column 0 in row 1 is cell 7 and still present; column 5
        // is cell 12, past the end, and gives -2.
        EXPECT_EQ(TornWorld_GetAttributeAt(&system, c.x, c.y, 1), c.column + 7 < 10 ? c.column + 7 : -2);
    }
}

TEST(TornWorldTurn, SixteenFramesCarryTheObjectAndRunTheArcOnce)
{
    TornWorldTurnTrigger trigger {};
    trigger.moveY = 2;
    trigger.moveZ = 1;
    trigger.duration = 16;
    trigger.arcAxis = 1;
    trigger.finalDirection = 2;
    TornWorldTurnWork work;
    TornWorld_InitTurnWork(&work, &trigger);
    // A tile is 16 units, so two tiles over 16 frames make 2.0 units a frame, 0x2000 in fixed
    // point with 4096 to a unit.
    EXPECT_EQ(work.steps[1], 0x2000);
    EXPECT_EQ(work.steps[2], 0x1000);
    MapObject object {};
    object.y = 10;
    s32 zChanges = 0, yChanges = 0, frames = 0;
    u32 ended = 0;
    std::vector<s32> arcs;
    // The limit of 40 ends the loop if the turn never reports its end; the frame count below then
    // fails.
    while (ended == 0 && frames < 40) {
        const s32 y = object.y, z = object.z;
        ended = TornWorld_StepGravityTurn(&work, &object);
        yChanges += object.y != y;
        zChanges += object.z != z;
        arcs.push_back(object.spriteOffset.y);
        ++frames;
    }
    EXPECT_EQ(frames, 16);
    EXPECT_EQ(zChanges, 1);
    // The tile y counts half tiles of 8 units: 32 units of travel cross four of them, while the 16
    // units along z cross one whole tile.
    EXPECT_EQ(yChanges, 4);
    EXPECT_EQ(object.y, 14);
    // The position started at 0 although the tile y started at 10. Both are moved by increments,
    // and neither is derived from the other.
    EXPECT_EQ(object.position.y, 16 * 0x2000);
    EXPECT_EQ(arcs.front(), 24576); // index 1
    EXPECT_EQ(arcs[14], 0);        // index 15
    EXPECT_EQ(arcs.back(), 0);
    EXPECT_EQ(object.facingDirection, 2);

    // 12 frames do not divide a tile: the last crossing still lands.
    for (s16 duration : { 12, 7, 3 }) {
        // 16 units over 12 frames is 65536 / 12 = 5461 a frame after truncation, or 65532 in all,
        // four short of the tile. The last frame has to make up the rest or the tile would stay
        // one behind.
        TornWorldTurnTrigger odd {};
        odd.moveX = -1;
        odd.moveY = 2;
        odd.duration = duration;
        TornWorld_InitTurnWork(&work, &odd);
        MapObject moved {};
        while (TornWorld_StepGravityTurn(&work, &moved) == 0) {
        }
        EXPECT_EQ(moved.x, -1) << duration;
        EXPECT_EQ(moved.y, 4) << duration;
    }

    trigger.duration = 0; // one frame, not a division by zero
    trigger.arcNegated = 1;
    TornWorld_InitTurnWork(&work, &trigger);
    MapObject other {};
    EXPECT_EQ(TornWorld_StepGravityTurn(&work, &other), 1u);
    // The single frame carries the whole tile: 16 * 4096 = 0x10000.
    EXPECT_EQ(other.position.z, 0x10000);
}

TEST(TornWorldTurn, ThePressedDirectionIsRemappedByThePlaneStoodOn)
{
    // Rows are plane kinds, columns the pressed direction. Kind 4, no plane, leaves the direction
    // as on a floor.
    const s32 expected[5][4] = { { 0, 1, 2, 3 }, { 2, 3, 0, 1 }, { 3, 2, 0, 1 }, { 1, 0, 3, 2 }, { 0, 1, 2, 3 } };
    for (u32 kind = 0; kind < 5; ++kind) {
        for (s32 d = 0; d < 4; ++d) {
            EXPECT_EQ(TornWorld_MapDirectionOnPlane(kind, d), expected[kind][d]) << kind << " " << d;
        }
    }
    // Kinds 0 and 3 give the kind plus 2; kind 4 stands for no plane and gives 1.
    EXPECT_EQ(TornWorld_PlaneKindToAvatarPlane(0), 2u);
    EXPECT_EQ(TornWorld_PlaneKindToAvatarPlane(3), 5u);
    EXPECT_EQ(TornWorld_PlaneKindToAvatarPlane(4), 1u);
}

TEST_F(TornWorldTest, TurnTriggersFireOnlyForTheirDirection)
{
    Start();
    EXPECT_EQ(TornWorld_FindTurnTrigger(system, 9, 0, 5, 2), nullptr);
    const TornWorldTurnTrigger *trigger = TornWorld_FindTurnTrigger(system, 9, 0, 5, 3);
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->newPlane, 1);
    EXPECT_EQ(trigger->roll, 90);
    // One tile further along z is already outside the trigger's box.
    EXPECT_EQ(TornWorld_FindTurnTrigger(system, 9, 0, 6, 3), nullptr);
}

TEST(TornWorldRotation, RollsWrapPast360AndLandExactly)
{
    test::StartSaveContainer();
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x10000), 0);
    TornWorldSystem system {};
    TornWorld_CreateRotationTable(&system, TORN_WORLD_ROTATION_COUNT);
    // One object more than the table has entries, so the last can be refused and later take a
    // freed entry.
    MapObject objects[7] {};
    for (u32 i = 0; i < 7; ++i) {
        objects[i].status = MAP_OBJECT_ACTIVE;
        objects[i].localId = i;
    }
    TornWorld_AddRotation(&system, &objects[0], 270);
    TornWorld_AddRotation(&system, &objects[1], 0);
    TornWorld_StartRotation(&system, &objects[0], 90, 16);
    TornWorld_StartRotation(&system, &objects[1], -90, 4);
    // 90 degrees over 16 frames is 5.625 a frame, and 5.625 * 4096 = 23040.
    EXPECT_EQ(system.rotations[0].step, 23040);
    for (int frame = 1; frame <= 16; ++frame) {
        TornWorld_UpdateRotations(&system);
        if (frame == 15) {
            // 270 + 15 * 5.625 = 354.375, and 0.375 * 4096 = 1536.
            EXPECT_EQ(system.rotations[0].output, 354 * 4096 + 1536); // 354.375
        }
    }
    // The last frame lands on 0, not 360, so the output stays below a full turn.
    EXPECT_EQ(system.rotations[0].output, 0);
    EXPECT_EQ(TornWorld_GetRollAngle(&system, &objects[0]), 0);
    // This roll ended after 4 of the 16 updates and must hold its end through the others: 0 - 90
    // wraps to 270.
    EXPECT_EQ(TornWorld_GetRollAngle(&system, &objects[1]), 270);
    EXPECT_EQ(TornWorld_GetRollAngle(&system, &objects[6]), 0);
    for (u32 i = 2; i < 6; ++i) {
        TornWorld_AddRotation(&system, &objects[i], 180);
    }
    test::AssertCounter asserts;
    TornWorld_AddRotation(&system, &objects[6], 90); // a seventh
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(TornWorld_GetRollAngle(&system, &objects[6]), 0);
    // An object that went away frees its entry on the next update.
    objects[2].status = 0;
    // The object is still active but carries another id, as when a slot is reused for a new
    // object. The entry must go just as it does for the inactive one.
    objects[3].localId = 40;
    TornWorld_UpdateRotations(&system);
    EXPECT_EQ(system.rotations[2].object, nullptr);
    EXPECT_EQ(system.rotations[3].object, nullptr);
    // Succeeds now because the update has freed two entries; the same call asserted when the table
    // was full.
    TornWorld_AddRotation(&system, &objects[6], 90);
    EXPECT_EQ(TornWorld_GetRollAngle(&system, &objects[6]), 90);
    TornWorld_StartRotation(&system, &objects[6], 90, 0); // no frames: one
    TornWorld_UpdateRotations(&system);
    EXPECT_EQ(TornWorld_GetRollAngle(&system, &objects[6]), 180);
    TornWorld_FreeRotationTable(&system);
}

TEST_F(TornWorldTest, CameraMovesStepTowardTheTargetAndLandOnIt)
{
    Start();
    // Equal angles: no move, but the angles are stored and the check holds.
    TornWorld_SetSavedCameraAngles(system, 9, 9, 9);
    EXPECT_EQ(TornWorld_CheckCameraTrigger(system, 3, 0, 3, 2), 1u);
    EXPECT_EQ(system->camera.moving, 0u);
    s16 x, y, z;
    TornWorld_GetSavedCameraAngles(system, &x, &y, &z);
    EXPECT_EQ(x | y | z, 0);
    // The same box pressed the other way fires nothing.
    EXPECT_EQ(TornWorld_CheckCameraTrigger(system, 3, 0, 3, 3), 0u);
    // {4, 0, -2} over 8 frames: seven steps, then exactly the target.
    EXPECT_EQ(TornWorld_CheckCameraTrigger(system, 2, 0, 2, 3), 1u);
    EXPECT_EQ(system->camera.moving, 1u);
    // The step keeps 12 fraction bits: 4 degrees are 1024, and over 8 frames that is 128 a frame,
    // times 4096.
    EXPECT_EQ(system->camera.steps[0], 1024 * 4096 / 8);
    for (int frame = 1; frame < 8; ++frame) {
        TornWorld_StepCameraMove(system);
        EXPECT_EQ(system->camera.offsets[0], 128 * frame);
        EXPECT_EQ(static_cast<s16>(system->camera.offsets[2]), -64 * frame);
    }
    TornWorld_StepCameraMove(system);
    EXPECT_EQ(system->camera.moving, 0u);
    EXPECT_EQ(system->camera.offsets[2], 0xFE00);

    struct Case {
        s32 frames;
        int stepsToLand;
    };
    for (const Case c : { Case { 1, 1 }, Case { 0, 0 }, Case { -5, 0 } }) {
        TornWorldCameraTrigger trigger { { 0, 0, 0, 0, 0, 0 }, 0, 100, 0, 0, c.frames };
        // Put back for each case: the case before left it on the target, and equal angles would
        // start no move.
        system->camera.offsets[1] = 0;
        EXPECT_EQ(TornWorld_StartCameraMove(system, &trigger), 1u);
        // With one frame the offset changes on the first step. With zero or fewer frames the start
        // itself puts the camera on the target.
        for (int i = 0; i < c.stepsToLand; ++i) {
            EXPECT_EQ(system->camera.offsets[1], 0);
            TornWorld_StepCameraMove(system);
        }
        EXPECT_EQ(system->camera.offsets[1], 100 * 256) << c.frames;
        EXPECT_EQ(system->camera.moving, 0u);
    }
    // More than half a turn: the short way, still ending on the target.
    system->camera.offsets[0] = static_cast<u16>(-20000);
    TornWorldCameraTrigger far { { 0, 0, 0, 0, 0, 0 }, 78, 100, 0, 0, 4 }; // 19968
    TornWorld_StartCameraMove(system, &far);
    // From -20000 to 19968 is 39968, more than half a turn, so the move goes 39968 - 65536 =
    // -25568 the other way, -6392 a frame. It ends on -45568, which is 19968 in 16 bits.
    EXPECT_LT(system->camera.steps[0], 0);
    for (int i = 0; i < 4; ++i) {
        TornWorld_StepCameraMove(system);
    }
    EXPECT_EQ(system->camera.offsets[0], 78 * 256);
}

TEST_F(TornWorldTest, TheFieldsQueriesReadTheCurrentPlane)
{
    std::vector<u8> grid = test::TornGrid(10, 10, 0x0003);
    // Cells are two bytes, low byte first: this is cell 44, at x 4 and z 4. The low byte is the
    // behavior, and the high byte 0x80 sets bit 15, which blocks the tile.
    grid[2 * (4 + 10 * 4)] = 0x12;
    grid[2 * (4 + 10 * 4) + 1] = 0x80;
    test::WriteTornWorldArchives(LayerArchive(test::TornLayerFile(FirstLayer())), { grid, test::TornGrid(7, 10) });
    Start();
    u8 behavior = 0;
    EXPECT_EQ(TornWorld_IsActive(&field), 1u);
    EXPECT_EQ(TornWorld_GetTileAttribute(&field, 4, 0, 4, &behavior), 1u);
    EXPECT_EQ(behavior, 0x12);
    EXPECT_EQ(TornWorld_IsTileBlocked(&field, 4, 0, 4), 1u);
    EXPECT_EQ(TornWorld_IsTileBlocked(&field, 3, 0, 4), 0u);
    // A tile off the current plane has no attribute: the call returns 0, sets the behavior to
    // 0xFF, and the tile counts as blocked.
    EXPECT_EQ(TornWorld_GetTileAttribute(&field, 10, 2, 4, &behavior), 0u);
    EXPECT_EQ(behavior, 0xFF);
    EXPECT_EQ(TornWorld_IsTileBlocked(&field, 10, 2, 4), 1u);
    EXPECT_EQ(TornWorld_HasAttributeAt(&field, 10, 2, 4), 0u);
    EXPECT_EQ(TornWorld_HasPlaneAt(&field, 6, 0, 4), 1u);
    EXPECT_EQ(TornWorld_HasPlaneAt(&field, 10, 2, 4), 0u); // a wall, not a floor
    TornWorld_SwitchPlaneAt(&field, 6, 0, 4);
    EXPECT_EQ(system->currentPlane, 0);
    s32 ox = 0, oy = 0, oz = 0;
    // Found by map id in the directory, so it also works for a map the player is not on.
    TornWorld_ReadMapOrigin(574, &ox, &oy, &oz);
    EXPECT_EQ(ox, 10);
    EXPECT_EQ(oy, -2);
    EXPECT_EQ(oz, 30);

    // Changed while the kind is up; the ledge query looks at the field's present map, not the one
    // set-up ran on.
    location.mapId = 582;
    u16 *var = VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), 0x4055);
    ASSERT_NE(var, nullptr);
    struct Case {
        s32 x, z, direction;
        u16 value;
        u32 suppressed;
    };
    // The first case is the only one suppressed. Each of the others changes one condition, the
    // direction, the variable's value or the tile, to show that all of them are needed.
    const Case cases[] = { { 15, 15, 1, 14, 1 }, { 15, 15, 0, 14, 0 }, { 15, 15, 2, 14, 0 }, { 15, 15, 3, 14, 0 },
        { 15, 15, 1, 13, 0 }, { 15, 15, 1, 15, 0 }, { 15, 16, 1, 14, 0 } };
    for (const Case &c : cases) {
        *var = c.value;
        EXPECT_EQ(TornWorld_IsLedgeSuppressed(&field, c.x, c.z, c.direction), c.suppressed);
    }
    location.mapId = 581;
    *var = 14;
    EXPECT_EQ(TornWorld_IsLedgeSuppressed(&field, 15, 15, 1), 0u);
}

TEST(TornWorldLayerFile, BadSectionsAreRefusedOnceAndLeftEmpty)
{
    test::TempDir dir;
    test::StartSaveContainer();
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x40000), 0);
    const std::vector<u8> good = test::TornLayerFile(FirstLayer());
    // Writes a 32-bit value low byte first, the byte order of the layer file.
    auto setU32 = [](std::vector<u8> &f, size_t at, u32 v) {
        for (int i = 0; i < 4; ++i) {
            f[at + i] = static_cast<u8>(v >> (8 * i));
        }
    };
    // The plane section is a count word followed by three records of 20 bytes. It starts at offset
    // 20, so the turn section's count lies at 20 + planeSize.
    const u32 planeSize = 4 + 3 * 20;
    struct Case {
        const char *name;
        std::function<void(std::vector<u8> &)> spoil;
        u32 refused;
        s32 planes, turns, cameras;
    };
    // A bad count refuses just its own section, as the section's size still leads to the next one.
    // A bad plane size loses the start of the turns and cameras too, giving 1 + 2 + 4 = 7.
    const std::vector<Case> cases = {
        { "good", [](std::vector<u8> &) {}, 0, 3, 1, 2 },
        { "plane count past its section", [&](std::vector<u8> &f) { setU32(f, 20, 4); }, 1, 0, 1, 2 },
        { "plane size past the file", [&](std::vector<u8> &f) { setU32(f, 4, 100000); }, 7, 0, 0, 0 },
        { "turn count past", [&](std::vector<u8> &f) { setU32(f, 20 + planeSize, 0x40000000); }, 2, 3, 0, 2 },
        { "camera size past the file", [&](std::vector<u8> &f) { setU32(f, 12, 60); }, 4, 3, 1, 0 },
        { "header only", [](std::vector<u8> &f) { f.resize(12); }, 0xF, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        std::vector<u8> file = good;
        c.spoil(file);
        // The block and the size given to the decoder follow the changed file, so "header only"
        // really offers 12 bytes.
        void *block = Heap_AllocFromHead(HEAP_ID_FIELD_MAP, static_cast<u32>(file.size()));
        std::memcpy(block, file.data(), file.size());
        TornWorldLayer layer;
        test::AssertCounter asserts;
        TornWorld_DecodeLayer(&layer, 573, block, static_cast<u32>(file.size()));
        EXPECT_EQ(layer.refusedSections, c.refused) << c.name;
        // One assert for the whole file, however many sections are refused: the plane-size case
        // refuses three and still counts 1.
        EXPECT_EQ(asserts.count(), c.refused != 0 ? 1 : 0) << c.name;
        EXPECT_EQ(layer.planeCount, c.planes) << c.name;
        EXPECT_EQ(layer.turnTriggerCount, c.turns) << c.name;
        EXPECT_EQ(layer.cameraTriggerCount, c.cameras) << c.name;
        TornWorld_FreeLayer(&layer);
    }
    // More than 15 planes cannot be saved as current: refused.
    test::TornLayerRecord many;
    // "None" is stored as the plane count, so 15 planes already use 15, the largest index the four
    // saved bits hold. A sixteenth plane would need 16.
    many.planes.assign(16, { 0, 0, { 0, 0, 0, 1, 0, 1 }, 2 });
    std::vector<u8> file = test::TornLayerFile(many);
    void *block = Heap_AllocFromHead(HEAP_ID_FIELD_MAP, static_cast<u32>(file.size()));
    std::memcpy(block, file.data(), file.size());
    TornWorldLayer layer;
    TornWorld_DecodeLayer(&layer, 573, block, static_cast<u32>(file.size()));
    // The whole section is dropped; the first 15 planes are not kept.
    EXPECT_EQ(layer.planeCount, 0);
    EXPECT_EQ(layer.refusedSections, 1u);
    TornWorld_FreeLayer(&layer);
    // A directory whose count runs past its member.
    std::vector<u8> directory = test::TornDirectory({ { 573, 0, 0, 0, 0 } });
    // The low byte of the count now claims two entries where the member holds one. The decoder
    // must return neither a partial table nor a pointer.
    directory[0] = 2;
    TornWorldDirectoryEntry *entries = nullptr;
    test::AssertCounter asserts;
    EXPECT_EQ(TornWorld_DecodeDirectory(directory.data(), static_cast<u32>(directory.size()), &entries), 0);
    EXPECT_EQ(entries, nullptr);
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(TornWorldTest, ADirectoryEntryPastTheArchiveLoadsNoLayer)
{
    // Entry index 7 points far past the single layer that follows the directory.
    test::WriteTornWorldArchives({ test::TornDirectory({ { 573, 7, 0, 0, 0 } }), test::TornLayerFile({}) }, {});
    test::AssertCounter asserts;
    Start();
    // Set-up still finishes with an empty layer, and the queries answer as they do when no plane
    // is selected.
    EXPECT_EQ(system->layer.planeCount, 0);
    EXPECT_EQ(system->layer.file, nullptr);
    EXPECT_EQ(TornWorld_GetAttributeAt(system, 0, 0, 0), TORN_WORLD_NO_ATTRIBUTE);
    EXPECT_GE(asserts.count(), 1);
}

TEST_F(TornWorldTest, TheKindsSetupHookBuildsTheRecord)
{
    const u32 freeBefore = Heap_GetFreeSize(HEAP_ID_FIELD_MAP);
    // Goes through the gimmick's general hooks rather than TornWorld_Init and TornWorld_Exit, so
    // it also covers how the saved kind leads to this code.
    MapGimmick_RunSetupHook(&field);
    ASSERT_NE(context.gimmickData, nullptr);
    EXPECT_EQ(TornWorld_Get(&field), context.gimmickData);
    MapGimmick_RunTeardownHook(&field);
    EXPECT_EQ(context.gimmickData, nullptr);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD_MAP), freeBefore);
}

} // namespace
