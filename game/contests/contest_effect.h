#pragma once
// The contest effects of moves: for each of the 24 effect ids (move data
// field 10) the appeal a move of that effect earns before any rule, in
// tenths of a heart, and the two entries of bank 210 that describe it on
// the acting round's buttons; other screens show the one-entry
// description, entry effect + 45; and up to five result messages (entries
// of bank 211 with the placeholder kind the round fills). An effect above 23 is a failed check and
// reads as effect 0 (no appeal, entries 0).
//
// Sources: contest_effect.cpp.
#include "zul/types.h"

inline constexpr u32 CONTEST_EFFECT_COUNT = 24;
inline constexpr u32 CONTEST_EFFECT_TEXT_BANK = 210;
inline constexpr u32 CONTEST_EFFECT_RESULT_BANK = 211;
inline constexpr u32 CONTEST_EFFECT_MESSAGES = 5;
inline constexpr u16 CONTEST_EFFECT_NO_MESSAGE = 0xFFFF;

u32 ContestEffect_GetAppeal(u32 effect);
void ContestEffect_GetDescriptionEntries(u32 effect, u16 *first, u16 *second);
u32 ContestEffect_GetDescriptionId(u32 effect);
// Message k (1-4; any other k gives message 0): its bank-211 entry
// (CONTEST_EFFECT_NO_MESSAGE when the effect has none) and kind.
void ContestEffect_GetResultMessage(u32 effect, u32 k, u16 *entry, u16 *kind);
