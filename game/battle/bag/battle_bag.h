#pragma once
// The battle bag: the lower-screen application on which the player picks
// an item during a battle. The bag's items are sorted into four battle
// pockets (medicine for HP, medicine for conditions, balls, battle items)
// of at most 36 entries, shown six to a page; a pocket page, an item list
// and an item page with a use button. Balls are checked here and battle
// items applied here; the items of pockets 0 and 1 are returned for the
// opener to ask for a creature. It is a task of the main list opened with
// an argument record: it borrows the battle's BG configuration (lower
// layers 4-6), palette data and sprite system, keeps each pocket's page
// and slot and the last used item in the battle's bag cursor, and sets the
// record's done flag last, after it has faded out and freed everything.
// A demonstration battle (battle-type bit 10) plays the first ball by
// itself under the pointing hand.
//
// Bounds: the bag cursor is read once when the screen opens: a slot above
// 5 counts as 0, a pocket above 3 as pocket 0 (and then the last used
// item is cleared), a page past a pocket's last page as its last page.
// Bag slots whose item is past the item data or whose quantity is 0 are
// not listed. Missing or short members of archives 77 and 16 or missing
// bank entries leave their pieces undrawn (logged once per screen); the
// screen works the same. Heap: the args' heap. Main thread.
//
// Sources: battle_bag.cpp (task and state handlers), bag_pockets.cpp (the
// pocket lists, positions, refusals and item use), bag_pages.cpp (layers,
// windows, texts, icons, button pictures and press feedback, touch and
// cursor tables); bag_internal.h is the screen record they share.
#include "zul/types.h"

struct Bag;
struct BattleSystem;
struct TrainerInfo;

inline constexpr u32 BATTLE_BAG_POCKETS = 4;
inline constexpr u32 BATTLE_BAG_POCKET_RECORDS = 5;
inline constexpr u32 BATTLE_BAG_PAGE_SLOTS = 6;
inline constexpr u32 BATTLE_BAG_POCKET_ENTRIES = 36;
inline constexpr u8 BATTLE_BAG_CANCELLED = 4;
inline constexpr u8 BATTLE_BAG_NO_POCKET = 255;
inline constexpr u32 BATTLE_BAG_TASK_PRIORITY = 100;
inline constexpr u32 BATTLE_BAG_MESSAGE_BANK = 2;
inline constexpr u32 BATTLE_BAG_GRAPHICS_ARCHIVE = 77;
inline constexpr u32 BATTLE_BAG_ICON_ARCHIVE = 16;

enum BattleBagPocket : u8 {
    BATTLE_BAG_HP_POCKET = 0,
    BATTLE_BAG_CURE_POCKET = 1,
    BATTLE_BAG_BALL_POCKET = 2,
    BATTLE_BAG_BATTLE_POCKET = 3,
};

struct BattleBagArgs {
    BattleSystem *system;
    const TrainerInfo *trainer;
    Bag *bag;
    u32 heapId;
    u32 battler;
    u8 autoPlay;
    u32 itemsBlocked;
    u16 item;   // out: 0 when cancelled
    u8 pocket;  // out: 0-3, 4 when cancelled
    u8 lastPocket;
    u16 lastItem;
    u8 ballRefusalA; // message 44
    u8 ballRefusalB; // message 47
    u8 ballRefusalC; // message 48
    u8 keyCursor;
    u8 done;
    u8 slot[BATTLE_BAG_POCKET_RECORDS];
    u8 page[BATTLE_BAG_POCKET_RECORDS];
};

struct BattleBagEntry {
    u16 item;
    u16 quantity;
};

struct BattleBagPocketList {
    BattleBagEntry entries[BATTLE_BAG_POCKET_ENTRIES];
    u8 count;
};

// Opens the bag (the caller polls args->done).
void BattleBag_Open(BattleBagArgs *args);
// Closes the bag opened with these args at once, without an answer: a
// battle that ends while it is open frees the args after this.
void BattleBag_Close(BattleBagArgs *args);

// One of the item from the battle's bag and the item kept as the last
// used one (no exception for any item).
void BattleSystem_UseUpBagItem(BattleSystem *system, u32 item, u32 pocket, u32 heapId);

// The bag's items sorted into the battle pockets (bag order, at most 36
// each; an item with several pocket bits is listed in several pockets).
void BattleBag_BuildPockets(Bag *bag, BattleBagPocketList lists[BATTLE_BAG_POCKET_RECORDS], u32 heapId);
// (count - 1) / 6, 0 for an empty pocket.
u32 BattleBag_GetLastPage(u32 count);
// The item at the pocket's page and slot, 0 for none or past the list;
// a pocket outside 0-3 answers 255.
u32 BattleBag_GetItem(const BattleBagPocketList *lists, u32 pocket, u32 page, u32 slot);
// The ball checks: 0 to use it, else the refusal message of bank 2.
u32 BattleBag_CheckBall(const BattleBagArgs *args);
