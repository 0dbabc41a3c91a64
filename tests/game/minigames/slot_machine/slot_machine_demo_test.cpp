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
#include <functional>
#include <regex>
#include <set>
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

// Seeds the generator with the first seed under which the draws made on a
// copy of the machine as it stands come out as wanted.
void SeedSoThat(const std::function<bool(SlotMachineGame *)> &draws)
{
    for (u32 seed = 1; seed < 1'000'000; seed++) {
        SlotMachineGame copy = *Game();
        Random_SetSeed(seed);
        if (draws(&copy)) {
            Random_SetSeed(seed);
            return;
        }
    }
}

// Seeds the generator so that the next lever pull of the machine as it
// stands draws the flags.
void SeedTheLever(s32 flags)
{
    SeedSoThat([flags](SlotMachineGame *copy) {
        SlotLottery_DrawNormal(copy);
        return copy->lotteryFlags == flags;
    });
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

// The show on the lower screen through a whole bonus run, by keys, with
// the draws seeded where the machine makes them: the lever draws a win of
// symbol 4 with a bonus entry (0x20) and the presenter of its true kind;
// the line's payout ends with the partner coming in behind the burst;
// bonus mode's levers draw the big symbol until it lines up, each reel
// stopped when it can still reach it; the first bonus game's draw to go on
// fails, so only sure continues drawn on its spins carry the run further.
// Stops in the bonus games follow the partner's hint.
bool sDriving;
int sResultsFrames;
// What the flow started, as seen at the end of each frame.
std::set<u32> sSequences;
std::set<std::string> sStarted;

s32 StopKey(u32 reel)
{
    static constexpr s32 kKeys[SLOT_REEL_COUNT] = { SLOT_KEY_Y, SLOT_KEY_B, SLOT_KEY_A };
    return kKeys[reel];
}

SimButton StopButton(u32 reel)
{
    static constexpr SimButton kButtons[SLOT_REEL_COUNT] = { SIM_BUTTON_Y, SIM_BUTTON_B, SIM_BUTTON_A };
    return kButtons[reel];
}

// Whether the reel, stopped now, still finds a place for the drawn symbol:
// on a copy, as the next frame's reel task decides it.
bool StopKeepsTheWin(u32 reel)
{
    SlotMachineGame copy = *Game();
    copy.reelKeys[reel] = 2;
    SlotStopOrder_Record(&copy, StopKey(reel));
    SlotReel_Decide(&copy, reel);
    return copy.winHelp != 0;
}

bool StopFollowsTheHint(u32 reel)
{
    SlotMachineGame copy = *Game();
    SlotStopOrder_Record(&copy, StopKey(reel));
    return SlotStopOrder_MatchesHint(&copy);
}

// Plays bonus mode and the bonus games by keys, a key at most every other
// frame; and counts the frames the results stay.
void PlayTheBonus()
{
    static int quiet; // frames before the next key
    static bool continueSeeded;
    SlotMachineGame *game = Game();
    if (game == nullptr) {
        return;
    }
    sResultsFrames += game->director.sequence == 8 && game->director.step == 3 ? 1 : 0;
    sSequences.insert(game->director.sequence);
    const bool betting = game->state == 1 || game->state == 26 || game->state == 44;
    const std::pair<bool, const char *> seen[] = {
        { betting && game->payoutRecord.first != nullptr, "lamp show" },
        { game->payoutRecord.step >= 2 && game->payoutRecord.first != nullptr, "line flash" },
        { game->backdropTasks[0] != nullptr, "backdrop fade" },
        { game->backdropTasks[1] != nullptr, "backdrop flash" },
        { game->bonusDisplay[0] != nullptr && game->bonusDisplay[3] != nullptr, "bonus display" },
        { game->bigWin != nullptr, "win symbols" },
        { game->director.curtain != nullptr, "curtain" },
    };
    for (const auto &[on, name] : seen) {
        if (on) {
            sStarted.insert(name);
        }
    }
    if (!sDriving || quiet-- > 0) {
        return;
    }
    const s32 state = game->state;
    auto press = [](SimButton button) {
        test::PressOnce({ button });
        quiet = 1;
    };
    if (state == 26 || state == 44 || state == 45) {
        press(SIM_BUTTON_X);
    } else if (state == 27) {
        SeedSoThat([](SlotMachineGame *copy) {
            SlotLottery_DrawBonusMode(copy);
            return (copy->lotteryFlags & (SLOT_FLAG_BIG0 | SLOT_FLAG_BIG1)) != 0;
        });
        press(SIM_BUTTON_X);
    } else if (state == 30 || state == 48) {
        for (u32 r = 0; r < SLOT_REEL_COUNT; r++) {
            if (game->reelKeys[r] != 1) {
                continue;
            }
            if (state == 48 ? StopFollowsTheHint(r) : game->winHelp == 0 || StopKeepsTheWin(r)) {
                press(StopButton(r));
            }
            if (state == 30) {
                break;
            }
        }
    } else if (state == 40 && !continueSeeded) {
        // The first bonus game is the last.
        SeedSoThat([](SlotMachineGame *copy) { return !SlotLottery_RollContinue(copy); });
        continueSeeded = true;
    } else if ((state == 36 || state == 40 || state == 53) && game->payoutRecord.step == 3) {
        // X counts the rest of a win at once.
        press(SIM_BUTTON_X);
    }
}

bool AtStep(u32 sequence, u32 step)
{
    const SlotMachineGame *game = Game();
    return game != nullptr && game->director.sequence == sequence && game->director.step == step;
}

std::string Show()
{
    const SlotDirector &d = Game()->director;
    return "sequence " + std::to_string(d.sequence) + " step " + std::to_string(d.step) + " presenter "
        + std::to_string(d.presenter != nullptr) + " partner " + std::to_string(d.partner != nullptr) + " burst "
        + std::to_string(d.burst != nullptr);
}

TEST(SlotMachineDemo, ABonusRunShowsThePresenterThePartnerTheCountersAndTheResults)
{
    test::TempDir dir;
    test::TitleRunOptions options;
    options.window = true;
    options.maxFrames = 12000;
    options.timeoutSeconds = 300;
    options.writeTree = [] {
        test::WriteTitleDataTree();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, MachineScript());
        test::WriteFieldDataTree(tree);
        test::WriteSlotMachineArchive();
    };
    options.beforeStart = [] {
        test::WriteSavedGame(kHome, -1, 2, 4, 0, [](SaveData *save) { Coins_Set(SaveData_GetCoins(save), 500); });
    };
    options.everyFrame = PlayTheBonus;
    auto game = [] { return Game(); };
    const std::vector<TitleStage> stages = {
        { "opening", [] { return test::IsShowing(OpeningMovie_ProcessTemplate); },
            [] { test::PressOnce({ SIM_BUTTON_A }); } },
        { "title", [] { return test::IsShowing(TitleScreen_ProcessTemplate); },
            [] { test::PressOnce({ SIM_BUTTON_START }); } },
        { "continue", [] { return test::IsShowing(MainMenuApp); }, [] { test::PressOnce({ SIM_BUTTON_A }); } },
        { "home", [] { return FieldOpen() && Field()->location->mapId == kHome; }, [] {
             Random_SetSeed(0x5107);
             test::PressOnce({ SIM_BUTTON_A });
         } },
        { "reels", [] {
             const Process *machine = Machine();
             return machine != nullptr && machine->subState == 1 && Game()->state == 1;
         },
            [] { test::PressOnce({ SIM_BUTTON_X }); } },
        { "bet", [game] { return game() != nullptr && game()->state == 2; }, [] {
             SeedSoThat([](SlotMachineGame *copy) {
                 SlotLottery_DrawNormal(copy);
                 return copy->lotteryFlags == SLOT_FLAG_SMALL4_BONUS && SlotLottery_RollTruePresenter(copy);
             });
             test::PressOnce({ SIM_BUTTON_X });
         } },
        // Five frames into the rise: twice its size at first, the
        // presenter grows smaller as it comes up.
        { "rising", [] { return AtStep(1, 2); },
            [game] {
                Line("flags " + std::to_string(game()->lotteryFlags) + " presenter kind "
                    + std::to_string(game()->director.presenterKind) + " " + Show());
                test::CompareScreenWithGolden(__FILE__, "slot_machine_demo_presenter.png");
            },
            5 },
        { "spinning", [game] { return game() != nullptr && game()->state == 5 && StopsAsked() == 0; },
            [] { test::PressOnce({ SIM_BUTTON_Y }); }, 2 },
        { "one stopped", [] { return StopsAsked() == 1; }, [] { test::PressOnce({ SIM_BUTTON_B }); }, 2 },
        { "two stopped", [] { return StopsAsked() == 2; }, [] { test::PressOnce({ SIM_BUTTON_A }); }, 2 },
        // The partner grows in behind the burst, six frames after both came.
        { "partner", [] { return AtStep(3, 3); },
            [game] {
                Line("symbol " + std::to_string(game()->winningSymbol) + " partner kind "
                    + std::to_string(game()->director.partnerKind) + " " + Show());
                test::CompareScreenWithGolden(__FILE__, "slot_machine_demo_partner.png");
            },
            6 },
        { "bonus mode", [game] { return game() != nullptr && game()->state == 26; }, [game] {
             Line("bonus mode, coins " + std::to_string(game()->coins));
             sDriving = true;
         } },
        { "big win", [game] { return game() != nullptr && game()->state == 40; },
            [game] { Line("big symbol " + std::to_string(game()->winningSymbol)); }, 1 },
        // The first spin of the first game: 15 spins left, no bonus coins yet,
        // the streak number 1 and the partner's pose for the first stop.
        { "bonus game", [game] { return game() != nullptr && game()->state == 48 && game()->bonusSpinsLeft == 15; },
            [game] {
                Line("last game " + std::to_string(game()->lastGame) + " spins "
                    + std::to_string(game()->bonusSpinsLeft) + " bonus coins "
                    + std::to_string(game()->bonusCoins) + " streak " + std::to_string(game()->bonusStreak) + " "
                    + Show());
                test::CompareScreenWithGolden(__FILE__, "slot_machine_demo_bonus_game.png");
            },
            1 },
        { "results", [] { return AtStep(8, 3); },
            [game] {
                Line("results: bonus coins " + std::to_string(game()->bonusCoins) + " streak "
                    + std::to_string(game()->bonusStreak) + " " + Show());
                test::CompareScreenWithGolden(__FILE__, "slot_machine_demo_results.png");
            },
            10 },
        { "normal play", [game] { return game() != nullptr && game()->state == 1 && game()->inBonusGame == 0; },
            [game] {
                sDriving = false;
                std::string played = "played";
                for (u32 sequence : sSequences) {
                    played += " " + std::to_string(sequence);
                }
                for (const std::string &name : sStarted) {
                    played += ", " + name;
                }
                Line(played);
                Line("results shown " + std::to_string(sResultsFrames) + " frames, best streak "
                    + std::to_string(game()->bestStreak) + " coins " + std::to_string(game()->coins) + " " + Show());
                test::PressOnce({ SIM_BUTTON_START });
            },
            2 },
        { "back", [] { return FieldOpen() && After() == 1; },
            [] { Line("back, save coins " + std::to_string(Coins_Get(SaveData_GetCoins(Save())))); } },
    };
    const test::ChildResult child = test::RunTitleScript(options, stages);
    const std::string &out = child.output;
    EXPECT_EQ(child.exitCode, 0) << out;
    const std::string trueKind = std::to_string(SlotFlags_GetPresenterKind(SLOT_FLAG_SMALL4_BONUS));
    for (const std::string &line : {
             "flags 32 presenter kind " + trueKind + " sequence 1 step 2 presenter 1 partner 0 burst 0\n",
             std::string("sequence 3 step 3 presenter 1 partner 1 burst 1\n"),
             std::string("last game 1 spins 15 bonus coins 0 streak 1 sequence 6 step 1 presenter 1 partner 1 "
                         "burst 0\n"),
             std::string("sequence 8 step 3 presenter 1 partner 0 burst 0\n"),
             std::string("results shown 45 frames"),
             // Every sequence but 2 (the first visit's) and 12 (a show this run's
             // draws do not pick), every light and display.
             std::string("played 0 1 3 5 6 7 8 9 10 11, backdrop fade, backdrop flash, bonus display, curtain, lamp "
                         "show, line flash, win symbols\n"),
         }) {
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
    EXPECT_NE(out.find("stage big win\nbig symbol "), std::string::npos) << out;
    for (const char *golden : { "slot_machine_demo_presenter.png", "slot_machine_demo_partner.png",
             "slot_machine_demo_bonus_game.png", "slot_machine_demo_results.png" }) {
        EXPECT_NE(out.find(std::string("golden ") + golden + ": 0\n"), std::string::npos) << golden << "\n" << out;
    }
    // The coins the run ended with are the save's.
    std::smatch ended;
    std::smatch saved;
    ASSERT_TRUE(std::regex_search(out, ended, std::regex("best streak \\d+ coins (\\d+) "))) << out;
    ASSERT_TRUE(std::regex_search(out, saved, std::regex("back, save coins (\\d+)\n"))) << out;
    EXPECT_EQ(ended[1].str(), saved[1].str());
    EXPECT_GT(std::stoi(saved[1].str()), 500);
}

} // namespace
