/*
 * Checks the sweeps that cut the field picture apart by changing windows and BG scroll from line
 * to line. Instead of waiting for real H-blanks, the tests set vcount, call FieldHBlank_Dispatch
 * and read the registers for that one line. The effects report their end through
 * effect.subEffectDone, which RunUntilDone polls frame by frame. After freeing an effect the tests
 * check that its memory is gone and, where it matters, its windows, tasks and H-blank slot.
 */
#include "game/field_effects/transitions/encounter_sweeps.h"

#include "encounter_effect_fixture.h"
#include "game/field_effects/transitions/encounter_graphics.h"
#include "game/graphics/scanline/scanline.h"
#include "gx/gx_window_regs.h"

namespace {

class EncounterSweepTest : public test::EncounterEffectFixture {
protected:
    EncounterEffect effect {};

    void SetUp() override
    {
        test::EncounterEffectFixture::SetUp();
        // The field exists only once the base SetUp has run, so it is linked afterwards.
        effect.fieldSystem = field.get();
    }

    // Frames until subEffectDone, each followed by one H-blank per line fed
    // by our own V-count sequence.
    u32 RunUntilDone(u32 limit = 60)
    {
        for (u32 frame = 1; frame <= limit; frame++) {
            Frame();
            if (effect.subEffectDone == 1) {
                return frame;
            }
        }
        // 0 means the limit passed without an end, which is why callers test the result against 0.
        return 0;
    }
};

// The low byte of a window's horizontal register is its right edge and the high byte its left
// edge.
u32 Win0Right()
{
    return DisplayRegisters.main.win0h & 0xFF;
}

u32 Win1Right()
{
    return DisplayRegisters.main.win1h & 0xFF;
}

// The scroll is a 9 bit field, so values from 0x100 up are negative: 0x1FB is 507 - 512 = -5.
s32 BgX(u32 layer)
{
    const u32 x = DisplayRegisters.main.bgofs[layer].ofs & 0x1FF;
    return x >= 0x100 ? static_cast<s32>(x) - 0x200 : static_cast<s32>(x);
}

TEST_F(EncounterSweepTest, StripSplitHalvesMoveApartAndEndBlank)
{
    StripSplit *split = StripSplit_New();
    ASSERT_NE(split, nullptr);
    StripSplit_Start(&effect, split, 96, 6, 0, 255 << 12, 10 << 12);
    EXPECT_EQ(effect.subEffectDone, 0);
    Frame(); // the set-up V-blank installs the handler
    EXPECT_NE(hblank->slots[0].inUse, 0u);
    Frame();
    Frame();
    ASSERT_GT(split->offset.value >> 12, 0);
    const s32 o = split->offset.value >> 12;
    // One H-blank per line, our own V-count sequence.
    for (u32 line : { 0u, 95u, 96u, 191u }) {
        DisplayRegisters.vcount = static_cast<u16>(line);
        FieldHBlank_Dispatch(hblank);
        const bool top = line < 96;
        for (u32 layer = 0; layer < 4; layer++) {
            // The lower half uses the negated offset, and shifting a negative number rounds down.
            // An offset of 20.5 gives 20 above and -21 below, while exactly 20 gives 20 and -20.
            EXPECT_EQ(BgX(layer), top ? o : -o - 1 + ((split->offset.value & 0xFFF) == 0 ? 1 : 0)) << line;
        }
        EXPECT_EQ(GX_GetVisibleWindows(), top ? 1u : 2u) << line;
        EXPECT_EQ(DisplayRegisters.main.winout & 0x3F, top ? 0u : 0x3Fu) << line;
    }
    // The two windows close toward opposite sides: at offset 20 the upper one ends at 235 and the
    // lower one's right edge is 21.
    EXPECT_EQ(Win0Right(), static_cast<u32>(255 - o));
    EXPECT_EQ(Win1Right(), static_cast<u32>(o + 1));
    // The motion's last value is 254.99..: |o| ends at 254.
    s32 last = 0;
    u32 frames = 0;
    while (effect.subEffectDone != 1 && frames < 20) {
        // Read before the frame runs, so after the loop it holds the offset from just before the
        // frame that reported done.
        last = split->offset.value >> 12;
        Frame();
        frames++;
    }
    EXPECT_EQ(last, 254);
    EXPECT_EQ(effect.subEffectDone, 1);
    EXPECT_EQ(DisplayRegisters.main.win0h, 0u);
    EXPECT_EQ(DisplayRegisters.main.win0v, 0u);
    EXPECT_EQ(GX_GetVisibleWindows(), 1u);
    EXPECT_EQ(hblank->slots[0].inUse, 0u);
    StripSplit_Free(split);
    // Done leaves window 0 on with no area; only freeing the split turns the windows off.
    EXPECT_EQ(GX_GetVisibleWindows(), 0u);
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0u);
}

TEST_F(EncounterSweepTest, StripSplitWithoutAFreeSlotStillEnds)
{
    // The two handlers take up the H-blank slots, so the split cannot install its own. Its motion
    // must not depend on that handler, or the transition would wait forever.
    auto none = [](FieldHBlankSlot *, void *) {};
    FieldHBlankSlot *a = FieldHBlank_AddHandler(hblank, none, nullptr);
    FieldHBlankSlot *b = FieldHBlank_AddHandler(hblank, none, nullptr);
    ASSERT_NE(b, nullptr);
    StripSplit *split = StripSplit_New();
    StripSplit_Start(&effect, split, 2, 6, 0, 255 << 12, 30 << 12);
    EXPECT_NE(RunUntilDone(), 0u);
    StripSplit_Free(split);
    FieldHBlank_RemoveHandler(a);
    FieldHBlank_RemoveHandler(b);
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
}

TEST_F(EncounterSweepTest, StripSplitFreedBeforeItsFirstVBlank)
{
    StripSplit *split = StripSplit_New();
    StripSplit_Start(&effect, split, 2, 6, 0, 255 << 12, 30 << 12);
    // The set-up task is still waiting for its V-blank here. Freeing has to remove it, or the next
    // frame would run it on freed memory.
    StripSplit_Free(split);
    Frame();
    Frame();
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0u);
    EXPECT_EQ(hblank->slots[0].inUse, 0u);
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
}

TEST_F(EncounterSweepTest, CornerWipeSplitsAtLines96And97)
{
    CornerWipe *wipe = CornerWipe_New();
    ASSERT_NE(wipe, nullptr);
    CornerWipe_Start(&effect, wipe, 8, 1 << 12, 1 << 12);
    Frame();
    Frame();
    Frame();
    for (u32 line : { 0u, 96u, 97u, 191u }) {
        DisplayRegisters.vcount = static_cast<u16>(line);
        FieldHBlank_Dispatch(hblank);
        EXPECT_EQ(GX_GetVisibleWindows(), line > 96 ? 2u : 1u) << line;
    }
    const u32 x = static_cast<u32>(wipe->x.value >> 12);
    const u32 y = static_cast<u32>(wipe->y.value >> 12);
    EXPECT_GT(x, 0u);
    EXPECT_EQ(Win0Right(), 255 - x);
    // The windows draw back from the middle by the same amount: with y at 3, window 0 ends at 93
    // and window 1 starts at 99.
    EXPECT_EQ(DisplayRegisters.main.win0v & 0xFF, 96 - y);
    EXPECT_EQ(DisplayRegisters.main.win1h >> 8, x);
    EXPECT_EQ(DisplayRegisters.main.win1v >> 8, 96 + y);
    EXPECT_NE(RunUntilDone(), 0u);
    CornerWipe_Free(wipe);
    EXPECT_EQ(GX_GetVisibleWindows(), 0u);
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
}

TEST_F(EncounterSweepTest, ZigzagToothTableAndEdge)
{
    ZigzagReveal *reveal = ZigzagReveal_New();
    ASSERT_NE(reveal, nullptr);
    ZigzagReveal_Start(&effect, reveal, 16, 8, 16, 31, 0);
    const u8 expected[16] = { 0, 2, 4, 6, 8, 10, 12, 14, 16, 14, 12, 10, 8, 6, 4, 2 };
    for (u32 i = 0; i < 16; i++) {
        EXPECT_EQ(reveal->teeth[i], expected[i]) << i;
        EXPECT_EQ(reveal->teeth[i + 16], expected[i]) << i;
    }
    Frame();
    Frame();
    for (u32 line : { 0u, 8u, 191u }) {
        DisplayRegisters.vcount = static_cast<u16>(line);
        FieldHBlank_Dispatch(hblank);
        // A tooth may reach past the left border: edge 10 minus tooth 16 is -6, which has to be
        // written as 0 and not wrap in the byte.
        s32 left = reveal->edge.value - reveal->teeth[line];
        EXPECT_EQ(DisplayRegisters.main.win0h >> 8, static_cast<u32>(left < 0 ? 0 : left)) << line;
    }
    const u16 before = DisplayRegisters.main.win0h;
    DisplayRegisters.vcount = 200;
    FieldHBlank_Dispatch(hblank);
    EXPECT_EQ(DisplayRegisters.main.win0h, before);
    EXPECT_NE(RunUntilDone(), 0u);
    EXPECT_EQ(GX_GetVisibleWindows(), 0u);
    ZigzagReveal_Free(reveal);
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
}

TEST_F(EncounterSweepTest, ZipperNegatesPairsOfLines)
{
    WaveEffect holder;
    WaveEffect_Init(&holder, ENCOUNTER_HEAP);
    ASSERT_NE(holder.wave, nullptr);
    WaveEffect_Start(&holder, 0, 191, 682, 12 << 12, 800, WaveEffect_MainBg0Scroll(), 0, ENCOUNTER_HEAP);
    u32 *lines = ScanlineWave_GetCurrentBuffer(holder.wave);
    ASSERT_NE(lines, nullptr);
    for (u32 i = 0; i < SCANLINE_LINES; i++) {
        // The low half is the x scroll and the high half the y scroll. The zipper keeps 3 or turns
        // it into -3, 0xFFFD in 16 bits, and clears the 7.
        lines[i] = 0x00070003;
    }
    WaveEffect_Zipper(&holder, 2);
    const u32 expected[] = { 3, 3, 0xFFFD, 0xFFFD, 3, 3 };
    for (u32 i = 0; i < 6; i++) {
        EXPECT_EQ(lines[i], expected[i]) << i;
    }
    WaveEffect_Free(&holder);
    EXPECT_EQ(Heap_GetBlockCount(ENCOUNTER_HEAP), baseBlocks);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetIrqList()), 0u);
}

} // namespace
