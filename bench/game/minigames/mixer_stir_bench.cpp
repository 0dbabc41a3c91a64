// The parent's stirring with four players: one simulation frame (the step
// and the merged stir state), over a whole game of 1,800 frames with the
// players dragging round the pot, two of them together. Reports the
// longest frame and the spills, burns and bonus frames of the game.
#include "game/minigames/berry_mixer/mixer_rules.h"

#include "game/system/numbers/random.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

void SetUp(MixerShared *shared)
{
    MixerShared_Init(shared, 4, 0);
    for (u32 i = 0; i < 4; i++) {
        shared->slots[i] = static_cast<u8>(i);
    }
    MixerPlay_Init(&shared->play);
}

// Players drag round the ring at their own pace, ids 0 and 1 side by side.
void Drag(MixerShared *shared, u32 frame)
{
    for (u32 id = 0; id < 4; id++) {
        const double angle = frame * (0.05 + 0.01 * (id > 1 ? id : 0)) + (id > 1 ? id : 0);
        MixerTouchReport &t = shared->players[id].touch;
        t.x = static_cast<u8>(128 + 50 * std::cos(angle));
        t.y = static_cast<u8>(96 + 50 * std::sin(angle));
        t.magnitude = static_cast<u16>(2200 + (frame * 37 + id * 11) % 1400);
        t.sign = shared->play.direction == 1;
    }
}

void BM_MixerFourPlayerFrame(benchmark::State &state)
{
    MixerShared shared {};
    double longestNs = 0;
    u32 frames = 0;
    for (auto _ : state) {
        RandomMT_Init(5);
        SetUp(&shared);
        for (u32 f = 0; f < 2000; f++) {
            Drag(&shared, f);
            const auto start = std::chrono::steady_clock::now();
            const u32 ended = MixerPlay_Step(&shared.play, &shared, 4);
            if (!ended) {
                MixerPlay_CountFrame(&shared.play);
                MixerPlay_MergeState(&shared.play, &shared, &shared.players[0].stir);
            }
            const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
            longestNs = ns > longestNs ? ns : longestNs;
            frames++;
            if (ended) {
                break;
            }
        }
        benchmark::DoNotOptimize(shared.play.angle);
    }
    state.counters["longest_frame_ns"] = longestNs;
    state.counters["frames_per_game"] = static_cast<double>(shared.play.frames);
    state.counters["spills"] = shared.play.spills;
    state.counters["burns"] = shared.play.burns;
    state.counters["bonus_frames"] = shared.play.bonusCount;
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_MixerFourPlayerFrame)->Unit(benchmark::kMicrosecond);

} // namespace
