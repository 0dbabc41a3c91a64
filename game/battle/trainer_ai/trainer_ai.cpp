/*
 * Picks a move slot, and in double battles a target, by letting the AI program's routines adjust a
 * score for each slot. TrainerAI_ChooseMove sets the attacker and a defender, TrainerAI_Init
 * resets the scores and chooses the routines, and the single or double chooser runs them and takes
 * the best result. All of these share the state record in the battle context, so their order
 * matters: an Init discards the scores of the pass before. The double chooser therefore copies
 * each target's result into local arrays before it starts on the next target.
 */
#include "game/battle/trainer_ai/trainer_ai.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/entry_checks.h"
#include "game/battle/engine/move_targets.h"
#include "game/battle/trainer_ai/trainer_ai_damage.h"
#include "game/battle/trainer_ai/trainer_ai_program.h"
#include "game/data/trainers/trainer_data.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr u32 kRoamerBattle = 0x100;
constexpr u32 kRoamerFlags = 1u << 29;
constexpr u32 kDoubleFlag = 1u << 7;
constexpr u8 kSlotDone = 1u << 0;
constexpr u8 kFlee = 1u << 1;
constexpr u8 kStop = 1u << 3;
constexpr s8 kStartScore = 100;
// The largest value an s8 score can hold, so another target can equal a flee but not beat it.
constexpr s16 kFledTargetScore = 127;
constexpr s16 kPartnerThreshold = 99;
constexpr u32 kRangeUserSide = 0x200;
constexpr u32 kMove174 = 174;

enum RunnerState : u8 {
    LOAD = 0,
    EXECUTE = 1,
    DONE = 2,
};

// Puts the field together byte by byte, lowest first, so the record needs no alignment: bytes 07
// 00 00 20 (hex) give 0x20000007. The cast keeps the shift into the top bit unsigned.
u32 TrainerFlags(const BattleSystem *system, u32 battler)
{
    const u8 *trainer = BattleSystem_GetTrainer(system, battler);
    const u8 *flags = trainer + offsetof(TrainerDataRecord, aiFlags);
    return flags[0] | (flags[1] << 8) | (flags[2] << 16) | (static_cast<u32>(flags[3]) << 24);
}

// Every enabled routine in bit order; the flag index is the bit number.
void RunRoutines(BattleSystem *system, BattleContext *context)
{
    // Expects flagIndex and moveSlot to be 0 on entry, since both are stepped or reset only after
    // a bit has been handled. Flags of binary 101 run routines 0 and 2; index 1 is passed over.
    TrainerAIState &state = context->aiArea.state;
    for (u32 flags = state.flags; flags != 0; flags >>= 1) {
        if ((flags & 1) != 0) {
            state.state = LOAD;
            TrainerAI_RunRoutine(system, context);
        }
        state.flagIndex++;
        state.moveSlot = 0;
    }
}

// Slot 0 is a candidate even when empty; a later slot only with a move.
u8 BestSlot(BattleSystem *system, const BattleContext *context, s8 *bestScore)
{
    const TrainerAIState &state = context->aiArea.state;
    const BattlerRecord &attacker = context->battlers[state.attacker & 3];
    s8 best = state.scores[0];
    u8 candidates[4] = { 0 };
    u32 count = 1;
    for (u8 slot = 1; slot < 4; slot++) {
        if (attacker.moves[slot] == 0) {
            continue;
        }
        if (state.scores[slot] == best) {
            candidates[count++] = slot;
        } else if (state.scores[slot] > best) {
            best = state.scores[slot];
            candidates[0] = slot;
            count = 1;
        }
    }
    *bestScore = best;
    // Scores 100, 102, 102, 90 with four moves leave slots 1 and 2 as candidates. One number is
    // drawn even for a single candidate, so the generator advances equally either way.
    return candidates[BattleSystem_Random(system) % count];
}

} // namespace

u8 TrainerAI_ChooseMove(BattleSystem *system, u32 battler)
{
    BattleContext *context = system->ctx;
    if (context == nullptr || battler >= BattleSystem_GetBattlerCount(system)) {
        return 0;
    }
    TrainerAIState &state = context->aiArea.state;
    // Set before TrainerAI_Init and read after it, so attacker and defender must lie outside the
    // part of the state that Init clears.
    state.attacker = static_cast<u8>(battler);
    state.defender = static_cast<u8>(BattleRules_PickRandomFoe(system, context, battler) & 3);
    TrainerAI_Init(system, context, battler, 0xF);
    const u8 choice = (BattleSystem_GetBattleType(system) & BATTLE_BIT_DOUBLE) != 0
        ? TrainerAI_ChooseMoveDouble(system, context)
        : TrainerAI_ChooseMoveSingle(system, context);
    TrainerAI_KeepEstimates(context, false);
    return choice;
}

void TrainerAI_Init(BattleSystem *system, BattleContext *context, u32 battler, u32 moveMask)
{
    TrainerAIState &state = context->aiArea.state;
    std::memset(&state, 0, offsetof(TrainerAIState, damageRolls) + sizeof state.damageRolls);
    for (u32 slot = 0; slot < 4; slot++) {
        state.scores[slot] = (moveMask & (1u << slot)) != 0 ? kStartScore : 0;
    }
    // Comes after the starting scores so that a refused slot ends at 0 even if moveMask allows it.
    const u32 unusable = BattleRules_GetUnusableMoves(system, context, battler, 0, MOVE_CHECK_ALL);
    for (u32 slot = 0; slot < 4; slot++) {
        if ((unusable & (1u << slot)) != 0) {
            state.scores[slot] = 0;
        }
    }
    for (u8 &roll : state.damageRolls) {
        // Gives 85 to 100.
        roll = static_cast<u8>(100 - (BattleSystem_Random(system) & 15));
    }
    state.callDepth = 0;
    TrainerAI_KeepEstimates(context, true);
    const u32 type = BattleSystem_GetBattleType(system);
    state.flags = (type & kRoamerBattle) != 0 ? kRoamerFlags : TrainerFlags(system, battler);
    if ((type & BATTLE_BIT_DOUBLE) != 0) {
        state.flags |= kDoubleFlag;
    }
}

u8 TrainerAI_ChooseMoveSingle(BattleSystem *system, BattleContext *context)
{
    TrainerAIState &state = context->aiArea.state;
    // Done before the routines run, so the seen moves already include the defender's latest one.
    TrainerAI_RecordDefenderMove(system, context);
    RunRoutines(system, context);
    // Checked before BestSlot, so a flee draws no number for the slot and leaves chosenTarget as
    // it was.
    if ((state.status & kFlee) != 0) {
        return TRAINER_AI_CHOICE_FLEE;
    }
    s8 best = 0;
    const u8 slot = BestSlot(system, context, &best);
    state.chosenTarget[state.attacker & 3] = state.defender;
    return slot;
}

u8 TrainerAI_ChooseMoveDouble(BattleSystem *system, BattleContext *context)
{
    TrainerAIState &state = context->aiArea.state;
    const u32 attacker = state.attacker & 3;
    u8 targetMove[4];
    s16 targetScore[4];
    for (u32 t = 0; t < 4; t++) {
        // The score of -1 keeps the attacker itself and fainted battlers below a target whose best
        // score is 0 or more.
        if (t == attacker || context->battlers[t].hp <= 0) {
            targetMove[t] = TRAINER_AI_CHOICE_NONE;
            targetScore[t] = -1;
            continue;
        }
        TrainerAI_Init(system, context, attacker, 0xF);
        state.defender = static_cast<u8>(t);
        // Battlers whose numbers differ in the lowest bit are foes: 0 and 2 face 1 and 3. The
        // partner's moves are not recorded.
        if (((attacker ^ t) & 1) != 0) {
            TrainerAI_RecordDefenderMove(system, context);
        }
        state.flagIndex = 0;
        state.moveSlot = 0;
        RunRoutines(system, context);
        if ((state.status & kFlee) != 0) {
            targetMove[t] = TRAINER_AI_CHOICE_FLEE;
            targetScore[t] = kFledTargetScore;
            continue;
        }
        s8 best = 0;
        targetMove[t] = BestSlot(system, context, &best);
        targetScore[t] = best;
        // The partner is the battler with bit 1 flipped, so 0 pairs with 2. It stays a target only
        // if some move kept at least 100: a best of 99 becomes -1.
        if (t == (attacker ^ 2) && targetScore[t] <= kPartnerThreshold) {
            targetScore[t] = -1;
        }
    }
    s16 best = targetScore[0];
    u8 candidates[4] = { 0 };
    u32 count = 1;
    for (u8 t = 1; t < 4; t++) {
        if (targetScore[t] == best) {
            candidates[count++] = t;
        } else if (targetScore[t] > best) {
            best = targetScore[t];
            candidates[0] = t;
            count = 1;
        }
    }
    const u8 target = candidates[BattleSystem_Random(system) % count];
    state.chosenTarget[attacker] = target;
    const u8 choice = targetMove[target];
    // The flee and none values are not slots and must not index the moves.
    if (choice < 4) {
        const u32 move = context->battlers[attacker].moves[choice];
        if (BattleContext_GetMoveField(context, move, MOVE_VALUE_RANGE) == kRangeUserSide
            && BattleSystem_GetBattlerSide(system, target) == 0) {
            state.chosenTarget[attacker] = static_cast<u8>(attacker);
        }
        if (move == kMove174 && !BattleRules_IsMove174WithType7(context, move, attacker)) {
            state.chosenTarget[attacker] = static_cast<u8>(attacker);
        }
    }
    return choice;
}

// Steps through the slots as a small state machine and expects LOAD on entry; if the state is
// still DONE from the last routine, nothing runs.
void TrainerAI_RunRoutine(BattleSystem *system, BattleContext *context)
{
    TrainerAIState &state = context->aiArea.state;
    const BattlerRecord &attacker = context->battlers[state.attacker & 3];
    u32 commands = 0;
    while (state.state != DONE) {
        if (state.state == LOAD) {
            if (!TrainerAI_SeekRoutine(context, state.flagIndex)) {
                // A routine that cannot be found starts at the end of the program, not at a
                // position left over from earlier.
                context->aiPosition = context->aiProgramWords;
            }
            // Only a slot ended by a fault can leave calls behind.
            state.callDepth = 0;
            const u32 slot = state.moveSlot & 3;
            state.currentMove = attacker.pp[slot] > 0 ? attacker.moves[slot] : 0;
            state.state = EXECUTE;
            commands = 0;
            continue;
        }
        if (state.currentMove != 0) {
            // The count restarts for each slot, and the command that reaches the budget is still
            // executed.
            if (!TrainerAI_ExecuteCommand(system, context) || ++commands >= TRAINER_AI_SLOT_COMMAND_BUDGET) {
                state.status |= kSlotDone;
            }
        } else {
            // Without a move or PP the slot runs no command, and its score is forced to 0.
            state.scores[state.moveSlot & 3] = 0;
            state.status |= kSlotDone;
        }
        if ((state.status & kSlotDone) != 0) {
            state.moveSlot++;
            // The stop bit skips the remaining slots: set in slot 1, it leaves 2 and 3 unscored by
            // this routine. Only the slot's done bit is cleared below, so the next slot does not
            // end at its first command.
            state.state = state.moveSlot <= 3 && (state.status & kStop) == 0 ? LOAD : DONE;
            state.status &= static_cast<u8>(~kSlotDone);
        }
    }
}

void TrainerAI_RecordDefenderMove(BattleSystem *, BattleContext *context)
{
    TrainerAIState &state = context->aiArea.state;
    const u32 defender = state.defender & 3;
    const u16 move = context->lastMoveUsed[defender];
    // Fills the first free entry and keeps each move once. A last move of 0 adds nothing, and once
    // all entries are taken a new move is dropped.
    for (u16 &seen : state.seenMoves[defender]) {
        if (seen == move) {
            return;
        }
        if (seen == 0) {
            seen = move;
            return;
        }
    }
}
