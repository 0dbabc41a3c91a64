// Facility D from the overworld: person 1's script runs 708 with room 11.
// The room makes a fresh challenge of three of the party, shows the points
// window (the player's name and the 10 points of the start, golden) and
// draws the round panel of round 0 (golden), then frees the challenge.
#include "game/data/creature/creature.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/storage/party.h"
#include "game/facilities/d/facility_d.h"
#include "game/facilities/engine/facility_script.h"
#include "game/field/records/facility_record_ids.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/records/game_options.h"
#include "support/creature_builder.h"
#include "support/facility_b_data.h"
#include "support/facility_room_archive.h"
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

constexpr u8 kRoom = 11;
constexpr u16 kDone = 0x4021;

std::vector<u8> PersonScripts()
{
    return test::FacilityPersonScripts(kRoom, kDone);
}

std::vector<u8> RoomScript()
{
    FacilityScriptBuilder b;
    b.Label().Number(151).Value(0).Value(0).Value(0).Value(1).Value(2).Var(0x8008).Number(152).Value(0);
    b.Number(80).Op(FacilityOp::WaitButton);
    b.Number(160).U8(36).U8(0).U8(0).Var(0x8000).Op(FacilityOp::WaitButton);
    b.Number(81).Number(153).Op(FacilityOp::Exit);
    return b.Build();
}

struct HallScene : test::SceneWindow {
    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = test::NamingScreenMessageBanks();
        banks[FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_BANK)]
            = test::BuildMessageBank({ test::GameText("THE HALL") }, 0x4444);
        test::Codes slot = test::Placeholder(0);
        slot.push_back(0xFFFF);
        banks[199] = test::BuildMessageBank({ slot, test::GameText("x"), slot }, 0x4747);
        test::WriteSceneData(PersonScripts(), { "HELLO" }, {}, banks);
        test::WriteNamingScreenGraphics();
        test::WriteFacilityScripts({ { FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_SCRIPT), RoomScript() } });
        test::WriteFacilityRoomArchives();
        test::WriteFacilityBData();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, PersonScripts());
        return OpenWindowOn(tree);
    }

    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }
};

bool Waiting()
{
    FacilitySystem *system = FacilityApp_GetRunning();
    if (system == nullptr || system->engine == nullptr) {
        return false;
    }
    FacilityScriptThread *t = system->engine->threads[0];
    return t != nullptr && t->state == FACILITY_THREAD_WAITING;
}

} // namespace

TEST(FacilityDScreenshot, ThePointsWindowAndTheRoundPanelOfAFreshChallenge)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        HallScene scene;
        if (!scene.Open()) {
            return 90;
        }
        Options_SetTextSpeed(SaveData_GetOptions(scene.save), 1);
        Party *party = SaveData_GetParty(scene.save);
        while (Party_GetCount(party) < 3) {
            const CreatureRecord c = test::MakeCreature({ .species = 10 + Party_GetCount(party) });
            Party_AddCreature(party, &c);
        }
        scene.RunUntilOpen(60);
        scene.TalkToPersonOne();
        int frames = 0;
        for (; frames < 600 && !Waiting(); ++frames) {
            scene.Frame();
        }
        for (int i = 0; i < 20; ++i) {
            scene.Frame();
        }
        int failures = scene.Compare("facility_d_points.png") != 0;
        scene.Press(SIM_BUTTON_A);
        for (int i = 0; i < 20; ++i) {
            scene.Frame();
        }
        failures += scene.Compare("facility_d_panel.png") != 0;
        scene.Press(SIM_BUTTON_A);
        VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
        for (int i = 0; i < 600 && *VarsFlags_GetVarAddress(vars, kDone) == 0; ++i) {
            scene.Frame();
        }
        std::printf("waited %d done %u points %u failures %d\n", frames < 600 ? 1 : 0,
            *VarsFlags_GetVarAddress(vars, kDone),
            FacilityData_GetRecord(SaveData_GetFacilityData(scene.save), FacilityRecordId_RunCountD(0), FACILITY_OWN_SLOT),
            failures);
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("waited 1 done 1 points 10 failures 0\n"), std::string::npos) << child.output;
}
