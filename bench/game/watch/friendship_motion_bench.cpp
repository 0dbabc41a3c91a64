// The friendship face's motion step at its worst: six icons overlapping
// against the left wall. Reports the events handled per frame beside the
// time.
#include "game/watch/creatures/creature_applets.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Six icons overlapping against the left wall: of a fixed series of
// random jams (positions within a few pixels, speeds up to one pixel a
// time unit, any held or pushed), the one whose frame handles most events.
struct Jam {
    FriendshipBody bodies[FRIENDSHIP_BODY_LIMIT];
    u32 events;
};

const Jam &WorstJam()
{
    static Jam worst = [] {
        Jam best {};
        u32 seed = 2027;
        auto next = [&seed](s32 range) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<s32>((seed >> 8) % static_cast<u32>(2 * range + 1)) - range;
        };
        for (u32 trial = 0; trial < 20000; ++trial) {
            Jam jam {};
            for (FriendshipBody &b : jam.bodies) {
                b.position = { -10 * FX_ONE + next(3 * FX_ONE), 90 * FX_ONE + next(4 * FX_ONE), 0 };
                b.velocity = { next(trial % 2 == 0 ? 4096 : 8), next(trial % 2 == 0 ? 4096 : 8), 0 };
                b.held = next(1) > 0 ? 1 : 0;
                b.pushed = next(1) > 0 ? 1 : 0;
            }
            Jam stepped = jam;
            jam.events = FriendshipMotion_Step(stepped.bodies, FRIENDSHIP_BODY_LIMIT);
            if (jam.events > best.events) {
                best = jam;
            }
        }
        return best;
    }();
    return worst;
}

void BM_FriendshipMotionJammedFrame(benchmark::State &state)
{
    const Jam &jam = WorstJam();
    FriendshipBody bodies[FRIENDSHIP_BODY_LIMIT];
    u32 events = 0;
    for (auto _ : state) {
        std::memcpy(bodies, jam.bodies, sizeof bodies);
        events = FriendshipMotion_Step(bodies, FRIENDSHIP_BODY_LIMIT);
        benchmark::DoNotOptimize(bodies);
    }
    state.counters["events_per_frame"] = events;
}
BENCHMARK(BM_FriendshipMotionJammedFrame);

// The same icons left to run: the frames after the jam.
void BM_FriendshipMotionRunningFrames(benchmark::State &state)
{
    FriendshipBody bodies[FRIENDSHIP_BODY_LIMIT];
    std::memcpy(bodies, WorstJam().bodies, sizeof bodies);
    u64 events = 0;
    u64 frames = 0;
    for (auto _ : state) {
        events += FriendshipMotion_Step(bodies, FRIENDSHIP_BODY_LIMIT);
        benchmark::DoNotOptimize(bodies);
        frames++;
        for (FriendshipBody &b : bodies) {
            b.pause = 0;
        }
    }
    state.counters["events_per_frame"] = frames != 0 ? static_cast<double>(events) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_FriendshipMotionRunningFrames);

} // namespace
