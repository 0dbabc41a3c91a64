// The ending on the test data tree from its first call to its last: each
// frame's main step, draw task (the 32 flight objects of scene 4 drawn
// while its 3D is on), text printers and V-blank work. Counters: p50 and
// p99 of every frame, and of scene 4's frames alone.
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/scenes/ending/ending.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "support/ending_data.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/percentile.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Returns true once the process reports its end. That result is only kept at the process step: the
// task lists, the swap, the fades and the V-blank work still run after it, so the last frame is
// timed as a whole one. The print list runs twice, before and after the swap request.
bool Frame(Process *process)
{
    Input_Update();
    const bool ended = Process_Run(process) != 0;
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    Render3D_ProcessSwapRequest();
    SysTask_RunList(SysTask_GetPrintList());
    BlendFade_Update();
    ScreenWipe_Update();
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
    return ended;
}

void BM_Ending_WholeRun(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetGeometry();
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    test::ResetTextSystems();
    BlendFade_Init();
    Font_InitManager();
    test::WriteDemoFontArchive();
    test::WriteEndingData();
    Font_Load(0, HEAP_ID_APPLICATION);
    std::vector<double> all;
    std::vector<double> flights;
    EndingArgs args { 0, 0 };
    for (auto _ : state) {
        Process *process = Process_Create(&Ending_ProcessTemplate, &args, HEAP_ID_APPLICATION);
        // The cap of 12,000 frames stops a run whose process does not report its end; otherwise
        // the break below leaves the loop.
        for (int i = 0; i < 12000; ++i) {
            // Read before the frame, since the frame can move the ending to another scene: the
            // frame that leaves scene 4 still counts as one of its frames, the one that enters it
            // does not. The read also stays outside the timed span.
            const bool inScene4 = Ending_GetStatus(Process_GetData(process)).scene == 4;
            const auto start = std::chrono::steady_clock::now();
            const bool ended = Frame(process);
            const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            all.push_back(us);
            if (inScene4) {
                flights.push_back(us);
            }
            if (ended) {
                break;
            }
        }
        Process_Free(process);
    }
    state.counters["frames"] = static_cast<double>(all.size());
    state.counters["p50_us"] = test::Percentile(all, 50);
    state.counters["p99_us"] = test::Percentile(all, 99);
    state.counters["scene4_p50_us"] = test::Percentile(flights, 50);
    state.counters["scene4_p99_us"] = test::Percentile(flights, 99);
    Font_Unload(0);
}

// One iteration is one whole run, so the frames counter is that run's length; with more iterations
// it would be the sum over them.
BENCHMARK(BM_Ending_WholeRun)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
