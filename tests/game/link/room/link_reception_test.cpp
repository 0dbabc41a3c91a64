// The reception the scripts open: the field side starts the link state
// machine, the reception opens once the link layer is ready, the parent
// lets the asking player in and both sides meet at sync point 10; a
// declined child searches again, B cancels, an error ends the list.
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_wireless.h"
#include "game/link/room/field_comm.h"
#include "game/link/room/link_reception.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/string.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/link_seam.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::vector<u8> InfoOf(u32 owner, u16 initial)
{
    CommPlayerInfo info {};
    info.trainer.name[0] = initial;
    info.trainer.name[1] = CHAR_END;
    info.trainer.id = 100 + owner;
    info.owner = static_cast<u8>(owner);
    const auto *bytes = reinterpret_cast<const u8 *>(&info);
    return std::vector<u8>(bytes, bytes + COMM_INFO_SIZE);
}

class LinkReceptionTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        Comm_ClearCommandError();
        test::ReleaseAllInput();
        Input_Update();
    }
    void TearDown() override
    {
        LinkReception_GetResult();
        FieldComm_Delete();
        seam_.reset();
        test::ReleaseAllInput();
        Input_Update();
    }

    void Seam(u32 ownId, test::LinkSeam::Reply reply)
    {
        seam_ = std::make_unique<test::LinkSeam>(ownId, 0);
        CommState_Destroy();
        seam_->SetTakeServices(true);
        seam_->SetReply(std::move(reply));
    }

    void Frame()
    {
        seam_->Frame();
        SysTask_RunList(SysTask_GetMainList());
    }

    // Frames as the script polls; the result, 0 when none came.
    u32 PollFor(u32 frames)
    {
        for (u32 i = 0; i < frames; i++) {
            Frame();
            if (const u32 result = LinkReception_GetResult(); result != 0) {
                return result;
            }
        }
        return 0;
    }

    std::vector<std::vector<u8>> Sent(u32 command) const
    {
        std::vector<std::vector<u8>> sent;
        for (const test::LinkBlock &block : seam_->Received()) {
            if (block.command == command) {
                sent.push_back(block.data);
            }
        }
        return sent;
    }

    std::unique_ptr<test::LinkSeam> seam_;
    std::vector<u8> partnerInfo_ = InfoOf(1, 'R');
    std::vector<u8> parentInfo_ = InfoOf(0, 'P');
};

TEST_F(LinkReceptionTest, TheParentLetsTheAskingPlayerInAndBothMeetAtTheStartSync)
{
    Seam(0, [](u32 command, const std::vector<u8> &data) -> std::vector<test::LinkBlock> {
        if (command == COMM_CMD_PLAYER_SYNC_NO && data.size() == 2 && data[0] == 0) {
            return { { COMM_CMD_SYNC_NO, { data[1] } } };
        }
        return {};
    });
    LinkReception_StartParent(nullptr, 0, 1, 2);
    ASSERT_NE(LinkReception_Get(), nullptr);
    EXPECT_EQ(FieldComm_GetState(), FieldCommState::ParentWaitConnection);
    EXPECT_EQ(PollFor(40), 0u);
    EXPECT_EQ(FieldComm_GetState(), FieldCommState::ParentIdle) << "the screen opened";
    seam_->Join(1);
    seam_->Frames(4);
    ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_OWN_INFO, partnerInfo_.data(), COMM_INFO_SIZE), 1u);
    EXPECT_EQ(PollFor(120), LINK_RECEPTION_LINKED);
    EXPECT_EQ(LinkReception_Get(), nullptr) << "the result frees the reception";
    EXPECT_EQ(Sent(COMM_CMD_STATUS), (std::vector<std::vector<u8>> { { LINK_STATUS_ACCEPTED, 1 } }));
    EXPECT_EQ(CommState_IsErrorCheckOn(), 1u);
    EXPECT_EQ(CommInfo_IsAccepted(1), 1u);
    EXPECT_NE(FieldComm_GetMan(), nullptr) << "the room flow carries the link on";
}

TEST_F(LinkReceptionTest, TheChildAsksTheFirstParentAndFollowsItsAnswer)
{
    const std::vector<u8> &own = partnerInfo_;
    Seam(1, [&](u32 command, const std::vector<u8> &data) -> std::vector<test::LinkBlock> {
        if (command == COMM_CMD_OWN_INFO) {
            return { { COMM_CMD_RELAYED_INFO, parentInfo_, 0 }, { COMM_CMD_RELAYED_INFO, own, 0 } };
        }
        if (command == COMM_CMD_SYNC_NO && data.size() == 1) {
            return { { COMM_CMD_PLAYER_SYNC_NO, { 0, data[0] }, 0 }, { COMM_CMD_PLAYER_SYNC_NO, { 1, data[0] }, 0 },
                { COMM_CMD_SYNC_REACHED, { data[0] }, 0 } };
        }
        return {};
    });
    LinkReception_StartChild(nullptr, 0, 0, 0);
    EXPECT_EQ(PollFor(60), 0u);
    ASSERT_NE(CommInfo_GetPlayerProfile(1), nullptr) << "joined and known";
    // Declined first: back to searching, then asked again and let in.
    const u8 declined[2] = { LINK_STATUS_DECLINED, 1 };
    ASSERT_EQ(seam_->PeerSend(0, COMM_CMD_STATUS, declined, 2), 1u);
    EXPECT_EQ(PollFor(60), 0u);
    ASSERT_TRUE(seam_->Received().size() > 0);
    const u8 accepted[2] = { LINK_STATUS_ACCEPTED, 1 };
    for (u32 i = 0; i < 200 && CommInfo_GetPlayerProfile(1) == nullptr; i++) {
        Frame();
    }
    seam_->Frames(5);
    ASSERT_EQ(seam_->PeerSend(0, COMM_CMD_STATUS, accepted, 2), 1u);
    EXPECT_EQ(PollFor(200), LINK_RECEPTION_LINKED);
    EXPECT_EQ(CommState_IsErrorCheckOn(), 1u);
}

TEST_F(LinkReceptionTest, BCancelsAWaitingParent)
{
    Seam(0, [](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; });
    LinkReception_StartParent(nullptr, 0, 0, 0);
    EXPECT_EQ(PollFor(40), 0u);
    test::HoldButtons({ SIM_BUTTON_B });
    Input_Update();
    EXPECT_EQ(PollFor(2), LINK_RECEPTION_CANCELLED);
    test::ReleaseAllInput();
    Input_Update();
    EXPECT_EQ(FieldComm_GetState(), FieldCommState::EndRemovePlayers) << "the link ends";
    for (u32 i = 0; i < 120 && FieldComm_GetMan() != nullptr; i++) {
        Frame();
    }
    EXPECT_EQ(FieldComm_GetMan(), nullptr);
}

TEST_F(LinkReceptionTest, AnErrorWhileListingEndsTheReception)
{
    Seam(0, [](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; });
    LinkReception_StartParent(nullptr, 0, 0, 0);
    EXPECT_EQ(PollFor(40), 0u);
    ASSERT_EQ(FieldComm_GetState(), FieldCommState::ParentIdle);
    Comm_RaiseCommandError();
    EXPECT_EQ(PollFor(2), LINK_RECEPTION_LIST_ERROR);
    Comm_ClearCommandError();
    // A second start while the link runs starts nothing.
    EXPECT_EQ(LinkReception_GetResult(), LINK_RECEPTION_CANCELLED) << "none running";
}

} // namespace
