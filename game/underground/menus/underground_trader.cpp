/*
 * Works out what a trader offers, what it pays and whether a trade goes through, without touching
 * the screen. Offers and buying prices are not stored but computed again on each call, so equal
 * arguments give equal answers as long as the order of the draws is kept. Buy and Sell trust the
 * price handed to them, and they take the payment out of its bag only after the new item has been
 * added to the other one.
 */
#include "game/underground/menus/underground_trader.h"

#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/data/underground/underground_goods_table.h"

namespace {

// Each entry is kind, x, z: goods traders at 0-7, trap traders at 8-15, treasure buyers at 16-19.
// The position is the trader's index, which goes into the seed, so moving an entry changes that
// trader's offers and prices.
constexpr UndergroundTraderSpot kSpots[UNDERGROUND_TRADERS] = {
    { 0, 72, 104 }, { 0, 424, 87 }, { 0, 200, 185 }, { 0, 335, 264 }, { 0, 175, 279 },
    { 0, 424, 439 }, { 0, 87, 456 }, { 0, 311, 358 }, { 1, 232, 87 }, { 1, 328, 151 },
    { 1, 232, 215 }, { 1, 232, 298 }, { 1, 279, 328 }, { 1, 279, 456 }, { 1, 183, 392 },
    { 1, 279, 245 }, { 2, 40, 471 }, { 2, 471, 72 }, { 2, 471, 471 }, { 2, 40, 72 },
};

// A price before the draw: the sphere kind and the bounds of its size. Kind 0 means no price, and
// kRandomKind is replaced by a drawn kind.
struct PriceRow {
    u8 kind;
    u8 smallest;
    u8 largest;
};

constexpr u32 kLastTrap = 33;
constexpr u32 kFirstTreasure = 11;
constexpr u32 kLastTreasure = 59;
constexpr u32 kRandomKind = 6;
constexpr u32 kLastGoods = UNDERGROUND_GOODS_COUNT - 1;

// Indexed by trap id. The empty rows 0, 9, 10, 15-17 and 32 are ids that are neither offered nor
// bought.
constexpr PriceRow kTrapPrices[kLastTrap + 1] = {
    {}, { 4, 3, 6 }, { 3, 3, 6 }, { 4, 3, 6 }, { 3, 3, 6 }, { 4, 12, 15 }, { 3, 12, 15 }, { 4, 12, 15 },
    { 3, 12, 15 }, {}, {}, { 1, 3, 6 }, { 1, 12, 15 }, { 2, 10, 12 }, { 2, 10, 12 }, {}, {}, {},
    { 3, 5, 7 }, { 3, 12, 16 }, { 4, 3, 6 }, { 4, 8, 15 }, { 4, 5, 7 }, { 4, 12, 16 }, { 2, 5, 9 },
    { 2, 5, 9 }, { 2, 5, 9 }, { 2, 5, 9 }, { 5, 15, 19 }, { 5, 30, 40 }, { 3, 5, 9 }, { 3, 20, 30 }, {},
    { 6, 15, 20 },
};

// Treasures 11-59; 22's empty range is kept as the table has it.
constexpr PriceRow kTreasurePrices[kLastTreasure - kFirstTreasure + 1] = {
    { 2, 15, 20 }, { 1, 50, 60 }, { 3, 25, 35 }, { 2, 35, 45 }, { 2, 25, 35 }, { 3, 25, 35 }, { 1, 25, 35 },
    { 2, 25, 35 }, { 3, 25, 35 }, { 4, 25, 35 }, { 5, 25, 35 }, { 4, 0, 0 }, { 4, 30, 50 }, { 5, 30, 50 },
    { 4, 30, 50 }, { 5, 30, 50 }, { 1, 30, 50 }, { 2, 25, 35 }, { 2, 5, 10 }, { 2, 40, 50 }, { 3, 20, 25 },
    { 4, 20, 25 }, { 1, 20, 25 }, { 5, 20, 25 }, { 3, 5, 10 }, { 4, 30, 50 }, { 5, 30, 50 }, { 2, 40, 50 },
    { 1, 40, 50 }, { 2, 35, 40 }, { 1, 35, 40 }, { 3, 40, 50 }, { 4, 40, 50 }, { 3, 70, 80 }, { 4, 70, 80 },
    { 1, 70, 80 }, { 5, 70, 80 }, { 4, 70, 80 }, { 1, 70, 80 }, { 2, 70, 80 }, { 5, 70, 80 }, { 4, 70, 80 },
    { 2, 70, 80 }, { 5, 70, 80 }, { 1, 70, 80 }, { 2, 70, 80 }, { 3, 70, 80 }, { 3, 70, 80 }, { 1, 70, 80 },
};

PriceRow TrapRow(u32 trap)
{
    return trap <= kLastTrap ? kTrapPrices[trap] : PriceRow {};
}

PriceRow GoodsRow(u32 goods)
{
    if (goods == 0 || goods > kLastGoods) {
        return {};
    }
    return { static_cast<u8>(UndergroundGoods_GetSphereKind(goods)),
        static_cast<u8>(UndergroundGoods_GetMinSphereSize(goods)),
        static_cast<u8>(UndergroundGoods_GetMaxSphereSize(goods)) };
}

PriceRow TreasureRow(u32 treasure)
{
    return treasure >= kFirstTreasure && treasure <= kLastTreasure ? kTreasurePrices[treasure - kFirstTreasure]
                                                                   : PriceRow {};
}

PriceRow RowOf(u32 kind, u32 item)
{
    switch (kind) {
    case UNDERGROUND_TRADER_GOODS: return GoodsRow(item);
    case UNDERGROUND_TRADER_TRAPS: return TrapRow(item);
    case UNDERGROUND_TRADER_TREASURES: return TreasureRow(item);
    default: return {};
    }
}

u32 DrawKind(UndergroundRandom *random, u32 kind)
{
    // A fixed kind uses no draw. A random one uses one, which shifts every later draw of the same
    // generator.
    return kind == kRandomKind ? UndergroundRandom_Next(random, UNDERGROUND_SPHERE_KINDS) + 1 : kind;
}

// A range below the smallest (a hostile goods row) counts as none.
u32 Spread(const PriceRow &row)
{
    // The result is an exclusive range: { 4, 3, 6 } gives 3, so the draw is 0-2 and the size 3-5.
    return row.largest > row.smallest ? row.largest - row.smallest : 0;
}

bool Taken(const UndergroundTraderOffers &offers, u32 slot, u32 id)
{
    // Only the slots already filled are compared. A slot left empty holds 0, which cannot match
    // because drawn ids start at 1.
    for (u32 n = 0; n < slot; n++) {
        if (offers.ids[n] == id) {
            return true;
        }
    }
    return false;
}

// 0 after the draw limit: the slot stays empty.
u32 DrawTrap(UndergroundRandom *random, const UndergroundTraderOffers &offers, u32 slot)
{
    // The first offer is fixed to trap 33 without a draw; its row has the random kind, so its
    // price still varies.
    if (slot == 0) {
        return kLastTrap;
    }
    for (u32 tries = 0; tries < UNDERGROUND_TRADER_DRAW_LIMIT; tries++) {
        const u32 id = UndergroundRandom_Next(random, kLastTrap) + 1;
        const PriceRow row = TrapRow(id);
        if (!Taken(offers, slot, id) && (row.smallest != 0 || row.largest != 0)) {
            return id;
        }
    }
    return 0;
}

u32 DrawGoods(UndergroundRandom *random, const UndergroundTraderOffers &offers, u32 slot, bool nationalIndex)
{
    for (u32 tries = 0; tries < UNDERGROUND_TRADER_DRAW_LIMIT; tries++) {
        const u32 id = UndergroundRandom_Next(random, kLastGoods) + 1;
        if (Taken(offers, slot, id)) {
            continue;
        }
        // A rejected id has already used a draw, so this filter can change the ids and prices of
        // later slots too, not just the one it skips.
        if (!nationalIndex && UndergroundGoods_GetFlagA(id) == 1) {
            continue;
        }
        if (GoodsRow(id).kind == 0) {
            continue;
        }
        return id;
    }
    return 0;
}

} // namespace

void UndergroundRandom_Init(UndergroundRandom *random, u32 seed)
{
    random->state = seed;
    random->multiplier = 0x5D588B65;
    random->increment = 0x269EC3;
}

u32 UndergroundRandom_Next(UndergroundRandom *random, u32 range)
{
    // The state wraps at 32 bits and only its upper half is used. With r = 0x8000 and range 5 the
    // result is 163840 >> 16 = 2. Both factors are at most 0xFFFF, so the product fits a u32.
    random->state = random->state * random->multiplier + random->increment;
    const u32 r = random->state >> 16;
    const u32 span = range & 0xFFFF;
    return span == 0 ? r : (r * span) >> 16;
}

const UndergroundTraderSpot *UndergroundTrader_GetSpot(u32 index)
{
    return index < UNDERGROUND_TRADERS ? &kSpots[index] : nullptr;
}

u32 UndergroundTrader_Find(u32 x, u32 z, u32 *kind, u32 *index)
{
    for (u32 n = 0; n < UNDERGROUND_TRADERS; n++) {
        if (kSpots[n].x == x && kSpots[n].z == z) {
            *kind = kSpots[n].kind;
            *index = n;
            return 1;
        }
    }
    return 0;
}

UndergroundTraderOffers UndergroundTrader_DrawOffers(u32 seed, u32 index, u32 kind, bool nationalIndex)
{
    UndergroundTraderOffers offers {};
    if (index >= UNDERGROUND_TRADERS || kind > UNDERGROUND_TRADER_TRAPS) {
        return offers;
    }
    UndergroundRandom random;
    // One generator serves all five slots, drawing id, then kind, then size. Reordering these
    // draws would change the day's offers.
    UndergroundRandom_Init(&random, seed + index);
    for (u32 slot = 0; slot < UNDERGROUND_TRADER_OFFERS; slot++) {
        const u32 id = kind == UNDERGROUND_TRADER_TRAPS ? DrawTrap(&random, offers, slot)
                                                        : DrawGoods(&random, offers, slot, nationalIndex);
        if (id == 0) {
            // The slot keeps id 0 and the later slots are still drawn, so users of the offers must
            // skip gaps.
            continue;
        }
        const PriceRow row = RowOf(kind, id);
        offers.ids[slot] = static_cast<u16>(id);
        offers.prices[slot].kind = static_cast<u8>(DrawKind(&random, row.kind));
        offers.prices[slot].size = static_cast<u8>(UndergroundRandom_Next(&random, Spread(row)) + row.smallest);
    }
    return offers;
}

UndergroundPrice UndergroundTrader_GetBuyingPrice(u32 seed, u32 index, u32 kind, u32 item)
{
    const PriceRow row = RowOf(kind, item);
    if (row.kind == 0) {
        return {};
    }
    UndergroundRandom random;
    // With the item in the seed, its price does not depend on which other items were asked about
    // before.
    UndergroundRandom_Init(&random, seed + index + item);
    UndergroundPrice price {};
    price.kind = static_cast<u8>(DrawKind(&random, row.kind));
    const u32 o = UndergroundRandom_Next(&random, Spread(row));
    // Treasures are paid in full, traps and goods at half, rounded down. Treasure 12 brings 50-59,
    // while trap 1 draws 3-5 and brings 1 or 2.
    const u32 size = kind == UNDERGROUND_TRADER_TREASURES ? row.smallest + o : (row.smallest + o) / 2;
    price.size = static_cast<u8>(size);
    return price;
}

u32 UndergroundTrader_Buy(UndergroundData *data, u32 kind, u32 id, UndergroundPrice price, u32 sphere)
{
    if (data == nullptr) {
        return UNDERGROUND_TRADE_BAG_FULL;
    }
    // Kind 0 is refused by itself, so an empty offer cannot be bought whatever the bag lookup
    // returns.
    if (Underground_GetBagItem(data, UNDERGROUND_BAG_SPHERES, sphere) != price.kind || price.kind == 0) {
        return UNDERGROUND_TRADE_WRONG_KIND;
    }
    if (Underground_GetBagItemSize(data, UNDERGROUND_BAG_SPHERES, sphere) < price.size) {
        return UNDERGROUND_TRADE_TOO_SMALL;
    }
    // Stays 0 for a treasure or an id out of range, so these end as a full bag with the sphere
    // unspent.
    u32 added = 0;
    if (kind == UNDERGROUND_TRADER_TRAPS && id >= 1 && id <= kLastTrap) {
        added = Underground_AddTrap(data, id);
    } else if (kind == UNDERGROUND_TRADER_GOODS && id >= 1 && id <= kLastGoods) {
        added = Underground_AddCarriedGoods(data, id);
    }
    if (added == 0) {
        return UNDERGROUND_TRADE_BAG_FULL;
    }
    Underground_RemoveBagItem(data, UNDERGROUND_BAG_SPHERES, sphere);
    return id;
}

u32 UndergroundTrader_Sell(UndergroundData *data, u32 kind, u32 index, UndergroundPrice price)
{
    UndergroundBag bag = UNDERGROUND_BAG_TRAPS;
    switch (kind) {
    case UNDERGROUND_TRADER_GOODS: bag = UNDERGROUND_BAG_CARRIED_GOODS; break;
    case UNDERGROUND_TRADER_TRAPS: bag = UNDERGROUND_BAG_TRAPS; break;
    case UNDERGROUND_TRADER_TREASURES: bag = UNDERGROUND_BAG_TREASURES; break;
    default: return UNDERGROUND_TRADE_BAG_FULL;
    }
    if (data == nullptr || price.kind == 0 || price.kind > UNDERGROUND_SPHERE_KINDS
        || index >= Underground_CountBag(data, bag)) {
        return UNDERGROUND_TRADE_BAG_FULL;
    }
    const u32 size = price.size < UNDERGROUND_MAX_SPHERE_SIZE ? price.size : UNDERGROUND_MAX_SPHERE_SIZE;
    // The sphere is added before the item is removed, so a failed add leaves the player with the
    // item.
    if (Underground_AddSphere(data, price.kind, size) == 0) {
        return UNDERGROUND_TRADE_BAG_FULL;
    }
    Underground_RemoveBagItem(data, bag, index);
    return price.kind;
}
