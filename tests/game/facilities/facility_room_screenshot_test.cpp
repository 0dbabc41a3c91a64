// The complex opened from the overworld: person 1's script runs command
// 708 with scene 1 on the walking map. The room prints its welcome at the
// saved text speed, opens a list of 9 rows (a header and descriptions),
// then a yes/no into saved variable 0x4020; the naming keyboard comes and
// goes, the game is saved and the room ends; the person's script then
// branches on 0x4020. The list and the yes/no match their goldens, and
// save.bin holds the answer.
#include "game/facilities/scene/facility_scene.h"
#include "game/party_screens/naming/naming_screen_internal.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/records/game_options.h"
#include "support/facility_script_builder.h"
#include "support/fork_run.h"
#include "support/naming_screen_data.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;
using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kAnswer = 0x4020;
constexpr u16 kBranch = 0x4021;

std::vector<u8> PersonScripts()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer).Op(ScriptOp::CloseMap);
    b.Op(ScriptOp::RunFacilityApp).U8(1).Op(ScriptOp::OpenMap);
    b.Op(ScriptOp::CompareVarToValue).Var(kAnswer).U16(1).Op(ScriptOp::JumpIf).U8(test::kNotEqual).To("yes");
    b.Op(ScriptOp::SetVar).Var(kBranch).Value(2).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    b.Label("yes").Op(ScriptOp::SetVar).Var(kBranch).Value(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

std::vector<u8> RoomScript()
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::PrintMessage).U16(0);
    b.Op(FacilityOp::NewListMenuScriptBank).U8(1).U8(1).U8(1).U8(1).Var(0x8001);
    b.Op(FacilityOp::AddListItem).U16(10).U16(255).U16(250);
    b.Op(FacilityOp::AddListItem).U16(1).U16(11).U16(1).Op(FacilityOp::AddListItem).U16(2).U16(12).U16(2);
    for (u16 i = 3; i <= 8; ++i) {
        b.Op(FacilityOp::AddListItem).U16(i).U16(255).U16(i);
    }
    b.Op(FacilityOp::ShowListMenu);
    b.Op(FacilityOp::YesNo).Var(0x8000).U8(0).Op(FacilityOp::SetSavedVar).U16(kAnswer).Value(0x8000);
    b.Op(FacilityOp::OpenNamingScreen).Op(FacilityOp::SaveGame).Var(0x8002).Op(FacilityOp::Exit);
    return b.Build();
}

std::vector<std::string> RoomTexts()
{
    return { "WELCOME TO THE HALL", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE",
        "CHOOSE", "THE FIRST ONE", "THE SECOND ONE" };
}

struct RoomScene : test::SceneWindow {
    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = test::NamingScreenMessageBanks();
        std::vector<test::Codes> room;
        for (const std::string &text : RoomTexts()) {
            room.push_back(test::GameText(text));
        }
        banks[204] = test::BuildMessageBank(room, 0x4444);
        test::WriteSceneData(PersonScripts(), { "HELLO" }, {}, banks);
        test::WriteNamingScreenGraphics();
        test::WriteFacilityScripts({ { 0, RoomScript() } });
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, PersonScripts());
        return OpenWindowOn(tree);
    }

    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

    // Frames until the check holds, at most limit; false when it did not.
    template <typename Check> bool RunUntil(Check check, int limit, std::vector<SimButton> buttons = {})
    {
        for (int i = 0; i < limit; ++i) {
            if (check()) {
                return true;
            }
            Frame(buttons);
        }
        return check();
    }
};

TEST(FacilityRoomScreenshot, CommandSevenOhEightOpensTheRoomOnTheWalkingMap)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        RoomScene scene;
        if (!scene.Open()) {
            return 90;
        }
        Options_SetTextSpeed(SaveData_GetOptions(scene.save), 1);
        scene.RunUntilOpen(60);
        scene.TalkToPersonOne();
        const bool listed = scene.RunUntil([] { return FacilityMenu_CountOpen() == 1; }, 600);
        for (int i = 0; i < 6; ++i) {
            scene.Frame();
        }
        int failures = scene.Compare("facility_list.png") != 0;
        scene.Press(SIM_BUTTON_DOWN);
        scene.Press(SIM_BUTTON_A);
        const bool closed = scene.RunUntil([] { return FacilityMenu_CountOpen() == 0; }, 20);
        for (int i = 0; i < 6; ++i) {
            scene.Frame();
        }
        scene.Press(SIM_BUTTON_DOWN);
        failures += scene.Compare("facility_yes_no.png") != 0;
        scene.Press(SIM_BUTTON_A);
        // The naming keyboard: START goes to OK, A leaves it. Then the room
        // saves and ends, and the person's script goes on.
        VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
        const bool named = scene.RunUntil([] { return NamingScreen_GetRunning() != nullptr; }, 300);
        for (int i = 0; i < 30 && NamingScreen_GetRunning() != nullptr; ++i) {
            for (int f = 0; f < 10; ++f) {
                scene.Frame();
            }
            scene.Press(SIM_BUTTON_START);
            scene.Press(SIM_BUTTON_A);
        }
        scene.RunUntil([&] { return *VarsFlags_GetVarAddress(vars, kBranch) != 0 && !FieldSystem_HasTask(scene.field); },
            600);
        std::printf("named %d\n", named ? 1 : 0);
        std::printf("listed %d closed %d run over %d answer %u branch %u map %d\n", listed ? 1 : 0, closed ? 1 : 0,
            FieldSystem_HasTask(scene.field) ? 0 : 1, *VarsFlags_GetVarAddress(vars, kAnswer),
            *VarsFlags_GetVarAddress(vars, kBranch), FieldSystem_IsMapActive(scene.field) ? 1 : 0);
        std::printf("failures %d\n", failures);
        std::fflush(stdout);
        scene.CloseWindowScene();
        // The answer is in the file the next start loads.
        SaveData *reloaded = test::StartSaveContainer();
        std::printf("saved answer %u\n",
            reloaded != nullptr ? *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(reloaded), kAnswer) : 999u);
        std::fflush(stdout);
        return failures;
    }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("listed 1 closed 1 run over 1 answer 1 branch 2 map 1\n"), std::string::npos)
        << child.output;
    EXPECT_NE(child.output.find("saved answer 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("named 1\n"), std::string::npos) << child.output;
}

} // namespace
