// Facility C from the overworld: person 1's script runs 708 with room 9.
// The room enters the level-50 creature (139), stores its level root (36)
// and opens the type grid with 142 (golden: type names, ranks, the greyed
// boss cell, the cursor and icon markers, the nickname); A picks NORMAL
// and the confirmation asks (golden: message 24 with the type and rank,
// the icon hidden, the cursor's own look); yes ends the screen. 140 draws
// the opponent at level 29, 149 prints its intro, 144 fights (won by its
// script while A is pressed), 28 raises the rank, 10 and the save keep it:
// on the map save.bin holds rank 1 in cell 0's nibble and the 84-byte
// suspended record.
#include "game/battle/battle_app.h"
#include "game/data/creature/creature.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/storage/party.h"
#include "game/facilities/c/facility_c.h"
#include "game/facilities/c/facility_c_type_screen.h"
#include "game/facilities/engine/facility_script.h"
#include "game/field/battles/battle_setup.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/process.h"
#include "game/system/numbers/random.h"
#include "game/system/records/game_options.h"
#include "support/facility_c_data.h"
#include "support/facility_c_screen_data.h"
#include "support/facility_room_archive.h"
#include "support/facility_script_builder.h"
#include "support/fork_run.h"
#include "support/message_bank_builder.h"
#include "support/naming_screen_data.h"
#include "support/save_fixture.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/scripted_battle.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;
using test::ScriptBuilder;
using test::ScriptOp;

// Walks from the map into room 9, through the type grid and a won battle, and back to the map,
// comparing two screens with golden images on the way. The walk runs in a forked child and reports
// through printed lines and its exit code, which the test at the end matches. HallScene writes the
// data files and opens the window, GridAt tells when the type screen has settled, and the variable
// kDone tells that the person's script is over. The save is then loaded afresh, so that the last
// line speaks of the file and not of memory.
constexpr u8 kRoom = 9;
// The person's script sets this variable once the room is over, and RunWalk stops pressing A when
// it is no longer 0.
constexpr u16 kDone = 0x4021;

std::vector<u8> PersonScripts()
{
    return test::FacilityPersonScripts(kRoom, kDone);
}

FacilityScriptBuilder &Op(FacilityScriptBuilder &b, u8 op, u16 var)
{
    return b.Number(145).U8(op).U8(0).U8(0).Var(var);
}

// The screen leaves black; the room fades back in.
FacilityScriptBuilder &FadeIn(FacilityScriptBuilder &b)
{
    return b.Op(FacilityOp::StartScreenWipe).U16(6).U16(1).U16(1).U16(0).Op(FacilityOp::WaitScreenWipe);
}

// Takes the path of a won battle without a branch, since the scripted battle is set to outcome 1.
// The level root and the chosen type come before 140, and 10 comes before the save and 141.
std::vector<u8> RoomScript()
{
    FacilityScriptBuilder b;
    b.Label().Number(139).Value(0).Value(0).Value(0).Value(0);
    Op(b, 36, 0x8000);
    b.Number(142);
    FadeIn(b).Number(140).Value(0);
    Op(b, 32, 0x8000);
    Op(b, 20, 0x8008);
    b.Number(149).U8(0).Op(FacilityOp::WaitButton).Op(FacilityOp::CloseMessage);
    b.Number(144).Number(143).Number(146).Var(0x8009);
    Op(b, 28, 0x8000);
    Op(b, 5, 0x8000);
    Op(b, 14, 0x800A);
    Op(b, 33, 0x800B);
    Op(b, 10, 0x8000);
    b.Op(FacilityOp::SaveGameStepwise).Var(0x800C).Number(141).Op(FacilityOp::Exit);
    return b.Build();
}

// The files must be complete before the window opens. Message banks set later replace those of the
// same number from the naming screen.
struct HallScene : test::SceneWindow {
    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = test::NamingScreenMessageBanks();
        // The room's own bank is the screen's, 549.
        for (auto &[bank, bytes] : test::FacilityCScreenBanks()) {
            banks[bank] = bytes;
        }
        // The same line fills all 933 entries, so whichever trainer is drawn has an intro to
        // print. The bank of 311 names below works the same way.
        std::vector<test::Codes> intros(933, test::GameText("LET US BATTLE!"));
        banks[FACILITY_TRAINER_BANK] = test::BuildMessageBank(intros, 0x4545);
        banks[21] = test::BuildMessageBank(std::vector<test::Codes>(311, test::GameText("RIVAL")), 0x4646);
        test::WriteSceneData(PersonScripts(), { "HELLO" }, {}, banks);
        test::WriteNamingScreenGraphics();
        test::WriteFacilityScripts({ { FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_SCRIPT), RoomScript() } });
        test::WriteFacilityRoomArchives();
        test::WriteFacilityCData();
        // The grid over the room's graphics the room just wrote.
        test::WriteFacilityCScreenArchive();
        test::WriteFacilityCScreenSprites();
        test::WriteScriptedBattle({ .outcome = 1 });
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, PersonScripts());
        return OpenWindowOn(tree);
    }

    // Gives 0 when the screen matches the golden image; __FILE__ tells the comparison which test
    // source the image belongs to.
    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }
};

// Null while no facility runs, while it has no child, or while the child is another process. The
// pointer is good as long as the type screen is open.
FacilityCTypeScreen *Grid()
{
    FacilitySystem *system = FacilityApp_GetRunning();
    return FacilityCTypeScreen_Of(system != nullptr ? system->child : nullptr);
}

// Waiting for the wipe as well keeps a golden image from being taken halfway through a fade.
bool GridAt(u8 state, u8 subState)
{
    const FacilityCTypeScreen *s = Grid();
    return s != nullptr && s->state == state && s->subState == subState && ScreenWipe_IsDone();
}

// Returns 90 to 93 when a stage was not reached, and otherwise the number of golden images that
// differ, so 0 is the one good result. The texts printed here are matched word for word by the
// test below.
int RunWalk()
{
    test::FieldOverlayScope overlays;
    HallScene scene;
    if (!scene.Open()) {
        return 90;
    }
    Options_SetTextSpeed(SaveData_GetOptions(scene.save), 1);
    test::FillSaveParty(scene.save, { { 25, 50 } });
    test::Codes name = test::GameChars("SPARKY");
    // The setter gets a bare pointer without a length, so the name needs its end code.
    name.push_back(0xFFFF);
    Creature_SetValue(Party_GetCreature(SaveData_GetParty(scene.save), 0), CREATURE_VALUE_NICKNAME_CHARS, name.data());
    scene.RunUntilOpen(60);
    // The opponent is drawn at random: the same one every run.
    Random_SetSeed(12);
    scene.TalkToPersonOne();
    // Sub-state 1 is the open grid and sub-state 3, further down, the yes or no question. The
    // loops are capped so that a stuck screen ends the walk and does not hang it.
    for (int i = 0; i < 900 && !GridAt(FACILITY_C_SCREEN_SELECT, 1); ++i) {
        scene.Frame();
    }
    FacilityCTypeScreen *s = Grid();
    if (s == nullptr) {
        return 91;
    }
    for (int i = 0; i < 20; ++i) {
        scene.Frame();
    }
    // Two markers are drawn here, the cursor and the creature's icon. The question hides the icon,
    // so the later count is 1.
    std::printf("grid cursor %u markers %u\n", s->cursorCell, FacilityCTypeScreen_CountDrawnMarkers(s));
    int failures = scene.Compare("facility_c_walk_grid.png") != 0;
    scene.Press(SIM_BUTTON_A);
    for (int i = 0; i < 120 && !GridAt(FACILITY_C_SCREEN_SELECT, 3); ++i) {
        scene.Frame();
    }
    if (!GridAt(FACILITY_C_SCREEN_SELECT, 3)) {
        return 92;
    }
    for (int i = 0; i < 10; ++i) {
        scene.Frame();
    }
    std::printf("confirm markers %u\n", FacilityCTypeScreen_CountDrawnMarkers(s));
    failures += scene.Compare("facility_c_walk_confirm.png") != 0;
    // This press answers yes and ends the type screen, so the pointer to it must not be used after
    // this line.
    scene.Press(SIM_BUTTON_A);
    bool battled = false;
    u32 opponentLevel = 0;
    VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
    for (int i = 0; i < 3000 && *VarsFlags_GetVarAddress(vars, kDone) == 0; ++i) {
        FacilitySystem *system = FacilityApp_GetRunning();
        // The type screen may still be the child in the first frames, so the battle is told from
        // it by its main step.
        if (system != nullptr && system->child != nullptr
            && system->child->steps.main == BattleApp_ProcessTemplate.main) {
            battled = true;
            const auto *setup = static_cast<const BattleSetup *>(Process_GetArgs(system->child));
            if (setup != nullptr && Party_GetCount(setup->parties[1]) > 0) {
                opponentLevel
                    = Creature_GetValue(Party_GetCreature(setup->parties[1], 0), CREATURE_VALUE_LEVEL, nullptr);
            }
        }
        // A is down in one frame out of ten, so each press is followed by a release and counts as
        // a new one for the intro, the battle and the messages.
        scene.Frame(i % 10 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
    }
    std::printf("battled %d level %u done %u failures %d\n", battled ? 1 : 0, opponentLevel,
        *VarsFlags_GetVarAddress(vars, kDone), failures);
    // The suspended record is copied while the scene is open, because closing it ends the use of
    // its save data.
    std::vector<u8> record(84);
    std::memcpy(record.data(), SaveData_GetFacilityCSavedChallenge(scene.save), record.size());
    // Buffered output would be lost if closing or reloading crashed, so what is known so far is
    // written out first.
    std::fflush(stdout);
    scene.CloseWindowScene();
    SaveData *reloaded = test::StartSaveContainer();
    if (reloaded == nullptr) {
        return 93;
    }
    FacilityData *data = SaveData_GetFacilityData(reloaded);
    const FacilityCSavedChallenge *saved = SaveData_GetFacilityCSavedChallenge(reloaded);
    std::printf("saved streak %u rank %u suspended %d same %d\n", FacilityData_GetRecord(data, 35, FACILITY_OWN_SLOT),
        FacilityData_GetRecord(data, 37, FACILITY_OWN_SLOT), FacilityCSavedChallenge_IsSuspended(saved) ? 1 : 0,
        std::memcmp(saved, record.data(), record.size()) == 0 ? 1 : 0);
    std::fflush(stdout);
    return failures;
}

} // namespace

TEST(FacilityCScreenshot, FromTheMapThroughTheGridToAWonAndSavedBattle)
{
    test::TempDir dir;
    // The exit code has a meaning once the child is known to have exited by itself, so that is
    // asserted first. The output is added to each failure, as it shows how far the walk came.
    test::ChildResult child = test::ForkRun(RunWalk, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The searched texts include the line end, so a count of 20 markers would not pass for 2.
    EXPECT_NE(child.output.find("grid cursor 0 markers 2\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("confirm markers 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("battled 1 level 29 done 1 failures 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("saved streak 1 rank 1 suspended 1 same 1\n"), std::string::npos) << child.output;
}
