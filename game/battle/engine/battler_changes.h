#pragma once
// Changes to the battlers at the seams of a battle: leaving the field
// (plainly, or passing its state on while battleFlags bit 8 is set), the
// reset after a faint, the turn start, a script adding an amount to one of
// a battler's values, the experience participants, the record of distinct
// moves used, the friendship change of a player's creature that faints and
// the status icon the gauges show.
//
// Bounds: a battler past 3 or a value id outside the table of
// Battler_AddValue is a failed check that changes nothing. Adding keeps
// every value within its field: stages 0-12, friendship 0-255, HP 0 to the
// maximum, PP 0 to the slot's maximum; bit fields wrap within their width.
//
// Sources: battler_changes.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;
struct BattlerRecord;

// Status icon kinds.
inline constexpr u32 BATTLE_STATUS_ICON_NONE = 0;
inline constexpr u32 BATTLE_STATUS_ICON_SLEEP = 1;
inline constexpr u32 BATTLE_STATUS_ICON_POISON = 2;
inline constexpr u32 BATTLE_STATUS_ICON_BURN = 3;
inline constexpr u32 BATTLE_STATUS_ICON_FREEZE = 4;
inline constexpr u32 BATTLE_STATUS_ICON_PARALYSIS = 5;

// Friendship events of a fainting creature.
inline constexpr u32 BATTLE_FAINT_EVENT = 6;
inline constexpr u32 BATTLE_FAINT_EVENT_STRONG_FOE = 8;

void Battler_AddValue(BattlerRecord *record, u32 id, s32 amount);
void BattleContext_AddBattlerValue(BattleContext *context, u32 battler, u32 id, s32 amount);

void BattleRules_ClearParticipants(BattleContext *context, u32 enemy);
void BattleRules_MarkParticipants(BattleSystem *system, BattleContext *context, u32 enemy);

void Battler_BeginCharge(BattleContext *context, u32 battler);
void Battler_CancelCharge(BattleContext *context, u32 battler);
u32 Battler_GetStatusIconCode(const BattleContext *context, u32 battler);

// Clears the AI's shown item of a battler that now holds none, then sends
// display command 39 so that its values go back into its party creature.
void BattleRules_AfterItemUsedUp(BattleSystem *system, BattleContext *context, u32 battler);

void BattleContext_SwitchOutBattler(BattleSystem *system, BattleContext *context, u32 battler);
void BattleContext_ResetBattler(BattleSystem *system, BattleContext *context, u32 battler);
void BattleContext_ResetTurnRecords(BattleSystem *system, BattleContext *context);

bool Battler_MoveFailedThisTurn(const BattleContext *context, u32 battler);
void BattleContext_ResetMoveStatus(BattleSystem *system, BattleContext *context);

// The event (6 or 8) a player's battler's faint brings, 0 for an enemy.
u32 BattleRules_GetFaintFriendshipEvent(BattleSystem *system, BattleContext *context, u32 battler);
void BattleRules_UpdateFriendshipOnFaint(BattleSystem *system, BattleContext *context, u32 battler);
void BattleContext_AddMoveUsed(BattleSystem *system, BattleContext *context);
