#pragma once
// What facility D's party screen sells and how its choices are judged,
// apart from its drawing: the restore offers by restore rank, the berry
// and held-item rental lists by rental rank, the rank raises, which menu
// items are drawn grey, the answer to a restore, the cursor's moves over
// the columns and the exit button, and the check of a purchase received
// from the link partner.
//
// Actions: 1 restore HP, 2 PP, 3 both, 4 raise the restore rank, 6 rent a
// berry, 7 rent a held item, 8 raise the rental rank, 9 view stats, 10
// view moves. Ranks are 1-3; a rank outside is taken as 1 (prices and
// lists stay in their tables). Unknown actions cost 0 and list nothing.
//
// Sources: facility_d_party_rules.cpp.
#include "zul/types.h"

struct CreatureRecord;
struct Party;
struct SaveData;

enum FacilityDPartyAction : u8 {
    FACILITY_D_ACTION_NONE = 0,
    FACILITY_D_ACTION_RESTORE_HP = 1,
    FACILITY_D_ACTION_RESTORE_PP = 2,
    FACILITY_D_ACTION_RESTORE_BOTH = 3,
    FACILITY_D_ACTION_RAISE_RESTORE = 4,
    FACILITY_D_ACTION_BERRY = 6,
    FACILITY_D_ACTION_HELD_ITEM = 7,
    FACILITY_D_ACTION_RAISE_RENTAL = 8,
    FACILITY_D_ACTION_STATS = 9,
    FACILITY_D_ACTION_MOVES = 10,
};

inline constexpr u8 FACILITY_D_NO_DECISION = 0xFF;
inline constexpr u32 FACILITY_D_MESSAGE_NONE = 0;
inline constexpr u16 FACILITY_D_SOUND_BUZZER = 1523;

u8 FacilityDParty_ClampRank(u32 rank);

// Restores (actions 1-3): price, the least rank that offers them and the
// message after.
u16 FacilityDParty_GetRestorePrice(u8 action);
u8 FacilityDParty_GetRestoreMinRank(u8 action);
u32 FacilityDParty_GetRestoreMessage(u8 action);
// The answer to "yes" on a restore: 33 (rank too low), 32 (too few
// points), 37 (nothing to restore) or FACILITY_D_MESSAGE_NONE to go on.
u32 FacilityDParty_CheckRestore(const CreatureRecord *creature, u8 action, u32 rank, u16 balance);
bool FacilityDParty_NeedsRestore(const CreatureRecord *creature, u8 action);

// Raises: category 0 restore, 1 rental; 0 at rank 3 (it cannot rise).
u16 FacilityDParty_GetRaisePrice(u8 category, u32 rank);
u32 FacilityDParty_GetRaiseMessage(u8 category, u32 rank);
// Category of a raise action (4: 0, 8: 1), 0xFF for any other.
u8 FacilityDParty_GetRaiseCategory(u8 action);

// Rentals (actions 6 and 7): how many of the list the rank shows (0: the
// list is refused, message 54), and its items and prices.
u32 FacilityDParty_GetRentalCount(u8 action, u32 rank);
u16 FacilityDParty_GetRentalItem(u8 action, u32 index);
u16 FacilityDParty_GetRentalPrice(u8 action, u32 index);
// A pending rental's price by item id, the held items first; false (price
// 0) for an item in neither list.
bool FacilityDParty_FindRentalPrice(u16 item, u16 *price);

// The price of any purchase: restores by the table, raises by the rank,
// rentals by item; views 0. False for an action or item outside the
// tables (price 0).
bool FacilityDParty_GetPrice(u8 action, u16 item, u32 rank, u16 *price);

// Menus: 0 main, 1 restore, 2 rental. Grey items cannot be had at the
// current ranks; picking them answers with a message.
enum FacilityDPartyMenu : u8 {
    FACILITY_D_MENU_MAIN = 0,
    FACILITY_D_MENU_RESTORE = 1,
    FACILITY_D_MENU_RENTAL = 2,
};
bool FacilityDParty_IsGrey(u8 menu, s32 value, u32 restoreRank, u32 rentalRank);

// One frame's cursor keys in the choosing state: the new position (count
// is the exit button). Left and Right wrap over the columns, Down goes to
// the button (remembering the column), Up comes back.
struct FacilityDCursorMove {
    u8 position;
    u8 previous;
    bool moved;
};
FacilityDCursorMove FacilityDParty_MoveCursor(u8 position, u8 previous, u8 count, u32 pressedKeys);

// A received purchase: a decided position within both sides' columns
// (below twice the count), an action 1-10 and, for rentals, an item of
// its list. Anything else is dropped.
bool FacilityDParty_IsPurchaseSound(u8 decided, u8 action, u16 item, u8 count);
// True when the decided position names the chooser's own purchase on
// this side (parent: below the count; child: the count or more).
bool FacilityDParty_IsOwnPurchase(u8 decided, u8 count, bool parent);
// The partner's points after it paid: never below 0.
u16 FacilityDParty_ChargePartner(u16 partnerPoints, u16 price);

// Applying a purchase. Restores use items 24 (HP) and 41 (PP), both for
// action 3; a rental becomes the held item. Returns the message to show
// (34-36, 59), FACILITY_D_MESSAGE_NONE for anything else (unchanged).
u32 FacilityDParty_ApplyToCreature(CreatureRecord *creature, u8 action, u16 item, u32 heapId);
// The own rank of the category goes up by one (never past 3); the
// message of the rank before (42/43, 68/69), none at rank 3.
u32 FacilityDParty_RaiseOwnRank(SaveData *save, u8 mode, u8 category);
// The chooser pays: this side's balance (and spent total) when it chose,
// else the partner copy, not below 0.
void FacilityDParty_Charge(SaveData *save, u8 mode, bool own, u16 price, u16 *partnerPoints);

// A purchase decided over the link, applied on this screen: who chose it
// pays (this side's balance, or the partner copy), a raise lifts the own
// rank record or the copy of the partner's rank, restores and rentals
// reach the creature of the column. A decision that names no column of
// the party or an action outside the tables changes nothing (false).
struct FacilityDDecidedPurchase {
    u8 decided;
    u8 action;
    u16 item;
};
struct FacilityDPurchaseOutcome {
    u8 column;
    bool own;      // this side's player chose it
    u16 price;
    u32 message;   // 34-36, 42/43, 59, 68/69 or none (views)
    u8 raised;     // the category raised, 0xFF for none
};
bool FacilityDParty_ApplyDecided(SaveData *save, u8 mode, Party *party, bool parent, u8 count,
    const FacilityDDecidedPurchase *purchase, u8 partnerRanks[3], u16 *partnerPoints, u32 heapId,
    FacilityDPurchaseOutcome *outcome);

// Layout: the x base of a column (72 + 64 i, linked 40 + 64 i), the HP
// marker's and the creature icon's animations by HP colour (1-4; any
// other gives 0), and the item list's arrows.
s16 FacilityDParty_GetColumnX(bool linked, u8 column);
u8 FacilityDParty_GetHpMarkerAnimation(u32 colour);
u8 FacilityDParty_GetIconAnimation(u32 colour);
struct FacilityDListArrows {
    bool up;
    bool down;
};
FacilityDListArrows FacilityDParty_GetListArrows(u16 scroll, u16 items, u16 rows);

// The choosing states' answers to a menu pick (states of the screen's
// machine: 1 main menu, 2 restore, 3/4 their yes/no, 7 a restore message,
// 8 rental, 9 item list, 10 yes/no for an item, 11 yes/no for the rental
// rank, 14 a rental message, 15 too few points, 16 the replace question,
// 18 the effect of a purchase). Sound 0: none; a buzzer answer keeps the
// state and replaces the list's sound.
enum FacilityDPartyState : u8 {
    FACILITY_D_STATE_CHOOSE = 0,
    FACILITY_D_STATE_MAIN_MENU = 1,
    FACILITY_D_STATE_RESTORE_MENU = 2,
    FACILITY_D_STATE_RESTORE_YES_NO = 3,
    FACILITY_D_STATE_RESTORE_RANK_YES_NO = 4,
    FACILITY_D_STATE_RESTORE_MESSAGE = 7,
    FACILITY_D_STATE_RENTAL_MENU = 8,
    FACILITY_D_STATE_ITEM_LIST = 9,
    FACILITY_D_STATE_ITEM_YES_NO = 10,
    FACILITY_D_STATE_RENTAL_RANK_YES_NO = 11,
    FACILITY_D_STATE_RENTAL_MESSAGE = 14,
    FACILITY_D_STATE_ITEM_REFUSED = 15,
    FACILITY_D_STATE_REPLACE_NOTICE = 16,
    FACILITY_D_STATE_EFFECT = 18,
};
struct FacilityDMenuAnswer {
    u8 state;
    u8 action;
    u32 message;  // FACILITY_D_MESSAGE_NONE: none
    bool yesNo;   // the message asks
    u16 sound;
    u16 price;    // into slot 0
    u8 digits;
};
inline constexpr s32 FACILITY_D_MENU_BACK = -2;
FacilityDMenuAnswer FacilityDParty_ChooseRestore(s32 value, u32 restoreRank);
FacilityDMenuAnswer FacilityDParty_ChooseRental(s32 value, u32 rentalRank);
// "Yes" on an item of the list: too few points, the replace question when
// the creature holds an item, else the item is given.
FacilityDMenuAnswer FacilityDParty_ConfirmItem(u16 balance, u16 price, u16 heldItem);
// The screen's result word: the position it ends at (3, or 4 when linked,
// on the exit button).
u16 FacilityDParty_GetExitIndex(bool linked);
