#pragma once
// Battler selectors and message operands: the codes scripts name battlers
// by, resolved against the context, and a message command's operand words
// (id, argument kind 0-60, the kind's operands) turned into a
// BattleMessage's arguments. A search that finds no battler gives the
// battler count; a battler word of 255 is a failed check and gives 255.
// Callers treat 255 and the count alike: no battler.
//
// Sources: battle_selectors.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleMessage;
struct BattleSystem;

inline constexpr u32 BATTLE_MESSAGE_OPERAND_WORDS = 8;

u32 BattleRules_ResolveBattler(BattleSystem *system, BattleContext *context, u32 selector);
// The resolved battler when it names one (below the count), else false.
bool BattleRules_ResolveBattlerChecked(BattleSystem *system, BattleContext *context, u32 selector, u32 *battler);
// Whether a context's battler word names a battler of this battle.
bool BattleRules_IsBattlerInBattle(const BattleSystem *system, s32 battler);
// The battler such a word names when it is one of this battle's, else false.
bool BattleRules_GetNamedBattler(const BattleSystem *system, s32 word, u32 *battler);

// Operand words a kind takes: 1 (kinds 1-8), 2 (9-30), 3 (31-51), 4 (52-59),
// 6 (60), none otherwise.
u32 BattleScript_GetMessageOperandCount(u32 kind);
// Reads id, kind and the kind's operands into words (8 of them).
void BattleScript_ReadMessageOperands(BattleContext *context, u32 *words);
void BattleScript_BuildMessage(BattleSystem *system, BattleContext *context, const u32 *words, BattleMessage *message);
s32 BattleRules_GetMessageBattler(const BattleContext *context, u32 battler);
void BattleRules_SetShownAbility(BattleContext *context, u32 battler, u32 ability);
void BattleRules_SetShownItem(BattleContext *context, u32 battler, u32 item);
