// The battle display's busiest frame, over a double trainer battle with
// real sprites, palette data and a BG layer: its four gauges each stepping
// their HP bar and their experience bar, both parties' lineups rolling in
// (their bar and ball tasks), a message printing letter by letter into a
// window on BG0, then the sprites' update and the OAM transfer. Whatever
// ends is started again outside the timing, so every timed frame has all
// of it running. Reports CPU time per frame (the target is far below one
// frame's 16.6 ms) and the tiles written per gauge and frame.
#include "game/battle/battle_app.h"
#include "game/battle/battle_system.h"
#include "game/battle/display/battle_gauge.h"
#include "game/battle/display/party_lineup.h"
#include "game/field/battles/battle_setup.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/graphics/bg/window.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "gx/gx_vram.h"
#include "port/port_game.h"
#include "support/battle_gauge_data.h"
#include "support/battle_screen_data.h"
#include "support/battle_sprite_setup.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/trainer_builder.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr u32 kGauges = 4;
// One value for each lineup ball, handed as it stands to PartyLineup_New by RestartLineups: this
// array for side 0 and kFoeParty for side 1.
constexpr u8 kPlayerParty[PARTY_LINEUP_BALLS] = { 1, 2, 1, 3, 1, 0 };
constexpr u8 kFoeParty[PARTY_LINEUP_BALLS] = { 1, 1, 3, 1, 1, 1 };
// Letters only, without the terminator, so the string and the code array are both made one longer,
// 41 entries.
constexpr u32 kMessageLetters = 40;

// The scene outlives a single benchmark call, so its state carries over from one run to the next.
// A null lineup and a printer of 0xFF mean that none has been started yet; the restart functions
// test for these before they delete or remove the old one.
struct FrameScene {
    BattleSetup *setup = nullptr;
    BattleSystem *system = nullptr;
    BattleGauge *gauges[kGauges] = {};
    PartyLineup *lineups[2] = {};
    Window *window = nullptr;
    String *message = nullptr;
    u8 printer = 0xFF;
};

// Sets up the display in order of need: the battle heap first, then the battle system read from
// the setup, then sprites, palettes, the BG layer and the number font, which must be in the system
// before the gauges are created. On false the scene may be half filled, so Scene gives out a null
// pointer instead of it.
bool Build(FrameScene *scene)
{
    if (Heap_Create(HEAP_ID_APPLICATION, BATTLE_HEAP, BATTLE_APP_HEAP_SIZE) == 0) {
        return false;
    }
    scene->setup = BattleSetup_New(HEAP_ID_APPLICATION, BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE);
    for (u32 side = 0; side < 2; side++) {
        for (u32 n = 0; n < 2; n++) {
            // Gives four different species: 7 and 9 for side 0, 8 and 10 for side 1.
            const CreatureRecord creature = test::MakeCreature({ .species = 7 + side + 2 * n });
            BattleSetup_AddCreatureToParty(scene->setup, &creature, side);
        }
    }
    auto *system = static_cast<BattleSystem *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(BattleSystem)));
    // The memory comes raw from the heap with no constructor run, so clearing it makes every
    // pointer that is not yet set below start as null.
    std::memset(system, 0, sizeof *system);
    scene->system = system;
    BattleSetupView view;
    Battle_ReadSetup(scene->setup, &view);
    if (!BattleSystem_InitFromSetup(system, &view)) {
        return false;
    }
    test::MakeBattleSprites(system);
    system->paletteData = PaletteData_New(BATTLE_HEAP);
    for (u32 kind = PALETTE_KIND_MAIN_BG; kind <= PALETTE_KIND_SUB_OBJ; kind++) {
        PaletteData_AllocBuffers(system->paletteData, kind, 512, BATTLE_HEAP);
    }
    system->bgConfig = test::NewTextLayerConfig(BATTLE_HEAP);
    system->numberFont = NumberFont_New(14, 2, 15, BATTLE_HEAP);
    BattleSystem_CreateAllGauges(system);
    for (u32 b = 0; b < kGauges; b++) {
        scene->gauges[b] = BattleSystem_GetBattlerGauge(system, b);
        // Checked here once because the timed loop steps all four gauges without testing their
        // pointers.
        if (scene->gauges[b] == nullptr || scene->gauges[b]->sprite == nullptr) {
            return false;
        }
    }
    if (!PartyLineup_LoadGraphics(system->spriteSystem, system->spriteManager, system->paletteData)) {
        return false;
    }
    Font_InitManager();
    Font_Load(0, BATTLE_HEAP);
    scene->window = Window_NewArray(BATTLE_HEAP, 1);
    Window_Add(system->bgConfig, scene->window, 0, 2, 19, 27, 4, 0, 1);
    scene->message = String_New(kMessageLetters + 1, BATTLE_HEAP);
    u16 codes[kMessageLetters + 1];
    for (u32 i = 0; i < kMessageLetters; i++) {
        // Runs through 26 consecutive codes and starts over: letter 0 is 325, letter 25 is 350,
        // letter 26 is 325 again and the last, letter 39, is 338.
        codes[i] = static_cast<u16>(325 + i % 26);
    }
    // The terminator has to be in place before the copy, which is given no length.
    codes[kMessageLetters] = 0xFFFF;
    String_CopyChars(scene->message, codes);
    return Window_IsInUse(scene->window);
}

// A long drain and fill, started again whenever one ends.
void RestartGauge(BattleGauge *gauge)
{
    // The fields are put back before the two Begin calls, so each run covers the same distance: HP
    // from 400 down by 400 to 0, and experience from 0 over the whole span of 50,000.
    gauge->hp = 400;
    gauge->maxHp = 400;
    gauge->exp = 0;
    gauge->expSpan = 50'000;
    gauge->level = 50;
    BattleGauge_BeginHpChange(gauge, -400);
    BattleGauge_BeginExpChange(gauge, 50'000);
}

// Replaces both lineups together, which keeps them rolling in step. The old ones are deleted
// first; on the first call there are none and the pointers are still null.
void RestartLineups(FrameScene *scene)
{
    BattleSystem *system = scene->system;
    for (u32 side = 0; side < 2; side++) {
        if (scene->lineups[side] != nullptr) {
            PartyLineup_Delete(scene->lineups[side]);
        }
        scene->lineups[side] = PartyLineup_New(side == 0 ? kPlayerParty : kFoeParty, side, 0, 1, system->spriteSystem,
            system->spriteManager);
    }
}

// Gives the previous printer's slot back before taking another, so repeated messages do not use up
// the slots. The number of the new slot is kept, as the timed loop asks by it whether the message
// is still printing.
void RestartMessage(FrameScene *scene)
{
    if (scene->printer != 0xFF) {
        TextPrinter_RemoveSlot(scene->printer);
    }
    // Wipes the letters of the last run, so that every message starts on an evenly filled window.
    Window_FillColor(scene->window, 15);
    scene->printer = TextPrinter_Add(scene->window, 0, scene->message, 0, 0, 1, nullptr);
}

// Built once: the benchmark library calls the function more than once.
FrameScene *Scene()
{
    // Static like the scene, so the directory object lasts through the later calls, which still
    // use what was built from its files.
    static test::TempDir dir;
    static FrameScene scene;
    static bool built = false;
    static bool ok = false;
    if (!built) {
        // Set before the attempt, so a failed build is not tried again over a half-made scene;
        // each later call then returns null as well.
        built = true;
        test::ResetTextSystems();
        test::WriteCreatureDataTree({});
        test::WriteTrainerMessageTables({});
        test::WriteBattleScreenData();
        test::WriteGaugeFontArchive();
        Port_OpenDoors();
        ok = Build(&scene);
        if (ok) {
            // The first start of everything that moves; from then on the benchmark restarts what
            // ends.
            for (BattleGauge *gauge : scene.gauges) {
                RestartGauge(gauge);
            }
            RestartLineups(&scene);
            RestartMessage(&scene);
        }
    }
    return ok ? &scene : nullptr;
}

// Steps the gauges by hand and leaves the lineups and the message to the task lists. The totals
// are local to one call while the scene is not, so a call may begin in the middle of a drain or a
// message.
void BM_BattleDisplay_WorstFrame(benchmark::State &state)
{
    FrameScene *scene = Scene();
    if (scene == nullptr) {
        state.SkipWithError("the display scene could not be built");
        return;
    }
    u64 frames = 0;
    u64 tiles = 0;
    u64 lineupRuns = 0;
    u64 messageRuns = 0;
    for (auto _ : state) {
        // The count is a running total over all gauges, so the frame's share is the difference
        // around the four gauges' steps.
        const u32 before = BattleGauge_GetTilesWritten();
        bool ended = false;
        for (BattleGauge *gauge : scene->gauges) {
            // Both results are stored before they are tested: called inside the || expression, the
            // later steps would be skipped as soon as one bar had ended.
            const s32 hp = BattleGauge_StepHpChange(gauge);
            const s32 exp = BattleGauge_StepExpChange(gauge);
            ended = ended || hp == -1 || exp == -1;
        }
        tiles += BattleGauge_GetTilesWritten() - before;
        // Tasks run before the sprite update, and that before the transfer, so OAM receives what
        // this same frame changed.
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        SpriteSystem_UpdateSprites(scene->system->spriteManager);
        SpriteSystem_TransferOam();
        frames++;
        const bool landed = PartyLineup_IsShown(scene->lineups[0]) != 0 || PartyLineup_IsShown(scene->lineups[1]) != 0;
        const bool printed = TextPrinter_IsActive(scene->printer) == 0;
        // Pausing the timer has a cost of its own, so it is done only on frames where something
        // has ended.
        if (ended || landed || printed) {
            state.PauseTiming();
            if (ended) {
                // One finished bar restarts all four gauges, which keeps them at the same point of
                // their drain and fill.
                for (BattleGauge *gauge : scene->gauges) {
                    RestartGauge(gauge);
                }
            }
            if (landed) {
                RestartLineups(scene);
                lineupRuns++;
            }
            if (printed) {
                RestartMessage(scene);
                messageRuns++;
            }
            state.ResumeTiming();
        }
    }
    // For example, 480 tiles over 10 frames and 4 gauges give 12. The test for zero avoids a
    // division by zero when no frame was run.
    state.counters["tiles_per_gauge_frame"]
        = benchmark::Counter(frames != 0 ? static_cast<double>(tiles) / (frames * kGauges) : 0.0);
    // How long each rolled in and printed, in frames: a scene that broke
    // would start again every frame.
    state.counters["frames_per_lineup"]
        = benchmark::Counter(lineupRuns != 0 ? static_cast<double>(frames) / lineupRuns : 0.0);
    // Stays 0 when no message finished within the run, which a very short run can cause.
    state.counters["frames_per_message"]
        = benchmark::Counter(messageRuns != 0 ? static_cast<double>(frames) / messageRuns : 0.0);
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BattleDisplay_WorstFrame)->Unit(benchmark::kMicrosecond);

} // namespace
