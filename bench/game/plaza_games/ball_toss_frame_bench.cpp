// One ball toss play frame in the real window with all 96 ball slots in
// flight: the rules' step (flight, bounces, the bucket's mouth and body
// tests), the bucket's placing, the 3D frame of the stand, the bucket and
// every ball with the own balls' shadows, and the host frame that composes
// both screens, once with each compositor. Slots that free up are thrown
// again before the frame; the play clock is held in phase 0.
#include "game/plaza_games/ball_toss/ball_toss.h"
#include "game/plaza_games/ball_toss/ball_toss_scene.h"
#include "game/plaza_games/plaza_games.h"
#include "fx/fx_vec.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "sim/g2/sim_compositor.h"
#include "sim/sim_boot.h"
#include "sim/sim_host.h"

#include "support/ball_toss_archive.h"
#include "support/bench_window.h"
#include "support/frame_percentiles.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

void PutWord(std::vector<u8> &out, s32 v)
{
    const u32 u = static_cast<u32>(v);
    out.insert(out.end(), { static_cast<u8>(u), static_cast<u8>(u >> 8), static_cast<u8>(u >> 16),
                              static_cast<u8>(u >> 24) });
}

// Fills every free slot: the four players' balls from their sides, high
// and slow so they stay up for a while.
u32 Refill(BallTossGame *game, u32 *seed)
{
    u32 active = 0;
    for (u32 slot = 0; slot < BALL_TOSS_BALLS; slot++) {
        if (game->balls[slot].state != BALL_TOSS_BALL_FREE) {
            active++;
            continue;
        }
        *seed = *seed * 1103515245u + 12345u;
        const u32 thrower = (*seed >> 16) % 4;
        BallTossThrow t {};
        t.thrower = static_cast<u16>(thrower);
        const FixedVec3 start = BallToss_ScreenToArena(static_cast<s32>(40 + (*seed >> 8) % 176), 100);
        const FixedVec3 dir { static_cast<s32>((*seed >> 4) % 2048) - 1024, 3 * FX_ONE, FX_ONE };
        FixedVec3 unit;
        FX_VecNormalize(&dir, &unit);
        t.start = BallToss_RotateToSide(&start, thrower, 4);
        t.direction = BallToss_RotateToSide(&unit, thrower, 4);
        t.speed = 10 * FX_ONE;
        t.strong = thrower == 3 ? 1 : 0;
        if (BallToss_SpawnBall(game, &t, thrower == 0 ? BALL_TOSS_BALL_OWN : BALL_TOSS_BALL_REMOTE) >= 0) {
            active++;
        }
    }
    return active;
}

void PlayFrame(benchmark::State &state, SimCompositorKind compositor)
{
    test::TempDir dir;
    static bool open = test::OpenBenchWindow();
    if (!open) {
        state.SkipWithError("no display");
        return;
    }
    SIM_SetCompositor(compositor);
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_BALL_TOSS, 0x60000);
    test::WriteBallTossSceneArchive();
    std::vector<u8> stage;
    for (s32 v : { 0, 300, 0, 0xF112, 0, 2500 }) {
        PutWord(stage, v);
    }
    BallTossStageTable stages;
    BallToss_SetStageTable(&stages, stage.data(), static_cast<u32>(stage.size()));
    auto *game = new BallTossGame;
    BallToss_InitGame(game, BALL_TOSS_MATCH_FRAMES, 4, 0, &stages);
    game->bucket.active = 1;
    BallTossView *view = BallToss_NewView(game, HEAP_ID_BALL_TOSS);
    if (view == nullptr) {
        state.SkipWithError("no view");
        delete game;
        return;
    }
    BallToss_EndStartCountdown(view);
    std::vector<double> micros;
    micros.reserve(1 << 12);
    u32 seed = 7;
    u32 fewest = BALL_TOSS_BALLS;
    u32 drawn = 0;
    for (auto _ : state) {
        game->frame = 100;
        const u32 active = Refill(game, &seed);
        fewest = active < fewest ? active : fewest;
        const auto start = std::chrono::steady_clock::now();
        BallToss_PlayRules(game, nullptr);
        BallToss_PlaceBucketModels(view, game, true);
        BallToss_DrawFrame(view, game);
        SysTask_RunList(SysTask_GetMainList());
        Render3D_ProcessSwapRequest();
        SIM_RunHostFrame();
        SIM_EndVBlank();
        SysTask_RunList(SysTask_GetVBlankList());
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        drawn = BallToss_GetDrawnBalls(view) > drawn ? BallToss_GetDrawnBalls(view) : drawn;
    }
    test::ReportFramePercentiles(state, micros);
    state.counters["balls_in_flight_min"] = fewest;
    state.counters["balls_drawn_max"] = drawn;
    BallToss_FreeView(view);
    delete game;
    Heap_Destroy(HEAP_ID_BALL_TOSS);
}

void BallTossPlayFrameShader(benchmark::State &state)
{
    PlayFrame(state, SIM_COMPOSITOR_SHADER);
}

void BallTossPlayFrameCpu(benchmark::State &state)
{
    PlayFrame(state, SIM_COMPOSITOR_CPU);
}

} // namespace

BENCHMARK(BallTossPlayFrameShader)->Iterations(1'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BallTossPlayFrameCpu)->Iterations(1'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
