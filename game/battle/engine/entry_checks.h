#pragma once
// What announces itself on the field: at the start, after hits and after
// every action the controller asks for the next event until the answer is
// 0: the location's weather (once a battle), abilities that act when their
// holder is on the field (each once per entry, by the battler's
// entryChecksDone bits), form changes by weather and held item, the prize
// doubler, status cures by ability and held-item checks. Each call answers
// one event as a sub-script number; the state in entryCheckState resumes
// the scan, and a run always ends with a call that answers 0 and leaves
// the state at 0.
//
// Random draws are part of the rules (a recording replays only with the
// same ones): the copy-target pick draws for every battler scanned whose
// two foes are both copyable, the best-move scan at every tie, the item
// scan when both foes qualify. Battler indexes of 255 or past the count
// name no battler; a form comes from the item-type table (0-17).
//
// Sources: entry_checks.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

u32 BattleRules_RunEntryChecks(BattleSystem *system, BattleContext *context);
// 1 with 262 or 296 (and msgBattler the battler) when a form must change.
// A temporary creature record that heap 5 cannot give skips the change.
u32 BattleRules_CheckFormChanges(BattleSystem *system, BattleContext *context, u32 *subScript);
u32 BattleRules_PickRandomFoe(BattleSystem *system, BattleContext *context, u32 battler);
// The foe whose ability may be copied, or 255.
u32 BattleRules_PickCopyTarget(BattleSystem *system, BattleContext *context, u32 foe1, u32 foe2);
