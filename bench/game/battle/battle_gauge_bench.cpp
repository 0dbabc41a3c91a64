// The gauges' busiest frames, as their display tasks step them, drawn
// straight into OBJ character memory: a double battle's four gauges all
// draining HP, and a single battle's player gauge filling its experience
// bar with its HP number counting while the foe's drains. Reports CPU time
// per frame and the tiles written per gauge and frame; a gauge writing more
// than 12 bar tiles and 3 digit tiles in a frame fails the benchmark.
#include "game/battle/battle_app.h"
#include "game/battle/battle_system.h"
#include "game/battle/display/battle_gauge.h"
#include "game/battle/display/battler_display.h"
#include "game/field/battles/battle_setup.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "gx/gx_vram.h"
#include "port/port_game.h"
#include "support/battle_gauge_data.h"
#include "support/battle_screen_data.h"
#include "support/battle_sprite_setup.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/trainer_builder.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr u32 kGauges = 4;

struct Scene {
    BattleSetup *setup;
    BattleSystem *system;
};

Scene Build(bool isDouble)
{
    Heap_Create(HEAP_ID_APPLICATION, BATTLE_HEAP, BATTLE_APP_HEAP_SIZE);
    BattleSetup *setup = BattleSetup_New(HEAP_ID_APPLICATION, isDouble ? BATTLE_TYPE_DOUBLE : BATTLE_TYPE_WILD);
    for (u32 side = 0; side < 2; side++) {
        for (u32 n = 0; n < (isDouble ? 2u : 1u); n++) {
            const CreatureRecord creature = test::MakeCreature({ .species = 7 + side + 2 * n });
            BattleSetup_AddCreatureToParty(setup, &creature, side);
        }
    }
    auto *system = static_cast<BattleSystem *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(BattleSystem)));
    std::memset(system, 0, sizeof *system);
    BattleSetupView view;
    Battle_ReadSetup(setup, &view);
    BattleSystem_InitFromSetup(system, &view);
    test::MakeBattleSprites(system);
    system->paletteData = PaletteData_New(BATTLE_HEAP);
    PaletteData_AllocBuffers(system->paletteData, PALETTE_KIND_MAIN_OBJ, 512, BATTLE_HEAP);
    system->bgConfig = Bg_NewConfig(BATTLE_HEAP);
    system->numberFont = NumberFont_New(14, 2, 15, BATTLE_HEAP);
    BattleSystem_CreateAllGauges(system);
    return { setup, system };
}

void Free(Scene scene)
{
    BattleSystem *system = scene.system;
    BattleSystem_DeleteAllGauges(system);
    NumberFont_Free(system->numberFont);
    test::FreeBattleSprites(system);
    PaletteData_Free(system->paletteData);
    Heap_Free(system->bgConfig);
    system->paletteData = nullptr;
    system->bgConfig = nullptr;
    BattleSystem_FreeObjects(system);
    Heap_Free(system);
    BattleSetup_Free(scene.setup);
    Heap_Destroy(BATTLE_HEAP);
}

// A long drain and fill on every gauge, restarted whenever one ends.
void Restart(BattleGauge *gauge)
{
    gauge->hp = 400;
    gauge->maxHp = 400;
    gauge->exp = 0;
    gauge->expSpan = 50'000;
    gauge->level = 50;
    BattleGauge_BeginHpChange(gauge, -400);
    BattleGauge_BeginExpChange(gauge, 50'000);
}

// Steps each gauge as its task would (HP, or experience with the HP number
// where `filling`), restarting what ends; false when a gauge overran.
bool StepFrame(BattleGauge *const *gauges, u32 count, bool filling, u64 *tiles)
{
    for (u32 i = 0; i < count; i++) {
        BattleGauge *gauge = gauges[i];
        const u32 before = BattleGauge_GetTilesWritten();
        s32 step = 0;
        if (filling && gauge->kind == BATTLE_GAUGE_PLAYER_SINGLE) {
            step = BattleGauge_StepExpChange(gauge);
            BattleGauge_Redraw(gauge, gauge->hp, BATTLE_GAUGE_DRAW_HP);
        } else {
            step = BattleGauge_StepHpChange(gauge);
        }
        if (step == -1) {
            Restart(gauge);
        }
        const u32 written = BattleGauge_GetTilesWritten() - before;
        if (written > 15) {
            return false;
        }
        *tiles += written;
    }
    return true;
}

void RunFrames(benchmark::State &state, bool isDouble)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    test::WriteCreatureDataTree({});
    test::WriteTrainerMessageTables({});
    test::WriteBattleScreenData();
    test::WriteGaugeFontArchive();
    Port_OpenDoors();
    const Scene scene = Build(isDouble);
    const u32 count = isDouble ? kGauges : 2;
    BattleGauge *gauges[kGauges] = {};
    for (u32 b = 0; b < count; b++) {
        gauges[b] = BattleSystem_GetBattlerGauge(scene.system, b);
        if (gauges[b] == nullptr || gauges[b]->sprite == nullptr) {
            state.SkipWithError("a gauge has no sprite");
            Free(scene);
            return;
        }
        Restart(gauges[b]);
    }
    u64 frames = 0;
    u64 tiles = 0;
    for (auto _ : state) {
        if (!StepFrame(gauges, count, !isDouble, &tiles)) {
            state.SkipWithError("a gauge wrote more than 12 bar tiles and 3 digit tiles in a frame");
            break;
        }
        frames++;
    }
    state.counters["tiles_per_gauge_frame"]
        = benchmark::Counter(frames != 0 ? static_cast<double>(tiles) / (frames * count) : 0.0);
    Free(scene);
}

void BM_BattleGauge_DoubleBattleFourDrains(benchmark::State &state)
{
    RunFrames(state, true);
}
BENCHMARK(BM_BattleGauge_DoubleBattleFourDrains)->Unit(benchmark::kMicrosecond);

void BM_BattleGauge_SingleBattleFillAndDrain(benchmark::State &state)
{
    RunFrames(state, false);
}
BENCHMARK(BM_BattleGauge_SingleBattleFillAndDrain)->Unit(benchmark::kMicrosecond);

} // namespace
