#pragma once
// The shop screen's start. The screen is not built yet: Shop_Start keeps a
// copy of the request (wares, kind, purchase counting) and opens nothing,
// so the caller goes on as if the player left at once.
//
// Sources: shop.cpp.
#include "zul/types.h"

struct FieldSystem;

enum ShopKind : u32 {
    SHOP_KIND_ITEMS = 0,
    SHOP_KIND_UNDERGROUND_GOODS = 1,
    SHOP_KIND_SEALS = 2,
    SHOP_KIND_EXCHANGE = 3,
};

inline constexpr u16 SHOP_LIST_END = 0xFFFF;
inline constexpr u32 SHOP_MAX_WARES = 64;

struct ShopRequest {
    u32 count; // 0: no shop asked for since the last clear
    u16 wares[SHOP_MAX_WARES];
    u32 kind;
    u32 countPurchases;
};

// items ends with 0xFFFF; wares past 64 are dropped.
void Shop_Start(FieldSystem *fieldSystem, const u16 *items, u32 kind, u32 countPurchases);
const ShopRequest *Shop_GetLastRequest();
void Shop_ClearLastRequest();
