/*
 * Classifies item ids by fixed ranges and converts between ids and indexes, without reading any
 * item data.
 */
#include "game/data/items/item.h"

#include "game/data/items/item_data.h"

namespace {

constexpr u32 kTvTopicFirst = 34;
constexpr u32 kTvTopicLast = 37;
constexpr u32 kTypedHoldEffectFirst = 126;
constexpr u8 kHoldEffectTypes[] = { 10, 11, 13, 12, 15, 1, 3, 4, 2, 14, 6, 5, 7, 16, 17, 8 };

} // namespace

bool Item_IsMail(u32 item)
{
    return item >= ITEM_MAIL_FIRST && item < ITEM_MAIL_FIRST + ITEM_MAIL_COUNT;
}

bool Item_IsBerry(u32 item)
{
    return item >= ITEM_BERRY_FIRST && item < ITEM_BERRY_FIRST + ITEM_BERRY_COUNT;
}

bool Item_HasTvTopic(u32 item)
{
    return item >= kTvTopicFirst && item <= kTvTopicLast;
}

u32 Item_FromMailDesign(u32 design)
{
    return design < ITEM_MAIL_COUNT ? ITEM_MAIL_FIRST + design : 0;
}

u32 MailDesign_GetItem(u32 design)
{
    return Item_FromMailDesign(design);
}

// Berry 149 gives 256 and berry 212 gives 319, whose low bytes are 0 and 63.
s32 Item_GetBerryIndex(u32 item)
{
    return item >= ITEM_BERRY_FIRST && item < ITEM_COUNT ? static_cast<s32>(item + 107) : -1;
}

u32 Item_GetTypeForHoldEffect(u32 holdEffect)
{
    // Wraps to a huge number below 126, which the tests in the next line reject.
    u32 i = holdEffect - kTypedHoldEffectFirst;
    return holdEffect >= kTypedHoldEffectFirst && i < sizeof kHoldEffectTypes ? kHoldEffectTypes[i] : 0;
}

u32 Item_GetMachineIndex(u32 item)
{
    // Machine 328 gives 256, low byte 0; 427 gives 355, low byte 99.
    return item >= ITEM_MACHINE_FIRST && item < ITEM_MACHINE_FIRST + ITEM_MACHINE_COUNT ? item - 72 : 0;
}
