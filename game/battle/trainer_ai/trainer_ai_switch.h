#pragma once
// The trainer AI's action before its move: fight, use one of the trainer's
// items on the battler, or switch it for a reserve. Fixed rules decide, not
// the program: a chain of switch checks (trapped, no reserve, perish count,
// only one reserve beats the foe's guard, every move without effect, an
// absorbing reserve, sleep that a switch cures, a super-effective move or
// large boosts keep it in, a reserve that resists the last hit), then a
// scan of the trainer's up to four items.
//
// A reserve is a creature of the battler's party able to fight that is
// neither on the field for the battler or its partner nor the pending
// switch of either (the partner is the battler itself in battle types with
// bit 0x10 or 0x8). The switch target is the battler's pendingSlot; 6
// leaves the reserve to be chosen later. An item decision fills the AI's
// itemUsed, itemKind and itemDetail of the trainer (battler >> 1) and
// takes the item from its list.
//
// Random numbers: each chance draws only when its test is reached.
//
// Sources: trainer_ai_switch.cpp, trainer_ai_items.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

enum TrainerAIAction : u32 {
    TRAINER_AI_ACTION_FIGHT = 1,
    TRAINER_AI_ACTION_ITEM = 2,
    TRAINER_AI_ACTION_SWITCH = 3,
};

enum TrainerAIItemKind : u8 {
    TRAINER_AI_ITEM_FULL_RESTORE = 0,
    TRAINER_AI_ITEM_HP = 1,
    TRAINER_AI_ITEM_CURE = 2,
    TRAINER_AI_ITEM_STAT = 3,
    TRAINER_AI_ITEM_GUARD = 4,
};

u32 TrainerAI_ChooseAction(BattleSystem *system, u32 battler);
bool TrainerAI_ShouldSwitch(BattleSystem *system, BattleContext *context, u32 battler);
bool TrainerAI_ShouldUseItem(BattleSystem *system, u32 battler);
// Whether a move of the battler is super effective against a battler of
// the other side; without certain, a found move counts 9 times in 10.
bool TrainerAI_HasSuperEffectiveMove(BattleSystem *system, BattleContext *context, u32 battler, bool certain);
// A reserve that takes the last hit with an effectiveness bit of mask and
// has a move super effective against its user, chosen one time in n.
bool TrainerAI_FindResistingSwitch(BattleSystem *system, BattleContext *context, u32 battler, u32 mask, u32 n);
