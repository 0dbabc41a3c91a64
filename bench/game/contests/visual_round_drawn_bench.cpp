// The visual round's drawn frame in the real window under software
// rendering: the hall's practice contest (mode 4, rank 0) over the test
// archives 45, 46 and 90 with a dressed-up entrant, the studio ended at
// once; then every frame of the round is timed: the sequence, the 3D
// figure with its creature texture, the stage sprites and hearts, the
// V-blank's uploads and the compositor's frame. Run it under xvfb-run with
// LIBGL_ALWAYS_SOFTWARE=1. Counters: p50_us and p99_us over the round's
// frames, and their count.
#include "game/contests/contest.h"
#include "game/contests/visual_round.h"
#include "game/data/storage/party.h"
#include "game/dress_up/contest_studio.h"
#include "game/dress_up/dress_up_studio.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/scripts/engine/script_manager.h"
#include "game/sound/sound.h"
#include "game/system/save/save_data.h"
#include "port/port_game.h"
#include "support/contest_data.h"
#include "support/contest_graphics.h"
#include "support/creature_builder.h"
#include "support/dress_up_data.h"
#include "support/field_overlay.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

std::vector<u8> HallScript()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer);
    b.Op(ScriptOp::CreateContest).Value(0).Value(0).Value(4).Value(0);
    b.Op(ScriptOp::RunContest);
    b.Op(ScriptOp::StartScreenWipe).U16(6).U16(1).U16(1).U16(0).Op(ScriptOp::WaitScreenWipe);
    b.Op(ScriptOp::FinishContest).Value(0);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

struct RoundScene : test::SceneWindow {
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

// The round's frame times in microseconds; empty when it never came.
std::vector<double> RunRound()
{
    std::vector<double> frames;
    test::StartPxiChannel();
    test::FieldOverlayScope overlays;
    RoundScene scene;
    if (!scene.Open()) {
        return frames;
    }
    Port_OpenDoors();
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
    for (int i = 0; studio != nullptr && i < 900 && studio->mainState != 13; ++i) {
        scene.Frame();
    }
    if (studio != nullptr) {
        scene.Frame();
        test::SetTouch(test::kDressUpDoneX, test::kDressUpDoneY, 1);
        scene.Frame();
        test::SetTouch(0, 0, 0);
    }
    for (int i = 0; i < 900 && ContestVisualRound_GetRunning() == nullptr; ++i) {
        scene.Frame();
    }
    ContestVisualRoundWork *round = ContestVisualRound_GetRunning();
    if (round == nullptr || round->drawn == 0) {
        scene.CloseWindowScene();
        return frames;
    }
    frames.reserve(4096);
    for (int i = 0; i < 3000 && ContestVisualRound_GetRunning() == round && round->ended == 0; ++i) {
        const auto start = std::chrono::steady_clock::now();
        scene.Frame();
        frames.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    for (int i = 0; i < 900 && !FieldSystem_IsMapActive(scene.field); ++i) {
        scene.Frame();
    }
    scene.CloseWindowScene();
    return frames;
}

void BM_VisualRound_DrawnFrame(benchmark::State &state)
{
    std::vector<double> frames;
    for (auto _ : state) {
        test::TempDir dir;
        frames = RunRound();
    }
    if (frames.empty()) {
        state.SkipWithError("the visual round was not drawn");
        return;
    }
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    state.counters["frames"] = static_cast<double>(sorted.size());
    state.counters["p50_us"] = sorted[sorted.size() / 2];
    state.counters["p99_us"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
}
BENCHMARK(BM_VisualRound_DrawnFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
