// One game frame of a double battle's busiest picture effects: the four
// battlers each stretched (effect 42) and all four shaken (effect 36),
// while two of them flash their colours (effect 34), on the main task
// list beside the script polling its wait for effects. Each frame is timed
// on its own; p50 and p99 are the counters, in microseconds.
#include "game/graphics/creature/creature_sprite.h"
#include "game/move_animation/move_anim.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/anim_script_builder.h"
#include "support/creature_picture_fixture.h"
#include "support/frame_percentiles.h"
#include "support/game_heaps.h"
#include "support/quiet_move_anim.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Builds a scene of four battlers, starts a script of seven effects on it and times single runs of
// the main task list. The effects end after a while, so the loop compares the task count with the
// full number before each frame and, with the timer paused, rebuilds the animation system when one
// is gone. The driver task holds a pointer to that system, so the two are replaced together. The
// scene outlives them and is passed again at each start.
constexpr u32 kHeap = 5;
// Four stretches, one shake and two flashes. The loop tests for exactly this number, so it must
// change along with the script.
constexpr u32 kEffects = 7;

// The environment points into the pictures array, so a copied Scene would still refer to the
// original's pictures.
struct Scene {
    CreatureSpriteManager *sprites = nullptr;
    BattleCreaturePicture pictures[4] {};
    MoveAnimEnvironment environment {};
    MoveAnimParams params {};
};

bool Start(MoveAnimSystem *system, Scene *scene)
{
    return MoveAnim_Start(system, &scene->params, 1, &scene->environment) == 1;
}

void BM_MoveAnimFrame_FourStretchedShakenBattlersTwoFlashes(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x40000);
    MoveAnim_SetSoundCalls(&test::kQuietMoveAnimSound);
    test::AnimScript script;
    // Long legs so that a frame is always mid-effect.
    for (u32 code : { 258u, 260u, 264u, 272u }) {
        script.Effect(42, { code, 100, 140, 100, 70, 100, 0xFFFF, 0x7FFF7FFF });
    }
    // 0x11E is 256 + 2 + 4 + 8 + 16, the four bits above in one mask, so a single effect covers
    // all the battlers.
    script.Effect(36, { 3, 1, 0, 0xFFFF, 0x11E });
    script.Effect(34, { 2, 0, 0xFFFF, 0x7FFF, 12, 0 });
    script.Effect(34, { 8, 0, 0xFFFF, 0x001F, 12, 0 });
    script.Op("wait_effects").Op("end");
    test::WriteAnimScripts(MOVE_ANIM_MOVE_ARCHIVE, { { 1, script.Bytes() } });

    test::WriteCreaturePictureArchives();
    Scene scene;
    scene.sprites = CreatureSprite_NewManager(kHeap);
    const CreaturePictureSpec spec { 4, 0, 3, 0, 0, 0 };
    scene.environment.archive = MOVE_ANIM_MOVE_ARCHIVE;
    scene.environment.battleType = 2;
    // Spreads the battlers diagonally: x runs 40, 90, 140, 190 while y falls 120, 100, 80, 60.
    for (u32 b = 0; b < 4; b++) {
        scene.environment.battlerTypes[b] = static_cast<u8>(2 + b);
        scene.environment.creatureSprites[b] = CreatureSprite_AddAt(scene.sprites, &spec,
            static_cast<s32>(40 + 50 * b), static_cast<s32>(120 - 20 * b), 0, b, b, nullptr, nullptr);
        scene.pictures[b].heightOffset = static_cast<s32>(4 * b);
        scene.environment.pictures[b] = &scene.pictures[b];
    }
    scene.params.defender = 1;

    MoveAnimSystem *system = MoveAnim_Create(kHeap);
    SysTask *driver = SysTask_Create(test::DriveMoveAnim, system, 0);
    Start(system, &scene);
    // Lets the driver run the script once, so that the effects are under way before the first
    // check.
    SysTask_RunList(SysTask_GetMainList());

    std::vector<double> micros;
    micros.reserve(1 << 20);
    for (auto _ : state) {
        // Checked before the clock starts, so an effect may end within a timed frame but is not
        // missing at its beginning.
        if (MoveAnim_GetEffectTaskCount(system) != kEffects) {
            state.PauseTiming();
            // The old driver still points at the deleted system here. No task list runs until it
            // has been removed, so that pointer is not used.
            MoveAnim_Delete(system);
            system = MoveAnim_Create(kHeap);
            SysTask_Remove(driver);
            driver = SysTask_Create(test::DriveMoveAnim, system, 0);
            Start(system, &scene);
            SysTask_RunList(SysTask_GetMainList());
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
    // The quiet sound calls were installed globally, so they are taken out again for whatever runs
    // next in this process.
    MoveAnim_SetSoundCalls(nullptr);
}
BENCHMARK(BM_MoveAnimFrame_FourStretchedShakenBattlersTwoFlashes);

} // namespace
