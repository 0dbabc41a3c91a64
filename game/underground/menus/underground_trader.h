#pragma once
// The sphere traders: twenty people at fixed tiles of the underground who
// sell five traps or goods a day for spheres and buy the player's traps,
// goods or treasures for a sphere. Offers and buying prices come from the
// underground's own generator seeded by save block 12's daily seed and the
// trader's index (and the item for a buying price), so a trader answers
// the same all day.
//
// A tile in no table entry opens nothing and leaves the field's input as it
// was. A goods trader whose ids run out draws each slot at most 1,000
// times, then leaves it empty (id 0, not listed). Ids outside the price
// tables have no price (kind 0): the trader does not take them.
//
// Sources: underground_trader.cpp, underground_trader_screen.cpp.
#include "zul/types.h"

struct FieldSystem;
struct UndergroundData;

inline constexpr u32 UNDERGROUND_TRADERS = 20;
inline constexpr u32 UNDERGROUND_TRADER_OFFERS = 5;
inline constexpr u32 UNDERGROUND_TRADER_DRAW_LIMIT = 1'000;
inline constexpr u32 UNDERGROUND_BANK_TRADER = 636;

enum UndergroundTraderKind : u32 {
    UNDERGROUND_TRADER_GOODS = 0,
    UNDERGROUND_TRADER_TRAPS = 1,
    UNDERGROUND_TRADER_TREASURES = 2,
};

// Results of a purchase that is refused (an item id otherwise).
inline constexpr u32 UNDERGROUND_TRADE_BAG_FULL = 0xFFFC;
inline constexpr u32 UNDERGROUND_TRADE_WRONG_KIND = 0xFFFD;
inline constexpr u32 UNDERGROUND_TRADE_TOO_SMALL = 0xFFFB;

struct UndergroundRandom {
    u32 state;
    u32 multiplier;
    u32 increment;
};

void UndergroundRandom_Init(UndergroundRandom *random, u32 seed);
// The whole 16-bit value for range 0 (taken as u16), else (r x range) >> 16.
u32 UndergroundRandom_Next(UndergroundRandom *random, u32 range);

struct UndergroundTraderSpot {
    u16 kind;
    u16 x;
    u16 z;
};
// Index 0-19 (null past it).
const UndergroundTraderSpot *UndergroundTrader_GetSpot(u32 index);
// 1 with the first entry at (x, z); 0 and nothing written for another tile.
u32 UndergroundTrader_Find(u32 x, u32 z, u32 *kind, u32 *index);

struct UndergroundPrice {
    u8 kind;
    u8 size;
};

struct UndergroundTraderOffers {
    u16 ids[UNDERGROUND_TRADER_OFFERS];
    UndergroundPrice prices[UNDERGROUND_TRADER_OFFERS];
};

// The day's five offers of a goods or trap trader (zeros for a treasure
// buyer or an index past 19).
UndergroundTraderOffers UndergroundTrader_DrawOffers(u32 seed, u32 index, u32 kind, bool nationalIndex);
// What a trader pays for an item it takes (kind 0: not taken).
UndergroundPrice UndergroundTrader_GetBuyingPrice(u32 seed, u32 index, u32 kind, u32 item);

// Pays with sphere `sphere` (an index into the sphere bag) for an offer:
// the sphere is consumed whole; the item id or a refusal above.
u32 UndergroundTrader_Buy(UndergroundData *data, u32 kind, u32 id, UndergroundPrice price, u32 sphere);
// Sells item `index` of the kind's bag for the price (a sphere of at most
// 99): the sphere's kind, or UNDERGROUND_TRADE_BAG_FULL (nothing changes).
u32 UndergroundTrader_Sell(UndergroundData *data, u32 kind, u32 index, UndergroundPrice price);

// The underground's talk command: the trader in front of the own player.
// 1 when its screen opened (field input then blocked until it closes).
u32 UndergroundTrader_Open(FieldSystem *fieldSystem);
u32 UndergroundTrader_IsOpen();
// The screen's state (0-18), 0xFFFFFFFF without one.
u32 UndergroundTrader_GetState();
// The offers the open screen shows, and the price panel's last texts:
// kind and size of the row under the cursor (kind 0: none).
const UndergroundTraderOffers *UndergroundTrader_GetShownOffers();
UndergroundPrice UndergroundTrader_GetPanelPrice();
