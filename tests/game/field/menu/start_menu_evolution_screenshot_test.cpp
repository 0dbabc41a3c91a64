// An evolution started from the start menu, in the real window: X, the
// party, A on the creature; the party menu closes with the item's
// evolution (its result 8 with the kind and method, as the item-use flow
// answers it), the scene runs on heap 73 and its flicker in the closed
// letterbox matches its golden; then the creature is of the new kind and
// the menu is back.
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/field/menu/start_menu.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/menu_screens/bag/bag_app.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/scenes/evolution/evolution_scene.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/files/archive.h"
#include "game/system/records/index_progress.h"
#include "support/archive_builder.h"
#include "support/battle_graphics_data.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/evolution_scene_data.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/start_menu_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

constexpr u16 kItem = 80;
constexpr u16 kItemMethod = 7;
// Party menu sub-states from this value up count as its closing, which is when RunDemonstration
// writes the evolution into the menu's arguments.
constexpr u32 kPartyMenuClosing = 32;

struct EvolutionWindow : test::SceneWindow {
    // Puts all the data files in place first and opens the window on the field tree last. The
    // result is that of OpenWindowOn; on false, RunDemonstration stops with 90.
    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = test::StartMenuBanks();
        // The names go in by kind number, so the entry at index 8 reads "Kind 8".
        std::vector<test::Codes> names;
        for (u32 kind = 0; kind < test::kCreatureDataSpecies; ++kind) {
            names.push_back(test::GameText("Kind " + std::to_string(kind)));
        }
        banks[MESSAGE_BANK_SPECIES_NAMES] = test::BuildMessageBank(names, 0x4321);
        banks[EVOLUTION_SCENE_MESSAGE_BANK] = test::BuildMessageBank(test::EvolutionSceneMessages(), 0x1111);
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, banks);
        test::WriteStartMenuIconArchive();
        test::WriteCreatureKindArchives({});
        // Each kind gets a member, an empty one by default, so that a member's index in the
        // archive stays equal to its kind number. Only the old kind's member is then replaced,
        // with one entry of method, item and new kind.
        std::vector<test::Bytes> evolutions(test::kCreatureDataSpecies, test::EvolutionMember({}));
        evolutions[test::kEvolutionOldKind]
            = test::EvolutionMember({ { kItemMethod, kItem, static_cast<u16>(test::kEvolutionNewKind) } });
        test::WriteGameArchive(34, evolutions);
        test::WriteBattleCreaturePictures({ test::kEvolutionOldKind, test::kEvolutionNewKind });
        test::WriteDataFile(Archive_GetPath(147), test::BuildArchive({ std::vector<u8>(496 * 89, 0) }));
        test::WriteEvolutionSceneGraphics();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, test::PersonScene());
        test::AddStartMenuScripts(tree);
        return OpenWindowOn(tree);
    }

    // Walks from the field's current task up through its parents, so the menu is found even while
    // another task runs on top of it. The cast of env relies on the match with StartMenu_RunTask.
    // Returns null when no task in the chain runs that function.
    StartMenu *Menu() const
    {
        for (FieldTask *task = field->task; task != nullptr; task = task->parent) {
            if (task->function == StartMenu_RunTask) {
                return static_cast<StartMenu *>(task->env);
            }
        }
        return nullptr;
    }
};

// Runs in the forked child, and its return value is the exit code the test checks: 90, 91 and 92
// mean no window, no start menu and no evolution scene, otherwise 0 or 1 tells whether the picture
// matched. The printed lines carry the remaining results to the parent.
int RunDemonstration()
{
    test::FieldOverlayScope overlays;
    EvolutionWindow scene;
    if (!scene.Open()) {
        return 90;
    }
    scene.RunUntilOpen(60);
    VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
    *VarsFlags_GetVarAddress(vars, START_MENU_VAR_STARTER) = 1;
    VarsFlags_SetFlag(vars, START_MENU_FLAG_BAG_OBTAINED);
    Party *party = SaveData_GetParty(scene.save);
    CreatureRecord creature = test::MakeCreature({ .species = test::kEvolutionOldKind });
    Creature_SetValue(&creature, CREATURE_VALUE_DEFAULT_NICKNAME, nullptr);
    Party_AddCreature(party, &creature);
    // With the cursor already on the party entry, one A opens the party without any direction
    // buttons.
    scene.field->startMenuCursor = START_MENU_PARTY;
    for (int i = 0; i < 3; ++i) {
        scene.Frame();
    }
    scene.Frame({ SIM_BUTTON_X });
    for (int i = 0; i < 20 && (scene.Menu() == nullptr || scene.Menu()->state != 1); ++i) {
        scene.Frame();
    }
    StartMenu *menu = scene.Menu();
    if (menu == nullptr) {
        return 91;
    }
    scene.Frame({ SIM_BUTTON_A });
    // A on the creature and A on its first command close the party menu on
    // slot 0; its closing fade carries the item's evolution.
    bool press = false;
    for (int i = 0; i < 200 && menu->state != 7; ++i) {
        scene.Frame(press ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
        Process *child = scene.field->processBlock->childProcess;
        // The field's child process is recognised by its main step, and the cast of its args below
        // depends on this check.
        const bool partyMenu = child != nullptr && child->steps.main == PartyMenu_ProcessTemplate.main;
        // Decides the input of the next frame. A pressed frame is always followed by a released
        // one, so the menu sees separate presses: false, true, false, true. Nothing is pressed
        // until the party menu has its data.
        press = !press && partyMenu && child->data != nullptr;
        if (partyMenu) {
            auto *args = static_cast<PartyMenuArgs *>(child->args);
            args->item = kItem;
            // The answer the item-use flow gives: the result, the kind to
            // evolve into and the method of the kind's evolution entry.
            if (child->data != nullptr && child->subState >= kPartyMenuClosing) {
                // Stored again after each closing frame, so these values replace whatever result
                // the menu's own choice left. Kind and method agree with the entry Open wrote for
                // the old kind.
                args->resultAction = 8;
                args->evolutionTarget = static_cast<u16>(test::kEvolutionNewKind);
                args->evolutionMethod = kItemMethod;
            }
        }
    }
    const auto *evolution = static_cast<const EvolutionScene *>(menu->evolutionScene);
    if (evolution == nullptr) {
        return 92;
    }
    std::printf("scene on heap %u, flags %u, kinds %u to %u\n", evolution->heapId, evolution->flags,
        evolution->oldKind, evolution->newKind);
    // Counts frames with a non-zero flicker, not necessarily in a row, and stops at the twentieth.
    // That fixes the moment of the picture, so another count would need another golden.
    u32 flickered = 0;
    for (int i = 0; i < 2000 && flickered < 20; ++i) {
        scene.Frame();
        flickered += evolution->flicker != 0 ? 1 : 0;
    }
    std::printf("flicker: state %u, top %u, message %u\n", evolution->state, evolution->letterbox.top,
        evolution->lastEntry);
    // The comparison is reduced to 0 or 1, which keeps it apart from the early exit codes 90 to
    // 92.
    int failures = scene.Compare(__FILE__, "start_menu_evolution_flicker.png") != 0;
    // The task is looked up before menu is read, because the pointer was fetched long before and
    // is only used while the start menu is still in the chain.
    for (int i = 0; i < 3000 && scene.Menu() != nullptr && menu->evolutionScene != nullptr; ++i) {
        scene.Frame();
    }
    // The bag the menu goes back to is closed with B.
    for (int i = 0; i < 200 && !(scene.Menu() != nullptr && scene.Menu()->state == 1 && ScreenWipe_IsDone()); ++i) {
        const bool bag = BagApp_GetRunning() != nullptr && BagApp_GetRunning()->state == BAG_APP_STATE_LIST;
        // B goes down on even passes only, giving a release between presses, and only while the
        // bag is in its list state.
        scene.Frame(bag && i % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_B } : std::vector<SimButton> {});
    }
    // A missing menu prints as -1, so it cannot be taken for the expected state 1.
    std::printf("after: kind %u, menu %d\n",
        Creature_GetValue(Party_GetCreature(party, 0), CREATURE_VALUE_SPECIES, nullptr),
        scene.Menu() != nullptr ? scene.Menu()->state : -1);
    std::printf("failures %d\n", failures);
    // Pushes the buffered lines out before the window is closed, so they are not lost if closing
    // ends the process abruptly.
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(StartMenuEvolutionScreenshot, TheItemsEvolutionPlaysItsFlickerAndTheMenuComesBack)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunDemonstration, 240);
    // Checked first, since the exit code means something only if the child ended by itself. The
    // child's output is added to each failure message.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The searched texts include the line end and must match the printf formats in
    // RunDemonstration exactly, so both change together.
    EXPECT_NE(child.output.find("scene on heap 73, flags 0, kinds 7 to 8\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("flicker: state 8, top 40, message 915\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("after: kind 8, menu 1\n"), std::string::npos) << child.output;
}

} // namespace
