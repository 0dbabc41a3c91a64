// Scanline buffers and waves: the offset table, the wave moving through
// the lines with its phase, the halves of a line value it may touch, and
// what a DMA restart leaves in the destination word.
#include "game/graphics/scanline/scanline.h"

#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "reg/reg_display.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

namespace {

// Heap ids, angles and pixel amounts are integers here. 682 is the angle between two table entries
// where 0x10000 is a full turn, so 96 entries come to 65472, just short of one turn, and the 192
// entries hold about two periods.
constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u16 kAngleStep = 682;
constexpr s32 kAmplitude = 0xC000; // 12 pixels

// Packs a scroll pair as one register word holds it, y in the high half and x in the low half:
// Value(32, 16) is 0x00100020. y is widened before the shift so that values from 0x8000 up do not
// reach the sign bit of an int.
u32 Value(u16 x, u16 y)
{
    return static_cast<u32>(y) << 16 | x;
}

class ScanlineTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        // Counted before the wave exists, so TearDown also notices a wave or line buffer that
        // stays allocated.
        baseBlocks = Heap_GetBlockCount(kHeap);
        wave = ScanlineWave_New(kHeap);
        ASSERT_NE(wave, nullptr);
    }

    void TearDown() override
    {
        ScanlineWave_StopAndFree(wave);
        EXPECT_EQ(Heap_GetBlockCount(kHeap), baseBlocks);
    }

    // Runs the wave's task once but does not swap. After it, the current buffer is the one just
    // filled; it becomes the finished one when a test calls ScanlineWave_SwapBuffers.
    void RunFrame()
    {
        SysTask_RunList(SysTask_GetMainList());
    }

    u32 *Target()
    {
        return &DisplayRegisters.main.bgofs[1].lineTarget;
    }

    ScanlineWave *wave = nullptr;
    u32 baseBlocks = 0;
};

TEST_F(ScanlineTest, TheOffsetTableIsOneSinePeriodScaledToTheAmplitude)
{
    // Speed 0 and base 0 leave just the table to look at. Entry 12 is about 45 degrees: 12 * 0.707
    // = 8.48, stored as 8. Entry 24 is the crest and entry 72 the trough.
    ScanlineWave_StartHorizontal(wave, 0, 191, kAngleStep, kAmplitude, 0, Target(), 0, 5);
    const struct {
        u32 entry;
        s16 offset;
    } expected[] = { { 0, 0 }, { 12, 8 }, { 24, 12 }, { 48, 0 }, { 72, -12 } };
    for (const auto &e : expected) {
        EXPECT_EQ(wave->offsets[e.entry], e.offset) << "entry " << e.entry;
    }
}

// The phase after one frame, and where line 0 then reads the table.
struct PhaseCase {
    u16 phase;
    s16 speed;
    u16 next;
};

// The phase counts hundredths of a line and wraps at 192 * 100 = 19200: 19000 + 800 = 19800
// becomes 600, and 0 - 800 becomes 18400.
TEST_F(ScanlineTest, ThePhaseMovesBySpeedAndWrapsBothWays)
{
    const PhaseCase cases[] = {
        { 0, 800, 800 },
        { 19000, 800, 600 },
        { 0, -800, 18400 },
        { 19199, 1, 0 },
        { 150, -100, 50 },
    };
    ScanlineWave_StartHorizontal(wave, 0, 191, kAngleStep, kAmplitude, 0, Target(), Value(32, 16), 5);
    for (const PhaseCase &c : cases) {
        wave->phase = c.phase;
        wave->speed = static_cast<u16>(c.speed);
        RunFrame();
        EXPECT_EQ(wave->phase, c.next) << c.phase << " + " << c.speed;
        ScanlineWave_SwapBuffers(wave);
    }
    // Speed 800 moves the wave by 8 lines a frame: line 0 reads entry 8.
    wave->phase = 800;
    RunFrame();
    EXPECT_EQ(ScanlineWave_GetCurrentBuffer(wave)[0], Value(static_cast<u16>(32 + wave->offsets[8]), 16));
}

TEST_F(ScanlineTest, HorizontalWavesKeepTheYHalfEvenWhenXWraps)
{
    const u32 base = Value(0xFFFE, 0x0040);
    ScanlineWave_StartHorizontal(wave, 0, 191, kAngleStep, kAmplitude, 0, Target(), base, 5);
    RunFrame();
    const u32 *values = ScanlineWave_GetCurrentBuffer(wave);
    for (u32 line = 0; line < 192; line++) {
        ASSERT_EQ(values[line] >> 16, 0x0040u) << "line " << line;
        ASSERT_EQ(values[line] & 0xFFFF, static_cast<u32>(0xFFFE + wave->offsets[line]) & 0xFFFF) << "line " << line;
    }
}

TEST_F(ScanlineTest, VerticalWavesAddToTheYHalfHalfAPeriodOn)
{
    ScanlineWave_StartVertical(wave, 10, 20, kAngleStep, kAmplitude, 0, Target(), Value(5, 100), 5);
    RunFrame();
    const u32 *values = ScanlineWave_GetCurrentBuffer(wave);
    EXPECT_EQ(values[9], Value(5, 100));
    EXPECT_EQ(values[21], Value(5, 100));
    // Line 10 is the first changed: entry (0 + 180) mod 192, then on.
    EXPECT_EQ(values[10], Value(5, static_cast<u16>(100 + wave->offsets[180])));
    EXPECT_EQ(values[20], Value(5, static_cast<u16>(100 + wave->offsets[190])));
}

TEST_F(ScanlineTest, StopRefillsTheCurrentBufferWithTheBaseValue)
{
    ScanlineWave_StartHorizontal(wave, 0, 191, kAngleStep, kAmplitude, 300, Target(), Value(32, 16), 5);
    RunFrame();
    ScanlineWave_Stop(wave);
    const u32 *values = ScanlineWave_GetCurrentBuffer(wave);
    for (u32 line = 0; line < 192; line++) {
        ASSERT_EQ(values[line], Value(32, 16)) << "line " << line;
    }
    // Stopped, the wave no longer runs and may start again.
    u16 phase = wave->phase;
    RunFrame();
    EXPECT_EQ(wave->phase, phase);
    // With the wave stopped the swap has no effect, so the refilled buffer stays current.
    ScanlineWave_SwapBuffers(wave);
    EXPECT_EQ(ScanlineWave_GetCurrentBuffer(wave), values);
    ScanlineWave_StartVertical(wave, 0, 191, kAngleStep, kAmplitude, 300, Target(), 0, 5);
    EXPECT_NE(wave->task, nullptr);
}

TEST_F(ScanlineTest, RestartLeavesLineZeroOfTheFinishedBufferInTheTarget)
{
    ScanlineWave_StartHorizontal(wave, 0, 191, kAngleStep, kAmplitude, 1200, Target(), Value(7, 3), 5);
    RunFrame(); // phase 0: line 0 gets entry 0
    ScanlineWave_SwapBuffers(wave);
    ScanlineWave_RestartDma(wave);
    EXPECT_EQ(*Target(), Value(static_cast<u16>(7 + wave->offsets[0]), 3));
    RunFrame(); // phase 1200: line 0 gets entry 12
    ScanlineWave_SwapBuffers(wave);
    ScanlineWave_RestartDma(wave);
    EXPECT_EQ(*Target(), Value(static_cast<u16>(7 + wave->offsets[12]), 3));
    // The scroll register itself is never written.
    EXPECT_EQ(DisplayRegisters.main.bgofs[1].ofs, 0u);
    ScanlineWave_Stop(wave);
    *Target() = 0;
    // The word was cleared by hand and the base value is not 0, so a restart that still wrote for
    // a stopped wave would show here.
    ScanlineWave_RestartDma(wave);
    EXPECT_EQ(*Target(), 0u);
}

TEST_F(ScanlineTest, LinesBelowTheScreenCountAsTheLastLine)
{
    // Both ends are clamped to 191, which leaves a wave of one line and keeps the writes inside
    // the 192 entries of the buffer.
    ScanlineWave_StartHorizontal(wave, 250, 255, kAngleStep, kAmplitude, 0, Target(), Value(1, 1), 5);
    EXPECT_EQ(wave->firstLine, 191);
    EXPECT_EQ(wave->lastLine, 191);
    RunFrame();
    const u32 *values = ScanlineWave_GetCurrentBuffer(wave);
    EXPECT_EQ(values[191], Value(static_cast<u16>(1 + wave->offsets[0]), 1));
    EXPECT_EQ(values[190], Value(1, 1));
}

TEST_F(ScanlineTest, BuffersSwapOnlyWhileEnabledAndNullRecordsAreReported)
{
    u32 a[4] = {};
    u32 b[4] = {};
    ScanlineBuffer *set = ScanlineBuffer_New(kHeap, a, b);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(ScanlineBuffer_GetCurrent(set), a);
    EXPECT_EQ(ScanlineBuffer_GetOther(set), b);
    ScanlineBuffer_Swap(set);
    EXPECT_EQ(ScanlineBuffer_GetCurrent(set), b);
    // While swapping is off a swap request is dropped, not kept for later: b stays current.
    ScanlineBuffer_SetSwapEnabled(set, 0);
    ScanlineBuffer_Swap(set);
    EXPECT_EQ(ScanlineBuffer_GetCurrent(set), b);
    ScanlineBuffer_Free(set);

    test::AssertCounter asserts;
    ScanlineBuffer_Swap(nullptr);
    EXPECT_EQ(ScanlineBuffer_GetCurrent(nullptr), nullptr);
    EXPECT_EQ(ScanlineBuffer_GetOther(nullptr), nullptr);
    ScanlineBuffer_SetSwapEnabled(nullptr, 1);
    ScanlineBuffer_Free(nullptr);
    // Five calls on null give four asserts, so one of them accepts null silently.
    EXPECT_EQ(asserts.count(), 4);
    ScanlineWave_StartHorizontal(nullptr, 0, 191, kAngleStep, kAmplitude, 0, Target(), 0, 5);
    // This start is the valid one. The null record before it and the second start on a running
    // wave after it bring the count from 4 to 6.
    ScanlineWave_StartHorizontal(wave, 0, 191, kAngleStep, kAmplitude, 0, Target(), 0, 5);
    ScanlineWave_StartVertical(wave, 0, 191, kAngleStep, kAmplitude, 0, Target(), 0, 5);
    EXPECT_EQ(asserts.count(), 6);
}

} // namespace
