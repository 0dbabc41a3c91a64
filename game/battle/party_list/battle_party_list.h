#pragma once
// The battle party list: the lower-screen application on which the player
// picks one of a battler's six creatures during a battle, to send it in
// (modes 0 and 1), to use a bag item on it (mode 2) or to choose the move
// it forgets for a new one (mode 3), and looks at a creature's summary and
// moves on the way. It is a task of the main list opened with an argument
// record; it borrows the battle's BG configuration (layers 4-7), palette
// data and message archive, reports in the record and sets its done flag
// last, after it has faded out and freed everything. Touch rectangles and
// the button cursor's keys drive the same buttons.
//
// Bounds: an opening slot above 5 counts as 0; an order entry past the
// party, a creature past the kinds' data or a move past the move data is
// read as an empty slot or an empty move; archive 72 or bank members that
// are missing or short leave their pieces undrawn (logged once per
// screen) and the screen works the same. Heap: the args' heap for every
// allocation. Main thread.
//
// Sources: battle_party_list.cpp (task and state handlers),
// party_list_rules.cpp (entries, slot status, switch checks, item use and
// result messages), party_list_pages.cpp (layers, tilemaps, windows,
// texts, bars), party_list_buttons.cpp (touch rectangles, cursor
// positions and masks, button pictures and their press feedback);
// party_list_internal.h is the screen record they share.
#include "zul/types.h"

struct BattleSystem;
struct CreatureRecord;
struct Party;

inline constexpr u32 BATTLE_PARTY_LIST_SLOTS = 6;
// The slot answered for cancelled or nothing done; the move slot for
// keeping the old moves.
inline constexpr u8 BATTLE_PARTY_LIST_NONE = 6;
inline constexpr u8 BATTLE_PARTY_LIST_KEEP_MOVES = 4;

enum BattlePartyListMode : u8 {
    BATTLE_PARTY_LIST_SWITCH = 0,
    BATTLE_PARTY_LIST_FORCED = 1, // no cancelling
    BATTLE_PARTY_LIST_USE_ITEM = 2,
    BATTLE_PARTY_LIST_FORGET_MOVE = 3,
};

enum BattlePartyListSlotStatus : u8 {
    BATTLE_PARTY_LIST_EMPTY = 0,
    BATTLE_PARTY_LIST_IN_BATTLE = 1,
    BATTLE_PARTY_LIST_IN_RESERVE = 2,
};

struct BattlePartyListArgs {
    Party *party; // already in list order
    BattleSystem *system;
    u32 heapId;
    u8 slot;
    u8 excludedSlot;
    u8 outSlotA;
    u8 outSlotB;
    u32 itemsBlocked0;
    u32 itemsBlocked1;
    u16 restoredHp;
    u16 item;
    u16 extra;
    u32 battler;
    u8 order[BATTLE_PARTY_LIST_SLOTS];
    u8 keyCursor;
    u8 pocket;
    u8 moveSlot;
    u8 mode;
    u8 done;
};

struct BattlePartyListMove {
    u16 move;
    u8 pp;
    u8 maxPp;
    u8 type;
    u8 category;
    u8 accuracy;
    u8 power;
};

struct BattlePartyListEntry {
    CreatureRecord *creature;
    u16 species; // 0: empty slot
    u16 stats[5];
    u16 hp;
    u16 maxHp;
    u8 type1;
    u8 type2;
    u8 levelAndGenderFlag; // bits 0-6 level, bit 7 no gender sign
    u8 genderStatusEgg;    // bits 0-2 gender, 3-6 status icon id, 7 egg
    u16 ability;
    u16 heldItem;
    u32 experience;
    u32 levelExperience;
    u32 nextLevelExperience;
    u8 contest[5];
    u8 capsule;
    u8 form;
    BattlePartyListMove moves[4];
};

// Opens the list (the caller polls args->done).
void BattlePartyList_Open(BattlePartyListArgs *args);

// One of the item from the battle's bag (not items 65-67), then the item
// and pocket kept as the last used.
void BattleSystem_UseUpItem(BattleSystem *system, u32 item, u32 pocket, u32 heapId);

// The rules of the list on one entry array, usable without a screen.
u32 BattlePartyList_GetSlotStatus(const BattlePartyListEntry *entries, u32 battleType, u32 slot);
bool BattlePartyList_IsPartnerSlot(u32 battleType, u32 battlerType, u32 slot);
// The next slot from start by step (-1 or +1) holding a creature that is
// not an egg, in the interleaved order with battle-type bit 3; none: 255.
u32 BattlePartyList_FindNextCreature(const BattlePartyListEntry *entries, u32 battleType, u32 start, s32 step);
// Fills one entry from a creature (null: an empty entry).
void BattlePartyList_ReadEntry(BattlePartyListEntry *entry, CreatureRecord *creature);

enum BattlePartyListSwitchCheck : u32 {
    BATTLE_PARTY_LIST_SWITCH_OK = 0,
    BATTLE_PARTY_LIST_REFUSE_PARTNER = 80,
    BATTLE_PARTY_LIST_REFUSE_NO_HP = 77,
    BATTLE_PARTY_LIST_REFUSE_OUT = 76,
    BATTLE_PARTY_LIST_REFUSE_EGG = 79,
    BATTLE_PARTY_LIST_REFUSE_EXCLUDED = 93,
    BATTLE_PARTY_LIST_REFUSE_TRAPPED = 78,
};
// The first refusal (its message of bank 3) or 0 for slot.
u32 BattlePartyList_CheckSwitchRules(const BattlePartyListArgs *args, const BattlePartyListEntry *entries,
    u32 battleType, u32 battlerType, u32 slot);
// The item's result message (bank 3) from HP before and after.
u32 BattlePartyList_GetItemResultMessage(const BattleSystem *system, u32 item, u32 oldHp, u32 newHp);
