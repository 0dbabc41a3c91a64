/*
 * Checks the blink of one 16-colour palette line, a task that alternates between the line as read
 * at the start and a version with colours 11 to 14 replaced by colour 15. The fixture puts known
 * colours into a palette record, and the tests run the main task list to count frames exactly.
 * Because the blink writes just at the changes of its cycle, tests overwrite the line with a
 * marker colour to tell a frame that writes from one that does not. Mode requests take effect on
 * the next frame, while freeing the blink takes its task away at once.
 */
#include "game/graphics/palette/palette_blink.h"

#include "game/graphics/display.h"
#include "game/graphics/palette/palette_data.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u32 kLine = 3;

using Line = std::array<u16, 16>;

// Sixteen different colours from 0x0401 to 0x4010, none of them 0 or the marker 0x7FFF.
Line StartColors()
{
    Line line {};
    for (u32 i = 0; i < 16; i++) {
        line[i] = static_cast<u16>(0x0401 * (i + 1));
    }
    return line;
}

// Builds the expected lit line from the saved one; colours 0 to 10 and 15 stay as they were.
Line Lit(const Line &saved)
{
    Line line = saved;
    for (u32 i = 11; i <= 14; i++) {
        line[i] = saved[15];
    }
    return line;
}

class PaletteBlinkTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        data = PaletteData_New(kHeap);
        PaletteData_AllocBuffers(data, PALETTE_KIND_SUB_BG, 512, kHeap);
        PaletteData_Fill(data, PALETTE_KIND_SUB_BG, PALETTE_BOTH, 0, 0, 256);
        PaletteData_LoadBuffer(data, saved.data(), PALETTE_KIND_SUB_BG, kLine * 16, 32);
    }

    void TearDown() override { PaletteData_Free(data); }

    void RunFrames(u32 count)
    {
        for (u32 i = 0; i < count; i++) {
            SysTask_RunList(SysTask_GetMainList());
        }
    }

    // The line in both buffers of the record, or the sub BG palette image.
    Line RecordLine(u32 which = PALETTE_FADED) const
    {
        Line line {};
        const u16 *colors = which == PALETTE_FADED ? PaletteData_GetFadedBuffer(data, PALETTE_KIND_SUB_BG)
                                                   : PaletteData_GetUnfadedBuffer(data, PALETTE_KIND_SUB_BG);
        std::memcpy(line.data(), colors + kLine * 16, 32);
        return line;
    }

    // Marks the line so that a frame that writes shows.
    void Scribble()
    {
        PaletteData_Fill(data, PALETTE_KIND_SUB_BG, PALETTE_BOTH, 0x7FFF, kLine * 16, kLine * 16 + 16);
    }

    Line saved = StartColors();
    PaletteData *data = nullptr;
};

TEST_F(PaletteBlinkTest, CycleShowsColour15ForEightFramesOfThirtyTwo)
{
    u16 tasks = SysTask_GetUsedCount(SysTask_GetMainList());
    PaletteBlink *blink = PaletteBlink_Start(data, 1, kLine, kHeap);
    ASSERT_NE(blink, nullptr);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasks + 1);
    Scribble();
    // The first run counts as frame 0 and writes the saved colours over the marker, into both
    // buffers.
    RunFrames(1);  // frame 0
    EXPECT_EQ(RecordLine(), saved);
    EXPECT_EQ(RecordLine(PALETTE_UNFADED), saved);
    Scribble();
    RunFrames(23);  // frames 1-23 write nothing
    EXPECT_EQ(RecordLine()[0], 0x7FFF);
    RunFrames(1);  // frame 24
    EXPECT_EQ(RecordLine(), Lit(saved)) << "the rest of the line is the saved colours again";
    // Seven frames finish the cycle of 32 and the eighth is frame 0 of the next one, which puts
    // the saved colours back.
    RunFrames(8);  // frames 25-31, then frame 32
    EXPECT_EQ(RecordLine(), saved);
    PaletteBlink_Free(blink);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasks);
}

TEST_F(PaletteBlinkTest, PauseHoldsAndRestartBeginsTheCycleAgain)
{
    PaletteBlink *blink = PaletteBlink_Start(data, 1, kLine, kHeap);
    RunFrames(29);  // frames 0-28
    PaletteBlink_SetMode(blink, PALETTE_BLINK_REQUEST_PAUSE);
    // Longer than a whole cycle. A blink that was still running would have reached frame 68, four
    // frames into its third cycle, and would show the saved colours.
    RunFrames(40);
    EXPECT_EQ(RecordLine(), Lit(saved));
    PaletteBlink_SetMode(blink, PALETTE_BLINK_REQUEST_RESTART);
    RunFrames(1);
    EXPECT_EQ(RecordLine(), Lit(saved)) << "the restart frame writes nothing";
    RunFrames(1);
    EXPECT_EQ(RecordLine(), saved);
    // An unknown request is ignored and the blink stays in its running mode.
    PaletteBlink_SetMode(blink, 7);
    EXPECT_EQ(blink->mode, PALETTE_BLINK_RUNNING);
    PaletteBlink_Free(blink);
}

TEST_F(PaletteBlinkTest, StopRestoresTheLineAsReadAtStart)
{
    u16 tasks = SysTask_GetUsedCount(SysTask_GetMainList());
    u32 blocks = Heap_GetBlockCount(kHeap);
    PaletteBlink *blink = PaletteBlink_Start(data, 1, kLine, kHeap);
    RunFrames(25);
    // Wipes the line, so the restored colours can come just from the copy made at the start.
    Scribble();
    PaletteBlink_SetMode(blink, PALETTE_BLINK_REQUEST_STOP);
    // The stop is carried out by this run, which also frees the blink's data; the pointer must not
    // be used or freed afterwards.
    RunFrames(1);
    EXPECT_EQ(RecordLine(), saved);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasks);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks) << "the task's data is freed";
}

TEST_F(PaletteBlinkTest, FreeLeavesTheColoursAsTheyAre)
{
    PaletteBlink *blink = PaletteBlink_Start(data, 1, kLine, kHeap);
    RunFrames(26);
    PaletteBlink_Free(blink);
    // Enough frames to pass the next change back to the saved colours, had the task survived.
    RunFrames(40);
    EXPECT_EQ(RecordLine(), Lit(saved));
}

TEST_F(PaletteBlinkTest, WithoutARecordTheBlinkWritesThePaletteImage)
{
    // The blink reads its line when it starts, so the colours have to be in the palette image
    // before that.
    std::memcpy(PaletteRam_GetMainBg() + kLine * 16, saved.data(), 32);
    PaletteBlink *blink = PaletteBlink_Start(nullptr, 0, kLine, kHeap);
    ASSERT_NE(blink, nullptr);
    RunFrames(25);
    Line line {};
    std::memcpy(line.data(), PaletteRam_GetMainBg() + kLine * 16, 32);
    EXPECT_EQ(line, Lit(saved));
    // The sub screen's image stays untouched, since the second argument of 0 picks the main
    // screen.
    EXPECT_TRUE(test::AllZero(reinterpret_cast<const u8 *>(PaletteRam_GetSubBg()), 512));
    PaletteBlink_SetMode(blink, PALETTE_BLINK_REQUEST_STOP);
    RunFrames(1);
    std::memcpy(line.data(), PaletteRam_GetMainBg() + kLine * 16, 32);
    EXPECT_EQ(line, saved);
}

TEST_F(PaletteBlinkTest, ALineTheSourceDoesNotHoldIsRefused)
{
    test::AssertCounter asserts;
    EXPECT_EQ(PaletteBlink_Start(nullptr, 0, 16, kHeap), nullptr);
    PaletteData_AllocBuffers(data, PALETTE_KIND_MAIN_BG, 64, kHeap);
    EXPECT_EQ(PaletteBlink_Start(data, 0, 2, kHeap), nullptr) << "two palettes only";
    EXPECT_EQ(asserts.count(), 2);
    PaletteBlink_SetMode(nullptr, PALETTE_BLINK_REQUEST_STOP);
    PaletteBlink_Free(nullptr);
}

} // namespace
