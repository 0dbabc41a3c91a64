// The plaza map's cell values and the people manager's persons, lookups
// and routines over synthetic map archives.
#include "game/plaza_lobby/plaza/plaza_people.h"

#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people_figures.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

// Packs a cell as the map stores it: marker in the upper 16 bits, attribute in bits 1 to 15,
// blocked flag in bit 0. Cell(5, 3, 1) is 5 * 65536 + 7. Nothing is masked, so an attribute above
// 32767 would spill into the marker.
u32 Cell(u32 marker, u32 attribute, u32 blocked)
{
    return marker << 16 | attribute << 1 | blocked;
}

// A 35 x 42 map, all free floor unless set.
struct MapBuilder {
    std::vector<u32> cells = std::vector<u32>(PLAZA_MAP_WIDTH * PLAZA_MAP_HEIGHT, 0);
    // Cells lie row after row, so (2, 1) is index 1 * 35 + 2 = 37. There is no range check: column
    // 35 would land on the start of the next row.
    void Set(u32 column, u32 row, u32 value)
    {
        cells[row * PLAZA_MAP_WIDTH + column] = value;
    }
    // Stores four bytes per cell as the single member of an archive at the path the game reads the
    // map from. It must run before PlazaMap_Create.
    void Write() const
    {
        std::vector<u8> bytes(cells.size() * 4);
        for (size_t i = 0; i < cells.size(); i++) {
            test::PutU32(bytes, i * 4, cells[i]);
        }
        test::WriteDataFile(Archive_GetPath(PLAZA_MAP_ARCHIVE), test::BuildArchive({ bytes }));
    }
};

// The key source is a plain function without a context argument, so the held keys live in a
// file-level variable. SetUp clears it so that no keys carry over from one test to the next.
u32 sKeys = 0;
u32 HeldKeys()
{
    return sKeys;
}

// A test fills a MapBuilder, and Open writes it out, loads it as a map and builds the people over
// that map. After that, Frame drives both halves of the update, while requests, routines and
// `sKeys` supply the input. Tests about the map alone skip Open and create just `map`.
class PlazaPeopleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        sKeys = 0;
    }
    // The people were created over the map, so they go first. In map-only tests `people` is still
    // null here.
    void TearDown() override
    {
        PlazaPeople_Delete(people);
        PlazaMap_Delete(map);
    }
    // The order is fixed: the archive must exist before the map loads, and the map before the
    // people are made. A fatal assertion in here ends only this helper, not the test that called
    // it.
    void Open(const MapBuilder &builder, u32 gender = 0)
    {
        builder.Write();
        map = PlazaMap_Create(kHeap);
        ASSERT_NE(map, nullptr);
        people = PlazaPeople_Create(PLAZA_PEOPLE_ROOM_COUNT, gender, map, kHeap, kHeap);
        ASSERT_NE(people, nullptr);
        PlazaPeople_SetKeySource(people, HeldKeys);
    }
    // One game frame: the grid objects advance first, then the people. Keys held or a move
    // requested beforehand show in the person's status after a single call.
    void Frame()
    {
        PlazaPeople_UpdateObjects(people);
        PlazaPeople_Update(people);
    }
    // Positions are kept in units of 16 per cell, so the division gives the cell and drops any
    // part of a step.
    static u32 Column(PlazaPerson *person)
    {
        return PlazaPerson_GetParam(person, GRID_PARAM_X) / 16;
    }
    static u32 Row(PlazaPerson *person)
    {
        return PlazaPerson_GetParam(person, GRID_PARAM_Y) / 16;
    }

    test::TempDir dir;
    PlazaMap *map = nullptr;
    PlazaPeople *people = nullptr;
};

TEST_F(PlazaPeopleTest, ACellValueSplitsIntoCollisionAttributeAndMarker)
{
    MapBuilder builder;
    // Written out instead of using Cell, so the layout is checked independently of the helper. The
    // low part 7 is binary 111: blocked 1, attribute 3.
    builder.Set(2, 1, 5 * 65'536 + 7);
    // The last cell of the map, with marker and attribute at their largest values and the blocked
    // bit clear, shows that no field leaks into another.
    builder.Set(34, 41, Cell(65'535, 32'767, 0));
    builder.Write();
    map = PlazaMap_Create(kHeap);
    struct Case {
        s32 column, row;
        u32 blocked, attribute, marker;
    };
    // The last three rows lie just outside the map. Such cells read as blocked, with attribute and
    // marker 0.
    const Case cases[] = {
        { 2, 1, 1, 3, 5 },
        { 34, 41, 0, 32'767, 65'535 },
        { 0, 0, 0, 0, 0 },
        { -1, 0, 1, 0, 0 },
        { 35, 0, 1, 0, 0 },
        { 0, 42, 1, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        EXPECT_EQ(PlazaMap_IsBlocked(map, c.column, c.row), c.blocked);
        EXPECT_EQ(PlazaMap_GetAttribute(map, c.column, c.row), c.attribute);
        EXPECT_EQ(PlazaMap_GetMarker(map, c.column, c.row), c.marker);
    }
    EXPECT_EQ(PlazaMap_GetWidth(map), 35u);
}

TEST_F(PlazaPeopleTest, FindMarkerCountsCellsInRowMajorOrder)
{
    MapBuilder builder;
    builder.Set(30, 2, Cell(9, 0, 0));
    builder.Set(4, 3, Cell(9, 0, 0));
    builder.Set(1, 2, Cell(9, 0, 0));
    builder.Write();
    map = PlazaMap_Create(kHeap);
    // The cells were set in another order; the scan goes through row 2 by column, then row 3. The
    // index n counts matches from 0.
    const u16 expected[3][2] = { { 1, 2 }, { 30, 2 }, { 4, 3 } };
    for (u32 n = 0; n < 3; n++) {
        u16 column = 0;
        u16 row = 0;
        ASSERT_EQ(PlazaMap_FindMarker(map, 9, &column, &row, n), 1u);
        EXPECT_EQ(column, expected[n][0]);
        EXPECT_EQ(row, expected[n][1]);
    }
    u16 column = 7;
    u16 row = 7;
    // There are three matches, so index 3 finds nothing, and the 7 placed in `column` must survive
    // the failed call.
    EXPECT_EQ(PlazaMap_FindMarker(map, 9, &column, &row, 3), 0u);
    EXPECT_EQ(column, 7);
}

TEST_F(PlazaPeopleTest, AttributeSetsAndPositionConversions)
{
    std::vector<u32> step;
    std::vector<u32> object;
    std::vector<u32> up;
    std::vector<u32> check;
    std::vector<u32> free;
    for (u32 a = 0; a < 70; a++) {
        if (PlazaMap_IsStepEventAttribute(a)) {
            step.push_back(a);
        }
        if (PlazaMap_IsObjectAttribute(a)) {
            object.push_back(a);
        }
        if (PlazaMap_IsUpCheckAttribute(a)) {
            up.push_back(a);
        }
        if (PlazaMap_IsCheckAttribute(a)) {
            check.push_back(a);
        }
        if (PlazaMap_IsFreeFloorAttribute(a)) {
            free.push_back(a);
        }
    }
    // Values are collected in ascending order, so these five checks pin the whole set: index 1 is
    // 6 and index 30 is 35, which leaves room for just 6 to 35 without gaps, plus 1 and 44.
    EXPECT_EQ(step.size(), 32u);
    EXPECT_EQ(step.front(), 1u);
    EXPECT_EQ(step[1], 6u);
    EXPECT_EQ(step[30], 35u);
    EXPECT_EQ(step.back(), 44u);
    EXPECT_EQ(object, (std::vector<u32> { 2, 3, 4, 5 }));
    EXPECT_EQ(up, (std::vector<u32> { 39, 40, 41 }));
    // The up-check attributes 39 to 41 belong to this set as well.
    EXPECT_EQ(check, (std::vector<u32> { 36, 37, 38, 39, 40, 41, 43 }));
    EXPECT_EQ(free, (std::vector<u32> { 0, 42 }));

    FixedVec3 vector {};
    PlazaMap_GridPosToVec(GridPos_Pack(40, 72), &vector);
    EXPECT_EQ(vector.x, 40 * FX_ONE);
    EXPECT_EQ(vector.y, 0);
    EXPECT_EQ(vector.z, 72 * FX_ONE);
    // Adds the largest fraction below one unit. Converting back must drop it and give 40, not
    // round up to 41.
    vector.x += FX_ONE - 1;
    u32 position = 0;
    PlazaMap_VecToGridPos(&vector, &position);
    EXPECT_EQ(position, GridPos_Pack(40, 72));
}

TEST_F(PlazaPeopleTest, FixedPersonsStandOnTheirMarkersAndTheLastGuideIsKept)
{
    MapBuilder builder;
    builder.Set(10, 5, Cell(97, 0, 0));
    builder.Set(3, 2, Cell(66, 0, 0));
    builder.Set(20, 9, Cell(97, 0, 0));
    builder.Set(1, 1, Cell(64, 0, 0));
    builder.Set(8, 1, Cell(65, 0, 0));
    Open(builder);
    struct Case {
        u32 column, row, direction, look, id;
    };
    // Persons fill the slots by map row and column, not in the order of the Set calls above. Ids
    // 255 and 254 are shared by several persons, so an id does not single out a fixed person.
    const Case cases[] = {
        { 1, 1, GRID_DIR_LEFT, 235, 255 },
        { 8, 1, GRID_DIR_DOWN, 235, 255 },
        { 3, 2, GRID_DIR_DOWN, 234, 255 },
        { 10, 5, GRID_DIR_DOWN, 234, 254 },
        { 20, 9, GRID_DIR_DOWN, 234, 254 },
    };
    for (u32 i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        PlazaPerson *person = PlazaPeople_GetPerson(people, i);
        ASSERT_NE(PlazaPerson_GetObject(person), nullptr);
        EXPECT_EQ(Column(person), cases[i].column);
        EXPECT_EQ(Row(person), cases[i].row);
        EXPECT_EQ(PlazaPerson_GetParam(person, GRID_PARAM_DIRECTION), cases[i].direction);
        EXPECT_EQ(PlazaPerson_GetParam(person, GRID_PARAM_APPEARANCE), cases[i].look);
        EXPECT_EQ(PlazaPerson_GetParam(person, GRID_PARAM_ID), cases[i].id);
        EXPECT_EQ(PlazaPerson_GetRoutine(person), PLAZA_ROUTINE_NONE);
    }
    // A free slot is still a person that can be fetched, but one without a grid object.
    EXPECT_EQ(PlazaPerson_GetObject(PlazaPeople_GetPerson(people, 5)), nullptr);
    // Two cells carry marker 97; the guide is the person made from the later one.
    EXPECT_EQ(PlazaPeople_GetGuide(people), PlazaPeople_GetPerson(people, 4));
    EXPECT_EQ(PlazaPeople_FindAtCell(people, 3, 2), PlazaPeople_GetPerson(people, 2));
    EXPECT_EQ(PlazaPeople_FindAtCell(people, 4, 2), nullptr);
}

TEST_F(PlazaPeopleTest, ThePlayerStartsOnMarkerThreeWithTheLookOfItsGender)
{
    MapBuilder builder;
    builder.Set(6, 7, Cell(PLAZA_MARKER_PLAYER_START, 0, 0));
    // A second start marker further along the row must be ignored in favour of the first, at (6,
    // 7).
    builder.Set(9, 7, Cell(PLAZA_MARKER_PLAYER_START, 0, 0));
    Open(builder, 1);
    // The 3 is the player's id, which the FindById calls below look up; it does not choose the
    // marker.
    PlazaPerson *player = PlazaPeople_AddPlayer(people, 3);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(PlazaPeople_GetPlayer(people), player);
    EXPECT_EQ(Column(player), 6u);
    EXPECT_EQ(Row(player), 7u);
    EXPECT_EQ(PlazaPerson_GetParam(player, GRID_PARAM_DIRECTION), GRID_DIR_UP);
    EXPECT_EQ(PlazaPerson_GetParam(player, GRID_PARAM_APPEARANCE), PLAZA_LOOK_PLAYER_FEMALE);
    EXPECT_EQ(PlazaPeople_FindById(people, 3), player);
    EXPECT_EQ(PlazaPeople_FindById(people, 4), nullptr);
}

TEST_F(PlazaPeopleTest, HostileMapsAndPeersGiveDefinedResults)
{
    // No start marker; a marker of a fixed person on every cell fills the room.
    MapBuilder builder;
    for (u32 &cell : builder.cells) {
        // Puts a person marker on all 35 * 42 = 1470 cells, far more than the room has slots, with
        // an attribute outside the sets the game tests for.
        cell = Cell(PLAZA_MARKER_FIXED_LEFT, 30'000, 0);
    }
    // Must exist before Open, because the assertion is raised while the people are being created.
    test::AssertCounter asserts;
    Open(builder);
    EXPECT_GE(asserts.count(), 1) << "the 25th fixed person finds no slot";
    for (u32 i = 0; i < PLAZA_PEOPLE_ROOM_COUNT; i++) {
        EXPECT_NE(PlazaPerson_GetObject(PlazaPeople_GetPerson(people, i)), nullptr);
    }
    EXPECT_EQ(PlazaPeople_GetPerson(people, PLAZA_PEOPLE_ROOM_COUNT), nullptr);
    const int before = asserts.count();
    EXPECT_EQ(PlazaPeople_AddPlayer(people, 0), nullptr) << "no marker 3";
    EXPECT_EQ(PlazaPeople_AddPlayerAt(people, 0, 1, 1), nullptr) << "the 25th person";
    // Each of the two refused players raises one assertion of its own: one lacks a start cell, the
    // other a slot.
    EXPECT_EQ(asserts.count(), before + 2);
    u32 direction = 0;
    u32 position = 0;
    // Index 40 lies beyond the room, so the search is handed no person and must report nothing
    // found.
    EXPECT_EQ(PlazaPeople_FindFreeNeighbour(people, PlazaPeople_GetPerson(people, 40), &direction, &position), 0u);
    // The count itself is not a valid routine, so the person keeps PLAZA_ROUTINE_NONE.
    PlazaPeople_SetRoutine(people, PlazaPeople_GetPerson(people, 0), PLAZA_ROUTINE_COUNT);
    EXPECT_EQ(PlazaPerson_GetRoutine(PlazaPeople_GetPerson(people, 0)), PLAZA_ROUTINE_NONE);
    // The full room must also get through ordinary updates.
    for (int i = 0; i < 3; i++) {
        Frame();
    }
}

TEST_F(PlazaPeopleTest, VisitorsEnterOnTheFirstOfTheirCellsThePlayerLeavesFree)
{
    MapBuilder builder;
    builder.Set(4, 4, Cell(PLAZA_MARKER_PLAYER_START, 0, 0));
    // A visitor's cells are those whose marker is the slot-home base plus its id: id 2 has two
    // here and id 5 has one.
    builder.Set(5, 10, Cell(PLAZA_MARKER_SLOT_HOME + 2, 0, 0));
    builder.Set(6, 10, Cell(PLAZA_MARKER_SLOT_HOME + 2, 0, 0));
    builder.Set(7, 11, Cell(PLAZA_MARKER_SLOT_HOME + 5, 0, 0));
    Open(builder);
    PlazaPerson *player = PlazaPeople_AddPlayer(people, 0);
    ASSERT_NE(player, nullptr);
    // Standing on the first cell of id 2 forces that visitor to the second, (6, 10).
    PlazaPerson_Warp(player, GridPos_Pack(5 * 16, 10 * 16));
    PlazaPerson *visitor = PlazaPeople_AddVisitor(people, 2, 13);
    ASSERT_NE(visitor, nullptr);
    EXPECT_EQ(Column(visitor), 6u);
    EXPECT_EQ(Row(visitor), 10u);
    EXPECT_EQ(PlazaPerson_GetParam(visitor, GRID_PARAM_DIRECTION), GRID_DIR_DOWN);

    PlazaPerson_Warp(player, GridPos_Pack(7 * 16, 11 * 16));
    EXPECT_EQ(PlazaPeople_AddVisitor(people, 5, 13), nullptr) << "every cell taken";
    // No cell carries the marker for id 9, so there is nowhere to enter.
    EXPECT_EQ(PlazaPeople_AddVisitor(people, 9, 13), nullptr) << "no cells";
    // Counting starts only here, so the two refusals above are not part of the total.
    test::AssertCounter asserts;
    // Clears the cell of id 5, so that the unknown look 99 is the one remaining reason to refuse.
    // The same call with look 235 then succeeds.
    PlazaPerson_Warp(player, GridPos_Pack(1 * 16, 1 * 16));
    EXPECT_EQ(PlazaPeople_AddVisitor(people, 5, 99), nullptr) << "a look from no table";
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_NE(PlazaPeople_AddVisitor(people, 5, 235), nullptr);

    PlazaPerson_Remove(people, visitor);
    EXPECT_EQ(PlazaPeople_FindById(people, 2), nullptr);
    // Once removed, the id can enter again.
    EXPECT_NE(PlazaPeople_AddVisitor(people, 2, 13), nullptr);
}

TEST_F(PlazaPeopleTest, AFreeNeighbourIsTriedRightLeftDownUp)
{
    struct Case {
        const char *what;
        std::vector<u32> taken; // directions made unusable around (10, 10)
        u32 kind; // 0 blocked, 1 attribute 36, 2 a person
        u32 found, direction;
    };
    // Each row takes away one more direction than the row before, so the order of the search shows
    // step by step. The rows also vary the obstacle: a blocked cell, an attribute that is not free
    // floor, or a person.
    const Case cases[] = {
        { "right first", {}, 0, 1, GRID_DIR_RIGHT },
        { "then left", { GRID_DIR_RIGHT }, 0, 1, GRID_DIR_LEFT },
        { "then down", { GRID_DIR_RIGHT, GRID_DIR_LEFT }, 1, 1, GRID_DIR_DOWN },
        { "then up", { GRID_DIR_RIGHT, GRID_DIR_LEFT, GRID_DIR_DOWN }, 2, 1, GRID_DIR_UP },
        { "none", { GRID_DIR_RIGHT, GRID_DIR_LEFT, GRID_DIR_DOWN, GRID_DIR_UP }, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own map, so everything is rebuilt. The pointers are cleared before
        // the heaps are reset, so that TearDown does not delete stale ones if Open fails.
        PlazaPeople_Delete(people);
        PlazaMap_Delete(map);
        people = nullptr;
        map = nullptr;
        test::ResetGameHeaps();
        MapBuilder builder;
        builder.Set(10, 10, Cell(PLAZA_MARKER_PLAYER_START, 0, 0));
        // Attribute 42 counts as free floor just as 0 does, so the first case must still pick the
        // right. This comes before the loop below, which overwrites the cell when the right is
        // taken.
        builder.Set(11, 10, Cell(0, 42, 0));
        u32 home = 0;
        for (u32 d : c.taken) {
            const u32 at = GridPos_Step(GridPos_Pack(160, 160), d);
            const u32 column = GridPos_X(at) / 16;
            const u32 row = GridPos_Y(at) / 16;
            // For kind 2 the cell gets the home marker of visitor 0, 1 or 2 in turn, so that the
            // visitors added later land exactly on the taken cells.
            builder.Set(column, row, c.kind == 0 ? Cell(0, 0, 1)
                    : c.kind == 1             ? Cell(0, 36, 0)
                                              : Cell(PLAZA_MARKER_SLOT_HOME + home, 0, 0));
            home++;
        }
        Open(builder);
        PlazaPerson *player = PlazaPeople_AddPlayer(people, 0);
        ASSERT_NE(player, nullptr);
        if (c.kind == 2) {
            for (u32 id = 0; id < home; id++) {
                ASSERT_NE(PlazaPeople_AddVisitor(people, id, 3), nullptr);
            }
        }
        u32 direction = 9;
        u32 position = 0;
        EXPECT_EQ(PlazaPeople_FindFreeNeighbour(people, player, &direction, &position), c.found);
        if (c.found != 0) {
            // Checked only when a neighbour was found; the 0 in the "none" row is a filler, not an
            // expected direction.
            EXPECT_EQ(direction, c.direction);
            EXPECT_EQ(position, GridPos_Step(GridPos_Pack(160, 160), c.direction));
        }
    }
}

TEST_F(PlazaPeopleTest, PlayerKeysTurnFirstThenWalkOrRunWithB)
{
    MapBuilder builder;
    builder.Set(10, 10, Cell(PLAZA_MARKER_PLAYER_START, 0, 0));
    Open(builder);
    PlazaPerson *player = PlazaPeople_AddPlayer(people, 0);
    PlazaPeople_SetRoutine(people, player, PLAZA_ROUTINE_PLAYER_KEYS);
    struct Case {
        const char *what;
        u32 keys;
        u32 status, direction;
    };
    // The rows depend on their order, since they share one player who starts facing up. The first
    // left only turns, the second walks because the player now faces left, and up needs a turn
    // again before B can make it a run.
    const Case cases[] = {
        { "no direction", INPUT_KEY_B, GRID_STATUS_STAND, GRID_DIR_UP },
        { "left turns", INPUT_KEY_LEFT, GRID_STATUS_TURN, GRID_DIR_LEFT },
        { "left again walks", INPUT_KEY_LEFT, GRID_STATUS_WALK, GRID_DIR_LEFT },
        { "up before right", INPUT_KEY_UP | INPUT_KEY_RIGHT, GRID_STATUS_TURN, GRID_DIR_UP },
        { "B runs", INPUT_KEY_UP | INPUT_KEY_B, GRID_STATUS_RUN, GRID_DIR_UP },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Lets the previous move finish with no keys held, so it is not followed by another. The
        // limit of 40 frames keeps a player who never stands still from hanging the test.
        for (int i = 0; i < 40 && PlazaPerson_GetParam(player, GRID_PARAM_STATUS) != GRID_STATUS_STAND; i++) {
            sKeys = 0;
            Frame();
        }
        sKeys = c.keys;
        Frame();
        EXPECT_EQ(PlazaPerson_GetParam(player, GRID_PARAM_STATUS), c.status);
        EXPECT_EQ(PlazaPerson_GetParam(player, GRID_PARAM_DIRECTION), c.direction);
    }
}

TEST_F(PlazaPeopleTest, TheSecondOfTwoRequestsInOneFrameIsRefusedOnceTheFirstMoves)
{
    MapBuilder builder;
    builder.Set(10, 10, Cell(PLAZA_MARKER_PLAYER_START, 0, 0));
    Open(builder);
    PlazaPerson *player = PlazaPeople_AddPlayer(people, 0);
    // Both requests are made while the player stands. The first starts the walk, which leaves the
    // second without a standing person.
    PlazaPeople_RequestMove(people, player, 2, GRID_DIR_UP);
    PlazaPeople_RequestMove(people, player, 2, GRID_DIR_UP);
    Frame();
    EXPECT_EQ(PlazaPerson_GetParam(player, GRID_PARAM_STATUS), GRID_STATUS_WALK);
    // The object's cell changes when the walk starts, not when it ends.
    EXPECT_EQ(Row(player), 9u);
    test::AssertCounter asserts;
    PlazaPeople_RequestMove(people, player, 2, GRID_DIR_UP);
    EXPECT_EQ(asserts.count(), 1) << "not standing";
    // Gives a leftover request time to show: had the second or third been kept, the row would drop
    // below 9.
    for (int i = 0; i < 20; i++) {
        Frame();
    }
    EXPECT_EQ(Row(player), 9u);
}

// Frame by frame: the figure's coordinate (in whole units) along the slide,
// then the wait, then the person one cell on, facing back.
TEST_F(PlazaPeopleTest, SpinSlidesMoveOverFiveFramesWaitAndLandOneCellOn)
{
    struct Case {
        PlazaRoutine routine;
        u32 direction;
        s32 wait;
    };
    // The wait differs by direction. Sliding up takes 5 frames of movement and 4 of waiting, so
    // the person lands on the 9th frame.
    const Case cases[] = {
        { PLAZA_ROUTINE_SLIDE_UP, GRID_DIR_UP, 4 },
        { PLAZA_ROUTINE_SLIDE_DOWN, GRID_DIR_DOWN, 8 },
        { PLAZA_ROUTINE_SLIDE_LEFT, GRID_DIR_LEFT, 10 },
        { PLAZA_ROUTINE_SLIDE_RIGHT, GRID_DIR_RIGHT, 6 },
    };
    MapBuilder builder;
    builder.Set(10, 10, Cell(PLAZA_MARKER_PLAYER_START, 0, 0));
    Open(builder);
    PlazaPerson *player = PlazaPeople_AddPlayer(people, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.routine);
        // Puts the player back on the same cell, since each case leaves it one cell further on.
        PlazaPerson_WarpAndFace(player, GridPos_Pack(160, 160), GRID_DIR_DOWN);
        Frame();
        PlazaFigure *figure = PlazaPerson_GetFigure(player);
        const bool horizontal = c.direction == GRID_DIR_LEFT || c.direction == GRID_DIR_RIGHT;
        const s32 sign = c.direction == GRID_DIR_UP || c.direction == GRID_DIR_LEFT ? -1 : 1;
        // The figure's z is drawn 16 units past the object's y, so vertical slides start from 176
        // and horizontal ones from 160.
        const s32 start = horizontal ? 160 : 160 + 16;
        PlazaPeople_SetRoutine(people, player, c.routine);
        for (s32 k = 0; k <= 4; k++) {
            Frame();
            const s32 at = (horizontal ? figure->position.x : figure->position.z) / FX_ONE;
            // The first frame shows the start itself. Sliding up gives 176, 172, 168, 164, 160: 16
            // units in four moves.
            EXPECT_EQ(at, start + sign * 4 * k) << "step " << k;
            EXPECT_EQ(PlazaFigure_GetAnimMode(figure), 0u);
        }
        // Runs one frame fewer than the wait, because the landing happens on its last frame. Until
        // then only the figure has moved; the object is still in its old cell.
        for (s32 w = 1; w < c.wait; w++) {
            Frame();
            EXPECT_EQ(PlazaPerson_GetRoutineState(player), 0u);
            EXPECT_EQ(Row(player), 10u);
            EXPECT_EQ(Column(player), 10u);
        }
        Frame();
        EXPECT_EQ(PlazaPerson_GetRoutineState(player), 1u);
        const u32 landed = GridPos_Step(GridPos_Pack(160, 160), c.direction);
        EXPECT_EQ(PlazaPerson_GetParam(player, GRID_PARAM_X), GridPos_X(landed));
        EXPECT_EQ(PlazaPerson_GetParam(player, GRID_PARAM_Y), GridPos_Y(landed));
        // After sliding up the person faces down, back to where it came from.
        EXPECT_EQ(PlazaPerson_GetParam(player, GRID_PARAM_DIRECTION), GridDir_Opposite(c.direction));
        // Mode 1 ties the figure to the object again, which now stands where the slide ended.
        EXPECT_EQ(PlazaFigure_GetAnimMode(figure), 1u);
        Frame();
        EXPECT_EQ(PlazaPerson_GetParam(player, GRID_PARAM_X), GridPos_X(landed)) << "then idles";
    }
}

TEST_F(PlazaPeopleTest, ArrivingAndLeavingRiseOverTwentyFiveFramesWithAWait)
{
    MapBuilder builder;
    builder.Set(10, 10, Cell(PLAZA_MARKER_PLAYER_START, 0, 0));
    Open(builder);
    PlazaPerson *player = PlazaPeople_AddPlayer(people, 0);
    PlazaFigure *figure = PlazaPerson_GetFigure(player);

    PlazaPeople_SetRoutine(people, player, PLAZA_ROUTINE_ARRIVE);
    Frame();
    EXPECT_EQ(figure->position.y, 500 * FX_ONE);
    // Starts at 1 because the frame that showed height 500 already counts. The limit of 200 turns
    // a routine that never finishes into a failed count, not an endless loop.
    int frames = 1;
    while (PlazaPerson_GetRoutineState(player) == 0 && frames < 200) {
        Frame();
        frames++;
    }
    EXPECT_EQ(frames, 25 + 32);
    EXPECT_EQ(figure->position.y, 0);
    EXPECT_EQ(PlazaFigure_GetAnimMode(figure), 1u);

    PlazaPeople_SetRoutine(people, player, PLAZA_ROUTINE_LEAVE_UP);
    frames = 0;
    s32 highest = 0;
    while (PlazaPerson_GetRoutineState(player) == 0 && frames < 200) {
        Frame();
        frames++;
        highest = figure->position.y > highest ? figure->position.y : highest;
        // Leaving waits first: the figure stays on the floor for 32 frames and then rises for 25.
        if (frames <= 32) {
            EXPECT_EQ(figure->position.y, 0) << frames;
        }
    }
    EXPECT_EQ(frames, 32 + 25);
    EXPECT_EQ(highest, 500 * FX_ONE);
    EXPECT_EQ(PlazaFigure_GetAnimMode(figure), 0u) << "stays in the air until replaced";
}

TEST_F(PlazaPeopleTest, AHopRaisesTheFigureTwiceAndEndsOnTheFloor)
{
    MapBuilder builder;
    builder.Set(10, 10, Cell(PLAZA_MARKER_PLAYER_START, 0, 0));
    Open(builder);
    PlazaPerson *player = PlazaPeople_AddPlayer(people, 0);
    PlazaFigure *figure = PlazaPerson_GetFigure(player);
    PlazaPeople_SetRoutine(people, player, PLAZA_ROUTINE_HOP);
    Frame();
    // Two hops of five frames with one on the floor between, 17 frames on
    // the floor, the cycle's restart frame, then the next hop.
    std::vector<s32> expected { 50, 87, 100, 87, 50, 0, 50, 87, 100, 87, 50 };
    // Adds the 17 floor frames and the restart frame as zeros. With the 11 heights above and the
    // 50 below, 30 frames are compared.
    expected.resize(expected.size() + 18, 0);
    expected.push_back(50);
    std::vector<s32> heights;
    for (size_t i = 0; i < expected.size(); i++) {
        Frame();
        // Adding half a unit before the division rounds to the nearest tenth, so small fixed-point
        // differences do not matter.
        heights.push_back((figure->position.y * 10 + FX_ONE / 2) / FX_ONE);
    }
    EXPECT_EQ(heights, expected);
    // The player started facing up, so it is the hop that turns the figure to face down.
    EXPECT_EQ(figure->anim, GRID_DIR_DOWN);
    // Goes one frame further into the next hop so the figure is off the floor. Ending the routine
    // must then bring it down at once, without another frame.
    Frame();
    EXPECT_NE(figure->position.y, 0);
    PlazaPeople_SetRoutine(people, player, PLAZA_ROUTINE_NONE);
    EXPECT_EQ(figure->position.y, 0);
    EXPECT_EQ(PlazaFigure_GetAnimMode(figure), 1u);
}

TEST_F(PlazaPeopleTest, TheShadowAlphaIsSetAtOnceOrFadedOverSixtyFrames)
{
    MapBuilder builder;
    Open(builder);
    // The argument selects a level and is not the alpha itself: 0 gives 16, 3 gives 6 and 1 gives
    // 12. No frame is needed for it to take effect.
    PlazaPeople_InitShadowAlpha(people, 0);
    EXPECT_EQ(PlazaPeople_GetShadowAlpha(people), 16u);
    PlazaPeople_FadeShadowAlpha(people, 3);
    for (int i = 0; i < 30; i++) {
        Frame();
    }
    // Halfway through the 60 frames, half of the 10 steps from 16 to 6 are done.
    EXPECT_EQ(PlazaPeople_GetShadowAlpha(people), 11u);
    // Runs 10 frames past the end of the fade to show that it stops at 6.
    for (int i = 0; i < 40; i++) {
        Frame();
    }
    EXPECT_EQ(PlazaPeople_GetShadowAlpha(people), 6u);
    // This fade goes upwards and starts from the current 6; exactly 60 frames must be enough to
    // reach 12.
    PlazaPeople_FadeShadowAlpha(people, 1);
    for (int i = 0; i < 60; i++) {
        Frame();
    }
    EXPECT_EQ(PlazaPeople_GetShadowAlpha(people), 12u);
}

} // namespace
