// The results screen in the real window from the hall's desk: the main
// contest (mode 0) at rank 1; done ends the studio at once, the visual
// round runs over synthetic archives 45 and 46, the acting round's
// stand-in takes its scores from the seam (slot 2 alone acts), and the
// results screen follows over archives 45, 46 and 19 with the creatures'
// pictures. Goldens: the stage with the four creatures under a flash, the
// rows after the visual bars, after the acting bars and the badges, and
// the band with confetti and the winner in place (the draws seeded). The
// screen fades to white; back on the map 264 names slot 2's script index.
#include "game/contests/acting_round.h"
#include "game/contests/contest.h"
#include "game/contests/results_screen.h"
#include "game/data/storage/party.h"
#include "game/dress_up/contest_studio.h"
#include "game/dress_up/dress_up_studio.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/scripts/engine/script_manager.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"
#include "port/port_game.h"
#include "reg/reg_display.h"
#include "support/acting_panel_driver.h"
#include "support/contest_data.h"
#include "support/contest_graphics.h"
#include "support/creature_builder.h"
#include "support/display_scene.h"
#include "support/dress_up_data.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/host_clock.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kWinnerVar = 0x4000;
constexpr u16 kPlacingVar = 0x4001;

std::vector<u8> HallScript()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer);
    b.Op(ScriptOp::CreateContest).Value(1).Value(0).Value(0).Value(0);
    b.Op(ScriptOp::RunContest);
    b.Op(ScriptOp::StartScreenWipe).U16(6).U16(1).U16(1).U16(0).Op(ScriptOp::WaitScreenWipe);
    b.Op(ScriptOp::GetContestWinnerIndex).Var(kWinnerVar);
    b.Op(ScriptOp::GetContestOwnPlacing).Var(kPlacingVar);
    b.Op(ScriptOp::FinishContest).Value(0);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

void SlotTwoActs(ContestManager *manager, u32 kind)
{
    // The acting round's own totals are replaced whole, so that only slot 2
    // acts and the placings follow from the visual round and it alone.
    if (kind == CONTEST_ROUND_ACTING) {
        for (u32 slot = 0; slot < CONTEST_SLOTS; ++slot) {
            manager->scores[slot].actingScore = slot == 2 ? 100 : 0;
        }
    }
}

struct ResultsScene : test::SceneWindow {
    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = test::DressUpBanks();
        banks.merge(test::ContestMessageBanks());
        test::WriteSceneData(HallScript(), test::SceneTexts(), {}, banks);
        test::WriteDressUpScene({ 25 });
        test::ContestData data = test::DefaultContestData(25);
        std::vector<u8> table(100, 0);
        table[1] = 4;
        data.themeAccessories.assign(12, table);
        test::WriteContestArchive(data);
        test::WriteContestGraphicsArchives();
        test::WriteContestResultsArchives({ 25 });
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, HallScript());
        if (!OpenWindowOn(tree)) {
            return false;
        }
        auto inner = afterFrame;
        afterFrame = [inner] {
            BlendFade_Update();
            Sound_Update();
            inner();
        };
        return true;
    }
};

int RunResults()
{
    // The record's creation reseeds the generator from the clock and its
    // last value: both pinned (the value the parent's earlier tests left is
    // not), the entrants (and their names' lengths on the rows) are the
    // same each run.
    test::HostClock clock;
    clock.SetUtc(2027, 1, 1, 10, 0, 0);
    Random_SetSeed(0);
    test::StartPxiChannelInChild();
    test::FieldOverlayScope overlays;
    ResultsScene scene;
    if (!scene.Open()) {
        return 90;
    }
    Port_OpenDoors();
    ContestRounds_SetSeam(SlotTwoActs);
    scene.RunUntilOpen(60);
    Input_Init();
    SaveData *save = scene.field->saveData;
    CreatureRecord creature = test::MakeCreature({ .species = 25 });
    const u8 cool = 25;
    Creature_SetValue(&creature, 19, &cool);
    Party_AddCreature(SaveData_GetParty(save), &creature);
    scene.TalkToPersonOne();
    for (int i = 0; i < 900 && ContestDressUp_GetRunning() == nullptr; ++i) {
        scene.Frame();
    }
    DressUpStudio *studio = ContestDressUp_GetRunning();
    if (studio == nullptr) {
        return 91;
    }
    for (int i = 0; i < 900 && studio->mainState != 13; ++i) {
        scene.Frame();
    }
    scene.Frame();
    test::SetTouch(test::kDressUpDoneX, test::kDressUpDoneY, 1);
    scene.Frame();
    test::SetTouch(0, 0, 0);
    // The visual and acting rounds come first; the player chooses on the
    // acting round's panel.
    test::ActingPanelPlayer player;
    for (int i = 0; i < 12000 && ContestResults_GetRunning() == nullptr; ++i) {
        const ContestActingRoundData *acting = ContestActingRound_GetRunning();
        scene.Frame(player.Next(acting != nullptr ? acting->panel : nullptr));
    }
    ContestResultsWork *work = ContestResults_GetRunning();
    if (work == nullptr) {
        return 92;
    }
    // The ties and the confetti draw from the game's generator.
    Random_SetSeed(187);
    const ContestManager *manager = work->manager;
    u32 pictures = 0;
    for (CreatureSprite *picture : work->creaturePictures) {
        pictures += picture != nullptr ? 1 : 0;
    }
    std::printf("results drawn %u pictures %u stage %u\n", work->drawn, pictures, work->stageLoaded);
    int failures = 0;
    int runFrames = -1;
    bool stage = false;
    bool visual = false;
    bool badges = false;
    bool winner = false;
    int winnerFrames = -1;
    bool white = false;
    u32 leastFree = Heap_GetFreeSize(CONTEST_RESULTS_HEAP);
    const u32 firstFree = leastFree;
    int screenFrames = 0;
    for (int i = 0; i < 4000 && ContestResults_GetRunning() != nullptr; ++i) {
        scene.Frame();
        if (ContestResults_GetRunning() == nullptr) {
            break;
        }
        screenFrames++;
        leastFree = std::min(leastFree, Heap_GetFreeSize(CONTEST_RESULTS_HEAP));
        if (work->mainState == 1 && runFrames < 0) {
            runFrames = 0;
        } else if (runFrames >= 0) {
            runFrames++;
        }
        // The flashes' first comes 20 frames in and brightens for 6.
        if (!stage && runFrames == 22) {
            stage = true;
            failures += scene.Compare(__FILE__, "results_stage.png") != 0;
        }
        if (!visual && work->shown.roundsGrown == 1) {
            visual = true;
            failures += scene.Compare(__FILE__, "results_visual_bars.png") != 0;
        }
        if (!badges && work->shown.badges == 4) {
            badges = true;
            scene.Frame();
            failures += scene.Compare(__FILE__, "results_badges.png") != 0;
        }
        if (work->shown.winnerArrived == 1 && winnerFrames < 0) {
            winnerFrames = 0;
        } else if (winnerFrames >= 0) {
            winnerFrames++;
        }
        if (!winner && winnerFrames == 20) {
            winner = true;
            std::printf("confetti %u band %u-%u winner x %d\n", work->confettiCount, work->shown.bandTop,
                work->shown.bandBottom, work->shown.winnerX);
            failures += scene.Compare(__FILE__, "results_winner.png") != 0;
        }
        if (!white && work->shown.white == 1) {
            white = true;
            std::printf("white: brightness %04x %04x\n", DisplayRegisters.main.master_bright,
                DisplayRegisters.sub.master_bright);
        }
    }
    std::printf("heap 24 least free %u (%u at the first frame), %d frames\n", leastFree, firstFree, screenFrames);
    std::printf("seen stage %d visual %d badges %d winner %d white %d\n", stage ? 1 : 0, visual ? 1 : 0,
        badges ? 1 : 0, winner ? 1 : 0, white ? 1 : 0);
    std::printf("placings %u %u %u %u\n", manager->scores[0].placing, manager->scores[1].placing,
        manager->scores[2].placing, manager->scores[3].placing);
    for (int i = 0; i < 900 && !FieldSystem_IsMapActive(scene.field); ++i) {
        scene.Frame();
    }
    for (int i = 0; i < 600 && FieldSystem_HasTask(scene.field); ++i) {
        scene.Frame();
    }
    VarsFlags *vars = SaveData_GetVarsFlags(save);
    std::printf("winner index %u placing %u\n", *VarsFlags_GetVarAddress(vars, kWinnerVar),
        *VarsFlags_GetVarAddress(vars, kPlacingVar));
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    ContestRounds_SetSeam(nullptr);
    scene.CloseWindowScene();
    return failures;
}

TEST(ContestResultsGoldenTest, TheStageGivesWayToTheGrowingBarsTheBadgesAndTheWinnersSlide)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunResults(); }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    EXPECT_NE(out.find("results drawn 1 pictures 4 stage 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("seen stage 1 visual 1 badges 1 winner 1 white 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("band 48-144 winner x 128\n"), std::string::npos) << out;
    EXPECT_NE(out.find("white: brightness"), std::string::npos) << out;
    const size_t heap = out.find("heap 24 least free ");
    ASSERT_NE(heap, std::string::npos) << out;
    u32 leastFree = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + heap, "heap 24 least free %u", &leastFree), 1) << out;
    EXPECT_GT(leastFree, 0x10000u) << "heap 24 keeps room on this host\n" << out;
    std::printf("%s", out.substr(heap, out.find('\n', heap) - heap + 1).c_str());
    EXPECT_NE(out.find("placings 3 2 0 1\n"), std::string::npos) << "slot 2 first, the tie of 1 and 3 by the draws"
                                                                << out;
    EXPECT_NE(out.find("winner index 1 placing 3\n"), std::string::npos) << "264 names slot 2, 263 the own" << out;
}

} // namespace
