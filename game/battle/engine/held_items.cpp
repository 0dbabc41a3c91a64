/*
 * Reads a battler's held item in two forms: the usable item, which counts as 0 while an ability or
 * a bar suppresses it, and the raw item as the battler's record has it. Each accessor settles on
 * one form, or on the raw item with the bar test alone, and passes the resulting id to the item
 * table for a single parameter. Nothing here writes to the context, so an answer holds only until
 * the item, the ability or the barred turns change.
 */
#include "game/battle/engine/held_items.h"

#include "game/battle/battle_context.h"
#include "game/battle/engine/ability_rules.h"
#include "game/data/items/item_data.h"

namespace {

constexpr u32 kAbilityNoItems = 103;
constexpr u32 kValueItemBarredTurns = 81;

bool Barred(const BattleContext *context, u32 battler)
{
    return BattleContext_GetBattlerValue(context, battler, kValueItemBarredTurns, nullptr) != 0;
}

u32 RawItem(const BattleContext *context, u32 battler)
{
    return battler < BATTLE_MAX_BATTLERS ? context->battlers[battler].heldItem : 0;
}

u32 Param(const BattleContext *context, u32 item, u32 param)
{
    return static_cast<u32>(BattleContext_GetItemParam(context, item, param));
}

} // namespace

u32 Battler_GetHeldItem(const BattleContext *context, u32 battler)
{
    // The range test comes first so that the lookups after it and the array read below get an
    // index under BATTLE_MAX_BATTLERS.
    if (battler >= BATTLE_MAX_BATTLERS || Battler_GetAbility(context, battler) == kAbilityNoItems
        || Barred(context, battler)) {
        return 0;
    }
    return context->battlers[battler].heldItem;
}

u32 Battler_GetHeldItemEffect(const BattleContext *context, u32 battler)
{
    return Param(context, Battler_GetHeldItem(context, battler), ITEM_PARAM_HOLD_EFFECT);
}

u32 Battler_GetHeldItemPower(const BattleContext *context, u32 battler, u32 mode)
{
    switch (mode) {
    case HELD_ITEM_POWER_USABLE:
        return Param(context, Battler_GetHeldItem(context, battler), ITEM_PARAM_HOLD_EFFECT_POWER);
    case HELD_ITEM_POWER_RAW:
        return Param(context, RawItem(context, battler), ITEM_PARAM_HOLD_EFFECT_POWER);
    case HELD_ITEM_POWER_RAW_UNLESS_BARRED:
        // Ability 103 does not matter in this mode: its holder still gets the item's own power,
        // where the usable mode would look up item 0.
        return Barred(context, battler) ? 0 : Param(context, RawItem(context, battler), ITEM_PARAM_HOLD_EFFECT_POWER);
    default:
        return 0;
    }
}

u32 Battler_GetHeldItemMovePower(const BattleContext *context, u32 battler)
{
    return Param(context, Battler_GetHeldItem(context, battler), ITEM_PARAM_MOVE_POWER);
}

u32 Battler_GetHeldItemMoveType(const BattleContext *context, u32 battler)
{
    return Param(context, Battler_GetHeldItem(context, battler), ITEM_PARAM_MOVE_TYPE);
}

u32 Battler_GetHeldItemEatenEffect(const BattleContext *context, u32 battler)
{
    // Neither ability 103 nor a bar hides the item here, unlike in the throw accessors, which
    // answer 0 for a barred item.
    return Param(context, RawItem(context, battler), ITEM_PARAM_EATEN_EFFECT);
}

u32 Battler_GetHeldItemThrowEffect(const BattleContext *context, u32 battler)
{
    return Barred(context, battler) ? 0 : Param(context, RawItem(context, battler), ITEM_PARAM_THROWN_EFFECT);
}

u32 Battler_GetHeldItemThrowPower(const BattleContext *context, u32 battler)
{
    return Barred(context, battler) ? 0 : Param(context, RawItem(context, battler), ITEM_PARAM_THROWN_POWER);
}
