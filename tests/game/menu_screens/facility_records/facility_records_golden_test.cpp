// The facility records screen reached as a player reaches it: on the
// walking field the player talks to a person whose script opens the
// records of kind 2 (golden: the records and rank 7), A closes; then the
// downloaded list (golden: the grid with stored and default names, the
// cursor and a trainer's country and region), A shows the phrase, Down to
// the close entry, A closes, and the map comes back. Both compositors
// against the goldens.
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/facilities/facility_records.h"
#include "game/field/process/field_system.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/menu_screens/facility_records/facility_records.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/save/save_data.h"
#include "support/facility_records_data.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Set by the script after the second screen closes and the map is opened again, so reading 1 shows
// that the script got past both screens.
constexpr u16 kAfterVar = 0x4000;

std::vector<u8> RecordsScene()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer);
    // One CloseMap and OpenMap pair encloses both screens. The two values are the screen's mode
    // and its kind: mode 0 with kind 2 for the records, then mode 1 for the list.
    b.Op(ScriptOp::CloseMap).Op(ScriptOp::OpenFacilityRecords).Value(0).Value(2);
    b.Op(ScriptOp::OpenFacilityRecords).Value(1).Value(0).Op(ScriptOp::OpenMap);
    b.Op(ScriptOp::SetVar).Var(kAfterVar).U16(1);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

bool Waits(u16 mode)
{
    // State 2 is where the screen takes keys, and waiting for the wipe keeps the fade out of the
    // golden. Between the two screens there may be none running, hence the null check.
    const FacilityRecordsScreen *screen = FacilityRecords_GetRunning();
    return screen != nullptr && screen->mode == mode && screen->state == 2 && ScreenWipe_IsDone();
}

void FillSave(SaveData *save)
{
    FacilityData *data = SaveData_GetFacilityData(save);
    FacilityData_SetRecord(data, 8, FACILITY_OWN_SLOT, 12);
    FacilityData_SetRecord(data, 9, FACILITY_OWN_SLOT, 345);
    FacilityPlayer *player = SaveData_GetFacilityPlayer(save);
    // The reset leaves rank 1, so the six raises below give the 7 in the golden.
    FacilityPlayer_UpdateRank(player, FACILITY_OP_RESET);
    for (int i = 0; i < 6; ++i) {
        FacilityPlayer_UpdateRank(player, FACILITY_OP_RAISE);
    }
    FacilityPlayer_UpdateFlag(player, 12, FACILITY_OP_SET);
    std::vector<test::DownloadedTrainer> list(30);
    const char *names[] = { "ANNA", "BORIS", "", "DIETER", "", "FRIDA" };
    for (u32 n = 0; n < 30; ++n) {
        list[n].name = n < 6 ? names[n] : "TR" + std::to_string(n);
        // The three kinds of place repeat by column: country with region, country without, and no
        // country. Entry 0 gets country 9 and region 4, so the first bottom line is text 19.
        list[n].country = static_cast<u8>(n % 3 == 0 ? 9 : n % 3 == 1 ? 5 : 0);
        list[n].region = static_cast<u8>(n % 3 == 0 ? 4 : 0);
        list[n].female = n % 2 == 1;
    }
    list[2].defaultName = true;
    list[4].defaultName = true;
    // The phrase belongs to the entry the cursor starts on, so the first A has one to show.
    list[0].phrase = Sentence { 0, 0, { 0xFFFF, 0xFFFF } };
    test::WriteDownloadedList(save, list, 5, 42);
}

// Returns 90, 91 or 92 when the field, the records or the list does not come up, otherwise the
// number of goldens that differ. The printed lines carry the rest of the results to the test.
int RunToGoldens()
{
    test::FieldOverlayScope overlays;
    test::SceneWindow scene;
    test::WriteSceneData(RecordsScene(), { "x" }, {}, test::FacilityRecordsBanks());
    test::WriteFacilityRecordsArchive();
    test::WriteDemoFontArchive();
    test::FieldDataTree tree = test::HomeFieldDataTree();
    test::PlaceMember(tree.scripts, 0, RecordsScene());
    if (!scene.OpenWindowOn(tree)) {
        return 90;
    }
    scene.RunUntilOpen(60);
    SaveData *save = scene.field->saveData;
    // The save has to be filled before the talk, because the script opens the screens that show
    // it.
    FillSave(save);
    scene.TalkToPersonOne();
    for (int i = 0; i < 200 && !Waits(0); ++i) {
        scene.Frame();
    }
    if (!Waits(0)) {
        std::printf("no records\n");
        return 91;
    }
    int failures = scene.Compare(__FILE__, "facility_records_rank.png") != 0;
    scene.Press(SIM_BUTTON_A);
    for (int i = 0; i < 200 && !Waits(1); ++i) {
        scene.Frame();
    }
    // The pointer may be null here; it is read only after Waits(1) has found the list screen
    // running.
    const FacilityRecordsScreen *list = FacilityRecords_GetRunning();
    if (!Waits(1)) {
        std::printf("no list\n");
        return 92;
    }
    std::printf("list bottom %u sprites %d\n", list->bottomEntry, list->sprites[0] != nullptr ? 1 : 0);
    failures += scene.Compare(__FILE__, "facility_records_list.png") != 0;
    scene.Press(SIM_BUTTON_A);
    std::printf("phrase %u\n", list->bottomEntry);
    // Ten Downs lead from row 0 to the close entry, row 10, where A ends the screen instead of
    // switching the bottom line; list is not read after that A.
    for (int i = 0; i < 10; ++i) {
        scene.Press(SIM_BUTTON_DOWN);
    }
    std::printf("close row %u look %u\n", list->cursor.row, list->closeLook);
    scene.Press(SIM_BUTTON_A);
    int frames = 0;
    // Runs on until the script's task is gone and the map is active, as either one alone can still
    // be pending.
    for (; frames < 600 && (FieldSystem_HasTask(scene.field) || !FieldSystem_IsMapActive(scene.field)); ++frames) {
        scene.Frame();
    }
    std::printf("frames %d task %d\n", frames, FieldSystem_HasTask(scene.field) ? 1 : 0);
    std::printf("after %u map %d running %d\n", *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), kAfterVar),
        FieldSystem_IsMapActive(scene.field) ? 1 : 0, FacilityRecords_GetRunning() != nullptr ? 1 : 0);
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(FacilityRecordsGoldenTest, APersonShowsTheRecordsAndTheDownloadedList)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunToGoldens(); }, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    EXPECT_NE(out.find("list bottom 19 sprites 1"), std::string::npos) << out;
    EXPECT_NE(out.find("phrase 0"), std::string::npos) << out;
    EXPECT_NE(out.find("close row 10 look 1"), std::string::npos) << out;
    EXPECT_NE(out.find("after 1 map 1 running 0"), std::string::npos) << out;
}

} // namespace
