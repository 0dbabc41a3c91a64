// Facility D's opponent screen from the overworld: person 1's script runs
// 708 with room 11, whose script makes a fresh challenge and opens the
// screen with 157. Keys reveal creature 0, raise creature 1 to level 55,
// buy creature 0's statistics and leave by the exit button; goldens of
// the hidden opponents, the raised one and the statistics view.
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/storage/party.h"
#include "game/facilities/d/facility_d.h"
#include "game/facilities/d/facility_d_opponent_screen.h"
#include "game/facilities/engine/facility_script.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/numbers/random.h"
#include "game/system/records/game_options.h"
#include "support/creature_builder.h"
#include "support/facility_b_data.h"
#include "support/facility_d_screen_data.h"
#include "support/facility_room_archive.h"
#include "support/facility_script_builder.h"
#include "support/fork_run.h"
#include "support/naming_screen_data.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;
using test::ScriptBuilder;
using test::ScriptOp;

// The room's message bank, its script member and the script the person runs are all looked up or
// built from this one number, so changing it moves all three together.
constexpr u8 kRoom = 11;
// Handed to the person's script and polled at the end of the test: a non-zero value means control
// has come back from the facility, and the test expects 1.
constexpr u16 kDone = 0x4021;

std::vector<u8> PersonScripts()
{
    return test::FacilityPersonScripts(kRoom, kDone);
}

// A fresh challenge, the coming battle's marks cleared, the opponent
// screen, then the points window with the balance left.
std::vector<u8> RoomScript()
{
    FacilityScriptBuilder b;
    b.Label().Number(151).Value(0).Value(0).Value(0).Value(1).Value(2).Var(0x8008).Number(152).Value(0);
    b.Number(160).U8(28).U8(0).U8(0).Var(0x8000);
    b.Number(157);
    // WaitButton parks the script's thread after the screen has closed. Waiting() looks for that
    // parked state, and the test's last A press lets the script run on to Exit.
    b.Number(80).Number(82).Op(FacilityOp::WaitButton);
    b.Number(81).Number(153).Op(FacilityOp::Exit);
    return b.Build();
}

struct OpponentScene : test::SceneWindow {
    bool Open()
    {
        // Later writes win in this map: the facility's banks replace naming screen banks of the
        // same number, and the room's own bank goes in last so that neither set can cover it.
        std::map<u32, std::vector<u8>> banks = test::NamingScreenMessageBanks();
        for (auto &[bank, bytes] : test::FacilityDScreenBanks()) {
            banks[bank] = bytes;
        }
        banks[FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_BANK)]
            = test::BuildMessageBank({ test::GameText("THE HALL") }, 0x4444);
        test::WriteSceneData(PersonScripts(), { "HELLO" }, {}, banks);
        test::WriteNamingScreenGraphics();
        test::WriteFacilityScripts({ { FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_SCRIPT), RoomScript() } });
        test::WriteFacilityRoomArchives();
        test::WriteFacilityBData();
        test::WriteFacilityDScreenGraphics();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        // The same script bytes also go into member 0 of the field tree, which is the tree the
        // window is opened on. Everything must be written before OpenWindowOn.
        test::PlaceMember(tree.scripts, 0, PersonScripts());
        return OpenWindowOn(tree);
    }

    // Ties the goldens to this source file. The SceneWindow:: qualifier is needed because this
    // one-argument Compare hides the base's two-argument one.
    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }
};

// Finds the opponent screen among whatever the facility may be running. The child's data is cast
// only after its main step matches the screen's template, since another child would keep a
// different structure there. Gives null while no facility runs, no child is open or the child is
// another screen.
FacilityDOpponentScreen *Screen()
{
    FacilitySystem *system = FacilityApp_GetRunning();
    if (system == nullptr || system->child == nullptr
        || system->child->steps.main != FacilityDOpponentScreen_ProcessTemplate.main) {
        return nullptr;
    }
    return static_cast<FacilityDOpponentScreen *>(system->child->data);
}

// True once the room's script has parked on its button wait. An open child makes it false, so a
// thread that is waiting for the screen itself to close is not mistaken for the later wait.
bool Waiting()
{
    FacilitySystem *system = FacilityApp_GetRunning();
    if (system == nullptr || system->engine == nullptr || system->child != nullptr) {
        return false;
    }
    FacilityScriptThread *t = system->engine->threads[0];
    return t != nullptr && t->state == FACILITY_THREAD_WAITING;
}

// The menu takes a key (not while it opens, an effect plays or the screen
// wipes).
bool TakesKey(const FacilityDOpponentScreen *s)
{
    // A null screen counts as not ready, so callers can poll with Screen() before the screen
    // exists and after it has gone.
    return s != nullptr && s->phase == FACILITY_D_PHASE_MENU && s->step != 0 && s->step != 11 && s->step != 13
        && ScreenWipe_IsDone();
}

constexpr SimButton kReveal[] = { SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_A };
// Starts where kReveal leaves the cursor: RIGHT goes from creature 0 to creature 1. The sequences
// therefore only work in their order. The raise costs 1 point, 9 to 8.
constexpr SimButton kRaise[] = { SIM_BUTTON_A, SIM_BUTTON_RIGHT, SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A,
    SIM_BUTTON_A, SIM_BUTTON_A };
// LEFT returns from creature 1 to creature 0 before the purchase, which costs 2 points, 8 to 6.
constexpr SimButton kStats[] = { SIM_BUTTON_A, SIM_BUTTON_LEFT, SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A,
    SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_A };
constexpr SimButton kLeave[] = { SIM_BUTTON_B, SIM_BUTTON_B, SIM_BUTTON_DOWN, SIM_BUTTON_A };

} // namespace

// The scene runs in a child process, whose exit code is 90 if the scene did not open, 92 if the
// screen never came, and otherwise the number of goldens that differ. Balances, messages and the
// level travel back as printed text, which the parent searches.
TEST(FacilityDOpponentScreenshot, RevealRaiseAndStatisticsOnTheDrawnScreen)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        OpponentScene scene;
        if (!scene.Open()) {
            return 90;
        }
        Options_SetTextSpeed(SaveData_GetOptions(scene.save), 1);
        Party *party = SaveData_GetParty(scene.save);
        // Adds only the creatures still lacking. The species follows the count, so an empty party
        // would get 10, 11 and 12.
        while (Party_GetCount(party) < 3) {
            CreatureRecord c = test::MakeCreature({ .species = static_cast<u16>(10 + Party_GetCount(party)) });
            Creature_CalcStats(&c);
            Party_AddCreature(party, &c);
        }
        scene.RunUntilOpen(60);
        // The opponents are drawn at random: the same ones every run.
        Random_SetSeed(12);
        // The seed is set right before this call, after the opening frames, so random numbers
        // drawn while the field opens cannot change which opponents come up.
        scene.TalkToPersonOne();
        for (int i = 0; i < 900 && !TakesKey(Screen()); ++i) {
            scene.Frame();
        }
        // This pointer serves the three notes and must not be used after kLeave, which closes the
        // screen that owns the data.
        FacilityDOpponentScreen *s = Screen();
        if (s == nullptr) {
            return 92;
        }
        std::string log;
        // Waits up to 120 frames for the menu before each key and once more after the last, so a
        // capture shows a settled screen. Running out of frames is no error here: the key is
        // pressed anyway. After kLeave there is no screen left to wait for, so the last wait uses
        // all its frames.
        const auto keys = [&](const SimButton *first, const SimButton *last) {
            for (const SimButton *key = first; key != last; ++key) {
                for (int i = 0; i < 120 && !TakesKey(Screen()); ++i) {
                    scene.Frame();
                }
                scene.Press(*key);
                // One frame must pass before the next check, or TakesKey would still see the state
                // from before the press.
                scene.Frame();
            }
            for (int i = 0; i < 120 && !TakesKey(Screen()); ++i) {
                scene.Frame();
            }
        };
        const auto note = [&](const char *what) {
            char line[160];
            std::snprintf(line, sizeof line, "%s: message %u balance %u level %u\n", what,
                s->windows[7].entry, FacilityDOpponentScreen_GetBalance(s), s->drawnLevels[1]);
            log += line;
        };
        // The comparison with 0 turns any mismatch into 1, so the total counts images, from 0 to
        // 3.
        int failures = scene.Compare("facility_d_opponents_hidden.png") != 0;
        keys(std::begin(kReveal), std::end(kReveal));
        note("reveal");
        keys(std::begin(kRaise), std::end(kRaise));
        note("raise");
        failures += scene.Compare("facility_d_opponents_raised.png") != 0;
        keys(std::begin(kStats), std::end(kStats));
        note("stats");
        failures += scene.Compare("facility_d_opponents_stats.png") != 0;
        keys(std::begin(kLeave), std::end(kLeave));
        for (int i = 0; i < 600 && !Waiting(); ++i) {
            scene.Frame();
        }
        scene.Press(SIM_BUTTON_A);
        VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
        for (int i = 0; i < 600 && *VarsFlags_GetVarAddress(vars, kDone) == 0; ++i) {
            scene.Frame();
        }
        // The notes read the balance from the screen, this line from the save: 6 in both shows
        // that the purchases reached the save.
        std::printf("%sbalance %u done %u failures %d\n", log.c_str(), FacilityD_GetPoints(scene.save, 0),
            *VarsFlags_GetVarAddress(vars, kDone), failures);
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 300);
    // The exit code means something only if the child ended by itself, so this is asserted first.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    // The space after the 9 keeps a balance such as 90 from matching. It also leaves the level
    // unchecked, while the raise line below fixes it at 55.
    EXPECT_NE(out.find("reveal: message 20 balance 9 "), std::string::npos) << out;
    EXPECT_NE(out.find("raise: message 31 balance 8 level 55\n"), std::string::npos) << out;
    EXPECT_NE(out.find("stats: message 65535 balance 6 "), std::string::npos) << out;
    EXPECT_NE(out.find("balance 6 done 1 failures 0\n"), std::string::npos) << out;
}
