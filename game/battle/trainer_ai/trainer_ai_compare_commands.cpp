/*
 * Judges the current move by comparing damage estimates, type scores and raw stats, then either
 * jumps in the AI program or sets its value register. Handlers pack a battler's record or a party
 * creature's data into an Estimator, and BestDamage or CurrentMoveDamage hands that to the damage
 * estimate, which aims at the defender held in the AI state. The attacker, defender, current move,
 * move slot and damage rolls come from that shared state, so it must be set up before a handler
 * runs. Operands are read in program order before any early return, because reading them moves the
 * program position to the next command.
 */
#include "game/battle/trainer_ai/trainer_ai_compare_commands.h"

#include "game/battle/battle_context.h"
#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/trainer_ai/trainer_ai_damage.h"
#include "game/battle/trainer_ai/trainer_ai_party.h"
#include "game/battle/trainer_ai/trainer_ai_program.h"
#include "game/data/creature/creature.h"
#include "game/system/frame/debug_assert.h"

namespace {

constexpr u32 kValueIndividualFirst = 10;
constexpr u32 kValueItemBlockedTurns = 81;
// A reserve whose species-or-egg value is this number is passed over, just like one whose value is
// 0.
constexpr u32 kReserveNotCounted = 494;

// What a user brings to a damage estimate.
struct Estimator {
    u16 moves[TRAINER_AI_DAMAGE_SLOTS];
    u32 heldItem;
    u8 individualValues[TRAINER_AI_DAMAGE_STATS];
    u32 ability;
    // Any value but 0 stops the estimate from taking power or type from the held item for moves
    // 363 and 449.
    u32 itemBlockedTurns;
};

TrainerAIState &Ai(BattleContext *c)
{
    return c->aiArea.state;
}

// The mask keeps the index within 0-3, so a stored slot of 5 would read slot 1 and not run past
// the per-slot arrays.
u32 MoveSlot(BattleContext *c)
{
    return Ai(c).moveSlot & 3u;
}

// Takes everything from the battle's own view of the battler. The index is used unmasked, so
// callers pass a masked attacker, a resolved selector or a partner already checked against the
// battler limit.
Estimator OfBattler(const BattleContext *c, u32 battler)
{
    Estimator e {};
    const BattlerRecord &r = c->battlers[battler];
    for (u32 slot = 0; slot < TRAINER_AI_DAMAGE_SLOTS; slot++) {
        e.moves[slot] = r.moves[slot];
    }
    e.heldItem = r.heldItem;
    for (u32 n = 0; n < TRAINER_AI_DAMAGE_STATS; n++) {
        e.individualValues[n] =
            static_cast<u8>(BattleContext_GetBattlerValue(c, battler, kValueIndividualFirst + n, nullptr));
    }
    e.ability = Battler_GetAbility(c, battler);
    e.itemBlockedTurns = BattleContext_GetBattlerValue(c, battler, kValueItemBlockedTurns, nullptr);
    return e;
}

// Gathers the same fields as OfBattler from a party record, so that a creature off the field can
// go through the same estimate. The caller must have ruled out a null creature first.
Estimator OfCreature(const CreatureRecord *creature)
{
    Estimator e {};
    for (u32 slot = 0; slot < TRAINER_AI_DAMAGE_SLOTS; slot++) {
        e.moves[slot] = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_MOVE_1 + slot, nullptr));
    }
    e.heldItem = Creature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr);
    for (u32 n = 0; n < TRAINER_AI_DAMAGE_STATS; n++) {
        e.individualValues[n] = static_cast<u8>(Creature_GetValue(creature, CREATURE_VALUE_IV_HP + n, nullptr));
    }
    e.ability = Creature_GetValue(creature, CREATURE_VALUE_ABILITY, nullptr);
    // The blocked turns are not read from a party record; 0 lets the reserve's held item count.
    e.itemBlockedTurns = 0;
    return e;
}

// Fills all entries of estimates and returns the largest, which is never below 0. The array is
// overwritten on each call, so a figure needed later must be copied out first.
s32 BestDamage(BattleSystem *s, BattleContext *c, u32 user, const Estimator &e, u32 rollMode,
    s32 estimates[TRAINER_AI_DAMAGE_SLOTS])
{
    return TrainerAI_CalcBestDamage(
        s, c, user, e.moves, estimates, e.heldItem, e.individualValues, e.ability, e.itemBlockedTurns, rollMode);
}

u32 RollOf(BattleContext *c, u32 rollMode)
{
    return rollMode == 1 ? Ai(c).damageRolls[MoveSlot(c)] : 100;
}

// Makes no check that the move does damage. Both callers ask TrainerAI_IsDamagingMove first, since
// the damage formula can give a figure even where the AI should not count one.
s32 CurrentMoveDamage(BattleSystem *s, BattleContext *c, u32 rollMode)
{
    const u32 attacker = Ai(c).attacker & 3u;
    const Estimator e = OfBattler(c, attacker);
    return TrainerAI_CalcMoveDamage(s, c, Ai(c).currentMove, e.heldItem, e.individualValues, attacker, e.ability,
        e.itemBlockedTurns, RollOf(c, rollMode));
}

// The offset is read as an unsigned word but used as signed, so 0xFFFFFFFC jumps back 4. It counts
// from the current position, hence the call comes after the last operand is read.
void JumpIf(BattleContext *c, bool condition, u32 offset)
{
    if (condition) {
        TrainerAI_Skip(c, static_cast<s32>(offset));
    }
}

// Looks at bare power, unlike TrainerAI_IsDamagingMove: a move of power 1 counts here, and so does
// one whose effect is on the excluded list. The range check guards the move table index.
bool HasDamagingMove(const BattleContext *c)
{
    const BattlerRecord &r = c->battlers[c->aiArea.state.attacker & 3u];
    for (u16 move : r.moves) {
        if (move != 0 && move < MOVE_COUNT
            && MoveData_GetRecordField(&c->aiArea.moveTable[move], MOVE_VALUE_POWER) != 0) {
            return true;
        }
    }
    return false;
}

// Whether some slot is estimated to do more than the current one.
bool AnyExceeds(const s32 estimates[TRAINER_AI_DAMAGE_SLOTS], s32 current)
{
    for (u32 slot = 0; slot < TRAINER_AI_DAMAGE_SLOTS; slot++) {
        // Strictly greater, so a tie does not beat the current move. With estimates 30, 55, 0, 55
        // a current value of 55 gives false and 30 gives true.
        if (estimates[slot] > current) {
            return true;
        }
    }
    return false;
}

// Copies the stat straight from the record; the stat stages play no part. An unknown kind asserts
// and leaves the output untouched, so the caller must check the result.
bool ReadStat(const BattleContext *c, u32 battler, u32 kind, s32 *stat)
{
    const BattlerRecord &r = c->battlers[battler];
    switch (kind) {
    case AI_STAT_HP:
        *stat = r.hp;
        return true;
    case AI_STAT_ATTACK:
        *stat = r.attack;
        return true;
    case AI_STAT_DEFENSE:
        *stat = r.defense;
        return true;
    case AI_STAT_SPEED:
        *stat = r.speed;
        return true;
    case AI_STAT_SP_ATTACK:
        *stat = r.spAttack;
        return true;
    case AI_STAT_SP_DEFENSE:
        *stat = r.spDefense;
        return true;
    default:
        Debug_AssertFailed();
        return false;
    }
}

// Reads selector, kind and offset; jumps when the comparison of the
// attacker's stat with the battler's (-1, 0, 1) is the one wanted.
void CompareStat(BattleContext *c, s32 wanted)
{
    TrainerAI_Skip(c, 1);
    const u32 battler = TrainerAI_ResolveBattler(c, TrainerAI_ReadWord(c));
    const u32 kind = TrainerAI_ReadWord(c);
    const u32 offset = TrainerAI_ReadWord(c);
    s32 own = 0;
    s32 other = 0;
    // Returning here is harmless to the program flow, as all three operands are already consumed.
    // An unknown kind fails on the first read, so the second is not tried.
    if (!ReadStat(c, Ai(c).attacker & 3u, kind, &own) || !ReadStat(c, battler, kind, &other)) {
        return;
    }
    // Own 80 against 100 gives -1, which jumps only for the command that wants -1.
    const s32 order = own < other ? -1 : own > other ? 1 : 0;
    JumpIf(c, order == wanted, offset);
}

} // namespace

void AICmd_IfHasDamagingMove(BattleSystem *, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    const u32 offset = TrainerAI_ReadWord(context);
    JumpIf(context, HasDamagingMove(context), offset);
}

void AICmd_IfHasNoDamagingMove(BattleSystem *, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    const u32 offset = TrainerAI_ReadWord(context);
    JumpIf(context, !HasDamagingMove(context), offset);
}

// Leaves 0 when the current move does not count as damaging, 1 when another of the attacker's
// moves is estimated higher, and 2 when none is, ties included.
void AICmd_LoadStrongestMoveFlag(BattleSystem *system, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    const u32 rollMode = TrainerAI_ReadWord(context);
    if (!TrainerAI_IsDamagingMove(context, Ai(context).currentMove)) {
        Ai(context).value = 0;
        return;
    }
    const u32 attacker = Ai(context).attacker & 3u;
    s32 estimates[TRAINER_AI_DAMAGE_SLOTS];
    BestDamage(system, context, attacker, OfBattler(context, attacker), rollMode, estimates);
    // Relies on the current move being the one in the current move slot, because its estimate is
    // looked up by slot and not by move number.
    Ai(context).value = AnyExceeds(estimates, estimates[MoveSlot(context)]) ? 1 : 2;
}

// Status moves are scored like the others, since just empty slots are skipped. An attacker with no
// moves leaves 0.
void AICmd_LoadBestEffectiveness(BattleSystem *system, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    const BattlerRecord &r = context->battlers[Ai(context).attacker & 3u];
    u32 best = 0;
    for (u16 move : r.moves) {
        if (move == 0) {
            continue;
        }
        const u32 score = TrainerAI_CalcEffectivenessScore(system, context, move);
        if (score > best) {
            best = score;
        }
    }
    Ai(context).value = best;
}

// The operand has to be one of the rounded scores: neutral is 40, and a raw result of 120 is
// compared as 80.
void AICmd_IfEffectivenessEqual(BattleSystem *system, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    const u32 score = TrainerAI_ReadWord(context);
    const u32 offset = TrainerAI_ReadWord(context);
    JumpIf(context, TrainerAI_CalcEffectivenessScore(system, context, Ai(context).currentMove) == score, offset);
}

void AICmd_IfCanKnockOut(BattleSystem *system, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    const u32 rollMode = TrainerAI_ReadWord(context);
    const u32 offset = TrainerAI_ReadWord(context);
    // A move that does not count as damaging jumps neither here nor in AICmd_IfCannotKnockOut, so
    // a program cannot take the failure of one as proof of the other.
    if (!TrainerAI_IsDamagingMove(context, Ai(context).currentMove)) {
        return;
    }
    const u32 damage = static_cast<u32>(CurrentMoveDamage(system, context, rollMode));
    JumpIf(context, damage >= static_cast<u32>(context->battlers[Ai(context).defender & 3u].hp), offset);
}

void AICmd_IfCannotKnockOut(BattleSystem *system, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    const u32 rollMode = TrainerAI_ReadWord(context);
    const u32 offset = TrainerAI_ReadWord(context);
    if (!TrainerAI_IsDamagingMove(context, Ai(context).currentMove)) {
        return;
    }
    const u32 damage = static_cast<u32>(CurrentMoveDamage(system, context, rollMode));
    JumpIf(context, damage < static_cast<u32>(context->battlers[Ai(context).defender & 3u].hp), offset);
}

void AICmd_IfReserveHitsHarder(BattleSystem *system, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    const u32 rollMode = TrainerAI_ReadWord(context);
    const u32 offset = TrainerAI_ReadWord(context);
    const u32 attacker = Ai(context).attacker & 3u;
    s32 estimates[TRAINER_AI_DAMAGE_SLOTS];
    // The attacker's best is kept apart from the array, which the loop below reuses for each
    // reserve.
    const s32 best = BestDamage(system, context, attacker, OfBattler(context, attacker), rollMode, estimates);
    const u32 count = BattleSystem_GetPartyCount(system, attacker);
    for (u32 slot = 0; slot < count; slot++) {
        const CreatureRecord *creature = BattleSystem_GetPartyCreature(system, attacker, slot);
        const TrainerAICreatureReads reads(creature);
        // The creature now in battle and fainted ones are no reserves. The null test stands first
        // because the HP read needs a creature.
        if (creature == nullptr || slot == context->partySlot[attacker]
            || Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr) == 0) {
            continue;
        }
        const u32 kind = Creature_GetValue(creature, CREATURE_VALUE_SPECIES_OR_EGG, nullptr);
        if (kind == 0 || kind == kReserveNotCounted) {
            continue;
        }
        // The attacker's level, stats and stages, with the reserve's moves.
        if (BestDamage(system, context, attacker, OfCreature(creature), rollMode, estimates) > best) {
            TrainerAI_Skip(context, static_cast<s32>(offset));
            return;
        }
    }
}

// Sets the attacker's best move against the last move the chosen battler used. If that battler has
// no last move its estimate is 0, and as the attacker's best is at least 0 there is no jump.
void AICmd_IfOutdamagedBy(BattleSystem *system, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    const u32 battler = TrainerAI_ResolveBattler(context, TrainerAI_ReadWord(context));
    const u32 rollMode = TrainerAI_ReadWord(context);
    const u32 offset = TrainerAI_ReadWord(context);
    const u32 attacker = Ai(context).attacker & 3u;
    const Estimator own = OfBattler(context, attacker);
    s32 estimates[TRAINER_AI_DAMAGE_SLOTS];
    const s32 best = BestDamage(system, context, attacker, own, rollMode, estimates);
    const Estimator theirs = OfBattler(context, battler);
    const s32 other = TrainerAI_CalcMoveDamage(system, context, context->lastMoveUsed[battler], theirs.heldItem,
        own.individualValues, battler, theirs.ability, theirs.itemBlockedTurns, RollOf(context, rollMode));
    JumpIf(context, best < other, offset);
}

void AICmd_IfStatLessThanTarget(BattleSystem *, BattleContext *context)
{
    CompareStat(context, -1);
}

void AICmd_IfStatGreaterThanTarget(BattleSystem *, BattleContext *context)
{
    CompareStat(context, 1);
}

void AICmd_IfStatEqualTarget(BattleSystem *, BattleContext *context)
{
    CompareStat(context, 0);
}

void AICmd_LoadStrongestMoveFlagWithPartner(BattleSystem *system, BattleContext *context)
{
    TrainerAI_Skip(context, 1);
    const u32 rollMode = TrainerAI_ReadWord(context);
    if (!TrainerAI_IsDamagingMove(context, Ai(context).currentMove)) {
        Ai(context).value = 0;
        return;
    }
    const u32 attacker = Ai(context).attacker & 3u;
    s32 estimates[TRAINER_AI_DAMAGE_SLOTS];
    BestDamage(system, context, attacker, OfBattler(context, attacker), rollMode, estimates);
    // Taken before the array is filled again with the partner's estimates, so both comparisons
    // measure against the attacker's current move.
    const s32 current = estimates[MoveSlot(context)];
    if (AnyExceeds(estimates, current)) {
        Ai(context).value = 1;
        return;
    }
    // A double battle without a partner on the attacker's side has no
    // second set of moves to compare.
    const u32 partner = BattleSystem_GetPartner(system, attacker);
    if (partner < BATTLE_MAX_BATTLERS) {
        BestDamage(system, context, partner, OfBattler(context, partner), rollMode, estimates);
        if (AnyExceeds(estimates, current)) {
            Ai(context).value = 1;
            return;
        }
    }
    Ai(context).value = 2;
}
