#include "game/battle/engine/rules_stand_ins.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_channel_send.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_friendship.h"
#include "game/data/items/item_data.h"
#include "game/system/frame/debug_assert.h"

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

void BattleContext_SyncBattler(BattleSystem *system, BattleContext *context, u32 battler)
{
    if (battler >= BATTLE_MAX_BATTLERS) {
        return;
    }
    if (context->battlers[battler].heldItem == 0) {
        context->aiArea.state.shownItem[battler] = 0;
    }
    BattleChannel_SendWriteBackCreature(system, context, battler);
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
    return BattleRules_PickRandomFoe(system, context, attacker);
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

namespace {

const u8 kStageNumerator[13] = { 10, 10, 10, 10, 10, 10, 10, 15, 20, 25, 30, 35, 40 };
const u8 kStageDenominator[13] = { 40, 35, 30, 25, 20, 15, 10, 10, 10, 10, 10, 10, 10 };
const u8 kCriticalOdds[5] = { 16, 8, 4, 3, 2 };

u32 Staged(u32 value, s32 stage)
{
    const u32 s = stage < 0 ? 0 : stage > 12 ? 12 : static_cast<u32>(stage);
    return static_cast<u16>(value * kStageNumerator[s] / kStageDenominator[s]);
}

} // namespace

s32 BattleRules_CalcBaseDamage(BattleSystem *, BattleContext *context, u32 move, u32, u32, u32 power, u32,
    u32 attacker, u32 defender, s32 critMultiplier)
{
    if (move >= MOVE_COUNT || attacker >= BATTLE_MAX_BATTLERS || defender >= BATTLE_MAX_BATTLERS) {
        return 2;
    }
    if (critMultiplier < 1) {
        Debug_AssertFailed();
        critMultiplier = 1;
    }
    const MoveData *data = &context->aiArea.moveTable[move];
    const u32 category = MoveData_GetRecordField(data, MOVE_VALUE_CLASS);
    if (power == 0) {
        power = MoveData_GetRecordField(data, MOVE_VALUE_POWER);
    }
    const s32 factor = context->powerFactor < 10 ? 10 : context->powerFactor;
    power = static_cast<u16>(static_cast<s32>(power) * factor / 10);
    const BattlerRecord &a = context->battlers[attacker];
    const BattlerRecord &d = context->battlers[defender];
    if (category > 1) {
        return 2;
    }
    const u32 attackStat = category == 0 ? a.attack : a.spAttack;
    const u32 defenseStat = category == 0 ? d.defense : d.spDefense;
    const s32 attackStage = a.statStages[category == 0 ? 1 : 4];
    const s32 defenseStage = d.statStages[category == 0 ? 2 : 5];
    const bool critical = critMultiplier > 1;
    const u32 attack = critical && attackStage <= 6 ? attackStat : Staged(attackStat, attackStage);
    const u32 defense = critical && defenseStage >= 6 ? defenseStat : Staged(defenseStat, defenseStage);
    s32 damage = static_cast<s32>(attack) * static_cast<s32>(power);
    damage *= a.level * 2 / 5 + 2;
    // A defence worked down to 0 divides as 1.
    damage /= defense == 0 ? 1 : static_cast<s32>(defense);
    damage /= 50;
    return damage + 2;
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

s32 BattleRules_CheckCriticalHit(BattleSystem *system, BattleContext *, u32, u32, u32 critStage, u32 sideConditions)
{
    const u32 stage = critStage > 4 ? 4 : critStage;
    const u32 roll = BattleSystem_Random(system);
    if (roll % kCriticalOdds[stage] == 0 && (sideConditions & (0x7u << 12)) == 0) {
        return 2;
    }
    return 1;
}

void BattleRules_ClearParticipants(BattleContext *context, u32 enemy)
{
    context->expParticipants[(enemy >> 1) & 1] = 0;
}

void BattleRules_MarkParticipants(BattleSystem *system, BattleContext *context, u32 enemy)
{
    if (enemy >= BATTLE_MAX_BATTLERS) {
        return;
    }
    const u32 type = BattleSystem_GetBattleType(system);
    const u32 last = type == 0x4A || type == 0x4B ? 0 : 2;
    for (u32 b = 0; b <= last; b += 2) {
        const u32 absent = (1u << b) | (1u << enemy);
        if ((context->absentMask & absent) == 0 && context->battlers[enemy].hp != 0) {
            context->expParticipants[(enemy >> 1) & 1] |= static_cast<u8>(1u << (context->partySlot[b] & 7));
        }
    }
}

void BattleRules_UpdateFriendshipOnFaint(BattleSystem *system, BattleContext *context, u32 battler)
{
    if (battler >= BATTLE_MAX_BATTLERS || BattleSystem_GetBattlerSide(system, battler) != 0) {
        return;
    }
    CreatureRecord *creature = BattleSystem_GetPartyCreature(system, battler, context->partySlot[battler]);
    if (creature != nullptr) {
        Creature_UpdateFriendship(creature, 6, BattleSystem_GetPlaceNameId(system));
    }
}

void BattleContext_ResetBattler(BattleSystem *, BattleContext *context, u32 battler)
{
    if (battler >= BATTLE_MAX_BATTLERS) {
        return;
    }
    BattlerRecord &b = context->battlers[battler];
    for (s8 &stage : b.statStages) {
        stage = 6;
    }
    b.volatileStatus = 0;
    b.battlerEffectFlags = 0;
    context->moveStates[battler] = {};
    context->battlerTurnFlags[battler] &= ~1u;
}
