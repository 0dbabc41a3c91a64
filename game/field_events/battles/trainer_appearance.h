#pragma once
// The sixteen trainer appearances a player can show in link rooms, eight
// per gender (row = gender x 8 + i), each an appearance id with its trainer
// class. Lookups of an unknown appearance fall back to row 0.
//
// Sources: trainer_appearance.cpp.
#include "zul/types.h"

struct StringTemplate;

inline constexpr u32 TRAINER_APPEARANCE_CHOICES = 4;
inline constexpr u32 TRAINER_CLASS_NAME_BANK = 619;
inline constexpr u32 RECORD_GRAPHICS_ARCHIVE = 86;
inline constexpr u32 RECORD_PALETTE_MEMBER = 7;
inline constexpr u32 RECORD_PALETTE_BLOCK_SIZE = 576;

inline constexpr u32 TRAINER_APPEARANCE_ROW = 0;
inline constexpr u32 TRAINER_APPEARANCE_BATTLE_CLASS = 1;
inline constexpr u32 TRAINER_APPEARANCE_NAME_CLASS = 2;

// Row index of the gender's first row with that appearance id; 0 when none.
u32 TrainerAppearance_FindIndex(u32 gender, u32 appearance);
// kind 0 the row index, 1 the class for battle, 2 the class whose name
// lies in bank 619; any other kind gives 0.
u32 TrainerAppearance_Get(u32 gender, u32 appearance, u32 kind);
// The appearance when it is one of the sixteen, else row 0's (an
// appearance a peer sent may be anything).
u32 TrainerAppearance_Check(u32 appearance);
// The appearance id of choice 0-3 offered to a trainer id (its low three
// bits pick the four); a choice above 3 or a gender above 1 gives row 0's.
u32 TrainerAppearance_GetChoice(u32 trainerId, u32 gender, u32 choice);
// The class names (bank 619) of the four choices into slots 0-3.
void TrainerAppearance_SetChoiceNames(u32 trainerId, u32 gender, StringTemplate *words);
// A new 576-byte block whose first 512 bytes are the 256 colours of the
// record screen's palette (the rest zero; zero too where the palette is
// missing or shorter). The caller frees it; null when the heap is full.
u16 *TrainerAppearance_LoadRecordPalette(u32 heapId);
