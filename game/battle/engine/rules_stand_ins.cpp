#include "game/battle/engine/rules_stand_ins.h"

#include "game/battle/battle_context.h"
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
