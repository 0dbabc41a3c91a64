#pragma once
// What the battle tower gives the field's scripts for their messages: the
// template naming the banned species the player has seen. An opponent's
// message comes from the tower record (game/scripts/tower).
//
// Sources: tower_words.cpp.
#include "zul/types.h"

struct SaveData;
struct StringTemplate;

inline constexpr u32 TOWER_BANNED_TEMPLATE_SLOTS = 19;
inline constexpr u32 TOWER_BANNED_TEMPLATE_CAPACITY = 14;
inline constexpr u32 TOWER_TEMPLATE_HEAP = 4;

// A new template of 19 slots of 14 characters (heap 4): slot 0 the number
// (one digit), then the name of each banned species, in table order, that
// the creature index has seen; *count = the names. Null (count 0) when it
// cannot be allocated. The caller frees it.
StringTemplate *BattleTower_NewBannedSpeciesTemplate(SaveData *save, u32 number, u32 colour, u32 style, u32 *count);
