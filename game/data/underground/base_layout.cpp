#include "game/data/underground/base_layout.h"

#include "game/data/underground/underground_goods_table.h"

namespace {

constexpr u32 kFixedX = 15;
constexpr u32 kFixedZ = 12;

const BaseLayoutSlot *SlotOf(const BaseLayout *layout, u32 slot)
{
    return layout != nullptr && slot < BASE_LAYOUT_SLOTS ? &layout->slots[slot] : nullptr;
}

} // namespace

u32 BaseLayout_GetGoods(const BaseLayout *layout, u32 slot)
{
    const BaseLayoutSlot *s = SlotOf(layout, slot);
    if (s == nullptr) {
        return 0;
    }
    if (slot >= BASE_LAYOUT_FIRST_BOULDER) {
        return s->x != 0 && s->z != 0 ? BASE_GOODS_BOULDER : 0;
    }
    return s->goods;
}

u32 BaseLayout_GetX(const BaseLayout *layout, u32 slot)
{
    const BaseLayoutSlot *s = SlotOf(layout, slot);
    return s == nullptr ? 0 : (slot == 0 ? kFixedX : s->x);
}

u32 BaseLayout_GetZ(const BaseLayout *layout, u32 slot)
{
    const BaseLayoutSlot *s = SlotOf(layout, slot);
    return s == nullptr ? 0 : (slot == 0 ? kFixedZ : s->z);
}

u32 BaseGoods_GetOffsetX(u32 goods)
{
    return goods < UNDERGROUND_GOODS_COUNT ? UndergroundGoods_GetWidth(goods) : 0;
}

u32 BaseGoods_GetOffsetZ(u32 goods)
{
    return goods < UNDERGROUND_GOODS_COUNT ? UndergroundGoods_GetDepth(goods) : 0;
}

u32 BaseGoods_GetModelId(u32 goods)
{
    return goods;
}
