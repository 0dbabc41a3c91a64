#include "game/battle/engine/rules_stand_ins.h"

#include "game/battle/battle_system.h"
#include "game/battle/battle_rules.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/move_targets.h"
#include "game/data/items/item_data.h"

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

void BattleContext_SyncBattler(BattleSystem *, BattleContext *context, u32 battler)
{
    if (battler < BATTLE_MAX_BATTLERS && context->battlers[battler].heldItem == 0) {
        context->aiArea.state.shownItem[battler] = 0;
    }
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

u32 BattleRules_CountAbility(BattleSystem *system, BattleContext *context, u32 mode, u32 battler, u32 ability)
{
    const u32 count = system->battlerCount < BATTLE_MAX_BATTLERS ? system->battlerCount : BATTLE_MAX_BATTLERS;
    const u32 side = BattleSystem_GetBattlerSide(system, battler);
    u32 answer = 0;
    for (u32 b = 0; b < count; b++) {
        const bool sameSide = BattleSystem_GetBattlerSide(system, b) == side;
        const bool up = context->battlers[b].hp > 0;
        bool counted;
        switch (mode) {
        case 0: counted = sameSide; break;
        case 1: counted = sameSide && up; break;
        case 2: counted = !sameSide; break;
        case 3: case 4: counted = !sameSide && up; break;
        case 5: counted = true; break;
        case 6: case 7: counted = b != battler; break;
        case 8: counted = up; break;
        case 9: counted = b != battler && up; break;
        default: return 0;
        }
        if (!counted || Battler_GetAbility(context, b) != ability) {
            continue;
        }
        if (mode == 7) {
            return b + 1;
        }
        answer = mode == 4 ? answer | (1u << b) : answer + 1;
    }
    return answer;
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

// Damage calculation: a plain base damage from level, power and stats.
s32 BattleRules_CalcBaseDamage(BattleSystem *, BattleContext *context, u32 move, u32, u32, u32 power, u32,
    u32 attacker, u32 defender, u32 critMultiplier)
{
    if (attacker >= BATTLE_MAX_BATTLERS || defender >= BATTLE_MAX_BATTLERS) {
        return 0;
    }
    if (power == 0) {
        power = BattleContext_GetMoveField(context, move, MOVE_VALUE_POWER);
    }
    const BattlerRecord &a = context->battlers[attacker];
    const BattlerRecord &d = context->battlers[defender];
    const s32 defense = d.defense != 0 ? d.defense : 1;
    const s32 level = a.level * 2 / 5 + 2;
    const s32 damage = level * static_cast<s32>(power) * a.attack / defense / 50 + 2;
    (void)critMultiplier;
    return damage;
}

s32 BattleRules_ApplyDamageVariance(BattleSystem *system, BattleContext *, s32 damage)
{
    if (damage == 0) {
        return 0;
    }
    const s32 r = BattleSystem_Random(system) & 15;
    const s32 varied = damage * (100 - r) / 100;
    return varied == 0 ? 1 : varied;
}

s32 BattleRules_ApplyTypeMultiplier(BattleContext *context, u32, u32 multiplier, s32 damage, u32 power, u32 *flags)
{
    if ((context->battleFlags & ((1u << 11) | (1u << 15))) == 0 && damage != 0) {
        damage = BattleRules_DivideNonZero(damage * static_cast<s32>(multiplier), 10);
    }
    if (multiplier == 20 && power != 0) {
        *flags = (*flags & (1u << 2)) != 0 ? *flags & ~(1u << 2) : *flags | (1u << 1);
    } else if (multiplier == 5 && power != 0) {
        *flags = (*flags & (1u << 1)) != 0 ? *flags & ~(1u << 1) : *flags | (1u << 2);
    } else if (multiplier == 0) {
        *flags = (*flags | (1u << 3)) & ~((1u << 1) | (1u << 2));
    }
    return damage;
}

bool BattleRules_AbilityGuardApplies(BattleContext *context, u32 move)
{
    static const u16 kStaged[] = { 26, 39, 75, 145, 151, 155, 255, 256, 263, 273 };
    const u32 effect = BattleContext_GetMoveField(context, move, MOVE_VALUE_EFFECT);
    for (u16 staged : kStaged) {
        if (effect == staged) {
            return (context->battleFlags & (1u << 9)) != 0;
        }
    }
    return true;
}

u32 Battler_GetVariableMoveType(BattleSystem *system, BattleContext *context, u32 battler, u32 move)
{
    CreatureRecord *creature = BattleSystem_GetPartyCreature(system, battler, context->partySlot[battler & 3]);
    return creature != nullptr ? Creature_GetVariableMoveType(system, context, creature, move) : 0;
}

s32 BattleRules_DivideNonZero(s32 value, s32 divisor)
{
    if (divisor == 0) {
        return value;
    }
    const s32 quotient = value / divisor;
    if (quotient == 0 && value != 0) {
        return (value < 0) == (divisor < 0) ? 1 : -1;
    }
    return quotient;
}

// Battler resets and value changes.
void BattleContext_ResetMoveStatus(BattleSystem *, BattleContext *context)
{
    context->moveResultFlags = 0;
    context->critMultiplier = 1;
    context->battleFlags &= ~(1u << 20);
}

void BattleRules_AfterItemUsedUp(BattleSystem *, BattleContext *context, u32 battler)
{
    if (battler < BATTLE_MAX_BATTLERS && context->battlers[battler].heldItem == 0) {
        BattleContext_ClearBattlerWord(context, battler);
    }
}

void Battler_CancelCharge(BattleContext *context, u32 battler)
{
    if (battler >= BATTLE_MAX_BATTLERS) {
        return;
    }
    BattlerRecord &r = context->battlers[battler];
    r.volatileStatus &= ~((1u << 8) | (1u << 9) | (1u << 12));
    r.battlerEffectFlags &= ~((1u << 6) | (1u << 7) | (1u << 18) | (1u << 29));
    const u8 zero = 0;
    BattleContext_SetBattlerValue(context, battler, 67, &zero);
    BattleContext_SetBattlerValue(context, battler, 68, &zero);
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

// Fainting: the pending faint alone.
u32 BattleController_HandlePendingFaint(BattleContext *context, s32 returnStep, s32 stepWhenNone, u32 scriptChoice)
{
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        const u32 b = context->speedOrder[i] & 3;
        const u32 bit = 1u << (24 + b);
        if ((context->battleFlags & bit) == 0) {
            continue;
        }
        context->battleFlags &= ~bit;
        context->faintingBattler = static_cast<s32>(b);
        BattleScript_Load(context, BATTLE_SCRIPT_SUB_ARCHIVE, scriptChoice != 0 ? 6 : 83);
        context->returnStep = returnStep;
        context->controllerStep = 21;
        context->actions[b].handlerStep = static_cast<s32>(BATTLE_ACTION_NONE);
        return 1;
    }
    context->controllerStep = stepWhenNone;
    return 0;
}

// Owner checks.
bool Battler_IsPlayerFirstOwner(BattleSystem *system, BattleContext *context)
{
    const u32 attacker = static_cast<u32>(context->attacker) & 3;
    const CreatureRecord *creature = BattleSystem_GetPartyCreature(system, attacker, context->partySlot[attacker]);
    return creature != nullptr && Creature_IsPlayerFirstOwner(system, creature);
}
