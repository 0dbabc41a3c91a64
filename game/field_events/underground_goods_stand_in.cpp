/*
 * Keeps one fixed array of goods ids per save, keyed by the save's address and created by the
 * first accepted add. Counting and adding both rely on the filled slots forming an unbroken run
 * from slot 0.
 */
#include "game/field_events/underground_goods_stand_in.h"

#include <array>
#include <map>

namespace {

using GoodsSlots = std::array<u8, UNDERGROUND_GOODS_SLOTS>;

std::map<const SaveData *, GoodsSlots> &Stores()
{
    static std::map<const SaveData *, GoodsSlots> stores;
    return stores;
}

} // namespace

u32 Underground_CountGoods(SaveData *save)
{
    // Looks up without indexing, so counting creates no store for a save.
    auto found = Stores().find(save);
    if (found == Stores().end()) {
        return 0;
    }
    u32 count = 0;
    while (count < UNDERGROUND_GOODS_SLOTS && found->second[count] != 0) {
        count++;
    }
    return count;
}

u32 Underground_AddGoods(SaveData *save, u32 goods)
{
    if (save == nullptr || goods == 0 || goods >= UNDERGROUND_GOODS_KINDS) {
        return 0;
    }
    GoodsSlots &slots = Stores()[save];
    for (u8 &slot : slots) {
        if (slot == 0) {
            // The range check above limits goods to 138, which fits a byte.
            slot = static_cast<u8>(goods);
            return 1;
        }
    }
    return 0;
}

void Underground_ClearGoodsStandIn()
{
    Stores().clear();
}
