// The mixer as the online club starts it, in real processes: a field
// opened once, then forked into two players beside the program's match
// server on 127.0.0.1. Each player's club session (script command 163)
// logs in through the matching screen's stand-in, which waits for the
// match; the mixing room's answer starts the shell through the launch
// record; the bag gives the player's berry, the pot is stirred, both say no;
// the shell's exit meets the other at the online sync point, and the
// session ends the link and leaves. Both cases hold the host's treat.
#include "game/data/goods/treat_case.h"
#include "game/data/items/bag.h"
#include "game/data/items/berry_data.h"
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/minigames/berry_mixer/berry_mixer.h"
#include "game/online/online_club_apps.h"
#include "game/online/online_match.h"
#include "game/online_club/online_club_session.h"
#include "game/system/input/input.h"
#include "game/system/save/save_data.h"
#include "support/bag_keys.h"
#include "support/berry_mixer_archive.h"
#include "support/berry_tag_data.h"
#include "support/fork_run.h"
#include "support/net_console.h"
#include "support/online_link_game.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"
#include "support/club_matching_script.h"
#include "tp/tp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kAfter = 0x4003;
constexpr u32 kClubWorkSize = 1188;

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The matching screen's part of the club's link, as in the club's own
// tests: the first run logs in and holds until both players are matched;
// a later run ends the link.
SaveData *sSave;
std::string sAskedMark;
bool sEnding;
u32 sIndex;
bool sJoining;
onlinetest::Records sRecords;

bool HoldForTheMatch(u32 run)
{
    if (run == 1) {
        if (CommState_Exists() == 0) {
            if (CommState_StartOnlineClub(sSave, kClubWorkSize) == nullptr) {
                std::printf("the club's link did not start\n");
                return true;
            }
            CommState_SetOnlineMode19();
            test::Touch(sAskedMark);
        }
        if (OnlineMatch_Exists() != 0) {
            onlinetest::PollFriends();
        }
        onlinetest::ClubJoinStep(sIndex, &sJoining);
        return CommState_GetState() == CommStateId::Matched && Comm_GetConnectedCount() == 2;
    }
    if (CommState_Exists() != 0) {
        if (!sEnding) {
            sEnding = true;
            CommState_EndOnline();
        }
        return false;
    }
    return true;
}

class BerryMixerClubTest : public test::SceneField {
protected:
    void WriteExtraData() override
    {
        test::WriteBerryRecords({ { 0, { 0, 0, { 20, 0, 0, 0, 0 }, 25 } }, { 1, { 0, 0, { 0, 20, 0, 0, 0 }, 30 } },
            { 2, { 0, 0, { 0, 0, 20, 0, 0 }, 35 } }, { 3, { 0, 0, { 0, 0, 0, 20, 0 }, 40 } } });
        test::WriteBerryMixerArchive();
        // The berries in their own pocket, where the bag and the shell look.
        u32 members = 0;
        for (u32 item = 0; item < ITEM_COUNT; item++) {
            members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
        }
        std::vector<test::Bytes> records(members, test::ItemRecord({ { ITEM_PARAM_POCKET, 0 } }));
        for (u32 berry = 0; berry < 4; berry++) {
            records[ItemTable_GetValue(static_cast<u32>(Berry_GetItemId(berry)), ITEM_TABLE_DATA_MEMBER)]
                = test::ItemRecord({ { ITEM_PARAM_POCKET, BAG_POCKET_BERRIES } });
        }
        test::WriteGameArchive(test::kSceneItemArchive, records);
    }
    std::map<u32, std::vector<u8>> ExtraBanks() override
    {
        std::map<u32, std::vector<u8>> banks;
        test::AddBerryMixerBanks(banks);
        return banks;
    }

    const BerryMixerGame *Game()
    {
        const Process *child = fieldSystem_->processBlock != nullptr ? fieldSystem_->processBlock->childProcess : nullptr;
        const BerryMixerShell *shell = BerryMixer_GetShell(child);
        return shell != nullptr && shell->child != nullptr
            ? static_cast<const BerryMixerGame *>(Process_GetData(shell->child))
            : nullptr;
    }

    // One player's session, to its end; writes what its case got.
    // Dropping: the process dies (kill -9) once its game has ended, before
    // the shell's exit meets the others at the online sync point.
    int Play(u32 index, const std::string &base, bool drop = false)
    {
        if (!onlinetest::StartOnlineParts(index)) {
            std::printf("no socket layer\n");
            return 1;
        }
        onlinetest::StartSoundDriver();
        onlinetest::FillRoster(save_, index, 2, sRecords);
        sIndex = index;
        sJoining = false;
        // The touch panel, which the field's start leaves off, and the
        // channel its samples come through.
        test::StartPxiChannelInChild();
        Input_Init();
        const u16 berry = static_cast<u16>(Berry_GetItemId(index == 0 ? 0 : 2));
        if (!Bag_TryAddItem(SaveData_GetBag(save_), berry, 1, HEAP_ID_APPLICATION)) {
            return 3;
        }
        TreatCase_Init(SaveData_GetTreatCase(save_));
        test::BagKeys bag;
        bag.item = berry;
        bag.command = BAG_COMMAND_CHOOSE;
        sSave = save_;
        sAskedMark = base + "/asked_" + std::to_string(index);
        sEnding = false;
        test::ClubMatchingScript_Set({ 11, ONLINE_CLUB_CHOICE_LEAVE });
        OnlineClubRoom_SetStandInAnswers({ { 1, 2 } });
        test::ClubMatchingScript_SetHold(HoldForTheMatch);
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        bool mixed = false;
        bool shellSeen = false;
        u32 tick = 0;
        double angle = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(150);
        while (std::chrono::steady_clock::now() < end
            && (FieldSystem_HasTask(fieldSystem_) || !FieldSystem_IsMapActive(fieldSystem_))) {
            const Process *child = fieldSystem_->processBlock != nullptr ? fieldSystem_->processBlock->childProcess
                                                                         : nullptr;
            shellSeen = shellSeen || BerryMixer_GetShell(child) != nullptr;
            if (drop && BerryMixer_GetShell(child) != nullptr && BerryMixer_GetShell(child)->games == 1) {
                std::fflush(stdout);
                raise(SIGKILL);
            }
            const BerryMixerGame *game = Game();
            std::vector<SimButton> keys;
            if (BagApp_GetRunning() != nullptr) {
                keys = bag.Next();
            } else if (game != nullptr && game->state == 10 && game->subState >= 2 && game->subState <= 5) {
                keys = ++tick % 2 == 0 ? std::vector<SimButton> { game->subState == 4 ? SIM_BUTTON_B : SIM_BUTTON_A }
                                       : std::vector<SimButton> {};
            }
            if (game != nullptr && game->state == 7) {
                mixed = true;
                angle += (game->shared.players[0].stir.direction == 0 ? 1 : -1) * 2 * 3.14159265358979 / 13;
                test::SetTouch(static_cast<u16>(128 + 56 * std::cos(angle)),
                    static_cast<u16>(96 + 56 * std::sin(angle)), 1);
            } else {
                test::SetTouch(0, 0, 0);
            }
            TP_PxiCallback(TP_PXI_TAG, 0, 0);
            // The main loop's link update, which the field's frame leaves out.
            Comm_Update();
            Frame(keys);
            // The game's pace, so that both pots hear each other's pens in
            // time and the login's 3,600 frames last a minute.
            std::this_thread::sleep_for(std::chrono::milliseconds(
                game != nullptr || CommState_GetState() == CommStateId::OnlineLogin ? 16 : 2));
        }
        {
            const Process *child = fieldSystem_->processBlock != nullptr ? fieldSystem_->processBlock->childProcess
                                                                         : nullptr;
            const BerryMixerShell *shell = BerryMixer_GetShell(child);
            std::printf("end: shell sub %d bag %d game %d link state %d count %u\n", shell ? int(shell->subStep) : -1,
                BagApp_GetRunning() != nullptr, Game() ? int(Game()->state) : -1, int(CommState_GetState()), Comm_GetConnectedCount());
        }
        const TreatCase *treats = SaveData_GetTreatCase(save_);
        const Treat &t = treats->treats[0];
        std::ofstream out(base + "/result_" + std::to_string(index));
        out << TreatCase_CountTreats(treats) << " " << int { t.kind } << " " << int { t.flavours[0] } << " "
            << int { t.flavours[1] } << " " << int { t.flavours[2] } << " " << int { t.flavours[3] } << " "
            << int { t.flavours[4] } << " " << int { t.quality } << "\n";
        std::printf("shell %d stirred %d runs %u link %u map %d after %u berries left %u\n", shellSeen ? 1 : 0,
            mixed ? 1 : 0, test::ClubMatchingScript_GetRuns(), CommState_Exists(),
            FieldSystem_IsMapActive(fieldSystem_) ? 1 : 0, Var(kAfter),
            Bag_GetItemQuantity(SaveData_GetBag(save_), berry, HEAP_ID_APPLICATION));
        std::fflush(stdout);
        return 0;
    }
};

class BerryMixerClubRunTest : public BerryMixerClubTest {
protected:
    // The service and the two players' processes from one opened field;
    // player 1 drops after its game when asked. The marks lie beside the
    // data: the fixture's directory stays the working one.
    std::vector<test::ChildResult> Run(bool drop)
    {
        ScriptBuilder b;
        test::HomeScripts(b);
        b.Op(ScriptOp::RunLinkClubFlow).Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::End);
        Open(b.Build(), { "x" });
        base_ = dir_.file("marks");
        std::filesystem::create_directory(base_);
        onlinetest::MakeRecords(&sRecords, 2);
        auto service = onlinetest::StartLinkService();
        if (!service->Ready()) {
            ADD_FAILURE() << "the online service did not start";
            return {};
        }
        std::vector<std::function<int()>> bodies;
        for (u32 i = 0; i < 2; i++) {
            bodies.push_back([&, i]() -> int {
                // Player 0 hosts the match; player 1 joins it.
                if (i != 0 && !test::WaitUntil([&] { return test::PathExists(base_ + "/asked_0"); }, 60000)) {
                    return 2;
                }
                return Play(i, base_, drop && i == 1);
            });
        }
        return test::ForkRunSideBySide(bodies, 240);
    }

    std::string base_;
};

constexpr const char *kEndedWell = "shell 1 stirred 1 runs 2 link 0 map 1 after 1 berries left 0\n";

TEST_F(BerryMixerClubRunTest, TwoClubPlayersMixOnlineThroughTheSessionAndGetTheSameTreat)
{
    const std::vector<test::ChildResult> results = Run(false);
    ASSERT_EQ(results.size(), 2u);
    for (u32 i = 0; i < 2; i++) {
        EXPECT_TRUE(results[i].exited && results[i].exitCode == 0) << results[i].output;
        EXPECT_NE(results[i].output.find(kEndedWell), std::string::npos) << "player " << i << ":\n"
                                                                         << results[i].output;
    }
    const std::string host = ReadFile(base_ + "/result_0");
    EXPECT_EQ(ReadFile(base_ + "/result_1"), host) << "both cases got the host's treat";
    EXPECT_EQ(host.substr(0, 2), "2 ") << host;
    EXPECT_NE(host.substr(0, 5), "2 27 ") << "stirred different berries are no foul treat: " << host;
}

// The online link keeps no accepted players' list: the exit's wait counts
// the players the game started with, so a partner gone after the game
// never holds the other at the sync point.
TEST_F(BerryMixerClubRunTest, APartnerDroppedAfterTheGameNeverStallsTheOnlineSyncPoint)
{
    const std::vector<test::ChildResult> results = Run(true);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].signal, SIGKILL) << results[1].output;
    EXPECT_TRUE(results[0].exited && results[0].exitCode == 0) << results[0].output;
    EXPECT_NE(results[0].output.find(kEndedWell), std::string::npos) << results[0].output;
    EXPECT_EQ(ReadFile(base_ + "/result_0").substr(0, 2), "2 ") << "the host kept its treats";
}

} // namespace
