// The acting round's rules without its screens: turns judged step by step
// on a data block of the test's making. Move 10 e + c has contest effect e
// and category c (moves 240-249 carry effect 24, categories 5-9 are past
// the last), written into archive 9.
#include "game/contests/acting_round.h"
#include "game/contests/contest_effect.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/system/numbers/random.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr u16 Move(u32 effect, u32 category)
{
    return static_cast<u16>(10 * effect + category);
}

struct Reaction {
    u8 row;
    u8 second;
};

class ActingJudgingTest : public ::testing::Test {
protected:
    // The moves archive goes into a folder of this test's own: tests run
    // side by side in one working directory.
    test::TempDir dir_;

    void SetUp() override
    {
        std::vector<test::Bytes> moves;
        for (u32 m = 0; m < 260; ++m) {
            moves.push_back(test::MoveRecord({ .pp = 10, .contestEffect = static_cast<u8>(m / 10),
                .contestCategory = static_cast<u8>(m % 10) }));
        }
        test::WriteGameArchive(9, moves);
        std::memset(&manager_, 0, sizeof manager_);
        manager_.type = 0;
        manager_.headJudgeSlot = 1;
        manager_.playerCount = 1;
        data_ = std::make_unique<ContestActingRoundData>();
        std::memset(data_.get(), 0, sizeof *data_);
        data_->manager = &manager_;
        for (u32 p = 0; p < 4; ++p) {
            state().order[p] = static_cast<u8>(p);
        }
        Random_SetSeed(77);
    }

    ContestActingTurnState &state() { return data_->turnState; }
    ContestJudgingRow &row(u32 slot) { return data_->payload.block.rows[slot]; }

    // One turn in the sequence's order: choices, the four performances,
    // the end-of-turn rules; the next order and the totals after it.
    void Turn(std::array<u16, 4> moves, std::array<u8, 4> judges, bool end = true)
    {
        for (u32 s = 0; s < 4; ++s) {
            state().moves[s] = moves[s];
            state().judges[s] = judges[s];
        }
        ContestJudging_BeginTurn(data_.get());
        for (u32 p = 0; p < 4; ++p) {
            const u32 slot = state().order[p];
            state().position = static_cast<u8>(p);
            data_->payload.performer = static_cast<u8>(slot);
            ContestJudging_Announce(data_.get(), slot);
            announced_[slot] = row(slot).messageEffect;
            ContestJudging_BeginPerformance(data_.get());
            ContestJudging_ApplyBaseAppeal(data_.get(), slot);
            ContestJudging_ApplyOwnEffect(data_.get(), slot, p);
            ContestJudging_ApplyCarriedBonus(data_.get(), slot);
            beforeReaction_[slot] = row(slot).score;
            ContestJudging_ApplyJudgeReaction(data_.get(), slot);
            reaction_[slot] = { data_->payload.messageRow, data_->payload.secondRow };
            ContestJudging_EndPerformance(data_.get(), slot);
            voltagesAfter_[p] = { state().voltages[0], state().voltages[1], state().voltages[2] };
        }
        ContestJudging_ApplyJudgeChoiceBonus(data_.get());
        for (u32 p = 0; p < 4; ++p) {
            ContestJudging_ApplyTiming5Effect(data_.get(), state().order[p], p);
            endMessage_[state().order[p]] = row(state().order[p]).messageEffect != 0
                ? row(state().order[p]).messageNumber
                : 0xFF;
        }
        ContestJudging_SnapshotScores(data_.get());
        for (u32 p = 0; p < 4; ++p) {
            ContestJudging_ApplyTiming6Effect(data_.get(), state().order[p], p);
        }
        if (!end) {
            return;
        }
        ContestJudging_EndTurn(data_.get());
        ContestActingRound_SortNextOrder(&state());
        std::memcpy(state().previousMoves, state().moves, sizeof state().moves);
        state().turn++;
    }

    std::array<u8, 4> Order() const
    {
        return { data_->turnState.order[0], data_->turnState.order[1], data_->turnState.order[2],
            data_->turnState.order[3] };
    }

    ContestManager manager_ {};
    std::unique_ptr<ContestActingRoundData> data_;
    Reaction reaction_[4] {};
    s16 beforeReaction_[4] {};
    u8 announced_[4] {};
    u8 endMessage_[4] {};
    std::array<std::array<u8, 3>, 4> voltagesAfter_ {};
};

// Matching moves (category 0 in a type-0 contest) raise a judge by 10; the
// performance that brings it from 40 to 50 gets 50, or 80 at the head
// judge, rows 12 + category and 26, and the judge starts over at 0.
TEST_F(ActingJudgingTest, AJudgeFilledFrom40To50GivesTheFullBonusAndStartsOver)
{
    struct Case {
        u8 judge;
        s8 bonus;
    };
    for (const Case c : { Case { 0, 50 }, Case { 1, 80 } }) {
        SetUp();
        state().voltages[c.judge] = 40;
        Turn({ Move(0, 0), Move(0, 3), Move(0, 3), Move(0, 3) }, { c.judge, 2, 2, 2 });
        EXPECT_EQ(data_->payload.block.rows[0].fullVoltageBonus, c.bonus) << int(c.judge);
        EXPECT_EQ(reaction_[0].row, 12);
        EXPECT_EQ(reaction_[0].second, 26);
        EXPECT_EQ(voltagesAfter_[0][c.judge], 0) << "back to 0 before the next performance";
        EXPECT_EQ(state().finalBlock.rows[0].score, c.bonus + 30) << "appeal 0 + bonus + judge-choice 30";
    }
    // 30 → 40: no bonus, row 12 + category and 25. Category 3 misses by two: row 18 + 3.
    SetUp();
    state().voltages[0] = 30;
    state().voltages[2] = 20;
    Turn({ Move(0, 0), Move(0, 3), Move(0, 4), Move(0, 1) }, { 0, 2, 1, 1 });
    EXPECT_EQ(reaction_[0].row, 12);
    EXPECT_EQ(reaction_[0].second, 25);
    EXPECT_EQ(reaction_[1].row, 21) << "a -10 move lowers its judge";
    EXPECT_EQ(voltagesAfter_[1][2], 10);
    EXPECT_EQ(reaction_[2].row, 0) << "a neighbouring category changes nothing";
}

// Effect 13 marks this slot and the later performers: their matching
// moves raise no voltage and get no reaction message.
TEST_F(ActingJudgingTest, TheNoRaiseMarkKeepsAMatchingMoveFromRaisingItsJudge)
{
    Turn({ Move(13, 3), Move(0, 0), Move(0, 0), Move(0, 0) }, { 0, 1, 1, 2 });
    EXPECT_EQ(reaction_[1].row, 0);
    EXPECT_EQ(voltagesAfter_[3][1], 0);
    EXPECT_NE(data_->payload.block.rows[1].marks & JUDGING_MARK_NO_RAISE, 0);
    EXPECT_EQ(state().finalBlock.rows[0].messageEffect, 0) << "messages live one step";
}

// Effect 11 gives nothing in its turn; next turn the score so far (base
// appeal + own effect) counts twice before the judge reacts.
TEST_F(ActingJudgingTest, EffectElevenDoublesTheNextTurnsScoreBeforeTheReaction)
{
    Turn({ Move(11, 2), Move(0, 2), Move(0, 2), Move(0, 2) }, { 0, 1, 2, 2 });
    EXPECT_EQ(state().lastScores[0], 30) << "appeal 0 and the sole judge's 30";
    Turn({ Move(5, 2), Move(0, 2), Move(0, 2), Move(0, 2) }, { 0, 1, 2, 2 });
    EXPECT_EQ(beforeReaction_[0], 60) << "appeal 30 counted twice";
    EXPECT_EQ(state().lastScores[0], 90);
    Turn({ Move(5, 2), Move(0, 2), Move(0, 2), Move(0, 2) }, { 0, 1, 2, 2 });
    EXPECT_EQ(beforeReaction_[0], 30) << "it reaches one turn only";
}

// All four on one judge: no judge-choice bonus, effect 9 gives 150, the
// summary shows one judge with row 9.
TEST_F(ActingJudgingTest, FourOnOneJudgeGiveNoChoiceBonusAndEffectNineIts150)
{
    Turn({ Move(9, 2), Move(0, 2), Move(0, 2), Move(0, 2) }, { 1, 1, 1, 1 });
    EXPECT_EQ(announced_[0], 9) << "announced before it performs";
    EXPECT_EQ(state().lastScores[0], 150);
    EXPECT_EQ(endMessage_[0], 0);
    for (u32 s = 1; s < 4; ++s) {
        EXPECT_EQ(state().lastScores[s], 0) << s;
        EXPECT_EQ(ContestActingRound_CountSameJudge(&state(), s), 3u);
    }
    EXPECT_EQ(ContestActingRound_GetJudgeChoiceBonus(3), 0);
    u8 judges[3];
    u8 counts[3];
    ContestJudging_SortJudges(&state(), judges, counts);
    EXPECT_EQ(judges[0], 1);
    EXPECT_EQ(counts[0], 4);
    EXPECT_EQ(counts[1], 0);
    // Alone on a judge effect 9 says message 1 and gets nothing; effect 6 gets its 30.
    SetUp();
    Turn({ Move(9, 2), Move(6, 2), Move(0, 2), Move(0, 2) }, { 1, 0, 2, 2 });
    EXPECT_EQ(endMessage_[0], 1);
    EXPECT_EQ(endMessage_[1], 0);
    EXPECT_EQ(state().lastScores[0], 30);
    EXPECT_EQ(state().lastScores[1], 10 + 30 + 30);
}

// Effect 1 twice: the later user takes place 0 and the earlier moves to
// place 1, so both go first next turn, the later one first.
TEST_F(ActingJudgingTest, EffectOneTwicePutsTheLaterUserFirstAndTheEarlierSecond)
{
    state().order[0] = 2;
    state().order[1] = 0;
    state().order[2] = 3;
    state().order[3] = 1;
    Turn({ Move(1, 2), Move(0, 2), Move(1, 2), Move(5, 2) }, { 0, 1, 2, 0 });
    EXPECT_EQ(Order(), (std::array<u8, 4> { 0, 2, 1, 3 })) << "slot 0 used it after slot 2";
    EXPECT_EQ(state().finalBlock.rows[0].messageEffect, 0);
}

// Effect 2 mirrors it: the later user ends the next turn.
TEST_F(ActingJudgingTest, EffectTwoTwicePutsTheLaterUserLast)
{
    Turn({ Move(2, 2), Move(2, 2), Move(0, 2), Move(0, 2) }, { 0, 1, 2, 2 });
    EXPECT_EQ(Order()[3], 1);
    EXPECT_EQ(Order()[2], 0);
}

// Equal scores and no marks: the later performer goes first next turn;
// otherwise the lowest score first.
TEST_F(ActingJudgingTest, TiesPutTheLaterPerformerFirstAndOtherwiseTheLowestScore)
{
    Turn({ Move(0, 2), Move(0, 2), Move(0, 2), Move(0, 2) }, { 0, 1, 2, 2 });
    EXPECT_EQ(Order(), (std::array<u8, 4> { 3, 2, 1, 0 })) << "scores 30, 30, 20, 20";
    state().order[0] = 0;
    state().order[1] = 1;
    state().order[2] = 2;
    state().order[3] = 3;
    std::memset(&state().finalBlock, 0, sizeof state().finalBlock);
    state().lastScores[0] = 50;
    state().lastScores[1] = 20;
    state().lastScores[2] = 20;
    state().lastScores[3] = 10;
    ContestActingRound_SortNextOrder(&state());
    EXPECT_EQ(Order(), (std::array<u8, 4> { 3, 2, 1, 0 }));
    // Kind 1 at places 0 and 2 lead in that order; kind 2 ends.
    state().finalBlock.rows[1].marks = 1 << 4 | 2 << 6;
    state().finalBlock.rows[2].marks = 1 << 4 | 0 << 6;
    state().finalBlock.rows[3].marks = 2 << 4 | 3 << 6;
    ContestActingRound_SortNextOrder(&state());
    EXPECT_EQ(Order(), (std::array<u8, 4> { 2, 1, 0, 3 }));
}

// A move of the last turn comes back only when effect 7 of that move took
// effect; effect 7 repeating the last move does nothing; move 0 never.
TEST_F(ActingJudgingTest, ALastTurnsMoveIsBlockedUnlessEffectSevenAllowedIt)
{
    Turn({ Move(7, 2), Move(5, 2), Move(0, 2), Move(0, 2) }, { 0, 1, 2, 2 });
    EXPECT_TRUE(ContestActingRound_IsMoveSelectable(&state(), 0, Move(7, 2)));
    EXPECT_FALSE(ContestActingRound_IsMoveSelectable(&state(), 1, Move(5, 2)));
    EXPECT_TRUE(ContestActingRound_IsMoveSelectable(&state(), 1, Move(5, 3)));
    EXPECT_FALSE(ContestActingRound_IsMoveSelectable(&state(), 2, 0));
    Turn({ Move(7, 2), Move(5, 3), Move(0, 1), Move(0, 1) }, { 0, 1, 2, 2 });
    EXPECT_FALSE(ContestActingRound_IsMoveSelectable(&state(), 0, Move(7, 2))) << "the repeat gave no new allowance";
}

// Effects' own rules by position, voltage and score.
TEST_F(ActingJudgingTest, EffectsGiveTheirBonusesByPositionVoltageAndScore)
{
    struct Case {
        u8 effect;
        u8 position; // where slot 0 performs
        u8 voltage;  // of judge 0 before
        s16 score;   // slot 0's, judge-choice bonus (30) included
    };
    const Case cases[] = {
        { 17, 0, 0, 20 + 20 + 30 },
        { 17, 1, 0, 20 + 30 },
        { 18, 3, 0, 20 + 20 + 30 },
        { 15, 3, 0, 40 + 30 },
        { 15, 2, 0, 20 + 30 },
        { 21, 2, 0, 30 + 30 },
        { 8, 0, 30, 30 + 30 },
        { 16, 0, 10, 30 + 30 },
        { 16, 0, 40, 30 },
        { 3, 0, 0, 30 },
        { 23, 0, 0, 10 + 30 + 30 },
    };
    for (const Case &c : cases) {
        SetUp();
        for (u32 p = 0, other = 1; p < 4; ++p) {
            state().order[p] = static_cast<u8>(p == c.position ? 0 : other++);
        }
        state().voltages[0] = c.voltage;
        Turn({ Move(c.effect, 2), Move(5, 2), Move(5, 2), Move(5, 2) }, { 0, 1, 2, 2 });
        EXPECT_EQ(state().lastScores[0], c.score) << int(c.effect) << " at " << int(c.position);
    }
}

// Effect 10 lowers every voltage above 0; effect 19's mark stops it.
TEST_F(ActingJudgingTest, LoweringAllVoltagesAndItsBlock)
{
    state().voltages[0] = 30;
    state().voltages[2] = 10;
    Turn({ Move(10, 2), Move(0, 2), Move(0, 2), Move(0, 2) }, { 1, 1, 1, 1 });
    EXPECT_EQ(voltagesAfter_[0], (std::array<u8, 3> { 20, 0, 0 }));
    EXPECT_NE(state().finalBlock.rows[0].marks & JUDGING_MARK_LOWERED, 0);
    SetUp();
    state().voltages[0] = 30;
    Turn({ Move(19, 2), Move(10, 2), Move(0, 2), Move(0, 2) }, { 1, 1, 1, 1 });
    EXPECT_EQ(voltagesAfter_[1][0], 30);
}

// Effects above 23 count as effect 0 and categories above 4 match
// nothing: no table is read past its end (ASan) and the move scores 0.
TEST_F(ActingJudgingTest, EffectsAndCategoriesPastTheTablesCountAsNothing)
{
    EXPECT_EQ(ContestActing_GetMoveEffect(Move(24, 1)), 0u);
    EXPECT_EQ(ContestActingRound_GetCategoryMatch(0, Move(5, 7)), 0);
    EXPECT_EQ(ContestActingRound_GetCategoryMatch(9, Move(5, 0)), 0);
    EXPECT_EQ(ContestActingRound_GetOpeningMessageRow(5), 0u);
    EXPECT_EQ(ContestActingRound_GetVoltageUpMessageRow(5), 0u);
    EXPECT_EQ(ContestActingRound_GetJudgeChoiceBonus(4), 0);
    Turn({ Move(24, 0), Move(5, 9), Move(0, 2), Move(0, 2) }, { 0, 1, 2, 2 });
    EXPECT_EQ(state().finalBlock.rows[0].effect, 0);
    EXPECT_EQ(state().lastScores[0], 30) << "effect 0: only the judge-choice bonus";
    EXPECT_EQ(reaction_[0].row, 12) << "category 0 still matches";
    EXPECT_EQ(state().lastScores[1], 30 + 30);
    EXPECT_EQ(reaction_[1].row, 0) << "no voltage change for an unknown category";
}

TEST(ContestEffectTest, AppealsMessagesAndAnnouncements)
{
    EXPECT_EQ(ContestEffect_GetAppeal(5), 30u);
    for (u32 e = 0; e < CONTEST_EFFECT_COUNT; ++e) {
        EXPECT_LE(ContestEffect_GetAppeal(e), 30u);
        const bool zero = e == 0 || e == 3 || e == 8 || e == 9 || e == 11 || e == 12 || e == 16 || e == 21;
        EXPECT_EQ(ContestEffect_GetAppeal(e) == 0, zero) << e;
        EXPECT_EQ(ContestEffect_IsAnnounced(e), e == 6 || e == 9) << e;
    }
    u16 entry = 0;
    u16 kind = 0;
    ContestEffect_GetResultMessage(6, 4, &entry, &kind);
    EXPECT_EQ(entry, 11);
    EXPECT_EQ(kind, 2);
    ContestEffect_GetResultMessage(1, 1, &entry, &kind);
    EXPECT_EQ(entry, 1);
    EXPECT_EQ(kind, 7);
    ContestEffect_GetResultMessage(1, 7, &entry, &kind);
    EXPECT_EQ(entry, 0) << "any other k is message 0";
    ContestEffect_GetResultMessage(4, 3, &entry, &kind);
    EXPECT_EQ(entry, CONTEST_EFFECT_NO_MESSAGE);
    ContestEffect_GetResultMessage(24, 0, &entry, &kind);
    EXPECT_EQ(entry, 0) << "past the table: effect 0";
    EXPECT_EQ(ContestEffect_GetTiming(23), 6u);
    EXPECT_EQ(ContestEffect_GetTiming(3), 5u);
    EXPECT_EQ(ContestEffect_GetTiming(40), 3u);
}

// --- computer contestants ---

class ActingAiTest : public ActingJudgingTest {
protected:
    void SetUp() override
    {
        ActingJudgingTest::SetUp();
        creature_ = test::MakeCreature({ .species = 1 });
        manager_.creatures[1] = &creature_;
    }
    void Moves(std::array<u16, 4> moves)
    {
        for (u32 m = 0; m < 4; ++m) {
            u32 v = moves[m];
            Creature_SetValue(&creature_, CREATURE_VALUE_MOVE_1 + m, &v);
        }
    }
    CreatureRecord creature_ {};
};

TEST_F(ActingAiTest, ALevelAddsItsColumnToTheFirstAndJudgeModesTwoAndThreeMarkAllWhenNoneIsMarked)
{
    // Slot 1 performs first; condition 3 (a candidate of effect 5) holds:
    // rule 1 e5 0 30/0/20/-20 and the rule of effect 11 miss effect 5's move.
    Moves({ Move(5, 2), Move(0, 2), 0, 0 });
    state().order[0] = 1;
    state().order[1] = 0;
    for (const auto &[level, score] : { std::pair { 0, 30 }, std::pair { 2, 50 }, std::pair { 3, 10 } }) {
        manager_.aiLevel[1] = static_cast<u8>(level);
        ContestAiCandidate c[4];
        ContestAi_BuildCandidates(data_.get(), c, 1);
        u16 move = 0;
        u8 judge = 0;
        ContestAi_ChooseMove(data_.get(), c, 1, &move, &judge);
        EXPECT_EQ(c[0].score, score) << "level " << level;
        EXPECT_EQ(move, Move(5, 2));
    }
    // Condition 26 (exactly two judges at 40) marks none here; mode 3 then
    // marks all three: rule 2 e6 3 30/20/-20/-20 at level 0.
    u8 marks[3] {};
    ContestAiCandidate c[4] {};
    EXPECT_FALSE(ContestAi_Condition(&state(), 1, c, marks, 0, 26));
    state().voltages[0] = 40;
    state().voltages[2] = 40;
    state().order[0] = 0;
    state().order[1] = 1;
    Moves({ Move(6, 2), 0, 0, 0 });
    manager_.aiLevel[1] = 0;
    ContestAi_BuildCandidates(data_.get(), c, 1);
    EXPECT_TRUE(ContestAi_Condition(&state(), 1, c, marks, 0, 26));
    EXPECT_EQ(marks[1], 0);
    u16 move = 0;
    u8 judge = 0;
    ContestAi_ChooseMove(data_.get(), c, 1, &move, &judge);
    // Mode 3 inverts to judge 1 alone (30); condition 27 (judge 1 alone at
    // 0) marks it too with 2 e6 1 10/0/0/-20.
    EXPECT_EQ(c[0].judgeScores[1], 40);
    EXPECT_EQ(c[0].judgeScores[0], 0);
    EXPECT_EQ(judge, 1);
    // Condition 25 (exactly one judge at 20 or less) marks judge 1; mode 2
    // rule of effect 23 at position 1 (1 e23 2 10/20/0/0) marks 0 and 2.
    state().voltages[0] = 40;
    state().voltages[1] = 20;
    state().voltages[2] = 40;
    EXPECT_TRUE(ContestAi_Condition(&state(), 1, c, marks, 0, 25));
}

// Judge modes on the condition's marks; a target of 240, 241 or an effect.
TEST(ActingAiRuleTest, JudgeModesAndTargets)
{
    struct Case {
        ContestAiRule rule;
        u8 marks[3];
        u32 level;
        s16 move[4];
        s16 judges[3]; // of candidate 0
    };
    // Candidates: effect 5 (appeal 30) category 1; effect 9 (appeal 0)
    // category 0; effect 5 category 3; empty.
    const Case cases[] = {
        { { 1, 12, 5, 2, { 10, 0, 0, 0 } }, { 0, 0, 0 }, 0, { 10, 0, 10, 0 }, { 10, 10, 10 } },
        { { 1, 12, 5, 3, { 10, 0, 0, 0 } }, { 0, 1, 0 }, 0, { 10, 0, 10, 0 }, { 10, 0, 10 } },
        { { 1, 12, 5, 1, { 10, 0, 0, 0 } }, { 0, 1, 0 }, 0, { 10, 0, 10, 0 }, { 0, 10, 0 } },
        { { 1, 12, 5, 0, { 10, 5, 7, 9 } }, { 1, 1, 1 }, 2, { 17, 0, 17, 0 }, { 0, 0, 0 } },
        { { 1, 12, 240, 0, { -20, 0, 0, 0 } }, { 0, 0, 0 }, 3, { 0, -20, 0, -20 }, { 0, 0, 0 } },
        { { 1, 12, 241, 0, { 30, 0, 0, 0 } }, { 0, 0, 0 }, 1, { 30, 0, 30, 0 }, { 0, 0, 0 } },
    };
    for (const Case &c : cases) {
        ContestAiCandidate candidates[4] = { { 51, 0, {}, 5, 1 }, { 90, 0, {}, 9, 0 }, { 53, 0, {}, 5, 3 }, {} };
        u8 marks[3] = { c.marks[0], c.marks[1], c.marks[2] };
        ContestAi_ApplyRule(&c.rule, marks, candidates, c.level, 0);
        for (u32 m = 0; m < 4; ++m) {
            EXPECT_EQ(candidates[m].score, c.move[m]) << int(c.rule.target) << " mode " << int(c.rule.judgeMode) << " " << m;
        }
        for (u32 j = 0; j < 3; ++j) {
            EXPECT_EQ(candidates[0].judgeScores[j], c.judges[j]) << "mode " << int(c.rule.judgeMode) << " judge " << j;
        }
    }
}

TEST_F(ActingAiTest, SteeringByRankAndNeverWhenLinked)
{
    const u32 expected[4] = { 230, 128, 51, 0 };
    for (u32 rank = 0; rank < 4; ++rank) {
        u32 steered = 0;
        for (u32 r = 0; r < 256; ++r) {
            steered += ContestAi_SteersAway(rank, r) ? 1 : 0;
        }
        EXPECT_EQ(steered, expected[rank]) << rank;
    }
    EXPECT_FALSE(ContestAi_SteersAway(7, 0));
    // Linked, a choice that favours no judge keeps every judge at 0.
    Moves({ Move(0, 3), 0, 0, 0 });
    manager_.linked = 1;
    state().turn = 1;
    for (u32 seed = 0; seed < 20; ++seed) {
        Random_SetSeed(seed);
        ContestAiCandidate c[4];
        ContestAi_BuildCandidates(data_.get(), c, 1);
        u16 move = 0;
        u8 judge = 0;
        ContestAi_ChooseMove(data_.get(), c, 1, &move, &judge);
        EXPECT_EQ(c[0].judgeScores[state().judges[0]], 0) << seed;
    }
}

// A blocked move never comes; with nothing else selectable the last move
// repeats; with no move at all move 0.
TEST_F(ActingAiTest, ABlockedMoveIsNeverChosenAndAContestantWithoutChoiceRepeats)
{
    Moves({ Move(5, 0), Move(1, 3), 0, 0 });
    state().previousMoves[1] = Move(5, 0);
    for (u32 seed = 0; seed < 20; ++seed) {
        Random_SetSeed(seed);
        ContestAiCandidate c[4];
        ContestAi_BuildCandidates(data_.get(), c, 1);
        EXPECT_EQ(c[0].move, 0);
        u16 move = 0;
        u8 judge = 0;
        ContestAi_ChooseMove(data_.get(), c, 1, &move, &judge);
        EXPECT_EQ(move, Move(1, 3));
        EXPECT_LE(judge, 2);
    }
    Moves({ Move(5, 0), 0, 0, 0 });
    ContestAiCandidate c[4];
    ContestAi_BuildCandidates(data_.get(), c, 1);
    u16 move = 0;
    u8 judge = 9;
    ContestAi_ChooseMove(data_.get(), c, 1, &move, &judge);
    EXPECT_EQ(move, Move(5, 0)) << "its only move, used last turn";
    Moves({ 0, 0, 0, 0 });
    ContestAi_BuildCandidates(data_.get(), c, 1);
    ContestAi_ChooseMove(data_.get(), c, 1, &move, &judge);
    EXPECT_EQ(move, 0);
    EXPECT_EQ(judge, 0);
    EXPECT_EQ(ContestActingRound_GetFirstSelectableMove(&state(), 1, nullptr), 0u);
}

// A linked player's choice arrives as command 8's reply: a move its
// creature does not know or may not use, a judge past 2 or a short reply
// answer as its first selectable move and judge 0 (the judge too, so no
// half of a bad choice is kept); a turn state of the
// wrong size is kept out.
TEST_F(ActingAiTest, AHostileChoiceFromAPeerIsAnsweredAsItsFirstSelectableMove)
{
    Moves({ Move(5, 0), Move(1, 3), 0, 0 });
    state().previousMoves[1] = Move(5, 0);
    manager_.linked = 1;
    manager_.playerCount = 2;
    const ContestChannelInit init { ContestActingRound_GetCommands(), CONTEST_ACTING_COMMANDS, 0, 1, 0 };
    ContestChannel_Init(&data_->channel, &init);
    struct Case {
        std::vector<u8> reply;
        u16 move;
        u8 judge;
    };
    const Case cases[] = {
        { { Move(1, 3), 0, 2, 0 }, Move(1, 3), 2 },
        { { 0xE7, 0x03, 7, 0 }, Move(1, 3), 0 },
        { { Move(5, 0), 0, 1, 0 }, Move(1, 3), 0 },
        { { 0, 0, 0, 0 }, Move(1, 3), 0 },
        { {}, Move(1, 3), 0 },
    };
    for (const Case &c : cases) {
        state().moves[1] = 0xAAAA;
        state().judges[1] = 0xAA;
        std::vector<u8> message { static_cast<u8>(8 + c.reply.size()), 0, ACTING_CMD_CHOOSE, 0, CONTEST_TARGET_HOST, 0,
            1, 0 };
        message.insert(message.end(), c.reply.begin(), c.reply.end());
        ASSERT_TRUE(ContestChannel_Deliver(&data_->channel, 1, message.data(), static_cast<u32>(message.size())));
        ContestChannel_Receive(&data_->channel, data_.get());
        EXPECT_EQ(state().moves[1], c.move) << c.reply.size();
        EXPECT_EQ(state().judges[1], c.judge) << c.reply.size();
    }
    // A turn state one byte short changes nothing.
    std::vector<u8> turn(8 + sizeof(ContestActingTurnState) - 1, 0x55);
    turn[0] = static_cast<u8>(turn.size());
    turn[1] = static_cast<u8>(turn.size() >> 8);
    turn[2] = ACTING_CMD_TURN_STATE;
    turn[3] = 0;
    turn[4] = CONTEST_TARGET_ALL;
    turn[5] = 1;
    turn[6] = 0;
    turn[7] = 0;
    state().turn = 2;
    ASSERT_TRUE(ContestChannel_Deliver(&data_->channel, 0, turn.data(), static_cast<u32>(turn.size())));
    ContestChannel_Receive(&data_->channel, data_.get());
    EXPECT_EQ(state().turn, 2);
}

TEST(ActingMessageRowsTest, RowsRunsAndAtOnceFlags)
{
    struct Case {
        u32 row;
        u16 entry;
        u8 kind;
        u8 atOnce;
    };
    const Case cases[] = { { 0, 0, 0, 0 }, { 1, 0, 5, 1 }, { 3, 2, 5, 1 }, { 4, 3, 27, 0 }, { 10, 9, 28, 0 },
        { 22, 21, 6, 0 }, { 26, 25, 5, 0 }, { 35, 34, 2, 0 }, { 41, 40, 0, 0 }, { 42, 68, 0, 0 }, { 46, 72, 0, 1 },
        { 47, 0, 0, 0 } };
    for (const Case &c : cases) {
        u16 entry = 99;
        u8 kind = 99;
        u8 atOnce = 99;
        ContestActingRound_GetMessageRow(c.row, &entry, &kind, &atOnce);
        EXPECT_EQ(entry, c.entry) << c.row;
        EXPECT_EQ(kind, c.kind) << c.row;
        EXPECT_EQ(atOnce, c.atOnce) << c.row;
    }
}

} // namespace
