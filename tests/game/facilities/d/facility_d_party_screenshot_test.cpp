// Facility D's party screen from the overworld: person 1's script runs 708
// with room 11, whose script makes a fresh challenge (200 points, the
// first creature damaged) and opens the screen with 154. Keys buy an HP
// restore, a berry for the second creature and the rental rank, look at
// the statistics and leave by the exit button; goldens of the opening
// columns, the restored HP, the berry list and the statistics view. Back
// in the room 82 prints the balance left (golden).
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/storage/party.h"
#include "game/facilities/d/facility_d.h"
#include "game/facilities/d/facility_d_party_display.h"
#include "game/facilities/d/facility_d_party_screen.h"
#include "game/facilities/engine/facility_script.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/scripts/vars/vars_flags.h"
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
#include <string>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;
using test::ScriptBuilder;
using test::ScriptOp;

// Drives the party screen inside a forked child and judges it from the parent. PartyScene writes
// the game data and opens the window, Screen, Waiting and Challenge look into the running
// FacilitySystem to tell how far it has got, and Driver presses keys and keeps a log. The room's
// script stops at two waits: at the first the test adds points and damages a creature, at the
// second it compares the balance window. The child's exit code counts golden mismatches, and the
// parent also searches the printed log for exact states, messages and sounds.
constexpr u8 kRoom = 11;
// The script variable handed to the person's script; the test polls it until it is nonzero to know
// that the room has been left.
constexpr u16 kDone = 0x4021;

std::vector<u8> PersonScripts()
{
    return test::FacilityPersonScripts(kRoom, kDone);
}

// A fresh challenge, a wait (the test damages the first creature), the
// party screen, then the points window with the balance left.
std::vector<u8> RoomScript()
{
    FacilityScriptBuilder b;
    // The first 0 asks for a fresh challenge, where a resuming room passes 1, and the last three
    // values are party slots 0, 1 and 2. The party therefore needs three creatures before the
    // person is talked to.
    b.Label().Number(151).Value(0).Value(0).Value(0).Value(1).Value(2).Var(0x8008).Number(152).Value(0);
    b.Op(FacilityOp::WaitButton);
    b.Number(154);
    // The room fades back in after the screen, as D's rooms do.
    b.Op(FacilityOp::StartScreenWipe).U16(6).U16(1).U16(1).U16(0).Op(FacilityOp::WaitScreenWipe);
    // 80 runs after the wipe and before 82, and the wait keeps the balance on screen until the
    // test has compared it and pressed A.
    b.Number(80).Number(82).Op(FacilityOp::WaitButton);
    b.Number(81).Number(153).Op(FacilityOp::Exit);
    return b.Build();
}

struct PartyScene : test::SceneWindow {
    // Writes every archive before OpenWindowOn and returns its result; false ends the child with
    // code 90.
    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = test::NamingScreenMessageBanks();
        // Banks with the same number replace those of the naming screen, and the room's own bank
        // is stored last, so it wins over both.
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
        // Item 24 restores every HP point.
        std::vector<test::Bytes> items(ITEM_COUNT, test::ItemRecord({}));
        items[24] = test::ItemRecord({ { 38, 1 }, { 54, 255 } });
        test::WriteGameArchive(15, items);
        test::FieldDataTree tree = test::HomeFieldDataTree();
        // The tree the window opens on carries the same person scripts that WriteSceneData was
        // given.
        test::PlaceMember(tree.scripts, 0, PersonScripts());
        return OpenWindowOn(tree);
    }

    // The call has to be qualified, because this one-argument Compare hides the two-argument one
    // of the base. A nonzero result is a mismatch.
    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }
};

// The child process's data is untyped, so its main step is matched against the party screen's
// template before the cast. Null means that no child runs or that another one does, which is also
// how the end of the screen is noticed.
FacilityDPartyScreen *Screen()
{
    FacilitySystem *system = FacilityApp_GetRunning();
    if (system == nullptr || system->child == nullptr
        || system->child->steps.main != FacilityDPartyScreen_ProcessTemplate.main) {
        return nullptr;
    }
    return static_cast<FacilityDPartyScreen *>(system->child->data);
}

// True when the room itself waits: a child on top of it gives false whatever state thread 0 is in,
// so the loop after the exit button can't stop while the screen is still closing.
bool Waiting()
{
    FacilitySystem *system = FacilityApp_GetRunning();
    if (system == nullptr || system->engine == nullptr || system->child != nullptr) {
        return false;
    }
    FacilityScriptThread *t = system->engine->threads[0];
    return t != nullptr && t->state == FACILITY_THREAD_WAITING;
}

// The facility state is untyped too; the cast holds because the running room is one of facility
// D's. Null before the facility runs.
FacilityDChallenge *Challenge()
{
    FacilitySystem *system = FacilityApp_GetRunning();
    return system != nullptr ? static_cast<FacilityDChallenge *>(FacilitySystem_GetArgs(system)->facilityState)
                             : nullptr;
}

// A key on the choosing screen, then frames until its effect has played.
struct Driver {
    PartyScene &scene;
    std::string log;

    // Runs a frame before testing the flag, so the key can start its effect first, and one more
    // afterwards. Stops after 40 tries, or at once when the key has closed the screen.
    void Settle()
    {
        for (int i = 0; i < 40; ++i) {
            scene.Frame();
            FacilityDPartyScreen *s = Screen();
            if (s == nullptr || (s->flags & FACILITY_D_FLAG_EFFECT) == 0) {
                break;
            }
        }
        scene.Frame();
    }

    void Keys(std::initializer_list<SimButton> keys)
    {
        for (SimButton key : keys) {
            scene.Press(key);
            Settle();
        }
    }

    // Writes 255, 0 and 0 when the screen is gone. The parent matches this exact wording, so a
    // change here must be made there as well.
    void Note(const char *what)
    {
        const FacilityDPartyScreen *s = Screen();
        char line[160];
        std::snprintf(line, sizeof line, "%s: state %u message %u sound %u\n", what, s != nullptr ? s->state : 255,
            s != nullptr ? s->message : 0, s != nullptr ? s->lastSound : 0);
        log += line;
    }
};

} // namespace

TEST(FacilityDPartyScreenshot, RestoreBerryRankAndStatisticsOnTheDrawnScreen)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] {
        test::FieldOverlayScope overlays;
        PartyScene scene;
        if (!scene.Open()) {
            return 90;
        }
        Options_SetTextSpeed(SaveData_GetOptions(scene.save), 1);
        Party *party = SaveData_GetParty(scene.save);
        while (Party_GetCount(party) < 3) {
            CreatureRecord c = test::MakeCreature({ .species = static_cast<u16>(10 + Party_GetCount(party)) });
            u32 exp = 125'000;
            Creature_SetValue(&c, CREATURE_VALUE_EXPERIENCE, &exp);
            const u32 move = 1;
            for (u32 j = 0; j < 4; ++j) {
                Creature_SetValue(&c, CREATURE_VALUE_MOVE_1 + j, &move);
            }
            // Must follow the experience, from which level and stats come; the maximum HP read
            // below depends on it.
            Creature_CalcStats(&c);
            Party_AddCreature(party, &c);
        }
        scene.RunUntilOpen(60);
        scene.TalkToPersonOne();
        int frames = 0;
        for (; frames < 600 && !Waiting(); ++frames) {
            scene.Frame();
        }
        // Kept for the whole run: the damage below and the held item read later both go through
        // this challenge's party.
        FacilityDChallenge *d = Challenge();
        if (d == nullptr || d->party == nullptr) {
            return 91;
        }
        // The fresh challenge's 10 and 190.
        FacilityD_EarnPoints(scene.save, 0, 190);
        CreatureRecord *first = Party_GetCreature(d->party, 0);
        const u32 hp = Creature_GetValue(first, CREATURE_VALUE_MAX_HP, nullptr) / 3;
        Creature_SetValue(first, CREATURE_VALUE_HP, &hp);
        // Ends the room's first wait, so the script goes on to 154; points and damage have to be
        // in place by now.
        scene.Press(SIM_BUTTON_A);
        for (int i = 0; i < 600; ++i) {
            scene.Frame();
            const FacilityDPartyScreen *s = Screen();
            // Waits for the wipe as well as the phase, or the first golden could catch a
            // half-covered screen.
            if (s != nullptr && s->phase == 1 && ScreenWipe_IsDone()) {
                break;
            }
        }
        FacilityDPartyScreen *s = Screen();
        if (s == nullptr) {
            return 92;
        }
        for (int i = 0; i < 4; ++i) {
            scene.Frame();
        }
        Driver drive { scene, {} };
        // Each mismatch adds one instead of returning, so a single run reports on all the goldens.
        int failures = scene.Compare("facility_d_party_columns.png") != 0;
        // Main menu, restore menu, HP, yes: 10 points.
        drive.Keys({ SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_A, SIM_BUTTON_A });
        drive.Note("restore");
        failures += scene.Compare("facility_d_party_restored.png") != 0;
        // The screen rests in state 19 after a purchase, and one more A moves it on; the berry
        // below needs the same.
        drive.Keys({ SIM_BUTTON_A });
        // The second creature's berry list: nine rows.
        drive.Keys({ SIM_BUTTON_RIGHT, SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_A });
        drive.Note("berries");
        char arrows[96];
        std::snprintf(arrows, sizeof arrows, "rows %u scroll %d up %d down %d\n",
            FacilityDPartyScreen_GetListCount(s), FacilityDPartyDisplay_GetListScroll(s),
            FacilityDPartyDisplay_IsArrowShown(s, true) ? 1 : 0, FacilityDPartyDisplay_IsArrowShown(s, false) ? 1 : 0);
        drive.log += arrows;
        failures += scene.Compare("facility_d_party_berries.png") != 0;
        // The first berry (2 points), yes.
        drive.Keys({ SIM_BUTTON_A, SIM_BUTTON_A });
        drive.Note("berry");
        const u32 held = Creature_GetValue(Party_GetCreature(d->party, 1), CREATURE_VALUE_HELD_ITEM, nullptr);
        drive.Keys({ SIM_BUTTON_A });
        // The rental rank: main menu, rental menu, rank up, yes (100 points).
        drive.Keys({ SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_A,
            SIM_BUTTON_A });
        drive.Note("raise");
        drive.Keys({ SIM_BUTTON_A });
        char flash[64];
        std::snprintf(flash, sizeof flash, "flash %u at %u,%u\n", s->flashes, s->flashX, s->flashY);
        drive.log += flash;
        // Back to the main menu, the statistics view.
        drive.Keys({ SIM_BUTTON_B, SIM_BUTTON_DOWN, SIM_BUTTON_A });
        drive.Note("stats");
        failures += scene.Compare("facility_d_party_stats.png") != 0;
        // Out of the view and the menu, to the exit button, A.
        drive.Keys({ SIM_BUTTON_B, SIM_BUTTON_B, SIM_BUTTON_B, SIM_BUTTON_A });
        for (int i = 0; i < 600 && !Waiting(); ++i) {
            scene.Frame();
        }
        // The room's points window with the balance left.
        for (int i = 0; i < 20; ++i) {
            scene.Frame();
        }
        failures += scene.Compare("facility_d_party_points_left.png") != 0;
        const u16 balance = FacilityD_GetPoints(scene.save, 0);
        scene.Press(SIM_BUTTON_A);
        VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
        for (int i = 0; i < 600 && *VarsFlags_GetVarAddress(vars, kDone) == 0; ++i) {
            scene.Frame();
        }
        std::printf("%sheld %u balance %u done %u failures %d\n", drive.log.c_str(), held, balance,
            *VarsFlags_GetVarAddress(vars, kDone), failures);
        // Flushed by hand, so the lines reach the parent even if the child ends without stdio's
        // own cleanup.
        std::fflush(stdout);
        scene.CloseWindowScene();
        return failures;
    }, 300);
    // The exit code means something only if the child ended by itself.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    EXPECT_NE(out.find("restore: state 19 message 34 sound 1516\n"), std::string::npos) << out;
    // Without a newline at its end the search leaves the sound open, as the raise and statistics
    // lines below do.
    EXPECT_NE(out.find("berries: state 9 message 0"), std::string::npos) << out;
    // The list stands at its top, so there is nothing above, while the down arrow shows that nine
    // rows don't fit at once.
    EXPECT_NE(out.find("rows 9 scroll 0 up 0 down 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("berry: state 19 message 59 sound 1572\n"), std::string::npos) << out;
    EXPECT_NE(out.find("raise: state 13 message 68"), std::string::npos) << out;
    EXPECT_NE(out.find("flash 1 at 211,106\n"), std::string::npos) << out;
    EXPECT_NE(out.find("stats: state 20"), std::string::npos) << out;
    // 200 points less 10 for the HP, 2 for the berry and 100 for the rank leave 88; 149 is the
    // item the second creature now holds.
    EXPECT_NE(out.find("held 149 balance 88 done 1 failures 0\n"), std::string::npos) << out;
}
