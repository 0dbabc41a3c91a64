#include "game/field_events/screens/accessory_exchange.h"

#include "game/data/goods/accessory_case.h"
#include "game/data/items/bag.h"
#include "game/system/frame/debug_assert.h"

namespace {

constexpr u32 kHeap = ACCESSORY_EXCHANGE_HEAP;

const AccessoryExchangeRow kRows[ACCESSORY_EXCHANGE_ROWS] = {
    { 50, 0, 1 }, { 51, 1, 1 }, { 52, 2, 1 }, { 53, 6, 1 }, { 54, 3, 1 }, { 55, 4, 1 }, { 56, 5, 1 },
    { 57, 7, 1 }, { 58, 15, 10 }, { 59, 16, 10 }, { 60, 17, 10 }, { 61, 18, 10 }, { 62, 19, 10 },
    { 63, 26, 50 }, { 64, 31, 100 }, { 65, 27, 50 }, { 66, 32, 100 }, { 67, 28, 50 }, { 68, 29, 50 },
    { 69, 33, 100 }, { 70, 30, 100 }, { 71, 34, 100 },
};

} // namespace

AccessoryExchangeRow AccessoryExchange_GetRow(u32 row)
{
    return row < ACCESSORY_EXCHANGE_ROWS ? kRows[row] : AccessoryExchangeRow {};
}

u32 AccessoryExchange_GetItem(u32 row)
{
    return row < ACCESSORY_EXCHANGE_ROWS ? ACCESSORY_EXCHANGE_ITEM_BASE + kRows[row].itemOffset : 0;
}

u32 AccessoryExchange_NoneAvailable(const AccessoryCase *accessoryCase)
{
    for (u32 row = 0; row < ACCESSORY_EXCHANGE_ROWS; row++) {
        if (AccessoryCase_CanAdd(accessoryCase, kRows[row].accessory, 1)) {
            return 0;
        }
    }
    return 1;
}

u32 AccessoryExchange_CanPay(const Bag *bag, u32 row)
{
    if (row >= ACCESSORY_EXCHANGE_ROWS) {
        return 0;
    }
    return Bag_CanRemoveItem(bag, AccessoryExchange_GetItem(row), kRows[row].count, kHeap) != 0 ? 1 : 0;
}

u32 AccessoryExchange_CanReceive(const AccessoryCase *accessoryCase, u32 row)
{
    if (row >= ACCESSORY_EXCHANGE_ROWS) {
        return 0;
    }
    return AccessoryCase_CanAdd(accessoryCase, kRows[row].accessory, 1) != 0 ? 1 : 0;
}

u32 AccessoryExchange_Exchange(AccessoryCase *accessoryCase, Bag *bag, u32 row)
{
    if (!AccessoryExchange_CanReceive(accessoryCase, row)) {
        return 0;
    }
    // The items first: a removal that fails adds nothing.
    if (!Bag_TryRemoveItem(bag, AccessoryExchange_GetItem(row), kRows[row].count, kHeap)) {
        Debug_AssertFailed();
        return 0;
    }
    AccessoryCase_Add(accessoryCase, kRows[row].accessory, 1);
    return 1;
}
