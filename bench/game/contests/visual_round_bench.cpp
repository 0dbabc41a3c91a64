// The visual round's frame as the owner runs it, unlinked: the sequence
// step, the channel's flush and receive, the display tasks (presentation,
// curtain, up to twelve flying hearts) and the main task list, over four
// contestants whose hearts and bonus fill row 6 (8 + 4). The round runs
// undrawn here (no archive 45 or 46), so this is the game side of a frame.
// Counters: p50_us and p99_us of a frame over the whole sequence, repeated.
#include "game/contests/contest.h"
#include "game/contests/visual_round.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/creature_builder.h"
#include "support/game_heaps.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

void StartRound(ContestManager *manager, ContestVisualRoundWork *round)
{
    std::memset(round, 0, sizeof *round);
    round->manager = manager;
    for (u32 t = 0; t < 4; ++t) {
        round->turnOrder[t] = static_cast<u8>(3 - t);
    }
    const ContestChannelInit init { ContestVisualRound_GetRows(), CONTEST_VISUAL_ROWS, 0, 0, 0 };
    ContestChannel_Init(&round->channel, &init);
}

void BM_VisualRound_Frame(benchmark::State &state)
{
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    BlendFade_Init();
    Heap_Create(HEAP_ID_APPLICATION, CONTEST_VISUAL_HEAP, CONTEST_VISUAL_HEAP_SIZE);
    ContestManager manager {};
    manager.playerCount = 1;
    CreatureRecord creatures[4];
    for (u32 slot = 0; slot < 4; ++slot) {
        creatures[slot] = test::MakeCreature({ .species = 25 });
        const u8 cool = 80;
        Creature_SetValue(&creatures[slot], CREATURE_VALUE_CONTEST_FIRST, &cool);
        manager.creatures[slot] = &creatures[slot];
    }
    static ContestVisualRoundWork round;
    StartRound(&manager, &round);
    std::vector<double> frames;
    frames.reserve(1 << 20);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const s32 result = ContestVisualRound_RunStep(&round);
        if (result == 1) {
            round.step++;
            round.stepState = {};
        } else if (result == 2) {
            round.step = round.stepState.jump;
            round.stepState = {};
        }
        ContestChannel_Flush(&round.channel);
        ContestChannel_Receive(&round.channel, &round);
        SysTask_RunList(SysTask_GetMainList());
        BlendFade_Update();
        const auto end = std::chrono::steady_clock::now();
        frames.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        if (result == 3 && round.ended == 1) {
            // Hearts still flying finish with the next round's first frames.
            StartRound(&manager, &round);
        }
    }
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        state.counters["p50_us"] = frames[frames.size() / 2];
        state.counters["p99_us"] = frames[frames.size() * 99 / 100];
    }
    for (int i = 0; i < 100; ++i) {
        SysTask_RunList(SysTask_GetMainList());
    }
    Heap_Destroy(CONTEST_VISUAL_HEAP);
}

} // namespace

BENCHMARK(BM_VisualRound_Frame)->Iterations(20000);

