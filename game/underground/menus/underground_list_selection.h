#pragma once
// The item the player last chose in an underground list (its index and id,
// one for the whole visit, on heap 15) and the wrappers through which
// digging, traps and bases add to and take from the bags of save block 12.
//
// The valid ids: traps 1-33, sphere items 1-10 (1-5 the kinds, 6-10 the
// kinds again), treasures 11-59, carried goods 1-138; any other id is
// refused. A removal takes the chosen item only while the argument names
// it and the bag still holds it at the chosen index.
//
// Sources: underground_list_selection.cpp.
#include "zul/types.h"

struct UndergroundData;

inline constexpr u32 UNDERGROUND_LAST_TRAP = 33;
inline constexpr u32 UNDERGROUND_FIRST_TREASURE = 11;
inline constexpr u32 UNDERGROUND_LAST_TREASURE = 59;
inline constexpr u32 UNDERGROUND_LAST_GOODS = 138;
inline constexpr u32 UNDERGROUND_LAST_SPHERE_ITEM = 10;
inline constexpr u8 UNDERGROUND_NO_SELECTION = 0xFF;

// Both answer nothing without room on heap 15; a second create keeps the
// first.
void Underground_CreateListSelection(UndergroundData *block);
void Underground_FreeListSelection();
// Every list choice (index -2 for a cancel).
void Underground_SelectListItem(u32 index, u32 item);
u32 Underground_GetSelectedIndex();
u32 Underground_GetSelectedItem();

bool Underground_IsValidTrap(u32 id);
bool Underground_IsValidSphereKind(u32 kind);
bool Underground_IsValidTreasure(u32 id);
bool Underground_IsValidGoods(u32 id);

// 1 when added, 0 when full, refused or without a selection record.
u32 Underground_AddSphereItem(u32 id, u32 size);
u32 Underground_AddTreasureItem(u32 id);
u32 Underground_AddTrapItem(u32 id);
u32 Underground_AddCarriedGoodsItem(u32 id);
// 1 when the chosen item went.
u32 Underground_RemoveSelectedTrap(u32 id);
u32 Underground_RemoveSelectedSphere(u32 kind);
u32 Underground_RemoveSelectedGoods(u32 id);
u32 Underground_RemoveSelectedTreasure(u32 id);
