// The watch start on a new game's field, headless, as a frame trace: the
// lower screen darkens to -16 in 2 frames, the empty frame and its heap 8
// go, the watch's owned bit is set and the device is made while it is
// black, then the screen comes back to 0 in 4 frames and the task ends.
#include "game/data/world/watch_save_data.h"
#include "game/field/process/field_map.h"
#include "game/field_events/screens/watch_start.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/system/memory/heap.h"
#include "game/watch/watch_device.h"
#include "reg/reg_display.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"
#include "support/watch_archive.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr u32 kLowerScreenHeap = 8;

s32 StartWatchOnce(FieldTask *task)
{
    u32 *state = FieldTask_GetState(task);
    if (*state == 0) {
        FieldSystem_StartWatchDevice(FieldTask_GetFieldSystem(task));
        ++*state;
        return 0;
    }
    return 1;
}

struct Step {
    u32 level;
    bool heap;
    bool owned;
    bool device;
};

class WatchStartTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        // The empty frame holds heap 8 only with the watch's graphics to load.
        test::WriteWatchArchive();
        walk_.afterFrame = [] { BlendFade_Update(); };
        ASSERT_TRUE(walk_.Start());
        ASSERT_LT(walk_.RunUntilOpen(60), 60);
    }
    void TearDown() override { walk_.Close(); }

    WatchSaveData *Watch() { return SaveData_GetWatchSaveData(walk_.save); }
    Step Now()
    {
        return { static_cast<u32>(DisplayRegisters.sub.blend.bldy & 0x1F), Heap_Exists(kLowerScreenHeap),
            (Watch()->flags & WATCH_FLAG_OWNED) != 0, walk_.field->mapContext->bottomScreenDevice != nullptr };
    }

    test::TempDir dir_;
    test::FieldOverlayScope overlays_;
    test::WalkField walk_;
};

TEST_F(WatchStartTest, TheLowerScreenDarkensTheDeviceIsMadeAndTheScreenComesBack)
{
    // The map opened with the empty frame, which holds heap 8.
    ASSERT_TRUE(Heap_Exists(kLowerScreenHeap));
    Watch()->flags = 0;
    ASSERT_NE(FieldTask_Start(walk_.field, StartWatchOnce, nullptr), nullptr);
    std::vector<Step> trace;
    for (int i = 0; i < 30 && FieldSystem_HasTask(walk_.field); ++i) {
        walk_.Frame();
        trace.push_back(Now());
    }
    ASSERT_FALSE(FieldSystem_HasTask(walk_.field));
    std::vector<u32> levels;
    for (const Step &step : trace) {
        if (levels.empty() || levels.back() != step.level) {
            levels.push_back(step.level);
        }
    }
    EXPECT_EQ(levels, (std::vector<u32> { 0, 8, 16, 12, 8, 4, 0 }));
    size_t heapGone = trace.size();
    size_t made = trace.size();
    for (size_t i = 0; i < trace.size(); ++i) {
        if (!trace[i].heap && heapGone == trace.size()) {
            heapGone = i;
        }
        if (trace[i].device && made == trace.size()) {
            made = i;
        }
    }
    ASSERT_LT(heapGone, trace.size());
    ASSERT_LT(made, trace.size());
    EXPECT_EQ(trace[heapGone].level, 16u);
    EXPECT_FALSE(trace[heapGone].owned);
    EXPECT_LT(heapGone, made);
    EXPECT_EQ(trace[made].level, 16u);
    EXPECT_TRUE(trace[made].owned);
    auto *device = static_cast<WatchDevice *>(walk_.field->mapContext->bottomScreenDevice);
    EXPECT_EQ(device->fieldSystem, walk_.field);
    EXPECT_EQ(device->saveData, walk_.save);
    EXPECT_EQ(device->fieldBgConfig, walk_.field->bgConfig);
}

TEST_F(WatchStartTest, WithoutARunningTaskNothingStarts)
{
    Watch()->flags = 0;
    FieldSystem_StartWatchDevice(walk_.field);
    FieldSystem_StartWatchDevice(nullptr);
    walk_.Frame();
    EXPECT_FALSE(FieldSystem_HasTask(walk_.field));
    EXPECT_EQ(Watch()->flags & WATCH_FLAG_OWNED, 0);
}

} // namespace
