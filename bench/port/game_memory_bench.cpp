// Whether the memory a battle takes is given back: the whole program on the
// play-through's tree (game_drive.h), a saved game at home with the two
// gift creatures and five balls. Standing on the route short of the
// trainer, the resident size is read; then ten battles: the trainer (the
// gift levels up and evolves at the end), eight wild ones in the grass
// fought to their end, and a ninth wild one caught with a ball from the
// battle bag (no nickname); then, back on the field where that battle left
// the player (in the grass: walking out would start another), the resident
// size again. The party is healed on the field between battles so
// that no battle ends in a faint. Prints both figures, their difference,
// what the C heap holds and what the pools kept on purpose hold with their
// bounds (the archive cache, the 3D textures, the spare draw calls); run it with
// tools/measure-idle or under xvfb-run.
#include "game_drive.h"

#include "game/battle/bag/bag_internal.h"
#include "game/battle/battle_app.h"
#include "game/battle/battle_system.h"
#include "game/battle/menu/battle_menu.h"
#include "game/battle/menu/button_cursor.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/field/process/field_system.h"
#include "game/graphics/palette/palette_data.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/process.h"
#include "game/system/save/save_data.h"
#include "game/title/main_menu.h"
#include "game/title/opening_movie.h"
#include "game/title/title_screen.h"
#include "game/graphics/screen_wipe/screen_wipe.h"

#include "support/play_data_tree.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using bench::DriveStep;
using bench::HasDisplay;
using bench::Pressing;
using bench::Showing;

constexpr s32 kStandX = 46;
constexpr u32 kWildFought = 8;
constexpr u32 kBallPocketButton = 2;
// A battle's frames at most, its opening and evolution included.
constexpr int kBattleFrames = 9000;

SaveData *Save()
{
    return Main_GetArgs()->saveData;
}

std::string Party()
{
    const ::Party *party = SaveData_GetParty(Save());
    char text[128];
    int n = std::snprintf(text, sizeof text, "%u", Party_GetCount(party));
    for (u32 i = 0; i < Party_GetCount(party) && n > 0 && n < static_cast<int>(sizeof text); ++i) {
        const CreatureRecord *creature = Party_GetCreature(party, i);
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), " %u/%u",
            Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr),
            Creature_GetValue(creature, CREATURE_VALUE_LEVEL, nullptr));
    }
    return text;
}

void Heal()
{
    Party_HealAll(SaveData_GetParty(Save()));
}

BattleSystem *Battle()
{
    FieldSystem *field = FieldSystem_GetCurrent();
    Process *process = bench::BattleRunning() ? field->processBlock->childProcess : nullptr;
    return process != nullptr && process->subState == BATTLE_APP_RUN
        ? static_cast<BattleSystem *>(Process_GetData(process))
        : nullptr;
}

// Walks the grass to and fro while the field is open.
void WalkTheGrass()
{
    static s32 way = 1;
    if (!bench::FieldOpen()) {
        return;
    }
    const s32 x = bench::PlayerX();
    way = x >= test::kPlayGrassLastX ? -1 : x <= test::kPlayGrassFirstX ? 1 : way;
    bench::Press({ way > 0 ? SIM_BUTTON_RIGHT : SIM_BUTTON_LEFT });
}

bool BagIn(u32 state)
{
    const BattleBagScreen *bag = bench::BattleRunning() ? BattleBag_GetOpenScreen() : nullptr;
    return bag != nullptr && bag->state == state && bag->cursor != nullptr && Battle() != nullptr
        && PaletteData_GetFadingKinds(Battle()->paletteData) == 0;
}

bool BagCursorOn(u32 button)
{
    const BattleBagScreen *bag = BattleBag_GetOpenScreen();
    return bag != nullptr && bag->cursor != nullptr && bag->cursor->active != 0 && bag->cursor->current == button;
}

std::function<void()> KeyInBag(u32 state, SimButton key)
{
    return [state, key, frame = 0u]() mutable {
        if (BagIn(state) && ++frame % 8 == 0) {
            bench::Press({ key });
        }
    };
}

bool OnCommands(const BattleMenu *menu)
{
    return menu->screen == BATTLE_MENU_COMMAND_ENTRY || menu->screen == BATTLE_MENU_COMMAND;
}

// While the catch runs: A through its waits, B (no) on the nickname
// question.
void CatchMeanwhile()
{
    static u32 frame;
    const BattleMenu *menu = Battle() != nullptr ? Battle()->bottomScreen : nullptr;
    if (++frame % 4 != 0) {
        return;
    }
    if (menu != nullptr && menu->screen >= BATTLE_MENU_SWITCH_QUESTION && menu->screen <= BATTLE_MENU_CHOICE_17) {
        if (BattleMenu_IsSettled(menu) != 0) {
            bench::Press({ SIM_BUTTON_B });
        }
        return;
    }
    if (bench::BattleRunning()) {
        bench::Press({ SIM_BUTTON_A });
    }
}

std::vector<DriveStep> TenBattles()
{
    std::vector<DriveStep> steps {
        { "opening", Showing(OpeningMovie_ProcessTemplate), Pressing(SIM_BUTTON_A) },
        { "title", Showing(TitleScreen_ProcessTemplate), Pressing(SIM_BUTTON_START) },
        { "menu", Showing(MainMenuApp), Pressing(SIM_BUTTON_A) },
        { "before", [] { return bench::FieldOpen() && bench::PlayerX() == kStandX; },
            [] {
                BattleApp_CountStarts(true);
                std::printf("resident before %.1f party %s\n", bench::ResidentMiB(), Party().c_str());
                std::printf("after nothing: %s\n", bench::MemoryLine().c_str());
                std::printf("after nothing: %s\n", bench::PoolsLine().c_str());
            },
            60, [] { bench::WalkTowards(kStandX); } },
        { "trainer battle", bench::BattleRunning, nullptr, 1, [] {
             static u32 frame;
             if (bench::FieldOpen() && bench::PlayerX() < test::kPlayTrainerX) {
                 bench::Press({ SIM_BUTTON_RIGHT });
             } else if (!bench::BattleRunning() && ++frame % 8 == 0) {
                 bench::Press({ SIM_BUTTON_A });
             }
         } },
        { "after the trainer", bench::FieldOpen, [] {
             std::printf("after the trainer: party %s, %s\n", Party().c_str(), bench::MemoryLine().c_str());
             Heal();
         },
            30, bench::FightByKeys, 0, kBattleFrames },
    };
    for (u32 n = 0; n < kWildFought; n++) {
        const u32 battles = 2 + n;
        steps.push_back({ "wild battle", [battles] { return BattleApp_CountStarts(false) == battles; }, nullptr, 1,
            WalkTheGrass });
        steps.push_back({ "after the wild battle", bench::FieldOpen, [] {
                             std::printf("after a wild battle: party %s, %s\n", Party().c_str(), bench::MemoryLine().c_str());
                             Heal();
                         },
            30, bench::FightByKeys, 0, kBattleFrames });
    }
    const u32 caught = 2 + kWildFought;
    std::vector<DriveStep> catchSteps {
        { "catch battle", [caught] { return BattleApp_CountStarts(false) == caught; }, nullptr, 1, WalkTheGrass },
        // A through the opening's messages, then down to BAG.
        { "bag button", [] {
             const BattleMenu *menu = Battle() != nullptr ? Battle()->bottomScreen : nullptr;
             return menu != nullptr && OnCommands(menu) && BattleMenu_IsSettled(menu) != 0 && menu->cursorShown != 0
                 && menu->cursorRow == 1 && menu->cursorColumn == 0;
         },
            Pressing(SIM_BUTTON_A), 4, [] {
                static u32 frame;
                const BattleMenu *menu = Battle() != nullptr ? Battle()->bottomScreen : nullptr;
                if (!bench::BattleRunning() || ++frame % 4 != 0) {
                    return;
                }
                if (menu == nullptr || menu->screen == BATTLE_MENU_BLANK) {
                    bench::Press({ SIM_BUTTON_A });
                } else if (OnCommands(menu) && BattleMenu_IsSettled(menu) != 0) {
                    bench::Press({ menu->cursorShown == 0 || menu->cursorRow != 1 ? SIM_BUTTON_DOWN : SIM_BUTTON_LEFT });
                }
            } },
        { "ball pocket", [] { return BagIn(BAG_STATE_POCKETS) && BagCursorOn(kBallPocketButton); },
            Pressing(SIM_BUTTON_A), 4, KeyInBag(BAG_STATE_POCKETS, SIM_BUTTON_RIGHT) },
        { "ball list", [] { return BagIn(BAG_STATE_LIST); }, Pressing(SIM_BUTTON_A), 20 },
        { "ball page", [] { return BagIn(BAG_STATE_ITEM); }, nullptr, 4, KeyInBag(BAG_STATE_LIST, SIM_BUTTON_A) },
        { "ball used", [] { return bench::BattleRunning() && BattleBag_GetOpenScreen() == nullptr; }, nullptr, 1,
            KeyInBag(BAG_STATE_ITEM, SIM_BUTTON_A) },
        { "after the catch", bench::FieldOpen, [] {
             std::printf("after the catch: party %s, battles %u\n", Party().c_str(), BattleApp_CountStarts(false));
             Heal();
         },
            30, CatchMeanwhile, 0, kBattleFrames },
        // Where the last battle left the player: walking out of the grass
        // would start another.
        { "after", bench::FieldOpen,
            [] {
                std::printf("resident after %.1f party %s\n", bench::ResidentMiB(), Party().c_str());
                std::printf("after all: %s\n", bench::MemoryLine().c_str());
                std::printf("after all: %s\n", bench::PoolsLine().c_str());
            },
            120 },
    };
    steps.insert(steps.end(), catchSteps.begin(), catchSteps.end());
    return steps;
}

void BM_ResidentAfterTenBattles(benchmark::State &state)
{
    if (!HasDisplay(state)) {
        return;
    }
    constexpr s32 kRight = 3;
    if (!bench::PreparePlayDirectory("game_memory_bench", static_cast<int>(test::kPlayHomeMap), test::kPlayBorderX - 4,
            test::kPlayRowZ, kRight, 5)) {
        state.SkipWithError("the saved game could not be written");
        return;
    }
    const std::vector<DriveStep> steps = TenBattles();
    for (auto _ : state) {
        const std::string output = bench::RunDrive(steps);
        double before = 0;
        double after = 0;
        const size_t b = output.find("resident before ");
        const size_t a = output.find("resident after ");
        if (b == std::string::npos || a == std::string::npos
            || std::sscanf(output.c_str() + b, "resident before %lf", &before) != 1
            || std::sscanf(output.c_str() + a, "resident after %lf", &after) != 1) {
            std::fputs(output.c_str(), stderr);
            state.SkipWithError("the battles were not all fought");
            return;
        }
        // The steps' own lines, among what the game logs.
        for (size_t at = 0; at < output.size();) {
            size_t end = output.find('\n', at);
            end = end == std::string::npos ? output.size() : end;
            const std::string line = output.substr(at, end - at);
            if (line.rfind("resident ", 0) == 0 || line.rfind("after ", 0) == 0) {
                std::printf("%s\n", line.c_str());
            }
            at = end + 1;
        }
        state.counters["before_MiB"] = before;
        state.counters["after_MiB"] = after;
        state.counters["growth_MiB"] = after - before;
    }
}
BENCHMARK(BM_ResidentAfterTenBattles)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
