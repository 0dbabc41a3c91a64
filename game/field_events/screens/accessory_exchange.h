#pragma once
// The accessory exchange: 22 rows in list order, each an accessory and the
// items it costs (item 149 + offset, count), and the screen over the field
// (layer 3: a message window, the item status, the list of 22 rows and a
// last "leave" item with its scroll arrows, a yes/no question) that script
// command 599 runs as a field task. The exchange takes the items first and
// adds the accessory only when they were taken.
//
// Bounds: a row of 22 or more reads as none (accessory 0, no item, count 0)
// and can be neither paid nor received. A screen whose texts (bank 572)
// cannot be loaded does not open, and the script goes on.
//
// Sources: accessory_exchange.cpp (the rules), accessory_exchange_screen.cpp.
#include "zul/types.h"

struct AccessoryCase;
struct AccessoryExchange;
struct Bag;
struct BgConfig;
struct FieldTask;
struct SaveData;

inline constexpr u32 ACCESSORY_EXCHANGE_HEAP = 4;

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

// The screen's work from the heap, its frames and font palettes loaded and
// layer 3 cleared; null when it cannot open.
AccessoryExchange *AccessoryExchange_New(u32 heapId, SaveData *saveData, BgConfig *bgConfig);
// One frame; 1 once the screen has closed (then free it).
u32 AccessoryExchange_Step(AccessoryExchange *exchange);
// Closes what is still open, clears layer 3 and restores the field's font
// palettes.
void AccessoryExchange_Free(AccessoryExchange *exchange);
// The step the screen is in (12 once closing).
u32 AccessoryExchange_GetStep(const AccessoryExchange *exchange);
// The screen as a child of the running task; false when it did not open.
bool AccessoryExchange_StartTask(FieldTask *task);
