#include "game/battle/engine/battle_end.h"
#include "game/battle/engine/battler_changes.h"
#include "game/battle/engine/damage_calc.h"
#include "game/battle/engine/rules_stand_ins.h"

#include "game/battle/battle_system.h"
#include "game/battle/battle_rules.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/move_targets.h"
#include "game/data/items/item_data.h"

#include <cstdint>

u32 BattleContext_GetAbility(BattleContext *context, u32 battler)
{
    return battler < BATTLE_MAX_BATTLERS ? context->battlers[battler].ability : 0;
}

bool BattleContext_HasAbility(BattleContext *context, u32 attacker, u32 battler, u32 ability)
{
    (void)attacker;
    return BattleContext_GetAbility(context, battler) == ability;
}

u32 BattleContext_GetUsableHeldItem(BattleContext *context, u32 battler)
{
    return battler < BATTLE_MAX_BATTLERS ? context->battlers[battler].heldItem : 0;
}

u32 BattleContext_GetHoldEffect(BattleContext *context, u32 battler)
{
    return static_cast<u32>(
        BattleContext_GetItemParam(context, BattleContext_GetUsableHeldItem(context, battler), ITEM_PARAM_HOLD_EFFECT));
}

bool BattleContext_CheckDefenderAbilityAfterHit(BattleSystem *, BattleContext *)
{
    return false;
}

bool BattleContext_CheckDefenderItemAfterHit(BattleSystem *, BattleContext *)
{
    return false;
}

bool BattleContext_CheckAttackerItemAfterMove(BattleSystem *, BattleContext *)
{
    return false;
}

// Ability queries

namespace {

u32 BattlerCount(const BattleSystem *system)
{
    return system->battlerCount < BATTLE_MAX_BATTLERS ? system->battlerCount : BATTLE_MAX_BATTLERS;
}

} // namespace

u32 BattleRules_CountAbility(BattleSystem *system, BattleContext *context, u32 mode, u32 battler, u32 ability)
{
    const u32 side = BattleSystem_GetBattlerSide(system, battler & 3);
    u32 answer = 0;
    for (u32 i = 0; i < BattlerCount(system); i++) {
        const bool same = BattleSystem_GetBattlerSide(system, i) == side;
        const bool living = context->battlers[i].hp > 0;
        const bool other = i != battler;
        bool looked;
        switch (mode) {
        case 0: looked = same; break;
        case 1: looked = same && living; break;
        case 2: looked = !same; break;
        case 3:
        case 4: looked = !same && living; break;
        case 5: looked = true; break;
        case 6:
        case 7: looked = other; break;
        case 8: looked = living; break;
        case 9: looked = other && living; break;
        default: return 0;
        }
        if (!looked || BattleContext_GetAbility(context, i) != ability) {
            continue;
        }
        if (mode == 7) {
            return i + 1;
        }
        answer += mode == 4 ? 1u << i : 1;
    }
    return answer;
}

u32 BattleRules_CountLivingBattlers(BattleSystem *system, BattleContext *context, u32 mode, u32 battler)
{
    if (mode > 1) {
        return 0;
    }
    const u32 side = BattleSystem_GetBattlerSide(system, battler & 3);
    u32 count = 0;
    for (u32 i = 0; i < BattlerCount(system); i++) {
        const bool looked = mode == 0 ? i != battler : BattleSystem_GetBattlerSide(system, i) == side;
        count += looked && context->battlers[i].hp > 0 ? 1 : 0;
    }
    return count;
}

bool BattleRules_AnyBattlerHasEffect(BattleSystem *system, BattleContext *context, u32 mask)
{
    for (u32 i = 0; i < BattlerCount(system); i++) {
        if ((context->battlers[i].battlerEffectFlags & mask) != 0) {
            return true;
        }
    }
    return false;
}

s32 BattleRules_DivideNonZero(s32 a, s32 b)
{
    if (a == 0) {
        return 0;
    }
    // A divisor of 0 (or the one quotient that overflows) keeps the sign.
    const s32 quotient = b == 0 || (a == INT32_MIN && b == -1) ? 0 : a / b;
    return quotient != 0 ? quotient : (a > 0 ? 1 : -1);
}

void BattleRules_SortTurnOrder(BattleSystem *system, BattleContext *context)
{
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        context->actionOrder[i] = static_cast<u8>(i < system->battlerCount ? i : 0);
    }
}

void BattleRules_WorkOutSpeedOrder(BattleSystem *system, BattleContext *context)
{
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        context->speedOrder[i] = static_cast<u8>(i < system->battlerCount ? i : 0);
    }
}

u32 BattleRules_RunEntryChecks(BattleSystem *, BattleContext *)
{
    return 0;
}

bool Battler_CanChooseAction(BattleContext *, u32)
{
    return true;
}

bool Battler_IsLoafing(BattleContext *, u32)
{
    return false;
}

bool Battler_IsTrapped(BattleSystem *, BattleContext *, u32)
{
    return false;
}

u32 BattleRules_PickRandomFoe(BattleSystem *system, BattleContext *context, u32 battler)
{
    const u32 side = BattleSystem_GetBattlerSide(system, battler);
    u32 first = BATTLE_NO_BATTLER;
    for (u32 i = 0; i < system->battlerCount && i < BATTLE_MAX_BATTLERS; i++) {
        if (BattleSystem_GetBattlerSide(system, i) == side) {
            continue;
        }
        if (first == BATTLE_NO_BATTLER) {
            first = i;
        }
        if (context->battlers[i].hp > 0) {
            return i;
        }
    }
    return first;
}

bool BattleRules_TryEscape(BattleSystem *, BattleContext *, u32)
{
    return true;
}

u32 BattleRules_CheckEscapeBlocked(BattleSystem *, BattleContext *, u32)
{
    return 0;
}

bool BattleRules_CheckStopRequest(BattleSystem *, BattleContext *)
{
    return false;
}

// Ability queries: the stored ability; Mold Breaker's rule alone.
u32 Battler_GetAbility(BattleContext *context, u32 battler)
{
    return BattleContext_GetAbility(context, battler);
}

bool BattleRules_DefenderAbilityApplies(BattleContext *context, u32 attacker, u32 defender, u32 ability)
{
    if (attacker >= BATTLE_MAX_BATTLERS || defender >= BATTLE_MAX_BATTLERS) {
        return false;
    }
    if (Battler_GetAbility(context, attacker) == 104) {
        if (Battler_GetAbility(context, defender) == ability && (context->hitRecords[attacker].flags & (1u << 3)) == 0) {
            context->hitRecords[attacker].flags |= 1u << 3;
            context->battleFlags |= 1u << 23;
        }
        return false;
    }
    return Battler_GetAbility(context, defender) == ability;
}

// Held items: the held item's parameters.
u32 Battler_GetHeldItemEffect(BattleContext *context, u32 battler)
{
    return BattleContext_GetHoldEffect(context, battler);
}

u32 Battler_GetHeldItemPower(BattleContext *context, u32 battler, u32 mode)
{
    (void)mode;
    return static_cast<u32>(BattleContext_GetItemParam(
        context, BattleContext_GetUsableHeldItem(context, battler), ITEM_PARAM_HOLD_EFFECT_POWER));
}

namespace {

// The HP and status trigger's simplest rows (hold effects 1 and 5-9, 11);
// the other rows report nothing until the held-item rules land.
u32 HpStatusScript(BattleContext *context, u32 battler)
{
    if (battler >= BATTLE_MAX_BATTLERS || context->battlers[battler].hp <= 0) {
        return 0;
    }
    const BattlerRecord &r = context->battlers[battler];
    const u32 status = r.status;
    switch (Battler_GetHeldItemEffect(context, battler)) {
    case 1:
        if (r.hp <= static_cast<s32>(r.maxHp / 2)) {
            context->hpChange = static_cast<s32>(Battler_GetHeldItemPower(context, battler, 0));
            return 198;
        }
        return 0;
    case 5: return (status & (1u << 6)) != 0 ? 199 : 0;
    case 6: return (status & 0x7) != 0 ? 200 : 0;
    case 7: return (status & 0xF88) != 0 ? 201 : 0;
    case 8: return (status & (1u << 4)) != 0 ? 202 : 0;
    case 9: return (status & (1u << 5)) != 0 ? 203 : 0;
    case 11: return (r.volatileStatus & 0x7) != 0 ? 205 : 0;
    default: return 0;
    }
}

} // namespace

bool Battler_RunHeldItemHpStatusCheck(BattleSystem *system, BattleContext *context, u32 battler)
{
    u32 sub = 0;
    if (!Battler_GetHeldItemHpStatusScript(system, context, battler, &sub)) {
        return false;
    }
    context->msgBattler = static_cast<s32>(battler);
    BattleScript_Load(context, BATTLE_SCRIPT_SUB_ARCHIVE, sub);
    context->returnStep = context->controllerStep;
    context->controllerStep = 21;
    return true;
}

bool Battler_GetHeldItemHpStatusScript(BattleSystem *, BattleContext *context, u32 battler, u32 *subScript)
{
    *subScript = HpStatusScript(context, battler);
    if (*subScript == 0) {
        return false;
    }
    context->msgItem = static_cast<s32>(BattleContext_GetUsableHeldItem(context, battler));
    return true;
}

// Secondary effects and ability reactions: no request or added effect.
u32 BattleRules_CheckEffectRequest(BattleSystem *, BattleContext *, u32 *subScript)
{
    *subScript = 0;
    return 0;
}

u32 BattleRules_CheckAddedEffect(BattleSystem *, BattleContext *, u32 *subScript)
{
    *subScript = 0;
    return 0;
}

// The absorbing abilities' table, a later match replacing an earlier one.
u32 BattleRules_GetPreventionScript(BattleContext *context, u32 attacker, u32 defender)
{
    if (attacker >= BATTLE_MAX_BATTLERS || defender >= BATTLE_MAX_BATTLERS) {
        return 0;
    }
    static const u16 kSoundMoves[] = { 45, 46, 47, 48, 103, 173, 253, 319, 320, 304, 405, 448 };
    BattleContext *c = context;
    const u32 move = static_cast<u32>(c->currentMove);
    const u32 type = Battler_GetAbility(c, attacker) == 96 ? 0
        : c->typeOverride != 0                           ? static_cast<u32>(c->typeOverride)
                                                         : BattleContext_GetMoveField(c, move, MOVE_VALUE_TYPE);
    const u32 power = BattleContext_GetMoveField(c, move, MOVE_VALUE_POWER);
    const bool noContactRule = (c->battleFlags & (1u << 5)) == 0;
    const s32 quarter = BattleRules_DivideNonZero(static_cast<s32>(c->battlers[defender].maxHp), 4);
    u32 sub = 0;
    if (BattleRules_DefenderAbilityApplies(c, attacker, defender, 10) && type == 13 && attacker != defender) {
        c->hpChange = quarter;
        sub = 178;
    }
    if (BattleRules_DefenderAbilityApplies(c, attacker, defender, 11) && type == 11 && noContactRule && power != 0) {
        c->hpChange = quarter;
        sub = 178;
    }
    if (BattleRules_DefenderAbilityApplies(c, attacker, defender, 18) && type == 10
        && (c->battlers[defender].status & (1u << 5)) == 0 && noContactRule && (power != 0 || move == 261)) {
        sub = 179;
    }
    if (BattleRules_DefenderAbilityApplies(c, attacker, defender, 43)) {
        for (u16 sound : kSoundMoves) {
            sub = sound == move ? 181 : sub;
        }
    }
    if (BattleRules_DefenderAbilityApplies(c, attacker, defender, 78) && type == 13 && attacker != defender) {
        sub = 182;
    }
    if (BattleRules_DefenderAbilityApplies(c, attacker, defender, 87) && type == 11 && noContactRule && power != 0) {
        c->hpChange = quarter;
        sub = 178;
    }
    return sub;
}

// Hit reactions: none.
void Battler_UpdateRepeatCounter(BattleSystem *, BattleContext *) { }

void Battler_UndoRepeatCounter(BattleSystem *, BattleContext *) { }

u32 BattleRules_CheckDefenderAbilityOnHit(BattleSystem *, BattleContext *, u32 *subScript)
{
    *subScript = 0;
    return 0;
}

u32 BattleRules_CheckDefenderItemOnHit(BattleSystem *, BattleContext *, u32 *subScript)
{
    *subScript = 0;
    return 0;
}

u32 BattleRules_CheckStatusPassBack(BattleSystem *, BattleContext *, s32)
{
    return 0;
}

void Battler_ApplyPressure(BattleContext *, u32, u32) { }

// Owner checks.
bool Battler_IsPlayerFirstOwner(BattleSystem *system, BattleContext *context)
{
    const u32 attacker = static_cast<u32>(context->attacker) & 3;
    const CreatureRecord *creature = BattleSystem_GetPartyCreature(system, attacker, context->partySlot[attacker]);
    return creature != nullptr && Creature_IsPlayerFirstOwner(system, creature);
}
