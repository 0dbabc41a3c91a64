#pragma once
// The goods of a visited base placed as map props when the field map
// starts: each slot's goods at its tile inside the base's map block, moved
// by the goods' half-tile offsets. Nothing happens outside a base; goods
// ids outside the goods table place nothing.
//
// Sources: base_goods.cpp.
#include "zul/types.h"

struct FieldSystem;

// The number of props placed.
u32 FieldMap_PlaceBaseGoods(FieldSystem *fieldSystem);
// The base's PC prop placed last becomes the model at the same place; 0
// when no PC prop stands (outside a base, a map opened since without one)
// or the model could not be placed.
u32 FieldMap_ReplaceBasePc(FieldSystem *fieldSystem, u32 model);
