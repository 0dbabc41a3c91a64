// A reception script on the home field runs the link service: the person's
// script opens the reception as host (command 242) with service 0, the
// state machine makes the game the parent, the partner played by the test
// seam joins and sends its info, the host lets it in, the script gets
// result 2, meets the partner at sync point 5 (command 309), enters the
// room and leaves it (command 336), which ends the link in order and frees
// heap 15.
#include "game/field/process/field_system.h"
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_wireless.h"
#include "game/link/room/link_reception.h"
#include "game/system/memory/heap.h"
#include "game/system/text/string.h"
#include "support/link_seam.h"
#include "support/scene_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kResult = 0x4000;
constexpr u16 kLinked = 0x4001;
constexpr u16 kMet = 0x4002;
constexpr u16 kLeft = 0x4003;
constexpr u16 kSyncPoint = 5;

std::vector<u8> ReceptionScene()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll);
    b.Op(ScriptOp::LinkReceptionHost).Value(0).Value(0).Value(0).Var(kResult);
    b.Op(ScriptOp::SetVar).Var(kLinked).U16(1);
    b.Op(ScriptOp::LinkSync).Value(kSyncPoint);
    b.Op(ScriptOp::SetVar).Var(kMet).U16(1);
    b.Op(ScriptOp::StartLinkRoom).Op(ScriptOp::LeaveLinkRoom);
    b.Op(ScriptOp::SetVar).Var(kLeft).U16(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

class LinkReceptionFieldTest : public test::SceneField {
protected:
    void SetUp() override
    {
        Open(ReceptionScene(), { "x" });
        Comm_ClearCommandError();
        seam_ = std::make_unique<test::LinkSeam>(0, 0);
        // The seam's own context goes: the script's reception makes one.
        CommState_Destroy();
        // The partner meets the reception's start sync; the script's own
        // sync point is answered by the test.
        seam_->SetTakeServices(true);
        seam_->SetReply([](u32 command, const std::vector<u8> &data) -> std::vector<test::LinkBlock> {
            if (command == COMM_CMD_PLAYER_SYNC_NO && data.size() == 2 && data[0] == 0
                && data[1] == LINK_RECEPTION_START_SYNC) {
                return { { COMM_CMD_SYNC_NO, { data[1] } } };
            }
            return {};
        });
        MapObject *player = Player();
        MapObject_SetTilePositionAndDirection(player, 2, player->y, 4, 0);
        for (int i = 0; i < 3; ++i) {
            Frame();
        }
    }

    void TearDown() override
    {
        seam_.reset();
        CommState_Destroy();
        SceneField::TearDown();
    }

    // Field frames, each with the link's update and the played partner's
    // answers, as the main loop runs them, until done.
    bool FramesUntil(const std::function<bool()> &done, int limit = 300)
    {
        for (int i = 0; i < limit && !done(); ++i) {
            Frame();
            Comm_Update();
            seam_->Respond();
        }
        return done();
    }

    std::unique_ptr<test::LinkSeam> seam_;
};

TEST_F(LinkReceptionFieldTest, TheHostsScriptLinksMeetsThePartnerAndLeavesInOrder)
{
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(FramesUntil([] { return CommState_GetState() == CommStateId::ParentRunning; }));
    EXPECT_EQ(CommState_GetServiceType(), 0u);
    EXPECT_EQ(Var(kLinked), 0) << "nobody there yet";
    seam_->Join(1);
    ASSERT_TRUE(FramesUntil([] { return Comm_GetConnectedCount() == 2; }));
    CommPlayerInfo info {};
    info.trainer.name[0] = 'R';
    info.trainer.name[1] = CHAR_END;
    info.trainer.id = 4242;
    ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_OWN_INFO, &info, COMM_INFO_SIZE), 1u);
    // The host is asked about the player and says yes.
    ASSERT_TRUE(FramesUntil([] {
        return LinkReception_Get() != nullptr && LinkReception_Get()->state == LinkReceptionState::JoinChoice;
    }));
    EXPECT_EQ(Var(kLinked), 0);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(FramesUntil([this] { return Var(kLinked) == 1; }));
    EXPECT_EQ(Var(kResult), LINK_RECEPTION_LINKED);
    EXPECT_EQ(CommInfo_GetState(0), COMM_INFO_FINAL);
    EXPECT_NE(CommInfo_GetState(1), COMM_INFO_EMPTY);
    // The script waits at the sync point for the partner.
    FramesUntil([] { return false; }, 20);
    EXPECT_EQ(Var(kMet), 0);
    const u8 point = kSyncPoint;
    ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_SYNC_NO, &point, 1), 1u);
    ASSERT_TRUE(FramesUntil([this] { return Var(kMet) == 1; }));
    // Leaving ends the link: the partner goes with it.
    FramesUntil([] { return CommState_GetState() == CommStateId::EndWait || CommState_Exists() == 0; }, 30);
    seam_->Leave(1);
    ASSERT_TRUE(FramesUntil([this] { return Var(kLeft) == 1 && CommState_Exists() == 0; }, 600))
        << "state " << static_cast<int>(CommState_GetState());
    EXPECT_FALSE(Heap_Exists(COMM_HEAP_ID));
    EXPECT_EQ(CommSys_Exists(), 0u);
}

} // namespace
