// The hall-of-fame viewer in the real window, opened by script command 177
// from a person's script at home on a save with two records: the newest
// (entry 2, 28 September 2008) of three creatures (kinds 7, 16 and 7), the
// older (entry 1) of one (kind 16). The newest record shows first with
// creature 0 opaque in front and the others half transparent, its profile
// below; A shows its moves; Left reaches the older record and Right wraps
// back to the newest; B closes and the script goes on.
#include "game/data/records/hall_of_fame.h"
#include "game/field/process/field_system.h"
#include "game/scenes/hall_of_fame/hall_of_fame_viewer.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "support/battle_graphics_data.h"
#include "support/creature_data_tree.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/hall_of_fame_data.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kAfter = 0x4000;

std::vector<u8> ViewerScene()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::OpenHallOfFame);
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

void StoreRecords(SaveData *save)
{
    s32 read = 0;
    auto *hall = static_cast<HallOfFame *>(SaveData_LoadHallOfFame(save, HEAP_ID_APPLICATION, &read));
    HallOfFame_Init(hall);
    test::AddFameRecord(*hall, { { 16, 33, "OLDIE", { 2 } } }, 7, 5, 1);
    test::AddFameRecord(*hall,
        { { 7, 50, "ACE", { 1, 2, 3 } }, { 16, 48, "BUDDY", { 3 } }, { 7, 45, "CHAMP", { 1, 2, 3, 1 } } }, 8, 9, 28);
    SaveData_SaveHallOfFame(save, hall);
    Heap_Free(hall);
}

bool ViewerRunning(const test::SceneWindow &scene)
{
    const Process *child = scene.field->processBlock->childProcess;
    return child != nullptr && child->steps.main == HallOfFameViewer_ProcessTemplate.main
        && child->state == PROCESS_STATE_MAIN;
}

int RunViewer()
{
    test::FieldOverlayScope overlays;
    test::SceneWindow scene;
    std::map<u32, std::vector<u8>> banks;
    test::AddViewerBanks(banks);
    test::WriteSceneData(ViewerScene(), { "x" }, {}, banks);
    test::FieldDataTree tree = test::HomeFieldDataTree();
    test::PlaceMember(tree.scripts, 0, ViewerScene());
    if (!scene.OpenWindowOn(tree)) {
        return 90;
    }
    test::WriteCreatureKindArchives({});
    test::WriteBattleCreaturePictures({ 7, 16 });
    test::WriteFameGraphics();
    scene.RunUntilOpen(60);
    StoreRecords(scene.save);
    scene.TalkToPersonOne();
    int frames = 0;
    while (!ViewerRunning(scene) && frames < 60) {
        scene.Frame();
        ++frames;
    }
    // The opening wipe: six frames.
    for (int i = 0; i < 10; ++i) {
        scene.Frame();
    }
    int failures = scene.Compare(__FILE__, "hall_of_fame_profile.png") != 0;
    scene.Press(SIM_BUTTON_A);
    failures += scene.Compare(__FILE__, "hall_of_fame_moves.png") != 0;
    scene.Press(SIM_BUTTON_A);
    for (SimButton key : { SIM_BUTTON_LEFT, SIM_BUTTON_RIGHT }) {
        scene.Press(key);
        for (int i = 0; i < 4; ++i) {
            scene.Frame();
        }
    }
    failures += scene.Compare(__FILE__, "hall_of_fame_profile.png") != 0;
    scene.Press(SIM_BUTTON_B);
    for (int i = 0; i < 60 && FieldSystem_HasTask(scene.field); ++i) {
        scene.Frame();
    }
    u16 *after = VarsFlags_GetVarAddress(SaveData_GetVarsFlags(scene.save), kAfter);
    std::printf("viewer seen %d closed %d script went on %d\n", frames < 60 ? 1 : 0, ViewerRunning(scene) ? 0 : 1,
        after != nullptr && *after == 1 ? 1 : 0);
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(HallOfFameScreenshot, CommandOneSevenSevenShowsTheNewestRecordItsMovesAndWraps)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunViewer, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("viewer seen 1 closed 1 script went on 1"), std::string::npos) << child.output;
}

} // namespace
