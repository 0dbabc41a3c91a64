// The index's interface pieces: the key cursor over a grid with cells
// that stop, pass or block; the brightness fade's writes; the linear
// mover's arrival; the selection frame's pulse and glide.
#include "game/creature_index/index_drawing.h"
#include "game/creature_index/index_widgets.h"
#include "reg/reg_display.h"
#include "support/assert_counter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

// A row of five cells with the given stop modes, ids 10-14.
struct Row {
    // The grid reads these cells through a pointer and keeps no copy, as the vertical test shows
    // by changing a cell after the init. A copied Row would therefore still use the cells of the
    // Row it came from.
    IndexCursorCell cells[5];
    IndexCursorGrid grid;

    explicit Row(std::vector<s32> stops, s32 start = 0)
    {
        for (s32 i = 0; i < 5; i++) {
            // Cells are 16 wide at a pitch of 20, so cell 3 starts at x 60 and has id 13. The 0
            // before the id is the vertical mode, which a one-row grid does not need.
            IndexCursorCell_Init(&cells[i], 20 * i, 0, 16, 16, stops[static_cast<size_t>(i)], 0, 10 + i);
        }
        IndexCursorGrid_Init(&grid, cells, 5, 1);
        IndexCursorGrid_Apply(&grid, INDEX_CURSOR_SET_COLUMN, start);
    }
};

// A move is taken as unit moves, each looking for its own stop. With start 0 and move 3 over { 0,
// 0, 0, 1, 0 }, the first two land on columns 1 and 2 and the third meets the mode 1 cell, so the
// cursor stays on 2. A scan that runs off the row over mode 2 cells finds no stop and leaves the
// column as it was.
TEST(IndexCursorGrid, HorizontalMovesStopPassOrAreBlocked)
{
    struct Case {
        const char *name;
        std::vector<s32> stops;
        s32 start;
        s32 move;
        s32 column;
    };
    const Case cases[] = {
        { "one right", { 0, 0, 0, 0, 0 }, 0, 1, 1 },
        { "at the edge", { 0, 0, 0, 0, 0 }, 4, 1, 4 },
        { "passes over 2", { 0, 2, 2, 0, 0 }, 0, 1, 3 },
        { "passes over to the edge", { 0, 0, 0, 2, 2 }, 2, 1, 2 },
        { "blocked by 1 with a stop beyond", { 0, 1, 0, 0, 0 }, 0, 1, 0 },
        { "three unit moves, the last blocked", { 0, 0, 0, 1, 0 }, 0, 3, 2 },
        { "left by two", { 0, 0, 0, 0, 0 }, 4, -2, 2 },
        { "no move", { 0, 0, 0, 0, 0 }, 2, 0, 2 },
    };
    for (const Case &c : cases) {
        Row row(c.stops, c.start);
        IndexCursorGrid_Apply(&row.grid, INDEX_CURSOR_MOVE_X, c.move);
        EXPECT_EQ(row.grid.column, c.column) << c.name;
    }
}

TEST(IndexCursorGrid, VerticalPassesByVerticalModeStopsByStopModeAndJumpsFindIds)
{
    IndexCursorCell cells[3];
    IndexCursorCell_Init(&cells[0], 0, 0, 8, 8, 0, 0, 1);
    IndexCursorCell_Init(&cells[1], 0, 20, 8, 8, 2, 0, 2); // stops a scan, cannot be stopped on
    IndexCursorCell_Init(&cells[2], 0, 40, 8, 8, 0, 0, 3);
    IndexCursorGrid grid;
    IndexCursorGrid_Init(&grid, cells, 1, 3);
    // Row 1 has vertical mode 0, so the scan ends there, but its stop mode 2 forbids landing. The
    // cursor stays on row 0 and does not go on to row 2.
    IndexCursorGrid_Apply(&grid, INDEX_CURSOR_MOVE_Y, 1);
    EXPECT_EQ(grid.row, 0);
    // With vertical mode 2 the scan passes over row 1 and reaches row 2. The change takes effect
    // without a new init because the grid reads the caller's cells.
    cells[1].verticalMode = 2;
    IndexCursorGrid_Apply(&grid, INDEX_CURSOR_MOVE_Y, 1);
    EXPECT_EQ(grid.row, 2);
    IndexCursorGrid_Apply(&grid, INDEX_CURSOR_JUMP_TO_ID, 1);
    EXPECT_EQ(grid.row, 0);
    // An id that no cell has leaves the cursor where the last jump put it.
    IndexCursorGrid_Apply(&grid, INDEX_CURSOR_JUMP_TO_ID, 99);
    EXPECT_EQ(grid.row, 0);
    s32 x = 0, y = 0;
    IndexCursorGrid_Apply(&grid, INDEX_CURSOR_JUMP_TO_ID, 3);
    IndexCursorGrid_GetCurrentPosition(&grid, &x, &y);
    EXPECT_EQ(y, 40);
    test::AssertCounter asserts;
    // Rows run from 0 to 2, so row 3 is refused with one failed check.
    IndexCursorGrid_Apply(&grid, INDEX_CURSOR_SET_ROW, 3);
    EXPECT_EQ(grid.row, 2) << "a row outside the grid changes nothing";
    EXPECT_EQ(asserts.count(), 1);
    // A zeroed grid has no cells at all. A move on it must do nothing, and its current id is -1,
    // which no cell of these tests uses.
    IndexCursorGrid empty {};
    IndexCursorGrid_Apply(&empty, INDEX_CURSOR_MOVE_X, 1);
    EXPECT_EQ(IndexCursorGrid_GetCurrentId(&empty), -1);
}

TEST(IndexBrightnessFade, FourStepsWriteTheEffectFiveTimesThenStop)
{
    IndexBrightnessFade fade;
    IndexBrightnessFade_Init(&fade, 4, -16, 0, 0, 16, 8, 0, 0);
    std::vector<s32> levels;
    std::vector<s32> done;
    for (int i = 0; i < 7; i++) {
        // Clearing the registers before each step makes a nonzero bldcnt prove that this step
        // wrote. That tells a written level 0, as in step 5, from no write at all, recorded as -1.
        DisplayRegisters.main.blend = {};
        done.push_back(IndexBrightnessFade_Step(&fade));
        levels.push_back(DisplayRegisters.main.blend.bldcnt != 0 ? static_cast<s32>(DisplayRegisters.main.blend.bldy)
                                                                 : -1);
    }
    // Four steps have five levels counting both ends, so the fifth call writes the end level and
    // is the first to report done.
    EXPECT_EQ(done, (std::vector<s32> { 0, 0, 0, 0, 1, 1, 1 }));
    EXPECT_EQ(levels[0], 16) << "the start level: 16 darker";
    EXPECT_EQ(levels[4], 0);
    EXPECT_EQ(levels[5], -1) << "nothing written once done";
    EXPECT_EQ(levels[6], -1);
}

TEST(IndexLinearMove, TheFirstCallYieldsTheStartAndTheEndComesOnCallStepsPlusOne)
{
    IndexLinearMove move;
    // x goes from 56 to 48 and y from 80 to 72 in 4 steps, so x changes by -2 a step. The first
    // call gives the start, so call 5 is the first to give 48 and report done; later calls stay
    // there.
    IndexLinearMove_Init(&move, 56, 48, 80, 72, 4);
    std::vector<s32> xs;
    std::vector<s32> done;
    for (int i = 0; i < 6; i++) {
        done.push_back(IndexLinearMove_Step(&move));
        xs.push_back(move.x);
    }
    EXPECT_EQ(xs, (std::vector<s32> { 56, 54, 52, 50, 48, 48 }));
    EXPECT_EQ(done, (std::vector<s32> { 0, 0, 0, 0, 1, 1 }));
    IndexLinearMove still;
    IndexLinearMove_Init(&still, 3, 9, 0, 0, 0);
    EXPECT_EQ(IndexLinearMove_Step(&still), 1) << "no steps: there at once";
    EXPECT_EQ(still.x, 9);
}

TEST(IndexSelectionFrame, ThePulseGrowsAtMostThreePixelsAndRepeatsEvery64Frames)
{
    // The set keeps each distinct growth once, so comparing it with 0 to 3 shows both that the
    // limit holds and that no value between is skipped.
    std::set<s32> growths;
    std::vector<s32> first;
    for (s32 phase = 0; phase < 128; phase++) {
        growths.insert(IndexSelectionFrame_PulseGrowth(phase % 64));
        if (phase < 64) {
            first.push_back(IndexSelectionFrame_PulseGrowth(phase));
        } else {
            EXPECT_EQ(IndexSelectionFrame_PulseGrowth(phase % 64), first[static_cast<size_t>(phase - 64)]);
        }
    }
    EXPECT_EQ(growths, (std::set<s32> { 0, 1, 2, 3 }));
    EXPECT_EQ(IndexSelectionFrame_PulseGrowth(31), 3);
    EXPECT_EQ(IndexSelectionFrame_PulseGrowth(63), 0);
}

TEST(IndexSelectionFrame, AGlideArrivesOnItsFourthStepAndTheSameTargetDoesNotRestartIt)
{
    IndexDrawing drawing;
    std::memset(&drawing, 0, sizeof(drawing));
    // The mover writes through this pointer, so it must be set after the memset, which would clear
    // it.
    drawing.frameMove.frame = &drawing.frame;
    IndexDrawing_SetFrame(&drawing, 10, 10, 20, 20);
    IndexDrawing_MoveFrame(&drawing, 40, 70, 32, 16);
    std::vector<s32> xs;
    for (int i = 0; i < 4; i++) {
        IndexFrameMove_Step(&drawing.frameMove);
        xs.push_back(drawing.frame.x);
    }
    // A third of 30 in 20.12 falls just short of 10.
    EXPECT_EQ(xs, (std::vector<s32> { 10, 19, 30, 40 }));
    EXPECT_EQ(drawing.frameMove.moving, 0);
    EXPECT_EQ(drawing.frame.height, 16);
    IndexDrawing_SetFrame(&drawing, 0, 0, 8, 8);
    // This target equals that of the finished glide, yet a new glide starts: only a glide still
    // under way ignores a repeated target.
    IndexDrawing_MoveFrame(&drawing, 40, 70, 32, 16);
    IndexFrameMove_Step(&drawing.frameMove);
    IndexFrameMove_Step(&drawing.frameMove);
    const s32 x = drawing.frame.x;
    IndexDrawing_MoveFrame(&drawing, 40, 70, 32, 16);
    EXPECT_EQ(drawing.frameMove.centre.step, 2) << "the same target keeps the glide where it is";
    IndexFrameMove_Step(&drawing.frameMove);
    // The third step moves on from where the second left the frame, so the repeated call neither
    // restarted nor froze the glide.
    EXPECT_GT(drawing.frame.x, x);
}

TEST(IndexButton, TheLabelFollowsThePressFrame)
{
    struct Case {
        u32 frame;
        s32 y;
    };
    // The offsets from the base -14 are 0, -2, -4 and -2 for frames 0 to 3, so the label is
    // highest in frame 2. Frame 7 lies past that sequence and gets no offset.
    for (const Case &c : { Case { 0, -14 }, Case { 1, -16 }, Case { 2, -18 }, Case { 3, -16 }, Case { 7, -14 } }) {
        EXPECT_EQ(IndexButton_LabelY(c.frame, -14), c.y) << c.frame;
    }
}

} // namespace
