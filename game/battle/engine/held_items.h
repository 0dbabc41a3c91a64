#pragma once
// Held items in battle: the accessors through which every rule reads a
// battler's item (suppressed while its ability is 103 or its item is
// barred for some turns), the check that fires an item when its holder's
// HP, status or stages call for it, the end-of-turn items, and the items
// taken from their holder: eaten by the attacker or thrown at the
// defender. A firing item names the sub-script of archive 1 that shows
// it; the routines set its message fields and parameters.
//
// Item parameters come from the context's item table and each fits in a
// byte or five bits, so every number read from the data is only compared
// or divided by, never used as an index. A divisor of 0 from the data
// (a threshold power that halves to 0, a flavour row of power 0) makes the
// row not fire. A battler index of 4 or more holds nothing.
//
// Sources: held_items.cpp, held_item_triggers.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

enum HeldItemPowerMode : u32 {
    HELD_ITEM_POWER_USABLE = 0,
    HELD_ITEM_POWER_RAW = 1,
    HELD_ITEM_POWER_RAW_UNLESS_BARRED = 2,
};

u32 Battler_GetHeldItem(const BattleContext *context, u32 battler);
u32 Battler_GetHeldItemEffect(const BattleContext *context, u32 battler);
u32 Battler_GetHeldItemPower(const BattleContext *context, u32 battler, u32 mode);
u32 Battler_GetHeldItemMovePower(const BattleContext *context, u32 battler);
u32 Battler_GetHeldItemMoveType(const BattleContext *context, u32 battler);
u32 Battler_GetHeldItemEatenEffect(const BattleContext *context, u32 battler);
u32 Battler_GetHeldItemThrowEffect(const BattleContext *context, u32 battler);
u32 Battler_GetHeldItemThrowPower(const BattleContext *context, u32 battler);

// True when the item fires: msgBattler, msgItem, the sub-script loaded and
// step 21 with the current step to come back to.
bool Battler_RunHeldItemHpStatusCheck(BattleSystem *system, BattleContext *context, u32 battler);
// The same decision, only reporting the sub-script (msgBattler untouched).
bool Battler_GetHeldItemHpStatusScript(BattleSystem *system, BattleContext *context, u32 battler, u32 *subScript);
bool Battler_RunTurnEndHealItem(BattleSystem *system, BattleContext *context, u32 battler);
bool Battler_RunTurnEndStatusItem(BattleSystem *system, BattleContext *context, u32 battler);

// 1 when the attacker may eat the holder's item (scriptParam then holds
// the sub-script, 0 for none).
u32 BattleRules_EatTargetItem(BattleSystem *system, BattleContext *context, u32 holder);
// 1 when the thrower's item can be thrown at the defender, 0 when its
// thrown power is 0.
u32 BattleRules_ApplyThrownItem(BattleSystem *system, BattleContext *context, u32 thrower);
