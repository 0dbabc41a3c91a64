// Facility D from the overworld: person 1's script runs 708 with room 11.
// The room makes a fresh challenge of three of the party, shows the points
// window (the player's name and the 10 points of the start, golden) and
// draws the round panel of round 0 (golden), then frees the challenge. A
// longer walk fights a battle won by keys, earns its score (golden of the
// new balance), suspends and saves; a second boot on that save.bin resumes
// the challenge with every creature as it was.
#include "game/battle/battle_app.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/storage/party.h"
#include "game/facilities/d/facility_d.h"
#include "game/facilities/engine/facility_script.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/records/facility_record_ids.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/process.h"
#include "game/system/numbers/random.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"
#include "support/creature_builder.h"
#include "support/facility_b_data.h"
#include "support/facility_room_archive.h"
#include "support/facility_script_builder.h"
#include "support/fork_run.h"
#include "support/naming_screen_data.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/scripted_battle.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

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

FacilityScriptBuilder &Op(FacilityScriptBuilder &b, u8 op, u16 var)
{
    return b.Number(160).U8(op).U8(0).U8(0).Var(var);
}

// Where the walk's room stops for the test: the signal in shared variable
// 1 (0x8009), then a wait for A.
constexpr u16 kPointsShown = 1;
constexpr u16 kPanelDrawn = 2;
constexpr u16 kBalanceShown = 3;
constexpr u16 kSuspending = 4;
constexpr u16 kResumed = 5;

FacilityScriptBuilder &Stop(FacilityScriptBuilder &b, u16 signal)
{
    return b.Op(FacilityOp::SetVar).Var(0x8009).U16(signal).Op(FacilityOp::WaitButton);
}

// A fresh challenge of slots 0-2 through one battle: the points window,
// the round panel, the opponents and the first one's intro, the battle
// (won by the script while A is pressed), its score, the panel again and
// the reprinted balance in the room faded back in, the next battle, the
// suspension and the game saved.
std::vector<u8> WalkScript()
{
    FacilityScriptBuilder b;
    b.Label().Number(151).Value(0).Value(0).Value(0).Value(1).Value(2).Var(0x8008).Number(152).Value(0);
    Stop(b.Number(80), kPointsShown);
    Stop(Op(b, 36, 0x8000), kPanelDrawn);
    b.Number(158);
    Op(b, 37, 0x8000);
    b.Number(169).U8(0).Op(FacilityOp::WaitButton).Op(FacilityOp::CloseMessage);
    Op(b, 28, 0x8000);
    b.Number(156).Number(155).Number(161).Var(0x800A);
    Op(b, 27, 0x800B);
    Op(b, 5, 0x8000);
    // The battle left the screens black: the rebuilt room gets its panel
    // again and fades in.
    Op(b, 36, 0x8000);
    b.Op(FacilityOp::StartScreenWipe).U16(6).U16(1).U16(1).U16(0).Op(FacilityOp::WaitScreenWipe);
    Stop(b.Number(82), kBalanceShown);
    Op(b, 14, 0x800C);
    Stop(b, kSuspending);
    Op(b, 10, 0x8000);
    b.Op(FacilityOp::SaveGameStepwise).Var(0x800D);
    b.Number(81).Number(153).Op(FacilityOp::Exit);
    return b.Build();
}

// The same room booted again on the saved game: 151 and 152 with resume.
std::vector<u8> ResumeScript()
{
    FacilityScriptBuilder b;
    b.Label().Number(151).Value(1).Value(0).Value(0).Value(0).Value(0).Var(0x8008).Number(152).Value(1);
    Op(b, 9, 0x800A);
    Op(b, 23, 0x800B);
    Op(b, 17, 0x800C);
    b.Number(166).Value(0).Var(0x800D);
    Stop(b, kResumed);
    b.Number(153).Op(FacilityOp::Exit);
    return b.Build();
}

struct HallScene : test::SceneWindow {
    bool Open(const std::vector<u8> &room = RoomScript())
    {
        std::map<u32, std::vector<u8>> banks = test::NamingScreenMessageBanks();
        banks[FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_BANK)]
            = test::BuildMessageBank({ test::GameText("THE HALL") }, 0x4444);
        test::Codes slot = test::Placeholder(0);
        slot.push_back(0xFFFF);
        banks[199] = test::BuildMessageBank({ slot, test::GameText("x"), slot }, 0x4747);
        std::vector<test::Codes> intros(933);
        for (u32 i = 0; i < intros.size(); ++i) {
            intros[i] = test::GameText("INTRO " + std::to_string(i));
        }
        banks[FACILITY_TRAINER_BANK] = test::BuildMessageBank(intros, 0x4545);
        banks[21] = test::BuildMessageBank(std::vector<test::Codes>(311, test::GameText("TRAINER")), 0x4646);
        test::WriteSceneData(PersonScripts(), { "HELLO" }, {}, banks);
        test::WriteNamingScreenGraphics();
        // Letters and digits that read as themselves.
        test::WriteDemoFontArchive();
        test::WriteFacilityScripts({ { FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_SCRIPT), room } });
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

u16 Signal()
{
    FacilitySystem *system = FacilityApp_GetRunning();
    return system != nullptr && system->engine != nullptr ? system->engine->sharedVars[1] : 0;
}

u16 Shared(u32 n)
{
    FacilitySystem *system = FacilityApp_GetRunning();
    return system != nullptr && system->engine != nullptr ? system->engine->sharedVars[n] : 0;
}

FacilityDChallenge *LiveChallenge()
{
    FacilitySystem *system = FacilityApp_GetRunning();
    return system != nullptr ? static_cast<FacilityDChallenge *>(FacilitySystem_GetFacilityState(system)) : nullptr;
}

BattleSetup *RunningBattle()
{
    FacilitySystem *system = FacilityApp_GetRunning();
    if (system == nullptr || system->child == nullptr || system->child->steps.main != BattleApp_ProcessTemplate.main) {
        return nullptr;
    }
    return static_cast<BattleSetup *>(Process_GetArgs(system->child));
}

// Frames until the room stops at the signal, pressing A every tenth frame
// on the way when asked (the intro and the battle wait for it); a running
// battle's set-up is handed to onBattle.
template <typename OnBattle> bool RunUntilStop(HallScene &scene, u16 signal, bool press, OnBattle onBattle)
{
    for (int i = 0; i < 3000 && !(Signal() == signal && Waiting()); ++i) {
        if (BattleSetup *setup = RunningBattle()) {
            onBattle(setup);
        }
        scene.Frame(press && i % 10 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
    }
    if (Signal() != signal || !Waiting()) {
        return false;
    }
    // The windows and the copied layers settle.
    for (int i = 0; i < 20; ++i) {
        scene.Frame();
    }
    return true;
}

bool RunUntilStop(HallScene &scene, u16 signal, bool press)
{
    return RunUntilStop(scene, signal, press, [](BattleSetup *) {});
}

// HP, max HP, the four PP, status and held item of each creature.
std::string Condition(Party *party)
{
    std::string text;
    for (u32 i = 0; party != nullptr && i < Party_GetCount(party); ++i) {
        const CreatureRecord *c = Party_GetCreature(party, i);
        char line[128];
        const auto value = [c](u32 field) { return Creature_GetValue(c, field, nullptr); };
        std::snprintf(line, sizeof line, " [%u/%u pp %u %u %u %u status %u item %u]", value(CREATURE_VALUE_HP),
            value(CREATURE_VALUE_MAX_HP), value(CREATURE_VALUE_PP_1), value(CREATURE_VALUE_PP_1 + 1),
            value(CREATURE_VALUE_PP_1 + 2), value(CREATURE_VALUE_PP_1 + 3), value(CREATURE_VALUE_STATUS),
            value(CREATURE_VALUE_HELD_ITEM));
        text += line;
    }
    return text;
}

constexpr u32 kDamage = 13;
constexpr u32 kPoisoned = 8;
constexpr u32 kPpLeft = 4;
constexpr u32 kItem = 50;

// The first boot: from the map through the battle to the saved suspension.
int RunWalk()
{
    test::FieldOverlayScope overlays;
    HallScene scene;
    test::WriteScriptedBattle({ .outcome = BATTLE_RESULT_WON });
    if (!scene.Open(WalkScript())) {
        return 90;
    }
    Options_SetTextSpeed(SaveData_GetOptions(scene.save), 1);
    TrainerInfo_SetNameChars(SaveData_GetTrainerInfo(scene.save), test::GameText("ROSA").data());
    Party *party = SaveData_GetParty(scene.save);
    Party_Init(party);
    for (u32 species : { 10u, 20u, 30u }) {
        CreatureRecord c = test::MakeCreature({ .species = species });
        u32 exp = 125'000;
        Creature_SetValue(&c, CREATURE_VALUE_EXPERIENCE, &exp);
        const u32 move = 1;
        const u32 pp = 10;
        for (u32 j = 0; j < 4; ++j) {
            Creature_SetValue(&c, CREATURE_VALUE_MOVE_1 + j, &move);
            Creature_SetValue(&c, CREATURE_VALUE_PP_1 + j, &pp);
        }
        Creature_CalcStats(&c);
        Party_AddCreature(party, &c);
    }
    scene.RunUntilOpen(60);
    // The opponents are drawn at random: the same every run.
    Random_SetSeed(12);
    scene.TalkToPersonOne();
    if (!RunUntilStop(scene, kPointsShown, false)) {
        return 91;
    }
    int failures = scene.Compare("facility_d_points.png") != 0;
    scene.Press(SIM_BUTTON_A);
    if (!RunUntilStop(scene, kPanelDrawn, false)) {
        return 92;
    }
    failures += scene.Compare("facility_d_panel.png") != 0;
    scene.Press(SIM_BUTTON_A);
    // In the battle the second creature is hurt above half, poisoned and
    // uses 6 PP of its first move; the third picks up an item.
    bool battled = false;
    u32 opponents = 0;
    const bool fought = RunUntilStop(scene, kBalanceShown, true, [&](BattleSetup *setup) {
        Party *own = setup->parties[0];
        opponents = setup->parties[1] != nullptr ? Party_GetCount(setup->parties[1]) : 0;
        if (battled || own == nullptr || Party_GetCount(own) < 3) {
            return;
        }
        CreatureRecord *hurt = Party_GetCreature(own, 1);
        const u32 hp = Creature_GetValue(hurt, CREATURE_VALUE_MAX_HP, nullptr) - kDamage;
        Creature_SetValue(hurt, CREATURE_VALUE_HP, &hp);
        Creature_SetValue(hurt, CREATURE_VALUE_STATUS, &kPoisoned);
        Creature_SetValue(hurt, CREATURE_VALUE_PP_1, &kPpLeft);
        Creature_SetValue(Party_GetCreature(own, 2), CREATURE_VALUE_HELD_ITEM, &kItem);
        battled = true;
    });
    if (!fought) {
        return 93;
    }
    failures += scene.Compare("facility_d_balance.png") != 0;
    std::printf("battled %d against %u won %u score %u balance %u\n", battled ? 1 : 0, opponents, Shared(2), Shared(3),
        FacilityD_GetPoints(scene.save, 0));
    scene.Press(SIM_BUTTON_A);
    if (!RunUntilStop(scene, kSuspending, false)) {
        return 94;
    }
    FacilityDChallenge *d = LiveChallenge();
    std::printf("next battle %u suspending%s\n", Shared(4), d != nullptr ? Condition(d->party).c_str() : " none");
    scene.Press(SIM_BUTTON_A);
    VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
    for (int i = 0; i < 900 && *VarsFlags_GetVarAddress(vars, kDone) == 0; ++i) {
        scene.Frame();
    }
    std::printf("done %u failures %d\n", *VarsFlags_GetVarAddress(vars, kDone), failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

// The second boot, on the save.bin the first left.
int RunResume()
{
    test::FieldOverlayScope overlays;
    HallScene scene;
    if (!scene.Open(ResumeScript())) {
        return 90;
    }
    const bool suspended = FacilityDSaved_IsSuspended(SaveData_GetFacilityDSavedChallenge(scene.save));
    std::printf("saved suspended %d\n", suspended ? 1 : 0);
    scene.RunUntilOpen(60);
    scene.TalkToPersonOne();
    if (!RunUntilStop(scene, kResumed, false)) {
        return 91;
    }
    FacilityDChallenge *d = LiveChallenge();
    std::printf("resumed %u index %u mode %u balance %u opponents %u%s\n", Shared(2), Shared(3), Shared(4), Shared(5),
        d != nullptr ? Party_GetCount(d->opponents) : 0, d != nullptr ? Condition(d->party).c_str() : " none");
    scene.Press(SIM_BUTTON_A);
    VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
    for (int i = 0; i < 900 && *VarsFlags_GetVarAddress(vars, kDone) == 0; ++i) {
        scene.Frame();
    }
    std::printf("done %u\n", *VarsFlags_GetVarAddress(vars, kDone));
    std::fflush(stdout);
    scene.CloseWindowScene();
    return 0;
}

std::string After(const std::string &output, const std::string &key)
{
    const size_t at = output.find(key);
    if (at == std::string::npos) {
        return "";
    }
    const size_t end = output.find('\n', at);
    return output.substr(at + key.size(), end - at - key.size());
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
        TrainerInfo_SetNameChars(SaveData_GetTrainerInfo(scene.save), test::GameText("ROSA").data());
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

// The whole round from the map: a fresh challenge's points window and
// round panel (goldens), the opponents and the intro, a battle won by keys
// that leaves the second creature hurt, poisoned and short of PP and the
// third holding an item; its score (7 + 5 + 7, and 6 for the 6 PP used:
// 25) earned (golden: 35), the next battle, the suspension and the
// save. A second boot on that save.bin resumes with the HP, PP, status and
// items as they were, and four opponents rebuilt.
TEST(FacilityDScreenshot, FromTheMapThroughAWonBattleToASuspensionTheNextBootResumes)
{
    test::TempDir dir;
    test::ChildResult first = test::ForkRun(RunWalk, 300);
    ASSERT_TRUE(first.exited) << first.output;
    EXPECT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("battled 1 against 3 won 1 score 25 balance 35\n"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("done 1 failures 0\n"), std::string::npos) << first.output;
    const std::string before = After(first.output, "next battle 1 suspending");
    ASSERT_FALSE(before.empty()) << first.output;
    EXPECT_NE(before.find("status 8 item 0] ["), std::string::npos) << before;
    EXPECT_NE(before.find("pp 4 10 10 10 status 8"), std::string::npos) << before;
    EXPECT_NE(before.find("status 0 item 50]"), std::string::npos) << before;
    test::ChildResult second = test::ForkRun(RunResume, 300);
    ASSERT_TRUE(second.exited) << second.output;
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("saved suspended 1\n"), std::string::npos) << second.output;
    EXPECT_EQ(After(second.output, "resumed 1 index 1 mode 0 balance 35 opponents 4"), before) << second.output;
    EXPECT_NE(second.output.find("done 1\n"), std::string::npos) << second.output;
}
