// The two-player save between the game and a console played by the test
// seam, and the failed write that ends in the link error screen.
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_helpers.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "support/link_seam.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class LinkedSaveTest : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);
        SysTask_InitSystemLists();
        Comm_ClearCommandError();
        seam_ = std::make_unique<test::LinkSeam>(0, 1);
        seam_->SetTakeServices(true);
        seam_->SetReply([](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; });
        seam_->Start();
        Comm_RequestRelayMode();
        for (u32 i = 0; i < 30 && Comm_IsRelayMode() == 0; i++) {
            seam_->Frame();
        }
        ASSERT_EQ(Comm_IsRelayMode(), 1u);
        CommLinkedSave_Init(&state_);
    }

    void TearDown() override
    {
        SaveData_CancelIncrementalSave(save_);
        seam_.reset();
        CommState_Destroy();
    }

    // Steps and frames until the state is reached or the limit.
    u32 StepUntil(u32 state, u32 limit = 200)
    {
        u32 done = 0;
        for (u32 i = 0; i < limit && state_ != state; i++) {
            done = SaveData_LinkedSaveStep(save_, SAVE_PAGE_MODE_ALL, &state_);
            seam_->Frame();
        }
        return done;
    }

    void PartnerReaches(u8 point) { ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_SYNC_NO, &point, 1), 1u); }

    test::TempDir dir_;
    SaveData *save_ = nullptr;
    std::unique_ptr<test::LinkSeam> seam_;
    u32 state_ = 0;
};

TEST_F(LinkedSaveTest, TheFinalFooterWaitsUntilBothWroteEverythingElse)
{
    const u32 before = save_->pageCounters[0];
    StepUntil(COMM_LINKED_SAVE_WAIT_START);
    StepUntil(COMM_LINKED_SAVE_WRITING, 30);
    EXPECT_EQ(state_, COMM_LINKED_SAVE_WAIT_START) << "the partner has not reached 111";
    PartnerReaches(COMM_LINKED_SAVE_SYNC_START);
    StepUntil(COMM_LINKED_SAVE_WAIT_FOOTER);
    ASSERT_EQ(state_, COMM_LINKED_SAVE_WAIT_FOOTER);
    StepUntil(COMM_LINKED_SAVE_FOOTER, 30);
    EXPECT_EQ(state_, COMM_LINKED_SAVE_WAIT_FOOTER) << "the partner has not reached 112";
    PartnerReaches(COMM_LINKED_SAVE_SYNC_FOOTER);
    u32 done = 0;
    for (u32 i = 0; i < 100 && done == 0; i++) {
        done = SaveData_LinkedSaveStep(save_, SAVE_PAGE_MODE_ALL, &state_);
        seam_->Frame();
    }
    EXPECT_EQ(done, 1u);
    EXPECT_EQ(save_->pageCounters[0], before + 1);
    EXPECT_EQ(CommState_GetErrorKind(), 0u);
}

// The link error check cancels a running save when the partner goes; the
// next write fails, which raises link error kind 1 instead of waiting on.
TEST_F(LinkedSaveTest, AFailedWriteRaisesTheLinkErrorAndKeepsThePreviousSave)
{
    const u32 before = save_->pageCounters[0];
    StepUntil(COMM_LINKED_SAVE_WAIT_START);
    PartnerReaches(COMM_LINKED_SAVE_SYNC_START);
    StepUntil(COMM_LINKED_SAVE_WRITING);
    ASSERT_EQ(state_, COMM_LINKED_SAVE_WRITING);
    SaveData_CancelIncrementalSave(save_);
    CommState_SetErrorCheck(1, 1);
    StepUntil(COMM_LINKED_SAVE_FAILED, 5);
    EXPECT_EQ(state_, COMM_LINKED_SAVE_FAILED);
    EXPECT_EQ(CommState_GetAuxFlag(), 1u);
    seam_->Frame();
    EXPECT_EQ(CommState_GetErrorKind(), 1u);
    for (u32 i = 0; i < 10; i++) {
        EXPECT_EQ(SaveData_LinkedSaveStep(save_, SAVE_PAGE_MODE_ALL, &state_), 0u);
    }
    EXPECT_EQ(save_->pageCounters[0], before) << "no footer written";
}

} // namespace
