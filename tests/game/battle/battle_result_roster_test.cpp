// A linked battle's result screen scores the battle in the friend roster:
// the partner across the table, a friend, gets the win or the loss.
#include "game/battle/battle_app_link.h"

#include "battle_fixture.h"
#include "game/battle/battle_context.h"
#include "game/data/link/friend_roster.h"
#include "game/data/records/game_records.h"
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/system/frame/clock.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "support/host_clock.h"
#include "support/link_seam.h"
#include "support/save_fixture.h"
#include "support/title_data_tree.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Fills the friend key in both the partner's info and the roster row; the match between the two is
// how the result finds its row.
constexpr u8 kPartnerKey = 0x5A;
constexpr u32 kFriend = 3;
constexpr u32 kRecordLinkWins = 21;

// Brings up a save and a link to a simulated partner whose key is also in the friend roster. The
// link stays up for the whole test, because the result screen reads the partner's key from it and
// meets the partner at sync points.
class BattleResultRosterTest : public test::BattleFixture {
protected:
    void SetUp() override
    {
        test::BattleFixture::SetUp();
        // The result screen over a save frames its window in the save's style.
        test::WriteWindowFrameArchive();
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        // The link has to be running before CommInfo_Init, and the partner's info can only be sent
        // after that.
        Comm_ClearCommandError();
        seam_ = std::make_unique<test::LinkSeam>(0, 1);
        seam_->Start();
        Comm_RequestRelayMode();
        seam_->Frames(3);
        CommInfo_Init(save_, nullptr);
        CommPlayerInfo info {};
        info.trainer.name[0] = 'R';
        info.trainer.name[1] = 0xFFFF;
        std::memset(info.friendKey, kPartnerKey, sizeof info.friendKey);
        ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_OWN_INFO, &info, COMM_INFO_SIZE), 1u);
        // The info arrives over the link's frames, so they are stepped until the key can be read,
        // at most 30 times; the assertion after the loop catches an info that never came.
        for (int i = 0; i < 30 && CommInfo_GetFriendKey(1) == nullptr; i++) {
            seam_->Frame();
        }
        ASSERT_NE(CommInfo_GetFriendKey(1), nullptr);
        // The partner, a child, comes to every sync point the game starts.
        seam_->SetReply([](u32 command, const std::vector<u8> &data) -> std::vector<test::LinkBlock> {
            // The partner echoes the same sync number back, so whichever point the game waits at
            // is met. Other commands get no answer.
            if (command == COMM_CMD_SYNC_NO && data.size() == 1) {
                return { { COMM_CMD_SYNC_NO, { data[0] } } };
            }
            return {};
        });
        roster_ = SaveData_GetFriendRoster(save_);
        std::memset(roster_->keys[kFriend].bytes, kPartnerKey, sizeof(FriendKey));
        roster_->records[kFriend].name[0] = 'R';
        roster_->records[kFriend].name[1] = 0xFFFF;
        roster_->records[kFriend].trainerId = 1;
    }

    void TearDown() override
    {
        // Freed and cleared here while the link is still up; the null pointer keeps the base
        // TearDown from freeing it a second time.
        if (setup_ != nullptr) {
            BattleSetup_Free(setup_);
            setup_ = nullptr;
        }
        seam_.reset();
        CommState_Destroy();
        Clock_Init();
        test::BattleFixture::TearDown();
    }

    // The result screen to its end, as the battle application waits on it.
    bool RunResultScreen()
    {
        // Each failed wait steps the link, the tasks and the wipe once, since the screen advances
        // only through them. The limit turns a screen that never finishes into a false result
        // instead of a hang.
        for (int i = 0; i < 2000; i++) {
            if (BattleApp_WaitResultScreen(setup_) == 1) {
                return true;
            }
            seam_->Frame();
            SysTask_RunList(SysTask_GetMainList());
            ScreenWipe_Update();
        }
        return false;
    }

    SaveData *save_ = nullptr;
    FriendRoster *roster_ = nullptr;
    GameRecords records_ {};
    std::unique_ptr<test::LinkSeam> seam_;
};

TEST_F(BattleResultRosterTest, TheResultScreenScoresTheOutcomeForTheFriendAcrossTheTable)
{
    test::HostClock clock;
    // The day is what the roster stores with a scored battle, 15 here. Clock_Init comes after the
    // host time is set so that the game's clock starts from it.
    clock.SetUtc(2026, 6, 15, 10, 0, 0);
    Clock_Init();
    struct Case {
        u32 type;
        u32 result; // the setup's result byte; the outcome is its low six bits
        u32 screen; // the result screen starts
        u16 won;
        u16 lost;
    };
    // 0x41 has a bit set above the low six, and 0x41 & 0x3F = 1 still counts as a win. Results 3
    // and 5 show the screen but score nothing, and the battle without a link neither shows it nor
    // scores.
    const Case cases[] = {
        { BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK, 1, 1, 1, 0 },
        { BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK, 2, 1, 0, 1 },
        { BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK, 0x41, 1, 1, 0 },
        { BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK, 3, 1, 0, 0 },
        { BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK, 5, 1, 0, 0 },
        { BATTLE_TYPE_TRAINER, 1, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.result);
        SCOPED_TRACE(c.type);
        // The cases share one roster row, so it is cleared for each; day 0 lets a written 15 be
        // told from an untouched field.
        roster_->records[kFriend].battlesWon = 0;
        roster_->records[kFriend].battlesLost = 0;
        roster_->records[kFriend].day = 0;
        records_ = {};
        NewSetup(c.type);
        Add(0, { .species = 7 });
        Add(1, { .species = 8 });
        setup_->saveData = save_;
        setup_->gameRecords = &records_;
        setup_->result = c.result;
        // The screen's work is on the battle's heap, as after the battle.
        ASSERT_NE(Heap_Create(3, BATTLE_HEAP, BATTLE_APP_HEAP_SIZE), 0);
        ASSERT_EQ(BattleApp_StartResultScreen(setup_), c.screen);
        // Also expected of the case whose screen never started: the wait must then report that it
        // is done.
        EXPECT_TRUE(RunResultScreen());
        EXPECT_EQ(Heap_GetBlockCount(BATTLE_HEAP), 0u);
        Heap_Destroy(BATTLE_HEAP);
        EXPECT_EQ(roster_->records[kFriend].battlesWon, c.won);
        EXPECT_EQ(roster_->records[kFriend].battlesLost, c.lost);
        // The day is written only along with a win or a loss.
        EXPECT_EQ(roster_->records[kFriend].day, c.won + c.lost != 0 ? 15 : 0);
        EXPECT_EQ(GameRecords_Get(&records_, kRecordLinkWins), c.won);
        BattleSetup_Free(setup_);
        // NewSetup overwrites the pointer without freeing, and TearDown frees whatever is left in
        // it.
        setup_ = nullptr;
    }
}

} // namespace
