#pragma once
// The bag (save block 3): eight pockets of {item, quantity} slots laid end
// to end in the block, and the registered key item. A pocket's filled
// slots come first; the first slot with item or quantity 0 ends its list.
// A stack holds at most 999, 99 in the machine pocket; a new stack takes
// the pocket's first free slot, the machine and berry pockets stay sorted
// by item, and an emptied slot closes up. Pocket ids follow the item
// parameter (items, medicine, balls, machines, berries, mail, battle items,
// key items); an id past 7 or a slot past its pocket's size gives nothing.
//
// Sources: bag.cpp, bag_cursor.cpp (the position memory and the bag
// screen's launch record).
#include "zul/types.h"

struct SaveData;

enum BagPocketId : u32 {
    BAG_POCKET_ITEMS = 0,
    BAG_POCKET_MEDICINE = 1,
    BAG_POCKET_BALLS = 2,
    BAG_POCKET_MACHINES = 3,
    BAG_POCKET_BERRIES = 4,
    BAG_POCKET_MAIL = 5,
    BAG_POCKET_BATTLE_ITEMS = 6,
    BAG_POCKET_KEY_ITEMS = 7,
    BAG_POCKET_COUNT = 8,
};

inline constexpr u32 BAG_SLOT_TOTAL = 476;
inline constexpr u32 BAG_STACK_LIMIT = 999;
inline constexpr u32 BAG_MACHINE_STACK_LIMIT = 99;

struct BagSlot {
    u16 item;
    u16 quantity;
};

struct Bag {
    BagSlot slots[BAG_SLOT_TOTAL];
    u32 registeredItem;
};
static_assert(sizeof(Bag) == 1'908);

Bag *SaveData_GetBag(SaveData *save);
// An empty bag from the heap's head; null when the heap has no room.
Bag *Bag_New(u32 heapId);
void Bag_Init(Bag *bag);
void Bag_Copy(const Bag *source, Bag *destination);

u32 BagPocket_GetSize(u32 pocket);
// The first slot of a pocket in the block; null for a pocket past 7.
BagSlot *Bag_GetPocket(Bag *bag, u32 pocket);
const BagSlot *Bag_GetPocket(const Bag *bag, u32 pocket);
BagSlot *Bag_GetPocketSlot(Bag *bag, u32 pocket, u32 index);

// The pocket the item goes to, from its parameters.
u32 Item_GetPocket(u32 item, u32 heapId);

u32 Bag_CanAddItem(const Bag *bag, u32 item, u32 quantity, u32 heapId);
u32 Bag_TryAddItem(Bag *bag, u32 item, u32 quantity, u32 heapId);
u32 Bag_CanRemoveItem(const Bag *bag, u32 item, u32 quantity, u32 heapId);
u32 Bag_TryRemoveItem(Bag *bag, u32 item, u32 quantity, u32 heapId);
u32 Bag_GetItemQuantity(const Bag *bag, u32 item, u32 heapId);
u32 Bag_IsPocketNonEmpty(const Bag *bag, u32 pocket);
u32 Bag_GetRegisteredItem(const Bag *bag);
void Bag_SetRegisteredItem(Bag *bag, u32 item);

// The quantity in the first of the count slots that holds the item.
u32 BagPocket_GetItemQuantity(const BagSlot *slots, u32 count, u32 item);
// Takes n from the first slot with the item; an emptied slot closes up.
// 0 when no slot has the item or it holds fewer than n.
u32 BagPocket_RemoveItem(BagSlot *slots, u32 count, u32 item, u32 n, u32 heapId);
// The slot at from ends before the slot that was at to.
void BagPocket_MoveSlot(BagSlot *slots, u32 from, u32 to);
// Filled slots first, in their order.
void BagPocket_Compact(BagSlot *slots, u32 count);
// Filled slots first, by item.
void BagPocket_SortByItem(BagSlot *slots, u32 count);

// The position memory: per pocket id the cursor row and scroll, the pocket
// last shown, and the battle bag's pages, slots and last used item.
inline constexpr u32 BAG_BATTLE_POCKET_COUNT = 5;

struct BagCursor {
    u8 scroll[BAG_POCKET_COUNT];
    u8 cursorRow[BAG_POCKET_COUNT];
    u16 lastPocket;
    u8 battleSlot[BAG_BATTLE_POCKET_COUNT];
    u8 battlePage[BAG_BATTLE_POCKET_COUNT];
    u16 lastUsedItem;
    u16 lastUsedItemPocket;
    u16 battlePocket;
};

BagCursor *BagCursor_New(u32 heapId);
void BagCursor_GetPocketPosition(const BagCursor *cursor, u32 pocket, u8 *cursorRow, u8 *scroll);
void BagCursor_SetPocketPosition(BagCursor *cursor, u32 pocket, u8 cursorRow, u8 scroll);
u16 BagCursor_GetLastPocket(const BagCursor *cursor);
void BagCursor_SetLastPocket(BagCursor *cursor, u16 pocket);
void BagCursor_GetBattlePocketPosition(const BagCursor *cursor, u32 pocket, u8 *slot, u8 *page);
void BagCursor_SetBattlePocketPosition(BagCursor *cursor, u32 pocket, u8 slot, u8 page);
u16 BagCursor_GetBattlePocket(const BagCursor *cursor);
void BagCursor_SetBattlePocket(BagCursor *cursor, u16 pocket);
u16 BagCursor_GetLastUsedItem(const BagCursor *cursor);
u16 BagCursor_GetLastUsedItemPocket(const BagCursor *cursor);
void BagCursor_SetLastUsedItem(BagCursor *cursor, u16 item, u16 pocket);
// The battle pockets' positions and the last used item back to 0.
void BagCursor_ResetBattle(BagCursor *cursor);

// The bag screen's launch record.
struct ItemUseContext;

struct BagPocketEntry {
    BagSlot *slots; // null ends the list
    u16 cursorRow;
    u16 scroll;
    u8 pocket;
    u8 entryCount;
};

struct BagScreenArgs {
    SaveData *save;
    BagPocketEntry pockets[BAG_POCKET_COUNT];
    u8 currentEntry;
    u8 mode; // 0-5
    u16 resultItem;
    u16 resultAction; // 0-5
    BagCursor *positions;
    ItemUseContext *itemUse;
    u8 callerByte;
    u8 saleCounter;
    u16 fieldContext; // bit 0 cycling, bits 1-15 location mode
};

inline constexpr u8 BAG_POCKET_LIST_END = 255;

u32 BagScreenArgs_GetSize();
// A zeroed record from the heap's head; null when the heap has no room.
BagScreenArgs *BagScreenArgs_Alloc(u32 heapId);
// One entry per listed pocket id in list order; the list ends at 255 or
// after eight ids, and an id past 7 is skipped.
BagScreenArgs *BagScreenArgs_NewWithPockets(Bag *bag, const u8 *pocketList, u32 heapId);
void BagScreenArgs_Init(BagScreenArgs *args, SaveData *save, u8 mode, BagCursor *positions);
u16 BagScreenArgs_GetSelectedItem(const BagScreenArgs *args);
u16 BagScreenArgs_GetExitReason(const BagScreenArgs *args);

// The berry tag viewer's argument record: the held berries as 64 bits (bit
// i = berry index i, item 149 + i), the current berry and the list place.
inline constexpr u32 BERRY_TAG_FIRST_ITEM = 149;
inline constexpr u32 BERRY_TAG_BERRIES = 64;

struct BerryTagArgs {
    u32 held[2];
    u8 current;
    u8 scroll;
    u8 cursorRow;
    u8 entryCount;
};

BerryTagArgs *BerryTagArgs_New(u32 heapId);
// An item outside the berries is ignored.
void BerryTagArgs_AddBerry(BerryTagArgs *args, u32 item, u32 makeCurrent);
u32 BerryTagArgs_IsBerryHeld(const BerryTagArgs *args, u32 berry);
void BerryTagArgs_SetListPosition(BerryTagArgs *args, u8 scroll, u8 cursorRow, u8 entryCount);
void BerryTagArgs_GetListPosition(const BerryTagArgs *args, u8 *scroll, u8 *cursorRow);
// The same under the names the viewer's callers use; SetCursor takes the
// cursor row before the scroll.
void BerryTagArgs_SetBerry(BerryTagArgs *args, u32 item, u32 makeCurrent);
void BerryTagArgs_SetCursor(BerryTagArgs *args, u8 cursorRow, u8 scroll, u8 entryCount);
void BerryTagArgs_GetCursor(const BerryTagArgs *args, u8 *scroll, u8 *cursorRow);
