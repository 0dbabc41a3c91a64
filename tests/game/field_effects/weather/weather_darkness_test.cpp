/*
 * Checks the circle that closes and opens for weather 16, first through the weather system and
 * then on a DarknessCircle alone. A frame here is one pass of the main task list followed by one
 * of the V-blank list. The tests watch the display registers, the H-blank handler slots and the
 * number of V-blank tasks. Whether the circle runs to its end or is cut short by an unload, the
 * window, the handler and the tasks must all be gone afterwards.
 */
#include "game/field_effects/weather/darkness_circle.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/render/field_hblank.h"
#include "game/field_effects/weather/weather_system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "reg/reg_display.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/weather_field.h"

namespace {

class WeatherDarknessTest : public testing::Test {
protected:
    // Archive 65 of its own: the program's other tests run beside it and write theirs.
    test::TempDir dir_;
    void SetUp() override
    {
        // Registers, heaps and task lists outlive a single test, so they are reset before anything
        // is built on them.
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        Heap_Create(HEAP_ID_APPLICATION, 4, 0x40000);
        memory_ = std::make_unique<test::WeatherSpriteMemory>(4);
        field_ = std::make_unique<FieldSystem>();
        context_ = {};
        hblank_ = FieldHBlank_New(4);
        context_.hblank = hblank_;
        field_->mapContext = &context_;
        system_ = WeatherSystem_New(field_.get());
        // Counted once the system exists, so V-blank tasks it may own belong to the baseline and
        // are not taken for leftovers of the circle.
        vblankTasks_ = SysTask_GetUsedCount(SysTask_GetVBlankList());
    }
    void TearDown() override
    {
        // The system goes before the H-blank manager and the sprite memory it works with; heap 4
        // goes last, after what was made in it.
        WeatherSystem_Free(system_);
        FieldHBlank_Free(hblank_);
        memory_.reset();
        Heap_Destroy(4);
    }

    static void Frame()
    {
        // Main tasks run before V-blank tasks, so a circle begun by the effect in this pass
        // already has its window on when the frame ends.
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetVBlankList());
    }
    static bool Window1On() { return (DisplayRegisters.main.dispcnt & DISPCNT_WIN1_ON) != 0; }
    // Checks both slots, so the tests do not depend on which one the handler takes.
    bool HandlerIn() const { return hblank_->slots[0].inUse != 0 || hblank_->slots[1].inUse != 0; }
    u16 VBlankTasks() const { return SysTask_GetUsedCount(SysTask_GetVBlankList()); }

    std::unique_ptr<FieldSystem> field_;
    FieldMapContext context_{};
    FieldHBlank *hblank_ = nullptr;
    WeatherSystem *system_ = nullptr;
    u16 vblankTasks_ = 0;
    std::unique_ptr<test::WeatherSpriteMemory> memory_;
};

TEST_F(WeatherDarknessTest, TheCircleClosesInThirtyStepsThenTheOverlayTakesOverAndTheWindowGoes)
{
    // Bit 5, the effect bit, is set beforehand to show that the circle merges its bits into the
    // outside mask: 62 is bits 1 to 5, with bit 0 (BG0) clear.
    DisplayRegisters.main.winout = 0x20;
    ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_LOAD, 16), 1u);
    ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_START_FADED, 16), 1u);
    Frame();
    EXPECT_TRUE(Window1On());
    EXPECT_EQ(DisplayRegisters.main.winin >> 8 & 0x3F, 63);
    EXPECT_EQ(DisplayRegisters.main.winout & 0x3F, 62) << "no BG0 outside, the effect bit kept";
    // The left edge is in the high byte and the right edge in the low one, so 255 spans from 0 to
    // 255; 192 likewise covers all the visible lines.
    EXPECT_EQ(DisplayRegisters.main.win1h, 255);
    EXPECT_EQ(DisplayRegisters.main.win1v, 192);
    EXPECT_TRUE(HandlerIn());
    int steps = 0;
    while (WeatherSystem_GetEffect(system_, 16)->state == WEATHER_STATE_FADING_IN) {
        Frame();
        ++steps;
        ASSERT_LT(steps, 100);
    }
    // The frame that opened the window ran before the loop and is not part of the 31.
    EXPECT_EQ(steps, 31);
    EXPECT_NE(DisplayRegisters.main.dispcnt & (1u << 10), 0u) << "BG2 shown";
    EXPECT_FALSE(Window1On()) << "freed at the V-blank";
    EXPECT_FALSE(HandlerIn());
    EXPECT_EQ(VBlankTasks(), vblankTasks_);

    WeatherSystem_Request(system_, WEATHER_OP_STOP, 16);
    steps = 0;
    while (WeatherSystem_GetSlotState(system_, 16) == WEATHER_SLOT_RUNNING) {
        Frame();
        ++steps;
        ASSERT_LT(steps, 100);
        if (steps == 2) {
            EXPECT_TRUE(Window1On()) << "the circle opens again";
        }
    }
    // One frame for the stop, 31 for the circle and one for the end.
    EXPECT_EQ(steps, 1 + 31 + 1);
    EXPECT_FALSE(Window1On());
    EXPECT_FALSE(HandlerIn());
    EXPECT_EQ(VBlankTasks(), vblankTasks_);
}

TEST_F(WeatherDarknessTest, UnloadingDuringTheCircleRemovesItsHandlerTasksAndWindow)
{
    // With 0 the unload comes before a V-blank pass has run for the circle; with 10 it comes in
    // the middle of the closing.
    for (int early : {0, 10}) {
        WeatherSystem_Request(system_, WEATHER_OP_LOAD, 16);
        WeatherSystem_Request(system_, WEATHER_OP_START_FADED, 16);
        for (int i = 0; i < early; ++i) {
            Frame();
        }
        // The main list runs alone here, so the unload falls between the main tasks and the
        // V-blank tasks that would follow them.
        SysTask_RunList(SysTask_GetMainList());
        WeatherSystem_Request(system_, WEATHER_OP_UNLOAD, 16);
        EXPECT_FALSE(Window1On()) << early;
        EXPECT_FALSE(HandlerIn()) << early;
        EXPECT_EQ(VBlankTasks(), vblankTasks_) << early;
        for (int i = 0; i < 5; ++i) {
            Frame(); // nothing left to touch the freed record
        }
        EXPECT_FALSE(Window1On());
    }
}

TEST_F(WeatherDarknessTest, StartedInFullOnlyTheOverlayShows)
{
    WeatherSystem_Request(system_, WEATHER_OP_LOAD, 16);
    WeatherSystem_Request(system_, WEATHER_OP_START_FULL, 16);
    Frame();
    EXPECT_EQ(WeatherSystem_GetEffect(system_, 16)->state, WEATHER_STATE_RUNNING);
    EXPECT_FALSE(Window1On());
    EXPECT_EQ(VBlankTasks(), vblankTasks_);
}

TEST_F(WeatherDarknessTest, TheHandlerSetsTheNextLinesSpanOnlyInHorizontalBlank)
{
    auto circle = std::make_unique<DarknessCircle>();
    DarknessCircle_Init(circle.get(), nullptr);
    DarknessCircle_Start(circle.get(), 32 * FX_ONE, 32 * FX_ONE, 128, 84, 1);
    SysTask_RunList(SysTask_GetVBlankList()); // window on, buffers swapped: the built tables are shown
    DisplayRegisters.vcount = 83;
    DisplayRegisters.dispstat = 0;
    DarknessCircle_HBlank(nullptr, circle.get());
    EXPECT_EQ(DisplayRegisters.main.win1h, 255) << "outside horizontal blank nothing changes";
    DisplayRegisters.dispstat = 2;
    DarknessCircle_HBlank(nullptr, circle.get());
    EXPECT_EQ(DisplayRegisters.main.win1h, 96 << 8 | 160) << "line 84's span";
    DisplayRegisters.vcount = 191;
    DarknessCircle_HBlank(nullptr, circle.get());
    EXPECT_EQ(DisplayRegisters.main.win1h, 128 << 8 | 128) << "line 0 after line 191";
    DisplayRegisters.vcount = 200;
    DarknessCircle_HBlank(nullptr, circle.get());
    EXPECT_EQ(DisplayRegisters.main.win1h, 128 << 8 | 128);
    DarknessCircle_Free(circle.get());
    EXPECT_EQ(VBlankTasks(), vblankTasks_);
}

} // namespace
