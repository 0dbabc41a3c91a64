/*
 * Keeps item stacks in one flat array of slots, cut into pockets by a table of starts and sizes.
 * Adding and removing first find the item's pocket from its parameters, then work within that
 * pocket's slots. The check for adding and the add itself share one placement search, so they
 * agree on what fits. Removal compacts the pocket, and adding re-sorts the two pockets that are
 * kept in item order. The BagPocket functions that change slots work on a bare slot array and know
 * nothing of the bag around it.
 */
#include "game/data/items/bag.h"

#include "game/data/items/item_data.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kSaveBlockBag = 3;

struct PocketPlace {
    u32 first;
    u32 size;
};

// By pocket id: where the pocket's slots start in the block and how many.
constexpr PocketPlace kPockets[BAG_POCKET_COUNT] = {
    { 0, 165 }, { 327, 40 }, { 431, 15 }, { 215, 100 }, { 367, 64 }, { 315, 12 }, { 446, 30 }, { 165, 50 },
};

bool IsFilled(const BagSlot &slot)
{
    return slot.item != 0 && slot.quantity != 0;
}

u32 StackLimit(u32 pocket)
{
    return pocket == BAG_POCKET_MACHINES ? BAG_MACHINE_STACK_LIMIT : BAG_STACK_LIMIT;
}

BagSlot *FindStack(BagSlot *slots, u32 count, u32 item)
{
    for (u32 i = 0; i < count; i++) {
        if (IsFilled(slots[i]) && slots[i].item == item) {
            return &slots[i];
        }
    }
    return nullptr;
}

BagSlot *FindFree(BagSlot *slots, u32 count)
{
    for (u32 i = 0; i < count; i++) {
        if (!IsFilled(slots[i])) {
            return &slots[i];
        }
    }
    return nullptr;
}

// The slot the items would go to: their stack, or the first free slot;
// null when they do not fit.
BagSlot *PlaceFor(Bag *bag, u32 item, u32 quantity, u32 heapId, u32 *pocketOut)
{
    // A slot stores the item in 16 bits, and a quantity of 0 would leave the slot counted as
    // unfilled.
    if (bag == nullptr || item == 0 || item > 0xFFFF || quantity == 0) {
        return nullptr;
    }
    u32 pocket = Item_GetPocket(item, heapId);
    BagSlot *slots = Bag_GetPocket(bag, pocket);
    // An item without a pocket arrives here as BAG_POCKET_COUNT, for which Bag_GetPocket returns
    // null.
    if (slots == nullptr) {
        return nullptr;
    }
    u32 limit = StackLimit(pocket);
    u32 size = BagPocket_GetSize(pocket);
    *pocketOut = pocket;
    // An existing stack is the only candidate; the rest is not split into a second slot. With 990
    // held under a limit of 999, adding 9 fits and adding 10 is refused whole, even with free
    // slots left.
    if (BagSlot *stack = FindStack(slots, size, item)) {
        return stack->quantity + quantity <= limit ? stack : nullptr;
    }
    return quantity <= limit ? FindFree(slots, size) : nullptr;
}

} // namespace

Bag *SaveData_GetBag(SaveData *save)
{
    return save != nullptr ? static_cast<Bag *>(SaveData_GetBlock(save, kSaveBlockBag)) : nullptr;
}

Bag *Bag_New(u32 heapId)
{
    auto *bag = static_cast<Bag *>(Heap_AllocFromHead(heapId, sizeof(Bag)));
    if (bag != nullptr) {
        Bag_Init(bag);
    }
    return bag;
}

void Bag_Init(Bag *bag)
{
    if (bag == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // All zeros is the empty state: each slot has item 0 and so counts as unfilled.
    std::memset(bag, 0, sizeof(Bag));
}

void Bag_Copy(const Bag *source, Bag *destination)
{
    if (source == nullptr || destination == nullptr) {
        Debug_AssertFailed();
        return;
    }
    std::memcpy(destination, source, sizeof(Bag));
}

u32 BagPocket_GetSize(u32 pocket)
{
    return pocket < BAG_POCKET_COUNT ? kPockets[pocket].size : 0;
}

BagSlot *Bag_GetPocket(Bag *bag, u32 pocket)
{
    if (bag == nullptr || pocket >= BAG_POCKET_COUNT) {
        return nullptr;
    }
    return &bag->slots[kPockets[pocket].first];
}

const BagSlot *Bag_GetPocket(const Bag *bag, u32 pocket)
{
    // The cast selects the other overload, which only computes an address; without it this
    // function would call itself without end.
    return Bag_GetPocket(const_cast<Bag *>(bag), pocket);
}

BagSlot *Bag_GetPocketSlot(Bag *bag, u32 pocket, u32 index)
{
    BagSlot *slots = Bag_GetPocket(bag, pocket);
    // A non-null slots proves the pocket id valid, so the table lookup must stay behind that test.
    return slots != nullptr && index < kPockets[pocket].size ? &slots[index] : nullptr;
}

u32 Item_GetPocket(u32 item, u32 heapId)
{
    if (item == 0 || item >= ITEM_COUNT) {
        // BAG_POCKET_COUNT stands for no pocket: its size is 0 and its slots are null, so callers
        // need no separate error value.
        return BAG_POCKET_COUNT;
    }
    s32 pocket = Item_GetParam(item, ITEM_PARAM_POCKET, heapId);
    return pocket >= 0 ? static_cast<u32>(pocket) : BAG_POCKET_COUNT;
}

u32 Bag_CanAddItem(const Bag *bag, u32 item, u32 quantity, u32 heapId)
{
    u32 pocket = 0;
    // Dropping const is harmless to the bag because PlaceFor only reads its slots.
    return PlaceFor(const_cast<Bag *>(bag), item, quantity, heapId, &pocket) != nullptr ? 1 : 0;
}

u32 Bag_TryAddItem(Bag *bag, u32 item, u32 quantity, u32 heapId)
{
    u32 pocket = 0;
    BagSlot *slot = PlaceFor(bag, item, quantity, heapId, &pocket);
    if (slot == nullptr) {
        return 0;
    }
    // A filled slot here can only be the item's own stack. Otherwise both fields are written,
    // since an unfilled slot may still hold one nonzero field.
    if (IsFilled(*slot)) {
        slot->quantity = static_cast<u16>(slot->quantity + quantity);
    } else {
        slot->item = static_cast<u16>(item);
        slot->quantity = static_cast<u16>(quantity);
    }
    // A new stack lands in the first free slot, which may be out of item order. After the sort,
    // slot may point at a different item.
    if (pocket == BAG_POCKET_MACHINES || pocket == BAG_POCKET_BERRIES) {
        BagPocket_SortByItem(Bag_GetPocket(bag, pocket), BagPocket_GetSize(pocket));
    }
    return 1;
}

u32 Bag_CanRemoveItem(const Bag *bag, u32 item, u32 quantity, u32 heapId)
{
    return Bag_GetItemQuantity(bag, item, heapId) >= quantity && item != 0 ? 1 : 0;
}

u32 Bag_TryRemoveItem(Bag *bag, u32 item, u32 quantity, u32 heapId)
{
    if (bag == nullptr || item == 0) {
        return 0;
    }
    u32 pocket = Item_GetPocket(item, heapId);
    BagSlot *slots = Bag_GetPocket(bag, pocket);
    if (slots == nullptr) {
        return 0;
    }
    return BagPocket_RemoveItem(slots, BagPocket_GetSize(pocket), item, quantity, heapId);
}

u32 Bag_GetItemQuantity(const Bag *bag, u32 item, u32 heapId)
{
    if (bag == nullptr || item == 0) {
        return 0;
    }
    u32 pocket = Item_GetPocket(item, heapId);
    const BagSlot *slots = Bag_GetPocket(bag, pocket);
    return slots != nullptr ? BagPocket_GetItemQuantity(slots, BagPocket_GetSize(pocket), item) : 0;
}

u32 Bag_IsPocketNonEmpty(const Bag *bag, u32 pocket)
{
    const BagSlot *slots = Bag_GetPocket(bag, pocket);
    if (slots == nullptr) {
        return 0;
    }
    for (u32 i = 0; i < kPockets[pocket].size; i++) {
        if (IsFilled(slots[i])) {
            return 1;
        }
    }
    return 0;
}

u32 Bag_GetRegisteredItem(const Bag *bag)
{
    return bag != nullptr ? bag->registeredItem : 0;
}

void Bag_SetRegisteredItem(Bag *bag, u32 item)
{
    if (bag != nullptr) {
        bag->registeredItem = item;
    }
}

u32 BagPocket_GetItemQuantity(const BagSlot *slots, u32 count, u32 item)
{
    if (slots == nullptr) {
        return 0;
    }
    for (u32 i = 0; i < count; i++) {
        if (slots[i].item == item) {
            return slots[i].quantity;
        }
    }
    return 0;
}

u32 BagPocket_RemoveItem(BagSlot *slots, u32 count, u32 item, u32 n, u32 heapId)
{
    (void)heapId;
    if (slots == nullptr) {
        return 0;
    }
    BagSlot *slot = FindStack(slots, count, item);
    if (slot == nullptr || slot->quantity < n) {
        return 0;
    }
    slot->quantity = static_cast<u16>(slot->quantity - n);
    if (slot->quantity == 0) {
        slot->item = 0;
    }
    // Closes the gap an emptied slot leaves. Slot pointers or indexes taken before the call may
    // then refer to other items.
    BagPocket_Compact(slots, count);
    return 1;
}

void BagPocket_MoveSlot(BagSlot *slots, u32 from, u32 to)
{
    if (slots == nullptr || from == to) {
        return;
    }
    // Saved first because the shift below overwrites its place.
    BagSlot moved = slots[from];
    // Taking the slot out shifts the target down by one, hence to - 1: in A B C D, moving 0 to 3
    // gives B C A D. Here to may equal the slot count, which moves the slot to the end.
    if (from < to) {
        std::memmove(&slots[from], &slots[from + 1], (to - 1 - from) * sizeof(BagSlot));
        slots[to - 1] = moved;
    } else {
        // The slots between shift back by one and the moved slot takes to itself: in A B C D,
        // moving 3 to 1 gives A D B C. The ranges can overlap, so memmove is needed.
        std::memmove(&slots[to + 1], &slots[to], (from - to) * sizeof(BagSlot));
        slots[to] = moved;
    }
}

void BagPocket_Compact(BagSlot *slots, u32 count)
{
    if (slots == nullptr) {
        return;
    }
    u32 kept = 0;
    for (u32 i = 0; i < count; i++) {
        if (IsFilled(slots[i])) {
            // kept never passes i, so no unread slot is overwritten.
            slots[kept++] = slots[i];
        }
    }
    // Clears the leftover copies of moved slots, which would otherwise appear as second stacks.
    for (u32 i = kept; i < count; i++) {
        slots[i] = {};
    }
}

void BagPocket_SortByItem(BagSlot *slots, u32 count)
{
    if (slots == nullptr) {
        return;
    }
    // Compacting first makes the filled slots one run at the front, which the count below relies
    // on. Only that run is sorted, because empty slots with item 0 would otherwise move ahead of
    // the real items.
    BagPocket_Compact(slots, count);
    u32 filled = 0;
    while (filled < count && IsFilled(slots[filled])) {
        filled++;
    }
    std::stable_sort(slots, slots + filled, [](const BagSlot &a, const BagSlot &b) { return a.item < b.item; });
}
