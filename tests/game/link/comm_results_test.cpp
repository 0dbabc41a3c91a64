// A linked battle's result in the friend roster: counted against the
// players on the other side of the table who are friends, capped, dated.
#include "game/link/comm_results.h"

#include "game/data/link/friend_roster.h"
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/system/frame/clock.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "support/host_clock.h"
#include "support/link_seam.h"
#include "support/save_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Fills each byte of the partner's friend key; a roster entry with the same fill is therefore the
// same friend.
constexpr u8 kPartnerKey = 0x5A;

class CommResultsTest : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        SysTask_InitSystemLists();
        Comm_ClearCommandError();
        // The local player is 0 and the simulated peer is 1, so results are looked up under player
        // 1.
        seam_ = std::make_unique<test::LinkSeam>(0, 1);
        seam_->Start();
        Comm_RequestRelayMode();
        seam_->Frames(3);
        CommInfo_Init(save_, nullptr);
        CommPlayerInfo info {};
        info.trainer.name[0] = 'R';
        // 0xFFFF ends a name, here after a single character.
        info.trainer.name[1] = 0xFFFF;
        std::memset(info.friendKey, kPartnerKey, sizeof info.friendKey);
        ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_OWN_INFO, &info, COMM_INFO_SIZE), 1u);
        // The peer's info needs some frames to arrive. The loop stops as soon as the key is known
        // and gives up after 30 frames, so a lost message fails the assertion below instead of
        // hanging.
        for (int i = 0; i < 30 && CommInfo_GetFriendKey(1) == nullptr; i++) {
            seam_->Frame();
        }
        ASSERT_NE(CommInfo_GetFriendKey(1), nullptr);
        roster_ = SaveData_GetFriendRoster(save_);
    }

    void TearDown() override
    {
        // The seam goes before the link state, so it no longer runs frames once that state is
        // destroyed.
        seam_.reset();
        CommState_Destroy();
        // The game clock back on the host's own time.
        Clock_Init();
    }

    // Writes the roster entry directly. The key is what matches an entry to a linked player:
    // entries 3 and 4 below share name and trainer id, and just the one with the partner's key
    // counts.
    void Befriend(u32 entry, u8 key)
    {
        std::memset(roster_->keys[entry].bytes, key, sizeof(FriendKey));
        roster_->records[entry].name[0] = 'R';
        roster_->records[entry].name[1] = 0xFFFF;
        roster_->records[entry].trainerId = 1;
    }

    SaveData *save_ = nullptr;
    FriendRoster *roster_ = nullptr;
    std::unique_ptr<test::LinkSeam> seam_;
};

TEST_F(CommResultsTest, AWinOrALossCountsForTheFriendAcrossTheTableCappedAndDated)
{
    test::HostClock clock;
    clock.SetUtc(2026, 6, 15, 10, 0, 0);
    // The game clock is started again after the host time is set, so the date it stores is the
    // fixed one.
    Clock_Init();
    Befriend(3, kPartnerKey);
    Befriend(4, 0x11);
    struct Case {
        s32 result;
        u16 startWon;
        u16 won;
        u16 lost;
    };
    // Results 0 and 2 are neither a win nor a loss and change nothing. The last row starts at the
    // cap, so 9,999 + 1 stays 9,999.
    const Case cases[] = {
        { COMM_BATTLE_WON, 0, 1, 0 },
        { COMM_BATTLE_LOST, 0, 0, 1 },
        { 0, 0, 0, 0 },
        { 2, 0, 0, 0 },
        { COMM_BATTLE_WON, 9'999, 9'999, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.result);
        roster_->records[3].battlesWon = c.startWon;
        roster_->records[3].battlesLost = 0;
        // Day 0 is no real date, so a day left by the previous row cannot pass for a new one.
        roster_->records[3].day = 0;
        CommInfo_RecordBattleResult(save_, c.result);
        EXPECT_EQ(roster_->records[3].battlesWon, c.won);
        EXPECT_EQ(roster_->records[3].battlesLost, c.lost);
        // The date depends on the result and not on the counter: the capped win leaves the number
        // alone but is still dated.
        const bool counted = c.result == COMM_BATTLE_WON || c.result == COMM_BATTLE_LOST;
        EXPECT_EQ(roster_->records[3].day, counted ? 15 : 0);
        if (counted) {
            EXPECT_EQ(roster_->records[3].year, 2026);
            EXPECT_EQ(roster_->records[3].month, 6);
        }
        EXPECT_EQ(roster_->records[4].battlesWon, 0) << "another friend, not in the link";
        EXPECT_EQ(roster_->records[4].battlesLost, 0);
    }
}

TEST_F(CommResultsTest, APartnerWhoIsNoFriendOrOnTheOwnSideCountsNothing)
{
    // The roster holds no entry with the partner's key yet, so there is nowhere to count the win.
    CommInfo_RecordBattleResult(save_, COMM_BATTLE_WON);
    for (u32 i = 0; i < FRIEND_ROSTER_SIZE; i++) {
        EXPECT_EQ(roster_->records[i].battlesWon, 0) << i;
    }
    Befriend(0, kPartnerKey);
    // Both players on stand numbers of one parity: the same side.
    Comm_SetStandNo(2, 1);
    CommInfo_RecordBattleResult(save_, COMM_BATTLE_WON);
    EXPECT_EQ(roster_->records[0].battlesWon, 0);
    // With 1 in place of 2 the parities differ, which puts the two players on opposite sides; the
    // same friend and result now count.
    Comm_SetStandNo(1, 1);
    CommInfo_RecordBattleResult(save_, COMM_BATTLE_WON);
    EXPECT_EQ(roster_->records[0].battlesWon, 1);
    // A null save has to be accepted without a crash; there is no result to compare.
    CommInfo_RecordBattleResult(nullptr, COMM_BATTLE_WON);
}

// The counters live in the link's player infos: counted there and stored
// into a friend's entry at once, then cleared; a trade counts with every
// player, a battle only across the table; no infos, no counting.
TEST_F(CommResultsTest, ResultsAreCountedInTheLinksInfosAndClearedOnceStored)
{
    Befriend(2, kPartnerKey);
    Comm_SetStandNo(1, 1);
    CommInfo_CountResult(COMM_RESULT_WIN, 2);
    CommInfo_CountResult(COMM_RESULT_LOSS, 1);
    CommInfo_CountResult(COMM_RESULT_TRADE, 3);
    CommInfo_CountResult(3, 5); // no such kind
    ASSERT_NE(CommInfo_GetResults(1), nullptr);
    EXPECT_EQ(CommInfo_GetResults(1)->wins, 2u);
    EXPECT_EQ(CommInfo_GetResults(1)->losses, 1u);
    EXPECT_EQ(CommInfo_GetResults(1)->trades, 3u);
    EXPECT_EQ(CommInfo_GetResults(0)->trades, 0u) << "not against oneself";
    EXPECT_EQ(CommInfo_GetResults(8), nullptr);
    // Recording a trade counts one more and stores all the counters at once: the trades go from 3
    // to 4, and the waiting 2 wins and 1 loss go along.
    CommInfo_RecordTrade(save_, 1);
    EXPECT_EQ(roster_->records[2].battlesWon, 2u);
    EXPECT_EQ(roster_->records[2].battlesLost, 1u);
    EXPECT_EQ(roster_->records[2].trades, 4u);
    // Storing empties the counters, otherwise the next store would add the same results to the
    // roster a second time.
    EXPECT_EQ(CommInfo_GetResults(1)->wins, 0u);
    EXPECT_EQ(CommInfo_GetResults(1)->trades, 0u);
    // The same side: a trade counts, a battle does not.
    Comm_SetStandNo(2, 1);
    CommInfo_CountResult(COMM_RESULT_WIN, 1);
    CommInfo_CountResult(COMM_RESULT_TRADE, 1);
    EXPECT_EQ(CommInfo_GetResults(1)->wins, 0u);
    EXPECT_EQ(CommInfo_GetResults(1)->trades, 1u);
    // A count stops at 65,535; the roster caps at 9,999.
    CommInfo_CountResult(COMM_RESULT_TRADE, 0xFFFF);
    // One trade was already counted, so a plain 16-bit sum of 1 + 65,535 would have wrapped round
    // to 0.
    EXPECT_EQ(CommInfo_GetResults(1)->trades, 0xFFFFu);
    CommInfo_StoreResults(save_);
    // The stored 4 trades plus 65,535 are far above the cap, so the entry ends at the cap itself.
    EXPECT_EQ(roster_->records[2].trades, COMM_RESULT_CAP);
    // With the infos deleted, counting and storing must do nothing, and a lookup gives null.
    CommInfo_Delete();
    CommInfo_CountResult(COMM_RESULT_TRADE, 1);
    CommInfo_StoreResults(save_);
    EXPECT_EQ(CommInfo_GetResults(1), nullptr);
}

} // namespace
