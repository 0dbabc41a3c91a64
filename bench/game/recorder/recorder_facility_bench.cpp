// The facility screen's spin frames: each iteration is one visit from the
// host's start with arrival flag 53, the points entry, the 18 frames of the
// spin in, the back button and the 18 of the spin out (the symbol groups'
// 15 sprites in double-size affine mode, the digits and the back button
// beside them), then the quit. The counters are the worst spin frame and
// the percentiles of all spin frames.
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_facility_screen.h"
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
    bool Spinning()
    {
        return App() != nullptr && Top() == RECORDER_TOP_FACILITY
            && ((App()->subState == 0 && App()->step == 4) || (App()->subState == 2 && App()->step == 0));
    }
    // The spin's frames, timed, until it is over.
    void Spin(std::vector<double> &spinTimes, double &spinWorst)
    {
        for (int i = 0; i < 40 && Spinning(); ++i) {
            const double us = Frame();
            spinTimes.push_back(us);
            spinWorst = std::max(spinWorst, us);
        }
    }
};

void BM_Recorder_FacilitySpin(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetTextSystems();
    ScreenWipe_Abort();
    SaveData *save = test::StartSaveContainer();
    SaveData_InitExtraAreas(save);
    Font_InitManager();
    test::WriteRecorderData();
    test::WriteRecorderLookArchive();
    Font_Load(0, HEAP_ID_APPLICATION);
    const u16 states[5] = { 1, 2, 0, 2, 1 };
    test::SetFacilityStanding(save, states, 1234);
    std::vector<double> times;
    double worst = 0;
    RecorderHostArgs args { save, 1 };
    for (auto _ : state) {
        Visit visit;
        visit.host = Process_Create(RecorderHost_GetTemplate(0), &args, HEAP_ID_APPLICATION);
        visit.Until([&] { return visit.App() != nullptr && visit.Top() == 0 && visit.App()->step == 6; });
        visit.Touch(128, 96);
        visit.Until([&] { return visit.Top() == 1 && visit.App()->subState == 0; });
        const MenuButtonSprite &points = visit.App()->menuButtons[1];
        visit.Touch(points.x + 40, points.y);
        visit.Until([&] { return visit.Spinning(); });
        visit.Spin(times, worst);
        visit.Until([&] { return visit.Top() == RECORDER_TOP_FACILITY && visit.App()->subState == 1; });
        visit.Frame();
        test::SetTouch(128, 164, 1);
        visit.Frame();
        test::ReleaseAllInput();
        visit.Spin(times, worst);
        visit.Until([&] { return visit.Top() == 1 && visit.App()->subState == 0; });
        const MenuButtonSprite &quit = visit.App()->menuButtons[visit.App()->enabledCount - 1];
        visit.Touch(quit.x + 40, quit.y);
        visit.Until([&] { return visit.ended; });
        if (!visit.ended) {
            state.SkipWithError("the visit did not end");
        }
        Process_Free(visit.host);
    }
    if (times.size() != 2 * FACILITY_SPIN_FRAMES * static_cast<size_t>(state.iterations())) {
        state.SkipWithError("the spins did not run their 18 frames each");
    }
    state.counters["worst_spin_frame_us"] = worst;
    test::ReportFramePercentiles(state, times);
    Font_Unload(0);
}

} // namespace

BENCHMARK(BM_Recorder_FacilitySpin)->Unit(benchmark::kMillisecond)->Iterations(20);
