#include "game/battle/engine/rules_stand_ins.h"

#include "game/battle/battle_system.h"
#include "game/data/items/item_data.h"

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

u32 BattleRules_RunEntryChecks(BattleSystem *, BattleContext *)
{
    return 0;
}

bool Battler_IsLoafing(BattleContext *, u32)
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

bool BattleRules_CheckStopRequest(BattleSystem *, BattleContext *)
{
    return false;
}
