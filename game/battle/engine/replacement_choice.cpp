/*
 * Chooses a party slot in two passes against one randomly picked foe. The first pass takes slots
 * in order of type matchup and returns the first whose creature has a super-effective move, ruling
 * out the others through a slot mask. When the mask leaves nothing to try, the second pass ignores
 * it and goes by estimated damage instead. Both passes share the Choice record, and the running
 * score is handed from the first to the second.
 */
#include "game/battle/engine/replacement_choice.h"

#include "game/battle/battle_rules.h"
#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/damage_calc.h"
#include "game/battle/engine/entry_checks.h"
#include "game/battle/engine/held_items.h"
#include "game/battle/engine/type_chart.h"
#include "game/data/creature/creature.h"

namespace {

// Six bits, one for each party slot.
constexpr u32 kAllSlots = 0x3F;
constexpr u32 kCannotFight = 494;
// Result flags that reduce a damage estimate to 0 when one of them is set.
constexpr u32 kNoDamageFlags = 0x140808;

// Holds what stays fixed for one decision. The barred slots are those in use or pending for the
// battler and its partner, so a creature is not picked twice.
struct Choice {
    BattleSystem *system;
    BattleContext *context;
    u32 battler;
    u32 foe;
    u8 barred[4];
};

u32 Value(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

// Needs a kind other than 0 and 494, and some HP left.
bool CanFight(const CreatureRecord *creature)
{
    const u32 kind = Value(creature, CREATURE_VALUE_SPECIES_OR_EGG);
    return kind != 0 && kind != kCannotFight && Value(creature, CREATURE_VALUE_HP) != 0;
}

bool Barred(const Choice &c, u32 slot)
{
    for (u8 b : c.barred) {
        if (b == slot) {
            return true;
        }
    }
    return false;
}

// Tries the four moves against the foe's ability, held item and two types, stopping at the first
// super-effective one. The attacking ability and the varying move type come from the stored
// creature, since it is not on the field yet.
bool HasSuperEffectiveMove(const Choice &c, const CreatureRecord *creature)
{
    const u32 foeAbility = Battler_GetAbility(c.context, c.foe);
    const u32 foeHoldEffect = Battler_GetHeldItemEffect(c.context, c.foe);
    const u32 foeType1 = Battler_GetTypeValue(c.context, c.foe, 27);
    const u32 foeType2 = Battler_GetTypeValue(c.context, c.foe, 28);
    for (u32 m = 0; m < 4; m++) {
        const u32 move = Value(creature, CREATURE_VALUE_MOVE_1 + m);
        if (move == 0) {
            continue;
        }
        const u32 type = Creature_GetVariableMoveType(c.system, c.context, creature, move);
        u32 flags = 0;
        BattleRules_GetEffectivenessFlags(c.context, move, type, Value(creature, CREATURE_VALUE_ABILITY), foeAbility,
            foeHoldEffect, foeType1, foeType2, &flags);
        if ((flags & BATTLE_RESULT_SUPER_EFFECTIVE) != 0) {
            return true;
        }
    }
    return false;
}

// Best type matchup among the slots not yet ruled out; slots that cannot
// be chosen join the mask on the way.
u32 BestMatchup(const Choice &c, u32 *mask, u8 *score)
{
    const u32 foeType1 = Battler_GetTypeValue(c.context, c.foe, 27);
    const u32 foeType2 = Battler_GetTypeValue(c.context, c.foe, 28);
    u8 best = 0;
    u32 bestSlot = BATTLE_NO_SLOT;
    const u32 count = BattleSystem_GetPartyCount(c.system, c.battler);
    for (u32 slot = 0; slot < count && slot < BATTLE_PARTY_SLOTS; slot++) {
        const CreatureRecord *creature = BattleSystem_GetPartyCreature(c.system, c.battler, slot);
        if (creature == nullptr || !CanFight(creature) || (*mask & (1u << slot)) != 0 || Barred(c, slot)) {
            *mask |= 1u << slot;
            continue;
        }
        *score = static_cast<u8>(BattleRules_GetMatchupScore(Value(creature, CREATURE_VALUE_TYPE_1), foeType1, foeType2)
            + BattleRules_GetMatchupScore(Value(creature, CREATURE_VALUE_TYPE_2), foeType1, foeType2));
        // The strict comparison lets the earlier slot win a tie, and a score of 0 never beats the
        // start value, so a party with only such scores answers BATTLE_NO_SLOT.
        if (*score > best) {
            best = *score;
            bestSlot = slot;
        }
    }
    return bestSlot;
}

// Rates four moves for each creature that may come in and keeps the slot with the highest figure.
// The incoming score matters when a move is not rated, since the figure then stays as it was and
// is compared again.
u32 BestDamage(const Choice &c, u8 score)
{
    BattleContext *ctx = c.context;
    const u32 side = BattleSystem_GetBattlerSide(c.system, c.foe) & 1;
    u8 best = 0;
    u32 bestSlot = BATTLE_NO_SLOT;
    const u32 count = BattleSystem_GetPartyCount(c.system, c.battler);
    for (u32 slot = 0; slot < count && slot < BATTLE_PARTY_SLOTS; slot++) {
        const CreatureRecord *creature = BattleSystem_GetPartyCreature(c.system, c.battler, slot);
        if (creature == nullptr || !CanFight(creature) || Barred(c, slot)) {
            continue;
        }
        for (u32 m = 0; m < 4; m++) {
            const u32 move = Value(creature, CREATURE_VALUE_MOVE_1 + m);
            // An empty slot, a move past the table and a move whose power field is 1 are not
            // rated.
            const bool rated = move != 0 && move < MOVE_COUNT
                && MoveData_GetRecordField(&ctx->aiArea.moveTable[move], MOVE_VALUE_POWER) != 1;
            if (rated) {
                // The estimate is cut to 8 bits before type effectiveness is applied: 300 becomes
                // 44.
                score = static_cast<u8>(BattleRules_CalcBaseDamage(c.system, ctx, move, ctx->sideConditions[side],
                    ctx->fieldConditions, 0, 0, c.battler, c.foe, 1));
                u32 flags = 0;
                const u32 type = Creature_GetVariableMoveType(c.system, ctx, creature, move);
                score = static_cast<u8>(
                    BattleRules_ApplyTypeEffectiveness(c.system, ctx, move, type, c.battler, c.foe, score, &flags));
                // Without this, a move the foe is immune to could still win on its base damage.
                if ((flags & kNoDamageFlags) != 0) {
                    score = 0;
                }
            }
            if (score > best) {
                best = score;
                bestSlot = slot;
            }
        }
    }
    return bestSlot;
}

} // namespace

u32 BattleRules_ChooseReplacement(BattleSystem *system, u32 battler)
{
    BattleContext *context = BattleSystem_GetContext(system);
    if (context == nullptr || battler >= BATTLE_MAX_BATTLERS || battler >= BattleSystem_GetBattlerCount(system)) {
        return BATTLE_NO_SLOT;
    }
    const bool ownParties = (system->battleType & (BATTLE_BIT_FOUR_PLAYERS | BATTLE_BIT_TWO_OPPONENTS)) != 0;
    // When battlers have parties of their own, the partner's slot numbers refer to different
    // creatures, so the battler stands in for its partner and only its own slots are barred.
    u32 partner = ownParties ? battler : BattleSystem_GetPartner(system, battler);
    if (partner >= BATTLE_MAX_BATTLERS) {
        partner = battler;
    }
    // The mask keeps the foe's number within the four battler records.
    Choice c { system, context, battler, BattleRules_PickRandomFoe(system, context, battler) & 3,
        { context->partySlot[battler], context->pendingSlot[battler], context->partySlot[partner],
            context->pendingSlot[partner] } };
    u32 mask = 0;
    u8 score = 0;
    // Each round either ends the search or adds one slot to the mask, so it finishes within six
    // scored slots. A shorter party ends through BATTLE_NO_SLOT.
    while (mask != kAllSlots) {
        const u32 slot = BestMatchup(c, &mask, &score);
        if (slot == BATTLE_NO_SLOT) {
            mask = kAllSlots;
            break;
        }
        if (HasSuperEffectiveMove(c, BattleSystem_GetPartyCreature(system, battler, slot))) {
            return slot;
        }
        // Ruled out for having no super-effective move; the next round then finds the next best
        // matchup.
        mask |= 1u << slot;
    }
    return BestDamage(c, score);
}
