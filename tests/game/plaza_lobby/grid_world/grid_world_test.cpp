/*
 * Checks the rules of movement on a cell map: what blocks a cell, which commands an object
 * accepts, how long each status lasts, and how the command rings and packed positions wrap. A
 * request goes through GridObject_RunCommand, which either refuses it or fills a record; applying
 * that record to the list changes the object, and per-frame updates then carry it to its end. The
 * fixture supplies an 8 x 6 map and a list with room for four objects, a limit several tests have
 * to work around or rely on.
 */
#include "game/plaza_lobby/grid_world/grid_world.h"

#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

std::vector<std::string> sLog;

void Capture(const char *line)
{
    sLog.emplace_back(line);
}

class GridWorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        sLog.clear();
        GameLog_SetSink(GAME_LOG_GRAPHICS, Capture);
        map = GridMap_Create(8, 6, kHeap);
        list = GridObjectList_Create(4, kHeap);
        ASSERT_NE(map, nullptr);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override
    {
        GridObjectList_Delete(list);
        GridMap_Delete(map);
        GameLog_SetSink(GAME_LOG_GRAPHICS, nullptr);
    }

    // Takes cells and stores pixels, 16 to a cell, so column 3 becomes 48. The result is null once
    // all four slots are in use.
    GridObject *Spawn(u16 column, u16 row, u16 id, u16 direction = GRID_DIR_DOWN)
    {
        const GridSpawnRecord spawn { static_cast<u16>(column * 16), static_cast<u16>(row * 16), id, 0, direction,
            0 };
        return GridObjectList_Add(list, &spawn);
    }

    // Runs a request and applies it at once, as the users do.
    bool Request(u16 command, u8 direction, u8 id, GridCommandRecord *out = nullptr)
    {
        const GridCommandRequest request { command, direction, id };
        GridCommandRecord record {};
        // On refusal nothing is applied and out keeps its old contents, so callers may read it
        // only after a true result.
        if (GridObject_RunCommand(map, list, &request, &record) == 0) {
            return false;
        }
        GridObjectList_ApplyCommand(list, &record);
        if (out != nullptr) {
            *out = record;
        }
        return true;
    }

    void Stand(u32 frames)
    {
        for (u32 i = 0; i < frames; i++) {
            GridObjectList_UpdateAll(list);
        }
    }

    GridMap *map = nullptr;
    GridObjectList *list = nullptr;
};

TEST_F(GridWorldTest, CellsOutsideTheMapAreBlockedAndAttributesAreTheHighBits)
{
    std::vector<u32> cells(8 * 6, 0);
    // Bit 0 is the block flag and the bits above it are the attribute: 5 is blocked with 5 >> 1 =
    // 2, and 4 is open with the same 2. Cells are stored row by row, so column 2 of row 1 is index
    // 8 + 2. Outside the map a cell is blocked with attribute 0.
    cells[1 * 8 + 2] = 5; // blocked, attribute 2
    cells[1 * 8 + 3] = 4; // walkable, attribute 2
    GridMap_LoadCells(map, cells.data(), static_cast<u32>(cells.size() * 4));
    struct Case {
        s32 column, row;
        u32 blocked, attribute;
    };
    const Case cases[] = {
        { 2, 1, 1, 2 }, { 3, 1, 0, 2 }, { 0, 0, 0, 0 }, { 8, 0, 1, 0 }, { 0, 6, 1, 0 }, { -1, 0, 1, 0 },
        { 0, -1, 1, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        EXPECT_EQ(GridMap_IsBlocked(map, c.column, c.row), c.blocked);
        EXPECT_EQ(GridMap_GetAttribute(map, c.column, c.row), c.attribute);
    }
}

TEST_F(GridWorldTest, AShortCellTableFillsWhatItHoldsAndIsLogged)
{
    const u32 cells[2] = { 1, 1 };
    test::AssertCounter asserts;
    // The size is in bytes. Six bytes hold one whole 4-byte cell and half of another; the half is
    // dropped, so the second cell stays open although its value was 1.
    GridMap_LoadCells(map, cells, 6);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(GridMap_IsBlocked(map, 0, 0), 1u);
    EXPECT_EQ(GridMap_IsBlocked(map, 1, 0), 0u);
    EXPECT_FALSE(sLog.empty());
}

TEST_F(GridWorldTest, CommandAcceptanceFollowsTheStatusAndTheTarget)
{
    // Each case: the object's status and direction before, the request, and
    // the command recorded (-1 refused).
    struct Case {
        const char *name;
        u8 status;
        u8 direction;
        u16 command;
        u8 requested;
        s32 recorded;
    };
    // Only a bump request and a number above 11 count as caller errors and assert. Ordinary
    // refusals, such as turning to the side already faced or standing in mid-walk, are silent.
    const Case cases[] = {
        { "stand from stand", 0, 1, 0, 1, 0 },
        { "stand from pose", 4, 1, 0, 2, 0 },
        { "stand while walking", 2, 1, 0, 1, -1 },
        { "turn to a new side", 0, 1, 1, 2, 1 },
        { "turn to the same side", 0, 1, 1, 1, -1 },
        { "walk into a free cell", 0, 1, 2, 1, 2 },
        { "run", 0, 1, 3, 3, 3 },
        { "pose", 0, 1, 4, 0, 4 },
        { "pose while posing", 4, 1, 4, 0, -1 },
        { "step in place", 0, 1, 9, 0, 9 },
        { "bump requested", 0, 1, 5, 1, -1 },
        { "command above 11", 0, 1, 12, 1, -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GridObject *object = Spawn(3, 3, 7);
        ASSERT_NE(object, nullptr);
        object->status = c.status;
        object->direction = c.direction;
        test::AssertCounter asserts;
        const GridCommandRequest request { c.command, c.requested, 7 };
        GridCommandRecord record {};
        const u32 accepted = GridObject_RunCommand(map, list, &request, &record);
        EXPECT_EQ(accepted, c.recorded >= 0 ? 1u : 0u);
        if (c.recorded >= 0) {
            EXPECT_EQ(record.command, c.recorded);
            EXPECT_EQ(record.direction, c.requested);
            EXPECT_EQ(record.id, 7);
            // The record holds the cell the object is leaving, even for a walk or a run; the
            // target is worked out when the record is applied.
            EXPECT_EQ(record.position, GridPos_Pack(48, 48));
        }
        EXPECT_EQ(asserts.count(), c.command == 5 || c.command > 11 ? 1 : 0);
        // Frees the slot for the next case. There are twelve cases and four slots, and a leftover
        // object would also share id 7 with the next one.
        GridObject_Clear(object);
    }
}

TEST_F(GridWorldTest, AWalkOutsideTheMapIsRefusedUntilEightFramesThenBumps)
{
    Spawn(0, 0, 1, GRID_DIR_UP);
    // Row -1 is outside the map and so blocked. The object must have stood for eight frames before
    // a blocked walk turns into a bump. A refused request does not restart that count: after the
    // refusal at frame 7, one more frame is enough.
    EXPECT_FALSE(Request(GRID_STATUS_WALK, GRID_DIR_UP, 1));
    Stand(7);
    EXPECT_FALSE(Request(GRID_STATUS_WALK, GRID_DIR_UP, 1));
    Stand(1);
    GridCommandRecord record {};
    ASSERT_TRUE(Request(GRID_STATUS_WALK, GRID_DIR_UP, 1, &record));
    EXPECT_EQ(record.command, GRID_STATUS_BUMP);
    GridObject *object = GridObjectList_FindById(list, 1);
    EXPECT_EQ(GridObject_GetPosition(object), GridPos_Pack(0, 0));
    // The bump lasts 16 frames, then 8 more standing before the next.
    Stand(15);
    EXPECT_EQ(object->status, GRID_STATUS_BUMP);
    Stand(1);
    EXPECT_EQ(object->status, GRID_STATUS_STAND);
    // Entering the standing status sets the frame count back to 0, so the eight frames start anew
    // after the bump and 7 are again too few.
    Stand(7);
    EXPECT_FALSE(Request(GRID_STATUS_WALK, GRID_DIR_UP, 1));
    Stand(1);
    EXPECT_TRUE(Request(GRID_STATUS_WALK, GRID_DIR_UP, 1));
}

TEST_F(GridWorldTest, TwoRequestsForOneCellAndALeavingObjectStillBlocking)
{
    Spawn(2, 2, 1);
    Spawn(4, 2, 2);
    Spawn(2, 3, 3);
    // Applying the walk moves the object's position to the target cell at once, while the previous
    // position keeps the old cell. Both count as taken until the walk ends, so two objects cannot
    // cross or share a cell.
    EXPECT_TRUE(Request(GRID_STATUS_WALK, GRID_DIR_RIGHT, 1));
    EXPECT_FALSE(Request(GRID_STATUS_WALK, GRID_DIR_LEFT, 2)); // (3, 2) is reserved
    // The cell the first leaves stays taken until its walk ends.
    for (u32 frame = 1; frame < 8; frame++) {
        GridObjectList_UpdateAll(list);
        SCOPED_TRACE(frame);
        EXPECT_FALSE(Request(GRID_STATUS_WALK, GRID_DIR_UP, 3));
    }
    GridObjectList_UpdateAll(list);
    EXPECT_TRUE(Request(GRID_STATUS_WALK, GRID_DIR_UP, 3));
    // An accepted request alone would not prove the walk, since object 3 has now stood eight
    // frames and could have been given a bump. The new position, column 2 of row 2, settles it.
    EXPECT_EQ(GridObject_GetPosition(GridObjectList_FindById(list, 3)), GridPos_Pack(32, 32));
}

TEST_F(GridWorldTest, AnEightFrameWalkDrawsTwoPixelsAFrameAndStandsAtTheTarget)
{
    GridObject *object = Spawn(1, 1, 1);
    ASSERT_TRUE(Request(GRID_STATUS_WALK, GRID_DIR_DOWN, 1));
    EXPECT_EQ(GridObject_GetDrawPosition(object), GridPos_Pack(16, 16));
    for (u16 frame = 1; frame <= 8; frame++) {
        GridObjectList_UpdateAll(list);
        SCOPED_TRACE(frame);
        // Draw position starts at the old cell and gains 2 pixels a frame: 18 after the first and
        // 32 after the eighth, the same frame that ends the walk.
        EXPECT_EQ(GridObject_GetDrawPosition(object), GridPos_Pack(16, static_cast<u16>(16 + 2 * frame)));
        EXPECT_EQ(object->status, frame < 8 ? GRID_STATUS_WALK : GRID_STATUS_STAND);
    }
    EXPECT_EQ(GridObject_GetPosition(object), GridPos_Pack(16, 32));
    // The previous position has to catch up with the current one here, or the object would go on
    // blocking the cell it left.
    EXPECT_EQ(GridObject_GetPrevPosition(object), GridPos_Pack(16, 32));
}

TEST_F(GridWorldTest, TimedStatusesEndOnTheirLastFrame)
{
    struct Case {
        u8 status;
        u32 frames; // 0: never
        u16 pixelsPerFrame;
    };
    // For the statuses that move, frames times pixels is one 16-pixel cell: 8 * 2, 4 * 4 and 16 *
    // 1. A length of 0 marks status 4, which has no timer and is watched for 40 frames instead.
    const Case cases[] = { { 1, 2, 0 }, { 2, 8, 2 }, { 3, 4, 4 }, { 4, 0, 0 }, { 5, 16, 0 }, { 6, 16, 1 },
        { 7, 4, 4 }, { 8, 2, 0 }, { 9, 4, 0 }, { 10, 8, 0 }, { 11, 16, 0 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        GridObject *object = Spawn(2, 2, 9, GRID_DIR_UP);
        // The record is built by hand because a request for status 5 would be refused. The object
        // faces up and the record says right, so the direction checked at the end can only have
        // come from the record.
        const GridCommandRecord record { GridObject_GetPosition(object), c.status, GRID_DIR_RIGHT, 9 };
        GridObjectList_ApplyCommand(list, &record);
        // Stops one frame short of the end, where the status must still hold. A walk is then at 32
        // + 2 * 7 = 46, and the next frame ends it.
        const u32 run = c.frames == 0 ? 40 : c.frames - 1;
        Stand(run);
        EXPECT_EQ(object->status, c.status);
        if (c.pixelsPerFrame != 0) {
            EXPECT_EQ(GridPos_X(GridObject_GetDrawPosition(object)), 32 + c.pixelsPerFrame * run);
        }
        if (c.frames != 0) {
            Stand(1);
            EXPECT_EQ(object->status, GRID_STATUS_STAND);
            EXPECT_EQ(object->direction, GRID_DIR_RIGHT);
            EXPECT_EQ(object->framesInStatus, 0);
        }
        GridObject_Clear(object);
    }
}

TEST_F(GridWorldTest, FindInFrontIgnoresEveryObjectWithItsOwnId)
{
    GridObject *self = Spawn(1, 1, 5, GRID_DIR_RIGHT);
    // Objects are told apart by id, not by address, so this second object with id 5 is passed over
    // as if it were the searcher itself. The search has to go on past it, as the object with id 6
    // in the same cell shows.
    Spawn(2, 1, 5); // same id, in front
    EXPECT_EQ(GridObjectList_FindInFront(self, list, GRID_DIR_RIGHT), nullptr);
    GridObject *other = Spawn(2, 1, 6);
    EXPECT_EQ(GridObjectList_FindInFront(self, list, GRID_DIR_RIGHT), other);
    // With two objects in one cell, the one added first is returned.
    EXPECT_EQ(GridObjectList_FindAtPosition(list, GridPos_Pack(32, 16))->id, 5);
}

TEST_F(GridWorldTest, ViolatedPreconditionsChangeNothingAndAreLogged)
{
    GridObject *object = Spawn(1, 1, 1);
    const GridObject before = *object;
    test::AssertCounter asserts;
    // Indexes stop at 10, statuses at 11 and directions at 3, so each of these values is one too
    // high. A bad write is dropped, and a bad read gives 0.
    GridObject_SetParam(object, 11, 3);
    GridObject_SetParam(object, GRID_PARAM_STATUS, 12);
    GridObject_SetParam(object, GRID_PARAM_DIRECTION, 4);
    EXPECT_EQ(GridObject_GetParam(object, 11), 0u);
    const GridCommandRecord ghost { 0, GRID_STATUS_WALK, 1, 99 };
    GridObjectList_ApplyCommand(list, &ghost);
    const GridCommandRequest request { GRID_STATUS_WALK, 1, 99 };
    GridCommandRecord record {};
    EXPECT_EQ(GridObject_RunCommand(map, list, &request, &record), 0u);
    EXPECT_EQ(GridObject_RunCommand(nullptr, list, &request, &record), 0u);
    for (u16 id = 2; id <= 4; id++) {
        EXPECT_NE(Spawn(0, id, id), nullptr);
    }
    EXPECT_EQ(Spawn(5, 5, 9), nullptr); // full
    // One assert and one log line for each bad call: three writes, one read, the record for the
    // unknown id 99, two requests and the fifth object. The three spawns that fill the list must
    // add none.
    EXPECT_EQ(asserts.count(), 8);
    EXPECT_EQ(sLog.size(), 8u);
    EXPECT_EQ(std::memcmp(&before, object, sizeof before), 0);
}

TEST_F(GridWorldTest, ParametersReadAndWriteTheirFields)
{
    GridObject *object = Spawn(0, 0, 3);
    for (u32 index = 0; index < GRID_PARAM_COUNT; index++) {
        SCOPED_TRACE(index);
        // Most values need more than 16 bits, to show that the fields keep the low half: 0x12340
        // reads back as 0x2340. Status and direction need values within their own ranges, or the
        // write would be refused.
        const u32 value = index == GRID_PARAM_STATUS ? 11 : index == GRID_PARAM_DIRECTION ? 2 : 0x12340 + index;
        GridObject_SetParam(object, index, value);
        EXPECT_EQ(GridObject_GetParam(object, index), value & 0xFFFF);
    }
    // Parameters 0 and 1 are the two halves of the position. Checking them after the loop shows
    // that no later write spilled into them.
    EXPECT_EQ(GridObject_GetPosition(object), GridPos_Pack(0x2340, 0x2341));
}

TEST_F(GridWorldTest, ARingOf128Given130KeepsTheLast128)
{
    GridRequestQueue *requests = GridRequestQueue_Create(128, kHeap);
    GridCommandQueue *commands = GridCommandQueue_Create(128, kHeap);
    ASSERT_NE(requests, nullptr);
    ASSERT_NE(commands, nullptr);
    // A full ring makes room by dropping its oldest entry, not by refusing the new one. Pushes 128
    // and 129 push out 0 and 1, so the first pop gives 2. Entries are not checked on the way in,
    // which lets i serve as a tag.
    for (u16 i = 0; i < 130; i++) {
        const GridCommandRequest request { i, 0, static_cast<u8>(i) };
        GridRequestQueue_Push(requests, &request);
        const GridCommandRecord record { i, 0, 0, 0 };
        GridCommandQueue_Push(commands, &record);
    }
    GridCommandRequest request {};
    GridCommandRecord record {};
    for (u16 i = 2; i < 130; i++) {
        ASSERT_EQ(GridRequestQueue_Pop(requests, &request), 1u);
        EXPECT_EQ(request.command, i);
        ASSERT_EQ(GridCommandQueue_Pop(commands, &record), 1u);
        EXPECT_EQ(record.position, i);
    }
    EXPECT_EQ(GridRequestQueue_Pop(requests, &request), 0u);
    EXPECT_EQ(GridCommandQueue_Pop(commands, &record), 0u);
    GridCommandQueue_Delete(commands);
    GridRequestQueue_Delete(requests);
}

TEST_F(GridWorldTest, StepsAndOppositesWrapEachHalf)
{
    // Going 16 below 0 gives 0xFFF0 in that half alone; a borrow into the other half would change
    // the coordinate that should stay put. The step wraps and does no bounds check, so the caller
    // has to test the target cell.
    EXPECT_EQ(GridPos_Step(GridPos_Pack(0, 0), GRID_DIR_UP), GridPos_Pack(0, 0xFFF0));
    EXPECT_EQ(GridPos_Step(GridPos_Pack(0, 0), GRID_DIR_LEFT), GridPos_Pack(0xFFF0, 0));
    EXPECT_EQ(GridPos_Step(GridPos_Pack(16, 16), GRID_DIR_DOWN), GridPos_Pack(16, 32));
    EXPECT_EQ(GridPos_Step(GridPos_Pack(16, 16), GRID_DIR_RIGHT), GridPos_Pack(32, 16));
    // Directions come in pairs, up 0 with down 1 and left 2 with right 3, so an opposite differs
    // only in its lowest bit.
    const u32 opposite[4] = { 1, 0, 3, 2 };
    for (u32 d = 0; d < 4; d++) {
        EXPECT_EQ(GridDir_Opposite(d), opposite[d]);
    }
}

} // namespace
