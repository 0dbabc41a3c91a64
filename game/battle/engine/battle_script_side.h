#pragma once
// The battle script commands for side and field conditions: the two damage
// screens, the stat and status guards with their turn counters, the entry
// hazards (spikes up to three layers, toxic layers up to two, the stone
// hazard) and what they take on entry, the weather's end-of-turn damage
// and healing, a side's redirection, and tests and clears of the side
// counters (the counter test, command 155, is battle_script_side_check's).
// The turn controller counts the turns down.
//
// Layout: sideConditions[side] holds the condition bits; the low word of
// sideCounters[side] the turn counters and the battlers that raised them
// (screen A 0-4, screen B 5-9, stat guard 10-14, status guard 15-19, the
// redirection 20-22), the high word the spikes (0-1) and toxic (2-3)
// layers.
//
// Bounds: a battler word or selector that names no battler takes the
// failure branch (or does nothing); a stone-hazard effectiveness outside
// the chart's values takes no damage.
//
// Sources: battle_script_side.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

u32 BtlCmd_SetScreenB(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SetScreenA(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SetStatGuard(BattleSystem *system, BattleContext *context);
u32 BtlCmd_AddSpikesLayer(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ComputeSpikesDamage(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ComputeWeatherEndOfTurn(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SetStatusGuard(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ClearOneHazard(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ComputeWeatherHealAmount(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SetRedirection(BattleSystem *system, BattleContext *context);
u32 BtlCmd_BreakScreens(BattleSystem *system, BattleContext *context);
u32 BtlCmd_AddToxicLayer(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ApplyToxicLayersOnEntry(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ComputeStoneHazardDamage(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpIfWeatherSuppressed(BattleSystem *system, BattleContext *context);

// The divisor of maximum HP the stone hazard takes at a rock-type
// effectiveness of 10-160; 0 (no damage) for 0 and any other value.
u32 BattleRules_GetStoneHazardDivisor(u32 effectiveness);
