// The capsule editor in the real window, reached as a player reaches it: on
// the walking field a person's script runs the editor's command over a save
// with nine seal kinds and two decorated capsules, one held by party slot 1.
// The grid (golden), A and the capsule menu (golden), a touch into editing
// and a seal dragged from the case onto the capsule (golden of the editing
// layout with the case's icons and counts and the done and cancel labels),
// another held off the capsule (golden: semi-transparent over the case) and
// let go there, back in the
// case; the preview (goldens: the holder's picture half grown over its
// opened ball as the first seal bursts, then full size among the bursting
// seals); done, B: the map is back.
#include "game/capsule_editor/capsule_editor_internal.h"
#include "game/data/creature/box_creature.h"
#include "game/data/goods/ball_capsules.h"
#include "game/data/storage/party.h"
#include "game/field/process/field_system.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/move_animation/ball/ball_throw.h"
#include "game/system/input/input.h"
#include "game/system/save/save_data.h"
#include "game/system/text/text_sprite.h"
#include "reg/reg_display.h"
#include "support/ball_sprite_data.h"
#include "support/battle_graphics_data.h"
#include "support/capsule_editor_data.h"
#include "support/creature_builder.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/golden_screenshot.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/party_menu_data.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/text_sprite_cells.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

std::vector<u8> EditorScript()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer);
    b.Op(ScriptOp::OpenCapsuleEditor).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

struct EditorScene : test::SceneWindow {
    bool Open()
    {
        test::WriteSceneData(EditorScript(), test::SceneTexts(), {}, test::CapsuleEditorBanks());
        test::WriteCapsuleEditorArchive();
        test::WriteDemoFontArchive();
        // The done and cancel labels' text sprites.
        test::WriteDataFile(
            Archive_GetPath(TEXT_SPRITE_ARCHIVE_ID), test::BuildArchive(test::TextSpriteShapeCellBanks()));
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, EditorScript());
        return OpenWindowOn(tree);
    }

    bool WaitFor(s32 state, s32 subState, u32 frames = 200)
    {
        for (u32 i = 0; i < frames; ++i) {
            const CapsuleEditor *editor = CapsuleEditor_GetRunning();
            if (editor != nullptr && editor->state == state && editor->subState == subState
                && (state != CAPSULE_EDITOR_STATE_EDIT || editor->inputEnabled != 0)) {
                return true;
            }
            Frame();
        }
        return false;
    }

    void Touch(u16 x, u16 y, bool down)
    {
        test::SetTouch(x, y, down ? 1 : 0);
        Frame();
    }
};

int RunEditor()
{
    test::StartPxiChannelInChild();
    test::FieldOverlayScope overlays;
    EditorScene scene;
    if (!scene.Open()) {
        return 90;
    }
    scene.RunUntilOpen(60);
    Input_Init();
    SaveData *save = scene.field->saveData;
    test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(test::SpeciesFields {})));
    test::WriteCapsuleEditorIcons({ 1, 4 });
    test::WriteCapsuleSealParticles({ 1, 4, 5 });
    // The pictures of the holder of the capsule the preview shows.
    test::WriteBattleCreaturePictures({ 4 });
    std::vector<std::vector<u8>> balls;
    test::AddBallSpriteMembers(balls, { test::kStandardBallSprite });
    test::WriteDataFile(Archive_GetPath(BALL_SPRITE_ARCHIVE), test::BuildArchive(balls));
    for (u32 capsule : { 0u, 3u }) {
        CreatureRecord creature = test::MakeCreature({ .species = static_cast<u16>(capsule + 1) });
        const u32 id = capsule;
        Creature_SetValue(&creature, CREATURE_VALUE_CAPSULE_ID, &id);
        Party_AddCreature(SaveData_GetParty(save), &creature);
    }
    BallCapsules *capsules = SaveData_GetBallCapsules(save);
    for (u32 seal = 1; seal <= 9; ++seal) {
        capsules->caseCounts[seal - 1] = static_cast<u8>(seal + 1);
    }
    capsules->capsules[0].placements[0] = { 2, 180, 60 };
    capsules->capsules[2].placements[0] = { 4, 200, 80 };
    capsules->capsules[2].placements[1] = { 5, 170, 90 };
    scene.TalkToPersonOne();
    if (!scene.WaitFor(CAPSULE_EDITOR_STATE_LIST, 3, 300)) {
        std::printf("no grid\n");
        return 91;
    }
    const CapsuleEditor *editor = CapsuleEditor_GetRunning();
    std::printf("map %d message %d holder of 3 %u pages %d\n", FieldSystem_IsMapProcessRunning(scene.field) ? 1 : 0,
        editor->shownMessage, editor->capsuleIcons[2].holder, editor->pageCount);
    int failures = scene.Compare(__FILE__, "capsule_editor_grid.png") != 0;

    scene.Press(SIM_BUTTON_RIGHT);
    scene.Press(SIM_BUTTON_RIGHT);
    scene.Press(SIM_BUTTON_A);
    std::printf("menu %d rows %u first %u\n", editor->menuOpen ? 1 : 0, editor->menuRowCount, editor->menuRows[0]);
    failures += scene.Compare(__FILE__, "capsule_editor_menu.png") != 0;
    scene.Press(SIM_BUTTON_B);

    scene.Touch(190, 70, true);
    scene.Touch(0, 0, false);
    if (!scene.WaitFor(CAPSULE_EDITOR_STATE_EDIT, CAPSULE_EDIT_IDLE)) {
        std::printf("no editing\n");
        return 92;
    }
    scene.Touch(16, 24, true);
    scene.Touch(160, 64, true);
    scene.Touch(0, 0, false);
    scene.Frame();
    std::printf("placed %u at %u %u count %u\n", editor->placements[2].sealId, editor->placements[2].x,
        editor->placements[2].y, capsules->caseCounts[0]);
    failures += scene.Compare(__FILE__, "capsule_editor_editing.png") != 0;

    // Another seal of kind 2 held off the stage, over the case: drawn
    // semi-transparent; let go there, it goes back.
    scene.Touch(72, 24, true);
    scene.Touch(40, 150, true);
    std::printf("blend %x %x\n", DisplayRegisters.sub.blend.bldcnt, DisplayRegisters.sub.blend.bldalpha);
    std::printf("held %d translucent %d count %u\n", editor->heldPlacement, editor->placements[3].translucent,
        capsules->caseCounts[1]);
    failures += test::CompareEachCompositorWithGolden([&] { test::SetTouch(40, 150, 1); scene.Frame(); }, __FILE__,
        "capsule_editor_dragging.png") != 0;
    scene.Touch(0, 0, false);
    scene.Frame();
    std::printf("returned %d count %u\n", editor->placements[3].active, capsules->caseCounts[1]);

    // The preview: the seals of the capsule (two saved, one just dropped)
    // burst while the creature is out.
    scene.Touch(32, 171, true);
    scene.Touch(0, 0, false);
    // Half grown out of the opened ball first.
    for (int i = 0; i < 120 && !(editor->step == 4 && editor->counter >= 128); ++i) {
        scene.Frame();
    }
    std::printf("coming out step %d scale %d picture scale %d ball %d opened %d\n", editor->step, editor->counter,
        editor->previewPicture != nullptr ? CreatureSprite_GetAttribute(editor->previewPicture, CREATURE_SPRITE_SCALE_X) : -1,
        editor->previewBall != nullptr ? 1 : 0, editor->previewBall != nullptr && BallThrow_HasOpened(editor->previewBall));
    failures += scene.Compare(__FILE__, "capsule_editor_coming_out.png") != 0;
    for (int i = 0; i < 120 && !(editor->subState == CAPSULE_EDIT_PREVIEW && editor->step == 5); ++i) {
        scene.Frame();
    }
    for (int i = 0; i < 8; ++i) {
        scene.Frame();
    }
    std::printf("preview step %d shown %d picture %d\n", editor->step, editor->previewShown,
        editor->previewPicture != nullptr ? 1 : 0);
    failures += scene.Compare(__FILE__, "capsule_editor_preview.png") != 0;
    if (!scene.WaitFor(CAPSULE_EDITOR_STATE_EDIT, CAPSULE_EDIT_IDLE, 400)) {
        std::printf("no end of preview\n");
        return 93;
    }

    scene.Touch(104, 171, true);
    scene.Touch(0, 0, false);
    scene.WaitFor(CAPSULE_EDITOR_STATE_LIST, 3);
    std::printf("stored %u\n", capsules->capsules[2].placements[2].seal);
    scene.Press(SIM_BUTTON_B);
    for (int i = 0; i < 300 && (FieldSystem_HasTask(scene.field) || !FieldSystem_IsMapActive(scene.field)); ++i) {
        scene.Frame();
    }
    std::printf("map back %d editor %d\n", FieldSystem_IsMapActive(scene.field) ? 1 : 0,
        CapsuleEditor_GetRunning() != nullptr ? 1 : 0);
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(CapsuleEditorGoldenTest, TheGridTheMenuAndTheEditingLayoutShowInTheWindow)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunEditor(); }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    EXPECT_NE(out.find("map 0 message 7 holder of 3 1 pages 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("menu 1 rows 4 first 3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("placed 1 at 160 64 count 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("blend e40 807\nheld 3 translucent 1 count 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("returned 0 count 3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("coming out step 4 scale 128 picture scale 128 ball 1 opened 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("preview step 5 shown 1 picture 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("stored 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("map back 1 editor 0\n"), std::string::npos) << out;
}

} // namespace
