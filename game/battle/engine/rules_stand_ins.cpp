#include "game/battle/engine/rules_stand_ins.h"

#include "game/battle/battle_system.h"
#include "game/data/items/item_data.h"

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

// The first living foe, else the first foe; draws no random number.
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
