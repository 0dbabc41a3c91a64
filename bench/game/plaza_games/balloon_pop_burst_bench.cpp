// One balloon-pop frame in the real window while a balloon bursts: the
// whole application from the plaza's arguments with four players (three
// stood in for by the link loop), the ring with its three items turning,
// all 47 pieces of a burst and three pick-up signs falling, the game's
// step and the host frame that composes both screens, once with each
// compositor. A burst that ends starts again; so do the signs; the play
// clock is held. The pump's frame: the same game with the layers and the
// pump's texture, 40 shots in flight, all 32 puff slots busy and the pump
// pressed off-centre before every frame, its 3D drawn and composed.
#include "game/plaza_games/balloon_pop/balloon_pop.h"
#include "game/plaza_games/plaza_games.h"
#include "game/system/files/archive.h"
#include "sim/g2/sim_compositor.h"
#include "sim/sim_boot.h"
#include "sim/sim_host.h"

#include "support/balloon_pop_archive.h"
#include "support/balloon_pop_loop.h"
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
#include <initializer_list>
#include <vector>

namespace {

BalloonPopGame *GameOf(Process *process)
{
    auto *app = static_cast<BalloonPopApp *>(Process_GetData(process));
    return app != nullptr && app->child != nullptr ? static_cast<BalloonPopGame *>(Process_GetData(app->child))
                                                   : nullptr;
}

// The application's frame with the stand-in players keeping up; composed
// in the window when asked.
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
    test::BalloonPopLoop_Deliver(1);
    BalloonPopGame *game = GameOf(process);
    if (game != nullptr && game->subState == 4 && game->readyCount < game->count) {
        const u8 lower[4] = {};
        CommCmd_Dispatch(2, BALLOON_POP_CMD_READY, 4, lower);
        CommCmd_Dispatch(3, BALLOON_POP_CMD_READY, 4, lower);
    }
    for (u32 i = 0; i < CommSession_GetSentCount(); i++) {
        const CommSentMessage m = CommSession_GetSent(i);
        if (m.command == COMM_CMD_SYNC) {
            *ownSync = m.firstByte;
        } else if (m.command >= COMM_FIRST_TABLE_ID) {
            CommCmd_Dispatch(0, m.command, m.size, m.data);
        }
    }
    if (*ownSync != 0) {
        s.PeersSync(*ownSync);
    }
    return ended;
}

// The application from the plaza's arguments, run until ready() holds (at
// most 3,000 frames): the game then, or null.
struct BenchGame {
    test::MinigameScreens s;
    MinigameArgs *args = nullptr;
    Process *process = nullptr;
    u32 ownSync = 0;

    template <typename Ready> BalloonPopGame *Start(bool layers, Ready ready)
    {
        s.Start(test::MinigameToolMembers(), true);
        test::WriteBalloonPopArchive(layers);
        if (layers) {
            test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), test::BalloonPopMessageBanks());
        }
        s.Link(0, { "ANN", "BEN", "CAT", "DEE" });
        test::BalloonPopLoop_Install();
        args = PlazaGames_NewPlazaArgs(MINIGAME_BALLOON_POP, nullptr, test::kMinigameHeap);
        process = Process_Create(PlazaGames_GetTemplate(MINIGAME_BALLOON_POP), args, HEAP_ID_APPLICATION);
        for (u32 i = 0; i < 3000; i++) {
            BalloonPopGame *game = GameOf(process);
            if (game != nullptr && ready(*game)) {
                return game;
            }
            AppFrame(s, process, &ownSync, false);
        }
        return nullptr;
    }

    // One composed frame; false once the play has ended.
    bool Frame(const BalloonPopGame *game)
    {
        AppFrame(s, process, &ownSync, true);
        return GameOf(process) == game;
    }

    void Stop()
    {
        Process_Free(process);
        test::BalloonPopLoop_Remove();
        PlazaGames_FreePlazaArgs(args);
        s.Stop();
    }
};

void BurstFrame(benchmark::State &state, SimCompositorKind compositor)
{
    test::TempDir dir;
    static bool open = test::OpenBenchWindow();
    if (!open) {
        state.SkipWithError("no display");
        return;
    }
    SIM_SetCompositor(compositor);
    BenchGame app;
    BalloonPopGame *game = app.Start(false, [](const BalloonPopGame &g) { return g.ring.control.frameCount >= 912; });
    if (game == nullptr || game->upperSprites == nullptr) {
        state.SkipWithError("the game did not start");
        return;
    }
    std::vector<double> micros;
    micros.reserve(1 << 12);
    u32 pieces = 0;
    for (auto _ : state) {
        // The play clock is held so the play outlasts the measured frames.
        game->playTimer = 912;
        if (game->explosion.active == 0) {
            game->balloon.air = 800;
            for (s32 &air : game->balloon.airBySeat) {
                air = 200;
            }
            BalloonPop_StartExplosion(game);
        }
        for (u32 sender = 1; sender <= 3; sender++) {
            BalloonPop_ShowPickupSign(game, sender, sender, 20);
        }
        const auto start = std::chrono::steady_clock::now();
        if (!app.Frame(game)) {
            state.SkipWithError("the play ended");
            break;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        u32 made = 0;
        for (const BalloonPopPiece &piece : game->explosion.pieces) {
            made += piece.mark.made;
        }
        pieces = made > pieces ? made : pieces;
    }
    test::ReportFramePercentiles(state, micros);
    state.counters["pieces"] = pieces;
    app.Stop();
}

void PumpFrame(benchmark::State &state, SimCompositorKind compositor)
{
    test::TempDir dir;
    static bool open = test::OpenBenchWindow();
    if (!open) {
        state.SkipWithError("no display");
        return;
    }
    test::ResetGeometry();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    SIM_SetCompositor(compositor);
    BenchGame app;
    BalloonPopGame *game = app.Start(true, [](const BalloonPopGame &g) { return g.running != 0 && g.balloonActive != 0; });
    if (game == nullptr || game->scene == nullptr || game->running == 0) {
        state.SkipWithError("the game did not start");
        return;
    }
    std::vector<double> micros;
    micros.reserve(1 << 12);
    u32 flying = 0;
    u32 puffs = 0;
    u32 frame = 0;
    for (auto _ : state) {
        game->playTimer = 100;
        game->balloon.air = 0;
        for (u32 n = 0; n < BALLOON_POP_SHOTS; n++) {
            BalloonPopAirRecord record {};
            record.sender = static_cast<u8>(1 + n % 3);
            record.balloonNumber = static_cast<u16>(game->balloonNumber);
            record.baseAmount = record.amount = 1;
            BalloonPop_AddShot(game, &record);
        }
        // Every puff slot of the four sizes busy.
        for (const s32 amount : { 1, 2, 600, 1300 }) {
            while (BalloonPop_SpawnPuff(game, amount) != 0) {
            }
        }
        const s32 depth = static_cast<s32>(frame++ % 40);
        BalloonPop_UpdatePump(game, 80, 40 + depth, 1, depth == 0 ? 1 : 0);
        const auto start = std::chrono::steady_clock::now();
        if (!app.Frame(game)) {
            state.SkipWithError("the play ended");
            break;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        u32 active = 0;
        for (const BalloonPopShot &shot : game->shots) {
            active += shot.active;
        }
        flying = active > flying ? active : flying;
        u32 busy = 0;
        for (const auto &size : game->puffFrames) {
            for (u16 puff : size) {
                busy += puff != 0 ? 1 : 0;
            }
        }
        puffs = busy > puffs ? busy : puffs;
    }
    test::ReportFramePercentiles(state, micros);
    state.counters["shots"] = flying;
    state.counters["puffs"] = puffs;
    app.Stop();
}

void BalloonPopPumpFrameShader(benchmark::State &state)
{
    PumpFrame(state, SIM_COMPOSITOR_SHADER);
}

void BalloonPopPumpFrameCpu(benchmark::State &state)
{
    PumpFrame(state, SIM_COMPOSITOR_CPU);
}

void BalloonPopBurstFrameShader(benchmark::State &state)
{
    BurstFrame(state, SIM_COMPOSITOR_SHADER);
}

void BalloonPopBurstFrameCpu(benchmark::State &state)
{
    BurstFrame(state, SIM_COMPOSITOR_CPU);
}

} // namespace

BENCHMARK(BalloonPopBurstFrameShader)->Iterations(1'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BalloonPopBurstFrameCpu)->Iterations(1'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BalloonPopPumpFrameShader)->Iterations(1'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BalloonPopPumpFrameCpu)->Iterations(1'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
