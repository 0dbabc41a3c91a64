// One game frame of a move with opcode 78's busiest sprite effects side by
// side: sprite effect 16's stream of fifteen sprites and sprite effect 21's
// twelve sparkle tasks with their master, on the main task list beside the
// script polling its wait for effects, each updating and drawing its
// sprite manager. Each frame is timed on its own; p50 and p99 are the
// counters, in microseconds.
#include "game/graphics/creature/creature_sprite.h"
#include "game/move_animation/move_anim.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "support/anim_script_builder.h"
#include "support/anim_sprite_data.h"
#include "support/creature_picture_fixture.h"
#include "support/display_hardware.h"
#include "support/frame_percentiles.h"
#include "support/game_heaps.h"
#include "support/quiet_move_anim.h"
#include "support/temp_dir.h"
#include "support/trainer_picture_builder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr u32 kHeap = 5;
constexpr u32 kStreamAndSparkleTasks = 1 + 12 + 1;
constexpr u32 kM = test::kAnimSpriteMember;
constexpr u32 kNone = static_cast<u32>(-1 - 5000);

struct Scene {
    CreatureSpriteManager *sprites = nullptr;
    BattleCreaturePicture pictures[2] {};
    MoveAnimEnvironment environment {};
    MoveAnimParams params {};
};

void Restart(MoveAnimSystem *&system, SysTask *&driver, Scene *scene)
{
    if (driver != nullptr) {
        SysTask_Remove(driver);
    }
    if (system != nullptr) {
        MoveAnim_Delete(system);
    }
    system = MoveAnim_Create(kHeap);
    driver = SysTask_Create(test::DriveMoveAnim, system, 0);
    Random_SetSeed(21);
    MoveAnim_Start(system, &scene->params, 1, &scene->environment);
    // The opcodes' frame, then the first frame of every task.
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetMainList());
}

void BM_MoveAnimFrame_StreamOfFifteenAndTwelveSparkles(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetDisplayHardware();
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x40000);
    MoveAnim_SetSoundCalls(&test::kQuietMoveAnimSound);
    test::TrainerPictureScreen screen;
    screen.SetUp(HEAP_ID_APPLICATION, 1);
    test::WriteAnimSpriteArchives();
    test::AnimScript script;
    script.Op("sprite_manager", { 0, 32, 2, 2, 2, 2, 0, 0 })
        .Op("sprite_chars", { 0, kM })
        .Op("sprite_palette", { 0, kM, 1 })
        .Op("sprite_cells", { 0, kM })
        .Op("sprite_anims", { 0, kM })
        .Op("sprite_effect", { 0, 16, kM, kM, kM, kM, kNone, kNone, 0 })
        .Op("sprite_effect", { 0, 21, kM, kM, kM, kM, kNone, kNone, 1, 12 })
        .Op("wait_effects")
        .Op("end");
    test::WriteAnimScripts(MOVE_ANIM_MOVE_ARCHIVE, { { 1, script.Bytes() } });

    test::WriteCreaturePictureArchives();
    Scene scene;
    scene.sprites = CreatureSprite_NewManager(kHeap);
    const CreaturePictureSpec spec { 4, 0, 3, 0, 0, 0 };
    scene.environment.archive = MOVE_ANIM_MOVE_ARCHIVE;
    scene.environment.spriteSystem = screen.system;
    scene.environment.battlerTypes[2] = MOVE_ANIM_TYPE_ABSENT;
    scene.environment.battlerTypes[3] = MOVE_ANIM_TYPE_ABSENT;
    for (u32 b = 0; b < 2; b++) {
        scene.environment.battlerTypes[b] = static_cast<u8>(b);
        scene.environment.creatureSprites[b] = CreatureSprite_AddAt(scene.sprites, &spec,
            static_cast<s32>(64 + 128 * b), static_cast<s32>(112 - 56 * b), 0, b, b, nullptr, nullptr);
        scene.environment.pictures[b] = &scene.pictures[b];
    }
    scene.params.defender = 1;

    MoveAnimSystem *system = nullptr;
    SysTask *driver = nullptr;
    Restart(system, driver, &scene);

    std::vector<double> micros;
    micros.reserve(1 << 20);
    for (auto _ : state) {
        // Both effects live in every timed frame.
        if (MoveAnim_GetEffectTaskCount(system) != kStreamAndSparkleTasks) {
            state.PauseTiming();
            Restart(system, driver, &scene);
            state.ResumeTiming();
        }
        auto start = std::chrono::steady_clock::now();
        SysTask_RunList(SysTask_GetMainList());
        auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    test::ReportFramePercentiles(state, micros);
    state.counters["effect_tasks"] = MoveAnim_GetEffectTaskCount(system);
    SysTask_Remove(driver);
    MoveAnim_Delete(system);
    CreatureSprite_FreeManager(scene.sprites);
    screen.Free();
    MoveAnim_SetSoundCalls(nullptr);
}
BENCHMARK(BM_MoveAnimFrame_StreamOfFifteenAndTwelveSparkles);

} // namespace
