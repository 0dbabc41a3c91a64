// One bounce play frame with every effect running: the rules' step (the
// stylus dragging, a push under way) and the effects' step with all five
// run stages up (glow, four curtains, eight decorations, particle bursts),
// eight sparks flying, an icon drop and the group meter scrolled apart.
#include "game/plaza_games/bounce/bounce_game.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"

#include "support/frame_percentiles.h"
#include "support/game_heaps.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

void BouncePlayFrame(benchmark::State &state)
{
    test::ResetGameHeaps();
    Random_SetSeed(0x2468ACE);
    BounceGame *game = BounceGame_New(4, 0, nullptr, HEAP_ID_APPLICATION);
    BounceEffects_StartMeters(game);
    game->runCounter = 719;
    game->groupLevel = 3;
    game->groupRaised = 1;
    for (s32 i = 0; i < 60; i++) {
        BounceEffects_Step(game, false);
    }
    std::vector<double> micros;
    micros.reserve(1 << 16);
    s32 t = 0;
    for (auto _ : state) {
        // Kept upright and in play: the measured frame is always a full one.
        BounceGame_ResetPoses(game);
        game->frame = 0;
        game->runCounter = 720;
        game->runStage = 5;
        game->touchHeld = 1;
        game->touchX = 128 + (t % 40) - 20;
        game->touchY = 128 + (t % 30) - 15;
        for (u32 k = 0; k < BOUNCE_SPARK_SLOTS; k++) {
            BounceEffects_StartSpark(game, 100 + static_cast<s32>(k), 120);
        }
        if (game->fx.drops[1].active == 0) {
            BounceEffects_StartIconDrop(game, 1);
        }
        const auto start = std::chrono::steady_clock::now();
        BounceGame_Step(game);
        BounceEffects_Step(game, false);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        t++;
    }
    test::ReportFramePercentiles(state, micros);
    BounceGame_Free(game);
}

} // namespace

BENCHMARK(BouncePlayFrame)->Iterations(20'000);
