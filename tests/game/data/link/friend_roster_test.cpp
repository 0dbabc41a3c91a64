// The friend roster's validity, count and removal at each end, and the
// facility records that move with a removed friend.
#include "game/data/blocks/save_blocks.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/link/friend_roster.h"
#include "game/system/frame/clock.h"
#include "support/host_clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Marks each friend so that it can be followed when it moves: friend 0 has key bytes of 1 and
// trainer id 100, friend 31 has key bytes of 32 and id 131.
class FriendRosterTest : public testing::Test {
protected:
    void SetUp() override
    {
        FriendRoster_Init(roster_.get());
        for (u32 i = 0; i < FRIEND_ROSTER_SIZE; i++) {
            // Adding 1 keeps friend 0 valid, since a key of zeros means an empty slot.
            std::memset(roster_->keys[i].bytes, static_cast<int>(i + 1), sizeof(FriendKey));
            roster_->records[i].trainerId = 100 + i;
        }
    }

    std::unique_ptr<FriendRoster> roster_ = std::make_unique<FriendRoster>();
};

TEST_F(FriendRosterTest, AKeyWithAnyByteSetIsAValidFriend)
{
    EXPECT_EQ(FriendRoster_CountFriends(roster_.get()), FRIEND_ROSTER_SIZE);
    std::memset(roster_->keys[4].bytes, 0, sizeof(FriendKey));
    // Zeroes the whole key and then sets only its final byte, so a check that stopped early would
    // miss this friend. Entry 4 is the one slot lost from the count.
    roster_->keys[9] = {};
    roster_->keys[9].bytes[11] = 1;
    EXPECT_FALSE(FriendRoster_IsFriendValid(roster_.get(), 4));
    EXPECT_TRUE(FriendRoster_IsFriendValid(roster_.get(), 9)) << "the last byte alone";
    EXPECT_FALSE(FriendRoster_IsFriendValid(roster_.get(), FRIEND_ROSTER_SIZE));
    EXPECT_FALSE(FriendRoster_IsFriendValid(nullptr, 0));
    EXPECT_EQ(FriendRoster_CountFriends(roster_.get()), FRIEND_ROSTER_SIZE - 1);
    EXPECT_EQ(FriendRoster_CountFriends(nullptr), 0u);
}

// Removes the first, a middle and the last friend, then checks keys and records together, because
// the two arrays must move in step.
TEST_F(FriendRosterTest, RemovingMovesLaterFriendsDownAndEmptiesTheLast)
{
    struct Case {
        u32 entry;
    };
    for (const Case c : { Case { 0 }, Case { 13 }, Case { 31 } }) {
        SCOPED_TRACE(c.entry);
        // Refills the roster, since the previous case has already shifted it.
        SetUp();
        FriendRoster_RemoveFriend(roster_.get(), c.entry);
        for (u32 i = 0; i + 1 < FRIEND_ROSTER_SIZE; i++) {
            // The friend expected in slot i. After removing 13, slot 12 still holds friend 12,
            // while slot 13 holds friend 14 with key byte 15 and id 114.
            const u32 from = i < c.entry ? i : i + 1;
            EXPECT_EQ(roster_->keys[i].bytes[0], from + 1) << i;
            EXPECT_EQ(roster_->records[i].trainerId, 100 + from) << i;
        }
        EXPECT_FALSE(FriendRoster_IsFriendValid(roster_.get(), 31));
        // An emptied record is not all zeros: its name starts with the terminator 0xFFFF and its
        // gender is the unknown value.
        EXPECT_EQ(roster_->records[31].name[0], 0xFFFF);
        EXPECT_EQ(roster_->records[31].gender, FRIEND_GENDER_UNKNOWN);
        EXPECT_EQ(roster_->records[31].trainerId, 0u);
    }
    // Out of range: nothing moves.
    SetUp();
    FriendRoster_RemoveFriend(roster_.get(), FRIEND_ROSTER_SIZE);
    FriendRoster_RemoveFriend(nullptr, 0);
    EXPECT_EQ(FriendRoster_CountFriends(roster_.get()), FRIEND_ROSTER_SIZE);
    EXPECT_EQ(roster_->keys[31].bytes[0], 32u);
}

// The counters stop at 9999, and each call also writes today's date into the record.
TEST_F(FriendRosterTest, ResultsAddUpToTheirCapAndDateTheRecord)
{
    test::HostClock clock { "UTC0" };
    // The host time is set before Clock_Init, so the date written to the records is known.
    clock.SetUtc(2011, 7, 23, 9, 0, 0);
    Clock_Init();
    struct Case {
        u16 before;
        u32 added;
        u16 after;
    };
    // Adding 0xFFFFFFFF to 5 in 32 bits would wrap to 4, so the result must be held at the cap
    // some other way. The last case adds nothing, yet a stored 0xFFFF is still brought down to
    // 9999.
    for (const Case c : { Case { 0, 1, 1 }, Case { 9'998, 1, 9'999 }, Case { 9'999, 1, 9'999 },
             Case { 5, 0xFFFF'FFFF, 9'999 }, Case { 0xFFFF, 0, 9'999 } }) {
        SCOPED_TRACE(c.before);
        FriendRecord &record = roster_->records[4];
        record.battlesWon = c.before;
        record.battlesLost = 3;
        record.trades = c.before;
        // The amounts are wins, losses and trades in that order. With 0 losses added, the 3 stored
        // above must stay.
        FriendRoster_AddResults(roster_.get(), 4, c.added, 0, c.added);
        EXPECT_EQ(record.battlesWon, c.after);
        EXPECT_EQ(record.battlesLost, 3u);
        EXPECT_EQ(record.trades, c.after);
        EXPECT_EQ(record.year, 2011u);
        EXPECT_EQ(record.month, 7u);
        EXPECT_EQ(record.day, 23u);
    }
    const FriendRoster before = *roster_;
    FriendRoster_AddResults(roster_.get(), FRIEND_ROSTER_SIZE, 1, 1, 1);
    FriendRoster_AddResults(nullptr, 0, 1, 1, 1);
    // Comparing the whole roster shows that a refused call changes neither a counter nor a date in
    // any entry.
    EXPECT_EQ(std::memcmp(&before, roster_.get(), sizeof before), 0);
}

TEST_F(FriendRosterTest, BerryMixingsAddUpToTheirCapAndDateTheRecord)
{
    test::HostClock clock { "UTC0" };
    clock.SetUtc(2012, 3, 4, 9, 0, 0);
    Clock_Init();
    struct Case {
        u16 before;
        u32 added;
        u16 after;
    };
    for (const Case c : { Case { 0, 1, 1 }, Case { 9'998, 1, 9'999 }, Case { 9'999, 1, 9'999 },
             Case { 0xFFFF, 1, 9'999 } }) {
        SCOPED_TRACE(c.before);
        // Uses the last slot, so the highest valid index is tried next to the refused
        // FRIEND_ROSTER_SIZE.
        FriendRecord &record = roster_->records[31];
        record.berryMixes = c.before;
        record.battlesWon = 7;
        FriendRoster_AddMixCount(roster_.get(), 31, c.added);
        EXPECT_EQ(record.berryMixes, c.after);
        EXPECT_EQ(record.battlesWon, 7u) << "only the mixings change";
        EXPECT_EQ(record.year, 2012u);
        EXPECT_EQ(record.day, 4u);
    }
    const FriendRoster before = *roster_;
    FriendRoster_AddMixCount(roster_.get(), FRIEND_ROSTER_SIZE, 1);
    FriendRoster_AddMixCount(nullptr, 0, 1);
    EXPECT_EQ(std::memcmp(&before, roster_.get(), sizeof before), 0);
}

TEST_F(FriendRosterTest, MinigamePlaysAddUpPerGameToTheirCapAndDateTheRecord)
{
    test::HostClock clock { "UTC0" };
    clock.SetUtc(2013, 5, 6, 9, 0, 0);
    Clock_Init();
    using AddFn = void (*)(FriendRoster *, u32, u32);
    // The order must match the minigames array, because the same index picks the function, the
    // counter and the value id.
    const AddFn adds[] = { FriendRoster_AddBallTossCount, FriendRoster_AddBounceCount, FriendRoster_AddBalloonPopCount };
    for (u32 game = 0; game < 3; game++) {
        SCOPED_TRACE(game);
        FriendRecord &record = roster_->records[4];
        // Clears the date left by the previous game, so the date checks below prove that this
        // function wrote it. It also sets the other two counters to 0.
        record = {};
        record.minigames[game] = 9'998;
        // 9998 and 5 make 10003, which is held at 9999.
        adds[game](roster_.get(), 4, 5);
        EXPECT_EQ(record.minigames[game], 9'999u);
        EXPECT_EQ(FriendRoster_GetFriendValue(roster_.get(), 4, FRIEND_VALUE_MINIGAME_0 + game), 9'999u);
        for (u32 other = 0; other < 3; other++) {
            if (other != game) {
                EXPECT_EQ(record.minigames[other], 0u) << "only its own counter";
            }
        }
        EXPECT_EQ(record.year, 2013u);
        EXPECT_EQ(record.day, 6u);
        const FriendRoster before = *roster_;
        adds[game](roster_.get(), FRIEND_ROSTER_SIZE, 1);
        adds[game](nullptr, 0, 1);
        EXPECT_EQ(std::memcmp(&before, roster_.get(), sizeof before), 0);
    }
}

// Facility records are stored apart from the roster, so removing a friend has to shift them
// separately in the same way.
TEST(FacilityFriendRemoval, ValuesAndFlagsMoveDownWithTheirFriend)
{
    auto data = std::make_unique<FacilityData>();
    std::memset(data.get(), 0, sizeof(FacilityData));
    FacilityData_SetRecord(data.get(), 3, FACILITY_OWN_SLOT, 77);
    for (u32 f = 0; f < FACILITY_FRIENDS; f++) {
        FacilityData_SetRecord(data.get(), FACILITY_FIRST_FRIEND_RECORD + 5, f, 500 + f);
        // Every third friend has the flag, so a shift by one slot changes the pattern. After
        // friend 7 goes, slot 7 holds friend 8 without the flag and slot 8 holds friend 9 with it.
        FacilityData_SetRecord(data.get(), FACILITY_FIRST_FRIEND_FLAG + 2, f, f % 3 == 0 ? 1 : 0);
    }
    FacilityData_RemoveFriend(data.get(), 7);
    for (u32 f = 0; f + 1 < FACILITY_FRIENDS; f++) {
        const u32 from = f < 7 ? f : f + 1;
        EXPECT_EQ(FacilityData_GetRecord(data.get(), FACILITY_FIRST_FRIEND_RECORD + 5, f), 500 + from) << f;
        EXPECT_EQ(FacilityData_GetRecord(data.get(), FACILITY_FIRST_FRIEND_FLAG + 2, f), from % 3 == 0 ? 1u : 0u) << f;
    }
    // Nobody moves into the last slot, so its value and flag must be cleared and not left as a
    // copy of friend 31.
    EXPECT_EQ(FacilityData_GetRecord(data.get(), FACILITY_FIRST_FRIEND_RECORD + 5, 31), 0u);
    EXPECT_EQ(FacilityData_GetRecord(data.get(), FACILITY_FIRST_FRIEND_FLAG + 2, 31), 0u);
    EXPECT_EQ(FacilityData_GetRecord(data.get(), 3, FACILITY_OWN_SLOT), 77u) << "the player's own stay";
    FacilityData_RemoveFriend(data.get(), FACILITY_FRIENDS); // nothing
    FacilityData_RemoveFriend(nullptr, 0);
    // Slot 30 holds friend 31's 531. Another removal would have pulled the 0 from slot 31 into it.
    EXPECT_EQ(FacilityData_GetRecord(data.get(), FACILITY_FIRST_FRIEND_RECORD + 5, 30), 531u);
}

// Reads each value, tries to write 7 and reads again: a writable value becomes 7 and the others
// keep what they had.
TEST_F(FriendRosterTest, ValuesReadTheirFieldsAndOnlyTheWritableOnesChange)
{
    FriendRecord &r = roster_->records[5];
    // Both numbers are outside their normal range, above the cap of 9999 and beyond month 12, to
    // show that reading passes a stored value on unchanged.
    r.battlesWon = 65535;
    r.month = 200;
    r.minigames[2] = 12;
    struct Case {
        u32 id;
        u32 read;
        bool writable;
    };
    const Case cases[] = { { FRIEND_VALUE_TRAINER_ID, 105, true }, { FRIEND_VALUE_WINS, 65535, false },
        { FRIEND_VALUE_MONTH, 200, true }, { FRIEND_VALUE_GENDER, 2, true }, { FRIEND_VALUE_MINIGAME_2, 12, false },
        { 13, 0, false }, { 0xFFFFFFFF, 0, false } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(FriendRoster_GetFriendValue(roster_.get(), 5, c.id), c.read);
        FriendRoster_SetFriendValue(roster_.get(), 5, c.id, 7);
        EXPECT_EQ(FriendRoster_GetFriendValue(roster_.get(), 5, c.id), c.writable ? 7u : c.read);
    }
    EXPECT_EQ(FriendRoster_GetFriendValue(roster_.get(), FRIEND_ROSTER_SIZE, FRIEND_VALUE_TRAINER_ID), 0u);
    EXPECT_EQ(FriendRoster_GetFriendName(roster_.get(), FRIEND_ROSTER_SIZE), nullptr);
    // The 9 after the terminator must not be copied; the rest of the stored name is filled with
    // 0xFFFF.
    const u16 shortName[] = { 5, 6, 0xFFFF, 9 };
    FriendRoster_SetFriendName(roster_.get(), 5, shortName);
    EXPECT_EQ(std::vector<u16>(r.name, r.name + 8), (std::vector<u16> { 5, 6, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                                        0xFFFF }))
        << "nothing read past the terminator";
}

// Runs the whole upkeep on one roster, so each step builds on the order left by the one before.
TEST_F(FriendRosterTest, CompactMergeClearAndTheUsedSlotCount)
{
    roster_->keys[0] = {};
    roster_->keys[2] = {};
    for (u32 i = 20; i < FRIEND_ROSTER_SIZE; i++) {
        roster_->keys[i] = {};
    }
    // Counts up to the last used slot, 19, and includes the two gaps, so it gives 20 although only
    // 18 friends are left.
    EXPECT_EQ(FriendRoster_GetUsedSlotCount(roster_.get()), 20u);
    FriendRoster_Compact(roster_.get());
    // Friends close the gaps in their old order: with 0 and 2 gone, friend 1 comes first and
    // friend 3 second.
    EXPECT_EQ(roster_->records[0].trainerId, 101u);
    EXPECT_EQ(roster_->records[1].trainerId, 103u);
    EXPECT_EQ(FriendRoster_GetUsedSlotCount(roster_.get()), 18u);
    EXPECT_EQ(roster_->records[18].gender, FRIEND_GENDER_UNKNOWN);

    roster_->records[1].battlesWon = 9'000;
    roster_->records[1].groupName[0] = 42;
    roster_->records[0].battlesWon = 2'000;
    // Merges entry 1 into entry 0. The wins add up to 11000 and are held at the cap, and the group
    // name comes across from entry 1.
    FriendRoster_MergeFriend(roster_.get(), 1, 0);
    EXPECT_EQ(roster_->records[0].battlesWon, FRIEND_RESULT_MAX);
    EXPECT_EQ(roster_->records[0].groupName[0], 42);
    EXPECT_EQ(roster_->records[1].name[0], 0xFFFF) << "the duplicate is emptied";
    // Merging empties its source, so without a special case a friend merged with itself would be
    // wiped.
    FriendRoster_MergeFriend(roster_.get(), 0, 0);
    EXPECT_EQ(roster_->records[0].battlesWon, FRIEND_RESULT_MAX) << "a friend merged with itself stays";

    FriendRoster_Clear(roster_.get());
    EXPECT_EQ(FriendRoster_CountFriends(roster_.get()), 0u);
    EXPECT_EQ(FriendRoster_GetUsedSlotCount(roster_.get()), 0u);
}

} // namespace
