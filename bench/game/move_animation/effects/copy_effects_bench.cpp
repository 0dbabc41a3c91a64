// One game frame of the busiest copy effects at once in a single battle:
// the defender's copy rippling through its per-line table (effect 37), the
// quake with its flashes (effect 24) and the scrolling overlay through the
// OBJ window (effect 80), on the main task list beside the script polling
// its wait for effects, then the frame-end tasks (the per-line table's
// swap) and the main screen rasterised and composed on the CPU. Each frame
// is timed on its own; p50 and p99 are the counters, in microseconds.
#include "g2sim/g2sim_compose.h"
#include "g2sim/g2sim_frame.h"
#include "g2sim/g2sim_layers.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/move_anim.h"
#include "game/system/files/archive.h"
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

// Prepares two battlers, writes a script with three copy effects and times whole frames, from the
// task lists to the finished picture. A frame passes through four stages in a fixed order: main
// tasks, frame-end tasks, sprite drawing and composition, each using what the one before produced.
// When the count of effect tasks is no longer the full three, the system and its driver are
// rebuilt off the clock and the restart lambda plays the script in again. Sprites, palettes and
// layers are created once and reused across restarts.
constexpr u32 kHeap = 5;
// One task for each of effects 37, 24 and 80, compared for equality in the loop.
constexpr u32 kEffects = 3;

// The layers are cleared first so that no pixels of the previous frame remain where the rasteriser
// writes nothing. Nobody reads the picture, so DoNotOptimize keeps its contents from being treated
// as unused.
void ComposeMainScreen()
{
    static u32 picture[G2SIM_LAYER_PIXELS];
    G2SIM_ClearBgLayers();
    G2SIM_RasterizeEngine(0);
    G2SIM_ComposeScreen(0, nullptr, picture);
    benchmark::DoNotOptimize(picture);
}

void BM_MoveAnimFrame_RippleQuakeAndOverlayComposed(benchmark::State &state)
{
    test::TempDir dir;
    test::ResetDisplayHardware();
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x40000);
    MoveAnim_SetSoundCalls(&test::kQuietMoveAnimSound);
    test::AnimScript script;
    script.Op("own_manager")
        .Op("own_graphics", { 0 })
        .Op("own_sprite", { 0, 0, 0, 0 })
        .Op("own_sprite", { 1, 0, 1, 0 })
        .Op("own_sprite", { 0, 0, 2, 0 });
    script.Effect(37).Effect(24).Effect(80, { 0, 1 }).Op("wait_effects").Op("end");
    test::WriteAnimScripts(MOVE_ANIM_MOVE_ARCHIVE, { { 1, script.Bytes() } });
    test::WriteCreaturePictureArchives();
    test::WriteAnimSpriteArchives();
    // The overlay members are gathered in a map and then written to the path of archive 7, where
    // the game's own archive lookup finds them.
    std::map<u32, std::vector<u8>> overlays;
    test::AddOverlayBgSetMembers(overlays);
    test::WriteArchiveMembers(Archive_GetPath(7), overlays);

    test::TrainerPictureScreen screen;
    screen.SetUp(HEAP_ID_APPLICATION, 2);
    CreatureSpriteManager *sprites = CreatureSprite_NewManager(kHeap);
    BgConfig *bg = Bg_NewConfig(kHeap);
    PaletteData *palettes = PaletteData_New(kHeap);
    PaletteData_AllocBuffers(palettes, PALETTE_KIND_MAIN_BG, 512, kHeap);
    PaletteData_AllocBuffers(palettes, PALETTE_KIND_MAIN_OBJ, 512, kHeap);
    std::vector<u8> tiles(3200, 0x22);
    BattleCreaturePicture pictures[2] {};
    MoveAnimEnvironment environment {};
    MoveAnimParams params {};
    const CreaturePictureSpec spec { 4, 0, 3, 0, 0, 0 };
    environment.archive = MOVE_ANIM_MOVE_ARCHIVE;
    environment.spriteSystem = screen.system;
    environment.bgConfig = bg;
    environment.paletteData = palettes;
    // Zero would count as a real type, as battler 0 uses it, so the places without a battler need
    // the explicit mark.
    environment.battlerTypes[2] = MOVE_ANIM_TYPE_ABSENT;
    environment.battlerTypes[3] = MOVE_ANIM_TYPE_ABSENT;
    for (u32 b = 0; b < 2; b++) {
        environment.battlerTypes[b] = static_cast<u8>(b);
        environment.creatureSprites[b] = CreatureSprite_AddAt(sprites, &spec, b == 0 ? 64 : 192, b == 0 ? 112 : 56, 0,
            b, b, nullptr, nullptr);
        // Stores the address of the tile buffer, so the vector must not be resized or destroyed
        // while the animation system lives.
        pictures[b] = { tiles.data(), 27, static_cast<s32>(test::kCopyPaletteMember), 0 };
        environment.pictures[b] = &pictures[b];
    }
    params.defender = 1;

    MoveAnimSystem *system = MoveAnim_Create(kHeap);
    SysTask *driver = SysTask_Create(test::DriveMoveAnim, system, 0);
    // Captures by reference on purpose: the loop assigns a new system before calling this, and a
    // captured copy would still hold the deleted one. The caller must have created the matching
    // driver first, or the frames below would not advance the script.
    auto restart = [&] {
        MoveAnim_Start(system, &params, 1, &environment);
        // The script's set-up frame and the overlay's loading frames.
        for (u32 n = 0; n < 3; n++) {
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetVBlankList());
        }
    };
    restart();

    std::vector<double> micros;
    micros.reserve(1 << 20);
    for (auto _ : state) {
        // An effect that ends during a timed frame is noticed here, before the next one, so each
        // measurement begins with the full load.
        if (MoveAnim_GetEffectTaskCount(system) != kEffects) {
            state.PauseTiming();
            // Between this deletion and the driver's removal no task list runs, so the driver's
            // old pointer is not followed.
            MoveAnim_Delete(system);
            system = MoveAnim_Create(kHeap);
            SysTask_Remove(driver);
            driver = SysTask_Create(test::DriveMoveAnim, system, 0);
            restart();
            state.ResumeTiming();
        }
        auto start = std::chrono::steady_clock::now();
        SysTask_RunList(SysTask_GetMainList());
        // Has to precede the drawing, because the swap of the per-line table happens on this list
        // and the picture would otherwise use the previous frame's lines.
        SysTask_RunList(SysTask_GetVBlankList());
        // Running the task lists is not relied on to draw the battlers, so they are drawn
        // explicitly, before the rasteriser needs them.
        CreatureSprite_DrawAll(sprites);
        ComposeMainScreen();
        auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    test::ReportFramePercentiles(state, micros);
    // Reflects the moment after the last frame, so it can be below three if an effect has just
    // ended.
    state.counters["effect_tasks"] = MoveAnim_GetEffectTaskCount(system);
    // Users go before what they use: driver, system, then the sprites, palettes and layers that
    // the environment points to.
    SysTask_Remove(driver);
    MoveAnim_Delete(system);
    CreatureSprite_FreeManager(sprites);
    PaletteData_Free(palettes);
    Heap_Free(bg);
    screen.Free();
    MoveAnim_SetSoundCalls(nullptr);
}
BENCHMARK(BM_MoveAnimFrame_RippleQuakeAndOverlayComposed);

} // namespace
