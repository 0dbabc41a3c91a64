// The memo pad's fast stroke on a new game's field, headless: the stylus
// down at the canvas's top-left cell one frame and at its bottom-right
// cell the next, so that one frame joins a 78-cell diagonal (the eraser,
// which plots every cell it passes, each an 8 x 8 fill and the upload of
// the tiles it touched). Timed are that frame's task lists (main and
// V-blank); the frames that lift and set the stylus down are not.
#include "game/data/world/watch_save_data.h"
#include "game/field/process/field_watch.h"
#include "game/party_screens/scratch_buffer.h"
#include "game/system/input/touch_sampling.h"
#include "game/watch/watch_device.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"
#include "support/watch_archive.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr u32 kMemoPad = 2;

void Frame(test::WalkField &walk, u16 x, u16 y, u32 down)
{
    test::SetTouch(x, y, down);
    walk.Frame();
}

void BM_WatchMemoPad_DiagonalStroke(benchmark::State &state)
{
    test::TempDir dir;
    test::FieldOverlayScope overlays;
    test::ResetDisplayHardware();
    test::StartPxiChannel();
    ScratchBuffer_Clear();
    test::WalkField walk;
    walk.prepare = [](SaveData *save) {
        WatchSaveData *watch = SaveData_GetWatchSaveData(save);
        WatchSaveData_SetObtained(watch);
        WatchSaveData_RegisterApplet(watch, kMemoPad);
        watch->shownApplet = kMemoPad;
    };
    test::WriteWatchArchive();
    if (!walk.Start()) {
        state.SkipWithError("no field");
        return;
    }
    walk.RunUntilOpen(60);
    for (int i = 0; i < 60; ++i) {
        Frame(walk, 0, 0, 0);
    }
    TouchScreen_StopSampling();
    if (WatchDevice_GetRunningApplet(FieldSystem_GetWatchDevice(walk.field)) != static_cast<s32>(kMemoPad)) {
        state.SkipWithError("the memo pad does not run");
        return;
    }
    // The eraser button.
    Frame(walk, 192, 56, 1);
    Frame(walk, 0, 0, 0);
    Frame(walk, 0, 0, 0);
    for (auto _ : state) {
        Frame(walk, 0, 0, 0);
        Frame(walk, 16, 16, 1);
        test::SetTouch(171, 165, 1);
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

BENCHMARK(BM_WatchMemoPad_DiagonalStroke)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
