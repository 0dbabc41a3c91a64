// Facility C's rules: the suspended record's layout, starting, resuming
// and saving, the opponent level, the ranks, awards and boss cue, the
// screen result, the species record and the battle build.
#include "tests/game/facilities/facility_fixture.h"
#include "tests/game/facilities/facility_record_bytes.h"

#include "game/data/blocks/bits.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/facilities/streak_records.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/c/facility_c.h"
#include "game/facilities/records/facility_c_draws.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/records/facility_record_ids.h"
#include "game/online/online_match.h"
#include "game/system/numbers/random.h"
#include "game/system/save/save_data.h"
#include "support/facility_b_data.h"
#include "support/facility_c_data.h"

#include <cstring>

namespace {

// Checks facility C's rules by calling its functions directly: a test sets up records and flags,
// makes a challenge with Create, often pokes its fields, and compares the results. The fixture
// owns one challenge at a time in c_; Create frees the last one, so an older pointer is dead after
// it. The record helpers reach the save through the same friend slot choice as the field code.
// Later groups cover the type screen's cursor, which cells may be picked, and the battle setups,
// which the tests free themselves.
class FacilityCTest : public test::FacilityFixture {
protected:
    // Slots 0, 1 and 2 hold levels 50, 16 and 70, far enough apart to show which slot a result
    // came from.
    void SetUp() override
    {
        FacilityFixture::SetUp();
        test::WriteFacilityCData();
        test::UsePlainMapHeaders();
        test::FillSaveParty(save_, { { 25, 50 }, { 26, 16 }, { 27, 70 } });
        Random_SetSeed(5);
        // Mode 3 keeps its records under a friend's slot, which depends on the online partner. The
        // setting is global, so TearDown takes it back.
        OnlineMatch_SetPartnerForTests(3);
    }

    void TearDown() override
    {
        OnlineMatch_SetPartnerForTests(ONLINE_MATCH_NO_PARTNER);
        FacilityCChallenge_Free(c_);
        FacilityFixture::TearDown();
    }

    // c_ is null before the first call and so is what the free gets then. By default slots 0 and 1
    // are entered.
    FacilityCChallenge *Create(u8 resume, u8 mode, u8 slot1 = 0, u8 slot2 = 1)
    {
        FacilityCChallenge_Free(c_);
        c_ = FacilityCChallenge_New(save_, resume, mode, slot1, slot2);
        return c_;
    }

    FacilityData *Data() { return SaveData_GetFacilityData(save_); }
    u32 Record(u32 id) { return FacilityData_GetRecord(Data(), id, FacilityRecords_GetFriendSlot(id)); }
    void SetRecord(u32 id, u32 v) { FacilityData_SetRecord(Data(), id, FacilityRecords_GetFriendSlot(id), v); }
    // Nine bytes, starting 3 after the mode's streak record, hold the 18 cells two by two with the
    // lower cell in the low nibble: cell 17 is the high nibble of byte 8.
    u32 RankRecord(u8 mode, u8 k) { return Record(FacilityRecordId_StreakRecordC(mode) + 3 + k); }
    FacilityFlags *Flags() { return SaveData_GetFacilityFlags2(save_); }
    FacilityCSavedChallenge *Saved() { return SaveData_GetFacilityCSavedChallenge(save_); }

    // Writes a suspended record that a resume accepts, and clears the old one first so that no
    // earlier damage is left. Ids 100 + i and 200 + i differ for each entry, so a shifted or
    // swapped array would show.
    void WriteSoundRecord(u8 mode, u8 index)
    {
        FacilityCSavedChallenge *s = Saved();
        FacilityCSavedChallenge_Clear(s);
        FacilityCSavedChallenge_SetValue(s, FACILITY_C_SAVED_MODE, 0, mode);
        FacilityCSavedChallenge_SetValue(s, FACILITY_C_SAVED_BATTLE_INDEX, 0, index);
        FacilityCSavedChallenge_SetValue(s, FACILITY_C_SAVED_ENTERED_SLOTS, 0, 2);
        FacilityCSavedChallenge_SetValue(s, FACILITY_C_SAVED_ENTERED_SLOTS, 1, 1);
        for (u32 i = 0; i < 20; ++i) {
            FacilityCSavedChallenge_SetValue(s, FACILITY_C_SAVED_TRAINER_IDS, i, 100 + i);
            FacilityCSavedChallenge_SetValue(s, FACILITY_C_SAVED_SET_IDS, i, 200 + i);
        }
        FacilityCSavedChallenge_SetSuspended(s, true);
    }

    FacilityCChallenge *c_ = nullptr;
};

TEST(FacilityCSaved, TheRecordIsLaidOutAsTheSaveKeepsIt)
{
    FacilityCSavedChallenge s;
    FacilityCSavedChallenge_Clear(&s);
    FacilityCSavedChallenge_SetValue(&s, FACILITY_C_SAVED_MODE, 0, 3);
    FacilityCSavedChallenge_SetSuspended(&s, true);
    FacilityCSavedChallenge_SetValue(&s, FACILITY_C_SAVED_BATTLE_INDEX, 0, 9);
    FacilityCSavedChallenge_SetValue(&s, FACILITY_C_SAVED_ENTERED_SLOTS, 1, 5);
    FacilityCSavedChallenge_SetValue(&s, FACILITY_C_SAVED_TRAINER_IDS, 0, 0x0133);
    FacilityCSavedChallenge_SetValue(&s, FACILITY_C_SAVED_TRAINER_IDS, 19, 0x0201);
    FacilityCSavedChallenge_SetValue(&s, FACILITY_C_SAVED_SET_IDS, 0, 0x01DD);
    FacilityCSavedChallenge_SetValue(&s, FACILITY_C_SAVED_SET_IDS, 19, 0x0405);
    u8 bytes[84];
    std::memcpy(bytes, &s, sizeof bytes);
    // Byte 0 joins mode 3 with the suspended bit, 3 + 8 = 0x0B. The slots are bytes 2 and 3. The
    // ids are two bytes each, low byte first: trainer 19 lies at 4 + 38 = 42 and set 19 at 44 + 38
    // = 82, which ends the record at 84.
    test::ExpectRecordBytes(bytes, { { 0, 0x0B }, { 1, 9 }, { 3, 5 }, { 4, 0x33 }, { 5, 0x01 }, { 42, 0x01 },
        { 43, 0x02 }, { 44, 0xDD }, { 45, 0x01 }, { 82, 0x05 }, { 83, 0x04 } });
    const FacilityCSavedChallenge before = s;
    // Each of these is one past its end: slot 2 would fall on the first trainer id, set 20 behind
    // the 84 bytes, and 5 names no field.
    FacilityCSavedChallenge_SetValue(&s, FACILITY_C_SAVED_ENTERED_SLOTS, 2, 0xFF);
    FacilityCSavedChallenge_SetValue(&s, FACILITY_C_SAVED_SET_IDS, 20, 0xFFFF);
    FacilityCSavedChallenge_SetValue(&s, 5, 0, 0xFFFF);
    EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0) << "entries past the record write nothing";
    EXPECT_EQ(FacilityCSavedChallenge_GetValue(&s, 5, 0), 0u);
    EXPECT_EQ(FacilityCSavedChallenge_GetValue(&s, FACILITY_C_SAVED_MODE, 0), 3u);
    // The suspended bit shares its byte with the mode, so clearing it must leave the 3 alone.
    FacilityCSavedChallenge_SetSuspended(&s, false);
    EXPECT_FALSE(FacilityCSavedChallenge_IsSuspended(&s));
    EXPECT_EQ(FacilityCSavedChallenge_GetValue(&s, FACILITY_C_SAVED_MODE, 0), 3u);

    // 0xAA in byte 1 is a guard: flag 8 would be the lowest bit of that byte if it were not
    // refused. Flag 3 gives 1 << 3 = 0x08 in byte 0.
    u8 flags[4] = { 0, 0xAA, 0, 0 };
    auto *f = reinterpret_cast<FacilityFlags *>(flags);
    FacilityFlags2_SetValue(f, FACILITY_FLAGS2_VALUE_BIT, 3, 1);
    FacilityFlags2_SetValue(f, FACILITY_FLAGS2_VALUE_BIT, 8, 1);
    FacilityFlags2_SetValue(f, 4, 0, 1);
    EXPECT_EQ(flags[0], 0x08);
    EXPECT_EQ(flags[1], 0xAA);
    EXPECT_EQ(FacilityFlags2_GetValue(f, FACILITY_FLAGS2_VALUE_BIT, 3), 1u);
    EXPECT_EQ(FacilityFlags2_GetValue(f, 4, 3), 0u);
}

// base + e + g rounded up, kept within 1 and the party level.
TEST_F(FacilityCTest, TheOpponentLevelFollowsLevelRootRankAndCellsInUse)
{
    // In the first case 4 + 3 + 1.5 = 8.5 rounds up to 9; in the second 28.79 rounds up to 29. The
    // third would pass 50 and is held there.
    const struct {
        u8 slot;
        u8 mode;
        u8 rank;
        u8 othersRanked; // cells 1.. with rank 1
        u8 expected;
    } cases[] = {
        { 1, 0, 3, 3, 9 },   // 16: base 4, e 3, g 1.5
        { 0, 0, 0, 0, 29 },  // 50: 28.79
        { 0, 0, 10, 16, 50 }, // capped at the party level
        { 0, 1, 5, 0, 36 },  // 50 and 16 in the doubles: 28.79 + 5 x 50 / 35.36
        { 1, 2, 0, 0, 16 },  // linked mode 2: the party level (the partner's 0 counts as 1)
    };
    for (const auto &t : cases) {
        // Mode 1 enters slot 1 as its second creature. The other cases pass slot 0 there, so level
        // 16 does not come in through it.
        ASSERT_NE(Create(0, t.mode, t.slot, t.mode == 1 ? 1 : 0), nullptr);
        c_->chosenCell = 0;
        for (u8 n = 0; n < FACILITY_C_RANK_CELLS; ++n) {
            // Ranks are set to 0 by hand because mode 2 starts with 9 in each cell, and the count
            // of cells in use must come from the case alone.
            FacilityC_SetRank(c_, n, 0);
        }
        FacilityC_SetRank(c_, 0, t.rank);
        for (u8 n = 1; n <= t.othersRanked; ++n) {
            FacilityC_SetRank(c_, n, 1);
        }
        FacilityCChallenge_StoreLevelRoot(c_);
        EXPECT_EQ(FacilityCChallenge_CalcOpponentLevel(c_), t.expected) << int(t.slot) << " rank " << int(t.rank);
    }
    ASSERT_NE(Create(0, 0, 0), nullptr);
    // With no root the level formula has nothing to work with, so the party level of 50 is used
    // and the lack is logged once.
    c_->levelRoot = 0;
    EXPECT_EQ(FacilityCChallenge_CalcOpponentLevel(c_), 50u) << "no root stored: the party level";
    EXPECT_EQ(LogCount("level root"), 1u);
    test::FillSaveParty(save_, { { 25, 1 } });
    ASSERT_NE(Create(0, 0, 0), nullptr);
    FacilityCChallenge_StoreLevelRoot(c_);
    EXPECT_EQ(FacilityCChallenge_CalcOpponentLevel(c_), 1u) << "a sum below 1 stays at 1";
}

TEST_F(FacilityCTest, AFreshStartWithoutTheContinueFlagWritesRankZeroEverywhere)
{
    // 0xAA is rank 10 in both cells of a byte and 0x99 rank 9. Filling two modes shows that the
    // start in mode 0 clears its own nine bytes and no others.
    for (u8 k = 0; k < 9; ++k) {
        SetRecord(FacilityRecordId_StreakRecordC(0) + 3 + k, 0xAA);
        SetRecord(FacilityRecordId_StreakRecordC(1) + 3 + k, 0x99);
    }
    SetRecord(FacilityRecordId_CurrentStreakC(0), 33);
    SetRecord(FacilityRecordId_CurrentStreakC(1), 44);
    // The suspended record belongs to mode 1, yet a fresh start in mode 0 drops it too.
    WriteSoundRecord(1, 3);
    ASSERT_NE(Create(0, 0), nullptr);
    EXPECT_EQ(c_->streak, 0u);
    EXPECT_EQ(c_->round, 0u);
    for (u8 k = 0; k < 9; ++k) {
        EXPECT_EQ(RankRecord(0, k), 0u) << k;
        EXPECT_EQ(RankRecord(1, k), 0x99u) << "another mode's ranks stay";
    }
    for (u8 n = 0; n < FACILITY_C_RANK_CELLS; ++n) {
        EXPECT_EQ(FacilityC_GetRank(c_, n), 0u);
    }
    EXPECT_FALSE(FacilityCSavedChallenge_IsSuspended(Saved()));
    EXPECT_EQ(c_->heldItems[0], 7u);

    // With the continue flag the streak and ranks carry on.
    FacilityFlags2_SetValue(Flags(), FACILITY_FLAGS2_VALUE_BIT, 1, 1);
    ASSERT_NE(Create(0, 1), nullptr);
    EXPECT_EQ(c_->streak, 44u);
    // The round is the streak divided by ten without the rest: 44 gives 4.
    EXPECT_EQ(c_->round, 4u);
    EXPECT_EQ(FacilityC_GetRank(c_, 0), 9u);
    EXPECT_EQ(FacilityC_GetRank(c_, 17), 9u);
}

TEST_F(FacilityCTest, ModeTwoFightsAtThePartyLevelWithEveryRankAtNine)
{
    // 0x21 would load as ranks 1 and 2 in turn. Nine in each cell shows that mode 2 does not take
    // its ranks from the records, even with the continue flag set.
    for (u8 k = 0; k < 9; ++k) {
        SetRecord(FacilityRecordId_StreakRecordC(2) + 3 + k, 0x21);
    }
    FacilityFlags2_SetValue(Flags(), FACILITY_FLAGS2_VALUE_BIT, 2, 1);
    ASSERT_NE(Create(0, 2, 1), nullptr);
    for (u8 n = 0; n < FACILITY_C_RANK_CELLS; ++n) {
        EXPECT_EQ(FacilityC_GetRank(c_, n), 9u) << int(n);
    }
    FacilityC_SetPartnerLevel(c_, 0);
    EXPECT_EQ(c_->partnerLevel, 1u);
    FacilityC_SetPartnerLevel(c_, 250);
    EXPECT_EQ(c_->partnerLevel, 100u) << "the partner level is kept within 1-100";
    FacilityC_SetPartnerLevel(c_, 40);
    FacilityCChallenge_StoreLevelRoot(c_);
    EXPECT_EQ(FacilityCChallenge_CalcOpponentLevel(c_), 40u) << "the larger of own 16 and the partner's 40";
    // A rank of 0 would mean no AI flags in the other modes; mode 2 gives 7 whatever the rank.
    EXPECT_EQ(FacilityC_GetTrainerAiFlags(c_, 0), 7u);
    EXPECT_EQ(FacilityC_GetRoundAward(c_), 12u);
    FacilityC_SetRank(c_, 0, 10);
    for (u8 n = 1; n < 17; ++n) {
        FacilityC_SetRank(c_, n, 10);
    }
    FacilityCChallenge_ResetClearedRanks(c_);
    EXPECT_EQ(FacilityC_GetRank(c_, 5), 10u) << "mode 2 keeps cleared ranks";
}

TEST_F(FacilityCTest, ClearedRanksResetOnlyWhenAllSeventeenTypesAreAtTen)
{
    ASSERT_NE(Create(0, 0), nullptr);
    for (u8 n = 0; n < 17; ++n) {
        FacilityC_SetRank(c_, n, 10);
    }
    // One type short of the goal: cells 0 to 15 are at 10 and cell 16 is at 9, so nothing may be
    // reset. Cell 17 is not one of the seventeen and gets its own value to show that it is not
    // touched.
    FacilityC_SetRank(c_, 16, 9);
    FacilityC_SetRank(c_, 17, 4);
    FacilityCChallenge_ResetClearedRanks(c_);
    EXPECT_EQ(FacilityC_GetRank(c_, 0), 10u) << "cell 16 still below 10";
    FacilityC_SetRank(c_, 16, 10);
    FacilityCChallenge_ResetClearedRanks(c_);
    for (u8 n = 0; n < 17; ++n) {
        // The reset goes back to 9 and not to 0, so each type can be cleared once more.
        EXPECT_EQ(FacilityC_GetRank(c_, n), 9u) << int(n);
    }
    EXPECT_EQ(FacilityC_GetRank(c_, 17), 4u) << "cell 17 is left alone";
    // 15 would fit the nibble, so the stop at 10 has to come from the setter.
    FacilityC_SetRank(c_, 3, 15);
    EXPECT_EQ(FacilityC_GetRank(c_, 3), 10u) << "a rank stops at 10";
}

TEST_F(FacilityCTest, AwardsAndTheBossCueFollowRoundStreakAndMode)
{
    ASSERT_NE(Create(0, 0), nullptr);
    // Streaks 50 and 170 pay 20 in mode 0 in place of the round's amount; the same 50 in mode 1
    // pays the usual 2 of round 5. Mode 2 pays 12 even in round 0.
    const struct {
        u8 mode;
        u16 round;
        u16 streak;
        u16 award;
    } awards[] = { { 0, 0, 0, 0 }, { 0, 3, 31, 1 }, { 0, 12, 121, 6 }, { 1, 17, 171, 10 }, { 1, 18, 180, 12 },
        { 0, 5, 50, 20 }, { 0, 17, 170, 20 }, { 1, 5, 50, 2 }, { 3, 1, 10, 6 }, { 3, 13, 130, 15 },
        { 3, 18, 400, 23 }, { 2, 0, 0, 12 } };
    for (const auto &a : awards) {
        c_->mode = a.mode;
        c_->round = a.round;
        c_->streak = a.streak;
        EXPECT_EQ(FacilityC_GetRoundAward(c_), a.award) << int(a.mode) << " round " << a.round;
    }
    // The cue comes one win ahead of the boss: 49 before 50 and 169 before 170. One win earlier or
    // later, or in mode 1, there is none.
    const struct {
        u8 mode;
        u16 streak;
        u16 cue;
    } cues[] = { { 0, 49, 1 }, { 0, 169, 2 }, { 0, 50, 0 }, { 1, 49, 0 }, { 0, 48, 0 } };
    for (const auto &q : cues) {
        c_->mode = q.mode;
        c_->streak = q.streak;
        EXPECT_EQ(FacilityC_GetBossCue(c_), q.cue) << int(q.mode) << " " << q.streak;
    }
}

TEST_F(FacilityCTest, ScreenResultsPastTheTypesBecomeCellSeventeen)
{
    ASSERT_NE(Create(0, 0), nullptr);
    // Cells 0 to 16 keep their number, and anything above becomes cell 17. Of those, 19 has a type
    // of its own and the others get 254. The cell is the low byte alone, so 0x0105 picks cell 5
    // while screenResult keeps the whole value.
    const struct {
        u16 result;
        u8 cell;
        u8 type;
    } cases[] = { { 0, 0, 0 }, { 9, 9, 2 }, { 16, 16, 8 }, { 17, 17, 254 }, { 18, 17, 254 }, { 19, 17, 9 },
        { 0x0105, 5, 15 }, { 200, 17, 254 } };
    for (const auto &t : cases) {
        FacilityCScreenArgs args {};
        args.resultCell = t.result;
        FacilityCChallenge_TakeScreenResult(c_, &args);
        EXPECT_EQ(c_->screenResult, t.result);
        EXPECT_EQ(c_->chosenCell, t.cell) << t.result;
        EXPECT_EQ(c_->chosenType, t.type) << t.result;
    }
}

TEST_F(FacilityCTest, SavingWritesRecordsRanksAndTheSuspendedRecord)
{
    // Slot 2 is species 27, which is what the last species record must hold after the save.
    ASSERT_NE(Create(0, 0, 2), nullptr);
    c_->streak = 12;
    c_->battleIndex = 2;
    c_->trainerIds[4] = 77;
    c_->setIds[4] = 300;
    FacilityC_SetRank(c_, 0, 3);
    FacilityC_SetRank(c_, 1, 10);
    FacilityC_SetRank(c_, 17, 6);
    FacilityCChallenge_Save(c_, 2);
    EXPECT_TRUE(FacilityCSavedChallenge_IsSuspended(Saved()));
    EXPECT_EQ(FacilityCSavedChallenge_GetValue(Saved(), FACILITY_C_SAVED_BATTLE_INDEX, 0), 2u);
    EXPECT_EQ(FacilityCSavedChallenge_GetValue(Saved(), FACILITY_C_SAVED_TRAINER_IDS, 4), 77u);
    EXPECT_EQ(FacilityCSavedChallenge_GetValue(Saved(), FACILITY_C_SAVED_SET_IDS, 4), 300u);
    EXPECT_EQ(FacilityCSavedChallenge_GetValue(Saved(), FACILITY_C_SAVED_ENTERED_SLOTS, 0), 2u);
    // Cell 0 at 3 is the low nibble and cell 1 at 10 the high one, giving 0xA3. In byte 8 cell 16
    // is 0 and cell 17 is 6, giving 0x60.
    EXPECT_EQ(RankRecord(0, 0), 0xA3u);
    EXPECT_EQ(RankRecord(0, 8), 0x60u);
    EXPECT_EQ(Record(FacilityRecordId_CurrentStreakC(0)), 12u);
    EXPECT_EQ(Record(FacilityRecordId_LastSpeciesC(0)), 27u);
    EXPECT_EQ(Record(FacilityRecordId_StreakRecordC(0)), 0u) << "a suspension leaves the species streak";

    // Ending the round starts again at battle 0, moves on to round 1, and now writes the streak of
    // 12 to the species streak that the suspension had left alone, along with the continue flag.
    FacilityCChallenge_ClearRound(c_);
    EXPECT_EQ(c_->battleIndex, 0u);
    EXPECT_EQ(c_->round, 1u);
    EXPECT_EQ(Record(FacilityRecordId_StreakRecordC(0)), 12u);
    EXPECT_EQ(FacilityFlags2_GetValue(Flags(), FACILITY_FLAGS2_VALUE_BIT, 0), 1u);

    // Mode 3 keeps the larger species streak while the species stays.
    SetRecord(FacilityRecordId_StreakRecordC(3), 40);
    // The stored species equals the entered 27, so the 40 on record is weighed against the present
    // streak of 12 and stays.
    SetRecord(FacilityRecordId_LastSpeciesC(3), 27);
    c_->mode = 3;
    c_->continueFlag = 1;
    FacilityCChallenge_Save(c_, 0);
    EXPECT_EQ(Record(FacilityRecordId_StreakRecordC(3)), 40u);
    EXPECT_EQ(Record(106), 1u) << "the friend's continue flag";
    // At the highest round another cleared round must leave the number as it is and not count past
    // it.
    c_->round = FACILITY_C_ROUND_MAX;
    FacilityCChallenge_ClearRound(c_);
    EXPECT_EQ(c_->round, FACILITY_C_ROUND_MAX);
}

TEST_F(FacilityCTest, AResumedChallengeTakesTheSuspendedRecordAndRefusesAnUnsoundOne)
{
    SetRecord(FacilityRecordId_CurrentStreakC(1), 23);
    FacilityFlags2_SetValue(Flags(), FACILITY_FLAGS2_VALUE_BIT, 1, 1);
    WriteSoundRecord(1, 4);
    // The mode and slots passed here are 0, but the record wins: mode 1, battle 4 and slots 2 and
    // 1. The round comes from the streak, 23 giving 2.
    ASSERT_NE(Create(1, 0, 0, 0), nullptr);
    EXPECT_EQ(c_->mode, 1u);
    EXPECT_EQ(c_->battleIndex, 4u);
    EXPECT_EQ(c_->streak, 23u);
    EXPECT_EQ(c_->round, 2u);
    EXPECT_EQ(c_->enteredSlots[0], 2u);
    EXPECT_EQ(c_->enteredSlots[1], 1u);
    EXPECT_EQ(c_->trainerIds[19], 119u);
    EXPECT_EQ(c_->setIds[19], 219u);

    // Each case spoils one field: there is no mode 5, battles in a round run from 0 to 9, and slot
    // 3 names nobody in a party of three.
    const struct {
        u32 id;
        u32 entry;
        u32 value;
        const char *why;
    } faults[] = { { FACILITY_C_SAVED_MODE, 0, 5, "mode" }, { FACILITY_C_SAVED_BATTLE_INDEX, 0, 10, "battle" },
        { FACILITY_C_SAVED_ENTERED_SLOTS, 1, 3, "slot" }, { FACILITY_C_SAVED_TRAINER_IDS, 7, 400, "trainer" },
        { FACILITY_C_SAVED_SET_IDS, 3, 478, "set" } };
    for (const auto &f : faults) {
        // The record is written anew for each case, so one fault is tested at a time.
        WriteSoundRecord(1, 4);
        FacilityCSavedChallenge_SetValue(Saved(), f.id, f.entry, f.value);
        // Earlier cases have logged as well, so the growth by one is checked and not the total.
        const size_t before = LogCount("unsound");
        ASSERT_NE(Create(1, 0, 0, 0), nullptr);
        // A refused record leads to a fresh start with the arguments given, hence mode 0 and empty
        // trainer ids, and not to a failed creation.
        EXPECT_EQ(c_->mode, 0u) << f.why;
        EXPECT_EQ(c_->battleIndex, 0u) << f.why;
        EXPECT_EQ(c_->trainerIds[19], 0u) << f.why;
        EXPECT_EQ(LogCount("unsound"), before + 1) << f.why;
    }
}

TEST_F(FacilityCTest, TheSpeciesRecordRaisesTheOwnTableOnly)
{
    SaveData_SetExtraDataInitialised(save_);
    ASSERT_NE(Create(0, 1), nullptr);
    SetRecord(FacilityRecordId_StreakRecordC(1), 31);
    SetRecord(FacilityRecordId_LastSpeciesC(1), 26);
    // The update gives 1 when it raises an entry. Species 26 had none, so 31 goes in; the same 31
    // again and a lower 12 both give 0.
    EXPECT_EQ(FacilityCChallenge_UpdateSpeciesRecord(c_), 1u);
    s32 loaded = 0;
    // The table is loaded into a buffer of its own, so the check reads what was stored. The buffer
    // belongs to the test, which frees it.
    void *buffer = SpeciesRecords_Load(save_, FACILITY_HEAP, &loaded);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(SpeciesRecords_Get(save_, buffer, 1, 26), 31u);
    EXPECT_EQ(SpeciesRecords_Get(save_, buffer, 0, 26), 0u);
    Heap_Free(buffer);
    EXPECT_EQ(FacilityCChallenge_UpdateSpeciesRecord(c_), 0u) << "unchanged: nothing written";
    SetRecord(FacilityRecordId_StreakRecordC(1), 12);
    EXPECT_EQ(FacilityCChallenge_UpdateSpeciesRecord(c_), 0u) << "a lower streak keeps the best";
    c_->mode = 3;
    EXPECT_EQ(FacilityCChallenge_UpdateSpeciesRecord(c_), 0u) << "mode 3 has no table";
    // Slot 255 stands for the own records here. The calls differ from a good one in a single
    // argument each: a friend's slot, a wrong streak id, a wrong species id.
    EXPECT_EQ(FacilitySpeciesRecords_Update(save_, 34, 36, 3, 0, FACILITY_HEAP), 0u) << "a friend's records";
    EXPECT_EQ(FacilitySpeciesRecords_Update(save_, 70, 36, 255, 0, FACILITY_HEAP), 0u);
    EXPECT_EQ(FacilitySpeciesRecords_Update(save_, 34, 37, 255, 0, FACILITY_HEAP), 0u);
}

TEST_F(FacilityCTest, TheDrawAtStreakFortyNineIsTheFirstBossWithTheLevelTenthRank)
{
    test::FillSaveParty(save_, { { 25, 47 } });
    ASSERT_NE(Create(0, 0, 0), nullptr);
    c_->streak = 49;
    c_->round = 4;
    // Index 9 is the tenth battle of the round, the one that would bring the streak from 49 to 50.
    // Its trainer goes to entry 9 x 2 = 18, as each battle has two trainer entries.
    c_->battleIndex = 9;
    FacilityCScreenArgs args {};
    args.resultCell = 4;
    FacilityCChallenge_TakeScreenResult(c_, &args);
    FacilityCChallenge_StoreLevelRoot(c_);
    FacilityCChallenge_DrawOpponent(c_);
    EXPECT_EQ(c_->trainerIds[18], FACILITY_C_BOSS_FIRST);
    EXPECT_EQ(c_->chosenCell, 4u) << "the type first chosen stands";
    EXPECT_EQ(FacilityC_GetOpponentLevel(c_), 47u) << "a boss fights at the party level";
    EXPECT_EQ(FacilityC_GetTrainerAiFlags(c_, 0), 7u);
    // An ordinary trainer takes the boss's place, so the flags now follow the rank: 0 for ranks up
    // to 2, 1 for 3 to 6, and 7 from 7 on. The cases sit on both sides of each step.
    c_->trainerIds[18] = 5;
    const struct {
        u8 rank;
        u16 ai;
    } ai[] = { { 0, 0 }, { 2, 0 }, { 3, 1 }, { 6, 1 }, { 7, 7 }, { 10, 7 } };
    for (const auto &a : ai) {
        EXPECT_EQ(FacilityC_GetTrainerAiFlags(c_, a.rank), a.ai) << int(a.rank);
    }
}

TEST_F(FacilityCTest, TheBuildFieldsTheEnteredCreaturesAgainstOneRecordMovedEachTime)
{
    // Mode 1 is a doubles mode; slots 0 and 2 are entered, so level 70 in the second place shows
    // that slot 1 was passed over.
    ASSERT_NE(Create(0, 1, 0, 2), nullptr);
    c_->chosenCell = 0;
    FacilityC_SetRank(c_, 0, 4);
    c_->trainerIds[0] = 10;
    c_->trainerIds[1] = 11;
    // One set id serves both opponents. In the test data set 40 is species 41, so both creatures
    // must come out as 41.
    c_->setIds[0] = 40;
    // No draw has run here, so the level that it would have stored is set by hand.
    c_->opponentLevel = 33;
    BattleSetup *s = FacilityC_CreateBattleSetup(c_, &args_);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(Party_GetCount(s->parties[0]), 2u);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(s->parties[0], 1), CREATURE_VALUE_LEVEL, nullptr), 70u)
        << "levels unchanged";
    ASSERT_EQ(Party_GetCount(s->parties[1]), 2u) << "doubles from one record";
    const CreatureRecord *a = Party_GetCreature(s->parties[1], 0);
    const CreatureRecord *b = Party_GetCreature(s->parties[1], 1);
    EXPECT_EQ(Creature_GetValue(a, CREATURE_VALUE_SPECIES, nullptr), 41u);
    EXPECT_EQ(Creature_GetValue(b, CREATURE_VALUE_SPECIES, nullptr), 41u);
    EXPECT_EQ(Creature_GetValue(a, CREATURE_VALUE_LEVEL, nullptr), 33u);
    const u32 pa = Creature_GetValue(a, CREATURE_VALUE_PERSONALITY, nullptr);
    const u32 pb = Creature_GetValue(b, CREATURE_VALUE_PERSONALITY, nullptr);
    EXPECT_NE(pa, pb) << "the personality moves before each build";
    // The nature is the personality modulo 25, so the two numbers may differ but must leave the
    // same rest.
    EXPECT_EQ(pa % 25, pb % 25) << "keeping its nature";
    EXPECT_EQ(s->trainers[1].data.aiFlags, 1u) << "rank 4";
    FacilityBattle_Free(s);
}

} // namespace

namespace {

// The cells stand in rows of four. In the last row 16 is followed by the button, which covers 17
// and 18, and then by 19. Left from 0 wraps to 3, and up from 1 wraps to the button at 17.
TEST(FacilityCCursor, MovesWrapInRowsAndColumnsAndTheButtonRemembersItsSide)
{
    const struct {
        u8 cell, previous;
        FacilityCCursorMove move;
        u8 to;
    } cases[] = {
        { 0, 0, FACILITY_C_MOVE_LEFT, 3 }, { 3, 0, FACILITY_C_MOVE_RIGHT, 0 }, { 5, 0, FACILITY_C_MOVE_LEFT, 4 },
        { 1, 0, FACILITY_C_MOVE_UP, 17 }, { 2, 0, FACILITY_C_MOVE_UP, 18 }, { 13, 0, FACILITY_C_MOVE_DOWN, 17 },
        { 19, 0, FACILITY_C_MOVE_UP, 15 }, { 19, 0, FACILITY_C_MOVE_DOWN, 3 }, { 6, 0, FACILITY_C_MOVE_DOWN, 10 },
        { 17, 19, FACILITY_C_MOVE_UP, 14 }, { 17, 13, FACILITY_C_MOVE_UP, 13 }, { 18, 2, FACILITY_C_MOVE_DOWN, 2 },
        { 17, 1, FACILITY_C_MOVE_DOWN, 1 }, { 18, 16, FACILITY_C_MOVE_LEFT, 16 }, { 17, 1, FACILITY_C_MOVE_RIGHT, 19 },
        { 16, 0, FACILITY_C_MOVE_RIGHT, 17 },
    };
    for (const auto &c : cases) {
        // The previous cell decides where the button is left: at 17 with 19 before it, up goes to
        // 14, the right side's column, while with 13 before it, up goes to 13.
        FacilityCCursor cursor { c.cell, c.previous };
        FacilityCCursor_Move(&cursor, c.move);
        EXPECT_EQ(cursor.cell, c.to) << int(c.cell) << " move " << int(c.move);
    }
    // Onto the button from 19 and back up: 14.
    FacilityCCursor cursor { 19, 0 };
    // Here the move itself has to store 19 as the previous cell, which the cases above were given
    // ready made.
    FacilityCCursor_Move(&cursor, FACILITY_C_MOVE_LEFT);
    EXPECT_EQ(cursor.cell, 18u);
    FacilityCCursor_Move(&cursor, FACILITY_C_MOVE_UP);
    EXPECT_EQ(cursor.cell, 14u);
}

TEST(FacilityCCursor, RankTenCellsTheButtonAndOutsideBossTheBossCellAreRefused)
{
    u8 row[FACILITY_C_RANK_BYTES] {};
    // Cells 4 and 5 share a byte, so refusing one and allowing the other also checks that the
    // right nibble is read.
    NibbleArray_Set(4, row, 10);
    NibbleArray_Set(5, row, 9);
    // With the boss flag set the choice turns round: 19 may be picked and cell 0 may not. Numbers
    // past the grid, such as 20 and 255, are refused either way.
    const struct {
        u8 cell;
        bool boss;
        bool pickable;
    } cases[] = { { 0, false, true }, { 4, false, false }, { 5, false, true }, { 16, false, true },
        { 17, false, false }, { 18, false, false }, { 19, false, false }, { 19, true, true }, { 0, true, false },
        { 20, false, false }, { 255, true, false } };
    for (const auto &c : cases) {
        EXPECT_EQ(FacilityC_IsCellPickable(row, c.cell, c.boss), c.pickable) << int(c.cell) << " " << c.boss;
    }
}

} // namespace

namespace {

// Linked: the second trainer takes slot 3 with a creature of the same
// record, and mode 2 fights at rank 9 with AI 7.
TEST_F(FacilityCTest, TheLinkedBuildGivesTheSecondTrainerSlotThree)
{
    // In a linked mode each player brings one creature, so party 0 holds one here, and the two
    // opponents are split between parties 1 and 3 where mode 1 puts both in party 1.
    ASSERT_NE(Create(0, 2, 0), nullptr);
    c_->chosenCell = 3;
    c_->trainerIds[0] = 10;
    c_->trainerIds[1] = 57;
    // The second trainer has no set of its own here; its creature is built from this one as well,
    // hence species 41 in party 3.
    c_->setIds[0] = 40;
    c_->opponentLevel = 20;
    BattleSetup *s = FacilityC_CreateBattleSetup(c_, &args_);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Party_GetCount(s->parties[0]), 1u);
    ASSERT_EQ(Party_GetCount(s->parties[1]), 1u);
    ASSERT_EQ(Party_GetCount(s->parties[3]), 1u) << "the second trainer's creature";
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(s->parties[3], 0), CREATURE_VALUE_SPECIES, nullptr), 41u);
    EXPECT_EQ(s->trainers[1].data.aiFlags, 7u);
    EXPECT_EQ(s->trainers[3].data.aiFlags, 7u);
    EXPECT_EQ(s->battleType, FacilityC_GetBattleType(2));
    FacilityBattle_Free(s);
}

} // namespace
