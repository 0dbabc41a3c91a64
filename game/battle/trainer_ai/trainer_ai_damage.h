#pragma once
// The trainer AI's damage estimate: a hypothetical use of a move against
// the AI's current defender through the battle's own damage formula and
// type chart, with the power and type of the moves that work them out at
// use time. Nothing in the battle changes: the fixed-damage bit of the
// battle flags is set and cleared around the type chart, and the marks the
// ability queries leave (an ignored ability, on the user's hit record and
// in the battle flags) are taken back, since no move was used.
//
// Random numbers: the estimates of move 149 and move 222 draw one number
// each, every time; nothing else draws.
//
// Bounds: a user or defender past 3, a move 0 (no move at all) or one past
// the move table estimate 0; a user whose worked-out speed is 0 counts as
// speed 1 for move 360.
//
// Sources: trainer_ai_damage.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

inline constexpr u32 TRAINER_AI_DAMAGE_SLOTS = 4;
inline constexpr u32 TRAINER_AI_DAMAGE_STATS = 6;

// Whether the AI counts the move as a damaging one: an effect that always
// counts, or a power of 2 or more with an effect that is not excluded.
bool TrainerAI_IsDamagingMove(const BattleContext *context, u32 move);

// Per slot the estimate of each counting move (the others 0), with the
// slot's own damage roll in roll mode 1 and 100 % otherwise; returns the
// largest (0 when none counts).
s32 TrainerAI_CalcBestDamage(BattleSystem *system, BattleContext *context, u32 user,
    const u16 moves[TRAINER_AI_DAMAGE_SLOTS], s32 estimates[TRAINER_AI_DAMAGE_SLOTS], u32 heldItem,
    const u8 individualValues[TRAINER_AI_DAMAGE_STATS], u32 ability, u32 itemBlockedTurns, u32 rollMode);

// The damage of the move used by user against the AI's defender with the
// roll in percent applied (never 0 for a non-zero damage); 0 when the
// defender is immune. The held item, individual values, ability and
// item-blocked timer decide only the moves that take their power or type
// from them.
s32 TrainerAI_CalcMoveDamage(BattleSystem *system, BattleContext *context, u32 move, u32 heldItem,
    const u8 individualValues[TRAINER_AI_DAMAGE_STATS], u32 user, u32 ability, u32 itemBlockedTurns, u32 roll);

// The attacker's move against the defender (of the AI's record): 40 for a
// neutral hit, scaled by the same-type bonus and the type chart, with 120,
// 240, 30 and 15 read as 80, 160, 20 and 10; 0 for an immune defender.
u32 TrainerAI_CalcEffectivenessScore(BattleSystem *system, BattleContext *context, u32 move);

// While an evaluation runs (the battle stands still meanwhile) estimates
// and effectiveness scores are kept and asked again for nothing; each
// call starts without any, keeping them from then on or not.
void TrainerAI_KeepEstimates(BattleContext *context, bool keep);

// The damage formula's uses by the estimates since the program started,
// for measurements.
u32 TrainerAI_GetDamageFormulaCalls();

// The type the move takes when the battler uses it, or 0: the move keeps
// its own type.
u32 TrainerAI_GetMoveType(BattleSystem *system, BattleContext *context, u32 battler, u32 move);
