// The command menu's busiest frame, over a double battle's menu with real
// sprites, palette data and BG layers: the entry effect's first step with
// its V-blank part and its H-blank part on each of the 263 lines, the
// palette pulse, the touch feedback, six wobbling balls and the first
// frame of a group target press (mode 3, three positions). Every part is
// re-armed each iteration so that each one is the same worst frame.
// Reports the time of one such frame (and frames a second); the target is
// far below one frame's 16.6 ms.
#include "game/battle/battle_app.h"
#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/menu/ball_rows.h"
#include "game/battle/menu/battle_menu.h"
#include "game/battle/menu/menu_effects.h"
#include "game/battle/menu/target_screen.h"
#include "game/field/battles/battle_setup.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_vram.h"
#include "port/port_game.h"
#include "reg/reg_display.h"
#include "support/battle_graphics_data.h"
#include "support/battle_sprite_setup.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/trainer_builder.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// All lines of a frame on this hardware, numbered 0 to 262: the 192 visible ones and those of the
// V-blank.
constexpr u32 kLines = 263;

void Silent(const char *) { }

// A null menu also marks a failed build, which is how Scene tells the two cases apart.
struct MenuScene {
    BattleSetup *setup = nullptr;
    BattleSystem *system = nullptr;
    BattleMenu *menu = nullptr;
    ArchiveHandle *objects = nullptr;
};

// Builds a double battle's menu and leaves it as if a group target had just been pressed. The
// sprites, palettes and BG layers go into the battle system before the menu is created on it.
// False means that the heap, the battle system, the first ball sprite or the cursor could not be
// had.
bool Build(MenuScene *scene)
{
    scene->setup = BattleSetup_New(HEAP_ID_APPLICATION, BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE);
    for (u32 party = 0; party < 2; party++) {
        // Both parties get the same two species, which fills the four battler places of a double
        // battle.
        for (u32 species : { 7u, 16u }) {
            CreatureRecord creature = test::MakeCreature({ .species = species });
            const u32 hp = 20;
            Creature_SetValue(&creature, CREATURE_VALUE_HP, &hp);
            Creature_SetValue(&creature, CREATURE_VALUE_MAX_HP, &hp);
            BattleSetup_AddCreatureToParty(scene->setup, &creature, party);
        }
    }
    if (Heap_Create(HEAP_ID_APPLICATION, BATTLE_HEAP, BATTLE_APP_HEAP_SIZE) == 0) {
        return false;
    }
    scene->system = static_cast<BattleSystem *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(BattleSystem)));
    std::memset(scene->system, 0, sizeof *scene->system);
    BattleSetupView view;
    Battle_ReadSetup(scene->setup, &view);
    if (!BattleSystem_InitFromSetup(scene->system, &view)) {
        return false;
    }
    BattleSystem *system = scene->system;
    test::MakeBattleSprites(system);
    system->paletteData = PaletteData_New(BATTLE_HEAP);
    for (u32 kind = PALETTE_KIND_MAIN_BG; kind <= PALETTE_KIND_SUB_OBJ; kind++) {
        PaletteData_AllocBuffers(system->paletteData, kind, 512, BATTLE_HEAP);
    }
    system->bgConfig = Bg_NewConfig(BATTLE_HEAP);
    for (u32 layer = 4; layer < 8; layer++) {
        // Each layer gets a number of its own here, 12 to 15 for layers 4 to 7, so that no two
        // share it.
        const BgTemplate t { 0, 0, 2048, 0, BG_SCREEN_SIZE_32x32, 0, static_cast<u8>(8 + layer), 0, 0, 0, 0, 0 };
        Bg_InitLayer(system->bgConfig, layer, &t, BG_TYPE_TEXT);
    }
    scene->menu = BattleMenu_New(nullptr, nullptr, system, 0, nullptr);
    scene->objects = Archive_Open(test::kPlatformArchive, BATTLE_HEAP);
    // The palette comes from the same open archive as the ball rows and is loaded before their
    // sprites are created.
    SpriteSystem_LoadPaletteFromOpenArchive(system->spriteSystem, system->spriteManager, scene->objects,
        test::kMenuLabelPaletteMember, 0, 7, SPRITE_SCREEN_SUB, 20023);
    BattleMenu_CreateBallRows(scene->objects, scene->menu);
    const u8 values[6] = { 200, 200, 200, 200, 200, 200 };
    BattleMenu_SetBallWobbleValues(scene->menu, values);
    BattleMenu_ShowBallRows(scene->menu);
    // A group target press: every battler present, mode 3.
    BattleMenu *menu = scene->menu;
    // The parameters hold eight entries for each battler, with the flags in the second: indexes 1,
    // 9, 17 and 25.
    for (u32 b = 0; b < 4; b++) {
        menu->params[b * 8 + 1] = TARGET_FLAG_PRESENT;
    }
    menu->params[TARGET_PARAM_BATTLER_TYPE] = 2;
    menu->params[TARGET_PARAM_MODE] = 3;
    menu->targetMode = 3;
    menu->screen = BATTLE_MENU_TARGETS;
    menu->pressedTarget = 1;
    // Room for 32 colours of 16 bits in each block. The fills make every colour 0x1111 in one and
    // 0x2222 in the other, so normal and pressed differ throughout. The menu keeps the pointers,
    // so the blocks must stay allocated as long as it is used.
    u16 *normal = static_cast<u16 *>(Heap_AllocFromHead(BATTLE_HEAP, 64));
    u16 *pressed = static_cast<u16 *>(Heap_AllocFromHead(BATTLE_HEAP, 64));
    std::memset(normal, 0x11, 64);
    std::memset(pressed, 0x22, 64);
    menu->normalColours = normal;
    menu->pressedColours = pressed;
    // These pointers stand for the sprites as a whole: without the first ball or the cursor the
    // frame would have less to do than the one meant to be measured.
    return menu->ballSprites[0] != nullptr && menu->cursor != nullptr;
}

// Built once: the benchmark library calls the function more than once.
MenuScene *Scene()
{
    static test::TempDir dir;
    static MenuScene scene;
    static bool built = false;
    if (!built) {
        // Set before building, so that a failure is final and the heap is not created a second
        // time.
        built = true;
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        test::WriteCreatureDataTree({});
        test::WriteTrainerMessageTables({});
        test::WriteBattleGraphicsData();
        Port_OpenDoors();
        BattleScript_SetLogSink(Silent);
        if (!Build(&scene)) {
            // The build can fail after the menu was created, at its last check, so the pointer is
            // cleared to make the failure visible to the return below.
            scene.menu = nullptr;
        }
    }
    return scene.menu != nullptr ? &scene : nullptr;
}

// Calls the tasks and the blanking handlers directly, with null for the task, instead of going
// through the task lists. Nothing is paused, so the few assignments that re-arm the parts are
// timed along with the work.
void BM_BattleMenu_WorstFrame(benchmark::State &state)
{
    MenuScene *scene = Scene();
    if (scene == nullptr) {
        state.SkipWithError("the menu scene could not be built");
        return;
    }
    BattleMenu *menu = scene->menu;
    // One effect object is shared by the task, the V-blank part and the H-blank part; the handlers
    // work from what the task left in it.
    MenuEntryEffect effect {};
    effect.menu = menu;
    effect.battlerType = 2;
    for (auto _ : state) {
        // The task moves the effect on, so without these start values the second iteration would
        // measure a later step.
        effect.h = -25500;
        effect.v = 4000;
        effect.x = 510;
        effect.step = 0;
        BattleMenu_EntryEffectTask(nullptr, &effect);
        // Zero makes this the first frame of the press again.
        menu->pressFrames = 0;
        BattleMenu_TargetPressTask(nullptr, menu);
        menu->pulse = 4096;
        menu->pulseDirection = 0;
        BattleMenu_PulseTask(nullptr, menu);
        BattleMenu_TouchFeedbackTask(nullptr, menu);
        // Puts every ball back at the same point of its wobble, since the task advances them.
        for (BattleMenuBallState &ball : menu->ballStates) {
            ball.state = 3;
            ball.counter = 0;
            ball.length = 2;
        }
        BattleMenu_BallWobbleTask(nullptr, menu);
        // Kept in the order of a real frame: the tasks first, then the V-blank part, then the
        // H-blank part line by line.
        BattleMenu_EntryEffectVBlank(nullptr, &effect);
        for (u32 line = 0; line < kLines; line++) {
            // No display hardware counts the lines here, so the counter is set by hand; the effect
            // passed to the handler is the same for every line.
            DisplayRegisters.vcount = static_cast<u16>(line);
            BattleMenu_EntryEffectHBlank(&effect);
        }
        // Uses a scroll register of the sub screen as a result, so that the compiler cannot treat
        // the frame's work as unneeded.
        benchmark::DoNotOptimize(DisplayRegisters.sub.bgofs[0].ofs);
    }
    // The loop leaves the counter at 262; it is put back for whatever runs next in the same
    // program.
    DisplayRegisters.vcount = 0;
    // One item is one frame, so the items a second in the report are frames a second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BattleMenu_WorstFrame)->Unit(benchmark::kMicrosecond);

} // namespace

