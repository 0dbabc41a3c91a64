#pragma once
// The hall-of-fame viewer: the saved records one at a time on the upper
// screen (entry number and date above, the record's creatures as sprites,
// the selected one opaque and crying, its profile or its moves below).
// B closes; A switches profile and moves; Left goes to older records and
// Right to newer ones, both wrapping; Up and Down step through the
// creatures and, past either end, into the next record. Only the 30 newest
// records are reachable. Records without creatures are skipped; with none
// at all only B acts. A species outside 1-493 shows no picture, name or
// gender; move ids past the names print nothing; names are cut at 10 and 7
// characters; a month outside 1-12 prints no month. The argument is the
// loaded hall of fame, which stays the caller's and is only read.
//
// Sources: hall_of_fame_viewer.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

inline constexpr u32 HALL_OF_FAME_VIEWER_HEAP = 60;
inline constexpr u32 HALL_OF_FAME_VIEWER_DISPLAY_HEAP = 61;
inline constexpr u32 HALL_OF_FAME_VIEWER_ARCHIVE = 101;
inline constexpr u32 HALL_OF_FAME_VIEWER_SPRITE_ARCHIVE = 27;
inline constexpr u32 HALL_OF_FAME_VIEWER_BANK = 352;
inline constexpr u32 HALL_OF_FAME_SPECIES_BANK = 412;
inline constexpr u32 HALL_OF_FAME_MOVE_BANK = 647;
inline constexpr u32 HALL_OF_FAME_VIEWER_SOUND_CLOSE = 1550;
inline constexpr u32 HALL_OF_FAME_VIEWER_SOUND_TOGGLE = 1500;

extern const ProcessTemplate HallOfFameViewer_ProcessTemplate;
