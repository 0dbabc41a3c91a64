// The gift save's states over a real container and "save.bin": armed,
// saving, the wait before the last footer, done, and a cancel that leaves
// the file as it was, with soft reset inhibited only while it runs.
#include "game/data/link/gift_data.h"
#include "game/online/gift/gift_record.h"
#include "game/online/gift/gift_save.h"
#include "game/system/frame/system.h"
#include "game/system/save/save_data.h"
#include "support/gift_packet_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The gift save is driven as a polled state machine: GiftSave_Start arms it, GiftSave_Step
// advances it a piece per call, and GiftSave_Resume or GiftSave_Cancel answers the wait. The
// fixture first writes a full save, so a cancelled or failed run has an older copy to fall back
// on. Tests that run the save then start another container, because only a reread shows what
// reached the file rather than what memory holds.
constexpr u8 kResetBit = 4;
// Bounds the stepping, so a save that never settles fails an expectation instead of hanging the
// run.
constexpr u32 kStepLimit = 100'000;

class GiftSaveTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so the directory is set up before save_ starts its
    // container.
    test::TempDir dir_;
    SaveData *save_ = test::StartSaveContainer();

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without its baseline file.
        ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);
    }

    // Steps until the state leaves saving; resumes at the wait when asked.
    u32 RunUntilSettled(bool resume, bool *sawWait)
    {
        for (u32 i = 0; i < kStepLimit; i++) {
            GiftSave_Step();
            const u32 state = GiftSave_GetState();
            if (state == GIFT_SAVE_WAITING) {
                *sawWait = true;
                // The constant is a mask, not an index: 4 tests bit 2 and ignores other
                // inhibitors.
                EXPECT_NE(System_GetSoftResetInhibitMask() & kResetBit, 0);
                if (!resume) {
                    // Returns with the save still held at the wait, leaving the caller to cancel
                    // it.
                    return state;
                }
                GiftSave_Resume();
            } else if (state == GIFT_SAVE_DONE || state == GIFT_SAVE_FAILED) {
                return state;
            }
        }
        // Reached only when the limit runs out; no test expects this value, so it reads as a
        // failure.
        return GIFT_SAVE_SAVING;
    }
};

TEST_F(GiftSaveTest, AStoredGiftIsSavedStepByStepThroughTheWait)
{
    GiftData *block = GiftData_FromSave(save_);
    GiftPacket packet = test::MakeGiftPacket({ .id = 1500, .flags = GIFT_CARD_FLAG_STORE_CARD });
    ASSERT_EQ(GiftPacket_Store(block, &packet, 10), 1u);
    GiftSave_Start(save_);
    EXPECT_EQ(GiftSave_GetState(), GIFT_SAVE_ARMED);
    EXPECT_EQ(GiftSave_Step(), SAVE_RESULT_CONTINUE);
    EXPECT_EQ(GiftSave_GetState(), GIFT_SAVE_SAVING);
    bool sawWait = false;
    EXPECT_EQ(RunUntilSettled(true, &sawWait), GIFT_SAVE_DONE);
    EXPECT_TRUE(sawWait);
    EXPECT_EQ(System_GetSoftResetInhibitMask() & kResetBit, 0);
    // The return value is CONTINUE even after the end, so completion has to be read from
    // GiftSave_GetState.
    EXPECT_EQ(GiftSave_Step(), SAVE_RESULT_CONTINUE) << "done stays done";

    SaveData *fresh = test::StartSaveContainer();
    ASSERT_EQ(SaveData_Exists(fresh), 1u);
    GiftData *reread = GiftData_FromSave(fresh);
    EXPECT_EQ(GiftData_IsReceived(reread, 1500), 1u);
    EXPECT_EQ(GiftData_HasCard(reread), 1u);
}

TEST_F(GiftSaveTest, ACancelAtTheWaitKeepsTheFileAsItWas)
{
    // Set in memory after the baseline was written, so rereading 0 for id 3 means the old copy was
    // loaded.
    GiftData_SetReceived(GiftData_FromSave(save_), 3);
    GiftSave_Start(save_);
    bool sawWait = false;
    ASSERT_EQ(RunUntilSettled(false, &sawWait), GIFT_SAVE_WAITING);
    GiftSave_Cancel();
    EXPECT_EQ(GiftSave_GetState(), GIFT_SAVE_FAILED);
    EXPECT_EQ(System_GetSoftResetInhibitMask() & kResetBit, 0);
    EXPECT_EQ(GiftSave_Step(), SAVE_RESULT_CONTINUE);
    GiftSave_Resume();
    EXPECT_EQ(GiftSave_GetState(), GIFT_SAVE_FAILED) << "a cancelled save is not resumed";

    SaveData *fresh = test::StartSaveContainer();
    EXPECT_EQ(GiftData_IsReceived(GiftData_FromSave(fresh), 3), 0u) << "the old copy still loads";
}

// The backup device gone while the gift is saved: the save fails, soft
// reset is allowed again and the file still holds the game before it.
TEST_F(GiftSaveTest, AFailedWriteEndsFailedAndKeepsTheFileAsItWas)
{
    const std::vector<u8> before = test::ReadSaveFile();
    GiftPacket packet = test::MakeGiftPacket({ .id = 1501, .flags = GIFT_CARD_FLAG_STORE_CARD });
    ASSERT_EQ(GiftPacket_Store(GiftData_FromSave(save_), &packet, 10), 1u);
    // Cleared only after SetUp's save has succeeded, so the gift save alone meets the missing
    // device.
    save_->backupPresent = 0;
    GiftSave_Start(save_);
    bool sawWait = false;
    // sawWait is left unchecked here: the failure may come before or after the wait.
    EXPECT_EQ(RunUntilSettled(true, &sawWait), GIFT_SAVE_FAILED);
    EXPECT_EQ(System_GetSoftResetInhibitMask() & kResetBit, 0);
    GiftSave_Resume();
    EXPECT_EQ(GiftSave_GetState(), GIFT_SAVE_FAILED) << "a failed save is not resumed";
    EXPECT_EQ(test::ReadSaveFile(), before);
    SaveData *fresh = test::StartSaveContainer();
    EXPECT_EQ(GiftData_IsReceived(GiftData_FromSave(fresh), 1501), 0u);
}

TEST_F(GiftSaveTest, StartingWithoutASaveFailsAtOnce)
{
    GiftSave_Start(nullptr);
    EXPECT_EQ(GiftSave_GetState(), GIFT_SAVE_FAILED);
    EXPECT_EQ(GiftSave_Step(), SAVE_RESULT_CONTINUE);
}

} // namespace
