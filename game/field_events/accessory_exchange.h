#pragma once
// The accessory exchange's rules: 22 rows in list order, each an accessory
// and the items it costs (item 149 + offset, count). The exchange takes the
// items first and adds the accessory only when they were taken.
//
// Bounds: a row of 22 or more reads as none (accessory 0, no item, count 0)
// and can be neither paid nor received.
//
// Sources: accessory_exchange.cpp.
#include "zul/types.h"

struct AccessoryCase;
struct Bag;

inline constexpr u32 ACCESSORY_EXCHANGE_ROWS = 22;
inline constexpr u32 ACCESSORY_EXCHANGE_ITEM_BASE = 149;

struct AccessoryExchangeRow {
    u32 accessory;
    u32 itemOffset;
    u32 count;
};

AccessoryExchangeRow AccessoryExchange_GetRow(u32 row);
u32 AccessoryExchange_GetItem(u32 row);
// 1 when no accessory of the table fits into the case any more.
u32 AccessoryExchange_NoneAvailable(const AccessoryCase *accessoryCase);
u32 AccessoryExchange_CanPay(const Bag *bag, u32 row);
u32 AccessoryExchange_CanReceive(const AccessoryCase *accessoryCase, u32 row);
// 1 when the items were taken and the accessory added; else nothing changes.
u32 AccessoryExchange_Exchange(AccessoryCase *accessoryCase, Bag *bag, u32 row);
