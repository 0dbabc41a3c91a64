// The complex opened from the overworld: person 1's script runs command
// 708 with scene 1 on the walking map. The room prints its welcome at the
// saved text speed, opens a list of 9 rows (a header and descriptions),
// then a yes/no into saved variable 0x4020; the naming keyboard comes and
// goes, the game is saved and the room ends; the person's script then
// branches on 0x4020. The list and the yes/no match their goldens, and
// save.bin holds the answer. A decorated room (people walked, a
// look-around, extra objects, a darkened creature picture, an emitter, a
// shake) matches its golden before and after the naming keyboard, where
// the picture is gone. Scene 10's background shows both its tile frames,
// and scene 14's patch both its states.
#include "game/data/storage/party.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/scene/facility_scene.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/party_screens/naming/naming_screen_internal.h"
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"
#include "support/creature_builder.h"
#include "support/facility_object_archive.h"
#include "support/facility_particle_archive.h"
#include "support/facility_picture_data.h"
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

// The room's script stores the yes/no answer here and the person's script compares it afterwards,
// so this variable carries the result from the room back to the field.
constexpr u16 kAnswer = 0x4020;
// Set by the person's script after the room has returned: 1 at the label "yes", 2 when the jump is
// not taken. The first test waits for it to become nonzero, so neither path may store 0.
constexpr u16 kBranch = 0x4021;

// Builds the field side of a room visit. The map is closed before the room command and opened
// again after it, and the comparison comes last because the room has to store its answer first.
// The room number is a one-byte operand.
std::vector<u8> PersonScripts(u8 room = 1)
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer).Op(ScriptOp::CloseMap);
    b.Op(ScriptOp::RunFacilityApp).U8(room).Op(ScriptOp::OpenMap);
    // The jump is taken for an answer other than 1. With answer 1 the comparison is equal, the
    // jump is skipped and kBranch becomes 2; with answer 0 control goes to "yes" and kBranch
    // becomes 1.
    b.Op(ScriptOp::CompareVarToValue).Var(kAnswer).U16(1).Op(ScriptOp::JumpIf).U8(test::kNotEqual).To("yes");
    b.Op(ScriptOp::SetVar).Var(kBranch).Value(2).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    b.Label("yes").Op(ScriptOp::SetVar).Var(kBranch).Value(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// Message numbers in this script are indices into RoomTexts() below, so the two have to change
// together.
std::vector<u8> RoomScript()
{
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::PrintMessage).U16(0);
    b.Op(FacilityOp::NewListMenuScriptBank).U8(1).U8(1).U8(1).U8(1).Var(0x8001);
    // The header row: text 10 is "CHOOSE". The second operand names a row's description, and 255
    // stands there for rows that have none.
    b.Op(FacilityOp::AddListItem).U16(10).U16(255).U16(250);
    // Rows 1 and 2 are described by texts 11 and 12, the last two of the bank. With the header and
    // the six rows of the loop below this makes 9 rows.
    b.Op(FacilityOp::AddListItem).U16(1).U16(11).U16(1).Op(FacilityOp::AddListItem).U16(2).U16(12).U16(2);
    for (u16 i = 3; i <= 8; ++i) {
        b.Op(FacilityOp::AddListItem).U16(i).U16(255).U16(i);
    }
    b.Op(FacilityOp::ShowListMenu);
    // The answer goes to the engine's variable 0x8000 first and from there to the saved variable.
    // Value(0x8000) passes what that variable holds, not the number itself: the test expects
    // kAnswer to end as 1.
    b.Op(FacilityOp::YesNo).Var(0x8000).U8(0).Op(FacilityOp::SetSavedVar).U16(kAnswer).Value(0x8000);
    // SaveGame has to follow SetSavedVar, or the reloaded file would not hold the answer. It also
    // follows the keyboard, so the save is made after the room has come back from a child process.
    b.Op(FacilityOp::OpenNamingScreen).Op(FacilityOp::SaveGame).Var(0x8002).Op(FacilityOp::Exit);
    return b.Build();
}

std::vector<std::string> RoomTexts()
{
    // The order matters: 0 is the welcome, 1 to 9 the row texts, 10 the header, 11 and 12 the
    // descriptions. "NINE" is in the bank but no row of RoomScript uses it.
    return { "WELCOME TO THE HALL", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE",
        "CHOOSE", "THE FIRST ONE", "THE SECOND ONE" };
}

// A scene window whose field has a person that opens a facility room. Open writes the data and
// opens the window; the tests then drive frames and key presses through the base class.
struct RoomScene : test::SceneWindow {
    // The map's keys are members of the script archive, not scene numbers: scene 1 uses member 0,
    // scene 0 member 4, scene 5 member 6 and scene 3 member 1. A test that passes its own room has
    // to pass the member belonging to it.
    bool Open(u8 room = 1, std::map<u32, std::vector<u8>> scripts = { { 0, RoomScript() } })
    {
        // Starts from the keyboard's own banks, because the rooms here open the naming screen, and
        // then adds the room's banks to the same map so that one write covers both.
        std::map<u32, std::vector<u8>> banks = test::NamingScreenMessageBanks();
        std::vector<test::Codes> texts;
        for (const std::string &text : RoomTexts()) {
            texts.push_back(test::GameText(text));
        }
        banks[204] = test::BuildMessageBank(texts, 0x4444);
        for (u32 bank : { 304u, 365u }) {
            banks[bank] = test::BuildMessageBank({ test::GameText("ELSEWHERE") }, 0x4444);
        }
        test::WriteSceneData(PersonScripts(room), { "HELLO" }, {}, banks);
        test::WriteNamingScreenGraphics();
        test::WriteFacilityScripts(scripts);
        test::WriteFacilityRoomArchives();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        // The tree given to the window gets the same person scripts as its member 0, so talking to
        // person 1 runs the requested room and not the tree's default scripts.
        test::PlaceMember(tree.scripts, 0, PersonScripts(room));
        return OpenWindowOn(tree);
    }

    // __FILE__ has to expand here for the base class to receive this test's path. The call is
    // qualified because this one-argument method hides the base's two-argument one. Callers treat
    // a nonzero result as a failed comparison.
    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

    // Frames until the check holds, at most limit; false when it did not.
    template <typename Check> bool RunUntil(Check check, int limit, std::vector<SimButton> buttons = {})
    {
        // The check comes before the frame, so a condition that already holds costs no frame. The
        // buttons are passed to each frame that runs, not just to the first.
        for (int i = 0; i < limit; ++i) {
            if (check()) {
                return true;
            }
            Frame(buttons);
        }
        // One last look after the final frame: with limit 20 there are up to 20 frames and 21
        // checks, so a condition met by frame 20 still counts.
        return check();
    }
};

// The scene runs in a forked child, so the parent sees nothing but its output and exit code. The
// child therefore prints its state as fixed lines, which the parent searches for, and returns the
// number of failed goldens.
TEST(FacilityRoomScreenshot, CommandSevenOhEightOpensTheRoomOnTheWalkingMap)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        RoomScene scene;
        if (!scene.Open()) {
            // Well above the number of comparisons, so this exit code cannot be mistaken for a
            // count of failed goldens.
            return 90;
        }
        // Set before the room is entered, since the welcome is printed at the speed found in the
        // save's options.
        Options_SetTextSpeed(SaveData_GetOptions(scene.save), 1);
        scene.RunUntilOpen(60);
        scene.TalkToPersonOne();
        // The list opens only after the welcome message, so the limit has to cover the way into
        // the room as well as the printing of the text.
        const bool listed = scene.RunUntil([] { return FacilityMenu_CountOpen() == 1; }, 600);
        // A few frames let the newly opened menu reach the screen before it is compared; the open
        // count alone does not show that it has been drawn.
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
        // Moves the cursor to the second row before the comparison, so the golden shows it there.
        // Choosing that row gives answer 1.
        scene.Press(SIM_BUTTON_DOWN);
        failures += scene.Compare("facility_yes_no.png") != 0;
        scene.Press(SIM_BUTTON_A);
        // The naming keyboard: START goes to OK, A leaves it. Then the room
        // saves and ends, and the person's script goes on.
        VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
        const bool named = scene.RunUntil([] { return NamingScreen_GetRunning() != nullptr; }, 300);
        // START and A are repeated every 10 frames, for at most 30 rounds, so the test need not
        // know the frame at which the keyboard begins to take keys. The loop stops once no
        // keyboard is running.
        for (int i = 0; i < 30 && NamingScreen_GetRunning() != nullptr; ++i) {
            for (int f = 0; f < 10; ++f) {
                scene.Frame();
            }
            scene.Press(SIM_BUTTON_START);
            scene.Press(SIM_BUTTON_A);
        }
        // Both conditions are needed: the script sets kBranch before its ReleaseAll and End, so a
        // nonzero value can be seen while the field still has a task.
        scene.RunUntil([&] { return *VarsFlags_GetVarAddress(vars, kBranch) != 0 && !FieldSystem_HasTask(scene.field); },
            600);
        std::printf("named %d\n", named ? 1 : 0);
        // "run over" is the inverse of having a field task, so 1 means that the person's script
        // has finished.
        std::printf("listed %d closed %d run over %d answer %u branch %u map %d\n", listed ? 1 : 0, closed ? 1 : 0,
            FieldSystem_HasTask(scene.field) ? 0 : 1, *VarsFlags_GetVarAddress(vars, kAnswer),
            *VarsFlags_GetVarAddress(vars, kBranch), FieldSystem_IsMapActive(scene.field) ? 1 : 0);
        std::printf("failures %d\n", failures);
        std::fflush(stdout);
        // The window scene is closed first, and then a new save container is started from the
        // files in the temporary directory. This way the answer comes from save.bin and not from
        // the variables still in memory.
        scene.CloseWindowScene();
        // The answer is in the file the next start loads.
        SaveData *reloaded = test::StartSaveContainer();
        // 999 marks a container that did not start, which keeps that case apart from a stored 0.
        std::printf("saved answer %u\n",
            reloaded != nullptr ? *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(reloaded), kAnswer) : 999u);
        std::fflush(stdout);
        return failures;
    }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The whole path in one line: DOWN and A choose the second row, the room stores 1 in kAnswer,
    // the person's comparison is equal, the jump is not taken and kBranch becomes 2.
    EXPECT_NE(child.output.find("listed 1 closed 1 run over 1 answer 1 branch 2 map 1\n"), std::string::npos)
        << child.output;
    EXPECT_NE(child.output.find("saved answer 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("named 1\n"), std::string::npos) << child.output;
}

} // namespace

namespace {

// Scene 0's script (member 4): a button, the naming keyboard and a fade
// back in, a button,
// a move to scene 5, a button, a restart in scene 3 at its label 1.
// Scene 3's script (member 1): label 1 waits for a button and leaves.
std::map<u32, std::vector<u8>> WalkingRoomScripts()
{
    FacilityScriptBuilder first;
    // 0x8009 is the engine's sharedVars[1], which the test reads at the very end. Its 77 has to
    // outlast the keyboard, the room change and the restart.
    first.Label().Op(FacilityOp::SetVar).Var(0x8009).Value(77).Op(FacilityOp::WaitButton);
    first.Op(FacilityOp::OpenNamingScreen);
    // The script itself has to fade the room back in after the keyboard; the test compares the
    // screen again while the script sits at the next WaitButton.
    first.Op(FacilityOp::StartScreenWipe).U16(6).U16(1).U16(1).U16(0).Op(FacilityOp::WaitScreenWipe);
    first.Op(FacilityOp::WaitButton);
    // ChangeRoom replaces the scene but the same script goes on, so this WaitButton runs in scene
    // 5 and no script for scene 5 is written.
    first.Op(FacilityOp::ChangeRoom).Value(5).Op(FacilityOp::WaitButton);
    // Unlike ChangeRoom, this continues in the new scene's own script. Label 0 of scene 3 merely
    // ends its thread, so the wait and the Exit are reached through label 1 alone.
    first.Op(FacilityOp::RestartInRoom).Value(3).Value(1);
    FacilityScriptBuilder third;
    third.Label().Op(FacilityOp::End);
    third.Label().Op(FacilityOp::WaitButton).Op(FacilityOp::Exit);
    return { { 4, first.Build() }, { 1, third.Build() } };
}

// Puts actors straight into the running scene, without script commands. The scene must already
// exist, and the script should be waiting for a button so that the scene stays while they are
// added.
void AddPeople()
{
    FacilitySystem *system = FacilityApp_GetRunning();
    // Graphics 3 and 5 are loaded before the actors that use them are added.
    const FacilityActorGraphics looks[] = { { 3, GRID_CHAR_KIND_WALKING }, { 5, GRID_CHAR_KIND_STANDING } };
    for (const FacilityActorGraphics &look : looks) {
        FacilityScene_LoadActorGraphics(system->scene, &look);
    }
    // The camera follows the player 32 pixels down the room: both map layers
    // scroll through the map view.
    const FacilityActorDesc player { FACILITY_MARK_PLAYER, 0, 0, 112, 128, 1, 1, 0 };
    FacilityScene_AddActor(system->scene, &player, FACILITY_PLAYER_RECORD);
    // Actor 5 uses graphics 3, stands at 64,48, faces 2 and has its shown flag at 0. PrintHidden
    // looks for these values before and after the keyboard.
    const FacilityActorDesc hidden { 3, 0, 5, 64, 48, 2, 0, 0 };
    FacilityScene_AddActor(system->scene, &hidden, -1);
    const FacilityActorDesc guide { 5, 0, 6, 160, 64, 2, 1, 0 };
    FacilityScene_AddActor(system->scene, &guide, -1);
    const FacilityActorDesc walker { 3, 0, 7, 64, 112, 3, 1, 0 };
    FacilityScene_AddActor(system->scene, &walker, -1);
}

// Reports actor 5 as the scene's objects hold it, not as the description given to AddPeople.
// Called on both sides of the keyboard, it shows whether position, facing and the hidden state
// were restored. It needs a running application with a scene.
void PrintHidden(const char *when)
{
    FacilitySystem *system = FacilityApp_GetRunning();
    const FacilityActorRecord *record = FacilityScene_FindActorRecord(system, 5);
    // With no record the line has a different wording, so the parent's search fails and the
    // printed details tell why.
    if (record == nullptr) {
        std::printf("%s: no hidden actor (scene %p actors %u id %u)\n", when, static_cast<void *>(system->scene),
            FacilityScene_CountActors(system->scene), system->actors[0].desc.actorId);
        return;
    }
    std::printf("%s: hidden at %u,%u facing %u shown %u\n", when, GridObject_GetParam(record->object, 0),
        GridObject_GetParam(record->object, 1), GridObject_GetParam(record->object, GRID_PARAM_DIRECTION),
        GridSprite_IsVisible(record->sprite));
}

} // namespace

// Follows one script through three scenes and a child process. The parts depend on the exact
// number of button waits, so each A press has to release one WaitButton and no more.
TEST(FacilityRoomScreenshot, AWalkingMapRoomChangesRoomsAndComesBackFromTheKeyboard)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        RoomScene scene;
        if (!scene.Open(0, WalkingRoomScripts())) {
            return 90;
        }
        scene.RunUntilOpen(60);
        scene.TalkToPersonOne();
        const bool opened = scene.RunUntil(
            [] { return FacilityApp_GetRunning() != nullptr && FacilityApp_GetRunning()->scene != nullptr; }, 300);
        if (!opened) {
            return 91;
        }
        // The script is at its first WaitButton here, so the actors are added before anything can
        // replace the scene.
        AddPeople();
        for (int i = 0; i < 4; ++i) {
            scene.Frame();
        }
        int failures = scene.Compare("facility_scene0.png") != 0;
        PrintHidden("before");
        scene.Press(SIM_BUTTON_A);
        const bool named = scene.RunUntil([] { return NamingScreen_GetRunning() != nullptr; }, 300);
        // START then A leave the keyboard; no A may reach the room's next wait.
        const auto back = [] { return FacilityApp_GetRunning() != nullptr && FacilityApp_GetRunning()->scene != nullptr; };
        for (int i = 0; i < 30 && !back(); ++i) {
            for (int f = 0; f < 10 && !back(); ++f) {
                scene.Frame();
            }
            // The check is repeated before each key, because START or the frames it takes may
            // already have brought the room back. An A sent then would release the wait in scene 0
            // and the second comparison would see scene 5.
            if (NamingScreen_GetRunning() != nullptr && !back()) {
                scene.Press(SIM_BUTTON_START);
            }
            if (NamingScreen_GetRunning() != nullptr && !back()) {
                scene.Press(SIM_BUTTON_A);
            }
        }
        scene.RunUntil(back, 300);
        // Gives the script's fade time to finish; the keyboard loop ends as soon as a scene
        // exists, while the screen may still be dark.
        for (int i = 0; i < 30; ++i) {
            scene.Frame();
        }
        // The same golden as before the keyboard, on purpose: the rebuilt room, its people and its
        // camera have to give the same picture.
        failures += scene.Compare("facility_scene0.png") != 0;
        PrintHidden("after");
        s16 cameraX = 0;
        s16 cameraY = 0;
        FacilityScene_GetCamera(FacilityApp_GetRunning()->scene, &cameraX, &cameraY);
        std::printf("camera %d,%d\n", cameraX, cameraY);
        scene.Press(SIM_BUTTON_A);
        // The scene pointer is tested first because it can be null while one room is being
        // replaced by another.
        scene.RunUntil([] { return FacilityApp_GetRunning()->scene != nullptr
                                && FacilityScene_GetSceneId(FacilityApp_GetRunning()->scene) == 5; },
            60);
        for (int i = 0; i < 4; ++i) {
            scene.Frame();
        }
        failures += scene.Compare("facility_scene5.png") != 0;
        // Four actors were added in scene 0 and 0 are expected here: a room change drops them,
        // while the return from the keyboard brings them back.
        std::printf("scene 5 actors %u\n", FacilityScene_CountActors(FacilityApp_GetRunning()->scene));
        scene.Press(SIM_BUTTON_A);
        scene.RunUntil([] { return FacilityApp_GetRunning()->scene != nullptr
                                && FacilityScene_GetSceneId(FacilityApp_GetRunning()->scene) == 3; },
            60);
        for (int i = 0; i < 4; ++i) {
            scene.Frame();
        }
        failures += scene.Compare("facility_scene3.png") != 0;
        // Printed in scene 3, after the restart, so the 77 shows that the shared variables are not
        // cleared when another script takes over.
        std::printf("named %d shared %u\n", named ? 1 : 0, FacilityApp_GetRunning()->engine->sharedVars[1]);
        scene.Press(SIM_BUTTON_A);
        scene.RunUntil([] { return FacilityApp_GetRunning() == nullptr; }, 120);
        std::printf("ended %d failures %d\n", FacilityApp_GetRunning() == nullptr ? 1 : 0, failures);
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("before: hidden at 64,48 facing 2 shown 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("after: hidden at 64,48 facing 2 shown 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("camera 0,32\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("scene 5 actors 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("named 1 shared 77\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("ended 1 failures 0\n"), std::string::npos) << child.output;
}

namespace {

// Scene 5's script (member 6): the player and two people, two walks, a
// look-around, two animating objects, an emitter and a long shake; a
// button, the naming keyboard, a button, the end.
std::vector<u8> DecoratedRoomScript()
{
    // The commands name their data by marks, and the data stands after Exit, so the thread never
    // runs into it. Graphics and object kinds are loaded before the actors and objects that use
    // them.
    constexpr u8 kWalking = GRID_CHAR_KIND_WALKING;
    FacilityScriptBuilder b;
    b.Label().Op(FacilityOp::LoadActorGraphics).To("looks").Op(FacilityOp::AddActors).To("people");
    b.Op(FacilityOp::RunActorCommands).Value(5).To("down").Op(FacilityOp::RunActorCommands).Value(6).To("left");
    // The wait keeps actor 6's look-around from starting while its walk is still going on.
    b.Op(FacilityOp::WaitActorCommands).Op(FacilityOp::SetActorProgram).Value(6).Value(2).Value(0).Value(0);
    b.Op(FacilityOp::LoadExtraObjectKinds).To("kinds").Op(FacilityOp::AddExtraObjects).To("objects");
    b.Op(FacilityOp::StartExtraObjectAnimation).Value(3).Value(2);
    // 50001 is the number PrintDecorations later finds the picture by.
    b.Op(FacilityOp::ShowCreaturePicture).Value(0).Value(128).Value(100).U16(50001).U16(0).U16(0);
    // The particle system uses member 1 of the particle archive, the one the test fills; member 0
    // is left empty.
    b.Op(FacilityOp::NewParticleSystem).Value(0).Value(1).Value(0).Op(FacilityOp::StartParticleEmitter).Value(0).Value(0);
    b.Op(FacilityOp::StartShake).Value(4).Value(0).Value(200).Value(3);
    b.Op(FacilityOp::WaitButton).Op(FacilityOp::OpenNamingScreen);
    b.Op(FacilityOp::StartScreenWipe).U16(6).U16(1).U16(1).U16(0).Op(FacilityOp::WaitScreenWipe);
    b.Op(FacilityOp::WaitButton).Op(FacilityOp::Exit);
    b.Mark("looks").U16(FACILITY_MARK_PLAYER).U8(kWalking).U16(3).U8(kWalking).U16(5).U8(kWalking);
    b.U16(FACILITY_MARK_LIST_END);
    b.Mark("people");
    // A row starts with the actor's number and then its graphics, so 5 has two meanings here:
    // actor 5 is drawn with graphics 3, and graphics 5 belongs to actor 6.
    b.Value(1).Value(FACILITY_MARK_PLAYER).U8(GRID_DIR_UP).U16(136).U16(176).U8(1).U8(0);
    b.Value(5).Value(3).U8(GRID_DIR_DOWN).U16(72).U16(80).U8(1).U8(0);
    b.Value(6).Value(5).U8(GRID_DIR_LEFT).U16(200).U16(112).U8(1).U8(0);
    b.U16(FACILITY_MARK_LIST_END);
    b.Mark("down").List({ 5, 2 }).U16(0);
    b.Mark("left").List({ 6, 2 }).U16(0);
    b.Mark("kinds").List({ 2, 3 });
    b.Mark("objects");
    // The last byte of a row is the number the object is found by, 0 here and 3 in the next row.
    // StartExtraObjectAnimation and PrintDecorations both use that 3.
    b.Value(2).Value(72).Value(150).Value(1).U8(1).U8(0);
    b.Value(3).Value(200).Value(180).Value(1).U8(0).U8(3);
    b.U16(FACILITY_MARK_LIST_END);
    return b.Build();
}

void PrintDecorations(const char *when)
{
    FacilitySystem *system = FacilityApp_GetRunning();
    FacilityScene *scene = system->scene;
    SpriteHandle *object = FacilityScene_GetExtraObject(scene, 3);
    // The two digits after "objects" are separate flags for objects 0 and 3, so 11 means that both
    // exist. Sequence and frame read 99 when object 3 does not exist.
    std::printf("%s: actors %u objects %d%d sequence %u frame %u picture %d particles %d shaking %d\n", when,
        FacilityScene_CountActors(scene), FacilityScene_GetExtraObject(scene, 0) != nullptr ? 1 : 0,
        object != nullptr ? 1 : 0, object != nullptr ? SpriteHandle_GetAnimation(object) : 99u,
        object != nullptr ? SpriteHandle_GetAnimFrame(object) : 99u,
        FacilityScene_GetCreaturePicture(scene, 50001) != nullptr ? 1 : 0,
        FacilityParticles_Exist(FacilityScene_GetParticles(scene)) ? 1 : 0, FacilityScene_IsShaking(scene) ? 1 : 0);
}

} // namespace

TEST(FacilityRoomScreenshot, ARoomScriptDecoratesItsSceneAndGetsItBackAfterAChild)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        RoomScene scene;
        if (!scene.Open(5, { { 6, DecoratedRoomScript() } })) {
            return 90;
        }
        // Written after the window opens but before the talk to person 1, as the room's script
        // loads these archives once it runs.
        test::WriteFacilityObjectArchive();
        // Party creature 0 is the builder's species, whose picture the room shows.
        test::WriteFacilityPictureArchives();
        Party *party = SaveData_GetParty(scene.save);
        // Empties the party first, so that the creature added next is number 0, the one
        // ShowCreaturePicture asks for.
        Party_Init(party);
        const CreatureRecord creature = test::MakeCreature({ .species = test::kFacilityPictureSpecies });
        Party_AddCreature(party, &creature);
        std::vector<std::vector<u8>> particles(2);
        particles[1] = test::FacilityParticleMember(1, 2000, 40);
        test::WriteFacilityParticleArchive(particles);
        scene.RunUntilOpen(60);
        scene.TalkToPersonOne();
        const auto inRoom = [] { return FacilityApp_GetRunning() != nullptr && FacilityApp_GetRunning()->scene != nullptr; };
        if (!scene.RunUntil(inRoom, 300)) {
            return 91;
        }
        // The walks take 16 frames; the objects and the shake follow.
        for (int i = 0; i < 40; ++i) {
            scene.Frame();
        }
        PrintDecorations("before");
        int failures = scene.Compare("facility_decorated.png") != 0;
        scene.Press(SIM_BUTTON_A);
        scene.RunUntil([] { return NamingScreen_GetRunning() != nullptr; }, 300);
        for (int i = 0; i < 30 && !inRoom(); ++i) {
            for (int f = 0; f < 10 && !inRoom(); ++f) {
                scene.Frame();
            }
            if (NamingScreen_GetRunning() != nullptr && !inRoom()) {
                scene.Press(SIM_BUTTON_START);
            }
            if (NamingScreen_GetRunning() != nullptr && !inRoom()) {
                scene.Press(SIM_BUTTON_A);
            }
        }
        scene.RunUntil(inRoom, 300);
        PrintDecorations("back");
        // The room fades back in (6 frames).
        for (int i = 0; i < 12; ++i) {
            scene.Frame();
        }
        // A golden of its own, because the picture, the particles and the shake do not come back
        // with the room.
        failures += scene.Compare("facility_decorated_back.png") != 0;
        scene.Press(SIM_BUTTON_A);
        scene.RunUntil([] { return FacilityApp_GetRunning() == nullptr; }, 120);
        std::printf("ended %d failures %d\n", FacilityApp_GetRunning() == nullptr ? 1 : 0, failures);
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The search stops after the sequence: the animation frame printed next depends on timing, so
    // it is left unchecked. The rest of the line is matched on its own below.
    EXPECT_NE(child.output.find("before: actors 3 objects 11 sequence 2"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("picture 1 particles 1 shaking 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("back: actors 3 objects 11 sequence 2"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("picture 0 particles 0 shaking 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("ended 1 failures 0\n"), std::string::npos) << child.output;
}

namespace {

// Scene 5's script (member 6) moves the room to scene 10, waits for a
// button, moves it to scene 14, waits and leaves.
std::map<u32, std::vector<u8>> BackdropRoomScripts()
{
    FacilityScriptBuilder b;
    // Leaves scene 5 at once. The same script goes on through scenes 10 and 14, so one archive
    // member is enough.
    b.Label().Op(FacilityOp::ChangeRoom).Value(10).Op(FacilityOp::WaitButton);
    b.Op(FacilityOp::ChangeRoom).Value(14).Op(FacilityOp::WaitButton).Op(FacilityOp::Exit);
    return { { 6, b.Build() } };
}

// Can be asked at any time: it is false while no application runs and while a room change leaves
// no scene.
bool InScene(u32 id)
{
    const FacilitySystem *system = FacilityApp_GetRunning();
    return system != nullptr && system->scene != nullptr && FacilityScene_GetSceneId(system->scene) == id;
}

// The first tile of scene 14's blinking patch as the layer will show it.
u16 PatchTile()
{
    BgConfig *config = FacilityScene_GetBgConfig(FacilityApp_GetRunning()->scene);
    const auto *tilemap = static_cast<const u16 *>(Bg_GetTilemapBuffer(config, 3));
    // Row 2, column 14 of a map 32 entries wide, which is entry 78. The entry is returned
    // unmasked; 0 for no buffer equals neither of the two values the test waits for.
    return tilemap != nullptr ? tilemap[2 * 32 + 14] : 0;
}

} // namespace

TEST(FacilityRoomScreenshot, ScenesTenAndFourteenAnimateTheirBackgrounds)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        RoomScene scene;
        if (!scene.Open(5, BackdropRoomScripts())) {
            return 90;
        }
        scene.RunUntilOpen(60);
        scene.TalkToPersonOne();
        if (!scene.RunUntil([] { return InScene(10); }, 300)) {
            return 91;
        }
        // The tile frames flip every 13th frame, first to the frame the
        // room opened with, then to the other one.
        for (int i = 0; i < 6; ++i) {
            scene.Frame();
        }
        int failures = scene.Compare("facility_scene10_first.png") != 0;
        // Counted from the room's opening, 6 frames lie before the first flip at 13. The 26 frames
        // here lead to about 32, past the second flip at 26 and short of the third at 39, so the
        // other tile frame shows.
        for (int i = 0; i < 26; ++i) {
            scene.Frame();
        }
        failures += scene.Compare("facility_scene10_second.png") != 0;
        scene.Press(SIM_BUTTON_A);
        if (!scene.RunUntil([] { return InScene(14); }, 120)) {
            const FacilitySystem *system = FacilityApp_GetRunning();
            std::printf("not in 14: running %d scene %d\n", system != nullptr ? 1 : 0,
                system != nullptr && system->scene != nullptr ? static_cast<int>(FacilityScene_GetSceneId(system->scene)) : -1);
            std::fflush(stdout);
            return 92;
        }
        // Waits for the tile itself, not for a fixed number of frames. The extra frame after each
        // wait lets the changed tilemap reach the screen before the comparison.
        const bool on = scene.RunUntil([] { return PatchTile() == 110; }, 12);
        scene.Frame();
        failures += scene.Compare("facility_scene14_on.png") != 0;
        const bool off = scene.RunUntil([] { return PatchTile() == 108; }, 12);
        scene.Frame();
        failures += scene.Compare("facility_scene14_off.png") != 0;
        scene.Press(SIM_BUTTON_A);
        scene.RunUntil([] { return FacilityApp_GetRunning() == nullptr; }, 120);
        std::printf("blink %d%d ended %d failures %d\n", on ? 1 : 0, off ? 1 : 0,
            FacilityApp_GetRunning() == nullptr ? 1 : 0, failures);
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // "blink 11" is two flags: tile 110 was seen, and then tile 108.
    EXPECT_NE(child.output.find("blink 11 ended 1 failures 0\n"), std::string::npos) << child.output;
}
