// The acting round's scoring: the turn's judging block, the steps of one
// performance, the 24 effect handlers, the end of the turn, the totals and
// the next order, with the small rule helpers they share.
#include "game/contests/acting_round.h"

#include "game/contests/contest_effect.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/kinds/move_data.h"

#include <cstring>
#include <utility>

namespace {

constexpr u32 kCategoryCount = 5;
constexpr u32 kNoCategory = kCategoryCount;

// One message row per contest type. The getters below bounds-check before they read this table and
// the two voltage tables, and answer 0 for an index out of range.
constexpr u8 kOpeningRows[CONTEST_TYPE_COUNT] = { 41, 40, 36, 38, 39 };
constexpr u8 kVoltageUpRows[kCategoryCount] = { 12, 13, 14, 15, 16 };
constexpr u8 kVoltageDownRows[kCategoryCount] = { 18, 19, 20, 21, 22 };
// Indexed by how many other contestants chose the same judge: alone earns 30, one other 20, two
// others 10, and all four on one judge 0.
constexpr s16 kJudgeChoiceBonus[CONTEST_SLOTS] = { 30, 20, 10, 0 };
// Rows are contest types, columns move categories. The code tests for exactly 10 (voltage may
// rise, category bonuses apply) and exactly -10 (voltage may fall), so these entries work as signs
// and their size is not added to a score or a voltage.
constexpr s8 kCategoryMatch[CONTEST_TYPE_COUNT][kCategoryCount] = {
    { 10, 0, -10, -10, 0 },
    { 0, 10, 0, -10, -10 },
    { -10, 0, 10, 0, -10 },
    { -10, -10, 0, 10, 0 },
    { 0, -10, -10, 0, 10 },
};
// Sort keys that replace the score of a contestant whose order is marked; the row is the order
// kind less one, the column the place. SortNextOrder sorts ascending, so kind 1 at place 1 gives
// -29990, just behind place 0 at -30000.
constexpr s16 kOrderKeys[3][CONTEST_SLOTS] = {
    { -30000, -29990, -29980, -29970 },
    { 29970, 29980, 29990, 30000 },
    { -10000, -500, 500, 10000 },
};
// Indexed by voltage / 10, so an empty judge is worth 40 and one at 30 is worth 10.
constexpr s16 kLowVoltageBonus[5] = { 40, 30, 20, 10, 0 };
constexpr s16 kFullBonus = 50;
constexpr s16 kHeadJudgeFullBonus = 80;
constexpr u32 kVoltageStep = 10;
constexpr u8 kSecondRowNearlyFull = 25;
constexpr u8 kSecondRowFull = 26;

// What one effect handler works on: a contestant's slot, that contestant's position in this turn's
// running order, and pointers into the round's data. Slot and position are different numbers; the
// row is found by slot, the neighbours by position through state->order.
struct Context {
    ContestActingRoundData *data;
    ContestJudgingBlock *block;
    ContestActingTurnState *state;
    u32 slot;
    u32 position;
};

using Handler = void (*)(const Context &c);

ContestJudgingRow &Row(const Context &c)
{
    return c.block->rows[c.slot];
}

// The marks byte holds three things: flags in the low four bits, the order kind in bits 4-5 and
// the place in bits 6-7. Kind 1 at place 2 is 0x90 with no flags set.
u32 Kind(u8 marks)
{
    return marks >> 4 & 3;
}

u32 Place(u8 marks)
{
    return marks >> 6 & 3;
}

// Replaces kind and place but keeps the low four bits, so a new order does not wipe flags set
// earlier in the turn.
void SetOrder(ContestJudgingRow &row, u32 kind, u32 place)
{
    row.marks = static_cast<u8>((row.marks & 0x0F) | (kind & 3) << 4 | (place & 3) << 6);
}

// Files a message under the performer's own effect; the number picks which of that effect's
// messages is meant. Parameters left at CONTEST_MESSAGE_KEEP hold on to what the row already has.
void Message(const Context &c, u32 number, u32 b = CONTEST_MESSAGE_KEEP, u32 value = CONTEST_MESSAGE_KEEP)
{
    ContestJudging_SetMessage(&Row(c), Row(c).effect, number, c.slot, b, CONTEST_MESSAGE_KEEP, value);
}

// Handlers collect their bonus here and leave the score alone; ApplyAtTiming adds the sum to the
// score after the handler returns.
void AddBonus(const Context &c, s32 bonus)
{
    Row(c).effectBonus = static_cast<s16>(Row(c).effectBonus + bonus);
}

// The slot at the position before this one in the running order.
u32 PreviousPerformer(const Context &c)
{
    // At position 0 the mask wraps round to position 3, which has not performed yet, so each
    // caller rules out position 0 first.
    return c.state->order[(c.position - 1) & 3] & 3;
}

bool Matches(const Context &c, u32 slot)
{
    return ContestActingRound_GetCategoryMatch(c.data->manager->type, c.block->rows[slot].move) == 10;
}

void NoExtra(const Context &)
{
}

// Claims place 0 of the next order. Contestants already holding places from 0 upward each move
// back one, up to the first free place. If slot 2 holds place 0 and slot 3 place 1, they end at
// places 1 and 2. Message 1 names whoever held first before, message 0 is used when nobody did.
void GoFirstNextTurn(const Context &c)
{
    s32 heldFirst = -1;
    u8 moved = 0;
    for (u32 s = 0; s < CONTEST_SLOTS; s++) {
        const u8 m = c.block->rows[s].marks;
        if (s != c.slot && Kind(m) == ORDER_KIND_FIRST && Place(m) == 0) {
            heldFirst = static_cast<s32>(s);
        }
    }
    for (u32 p = 0; p < CONTEST_SLOTS; p++) {
        bool found = false;
        for (u32 s = 0; s < CONTEST_SLOTS && !found; s++) {
            ContestJudgingRow &r = c.block->rows[s];
            // The moved bits stop a row that was just pushed from p to p + 1 from being found
            // again on the next pass and pushed twice.
            if (s != c.slot && (moved & 1 << s) == 0 && Kind(r.marks) != ORDER_KIND_NONE && Place(r.marks) == p) {
                SetOrder(r, Kind(r.marks), p < 3 ? p + 1 : 3);
                moved = static_cast<u8>(moved | 1 << s);
                found = true;
            }
        }
        // A free place absorbs the push, so holders behind it stay where they are.
        if (!found) {
            break;
        }
    }
    SetOrder(Row(c), ORDER_KIND_FIRST, 0);
    if (heldFirst < 0) {
        Message(c, 0);
    } else {
        Message(c, 1, static_cast<u32>(heldFirst));
    }
}

// The mirror of GoFirstNextTurn: it claims place 3 and pushes holders forward, from place 3 down
// to the first free one.
void GoLastNextTurn(const Context &c)
{
    s32 heldLast = -1;
    u8 moved = 0;
    for (u32 s = 0; s < CONTEST_SLOTS; s++) {
        const u8 m = c.block->rows[s].marks;
        if (s != c.slot && Kind(m) == ORDER_KIND_LAST && Place(m) == 3) {
            heldLast = static_cast<s32>(s);
        }
    }
    // The counter is signed because the loop ends when p drops below 0, which an unsigned value
    // never does.
    for (s32 p = 3; p >= 0; p--) {
        bool found = false;
        for (u32 s = 0; s < CONTEST_SLOTS && !found; s++) {
            ContestJudgingRow &r = c.block->rows[s];
            if (s != c.slot && (moved & 1 << s) == 0 && Kind(r.marks) != ORDER_KIND_NONE
                && Place(r.marks) == static_cast<u32>(p)) {
                SetOrder(r, Kind(r.marks), p > 0 ? static_cast<u32>(p - 1) : 0);
                moved = static_cast<u8>(moved | 1 << s);
                found = true;
            }
        }
        if (!found) {
            break;
        }
    }
    SetOrder(Row(c), ORDER_KIND_LAST, 3);
    if (heldLast < 0) {
        Message(c, 0);
    } else {
        Message(c, 1, static_cast<u32>(heldLast));
    }
}

// Pays 20 for each other contestant with the same judge, so 60 when all four chose one. The count
// also picks the message, 0 to 3.
void SharedJudgeBonus(const Context &c)
{
    const u32 others = Row(c).sameJudgeCount;
    AddBonus(c, static_cast<s32>(20 * others));
    Message(c, others < 3 ? others : 3);
}

void MatchingCategoryBonus(const Context &c)
{
    // The match alone is not enough: once a rise-blocking effect has marked this row, the bonus
    // and its message are both left out.
    if (Matches(c, c.slot) && (Row(c).marks & JUDGING_MARK_NO_RAISE) == 0) {
        AddBonus(c, 20);
        ContestJudging_SetMessage(&Row(c), Row(c).effect, 0, c.slot, CONTEST_MESSAGE_KEEP, Row(c).move,
            CONTEST_MESSAGE_KEEP);
    }
}

void SoleJudgeBonus(const Context &c)
{
    if (Row(c).sameJudgeCount == 0) {
        AddBonus(c, 30);
        Message(c, 0);
    } else {
        Message(c, 1);
    }
}

// Lets the move be chosen again next turn. The permission lies in the block's slots, reaches
// finalBlock at EndTurn and is read there by IsMoveSelectable. A move equal to the previous one
// earns no new permission, and BeginTurn clears the old one, so it cannot be renewed by repeating.
void AllowRepeat(const Context &c)
{
    if (Row(c).move != c.state->previousMoves[c.slot]) {
        c.block->slots[c.slot].repeatMove = static_cast<s16>(Row(c).move);
        Message(c, 0);
    }
}

void VoltageBonus(const Context &c)
{
    // Reads the voltage as it stood when the step began. A voltage of 30 adds 30 and is given to
    // the message as 3.
    const u32 before = c.block->voltageBefore[Row(c).judge % CONTEST_JUDGES];
    AddBonus(c, static_cast<s32>(before));
    Message(c, 0, CONTEST_MESSAGE_KEEP, before / 10);
}

void UnanimousJudgeBonus(const Context &c)
{
    if (Row(c).sameJudgeCount == 3) {
        AddBonus(c, 150);
        Message(c, 0);
    } else {
        Message(c, 1);
    }
}

void LowerAllVoltages(const Context &c)
{
    u8 *v = c.block->voltage;
    // With lowering blocked, or with nothing to lower, the effect ends without a mark and without
    // a message.
    if ((Row(c).marks & JUDGING_MARK_NO_LOWER) != 0 || (v[0] == 0 && v[1] == 0 && v[2] == 0)) {
        return;
    }
    Row(c).marks |= JUDGING_MARK_LOWERED;
    for (u32 j = 0; j < CONTEST_JUDGES; j++) {
        if (v[j] > 0) {
            v[j] = static_cast<u8>(v[j] >= kVoltageStep ? v[j] - kVoltageStep : 0);
        }
    }
    Message(c, 0);
}

void DoubleNextTurn(const Context &c)
{
    // 11 is this handler's own index in kHandlers. EndTurn keeps it in finalBlock, the next
    // BeginTurn copies it to carriedApplied, and ApplyCarriedBonus then doubles the score and
    // files its message under this number. Moving the table row would need this value changed too.
    Row(c).carriedEffect = 11;
}

void StealMaxVoltageBonus(const Context &c)
{
    if (c.position == 0) {
        return;
    }
    // The previous performer keeps the bonus; the same amount, 50 or 80, is simply paid here as
    // well.
    const u32 previous = PreviousPerformer(c);
    const s8 bonus = c.block->rows[previous].fullVoltageBonus;
    if (bonus != 0) {
        AddBonus(c, bonus);
        Message(c, 0, previous);
    }
}

// Marks this performer and those still to come; earlier performers are not touched. The marks lie
// in the rows, which BeginTurn clears, so the block lasts until the end of the turn.
void MarkFromHere(const Context &c, u8 mark)
{
    for (u32 p = c.position; p < CONTEST_SLOTS; p++) {
        c.block->rows[c.state->order[p] & 3].marks |= mark;
    }
    Message(c, 0);
}

void BlockVoltageRise(const Context &c)
{
    MarkFromHere(c, JUDGING_MARK_NO_RAISE);
}

void BlockVoltageDrop(const Context &c)
{
    MarkFromHere(c, JUDGING_MARK_NO_LOWER);
}

void ShuffleNextOrder(const Context &c)
{
    u8 dealt = 0;
    for (u32 k = 0; k < CONTEST_SLOTS; k++) {
        // Draws without putting back: r counts only slots that have no place yet. With k = 1, slot
        // 0 already dealt and r = 1, slot 0 is skipped, slot 1 lowers r to 0 and slot 2 gets place
        // 1. Each slot gets one place, and order marks made earlier in the turn are replaced.
        u32 r = Contest_Random() % (CONTEST_SLOTS - k);
        for (u32 s = 0; s < CONTEST_SLOTS; s++) {
            if ((dealt & 1 << s) != 0) {
                continue;
            }
            if (r == 0) {
                SetOrder(c.block->rows[s], ORDER_KIND_SHUFFLED, k);
                dealt = static_cast<u8>(dealt | 1 << s);
                break;
            }
            r--;
        }
    }
    Message(c, 0);
}

void DoubleWhenLast(const Context &c)
{
    if (c.position == 3) {
        // Doubles only what has been scored up to this step; points added by later steps are not
        // doubled.
        const s16 score = Row(c).score;
        AddBonus(c, score);
        Message(c, 0, CONTEST_MESSAGE_KEEP, static_cast<u32>(score / 10));
    }
}

void LowVoltageBonus(const Context &c)
{
    const u32 step = c.block->voltageBefore[Row(c).judge % CONTEST_JUDGES] / kVoltageStep;
    // Voltages of 50 and above lie past the table and earn nothing.
    const s16 bonus = step < 5 ? kLowVoltageBonus[step] : 0;
    AddBonus(c, bonus);
    Message(c, 0, CONTEST_MESSAGE_KEEP, static_cast<u32>(bonus / 10));
}

void FirstPerformerBonus(const Context &c)
{
    if (c.position == 0) {
        AddBonus(c, 20);
        Message(c, 0);
    }
}

void LastPerformerBonus(const Context &c)
{
    if (c.position == 3) {
        AddBonus(c, 20);
        Message(c, 0);
    }
}

void ComboBonus(const Context &c)
{
    if (c.position == 0) {
        return;
    }
    const u32 previous = PreviousPerformer(c);
    // One mark on either of the two rows is enough to cancel the combo, since the marks are
    // combined before the test.
    const bool raised = ((Row(c).marks | c.block->rows[previous].marks) & JUDGING_MARK_NO_RAISE) == 0;
    if (raised && Matches(c, c.slot) && Matches(c, previous)) {
        AddBonus(c, 30);
        Message(c, 0, previous);
    }
}

void PositionBonus(const Context &c)
{
    AddBonus(c, static_cast<s32>(10 * (c.position + 1)));
    Message(c, c.position);
}

void FollowMaxVoltageBonus(const Context &c)
{
    // The test for at least 50 accepts the ordinary full bonus and the head judge's 80 alike.
    if (c.position > 0 && c.block->rows[PreviousPerformer(c)].fullVoltageBonus >= kFullBonus) {
        AddBonus(c, 30);
        Message(c, 0);
    }
}

void LowestScoreBonus(const Context &c)
{
    // Compares the snapshot taken by SnapshotScores, not the live scores, so a bonus already paid
    // at this timing does not change who is lowest. Ties all win: with 40, 40, 60 and 70 both
    // contestants at 40 get the 30.
    const s16 mine = Row(c).scoreBeforeTiming6;
    for (u32 s = 0; s < CONTEST_SLOTS; s++) {
        if (s != c.slot && c.block->rows[s].scoreBeforeTiming6 < mine) {
            return;
        }
    }
    AddBonus(c, 30);
    Message(c, 0);
}

// A handler, the step at which it runs, and whether Announce may file a message for it beforehand.
// Timing 3 belongs to the own-effect step, 5 and 6 to the steps named after them.
struct HandlerRow {
    Handler handler;
    u8 timing;
    u8 announced;
};

// The index is the effect number from the move data, so the order of these rows must not change.
// Effects that compare judge choices run at 5; the one that compares scores runs last, at 6.
constexpr HandlerRow kHandlers[CONTEST_EFFECT_COUNT] = {
    { NoExtra, 3, 0 },
    { GoFirstNextTurn, 3, 0 },
    { GoLastNextTurn, 3, 0 },
    { SharedJudgeBonus, 5, 0 },
    { MatchingCategoryBonus, 3, 0 },
    { NoExtra, 3, 0 },
    { SoleJudgeBonus, 5, 1 },
    { AllowRepeat, 3, 0 },
    { VoltageBonus, 3, 0 },
    { UnanimousJudgeBonus, 5, 1 },
    { LowerAllVoltages, 3, 0 },
    { DoubleNextTurn, 3, 0 },
    { StealMaxVoltageBonus, 3, 0 },
    { BlockVoltageRise, 3, 0 },
    { ShuffleNextOrder, 3, 0 },
    { DoubleWhenLast, 3, 0 },
    { LowVoltageBonus, 3, 0 },
    { FirstPerformerBonus, 3, 0 },
    { LastPerformerBonus, 3, 0 },
    { BlockVoltageDrop, 3, 0 },
    { ComboBonus, 3, 0 },
    { PositionBonus, 3, 0 },
    { FollowMaxVoltageBonus, 3, 0 },
    { LowestScoreBonus, 6, 0 },
};

// An unknown effect number falls back to row 0, which adds nothing.
const HandlerRow &HandlerOf(u32 effect)
{
    return kHandlers[effect < CONTEST_EFFECT_COUNT ? effect : 0];
}

Context ContextOf(ContestActingRoundData *data, u32 slot, u32 position)
{
    return { data, &data->payload.block, &data->turnState, slot & 3, position & 3 };
}

// Opens a scoring step: it notes the score and voltages as they are now and zeroes this slot's
// step bonuses. The applied flags and messages are cleared in all four rows, so only what this
// step files remains afterwards. Marks and fullVoltageBonus stay, since later performers' effects
// read them.
void BeginStep(ContestActingRoundData *data, u32 slot)
{
    ContestJudgingBlock &b = data->payload.block;
    ContestJudgingRow &row = b.rows[slot & 3];
    row.stepStartScore = row.score;
    row.effectBonus = 0;
    row.secondBonus = 0;
    std::memcpy(b.voltageBefore, b.voltage, sizeof b.voltage);
    for (ContestJudgingRow &r : b.rows) {
        r.applied = 0;
        r.messageEffect = 0;
    }
}

// The step is opened even when the effect belongs to another timing, so old messages are gone
// either way and false means nothing was applied. With a score of 30 and a handler that adds 20,
// the score ends at 50 and stepStartScore at 30.
bool ApplyAtTiming(ContestActingRoundData *data, u32 slot, u32 position, u32 timing)
{
    BeginStep(data, slot);
    ContestJudgingRow &row = data->payload.block.rows[slot & 3];
    const HandlerRow &h = HandlerOf(row.effect);
    if (h.timing != timing) {
        return false;
    }
    h.handler(ContextOf(data, slot, position));
    row.applied = 1;
    row.score = static_cast<s16>(row.score + row.effectBonus + (timing == 3 ? row.secondBonus : 0));
    return true;
}

} // namespace

u32 ContestEffect_GetTiming(u32 effect)
{
    return HandlerOf(effect).timing;
}

bool ContestEffect_IsAnnounced(u32 effect)
{
    return HandlerOf(effect).announced != 0;
}

u32 ContestActing_GetMoveEffect(u32 move)
{
    const u32 effect = MoveData_GetValue(move, MOVE_VALUE_CONTEST_EFFECT);
    return effect < CONTEST_EFFECT_COUNT ? effect : 0;
}

// Gives 5 for a category out of range. GetCategoryMatch then answers 0 and the voltage message
// getters answer row 0.
u32 ContestActing_GetMoveCategory(u32 move)
{
    const u32 category = MoveData_GetValue(move, MOVE_VALUE_CONTEST_CATEGORY);
    return category < kCategoryCount ? category : kNoCategory;
}

u32 ContestActingRound_GetOpeningMessageRow(u32 type)
{
    return type < CONTEST_TYPE_COUNT ? kOpeningRows[type] : 0;
}

u32 ContestActingRound_GetVoltageUpMessageRow(u32 category)
{
    return category < kCategoryCount ? kVoltageUpRows[category] : 0;
}

u32 ContestActingRound_GetVoltageDownMessageRow(u32 category)
{
    return category < kCategoryCount ? kVoltageDownRows[category] : 0;
}

bool ContestActingRound_IsMoveSelectable(const ContestActingTurnState *state, u32 slot, u32 move)
{
    slot &= 3;
    if (move == 0) {
        return false;
    }
    // The last move is refused unless AllowRepeat named it. A cleared repeatMove of 0 permits
    // nothing, as move 0 has already been turned away above.
    return !(move == state->previousMoves[slot]
        && static_cast<s32>(move) != state->finalBlock.slots[slot].repeatMove);
}

u32 ContestActingRound_CountSameJudge(const ContestActingTurnState *state, u32 slot)
{
    u32 same = 0;
    for (u32 s = 0; s < CONTEST_SLOTS; s++) {
        same += state->judges[s] == state->judges[slot & 3] ? 1 : 0;
    }
    // The loop counts the slot itself too, so the sum is at least 1 and the result lies between 0
    // and 3.
    return same - 1;
}

s32 ContestActingRound_GetJudgeChoiceBonus(u32 count)
{
    return count < CONTEST_SLOTS ? kJudgeChoiceBonus[count] : 0;
}

s32 ContestActingRound_GetCategoryMatch(u32 type, u32 move)
{
    const u32 category = ContestActing_GetMoveCategory(move);
    return type < CONTEST_TYPE_COUNT && category < kCategoryCount ? kCategoryMatch[type][category] : 0;
}

// Lowest score performs first next turn, and marked contestants use a fixed key in place of their
// score. It reads lastScores and finalBlock, so EndTurn must have run, and state->order must still
// be this turn's order.
void ContestActingRound_SortNextOrder(ContestActingTurnState *state)
{
    s16 key[CONTEST_SLOTS];
    u8 id[CONTEST_SLOTS];
    u8 pos[CONTEST_SLOTS];
    for (u32 c = 0; c < CONTEST_SLOTS; c++) {
        key[c] = state->lastScores[c];
        id[c] = static_cast<u8>(c);
        pos[c] = 0;
        for (u32 p = 0; p < CONTEST_SLOTS; p++) {
            if (state->order[p] == c) {
                pos[c] = static_cast<u8>(p);
            }
        }
        const u8 marks = state->finalBlock.rows[c].marks;
        if (Kind(marks) != ORDER_KIND_NONE) {
            key[c] = kOrderKeys[Kind(marks) - 1][Place(marks)];
        }
    }
    for (u32 i = 0; i < 3; i++) {
        for (u32 j = 3; j > i; j--) {
            // On equal keys the one who performed later goes first. With order 0, 1, 2, 3 and
            // scores 40, 90, 60, 60 the result is 0, 3, 2, 1.
            if (key[j - 1] > key[j] || (key[j - 1] == key[j] && pos[j - 1] < pos[j])) {
                std::swap(key[j - 1], key[j]);
                std::swap(id[j - 1], id[j]);
                std::swap(pos[j - 1], pos[j]);
            }
        }
    }
    std::memcpy(state->order, id, sizeof id);
}

// Gives the first move the creature has, selectable or not, and 0 only without a creature or
// without moves.
u32 ContestActingRound_GetFallbackMove(const CreatureRecord *creature)
{
    if (creature == nullptr) {
        return 0;
    }
    for (u32 m = 0; m < 4; m++) {
        const u32 move = Creature_GetValue(creature, CREATURE_VALUE_MOVE_1 + m, nullptr);
        if (move != 0) {
            return move;
        }
    }
    return 0;
}

u32 ContestActingRound_GetFirstSelectableMove(const ContestActingTurnState *state, u32 slot,
    const CreatureRecord *creature)
{
    if (creature == nullptr) {
        return 0;
    }
    for (u32 m = 0; m < 4; m++) {
        const u32 move = Creature_GetValue(creature, CREATURE_VALUE_MOVE_1 + m, nullptr);
        if (ContestActingRound_IsMoveSelectable(state, slot, move)) {
            return move;
        }
    }
    // With nothing selectable, for example a single move that was used last turn, the creature
    // repeats a move rather than standing idle.
    return ContestActingRound_GetFallbackMove(creature);
}

void ContestActingRound_MakeMessageParams(const ContestActingRoundData *data, ContestMessageParams *params, u32 slot)
{
    *params = {};
    params->contestantA = static_cast<u8>(slot & 3);
    params->move = data->turnState.moves[slot & 3];
    params->judge = data->turnState.judges[slot & 3];
}

void ContestJudging_SetMessage(ContestJudgingRow *row, u32 effect, u32 number, u32 a, u32 b, u32 move, u32 value)
{
    row->messageEffect = static_cast<u8>(effect);
    row->messageNumber = static_cast<u8>(number);
    if (a != CONTEST_MESSAGE_KEEP) {
        row->params.contestantA = static_cast<u8>(a);
    }
    if (b != CONTEST_MESSAGE_KEEP) {
        row->params.contestantB = static_cast<u8>(b);
    }
    if (move != CONTEST_MESSAGE_KEEP) {
        row->params.move = static_cast<u16>(move);
    }
    if (value != CONTEST_MESSAGE_KEEP) {
        row->params.number = static_cast<u8>(value);
    }
}

// Prepares the block from the previous turn's final one. What must outlive a turn is moved to the
// slots, which survive, while the rows are wiped and filled anew from this turn's judges and
// moves.
void ContestJudging_BeginTurn(ContestActingRoundData *data)
{
    ContestJudgingBlock &b = data->payload.block;
    const ContestActingTurnState &state = data->turnState;
    b = state.finalBlock;
    for (u32 s = 0; s < CONTEST_SLOTS; s++) {
        b.slots[s].repeatMove = 0;
        // Read from finalBlock, since the working copy of the rows is erased just below.
        b.slots[s].carriedApplied = state.finalBlock.rows[s].carriedEffect;
    }
    std::memset(b.rows, 0, sizeof b.rows);
    for (u32 s = 0; s < CONTEST_SLOTS; s++) {
        ContestJudgingRow &row = b.rows[s];
        ContestActingRound_MakeMessageParams(data, &row.params, s);
        row.judge = state.judges[s];
        row.move = state.moves[s];
        row.effect = static_cast<u8>(ContestActing_GetMoveEffect(row.move));
        row.sameJudgeCount = static_cast<u8>(ContestActingRound_CountSameJudge(&state, s));
    }
}

void ContestJudging_Announce(ContestActingRoundData *data, u32 slot)
{
    BeginStep(data, slot);
    ContestJudgingRow &row = data->payload.block.rows[slot & 3];
    u16 entry = 0;
    u16 kind = 0;
    ContestEffect_GetResultMessage(row.effect, 4, &entry, &kind);
    // Number 4 is the announcement; it is filed only if the table allows it and the effect really
    // has a text for it.
    if (ContestEffect_IsAnnounced(row.effect) && entry != CONTEST_EFFECT_NO_MESSAGE) {
        ContestJudging_SetMessage(&row, row.effect, 4, slot & 3, CONTEST_MESSAGE_KEEP, CONTEST_MESSAGE_KEEP,
            CONTEST_MESSAGE_KEEP);
    }
}

void ContestJudging_BeginPerformance(ContestActingRoundData *data)
{
    ContestJudgingBlock &b = data->payload.block;
    for (ContestJudgingRow &r : b.rows) {
        // A copy of the order marks for this performance, packed differently: kind in bits 0-1,
        // place in bits 2-3.
        r.startMarks = static_cast<u8>(Kind(r.marks) | Place(r.marks) << 2);
    }
    // The voltages come from the turn state and not from the block, because EndPerformance resets
    // a full judge only in the turn state.
    std::memcpy(b.voltageBefore, data->turnState.voltages, sizeof b.voltageBefore);
    std::memcpy(b.voltage, data->turnState.voltages, sizeof b.voltage);
}

void ContestJudging_ApplyBaseAppeal(ContestActingRoundData *data, u32 slot)
{
    BeginStep(data, slot);
    ContestJudgingRow &row = data->payload.block.rows[slot & 3];
    row.baseAppeal = static_cast<u8>(ContestEffect_GetAppeal(row.effect));
    // Sets the score instead of adding to it, so this step has to come before those that add a
    // bonus.
    row.score = row.baseAppeal;
}

void ContestJudging_ApplyOwnEffect(ContestActingRoundData *data, u32 slot, u32 position)
{
    ApplyAtTiming(data, slot, position, 3);
}

void ContestJudging_ApplyCarriedBonus(ContestActingRoundData *data, u32 slot)
{
    BeginStep(data, slot);
    ContestJudgingBlock &b = data->payload.block;
    ContestJudgingRow &row = b.rows[slot & 3];
    const u8 carried = b.slots[slot & 3].carriedApplied;
    if (carried != 0) {
        // Doubles the score reached so far: 40 becomes 80 and the message shows 4. The message
        // belongs to last turn's effect, not to the move performed now.
        row.effectBonus = static_cast<s16>(row.effectBonus + row.score);
        ContestJudging_SetMessage(&row, carried, 0, slot & 3, CONTEST_MESSAGE_KEEP, CONTEST_MESSAGE_KEEP,
            static_cast<u32>(row.score / 10));
    }
    row.score = static_cast<s16>(row.score + row.effectBonus + row.secondBonus);
}

// The chosen judge answers the move's category: a match raises the voltage by 10, a clash lowers
// it by 10, unless the row is marked against it. A judge brought to the maximum pays 50, or 80 for
// the head judge. Message rows of 0 mean there is nothing to say.
void ContestJudging_ApplyJudgeReaction(ContestActingRoundData *data, u32 slot)
{
    BeginStep(data, slot);
    ContestActingPayload &p = data->payload;
    ContestJudgingRow &row = p.block.rows[slot & 3];
    p.messageRow = 0;
    p.secondRow = 0;
    const u32 j = row.judge % CONTEST_JUDGES;
    const s32 m = ContestActingRound_GetCategoryMatch(data->manager->type, row.move);
    u8 &v = p.block.voltage[j];
    bool raised = false;
    bool lowered = false;
    if (m == 10 && (row.marks & JUDGING_MARK_NO_RAISE) == 0) {
        v = static_cast<u8>(v + kVoltageStep < CONTEST_ACTING_MAX_VOLTAGE ? v + kVoltageStep : CONTEST_ACTING_MAX_VOLTAGE);
        raised = true;
    } else if (m == -10 && (row.marks & JUDGING_MARK_NO_LOWER) == 0 && v > 0) {
        v = static_cast<u8>(v >= kVoltageStep ? v - kVoltageStep : 0);
        lowered = true;
    }
    if (v >= CONTEST_ACTING_MAX_VOLTAGE) {
        row.fullVoltageBonus = static_cast<s8>(j == data->manager->headJudgeSlot ? kHeadJudgeFullBonus : kFullBonus);
    }
    p.params2.number = static_cast<u8>(row.fullVoltageBonus / 10);
    const u32 category = ContestActing_GetMoveCategory(row.move);
    if (raised) {
        p.messageRow = static_cast<u8>(ContestActingRound_GetVoltageUpMessageRow(category));
        // The second row belongs to a rise only: 30 to 40 gives the nearly full row, reaching the
        // maximum the full one.
        p.secondRow = v == 40 ? kSecondRowNearlyFull : v >= CONTEST_ACTING_MAX_VOLTAGE ? kSecondRowFull : 0;
    } else if (lowered) {
        p.messageRow = static_cast<u8>(ContestActingRound_GetVoltageDownMessageRow(category));
    }
    row.score = static_cast<s16>(row.score + row.fullVoltageBonus);
}

void ContestJudging_EndPerformance(ContestActingRoundData *data, u32)
{
    for (u32 j = 0; j < CONTEST_JUDGES; j++) {
        const u8 v = data->payload.block.voltage[j];
        // A full judge starts the next performance at 0. The block keeps the full value until
        // then.
        data->turnState.voltages[j] = v >= CONTEST_ACTING_MAX_VOLTAGE ? 0 : v;
    }
}

void ContestJudging_ApplyJudgeChoiceBonus(ContestActingRoundData *data)
{
    for (u32 s = 0; s < CONTEST_SLOTS; s++) {
        // Opened once per slot so that each row records its own starting score before its bonus.
        BeginStep(data, s);
        ContestJudgingRow &row = data->payload.block.rows[s];
        row.score = static_cast<s16>(row.score + ContestActingRound_GetJudgeChoiceBonus(row.sameJudgeCount));
    }
}

bool ContestJudging_ApplyTiming5Effect(ContestActingRoundData *data, u32 slot, u32 position)
{
    return ApplyAtTiming(data, slot, position, 5);
}

// Must run before the timing 6 steps, as LowestScoreBonus compares these copies.
void ContestJudging_SnapshotScores(ContestActingRoundData *data)
{
    for (ContestJudgingRow &r : data->payload.block.rows) {
        r.scoreBeforeTiming6 = r.score;
    }
}

bool ContestJudging_ApplyTiming6Effect(ContestActingRoundData *data, u32 slot, u32 position)
{
    return ApplyAtTiming(data, slot, position, 6);
}

void ContestJudging_EndTurn(ContestActingRoundData *data)
{
    ContestActingTurnState &state = data->turnState;
    for (u32 s = 0; s < CONTEST_SLOTS; s++) {
        const s16 score = data->payload.block.rows[s].score;
        state.totals[s] = static_cast<s16>(state.totals[s] + score);
        state.lastScores[s] = score;
    }
    // The next turn reads this copy for permitted repeats, carried effects and order marks, so it
    // is taken after the scoring is finished.
    state.finalBlock = data->payload.block;
}

// Lists the judges by how often they were chosen, most first. Choices of 2, 0, 2, 1 give judges 2,
// 0, 1 with counts 2, 1, 1.
void ContestJudging_SortJudges(const ContestActingTurnState *state, u8 judges[CONTEST_JUDGES],
    u8 counts[CONTEST_JUDGES])
{
    u8 count[CONTEST_JUDGES] {};
    for (u32 s = 0; s < CONTEST_SLOTS; s++) {
        if (state->judges[s] < CONTEST_JUDGES) {
            count[state->judges[s]]++;
        }
    }
    u8 order[CONTEST_JUDGES] = { 0, 1, 2 };
    for (u32 i = 1; i < CONTEST_JUDGES; i++) {
        // The strict comparison leaves judges with equal counts in index order.
        for (u32 k = i; k > 0 && count[order[k]] > count[order[k - 1]]; k--) {
            std::swap(order[k], order[k - 1]);
        }
    }
    for (u32 i = 0; i < CONTEST_JUDGES; i++) {
        judges[i] = order[i];
        counts[i] = count[order[i]];
    }
}
