// A demonstration link battle of one creature a side, run twice: as the
// engine host (link id 0) with a partner that acknowledges as link id 1
// and answers its battler, then as the other machine (link id 1) fed the
// host's stream of display messages one a frame. The second machine runs
// no engine step, only its displays, and shows the same commands.
#include "display_system_fixture.h"

#include "game/battle/battle_comm.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/turn_controller.h"
#include "game/link/comm_command.h"
#include "game/system/memory/sys_task.h"
#include "support/battle_demo_data.h"
#include "support/fake_link_partner.h"

namespace {

using Stream = std::vector<std::vector<u8>>;

class LinkBattleTwoMachinesTest : public test::DisplaySystemFixture {
protected:
    void SetUp() override
    {
        DisplaySystemFixture::SetUp();
        test::WriteCreatureDataTree({ .growthRate = 1 });
        test::WriteBattleDemoData();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, BATTLE_HEAP, BATTLE_APP_HEAP_SIZE), 0);
    }

    void Start(u32 ownNetId)
    {
        setup_ = test::NewBattleDemoSetup({ 7, 100, 100, 100 }, { 16, 60, 100, 100 }, 65);
        setup_->battleType |= BATTLE_TYPE_LINK;
        setup_->ownNetId = static_cast<u16>(ownNetId);
        system_ = static_cast<BattleSystem *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(BattleSystem)));
        std::memset(system_, 0, sizeof *system_);
        BattleSetupView view;
        Battle_ReadSetup(setup_, &view);
        ASSERT_TRUE(BattleSystem_InitFromSetup(system_, &view));
        test::ResetDisplayLog();
        BattleController_ResetStepTrace();
    }

    void Frame()
    {
        BattleApp_RunFrame(system_);
        SysTask_RunList(SysTask_GetMainList());
    }

    std::vector<std::pair<u32, u32>> Commands() const
    {
        std::vector<std::pair<u32, u32>> sent;
        for (const test::DisplayCommandEntry &e : test::DisplayLog()->entries) {
            sent.emplace_back(e.battler, e.command);
        }
        return sent;
    }

    void End()
    {
        BattleComm_Finish(system_);
        BattleSystem_FreeObjects(system_);
        Heap_Free(system_);
        system_ = nullptr;
    }
};

TEST_F(LinkBattleTwoMachinesTest, TheOtherMachineFedTheHostsStreamRunsOnlyDisplaysAndShowsTheSameBattle)
{
    // The host, with a partner machine that acknowledges every display
    // command as link id 1 and answers battler 1's requests.
    Stream stream;
    test::FakeLinkPartner partner(0);
    u32 partnerAcks = 0;
    partner.SetReply([&](u32 command, const std::vector<u8> &data) {
        std::vector<test::LinkBlock> answer;
        if (command != BATTLE_COMM_DISPLAY) {
            return answer;
        }
        stream.push_back(data);
        if (data.size() >= 5 && data[0] == BATTLE_CHANNEL_COMMAND) {
            const u8 request = data[4];
            if (data[1] == 1 && (request == 14 || request == 15 || request == 16)) {
                answer.push_back({ command, { 0, 1, 4, 0, 1, 0, 0, 0 } });
            }
            answer.push_back({ command, { 2, data[1], 4, 0, request, 1, 0, 0 } });
            partnerAcks++;
        }
        return answer;
    });
    Start(0);
    ASSERT_TRUE(BattleChannel_IsLinked(system_));
    ASSERT_TRUE(BattleSystem_IsHost(system_));
    int frames = 0;
    while (frames < 3'000 && system_->battleOver == 0) {
        Frame();
        frames++;
    }
    ASSERT_LT(frames, 3'000) << "the host's battle ended";
    const u8 hostOutcome = BattleSystem_GetOutcome(system_);
    const auto hostCommands = Commands();
    EXPECT_GT(hostCommands.size(), 20u);
    EXPECT_GT(partnerAcks, 0u);
    EXPECT_GT(BattleController_GetStepTrace()->count, 0u);
    const u8 *rows = &system_->ctx->pendingCommands[0][0][0];
    EXPECT_TRUE(std::all_of(rows, rows + sizeof system_->ctx->pendingCommands, [](u8 b) { return b == 0; }))
        << "both players' acknowledgements cleared the registry";
    End();
    BattleSetup_Free(setup_);
    setup_ = nullptr;

    // The other machine: the host's stream, one block a frame, from link id 0.
    test::FakeLinkPartner host(1);
    Start(1);
    ASSERT_FALSE(BattleSystem_IsHost(system_));
    for (size_t n = 0; n < stream.size() + 200 && system_->battleOver == 0; n++) {
        if (n < stream.size()) {
            Comm_ReceiveCommand(0, BATTLE_COMM_DISPLAY, stream[n].data(), static_cast<u32>(stream[n].size()));
        }
        Frame();
    }
    // The end command is the host's to send; it comes as the last block.
    Comm_ReceiveCommand(0, BATTLE_COMM_END, nullptr, 0);
    EXPECT_EQ(system_->battleOver, 1);
    EXPECT_EQ(BattleController_GetStepTrace()->count, 0u) << "no engine here";
    EXPECT_EQ(Commands(), hostCommands) << "the same commands for the same battlers, in order";
    EXPECT_NE(hostOutcome, 0);
    End();
}

} // namespace
