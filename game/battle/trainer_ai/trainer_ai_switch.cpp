/*
 * Picks a battler's action for the turn: a switch if there is reason for one, else an item, else
 * fighting. The switch decision first makes sure the battler can leave and has a reserve, then
 * runs its checks in a fixed order and stops at the first that succeeds. That check leaves its
 * choice in pendingSlot, either a party slot or kNoTarget, which the action step then replaces
 * with a concrete slot. Many tests draw from the battle's random numbers, and short-circuit
 * evaluation decides whether a draw happens, so reordering conditions changes later results.
 */
#include "game/battle/trainer_ai/trainer_ai_switch.h"

#include "game/battle/battle_rules.h"
#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/damage_calc.h"
#include "game/battle/engine/held_items.h"
#include "game/battle/engine/move_targets.h"
#include "game/battle/engine/replacement_choice.h"
#include "game/battle/engine/type_chart.h"
#include "game/battle/trainer_ai/trainer_ai_damage.h"
#include "game/battle/trainer_ai/trainer_ai_party.h"
#include "game/data/creature/creature.h"
#include "game/data/items/item_data.h"

namespace {

using System = BattleSystem;
using Context = BattleContext;

constexpr u32 kTrappedVolatile = 0x400E000;
constexpr u32 kTrappedEffect = 0x400;
constexpr u32 kPerishEffect = 0x20;
constexpr u32 kSleep = 0x7;
constexpr u32 kGuardAbility = 25;
constexpr u32 kSleepCureAbility = 30;
constexpr u32 kFlyingType = 8;
constexpr u32 kLargeBoosts = 3;
constexpr u32 kNoTarget = BATTLE_NO_SLOT;
constexpr u32 kSuper = BATTLE_RESULT_SUPER_EFFECTIVE;
constexpr u32 kNotVery = BATTLE_RESULT_NOT_VERY_EFFECTIVE;
constexpr u32 kNoEffect = BATTLE_RESULT_NO_EFFECT;

u32 MoveType(System *s, Context *c, u32 battler, u32 move)
{
    return TrainerAI_GetMoveType(s, c, battler, move);
}

u32 Power(const Context *c, u32 move)
{
    return BattleContext_GetMoveField(c, move, MOVE_VALUE_POWER);
}

u32 Value(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

bool Fainted(const Context *c, u32 battler)
{
    // An index out of range counts as fainted, and it is tested first so that it never reaches the
    // shift or the battler array.
    return battler >= BATTLE_MAX_BATTLERS || (c->absentMask & (1u << battler)) != 0 || c->battlers[battler].hp <= 0;
}

// Effectiveness bits of a battler's move against another on the field.
u32 BattlerFlags(System *s, Context *c, u32 attacker, u32 move, u32 defender)
{
    u32 flags = 0;
    BattleRules_ApplyTypeEffectiveness(s, c, move, MoveType(s, c, attacker, move), attacker, defender, 0, &flags);
    return flags;
}

// A benched creature's move against a battler on the field.
u32 CreatureFlags(System *s, Context *c, const CreatureRecord *creature, u32 move, u32 defender)
{
    u32 flags = 0;
    BattleRules_GetEffectivenessFlags(c, move, Creature_GetVariableMoveType(s, c, creature, move),
        Value(creature, CREATURE_VALUE_ABILITY), Battler_GetAbility(c, defender), Battler_GetHeldItemEffect(c, defender),
        Battler_GetTypeValue(c, defender, 27), Battler_GetTypeValue(c, defender, 28), &flags);
    return flags;
}

// A battler's move against a benched creature.
u32 FlagsAgainstCreature(System *s, Context *c, u32 attacker, u32 move, const CreatureRecord *creature)
{
    u32 flags = 0;
    // The record gives only the held item, so its hold effect has to be looked up before the
    // engine call.
    const u32 holdEffect = static_cast<u32>(BattleContext_GetItemParam(c, Value(creature, CREATURE_VALUE_HELD_ITEM),
        ITEM_PARAM_HOLD_EFFECT));
    BattleRules_GetEffectivenessFlags(c, move, MoveType(s, c, attacker, move), Battler_GetAbility(c, attacker),
        Value(creature, CREATURE_VALUE_ABILITY), holdEffect, Value(creature, CREATURE_VALUE_TYPE_1),
        Value(creature, CREATURE_VALUE_TYPE_2), &flags);
    return flags;
}

u32 Partner(System *s, u32 battler)
{
    // In these battle types the battler stands in as its own partner, so tests against the
    // partner's slots repeat its own and exclude nothing more.
    if ((BattleSystem_GetBattleType(s) & (BATTLE_BIT_TWO_OPPONENTS | BATTLE_BIT_FOUR_PLAYERS)) != 0) {
        return battler;
    }
    const u32 partner = BattleSystem_GetPartner(s, battler);
    return partner < BATTLE_MAX_BATTLERS ? partner : battler;
}

// The reserve in the slot, or null.
const CreatureRecord *Reserve(System *s, Context *c, u32 battler, u32 slot)
{
    if (slot >= BattleSystem_GetPartyCount(s, battler)) {
        return nullptr;
    }
    const u32 partner = Partner(s, battler);
    // Pending slots count as taken too, so a reserve already picked for the partner is not picked
    // twice.
    if (slot == c->partySlot[battler] || slot == c->partySlot[partner] || slot == c->pendingSlot[battler]
        || slot == c->pendingSlot[partner]) {
        return nullptr;
    }
    const CreatureRecord *creature = BattleSystem_GetPartyCreature(s, battler, slot);
    return TrainerAI_CanFight(creature) ? creature : nullptr;
}

bool HasReserve(System *s, Context *c, u32 battler)
{
    for (u32 slot = 0; slot < BATTLE_PARTY_SLOTS; slot++) {
        if (Reserve(s, c, battler, slot) != nullptr) {
            return true;
        }
    }
    return false;
}

// Returns true so that a check can record its choice and report success in one statement.
// kNoTarget leaves the slot open for TrainerAI_ChooseAction to fill.
bool Target(Context *c, u32 battler, u32 slot)
{
    c->pendingSlot[battler] = static_cast<u8>(slot);
    return true;
}

// A battler is held by a volatile or effect bit, by ability 23 or 71 on the other side, or, if one
// of its types is 8, by ability 42 among the others.
bool IsTrapped(System *s, Context *c, u32 battler)
{
    const BattlerRecord &r = c->battlers[battler];
    if ((r.volatileStatus & kTrappedVolatile) != 0 || (r.battlerEffectFlags & kTrappedEffect) != 0) {
        return true;
    }
    if (BattleRules_CountAbility(s, c, ABILITY_COUNT_OTHER_SIDE, battler, 23) != 0
        || BattleRules_CountAbility(s, c, ABILITY_COUNT_OTHER_SIDE, battler, 71) != 0) {
        return true;
    }
    const bool flying = Battler_GetTypeValue(c, battler, 27) == kFlyingType || Battler_GetTypeValue(c, battler, 28) == kFlyingType;
    return flying && BattleRules_CountAbility(s, c, ABILITY_COUNT_OTHERS, battler, 42) != 0;
}

bool CheckPerishSwitch(Context *c, u32 battler)
{
    const BattlerRecord &r = c->battlers[battler];
    // The count sits in bits 13 and 14: 0x2000 reads as 1 and the battler stays, and it leaves
    // only at 0.
    if ((r.battlerEffectFlags & kPerishEffect) == 0 || ((r.counterWordA >> 13) & 3) != 0) {
        return false;
    }
    return Target(c, battler, kNoTarget);
}

// The foe's guard lets only super-effective moves through.
bool CheckOnlySuperEffectiveSwitch(System *s, Context *c, u32 battler)
{
    if ((BattleSystem_GetBattleType(s) & BATTLE_BIT_DOUBLE) != 0) {
        return false;
    }
    // Flipping bit 0 names the one opponent of a single battle, which is why double battles have
    // already returned.
    const u32 foe = battler ^ 1;
    if (c->battlers[foe].ability != kGuardAbility) {
        return false;
    }
    for (u32 move : c->battlers[battler].moves) {
        if (move != 0 && (BattlerFlags(s, c, battler, move, foe) & kSuper) != 0) {
            return false;
        }
    }
    for (u32 slot = 0; slot < BattleSystem_GetPartyCount(s, battler); slot++) {
        const CreatureRecord *creature = BattleSystem_GetPartyCreature(s, battler, slot);
        // With double battles ruled out there is no partner slot to exclude, so only the battler's
        // own is tested.
        if (slot == c->partySlot[battler] || !TrainerAI_CanFight(creature)) {
            continue;
        }
        for (u32 n = 0; n < 4; n++) {
            const u32 move = Value(creature, CREATURE_VALUE_MOVE_1 + n);
            // Each super-effective move draws anew with a 2 in 3 chance, so a reserve with two of
            // them is taken 8 times in 9.
            if (move != 0 && (CreatureFlags(s, c, creature, move, foe) & kSuper) != 0
                && BattleSystem_Random(s) % 3 < 2) {
                return Target(c, battler, slot);
            }
        }
    }
    return false;
}

// Chance in `outOf` (2 of 3 or 1 of 2) that a found move wins.
bool Wins(System *s, u32 outOf)
{
    return outOf == 3 ? BattleSystem_Random(s) % 3 < 2 : BattleSystem_Random(s) % 2 == 0;
}

// Wants a switch when the battler has at least two damaging moves and none of them affects the
// foes looked at. One that gets through ends the check at once; moves without power are passed
// over and do not count toward the two.
bool CheckNoEffectSwitch(System *s, Context *c, u32 battler)
{
    const u32 first = 0;
    // A single battle masks to 0, so both names mean battler 0; in a double battle the bit's own
    // value serves as the battler index.
    const u32 second = BattleSystem_GetBattleType(s) & BATTLE_BIT_DOUBLE;
    const bool firstUp = c->battlers[first].hp > 0;
    u32 useless = 0;
    for (u32 move : c->battlers[battler].moves) {
        if (move == 0 || Power(c, move) == 0) {
            continue;
        }
        const bool noneOnFirst = firstUp && (BattlerFlags(s, c, battler, move, first) & kNoEffect) != 0;
        if (!noneOnFirst || (BattlerFlags(s, c, battler, move, second) & kNoEffect) == 0) {
            return false;
        }
        useless++;
    }
    if (useless < 2) {
        return false;
    }
    // First a reserve with a super-effective move, then one with a plain hit.
    for (u32 pass = 0; pass < 2; pass++) {
        for (u32 slot = 0; slot < BATTLE_PARTY_SLOTS; slot++) {
            const CreatureRecord *creature = Reserve(s, c, battler, slot);
            if (creature == nullptr) {
                continue;
            }
            for (u32 n = 0; n < 4; n++) {
                const u32 move = Value(creature, CREATURE_VALUE_MOVE_1 + n);
                if (move == 0 || Power(c, move) == 0) {
                    continue;
                }
                auto good = [&](u32 foe) {
                    const u32 flags = CreatureFlags(s, c, creature, move, foe);
                    // Zero flags shut out resisted and ineffective hits, and also the
                    // super-effective ones that had their draws in the first pass.
                    return pass == 0 ? (flags & kSuper) != 0 : flags == 0;
                };
                const u32 outOf = pass == 0 ? 3 : 2;
                // The fit is tested before the draw, so only a fitting move uses a random number.
                // In a single battle both foes are battler 0, and a fitting move that loses draws
                // again: 2/3 + 1/3 x 2/3 = 8/9 in the first pass, 1/2 + 1/4 = 3/4 in the second.
                if ((firstUp && good(first) && Wins(s, outOf)) || (good(second) && Wins(s, outOf))) {
                    return Target(c, battler, slot);
                }
            }
        }
    }
    return false;
}

// Pairs a move type with the ability to look for on the bench; 0 means no pairing, and the caller
// gives up. After a hit of type 10, for example, a reserve with ability 18 is wanted.
u32 AbsorbingAbility(u32 type)
{
    switch (type) {
    case 10: return 18;
    case 11: return 11;
    case 13: return 10;
    default: return 0;
    }
}

bool CheckAbsorbSwitch(System *s, Context *c, u32 battler)
{
    // A battler with a super-effective move goes on only 1 time in 3; one without goes on with no
    // draw. Passing true keeps the look-up itself free of random draws.
    if (TrainerAI_HasSuperEffectiveMove(s, c, battler, true) && BattleSystem_Random(s) % 3 != 0) {
        return false;
    }
    const u32 move = c->lastMoveHitBy[battler];
    if (move == 0 || Power(c, move) == 0) {
        return false;
    }
    const u32 ability = AbsorbingAbility(BattleContext_GetMoveField(c, move, MOVE_VALUE_TYPE));
    if (ability == 0 || Battler_GetAbility(c, battler) == ability) {
        return false;
    }
    for (u32 slot = 0; slot < BATTLE_PARTY_SLOTS; slot++) {
        const CreatureRecord *creature = Reserve(s, c, battler, slot);
        // Each matching reserve gets one even chance, so two of them give 3/4.
        if (creature != nullptr && Value(creature, CREATURE_VALUE_ABILITY) == ability && BattleSystem_Random(s) % 2 == 0) {
            return Target(c, battler, slot);
        }
    }
    return false;
}

bool CheckSleepCureSwitch(System *s, Context *c, u32 battler)
{
    const BattlerRecord &r = c->battlers[battler];
    // Integer division rounds the half down: with maxHp 101 the limit is 50, so 50 HP still
    // passes.
    if ((r.status & kSleep) == 0 || Battler_GetAbility(c, battler) != kSleepCureAbility
        || static_cast<u32>(r.hp) < r.maxHp / 2) {
        return false;
    }
    const u32 move = c->lastMoveHitBy[battler];
    // With no last move, or one without power, there is an even chance to leave with the slot
    // open. A move of 0 that loses the first draw goes on to the power test and can draw again
    // there.
    if ((move == 0 && (BattleSystem_Random(s) & 1) == 1) || (Power(c, move) == 0 && (BattleSystem_Random(s) & 1) == 1)) {
        return Target(c, battler, kNoTarget);
    }
    // With n = 1 the remainder is 0 for any draw, so the first reserve that fits is taken. The
    // whole bench is searched for no effect before a weaker resistance is accepted.
    if (TrainerAI_FindResistingSwitch(s, c, battler, kNoEffect, 1)
        || TrainerAI_FindResistingSwitch(s, c, battler, kNotVery, 1)) {
        return true;
    }
    if ((BattleSystem_Random(s) & 1) != 0) {
        return Target(c, battler, kNoTarget);
    }
    return false;
}

// A stage counts by how far it lies above 6, and lower stages do not offset it. Two stages of 8
// add up to 4 and exceed the limit of 3; a lone 9 gives 3 and does not.
bool HasLargeBoosts(const Context *c, u32 battler)
{
    u32 total = 0;
    for (s8 stage : c->battlers[battler].statStages) {
        if (stage > 6) {
            total += static_cast<u32>(stage - 6);
        }
    }
    return total > kLargeBoosts;
}

// The first slot able to fight that is on no one's side of the field.
u32 FirstFreeSlot(System *s, Context *c, u32 battler)
{
    const u32 partner = Partner(s, battler);
    for (u32 slot = 0; slot < BattleSystem_GetPartyCount(s, battler); slot++) {
        const CreatureRecord *creature = BattleSystem_GetPartyCreature(s, battler, slot);
        if (creature == nullptr || Value(creature, CREATURE_VALUE_HP) == 0 || slot == c->partySlot[battler]
            || slot == c->partySlot[partner] || slot == c->pendingSlot[battler] || slot == c->pendingSlot[partner]) {
            continue;
        }
        return slot;
    }
    return kNoTarget;
}

} // namespace

u32 TrainerAI_ChooseAction(BattleSystem *system, u32 battler)
{
    BattleContext *context = system->ctx;
    if (context == nullptr || battler >= BattleSystem_GetBattlerCount(system)) {
        return TRAINER_AI_ACTION_FIGHT;
    }
    // Outside trainer battles a battler of side 1 neither switches nor uses items.
    if ((BattleSystem_GetBattleType(system) & BATTLE_BIT_TRAINER) == 0 && BattleSystem_GetBattlerSide(system, battler) == 1) {
        return TRAINER_AI_ACTION_FIGHT;
    }
    if (TrainerAI_ShouldSwitch(system, context, battler)) {
        // A check that found a particular reserve has already stored its slot; only an open choice
        // is settled here.
        if (context->pendingSlot[battler] == kNoTarget) {
            u32 target = BattleRules_ChooseReplacement(system, battler);
            // A result past the party slots is no usable replacement, so the first free slot is
            // the fallback.
            if (target >= BATTLE_PARTY_SLOTS) {
                target = FirstFreeSlot(system, context, battler);
            }
            context->pendingSlot[battler] = static_cast<u8>(target);
        }
        return TRAINER_AI_ACTION_SWITCH;
    }
    if (TrainerAI_ShouldUseItem(system, battler)) {
        return TRAINER_AI_ACTION_ITEM;
    }
    return TRAINER_AI_ACTION_FIGHT;
}

bool TrainerAI_ShouldSwitch(BattleSystem *system, BattleContext *context, u32 battler)
{
    battler &= 3;
    // Both tests have to precede the checks: CheckPerishSwitch, for one, asks for a switch without
    // looking for a reserve or a trap.
    if (IsTrapped(system, context, battler) || !HasReserve(system, context, battler)) {
        return false;
    }
    if (CheckPerishSwitch(context, battler) || CheckOnlySuperEffectiveSwitch(system, context, battler)
        || CheckNoEffectSwitch(system, context, battler) || CheckAbsorbSwitch(system, context, battler)
        || CheckSleepCureSwitch(system, context, battler)) {
        return true;
    }
    // These reasons to stay come after the checks above and so cannot overrule them; they only
    // hold back the two general searches below.
    if (TrainerAI_HasSuperEffectiveMove(system, context, battler, false) || HasLargeBoosts(context, battler)) {
        return false;
    }
    // For each super-effective move of a fitting reserve, the odds are 1 in 2 if the last hit
    // would not affect it and 1 in 3 if it would resist.
    return TrainerAI_FindResistingSwitch(system, context, battler, kNoEffect, 2)
        || TrainerAI_FindResistingSwitch(system, context, battler, kNotVery, 3);
}

bool TrainerAI_HasSuperEffectiveMove(BattleSystem *system, BattleContext *context, u32 battler, bool certain)
{
    battler &= 3;
    // The look-up by kind names no battler in a double battle (kinds 2-5
    // there): the other side's first battler stands in for it.
    const u32 otherSide = BattleSystem_GetBattlerSide(system, battler) ^ 1;
    const bool isDouble = (BattleSystem_GetBattleType(system) & BATTLE_BIT_DOUBLE) != 0;
    const u32 foe = isDouble ? otherSide : BattleSystem_GetBattlerByKind(system, otherSide);
    // Flipping bit 1 gives the foe's partner, which the loop reads only in a double battle.
    const u32 foes[2] = { foe, foe ^ 2 };
    for (u32 i = 0; i < (isDouble ? 2u : 1u); i++) {
        if (Fainted(context, foes[i])) {
            continue;
        }
        for (u32 move : context->battlers[battler].moves) {
            if (move == 0 || (BattlerFlags(system, context, battler, move, foes[i]) & kSuper) == 0) {
                continue;
            }
            // Unless certain is set, each super-effective move is overlooked 1 time in 10, so two
            // of them against a single foe are both missed 1 time in 100.
            if (certain || BattleSystem_Random(system) % 10 != 0) {
                return true;
            }
        }
    }
    return false;
}

// Looks for a reserve that would take the last hit with an effectiveness bit in mask and that has
// a super-effective move against the battler who dealt it. The odds are 1 in n per such move: n =
// 2 with two moves gives 3/4. On success the slot is already in pendingSlot.
bool TrainerAI_FindResistingSwitch(BattleSystem *system, BattleContext *context, u32 battler, u32 mask, u32 n)
{
    battler &= 3;
    const u32 move = context->lastMoveHitBy[battler];
    const u32 user = context->lastAttackerOf[battler];
    // The user is an array index and n a divisor, so bad values of either have to be turned away
    // before the loop.
    if (move == 0 || user >= BATTLE_MAX_BATTLERS || Power(context, move) == 0 || n == 0) {
        return false;
    }
    for (u32 slot = 0; slot < BATTLE_PARTY_SLOTS; slot++) {
        const CreatureRecord *creature = Reserve(system, context, battler, slot);
        if (creature == nullptr || (FlagsAgainstCreature(system, context, user, move, creature) & mask) == 0) {
            continue;
        }
        for (u32 i = 0; i < 4; i++) {
            const u32 own = Value(creature, CREATURE_VALUE_MOVE_1 + i);
            if (own != 0 && (CreatureFlags(system, context, creature, own, user) & kSuper) != 0
                && BattleSystem_Random(system) % n == 0) {
                return Target(context, battler, slot);
            }
        }
    }
    return false;
}
