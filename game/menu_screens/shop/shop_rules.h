#pragma once
// The shop's trade rules over the save, without a screen: prices by shop
// kind (the item's price, underground goods, seals, the facility's point
// table), what is owned and whether there is room, the quantity a player
// may pick, completing a purchase, the bonus item, the trade counters and
// the journal entry the visit leaves. The shop task and its tests use them.
//
// Sources: shop_rules.cpp.
#include "game/menu_screens/shop/shop.h"
#include "zul/types.h"

struct SaveData;

inline constexpr u32 SHOP_HEAP = SHOP_FIELD_HEAP;
inline constexpr u16 SHOP_MAX_QUANTITY = 99;
inline constexpr u32 SHOP_GOODS_LIMIT = 200;
inline constexpr u16 SHOP_BONUS_ITEM = 12;
inline constexpr u16 SHOP_BONUS_FOR = 4;
inline constexpr u16 SHOP_BONUS_QUANTITY = 10;
inline constexpr u32 SHOP_ROWS_SHOWN = 7;

// The facility's price of an item in points; 0 for an item not in its table.
u32 Shop_GetFacilityPrice(u16 item);
u32 Shop_GetPrice(u32 kind, u16 id);
// Money, or the facility points for kind 3.
u32 Shop_GetMoney(SaveData *save, u32 kind);
void Shop_SubtractMoney(SaveData *save, u32 kind, u32 amount);
// The most the player may buy: money / price, at most 99. A price of 0
// allows the 99 instead of dividing by it.
u16 Shop_MaxQuantity(u32 money, u32 price);
// The count the player already has: the bag's (kinds 0, 3), seals in the
// case and placed (kind 2), none for goods.
u32 Shop_GetOwnedCount(SaveData *save, u32 kind, u16 id);
bool Shop_HasRoom(SaveData *save, u32 kind, u16 id, u16 quantity);
// The no-room message of bank 543: 7 (items), 12 (goods), 14 (seals).
u32 Shop_NoRoomMessage(u32 kind);
// Puts the goods into their store and takes the money; a store that
// refuses takes no money and answers false.
bool Shop_CompletePurchase(SaveData *save, u32 kind, u16 id, u16 quantity, u32 unitPrice);
// A trade of one adds 1 (staying at 255), a trade of several sets 2.
u8 Shop_CountTrade(u8 counter, u16 quantity);
// Ten or more of item 4 in one purchase, in a shop of items or points.
bool Shop_EarnsBonus(u32 kind, u16 id, u16 quantity);
// The down arrow of a list of entries (the closing row counted).
bool Shop_ShowsDownArrow(u32 entries, u32 scroll);
// The journal entry kind of a visit (4-8), or -1 for none: only item
// shops, never on maps 81 and 446 or in place 101.
s32 Shop_JournalKind(u32 kind, u8 purchases, u8 sales, u32 mapId, u32 placeName);
