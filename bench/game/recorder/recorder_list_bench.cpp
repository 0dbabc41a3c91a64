// The online battle-video list's scrolling frames: each iteration is one
// visit of the recorder for the online club's video service (host kind 3)
// with a list of 30 received videos (six icons a row), the cursor dragged
// down to the 30th and back up to the first, one icon row rebuilt per step
// of the top. The counters are the worst scrolling frame and the
// percentiles of all of them.
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_internal.h"

#include "game/data/records/share_profile.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "support/frame_percentiles.h"
#include "support/message_bank_builder.h"
#include "support/recorder_data.h"
#include "support/recorder_station_data.h"
#include "support/recorder_visit.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr u32 kResults = 30;

// Thirty entries: owner "V<k>", creatures 1-6 on the owner's side.
void FillReceived(RecorderAppContext *app)
{
    for (u32 k = 0; k < kResults; k++) {
        u8 *entry = app->receivedCopies[k];
        std::memset(entry, 0, RECORDER_RECEIVED_ENTRY);
        // Appended, not "V" + ...: GCC's -Wrestrict misreads the operator.
        std::string text = "V";
        text += std::to_string(k);
        const test::Codes name = test::GameText(text);
        for (u32 i = 0; i < name.size() && i < 8; i++) {
            entry[SHARE_PROFILE_NAME + 2 * i] = static_cast<u8>(name[i]);
            entry[SHARE_PROFILE_NAME + 2 * i + 1] = static_cast<u8>(name[i] >> 8);
        }
        u8 *header = entry + 128;
        for (u32 p = 0; p < 6; p++) {
            header[2 * p] = static_cast<u8>(1 + (p + k) % 12);
        }
        header[38] = 1;
    }
    app->receivedCount = kResults;
    RecorderApp_ResetReceived(app);
}

struct Visit : test::RecorderVisit {
    bool At(u32 top, s32 sub) { return App() != nullptr && Top() == top && App()->subState == sub; }
    // Drags the left strip a step at a time, timing every frame.
    void Scroll(int steps, std::vector<double> &scrollTimes, double &scrollWorst)
    {
        RecorderAppContext *app = App();
        for (int n = 0; n < (steps < 0 ? -steps : steps); n++) {
            const u32 before = app->listWindow.cursor;
            for (int k = 0, y = 64; k < 8 && app->listWindow.cursor == before; k++, y += steps > 0 ? 4 : -4) {
                test::SetTouch(20, static_cast<u16>(y), 1);
                const double us = Frame();
                scrollTimes.push_back(us);
                scrollWorst = std::max(scrollWorst, us);
            }
            test::ReleaseAllInput();
            Frame();
        }
    }
};

void BM_Recorder_OnlineListScroll(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetTextSystems();
    ScreenWipe_Abort();
    SaveData *save = test::StartSaveContainer();
    SaveData_InitExtraAreas(save);
    Font_InitManager();
    test::WriteRecorderOnlineData();
    Font_Load(0, HEAP_ID_APPLICATION);
    std::vector<double> times;
    double worst = 0;
    RecorderHostArgs args { save, 1 };
    for (auto _ : state) {
        Visit visit;
        visit.host = Process_Create(RecorderHost_GetTemplate(3), &args, HEAP_ID_APPLICATION);
        visit.Until([&] { return visit.App() != nullptr && visit.Top() == 0 && visit.App()->step == 6; });
        visit.Touch(128, 96);
        visit.Until([&] { return visit.At(1, 0); });
        const MenuButtonSprite &newest = visit.App()->menuButtons[0];
        visit.Touch(newest.x + 40, newest.y);
        // No station here: the list is handed over as its reply would be.
        visit.Until([&] { return visit.At(10, 2); });
        FillReceived(visit.App());
        RecorderApp_SetSubState(visit.App(), 3);
        visit.Until([&] { return visit.At(10, 4); });
        visit.Scroll(static_cast<int>(kResults) - 1, times, worst);
        if (visit.App()->listWindow.cursor != kResults - 1 || visit.App()->listWindow.top != kResults - 5) {
            state.SkipWithError("the cursor did not reach the 30th");
        }
        visit.Scroll(-static_cast<int>(kResults - 1), times, worst);
        *visit.App()->topState = RECORDER_TOP_QUIT;
        visit.Until([&] { return visit.ended; });
        if (!visit.ended) {
            state.SkipWithError("the visit did not end");
        }
        Process_Free(visit.host);
    }
    state.counters["worst_scroll_frame_us"] = worst;
    test::ReportFramePercentiles(state, times);
    Font_Unload(0);
}

} // namespace

BENCHMARK(BM_Recorder_OnlineListScroll)->Unit(benchmark::kMillisecond)->Iterations(10);
