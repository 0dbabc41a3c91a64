// Facility B's rules: the suspended record's layout, starting, resuming,
// saving and clearing rounds, rewards, swaps, best counts, the common type
// of the next opponents, and the bounds of unsound records and operands.
#include "tests/game/facilities/facility_fixture.h"
#include "tests/game/facilities/facility_record_bytes.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/facilities/b/facility_b.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/records/facility_trainer.h"
#include "game/field/records/facility_record_ids.h"
#include "game/online/online_match.h"
#include "game/system/memory/process.h"
#include "game/system/numbers/random.h"
#include "support/facility_b_data.h"

#include <cstring>
#include <set>

namespace {

// Sets 10-13 are species 11-14, three of them of type 5; sets 20-23
// species 21-24 of four types.
const std::map<u32, std::array<u8, 2>> kTypes = { { 11, { 5, 5 } }, { 12, { 5, 6 } }, { 13, { 7, 5 } },
    { 14, { 8, 9 } }, { 21, { 1, 1 } }, { 22, { 2, 2 } }, { 23, { 3, 3 } }, { 24, { 4, 4 } } };

// The tests share one save, save_, and one challenge, b_. Create swaps in a new challenge, and the
// helpers below reach the same save the challenge was made from, so a test can plant records
// before a call and read them back after it.
class FacilityBTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since Create and the helpers work on the save_ it
        // provides.
        FacilityFixture::SetUp();
        test::WriteFacilityBData(kTypes);
        test::UsePlainMapHeaders();
        // A fixed seed makes the drawn rentals, opponents and trainers repeat from run to run.
        Random_SetSeed(5);
        // Mode 3's records are a friend's.
        OnlineMatch_SetPartnerForTests(3);
    }

    void TearDown() override
    {
        // The partner is set through a call that takes no object, so it would outlast this fixture
        // and reach later tests if it were not put back.
        OnlineMatch_SetPartnerForTests(ONLINE_MATCH_NO_PARTNER);
        // The challenge was created from save_, so it goes before the base fixture is torn down.
        FacilityB_FreeChallenge(b_);
        FacilityFixture::TearDown();
    }

    // Frees the former challenge before making the next, so a test may call this once per table
    // row. Pointers into the old b_ are dead afterwards. On the first call b_ is still null and is
    // passed on as such.
    FacilityBChallenge *Create(u8 resume, u8 mode, u8 level)
    {
        FacilityB_FreeChallenge(b_);
        b_ = FacilityB_CreateChallenge(save_, resume, mode, level);
        return b_;
    }

    FacilityData *Data() { return SaveData_GetFacilityData(save_); }
    // The friend slot is worked out from the id here and in SetRecord, so both reach the same
    // entry. This matters for mode 3, whose records belong to a friend.
    u32 Record(u32 id) { return FacilityData_GetRecord(Data(), id, FacilityRecords_GetFriendSlot(id)); }
    void SetRecord(u32 id, u32 v) { FacilityData_SetRecord(Data(), id, FacilityRecords_GetFriendSlot(id), v); }
    // Bit n is mode + 4 x level: mode 1 at level 1 is bit 5, mode 3 at level 0 is bit 3.
    u32 FlagBit(u32 n)
    {
        return FacilityFlags1_GetValue(SaveData_GetFacilityFlags1(save_), FACILITY_FLAG_VALUE_BIT, n);
    }
    // Hands back a pointer into the save, so a test sets the variable by writing through it.
    u16 *LinkContinueVar() { return FacilityApp_GetFieldCalls()->getSavedVar(save_, FACILITY_B_LINK_CONTINUE_VAR); }
    FacilityBSavedChallenge *Saved() { return SaveData_GetFacilityBSaved(save_); }

    // A sound record of a suspended round.
    void WriteSoundRecord(u8 mode, u8 level, u8 index)
    {
        FacilityBSavedChallenge *s = Saved();
        // Clearing first keeps anything an earlier table row wrote out of the new record.
        FacilityBSaved_Clear(s);
        FacilityBSaved_SetValue(s, FACILITY_B_SAVED_MODE, 0, mode);
        FacilityBSaved_SetValue(s, FACILITY_B_SAVED_LEVEL, 0, level);
        FacilityBSaved_SetValue(s, FACILITY_B_SAVED_BATTLE_INDEX, 0, index);
        FacilityBSaved_SetSaved(s, true);
        for (u32 i = 0; i < 14; ++i) {
            FacilityBSaved_SetValue(s, FACILITY_B_SAVED_TRAINER_IDS, i, 100 + i);
        }
        // The four arrays of sets and personalities get number ranges that do not overlap, 30-33,
        // 40-43, 0x1000 and up, 0x2000 and up, so a value that lands in the wrong side or field
        // shows up in the comparison.
        for (u32 i = 0; i < 4; ++i) {
            FacilityBSaved_SetValue(s, FACILITY_B_SAVED_PLAYER_SETS, i, 30 + i);
            FacilityBSaved_SetValue(s, FACILITY_B_SAVED_PLAYER_IVS, i, 7);
            FacilityBSaved_SetValue(s, FACILITY_B_SAVED_PLAYER_PERSONALITIES, i, 0x1000 + i);
            FacilityBSaved_SetValue(s, FACILITY_B_SAVED_OPPONENT_SETS, i, 40 + i);
            FacilityBSaved_SetValue(s, FACILITY_B_SAVED_OPPONENT_IVS, i, 9);
            FacilityBSaved_SetValue(s, FACILITY_B_SAVED_OPPONENT_PERSONALITIES, i, 0x2000 + i);
        }
    }

    FacilityBChallenge *b_ = nullptr;
};

TEST(FacilityBSaved, TheRecordIsLaidOutAsTheSaveKeepsIt)
{
    FacilityBSavedChallenge s;
    // With the record zeroed, a byte that is not zero must come from one of the setters below.
    std::memset(&s, 0, sizeof s);
    FacilityBSaved_SetValue(&s, FACILITY_B_SAVED_LEVEL, 0, 1);
    FacilityBSaved_SetValue(&s, FACILITY_B_SAVED_MODE, 0, 3);
    FacilityBSaved_SetSaved(&s, true);
    FacilityBSaved_SetValue(&s, FACILITY_B_SAVED_BATTLE_INDEX, 0, 6);
    // The last entry of an array fixes where the array ends: trainer id 13 at byte 30 puts entry 0
    // at 30 - 26 = 4 and the next field at 32.
    FacilityBSaved_SetValue(&s, FACILITY_B_SAVED_TRAINER_IDS, 13, 0x0102);
    FacilityBSaved_SetValue(&s, FACILITY_B_SAVED_PLAYER_SETS, 3, 0x0304);
    FacilityBSaved_SetValue(&s, FACILITY_B_SAVED_PLAYER_IVS, 2, 0x1F);
    FacilityBSaved_SetValue(&s, FACILITY_B_SAVED_PLAYER_PERSONALITIES, 1, 0xA1B2C3D4);
    FacilityBSaved_SetValue(&s, FACILITY_B_SAVED_OPPONENT_SETS, 0, 0x0506);
    FacilityBSaved_SetValue(&s, FACILITY_B_SAVED_OPPONENT_IVS, 3, 0x0A);
    FacilityBSaved_SetValue(&s, FACILITY_B_SAVED_OPPONENT_PERSONALITIES, 3, 0x11223344);
    u8 bytes[88];
    std::memcpy(bytes, &s, sizeof bytes);
    // Byte 0 packs three values: level 1 in bit 0, mode 3 above it as 3 << 1 = 6, and the saved
    // bit 0x10, together 0x17. Wider values are stored low byte first, so 0xA1B2C3D4 at byte 48
    // begins with 0xD4 and ends with 0xA1 at byte 51.
    test::ExpectRecordBytes(bytes, { { 0, 0x17 }, { 1, 6 }, { 30, 0x02 }, { 31, 0x01 }, { 38, 0x04 }, { 39, 0x03 },
        { 42, 0x1F }, { 48, 0xD4 }, { 51, 0xA1 }, { 60, 0x06 }, { 61, 0x05 }, { 71, 0x0A }, { 84, 0x44 },
        { 87, 0x11 } });
    EXPECT_TRUE(FacilityBSaved_IsSaved(&s));
    EXPECT_EQ(FacilityBSaved_GetValue(&s, FACILITY_B_SAVED_MODE, 0), 3u);
    EXPECT_EQ(FacilityBSaved_GetValue(&s, FACILITY_B_SAVED_LEVEL, 0), 1u);
    // Entries past the record's read 0 and write nothing.
    const FacilityBSavedChallenge before = s;
    // The player sets start at byte 32 and take four entries of two bytes, so a fifth would land
    // on byte 40, the first of the IVs. A fifteenth trainer id would likewise land on byte 32, the
    // first player set.
    FacilityBSaved_SetValue(&s, FACILITY_B_SAVED_PLAYER_SETS, 4, 0xFFFF);
    FacilityBSaved_SetValue(&s, FACILITY_B_SAVED_TRAINER_IDS, 14, 0xFFFF);
    FacilityBSaved_SetValue(&s, 10, 0, 0xFFFF);
    // Comparing the whole record catches a stray write wherever it lands.
    EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0);
    EXPECT_EQ(FacilityBSaved_GetValue(&s, FACILITY_B_SAVED_PLAYER_SETS, 4), 0u);
    FacilityBSaved_SetSaved(&s, false);
    EXPECT_FALSE(FacilityBSaved_IsSaved(&s));
    // The copy in bytes was taken while the record was marked saved. Masking out 0x10 leaves 0x07,
    // so clearing the mark must keep the level and mode beside it.
    EXPECT_EQ(bytes[0] & 0xEF, s.levelModeSaved);
}

TEST(FacilityBSaved, FlagValueTenIsOneBitOfTheRecord)
{
    u8 raw[4] = {};
    // Four raw bytes stand in for the flags, so the test can see which byte a bit number reaches:
    // 5 is byte 0, mask 0x20, and 31 is byte 3, mask 0x80.
    auto *flags = reinterpret_cast<FacilityFlags *>(raw);
    FacilityFlags1_SetValue(flags, FACILITY_FLAG_VALUE_BIT, 5, 1);
    FacilityFlags1_SetValue(flags, FACILITY_FLAG_VALUE_BIT, 31, 1);
    EXPECT_EQ(raw[0], 0x20);
    EXPECT_EQ(raw[3], 0x80);
    EXPECT_EQ(FacilityFlags1_GetValue(flags, FACILITY_FLAG_VALUE_BIT, 5), 1u);
    FacilityFlags1_SetValue(flags, FACILITY_FLAG_VALUE_BIT, 5, 0);
    EXPECT_EQ(raw[0], 0);
    // Bit 32 would be the first bit of a fifth byte, past the array, so it must be refused. The
    // value id 3 on the next line must leave the bytes alone too.
    FacilityFlags1_SetValue(flags, FACILITY_FLAG_VALUE_BIT, 32, 1);
    FacilityFlags1_SetValue(flags, 3, 1, 1);
    // Byte 3 is left out because bit 31 is still set in it from above.
    EXPECT_EQ(raw[0] | raw[1] | raw[2], 0);
    EXPECT_EQ(FacilityFlags1_GetValue(flags, FACILITY_FLAG_VALUE_BIT, 40), 0u);
}

// Modes 0 to 2 continue on their flag bit. Mode 3 goes by the link variable instead: with the flag
// set and the variable 0 it starts over, with the flag clear and the variable 1 it continues. A
// value of 2 does not continue, even at level 1.
TEST_F(FacilityBTest, ANewChallengeContinuesOnlyOnItsFlag)
{
    const struct {
        u8 mode;
        u8 level;
        bool flag;    // bit mode + 4 x level
        u16 linkVar;  // 0x4064
        u16 streak;   // current streak record
        bool continues;
        u16 rounds;
    } cases[] = {
        { 0, 0, true, 0, 20, true, 2 },
        { 0, 0, false, 0, 20, false, 0 },
        { 1, 1, true, 0, 48, true, 6 },
        { 2, 0, true, 0, 62, true, 8 },
        { 3, 0, true, 0, 20, false, 0 },
        { 3, 0, false, 1, 20, true, 2 },
        { 3, 1, false, 2, 20, false, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " level " << int(c.level) << " var " << c.linkVar);
        // The four flag bytes are wiped for each row, or a bit set by an earlier row could let a
        // later one continue.
        std::memset(SaveData_GetFacilityFlags1(save_), 0, 4);
        FacilityFlags1_SetValue(SaveData_GetFacilityFlags1(save_), FACILITY_FLAG_VALUE_BIT, c.mode + 4u * c.level, c.flag);
        *LinkContinueVar() = c.linkVar;
        SetRecord(FacilityRecordId_CurrentStreakB(c.mode, c.level), c.streak);
        SetRecord(FacilityRecordId_CurrentCountB(c.mode, c.level), 9);
        // A record of mode 1, level 1, battle 4 is planted although resume is 0. None of its
        // values may reach the new challenge.
        WriteSoundRecord(1, 1, 4);
        ASSERT_NE(Create(0, c.mode, c.level), nullptr);
        EXPECT_EQ(b_->mode, c.mode);
        EXPECT_EQ(b_->level, c.level);
        EXPECT_EQ(b_->battleIndex, 0);
        EXPECT_EQ(b_->streak, c.continues ? c.streak : 0);
        // The swap count travels with the streak: both are loaded when the challenge continues and
        // both are 0 when it does not.
        EXPECT_EQ(b_->swapCount, c.continues ? 9 : 0);
        // Rounds are whole sevens of the streak: 20 / 7 gives 2, 48 / 7 gives 6 and 62 / 7 gives
        // 8.
        EXPECT_EQ(b_->roundCount, c.rounds);
        EXPECT_FALSE(FacilityBSaved_IsSaved(Saved())) << "a new challenge clears the record";
    }
}

TEST_F(FacilityBTest, AResumedChallengeTakesModeLevelAndIndexFromTheRecord)
{
    WriteSoundRecord(0, 1, 3);
    SetRecord(FacilityRecordId_CurrentStreakB(0, 1), 17);
    SetRecord(FacilityRecordId_CurrentCountB(0, 1), 4);
    // The arguments ask for mode 2 at level 0 while the record says mode 0 at level 1, so the
    // values checked below can come only from the record. The streak and swap count come from the
    // current records, as the suspended record has no field for them.
    ASSERT_NE(Create(1, 2, 0), nullptr);
    EXPECT_EQ(b_->mode, 0);
    EXPECT_EQ(b_->level, 1);
    EXPECT_EQ(b_->battleIndex, 3);
    EXPECT_EQ(b_->streak, 17);
    EXPECT_EQ(b_->swapCount, 4);
    EXPECT_EQ(b_->roundCount, 2);
    // Mode 0's round comes back with four creatures a side.
    FacilityB_PrepareRound(b_, 1);
    // Four come back although mode 0 fights with three a side: the count follows the record's four
    // entries, not the mode's party size.
    EXPECT_EQ(Party_GetCount(b_->playerParty), 4u);
    EXPECT_EQ(Party_GetCount(b_->opponentParty), 4u);
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(b_->partySets[i], 30 + i);
        EXPECT_EQ(b_->next.sets[i], 40 + i);
        const CreatureRecord *c = Party_GetCreature(b_->playerParty, i);
        EXPECT_EQ(Creature_GetValue(c, CREATURE_VALUE_SPECIES, nullptr), test::FacilityBSetSpecies(30 + i));
        EXPECT_EQ(Creature_GetValue(c, CREATURE_VALUE_PERSONALITY, nullptr), 0x1000 + i);
        // Level is an index, not a creature's level: the record's level 1 stands for creatures at
        // 100.
        EXPECT_EQ(Creature_GetValue(c, CREATURE_VALUE_LEVEL, nullptr), 100u);
        EXPECT_EQ(Creature_GetValue(Party_GetCreature(b_->opponentParty, i), CREATURE_VALUE_PERSONALITY, nullptr),
            0x2000 + i);
    }
    for (u32 i = 0; i < 14; ++i) {
        EXPECT_EQ(b_->trainerIds[i], 100 + i);
    }
}

TEST_F(FacilityBTest, AnUnsoundSuspendedRecordStartsAFreshRound)
{
    // Each row spoils one field of an otherwise sound record. The values are the first ones out of
    // range, such as battle index 7 in a round of battles 0 to 6, except mode 5 and the set
    // 0xFFFF, which lie further out.
    const struct {
        const char *what;
        u32 id;
        u32 entry;
        u32 value;
    } cases[] = {
        { "mode 5", FACILITY_B_SAVED_MODE, 0, 5 },
        { "battle index 7", FACILITY_B_SAVED_BATTLE_INDEX, 0, 7 },
        { "player set past the archive", FACILITY_B_SAVED_PLAYER_SETS, 2, test::kFacilityBSets },
        { "opponent set past the archive", FACILITY_B_SAVED_OPPONENT_SETS, 3, 0xFFFF },
        { "trainer past the archive", FACILITY_B_SAVED_TRAINER_IDS, 9, test::kFacilityBTrainers },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WriteSoundRecord(1, 0, 2);
        FacilityBSaved_SetValue(Saved(), c.id, c.entry, c.value);
        // Emptying the log for each row makes the count of 1 mean one complaint for this record,
        // not a sum over rows.
        test::FacilityLogLines().clear();
        // The record holds mode 1 at level 0, the arguments mode 0 at level 1. Finding the
        // arguments in b_ shows that the refused record lent it neither value.
        ASSERT_NE(Create(1, 0, 1), nullptr);
        EXPECT_EQ(LogCount("unsound"), 1u);
        EXPECT_EQ(b_->mode, 0);
        EXPECT_EQ(b_->level, 1);
        EXPECT_EQ(b_->battleIndex, 0);
        EXPECT_FALSE(FacilityBSaved_IsSaved(Saved()));
        // The second argument still asks for a resumed round, as a caller would that does not know
        // the record was refused. The round must be drawn anew all the same.
        FacilityB_PrepareRound(b_, 1);
        EXPECT_EQ(Party_GetCount(b_->playerParty), 6u) << "a new round's six rentals";
        // Mode 0 meets one trainer a battle, so the first seven ids cover the round. Entries from
        // 7 on are the second opponents of the linked modes.
        for (u32 i = 0; i < 7; ++i) {
            EXPECT_LT(b_->trainerIds[i], test::kFacilityBTrainers);
        }
    }
}

TEST_F(FacilityBTest, ANewRoundRentsSixAndDrawsTheFirstOpponentsAwayFromThem)
{
    const struct {
        u8 mode;
        u32 opponents;
    } cases[] = { { 0, 3 }, { 1, 3 }, { 2, 4 }, { 3, 4 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.mode));
        ASSERT_NE(Create(0, c.mode, 0), nullptr);
        FacilityB_PrepareRound(b_, 0);
        ASSERT_EQ(Party_GetCount(b_->playerParty), 6u);
        // Being a set, known drops repeats, so its size also shows that no species is rented
        // twice: twelve rentals with one repeat would leave 11.
        std::set<u32> known;
        for (u32 i = 0; i < 6; ++i) {
            known.insert(FacilityCreature_GetSpecies(&b_->rentals.creatures[i]));
            // The party follows the order of the rentals, which lets a slot in one be used as a
            // slot in the other.
            EXPECT_EQ(Creature_GetValue(Party_GetCreature(b_->playerParty, i), CREATURE_VALUE_SPECIES, nullptr),
                FacilityCreature_GetSpecies(&b_->rentals.creatures[i]));
            if (c.mode >= 2) {
                known.insert(FacilityCreature_GetSpecies(&b_->partner.creatures[i]));
            }
        }
        EXPECT_EQ(known.size(), c.mode >= 2 ? 12u : 6u) << "the partner's rentals keep away from the own";
        // The whole opposing side is checked: three creatures in modes 0 and 1, two for each of
        // two opponents in modes 2 and 3.
        for (u32 i = 0; i < c.opponents; ++i) {
            EXPECT_EQ(known.count(FacilityCreature_GetSpecies(&b_->next.creatures[i])), 0u) << i;
        }
    }
}

TEST_F(FacilityBTest, AClearedRoundSetsTheContinueFlagAndCountsUpToEight)
{
    ASSERT_NE(Create(0, 1, 1), nullptr);
    FacilityB_PrepareRound(b_, 0);
    b_->streak = 7;
    b_->battleIndex = 6;
    b_->roundCount = 6;
    // The count starts at 6 and stops at 8, so further clears keep it there.
    const u16 expectRounds[] = { 7, 8, 8, 8 };
    for (u16 rounds : expectRounds) {
        FacilityB_ClearRound(b_);
        EXPECT_EQ(b_->roundCount, rounds);
    }
    EXPECT_EQ(b_->continueFlag, 1);
    EXPECT_EQ(b_->battleIndex, 0);
    EXPECT_EQ(FlagBit(1 + 4), 1u);
    // Bit 1 is the same mode at level 0. It must stay clear, as the levels continue separately.
    EXPECT_EQ(FlagBit(1), 0u);
    EXPECT_TRUE(FacilityBSaved_IsSaved(Saved()));
    EXPECT_EQ(FacilityBSaved_GetValue(Saved(), FACILITY_B_SAVED_MODE, 0), 1u);
    // Clearing the round saves the streak as it stands. It adds no win of its own, so four clears
    // still leave 7.
    EXPECT_EQ(Record(FacilityRecordId_CurrentStreakB(1, 1)), 7u);
    EXPECT_EQ(Record(FacilityRecordId_BestStreakB(1, 1)), 7u);
    // A later challenge of the mode continues the streak.
    ASSERT_NE(Create(0, 1, 1), nullptr);
    EXPECT_EQ(b_->streak, 7);
    // The round count is worked out again from the saved streak, 7 / 7 = 1. The 8 reached above
    // belonged to the old challenge and is not carried over.
    EXPECT_EQ(b_->roundCount, 1);
}

TEST_F(FacilityBTest, BestCountFollowsAnEqualOrNewBestStreak)
{
    // On an equal streak the larger count wins, so 3 and 5 give 5, while 8 and 5 keep 8. A better
    // streak replaces the count even with a smaller one: 12 over 10 turns 8 into 2.
    const struct {
        const char *what;
        u16 best, countAtBest, streak, swaps;
        u32 newBest, newCount;
        u32 kind;
    } cases[] = {
        { "equal streak raises the count", 10, 3, 10, 5, 10, 5, 1 },
        { "equal streak keeps a larger count", 10, 8, 10, 5, 10, 8, 1 },
        { "new best takes the count", 10, 8, 12, 2, 12, 2, 1 },
        { "lower streak keeps both", 10, 8, 4, 1, 10, 8, 0 },
        { "a suspension touches neither", 10, 8, 12, 2, 10, 8, 2 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(Create(0, 0, 0), nullptr);
        SetRecord(FacilityRecordId_BestStreakB(0, 0), c.best);
        SetRecord(FacilityRecordId_CountAtBestB(0, 0), c.countAtBest);
        b_->streak = c.streak;
        b_->swapCount = c.swaps;
        // Kind 2 leaves the best records alone even though its streak of 12 beats 10. The current
        // streak and count are written for the three kinds alike, which the last two checks hold.
        FacilityB_SaveProgress(b_, c.kind);
        EXPECT_EQ(Record(FacilityRecordId_BestStreakB(0, 0)), c.newBest);
        EXPECT_EQ(Record(FacilityRecordId_CountAtBestB(0, 0)), c.newCount);
        EXPECT_EQ(Record(FacilityRecordId_CurrentStreakB(0, 0)), c.streak);
        EXPECT_EQ(Record(FacilityRecordId_CurrentCountB(0, 0)), c.swaps);
    }
}

TEST_F(FacilityBTest, RewardsAndBossCuesByModeStreakAndRound)
{
    // The cue looks ahead and the award looks back. In mode 0 a streak of 20 gives cue 1 and the
    // win that makes it 21 raises the award to 20; 48 and 49 do the same with cue 2. Mode 1 at 20
    // and 21 gets no cue and the plain 5.
    const struct {
        u8 mode;
        u16 streak;
        u16 rounds;
        u16 award;
        u16 cue;
    } cases[] = {
        { 0, 20, 2, 5, 1 }, { 0, 21, 3, 20, 0 }, { 0, 48, 6, 7, 2 }, { 0, 49, 7, 20, 0 }, { 1, 21, 3, 5, 0 },
        { 1, 20, 2, 5, 0 }, { 2, 49, 7, 19, 0 }, { 3, 48, 6, 17, 0 }, { 0, 0, 0, 0, 0 }, { 0, 70, 10, 9, 0 },
        { 2, 70, 9, 21, 0 }, { 1, 35, 5, 7, 0 }, { 3, 7, 1, 10, 0 },
    };
    ASSERT_NE(Create(0, 0, 0), nullptr);
    for (const auto &c : cases) {
        // The fields are set directly, so one challenge serves the whole table, including round
        // counts of 9 and 10 that clearing rounds does not reach.
        b_->mode = c.mode;
        b_->streak = c.streak;
        b_->roundCount = c.rounds;
        EXPECT_EQ(FacilityB_GetRoundAward(b_), c.award) << int(c.mode) << " " << c.streak << " " << c.rounds;
        EXPECT_EQ(FacilityB_GetBossCue(b_), c.cue) << int(c.mode) << " " << c.streak;
    }
}

TEST_F(FacilityBTest, ASwapTakesTheBeatenOpponentsCreatureOr255Nothing)
{
    ASSERT_NE(Create(0, 0, 0), nullptr);
    FacilityB_PrepareRound(b_, 0);
    // Before the battle the screen results are the rentals picked, here the first three. For a
    // swap the same array is read differently: entry 0 is the player's slot and entry 1 the beaten
    // opponent's.
    for (u16 i = 0; i < 3; ++i) {
        b_->screenResults[i] = i;
    }
    FacilityB_BuildBattleParties(b_);
    ASSERT_EQ(Party_GetCount(b_->playerParty), 3u);
    ASSERT_EQ(Party_GetCount(b_->opponentParty), 3u);
    // The sets and the personality are copied now because the draw below puts the next opponent's
    // creatures into next.
    const u16 beatenSets[3] = { b_->next.sets[0], b_->next.sets[1], b_->next.sets[2] };
    const u32 beaten = Creature_GetValue(Party_GetCreature(b_->opponentParty, 2), CREATURE_VALUE_PERSONALITY, nullptr);
    b_->battleIndex = 1;
    FacilityB_DrawNextOpponent(b_);
    EXPECT_EQ(b_->rentals.sets[2], beatenSets[2]) << "101 keeps the beaten sets";
    GameRecords *records = SaveData_GetGameRecords(save_);
    const u32 swapsBefore = GameRecords_Get(records, 64);

    // 255 in the results means that no swap was chosen, so the party, the swap count and game
    // record 64 must stay as they are.
    b_->screenResults[0] = 255;
    b_->screenResults[1] = 255;
    const u32 mine = Creature_GetValue(Party_GetCreature(b_->playerParty, 1), CREATURE_VALUE_PERSONALITY, nullptr);
    FacilityB_ApplySwap(b_);
    EXPECT_EQ(b_->swapCount, 0);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(b_->playerParty, 1), CREATURE_VALUE_PERSONALITY, nullptr), mine);
    EXPECT_EQ(GameRecords_Get(records, 64), swapsBefore);

    b_->screenResults[0] = 1;
    b_->screenResults[1] = 2;
    // Slot 1 of the player's party takes the opponent's slot 2. The set number must move along
    // with the creature, since saving a suspended round stores partySets.
    FacilityB_ApplySwap(b_);
    EXPECT_EQ(b_->swapCount, 1);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(b_->playerParty, 1), CREATURE_VALUE_PERSONALITY, nullptr), beaten);
    EXPECT_EQ(b_->partySets[1], beatenSets[2]);
    EXPECT_EQ(GameRecords_Get(records, 64), swapsBefore + 1);
    // The next opponents: built anew from 101's draw.
    FacilityB_RebuildOpponentParty(b_);
    // The swap had to come first: the rebuild fills the opponent party with the next creatures,
    // and the beaten ones are gone from it.
    ASSERT_EQ(Party_GetCount(b_->opponentParty), 3u);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(b_->opponentParty, 0), CREATURE_VALUE_PERSONALITY, nullptr),
        b_->next.creatures[0].personality);
    // A swap of slots the parties do not hold changes nothing.
    b_->screenResults[0] = 5;
    // The player's slot 5 is past a party of three. Entry 1 still holds the valid 2 from the swap
    // before, so the one bad slot is enough to refuse it.
    FacilityB_ApplySwap(b_);
    EXPECT_EQ(b_->swapCount, 1);
}

TEST_F(FacilityBTest, TheCommonTypeOfTheNextOpponentsOr255)
{
    // Type 5 is shared by three of the four creatures of sets 10-13, as first type, second type or
    // both. Sets 20-23 give four types held by one creature each, so none stands out and the
    // answer is 255.
    const struct {
        u16 firstSet;
        u16 type;
    } cases[] = { { 10, 5 }, { 20, 255 } };
    ASSERT_NE(Create(0, 2, 0), nullptr);
    for (const auto &c : cases) {
        for (u16 i = 0; i < 4; ++i) {
            b_->next.sets[i] = static_cast<u16>(c.firstSet + i);
            b_->next.ivs[i] = 0;
            b_->next.personalities[i] = 0x100 + i;
        }
        // The type is judged from creatures, not set numbers, so they are rebuilt from the sets,
        // IVs and personalities written above before it is asked for.
        FacilityB_RebuildNextOpponents(b_);
        EXPECT_EQ(FacilityB_GetCommonType(b_), c.type) << c.firstSet;
    }
}

TEST_F(FacilityBTest, SavingWalksAtMostFourCreaturesASide)
{
    ASSERT_NE(Create(0, 0, 0), nullptr);
    FacilityB_PrepareRound(b_, 0);
    // Without this the opponent party would not yet match next, and the check below compares the
    // saved sets with next but the saved personalities with the party.
    FacilityB_RebuildOpponentParty(b_);
    ASSERT_EQ(Party_GetCount(b_->playerParty), 6u) << "93 leaves six in the party";
    for (u16 i = 0; i < 6; ++i) {
        // Numbers of their own for the six slots show which ones reach the record: 200 to 203 fit,
        // while 204 and 205 have no entry.
        b_->partySets[i] = static_cast<u16>(200 + i);
    }
    FacilityB_SaveProgress(b_, 2);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(FacilityBSaved_GetValue(Saved(), FACILITY_B_SAVED_PLAYER_SETS, i), 200 + i);
        EXPECT_EQ(FacilityBSaved_GetValue(Saved(), FACILITY_B_SAVED_OPPONENT_SETS, i), b_->next.sets[i]);
        EXPECT_EQ(FacilityBSaved_GetValue(Saved(), FACILITY_B_SAVED_OPPONENT_PERSONALITIES, i),
            Creature_GetValue(Party_GetCreature(b_->opponentParty, i), CREATURE_VALUE_PERSONALITY, nullptr));
    }
    // The limit is the record's four entries, not mode 0's three fighters, so the fourth set is
    // stored as well.
    EXPECT_EQ(FacilityBSaved_GetValue(Saved(), FACILITY_B_SAVED_PLAYER_SETS, 3), 203u);
    // The fifth and sixth creatures reach none of the fields after the sets.
    for (u32 i = 0; i < 4; ++i) {
        const CreatureRecord *c = Party_GetCreature(b_->playerParty, i);
        EXPECT_EQ(FacilityBSaved_GetValue(Saved(), FACILITY_B_SAVED_PLAYER_IVS, i),
            Creature_GetValue(c, CREATURE_VALUE_IV_HP + 1, nullptr));
        EXPECT_EQ(FacilityBSaved_GetValue(Saved(), FACILITY_B_SAVED_PLAYER_PERSONALITIES, i),
            Creature_GetValue(c, CREATURE_VALUE_PERSONALITY, nullptr));
    }
}

TEST_F(FacilityBTest, TheNextOpponentsDrawAwayFromAtMostEightCreatures)
{
    // Mode 2 after 93: six of the player's and four opponents, ten in all.
    ASSERT_NE(Create(0, 2, 0), nullptr);
    FacilityB_PrepareRound(b_, 0);
    FacilityB_RebuildOpponentParty(b_);
    // This makes sure the case is the one meant: ten creatures to draw away from, two more than
    // the eight that are taken into account.
    ASSERT_EQ(Party_GetCount(b_->playerParty) + Party_GetCount(b_->opponentParty), 10u);
    const u16 before[4] = { b_->next.sets[0], b_->next.sets[1], b_->next.sets[2], b_->next.sets[3] };
    b_->battleIndex = 1;
    FacilityB_DrawNextOpponent(b_);
    for (u32 i = 0; i < 4; ++i) {
        // Drawing moves the beaten opponents' sets into rentals, where the swap finds them, before
        // next is overwritten. In mode 2 that is four sets, not three.
        EXPECT_EQ(b_->rentals.sets[i], before[i]);
        EXPECT_LT(b_->next.sets[i], test::kFacilityBSets);
    }
}

TEST_F(FacilityBTest, ModeThreesClearedRoundFlagsTheFriendToo)
{
    // The bits follow mode + 4 x level: 3 + 0 = 3 and 3 + 4 = 7. The friend's side is a record of
    // its own for each level, 102 and 104.
    const struct {
        u8 level;
        u32 flagRecord;
        u32 bit;
    } cases[] = { { 0, 102, 3 }, { 1, 104, 7 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.level));
        ASSERT_NE(Create(0, 3, c.level), nullptr);
        FacilityB_ClearRound(b_);
        EXPECT_EQ(Record(c.flagRecord), 1u);
        EXPECT_EQ(FlagBit(c.bit), 1u);
        SetRecord(c.flagRecord, 0);
    }
}

} // namespace
