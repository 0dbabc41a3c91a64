// The swap at the battle room's table in the real window: the list of the
// partner's three creatures with the cursor on the second, then the choice
// window for the picked one.
#include "game/link_rooms/battle_table.h"
#include "game/link_rooms/battle_table_room.h"
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/data/storage/party.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "support/battle_room_data.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/host_clock.h"
#include "support/link_seam.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

s32 Done(Process *, u32 *)
{
    return 1;
}

// The party menu's stand-in: the first three creatures, confirmed.
s32 ConfirmThree(Process *process, u32 *)
{
    auto *args = static_cast<PartyMenuArgs *>(process->args);
    // Entries count from 1 and 0 is an empty place, so this selects the first, second and third
    // party members.
    const u8 chosen[PARTY_MENU_SELECTION_LENGTH] = { 1, 2, 3, 0, 0, 0 };
    std::memcpy(args->selection, chosen, sizeof chosen);
    args->slot = PARTY_MENU_SLOT_CONFIRM;
    return 1;
}
constexpr ProcessTemplate kMenuStandIn = { Done, ConfirmThree, Done, -1 };

// Wraps the normal task runner so that a party menu launched during this frame's tasks gets its
// steps replaced before its own init has run. After the swap steps.init is Done, so the same child
// no longer matches.
s32 RunTasks(FieldSystem *fieldSystem)
{
    const s32 result = FieldSystem_RunTasks(fieldSystem);
    Process *child = fieldSystem->processBlock->childProcess;
    if (child != nullptr && child->state <= PROCESS_STATE_INIT && child->steps.init == PartyMenu_ProcessTemplate.init) {
        child->steps = kMenuStandIn;
    }
    return result;
}

void TableDone(u32 ok, const Party *)
{
    // The parent process searches for this line: a swap that is called off must print "done 0".
    std::printf("done %u\n", ok);
}

// Value-initialised, so every service pointer is null: the table runs here with no room behind it.
// It has static storage because it is registered by address.
const BattleRoomServices kRoom {};

struct TableScene : test::SceneWindow {
    std::unique_ptr<test::LinkSeam> seam;

    bool Open()
    {
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, test::BattleRoomBanks());
        test::WriteDemoFontArchive();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, test::PersonScene());
        return OpenWindowOn(tree);
    }

    // Child 1 of the partner (link id 0), which decides every point the
    // game starts at once and answers the team and the pick.
    bool Link()
    {
        seam = std::make_unique<test::LinkSeam>(1, BATTLE_ROOM_TABLE_SWAP_SERVICE);
        seam->SetTakeServices(true);
        const std::vector<u8> team = test::TeamBlock(test::kPartnerSpecies, 1);
        // The team is captured by value because the seam keeps calling this function long after
        // Link has returned.
        seam->SetReply([team](u32 command, const std::vector<u8> &data) {
            if (command == COMM_CMD_SYNC_NO && data.size() == 1) {
                return std::vector<test::LinkBlock> { { COMM_CMD_SYNC_REACHED, data } };
            }
            if (command == BATTLE_ROOM_TABLE_COMMAND_TEAM) {
                return std::vector<test::LinkBlock> { { BATTLE_ROOM_TABLE_COMMAND_TEAM, team } };
            }
            if (command == BATTLE_ROOM_TABLE_COMMAND_PICK) {
                return std::vector<test::LinkBlock> { { BATTLE_ROOM_TABLE_COMMAND_PICK, { 0 } } };
            }
            return std::vector<test::LinkBlock> {};
        });
        seam->Start();
        CommInfo_Init(save, nullptr);
        CommPlayerInfo info {};
        const test::Codes name = test::GameChars("RIVAL");
        std::copy(name.begin(), name.end(), info.trainer.name);
        info.trainer.name[name.size()] = CHAR_END;
        seam->PeerBroadcast(COMM_CMD_OWN_INFO, &info, COMM_INFO_SIZE);
        // The partner's info needs some frames to arrive. The wait stops at 60, and the return
        // value tells whether the profile came.
        for (int i = 0; i < 60 && CommInfo_GetPlayerProfile(0) == nullptr; i++) {
            seam->Frame();
        }
        return CommInfo_GetPlayerProfile(0) != nullptr;
    }

    // The link is updated before the frame and the partner answers after it, so an answer to
    // something sent in this frame is seen by the next Comm_Update at the earliest.
    void Step(const std::vector<SimButton> &buttons = {})
    {
        Comm_Update();
        Frame(buttons);
        seam->Respond();
    }

    bool RunTo(s32 state, int limit = 600)
    {
        for (int i = 0; i < limit && BattleRoomTable_GetState() != state; ++i) {
            Step();
        }
        return BattleRoomTable_GetState() == state;
    }

    int Compare(const char *name)
    {
        return test::CompareEachCompositorWithGolden([&] { Step(); }, __FILE__, name);
    }
};

int RunDemonstration()
{
    test::HostClock clock;
    clock.SetUtc(2026, 6, 15, 10, 0, 0);
    test::FieldOverlayScope overlays;
    TableScene scene;
    if (!scene.Open()) {
        // 90 and 91 cannot be mistaken for a count of failed pictures, which is at most 2.
        return 90;
    }
    scene.RunUntilOpen(60);
    Party *party = SaveData_GetParty(scene.save);
    Party_Init(party);
    for (u32 species : test::kOwnSpecies) {
        const CreatureRecord record = test::MakeCreature({ species });
        Party_AddCreature(party, &record);
    }
    if (!scene.Link()) {
        return 91;
    }
    BattleRoomTable_SetCommandTable(scene.field);
    BattleRoom_RegisterServices(&kRoom);
    FieldSystem_SetTaskRunner(RunTasks);
    const bool started = BattleRoomTable_Start(scene.field, TableDone, nullptr);
    const bool list = scene.RunTo(32, 900);
    for (int i = 0; i < 4; ++i) {
        scene.Step();
    }
    scene.Step({ SIM_BUTTON_DOWN });
    for (int i = 0; i < 3; ++i) {
        scene.Step();
    }
    // The cursor is already on the second row, yet the pick still reads 0: moving the cursor does
    // not store a pick.
    std::printf("table %d list %d pick row %u\n", started ? 1 : 0, list ? 1 : 0, BattleRoomTable_GetOwnPick());
    int failures = scene.Compare("table_swap_list.png") != 0;
    scene.Step({ SIM_BUTTON_A });
    const bool choice = scene.RunTo(38, 300);
    for (int i = 0; i < 40; ++i) {
        scene.Step();
    }
    // A has stored the cursor's row, so the pick now reads 1.
    std::printf("choice %d own pick %u\n", choice ? 1 : 0, BattleRoomTable_GetOwnPick());
    failures += scene.Compare("table_swap_choice.png") != 0;
    // Back, then back out of the list: the swap is called off.
    scene.Step({ SIM_BUTTON_B });
    scene.RunTo(32, 300);
    // If the table is back in state 32 at once, RunTo steps no frame. This empty one makes sure B
    // is released before it is pressed again.
    scene.Step();
    scene.Step({ SIM_BUTTON_B });
    for (int i = 0; i < 600 && BattleRoomTable_GetState() >= 0; ++i) {
        scene.Step();
    }
    std::printf("ended %d message %d\n", BattleRoomTable_GetState() == -1 ? 1 : 0, BattleRoomTable_GetLastMessage());
    std::printf("failures %d\n", failures);
    // Flushed by hand so that the buffered lines reach the parent however the forked child ends.
    std::fflush(stdout);
    FieldTask_RegisterRunner();
    BattleRoom_RegisterServices(nullptr);
    scene.seam.reset();
    CommState_Destroy();
    scene.CloseWindowScene();
    return failures;
}

TEST(BattleTableGolden, TheSwapListsThePartnersThreeAndThePickedOneGetsItsChoice)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunDemonstration, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The four lines follow the run: list shown with pick 0, choice window with pick 1, callback
    // with 0, end with message 15. Each is searched for on its own, so their order is not checked.
    for (const char *line : { "table 1 list 1 pick row 0\n", "choice 1 own pick 1\n", "done 0\n", "ended 1 message 15\n" }) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

} // namespace
