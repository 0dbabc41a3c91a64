/*
 * Edits lists of byte-sized ids kept at fixed offsets inside the underground save data. The length
 * of a bag or of the home goods is not stored but found by walking to the first 0, so removing or
 * moving an item must leave no gap. Placement slots refer to home goods by position plus one,
 * which is why removing or moving goods rewrites those references in the same call. The general
 * bag operations find their columns through one layout table, and spheres keep kind and size in
 * two columns that change together.
 */
#include "game/data/underground/underground_goods.h"

#include "game/data/blocks/block_access.h"
#include "game/data/underground/underground_block.h"

#include <cstring>
#include <iterator>

namespace {

// Views the block as raw bytes, since the offset constants count bytes from its start.
u8 *Bytes(UndergroundData *data)
{
    return reinterpret_cast<u8 *>(data);
}

const u8 *Bytes(const UndergroundData *data)
{
    return reinterpret_cast<const u8 *>(data);
}

// Stops at the first 0 or after `slots` bytes, so a full list needs no terminator. For 7, 3, 0, 9
// the count is 2: what lies behind a 0 is not seen.
u32 CountUsed(const u8 *list, u32 slots)
{
    u32 n = 0;
    while (n < slots && list[n] != 0) {
        ++n;
    }
    return n;
}

struct BagLayout {
    u32 offset;
    u32 sizes; // 0: no sizes
};

// Indexed directly by UndergroundBag, so the rows must stay in the enum's order.
constexpr BagLayout kBags[] = {
    { UNDERGROUND_TRAPS_OFFSET, 0 },
    { UNDERGROUND_SPHERE_KINDS_OFFSET, UNDERGROUND_SPHERE_SIZES_OFFSET },
    { UNDERGROUND_CARRIED_GOODS_OFFSET, 0 },
    { UNDERGROUND_TREASURES_OFFSET, 0 },
};

// Null for a value outside the enum. Underground_CountBag turns that into a count of 0, and the
// other bag operations test their index against that count before they use the pointer, so they
// need no null check of their own.
const BagLayout *Layout(UndergroundBag bag)
{
    return bag < std::size(kBags) ? &kBags[bag] : nullptr;
}

// Moves one byte column's item from `from` to `to` (both inside).
void MoveByte(u8 *list, u32 from, u32 to)
{
    const u8 item = list[from];
    // Only the items between the two places shift, by one, into the hole left by `from`. With A B
    // C D, moving 0 to 2 gives B C A D and moving 3 to 1 gives A D B C. The ranges overlap, hence
    // memmove; equal places move zero bytes.
    if (from < to) {
        std::memmove(list + from, list + from + 1, to - from);
    } else {
        std::memmove(list + to + 1, list + to, from - to);
    }
    list[to] = item;
}

} // namespace

u32 Underground_AddCarriedGoods(UndergroundData *data, u32 goods)
{
    u8 *bag = Bytes(data) + UNDERGROUND_CARRIED_GOODS_OFFSET;
    const u32 used = CountUsed(bag, UNDERGROUND_BAG_SLOTS);
    // Only the low byte is stored, so an id such as 256 would be written as 0 and the bag would
    // still end there; it is refused along with 0.
    if (used == UNDERGROUND_BAG_SLOTS || (goods & 0xFF) == 0) {
        return 0;
    }
    bag[used] = static_cast<u8>(goods);
    return 1;
}

u32 Underground_CountCarriedGoods(const UndergroundData *data)
{
    return CountUsed(Bytes(data) + UNDERGROUND_CARRIED_GOODS_OFFSET, UNDERGROUND_BAG_SLOTS);
}

u32 Underground_CountBag(const UndergroundData *data, UndergroundBag bag)
{
    const BagLayout *layout = Layout(bag);
    return layout != nullptr && data != nullptr ? CountUsed(Bytes(data) + layout->offset, UNDERGROUND_BAG_SLOTS) : 0;
}

u32 Underground_GetBagItem(const UndergroundData *data, UndergroundBag bag, u32 index)
{
    if (index >= Underground_CountBag(data, bag)) {
        return 0;
    }
    return Bytes(data)[Layout(bag)->offset + index];
}

u32 Underground_GetBagItemSize(const UndergroundData *data, UndergroundBag bag, u32 index)
{
    // The kinds column alone sets how many spheres there are, so a size of 0 in the middle does
    // not end the bag.
    if (index >= Underground_CountBag(data, bag) || Layout(bag)->sizes == 0) {
        return 0;
    }
    return Bytes(data)[Layout(bag)->sizes + index];
}

u32 Underground_RemoveBagItem(UndergroundData *data, UndergroundBag bag, u32 index)
{
    const u32 count = Underground_CountBag(data, bag);
    if (index >= count) {
        return 0;
    }
    const BagLayout *layout = Layout(bag);
    // Kinds and sizes are closed up at the same index; shifting only one column would give every
    // later sphere its neighbour's size.
    for (u32 column : { layout->offset, layout->sizes }) {
        if (column == 0) {
            continue;
        }
        u8 *list = Bytes(data) + column;
        // Shifts the whole tail, not just the used part. At index 39 the length is 0, and clearing
        // the last slot is then what removes the item.
        std::memmove(list + index, list + index + 1, UNDERGROUND_BAG_SLOTS - index - 1);
        list[UNDERGROUND_BAG_SLOTS - 1] = 0;
    }
    return 1;
}

u32 Underground_MoveBagItem(UndergroundData *data, UndergroundBag bag, u32 from, u32 to)
{
    const u32 count = Underground_CountBag(data, bag);
    if (from >= count) {
        return 0;
    }
    // With 3 items, a target of 10 becomes 2. The subtraction cannot wrap, because `from` being
    // inside means the count is at least 1.
    to = to < count ? to : count - 1;
    const BagLayout *layout = Layout(bag);
    MoveByte(Bytes(data) + layout->offset, from, to);
    if (layout->sizes != 0) {
        MoveByte(Bytes(data) + layout->sizes, from, to);
    }
    return 1;
}

u32 Underground_AddGoods(UndergroundData *data, u32 goods)
{
    u8 *slots = Bytes(data) + UNDERGROUND_GOODS_OFFSET;
    for (u32 i = 0; i < UNDERGROUND_GOODS_SLOTS; ++i) {
        // Takes the first hole anywhere in the 200 slots, not the place after the last used one.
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

u32 Underground_GetGoods(const UndergroundData *data, u32 n)
{
    return n < Underground_CountGoods(data) ? Bytes(data)[UNDERGROUND_GOODS_OFFSET + n] : 0;
}

u32 Underground_PlaceGoods(UndergroundData *data, u32 index, u32 slot)
{
    if (slot == 0 || slot > UNDERGROUND_PLACED_SLOTS || index >= Underground_CountGoods(data)) {
        return 0;
    }
    // Slot numbers start at 1 while the bytes start at 0: slot 1 is byte 2049 and slot 15 is byte
    // 2063, right before the goods. The highest value, 200, still fits the byte.
    Bytes(data)[UNDERGROUND_PLACED_GOODS_OFFSET + slot - 1] = static_cast<u8>(index + 1);
    // An index below the count cannot hold id 0, so a nonzero result also tells the caller that
    // the placing worked.
    return Underground_GetGoods(data, index);
}

void Underground_ClearPlacement(UndergroundData *data, u32 slot)
{
    if (slot != 0 && slot <= UNDERGROUND_PLACED_SLOTS) {
        Bytes(data)[UNDERGROUND_PLACED_GOODS_OFFSET + slot - 1] = 0;
    }
}

void Underground_ClearPlacedGoods(UndergroundData *data)
{
    std::memset(Bytes(data) + UNDERGROUND_PLACED_GOODS_OFFSET, 0, UNDERGROUND_PLACED_SLOTS);
}

u32 Underground_GetPlacement(const UndergroundData *data, u32 slot)
{
    if (slot == 0 || slot > UNDERGROUND_PLACED_SLOTS) {
        return 0;
    }
    return Bytes(data)[UNDERGROUND_PLACED_GOODS_OFFSET + slot - 1];
}

u32 Underground_IsGoodsPlaced(const UndergroundData *data, u32 index)
{
    for (u32 slot = 1; slot <= UNDERGROUND_PLACED_SLOTS; ++slot) {
        // References are stored one higher than the index, so goods 0 can be told from an empty
        // slot.
        if (Underground_GetPlacement(data, slot) == index + 1) {
            return 1;
        }
    }
    return 0;
}

u32 Underground_RemoveGoods(UndergroundData *data, u32 n)
{
    const u32 count = Underground_CountGoods(data);
    // Placed goods stay, as closing the gap would leave their slot pointing at whatever goods came
    // next.
    if (n >= count || Underground_IsGoodsPlaced(data, n) != 0) {
        return 0;
    }
    u8 *goods = Bytes(data) + UNDERGROUND_GOODS_OFFSET;
    std::memmove(goods + n, goods + n + 1, UNDERGROUND_GOODS_SLOTS - n - 1);
    goods[UNDERGROUND_GOODS_SLOTS - 1] = 0;
    u8 *placed = Bytes(data) + UNDERGROUND_PLACED_GOODS_OFFSET;
    for (u32 s = 0; s < UNDERGROUND_PLACED_SLOTS; ++s) {
        // Goods behind the gap are now one index lower. After removing n = 2, a reference of 5
        // (index 4) becomes 4, while 1 and 2 stay as they are.
        if (placed[s] > n + 1) {
            --placed[s];
        }
    }
    return 1;
}

u32 Underground_MoveGoods(UndergroundData *data, u32 from, u32 to)
{
    const u32 count = Underground_CountGoods(data);
    if (from >= count) {
        return 0;
    }
    to = to < count ? to : count - 1;
    MoveByte(Bytes(data) + UNDERGROUND_GOODS_OFFSET, from, to);
    // Every index between the two shifts by one toward `from`'s side.
    u8 *placed = Bytes(data) + UNDERGROUND_PLACED_GOODS_OFFSET;
    for (u32 s = 0; s < UNDERGROUND_PLACED_SLOTS; ++s) {
        // Empty slots and references past the used goods name nothing that moved, so they keep
        // their value.
        if (placed[s] == 0 || placed[s] > count) {
            continue;
        }
        // Works on the plain index and adds the 1 back when storing. Moving 1 to 3 turns
        // references 2, 3 and 4 into 4, 2 and 3, the same rotation MoveByte gave the goods.
        const u32 i = placed[s] - 1u;
        u32 moved = i;
        if (i == from) {
            moved = to;
        } else if (from < to && i > from && i <= to) {
            moved = i - 1;
        } else if (to < from && i >= to && i < from) {
            moved = i + 1;
        }
        placed[s] = static_cast<u8>(moved + 1);
    }
    return 1;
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
    // The size goes to the index the kind just took, which keeps the two columns paired.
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
    // The word's upper 12 bits are dropped, so 0x100005 reads as 5 and cannot pass for a high
    // count in the rank test.
    return records->words[UNDERGROUND_RECORD_FLAGS_CAPTURED] & UNDERGROUND_COUNTER_MASK;
}

bool UndergroundRecords_IsTopRank(const UndergroundRecords *records)
{
    return UndergroundRecords_GetCounter(records) >= UNDERGROUND_TOP_RANK_COUNTER;
}
