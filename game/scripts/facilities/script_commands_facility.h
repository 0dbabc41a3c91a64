/*
 * Declares the script command handlers for the battle facilities and for the points, all of one
 * signature. A handler takes its operands from the context in script order and writes answers to
 * script variables. In the reception handlers, 1 comes back after a wait was set or a child task
 * started, and 0 otherwise.
 */
#pragma once
// The battle tower's and the facility receptions' commands, and the
// points commands: 474-484, 660-667, 709, 716, 719, 721-723, 725, 729,
// 730, 732 and 810.
//
// Sources: script_commands_tower.cpp, script_commands_points.cpp,
// script_commands_facility_entry.cpp.
#include "game/scripts/engine/script_context.h"

// Sub-command 2 of 477 resets the system through this (tests replace it).
using TowerResetHandler = void (*)(u32 parameter);
void TowerCommands_SetResetHandler(TowerResetHandler handler);

s32 ScriptCmd_ResetBattleTower(ScriptContext *context);
s32 ScriptCmd_InitBattleTower(ScriptContext *context);
s32 ScriptCmd_FreeBattleTower(ScriptContext *context);
s32 ScriptCmd_BattleTowerCommand(ScriptContext *context);
s32 ScriptCmd_GetTowerPartnerCreature(ScriptContext *context);
s32 ScriptCmd_GiveTowerTrophy(ScriptContext *context);
s32 ScriptCmd_CheckTowerTrophy(ScriptContext *context);
s32 ScriptCmd_SendTowerLinkData(ScriptContext *context);
s32 ScriptCmd_ReceiveTowerLinkData(ScriptContext *context);
s32 ScriptCmd_GetTowerRoomInfo(ScriptContext *context);
s32 ScriptCmd_GetTowerRoomValue(ScriptContext *context);

s32 ScriptCmd_ShowPointsWindow(ScriptContext *context);
s32 ScriptCmd_HidePointsWindow(ScriptContext *context);
s32 ScriptCmd_UpdatePointsWindow(ScriptContext *context);
s32 ScriptCmd_GetPoints(ScriptContext *context);
s32 ScriptCmd_AddPoints(ScriptContext *context);
s32 ScriptCmd_SubtractPoints(ScriptContext *context);
s32 ScriptCmd_CheckPoints(ScriptContext *context);
s32 ScriptCmd_GetPointsExchangeItem(ScriptContext *context);

// Facility B has only a reset among these. C, D and E each have an op command with numbered
// sub-commands, a partner check and a reset.
s32 ScriptCmd_FacilityBReset(ScriptContext *context);
s32 ScriptCmd_FacilityCOp(ScriptContext *context);
s32 ScriptCmd_FacilityCPartnerCheck(ScriptContext *context);
s32 ScriptCmd_FacilityCReset(ScriptContext *context);
// Only facility C has this test; it reads the streak of mode 0.
s32 ScriptCmd_CheckFacilityCStreak50(ScriptContext *context);
s32 ScriptCmd_FacilityDOp(ScriptContext *context);
s32 ScriptCmd_FacilityDPartnerCheck(ScriptContext *context);
s32 ScriptCmd_FacilityDReset(ScriptContext *context);
s32 ScriptCmd_FacilityEOp(ScriptContext *context);
s32 ScriptCmd_FacilityEPartnerCheck(ScriptContext *context);
s32 ScriptCmd_FacilityEReset(ScriptContext *context);
