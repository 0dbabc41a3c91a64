// The acting round's computer contestants: each scores its selectable
// moves and the three judges by the 165-row rule table for its position in
// the turn and its skill level, random values break ties, and unlinked it
// may steer away from the player's judge.
#include "game/contests/acting_round.h"

#include "game/contests/contest_effect.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"

#include <cstring>

namespace {

// Two reserved values for a rule's target field. A row holding one of them is not compared with a
// move's effect number, so these two numbers can't be used to target an effect.
constexpr u8 kTargetCategory = 240;
constexpr u8 kTargetAppeal = 241;
// Inclusive lower bound: a move whose effect has an appeal of exactly 20 already counts for rows
// with target 241.
constexpr u32 kAppealTarget = 20;
constexpr u32 kMoveSlots = 4;
// Indexed by contest rank and compared with a number from 0 to 255. At rank 0 the numbers 0 to 229
// steer, 230 of 256 or about 90 percent; rank 1 gives half, rank 2 about 20 percent, and at rank 3
// the 0 lets no number pass.
constexpr u32 kSteerThreshold[CONTEST_RANK_COUNT] = { 230, 128, 51, 0 };
constexpr s16 kSteerPenalty = 100;

// Each row reads: position in the turn (1 to 4), condition number, target, judge mode, then four
// score changes. The first change applies at every level; the other three are added to it at
// levels 1, 2 and 3. Rows that hold add up, so their order does not affect the totals. Should the
// array size exceed the rows written, the remainder is zero-filled and matches nobody, since
// positions start at 1.
constexpr ContestAiRule kRules[CONTEST_ACTING_AI_RULES] = {
    { 1, 1, 11, 0, { -1000, 0, 0, 0 } },
    { 1, 1, 1, 0, { -1000, 0, 0, 0 } },
    { 1, 1, 14, 0, { -1000, 0, -20, 0 } },
    { 1, 1, 2, 0, { -1000, 0, 0, 0 } },
    { 2, 1, 11, 0, { -1000, 0, 0, 0 } },
    { 2, 1, 1, 0, { -1000, 0, 0, 0 } },
    { 2, 1, 14, 0, { -1000, 0, -20, 20 } },
    { 2, 1, 2, 0, { -1000, 0, 0, 0 } },
    { 3, 1, 11, 0, { -1000, 0, 0, 0 } },
    { 3, 1, 1, 0, { -1000, 0, 0, 0 } },
    { 3, 1, 14, 0, { -1000, 0, 0, 20 } },
    { 3, 1, 2, 0, { -1000, 0, 0, 0 } },
    { 4, 1, 11, 0, { -1000, 0, 0, 0 } },
    { 4, 1, 1, 0, { -1000, 0, 0, 0 } },
    { 4, 1, 14, 0, { -1000, 0, -20, 20 } },
    { 4, 1, 2, 0, { -1000, 0, 0, 0 } },
    { 1, 2, 241, 0, { 20, 0, 20, 0 } },
    { 1, 2, 9, 0, { 10, 20, -20, 20 } },
    { 1, 2, 2, 0, { -1000, 0, 0, 0 } },
    { 1, 2, 1, 0, { -1000, 0, 0, 0 } },
    { 1, 2, 14, 0, { -1000, 0, -20, 0 } },
    { 1, 2, 11, 0, { -1000, 0, 0, 0 } },
    { 1, 2, 23, 0, { -1000, 0, 0, 0 } },
    { 2, 2, 241, 0, { 20, 0, 20, 20 } },
    { 2, 2, 23, 0, { -1000, 0, 0, 0 } },
    { 2, 2, 9, 0, { 10, 20, -20, 20 } },
    { 2, 2, 2, 0, { -1000, 0, 0, 0 } },
    { 2, 2, 1, 0, { -1000, 0, 0, 0 } },
    { 2, 2, 14, 0, { -1000, 0, -20, 20 } },
    { 2, 2, 11, 0, { -1000, 0, 0, 0 } },
    { 3, 2, 23, 0, { -1000, 0, 0, 0 } },
    { 3, 2, 9, 0, { 10, 20, -20, 20 } },
    { 3, 2, 2, 0, { -1000, 0, 0, 0 } },
    { 3, 2, 1, 0, { -1000, 0, 0, 0 } },
    { 3, 2, 14, 0, { -1000, 0, -20, 20 } },
    { 3, 2, 11, 0, { -1000, 0, 0, 0 } },
    { 3, 2, 241, 0, { 10, 0, 20, 0 } },
    { 4, 2, 23, 0, { -1000, 0, 0, 0 } },
    { 4, 2, 9, 0, { 10, 20, -20, 20 } },
    { 4, 2, 2, 0, { -1000, 0, 0, 0 } },
    { 4, 2, 1, 0, { -1000, 0, 0, 0 } },
    { 4, 2, 14, 0, { -1000, 0, -20, 20 } },
    { 4, 2, 11, 0, { -1000, 0, 0, 0 } },
    { 4, 2, 241, 0, { 10, 0, 20, 20 } },
    { 4, 2, 21, 0, { 80, 20, 0, 0 } },
    { 4, 2, 15, 0, { 80, 20, 0, 0 } },
    { 1, 3, 5, 0, { 30, 0, 20, -20 } },
    { 1, 3, 11, 0, { 25, 20, 20, -20 } },
    { 2, 3, 11, 0, { 30, 20, 20, -20 } },
    { 3, 3, 11, 0, { 30, 20, 0, -20 } },
    { 1, 4, 11, 0, { 10, 20, 20, -20 } },
    { 2, 4, 11, 0, { 10, 20, 20, -20 } },
    { 3, 4, 11, 0, { 10, 20, 0, -20 } },
    { 1, 5, 12, 0, { -1000, 20, 0, -20 } },
    { 1, 6, 2, 0, { 40, 20, 0, -20 } },
    { 1, 6, 11, 0, { 50, 20, 0, -20 } },
    { 2, 6, 11, 0, { 50, 20, 20, -20 } },
    { 2, 6, 2, 0, { 40, 20, 0, -20 } },
    { 2, 6, 14, 0, { 10, 20, -20, -20 } },
    { 3, 6, 2, 0, { 40, 0, 0, -20 } },
    { 3, 6, 14, 0, { 10, 20, 0, -20 } },
    { 3, 6, 11, 0, { 20, 20, 0, -20 } },
    { 4, 6, 11, 0, { 30, 20, 0, -20 } },
    { 4, 6, 15, 0, { 60, 20, 20, -20 } },
    { 1, 7, 17, 0, { 30, 0, 20, -20 } },
    { 2, 7, 17, 0, { -1000, 0, -20, -20 } },
    { 3, 7, 17, 0, { -1000, 0, -20, -20 } },
    { 4, 7, 17, 0, { -1000, 0, 0, -20 } },
    { 1, 8, 18, 0, { -1000, 0, 0, -20 } },
    { 2, 8, 18, 0, { -1000, 0, -20, -20 } },
    { 3, 8, 18, 0, { -1000, 0, -20, -20 } },
    { 4, 8, 18, 0, { 40, 20, 20, -20 } },
    { 1, 9, 19, 0, { -1000, 0, 0, -20 } },
    { 2, 9, 19, 0, { -1000, 0, 0, -20 } },
    { 3, 9, 19, 0, { -1000, 0, 0, -20 } },
    { 4, 9, 19, 0, { -1000, 0, 0, -20 } },
    { 1, 10, 20, 0, { -1000, 0, 0, -20 } },
    { 1, 11, 21, 0, { -1000, 0, 0, -20 } },
    { 1, 11, 11, 0, { 35, 20, -20, -20 } },
    { 1, 11, 2, 0, { 40, 20, -20, -20 } },
    { 2, 11, 2, 0, { 10, 0, 0, -20 } },
    { 2, 11, 21, 0, { -1000, 0, 0, -20 } },
    { 2, 11, 11, 0, { 40, 20, 0, -20 } },
    { 2, 11, 14, 0, { 10, 20, 0, -20 } },
    { 3, 11, 14, 0, { 10, 20, -20, -20 } },
    { 3, 11, 2, 0, { 20, 20, 0, -20 } },
    { 3, 11, 11, 0, { 20, 20, 0, -20 } },
    { 3, 11, 21, 0, { 30, 0, 0, -20 } },
    { 4, 11, 21, 0, { 60, 20, 20, -20 } },
    { 4, 11, 11, 0, { 10, 20, 0, -20 } },
    { 1, 12, 14, 0, { 20, 20, -20, 20 } },
    { 1, 12, 9, 0, { 20, 20, -20, 20 } },
    { 2, 12, 14, 0, { 20, 20, 0, 20 } },
    { 2, 12, 9, 0, { 20, 20, -20, 20 } },
    { 3, 12, 14, 0, { 20, 20, -20, 20 } },
    { 3, 12, 9, 0, { 20, 20, -20, 20 } },
    { 4, 12, 14, 0, { 20, 20, -20, 20 } },
    { 4, 12, 9, 0, { 20, 20, -20, 20 } },
    { 1, 13, 9, 0, { 60, 20, -20, 20 } },
    { 2, 13, 9, 0, { 60, 20, -20, 20 } },
    { 3, 13, 9, 0, { 60, 20, -20, 20 } },
    { 4, 13, 9, 0, { 60, 20, -20, 20 } },
    { 1, 14, 4, 0, { 10, 0, 20, 20 } },
    { 2, 14, 4, 0, { 20, 0, 20, 20 } },
    { 3, 14, 4, 0, { 20, 0, 20, 20 } },
    { 4, 14, 4, 0, { 20, 0, 20, 0 } },
    { 1, 15, 240, 0, { 15, 0, 20, 20 } },
    { 1, 15, 1, 0, { 10, 20, 20, 20 } },
    { 2, 15, 240, 0, { 15, 0, 20, 20 } },
    { 2, 15, 1, 0, { 10, 0, 20, 20 } },
    { 3, 15, 240, 0, { 15, 0, 20, 20 } },
    { 3, 15, 1, 0, { 10, 20, 20, 20 } },
    { 4, 15, 240, 0, { 15, 0, 20, 20 } },
    { 4, 15, 1, 0, { 10, 20, 20, 20 } },
    { 1, 16, 13, 1, { 15, 0, 0, 20 } },
    { 2, 16, 13, 1, { 15, 0, 0, 20 } },
    { 1, 17, 13, 1, { 10, 0, 0, 20 } },
    { 4, 18, 8, 0, { -1000, 0, 0, -20 } },
    { 4, 19, 13, 0, { -1000, 0, 0, -20 } },
    { 1, 20, 240, 1, { 70, 20, 20, -20 } },
    { 1, 20, 22, 1, { 100, 20, 20, -20 } },
    { 1, 20, 8, 1, { 40, 20, 20, -20 } },
    { 1, 20, 23, 2, { 10, 20, 0, 0 } },
    { 2, 20, 240, 1, { 50, 20, 20, -20 } },
    { 2, 20, 22, 1, { 80, 20, 20, -20 } },
    { 2, 20, 8, 1, { 40, 20, 20, -20 } },
    { 2, 20, 12, 1, { 50, 20, -20, -20 } },
    { 2, 20, 20, 1, { 40, 20, 0, -20 } },
    { 2, 20, 23, 2, { 20, 20, 0, -20 } },
    { 3, 20, 16, 1, { 40, 20, 0, -20 } },
    { 3, 20, 20, 1, { 40, 20, 0, -20 } },
    { 3, 20, 12, 1, { 40, 20, -20, -20 } },
    { 4, 20, 16, 1, { 40, 20, 20, -20 } },
    { 4, 20, 12, 1, { 40, 20, -20, -20 } },
    { 4, 20, 20, 1, { 20, 20, 0, -20 } },
    { 1, 21, 240, 2, { 0, 20, 0, 0 } },
    { 3, 21, 20, 1, { 40, 20, 0, -20 } },
    { 3, 21, 12, 1, { 30, 20, -20, -20 } },
    { 3, 21, 240, 1, { 30, 0, 20, -20 } },
    { 4, 21, 16, 1, { 30, 20, 0, -20 } },
    { 4, 21, 12, 1, { 30, 20, -20, -20 } },
    { 4, 21, 20, 1, { 40, 20, 0, -20 } },
    { 1, 22, 16, 1, { 40, 20, 20, -20 } },
    { 2, 22, 16, 1, { 30, 20, 0, -20 } },
    { 1, 23, 10, 0, { 20, 0, 0, 0 } },
    { 2, 23, 10, 0, { 20, 0, 0, -20 } },
    { 3, 23, 10, 0, { 10, 0, 0, -20 } },
    { 4, 23, 10, 0, { 10, 0, 0, -20 } },
    { 1, 24, 9, 0, { -1000, 20, -20, 0 } },
    { 2, 24, 9, 0, { -1000, 20, -20, -20 } },
    { 3, 24, 9, 0, { -1000, 20, -20, -20 } },
    { 4, 24, 9, 0, { -1000, 20, -20, -20 } },
    { 1, 25, 9, 1, { 20, 20, -20, 0 } },
    { 2, 25, 9, 1, { 20, 20, -20, -20 } },
    { 3, 25, 9, 1, { 20, 20, -20, -20 } },
    { 4, 25, 9, 1, { 20, 20, -20, -20 } },
    { 1, 26, 6, 3, { 10, 20, 0, 0 } },
    { 2, 26, 6, 3, { 30, 20, -20, -20 } },
    { 3, 26, 6, 3, { 30, 20, 0, -20 } },
    { 4, 26, 6, 3, { 30, 20, 0, -20 } },
    { 1, 27, 6, 1, { 10, 20, 0, 0 } },
    { 2, 27, 6, 1, { 10, 0, 0, -20 } },
    { 1, 28, 13, 1, { 30, 0, 0, -20 } },
    { 2, 28, 13, 1, { 30, 0, 0, -20 } },
    { 3, 28, 13, 1, { 10, 0, 0, -20 } },
};

// Looks at the contestant's whole set of candidates, so a rule can depend on one move and change
// the score of another. With effect 5 present, condition 3 holds and the first position's rows
// raise effect 5 by 30 and effect 11 by 25 before the level's addition.
bool HasEffect(const ContestAiCandidate c[kMoveSlots], u32 effect)
{
    for (u32 m = 0; m < kMoveSlots; m++) {
        if (c[m].effect == effect) {
            return true;
        }
    }
    return false;
}

bool HasCategory(const ContestAiCandidate c[kMoveSlots], u32 type)
{
    for (u32 m = 0; m < kMoveSlots; m++) {
        if (c[m].category == type) {
            return true;
        }
    }
    return false;
}

// Marks the judges whose voltage passes the test; true when any does.
template <typename Test>
u32 MarkJudges(const ContestActingTurnState *state, u8 marks[CONTEST_JUDGES], Test test)
{
    u32 count = 0;
    for (u32 j = 0; j < CONTEST_JUDGES; j++) {
        if (test(state->voltages[j])) {
            marks[j] = 1;
            count++;
        }
    }
    return count;
}

// True when no other contestant has a lower total. Ties pass: with totals 30, 30, 50 and 40, it
// holds for both slots 0 and 1.
bool NoneBelow(const ContestActingTurnState *state, u32 slot)
{
    for (u32 s = 0; s < CONTEST_SLOTS; s++) {
        if (s != slot && state->totals[s] < state->totals[slot]) {
            return false;
        }
    }
    return true;
}

// Only the judges that pass are marked, and only when exactly `count` do.
template <typename Test>
bool ExactlyJudges(const ContestActingTurnState *state, u8 marks[CONTEST_JUDGES], u32 count, Test test)
{
    // Marks are collected in a local array first, so a wrong count leaves the caller's marks as
    // they were. With voltages 40, 40 and 10, a test for 40 and a count of 2, the caller receives
    // 1, 1, 0; with three judges at 40 it receives nothing.
    u8 found[CONTEST_JUDGES] {};
    if (MarkJudges(state, found, test) != count) {
        return false;
    }
    std::memcpy(marks, found, CONTEST_JUDGES);
    return true;
}

// Decides which candidates a row changes, by contest type, by appeal or by exact effect number.
// Several moves can match the same row, and each then gets the full change.
bool Targets(const ContestAiRule &rule, const ContestAiCandidate &c, u32 type)
{
    if (rule.target == kTargetCategory) {
        return c.category == type;
    }
    if (rule.target == kTargetAppeal) {
        return ContestEffect_GetAppeal(c.effect) >= kAppealTarget;
    }
    return c.effect == rule.target;
}

// Inverts the turn order, which lists slots by place. With order 2, 0, 3, 1, slot 3 is at place 2,
// and ChooseMove turns that into position 3. A slot that is not listed counts as first.
u32 PlaceOf(const ContestActingTurnState *state, u32 slot)
{
    for (u32 p = 0; p < CONTEST_SLOTS; p++) {
        if (state->order[p] == slot) {
            return p;
        }
    }
    return 0;
}

void BuildCandidates(const ContestActingRoundData *data, ContestAiCandidate candidates[kMoveSlots], u32 slot,
    bool repeatAllowed)
{
    // Clears the scores as well as the moves. ApplyRule adds onto them, so they must start at
    // zero, and a slot skipped below keeps move 0, which marks it as empty for AnyMove and
    // ChooseMove.
    std::memset(candidates, 0, kMoveSlots * sizeof *candidates);
    const CreatureRecord *creature = data->manager->creatures[slot & 3];
    // A null creature skips the loop and leaves all the candidates empty. The move is read as
    // MOVE_1 plus m, which relies on the four move value ids being consecutive.
    for (u32 m = 0; m < kMoveSlots && creature != nullptr; m++) {
        const u32 move = Creature_GetValue(creature, CREATURE_VALUE_MOVE_1 + m, nullptr);
        // With repeatAllowed the selectable check is bypassed and any nonzero move is taken.
        const bool usable = repeatAllowed ? move != 0 : ContestActingRound_IsMoveSelectable(&data->turnState, slot, move);
        if (usable) {
            candidates[m].move = static_cast<u16>(move);
            candidates[m].effect = static_cast<u8>(ContestActing_GetMoveEffect(move));
            const u32 category = ContestActing_GetMoveCategory(move);
            // A category past 4 must match no type: kept as a value no type has.
            candidates[m].category = static_cast<u8>(category);
        }
    }
}

bool AnyMove(const ContestAiCandidate candidates[kMoveSlots])
{
    for (u32 m = 0; m < kMoveSlots; m++) {
        if (candidates[m].move != 0) {
            return true;
        }
    }
    return false;
}

} // namespace

// Adds one row's change to each matching move and, for the marked judges, to that move's judge
// scores. It expects marks as ContestAi_Condition left them and overwrites them, so they can't be
// reused for another row.
void ContestAi_ApplyRule(const ContestAiRule *rule, u8 marks[CONTEST_JUDGES], ContestAiCandidate c[kMoveSlots],
    u32 level, u32 type)
{
    for (u32 j = 0; j < CONTEST_JUDGES; j++) {
        u8 &mark = marks[j];
        // Mode 0 drops the marks, so the row changes the move score alone. Mode 1 keeps the judges
        // that passed, and any other mode swaps them for those that did not. For voltages 40, 40,
        // 10 under condition 26, mode 3 turns marks 1, 1, 0 into 0, 0, 1, favoring the third
        // judge.
        mark = rule->judgeMode == 0 ? 0 : rule->judgeMode == 1 ? mark : static_cast<u8>(mark == 0 ? 1 : 0);
    }
    level &= 3;
    // Level 0 uses the base change alone, because index 0 is the base itself and would otherwise
    // count twice. For changes -1000, 0, -20, 20 the result is -1000 at levels 0 and 1, -1020 at
    // level 2 and -980 at level 3.
    const s32 change = rule->changes[0] + (level == 0 ? 0 : rule->changes[level]);
    for (u32 m = 0; m < kMoveSlots; m++) {
        if (!Targets(*rule, c[m], type)) {
            continue;
        }
        c[m].score = static_cast<s16>(c[m].score + change);
        for (u32 j = 0; j < CONTEST_JUDGES; j++) {
            if (marks[j] != 0) {
                c[m].judgeScores[j] = static_cast<s16>(c[m].judgeScores[j] + change);
            }
        }
    }
}

// The comparison is strict, so a threshold of 0 never steers. The caller must reduce r to 0 to 255
// for the thresholds to work as shares of 256; a rank outside the table gives false.
bool ContestAi_SteersAway(u32 rank, u32 r)
{
    return rank < CONTEST_RANK_COUNT && r < kSteerThreshold[rank];
}

const ContestAiRule *ContestAi_GetRules()
{
    return kRules;
}

// The second pass runs only if the first found no move, and it rebuilds the array from zero. With
// a null creature both passes leave it empty, which ChooseMove handles.
void ContestAi_BuildCandidates(const ContestActingRoundData *data, ContestAiCandidate candidates[kMoveSlots], u32 slot)
{
    BuildCandidates(data, candidates, slot, false);
    if (!AnyMove(candidates)) {
        // Nothing selectable (one move, used last turn): the last move may repeat.
        BuildCandidates(data, candidates, slot, true);
    }
}

// Evaluates one numbered condition for a contestant. The voltage conditions also fill in marks,
// which the row's judge mode then interprets; the others leave them alone. It reads effects and
// categories but no scores, so a row applied earlier can't change whether a later one holds. An
// unknown number gives false.
bool ContestAi_Condition(const ContestActingTurnState *state, u32 slot, const ContestAiCandidate c[kMoveSlots],
    u8 marks[CONTEST_JUDGES], u32 type, u32 condition)
{
    slot &= 3;
    switch (condition) {
    case 1:
        return state->turn == 3;
    case 2:
        return state->finalBlock.slots[slot].carriedApplied != 0;
    case 3:
        return HasEffect(c, 5);
    case 4:
        return HasEffect(c, 9);
    case 5:
        return HasEffect(c, 12);
    case 6:
        return HasEffect(c, 15);
    case 7:
        return HasEffect(c, 17);
    case 8:
        return HasEffect(c, 18);
    case 9:
        return HasEffect(c, 19);
    case 10:
        return HasEffect(c, 20);
    case 11:
        return HasEffect(c, 21);
    case 12:
        return NoneBelow(state, slot);
    case 13:
        return state->turn == 3 && NoneBelow(state, slot);
    case 14:
        // A single move must have both the effect and the contest's category. Combining HasEffect
        // with HasCategory would also accept two different moves that each meet one half.
        for (u32 m = 0; m < kMoveSlots; m++) {
            if (c[m].effect == 4 && c[m].category == type) {
                return true;
            }
        }
        return false;
    case 15:
        return HasCategory(c, type);
    case 16:
    case 28:
        // The category is checked first, so without a matching move no judge is marked.
        return HasCategory(c, type) && MarkJudges(state, marks, [](u8 v) { return v == 40; }) != 0;
    case 17:
        return HasCategory(c, type) && MarkJudges(state, marks, [](u8 v) { return v == 30; }) != 0;
    case 18:
        return HasEffect(c, 8);
    case 19:
        return HasEffect(c, 13);
    case 20:
        return MarkJudges(state, marks, [](u8 v) { return v == 40; }) != 0;
    case 21:
        return MarkJudges(state, marks, [](u8 v) { return v == 30; }) != 0;
    case 22:
        return MarkJudges(state, marks, [](u8 v) { return v <= 10; }) != 0;
    case 23:
        // Conditions 23 and 24 both include 20, so three judges at exactly 20 satisfy both.
        return ExactlyJudges(state, marks, CONTEST_JUDGES, [](u8 v) { return v >= 20; });
    case 24:
        return ExactlyJudges(state, marks, CONTEST_JUDGES, [](u8 v) { return v <= 20; });
    case 25:
        // Holds for exactly one judge at 20 or less. Voltages 10, 30, 40 mark the first judge; 10,
        // 20, 40 mark none, because two pass.
        return ExactlyJudges(state, marks, 1, [](u8 v) { return v <= 20; });
    case 26:
        return ExactlyJudges(state, marks, 2, [](u8 v) { return v == 40; });
    case 27:
        return ExactlyJudges(state, marks, 1, [](u8 v) { return v == 0; });
    default:
        return false;
    }
}

// Scores the candidates with the matching rows, takes the best move, then the best judge for that
// move. The array must come freshly built from ContestAi_BuildCandidates, as the scores are added
// in place.
void ContestAi_ChooseMove(const ContestActingRoundData *data, ContestAiCandidate c[kMoveSlots], u32 slot, u16 *move,
    u8 *judge)
{
    const ContestManager *manager = data->manager;
    const ContestActingTurnState *state = &data->turnState;
    slot &= 3;
    const u32 position = 1 + PlaceOf(state, slot);
    const u32 level = manager->aiLevel[slot] & 3;
    for (const ContestAiRule &rule : kRules) {
        if (rule.position != position) {
            continue;
        }
        // Fresh marks for each row: conditions only set them and ApplyRule rewrites them, so marks
        // kept from one row would favor the wrong judges in the next.
        u8 marks[CONTEST_JUDGES] {};
        if (!ContestAi_Condition(state, slot, c, marks, manager->type, rule.condition)) {
            continue;
        }
        ContestAi_ApplyRule(&rule, marks, c, level, manager->type);
    }
    // Seven numbers are drawn before any choice, whatever the candidates hold. Drawing them only
    // on a tie would make the number of calls depend on the scores and shift the values later
    // callers get.
    u32 moveRandom[kMoveSlots];
    u32 judgeRandom[CONTEST_JUDGES];
    for (u32 &r : moveRandom) {
        r = Contest_Random();
    }
    for (u32 &r : judgeRandom) {
        r = Contest_Random();
    }
    // An index of -1 means no move yet, so the first real move is accepted at any score. A
    // contestant whose moves all stand at -1000 therefore still performs one.
    s32 best = -1;
    for (u32 m = 0; m < kMoveSlots; m++) {
        if (c[m].move == 0) {
            continue;
        }
        // The test for best below 0 must come first, as it keeps c[best] from being read with
        // index -1. On equal scores the larger random number wins, and if those are equal too, the
        // earlier move stays.
        if (best < 0 || c[m].score > c[best].score
            || (c[m].score == c[best].score && moveRandom[m] > moveRandom[best])) {
            best = static_cast<s32>(m);
        }
    }
    if (best < 0) {
        // No move at all: it performs move 0 before the judge the rules like best (none: 0).
        *move = 0;
        *judge = 0;
        return;
    }
    ContestAiCandidate &chosen = c[best];
    // Steering applies only when the chosen move's three judge scores are all zero, so a
    // preference left by the rules is not overridden. This is also the only place where an extra
    // random number is drawn.
    if (manager->linked == 0 && chosen.judgeScores[0] == 0 && chosen.judgeScores[1] == 0
        && chosen.judgeScores[2] == 0) {
        if (ContestAi_SteersAway(manager->rank, Contest_Random() % 256)) {
            // Reads the judge stored for the player's slot, so that choice must already be in the
            // turn state. The remainder keeps the index inside judgeScores.
            const u32 own = state->judges[manager->ownId & 3] % CONTEST_JUDGES;
            // With the other two at 0, -100 puts the player's judge last, and the random numbers
            // decide between the remaining two.
            chosen.judgeScores[own] = static_cast<s16>(chosen.judgeScores[own] - kSteerPenalty);
        }
    }
    u32 bestJudge = 0;
    for (u32 j = 1; j < CONTEST_JUDGES; j++) {
        // Same tie rule as for moves. With scores 0, 0, -100 and random numbers 7, 9, 50, the
        // second judge wins; the 50 does not help the third, because its score is lower.
        if (chosen.judgeScores[j] > chosen.judgeScores[bestJudge]
            || (chosen.judgeScores[j] == chosen.judgeScores[bestJudge] && judgeRandom[j] > judgeRandom[bestJudge])) {
            bestJudge = j;
        }
    }
    *move = chosen.move;
    *judge = static_cast<u8>(bestJudge);
}

// Fills in moves and judges for the slots after the players. Run it once the turn order and the
// player's judge are set, since the scoring reads the first and steering the second.
void ContestActingRound_ChooseComputerMoves(ContestActingRoundData *data)
{
    const ContestManager *manager = data->manager;
    // Slot 0 is left alone even when playerCount is 0, so counts 0 and 1 both start at slot 1.
    // With a count of 2, slots 0 and 1 keep their entries.
    const u32 first = manager->playerCount != 0 ? manager->playerCount : 1;
    for (u32 slot = first; slot < CONTEST_SLOTS; slot++) {
        ContestAiCandidate candidates[kMoveSlots];
        ContestAi_BuildCandidates(data, candidates, slot);
        u16 move = 0;
        u8 judge = 0;
        ContestAi_ChooseMove(data, candidates, slot, &move, &judge);
        data->turnState.moves[slot] = move;
        data->turnState.judges[slot] = judge;
    }
}
