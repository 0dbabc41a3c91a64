/*
 * Sorts the bag's items into per-pocket lists for the battle bag screen, keeps the screen's slot
 * and page positions in step with the saved cursor, and decides whether a chosen item may be used.
 * Positions are loaded first and the lists filled after, because filling is what pulls a saved
 * page back into range. The lists are copies of bag slots, so removing an item from the bag leaves
 * them stale until they are filled again. The checks on balls and items answer with 0 to go ahead
 * or with a message number to show instead.
 */
#include "game/battle/bag/bag_internal.h"

#include "game/battle/battle_context.h"
#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_item_use.h"
#include "game/data/creature/creature.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/system/text/string_template.h"

namespace {

// Bit k of the item's battle-pocket parameter lists it in this pocket.
constexpr u8 kPocketOfBit[5] = { 2, 3, 0, 1, 0 };
constexpr u32 kPartyFull = 6;
constexpr u32 kPartySlotValue = 2;
constexpr u32 kAlwaysUsable = 55;
constexpr u32 kKindUsableAnyway = 3;
constexpr u32 kBlockingMove = 373;
constexpr u32 kNoEffectMessage = 34;
constexpr u32 kBlockedMessage = 46;
constexpr u32 kNoRoomMessage = 45;

// Entries past BATTLE_BAG_POCKET_ENTRIES are dropped, so count never runs beyond the array.
void Add(BattleBagPocketList *list, const BagSlot &slot)
{
    if (list->count < BATTLE_BAG_POCKET_ENTRIES) {
        list->entries[list->count++] = { slot.item, slot.quantity };
    }
}

BattleBagPocketList *Lists(BattleBagScreen *screen)
{
    return screen->lists;
}

} // namespace

void BattleBag_BuildPockets(Bag *bag, BattleBagPocketList lists[BATTLE_BAG_POCKET_RECORDS], u32 heapId)
{
    // Resetting count is enough to empty a list: old entries stay in memory, but BattleBag_GetItem
    // reads none at or past count.
    for (u32 p = 0; p < BATTLE_BAG_POCKET_RECORDS; p++) {
        lists[p].count = 0;
    }
    for (u32 pocket = 0; pocket < BAG_POCKET_COUNT; pocket++) {
        for (u32 i = 0; i < BagPocket_GetSize(pocket); i++) {
            const BagSlot *slot = Bag_GetPocketSlot(bag, pocket, i);
            // A saved item past the item data has no pocket bits to trust.
            if (slot == nullptr || slot->item == 0 || slot->quantity == 0 || slot->item >= ITEM_COUNT) {
                continue;
            }
            const u32 bits = static_cast<u32>(Item_GetParam(slot->item, ITEM_PARAM_BATTLE_POCKET, heapId));
            // Bits 2 and 4 both lead to pocket 0, so this mask of pockets already filled stops an
            // item from being listed there twice. With bits 0x14 the item is added once to pocket
            // 0; with 0x05 it goes to pockets 2 and 0.
            u32 added = 0;
            for (u32 k = 0; k < 5; k++) {
                const u32 target = kPocketOfBit[k];
                if ((bits & (1u << k)) != 0 && (added & (1u << target)) == 0) {
                    added |= 1u << target;
                    Add(&lists[target], *slot);
                }
            }
        }
    }
}

// Pages count from 0. Subtracting 1 first keeps an exactly full page from opening an empty one
// after it: BATTLE_BAG_PAGE_SLOTS items give 0, one more gives 1. Zero is handled apart because
// the unsigned subtraction would wrap.
u32 BattleBag_GetLastPage(u32 count)
{
    return count == 0 ? 0 : (count - 1) / BATTLE_BAG_PAGE_SLOTS;
}

// Returns 0 for an empty position, but BATTLE_BAG_NO_POCKET for a pocket out of range, so callers
// must tell that value from an item number.
u32 BattleBag_GetItem(const BattleBagPocketList *lists, u32 pocket, u32 page, u32 slot)
{
    if (pocket >= BATTLE_BAG_POCKETS) {
        return BATTLE_BAG_NO_POCKET;
    }
    const u32 index = page * BATTLE_BAG_PAGE_SLOTS + slot;
    // The slot is tested on its own because a slot too large for its page could still give an
    // index inside the list, belonging to a later page.
    if (slot >= BATTLE_BAG_PAGE_SLOTS || index >= lists[pocket].count || lists[pocket].entries[index].quantity == 0) {
        return 0;
    }
    return lists[pocket].entries[index].item;
}

// The first refusal that applies wins, so the order of the tests sets which message is shown. 0
// means the ball may be used.
u32 BattleBag_CheckBall(const BattleBagArgs *args)
{
    if (args->ballRefusalA != 0) {
        return 44;
    }
    if (args->ballRefusalB != 0) {
        return 47;
    }
    if (args->ballRefusalC != 0) {
        return 48;
    }
    BattleSystem *system = args->system;
    // Boxes are searched only when the party is full; without a battle system this test is
    // skipped.
    if (system != nullptr && Party_GetCount(BattleSystem_GetParty(system, args->battler)) >= kPartyFull) {
        // No storage at all has no room either.
        const auto *boxes = static_cast<const BoxStorage *>(system->boxStorage);
        if (boxes == nullptr || BoxStorage_FindBoxWithSpace(boxes) >= BOX_STORAGE_BOX_COUNT) {
            return kNoRoomMessage;
        }
    }
    return 0;
}

// Takes one item from the battle's bag and records it with its pocket as the last used, which
// BattleBag_LoadPositions reads back. A missing cursor skips only the recording.
void BattleSystem_UseUpBagItem(BattleSystem *system, u32 item, u32 pocket, u32 heapId)
{
    if (system == nullptr || system->bag == nullptr || item == 0 || item >= ITEM_COUNT) {
        return;
    }
    Bag_TryRemoveItem(system->bag, item, 1, heapId);
    if (system->bagCursor != nullptr) {
        BagCursor_SetLastUsedItem(system->bagCursor, static_cast<u16>(item), static_cast<u16>(pocket));
    }
}

// The save's positions are trusted only within their ranges: the list
// behind them holds 36 entries in four pockets.
void BattleBag_LoadPositions(BattleBagScreen *screen)
{
    BattleBagArgs *args = screen->args;
    const BagCursor *cursor = args->system != nullptr ? args->system->bagCursor : nullptr;
    for (u32 p = 0; p < BATTLE_BAG_POCKET_RECORDS; p++) {
        args->slot[p] = 0;
        args->page[p] = 0;
        if (cursor != nullptr) {
            BagCursor_GetBattlePocketPosition(cursor, p, &args->slot[p], &args->page[p]);
        }
        // Only the slot is checked here. The page limit depends on how many items are listed, so
        // BattleBag_FillPockets applies it later.
        if (args->slot[p] >= BATTLE_BAG_PAGE_SLOTS) {
            args->slot[p] = 0;
        }
    }
    args->lastItem = cursor != nullptr ? BagCursor_GetLastUsedItem(cursor) : 0;
    const u32 lastPocket = cursor != nullptr ? BagCursor_GetLastUsedItemPocket(cursor) : 0;
    args->lastPocket = static_cast<u8>(lastPocket);
    if (lastPocket >= BATTLE_BAG_POCKETS || args->lastItem >= ITEM_COUNT) {
        args->lastPocket = 0;
        args->lastItem = 0;
    }
    // The last used item is offered again only while the bag still holds at least one.
    if (args->lastItem != 0 && Bag_CanRemoveItem(args->bag, args->lastItem, 1, args->heapId) == 0) {
        args->lastItem = 0;
        args->lastPocket = 0;
    }
    const u32 pocket = cursor != nullptr ? BagCursor_GetBattlePocket(cursor) : 0;
    screen->pocket = static_cast<u8>(pocket < BATTLE_BAG_POCKETS ? pocket : 0);
}

void BattleBag_FillPockets(BattleBagScreen *screen)
{
    BattleBagArgs *args = screen->args;
    BattleBag_BuildPockets(args->bag, Lists(screen), args->heapId);
    for (u32 p = 0; p < BATTLE_BAG_POCKET_RECORDS; p++) {
        screen->count[p] = screen->lists[p].count;
        screen->lastPage[p] = static_cast<u8>(BattleBag_GetLastPage(screen->count[p]));
        // A page can vanish when its last item is used up, or be out of range in the save; the
        // position then falls back to the last page. The slot is left alone, and BattleBag_GetItem
        // returns 0 if it points past the end.
        if (args->page[p] > screen->lastPage[p]) {
            args->page[p] = screen->lastPage[p];
        }
    }
}

void BattleBag_SavePositions(BattleBagScreen *screen)
{
    BattleBagArgs *args = screen->args;
    BagCursor *cursor = args->system != nullptr ? args->system->bagCursor : nullptr;
    if (cursor == nullptr) {
        return;
    }
    for (u32 p = 0; p < BATTLE_BAG_POCKET_RECORDS; p++) {
        BagCursor_SetBattlePocketPosition(cursor, p, args->slot[p], args->page[p]);
    }
    BagCursor_SetBattlePocket(cursor, screen->pocket);
}

u32 BattleBag_CurrentItem(const BattleBagScreen *screen)
{
    const u32 p = screen->pocket;
    return BattleBag_GetItem(screen->lists, p, screen->args->page[p], screen->args->slot[p]);
}

// Returns 0 when the choice stands, or the message to show. Only the paths that apply an item here
// also remove it from the bag; the HP, cure and ball pockets return without consuming anything.
u32 BattleBag_UseItem(BattleBagScreen *screen)
{
    BattleBagArgs *args = screen->args;
    BattleSystem *system = args->system;
    const u32 item = args->item;
    if (args->pocket == BATTLE_BAG_HP_POCKET || args->pocket == BATTLE_BAG_CURE_POCKET) {
        return 0;
    }
    if (args->pocket == BATTLE_BAG_BALL_POCKET) {
        return BattleBag_CheckBall(args);
    }
    if (system == nullptr) {
        return kNoEffectMessage;
    }
    const u32 slot = BattleContext_GetValue(system, BattleSystem_GetContext(system), kPartySlotValue, args->battler);
    const u32 kind = static_cast<u32>(Item_GetParam(item, ITEM_PARAM_BATTLE_USE, args->heapId));
    // This must come before the item is applied, so that a blocked item neither takes effect nor
    // is used up.
    if (args->itemsBlocked != 0 && item != kAlwaysUsable && kind != kKindUsableAnyway) {
        const CreatureRecord *creature = BattleSystem_GetPartyCreature(system, args->battler, slot);
        if (creature != nullptr) {
            StringTemplate_SetNickname(screen->strTemplate, 0, Creature_GetBoxForm(creature));
        }
        StringTemplate_SetMoveName(screen->strTemplate, 1, kBlockingMove);
        return kBlockedMessage;
    }
    // Only a result of 1 counts as an effect and costs the item.
    if (BattleSystem_ApplyItemToCreature(system, args->battler, slot, 0, item) == 1) {
        BattleSystem_UseUpBagItem(system, item, args->pocket, args->heapId);
        return 0;
    }
    // An item of this kind that had no effect on the creature is still accepted and used up
    // outside trainer battles. In a trainer battle it is kept and a message is returned.
    if (kind == kKindUsableAnyway) {
        if ((BattleSystem_GetBattleType(system) & BATTLE_BIT_TRAINER) == 0) {
            BattleSystem_UseUpBagItem(system, item, args->pocket, args->heapId);
            return 0;
        }
        if (args->trainer != nullptr) {
            StringTemplate_SetPlayerName(screen->strTemplate, 0, args->trainer);
        }
        return BATTLE_BAG_TRAINER_MESSAGE;
    }
    return kNoEffectMessage;
}
