// Shops and the player's collections: the shop commands pick the wares and
// the kind of shop and hand them to the shop screen; the others read and
// change bag pockets, the mailbox, the accessory case and the treat case.
// A shop list that does not exist opens no shop, and an accessory above 99
// or a backdrop above 17 is refused (checks answer 0).
#include "game/data/goods/accessory_case.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/goods/treat_case.h"
#include "game/data/items/bag.h"
#include "game/data/items/mail.h"
#include "game/field/process/field_system.h"
#include "game/menu_screens/shop/shop.h"
#include "game/scripts/engine/script_commands.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"

#include <array>

namespace {

// Hands the shop screen bare pointers to ware lists, so each list carries its own end mark instead
// of a length. An opening command turns a script number into a list and passes it to OpenShop, the
// one place that starts the shop; its 1 or 0 becomes the command's return value. The collection
// commands read all operands first, then fetch the live save, and leave the result variable alone
// when there is none. Numbers from scripts are checked against their range before they index a
// table or reach a case.
constexpr u16 kEnd = SHOP_LIST_END;
// Answer given to scripts when there is nothing to report: no accessory left to pick, or no free
// slot for a treat.
constexpr u16 kNone = 0xFFFF;
constexpr u32 kBadgeCount = 8;

// The level is compared with the value looked up in kLevelByBadges, not with the badge count
// itself. A ware of level 3 therefore appears from three badges on, but one of level 4 needs five.
struct BadgeWare {
    u16 item;
    u8 level;
};
// Wares are copied out in table order, so this order is also the order of the list handed to the
// shop, whatever the levels are.
constexpr BadgeWare kBadgeWares[] = { { 4, 1 }, { 3, 3 }, { 2, 4 }, { 17, 1 }, { 26, 2 }, { 25, 4 }, { 24, 5 },
    { 23, 6 }, { 28, 3 }, { 18, 1 }, { 22, 1 }, { 21, 2 }, { 19, 2 }, { 20, 2 }, { 27, 4 }, { 78, 2 }, { 79, 2 },
    { 76, 3 }, { 77, 4 } };
// The player's level by the number of badges.
constexpr u8 kLevelByBadges[kBadgeCount + 1] = { 1, 2, 2, 3, 3, 4, 4, 5, 6 };

// A new or edited list has to keep kEnd as its last entry, since nothing else tells the shop where
// the wares stop.
constexpr u16 kList0[] = { 333, 400, 388, 372, 367, 358, 335, 331, 408, 357, 380, 363, 386, 398, 353, kEnd };
constexpr u16 kList1[] = { 46, 49, 47, 52, 48, 45, 289, 290, 291, 292, 293, 294, 272, 273, 214, 271, 213, 220, 230,
    232, 266, 275, 287, 326, 327, 50, kEnd };
constexpr u16 kList4[] = { 146, 14, kEnd };
constexpr u16 kList5[] = { 141, 14, 6, kEnd };
constexpr u16 kList6[] = { 140, 14, 6, kEnd };
constexpr u16 kList7[] = { 146, 14, 6, 8, kEnd };
constexpr u16 kList8[] = { 36, 34, 35, 37, kEnd };
constexpr u16 kList9[] = { 143, 14, 6, 8, kEnd };
constexpr u16 kList10[] = { 146, 6, 8, 13, kEnd };
constexpr u16 kList11[] = { 146, 8, 13, 15, kEnd };
constexpr u16 kList12[] = { 17, 26, 25, 24, 28, 18, 22, 19, 20, 21, 27, kEnd };
constexpr u16 kList13[] = { 4, 3, 2, 78, 63, 79, 76, 77, 137, 138, 139, 145, kEnd };
constexpr u16 kList14[] = { 59, 57, 58, 55, 56, 60, 61, 62, kEnd };
constexpr u16 kList15[] = { 46, 47, 49, 52, 48, 45, kEnd };
constexpr u16 kList16[] = { 410, 344, 381, 347, 360, 343, 397, kEnd };
constexpr u16 kList17[] = { 365, 352, 341, 349, 379, 342, kEnd };
constexpr u16 kList18[] = { 146, 13, 15, 10, kEnd };
constexpr u16 kList19[] = { 144, 13, 15, 10, kEnd };
constexpr u16 kList20[] = { 146, 15, 10, 9, kEnd };
constexpr u16 kList21[] = { 142, 11, kEnd };
constexpr u16 kList22[] = { 14, 6, 8, 13, 15, 10, 9, 11, kEnd };
constexpr u16 kList23[] = { 159, 160, 161, 162, 163, kEnd };
// Lists 2 and 3 have no wares.
constexpr const u16 *kItemLists[] = { kList0, kList1, nullptr, nullptr, kList4, kList5, kList6, kList7, kList8,
    kList9, kList10, kList11, kList12, kList13, kList14, kList15, kList16, kList17, kList18, kList19, kList20, kList21,
    kList22, kList23 };
// Counts all 24 entries, including the two null ones, so a number below it can still lead to no
// list; OpenShop catches that case.
constexpr u32 kItemListCount = sizeof kItemLists / sizeof kItemLists[0];
// Item shop numbers start at this list: shop 0 uses kList4 and shop 19 uses kList23. Inserting a
// list in the middle of kItemLists would shift the wares of all shops after it.
constexpr u32 kItemShopFirstList = 4;
// Inclusive. With the offset of 4 it lands on index 23, the last entry of kItemLists, so the three
// have to change together.
constexpr u32 kItemShopLast = 19;

constexpr u16 kGoods0[] = { 7, 22, 25, 26, 27, kEnd };
constexpr u16 kGoods1[] = { 115, 116, 117, 119, 120, 121, kEnd };
constexpr const u16 *kGoodsLists[] = { kGoods0, kGoods1 };

// A row has room for seven seals and the end mark. An eighth seal needs a wider row, or it would
// take the place of kEnd.
constexpr u16 kSeals[][8] = { { 1, 8, 29, 43, 15, 22, 36, kEnd }, { 2, 9, 30, 37, 44, 16, 23, kEnd },
    { 3, 10, 31, 38, 45, 17, 24, kEnd }, { 4, 25, 32, 39, 46, 11, 18, kEnd }, { 26, 33, 40, 47, 5, 12, 19, kEnd },
    { 27, 34, 41, 48, 6, 13, 20, kEnd }, { 7, 49, 28, 42, 14, 21, 35, kEnd } };

// Both ends are inclusive, giving 16 accessories. PickMissingAccessory does not run these numbers
// through IsAccessory, so the range has to stay below ACCESSORY_COUNT.
constexpr u32 kMissingFirst = 34;
constexpr u32 kMissingLast = 49;
constexpr u32 kMailKind = 0;

// Passes a missing save on as null, so callers need only one test before they touch the case.
AccessoryCase *ContextAccessories(ScriptContext *context)
{
    SaveData *save = ScriptContext_GetLiveSaveData(context);
    return save == nullptr ? nullptr : DressUpData_GetAccessoryCase(SaveData_GetDressUpData(save));
}

// The shop runs as a child of the script's task; the script goes on after it.
s32 OpenShop(ScriptContext *context, const u16 *wares, u32 kind, bool countPurchases)
{
    // The null test on wares is what turns exchange lists 2 and 3 into no shop. The field system
    // is tested here because Shop_Start is given it directly.
    if (ScriptContext_HasEnded(context) || context->fieldSystem == nullptr || wares == nullptr
        || ScriptContext_GetFlowTask(context) == nullptr) {
        return 0;
    }
    Shop_Start(context->fieldSystem, wares, kind, countPurchases ? 1 : 0);
    // With 1 the script stops for now and the shop gets to run; the 0 above lets it carry on at
    // once, as if the command had done nothing.
    return 1;
}

bool IsAccessory(u32 accessory)
{
    return accessory < ACCESSORY_COUNT;
}

} // namespace

s32 ScriptCmd_OpenBadgeShop(ScriptContext *context)
{
    // The operand is read and dropped. Without the read the script would take it for the start of
    // the next command.
    ScriptContext_ReadValue(context);
    SaveData *save = ScriptContext_GetLiveSaveData(context);
    if (save == nullptr) {
        return 0;
    }
    u32 badges = TrainerInfo_CountBadges(SaveData_GetTrainerInfo(save));
    // Counts of eight and more share the last entry, so the index cannot pass the nine-entry
    // table. With no badges the level is 1 and the list is 4, 17, 18, 22; with three badges it is
    // 3 and thirteen wares qualify.
    const u8 level = kLevelByBadges[badges < kBadgeCount ? badges : kBadgeCount];
    // One slot more than the table has wares, so the end mark still fits when the level is 6 and
    // all 19 are taken.
    std::array<u16, sizeof kBadgeWares / sizeof kBadgeWares[0] + 1> wares {};
    u32 count = 0;
    for (const BadgeWare &ware : kBadgeWares) {
        if (ware.level <= level) {
            wares[count++] = ware.item;
        }
    }
    // The mark goes right behind the last ware accepted, so the unused slots after it are not part
    // of the list.
    wares[count] = kEnd;
    return OpenShop(context, wares.data(), SHOP_KIND_ITEMS, false);
}

s32 ScriptCmd_OpenItemShop(ScriptContext *context)
{
    const u16 n = ScriptContext_ReadValue(context);
    // Tested before the offset is added; 20 would otherwise index entry 24, one past the end of
    // kItemLists.
    if (n > kItemShopLast) {
        return 0;
    }
    // Purchases are counted for shops 8 to 13 and 19, which are kList12 to kList17 and kList23
    // once the offset is added. The numbers here are shop numbers, not list numbers.
    const bool counted = (n >= 8 && n <= 13) || n == kItemShopLast;
    return OpenShop(context, kItemLists[n + kItemShopFirstList], SHOP_KIND_ITEMS, counted);
}

s32 ScriptCmd_OpenGoodsShop(ScriptContext *context)
{
    const u16 n = ScriptContext_ReadValue(context);
    if (n >= sizeof kGoodsLists / sizeof kGoodsLists[0]) {
        return 0;
    }
    return OpenShop(context, kGoodsLists[n], SHOP_KIND_UNDERGROUND_GOODS, true);
}

s32 ScriptCmd_OpenSealShop(ScriptContext *context)
{
    const u16 n = ScriptContext_ReadValue(context);
    if (n >= sizeof kSeals / sizeof kSeals[0]) {
        return 0;
    }
    return OpenShop(context, kSeals[n], SHOP_KIND_SEALS, false);
}

s32 ScriptCmd_OpenExchangeShop(ScriptContext *context)
{
    // The operand is a single byte here, unlike in the other shop commands, and it indexes
    // kItemLists without the offset. Exchange shop 4 and item shop 0 thus offer the same wares,
    // and kList0 and kList1 can be reached only from here.
    const u8 n = ScriptContext_ReadByte(context);
    if (n >= kItemListCount) {
        return 0;
    }
    return OpenShop(context, kItemLists[n], SHOP_KIND_EXCHANGE, false);
}

s32 ScriptCmd_CheckBagPocketNonEmpty(ScriptContext *context)
{
    const u16 pocket = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetLiveSaveData(context);
    if (save != nullptr) {
        ScriptVar_Store(result, Bag_IsPocketNonEmpty(SaveData_GetBag(save), pocket) != 0 ? 1 : 0);
    }
    return 0;
}

s32 ScriptCmd_CountStoredMail(ScriptContext *context)
{
    u16 *count = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetLiveSaveData(context);
    if (save != nullptr) {
        ScriptVar_Store(count, Mailbox_CountUsed(SaveData_GetMailbox(save), kMailKind));
    }
    return 0;
}

s32 ScriptCmd_AddAccessory(ScriptContext *context)
{
    const u16 accessory = ScriptContext_ReadValue(context);
    const u16 count = ScriptContext_ReadValue(context);
    AccessoryCase *accessories = ContextAccessories(context);
    // An accessory number out of range is dropped without a sign to the script; the check commands
    // below are the way to find out beforehand.
    if (accessories != nullptr && IsAccessory(accessory)) {
        AccessoryCase_Add(accessories, accessory, count);
    }
    return 0;
}

s32 ScriptCmd_CheckCanAddAccessory(ScriptContext *context)
{
    const u16 accessory = ScriptContext_ReadValue(context);
    const u16 count = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    AccessoryCase *accessories = ContextAccessories(context);
    if (accessories != nullptr) {
        // The condition groups as (valid and can add) ? 1 : 0, and the range test comes first so
        // that AccessoryCase_CanAdd is not called with a number out of range.
        ScriptVar_Store(
            result, IsAccessory(accessory) && AccessoryCase_CanAdd(accessories, accessory, count) != 0 ? 1 : 0);
    }
    return 0;
}

s32 ScriptCmd_CheckHasAccessories(ScriptContext *context)
{
    const u16 accessory = ScriptContext_ReadValue(context);
    const u16 count = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    AccessoryCase *accessories = ContextAccessories(context);
    if (accessories != nullptr) {
        // Holding exactly the count is enough. A count of 0 answers 1 for any valid accessory,
        // even one the player does not own.
        ScriptVar_Store(
            result, IsAccessory(accessory) && AccessoryCase_GetCount(accessories, accessory) >= count ? 1 : 0);
    }
    return 0;
}

s32 ScriptCmd_AddBackdrop(ScriptContext *context)
{
    const u16 backdrop = ScriptContext_ReadValue(context);
    AccessoryCase *accessories = ContextAccessories(context);
    if (accessories != nullptr && backdrop < BACKDROP_COUNT) {
        AccessoryCase_AddBackdrop(accessories, backdrop);
    }
    return 0;
}

s32 ScriptCmd_CheckHasBackdrop(ScriptContext *context)
{
    const u16 backdrop = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    AccessoryCase *accessories = ContextAccessories(context);
    if (accessories != nullptr) {
        ScriptVar_Store(
            result, backdrop < BACKDROP_COUNT && AccessoryCase_HasBackdrop(accessories, backdrop) != 0 ? 1 : 0);
    }
    return 0;
}

// Draws evenly among the accessories of the range that can still take one more. The test is
// AccessoryCase_CanAdd, not whether the player owns none. The pick is only reported; adding it is
// a separate command.
s32 ScriptCmd_PickMissingAccessory(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    AccessoryCase *accessories = ContextAccessories(context);
    if (accessories == nullptr) {
        return 0;
    }
    // Sized for the whole range, so the loop can store each number without checking for room.
    u16 candidates[kMissingLast - kMissingFirst + 1];
    u32 count = 0;
    for (u32 accessory = kMissingFirst; accessory <= kMissingLast; ++accessory) {
        if (AccessoryCase_CanAdd(accessories, accessory, 1) != 0) {
            candidates[count++] = static_cast<u16>(accessory);
        }
    }
    // The empty case is answered first because a remainder by 0 is undefined. With three
    // candidates, a random value of 10 picks index 1.
    ScriptVar_Store(result, count == 0 ? kNone : candidates[Random_Next() % count]);
    return 0;
}

s32 ScriptCmd_RemoveAccessory(ScriptContext *context)
{
    const u16 accessory = ScriptContext_ReadValue(context);
    const u16 count = ScriptContext_ReadValue(context);
    AccessoryCase *accessories = ContextAccessories(context);
    if (accessories != nullptr && IsAccessory(accessory)) {
        AccessoryCase_Remove(accessories, accessory, count);
    }
    return 0;
}

// Operands come as the result variable, TREAT_FLAVOURS flavour amounts and then the smoothness.
// The result is the kind that Treat_Make returns, or 0xFFFF when the case is full.
s32 ScriptCmd_AddTreat(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    u8 flavours[TREAT_FLAVOURS];
    for (u8 &flavour : flavours) {
        const u16 amount = ScriptContext_ReadValue(context);
        // Clamped before the narrowing, since the cast alone would wrap: 300 would become 44
        // instead of 255.
        flavour = static_cast<u8>(amount > 255 ? 255 : amount);
    }
    const u16 smoothness = ScriptContext_ReadValue(context);
    TreatCase *treats = ScriptContext_GetLiveSaveBlock(context, SaveData_GetTreatCase);
    if (treats == nullptr) {
        return 0;
    }
    // Room is checked before the treat is built, so a full case stays untouched and the script can
    // tell it from a successful add.
    if (TreatCase_FindFreeSlot(treats) < 0) {
        ScriptVar_Store(result, kNone);
        return 0;
    }
    Treat treat;
    // Puts the local record, which starts uninitialised, into a defined state before Treat_Make
    // fills it.
    Treat_Clear(&treat);
    const u32 kind = Treat_Make(&treat, flavours, smoothness > 255 ? 255 : smoothness, 0);
    TreatCase_AddTreat(treats, &treat);
    ScriptVar_Store(result, kind);
    return 0;
}

s32 ScriptCmd_CheckTreatCaseHasRoom(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    TreatCase *treats = ScriptContext_GetLiveSaveBlock(context, SaveData_GetTreatCase);
    if (treats != nullptr) {
        // Any slot index from 0 up means there is room; a negative one is how the search says the
        // case is full.
        ScriptVar_Store(result, TreatCase_FindFreeSlot(treats) >= 0 ? 1 : 0);
    }
    return 0;
}

s32 ScriptCmd_CountFreeTreatSlots(ScriptContext *context)
{
    u16 *count = ScriptContext_ReadVarPointer(context);
    TreatCase *treats = ScriptContext_GetLiveSaveBlock(context, SaveData_GetTreatCase);
    if (treats != nullptr) {
        ScriptVar_Store(count, TreatCase_CountFree(treats));
    }
    return 0;
}
