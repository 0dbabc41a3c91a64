// The facility block's records, player state and suspended tower
// challenge: own and per-friend records with their cap, the friend flags
// kept beside the friend values, the player's flags, counters, rank and
// loss count, and the challenge save's kinds.
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/facilities/tower_challenge_save.h"
#include "support/assert_counter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Gives each test one zeroed block. Player() and Challenge() are views into byte arrays of that
// same block, so a test can write through the functions and then check the stored bytes directly.
class FacilityRecordsTest : public testing::Test {
protected:
    // Clearing the raw bytes covers padding too, which matters where a test compares the whole
    // block with memcmp.
    void SetUp() override { std::memset(data_.get(), 0, sizeof(FacilityData)); }

    FacilityPlayer *Player() { return reinterpret_cast<FacilityPlayer *>(data_->player); }
    TowerChallengeSave *Challenge() { return reinterpret_cast<TowerChallengeSave *>(data_->suspendedChallenge); }

    std::unique_ptr<FacilityData> data_ = std::make_unique<FacilityData>();
};

TEST_F(FacilityRecordsTest, OwnAndFriendRecordsAreCappedAndKeptApart)
{
    // Values above 9,999 are stored as 9,999, and an own record lies at its id in the records
    // array.
    FacilityData_SetRecord(data_.get(), 7, FACILITY_OWN_SLOT, 12'000);
    EXPECT_EQ(FacilityData_GetRecord(data_.get(), 7, FACILITY_OWN_SLOT), 9'999u);
    EXPECT_EQ(data_->records[7], 9'999u);
    FacilityData_SetRecord(data_.get(), 113, 4, 321);
    FacilityData_SetRecord(data_.get(), 113, 5, 9'999);
    // Id 143 and friend 31 are the highest accepted; the test of bad slots below shows that 144
    // and 32 are refused.
    FacilityData_SetRecord(data_.get(), 143, 31, 77);
    EXPECT_EQ(FacilityData_GetRecord(data_.get(), 113, 4), 321u);
    EXPECT_EQ(FacilityData_GetRecord(data_.get(), 113, 5), 9'999u);
    EXPECT_EQ(FacilityData_GetRecord(data_.get(), 143, 31), 77u);
    // The larger of the stored and the given value is kept and returned: 300 loses to 321, then
    // 400 replaces it.
    EXPECT_EQ(FacilityData_SetRecordToMax(data_.get(), 113, 4, 300), 321u);
    EXPECT_EQ(FacilityData_SetRecordToMax(data_.get(), 113, 4, 400), 400u);
}

TEST_F(FacilityRecordsTest, FriendFlagsLiveBesideTheFriendsValuesWithoutDisturbingThem)
{
    // Ids 100-111 are flags and 112-123 are the values they are stored with. The value goes in
    // first at its maximum and the flag second, so a flag that spilled into the value's bits would
    // show.
    for (u32 i = 0; i < 12; ++i) {
        FacilityData_SetRecord(data_.get(), 112 + i, 9, 9'999);
        FacilityData_SetRecord(data_.get(), 100 + i, 9, 5);
    }
    for (u32 i = 0; i < 12; ++i) {
        // A flag is a yes or no, so the 5 that was written reads back as 1.
        EXPECT_EQ(FacilityData_GetRecord(data_.get(), 100 + i, 9), 1u) << i;
        EXPECT_EQ(FacilityData_GetRecord(data_.get(), 112 + i, 9), 9'999u) << i;
    }
    FacilityData_SetRecord(data_.get(), 112, 9, 1234);
    EXPECT_EQ(FacilityData_GetRecord(data_.get(), 100, 9), 1u) << "a value write keeps the flag";
    EXPECT_EQ(FacilityData_GetRecord(data_.get(), 112, 9), 1234u) << "and the flag is not part of the value";
    FacilityData_SetRecord(data_.get(), 100, 9, 0);
    EXPECT_EQ(FacilityData_GetRecord(data_.get(), 100, 9), 0u);
    EXPECT_EQ(FacilityData_GetRecord(data_.get(), 112, 9), 1234u);
    EXPECT_EQ(FacilityData_GetRecord(data_.get(), 100, 8), 0u) << "another friend";
}

TEST_F(FacilityRecordsTest, RecordsOutsideTheirSlotsReadZeroAndStoreNothing)
{
    test::AssertCounter asserts;
    // A copy of the bytes taken before the refused calls, to prove that they write nothing.
    const std::vector<u8> before(reinterpret_cast<u8 *>(data_.get()),
        reinterpret_cast<u8 *>(data_.get()) + sizeof(FacilityData));
    // The rows cover an own record asked for a friend, a friend record asked for the own slot,
    // friend numbers past 31, and ids past 143.
    const struct {
        u32 id;
        u32 slot;
    } cases[] = { { 5, 3 }, { 113, FACILITY_OWN_SLOT }, { 113, 32 }, { 113, 0xFFFFFFFF }, { 144, 0 }, { 500, 0 } };
    for (const auto &c : cases) {
        FacilityData_SetRecord(data_.get(), c.id, c.slot, 5);
        EXPECT_EQ(FacilityData_GetRecord(data_.get(), c.id, c.slot), 0u) << c.id << " " << c.slot;
    }
    EXPECT_EQ(std::memcmp(before.data(), data_.get(), sizeof(FacilityData)), 0);
    // Six rows, each with one assert from the write and one from the read.
    EXPECT_EQ(asserts.count(), 12);
}

TEST_F(FacilityRecordsTest, PlayerFlagsCountersRankAndLosses)
{
    FacilityPlayer *player = Player();
    // The update functions return the state after the operation, so setting gives 1 and clearing
    // gives 0.
    EXPECT_EQ(FacilityPlayer_UpdateFlag(player, 9, FACILITY_OP_SET), 1u);
    EXPECT_EQ(FacilityPlayer_UpdateFlag(player, 9, FACILITY_OP_READ), 1u);
    // Flag 16 does not exist; setting it is refused and returns 0.
    EXPECT_EQ(FacilityPlayer_UpdateFlag(player, 16, FACILITY_OP_SET), 0u);
    EXPECT_EQ(FacilityPlayer_UpdateFlag(player, 9, FACILITY_OP_CLEAR), 0u);
    for (u32 mode : { 0u, 4u, 6u }) {
        FacilityPlayer_UpdateCounter(player, mode, FACILITY_OP_INCREMENT);
    }
    // A single increment for mode 6 shows that the ones for modes 0 and 4 went to other counters.
    EXPECT_EQ(FacilityPlayer_UpdateCounter(player, 6, FACILITY_OP_READ), 1u);
    EXPECT_EQ(FacilityPlayer_UpdateCounter(player, 5, FACILITY_OP_INCREMENT), 0u) << "mode 5 has none";
    FacilityPlayer_SetCounter(player, 1, 70'000);
    // After a set of 70,000 an increment still gives 65,534, so the counter stops at that cap and
    // does not wrap.
    EXPECT_EQ(FacilityPlayer_UpdateCounter(player, 1, FACILITY_OP_INCREMENT), 65'534u);
    EXPECT_EQ(FacilityPlayer_UpdateCounter(player, 1, FACILITY_OP_RESET), 0u);
    EXPECT_EQ(FacilityPlayer_UpdateRank(player, FACILITY_OP_READ), 1u) << "a fresh state is rank 1";
    // Twelve raises are more than the nine that lead from 1 to 10, so the rank has to stop there.
    for (int i = 0; i < 12; ++i) {
        FacilityPlayer_UpdateRank(player, FACILITY_OP_RAISE);
    }
    EXPECT_EQ(FacilityPlayer_UpdateRank(player, FACILITY_OP_READ), 10u);
    EXPECT_EQ(FacilityPlayer_UpdateLossCount(player, FACILITY_OP_INCREMENT), 1u);
    EXPECT_EQ(FacilityPlayer_UpdateLossCount(player, FACILITY_OP_INCREMENT), 2u);
    EXPECT_EQ(FacilityPlayer_UpdateLossCount(player, FACILITY_OP_RESET), 0u);
    EXPECT_EQ(FacilityPlayer_UpdateLossCount(player, FACILITY_OP_INCREMENT), 1u);
    FacilityPlayer_SetSeed(player, 0xA1B2C3D4);
    // The seed is stored low byte first in bytes 16-19 of the player state.
    EXPECT_EQ(data_->player[16], 0xD4u);
    EXPECT_EQ(data_->player[19], 0xA1u);
}

TEST_F(FacilityRecordsTest, ChallengeSaveKindsTalliesAndRoomScore)
{
    TowerChallengeSave *save = Challenge();
    const u8 index = 4;
    const u8 fixed = 1;
    u16 ids[14];
    for (u16 i = 0; i < 14; ++i) {
        ids[i] = static_cast<u16>(0x100 + i);
    }
    TowerChallengeSave_SetValue(save, TOWER_SAVE_PARTNER_INDEX, &index);
    TowerChallengeSave_SetValue(save, TOWER_SAVE_FIXED_ITEMS, &fixed);
    TowerChallengeSave_SetSaved(save, true);
    TowerChallengeSave_SetValue(save, TOWER_SAVE_TRAINERS, ids);
    u8 readIndex = 0;
    u8 readFixed = 0;
    u16 readIds[14] {};
    // The reads come after all four writes, so a write that damaged a neighbouring field would be
    // seen here.
    TowerChallengeSave_GetValue(save, TOWER_SAVE_PARTNER_INDEX, &readIndex);
    TowerChallengeSave_GetValue(save, TOWER_SAVE_FIXED_ITEMS, &readFixed);
    TowerChallengeSave_GetValue(save, TOWER_SAVE_TRAINERS, readIds);
    EXPECT_EQ(readIndex, 4u);
    EXPECT_EQ(readFixed, 1u);
    EXPECT_TRUE(TowerChallengeSave_IsSaved(save));
    EXPECT_EQ(readIds[13], 0x10Du);
    EXPECT_EQ(data_->suspendedChallenge[32], 0x00u);
    EXPECT_EQ(data_->suspendedChallenge[33], 0x01u);
    // The 14 ids take bytes 32-59, low byte first; the last, 0x10D, ends with its high byte 0x01
    // in byte 59.
    EXPECT_EQ(data_->suspendedChallenge[59], 0x01u);
    EXPECT_EQ(data_->suspendedChallenge[60], 0x00u) << "60 bytes only";

    TowerChallengeSave_AddTallies(save, 250, 65'000, 10);
    TowerChallengeSave_AddTallies(save, 10, 1'000, 10);
    // 250 + 10 would not fit a byte; the tally stops at 254.
    EXPECT_EQ(data_->suspendedChallenge[2], 254u);
    const u8 battle = 5;
    TowerChallengeSave_SetValue(save, TOWER_SAVE_BATTLE, &battle);
    // The tallies above are at or near their caps and would spoil the score, so the save is
    // cleared, and the battle number has to be set again afterwards.
    TowerChallengeSave_Clear(save);
    TowerChallengeSave_SetValue(save, TOWER_SAVE_BATTLE, &battle);
    TowerChallengeSave_AddTallies(save, 2, 3, 100);
    // (5 - 1) x 1,000 + (950 - 70) + (1,000 - 100) / 30
    EXPECT_EQ(FacilityPlayer_ComputeRoomScore(Player(), save), 4'000u + 880u + 30u);
    // Computing the score also stores it as the player's value, so the call is not a plain query.
    EXPECT_EQ(FacilityPlayer_GetValue(Player()), 4'910u);
    // The third tally is now 100 + 900 = 1,000, so its part, (1,000 - 1,000) / 30, is 0 as well.
    TowerChallengeSave_AddTallies(save, 100, 0, 900);
    EXPECT_EQ(FacilityPlayer_ComputeRoomScore(Player(), save), 4'000u) << "p and c past their limits add 0";
}

} // namespace
