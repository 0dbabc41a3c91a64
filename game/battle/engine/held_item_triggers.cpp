/*
 * Decides which sub-script an item sets off and fills in the HP change and message fields that go
 * with it. Items working from the holder's hand are looked up by hold effect, and Fire then starts
 * the sub-script under the turn controller. Eaten and thrown items use a second numbering, handled
 * by ApplyTakenEffect; their sub-script is not started here but left in the context. A result of 0
 * means that nothing happens. Some rows restore PP or stat stages while deciding, so a lookup is
 * not a harmless question and its result has to be acted on.
 */
#include "game/battle/engine/held_items.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/battler_changes.h"
#include "game/battle/engine/turn_controller.h"
#include "game/data/creature/nature.h"
#include "game/data/items/item.h"
#include "game/data/kinds/move_data.h"

namespace {

using System = BattleSystem;
using Context = BattleContext;

constexpr u32 kAbilityEarlyPinch = 82;
constexpr u32 kAbilityNoIndirectDamage = 98;
constexpr u32 kAbilityNoItems = 103;
constexpr u32 kEffectNoItemEffects = 1u << 26;
constexpr u32 kOutcomeItemUsed = 1u << 1;
constexpr u32 kStatusSleep = 0x7;
// Bits 3, 7 and 8 to 11; the last four lie outside kStatusAny.
constexpr u32 kStatusPoison = 0xF88;
constexpr u32 kStatusBurn = 1u << 4;
constexpr u32 kStatusFreeze = 1u << 5;
constexpr u32 kStatusParalysis = 1u << 6;
constexpr u32 kStatusAny = 0xFF;
constexpr u32 kVolatileConfusion = 0x7;
constexpr u32 kVolatileInfatuation = 0xFu << 16;
constexpr u32 kVolatileCritRaised = 1u << 20;
constexpr u32 kTypeHealedByItem = 3;
// Stages are stored with 6 as the unchanged value, so 12 is six steps up.
constexpr s8 kStageMax = 12;
constexpr s8 kStageNeutral = 6;
// The value number of the first move slot's PP; the slot is added to it.
constexpr u32 kValuePp = 31;

constexpr u32 SUB_HEAL = 198;
constexpr u32 SUB_CURE_PARALYSIS = 199;
constexpr u32 SUB_CURE_SLEEP = 200;
constexpr u32 SUB_CURE_POISON = 201;
constexpr u32 SUB_CURE_BURN = 202;
constexpr u32 SUB_CURE_FREEZE = 203;
constexpr u32 SUB_RESTORE_PP = 204;
constexpr u32 SUB_CURE_CONFUSION = 205;
constexpr u32 SUB_CURE_ALL = 206;
constexpr u32 SUB_HEAL_DISLIKED = 207;
constexpr u32 SUB_RAISE_STAT = 208;
constexpr u32 SUB_RAISE_CRIT = 209;
constexpr u32 SUB_RAISE_RANDOM_STAT = 210;
constexpr u32 SUB_RESTORE_STAGES = 211;
constexpr u32 SUB_CURE_INFATUATION = 212;
constexpr u32 SUB_TURN_END_HEAL = 213;
constexpr u32 SUB_TURN_END_HURT = 215;
constexpr u32 SUB_ACT_FIRST = 265;

// The half is rounded down: with a maximum of 101 the item triggers at 50 and not at 51.
bool HalfHp(const BattlerRecord &r)
{
    return r.hp <= static_cast<s32>(r.maxHp / 2);
}

bool BelowMaxHp(const BattlerRecord &r)
{
    return r.hp < static_cast<s32>(r.maxHp);
}

// The cure row of hold effect 12 (and its eaten and thrown forms): the
// last matching condition, 206 when both kinds of trouble are there.
u32 CureAllScript(const BattlerRecord &r)
{
    const bool status = (r.status & kStatusAny) != 0;
    const bool confused = (r.volatileStatus & kVolatileConfusion) != 0;
    if (status && confused) {
        return SUB_CURE_ALL;
    }
    u32 sub = 0;
    sub = (r.status & kStatusParalysis) != 0 ? SUB_CURE_PARALYSIS : sub;
    sub = (r.status & kStatusSleep) != 0 ? SUB_CURE_SLEEP : sub;
    sub = (r.status & kStatusPoison) != 0 ? SUB_CURE_POISON : sub;
    sub = (r.status & kStatusBurn) != 0 ? SUB_CURE_BURN : sub;
    sub = (r.status & kStatusFreeze) != 0 ? SUB_CURE_FREEZE : sub;
    sub = confused ? SUB_CURE_CONFUSION : sub;
    return sub;
}

// Status cures 1-5 of the eaten and thrown tables.
u32 StatusCureScript(const BattlerRecord &r, u32 kind)
{
    // Rows are ordered by kind, counted from 1: kind 3 reads row 2. A cure answers to its own
    // condition alone, so another status leaves the result at 0.
    static const struct {
        u32 mask;
        u32 sub;
    } kCures[] = {
        { kStatusParalysis, SUB_CURE_PARALYSIS },
        { kStatusSleep, SUB_CURE_SLEEP },
        { kStatusPoison, SUB_CURE_POISON },
        { kStatusBurn, SUB_CURE_BURN },
        { kStatusFreeze, SUB_CURE_FREEZE },
    };
    if (kind < 1 || kind > 5) {
        return 0;
    }
    return (r.status & kCures[kind - 1].mask) != 0 ? kCures[kind - 1].sub : 0;
}

// Looks at stages 1 to 5, the same five that DrawRisingStat can draw. A true result is what
// guarantees that its loop can end.
bool AnyStatBelowMax(const BattlerRecord &r)
{
    for (u32 stat = 1; stat <= 5; stat++) {
        if (r.statStages[stat] < kStageMax) {
            return true;
        }
    }
    return false;
}

// Draws until a stat that can still rise comes up; the caller has made
// sure one can.
u32 DrawRisingStat(System *s, const BattlerRecord &r)
{
    u32 stat;
    do {
        // Gives 1 to 5; a stat already at the top is thrown away and drawn again, so the rising
        // ones stay equally likely.
        stat = BattleSystem_Random(s) % 5 + 1;
    } while (r.statStages[stat] >= kStageMax);
    return stat;
}

// Lowered stages go back to 6 and raised ones are kept: 4 and 8 become 6 and 8. The change is made
// at once, and the result tells whether there was any.
bool RestoreStages(BattlerRecord &r)
{
    bool changed = false;
    for (s8 &stage : r.statStages) {
        if (stage < kStageNeutral) {
            stage = kStageNeutral;
            changed = true;
        }
    }
    return changed;
}

// Gives the PP back at once instead of leaving it to the sub-script, then records the move for the
// message. A row that calls this has to go on and return SUB_RESTORE_PP.
void AddPp(System *s, Context *c, u32 battler, u32 slot, u32 amount)
{
    Battler_AddValue(&c->battlers[battler], kValuePp + slot, static_cast<s32>(amount));
    BattleRules_AfterItemUsedUp(s, c, battler);
    c->msgMove = c->battlers[battler].moves[slot];
}

// A share of HP with the flavour check: 207 when the holder dislikes it.
u32 FlavourHeal(Context *c, const BattlerRecord &r, u32 power, u32 flavour, s32 *hp)
{
    // The power is the divisor here, so 0 cannot give a share.
    if (power == 0) {
        return 0;
    }
    *hp = BattleRules_DivideNonZero(static_cast<s32>(r.maxHp), static_cast<s32>(power));
    c->msgNumber = static_cast<s32>(flavour);
    // The amount is the same either way, for instance 200 / 8 = 25; a dislike changes the
    // sub-script and not the healing.
    return Nature_GetFlavorPreference(r.personality, flavour) == -1 ? SUB_HEAL_DISLIKED : SUB_HEAL;
}

// Multiplies before dividing so that the percentage keeps its precision: 25 percent of 180 is 4500
// / 100 = 45.
s32 PercentOfMaxHp(const BattlerRecord &r, u32 power)
{
    return BattleRules_DivideNonZero(static_cast<s32>(power * r.maxHp), 100);
}

// The HP and status trigger table; the sub-script or 0.
u32 DecideHpStatus(System *s, Context *c, u32 battler)
{
    BattlerRecord &r = c->battlers[battler];
    // A fainted holder gets nothing from its item.
    if (r.hp <= 0) {
        return 0;
    }
    const u32 effect = Battler_GetHeldItemEffect(c, battler);
    const u32 power = Battler_GetHeldItemPower(c, battler, HELD_ITEM_POWER_USABLE);
    s32 divisor = static_cast<s32>(power);
    // Halving the divisor doubles the HP at which the item triggers. With a power of 4 and a
    // maximum of 100 it works from 25 HP down, and with this ability from 50 down.
    if (Battler_GetAbility(c, battler) == kAbilityEarlyPinch) {
        divisor /= 2;
    }
    // A divisor of 0 from the data would divide by zero: the row stays quiet.
    const bool threshold = divisor > 0 && r.hp <= static_cast<s32>(r.maxHp / static_cast<u32>(divisor));
    switch (effect) {
    // A fixed amount of HP; effect 13 below gives a percentage instead. Both wait until the holder
    // is down to half.
    case 1:
        if (!HalfHp(r)) {
            return 0;
        }
        c->hpChange = static_cast<s32>(power);
        return SUB_HEAL;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9: {
        static const u32 kKinds[] = { 1, 2, 3, 4, 5 };
        return StatusCureScript(r, kKinds[effect - 5]);
    }
    // Reacts to the first move that has run out completely. An eaten or thrown item looks for the
    // move that lacks the most instead.
    case 10:
        for (u32 slot = 0; slot < 4; slot++) {
            if (r.moves[slot] != 0 && r.pp[slot] == 0) {
                AddPp(s, c, battler, slot, power);
                return SUB_RESTORE_PP;
            }
        }
        return 0;
    case 11:
        return (r.volatileStatus & kVolatileConfusion) != 0 ? SUB_CURE_CONFUSION : 0;
    case 12:
        return CureAllScript(r);
    case 13:
        if (!HalfHp(r)) {
            return 0;
        }
        c->hpChange = PercentOfMaxHp(r, power);
        return SUB_HEAL;
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
        // Effects 14 to 18 stand for flavours 0 to 4.
        return HalfHp(r) ? FlavourHeal(c, r, power, effect - 14, &c->hpChange) : 0;
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
        // Effects 36 to 40 stand for stats 1 to 5, so 38 raises stat 3. At the top stage the item
        // is kept.
        if (!threshold || r.statStages[effect - 35] >= kStageMax) {
            return 0;
        }
        c->msgNumber = static_cast<s32>(effect - 35);
        return SUB_RAISE_STAT;
    case 41:
        // The flag check keeps the item from being spent a second time while the raise is in
        // force.
        return threshold && (r.volatileStatus & kVolatileCritRaised) == 0 ? SUB_RAISE_CRIT : 0;
    case 42:
        // The test for a stat that can rise must come before the draw, which would otherwise never
        // finish.
        if (!threshold || !AnyStatBelowMax(r)) {
            return 0;
        }
        c->msgNumber = static_cast<s32>(DrawRisingStat(s, r));
        return SUB_RAISE_RANDOM_STAT;
    case 44:
        return threshold ? SUB_ACT_FIRST : 0;
    case 49:
        // The stages are already restored when the sub-script is returned.
        return RestoreStages(r) ? SUB_RESTORE_STAGES : 0;
    case 54:
        if ((r.volatileStatus & kVolatileInfatuation) == 0) {
            return 0;
        }
        c->msgNumber = 6;
        return SUB_CURE_INFATUATION;
    default:
        return 0;
    }
}

// Records the holder and its item for the message, then starts the sub-script with the current
// controller step as the place to continue. The result is true so that callers can return it
// directly.
bool Fire(System *s, Context *c, u32 battler, u32 sub)
{
    c->msgBattler = static_cast<s32>(battler);
    c->msgItem = static_cast<s32>(Battler_GetHeldItem(c, battler));
    BattleController_RunSubScriptThen(s, c, sub, c->controllerStep);
    return true;
}

// The PP slot that lacks the most (the first of equals), or 4.
u32 MostLackingSlot(const BattlerRecord &r)
{
    u32 best = 4;
    s32 lack = 0;
    for (u32 slot = 0; slot < 4; slot++) {
        if (r.moves[slot] == 0) {
            continue;
        }
        // What the move could hold with its PP raises, less what it has now.
        const s32 missing = static_cast<s32>(Move_GetMaxPp(r.moves[slot], r.ppUps[slot])) - r.pp[slot];
        // The strict comparison keeps the first of equals and passes over full moves: with 3, 7
        // and 7 missing, slot 1 is chosen.
        if (missing > lack) {
            lack = missing;
            best = slot;
        }
    }
    return best;
}

// The effects an eaten and a thrown item share (1-23), applied to target;
// the HP effects write *hp and test HP only when eaten.
u32 ApplyTakenEffect(System *s, Context *c, u32 target, u32 effect, u32 power, bool eaten, s32 *hp)
{
    BattlerRecord &r = c->battlers[target];
    const bool hurt = !eaten || BelowMaxHp(r);
    // The numbers differ from those of DecideHpStatus: a fixed amount of HP is 7 here and 1 there.
    // No row waits for half or low HP, since the item is being used up now and not held for a
    // trigger.
    switch (effect) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        return StatusCureScript(r, effect);
    case 6: {
        const u32 slot = MostLackingSlot(r);
        if (slot >= 4) {
            return 0;
        }
        // For an eaten item the target is the attacker, for a thrown one the defender, so the PP
        // goes to whoever takes the item and not to its holder.
        AddPp(s, c, target, slot, power);
        return SUB_RESTORE_PP;
    }
    case 7:
        if (!hurt) {
            return 0;
        }
        *hp = static_cast<s32>(power);
        return SUB_HEAL;
    case 8:
        return (r.volatileStatus & kVolatileConfusion) != 0 ? SUB_CURE_CONFUSION : 0;
    case 9:
        return CureAllScript(r);
    case 10:
        if (!hurt) {
            return 0;
        }
        *hp = PercentOfMaxHp(r, power);
        return SUB_HEAL;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return hurt ? FlavourHeal(c, r, power, effect - 11, hp) : 0;
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
        // Effects 16 to 20 stand for stats 1 to 5, as 36 to 40 do for held items.
        if (r.statStages[effect - 15] >= kStageMax) {
            return 0;
        }
        c->msgNumber = static_cast<s32>(effect - 15);
        return SUB_RAISE_STAT;
    case 21:
        return (r.volatileStatus & kVolatileCritRaised) == 0 ? SUB_RAISE_CRIT : 0;
    case 22:
        if (!AnyStatBelowMax(r)) {
            return 0;
        }
        c->msgNumber = static_cast<s32>(DrawRisingStat(s, r));
        return SUB_RAISE_RANDOM_STAT;
    case 23:
        return SUB_ACT_FIRST;
    default:
        return 0;
    }
}

} // namespace

// Finds the sub-script without starting it, for callers that run it themselves. The context may
// already be changed when it returns true, so the caller must follow up with the sub-script.
// subScript may be null.
bool Battler_GetHeldItemHpStatusScript(BattleSystem *system, BattleContext *context, u32 battler, u32 *subScript)
{
    if (battler >= BATTLE_MAX_BATTLERS) {
        return false;
    }
    const u32 sub = DecideHpStatus(system, context, battler);
    if (sub == 0) {
        return false;
    }
    context->msgItem = static_cast<s32>(Battler_GetHeldItem(context, battler));
    if (subScript != nullptr) {
        *subScript = sub;
    }
    return true;
}

// The same lookup, but it starts the sub-script at once. True means that one was started.
bool Battler_RunHeldItemHpStatusCheck(BattleSystem *system, BattleContext *context, u32 battler)
{
    u32 sub = 0;
    return Battler_GetHeldItemHpStatusScript(system, context, battler, &sub) && Fire(system, context, battler, sub);
}

// Heals or hurts the holder of effect 69 or 109 at the turn's end. A fainted holder is left out.
bool Battler_RunTurnEndHealItem(BattleSystem *system, BattleContext *context, u32 battler)
{
    if (battler >= BATTLE_MAX_BATTLERS || context->battlers[battler].hp <= 0) {
        return false;
    }
    const BattlerRecord &r = context->battlers[battler];
    const s32 maxHp = static_cast<s32>(r.maxHp);
    const bool poisonType = r.type1 == kTypeHealedByItem || r.type2 == kTypeHealedByItem;
    switch (Battler_GetHeldItemEffect(context, battler)) {
    case 109:
        // Effect 109 depends on the holder's type. With a maximum of 160 HP, a holder of type 3
        // gains 160 / 16 = 10, while any other loses 160 / 8 = 20 unless its ability prevents
        // indirect damage.
        if (!poisonType) {
            if (Battler_GetAbility(context, battler) == kAbilityNoIndirectDamage) {
                return false;
            }
            // A negative change takes HP away.
            context->hpChange = BattleRules_DivideNonZero(-maxHp, 8);
            return Fire(system, context, battler, SUB_TURN_END_HURT);
        }
        // A holder of the matching type is treated exactly like one with effect 69, including the
        // test for full HP.
        [[fallthrough]];
    case 69:
        if (!BelowMaxHp(r)) {
            return false;
        }
        context->hpChange = BattleRules_DivideNonZero(maxHp, 16);
        return Fire(system, context, battler, SUB_TURN_END_HEAL);
    default:
        return false;
    }
}

// Covers the items that harm their own holder at the turn's end: 116 takes a share of HP, and 100
// and 101 start an effect sub-script aimed at the holder.
bool Battler_RunTurnEndStatusItem(BattleSystem *system, BattleContext *context, u32 battler)
{
    if (battler >= BATTLE_MAX_BATTLERS || context->battlers[battler].hp <= 0) {
        return false;
    }
    const BattlerRecord &r = context->battlers[battler];
    switch (Battler_GetHeldItemEffect(context, battler)) {
    case 116: {
        const u32 power = Battler_GetHeldItemPower(context, battler, HELD_ITEM_POWER_USABLE);
        // A power of 0 from the data would divide by zero: nothing happens.
        if (Battler_GetAbility(context, battler) == kAbilityNoIndirectDamage || power == 0) {
            return false;
        }
        // The power is the divisor: 8 takes an eighth of the maximum.
        context->hpChange = BattleRules_DivideNonZero(-static_cast<s32>(r.maxHp), static_cast<s32>(power));
        return Fire(system, context, battler, SUB_TURN_END_HURT);
    }
    case 100:
    case 101:
        // The holder is the target of its own item's effect. Whether it already has a status is
        // not tested here.
        context->effectTarget = static_cast<s32>(battler);
        context->effectSource = 5;
        return Fire(system, context, battler, Battler_GetHeldItemEffect(context, battler) == 100 ? 47 : 25);
    default:
        return false;
    }
}

// Lets the attacker eat the holder's item: the effect lands on the attacker, while the item comes
// from the holder. It returns 1 when the item counts as eaten, even if that has no effect, and 0
// when it stays. A hit taken by a shield leaves the item alone.
u32 BattleRules_EatTargetItem(BattleSystem *system, BattleContext *context, u32 holder)
{
    const u32 attacker = static_cast<u32>(context->attacker);
    if (holder >= BATTLE_MAX_BATTLERS || attacker >= BATTLE_MAX_BATTLERS
        || BattleRules_ShieldTookHit(context, static_cast<u32>(context->defender))) {
        return 0;
    }
    const u32 effect = Battler_GetHeldItemEatenEffect(context, holder);
    const u32 power = Battler_GetHeldItemPower(context, holder, HELD_ITEM_POWER_RAW);
    u32 sub = 0;
    if (effect >= 1 && effect <= 23) {
        sub = ApplyTakenEffect(system, context, attacker, effect, power, true, &context->hpChange);
    } else if (!Item_IsBerry(context->battlers[holder].heldItem)) {
        return 0;
    }
    const BattlerRecord &a = context->battlers[attacker];
    // An attacker barred from item effects still uses the item up: the sub-script becomes 0, but
    // the result and the outcome flag are the same.
    const bool noEffects =
        Battler_GetAbility(context, attacker) == kAbilityNoItems || (a.battlerEffectFlags & kEffectNoItemEffects) != 0;
    context->scriptParam = noEffects ? 0 : static_cast<s32>(sub);
    context->msgItem = context->battlers[holder].heldItem;
    context->hitRecords[attacker].outcomeFlags |= kOutcomeItemUsed;
    return 1;
}

// Works out the power and the side effect of a thrown item. It returns 0 when the item cannot be
// thrown, and 1 otherwise, even if there is no side effect.
u32 BattleRules_ApplyThrownItem(BattleSystem *system, BattleContext *context, u32 thrower)
{
    const u32 defender = static_cast<u32>(context->defender);
    const u32 effect = Battler_GetHeldItemThrowEffect(context, thrower);
    const u32 power = Battler_GetHeldItemPower(context, thrower, HELD_ITEM_POWER_RAW_UNLESS_BARRED);
    context->powerOverride = static_cast<s32>(Battler_GetHeldItemThrowPower(context, thrower));
    // Cleared before the first return, so that a failed throw does not leave an earlier throw's
    // sub-script behind.
    context->thrownItemScript = 0;
    context->effectSource = 0;
    if (context->powerOverride == 0 || thrower >= BATTLE_MAX_BATTLERS || defender >= BATTLE_MAX_BATTLERS) {
        return 0;
    }
    BattlerRecord &d = context->battlers[defender];
    u32 sub = 0;
    if (effect >= 1 && effect <= 23) {
        // The healing goes to a field of its own and leaves hpChange as it was.
        sub = ApplyTakenEffect(system, context, defender, effect, power, false, &context->thrownItemHpChange);
    } else if (effect == 24) {
        sub = RestoreStages(d) ? SUB_RESTORE_STAGES : 0;
    } else if (effect == 25) {
        if ((d.volatileStatus & kVolatileInfatuation) != 0) {
            context->msgNumber = 6;
            sub = SUB_CURE_INFATUATION;
        }
    } else if (effect >= 26 && effect <= 30) {
        static const u32 kSubs[] = { 14, 31, 22, 47, 25 };
        context->effectTarget = static_cast<s32>(thrower);
        context->effectSource = 2;
        // The table starts at effect 26, so effect 29 gives sub-script 47. These are the harmful
        // side effects.
        sub = kSubs[effect - 26];
    }
    context->thrownItemScript = static_cast<s32>(sub);
    // A defender barred from item effects loses the side effect only; the throw's power stands and
    // the result is still 1.
    if ((d.battlerEffectFlags & kEffectNoItemEffects) == 0) {
        context->msgItem = context->battlers[thrower].heldItem;
        const u32 attacker = static_cast<u32>(context->attacker);
        // effectSource is still 0 unless one of the effects 26 to 30 was chosen, so the flag marks
        // throws whose effect comes from the shared table, the restored stages or the cured
        // infatuation.
        if (context->effectSource == 0 && context->thrownItemScript != 0 && attacker < BATTLE_MAX_BATTLERS) {
            context->hitRecords[attacker].outcomeFlags |= kOutcomeItemUsed;
        }
        context->msgBattler = static_cast<s32>(defender);
    } else {
        context->thrownItemScript = 0;
    }
    return 1;
}
