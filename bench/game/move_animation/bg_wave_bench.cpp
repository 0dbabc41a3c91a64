// One game frame with two per-line layer waves: a background change's band
// wave on BG3 and effect 55's scanline wave on BG2, both 192-line tables
// filled by their tasks on the main list, the frame-end transfers run and
// the main screen composed on the CPU. Each frame is timed on its own; p50
// and p99 are the counters, in microseconds.
#include "g2sim/g2sim_compose.h"
#include "g2sim/g2sim_layers.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/move_anim_backgrounds.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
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

// Sets up two battlers with their layers, palettes and sprites, then times a frame made of the
// main tasks, the frame-end tasks and the drawing of the screen. Start plays the script forward
// until both waves should be running, and BothWaving tells the loop before each timed frame
// whether they still are. If not, the animation system and its driver task are rebuilt with the
// timer paused. The scene survives each restart, and the system reaches it through the pointers in
// the environment.
constexpr u32 kHeap = 5;

// Owns what the animation works on. The environment and the pictures hold addresses of other
// members, so the object has to stay where it was filled in.
struct Scene {
    test::TrainerPictureScreen screen;
    CreatureSpriteManager *sprites = nullptr;
    BgConfig *bg = nullptr;
    PaletteData *palettes = nullptr;
    // A member initialiser cannot use parentheses directly, and braces would be read as a list of
    // two elements, so a temporary vector of 3200 bytes is spelled out.
    std::vector<u8> tiles = std::vector<u8>(3200, 0x21);
    BattleCreaturePicture pictures[2] {};
    MoveAnimEnvironment environment {};
    MoveAnimParams params {};
};

// Returns false without running a frame when the system does not accept the script. Otherwise it
// plays 40 frames, so it belongs outside the timed part.
bool Start(MoveAnimSystem *system, Scene *scene)
{
    if (MoveAnim_Start(system, &scene->params, 1, &scene->environment) != 1) {
        return false;
    }
    // Until both waves run: the band wave at once, 55's after its fade.
    for (u32 n = 0; n < 40; n++) {
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetVBlankList());
    }
    return true;
}

// Both waves on: the band wave referenced, two transfers per wave.
bool BothWaving(const MoveAnimSystem *system)
{
    // The null test has to come first, since the next operand reads through the pointer. The count
    // covers the whole VBlank list, so another task placed there would make this false and force a
    // restart before every frame.
    return system->bgEffect != nullptr && system->bgEffect->kind == MOVE_ANIM_BG_EFFECT_WAVE
        && SysTask_GetUsedCount(SysTask_GetVBlankList()) == 2;
}

void BM_MoveAnimFrame_BandWaveOnBg3AndScanlineWaveOnBg2(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetDisplayHardware();
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x40000);
    MoveAnim_SetSoundCalls(&test::kQuietMoveAnimSound);
    test::AnimScript script;
    // The second change_bg argument packs two values in one word: the wave start mode in the upper
    // 16 bits and 2 in the lower.
    script.Op("own_manager")
        .Op("own_graphics", { 0 })
        .Op("own_sprite", { 1, 0, 0, 0 })
        .Op("own_sprite", { 0, 0, 1, 0 })
        .Op("change_bg", { 5, (MOVE_ANIM_BG_START_WAVE << 16) | 2 })
        .Effect(55, {})
        .Op("wait_effects")
        .Op("end");
    test::WriteAnimScripts(MOVE_ANIM_MOVE_ARCHIVE, { { 1, script.Bytes() } });
    test::WriteAnimSpriteArchives();
    test::WriteCreaturePictureArchives();

    Scene scene;
    scene.screen.SetUp(HEAP_ID_APPLICATION, 1);
    scene.bg = Bg_NewConfig(kHeap);
    scene.palettes = PaletteData_New(kHeap);
    PaletteData_AllocBuffers(scene.palettes, PALETTE_KIND_MAIN_BG, 512, kHeap);
    PaletteData_AllocBuffers(scene.palettes, PALETTE_KIND_MAIN_OBJ, 512, kHeap);
    scene.sprites = CreatureSprite_NewManager(kHeap);
    scene.environment.archive = MOVE_ANIM_MOVE_ARCHIVE;
    scene.environment.spriteSystem = scene.screen.system;
    scene.environment.bgConfig = scene.bg;
    scene.environment.paletteData = scene.palettes;
    scene.environment.battlerTypes[0] = 0;
    scene.environment.battlerTypes[1] = 1;
    // The environment starts zeroed, and 0 is the type given to battler 0, so the two unused
    // places must be marked absent explicitly.
    scene.environment.battlerTypes[2] = MOVE_ANIM_TYPE_ABSENT;
    scene.environment.battlerTypes[3] = MOVE_ANIM_TYPE_ABSENT;
    const CreaturePictureSpec look { 4, 0, 3, 0, 0, 0 };
    for (u32 b = 0; b < 2; b++) {
        scene.pictures[b] = { scene.tiles.data(), 27, 75, 0 };
        scene.environment.pictures[b] = &scene.pictures[b];
        // Puts battler 0 at (64, 112) and battler 1 at (192, 56).
        scene.environment.creatureSprites[b] = CreatureSprite_AddAt(scene.sprites, &look,
            static_cast<s32>(64 + 128 * b), static_cast<s32>(112 - 56 * b), 0, b, b, nullptr, nullptr);
    }
    scene.params.defender = 1;

    MoveAnimSystem *system = MoveAnim_Create(kHeap);
    SysTask *driver = SysTask_Create(test::DriveMoveAnim, system, 0);
    Start(system, &scene);

    // Static, so that a whole screen of pixels does not sit on the stack.
    static u32 picture[G2SIM_LAYER_PIXELS];
    std::vector<double> micros;
    micros.reserve(1 << 20);
    u32 restarts = 0;
    for (auto _ : state) {
        if (!BothWaving(system)) {
            state.PauseTiming();
            // The driver goes before the system it points to, and its replacement is made only
            // once the new system exists.
            SysTask_Remove(driver);
            MoveAnim_Delete(system);
            system = MoveAnim_Create(kHeap);
            driver = SysTask_Create(test::DriveMoveAnim, system, 0);
            Start(system, &scene);
            restarts++;
            state.ResumeTiming();
        }
        auto start = std::chrono::steady_clock::now();
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetVBlankList());
        // Drawn after the frame-end list, so the picture shows the line tables that those
        // transfers have just delivered.
        G2SIM_DrawScreenOnCpu(0, nullptr, picture);
        auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    test::ReportFramePercentiles(state, micros);
    state.counters["restarts"] = restarts;
    // Taken after the last frame, when no restart follows, so 0 can simply mean that a wave ended
    // in that frame.
    state.counters["both_waving"] = BothWaving(system) ? 1 : 0;
    // The driver and the system go first because they work on the sprites, palettes and layers
    // released below.
    SysTask_Remove(driver);
    MoveAnim_Delete(system);
    CreatureSprite_FreeManager(scene.sprites);
    PaletteData_Free(scene.palettes);
    Heap_Free(scene.bg);
    scene.screen.Free();
    MoveAnim_SetSoundCalls(nullptr);
}
BENCHMARK(BM_MoveAnimFrame_BandWaveOnBg3AndScanlineWaveOnBg2);

} // namespace
