// Facility B from the overworld: person 1's script runs 708 with room 3.
// The room makes a challenge (mode 0, level 50), rents six and opens the
// rental page (golden of the browsing page: panel, belt, six balls, rental
// 0's picture and name); the keys rent the first three and reach the
// confirmation row (golden). The room loads the first trainer and gives
// its actor, which stands in the room while 107 prints the trainer's intro
// (golden). The battle runs as the complex's child and is won (its script
// sets the outcome; A keeps the flow going); back in the room the streak
// and index count, the next opponent is drawn and 98 opens the swap page:
// own side (golden), own creature 1 given, opponent side (golden), its
// first taken; 102 applies the swap (game record 64, the swaps made,
// rises by one), the round is saved after the battle and the game is
// saved. On the map, save.bin holds streak 1, swap count 1, the record and
// the suspended round.
#include "game/battle/battle_app.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/records/game_records.h"
#include "game/facilities/b/facility_b.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/records/facility_trainer.h"
#include "game/facilities/scene/facility_scene.h"
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/numbers/random.h"
#include "game/system/records/game_options.h"
#include "support/facility_b_data.h"
#include "support/facility_b_screen_keys.h"
#include "support/facility_room_archive.h"
#include "support/facility_script_builder.h"
#include "support/fork_run.h"
#include "support/naming_screen_data.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/scripted_battle.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;
using test::ScriptBuilder;
using test::ScriptOp;

constexpr u8 kRoom = 3;
constexpr u16 kDone = 0x4021;
// Class 6 stands as actor graphics 5, which the room archive has.
constexpr int kTrainerClass = 6;

std::vector<u8> PersonScripts()
{
    return test::FacilityPersonScripts(kRoom, kDone);
}

FacilityScriptBuilder &Access(FacilityScriptBuilder &b, u8 op, u8 a, u16 var)
{
    return b.Number(99).U8(op).U8(a).U8(0).Var(var);
}

// The screen leaves black; the room fades back in.
FacilityScriptBuilder &FadeIn(FacilityScriptBuilder &b)
{
    return b.Op(FacilityOp::StartScreenWipe).U16(6).U16(1).U16(1).U16(0).Op(FacilityOp::WaitScreenWipe);
}

std::vector<u8> RoomScript()
{
    FacilityScriptBuilder b;
    b.Label().Number(92).Value(0).Value(0).Value(0).Number(93).Value(0).Number(95);
    FadeIn(b).Number(100);
    Access(b, 33, 0, 0x8000);
    Access(b, 20, 0, 0x8008);
    b.Op(FacilityOp::WaitButton).Number(107).U8(0).Op(FacilityOp::WaitButton).Op(FacilityOp::CloseMessage);
    b.Number(97).Number(96).Number(104).Var(0x8009);
    Access(b, 5, 0, 0x8000);
    Access(b, 14, 0, 0x800A);
    b.Number(101).Number(98);
    FadeIn(b).Number(102).Number(103);
    Access(b, 21, 0, 0x8000);
    b.Op(FacilityOp::SaveGameStepwise).Var(0x800C).Number(94).Op(FacilityOp::Exit);
    return b.Build();
}

struct HallScene : test::SceneWindow {
    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = test::NamingScreenMessageBanks();
        banks[FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_BANK)]
            = test::BuildMessageBank({ test::GameText("THE HALL") }, 0x4444);
        std::vector<test::Codes> intros(933, test::GameText("LET US BATTLE!"));
        banks[FACILITY_TRAINER_BANK] = test::BuildMessageBank(intros, 0x4545);
        banks[21] = test::BuildMessageBank(std::vector<test::Codes>(311, test::GameText("RIVAL")), 0x4646);
        test::WriteSceneData(PersonScripts(), { "HELLO" }, {}, banks);
        test::WriteNamingScreenGraphics();
        test::WriteFacilityScripts({ { FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_SCRIPT), RoomScript() } });
        test::WriteFacilityRoomArchives();
        test::WriteFacilityBData({}, kTrainerClass);
        test::WriteFacilityBScreenGraphics();
        test::WriteScriptedBattle({ .outcome = 1 });
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, PersonScripts());
        return OpenWindowOn(tree);
    }

    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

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

FacilityBScreen *RunningScreen()
{
    FacilitySystem *system = FacilityApp_GetRunning();
    return test::FacilityBScreenOf(system != nullptr ? system->child : nullptr);
}

FacilityScriptThread *WaitingThread()
{
    FacilitySystem *system = FacilityApp_GetRunning();
    if (system == nullptr || system->engine == nullptr || system->scene == nullptr) {
        return nullptr;
    }
    FacilityScriptThread *t = system->engine->threads[0];
    return t != nullptr && t->state == FACILITY_THREAD_WAITING ? t : nullptr;
}

// The screen's keys while facility B's screen runs, else the given ones.
// The swap page gives own creature 1 for the opponent's first.
std::vector<SimButton> KeysFor(int frame, std::vector<SimButton> otherwise)
{
    FacilitySystem *system = FacilityApp_GetRunning();
    if (FacilityBScreen *screen = test::FacilityBScreenOf(system != nullptr ? system->child : nullptr)) {
        const test::FacilityBScreenPlan plan { .rentals = { 0, 1, 2 }, .own = 1, .taken = 0 };
        const SimButton key = test::FacilityBScreenKey(screen, plan, static_cast<u32>(frame));
        return key != SIM_BUTTON_COUNT ? std::vector<SimButton> { key } : std::vector<SimButton> {};
    }
    return otherwise;
}

} // namespace

TEST(FacilityBScreenshot, TheReceptionOpensARoundWhoseFirstBattleIsWonAndSaved)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        // The round's draws as in a process of its own, whatever ran before.
        Random_SetSeed(0);
        test::FieldOverlayScope overlays;
        HallScene scene;
        if (!scene.Open()) {
            return 90;
        }
        Options_SetTextSpeed(SaveData_GetOptions(scene.save), 1);
        scene.RunUntilOpen(60);
        const u32 swapsBefore = GameRecords_Get(SaveData_GetGameRecords(scene.save), 64);
        scene.TalkToPersonOne();
        // The browsing page once the balls are in and the panel is open.
        const auto browsing = [] {
            const FacilityBScreen *s = RunningScreen();
            return s != nullptr && s->state == FACILITY_B_STATE_RENTAL && s->step == 1 && s->picks == 0;
        };
        int failures = 0;
        if (!scene.RunUntil(browsing, 900)) {
            return 93;
        }
        // The picture back from white.
        for (int i = 0; i < 40; ++i) {
            scene.Frame();
        }
        const FacilityBScreen *screen = RunningScreen();
        std::printf("browsing balls %u picture %d at %d %d drawn %d name %u gender %u\n", screen->ballCount,
            screen->pictures[0].shown, screen->pictures[0].x, screen->pictures[0].y,
            FacilityBDisplay_IsPictureDrawn(screen, 0) ? 1 : 0, screen->windows[2].entry, screen->windows[2].gender);
        failures += scene.Compare("facility_b_rental.png") != 0;
        // The confirmation row with its yes/no menu.
        const auto confirming = [] {
            const FacilityBScreen *s = RunningScreen();
            return s != nullptr && s->state == FACILITY_B_STATE_CONFIRM && s->menuOpen;
        };
        for (int i = 0; i < 900 && !confirming(); ++i) {
            scene.Frame(KeysFor(i, {}));
        }
        if (!confirming()) {
            return 94;
        }
        for (int i = 0; i < 40; ++i) {
            scene.Frame();
        }
        screen = RunningScreen();
        std::printf("confirm pictures %d %d %d drawn %d %d %d\n", screen->pictures[0].x, screen->pictures[1].x,
            screen->pictures[2].x, FacilityBDisplay_IsPictureDrawn(screen, 0) ? 1 : 0,
            FacilityBDisplay_IsPictureDrawn(screen, 1) ? 1 : 0, FacilityBDisplay_IsPictureDrawn(screen, 2) ? 1 : 0);
        failures += scene.Compare("facility_b_confirm.png") != 0;
        // Past the screen and the fade back in: the trainer's actor is given.
        const auto actorKnown = [] {
            return WaitingThread() != nullptr && FacilityApp_GetRunning()->engine->sharedVars[0] != 0;
        };
        for (int i = 0; i < 1200 && !actorKnown(); ++i) {
            scene.Frame(KeysFor(i, {}));
        }
        if (!actorKnown()) {
            return 91;
        }
        FacilitySystem *system = FacilityApp_GetRunning();
        const u16 graphics = system->engine->sharedVars[0];
        const FacilityActorGraphics look { graphics, GRID_CHAR_KIND_STANDING };
        FacilityScene_LoadActorGraphics(system->scene, &look);
        const FacilityActorDesc trainer { graphics, 0, 1, 128, 64, 0, 1, 0 };
        FacilityScene_AddActor(system->scene, &trainer, -1);
        std::printf("actor graphics %u\n", graphics);
        scene.Press(SIM_BUTTON_A);
        // 107's text, printed at once at speed 1 within a few frames.
        scene.RunUntil([] { return WaitingThread() != nullptr && FacilityMenu_CountOpen() == 0; }, 10);
        for (int i = 0; i < 40; ++i) {
            scene.Frame();
        }
        failures += scene.Compare("facility_b_intro.png") != 0;
        scene.Press(SIM_BUTTON_A);
        bool battled = false;
        VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
        // Each side of the swap page once its balls are in.
        bool ownShot = false;
        bool opponentShot = false;
        for (int i = 0; i < 3000 && *VarsFlags_GetVarAddress(vars, kDone) == 0; ++i) {
            const FacilityBScreen *page = RunningScreen();
            if (page != nullptr && page->kind == FACILITY_B_SCREEN_SWAP && page->step == 1
                && ((page->state == FACILITY_B_STATE_OWN_SIDE && !ownShot)
                    || (page->state == FACILITY_B_STATE_OPPONENT_SIDE && !opponentShot))) {
                const bool own = page->state == FACILITY_B_STATE_OWN_SIDE;
                for (int k = 0; k < 40; ++k) {
                    scene.Frame();
                }
                std::printf("%s side balls %u picture %d %d\n", own ? "own" : "opponent", page->ballCount,
                    page->pictures[0].x, FacilityBDisplay_IsPictureDrawn(page, 0) ? 1 : 0);
                failures += scene.Compare(own ? "facility_b_swap_own.png" : "facility_b_swap_opponent.png") != 0;
                (own ? ownShot : opponentShot) = true;
            }
            FacilitySystem *s = FacilityApp_GetRunning();
            if (s != nullptr && s->child != nullptr && s->child->steps.main == BattleApp_ProcessTemplate.main) {
                battled = true;
            }
            scene.Frame(KeysFor(i, i % 10 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {}));
        }
        FacilityData *data = SaveData_GetFacilityData(scene.save);
        std::printf("battled %d done %u records %u %u\n", battled ? 1 : 0, *VarsFlags_GetVarAddress(vars, kDone),
            FacilityData_GetRecord(data, 11, FACILITY_OWN_SLOT), FacilityData_GetRecord(data, 13, FACILITY_OWN_SLOT));
        std::printf("swap record %u more\n", GameRecords_Get(SaveData_GetGameRecords(scene.save), 64) - swapsBefore);
        std::vector<u8> record(88);
        std::memcpy(record.data(), SaveData_GetFacilityBSaved(scene.save), record.size());
        std::printf("failures %d\n", failures);
        std::fflush(stdout);
        scene.CloseWindowScene();
        SaveData *reloaded = test::StartSaveContainer();
        if (reloaded == nullptr) {
            return 92;
        }
        const FacilityBSavedChallenge *saved = SaveData_GetFacilityBSaved(reloaded);
        std::printf("saved swap record %u more\n", GameRecords_Get(SaveData_GetGameRecords(reloaded), 64) - swapsBefore);
        std::printf("saved %u %u %u index %u same %d\n",
            FacilityData_GetRecord(SaveData_GetFacilityData(reloaded), 11, FACILITY_OWN_SLOT),
            FacilityData_GetRecord(SaveData_GetFacilityData(reloaded), 13, FACILITY_OWN_SLOT),
            FacilityBSaved_IsSaved(saved) ? 1 : 0, FacilityBSaved_GetValue(saved, FACILITY_B_SAVED_BATTLE_INDEX, 0),
            std::memcmp(saved, record.data(), record.size()) == 0 ? 1 : 0);
        std::fflush(stdout);
        return failures;
    }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("browsing balls 6 picture 1 at 120 43 drawn 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("confirm pictures 44 128 212 drawn 1 1 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("own side balls 3 picture 120 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("opponent side balls 3 picture 120 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("actor graphics 5\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("battled 1 done 1 records 1 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("saved 1 1 1 index 1 same 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("\nswap record 1 more\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("saved swap record 1 more\n"), std::string::npos) << child.output;
}
