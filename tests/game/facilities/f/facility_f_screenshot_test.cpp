// The tower's challenge from the overworld: person 1's script makes a
// mode-0 challenge, draws its trainers and runs 708 with room 5. The
// room draws each battle's opponent (132/40), gives its actor by class
// (132/41), which stands in the room while 133 prints its intro from bank
// 614 (golden), fights it (135, 136; won by the battle script) and moves
// on (132/34); after the seventh win the round is complete (132/35), is
// recorded (132/38), paid (132/46) and saved (132/39), and 134 frees the
// challenge. Back on the map the field holds no record and the tower's
// records show a streak of 7.
#include "game/battle/battle_app.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/facilities/tower_challenge_save.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/f/facility_f.h"
#include "game/facilities/scene/facility_scene.h"
#include "game/field/records/facility_record_ids.h"
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/records/game_options.h"
#include "support/facility_b_data.h"
#include "support/facility_room_archive.h"
#include "support/facility_script_builder.h"
#include "support/fork_run.h"
#include "support/naming_screen_data.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/scripted_battle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;
using test::ScriptBuilder;
using test::ScriptOp;

constexpr u8 kRoom = 5;
// The person's script sets this variable to 1 as its last act before releasing the player, so the
// test's long loop can poll it to learn that the map is open again.
constexpr u16 kDone = 0x4021;
// Class 6 stands as actor graphics 5, which the room archive has.
constexpr int kTrainerClass = 6;

// The map is closed before the room runs and opened again after it. The variable is set only then,
// so a reader that sees 1 knows the whole trip is over.
std::vector<u8> PersonScripts()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer);
    b.Op(ScriptOp::InitBattleTower).U16(0).U16(TOWER_MODE_SINGLE);
    b.Op(ScriptOp::BattleTowerCommand).U16(52).U16(0).U16(0x8000);
    b.Op(ScriptOp::CloseMap).Op(ScriptOp::RunFacilityApp).U8(kRoom).Op(ScriptOp::OpenMap);
    b.Op(ScriptOp::SetVar).Var(kDone).Value(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// Builds one command 132 with its three operands: the operation, a value and the variable for the
// result. Callers pass variable 0 where the script uses no result.
FacilityScriptBuilder &Access(FacilityScriptBuilder &b, u16 op, u16 v, u16 var)
{
    return b.Number(132).U16(op).U16(v).Var(var);
}

// Seven battles unrolled; the first intro waits for a button so the
// picture can be taken.
std::vector<u8> RoomScript()
{
    FacilityScriptBuilder b;
    b.Label();
    // Nothing here branches on an outcome, so the fixed sequence fits only a round in which each
    // battle is won.
    for (u32 battle = 0; battle < TOWER_SET_BATTLES; ++battle) {
        Access(b, 40, 0, 0);
        // Variables from 0x8008 up are the engine's sharedVars, indexed by the distance from
        // 0x8008: this one is sharedVars[0], and 0x800B below is sharedVars[3].
        Access(b, 41, 0, 0x8008);
        if (battle == 0) {
            // Holds the script after the actor's graphics are known and before the intro, which
            // gives the test time to fill the party slots and place the actor.
            b.Op(FacilityOp::WaitButton);
        }
        b.Number(133).U8(0);
        if (battle == 0) {
            b.Op(FacilityOp::WaitButton);
        }
        b.Op(FacilityOp::CloseMessage);
        // Each battle overwrites 0x8009, so the value left at the end is the seventh outcome.
        b.Number(135).Number(136).Var(0x8009);
        Access(b, 34, 0, 0x800A);
    }
    // The completion check, record, payment and save all work on the challenge, so they have to
    // come before 134 frees it.
    Access(b, 35, 0, 0x800B);
    Access(b, 38, 0, 0);
    Access(b, 46, 0, 0x800C);
    Access(b, 39, 0, 0);
    b.Number(134).Op(FacilityOp::Exit);
    return b.Build();
}

struct TowerRoomScene : test::SceneWindow {
    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = test::NamingScreenMessageBanks();
        banks[FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_BANK)]
            = test::BuildMessageBank({ test::GameText("THE TOWER") }, 0x4444);
        // Every trainer gets the same intro, and below the same name, so the picture does not
        // depend on which opponent is drawn.
        std::vector<test::Codes> intros(933, test::GameText("SEVEN IN A ROW?"));
        banks[FACILITY_TRAINER_BANK] = test::BuildMessageBank(intros, 0x4545);
        banks[21] = test::BuildMessageBank(std::vector<test::Codes>(311, test::GameText("RIVAL")), 0x4646);
        test::WriteSceneData(PersonScripts(), { "HELLO" }, {}, banks);
        test::WriteNamingScreenGraphics();
        test::WriteFacilityScripts({ { FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_SCRIPT), RoomScript() } });
        test::WriteFacilityRoomArchives();
        test::WriteFacilityBData({}, kTrainerClass);
        test::WriteScriptedBattle({ .outcome = 1 });
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, PersonScripts());
        return OpenWindowOn(tree);
    }

    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

    // Checks before each frame and once more after the last, so a condition met by the final frame
    // still counts. A limit of 0 only checks. The buttons go to every frame.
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

// Looks at thread 0 alone, and gives null while no room is running or its engine or scene is
// absent, so it can be polled from before the room opens.
FacilityScriptThread *WaitingThread()
{
    FacilitySystem *system = FacilityApp_GetRunning();
    if (system == nullptr || system->engine == nullptr || system->scene == nullptr) {
        return nullptr;
    }
    FacilityScriptThread *t = system->engine->threads[0];
    return t != nullptr && t->state == FACILITY_THREAD_WAITING ? t : nullptr;
}

} // namespace

TEST(FacilityFScreenshot, ATowerRoundOfSevenRunsInRoomFiveAndIsRecorded)
{
    // The scene runs in a child process and reports through its exit code and printed lines. Codes
    // 90, 91 and 93 mark a setup step that failed; otherwise the code is 1 if the picture differs
    // and 0 if it matches.
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        TowerRoomScene scene;
        if (!scene.Open()) {
            return 90;
        }
        Options_SetTextSpeed(SaveData_GetOptions(scene.save), 1);
        scene.RunUntilOpen(60);
        scene.TalkToPersonOne();
        if (!scene.RunUntil([] { return WaitingThread() != nullptr; }, 600)) {
            return 91;
        }
        // The tower's party choice is a screen of its own: the first three.
        FacilitySystem *system = FacilityApp_GetRunning();
        auto *tower = static_cast<BattleTower *>(FacilitySystem_GetFacilityState(system));
        // The state is an untyped pointer, so the magic is checked before anything is written
        // through it.
        if (tower == nullptr || tower->magic != BATTLE_TOWER_MAGIC) {
            return 93;
        }
        // Written while the script is held at its first wait, ahead of the first battle.
        for (u8 i = 0; i < 3; ++i) {
            tower->slots[i] = i;
        }
        const u16 graphics = system->engine->sharedVars[0];
        const FacilityActorGraphics look { graphics, GRID_CHAR_KIND_STANDING };
        // The graphics are loaded before the actor that names them is added.
        FacilityScene_LoadActorGraphics(system->scene, &look);
        const FacilityActorDesc trainer { graphics, 0, 1, 128, 64, 0, 1, 0 };
        FacilityScene_AddActor(system->scene, &trainer, -1);
        std::printf("actor graphics %u\n", graphics);
        scene.Press(SIM_BUTTON_A);
        scene.RunUntil([] { return WaitingThread() != nullptr && FacilityMenu_CountOpen() == 0; }, 10);
        for (int i = 0; i < 40; ++i) {
            scene.Frame();
        }
        // A differing picture is only counted, so the battles and records below are still run and
        // printed.
        int failures = scene.Compare("facility_f_intro.png") != 0;
        scene.Press(SIM_BUTTON_A);
        int battles = 0;
        bool inBattle = false;
        u16 shared[8] {};
        VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
        for (int i = 0; i < 20000 && *VarsFlags_GetVarAddress(vars, kDone) == 0; ++i) {
            // Fetched anew each frame because the room ends inside this loop. The copy in shared
            // keeps the last values seen after the engine is gone.
            FacilitySystem *s = FacilityApp_GetRunning();
            if (s != nullptr && s->engine != nullptr) {
                std::memcpy(shared, s->engine->sharedVars, sizeof shared);
            }
            const bool battling
                = s != nullptr && s->child != nullptr && s->child->steps.main == BattleApp_ProcessTemplate.main;
            // Counts only the frame where a battle first appears: one that stays up for 50 frames
            // adds 1, not 50.
            battles += battling && !inBattle ? 1 : 0;
            inBattle = battling;
            // A goes down on frames 0, 10, 20 and so on, with frames without it between, so each
            // is a new press.
            scene.Frame(i % 10 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
        }
        const u32 current = FacilityRecordId_CurrentStreakByKind(TOWER_MODE_SINGLE);
        const u32 best = FacilityRecordId_BestStreakByKind(TOWER_MODE_SINGLE);
        FacilityData *data = SaveData_GetFacilityData(scene.save);
        std::printf("battles %d done %u won %u index %u complete %u\n", battles,
            *VarsFlags_GetVarAddress(vars, kDone), shared[1], shared[2], shared[3]);
        std::printf("streak %u best %u saved %d record held %d\n",
            FacilityData_GetRecord(data, current, FACILITY_OWN_SLOT), FacilityData_GetRecord(data, best, FACILITY_OWN_SLOT),
            TowerChallengeSave_IsSaved(SaveData_GetTowerChallengeSave(scene.save)) ? 1 : 0,
            scene.field->facilityCommandData != nullptr ? 1 : 0);
        std::printf("failures %d\n", failures);
        // Pushes the lines out before teardown, so they are not lost in the buffer if closing the
        // scene fails.
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The newline in the pattern keeps a longer number such as 50 from matching.
    EXPECT_NE(child.output.find("actor graphics 5\n"), std::string::npos) << child.output;
    // The last three numbers are sharedVars 1 to 3, from 0x8009, 0x800A and 0x800B: the last
    // outcome, the index after seven moves, and the completion check.
    EXPECT_NE(child.output.find("battles 7 done 1 won 1 index 8 complete 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("streak 7 best 7 saved 1 record held 0\n"), std::string::npos) << child.output;
}
