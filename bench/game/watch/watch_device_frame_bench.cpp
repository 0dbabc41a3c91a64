// The watch device's frame on a new game's field, headless: the step
// counter shown and a step notified every frame (the counter redraws each
// time). Timed are the frame's task lists (main and V-blank), where the
// device, its applet, their display tasks and the sprite draw run; the
// field process step before them is not. The same lists with the empty
// frame instead give the field's own share, against the 16.7 ms of a frame.
#include "game/data/world/watch_save_data.h"
#include "game/field/process/field_watch.h"
#include "game/watch/watch_device.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"
#include "support/watch_archive.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void RunFrames(benchmark::State &state, bool owned)
{
    test::TempDir dir;
    test::FieldOverlayScope overlays;
    test::ResetDisplayHardware();
    test::StartPxiChannel();
    test::WalkField walk;
    walk.prepare = [owned](SaveData *save) {
        WatchSaveData *watch = SaveData_GetWatchSaveData(save);
        if (owned) {
            WatchSaveData_SetObtained(watch);
            WatchSaveData_RegisterApplet(watch, 3);
            watch->shownApplet = 3;
        }
    };
    test::WriteWatchArchive();
    if (!walk.Start()) {
        state.SkipWithError("no field");
        return;
    }
    walk.RunUntilOpen(60);
    for (int i = 0; i < 30; ++i) {
        walk.Frame();
    }
    if (owned && WatchDevice_GetRunningApplet(FieldSystem_GetWatchDevice(walk.field)) != 3) {
        state.SkipWithError("the step counter does not run");
        return;
    }
    for (auto _ : state) {
        FieldSystem_NotifyWatch(walk.field, WATCH_EVENT_STEP, 1);
        Input_Update();
        Process_Run(walk.process);
        const auto start = std::chrono::steady_clock::now();
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    walk.Close();
}

void BM_WatchDeviceFrame_StepCounter(benchmark::State &state)
{
    RunFrames(state, true);
}

void BM_WatchDeviceFrame_EmptyFrame(benchmark::State &state)
{
    RunFrames(state, false);
}

BENCHMARK(BM_WatchDeviceFrame_StepCounter)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WatchDeviceFrame_EmptyFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
