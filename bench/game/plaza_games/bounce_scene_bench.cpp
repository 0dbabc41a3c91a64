// One bounce play frame in the real window with the scene drawn: the
// whole application from the plaza's arguments with four players (the
// three others answered by the bench), the ball, figure, glow and eight
// decorations in 3D, the other players' icons, all 36 particles of a
// burst, the four curtains half closed, the group banner's four parts,
// eight touch sparks, the level-up's loop, both backgrounds darkened, the
// game's step and the host frame that composes both screens, once with
// each compositor. The play clock is held.
#include "game/plaza_games/bounce/bounce_app.h"
#include "game/plaza_games/bounce/bounce_models.h"
#include "game/plaza_games/bounce/bounce_scenery.h"
#include "game/plaza_games/plaza_games.h"
#include "sim/g2/sim_compositor.h"
#include "sim/sim_boot.h"
#include "sim/sim_host.h"

#include "support/bounce_archive.h"
#include "support/bench_window.h"
#include "support/frame_percentiles.h"
#include "support/game_frame.h"
#include "support/geometry_fixture.h"
#include "support/temp_dir.h"
#include "tests/game/plaza_games/minigame_screens_fixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

// The application's frame; the own commands come back, the others sync.
int AppFrame(test::MinigameScreens &s, Process *process, u32 *ownSync, bool compose)
{
    int ended = 0;
    CommSession_ClearSent();
    const auto step = [&] {
        ended = Process_Run(process);
        return ended;
    };
    if (compose) {
        test::RunGameFrameWith(step);
    } else {
        s.Frame(step);
    }
    for (u32 i = 0; i < CommSession_GetSentCount(); i++) {
        const CommSentMessage m = CommSession_GetSent(i);
        if (m.command == COMM_CMD_SYNC) {
            *ownSync = m.firstByte;
        } else if (m.command >= COMM_FIRST_TABLE_ID) {
            CommCmd_Dispatch(0, m.command, m.size, m.data);
            if (m.command == BOUNCE_CMD_SCORE) {
                const u32 score[2] = { 500, 0 };
                for (u32 peer = 1; peer < 4; peer++) {
                    CommCmd_Dispatch(peer, BOUNCE_CMD_SCORE, 8, score);
                }
            }
        }
    }
    if (*ownSync != 0) {
        s.PeersSync(*ownSync);
    }
    return ended;
}

void HoldEffects(BounceGame *game)
{
    BounceEffectsState &fx = game->fx;
    fx.particlesRunning = 1;
    for (u32 i = 0; i < BOUNCE_PARTICLES; i++) {
        BounceParticle &p = fx.particles[i];
        p.visible = 1;
        p.animation = static_cast<u8>(i % 11 + 1);
        p.x = 60 + static_cast<s32>(i % 6) * 24;
        p.y = 30 + static_cast<s32>(i / 6) * 12;
    }
    fx.glowShown = 1;
    fx.decorationsShown = 1;
    fx.glowDim = 4;
    fx.groupDim = 2;
    // The level-up's loop above the figure; a fall's end of it starts it again.
    game->level = 2;
    BounceEffects_StartLevelUp(game);
    for (s32 &y : fx.curtainY) {
        y = 160;
    }
    fx.banner.active = 1;
    for (u32 i = 0; i < BOUNCE_BANNER_PARTS; i++) {
        fx.banner.parts[i].shown = 1;
        fx.banner.parts[i].x = (64 + 128 * static_cast<s32>(i % 2)) * FX_ONE;
        fx.banner.parts[i].y = 120 * FX_ONE;
        fx.banner.parts[i].palette = i < 2 ? 4 : 0;
    }
    for (BounceSpark &spark : fx.sparks) {
        spark.active = 1;
        for (u32 j = 0; j < 3; j++) {
            spark.x[j] = (100 + 10 * static_cast<s32>(j)) * FX_ONE;
            spark.y[j] = 120 * FX_ONE;
        }
    }
}

void SceneFrame(benchmark::State &state, SimCompositorKind compositor)
{
    test::TempDir dir;
    static bool open = test::OpenBenchWindow();
    if (!open) {
        state.SkipWithError("no display");
        return;
    }
    SIM_SetCompositor(compositor);
    test::MinigameScreens s;
    s.Start(test::MinigameToolMembers(), true);
    test::WriteBounceArchive();
    s.Link(0, { "ANN", "BEN", "CAT", "DEE" });
    MinigameArgs *args = PlazaGames_NewPlazaArgs(MINIGAME_BOUNCE, nullptr, test::kMinigameHeap);
    Process *process = Process_Create(PlazaGames_GetTemplate(MINIGAME_BOUNCE), args, HEAP_ID_APPLICATION);
    u32 ownSync = 0;
    BounceApp *app = nullptr;
    for (u32 i = 0; i < 5000; i++) {
        app = static_cast<BounceApp *>(Process_GetData(process));
        if (app != nullptr && app->state == 10 && app->game != nullptr) {
            break;
        }
        AppFrame(s, process, &ownSync, false);
    }
    if (app == nullptr || app->state != 10 || app->scenery == nullptr) {
        state.SkipWithError("the play did not start");
        return;
    }
    // The level-up's members load over its first frames, before the
    // measured ones.
    for (u32 i = 0; i < 16; i++) {
        HoldEffects(app->game);
        AppFrame(s, process, &ownSync, false);
    }
    if (app->models == nullptr || app->models->objects[BOUNCE_OBJECT_LEVEL_LOOP].loaded == 0) {
        state.SkipWithError("the level-up's loop did not load");
        return;
    }
    std::vector<double> micros;
    micros.reserve(1 << 12);
    for (auto _ : state) {
        if (app->timer != nullptr) {
            app->timer->framesLeft = 600;
        }
        HoldEffects(app->game);
        const auto start = std::chrono::steady_clock::now();
        AppFrame(s, process, &ownSync, true);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (static_cast<BounceApp *>(Process_GetData(process)) != app || app->state != 10) {
            state.SkipWithError("the play ended");
            break;
        }
    }
    test::ReportFramePercentiles(state, micros);
    // The round ends as a game does: its exit frees the scene and heap.
    u32 left = 0;
    while (left < 5000 && AppFrame(s, process, &ownSync, false) == 0) {
        left++;
    }
    state.counters["frames_to_end"] = left;
    Process_Free(process);
    PlazaGames_FreePlazaArgs(args);
    s.Stop();
}

void BounceSceneFrameShader(benchmark::State &state)
{
    SceneFrame(state, SIM_COMPOSITOR_SHADER);
}

void BounceSceneFrameCpu(benchmark::State &state)
{
    SceneFrame(state, SIM_COMPOSITOR_CPU);
}

} // namespace

BENCHMARK(BounceSceneFrameShader)->Iterations(1'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BounceSceneFrameCpu)->Iterations(1'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
