#pragma once
// A base's layout record as the field reads it: 32 slots of goods with a
// tile each. Slot 0 is fixed at tile (15, 12); slots 1-15 hold goods;
// slots 16-31 hold boulders, goods 6 wherever both coordinates are
// non-zero. The record is kept here as {goods, x, z, reserved} per slot
// until the underground's own layout arrives. A slot above 31 reads 0.
//
// Sources: base_layout.cpp.
#include "zul/types.h"

inline constexpr u32 BASE_LAYOUT_SLOTS = 32;
inline constexpr u32 BASE_LAYOUT_FIRST_BOULDER = 16;
inline constexpr u32 BASE_GOODS_BOULDER = 6;

struct BaseLayoutSlot {
    u8 goods;
    u8 x;
    u8 z;
    u8 reserved;
};

struct BaseLayout {
    BaseLayoutSlot slots[BASE_LAYOUT_SLOTS];
};

u32 BaseLayout_GetGoods(const BaseLayout *layout, u32 slot);
u32 BaseLayout_GetX(const BaseLayout *layout, u32 slot);
u32 BaseLayout_GetZ(const BaseLayout *layout, u32 slot);

// The goods' offsets in half tiles from its tile: half its footprint, so
// that the model stands at the footprint's centre (0 for ids outside the
// goods table).
u32 BaseGoods_GetOffsetX(u32 goods);
u32 BaseGoods_GetOffsetZ(u32 goods);
// The building model of the goods in the area's model list; the goods id
// itself until the goods' model table arrives.
u32 BaseGoods_GetModelId(u32 goods);
