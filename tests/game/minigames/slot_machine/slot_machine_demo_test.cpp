// A visit to the slot machine in the real program: a saved game at home
// with 100 coins, in front of a person whose script plays machine 0 and
// then sets a variable. Continue, talk: the fade in shows the reels and
// the counters; X bets 3 coins, X pulls the lever, Y, B and A stop the
// reels under a seeded draw of 0x10, which lines up symbol 4 on one line;
// its 10 coins count one every 4 frames; Start leaves with 107 coins in
// the save and the script goes on.
#include "game/data/items/coins.h"
#include "game/field/menu/field_apps.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/minigames/minigame_apps.h"
#include "game/minigames/slot_machine/slot_game.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/process.h"
#include "game/system/numbers/random.h"
#include "game/system/records/player_data.h"
#include "game/system/save/save_data.h"
#include "game/title/main_menu.h"
#include "game/title/opening_movie.h"
#include "game/title/title_screen.h"
#include "support/scene_field.h"
#include "support/slot_machine_archive.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/title_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;
using test::TitleStage;

constexpr s32 kHome = 415;
constexpr u16 kAfter = 0x4003;

FieldSystem *Field()
{
    return FieldSystem_GetCurrent();
}

SaveData *Save()
{
    return Main_GetArgs()->saveData;
}

const Process *Child()
{
    FieldSystem *field = Field();
    return field != nullptr && field->processBlock != nullptr ? field->processBlock->childProcess : nullptr;
}

const Process *Machine()
{
    const Process *child = Child();
    return child != nullptr && child->steps.main == SlotMachine_ProcessTemplate.main && child->data != nullptr
        ? child
        : nullptr;
}

SlotMachineGame *Game()
{
    const Process *machine = Machine();
    return machine != nullptr ? static_cast<const SlotMachineProcessData *>(machine->data)->game : nullptr;
}

bool FieldOpen()
{
    FieldSystem *field = Field();
    PlayerAvatar *avatar = field != nullptr ? FieldSystem_GetPlayerAvatar(field) : nullptr;
    return field != nullptr && FieldSystem_IsMapActive(field) && !FieldSystem_HasTask(field) && ScreenWipe_IsDone()
        && avatar != nullptr && PlayerAvatar_IsFree(avatar);
}

u16 After()
{
    return *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(Save()), kAfter);
}

u32 StopsAsked()
{
    const SlotMachineGame *game = Game();
    u32 n = 0;
    for (u32 r = 0; game != nullptr && r < SLOT_REEL_COUNT; r++) {
        n += game->reelKeys[r] == 2 ? 1 : 0;
    }
    return n;
}

void Line(const std::string &text)
{
    std::fflush(stdout);
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

std::vector<u8> MachineScript()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer);
    // As a machine's seat does: the map closed behind a wipe for the play.
    b.Op(ScriptOp::StartScreenWipe).U16(0).U16(1).U16(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT).U16(SCREEN_WIPE_BLACK);
    b.Op(ScriptOp::WaitScreenWipe).Op(ScriptOp::CloseMap);
    b.Op(ScriptOp::PlaySlotMachine).Value(0);
    b.Op(ScriptOp::OpenMap);
    b.Op(ScriptOp::StartScreenWipe).U16(0).U16(1).U16(SCREEN_WIPE_TYPE_BRIGHTNESS_IN).U16(SCREEN_WIPE_BLACK);
    b.Op(ScriptOp::WaitScreenWipe);
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(1);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// Seeds the generator so that the next lever pull of the machine as it
// stands draws the flags.
void SeedTheLever(s32 flags)
{
    for (u32 seed = 1; seed < 1'000'000; seed++) {
        SlotMachineGame copy = *Game();
        Random_SetSeed(seed);
        SlotLottery_DrawNormal(&copy);
        if (copy.lotteryFlags == flags) {
            Random_SetSeed(seed);
            return;
        }
    }
}

// The frames between the coins counted in, as they come.
void WatchTheCount()
{
    static s32 lastCoins = -1;
    static int sinceLast;
    static std::string gaps;
    static bool counting;
    const SlotMachineGame *game = Game();
    if (game == nullptr) {
        return;
    }
    ++sinceLast;
    // From the first coin counted in to the next, and so on.
    if (lastCoins >= 0 && game->coins == lastCoins + 1 && counting) {
        gaps += " " + std::to_string(sinceLast);
    }
    if (lastCoins >= 0 && game->coins == lastCoins + 1) {
        counting = true;
    }
    if (game->coins != lastCoins) {
        sinceLast = 0;
        lastCoins = game->coins;
    }
    if (game->state == 1 && game->payout == 0 && !gaps.empty()) {
        Line("gaps" + gaps);
        gaps.clear();
    }
}

TEST(SlotMachineDemo, AVisitByKeysWinsTenCoinsThatGoBackToTheSave)
{
    test::TempDir dir;
    test::TitleRunOptions options;
    options.window = true;
    options.maxFrames = 4000;
    options.timeoutSeconds = 300;
    options.writeTree = [] {
        test::WriteTitleDataTree();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, MachineScript());
        test::WriteFieldDataTree(tree);
        test::WriteSlotMachineArchive();
    };
    options.beforeStart = [] {
        test::WriteSavedGame(kHome, -1, 2, 4, 0, [](SaveData *save) { Coins_Set(SaveData_GetCoins(save), 100); });
    };
    options.everyFrame = WatchTheCount;
    const std::vector<TitleStage> stages = {
        { "opening", [] { return test::IsShowing(OpeningMovie_ProcessTemplate); },
            [] { test::PressOnce({ SIM_BUTTON_A }); } },
        { "title", [] { return test::IsShowing(TitleScreen_ProcessTemplate); },
            [] { test::PressOnce({ SIM_BUTTON_START }); } },
        { "continue", [] { return test::IsShowing(MainMenuApp); }, [] { test::PressOnce({ SIM_BUTTON_A }); } },
        { "home", [] { return FieldOpen() && Field()->location->mapId == kHome; }, [] {
             Line("home coins " + std::to_string(Coins_Get(SaveData_GetCoins(Save()))));
             // The same reels on every run.
             Random_SetSeed(0x5107);
             test::PressOnce({ SIM_BUTTON_A });
         } },
        { "reels", [] {
             const Process *machine = Machine();
             return machine != nullptr && machine->subState == 1 && Game()->state == 1;
         },
            [] {
                Line("machine coins " + std::to_string(Game()->coins));
                test::CompareScreenWithGolden(__FILE__, "slot_machine_demo_reels.png");
                test::PressOnce({ SIM_BUTTON_X });
            } },
        { "bet", [] { return Game() != nullptr && Game()->state == 2; }, [] {
             Line("bet, coins " + std::to_string(Game()->coins));
             SeedTheLever(SLOT_FLAG_SMALL4);
             test::PressOnce({ SIM_BUTTON_X });
         } },
        { "spinning", [] { return Game() != nullptr && Game()->state == 5 && StopsAsked() == 0; }, [] {
             Line("flags " + std::to_string(Game()->lotteryFlags));
             test::PressOnce({ SIM_BUTTON_Y });
         },
            2 },
        { "one stopped", [] { return Game() != nullptr && StopsAsked() == 1; },
            [] { test::PressOnce({ SIM_BUTTON_B }); }, 2 },
        { "two stopped", [] { return Game() != nullptr && StopsAsked() == 2; },
            [] { test::PressOnce({ SIM_BUTTON_A }); }, 2 },
        { "counting", [] { return Game() != nullptr && Game()->payout > 0 && Game()->payout <= 6; }, [] {
             const SlotMachineGame *game = Game();
             Line("symbol " + std::to_string(game->winningSymbol) + " lines " + std::to_string(game->winningLines)
                 + " payout " + std::to_string(game->payout) + " coins " + std::to_string(game->coins));
             test::CompareScreenWithGolden(__FILE__, "slot_machine_demo_count.png");
         },
            1 },
        { "counted", [] { return Game() != nullptr && Game()->state == 1 && Game()->payout == 0; }, [] {
             Line("counted, coins " + std::to_string(Game()->coins));
             test::PressOnce({ SIM_BUTTON_START });
         } },
        { "back", [] { return FieldOpen() && After() == 1; }, [] {
             Line("back, save coins " + std::to_string(Coins_Get(SaveData_GetCoins(Save()))) + " after "
                 + std::to_string(After()));
         } },
    };
    const test::ChildResult child = test::RunTitleScript(options, stages);
    const std::string &out = child.output;
    EXPECT_EQ(child.exitCode, 0) << out;
    for (const char *line : { "home coins 100\n", "machine coins 100\n", "bet, coins 97\n", "flags 16\n",
             "gaps 4 4 4 4 4 4 4 4 4\n", "counted, coins 107\n", "back, save coins 107 after 1\n" }) {
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
    EXPECT_NE(out.find("symbol 4 lines 1 payout 6 coins 101\n"), std::string::npos) << out;
    for (const char *golden : { "slot_machine_demo_reels.png", "slot_machine_demo_count.png" }) {
        EXPECT_NE(out.find(std::string("golden ") + golden + ": 0\n"), std::string::npos) << golden << "\n" << out;
    }
}

} // namespace
