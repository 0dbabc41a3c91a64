#pragma once
// The underground's goods store as the gift handout asks it, until the
// underground's block arrives: 200 slots per save, kept beside the save in
// memory (not yet written out), filled from the first free slot. Goods ids
// are 1-138; 0 is none.
// Sources: underground_goods_stand_in.cpp.
#include "zul/types.h"

struct SaveData;

inline constexpr u32 UNDERGROUND_GOODS_SLOTS = 200;
inline constexpr u32 UNDERGROUND_GOODS_KINDS = 139;

// Used slots, stopping at the first empty one.
u32 Underground_CountGoods(SaveData *save);
// 1 when stored; 0 when full or the id is no goods.
u32 Underground_AddGoods(SaveData *save, u32 goods);
// Forgets the store of every save (tests start from empty).
void Underground_ClearGoodsStandIn();
