/*
 * Decides who goes before whom. BattleRules_CompareTurnOrder weighs two battlers through a chain
 * of rules, each consulted only when the ones before it leave a tie, and ExchangeSort applies it
 * to pairs to arrange either actionOrder or speedOrder. BattleController_OrderActions first groups
 * the actions by kind, and sorting then takes place only within a kind. Comparing is not free of
 * side effects: it stores effective speeds, may mark held items as having acted, and draws a
 * random number on a speed tie. The last function records the chosen inputs battler by battler.
 */
#include "game/battle/engine/turn_order.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/damage_calc.h"
#include "game/battle/engine/held_items.h"
#include "game/data/items/item_data.h"

namespace {

using System = BattleSystem;
using Context = BattleContext;

constexpr u32 kStageSpeed = 3;
constexpr u32 kStageMax = 12;
// Matched against the item's own hold effect, any one of them halving the speed.
constexpr u32 kHalvingEffects[] = { 50, 106, 122, 117, 118, 121, 119, 120 };

constexpr u32 kAbilityDoubledStages = 86;
constexpr u32 kAbilityNoWeather1 = 13;
constexpr u32 kAbilityNoWeather2 = 76;
constexpr u32 kAbilityRainSpeed = 33;
constexpr u32 kAbilitySunSpeed = 34;
constexpr u32 kAbilityStatusSpeed = 95;
constexpr u32 kAbilitySlowEntry = 112;
constexpr u32 kAbilityItemLossSpeed = 84;
constexpr u32 kAbilityEarlyPinch = 82;
constexpr u32 kAbilityActsLast = 100;
constexpr u32 kHoldEffectSpeedBoost = 115;
constexpr u32 kHoldEffectKindSpeed = 102;
constexpr u32 kHoldEffectActFirstChance = 52;
constexpr u32 kHoldEffectActFirstPinch = 45;
constexpr u32 kHoldEffectActLast = 107;
constexpr u32 kKindWithSpeedItem = 132;
constexpr u32 kMoveWithoutPp = 165;
// Battler values set to 1 by ActsFirst when the matching hold effect fires in a comparison that
// counts priority.
constexpr u32 kValueActedFirstPinch = 85;
constexpr u32 kValueActedFirstChance = 86;
constexpr u32 kValueLostItem = 82;
constexpr u32 kKindFight = 1;
constexpr u32 kKindEscape = 4;

// All steps are integer arithmetic that rounds down, so their order is part of the result; moving
// a halving past a raise can change it by a point.
u32 EffectiveSpeed(System *s, Context *c, u32 battler)
{
    const BattlerRecord &r = c->battlers[battler];
    const u32 ability = Battler_GetAbility(c, battler);
    s32 stage = r.statStages[kStageSpeed];
    if (ability == kAbilityDoubledStages) {
        // Doubles the distance from the neutral stage 6: 7 becomes 8, 4 becomes 2, and 10 becomes
        // 14, which the next line cuts to 12.
        stage = stage * 2 - 6;
    }
    // Keeps the stage within the 0 to 12 range before it indexes the two ratio tables.
    stage = stage < 0 ? 0 : (stage > static_cast<s32>(kStageMax) ? static_cast<s32>(kStageMax) : stage);
    u32 speed = BATTLE_STAGE_NUMERATORS[stage] * r.speed / BATTLE_STAGE_DENOMINATORS[stage];
    // A single living battler with ability 13 or 76, on either side, switches off the weather
    // bonuses below.
    const bool weatherOn = BattleRules_CountAbility(s, c, ABILITY_COUNT_ALL_LIVING, battler, kAbilityNoWeather1) == 0
        && BattleRules_CountAbility(s, c, ABILITY_COUNT_ALL_LIVING, battler, kAbilityNoWeather2) == 0;
    if (weatherOn) {
        if ((ability == kAbilityRainSpeed && (c->fieldConditions & 0x3) != 0)
            || (ability == kAbilitySunSpeed && (c->fieldConditions & 0x30) != 0)) {
            speed *= 2;
        }
    }
    // Read straight from the item's data, whereas the later checks go through
    // Battler_GetHeldItemEffect.
    const u32 rawEffect = static_cast<u32>(BattleContext_GetItemParam(c, r.heldItem, ITEM_PARAM_HOLD_EFFECT));
    for (const u32 halving : kHalvingEffects) {
        if (rawEffect == halving) {
            speed >>= 1;
            break;
        }
    }
    const u32 effect = Battler_GetHeldItemEffect(c, battler);
    if (effect == kHoldEffectSpeedBoost) {
        // Half as much again, rounded down: 101 becomes 151.
        speed = speed * 15 / 10;
    }
    if (effect == kHoldEffectKindSpeed && r.species == kKindWithSpeedItem) {
        speed *= 2;
    }
    // Bit 6 lies within the 0xFF mask, so a holder of ability 95 gets the raise in place of the
    // cut to a quarter: 100 becomes 150 rather than 25.
    if (ability == kAbilityStatusSpeed && (r.status & 0xFF) != 0) {
        speed = speed * 15 / 10;
    } else if ((r.status & (1u << 6)) != 0) {
        speed >>= 2;
    }
    // Holds for five values of the turn count: after entering at 3, speed is halved from 3 to 7.
    if (ability == kAbilitySlowEntry && c->turnCount - static_cast<s32>(r.entryTurn2) <= 4) {
        speed >>= 1;
    }
    // Both are needed: the lost-item value must be set and the battler must be holding nothing
    // now, so a new item ends the bonus.
    if (ability == kAbilityItemLossSpeed && BattleContext_GetBattlerValue(c, battler, kValueLostItem, nullptr) != 0
        && r.heldItem == 0) {
        speed *= 2;
    }
    const u32 side = BattleSystem_GetBattlerSide(s, battler) & 1;
    if ((c->sideConditions[side] & (0x3u << 8)) != 0) {
        speed *= 2;
    }
    return speed;
}

void Mark(Context *c, u32 battler, u32 id)
{
    // The value is handed over by address, so the constant needs a variable of its own.
    const u32 set = 1;
    BattleContext_SetBattlerValue(c, battler, id, &set);
}

// Hold effects 52 (a chance) and 45 (at low HP); a power from the data that
// would divide by zero never fires.
bool ActsFirst(Context *c, u32 battler, bool ignorePriority)
{
    const BattlerRecord &r = c->battlers[battler];
    const u32 effect = Battler_GetHeldItemEffect(c, battler);
    u32 power = Battler_GetHeldItemPower(c, battler, HELD_ITEM_POWER_USABLE);
    if (effect == kHoldEffectActFirstChance) {
        // The roll passes for one in 100 / power values: power 20 gives one in five, and 30 gives
        // one in three because the division rounds down. A power above 100 would make the divisor
        // 0, hence the guard. The number was drawn earlier for the turn, so repeated comparisons
        // agree.
        if (power == 0 || power > 100 || c->battlerRandom[battler] % (100 / power) != 0) {
            return false;
        }
        // Comparisons made for the speed order ignore priority and leave no mark; only ordering
        // the fight actions does.
        if (!ignorePriority) {
            Mark(c, battler, kValueActedFirstChance);
        }
        return true;
    }
    if (effect == kHoldEffectActFirstPinch) {
        if (Battler_GetAbility(c, battler) == kAbilityEarlyPinch) {
            // A smaller divisor raises the HP limit: power 4 becomes 2, so the item acts at half
            // HP instead of a quarter. Power 1 becomes 0 and is caught below.
            power /= 2;
        }
        // With 150 maximum HP and power 4 the limit is 37, so 37 HP fires and 38 does not.
        if (power == 0 || static_cast<s32>(r.maxHp / power) < r.hp) {
            return false;
        }
        if (!ignorePriority) {
            Mark(c, battler, kValueActedFirstPinch);
        }
        return true;
    }
    return false;
}

s32 Priority(const Context *c, u32 battler)
{
    u32 move = 0;
    // Actions other than a fight keep move 0 and get that record's priority.
    if (static_cast<u32>(c->actions[battler].kind) == kKindFight) {
        const bool noPp = (c->moveStates[battler].flags & 1) != 0;
        move = noPp ? kMoveWithoutPp : c->battlers[battler].moves[c->chosenSlot[battler] & 3];
    }
    // Guards the table read: a move number outside the table counts as priority 0.
    if (move >= MOVE_COUNT) {
        return 0;
    }
    return static_cast<s32>(MoveData_GetRecordField(&c->aiArea.moveTable[move], MOVE_VALUE_PRIORITY));
}

u32 Draw(System *s)
{
    // Half of the draws give a result other than TURN_ORDER_FIRST, which ExchangeSort treats as a
    // swap.
    return (BattleSystem_Random(s) & 1) != 0 ? TURN_ORDER_SECOND_BY_DRAW : TURN_ORDER_FIRST;
}

// The slower (or faster) first, a draw on equal speed.
u32 BySpeed(System *s, u32 a, u32 b, bool slowerFirst)
{
    if (a == b) {
        return Draw(s);
    }
    return (slowerFirst ? b < a : b > a) ? TURN_ORDER_SECOND : TURN_ORDER_FIRST;
}

// The exchange sort of the action and speed orders; sameKindOnly keeps
// actions of different kinds in their places.
void ExchangeSort(System *s, Context *c, u8 *order, bool sameKindOnly)
{
    const u32 n = BattleSystem_GetBattlerCount(s);
    // Written as i + 1 < n because n - 1 would wrap around for an unsigned count of 0.
    for (u32 i = 0; i + 1 < n; i++) {
        for (u32 j = i + 1; j < n; j++) {
            // Read again on each inner pass, since a swap may have put another battler at position
            // i.
            const u32 a = order[i] & 3;
            const u32 b = order[j] & 3;
            bool ignore = true;
            if (sameKindOnly) {
                // A pair of different kinds is never swapped, so the grouping made by
                // BattleController_OrderActions survives the sort.
                if (c->actions[a].kind != c->actions[b].kind) {
                    continue;
                }
                // Move priority matters only between two fight actions; other kinds are ranked
                // without it.
                ignore = static_cast<u32>(c->actions[a].kind) != kKindFight;
            }
            if (BattleRules_CompareTurnOrder(s, c, a, b, ignore) != TURN_ORDER_FIRST) {
                order[i] = static_cast<u8>(b);
                order[j] = static_cast<u8>(a);
            }
        }
    }
}

u32 FindEscaper(System *s, Context *c)
{
    const u32 n = BattleSystem_GetBattlerCount(s);
    auto escapes = [&](u32 b) { return b < n && static_cast<u32>(c->actions[b].kind) == kKindEscape; };
    // In a link battle the lowest-numbered battler that escapes is taken, from either side.
    // Otherwise only battlers 2 and 0 are considered, in that order.
    if ((s->battleType & BATTLE_BIT_LINK) != 0) {
        for (u32 b = 0; b < n; b++) {
            if (escapes(b)) {
                return b;
            }
        }
        return BATTLE_NO_BATTLER;
    }
    if (escapes(2)) {
        return 2;
    }
    return escapes(0) ? 0 : BATTLE_NO_BATTLER;
}

} // namespace

u32 BattleRules_CompareTurnOrder(BattleSystem *system, BattleContext *context, u32 first, u32 second,
    bool ignorePriority)
{
    const u32 a = first & 3;
    const u32 b = second & 3;
    const s32 hpA = context->battlers[a].hp;
    const s32 hpB = context->battlers[b].hp;
    // A fallen battler goes behind a living one before anything else is weighed. If both have
    // fallen, the comparison carries on as usual.
    if (hpA <= 0 && hpB > 0) {
        return TURN_ORDER_SECOND;
    }
    if (hpA > 0 && hpB <= 0) {
        return TURN_ORDER_FIRST;
    }
    const u32 speedA = EffectiveSpeed(system, context, a);
    const u32 speedB = EffectiveSpeed(system, context, b);
    // Stored for use outside this comparison; the early returns above leave the previous values in
    // place.
    context->effectiveSpeed[a] = speedA;
    context->effectiveSpeed[b] = speedB;
    // Worked out for both before priority is compared, so a held item can be marked as having
    // acted even when priority then decides the order.
    const bool firstA = ActsFirst(context, a, ignorePriority);
    const bool firstB = ActsFirst(context, b, ignorePriority);
    const s32 priorityA = ignorePriority ? 0 : Priority(context, a);
    const s32 priorityB = ignorePriority ? 0 : Priority(context, b);
    if (priorityA != priorityB) {
        return priorityA < priorityB ? TURN_ORDER_SECOND : TURN_ORDER_FIRST;
    }
    if (firstA && firstB) {
        // Two early actors are ranked faster first, even while the field condition tested at the
        // end reverses the usual order.
        return BySpeed(system, speedA, speedB, false);
    }
    if (firstA != firstB) {
        return firstB ? TURN_ORDER_SECOND : TURN_ORDER_FIRST;
    }
    const bool lastA = Battler_GetHeldItemEffect(context, a) == kHoldEffectActLast;
    const bool lastB = Battler_GetHeldItemEffect(context, b) == kHoldEffectActLast;
    if (lastA && lastB) {
        // Among two that act last, the slower one goes first; the ability check below follows the
        // same pattern.
        return BySpeed(system, speedA, speedB, true);
    }
    if (lastA != lastB) {
        return lastA ? TURN_ORDER_SECOND : TURN_ORDER_FIRST;
    }
    const bool stallA = Battler_GetAbility(context, a) == kAbilityActsLast;
    const bool stallB = Battler_GetAbility(context, b) == kAbilityActsLast;
    if (stallA && stallB) {
        return BySpeed(system, speedA, speedB, true);
    }
    if (stallA != stallB) {
        return stallA ? TURN_ORDER_SECOND : TURN_ORDER_FIRST;
    }
    // Any of bits 16 to 18 puts the slower battler first: speeds 80 and 100 then give the first
    // battler the lead, where it would normally be second.
    return BySpeed(system, speedA, speedB, (context->fieldConditions & (0x7u << 16)) != 0);
}

void BattleController_OrderActions(BattleSystem *system, BattleContext *context)
{
    const u32 n = BattleSystem_GetBattlerCount(system);
    // Fills all the slots, so entries beyond the battler count still name a valid index.
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        context->actionOrder[i] = static_cast<u8>(i);
    }
    // Set ahead of the early returns, so each path goes on to step 7.
    context->controllerStep = 7;
    if ((system->battleType & (BATTLE_BIT_CATCHING_ZONE | BATTLE_BIT_PARK)) != 0) {
        return;
    }
    const u32 escaper = FindEscaper(system, context);
    u32 at = 0;
    if (escaper != BATTLE_NO_BATTLER) {
        // The escaping battler leads and the others follow by index, with no sort by speed or
        // priority.
        context->actionOrder[at++] = static_cast<u8>(escaper);
        for (u32 b = 0; b < n; b++) {
            if (b != escaper) {
                context->actionOrder[at++] = static_cast<u8>(b);
            }
        }
        return;
    }
    // The first pass takes kinds 2 and 3, the second the rest. Kinds 1, 3, 1, 2 for battlers 0 to
    // 3 give the order 1, 3, 0, 2 before sorting.
    for (u32 pass = 0; pass < 2; pass++) {
        for (u32 b = 0; b < n; b++) {
            const s32 kind = context->actions[b].kind;
            const bool early = kind == 2 || kind == 3;
            if (early == (pass == 0)) {
                context->actionOrder[at++] = static_cast<u8>(b);
            }
        }
    }
    ExchangeSort(system, context, context->actionOrder, true);
}

void BattleRules_SortTurnOrder(BattleSystem *system, BattleContext *context)
{
    // Starts from the present order, without regrouping, so each kind keeps the positions it has.
    ExchangeSort(system, context, context->actionOrder, true);
}

void BattleContext_ComputeSpeedOrder(BattleSystem *system, BattleContext *context)
{
    // Starts over from index order each time and covers all battlers whatever their action.
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        context->speedOrder[i] = static_cast<u8>(i);
    }
    ExchangeSort(system, context, context->speedOrder, false);
}

void BattleController_RecordInputs(BattleSystem *system, BattleContext *context)
{
    for (u32 b = 0; b < BattleSystem_GetBattlerCount(system); b++) {
        const BattleAction &a = context->actions[b];
        if (a.handlerStep == static_cast<s32>(BATTLE_ACTION_NONE)) {
            continue;
        }
        const u8 flags = context->inputRecordFlags[b];
        if ((flags & 1) != 0) {
            // Handler steps are stored counting from 1: step 13 becomes 1 and step 16 becomes 4.
            BattleSystem_RecordInput(system, b, static_cast<u8>(a.handlerStep - 12));
        }
        switch (a.handlerStep) {
        case 13:
            // The move and the target have flags of their own, so a fight can record either, both
            // or neither.
            if ((flags & 2) != 0) {
                BattleSystem_RecordInput(system, b, static_cast<u8>(a.choice));
            }
            if ((flags & 4) != 0) {
                BattleSystem_RecordInput(system, b, static_cast<u8>(a.target + 1));
            }
            break;
        case 14:
            BattleSystem_RecordInput(system, b, static_cast<u8>(a.choice));
            BattleSystem_RecordInput(system, b, 0);
            break;
        case 15:
            BattleSystem_RecordInput(system, b, static_cast<u8>(a.choice + 1));
            break;
        case 16:
            BattleSystem_RecordInput(system, b, 1);
            break;
        default:
            break;
        }
    }
}
