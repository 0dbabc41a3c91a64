#pragma once
// Small battler rules over sides and owners: the first battler of a side,
// whether the player first caught the attacker's creature, the catch data
// written into a caught creature, and the alert a battler's gauge carries
// when it is in trouble. The stored-creature form of the owner test is in
// game/battle/battle_rules.h; party rows and the turn-order sort are in
// battle_context.h and turn_order.h.
//
// Sources: owner_checks.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;
struct CreatureRecord;

inline constexpr u32 BATTLE_GAUGE_ALERT = 11;

// The lowest battler on the side, or the battler count.
u32 BattleRules_FindFirstBattlerOfSide(BattleSystem *system, BattleContext *context, u32 side);
bool Battler_IsPlayerFirstOwner(BattleSystem *system, BattleContext *context);
void BattleRules_RecordCaughtCreature(BattleSystem *system, BattleContext *context, CreatureRecord *creature);
// 11 with a status or a bar at half or less, else 0.
u32 Battler_GetGaugeAlertKind(const BattleContext *context, u32 battler, u32 battlerType, u32 flag);
