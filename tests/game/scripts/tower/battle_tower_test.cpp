// The tower's challenge record against block 23: creating and resuming by
// mode, the entry and choice clashes, the seed sequence's golden values,
// the trainers of a set, recording cleared sets and losses, points, ranks,
// ribbons and trophies, and a dropped challenge.
#include "game/data/records/game_records.h"
#include "game/field/records/facility_record_ids.h"
#include "game/online/online_match.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/records/trainer_info.h"
#include "support/assert_counter.h"
#include "tower_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Adds nothing to the fixture; it gives these tests their suite name. New takes 0 for a new
// challenge or 1 to resume the saved one, then the mode.
class BattleTowerTest : public test::TowerFixture {};

TEST_F(BattleTowerTest, NewChallengeStartsEveryModeAtBattleOneWithNothingChosen)
{
    // Party sizes by mode, 0 to 6. Mode 1 is the one that takes four creatures.
    const u32 sizes[7] = { 3, 4, 2, 2, 3, 3, 2 };
    for (u32 mode = 0; mode < 7; ++mode) {
        // Filled with 0xAB so that the zeros checked below must have been written by New and were
        // not there before.
        std::memset(Challenge(), 0xAB, TOWER_CHALLENGE_SAVE_SIZE);
        BattleTower *tower = New(0, mode);
        ASSERT_NE(tower, nullptr);
        EXPECT_EQ(tower->magic, BATTLE_TOWER_MAGIC);
        EXPECT_EQ(tower->heapId, 11u);
        EXPECT_EQ(tower->partySize, sizes[mode]) << mode;
        EXPECT_EQ(BattleTower_GetBattleNumber(tower), 1u);
        EXPECT_EQ(tower->wins, 0u);
        // 255 marks a slot with no creature chosen, 0xFFFF a battle with no trainer drawn. Zero
        // would not do for either, since slot 0 and trainer 0 are real choices.
        EXPECT_TRUE(std::all_of(std::begin(tower->slots), std::end(tower->slots), [](u8 s) { return s == 255; }));
        EXPECT_TRUE(std::all_of(std::begin(tower->trainerIds), std::end(tower->trainerIds),
            [](u16 id) { return id == 0xFFFF; }));
        u8 saved[TOWER_CHALLENGE_SAVE_SIZE];
        std::memcpy(saved, Challenge(), sizeof saved);
        // Byte 0 of the saved challenge holds the mode, and the rest must be zero, with the saved
        // bit clear as well.
        EXPECT_EQ(saved[0], mode);
        EXPECT_TRUE(std::all_of(saved + 1, saved + sizeof saved, [](u8 b) { return b == 0; })) << mode;
        EXPECT_FALSE(TowerChallengeSave_IsSaved(Challenge()));
    }
    // Mode 7 is the first past the table and has to give 0, not read beyond it.
    EXPECT_EQ(BattleTower_GetPartySize(7), 0u);
}

// Saves a multi challenge in its fourth battle and resumes it. The save holds enough to build the
// chosen partner again with the same creatures, and doing so must not move the seed, or the
// battles after a resume would differ from those without one.
TEST_F(BattleTowerTest, ResumeTakesTheSavedChallengeAndModeTwoRebuildsItsPartnerWithoutDraws)
{
    SetParty({ { 50 }, { 51 }, { 52 } });
    BattleTower *first = New(0, TOWER_MODE_MULTI);
    Choose(first, 2);
    first->seed = 0x12345678;
    BattleTower_GeneratePartners(first);
    BattleTower_SetPartnerIndex(first, 3);
    // Battle 4 is about to be fought, so three are won; the resumed record works out wins as 4 - 1
    // = 3.
    first->battleNumber = 4;
    for (u32 i = 0; i < TOWER_TRAINERS; ++i) {
        first->trainerIds[i] = static_cast<u16>(10 + i);
    }
    BattleTower_SaveChallenge(first);
    EXPECT_TRUE(TowerChallengeSave_IsSaved(Challenge()));
    // Copied by value, so the comparison does not hang on the first record once another has been
    // made.
    const FacilityOpponent candidate = first->candidates[3];
    const u32 seedAtSave = first->seed;

    BattleTower *resumed = New(1, 99); // the mode comes from the save
    ASSERT_NE(resumed, nullptr);
    EXPECT_FALSE(TowerChallengeSave_IsSaved(Challenge()));
    EXPECT_EQ(resumed->mode, TOWER_MODE_MULTI);
    EXPECT_EQ(resumed->battleNumber, 4u);
    EXPECT_EQ(resumed->wins, 3u);
    EXPECT_EQ(resumed->partySize, 2u);
    EXPECT_EQ(resumed->seed, seedAtSave) << "rebuilding the partner draws nothing";
    EXPECT_EQ(BattleTower_GetPartnerIndex(resumed), 3u);
    EXPECT_EQ(resumed->slots[0], 0u);
    EXPECT_EQ(resumed->slots[1], 1u);
    EXPECT_EQ(resumed->trainerIds[13], 23u);
    // The creatures are compared byte for byte, so their personalities have to match too, and not
    // just species and moves.
    for (u32 i = 0; i < 2; ++i) {
        EXPECT_EQ(std::memcmp(&resumed->candidates[3].creatures[i], &candidate.creatures[i], sizeof(FacilityCreature)),
            0) << i;
    }
    EXPECT_EQ(resumed->candidates[3].trainer.trainerId, 303u);
}

// Writes the saved fields by hand instead of through a first record, so reading is tested apart
// from saving. Seed, battle and ids differ from mode to mode, and a value left over from the round
// before would show.
TEST_F(BattleTowerTest, ResumeTakesModeBattleSeedSlotsAndIdsFromTheSaveInEveryMode)
{
    const u32 sizes[7] = { 3, 4, 2, 2, 3, 3, 2 };
    for (u8 mode = 0; mode < 7; ++mode) {
        TowerChallengeSave_Clear(Challenge());
        const u8 battle = static_cast<u8>(2 + mode);
        const u32 seed = 0x1000u + mode;
        const u8 slots[4] = { 3, 1, 0, 255 };
        u16 ids[14];
        for (u16 i = 0; i < 14; ++i) {
            // Mode 6, for instance, gets ids 120 to 133, so its last one is 6 * 20 + 13 = 133.
            ids[i] = static_cast<u16>(mode * 20 + i);
        }
        TowerChallengeSave_SetValue(Challenge(), TOWER_SAVE_MODE, &mode);
        TowerChallengeSave_SetValue(Challenge(), TOWER_SAVE_BATTLE, &battle);
        TowerChallengeSave_SetValue(Challenge(), TOWER_SAVE_SEED, &seed);
        TowerChallengeSave_SetValue(Challenge(), TOWER_SAVE_SLOTS, slots);
        TowerChallengeSave_SetValue(Challenge(), TOWER_SAVE_TRAINERS, ids);
        TowerChallengeSave_SetSaved(Challenge(), true);
        // The mode passed is 0 in each round, yet the saved one must be taken.
        BattleTower *tower = New(1, 0);
        EXPECT_EQ(tower->mode, mode);
        EXPECT_EQ(tower->battleNumber, battle);
        EXPECT_EQ(tower->wins, battle - 1u);
        EXPECT_EQ(tower->partySize, sizes[mode]);
        EXPECT_EQ(tower->slots[0], 3u);
        EXPECT_EQ(tower->trainerIds[13], mode * 20u + 13);
        EXPECT_FALSE(TowerChallengeSave_IsSaved(Challenge())) << "a new record clears the saved bit";
        // Mode 2's empty partner record has no personalities to keep, so
        // its rebuild draws them; the resume test above keeps real ones.
        if (mode != TOWER_MODE_FRIEND_MULTI && mode != TOWER_MODE_MULTI) {
            EXPECT_EQ(tower->seed, seed) << int(mode);
        }
    }
}

// Record 1 is the streak of mode 0, flag 8 says that the streak is in progress, and counter 0
// holds its cleared sets. Three sets of seven make the 21 set here.
TEST_F(BattleTowerTest, ResumeOfASingleChallengeKeepsItsSeedAndReadsTheStreakInProgress)
{
    FacilityData_SetRecord(Records(), 1, FACILITY_OWN_SLOT, 21);
    FacilityPlayer_UpdateFlag(Player(), 8, FACILITY_OP_SET);
    FacilityPlayer_SetCounter(Player(), 0, 3);
    GameRecords_Set(SaveData_GetGameRecords(save_), 29, 77);
    const u8 mode = 0;
    const u8 battle = 6;
    const u32 seed = 0xDEADBEEF;
    TowerChallengeSave_SetValue(Challenge(), TOWER_SAVE_MODE, &mode);
    TowerChallengeSave_SetValue(Challenge(), TOWER_SAVE_BATTLE, &battle);
    TowerChallengeSave_SetValue(Challenge(), TOWER_SAVE_SEED, &seed);
    BattleTower *tower = New(1, 0);
    EXPECT_EQ(tower->seed, seed);
    // Battle 6 of the set means five won. They are kept apart from the start streak of 21 and are
    // added to it when the set ends.
    EXPECT_EQ(tower->wins, 5u);
    EXPECT_EQ(tower->startStreak, 21u);
    EXPECT_EQ(tower->counter, 3u);
    EXPECT_EQ(tower->towerWins, 77u);
}

// In this mode the streak is read from record 113 in the slot of the connected friend, here slot
// 4. The counter is the number of full sets in it: 23 / 7 = 3, rounded down, and it is stored back
// as counter 6.
TEST_F(BattleTowerTest, FriendModeTakesItsStreakFromTheFriendAndItsCounterFromTheStreak)
{
    OnlineMatch_SetPartnerForTests(4);
    FacilityData_SetRecord(Records(), 113, 4, 23);
    *VarsFlags_GetVarAddress(vars_, 0x4064) = 1;
    BattleTower *tower = New(0, TOWER_MODE_FRIEND_MULTI);
    EXPECT_EQ(tower->startStreak, 23u);
    EXPECT_EQ(tower->counter, 3u);
    EXPECT_EQ(FacilityPlayer_UpdateCounter(Player(), 6, FACILITY_OP_READ), 3u);
    // The partner is global and would stay set for later tests. The checks above are EXPECTs, so a
    // failed one still gets here.
    OnlineMatch_SetPartnerForTests(ONLINE_MATCH_NO_PARTNER);
}

// Asks whether count creatures can be picked from the party with no species twice and, if items is
// set, no held item twice. A creature in a case is written as species, item, egg.
TEST_F(BattleTowerTest, EntryNeedsEnoughCreaturesOfDistinctSpeciesAndItems)
{
    struct Case {
        std::vector<test::TowerMon> party;
        u32 count;
        bool items;
        u32 expected;
        const char *what;
    };
    // In the last case, taking species 4 with item 9 first rules out species 5, which holds 9 too,
    // and leaves two creatures. Starting from the 4 with item 8 gives 4, 5 and 6, so the check
    // must not stop at the first creature it could take. Item 0 means none and clashes with
    // nothing.
    const Case cases[] = {
        { { { 1 }, { 1 }, { 2 } }, 3, true, 0, "two share a species, no third" },
        { { { 1 }, { 1 }, { 2 }, { 3 } }, 3, true, 1, "a fourth makes a choice" },
        { { { 1, 5 }, { 2, 5 }, { 3, 6 } }, 3, true, 0, "two share an item" },
        { { { 1, 5 }, { 2, 5 }, { 3, 6 } }, 3, false, 1, "items not checked" },
        { { { 1, 5 }, { 1, 5 }, { 2 }, { 3 } }, 3, true, 1, "same species and item count once" },
        { { { 1, 5 }, { 1, 5 }, { 2 } }, 3, true, 0, "counted once leaves two" },
        { { { 1 }, { 1 }, { 2 } }, 2, true, 1, "no items still clash by species only" },
        { { { 150 }, { 2 }, { 3 } }, 3, true, 0, "a banned species is not listed" },
        { { { 1, 0, true }, { 2 }, { 3 } }, 3, true, 0, "an egg is not listed" },
        { { { 1 }, { 2 } }, 3, true, 0, "too few creatures" },
        { { { 4, 9 }, { 4, 8 }, { 5, 9 }, { 6, 7 } }, 3, true, 1, "the first needs not come first" },
    };
    for (const Case &c : cases) {
        SetParty(c.party);
        EXPECT_EQ(BattleTower_CanPartyEnter(c.count, save_, c.items), c.expected) << c.what;
    }
}

// The result is 0 for no clash, 1 for a shared species and 2 for a shared item.
TEST_F(BattleTowerTest, ChosenCreaturesClashBySpeciesFirstThenByHeldItem)
{
    // The double mode is used because it takes four creatures, so all four places are compared.
    BattleTower *tower = New(0, TOWER_MODE_DOUBLE);
    // The fourth case has both clashes: places 0 and 1 share item 5, places 0 and 2 share species
    // 1. The answer is 2, so the clash of the earlier pair is reported. In the last case two
    // creatures hold nothing, which is no clash.
    const struct {
        std::array<u16, 4> species;
        std::array<u16, 4> items;
        u32 expected;
    } cases[] = {
        { { 1, 2, 3, 4 }, { 0, 0, 0, 0 }, 0 },
        { { 1, 2, 3, 1 }, { 5, 6, 7, 8 }, 1 },
        { { 1, 2, 3, 4 }, { 5, 6, 5, 8 }, 2 },
        { { 1, 2, 1, 4 }, { 5, 5, 0, 0 }, 2 },
        { { 1, 2, 3, 4 }, { 0, 6, 0, 8 }, 0 },
    };
    for (const auto &c : cases) {
        // Species and items are written straight into the record, so no party has to be set up.
        std::copy(c.species.begin(), c.species.end(), tower->species);
        std::copy(c.items.begin(), c.items.end(), tower->items);
        EXPECT_EQ(BattleTower_CheckSelection(tower, save_), c.expected);
    }
}

// Pins the exact numbers, because a saved seed must lead to the same trainers when the challenge
// goes on.
TEST_F(BattleTowerTest, RandomAndBothSeedStepsGiveTheirGoldenValues)
{
    BattleTower *tower = New(0, TOWER_MODE_SINGLE);
    tower->seed = 0x12345678;
    // The last value, 12828, is 0x321C, the upper half of the seed 0x321C9215 that is left after
    // the five draws.
    const u16 golden[5] = { 14113, 25307, 59056, 61674, 12828 };
    for (u16 value : golden) {
        EXPECT_EQ(BattleTower_Random(tower), value);
    }
    EXPECT_EQ(tower->seed, 0x321C9215u);

    FacilityPlayer_SetSeed(Player(), 0xCAFEBABE);
    // Returns the upper half of the seed it sets: 12078 is 0x2F2E, from 0x2F2E153C. With no streak
    // in progress, the player's stored seed moves on as well, and the new tower seed is written to
    // the saved challenge.
    EXPECT_EQ(BattleTower_InitSeed(tower, save_), 12078u) << "new seed";
    EXPECT_EQ(FacilityPlayer_GetSeed(Player()), 0x9D34D6F7u);
    EXPECT_EQ(tower->seed, 0x2F2E153Cu);
    u32 saved = 0;
    TowerChallengeSave_GetValue(Challenge(), TOWER_SAVE_SEED, &saved);
    EXPECT_EQ(saved, 0x2F2E153Cu);

    // The call before changed the stored seed, so it is put back. With flag 8 set and the counter
    // at 3, the tower seed is instead worked out from the stored one by stepping over three sets.
    FacilityPlayer_SetSeed(Player(), 0xCAFEBABE);
    FacilityPlayer_UpdateFlag(Player(), 8, FACILITY_OP_SET);
    FacilityPlayer_SetCounter(Player(), 0, 3);
    BattleTower_InitSeed(tower, save_);
    EXPECT_EQ(tower->seed, 0xB458A03Fu) << "continued over three cleared sets";
    EXPECT_EQ(FacilityPlayer_GetSeed(Player()), 0xCAFEBABEu) << "continuing leaves the stored seed";
}

// The battle argument counts from 0, so 6 is the seventh. In single mode the seventh battle has a
// fixed trainer at level 2 and at level 6; elsewhere the id is drawn from a range that rises with
// the level.
TEST_F(BattleTowerTest, TrainerIdsFollowTheLevelAndTheSeventhBattle)
{
    BattleTower *tower = New(0, TOWER_MODE_SINGLE);
    tower->seed = 1;
    EXPECT_EQ(BattleTower_ChooseTrainerId(tower, 2, 6, TOWER_MODE_SINGLE), 305u);
    EXPECT_EQ(BattleTower_ChooseTrainerId(tower, 6, 6, TOWER_MODE_SINGLE), 306u);
    // The ranges include both ends. Levels from 7 up share 200 to 299, in the seventh battle too,
    // which the row with level 40 checks.
    const struct {
        u32 level;
        u32 battle;
        u32 lo;
        u32 hi;
    } ranges[] = { { 0, 0, 0, 99 }, { 0, 6, 100, 119 }, { 1, 3, 80, 119 }, { 2, 6, 140, 159 }, { 6, 5, 180, 219 },
        { 6, 6, 220, 239 }, { 7, 0, 200, 299 }, { 7, 6, 200, 299 }, { 40, 6, 200, 299 } };
    for (u32 mode : { 0u, 1u }) {
        for (const auto &r : ranges) {
            // Single mode gives the fixed ids 305 and 306 here, outside these ranges, so the two
            // rows are checked in double mode alone.
            if (mode == 0 && r.battle == 6 && (r.level == 2 || r.level == 6)) {
                continue;
            }
            std::set<u32> seen;
            // The widest range has 100 ids, and 3000 draws are plenty to meet each one. The seed
            // is fixed, so the outcome does not change from run to run.
            for (int i = 0; i < 3000; ++i) {
                const u32 id = BattleTower_ChooseTrainerId(tower, r.level, r.battle, mode);
                ASSERT_GE(id, r.lo);
                ASSERT_LE(id, r.hi);
                seen.insert(id);
            }
            // Together with the bounds above, this shows that the whole range is used and neither
            // end is cut off: 100 to 119 must give 20 ids.
            EXPECT_EQ(seen.size(), r.hi - r.lo + 1) << "level " << r.level << " battle " << r.battle;
        }
    }
    EXPECT_NE(BattleTower_ChooseTrainerId(tower, 2, 6, TOWER_MODE_DOUBLE), 305u);
}

// The counter serves as the level for the draw. In mode 3 the partner's counter matters as well,
// and the higher of the two is the one that shows.
TEST_F(BattleTowerTest, ASetsTrainersAreDistinctAndPairedInTheMultiModes)
{
    for (u32 mode : { 0u, 1u, 2u, 3u }) {
        BattleTower *tower = New(0, mode);
        tower->seed = 77 + mode;
        tower->counter = mode == 3 ? 0 : 2;
        tower->partnerCounter = 9;
        BattleTower_ChooseTrainers(tower, save_);
        // Modes 2 and 3 meet two trainers in a battle, so seven battles take 14 ids. The places
        // after the count must stay at 0xFFFF.
        const u32 count = mode >= 2 ? 14 : 7;
        std::set<u16> ids(tower->trainerIds, tower->trainerIds + count);
        EXPECT_EQ(ids.size(), count) << mode;
        for (u32 i = count; i < TOWER_TRAINERS; ++i) {
            EXPECT_EQ(tower->trainerIds[i], 0xFFFF);
        }
        if (mode == 0) {
            // Counter 2 and the seventh battle in single mode give the fixed trainer of the test
            // above.
            EXPECT_EQ(tower->trainerIds[6], 305u);
        }
        if (mode == 3) {
            for (u32 i = 0; i < 14; ++i) {
                // The player's own counter is 0, which would give ids below 120. A smallest id of
                // 200 shows that the partner's 9 was used.
                EXPECT_GE(tower->trainerIds[i], 200u) << "the partner's level 9 counts";
            }
        }
        if (mode == 2) {
            // Ids 12 and 13 are the pair of the seventh battle, and at level 2 that battle draws
            // from 140 to 159.
            EXPECT_GE(tower->trainerIds[12], 140u);
            EXPECT_LE(tower->trainerIds[13], 159u);
        }
    }
}

// The battle number starts at 1, so it reaches 8 after seven wins. Once that has been seen, the
// answer stays 1 even when the number is set back.
TEST_F(BattleTowerTest, SetCompleteLatchesAtBattleEight)
{
    BattleTower *tower = New(0, TOWER_MODE_SINGLE);
    tower->battleNumber = 7;
    EXPECT_EQ(BattleTower_IsSetComplete(tower), 0u);
    tower->battleNumber = 8;
    EXPECT_EQ(BattleTower_IsSetComplete(tower), 1u);
    tower->battleNumber = 2;
    EXPECT_EQ(BattleTower_IsSetComplete(tower), 1u) << "latched";
}

// The streak of a mode is record 2 * mode + 1, its best is 2 * mode, and its flag is mode + 8.
// Each case clears a set and then loses with the same tower record.
TEST_F(BattleTowerTest, ClearedSetsAndLossesWriteTheModesRecords)
{
    SetParty({ { 10 }, { 11 }, { 12 }, { 13 } });
    struct Case {
        u32 mode;
        u32 current;
        u32 best;
        u32 flag;
    };
    const Case cases[] = { { 0, 1, 0, 8 }, { 1, 3, 2, 9 }, { 2, 5, 4, 10 }, { 3, 7, 6, 11 }, { 4, 9, 8, 12 } };
    for (const Case &c : cases) {
        BattleTower *tower = New(0, c.mode);
        Choose(tower, tower->partySize);
        // The streak written is the start streak plus the wins: 14 + 7 = 21. Record 29 gains the
        // wins, 100 + 7 = 107, and record 15 goes up by one.
        tower->wins = 7;
        tower->startStreak = 14;
        GameRecords_Set(SaveData_GetGameRecords(save_), 29, 100);
        GameRecords_Set(SaveData_GetGameRecords(save_), 15, 3);
        BattleTower_RecordSetCleared(tower, save_, nullptr);
        EXPECT_EQ(Record(c.current), 21u) << c.mode;
        EXPECT_EQ(Record(c.best), 21u);
        EXPECT_EQ(FacilityPlayer_UpdateFlag(Player(), c.flag, FACILITY_OP_READ), 1u);
        EXPECT_EQ(FacilityPlayer_UpdateCounter(Player(), c.mode, FACILITY_OP_READ), 1u);
        EXPECT_EQ(GameRecords_Get(SaveData_GetGameRecords(save_), 29), 107u);
        EXPECT_EQ(GameRecords_Get(SaveData_GetGameRecords(save_), 15), 4u);

        // The loss still adds its two wins: 21 + 2 = 23 for the streak and best, 107 + 2 = 109 for
        // record 29. It also clears the flag and the counter, so the streak counts as over
        // although its length stays on record.
        tower->wins = 2;
        tower->startStreak = 21;
        BattleTower_RecordLoss(tower, save_);
        EXPECT_EQ(Record(c.current), 23u);
        EXPECT_EQ(Record(c.best), 23u);
        EXPECT_EQ(FacilityPlayer_UpdateFlag(Player(), c.flag, FACILITY_OP_READ), 0u);
        EXPECT_EQ(FacilityPlayer_UpdateCounter(Player(), c.mode, FACILITY_OP_READ), 0u);
        EXPECT_EQ(GameRecords_Get(SaveData_GetGameRecords(save_), 29), 109u);
        EXPECT_EQ(GameRecords_Get(SaveData_GetGameRecords(save_), 15), 5u);
    }
}

// The friend mode keeps the streak in record 113, the best in 112 and the mark of a streak in
// progress in 100, each in the slot of the friend. Slot 3 is read to show that a neighbour is left
// alone.
TEST_F(BattleTowerTest, FriendModeRecordsInTheFriendsSlotAndLeavesRecordFifteen)
{
    OnlineMatch_SetPartnerForTests(2);
    BattleTower *tower = New(0, TOWER_MODE_FRIEND_MULTI);
    tower->wins = 7;
    BattleTower_RecordSetCleared(tower, save_, nullptr);
    EXPECT_EQ(Record(113, 2), 7u);
    EXPECT_EQ(Record(112, 2), 7u);
    EXPECT_EQ(Record(100, 2), 1u);
    EXPECT_EQ(Record(113, 3), 0u);
    EXPECT_EQ(GameRecords_Get(SaveData_GetGameRecords(save_), 15), 0u);
    BattleTower_RecordLoss(tower, save_);
    EXPECT_EQ(Record(100, 2), 0u);
    OnlineMatch_SetPartnerForTests(ONLINE_MATCH_NO_PARTNER);
}

TEST_F(BattleTowerTest, ALossRecordsABestStreakTopicOnlyForANewBestOrAnEqualledMultipleOfSeven)
{
    SetParty({ { 10 }, { 11 }, { 12 } });
    // A best that is beaten gives a topic, as 9 over 5 does. An equalled one gives a topic at 14
    // but not at 9, which is no multiple of seven. A streak of 1 over a best of 0 gives none, and
    // neither does mode 2.
    const struct {
        u32 mode;
        u32 oldBest;
        u32 value;
        u32 topics;
    } cases[] = { { 0, 5, 9, 1 }, { 0, 9, 9, 0 }, { 0, 14, 14, 1 }, { 1, 14, 14, 1 }, { 1, 20, 9, 0 },
        { 2, 5, 9, 0 }, { 0, 0, 1, 0 } };
    for (const auto &c : cases) {
        // The counts are global, so they must start from zero for each case.
        TvTopic_ResetStandInCounts();
        BattleTower *tower = New(0, c.mode);
        Choose(tower, tower->partySize);
        FacilityData_SetRecord(Records(), c.mode * 2, FACILITY_OWN_SLOT, c.oldBest);
        // With no streak in progress the start streak is 0, so the wins alone make up the value
        // that is compared.
        tower->wins = static_cast<u8>(c.value);
        BattleTower_RecordLoss(tower, save_);
        EXPECT_EQ(TvTopic_GetStandInCounts()->towerBest, c.topics) << c.mode << " " << c.oldBest << " " << c.value;
    }
}

TEST_F(BattleTowerTest, SinglesStoreTheirPartyCopyAndLongStreaksDueARibbon)
{
    SetParty({ { 10, 3 }, { 11, 4 }, { 12, 5 }, { 13 } });
    BattleTower *tower = New(0, TOWER_MODE_SINGLE);
    Choose(tower, 3);
    tower->wins = 7;
    BattleTower_RecordSetCleared(tower, save_, nullptr);
    FacilityCreature copy[3];
    FacilityPlayer_CopyParty(Player(), 0, copy);
    // The species sits in the low 11 bits of speciesForm; the mask takes off the form above them.
    EXPECT_EQ(copy[0].speciesForm & 0x7FF, 10u);
    EXPECT_EQ(copy[2].item, 5u);
    EXPECT_EQ(TvTopic_GetStandInCounts()->towerStreak, 1u) << "value 7 is above 6";
    EXPECT_EQ(tower->flags & TOWER_FLAG_REWARD_DUE, 0) << "singles keep no long-streak ribbon";

    BattleTower *doubles = New(0, TOWER_MODE_DOUBLE);
    Choose(doubles, 4);
    doubles->wins = 7;
    // 43 + 7 = 50, a long streak, so in double mode a reward becomes due.
    doubles->startStreak = 43;
    BattleTower_RecordSetCleared(doubles, save_, nullptr);
    EXPECT_NE(doubles->flags & TOWER_FLAG_REWARD_DUE, 0);
    EXPECT_EQ(BattleTower_GiveModeRibbon(doubles, save_), 1u);
    // Creature 3 is the last of the four chosen, so the ribbon must have gone through the whole
    // team. The second call returns 0 because nobody gets a new one.
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party_, 3), 28, nullptr), 1u);
    EXPECT_EQ(BattleTower_GiveModeRibbon(doubles, save_), 0u) << "each has it already";
}

// Mode 5 lies inside the size table and mode 9 past it, and neither has a record, a flag or points
// of its own.
TEST_F(BattleTowerTest, ModeFiveAndModesPastSixChangeNothing)
{
    SetParty({ { 10 }, { 11 }, { 12 } });
    // A balance other than zero, so that points set or cleared by mistake would change the block.
    FacilityPlayer_UpdatePoints(Player(), 40, FACILITY_POINTS_SET);
    for (u32 mode : { 5u, 9u }) {
        BattleTower *tower = New(0, mode);
        Choose(tower, 3);
        tower->wins = 7;
        tower->startStreak = 50;
        // Taken after New, because making a record writes to the saved challenge. The count in
        // record 29 lies outside this block and is compared by itself.
        const std::vector<u8> before = BlockBytes();
        const u32 records = GameRecords_Get(SaveData_GetGameRecords(save_), 29);
        BattleTower_RecordSetCleared(tower, save_, nullptr);
        BattleTower_RecordLoss(tower, save_);
        EXPECT_EQ(BattleTower_AwardPoints(tower), 0u);
        EXPECT_EQ(BlockBytes(), before) << mode;
        EXPECT_EQ(GameRecords_Get(SaveData_GetGameRecords(save_), 29), records);
    }
    const u8 five = 5;
    TowerChallengeSave_SetValue(Challenge(), TOWER_SAVE_MODE, &five);
    const std::vector<u8> before = BlockBytes();
    // The saved mode is returned although nothing is changed for it. Setting that mode altered the
    // block, hence the new copy just before.
    EXPECT_EQ(BattleTower_DropSavedChallenge(save_), 5u);
    EXPECT_EQ(BlockBytes(), before);
}

// Drops a challenge straight from the save, with no tower record. The streak, flag and counter go
// back to zero in these modes, while mode 4 keeps the stored seed.
TEST_F(BattleTowerTest, ADroppedChallengeClearsItsStreakAndDrawsANewSeedOutsideRankedAndFriendModes)
{
    const struct {
        u8 mode;
        u32 current;
        bool newSeed;
    } cases[] = { { 0, 1, true }, { 1, 3, true }, { 2, 5, true }, { 3, 7, true }, { 4, 9, false } };
    for (const auto &c : cases) {
        FacilityData_SetRecord(Records(), c.current, FACILITY_OWN_SLOT, 30);
        FacilityPlayer_UpdateFlag(Player(), c.mode + 8, FACILITY_OP_SET);
        FacilityPlayer_SetCounter(Player(), c.mode, 4);
        // Set again in each round because a drop may have replaced it; the last check compares
        // with this value.
        FacilityPlayer_SetSeed(Player(), 1234);
        TowerChallengeSave_SetValue(Challenge(), TOWER_SAVE_MODE, &c.mode);
        EXPECT_EQ(BattleTower_DropSavedChallenge(save_), c.mode);
        EXPECT_EQ(Record(c.current), 0u);
        EXPECT_EQ(FacilityPlayer_UpdateFlag(Player(), c.mode + 8, FACILITY_OP_READ), 0u);
        EXPECT_EQ(FacilityPlayer_UpdateCounter(Player(), c.mode, FACILITY_OP_READ), 0u);
        EXPECT_EQ(FacilityPlayer_GetSeed(Player()) != 1234, c.newSeed) << int(c.mode);
    }
}

TEST_F(BattleTowerTest, PointsFollowTheModeCounterRankAndRibbonLevel)
{
    // The points grow with the counter up to a limit: in mode 1 a counter of 90 gives 7, as 7 does
    // in mode 0. A ribbon level of 1 or 2 gives 20 whatever the counter. Mode 4 goes by the rank
    // instead, 3 at rank 1 and 10 at ranks 8 and 10.
    const struct {
        u32 mode;
        u32 counter;
        u32 rank;
        u32 ribbon;
        u32 points;
    } cases[] = { { 0, 0, 1, 0, 0 }, { 0, 1, 1, 0, 3 }, { 1, 4, 1, 0, 4 }, { 2, 6, 1, 0, 5 }, { 0, 7, 1, 0, 7 },
        { 1, 90, 1, 0, 7 }, { 0, 3, 1, 1, 20 }, { 2, 0, 1, 2, 20 }, { 3, 1, 1, 0, 8 }, { 3, 6, 1, 0, 15 },
        { 6, 7, 1, 0, 18 }, { 4, 0, 1, 0, 3 }, { 4, 0, 8, 0, 10 }, { 4, 0, 10, 0, 10 } };
    for (const auto &c : cases) {
        BattleTower *tower = New(0, c.mode);
        tower->counter = static_cast<u16>(c.counter);
        BattleTower_SetSingleRibbonLevel(tower, c.ribbon);
        FacilityPlayer_UpdateRank(Player(), FACILITY_OP_RESET);
        // A reset leaves rank 1, so c.rank - 1 raises are needed.
        for (u32 r = 1; r < c.rank; ++r) {
            FacilityPlayer_UpdateRank(Player(), FACILITY_OP_RAISE);
        }
        // Close to the limit of 9999 on purpose. The return value is the full award while the
        // balance stops there: 9990 + 20 returns 20 and leaves 9999, and 9990 + 7 leaves 9997.
        FacilityPlayer_UpdatePoints(Player(), 9'990, FACILITY_POINTS_SET);
        EXPECT_EQ(BattleTower_AwardPoints(tower), c.points) << c.mode << " " << c.counter << " " << c.rank;
        EXPECT_EQ(FacilityPlayer_UpdatePoints(Player(), 0, FACILITY_POINTS_READ), std::min(9'990u + c.points, 9'999u));
    }
}

// The last argument of BattleTower_UpdateRank is 0 to read the rank, 1 to raise it and 2 to count
// a loss. The last two return whether the rank changed.
TEST_F(BattleTowerTest, RanksRiseToTenAndFallAfterTheirRanksLosses)
{
    BattleTower *tower = New(0, TOWER_MODE_RANKED);
    FacilityPlayer_UpdateRank(Player(), FACILITY_OP_RESET);
    EXPECT_EQ(BattleTower_UpdateRank(tower, save_, 1), 1u);
    EXPECT_EQ(tower->flags & TOWER_FLAG_REWARD_DUE, 0) << "rank 1 to 2 gives no reward";
    for (u32 r = 2; r < 10; ++r) {
        EXPECT_EQ(BattleTower_UpdateRank(tower, save_, 1), 1u);
    }
    EXPECT_EQ(BattleTower_UpdateRank(tower, save_, 0), 10u);
    // The raises above may have set the reward flag, so it is cleared to show that the call at
    // rank 10 sets it by itself.
    tower->flags = 0;
    EXPECT_EQ(BattleTower_UpdateRank(tower, save_, 1), 0u) << "rank 10 does not rise";
    EXPECT_NE(tower->flags & TOWER_FLAG_REWARD_DUE, 0);
    EXPECT_EQ(BattleTower_UpdateRank(nullptr, save_, 0), 10u);
    // Rank 10 falls after one loss, rank 9 after one, rank 8 after two.
    FacilityPlayer_UpdateLossCount(Player(), FACILITY_OP_RESET);
    EXPECT_EQ(BattleTower_UpdateRank(nullptr, save_, 2), 1u);
    EXPECT_EQ(BattleTower_UpdateRank(nullptr, save_, 0), 9u);
    EXPECT_EQ(BattleTower_UpdateRank(nullptr, save_, 2), 1u);
    // At rank 8 the first loss is just counted and returns 0; the second one brings the rank down
    // to 7.
    EXPECT_EQ(BattleTower_UpdateRank(nullptr, save_, 2), 0u);
    EXPECT_EQ(BattleTower_UpdateRank(nullptr, save_, 2), 1u);
    EXPECT_EQ(BattleTower_UpdateRank(nullptr, save_, 0), 7u);
    FacilityPlayer_UpdateRank(Player(), FACILITY_OP_RESET);
    // At rank 1 there is no lower rank to go to, so a loss reports no change.
    EXPECT_EQ(BattleTower_UpdateRank(nullptr, save_, 2), 0u) << "rank 1 never falls";
}

// With no ribbon level set nothing is given. Level 2 gives the ribbon of value 27 and leaves value
// 26, that of the lower level, at 0.
TEST_F(BattleTowerTest, SingleRibbonsByLevelAndTrophiesByStreak)
{
    SetParty({ { 10 }, { 11 }, { 12 } });
    BattleTower *tower = New(0, TOWER_MODE_SINGLE);
    Choose(tower, 3);
    EXPECT_EQ(BattleTower_GiveSingleRibbon(tower, save_), 0u);
    BattleTower_SetSingleRibbonLevel(tower, 2);
    EXPECT_EQ(BattleTower_GiveSingleRibbon(tower, save_), 1u);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party_, 0), 27, nullptr), 1u);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party_, 0), 26, nullptr), 0u);
    EXPECT_EQ(BattleTower_GiveModeRibbon(tower, save_), 0u) << "mode 0 has no mode ribbon";

    // Flag 0 marks the trophy for a streak of 50 as given, flag 1 the one for 100; 99 is neither.
    // A streak of 99 with flag 1 set is still due the first trophy. At 100 with flag 1 set nothing
    // is due, although flag 0 is clear.
    const struct {
        u32 streak;
        u32 flag;
        u32 due;
    } cases[] = { { 49, 99, 0 }, { 50, 99, 1 }, { 50, 0, 0 }, { 99, 1, 1 }, { 100, 0, 1 }, { 100, 1, 0 } };
    for (const auto &c : cases) {
        // Both marks are cleared first, or those of the case before would still count.
        FacilityPlayer_UpdateFlag(Player(), 0, FACILITY_OP_CLEAR);
        FacilityPlayer_UpdateFlag(Player(), 1, FACILITY_OP_CLEAR);
        FacilityPlayer_UpdateFlag(Player(), c.flag, FACILITY_OP_SET);
        FacilityData_SetRecord(Records(), 1, FACILITY_OWN_SLOT, c.streak);
        EXPECT_EQ(BattleTower_IsTrophyDue(tower, save_), c.due) << c.streak << " " << c.flag;
    }
}

TEST_F(BattleTowerTest, FreeWithAWrongMagicFreesNothingAndClearPointerNullsTheCell)
{
    test::AssertCounter asserts;
    BattleTower *tower = New(0, 0);
    const u32 blocks = Heap_GetBlockCount(HEAP_ID_FIELD);
    // The magic tells a live record from other memory. With it wrong, Free raises an assert and
    // the block count stays as it was.
    tower->magic = 0;
    BattleTower_Free(tower);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD), blocks);
    EXPECT_EQ(asserts.count(), 1);
    tower->magic = BATTLE_TOWER_MAGIC;
    BattleTower *cell = tower;
    // The cell is set to null even though the call raises an assert of its own, which brings the
    // count to 2.
    BattleTower_ClearPointer(&cell);
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(asserts.count(), 2);
    // Freeing null must simply return.
    BattleTower_Free(nullptr);
}

} // namespace
