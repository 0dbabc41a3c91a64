/*
 * Creates and accesses three cleared heap records: the cursor positions remembered for the bag,
 * the arguments and results of a bag screen, and the state of a berry tag list. BagScreenArgs
 * keeps only a pointer to its BagCursor, so both see the same positions and the cursor has to
 * outlive the arguments. BagScreenArgs_Init leaves the pocket entries alone and can therefore
 * follow BagScreenArgs_NewWithPockets. The getters accept a null record and give 0, while setters
 * either assert or quietly do nothing.
 */
#include "game/data/items/bag.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

BagCursor *BagCursor_New(u32 heapId)
{
    auto *cursor = static_cast<BagCursor *>(Heap_AllocFromHead(heapId, sizeof(BagCursor)));
    if (cursor != nullptr) {
        // Clearing the block makes each remembered position start at row 0, scroll 0; a failed
        // allocation is passed on as null.
        std::memset(cursor, 0, sizeof(BagCursor));
    }
    return cursor;
}

// Either output may be null when only the other is wanted. A null cursor or a pocket out of range
// writes 0, so the caller's variables are set in every case.
void BagCursor_GetPocketPosition(const BagCursor *cursor, u32 pocket, u8 *cursorRow, u8 *scroll)
{
    bool known = cursor != nullptr && pocket < BAG_POCKET_COUNT;
    if (cursorRow != nullptr) {
        *cursorRow = known ? cursor->cursorRow[pocket] : 0;
    }
    if (scroll != nullptr) {
        *scroll = known ? cursor->scroll[pocket] : 0;
    }
}

void BagCursor_SetPocketPosition(BagCursor *cursor, u32 pocket, u8 cursorRow, u8 scroll)
{
    // The pocket indexes arrays inside the record, so it has to be checked before the writes. Row
    // and scroll are stored as given, without a check against the pocket's contents.
    if (cursor == nullptr || pocket >= BAG_POCKET_COUNT) {
        Debug_AssertFailed();
        return;
    }
    cursor->cursorRow[pocket] = cursorRow;
    cursor->scroll[pocket] = scroll;
}

u16 BagCursor_GetLastPocket(const BagCursor *cursor)
{
    return cursor != nullptr ? cursor->lastPocket : 0;
}

// The pocket is stored unchecked; for one out of range, BagCursor_GetPocketPosition later gives
// row 0 and scroll 0.
void BagCursor_SetLastPocket(BagCursor *cursor, u16 pocket)
{
    if (cursor != nullptr) {
        cursor->lastPocket = pocket;
    }
}

void BagCursor_GetBattlePocketPosition(const BagCursor *cursor, u32 pocket, u8 *slot, u8 *page)
{
    bool known = cursor != nullptr && pocket < BAG_BATTLE_POCKET_COUNT;
    if (slot != nullptr) {
        *slot = known ? cursor->battleSlot[pocket] : 0;
    }
    if (page != nullptr) {
        *page = known ? cursor->battlePage[pocket] : 0;
    }
}

void BagCursor_SetBattlePocketPosition(BagCursor *cursor, u32 pocket, u8 slot, u8 page)
{
    // Battle pockets have their own count and arrays, so the limit here is not BAG_POCKET_COUNT.
    if (cursor == nullptr || pocket >= BAG_BATTLE_POCKET_COUNT) {
        Debug_AssertFailed();
        return;
    }
    cursor->battleSlot[pocket] = slot;
    cursor->battlePage[pocket] = page;
}

u16 BagCursor_GetBattlePocket(const BagCursor *cursor)
{
    return cursor != nullptr ? cursor->battlePocket : 0;
}

void BagCursor_SetBattlePocket(BagCursor *cursor, u16 pocket)
{
    if (cursor != nullptr) {
        cursor->battlePocket = pocket;
    }
}

u16 BagCursor_GetLastUsedItem(const BagCursor *cursor)
{
    return cursor != nullptr ? cursor->lastUsedItem : 0;
}

u16 BagCursor_GetLastUsedItemPocket(const BagCursor *cursor)
{
    return cursor != nullptr ? cursor->lastUsedItemPocket : 0;
}

// Item and pocket are written together because their getters read them separately and both have to
// describe the same use.
void BagCursor_SetLastUsedItem(BagCursor *cursor, u16 item, u16 pocket)
{
    if (cursor != nullptr) {
        cursor->lastUsedItem = item;
        cursor->lastUsedItemPocket = pocket;
    }
}

void BagCursor_ResetBattle(BagCursor *cursor)
{
    if (cursor == nullptr) {
        return;
    }
    // The positions of the ordinary pockets are kept; they live in other arrays.
    std::memset(cursor->battleSlot, 0, sizeof cursor->battleSlot);
    std::memset(cursor->battlePage, 0, sizeof cursor->battlePage);
    cursor->lastUsedItem = 0;
    cursor->lastUsedItemPocket = 0;
}

u32 BagScreenArgs_GetSize()
{
    return sizeof(BagScreenArgs);
}

BagScreenArgs *BagScreenArgs_Alloc(u32 heapId)
{
    auto *args = static_cast<BagScreenArgs *>(Heap_AllocFromHead(heapId, sizeof(BagScreenArgs)));
    if (args != nullptr) {
        std::memset(args, 0, sizeof(BagScreenArgs));
    }
    return args;
}

// Gives null only when the allocation fails; with a null bag or list the result is a cleared
// record without pockets. The entries hold the slot pointers from Bag_GetPocket, not copies of the
// slots.
BagScreenArgs *BagScreenArgs_NewWithPockets(Bag *bag, const u8 *pocketList, u32 heapId)
{
    BagScreenArgs *args = BagScreenArgs_Alloc(heapId);
    if (args == nullptr || bag == nullptr || pocketList == nullptr) {
        return args;
    }
    u32 entry = 0;
    // The count is tested before the list is read, so a list naming BAG_POCKET_COUNT pockets needs
    // no end mark.
    for (u32 i = 0; i < BAG_POCKET_COUNT && pocketList[i] != BAG_POCKET_LIST_END; i++) {
        BagSlot *slots = Bag_GetPocket(bag, pocketList[i]);
        if (slots == nullptr) {
            // A pocket without slots takes no entry, so the filled entries stay contiguous: if the
            // second of three listed pockets is missing, the third goes into entry 1. Entries
            // after the last filled one stay zero.
            continue;
        }
        args->pockets[entry].slots = slots;
        args->pockets[entry].pocket = pocketList[i];
        entry++;
    }
    return args;
}

void BagScreenArgs_Init(BagScreenArgs *args, SaveData *save, u8 mode, BagCursor *positions)
{
    if (args == nullptr) {
        Debug_AssertFailed();
        return;
    }
    args->save = save;
    args->mode = mode;
    args->positions = positions;
    // Drops the result of an earlier use, so BagScreenArgs_GetSelectedItem gives 0 until a new one
    // is written.
    args->resultItem = 0;
}

u16 BagScreenArgs_GetSelectedItem(const BagScreenArgs *args)
{
    return args != nullptr ? args->resultItem : 0;
}

u16 BagScreenArgs_GetExitReason(const BagScreenArgs *args)
{
    return args != nullptr ? args->resultAction : 0;
}

BerryTagArgs *BerryTagArgs_New(u32 heapId)
{
    auto *args = static_cast<BerryTagArgs *>(Heap_AllocFromHead(heapId, sizeof(BerryTagArgs)));
    if (args != nullptr) {
        std::memset(args, 0, sizeof(BerryTagArgs));
    }
    return args;
}

// Marks a berry as held and, when makeCurrent is exactly 1, also selects it. Items outside the
// berry tag range are ignored, and adding the same berry twice changes nothing.
void BerryTagArgs_AddBerry(BerryTagArgs *args, u32 item, u32 makeCurrent)
{
    if (args == nullptr || item < BERRY_TAG_FIRST_ITEM || item >= BERRY_TAG_FIRST_ITEM + BERRY_TAG_BERRIES) {
        return;
    }
    u32 berry = item - BERRY_TAG_FIRST_ITEM;
    // One bit per berry, 32 to a word: berry 37 is bit 5 of held[1].
    args->held[berry / 32] |= 1u << (berry % 32);
    if (makeCurrent == 1) {
        args->current = static_cast<u8>(berry);
    }
}

u32 BerryTagArgs_IsBerryHeld(const BerryTagArgs *args, u32 berry)
{
    if (args == nullptr || berry >= BERRY_TAG_BERRIES) {
        return 0;
    }
    return (args->held[berry / 32] >> (berry % 32)) & 1;
}

void BerryTagArgs_SetListPosition(BerryTagArgs *args, u8 scroll, u8 cursorRow, u8 entryCount)
{
    if (args != nullptr) {
        args->scroll = scroll;
        args->cursorRow = cursorRow;
        args->entryCount = entryCount;
    }
}

void BerryTagArgs_GetListPosition(const BerryTagArgs *args, u8 *scroll, u8 *cursorRow)
{
    if (scroll != nullptr) {
        *scroll = args != nullptr ? args->scroll : 0;
    }
    if (cursorRow != nullptr) {
        *cursorRow = args != nullptr ? args->cursorRow : 0;
    }
}

void BerryTagArgs_SetBerry(BerryTagArgs *args, u32 item, u32 makeCurrent)
{
    BerryTagArgs_AddBerry(args, item, makeCurrent);
}

// Takes the row before the scroll, the reverse of BerryTagArgs_SetListPosition. Both are u8, so
// the compiler does not notice swapped arguments.
void BerryTagArgs_SetCursor(BerryTagArgs *args, u8 cursorRow, u8 scroll, u8 entryCount)
{
    BerryTagArgs_SetListPosition(args, scroll, cursorRow, entryCount);
}

void BerryTagArgs_GetCursor(const BerryTagArgs *args, u8 *scroll, u8 *cursorRow)
{
    BerryTagArgs_GetListPosition(args, scroll, cursorRow);
}
