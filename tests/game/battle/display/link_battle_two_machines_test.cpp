// A demonstration link battle of one creature a side over a running link
// in relay mode, run twice: as the engine host (link id 0) with a partner
// that acknowledges as link id 1 and answers its battler, then as the
// other machine (link id 1) fed the host's stream of display messages
// over the frames, in order. The second machine runs
// no engine step, only its displays, and shows the same commands. As a
// link battle's end does, the won and lost sub-scripts send the result
// (command 65) before the fade, so both machines end with one result,
// each from its own side: the host's win is the other player's loss.
#include "display_system_fixture.h"

#include "game/battle/battle_comm.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/turn_controller.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_system.h"
#include "game/system/memory/sys_task.h"
#include "support/battle_demo_data.h"
#include "support/battle_script_builder.h"
#include "support/link_seam.h"

#include <memory>

namespace {

using Stream = std::vector<std::vector<u8>>;

test::Bytes LinkEnd(u32 message)
{
    test::BattleScriptBuilder b;
    b.Op(test::kBtlPrintMessage, { message, 0 })
        .Op(test::kBtlWaitDisplay)
        .Op(test::kBtlSendLinkResult)
        .Op(test::kBtlWaitDisplay)
        .Op(test::kBtlFadeOutBattle)
        .Op(test::kBtlWaitDisplay)
        .Return();
    return b.Build();
}

// The host's fighter against the partner's, and how the battle ends on
// the host and on the other machine.
struct LinkEndCase {
    const char *name;
    test::DemoFighter host;
    test::DemoFighter partner;
    u8 hostOutcome;
    u8 otherOutcome;
};

class LinkBattleTwoMachinesTest : public test::DisplaySystemFixture,
                                  public ::testing::WithParamInterface<LinkEndCase> {
protected:
    void SetUp() override
    {
        DisplaySystemFixture::SetUp();
        test::WriteCreatureDataTree({ .growthRate = 1 });
        test::WriteBattleDemoData();
        std::map<u32, test::Bytes> subScripts = test::BattleDemoSubScripts();
        subScripts[4] = LinkEnd(test::kDemoWonMessage);
        subScripts[5] = LinkEnd(test::kDemoLostMessage);
        test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, test::StandardSubScripts(subScripts));
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, BATTLE_HEAP, BATTLE_APP_HEAP_SIZE), 0);
    }

    void TearDown() override
    {
        link_.reset();
        DisplaySystemFixture::TearDown();
    }

    // A two-player link with this machine as the given id, in relay mode:
    // every machine's display commands, its own too, come back through
    // the frames.
    test::LinkSeam &Link(u32 ownNetId)
    {
        link_.reset();
        link_ = std::make_unique<test::LinkSeam>(ownNetId, 1);
        link_->Start();
        Comm_RequestRelayMode();
        for (int frame = 0; frame < 30 && Comm_GetTransferMode() != 1; frame++) {
            link_->Frame();
        }
        EXPECT_EQ(Comm_GetTransferMode(), 1u);
        link_->Frames(2);
        return *link_;
    }

    void Start(u32 ownNetId)
    {
        setup_ = test::NewBattleDemoSetup(GetParam().host, GetParam().partner, 65);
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

    // The battle's frame, then the link's: its update, the V-blank send
    // and the other machine's answer.
    void Frame()
    {
        BattleApp_RunFrame(system_);
        SysTask_RunList(SysTask_GetMainList());
        link_->Frame();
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

    std::unique_ptr<test::LinkSeam> link_;
};

TEST_P(LinkBattleTwoMachinesTest, TheOtherMachineFedTheHostsStreamRunsOnlyDisplaysAndShowsTheSameBattle)
{
    // The host, with a partner machine that acknowledges every display
    // command as link id 1 and answers battler 1's requests.
    Stream stream;
    test::LinkSeam &partner = Link(0);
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

    // The other machine: the host's stream from link id 0, each block
    // queued as soon as the host's send queue takes it.
    test::LinkSeam &host = Link(1);
    std::vector<u32> answered;
    host.SetReply([&](u32 command, const std::vector<u8> &) {
        answered.push_back(command);
        return std::vector<test::LinkBlock> {};
    });
    Start(1);
    ASSERT_FALSE(BattleSystem_IsHost(system_));
    size_t fed = 0;
    for (int frame = 0; frame < 20'000 && (fed < stream.size() || !host.PeerSent(0)); frame++) {
        if (fed < stream.size()
            && host.PeerSendByRef(0, BATTLE_COMM_DISPLAY, stream[fed].data(), static_cast<u32>(stream[fed].size())) == 1) {
            fed++;
        }
        Frame();
    }
    ASSERT_EQ(fed, stream.size());
    ASSERT_TRUE(host.PeerSent(0));
    for (int frame = 0; frame < 200 && system_->battleOver == 0; frame++) {
        Frame();
    }
    EXPECT_EQ(system_->battleOver, 0) << "only the host's end command ends the battle here";
    EXPECT_NE(std::count(answered.begin(), answered.end(), BATTLE_COMM_DISPLAY), 0) << "this machine acknowledged";
    // The end command is the host's to send; it comes as the last block.
    ASSERT_EQ(host.PeerSend(0, BATTLE_COMM_END, nullptr, 0), 1u);
    for (int frame = 0; frame < 20 && system_->battleOver == 0; frame++) {
        Frame();
    }
    EXPECT_EQ(system_->battleOver, 1);
    EXPECT_EQ(BattleController_GetStepTrace()->count, 0u) << "no engine here";
    EXPECT_EQ(Commands(), hostCommands) << "the same commands for the same battlers, in order";
    ASSERT_EQ(hostOutcome, GetParam().hostOutcome);
    ASSERT_EQ(BattleSystem_GetBattlerSide(system_, 0), 1u) << "the host's battler is this machine's foe";
    EXPECT_EQ(BattleSystem_GetOutcome(system_), GetParam().otherOutcome)
        << "the result command ended the same battle here, seen from this side";
    End();
}

INSTANTIATE_TEST_SUITE_P(Ends, LinkBattleTwoMachinesTest,
    ::testing::Values(LinkEndCase { "HostWins", { 7, 100, 100, 100 }, { 16, 60, 100, 100 }, 1, 2 },
        LinkEndCase { "HostLoses", { 7, 30, 20, 100 }, { 16, 100, 200, 100, 50, test::kDemoMove, 20 }, 2, 1 }),
    [](const ::testing::TestParamInfo<LinkEndCase> &info) { return std::string(info.param.name); });

} // namespace
