#include "game/data/underground/underground_goods.h"

#include "game/data/blocks/block_access.h"

namespace {

u8 *Bytes(UndergroundData *data)
{
    return reinterpret_cast<u8 *>(data);
}

const u8 *Bytes(const UndergroundData *data)
{
    return reinterpret_cast<const u8 *>(data);
}

u32 CountUsed(const u8 *list, u32 slots)
{
    u32 n = 0;
    while (n < slots && list[n] != 0) {
        ++n;
    }
    return n;
}

} // namespace

u32 Underground_AddGoods(UndergroundData *data, u32 goods)
{
    u8 *slots = Bytes(data) + UNDERGROUND_GOODS_OFFSET;
    for (u32 i = 0; i < UNDERGROUND_GOODS_SLOTS; ++i) {
        if (slots[i] == 0) {
            slots[i] = static_cast<u8>(goods);
            return 1;
        }
    }
    return 0;
}

u32 Underground_HasFreeGoodsSlot(const UndergroundData *data)
{
    const u8 *slots = Bytes(data) + UNDERGROUND_GOODS_OFFSET;
    for (u32 i = 0; i < UNDERGROUND_GOODS_SLOTS; ++i) {
        if (slots[i] == 0) {
            return 1;
        }
    }
    return 0;
}

u32 Underground_CountGoods(const UndergroundData *data)
{
    return CountUsed(Bytes(data) + UNDERGROUND_GOODS_OFFSET, UNDERGROUND_GOODS_SLOTS);
}

u32 Underground_AddTrap(UndergroundData *data, u32 trap)
{
    u8 *bag = Bytes(data) + UNDERGROUND_TRAPS_OFFSET;
    const u32 used = CountUsed(bag, UNDERGROUND_BAG_SLOTS);
    if (used == UNDERGROUND_BAG_SLOTS) {
        return 0;
    }
    bag[used] = static_cast<u8>(trap);
    return 1;
}

u32 Underground_CountTraps(const UndergroundData *data)
{
    return CountUsed(Bytes(data) + UNDERGROUND_TRAPS_OFFSET, UNDERGROUND_BAG_SLOTS);
}

u32 Underground_AddSphere(UndergroundData *data, u32 kind, u32 size)
{
    u8 *kinds = Bytes(data) + UNDERGROUND_SPHERE_KINDS_OFFSET;
    const u32 used = CountUsed(kinds, UNDERGROUND_BAG_SLOTS);
    if (used == UNDERGROUND_BAG_SLOTS) {
        return 0;
    }
    kinds[used] = static_cast<u8>(kind);
    Bytes(data)[UNDERGROUND_SPHERE_SIZES_OFFSET + used] = static_cast<u8>(size);
    return 1;
}

u32 Underground_CountSpheres(const UndergroundData *data)
{
    return CountUsed(Bytes(data) + UNDERGROUND_SPHERE_KINDS_OFFSET, UNDERGROUND_BAG_SLOTS);
}

u32 Underground_AddTreasure(UndergroundData *data, u32 treasure)
{
    u8 *list = Bytes(data) + UNDERGROUND_TREASURES_OFFSET;
    const u32 used = CountUsed(list, UNDERGROUND_BAG_SLOTS);
    if (used == UNDERGROUND_BAG_SLOTS || treasure == 0) {
        return 0;
    }
    list[used] = static_cast<u8>(treasure);
    return 1;
}

u32 Underground_CountTreasures(const UndergroundData *data)
{
    return CountUsed(Bytes(data) + UNDERGROUND_TREASURES_OFFSET, UNDERGROUND_BAG_SLOTS);
}

void Underground_SetItemFlag(UndergroundData *data)
{
    Bytes(data)[UNDERGROUND_ITEM_FLAG_OFFSET] = 1;
}

u32 Underground_GetItemFlag(const UndergroundData *data)
{
    return Bytes(data)[UNDERGROUND_ITEM_FLAG_OFFSET];
}

u32 UndergroundRecords_GetCounter(const UndergroundRecords *records)
{
    return records->words[0] & UNDERGROUND_COUNTER_MASK;
}

bool UndergroundRecords_IsTopRank(const UndergroundRecords *records)
{
    return UndergroundRecords_GetCounter(records) >= UNDERGROUND_TOP_RANK_COUNTER;
}
