#pragma once
// The player's underground stock in save block 12: the 200 goods slots kept
// at home (from byte 2064, 0 empty, a new id fills the first empty slot),
// the trap bag (40 from 2264), the carried goods (40 from 2304), the
// treasures (40 from 2344) and the sphere bag (40 kinds from 2384 with 40
// sizes from 2424); the bags fill from the front and end at their first 0.
// Also the item flag byte (2464) and the records' score counter.
//
// The bag operations take an index; one at or past the bag's count reads 0
// and changes nothing, so a hostile save never leads them outside a bag.
//
// Sources: underground_goods.cpp.
#include "zul/types.h"

struct UndergroundData;
struct UndergroundRecords;

inline constexpr u32 UNDERGROUND_GOODS_SLOTS = 200;
inline constexpr u32 UNDERGROUND_BAG_SLOTS = 40;
inline constexpr u32 UNDERGROUND_GOODS_OFFSET = 2064;
inline constexpr u32 UNDERGROUND_PLACED_GOODS_OFFSET = 2049;
inline constexpr u32 UNDERGROUND_PLACED_SLOTS = 15;
inline constexpr u32 UNDERGROUND_TRAPS_OFFSET = 2264;
inline constexpr u32 UNDERGROUND_CARRIED_GOODS_OFFSET = 2304;
inline constexpr u32 UNDERGROUND_TREASURES_OFFSET = 2344;
inline constexpr u32 UNDERGROUND_SPHERE_KINDS_OFFSET = 2384;
inline constexpr u32 UNDERGROUND_SPHERE_SIZES_OFFSET = 2424;
inline constexpr u32 UNDERGROUND_ITEM_FLAG_OFFSET = 2464;
inline constexpr u32 UNDERGROUND_COUNTER_MASK = 0xFFFFF;
inline constexpr u32 UNDERGROUND_TOP_RANK_COUNTER = 50;

// 1 when stored, 0 when every slot is used (nothing changes).
u32 Underground_AddGoods(UndergroundData *data, u32 goods);
u32 Underground_HasFreeGoodsSlot(const UndergroundData *data);
u32 Underground_CountGoods(const UndergroundData *data);
// PC goods n (0 past the count).
u32 Underground_GetGoods(const UndergroundData *data, u32 n);
// The 15 placement slots (base slots 1-15) each hold the PC index + 1 of
// the goods standing there, 0 when empty. A slot outside 1-15 or an index
// past the PC goods changes nothing: placing returns 0, reading gives 0.
u32 Underground_PlaceGoods(UndergroundData *data, u32 index, u32 slot);
void Underground_ClearPlacement(UndergroundData *data, u32 slot);
void Underground_ClearPlacedGoods(UndergroundData *data);
// The PC index + 1 a slot refers to (0 when empty or outside 1-15).
u32 Underground_GetPlacement(const UndergroundData *data, u32 slot);
u32 Underground_IsGoodsPlaced(const UndergroundData *data, u32 index);
// Removes PC goods n, closing the gap and lowering the references past it;
// 0 (nothing changes) when n is placed or outside the PC goods.
u32 Underground_RemoveGoods(UndergroundData *data, u32 n);
// The goods at `from` ends at `to` (at most the last); the placement
// references follow their goods. 0 when `from` is outside.
u32 Underground_MoveGoods(UndergroundData *data, u32 from, u32 to);
u32 Underground_AddTrap(UndergroundData *data, u32 trap);
u32 Underground_CountTraps(const UndergroundData *data);
// Kind and size are stored as given (low byte each).
u32 Underground_AddSphere(UndergroundData *data, u32 kind, u32 size);
u32 Underground_CountSpheres(const UndergroundData *data);
u32 Underground_AddTreasure(UndergroundData *data, u32 treasure);
u32 Underground_CountTreasures(const UndergroundData *data);
u32 Underground_AddCarriedGoods(UndergroundData *data, u32 goods);
u32 Underground_CountCarriedGoods(const UndergroundData *data);

enum UndergroundBag : u32 {
    UNDERGROUND_BAG_TRAPS,
    UNDERGROUND_BAG_SPHERES,
    UNDERGROUND_BAG_CARRIED_GOODS,
    UNDERGROUND_BAG_TREASURES,
};
// The id at an index (a sphere's kind); its size for spheres (0 for the
// other bags).
u32 Underground_GetBagItem(const UndergroundData *data, UndergroundBag bag, u32 index);
u32 Underground_GetBagItemSize(const UndergroundData *data, UndergroundBag bag, u32 index);
u32 Underground_CountBag(const UndergroundData *data, UndergroundBag bag);
// Closes the gap; 1 when an item went.
u32 Underground_RemoveBagItem(UndergroundData *data, UndergroundBag bag, u32 index);
// The item at `from` ends at `to` (at most the last index), the others keep
// their order; 0 when `from` is outside the bag.
u32 Underground_MoveBagItem(UndergroundData *data, UndergroundBag bag, u32 from, u32 to);
void Underground_SetItemFlag(UndergroundData *data);
u32 Underground_GetItemFlag(const UndergroundData *data);
// The flag count's 20-bit counter (word 14; word 0 is the dig score).
u32 UndergroundRecords_GetCounter(const UndergroundRecords *records);
// The top flag rank: at least 50 flags captured (counter 14).
bool UndergroundRecords_IsTopRank(const UndergroundRecords *records);
