// The facilities' battle rules and facility B's builder: types by mode,
// side sizes, levels, AI by round and boss, and the set-up the builder
// hands over in each of B's four modes.
#include "tests/game/facilities/facility_fixture.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/facilities/b/facility_b.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/field/battles/battle_setup.h"
#include "game/system/numbers/random.h"
#include "support/facility_b_data.h"

namespace {

TEST(FacilityBattleRules, BattleTypesBackgroundsAndSizesByMode)
{
    // F's table differs from the one B and D share in two places: mode 2 gives 203 instead of 143,
    // and mode 6 gives 143 instead of 129.
    const u32 typesF[] = { 129, 131, 203, 143, 129, 129, 143 };
    const u32 types[] = { 129, 131, 143, 143, 129, 129, 129 };
    for (u8 mode = 0; mode < 7; ++mode) {
        EXPECT_EQ(FacilityF_GetBattleType(mode), typesF[mode]) << int(mode);
        EXPECT_EQ(FacilityB_GetBattleType(mode), types[mode]) << int(mode);
        EXPECT_EQ(FacilityD_GetBattleType(mode), types[mode]) << int(mode);
    }
    // A mode past the table falls back to mode 0's type.
    EXPECT_EQ(Facility_GetBattleType(200), 129u);
    // The list is in the order of the kinds' values and is not ascending, so the background cannot
    // be worked out as 18 plus the kind.
    const u32 backgrounds[] = { 18, 19, 22, 21, 20 };
    for (u8 k = 0; k < 5; ++k) {
        EXPECT_EQ(Facility_GetBattleBackground(static_cast<FacilityBattleKind>(k)), backgrounds[k]);
    }
    // The side columns count one opponent's creatures, the whole columns those of both opponents:
    // 2 and 4 in modes 2 and 3. For modes past 3, B answers 0 while D and E fall back to 3.
    const struct {
        u8 mode;
        u8 b, bSide, bWhole, d, dWhole, c;
    } sizes[] = { { 0, 3, 3, 3, 3, 3, 1 }, { 1, 3, 3, 3, 3, 3, 2 }, { 2, 2, 2, 4, 2, 4, 1 }, { 3, 2, 2, 4, 2, 4, 1 },
        { 4, 0, 0, 0, 3, 3, 1 }, { 9, 0, 0, 0, 3, 3, 1 } };
    for (const auto &s : sizes) {
        EXPECT_EQ(FacilityB_GetPartySize(s.mode), s.b) << int(s.mode);
        EXPECT_EQ(FacilityB_GetOpponentPartySize(s.mode, false), s.bSide) << int(s.mode);
        EXPECT_EQ(FacilityB_GetOpponentPartySize(s.mode, true), s.bWhole) << int(s.mode);
        EXPECT_EQ(FacilityD_GetPartySize(s.mode, false), s.d) << int(s.mode);
        // E is checked against D's whole column, as the two share their sizes.
        EXPECT_EQ(FacilityE_GetPartySize(s.mode, true), s.dWhole) << int(s.mode);
        EXPECT_EQ(FacilityC_GetPartySize(s.mode), s.c) << int(s.mode);
    }
    EXPECT_EQ(FacilityB_GetLevel(0), 50);
    EXPECT_EQ(FacilityB_GetLevel(1), 100);
    EXPECT_EQ(FacilityB_GetLevel(7), 50);
}

TEST(FacilityBattleRules, AiFlagsFollowTheRoundAndTheBosses)
{
    // For B the flags step up with the count: 0 and 1 give 0, 2 and 3 give 1, 4 gives 7. A boss
    // gets 7 at once, but just for its own facility and in mode 0: 309 is a boss in B, not in D,
    // and not in B's mode 1.
    const struct {
        FacilityBattleKind kind;
        u8 mode;
        u16 trainer;
        u16 wins;
        u16 flags;
    } cases[] = {
        { FACILITY_BATTLE_B, 0, 5, 0, 0 }, { FACILITY_BATTLE_B, 0, 5, 1, 0 }, { FACILITY_BATTLE_B, 0, 5, 2, 1 },
        { FACILITY_BATTLE_B, 0, 5, 3, 1 }, { FACILITY_BATTLE_B, 0, 5, 4, 7 }, { FACILITY_BATTLE_B, 0, 309, 0, 7 },
        { FACILITY_BATTLE_B, 0, 310, 1, 7 }, { FACILITY_BATTLE_B, 1, 309, 0, 0 }, { FACILITY_BATTLE_D, 0, 313, 0, 7 },
        { FACILITY_BATTLE_D, 0, 309, 0, 0 }, { FACILITY_BATTLE_E, 0, 312, 0, 7 }, { FACILITY_BATTLE_E, 2, 5, 8, 7 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Facility_GetTrainerAiFlags(c.kind, c.mode, c.trainer, c.wins), c.flags)
            << int(c.kind) << " mode " << int(c.mode) << " trainer " << c.trainer << " wins " << c.wins;
    }
    // Linked: the partner's larger count counts.
    EXPECT_EQ(Facility_GetEffectiveWins(2, 1, 5), 5);
    EXPECT_EQ(Facility_GetEffectiveWins(3, 6, 5), 6);
    // Outside the linked modes the partner's 5 is ignored and the player's own 1 stands.
    EXPECT_EQ(Facility_GetEffectiveWins(0, 1, 5), 1);
}

// The set-up and the challenge are members, not locals, because a failed ASSERT leaves the test
// body at once and TearDown must still be able to free them.
class FacilityBattleBuildTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        FacilityFixture::SetUp();
        test::WriteFacilityBData();
        test::UsePlainMapHeaders();
        Random_SetSeed(31);
    }

    void TearDown() override
    {
        FacilityBattle_Free(setup_);
        FacilityB_FreeChallenge(b_);
        FacilityFixture::TearDown();
    }

    BattleSetup *setup_ = nullptr;
    FacilityBChallenge *b_ = nullptr;
};

u32 Level(const Party *p, u32 i)
{
    return Creature_GetValue(Party_GetCreature(p, i), CREATURE_VALUE_LEVEL, nullptr);
}

TEST_F(FacilityBattleBuildTest, FacilityBBuildsEachModesBattle)
{
    // The last row has boss 310 in mode 3 after one round and still expects flags 0, since bosses
    // count in mode 0 alone. The fourth differs from the first just in its trainer, 309, which
    // lifts the flags from 0 to 7.
    const struct {
        u8 mode;
        u8 level;
        u16 rounds;
        u16 trainer;
        u32 type;
        u32 side;
        u32 levelOf;
        u16 ai;
    } cases[] = {
        { 0, 0, 0, 5, 129, 3, 50, 0 },
        { 1, 1, 2, 6, 131, 3, 100, 1 },
        { 2, 0, 4, 7, 143, 2, 50, 7 },
        { 0, 0, 0, 309, 129, 3, 50, 7 },
        { 3, 1, 1, 310, 143, 2, 100, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " trainer " << c.trainer);
        b_ = FacilityB_CreateChallenge(save_, 0, c.mode, c.level);
        ASSERT_NE(b_, nullptr);
        b_->roundCount = c.rounds;
        FacilityB_StartNewRound(b_);
        // The drawn trainers are replaced after the round is started, or the draw would overwrite
        // them. Entry 0 is the first battle's opponent and entry 7 the second opponent of that
        // same battle.
        b_->trainerIds[0] = c.trainer;
        b_->trainerIds[7] = 200;
        for (u16 i = 0; i < 6; ++i) {
            b_->screenResults[i] = i;
        }
        // Emptying the party makes the sizes checked below the work of the builder alone.
        Party_Init(b_->opponentParty);
        FacilityB_BuildBattleParties(b_);
        setup_ = FacilityB_CreateBattleSetup(b_, &args_);
        ASSERT_NE(setup_, nullptr);
        EXPECT_EQ(setup_->battleType, c.type);
        EXPECT_EQ(setup_->background, 19u);
        EXPECT_EQ(setup_->terrain, 19u);
        EXPECT_EQ(Party_GetCount(setup_->parties[0]), c.side);
        EXPECT_EQ(Party_GetCount(setup_->parties[1]), c.side);
        EXPECT_EQ(setup_->trainerIds[1], c.trainer);
        // The test data gives trainer n the class n % 95, so 309 has class 24. A match shows that
        // the trainer's own data was loaded, not just the id copied.
        EXPECT_EQ(setup_->trainers[1].data.trainerClass, c.trainer % 95);
        // The flags are the same in the four slots, the player's side included.
        for (u32 slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(setup_->trainers[slot].data.aiFlags, c.ai) << slot;
        }
        for (u32 i = 0; i < c.side; ++i) {
            EXPECT_EQ(Level(setup_->parties[0], i), c.levelOf);
            EXPECT_EQ(Level(setup_->parties[1], i), c.levelOf);
            EXPECT_EQ(Creature_GetValue(Party_GetCreature(setup_->parties[0], i), CREATURE_VALUE_SPECIES, nullptr),
                Creature_GetValue(Party_GetCreature(b_->playerParty, i), CREATURE_VALUE_SPECIES, nullptr));
        }
        const bool linked = c.mode >= 2;
        if (linked) {
            EXPECT_EQ(setup_->trainerIds[3], 200u);
            ASSERT_EQ(Party_GetCount(setup_->parties[3]), 2u);
            // Party 3 holds opponent records 2 and 3.
            for (u32 i = 0; i < 2; ++i) {
                EXPECT_EQ(Creature_GetValue(Party_GetCreature(setup_->parties[3], i), CREATURE_VALUE_PERSONALITY, nullptr),
                    Creature_GetValue(Party_GetCreature(b_->opponentParty, 2 + i), CREATURE_VALUE_PERSONALITY, nullptr));
            }
            EXPECT_EQ(Party_GetCount(setup_->parties[2]), 0u) << "party 2 is the link's";
        } else {
            // Entry 7 was set to 200 for this mode too, so a 0 here shows that the second opponent
            // is left out unless the mode is linked.
            EXPECT_EQ(setup_->trainerIds[3], 0u);
            EXPECT_EQ(Party_GetCount(setup_->parties[3]), 0u);
        }
        // Both pointers are set to null after freeing, or TearDown would free them a second time.
        FacilityBattle_Free(setup_);
        setup_ = nullptr;
        FacilityB_FreeChallenge(b_);
        b_ = nullptr;
    }
}

TEST_F(FacilityBattleBuildTest, WithoutTheCallsNoSetupIsBuilt)
{
    // The registered calls are shared by the whole program, so they are kept here and put back at
    // the end for the tests that follow.
    const FacilityBattleCalls *calls = FacilityBattle_GetCalls();
    FacilityBattle_RegisterCalls(nullptr);
    b_ = FacilityB_CreateChallenge(save_, 0, 0, 0);
    ASSERT_NE(b_, nullptr);
    // Creating the challenge works without the calls. The set-up alone depends on them, and the
    // builder answers with null and one log line.
    EXPECT_EQ(FacilityB_CreateBattleSetup(b_, &args_), nullptr);
    EXPECT_EQ(LogCount("no battle set-up"), 1u);
    FacilityBattle_RegisterCalls(calls);
}

} // namespace
