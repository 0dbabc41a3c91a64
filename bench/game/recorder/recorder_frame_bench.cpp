// The recorder's frames from its host's start: the opening (fade, rings,
// title), the menu's build and drop-in after the touch, a walk down to
// menu V and back, and the quit; each iteration is one whole visit over
// archive 162 from the builder with a saved video in slot 0. The counters
// are the worst frame of a visit and the percentiles of all frames.
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_internal.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "support/frame_percentiles.h"
#include "support/recorder_data.h"
#include "support/recorder_visit.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

struct Visit : test::RecorderVisit {
    bool Idle() { return App() != nullptr && Top() == 1 && App()->subState == 0; }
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
        Visit visit;
        visit.host = Process_Create(RecorderHost_GetTemplate(0), &args, HEAP_ID_APPLICATION);
        visit.times = &times;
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
