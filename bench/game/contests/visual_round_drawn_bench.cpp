// The visual round's drawn frame in the real window under software
// rendering: the hall's practice contest (mode 4, rank 0) over the test
// archives 45, 46 and 90 with a dressed-up entrant, the studio ended at
// once; then every frame of the round is timed: the sequence, the 3D
// figure with its creature texture, the stage sprites and hearts, the
// V-blank's uploads and the compositor's frame. Run it under xvfb-run with
// LIBGL_ALWAYS_SOFTWARE=1. Counters: p50_us and p99_us over the round's
// frames, and their count.
#include "game/contests/contest.h"
#include "game/contests/visual_round.h"
#include "game/scripts/engine/script_manager.h"
#include "support/contest_hall_scene.h"
#include "support/field_overlay.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

std::vector<u8> HallScript()
{
    ScriptBuilder b;
    test::ContestHallScript(b, 0, 0, 4);
    b.Op(ScriptOp::StartScreenWipe).U16(6).U16(1).U16(1).U16(0).Op(ScriptOp::WaitScreenWipe);
    b.Op(ScriptOp::FinishContest).Value(0);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// The round's frame times in microseconds; empty when it never came.
std::vector<double> RunRound()
{
    std::vector<double> frames;
    test::StartPxiChannel();
    test::FieldOverlayScope overlays;
    test::ContestHallScene scene;
    if (!scene.Open({ .script = HallScript(), .data = test::ContestHallVisualData(), .graphics = true })) {
        return frames;
    }
    scene.AddEntrant(25);
    scene.TalkToPersonOne();
    if (DressUpStudio *studio = scene.WaitForStudio()) {
        scene.TouchDoneWhenDressing(studio);
    }
    ContestVisualRoundWork *round = scene.WaitForVisualRound();
    if (round == nullptr || round->drawn == 0) {
        scene.CloseWindowScene();
        return frames;
    }
    frames.reserve(4096);
    for (int i = 0; i < 3000 && ContestVisualRound_GetRunning() == round && round->ended == 0; ++i) {
        const auto start = std::chrono::steady_clock::now();
        scene.Frame();
        frames.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    for (int i = 0; i < 900 && !FieldSystem_IsMapActive(scene.field); ++i) {
        scene.Frame();
    }
    scene.CloseWindowScene();
    return frames;
}

void BM_VisualRound_DrawnFrame(benchmark::State &state)
{
    std::vector<double> frames;
    for (auto _ : state) {
        test::TempDir dir;
        frames = RunRound();
    }
    if (frames.empty()) {
        state.SkipWithError("the visual round was not drawn");
        return;
    }
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    state.counters["frames"] = static_cast<double>(sorted.size());
    state.counters["p50_us"] = sorted[sorted.size() / 2];
    state.counters["p99_us"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
}
BENCHMARK(BM_VisualRound_DrawnFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
