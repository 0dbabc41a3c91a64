/*
 * Answers the shop's questions about price, balance, owned count, room and journal entry by
 * branching on the shop kind, and keeps no state of its own: what changes is in the save passed
 * in. A typical trade reads a price and a balance, turns them into a quantity limit, tests for
 * room, then completes the purchase, which stores the goods before it takes the payment. Points
 * shops sell bag items but are paid from the facility player's points, so they share the item
 * paths for storage and leave them for money. A null save reads as zero, no room or a refused
 * purchase.
 */
#include "game/menu_screens/shop/shop_rules.h"

#include "game/data/blocks/block_access.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/goods/ball_capsules.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/records/game_records.h"
#include "game/data/seal_table.h"
#include "game/data/underground/underground_goods.h"
#include "game/data/underground/underground_goods_table.h"
#include "game/system/records/trainer_info.h"

namespace {

struct FacilityPrice {
    u16 item;
    u16 points;
};
constexpr FacilityPrice kFacilityPrices[] = { { 46, 1 }, { 49, 1 }, { 47, 1 }, { 52, 1 }, { 48, 1 }, { 45, 1 },
    { 289, 16 }, { 290, 16 }, { 291, 16 }, { 292, 16 }, { 293, 16 }, { 294, 16 }, { 272, 16 }, { 273, 16 },
    { 214, 32 }, { 271, 32 }, { 213, 48 }, { 220, 48 }, { 230, 48 }, { 232, 48 }, { 266, 48 }, { 275, 48 },
    { 287, 48 }, { 326, 48 }, { 327, 48 }, { 50, 48 }, { 333, 32 }, { 400, 32 }, { 388, 32 }, { 372, 32 },
    { 367, 40 }, { 358, 40 }, { 335, 48 }, { 331, 48 }, { 408, 64 }, { 357, 64 }, { 380, 64 }, { 363, 80 },
    { 386, 80 }, { 398, 80 }, { 353, 80 } };
// Pins the row count, so a row lost or added by accident stops the build. A lost row would price
// its item at 0, which Shop_MaxQuantity answers with 99.
static_assert(sizeof kFacilityPrices / sizeof kFacilityPrices[0] == 41);

constexpr u32 kItemRecord = 35;
constexpr u32 kPointsRecord = 69;
constexpr u32 kNoJournalMaps[] = { 81, 446 };
constexpr u32 kNoJournalPlace = 101;

// True for the kinds whose ids are bag items. They differ only in what pays for them, so code that
// handles payment has to test for SHOP_KIND_EXCHANGE itself.
bool IsItemKind(u32 kind)
{
    return kind == SHOP_KIND_ITEMS || kind == SHOP_KIND_EXCHANGE;
}

} // namespace

u32 Shop_GetFacilityPrice(u16 item)
{
    for (const FacilityPrice &row : kFacilityPrices) {
        if (row.item == item) {
            return row.points;
        }
    }
    return 0;
}

u32 Shop_GetPrice(u32 kind, u16 id)
{
    switch (kind) {
    case SHOP_KIND_ITEMS: {
        const s32 price = Item_GetParam(id, ITEM_PARAM_PRICE, SHOP_HEAP);
        // A negative price is cut to 0 before the cast, which would otherwise turn it into a huge
        // unsigned amount.
        return price > 0 ? static_cast<u32>(price) : 0;
    }
    case SHOP_KIND_UNDERGROUND_GOODS:
        return UndergroundGoods_GetPrice(id);
    case SHOP_KIND_SEALS:
        return SealTable_GetPrice(id);
    case SHOP_KIND_EXCHANGE:
        return Shop_GetFacilityPrice(id);
    default:
        return 0;
    }
}

u32 Shop_GetMoney(SaveData *save, u32 kind)
{
    if (save == nullptr) {
        return 0;
    }
    if (kind == SHOP_KIND_EXCHANGE) {
        // The same call reads and spends points. The mode argument decides which, so the amount of
        // 0 is only a filler here.
        return FacilityPlayer_UpdatePoints(SaveData_GetFacilityPlayer(save), 0, FACILITY_POINTS_READ);
    }
    return TrainerInfo_GetMoney(SaveData_GetTrainerInfo(save));
}

void Shop_SubtractMoney(SaveData *save, u32 kind, u32 amount)
{
    if (save == nullptr) {
        return;
    }
    if (kind == SHOP_KIND_EXCHANGE) {
        FacilityPlayer_UpdatePoints(SaveData_GetFacilityPlayer(save), amount, FACILITY_POINTS_SUBTRACT);
    } else {
        TrainerInfo_SubtractMoney(SaveData_GetTrainerInfo(save), amount);
    }
}

u16 Shop_MaxQuantity(u32 money, u32 price)
{
    if (price == 0) {
        return SHOP_MAX_QUANTITY;
    }
    // The division rounds down, and the limit is applied before narrowing to 16 bits. With 1000
    // money and a price of 48 the answer is 20; with 999999 and a price of 1 it is 99. Less money
    // than one unit costs gives 0.
    const u32 most = money / price;
    return static_cast<u16>(most > SHOP_MAX_QUANTITY ? SHOP_MAX_QUANTITY : most);
}

u32 Shop_GetOwnedCount(SaveData *save, u32 kind, u16 id)
{
    if (save == nullptr) {
        return 0;
    }
    if (IsItemKind(kind)) {
        return Bag_GetItemQuantity(SaveData_GetBag(save), id, SHOP_HEAP);
    }
    if (kind == SHOP_KIND_SEALS) {
        return BallCapsules_GetSealTotal(SaveData_GetBallCapsules(save), id);
    }
    return 0;
}

bool Shop_HasRoom(SaveData *save, u32 kind, u16 id, u16 quantity)
{
    if (save == nullptr) {
        return false;
    }
    if (IsItemKind(kind)) {
        return Bag_CanAddItem(SaveData_GetBag(save), id, quantity, SHOP_HEAP) != 0;
    }
    if (kind == SHOP_KIND_UNDERGROUND_GOODS) {
        return Underground_CountGoods(SaveData_GetUnderground(save)) < SHOP_GOODS_LIMIT;
    }
    if (kind == SHOP_KIND_SEALS) {
        return BallCapsules_CanAddSeals(SaveData_GetBallCapsules(save), id, quantity) != 0;
    }
    return false;
}

u32 Shop_NoRoomMessage(u32 kind)
{
    switch (kind) {
    case SHOP_KIND_UNDERGROUND_GOODS:
        return 12;
    case SHOP_KIND_SEALS:
        return 14;
    default:
        return 7;
    }
}

// Does not compare the total with the balance, so the caller has to bound the quantity first, as
// Shop_MaxQuantity does. An unknown kind leaves nothing added and is refused like a full store.
bool Shop_CompletePurchase(SaveData *save, u32 kind, u16 id, u16 quantity, u32 unitPrice)
{
    if (save == nullptr || quantity == 0) {
        return false;
    }
    bool added = false;
    if (IsItemKind(kind)) {
        added = Bag_TryAddItem(SaveData_GetBag(save), id, quantity, SHOP_HEAP) != 0;
    } else if (kind == SHOP_KIND_UNDERGROUND_GOODS) {
        added = Underground_AddGoods(SaveData_GetUnderground(save), id) != 0;
    } else if (kind == SHOP_KIND_SEALS) {
        added = BallCapsules_AddSeals(SaveData_GetBallCapsules(save), id, quantity) != 0;
    }
    // Payment and record come after this test, so a refused purchase leaves both the balance and
    // the records as they were.
    if (!added) {
        return false;
    }
    const u32 total = unitPrice * quantity;
    Shop_SubtractMoney(save, kind, total);
    // The record grows by the amount spent, not by the number of units: 3 units at 48 points add
    // 144 to the points record.
    GameRecords_Add(SaveData_GetGameRecords(save), kind == SHOP_KIND_EXCHANGE ? kPointsRecord : kItemRecord, total);
    return true;
}

u8 Shop_CountTrade(u8 counter, u16 quantity)
{
    if (quantity == 1) {
        return counter == 255 ? counter : static_cast<u8>(counter + 1);
    }
    // Setting 2 can lower a higher counter, which does not matter to Shop_JournalKind: it only
    // tells 0, 1 and 2 or more apart.
    return 2;
}

bool Shop_EarnsBonus(u32 kind, u16 id, u16 quantity)
{
    // Judges only the quantity passed in and keeps no running total, so two calls with 5 each earn
    // nothing.
    return IsItemKind(kind) && id == SHOP_BONUS_FOR && quantity >= SHOP_BONUS_QUANTITY;
}

bool Shop_ShowsDownArrow(u32 entries, u32 scroll)
{
    // With 10 entries the arrow shows at scroll 2, where rows 2 to 8 are visible, and goes at
    // scroll 3, where the last entry is on screen.
    return entries > SHOP_ROWS_SHOWN && scroll + SHOP_ROWS_SHOWN < entries;
}

s32 Shop_JournalKind(u32 kind, u8 purchases, u8 sales, u32 mapId, u32 placeName)
{
    if (kind != SHOP_KIND_ITEMS || placeName == kNoJournalPlace) {
        return -1;
    }
    for (u32 map : kNoJournalMaps) {
        if (mapId == map) {
            return -1;
        }
    }
    // The mixed case has to come first: 3 purchases and 1 sale give 8, where the later tests would
    // give 5. After it, at most one of the two counters is not zero.
    if (purchases != 0 && sales != 0) {
        return 8;
    }
    if (purchases >= 2) {
        return 5;
    }
    if (sales >= 2) {
        return 7;
    }
    if (purchases == 1) {
        return 4;
    }
    if (sales == 1) {
        return 6;
    }
    return -1;
}
