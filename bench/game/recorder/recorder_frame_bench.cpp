// The recorder's frames from its host's start: the opening (fade, rings,
// title), the menu's build and drop-in after the touch, a walk down to
// menu V and back, and the quit; each iteration is one whole visit over
// archive 162 from the builder with a saved video in slot 0. The counters
// are the worst frame of a visit and the percentiles of all frames.
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_internal.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "support/frame_percentiles.h"
#include "support/input_registers.h"
#include "support/recorder_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

struct Visit {
    Process *host;
    bool ended = false;
    std::vector<double> *times;
    double worst = 0;
    RecorderAppContext *App() { return RecorderHost_GetContext(host); }
    u32 Top() { return App() != nullptr && App()->topState != nullptr ? *App()->topState : 0; }
    void Frame()
    {
        const auto start = std::chrono::steady_clock::now();
        Input_Update();
        ended = ended || Process_Run(host) != 0;
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        times->push_back(us);
        worst = std::max(worst, us);
    }
    template <typename Done>
    void Until(Done done)
    {
        for (int i = 0; i < 400 && !ended && !done(); ++i) {
            Frame();
        }
    }
    bool Idle() { return App() != nullptr && Top() == 1 && App()->subState == 0; }
    void Touch(s32 x, s32 y)
    {
        Frame();
        test::SetTouch(static_cast<u16>(x), static_cast<u16>(y), 1);
        Frame();
        test::ReleaseAllInput();
        Frame();
    }
    void Button(u32 i)
    {
        const MenuButtonSprite &b = App()->menuButtons[i];
        Touch(b.x + 40, b.y);
        Until([&] { return Idle() || ended; });
    }
};

void BM_Recorder_OpeningAndMenuWalk(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetTextSystems();
    ScreenWipe_Abort();
    SaveData *save = test::StartSaveContainer();
    SaveData_InitExtraAreas(save);
    Font_InitManager();
    test::WriteRecorderData();
    Font_Load(0, HEAP_ID_APPLICATION);
    if (!test::SaveRecorderVideo(save, 0, "Me")) {
        state.SkipWithError("no video saved");
        return;
    }
    std::vector<double> times;
    double worst = 0;
    RecorderHostArgs args { save, 0 };
    for (auto _ : state) {
        Visit visit { Process_Create(RecorderHost_GetTemplate(0), &args, HEAP_ID_APPLICATION), false, &times };
        visit.Until([&] { return visit.App() != nullptr && visit.Top() == 0 && visit.App()->step == 6; });
        visit.Touch(128, 96);
        visit.Until([&] { return visit.Idle(); });
        visit.Button(0);
        visit.Button(3);
        visit.Touch(visit.App()->menuButtons[1].x + 40, visit.App()->menuButtons[1].y);
        visit.Until([&] { return visit.ended; });
        if (!visit.ended) {
            state.SkipWithError("the visit did not end");
        }
        Process_Free(visit.host);
        worst = std::max(worst, visit.worst);
    }
    state.counters["worst_frame_us"] = worst;
    test::ReportFramePercentiles(state, times);
    Font_Unload(0);
}

} // namespace

BENCHMARK(BM_Recorder_OpeningAndMenuWalk)->Unit(benchmark::kMillisecond)->Iterations(20);
