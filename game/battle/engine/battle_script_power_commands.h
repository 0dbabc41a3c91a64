#pragma once
// The battle script commands that work out a move's power (powerOverride)
// or type (typeOverride) from the battle before the damage formula runs
// (which takes the move table's values while these are 0): by HP, weight,
// speed, PP, stages, consecutive use, weather, the held item and the
// individual values; the commands that change the attacker's own types
// (to one of its moves, to a type resisting the last hit, to the
// terrain's), and the terrain's called move and added effect. The base
// power is the power byte of currentMove in the move table.
//
// Bounds: every ratio takes a safe path when its divisor is 0 (a maximum
// HP or an attacker's speed of 0 gives power 1); HP counts at most the
// maximum; terrains above 12 read as 12; weights past the last row take
// the last row; an
// attacker or defender outside 0-3 leaves the power alone (the offset
// commands branch).
//
// Sources: battle_script_power.cpp, battle_script_move_type.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

// battle_script_power.cpp
u32 BtlCmd_SetPowerByRemainingHp(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ComputeRollingPower(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ComputeRepeatedUsePower(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ComputeGiftPower(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ComputeStrengthLevelPower(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ComputeGeneticPowerAndType(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SetPowerByUserHp(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SetPowerByWeight(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SetWeatherDependentPower(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SetPowerBySpeedRatio(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SetPowerIfTargetMoved(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SetPowerByRemainingPp(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SetPowerByTargetHp(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SetPowerByTargetBoosts(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SetPowerFromItem(BattleSystem *system, BattleContext *context);

// battle_script_move_type.cpp
u32 BtlCmd_ChangeTypeToOwnMove(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ChangeTypeToResist(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ChangeTypeByTerrain(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PickTerrainMove(BattleSystem *system, BattleContext *context);
u32 BtlCmd_SetTerrainSecondaryEffect(BattleSystem *system, BattleContext *context);
