// Whole headless battles through the display channel: the demonstration's
// trainer battle of one creature a side, the AI answering both sides,
// 1,000 battles of seeds 0-999 an iteration. Reports battles a second and
// channel messages (commands, replies, acknowledgements delivered) a
// second. Every iteration's delivery log must hash as the first's (the
// battles are seeded), or the benchmark fails.
#include "game/battle/battle_app.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/engine/battle_script.h"
#include "game/field/battles/battle_setup.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "port/port_game.h"
#include "support/battle_demo_data.h"
#include "support/creature_data_tree.h"
#include "support/display_log.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/trainer_builder.h"

#include <benchmark/benchmark.h>

namespace {

constexpr u32 kBattles = 1'000;
constexpr int kFrameCap = 2'000;

void Silent(const char *) { }

struct Fought {
    u64 hash;
    u64 messages;
};

// One battle to its end: a hash of every delivered message (FNV-1a over
// kind, battler, size and payload) and how many there were.
Fought Fight(u32 seed)
{
    test::ResetDisplayLog();
    BattleSetup *setup = test::NewBattleDemoSetup({ 7, 100, 100, 100 }, { 16, 100, 100, 100 }, 65);
    setup->randomSeed = seed;
    Process *process = Process_Create(&BattleApp_ProcessTemplate, setup, HEAP_ID_APPLICATION);
    int frames = 0;
    while (frames < kFrameCap && Process_Run(process) == 0) {
        SysTask_RunList(SysTask_GetMainList());
        frames++;
    }
    Process_Free(process);
    const BattleChannelLog *log = BattleChannel_GetLog();
    u64 hash = 0xCBF2'9CE4'8422'2325ull ^ setup->result;
    for (u32 i = 0; i < log->count; i++) {
        const BattleChannelLogEntry &e = log->entries[i];
        hash = (hash ^ (e.kind | e.battler << 8 | static_cast<u32>(e.size) << 16)) * 0x100'0000'01B3ull;
        for (u32 b = 0; b < e.size && b < BATTLE_CHANNEL_MAX_PAYLOAD; b++) {
            hash = (hash ^ e.bytes[b]) * 0x100'0000'01B3ull;
        }
    }
    BattleSetup_Free(setup);
    return { hash, static_cast<u64>(log->delivered[0]) + log->delivered[1] + log->delivered[2] };
}

void BM_BattleChannel_SeededBattles(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    // Growth by the level cubed: no level-up window waits for a key.
    test::WriteCreatureDataTree({ .growthRate = 1 });
    test::WriteTrainerMessageTables({});
    test::WriteBattleDemoData();
    Port_OpenDoors();
    BattleScript_SetLogSink(Silent);
    u64 first = 0;
    bool haveFirst = false;
    u64 messages = 0;
    for (auto _ : state) {
        u64 all = 0;
        for (u32 seed = 0; seed < kBattles; seed++) {
            const Fought fought = Fight(seed);
            all = all * 31 + fought.hash;
            messages += fought.messages;
        }
        if (!haveFirst) {
            first = all;
            haveFirst = true;
        } else if (all != first) {
            state.SkipWithError("the delivery log differs between runs of the same seeds");
            break;
        }
        benchmark::DoNotOptimize(all);
    }
    state.counters["battles_per_second"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * kBattles, benchmark::Counter::kIsRate);
    state.counters["messages_per_second"] = benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
    BattleScript_SetLogSink(nullptr);
}
// Three runs of the 1,000: the second and third check the first's log.
BENCHMARK(BM_BattleChannel_SeededBattles)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
