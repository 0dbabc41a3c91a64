/*
 * Drives the H-blank dispatcher and the poison wobble, which shifts background 0 sideways by a
 * different offset per band of lines. The tests stand in for the hardware: they run the main and
 * IRQ task lists by hand, set the line counter and the H-blank flag, and read the scroll register
 * back. Within a frame the main list comes first, as it prepares the line offsets that the IRQ
 * list and the H-blank handler then show. Task counts and handler slots are compared with their
 * state before the start, to see that a run gives back what it took.
 */
#include "game/field/render/field_hblank.h"

#include "game/field/process/field_map.h"
#include "game/graphics/scanline/scanline.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "reg/reg_display.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The H-blank flag is bit 1 of the display status register.
constexpr u16 kInHBlank = 1u << 1;

class FieldHBlankTest : public testing::Test {
protected:
    FieldHBlank *hblank = nullptr;
    PoisonWobble *wobble = nullptr;
    u16 mainTasks = 0;
    u16 irqTasks = 0;

    // The callback is cleared before the start because a start is refused while one is installed.
    // The task counts are taken last, so the tests can compare differences and not absolute
    // numbers.
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x10000), 0);
        HBlank_ClearCallback();
        hblank = FieldHBlank_New(HEAP_ID_FIELD_MAP);
        ASSERT_TRUE(FieldHBlank_Start(hblank));
        wobble = PoisonWobble_New(hblank, HEAP_ID_FIELD_MAP);
        ASSERT_NE(wobble, nullptr);
        mainTasks = SysTask_GetUsedCount(SysTask_GetMainList());
        irqTasks = SysTask_GetUsedCount(SysTask_GetIrqList());
    }

    // The wobble goes before the dispatcher it was created with, and the heap that both were
    // allocated from goes last.
    void TearDown() override
    {
        PoisonWobble_Free(wobble);
        FieldHBlank_Free(hblank);
        HBlank_ClearCallback();
        Heap_Destroy(HEAP_ID_FIELD_MAP);
    }

    // The register holds the horizontal offset in its low half and the vertical one in its high
    // half; the cast keeps the horizontal. Negative shifts wrap, so callers cast the result to
    // s16.
    u16 Offset() const { return static_cast<u16>(DisplayRegisters.main.bgofs[0].ofs); }

    // The game's frame, then the H-blank after line v, then the V-blank.
    void Frame()
    {
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetIrqList());
    }

    // Raises the flag just for the dispatch and lowers it again, so a later call starts outside
    // H-blank. The result is the offset left in the register for the following line.
    u16 HBlankAt(u32 line)
    {
        DisplayRegisters.vcount = static_cast<u16>(line);
        DisplayRegisters.dispstat |= kInHBlank;
        FieldHBlank_Dispatch(hblank);
        DisplayRegisters.dispstat &= static_cast<u16>(~kInHBlank);
        return Offset();
    }

    // Looks up the current buffer at each call, so the pointer should be fetched anew every frame.
    const u16 *Written() { return wobble->lines[wobble->buffers->current]; }
};

TEST_F(FieldHBlankTest, TheWobblesBandsRiseAndFallAndItsOffsetsEndAtZero)
{
    ASSERT_TRUE(PoisonWobble_Start(wobble));
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), mainTasks + 1);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetIrqList()), irqTasks + 2);
    std::vector<s32> amplitudes;
    std::vector<u16> shown;
    for (int frame = 0; frame < 10 && PoisonWobble_IsActive(wobble); ++frame) {
        SysTask_RunList(SysTask_GetMainList());
        // Asked again because the main list may have ended the wobble in this very frame. Frame 0
        // is left out of the pattern check.
        if (frame > 0 && PoisonWobble_IsActive(wobble)) {
            const u16 *lines = Written();
            const s32 c = static_cast<s16>(lines[10]);
            amplitudes.push_back(c);
            for (u32 n = 0; n < POISON_WOBBLE_LINES; ++n) {
                ASSERT_EQ(static_cast<s16>(lines[n]), (n / 10) % 2 == 0 ? -c : c) << "line " << n;
            }
        }
        SysTask_RunList(SysTask_GetIrqList());
        shown.push_back(Offset());
        if (PoisonWobble_IsActive(wobble) && frame > 0) {
            // A line of the hardware's H-blank takes the next line's value.
            const s32 c = amplitudes.back();
            EXPECT_EQ(static_cast<s16>(HBlankAt(8)), -c);
            EXPECT_EQ(static_cast<s16>(HBlankAt(9)), c);
            EXPECT_EQ(static_cast<s16>(HBlankAt(191)), -c) << "line 0 after line 191";
            DisplayRegisters.vcount = 200;
            DisplayRegisters.dispstat |= kInHBlank;
            const u16 before = Offset();
            FieldHBlank_Dispatch(hblank);
            EXPECT_EQ(Offset(), before) << "no write past line 191";
            DisplayRegisters.dispstat = 0;
        }
    }
    // Frames 1 to 6 give these six values; the closing 0 is a full frame without shift before the
    // wobble ends.
    EXPECT_EQ(amplitudes, (std::vector<s32> { 1, 2, 3, 2, 1, 0 }));
    EXPECT_FALSE(PoisonWobble_IsActive(wobble));
    EXPECT_EQ(DisplayRegisters.main.bgofs[0].ofs, 0u) << "both offsets 0 after it";
    // The host's one H-blank a frame: the shown line 0 shifts the whole layer.
    EXPECT_EQ(static_cast<s16>(shown[1]), -1);
    EXPECT_EQ(static_cast<s16>(shown[3]), -3);
    // The wobble ended by itself, without a stop, and still returned its three tasks and its slot.
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), mainTasks);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetIrqList()), irqTasks);
    EXPECT_EQ(hblank->slots[0].inUse, 0u);
}

TEST_F(FieldHBlankTest, AStartWhileRunningIsIgnoredAndTwoHandlersAreTheLimit)
{
    ASSERT_TRUE(PoisonWobble_Start(wobble));
    test::AssertCounter asserts;
    EXPECT_FALSE(PoisonWobble_Start(wobble));
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), mainTasks + 1) << "no leaked task";
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetIrqList()), irqTasks + 2);
    EXPECT_EQ(hblank->slots[1].inUse, 0u) << "no second H-blank slot";

    // Static because a lambda passed as a plain function pointer cannot capture a local. It is
    // reset by hand as it outlives a repeated run of the test.
    static int calls = 0;
    calls = 0;
    FieldHBlankSlot *other = FieldHBlank_AddHandler(hblank, [](FieldHBlankSlot *, void *) { ++calls; }, nullptr);
    ASSERT_EQ(other, &hblank->slots[1]);
    // The wobble holds slot 0 and the counter slot 1, so a third handler gets null and raises the
    // second assert.
    EXPECT_EQ(FieldHBlank_AddHandler(hblank, [](FieldHBlankSlot *, void *) {}, nullptr), nullptr);
    EXPECT_EQ(asserts.count(), 2);
    FieldHBlank_Dispatch(hblank);
    EXPECT_EQ(calls, 1);
    FieldHBlank_RemoveHandler(other);
    FieldHBlank_Dispatch(hblank);
    EXPECT_EQ(calls, 1);

    // The platform's callback is the dispatcher's; a second start is refused.
    FieldHBlank *second = FieldHBlank_New(HEAP_ID_FIELD_MAP);
    EXPECT_FALSE(FieldHBlank_Start(second));
    FieldHBlank_Free(second);
    // The stop removes the main task at once, without a further run of the lists. The wobble is
    // then started again and still running when TearDown frees it.
    PoisonWobble_Stop(wobble);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), mainTasks);
    EXPECT_TRUE(PoisonWobble_Start(wobble)) << "it may run again";
}

} // namespace
