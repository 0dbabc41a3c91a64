// The encounter effect and the battle-entry transition on screen: person
// 1's script runs command 708 into scene 5 on the walking map; the room
// plays effect 3 (the map layers slide line by line while the main screen
// fades to black), then transition 1. Goldens: effect 3 mid-slide, and
// transition 1 after state 12 (picture in colour, name, the rest darkened
// by 14) once the main screen has come back from white.
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/scene/facility_encounter_effect.h"
#include "game/facilities/scene/facility_scene.h"
#include "game/facilities/scene/facility_transition.h"
#include "g2d_resource/resource_file.h"
#include "support/facility_room_archive.h"
#include "support/facility_script_builder.h"
#include "support/facility_transition_archive.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/naming_screen_data.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"
#include "support/text_sprite_cells.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;
using test::ScriptBuilder;
using test::ScriptOp;

// Key under which RoomScript() is stored among the facility scripts. It differs from the 5 that
// PersonScripts() passes to RunFacilityApp, yet both mean the same room, so they have to be
// changed together.
constexpr u32 kSceneFiveScript = 6;

// Goes to two places in Open(): the scene data, and member 0 of the field tree's scripts.
// HomeScripts() must fill the builder first, since the ops after it continue what it began.
std::vector<u8> PersonScripts()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer).Op(ScriptOp::CloseMap);
    b.Op(ScriptOp::RunFacilityApp).U8(5).Op(ScriptOp::OpenMap);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// The two WaitButton ops are handshakes with the test: the first holds the effect back until the
// room has settled, the second keeps the room open after the transition until A is pressed again.
// Without them the frames counted for the goldens would start at no fixed moment.
std::vector<u8> RoomScript()
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::WaitButton);
    b.Number(63).Value(3);
    b.Number(71).U16(1);
    b.Op(FacilityOp::WaitButton).Op(FacilityOp::Exit);
    return b.Build();
}

struct EffectsScene : test::SceneWindow {
    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = test::NamingScreenMessageBanks();
        banks[304] = test::BuildMessageBank({ test::GameText("ELSEWHERE") }, 0x4444);
        std::vector<test::Codes> names;
        // The names keep the list's order, so a trainer's index in FacilityTrainerNames() is also
        // the message index in the bank.
        for (const std::string &name : test::FacilityTrainerNames()) {
            names.push_back(test::GameText(name));
        }
        banks[FACILITY_TRANSITION_BANK] = test::BuildMessageBank(names, 0x4444);
        test::WriteSceneData(PersonScripts(), { "HELLO" }, {}, banks);
        test::WriteFacilityScripts({ { kSceneFiveScript, RoomScript() } });
        test::WriteFacilityRoomArchives();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, PersonScripts());
        if (!OpenWindowOn(tree)) {
            return false;
        }
        // The field's tree brings its own archive 112.
        test::WriteFacilityTransitionArchive();
        test::WriteGameArchive(35, test::TextSpriteShapeCellBanks());
        RunFadesEachFrame(false);
        return true;
    }

    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

    // Checks before each frame and once more after the last, so a condition already met costs no
    // frame and one met by the last allowed frame still counts.
    template <typename Check> bool RunUntil(Check check, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (check()) {
                return true;
            }
            Frame();
        }
        return check();
    }
};

// Gives 0 when there is no transition to inspect, so it can be polled before the transition
// starts.
u32 TransitionState()
{
    FacilityBattleTransitionView view {};
    return FacilityBattleTransition_Inspect(&view) ? view.state : 0;
}

TEST(FacilityEffectsScreenshot, EffectThreeMidSlideAndTransitionOneAfterStateTwelve)
{
    test::TempDir dir;
    // The child returns 90 if the window can't open, 91 if the room never appears, and otherwise
    // the number of goldens that differ, 0 to 2.
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        EffectsScene scene;
        if (!scene.Open()) {
            return 90;
        }
        scene.RunUntilOpen(60);
        scene.TalkToPersonOne();
        const bool opened = scene.RunUntil(
            [] { return FacilityApp_GetRunning() != nullptr && FacilityApp_GetRunning()->scene != nullptr; }, 300);
        if (!opened) {
            return 91;
        }
        for (int i = 0; i < 10; ++i) {
            scene.Frame();
        }
        scene.Press(SIM_BUTTON_A);
        const bool sliding = scene.RunUntil([] { return FacilityEncounterEffect_CountSlides() == 1; }, 120);
        // The golden holds one exact frame of the slide, eleven after its start is seen; another
        // count here gives a different picture.
        for (int i = 0; i < 11; ++i) {
            scene.Frame();
        }
        int failures = scene.Compare("facility_effect3.png") != 0;
        const bool transition = scene.RunUntil([] { return TransitionState() == 15; }, 400);
        for (int i = 0; i < 8; ++i) {
            scene.Frame();
        }
        failures += scene.Compare("facility_transition1.png") != 0;
        const bool over = scene.RunUntil([] { return FacilityBattleTransition_CountRunning() == 0; }, 200);
        for (int i = 0; i < 5; ++i) {
            scene.Frame();
        }
        scene.Press(SIM_BUTTON_A);
        scene.RunUntil([] { return FacilityApp_GetRunning() == nullptr; }, 120);
        // A later wait that runs out neither stops the child nor changes its exit code. These
        // flags carry that news to the parent, which looks for the whole line, and the flush gets
        // the text out before the child ends.
        std::printf("sliding %d transition %d over %d ended %d failures %d\n", sliding ? 1 : 0, transition ? 1 : 0,
            over ? 1 : 0, FacilityApp_GetRunning() == nullptr ? 1 : 0, failures);
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("sliding 1 transition 1 over 1 ended 1 failures 0\n"), std::string::npos)
        << child.output;
}

} // namespace
