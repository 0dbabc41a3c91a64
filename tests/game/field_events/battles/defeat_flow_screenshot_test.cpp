// A lost trainer battle in the real window: the person's script at home
// runs 229 (trainer 2), the transition plays, the map closes and the battle
// answers 2; the map stays closed, the script runs 235 and the player is
// carried to heal spot 1's arrival while the music fades; the defeat
// message with the player's name shows on black (golden: heal spot 1's
// arrival map is 414, so the message is entry 4; heal spot 2's golden shows
// entry 3). A held A does nothing; a new A reopens the map and the heal
// spot's arrival script (2020 for spot 1, 2021 for spot 2) runs.
#include "game/battle/battle_app.h"
#include "game/data/trainers/trainer_data.h"
#include "game/field/map/heal_spot.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/battles/defeat_flow.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/display.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string.h"
#include "port/port_game.h"
#include "support/defeat_message_data.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/trainer_builder.h"
#include "support/scripted_battle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kResultVar = 0x4060;
constexpr u16 kArrived = 0x4061;
constexpr u32 kArrivalIndex = DEFEAT_SCRIPT_FIRST_HEAL_SPOT - 2000;

std::vector<u8> LosingScene()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::StartTrainerBattle).Value(2).Value(0);
    b.Op(ScriptOp::StartDefeatFlow).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

std::vector<u8> ArrivalScript()
{
    ScriptBuilder b;
    for (u32 i = 0; i <= kArrivalIndex + 1; ++i) {
        b.Script();
    }
    b.Op(ScriptOp::SetVar).Var(kArrived).U16(1).Op(ScriptOp::End);
    return b.Build();
}

std::vector<u16> sStarts;
void RecordStart(u16 scriptId, MapObject *)
{
    sStarts.push_back(scriptId);
}

struct DefeatScene : test::SceneWindow {
    bool Open()
    {
        test::WriteSceneData(LosingScene(), test::SceneTexts(), {}, test::DefeatMessageBanks());
        test::WriteDefeatMessageData();
        test::WriteGameArchive(TRAINER_ARCHIVE_DATA, std::vector<test::Bytes>(4, test::TrainerRecord({})));
        test::WriteGameArchive(TRAINER_ARCHIVE_PARTY, std::vector<test::Bytes>(4, test::Bytes {}));
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, LosingScene());
        test::PlaceMember(tree.scripts, 211, ArrivalScript());
        if (!OpenWindowOn(tree)) {
            return false;
        }
        // The field's tree replaced the letter fonts: write and load them again.
        test::WriteLetterFontArchive();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
        // The main loop's sound step, which counts the music's fades.
        afterFrame = [after = afterFrame] {
            after();
            Sound_Update();
        };
        return true;
    }
    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }
    MapObject *Player() const { return PlayerAvatar_GetMapObject(Avatar()); }
};

// The losing scene with the saved heal spot, compared with the golden; the
// child's report lines.
test::ChildResult RunLosingScene(u16 healSpot, const char *golden, u16 arrivalScript)
{
    return test::ForkRun([=] {
        test::FieldOverlayScope overlays;
        DefeatScene scene;
        if (!scene.Open()) {
            return 90;
        }
        scene.RunUntilOpen(60);
        String *name = String_New(8, HEAP_ID_APPLICATION);
        String_CopyChars(name, test::GameText("ANNA").data());
        TrainerInfo_SetNameFromString(SaveData_GetTrainerInfo(scene.save), name);
        String_Free(name);
        FieldSaveState_SetHealSpot(SaveData_GetFieldSaveState(scene.save), healSpot);
        Port_OpenDoors();
        BattleApp_CountStarts(true);
        test::WriteScriptedBattle({ .outcome = 2 });
        ScriptManager_SetStartHook(RecordStart);
        MapObject *player = scene.Player();
        MapObject_SetTilePositionAndDirection(player, 2, player->y, 4, 0);
        for (int i = 0; i < 3; ++i) {
            scene.Frame();
        }
        scene.Press(SIM_BUTTON_A);
        bool closed = false;
        int frames = 0;
        for (; frames < 200 && BattleApp_CountStarts(false) == 0; ++frames) {
            scene.Frame();
        }
        closed = !FieldSystem_IsMapProcessRunning(scene.field);
        std::printf("battle %u after %d frames, map closed %d\n", BattleApp_CountStarts(false), frames, closed ? 1 : 0);
        // The flow carries the player, fades the music and shows the message;
        // A is held throughout.
        for (int i = 0; i < 90; ++i) {
            scene.Frame({ SIM_BUTTON_A });
        }
        Location inside;
        HealSpot_GetInsideLocation(healSpot, &inside);
        std::printf("at heal spot %d, map closed %d\n", scene.field->location->mapId == inside.mapId ? 1 : 0,
            FieldSystem_IsMapProcessRunning(scene.field) ? 0 : 1);
        std::printf("music faded %d, layers %x\n", Sound_GetFadeCounter() == 0 ? 1 : 0, Display_GetMainLayers());
        std::printf("held A: map closed %d\n", FieldSystem_IsMapProcessRunning(scene.field) ? 0 : 1);
        int failures = scene.Compare(golden) != 0;
        scene.Press(SIM_BUTTON_A);
        for (int i = 0; i < 120 && FieldSystem_HasTask(scene.field); ++i) {
            scene.Frame();
        }
        VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
        std::printf("reopened %d, arrival script %d, arrived %d\n", FieldSystem_IsMapActive(scene.field) ? 1 : 0,
            !sStarts.empty() && sStarts.back() == arrivalScript ? 1 : 0, *VarsFlags_GetVarAddress(vars, kArrived));
        std::printf("failures %d\n", failures);
        std::fflush(stdout);
        ScriptManager_SetStartHook(nullptr);
        scene.CloseWindowScene();
        return failures;
    }, 180);
}

void ExpectTheFlow(const test::ChildResult &child)
{
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("map closed 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("at heal spot 1, map closed 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("music faded 1, layers 8\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("held A: map closed 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("reopened 1, arrival script 1, arrived 1\n"), std::string::npos) << child.output;
}

TEST(DefeatFlowScreenshot, ALostTrainerBattleEndsOnTheDefeatMessageAndAtTheHealSpot)
{
    test::TempDir dir;
    ExpectTheFlow(RunLosingScene(1, "defeat_message.png", DEFEAT_SCRIPT_FIRST_HEAL_SPOT));
}

// Heal spot 2 arrives off map 414: the message is entry 3, the script 2021.
TEST(DefeatFlowScreenshot, ElsewhereTheMessageIsEntryThreeAndTheOtherArrivalScriptRuns)
{
    test::TempDir dir;
    ExpectTheFlow(RunLosingScene(2, "defeat_message_elsewhere.png", DEFEAT_SCRIPT_OTHER_HEAL_SPOT));
}

} // namespace
