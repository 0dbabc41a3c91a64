#pragma once
// The underground goods table: one 28-byte row per goods id 0-138 (0 is
// none) giving its size and footprint on the base grid, the spheres asked
// for it in the trade, its shop price, its interaction id and two flags.
// The table lives in the player's program; it is found there by its known
// rows, else those rows stand alone and the others read as zeros.
//
// Bounds: an id above 138 reads row 0.
//
// Sources: underground_goods_table.cpp.
#include "zul/types.h"

inline constexpr u32 UNDERGROUND_GOODS_COUNT = 139;
inline constexpr u32 UNDERGROUND_GOODS_ROW_SIZE = 28;
inline constexpr u32 UNDERGROUND_GOODS_TABLE_SIZE = UNDERGROUND_GOODS_COUNT * UNDERGROUND_GOODS_ROW_SIZE;
inline constexpr u32 UNDERGROUND_GOODS_FOOTPRINT_CELLS = 9;

enum UndergroundGoodsSource : u32 {
    UNDERGROUND_GOODS_SOURCE_KNOWN_ROWS = 0,
    UNDERGROUND_GOODS_SOURCE_PROGRAM = 1,
};

u32 UndergroundGoods_GetWidth(u32 goods);
u32 UndergroundGoods_GetDepth(u32 goods);
// 3 rows of 3 cells, 1 where occupied.
const u8 *UndergroundGoods_GetFootprint(u32 goods);
// 0 not traded, 1-5 a kind, 6 a kind drawn at random.
u32 UndergroundGoods_GetSphereKind(u32 goods);
u32 UndergroundGoods_GetMinSphereSize(u32 goods);
u32 UndergroundGoods_GetMaxSphereSize(u32 goods);
u32 UndergroundGoods_GetPrice(u32 goods);
u32 UndergroundGoods_GetInteractionId(u32 goods);
u32 UndergroundGoods_GetFlagA(u32 goods);
u32 UndergroundGoods_GetFlagB(u32 goods);

// Offset of the table's first byte in bytes, -1 when absent; matches counts
// every place that fits.
s64 UndergroundGoods_FindTable(const u8 *bytes, u32 size, u32 *matches);
// Searches the program files once more (the accessors search on first use);
// prints one line when the table is missing or found twice.
void UndergroundGoods_LocateTable();
u32 UndergroundGoods_GetSource();
// The known rows alone, as when the table is not found.
void UndergroundGoods_UseKnownRows();
