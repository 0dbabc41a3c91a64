// Facility D's rules: the suspended record's layout, fresh and resumed
// starts, entering at level 50, trainer draws with the bosses, rewards,
// the battle score, points, saving kinds, unsound suspended records and
// the battle set-up.
#include "tests/game/facilities/facility_fixture.h"
#include "tests/game/facilities/facility_record_bytes.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/kinds/growth_table.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/d/facility_d.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/records/facility_record_ids.h"
#include "game/online/online_match.h"
#include "game/system/numbers/random.h"
#include "support/creature_builder.h"
#include "support/facility_b_data.h"

#include <cstring>

namespace {

// Drives facility D's challenge through its real functions on a save party of four undamaged level
// 50 creatures. A fixture test usually makes a challenge with Create, changes its fields or the
// save directly, runs the step under test and reads the outcome from the challenge, the save's
// records or the suspended record. The save outlives the challenge, so one test can suspend a run,
// free it and resume it from the same save. Two plain tests need none of this and check the bytes
// of the suspended record and of the third flags record.
class FacilityDTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the party built below goes into save_.
        FacilityFixture::SetUp();
        test::WriteFacilityBData();
        test::UsePlainMapHeaders();
        // A fixed seed makes the trainer draws repeat from run to run.
        Random_SetSeed(7);
        OnlineMatch_SetPartnerForTests(3);
        // Held items come out as 110, 120, 130 and 140, so an item number tells which creature it
        // came from.
        for (u32 species : { 10u, 20u, 30u, 40u }) {
            AddToSaveParty(species, 50, 0, 100 + species);
        }
    }

    void TearDown() override
    {
        // Null in tests that never build a battle, and also after a test has handed the set-up to
        // the challenge. The challenge is freed before the base class takes down the save it was
        // made from.
        FacilityBattle_Free(setup_);
        OnlineMatch_SetPartnerForTests(ONLINE_MATCH_NO_PARTNER);
        FacilityDChallenge_Free(d_);
        FacilityFixture::TearDown();
    }

    // Appends one creature to the save's party. Its level is set through experience, and its four
    // move slots all hold move 1 with 10 PP, a figure the score and resume tests count on. The
    // damage must not exceed the maximum HP, because the subtraction is unsigned and would wrap.
    void AddToSaveParty(u32 species, u32 level, u32 damage, u16 item)
    {
        CreatureRecord c = test::MakeCreature({ .species = species });
        u32 exp = Species_GetExpForLevel(species, level);
        Creature_SetValue(&c, CREATURE_VALUE_EXPERIENCE, &exp);
        const u32 move = 1;
        const u32 pp = 10;
        for (u32 j = 0; j < 4; ++j) {
            Creature_SetValue(&c, CREATURE_VALUE_MOVE_1 + j, &move);
            Creature_SetValue(&c, CREATURE_VALUE_PP_1 + j, &pp);
        }
        Creature_SetValue(&c, CREATURE_VALUE_HELD_ITEM, &item);
        // The stats follow from the experience set above and must be worked out before the maximum
        // HP is read for the damage.
        Creature_CalcStats(&c);
        u32 hp = Value(&c, CREATURE_VALUE_MAX_HP) - damage;
        Creature_SetValue(&c, CREATURE_VALUE_HP, &hp);
        Party_AddCreature(SaveData_GetParty(save_), &c);
    }

    static u32 Value(const CreatureRecord *c, u32 field) { return Creature_GetValue(c, field, nullptr); }
    // Takes the value itself, so tests can pass plain numbers where Creature_SetValue wants an
    // address.
    static void Set(CreatureRecord *c, u32 field, u32 v) { Creature_SetValue(c, field, &v); }

    // Replaces the fixture's challenge. The old one is freed first, so loops may call this again
    // and again, but pointers into the earlier challenge, such as those from Own, are dead
    // afterwards. A resume value of 0 starts fresh and 1 takes up the suspended record; the last
    // three arguments are the chosen save party slots.
    FacilityDChallenge *Create(u8 resume, u8 mode, u8 s1 = 0, u8 s2 = 1, u8 s3 = 2)
    {
        FacilityDChallenge_Free(d_);
        d_ = FacilityDChallenge_New(save_, resume, mode, s1, s2, s3);
        return d_;
    }

    FacilityData *Data() { return SaveData_GetFacilityData(save_); }
    // The friend slot is looked up from the record id, so that reads here and writes in SetRecord
    // reach the same entry.
    u32 Record(u32 id) { return FacilityData_GetRecord(Data(), id, FacilityRecords_GetFriendSlot(id)); }
    void SetRecord(u32 id, u32 v) { FacilityData_SetRecord(Data(), id, FacilityRecords_GetFriendSlot(id), v); }
    // The mode serves as the bit number in the third flags record, giving each mode its own
    // continue flag.
    void SetContinue(u8 mode, u32 v)
    {
        FacilityFlags3_SetValue(SaveData_GetFacilityFlags3(save_), FACILITY_FLAG3_BIT, mode, v);
    }
    FacilityDSavedChallenge *Saved() { return SaveData_GetFacilityDSavedChallenge(save_); }
    // Indexes the challenge's party, which is separate from the save's: a level 62 creature in the
    // save stands at 50 here. Needs a live challenge.
    CreatureRecord *Own(u32 i) { return Party_GetCreature(d_->party, i); }

    // Owned by the fixture and freed by Create or TearDown; a test that frees it by hand must set
    // it to null.
    FacilityDChallenge *d_ = nullptr;
    // Owned by the fixture until a test moves it into the challenge's own setup field.
    BattleSetup *setup_ = nullptr;
};

// Writes one marked entry per field, mostly the last, so its byte position fixes where the whole
// field lies. Trainer id 13 shows up at byte 32, and with two bytes an id the ids start at 32 - 26
// = 6, right after the three slot bytes 3 to 5.
TEST(FacilityDSaved, TheRecordIsLaidOutAsTheSaveKeepsIt)
{
    FacilityDSavedChallenge s;
    std::memset(&s, 0, sizeof s);
    FacilityDSaved_SetValue(&s, FACILITY_D_SAVED_MODE, 0, 3);
    // Shares byte 0 with the mode: mode 3 plus the suspended bit 0x08 gives the 0x0B expected
    // below.
    FacilityDSaved_SetSuspended(&s, true);
    FacilityDSaved_SetValue(&s, FACILITY_D_SAVED_BATTLE_INDEX, 0, 6);
    FacilityDSaved_SetValue(&s, FACILITY_D_SAVED_SLOTS, 2, 5);
    FacilityDSaved_SetValue(&s, FACILITY_D_SAVED_TRAINER_IDS, 13, 0x0102);
    FacilityDSaved_SetValue(&s, FACILITY_D_SAVED_HP, 3, 0x0304);
    // PP entries run four to a creature, so creature 3's move 3 is entry 15, the last one, at byte
    // 57.
    FacilityDSaved_SetValue(&s, FACILITY_D_SAVED_PP, 4 * 3 + 3, 0x1F);
    // Four different bytes show the order in the record: the low byte 0xD4 comes first at 64, the
    // high byte 0xA1 last at 67.
    FacilityDSaved_SetValue(&s, FACILITY_D_SAVED_STATUS, 1, 0xA1B2C3D4);
    FacilityDSaved_SetValue(&s, FACILITY_D_SAVED_ITEM, 0, 0x0506);
    FacilityDSaved_SetValue(&s, FACILITY_D_SAVED_SETS, 3, 0x0708);
    // This copy also serves as the reference for the comparison at the end, so it must be taken
    // before the writes that should be refused.
    u8 bytes[116];
    std::memcpy(bytes, &s, sizeof bytes);
    test::ExpectRecordBytes(bytes, { { 0, 0x0B }, { 1, 6 }, { 5, 5 }, { 32, 0x02 }, { 33, 0x01 }, { 40, 0x04 },
        { 41, 0x03 }, { 57, 0x1F }, { 64, 0xD4 }, { 67, 0xA1 }, { 76, 0x06 }, { 77, 0x05 }, { 90, 0x08 },
        { 91, 0x07 } });
    EXPECT_TRUE(FacilityDSaved_IsSuspended(&s));
    EXPECT_EQ(FacilityDSaved_GetValue(&s, FACILITY_D_SAVED_MODE, 0), 3u);
    // Entries past the record's read 0 and write nothing.
    FacilityDSaved_SetValue(&s, FACILITY_D_SAVED_SLOTS, 3, 9);
    FacilityDSaved_SetValue(&s, FACILITY_D_SAVED_PP, 16, 9);
    FacilityDSaved_SetValue(&s, 9, 0, 9);
    EXPECT_EQ(FacilityDSaved_GetValue(&s, FACILITY_D_SAVED_TRAINER_IDS, 14), 0u);
    // Unchanged bytes prove the refusals. A slot entry 3 let through would have landed on byte 6,
    // inside the first trainer id.
    EXPECT_EQ(std::memcmp(bytes, &s, sizeof bytes), 0);
}

TEST(FacilityDFlags, TheThirdRecordsBitsAndSecondByte)
{
    u8 raw[4] {};
    // Viewing four raw bytes as the record lets the test see which byte and bit each setter
    // touches.
    auto *flags = reinterpret_cast<FacilityFlags *>(raw);
    FacilityFlags3_SetValue(flags, FACILITY_FLAG3_BIT, 3, 1);
    FacilityFlags3_SetValue(flags, FACILITY_FLAG3_SECOND_BYTE, 0, 1);
    EXPECT_EQ(raw[0], 0x08);
    EXPECT_EQ(raw[1], 0x01);
    EXPECT_EQ(FacilityFlags3_GetValue(flags, FACILITY_FLAG3_BIT, 3), 1u);
    EXPECT_EQ(FacilityFlags3_GetValue(flags, FACILITY_FLAG3_SECOND_BYTE, 0), 1u);
    // Bit 32 would lie in byte 4, just outside the four-byte record, so it must be ignored, as
    // must the unknown field 11.
    FacilityFlags3_SetValue(flags, FACILITY_FLAG3_BIT, 32, 1);
    FacilityFlags3_SetValue(flags, 11, 0, 1);
    EXPECT_EQ(raw[2] | raw[3], 0);
    EXPECT_EQ(FacilityFlags3_GetValue(flags, 8, 0), 0u);
}

// With the continue flag set, the stored streak and balance carry over; without it they start from
// zero. Either way 10 points are added after startPoints is taken: 500 gives startPoints 500 and a
// balance of 510, while 9'995 would reach 10'005 and is held at 9'999. A streak of 20 gives 2
// rounds, the full sevens in it.
TEST_F(FacilityDTest, FreshStartsByTheContinueFlag)
{
    const struct {
        u8 mode;
        u32 continueFlag;
        u32 storedStreak;
        u32 storedBalance;
        u16 streak;
        u16 rounds;
        u16 startPoints;
        u32 balance;
    } cases[] = {
        { 0, 0, 20, 500, 0, 0, 0, 10 },
        { 1, 1, 20, 500, 20, 2, 500, 510 },
        { 0, 1, 20, 9'995, 20, 2, 9'995, 9'999 },
        { 2, 0, 8, 40, 0, 0, 0, 10 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " continue " << c.continueFlag);
        SetContinue(c.mode, c.continueFlag);
        SetRecord(FacilityRecordId_CurrentStreakD(c.mode), c.storedStreak);
        SetRecord(FacilityRecordId_RunCountD(c.mode), c.storedBalance);
        // 77 here and 3 below differ from the reset values 0 and 1, so a kept record can't be
        // mistaken for a reset one.
        SetRecord(FacilityRecordId_PointsSpentD(c.mode), 77);
        SetRecord(FacilityRecordId_IndexedD(c.mode, 1), 3);
        // Set again for each row, since the fresh start under test clears it.
        FacilityDSaved_SetSuspended(Saved(), true);
        ASSERT_NE(Create(0, c.mode), nullptr);
        EXPECT_EQ(d_->streak, c.streak);
        EXPECT_EQ(d_->rounds, c.rounds);
        EXPECT_EQ(d_->startPoints, c.startPoints);
        EXPECT_EQ(FacilityD_GetPoints(save_, c.mode), c.balance);
        EXPECT_EQ(Record(FacilityRecordId_PointsSpentD(c.mode)), c.continueFlag ? 77u : 0u);
        EXPECT_EQ(Record(FacilityRecordId_IndexedD(c.mode, 1)), c.continueFlag ? 3u : 1u);
        EXPECT_FALSE(FacilityDSaved_IsSuspended(Saved())) << "a fresh start clears the suspension";
        EXPECT_EQ(Party_GetCount(d_->party), FacilityD_GetPartySize(c.mode, false));
        SetContinue(c.mode, 0);
    }
}

// Level 50 is a ceiling and not a fixed level: 62 comes down to 50, but 12 stays. The HP already
// lost carries over as an absolute amount, even though the maximum shrinks.
TEST_F(FacilityDTest, CreaturesFightAtFiftyWithTheirDamageAndWithoutItems)
{
    // Empties the party from SetUp, whose creatures are all undamaged and at level 50 and so would
    // show neither effect.
    Party_Init(SaveData_GetParty(save_));
    AddToSaveParty(10, 62, 30, 111);
    AddToSaveParty(20, 50, 5, 222);
    AddToSaveParty(30, 12, 0, 333);
    const CreatureRecord *high = Party_GetCreature(SaveData_GetParty(save_), 0);
    // Taken from the save's creature, so the check compares the loss before and after the level
    // change.
    const u32 highLoss = Value(high, CREATURE_VALUE_MAX_HP) - Value(high, CREATURE_VALUE_HP);
    ASSERT_NE(Create(0, 0), nullptr);
    EXPECT_EQ(Value(Own(0), CREATURE_VALUE_LEVEL), 50u);
    EXPECT_EQ(Value(Own(0), CREATURE_VALUE_MAX_HP) - Value(Own(0), CREATURE_VALUE_HP), highLoss);
    EXPECT_LT(Value(Own(0), CREATURE_VALUE_MAX_HP), Value(high, CREATURE_VALUE_MAX_HP));
    EXPECT_EQ(Value(Own(1), CREATURE_VALUE_LEVEL), 50u);
    EXPECT_EQ(Value(Own(1), CREATURE_VALUE_MAX_HP) - Value(Own(1), CREATURE_VALUE_HP), 5u);
    EXPECT_EQ(Value(Own(2), CREATURE_VALUE_LEVEL), 12u) << "a lower level stays";
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(Value(Own(i), CREATURE_VALUE_HELD_ITEM), 0u);
    }
    EXPECT_EQ(d_->heldItems[0], 111);
    EXPECT_EQ(d_->heldItems[2], 333);
    // Sub-operation 18 gives them back to the save party.
    Set(Party_GetCreature(SaveData_GetParty(save_), 1), CREATURE_VALUE_HELD_ITEM, 0);
    // The save's creature 1 has just lost its item, so the 222 found afterwards can only come from
    // what the challenge kept.
    FacilityDChallenge_GiveBackItems(d_);
    EXPECT_EQ(Value(Party_GetCreature(SaveData_GetParty(save_), 1), CREATURE_VALUE_HELD_ITEM), 222u);
}

// A round is seven battles, so the last one of a round is entry 6: after 2 rounds that is battle 2
// * 7 + 7 = 21, after 6 rounds battle 49.
TEST_F(FacilityDTest, ModeZeroMeetsItsBossesAtBattlesTwentyOneAndFortyNine)
{
    const struct {
        u16 rounds;
        u16 boss;
    } cases[] = { { 2, 313 }, { 6, 314 } };
    for (const auto &c : cases) {
        ASSERT_NE(Create(0, 0), nullptr);
        d_->rounds = c.rounds;
        // Draws the trainers from the current rounds, so the count has to be set before this call.
        FacilityDChallenge_PrepareFresh(d_);
        EXPECT_EQ(d_->trainerIds[6], c.boss) << "rounds " << c.rounds;
        // The six ordinary trainers before the boss must not be the boss as well.
        for (u32 i = 0; i < 6; ++i) {
            EXPECT_NE(d_->trainerIds[i], c.boss);
        }
    }
    ASSERT_NE(Create(0, 1), nullptr);
    d_->rounds = 2;
    FacilityDChallenge_PrepareFresh(d_);
    EXPECT_NE(d_->trainerIds[6], 313) << "only mode 0 has them";
}

// The cue comes one win before a boss, at streak 20 or 48 in mode 0. At 21 and 49, with the boss
// beaten, mode 0 pays 20 in place of the usual reward; mode 1 at the same streak of 21 gets 4.
// Otherwise the reward depends on mode and rounds, and no rounds pay 0.
TEST_F(FacilityDTest, CuesAndRewardsByStreakAndRounds)
{
    ASSERT_NE(Create(0, 0), nullptr);
    const struct {
        u8 mode;
        u16 streak;
        u16 rounds;
        u16 cue;
        u16 reward;
    } cases[] = {
        { 0, 20, 2, 1, 3 },
        { 0, 48, 6, 2, 5 },
        { 0, 21, 3, 0, 20 },
        { 0, 49, 7, 0, 20 },
        { 1, 20, 2, 0, 3 },
        { 1, 21, 3, 0, 4 },
        { 0, 70, 8, 0, 7 },
        { 2, 70, 8, 0, 18 },
        { 3, 14, 2, 0, 9 },
        { 0, 0, 0, 0, 0 },
    };
    for (const auto &c : cases) {
        // Overwriting the three fields lets one challenge serve all the rows.
        d_->mode = c.mode;
        d_->streak = c.streak;
        d_->rounds = c.rounds;
        EXPECT_EQ(FacilityD_GetBossCue(d_), c.cue) << "streak " << c.streak;
        EXPECT_EQ(FacilityD_GetRoundReward(d_), c.reward) << "mode " << int(c.mode) << " streak " << c.streak;
    }
}

// Scores a battle from HP, status, PP used and marks. The first two rows differ only in two marks,
// 43 - 29 = 14, so a mark is worth 7; in the last row that leaves 4 of the 11 for everything else.
TEST_F(FacilityDTest, TheBattleScoreReadsTheOwnCreaturesCondition)
{
    ASSERT_NE(Create(0, 0), nullptr);
    // Notes the starting PP, 10 for each move here, against which the PP used is measured. It must
    // run before the rows lower any PP.
    FacilityDChallenge_BeginBattle(d_);
    // Read from creature 0 and used for all three. In the third row, max - 1 is just short of full
    // and max / 2 - 1 just under half.
    const u32 max = Value(Own(0), CREATURE_VALUE_MAX_HP);
    const struct {
        const char *what;
        u32 hp[3];
        u32 status[3];
        u32 ppUsed;
        u8 marks;
        u16 score;
        u8 fainted;
    } cases[] = {
        { "all full, 5 PP used", { max, max, max }, { 0, 0, 0 }, 5, 0, 29, 0 },
        { "two marks", { max, max, max }, { 0, 0, 0 }, 5, 2, 43, 0 },
        { "half and below half", { max - 1, max / 2 - 1, max }, { 0, 8, 0 }, 6, 0, 23, 0 },
        { "one fainted, 16 used", { 0, max, max }, { 0, 0, 0 }, 16, 0, 14, 1 },
        { "all fainted, 30 used", { 0, 0, 0 }, { 0, 0, 0 }, 30, 0, 1, 1 },
        { "all fainted, one mark", { 0, 0, 0 }, { 0, 0, 0 }, 12, 1, 11, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the marks of the row before, which would otherwise add to this row's score.
        std::memset(d_->arrays, 0, sizeof d_->arrays);
        for (u8 i = 0; i < c.marks; ++i) {
            d_->arrays[1][i] = 1;
        }
        u32 used = c.ppUsed;
        for (u32 i = 0; i < 3; ++i) {
            Set(Own(i), CREATURE_VALUE_HP, c.hp[i]);
            Set(Own(i), CREATURE_VALUE_STATUS, c.status[i]);
            for (u32 j = 0; j < 4; ++j) {
                // Spends the PP move by move, at most 10 from each, and carries the rest on: 16
                // used leaves the first creature's moves at 0, 4, 10 and 10.
                const u32 take = std::min<u32>(used, 10);
                Set(Own(i), CREATURE_VALUE_PP_1 + j, 10 - take);
                used -= take;
            }
        }
        EXPECT_EQ(FacilityDChallenge_CalcBattleScore(d_), c.score);
        // A flag and not a count: it is 1 for one fainted creature as well as for three.
        EXPECT_EQ(d_->faintedFlag, c.fainted);
    }
}

TEST_F(FacilityDTest, PointsStayWithinTheirBoundsAndAreCounted)
{
    SetRecord(FacilityRecordId_RunCountD(0), 9'960);
    // The counter is compared as a difference, so its starting value doesn't matter.
    const u32 before = GameRecords_Get(SaveData_GetGameRecords(save_), FACILITY_D_POINTS_RECORD);
    FacilityD_EarnPoints(save_, 0, 50);
    EXPECT_EQ(FacilityD_GetPoints(save_, 0), 9'999);
    // Counts all 50 points earned, although the cap let the balance rise by only 39, from 9'960 to
    // 9'999.
    EXPECT_EQ(GameRecords_Get(SaveData_GetGameRecords(save_), FACILITY_D_POINTS_RECORD), before + 50);
    SetRecord(FacilityRecordId_RunCountD(1), 20);
    SetRecord(FacilityRecordId_PointsSpentD(1), 5);
    // Spending 30 from a balance of 20 stops at 0 instead of wrapping, while the full price is
    // added to the points spent: 5 + 30 = 35.
    FacilityD_Spend(save_, 1, 30);
    EXPECT_EQ(FacilityD_GetPoints(save_, 1), 0);
    EXPECT_EQ(Record(FacilityRecordId_PointsSpentD(1)), 35u);
    // A mode past 3 earns nothing and writes no record.
    FacilityD_EarnPoints(save_, 4, 50);
    EXPECT_EQ(Record(0), 0u);
}

// Kind 2 writes the current streak but leaves the best alone, even with 40 against 30. Kinds 0 and
// 1 raise the best and store the current balance with it, so a new best replaces 100 points with
// 10.
TEST_F(FacilityDTest, RoundsStopAtEightAndSavingKindsKeepTheirRecords)
{
    ASSERT_NE(Create(0, 0), nullptr);
    d_->rounds = 8;
    FacilityDChallenge_ClearRound(d_);
    EXPECT_EQ(d_->rounds, 8);
    EXPECT_EQ(d_->battleIndex, 0);
    // Clearing a round sets the mode's continue flag, the one that lets a later fresh start keep
    // the streak.
    EXPECT_EQ(FacilityFlags3_GetValue(SaveData_GetFacilityFlags3(save_), FACILITY_FLAG3_BIT, 0), 1u);
    const struct {
        u32 kind;
        u16 streak;
        u32 best;
        u32 bestPoints;
    } cases[] = {
        { 2, 40, 30, 100 },
        { 0, 40, 40, 10 },
        { 1, 45, 45, 10 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        // Put back for each row, because a save in the row before may have raised them.
        SetRecord(FacilityRecordId_BestStreakD(0), 30);
        SetRecord(FacilityRecordId_CountAtBestD(0), 100);
        SetRecord(FacilityRecordId_RunCountD(0), 10);
        d_->streak = c.streak;
        FacilityDChallenge_Save(d_, c.kind);
        EXPECT_EQ(Record(FacilityRecordId_BestStreakD(0)), c.best);
        EXPECT_EQ(Record(FacilityRecordId_CountAtBestD(0)), c.bestPoints);
        EXPECT_EQ(Record(FacilityRecordId_CurrentStreakD(0)), c.streak);
        EXPECT_TRUE(FacilityDSaved_IsSuspended(Saved()));
    }
    // At an equal best the balance only raises the best-streak points.
    SetRecord(FacilityRecordId_BestStreakD(0), 45);
    SetRecord(FacilityRecordId_CountAtBestD(0), 100);
    // The streak is still 45 and the balance 10 from the last row, so this is a tie with fewer
    // points and the stored 100 must stay.
    FacilityDChallenge_Save(d_, 0);
    EXPECT_EQ(Record(FacilityRecordId_CountAtBestD(0)), 100u);
    SetRecord(FacilityRecordId_RunCountD(0), 150);
    FacilityDChallenge_Save(d_, 0);
    EXPECT_EQ(Record(FacilityRecordId_CountAtBestD(0)), 150u);
    // The end sets the ranks back to 1.
    SetRecord(FacilityRecordId_IndexedD(0, 2), 2);
    FacilityDChallenge_End(d_);
    EXPECT_EQ(Record(FacilityRecordId_IndexedD(0, 2)), 1u);
}

// Gives each creature its own HP, PP, status and item, so entries that are lost or swapped between
// creatures show up after the resume. Runs in every mode, since the party size changes with it.
TEST_F(FacilityDTest, ASuspendedChallengeResumesExactly)
{
    for (u8 mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(testing::Message() << "mode " << int(mode));
        ASSERT_NE(Create(0, mode, 2, 0, 1), nullptr);
        FacilityDChallenge_PrepareFresh(d_);
        const u32 n = Party_GetCount(d_->party);
        for (u32 i = 0; i < n; ++i) {
            Set(Own(i), CREATURE_VALUE_HP, 7 + i);
            // Lowers a different move for each creature; the check further down also reads the
            // next move, which must still have its 10 PP.
            Set(Own(i), CREATURE_VALUE_PP_1 + i, 3);
            Set(Own(i), CREATURE_VALUE_STATUS, 0x40 + i);
            Set(Own(i), CREATURE_VALUE_HELD_ITEM, 60 + i);
        }
        d_->battleIndex = 4;
        // Four sets saved in every mode.
        for (u32 i = 0; i < 4; ++i) {
            // Distinct set ids, so that a wrong order among the rebuilt opponents is noticed.
            d_->sets[i] = static_cast<u16>(200 + i);
        }
        Party_Init(d_->opponents);
        for (u32 i = 0; i < 4; ++i) {
            Party_AddCreature(d_->opponents, Party_GetCreature(SaveData_GetParty(save_), i));
        }
        FacilityDChallenge_Save(d_, 2);
        // Copied out because the next Create frees the challenge that holds them.
        u16 ids[14];
        std::memcpy(ids, d_->trainerIds, sizeof ids);
        // Asks for mode 0 and the default slots on purpose: the saved mode and slots must win over
        // the arguments.
        ASSERT_NE(Create(1, 0), nullptr);
        EXPECT_EQ(d_->mode, mode);
        EXPECT_EQ(d_->battleIndex, 4);
        EXPECT_EQ(d_->slots[0], 2);
        // Create has already restored the mode, battle index and slots; the creatures' condition
        // and the opponents are checked only after this second step.
        FacilityDChallenge_PrepareResumed(d_);
        ASSERT_EQ(Party_GetCount(d_->party), n);
        for (u32 i = 0; i < n; ++i) {
            EXPECT_EQ(Value(Own(i), CREATURE_VALUE_HP), 7 + i);
            EXPECT_EQ(Value(Own(i), CREATURE_VALUE_PP_1 + i), 3u);
            EXPECT_EQ(Value(Own(i), CREATURE_VALUE_PP_1 + (i + 1) % 4), 10u);
            EXPECT_EQ(Value(Own(i), CREATURE_VALUE_STATUS), 0x40 + i);
            EXPECT_EQ(Value(Own(i), CREATURE_VALUE_HELD_ITEM), 60 + i);
        }
        EXPECT_EQ(std::memcmp(ids, d_->trainerIds, sizeof ids), 0);
        ASSERT_EQ(Party_GetCount(d_->opponents), 4u) << "four opponents rebuilt";
        for (u32 i = 0; i < 4; ++i) {
            // The opponents come from the saved set ids, not from the creatures put into the party
            // before saving.
            EXPECT_EQ(Value(Party_GetCreature(d_->opponents, i), CREATURE_VALUE_SPECIES), test::FacilityBSetSpecies(200 + i));
            EXPECT_EQ(Value(Party_GetCreature(d_->opponents, i), CREATURE_VALUE_LEVEL), 50u);
        }
    }
}

// Each row spoils a single field of an otherwise good record. The battle index may be 0 to 6, so 7
// is the first bad one; mode 5 still fits below the suspended bit in byte 0, so the record goes on
// counting as suspended.
TEST_F(FacilityDTest, AnUnsoundSuspendedRecordStartsFresh)
{
    const struct {
        const char *what;
        u32 id;
        u32 entry;
        u32 value;
    } cases[] = {
        { "mode", FACILITY_D_SAVED_MODE, 0, 5 },
        { "battle index", FACILITY_D_SAVED_BATTLE_INDEX, 0, 7 },
        { "slot", FACILITY_D_SAVED_SLOTS, 1, 6 },
        { "trainer id", FACILITY_D_SAVED_TRAINER_IDS, 9, 4'000 },
        { "set id", FACILITY_D_SAVED_SETS, 3, 60'000 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(Create(0, 1), nullptr);
        FacilityDChallenge_PrepareFresh(d_);
        d_->battleIndex = 3;
        FacilityDChallenge_Save(d_, 2);
        FacilityDSaved_SetValue(Saved(), c.id, c.entry, c.value);
        FacilityDChallenge_Free(d_);
        // Needed because Create frees d_ first and would otherwise free the same challenge twice.
        d_ = nullptr;
        // Emptied so that the count of one further down covers this row's resume alone.
        test::FacilityLogLines().clear();
        // A full copy of the party, to show byte for byte that falling back to a fresh start
        // leaves the save's creatures alone.
        const Party own = *SaveData_GetParty(save_);
        ASSERT_NE(Create(1, 0), nullptr);
        EXPECT_EQ(std::memcmp(SaveData_GetParty(save_), &own, sizeof own), 0) << "the save's creatures kept";
        // The spoiled record was saved in mode 1, so 0 shows that the argument is used once the
        // record is turned down.
        EXPECT_EQ(d_->mode, 0) << "the mode asked for";
        EXPECT_EQ(d_->battleIndex, 0);
        EXPECT_FALSE(FacilityDSaved_IsSuspended(Saved()));
        EXPECT_EQ(LogCount("unsound"), 1u);
        EXPECT_EQ(Party_GetCount(d_->party), 3u);
    }
}

// The AI flags go up with the rounds, 0 at none, 1 at two and 7 at four, but trainer 313 has 7
// even in the first round. Mode 2 sends two creatures a side, the other modes here three.
TEST_F(FacilityDTest, TheBattleIsBuiltFromTheOwnSlotsAndTheHealedOpponents)
{
    const struct {
        u8 mode;
        u16 rounds;
        u16 trainer;
        u32 type;
        u32 side;
        u16 ai;
    } cases[] = {
        { 0, 0, 5, 129, 3, 0 },
        { 1, 2, 6, 131, 3, 1 },
        { 0, 0, 313, 129, 3, 7 },
        { 2, 4, 7, 143, 2, 7 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode));
        ASSERT_NE(Create(0, c.mode), nullptr);
        d_->rounds = c.rounds;
        FacilityDChallenge_PrepareFresh(d_);
        // Set after PrepareFresh, which draws the ids anew. Entry 0 is the one used, as no battle
        // has been fought yet.
        d_->trainerIds[0] = c.trainer;
        Party_Init(d_->opponents);
        for (u32 i = 0; i < 4; ++i) {
            Party_AddCreature(d_->opponents, Party_GetCreature(SaveData_GetParty(save_), i));
            // One HP makes the healing visible. Four opponents are supplied, more than any row
            // sends out, so the side count also shows that the extra ones stay behind.
            Set(Party_GetCreature(d_->opponents, i), CREATURE_VALUE_HP, 1);
        }
        Set(Own(0), CREATURE_VALUE_HP, 2);
        FacilityBattle_Free(setup_);
        setup_ = FacilityD_CreateBattleSetup(d_, &args_);
        ASSERT_NE(setup_, nullptr);
        EXPECT_EQ(setup_->battleType, c.type);
        EXPECT_EQ(setup_->background, 21u);
        ASSERT_EQ(Party_GetCount(setup_->parties[0]), c.side);
        EXPECT_EQ(Value(Party_GetCreature(setup_->parties[0], 0), CREATURE_VALUE_HP), 2u) << "the damage goes along";
        ASSERT_EQ(Party_GetCount(setup_->parties[1]), c.side);
        const CreatureRecord *o = Party_GetCreature(setup_->parties[1], 0);
        EXPECT_EQ(Value(o, CREATURE_VALUE_HP), Value(o, CREATURE_VALUE_MAX_HP)) << "opponents healed";
        EXPECT_EQ(setup_->trainers[1].data.aiFlags, c.ai);
        // 155 takes the party back and the outcome.
        Set(Party_GetCreature(setup_->parties[0], 1), CREATURE_VALUE_HP, 3);
        setup_->result = BATTLE_RESULT_WON;
        // Hands the set-up over to the challenge. The fixture's pointer is cleared next, so that
        // TearDown does not free it a second time.
        d_->setup = setup_;
        setup_ = nullptr;
        FacilityDChallenge_TakeBattleResults(d_);
        EXPECT_EQ(Value(Own(1), CREATURE_VALUE_HP), 3u);
        EXPECT_EQ(d_->lastWon, 1);
        // Taking the results also lets go of the set-up, which leaves the challenge ready for the
        // next battle.
        EXPECT_EQ(d_->setup, nullptr);
    }
}

// A fainted creature comes back with 1 HP and a status is cured, but PP is not refilled: the 4
// left on the first move becomes the starting figure for the next score.
TEST_F(FacilityDTest, BeginningABattleRevivesAndClearsTheMarks)
{
    ASSERT_NE(Create(0, 0), nullptr);
    Set(Own(0), CREATURE_VALUE_HP, 0);
    Set(Own(1), CREATURE_VALUE_STATUS, 8);
    Set(Own(2), CREATURE_VALUE_PP_1, 4);
    // Dirties two of the arrays, so the zeros expected below come from the call and not from a new
    // challenge.
    d_->arrays[1][2] = 1;
    d_->arrays[3][0] = 5;
    FacilityDChallenge_BeginBattle(d_);
    EXPECT_EQ(Value(Own(0), CREATURE_VALUE_HP), 1u);
    EXPECT_EQ(Value(Own(1), CREATURE_VALUE_STATUS), 0u);
    EXPECT_EQ(d_->startPp[2][0], 4);
    EXPECT_EQ(d_->arrays[1][2], 0);
    EXPECT_EQ(d_->arrays[3][0], 0);
}

} // namespace
