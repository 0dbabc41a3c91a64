#include "game/battle/engine/rules_stand_ins.h"

#include "game/battle/battle_system.h"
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

bool Battler_CanChooseAction(BattleContext *, u32)
{
    return true;
}

bool Battler_IsTrapped(BattleSystem *, BattleContext *, u32)
{
    return false;
}

u32 BattleRules_GetUnusableMoves(BattleContext *context, u32 battler)
{
    u32 mask = 0;
    for (u32 slot = 0; slot < 4; slot++) {
        if (!BattleRules_CheckMoveUsable(context, battler, slot)) {
            mask |= 1u << slot;
        }
    }
    return mask;
}

bool BattleRules_CheckMoveUsable(BattleContext *context, u32 battler, u32 slot)
{
    if (battler >= BATTLE_MAX_BATTLERS || slot >= 4) {
        return false;
    }
    const BattlerRecord &record = context->battlers[battler];
    return record.moves[slot] != 0 && record.pp[slot] != 0;
}

u32 BattleRules_ChooseTarget(BattleSystem *system, BattleContext *context, u32 attacker, u32 move)
{
    (void)move;
    const u32 side = BattleSystem_GetBattlerSide(system, attacker);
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

u32 Battler_GetAbility(BattleContext *context, u32 battler)
{
    return BattleContext_GetAbility(context, battler);
}

bool BattleRules_DefenderAbilityApplies(BattleContext *context, u32 attacker, u32 defender, u32 ability)
{
    const bool has = Battler_GetAbility(context, defender) == ability;
    if (Battler_GetAbility(context, attacker) == 104) {
        if (has && attacker < BATTLE_MAX_BATTLERS && (context->hitRecords[attacker].flags & (1u << 3)) == 0) {
            context->hitRecords[attacker].flags |= 1u << 3;
            context->battleFlags |= 1u << 23;
        }
        return false;
    }
    return has;
}

u32 Battler_GetHeldItem(BattleContext *context, u32 battler)
{
    return BattleContext_GetUsableHeldItem(context, battler);
}

u32 Battler_GetHeldItemEffect(BattleContext *context, u32 battler)
{
    return BattleContext_GetHoldEffect(context, battler);
}

u32 Battler_GetHeldItemPower(BattleContext *context, u32 battler, u32 mode)
{
    (void)mode;
    return static_cast<u32>(
        BattleContext_GetItemParam(context, Battler_GetHeldItem(context, battler), ITEM_PARAM_HOLD_EFFECT_POWER));
}

bool Battler_RunHeldItemHpStatusCheck(BattleSystem *, BattleContext *, u32)
{
    return false;
}

bool Battler_GetHeldItemHpStatusScript(BattleSystem *, BattleContext *, u32, u32 *)
{
    return false;
}

bool Battler_RunTurnEndHealItem(BattleSystem *, BattleContext *, u32)
{
    return false;
}

bool Battler_RunTurnEndStatusItem(BattleSystem *, BattleContext *, u32)
{
    return false;
}

bool Battler_CheckAbilityStatusCure(BattleSystem *, BattleContext *, u32, bool)
{
    return false;
}

u32 BattleRules_FindFirstBattlerOfSide(BattleSystem *system, BattleContext *, u32 side)
{
    for (u32 i = 0; i < system->battlerCount && i < BATTLE_MAX_BATTLERS; i++) {
        if (BattleSystem_GetBattlerSide(system, i) == side) {
            return i;
        }
    }
    return system->battlerCount;
}

s32 BattleRules_ApplyTypeEffectiveness(BattleSystem *, BattleContext *, u32, u32, u32, u32, s32 damage, u32 *)
{
    return damage;
}

u32 BattleRules_CountMoves(BattleSystem *, BattleContext *context, u32 battler)
{
    u32 n = 0;
    while (battler < BATTLE_MAX_BATTLERS && n < 4 && context->battlers[battler].moves[n] != 0) {
        n++;
    }
    return n;
}

bool BattleRules_IsMoveEffectInList(const BattleContext *context, u32 move)
{
    static const u16 kEffects[] = { 41, 87, 88, 89, 144, 227 };
    if (move >= MOVE_COUNT) {
        return false;
    }
    const u32 effect = MoveData_GetRecordField(&context->aiArea.moveTable[move], MOVE_VALUE_EFFECT);
    for (u16 e : kEffects) {
        if (effect == e) {
            return true;
        }
    }
    return false;
}
