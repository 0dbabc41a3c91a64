#include "game/menu_screens/shop.h"

#include <cstring>

namespace {

ShopRequest sLastRequest;

} // namespace

void Shop_Start(FieldSystem *, const u16 *items, u32 kind, u32 countPurchases)
{
    Shop_ClearLastRequest();
    if (items == nullptr) {
        return;
    }
    u32 count = 0;
    while (count < SHOP_MAX_WARES && items[count] != SHOP_LIST_END) {
        sLastRequest.wares[count] = items[count];
        ++count;
    }
    sLastRequest.count = count;
    sLastRequest.kind = kind;
    sLastRequest.countPurchases = countPurchases;
}

const ShopRequest *Shop_GetLastRequest()
{
    return &sLastRequest;
}

void Shop_ClearLastRequest()
{
    std::memset(&sLastRequest, 0, sizeof sLastRequest);
}
