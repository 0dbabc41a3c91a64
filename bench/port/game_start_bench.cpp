// Program start to the title screen, on the play-through's tree
// (support/play_data_tree.h) with a saved game: the whole program started
// as it starts itself (the host's boot, default options, its window) in a
// forked child (game_drive.h), the opening skipped by A as soon as it
// shows; wall time from the program's entry (SIM_Main: the exec and the
// dynamic loader's work before it are not counted) until the title shows,
// five starts. The target is 1 s. Needs a
// display; run it under xvfb-run with Mesa's software renderer.
#include "game_drive.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/process.h"
#include "game/title/opening_movie.h"
#include "game/title/title_screen.h"

#include "support/play_data_tree.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using bench::DriveStep;
using bench::HasDisplay;
using bench::Showing;


void BM_StartToTheTitle(benchmark::State &state)
{
    if (!HasDisplay(state)) {
        return;
    }
    if (!bench::PreparePlayDirectory("game_start_bench", static_cast<int>(test::kPlayHomeMap), 4, test::kPlayRowZ, 1)) {
        state.SkipWithError("the saved game could not be written");
        return;
    }
    const std::vector<DriveStep> steps {
        { "opening", Showing(OpeningMovie_ProcessTemplate), bench::Pressing(SIM_BUTTON_A), 1 },
        { "title", Showing(TitleScreen_ProcessTemplate),
            [] { std::printf("title after %.4f s, frame %d\n", bench::SecondsSinceStart(), bench::DriveFrame()); }, 1 },
    };
    double worst = 0;
    double sum = 0;
    int starts = 0;
    for (auto _ : state) {
        const std::string output = bench::RunDrive(steps);
        const size_t at = output.find("title after ");
        double seconds = 0;
        int frame = 0;
        if (at == std::string::npos || std::sscanf(output.c_str() + at, "title after %lf s, frame %d", &seconds, &frame) != 2) {
            state.SkipWithError("the title never came");
            return;
        }
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        sum += seconds;
        starts++;
        state.counters["frames"] = frame;
    }
    state.counters["worst_s"] = worst;
    state.counters["mean_s"] = starts > 0 ? sum / starts : 0;
    state.counters["target_s"] = 1.0;
}
BENCHMARK(BM_StartToTheTitle)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
