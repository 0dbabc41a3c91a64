// The link glue of the display channel: what command 23 brings is checked
// once where it enters, whatever a partner sends.
#include "display/display_system_fixture.h"

#include "game/battle/battle_comm.h"
#include "game/battle/battle_controller.h"
#include "game/link/comm_command.h"
#include "game/link/comm_state.h"
#include "game/system/memory/sys_task.h"
#include "game/link/comm.h"
#include "game/link/comm_system.h"
#include "support/link_seam.h"
#include "support/scripted_battle.h"

#include <memory>
#include <random>

namespace {

class BattleCommDisplayTest : public test::DisplaySystemFixture {
protected:
    std::unique_ptr<test::LinkSeam> partner_;

    void SetUp() override
    {
        DisplaySystemFixture::SetUp();
        // A running two-player link in relay mode: every machine's display
        // commands, the own ones too, come back through the frames.
        partner_ = std::make_unique<test::LinkSeam>(0, 1);
        partner_->Start();
        // These cases follow the battle's own handling of bad blocks past
        // a raised link error: without the link state machine's context a
        // raised error does not stop the link's exchange.
        CommState_Destroy();
        Comm_RequestRelayMode();
        partner_->Frames(3);
        partner_->SetReply([](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; });
        Build(BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK);
        BattleComm_ResetDroppedMessages();
        CommState_SetAuxFlag(0);
    }

    void TearDown() override
    {
        if (system_ != nullptr) {
            BattleComm_Finish(system_);
        }
        partner_.reset();
        DisplaySystemFixture::TearDown();
    }

    // The partner's block over the frames (by reference: some are longer
    // than its send ring), dispatched by the link's update.
    void Receive(const std::vector<u8> &block)
    {
        ASSERT_EQ(partner_->PeerSendByRef(1, BATTLE_COMM_DISPLAY, block.data(), static_cast<u32>(block.size())), 1u);
        for (u32 frame = 0; frame < 60 && !partner_->PeerSent(1); frame++) {
            partner_->Frame();
        }
        ASSERT_TRUE(partner_->PeerSent(1));
        partner_->Frames(kRoundTrip);
    }

    static constexpr u32 kRoundTrip = 3;

    void ExpectRingsInBounds() const
    {
        for (const BattleRing *ring : { &system_->queue0, &system_->queue1 }) {
            EXPECT_LT(ring->read, BATTLE_RING_SIZE);
            EXPECT_LT(ring->write, BATTLE_RING_SIZE);
            EXPECT_GE(ring->end, 0);
            EXPECT_LT(ring->end, static_cast<s16>(BATTLE_RING_SIZE));
        }
    }
};

TEST_F(BattleCommDisplayTest, TheBattleSystemStartsTheLinkTasksAndTheirTableWithAPartnerAttached)
{
    EXPECT_TRUE(BattleChannel_IsLinked(system_));
    EXPECT_EQ(CommCmd_GetContext(), system_);
    BattleComm_Finish(system_);
    EXPECT_FALSE(BattleChannel_IsLinked(system_)) << "the tasks gone with their stop bytes";
    EXPECT_EQ(CommCmd_GetContext(), nullptr);
}

TEST_F(BattleCommDisplayTest, ABlockIsTakenOnlyWhenItsHeaderIsSoundAndItCarriesWhatItClaims)
{
    struct Case {
        const char *name;
        std::vector<u8> block;
        u32 taken; // bytes appended to ring 1
    };
    std::vector<u8> oversized { 1, 0, 0x2C, 0x01 }; // 300 bytes
    oversized.resize(4 + 300, 7);
    const Case cases[] = {
        { "shorter than a header", { 1, 0, 0 }, 0 },
        { "empty", {}, 0 },
        { "shorter than its size", { 1, 0, 8, 0, 7, 0, 0, 0 }, 0 },
        { "a payload over 256 bytes", oversized, 0 },
        { "kind 3", { 3, 0, 4, 0, 7, 0, 0, 0 }, 0 },
        { "battler 4", { 1, 4, 4, 0, 7, 0, 0, 0 }, 0 },
        { "battler 255", { 0, 255, 4, 0, 1, 0, 0, 0 }, 0 },
        { "a command", { 1, 1, 4, 0, 7, 0, 0, 0 }, 8 },
        { "bytes past its size are not kept", { 2, 0, 4, 0, 7, 1, 0, 0, 9, 9, 9 }, 8 },
        { "a header alone", { 0, 0, 0, 0 }, 4 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const u16 before = system_->queue1.write;
        const u32 dropped = BattleComm_GetDroppedMessages();
        Receive(c.block);
        EXPECT_EQ(system_->queue1.write, before + c.taken);
        EXPECT_EQ(BattleComm_GetDroppedMessages(), dropped + (c.taken == 0 ? 1 : 0));
    }
    EXPECT_EQ(CommState_GetAuxFlag(), 0u) << "malformed blocks drop quietly";
}

TEST_F(BattleCommDisplayTest, ABlockThatWouldOverwriteUndeliveredMessagesIsDroppedAndRaisesTheLinkError)
{
    // The writer wrapped and sits 100 bytes before the undelivered head.
    BattleRing &ring = system_->queue1;
    ring.read = 200;
    ring.write = 100;
    ring.end = 4'000;
    std::vector<u8> block { 1, 0, 96, 0 };
    block.resize(100, 0);
    block[4] = 7;
    Receive(block);
    EXPECT_EQ(ring.write, 100) << "nothing written";
    EXPECT_EQ(CommState_GetAuxFlag(), 1u);
    EXPECT_EQ(BattleComm_GetDroppedMessages(), 1u);
    block.resize(50);
    block[2] = 46;
    Receive(block);
    EXPECT_EQ(ring.write, 150) << "one that fits is taken";
}

TEST_F(BattleCommDisplayTest, TheSendTaskHandsOneMessageAFrameToTheLinkAndEveryMachineGetsItBack)
{
    BattleChannel_SendDone(system_, 1, 7);
    BattleChannel_SendDone(system_, 0, 9);
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_EQ(system_->queue1.write, 0) << "nothing back before the link's frames";
    partner_->Frames(kRoundTrip);
    std::vector<test::LinkBlock> sent;
    for (const test::LinkBlock &b : partner_->Received()) {
        if (b.command == BATTLE_COMM_DISPLAY) {
            sent.push_back(b);
        }
    }
    ASSERT_EQ(sent.size(), 1u) << "one message a frame";
    EXPECT_EQ(sent[0].data, (std::vector<u8> { 2, 1, 4, 0, 7, 0, 0, 0 }));
    EXPECT_EQ(system_->queue1.write, 8) << "the own copy came back";
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_EQ(BattleChannel_GetLog()->delivered[BATTLE_CHANNEL_DONE], 1u) << "delivered by the receive task";
    partner_->Frames(kRoundTrip);
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_EQ(BattleChannel_GetLog()->delivered[BATTLE_CHANNEL_DONE], 2u);
    EXPECT_EQ(partner_->Received().size(), 2u);
    EXPECT_EQ(BattleRing_Peek(&system_->queue0), nullptr);
}

TEST_F(BattleCommDisplayTest, TheEndCommandStopsBothTasksAndEndsTheBattle)
{
    BattleComm_SendEnd(system_);
    partner_->Frames(kRoundTrip);
    EXPECT_EQ(system_->battleOver, 1);
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_EQ(system_->linkTasks[0], nullptr);
    EXPECT_EQ(system_->linkTasks[1], nullptr);
    EXPECT_FALSE(BattleChannel_IsLinked(system_));
}

// Random blocks aimed at the checks: headers near the limits, payloads of
// any bytes. Nothing is read or written outside the rings, the areas, the
// registry and the tables (the sanitizers watch), and every ring index
// stays in its ring.
TEST_F(BattleCommDisplayTest, CraftedAndRandomBlocksFaultNothing)
{
    std::mt19937 random(108);
    for (u32 n = 0; n < 4'000; n++) {
        const u32 payload = random() % 2 == 0 ? random() % 8 : random() % 300;
        std::vector<u8> block(4 + payload);
        for (u8 &byte : block) {
            byte = static_cast<u8>(random());
        }
        block[0] = static_cast<u8>(random() % 4);
        block[1] = static_cast<u8>(random() % 5);
        const u32 claimed = random() % 4 == 0 ? random() % 512 : payload;
        block[2] = static_cast<u8>(claimed);
        block[3] = static_cast<u8>(claimed >> 8);
        block.resize(random() % 8 == 0 ? random() % block.size() : block.size());
        Receive(block);
        SysTask_RunList(SysTask_GetMainList());
        for (u32 i = 0; i < system_->battlerCount; i++) {
            BattleDisplay_Dispatch(system_, system_->battlers[i]);
        }
        ExpectRingsInBounds();
        if (testing::Test::HasFailure()) {
            break;
        }
    }
    EXPECT_GT(BattleComm_GetDroppedMessages(), 0u);
}

// A partner answering every block with garbage while a battle runs.
TEST_F(BattleCommDisplayTest, APartnerSendingGarbageDuringTheBattleFaultsNothing)
{
    test::WriteScriptedBattle({ .outcome = 1, .waits = 30 });
    u32 frames = 0;
    for (u32 seed = 1; seed <= 12; seed++) {
        SCOPED_TRACE(seed);
        BattleComm_Finish(system_);
        BattleSystem_FreeObjects(system_);
        std::memset(system_, 0, sizeof *system_);
        BattleSetupView view;
        Battle_ReadSetup(setup_, &view);
        ASSERT_TRUE(BattleSystem_InitFromSetup(system_, &view));
        partner_->SendGarbage(seed);
        for (u32 frame = 0; frame < 400 && system_->battleOver == 0; frame++, frames++) {
            BattleApp_RunFrame(system_);
            SysTask_RunList(SysTask_GetMainList());
            partner_->Frame();
            ExpectRingsInBounds();
        }
    }
    EXPECT_GT(frames, 12u) << "the battles ran";
    EXPECT_FALSE(partner_->Received().empty()) << "the partner took the battles' blocks";
}

} // namespace
