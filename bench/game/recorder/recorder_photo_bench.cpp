// A received dress-up photo in the browse screen's window: each iteration
// is one visit from the host's start (kind 5) to the groups, where three
// received entries are handed to the screen as the station's reply would,
// then 120 frames of the first photo animating (display update, 3D swap,
// V-blank), next to the second and 120 frames more, then back and quit.
// The counters are the worst animating frame, the worst frame of a photo
// change and the percentiles of the animating frames. Headless: the
// renderer's draw calls are dropped each frame.
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_internal.h"
#include "game/recorder/recorder_photo.h"

#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "sim/g3/sim_geometry_engine.h"
#include "support/frame_percentiles.h"
#include "support/recorder_photo_data.h"
#include "support/recorder_visit.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr u32 kEntry = 240;
constexpr int kAnimatingFrames = 120;

struct Visit : test::RecorderVisit {
    double PhotoFrame()
    {
        const double us = Frame();
        Render3D_ProcessSwapRequest();
        SIM_GetGeometryEngine()->deferredDrawCalls.clear();
        return us;
    }
    PhotoWork *Work() { return static_cast<PhotoWork *>(App()->screenWork); }
    bool At(u32 top, s32 sub) { return Top() == top && App()->subState == sub; }
};

void BM_Recorder_ReceivedPhotoAnimates(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetTextSystems();
    ScreenWipe_Abort();
    SaveData *save = test::StartSaveContainer();
    SaveData_InitExtraAreas(save);
    Font_InitManager();
    test::WriteRecorderPhotoData();
    Font_Load(0, HEAP_ID_APPLICATION);
    test::PreparePhotoSave(save);
    std::vector<u8> entries(3 * kEntry, 0);
    for (u32 k = 0; k < 3; k++) {
        const std::vector<u8> record = test::StationPhotoRecord(save, test::StationPhotos()[4 + k]);
        std::copy(record.begin(), record.end(), entries.begin() + kEntry * k);
    }
    std::vector<double> times;
    double worst = 0;
    double changeWorst = 0;
    RecorderHostArgs args { save, 1 };
    for (auto _ : state) {
        Visit visit;
        visit.host = Process_Create(RecorderHost_GetTemplate(5), &args, HEAP_ID_APPLICATION);
        visit.Until([&] { return visit.App() != nullptr && visit.Top() == 0 && visit.App()->step == 6; });
        visit.Touch(128, 96);
        visit.Until([&] { return visit.At(1, 0); });
        const MenuButtonSprite &browse = visit.App()->menuButtons[0];
        visit.Touch(browse.x + 40, browse.y);
        visit.Until([&] { return visit.At(5, 3) && visit.App()->step == 2; });
        if (!visit.At(5, 3)) {
            state.SkipWithError("the groups did not open");
            break;
        }
        PhotoWork *w = visit.Work();
        for (u32 k = 0; k < 3; k++) {
            w->received[k] = entries.data() + kEntry * k;
        }
        w->receivedCount = 3;
        w->shown = 0;
        RecorderApp_SetSubState(visit.App(), 7);
        for (int part = 0; part < 2; part++) {
            visit.Until([&] { return visit.At(5, 8); });
            if (visit.Work()->display == nullptr) {
                state.SkipWithError("no photo on show");
                break;
            }
            for (int i = 0; i < kAnimatingFrames; i++) {
                const double us = visit.PhotoFrame();
                times.push_back(us);
                worst = std::max(worst, us);
            }
            if (part == 0) {
                test::SetTouch(208, 88, 1);
                changeWorst = std::max(changeWorst, visit.PhotoFrame());
                test::ReleaseAllInput();
                for (int i = 0; i < 60 && !visit.At(5, 8); i++) {
                    changeWorst = std::max(changeWorst, visit.PhotoFrame());
                }
            }
        }
        visit.Touch(128, 168);
        visit.Until([&] { return visit.At(5, 3) && visit.App()->step == 2; });
        *visit.App()->topState = RECORDER_TOP_QUIT;
        visit.Until([&] { return visit.ended; });
        if (!visit.ended) {
            state.SkipWithError("the visit did not end");
        }
        Process_Free(visit.host);
    }
    state.counters["worst_animating_frame_us"] = worst;
    state.counters["worst_change_frame_us"] = changeWorst;
    test::ReportFramePercentiles(state, times);
    Font_Unload(0);
}

} // namespace

BENCHMARK(BM_Recorder_ReceivedPhotoAnimates)->Unit(benchmark::kMillisecond)->Iterations(5);
